// One character model's frame (LumexBuddy::Update) in a battle, without a GPU, with its companion
// layers: Bees (float and swarm) with wings (the wing flight), and a Crab walking after its target
// (following and the sideways walk cycle); each beside bare loops of as many 4 x 4 matrix products as
// that frame multiplies, counting a pivot rotation once as one product and once as the six that
// define it (the rotation builds that product in closed form).
#include "LumexBuddyBenchContext.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "render/GpuMode.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Bees with wings: breathing 12, float 5, the ten bees' moves 10, wing flight 15, composition with the
// wings 16; pivot rotations: breathing 6, wing flight 10.
constexpr int kBeesWingsProducts = 58;
constexpr int kBeesWingsPivotRotations = 16;
// The walking Crab: breathing 12, walk cycle 10 and its sideways turn 8, composition 14; pivot
// rotations: breathing 6, walk cycle 6.
constexpr int kWalkingCrabProducts = 44;
constexpr int kWalkingCrabPivotRotations = 12;

constexpr int kBenchBeesCompanion = 19;
constexpr int kBenchCrabCompanion = 23;

// A battle model of one record (tweaked), run frame after frame; prepare runs before every frame.
void RunCompanionFrames(benchmark::State& state, const std::function<void(LumexBuddyRecord&)>& tweak,
                        const std::function<void(LumexBuddy&)>& prepare)
{
    // The build tree holds media/ (the bench executable lives in <build>/bench/).
    const fs::path previous = fs::current_path();
    fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
    SetGpuMode(GPU_MODE__OFF);
    std::srand(1);

    LumexBuddyDatabase database;
    auto record = std::make_unique<LumexBuddyRecord>();
    record->m_id = 5;
    tweak(*record);
    database.DeriveModelFit(record.get());
    database.m_importedRecords.push_back(std::move(record));
    LumexBuddyBenchContext game(true, GAME_MODE__GAME);
    LumexBuddy model(nullptr, &database, 0.06f, &game.context);
    model.SetFromRecord(5);

    for (auto _ : state) {
        prepare(model);
        model.Update(0.016f);
        benchmark::DoNotOptimize(model.m_partMatrices);
        benchmark::DoNotOptimize(model.m_companionPartMatrices);
    }
    SetGpuMode(GPU_MODE__AUTO);
    fs::current_path(previous);
}

void BM_LumexBuddyUpdateBeesWithWings(benchmark::State& state)
{
    RunCompanionFrames(
        state,
        [](LumexBuddyRecord& r) {
            r.m_companion = kBenchBeesCompanion;
            r.m_accessory = 6;
        },
        [](LumexBuddy& m) { m.m_companionTarget = m.m_companionPosition; });
}
BENCHMARK(BM_LumexBuddyUpdateBeesWithWings);

void BM_LumexBuddyUpdateWalkingCrab(benchmark::State& state)
{
    RunCompanionFrames(
        state, [](LumexBuddyRecord& r) { r.m_companion = kBenchCrabCompanion; },
        [](LumexBuddy& m) { m.m_companionTarget = m.m_companionPosition + glm::vec3(5.0f, 0.0f, 0.0f); });
}
BENCHMARK(BM_LumexBuddyUpdateWalkingCrab);

void BM_CompanionBareMatrixProducts(benchmark::State& state)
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
BENCHMARK(BM_CompanionBareMatrixProducts)
    ->Arg(kBeesWingsProducts)
    ->Arg(kBeesWingsProducts + 6 * kBeesWingsPivotRotations)
    ->Arg(kWalkingCrabProducts)
    ->Arg(kWalkingCrabProducts + 6 * kWalkingCrabPivotRotations);

} // namespace
