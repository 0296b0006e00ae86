// The GUI core of the game object: drawing primitives, the widget registry with hover, presses and
// slider drags, and the GUI state reset.
#include "game/TeskGame.h"

#include "core/WindowManager.h"
#include "gui/AudioGuiSoundSink.h"
#include "gui/GuiSoundSink.h"
#include "gui/GuiTextLayout.h"
#include "gui/ImGuiCanvas.h"
#include "items/ItemManager.h"
#include "skills/SkillDatabase.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

GuiTextAlign AlignOf(bool centre, bool right)
{
    // Centre wins over right.
    if (centre) {
        return GUI_TEXT_ALIGN__CENTRE;
    }
    return right ? GUI_TEXT_ALIGN__RIGHT : GUI_TEXT_ALIGN__LEFT;
}

// Pairs a font key with its file; the key is what every draw call passes as font.
struct GuiFontFile {
    const char* name;
    const char* path;
};

// A key need not match its file name: "memo" loads EquipmentPro.ttf.
const GuiFontFile kGuiFonts[] = {
    {"arial", "media/fonts/arial.ttf"},
    {"screenloggercoolot", "media/fonts/screenloggercoolot.ttf"},
    {"screenloggercoolbackot", "media/fonts/screenloggercoolbackot.ttf"},
    {"memo", "media/fonts/EquipmentPro.ttf"},
};

} // namespace

// One ImGuiCanvas serves both as the game's canvas and as the image loader handed to each manager
// that exists; a null manager is skipped. The sound sink is a function-level static, so each call
// reuses the one instance. It holds the address of m_rosterCharacter, so it always sees the roster
// character selected at that moment.
void TeskGame::InitGuiContext()
{
    auto* canvas = new ImGuiCanvas(true);
    for (const GuiFontFile& font : kGuiFonts) {
        canvas->AddFont(font.name, font.path); // a font that fails to load is reported and draws nothing
    }
    // Fonts are built once, after every AddFont call.
    canvas->BuildFonts();
    m_guiCanvas = canvas;
    m_guiImageLoader = canvas;
    if (m_tileManager) {
        m_tileManager->m_guiImageLoader = canvas;   // the maps' select images
    }
    if (m_objectManager) {
        m_objectManager->m_guiImageLoader = canvas; // the chests' item pictures
    }
    if (m_itemManager) {
        m_itemManager->m_guiImageLoader = canvas;   // the equipment pictures
    }
    if (m_skillDatabase) {
        m_skillDatabase->m_guiImageLoader = canvas; // the skill icons
    }
    static AudioGuiSoundSink audioSounds; // it forwards to the audio manager
    audioSounds.m_selectedCharacter = &m_rosterCharacter;
    m_guiSounds = &audioSounds;
}

// ---- drawing primitives ----

void TeskGame::DrawText(const char* font, float size, const GuiColour& colour, float x, float y, const char* text,
                        bool centre, bool right)
{
    if (!m_guiCanvas || !text) {
        return;
    }
    // Callers give y measured up from the window's bottom, while the canvas measures down from the
    // top. For example, in a 720-pixel window y = 100 becomes 620.
    const float height = static_cast<float>(m_windowHeight);
    m_guiCanvas->Text(font, size, colour, x, height - y, text, text + std::strlen(text), AlignOf(centre, right));
}

// Fills bounds as left, top, right and bottom in canvas coordinates, with the top one line height
// above the flipped baseline. Nothing is written when the font is unknown or any pointer is null.
void TeskGame::MeasureText(const char* font, float size, const GuiColour& colour, float x, float y, const char* text,
                           float* bounds)
{
    if (!m_guiCanvas || !text || !bounds || !m_guiCanvas->HasFont(font)) {
        return;
    }
    const float bottom = static_cast<float>(m_windowHeight) - y;
    const float advance = m_guiCanvas->TextAdvance(font, size, text, text + std::strlen(text));
    bounds[0] = x;
    bounds[1] = bottom - m_guiCanvas->LineHeight(font, size);
    bounds[2] = x + advance;
    bounds[3] = bottom;
}

// Wraps the text into rows no wider than width, each row one line height below the last. With
// centre set, rows are centred on the box's middle: x = 100 and width = 200 give an anchor of 200.
void TeskGame::DrawTextBox(const char* font, float size, const GuiColour& colour, float x, float y, float width,
                           const char* text, bool centre)
{
    if (!m_guiCanvas || !text || !m_guiCanvas->HasFont(font)) {
        return;
    }
    const char* end = text + std::strlen(text);
    const float lineHeight = m_guiCanvas->LineHeight(font, size);
    const float anchorX = centre ? x + width * 0.5f : x;
    const GuiTextAlign align = centre ? GUI_TEXT_ALIGN__CENTRE : GUI_TEXT_ALIGN__LEFT;
    float rowY = static_cast<float>(m_windowHeight) - y;
    // BreakTextRow decides where each row ends and where the next begins. The loop stops when a
    // row would begin at the text's end, so trailing breaks draw nothing.
    for (const char* p = text; p < end;) {
        const GuiTextRow row = BreakTextRow(*m_guiCanvas, font, size, p, end, width);
        if (row.begin >= end) {
            break;
        }
        // An empty row (such as a blank line) draws nothing but still moves the next row down.
        if (row.end > row.begin) {
            m_guiCanvas->Text(font, size, colour, anchorX, rowY, row.begin, row.end, align);
        }
        rowY += lineHeight;
        p = row.next;
    }
}

void TeskGame::DrawOutlinedText(const char* topFont, const char* underFont, float size, const GuiColour& underColour,
                                const GuiColour& topColour, float x, float y, const char* text, bool centre, bool right)
{
    if (!m_guiCanvas || !text) {
        return;
    }
    const char* end = text + std::strlen(text);
    const float bottom = static_cast<float>(m_windowHeight) - y;
    const GuiTextAlign align = AlignOf(centre, right);
    // The under font is drawn first at the same point, so the top font covers it and only its
    // wider edges show.
    m_guiCanvas->Text(underFont, size, underColour, x, bottom, text, end, align);
    m_guiCanvas->Text(topFont, size, topColour, x, bottom, text, end, align);
}

void TeskGame::DrawStrokedText(const char* font, float size, float strokeWidth, const GuiColour& textColour,
                               const GuiColour& strokeColour, float x, float y, const char* text, bool right)
{
    if (!m_guiCanvas || !text) {
        return;
    }
    const char* end = text + std::strlen(text);
    const float s = strokeWidth;
    const float bottom = static_cast<float>(m_windowHeight) - y;
    const GuiTextAlign align = right ? GUI_TEXT_ALIGN__RIGHT : GUI_TEXT_ALIGN__LEFT;
    // There are eight copies, one in each of the eight directions. For example, s = 2 puts copies
    // at (±2, ±2), (±2, 0) and (0, ±2) around the text, which is then drawn last on top. This call
    // has no centre option.
    const float offsets[8][2] = {{-s, -s}, {s, -s}, {-s, s}, {s, s}, {-s, 0.0f}, {s, 0.0f}, {0.0f, -s}, {0.0f, s}};
    for (const auto& o : offsets) {
        m_guiCanvas->Text(font, size, strokeColour, x + o[0], bottom + o[1], text, end, align);
    }
    m_guiCanvas->Text(font, size, textColour, x, bottom, text, end, align);
}

void TeskGame::DrawShadowedText(const char* font, float size, float shadowSize, const GuiColour& textColour,
                                const GuiColour& shadowColour, float x, float y, const char* text, bool centre,
                                bool right)
{
    // The text moves by half the shadow size, and three shadow copies sit below, left and
    // below-left of it. For example, s = 2 at (10, 10) draws shadows at (9, 11), (11, 9) and (9,
    // 9), then the text at (11, 11). A lower y is lower on screen, because DrawText flips it.
    const float s = shadowSize;
    const float g = x + s / 2.0f;
    const float h = y + s / 2.0f;
    DrawText(font, size, shadowColour, g - s, h, text, centre, right);
    DrawText(font, size, shadowColour, g, h - s, text, centre, right);
    DrawText(font, size, shadowColour, g - s, h - s, text, centre, right);
    DrawText(font, size, textColour, g, h, text, centre, right);
}

void TeskGame::DrawGuiImage(float x, float y, float w, float h, float alpha, int image)
{
    if (m_guiCanvas) {
        // Unlike the text calls, y is passed on unflipped.
        m_guiCanvas->Image(image, x, y, w, h, alpha);
    }
}

// ---- widget registry ----

glm::vec2 TeskGame::GuiCursor() const
{
    if (!m_windowManager) {
        // Without a window manager the cursor is reported as (-1, -1).
        return glm::vec2(-1.0f, -1.0f);
    }
    return glm::vec2(static_cast<float>(m_windowManager->m_cursorX), static_cast<float>(m_windowManager->m_cursorY));
}

bool TeskGame::GuiContains(float x, float y, float w, float h, const glm::vec2& cursor) const
{
    // Positions are offset by the GUI origin, and the comparisons are strict, so a cursor exactly
    // on an edge is outside. For example, with origin (0, 0), a button at x = 10 and w = 20
    // contains x from just above 10 to just below 30.
    const float left = m_guiOrigin.x + x;
    const float top = m_guiOrigin.y + y;
    return left < cursor.x && cursor.x < left + w && top < cursor.y && cursor.y < top + h;
}

void TeskGame::AddGuiButton(const std::string& name, float x, float y, float w, float h, int imageNormal,
                            int imageHover, int imagePressed, int imageDisabled, const float* alpha, int index,
                            int page, int action)
{
    // Names are the registry's keys. A second registration with the same name, even from another
    // page, only moves the first widget; its images, alpha, index, page and action stay as first
    // registered.
    if (GuiButton* existing = FindGuiButton(name)) {
        // A rebuilt page (after a resize) only moves its buttons; their state stays.
        existing->x = x;
        existing->y = y;
        existing->w = w;
        existing->h = h;
        return;
    }
    auto button = std::make_unique<GuiButton>();
    button->name = name;
    button->x = x;
    button->y = y;
    button->w = w;
    button->h = h;
    button->imageNormal = imageNormal;
    button->imageHover = imageHover;
    button->imagePressed = imagePressed;
    button->imageDisabled = imageDisabled;
    button->alpha = alpha;
    button->index = index;
    button->page = page;
    button->action = action;
    m_buttons.push_back(std::move(button));
}

void TeskGame::AddGuiSlider(const std::string& name, float x, float y, float w, float h, int index, int page,
                            int sliderId)
{
    if (GuiSlider* existing = FindGuiSlider(name)) {
        existing->x = x;
        existing->y = y;
        existing->w = w;
        existing->h = h;
        return;
    }
    auto slider = std::make_unique<GuiSlider>();
    slider->name = name;
    slider->x = x;
    slider->y = y;
    slider->w = w;
    slider->h = h;
    slider->index = index;
    slider->page = page;
    slider->sliderId = sliderId;
    // Sliders are kept in m_labels, which every slider lookup, hover and press walk searches.
    m_labels.push_back(std::move(slider));
}

GuiButton* TeskGame::FindGuiButton(const std::string& name)
{
    // A linear search that returns the first widget with that name, or null.
    for (const auto& button : m_buttons) {
        if (button->name == name) {
            return button.get();
        }
    }
    return nullptr;
}

GuiSlider* TeskGame::FindGuiSlider(const std::string& name)
{
    for (const auto& slider : m_labels) {
        if (slider->name == name) {
            return slider.get();
        }
    }
    return nullptr;
}

void TeskGame::DisableGuiButton(const std::string& name)
{
    if (GuiButton* button = FindGuiButton(name)) {
        button->state = GUI_ELEMENT_STATE__DISABLED;
    }
}

void TeskGame::EnableGuiButton(const std::string& name)
{
    if (GuiButton* button = FindGuiButton(name)) {
        button->state = GUI_ELEMENT_STATE__NORMAL;
    }
}

void TeskGame::DisableGuiLabel(const std::string& name)
{
    // Despite its name, this changes a slider's state.
    if (GuiSlider* slider = FindGuiSlider(name)) {
        slider->state = GUI_ELEMENT_STATE__DISABLED;
    }
}

void TeskGame::EnableGuiLabel(const std::string& name)
{
    if (GuiSlider* slider = FindGuiSlider(name)) {
        slider->state = GUI_ELEMENT_STATE__NORMAL;
    }
}

void TeskGame::RemoveGuiPage(int page)
{
    for (auto& slider : m_labels) {
        // GUI_PAGE__NONE marks every widget for removal. Removed widgets are destroyed, so any
        // pointer an earlier Find returned for them is no longer valid.
        slider->removalMark = (page == GUI_PAGE__NONE || slider->page == page) ? 1 : 0;
    }
    m_labels.erase(std::remove_if(m_labels.begin(), m_labels.end(), [](const auto& s) { return s->removalMark != 0; }),
                   m_labels.end());
    for (auto& button : m_buttons) {
        button->removalMark = (page == GUI_PAGE__NONE || button->page == page) ? 1 : 0;
    }
    m_buttons.erase(
        std::remove_if(m_buttons.begin(), m_buttons.end(), [](const auto& b) { return b->removalMark != 0; }),
        m_buttons.end());
    // Only entries equal to page leave the open list, so a GUI_PAGE__NONE call clears the widgets
    // but keeps other recorded page ids.
    m_openGuiPages.erase(std::remove(m_openGuiPages.begin(), m_openGuiPages.end(), page), m_openGuiPages.end());
}

void TeskGame::BuildGuiPage(int page)
{
    // Any id is recorded; only the pages with a layout register something.
    if (std::find(m_openGuiPages.begin(), m_openGuiPages.end(), page) == m_openGuiPages.end()) {
        m_openGuiPages.push_back(page);
    }
    // Both layout functions get every page id, and each lays out only the pages it handles.
    LayOutFrontEndPage(page);
    LayOutBattlePage(page);
}

void TeskGame::UpdateGuiHover()
{
    if (m_leftMouseHeld) {
        return; // hover states freeze while the left button is held (a slider drag keeps its state)
    }
    const glm::vec2 cursor = GuiCursor();
    // Each element that is neither pressed nor disabled is reset to normal, then set to hover if
    // the cursor is inside it. The sound plays only on entering hover. When elements overlap, all
    // get hover, and the last one in the list decides the cursor value.
    for (const auto& button : m_buttons) {
        if (button->state == GUI_ELEMENT_STATE__PRESSED || button->state == GUI_ELEMENT_STATE__DISABLED) {
            continue;
        }
        const int before = button->state;
        button->state = GUI_ELEMENT_STATE__NORMAL;
        if (!GuiContains(button->x, button->y, button->w, button->h, cursor)) {
            continue;
        }
        if (before != GUI_ELEMENT_STATE__HOVER && m_guiSounds) {
            m_guiSounds->PlayGuiButtonSound(GUI_MOUSE_EVENT__HOVER, *button);
        }
        button->state = GUI_ELEMENT_STATE__HOVER;
        // An index of -1 means the element moves no cursor. Otherwise the page chooses the cursor:
        // the pause cursor, the options row for the options page range, or the menu cursor for
        // every other page.
        if (button->index != -1) {
            if (button->page == GUI_PAGE__PAUSE) {
                m_pauseMenuCursor = button->index;
            } else if (button->page >= GUI_PAGE__OPTIONS_MENU_TABS && button->page <= GUI_PAGE__OPTIONS_MENU_CONTROLS) {
                m_optionsRow = button->index;
            } else {
                m_menuCursor = button->index;
            }
        }
    }
    for (const auto& slider : m_labels) {
        if (slider->state == GUI_ELEMENT_STATE__PRESSED || slider->state == GUI_ELEMENT_STATE__DISABLED) {
            continue;
        }
        const int before = slider->state;
        slider->state = GUI_ELEMENT_STATE__NORMAL;
        if (!GuiContains(slider->x, slider->y, slider->w, slider->h, cursor)) {
            continue;
        }
        if (before != GUI_ELEMENT_STATE__HOVER && m_guiSounds) {
            m_guiSounds->PlayGuiSliderSound(GUI_MOUSE_EVENT__HOVER, *slider);
        }
        slider->state = GUI_ELEMENT_STATE__HOVER;
        if (slider->index != -1) {
            if (slider->page == GUI_PAGE__PAUSE) {
                m_pauseMenuCursor = slider->index;
            } else if (slider->page >= GUI_PAGE__OPTIONS_MENU_TABS && slider->page <= GUI_PAGE__OPTIONS_MENU_CONTROLS) {
                m_optionsRow = slider->index;
            } else {
                m_menuCursor = slider->index;
            }
        }
    }
}

void TeskGame::UpdateGuiSliders()
{
    const glm::vec2 cursor = GuiCursor();
    for (const auto& slider : m_labels) {
        if (slider->state != GUI_ELEMENT_STATE__PRESSED || !(slider->w > 0.0f)) {
            continue; // a slider without width has no value to give
        }
        // The GUI origin is not added here: only sliders of unmoved pages are dragged.
        const float d = std::clamp(cursor.x - std::trunc(slider->x), 0.0f, std::trunc(slider->w));
        const int percent = static_cast<int>(std::trunc(d / slider->w * 100.0f));
        switch (slider->sliderId) {
        case GUI_SLIDER_ID__LUMEX_CLAIM:
            m_tokenClaimPercent = percent;
            break;
        case GUI_SLIDER_ID__MUSIC_VOLUME:
            if (m_guiSounds) m_guiSounds->SetMusicVolume(static_cast<float>(percent));
            break;
        case GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME:
            if (m_guiSounds) m_guiSounds->SetSoundEffectsVolume(static_cast<float>(percent));
            break;
        case GUI_SLIDER_ID__AMBIENT_VOLUME:
            if (m_guiSounds) m_guiSounds->SetFoleyVolume(static_cast<float>(percent));
            break;
        default:
            break;
        }
    }
    // Claims of less than 10 tokens are refused, so the claim button waits until the share reaches 10.
    if (GuiButton* claim = FindGuiButton("LUMEX_CLAIM")) {
        const float claimable = static_cast<float>(m_tokenClaimPercent) / 100.0f * m_lumexBalance;
        if (claimable < 10.0f) {
            claim->state = GUI_ELEMENT_STATE__DISABLED;
        } else if (claim->state == GUI_ELEMENT_STATE__DISABLED) {
            claim->state = GUI_ELEMENT_STATE__NORMAL;
        }
    }
}

bool TeskGame::IsCursorOverGuiElement()
{
    const glm::vec2 cursor = GuiCursor();
    for (const auto& button : m_buttons) {
        if (GuiContains(button->x, button->y, button->w, button->h, cursor)) {
            return true; // disabled buttons too: a click on one must not reach the 3D view
        }
    }
    for (const auto& slider : m_labels) {
        // Unlike buttons, disabled sliders do not count as GUI under the cursor.
        if (slider->state != GUI_ELEMENT_STATE__DISABLED &&
            GuiContains(slider->x, slider->y, slider->w, slider->h, cursor)) {
            return true;
        }
    }
    return false;
}

bool TeskGame::IsCursorOverGui()
{
    // While a camera drag runs, nothing counts as GUI, so the drag keeps the mouse.
    if (m_cameraDragActive) {
        return false;
    }
    // In the map editor the editor panel's rectangles count as well.
    return IsCursorOverGuiElement() || (m_gameMode == GAME_MODE__MAP_EDITOR && FindMapEditorControl() >= 0);
}

void TeskGame::OnLeftMousePress()
{
    const int x = m_windowManager ? m_windowManager->m_cursorX : 0;
    const int y = m_windowManager ? m_windowManager->m_cursorY : 0;
    // Every press records the drag start, whether or not it lands on the GUI.
    m_dragStartX = m_lastDragX = x;
    m_dragStartY = m_lastDragY = y;
    const bool overGui = IsCursorOverGui();
    if (!overGui) {
        if (m_freeCamera || m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__MAP_EDITOR) {
            // A press during a running drag keeps the anchor of the drag's first press.
            if (m_windowManager && m_windowManager->m_cursorMode == WindowManager::kCursorNormal) {
                m_windowManager->SetCursorMode(WindowManager::kCursorDisabled);
                m_windowManager->m_dragAnchorX = x;
                m_windowManager->m_dragAnchorY = y;
                m_lastDragX = x;
                m_lastDragY = y;
            }
            m_cameraDragActive = true;
        }
        if (m_mouseControls && !IsCursorOnDarkMainMenuRow()) {
            PressConfirmInput();
        }
    } else if (m_mouseControls) {
        const glm::vec2 cursor = GuiCursor();
        bool buttonHit = false;
        // Only the first enabled button under the cursor is pressed. If none is hit, every enabled
        // slider under the cursor is pressed, since that loop does not stop at the first.
        for (const auto& button : m_buttons) {
            if (button->state != GUI_ELEMENT_STATE__DISABLED &&
                GuiContains(button->x, button->y, button->w, button->h, cursor)) {
                button->state = GUI_ELEMENT_STATE__PRESSED;
                if (m_guiSounds) {
                    m_guiSounds->PlayGuiButtonSound(GUI_MOUSE_EVENT__PRESS, *button);
                }
                buttonHit = true;
                break;
            }
        }
        if (!buttonHit) {
            for (const auto& slider : m_labels) {
                if (slider->state != GUI_ELEMENT_STATE__DISABLED &&
                    GuiContains(slider->x, slider->y, slider->w, slider->h, cursor)) {
                    slider->state = GUI_ELEMENT_STATE__PRESSED;
                    if (m_guiSounds) {
                        m_guiSounds->PlayGuiSliderSound(GUI_MOUSE_EVENT__PRESS, *slider);
                    }
                }
            }
        }
    }
    // Over the GUI in the map editor, the panel control under the mouse acts.
    if (overGui && m_gameMode == GAME_MODE__MAP_EDITOR && !m_cameraDragActive) {
        RunMapEditorAction(FindMapEditorControl());
    }
    // Set last; while it is held, UpdateGuiHover leaves every state as it is.
    m_leftMouseHeld = true;
}

void TeskGame::OnGuiMouseRelease()
{
    const glm::vec2 cursor = GuiCursor();
    for (const auto& slider : m_labels) {
        if (slider->state != GUI_ELEMENT_STATE__PRESSED) {
            continue;
        }
        slider->state = GUI_ELEMENT_STATE__NORMAL;
        // A pressed slider returns to normal, or to hover with a release sound if the mouse was
        // released over it.
        if (GuiContains(slider->x, slider->y, slider->w, slider->h, cursor)) {
            if (m_guiSounds) {
                m_guiSounds->PlayGuiSliderSound(GUI_MOUSE_EVENT__RELEASE, *slider);
            }
            slider->state = GUI_ELEMENT_STATE__HOVER;
        }
    }
    // An action may remove pages (the clicked button's too): no pointer or iterator is held across one.
    std::vector<std::string> pressed;
    for (const auto& button : m_buttons) {
        if (button->state == GUI_ELEMENT_STATE__PRESSED) {
            pressed.push_back(button->name);
        }
    }
    for (const std::string& name : pressed) {
        GuiButton* button = FindGuiButton(name);
        if (!button || button->state != GUI_ELEMENT_STATE__PRESSED) {
            continue;
        }
        button->state = GUI_ELEMENT_STATE__NORMAL;
        // Releasing outside the button cancels the click: its state returns to normal and no
        // action runs.
        if (!GuiContains(button->x, button->y, button->w, button->h, cursor)) {
            continue;
        }
        // The copy lets the release sound play for a button that its own action removed.
        const GuiButton clicked = *button;
        RunGuiButtonAction(clicked.action);
        button = FindGuiButton(name);
        // The button counts as kept only if a button of that name still exists on the same page
        // after the action. A kept button returns to hover unless the action disabled it.
        const bool kept = button && button->page == clicked.page;
        if (m_guiSounds) {
            m_guiSounds->PlayGuiButtonSound(GUI_MOUSE_EVENT__RELEASE, kept ? *button : clicked);
        }
        if (kept && button->state != GUI_ELEMENT_STATE__DISABLED) {
            button->state = GUI_ELEMENT_STATE__HOVER;
        }
    }
}

// ---- GUI state ----

void TeskGame::ResetGuiState()
{
    m_menuCursor = -1;
    m_listScrollOffset = 0;
    m_skillMenuCategory = -1;
    m_popupChoice = 1;
    m_popupSpellTarget = false;
    m_popupPurchase = false;
    m_identifyPopupOpen = false;
    m_listTab = 0;
    m_shopTab = 0;
    m_selectedEquipSlot = 0;
    m_equipListKind = 0;
    m_cursorBounce = 0.0f;
    m_pauseCursorBounce = 0.0f;
    m_cursorBounceState = CursorBounce {0.0f, 0.25f, 0};
    m_pauseCursorBounceState = CursorBounce {0.0f, 0.25f, 0};
    m_menuSlide.duration = 0.0f;
    m_menuOverlayFactor = 0.75f;
    m_hudMargin = 15.0f;
    m_tooltipTitle.clear();
    m_tooltipText.clear();
    m_tooltipDetail.clear();
    m_tooltipElement = 11; // no element
    m_skipButtonAnimation.currentFrame = 0;
    m_confirmButtonAnimation.currentFrame = 0;
    // Each listed fade is reset to a default PanelFade through a PanelFade pointer, so the tooltip
    // fade loses only its PanelFade part here.
    for (PanelFade* fade :
         {&m_turnMenuFade, &m_actionMenuFade, &m_skillMenuFade, &m_itemMenuFade, &m_shopFade, &m_popupFade,
          &m_actionBannerFade, static_cast<PanelFade*>(&m_tooltipFade), &m_pauseMenuFade, &m_placementFade,
          &m_equipMenuFade, &m_equipChangeFade, &m_rosterSkillsFade, &m_skillSelectFade, &m_rosterClassFade,
          &m_classChangeFade, &m_identifyItemFade, &m_rosterAbilitiesFade, &m_abilityListFade, &m_petsFade,
          &m_activeCharacterFade, &m_targetCharacterFade, &m_targetPreviewFade, &m_battleHudFade, &m_mainMenuFade,
          &m_mapSelectorFade, &m_kobitSelectorFade, &m_lobbyFade, &m_walletBadgeFade, &m_walletFade,
          &m_battleHistoryFade, &m_inventoryFade, &m_loginFade, &m_loadingFade, &m_recruitmentFade,
          &m_disclaimerFade}) {
        *fade = PanelFade {};
    }
    // These two are set after the loop, which would otherwise overwrite them.
    m_tooltipFade.startAlpha = 0.0f;
    m_tooltipFade.change = 0.0f;
}

void TeskGame::StartGui()
{
    // The canvas must exist before anything else here; every draw and widget call returns early
    // without it.
    InitGuiContext();
    // The game answers the panel fades' questions.
    m_panelFadeHooks = this;
    m_shopPopupOpen = false;
    m_debugMenuOpen = false;
    m_debugMenuSelection = 0;
    // It stays at 1 until the first B press sets the full entry count.
    m_debugMenuCount = 1;
    m_debugInfo = false;
    m_debugGraphs = false;
    m_selectedRosterIndex = 0;
    m_cursorWidth = 40.0f;
    m_cursorHeight = 24.0f;
}

void TeskGame::DestroyGuiCanvas()
{
    // This deletes the canvas that InitGuiContext created, and also clears the image-loader
    // pointer, because it refers to the same object.
    delete m_guiCanvas;
    m_guiCanvas = nullptr;
    m_guiImageLoader = nullptr;
}
