// The options menu: four tabs of switches and volume sliders over the pause menu's fade, and the two
// row widgets it shares with the wallet's claim popup. It only shows values; choosing a row applies it.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "game/screens/TopDownText.h"

#include <algorithm>
#include <cmath>

namespace {

// OptionsDark is the face colour of the row labels and the tab title, and OptionsLight is the
// title's shadow. Both take the fade alpha so that all text fades with the panel.
GuiColour OptionsDark(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour OptionsLight(float a) { return MakeGuiColour(0.878f, 0.737f, 0.651f, a); }

// This is indexed by the clamped tab, so its order must match the switch below: 0 graphics, 1
// audio, 2 gameplay, 3 controls.
const char* const kOptionsTabTitles[4] = {"GRAPHICS", "AUDIO", "GAMEPLAY", "CONTROLS"};

} // namespace

// Everything is drawn at the pause menu fade's alpha. The only state it writes is the cursor size;
// the settings are only read.
void TeskGame::RenderOptionsMenu()
{
    const float W = static_cast<float>(m_windowWidth);
    const float a = m_pauseMenuFade.alpha;
    // On the front end the panel sits 100 pixels lower than in a game.
    const float top = m_gameMode == GAME_MODE__FRONT_END ? 350.0f : 250.0f;
    const float left = W / 2.0f - 187.0f;
    // Clamping keeps the title lookup, the tab highlight and the switch inside the four tabs, even
    // if m_optionsTab is out of range.
    const int tab = std::clamp(m_optionsTab, 0, 3);
    const bool controls = tab == 3;
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;

    DrawGuiImage(left, top, 374.0f, 410.0f, a, m_optionsMenuBackground);
    // The controls tab has no rows, so it gets no highlight bar and, further down, no cursor.
    if (!controls) {
        // The bar is 34 high on a 35-pixel row pitch. For row 2 with top 250 it starts at y 402.
        DrawGuiImage(W / 2.0f - 167.0f, top + 82.0f + 35.0f * static_cast<float>(m_optionsRow), 334.0f, 34.0f, a,
                     m_menuHighlightOptionsBackground);
    }
    // The tab highlight starts 6 pixels left of its icon, which is drawn at left + 78 + 58t, and
    // is 14 pixels wider than the 40-pixel icon.
    DrawGuiImage(left + 72.0f + 58.0f * static_cast<float>(tab), top + 342.0f, 54.0f, 68.0f, a,
                 m_optionsMenuTabHighlight);
    for (int t = 0; t < 4; ++t) {
        DrawGuiImage(left + 78.0f + 58.0f * static_cast<float>(t), top + 358.0f, 40.0f, 40.0f, a,
                     t == tab ? m_pauseMenuTabSelectedIcons[t] : m_pauseMenuTabIcons[t]);
    }
    const TopDownText text(*this);
    text.Shadowed("memo", 24.0f, 1.0f, OptionsDark(a), OptionsLight(a), W / 2.0f, top + 76.0f,
                  kOptionsTabTitles[tab], GUI_TEXT_ALIGN__CENTRE);

    const float x = W / 2.0f - 155.0f;
    // A row's top is 4 below the highlight bar's top, so the 26-high switch sits centred in the
    // 34-high bar.
    auto rowY = [top](int r) { return top + 86.0f + 35.0f * static_cast<float>(r); };
    // The audio manager is fetched only for the audio tab, and case 1 is the only place that uses
    // it.
    AudioManager* audio = tab == 1 ? AudioManager::GetInstance() : nullptr;
    // This stays -1 unless the selected row is a slider, and that gates the cursor shift below.
    float editedVolume = -1.0f;   // the volume of the selected slider row of the AUDIO tab
    switch (tab) {
    case 0: {
        // The last three rows are greyed while advanced rendering is off.
        const struct {
            const char* label;
            bool on;
            bool grey;
        } rows[7] = {
            {"ADVANCED RENDERING", m_advancedRendering, false}, {"SHADOWS", m_shadows, false},
            {"LIGHTING", m_lighting, false},                   {"RIM LIGHTING", m_rimLighting, false},
            {"WATER REFELCTIONS", m_waterReflections, !m_advancedRendering},
            {"DEPTH OF FIELD", m_depthOfField, !m_advancedRendering},
            {"FXAA", m_fxaa, !m_advancedRendering},
        };
        for (int r = 0; r < 7; ++r) {
            RenderOptionsRow(rows[r].label, rows[r].on, r == m_optionsRow, rows[r].grey, x, rowY(r), a);
        }
        break;
    }
    case 1: {
        // When ALL AUDIO is off, every other row of this tab is drawn disabled.
        const bool all = audio->IsAudioEnabled();
        RenderOptionsRow("ALL AUDIO", all, m_optionsRow == 0, false, x, rowY(0), a);
        const struct {
            const char* label;
            bool on;
            float volume;
        } pairs[3] = {
            {"MUSIC", audio->m_musicEnabled, audio->m_musicVolume},
            {"SOUND EFFECTS", audio->m_soundEffectsEnabled, audio->m_soundEffectsVolume},
            {"AMBIENCE", audio->m_foleyEnabled, audio->m_foleyVolume},
        };
        // Switches and sliders alternate: a switch on rows 1, 3 and 5, with its slider on the row
        // after it. For i = 1, the sound effects switch is row 3 and its slider is row 4.
        for (int i = 0; i < 3; ++i) {
            const int r = 1 + 2 * i;
            RenderOptionsRow(pairs[i].label, pairs[i].on, m_optionsRow == r, !all, x, rowY(r), a);
            RenderOptionsSlider(pairs[i].volume, !all, x, rowY(r + 1), a);
            if (m_optionsRow == r + 1) {
                editedVolume = pairs[i].volume;
            }
        }
        break;
    }
    case 2: {
        const struct {
            const char* label;
            bool on;
        } rows[7] = {
            {"WORLD PARTICLES", m_worldParticles}, {"TURN ORDER UI", m_turnOrderGui},
            {"ALWAYS SHOW HP BARS", m_alwaysShowHp}, {"MAP DETAILS", m_mapDetails},
            {"BATTLE TIMER", m_battleTimer},       {"MOUSE CONTROLS", m_mouseControls},
            {"ENEMY OUTLINES", m_enemyOutlines},
        };
        for (int r = 0; r < 7; ++r) {
            // Mouse controls are switched by the mouse and keys themselves, never here.
            RenderOptionsRow(rows[r].label, rows[r].on, r == m_optionsRow, r == 5, x, rowY(r), a);
        }
        break;
    }
    default:
        // The controls tab shows the controller guide image in place of rows.
        DrawGuiImage(W / 2.0f - 137.0f, top + 86.0f, 274.0f, 230.0f, a, m_controllerGuide);
        break;
    }

    float cursorX = left - 18.0f - m_pauseCursorBounce;
    // The cursor sits 8 below the row's top.
    const float cursorY = top + 94.0f + 35.0f * static_cast<float>(m_optionsRow);
    // While a slider value is being edited, the cursor rides along the 310-pixel track. A value of
    // 50 moves it 155 right and a value of 100 moves it 310.
    if (m_optionsValueEditing && editedVolume >= 0.0f) {
        cursorX += std::clamp(editedVolume, 0.0f, 100.0f) / 100.0f * 310.0f;
    }
    // The cursor is hidden under mouse controls and on the controls tab.
    if (!m_mouseControls && !controls) {
        DrawGuiImage(cursorX, cursorY, 40.0f, 24.0f, a, m_selectionCursor);
    }
}

// The switch track is 84 wide at x + 226. Its 42-wide knob covers the left half when off and the
// right half, starting at x + 268, when on.
void TeskGame::RenderOptionsRow(const std::string& label, bool on, bool selected, bool disabled, float x, float y,
                                float alpha)
{
    // The disabled grey takes precedence over the darker brown used for the selected row.
    GuiColour colour = OptionsDark(alpha);
    if (disabled) {
        colour = MakeGuiColour(0.63f, 0.63f, 0.63f, alpha);
    } else if (selected) {
        colour = MakeGuiColour(0.22f, 0.137f, 0.11f, alpha);
    }
    const TopDownText text(*this);
    // The label's baseline is at y + 26, level with the switch's bottom edge.
    text.Plain("memo", 24.0f, colour, x, y + 26.0f, label.c_str());
    DrawGuiImage(x + 226.0f, y, 84.0f, 26.0f, alpha, disabled ? m_checkboxBackgroundDisabled : m_checkboxBackground);
    DrawGuiImage(on ? x + 268.0f : x + 226.0f, y, 42.0f, 26.0f, alpha,
                 disabled ? m_checkboxValueSliderDisabled : m_checkboxValueSlider);
}

// It draws the full 310-pixel track (4 + 302 + 4), then the filled part over it, then a knob
// centred on the fill's end.
void TeskGame::RenderOptionsSlider(float value, bool disabled, float x, float y, float alpha)
{
    // A value outside 0..100 would draw the fill past the track's ends.
    const float w = (std::isfinite(value) ? std::clamp(value, 0.0f, 100.0f) : 0.0f) / 100.0f * 302.0f;
    const float ty = y + 4.0f;
    DrawGuiImage(x, ty, 4.0f, 18.0f, alpha, disabled ? m_sliderEndLeftDisabled : m_sliderEndLeft);
    DrawGuiImage(x + 4.0f, ty, 302.0f, 18.0f, alpha, disabled ? m_sliderMiddleDisabled : m_sliderMiddle);
    DrawGuiImage(x + 306.0f, ty, 4.0f, 18.0f, alpha, disabled ? m_sliderEndRightDisabled : m_sliderEndRight);
    DrawGuiImage(x, ty, 4.0f, 18.0f, alpha, disabled ? m_sliderEndSelectedLeftDisabled : m_sliderEndSelectedLeft);
    // A value of 25 gives a fill 75.5 pixels wide. A value of 0 gives zero width, leaving only the
    // two selected end caps.
    DrawGuiImage(x + 4.0f, ty, w, 18.0f, alpha, disabled ? m_sliderMiddleSelectedDisabled : m_sliderMiddleSelected);
    DrawGuiImage(x + 4.0f + w, ty, 4.0f, 18.0f, alpha,
                 disabled ? m_sliderEndSelectedRightDisabled : m_sliderEndSelectedRight);
    // The 30-pixel knob is centred on x + trunc(w), so a value of 25 centres it at x + 75. Its
    // centre at y + 13 matches the centre of the 18-high track, which starts at y + 4.
    DrawGuiImage(x + std::trunc(w) - 15.0f, y - 2.0f, 30.0f, 30.0f, alpha,
                 disabled ? m_sliderPointDisabled : m_sliderPoint);
}
