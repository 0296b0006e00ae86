// Range highlights in the running game (run under Xvfb): in battle set-up the frame hook imports
// map2's placement tiles and its map information, fills team 1's start tiles from it, shows the
// highlights and aims the cursor at the map's focus cell; the frame queues a yellow square at half
// opacity on each start tile and a white one under the selector at the cursor. The debug overlay
// frames the tilezone with a white box.
#include "render/GameProgramFixture.h"

#include "TeskGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;

namespace {

constexpr int kSize = 800;   // the default window

// The back buffer after a render (the multisampled front buffer reads back black under Xvfb).
std::vector<unsigned char> Draw(TeskGame& game)
{
    game.Render();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<unsigned char> rgba(static_cast<size_t>(kSize) * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

struct HighlightsInGame : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        for (const char* folder : {"assets/qbt", "maps", "images"}) {
            std::filesystem::copy(media / folder, work.Path() / "media" / folder,
                                  std::filesystem::copy_options::recursive);
        }
    }
};

} // namespace

TEST_F(HighlightsInGame, SetupBattleShowsTeamOnesStartTilesAndTheSelector)
{
    ScopedChdir cd(work.Path());
    std::vector<unsigned char> after;
    std::vector<glm::vec3> starts;
    struct Square {
        glm::vec3 centre;
        glm::vec4 fill;
    };
    std::vector<Square> squares;
    glm::vec3 cursor(0.0f);
    bool imported = false, infoLoaded = false, plainSelector = false;
    int zoneBoxLines = -1;
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int n) {
        if (n != 1) {
            return;
        }
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__SETUP_BATTLE;
        game.m_turnState = TURN_STATE__NO_ACTION;
        game.m_mapName = "map2";
        TileManager& tiles = *game.m_tileManager;
        Tilezone* zone = tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
        imported = tiles.ImportTiles("map2", zone, true);
        infoLoaded = tiles.ImportMapInfo("map2");
        const MapInfo* info = tiles.FindMapInfo("map2");
        if (!imported || !info) {
            game.m_quitRequested = true;
            return;
        }
        // Looking down at the focus cell.
        const glm::vec3 focus = tiles.GetTileAt(info->battleFocusX, info->battleFocusY)->position;
        game.m_camera->LookAt(focus + glm::vec3(12.0f, 16.0f, 12.0f), focus, glm::vec3(0.0f, 1.0f, 0.0f));
        tiles.SetCursorGridPosition(info->battleFocusX, info->battleFocusY);
        tiles.m_highlightFadeUnit = 0.25f;
        tiles.m_highlightFadeClock = 1.0f;
        game.m_mouseControls = false;   // the keyboard's cursor, not the hovered cell

        for (const auto& [x, y] : info->team1Cells) {
            Tile* t = tiles.GetTileAt(static_cast<int>(x), static_cast<int>(y));
            tiles.AddPlacementTile(t, 1);
            starts.push_back(t->position);
        }
        tiles.m_highlightsShown = true;   // faded in
        after = Draw(game);
        // The frame's squares stay queued until the next frame starts.
        for (size_t i = 0; i + 10 <= game.m_renderer->m_debugTriangles.size(); i += 10) {
            const DebugTriangle* fill = game.m_renderer->m_debugTriangles[i];
            glm::vec3 centre(0.0f);
            for (int k = 0; k < 3; ++k) {
                centre += fill->corners[k] + game.m_renderer->m_debugTriangles[i + 1]->corners[k];
            }
            squares.push_back({centre / 6.0f, fill->colours[0]});
        }
        plainSelector = tiles.GetCursorSelectorModel() == tiles.m_tileSelectorModel.get();
        cursor = focus;

        // The debug overlay frames the zone: twelve white edges of a 24-unit box.
        game.m_debugInfo = true;
        game.Render();
        zoneBoxLines = 0;
        for (const DebugLine* line : game.m_renderer->m_debugLines) {
            const bool white = line->startColour == glm::vec4(1.0f) && line->endColour == glm::vec4(1.0f);
            zoneBoxLines += white && std::abs(glm::distance(line->start, line->end) - 24.0f) < 1e-3f ? 1 : 0;
        }
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(imported) << out;
    EXPECT_TRUE(infoLoaded);
    EXPECT_NE(out.find("Importing placement tiles from file: media/maps/map2/placement_tiles.ini\n"), std::string::npos);
    EXPECT_EQ(out.find("[ERROR]"), std::string::npos) << out;
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_FALSE(after.empty());

    // The cursor's white square first, then one yellow square at half opacity on each start tile.
    ASSERT_EQ(squares.size(), 5u);
    EXPECT_EQ(squares[0].fill, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f));
    EXPECT_NEAR(squares[0].centre.x, cursor.x, 1e-4f);
    EXPECT_NEAR(squares[0].centre.z, cursor.z, 1e-4f);
    for (size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(squares[i + 1].fill, glm::vec4(0.9f, 0.9f, 0.1f, 0.5f));
        EXPECT_NEAR(squares[i + 1].centre.x, starts[i].x, 1e-4f);
        EXPECT_NEAR(squares[i + 1].centre.y, starts[i].y + 0.24f, 1e-4f);
        EXPECT_NEAR(squares[i + 1].centre.z, starts[i].z, 1e-4f);
    }
    EXPECT_TRUE(plainSelector);
    EXPECT_EQ(zoneBoxLines, 12);
}
