#pragma once
// Battle characters over the build tree's media (the bench executable lives in <build>/bench/), without
// a GPU and with GUI images that always load, for the object's lifetime. Characters made here must go
// before it.

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GuiImageLoader.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"

#include <filesystem>
#include <memory>
#include <string>

struct BattleBenchContext {
    struct Images : GuiImageLoader {
        bool LoadImage(const std::string&, int& handle) override
        {
            handle = 1;
            return true;
        }
        void DeleteImage(int) override {}
    };

    std::filesystem::path previous = std::filesystem::current_path();
    Images images;
    GuiImageLoader* loader = &images;
    CharacterContext context;
    CharacterManager manager {nullptr, nullptr, nullptr};

    BattleBenchContext()
    {
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        SetGpuMode(GPU_MODE__OFF);
        context.guiImageLoader = &loader;
        manager.m_context = &context;
    }
    ~BattleBenchContext()
    {
        SetGpuMode(GPU_MODE__AUTO);
        std::filesystem::current_path(previous);
    }
    BattleBenchContext(const BattleBenchContext&) = delete;
    BattleBenchContext& operator=(const BattleBenchContext&) = delete;

    // A warrior-model character of the manager.
    std::unique_ptr<Player> MakeCharacter()
    {
        return std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true, "c", 2.5f, -1);
    }
};
