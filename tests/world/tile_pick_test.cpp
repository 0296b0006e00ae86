// The ray pick of the tile manager: the indexed pick against a plain every-cell scan through GetTileAt,
// the gap between tiles, ties, and the cases that must make the index see a changed grid.
#include "WorldFixture.h"

#include "world/TilePickIndex.h"

#include <glm/geometric.hpp>

#include <random>
#include <vector>

using worldtest::WorldFixture;

struct TilePick : WorldFixture {
    // The pick as the grid defines it: every cell through GetTileAt, x by x, then y by y.
    Tile* ScanEveryCell(const glm::vec3& origin, const glm::vec3& direction)
    {
        std::vector<Tile*> cells;
        for (int x = 0; x < tiles->m_gridTilesX; ++x) {
            for (int y = 0; y < tiles->m_gridTilesY; ++y) {
                cells.push_back(tiles->GetTileAt(x, y));
            }
        }
        return ScanPickTile(cells, origin, direction);
    }

    // Random rays like the camera's: from above and around the grid, looking down at a slant, plus
    // axis-parallel and straight-down ones.
    void ExpectSameAsScan(int rays, unsigned seed)
    {
        std::mt19937 random(seed);
        const float sizeX = tiles->m_gridTilesX * 2.4f;
        const float sizeZ = tiles->m_gridTilesY * 2.4f;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        int hits = 0;
        for (int i = 0; i < rays; ++i) {
            glm::vec3 target(unit(random) * sizeX, unit(random) * 2.0f - 1.0f, unit(random) * sizeZ);
            // Every other ray aims near a tile, so sparse grids get hits too.
            if (i % 2 == 1 && !zone->tiles.empty()) {
                target = zone->tiles[random() % zone->tiles.size()]->position +
                         glm::vec3(unit(random) * 2.4f - 1.2f, 0.0f, unit(random) * 2.4f - 1.2f);
            }
            glm::vec3 direction;
            switch (i % 8) {
            case 0:
                direction = glm::vec3(0.0f, -1.0f, 0.0f);
                break;
            case 1:
                direction = glm::vec3(i % 16 == 1 ? 1.0f : -1.0f, 0.0f, 0.0f);
                break;
            case 2:
                direction = glm::vec3(0.0f, 0.0f, i % 16 == 2 ? 1.0f : -1.0f);
                break;
            default:
                direction = glm::normalize(glm::vec3(unit(random) * 2.0f - 1.0f, -0.2f - unit(random),
                                                     unit(random) * 2.0f - 1.0f));
                break;
            }
            const glm::vec3 origin = target - direction * (5.0f + unit(random) * 60.0f);
            Tile* expected = ScanEveryCell(origin, direction);
            hits += expected != nullptr;
            ASSERT_EQ(tiles->PickTile(origin, direction), expected) << "ray " << i;
        }
        // The rays must actually exercise hits, not only misses.
        EXPECT_GT(hits, rays / 4);
    }
};

TEST_F(TilePick, SameTileAsTheEveryCellScan)
{
    // A full grid with uneven heights, then a sparse one with most cells empty.
    tiles->CreateGrid(24, 17);
    tiles->AllocateTileCache(24, 17);
    std::mt19937 random(5);
    for (int x = 0; x < 24; ++x) {
        for (int y = 0; y < 17; ++y) {
            AddTile(x, y, static_cast<float>(random() % 5) * 0.5f);
        }
    }
    ExpectSameAsScan(1200, 11);

    tiles->ClearTiles();
    zone = tiles->CreateTilezone(glm::vec3(0.0f), 0, 0, false);
    tiles->CreateGrid(90, 90);
    tiles->AllocateTileCache(90, 90);
    for (int i = 0; i < 60; ++i) {
        AddTile(static_cast<int>(random() % 90), static_cast<int>(random() % 90), static_cast<float>(random() % 3));
    }
    ExpectSameAsScan(1200, 12);
}

TEST_F(TilePick, GapsTiesAndTheOriginInsideABox)
{
    BuildFlat(3, 3);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    // Between cells 0 and 1 of a row (x 2.2 to 2.6) a vertical ray falls through the gap.
    EXPECT_EQ(tiles->PickTile(glm::vec3(2.4f, 10.0f, 1.2f), down), nullptr);
    // Slanted through the same gap, it finds the tile behind.
    const glm::vec3 slant = glm::normalize(glm::vec3(1.0f, -1.0f, 0.0f));
    const glm::vec3 gapPoint(2.4f, 0.45f, 1.2f);
    EXPECT_EQ(tiles->PickTile(gapPoint - slant * 3.0f, slant), tiles->GetTileAt(1, 0));
    // A ray along z touching the edge of two boxes at once hits both at the same distance: lower x wins.
    const glm::vec3 alongZ(0.0f, 0.0f, 1.0f);
    tiles->GetTileAt(1, 0)->position.x = tiles->GetTileAt(0, 0)->position.x + 2.0f;
    tiles->MarkTileLayoutChanged();
    const glm::vec3 edge(tiles->GetTileAt(0, 0)->position.x + 1.0f, 0.0f, -5.0f);
    EXPECT_EQ(tiles->PickTile(edge, alongZ), tiles->GetTileAt(0, 0));
    // From inside a box the hit is where the ray leaves it.
    const glm::vec3 inside = tiles->GetTileAt(2, 2)->position;
    EXPECT_EQ(tiles->PickTile(inside, glm::vec3(0.0f, 1.0f, 0.0f)), tiles->GetTileAt(2, 2));
    // Nothing counts at 999.9 or beyond.
    EXPECT_EQ(tiles->PickTile(inside + glm::vec3(0.0f, 1000.5f, 0.0f), down), nullptr);
}

TEST_F(TilePick, SeesTilesAddedRaisedAndRemoved)
{
    tiles->CreateGrid(6, 6);
    tiles->AllocateTileCache(6, 6);
    AddTile(1, 1);
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    const glm::vec3 aboveCell(4 * 2.4f + 1.2f, 20.0f, 4 * 2.4f + 1.2f);
    EXPECT_EQ(tiles->PickTile(aboveCell, down), nullptr);
    Tile* added = AddTile(4, 4);
    EXPECT_EQ(tiles->PickTile(aboveCell, down), added);
    // A raised neighbour in front of it along a slanted ray takes the pick (heights are read live).
    Tile* front = AddTile(3, 4);
    const glm::vec3 slant = glm::normalize(glm::vec3(1.0f, -0.5f, 0.0f));
    const glm::vec3 origin = added->position - slant * 12.0f;
    EXPECT_EQ(tiles->PickTile(origin, slant), ScanEveryCell(origin, slant));
    front->position.y += 3.0f;
    EXPECT_EQ(tiles->PickTile(origin, slant), ScanEveryCell(origin, slant));
    added->Destroy();
    tiles->Update(0.016f);
    EXPECT_EQ(tiles->PickTile(aboveCell, down), nullptr);
    // A grid made again without a lookup answers nothing, as GetTileAt does.
    tiles->AllocateTileCache(0, 0);
    EXPECT_EQ(tiles->PickTile(front->position + glm::vec3(0.0f, 5.0f, 0.0f), down), nullptr);
}

// A tile placed absurdly far off (map data) does not make the index allocate buckets for the empty
// plane between: the pick still finds the near tile and the far one.
TEST(TilePickIndexSpread, FarFlungTilesAreScannedInsteadOfBucketed)
{
    Tile near;
    near.position = glm::vec3(1.2f, 0.0f, 1.2f);
    Tile far;
    far.position = glm::vec3(1.0e7f, 0.0f, 1.0e7f);
    TilePickIndex index;
    index.Build({&near, nullptr, &far});
    const glm::vec3 down(0.0f, -1.0f, 0.0f);
    EXPECT_EQ(index.Pick(near.position + glm::vec3(0.0f, 10.0f, 0.0f), down), &near);
    EXPECT_EQ(index.Pick(far.position + glm::vec3(0.0f, 10.0f, 0.0f), down), &far);
    EXPECT_EQ(index.Pick(glm::vec3(50.0f, 10.0f, 50.0f), down), nullptr);
}
