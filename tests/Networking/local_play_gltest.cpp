// Local play end to end (under Xvfb): the local servers' program on free ports, a client folder made as
// the start script makes it, and the single-player setting. A newcomer, through the game's own input
// callbacks only, types its account, picks three recruits, clicks BATTLE SELECT and map2, places the
// party on the start tiles and reaches the battle against map2's enemies. Screenshots of the steps go beside the build.
#include "LocalServersProcess.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/ReplySlots.h"
#include "core/BattleMapInGame.h"
#include "core/BuildSettings.h"
#include "core/InGameInput.h"
#include "core/ProgramEntry.h"
#include "game/TeskGame.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool LocalPlayPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// What the player does, one step a frame (the game hovers a button two frames after the pointer came).
struct LocalPlayInput {
    std::deque<std::function<void(TeskGame&)>> steps;

    bool Idle() const { return steps.empty(); }

    void Step(TeskGame& game)
    {
        if (!steps.empty()) {
            const auto step = std::move(steps.front());
            steps.pop_front();
            step(game);
        }
    }

    // The pointer onto a button's middle, then a left click, through the window's callbacks.
    void Click(const std::string& name)
    {
        steps.push_back([name](TeskGame& game) {
            const GuiButton* b = game.FindGuiButton(name);
            ASSERT_NE(b, nullptr) << name;
            GLFWwindow* w = game.m_windowManager->m_window;
            glfwFocusWindow(w);
            glfwSetCursorPos(w, game.m_guiOrigin.x + b->x + b->w / 2.0f, game.m_guiOrigin.y + b->y + b->h / 2.0f);
        });
        // The frame reads the pointer at its end; the next one hovers the button.
        steps.push_back([](TeskGame&) {});
        steps.push_back([](TeskGame& game) {
            gametest::LeftButton(game, GLFW_PRESS);
            gametest::LeftButton(game, GLFW_RELEASE);
        });
    }

    void Type(const std::string& text)
    {
        steps.push_back([text](TeskGame& game) {
            GLFWwindow* w = game.m_windowManager->m_window;
            const GLFWcharfun typed = glfwSetCharCallback(w, nullptr);
            glfwSetCharCallback(w, typed);
            for (const char c : text) {
                typed(w, static_cast<unsigned int>(c));
            }
        });
    }
};

struct LocalPlay : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    std::unique_ptr<nettest::Spawned> servers;
    nettest::ReadyPorts ports;
    bool built = buildsettings::g_onlineOnlyBuild;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        servers = std::make_unique<nettest::Spawned>(std::vector<std::string> {
            nettest::LocalServersProgram(), "--config", testsupport::BuildDir() + "/media/config", "--port", "0"});
        ASSERT_TRUE(servers->WaitFor("Local servers ready:", std::chrono::seconds(60))) << servers->output;
        ASSERT_TRUE(nettest::ParseReadyLine(servers->output, ports));
        const std::string backend = "http://127.0.0.1:" + std::to_string(ports.backend);

        // The client folder as the start script makes the second client's: config copied, the rest linked.
        const fs::path media = fs::path(testsupport::BuildDir()) / "media";
        fs::create_directories(work.Path() / "media");
        fs::create_directories(work.Path() / "save");
        for (const auto& entry : fs::directory_iterator(media)) {
            if (entry.path().filename() != "config") {
                fs::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
            }
        }
        fs::copy(media / "config", work.Path() / "media/config");
        // Every address at the servers' program, the internet check at its backend.
        testsupport::GameAddresses addresses;
        addresses.backendUrl = addresses.searchServiceUrl = addresses.urlClientBase = backend;
        addresses.internetCheckAddress = "127.0.0.1:" + std::to_string(ports.backend);
        addresses.webSocketHost = "ws://127.0.0.1:" + std::to_string(ports.lobby) + "/lobby";
        testsupport::PointGameAt(work.Path(), addresses);
    }

    void TearDown() override
    {
        buildsettings::g_onlineOnlyBuild = built;
        if (servers && servers->pid > 0) {
            kill(servers->pid, SIGTERM);
            EXPECT_EQ(servers->WaitExit(std::chrono::seconds(10)), 0) << servers->output;
        }
    }
};

TEST_F(LocalPlay, ANewcomerRecruitsAndTakesThePartyToMap2)
{
    testsupport::ScopedChdir cd(work.Path());
    buildsettings::g_onlineOnlyBuild = false;
    const std::string shots = testsupport::BuildDir() + "/local_play_gltest_";
    std::vector<std::string> reached;
    int phase = 0;
    int phaseFrame = 0;
    LocalPlayInput input;
    gametest::Click placeClick;
    int placements = 0;
    int ownOnMap = 0;
    int enemiesOnMap = 0;
    int recruits = 0;
    int owned = 0;
    bool startEntry = false;
    // A screenshot is taken of the next frame, the only kind that is drawn.
    std::string shotPending;
    int shotsTaken = 0;
    const auto shootInto = [&shotPending](TeskGame&, const std::string& name) { shotPending = name; };
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        auto next = [&](const char* step) {
            reached.push_back(step);
            ++phase;
            phaseFrame = frame;
        };
        auto shoot = [&game, &shootInto](const char* name) { shootInto(game, name); };
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            game.m_hideGui = false;
        }
        if (!shotPending.empty() && !game.m_windowManager->m_minimised) {
            glReadBuffer(GL_BACK);
            shotsTaken += gametest::SaveFrameScreenshot(shots + shotPending + ".png", game.m_windowWidth,
                                                         game.m_windowHeight) ? 1 : 0;
            shotPending.clear();
        }
        // Only the frames read back are drawn: software GL is slow.
        struct DrawOnlyShots {
            TeskGame& game;
            const std::string& pending;
            ~DrawOnlyShots() { game.m_windowManager->m_minimised = pending.empty(); }
        } drawOnlyShots {game, shotPending};
        // Replies of the servers' program arrive between frames: each is waited for before the next step, so
        // the frames below count game time only, however slow the machine.
        if (!nettest::AwaitRepliesOrQuit(game)) {
            return;
        }
        if (frame > 6000) {
            game.m_quitRequested = true;
            return;
        }
        if (!input.Idle()) {
            input.Step(game);
            return;
        }
        switch (phase) {
        case 0: // the login form, once the version is accepted and the panel has faded in
            if (LocalPlayPageOpen(game, GUI_PAGE__LOGIN) && game.m_loginFade.alpha >= 1.0f) {
                shoot("1_login");
                input.Click("LOGIN_USERNAME");
                input.Type("player1");
                input.Click("LOGIN_PASSWORD");
                input.Type("local-player-1");
                input.Click("LOGIN_LOGIN");
                next("login");
            }
            break;
        case 1: // the recruitment page with its six options
            if (game.m_recruitOptionCount == 6 && game.m_recruitmentFade.alpha >= 1.0f &&
                game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER5")) {
                for (int i : {0, 2, 4}) {
                    input.Click("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
                }
                input.steps.push_back([&shootInto](TeskGame& g) { shootInto(g, "2_recruitment"); });
                input.Click("RECRUITMENT_CONFIG_CONFIRM");
                next("recruits");
            }
            break;
        case 2: // the main menu, the party loaded
            if (!game.m_loadingFade.visible && game.m_mainMenuFade.alpha >= 1.0f &&
                game.FindGuiButton("MAIN_MENU_BATTLESTART") && game.m_menuCursor != -1) {
                for (const Player* p : game.m_characterManager->m_partyRoster) {
                    (p->m_isRecruit ? recruits : owned) += 1;
                }
                startEntry = game.FindGuiButton("MAIN_MENU_START") != nullptr;
                shoot("3_main_menu");
                input.Click("MAIN_MENU_BATTLESTART");
                next("battle select");
            }
            break;
        case 3: // the map selector, faded in: map2 is its first row
            if (frame - phaseFrame > 80 && LocalPlayPageOpen(game, GUI_PAGE__MAP_SELECTOR)) {
                shoot("4_map_selector");
                input.Click("MAP_SELECTOR_MAP1");
                next("map2");
            }
            break;
        case 4: // on the map: the set-up of the battle, a character waiting at a start tile
            if (game.m_gameMode == GAME_MODE__GAME && game.m_characterManager->m_placingCharacter &&
                !game.m_tileManager->m_team1PlacementTiles.empty() && !game.IsCameraMoving() &&
                frame - phaseFrame > 100) {
                shoot("5_placement");
                next("placement");
            }
            break;
        case 5: { // each of the party onto the first free start tile, by a click on it
            const std::vector<Tile*>& starts = game.m_tileManager->m_team1PlacementTiles;
            if (game.m_gameState == GAME_STATE__BATTLE) {
                placements = game.m_placedCount;
                next("placed");
            } else if (!starts.empty() && placeClick.Step(game, {starts.front()->gridCoords[0],
                                                                 starts.front()->gridCoords[1]})) {
                placeClick = gametest::Click {};
            }
            break;
        }
        case 6: // the battle, once its start sequence has played
            if (!game.IsScenePlaying() && frame - phaseFrame > 20) {
                for (const Player* p : game.m_characterManager->m_characters) {
                    (p->m_team == 0 ? ownOnMap : enemiesOnMap) += 1;
                }
                shoot("6_battle");
                next("battle");
            }
            break;
        case 7: // the last screenshot taken
            game.m_quitRequested = shotPending.empty();
            break;
        default:
            break;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reached, (std::vector<std::string> {"login", "recruits", "battle select", "map2", "placement", "placed",
                                                  "battle"}))
        << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_EQ(recruits, 3);
    EXPECT_EQ(owned, 3);
    EXPECT_TRUE(startEntry);
    EXPECT_EQ(shotsTaken, 6);
    // map2 asks for three: the party is placed and meets the map's enemies.
    EXPECT_EQ(placements, 3);
    EXPECT_EQ(ownOnMap, 3);
    EXPECT_GT(enemiesOnMap, 0);
}

} // namespace
