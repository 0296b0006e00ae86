// The title screens of the front end: the main menu with its title images, the disclaimer, the login
// panel (or the message that the game can't be played), the loading bar, the recruitment panel, and
// the class button that class lists draw.
#include "game/TeskGame.h"

#include "core/GameVersion.h"
#include "gui/GuiCanvas.h"
#include "gui/screens/ScreenLayout.h"
#include "party/CharacterManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The named colours below fix their RGB and take only the alpha, so each panel's text fades with
// that panel.
GuiColour TitleColour(float r, float g, float b, float a)
{
    return MakeGuiColour(r, g, b, a);
}

GuiColour TitleBrown(float a) { return TitleColour(0.506f, 0.322f, 0.251f, a); }
GuiColour TitleSand(float a) { return TitleColour(0.778f, 0.633f, 0.555f, a); }
GuiColour TitleTan(float a) { return TitleColour(0.667f, 0.498f, 0.431f, a); }
GuiColour TitleCream(float a) { return TitleColour(1.0f, 0.937f, 0.843f, a); }
GuiColour TitlePeach(float a) { return TitleColour(0.878f, 0.737f, 0.651f, a); }
GuiColour TitleAlertRed(float a) { return TitleColour(0.75f, 0.1f, 0.05f, a); }
GuiColour TitleWhite(float a) { return TitleColour(1.0f, 1.0f, 1.0f, a); }
GuiColour TitleBlack(float a) { return TitleColour(0.0f, 0.0f, 0.0f, a); }

// The six rows from top to bottom. The index matches m_menuCursor 0 to 5 and the slide array in
// RenderMainMenu.
const char* const kMainMenuRowTexts[6] = {"START", "BATTLE SELECT", "MULTIPLAYER", "PARTY ROSTER", "OPTIONS", "QUIT"};

// RenderLoginPanel compares each field's text with its placeholder by value. A matching field is
// drawn as a placeholder: shifted right and, for the password, unmasked.
const char* const kUserNamePlaceholder = "Enter Username";
const char* const kPasswordPlaceholder = "Qavim Egtyqnnn";

// m_recruitOptionCount is clamped into 0 to 12 before it indexes the recruit option arrays.
constexpr int kMaxRecruits = 12;

} // namespace

void TeskGame::RenderMainMenu()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float a = m_mainMenuFade.alpha;

    // 1. Row slides.
    float slide[6];
    // The slides are computed first because both the highlight bar and the row texts use them.
    for (int k = 0; k < 6; ++k) {
        slide[k] = MainMenuRowSlide(m_mainMenuFade, k);
    }
    // 2-3. Origin and title images.
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    // Both title images are placed relative to the window's horizontal centre, so they stay put at
    // any window height.
    DrawGuiImage(W / 2.0f - 550.0f, 45.0f, 492.0f, 492.0f, a, m_mainTitleBackground);
    DrawGuiImage(W / 2.0f - 250.0f, 190.0f, 765.0f, 225.0f, a, m_mainTitleBackgroundText);

    // 4-5. The panels laid over the title.
    if (m_menuCursor == -1 || m_disclaimerFade.timer < m_disclaimerFade.duration) {
        // The disclaimer is drawn while the cursor is −1 or while its fade timer hasn't reached
        // its duration. It can therefore finish fading after the cursor moves on.
        RenderDisclaimerPanel();
    }
    // These three are called every frame. Each draws with its own fade's alpha, so a hidden panel
    // draws at zero alpha.
    RenderLoginPanel();
    RenderLoadingPanel();
    RenderRecruitmentPanel();

    // 6. Highlight bar; a visible shop takes the selection away.
    const int c = m_menuCursor;
    const bool onRow = c >= 0 && c <= 5;
    if (onRow) {
        // Row 0 puts the cursor at 400 and row 5 at 150, matching the row texts. Off the rows the
        // last m_cursorY is kept.
        m_cursorY = 400.0f - 50.0f * static_cast<float>(c);
    }
    // Once the shop's alpha rises past 0.01, the highlight bar and the blue row colour both
    // disappear.
    const bool selectionShows = m_shopFade.alpha <= 0.01f;
    if (selectionShows) {
        // H − m_cursorY − 46 turns the row's text y into the bar's image y: row 2 puts the bar at
        // H − 346. Off the rows the bar uses row 0's slide.
        DrawGuiImage((onRow ? slide[c] : slide[0]) + m_menuSlideOffset, H - m_cursorY - 46.0f, 350.0f, 50.0f, a,
                     m_menuHighlightFrontendBackground);
    }

    // 7. Rows.
    for (int k = 0; k < 6; ++k) {
        // Grey overrides the selection colour. An online-only build greys START and BATTLE SELECT;
        // a demo build greys MULTIPLAYER.
        const bool grey = (k <= 1 && m_onlineOnlyBuild) || (k == 2 && m_demoBuild);
        GuiColour colour = TitleWhite(a);
        if (grey) {
            colour = TitleColour(0.43f, 0.43f, 0.43f, a);
        } else if (k == c && selectionShows) {
            colour = TitleColour(0.3f, 0.3f, 1.0f, a);
        }
        DrawShadowedText("memo", 40.0f, 2.0f, colour, TitleBlack(a), slide[k] + 65.0f, 400.0f - 50.0f * k,
                         kMainMenuRowTexts[k], false, false);
    }
}

void TeskGame::RenderDisclaimerPanel()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float a = m_disclaimerFade.alpha;
    // dx and dy centre the 680 × 280 panel in the window.
    const float dx = W / 2.0f - 340.0f;
    const float dy = H / 2.0f - 140.0f;

    DrawGuiImage(dx, dy, 680.0f, 280.0f, a, m_disclaimerBackground);
    DrawGuiImage(dx + 32.0f, dy + 64.0f, 128.0f, 128.0f, a, m_disclaimerIcon);
    DrawShadowedText("memo", 36.0f, 2.0f, TitleBrown(a), TitleSand(a), W / 2.0f - 148.0f, H / 2.0f + 76.0f,
                     "Blockchain Disclaimer", false, false);
    const struct {
        const char* text;
        float y;
    } paragraphs[] = {
        {"This demo version of Orvane is intended to showcase the gameplay and give you a vertical slice of how "
         "the game will play upon full release.",
         H / 2.0f + 31.0f},
        {"All blockchain and wallet integration in this demo is purposefully disabled and mocked to provide a more "
         "enhanced demo experience.",
         H / 2.0f - 54.0f},
    };
    // Each paragraph is drawn twice, cream and then tan 1 px right and down, the cream copy
    // showing as its shadow.
    for (const auto& p : paragraphs) {
        DrawTextBox("memo", 22.0f, TitleCream(a), W / 2.0f - 148.0f, p.y, 456.0f, p.text, false);
        DrawTextBox("memo", 22.0f, TitleTan(a), W / 2.0f - 147.0f, p.y + 1.0f, 456.0f, p.text, false);
    }
    // The confirm button appears only once the fade's hold has run down to zero.
    if (m_disclaimerFade.hold <= 0.0f) {
        DrawGuiImage(dx + 622.0f, dy + 222.0f, 40.0f, 40.0f, a, m_confirmButtonAnimation.CurrentImage());
    }
}

void TeskGame::RenderLoginPanel()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float a = m_loginFade.alpha;
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    // px and py centre the 374 × 394 panel. Both the error page and the form use it.
    const float px = W / 2.0f - 187.0f;
    const float py = H / 2.0f - 197.0f;
    // Both branches end with the same version line. The snprintf keeps it inside 64 bytes.
    const auto drawVersionLine = [&]() {
        char line[64];
        std::snprintf(line, sizeof(line), "Orvane Version: v%s", kOrvaneVersion);
        DrawShadowedText("memo", 20.0f, 1.0f, TitleBrown(a), TitleSand(a), W / 2.0f - 169.0f, H / 2.0f - 183.0f,
                         line, false, false);
    };

    // The game can't be played: another instance, or the backend answered with another version. (A check
    // that got no answer leaves the form up, its status line saying so.)
    if (m_anotherInstanceRunning || m_versionRefused) {
        // The two-line message picks its wording by cause; another running instance takes
        // precedence over a refused version.
        const char* first = m_anotherInstanceRunning ? "Game is already running!" : "Version mismatch detected!";
        const char* second = m_anotherInstanceRunning ? "Only one game allowed." : "Please download latest version.";
        DrawGuiImage(px, py, 374.0f, 394.0f, a, m_versionCheckPanelBackground);
        DrawGuiImage(W / 2.0f - 39.0f, H / 2.0f - 120.0f, 78.0f, 78.0f, a, m_warningIcon);
        DrawShadowedText("memo", 24.0f, 2.0f, TitleAlertRed(a), TitleCream(a), W / 2.0f, H / 2.0f, first, true, false);
        DrawShadowedText("memo", 24.0f, 2.0f, TitleBrown(a), TitleSand(a), W / 2.0f, H / 2.0f - 80.0f, second, true,
                         false);
        drawVersionLine();
        return;
    }

    DrawGuiImage(px, py, 374.0f, 394.0f, a, m_loginPanelBackground);

    // A text field: the text scrolls left once it is wider than 198 pixels, clipped to the 216-pixel box,
    // with the caret 2 pixels past its visible end.
    const auto drawField = [&](const std::string& shown, bool placeholder, float textY, float boxTop, float caretY,
                               bool active) {
        // Placeholder text starts 17 px right of typed text.
        const float x = placeholder ? W / 2.0f - 75.0f : W / 2.0f - 92.0f;
        float bounds[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        MeasureText("memo", 28.0f, TitleBrown(a), x, textY, shown.c_str(), bounds);
        const float w = bounds[2] - bounds[0];
        // The text shifts left by its width beyond 198 px. A 250-px text scrolls 52, so its
        // visible end sits at 198 px; narrower text doesn't scroll.
        const float scroll = std::max(w - 198.0f, 0.0f);
        if (m_guiCanvas) {
            // The scissor keeps the shifted text inside the 216 × 28 box. With no canvas the text
            // is drawn unclipped.
            m_guiCanvas->Scissor(x, boxTop, 216.0f, 28.0f);
        }
        DrawShadowedText("memo", 28.0f, 2.0f, TitleBrown(a), TitleSand(a), x - scroll, textY, shown.c_str(), false,
                         false);
        if (m_guiCanvas) {
            m_guiCanvas->ResetScissor();
        }
        // The caret shows only in the active field when m_caretBlink is 0. A 250-px text puts it
        // at W/2 + 108, just past the visible end.
        if (active && m_caretBlink == 0) {
            DrawGuiImage(W / 2.0f - 90.0f + w - scroll, caretY, 3.0f, 19.0f, a, m_loginCaret);
        }
    };
    // Typed text that equals the placeholder is treated as the placeholder too.
    const bool userPlaceholder = m_username == kUserNamePlaceholder;
    drawField(m_username, userPlaceholder, H / 2.0f + 106.0f, H / 2.0f - 136.0f, H / 2.0f - 130.0f,
              m_userNameFieldActive);
    const bool passwordPlaceholder = m_password == kPasswordPlaceholder;
    // The masked string is what gets measured, so the scroll and the caret follow the masked text
    // rather than the password.
    drawField(passwordPlaceholder ? m_password : MaskPassword(m_password), passwordPlaceholder, H / 2.0f + 66.0f,
              H / 2.0f - 96.0f, H / 2.0f - 90.0f, m_passwordFieldActive);

    DrawShadowedText("memo", 24.0f, 2.0f, TitleTan(a), TitleCream(a), W / 2.0f + 75.0f, H / 2.0f - 55.0f,
                     "Remember Account:", false, true);
    DrawGuiImage(W / 2.0f + 82.0f, H / 2.0f + 24.0f, 32.0f, 32.0f, a,
                 m_rememberAccount ? m_loginCompletedCheck : m_loginCompletedUncheck);

    const std::string message = GetLoginStatusText(m_loginStatus, m_loginFailureStatus);
    DrawShadowedText("memo", 24.0f, 2.0f, TitleAlertRed(a), TitleCream(a), W / 2.0f + 25.0f, H / 2.0f - 120.0f,
                     message.c_str(), true, false);
    // The warning icon marks any status other than NONE and CONNECTING.
    if (m_loginStatus != LOGIN_STATUS__NONE && m_loginStatus != LOGIN_STATUS__CONNECTING) {
        DrawGuiImage(W / 2.0f - 140.0f, H / 2.0f + 86.0f, 40.0f, 40.0f, a, m_warningIcon);
    }
    drawVersionLine();
}

void TeskGame::RenderLoadingPanel()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float a = m_loadingFade.alpha;

    DrawShadowedText("memo", 45.0f, 3.0f, TitleWhite(a), TitleBlack(a), W / 2.0f, H / 2.0f + 20.0f, "LOADING", true,
                     false);
    const float x = W / 2.0f - 328.0f;
    const float y = H / 2.0f;
    DrawGuiImage(x, y, 656.0f, 76.0f, a, m_loadingBarBackground);
    const int pending = m_characterManager ? m_characterManager->GetPendingRosterCount() : 0;
    const float f = GetRosterLoadProgress(m_inventoryRequested, pending, m_ownedKobitCount);
    // The fill is truncated to whole pixels: f = 0.5 gives 292. Caps and margins make 20 + 16 +
    // 584 + 16 + 20 = 656, the bar's width, and the right cap follows the fill at x + 36 + m.
    const float m = static_cast<float>(static_cast<int>(f * 584.0f));
    DrawGuiImage(x + 20.0f, y + 20.0f, 16.0f, 36.0f, a, m_loadingBarProgressLeft);
    DrawGuiImage(x + 36.0f, y + 20.0f, m, 36.0f, a, m_loadingBarProgressMiddle);
    DrawGuiImage(x + 36.0f + m, y + 20.0f, 16.0f, 36.0f, a, m_loadingBarProgressRight);
}

void TeskGame::RenderRecruitmentPanel()
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float a = m_recruitmentFade.alpha;
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    DrawGuiImage(W / 2.0f - 447.0f, H / 2.0f - 500.0f, 894.0f, 1000.0f, a, m_recruitmentBackground);
    DrawShadowedText("memo", 45.0f, 3.0f, TitleWhite(a), TitleBlack(a), W / 2.0f, H / 2.0f + 424.0f, "RECRUITMENT",
                     true, false);

    // Two columns: the left holds half the recruits rounded down (at least one), the right the rest.
    const int count = std::clamp(m_recruitOptionCount, 0, kMaxRecruits);
    float x = W / 2.0f - 207.0f;
    float y = H / 2.0f - 275.0f;
    bool rightColumn = false;
    for (int i = 0; i < count; ++i) {
        // The cursor highlights button i, and m_recruitOptionSelected marks the recruits already
        // picked.
        RenderClassButton(x, y, a, m_recruitOptionClass[i], m_recruitOptionRace[i], -1, i == m_menuCursor,
                          m_recruitOptionSelected[i], false, false);
        y += 127.0f;
        // count / 2 sets where the column switches. Count 3 switches after the first button,
        // leaving 1 left and 2 right; count 6 switches after the third, giving 3 and 3.
        if (!rightColumn && i + 1 >= count / 2) {
            rightColumn = true;
            x = W / 2.0f + 207.0f;
            // The right column restarts at the top row, 414 px right of the left one.
            y = H / 2.0f - 275.0f;
        }
    }

    const struct {
        const char* text;
        float y;
    } texts[] = {
        {"Since this is your first time playing Orvane, you can select some default characters as your recruits "
         "to play with",
         H / 2.0f + 370.0f},
        {"Please select 3 Kobit recruits to make up your initial party", H / 2.0f - 380.0f},
    };
    for (const auto& t : texts) {
        DrawTextBox("memo", 28.0f, TitlePeach(a), W / 2.0f - 337.0f, t.y, 674.0f, t.text, true);
        DrawTextBox("memo", 28.0f, TitleBrown(a), W / 2.0f - 335.0f, t.y + 2.0f, 674.0f, t.text, true);
    }
    // The login form's status line, which the page covers: why the last confirm went nowhere.
    if (IsServerFailureStatus(m_loginStatus)) {
        const std::string message = GetLoginStatusText(m_loginStatus, m_loginFailureStatus);
        DrawShadowedText("memo", 24.0f, 2.0f, TitleAlertRed(a), TitleCream(a), W / 2.0f, H / 2.0f - 330.0f,
                         message.c_str(), true, false);
    }
}

void TeskGame::RenderClassButton(float x, float y, float alpha, int characterClass, int race, int level,
                                 bool highlighted, bool current, bool locked, bool arrow)
{
    const float H = static_cast<float>(m_windowHeight);
    DrawGuiImage(x - 170.0f, y, 340.0f, 74.0f, alpha,
                 highlighted ? m_classButtonBackgroundHighlight : m_classButtonBackground);
    if (current) {
        // The current-class frame is drawn over the button, 8 px larger on each side.
        DrawGuiImage(x - 178.0f, y - 8.0f, 356.0f, 92.0f, alpha, m_classButtonBackgroundCurrentClass);
    }
    DrawGuiImage(x - 140.0f, y - 50.0f, 76.0f, 108.0f, alpha, GetClassIconImage(characterClass, race, locked));
    int text = 0;
    // A locked button uses label slot 20. Classes 0 to 19 use their own label; any other class
    // value draws image 0.
    if (locked) {
        text = m_classTexts[20];
    } else if (characterClass >= 0 && characterClass < 20) {
        text = m_classTexts[characterClass];
    }
    DrawGuiImage(x - 70.0f, y + 25.0f, 240.0f, 20.0f, alpha, text);
    // A level of −1 means no level line is drawn.
    if (level != -1) {
        char line[32];
        std::snprintf(line, sizeof(line), "Level %i", level);
        DrawShadowedText("memo", 22.0f, 2.0f, TitleBrown(alpha), TitlePeach(alpha), x + 150.0f, H - y - 4.0f, line,
                         false, true);
    }
    if (arrow) {
        // The arrow sits under the button, 80 px below its top.
        DrawGuiImage(x - 11.0f, y + 80.0f, 22.0f, 48.0f, alpha, m_classDownArrow);
    }
}

int TeskGame::GetClassIconImage(int characterClass, int race, bool locked) const
{
    // The icon comes from GetClassIconFromSet given this game, the class, the race and whether it
    // is locked.
    return GetClassIconFromSet(*this, characterClass, race, locked);
}
