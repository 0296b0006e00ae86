// The lighting options reach the characters in the running game: with the shadows option off the
// frame skips the shadow pass, and a character must not sample the shadow map left from an earlier
// frame. The map is filled with occluders before the shadows-off frame, so a character that still
// sampled it would come out darker than in the shadows-on frame.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/PngWriter.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <vector>

namespace {

struct CharacterLightingProgram : BattleProgram {};

struct Frame {
    std::vector<unsigned char> rgba;   // bottom row first
    int width = 0;
    int height = 0;

    const unsigned char* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

Frame ReadFrame(const TeskGame& game)
{
    Frame f;
    f.width = game.m_windowWidth;
    f.height = game.m_windowHeight;
    f.rgba.resize(static_cast<size_t>(f.width) * f.height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
    return f;
}

// Top row first, as the PNG writer takes it.
bool SavePng(const Frame& f, const std::string& name)
{
    std::vector<unsigned char> top(f.rgba.size());
    const size_t row = static_cast<size_t>(f.width) * 4;
    for (int y = 0; y < f.height; ++y) {
        std::copy_n(f.rgba.begin() + static_cast<std::ptrdiff_t>(y * row), row,
                    top.begin() + static_cast<std::ptrdiff_t>((f.height - 1 - y) * row));
    }
    return WritePng(testsupport::BuildDir() + "/" + name, top, f.width, f.height);
}

bool ModelsFollow(const QbtModel* model, bool shadows, bool lighting, bool rim)
{
    return !model ||
           (model->shadowsEnabled == shadows && model->useLighting == lighting && model->useRimLighting == rim);
}

} // namespace

TEST_F(CharacterLightingProgram, WithShadowsOffCharactersDoNotSampleTheShadowMap)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    Frame on, off, hidden;
    glm::ivec2 chest(0);
    bool heroFollowed = false, viewerFollowed = false, ready = false;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__SETUP_BATTLE;   // the camera stays where it is put
            game.m_mouseControls = false;
            game.m_worldParticles = false;   // the set-up's falling particles would cross the hero's chest
            game.m_hideGui = true;           // so would the battle HUD's panels
            if (!gametest::BuildStoneStrip(game, 3)) {
                game.m_quitRequested = true;
                return;
            }
            game.m_tileManager->m_revealFinishTime = 0.0f;
            CharacterManager& manager = *game.m_characterManager;
            hero = manager.CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
            manager.m_characters.push_back(hero);
            hero->m_position = game.m_tileManager->GetTileAt(1, 0)->position + glm::vec3(0.0f, 0.225f, 0.0f);
            const glm::vec3 at = hero->m_position + glm::vec3(0.0f, 0.8f, 0.0f);
            game.m_camera->LookAt(at + glm::vec3(0.0f, 1.0f, -4.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
            game.StoreCameraInAllModeSlots();
            // The light above and beside the hero, aimed at it: the hero stands inside the shadow map.
            game.m_lightFocus = hero->m_position;
            game.m_currentLightOffset = glm::vec3(12.0f, 24.0f, 8.0f);
            game.m_shadows = true;
            ready = true;
            return;
        }
        if (!ready) {
            return;
        }
        if (frame == 1) {
            on = ReadFrame(game);
            const glm::vec3 s = game.m_renderer->WorldToScreen(hero->m_position + glm::vec3(0.0f, 0.6f, 0.0f),
                                                              *game.m_camera);
            chest = {static_cast<int>(s.x), static_cast<int>(s.y)};
            // What the shadow map holds from now on: an occluder in front of every point.
            if (game.m_renderer->BindRenderTarget(game.m_shadowTarget)) {
                glDepthMask(GL_TRUE);   // a clear obeys the depth-write and scissor state a pass left
                glDisable(GL_SCISSOR_TEST);
                glClearDepth(0.0);
                glClear(GL_DEPTH_BUFFER_BIT);
                glClearDepth(1.0);
            }
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            game.m_shadows = false;
            return;
        }
        if (frame == 2) {
            off = ReadFrame(game);
            heroFollowed = ModelsFollow(hero->m_model.get(), false, true, true) && !hero->m_shadowsEnabled;
            viewerFollowed = game.m_lumexBuddy && ModelsFollow(game.m_lumexBuddy->m_headModel.get(), false, true, true) &&
                             ModelsFollow(game.m_lumexBuddy->m_floorTileModel.get(), false, true, true);
            hero->m_alpha = 0.0f;   // the next frame without the hero tells its pixels from the tiles'
            return;
        }
        hidden = ReadFrame(game);
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    ASSERT_TRUE(ready) << out;
    EXPECT_TRUE(heroFollowed);
    EXPECT_TRUE(viewerFollowed);
    ASSERT_FALSE(on.rgba.empty());
    ASSERT_FALSE(off.rgba.empty());
    ASSERT_FALSE(hidden.rgba.empty());
    SavePng(on, "character_shadows_on.png");
    SavePng(off, "character_shadows_off.png");

    // The hero's pixels around its chest: those that change when it is hidden.
    int heroPixels = 0, darker = 0;
    for (int y = chest.y - 20; y <= chest.y + 20; ++y) {
        for (int x = chest.x - 20; x <= chest.x + 20; ++x) {
            if (x < 0 || y < 0 || x >= on.width || y >= on.height) {
                continue;
            }
            const unsigned char* a = on.At(x, y);
            const unsigned char* b = off.At(x, y);
            const unsigned char* h = hidden.At(x, y);
            const int seen = std::abs(b[0] - h[0]) + std::abs(b[1] - h[1]) + std::abs(b[2] - h[2]);
            if (seen < 30) {
                continue;
            }
            ++heroPixels;
            // Without shadows a surface is lit at least as brightly as with them.
            const int drop = (a[0] + a[1] + a[2]) - (b[0] + b[1] + b[2]);
            darker += drop > 9 ? 1 : 0;
        }
    }
    EXPECT_GT(heroPixels, 200) << "hero at " << chest.x << "," << chest.y;
    EXPECT_EQ(darker, 0) << "of " << heroPixels << " hero pixels";
    std::cout << "hero pixels around (" << chest.x << ", " << chest.y << "): " << heroPixels << ", darker without shadows: "
              << darker << "\n";
}
