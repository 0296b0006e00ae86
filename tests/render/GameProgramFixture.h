#pragma once
// A test that runs the whole program (RunProgram) under Xvfb: its own lock folder, and a work folder
// with the build's shaders, fonts and background images, and nothing else.

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class GameProgramFixture : public testing::Test {
protected:
    void SetUp() override
    {
        const char* r = std::getenv("XDG_RUNTIME_DIR");
        m_oldRuntime = r ? r : "";
        setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
        testsupport::KeepGraphicsDriverLoaded();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directories(work.Path() / "media/assets/lumexbuddies");
        std::filesystem::copy(media / "shaders", work.Path() / "media/shaders");
        std::filesystem::copy(media / "fonts", work.Path() / "media/fonts");
        std::filesystem::copy(media / "assets/lumexbuddies/background_textures",
                              work.Path() / "media/assets/lumexbuddies/background_textures");
    }
    void TearDown() override
    {
        if (m_oldRuntime.empty()) unsetenv("XDG_RUNTIME_DIR");
        else setenv("XDG_RUNTIME_DIR", m_oldRuntime.c_str(), 1);
    }

    testsupport::ScopedTempDir runtime;
    testsupport::ScopedTempDir work;

private:
    std::string m_oldRuntime;
};
