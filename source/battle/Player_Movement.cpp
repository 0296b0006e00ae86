// Three steps of the frame update that move a character over the grid: the path follower, the ground
// physics (gravity, step-ups, landing, the fall-back below the world) and the tilezone and tile under it.
#include "battle/Player.h"

#include "AudioManager/SoundEvent.h"
#include "battle/CharacterContext.h"
#include "characters/LumexBuddy.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Taken off the vertical velocity every frame, scaled by dt. One 0.1 s step adds 3.924 to the
// downward speed.
constexpr float kFallAcceleration = 39.24f;
constexpr float kRestHeight = 0.225f;   // the feet rest this far above the tile top
// Zones farther than this never count. When none is this close, the current zone becomes null.
constexpr float kTilezoneReach = 24.0f;
// The value written to m_animationState when the figure starts running, both in FollowPath and on
// landing.
constexpr int kAnimRunningState = 2;

// Formats the zone's position for the tilezone change log, or "(NULL)" when there is no zone.
// snprintf truncates anything beyond the 96-byte buffer.
std::string DescribeTilezone(const Tilezone* zone)
{
    if (!zone) {
        return "(NULL)";
    }
    char text[96];
    std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f,)", zone->position.x, zone->position.y, zone->position.z);
    return text;
}

// Zero on either side is not a sign change. After the stored delta is cleared, the first frame of
// a new leg can never report an overshoot.
bool OppositeSigns(float before, float now)
{
    return (before > 0.0f && now < 0.0f) || (before < 0.0f && now > 0.0f);
}

} // namespace

// Runs each frame while a path is active. It steers toward the current target tile and pops the
// next node from m_pathNodes on arrival. When the last node is reached, it stops the figure or
// picks a new wander target.
void Player::FollowPath()
{
    if (!m_pathActive || !m_tileManager || m_tileManager->m_gridTilesX <= 0) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    const int width = tiles.m_gridTilesX;

    // The advance flag is set on arrival, so the new target tile is read on the frame after. If
    // the target node is the current one or has no tile, the previous target stays.
    if (m_pathAdvance) {
        m_pathAdvance = false;
        if (m_targetNode != m_currentNode) {
            int32_t tx = 0, ty = 0;
            tiles.NodeToGrid(m_targetNode, tx, ty);
            if (const Tile* tile = tiles.GetTileAt(tx, ty)) {
                m_pathTarget = tile->position + glm::vec3(0.0f, kRestHeight, 0.0f);
            }
        }
    }

    const glm::vec3 delta = m_pathTarget - m_position;
    // The figure has crossed the target on x or z since last frame, which counts as arrival even
    // if it is still more than 0.05 away.
    const bool overshoot = OppositeSigns(m_pathLastDelta.x, delta.x) || OppositeSigns(m_pathLastDelta.z, delta.z);
    m_pathLastDelta = glm::vec3(delta.x, 0.0f, delta.z);
    const float h = std::sqrt(delta.x * delta.x + delta.z * delta.z);
    const float d3 = glm::length(delta);

    // Full speed while steps remain or farther than 1.2 away. On the last approach the speed falls
    // linearly, so h = 0.6 gives 0.5.
    m_speedTarget = (m_pathStepsLeft >= 1 || h > 1.2f) ? 1.0f : h / 1.2f;
    // A path step flagged as a gap jumps only when the horizontal distance is between 0.9 and
    // 3.85, and then runs at half speed.
    if (m_pathNeedsJump && h >= 0.9f && h <= 3.85f) {
        Jump();
        m_speedTarget = 0.5f;
    }
    // A target more than 0.6 higher triggers a jump unless the figure is already falling. The
    // speed ease timer is set to 0.6 either way.
    if (delta.y > 0.6f) {
        if (!m_falling) {
            Jump();
        }
        m_speedEaseTimer = 0.6f;
    }
    if (m_jumping && !m_pathNeedsJump) {
        m_speedTarget = 0.4f;
    }
    // Falling without a jump means the figure left the ground on its own. It is measured in 3D and
    // stops steering until it lands.
    const bool droppedOff = m_falling && !m_jumping;
    const float distance = droppedOff ? d3 : h;

    if (distance > 0.05f && !overshoot) {
        if (droppedOff) {
            SetMoving(false);
            return;
        }
        // Starting to move begins the speed ease from the current factor. The first footstep comes
        // 0.15 to 0.175 s later.
        if (!m_moving) {
            m_speedEaseTimer = 0.0f;
            m_speedEaseFrom = m_speedFactor;
            if (m_floating && !m_flying && !m_ghost) {
                m_animationState = kAnimRunningState;
            }
            m_footstepTimer = 0.15f + 0.025f * RandomFraction();
        }
        m_moving = true;
        // Horizontal distance is above 0.05 on this branch, so the direction is a unit vector on
        // the ground plane.
        glm::vec3 direction(delta.x / h, 0.0f, delta.z / h);
        m_moveDirection = direction;
        SetFacingDirection(direction);
        return;
    }

    // Clearing the stored delta keeps the next leg's first frame from reporting an overshoot
    // against the old target.
    m_pathLastDelta = glm::vec3(0.0f);
    m_pathAdvance = true;
    // Fewer than one step left is arrival, so a failed search can never walk stale nodes.
    if (m_pathStepsLeft < 1 || m_pathStepsLeft > static_cast<int>(m_pathNodes.size())) {
        m_speedFactor = 0.0f;
        m_pathActive = false;
        SetMoving(false);
        m_speedTarget = 1.0f;
        m_speedEaseFrom = 0.0f;
        m_speedEaseTimer = 0.0f;
        // Only x and z snap to the target. Height stays with the physics step.
        m_position.x = m_pathTarget.x;
        m_position.z = m_pathTarget.z;
        m_velocity = glm::vec3(0.0f);
        const int height = tiles.m_gridTilesY;
        // A wander needs an inner area of at least one cell.
        if (m_wander && width >= 3 && height >= 3) {
            // A wander picks a random inner cell, with column 1 to width-2 and row 1 to height-2.
            // A width of 10 gives columns 1 to 8.
            const uint32_t r1 = RandomUInt32();
            const uint32_t r2 = RandomUInt32();
            SetPathToTile(1 + static_cast<int>(r1 % static_cast<uint32_t>(width - 2)),
                          1 + static_cast<int>(r2 % static_cast<uint32_t>(height - 2)));
            // A failed search leaves m_pathStepsLeft negative, so the path stays inactive and the
            // next call returns at once.
            if (m_pathStepsLeft >= 0) {
                m_pathActive = true;
                if (m_hasLumexBuddy && m_lumexBuddy && m_lumexBuddy->m_record) {
                    m_lumexBuddy->m_pathDelay = 0.4f;
                }
            }
        }
        return;
    }
    // Nodes are read from the back, so the first step is stored at the highest index and the last
    // step at index 0.
    --m_pathStepsLeft;
    const int next = m_pathNodes[static_cast<size_t>(m_pathStepsLeft)];
    int32_t nx = 0, ny = 0, px = 0, py = 0;
    tiles.NodeToGrid(next, nx, ny);
    tiles.NodeToGrid(m_targetNode, px, py);
    // A next node two or more cells from the current target on either axis is a gap, and
    // FollowPath will try to jump it.
    m_pathNeedsJump = std::abs(nx - px) >= 2 || std::abs(ny - py) >= 2;
    m_targetNode = nx + ny * width;
}

// Gravity is applied before the probe, so the ground test uses the predicted position. Landing and
// step-ups both change the position before the velocity step at the end.
void Player::UpdatePhysics(float dt)
{
    m_velocity.y -= kFallAcceleration * dt;
    const glm::vec3 probe = m_position + m_velocity * dt;
    Tile* ground = nullptr;
    float difference = 0.0f;
    glm::vec3 normalA(0.0f);
    glm::vec3 normalB(0.0f);
    const bool hit = TestTileCollision(probe, ground, difference, normalA, normalB);
    // While m_groundCheckDelay is positive, a ground hit is ignored and the velocity keeps acting.
    if (hit && m_groundCheckDelay <= 0.0f) {
        m_falling = false;
        if (m_jumping) {
            m_jumping = false;
            m_landed = true;
            m_motionAmplitude = 0.65f;
            if (glm::length(m_moveDirection) >= 0.001f) {
                m_animationState = kAnimRunningState;
            } else {
                SetIdleAnimation(true);
            }
            m_stepUpActive = false;
            m_walkRampTimer = 0.0f;
            m_walkRampLength = 0.5f;
            // The cooldown limits landing sounds to one per 0.25 s.
            if (m_landingSoundCooldown <= 0.0f) {
                SoundEvent event = BuildSoundEvent(16);
                event.jumpActionType = 1;   // land
                PlaySoundEvent(std::move(event));
                m_footstepTimer = 0.25f + 0.025f * RandomFraction();
                m_landingSoundCooldown = 0.25f;
            }
        }
        // Any ground hit zeroes all velocity, horizontal as well as vertical.
        m_velocity = glm::vec3(0.0f);
        // A positive difference means the tile top is above the probe. Under 0.2 the figure is
        // raised at once by the difference plus the rest height, so 0.1 lifts it 0.325. Larger
        // rises up to m_stepHeight start a timed step-up instead.
        if (difference > 0.0f) {
            if (difference < 0.2f) {
                m_position += m_up * (difference + kRestHeight);
            } else if (difference <= m_stepHeight && !m_stepUpActive) {
                m_stepUpActive = true;
                m_stepUpStartHeight = m_position.y;
                m_stepUpRise = difference + kRestHeight;
                m_stepUpTimer = 0.0f;
                m_stepUpDuration = 0.1f;
                m_stepUpCooldown = 0.5f;
            }
        }
    } else if (m_stepUpCooldown <= 0.0f) {
        m_falling = true;
    }
    m_groundCheckDelay -= dt;
    if (m_stepUpActive && !m_jumping) {
        m_stepUpTimer += dt;
        // The rise is interpolated and clamped at 1. A rise of 0.725 over 0.1 s puts the figure
        // 0.3625 up after 0.05 s.
        m_position.y = m_stepUpStartHeight + m_stepUpRise * std::min(m_stepUpTimer / m_stepUpDuration, 1.0f);
        if (m_stepUpTimer > m_stepUpDuration) {
            m_stepUpActive = false;
        }
    }
    if (m_stepUpCooldown > 0.0f) {
        m_stepUpCooldown -= dt;
    }
    m_position += m_velocity * dt;
    const CharacterContext* context = GetContext();
    const int state = context ? context->GetGameState() : GAME_STATE__NO_STATE;
    // In exploration and battle, the respawn point follows the current tile, 3 above its top.
    if ((state == GAME_STATE__EXPLORATION || state == GAME_STATE__BATTLE) && m_tile) {
        m_startPosition = m_tile->position + glm::vec3(0.0f, 3.0f, 0.0f);
    }
    // Below -50 the figure returns to the last respawn point with no velocity.
    if (m_position.y < -50.0f) {
        m_position = m_startPosition;
        m_velocity = glm::vec3(0.0f);
    }
}

// Picks the nearest zone not marked removed within reach. The change is logged, and the map name
// updated, only for the current character in exploration.
void Player::UpdateTileZone()
{
    if (!m_tileManager) {
        return;
    }
    Tilezone* nearest = nullptr;
    float best = kTilezoneReach;
    for (const auto& zone : m_tileManager->m_tilezones) {
        if (zone->removed) {
            continue;
        }
        const float d = glm::length(zone->position - m_position);
        if (d < best) {
            best = d;
            nearest = zone.get();
        }
    }
    if (nearest != m_tilezone) {
        const CharacterContext* context = GetContext();
        const bool exploring = context && context->GetGameState() == GAME_STATE__EXPLORATION &&
                               m_characterManager && m_characterManager->m_currentCharacter == this;
        if (exploring) {
            std::printf("[PLAYER] We have changed tilezone from: %s to %s\n", DescribeTilezone(m_tilezone).c_str(),
                        DescribeTilezone(nearest).c_str());
        }
        m_previousTilezone = m_tilezone;
        m_tilezone = nearest;
        if (exploring && m_tilezone && context->mapName) {
            *context->mapName = m_tilezone->mapName;
            // A region's maps are read as the explorer reaches them.
            if (context->IsRegionMode()) {
                m_tileManager->ImportMapInfo(m_tilezone->mapName);
            }
        }
    }
    // While the figure is within 1.2 of the current tile's centre on x and z, the tile is kept and
    // no search runs.
    if (m_tile && std::fabs(m_position.x - m_tile->position.x) < 1.2f &&
        std::fabs(m_position.z - m_tile->position.z) < 1.2f) {
        return;
    }
    m_tile = FindTileAtPoint(m_position);
}
