// A battle character's movement and attack ranges on a 30 x 30 map of nine 10 x 10 tilezones (the AI
// computes them every step), and the tile-at-a-point lookups they make: the tile manager's index against
// a plain scan of every tile.
#include "GrassTileWorld.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/GuiImageLoader.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "world/Tile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Every image request succeeds with the same handle 1, so the character built below gets its
// portrait and images without reading or decoding a file.
struct NoImages : GuiImageLoader {
    bool LoadImage(const std::string&, int& imageHandle) override
    {
        imageHandle = 1;
        return true;
    }
    void DeleteImage(int) override {}
};

// With 10-cell zones the map is a 3 x 3 block of tilezones, which is why the zone loops below run
// from 0 to 2.
constexpr int kRangeMapSide = 30;
constexpr int kRangeZoneSide = 10;

// The members are built in declaration order: previous is read before the constructor body changes
// the working directory, and loader points at images and is what context is given.
struct RangeMap {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    NoImages images;
    GuiImageLoader* loader = &images;
    CharacterContext context;
    std::unique_ptr<CharacterManager> manager;
    Player* character = nullptr;

    RangeMap()
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        TileManager& tiles = *world.tiles;
        tiles.CreateGrid(kRangeMapSide, kRangeMapSide);
        tiles.AllocateTileCache(kRangeMapSide, kRangeMapSide);
        for (int zx = 0; zx < 3; ++zx) {
            for (int zy = 0; zy < 3; ++zy) {
                // Each zone's centre is the middle cell of its block; zone (1, 2), for example, is
                // centred on cell (15, 25).
                const glm::vec3 centre = tiles.GridToWorld(zx * kRangeZoneSide + 5, zy * kRangeZoneSide + 5);
                Tilezone* zone = tiles.CreateTilezone(centre, zx, zy, false);
                for (int x = zx * kRangeZoneSide; x < (zx + 1) * kRangeZoneSide; ++x) {
                    for (int y = zy * kRangeZoneSide; y < (zy + 1) * kRangeZoneSide; ++y) {
                        // All tiles sit at height zero, so the flat map leaves the ranges shaped
                        // only by distance.
                        Tile* t = tiles.CreateTile(kGrassTop, tiles.GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y,
                                                   -1, false, TILESET__GRASS);
                        zone->tiles.push_back(t);
                        tiles.SetGridTile(x, y, t);
                    }
                }
            }
        }
        // Called only once every tile is created and stored in the grid, and before the movement
        // graph is built from them.
        tiles.MarkTileLayoutChanged();
        tiles.BuildMovementGraph();
        context.guiImageLoader = &loader;
        manager = std::make_unique<CharacterManager>(nullptr, world.tiles.get(), nullptr);
        manager->m_context = &context;
        manager->m_objectManager = world.objects.get();
        // The tile manager gets a pointer back to the character manager, so the destructor clears
        // it before the manager is reset.
        tiles.m_characterManager = manager.get();
        // The character is created from no collection record (-1) and then taken by the manager's
        // character list as the current character.
        character = new Player(nullptr, manager.get(), "player/warrior", "portrait_2", true, "ranger", 2.5f, -1);
        character->m_tileManager = world.tiles.get();
        character->m_objectManager = world.objects.get();
        // Cell (15, 15) is node 15 + 15 * 30 = 465, in the middle of the map, so a range of 5
        // cells stays between cells 10 and 20 on both axes.
        character->m_progress.m_movement = 5;
        character->m_tile = tiles.GetTileAt(15, 15);
        character->m_currentNode = 15 + 15 * kRangeMapSide;
        // The character stands 0.225 above its tile's position.
        character->m_position = character->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
        manager->m_characters.push_back(character);
        manager->m_currentCharacter = character;
    }

    // Teardown runs in reverse of the set-up: the back pointer is cleared and the manager
    // destroyed while the world still exists, and then the working directory is put back.
    ~RangeMap()
    {
        world.tiles->m_characterManager = nullptr;
        manager.reset();
        std::filesystem::current_path(previous);
    }
};

void BM_MovementTiles(benchmark::State& state)
{
    RangeMap map;
    for (auto _ : state) {
        // The result lands in the tile manager's list of movement tiles; the counter reports its
        // size after the last iteration.
        map.character->CalculateMovementTiles();
        benchmark::DoNotOptimize(map.world.tiles->m_movementTiles.data());
    }
    state.counters["tiles"] = static_cast<double>(map.world.tiles->m_movementTiles.size());
}
BENCHMARK(BM_MovementTiles)->Unit(benchmark::kMicrosecond);

void BM_AttackTiles(benchmark::State& state, int attackType)
{
    RangeMap map;
    map.character->m_attackType = attackType;
    for (auto _ : state) {
        // Each case sets the attack type once, before timing, and the result is read from the tile
        // manager's list of attack tiles.
        map.character->CalculateAttackTiles();
        benchmark::DoNotOptimize(map.world.tiles->m_attackTiles.data());
    }
    state.counters["tiles"] = static_cast<double>(map.world.tiles->m_attackTiles.size());
}
BENCHMARK_CAPTURE(BM_AttackTiles, melee, static_cast<int>(ATTACK_TYPE__MELEE))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AttackTiles, ranged_2_to_4, static_cast<int>(ATTACK_TYPE__RANGED))->Unit(benchmark::kMicrosecond);

// The 60 points of a movement-5 range looked up through the index, or by scanning every tile.
void BM_TileAtPoint(benchmark::State& state, bool plainScan)
{
    RangeMap map;
    const glm::vec3 origin = map.character->m_position;
    const auto& zones = map.world.tiles->m_tilezones;
    for (auto _ : state) {
        for (int dx = -5; dx <= 5; ++dx) {
            for (int dz = -5; dz <= 5; ++dz) {
                // Only points at Manhattan distance 1 to 5 are kept: distance d gives 4d points,
                // so 4 * (1 + 2 + 3 + 4 + 5) = 60 lookups per iteration.
                const int distance = std::abs(dx) + std::abs(dz);
                if (distance == 0 || distance > 5) {
                    continue;
                }
                // The offsets use steps of 2.4 world units on x and z, and the height is left as
                // it is.
                const glm::vec3 point = origin + glm::vec3(2.4f * dx, 0.0f, 2.4f * dz);
                Tile* found = nullptr;
                if (plainScan) {
                    // Starting best at 2.0 means only a tile closer than 2.0 on the horizontal
                    // plane is found; removed tiles are skipped, and on a tie the first tile
                    // scanned wins.
                    float best = 2.0f;
                    for (const auto& zone : zones) {
                        for (Tile* t : zone->tiles) {
                            const float ex = t->position.x - point.x;
                            const float ez = t->position.z - point.z;
                            const float d = std::sqrt(ex * ex + ez * ez);
                            if (!t->removed && d < best) {
                                best = d;
                                found = t;
                            }
                        }
                    }
                } else {
                    // The same point is looked up through the character's own lookup, which uses
                    // the tile manager's index.
                    found = map.character->FindTileAtPoint(point);
                }
                benchmark::DoNotOptimize(found);
            }
        }
    }
}
BENCHMARK_CAPTURE(BM_TileAtPoint, index, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_TileAtPoint, plain_scan, true)->Unit(benchmark::kMicrosecond);

} // namespace
