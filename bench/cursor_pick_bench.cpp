// The cursor pick of every frame (TeskGame::PickCursorTile) on a full 64 x 64 battle grid and on a
// 300 x 300-cell party-roster stage holding 300 tiles, on random mouse positions and camera headings.
// Before timing, every ray's pick is checked against the every-cell scan; a mismatch fails the run.
#include "GrassTileWorld.h"
#include "game/TeskGame.h"
#include "core/WindowManager.h"
#include "render/QbtModel.h"
#include "render/RenderMatrices.h"
#include "world/TilePickIndex.h"

#include <benchmark/benchmark.h>

#include <glm/geometric.hpp>

#include <filesystem>
#include <random>
#include <vector>

namespace {

// One camera placement and mouse position; Aim applies it to the camera and the window cursor.
struct PickView {
    glm::vec3 eye;
    glm::vec3 target;
    int mouseX;
    int mouseY;
};

// Data flows from the constructor, which fills the world and the 512 views, through Aim, which
// each pick path calls before reading the camera and cursor. previous is initialised before the
// constructor body changes the working folder, so it holds the caller's folder for the destructor
// to restore.
struct CursorPickBench {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    WindowManager window {nullptr, nullptr};
    TeskGame game;
    std::vector<PickView> views;

    explicit CursorPickBench(int side, int tileCount)
    {
        // Moves to the folder two levels above the executable, the build folder that holds media/;
        // this relies on Linux's /proc/self/exe.
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        // The fixed seed gives the same tile jitter and the same views on every run.
        std::mt19937 random(41);
        if (tileCount <= 0) {
            // With no tile count, the 64-cell side is filled as a full zoned grid.
            world.BuildZonedGrid(side, 16);
        } else {
            // The roster stage: one tile per character, spread over the stage in rows.
            world.tiles->CreateGrid(side, side);
            world.tiles->AllocateTileCache(side, side);
            Tilezone* zone = world.tiles->CreateTilezone(glm::vec3(0.0f), 0, 0, false);
            const int perRow = 20;
            for (int i = 0; i < tileCount; ++i) {
                // With side 300, 20 per row and 300 tiles, x = (i % 20) * 15 + 0..4 and y = (i /
                // 20) * 20 + 0..4, reaching at most 289 and 284. The jitter stays below the 15-
                // and 20-cell spacing, so no two tiles share a cell.
                const int x = (i % perRow) * (side / perRow) + static_cast<int>(random() % 5);
                const int y = (i / perRow) * (side * perRow / tileCount) + static_cast<int>(random() % 5);
                Tile* t = world.tiles->CreateTile(kGrassTop, world.tiles->GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x,
                                                  y, -1, false, TILESET__GRASS);
                zone->tiles.push_back(t);
                world.tiles->SetGridTile(x, y, t);
            }
            // Called once, after all the tiles are placed.
            world.tiles->MarkTileLayoutChanged();
        }
        game.m_camera = &world.camera;
        game.m_tileManager = world.tiles.get();
        game.m_windowManager = &window;
        // These match the 1920 x 1080 that CheckAgainstScan gives ScreenToWorld, so both paths
        // turn the cursor into the same ray.
        game.m_windowWidth = 1920;
        game.m_windowHeight = 1080;
        game.m_mouseControls = true;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_turnState = TURN_STATE__NO_ACTION;

        // Cameras 20 to 40 away looking down at 35 to 60 degrees in any heading, at a random tile.
        std::vector<Tile*> all;
        // Targets are drawn from the tiles of every zone; the modulo below needs at least one
        // tile.
        for (const auto& z : world.tiles->m_tilezones) {
            all.insert(all.end(), z->tiles.begin(), z->tiles.end());
        }
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < 512; ++i) {
            const glm::vec3 target = all[random() % all.size()]->position;
            const float heading = unit(random) * 6.2831853f;
            const float down = 0.6f + unit(random) * 0.45f;
            const float distance = 20.0f + unit(random) * 20.0f;
            // The vector has unit length, so distance is the true eye-to-target range. With
            // heading 0 and down 0.6 it is about (0.825, -0.565, 0), which places the eye above
            // the target and behind it along +x.
            const glm::vec3 dir(std::cos(heading) * std::cos(down), -std::sin(down), std::sin(heading) * std::cos(down));
            // Every other mouse near the middle of the window, over the looked-at tile.
            const bool near = i % 2 == 0;
            // Near views fall within 900 to 1019 in x and 480 to 599 in y; the others may be
            // anywhere in the window.
            const int mouseX = near ? 960 - 60 + static_cast<int>(random() % 120) : static_cast<int>(random() % 1920);
            const int mouseY = near ? 540 - 60 + static_cast<int>(random() % 120) : static_cast<int>(random() % 1080);
            views.push_back({target - dir * distance, target, mouseX, mouseY});
        }
    }
    // Clears the game's pointers into the bench's own objects, then restores the caller's working
    // folder.
    ~CursorPickBench()
    {
        game.m_camera = nullptr;
        game.m_tileManager = nullptr;
        game.m_windowManager = nullptr;
        std::filesystem::current_path(previous);
    }

    void Aim(const PickView& v)
    {
        // World +y is the up vector for every view.
        world.camera.LookAt(v.eye, v.target, glm::vec3(0.0f, 1.0f, 0.0f));
        window.m_cursorX = v.mouseX;
        window.m_cursorY = v.mouseY;
    }

    // Every view's pick against the every-cell scan; returns the number of hits, or -1 on a mismatch.
    int CheckAgainstScan()
    {
        // The cells are fetched once. The ray origin depends on the mouse, while its direction is
        // always the camera's forward vector.
        const std::vector<Tile*> cells = world.tiles->GetPickCells();
        int hits = 0;
        for (const PickView& v : views) {
            Aim(v);
            const glm::vec3 origin = ScreenToWorld(v.mouseX, v.mouseY, 0.0f, world.camera, 1920, 1080, false);
            Tile* expected = ScanPickTile(cells, origin, world.camera.m_forward);
            // The first disagreement ends the check.
            if (world.tiles->PickTile(origin, world.camera.m_forward) != expected) {
                return -1;
            }
            // A non-null expected tile adds one.
            hits += expected != nullptr;
        }
        return hits;
    }
};

void RunCursorPick(benchmark::State& state, int side, int tiles)
{
    CursorPickBench bench(side, tiles);
    // The check runs before the timing loop, so it is not timed.
    const int hits = bench.CheckAgainstScan();
    if (hits < 0) {
        state.SkipWithError("the pick differs from the every-cell scan");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        // Steps through the 512 views in turn, wrapping around.
        bench.Aim(bench.views[i++ % bench.views.size()]);
        bench.game.PickCursorTile();
        benchmark::DoNotOptimize(bench.game.m_pickRayOrigin);
    }
    // This is the hit share from the check pass; for example, 256 hits of 512 views give 50.
    state.counters["hit_rays_%"] = 100.0 * hits / static_cast<double>(bench.views.size());
}

void BM_PickCursorTileGrid64(benchmark::State& state) { RunCursorPick(state, 64, 0); }
void BM_PickCursorTileRosterStage300(benchmark::State& state) { RunCursorPick(state, 300, 300); }

// The every-cell scan the index replaces, for comparison.
void BM_PickEveryCellScan(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    // Arg 64 builds the full grid; any other side builds the 300-tile roster stage.
    CursorPickBench bench(side, side == 64 ? 0 : 300);
    const std::vector<Tile*> cells = bench.world.tiles->GetPickCells();
    size_t i = 0;
    for (auto _ : state) {
        const PickView& v = bench.views[i++ % bench.views.size()];
        bench.Aim(v);
        // Aim and ScreenToWorld are inside the timed loop, just as the pick benchmarks aim inside
        // theirs.
        const glm::vec3 origin = ScreenToWorld(v.mouseX, v.mouseY, 0.0f, bench.world.camera, 1920, 1080, false);
        benchmark::DoNotOptimize(ScanPickTile(cells, origin, bench.world.camera.m_forward));
    }
}

} // namespace

BENCHMARK(BM_PickCursorTileGrid64)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickCursorTileRosterStage300)->Unit(benchmark::kMicrosecond);
// The two arguments match the scenes of the two pick benchmarks above.
BENCHMARK(BM_PickEveryCellScan)->Arg(64)->Arg(300)->Unit(benchmark::kMicrosecond);
