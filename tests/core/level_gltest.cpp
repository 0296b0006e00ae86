// A battle map built from code in the running game (under Xvfb): the tiles stand at the window
// centre, and the battle set-up turns the world grey.
#include "BattleMapInGame.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "render/InstanceRenderer.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct LevelInGame : gametest::GameWithBuildMedia {};

// Formats a pixel as "(r, g, b)" for the failure messages and the printed summary; for example
// (128, 64, 0) becomes "(128, 64, 0)".
std::string ColourText(const glm::ivec3& c)
{
    return std::string("(").append(std::to_string(c.x)).append(", ").append(std::to_string(c.y)).append(", ").append(
        std::to_string(c.z)).append(")");
}

} // namespace

TEST_F(LevelInGame, BattleMapFromCodeShowsGreyTilesAtTheCentre)
{
    testsupport::ScopedChdir cd(work.Path());
    std::vector<std::string> failures;
    std::string seen;
    size_t tiles = 0;
    bool grey = false;

    testing::internal::CaptureStdout();
    // Frame 0 only fixes the frame timing and builds the map, then returns; the next call reads
    // the pixels and asks to quit, so the checks run exactly once.
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        glReadBuffer(GL_BACK);
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::BuildBattleMapFromCode(game);
            // Counts the first tilezone's tiles, or 0 when no zone was made; 567 expects the 100
            // of a 10 by 10 grid.
            tiles = game.m_tileManager->m_tilezones.empty() ? 0 : game.m_tileManager->m_tilezones[0]->tiles.size();
            return;
        }
        const int cx = game.m_windowWidth / 2;
        const int cy = game.m_windowHeight / 2;
        const glm::ivec3 centre = gametest::ReadBackPixel(cx, cy);
        // This pixel near a window edge is the backdrop reference that the centre pixel is
        // compared with.
        const glm::ivec3 corner = gametest::ReadBackPixel(2, game.m_windowHeight - 3);
        seen = "centre " + ColourText(centre) + ", corner " + ColourText(corner);
        grey = game.m_instanceRenderer->GetGreyscaleRatio() >= 1.0f;
        // Grey means neighbouring channels differ by at most 2: (120, 121, 122) passes, (120, 124,
        // 120) fails.
        if (std::abs(centre.x - centre.y) > 2 || std::abs(centre.y - centre.z) > 2) {
            failures.push_back("centre not grey: " + seen);
        }
        // A tile counts as drawn when the summed channel difference from the corner reaches 20;
        // centre (100, 100, 100) against corner (90, 95, 100) sums to 10 + 5 + 0 = 15 and is
        // reported as missing.
        if (std::abs(centre.x - corner.x) + std::abs(centre.y - corner.y) + std::abs(centre.z - corner.z) < 20) {
            failures.push_back("no tile at the centre: " + seen);
        }
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(tiles, 100u);
    EXPECT_TRUE(grey);
    // The code-built map must not print any of the loaders' fallback lines.
    EXPECT_EQ(out.find("[INFO] Was unable"), std::string::npos);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    std::cout << seen << "\n";
}
