// Building one battle character (model, named parts, indicator models, images) without a GPU: with the
// manager's indicator-model cache (the twelve marker files read and meshed once for every character)
// and without it (each character reads and meshes all twelve again).
#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GuiImageLoader.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/QbtFileCache.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Hands out handles without reading a file: the images are not what is measured.
struct CountingImageLoader : GuiImageLoader {
    int next = 0;
    bool LoadImage(const std::string&, int& imageHandle) override
    {
        imageHandle = ++next;
        return true;
    }
    void DeleteImage(int) override {}
};

void BM_BuildCharacter(benchmark::State& state, bool sharedIndicators)
{
    // The build tree holds media/ (the bench executable lives in <build>/bench/).
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    SetGpuMode(GPU_MODE__OFF);

    CountingImageLoader images;
    GuiImageLoader* loader = &images;
    CharacterContext context;
    context.guiImageLoader = &loader;
    CharacterManager manager(nullptr, nullptr, nullptr);
    manager.m_context = &context;
    if (!sharedIndicators) {
        manager.m_indicatorModelCache.reset();
    }
    delete new Player(nullptr, &manager, "player/warrior", "portrait_2", true, "warm-up", 2.5f, -1);

    for (auto _ : state) {
        auto* character = new Player(nullptr, &manager, "player/warrior", "portrait_2", true, "bench", 2.5f, -1);
        benchmark::DoNotOptimize(character->m_indicatorModels[0].get());
        delete character;
    }
    SetGpuMode(GPU_MODE__AUTO);
    fs::current_path(previous);
}

} // namespace

BENCHMARK_CAPTURE(BM_BuildCharacter, shared_indicator_models, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildCharacter, indicator_models_per_character, false)->Unit(benchmark::kMicrosecond);
