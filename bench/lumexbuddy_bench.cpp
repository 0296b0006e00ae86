// Assembling the character viewer's model from 100 generated collection records, without a GPU: with
// the part cache the game uses (each file read and meshed once, then shared read-only; a colouring
// takes its own copy and meshes it once) and without it (every load and every colouring's reload reads and meshes the file again,
// and each colour replacement meshes once more).
#include "GeneratedKobits.h"
#include "characters/LumexBuddy.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRecords = 100;

void BM_AssembleKobits(benchmark::State& state, bool cached)
{
    GeneratedKobits kobits(GAME_MODE__LUMEX_BUDDY, cached);
    LumexBuddy model(nullptr, &kobits.database, 0.5f, &kobits.context);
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
}
BENCHMARK_CAPTURE(BM_AssembleKobits, cached_parts, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_AssembleKobits, files_read_at_every_load, false)->Unit(benchmark::kMillisecond);

} // namespace
