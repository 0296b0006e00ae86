// The stand-alone servers' access-token check against a scripted backend: the owner of an issued
// token, and "not issued" for a refusal, a reply that names nobody, a silent or absent backend and a
// token that could not go into a header line as it is; and the stand-alone lobby and game server
// asking it.
#include "BackendTokenCheck.h"
#include "HttpServer.h"
#include "LocalServersProcess.h"
#include "support/TestSupport.h"

#include "service.grpc.pb.h"

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <sstream>

using namespace std::chrono_literals;

TEST(BackendTokenCheck, NamesTheOwnerOfAnIssuedTokenAndNobodyElse)
{
    HttpServer backend;
    // The handler routes on the method, the path and the exact Authorization value, each bearer
    // token picking one kind of backend answer; any request other than GET
    // /local/access_token_owner gets a 404, so a check that asked elsewhere would find no owner.
    backend.SetHandler([](const HttpRequestRecord& request) {
        HttpReply reply;
        // The header map is looked up under the lowercase name here.
        const auto authorization = request.headers.find("authorization");
        const std::string bearer = authorization == request.headers.end() ? "" : authorization->second;
        if (request.method != "GET" || request.path != "/local/access_token_owner") {
            reply.status = 404;
        } else if (bearer == "Bearer good") {
            reply.body = R"({"user":"player1"})";
        } else if (bearer == "Bearer garbled") {
            reply.body = "<html>";
        } else if (bearer == "Bearer empty-name") {
            reply.body = R"({"user":""})";
        } else if (bearer == "Bearer number") {
            reply.body = R"({"user":7})";
        } else if (bearer == "Bearer deep") {
            // Ten thousand opening brackets, nested far deeper than any owner answer; the loop
            // below expects this token to come out as not issued.
            reply.body = std::string(10000, '[');
        } else if (bearer == "Bearer failing") {
            reply.status = 500;
            // A 500 that still names an owner in its body: the status alone must turn the token
            // away, whatever the body says.
            reply.body = R"({"user":"player1"})";
        } else if (bearer == "Bearer silent") {
            // No answer at all, so the check can only end by its own 500 ms time-out.
            reply.silent = true;
        } else {
            reply.status = 401;
        }
        return reply;
    });
    ASSERT_TRUE(backend.Start());
    std::ostringstream log;
    // The check asks the backend on its port, waits at most 500 ms for each answer and writes its
    // diagnostics to `log`, which the expectations below search.
    const servers::AccessTokenCheck check = servers::BackendAccessTokenCheck(backend.Port(), 500ms, &log);

    EXPECT_EQ(check("good").value_or("(none)"), "player1");
    // One recorded request after the first check: it asked once, at the expected target.
    const auto requests = backend.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/local/access_token_owner");

    // A 401 for "made-up", a body that is not JSON, an empty or numeric user, the deep nesting and
    // the 500 must all give no owner.
    for (const char* token : {"made-up", "garbled", "empty-name", "number", "deep", "failing"}) {
        SCOPED_TRACE(token);
        EXPECT_FALSE(check(token).has_value());
    }
    // A refusal is an answer; the others are logged, without the token.
    EXPECT_EQ(log.str().find("made-up"), std::string::npos);
    // The exact wording of the log lines is part of what is tested; a change to the messages must
    // change these strings too.
    EXPECT_NE(log.str().find("the answer's status is 500"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("the answer is not a JSON object"), std::string::npos) << log.str();

    // A silent backend costs the time-out, no more.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(check("silent").has_value());
    // The 3 s bound leaves room above the 500 ms time-out for a slow machine, and still fails a
    // check that waits far longer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_NE(log.str().find("no answer in time"), std::string::npos) << log.str();

    // Tokens that could change the request are never sent.
    const size_t asked = backend.Requests().size();
    // An empty token, one carrying CR LF and a second header, one with a space, one with the 0x7f
    // byte and one of 5000 bytes; the backend's request count must not move for any of them.
    for (const std::string& token : {std::string(), std::string("good\r\nX-Other: 1"), std::string("good bad"),
                                     std::string("g\x7fod"), std::string(5000, 'a')}) {
        EXPECT_FALSE(check(token).has_value());
    }
    EXPECT_EQ(backend.Requests().size(), asked);
    // After Stop nothing listens on the port, so the next check meets a refused connection.
    backend.Stop();

    // Nobody on the port: refused at once.
    const auto closedStart = std::chrono::steady_clock::now();
    EXPECT_FALSE(check("good").has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - closedStart, 2s);
}

namespace {

// Sends a request to 127.0.0.1:port and gives the status line of the answer ("" when none came).
std::string StatusLine(int port, const std::string& request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // Reading starts only when connect succeeded and the whole request went out in one send.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[512];
        pollfd p {fd, POLLIN, 0};
        // Reads until the first CR LF arrives, the peer closes, or 10 s pass with nothing to read.
        while (answer.find("\r\n") == std::string::npos && ::poll(&p, 1, 10000) > 0) {
            const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                break;
            }
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    // With no CR LF the whole answer comes back, which is empty when nothing came.
    return answer.substr(0, answer.find("\r\n"));
}

grpc::Status JoinAs(const std::string& address, const std::string& user, const std::string& token)
{
    // A new channel per call, so every join is a fresh connection to the server.
    auto stub = Lumex::Playing::NewStub(grpc::CreateChannel(address, grpc::InsecureChannelCredentials()));
    Lumex::Request join;
    join.set_request_id(1);
    join.set_user_id(user);
    join.mutable_join_game()->set_client_access_token(token);
    join.mutable_join_game()->set_custom_attribute("match-x");
    Lumex::Response response;
    grpc::ClientContext context;
    // The 10 s deadline turns a server that never answers into a failed call rather than a hung
    // test.
    context.set_deadline(std::chrono::system_clock::now() + 10s);
    return stub->ProcessRequest(&context, join, &response);
}

} // namespace

// The stand-alone lobby and game server ask the backend named by --backend; without one they say at
// the start that every token is refused.
TEST(BackendTokenCheck, TheStandAloneServersAskTheBackendTheyAreGiven)
{
    HttpServer backend;
    backend.SetHandler([](const HttpRequestRecord& request) {
        HttpReply reply;
        const auto authorization = request.headers.find("authorization");
        if (request.path == "/local/access_token_owner" && authorization != request.headers.end() &&
            authorization->second == "Bearer issued-to-player1") {
            reply.body = R"({"user":"player1"})";
        } else {
            reply.status = 401;
        }
        return reply;
    });
    ASSERT_TRUE(backend.Start());
    const std::string servers = testsupport::BuildDir() + "/servers/";

    // With --port 0 the server picks its own port, which is read back from the "listening on" line
    // in its output.
    nettest::Spawned game({servers + "game/orvane_game_server", "--port", "0", "--backend", backend.BaseUrl()});
    ASSERT_TRUE(game.WaitFor("Game server listening on ", 30s)) << game.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(game.output, m, std::regex("listening on (127\\.0\\.0\\.1:\\d+)"))) << game.output;
    const std::string address = m[1];
    EXPECT_TRUE(JoinAs(address, "player1", "issued-to-player1").ok());
    // player2 with player1's token is refused: the owner the backend names has to be the user id
    // the join carries.
    EXPECT_EQ(JoinAs(address, "player2", "issued-to-player1").error_code(), grpc::StatusCode::PERMISSION_DENIED);
    EXPECT_EQ(JoinAs(address, "player2", "made-up").error_code(), grpc::StatusCode::PERMISSION_DENIED);

    nettest::Spawned lobby({servers + "lobby/orvane_lobby_server", "--port", "0", "--backend", backend.BaseUrl()});
    ASSERT_TRUE(lobby.WaitFor("Lobby listening on ", 30s)) << lobby.output;
    ASSERT_TRUE(std::regex_search(lobby.output, m, std::regex("ws://127\\.0\\.0\\.1:(\\d+)/lobby"))) << lobby.output;
    const int lobbyPort = std::stoi(m[1]);
    // The head is left open, without its closing blank line, so each use below adds its own
    // Authorization header and then the blank line.
    const std::string upgrade = "GET /lobby HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n";
    EXPECT_EQ(StatusLine(lobbyPort, upgrade + "Authorization: Bearer issued-to-player1\r\n\r\n"),
              "HTTP/1.1 101 Switching Protocols");
    EXPECT_EQ(StatusLine(lobbyPort, upgrade + "Authorization: Bearer made-up\r\n\r\n"), "HTTP/1.1 401 Unauthorized");

    for (nettest::Spawned* program : {&game, &lobby}) {
        // A SIGTERM must bring a clean exit; the output must hold neither the no-backend warning
        // nor the token itself.
        ASSERT_EQ(kill(program->pid, SIGTERM), 0);
        EXPECT_EQ(program->WaitExit(10s), 0) << program->output;
        EXPECT_EQ(program->output.find("No --backend given"), std::string::npos);
        EXPECT_EQ(program->output.find("issued-to-player1"), std::string::npos);
    }

    // Without a backend: said at the start, and the join is refused.
    nettest::Spawned alone({servers + "game/orvane_game_server", "--port", "0"});
    ASSERT_TRUE(alone.WaitFor("Game server listening on ", 30s)) << alone.output;
    EXPECT_NE(alone.output.find("No --backend given: no access token can be checked, so every join is refused"),
              std::string::npos)
        << alone.output;
    ASSERT_TRUE(std::regex_search(alone.output, m, std::regex("listening on (127\\.0\\.0\\.1:\\d+)"))) << alone.output;
    EXPECT_EQ(JoinAs(m[1], "player1", "issued-to-player1").error_code(), grpc::StatusCode::PERMISSION_DENIED);
    // A backend off this machine is not taken.
    nettest::Spawned remote({servers + "game/orvane_game_server", "--port", "0", "--backend", "http://example.com:8180"});
    // Given a backend that is not on loopback, the server exits with status 2.
    EXPECT_EQ(remote.WaitExit(30s), 2) << remote.output;
}
