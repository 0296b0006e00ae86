// Range highlights in the running game (run under Xvfb): Init has loaded map2's map information; in
// battle set-up the frame hook imports map2's placement tiles, fills team 1's start tiles from it, shows the
// highlights and aims the cursor at the map's focus cell; after the next update the frame shows a
// yellow square at half opacity on each start tile, a white one at the cursor and the selector's
// frame around it. The debug overlay frames the tilezone with a white box.
#include "render/GameProgramFixture.h"

#include "game/TeskGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "render/DebugGeometry.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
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

using Rgb = std::array<int, 3>;

Rgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

// What a fill of the given colour at half opacity makes of the pixel under it.
Rgb HalfOver(const glm::vec3& fill, const Rgb& under)
{
    Rgb out {};
    for (int k = 0; k < 3; ++k) {
        out[k] = static_cast<int>(std::lround(0.5 * fill[k] * 255.0 + 0.5 * under[k]));
    }
    return out;
}

bool Near(const Rgb& a, const Rgb& b)
{
    for (int k = 0; k < 3; ++k) {
        if (std::abs(a[k] - b[k]) > 3) {
            return false;
        }
    }
    return true;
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
    int64_t now = 0;
    std::vector<unsigned char> plain, noSelector, after;
    std::vector<glm::vec3> starts;
    std::vector<glm::vec3> startPixels;   // window x, y of each start tile's square
    struct Square {
        glm::vec3 centre;
        glm::vec4 fill;
    };
    std::vector<Square> squares;
    glm::vec3 cursor(0.0f), cursorPixel(0.0f);
    float selectorReach = 0.0f;   // pixels from the cursor to the farthest corner of the pulsed selector
    bool imported = false, infoLoaded = false, initInfo = false, plainSelector = false;
    int zoneBoxLines = -1;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int n) {
        if (n == 0) {
            now = game.m_currentCounter;
            const int64_t step = game.m_counterFrequency / 40;
            game.m_counterSource = [&now, step] { return now += step; };
            const MapInfo* current = game.m_tileManager->FindMapInfo("map2");
            initInfo = current && current->selectImage != 0;
            return;
        }
        TileManager& tiles = *game.m_tileManager;
        if (n == 1) {
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__SETUP_BATTLE;
            game.m_turnState = TURN_STATE__NO_ACTION;
            game.m_mapName = "map2";
            Tilezone* zone = tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
            imported = tiles.ImportTiles("map2", zone, true);
            infoLoaded = tiles.ImportMapInfo("map2");
            const MapInfo* info = tiles.FindMapInfo("map2");
            if (!imported || !info) {
                game.m_quitRequested = true;
                return;
            }
            tiles.SetCursorGridPosition(info->battleFocusX, info->battleFocusY);
            game.m_mouseControls = false;   // the keyboard's cursor, not the hovered cell
            for (const auto& [x, y] : info->team1Cells) {
                Tile* t = tiles.GetTileAt(static_cast<int>(x), static_cast<int>(y));
                tiles.AddPlacementTile(t, 1);
                starts.push_back(t->position);
            }
            tiles.m_highlightsShown = true;   // faded in
            tiles.m_highlightFadeUnit = 0.25f;
            tiles.m_highlightFadeClock = 1.0f;
            return;
        }
        if (n != 2) {
            return;
        }
        // The update of this frame has placed the new tiles' models; now look down at the focus cell.
        const MapInfo* info = tiles.FindMapInfo("map2");
        cursor = tiles.GetTileAt(info->battleFocusX, info->battleFocusY)->position;
        game.m_camera->LookAt(cursor + glm::vec3(12.0f, 16.0f, 12.0f), cursor, glm::vec3(0.0f, 1.0f, 0.0f));

        // The login form, up while nothing answers the version check, would lie over the scene.
        game.m_loginFade.visible = false;
        game.m_loginFade.alpha = 0.0f;
        game.RemoveGuiPage(GUI_PAGE__LOGIN);
        // The same frame without any grid overlay (they wait during a charged attack), without the
        // selector, and whole.
        game.m_turnState = TURN_STATE__CHARGED_ATTACK;
        plain = Draw(game);
        game.m_turnState = TURN_STATE__NO_ACTION;
        std::unique_ptr<QbtModel> selector = std::move(tiles.m_tileSelectorModel);
        noSelector = Draw(game);
        tiles.m_tileSelectorModel = std::move(selector);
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
        const Renderer& r = *game.m_renderer;
        for (const glm::vec3& s : starts) {
            startPixels.push_back(r.WorldToScreen(s + glm::vec3(0.0f, 0.24f, 0.0f), *game.m_camera));
        }
        cursorPixel = r.WorldToScreen(cursor + glm::vec3(0.0f, 0.24f, 0.0f), *game.m_camera);
        const float reach = 1.3f * tiles.m_cursorPulseScale;
        for (const glm::vec3& corner : {glm::vec3(reach, 0.4f, reach), glm::vec3(-reach, 0.4f, reach),
                                        glm::vec3(reach, 0.4f, -reach), glm::vec3(-reach, 0.4f, -reach)}) {
            const glm::vec3 p = r.WorldToScreen(cursor + corner, *game.m_camera);
            selectorReach = std::max(selectorReach, glm::distance(glm::vec2(p), glm::vec2(cursorPixel)));
        }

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
    // Init has loaded the current map's information with its select image; the hook's import finds it.
    EXPECT_TRUE(initInfo);
    EXPECT_TRUE(infoLoaded);
    EXPECT_NE(out.find("Found map info: map2 already loaded into tilemanager list.\n"), std::string::npos);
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

    // On screen: each start tile is tinted by (0.9, 0.9, 0.1) at half opacity over the grass it
    // covers, the cursor's tile by white at half opacity, and the selector's frame shows around the
    // cursor but not over its centre.
    for (const glm::vec3& p : startPixels) {
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        SCOPED_TRACE(testing::Message() << "start tile at pixel " << x << ", " << y);
        const Rgb grass = At(plain, x, y);
        EXPECT_TRUE(Near(At(after, x, y), HalfOver(glm::vec3(0.9f, 0.9f, 0.1f), grass)))
            << At(after, x, y)[0] << " " << At(after, x, y)[1] << " " << At(after, x, y)[2];
        EXPECT_EQ(At(noSelector, x, y), At(after, x, y));
    }
    const int cx = static_cast<int>(cursorPixel.x), cy = static_cast<int>(cursorPixel.y);
    EXPECT_TRUE(Near(At(after, cx, cy), HalfOver(glm::vec3(1.0f), At(plain, cx, cy))))
        << "cursor tile at pixel " << cx << ", " << cy << ": " << At(after, cx, cy)[0] << " " << At(after, cx, cy)[1]
        << " " << At(after, cx, cy)[2] << " over " << At(plain, cx, cy)[0] << " " << At(plain, cx, cy)[1] << " "
        << At(plain, cx, cy)[2];
    EXPECT_EQ(At(noSelector, cx, cy), At(after, cx, cy));
    int selectorPixels = 0, strayPixels = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgb a = At(noSelector, x, y), b = At(after, x, y);
            if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 6) {
                continue;
            }
            const bool nearCursor = glm::distance(glm::vec2(static_cast<float>(x), static_cast<float>(y)),
                                                  glm::vec2(cursorPixel)) <= selectorReach;
            ++(nearCursor ? selectorPixels : strayPixels);
        }
    }
    EXPECT_GT(selectorPixels, 200);
    EXPECT_EQ(strayPixels, 0);
}
