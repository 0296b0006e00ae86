// The map editor in the running game (under Xvfb, 1100 x 800): a battle map from code with a party
// member, DebugControls set, P into the editor, a click on "Delete" and then on "Create" over the
// emptied cell. The frames show the buttons' hover and disabled pictures and the new tile rising in.
#include "GuiTestSupport.h"
#include "core/BattleMapInGame.h"
#include "core/InGameInput.h"
#include "core/ProgramEntry.h"
#include "core/Settings.h"
#include "party/CharacterManager.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "render/InstanceRenderer.h"
#include "world/MapEditor.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A working folder whose media/ links to the build's, with a config of its own: a 1100 x 800 window
// and a backend address where nothing listens (the version check is refused at once).
struct EditorProgram : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        const fs::path media = fs::path(testsupport::BuildDir()) / "media";
        fs::create_directories(work.Path() / "media");
        for (const auto& entry : fs::directory_iterator(media)) {
            if (entry.path().filename() != "config") {
                fs::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
            }
        }
        fs::copy(media / "config", work.Path() / "media/config");
        std::string settings = testsupport::ReadFile((media / "config/settings.ini").string());
        auto set = [&settings](const std::string& key, const std::string& value) {
            const size_t at = settings.find(key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            settings.replace(at, settings.find('\n', at) - at, key + "=" + value);
        };
        set("WindowWidth", "1100");
        set("WindowHeight", "800");
        testsupport::WriteFile(work.File("media/config/settings.ini"), settings);
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }
};

// The window pixel (top-left origin) over the image's texel it shows, stretched onto the rectangle,
// matches within a few steps: the 3 x 3 texels round it count, for the rounding of the stretch.
bool ShowsImage(const Texels& image, const MapEditorRect& r, int x, int y, int windowHeight, std::string& seen)
{
    const std::array<int, 3> pixel = testsupport::WindowPixel(x, y, windowHeight);
    seen = testsupport::ShowColour(pixel);
    const int tx = static_cast<int>((x + 0.5f - r.x) / r.w * image.width);
    const int ty = static_cast<int>((y + 0.5f - r.y) / r.h * image.height);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int u = std::clamp(tx + dx, 0, image.width - 1);
            const int v = std::clamp(ty + dy, 0, image.height - 1);
            if (testsupport::NearColour(pixel, image.At(u, v), 10)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

TEST_F(EditorProgram, CreateOverAnEmptiedCellRaisesAGrassTile)
{
    testsupport::ScopedChdir cd(work.Path());
    const std::string images = testsupport::BuildDir() + "/media/images/";
    const Texels hover = LoadTexels(images + "GUI_button_hover.png");
    const Texels disabled = LoadTexels(images + "GUI_button_disabled.png");
    const Texels plain = LoadTexels(images + "GUI_button_default.png");
    ASSERT_FALSE(hover.rgba.empty());
    ASSERT_FALSE(disabled.rgba.empty());
    const MapEditorRect create = GetMapEditorControlLayout(MAP_EDITOR_CONTROL__CREATE).rect;
    const MapEditorRect del = GetMapEditorControlLayout(MAP_EDITOR_CONTROL__DELETE).rect;
    // Points on the buttons' faces, clear of their labels.
    const int samples[2][2] = {{12, 10}, {90, 30}};

    bool sized = false;
    bool inEditor = false;
    bool deleted = false;
    bool created = false;
    std::vector<std::string> looks;   // pictures the frames did not show
    glm::vec3 cellOnScreen(0.0f);
    std::vector<unsigned char> emptyCell;
    int changed = -1;
    float scaleAfter = 0.0f;
    // 0.35 s after the click the tile has grown to its size.
    const int kLastFrame = 2 + 14;
    const int cellX = 5;
    const int cellY = 5;

    auto expectLook = [&](const char* what, const Texels& image, const MapEditorRect& r, int height) {
        for (const auto& s : samples) {
            std::string seen;
            if (!ShowsImage(image, r, static_cast<int>(r.x) + s[0], static_cast<int>(r.y) + s[1], height, seen)) {
                looks.push_back(std::string(what) + " at +" + std::to_string(s[0]) + "," + std::to_string(s[1]) +
                                ": " + seen);
            }
        }
    };

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        GLFWwindow* window = game.m_windowManager->m_window;
        glReadBuffer(GL_BACK);
        if (frame == 0) {
            sized = game.m_windowWidth == 1100 && game.m_windowHeight == 800;
            gametest::UseFixedFrames(game);
            game.m_hideGui = false;
            gametest::FinishVersionCheckAndLogIn(game);
            gametest::BuildBattleMapFromCode(game);
            // A party member standing on the map (not one waiting to be placed at the cursor).
            Player* hero = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0,
                                                                    2.5f, glm::vec4(1.0f), -1);
            game.m_characterManager->m_partyRoster.push_back(hero);
            hero->m_position = game.m_tileManager->GetCellPoint(1, 1) + glm::vec3(0.0f, 0.25f, 0.0f);
            game.m_characterManager->m_characters.push_back(hero);
            game.m_characterManager->m_currentCharacter = hero;
            hero->UpdateTileZone();
            game.m_settings->m_debugControls = true;
            gametest::Key(game, GLFW_KEY_P, GLFW_PRESS);
            gametest::Key(game, GLFW_KEY_P, GLFW_RELEASE);
            inEditor = game.m_gameMode == GAME_MODE__MAP_EDITOR;
            game.m_mapEditor.showChildren = false;   // no child list over the view
            game.m_tileManager->SetCursorGridPosition(cellX, cellY);
            glfwFocusWindow(window);
            glfwSetCursorPos(window, del.x + del.w / 2.0, del.y + del.h / 2.0);
        } else if (frame == 1) {
            cellOnScreen = gametest::CellOnScreen(game, cellX, cellY);
            gametest::LeftButton(game, GLFW_PRESS);
            gametest::LeftButton(game, GLFW_RELEASE);
            deleted = game.m_tileManager->GetTileAt(cellX, cellY) == nullptr;
            glfwSetCursorPos(window, create.x + create.w / 2.0, create.y + create.h / 2.0);
        } else if (frame == 2) {
            // The pointer rests on "Create" over the empty cell: hovered; "Delete" has nothing to delete.
            expectLook("Create hovered", hover, create, game.m_windowHeight);
            expectLook("Delete disabled", disabled, del, game.m_windowHeight);
            emptyCell = gametest::ReadBackBlock(cellOnScreen);
            gametest::LeftButton(game, GLFW_PRESS);
            gametest::LeftButton(game, GLFW_RELEASE);
            const Tile* tile = game.m_tileManager->GetTileAt(cellX, cellY);
            created = tile && tile->tilesetScene == TILESET__GRASS && tile->scaleTrack.active;
        } else if (frame == kLastFrame) {
            // The tile has grown to its size; the buttons turned round.
            expectLook("Create disabled", disabled, create, game.m_windowHeight);
            expectLook("Delete plain", plain, del, game.m_windowHeight);
            changed = gametest::ChangedPixels(emptyCell, gametest::ReadBackBlock(cellOnScreen));
            if (const Tile* tile = game.m_tileManager->GetTileAt(cellX, cellY)) {
                scaleAfter = tile->modelInstance ? tile->modelInstance->scale : 0.0f;
            }
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/map_editor_gltest.png", game.m_windowWidth,
                                          game.m_windowHeight);
            game.m_quitRequested = true;
        } else if (frame > 60) {
            game.m_quitRequested = true;
        }
        // Only the frames read back are drawn (as while minimised otherwise): software GL is slow.
        game.m_windowManager->m_minimised = frame + 1 != 2 && frame + 1 != kLastFrame;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(sized);
    EXPECT_TRUE(inEditor);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(created);
    EXPECT_TRUE(looks.empty()) << testing::PrintToString(looks);
    // The new tile covers a good part of the block round the cell that was empty.
    EXPECT_GT(changed, 96 * 64 / 10);
    EXPECT_NEAR(scaleAfter, 0.075f, 1e-3f);
}
