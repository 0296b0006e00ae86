/*
 * Finds the tile a ray hits first among grid cells. ScanPickTile tests every cell in list order
 * and is the reference rule. TilePickIndex::Build buckets each tile's pick-box footprint on the
 * ground plane, and Pick walks only the buckets along the ray's ground track, nearest line first,
 * using each entry's list order to break ties as the scan does. Layouts too spread out for buckets
 * fall back to the scan; a Pick before any Build, or after Invalidate, returns null.
 */
#include "world/TilePickIndex.h"

#include "world/Tile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A hit counts only when it is strictly closer than this.
constexpr float kPickReach = 999.9f;      // hits this far or farther are ignored
// A pick box is 2 wide and a bucket 2.4, so a footprint (with slack) covers at most two buckets
// per axis.
constexpr float kPickBucketSize = 2.4f;   // one cell
constexpr float kPickBoxHalfWidth = 1.0f;
// Slack on every bucket bound, so rounding in the walk never skips a bucket the exact ray enters.
constexpr float kPickSlack = 0.01f;

// Values outside the grid are clamped into the edge buckets.
int PickBucketOf(float value, float min, int count)
{
    const int i = static_cast<int>(std::floor((value - min) / kPickBucketSize));
    return std::clamp(i, 0, count - 1);
}

} // namespace

float RayBoxDistance(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& low, const glm::vec3& high)
{
    float tmin = -std::numeric_limits<float>::infinity();
    float tmax = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        if (direction[axis] == 0.0f) {
            // Parallel to this slab: inside it for every t, or never.
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) {
                return -1.0f;
            }
            continue;
        }
        const float t1 = (low[axis] - origin[axis]) / direction[axis];
        const float t2 = (high[axis] - origin[axis]) / direction[axis];
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
    }
    // A miss when the box lies wholly behind the origin (tmax < 0) or when the slab intervals do
    // not overlap.
    if (tmax < 0.0f || tmin > tmax) {
        return -1.0f;
    }
    // With the origin inside, tmin is negative and the exit distance is returned. Example: origin
    // 0 on x, direction (1, 0, 0), box x in [2, 4] and containing the origin on y and z gives 2.
    return tmin < 0.0f ? tmax : tmin;
}

float RayTilePickDistance(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& tilePosition)
{
    // The box is 2 wide on x and z and runs from 0.6 below to 0.45 above the tile's position.
    return RayBoxDistance(origin, direction, tilePosition + glm::vec3(-kPickBoxHalfWidth, -0.6f, -kPickBoxHalfWidth),
                          tilePosition + glm::vec3(kPickBoxHalfWidth, 0.45f, kPickBoxHalfWidth));
}

Tile* ScanPickTile(const std::vector<Tile*>& cells, const glm::vec3& origin, const glm::vec3& direction)
{
    Tile* best = nullptr;
    float bestDistance = kPickReach;
    for (Tile* tile : cells) {
        if (!tile) {
            continue;
        }
        const float t = RayTilePickDistance(origin, direction, tile->position);
        // t > 0 drops hits exactly at the origin and misses; the strict < keeps the first of equal
        // distances in list order.
        if (t > 0.0f && t < bestDistance) {
            bestDistance = t;
            best = tile;
        }
    }
    return best;
}

void TilePickIndex::Build(const std::vector<Tile*>& cells)
{
    m_built = true;
    m_entries.clear();
    m_bucketStart.clear();
    m_bucketsX = 0;
    m_bucketsZ = 0;
    m_scanCells.clear();
    float minX = std::numeric_limits<float>::max();
    float minZ = minX;
    float maxX = std::numeric_limits<float>::lowest();
    float maxZ = maxX;
    size_t count = 0;
    for (const Tile* tile : cells) {
        if (tile) {
            minX = std::min(minX, tile->position.x);
            maxX = std::max(maxX, tile->position.x);
            minZ = std::min(minZ, tile->position.z);
            maxZ = std::max(maxZ, tile->position.z);
            ++count;
        }
    }
    // With no tiles the index counts as built but has no buckets, so Pick returns null.
    if (count == 0) {
        return;
    }
    // Footprints are widened by the slack so that every bucket the ray could enter near a box edge
    // lists the tile.
    const float reach = kPickBoxHalfWidth + kPickSlack;
    // Buckets are one cell wide: a spread far beyond the tiles' count (or not finite) would need more
    // buckets than memory holds, so such a layout is scanned cell by cell.
    const double spanX = (static_cast<double>(maxX) - minX) / kPickBucketSize + 3.0;
    const double spanZ = (static_cast<double>(maxZ) - minZ) / kPickBucketSize + 3.0;
    // The limit grows with the tile count: 100 tiles allow 16 * 100 + 65536 = 67136 buckets.
    const double bucketLimit = 16.0 * static_cast<double>(count) + 65536.0;
    if (!std::isfinite(spanX) || !std::isfinite(spanZ) || spanX * spanZ > bucketLimit) {
        // The fallback keeps the nulls; ScanPickTile skips them.
        m_scanCells = cells;
        return;
    }
    // The grid origin is pulled back by the reach, so the lowest box edge falls in bucket 0.
    m_minX = minX - reach;
    m_minZ = minZ - reach;
    // Example: tiles with x from 0 to 24 give m_minX -1.01 and floor((24 + 1.01 + 1.01) / 2.4) + 1
    // = 11 buckets on x.
    m_bucketsX = static_cast<int>(std::floor((maxX + reach - m_minX) / kPickBucketSize)) + 1;
    m_bucketsZ = static_cast<int>(std::floor((maxZ + reach - m_minZ) / kPickBucketSize)) + 1;
    const size_t buckets = static_cast<size_t>(m_bucketsX) * static_cast<size_t>(m_bucketsZ);

    // Counting sort into the buckets each box's footprint overlaps; scan order is kept inside a bucket.
    auto forEachBucket = [&](const Tile* tile, auto&& visit) {
        const int i0 = PickBucketOf(tile->position.x - reach, m_minX, m_bucketsX);
        const int i1 = PickBucketOf(tile->position.x + reach, m_minX, m_bucketsX);
        const int j0 = PickBucketOf(tile->position.z - reach, m_minZ, m_bucketsZ);
        const int j1 = PickBucketOf(tile->position.z + reach, m_minZ, m_bucketsZ);
        for (int j = j0; j <= j1; ++j) {
            for (int i = i0; i <= i1; ++i) {
                visit(static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(m_bucketsX));
            }
        }
    };
    // Counts go into slot b + 1 and the prefix sum turns them into start offsets; the extra slot
    // holds the end of the last bucket.
    m_bucketStart.assign(buckets + 1, 0);
    for (const Tile* tile : cells) {
        if (tile) {
            forEachBucket(tile, [&](size_t b) { ++m_bucketStart[b + 1]; });
        }
    }
    for (size_t b = 0; b < buckets; ++b) {
        m_bucketStart[b + 1] += m_bucketStart[b];
    }
    m_entries.resize(m_bucketStart[buckets]);
    // One write cursor per bucket, starting at that bucket's offset.
    std::vector<uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    // Cells are filled in list order, so entries inside a bucket stay in scan order, and order
    // records each tile's place for the tie-break.
    for (size_t order = 0; order < cells.size(); ++order) {
        Tile* tile = cells[order];
        if (tile) {
            forEachBucket(tile, [&](size_t b) { m_entries[fill[b]++] = Entry {tile, static_cast<uint32_t>(order)}; });
        }
    }
}

Tile* TilePickIndex::Pick(const glm::vec3& origin, const glm::vec3& direction) const
{
    // A layout too spread out for buckets is answered by the plain scan.
    if (m_built && !m_scanCells.empty()) {
        return ScanPickTile(m_scanCells, origin, direction);
    }
    if (!m_built || m_bucketsX == 0) {
        return nullptr;
    }
    // Walk lines of buckets across the ray's larger ground component (a), nearest line first; each line
    // spans at most a few buckets of the other axis (b).
    const bool alongZ = std::fabs(direction.z) >= std::fabs(direction.x);
    const int a = alongZ ? 2 : 0;
    const int b = alongZ ? 0 : 2;
    const float minA = alongZ ? m_minZ : m_minX;
    const float minB = alongZ ? m_minX : m_minZ;
    const int linesA = alongZ ? m_bucketsZ : m_bucketsX;
    const int bucketsB = alongZ ? m_bucketsX : m_bucketsZ;
    const float da = direction[a];
    const float db = direction[b];

    Tile* best = nullptr;
    float bestDistance = kPickReach;
    uint32_t bestOrder = 0;

    const float a0 = origin[a];
    // Only the part of the ray up to kPickReach is walked.
    const float a1 = origin[a] + kPickReach * da;
    const float lowA = std::min(a0, a1) - kPickSlack;
    const float highA = std::max(a0, a1) + kPickSlack;
    if (highA < minA || lowA > minA + static_cast<float>(linesA) * kPickBucketSize) {
        return nullptr;
    }
    const int first = PickBucketOf(lowA, minA, linesA);
    const int last = PickBucketOf(highA, minA, linesA);
    const int count = last - first + 1;
    for (int n = 0; n < count; ++n) {
        // The sign of da picks the walk direction, so lines are visited in increasing distance
        // along the ray.
        const int line = da < 0.0f ? last - n : first + n;
        // The part of the ray whose a lies in the line (with slack), within [0, reach].
        float ta = 0.0f;
        float tb = kPickReach;
        // When da is 0, db is 0 too (|da| >= |db|), so the ray is vertical and the whole reach is
        // in one line.
        if (da != 0.0f) {
            const float start = minA + static_cast<float>(line) * kPickBucketSize - kPickSlack;
            const float end = start + kPickBucketSize + 2.0f * kPickSlack;
            const float t1 = (start - origin[a]) / da;
            const float t2 = (end - origin[a]) / da;
            ta = std::max(ta, std::min(t1, t2));
            tb = std::min(tb, std::max(t1, t2));
        }
        if (ta > tb) {
            continue;
        }
        // The strict > still lets a later line offer a hit at exactly the best distance, which the
        // order tie-break may prefer.
        if (best && ta > bestDistance) {
            break;   // every later line starts farther than the hit already found
        }
        const float b0 = origin[b] + ta * db;
        const float b1 = origin[b] + tb * db;
        const float lowB = std::min(b0, b1) - kPickSlack;
        const float highB = std::max(b0, b1) + kPickSlack;
        if (highB < minB || lowB > minB + static_cast<float>(bucketsB) * kPickBucketSize) {
            continue;
        }
        const int j0 = PickBucketOf(lowB, minB, bucketsB);
        const int j1 = PickBucketOf(highB, minB, bucketsB);
        for (int j = j0; j <= j1; ++j) {
            const int ix = alongZ ? j : line;
            const int iz = alongZ ? line : j;
            const size_t bucket = static_cast<size_t>(ix) + static_cast<size_t>(iz) * static_cast<size_t>(m_bucketsX);
            for (uint32_t e = m_bucketStart[bucket]; e < m_bucketStart[bucket + 1]; ++e) {
                const Entry& entry = m_entries[e];
                const float t = RayTilePickDistance(origin, direction, entry.tile->position);
                // Equal distances go to the entry earlier in scan order, as in ScanPickTile.
                if (t > 0.0f && (t < bestDistance || (best && t == bestDistance && entry.order < bestOrder))) {
                    bestDistance = t;
                    best = entry.tile;
                    bestOrder = entry.order;
                }
            }
        }
    }
    return best;
}
