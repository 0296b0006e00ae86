// Loading the whole GUI image set from the build's generated media, with the drawing layer in its
// no-GPU mode (files read and decoded, images numbered, nothing uploaded): 1,750 loads, each of the
// 1,419 distinct files decoded once.
#include "game/TeskGame.h"
#include "gui/ImGuiCanvas.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

void BM_LoadGuiImages(benchmark::State& state)
{
    // The loader names its files relative to the build folder that holds media/.
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    auto game = std::make_unique<TeskGame>();
    ImGuiCanvas canvas(false);
    game->m_guiImageLoader = &canvas;
    int decodes = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const int before = canvas.DecodedImageCount();
        game->LoadGuiImages();
        state.PauseTiming();
        decodes = canvas.DecodedImageCount() - before;
        bytes = canvas.ImageBytes();
        game->ReleaseGuiImages();
        state.ResumeTiming();
    }
    game->m_guiImageLoader = nullptr;
    fs::current_path(previous);
    state.counters["decodes"] = decodes;
    state.counters["texture_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadGuiImages)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
