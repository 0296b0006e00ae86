// Building one frame's GUI draw list for a busy screen (200 images, 150 texts, 30 rectangles)
// through the game object's drawing primitives, without a GPU.
#include "game/TeskGame.h"
#include "GuiBenchSupport.h"
#include "gui/ImGuiCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Twenty images and a game wired to the canvas are set up first. Each timed iteration then draws
// 30 rectangles, 200 images and 150 texts into a fresh frame.
void BM_BusyGuiFrameDrawList(benchmark::State& state)
{
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    canvas.BuildFonts();

    const fs::path images = fs::temp_directory_path() / "orvane_gui_bench";
    fs::create_directories(images);
    std::vector<int> ids;
    for (int i = 0; i < 20; ++i) {
        const fs::path file = images / ("icon" + std::to_string(i) + ".ppm");
        // Grey levels run from 0 to 228 in steps of 12.
        guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 12));
        int id = 0;
        canvas.LoadImage(file.string(), id);
        ids.push_back(id);
    }
    fs::remove_all(images);

    TeskGame game;
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = 1920;
    game.m_windowHeight = 1080;
    const GuiColour text = MakeGuiColour(0.506f, 0.322f, 0.251f);
    // Paired by i % 4: memo at 16, memo at 22, arial at 32 and screenloggercoolot at 48.
    const char* fontNames[] = {"memo", "memo", "arial", "screenloggercoolot"};
    const float sizes[] = {16.0f, 22.0f, 32.0f, 48.0f};
    char label[64];

    for (auto _ : state) {
        canvas.BeginFrame(1920.0f, 1080.0f);
        for (int i = 0; i < 30; ++i) {
            canvas.FillRect(20.0f + i * 60.0f, 40.0f, 50.0f, 300.0f, MakeGuiColour(0.1f, 0.1f, 0.1f, 0.5f));
        }
        for (int i = 0; i < 200; ++i) {
            // Twenty-five images per row on a 70-pixel pitch; i = 199 lands at (1680, 490). The
            // handles repeat every 20 images.
            game.DrawGuiImage(static_cast<float>((i % 25) * 70), static_cast<float>((i / 25) * 70), 64.0f, 64.0f,
                              0.9f, ids[i % ids.size()]);
        }
        for (int i = 0; i < 150; ++i) {
            // The 64-byte buffer is reused for every label, and snprintf cuts longer text to 63
            // characters.
            std::snprintf(label, sizeof(label), "Sword of the Ember Knight %d", i);
            // Six columns 300 apart and rows 40 apart; i = 149 lands at (1500, 960). Out of every
            // three texts, one sets the first flag, one sets the second, and one sets neither.
            game.DrawText(fontNames[i % 4], sizes[i % 4], text, static_cast<float>((i % 6) * 300),
                          static_cast<float>((i / 6) * 40), label, i % 3 == 1, i % 3 == 2);
        }
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    // Cleared after the last frame.
    game.m_guiCanvas = nullptr;
}
BENCHMARK(BM_BusyGuiFrameDrawList)->Unit(benchmark::kMicrosecond);

} // namespace

namespace {

// Baking the four fonts at three sizes into the atlas, as the game does once at start-up.
void BM_GuiFontAtlasBuild(benchmark::State& state)
{
    for (auto _ : state) {
        // Each iteration makes a new canvas, so its construction and the font adding are timed
        // along with the build.
        ImGuiCanvas canvas(false);
        guibench::AddGameFonts(canvas);
        benchmark::DoNotOptimize(canvas.BuildFonts());
    }
}
// Five fixed iterations.
BENCHMARK(BM_GuiFontAtlasBuild)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
