// An attack start re-reads its nine keyframe documents: with the parse cache (files unchanged) and parsed
// anew each time; and one frame of the rest layers and the pose composition for 50 characters.
#include "BattleBenchContext.h"

#include "animation/AnimationDocument.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Nine names; each benchmark reads them in this order, and the parsed variant appends ".json" to
// each after kAnimationFolder.
constexpr const char* kAttackDocuments[] = {"roundkick", "daggerstab", "uppercut", "frontkick", "touch",
                                            "throw", "roboticarms", "companionsweep", "playinstrument"};

// The build tree holds media/ (the bench executable lives in <build>/bench/).
struct InBuildTree {
    fs::path previous = fs::current_path();
    // Paths are relative, so the working directory is moved for the object's lifetime and restored
    // on destruction.
    InBuildTree() { fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path()); }
    ~InBuildTree() { fs::current_path(previous); }
};

void BM_AttackDocumentsCached(benchmark::State& state)
{
    InBuildTree tree;
    // The documents outlive the loop, so from the second iteration on Load works on documents it
    // has already loaded.
    AnimationDocument documents[9];
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) {
            documents[i].Load(kAttackDocuments[i]);
        }
        // Only the last document is passed to DoNotOptimize, but all nine are reloaded in every
        // iteration.
        benchmark::DoNotOptimize(documents[8].IsEmpty());
    }
}

void BM_AttackDocumentsParsed(benchmark::State& state)
{
    InBuildTree tree;
    AnimationDocument documents[9];
    for (auto _ : state) {
        for (int i = 0; i < 9; ++i) {
            // A fresh stream per file and per iteration, so every iteration pays for opening and
            // parsing all nine.
            std::ifstream in(std::string(kAnimationFolder) + kAttackDocuments[i] + ".json", std::ios::binary);
            documents[i].Parse(in);
        }
        benchmark::DoNotOptimize(documents[8].IsEmpty());
    }
}

void BM_RestLayersAndComposition50(benchmark::State& state)
{
    BattleBenchContext bench;
    std::vector<std::unique_ptr<Player>> characters;
    for (int i = 0; i < 50; ++i) {
        characters.push_back(bench.MakeCharacter());
        characters.back()->m_motionAmplitude = 0.5f;
        characters.back()->SetIdleAnimation(true);
    }
    for (auto _ : state) {
        for (auto& p : characters) {
            // For each character, idle update, then reset, then composition, each with a 0.016 s
            // step.
            p->UpdateIdleAnimation(0.016f);
            p->ResetBodyPartMatrices(0.016f);
            p->ComposeBodyPartMatrices();
        }
        benchmark::DoNotOptimize(characters.back()->m_modelMatrix);
    }
}

} // namespace

BENCHMARK(BM_AttackDocumentsCached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AttackDocumentsParsed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestLayersAndComposition50)->Unit(benchmark::kMicrosecond);
