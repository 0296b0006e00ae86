// Panel fades: the setters that show and hide GUI panels, and the per-frame step of every fade and of
// the small GUI animations (menu slide, cursor bounces, caret, animated buttons, loot reveal timer).
#include "game/TeskGame.h"

#include "gui/PanelFadeHooks.h"

#include <algorithm>

namespace {

constexpr float kMenuFade = 0.25f;
constexpr float kWindowFade = 1.0f;

bool IsRunning(const PanelFade& fade)
{
    return fade.timer < fade.duration;
}

} // namespace

// ---- setters ----

void TeskGame::SetTurnMenuPanelVisible(bool visible)
{
    // The turn menu waits a little unless it replaces the action or skill menu.
    const float delay = (!m_actionMenuFade.visible && !m_skillMenuFade.visible) ? 0.1f : 0.0f;
    SetPanelFade(m_turnMenuFade, visible, kMenuFade, delay);
}

void TeskGame::SetActionMenuPanelVisible(bool visible)
{
    if (SetPanelFade(m_actionMenuFade, visible, kMenuFade)) {
        SetTooltipPanelVisible(visible);
    }
}

void TeskGame::SetSkillMenuPanelVisible(bool visible) { SetPanelFade(m_skillMenuFade, visible, kMenuFade); }
void TeskGame::SetItemMenuPanelVisible(bool visible) { SetPanelFade(m_itemMenuFade, visible, kMenuFade); }
void TeskGame::SetShopPanelVisible(bool visible) { SetPanelFade(m_shopFade, visible, kMenuFade); }

void TeskGame::SetPopupPanelVisible(bool visible, bool spellTargetMode, bool purchaseMode)
{
    if (!SetPanelFade(m_popupFade, visible, kMenuFade)) {
        return;
    }
    m_popupSpellTarget = spellTargetMode;
    m_popupPurchase = purchaseMode;
    if (visible) {
        m_popupChoice = 1;
    }
}

void TeskGame::SetActionBannerPanelVisible(bool visible) { SetPanelFade(m_actionBannerFade, visible, kMenuFade); }
void TeskGame::SetTooltipPanelVisible(bool visible) { SetTooltipFade(m_tooltipFade, visible); }
void TeskGame::SetEquipMenuPanelVisible(bool visible) { SetPanelFade(m_equipMenuFade, visible, kMenuFade); }
void TeskGame::SetEquipChangePanelVisible(bool visible) { SetPanelFade(m_equipChangeFade, visible, kMenuFade); }
void TeskGame::SetSkillSelectPanelVisible(bool visible) { SetPanelFade(m_skillSelectFade, visible, kMenuFade); }
void TeskGame::SetClassChangePanelVisible(bool visible) { SetPanelFade(m_classChangeFade, visible, kMenuFade); }
void TeskGame::SetIdentifyItemPanelVisible(bool visible) { SetPanelFade(m_identifyItemFade, visible, kMenuFade); }

void TeskGame::SetRosterAbilitiesPanelVisible(bool visible)
{
    SetPanelFade(m_rosterAbilitiesFade, visible, kMenuFade);
}

void TeskGame::SetAbilityListPanelVisible(bool visible) { SetPanelFade(m_abilityListFade, visible, kMenuFade); }

void TeskGame::SetActiveCharacterPanelVisible(bool visible)
{
    SetPanelFade(m_activeCharacterFade, visible, kMenuFade);
}

void TeskGame::SetTargetCharacterPanelVisible(bool visible)
{
    SetPanelFade(m_targetCharacterFade, visible, kMenuFade);
}

void TeskGame::SetTargetPreviewPanelVisible(bool visible)
{
    SetPanelFade(m_targetPreviewFade, visible, kMenuFade);
}

void TeskGame::SetMainMenuPanelVisible(bool visible, bool delayed)
{
    SetPanelFade(m_mainMenuFade, visible, 0.5f, delayed ? 0.65f : 0.0f);
}

void TeskGame::SetMultiplayerLobbyPanelVisible(bool visible) { SetPanelFade(m_lobbyFade, visible, 0.65f, 0.65f); }
void TeskGame::SetLoginPanelVisible(bool visible) { SetPanelFade(m_loginFade, visible, kWindowFade); }
void TeskGame::SetLoadingPanelVisible(bool visible) { SetPanelFade(m_loadingFade, visible, kWindowFade); }
void TeskGame::SetRecruitmentPanelVisible(bool visible) { SetPanelFade(m_recruitmentFade, visible, kWindowFade); }

void TeskGame::SetDisclaimerPanelVisible(bool visible)
{
    SetPanelFade(m_disclaimerFade, visible, kWindowFade, 0.4f, 1.0f);
}

// ---- per-frame steps ----

void TeskGame::StepFadeWithPage(PanelFade& fade, float dt, int page, int secondPage, int thirdPage)
{
    // A hidden panel's page is removed every frame once its fade is over, so a page built for a
    // hidden panel cannot stay: actions show the panel before they build its page.
    if (StepPanelFade(fade, dt) == PANEL_FADE_STEP__OVER && !fade.visible) {
        for (int page_ : {page, secondPage, thirdPage}) {
            if (page_ != GUI_PAGE__NONE) {
                RemoveGuiPage(page_);
            }
        }
    }
}

void TeskGame::StepSelectorFade(PanelFade& fade, float dt, int mainMenuRow, int page, int secondPage)
{
    if (fade.delay > 0.0f) {
        fade.delay -= dt;
        return;
    }
    if (IsRunning(fade)) {
        // The screen's entries are rebuilt as its fade-in begins.
        if (fade.visible && fade.alpha <= 0.0f && fade.timer <= 0.0f && m_panelFadeHooks) {
            m_panelFadeHooks->RefreshActionMenu();
        }
        StepPanelFade(fade, dt);
        // Leaving the screen puts the main menu's cursor back on the entry that opened it.
        if (!fade.visible && fade.alpha <= 0.05f) {
            m_menuCursor = mainMenuRow;
        }
        return;
    }
    if (!fade.visible) {
        RemoveGuiPage(page);
        if (secondPage != GUI_PAGE__NONE) {
            RemoveGuiPage(secondPage);
        }
    }
}

void TeskGame::UpdatePanelFades(float dt)
{
    // 1. Turn menu: frozen while the current character acts or walks.
    if (!m_panelFadeHooks || !m_panelFadeHooks->IsTurnMenuFadeHeld()) {
        if (StepPanelFade(m_turnMenuFade, dt) == PANEL_FADE_STEP__OVER) {
            m_turnMenuOpening = false;
            if (!m_turnMenuFade.visible) {
                RemoveGuiPage(GUI_PAGE__TURN_MENU);
            }
        }
    }

    // 2. Battle menus, item menu, shop, confirm popup, action banner.
    StepFadeWithPage(m_actionMenuFade, dt, GUI_PAGE__ACTION_MENU);
    StepFadeWithPage(m_skillMenuFade, dt, GUI_PAGE__SKILL_MENU);
    StepPanelFade(m_itemMenuFade, dt);
    StepPanelFade(m_shopFade, dt);
    StepFadeWithPage(m_popupFade, dt, GUI_PAGE__POPUP);
    StepPanelFade(m_actionBannerFade, dt);

    // 3. Tooltip: it follows the action menu, the skill menu and the equipment change list.
    if (StepTooltipFade(m_tooltipFade, dt) == PANEL_FADE_STEP__OVER && !m_tooltipFade.visible &&
        (m_actionMenuFade.visible || m_skillMenuFade.visible || m_equipChangeFade.visible)) {
        SetTooltipPanelVisible(true);
    }

    // 4. Placement, equipment, class, identify and roster panels.
    StepFadeWithPage(m_placementFade, dt, GUI_PAGE__CHARACTER_PLACEMENT);
    StepFadeWithPage(m_equipMenuFade, dt, GUI_PAGE__EQUIPMENT_MENU);
    StepFadeWithPage(m_equipChangeFade, dt, GUI_PAGE__EQUIPMENT_CHANGE_MENU);
    for (PanelFade* fade : {&m_rosterSkillsFade, &m_skillSelectFade, &m_rosterClassFade, &m_classChangeFade,
                            &m_identifyItemFade, &m_rosterAbilitiesFade, &m_abilityListFade, &m_petsFade}) {
        StepPanelFade(*fade, dt);
    }

    // 5. Target character panel: once settled and no action is chosen, it shows whoever stands on
    // the picked tile.
    if (StepPanelFade(m_targetCharacterFade, dt) == PANEL_FADE_STEP__OVER && m_turnState == TURN_STATE__NO_ACTION &&
        m_panelFadeHooks) {
        Player* character = nullptr;
        if (m_panelFadeHooks->FindCharacterOnPickedTile(m_mouseControls, character)) {
            m_rosterCharacter = character;
        }
    }

    // 6. Active character and target preview panels.
    StepPanelFade(m_activeCharacterFade, dt);
    StepPanelFade(m_targetPreviewFade, dt);
    if (m_targetPreviewFade.alpha <= 0.0f && m_turnState != TURN_STATE__DO_ACTION) {
        m_actionTargets.clear();
    }

    // 7. Main menu: held until it has been entered and the title flow's panels are done.
    const bool mainMenuHeld = m_mainMenuFade.delay > 0.0f || m_menuCursor == -1 || IsRunning(m_disclaimerFade) ||
                              m_recruitmentFade.visible || IsRunning(m_recruitmentFade);
    if (mainMenuHeld) {
        m_mainMenuFade.delay -= dt;
    } else {
        StepFadeWithPage(m_mainMenuFade, dt, GUI_PAGE__MAIN_MENU);
    }

    // 8. The front-end screens opened from the main menu (rows 1, 2 and 0).
    StepSelectorFade(m_mapSelectorFade, dt, 1, GUI_PAGE__MAP_SELECTOR);
    StepSelectorFade(m_lobbyFade, dt, 2, GUI_PAGE__MULTIPLAYER_LOBBY, GUI_PAGE__MULTIPLAYER_SEARCH);
    StepSelectorFade(m_kobitSelectorFade, dt, 0, GUI_PAGE__KOBIT_SELECTOR);

    // 9. Wallet badge: fades in, holds, then hides itself; its fade waits for the disclaimer.
    if (IsRunning(m_walletBadgeFade) && !IsRunning(m_disclaimerFade)) {
        StepPanelFade(m_walletBadgeFade, dt);
    } else if (m_walletBadgeFade.hold > 0.0f) {
        m_walletBadgeFade.hold -= dt;
    } else if (m_walletBadgeFade.visible) {
        m_walletBadgeFade.timer = 0.0f;
        m_walletBadgeFade.duration = 0.65f;
        m_walletBadgeFade.alpha = 1.0f;
        m_walletBadgeFade.visible = false;
    }

    // 10. Wallet window, battle history, inventory, login, loading.
    StepFadeWithPage(m_walletFade, dt, GUI_PAGE__WALLET_DETAILS, GUI_PAGE__WALLET_CLAIM_POPUP,
                     GUI_PAGE__WALLET_TRANSACTIONS);
    StepFadeWithPage(m_battleHistoryFade, dt, GUI_PAGE__BATTLE_HISTORY);
    StepFadeWithPage(m_inventoryFade, dt, GUI_PAGE__INVENTORY);
    StepFadeWithPage(m_loginFade, dt, GUI_PAGE__LOGIN);
    StepPanelFade(m_loadingFade, dt);

    // 11. Recruitment: when the title flow's panels have all faded out, the main menu is entered.
    if (StepPanelFade(m_recruitmentFade, dt) == PANEL_FADE_STEP__OVER && !m_recruitmentFade.visible &&
        !m_loginFade.visible && !m_loadingFade.visible) {
        RemoveGuiPage(GUI_PAGE__RECRUITMENT_CONFIG);
        if (m_menuCursor == -1 && m_panelFadeHooks) {
            m_panelFadeHooks->EnterMainMenu();
        }
    }

    // 12. Caret blink of the login fields.
    m_caretBlinkTimer -= dt;
    if (m_caretBlinkTimer <= 0.0f) {
        m_caretBlinkTimer = 0.5f;
        m_caretBlink = m_caretBlink == 0 ? 1 : 0;
    }

    // 13. Disclaimer: delay, fade, then its hold.
    if (m_disclaimerFade.delay > 0.0f) {
        m_disclaimerFade.delay -= dt;
    } else if (StepPanelFade(m_disclaimerFade, dt) == PANEL_FADE_STEP__OVER && m_disclaimerFade.hold > 0.0f) {
        m_disclaimerFade.hold = std::max(0.0f, m_disclaimerFade.hold - dt);
    }

    // 14. Front-end menu slide.
    if (m_menuSlide.timer < m_menuSlide.duration) {
        m_menuSlide.timer += dt;
        const float t = std::min(m_menuSlide.timer / m_menuSlide.duration, 1.0f);
        m_menuSlideOffset = -350.0f + 350.0f * (2.0f * t - t * t);
    }

    // 15. Battle HUD.
    StepPanelFade(m_battleHudFade, dt);

    // 16.-21. The turn queue's entry slides and its five fades.
    UpdateTurnQueue(dt);

    // 22. Rewards block of the battle-won screen.
    if (m_rewardsPanel.armed) {
        if (m_rewardsPanel.showDelay > 0.0f) {
            m_rewardsPanel.showDelay -= dt;
            m_rewardsPanel.revealed = false;
        } else {
            m_rewardsPanel.timer += dt;
            // The first row's reveal has run (the won screen marks it too): drawn or not, the battle
            // can be left, even with the GUI hidden.
            if (m_rewardsPanel.timer >= 0.5f) {
                m_rewardsPanel.revealed = true;
            }
        }
    }

    // 23. Animated buttons.
    m_skipButtonAnimation.Step(dt);
    m_confirmButtonAnimation.Step(dt);

    // 24. Selection-cursor bounce.
    StepCursorBounce(m_cursorBounceState, m_cursorBounce, dt);
}

void TeskGame::UpdatePauseMenuFade(float dt)
{
    StepFadeWithPage(m_pauseMenuFade, dt, GUI_PAGE__PAUSE);
    StepCursorBounce(m_pauseCursorBounceState, m_pauseCursorBounce, dt);
}
