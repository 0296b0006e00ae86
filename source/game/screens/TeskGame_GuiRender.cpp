// The GUI render pass: the last step of every frame's render, and the two producers of screen
// rectangles (banner and HUD divider) that run earlier in the render.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Settings.h"
#include "gui/GuiCanvas.h"
#include "party/CharacterManager.h"
#include "render/Renderer.h"
#include "scene/DialogBox.h"
#include "world/TileManager.h"

#include <cmath>
#include <cstdio>

namespace {

// y of the pause menu's selection cursor by entry.
float PauseCursorY(int entry)
{
    switch (entry) {
    case 0:
        return 386.0f;
    case 1:
        return 472.0f;
    case 2:
        return 558.0f;
    default:
        return 250.0f;
    }
}

void AddScreenRect(Renderer& renderer, float x0, float y0, float x1, float y1, const glm::vec4& colour)
{
    renderer.m_screenRects.push_back(new ScreenRect {x0, y0, x1, y1, colour, colour, colour, colour});
}

} // namespace

void TeskGame::RenderGui()
{
    if (!m_guiCanvas) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);

    // 1. Frame.
    m_guiCanvas->BeginFrame(W, H);

    // 2. Nothing else while the GUI is hidden.
    if (m_hideGui) {
        m_guiCanvas->EndFrame();
        return;
    }

    // 3. The screens of the current mode. The front-end, party roster, map editor and collection
    // viewer screens are drawn here as they land; in the battle modes nothing shows in a dialog or
    // while the tiles rise into place.
    const bool frontEndModes = m_gameMode == GAME_MODE__FRONT_END || m_gameMode == GAME_MODE__PARTY_ROSTER ||
                               m_gameMode == GAME_MODE__MAP_EDITOR || m_gameMode == GAME_MODE__LUMEX_BUDDY;
    const bool revealing = m_tileManager && m_tileManager->m_revealClock < m_tileManager->m_revealFinishTime;
    if (m_gameMode == GAME_MODE__FRONT_END) {
        RenderMainMenu();
        RenderMapSelector();
        RenderMultiplayerLobby();
        RenderMatchLoadingBars();
        RenderKobitSelector();
        RenderKobitCard(m_kobitSelectorFade.alpha);
        // At alpha 0 the badge lies beyond the right edge.
        if (m_walletBadgeFade.alpha > 0.0f) {
            RenderWalletBadge();
        }
        RenderWalletDetails();
        RenderShopPanel(W / 2.0f - 466.0f, 265.0f, m_shopFade.alpha);
    } else if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        RenderPartyRosterScreen();
    } else if (m_gameMode == GAME_MODE__LUMEX_BUDDY) {
        RenderKobitCard(1.0f);
    } else if (m_gameMode == GAME_MODE__MAP_EDITOR) {
        DrawMapEditorPanel();
    }
    if (!frontEndModes && m_gameState != GAME_STATE__DIALOG && !revealing) {
        if (m_tileManager) {
            m_tileManager->m_revealFinishTime = 0.0f;
        }
        // The battle HUD, outside exploration.
        if (m_gameState != GAME_STATE__EXPLORATION && m_gameState != GAME_STATE__EXPLORATION_TRANSITION_BATTLE) {
            RenderBattleHud();
        } else {
            RenderMapNameHud();
        }
        if (m_gameState == GAME_STATE__BATTLE && !IsCutscenePlaying()) {
            RenderObjectivesHud();
        }
        // 4. Battle clock in the top-left corner: whole minutes are not wrapped into hours.
        if (m_gameState == GAME_STATE__BATTLE && m_battleTimer && !IsCutscenePlaying()) {
            const float m = m_hudMargin;
            const float a = m_battleHudFade.alpha;
            DrawGuiImage(m, 28.0f - m, 32.0f, 32.0f, a, m_timerIcon);
            const int seconds = static_cast<int>(std::floor(m_battleClock));
            char text[32];
            std::snprintf(text, sizeof(text), "%02i:%02i:%02i", 0, seconds / 60, seconds % 60);
            DrawShadowedText("memo", 35.0f, 2.0f, GuiColour {1.0f, 1.0f, 1.0f, a}, GuiColour {0.0f, 0.0f, 0.0f, a},
                             m + 36.0f, H - 35.0f - m, text, false, false);
        }
        if ((m_gameState == GAME_STATE__BATTLE || m_gameState == GAME_STATE__SETUP_BATTLE) && !IsCutscenePlaying()) {
            RenderBattleTimerHud();
        }
        if (m_gameMode == GAME_MODE__GAME) {
            if (m_walletBadgeFade.alpha > 0.0f) {
                RenderWalletBadge();
            }
            RenderWalletDetails();
        }
        RenderBattleHistory();
        if (m_gameMode == GAME_MODE__GAME) {
            RenderInventoryScreen();
        }
    }
    // The text pop-ups of a playing scene that stay in place after their floating text.
    DrawSceneTexts();

    // 5. The dialog box and the exploration overlay, in every mode.
    if (m_gameState == GAME_STATE__DIALOG && m_dialogBox) {
        m_dialogBox->Render();
    }
    if (m_gameState == GAME_STATE__EXPLORATION || m_gameState == GAME_STATE__DIALOG) {
        RenderExplorationOverlay();
    }

    // 6. Dimming under the pause menu.
    const float p = m_pauseMenuFade.alpha;
    if (p > 0.001f) {
        DrawGuiImage(0.0f, 0.0f, W, H, 0.85f * p, m_pauseMenuScreenOverlay);
    }

    // 7. Pause menu (its buttons are drawn with every other button below).
    if (p > 0.001f && m_gameMode == GAME_MODE__GAME && !m_optionsMenuOpen) {
        m_cursorWidth = 40.0f;
        m_cursorHeight = 24.0f;
        DrawGuiImage(W / 2.0f - 165.0f, 250.0f, 330.0f, 410.0f, p, m_pauseMenuBackground);
        if (!m_mouseControls) {
            DrawGuiImage(W / 2.0f - 155.0f - m_pauseCursorBounce, PauseCursorY(m_pauseMenuCursor), m_cursorWidth,
                         m_cursorHeight, p, m_selectionCursor);
        }
    }

    // The options menu: always over the front end, in a game in place of the pause menu.
    if (p > 0.001f &&
        (m_gameMode == GAME_MODE__FRONT_END || (m_gameMode == GAME_MODE__GAME && m_optionsMenuOpen))) {
        RenderOptionsMenu();
    }

    // 8. Every registered button with the image of its state; with the debug information on, even
    // the states without an image, at three quarters of their panel's alpha.
    for (const auto& button : m_buttons) {
        int image = button->imageNormal;
        switch (button->state) {
        case GUI_ELEMENT_STATE__HOVER:
            image = button->imageHover;
            break;
        case GUI_ELEMENT_STATE__PRESSED:
            image = button->imagePressed;
            break;
        case GUI_ELEMENT_STATE__DISABLED:
            image = button->imageDisabled;
            break;
        default:
            break;
        }
        if (image == -1 && !m_debugInfo) {
            continue;
        }
        // A button registered without a panel is always seen.
        float alpha = button->alpha ? *button->alpha : 1.0f;
        if (m_debugInfo) {
            alpha *= 0.75f;
        }
        DrawGuiImage(m_guiOrigin.x + button->x, m_guiOrigin.y + button->y, button->w, button->h, alpha, image);
    }

    // 9. The debug menu over every button.
    if (m_debugMenuOpen) {
        RenderDebugMenu();
    }

    // 10. Debug labels: every character's debug texts, then the region cell and map of each tilezone.
    if (m_debugInfo && m_characterManager && m_camera) {
        for (Player* character : m_characterManager->m_characters) {
            character->RenderDebugInfo(*m_camera);
        }
    }
    if (m_debugInfo && m_tileManager && m_camera) {
        m_tileManager->DrawTilezoneLabels(*m_camera, [this](const char* topFont, const char* underFont, float size,
                                                            const GuiColour& under, const GuiColour& top, float x,
                                                            float y, const char* text) {
            DrawOutlinedText(topFont, underFont, size, under, top, x, y, text, true, false);
        });
    }

    // 11. The debug overlay, last of all.
    if ((m_settings && m_settings->m_debugRendering) || m_debugInfo || m_debugGraphs) {
        RenderDebugOverlay();
    }

    // 12. End of the frame: the draw list goes to the screen.
    m_guiCanvas->EndFrame();
}

void TeskGame::QueueBannerQuads()
{
    if (!m_banner.active || !m_renderer) {
        return;
    }
    const GuiBannerShape shape = GetGuiBannerShape(m_banner);
    const float cx = m_banner.centreX;
    const float cy = m_banner.centreY;
    const float half = shape.width / 2.0f;
    AddScreenRect(*m_renderer, cx - half, cy, cx + half, cy + 4.0f, glm::vec4(1.0f, 1.0f, 1.0f, shape.alpha));
    AddScreenRect(*m_renderer, cx - half - 3.0f, cy - 3.0f, cx + half - 3.0f, cy + 1.0f,
                  glm::vec4(0.0f, 0.0f, 0.0f, shape.alpha));
}

void TeskGame::QueueHudDividerQuads()
{
    const float a = m_battleHudFade.alpha;
    const bool hudState = m_gameState == GAME_STATE__BATTLE || m_gameState == GAME_STATE__EXPLORATION;
    if (!m_renderer || m_gameMode != GAME_MODE__GAME || !hudState || IsCutscenePlaying() || !m_mapDetails ||
        !(a > 0.0001f)) {
        return;
    }
    // The bar between the two lines of the map-name or objectives HUD in the top-right corner.
    const float m = m_hudMargin;
    const float centre = static_cast<float>(m_windowWidth) - 112.5f - m;
    const float y0 = static_cast<float>(m_windowHeight) - 45.0f - m;
    AddScreenRect(*m_renderer, centre - 112.5f, y0, centre + 112.5f, y0 + 2.0f, glm::vec4(1.0f, 1.0f, 1.0f, a));
    AddScreenRect(*m_renderer, centre - 112.5f - 2.0f, y0 - 2.0f, centre + 112.5f - 2.0f, y0,
                  glm::vec4(0.0f, 0.0f, 0.0f, a));
}
