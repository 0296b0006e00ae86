// Front-end navigation and what the panel fades ask of the game: the turn menu's hold, the character
// on the picked tile and the entry into the main menu.
#include "TeskGame.h"

#include "battle/Player.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "platform/MapFolders.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

bool TeskGame::IsTurnMenuFadeHeld()
{
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (current && (current->IsActionRunning() || current->m_pathActive)) {
        return true;
    }
    return m_objectManager && m_objectManager->m_displayActive;
}

bool TeskGame::FindCharacterOnPickedTile(bool mouseTile, Player*& character)
{
    character = nullptr;
    if (!m_tileManager) {
        return false;
    }
    Tile* tile = mouseTile ? m_tileManager->GetHoveredTile() : m_tileManager->GetCursorTile();
    if (!tile) {
        return false;
    }
    if (m_characterManager) {
        character = m_characterManager->GetCharacterOnTile(tile);
    }
    return true;
}

void TeskGame::EnterMainMenu()
{
    if (m_gameMode != GAME_MODE__FRONT_END || m_frontEndMode != FRONT_END_MODE__MAIN_MENU || m_menuCursor != -1) {
        return;
    }
    if (m_disclaimerFade.timer < m_disclaimerFade.duration || m_disclaimerFade.hold > 0.0f) {
        return;
    }
    if (m_loginFade.visible) {
        // The login panel fades out first; the menu is entered by a call after that fade.
        SetLoginPanelVisible(false);
        if (!m_loadingFade.visible) {
            SetLoadingPanelVisible(true);
        }
        return;
    }
    if (m_loginFade.timer < m_loginFade.duration) {
        return;
    }
    RefreshActionMenu();
    m_menuCursor = 2;
    if (!m_walletBadgeFade.visible) {
        SetPanelFade(m_walletBadgeFade, true, 0.65f, 0.0f, 2.75f);
    }
    if (m_disclaimerFade.visible) {
        SetDisclaimerPanelVisible(false);
    }
    BuildGuiPage(GUI_PAGE__MAIN_MENU);
    if (m_tileManager) {
        m_tileManager->LoadAllMapInfos();
    }
}

namespace {

bool FadeInEnded(const PanelFade& fade)
{
    return fade.delay <= 0.0f && fade.timer >= fade.duration;
}

} // namespace

void TeskGame::OpenMapSelector()
{
    m_frontEndMode = FRONT_END_MODE__MAP_SELECTOR;
    SetPanelFade(m_mapSelectorFade, true, 0.65f, 0.65f);
    SetMainMenuPanelVisible(false, false);
    RemoveGuiPage(GUI_PAGE__MAIN_MENU);
    BuildGuiPage(GUI_PAGE__MAP_SELECTOR);
}

void TeskGame::CloseMapSelector()
{
    // Ignored while the selector still waits or fades in: the player presses again.
    if (!FadeInEnded(m_mapSelectorFade)) {
        return;
    }
    m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    BuildGuiPage(GUI_PAGE__MAIN_MENU);
    SetPanelFade(m_mapSelectorFade, false, 0.65f);
    SetMainMenuPanelVisible(true, true);
}

void TeskGame::OpenPartyRoster()
{
    SetGameState(GAME_STATE__NO_STATE);
    SetMainMenuPanelVisible(false, false);
    RemoveGuiPage(GUI_PAGE__MAIN_MENU);
}

void TeskGame::StartSelectedMap()
{
    if (!FadeInEnded(m_mapSelectorFade)) {
        return;
    }
    const int row = m_listScrollOffset + m_menuCursor;
    m_mapName = GetMapFolderName(row);
    if (m_demoBuild && row >= 2) {
        return; // the demo plays the first two maps only
    }
    m_mapFilesEnabled = true;
    SetPanelFade(m_mapSelectorFade, false, 0.65f);
    m_multiplayerMatch = false;
}
