// Projectiles in the running game (under Xvfb, 25 ms frames): the game object makes the manager with
// its models and links it to the characters and trails; an arrow fired from an attacker to a target
// on a strip of tiles waits out its delay hidden and is drawn at its projected position at the top of
// its arc with its trail; the debug overlay boxes it; the game shuts down with projectiles in flight.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "battle/ProjectileManager.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/DebugGeometry.h"
#include "battle/BattleProgramFixture.h"
#include "render/InstanceRenderer.h"
#include "render/PixelBlocks.h"
#include "render/PngWriter.h"
#include "render/Renderer.h"
#include "render/TrailManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <GL/glew.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct ProjectileProgram : BattleProgram {};

// The RGB sums of a square of pixels around (x, y) of the frame drawn again now.
std::vector<int> Block(TeskGame& game, int x, int y, int half)
{
    game.Render();
    return ReadPixelBlock(x, y, half);
}

// The whole frame, top row first, as the PNG writer takes it.
std::vector<unsigned char> Screenshot(TeskGame& game)
{
    const int w = game.m_windowWidth, h = game.m_windowHeight;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<unsigned char> top(rgba.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::copy(rgba.begin() + (h - 1 - y) * row, rgba.begin() + (h - y) * row, top.begin() + y * row);
    }
    return top;
}

} // namespace

TEST_F(ProjectileProgram, AnArrowWaitsOutItsDelayAndIsDrawnAtTheTopOfItsArcWithItsTrail)
{
    testsupport::ScopedChdir cd(work.Path());
    int64_t now = 0;
    bool linked = false, characterLinked = false, hiddenInDelay = false, boxed = false, ownerForgotten = false;
    size_t models = 0;
    Projectile* arrow = nullptr;
    Projectile* longShot = nullptr;   // over five cells: its arc reaches the 5-unit cap
    glm::vec3 top(0.0f);
    float ground = 0.0f;
    float longTopHeight = -1.0f;
    glm::ivec2 at(0);
    std::vector<int> with, without;
    std::vector<unsigned char> picture;
    int topFrame = -1;
    int width = 0, height = 0;
    float shownHeight = 0.0f;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame > 60) {
            game.m_quitRequested = true;
            return;
        }
        TileManager& tiles = *game.m_tileManager;
        ProjectileManager* projectiles = game.m_projectileManager;
        if (frame == 0) {
            now = game.m_currentCounter;
            const int64_t step = game.m_counterFrequency / 40;
            game.m_counterSource = [&now, step] { return now += step; };
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__SETUP_BATTLE;   // the camera stays where it is put
            game.m_mouseControls = false;
            if (!projectiles) {
                game.m_quitRequested = true;
                return;
            }
            linked = projectiles->m_trailManager == game.m_trailManager &&
                     projectiles->m_instanceRenderer == game.m_instanceRenderer &&
                     game.m_characterManager->m_projectileManager == projectiles;
            for (int type = 0; type < kProjectileTypeCount; ++type) {
                models += projectiles->GetModels(type).size();
            }

            if (!gametest::BuildStoneStrip(game, 6)) {
                game.m_quitRequested = true;
                return;
            }
            tiles.m_revealFinishTime = 0.0f;

            CharacterManager& manager = *game.m_characterManager;
            Player* attacker = manager.CreateCharacter("player/warrior", "portrait_2", "archer", 0, 0, 0, 2.5f,
                                                       glm::vec4(1.0f), -1);
            Player* target = manager.CreateCharacter("player/warrior", "portrait_2", "target", 1, 0, 0, 2.5f,
                                                     glm::vec4(1.0f), -1);
            characterLinked = attacker->m_projectileManager == projectiles;
            manager.m_characters = {attacker, target};
            attacker->m_position = tiles.GetTileAt(0, 0)->position;
            target->m_position = tiles.GetTileAt(1, 0)->position;

            // As a ranged attack fires it: from the attacker's shoulder to the target's chest, heading
            // along the flight + 180 degrees; a short delay keeps the test's frames few.
            const glm::vec3 start = attacker->m_position + glm::vec3(0.0f, 1.5f, 0.0f);
            const glm::vec3 end = target->m_position + glm::vec3(0.0f, 1.0f, 0.0f);
            arrow = projectiles->CreateProjectile("media/assets/qbt/items/arrow.qbt", start, end, 0.05f, 1.0f, 0.05f,
                                                  PROJECTILE_TYPE__ARROW, true, true, attacker);
            if (!arrow) {
                game.m_quitRequested = true;
                return;
            }
            const glm::vec3 d = end - start;
            arrow->m_yaw = glm::degrees(std::atan2(d.x, d.z)) + 180.0f;
            // One cell along x and 0.5 down: 2.4515 units, an arc 1.5 x 2.4515 / 2.4 = 1.5322 high over
            // the halfway point, 1.25 above the ground.
            ground = tiles.GetTileAt(0, 0)->position.y;
            top = glm::vec3(2.4f, ground + 2.7822f, 1.2f);
            longShot = projectiles->CreateProjectile("media/assets/qbt/items/arrow.qbt", start,
                                                     tiles.GetTileAt(5, 0)->position + glm::vec3(0.0f, 1.0f, 0.0f),
                                                     0.05f, 1.0f, 0.05f, PROJECTILE_TYPE__ARROW, true, true, attacker);
            return;
        }
        // Five cells along x and 0.5 down: 12.01 units would rise 7.5, the cap keeps it at 5.
        if (longShot && longTopHeight < 0.0f && longShot->m_phase == 1) {
            longTopHeight = longShot->m_position.y;
        }
        if (topFrame >= 0) {
            game.m_quitRequested = longTopHeight >= 0.0f;   // shutting down with the others still in flight
            return;
        }
        if (!arrow) {
            game.m_quitRequested = true;
            return;
        }
        const bool listed = !projectiles->GetProjectiles().empty();
        if (frame == 1) {
            hiddenInDelay = listed && !arrow->m_instance->visible;
        }
        // The frame the first half ends in: the arrow is at the top of its arc. Seen from the side, the
        // frame is drawn with and without the arrow's instance.
        if (without.empty() && listed && arrow->m_phase == 1) {
            shownHeight = arrow->m_position.y;
            game.m_camera->LookAt(top + glm::vec3(0.0f, 0.5f, -5.0f), top, glm::vec3(0.0f, 1.0f, 0.0f));
            const glm::vec3 s = game.m_renderer->WorldToScreen(arrow->m_position, *game.m_camera);
            at = {static_cast<int>(s.x), static_cast<int>(s.y)};
            with = Block(game, at.x, at.y, 4);
            picture = Screenshot(game);
            width = game.m_windowWidth;
            height = game.m_windowHeight;
            arrow->m_instance->SetVisible(false);
            without = Block(game, at.x, at.y, 4);
            arrow->m_instance->SetVisible(true);
            // The debug overlay boxes it.
            game.m_debugInfo = true;
            game.Render();
            const glm::vec4 white(1.0f, 1.0f, 1.0f, 0.75f);
            for (const DebugTriangle* t : game.m_renderer->m_debugTriangles) {
                boxed = boxed || (t->colours[0] == white && glm::length(t->corners[0] - arrow->m_position) < 0.1f);
            }
            game.m_debugInfo = false;
            topFrame = frame;

            // A character deleted (with the battle's list) while its projectile waits to show leaves no
            // owner behind.
            Player* attacker = game.m_characterManager->m_characters.front();
            Projectile* late = projectiles->CreateProjectile("media/assets/qbt/items/note2.qbt", attacker->m_position,
                                                             top, 0.035f, 1.0f, 1.0f, PROJECTILE_TYPE__NOTE, false,
                                                             true, attacker);
            game.m_characterManager->ClearCharacters();
            ownerForgotten = late && late->m_owner == nullptr;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(characterLinked);
    EXPECT_EQ(models, 14u);
    EXPECT_EQ(out.find("ERROR: Trying to create a new projectile"), std::string::npos) << out;
    ASSERT_NE(arrow, nullptr) << out;
    EXPECT_TRUE(hiddenInDelay);
    EXPECT_TRUE(boxed);
    EXPECT_NEAR(shownHeight, ground + 2.7822f, 1e-3f);
    ASSERT_NE(longShot, nullptr);
    EXPECT_NEAR(longTopHeight, ground + 6.25f, 1e-3f);   // 1.5 - 0.25 + the cap of 5
    EXPECT_GT(topFrame, 2);   // the delay, then the rise
    EXPECT_TRUE(ownerForgotten);
    ASSERT_FALSE(with.empty());
    ASSERT_FALSE(without.empty());
    // The arrow covers most of the block on its projected position.
    EXPECT_GT(CountChangedPixels(with, without), static_cast<int>(with.size()) / 3) << "arrow at " << at.x << "," << at.y;
    EXPECT_TRUE(WritePng(testsupport::BuildDir() + "/projectile_arrow.png", picture, width, height));
    std::cout << "arrow at the top of its arc (" << at.x << ", " << at.y << "): " << CountChangedPixels(with, without)
              << " of " << with.size() << " pixels are the arrow's, in frame " << topFrame << "\n";
}
