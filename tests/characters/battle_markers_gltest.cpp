// A battle character's markers in the running game (under Xvfb): while it moves, the grey, translucent
// preview of it stands on the tile under the cursor with the arrow head in front of it; once the
// turn state leaves Movement both are gone from the frame.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/PixelBlocks.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

namespace {

struct BattleMarkersInGame : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media", work.Path() / "media");
        // The config its own (a folder of links but for the files the game is pointed with), every address at
        // the closed port.
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }
};

} // namespace

TEST_F(BattleMarkersInGame, TheMovePreviewAndArrowHeadStandOnTheTargetTileWhileMoving)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    glm::ivec2 preview(0), head(0);
    std::vector<int> moving, moved, headMoving, headMoved;
    bool built = false;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__BATTLE;
            game.m_turnState = TURN_STATE__MOVEMENT;
            game.m_mouseControls = false;
            if (!gametest::BuildStoneStrip(game, 3)) {
                game.m_quitRequested = true;
                return;
            }
            tiles.BuildMovementGraph();
            tiles.m_revealFinishTime = 0.0f;
            CharacterManager& manager = *game.m_characterManager;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_characters.push_back(hero);
            manager.m_currentCharacter = hero;
            hero->m_tile = tiles.GetTileAt(0, 0);
            hero->m_currentNode = 0;
            hero->m_position = hero->m_tile->position;
            tiles.m_movementTiles = {tiles.GetTileAt(1, 0)};
            tiles.SetCursorGridPosition(1, 0);
            const glm::vec3 target = tiles.GetTileAt(1, 0)->position;
            game.m_camera->LookAt(target + glm::vec3(0.0f, 4.0f, -9.0f), target + glm::vec3(0.0f, 1.5f, 0.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f));
            built = true;
            return;
        }
        const glm::vec3 target = tiles.GetTileAt(1, 0)->position;
        // The preview's chest (it stands 0.225 above the tile) and the arrow head 0.45 above it.
        const glm::vec3 p = game.m_renderer->WorldToScreen(target + glm::vec3(0.0f, 1.4f, 0.0f), *game.m_camera);
        const glm::vec3 h = game.m_renderer->WorldToScreen(target + glm::vec3(0.0f, 0.45f, 0.0f), *game.m_camera);
        preview = {static_cast<int>(p.x), static_cast<int>(p.y)};
        head = {static_cast<int>(h.x), static_cast<int>(h.y)};
        if (frame == 2) {
            moving = ReadPixelBlock(preview.x, preview.y, 6);
            headMoving = ReadPixelBlock(head.x, head.y, 3);
            game.m_turnState = TURN_STATE__MENU_SELECT;
        } else if (frame == 4) {
            moved = ReadPixelBlock(preview.x, preview.y, 6);
            headMoved = ReadPixelBlock(head.x, head.y, 3);
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(built);
    ASSERT_FALSE(moving.empty());
    ASSERT_FALSE(moved.empty());
    // Most of the block over the target changes when the preview goes away.
    EXPECT_GT(CountChangedPixels(moving, moved), static_cast<int>(moving.size()) / 3)
        << "preview at " << preview.x << "," << preview.y;
    EXPECT_GT(CountChangedPixels(headMoving, headMoved), 0) << "arrow head at " << head.x << "," << head.y;
    std::cout << "preview block: " << CountChangedPixels(moving, moved) << " of " << moving.size()
              << " pixels change; arrow head block: " << CountChangedPixels(headMoving, headMoved) << " of "
              << headMoving.size() << "\n";
}
