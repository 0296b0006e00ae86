#include "world/NearestTileIndex.h"

#include "world/Tile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Both forms measure with this one expression, so they agree to the last bit on every tie.
inline float TileDistance(const glm::vec3& tile, const glm::vec3& point, bool horizontal)
{
    const float dx = tile.x - point.x;
    const float dz = tile.z - point.z;
    if (horizontal) {
        return std::sqrt(dx * dx + dz * dz);
    }
    const float dy = tile.y - point.y;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One bucket is a tile cell wide unless the tiles spread so far that the buckets would outnumber them.
constexpr double kBucketSize = 2.4;

} // namespace

Tile* ScanNearestTile(const TilezoneList& zones, const glm::vec3& point, float maxDistance, bool horizontal)
{
    Tile* best = nullptr;
    float bound = maxDistance;
    for (const auto& zone : zones) {
        for (Tile* tile : zone->tiles) {
            if (tile->removed) {
                continue;
            }
            const float d = TileDistance(tile->position, point, horizontal);
            if (d < bound) {
                best = tile;
                bound = d;
            }
        }
    }
    return best;
}

void NearestTileIndex::Invalidate()
{
    m_built = false;
    m_shape.clear();
    m_bucketStart.clear();
    m_entries.clear();
    m_bucketsX = 0;
    m_bucketsZ = 0;
}

bool NearestTileIndex::Matches(const TilezoneList& zones) const
{
    if (!m_built || zones.size() != m_shape.size()) {
        return false;
    }
    for (size_t z = 0; z < zones.size(); ++z) {
        const ZoneShape& s = m_shape[z];
        if (s.zone != zones[z].get() || s.tiles != zones[z]->tiles.data() || s.count != zones[z]->tiles.size()) {
            return false;
        }
    }
    return true;
}

void NearestTileIndex::Build(const TilezoneList& zones)
{
    Invalidate();
    m_shape.reserve(zones.size());
    std::vector<Entry> placed;
    double minX = std::numeric_limits<double>::infinity();
    double minZ = minX;
    double maxX = -minX;
    double maxZ = -minX;
    uint32_t order = 0;
    for (const auto& zone : zones) {
        m_shape.push_back({zone.get(), zone->tiles.data(), zone->tiles.size()});
        for (Tile* tile : zone->tiles) {
            const uint32_t place = order++;
            // A tile off the finite plane is never nearer than any bound: the plain scan never takes it.
            if (!std::isfinite(tile->position.x) || !std::isfinite(tile->position.z)) {
                continue;
            }
            placed.push_back({tile->position.x, tile->position.z, tile, place});
            minX = std::min(minX, static_cast<double>(tile->position.x));
            maxX = std::max(maxX, static_cast<double>(tile->position.x));
            minZ = std::min(minZ, static_cast<double>(tile->position.z));
            maxZ = std::max(maxZ, static_cast<double>(tile->position.z));
        }
    }
    m_built = true;
    if (placed.empty()) {
        return;
    }

    // At most about four buckets per tile, however far apart the tiles lie.
    const double limit = 4.0 * static_cast<double>(placed.size()) + 16.0;
    double size = kBucketSize;
    double countX = std::floor((maxX - minX) / size) + 1.0;
    double countZ = std::floor((maxZ - minZ) / size) + 1.0;
    while (countX * countZ > limit) {
        size *= 2.0;
        countX = std::floor((maxX - minX) / size) + 1.0;
        countZ = std::floor((maxZ - minZ) / size) + 1.0;
    }
    m_minX = minX;
    m_minZ = minZ;
    m_bucketSize = size;
    m_bucketsX = static_cast<int>(countX);
    m_bucketsZ = static_cast<int>(countZ);

    auto bucketOf = [&](const Tile* tile) {
        const int i = std::min(static_cast<int>((tile->position.x - m_minX) / m_bucketSize), m_bucketsX - 1);
        const int j = std::min(static_cast<int>((tile->position.z - m_minZ) / m_bucketSize), m_bucketsZ - 1);
        return static_cast<size_t>(i) + static_cast<size_t>(j) * static_cast<size_t>(m_bucketsX);
    };
    const size_t buckets = static_cast<size_t>(m_bucketsX) * static_cast<size_t>(m_bucketsZ);
    m_bucketStart.assign(buckets + 1, 0);
    for (const Entry& e : placed) {
        ++m_bucketStart[bucketOf(e.tile) + 1];
    }
    for (size_t b = 0; b < buckets; ++b) {
        m_bucketStart[b + 1] += m_bucketStart[b];
    }
    std::vector<uint32_t> fill(m_bucketStart.begin(), m_bucketStart.end() - 1);
    m_entries.resize(placed.size());
    for (const Entry& e : placed) {
        m_entries[fill[bucketOf(e.tile)]++] = e;
    }
}

Tile* NearestTileIndex::Find(const glm::vec3& point, float maxDistance, bool horizontal) const
{
    // No distance is below a bound of 0 or NaN; a point off the finite plane is nearer to no tile.
    if (!(maxDistance > 0.0f) || m_entries.empty() || !std::isfinite(point.x) || !std::isfinite(point.z)) {
        return nullptr;
    }
    // The buckets a tile closer than maxDistance can lie in, widened a little for rounding.
    const double reach = std::min(static_cast<double>(maxDistance), 1e30);
    const double margin = 1e-4 * (1.0 + std::fabs(static_cast<double>(point.x)) +
                                  std::fabs(static_cast<double>(point.z)) + reach);
    auto range = [&](double centre, double origin, int count, int& first, int& last) {
        const double low = std::floor((centre - reach - margin - origin) / m_bucketSize);
        const double high = std::floor((centre + reach + margin - origin) / m_bucketSize);
        if (high < 0.0 || low > count - 1) {
            return false;
        }
        first = static_cast<int>(std::max(low, 0.0));
        last = static_cast<int>(std::min(high, static_cast<double>(count - 1)));
        return true;
    };
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    if (!range(point.x, m_minX, m_bucketsX, x0, x1) || !range(point.z, m_minZ, m_bucketsZ, z0, z1)) {
        return nullptr;
    }

    Tile* best = nullptr;
    float bound = maxDistance;
    uint32_t bestOrder = std::numeric_limits<uint32_t>::max();
    for (int j = z0; j <= z1; ++j) {
        const size_t row = static_cast<size_t>(j) * static_cast<size_t>(m_bucketsX);
        for (size_t e = m_bucketStart[row + x0]; e < m_bucketStart[row + x1 + 1]; ++e) {
            const Entry& entry = m_entries[e];
            // The ground-plane distance never exceeds the full one (in floats too): farther than the
            // bound there means farther in three dimensions.
            const float dx = entry.x - point.x;
            const float dz = entry.z - point.z;
            const float ground = std::sqrt(dx * dx + dz * dz);
            if (ground > bound || entry.tile->removed) {
                continue;
            }
            const float d = horizontal ? ground : TileDistance(entry.tile->position, point, false);
            if (d < bound || (best && d == bound && entry.order < bestOrder)) {
                best = entry.tile;
                bound = d;
                bestOrder = entry.order;
            }
        }
    }
    return best;
}
