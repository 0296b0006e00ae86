// The running game driven by simulated mouse clicks (run under Xvfb): from the main menu, BATTLE SELECT
// opens the map selector, its close button brings the menu back, START opens the Kobit selector, its
// close button goes back, and QUIT ends the program with exit code 0.
#include "GuiTestSupport.h"
#include "TeskGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using testsupport::NearColour;
using testsupport::ScopedChdir;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

struct ClickedFrontEnd : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directory_symlink(media / "images", work.Path() / "media/images");
        // Nothing listens there: the version check is refused at once.
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Online]\nBackendUrl=http://127.0.0.1:1\n");
    }
};

bool IsPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

} // namespace

TEST_F(ClickedFrontEnd, MenuSelectorsAndQuitFollowTheClicks)
{
    ScopedChdir cd(work.Path());
    const Texels close = LoadTexels("media/images/panel_close_normal.png");
    ASSERT_EQ(close.width, 38);
    int cx = -1, cy = -1;
    for (int y = 2; y < 36 && cx < 0; ++y) {
        for (int x = 2; x < 36 && cx < 0; ++x) {
            if (close.Alpha(x, y) == 255 && !NearColour(close.At(x, y), {51, 76, 102}, 24)) {
                cx = x;
                cy = y;
            }
        }
    }
    ASSERT_GE(cx, 0);

    int64_t ticks = 0;
    bool loginHidden = false;
    int phase = 0;
    int phaseFrame = 0;
    std::vector<int> reached;
    int mapModeAfterClick = -1, kobitModeAfterClick = -1;
    bool mapPageOpen = false, kobitPageOpen = false, menuBackAfterMap = false, menuBackAfterKobit = false;
    std::array<int, 3> mapClose {}, kobitClose {};
    int mainMenuCursorAfterMap = -2;

    // One click: the cursor onto the button's middle, a left press and a left release.
    const auto click = [](TeskGame& game, const std::string& name) {
        const GuiButton* b = game.FindGuiButton(name);
        if (!b) {
            return false;
        }
        game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
        game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
        game.UpdateGuiHover();
        game.OnMouseButton(0, 1, 0);
        game.OnMouseButton(0, 0, 0);
        game.m_windowManager->m_cursorX = 400;
        game.m_windowManager->m_cursorY = 20;
        return true;
    };

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = false;
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false);
                loginHidden = true;
            }
            return;
        }
        if (frame > 1500) {
            game.m_quitRequested = true; // a step never came
            return;
        }
        const bool menuReady = game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_QUIT");
        switch (phase) {
        case 0: // the main menu, fully faded in
            if (menuReady && game.m_menuCursor != -1 && click(game, "MAIN_MENU_BATTLESTART")) {
                mapModeAfterClick = game.m_frontEndMode;
                reached.push_back(phase++);
                phaseFrame = frame;
            }
            break;
        case 1: // the map selector, its fade-in over (the close waits for it): its close button shows
            if (frame - phaseFrame > 80) {
                mapPageOpen = IsPageOpen(game, GUI_PAGE__MAP_SELECTOR) && !IsPageOpen(game, GUI_PAGE__MAIN_MENU);
                game.Render();
                glReadBuffer(GL_BACK);
                mapClose = WindowPixel(W - 75 + cx, 44 + cy, H);
                if (click(game, "MAP_SELECTOR_BACK")) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 2: // back on the main menu
            if (menuReady) {
                menuBackAfterMap = game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU;
                mainMenuCursorAfterMap = game.m_menuCursor;
                if (click(game, "MAIN_MENU_START")) {
                    kobitModeAfterClick = game.m_frontEndMode;
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 3: // the Kobit selector, its fade-in over
            if (frame - phaseFrame > 80) {
                kobitPageOpen = IsPageOpen(game, GUI_PAGE__KOBIT_SELECTOR);
                game.Render();
                glReadBuffer(GL_BACK);
                kobitClose = WindowPixel(W - 75 + cx, 44 + cy, H);
                if (click(game, "KOBIT_SELECTOR_BACK")) {
                    reached.push_back(phase++);
                }
            }
            break;
        case 4: // back on the main menu: QUIT ends the loop by itself
            if (menuReady) {
                menuBackAfterKobit = game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU;
                if (click(game, "MAIN_MENU_QUIT")) {
                    reached.push_back(phase++);
                }
            }
            break;
        default:
            break;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_EQ(reached, (std::vector<int> {0, 1, 2, 3, 4}));

    EXPECT_EQ(mapModeAfterClick, FRONT_END_MODE__MAP_SELECTOR);
    EXPECT_TRUE(mapPageOpen);
    EXPECT_TRUE(NearColour(mapClose, close.At(cx, cy), 3)) << ShowColour(mapClose);
    EXPECT_TRUE(menuBackAfterMap);
    EXPECT_EQ(mainMenuCursorAfterMap, 1); // the BATTLE SELECT row stays highlighted
    EXPECT_EQ(kobitModeAfterClick, FRONT_END_MODE__KOBIT_SELECTOR);
    EXPECT_TRUE(kobitPageOpen);
    EXPECT_TRUE(NearColour(kobitClose, close.At(cx, cy), 3)) << ShowColour(kobitClose);
    EXPECT_TRUE(menuBackAfterKobit);
}
