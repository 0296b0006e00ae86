// The laid-out main menu in the running game (run under Xvfb): once the login panel is gone the
// main menu is entered and "TRANSACTION_HISTORY" shows its own normal, hover and pressed images at
// its place; opening the map selector takes the menu's buttons away and its close button shows.
#include "GuiTestSupport.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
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

bool ColoursApart(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return !NearColour(a, b, 24);
}

struct LaidOutMenu : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directory_symlink(media / "images", work.Path() / "media/images");
        // The fixture's closed port: the version check is refused at once, before the panel is hidden.
    }
};

} // namespace

TEST_F(LaidOutMenu, TransactionHistoryShowsItsStatesAndTheMapSelectorReplacesTheMenu)
{
    ScopedChdir cd(work.Path());
    // The three state images differ at this texel, which every state draws opaque.
    const Texels normal = LoadTexels("media/images/main_menu/lumexs_button_normal.png");
    const Texels hover = LoadTexels("media/images/main_menu/lumexs_button_hover.png");
    const Texels pressed = LoadTexels("media/images/main_menu/lumexs_button_pressed.png");
    const Texels close = LoadTexels("media/images/panel_close_normal.png");
    ASSERT_EQ(normal.width, 210);
    ASSERT_EQ(hover.width, 210);
    ASSERT_EQ(pressed.width, 210);
    ASSERT_EQ(close.width, 38);
    int tx = -1, ty = -1;
    for (int y = 4; y < 68 && tx < 0; ++y) {
        for (int x = 4; x < 206 && tx < 0; ++x) {
            if (normal.Alpha(x, y) == 255 && hover.Alpha(x, y) == 255 && pressed.Alpha(x, y) == 255 &&
                ColoursApart(normal.At(x, y), hover.At(x, y)) && ColoursApart(normal.At(x, y), pressed.At(x, y)) &&
                ColoursApart(hover.At(x, y), pressed.At(x, y))) {
                tx = x;
                ty = y;
            }
        }
    }
    ASSERT_GE(tx, 0) << "the three state images never differ";
    int cx = -1, cy = -1;
    for (int y = 2; y < 36 && cx < 0; ++y) {
        for (int x = 2; x < 36 && cx < 0; ++x) {
            if (close.Alpha(x, y) == 255 && ColoursApart(close.At(x, y), {51, 76, 102})) {
                cx = x;
                cy = y;
            }
        }
    }
    ASSERT_GE(cx, 0);

    int64_t ticks = 0;
    bool loginHidden = false;
    int enteredFrame = -1, selectorFrame = -1;
    int phase = 0;
    int menuCursor = -1;
    float buttonX = 0, buttonY = 0, buttonW = 0, buttonH = 0;
    std::array<int, 3> shownNormal {}, shownHover {}, shownPressed {}, shownClose {}, afterMenu {};
    int hoverState = -1, pressedState = -1;
    bool menuButtonsGone = false;
    float closeX = 0, closeY = 0, selectorAlpha = 0;
    int selectorFrames = 0;
    bool finished = false;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        const int px = W - 235 + tx; // the sample texel of "TRANSACTION_HISTORY"
        const int py = H - 300 + ty;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            return;
        }
        if (!loginHidden) {
            if (game.m_versionResponse.IsEmpty()) {
                game.SetLoginPanelVisible(false); // stands in for the account replies
                loginHidden = true;
            }
            return;
        }
        if (frame > 600) {
            game.m_quitRequested = true; // never entered
            return;
        }
        switch (phase) {
        case 0: // waiting for the main menu, fully faded in
            if (game.m_menuCursor != -1 && game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("TRANSACTION_HISTORY")) {
                enteredFrame = frame;
                menuCursor = game.m_menuCursor;
                const GuiButton* b = game.FindGuiButton("TRANSACTION_HISTORY");
                buttonX = b->x;
                buttonY = b->y;
                buttonW = b->w;
                buttonH = b->h;
                game.Render();
                glReadBuffer(GL_BACK);
                shownNormal = WindowPixel(px, py, H);
                // The next frame's hover pass finds the cursor on the button.
                game.m_windowManager->m_cursorX = px;
                game.m_windowManager->m_cursorY = py;
                phase = 1;
            }
            break;
        case 1: {
            hoverState = game.FindGuiButton("TRANSACTION_HISTORY")->state;
            game.Render();
            glReadBuffer(GL_BACK);
            shownHover = WindowPixel(px, py, H);
            // The pointer's own position reaches the window now and then; the press is made on the button.
            game.m_windowManager->m_cursorX = px;
            game.m_windowManager->m_cursorY = py;
            game.OnLeftMousePress();
            pressedState = game.FindGuiButton("TRANSACTION_HISTORY")->state;
            game.Render();
            glReadBuffer(GL_BACK);
            shownPressed = WindowPixel(px, py, H);
            game.OnGuiMouseRelease();
            game.m_leftMouseHeld = false;
            game.m_windowManager->m_cursorX = 400;
            game.m_windowManager->m_cursorY = 20;
            // What code 62's action runs.
            game.OpenMapSelector();
            selectorFrame = frame;
            menuButtonsGone = game.FindGuiButton("TRANSACTION_HISTORY") == nullptr &&
                              game.FindGuiButton("MAIN_MENU_QUIT") == nullptr;
            phase = 2;
            break;
        }
        case 2:
            // 1.3 s: the 0.65 s delay and the 0.65 s fade (a frame or two more for the delay's remainder).
            if (frame - selectorFrame >= 52 && (game.m_mapSelectorFade.alpha >= 1.0f || frame - selectorFrame >= 60)) {
                selectorFrames = frame - selectorFrame;
                selectorAlpha = game.m_mapSelectorFade.alpha;
                const GuiButton* b = game.FindGuiButton("MAP_SELECTOR_BACK");
                if (b) {
                    closeX = b->x;
                    closeY = b->y;
                }
                game.Render();
                glReadBuffer(GL_BACK);
                shownClose = WindowPixel(W - 75 + cx, 44 + cy, H);
                afterMenu = WindowPixel(px, py, H);
                finished = true;
                game.m_quitRequested = true;
            }
            break;
        default:
            break;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(finished) << "entered at frame " << enteredFrame;

    EXPECT_EQ(menuCursor, 2);
    EXPECT_EQ(buttonX, 800.0f - 235.0f);
    EXPECT_EQ(buttonY, 800.0f - 300.0f);
    EXPECT_EQ(buttonW, 210.0f);
    EXPECT_EQ(buttonH, 72.0f);
    EXPECT_TRUE(NearColour(shownNormal, normal.At(tx, ty), 3))
        << ShowColour(shownNormal) << " vs " << ShowColour(normal.At(tx, ty));
    EXPECT_EQ(hoverState, GUI_ELEMENT_STATE__HOVER);
    EXPECT_TRUE(NearColour(shownHover, hover.At(tx, ty), 3))
        << ShowColour(shownHover) << " vs " << ShowColour(hover.At(tx, ty));
    EXPECT_EQ(pressedState, GUI_ELEMENT_STATE__PRESSED);
    EXPECT_TRUE(NearColour(shownPressed, pressed.At(tx, ty), 3))
        << ShowColour(shownPressed) << " vs " << ShowColour(pressed.At(tx, ty));

    EXPECT_TRUE(menuButtonsGone);
    EXPECT_EQ(selectorAlpha, 1.0f);
    EXPECT_LE(selectorFrames, 54);
    EXPECT_EQ(closeX, 800.0f - 75.0f);
    EXPECT_EQ(closeY, 44.0f);
    EXPECT_TRUE(NearColour(shownClose, close.At(cx, cy), 3))
        << ShowColour(shownClose) << " vs " << ShowColour(close.At(cx, cy));
    // Where the menu's button stood, none of its images shows any more.
    for (const Texels* t : {&normal, &hover, &pressed}) {
        EXPECT_FALSE(NearColour(afterMenu, t->At(tx, ty), 3)) << ShowColour(afterMenu);
    }
}
