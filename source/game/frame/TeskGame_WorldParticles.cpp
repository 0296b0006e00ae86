// Ambient particles of the world, one of the frame update's world steps: a mote at a time drifting up
// from a ring round the battle map or the character viewer's stage, and bursts of sparks while the
// viewer's Kobit swings the blacksmith hammer in its forging emote.
#include "game/TeskGame.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Random.h"
#include "render/ParticleSystem.h"
#include "world/TileManager.h"

#include <cmath>

namespace {

constexpr float kMoteDegreesToRadians = 0.017453292f;
constexpr float kMoteCellSize = 2.4f;
constexpr float kForgeSparkInterval = 1.51f;

float MoteFraction()
{
    return RandomFraction();
}

glm::vec3 MoteTurn()
{
    const float x = MoteFraction() * 360.0f * kMoteDegreesToRadians;
    const float y = MoteFraction() * 360.0f * kMoteDegreesToRadians;
    const float z = MoteFraction() * 360.0f * kMoteDegreesToRadians;
    return {x, y, z};
}

void SpawnForgeSparks(ParticleSystem& particles)
{
    for (int i = 0; i < 20; ++i) {
        const float px = 4.85f + MoteFraction() * 0.35f - 0.175f;
        const float py = -2.5f + MoteFraction() * 0.35f - 0.175f;
        const float pz = 6.85f + MoteFraction() * 0.35f - 0.175f;
        const glm::vec3 turn = MoteTurn();
        const float vx = MoteFraction() * 10.0f - 2.0f;
        const float vy = MoteFraction() * 9.0f + 3.0f;
        const float vz = MoteFraction() * 12.0f - 2.0f;
        // Each spark is yellow or red.
        const float green = RandomUInt32() % 101 > 50 ? 1.0f : 0.0f;
        const float scale = MoteFraction() * 0.03f + 0.07f;
        const float lifetime = MoteFraction() * 0.5f + 0.3f;
        particles.SpawnParticle(glm::vec3(px, py, pz), turn, glm::vec3(vx, vy, vz), glm::vec4(1.0f, green, 0.0f, 1.0f),
                                scale, lifetime, 0.0f, true, false);
    }
}

} // namespace

void TeskGame::UpdateWorldParticles(float dt)
{
    // 1. Not yet due.
    if (m_worldParticleTimer < m_worldParticleInterval) {
        m_worldParticleTimer += dt;
        return;
    }
    // 2. Only round a battle map and in the character viewer; the timer waits at its due value.
    const bool battle = m_gameMode == GAME_MODE__GAME &&
                        (m_gameState == GAME_STATE__SETUP_BATTLE || m_gameState == GAME_STATE__BATTLE);
    const bool viewer = m_gameMode == GAME_MODE__LUMEX_BUDDY;
    if (!m_worldParticles || !(battle || viewer) || !m_particleSystem) {
        return;
    }
    const LumexBuddyRecord* record = m_lumexBuddy ? m_lumexBuddy->m_record : nullptr;

    // 3. The hammer: sparks while it forges, nothing else.
    if (record && record->m_heldItem == kBlacksmithHammerItem) {
        if (!m_lumexBuddy->m_forgeActive) {
            return;
        }
        SpawnForgeSparks(*m_particleSystem);
        m_worldParticleInterval = kForgeSparkInterval;
        m_worldParticleTimer = 0.0f;
        return;
    }

    // 4. One mote on the ring round the middle cell, in the layer just below the ground.
    const int gridX = m_tileManager ? m_tileManager->m_gridTilesX : 0;
    const int gridY = m_tileManager ? m_tileManager->m_gridTilesY : 0;
    const float base = m_tileManager ? m_tileManager->m_baseTileHeight : 0.0f;
    const float radius = static_cast<float>(gridX + (viewer ? 10 : 1)) * kMoteCellSize;
    const float depth = viewer ? 15.0f : 5.0f;
    const float cx = static_cast<float>(gridX / 2) * kMoteCellSize + kMoteCellSize / 2.0f;
    const float cz = static_cast<float>(gridY / 2) * kMoteCellSize + kMoteCellSize / 2.0f;
    float a = 2.0f * MoteFraction() - 1.0f;
    float b = 2.0f * MoteFraction() - 1.0f;
    float n = std::sqrt(a * a + b * b);
    // Both draws at exactly 0 give no direction: they are drawn again.
    for (int tries = 0; n == 0.0f && tries < 8; ++tries) {
        a = 2.0f * MoteFraction() - 1.0f;
        b = 2.0f * MoteFraction() - 1.0f;
        n = std::sqrt(a * a + b * b);
    }
    if (n == 0.0f) {
        a = n = 1.0f;
    }
    const float x = cx + (a / n) * radius + MoteFraction() * 14.4f - 7.2f;
    const float y = base - depth + MoteFraction() * depth;
    const float z = cz + (b / n) * radius + MoteFraction() * 14.4f - 7.2f;
    const glm::vec3 turn = MoteTurn();
    const glm::vec3 velocity(0.0f, MoteFraction() * 1.1f + 0.25f, 0.0f);
    const float s = viewer ? 0.07f : 0.03f;
    const float scale = s + MoteFraction() * s;
    float lifetime = MoteFraction() * 5.0f + 5.0f;
    glm::vec4 colour(1.0f);
    if (!viewer) {
        colour.r = MoteFraction() * 0.1f + 0.65f;
        colour.g = MoteFraction() * 0.1f + 0.75f;
        colour.b = MoteFraction() * 0.1f + 0.85f;
    } else if (record && record->m_id == 2) {
        // Kobit 2 has grey-white motes that live longer.
        const float grey = MoteFraction() * 0.15f + 0.85f;
        colour = glm::vec4(grey, grey, grey, 1.0f);
        lifetime = lifetime + 1.0f + MoteFraction() * (lifetime / 2.0f - 1.0f);
    } else {
        colour.r = MoteFraction() * 0.15f + 0.85f;
        colour.g = MoteFraction() * 0.15f + 0.85f;
        colour.b = MoteFraction() * 0.05f;
    }
    m_particleSystem->SpawnParticle(glm::vec3(x, y, z), turn, velocity, colour, scale, lifetime, 0.0f, false, false);
    // 5. The interval stays what it was.
    m_worldParticleTimer = 0.0f;
}
