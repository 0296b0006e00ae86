// One single-player turn in the running game (under Xvfb), played with the mouse and the keyboard as a
// player plays it: the battle map built from code, three characters placed by clicks on start tiles (the
// first while the game's hover was left there by a pointer read elsewhere), a
// click on the own character opens the turn menu (page 15); then, with mouse controls off, Enter on MOVE,
// the arrow keys to a reachable tile and Enter. After the walk the character stands there, Backspace
// backs out to choosing on the grid and the drawn frame shows the cursor selector on the new tile.
#include "BattleMapInGame.h"
#include "InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "render/RenderMatrices.h"
#include "scene/DialogBox.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TurnByMouseAndKeys : gametest::GameWithBuildMedia {};

// Start tiles of the player's side on the built-in battle map, and where the enemy waits.
const gametest::Cell kPartyCells[3] = {{2, 1}, {3, 1}, {4, 1}};
const gametest::Cell kEnemyCell = {3, 6};
const gametest::Cell kMiddleCell = {3, 4};   // no start tile
constexpr int kFrameLimit = 4000;

} // namespace

TEST_F(TurnByMouseAndKeys, PlaceByClicksMoveByArrowsAndSeeTheSelectorOnTheNewTile)
{
    using gametest::ArrowWalk, gametest::Cell, gametest::Click, gametest::CursorCell, gametest::Distance,
        gametest::HoverCell, gametest::PointAt, gametest::Press;
    testsupport::ScopedChdir cd(work.Path());
    enum Step { kReadElsewhere, kPlace, kBattle, kAwayFromOwn, kClickOwn, kMove, kArrows, kWalk, kCancel, kRender, kDone };
    Step step = kReadElsewhere;
    std::vector<Player*> party;
    Player* walker = nullptr;
    Click click;
    Press press;
    size_t placed = 0;
    std::vector<int> placedCounts;
    int turnStateAfterOwn = -1, turnStateAfterMove = -1, turnStateAfterEnter = -1, turnStateAfterCancel = -1;
    bool turnMenuPage = false, arrived = false;
    Cell walkerStart {-1, -1}, target {-1, -1}, cursorAtEnd {-1, -1};
    ArrowWalk arrows;
    int framesRun = 0, selectorPixels = 0;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        framesRun = frame + 1;
        CharacterManager& manager = *game.m_characterManager;
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            party = gametest::StartPlacementFromCode(game, 3);
            game.m_battleTimersEnabled = false;   // no turn time-out either: the test takes its time
            game.m_mouseControls = true;
            gametest::AddComputerFoe(game, kEnemyCell.first, kEnemyCell.second);
            gametest::FinishVersionCheckAndLogIn(game);   // logged in: keys reach the game
            game.m_windowManager->m_minimised = true;   // frames run undrawn: software GL is slow
            return;
        }
        if (frame >= kFrameLimit) {
            game.m_quitRequested = true;
            return;
        }
        Player* current = manager.m_currentCharacter;
        const bool idle = !game.IsCameraMoving() && !game.IsCutscenePlaying();
        switch (step) {
        case kReadElsewhere:
            // The pointer read on a cell that is no start tile, then the hover left on the first start
            // tile, as another window's pointer on the same display leaves it: the click must wait for the
            // game to read the pointer where it puts it, or its press goes where the game last read it.
            if (!PointAt(game, kMiddleCell) || HoverCell(game) != kMiddleCell) {
                return;
            }
            tiles.SetHoverGridPosition(kPartyCells[0].first, kPartyCells[0].second);
            step = kPlace;
            [[fallthrough]];
        case kPlace:
            // Each start tile clicked in turn; the placement after the third starts the battle
            // (the button comes up even when the third placement has started the battle).
            if ((game.m_gameState == GAME_STATE__SETUP_BATTLE || click.phase == Click::kDown) &&
                click.Step(game, kPartyCells[placed])) {
                placedCounts.push_back(game.m_placedCount);
                ++placed;
                click = Click();
            }
            if (placed == 3) {
                step = kBattle;
            }
            return;
        case kBattle:
            // The map's intro dialog is read through; then a party member's turn is awaited (the computer
            // may go first).
            if (game.m_gameState == GAME_STATE__DIALOG) {
                game.m_dialogBox->Advance();
                return;
            }
            if (game.m_gameState == GAME_STATE__BATTLE && idle && current && current->m_team == 0 &&
                game.m_turnState == TURN_STATE__NO_ACTION && !current->m_moving) {
                walker = current;
                walkerStart = {walker->m_tile->gridCoords[0], walker->m_tile->gridCoords[1]};
                step = kAwayFromOwn;
            }
            return;
        case kAwayFromOwn: {
            // The pointer first rests on an empty cell beside the party, then moves onto the own character.
            const Cell aside {walkerStart.first, walkerStart.second + 2};
            PointAt(game, aside);
            if (HoverCell(game) == aside) {
                step = kClickOwn;
            }
            return;
        }
        case kClickOwn:
            if (click.Step(game, walkerStart)) {
                turnStateAfterOwn = game.m_turnState;
                turnMenuPage =
                    std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__TURN_MENU) > 0;
                game.m_mouseControls = false;
                press = Press {GLFW_KEY_ENTER};
                step = kMove;
            }
            return;
        case kMove:
            // Enter on the turn menu's first row, MOVE.
            if (!press.down && (!idle || game.m_menuCursor != 0)) {
                return;
            }
            if (press.Step(game)) {
                turnStateAfterMove = game.m_turnState;
                // A reachable tile two cells from the character.
                for (const Tile* t : tiles.m_movementTiles) {
                    const Cell cell {t->gridCoords[0], t->gridCoords[1]};
                    if (Distance(cell, walkerStart) == 2 && !manager.GetCharacterOnTile(const_cast<Tile*>(t))) {
                        target = cell;
                        break;
                    }
                }
                step = target.first < 0 ? kDone : kArrows;
            }
            return;
        case kArrows:
            if (arrows.Step(game, target, idle)) {
                press = Press {GLFW_KEY_ENTER};
                press.Step(game);
                step = kWalk;
            } else if (arrows.presses > 40) {
                step = kDone;   // the arrows lead nowhere
            }
            return;
        case kWalk:
            if (press.down) {
                press.Step(game);
                turnStateAfterEnter = game.m_turnState;
                return;
            }
            if (walker->m_moving || game.m_turnState == TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER || !idle) {
                return;
            }
            arrived = walker->m_tile == tiles.GetTileAt(target.first, target.second);
            press = Press {GLFW_KEY_BACKSPACE};
            step = kCancel;
            return;
        case kCancel:
            if (press.Step(game)) {
                turnStateAfterCancel = game.m_turnState;
                step = kRender;
            }
            return;
        case kRender: {
            // The same frame drawn with and without the selector model, seen from close by.
            cursorAtEnd = CursorCell(game);
            Tile* tile = tiles.GetTileAt(cursorAtEnd.first, cursorAtEnd.second);
            game.m_hideGui = false;   // the grid overlays hide with the GUI
            game.m_windowManager->m_minimised = false;
            const glm::vec3 at = tile->position;
            game.m_camera->LookAt(at + glm::vec3(10.0f, 14.0f, 10.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
            const glm::vec3 centre = gametest::CellOnScreen(game, cursorAtEnd.first, cursorAtEnd.second);
            glReadBuffer(GL_BACK);
            std::unique_ptr<QbtModel> selector = std::move(tiles.m_tileSelectorModel);
            game.Render();
            const std::vector<unsigned char> without = gametest::ReadBackBlock(centre);
            tiles.m_tileSelectorModel = std::move(selector);
            game.Render();
            const std::vector<unsigned char> with = gametest::ReadBackBlock(centre);
            selectorPixels = gametest::ChangedPixels(without, with);
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/confirm_turn_gltest.png", game.m_windowWidth,
                                          game.m_windowHeight);
            step = kDone;
            return;
        }
        case kDone:
            game.m_quitRequested = true;
            return;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(placedCounts, (std::vector<int> {1, 2, 3})) << "a click placed nobody (1, 2, 3 after each):\n" << tail;
    ASSERT_NE(walker, nullptr) << "no party turn within " << framesRun << " frames:\n" << tail;
    EXPECT_EQ(turnStateAfterOwn, TURN_STATE__MENU_SELECT);
    EXPECT_TRUE(turnMenuPage);
    EXPECT_EQ(turnStateAfterMove, TURN_STATE__MOVEMENT);
    ASSERT_NE(target.first, -1) << "no free reachable tile two cells away";
    EXPECT_GE(arrows.presses, 2);
    EXPECT_LE(arrows.presses, 6) << "the arrows did not lead to the tile";
    EXPECT_EQ(turnStateAfterEnter, TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    EXPECT_TRUE(arrived) << tail;
    EXPECT_EQ(turnStateAfterCancel, TURN_STATE__NO_ACTION);
    EXPECT_EQ(cursorAtEnd, target);
    EXPECT_GT(selectorPixels, 100);
    std::cout << "walked from (" << walkerStart.first << ", " << walkerStart.second << ") to (" << target.first << ", "
              << target.second << ") with " << arrows.presses << " arrow presses; " << selectorPixels
              << " pixels show the selector\n";
}
