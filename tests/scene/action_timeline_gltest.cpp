// An action event timeline in the running game (under Xvfb): a character fades in on its tile, then
// walks two tiles along the row; the battle clock waits, and the battle goes on once the walk is over.
#include "TeskGame.h"
#include "battle/Player.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/PixelBlocks.h"
#include "render/Renderer.h"
#include "scene/ActionEventTimeline.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

struct TimelineInGame : gametest::GameWithBuildMedia {};

} // namespace

TEST_F(TimelineInGame, ACharacterFadesInThenWalksAndTheBattleWaitsForIt)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    bool built = false;
    glm::ivec2 start(0), end(0);
    std::vector<int> startHidden, startShown, endEmpty, endArrived;
    float alphaFirst = -1.0f, alphaShown = -1.0f;
    int stateWhilePlaying = -1, stateAfter = -1, framesPlayed = 0;
    bool clockWhilePlaying = true, clockAfter = false;
    glm::vec3 arrivedAt(0.0f), destination(0.0f);

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__BATTLE;
            game.m_battleStarted = true;
            game.m_mouseControls = false;
            tiles.CreateGrid(3, 1);
            tiles.AllocateTileCache(3, 1);
            Tilezone* zone = tiles.CreateTilezone(glm::vec3(0.0f), 0, 0, false);
            const std::string model = tiles.GetRandomTilesetModelName(TILESET__STONE, 0);
            for (int x = 0; x < 3; ++x) {
                Tile* t = tiles.CreateTile(model, tiles.GridToWorld(x, 0), glm::vec3(0.0f), 0.075f, x, 0, -1, false,
                                           TILESET__STONE);
                if (!t) {
                    game.m_quitRequested = true;
                    return;
                }
                zone->tiles.push_back(t);
                tiles.SetGridTile(x, 0, t);
            }
            tiles.BuildMovementGraph();
            tiles.m_revealFinishTime = 0.0f;
            CharacterManager& manager = *game.m_characterManager;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_characters.push_back(hero);
            hero->m_tile = tiles.GetTileAt(0, 0);
            hero->m_currentNode = 0;
            hero->m_position = hero->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            hero->m_startPosition = hero->m_position;
            destination = tiles.GetTileAt(2, 0)->position;
            const glm::vec3 middle = tiles.GetTileAt(1, 0)->position;
            game.m_camera->LookAt(middle + glm::vec3(0.0f, 5.0f, -10.0f), middle + glm::vec3(0.0f, 1.0f, 0.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f));

            ActionEvent fade;
            fade.m_type = ACTION_EVENT__FADE_CHARACTER;
            fade.m_characterNameId = "hero";
            fade.m_fadeIn = true;
            fade.m_duration = 0.5f;
            fade.m_waitForEnd = true;
            game.m_actionEventTimeline->AddEvent(fade);
            ActionEvent walk;
            walk.m_type = ACTION_EVENT__MOVE_CHARACTER;
            walk.m_characterNameId = "hero";
            walk.m_destination = destination;
            walk.m_waitForEnd = true;
            game.m_actionEventTimeline->AddEvent(walk);
            built = true;
            return;
        }
        // The chest of a character standing on the first and on the last tile.
        const auto chest = [&](int x) {
            const glm::vec3 top = tiles.GetTileAt(x, 0)->position + glm::vec3(0.0f, 1.2f, 0.0f);
            const glm::vec3 p = game.m_renderer->WorldToScreen(top, *game.m_camera);
            return glm::ivec2(static_cast<int>(p.x), static_cast<int>(p.y));
        };
        start = chest(0);
        end = chest(2);
        const bool playing = game.IsActionTimelineRunning();
        if (frame == 1) {
            // The timeline started in the first world frame; its fade has just begun.
            alphaFirst = hero->m_alpha;
            stateWhilePlaying = game.m_gameState;
            startHidden = ReadPixelBlock(start.x, start.y, 6);
            endEmpty = ReadPixelBlock(end.x, end.y, 6);
        } else if (frame == 24) {
            alphaShown = hero->m_alpha;
            startShown = ReadPixelBlock(start.x, start.y, 6);
        }
        if (playing) {
            ++framesPlayed;
            clockWhilePlaying = clockWhilePlaying && game.m_battleClockRunning;
        }
        if (frame > 24 && !playing) {
            stateAfter = game.m_gameState;
            clockAfter = game.m_battleClockRunning;
            arrivedAt = hero->m_position;
            endArrived = ReadPixelBlock(end.x, end.y, 6);
            game.m_quitRequested = true;
        } else if (frame > 400) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(built);
    EXPECT_NE(out.find("[ACTION TIMELINE] Starting to play the action timeline sequence. There are 2 action events "
                       "to play."),
              std::string::npos);
    EXPECT_NE(out.find("[ACTION TIMELINE] Finished the action event timeline sequences!"), std::string::npos);
    EXPECT_EQ(stateWhilePlaying, GAME_STATE__ACTION_EVENT_TIMELINE);
    EXPECT_LT(alphaFirst, 0.1f);
    EXPECT_EQ(alphaShown, 1.0f);
    EXPECT_FALSE(clockWhilePlaying);
    EXPECT_EQ(stateAfter, GAME_STATE__BATTLE);
    EXPECT_TRUE(clockAfter);
    EXPECT_FLOAT_EQ(arrivedAt.x, destination.x);
    EXPECT_FLOAT_EQ(arrivedAt.z, destination.z);
    ASSERT_FALSE(startHidden.empty());
    ASSERT_FALSE(endArrived.empty());
    // The character appears on its first tile, and later stands on the last one.
    const int appeared = CountChangedPixels(startHidden, startShown);
    const int arrived = CountChangedPixels(endEmpty, endArrived);
    EXPECT_GT(appeared, static_cast<int>(startHidden.size()) / 3) << "first tile at " << start.x << "," << start.y;
    EXPECT_GT(arrived, static_cast<int>(endEmpty.size()) / 3) << "last tile at " << end.x << "," << end.y;
    std::cout << "timeline played " << framesPlayed << " frames; fade-in changes " << appeared << " of "
              << startHidden.size() << " pixels on the first tile, the arrival " << arrived << " of "
              << endEmpty.size() << " on the last\n";
}
