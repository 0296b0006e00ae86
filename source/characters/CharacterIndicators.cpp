/*
 * Builds the transforms and scalars for a battle character's scene markers. The facing arrows and
 * the turn marker take eased values (pulse, bob, spin) that the caller advances over time and
 * passes to the Place functions. The path pieces and the move preview read the tile manager's
 * search state: `m_path` and `m_pathLength` hold the route with the target end at index 0 and the
 * last index next to the start tile. So `PlaceTargetPieces` and `PlaceMovePreview` only make sense
 * after a `FindPath`, such as the one `BuildTargetPieces` runs.
 */
#include "characters/CharacterIndicators.h"

#include "core/Easing.h"
#include "core/MathConstants.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Path pieces float this far above the tile tops.
constexpr float kPieceLift = 0.45f;
// Climb and fall bars stand this far apart, and the first a half step above the lift.
constexpr float kBarStep = 0.6f;
constexpr float kBarRaise = 0.15f;
// End and start heights within this of each other count as level, so that step gets no climb or
// fall bars.
constexpr float kLevelTolerance = 0.01f;
// The long-step search only accepts a tile this near the step's start.
constexpr float kLongStepSearch = 2.0f;
constexpr float kPreviewLift = 0.225f;

glm::mat4 Translate(const glm::vec3& v)
{
    return glm::translate(glm::mat4(1.0f), v);
}
glm::mat4 RotateY(float radians)
{
    return glm::rotate(glm::mat4(1.0f), radians, glm::vec3(0.0f, 1.0f, 0.0f));
}

// Nodes are row-major grid indices: x = node % width, y = node / width, so with 10 columns node 23
// is tile (3, 2). A negative node, or a grid with no columns (which would divide by zero), gives
// null.
Tile* TileOfNode(TileManager& tiles, int32_t node)
{
    if (node < 0 || tiles.m_gridTilesX <= 0) {
        return nullptr;
    }
    return tiles.GetTileAt(node % tiles.m_gridTilesX, node / tiles.m_gridTilesX);
}

} // namespace

// acos of dz / length gives the angle from +z in [0, π], and dx's sign makes it negative for the
// -x side. (1, 0) gives π/2, (-1, 0) gives -π/2 and (0, -1) gives π. The clamp keeps rounding
// error out of acos's domain.
float GroundYaw(float dx, float dz)
{
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f) {
        return 0.0f;
    }
    float degrees = std::acos(std::clamp(dz / length, -1.0f, 1.0f)) * 180.0f / kPi;
    if (dx / length < 0.0f) {
        degrees = -degrees;
    }
    return degrees * kPi / 180.0f;
}

float DirectionIndicatorPulse(float baseScale, int phase, float elapsed, float duration)
{
    if (baseScale < 1.0f) {
        return baseScale;
    }
    return phase == 0 ? EaseInOutQuad(elapsed, 1.0f, 0.5f, duration) : EaseInOutQuad(elapsed, 1.5f, -0.5f, duration);
}

// Each arrow sits 1.25 out along its axis and headHeight - 0.5 up. It is scaled first, then turned
// by its fixed yaw, then moved into place.
std::array<DirectionArrow, 4> PlaceDirectionArrows(const glm::vec3& position, const glm::vec3& facing, float headHeight,
                                                   float baseScale, float pulse)
{
    static const struct {
        glm::vec3 direction;
        float yaw;
    } kArrows[4] = {
        {{0.0f, 0.0f, 1.0f}, 5.497787f},
        {{0.0f, 0.0f, -1.0f}, 2.3561945f},
        {{1.0f, 0.0f, 0.0f}, 0.7853982f},
        {{-1.0f, 0.0f, 0.0f}, 3.9269907f},
    };
    const float h = headHeight - 0.5f;
    std::array<DirectionArrow, 4> out;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3& u = kArrows[i].direction;
        // An arrow is selected when facing · axis is at least 0.8. A diagonal unit facing (0.707,
        // 0, 0.707) therefore selects none of the four, and all keep baseScale.
        out[i].selected = glm::dot(facing, u) >= 0.8f;
        const float k = out[i].selected ? pulse : baseScale;
        const glm::vec3 at = position + glm::vec3(u.x * 1.25f, h, u.z * 1.25f);
        out[i].placement = Translate(at) * RotateY(kArrows[i].yaw) * glm::scale(glm::mat4(1.0f), glm::vec3(k));
    }
    return out;
}

float CharacterIndicatorBob(int phase, float elapsed, float duration)
{
    return phase == 0 ? EaseInOutQuad(elapsed, 0.0f, 0.5f, duration) : EaseInOutQuad(elapsed, 0.5f, -0.5f, duration);
}

// s is the share of the quarter done, with a zero duration counting as finished. Each quarter
// starts where the last ended: even quarters add 90·s², odd ones add 90·s(2 − s). At s = 0.5,
// quarter 0 gives 22.5° and quarter 1 gives 157.5°. Once elapsed reaches duration, the quarter's
// exact end angle is returned, and any quarter above 2 uses the last branch.
float CharacterIndicatorSpin(int quarter, float elapsed, float duration)
{
    const bool done = elapsed >= duration;
    const float s = duration > 0.0f ? elapsed / duration : 1.0f;
    switch (quarter) {
    case 0: return done ? 90.0f : 90.0f * s * s;
    case 1: return done ? 180.0f : 90.0f - 90.0f * s * (s - 2.0f);
    case 2: return done ? 270.0f : 90.0f * s * s + 180.0f;
    default: return done ? 360.0f : 270.0f - 90.0f * s * (s - 2.0f);
    }
}

// The marker stands 1.15 × headHeight plus the bob above position. Reading right to left, it is
// first yawed, then spun about z by spinDegrees, then tilted about x, then moved.
glm::mat4 PlaceCharacterIndicator(const glm::vec3& position, float headHeight, float bob, float spinDegrees)
{
    const glm::vec3 at(position.x, headHeight * 1.15f + bob + position.y, position.z);
    return Translate(at) * glm::rotate(glm::mat4(1.0f), 1.5707964f, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::rotate(glm::mat4(1.0f), spinDegrees * kPi / 180.0f, glm::vec3(0.0f, 0.0f, 1.0f)) * RotateY(-0.7853982f);
}

bool BuildTargetPieces(TileManager& tiles, int32_t fromNode, const Tile* target, std::vector<TargetPiece>& out)
{
    out.clear();
    if (!target || !tiles.IsInMovementRange(target) || fromNode < 0 || target->gridCoords[0] < 0 ||
        target->gridCoords[1] < 0) {
        return false;
    }
    // The target's node uses the same row-major index TileOfNode decodes. FindPath leaves its
    // result in m_path and m_pathLength, which PlaceTargetPieces then reads.
    tiles.FindPath(fromNode, tiles.m_gridTilesX * target->gridCoords[1] + target->gridCoords[0]);
    return PlaceTargetPieces(tiles, fromNode, out);
}

bool PlaceTargetPieces(TileManager& tiles, int32_t fromNode, std::vector<TargetPiece>& out)
{
    out.clear();
    const Tile* start = TileOfNode(tiles, fromNode);
    const int32_t length = tiles.m_pathLength;
    // m_pathLength is the last used index, so it must be below m_path.size(). A negative value
    // means no path was found.
    if (length < 0 || !start || static_cast<size_t>(length) >= tiles.m_path.size()) {
        return false;
    }
    // For each step, `a` is where it lands and `from` is the next node towards the start, or the
    // start tile itself for the last index. i = 0, the target end, gets the arrow head.
    for (int32_t i = 0; i <= length; ++i) {
        const Tile* a = TileOfNode(tiles, tiles.m_path[i]);
        const Tile* from = i < length ? TileOfNode(tiles, tiles.m_path[i + 1]) : start;
        if (!a || !from) {
            continue;
        }
        const glm::vec3 p = a->position + glm::vec3(0.0f, kPieceLift, 0.0f);
        const glm::vec3& q = from->position;
        // A step over a gap: the tile nearest its start is more than one cell from where it lands.
        bool isLong = false;
        // For example, a landing tile at (5, 3) whose start's nearest tile is at (3, 3) differs by
        // 2 columns, so the long models are used.
        if (const Tile* near = tiles.FindNearestTile(q, kLongStepSearch, true)) {
            isLong = std::abs(a->gridCoords[0] - near->gridCoords[0]) > 1 ||
                     std::abs(a->gridCoords[1] - near->gridCoords[1]) > 1;
        }
        // Every piece of this step is turned to face from the step's start q towards its landing
        // tile a.
        const glm::mat4 turn = RotateY(GroundYaw(a->position.x - q.x, a->position.z - q.z));
        TargetPieceModel head;
        if (i == 0) {
            head = isLong ? TARGET_PIECE__ARROW_LONG : TARGET_PIECE__ARROW;
        } else {
            head = isLong ? TARGET_PIECE__BAR_LONG : TARGET_PIECE__BAR_START;
        }
        out.push_back({head, Translate(p) * turn});

        const float n = a->position.y;
        const float o = q.y;
        auto bar = [&](TargetPieceModel model, float h) {
            out.push_back({model, Translate(glm::vec3(q.x, h + kPieceLift + kBarRaise, q.z)) * turn});
        };
        // With the start at o = 0 and the end at n = 1.5, bars are emitted for h = 0, 0.6 and 1.2,
        // each placed at h + 0.6. The do-while always emits at least one bar once the height gap
        // exceeds the tolerance. Descents mirror this, stepping down.
        if (n > o && o < n - kLevelTolerance) {
            float h = o;
            do {
                bar(TARGET_PIECE__BAR_UP, h);
                h += kBarStep;
            } while (h < n - kLevelTolerance);
        } else if (n < o && o > n + kLevelTolerance) {
            float h = o;
            do {
                bar(TARGET_PIECE__BAR_DOWN, h);
                h -= kBarStep;
            } while (h > n + kLevelTolerance);
        }
        // Each step, level or not, ends with a bar at its start tile at the plain lift height.
        out.push_back({TARGET_PIECE__BAR_END, Translate(glm::vec3(q.x, o + kPieceLift, q.z)) * turn});
    }
    // Steps whose tiles can't be found are skipped, so even a valid path can yield no pieces.
    return !out.empty();
}

glm::mat4 PlaceMovePreview(TileManager& tiles, const Tile& target, const Tile* currentTile)
{
    const Tile* from = currentTile;
    if (tiles.m_pathLength >= 1 && tiles.m_path.size() > 1) {
        from = TileOfNode(tiles, tiles.m_path[1]);
    }
    // When neither the path's second node nor currentTile gives a tile, start equals the target,
    // and GroundYaw returns 0.
    const glm::vec3 start = from ? from->position : target.position;
    const float yaw = GroundYaw(target.position.x - start.x, target.position.z - start.z);
    return Translate(target.position + glm::vec3(0.0f, kPreviewLift, 0.0f)) * RotateY(yaw);
}
