// The way out of a won battle in the running game (under Xvfb at the shipped 1024 x 1024): a local win
// and a match win, each in a game of its own from the main menu into a battle built from code, through
// the won screen and the camera flyover back to the main menu, which must show as it did before the
// battle: the backdrop, the menu and the wallet badge, nothing left covering them. Screenshots beside
// the build: battle_end_menu_before_local.png, battle_end_won_local.png, battle_end_menu_after_local.png
// and the same for the match.
#include "BattleMapInGame.h"
#include "InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "gui/PanelFade.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct BattleEndInGame : gametest::GameWithClosedPorts {};

// The whole frame just drawn, bottom row first.
std::vector<unsigned char> ReadEndFrame(const TeskGame& game)
{
    std::vector<unsigned char> frame(static_cast<size_t>(game.m_windowWidth) * game.m_windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, game.m_windowWidth, game.m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    return frame;
}

// The colour at a window point (y up from the bottom) of a frame read back.
glm::ivec3 EndFramePixel(const std::vector<unsigned char>& frame, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 4;
    return {frame[at], frame[at + 1], frame[at + 2]};
}

std::string EndColourText(const glm::ivec3& c)
{
    return std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
}

// The main menu settled: entered, its panel and the screen fade done, the wallet badge fully in.
bool EndMenuSettled(const TeskGame& game)
{
    const PanelFade& menu = game.m_mainMenuFade;
    return game.m_gameMode == GAME_MODE__FRONT_END && !game.IsScenePlaying() && menu.visible &&
           menu.timer >= menu.duration && !game.m_screenFade.active && game.m_screenFade.value < 0.01f &&
           !game.m_screenTransition.active && game.m_walletBadgeFade.visible && game.m_walletBadgeFade.alpha >= 1.0f;
}

// The frame as the player sees it, drawn now with its GUI (the test's frames run undrawn).
std::vector<unsigned char> DrawAndReadEndFrame(TeskGame& game, const std::string& screenshot)
{
    game.m_windowManager->m_minimised = false;
    game.m_hideGui = false;
    game.Render();
    glReadBuffer(GL_BACK);
    std::vector<unsigned char> frame = ReadEndFrame(game);
    gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/" + screenshot, game.m_windowWidth, game.m_windowHeight);
    game.m_windowManager->m_minimised = true;
    return frame;
}

// What one game saw: from the main menu into a battle, won locally or as a match, and back.
struct WinRoad {
    int exitCode = -1;
    bool won = false, flyover = false, frontEnd = false, compared = false;
    int changed = 0, pixels = 0;   // pixels of the main menu that differ from before the battle
    std::string samples;            // a few pixels before and after, for the failure message
    std::string stuck;              // where the road stood when the frame limit was reached
    std::string output;
};

// The main menu read back, a battle built from code with three warriors placed on their start tiles, the
// win (every enemy down, or the match's end naming the player), Enter on the won screen, Enter once the
// rewards show for the camera flyover, and the main menu read back again once it has settled.
WinRoad PlayWinBackToTheMainMenu(bool match)
{
    enum Step { kMenuBefore, kPlace, kBattle, kWon, kRewards, kFlyover, kMenuAfter, kDone };
    const std::string name = match ? "match" : "local";
    Step step = kMenuBefore;
    WinRoad road;
    std::vector<unsigned char> before;
    int beforeCursor = 0;
    gametest::Press press;   // Enter, down for one frame
    constexpr int kFrameLimit = 6000;

    testing::internal::CaptureStdout();
    road.exitCode = RunProgram([&](TeskGame& game, int frame) {
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::FinishVersionCheckAndLogIn(game);
            game.m_windowManager->m_minimised = true;   // frames run undrawn: software GL is slow
            return;
        }
        if (frame >= kFrameLimit) {
            road.stuck = "step " + std::to_string(step) + ", mode " + std::to_string(game.m_gameMode) + ", state " +
                         std::to_string(game.m_gameState);
            game.m_quitRequested = true;
            return;
        }
        CharacterManager& manager = *game.m_characterManager;
        if (press.down) {
            press.Step(game);
            return;
        }
        switch (step) {
        case kMenuBefore:
            if (game.m_menuCursor == -1) {
                game.EnterMainMenu();   // waits itself for the login panel's fade
                return;
            }
            if (!EndMenuSettled(game)) {
                return;
            }
            beforeCursor = game.m_menuCursor;
            before = DrawAndReadEndFrame(game, "battle_end_menu_before_" + name + ".png");
            // Into a battle on the map built from code, the main menu put away as the map choice does.
            game.SetMainMenuPanelVisible(false, false);
            game.RemoveGuiPage(GUI_PAGE__MAIN_MENU);
            gametest::BuildBattleMapFromCode(game);
            game.m_placementCount = 3;
            game.m_placementTimeLeft = 600.0f;
            gametest::AddPartyToPlace(game, 3);
            game.m_mouseControls = false;
            step = kPlace;
            return;
        case kPlace:
            if (game.m_gameState != GAME_STATE__SETUP_BATTLE) {
                step = kBattle;
            } else if (!game.m_tileManager->m_team1PlacementTiles.empty()) {
                const Tile* tile = game.m_tileManager->m_team1PlacementTiles.front();
                game.m_tileManager->SetCursorGridPosition(tile->gridCoords[0], tile->gridCoords[1]);
                game.PlaceCharacterOnTile();
            }
            return;
        case kBattle:
            if (game.m_gameState == GAME_STATE__DIALOG) {
                game.m_dialogBox->Advance();   // the map's intro dialog, read through
                return;
            }
            if (game.m_gameState != GAME_STATE__BATTLE || game.IsScenePlaying()) {
                return;
            }
            if (!match) {
                // Every enemy down: the win check decides the battle.
                for (Player* p : manager.m_characters) {
                    if (p->m_team == 1) {
                        p->m_knockedOut = true;
                    }
                }
            } else {
                // The match's end names the local player the winner.
                game.m_multiplayerMatch = true;
                game.ShowMatchVictory(10.0f, 0, nullptr);
            }
            step = kWon;
            return;
        case kWon:
            road.won = game.m_battleWon;
            if (game.m_gameState == GAME_STATE__END_BATTLE) {
                press = gametest::Press {GLFW_KEY_ENTER};   // the rewards' delay starts
                press.Step(game);
                step = kRewards;
            }
            return;
        case kRewards:
            if (game.m_rewardsPanel.armed && game.m_rewardsPanel.showDelay <= 0.0f && game.m_rewardsPanel.revealed) {
                DrawAndReadEndFrame(game, "battle_end_won_" + name + ".png");
                press = gametest::Press {GLFW_KEY_ENTER};   // the camera flyover
                press.Step(game);
                step = kFlyover;
            }
            return;
        case kFlyover:
            road.flyover = road.flyover || game.m_flyoverQueued;
            if (road.flyover && game.m_gameMode == GAME_MODE__FRONT_END && !game.m_flyoverQueued) {
                road.frontEnd = true;
                game.m_multiplayerMatch = false;
                game.m_mouseControls = true;
                // The badge slides in as on the way into the menu, to be seen against the one before.
                SetPanelFade(game.m_walletBadgeFade, true, 0.65f, 0.0f, 2.75f);
                step = kMenuAfter;
            }
            return;
        case kMenuAfter: {
            if (!EndMenuSettled(game)) {
                return;
            }
            game.m_menuCursor = beforeCursor;
            const std::vector<unsigned char> after = DrawAndReadEndFrame(game, "battle_end_menu_after_" + name + ".png");
            for (size_t i = 0; i + 3 < after.size(); i += 4) {
                const int d = std::abs(after[i] - before[i]) + std::abs(after[i + 1] - before[i + 1]) +
                              std::abs(after[i + 2] - before[i + 2]);
                road.changed += d > 30;
                ++road.pixels;
            }
            // The backdrop's corners and left edge, and the wallet badge at the top right.
            const int width = game.m_windowWidth;
            const int height = game.m_windowHeight;
            const glm::ivec2 points[] = {{8, 8}, {width - 8, 8}, {8, height / 2}, {width - 100, height - 40}};
            for (const glm::ivec2& p : points) {
                road.samples += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") before " +
                                EndColourText(EndFramePixel(before, width, p.x, p.y)) + " after " +
                                EndColourText(EndFramePixel(after, width, p.x, p.y));
            }
            road.compared = true;
            step = kDone;
            return;
        }
        case kDone:
            game.m_quitRequested = true;
            return;
        }
    });
    road.output = testing::internal::GetCapturedStdout();
    return road;
}

void ExpectMainMenuAsBefore(const WinRoad& road)
{
    const std::string tail = road.stuck + "\n" + road.output.substr(road.output.size() > 4000 ? road.output.size() - 4000 : 0);
    EXPECT_EQ(road.exitCode, 0);
    EXPECT_TRUE(road.won) << tail;
    EXPECT_TRUE(road.flyover) << tail;
    EXPECT_TRUE(road.frontEnd) << tail;
    ASSERT_TRUE(road.compared) << tail;
    // Only the menu's own small motions may differ; a transition left covering changes the backdrop.
    EXPECT_LT(road.changed, road.pixels / 100) << road.changed << " of " << road.pixels << " pixels changed;"
                                               << road.samples;
    std::cout << road.changed << " of " << road.pixels << " pixels changed;" << road.samples << "\n";
}

} // namespace

TEST_F(BattleEndInGame, ALocalWinLeavesTheMainMenuUncoveredAfterTheFlyover)
{
    testsupport::ScopedChdir cd(work.Path());
    ExpectMainMenuAsBefore(PlayWinBackToTheMainMenu(false));
}

TEST_F(BattleEndInGame, AMatchWinLeavesTheMainMenuUncoveredAfterTheFlyover)
{
    testsupport::ScopedChdir cd(work.Path());
    ExpectMainMenuAsBefore(PlayWinBackToTheMainMenu(true));
}
