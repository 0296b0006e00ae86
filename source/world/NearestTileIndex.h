#pragma once
// The nearest tile to a point over every tilezone of the tile manager: the one rule particles,
// objects, level loading, characters and target arrows share.
//
// The rule (ScanNearestTile is its plain form): walk the zones in order and each zone's tiles in
// order, skip removed tiles, and keep a tile whose distance d to the point is strictly below the
// bound; the bound starts at maxDistance and becomes d. So the nearest tile closer than maxDistance
// wins, and of equal distances the first in zone-and-tile order. The distance is measured in the
// ground plane (x and z) when horizontal is set, else in three dimensions.
//
// NearestTileIndex answers the same question from buckets of the ground plane, visiting only the
// tiles near the point. Heights and removed flags are read from the tiles at query time, so raising a
// tile or removing it needs no rebuild. Moving a tile across the ground
// plane, or changing a zone's tile list, does (TileManager rebuilds it when its layout changed).

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class Tile;
struct Tilezone;

using TilezoneList = std::vector<std::unique_ptr<Tilezone>>;

// The plain scan over every tile of every zone.
Tile* ScanNearestTile(const TilezoneList& zones, const glm::vec3& point, float maxDistance, bool horizontal);

class NearestTileIndex {
public:
    // Buckets every tile of the zones (removed ones too: they are skipped when asked) and remembers
    // the layout it saw.
    void Build(const TilezoneList& zones);
    // Forgets the buckets; the next Matches answers false.
    void Invalidate();
    // True while the zones are the ones Build saw, each with the same tile list (same storage, same
    // length). Cheap: one comparison per zone.
    bool Matches(const TilezoneList& zones) const;
    // The same tile ScanNearestTile gives for the zones the index was built from.
    Tile* Find(const glm::vec3& point, float maxDistance, bool horizontal) const;

    int BucketCountX() const { return m_bucketsX; }
    int BucketCountZ() const { return m_bucketsZ; }

private:
    struct Entry {
        float x;          // the tile's ground-plane place when built, so far tiles cost no visit
        float z;
        Tile* tile;
        uint32_t order;   // place in zone-and-tile order: the tie-break
    };
    struct ZoneShape {
        const Tilezone* zone;
        Tile* const* tiles;
        size_t count;
    };

    bool m_built = false;
    std::vector<ZoneShape> m_shape;
    // Buckets of m_bucketSize x m_bucketSize world units from (m_minX, m_minZ); bucket (i, j) holds
    // m_entries[m_bucketStart[i + j * m_bucketsX] .. m_bucketStart[that + 1]).
    double m_minX = 0.0;
    double m_minZ = 0.0;
    double m_bucketSize = 1.0;
    int m_bucketsX = 0;
    int m_bucketsZ = 0;
    std::vector<uint32_t> m_bucketStart;
    std::vector<Entry> m_entries;
};
