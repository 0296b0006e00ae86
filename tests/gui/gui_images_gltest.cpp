// The GUI image set and the GUI render pass in the running game (run under Xvfb): start-up loads the
// generated set without an error line; in GameMode Game with the pause panel shown, the window shows
// the pause background over the dimmed scene, and a button under the cursor shows its hover image.
#include "GuiTestSupport.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiImageSet.h"
#include "render/Renderer.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::NearColour;
using testsupport::ShowColour;
using testsupport::WindowPixel;

namespace {

// The whole program's media fixture, with the generated GUI images and portrait parts linked in.
struct RunningGui : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        for (const char* folder : {"images", "assets/lumexbuddies/2d_portraits"}) {
            std::filesystem::create_directory_symlink(media / folder, work.Path() / "media" / folder);
        }
    }
};

} // namespace

TEST_F(RunningGui, PauseMenuOverTheDimmedSceneAndAButtonUnderTheCursor)
{
    ScopedChdir cd(work.Path());
    int filledSlots = 0;
    int64_t ticks = 0;
    std::array<int, 3> sceneBefore {}, sceneDimmed {}, panel {}, button {};
    float pauseAlpha = 0.0f;
    int buttonState = -1;
    std::vector<float> rectRows;   // bottom edges of the queued screen rectangles
    bool finished = false;

    // The pause panel (330 x 410 at (W/2 - 165, 250)) and the continue button (246 x 66 at
    // (W/2 - 123, 358)) in the default 800 x 800 window; the sample points miss the button's label.
    const int panelX = 400 - 165, panelY = 250;
    const int buttonX = 400 - 123, buttonY = 358;
    const int sceneX = 700, sceneY = 700;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int H = game.m_windowHeight;
        if (frame == 0) {
            for (const GuiImageLoad& load : ListGuiImageLoads(game)) {
                filledSlots += *load.slot != 0 ? 1 : 0;
            }
            // Frames of exactly 25 ms from here on.
            ticks = game.m_currentCounter;
            game.m_counterSource = [&ticks, &game] { return ticks += game.m_counterFrequency / 40; };
            game.m_gameMode = GAME_MODE__GAME;
            game.Render();
            glReadBuffer(GL_BACK);
            sceneBefore = WindowPixel(sceneX, sceneY, H);
            SetPanelFade(game.m_pauseMenuFade, true, 0.25f);
            const GuiButtonImages& q = game.m_pauseMenuContinueButton;
            game.AddGuiButton("PAUSE_CONTINUE", 400 - 123, 358, 246, 66, q.normal, q.hover, q.pressed, q.disabled,
                              &game.m_pauseMenuFade.alpha, 0, GUI_PAGE__PAUSE, GUI_BUTTON_ACTION__PAUSE_MENU_CONTINUE);
        }
        // The simulated cursor rests on the button; the next frame's hover pass finds it there.
        game.m_windowManager->m_cursorX = buttonX + 100;
        game.m_windowManager->m_cursorY = buttonY + 20;
        if (frame == 12) {   // the 0.25 s fade has run its ten 25 ms frames
            pauseAlpha = game.m_pauseMenuFade.alpha;
            const GuiButton* b = game.FindGuiButton("PAUSE_CONTINUE");
            buttonState = b ? b->state : -1;
            // The HUD divider and a banner at full width go to the renderer's screen rectangles.
            game.m_battleHudFade.alpha = 1.0f;
            game.m_mapDetails = true;
            game.m_banner = GuiBanner {true, true, 0.0f, 0.0f, 1.0f, 1.0f, 550.0f, 400.0f, 600.0f};
            game.Render();
            for (const ScreenRect* r : game.m_renderer->m_screenRects) {
                rectRows.push_back(r->y0);
            }
            glReadBuffer(GL_BACK);
            sceneDimmed = WindowPixel(sceneX, sceneY, H);
            panel = WindowPixel(panelX + 40, panelY + 30, H);
            button = WindowPixel(buttonX + 20, buttonY + 33, H);
            finished = true;
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(finished);

    // Start-up loaded the whole set.
    EXPECT_EQ(filledSlots, 1750);
    EXPECT_EQ(out.find("Could not load image"), std::string::npos) << out;

    EXPECT_EQ(pauseAlpha, 1.0f);
    // The banner's white bar at its centre line and the divider 60 pixels below the top, each with
    // its black shadow 2 or 3 pixels lower.
    for (float y : {600.0f, 597.0f, 740.0f, 738.0f}) {
        EXPECT_NE(std::find(rectRows.begin(), rectRows.end(), y), rectRows.end()) << y;
    }
    EXPECT_EQ(buttonState, GUI_ELEMENT_STATE__HOVER);
    // The pause background and the hover image arrive texel for texel.
    const Texels background = LoadTexels("media/images/pause_menu/pause_menu_background.png");
    const Texels hover = LoadTexels("media/images/pause_menu/pause_menu_continue_button_hover.png");
    const Texels normal = LoadTexels("media/images/pause_menu/pause_menu_continue_button_normal.png");
    ASSERT_EQ(background.width, 330);
    ASSERT_EQ(hover.width, 246);
    EXPECT_TRUE(NearColour(panel, background.At(40, 30), 3))
        << ShowColour(panel) << " vs " << ShowColour(background.At(40, 30));
    EXPECT_TRUE(NearColour(button, hover.At(20, 33), 3))
        << ShowColour(button) << " vs " << ShowColour(hover.At(20, 33));
    EXPECT_FALSE(NearColour(button, normal.At(20, 33), 3));
    // Around the panel the scene shows through the overlay, drawn at 0.85 of its own alpha.
    const Texels overlay = LoadTexels("media/images/pause_menu/pause_menu_screen_overlay.png");
    ASSERT_FALSE(overlay.rgba.empty());
    const float a = overlay.rgba[3] / 255.0f * 0.85f;
    std::array<int, 3> expected {};
    for (int k = 0; k < 3; ++k) {
        expected[k] = static_cast<int>(sceneBefore[k] * (1.0f - a) + overlay.rgba[k] * a + 0.5f);
    }
    EXPECT_TRUE(NearColour(sceneDimmed, expected, 4))
        << ShowColour(sceneBefore) << " -> " << ShowColour(sceneDimmed) << " expected " << ShowColour(expected);
    EXPECT_LT(sceneDimmed[0] + sceneDimmed[1] + sceneDimmed[2], sceneBefore[0] + sceneBefore[1] + sceneBefore[2]);
}
