// The match connection against the loopback servers: the lobby run to a joined game, requests and
// their answers, stops in every phase, a broken stream with the internet down (back-off, rejoin) and
// a game server that restarts. Two clients run in one process, each with its own game link.
#include "GameServer.h"
#include "HttpServer.h"
#include "LobbyServer.h"
#include "LogCapture.h"
#include "MatchTestSupport.h"
#include "TestTokens.h"
#include "Networking/MultiplayerConfig.h"
#include "ServerList.h"
#include "UdpEchoServer.h"
#include "platform/InternetCheck.h"

#include "requests.pb.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>

using namespace Networking;
using namespace std::chrono_literals;

namespace {

// Every queued-request id the game server received from the user, in arrival order.
std::vector<uint32_t> IdsFrom(const GameServer& server, const std::string& user)
{
    std::vector<uint32_t> ids;
    for (const auto& r : server.Requests()) {
        if (r.userId == user) {
            ids.push_back(r.requestId);
        }
    }
    return ids;
}

Lumex::Request CursorRequest(MessageHandler& connection, int x)
{
    Lumex::Request request;
    connection.NewRequest(request);
    request.mutable_move_cursor()->mutable_position()->set_x(x);
    return request;
}

// All four loopback servers of a match: the game server, the lobby (pairing for real), the server
// list and a UDP responder beside the game server's own.
class MatchConnectionTest : public ::testing::Test {
protected:
    // Four servers start in dependency order: the game server first, because both the server-list
    // route and the lobby's gameServerPort need its port. Each Start is asserted so that a failed
    // bind stops the test before any client runs.
    void SetUp() override
    {
        GameServerOptions gameOptions;
        gameOptions.quiet = true;
        gameOptions.recordRequests = true;
        gameOptions.accessTokenCheck = MatchTestTokens();
        m_game = std::make_unique<GameServer>(gameOptions);
        ASSERT_TRUE(m_game->Start());
        ASSERT_TRUE(m_echo.Start());
        ASSERT_TRUE(m_http.Start());
        // The list holds two entries, the game server and the UDP echo server, both on loopback.
        AddServerListRoute(m_http, { { "local", "127.0.0.1", m_game->Port() }, { "echo", "127.0.0.1", m_echo.Port() } });
        LobbyServerOptions lobbyOptions;
        lobbyOptions.matchmaking = true;
        lobbyOptions.accessTokenCheck = MatchTestTokens();
        lobbyOptions.gameServerPort = m_game->Port();
        m_lobby = std::make_unique<LobbyServer>(lobbyOptions);
        ASSERT_TRUE(m_lobby->Start());

        // Both clients point at this one config, so it has to outlive them. It is declared before
        // m_a and m_b, so it is destroyed after them.
        m_config.m_serverListUrl = m_http.BaseUrl() + "/servers";
        m_config.m_webSocketHost = m_lobby->Url();
        m_config.m_gameMode = "extreme_arena";
        m_config.m_gameModeDraft = "draft_arena";
        m_config.m_clientPingPeriodMs = 1000;
        for (TestMatchClient* client : { &m_a, &m_b }) {
            client->connection.m_config = &m_config;
        }
    }

    // Both clients start matchmaking and run until the server has set up their match.
    void MatchBothThroughTheLobby()
    {
        // Clearing received lets a second or third run in the same test count its init and team
        // notifications from zero.
        for (TestMatchClient* client : { &m_a, &m_b }) {
            client->received.clear();
            client->link.m_matchmaking = true;
            client->connection.StartMatchmaking();
        }
        // The lambda calls the static SetUp(TestMatchClient&) overload below, not the fixture's
        // SetUp(). Frames of both clients are run until both are set up.
        ASSERT_TRUE(RunFramesUntil([this] { return SetUp(m_a) && SetUp(m_b); }, m_a, m_b));
    }

    // Joined, and the init and both teams have arrived.
    static bool SetUp(TestMatchClient& c)
    {
        // Set up means exactly one init notification and two team notifications, one team for each
        // player.
        return c.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME && c.Count(Lumex::Notification::kInit) == 1 &&
               c.Count(Lumex::Notification::kMultiPlayerTeam) == 2;
    }

    // The step is the same as MatchBothThroughTheLobby but skips the lobby. Both clients connect
    // straight to the game server address and use the same attribute, which matches them into one
    // game.
    void ConnectBothDirectly(const std::string& attribute)
    {
        m_a.ConnectTo(m_game->Address(), attribute);
        m_b.ConnectTo(m_game->Address(), attribute);
        ASSERT_TRUE(RunFramesUntil([this] { return SetUp(m_a) && SetUp(m_b); }, m_a, m_b));
    }

    // m_log is declared first, so it is built before every server and client and destroyed after
    // all of them.
    LogCapture m_log;
    std::unique_ptr<GameServer> m_game;
    UdpEchoServer m_echo;
    HttpServer m_http;
    std::unique_ptr<LobbyServer> m_lobby;
    MultiplayerConfig m_config;
    // The user names and tokens must be the ones that MatchTestTokens accepts at the lobby and at
    // the game server.
    TestMatchClient m_a { "player1", "token-one" };
    TestMatchClient m_b { "player2", "token-two" };
};

TEST_F(MatchConnectionTest, LobbyRunToAJoinedGameWithTheStream)
{
    // Left over from an earlier match: a new run drops both queues.
    Lumex::Request stale;
    stale.set_request_id(99);
    stale.mutable_client_ping();
    // The stale request and notification are pushed straight into the queues. Later checks show
    // both were dropped: the first received notification is the init, no cursor notification
    // arrives, and the request counter ends at 1.
    m_a.connection.m_requests.push_back(std::make_unique<Lumex::Request>(stale));
    Lumex::Notification staleCursor;
    staleCursor.mutable_cursor_position()->set_user_id("player2");
    m_a.connection.m_notifications.push_back(std::make_unique<Lumex::Notification>(staleCursor));

    // The join line is printed to stdout rather than written to the log, so it is captured here
    // and counted once per client.
    testing::internal::CaptureStdout();
    MatchBothThroughTheLobby();
    const std::string out = testing::internal::GetCapturedStdout();
    if (HasFatalFailure()) {
        return;
    }

    const std::string log = m_log.Text();
    // The run's milestones, in order.
    size_t at = 0;
    // Each search starts at the previous match, so the milestones must appear in this order. Both
    // clients write to one log, so any client's line can satisfy each step.
    for (const char* entry : { ": Changed status to NETWORK_STATUS__MATCHMAKING_IN_PROGRESS\n",
                               ": Changed status to NETWORK_STATUS__MATCHMAKING_DONE\n", ": GRPC channel state is READY\n",
                               ": Changed status to NETWORK_STATUS__CONNECTED_TO_SERVER\n", ": Sending join request\n",
                               ": JoinResponse result is SUCCESS\n", ": Successfully joined the game\n" }) {
        SCOPED_TRACE(entry);
        const size_t found = log.find(entry, at);
        ASSERT_NE(found, std::string::npos);
        at = found;
    }
    for (const char* entry : { ": Changed status to NETWORK_STATUS__MATCHMAKING_IN_PROGRESS\n",
                               ": Changed status to NETWORK_STATUS__MATCHMAKING_DONE\n", ": JoinResponse result is SUCCESS\n" }) {
        EXPECT_EQ(m_log.Count(entry), 2u) << entry; // once per client
    }
    EXPECT_NE(log.find("INFO: Networking/MessageHandler.cpp:"), std::string::npos);
    EXPECT_EQ(m_log.Count("ERROR"), 0u);
    size_t sent = 0;
    // The search restarts one character past each hit, so every occurrence is counted once.
    for (size_t p = out.find("SENDING JOIN GAME\n"); p != std::string::npos; p = out.find("SENDING JOIN GAME\n", p + 1)) {
        ++sent;
    }
    EXPECT_EQ(sent, 2u);

    for (TestMatchClient* c : { &m_a, &m_b }) {
        SCOPED_TRACE(c->link.m_user);
        EXPECT_TRUE(c->link.m_matchFound);
        // Told once, on the thread that runs its frames, and it took the server the lobby named.
        EXPECT_EQ(c->link.m_matchFoundThreads, std::vector<std::thread::id>(1, std::this_thread::get_id()));
        EXPECT_EQ(c->connection.m_connectionString, m_game->Address());
        EXPECT_FALSE(c->connection.m_customAttribute.empty());
        // At the lobby's state 15, and again once the channel is ready.
        EXPECT_EQ(c->link.m_disabledButtons, std::vector<std::string>(2, "MULTIPLAYER_SEARCH_CANCEL"));
        EXPECT_EQ(c->received.front().init().user_id(), c->link.m_user);
        EXPECT_TRUE(c->connection.m_joinedGame);
        // A counter of 1 shows the join took id 1 and the stale request with id 99 was never
        // counted.
        EXPECT_EQ(c->connection.m_requestCounter, 1); // the join was the first request
        EXPECT_FALSE(m_log.Contains(c->link.m_token));
    }
    EXPECT_EQ(m_a.connection.m_customAttribute, m_b.connection.m_customAttribute);   // one match for both
    EXPECT_EQ(m_a.received.front().init().opponent_user_id(), "player2");
    // The game server saw exactly one request from player1, the join with id 1.
    EXPECT_EQ(IdsFrom(*m_game, "player1"), std::vector<uint32_t> { 1 });
    EXPECT_EQ(m_a.Count(Lumex::Notification::kCursorPosition), 0);

    // The stream carries the user name as "user-id" metadata and as User_Id.
    const auto subscriptions = m_game->Subscriptions();
    ASSERT_EQ(subscriptions.size(), 2u);
    for (const auto& s : subscriptions) {
        EXPECT_EQ(s.metadataUserId, s.userId);
    }
    // The two subscriptions may arrive in either order, so both orders are accepted.
    EXPECT_TRUE((subscriptions[0].userId == "player1" && subscriptions[1].userId == "player2") ||
                (subscriptions[0].userId == "player2" && subscriptions[1].userId == "player1"));
}

TEST_F(MatchConnectionTest, JoinRefusedWithCodeThreeSetsUpWithoutAStream)
{
    // With the join refused, the status still reaches SETTING_UP_GAME. The checks after that
    // confirm that no notification thread was started and that no stream was subscribed.
    m_game->RefuseNextJoin(3);
    m_a.ConnectTo(m_game->Address(), "m-1");
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME; }, m_a));
    size_t at = 0;
    // `at` becomes the position of each match, so the four error lines have to appear in this
    // order.
    for (const char* entry : { "ERROR: Networking/MessageHandler.cpp:", ": Failed joining the game: this user already joined the game\n",
                               ": Couldn't join the game\n", ": Could not join the game\n" }) {
        SCOPED_TRACE(entry);
        at = m_log.Text().find(entry, at);
        ASSERT_NE(at, std::string::npos);
    }
    EXPECT_FALSE(m_a.connection.m_joinedGame);
    EXPECT_EQ(m_a.connection.m_notification_thread, nullptr);
    EXPECT_TRUE(m_game->Subscriptions().empty());
    EXPECT_FALSE(m_log.Contains("Successfully joined the game"));
}

TEST_F(MatchConnectionTest, AJoinAnsweredWithAnotherCaseJoinsNothing)
{
    // The answer to the join carries another message case. The client logs it and treats the join
    // as failed, just like a refusal.
    m_game->AnswerNextJoinWithAnotherCase();
    m_a.ConnectTo(m_game->Address(), "m-1");
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME; }, m_a));
    EXPECT_TRUE(m_log.Contains(": The answer to the join carries case 105 instead of its own\n")) << m_log.Text();
    EXPECT_TRUE(m_log.Contains(": Couldn't join the game\n"));
    EXPECT_FALSE(m_a.connection.m_joinedGame);
    EXPECT_EQ(m_a.connection.m_notification_thread, nullptr);
    EXPECT_TRUE(m_game->Subscriptions().empty());
}

TEST_F(MatchConnectionTest, RequestsAreNumberedSentInOrderAndJudgedByTheirAnswer)
{
    m_a.ConnectTo(m_game->Address(), "m-2");
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME; }, m_a));

    // Three queued in one frame arrive in that order, after the join's id 1.
    for (int x : { 1, 2, 3 }) {
        // CursorRequest numbers each request as it is built, so x=1..3 get ids 2..4 after the
        // join's 1.
        m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, x));
    }
    ASSERT_TRUE(RunFramesUntil([this] { return IdsFrom(*m_game, "player1").size() == 4; }, m_a));
    EXPECT_EQ(IdsFrom(*m_game, "player1"), (std::vector<uint32_t> { 1, 2, 3, 4 }));
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.Count(Lumex::Notification::kCursorPosition) == 3; }, m_a));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m_a.received[i].cursor_position().position().x(), i + 1);
    }

    // An answer with another id fails the request; it is not sent again.
    m_game->AnswerWithWrongId(1);
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 4));
    ASSERT_TRUE(RunFramesUntil([this] { return m_log.Contains(": Wrong request_id returned: expected 5, actual 1005\n"); }, m_a));
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 5));
    ASSERT_TRUE(RunFramesUntil([this] { return IdsFrom(*m_game, "player1").size() == 6; }, m_a));
    EXPECT_EQ(IdsFrom(*m_game, "player1"), (std::vector<uint32_t> { 1, 2, 3, 4, 5, 6 }));

    // An answer the server holds fails at the request's deadline (DEADLINE_EXCEEDED: any other code).
    m_a.connection.m_requestDeadline = 300ms;
    m_game->HoldAnswers(true);
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 6));
    ASSERT_TRUE(RunFramesUntil([this] { return m_log.Contains(": status.error_code() = 4\n"); }, m_a));
    EXPECT_TRUE(m_log.Contains("ERROR: Networking/MessageHandler.cpp:"));
    EXPECT_TRUE(m_log.Contains(": Error code 4: Deadline Exceeded\n"));
    m_game->HoldAnswers(false);
    // A deadline failure leaves the connection up and the status unchanged, and it does not cancel
    // matchmaking. Compare this with the Unavailable case further down.
    EXPECT_TRUE(m_a.link.m_cancelThreads.empty());
    EXPECT_TRUE(m_a.connection.m_connected);
    EXPECT_EQ(m_a.connection.m_status, NETWORK_STATUS__SETTING_UP_GAME);
}

TEST_F(MatchConnectionTest, StopsBeforeTheGameIsSetUpReturn)
{
    // ClosedPort gives a port that nothing listens on, so the channel never becomes ready. The
    // client therefore stays at CONNECTED_TO_SERVER.
    const testsupport::ClosedPort closed;
    const struct {
        const char* name;
        int port;
        NetworkStatus stopAt;
        int framesThere;
    } cases[] = {
        { "channel never ready", closed.Port(), NETWORK_STATUS__CONNECTED_TO_SERVER, 20 },
        { "join due next frame", m_game->Port(), NETWORK_STATUS__CONNECTION_DONE, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        TestMatchClient client("player9", "t");
        client.ConnectTo("127.0.0.1:" + std::to_string(c.port), "m-3");
        int frames = 0;
        // Because of the short-circuit, frames only counts after stopAt is reached. Case one stops
        // on the 21st check at that status. Case two stops on the first, since 0 >= 0.
        ASSERT_TRUE(RunFramesUntil([&] { return client.connection.m_status == c.stopAt && frames++ >= c.framesThere; }, client));
        // StopConnection runs on another thread so that the assertion can wait a bounded 10 s for
        // it to return.
        auto stop = std::async(std::launch::async, [&client] { client.connection.StopConnection(); });
        ASSERT_EQ(stop.wait_for(10s), std::future_status::ready);
        client.connection.StopConnection(); // a second stop returns at once
        // One "Set m_running = false" line over both stops shows that the second call did no work.
        EXPECT_EQ(log.Count(": Set m_running = false\n"), 1u);
        EXPECT_EQ(client.connection.m_request_thread, nullptr);
        EXPECT_EQ(client.connection.m_status, c.stopAt);
    }
}

TEST_F(MatchConnectionTest, UnavailableDuringMatchmakingCancelsOnTheMainThread)
{
    m_a.ConnectTo(m_game->Address(), "m-4");
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME; }, m_a));
    // Stopping the server after set-up makes the next request fail with gRPC code 14
    // (UNAVAILABLE). That drops the status back to NONE and calls the cancel callback exactly
    // once, on the test's own thread.
    m_game->Stop();
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 1));
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__NONE; }, m_a));
    EXPECT_TRUE(m_log.Contains(": Error code 14: "));
    EXPECT_FALSE(m_a.connection.m_connected);
    ASSERT_EQ(m_a.link.m_cancelThreads.size(), 1u);
    EXPECT_EQ(m_a.link.m_cancelThreads[0], std::this_thread::get_id());
    EXPECT_EQ(m_a.connection.m_request_thread, nullptr);
    EXPECT_TRUE(m_a.victoryThreads.empty());
}

TEST_F(MatchConnectionTest, BrokenStreamWithTheInternetDownBacksOffAndRejoins)
{
    ConnectBothDirectly("m-7");
    if (HasFatalFailure()) {
        return;
    }
    const std::string attribute = "m-7";
    // The last id used before the outage is taken from the request counter, once both clients have
    // joined.
    const uint32_t lastIdBefore = static_cast<uint32_t>(m_a.connection.m_requestCounter);
    m_a.received.clear();

    // The internet comes back after twelve waits.
    m_a.internetUp = false;
    // onBackoff receives the running count of waits. On the 12th wait the internet is reported up
    // again, so exactly twelve delays are recorded.
    m_a.onBackoff = [this](size_t count) {
        if (count == 12) {
            m_a.internetUp = true;
        }
    };
    // Only player1's stream is ended, so player2 stays connected throughout.
    m_game->EndStream("player1");
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__INTERNET_ISSUE; }, m_a, m_b));
    // Queued during the outage: kept, and sent in order after the rejoin.
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 41));
    m_a.connection.EnqueueRequest(CursorRequest(m_a.connection, 42));

    ASSERT_TRUE(RunFramesUntil([this] { return m_log.Contains(": RejoinResponse result is SUCCESS\n") &&
                                              m_a.connection.m_status == NETWORK_STATUS__SETTING_UP_GAME &&
                                              m_a.Count(Lumex::Notification::kCursorPosition) == 2 &&
                                              m_a.Count(Lumex::Notification::kAfterRejoin) == 1; },
                               m_a, m_b));
    // Each delay is 1.6 times the previous one, rounded, and capped at 30000 ms. For example,
    // 1000×1.6 = 1600, and 16777.216×1.6 = 26843.5 rounds to 26844. The next value would be 42950,
    // which is capped to 30000 and stays there.
    EXPECT_EQ(m_a.BackoffDelays(), (std::vector<long> { 1000, 1600, 2560, 4096, 6554, 10486, 16777, 26844, 30000, 30000,
                                                        30000, 30000 }));
    EXPECT_TRUE(m_log.Contains(": set m_status = NetworkStatus::NETWORK_STATUS__INTERNET_ISSUE\n"));
    EXPECT_TRUE(m_log.Contains(": Sending rejoin request\n"));

    // The rejoin carried the join's attribute and went on numbering; the queued requests followed.
    std::vector<GameServer::RequestRecord> fromA;
    for (const auto& r : m_game->Requests()) {
        if (r.userId == "player1" && r.requestId > lastIdBefore) {
            fromA.push_back(r);
        }
    }
    ASSERT_EQ(fromA.size(), 3u);
    // The rejoin arrives first even though it has the highest id, last+3. The requests queued
    // during the outage follow in their own order.
    EXPECT_EQ(fromA[0].dataCase, static_cast<int>(Lumex::Request::kRejoinGame));
    EXPECT_EQ(fromA[0].requestId, lastIdBefore + 3);
    EXPECT_EQ(fromA[1].requestId, lastIdBefore + 1);
    EXPECT_EQ(fromA[2].requestId, lastIdBefore + 2);

    // The opponent's later moves arrive.
    Lumex::MakeTurnRequest move;
    move.set_characterindex(201);
    move.mutable_move()->mutable_target_position()->set_x(3);
    // A move from player2 after the rejoin reaching player1 shows that the rebuilt stream carries
    // the opponent's notifications.
    m_b.connection.EnqueueMakeTurnRequest(move);
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.Count(Lumex::Notification::kMoveCharacter) == 1; }, m_a, m_b));
    EXPECT_EQ(m_a.received.back().move_character().user_id(), "player2");
    EXPECT_EQ(m_a.received.back().move_character().characterindex(), 201);
    EXPECT_TRUE(m_a.victoryThreads.empty());
}

TEST_F(MatchConnectionTest, GameServerRestartsBeforeAndAfterTheStart)
{
    MatchBothThroughTheLobby();
    if (HasFatalFailure()) {
        return;
    }
    // Before the match has started: one warning per stream, no win, the status stays.
    m_game->Stop();
    ASSERT_TRUE(m_game->Start());
    ASSERT_TRUE(RunFramesUntil([this] { return m_log.Count(": reader->Read() returned FALSE.\n") == 2; }, m_a, m_b));
    for (int i = 0; i < 30; ++i) {
        m_a.Frame();
        m_b.Frame();
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(m_log.Count(": reader->Read() returned FALSE.\n"), 2u);
    EXPECT_EQ(m_log.Count("WARNING: Networking/MessageHandler.cpp:"), 2u);
    EXPECT_TRUE(m_a.victoryThreads.empty() && m_b.victoryThreads.empty());
    EXPECT_EQ(m_a.connection.m_status, NETWORK_STATUS__SETTING_UP_GAME);

    // A new run reaches the restarted server; the match starts; the server goes again.
    MatchBothThroughTheLobby();
    if (HasFatalFailure()) {
        return;
    }
    // With m_matchStarted set, the same restart moves both clients to SERVER_LOST. It stops their
    // connections and gives each one victory on the main thread.
    m_a.link.m_matchStarted = m_b.link.m_matchStarted = true;
    m_game->Stop();
    ASSERT_TRUE(m_game->Start());
    ASSERT_TRUE(RunFramesUntil([this] { return m_a.connection.m_status == NETWORK_STATUS__SERVER_LOST &&
                                              m_b.connection.m_status == NETWORK_STATUS__SERVER_LOST && !m_a.connection.m_running &&
                                              !m_b.connection.m_running; },
                               m_a, m_b));
    for (int i = 0; i < 30; ++i) {
        m_a.Frame();
        m_b.Frame();
    }
    for (TestMatchClient* c : { &m_a, &m_b }) {
        ASSERT_EQ(c->victoryThreads.size(), 1u); // one win without rewards, on the main thread
        EXPECT_EQ(c->victoryThreads[0], std::this_thread::get_id());
    }
    EXPECT_EQ(m_log.Count(": Changed status to NETWORK_STATUS__SERVER_LOST\n"), 2u);

    // And once more a new run finds its game on the restarted server.
    m_a.link.m_matchStarted = m_b.link.m_matchStarted = false;
    MatchBothThroughTheLobby();
    EXPECT_EQ(m_game->Subscriptions().size(), 2u);
}

TEST(InternetCheck, ATcpConnectionWithinTheTimeOut)
{
    // The listener binds to loopback with port 0, because the zeroed address leaves the port at
    // zero. The kernel picks a free port, and getsockname reads it back.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);

    // The check must succeed both for a numeric address and for a host name that resolves to
    // loopback. After the listener is closed, the closed port has to fail within the same 2000 ms
    // limit.
    EXPECT_TRUE(platform::CheckTcpReachable("127.0.0.1:" + std::to_string(port), 2000));
    EXPECT_TRUE(platform::CheckTcpReachable("localhost:" + std::to_string(port), 2000));
    ::close(listener);
    const testsupport::ClosedPort closed;
    EXPECT_FALSE(platform::CheckTcpReachable(closed.HostPort(), 2000));
}

} // namespace
