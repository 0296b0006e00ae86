// The frame update drives the instanced renderer: fades and transforms every frame, the lighting
// options, and a new depth order when the translucent copies may have changed place on screen.
#include "game/TeskGame.h"
#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"

#include <gtest/gtest.h>

namespace {

struct InstanceFrameFixture : testing::Test {
    TeskGame game;
    int64_t now = 0;
    QbtMatrix matrix;

    void SetUp() override
    {
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        game.m_previousCounter = 0;
        game.m_camera = new Camera(nullptr);
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        matrix.size = glm::uvec3(1, 1, 1);
        matrix.colours = {0xFF0000FFu};
        matrix.masks = {0x7E};
        CountMatrixFaces(matrix);
        BuildMatrixMesh(matrix);
    }

    void TearDown() override
    {
        game.m_instanceRenderer->Release();
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
    }

    void Frame(double seconds)
    {
        now += static_cast<int64_t>(seconds * 1e9);
        game.Update();
    }
};

} // namespace

TEST_F(InstanceFrameFixture, UpdateRunsFadesPushesOptionsAndResortsInSetup)
{
    ModelInstance* instance = game.m_instanceRenderer->CreateInstance("cube", &matrix, glm::vec3(1, 0, 0),
                                                                       glm::vec3(0.0f), 1.0f);
    ASSERT_NE(instance, nullptr);
    ModelTemplate& t = *instance->modelTemplate;
    instance->FadeTo(0.0f);
    game.m_paused = true;   // the instanced renderer runs even while the world stands still
    game.m_shadows = false;
    game.m_lighting = true;
    game.m_rimLighting = false;
    Frame(0.025);
    EXPECT_FALSE(instance->transformDirty);
    EXPECT_NEAR(instance->alpha, 0.9f, 1e-5f);
    EXPECT_FALSE(game.m_instanceRenderer->shadowsEnabled);
    EXPECT_TRUE(game.m_instanceRenderer->useLighting);
    EXPECT_FALSE(game.m_instanceRenderer->useRimLighting);

    game.m_instanceRenderer->PrepareTransparent(t, *game.m_camera);
    EXPECT_FALSE(t.transparentListsStale);
    instance->fadeActive = false;   // hold still so only the frame can mark the lists
    Frame(0.025);
    EXPECT_FALSE(t.transparentListsStale);
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    Frame(0.025);
    EXPECT_TRUE(t.transparentListsStale);
}
