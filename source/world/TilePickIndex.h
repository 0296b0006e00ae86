#pragma once
// The tile a ray hits first, over the cells of the grid: the rule TileManager::PickTile answers.
//
// The rule (the every-cell scan): visit the cells x by x, each column y by y; test the cell's tile as
// a box 2 wide on x and z, from 0.6 below to 0.45 above its position; keep a hit whose distance is
// above 0 and strictly below the best so far (starting at 999.9). So the nearest hit wins, and of
// equal distances the cell visited first (lower x, then lower y).
//
// TilePickIndex gives the same tile from buckets of the ground plane, walking only the buckets the
// ray's ground track crosses, nearest first, and stopping once no nearer hit can follow. Heights are
// read from the tiles at query time; a tile that moves across the ground plane needs a rebuild.

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

class Tile;

// Ray against an axis-aligned box (the slab test): the hit distance, the exit distance when the origin is
// inside, or a negative value for a miss.
float RayBoxDistance(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& low, const glm::vec3& high);

// Ray against a tile's pick box: the hit distance (the exit distance when the origin is inside), or a
// negative value for a miss.
float RayTilePickDistance(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& tilePosition);

// The every-cell scan over cells given as a column-major list (cell x * height + y), null for empty.
Tile* ScanPickTile(const std::vector<Tile*>& cells, const glm::vec3& origin, const glm::vec3& direction);

class TilePickIndex {
public:
    // Buckets the tiles of the cells (column-major as for ScanPickTile) at their present ground places.
    void Build(const std::vector<Tile*>& cells);
    void Invalidate() { m_built = false; }
    bool IsBuilt() const { return m_built; }
    // The same tile ScanPickTile gives for the cells the index was built from.
    Tile* Pick(const glm::vec3& origin, const glm::vec3& direction) const;

private:
    struct Entry {
        Tile* tile;
        uint32_t order;   // place in the scan: the tie-break
    };

    bool m_built = false;
    // Tiles spread too far apart for buckets (positions from map files): the cells are scanned instead.
    std::vector<Tile*> m_scanCells;
    float m_minX = 0.0f;
    float m_minZ = 0.0f;
    int m_bucketsX = 0;
    int m_bucketsZ = 0;
    // Bucket (i, j) holds m_entries[m_bucketStart[i + j * m_bucketsX] .. m_bucketStart[that + 1]).
    std::vector<uint32_t> m_bucketStart;
    std::vector<Entry> m_entries;
};
