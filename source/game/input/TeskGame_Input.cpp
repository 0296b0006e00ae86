// The window's input callbacks: keys set and clear the input flags the controls read, text entry fills
// the login fields, the mouse buttons press the GUI, drag the camera or stand for confirm and cancel,
// and the wheel zooms the free camera or scrolls the active list.
#include "game/TeskGame.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "gui/PanelFade.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>

#include <algorithm>

namespace {

// Appends one code point as UTF-8. Values below 0x80 take one byte, below 0x800 two, below 0x10000
// three, and the rest four. The lead byte carries the length marker and the top bits, and each
// continuation byte is 0x80 plus six bits. For example 0xE9 gives 0xC0|3 = 0xC3, then 0x80|0x29 =
// 0xA9. No range check is made here: OnCharacter rejects surrogates and values above 0x10FFFF
// before calling.
void AppendUtf8(std::string& out, unsigned int c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Removes the last character, all bytes of it: the fields hold UTF-8.
void EraseLastCharacter(std::string& text)
{
    size_t n = text.size();
    // Walks back over continuation bytes (10xxxxxx) so that n ends just after the last lead byte.
    // For "aé" (61 C3 A9), n goes from 3 to 2 and stops at C3.
    while (n > 0 && (static_cast<unsigned char>(text[n - 1]) & 0xC0) == 0x80) {
        --n;
    }
    // Erases from the lead byte, so "aé" becomes "a". An empty string stays empty. A string made
    // only of continuation bytes drives n to 0 and is cleared whole.
    text.erase(n > 0 ? n - 1 : 0);
}

// Routes GLFW key events to the game instance by action. The window and scancode are ignored. A
// repeat passes only the key, because only backspace uses it.
void OnKeyCallback(GLFWwindow*, int key, int, int action, int mods)
{
    TeskGame* game = TeskGame::GetInstance();
    if (action == GLFW_PRESS) {
        game->OnKeyPress(key, mods);
    } else if (action == GLFW_REPEAT) {
        game->OnKeyRepeat(key);
    } else if (action == GLFW_RELEASE) {
        game->OnKeyRelease(key, mods);
    }
}

// GLFW delivers code points here after the keyboard layout is applied. They matter only while a
// login field has focus.
void OnCharCallback(GLFWwindow*, unsigned int codepoint)
{
    TeskGame::GetInstance()->OnCharacter(codepoint);
}

void OnMouseButtonCallback(GLFWwindow*, int button, int action, int mods)
{
    TeskGame::GetInstance()->OnMouseButton(button, action, mods);
}

void OnScrollCallback(GLFWwindow*, double x, double y)
{
    TeskGame::GetInstance()->OnScroll(x, y);
}

// Shows a hidden exploration panel or hides a shown one (1 s); returns true when it starts showing.
bool ToggleExplorationPanel(PanelFade& fade)
{
    if (fade.alpha > 0.0f) {
        if (fade.visible) {
            SetPanelFade(fade, false, 1.0f);
        }
        return false;
    }
    SetPanelFade(fade, true, 1.0f);
    return true;
}

} // namespace

// Each callback ignores its window argument and forwards to TeskGame::GetInstance(), so the events
// of whichever window is passed here reach the one game object.
void TeskGame::InstallInputCallbacks(GLFWwindow* window)
{
    glfwSetKeyCallback(window, OnKeyCallback);
    glfwSetCharCallback(window, OnCharCallback);
    glfwSetMouseButtonCallback(window, OnMouseButtonCallback);
    glfwSetScrollCallback(window, OnScrollCallback);
}

// Text entry needs both the main menu front-end mode and a login panel flagged visible. A panel
// that is still fading out with visible cleared no longer takes keys.
bool TeskGame::IsLoginEntryActive() const
{
    return m_frontEndMode == FRONT_END_MODE__MAIN_MENU && m_loginFade.visible;
}

// Only backspace acts on auto-repeat, and only during login entry. Every other held key works
// through held flags and timers, not repeats.
void TeskGame::OnKeyRepeat(int key)
{
    if (key != GLFW_KEY_BACKSPACE || !IsLoginEntryActive()) {
        return;
    }
    // The user name field wins if both focus flags are set. If neither is set, nothing is edited.
    std::string* field = m_userNameFieldActive ? &m_username : (m_passwordFieldActive ? &m_password : nullptr);
    if (field && !field->empty()) {
        EraseLastCharacter(*field);
    }
}

void TeskGame::OnKeyPress(int key, int mods)
{
    // While the login panel takes input, every pressed key ends here (see the return below).
    // Typing W or Enter therefore never reaches movement or confirm.
    if (IsLoginEntryActive()) {
        std::string* field = m_userNameFieldActive ? &m_username : (m_passwordFieldActive ? &m_password : nullptr);
        switch (key) {
        case GLFW_KEY_BACKSPACE:
            if (field && !field->empty()) {
                EraseLastCharacter(*field);
            }
            break;
        case GLFW_KEY_TAB:
            // Tab does nothing while a login is under way, so the fields can't change under a
            // running request.
            if (m_userNameFieldActive && !m_loginInProgress) {
                FillLoginPlaceholders(false, true);   // on to the password
            } else if (m_passwordFieldActive && !m_loginInProgress) {
                FillLoginPlaceholders(false, false);
            }
            break;
        case GLFW_KEY_ENTER:
            if (m_versionRefused || m_anotherInstanceRunning) {
                break; // the panel shows its notice, not the form
            }
            // RequestLogin runs even while a login is in progress; only the placeholder filling is
            // skipped then.
            if (!m_loginInProgress) {
                FillLoginPlaceholders(false, false);
            }
            RequestLogin(false);
            break;
        case GLFW_KEY_V:
        case GLFW_KEY_INSERT:
            // Only Ctrl+V or Shift+Insert paste. A bare V or Insert is still consumed, because the
            // login branch returns for every key.
            if ((key == GLFW_KEY_V && (mods & GLFW_MOD_CONTROL)) || (key == GLFW_KEY_INSERT && (mods & GLFW_MOD_SHIFT))) {
                const char* text = m_windowManager ? m_windowManager->GetClipboardString() : nullptr;
                // A missing window manager, a null clipboard or no focused field makes the paste
                // do nothing.
                if (field && text) {
                    // Pasted text is filtered like typed text: no control characters reach the fields
                    // (the user name is written to the options file).
                    for (const char* p = text; *p; ++p) {
                        const unsigned char byte = static_cast<unsigned char>(*p);
                        // Each byte is tested on its own, so every byte of a multi-byte UTF-8
                        // sequence (all at or above 0x80) passes intact, while tab, newline and
                        // DEL are dropped.
                        if (byte >= 0x20 && byte != 0x7F) {
                            *field += static_cast<char>(byte);
                        }
                    }
                }
            }
            break;
        default:
            break;
        }
        return;
    }

    // Debug keys need a settings object with the flag set. The arrow keys, Enter and Backspace act
    // only while mouse controls are off, whereas WASD acts in every mode.
    const bool debugControls = m_settings && m_settings->m_debugControls;
    const bool arrowsActive = !m_mouseControls;
    const bool exploring = m_gameMode == GAME_MODE__GAME && m_gameState == GAME_STATE__EXPLORATION;
    // In the viewer, PressViewerKey claims its keys first. Keys it returns false for (including J,
    // K, M and N, whose edits run on release) fall through to the switch below.
    if (m_gameMode == GAME_MODE__LUMEX_BUDDY && PressViewerKey(key, debugControls)) {
        return;
    }
    switch (key) {
    case GLFW_KEY_SPACE:
        // Held flags stay set until OnKeyRelease clears them; the per-frame update reads them.
        m_keySpaceHeld = true;
        break;
    case GLFW_KEY_1:
        if (debugControls) {
            // Nothing, then the graphs, then graphs and overlay, then nothing again.
            if (!m_debugGraphs) {
                m_debugGraphs = true;
            } else if (!m_debugInfo) {
                m_debugInfo = true;
            } else {
                m_debugGraphs = false;
                m_debugInfo = false;
            }
        }
        break;
    case GLFW_KEY_2:
        if (debugControls) {
            m_hideGui = !m_hideGui;
        }
        break;
    case GLFW_KEY_5:
        if (debugControls) {
            m_advancedRendering = !m_advancedRendering;
        }
        break;
    case GLFW_KEY_B:
        if (debugControls && m_gameMode != GAME_MODE__LUMEX_BUDDY) {
            PressDebugMenuKey();
        }
        break;
    case GLFW_KEY_C:
        if (debugControls && m_gameMode != GAME_MODE__LUMEX_BUDDY) {
            SendCurrentCharacterToCursor();
        }
        break;
    case GLFW_KEY_W:
        // Setting the nav flag as well is what lets ProcessMenuKeys step the focused menu while
        // the key is held.
        m_keyUpHeld = m_navUp = true;
        break;
    case GLFW_KEY_S:
        m_keyDownHeld = m_navDown = true;
        break;
    case GLFW_KEY_A:
        m_keyLeftHeld = m_navLeft = true;
        break;
    case GLFW_KEY_D:
        m_keyRightHeld = m_navRight = true;
        break;
    case GLFW_KEY_UP:
        if (arrowsActive) {
            m_keyUpHeld = m_navUp = true;
        }
        break;
    case GLFW_KEY_DOWN:
        if (arrowsActive) {
            m_keyDownHeld = m_navDown = true;
        }
        break;
    case GLFW_KEY_LEFT:
        if (arrowsActive) {
            m_keyLeftHeld = m_navLeft = true;
        }
        break;
    case GLFW_KEY_RIGHT:
        if (arrowsActive) {
            m_keyRightHeld = m_navRight = true;
        }
        break;
    case GLFW_KEY_F:
        m_keyFHeld = true;
        break;
    case GLFW_KEY_J:
        m_keyJPressed = true;
        break;
    case GLFW_KEY_K:
        m_keyKPressed = true;
        break;
    case GLFW_KEY_M:
        m_keyMPressed = true;
        break;
    case GLFW_KEY_N:
        m_keyNPressed = true;
        break;
    case GLFW_KEY_I:
        if (exploring && ToggleExplorationPanel(m_inventoryFade)) {
            m_menuCursor = 0;
            m_inventoryTab = 0;
            BuildGuiPage(GUI_PAGE__INVENTORY);
        }
        break;
    case GLFW_KEY_L:
        // The first branch runs only when the wallet is fully faded out (alpha at or below 0);
        // otherwise L toggles it like the other panels.
        if (exploring && m_walletFade.alpha <= 0.0f) {
            // The wallet opens on its details alone: a popup or list left open when it was hidden lost
            // its buttons with their pages (and the balance request lays the list out again).
            m_claimPopupOpen = false;
            m_transactionsOpen = false;
            BuildGuiPage(GUI_PAGE__WALLET_DETAILS);
            if (m_walletAddress.empty() || !m_lumexBalanceKnown) {
                // The claim button stays disabled until both an address and a known balance exist.
                DisableGuiButton("POPUP_LUMEX_CLAIM");
            }
            m_tokenClaimPercent = 0;
            SetPanelFade(m_walletFade, true, 1.0f);
            m_transactionsPage = 0;
            // The fetch starts at page 0, matching the page counter reset just before it.
            RequestLumexBalance(m_transactionsPerPage, 0);
        } else if (exploring) {
            ToggleExplorationPanel(m_walletFade);
        }
        break;
    case GLFW_KEY_O:
        if (debugControls && m_tileManager) {
            m_tileManager->RevealTilesAroundCharacter(nullptr);
        }
        break;
    case GLFW_KEY_P:
        if (debugControls) {
            ToggleMapEditor();
        }
        break;
    case GLFW_KEY_Q:
        // Showing always starts at the first page with a new fetch.
        if (exploring && m_battleHistoryFade.alpha <= 0.0f && !m_battleHistoryFade.visible) {
            // The page is reset before StartBattleHistoryFetch runs, so the fetch begins at the
            // first page.
            SetPanelFade(m_battleHistoryFade, true, 1.0f);
            m_battleHistoryPage.exchange(0);
            StartBattleHistoryFetch();
        } else if (exploring) {
            ToggleExplorationPanel(m_battleHistoryFade);
        }
        break;
    case GLFW_KEY_GRAVE_ACCENT:
        m_gravePressed = true;
        // The single step lasts one update; a held key doesn't keep stepping.
        m_singleStep = true;
        break;
    case GLFW_KEY_ESCAPE:
        // Pausing needs this flag together with m_escapeArmed, which only the key's release sets.
        // PressPauseKey clears the armed flag, so one press toggles pause once.
        m_escapePressed = true;
        break;
    case GLFW_KEY_ENTER:
        if (arrowsActive) {
            // A press latches through PressConfirmInput, so a press and release within one frame
            // is still seen by one update.
            PressConfirmInput();
        }
        break;
    case GLFW_KEY_BACKSPACE:
        if (arrowsActive) {
            PressCancelInput();
        }
        break;
    case GLFW_KEY_LEFT_CONTROL:
        m_keyCtrlHeld = true;
        break;
    default:
        break;
    }
}

// Entering the editor from the game stores the cursor cell and clears the highlighted tiles. It
// also turns mouse controls off and hides the turn panels. Leaving the editor restores the cell
// and mouse controls. In any other mode only RefreshWorldView runs.
void TeskGame::ToggleMapEditor()
{
    if (m_gameMode == GAME_MODE__GAME) {
        if (m_tileManager) {
            m_editorReturnCellX = m_tileManager->m_cursorGridX;
            m_editorReturnCellY = m_tileManager->m_cursorGridY;
            m_tileManager->m_movementTiles.clear();
            m_tileManager->m_attackTiles.clear();
        }
        m_gameMode = GAME_MODE__MAP_EDITOR;
        m_mapEditor.selectedChild = 0;
        m_mouseControls = false;
        SetTurnState(TURN_STATE__NO_ACTION);
        SetTurnMenuPanelVisible(false);
        SetActiveCharacterPanelVisible(false);
    } else if (m_gameMode == GAME_MODE__MAP_EDITOR) {
        if (m_tileManager) {
            const int x = m_editorReturnCellX;
            const int y = m_editorReturnCellY;
            m_tileManager->m_cursorGridX = x;
            m_tileManager->m_cursorGridY = y;
            const Tile* tile = m_tileManager->GetTileAt(x, y);
            // If no tile exists at the cell, the target is taken as the centre of a 2.4-wide grid
            // cell at base height. For example cell (3, 5) gives (8.4, base, 13.2).
            const glm::vec3 target = tile ? tile->position
                                          : glm::vec3(x * 2.4f + 1.2f, m_tileManager->m_baseTileHeight, y * 2.4f + 1.2f);
            if (m_camera) {
                // The camera keeps its offset from what it looks at.
                m_camera->m_position += target - m_camera->GetPointAlongForward();
            }
        }
        m_gameMode = GAME_MODE__GAME;
        m_mouseControls = true;
    }
    RefreshWorldView();
}

// Releases are handled in every mode, login entry included, so a key held while the focus changes
// still clears its flags.
void TeskGame::OnKeyRelease(int key, int mods)
{
    switch (key) {
    case GLFW_KEY_SPACE:
        m_keySpaceHeld = false;
        break;
    case GLFW_KEY_W:
    case GLFW_KEY_UP:
        // W and Up share one set of flags, so releasing either clears the direction. Zeroing the
        // repeat timer makes the next press step at once in ProcessMenuKeys.
        m_keyUpHeld = m_navUp = false;
        m_navRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_S:
    case GLFW_KEY_DOWN:
        m_keyDownHeld = m_navDown = false;
        m_navRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_A:
    case GLFW_KEY_LEFT:
        m_keyLeftHeld = m_navLeft = false;
        m_navRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_D:
    case GLFW_KEY_RIGHT:
        m_keyRightHeld = m_navRight = false;
        m_navRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_F:
        m_keyFHeld = false;
        break;
    case GLFW_KEY_J:
        m_keyJPressed = false;
        m_stepRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_K:
        m_keyKPressed = false;
        m_stepRepeatTimer = 0.0f;
        break;
    case GLFW_KEY_M:
        m_keyMPressed = false;
        break;
    case GLFW_KEY_N:
        m_keyNPressed = false;
        break;
    case GLFW_KEY_GRAVE_ACCENT:
        m_gravePressed = false;
        break;
    case GLFW_KEY_ESCAPE:
        m_escapePressed = false;
        // Re-arming happens only on release, so holding Escape can't toggle pause repeatedly.
        m_escapeArmed = true;
        break;
    case GLFW_KEY_ENTER:
        // This runs even when the arrows are inactive. With no latched press pending, it just
        // clears confirm and re-arms it.
        ReleaseConfirmInput();
        break;
    case GLFW_KEY_BACKSPACE:
        ReleaseCancelInput();
        break;
    case GLFW_KEY_LEFT_CONTROL:
        m_keyCtrlHeld = false;
        break;
    default:
        break;
    }
    if (m_gameMode == GAME_MODE__LUMEX_BUDDY) {
        // This runs after the switch, so the J, K, M and N flags are already cleared when the
        // viewer applies the release edit.
        ReleaseViewerKey(key);
    }
}

void TeskGame::OnCharacter(unsigned int codepoint)
{
    if (!IsLoginEntryActive()) {
        return;
    }
    // Typed characters go to the focused login field, stored as UTF-8.
    std::string* field = m_userNameFieldActive ? &m_username : (m_passwordFieldActive ? &m_password : nullptr);
    // Rejects C0 controls, DEL, values beyond Unicode and UTF-16 surrogate halves, none of which
    // is a character on its own. For example, 'é' (0xE9) is stored as two bytes.
    if (!field || codepoint < 0x20 || codepoint == 0x7F || codepoint > 0x10FFFF ||
        (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        return;
    }
    AppendUtf8(*field, codepoint);
}

void TeskGame::OnMouseButton(int button, int action, int mods)
{
    const bool freeCameraMode =
        m_freeCamera || m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__MAP_EDITOR;
    // A left press goes wholly to OnLeftMousePress; repeat actions are ignored.
    if (button == GLFW_MOUSE_BUTTON_LEFT) {
        if (action == GLFW_PRESS) {
            OnLeftMousePress();
            return;
        }
        if (action != GLFW_RELEASE) {
            return;
        }
        if (m_mouseControls) {
            OnGuiMouseRelease();
        }
        // After a free-camera drag with the cursor out of normal mode, the cursor is shown again
        // and put back at the point where the drag began.
        if (freeCameraMode && m_windowManager && m_windowManager->m_cursorMode != WindowManager::kCursorNormal) {
            m_windowManager->SetCursorMode(WindowManager::kCursorNormal);
            m_windowManager->SetCursorPosition(m_windowManager->m_dragAnchorX, m_windowManager->m_dragAnchorY);
        }
        // A drag ends with its button whatever the mode has become meanwhile.
        m_cameraDragActive = false;
        m_leftMouseHeld = false;
        m_dragMoved = 0;
        m_stepRepeatTimer = 0.0f;
        // Releases over the GUI don't count as a confirm release; OnGuiMouseRelease handled them
        // above.
        if (!IsCursorOverGui() && m_mouseControls) {
            ReleaseConfirmInput();
        }
    } else if (button == GLFW_MOUSE_BUTTON_RIGHT) {
        if (action == GLFW_PRESS) {
            // The drag start is recorded only when the cursor is not in normal mode.
            if (m_windowManager && m_windowManager->m_cursorMode != WindowManager::kCursorNormal) {
                m_dragStartX = m_lastDragX = m_windowManager->m_cursorX;
                m_dragStartY = m_lastDragY = m_windowManager->m_cursorY;
            }
            if (m_mouseControls) {
                PressCancelInput();
            }
        } else if (action == GLFW_RELEASE && m_mouseControls) {
            ReleaseCancelInput();
        }
    }
}

// Marks the press as not yet seen by an update. A new press also drops any deferred release, so it
// counts as a fresh press.
void TeskGame::PressConfirmInput()
{
    m_confirmPressed = true;
    m_confirmPressUntaken = true;
    m_confirmReleaseWaiting = false;
}

void TeskGame::ReleaseConfirmInput()
{
    // If no update has seen the press yet, the release is deferred. The press then lasts at least
    // one update even when both events come in the same frame.
    if (m_confirmPressUntaken) {
        m_confirmReleaseWaiting = true;
        return;
    }
    m_confirmPressed = false;
    // Arming on release lets HandleCancel-style consumers act once per press.
    m_confirmArmed = true;
}

void TeskGame::PressCancelInput()
{
    m_cancelPressed = true;
    m_cancelPressUntaken = true;
    m_cancelReleaseWaiting = false;
}

void TeskGame::ReleaseCancelInput()
{
    if (m_cancelPressUntaken) {
        m_cancelReleaseWaiting = true;
        return;
    }
    m_cancelPressed = false;
    m_cancelArmed = true;
}

// Called once an update has read the presses. The untaken flag is cleared before the deferred
// release is replayed; otherwise the release would defer itself again.
void TeskGame::TakeLatchedPresses()
{
    m_confirmPressUntaken = false;
    if (m_confirmReleaseWaiting) {
        m_confirmReleaseWaiting = false;
        ReleaseConfirmInput();
    }
    m_cancelPressUntaken = false;
    if (m_cancelReleaseWaiting) {
        m_cancelReleaseWaiting = false;
        ReleaseCancelInput();
    }
}

void TeskGame::OnScroll(double x, double y)
{
    const bool freeCameraMode =
        m_freeCamera || m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__MAP_EDITOR;
    // Zoom works only in free-camera modes, off the GUI, and not while paused before the match
    // starts.
    if (freeCameraMode && m_camera && !IsCursorOverGui() && !(m_paused && !m_matchStarted)) {
        // Each wheel notch moves the target 0.5, with wheel up moving closer. For example, a
        // target of 10 with y = 1 becomes 9.5, then is clamped to the camera's distance range.
        m_zoomTarget += -0.5f * static_cast<float>(y);
        m_zoomTarget = std::clamp(m_zoomTarget, m_camera->m_minDistance, m_camera->m_maxDistance);
    }
    if (!m_mouseControls) {
        return;
    }
    const bool frontEndList = m_gameMode == GAME_MODE__FRONT_END && (m_frontEndMode == FRONT_END_MODE__MAP_SELECTOR ||
                                                                    m_frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR ||
                                                                    m_frontEndMode == FRONT_END_MODE__MULTIPLAYER_LOBBY);
    const bool shopPopupOpen =
        std::find(m_openGuiPages.begin(), m_openGuiPages.end(), GUI_PAGE__SHOP_PANEL_POPUP) != m_openGuiPages.end();
    // The shop list scrolls only while its panel is shown and its popup page isn't open.
    if (m_gameMode == GAME_MODE__GAME || m_gameMode == GAME_MODE__PARTY_ROSTER || frontEndList ||
        (m_shopFade.alpha > 0.0f && !shopPopupOpen)) {
        // Only the sign of y is used: a positive y moves the cursor up one entry, and any other
        // value moves it down one.
        MoveMenuCursor(y > 0.0 ? -1 : 1, true);
    }
}

// ---- the character viewer's keys ----

namespace {

// One edit of the viewed record: the trait, how many values it has, and what follows the step.
struct ViewerTraitEdit {
    // GLFW key that triggers this edit.
    int key;
    bool onRelease;                     // J, K, M and N edit on release, without DebugControls
    // Pointer to the record field that the edit steps.
    int32_t LumexBuddyRecord::*trait;
    // Number of values; EditViewerRecord wraps the field into 0..count-1.
    int32_t count;
    // Whether ApplyRaceAppearanceRules runs after the step.
    bool raceRules;
    // Whether ApplyCostumeSetRules runs after the step.
    bool costumeLinking;
    bool fitDerived;                    // false: the model is only assembled again
};

// Each key appears once with its onRelease value, so FindViewerTraitEdit's first match is the only
// match.
const ViewerTraitEdit kViewerTraitEdits[] = {
    {GLFW_KEY_B, false, &LumexBuddyRecord::m_eyeColour, 5, false, true, true},
    {GLFW_KEY_E, false, &LumexBuddyRecord::m_companion, 30, false, false, false},
    {GLFW_KEY_G, false, &LumexBuddyRecord::m_ghost, 2, false, false, true},
    {GLFW_KEY_H, false, &LumexBuddyRecord::m_skinTone, 4, true, true, true},
    {GLFW_KEY_I, false, &LumexBuddyRecord::m_hat, 28, false, true, true},
    {GLFW_KEY_L, false, &LumexBuddyRecord::m_groundTile, 12, false, false, false},
    {GLFW_KEY_O, false, &LumexBuddyRecord::m_topCostume, 36, false, true, true},
    {GLFW_KEY_P, false, &LumexBuddyRecord::m_bottomCostume, 36, false, true, true},
    {GLFW_KEY_R, false, &LumexBuddyRecord::m_shiny, 2, false, false, true},
    {GLFW_KEY_T, false, &LumexBuddyRecord::m_outline, 6, false, false, true},
    {GLFW_KEY_U, false, &LumexBuddyRecord::m_accessory, 11, false, true, true},
    {GLFW_KEY_Y, false, &LumexBuddyRecord::m_heldItem, 20, false, false, true},
    {GLFW_KEY_J, true, &LumexBuddyRecord::m_race, 15, true, true, true},
    {GLFW_KEY_K, true, &LumexBuddyRecord::m_background, 18, false, false, false},
    {GLFW_KEY_M, true, &LumexBuddyRecord::m_hairStyle, 13, false, true, true},
    {GLFW_KEY_N, true, &LumexBuddyRecord::m_hairColour, 9, false, true, true},
};

// Linear search over the table. It returns null when the key has no edit for the given timing.
const ViewerTraitEdit* FindViewerTraitEdit(int key, bool onRelease)
{
    for (const ViewerTraitEdit& edit : kViewerTraitEdits) {
        if (edit.key == key && edit.onRelease == onRelease) {
            return &edit;
        }
    }
    return nullptr;
}

} // namespace

// Returns true when the viewer consumes the key. A missing record still consumes the navigation
// keys and does nothing else.
bool TeskGame::PressViewerKey(int key, bool debugControls)
{
    LumexBuddyRecord* record = m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(m_viewerIndex) : nullptr;
    const int count = m_viewerRecordCount;
    switch (key) {
    case GLFW_KEY_0:
    case GLFW_KEY_7:
    case GLFW_KEY_8:
    case GLFW_KEY_9: {
        if (!record) {
            return true;
        }
        // Keys 0, 9, 8 and 7 step the index by 1, 10, 100 and 1000.
        const int step = key == GLFW_KEY_0 ? 1 : key == GLFW_KEY_7 ? 1000 : key == GLFW_KEY_8 ? 100 : 10;
        m_viewerIndex += step;
        // Overshooting wraps to 0, not by remainder. For example, count 500 at index 450 plus 100
        // gives 0.
        if (m_viewerIndex >= count || m_viewerIndex < 0) {
            m_viewerIndex = 0;
        }
        if (m_lumexBuddy) {
            m_lumexBuddy->SetFromRecord(m_viewerIndex);
            m_lumexBuddy->StopEmote();
        }
        return true;
    }
    case GLFW_KEY_6: {
        if (!record) {
            return true;
        }
        int next = 0;
        // Finds the next record with a non-zero companion. If none follows, the index goes back to
        // 0.
        for (int i = m_viewerIndex + 1; i < count; ++i) {
            const LumexBuddyRecord* candidate = m_lumexBuddyDatabase->FindRecord(i);
            if (candidate && candidate->m_companion != 0) {
                next = i;
                break;
            }
        }
        m_viewerIndex = next;
        if (m_lumexBuddy) {
            m_lumexBuddy->SetFromRecord(m_viewerIndex);
        }
        return true;
    }
    case GLFW_KEY_C:
        if (record && m_lumexBuddy) {
            m_lumexBuddy->StartEmote();
            if (record->m_heldItem == kBlacksmithHammerItem) {
                m_worldParticleInterval = 1.15f;
                m_worldParticleTimer = 0.0f;
            }
        }
        return true;
    case GLFW_KEY_V:
        if (debugControls) {
            PlayScreenQuadEffect();
        }
        return true;
    default:
        break;
    }
    // Trait keys are consumed even without debug controls, so I, L, O and P in the viewer never
    // reach the general key switch.
    const ViewerTraitEdit* edit = FindViewerTraitEdit(key, false);
    if (!edit) {
        return false;
    }
    if (debugControls && record) {
        EditViewerRecord(*record, edit->trait, edit->count, edit->raceRules, edit->costumeLinking, edit->fitDerived);
    }
    return true;
}

// Release edits run without checking debug controls.
void TeskGame::ReleaseViewerKey(int key)
{
    const ViewerTraitEdit* edit = FindViewerTraitEdit(key, true);
    LumexBuddyRecord* record = m_lumexBuddyDatabase ? m_lumexBuddyDatabase->FindRecord(m_viewerIndex) : nullptr;
    if (edit && record) {
        EditViewerRecord(*record, edit->trait, edit->count, edit->raceRules, edit->costumeLinking, edit->fitDerived);
    }
}

void TeskGame::EditViewerRecord(LumexBuddyRecord& record, int32_t LumexBuddyRecord::*trait, int32_t count,
                                bool raceRules, bool costumeLinking, bool fitDerived)
{
    int32_t& value = record.*trait;
    // A value from a file may lie outside the trait's range: it steps into it.
    const bool wrapped = value + 1 >= count;
    // Maps any value into 0..count-1. For example, with count 36, 35 becomes 0 and -5 becomes 32
    // (-4 % 36 = -4, then +36).
    value = ((value + 1) % count + count) % count;
    // Race rules run before costume linking and model fit, so the later steps see the adjusted
    // record.
    if (raceRules) {
        ApplyRaceAppearanceRules(&record);
    }
    // The last bottom costume goes back to the first without linking the costume.
    const bool bottomWrapped = trait == &LumexBuddyRecord::m_bottomCostume && wrapped;
    if (costumeLinking && !bottomWrapped) {
        ApplyCostumeSetRules(&record);
    }
    if (fitDerived && m_lumexBuddyDatabase) {
        m_lumexBuddyDatabase->DeriveModelFit(&record);
    }
    if (m_lumexBuddy) {
        // Reloads the model from the edited record at the current index.
        m_lumexBuddy->SetFromRecord(m_viewerIndex);
    }
}
