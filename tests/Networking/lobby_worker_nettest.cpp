// The lobby worker and its websocket against the loopback lobby server.
#include "LobbyServer.h"
#include "LogCapture.h"
#include "RawTcpServer.h"
#include "Networking/WebsocketWorker.h"
#include "Networking/ReconnectBackoff.h"
#include "TestTokens.h"

#include <gtest/gtest.h>

#include <regex>

#include <condition_variable>
#include <vector>

using namespace Networking;
using namespace std::chrono_literals;

namespace {

// Bounds every wait in this file, so a lobby that never answers fails the test instead of hanging
// it.
constexpr auto kLobbyWait = 10s;

// MatchmakingStep only counts its calls, which lets a test wait until the worker has made a given
// number of them.
class StepWorker : public WebsocketWorker {
public:
    // The latency JSON given here is what later appears as the latencies field of the request
    // frame.
    StepWorker() : WebsocketWorker("{\"local\":1}", "extreme_arena") {}
    void MatchmakingStep() override
    {
        // m_countMutex is a lock separate from the worker's m_mutex, which Connect and the
        // unreachable check take.
        std::lock_guard<std::mutex> lock(m_countMutex);
        ++m_steps;
        m_stepped.notify_all();
    }
    bool WaitForSteps(int count)
    {
        std::unique_lock<std::mutex> lock(m_countMutex);
        // With >=, a wait for n also passes once more steps have happened. It returns false after
        // kLobbyWait.
        return m_stepped.wait_for(lock, kLobbyWait, [&] { return m_steps >= count; });
    }
    std::mutex m_countMutex;
    std::condition_variable m_stepped;
    int m_steps = 0;
};

// What the lobby connector does: configure the websocket under the worker mutex, set m_running, start.
void Connect(StepWorker& worker, const std::string& url, const std::string& token)
{
    // The lock is held through start(), so the websocket is configured and m_running set as one
    // step under the worker mutex.
    std::lock_guard<std::mutex> lock(worker.m_mutex);
    worker.m_websocket.setUrl(url);
    worker.m_websocket.setExtraHeaders({ { "Authorization", "Bearer " + token } });
    worker.m_websocket.setOnMessageCallback(worker.MessageForwarder());
    worker.m_running = true;
    worker.WakeUp();
    worker.m_websocket.start();
}

// A scripted lobby that knows the tokens of this file's clients.
LobbyServerOptions ScriptedLobby()
{
    LobbyServerOptions options;
    // Both tokens the worker tests send map to player1.
    options.accessTokenCheck = IssuedTokens({ { "secret-access", "player1" }, { "t", "player1" } });
    return options;
}

} // namespace

TEST(LobbyWorker, ExchangesFramesAndClosesNormally)
{
    LogCapture log;
    LobbyServer server(ScriptedLobby());
    ASSERT_TRUE(server.Start());
    server.SetGreeting({ LobbyServer::Frame({ { "type", "connectNotif" }, { "lobbySessionID", "s-1" } }) });

    auto worker = std::make_unique<StepWorker>();
    // On the greeting, the handler sends a request of type, id and two fields.
    worker->m_handlers["connectNotif"] = [w = worker.get()](const LobbyMessage& message) {
        // The numbers give the field order; the expected frame below lists type, id, gameMode and
        // latencies in that order.
        w->JoinLobbyFields({ { 1, { "type", "startMatchmakingRequest" } },
                             { 2, { "id", w->m_requestId } },
                             { 3, { "gameMode", "extreme_arena" } },
                             { 4, { "latencies", w->m_latencies } } });
        w->SendLobbyMessage();
    };
    Connect(*worker, server.Url(), "secret-access");

    const auto frame = server.WaitForFrame(kLobbyWait);
    ASSERT_TRUE(frame.has_value());
    // The id is whatever m_requestId holds on a fresh worker, and latencies is the JSON given to
    // the constructor.
    EXPECT_EQ(*frame, "type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: {\"local\":1}\n");
    EXPECT_EQ(server.LastAuthorization(), "Bearer secret-access");
    // One step for the greeting, after its handler has sent the request.
    ASSERT_TRUE(worker->WaitForSteps(1));

    // A frame pushed by the server later reaches the worker and gets its step too.
    ASSERT_TRUE(server.Send(LobbyServer::Frame({ { "type", "lobbyNewsNotif" }, { "ip", "1.2.3.4:5000" } })));
    // The news frame has no handler, as the log check below shows, but it still brings a second
    // step.
    ASSERT_TRUE(worker->WaitForSteps(2));

    // Stopping closes the connection normally, so the server sees code 1000.
    worker->StopWorker();
    const auto close = server.WaitForClose(kLobbyWait);
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(close->code, 1000);
    EXPECT_EQ(close->reason, "Normal closure");
    // The worker and its socket are destroyed before the server stops.
    worker.reset();
    server.Stop();

    EXPECT_TRUE(log.Contains(": Connection established\n"));
    EXPECT_TRUE(log.Contains(": Type = connectNotif\n"));
    EXPECT_TRUE(log.Contains(": Type lobbyNewsNotif is not registered\n"));
    EXPECT_TRUE(log.Contains(": Sending: type: startMatchmakingRequest\n"));
    EXPECT_TRUE(log.Contains(": Breaking websocket loop\n"));
    // The access token went out in a header but must never be written to the log.
    EXPECT_EQ(log.Text().find("secret-access"), std::string::npos);
}

TEST(LobbyWorker, ReconnectsAfterTheConnectionDrops)
{
    LogCapture log;
    LobbyServer server(ScriptedLobby());
    ASSERT_TRUE(server.Start());
    StepWorker worker;
    Connect(worker, server.Url(), "t");
    ASSERT_TRUE(server.WaitForConnections(1, kLobbyWait));
    // The worker reconnecting shows up as a second connection, and a frame on that connection must
    // still reach it.
    server.DropConnections();
    ASSERT_TRUE(server.WaitForConnections(2, kLobbyWait));
    ASSERT_TRUE(server.Send(LobbyServer::Frame({ { "type", "partyInfoResponse" }, { "code", "0" } })));
    // EXPECT rather than ASSERT, so StopWorker and Stop still run when the step never comes.
    EXPECT_TRUE(worker.WaitForSteps(1));
    worker.StopWorker();
    server.Stop();
}

TEST(LobbyWorker, UnreachableLobbyIsLoggedAndStopDoesNotHang)
{
    LogCapture log;
    LobbyServer server(ScriptedLobby());
    ASSERT_TRUE(server.Start());
    // The URL comes from a started server that is then stopped, so it names a loopback port where
    // the lobby no longer listens.
    const std::string url = server.Url();
    server.Stop();
    {
        StepWorker worker;
        Connect(worker, url, "t");
        // Polls the log every 50 ms, at most 200 times (10 s), until a connection error shows. The
        // checks come only after the worker is gone.
        for (int i = 0; i < 200 && !log.Contains("Connection error: "); ++i) {
            std::this_thread::sleep_for(50ms);
        }
        worker.StopWorker();
        // After StopWorker, send reports failure instead of sending.
        EXPECT_EQ(worker.m_websocket.send("type: x\n"), false);
    }
    // Checked after the worker's destructor, so the log holds everything written while stopping.
    EXPECT_TRUE(log.Contains(": Connection error: "));
    EXPECT_TRUE(log.Contains(": Breaking websocket loop\n"));
}

TEST(LobbyWorker, ALobbyThatUpgradesThenSendsGarbageIsCalledAgainOnlyAfterTheBackOff)
{
    // Every connection is upgraded, gets bytes that are no websocket frame and breaks. The back-off's
    // clock is driven here: each wait is recorded and passes at once, at its shortest (jitter -1).
    LogCapture log;
    // The explicit length of 12 keeps the embedded NUL bytes, which construction from a plain C
    // string would cut off.
    nettest::RawTcpServer lobby(nettest::RawAnswer::UpgradeThenBytes, std::string("\xff\x7f garbage\x00\x01", 12));
    ASSERT_TRUE(lobby.Start());
    constexpr size_t kAttempts = 12;
    std::mutex mutex;
    std::condition_variable waited;
    std::vector<double> waits;
    StepWorker worker;
    // The first seam returns the jitter, where -1 gives the shortest wait. The second takes the
    // place of each wait: it records the wait in seconds and returns whether to try again.
    worker.m_websocket.setReconnectSeams({[] { return -1.0; }, [&](std::chrono::milliseconds wait) {
                                              std::lock_guard<std::mutex> lock(mutex);
                                              waits.push_back(static_cast<double>(wait.count()) / 1000.0);
                                              waited.notify_all();
                                              // True for the first 11 waits, false on the 12th,
                                              // which ends the retries.
                                              return waits.size() < kAttempts;
                                          }});
    Connect(worker, lobby.Url("ws") + "/lobby", "t");
    {
        std::unique_lock<std::mutex> lock(mutex);
        // 30 s of real time is ample because no recorded wait actually sleeps.
        ASSERT_TRUE(waited.wait_for(lock, 30s, [&] { return waits.size() == kAttempts; }))
            << "waited for " << kAttempts << " reconnections, saw " << waits.size();
    }
    // Each connection starts when the waits before it have run: at most 10 of them in 30 s.
    double clock = 0.0;
    // Starts at 1 for the first connection at time 0. Each wait adds a connection at the running
    // sum of the waits before it.
    int within30s = 1;
    for (double wait : waits) {
        clock += wait;
        // Worked: waits 0.8, 1.28, 2.048, 3.277, 5.243, 8.389 and 13.42 s bring the clock to 0.8,
        // 2.08, 4.13, 7.41, 12.65, 21.04 and then 34.46, which is past 30.
        within30s += clock < 30.0 ? 1 : 0;
    }
    EXPECT_LE(within30s, 10);
    EXPECT_EQ(within30s, 7); // at 0, 0.8, 2.08, 4.13, 7.41, 12.65 and 21.04 s
    // The match connection's waits: 1 s, 1.6 times longer each time up to 30 s, here each 20 % short.
    double base = ReconnectBackoff::kInitialSeconds;
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_NEAR(waits[i], base * 0.8, 0.002) << i;
        // Worked: base runs 1, 1.6, 2.56 and so on up to 26.84; times 1.6 gives 42.9, which is
        // capped at 30, so the last four waits are 24 s each.
        base = std::min(base * ReconnectBackoff::kMultiplier, ReconnectBackoff::kMaxSeconds);
    }
    EXPECT_GE(lobby.Connections(), 1);
    {
        std::lock_guard<std::mutex> lock(worker.m_mutex);
        // Read under the worker mutex. After the repeated failed connections, the worker must
        // report the lobby as unreachable.
        EXPECT_TRUE(worker.m_lobbyUnreachable); // the search popup says the lobby is gone
    }
    worker.StopWorker();
    lobby.Stop();
    // Checked after Stop: one connection for each attempt, and none after the seam returned false.
    EXPECT_EQ(lobby.Connections(), static_cast<int>(kAttempts));
    // Each connection completed its upgrade before the garbage arrived, so the log shows a
    // connection established.
    EXPECT_TRUE(log.Contains("Connection established"));
}

TEST(LobbyServerMatchmaking, PairsTwoClientsAndAnnouncesTheGameServer)
{
    // The lobby server's own protocol, for local play: two clients that ask for the same mode are
    // matched and both receive the game server's address.
    LobbyServerOptions options;
    // Turns on the server's own matchmaking. gameServerPort is the port the dsNotif frames must
    // report.
    options.matchmaking = true;
    options.gameServerPort = 50123;
    options.accessTokenCheck = MatchTestTokens();
    LobbyServer server(options);
    ASSERT_TRUE(server.Start());

    struct Client {
        Websocket::WebSocket socket;
        std::mutex mutex;
        std::condition_variable arrived;
        std::vector<std::map<std::string, std::string>> frames;
        // Scans every frame received so far, so a frame that arrived before the call still counts.
        bool WaitFor(const std::string& type)
        {
            std::unique_lock<std::mutex> lock(mutex);
            return arrived.wait_for(lock, kLobbyWait, [&] {
                for (auto& f : frames) {
                    if (f["type"] == type) {
                        return true;
                    }
                }
                return false;
            });
        }
        // The first frame of the type, or an empty map when none arrived, whose lookups then yield
        // "".
        std::map<std::string, std::string> Get(const std::string& type)
        {
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& f : frames) {
                if (f["type"] == type) {
                    return f;
                }
            }
            return {};
        }
    };
    Client clients[2];
    const char* tokens[2] = { "token-one", "token-two" };
    for (auto& client : clients) {
        client.socket.setUrl(server.Url());
        // &client - clients is the client's index, which pairs it with its token.
        client.socket.setExtraHeaders({ { "Authorization", std::string("Bearer ") + tokens[&client - clients] } });
        client.socket.setOnMessageCallback([&client](const Websocket::WebSocketMessagePtr& message) {
            if (message->type == Websocket::WebSocketMessageType::Message) {
                std::lock_guard<std::mutex> lock(client.mutex);
                client.frames.push_back(LobbyServer::Parse(message->str));
                client.arrived.notify_all();
            }
        });
        client.socket.start();
        // Each client finishes greeting, party info, party creation and matchmaking start before
        // the next one connects.
        ASSERT_TRUE(client.WaitFor("connectNotif"));
        client.socket.send("type: partyInfoRequest\nid: x\n");
        ASSERT_TRUE(client.WaitFor("partyInfoResponse"));
        // The party info answer to a client that has not created a party must carry a code other
        // than "0".
        EXPECT_NE(client.Get("partyInfoResponse")["code"], "0");
        client.socket.send("type: partyCreateRequest\nid: x\n");
        ASSERT_TRUE(client.WaitFor("partyCreateResponse"));
        client.socket.send("type: startMatchmakingRequest\nid: x\ngameMode: extreme_arena\nlatencies: {}\n");
        ASSERT_TRUE(client.WaitFor("startMatchmakingResponse"));
    }
    // The match notification comes only once both clients have asked, so it is awaited in a second
    // loop.
    for (auto& client : clients) {
        ASSERT_TRUE(client.WaitFor("matchmakingNotif"));
    }
    const std::string matchId = clients[0].Get("matchmakingNotif")["matchId"];
    EXPECT_EQ(clients[1].Get("matchmakingNotif")["matchId"], matchId);
    // Not a count anyone could guess the next of.
    EXPECT_TRUE(std::regex_match(matchId, std::regex("match-[0-9a-f]{32}"))) << matchId;
    // Both clients consent with the shared matchId, after which each expects a dsNotif.
    for (auto& client : clients) {
        client.socket.send("type: setReadyConsentRequest\nid: x\nmatchId: " + matchId + "\n");
    }
    for (auto& client : clients) {
        ASSERT_TRUE(client.WaitFor("dsNotif"));
        auto ds = client.Get("dsNotif");
        // Each dsNotif gives status BUSY, the loopback address, the configured port and the
        // matchId as customAttribute.
        EXPECT_EQ(ds["status"], "BUSY");
        EXPECT_EQ(ds["ip"], "127.0.0.1");
        EXPECT_EQ(ds["port"], "50123");
        EXPECT_EQ(ds["customAttribute"], matchId);
        client.socket.stop();
    }
    server.Stop();
}
