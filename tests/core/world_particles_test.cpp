// The world particles through the frame update: where and when motes come, their ring, colours and
// lives in battle and in the character viewer, and the forging hammer's sparks.
#include "ViewerInGame.h"

#include "render/ParticleSystem.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include <cmath>

namespace {

struct WorldParticles : gametest::ViewerInGame {
    void SetUp() override
    {
        ViewerInGame::SetUp();
        game.m_worldParticles = true;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_worldParticleTimer = 0.0f;
        game.m_worldParticleInterval = 0.075f;
    }
    size_t Count() const { return game.m_particleSystem->GetParticles().size(); }
    const Particle& Last() const { return *game.m_particleSystem->GetParticles().back(); }
    // The viewer model showing an imported record.
    void ShowRecord(int id, int heldItem)
    {
        AddRecord(id)->m_heldItem = heldItem;
        MakeViewerModel();
        game.m_lumexBuddy->SetFromRecord(id);
        game.m_lumexBuddy->m_autoEmote = false;
    }
};

} // namespace

TEST_F(WorldParticles, TheTimerWaitsWhereMotesAreNotAllowedAndTheFirstAllowedFrameSpawns)
{
    const struct {
        const char* name;
        bool option;
        int mode;
        int state;
    } closed[] = {
        {"option off", false, GAME_MODE__GAME, GAME_STATE__BATTLE},
        {"front end", true, GAME_MODE__FRONT_END, GAME_STATE__BATTLE},
        {"map editor", true, GAME_MODE__MAP_EDITOR, GAME_STATE__BATTLE},
        {"party roster", true, GAME_MODE__PARTY_ROSTER, GAME_STATE__BATTLE},
        {"exploration", true, GAME_MODE__GAME, GAME_STATE__EXPLORATION},
    };
    for (const auto& c : closed) {
        SCOPED_TRACE(c.name);
        game.m_worldParticles = c.option;
        game.m_gameMode = c.mode;
        game.m_gameState = c.state;
        game.m_worldParticleTimer = 0.0f;
        const size_t before = Count();
        for (int i = 0; i < 4; ++i) {
            Frame();
        }
        const float held = game.m_worldParticleTimer;
        EXPECT_GE(held, 0.075f);
        EXPECT_LT(held, 0.075f + 0.025f);
        for (int i = 0; i < 6; ++i) {
            Frame();
        }
        EXPECT_EQ(game.m_worldParticleTimer, held);
        EXPECT_EQ(Count(), before);

        // Round a battle map with the option on, the very next frame spawns and the timer restarts.
        game.m_worldParticles = true;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = c.state == GAME_STATE__EXPLORATION ? GAME_STATE__SETUP_BATTLE : GAME_STATE__BATTLE;
        Frame();
        EXPECT_EQ(Count(), before + 1);
        EXPECT_EQ(game.m_worldParticleTimer, 0.0f);
        EXPECT_FLOAT_EQ(game.m_worldParticleInterval, 0.075f);
    }
}

// On a grid of 21 x 5 cells the middle cell's centre is (10 * 2.4 + 1.2, 2 * 2.4 + 1.2) = (25.2, 6.0); the ring
// round it has a radius of (21 + 1) * 2.4 = 52.8 round a battle map and (21 + 10) * 2.4 = 74.4 in the viewer,
// each mote up to 7.2 off it along both axes. Motes come from every side of it.
TEST_F(WorldParticles, MotesRiseFromARingRoundTheMiddleCell)
{
    ShowRecord(5, 0);
    game.m_tileManager->CreateGrid(21, 5);
    ASSERT_EQ(game.m_tileManager->m_gridTilesX, 21);
    ASSERT_EQ(game.m_tileManager->m_gridTilesY, 5);
    const float cx = 25.2f;
    const float cz = 6.0f;
    const struct {
        const char* name;
        int mode;
        float radius;
        float depth;
        float scale;
        bool yellow;
    } rings[] = {
        {"battle", GAME_MODE__GAME, 52.8f, 5.0f, 0.03f, false},
        {"viewer", GAME_MODE__LUMEX_BUDDY, 74.4f, 15.0f, 0.07f, true},
    };
    const float base = game.m_tileManager->m_baseTileHeight;
    const float off = 7.2f * std::sqrt(2.0f) + 1e-3f;
    for (const auto& ring : rings) {
        SCOPED_TRACE(ring.name);
        game.m_gameMode = ring.mode;
        game.m_worldParticleInterval = 0.0f;   // a mote every frame
        glm::vec2 lowest(0.0f);
        glm::vec2 highest(0.0f);
        for (int i = 0; i < 60; ++i) {
            Frame();
            const Particle& p = Last();   // made this frame: not moved yet
            const glm::vec2 from(p.position.x - cx, p.position.z - cz);
            EXPECT_LE(std::abs(glm::length(from) - ring.radius), off) << p.position.x << ", " << p.position.z;
            lowest = glm::min(lowest, from);
            highest = glm::max(highest, from);
            EXPECT_GE(p.position.y, base - ring.depth);
            EXPECT_LT(p.position.y, base);
            EXPECT_EQ(p.velocity.x, 0.0f);
            EXPECT_GE(p.velocity.y, 0.25f);
            EXPECT_LT(p.velocity.y, 1.35f);
            EXPECT_GE(p.scale, ring.scale);
            EXPECT_LT(p.scale, 2.0f * ring.scale);
            EXPECT_GE(p.lifetime, 5.0f);
            EXPECT_LT(p.lifetime, 10.0f);
            EXPECT_FALSE(p.gravity || p.collides);
            if (ring.yellow) {
                EXPECT_GE(p.colour.r, 0.85f);
                EXPECT_GE(p.colour.g, 0.85f);
                EXPECT_LT(p.colour.b, 0.05f);
            } else {
                EXPECT_GE(p.colour.r, 0.65f);
                EXPECT_LT(p.colour.r, 0.75f);
                EXPECT_GE(p.colour.b, 0.85f);
                EXPECT_LT(p.colour.b, 0.95f);
            }
        }
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_LT(lowest[axis], -(ring.radius - off)) << "no mote on the ring's near side of axis " << axis;
            EXPECT_GT(highest[axis], ring.radius - off) << "no mote on the ring's far side of axis " << axis;
        }
    }
}

TEST_F(WorldParticles, KobitTwoHasGreyMotesThatLiveLonger)
{
    ShowRecord(2, 0);
    game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    game.m_worldParticleInterval = 0.0f;
    float shortest = 100.0f;
    float longest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Frame();
        const Particle& p = Last();
        EXPECT_EQ(p.colour.r, p.colour.g);
        EXPECT_EQ(p.colour.g, p.colour.b);
        EXPECT_GE(p.colour.r, 0.85f);
        shortest = std::min(shortest, p.lifetime);
        longest = std::max(longest, p.lifetime);
    }
    EXPECT_GE(shortest, 6.0f);
    EXPECT_LE(longest, 15.0f);
    EXPECT_GT(longest, 10.0f);   // some live past what any other record's motes do
}

TEST_F(WorldParticles, TheHammerSparksOnlyWhileItForgesAndSetsTheIntervalForGood)
{
    ShowRecord(8, 19);
    game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    // Not forging: neither sparks nor motes; the timer waits.
    for (int i = 0; i < 8; ++i) {
        Frame();
    }
    EXPECT_EQ(Count(), 0u);
    EXPECT_GE(game.m_worldParticleTimer, 0.075f);

    // Forging: a burst of 20 red or yellow sparks at once, then one burst per 1.51 s. Sparks live under
    // a second, so a burst is told by the restarted timer and is the last 20 particles.
    std::vector<int> burstFrames;
    for (int frame = 0; frame < 200 && burstFrames.size() < 3; ++frame) {
        game.m_lumexBuddy->m_forgeActive = true;
        Frame();
        if (game.m_worldParticleTimer != 0.0f) {
            continue;
        }
        burstFrames.push_back(frame);
        const auto& all = game.m_particleSystem->GetParticles();
        ASSERT_GE(all.size(), 20u);
        for (size_t i = all.size() - 20; i < all.size(); ++i) {
            const Particle& p = *all[i];
            EXPECT_EQ(p.colour.r, 1.0f);
            EXPECT_TRUE(p.colour.g == 0.0f || p.colour.g == 1.0f);
            EXPECT_EQ(p.colour.b, 0.0f);
            EXPECT_TRUE(p.gravity);
            EXPECT_FALSE(p.collides);
            EXPECT_LE(std::abs(p.position.x - 4.85f), 0.175f);
            EXPECT_LE(std::abs(p.position.y + 2.5f), 0.175f);
        }
    }
    ASSERT_EQ(burstFrames.size(), 3u);
    EXPECT_EQ(burstFrames[0], 0);
    const int apart = burstFrames[1] - burstFrames[0];
    EXPECT_GE(apart * 0.025f, 1.51f);
    EXPECT_LE(apart * 0.025f, 1.51f + 0.05f);
    EXPECT_EQ(burstFrames[2] - burstFrames[1], apart);
    EXPECT_FLOAT_EQ(game.m_worldParticleInterval, 1.51f);

    // Another held item: a mote again, at the hammer's interval.
    game.m_lumexBuddy->m_record->m_heldItem = 2;
    int moteFrame = -1;
    for (int frame = 1; frame <= apart + 1 && moteFrame < 0; ++frame) {
        Frame();
        if (game.m_worldParticleTimer == 0.0f) {
            moteFrame = frame;
        }
    }
    EXPECT_EQ(moteFrame, apart);
    EXPECT_FALSE(Last().gravity);   // a mote, not a spark
    EXPECT_FLOAT_EQ(game.m_worldParticleInterval, 1.51f);
}
