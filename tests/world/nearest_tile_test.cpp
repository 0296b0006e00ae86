// The nearest-tile lookup of the tile manager: the rule (strictly closer than the bound, removed
// tiles skipped, the first of equal distances in zone-and-tile order, ground-plane or full distance)
// and the index behind it, checked against the plain scan on random scenes while tiles rise, move,
// appear and go.
#include "WorldFixture.h"

#include <cmath>
#include <limits>
#include <random>

using worldtest::WorldFixture;

namespace {

struct NearestTile : WorldFixture {
    // A bare tile at a position, appended to the zone (no model: the lookup reads only positions).
    Tile* Place(Tilezone* z, const glm::vec3& position)
    {
        Tile* t = new Tile();
        t->tileManager = tiles.get();
        t->position = position;
        z->tiles.push_back(t);
        return t;
    }
};

} // namespace

TEST_F(NearestTile, StrictlyCloserFirstOfEqualsRemovedSkipped)
{
    // Whole-unit positions, so that equal distances are equal to the last bit.
    Tilezone* second = tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, false);
    Tile* a = Place(zone, glm::vec3(1.0f, 0.0f, 1.0f));
    Tile* b = Place(zone, glm::vec3(3.0f, 3.0f, 1.0f));
    Tile* c = Place(second, glm::vec3(1.0f, 0.0f, 3.0f));   // as far from (1, 0, 2) as a
    Tile* d = Place(zone, glm::vec3(1.0f, 0.0f, 1.0f));     // a's twin, later in the first zone

    const struct {
        const char* name;
        glm::vec3 point;
        float reach;
        bool horizontal;
        Tile* expected;
    } cases[] = {
        {"on a tile", {1.0f, 0.0f, 1.0f}, 2.0f, true, a},
        {"a tie goes to the first in zone order", {1.0f, 0.0f, 2.0f}, 2.0f, true, a},
        {"exactly at the bound is too far", {1.0f, 0.0f, 2.5f}, 0.5f, true, nullptr},
        {"just inside the bound", {1.0f, 0.0f, 2.5f}, 0.5001f, true, c},
        {"height ignored on the ground plane", {3.0f, 0.0f, 1.0f}, 1.0f, true, b},
        {"height counts in three dimensions", {3.0f, 0.0f, 1.0f}, 1.0f, false, nullptr},
        {"three-dimensional nearest", {2.5f, 0.0f, 1.0f}, 5.0f, false, a},
        {"nothing below a bound of zero", {1.0f, 0.0f, 1.0f}, 0.0f, true, nullptr},
        {"nothing near a NaN point", {std::nanf(""), 0.0f, 1.0f}, 100.0f, true, nullptr},
        {"an endless bound reaches every tile", {1000.0f, 0.0f, 1000.0f}, std::numeric_limits<float>::infinity(),
         true, b},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(ScanNearestTile(tiles->m_tilezones, cs.point, cs.reach, cs.horizontal), cs.expected);
        EXPECT_EQ(tiles->FindNearestTile(cs.point, cs.reach, cs.horizontal), cs.expected);
    }

    a->removed = true;   // no rebuild needed: the flag is read when asked
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(1.0f, 0.0f, 2.0f), 2.0f, true), d);
    d->removed = true;
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(1.0f, 0.0f, 2.0f), 2.0f, true), c);
}

TEST_F(NearestTile, IndexMatchesThePlainScanOnRandomScenesWhileTilesChange)
{
    std::mt19937 random(20240607u);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    const float reaches[] = {0.0f, 0.5f, 1.2f, 2.0f, 2.4f, 3.5f, 7.0f, 1000.0f,
                             std::numeric_limits<float>::infinity()};

    // Points on the lattice of tile centres and cell edges make exact ties common.
    auto latticePoint = [&]() {
        return glm::vec3(pick(40) * 1.2f - 6.0f, pick(5) * 0.6f, pick(40) * 1.2f - 6.0f);
    };
    auto randomPoint = [&]() {
        switch (pick(4)) {
        case 0: return glm::vec3(uniform(-60.0f, 120.0f), uniform(-5.0f, 5.0f), uniform(-60.0f, 120.0f));
        case 1: return glm::vec3(uniform(-1e6f, 1e6f), 0.0f, uniform(-1e6f, 1e6f));
        default: return latticePoint();
        }
    };
    int checked = 0;
    int found = 0;
    auto compare = [&](const char* stage) {
        SCOPED_TRACE(stage);
        for (int q = 0; q < 300; ++q) {
            const glm::vec3 point = randomPoint();
            const float reach = reaches[pick(9)];
            const bool horizontal = pick(2) == 0;
            Tile* expected = ScanNearestTile(tiles->m_tilezones, point, reach, horizontal);
            Tile* actual = tiles->FindNearestTile(point, reach, horizontal);
            ++checked;
            found += expected ? 1 : 0;
            if (actual != expected) {
                ADD_FAILURE() << "point (" << point.x << ", " << point.y << ", " << point.z << ") reach " << reach
                              << (horizontal ? " horizontal" : " 3D");
                return;
            }
        }
    };
    auto allTiles = [&]() {
        std::vector<Tile*> all;
        for (const auto& z : tiles->m_tilezones) {
            all.insert(all.end(), z->tiles.begin(), z->tiles.end());
        }
        return all;
    };

    for (int scene = 0; scene < 12; ++scene) {
        SCOPED_TRACE(scene);
        tiles->ClearTiles();
        const int zones = 1 + pick(9);
        for (int z = 0; z < zones; ++z) {
            Tilezone* tz = tiles->CreateTilezone(glm::vec3(24.0f * z, 0.0f, 0.0f), z, 0, false);
            const int count = pick(60);
            for (int i = 0; i < count; ++i) {
                glm::vec3 p = latticePoint();
                p.y = pick(6) * 0.6f;
                if (pick(10) == 0) {
                    p.x += uniform(-1.0f, 1.0f);   // off the lattice
                }
                Tile* t = Place(tz, p);
                t->removed = pick(8) == 0;
            }
        }
        compare("built");

        std::vector<Tile*> all = allTiles();
        if (all.empty()) {
            continue;
        }
        // Tiles rise and sink: heights are read when asked.
        for (int i = 0; i < 10; ++i) {
            all[pick(static_cast<int>(all.size()))]->position.y += 0.6f * (pick(3) - 1);
        }
        compare("heights changed");
        // Tiles slide across the ground plane, and the mover says so.
        for (int i = 0; i < 5; ++i) {
            Tile* t = all[pick(static_cast<int>(all.size()))];
            t->position.x += 2.4f * (pick(5) - 2);
            t->position.z += 1.2f * (pick(5) - 2);
        }
        tiles->MarkTileLayoutChanged();
        compare("tiles moved");
        // Loaders append tiles to a zone directly.
        Place(tiles->m_tilezones[pick(zones)].get(), latticePoint());
        compare("tile appended");
        // Tiles are destroyed, then purged.
        for (int i = 0; i < 5; ++i) {
            all[pick(static_cast<int>(all.size()))]->removed = true;
        }
        compare("tiles removed");
        tiles->PurgeRemovedTiles();
        compare("purged");
        // A new zone streams in.
        Tilezone* streamed = tiles->CreateTilezone(glm::vec3(0.0f, 0.0f, 24.0f), 0, 1, false);
        for (int i = 0; i < 20; ++i) {
            Place(streamed, latticePoint() + glm::vec3(0.0f, 0.0f, 24.0f));
        }
        compare("zone streamed in");
        // A frame later, even an unannounced slide is seen.
        all = allTiles();
        all[pick(static_cast<int>(all.size()))]->position.x += 4.8f;
        tiles->Update(0.02f);
        compare("next frame");
    }
    EXPECT_GT(checked, 20000);
    EXPECT_GT(found, checked / 8);   // the scenes are dense enough for the answers to matter
}

TEST_F(NearestTile, FarFlungTilesKeepTheIndexSmall)
{
    Place(zone, glm::vec3(-3e38f, 0.0f, 0.0f));
    Place(zone, glm::vec3(3e38f, 0.0f, 3e38f));
    Place(zone, glm::vec3(std::numeric_limits<float>::infinity(), 0.0f, 0.0f));
    Tile* near = Place(zone, glm::vec3(1.0f, 0.0f, 1.0f));
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(0.0f), 2.0f, true), near);
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(3e38f, 0.0f, 3e38f), 1.0f, false), zone->tiles[1]);
    NearestTileIndex index;
    index.Build(tiles->m_tilezones);
    EXPECT_LE(static_cast<int64_t>(index.BucketCountX()) * index.BucketCountZ(), 4 * 4 + 16);
}
