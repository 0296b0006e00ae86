// What the shipped 1024 x 1024 window shows, read back from the running game: the inventory's cards of
// two catalogue items without art of their own (Cap, Puzzle Pendant) show their pictures, and the
// options page's longest label ends before the switch of its row.
#include "GuiTestSupport.h"
#include "game/TeskGame.h"
#include "core/BattleMapInGame.h"
#include "core/ProgramEntry.h"
#include "gui/GuiEnums.h"
#include "core/WindowManager.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::NearColour;
using testsupport::ScopedChdir;
using testsupport::WindowPixel;

namespace {

struct ShippedWindow : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        for (const char* folder : {"images", "maps", "regions", "sounds", "music", "animations", "dialog"}) {
            if (std::filesystem::exists(media / folder)) {
                std::filesystem::create_directory_symlink(media / folder, work.Path() / "media" / folder);
            }
        }
        std::filesystem::create_directories(work.Path() / "media/config");
        for (const auto& entry : std::filesystem::directory_iterator(media / "config")) {
            // The fixture's own settings and multiplayer files (its addresses) stay.
            std::filesystem::copy(entry.path(), work.Path() / "media/config" / entry.path().filename(),
                                  std::filesystem::copy_options::skip_existing);
        }
        // The shipped window; nothing answers the version check (every address at the closed port).
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1024\nWindowHeight=1024\n");
        testsupport::PointGameAt(work.Path(), Offline());
    }
};

// The points of a 34 x 34 icon drawn at (x, y) that show the icon file's own colour there, and whether
// any pixel of the square is the magenta of a placeholder pattern.
struct IconReadBack {
    int matching = 0;
    int points = 0;
    bool magenta = false;
};

IconReadBack ReadIcon(const std::string& file, int x, int y, int windowHeight)
{
    IconReadBack r;
    const Texels icon = LoadTexels(file);
    for (int py = 0; py < 34; ++py) {
        for (int px = 0; px < 34; ++px) {
            const std::array<int, 3> c = WindowPixel(x + px, y + py, windowHeight);
            r.magenta = r.magenta || (c[0] > 200 && c[1] < 60 && c[2] > 200);
            // Every fourth pixel away from the rounded corners, against the file (drawn 1:1).
            if (px % 4 == 2 && py % 4 == 2 && icon.width == 34 && icon.Alpha(px, py) == 255) {
                ++r.points;
                r.matching += NearColour(c, icon.At(px, py), 8) ? 1 : 0;
            }
        }
    }
    return r;
}

} // namespace

TEST_F(ShippedWindow, InventoryShowsCapAndPuzzlePendantWithTheirPictures)
{
    ScopedChdir cd(work.Path());
    int64_t ticks = 0;
    int phase = 0;
    IconReadBack cap, pendant;
    std::string first, second;
    bool shot = false;
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = false;
            return;
        }
        if (frame > 900) {
            game.m_quitRequested = true;   // the inventory never showed
            return;
        }
        const bool revealing =
            game.m_tileManager && game.m_tileManager->m_revealClock < game.m_tileManager->m_revealFinishTime;
        if (phase == 0 && game.m_versionResponse.IsEmpty()) {
            game.SetLoginPanelVisible(false);
            game.StartGameFromKobitSelector();
            phase = 1;
        } else if (phase == 1 && game.m_gameMode == GAME_MODE__GAME && game.m_gameState == GAME_STATE__EXPLORATION &&
                   !revealing && game.m_itemManager) {
            // Only the two items: the first tab (weapon class armour) lists them side by side.
            game.m_itemManager->ClearInventory();
            game.m_itemManager->AddToInventory("HEAD_ALL_COMMON_CAP", 1);
            game.m_itemManager->AddToInventory("ACCESSORY_COMMON_PUZZLE_PENDANT", 1);
            game.OnKeyPress(GLFW_KEY_I, 0);
            phase = 2;
        } else if (phase == 2 && game.m_inventoryFade.alpha >= 1.0f) {
            game.Render();
            glReadBuffer(GL_BACK);
            const int x0 = W / 2 - 447;
            const int y0 = H / 2 - 460;
            first = game.m_itemManager->m_inventory[0]->equipmentImagePath;
            second = game.m_itemManager->m_inventory[1]->equipmentImagePath;
            cap = ReadIcon("media/images/" + first, x0 + 30 + 19, y0 + 112 + 7, H);
            pendant = ReadIcon("media/images/" + second, W / 2 + 19, y0 + 112 + 7, H);
            const std::string shots = testsupport::BuildDir() + "/screenshots/";
            std::filesystem::create_directories(shots);
            shot = gametest::SaveFrameScreenshot(shots + "ui1-inventory-cap-pendant.png", W, H);
            phase = 3;
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(phase, 3) << "the inventory never showed";
    EXPECT_EQ(first, "equipment/icons/armor/MISSING_ICON.png");
    EXPECT_EQ(second, "equipment/icons/accessory/MISSING_ICON.png");
    for (const auto& [name, r] : {std::pair {"Cap", cap}, std::pair {"Puzzle Pendant", pendant}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(r.magenta);
        EXPECT_GT(r.points, 40);
        EXPECT_EQ(r.matching, r.points);
    }
    EXPECT_TRUE(shot);
}

TEST_F(ShippedWindow, OptionsLongestLabelEndsBeforeItsSwitch)
{
    ScopedChdir cd(work.Path());
    int64_t ticks = 0;
    int phase = 0;
    int lastTextColumn = -1;
    int textColumns = 0;
    bool shot = false;
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            return;
        }
        if (frame > 600) {
            game.m_quitRequested = true;   // the options never showed
            return;
        }
        if (phase == 0 && game.m_versionResponse.IsEmpty()) {
            game.SetLoginPanelVisible(false);
            game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS);
            phase = 1;
        } else if (phase == 1 && game.m_pauseMenuFade.alpha >= 1.0f && game.m_loginFade.alpha <= 0.0f &&
                   std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__LOGIN) == 0) {
            // The login form (kept while the version check waits for a server) has faded out with its page.
            // GAMEPLAY: "ALWAYS SHOW HP BARS", the longest label, on row 2; its switch starts 226 px on.
            game.m_optionsTab = 2;
            game.m_optionsRow = 0;
            game.Render();
            glReadBuffer(GL_BACK);
            const int x = W / 2 - 155;
            const int rowTop = 350 + 86 + 35 * 2;
            for (int px = x; px < x + 226; ++px) {
                bool text = false;
                for (int py = rowTop + 2; py < rowTop + 26 && !text; ++py) {
                    // The label's brown, antialiased: dark and reddish against the light panel.
                    const std::array<int, 3> c = WindowPixel(px, py, H);
                    text = c[0] < 190 && c[0] > c[2] + 25 && c[1] < 160;
                }
                if (text) {
                    lastTextColumn = px;
                    ++textColumns;
                }
            }
            const std::string shots = testsupport::BuildDir() + "/screenshots/";
            std::filesystem::create_directories(shots);
            shot = gametest::SaveFrameScreenshot(shots + "ui1-options-gameplay.png", W, H);
            phase = 2;
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(phase, 2) << "the options never showed";
    const int x = 1024 / 2 - 155;
    EXPECT_GT(textColumns, 60);   // the label is there
    // Its last letter ends clear of the switch, which a longer label would run under.
    EXPECT_LT(lastTextColumn, x + 226 - 4);
    EXPECT_TRUE(shot);
}
