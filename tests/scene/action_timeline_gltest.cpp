// An action event timeline in the running game (under Xvfb): a character fades in on its tile while the
// battle clock waits, and the battle goes on in the frame the fade ends.
#include "game/TeskGame.h"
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

TEST_F(TimelineInGame, ACharacterFadesInOnItsTileAndTheBattleWaitsForIt)
{
    // Assets are loaded by relative path, so the game runs from the work directory while cd is in
    // scope.
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    bool built = false;
    glm::ivec2 chest(0);
    std::vector<int> hidden, shown;
    float alphaFirst = -1.0f, alphaAfter = -1.0f;
    int stateWhilePlaying = -1, stateAfter = -1, framesPlayed = 0;
    bool clockWhilePlaying = true, clockAfter = false;

    testing::internal::CaptureStdout();
    // RunGame calls the callback once per frame with its number: frame 0 builds the scene and
    // queues the fade, later frames measure.
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            // Fixed frame times keep the fade's frame count the same on every run.
            gametest::UseFixedFrames(game);
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__BATTLE;
            game.m_battleStarted = true;
            game.m_mouseControls = false;
            if (!gametest::BuildStoneStrip(game, 3)) {
                // If the strip cannot be built, the game quits at once and the built check below
                // fails.
                game.m_quitRequested = true;
                return;
            }
            tiles.BuildMovementGraph();
            tiles.m_revealFinishTime = 0.0f;
            CharacterManager& manager = *game.m_characterManager;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_characters.push_back(hero);
            hero->m_tile = tiles.GetTileAt(1, 0);
            hero->m_currentNode = 1;
            hero->m_position = hero->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            hero->m_startPosition = hero->m_position;
            // An opponent standing by, so that the battle is not won at once.
            Player* rival = manager.CreateCharacter("player/warrior", "portrait_2", "rival", 1, 0, 0, 2.5f,
                                                    glm::vec4(1.0f), -1);
            manager.m_characters.push_back(rival);
            rival->m_tile = tiles.GetTileAt(2, 0);
            rival->m_currentNode = 2;
            rival->m_position = rival->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            rival->m_startPosition = rival->m_position;
            const glm::vec3 middle = tiles.GetTileAt(1, 0)->position;
            // The camera looks at the hero's tile from above and behind, so the chest point
            // projects onto the screen.
            game.m_camera->LookAt(middle + glm::vec3(0.0f, 4.0f, -9.0f), middle + glm::vec3(0.0f, 1.5f, 0.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f));

            // Four frames of fade-in (0.1 s > 0.09 s).
            ActionEvent fade;
            fade.m_type = ACTION_EVENT__FADE_CHARACTER;
            fade.m_characterNameId = "hero";
            fade.m_fadeIn = true;
            fade.m_duration = 0.09f;
            fade.m_waitForEnd = true;
            game.m_actionEventTimeline->AddEvent(fade);
            built = true;
            return;
        }
        // The character's chest on its tile.
        const glm::vec3 top = tiles.GetTileAt(1, 0)->position + glm::vec3(0.0f, 1.4f, 0.0f);
        const glm::vec3 p = game.m_renderer->WorldToScreen(top, *game.m_camera);
        chest = {static_cast<int>(p.x), static_cast<int>(p.y)};
        const bool playing = game.IsActionTimelineRunning();
        if (frame == 1) {
            // The timeline started in the first world frame: the character is still invisible.
            alphaFirst = hero->m_alpha;
            stateWhilePlaying = game.m_gameState;
            // Read while the hero's alpha is 0, so these pixels show what lies behind the
            // character.
            hidden = ReadPixelBlock(chest.x, chest.y, 6);
        }
        if (playing) {
            ++framesPlayed;
            // Turns false if the battle clock runs in any frame while the timeline plays.
            clockWhilePlaying = clockWhilePlaying && game.m_battleClockRunning;
        } else {
            // The first frame after the timeline ends is sampled, then the game is asked to quit.
            stateAfter = game.m_gameState;
            clockAfter = game.m_battleClockRunning;
            alphaAfter = hero->m_alpha;
            shown = ReadPixelBlock(chest.x, chest.y, 6);
            game.m_quitRequested = true;
        }
        // Ends the run after frame 30 if the timeline never finishes.
        if (frame > 30) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(built);
    EXPECT_NE(out.find("[ACTION TIMELINE] Starting to play the action timeline sequence. There are 1 action events "
                       "to play."),
              std::string::npos);
    EXPECT_NE(out.find("[ACTION TIMELINE] Finished the action event timeline sequences!"), std::string::npos);
    EXPECT_EQ(stateWhilePlaying, GAME_STATE__ACTION_EVENT_TIMELINE);
    EXPECT_EQ(alphaFirst, 0.0f);
    EXPECT_EQ(framesPlayed, 4);   // it starts in frame 1; frame 5 ends it
    EXPECT_FALSE(clockWhilePlaying);
    EXPECT_EQ(stateAfter, GAME_STATE__BATTLE);
    EXPECT_TRUE(clockAfter);
    EXPECT_EQ(alphaAfter, 1.0f);
    ASSERT_FALSE(hidden.empty());
    ASSERT_FALSE(shown.empty());
    // The character appears on its tile.
    const int appeared = CountChangedPixels(hidden, shown);
    // More than a third of the block must change for the character to count as having appeared.
    EXPECT_GT(appeared, static_cast<int>(hidden.size()) / 3) << "chest at " << chest.x << "," << chest.y;
    // Printed after the capture has ended, so the count goes to the test log.
    std::cout << "the fade-in changes " << appeared << " of " << hidden.size() << " pixels at the character's chest\n";
}
