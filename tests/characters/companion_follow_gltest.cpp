// The companion pet and the wings in the running game (under Xvfb): a Kobit with a dog walks three
// cells of the battle map built from code (an enemy stands far off, so the battle goes on), the debug
// overlay shows the path its dog follows, and a second after the walk the dog stands beside it on
// screen; in the character viewer a winged Kobit's wings beat.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/DebugGeometry.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

namespace companionfollowtest {

struct CompanionInGame : gametest::GameWithBuildMedia {};

// One fixed 0.025 s step of the world with the characters' pose composition the frame's render would
// run (the model follows the character's matrix of the last one). Drawing a frame is the slow part
// under Xvfb, so the tests draw only the frames they look at.
void StepWorld(TeskGame& game)
{
    game.Update();
    for (Player* p : game.m_characterManager->m_characters) {
        p->ComposeBodyPartMatrices();
    }
}

// A magenta pixel of a debug post within the square around (x, y) (y up).
bool MagentaNear(int x, int y, int half)
{
    for (int dy = -half; dy <= half; ++dy) {
        for (int dx = -half; dx <= half; ++dx) {
            const glm::ivec3 p = gametest::ReadBackPixel(x + dx, y + dy);
            if (p.r > 150 && p.b > 150 && p.g < 110) {
                return true;
            }
        }
    }
    return false;
}

// Pixels that the pet changes in the block and that are brownish like the dog's coat there: red over
// green over blue.
int BrownPetPixels(const std::vector<unsigned char>& with, const std::vector<unsigned char>& without)
{
    int brown = 0;
    for (size_t i = 0; i + 3 < with.size() && i + 3 < without.size(); i += 4) {
        const int r = with[i];
        const int g = with[i + 1];
        const int b = with[i + 2];
        const int change = std::abs(r - without[i]) + std::abs(g - without[i + 1]) + std::abs(b - without[i + 2]);
        brown += change > 30 && r > g && g > b && r - b > 40;
    }
    return brown;
}

TEST_F(CompanionInGame, APetFollowsItsOwnerAlongTheRecordedPath)
{
    testsupport::ScopedChdir cd(work.Path());
    std::filesystem::create_directories(testsupport::BuildDir() + "/screenshots");
    Player* hero = nullptr;
    size_t magentaLines = 0;
    size_t pathPoints = 0;
    bool linesOnPath = true;
    int steps = 0;        // world steps since the walk began
    int debugStep = -1;
    bool postShown = false;
    int walkEnded = -1;
    float petDistance = 100.0f;
    int petPixels = 0;
    int brownPixels = 0;
    bool onScreen = false;
    bool battleGoesOn = false;
    const int startX = 2;
    const int startY = 4;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        CharacterManager& manager = *game.m_characterManager;
        if (frame == 0) {
            gametest::FinishVersionCheckAndLogIn(game);
            gametest::UseFixedFrames(game);
            gametest::BuildBattleMapFromCode(game);
            game.SetGameState(GAME_STATE__BATTLE);
            game.m_turnState = TURN_STATE__MOVEMENT;
            game.m_mouseControls = false;
            TileManager& tiles = *game.m_tileManager;
            tiles.m_revealFinishTime = 0.0f;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), 0);
            if (hero) {
                manager.m_characters.push_back(hero);   // the manager frees it
            }
            // A standing enemy on the map's far corner: without one the battle would be won at once and
            // the end-of-battle transition would cover the frame the dog is read in.
            Player* foe =
                manager.CreateCharacter("player/warrior", "portrait_2", "foe", 1, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            const int foeX = tiles.m_gridTilesX - 1;
            const int foeY = tiles.m_gridTilesY - 1;
            Tile* foeTile = tiles.GetTileAt(foeX, foeY);
            if (foe) {
                manager.m_characters.push_back(foe);   // the manager frees it
            }
            if (!hero || !hero->m_lumexBuddy || !tiles.GetTileAt(startX, startY) || !foe || !foeTile) {
                hero = nullptr;
                game.m_quitRequested = true;
                return;
            }
            foe->m_tile = foeTile;
            foe->m_currentNode = foeX + foeY * tiles.m_gridTilesX;
            foe->m_position = foe->m_startPosition = foe->m_pathTarget =
                foeTile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            manager.m_currentCharacter = hero;
            hero->EquipPet("Dog", false);
            Tile* tile = tiles.GetTileAt(startX, startY);
            hero->m_tile = tile;
            hero->m_currentNode = startX + startY * tiles.m_gridTilesX;
            hero->m_position = hero->m_startPosition = hero->m_pathTarget = tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            LumexBuddy& model = *hero->m_lumexBuddy;
            model.m_companionPosition = model.m_companionTarget = hero->m_position + glm::vec3(0.5f, 0.3f, 0.5f);
            hero->SetPathToTile(startX + 3, startY);
            if (hero->m_pathStepsLeft < 0) {
                hero = nullptr;
                game.m_quitRequested = true;
                return;
            }
            hero->m_pathActive = true;
            hero->m_pathAdvance = true;
            return;
        }
        if (!hero) {
            game.m_quitRequested = true;
            return;
        }
        LumexBuddy& model = *hero->m_lumexBuddy;
        const Camera& camera = *game.m_camera;
        const Renderer& renderer = *game.m_renderer;
        game.m_quitRequested = true;

        // During the walk: the debug overlay's posts stand on the path the dog follows.
        for (int step = 0; step < 80 && !(hero->m_pathActive && !model.m_path.empty()); ++step) {
            StepWorld(game);
            ++steps;
        }
        if (!hero->m_pathActive || model.m_path.empty()) {
            return;
        }
        debugStep = steps;
        game.m_debugInfo = true;
        game.m_hideGui = false;
        game.Render();
        pathPoints = model.m_path.size();
        const glm::vec4 magenta(1.0f, 0.0f, 1.0f, 1.0f);
        size_t k = 0;
        for (const DebugLine* line : renderer.m_debugLines) {
            if (line->startColour != magenta) {
                continue;
            }
            ++magentaLines;
            linesOnPath = linesOnPath && k < model.m_path.size() && line->start == model.m_path[k]->m_position &&
                          line->end == line->start + glm::vec3(0.0f, 1.0f, 0.0f);
            ++k;
        }
        for (const auto& point : model.m_path) {
            const glm::vec3 s = renderer.WorldToScreen(point->m_position + glm::vec3(0.0f, 0.5f, 0.0f), camera);
            postShown = postShown || MagentaNear(static_cast<int>(s.x), static_cast<int>(s.y), 3);
        }
        gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/screenshots/companion_path_debug.png",
                                      game.m_windowWidth, game.m_windowHeight);
        game.m_debugInfo = false;
        game.m_hideGui = true;

        // A second after the walk the dog stands beside its owner, drawn where it is projected.
        for (int step = 0; step < 400 && hero->m_pathActive; ++step) {
            StepWorld(game);
            ++steps;
        }
        if (hero->m_pathActive) {
            return;
        }
        walkEnded = steps;
        for (int step = 0; step < 40; ++step) {
            StepWorld(game);
        }
        battleGoesOn = !game.m_battleWon && !game.m_screenTransition.active;
        const glm::vec3 d = model.m_companionPosition - hero->m_position;
        petDistance = glm::length(glm::vec2(d.x, d.z));
        game.Render();
        const glm::vec3 s = renderer.WorldToScreen(model.m_companionPosition + glm::vec3(0.0f, 0.15f, 0.0f), camera);
        onScreen = s.x > 48 && s.y > 32 && s.x < game.m_windowWidth - 48 && s.y < game.m_windowHeight - 32;
        const std::vector<unsigned char> with = gametest::ReadBackBlock(s);
        gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/screenshots/companion_follows.png",
                                      game.m_windowWidth, game.m_windowHeight);
        // The same frame without the dog.
        std::unique_ptr<QbtModel> dog = std::move(model.m_companionModel);
        std::unique_ptr<QbtModel> eyes = std::move(model.m_companionEyesModel);
        std::unique_ptr<QbtModel> blink = std::move(model.m_companionEyesBlinkModel);
        game.Render();
        const std::vector<unsigned char> without = gametest::ReadBackBlock(s);
        model.m_companionModel = std::move(dog);
        model.m_companionEyesModel = std::move(eyes);
        model.m_companionEyesBlinkModel = std::move(blink);
        petPixels = gametest::ChangedPixels(with, without);
        brownPixels = BrownPetPixels(with, without);
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_NE(hero, nullptr) << out;
    EXPECT_GE(debugStep, 1);
    EXPECT_GE(pathPoints, 1u);
    EXPECT_EQ(magentaLines, pathPoints);
    EXPECT_TRUE(linesOnPath);
    EXPECT_TRUE(postShown);
    ASSERT_GE(walkEnded, 0);
    EXPECT_TRUE(battleGoesOn) << "the battle ended, or a screen transition covers the frame the dog is read in";
    EXPECT_LT(petDistance, 1.5f);
    EXPECT_TRUE(onScreen);
    EXPECT_GT(petPixels, 30);
    EXPECT_GT(brownPixels, petPixels / 3);
    std::cout << "path of " << pathPoints << " points after " << debugStep << " steps, walk ended after " << walkEnded
              << ", dog " << petDistance << " from its owner a second later: " << petPixels
              << " pixels are the dog's, " << brownPixels << " of them brown\n";
}

// The wings' beat itself, apart from the hover that lifts the whole Kobit: the clock set at 0.375 s into
// the climb (of 1 s), the flap at 0.4 s and 0.65 s is 5 - 40 u with u the climb's ease-in-out share
// (0.32 and 0.755): -7.8 and -25.2 degrees, the height 1.75 + 2 u (2.39 and 3.26). The second frame is
// read again with the wings turned back to the first frame's flap, everything else as it stands: the
// pixels that differ are the beat's alone.
TEST_F(CompanionInGame, WingsBeatInTheCharacterViewer)
{
    testsupport::ScopedChdir cd(work.Path());
    std::filesystem::create_directories(testsupport::BuildDir() + "/screenshots");
    const int id = 7;
    bool shown = false;
    bool onScreen = false;
    glm::vec3 at(0.0f);
    std::vector<unsigned char> second;
    std::vector<unsigned char> secondWithFirstFlap;
    float flaps[2] = {0.0f, 0.0f};
    float heights[2] = {0.0f, 0.0f};
    glm::mat4 firstWings[2];

    // The left wing's middle on screen.
    auto wingOnScreen = [](TeskGame& game, const LumexBuddy& viewer) {
        const QbtMatrix& wing = *viewer.m_leftWingMatrix;
        const glm::vec3 local = viewer.m_scale * (glm::vec3(wing.position) + 0.5f * glm::vec3(wing.size));
        const glm::vec4 world = viewer.m_modelMatrix * wing.animationTransform * glm::vec4(local, 1.0f);
        return game.m_renderer->WorldToScreen(glm::vec3(world), *game.m_camera);
    };

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        LumexBuddy* viewer = game.m_lumexBuddy;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
            game.m_lumexBuddyDatabase->ImportSingle(id, id);
            LumexBuddyRecord* record = game.m_lumexBuddyDatabase->FindRecord(id);
            if (!viewer || !record) {
                game.m_quitRequested = true;
                return;
            }
            record->m_accessory = 6;
            record->m_emote = 0;
            game.m_viewerIndex = id;
            viewer->SetFromRecord(id);
            viewer->m_wingElapsed = 0.375f;
            viewer->m_wingPhase = 0;
            shown = viewer->m_leftWingMatrix != nullptr;
            return;
        }
        if (!shown) {
            game.m_quitRequested = true;
            return;
        }
        if (frame == 1) {
            flaps[0] = viewer->m_wingFlap;
            heights[0] = viewer->m_wingHeight;
            firstWings[0] = viewer->m_partMatrices[16];
            firstWings[1] = viewer->m_partMatrices[17];
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/screenshots/viewer_wings.png",
                                          game.m_windowWidth, game.m_windowHeight);
            for (int step = 1; step < 10; ++step) {   // with the next frame's own step, 0.25 s
                StepWorld(game);
            }
            return;
        }
        // 0.25 s later: the frame as drawn, and again with the first frame's wings.
        flaps[1] = viewer->m_wingFlap;
        heights[1] = viewer->m_wingHeight;
        at = wingOnScreen(game, *viewer);
        onScreen = at.x > 48 && at.y > 32 && at.x < game.m_windowWidth - 48 && at.y < game.m_windowHeight - 32;
        second = gametest::ReadBackBlock(at);
        const glm::mat4 kept[2] = {viewer->m_partMatrices[16], viewer->m_partMatrices[17]};
        viewer->m_partMatrices[16] = firstWings[0];
        viewer->m_partMatrices[17] = firstWings[1];
        viewer->ComposePartMatrices();
        game.Render();
        secondWithFirstFlap = gametest::ReadBackBlock(at);
        viewer->m_partMatrices[16] = kept[0];
        viewer->m_partMatrices[17] = kept[1];
        viewer->ComposePartMatrices();
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(shown) << out;
    EXPECT_TRUE(onScreen) << at.x << ", " << at.y;
    EXPECT_NEAR(flaps[0], -7.8f, 0.05f);
    EXPECT_NEAR(flaps[1], -25.2f, 0.05f);
    EXPECT_NEAR(heights[0], 2.39f, 0.01f);
    EXPECT_NEAR(heights[1], 3.26f, 0.01f);
    ASSERT_FALSE(second.empty());
    // A twentieth of the block round the wing moves with the beat alone.
    const int beat = gametest::ChangedPixels(second, secondWithFirstFlap);
    EXPECT_GT(beat, static_cast<int>(second.size() / 4) / 20) << "the wings did not beat";
    std::cout << "left wing at " << at.x << ", " << at.y << ": " << beat << " of " << second.size() / 4
              << " pixels change with the beat alone (flap " << flaps[0] << " to " << flaps[1] << ")\n";
}

} // namespace companionfollowtest
