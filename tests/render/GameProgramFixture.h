#pragma once
// A test that runs the whole program (RunProgram) under Xvfb: its own lock folder, and a work folder
// with the build's shaders, fonts and background images, and every address the game connects to at a
// port the test holds closed (a test that writes settings.ini again calls PointGameAt after).

#include "core/ProgramEntry.h"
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
        testsupport::PointGameAt(work.Path(), Offline());
    }

    // Every address at the closed port; a test that runs servers of its own sets theirs.
    testsupport::GameAddresses Offline() const { return testsupport::GameAddresses::Closed(closedPort); }

    // Runs the program, hands the game to `act` after its first frame and quits after the second;
    // returns the program's exit code.
    template <class Act>
    static int RunFirstFrame(Act act)
    {
        return testsupport::RunGame([&](auto& game, int frame) {
            if (frame == 1) {
                act(game);
            } else {
                game.m_quitRequested = frame > 1;
            }
        });
    }

    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;
};
