// One character model's frame (LumexBuddy::Update) with breathing, hover, hover pose and the Waving emote
// running, without a GPU, beside bare loops of as many 4 x 4 matrix products as that frame multiplies:
// the 57 its layers and composition write out, and 237 when each of its 30 pivot rotations counts as the
// six products that define it (the rotation builds that product in closed form).
#include "LumexBuddyBenchContext.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "render/GpuMode.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The matrix products of one such frame: breathing 12, hover 1, hover pose 12, Waving 18, composition 14
// (the look-around rests at neutral); and its pivot rotations: breathing 6, hover pose 8, Waving 16.
constexpr int kProductsPerFrame = 57;
constexpr int kPivotRotationsPerFrame = 30;

void BM_LumexBuddyUpdate(benchmark::State& state)
{
    // The build tree holds media/ (the bench executable lives in <build>/bench/).
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    SetGpuMode(GPU_MODE__OFF);
    std::srand(1);

    LumexBuddyDatabase database;
    auto record = std::make_unique<LumexBuddyRecord>();
    record->m_id = 5;
    record->m_ghost = 1;
    record->m_emote = LUMEX_BUDDY_EMOTE__WAVING;
    database.DeriveModelFit(record.get());
    database.m_importedRecords.push_back(std::move(record));
    LumexBuddyBenchContext game(true);
    LumexBuddy model(nullptr, &database, 0.5f, &game.context);
    model.SetFromRecord(5);

    for (auto _ : state) {
        if (!model.m_waveActive) {
            model.StartEmote();
        }
        model.Update(0.016f);
        benchmark::DoNotOptimize(model.m_partMatrices);
    }
    SetGpuMode(GPU_MODE__AUTO);
    fs::current_path(previous);
}
BENCHMARK(BM_LumexBuddyUpdate);

void BM_BareMatrixProducts(benchmark::State& state)
{
    glm::mat4 factors[8];
    for (int i = 0; i < 8; ++i) {
        factors[i] = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0.1f * i, 0.2f, 0.3f)), 0.1f * i,
                                 glm::vec3(0.0f, 1.0f, 0.0f));
    }
    glm::mat4 out[16];
    const int products = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < products; ++i) {
            benchmark::DoNotOptimize(factors);
            out[i % 16] = factors[i % 8] * factors[(i + 3) % 8];
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareMatrixProducts)->Arg(kProductsPerFrame)->Arg(kProductsPerFrame + 6 * kPivotRotationsPerFrame);

} // namespace
