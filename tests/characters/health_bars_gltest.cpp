// A battle character's overhead bars in the running game (under Xvfb at 1024 x 1024): read back inside
// their 80-pixel rectangles, the HP bar shows green at full HP and its fill between red and green over
// the first third at a third, the MP bar blue when full, pale blue when nearly empty and only its grey
// rest when empty; the black frame shows only around them. Screenshot: health_bars.png beside the build.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct HealthBarsInGame : gametest::GameWithClosedPorts {};

// Reads one pixel of the current read buffer at the truncated window coordinates (y up, as
// glReadPixels counts) and drops its alpha.
glm::ivec3 BarPixel(float x, float y)
{
    unsigned char p[4] = {};
    glReadPixels(static_cast<int>(x), static_cast<int>(y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Turns a 0..1 colour into rounded bytes, so that green's 0.58 becomes lround(147.9) = 148.
glm::ivec3 BarBytes(const glm::vec3& c)
{
    return {static_cast<int>(std::lround(c.r * 255.0f)), static_cast<int>(std::lround(c.g * 255.0f)),
            static_cast<int>(std::lround(c.b * 255.0f))};
}

// Each channel may differ by up to 8 from the expected byte.
bool BarNear(const glm::ivec3& a, const glm::ivec3& b)
{
    return std::abs(a.x - b.x) <= 8 && std::abs(a.y - b.y) <= 8 && std::abs(a.z - b.z) <= 8;
}

std::string BarShow(const glm::ivec3& c)
{
    return std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z);
}

} // namespace

// Frame 0 builds the battle, frame 1 sets step 0's HP and MP, and frames 2 to 4 each check one
// step and then set the next step's values, so each check reads bars drawn from values set a frame
// earlier; frame 5 quits.
TEST_F(HealthBarsInGame, BarsShowTheirFillAndRestInsideTheFrame)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    std::vector<std::string> failures;
    int checked = 0;

    const glm::vec3 green(0.0f, 0.58f, 0.23f), grey(0.24f, 0.24f, 0.24f), blue(0.1f, 0.14f, 0.97f);
    const glm::vec3 red(0.97f, 0.14f, 0.1f), pale(0.71f, 0.74f, 1.0f);
    // HP and MP ratios of each step and what the middle of each part must show.
    const struct {
        float hp, mp;
    } steps[] = {{1.0f, 1.0f}, {1.0f / 3.0f, 0.1f}, {1.0f / 3.0f, 0.0f}};

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        TileManager& tiles = *game.m_tileManager;
        CharacterManager& manager = *game.m_characterManager;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::FinishVersionCheckAndLogIn(game);
            game.m_hideGui = false;
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__BATTLE;
            game.m_turnState = TURN_STATE__MENU_SELECT;
            game.m_alwaysShowHp = true;
            if (!gametest::BuildStoneStrip(game, 5)) {
                game.m_quitRequested = true;
                return;
            }
            tiles.BuildMovementGraph();
            tiles.m_revealFinishTime = 0.0f;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_partyRoster.push_back(hero);
            manager.m_characters.push_back(hero);
            manager.m_currentCharacter = hero;
            hero->m_tile = tiles.GetTileAt(0, 0);
            hero->m_currentNode = 0;
            hero->m_position = hero->m_tile->position;
            // Someone of the other side far down the strip keeps the battle undecided.
            Player* foe = manager.CreateCharacter("player/warrior", "portrait_2", "foe", 1, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_partyRoster.push_back(foe);
            manager.m_characters.push_back(foe);
            foe->m_tile = tiles.GetTileAt(4, 0);
            foe->m_currentNode = 4;
            foe->m_position = foe->m_tile->position;
            const glm::vec3 at = hero->m_position;
            game.m_camera->LookAt(at + glm::vec3(0.0f, 5.0f, -10.0f), at + glm::vec3(0.0f, 2.0f, 0.0f),
                                  glm::vec3(0.0f, 1.0f, 0.0f));
            return;
        }
        // Only reached without a hero when the stone strip could not be built and frame 0 asked to
        // quit.
        if (!hero) {
            return;
        }
        const int step = frame - 2;   // a frame for the camera to settle, then one frame per step
        if (step < 0) {
            hero->m_progress.m_hp = hero->GetMaxHP() * steps[0].hp;
            hero->m_progress.m_mp = hero->GetMaxMP() * steps[0].mp;
            return;
        }
        // All three steps have been checked, so the run ends.
        if (step >= static_cast<int>(std::size(steps))) {
            game.m_quitRequested = true;
            return;
        }
        glReadBuffer(GL_BACK);
        // The hero's two black frames (84 pixels wide) among the frame's screen rectangles.
        const glm::vec3 heroOnScreen = game.m_renderer->WorldToScreen(hero->m_position, *game.m_camera);
        std::vector<const ScreenRect*> frames;
        for (const ScreenRect* r : game.m_renderer->m_screenRects) {
            // A frame is taken only if it is 84 wide, has an opaque black first corner colour, and
            // has its centre within 42 pixels (half its width) of the hero's projected x; the foe
            // four tiles away should fall outside that.
            if (std::abs(r->x1 - r->x0 - 84.0f) < 0.01f && r->colour00 == glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) &&
                std::abs((r->x0 + r->x1) / 2.0f - heroOnScreen.x) < 42.0f) {
                frames.push_back(r);
            }
        }
        if (frames.size() != 2) {
            failures.push_back("step " + std::to_string(step) + ": " + std::to_string(frames.size()) +
                               " bar frames over the hero");
        } else {
            // The frame with the greater y0 is taken as the HP frame and the other as the MP
            // frame.
            const ScreenRect* hpFrame = frames[0]->y0 > frames[1]->y0 ? frames[0] : frames[1];
            const ScreenRect* mpFrame = hpFrame == frames[0] ? frames[1] : frames[0];
            // The bar starts 2 pixels inside the 84-pixel frame, so 80 pixels remain for fill and
            // rest.
            const float left = hpFrame->x0 + 2.0f;
            auto expect = [&](const char* what, float x, float y, const glm::vec3& colour) {
                const glm::ivec3 seen = BarPixel(x, y);
                ++checked;
                if (!BarNear(seen, BarBytes(colour))) {
                    failures.push_back("step " + std::to_string(step) + " " + what + " at " +
                                       std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                                       " shows " + BarShow(seen) + ", not " + BarShow(BarBytes(colour)));
                }
            };
            const float hpY = (hpFrame->y0 + hpFrame->y1) / 2.0f;
            const float mpY = mpFrame->y0 + 5.0f;   // the middle of the 6-pixel MP bar
            // A fill of ratio r covers 80r pixels: its middle is at left + 40r and the grey rest's
            // middle at left + 80r + 40(1 - r); at r = 1/3 these are left + 13 and left + 53.
            const float r = steps[step].hp, q = steps[step].mp;
            // The HP fill blends from red at zero to green at full; at a third it is one part
            // green to two parts red.
            const glm::vec3 hpFill = r * green + (1.0f - r) * red;
            // At q = 0.1 the MP fill is 0.1 blue plus 0.9 pale, sampled at left + 4, and the rest
            // is sampled at left + 44.
            const glm::vec3 mpFill = q * blue + (1.0f - q) * pale;
            expect("HP fill", left + 40.0f * r, hpY, hpFill);
            if (r < 1.0f) {
                expect("HP rest", left + 80.0f * r + 40.0f * (1.0f - r), hpY, grey);
            }
            // An empty MP bar has no fill to sample, so only its grey rest is checked.
            if (q > 0.0f) {
                expect("MP fill", left + 40.0f * q, mpY, mpFill);
            }
            if (q < 1.0f) {
                expect("MP rest", left + 80.0f * q + 40.0f * (1.0f - q), mpY, grey);
            }
            // Half a pixel in from the frame's left edge lies on the black frame itself, beside
            // the bar.
            expect("HP frame", hpFrame->x0 + 0.5f, hpY, glm::vec3(0.0f));
            // The third-HP, nearly empty MP step is the one kept as the screenshot.
            if (step == 1) {
                gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/health_bars.png", game.m_windowWidth,
                                              game.m_windowHeight);
            }
        }
        const int next = step + 1;
        // The values for the next step are set after this frame's reads, so the next frame draws
        // them.
        if (next < static_cast<int>(std::size(steps))) {
            hero->m_progress.m_hp = hero->GetMaxHP() * steps[next].hp;
            hero->m_progress.m_mp = hero->GetMaxMP() * steps[next].mp;
        }
    });
    // The captured output is discarded.
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    // The three steps make 3, 5 and 4 checks, 12 in all, so fewer means some step found no pair of
    // frames.
    EXPECT_GE(checked, 12);
}
