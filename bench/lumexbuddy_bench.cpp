// Assembling the character viewer's model from 100 generated collection records, without a GPU: with
// the part cache the game uses (each file read and meshed once, then shared read-only; a colouring
// takes its own copy and meshes it once) and without it (every load and every colouring's reload reads and meshes the file again,
// and each colour replacement meshes once more).
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "core/GameEnums.h"
#include "render/GpuMode.h"
#include "render/QbtFileCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100;

void BM_AssembleKobits(benchmark::State& state, bool cached)
{
    // The build tree holds media/ (the bench executable lives in <build>/bench/).
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    SetGpuMode(GPU_MODE__OFF);

    LumexBuddyDatabase database;
    database.SetGeneratorSeed(1);
    std::srand(1);
    {
        std::ostringstream report;
        auto* out = std::cout.rdbuf(report.rdbuf());
        database.GenerateCollection();
        std::cout.rdbuf(out);
    }
    int gameMode = GAME_MODE__LUMEX_BUDDY;
    int frontEndMode = FRONT_END_MODE__MAIN_MENU;
    glm::vec4 backgrounds[4];
    QbtFileCache cache;
    LumexBuddyContext context;
    context.gameMode = &gameMode;
    context.frontEndMode = &frontEndMode;
    context.backgroundColours = backgrounds;
    context.partCache = cached ? &cache : nullptr;
    LumexBuddy model(nullptr, &database, 0.5f, &context);
    for (int id = 0; id < kRecords; ++id) {
        model.SetFromRecord(id);   // the viewer's first pass fills the cache
    }

    for (auto _ : state) {
        for (int id = 0; id < kRecords; ++id) {
            model.SetFromRecord(id);
        }
        benchmark::DoNotOptimize(model.m_bodyTopModel.get());
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["ms_per_record"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kRecords) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    SetGpuMode(GPU_MODE__AUTO);
    fs::current_path(previous);
}
BENCHMARK_CAPTURE(BM_AssembleKobits, cached_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleKobits, files_read_at_every_load, false)->Unit(benchmark::kMillisecond);

} // namespace
