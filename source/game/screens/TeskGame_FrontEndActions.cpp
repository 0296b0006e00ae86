// Front-end navigation and what the panel fades ask of the game: the turn menu's hold, the character
// on the picked tile and the entry into the main menu.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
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
        // A login on its way is answered first: a click beside the form must not enter the menu without it
        // (and drop its reply).
        if (m_loginInProgress) {
            return;
        }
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

constexpr float kScreenChangeFade = 0.45f;
constexpr float kScreenChangeEventStart = 0.7f;
constexpr int kNoScreenChange = -1;

// The screen fades out and back in; the event that changes the screen fires while it is black.
void PlayScreenChange(SceneSequencer* sequencer, float fadeInStart, int changeEvent)
{
    if (!sequencer) {
        return;
    }
    const SceneStep fadeOut {0.0f, kScreenChangeFade, SCENE_EVENT__SCREEN_FADE_OUT};
    const SceneStep fadeIn {fadeInStart, kScreenChangeFade, SCENE_EVENT__SCREEN_FADE_IN};
    if (changeEvent == kNoScreenChange) {
        sequencer->PlaySteps({fadeOut, fadeIn});
    } else {
        sequencer->PlaySteps(
            {fadeOut, fadeIn, {kScreenChangeEventStart, 0.0f, static_cast<SceneEventType>(changeEvent)}});
    }
}

} // namespace

void TeskGame::OpenMapSelector()
{
    m_mapSelectorFolders = platform::ListMapFolders();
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
    PlayScreenChange(m_sceneSequencer, 0.655f, SCENE_EVENT__PARTY_ROSTER);
}

void TeskGame::StartSelectedMap()
{
    if (!FadeInEnded(m_mapSelectorFade)) {
        return;
    }
    const int row = m_listScrollOffset + m_menuCursor;
    // The map of the row the player saw, as the folder was listed when the selector opened.
    m_mapName = row >= 0 && row < static_cast<int>(m_mapSelectorFolders.size())
                    ? m_mapSelectorFolders[static_cast<size_t>(row)]
                    : std::string();
    if (m_demoBuild && row >= 2) {
        return; // the demo plays the first two maps only
    }
    m_mapFilesEnabled = true;
    m_directStart = true;
    SetPanelFade(m_mapSelectorFade, false, 0.65f);
    PlayScreenChange(m_sceneSequencer, 0.655f, SCENE_EVENT__BATTLE_MAP);
    m_multiplayerMatch = false;
    ApplyMatchSide(false);
}

void TeskGame::OpenKobitSelector()
{
    SetGameState(GAME_STATE__NO_STATE);
    // The light of the character display, to the model's left and in front of it.
    if (m_light) {
        Light& light = *m_light;
        light.position = glm::vec3(-48.0f, 33.0f, 24.0f);
        light.ambient = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
        light.diffuse = glm::vec4(1.0f);
        light.specular = glm::vec4(1.0f);
        light.constant = 1.0f;
        light.linear = 0.2f;
        light.quadratic = 0.0f;
        m_lightFocus = glm::vec3(1.2f, m_tileManager ? m_tileManager->m_baseTileHeight : 0.0f, 1.2f);
        m_currentLightOffset = light.position - m_lightFocus;
    }
    if (m_camera) {
        m_camera->LookAt(glm::vec3(26.0f, 9.0f, 12.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    PlayScreenChange(m_sceneSequencer, 0.55f, kNoScreenChange);
    m_frontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
    m_selectedRosterIndex = 0;
    Player* first = nullptr;
    if (m_characterManager && !m_characterManager->m_partyRoster.empty()) {
        first = m_characterManager->m_partyRoster.front();
    }
    if (first) {
        ShowKobitModel(first);
    }
    SetPanelFade(m_kobitSelectorFade, true, 0.5f, 0.65f);
    SetMainMenuPanelVisible(false, false);
    RemoveGuiPage(GUI_PAGE__MAIN_MENU);
    BuildGuiPage(GUI_PAGE__KOBIT_SELECTOR);
}

void TeskGame::CloseKobitSelector()
{
    if (!FadeInEnded(m_kobitSelectorFade)) {
        return;
    }
    m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    BuildGuiPage(GUI_PAGE__MAIN_MENU);
    SetPanelFade(m_kobitSelectorFade, false, 0.5f);
    SetMainMenuPanelVisible(true, true);
    m_listScrollOffset = 0;
    PlayScreenChange(m_sceneSequencer, 0.655f, kNoScreenChange);
}

void TeskGame::StartGameFromKobitSelector()
{
    // The selector's panel goes with the mode change of the exploration start.
    SetMainMenuPanelVisible(false, false);
    if (m_sceneSequencer) {
        m_sceneSequencer->PlaySteps({{0.0f, 2.5f, SCENE_EVENT__HOLD},
                                     {0.0f, 2.0f, SCENE_EVENT__MUSIC_FADE_OUT},
                                     {0.0f, 0.5f, SCENE_EVENT__SCREEN_FADE_OUT},
                                     {2.25f, 0.0f, SCENE_EVENT__EXPLORATION},
                                     {1.0f, 1.0f, SCENE_EVENT__SCREEN_FADE_IN}});
    }
}

void TeskGame::UpdateKobitSelectorPreview()
{
    m_selectedRosterIndex = m_listScrollOffset + m_menuCursor;
    if (!m_characterManager) {
        return;
    }
    const std::vector<Player*>& roster = m_characterManager->m_partyRoster;
    if (m_selectedRosterIndex < 0 || m_selectedRosterIndex >= static_cast<int>(roster.size())) {
        return;
    }
    Player* character = roster[m_selectedRosterIndex];
    // The Kobit already shown keeps its model (and its running emote).
    if (!character || character->m_kobitIndex == m_shownKobitIndex) {
        return;
    }
    if (m_lumexBuddy) {
        m_lumexBuddy->StopEmote();
    }
    ShowKobitModel(character);
}

void TeskGame::ShowKobitModel(Player* character)
{
    m_shownKobitIndex = character->m_kobitIndex;
    if (m_lumexBuddy) {
        m_lumexBuddy->SetFromRecord(character->m_kobitIndex);
        m_lumexBuddy->SetEquipmentFromPlayer(character);
    }
}

void TeskGame::OpenMultiplayerLobby()
{
    m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
    SetMultiplayerLobbyPanelVisible(true);
    SetMainMenuPanelVisible(false, false);
    m_draftArena = false;
    m_extremeArena = false;
    RemoveGuiPage(GUI_PAGE__MAIN_MENU);
    ResetMatchState();
    CheckGameVersion();
    // Its reply lays out the arena choice unless the player is locked out.
    RequestPlayerTimeouts();
}

void TeskGame::ResetMatchState()
{
    m_matchStarted = false;
    m_multiplayerMatch = false;
    m_matchmaking = false;
    m_matchFound = false;
    ApplyMatchSide(false);
    m_cancelMatchmakingDelay = 20.0f;
    m_turnTimeLeft = 45.0f;
    m_turnTimeReset = 45.0f;
    m_placementTimeLeft = 60.0f;
    m_placementTimeReset = 60.0f;
    m_battleTimersEnabled = true;
    m_opponentLoadingProgress = 0.0f;
    m_matchLoadTotal = 0;
    m_matchLoading = false;
    m_loadingCompleteSent = false;
    m_opponentLeft = false;
    m_matchEnded = false;
    // The last match's sides, clue, penalties, replay values and notifications go with it.
    m_opponentReady = false;
    m_readyToPlay = false;
    m_randomNumberClue = 0;
    m_ownTimePenalty = 0.0f;
    m_opponentTimePenalty = 0.0f;
    m_useReceivedRoll = false;
    m_opponentChargeCompleted = false;
    m_heldMatchNotifications.clear();
    m_matchHoldFrames = 0;
}

void TeskGame::ShowFirstScreen()
{
    m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    if (m_gameMode == GAME_MODE__FRONT_END) {
        // The main menu waits (held by the fade update) until it is entered; the login panel shows,
        // with the version check behind it.
        SetMainMenuPanelVisible(true, false);
        StartLoginScreen();
        PlayExplorationMusic();
    }
    m_backgroundColours[0] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    m_backgroundColours[1] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
    m_backgroundColours[2] = glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
    m_backgroundColours[3] = glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
    // A game that starts in GameMode Game goes straight into its level.
    if (m_gameMode == GAME_MODE__GAME) {
        StartLevelInGameMode();
    }
}
