// The game object's per-frame match step and matchmaking cancel, the connection's hand-overs to the
// main thread, the reconnect back-off and the internet check's address parsing; no network.
#include "LogCapture.h"
#include "MatchTestSupport.h"
#include "Networking/ReconnectBackoff.h"
#include "game/TeskGame.h"
#include "gui/GuiEnums.h"
#include "platform/InternetCheck.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Networking;

namespace {

// A game object in SETTING_UP_GAME with its clock under the test's control and no threads running.
struct PollingGame : ::testing::Test {
    TeskGame game;
    // The starting clock value for every test; tests move it by plain assignment between frames.
    int64_t now = 5000;
    std::vector<int> dispatched;

    void SetUp() override
    {
        game.m_username = "player1";
        // The seam captures this, so the handler reads the fixture's current now on every call and
        // tests advance time without sleeping.
        game.m_messageHandler.m_seams.clockMs = [this] { return now; };
        // Dispatching and pinging are exercised in this status; the cancel test further down also
        // polls in it.
        game.m_messageHandler.m_status = NETWORK_STATUS__SETTING_UP_GAME;
        // Only these data cases get a handler. Each handler records its case number, so dispatched
        // lists which handlers ran and in what order. A notification of any other case is still
        // taken off the queue, as After_Rejoin shows.
        for (int c : { 100, 101, 102, 130, 170 }) {
            game.m_matchNotificationHandlers[c] = [this](const Lumex::Notification& n) {
                dispatched.push_back(static_cast<int>(n.data_case()));
            };
        }
    }

    void Queue(const Lumex::Notification& notification)
    {
        // Pushes a heap copy straight into the handler's queue with no network thread, so the
        // caller may go on changing and reusing the same message.
        game.m_messageHandler.m_notifications.push_back(std::make_unique<Lumex::Notification>(notification));
    }

    // The pointers point into the handler's own request queue and stay valid only until that queue
    // is changed.
    std::vector<const Lumex::Request*> Requests()
    {
        std::vector<const Lumex::Request*> out;
        for (const auto& r : game.m_messageHandler.m_requests) {
            out.push_back(r.get());
        }
        return out;
    }
};

// Each call to PollMatchNotifications is one frame. Each frame takes at most one notification off
// the front of the queue and passes it to the handler registered for its data case.
TEST_F(PollingGame, OneNotificationPerFrameInArrivalOrder)
{
    Lumex::Notification n;
    // n is reused. Setting another member of the oneof clears the one set before, so each queued
    // copy carries exactly one data case.
    n.mutable_start_game();
    Queue(n);
    n.mutable_init()->set_user_id("player1");
    Queue(n);
    n.mutable_after_rejoin();
    Queue(n);
    n.mutable_multiplayer_team()->set_team_id(1);
    Queue(n);
    n.mutable_move_character()->set_characterindex(3);
    Queue(n);

    // There are six frames for five notifications. The sixth frame finds the queue empty and
    // dispatches nothing.
    const std::vector<std::vector<int>> afterFrame = {
        { 100 }, { 100, 101 }, { 100, 101 } /* After_Rejoin: one frame, no handler */, { 100, 101, 102 },
        { 100, 101, 102, 130 }, { 100, 101, 102, 130 },
    };
    for (size_t frame = 0; frame < afterFrame.size(); ++frame) {
        SCOPED_TRACE(frame);
        game.PollMatchNotifications();
        EXPECT_EQ(dispatched, afterFrame[frame]);
        // After frame f, 4 − f notifications remain: frame 0 leaves 4 and frame 4 leaves 0. The
        // ternary keeps frame 5 at 0 instead of letting the unsigned 4 − 5 wrap around.
        EXPECT_EQ(game.m_messageHandler.NotificationCount(), frame < 5 ? 4 - frame : 0);
    }
}

TEST_F(PollingGame, KeepAlivePingFollowsThePeriod)
{
    // With period 1000, frame 5000 only records the time and 5999 is still 1 ms short. 6000 pings
    // and restarts the period, so 6001 and 6999 do not ping and 7000 does. A period of 0 or below
    // pings on every frame after the recording one, even at an unchanged time.
    const struct {
        int64_t periodMs;
        std::vector<int64_t> frameTimes;
        std::vector<bool> pinged;
    } cases[] = {
        // The first frame only records the time; the first ping comes at least one period later.
        { 1000, { 5000, 5999, 6000, 6001, 6999, 7000 }, { false, false, true, false, false, true } },
        { 0, { 5000, 5000, 5001 }, { false, true, true } },
        { -5, { 5000, 5000 }, { false, true } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periodMs);
        // Resetting the last ping time makes each case begin with a recording frame. Clearing the
        // queue zeroes the count, but the request counter keeps running across cases.
        game.m_lastPingTime = 0;
        game.m_messageHandler.m_requests.clear();
        game.m_messageHandler.m_pingPeriodMs = c.periodMs;
        size_t pings = 0;
        for (size_t i = 0; i < c.frameTimes.size(); ++i) {
            SCOPED_TRACE(i);
            now = c.frameTimes[i];
            game.PollMatchNotifications();
            pings += c.pinged[i] ? 1 : 0;
            ASSERT_EQ(game.m_messageHandler.QueuedRequestCount(), pings);
        }
    }
    // Pings are ordinary requests: numbered on, carrying the user name.
    const auto requests = Requests();
    // One request remains because the last case cleared the queue before it ran and then pinged
    // once, at its second frame.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]->Data_case(), Lumex::Request::kClientPing);
    EXPECT_EQ(requests[0]->user_id(), "player1");
    // Across the three cases there were 2 + 2 + 1 = 5 pings, with ids counted from 1, so the last
    // ping carries the counter's current value, 5.
    EXPECT_EQ(requests[0]->request_id(), static_cast<uint32_t>(game.m_messageHandler.m_requestCounter));
}

TEST_F(PollingGame, TurnAndWinRequestsAreQueuedAsNumberedCopies)
{
    LogCapture log;
    Lumex::MakeTurnRequest turn;
    turn.set_characterindex(7);
    turn.mutable_endturn()->set_reducetimer(true);
    // The turn is wrapped in a Request that takes the next id and the user name.
    game.m_messageHandler.EnqueueMakeTurnRequest(turn);
    Lumex::WinRequest win;
    win.set_team_id(2);
    win.set_randomnumberanswer(-41);
    game.m_messageHandler.EnqueueWinRequest(win);
    turn.set_characterindex(8); // the queue holds its own copy

    const auto requests = Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Ids start at 1 and rise by one per enqueued request, in call order.
    EXPECT_EQ(requests[0]->request_id(), 1u);
    EXPECT_EQ(requests[0]->make_turn().characterindex(), 7);
    EXPECT_TRUE(requests[0]->make_turn().endturn().reducetimer());
    EXPECT_EQ(requests[1]->request_id(), 2u);
    EXPECT_EQ(requests[1]->user_id(), "player1");
    EXPECT_EQ(requests[1]->win().team_id(), 2);
    EXPECT_EQ(requests[1]->win().randomnumberanswer(), -41);
    // The win enqueue writes this log line exactly once.
    EXPECT_EQ(log.Count(": Adding Win request to queue\n"), 1u);
}

TEST_F(PollingGame, NothingIsDispatchedOrPingedWhileDisconnected)
{
    Lumex::Notification n;
    n.mutable_start_game();
    Queue(n);
    // While disconnected, polling neither dispatches nor pings, however far the clock moves.
    game.m_messageHandler.m_connected = false;
    for (int i = 0; i < 3; ++i) {
        now += 2000;
        game.PollMatchNotifications();
    }
    EXPECT_TRUE(dispatched.empty());
    EXPECT_EQ(game.m_messageHandler.NotificationCount(), 1u);
    EXPECT_EQ(game.m_messageHandler.QueuedRequestCount(), 0u);
    // The last ping time stays 0, so not even the first-frame recording happens while
    // disconnected.
    EXPECT_EQ(game.m_lastPingTime, 0);
}

TEST(MatchCancel, DuringMatchmakingShowsTheLobbyAgainAndEndsAtNone)
{
    TeskGame game;
    LogCapture log;
    game.m_matchmaking = true;
    // Opens the search page so the test can check that the cancel closes it.
    game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
    game.m_matchLoading = true;
    game.m_loadingCompleteSent = true;
    game.m_matchLoadTotal = 6;
    game.m_opponentLoadingProgress = 0.5f;
    game.m_messageHandler.m_status = NETWORK_STATUS__MATCHMAKING_IN_PROGRESS;

    testing::internal::CaptureStdout();
    game.CancelMatchmaking();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cancelling multiplayer matchmaking.\n");
    const auto& pages = game.m_openGuiPages;
    // The cancel closes the search page and opens the lobby exactly once.
    EXPECT_EQ(std::count(pages.begin(), pages.end(), GUI_PAGE__MULTIPLAYER_SEARCH), 0);
    EXPECT_EQ(std::count(pages.begin(), pages.end(), GUI_PAGE__MULTIPLAYER_LOBBY), 1);
    EXPECT_FALSE(game.m_matchmaking);
    EXPECT_FALSE(game.m_matchLoading);
    EXPECT_FALSE(game.m_loadingCompleteSent);
    EXPECT_EQ(game.m_matchLoadTotal, 0);
    EXPECT_EQ(game.m_opponentLoadingProgress, 0.0f);
    EXPECT_EQ(game.m_messageHandler.m_status, NETWORK_STATUS__NONE);
    EXPECT_TRUE(log.Contains(": Changed status to NETWORK_STATUS__NONE\n"));

    // Once matchmaking is over a cancel prints and changes nothing.
    game.m_messageHandler.m_status = NETWORK_STATUS__SETTING_UP_GAME;
    testing::internal::CaptureStdout();
    game.CancelMatchmaking();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(game.m_messageHandler.m_status, NETWORK_STATUS__SETTING_UP_GAME);
}

TEST(MatchCancel, AFailedCallHandsTheCancelToTheNextFrame)
{
    TeskGame game;
    LogCapture log;
    game.m_matchmaking = true;
    game.m_messageHandler.m_status = NETWORK_STATUS__SETTING_UP_GAME;
    game.m_messageHandler.m_cancelRequested = true; // what a call failing with UNAVAILABLE leaves
    testing::internal::CaptureStdout();
    // A pending cancel flag is acted on by the next frame's poll. It prints the cancel line, drops
    // the status to NONE and clears the flag, so the cancel runs once.
    game.PollMatchNotifications();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cancelling multiplayer matchmaking.\n");
    EXPECT_EQ(game.m_messageHandler.m_status, NETWORK_STATUS__NONE);
    EXPECT_FALSE(game.m_messageHandler.m_cancelRequested);
}

TEST(MatchHandOver, StreamLostWithTheInternetUpIsAWinOnlyInAStartedOpenMatch)
{
    // A lost stream counts as a victory only when the match has started, the opponent has not left
    // and the match has not ended. Every other combination keeps the status.
    const struct {
        bool started, opponentLeft, ended;
        bool victory;
    } cases[] = {
        { true, false, false, true },  { false, false, false, false }, { true, true, false, false },
        { true, false, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.started << c.opponentLeft << c.ended);
        LogCapture log;
        // The test client pairs the match state (link) with the connection that holds the queues
        // and status.
        TestMatchClient client("player1", "t");
        client.link.m_matchStarted = c.started;
        client.link.m_opponentLeft = c.opponentLeft;
        client.link.m_matchEnded = c.ended;
        client.connection.m_status = NETWORK_STATUS__SETTING_UP_GAME;
        client.connection.m_streamLost = true;
        EXPECT_EQ(client.connection.ProcessHandOvers(), c.victory);
        EXPECT_EQ(client.connection.m_status, c.victory ? NETWORK_STATUS__SERVER_LOST : NETWORK_STATUS__SETTING_UP_GAME);
        // The first call consumes the stream-lost flag, so a second call has nothing left to
        // decide.
        EXPECT_FALSE(client.connection.ProcessHandOvers()); // decided once
        EXPECT_EQ(log.Count(": Changed status to NETWORK_STATUS__SERVER_LOST\n"), c.victory ? 1u : 0u);
    }
}

TEST(MatchHandOver, StreamLostWaitsUntilWhatArrivedBeforeHasBeenPlayed)
{
    TestMatchClient client("player1", "t");
    client.link.m_matchStarted = true;
    client.connection.m_status = NETWORK_STATUS__SETTING_UP_GAME;
    Lumex::Notification end;
    end.mutable_end_match()->set_user_id("player2");
    client.connection.m_notifications.push_back(std::make_unique<Lumex::Notification>(end));
    client.connection.m_streamLost = true;

    // The decision waits while notifications are still queued. Deciding now would have scored a
    // win in this started, open match before end_match was played.
    EXPECT_FALSE(client.connection.ProcessHandOvers());
    Lumex::Notification taken;
    ASSERT_TRUE(client.connection.TakeNotification(taken));
    client.link.m_matchEnded = true; // what the end-of-match handler does
    EXPECT_FALSE(client.connection.ProcessHandOvers());
    EXPECT_EQ(client.connection.m_status, NETWORK_STATUS__SETTING_UP_GAME);
    // Once the queue is empty and the match has ended, the flag is consumed with no win and no
    // status change.
    EXPECT_FALSE(client.connection.m_streamLost);
}

TEST(ReconnectBackoff, GrowsByOnePointSixUpToThirtySecondsWithBoundedJitter)
{
    ReconnectBackoff plain;
    // Each delay is the one before times 1.6, starting from 1.0. 16.777216 × 1.6 = 26.8435456, and
    // the next step, 42.95…, is capped to 30.
    const double expected[] = { 1.0, 1.6, 2.56, 4.096, 6.5536, 10.48576, 16.777216, 26.8435456, 30.0, 30.0 };
    for (double e : expected) {
        EXPECT_NEAR(plain.NextDelaySeconds(), e, 1e-9);
    }
    plain.Reset();
    EXPECT_DOUBLE_EQ(plain.NextDelaySeconds(), 1.0);

    const struct {
        double jitter;
        double first;
        double atCap;
    } cases[] = { { 1.0, 1.2, 30.0 }, { -1.0, 0.8, 24.0 }, { 0.5, 1.1, 30.0 }, { 7.0, 1.2, 30.0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.jitter);
        ReconnectBackoff backoff([&c] { return c.jitter; });
        EXPECT_NEAR(backoff.NextDelaySeconds(), c.first, 1e-9);
        double last = 0.0;
        for (int i = 0; i < 20; ++i) {
            last = backoff.NextDelaySeconds();
            EXPECT_LE(last, ReconnectBackoff::kMaxSeconds);
        }
        EXPECT_NEAR(last, c.atCap, 1e-9);
    }
}

TEST(NetworkStatus, NamesOfEveryStatus)
{
    const char* names[] = { "NETWORK_STATUS__NONE", "NETWORK_STATUS__MATCHMAKING_IN_PROGRESS",
                            "NETWORK_STATUS__MATCHMAKING_DONE", "NETWORK_STATUS__CONNECTED_TO_SERVER",
                            "NETWORK_STATUS__CONNECTION_DONE", "NETWORK_STATUS__SETTING_UP_GAME",
                            "NETWORK_STATUS__INTERNET_ISSUE", "NETWORK_STATUS__SERVER_LOST" };
    for (int i = 0; i < 8; ++i) {
        EXPECT_STREQ(NetworkStatusName(i), names[i]);
    }
    // Indexes outside 0..7, in either direction, give "UNKNOWN".
    EXPECT_STREQ(NetworkStatusName(8), "UNKNOWN");
    EXPECT_STREQ(NetworkStatusName(-1), "UNKNOWN");
}

TEST(InternetCheck, HostAndPortOfTheSetting)
{
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        { "1.1.1.1:443", true, "1.1.1.1", 443 },     { "example.org:8443", true, "example.org", 8443 },
        { "[2001:db8::1]:443", true, "2001:db8::1", 443 }, { "1.1.1.1", false, "", 0 },
        { "1.1.1.1:", false, "", 0 },                { ":443", false, "", 0 },
        { "host:0", false, "", 0 },                  { "host:65536", false, "", 0 },
        { "host:44a", false, "", 0 },                { "host:-1", false, "", 0 },
        { "host:123456", false, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string host = "unchanged";
        int port = -7;
        EXPECT_EQ(platform::SplitHostPort(c.text, host, port), c.ok);
        if (c.ok) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        } else {
            // On a refused text the host is left untouched, and the reachability check also
            // reports false for that same text.
            EXPECT_EQ(host, "unchanged");
            EXPECT_FALSE(platform::CheckTcpReachable(c.text, 100));
        }
    }
}

} // namespace
