// The menu side of the held keys: the navigation presses move whichever menu, list or tab has the
// focus, the pause key opens and closes the pause menu, and the cancel key backs out one level per
// press (debug menu, options, pause, front-end screens, roster panels, dialog shops, placement, battle
// menus and targeting).
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/GameSoundSink.h"
#include "core/MenuCursorRules.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "world/Tile.h"
#include "world/TileManager.h"

namespace {

// Quarter-second fade shared by the pause menu, options and roster panels.
constexpr float kMenuKeyFade = 0.25f;

} // namespace

// Steps happen only while m_navRepeatTimer is at or below zero, and each release resets it to
// zero. Up wins over down and left over right when both are held. Vertical and horizontal steps
// can both happen in one call.
void TeskGame::ProcessMenuKeys(float)
{
    if (m_navRepeatTimer <= 0.0f) {
        if (m_navUp || m_navDown) {
            StepVerticalMenus(m_navUp ? -1 : 1);
        }
        if (m_navLeft || m_navRight) {
            StepHorizontalMenus(m_navLeft ? -1 : 1);
        }
    }
    // Escape pauses only in the debug and game modes, and only once per press (see PressPauseKey).
    if (m_escapePressed && m_escapeArmed && (m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__GAME)) {
        PressPauseKey();
    }
}

void TeskGame::StepVerticalMenus(int step)
{
    if (m_debugMenuOpen) {
        // A debug menu count of zero or less falls back to kDebugMenuEntryCount.
        const int count = m_debugMenuCount > 0 ? m_debugMenuCount : kDebugMenuEntryCount;
        m_debugMenuSelection = WrapMenuIndex(m_debugMenuSelection, step, count);
        return;
    }
    if (m_gameMode == GAME_MODE__FRONT_END) {
        // The selector's preview follows its cursor. The options check below is a separate chain,
        // so it can also run in this mode.
        if (m_frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR) {
            MoveMenuCursor(step, false);
            UpdateKobitSelectorPreview();
        }
        if (m_optionsMenuOpen) {
            MoveOptionsMenuCursor(step);
            PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
        } else if (m_frontEndMode == FRONT_END_MODE__MAP_SELECTOR) {
            if (m_mainMenuFade.alpha <= 0.0f) {
                MoveMenuCursor(step, false);
            }
        } else if (m_frontEndMode == FRONT_END_MODE__MAIN_MENU) {
            // The main menu cursor moves only when it is not -1 and the map selector is fully
            // faded out.
            if (m_menuCursor != -1 && m_mapSelectorFade.alpha <= 0.0f) {
                MoveMenuCursor(step, false);
            }
        }
        return;
    }
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        const bool panelShown = m_equipChangeFade.visible || m_equipMenuFade.visible || m_skillSelectFade.visible ||
                                m_rosterSkillsFade.visible || m_classChangeFade.visible || m_rosterClassFade.visible ||
                                m_rosterAbilitiesFade.visible || m_abilityListFade.visible || m_turnMenuFade.visible;
        // Roster menus move only in focus state, with one of the listed panels shown and no popup
        // over them.
        if (m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS && panelShown && !m_popupFade.visible) {
            MoveMenuCursor(step, false);
        }
        return;
    }
    if (m_gameMode != GAME_MODE__GAME) {
        return;
    }
    if (m_paused) {
        if (m_optionsMenuOpen) {
            MoveOptionsMenuCursor(step);
        } else {
            // With options closed, the pause menu cursor wraps through WrapMenuIndex over 3
            // entries.
            m_pauseMenuCursor = WrapMenuIndex(m_pauseMenuCursor, step, 3);
        }
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
        return;
    }
    // Outside pause, menus move only while the current character is idle and player-controlled. A
    // missing character manager passes null.
    if (!IsIdlePlayerControlled(m_characterManager ? m_characterManager->m_currentCharacter : nullptr)) {
        return;
    }
    if (m_gameState == GAME_STATE__DIALOG) {
        if (!m_popupFade.visible && (m_itemMenuFade.visible || m_classChangeFade.visible)) {
            MoveMenuCursor(step, false);
        }
    } else if (m_turnState == TURN_STATE__MENU_SELECT) {
        MoveMenuCursor(step, false);
    }
}

void TeskGame::StepHorizontalMenus(int step)
{
    const bool optionsMode = m_gameMode == GAME_MODE__FRONT_END || (m_gameMode == GAME_MODE__GAME && m_paused);
    if (optionsMode && m_optionsMenuOpen) {
        // Outside value editing, left and right change the options tab among 4 and return to the
        // first row.
        if (!m_optionsValueEditing) {
            m_optionsTab = WrapMenuIndex(m_optionsTab, step, 4);
            m_optionsRow = 0;
        } else if (m_optionsTab == 1 && (m_optionsRow == 2 || m_optionsRow == 4)) {
            AudioManager* audio = AudioManager::GetInstance();
            if (m_optionsRow == 2) {
                audio->SetMusicVolume(audio->m_musicVolume + 5.0f * static_cast<float>(step));
            } else {
                audio->SetSoundEffectsVolume(audio->m_soundEffectsVolume + 5.0f * static_cast<float>(step));
            }
        }
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
        return;
    }
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        if (m_equipChangeFade.visible) {
            MoveListCursor(step, m_selectedEquipSlot);
        } else if (m_petsFade.visible) {
            m_menuColumn = WrapMenuIndex(m_menuColumn, step, 4);
        } else if (m_abilityListFade.visible) {
            m_abilityKind = WrapMenuIndex(m_abilityKind, step, 4);
            RefreshActionMenu();
        } else if (m_popupFade.visible) {
            // Toggles between choices 0 and 1; any other value becomes 1.
            m_popupChoice = m_popupChoice == 1 ? 0 : 1;
        }
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
        return;
    }
    if (m_gameMode != GAME_MODE__GAME || m_paused) {
        return;
    }
    if (m_equipChangeFade.visible) {
        MoveListCursor(step, m_selectedEquipSlot);
    } else if (m_popupFade.visible) {
        m_popupChoice = m_popupChoice == 1 ? 0 : 1;
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
    } else if (m_shopFade.visible) {
        // A new shop tab starts at the top of its list.
        m_shopTab = WrapMenuIndex(m_shopTab, step, 6);
        m_menuCursor = 0;
        m_listScrollOffset = 0;
    }
}

void TeskGame::PressPauseKey()
{
    // With options open, Escape goes back to the pause page instead of unpausing.
    if (m_optionsMenuOpen) {
        m_optionsMenuOpen = false;
        m_menuCursor = 0;
        for (int page = GUI_PAGE__OPTIONS_MENU_TABS; page <= GUI_PAGE__OPTIONS_MENU_CONTROLS; ++page) {
            RemoveGuiPage(page);
        }
        BuildGuiPage(GUI_PAGE__PAUSE);
    } else {
        m_paused = !m_paused;
        SetPanelFade(m_pauseMenuFade, m_paused, kMenuKeyFade);
        if (m_paused) {
            m_pauseMenuCursor = 0;
            BuildGuiPage(GUI_PAGE__PAUSE);
        }
    }
    // Options are saved and written on every pause toggle too.
    SaveOptions();
    if (m_settings) {
        m_settings->WriteOptions();
    }
    // Disarmed until the Escape release re-arms it.
    m_escapeArmed = false;
}

void TeskGame::CloseOptionsMenu()
{
    m_optionsMenuOpen = false;
    // In game the options return to the pause page. Elsewhere the pause fade, if shown, is hidden
    // and the main menu is rebuilt. The options pages are removed after the new page is built.
    if (m_gameMode == GAME_MODE__GAME) {
        m_menuCursor = 0;
        BuildGuiPage(GUI_PAGE__PAUSE);
    } else {
        if (m_pauseMenuFade.visible) {
            SetPanelFade(m_pauseMenuFade, false, kMenuKeyFade);
        }
        BuildGuiPage(GUI_PAGE__MAIN_MENU);
    }
    for (int page = GUI_PAGE__OPTIONS_MENU_TABS; page <= GUI_PAGE__OPTIONS_MENU_CONTROLS; ++page) {
        RemoveGuiPage(page);
    }
    SaveOptions();
    if (m_settings) {
        m_settings->WriteOptions();
    }
}

// Acts only while cancel is held and, except for the debug menu check, only when armed. The disarm
// at the end makes one press back out one level, and ReleaseCancelInput re-arms it.
void TeskGame::HandleCancel(float)
{
    if (!m_cancelPressed) {
        return;
    }
    if (m_debugMenuOpen) {
        if (m_cancelArmed) {
            m_debugMenuOpen = false;
            m_cancelArmed = false;
        }
        return;
    }
    // Past the inner return, options are open and cancel is armed. The first cancel ends value
    // editing, and the next closes the menu.
    if (m_optionsMenuOpen || !m_cancelArmed) {
        if (!m_cancelArmed) {
            return;
        }
        if (m_optionsValueEditing) {
            m_optionsValueEditing = false;
        } else {
            CloseOptionsMenu();
        }
        m_cancelArmed = false;
        return;
    }
    if (m_paused) {
        m_paused = false;
        if (m_pauseMenuFade.visible) {
            SetPanelFade(m_pauseMenuFade, false, kMenuKeyFade);
        }
    } else if (m_gameMode == GAME_MODE__FRONT_END) {
        if (m_frontEndMode == FRONT_END_MODE__MAP_SELECTOR) {
            CloseMapSelector();
        } else if (m_frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR) {
            CloseKobitSelector();
        } else if (m_frontEndMode == FRONT_END_MODE__MULTIPLAYER_LOBBY && !m_matchmaking &&
                   m_lobbyFade.timer >= m_lobbyFade.duration) {
            m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
            BuildGuiPage(GUI_PAGE__MAIN_MENU);
            // The arena buttons go at once: over the main menu they would take clicks unseen.
            RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
            SetPanelFade(m_lobbyFade, false, 0.65f);
            m_matchmaking = false;
            m_matchFound = false;
            SetPanelFade(m_mainMenuFade, true, 0.5f, 0.65f);
        }
    } else if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        if (m_gameState != GAME_STATE__PARTY_ROSTER_FOCUS) {
            // Leaving the roster waits for the zoom tween to finish. The sequencer then fades the
            // screen out and in, and switches to the front end.
            if (!m_zoomTween.active) {
                if (m_targetCharacterFade.visible) {
                    SetTargetCharacterPanelVisible(false);
                }
                m_menuCursor = 3;
                if (m_sceneSequencer) {
                    m_sceneSequencer->PlaySteps({{0.0f, 0.45f, SCENE_EVENT__SCREEN_FADE_OUT},
                                                 {0.655f, 0.45f, SCENE_EVENT__SCREEN_FADE_IN},
                                                 {0.7f, 0.0f, SCENE_EVENT__FRONTEND}});
                }
                // What was changed on the roster is stored as the player leaves it.
                RequestSetEquipment();
            }
        } else {
            BackOutOfRosterPanel();
        }
    } else if (m_gameMode == GAME_MODE__GAME) {
        if (m_gameState == GAME_STATE__EXPLORATION) {
            if (m_identifyItemFade.visible) {
                // An open identify popup closes first, and the panel itself closes on the next
                // press.
                if (m_identifyPopupOpen) {
                    m_identifyPopupOpen = false;
                    RemoveGuiPage(GUI_PAGE__IDENTIFY_ITEM_POPUP);
                    BuildGuiPage(GUI_PAGE__IDENTIFY_ITEM_MENU);
                } else {
                    SetIdentifyItemPanelVisible(false);
                    RemoveGuiPage(GUI_PAGE__IDENTIFY_ITEM_MENU);
                }
            }
        } else if (m_gameState == GAME_STATE__DIALOG) {
            BackOutOfDialogPanel();
        } else if (m_gameState == GAME_STATE__SETUP_BATTLE) {
            UndoLastPlacement();
        } else if (m_gameState == GAME_STATE__BATTLE && !m_battleWon && !m_battleLost) {
            Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
            // A battle choice is undone only for an idle player-controlled character that isn't
            // moving, with the camera still.
            if (current && IsIdlePlayerControlled(current) && !current->m_moving && !IsCameraMoving()) {
                BackOutOfBattleChoice(*current);
            }
        }
    }
    m_cancelArmed = false;
}

void TeskGame::BackOutOfRosterPanel()
{
    // Panels are checked innermost first, and only the first visible one closes. The cursor
    // returns to the saved entry or to a fixed roster menu entry.
    if (m_equipChangeFade.visible) {
        SetEquipChangePanelVisible(false);
        SetTooltipPanelVisible(false);
        m_menuCursor = m_savedMenuCursor;
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE);
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
    } else if (m_equipMenuFade.visible) {
        SetEquipMenuPanelVisible(false);
        if (!m_activeCharacterFade.visible) {
            SetActiveCharacterPanelVisible(true);
        }
        m_menuCursor = 0;
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_skillSelectFade.visible) {
        SetSkillSelectPanelVisible(false);
        m_menuCursor = m_savedMenuCursor;
    } else if (m_rosterSkillsFade.visible) {
        SetPanelFade(m_rosterSkillsFade, false, kMenuKeyFade);
        m_menuCursor = 2;
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_classChangeFade.visible) {
        if (m_classChangeConfirmOpen) {
            m_classChangeConfirmOpen = false;
            RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_POPUP);
            BuildGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        } else {
            SetClassChangePanelVisible(false);
            m_menuCursor = 0;
            RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        }
    } else if (m_rosterClassFade.visible) {
        SetPanelFade(m_rosterClassFade, false, kMenuKeyFade);
        m_menuCursor = 1;
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_abilityListFade.visible) {
        SetAbilityListPanelVisible(false);
        if (!m_rosterAbilitiesFade.visible) {
            SetRosterAbilitiesPanelVisible(true);
        }
        m_menuCursor = m_savedMenuCursor;
    } else if (m_rosterAbilitiesFade.visible) {
        SetRosterAbilitiesPanelVisible(false);
        m_menuCursor = 3;
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_popupFade.visible) {
        SetPopupPanelVisible(false, false, false);
        m_menuCursor = 5;
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_petsFade.visible) {
        SetPanelFade(m_petsFade, false, kMenuKeyFade);
        m_menuCursor = 4;
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_PET_SELECT);
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    } else if (m_turnMenuFade.visible) {
        // With only the turn menu shown, cancel leaves focus and returns to roster selection.
        SetTurnMenuPanelVisible(false);
        SetActiveCharacterPanelVisible(false);
        SetGameState(GAME_STATE__PARTY_ROSTER_SELECTION);
        SetEquipMenuPanelVisible(false);
        StartTween(5.0f, 0.75f, EaseInOutQuad);
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    }
}

void TeskGame::BackOutOfDialogPanel()
{
    if (m_equipChangeFade.visible) {
        SetEquipChangePanelVisible(false);
        m_menuCursor = m_savedMenuCursor;
        RemoveGuiPage(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
        BuildGuiPage(GUI_PAGE__EQUIPMENT_MENU);
    } else if (m_equipMenuFade.visible) {
        SetEquipMenuPanelVisible(false);
        m_menuCursor = 2;
        RemoveGuiPage(GUI_PAGE__EQUIPMENT_MENU);
    } else if (m_popupFade.visible) {
        SetPopupPanelVisible(false, false, false);
    } else if (m_shopFade.visible) {
        SetShopPanelVisible(false);
        m_menuCursor = 0;
        if (m_itemManager) {
            // The stock goes back to the shop it came from; nobody near writes no file.
            const Player* keeper = GetShopkeeper();
            // Stock is exported under the keeper's shop name unless there is no keeper or the name
            // is "-". The shop and online inventory are cleared in every case.
            if (keeper && keeper->m_shopName != "-") {
                m_itemManager->ExportShop(keeper->m_shopName);
            }
            m_itemManager->ClearShop();
            m_itemManager->ClearOnlineInventory();
        }
    } else if (m_classChangeFade.visible) {
        // The popup's page is rebuilt and then removed again with the panel below, so this press
        // closes both.
        if (m_classChangeConfirmOpen) {
            m_classChangeConfirmOpen = false;
            RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_POPUP);
            BuildGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        } else if (m_dialogBox) {
            m_dialogBox->Advance();
        }
        SetClassChangePanelVisible(false);
        m_menuCursor = 0;
        RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
    } else if (m_itemMenuFade.visible) {
        if (m_dialogBox) {
            m_dialogBox->Advance();
        }
        SetItemMenuPanelVisible(false);
    }
}

void TeskGame::UndoLastPlacement()
{
    // Undo stops once readiness is sent (or, in multiplayer, declared), when nothing is placed, or
    // without the managers.
    if (m_placedCharacters.empty() || m_readySent || (m_multiplayerMatch && m_readyToPlay) || m_placedCount <= 0 ||
        !m_characterManager || !m_tileManager) {
        return;
    }
    // Placements undo last-in first-out. The node is read before the character returns to the
    // placement pool.
    Player* character = m_placedCharacters.back();
    m_placedCharacters.pop_back();
    const int32_t node = character->m_currentNode;
    m_characterManager->RemoveCharacter(character);
    m_characterManager->AddPlacementCharacter(character);
    int32_t x = 0, y = 0;
    m_tileManager->NodeToGrid(node, x, y);
    // The freed tile becomes a placement tile again for the local side.
    m_tileManager->AddPlacementTile(m_tileManager->GetGridTile(x, y), GetLocalPlacementSide());
    --m_placedCount;
    // The false flag sends this as a removal of the character at that cell.
    SendPlaceOrRemoveCharacter(x, y, character->m_kobitIndex, false);
    if (m_gameSounds) {
        SoundEvent event(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT);
        event.characterPlacementAction = CHARACTER_PLACEMENT_ACTION__UNDO;
        m_gameSounds->PlaySound(event);
    }
}

void TeskGame::BackOutOfBattleChoice(Player& current)
{
    // Shared by attack and movement: refocuses the camera, sets the turn state to
    // MOVE_TO_TURN_CHARACTER and clears both highlight sets.
    auto returnCamera = [&] {
        ReturnCameraToCurrentCharacter();
        SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
        if (m_tileManager) {
            m_tileManager->m_movementTiles.clear();
            m_tileManager->m_attackTiles.clear();
        }
    };
    switch (m_turnState) {
    case TURN_STATE__MENU_SELECT:
        // Inner panels close first, returning the cursor to the entry that opened them. The skill
        // menu returns to its category's entry, one past m_skillMenuCategory.
        if (m_equipChangeFade.visible) {
            SetEquipChangePanelVisible(false);
            SetTooltipPanelVisible(false);
            m_menuCursor = m_savedMenuCursor;
            RemoveGuiPage(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
            BuildGuiPage(GUI_PAGE__EQUIPMENT_MENU);
        } else if (m_equipMenuFade.visible) {
            SetEquipMenuPanelVisible(false);
            RemoveGuiPage(GUI_PAGE__EQUIPMENT_MENU);
            BuildGuiPage(GUI_PAGE__TURN_MENU);
            m_menuCursor = 2;
        } else if (m_skillMenuFade.visible) {
            SetSkillMenuPanelVisible(false);
            SetTooltipPanelVisible(false);
            RemoveGuiPage(GUI_PAGE__SKILL_MENU);
            BuildGuiPage(GUI_PAGE__ACTION_MENU);
            m_menuCursor = m_skillMenuCategory + 1;
        } else if (m_actionMenuFade.visible) {
            SetActionMenuPanelVisible(false);
            RemoveGuiPage(GUI_PAGE__ACTION_MENU);
            BuildGuiPage(GUI_PAGE__TURN_MENU);
            m_menuCursor = 1;
        } else {
            if (m_tileManager) {
                m_tileManager->m_movementTiles.clear();
                m_tileManager->m_attackTiles.clear();
            }
            SetTurnState(TURN_STATE__NO_ACTION);
            SetTurnMenuPanelVisible(false);
            Player* under = nullptr;
            // With mouse controls, the panel shows the character under the hovered tile. With none
            // there, the target panel hides and the switch ends.
            if (m_mouseControls) {
                Tile* hovered = m_tileManager ? m_tileManager->GetHoveredTile() : nullptr;
                under = hovered && m_characterManager ? m_characterManager->GetCharacterOnTile(hovered) : nullptr;
                if (!under) {
                    SetTargetCharacterPanelVisible(false);
                    break;
                }
            }
            m_rosterCharacter = under ? under : &current;
            SetActiveCharacterPanelVisible(true);
        }
        break;
    case TURN_STATE__ATTACK:
        // An open popup closes alone, and the targeting stays as it is.
        if (m_popupFade.visible) {
            SetPopupPanelVisible(false, false, false);
            break;
        }
        returnCamera();
        if (m_turnQueuePreviewFade.flag) {
            CloseTurnQueuePreview();
        }
        SetActiveCharacterPanelVisible(true);
        SetActionMenuPanelVisible(true);
        // Goes back to the skill menu if a skill category was chosen, otherwise to the action
        // menu.
        BuildGuiPage(m_skillMenuCategory >= 0 ? GUI_PAGE__SKILL_MENU : GUI_PAGE__ACTION_MENU);
        SetTurnMenuPanelVisible(true);
        break;
    case TURN_STATE__MOVEMENT:
        returnCamera();
        SetTurnMenuPanelVisible(true);
        BuildGuiPage(GUI_PAGE__TURN_MENU);
        SetActiveCharacterPanelVisible(true);
        break;
    case TURN_STATE__SET_DIRECTION:
        FocusCameraOnCurrentCharacter();
        SetTurnState(TURN_STATE__MENU_SELECT);
        current.SetDirectionIndicatorHighlight(false);
        SetTurnMenuPanelVisible(true);
        BuildGuiPage(GUI_PAGE__TURN_MENU);
        SetActiveCharacterPanelVisible(true);
        break;
    default:
        // Other turn states change nothing and leave the preview panels shown.
        return;
    }
    HideTargetPreviewPanels();
}
