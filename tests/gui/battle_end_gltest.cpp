// The placement, timer and battle-end screens in the running game (under Xvfb at 1920 x 1080, no backend
// answering, the login panel hidden by the test), from the main menu with three Kobits queued: map2's
// placement with its bar, a party turn with the turn bar and the player panel, then the debug menu's
// "Kill all enemies" (DebugControls set in-process, keys B, S, B): the won screen 3 s later, a click that
// reveals the loot, one more that starts the flyover, in which the screen fades out. Screenshots:
// screenshots/gui7-placement.png, gui7-won.png.
#include "GuiTestSupport.h"
#include "InGameGuiFixture.h"
#include "core/BattleMapInGame.h"
#include "core/InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kEndScreenFrameLimit = 9000;

using BattleEndInGame = InGameGuiFixture;

// A left press off the GUI in one frame, its release in the next: the confirm of the end state.
struct EndScreenClick {
    bool down = false;
    bool Step(TeskGame& game)
    {
        game.m_windowManager->m_cursorX = 40;
        game.m_windowManager->m_cursorY = game.m_windowHeight / 2;
        game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, down ? GLFW_RELEASE : GLFW_PRESS, 0);
        down = !down;
        return !down;
    }
};

// An image file drawn w x h at (x, y): the window shows its opaque texels at the given offsets.
struct EndScreenProbe {
    Texels image;
    int width = 0;
    int height = 0;
    std::vector<std::array<int, 2>> points;
    std::vector<std::array<int, 3>> seen;

    EndScreenProbe(const std::string& path, int w, int h, std::vector<std::array<int, 2>> at)
        : image(LoadTexels(path)), width(w), height(h), points(std::move(at))
    {
    }
    std::array<int, 2> Texel(const std::array<int, 2>& p) const
    {
        return {(2 * p[0] + 1) * image.width / (2 * width), (2 * p[1] + 1) * image.height / (2 * height)};
    }
    void Read(float x, float y, int windowHeight)
    {
        seen.clear();
        for (const auto& p : points) {
            seen.push_back(testsupport::WindowPixel(static_cast<int>(x) + p[0], static_cast<int>(y) + p[1],
                                                    windowHeight));
        }
    }
    void Expect(const std::string& what) const
    {
        ASSERT_GT(image.width, 0) << what;
        ASSERT_EQ(seen.size(), points.size()) << what << ": never read";
        for (size_t i = 0; i < points.size(); ++i) {
            const std::array<int, 2> t = Texel(points[i]);
            ASSERT_EQ(image.Alpha(t[0], t[1]), 255) << what << " at " << points[i][0] << "," << points[i][1];
            EXPECT_TRUE(testsupport::NearColour(seen[i], image.At(t[0], t[1]), 4))
                << what << " at " << points[i][0] << "," << points[i][1] << ": " << testsupport::ShowColour(seen[i])
                << " not " << testsupport::ShowColour(image.At(t[0], t[1]));
        }
    }
};

// The frame drawn now (the window shown for it) and read back; saved when a path is given.
template <class Read>
bool DrawEndScreenFrame(TeskGame& game, const std::string& path, Read read)
{
    game.m_windowManager->m_minimised = false;
    game.Render();
    glReadBuffer(GL_BACK);
    read();
    const bool saved = path.empty() || gametest::SaveFrameScreenshot(path, game.m_windowWidth, game.m_windowHeight);
    game.m_windowManager->m_minimised = true;
    return saved;
}

} // namespace

TEST_F(BattleEndInGame, PlacementTimerBarsThenTheWonScreenRevealsFadesAndLeaves)
{
    using gametest::Cell;
    testsupport::ScopedChdir cd(work.Path());
    const std::string images = "media/images/";
    EndScreenProbe placementBar(images + "loading/loading_bar_background.png", 328, 38, {{4, 19}, {320, 19}});
    EndScreenProbe turnBar(images + "loading/loading_bar_background.png", 328, 38, {{4, 19}, {320, 19}});
    EndScreenProbe playerPanel(images + "multiplayer/player_panel_background.png", 240, 190, {{4, 95}, {232, 95}});
    EndScreenProbe wonScreen(images + "end_match_win_background.png", 520, 888, {{6, 444}, {512, 444}, {20, 20}});
    EndScreenProbe wonRevealed(images + "end_match_win_background.png", 520, 888, {{6, 444}, {512, 444}});

    enum Step { kMainMenu, kMapSelector, kPlace, kBattle, kKill, kWon, kReveal, kFlyover, kDone };
    Step step = kMainMenu;
    std::vector<int> reached;
    int stepFrame = 0;
    int64_t ticks = 0;
    bool loginHidden = false;
    std::string mapName;
    gametest::Click cellClick;
    gametest::Press press;
    EndScreenClick click;
    size_t placed = 0;
    int keysPressed = 0;
    bool placementShot = false, wonShot = false;
    float placementAlpha = -1.0f;
    int revealedAtClick = -1;
    bool closingAtFlyover = false;
    float fadeAtEnd = -1.0f;

    const auto next = [&](Step s, int frame) {
        reached.push_back(static_cast<int>(step));
        step = s;
        stepFrame = frame;
    };

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const float W = static_cast<float>(game.m_windowWidth);
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = false;
            const struct {
                int index;
                const char* name;
            } kobits[] = {{17, "Ember"}, {42, "Moss"}, {104, "Birch"}};
            for (const auto& k : kobits) {
                game.m_characterManager->QueueRosterCharacter(k.index, false, "", "", "", "", "", "", "", "", true,
                                                              k.name, 20, 0, false, 10);
            }
            game.m_windowManager->m_minimised = true;   // software GL is slow: only read-back frames are drawn
            return;
        }
        if (frame > kEndScreenFrameLimit || step == kDone) {
            if (step != kDone) {
                std::printf("stopped: state %d, placed %zu, placement fade %.2f, HUD fade %.2f (visible %d)\n",
                            game.m_gameState, placed, game.m_placementFade.alpha, game.m_battleHudFade.alpha,
                            game.m_battleHudFade.visible ? 1 : 0);
            }
            game.m_quitRequested = true;
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            return;
        }
        CharacterManager& manager = *game.m_characterManager;
        Player* current = manager.m_currentCharacter;
        const bool idle = !game.IsCameraMoving() && !game.IsCutscenePlaying();
        switch (step) {
        case kMainMenu:
            if (game.m_mainMenuFade.alpha >= 1.0f && game.m_menuCursor != -1 && manager.m_partyRoster.size() == 3 &&
                ClickGuiButton(game, "MAIN_MENU_BATTLESTART")) {
                next(kMapSelector, frame);
            }
            break;
        case kMapSelector:
            if (frame - stepFrame > 60 && ClickGuiButton(game, "MAP_SELECTOR_MAP1")) {
                mapName = game.m_mapName;
                next(kPlace, frame);
            }
            break;
        case kPlace: {
            if (game.m_gameState != GAME_STATE__SETUP_BATTLE && cellClick.phase != gametest::Click::kDown) {
                if (placed > 0) {
                    next(kBattle, frame);
                }
                break;
            }
            // The clock waits for the screenshot, then soon places whoever the clicks leave.
            game.m_placementTimeLeft = placementShot ? std::min(game.m_placementTimeLeft, 3.0f) : 40.0f;
            if (cellClick.phase == gametest::Click::kDown) {
                cellClick.Step(game, {-1, -1});
                ++placed;
                cellClick = gametest::Click();
                break;
            }
            const std::vector<Tile*>& starts = game.m_tileManager->m_team1PlacementTiles;
            if (manager.m_placementCharacters.empty() || placed >= starts.size() || !idle) {
                break;
            }
            // After the first placement, with the screen and the HUD faded in: the placement screenshot.
            if (placed == 1 && !placementShot) {
                if (game.m_placementFade.alpha < 1.0f || game.m_battleHudFade.alpha < 1.0f) {
                    break;
                }
                placementAlpha = game.m_battleHudFade.alpha;
                placementShot = DrawEndScreenFrame(game, shots + "gui7-placement.png",
                                                   [&] { placementBar.Read(20.0f, 60.0f, H); });
            }
            const Tile* tile = starts[placed];
            if (cellClick.Step(game, {tile->gridCoords[0], tile->gridCoords[1]})) {
                ++placed;
                cellClick = gametest::Click();
            }
            break;
        }
        case kBattle:
            if (game.m_gameState == GAME_STATE__DIALOG) {
                game.m_dialogBox->Advance();
                break;
            }
            if (current && current->m_team == 0) {
                game.m_turnTimeLeft = 30.0f;
            }
            if (game.m_gameState == GAME_STATE__BATTLE && idle && current && current->m_team == 0 &&
                !current->IsAIControlled() && game.m_turnState == TURN_STATE__NO_ACTION && !current->m_moving &&
                game.m_battleHudFade.alpha >= 1.0f) {
                DrawEndScreenFrame(game, "", [&] {
                    turnBar.Read(W / 2.0f - 164.0f, 54.0f, H);
                    playerPanel.Read(10.0f, static_cast<float>(H) - 210.0f, H);
                });
                game.m_settings->m_debugControls = true;
                next(kKill, frame);
            }
            break;
        case kKill: {
            // B opens the debug menu, S steps to its second entry, B runs it: "Kill all enemies".
            static const int keys[3] = {GLFW_KEY_B, GLFW_KEY_S, GLFW_KEY_B};
            if (keysPressed < 3) {
                press.key = keys[keysPressed];
                if (press.Step(game)) {
                    ++keysPressed;
                }
                break;
            }
            if (game.m_battleWon) {
                next(kWon, frame);
            } else if (frame - stepFrame > 400) {
                step = kDone;
            }
            break;
        }
        case kWon:
            // 3 s after the win the end state begins; once its fade-in is over, a click reveals the loot.
            if (click.down) {
                if (click.Step(game)) {
                    next(kReveal, frame);
                }
                break;
            }
            if (game.m_gameState == GAME_STATE__END_BATTLE && game.m_endBattleTimer >= game.m_endBattleDelay &&
                game.m_resultsFadeTimer >= game.m_resultsFadeDuration) {
                DrawEndScreenFrame(game, "", [&] { wonScreen.Read(W / 2.0f - 260.0f, 125.0f, H); });
                click.Step(game);
            }
            break;
        case kReveal:
            // Once every row, the token row last, has faded in: the screenshot, then the click that leaves.
            if (click.down) {
                if (click.Step(game)) {
                    closingAtFlyover = game.m_resultsClosing && game.IsScenePlaying();
                    next(kFlyover, frame);
                }
                break;
            }
            if (game.m_rewardsPanel.armed && game.m_rewardsPanel.showDelay <= 0.0f &&
                game.m_rewardsPanel.timer >= 2.0f) {
                wonShot = DrawEndScreenFrame(game, shots + "gui7-won.png",
                                             [&] { wonRevealed.Read(W / 2.0f - 260.0f, 125.0f, H); });
                revealedAtClick = game.m_rewardsPanel.revealed ? 1 : 0;
                click.Step(game);
            }
            break;
        case kFlyover:
            // The screen fades out over 1.5 s while the camera rises.
            if (game.m_resultsFadeTimer >= game.m_resultsFadeDuration || frame - stepFrame > 200) {
                fadeAtEnd = game.m_resultsFadeTimer;
                next(kDone, frame);
            }
            break;
        case kDone:
            break;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = out.substr(out.size() > 3000 ? out.size() - 3000 : 0);

    EXPECT_EQ(code, 0);
    ASSERT_EQ(step, kDone) << "stopped after steps " << testing::PrintToString(reached) << "\n" << tail;
    EXPECT_EQ(mapName, "map2");
    EXPECT_TRUE(placementShot);
    EXPECT_FLOAT_EQ(placementAlpha, 1.0f);
    placementBar.Expect("placement bar");
    turnBar.Expect("turn bar");
    playerPanel.Expect("player panel");
    wonScreen.Expect("won screen");
    wonRevealed.Expect("won screen with its loot");
    EXPECT_TRUE(wonShot);
    EXPECT_EQ(revealedAtClick, 1);
    EXPECT_TRUE(closingAtFlyover);
    EXPECT_GE(fadeAtEnd, 1.5f);
}
