// Matchmaking runs of the lobby connector against the loopback servers: the server-list route of the
// HTTP server, UDP responders for the probe, and the lobby server, in matchmaking mode for whole runs
// and scripted frame by frame for the edge cases.
#include "GameServer.h"
#include "HttpServer.h"
#include "LobbyServer.h"
#include "LogCapture.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/NetworkConnector.h"
#include "ServerList.h"
#include "TestTokens.h"
#include "UdpEchoServer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using namespace Networking;
using namespace std::chrono_literals;

namespace {

// The ceiling for every bounded wait below. Each wait returns as soon as its condition holds, so
// this only sets how long a failing test hangs before it reports.
constexpr auto kConnectorWait = 10s;
const std::string kId = "iv_ronkdo_aqltngu_cp";

// Polls the condition every 5 ms and returns true the moment it holds. Once the deadline has
// passed it returns false without a last check, and callers wrap it in ASSERT_TRUE so a time-out
// ends the test.
template <class Condition>
bool WaitUntil(Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kConnectorWait;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A failed ReadLobbyState counts as "not there yet", so the wait keeps polling instead of failing
// at the first read that cannot be served.
bool WaitForState(NetworkConnector& connector, LobbyState wanted)
{
    return WaitUntil([&] {
        LobbyState state = LOBBY_STATE__IDLE;
        return connector.ReadLobbyState(state) && state == wanted;
    });
}

// Reads the state once; a failed read is recorded as a test failure and IDLE is returned, which
// then fails any comparison with a later state.
LobbyState StateOf(NetworkConnector& connector)
{
    LobbyState state = LOBBY_STATE__IDLE;
    EXPECT_TRUE(connector.ReadLobbyState(state));
    return state;
}

std::string Frame(const LobbyServer::Fields& fields)
{
    return LobbyServer::Frame(fields);
}

// The echo and HTTP servers start for every test. The lobby starts only when a test calls
// StartLobby, because each test chooses between matchmaking and scripted mode.
class ConnectorRunTest : public ::testing::Test {
protected:
    // ASSERT_TRUE inside SetUp stops the test body from running when either server fails to start.
    void SetUp() override { ASSERT_TRUE(m_echo.Start()); ASSERT_TRUE(m_http.Start()); }

    // A lobby server; without matchmaking it greets with a session and answers only as scripted. Its
    // matches name the game server at gameServerPort, by default a port held closed.
    LobbyServer& StartLobby(bool matchmaking, int gameServerPort = 0)
    {
        LobbyServerOptions options;
        options.matchmaking = matchmaking;
        // Zero means "not given", and the held-closed port is named instead. For example,
        // StartLobby(true) yields matches whose game server address leads nowhere, which is enough
        // for the tests that never connect to it.
        options.gameServerPort = gameServerPort != 0 ? gameServerPort : m_closedGamePort.Port();
        // Every token a test passes to Run must appear here. The lobby checks the bearer against
        // this list, so an unknown token would be refused at the handshake.
        options.accessTokenCheck =
            IssuedTokens({ { "token-one", "player1" }, { "token-two", "player2" }, { "access-123", "player1" }, { "t", "player1" } });
        // Assigning a new server to m_lobby destroys the previous one. The test that calls
        // StartLobby inside a loop therefore gets a fresh lobby, with its own frame queue and
        // connection count, on each pass.
        m_lobby = std::make_unique<LobbyServer>(options);
        EXPECT_TRUE(m_lobby->Start());
        // In scripted mode the lobby only greets with session s-1 and answers what SetReply
        // scripts. Tests that need more frames send them by hand.
        if (!matchmaking) {
            m_lobby->SetGreeting({ Frame({ { "type", "connectNotif" }, { "lobbySessionID", "s-1" } }) });
        }
        return *m_lobby;
    }

    // The run settings are the token, the game mode, the HTTP server's /servers route and the
    // lobby URL. StartLobby must have been called first, since m_lobby is dereferenced here.
    LobbyRunSettings Run(const std::string& token, const std::string& gameMode = "extreme_arena")
    {
        return { token, gameMode, m_http.BaseUrl() + "/servers", m_lobby->Url() };
    }

    // A missing frame becomes a readable marker rather than an empty optional. EXPECT_EQ then
    // prints what was expected next to "(no frame)" instead of dereferencing nothing.
    std::string NextFrame()
    {
        const auto frame = m_lobby->WaitForFrame(kConnectorWait);
        return frame ? *frame : "(no frame)";
    }

    // The start request as the first run's latency list makes it.
    std::regex StartRequest(const std::string& gameMode, const std::string& region = "local")
    {
        // gameMode and region are pasted into the pattern without escaping, so they must not
        // contain regex metacharacters. Only the latency value is free:
        // StartRequest("draft_arena") matches a frame ending in latencies: {"local":12} followed
        // by a newline.
        return std::regex("type: startMatchmakingRequest\nid: " + kId + "\ngameMode: " + gameMode + "\nlatencies: \\{\"" +
                          region + "\":\\d+\\}\n");
    }

    // Declared first, so it is constructed before and destroyed after the servers and the lobby.
    LogCapture m_log;
    UdpEchoServer m_echo;
    HttpServer m_http;
    std::unique_ptr<LobbyServer> m_lobby;
    // Holds a port on which nothing listens. It is the default game server address for lobby
    // matches.
    testsupport::ClosedPort m_closedGamePort;
};

TEST_F(ConnectorRunTest, TwoClientsFindEachOtherAndGetTheGameServer)
{
    GameServerOptions gameOptions;
    gameOptions.quiet = true;
    gameOptions.accessTokenCheck = IssuedTokens({ { "token-one", "player1" }, { "token-two", "player2" } });
    GameServer game(gameOptions);
    ASSERT_TRUE(game.Start());
    // The game server answers the probe on its own port, as in local play.
    AddServerListRoute(m_http, { { "local", "127.0.0.1", game.Port() } });
    StartLobby(true, game.Port());

    // Two connectors in one process play the two players. Each presents its own token, and the
    // lobby and game server map those tokens to player1 and player2.
    NetworkConnector clients[2];
    const char* tokens[2] = { "token-one", "token-two" };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The clients are started one after the other, and each client's first three frames are
        // read before the next starts. The frames of the two clients therefore never interleave in
        // this loop.
        clients[i].StartConnectTask(Run(tokens[i]));
        EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
        EXPECT_EQ(NextFrame(), "type: partyCreateRequest\nid: " + kId + "\n");
        const std::string start = NextFrame();
        std::smatch ms;
        // The capture group takes the latency digits so that the next check can compare them with
        // the failure value.
        ASSERT_TRUE(std::regex_match(start, ms, std::regex(R"(type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: \{"local":(\d+)\}\n)")))
            << start;
        // A latency below kProbeFailedMs shows the probe was answered rather than recorded as
        // failed.
        EXPECT_LT(std::stoul(ms[1]), kProbeFailedMs);
        if (i == 0) {
            // Client 1 sends nothing until client 0 is in MATCHMAKING_STARTED, so the lobby
            // already holds the first player's request when the second arrives.
            ASSERT_TRUE(WaitForState(clients[0], LOBBY_STATE__MATCHMAKING_STARTED));
        }
    }
    for (auto& client : clients) {
        ASSERT_TRUE(WaitForState(client, LOBBY_STATE__SERVER_READY));
    }
    // One consent request per client. The two frames have the same shape, so the order in which
    // they arrive does not matter.
    EXPECT_TRUE(std::regex_match(NextFrame(), std::regex("type: setReadyConsentRequest\nid: " + kId + "\nmatchId: .+\n")));
    EXPECT_TRUE(std::regex_match(NextFrame(), std::regex("type: setReadyConsentRequest\nid: " + kId + "\nmatchId: .+\n")));

    std::string address[2], attribute[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(clients[i].ReadGameServer(address[i], attribute[i]));
        EXPECT_EQ(address[i], game.Address());
    }
    // A non-empty attribute that is equal for both clients shows that both were sent to the same
    // match.
    EXPECT_FALSE(attribute[0].empty());
    EXPECT_EQ(attribute[0], attribute[1]);
    EXPECT_FALSE(m_log.Contains("ERROR"));
    // Neither token may appear in the log, under any formatting.
    EXPECT_FALSE(m_log.Contains("token-one") || m_log.Contains("token-two"));
}

TEST_F(ConnectorRunTest, ListRequestAndHandshakeCarryTheBearer)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    LobbyServer& lobby = StartLobby(false);
    NetworkConnector client;
    client.StartConnectTask(Run("access-123"));
    // By the time the lobby sees the connection, the list has already been fetched, so the
    // recorded HTTP requests are complete.
    ASSERT_TRUE(lobby.WaitForConnections(1, kConnectorWait));

    const auto requests = m_http.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/servers");
    // Header names are looked up in lower case, as the HTTP server records them.
    EXPECT_EQ(requests[0].headers.at("authorization"), "Bearer access-123");
    EXPECT_EQ(requests[0].headers.at("accept"), "application/json");
    EXPECT_EQ(lobby.LastAuthorization(), "Bearer access-123");
    // The latencies line comes later in the run, so waiting for it ensures the handshake has been
    // logged before the redaction is checked.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Contains("latencies: {\"local\":"); }));
    EXPECT_TRUE(m_log.Contains(": Authorization: Bearer <redacted>\n"));
    EXPECT_FALSE(m_log.Contains("access-123"));
}

TEST_F(ConnectorRunTest, UnusableServerListGivesAnEmptyListAndTheWorkerStillConnects)
{
    // The server is started and stopped at once only to obtain a URL whose port has just been
    // closed, which gives the "unreachable" case.
    HttpServer gone;
    ASSERT_TRUE(gone.Start());
    const std::string goneUrl = gone.BaseUrl() + "/servers";
    gone.Stop();
    HttpReply html;
    html.status = 503;
    html.body = "<html>maintenance</html>";
    m_http.SetReply("GET", "/servers", html);
    HttpReply garbage;
    // A body of control bytes followed by 1000 'g's. The expected line shows each control byte
    // written as '?' and the quote cut after 63 'g's followed by "...", keeping the log entry to
    // one short line.
    garbage.body = "\x1b]0;owned\x07\x1b[2J" + std::string(1000, 'g');
    m_http.SetReply("GET", "/garbage", garbage);
    LobbyServer& lobby = StartLobby(false);

    // One line each, saying why, with the reply quoted as one short line.
    const std::string kLinePrefix = R"(ERROR: Networking/NetworkConnector\.cpp:\d+: )";
    const struct {
        const char* name;
        std::string url;
        std::string line;
    } cases[] = {
        { "unreachable", goneUrl,
          kLinePrefix + "The server list could not be fetched from " +
              std::regex_replace(goneUrl, std::regex(R"([.:/])"), R"(\$&)") + ": [^\n]+\n" },
        { "unavailable", m_http.BaseUrl() + "/servers",
          kLinePrefix + R"(The server list could not be fetched from [^\n]*/servers: status 503\n)" },
        { "not JSON", m_http.BaseUrl() + "/garbage",
          kLinePrefix + R"(The server list is not usable: Parse error in json string : )"
                        R"(\?\]0;owned\?\?\[2Jg{63}\.\.\.\n)" },
    };
    // The lobby stays up across the cases, so each new connector raises the connection count by
    // one. The wait must therefore ask for the running total.
    int connections = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so the counts below cover only this case's run.
        LogCapture log;
        NetworkConnector client;
        client.StartConnectTask({ "t", "extreme_arena", c.url, lobby.Url() });
        ASSERT_TRUE(lobby.WaitForConnections(++connections, kConnectorWait));
        // Even without a usable list the worker reaches the lobby and asks for party info, with an
        // empty latency map.
        ASSERT_TRUE(WaitForState(client, LOBBY_STATE__PARTY_INFO_REQUESTED));
        EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
        EXPECT_TRUE(log.Contains(": latencies: {}\n"));
        // Exactly one error line per case: the failure is reported once and the run goes on.
        EXPECT_EQ(log.Count("ERROR: "), 1u);
        EXPECT_TRUE(std::regex_search(log.Text(), std::regex(c.line))) << log.Text();
    }
}

TEST_F(ConnectorRunTest, CancelIsSentOnceAndTheNextRunStartsOverWithTheFirstList)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    LobbyServer& lobby = StartLobby(true);
    MultiplayerConfig config;
    config.m_gameMode = "extreme_arena";
    config.m_gameModeDraft = "draft_arena";
    config.m_serverListUrl = m_http.BaseUrl() + "/servers";
    config.m_webSocketHost = lobby.Url();

    NetworkConnector client;
    // With true as the third argument, FromConfig picks the draft mode, as the start request below
    // shows. The second run passes false and gets extreme_arena.
    client.StartConnectTask(LobbyRunSettings::FromConfig(config, "t", true));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
    EXPECT_EQ(NextFrame(), "type: partyCreateRequest\nid: " + kId + "\n");
    // In matchmaking mode the lobby answers party info in a way that leads to a party create
    // before the start.
    EXPECT_TRUE(std::regex_match(NextFrame(), StartRequest("draft_arena")));
    ASSERT_TRUE(WaitForState(client, LOBBY_STATE__MATCHMAKING_STARTED));

    // True here because a worker exists to carry the cancel. The test below that cancels before
    // the lobby is reached gets false.
    ASSERT_TRUE(client.CancelMatchmaking());
    // The cancel names the draft mode the run started with.
    EXPECT_EQ(NextFrame(), "type: cancelMatchmakingRequest\nid: " + kId + "\ngameMode: draft_arena\nisTempParty: false\n");
    // Whatever follows, nothing more is sent; the handlers still move the state.
    for (const auto& frame : { Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-1" }, { "status", "timeout" } }),
                               Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-2" } }),
                               Frame({ { "type", "partyInfoResponse" }, { "code", "11" } }) }) {
        ASSERT_TRUE(lobby.Send(frame));
    }
    // The first partyInfoResponse came from the lobby's own answer. Waiting for the second shows
    // that the last scripted frame, and so all three, were handled.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(": Type = partyInfoResponse\n") == 2; }));
    // No frame within 300 ms: neither the timeout, nor the new match, nor code 11 made the worker
    // send anything after the cancel.
    EXPECT_FALSE(lobby.WaitForFrame(300ms).has_value());
    // Code 11 in the last frame still moved the state, to NO_PARTY.
    EXPECT_EQ(StateOf(client), LOBBY_STATE__NO_PARTY);
    EXPECT_EQ(m_log.Count("Sending: type: cancelMatchmakingRequest"), 1u);

    // The next run fetches a new list, but the worker keeps its first one.
    AddServerListRoute(m_http, { { "second", "127.0.0.1", m_echo.Port() } });
    // A second run on the same connector. It asks for party info and then starts at once, without
    // a party create.
    client.StartConnectTask(LobbyRunSettings::FromConfig(config, "t", false));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
    // StartRequest's default region is "local", so the start request still carries the first
    // list's latencies while the log line below shows the new "second" list.
    EXPECT_TRUE(std::regex_match(NextFrame(), StartRequest("extreme_arena")));
    // One list fetch per run.
    EXPECT_EQ(m_http.Requests().size(), 2u);
    EXPECT_TRUE(m_log.Contains(": latencies: {\"second\":"));
    // Both runs went over the one lobby connection the first run opened.
    EXPECT_EQ(lobby.ConnectionCount(), 1);
}

TEST_F(ConnectorRunTest, PartyInfoCodeChoosesBetweenStartAndCreate)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    const struct {
        const char* code;
        const char* next;
    } cases[] = { { "0", "type: startMatchmakingRequest\n" }, { "00", "type: partyCreateRequest\n" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A new lobby per case, so each case's partyInfoRequest gets its own scripted reply.
        LobbyServer& lobby = StartLobby(false);
        lobby.SetReply("partyInfoRequest", { Frame({ { "type", "partyInfoResponse" }, { "code", c.code }, { "partyID", "p-1" } }) });
        NetworkConnector client;
        client.StartConnectTask(Run("t"));
        EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
        // rfind with position 0 is a prefix test: only the frame's type line is compared.
        EXPECT_EQ(NextFrame().rfind(c.next, 0), 0u);
    }
}

TEST_F(ConnectorRunTest, ScriptedMatchmakingWithTimeoutsAndLateAnswers)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    LobbyServer& lobby = StartLobby(false);
    // Code 0 with no partyID field.
    lobby.SetReply("partyInfoRequest", { Frame({ { "type", "partyInfoResponse" }, { "code", "0" } }) });
    NetworkConnector client;
    client.StartConnectTask(Run("t"));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
    // In a party without an id: matchmaking starts all the same.
    const std::string first = NextFrame();
    EXPECT_TRUE(std::regex_match(first, StartRequest("extreme_arena"))) << first;
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "startMatchmakingResponse" } })));
    ASSERT_TRUE(WaitForState(client, LOBBY_STATE__MATCHMAKING_STARTED));

    // Each timeout makes the worker resend exactly the first start request, latencies included.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(lobby.Send(Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-0" }, { "status", "timeout" } })));
        EXPECT_EQ(NextFrame(), first);
    }
    EXPECT_EQ(m_log.Count(": Machmaking request timeout. Trying again...\n"), 2u);

    ASSERT_TRUE(lobby.Send(Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-5" } })));
    EXPECT_EQ(NextFrame(), "type: setReadyConsentRequest\nid: " + kId + "\nmatchId: m-5\n");
    // A match notification leads to a consent request for that match id and to
    // READY_CONSENT_REQUESTED.
    ASSERT_TRUE(WaitForState(client, LOBBY_STATE__READY_CONSENT_REQUESTED));

    // A dsNotif without customAttribute is logged as ready but not taken: the state stays where it
    // was and no game server is stored.
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "127.0.0.1" }, { "port", "6000" } })));
    ASSERT_TRUE(WaitUntil([&] { return m_log.Contains(": I AM READY TO CONNECT TO THE SERVER\n"); }));
    EXPECT_EQ(StateOf(client), LOBBY_STATE__READY_CONSENT_REQUESTED);

    // The same notification carrying the match id as customAttribute is taken and moves the state
    // to SERVER_READY.
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "127.0.0.1" }, { "port", "6000" }, { "customAttribute", "m-5" } })));
    ASSERT_TRUE(WaitForState(client, LOBBY_STATE__SERVER_READY));
    std::string address, attribute;
    ASSERT_TRUE(client.ReadGameServer(address, attribute));
    // The stored address is ip and port joined by a colon.
    EXPECT_EQ(address, "127.0.0.1:6000");
    EXPECT_EQ(attribute, "m-5");

    ASSERT_TRUE(lobby.Send(Frame({ { "type", "setReadyConsentResponse" }, { "code", "0" } })));
    // Consent code 0 moves the state on to READY_CONSENT_ACCEPTED.
    ASSERT_TRUE(WaitForState(client, LOBBY_STATE__READY_CONSENT_ACCEPTED));
    EXPECT_FALSE(m_log.Contains("ERROR"));
    // One "ready" line for each of the two dsNotif frames, although only the second was taken.
    EXPECT_EQ(m_log.Count(": I AM READY TO CONNECT TO THE SERVER\n"), 2u);
}

TEST_F(ConnectorRunTest, ScriptedInvitationsAndAMissingField)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    LobbyServer& lobby = StartLobby(false);
    // The greeting carries an invitation right after the session notice. The worker joins inv-1
    // right after its partyInfoRequest.
    lobby.SetGreeting({ Frame({ { "type", "connectNotif" }, { "lobbySessionID", "s-1" } }),
                        Frame({ { "type", "partyGetInvitedNotif" }, { "partyID", "inv-1" }, { "invitationToken", "secret-inv" } }) });
    // Party info code "00", then a create reply carrying a partyID, so matchmaking starts after
    // the create.
    lobby.SetReply("partyInfoRequest", { Frame({ { "type", "partyInfoResponse" }, { "code", "00" } }) });
    lobby.SetReply("partyCreateRequest", { Frame({ { "type", "partyCreateResponse" }, { "partyID", "mine" } }) });
    NetworkConnector client;
    client.StartConnectTask(Run("t"));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
    EXPECT_EQ(NextFrame(), "type: partyJoinRequest\nid: " + kId + "\npartyID: inv-1\ninvitationToken: secret-inv\n");
    EXPECT_EQ(NextFrame(), "type: partyCreateRequest\nid: " + kId + "\n");
    EXPECT_TRUE(std::regex_match(NextFrame(), StartRequest("extreme_arena")));

    // A second invitation while matchmaking is running is turned down with a reject naming that
    // party.
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "partyGetInvitedNotif" }, { "partyID", "inv-2" }, { "invitationToken", "secret-inv" } })));
    EXPECT_EQ(NextFrame(), "type: partyRejectRequest\nid: " + kId + "\npartyID: inv-2\n");

    // A create reply without a party id is one error line, and matchmaking is still started again.
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "partyCreateResponse" }, { "code", "0" } })));
    EXPECT_TRUE(std::regex_match(NextFrame(), StartRequest("extreme_arena")));
    EXPECT_EQ(m_log.Count(": partyCreateResponse does not contain field \"paryID\"\n"), 1u);
    EXPECT_EQ(m_log.Count("ERROR: "), 1u);
    // The invitation token is logged only in redacted form.
    EXPECT_TRUE(m_log.Contains("invitationToken: <redacted>"));
    EXPECT_FALSE(m_log.Contains("secret-inv"));
}

TEST_F(ConnectorRunTest, OverlappingRunsShareOneWorker)
{
    // A slow list keeps the first task busy while the second one is started.
    const std::string list = ServerListJson({ { "local", "127.0.0.1", m_echo.Port() } });
    // Every HTTP request takes 200 ms, long enough for the second StartConnectTask to arrive while
    // the first run is still fetching its list.
    m_http.SetHandler([list](const HttpRequestRecord&) {
        std::this_thread::sleep_for(200ms);
        HttpReply reply;
        reply.body = list;
        return reply;
    });
    LobbyServer& lobby = StartLobby(false);
    NetworkConnector client;
    client.StartConnectTask(Run("t"));
    // Started before the first run has reached the lobby.
    client.StartConnectTask(Run("t"));
    // Both runs fetch a list and probe it: two latency lines.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(": latencies: {\"local\":") == 2; }));
    ASSERT_TRUE(lobby.WaitForConnections(1, kConnectorWait));
    // Still only one lobby connection 300 ms later: the second run used the worker the first one
    // made.
    EXPECT_FALSE(lobby.WaitForConnections(2, 300ms));
    EXPECT_EQ(m_http.Requests().size(), 2u);
}

TEST_F(ConnectorRunTest, ACancelWhileTheLobbyIsBeingReachedHolds)
{
    const std::string list = ServerListJson({ { "local", "127.0.0.1", m_echo.Port() } });
    m_http.SetHandler([list](const HttpRequestRecord&) {
        std::this_thread::sleep_for(200ms);
        HttpReply reply;
        reply.body = list;
        return reply;
    });
    LobbyServer& lobby = StartLobby(false);
    NetworkConnector client;
    client.StartConnectTask(Run("t"));
    // With no worker yet the cancel cannot be sent, so this returns false. The cancel is still
    // kept: the run logs that it leaves the lobby alone, makes no worker and never connects.
    EXPECT_FALSE(client.CancelMatchmaking());   // no worker yet to tell
    ASSERT_TRUE(WaitUntil([&] { return m_log.Contains("the lobby is left alone"); }));
    EXPECT_FALSE(client.HasWorker());
    EXPECT_FALSE(lobby.WaitForConnections(1, 300ms));

    // The next run is not held back by the earlier cancel.
    client.StartConnectTask(Run("t"));
    // The earlier cancel does not carry over: the new run connects and asks for party info.
    ASSERT_TRUE(lobby.WaitForConnections(1, kConnectorWait));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
}

TEST_F(ConnectorRunTest, AMatchFoundAfterTheCancelAndAnUnusableServerAddressAreDropped)
{
    AddServerListRoute(m_http, { { "local", "127.0.0.1", m_echo.Port() } });
    LobbyServer& lobby = StartLobby(false);
    lobby.SetReply("partyInfoRequest", { Frame({ { "type", "partyInfoResponse" }, { "code", "0" } }) });
    NetworkConnector client;
    client.StartConnectTask(Run("t"));
    EXPECT_EQ(NextFrame(), "type: partyInfoRequest\nid: " + kId + "\n");
    EXPECT_TRUE(std::regex_match(NextFrame(), StartRequest("extreme_arena")));
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-5" } })));
    EXPECT_EQ(NextFrame(), "type: setReadyConsentRequest\nid: " + kId + "\nmatchId: m-5\n");

    // Addresses a channel can't take count as missing: one error line each, the search goes on.
    const struct {
        const char* ip;
        const char* port;
    } unusable[] = { { "127.0.0.1:99@evil", "6000" }, { "localhost", "6000" }, { "127.1", "6000" },
                     { "127.0.0.1", "0" }, { "127.0.0.1", "65536" }, { "127.0.0.1", "60a" }, { "127.0.0.1", "-1" } };
    for (const auto& u : unusable) {
        SCOPED_TRACE(std::string(u.ip) + " " + u.port);
        // The error count is read before each send, so the wait looks for exactly one new error
        // line.
        const size_t errors = m_log.Count(": ERROR: ");
        ASSERT_TRUE(lobby.Send(Frame({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", u.ip }, { "port", u.port },
                                       { "customAttribute", "m-5" } })));
        ASSERT_TRUE(WaitUntil([&] { return m_log.Count(": ERROR: ") == errors + 1; }));
        // After each refused address the client still waits for a game server in
        // READY_CONSENT_REQUESTED.
        EXPECT_EQ(StateOf(client), LOBBY_STATE__READY_CONSENT_REQUESTED);
    }

    // After the cancel neither a match nor a game server is taken.
    ASSERT_TRUE(client.CancelMatchmaking());
    EXPECT_EQ(NextFrame(), "type: cancelMatchmakingRequest\nid: " + kId + "\ngameMode: extreme_arena\nisTempParty: false\n");
    // A new match and a valid game server address arrive after the cancel. Both are logged as
    // dropped.
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "matchmakingNotif" }, { "matchId", "m-6" } })));
    ASSERT_TRUE(lobby.Send(Frame({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "127.0.0.1" }, { "port", "6000" },
                                   { "customAttribute", "m-5" } })));
    ASSERT_TRUE(WaitUntil([&] { return m_log.Contains(": dsNotif after the cancel of matchmaking dropped\n"); }));
    EXPECT_TRUE(m_log.Contains(": matchmakingNotif after the cancel of matchmaking dropped\n"));
    EXPECT_NE(StateOf(client), LOBBY_STATE__SERVER_READY);
    std::string address, attribute;
    // The read succeeds but yields an empty address: no game server was stored.
    ASSERT_TRUE(client.ReadGameServer(address, attribute));
    EXPECT_EQ(address, "");
}

TEST_F(ConnectorRunTest, DestroyingTheConnectorEndsARunningTask)
{
    UdpEchoServer silent;
    // A UDP responder that receives but never answers, so each probe ends at its time-out.
    ASSERT_TRUE(silent.Start(0, UdpEchoMode::Silent));
    std::vector<ServerListEntry> servers;
    // Six regions on the silent responder. Probing all of them one after another would send six
    // datagrams.
    for (const char* region : { "a", "b", "c", "d", "e", "f" }) {
        servers.push_back({ region, "127.0.0.1", silent.Port() });
    }
    AddServerListRoute(m_http, servers);
    LobbyServer& lobby = StartLobby(false);
    {
        NetworkConnector client;
        client.StartConnectTask(Run("t"));
        // The connector is destroyed as soon as the first probe has arrived.
        ASSERT_TRUE(WaitUntil([&] { return silent.Received() >= 1; }));
    }
    // The probe under way ends at its time-out; no further server is asked and no worker is made.
    EXPECT_LT(silent.Received(), 6);
    // No lobby connection within 300 ms: the run ended before making a worker.
    EXPECT_FALSE(lobby.WaitForConnections(1, 300ms));
}

} // namespace
