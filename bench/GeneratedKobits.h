#pragma once
// The generated collection (seed 1) and the context character models are made with, over the build
// tree's media (the bench executable lives in <build>/bench/), without a GPU, for the object's lifetime.

#include "LumexBuddyBenchContext.h"

#include "characters/LumexBuddyDatabase.h"
#include "render/GpuMode.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

struct GeneratedKobits {
    std::filesystem::path previous = std::filesystem::current_path();
    LumexBuddyDatabase database;
    LumexBuddyBenchContext game;
    LumexBuddyContext& context = game.context;

    // cached: the models share the part cache the game uses.
    GeneratedKobits(int mode, bool cached) : game(cached, mode)
    {
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        SetGpuMode(GPU_MODE__OFF);
        database.SetGeneratorSeed(1);
        std::srand(1);
        std::ostringstream report;
        auto* out = std::cout.rdbuf(report.rdbuf());
        database.GenerateCollection();
        std::cout.rdbuf(out);
    }
    ~GeneratedKobits()
    {
        SetGpuMode(GPU_MODE__AUTO);
        std::filesystem::current_path(previous);
    }
    GeneratedKobits(const GeneratedKobits&) = delete;
    GeneratedKobits& operator=(const GeneratedKobits&) = delete;
};
