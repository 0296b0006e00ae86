// The GUI render pass on the recording canvas (with the tilezones' debug labels), and the banner and
// HUD divider rectangles it queues into the renderer's screen-rectangle list.
#include "GuiTestSupport.h"

#include "core/Camera.h"
#include "render/Renderer.h"
#include "world/TileManager.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

struct GuiRenderPass : GuiFixture {
    Renderer renderer {1280, 720, 0.1f, 1000.0f};

    GuiRenderPass()
    {
        game.m_renderer = &renderer;
        game.m_gameMode = GAME_MODE__GAME;
        game.SetGameState(GAME_STATE__BATTLE);
        game.m_timerIcon = 901;
        game.m_pauseMenuScreenOverlay = 902;
        game.m_pauseMenuBackground = 903;
        game.m_selectionCursor = 904;
    }
    ~GuiRenderPass() override { game.m_renderer = nullptr; }


    static void ExpectRect(const GuiDrawCall* call, float x, float y, float w, float h)
    {
        ASSERT_NE(call, nullptr);
        EXPECT_FLOAT_EQ(call->x, x);
        EXPECT_FLOAT_EQ(call->y, y);
        EXPECT_FLOAT_EQ(call->w, w);
        EXPECT_FLOAT_EQ(call->h, h);
    }

    // The buttons' images: those drawn at the buttons' panel alpha (the battle HUDs draw at the HUD fade's).
    std::vector<GuiDrawCall> ButtonImages() const
    {
        std::vector<GuiDrawCall> images = Calls(GUI_DRAW_KIND__IMAGE);
        std::erase_if(images, [](const GuiDrawCall& c) { return c.alpha == 0.0f; });
        return images;
    }

    const GuiDrawCall* ImageCall(int image) const
    {
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE && c.image == image) {
                return &c;
            }
        }
        return nullptr;
    }
};

} // namespace

TEST_F(GuiRenderPass, HiddenGuiOnlyBeginsAndEndsTheFrame)
{
    game.m_battleTimer = true;
    game.m_battleHudFade.alpha = 1.0f;
    game.m_pauseMenuFade.alpha = 1.0f;
    game.m_debugInfo = true;
    game.AddGuiButton("B", 10, 10, 50, 20, 1, 2, 3, 4, nullptr, -1, GUI_PAGE__PAUSE, 0);
    game.m_hideGui = true;
    const int frames = canvas.m_frames;
    game.RenderGui();
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_EQ(canvas.m_frames, frames + 1);
    EXPECT_FALSE(canvas.m_inFrame);
    EXPECT_EQ(canvas.m_width, 1280.0f);
    EXPECT_EQ(canvas.m_height, 720.0f);
}

TEST_F(GuiRenderPass, BattleClockInTheTopLeftCorner)
{
    game.m_battleTimer = true;
    game.m_battleHudFade.alpha = 0.5f;
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{75.9f, "00:01:15"}, {3700.0f, "00:61:40"}, {0.0f, "00:00:00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game.m_battleClock = c.seconds;
        game.RenderGui();
        const GuiDrawCall* icon = ImageCall(901);
        ExpectRect(icon, 15.0f, 13.0f, 32.0f, 32.0f);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->alpha, 0.5f);
        // The objectives and timer HUDs of the battle draw texts of their own.
        std::vector<GuiDrawCall> texts = Calls(GUI_DRAW_KIND__TEXT);
        std::erase_if(texts, [&](const GuiDrawCall& t) { return t.text != c.text; });
        ASSERT_EQ(texts.size(), 4u);   // three shadow layers, then the text
        // Anchored at (51, H - 50) measured upward, that is 50 pixels below the top: the layers sit
        // a shadow's half-width around it.
        float x = 0.0f, y = 0.0f;
        for (const GuiDrawCall& t : texts) {
            EXPECT_EQ(t.text, c.text);
            EXPECT_EQ(t.font, "memo");
            EXPECT_EQ(t.size, 35.0f);
            x += t.x / 4.0f;
            y += t.y / 4.0f;
        }
        EXPECT_FLOAT_EQ(x, 51.0f);
        EXPECT_FLOAT_EQ(y, 50.0f);
        EXPECT_EQ(texts[3].colour.r, 1.0f);
        EXPECT_EQ(texts[3].colour.a, 0.5f);
        EXPECT_EQ(texts[0].colour.r, 0.0f);
    }

    // Off with the option, while a scene sequence plays and outside a battle.
    game.m_battleTimer = false;
    game.RenderGui();
    EXPECT_EQ(ImageCall(901), nullptr);
    game.m_battleTimer = true;
    SceneSequencer scene(nullptr);
    scene.Play();
    game.m_sceneSequencer = &scene;
    game.RenderGui();
    EXPECT_EQ(ImageCall(901), nullptr);
    game.m_sceneSequencer = nullptr;
    game.SetGameState(GAME_STATE__EXPLORATION);
    game.RenderGui();
    EXPECT_EQ(ImageCall(901), nullptr);
}

TEST_F(GuiRenderPass, PauseMenuDimsTheScreenAndShowsItsPanel)
{
    const struct {
        float alpha;
        bool drawn;
    } cases[] = {{1.0f, true}, {0.5f, true}, {0.002f, true}, {0.001f, false}, {0.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        game.m_pauseMenuFade.alpha = c.alpha;
        game.RenderGui();
        const GuiDrawCall* dim = ImageCall(902);
        const GuiDrawCall* panel = ImageCall(903);
        ASSERT_EQ(dim != nullptr, c.drawn);
        ASSERT_EQ(panel != nullptr, c.drawn);
        if (!c.drawn) {
            continue;
        }
        ExpectRect(dim, 0.0f, 0.0f, 1280.0f, 720.0f);
        EXPECT_FLOAT_EQ(dim->alpha, 0.85f * c.alpha);
        ExpectRect(panel, 640.0f - 165.0f, 250.0f, 330.0f, 410.0f);
        EXPECT_EQ(panel->alpha, c.alpha);
    }

    // The selection cursor shows only without mouse controls, on the row of the pause cursor.
    game.m_pauseMenuFade.alpha = 1.0f;
    game.RenderGui();
    EXPECT_EQ(ImageCall(904), nullptr);
    game.m_mouseControls = false;
    game.m_pauseCursorBounce = 6.0f;
    const float rows[] = {386.0f, 472.0f, 558.0f, 250.0f};
    for (int entry = 0; entry < 4; ++entry) {
        game.m_pauseMenuCursor = entry;
        game.RenderGui();
        ExpectRect(ImageCall(904), 640.0f - 155.0f - 6.0f, rows[entry], 40.0f, 24.0f);
    }

    // The options menu takes the pause panel's place; the dimming stays.
    game.m_optionsMenuOpen = true;
    game.RenderGui();
    EXPECT_NE(ImageCall(902), nullptr);
    EXPECT_EQ(ImageCall(903), nullptr);
}

TEST_F(GuiRenderPass, ButtonsDrawTheImageOfTheirState)
{
    float panelAlpha = 0.8f;
    game.m_guiOrigin = glm::vec2(5.0f, 7.0f);
    game.AddGuiButton("IMAGES", 100, 200, 60, 30, 11, 12, 13, 14, &panelAlpha, -1, GUI_PAGE__PAUSE, 0);
    game.AddGuiButton("NO_HOVER", 300, 200, 60, 30, 21, -1, 23, 24, &panelAlpha, -1, GUI_PAGE__PAUSE, 0);
    const struct {
        int state;
        int first;
        int second;   // -1: not drawn
    } cases[] = {{GUI_ELEMENT_STATE__NORMAL, 11, 21},
                 {GUI_ELEMENT_STATE__HOVER, 12, -1},
                 {GUI_ELEMENT_STATE__PRESSED, 13, 23},
                 {GUI_ELEMENT_STATE__DISABLED, 14, 24},
                 {17, 11, 21}};   // an unknown state shows the normal image
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        for (const auto& b : game.m_buttons) {
            b->state = c.state;
        }
        game.RenderGui();
        std::vector<GuiDrawCall> images = ButtonImages();
        ASSERT_EQ(images.size(), c.second == -1 ? 1u : 2u);
        EXPECT_EQ(images[0].image, c.first);
        ExpectRect(&images[0], 105.0f, 207.0f, 60.0f, 30.0f);
        EXPECT_FLOAT_EQ(images[0].alpha, 0.8f);
        if (c.second != -1) {
            EXPECT_EQ(images[1].image, c.second);
        }
    }

    // With the debug information every button is drawn, image or not, at three quarters.
    for (const auto& b : game.m_buttons) {
        b->state = GUI_ELEMENT_STATE__HOVER;
    }
    game.m_debugInfo = true;
    game.RenderGui();
    std::vector<GuiDrawCall> images = ButtonImages();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].image, -1);
    EXPECT_FLOAT_EQ(images[1].alpha, 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(images[0].alpha, 0.8f * 0.75f);
}

TEST_F(GuiRenderPass, HudDividerRunsUnderTheTopRightHud)
{
    game.m_mapDetails = true;
    game.m_battleHudFade.alpha = 0.6f;
    game.QueueHudDividerQuads();
    ASSERT_EQ(renderer.m_screenRects.size(), 2u);
    const ScreenRect& white = *renderer.m_screenRects[0];
    const ScreenRect& black = *renderer.m_screenRects[1];
    // x W - 240 to W - 15; 58 to 60 pixels below the top edge (y measured upward).
    EXPECT_FLOAT_EQ(white.x0, 1280.0f - 240.0f);
    EXPECT_FLOAT_EQ(white.x1, 1280.0f - 15.0f);
    EXPECT_FLOAT_EQ(white.y0, 720.0f - 60.0f);
    EXPECT_FLOAT_EQ(white.y1, 720.0f - 58.0f);
    EXPECT_EQ(white.colour00, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    EXPECT_EQ(white.colour11, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    EXPECT_FLOAT_EQ(black.x0, white.x0 - 2.0f);
    EXPECT_FLOAT_EQ(black.y1, white.y0);
    EXPECT_EQ(black.colour01, glm::vec4(0.0f, 0.0f, 0.0f, 0.6f));

    // Nothing without the map details, with the HUD faded out, or outside battle and exploration.
    const struct {
        const char* name;
        bool mapDetails;
        float alpha;
        int state;
        int mode;
    } quiet[] = {{"map details off", false, 1.0f, GAME_STATE__BATTLE, GAME_MODE__GAME},
                 {"HUD faded out", true, 0.0001f, GAME_STATE__BATTLE, GAME_MODE__GAME},
                 {"setting up", true, 1.0f, GAME_STATE__SETUP_BATTLE, GAME_MODE__GAME},
                 {"front end", true, 1.0f, GAME_STATE__EXPLORATION, GAME_MODE__FRONT_END}};
    for (const auto& q : quiet) {
        SCOPED_TRACE(q.name);
        renderer.ClearScreenRects();
        game.m_mapDetails = q.mapDetails;
        game.m_battleHudFade.alpha = q.alpha;
        game.SetGameState(q.state);
        game.m_gameMode = q.mode;
        game.QueueHudDividerQuads();
        EXPECT_TRUE(renderer.m_screenRects.empty());
    }
    // Nor while a scene sequence plays.
    SceneSequencer scene(nullptr);
    scene.Play();
    game.m_sceneSequencer = &scene;
    game.m_mapDetails = true;
    game.m_battleHudFade.alpha = 1.0f;
    game.SetGameState(GAME_STATE__BATTLE);
    game.m_gameMode = GAME_MODE__GAME;
    renderer.ClearScreenRects();
    game.QueueHudDividerQuads();
    EXPECT_TRUE(renderer.m_screenRects.empty());
    game.m_sceneSequencer = nullptr;
}

TEST_F(GuiRenderPass, BannerGrowsWithItsEaseAndEndsWithItsTimers)
{
    game.m_banner = GuiBanner {true, true, 0.0f, 0.0f, 0.5f, 1.0f, 550.0f, 640.0f, 300.0f};
    game.QueueBannerQuads();
    ASSERT_EQ(renderer.m_screenRects.size(), 2u);
    const ScreenRect& white = *renderer.m_screenRects[0];
    const ScreenRect& black = *renderer.m_screenRects[1];
    // Half way through a 1 s show: half the width at alpha 0.5.
    EXPECT_FLOAT_EQ(white.x1 - white.x0, 275.0f);
    EXPECT_FLOAT_EQ(white.x0, 640.0f - 137.5f);
    EXPECT_FLOAT_EQ(white.y0, 300.0f);
    EXPECT_FLOAT_EQ(white.y1, 304.0f);
    EXPECT_FLOAT_EQ(white.colour10.a, 0.5f);
    EXPECT_FLOAT_EQ(black.x0, white.x0 - 3.0f);
    EXPECT_FLOAT_EQ(black.y0, 297.0f);
    EXPECT_FLOAT_EQ(black.y1, 301.0f);
    EXPECT_EQ(black.colour00, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));

    const struct {
        bool showing;
        float elapsed;
        float width;
    } shapes[] = {{true, 0.0f, 0.0f},   {true, 0.25f, 68.75f},  {true, 0.75f, 481.25f}, {true, 1.0f, 550.0f},
                  {false, 0.25f, 481.25f}, {false, 1.0f, 0.0f}};
    for (const auto& s : shapes) {
        game.m_banner.showing = s.showing;
        game.m_banner.elapsed = s.elapsed;
        const GuiBannerShape shape = GetGuiBannerShape(game.m_banner);
        EXPECT_FLOAT_EQ(shape.width, s.width) << s.showing << " " << s.elapsed;
        EXPECT_FLOAT_EQ(shape.alpha, s.width / 550.0f);
    }

    // The frame timers run the delay, then the show time, then end the banner.
    game.m_banner = GuiBanner {true, true, 0.0f, 0.05f, 0.0f, 0.05f, 550.0f, 640.0f, 300.0f};
    int frames = 0;
    while (game.m_banner.active && frames < 100) {
        game.UpdateTimers(0.025f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);   // two delay steps, two show steps, the ending step
    EXPECT_FLOAT_EQ(game.m_banner.elapsed, 0.05f);
    renderer.ClearScreenRects();
    game.QueueBannerQuads();
    EXPECT_TRUE(renderer.m_screenRects.empty());
}

TEST_F(GuiRenderPass, DebugLabelsNameEachTilezonesCellAndMap)
{
    Camera camera(&renderer);
    TileManager tiles(&renderer, nullptr, &camera);
    tiles.m_view.mapName = "map2";
    tiles.m_regionCells.push_back(RegionCell {false, 1, 0, "desert_edge"});
    tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    tiles.CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, true);
    tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 36.0f), 0, 1, true);
    // Looking at the first zone's label point puts it in the middle of the window.
    camera.LookAt(glm::vec3(24.0f, 20.25f, 24.0f), glm::vec3(12.0f, 0.25f, 12.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    game.m_tileManager = &tiles;
    game.m_camera = &camera;
    struct Unlink {
        TeskGame& game;
        ~Unlink()
        {
            game.m_tileManager = nullptr;
            game.m_camera = nullptr;
        }
    } unlink {game};

    game.m_debugInfo = true;
    game.RenderGui();
    std::vector<GuiDrawCall> texts = Calls(GUI_DRAW_KIND__TEXT);
    // The debug overlay's lines, from its first ("DEV ..."), follow the labels.
    const auto overlay = std::find_if(texts.begin(), texts.end(),
                                      [](const GuiDrawCall& c) { return c.text.rfind("DEV ", 0) == 0; });
    ASSERT_NE(overlay, texts.end());
    texts.erase(overlay, texts.end());
    // The battle's objectives and timer HUDs write in the "memo" font.
    std::erase_if(texts, [](const GuiDrawCall& c) { return c.font == "memo"; });
    ASSERT_EQ(texts.size(), 12u);   // two labels of two layers per zone
    const char* expected[] = {"(0, 0)", "map2", "(1, 0)", "desert_edge", "(0, 1)", "no_map"};
    for (size_t i = 0; i < texts.size(); ++i) {
        const GuiDrawCall& t = texts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(t.text, expected[i / 2]);
        const bool under = i % 2 == 0;
        EXPECT_EQ(t.font, under ? "screenloggercoolbackot" : "screenloggercoolot");
        EXPECT_EQ(t.colour.r, under ? 1.0f : 0.0f);
        EXPECT_EQ(t.colour.a, 1.0f);
        EXPECT_EQ(t.size, 22.0f);
        EXPECT_EQ(t.align, GUI_TEXT_ALIGN__CENTRE);
    }
    // The cell 25 pixels above the map name (the canvas counts y down from the top).
    EXPECT_FLOAT_EQ(texts[0].x, 640.0f);
    EXPECT_FLOAT_EQ(texts[0].y, 335.0f);
    EXPECT_FLOAT_EQ(texts[2].x, 640.0f);
    EXPECT_FLOAT_EQ(texts[2].y, 360.0f);
    EXPECT_GT(texts[4].x, texts[0].x);   // the +x zone lies to the right on screen

    game.m_debugInfo = false;
    game.RenderGui();
    texts = Calls(GUI_DRAW_KIND__TEXT);
    EXPECT_TRUE(std::none_of(texts.begin(), texts.end(), [](const GuiDrawCall& c) { return c.font != "memo"; }));
}

TEST_F(GuiRenderPass, EachModeDrawsItsScreens)
{
    auto drawn = [this](const std::string& text) {
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text == text) {
                return true;
            }
        }
        return false;
    };
    // The front end: the title menu under its panels, and the selectors with the card at their alpha.
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_mainMenuFade.alpha = 1.0f;
    game.m_kobitSelectorFade.alpha = 0.5f;
    game.m_mapSelectorFade.alpha = 0.0f;
    game.m_viewerIndex = 12;
    game.RenderGui();
    EXPECT_TRUE(drawn("QUIT"));
    EXPECT_TRUE(drawn("SELECT YOUR KOBIT"));
    EXPECT_TRUE(drawn("[RARITY]"));
    EXPECT_FALSE(drawn("SELECT BATTLE"));
    EXPECT_FALSE(drawn("BATTLE LOG"));
    for (const GuiDrawCall& c : canvas.m_calls) {
        if (c.kind == GUI_DRAW_KIND__TEXT && c.text == "[RARITY]") {
            EXPECT_FLOAT_EQ(c.colour.a, 0.5f);
        }
    }

    // The collection viewer: only the card, at full alpha, naming the shown Kobit.
    game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    game.RenderGui();
    EXPECT_TRUE(drawn("Kobit #12"));
    EXPECT_FALSE(drawn("QUIT"));
    EXPECT_FALSE(drawn("SELECT YOUR KOBIT"));

    // Exploring: the battle log while its panel shows; nothing of the front end.
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__EXPLORATION);
    game.m_battleHistoryFade.alpha = 1.0f;
    game.RenderGui();
    EXPECT_TRUE(drawn("BATTLE LOG"));
    EXPECT_FALSE(drawn("QUIT"));
    game.SetGameState(GAME_STATE__DIALOG);
    game.RenderGui();
    EXPECT_FALSE(drawn("BATTLE LOG"));
}
