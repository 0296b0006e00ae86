// The game object's particles, trails and floating texts in the frame update: made and linked at
// start-up, run while the world runs, given the lighting options every frame, and freed again.
#include "game/TeskGame.h"
#include "core/Camera.h"
#include "render/FloatingTextManager.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "render/TrailManager.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

namespace {

// Builds a game object with the GPU mode off, a counter it drives by hand, a camera and an
// instance renderer, then creates the particle system, world objects, tile manager, trail manager
// and floating text manager, and destroys them all again in TearDown. Frame moves the counter on
// by the given seconds and runs one Update. The tests check that the particle system and tile
// manager point at each other, that particles, texts and trails stand still through the start-up
// hold and while paused, that the lighting options reach the particle system even while paused,
// and that the reveal guard clears a finished reveal.
struct EffectsFrame : testing::Test {
    TeskGame game;
    int64_t now = 0;

    void SetUp() override
    {
        SetGpuMode(GPU_MODE__OFF);
        // Time moves only when Frame advances `now`; with a frequency of 1e9 ticks a second, one
        // tick is a nanosecond.
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        game.m_previousCounter = 0;
        // The world starts held, so the first Frame after set-up leaves particle age and text
        // elapsed at 0.
        game.m_worldHold = WorldHold {true, 0.0f, 0.0f};
        game.m_camera = new Camera(nullptr);
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        game.CreateParticleSystem();
        // World and tile manager creation print to stdout; the capture is read and thrown away so
        // it stays out of the test log.
        testing::internal::CaptureStdout();
        game.CreateWorldObjects();
        game.CreateTileManager();
        testing::internal::GetCapturedStdout();
        game.CreateTrailManager();
        game.CreateFloatingTextManager();
    }

    void TearDown() override
    {
        game.DestroyFloatingTextManager();
        game.DestroyTileManager();
        game.DestroyTrailManager();
        game.DestroyParticleSystem();
        game.DestroyWorldObjects();
        game.m_instanceRenderer->Release();
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    void Frame(double seconds)
    {
        // For example, 0.02 s adds 20,000,000 ticks, which Update reads back as 0.02 s.
        now += static_cast<int64_t>(seconds * 1e9);
        game.Update();
    }
};

} // namespace

TEST_F(EffectsFrame, ParticleSystemAndTileManagerKnowEachOther)
{
    ASSERT_NE(game.m_particleSystem, nullptr);
    EXPECT_EQ(game.m_particleSystem->m_tileManager, game.m_tileManager);
    EXPECT_EQ(game.m_tileManager->m_particleSystem, game.m_particleSystem);
    EXPECT_TRUE(game.m_floatingTextManager->m_draw);
    game.DestroyTileManager();
    // Destroying the tile manager also clears the particle system's pointer to it.
    EXPECT_EQ(game.m_particleSystem->m_tileManager, nullptr);
}

TEST_F(EffectsFrame, WorldEffectsRunOnlyWhileTheWorldRuns)
{
    Particle* particle = game.m_particleSystem->SpawnParticle(glm::vec3(0.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                                                              glm::vec4(1.0f), 1.0f, 10.0f, 0.0f, false, false);
    Trail* trail = game.m_trailManager->CreateTrail(50, glm::vec4(1.0f));
    trail->AddPointPair(glm::vec3(0.0f), glm::vec3(1.0f));
    trail->AddPointPair(glm::vec3(0.0f), glm::vec3(1.0f));
    // A finishing trail loses its pairs as frames run; once it has none left, the manager drops it
    // after a later running frame.
    trail->finishing = true;
    FloatingText* text = game.m_floatingTextManager->AddText("9", glm::vec2(0.0f), glm::vec2(0.0f), 20.0f, 2.0f,
                                                             glm::vec4(1.0f), false, true, true, 1.0f);

    Frame(0.02);   // the start-up hold
    EXPECT_FLOAT_EQ(particle->age, 0.0f);
    EXPECT_FLOAT_EQ(text->elapsed, 0.0f);
    EXPECT_EQ(game.m_trailManager->GetTrails().size(), 1u);

    Frame(0.02);
    EXPECT_NEAR(particle->age, 0.02f, 1e-6f);
    EXPECT_NEAR(text->elapsed, 0.02f, 1e-6f);
    EXPECT_TRUE(trail->edgeA.empty());   // the one pair shrank away

    // A paused frame leaves the particle's age, the text's elapsed time and the trail list as they
    // were.
    game.m_paused = true;
    Frame(0.02);
    EXPECT_NEAR(particle->age, 0.02f, 1e-6f);
    EXPECT_NEAR(text->elapsed, 0.02f, 1e-6f);
    EXPECT_EQ(game.m_trailManager->GetTrails().size(), 1u);

    game.m_paused = false;
    Frame(0.02);
    EXPECT_TRUE(game.m_trailManager->GetTrails().empty());
}

TEST_F(EffectsFrame, LightingOptionsReachTheParticlesEveryFrame)
{
    game.m_paused = true;   // not only while the world runs
    game.m_shadows = false;
    game.m_lighting = true;
    game.m_rimLighting = false;
    Frame(0.02);
    EXPECT_FALSE(game.m_particleSystem->shadowsEnabled);
    EXPECT_TRUE(game.m_particleSystem->useLighting);
    EXPECT_FALSE(game.m_particleSystem->useRimLighting);
    game.m_shadows = true;
    game.m_rimLighting = true;
    Frame(0.02);
    EXPECT_TRUE(game.m_particleSystem->shadowsEnabled);
    EXPECT_TRUE(game.m_particleSystem->useRimLighting);
}

TEST_F(EffectsFrame, RevealGuardEndsAFinishedReveal)
{
    TileManager* tiles = game.m_tileManager;
    // With the clock at 0.5 and the finish at 1.0 a reveal is still running; at 1.0 the guard
    // reports none and resets the finish time to 0.
    tiles->m_revealClock = 0.5f;
    tiles->m_revealFinishTime = 1.0f;
    EXPECT_FALSE(game.NoRevealRunning());
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 1.0f);
    tiles->m_revealClock = 1.0f;
    EXPECT_TRUE(game.NoRevealRunning());
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 0.0f);
}
