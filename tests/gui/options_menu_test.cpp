// The options menu on the recording canvas: where it stands, which rows are grey, the switches and
// sliders, the controller guide and the cursor that follows a volume being adjusted.
#include "MenuScreensFixture.h"

#include "gui/GuiEnums.h"

namespace {

// The red channel of a greyed-out label; the tests compare it exactly against colour.r.
constexpr float kOptionsRowGrey = 0.63f;

} // namespace

// Starts every test with the pause fade fully visible and the front end as the mode, so
// RenderOptionsMenu draws at the front-end position unless a test changes that.
struct OptionsMenuScreen : MenuScreensFixture {
    OptionsMenuScreen()
    {
        game.m_pauseMenuFade.alpha = 1.0f;
        game.m_gameMode = GAME_MODE__FRONT_END;
    }
    // The panel top follows the mode at the moment it is called: 350 in the front end, 250 in any
    // other mode.
    float Top() const { return game.m_gameMode == GAME_MODE__FRONT_END ? 350.0f : 250.0f; }
    // The first row sits 86 below the top and each row adds 35; e.g. row 4 in the front end is at
    // 350 + 86 + 140 = 576.
    float RowTop(int r) const { return Top() + 86.0f + 35.0f * static_cast<float>(r); }
    // The switch knob drawn on row r (either form).
    const GuiDrawCall* KnobOnRow(int r) const
    {
        // Returns the first switch knob, enabled or disabled, drawn within 0.01 of the row's top,
        // or nullptr when that row drew no knob.
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE &&
                (c.image == game.m_checkboxValueSlider || c.image == game.m_checkboxValueSliderDisabled) &&
                std::fabs(c.y - RowTop(r)) < 0.01f) {
                return &c;
            }
        }
        return nullptr;
    }
};

TEST_F(OptionsMenuScreen, StandsLowerInTheFrontEndThanInAGame)
{
    // Top() is read only after m_gameMode is set, so it follows each mode; the loop leaves the
    // mode in a game, hence 250 at the end.
    for (int mode : {GAME_MODE__FRONT_END, GAME_MODE__GAME}) {
        SCOPED_TRACE(mode);
        NewFrame();
        game.m_gameMode = mode;
        game.RenderOptionsMenu();
        ExpectRect(ImageCall(game.m_optionsMenuBackground), W / 2.0f - 187.0f, Top(), 374.0f, 410.0f);
        // The highlight bar is 20 px inside each side (374 - 334 = 40) and 82 below the top.
        ExpectRect(ImageCall(game.m_menuHighlightOptionsBackground), W / 2.0f - 167.0f, Top() + 82.0f, 334.0f, 34.0f);
        EXPECT_FLOAT_EQ(game.m_cursorWidth, 40.0f);
        EXPECT_FLOAT_EQ(game.m_cursorHeight, 24.0f);
    }
    EXPECT_EQ(Top(), 250.0f);
}

TEST_F(OptionsMenuScreen, GreyRowsKeepShowingTheirValues)
{
    game.m_advancedRendering = false;
    game.m_waterReflections = true;
    game.m_depthOfField = false;
    game.m_fxaa = true;
    game.m_shadows = true;
    game.RenderOptionsMenu();
    // The left edge of the switch column; a knob sits 268 right of it when on and 226 when off, a
    // travel of 42 px.
    const float x = W / 2.0f - 155.0f;
    const struct {
        const char* label;
        int row;
        bool grey;
        bool on;
    } rows[] = {{"ADVANCED RENDERING", 0, false, false}, {"SHADOWS", 1, false, true},
                {"WATER REFELCTIONS", 4, true, true},    {"DEPTH OF FIELD", 5, true, false},
                {"FXAA", 6, true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        const GuiDrawCall* label = TextCall(r.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->colour.r == kOptionsRowGrey, r.grey);
        const GuiDrawCall* knob = KnobOnRow(r.row);
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->image, r.grey ? game.m_checkboxValueSliderDisabled : game.m_checkboxValueSlider);
        EXPECT_FLOAT_EQ(knob->x, r.on ? x + 268.0f : x + 226.0f);
    }
    // The selected row (0) reads dark brown.
    ExpectRgb(TextCall("ADVANCED RENDERING")->colour, 0.22f, 0.137f, 0.11f);
    ExpectRgb(TextCall("SHADOWS")->colour, 0.506f, 0.322f, 0.251f);
    // One disabled checkbox background is drawn for each of the three grey rows.
    EXPECT_EQ(ImageCalls(game.m_checkboxBackgroundDisabled).size(), 3u);
}

TEST_F(OptionsMenuScreen, AllAudioOffGreysTheOtherAudioRowsAndSliders)
{
    AudioManager* audio = AudioManager::GetInstance();
    // Tab 1 holds the audio rows.
    game.m_optionsTab = 1;
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        NewFrame();
        audio->m_allAudioEnabled = all;
        game.RenderOptionsMenu();
        EXPECT_NE(TextCall("ALL AUDIO")->colour.r, kOptionsRowGrey);
        for (const char* label : {"MUSIC", "SOUND EFFECTS", "AMBIENCE"}) {
            EXPECT_EQ(TextCall(label)->colour.r == kOptionsRowGrey, !all) << label;
        }
        // The three volume sliders are drawn all enabled or all disabled, following the all-audio
        // switch.
        EXPECT_EQ(ImageCalls(game.m_sliderPointDisabled).size(), all ? 0u : 3u);
        EXPECT_EQ(ImageCalls(game.m_sliderPoint).size(), all ? 3u : 0u);
        EXPECT_EQ(ImageCalls(game.m_sliderMiddleSelectedDisabled).size(), all ? 0u : 3u);
    }
}

TEST_F(OptionsMenuScreen, MouseControlsIsAlwaysGrey)
{
    // On tab 2, the mouse row is grey for both of its values, while another row on the same tab is
    // not.
    game.m_optionsTab = 2;
    for (bool mouse : {true, false}) {
        NewFrame();
        game.m_mouseControls = mouse;
        game.m_optionsRow = 5;
        game.RenderOptionsMenu();
        EXPECT_FLOAT_EQ(TextCall("MOUSE CONTROLS")->colour.r, kOptionsRowGrey);
        EXPECT_FLOAT_EQ(KnobOnRow(5)->x, W / 2.0f - 155.0f + (mouse ? 268.0f : 226.0f));
        EXPECT_NE(TextCall("WORLD PARTICLES")->colour.r, kOptionsRowGrey);
    }
}

TEST_F(OptionsMenuScreen, ControlsShowTheGuideWithoutRowBarOrCursor)
{
    game.m_mouseControls = false;
    game.m_optionsTab = 3;
    game.RenderOptionsMenu();
    // The guide is drawn 86 below the front-end top of 350.
    ExpectRect(ImageCall(game.m_controllerGuide), W / 2.0f - 137.0f, 350.0f + 86.0f, 274.0f, 230.0f);
    EXPECT_EQ(ImageCall(game.m_menuHighlightOptionsBackground), nullptr);
    EXPECT_EQ(ImageCall(game.m_selectionCursor), nullptr);
    EXPECT_TRUE(HasText("CONTROLS"));
    // The tab highlight and the selected icon of the fourth tab.
    ExpectRect(ImageCall(game.m_optionsMenuTabHighlight), W / 2.0f - 187.0f + 72.0f + 174.0f, 350.0f + 342.0f, 54.0f,
               68.0f);
    EXPECT_NE(ImageCall(game.m_pauseMenuTabSelectedIcons[3]), nullptr);
    EXPECT_EQ(ImageCall(game.m_pauseMenuTabSelectedIcons[0]), nullptr);

    // Any other tab draws both.
    NewFrame();
    game.m_optionsTab = 0;
    game.RenderOptionsMenu();
    EXPECT_NE(ImageCall(game.m_selectionCursor), nullptr);
    EXPECT_EQ(ImageCall(game.m_controllerGuide), nullptr);
}

TEST_F(OptionsMenuScreen, SliderFillAndKnobFollowTheValue)
{
    const float x = 100.0f;
    const float y = 50.0f;
    // At 100 the knob sits 287 and the right end cap 306 past x; the second argument is false
    // here, so the enabled images are drawn.
    game.RenderOptionsSlider(100.0f, false, x, y, 1.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderPoint)->x, x + 287.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderPoint)->y, y - 2.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderEndSelectedRight)->x, x + 306.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderEndRight)->x, x + 306.0f);

    NewFrame();
    // At 0 the fill has zero width and the selected right cap sits 4 px after the left cap.
    game.RenderOptionsSlider(0.0f, false, x, y, 1.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderEndSelectedLeft)->x, x);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderEndSelectedRight)->x, x + 4.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderMiddleSelected)->w, 0.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderEndLeft)->y, y + 4.0f);

    // Values out of range stay on the track.
    NewFrame();
    // 250 is held at the same knob position as 100, and passing true for the second argument
    // switches to the disabled knob image.
    game.RenderOptionsSlider(250.0f, true, x, y, 1.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_sliderPointDisabled)->x, x + 287.0f);
}

TEST_F(OptionsMenuScreen, CursorFollowsTheVolumeBeingAdjusted)
{
    AudioManager* audio = AudioManager::GetInstance();
    audio->m_allAudioEnabled = true;
    audio->m_musicVolume = 30.0f;
    audio->m_soundEffectsVolume = 100.0f;
    audio->m_foleyVolume = 0.0f;
    game.m_mouseControls = false;
    game.m_optionsTab = 1;
    game.m_pauseCursorBounce = 4.0f;
    // The cursor's resting x is 18 px left of the panel's left edge, less a further 4 that equals
    // m_pauseCursorBounce.
    const float rest = W / 2.0f - 187.0f - 18.0f - 4.0f;
    const struct {
        int row;
        bool editing;
        float shift;
    } cases[] = {{2, true, 93.0f}, {4, true, 310.0f}, {6, true, 0.0f}, {2, false, 0.0f}, {1, true, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        NewFrame();
        game.m_optionsRow = c.row;
        game.m_optionsValueEditing = c.editing;
        game.RenderOptionsMenu();
        const GuiDrawCall* cursor = ImageCall(game.m_selectionCursor);
        ASSERT_NE(cursor, nullptr);
        EXPECT_NEAR(cursor->x, rest + c.shift, 0.01f);
        // The cursor's y is 8 below RowTop (94 rather than 86 below the front-end top).
        EXPECT_FLOAT_EQ(cursor->y, 350.0f + 94.0f + 35.0f * static_cast<float>(c.row));
    }
}

TEST_F(OptionsMenuScreen, RenderPassDrawsItOnlyOverAVisiblePauseFade)
{
    const struct {
        int mode;
        bool optionsOpen;
        float alpha;
        bool shown;
    } cases[] = {{GAME_MODE__FRONT_END, false, 1.0f, true},
                 {GAME_MODE__FRONT_END, false, 0.001f, false},
                 {GAME_MODE__GAME, true, 0.5f, true},
                 {GAME_MODE__GAME, false, 0.5f, false},
                 {GAME_MODE__GAME, true, 0.001f, false}};
    for (const auto& c : cases) {
        // The trace tag is the mode times 10 plus the open flag.
        SCOPED_TRACE(c.mode * 10 + c.optionsOpen);
        NewFrame();
        game.m_gameMode = c.mode;
        game.m_gameState = GAME_STATE__EXPLORATION;
        game.m_optionsMenuOpen = c.optionsOpen;
        game.m_pauseMenuFade.alpha = c.alpha;
        game.RenderGui();
        EXPECT_EQ(ImageCall(game.m_optionsMenuBackground) != nullptr, c.shown);
    }
}
