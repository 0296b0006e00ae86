// The program of local play's servers (orvane_local_servers) as a separate process: its ready line with
// the ports it chose, the backend and the latency probe answering there, no secret in its output, its
// end with code 0 on SIGTERM and when its parent dies, its refusal of bad arguments and of a port another
// program holds, the game server announcing the backend's parties; and the shipped configuration naming
// its default addresses.
#include "LocalBackend.h"
#include "LocalServersProcess.h"
#include "Networking/base/HttpClient.h"
#include "core/GameVersion.h"
#include "core/Settings.h"
#include "support/TestSupport.h"

#include "service.grpc.pb.h"

#include <INIReader.h>
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using nettest::Clock;
using nettest::ParseReadyLine;
using nettest::ReadyPorts;
using nettest::Spawned;

// Every test spawns the program through this one path, which nettest::LocalServersProgram
// supplies.
std::string ServersProgram()
{
    return nettest::LocalServersProgram();
}

std::string ShippedConfig()
{
    // This is the source tree's media/config folder; tests pass it as --config, and the
    // configuration test reads settings.ini and multiplayer.ini from it.
    return testsupport::SourceDir() + "/media/config";
}

// Sends the latency probe's 8 zero bytes to a UDP port and gives the size of the answer (-1: none).
int ProbeAnswerSize(int port)
{
    // The UDP socket is not bound; the kernel picks a source port at sendto, so the answer comes
    // back to this same socket.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Only the size of the answer is checked, never its bytes; the tests expect an 8-byte answer
    // to this 8-byte probe.
    const char probe[8] = {};
    sendto(fd, probe, sizeof probe, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p {fd, POLLIN, 0};
    int size = -1;
    // The poll waits at most 5000 ms, so a silent port gives -1 instead of blocking the test. A
    // datagram longer than the 64-byte buffer would be cut and report 64.
    if (poll(&p, 1, 5000) > 0) {
        char answer[64];
        size = static_cast<int>(recv(fd, answer, sizeof answer, 0));
    }
    close(fd);
    return size;
}

// The access token of a password login at the program's backend (empty when the login failed).
std::string LogIn(const ReadyPorts& ports, const std::string& user, const std::string& password)
{
    // This is a password grant with the default client credential; user and password are pasted
    // into the form body as they are.
    const auto reply = Networking::Http::Post("http://127.0.0.1:" + std::to_string(ports.backend) + "/iam/oauth/token",
                                              {{"Authorization", Settings::kDefaultClientCredential},
                                               {"Content-Type", "application/x-www-form-urlencoded"}},
                                              "grant_type=password&username=" + user + "&password=" + password);
    // The offset 16 is the length of the searched key with its quotes and colon. For the reply
    // {"access_token":"abc"}, at is 1, the value starts at 17, and it runs to the next quote,
    // giving "abc".
    const size_t at = reply.text.find("\"access_token\":\"");
    return at == std::string::npos ? std::string() : reply.text.substr(at + 16, reply.text.find('"', at + 16) - at - 16);
}

// player1 and player2 log in and join one match on the program's game server with their tokens; each
// subscription brings Init and both teams, which player2's stream gives back.
void AnnouncedTeams(const ReadyPorts& ports, std::vector<Lumex::InitMultiplayerKobitTeam>& teams)
{
    const std::string address = "127.0.0.1:" + std::to_string(ports.game);
    // Channel, stub, context and reader are kept together per player, because a notification
    // stream reads through its context and stub and they must outlive it.
    struct Player {
        std::string user;
        std::shared_ptr<grpc::Channel> channel;
        std::unique_ptr<Lumex::Playing::Stub> stub;
        std::unique_ptr<grpc::ClientContext> context;
        std::unique_ptr<grpc::ClientReader<Lumex::Notification>> reader;
    };
    std::vector<Player> players(2);
    players[0].user = "player1";
    players[1].user = "player2";
    // Both logins must succeed before either player joins; an empty token means the backend
    // refused the login.
    const std::string tokens[2] = {LogIn(ports, "player1", "local-player-1"), LogIn(ports, "player2", "local-player-2")};
    // A failed ASSERT here only returns from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_FALSE(tokens[0].empty() || tokens[1].empty());
    uint32_t id = 0;
    for (Player& p : players) {
        grpc::ChannelArguments args;
        // Each channel gets its own subchannel pool, so the two players reach the game server over
        // separate connections rather than sharing one.
        args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        p.channel = grpc::CreateCustomChannel(address, grpc::InsecureChannelCredentials(), args);
        p.stub = Lumex::Playing::NewStub(p.channel);
        Lumex::Request join;
        join.set_request_id(++id);
        join.set_user_id(p.user);
        // The pointer difference gives 0 for player1 and 1 for player2, pairing each player with
        // its own token.
        join.mutable_join_game()->set_client_access_token(tokens[&p - players.data()]);
        join.mutable_join_game()->set_custom_attribute("local-test");
        Lumex::Response response;
        grpc::ClientContext context;
        // The 10 s deadline turns a hung server into a failed call instead of a hung test.
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        ASSERT_TRUE(p.stub->ProcessRequest(&context, join, &response).ok());
        ASSERT_EQ(response.join_game().return_code(), 0);
    }
    // Subscriptions open only after both joins have succeeded, so each stream belongs to a player
    // already in the match.
    for (Player& p : players) {
        p.context = std::make_unique<grpc::ClientContext>();
        // This deadline bounds how long the reads below can block on the stream.
        p.context->set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(20));
        p.context->AddMetadata("user-id", p.user);
        Lumex::NotificationSubscribeRequest subscribe;
        subscribe.set_user_id(p.user);
        p.reader = p.stub->ProcessNotification(p.context.get(), subscribe);
    }
    Lumex::Notification notification;
    // At most three notifications are read from player2's stream, which the helper expects to be
    // Init and the two teams; only team notifications are kept. A team arriving later than the
    // third is missed, and the caller's size check then fails.
    for (int i = 0; i < 3 && players[1].reader->Read(&notification); ++i) {
        if (notification.has_multiplayer_team()) {
            teams.push_back(notification.multiplayer_team());
        }
    }
    // TryCancel comes before Finish so that Finish does not wait for the server to close the
    // stream.
    for (Player& p : players) {
        p.context->TryCancel();
        p.reader->Finish();
    }
}

TEST(LocalServers, NamesItsPortsAnswersThereAndStopsCleanlyOnSigterm)
{
    // With --port 0 the program chooses its own ports and reports them in the ready line, which
    // ParseReadyLine reads into ports.
    Spawned servers({ServersProgram(), "--config", ShippedConfig(), "--port", "0"});
    ASSERT_GT(servers.pid, 0);
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", std::chrono::seconds(30))) << servers.output;
    ReadyPorts ports;
    ASSERT_TRUE(ParseReadyLine(servers.output, ports)) << servers.output;
    // Ports other than the defaults 8180 and 50051 show that --port 0 was honoured for the backend
    // and the game server.
    EXPECT_NE(ports.backend, 8180);
    EXPECT_NE(ports.game, 50051);

    const std::string base = "http://127.0.0.1:" + std::to_string(ports.backend);
    const auto version = Networking::Http::Get(base + "/orvane_version", {});
    EXPECT_EQ(version.status_code, 200);
    EXPECT_NE(version.text.find(kOrvaneVersion), std::string::npos);
    const auto list = Networking::Http::Get(base + "/servers", {});
    // The backend's server list must name the game port the program actually chose.
    EXPECT_NE(list.text.find("\"port\":" + std::to_string(ports.game)), std::string::npos) << list.text;
    // The latency probe is answered on UDP at the same port number as the game server.
    EXPECT_EQ(ProbeAnswerSize(ports.game), 8);

    // A login through the backend leaves no secret in the output.
    const auto token = Networking::Http::Post(base + "/iam/oauth/token",
                                              {{"Authorization", Settings::kDefaultClientCredential},
                                               {"Content-Type", "application/x-www-form-urlencoded"}},
                                              "grant_type=password&username=player1&password=local-player-1");
    // The login must succeed; otherwise the checks below that nothing leaked would prove nothing.
    ASSERT_EQ(token.status_code, 200) << token.text;

    ASSERT_EQ(kill(servers.pid, SIGTERM), 0);
    // Output is collected until exit, so the leak checks below see everything the program printed,
    // including its shutdown.
    EXPECT_EQ(servers.WaitExit(std::chrono::seconds(5)), 0) << servers.output;
    EXPECT_EQ(servers.output.find("local-player-1"), std::string::npos);
    const size_t at = token.text.find("\"access_token\":\"");
    ASSERT_NE(at, std::string::npos);
    // The first 40 characters of the issued token must not appear anywhere in the output.
    EXPECT_EQ(servers.output.find(token.text.substr(at + 16, 40)), std::string::npos);
    // The request itself is still logged, with its method, path and status, just without its
    // secrets.
    EXPECT_NE(servers.output.find("backend: \"POST\" \"/iam/oauth/token\" 200"), std::string::npos) << servers.output;
}

// The parent dies without a word: the servers end on their own, with code 0. The test adopts the
// orphan (child subreaper), so it can read its exit code.
TEST(LocalServers, EndWithTheirParent)
{
    // As a child subreaper, this test process adopts orphaned descendants, so waitpid can reap the
    // servers after their shell dies.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The shell starts the program in the background, with $0 as its path and $1 as the
    // configuration, prints its pid as servers=<pid>, and then waits for it.
    Spawned shell({"/bin/sh", "-c", "\"$0\" --config \"$1\" --port 0 & echo \"servers=$!\"; wait", ServersProgram(),
                   ShippedConfig()});
    ASSERT_GT(shell.pid, 0);
    ASSERT_TRUE(shell.WaitFor("Local servers ready:", std::chrono::seconds(30))) << shell.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(shell.output, m, std::regex("servers=(\\d+)"))) << shell.output;
    const pid_t servers = static_cast<pid_t>(std::stoi(m[1]));

    // SIGKILL gives the shell no chance to pass anything on to its child; the servers must notice
    // the loss of their parent by themselves.
    kill(shell.pid, SIGKILL);
    EXPECT_EQ(shell.WaitExit(std::chrono::seconds(5)), -1);
    int status = 0;
    pid_t done = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    // waitpid with WNOHANG returns 0 while the servers still run, so this loop polls every 20 ms
    // until they end or 5 s pass.
    while ((done = waitpid(servers, &status, WNOHANG)) == 0 && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        // On timeout the servers are killed and reaped, so no stray process outlives the test, and
        // then the failure is recorded.
        kill(servers, SIGKILL);
        waitpid(servers, &status, 0);
        ADD_FAILURE() << "the servers outlived their parent by 5 s";
    } else {
        ASSERT_EQ(done, servers);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Subreaping is turned off again, so later tests in this process do not adopt orphans.
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(LocalServers, RefuseBadArgumentsAndAHeldPort)
{
    // Each case gives the bad arguments, the exit code expected (2) and a text the output must
    // contain.
    const struct {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"--port", "70000"}, 2, "usage: orvane_local_servers"},
        {{"--port", "80x"}, 2, "usage: orvane_local_servers"},
        {{"--lobby-port", "-1"}, 2, "usage: orvane_local_servers"},
        {{"--port"}, 2, "usage: orvane_local_servers"},
        {{"--verbose", "1"}, 2, "usage: orvane_local_servers"},
        {{"--level-one", ""}, 2, "usage: orvane_local_servers"},
        {{"--config", "/no/such/folder", "--port", "0"}, 2, "cannot read /no/such/folder/multiplayer.ini"},
    };
    for (const auto& c : cases) {
        // The trace names the first one or two arguments of the failing case.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        std::vector<std::string> args {ServersProgram()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Every case except the one about --config gets the shipped configuration, so only the
        // argument under test is wrong.
        if (c.args[0] != "--config") {
            args.insert(args.end(), {"--config", ShippedConfig()});
        }
        Spawned run(args);
        EXPECT_EQ(run.WaitExit(std::chrono::seconds(30)), c.code);
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
    }

    // A port another program holds: one line naming it, and no server is left running.
    const int held = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 makes the kernel pick a free loopback port, which getsockname then
    // reports; listening on it keeps it held by this process.
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(listen(held, 1), 0);
    socklen_t size = sizeof at;
    getsockname(held, reinterpret_cast<sockaddr*>(&at), &size);
    const std::string port = std::to_string(ntohs(at.sin_port));
    // The lobby and game ports are 0, so only the backend's port collides with the held one.
    Spawned run({ServersProgram(), "--config", ShippedConfig(), "--port", port, "--lobby-port", "0", "--game-port", "0"});
    // A held port exits with 1, unlike the usage errors above, which exit with 2.
    EXPECT_EQ(run.WaitExit(std::chrono::seconds(30)), 1);
    EXPECT_NE(run.output.find("cannot listen on 127.0.0.1:" + port + " (backend): the port is in use by another program\n"),
              std::string::npos)
        << run.output;
    // No ready line may appear: the program must stop before any server starts.
    EXPECT_EQ(run.output.find("ready"), std::string::npos);
    close(held);
}

// The shipped configuration points the game at the servers' default addresses.
TEST(LocalServers, TheShippedConfigurationNamesTheirDefaultAddresses)
{
    const INIReader settings(ShippedConfig() + "/settings.ini");
    ASSERT_EQ(settings.ParseError(), 0);
    // Here and below, the backend's address uses the program's default port 8180, and the lobby's
    // uses 8181.
    EXPECT_EQ(settings.Get("Online", "BackendUrl", ""), "http://127.0.0.1:8180");
    EXPECT_EQ(settings.Get("Network", "InternetCheckAddress", ""), "127.0.0.1:8180");
    const INIReader multiplayer(ShippedConfig() + "/multiplayer.ini");
    ASSERT_EQ(multiplayer.ParseError(), 0);
    for (const char* section : {"Multiplayer1", "Multiplayer2"}) {
        SCOPED_TRACE(section);
        EXPECT_EQ(multiplayer.Get(section, "UrlClientBase", ""), "http://127.0.0.1:8180");
        EXPECT_EQ(multiplayer.Get(section, "IpPortListUrl", ""), "/servers");
        EXPECT_EQ(multiplayer.Get(section, "WebSocketHost", ""), "ws://127.0.0.1:8181/lobby");
    }
    EXPECT_EQ(settings.Get("Online", "SearchServiceUrl", ""), "http://127.0.0.1:8180");
    // The program's own defaults are those ports (and the game server's 50051, which the list names).
    Spawned usage({ServersProgram(), "--help"});
    // The --help option prints the usage text and exits with 2, the same code as the bad arguments
    // above.
    EXPECT_EQ(usage.WaitExit(std::chrono::seconds(30)), 2);
    EXPECT_NE(usage.output.find("defaults 8180, 8181 and 50051"), std::string::npos) << usage.output;
}

// The game server of the program announces each account's party as the backend holds it: a player's
// equipment set through the backend comes with its team.
TEST(LocalServers, TheGameServerAnnouncesTheBackendsParties)
{
    Spawned servers({ServersProgram(), "--config", ShippedConfig(), "--port", "0"});
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", std::chrono::seconds(30))) << servers.output;
    ReadyPorts ports;
    ASSERT_TRUE(ParseReadyLine(servers.output, ports)) << servers.output;
    const std::string base = "http://127.0.0.1:" + std::to_string(ports.backend);

    // player1 recruits and puts a cap on its first owned Kobit.
    const auto token = Networking::Http::Post(base + "/iam/oauth/token",
                                              {{"Authorization", Settings::kDefaultClientCredential},
                                               {"Content-Type", "application/x-www-form-urlencoded"}},
                                              "grant_type=password&username=player1&password=local-player-1");
    const size_t at = token.text.find("\"access_token\":\"");
    ASSERT_NE(at, std::string::npos) << token.text;
    // The bearer header carries the first 40 characters of the token that follow the access_token
    // key.
    const Networking::Http::Header bearer {{"Content-Type", "application/json"},
                                           {"Authorization", "Bearer " + token.text.substr(at + 16, 40)}};
    // Three of the recruits offered to player1 (its three owned Kobits come first in the seeded list).
    const std::vector<int> seeded = LocalBackend::SeededKobitIndices(1);
    ASSERT_GE(seeded.size(), 6u);
    const std::string recruits = R"({"userId":"player1","recruit1Id":")" + std::to_string(seeded[3]) +
                                 R"(","recruit2Id":")" + std::to_string(seeded[4]) + R"(","recruit3Id":")" +
                                 std::to_string(seeded[5]) + R"("})";
    ASSERT_EQ(Networking::Http::Post(base + "/accounts/update_recruit_characters", bearer, recruits).status_code, 200);
    // The cap is put on kobitId "1000", which the team check below expects as the fourth character
    // of player1's team, carrying HEAD_ALL_COMMON_CAP.
    ASSERT_EQ(Networking::Http::Post(base + "/inventory/set_equipment", bearer,
                                     R"({"userId":"player1","kobits":[{"kobitId":"1000","leftHand":"","rightHand":"",
                                         "head":"HEAD_ALL_COMMON_CAP","body":"","hands":"","feet":"","accessory":"",
                                         "pet":""}],"recruits":[]})")
                  .status_code,
              200);

    std::vector<Lumex::InitMultiplayerKobitTeam> teams;
    // A failed assertion inside AnnouncedTeams stops this test here, instead of letting it go on
    // with an empty teams vector.
    ASSERT_NO_FATAL_FAILURE(AnnouncedTeams(ports, teams));
    ASSERT_EQ(teams.size(), 2u);
    for (const auto& team : teams) {
        SCOPED_TRACE(team.user_id());
        if (team.user_id() == "player1") {
            // Recruits first, then the owned Kobits, as the client holds them.
            ASSERT_EQ(team.characters_size(), 6);
            EXPECT_TRUE(team.characters(0).is_recruit());
            EXPECT_EQ(team.characters(3).kobitindex(), 1000);
            EXPECT_EQ(team.characters(3).equip_head(), "HEAD_ALL_COMMON_CAP");
        } else {
            // No recruits yet: the three owned Kobits.
            ASSERT_EQ(team.characters_size(), 3);
            // player2 set nothing through the backend, so it has only its three owned Kobits, the
            // first with index 1010.
            EXPECT_EQ(team.characters(0).kobitindex(), 1010);
        }
    }
    kill(servers.pid, SIGTERM);
    EXPECT_EQ(servers.WaitExit(std::chrono::seconds(5)), 0) << servers.output;
}

// --level-one names an account whose party comes at level 1 (a short match); the other keeps its own.
TEST(LocalServers, LevelOneAnnouncesThatAccountsPartyAtLevelOne)
{
    // The --level-one option takes an account name; here only player2 is affected.
    Spawned servers({ServersProgram(), "--config", ShippedConfig(), "--port", "0", "--level-one", "player2"});
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", std::chrono::seconds(30))) << servers.output;
    ReadyPorts ports;
    ASSERT_TRUE(ParseReadyLine(servers.output, ports)) << servers.output;
    std::vector<Lumex::InitMultiplayerKobitTeam> teams;
    ASSERT_NO_FATAL_FAILURE(AnnouncedTeams(ports, teams));
    ASSERT_EQ(teams.size(), 2u);
    for (const auto& team : teams) {
        SCOPED_TRACE(team.user_id());
        ASSERT_EQ(team.characters_size(), 3);
        for (const auto& character : team.characters()) {
            // Each of player2's characters must come at level 1, while player1's keep level 20.
            EXPECT_EQ(character.level_stat(), team.user_id() == "player2" ? 1 : 20) << character.kobitindex();
        }
    }
    kill(servers.pid, SIGTERM);
    EXPECT_EQ(servers.WaitExit(std::chrono::seconds(5)), 0) << servers.output;
}

} // namespace

// In the one process the lobby and the game server ask the backend itself: a token it issued opens the
// lobby and joins as its own account; a made-up one, or another account's, does neither.
TEST(LocalServers, TheLobbyAndTheGameServerTakeOnlyTheBackendsTokens)
{
    Spawned servers({ServersProgram(), "--config", ShippedConfig(), "--port", "0"});
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", std::chrono::seconds(30))) << servers.output;
    ReadyPorts ports;
    ASSERT_TRUE(ParseReadyLine(servers.output, ports)) << servers.output;
    const std::string token = LogIn(ports, "player1", "local-player-1");
    ASSERT_FALSE(token.empty());

    // Each call builds a new channel and returns only the gRPC status code of a join, so denials
    // show as PERMISSION_DENIED.
    auto join = [&ports](const std::string& user, const std::string& accessToken) {
        auto stub = Lumex::Playing::NewStub(
            grpc::CreateChannel("127.0.0.1:" + std::to_string(ports.game), grpc::InsecureChannelCredentials()));
        Lumex::Request request;
        request.set_request_id(1);
        request.set_user_id(user);
        request.mutable_join_game()->set_client_access_token(accessToken);
        request.mutable_join_game()->set_custom_attribute("local-test");
        Lumex::Response response;
        grpc::ClientContext context;
        context.set_deadline(std::chrono::system_clock::now() + std::chrono::seconds(10));
        return stub->ProcessRequest(&context, request, &response).error_code();
    };
    EXPECT_EQ(join("player1", "not-a-real-token"), grpc::StatusCode::PERMISSION_DENIED);
    // A token issued to player1 must not let player2 join: the game server checks which account
    // the token belongs to.
    EXPECT_EQ(join("player2", token), grpc::StatusCode::PERMISSION_DENIED);
    EXPECT_EQ(join("player1", token), grpc::StatusCode::OK);

    auto upgrade = [&ports](const std::string& accessToken) {
        // A raw TCP connection is used so the upgrade request can carry any Authorization header
        // and the status line can be read directly.
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(ports.lobby));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        const std::string request = "GET /lobby HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                    "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                                    "Authorization: Bearer " + accessToken + "\r\n\r\n";
        // MSG_NOSIGNAL turns a peer's close into a failed send instead of a SIGPIPE that would end
        // the test process.
        if (connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            pollfd p {fd, POLLIN, 0};
            char buffer[256];
            // Reading stops at the first CRLF, at a 10 s silence, or at a close or error; only the
            // status line is needed.
            while (answer.find("\r\n") == std::string::npos && poll(&p, 1, 10000) > 0) {
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                answer.append(buffer, static_cast<size_t>(got));
            }
        }
        close(fd);
        // Without any CRLF, find gives npos and the whole answer is returned, for example an empty
        // string when the connect failed.
        return answer.substr(0, answer.find("\r\n"));
    };
    EXPECT_EQ(upgrade("not-a-real-token"), "HTTP/1.1 401 Unauthorized");
    EXPECT_EQ(upgrade(token), "HTTP/1.1 101 Switching Protocols");

    kill(servers.pid, SIGTERM);
    EXPECT_EQ(servers.WaitExit(std::chrono::seconds(5)), 0) << servers.output;
    // Stopping with SIGTERM must exit with 0, and the full token must never appear in the output.
    EXPECT_EQ(servers.output.find(token), std::string::npos);
    // The accepted upgrade, made second after the refused one, is expected in the lobby's log as
    // connection 2 under player1's name.
    EXPECT_NE(servers.output.find("[lobby] connection 2 opened for \"player1\""), std::string::npos) << servers.output;
}
