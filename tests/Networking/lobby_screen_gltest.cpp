// The multiplayer lobby in the running game (under Xvfb, 1920 x 1080) against the loopback backend,
// lobby, server list and game server: MULTIPLAYER shows the panel with both arena cards, the draft arena
// its leaderboard and tier, the search its popup through the match connection's states while a second,
// in-process client is matched with the game, and the set-up both loading bars with the second client's
// progress. Screenshots: screenshots/gui7-lobby-arenas.png, gui7-lobby.png, gui7-search.png.
#include "GameServer.h"
#include "HttpServer.h"
#include "LobbyServer.h"
#include "MatchTestSupport.h"
#include "TestTokens.h"
#include "OwnConfigMedia.h"
#include "ServerList.h"
#include "UdpEchoServer.h"
#include "Networking/MultiplayerConfig.h"
#include "game/TeskGame.h"
#include "core/BattleMapInGame.h"
#include "core/GameVersion.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "gui/screens/LobbyLayout.h"
#include "party/CharacterManager.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include "requests.pb.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testsupport::NearColour;
using testsupport::WindowPixel;

namespace {

// The RGBA texels of a media image (none when it can't be read).
struct LobbyScreenTexels {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;

    explicit LobbyScreenTexels(const std::string& path)
    {
        int channels = 0;
        if (unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4)) {
            rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
            stbi_image_free(pixels);
        }
    }
    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Share of the image's opaque texels on a 9 x 9 grid that the window shows where the image is drawn
// at (x, y, w, h) with nearest sampling (what lies over the image makes the rest).
float LobbyScreenImageShare(const std::string& path, int x, int y, int w, int h, int windowHeight)
{
    const LobbyScreenTexels image(path);
    if (image.width == 0) {
        return 0.0f;
    }
    int opaque = 0;
    int shown = 0;
    for (int gy = 1; gy <= 9; ++gy) {
        for (int gx = 1; gx <= 9; ++gx) {
            const int i = w * gx / 10;
            const int j = h * gy / 10;
            const unsigned char* t = image.At(static_cast<int>((i + 0.5f) * image.width / w),
                                              static_cast<int>((j + 0.5f) * image.height / h));
            if (t[3] != 255) {
                continue;
            }
            ++opaque;
            shown += NearColour(WindowPixel(x + i, y + j, windowHeight), {t[0], t[1], t[2]}, 4) ? 1 : 0;
        }
    }
    return opaque == 0 ? 0.0f : static_cast<float>(shown) / static_cast<float>(opaque);
}

// One left click on a button's middle; false when the button is not there or disabled.
bool LobbyScreenClick(TeskGame& game, const std::string& name)
{
    const GuiButton* b = game.FindGuiButton(name);
    if (!b || b->state == GUI_ELEMENT_STATE__DISABLED) {
        return false;
    }
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    game.UpdateGuiHover();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    game.m_windowManager->m_cursorX = 400;
    game.m_windowManager->m_cursorY = 20;
    game.UpdateGuiHover();
    return true;
}

// Waits (bounded) for the REST exchanges under way, so the next frame takes their answers.
void LobbyScreenWaitForReplies(TeskGame& game)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (const PendingRestResponse* slot :
         {&game.m_versionResponse, &game.m_lumexBalanceResponse, &game.m_pendingClaimResponse,
          &game.m_playerRankingResponse, &game.m_playerTimeoutsResponse, &game.m_leaderboardPageResponse,
          &game.m_multiplayerStatsResponse, &game.m_usersStatsResponse}) {
        while (!slot->IsEmpty() && !slot->IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

const std::string kLobbyScreenBoards = "/leaderboard/v1/public/namespaces/Hollowmere/leaderboards/";

struct LobbyScreenProgram : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    HttpServer http;
    UdpEchoServer echo;
    std::unique_ptr<GameServer> gameServer;
    std::unique_ptr<LobbyServer> lobby;
    std::string previousClientBase;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        // The game plays as the e-mail name it logs in with; its opponent as player2.
        const servers::AccessTokenCheck tokens =
            IssuedTokens({{"token-one", "player1@mail.example"}, {"token-two", "player2"}});
        GameServerOptions gameOptions;
        gameOptions.quiet = true;
        gameOptions.accessTokenCheck = tokens;
        gameServer = std::make_unique<GameServer>(gameOptions);
        ASSERT_TRUE(gameServer->Start());
        ASSERT_TRUE(echo.Start());
        ASSERT_TRUE(http.Start());
        AddServerListRoute(http, {{"local", "127.0.0.1", gameServer->Port()}, {"echo", "127.0.0.1", echo.Port()}});
        LobbyServerOptions lobbyOptions;
        lobbyOptions.matchmaking = true;
        lobbyOptions.accessTokenCheck = tokens;
        lobbyOptions.gameServerPort = gameServer->Port();
        lobby = std::make_unique<LobbyServer>(lobbyOptions);
        ASSERT_TRUE(lobby->Start());

        previousClientBase = MultiplayerConfig::GetInstance().m_urlClientBase;
        MultiplayerConfig::GetInstance().m_urlClientBase = http.BaseUrl();
        nettest::LinkBuildMediaWithOwnConfig(work.Path());
        testsupport::WriteFile(work.File("media/config/settings.ini"),
                               "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n[Online]\nBackendUrl=" +
                                   http.BaseUrl() + "\nSearchServiceUrl=" + http.BaseUrl() + "\n");
        auto reply = [this](const char* method, const std::string& path, const std::string& body) {
            http.SetReply(method, path, HttpReply {200, {}, body, false});
        };
        reply("GET", "/orvane_version", std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}");
        reply("GET", "/accounts/get_player_timeouts", R"({"timeout": false})");
        // Third of a hundred in the draft arena, on a page of ten that holds the player's own row.
        reply("GET", kLobbyScreenBoards + "elo2draft/users/uid-1", R"({"allTime": {"rank": 3}})");
        std::string rows;
        std::string stats;
        for (int i = 0; i < 10; ++i) {
            const std::string id = "c" + std::to_string(i + 1);
            const std::string name = i == 2 ? "Player1@mail.example" : "rival" + std::to_string(i + 1) + "@mail.example";
            rows += (i ? ", " : "") + std::string(R"({"userId": ")") + id + R"(", "point": )" +
                    std::to_string(1900 - 25 * i) + ".5}";
            stats += (i ? ", " : "") + std::string(R"({"userId": ")") + name + R"(", "clientId": ")" + id +
                     R"(", "numWins": 1, "numLoses": 1, "numWins_Draft": )" + std::to_string(40 - i) +
                     R"(, "numLoses_Draft": )" + std::to_string(10 + i) + "}";
        }
        reply("GET", kLobbyScreenBoards + "elo2draft/alltime", R"({"data": [)" + rows + "]}");
        reply("GET", "/multiplayer/get_stats",
              R"({"eloScore": 1000, "numWins": 0, "numLoses": 0, "totalUsers": 10, "eloScore_Draft": 1850.5,
                  "numWins_Draft": 38, "numLoses_Draft": 12, "totalUsers_Draft": 100})");
        reply("POST", "/multiplayer/get_users_stats", R"({"usersStats": [)" + stats + "]}");
    }
    void TearDown() override
    {
        MultiplayerConfig::GetInstance().m_urlClientBase = previousClientBase;
        lobby->Stop();
        gameServer->Stop();
        http.Stop();
    }
};

} // namespace

TEST_F(LobbyScreenProgram, ArenaChoiceRankingsSearchAndLoadingBars)
{
    MultiplayerConfig config;
    config.m_serverListUrl = http.BaseUrl() + "/servers";
    config.m_webSocketHost = lobby->Url();
    config.m_gameMode = "extreme_arena";
    config.m_gameModeDraft = "draft_arena";
    config.m_clientPingPeriodMs = 1000;
    // The second player asks for the draft arena: the lobby pairs only equal modes.
    MultiplayerConfig opponentConfig = config;
    opponentConfig.m_gameMode = "draft_arena";
    TestMatchClient opponent("player2", "token-two");
    opponent.connection.m_config = &opponentConfig;

    testsupport::ScopedChdir cd(work.Path());
    const std::string shots = testsupport::BuildDir() + "/screenshots/";
    std::filesystem::create_directories(shots);
    const std::string images = (work.Path() / "media/images").string() + "/";

    int64_t ticks = 0;
    bool loginHidden = false;
    int phase = 0;
    int clickFrame = 0;
    std::vector<int> reached;
    std::vector<std::string> stateLines;   // each state line the popup showed, in order
    float lobbyShare = 0.0f, draftShare = 0.0f, extremeShare = 0.0f;
    float rankingsShare = 0.0f, tierShare = 0.0f, popupShare = 0.0f;
    std::array<float, 2> middleShare {}, beyondShare {};
    int ownFill = -1, opponentFill = -1;
    bool ownRowFound = false;
    std::string tierLine;
    bool shots3[3] = {};
    bool progressSent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    bool timedOut = false;

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            ticks = game.m_currentCounter;
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            game.m_mouseControls = true;
            game.m_onlineOnlyBuild = false;
            game.m_username = "player1@mail.example";
            game.m_accessToken = "token-one";
            game.m_platformUserId = "uid-1";
            game.m_messageHandler.m_config = &config;
            game.m_messageHandler.m_seams.internetCheck = [] { return true; };
            game.m_windowManager->m_cursorX = 400;
            game.m_windowManager->m_cursorY = 20;
            LobbyScreenWaitForReplies(game);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            timedOut = true;
            game.m_quitRequested = true;
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty() && game.m_versionAccepted) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            LobbyScreenWaitForReplies(game);
            return;
        }
        if (game.m_matchmaking) {
            const char* line =
                GetMatchStateText(game.m_messageHandler.m_status, game.m_matchFound, game.m_matchLoading);
            if (stateLines.empty() || stateLines.back() != line) {
                stateLines.push_back(line);
            }
        }
        opponent.Frame();
        const bool shown = game.m_lobbyFade.visible && game.m_lobbyFade.alpha >= 1.0f;
        switch (phase) {
        case 0:   // the main menu, faded in: MULTIPLAYER
            if (game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU && game.m_menuCursor != -1 &&
                game.m_mainMenuFade.alpha >= 1.0f && LobbyScreenClick(game, "MAIN_MENU_MULTIPLAYER")) {
                clickFrame = frame;
                reached.push_back(phase++);
            }
            break;
        case 1:   // 1.3 s later: the panel with both arena cards
            if (frame - clickFrame >= 52) {
                game.Render();
                glReadBuffer(GL_BACK);
                lobbyShare = LobbyScreenImageShare(images + "multiplayer/multiplayer_lobby_background.png",
                                                   W / 2 - 400, H / 2 - 400, 800, 800, H);
                draftShare = LobbyScreenImageShare(images + "multiplayer/multiplayer_draft_arena.png", W / 2 - 350,
                                                   H / 2 - 240, 340, 480, H);
                extremeShare = LobbyScreenImageShare(images + "multiplayer/multiplayer_extreme_arena.png",
                                                     W / 2 + 10, H / 2 - 240, 340, 480, H);
                shots3[0] = gametest::SaveFrameScreenshot(shots + "gui7-lobby-arenas.png", W, H);
                reached.push_back(phase++);
            }
            break;
        case 2:   // the draft arena
            if (shown && LobbyScreenClick(game, "DRAFT_ARENA_SELECT")) {
                reached.push_back(phase++);
            }
            break;
        case 3:   // its rankings, tier and the player's own row, once every reply is in
            if (game.m_rank == 3 && game.m_leaderboardCount == 10 && !game.m_leaderboardNames[9].empty() &&
                game.m_rankTier != 0 && game.m_usersStatsResponse.IsEmpty() && shown) {
                for (int i = 0; i < game.m_leaderboardCount; ++i) {
                    ownRowFound = ownRowFound || IsOwnLeaderboardName(game.m_leaderboardNames[i], game.m_username);
                }
                tierLine = game.m_rankingText + " Tier";
                game.Render();
                glReadBuffer(GL_BACK);
                rankingsShare = LobbyScreenImageShare(images + "multiplayer/rankings_background.png", W / 2 - 350,
                                                      H / 2 - 290, 700, 400, H);
                tierShare = LobbyScreenImageShare(images + "multiplayer/tier_" +
                                                      std::to_string(GetTierBadgeIndex(game.m_rankTier) + 1) + ".png",
                                                  W / 2 - 229, H / 2 + 148, 56, 56, H);
                shots3[1] = gametest::SaveFrameScreenshot(shots + "gui7-lobby.png", W, H);
                reached.push_back(phase++);
            }
            break;
        case 4:   // the search, the second player searching too
            if (LobbyScreenClick(game, "MULTIPLAYER_SEARCH")) {
                opponent.connection.StartMatchmaking();
                reached.push_back(phase++);
            }
            break;
        case 5:   // matched and set up: the popup in place
            if (game.m_messageHandler.m_status == Networking::NETWORK_STATUS__SETTING_UP_GAME) {
                game.Render();
                glReadBuffer(GL_BACK);
                popupShare = LobbyScreenImageShare(images + "multiplayer/multiplayer_search_popup_background.png",
                                                   W / 2 - 187, H / 2 - 197, 374, 394, H);
                reached.push_back(phase++);
            }
            break;
        case 6:   // both teams in: the second player reports half its loading
            if (game.m_matchLoading && opponent.Count(Lumex::Notification::kMultiPlayerTeam) == 2 && !progressSent) {
                Lumex::Request progress;
                opponent.connection.NewRequest(progress);
                progress.mutable_loadingprogress()->set_loading_progress(0.5f);
                opponent.connection.EnqueueRequest(progress);
                progressSent = true;
                reached.push_back(phase++);
            }
            break;
        case 7:   // both bars
            if (game.m_opponentLoadingProgress > 0.0f) {
                const int pending = game.m_characterManager ? game.m_characterManager->GetPendingRosterCount() : 0;
                ownFill = GetOwnLoadingBarFill(game.m_loadingCompleteSent, pending, game.m_matchLoadTotal);
                opponentFill = GetOpponentLoadingBarFill(game.m_opponentLoadingProgress);
                game.Render();
                glReadBuffer(GL_BACK);
                const int x = W / 2 - 164;
                const int ys[2] = {H / 2 - 15, H / 2 + 65};
                const int fills[2] = {ownFill, opponentFill};
                for (int b = 0; b < 2; ++b) {
                    // Inside the fill the middle piece shows; past the right cap it does not.
                    if (fills[b] > 10) {
                        middleShare[b] = LobbyScreenImageShare(images + "loading/loading_bar_progress_middle.png",
                                                               x + 18, ys[b] + 10, fills[b], 18, H);
                    }
                    if (fills[b] < 250) {
                        beyondShare[b] = LobbyScreenImageShare(images + "loading/loading_bar_progress_middle.png",
                                                               x + 18 + fills[b] + 10, ys[b] + 10, 30, 18, H);
                    }
                }
                shots3[2] = gametest::SaveFrameScreenshot(shots + "gui7-search.png", W, H);
                reached.push_back(phase++);
                game.m_quitRequested = true;
            }
            break;
        default:
            break;
        }
        LobbyScreenWaitForReplies(game);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_FALSE(timedOut) << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4, 5, 6, 7}))
        << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    // The arena choice: the panel (the cards and title cover more than half of it) and both cards where
    // they belong (texts and buttons cover the rest).
    EXPECT_GT(lobbyShare, 0.3f);
    EXPECT_GT(draftShare, 0.6f);
    EXPECT_GT(extremeShare, 0.6f);
    // The draft arena's page: rankings, the tier badge of the standing, the own row among the ten.
    EXPECT_GT(rankingsShare, 0.5f);
    EXPECT_GT(tierShare, 0.6f);
    EXPECT_TRUE(ownRowFound);
    EXPECT_NE(tierLine, "Unranked Tier");
    // The search kept the draft arena: the game asked the lobby for the draft mode, as the second player did.
    int draftAsks = 0, extremeAsks = 0;
    while (const auto received = lobby->WaitForFrame(std::chrono::milliseconds(50))) {
        const auto fields = LobbyServer::Parse(*received);
        const auto mode = fields.find("gameMode");
        if (mode != fields.end()) {
            draftAsks += mode->second == "draft_arena" ? 1 : 0;
            extremeAsks += mode->second == "extreme_arena" ? 1 : 0;
        }
    }
    EXPECT_GE(draftAsks, 2);
    EXPECT_EQ(extremeAsks, 0);
    // The popup, and the state line through the connection's states up to the loading.
    EXPECT_GT(popupShare, 0.5f);
    const std::vector<std::string> expectedLines {"MATCHMAKING",        "JOINING GAME",    "MATCHMAKING DONE",
                                                  "CONNECTED TO SERVER", "CONNECTION DONE", "SETTING UP GAME",
                                                  "LOADING GAME"};
    std::vector<std::string> seen;
    for (const std::string& line : stateLines) {
        if (std::find(expectedLines.begin(), expectedLines.end(), line) != expectedLines.end()) {
            seen.push_back(line);
        }
    }
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end(),
                               [&expectedLines](const std::string& a, const std::string& b) {
                                   return std::find(expectedLines.begin(), expectedLines.end(), a) <
                                          std::find(expectedLines.begin(), expectedLines.end(), b);
                               }))
        << testing::PrintToString(stateLines);
    EXPECT_NE(std::find(stateLines.begin(), stateLines.end(), "SETTING UP GAME"), stateLines.end())
        << testing::PrintToString(stateLines);
    EXPECT_EQ(stateLines.back(), "LOADING GAME");
    // Both bars: the opponent's half (146 px), the own one from what is still pending.
    EXPECT_EQ(opponentFill, 146);
    EXPECT_GE(ownFill, 0);
    for (int b = 0; b < 2; ++b) {
        const int fill = b == 0 ? ownFill : opponentFill;
        if (fill > 10) {
            EXPECT_GT(middleShare[b], 0.6f) << b;   // the piece's shaded edges sample apart
        }
        if (fill < 250) {
            EXPECT_LT(beyondShare[b], 0.5f) << b;
        }
    }
    for (bool saved : shots3) {
        EXPECT_TRUE(saved);
    }
}
