// The running game (under Xvfb): a loopback backend that accepts the version brings up the login form;
// driven by simulated mouse clicks from the main menu, BATTLE SELECT opens the map selector with the
// shipped map's row, its close button brings the menu back with row 1 highlighted, START opens the Kobit
// selector, its close button goes back, and QUIT ends the program with exit code 0. In the online-only
// build those two rows are dark: a click on them does nothing.
#include "GuiTestSupport.h"
#include "HttpServer.h"
#include "game/TeskGame.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "core/GameSoundSink.h"
#include "core/GameVersion.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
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

struct ClickedFrontEnd : GameProgramFixture {
    HttpServer backend;

    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        std::filesystem::create_directory_symlink(media / "images", work.Path() / "media/images");
        std::filesystem::create_directory_symlink(media / "maps", work.Path() / "media/maps");
        // The fixture's closed port: the version check is refused at once.
    }
    // The loopback backend accepts the version.
    void AcceptVersion()
    {
        ASSERT_TRUE(backend.Start());
        backend.SetReply("GET", "/orvane_version",
                         HttpReply {200, {}, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}", false});
        testsupport::GameAddresses addresses = Offline();
        addresses.backendUrl = backend.BaseUrl();
        testsupport::PointGameAt(work.Path(), addresses);
    }
    void TearDown() override
    {
        backend.Stop();
        GameProgramFixture::TearDown();
    }
};

// A panel image drawn with its top-left corner at (x, y): the window shows its frame and its fill
// where the image has them, along the left and the top edge.
struct PanelProbe {
    Texels image;
    std::vector<std::array<int, 2>> points; // in the image
    std::vector<std::array<int, 3>> seen;

    explicit PanelProbe(const std::string& path) : image(LoadTexels(path))
    {
        if (image.width > 0) {
            points = {{2, image.height / 2}, {9, image.height / 2}, {image.width / 3, 2}, {image.width / 3, 9}};
        }
    }
    void Read(int x, int y, int windowHeight)
    {
        seen.clear();
        for (const auto& p : points) {
            seen.push_back(WindowPixel(x + p[0], y + p[1], windowHeight));
        }
    }
    void Expect(const char* what) const
    {
        ASSERT_FALSE(points.empty()) << what;
        ASSERT_EQ(seen.size(), points.size()) << what << ": never read";
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& p = points[i];
            EXPECT_TRUE(NearColour(seen[i], image.At(p[0], p[1]), 3))
                << what << " at " << p[0] << "," << p[1] << ": " << ShowColour(seen[i]) << " not "
                << ShowColour(image.At(p[0], p[1]));
        }
    }
};

bool IsPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// The refused version leaves the login panel with its message; the test hides it once the check is
// over. True from then on.
bool HideLoginOnceRefused(TeskGame& game, bool& hidden)
{
    if (!hidden && game.m_versionResponse.IsEmpty()) {
        game.SetLoginPanelVisible(false);
        hidden = true;
    }
    return hidden;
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
    bool mapInfoLoaded = false;
    std::array<int, 3> mapClose {}, kobitClose {}, mapSky {}, mapGround {};
    int mainMenuCursorAfterMap = -2;
    PanelProbe mapPanel("media/images/map_select/map_selector_background.png");
    PanelProbe kobitPanel("media/images/select_kobit_screen/kobit_selector_background.png");
    const Texels mapPicture = LoadTexels("media/images/map_select/map2.png");
    ASSERT_GT(mapPicture.width, 0);
    // The title emblem (492 x 492 at (W/2 - 550, 45)): its rim and its inside below the top edge.
    const Texels emblem = LoadTexels("media/images/main_title_background.png");
    ASSERT_EQ(emblem.width, 492);
    std::array<int, 3> emblemRim {}, emblemInside {};
    // Row 1's highlight bar (350 x 50, at y = H - 350 - 46): seen with it and with its image taken away.
    const Texels bar = LoadTexels("media/images/menu_highlight_frontend_background.png");
    ASSERT_EQ(bar.width, 350);
    std::array<int, 3> onBar {}, onBarWithout {}, aboveBar {}, aboveBarWithout {};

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
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = false;
            return;
        }
        if (frame > 1500) {
            game.m_quitRequested = true; // a step never came
            return;
        }
        if (!HideLoginOnceRefused(game, loginHidden)) {
            return;
        }
        const bool menuReady = game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_QUIT");
        switch (phase) {
        case 0: // the main menu, fully faded in
            if (menuReady && game.m_menuCursor != -1) {
                game.Render();
                glReadBuffer(GL_BACK);
                emblemRim = WindowPixel(W / 2 - 550 + 246, 45 + 7, H);
                emblemInside = WindowPixel(W / 2 - 550 + 246, 45 + 30, H);
            }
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
                mapPanel.Read(W / 2 - 350, H / 2 - 368, H);
                // The first row's picture, 64 x 78 at (W/2 - 280, H/2 - 282): sky at the top, ground below.
                mapSky = WindowPixel(W / 2 - 280 + 6, H / 2 - 282 + 6, H);
                mapGround = WindowPixel(W / 2 - 280 + 6, H / 2 - 282 + 72, H);
                mapInfoLoaded = game.m_tileManager && game.m_tileManager->FindMapInfo("map2");
                if (click(game, "MAP_SELECTOR_BACK")) {
                    reached.push_back(phase++);
                    phaseFrame = frame;
                }
            }
            break;
        case 2: // back on the main menu, its highlight settled
            if (menuReady && game.m_menuSlide.timer >= game.m_menuSlide.duration) {
                menuBackAfterMap = game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU;
                mainMenuCursorAfterMap = game.m_menuCursor;
                const int barTop = H - 350 - 46;
                game.Render();
                glReadBuffer(GL_BACK);
                onBar = WindowPixel(20, barTop + 25, H);
                aboveBar = WindowPixel(20, barTop - 4, H);
                const int image = game.m_menuHighlightFrontendBackground;
                game.m_menuHighlightFrontendBackground = 0;
                game.Render();
                glReadBuffer(GL_BACK);
                onBarWithout = WindowPixel(20, barTop + 25, H);
                aboveBarWithout = WindowPixel(20, barTop - 4, H);
                game.m_menuHighlightFrontendBackground = image;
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
                kobitPanel.Read(W - 395, 40, H);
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

    EXPECT_TRUE(NearColour(emblemRim, emblem.At(246, 7), 3)) << ShowColour(emblemRim);
    EXPECT_TRUE(NearColour(emblemInside, emblem.At(246, 30), 3)) << ShowColour(emblemInside);
    EXPECT_EQ(mapModeAfterClick, FRONT_END_MODE__MAP_SELECTOR);
    EXPECT_TRUE(mapPageOpen);
    EXPECT_TRUE(NearColour(mapClose, close.At(cx, cy), 3)) << ShowColour(mapClose);
    mapPanel.Expect("map selector");
    EXPECT_TRUE(mapInfoLoaded);
    const int pw = mapPicture.width, ph = mapPicture.height;
    EXPECT_TRUE(NearColour(mapSky, mapPicture.At(6 * pw / 64, 6 * ph / 78), 12)) << ShowColour(mapSky);
    EXPECT_TRUE(NearColour(mapGround, mapPicture.At(6 * pw / 64, 72 * ph / 78), 12)) << ShowColour(mapGround);
    EXPECT_TRUE(menuBackAfterMap);
    EXPECT_EQ(mainMenuCursorAfterMap, 1); // the BATTLE SELECT row stays highlighted
    // The bar's half-transparent fill over what lies beneath it, and nothing of it above its top edge.
    std::array<int, 3> blended {};
    const std::array<int, 3> fill = bar.At(20, 25);
    const float fillAlpha = bar.Alpha(20, 25) / 255.0f;
    for (int k = 0; k < 3; ++k) {
        blended[k] = static_cast<int>(fill[k] * fillAlpha + onBarWithout[k] * (1.0f - fillAlpha) + 0.5f);
    }
    EXPECT_TRUE(NearColour(onBar, blended, 4)) << ShowColour(onBar) << " not " << ShowColour(blended);
    EXPECT_FALSE(NearColour(onBar, onBarWithout, 8)) << ShowColour(onBar);
    EXPECT_EQ(aboveBar, aboveBarWithout);
    EXPECT_EQ(kobitModeAfterClick, FRONT_END_MODE__KOBIT_SELECTOR);
    EXPECT_TRUE(kobitPageOpen);
    EXPECT_TRUE(NearColour(kobitClose, close.At(cx, cy), 3)) << ShowColour(kobitClose);
    kobitPanel.Expect("Kobit selector");
    EXPECT_TRUE(menuBackAfterKobit);
}

TEST_F(ClickedFrontEnd, TheAcceptedVersionShowsTheLoginForm)
{
    AcceptVersion();
    ScopedChdir cd(work.Path());
    PanelProbe loginPanel("media/images/login/login_panel_background.png");
    int64_t ticks = 0;
    bool formShown = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            return;
        }
        // Once the form has faded in it is read back where it stands.
        if (game.m_versionAccepted && IsPageOpen(game, GUI_PAGE__LOGIN) && game.m_loginFade.alpha >= 1.0f) {
            formShown = true;
            game.Render();
            glReadBuffer(GL_BACK);
            loginPanel.Read(game.m_windowWidth / 2 - 187, game.m_windowHeight / 2 - 197, game.m_windowHeight);
            game.m_quitRequested = true;
        }
        if (frame > 300) {
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(formShown);
    loginPanel.Expect("login form");
}

namespace {

// Counts the confirm cues and passes every sound on to the game's own sink.
struct MenuPressCounter : GameSoundSink {
    GameSoundSink* next = nullptr;
    int presses = 0;
    void PlaySound(const SoundEvent& event) override
    {
        presses += event.type == SOUND_EVENT_TYPE__MENU_PRESS ? 1 : 0;
        if (next) {
            next->PlaySound(event);
        }
    }
};

} // namespace

// The online-only build draws START and BATTLE SELECT dark, without buttons. A click on either, with
// each live row highlighted before, opens no page, leaves the highlight where it was and plays no
// confirm cue (a click beside the menu would confirm the highlighted row).
TEST_F(ClickedFrontEnd, AClickOnADarkRowOfTheOnlineOnlyMenuDoesNothing)
{
    ScopedChdir cd(work.Path());
    MenuPressCounter cues;
    struct Step {
        const char* highlighted;   // the row's button, hovered first
        int row;
        int darkRow;
    };
    std::vector<Step> steps;
    for (const auto& [name, row] : std::vector<std::pair<const char*, int>> {
             {"MAIN_MENU_MULTIPLAYER", 2}, {"MAIN_MENU_PARTYROSTER", 3}, {"MAIN_MENU_OPTIONS", 4}, {"MAIN_MENU_QUIT", 5}}) {
        for (int dark : {0, 1}) {
            steps.push_back({name, row, dark});
        }
    }
    struct Seen {
        int cursorBefore = -2, cursorAfter = -2, frontEndMode = -1, gameMode = -1, presses = -1;
        bool optionsOpen = true, quit = true;
        std::vector<int> pagesBefore, pagesAfter;
    };
    std::vector<Seen> seen;
    int64_t ticks = 0;
    bool loginHidden = false;
    bool clicked = false;
    int pressesBefore = 0;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            StartFrontEndRun(game, ticks);
            game.m_onlineOnlyBuild = true;
            cues.next = game.m_gameSounds;
            game.m_gameSounds = &cues;
            return;
        }
        if (frame > 1500 || (!clicked && seen.size() == steps.size())) {
            game.m_quitRequested = true; // done, or a step never came
            return;
        }
        if (!HideLoginOnceRefused(game, loginHidden)) {
            return;
        }
        const int H = game.m_windowHeight;
        if (clicked) {
            // One update later: a confirm the click had pressed would have acted in it.
            Seen& s = seen.back();
            s.cursorAfter = game.m_menuCursor;
            s.frontEndMode = game.m_frontEndMode;
            s.gameMode = game.m_gameMode;
            s.optionsOpen = game.m_optionsMenuOpen;
            s.quit = game.m_quitRequested;
            s.presses = cues.presses - pressesBefore;
            s.pagesAfter = game.m_openGuiPages;
            game.m_quitRequested = false;
            game.m_windowManager->m_cursorX = 400;
            game.m_windowManager->m_cursorY = 20;
            clicked = false;
            return;
        }
        const bool menuReady = game.m_mainMenuFade.alpha >= 1.0f && game.FindGuiButton("MAIN_MENU_QUIT") &&
                               game.m_menuCursor != -1 && game.m_frontEndMode == FRONT_END_MODE__MAIN_MENU;
        if (!menuReady) {
            return;
        }
        ASSERT_EQ(game.FindGuiButton("MAIN_MENU_START"), nullptr);
        const Step& step = steps[seen.size()];
        const GuiButton* row = game.FindGuiButton(step.highlighted);
        ASSERT_NE(row, nullptr) << step.highlighted;
        game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + row->x + row->w / 2);
        game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + row->y + row->h / 2);
        game.UpdateGuiHover();
        Seen s;
        s.cursorBefore = game.m_menuCursor;
        s.pagesBefore = game.m_openGuiPages;
        seen.push_back(s);
        // The dark row's middle, where the single-player build has its button; the pointer stays there
        // through the next update, as a player's would.
        game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + 5 + 160);
        game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + H - 450 + 50 * step.darkRow + 25);
        game.UpdateGuiHover();
        pressesBefore = cues.presses;
        game.OnMouseButton(0, 1, 0);
        game.OnMouseButton(0, 0, 0);
        clicked = true;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.size(), steps.size()) << "the main menu never came back for every click";
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(std::string(steps[i].highlighted) + " highlighted, a click on " +
                     (steps[i].darkRow == 0 ? "START" : "BATTLE SELECT"));
        EXPECT_EQ(seen[i].cursorBefore, steps[i].row);
        EXPECT_EQ(seen[i].cursorAfter, steps[i].row);
        EXPECT_EQ(seen[i].frontEndMode, FRONT_END_MODE__MAIN_MENU);
        EXPECT_EQ(seen[i].gameMode, GAME_MODE__FRONT_END);
        EXPECT_FALSE(seen[i].optionsOpen);
        EXPECT_FALSE(seen[i].quit);
        EXPECT_EQ(seen[i].presses, 0);
        EXPECT_EQ(seen[i].pagesAfter, seen[i].pagesBefore);
    }
}
