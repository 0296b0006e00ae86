// The map editor's panel over a tile with 20 children (the child list at its longest in practice), its
// draw list built on the GPU canvas without a GPU.
#include "GrassTileWorld.h"
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "gui/ImGuiCanvas.h"
#include "render/QbtModel.h"
#include "world/WorldObject.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The set-up is untimed: fonts, six button images, and one tile carrying 20 children on a 3 x 3
// grid. Each iteration times only one full frame of the panel, from BeginFrame to EndFrame.
void BM_DrawMapEditorPanel(benchmark::State& state)
{
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    canvas.BuildFonts();
    const fs::path folder = fs::temp_directory_path() / "orvane_map_editor_bench";
    // The images go through files on disk. The folder is removed only after every LoadImage call
    // has returned, so each file exists while it is read.
    fs::create_directories(folder);
    int images[6] = {};
    for (int i = 0; i < 6; ++i) {
        const fs::path file = folder / ("button" + std::to_string(i) + ".ppm");
        // Each image is 160 x 48 in the shade i * 40, giving 0, 40, ..., 200. All six differ, and
        // all fit in an unsigned char.
        guibench::WritePpm(file, 160, 48, static_cast<unsigned char>(i * 40));
        canvas.LoadImage(file.string(), images[i]);
    }
    fs::remove_all(folder);

    GrassTileWorld world;
    world.tiles->CreateGrid(3, 3);
    world.tiles->AllocateTileCache(3, 3);
    Tilezone* zone = world.tiles->CreateTilezone(world.tiles->GridToWorld(1, 1), 0, 0, false);
    Tile* tile = world.tiles->CreateTile(kGrassTop, world.tiles->GridToWorld(1, 1) + glm::vec3(0.0f, 2.4f, 0.0f),
                                         glm::vec3(0.0f), 0.075f, 1, 1, 0, false, TILESET__GRASS);
    zone->tiles.push_back(tile);
    world.tiles->SetGridTile(1, 1, tile);
    // The children are spread 0.1 apart along x and turned 0.3 more each. Each is linked both
    // ways, through parentTile on the child and through the tile's children list.
    for (int i = 0; i < 20; ++i) {
        WorldObject* child = world.objects->CreateObject(kGrassTop, tile->position + glm::vec3(0.1f * i, 0.225f, 0.0f),
                                                         glm::vec3(0.0f, 0.3f * i, 0.0f), 0.075f, 0);
        child->hasParentTile = true;
        child->parentTile = tile;
        tile->children.push_back(child);
    }
    world.tiles->SetCursorGridPosition(1, 1);

    auto game = std::make_unique<TeskGame>();
    game->m_guiCanvas = &canvas;
    game->m_tileManager = world.tiles.get();
    game->m_windowWidth = 1100;
    game->m_windowHeight = 800;
    // Images 0 to 3 serve as the button states, and 4 and 5 as the checkbox on and off images.
    game->m_guiButton = {images[0], images[1], images[2], images[3]};
    game->m_guiCheckboxOnDefault = images[4];
    game->m_guiCheckboxOffDefault = images[5];
    game->LayoutMapEditorPanel();
    // Child 7 lies within the 20 children (0 to 19) and is set after the layout.
    game->m_mapEditor.selectedChild = 7;

    for (auto _ : state) {
        canvas.BeginFrame(1100.0f, 800.0f);
        game->DrawMapEditorPanel();
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    // The counter reads the vertex count left by the last timed frame.
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    // Both pointers refer to locals of this function. They are cleared so the game's teardown sees
    // neither.
    game->m_guiCanvas = nullptr;
    game->m_tileManager = nullptr;
}

} // namespace

BENCHMARK(BM_DrawMapEditorPanel)->Unit(benchmark::kMicrosecond);
