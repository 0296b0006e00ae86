// Movement and attack ranges on the grid, the path to a chosen cell, and the two collision queries of
// the frame update: the ground probe against tiles and the overlap with other characters.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "core/GameEnums.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>

namespace {

// Grid offsets are scaled by this to world distances. Each cell is then looked up as the nearest
// tile within 2.0 of the point.
constexpr float kRangeCellSize = 2.4f;
constexpr float kTileAtPointReach = 2.0f;

// The standard visiting order of a range of the radius: per distance i the four axial offsets, then
// the eight mirrorings of (i, j) for j = i to radius - i. visit(dx, dz, i, j, axial).
template <class Visit>
void VisitRangeOffsets(int radius, Visit visit)
{
    // i runs up to the radius and j from i to radius-i, so every visited offset has |dx|+|dz| ≤
    // radius. When j equals i, each diagonal cell is visited twice. Radius 3 makes 28 visits for
    // 24 cells.
    for (int i = 1; i <= radius; ++i) {
        visit(-i, 0, i, 0, true);
        visit(i, 0, i, 0, true);
        visit(0, -i, i, 0, true);
        visit(0, i, i, 0, true);
        for (int j = i; j <= radius - i; ++j) {
            visit(-i, -j, i, j, false);
            visit(-j, -i, i, j, false);
            visit(-i, j, i, j, false);
            visit(-j, i, i, j, false);
            visit(i, -j, i, j, false);
            visit(j, -i, i, j, false);
            visit(i, j, i, j, false);
            visit(j, i, i, j, false);
        }
    }
}

// A ring: axial offsets beyond lo, off-axis ones whose longer side reaches lo, out to hi.
template <class Visit>
void VisitRingOffsets(int lo, int hi, Visit visit)
{
    // With lo 2 and hi 4, the axial cells at 3 and 4 are kept. Off-axis cells such as (1,2), (1,3)
    // and (2,2) are kept with their mirrorings, and (1,1) is dropped.
    VisitRangeOffsets(hi, [&](int dx, int dz, int i, int j, bool axial) {
        if (axial ? i > lo : j >= lo) {
            visit(dx, dz);
        }
    });
}

// Both lists are cleared, so movement and attack highlights never show together. The fade restarts
// from zero with a unit of 0.25.
void RestartRangeFade(TileManager& tiles)
{
    tiles.m_movementTiles.clear();
    tiles.m_attackTiles.clear();
    tiles.m_highlightFadeClock = 0.0f;
    tiles.m_highlightFadeUnit = 0.25f;
    tiles.m_highlightsShown = true;
}

} // namespace

// Returns null without a tile manager, or when no tile is within 2.0 of the point.
Tile* Player::FindTileAtPoint(const glm::vec3& point) const
{
    return m_tileManager ? m_tileManager->FindNearestTile(point, kTileAtPointReach, true) : nullptr;
}

void Player::CalculateMovementTiles()
{
    if (!m_tileManager) {
        return;
    }
    RestartRangeFade(*m_tileManager);
    // Each lookup result goes straight to AddMovementTile, including null where no tile is within
    // reach.
    VisitRangeOffsets(GetMovement(), [this](int dx, int dz, int, int, bool) {
        const glm::vec3 point = m_position + glm::vec3(kRangeCellSize * dx, 0.0f, kRangeCellSize * dz);
        m_tileManager->AddMovementTile(FindTileAtPoint(point));
    });
}

void Player::CalculateAttackTiles()
{
    if (!m_tileManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    RestartRangeFade(tiles);
    const bool taunted = HasStatusEffect(STATUS_EFFECT__TAUNT);
    // When taunted, only the taunter's tile passes. An empty tile compares null against
    // m_tauntedByCharacter, so empty tiles pass only when that is null.
    auto passesTaunt = [&](Tile* tile) {
        if (!taunted) {
            return true;
        }
        const Player* standing = m_characterManager ? m_characterManager->GetCharacterOnTile(tile) : nullptr;
        return standing == m_tauntedByCharacter;
    };
    auto tileAt = [this](int dx, int dz) {
        return FindTileAtPoint(m_position + glm::vec3(kRangeCellSize * dx, 0.0f, kRangeCellSize * dz));
    };
    // A height difference of up to 1 counts. Without a current tile, nothing is within step.
    auto withinStep = [this](const Tile* tile) {
        return m_tile && std::fabs(tile->position.y - m_tile->position.y) <= 1.0f;
    };
    static const int kNeighbourX[4] = {-1, 1, 0, 0};
    static const int kNeighbourZ[4] = {0, 0, -1, 1};

    Skill* skill = m_selectedSkill;
    // Without a skill, adjacent interactable objects are offered regardless of taunt. Melee then
    // offers straight lines out to its reach, and ranged offers the ring between its minimum and
    // maximum distance.
    if (!skill) {
        for (int n = 0; n < 4; ++n) {
            Tile* tile = tileAt(kNeighbourX[n], kNeighbourZ[n]);
            if (tile && m_objectManager && m_objectManager->FindInteractableObjectOnTile(tile) && withinStep(tile)) {
                tiles.AddAttackTile(tile, nullptr);
            }
        }
        if (m_attackType == ATTACK_TYPE__MELEE) {
            for (int i = 1; i <= m_progress.m_meleeReach; ++i) {
                for (int n = 0; n < 4; ++n) {
                    Tile* tile = tileAt(kNeighbourX[n] * i, kNeighbourZ[n] * i);
                    if (tile && withinStep(tile) && passesTaunt(tile)) {
                        tiles.AddAttackTile(tile, nullptr);
                    }
                }
            }
        } else if (m_attackType == ATTACK_TYPE__RANGED) {
            VisitRingOffsets(m_progress.m_rangedMinDistance, m_progress.m_rangedMaxDistance, [&](int dx, int dz) {
                Tile* tile = tileAt(dx, dz);
                if (tile && passesTaunt(tile)) {
                    tiles.AddAttackTile(tile, nullptr);
                }
            });
        }
        return;
    }

    const bool emptyOnly = skill->m_targetsEmptyTiles;
    if (skill->m_targetsSelf) {
        Tile* own = tileAt(0, 0);
        if (own && passesTaunt(own)) {
            tiles.AddAttackTile(own, skill);
        }
    }
    int range = skill->m_range;
    // Item-use skills reach 3 cells further for a chemist.
    if (skill->m_kind == kSkillKindItemUse && m_class == CHARACTER_CLASS__CHEMIST) {
        range += 3;
    }
    auto offer = [&](int dx, int dz) {
        Tile* tile = tileAt(dx, dz);
        if (!tile) {
            return;
        }
        if (emptyOnly && m_characterManager && m_characterManager->GetCharacterOnTile(tile)) {
            return;
        }
        if (passesTaunt(tile)) {
            tiles.AddAttackTile(tile, skill);
        }
    };
    // Shape 0 is the full diamond, 1 the four straight lines, and 2 the ring from the range to the
    // outer range. Any other value offers nothing beyond the self tile.
    switch (skill->m_rangeShape) {
    case 0:
        VisitRangeOffsets(range, [&](int dx, int dz, int, int, bool) { offer(dx, dz); });
        break;
    case 1:
        for (int i = 1; i <= range; ++i) {
            for (int n = 0; n < 4; ++n) {
                offer(kNeighbourX[n] * i, kNeighbourZ[n] * i);
            }
        }
        break;
    case 2:
        VisitRingOffsets(range, skill->m_outerRange, offer);
        break;
    default:
        break;
    }
}

void Player::SetPathToTile(int column, int row)
{
    if (!m_tileManager || m_tileManager->m_gridTilesX <= 0) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    const int width = tiles.m_gridTilesX;
    // The node number is row-major: column 2, row 3 on a grid 10 wide is node 32.
    m_destinationNode = column + row * width;
    tiles.FindPath(m_currentNode, m_destinationNode);
    const int last = tiles.m_pathLength;
    m_pathStepsLeft = last;
    // A negative length leaves a negative step count. A length that does not fit in m_path becomes
    // -1. In both cases m_pathNodes keeps its old contents.
    if (last < 0 || static_cast<size_t>(last) >= tiles.m_path.size()) {
        if (last >= 0) {
            m_pathStepsLeft = -1;   // a result shorter than its length is no path
        }
        return;
    }
    // The copy takes last+1 nodes, so a length of 3 copies indices 0 to 3. The first step is at
    // index 3, the order FollowPath pops from.
    m_pathNodes.assign(tiles.m_path.begin(), tiles.m_path.begin() + last + 1);
    m_pathNodeCount = last + 1;
    const int first = m_pathNodes[static_cast<size_t>(last)];
    int32_t fx = 0, fy = 0, cx = 0, cy = 0;
    tiles.NodeToGrid(first, fx, fy);
    tiles.NodeToGrid(m_currentNode, cx, cy);
    // The first step is a gap when it is more than one cell away on either axis, the same rule
    // FollowPath uses for later steps.
    m_pathNeedsJump = std::abs(fx - cx) > 1 || std::abs(fy - cy) > 1;
    const Tile* step = tiles.GetTileAt(fx, fy);
    // The target node is rebuilt from the tile's own grid coordinates when a tile exists.
    // Otherwise the raw path node is used.
    m_targetNode = step ? step->gridCoords[0] + step->gridCoords[1] * width : first;
}

bool Player::TestTileCollision(const glm::vec3& point, Tile*& tile, float& heightDifference, glm::vec3& normalA,
                               glm::vec3& normalB) const
{
    tile = nullptr;
    heightDifference = 0.0f;
    if (m_tile) {
        const glm::vec3& c = m_tile->position;
        // The current tile catches points within 1.2 of its centre on x and z, from m_stepHeight
        // below its top to just over the rest height above. With the top at 1 and a step height of
        // 0.5, a point at 0.6 hits with a difference of 0.4.
        if (std::fabs(point.x - c.x) <= 1.2f && point.y >= c.y - m_stepHeight && point.y <= c.y + 0.22500001f &&
            std::fabs(point.z - c.z) <= 1.2f) {
            heightDifference = c.y - point.y;
            tile = m_tile;
            return true;
        }
    }
    Tile* found = FindTileAtPoint(point);
    // No tile found, no current tile, or the same tile all mean no hit.
    if (!found || !m_tile || found == m_tile) {
        return false;
    }
    // A found tile whose top is within the step height above the point, or below it, is no hit.
    // Only a tile rising more than the step height acts as a wall.
    if (point.y >= found->position.y - m_stepHeight) {
        return false;
    }
    heightDifference = found->position.y - point.y;
    tile = found;
    const int wx = found->gridCoords[0];
    const int wy = found->gridCoords[1];
    const int cx = m_tile->gridCoords[0];
    const int cy = m_tile->gridCoords[1];
    const glm::vec3 pushX(wx > cx ? -1.0f : 1.0f, 0.0f, 0.0f);
    const glm::vec3 pushZ(0.0f, 0.0f, wy > cy ? -1.0f : 1.0f);
    // The normals push back toward the current tile. normalA prefers the x axis and normalB the z
    // axis, so a diagonal wall gets one of each. A normal with no differing axis keeps the
    // caller's value.
    if (wx != cx) {
        normalA = pushX;
    } else if (wy != cy) {
        normalA = pushZ;
    }
    if (wy != cy) {
        normalB = pushZ;
    } else if (wx != cx) {
        normalB = pushX;
    }
    return true;
}

// Runs only in exploration for the current character. It reports the first other character it
// overlaps, skipping knocked-out and removed ones.
bool Player::ResolveCharacterOverlap(const glm::vec3& point, float& depth, glm::vec3& direction) const
{
    const CharacterContext* context = GetContext();
    if (!m_characterManager || !context || context->GetGameState() != GAME_STATE__EXPLORATION ||
        m_characterManager->m_currentCharacter != this) {
        return false;
    }
    for (const Player* other : m_characterManager->m_characters) {
        if (other == this || other->m_knockedOut || other->m_removed) {
            continue;
        }
        const float d = glm::length(point - other->m_position);
        const float r = other->m_collisionRadius + m_collisionRadius;
        if (d < r) {
            // The depth is the sum of the radii minus the distance. Radii of 0.5 and 0.5 at a
            // distance of 0.8 give 0.2, pushed along the unit vector from the other character to
            // the point.
            depth = r - d;
            // Exactly on the other's position there is no way out to push along.
            direction = d > 0.0f ? (point - other->m_position) / d : glm::vec3(0.0f);
            return true;
        }
    }
    return false;
}
