#pragma once
// Set-up shared by the GL tests that drive a battle in the running game: fixed 0.025 s frames and the
// battle map built from code as the front end opens it.
#include "TeskGame.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

namespace gametest {

// A working folder of its own whose media/ is the build's, and a lock folder of its own.
struct GameWithBuildMedia : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media", work.Path() / "media");
    }
};

// One pixel of the frame just drawn (y up from the bottom edge).
inline glm::ivec3 ReadBackPixel(int x, int y)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

// Every following frame lasts 0.025 s; the world runs from the next frame and the GUI is hidden.
inline void UseFixedFrames(TeskGame& game)
{
    game.m_previousCounter = 0;
    game.m_counterSource = [&game, now = int64_t(0)]() mutable {
        now += game.m_counterFrequency / 40;
        return now;
    };
    game.m_worldHold.active = false;
    game.m_hideGui = true;
}

// The battle map as the front end opens it, with map files off, the camera centred on it.
inline void BuildBattleMapFromCode(TeskGame& game)
{
    game.m_objectManager->Clear();
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    game.m_mapFilesEnabled = false;
    game.LoadLevel();
    game.CreateEmptyMap(false);
    game.SetupPlacementTiles();
    game.CenterCameraOnMap();
    game.StoreCameraInAllModeSlots();
}

} // namespace gametest
