// Streaming one tilezone beside eight loaded ones: importing its 10 x 10 stacked tiles (underside
// blocks and side faces read from the tile file) with ten chests from its objects file, and
// destroying it again with every tile, child and reference. Run from the build folder: the chests
// use the catalogue models of its media tree; the zone's files are written to media/maps/bench_zone/
// and removed afterwards.
#include "GrassTileWorld.h"

#include "render/QbtModel.h"
#include "world/ObjectsFile.h"
#include "world/WorldObject.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

const char* const kFolder = "bench_zone";

struct StreamWorld : GrassTileWorld {
    StreamWorld() { objects->LoadObjectCatalogue(); }

    // A zone of 10 x 10 tiles 0 to 3.6 high with their underside stacks and side faces.
    Tilezone* BuildZone(const glm::vec3& centre, int rx, int ry)
    {
        Tilezone* zone = tiles->CreateTilezone(centre, rx, ry, false);
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                const float h = static_cast<float>((x * 7 + y * 3) % 4) * 1.2f;
                const glm::vec3 at(centre.x - 12.0f + x * 2.4f + 1.2f, h, centre.z - 12.0f + y * 2.4f + 1.2f);
                Tile* t = tiles->CreateTile(kGrassTop, at, glm::vec3(0.0f), 0.075f, -1, -1, -1, true, TILESET__GRASS);
                zone->tiles.push_back(t);
            }
        }
        for (Tile* t : zone->tiles) {
            t->UpdateSideModels();
        }
        return zone;
    }

    // The centre zone's files: written once from a zone built in code, then that zone goes.
    void WriteZoneFiles()
    {
        std::filesystem::create_directories(std::string("media/maps/") + kFolder);
        Tilezone* zone = BuildZone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0);
        tiles->ExportTiles(kFolder);
        zone->removed = true;
        tiles->PurgeRemovedTilezones();
        std::vector<ObjectsFileRecord> chests(10);
        for (int i = 0; i < 10; ++i) {
            ObjectsFileRecord& r = chests[i];
            r.objectType = OBJECT_KIND__CHEST;
            r.position = glm::vec3(i * 2.4f + 1.2f, 0.3f, 13.2f);
            r.scale = 0.06f;
            r.interactable = true;
            r.containsItems = true;
            r.itemType = 1;
            r.itemDisplayName = "Potion";
            r.itemQuantity = 1;
            r.itemModelFileName = "items/crate2";
        }
        std::ofstream out(std::string("media/maps/") + kFolder + "/objects.ini");
        WriteObjectsFile(out, chests);
    }
};

void BM_TilezoneImportAndDestroy(benchmark::State& state)
{
    const bool destroy = state.range(0) == 1;
    StreamWorld world;
    world.WriteZoneFiles();
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            world.BuildZone(glm::vec3((i % 3) * 24.0f - 12.0f, 0.0f, (i / 3) * 24.0f - 12.0f), i % 3 - 1, i / 3 - 1);
        }
    }
    // The import's lines would otherwise fill the output.
    std::fflush(stdout);
    const int savedOut = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, 1);
        close(null);
    }
    size_t tilesMade = 0;
    for (auto _ : state) {
        if (destroy) {
            state.PauseTiming();
        }
        Tilezone* zone = world.tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
        world.tiles->ImportTiles(kFolder, zone, false);
        world.objects->ImportObjects(kFolder, zone);
        tilesMade = zone->tiles.size();
        if (destroy) {
            state.ResumeTiming();
        } else {
            state.PauseTiming();
        }
        zone->removed = true;
        world.tiles->PurgeRemovedTilezones();
        world.objects->PurgeRemovedObjects();
        if (!destroy) {
            state.ResumeTiming();
        }
    }
    std::fflush(stdout);
    if (savedOut >= 0) {
        dup2(savedOut, 1);
        close(savedOut);
    }
    state.counters["tiles"] = static_cast<double>(tilesMade);
    std::filesystem::remove_all(std::string("media/maps/") + kFolder);
}

} // namespace

// 0: importing the zone's files; 1: destroying the zone.
BENCHMARK(BM_TilezoneImportAndDestroy)->ArgName("destroy")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
