// Building one tilezone from code beside eight loaded ones, as level loading does without map files:
// 100 tiles with their underside stacks and 20 decorations, each parented by the nearest-tile search
// over all nine zones. Run from the build folder: the decorations use the catalogue models of its
// media tree.
#include "GrassTileWorld.h"

#include "game/TeskGame.h"
#include "render/QbtModel.h"
#include "world/WorldEnums.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

struct CodeZoneWorld : GrassTileWorld {
    TeskGame game;

    CodeZoneWorld()
    {
        objects->LoadObjectCatalogue();
        game.m_camera = &camera;
        game.m_instanceRenderer = instances.get();
        game.m_tileManager = tiles.get();
        game.m_objectManager = objects.get();
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_gameZone = GAME_ZONE__GRASS;
        game.m_mapFilesEnabled = false;
        tiles->m_baseTileHeight = 2.4f;
        tiles->CreateGrid(10, 10);
        tiles->AllocateTileCache(10, 10);
        game.LinkTilezonesToLevelLoading();
    }
    ~CodeZoneWorld()
    {
        game.m_camera = nullptr;
        game.m_instanceRenderer = nullptr;
        game.m_tileManager = nullptr;
        game.m_objectManager = nullptr;
    }
};

void BM_TilezoneBuiltFromCode(benchmark::State& state)
{
    std::srand(27);
    CodeZoneWorld world;
    // Eight neighbours, filled the same way, around the centre zone at (12, 12).
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            world.tiles->CreateTilezone(glm::vec3((i % 3) * 24.0f - 12.0f, 2.4f, (i / 3) * 24.0f - 12.0f), i % 3 - 1,
                                        i / 3 - 1, false);
        }
    }
    size_t tilesMade = 0;
    size_t objectsBefore = 0;
    size_t objectsMade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        objectsBefore = world.objects->m_objects.size();
        state.ResumeTiming();
        Tilezone* zone = world.tiles->CreateTilezone(glm::vec3(12.0f, 2.4f, 12.0f), 0, 0, false);
        state.PauseTiming();
        tilesMade = zone->tiles.size();
        objectsMade = world.objects->m_objects.size() - objectsBefore;
        zone->removed = true;
        world.tiles->PurgeRemovedTilezones();
        world.objects->PurgeRemovedObjects();
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(tilesMade);
    state.counters["worldObjects"] = static_cast<double>(objectsMade);
}

} // namespace

BENCHMARK(BM_TilezoneBuiltFromCode)->Unit(benchmark::kMillisecond);
