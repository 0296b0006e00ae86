#pragma once
// A test that runs the whole program (RunProgram) under Xvfb: its own lock folder, and a work folder
// with the build's shaders, fonts and background images, and nothing else.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

class GameProgramFixture : public testing::Test {
protected:
    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directories(work.Path() / "media/assets/lumexbuddies");
        std::filesystem::copy(media / "shaders", work.Path() / "media/shaders");
        std::filesystem::copy(media / "fonts", work.Path() / "media/fonts");
        std::filesystem::copy(media / "assets/lumexbuddies/background_textures",
                              work.Path() / "media/assets/lumexbuddies/background_textures");
    }

    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
};
