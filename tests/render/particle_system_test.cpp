// The particle system without a GPU: spawning up to the capacity, ageing, fading, gravity, the bounce
// off the nearest tile, delays, bursts and their random draws, the burst registry, the greyscale fade
// and the instance arrays the passes upload.
#include "render/GpuMode.h"
#include "render/ParticleSystem.h"
#include "world/WorldFixture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Each test builds its own system with GPU mode off and puts GPU mode back to automatic
// afterwards, so no test leaves the mode changed for the next. The system is constructed from
// nullptr and, in this fixture, has no tile manager.
struct ParticleFixture : testing::Test {
    ParticleFixture() { SetGpuMode(GPU_MODE__OFF); }
    ~ParticleFixture() override { SetGpuMode(GPU_MODE__AUTO); }

    // Wraps SpawnParticle with zero rotation, opaque red and scale 0.1. By default the particle
    // lives 10 seconds, shows at once, ignores gravity and does not collide.
    Particle* Spawn(const glm::vec3& position, const glm::vec3& velocity = glm::vec3(0.0f), float lifetime = 10.0f,
                    float delay = 0.0f, bool gravity = false, bool collides = false)
    {
        return system.SpawnParticle(position, glm::vec3(0.0f), velocity, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), 0.1f,
                                    lifetime, delay, gravity, collides);
    }

    ParticleSystem system {nullptr};
};

} // namespace

TEST_F(ParticleFixture, FullSystemRefusesTheNextSpawnAndChangesNothing)
{
    // Fills the system to kCapacity, which the size checks below show is 500.
    for (int i = 0; i < ParticleSystem::kCapacity; ++i) {
        ASSERT_NE(Spawn(glm::vec3(static_cast<float>(i), 0.0f, 0.0f)), nullptr);
    }
    system.PrepareInstanceBuffers();
    ASSERT_EQ(system.GetDrawList().size(), 500u);
    // Once the system is full, a spawn returns nullptr rather than replacing an existing particle.
    EXPECT_EQ(Spawn(glm::vec3(0.0f)), nullptr);
    EXPECT_EQ(system.GetParticles().size(), 500u);
    // Nothing was marked for a rebuild: the next prepare copies nothing and keeps the lists.
    const Particle* last = system.GetParticles().back().get();
    system.PrepareInstanceBuffers();
    EXPECT_EQ(system.GetDrawList().size(), 500u);
    // The draw list still ends with the same pointer, so the refused spawn did not rebuild it.
    EXPECT_EQ(system.GetDrawList().back(), last);
}

TEST_F(ParticleFixture, FadesOverItsLifetimeAndIsRemovedTheUpdateItDies)
{
    Particle* p = Spawn(glm::vec3(0.0f), glm::vec3(0.0f), 2.0f);
    // Alpha is 1 − age / lifetime × 0.75. With lifetime 2 and steps of 0.5 the ages are 0.5, 1,
    // 1.5 and 2, giving 0.8125, 0.625, 0.4375 and 0.25. At age equal to the lifetime the particle
    // is still alive.
    const float expected[] = {0.8125f, 0.625f, 0.4375f, 0.25f};
    for (float alpha : expected) {
        system.Update(0.5f);
        ASSERT_EQ(system.GetParticles().size(), 1u);
        EXPECT_FLOAT_EQ(p->alpha, alpha);
        EXPECT_FALSE(p->dead);
    }
    // The fifth step takes the age to 2.5, past the lifetime, and the particle is erased in that
    // same update rather than left marked as dead.
    system.Update(0.5f);
    EXPECT_TRUE(system.GetParticles().empty());
    system.PrepareInstanceBuffers();
    EXPECT_TRUE(system.GetDrawList().empty());
}

TEST_F(ParticleFixture, GravityPullsAtThirtyNineUnitsPerSecondSquared)
{
    Particle* falling = Spawn(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(0.0f), 10.0f, 0.0f, true);
    Particle* floating = Spawn(glm::vec3(0.0f, 5.0f, 0.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    system.Update(0.1f);
    // The pull is 39.24 per second squared: 39.24 × 0.1 gives −3.924. The position then moves by
    // the new velocity, −3.924 × 0.1 = −0.3924, so velocity is updated before position.
    EXPECT_FLOAT_EQ(falling->velocity.y, -3.924f);
    EXPECT_FLOAT_EQ(falling->position.y, 5.0f - 0.3924f);
    // Without gravity the particle keeps its velocity of 1 in x and moves 1 × 0.1.
    EXPECT_FLOAT_EQ(floating->velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(floating->position.x, 0.1f);
    // The matrix follows the move: translate, turn, scale.
    EXPECT_FLOAT_EQ(falling->modelMatrix[3][1], 5.0f - 0.3924f);
    EXPECT_FLOAT_EQ(falling->modelMatrix[0][0], 0.1f);
}

TEST_F(ParticleFixture, DelayKeepsItHiddenStillAndUnaged)
{
    // Delay 0.5 with an upward velocity of 4 and a lifetime of 1.
    Particle* p = Spawn(glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 4.0f, 0.0f), 1.0f, 0.5f);
    EXPECT_FALSE(p->visible);
    system.PrepareInstanceBuffers();
    EXPECT_TRUE(system.GetDrawList().empty());
    for (int i = 0; i < 2; ++i) {
        system.Update(0.25f);
        EXPECT_FALSE(p->visible);
        EXPECT_EQ(p->position, glm::vec3(1.0f, 2.0f, 3.0f));
        EXPECT_FLOAT_EQ(p->age, 0.0f);
        EXPECT_FLOAT_EQ(p->alpha, 1.0f);
    }
    // Two steps of 0.25 use up the 0.5 delay, yet the particle stays hidden until this third step.
    // That step then ages it and moves it by the whole 0.25: y = 2 + 4 × 0.25 = 3.
    system.Update(0.25f);
    EXPECT_TRUE(p->visible);
    EXPECT_FLOAT_EQ(p->age, 0.25f);
    EXPECT_FLOAT_EQ(p->position.y, 3.0f);
    system.PrepareInstanceBuffers();
    ASSERT_EQ(system.GetDrawList().size(), 1u);
}

TEST_F(ParticleFixture, InstanceArraysHoldTheVisibleParticlesAndGrowWithThem)
{
    // Nothing is set aside for the 500 particles the system could hold.
    EXPECT_TRUE(system.GetInstanceMatrices().empty());
    EXPECT_TRUE(system.GetInstanceAlphas().empty());
    EXPECT_TRUE(system.GetInstanceColours().empty());

    Particle* a = Spawn(glm::vec3(1.0f, 0.0f, 0.0f));
    // Its delay of 1 is used up by the single Update(1.0) below, and by the rule traced in the
    // delay test it is still hidden afterwards.
    Spawn(glm::vec3(2.0f, 0.0f, 0.0f), glm::vec3(0.0f), 10.0f, 1.0f);   // waiting: not drawn
    // Scale 2, lifetime 4 and a colour alpha of 0.5, which is kept apart from the fade alpha.
    Particle* c = system.SpawnParticle(glm::vec3(3.0f, 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                                       glm::vec4(0.0f, 0.5f, 1.0f, 0.5f), 2.0f, 4.0f, 0.0f, false, false);
    system.Update(1.0f);
    system.PrepareInstanceBuffers();

    // The draw list keeps spawn order and skips the hidden particle.
    ASSERT_EQ(system.GetDrawList(), (std::vector<Particle*> {a, c}));
    // instanceSlot is a float offset into the matrix array, 16 floats per matrix. c is drawn
    // second, so its slot is 16 although it was spawned third.
    EXPECT_EQ(a->instanceSlot, 0);
    EXPECT_EQ(c->instanceSlot, 16);
    // The matrices are laid out column-major, so index 12 of each block is the x translation and
    // index 0 is the x scale when there is no rotation.
    ASSERT_EQ(system.GetInstanceMatrices().size(), 32u);
    EXPECT_FLOAT_EQ(system.GetInstanceMatrices()[12], 1.0f);        // a's x translation
    EXPECT_FLOAT_EQ(system.GetInstanceMatrices()[16 + 12], 3.0f);   // c's
    EXPECT_FLOAT_EQ(system.GetInstanceMatrices()[16], 2.0f);        // c's scale
    // There is one alpha per drawn particle. c has aged 1 of its 4 seconds: 1 − 0.25 × 0.75 =
    // 0.8125.
    ASSERT_EQ(system.GetInstanceAlphas().size(), 2u);
    EXPECT_FLOAT_EQ(system.GetInstanceAlphas()[1], 1.0f - 1.0f / 4.0f * 0.75f);
    // There are four colour floats per drawn particle, so c's colour sits at indices 4 to 7.
    ASSERT_EQ(system.GetInstanceColours().size(), 8u);
    EXPECT_EQ((std::vector<float>(system.GetInstanceColours().begin() + 4, system.GetInstanceColours().end())),
              (std::vector<float> {0.0f, 0.5f, 1.0f, 0.5f}));
}

TEST_F(ParticleFixture, ShadowPassDrawsWhatTheLastUploadHeld)
{
    Spawn(glm::vec3(0.0f));
    Spawn(glm::vec3(1.0f));
    // The shadow count reports how many instances the last PrepareInstanceBuffers uploaded, not
    // how many particles exist now.
    EXPECT_EQ(system.GetShadowInstanceCount(), 0);   // nothing uploaded yet
    system.PrepareInstanceBuffers();
    EXPECT_EQ(system.GetShadowInstanceCount(), 2);
    // The shadow pass runs before the frame's lit pass: a particle spawned since is not in the upload.
    Spawn(glm::vec3(2.0f));
    EXPECT_EQ(system.GetShadowInstanceCount(), 2);
    system.PrepareInstanceBuffers();
    EXPECT_EQ(system.GetShadowInstanceCount(), 3);
}

TEST_F(ParticleFixture, BurstOfNothingSpawnsNothing)
{
    // A count of zero or below is a no-op, not an error.
    ParticleBurstSettings burst;
    burst.m_count = 0;
    system.EmitBurst(glm::vec3(0.0f), burst);
    burst.m_count = -3;
    system.EmitBurst(glm::vec3(0.0f), burst);
    EXPECT_TRUE(system.GetParticles().empty());
}

TEST_F(ParticleFixture, BurstWithoutSpreadGivesIdenticalParticlesAtCentrePlusOffset)
{
    ParticleBurstSettings burst;
    burst.m_count = 4;
    burst.m_offset = glm::vec3(0.0f, 1.5f, -1.0f);
    burst.m_rotation = glm::vec3(0.1f, 0.2f, 0.3f);
    burst.m_velocity = glm::vec3(0.0f, 2.0f, 0.0f);
    burst.m_scale = 0.05f;
    burst.m_lifetime = 0.75f;
    burst.m_delay = 0.25f;
    burst.m_colour = glm::vec4(0.2f, 0.4f, 0.6f, 1.0f);
    burst.m_gravity = true;
    burst.m_bounces = true;
    // Centre (10, 0, 5) plus offset (0, 1.5, −1) gives (10, 1.5, 4) for every particle, because
    // the spread is zero.
    system.EmitBurst(glm::vec3(10.0f, 0.0f, 5.0f), burst);

    ASSERT_EQ(system.GetParticles().size(), 4u);
    for (const auto& p : system.GetParticles()) {
        EXPECT_EQ(p->position, glm::vec3(10.0f, 1.5f, 4.0f));
        EXPECT_EQ(p->rotation, burst.m_rotation);
        EXPECT_EQ(p->velocity, burst.m_velocity);
        EXPECT_FLOAT_EQ(p->scale, 0.05f);
        EXPECT_FLOAT_EQ(p->lifetime, 0.75f);
        EXPECT_FLOAT_EQ(p->delay, 0.25f);
        // The burst delay of 0.25 carries over, so the particles start hidden.
        EXPECT_FALSE(p->visible);
        EXPECT_EQ(p->colour, burst.m_colour);
        EXPECT_TRUE(p->gravity);
        // m_bounces sets the particle's collides flag.
        EXPECT_TRUE(p->collides);
    }
}

TEST_F(ParticleFixture, BurstDrawsItsRandomNumbersInTheFixedOrder)
{
    ParticleBurstSettings burst;
    burst.m_count = 1;
    burst.m_offset = glm::vec3(1.0f, 2.0f, 3.0f);
    burst.m_spread = glm::vec3(0.5f, 1.0f, 2.0f);
    burst.m_rotation = glm::vec3(0.1f, 0.2f, 0.3f);
    burst.m_rotationRandom = glm::vec3(90.0f, 180.0f, 360.0f);
    burst.m_velocity = glm::vec3(1.0f, 1.0f, 1.0f);
    burst.m_velocityMin = glm::vec3(-1.0f, 0.0f, -2.0f);
    burst.m_velocityMax = glm::vec3(1.0f, 5.0f, 2.0f);
    burst.m_scale = 0.1f;
    burst.m_scaleMax = 0.2f;
    burst.m_lifetime = 0.5f;
    burst.m_lifetimeMin = 0.25f;
    burst.m_lifetimeMax = 1.25f;
    burst.m_delayMin = 0.1f;
    burst.m_delayMax = 0.6f;
    const glm::vec3 centre(4.0f, 5.0f, 6.0f);

    // The fractions in draw order: position z, y, x; rotation z, y, x; velocity z, y, x; scale;
    // lifetime; delay.
    const uint32_t quarter = 0x40000000u, half = 0x80000000u, threeQuarters = 0xC0000000u;
    const std::vector<uint32_t> draws = {quarter, half, threeQuarters, half,    quarter, threeQuarters,
                                         0u,      half, quarter,       half,    quarter, threeQuarters};
    size_t drawn = 0;
    // Replaces the system's random source with a fixed sequence. draws.at throws once the sequence
    // is exhausted, so a thirteenth draw for this one particle fails the test.
    system.m_random = [&] { return draws.at(drawn++); };
    system.EmitBurst(centre, burst);
    EXPECT_EQ(drawn, 12u);
    ASSERT_EQ(system.GetParticles().size(), 1u);
    const Particle& p = *system.GetParticles()[0];
    // Position: fraction x twice the spread - the spread + offset + centre.
    EXPECT_FLOAT_EQ(p.position.x, 5.25f);   // 0.75 x 1 - 0.5 + 1 + 4
    EXPECT_FLOAT_EQ(p.position.y, 7.0f);    // 0.5 x 2 - 1 + 2 + 5
    EXPECT_FLOAT_EQ(p.position.z, 8.0f);    // 0.25 x 4 - 2 + 3 + 6
    // Rotation: fraction x the random degrees, in radians, + the fixed turn.
    EXPECT_FLOAT_EQ(p.rotation.x, 1.2780972f);   // 67.5 degrees + 0.1
    EXPECT_FLOAT_EQ(p.rotation.y, 0.9853982f);   // 45 degrees + 0.2
    EXPECT_FLOAT_EQ(p.rotation.z, 3.4415927f);   // 180 degrees + 0.3
    // Velocity: fraction x (max - min) + min + the fixed velocity.
    EXPECT_FLOAT_EQ(p.velocity.x, 0.5f);    // 0.25 x 2 - 1 + 1
    EXPECT_FLOAT_EQ(p.velocity.y, 3.5f);    // 0.5 x 5 + 0 + 1
    EXPECT_FLOAT_EQ(p.velocity.z, -1.0f);   // 0 x 4 - 2 + 1
    EXPECT_FLOAT_EQ(p.scale, 0.2f);         // 0.5 x 0.2 + 0.1
    EXPECT_FLOAT_EQ(p.lifetime, 1.0f);      // 0.25 x 1 + 0.25 + 0.5
    EXPECT_FLOAT_EQ(p.delay, 0.475f);       // 0.75 x 0.5 + 0.1
}

TEST_F(ParticleFixture, RegistryOwnsBurstsAndFreesFinishedOnesNextUpdate)
{
    auto* kept = new ParticleBurstSettings();
    auto* finished = new ParticleBurstSettings();
    // Bursts are added through the ParticleBurstRegistry base, and the system takes ownership of
    // the raw pointers.
    ParticleBurstRegistry& registry = system;
    registry.AddBurst(kept);
    registry.AddBurst(finished);
    registry.AddBurst(new ParticleBurstSettings());   // freed with the system
    finished->m_finished = true;
    ASSERT_EQ(system.GetBursts().size(), 3u);
    // The update frees the burst marked finished and keeps the rest in their order. kept stays
    // first and the unnamed burst second.
    system.Update(0.01f);
    ASSERT_EQ(system.GetBursts().size(), 2u);
    EXPECT_EQ(system.GetBursts()[0].get(), kept);
}

TEST_F(ParticleFixture, GreyscaleRatioFollowsTheFadeAndKeepsItsEnd)
{
    EXPECT_FLOAT_EQ(system.GetGreyscaleRatio(), 0.0f);
    // Fading towards grey over 1 second, so half a second in the ratio is 0.5.
    system.StartGreyscaleFade(true, 1.0f, 0.0f);
    system.Update(0.5f);
    EXPECT_FLOAT_EQ(system.GetGreyscaleRatio(), 0.5f);
    system.StartGreyscaleFade(false, 1.0f, 0.0f);   // ignored while the fade runs
    for (int i = 0; i < 4; ++i) {
        system.Update(0.5f);
        // Once the fade ends, the ratio is held at its end value of 1 and does not overshoot.
        EXPECT_FLOAT_EQ(system.GetGreyscaleRatio(), 1.0f);
    }
    EXPECT_FALSE(system.m_greyscaleActive);
    // A fade back starts from the held ratio of 1: 1 − 0.5 / 2 = 0.75.
    system.StartGreyscaleFade(false, 2.0f, 0.0f);
    system.Update(0.5f);
    EXPECT_FLOAT_EQ(system.GetGreyscaleRatio(), 0.75f);
}

namespace {

// Uses the world fixture's tiles so particles can find a tile to bounce off.
struct ParticleOnTiles : worldtest::WorldFixture {
    ParticleSystem system {nullptr};
    void SetUp() override
    {
        WorldFixture::SetUp();
        // Set after WorldFixture::SetUp, which creates the tiles this points at.
        system.m_tileManager = tiles.get();
    }
};

} // namespace

TEST_F(ParticleOnTiles, BouncesOffTheTopOfTheNearestTile)
{
    Tile* tile = AddTile(0, 0, 0.6f);
    const glm::vec3 top = tile->position;
    const struct {
        const char* name;
        glm::vec3 offset;   // from the tile's centre, before the move
        bool bounces;
    } cases[] = {
        {"just above the centre", {0.0f, 0.1f, 0.0f}, true},
        {"at the top face", {1.0f, 0.225f, -1.0f}, true},
        {"above the top face", {0.0f, 0.3f, 0.0f}, false},
        {"deep inside", {0.0f, -1.2f, 0.0f}, true},
        {"below the tile", {0.0f, -1.25f, 0.0f}, false},
        // Nearest tile only counts closer than 2 in the ground plane.
        {"outside its reach", {2.0f, 0.1f, 0.0f}, false},
    };
    // Each case moves its particle by (2, −10, −4) × 0.1 in a single update.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Particle* p = system.SpawnParticle(top + c.offset, glm::vec3(0.0f), glm::vec3(2.0f, -10.0f, -4.0f),
                                           glm::vec4(1.0f), 0.1f, 10.0f, 0.0f, false, true);
        system.Update(0.1f);
        if (c.bounces) {
            // A bounce halves x and z and turns −10 into +2.5, a quarter reversed. The move then
            // uses the bounced velocity: 2.5 × 0.1 = 0.25 upward.
            EXPECT_EQ(p->velocity, glm::vec3(1.0f, 2.5f, -2.0f));
            EXPECT_NEAR(p->position.y, top.y + c.offset.y + 0.25f, 1e-5f);
        } else {
            EXPECT_EQ(p->velocity, glm::vec3(2.0f, -10.0f, -4.0f));
        }
        // This removes the particle on the next update, so each case runs with only its own
        // particle.
        p->lifetime = 0.0f;   // gone with the next update
        system.Update(0.1f);
    }
}

TEST_F(ParticleOnTiles, NonCollidingParticlesAndRemovedTilesDoNotBounce)
{
    Tile* tile = AddTile(1, 1);
    Particle* ghost = system.SpawnParticle(tile->position + glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0.0f),
                                           glm::vec3(0.0f, -10.0f, 0.0f), glm::vec4(1.0f), 0.1f, 10.0f, 0.0f, false,
                                           false);
    Particle* late = system.SpawnParticle(tile->position + glm::vec3(0.0f, 0.1f, 0.0f), glm::vec3(0.0f),
                                          glm::vec3(0.0f, -10.0f, 0.0f), glm::vec4(1.0f), 0.1f, 10.0f, 0.0f, false,
                                          true);
    // late collides but its tile is marked removed; ghost sits over a live tile position but does
    // not collide. Neither one bounces.
    tile->removed = true;
    system.Update(0.01f);
    EXPECT_FLOAT_EQ(ghost->velocity.y, -10.0f);
    EXPECT_FLOAT_EQ(late->velocity.y, -10.0f);
}
