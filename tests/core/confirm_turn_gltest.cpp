// One single-player turn in the running game, driven by the confirm and cancel keys alone (mouse
// controls off): three characters placed on start tiles, the own character confirmed (the turn menu,
// page 15, opens), MOVE, a reachable tile confirmed, the walk; then cancel backs out to choosing on the
// grid and the frame shows the cursor selector on the character's new tile.
#include "TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "render/PixelBlocks.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kTurnGrass = "media/assets/qbt/tileset/grass/0_empty_1.qbt";
constexpr int kTurnGrid = 6;

struct ConfirmTurnProgram : BattleProgram {};

void BuildTurnGrid(TeskGame& game)
{
    TileManager& tiles = *game.m_tileManager;
    tiles.CreateGrid(kTurnGrid, kTurnGrid);
    tiles.AllocateTileCache(kTurnGrid, kTurnGrid);
    const int mode = game.m_gameMode;
    game.m_gameMode = GAME_MODE__DEBUG;   // a bare zone, without the level loaders
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(7.2f, 0.0f, 7.2f), 0, 0, false);
    game.m_gameMode = mode;
    for (int y = 0; y < kTurnGrid; ++y) {
        for (int x = 0; x < kTurnGrid; ++x) {
            Tile* t = tiles.CreateTile(kTurnGrass, tiles.GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y, -1, true,
                                       TILESET__GRASS);
            zone->tiles.push_back(t);
            tiles.SetGridTile(x, y, t);
        }
    }
    tiles.MarkTileLayoutChanged();
    tiles.BuildMovementGraph();
}

void ConfirmOnce(TeskGame& game)
{
    game.m_confirmPressed = true;
    game.m_confirmArmed = true;
    game.ConfirmSelection(0.0);
    game.m_confirmPressed = false;
}

} // namespace

TEST_F(ConfirmTurnProgram, PlaceMoveByConfirmAndSeeTheSelectorOnTheNewTile)
{
    testsupport::ScopedChdir cd(work.Path());
    enum Step { kSetUp, kWalking, kDone };
    Step step = kSetUp;
    int placed = -1, stateAfterPlacement = -1, turnStateAfterOwn = -1, turnStateAfterMove = -1;
    int turnStateAfterCancel = -1;
    bool turnMenuPage = false, arrived = false;
    int walkFrames = 0, selectorPixels = 0;
    Player* walker = nullptr;
    Tile* target = nullptr;

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        if (frame < 1) {
            return;
        }
        if (step == kSetUp) {
            BuildTurnGrid(game);
            TileManager& tiles = *game.m_tileManager;
            CharacterManager& manager = *game.m_characterManager;
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__SETUP_BATTLE;
            game.m_mapName = "no_such_map";
            game.m_mouseControls = false;
            game.m_battleTimersEnabled = false;
            game.m_placementCount = 3;
            game.m_placedCount = 0;
            for (int x = 0; x < 3; ++x) {
                tiles.AddPlacementTile(tiles.GetTileAt(x, 0), 1);
            }
            std::vector<Player*> party;
            for (int i = 0; i < 3; ++i) {
                Player* p = manager.CreateCharacter("player/warrior", "portrait_2", "member" + std::to_string(i), 0, 0,
                                                    0, 2.5f, glm::vec4(1.0f), -1);
                manager.m_partyRoster.push_back(p);   // the roster owns them
                manager.AddPlacementCharacter(p);
                party.push_back(p);
            }
            // The enemy waits far off, so that the battle is not won at once.
            Player* enemy = manager.CreateCharacter("player/warrior", "portrait_2", "enemy", 0, 0, 0, 2.5f,
                                                    glm::vec4(1.0f), -1);
            manager.m_opponentRoster.push_back(enemy);
            enemy->m_team = 1;
            enemy->m_aiControlled = true;
            Tile* far = tiles.GetTileAt(5, 5);
            game.SettleOnPlacementTile(*enemy, *far, 2);
            enemy->m_tile = far;
            enemy->m_currentNode = 5 + 5 * kTurnGrid;
            manager.m_characters.push_back(enemy);
            for (int x = 0; x < 3; ++x) {
                tiles.SetCursorGridPosition(x, 0);
                ConfirmOnce(game);
            }
            placed = game.m_placedCount;
            stateAfterPlacement = game.m_gameState;
            // The turn below is set up by hand: the battle start just played (which would rebuild the
            // map under the test's tiles) is dropped.
            game.m_sceneSequencer->Clear();
            game.m_sceneSequencer->Update(0.0f);

            // The first party member's turn: the cursor on it, confirm opens the turn menu.
            walker = party[0];
            manager.m_currentCharacter = walker;
            game.m_battleStarted = true;
            game.SetTurnState(TURN_STATE__NO_ACTION);
            tiles.SetCursorGridPosition(0, 0);
            game.m_rosterCharacter = walker;
            game.m_camera->m_moveActive = false;
            ConfirmOnce(game);
            turnStateAfterOwn = game.m_turnState;
            turnMenuPage = std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__TURN_MENU) > 0;

            // MOVE, then a reachable tile two cells ahead.
            game.m_camera->m_moveActive = false;
            game.m_menuCursor = 0;
            ConfirmOnce(game);
            target = tiles.GetTileAt(0, 2);
            if (std::find(tiles.m_movementTiles.begin(), tiles.m_movementTiles.end(), target) ==
                tiles.m_movementTiles.end()) {
                target = tiles.m_movementTiles.empty() ? nullptr : tiles.m_movementTiles.back();
            }
            if (target) {
                tiles.SetCursorGridPosition(target->gridCoords[0], target->gridCoords[1]);
            }
            ConfirmOnce(game);
            turnStateAfterMove = game.m_turnState;
            step = kWalking;
            return;
        }
        if (step == kWalking) {
            ++walkFrames;
            const bool settled = !walker->m_moving && game.m_turnState != TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER;
            if (!settled && walkFrames < 2000) {
                return;
            }
            arrived = target && walker->m_tile == target;
            // Cancel backs out of the turn menu to choosing on the grid; the cursor stays on the new tile.
            game.m_camera->m_moveActive = false;
            game.m_cancelPressed = true;
            game.m_cancelArmed = true;
            game.HandleCancel(0.0f);
            game.m_cancelPressed = false;
            turnStateAfterCancel = game.m_turnState;

            TileManager& tiles = *game.m_tileManager;
            if (target) {
                tiles.SetCursorGridPosition(target->gridCoords[0], target->gridCoords[1]);
                const glm::vec3 at = target->position;
                game.m_camera->LookAt(at + glm::vec3(10.0f, 14.0f, 10.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
                const glm::vec3 pixel = game.m_renderer->WorldToScreen(at + glm::vec3(0.0f, 0.4f, 0.0f), *game.m_camera);
                const int px = static_cast<int>(pixel.x);
                const int py = static_cast<int>(pixel.y);
                // The same frame with and without the selector model.
                std::unique_ptr<QbtModel> selector = std::move(tiles.m_tileSelectorModel);
                game.Render();
                const std::vector<int> without = ReadPixelBlock(px, py, 40);
                tiles.m_tileSelectorModel = std::move(selector);
                game.Render();
                const std::vector<int> with = ReadPixelBlock(px, py, 40);
                selectorPixels = CountChangedPixels(without, with);
            }
            game.m_characterManager->m_currentCharacter = nullptr;
            game.m_characterManager->m_characters.clear();
            game.m_gameMode = GAME_MODE__FRONT_END;
            game.m_gameState = GAME_STATE__NO_STATE;
            step = kDone;
            return;
        }
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(stateAfterPlacement, GAME_STATE__BATTLE);
    EXPECT_EQ(turnStateAfterOwn, TURN_STATE__MENU_SELECT);
    EXPECT_TRUE(turnMenuPage);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(turnStateAfterMove, TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    EXPECT_LT(walkFrames, 2000);
    EXPECT_TRUE(arrived) << out;
    EXPECT_EQ(turnStateAfterCancel, TURN_STATE__NO_ACTION);
    EXPECT_GT(selectorPixels, 100);
}
