// Leaving a map: the tile manager's ClearTiles, then the object manager's Clear, for 1, 4 and 9
// tilezones of 10 x 10 stacked tiles (underside blocks, side faces, water) with 20 decorations each.
// "Plain" removes every part with a purge of its own, as a removal outside a clear does, for
// comparison.
#include "GrassTileWorld.h"

#include "render/QbtModel.h"
#include "world/WorldObject.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

const char* const kDecoration = "media/assets/qbt/world_objects/grass1.qbt_Tuft";

struct BenchWorld : GrassTileWorld {
    BenchWorld()
    {
        Register(TILESET__WATER, 14, "media/assets/qbt/tileset/water/water_tile_middle.qbt");
        Template(kDecoration);
    }

    // zonesAcross x zonesAcross tilezones of 10 x 10 tiles, heights 0 to 3.6, and their decorations.
    void Build(int zonesAcross)
    {
        const int side = 10 * zonesAcross;
        tiles->CreateGrid(side, side);
        tiles->AllocateTileCache(side, side);
        for (int zx = 0; zx < zonesAcross; ++zx) {
            for (int zy = 0; zy < zonesAcross; ++zy) {
                Tilezone* zone = tiles->CreateTilezone(glm::vec3(zx * 24.0f + 12.0f, 0.0f, zy * 24.0f + 12.0f), zx, zy, false);
                for (int x = zx * 10; x < zx * 10 + 10; ++x) {
                    for (int y = zy * 10; y < zy * 10 + 10; ++y) {
                        const float h = static_cast<float>((x * 7 + y * 3) % 4) * 1.2f;
                        Tile* t = tiles->CreateTile(kGrassTop, tiles->GridToWorld(x, y) + glm::vec3(0.0f, h, 0.0f),
                                                    glm::vec3(0.0f), 0.075f, x, y, 0, true, TILESET__GRASS);
                        zone->tiles.push_back(t);
                        tiles->SetGridTile(x, y, t);
                    }
                }
                for (int d = 0; d < 20; ++d) {
                    objects->CreateObject(kDecoration, zone->position + glm::vec3(float(d % 5), 0.0f, float(d / 5)),
                                          glm::vec3(0.0f), 0.075f, 0);
                }
            }
        }
        for (const auto& zone : tiles->m_tilezones) {
            for (Tile* t : zone->tiles) {
                t->UpdateSideModels();
                t->UpdateWater();
            }
        }
    }

    size_t LiveInstances() const
    {
        size_t n = 0;
        for (const auto& t : instances->m_templates) {
            n += t->instances.size();
        }
        return n;
    }
};

void ClearMap(benchmark::State& state, bool plain)
{
    const int zones = static_cast<int>(state.range(0));
    const int zonesAcross = zones == 9 ? 3 : (zones == 4 ? 2 : 1);
    BenchWorld world;
    size_t instancesBefore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        world.Build(zonesAcross);
        instancesBefore = world.LiveInstances();
        state.ResumeTiming();
        if (plain) {
            // Every part on its own, each removal followed by its purge.
            for (const auto& zone : world.tiles->m_tilezones) {
                for (Tile* t : zone->tiles) {
                    t->Destroy();
                }
            }
            for (WorldObject* o : world.objects->m_objects) {
                o->Remove();
            }
        }
        world.tiles->ClearTiles();
        world.objects->Clear();
        if (world.LiveInstances() != 0) {
            state.SkipWithError("instances were left behind");
        }
    }
    state.counters["instances"] = static_cast<double>(instancesBefore);
}

void BM_ClearMap(benchmark::State& state)
{
    ClearMap(state, false);
}

void BM_ClearMapPlain(benchmark::State& state)
{
    ClearMap(state, true);
}

} // namespace

BENCHMARK(BM_ClearMap)->ArgName("zones")->Arg(1)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClearMapPlain)->ArgName("zones")->Arg(1)->Arg(4)->Arg(9)->Unit(benchmark::kMillisecond);
