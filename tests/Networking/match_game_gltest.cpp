// The running game's frame loop drives the match connection (run under Xvfb): from the matchmaking
// action through the lobby, the server list and probes to the game server, the set-up notifications
// and a relayed cursor of a second, in-process client; shutdown stops the connection first.
#include "GameServer.h"
#include "HttpServer.h"
#include "LobbyServer.h"
#include "LogCapture.h"
#include "MatchTestSupport.h"
#include "TestTokens.h"
#include "Networking/MultiplayerConfig.h"
#include "ServerList.h"
#include "game/TeskGame.h"
#include "UdpEchoServer.h"
#include "core/ProgramEntry.h"
#include "render/BackdropPixels.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include "requests.pb.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Networking;
using testsupport::ScopedChdir;

namespace {

// The build's shaders, fonts and background images in a work folder of its own, with its own lock folder.
using MatchGameLoop = GameProgramFixture;

TEST_F(MatchGameLoop, FromMatchmakingToRelayedNotifications)
{
    GameServerOptions gameOptions;
    gameOptions.quiet = true;
    gameOptions.accessTokenCheck = MatchTestTokens();
    GameServer game(gameOptions);
    ASSERT_TRUE(game.Start());
    UdpEchoServer echo;
    ASSERT_TRUE(echo.Start());
    HttpServer http;
    ASSERT_TRUE(http.Start());
    AddServerListRoute(http, { { "local", "127.0.0.1", game.Port() }, { "echo", "127.0.0.1", echo.Port() } });
    LobbyServerOptions lobbyOptions;
    lobbyOptions.matchmaking = true;
    lobbyOptions.accessTokenCheck = MatchTestTokens();
    lobbyOptions.gameServerPort = game.Port();
    LobbyServer lobby(lobbyOptions);
    ASSERT_TRUE(lobby.Start());

    MultiplayerConfig config;
    config.m_serverListUrl = http.BaseUrl() + "/servers";
    config.m_webSocketHost = lobby.Url();
    config.m_gameMode = "extreme_arena";
    config.m_gameModeDraft = "draft_arena";
    config.m_clientPingPeriodMs = 1000;

    LogCapture log;
    TestMatchClient opponent("player2", "token-two");
    opponent.connection.m_config = &config;

    std::vector<int> statuses;        // each status the game's connection passed through
    std::vector<int> handled;         // case numbers handed to the game's handlers
    std::string cursorFrom;
    bool matchFound = false;
    float opponentWait = 0.0f;
    bool cursorSent = false;
    bool backdrop = false;
    std::chrono::steady_clock::time_point deadline;
    bool timedOut = false;

    // Every request of the game stays on the loopback servers, the start-up version check included; the
    // addresses the test does not serve are at the fixture's closed port.
    testsupport::GameAddresses addresses = Offline();
    addresses.backendUrl = http.BaseUrl();
    addresses.urlClientBase = http.BaseUrl();
    addresses.webSocketHost = lobby.Url();
    testsupport::PointGameAt(work.Path(), addresses);
    ScopedChdir cd(work.Path());
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& g, int frame) {
        MessageHandler& connection = g.m_messageHandler;
        if (frame == 0) {
            deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            g.m_username = "player1";
            g.m_accessToken = "token-one";
            connection.m_config = &config;
            connection.m_seams.internetCheck = [] { return true; };
            for (int c : { 101, 102, 110 }) {
                g.m_matchNotificationHandlers[c] = [&, c](const Lumex::Notification& n) {
                    handled.push_back(c);
                    if (c == 110) {
                        cursorFrom = n.cursor_position().user_id();
                    }
                };
            }
            // What the GUI's matchmaking action does.
            connection.StartMatchmaking();
            g.m_matchmaking = true;
            opponent.connection.StartMatchmaking();
        }
        if (statuses.empty() || statuses.back() != connection.m_status) {
            statuses.push_back(connection.m_status);
        }
        if (!matchFound && g.m_matchFound) {
            // Restarted when the match was found; the frame's timers have run once since.
            opponentWait = g.m_cancelMatchmakingDelay;
        }
        matchFound = g.m_matchFound;
        opponent.Frame();

        const bool setUp = connection.m_status == NETWORK_STATUS__SETTING_UP_GAME &&
                           std::count(handled.begin(), handled.end(), 102) == 2 &&
                           opponent.Count(Lumex::Notification::kMultiPlayerTeam) == 2;
        if (setUp && !cursorSent) {
            Lumex::Request cursor;
            opponent.connection.NewRequest(cursor);
            cursor.mutable_move_cursor()->mutable_position()->set_x(4);
            opponent.connection.EnqueueRequest(cursor);
            cursorSent = true;
        }
        if (!cursorFrom.empty()) {
            glReadBuffer(GL_BACK);
            backdrop = backdroptest::ShowsFrontEndBackdrop(g.m_windowWidth, g.m_windowHeight);
            g.m_quitRequested = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            g.m_quitRequested = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    const std::string out = testing::internal::GetCapturedStdout();

    ASSERT_EQ(code, 0);
    ASSERT_FALSE(timedOut) << "the opponent's cursor did not reach the game's handlers within 30 s; handled "
                           << handled.size() << " notifications, connection status " << statuses.back() << "\n"
                           << log.Text();
    EXPECT_EQ(statuses, (std::vector<int> { NETWORK_STATUS__MATCHMAKING_IN_PROGRESS, NETWORK_STATUS__MATCHMAKING_DONE,
                                            NETWORK_STATUS__CONNECTED_TO_SERVER, NETWORK_STATUS__CONNECTION_DONE,
                                            NETWORK_STATUS__SETTING_UP_GAME }));
    EXPECT_TRUE(matchFound);
    EXPECT_NEAR(opponentWait, 20.0f, 0.03f);
    // Init, both teams, then the opponent's cursor, one per frame through the game's handlers.
    EXPECT_EQ(handled, (std::vector<int> { 101, 102, 102, 110 }));
    EXPECT_EQ(cursorFrom, "player2");
    EXPECT_NE(out.find("SENDING JOIN GAME\n"), std::string::npos);
    // The front end went on drawing its backdrop image (no screen shows the match yet).
    EXPECT_TRUE(backdrop);

    // The game's shutdown stopped its connection first: the server told the opponent it has gone.
    ASSERT_TRUE(RunFramesUntil([&] { return opponent.Count(Lumex::Notification::kOpponentLeftGame) == 1; }, opponent));
    EXPECT_TRUE(log.Contains(": Set m_running = false\n"));
    EXPECT_FALSE(log.Contains("token-one"));
}

} // namespace
