// The confirm input (Enter, the left button off the GUI, the pad's first button) acted on once per
// press: what it does depends on the options or pause menu, the front-end screen, the party roster, or
// the game state and, in battle, the turn state. Refused battle actions print their warning, play the
// invalid-action cue and change nothing.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/GameSoundSink.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <algorithm>
#include <cstdio>
#include <glm/geometric.hpp>

namespace {

// Fade time passed to SetPanelFade when confirm hides the pause panel or shows it for the options
// menu.
constexpr float kConfirmPanelFade = 0.25f;
// Written to the tile manager's m_cursorSendCooldown once a move or an attack is committed.
constexpr float kCursorCooldown = 0.25f;
constexpr float kMoveFocusTime = 0.5f;
// Height added above a character's feet for the camera's focus point in ConfirmMovement and
// CommitAttack.
constexpr float kFocusRaise = 0.225f;
// Compared in ConfirmAttack with the x-z distance from the current character to an interactable
// tile.
constexpr float kInteractionReach = 2.41f;

// The camera keeps its offset from what it looks at while it glides to frame the point.
void GlideConfirmCamera(Camera& camera, const glm::vec3& point, float duration, EasingFunction easing)
{
    // If the point along forward is the look point, moving the position by (point - lookPoint)
    // lands the look point on point; e.g. camera at (0,5,-5) looking at (0,0,0) with point (2,0,1)
    // heads for (2,5,-4).
    camera.StartMove(camera.m_position + (point - camera.GetPointAlongForward()), duration, easing);
}

} // namespace

// Null without a tile manager; every caller treats a null tile as a refusal.
Tile* TeskGame::GetConfirmCursorTile()
{
    if (!m_tileManager) {
        return nullptr;
    }
    return m_mouseControls ? m_tileManager->GetHoveredTile() : m_tileManager->GetCursorTile();
}

// Without a sound sink nothing plays. The event carries the refusal reason and, when a character
// manager exists, the current character; callers print their own warning first.
void TeskGame::PlayRefusedAttackCue(int reason)
{
    if (!m_gameSounds) {
        return;
    }
    SoundEvent event(SOUND_EVENT_TYPE__INVALID_ACTION);
    event.invalidAction = reason;
    if (m_characterManager) {
        event.currentCharacter = SoundEventCharacter(m_characterManager->m_currentCharacter);
    }
    m_gameSounds->PlaySound(event);
}

// m_confirmArmed works as a latch: it is cleared after a handled press, so a held button acts only
// once until it is set again. The double argument is not used.
void TeskGame::ConfirmSelection(double)
{
    if (!m_confirmPressed) {
        return;
    }
    // The options menu comes before pause and mode. With mouse controls, confirm does nothing here
    // and leaves the latch armed.
    if (m_optionsMenuOpen) {
        if (!m_confirmArmed || m_mouseControls) {
            return;
        }
        SelectOptionsMenuEntry();
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_PRESS);
        m_confirmArmed = false;
        return;
    }
    if (!m_confirmArmed) {
        return;
    }
    // The return value only decides whether the press sound plays; the latch is cleared in either
    // case.
    if (ConfirmByState()) {
        PlayMenuSound(SOUND_EVENT_TYPE__MENU_PRESS);
    }
    m_confirmArmed = false;
}

// The pause menu is checked before the mode: row 0 resumes and fades the pause panel out, row 1
// opens options over the pause page, and row 2 quits. All of these return false, so no press sound
// plays. Modes with no handler return true.
bool TeskGame::ConfirmByState()
{
    if (m_paused) {
        if (m_mouseControls) {
            return false;
        }
        if (m_pauseMenuCursor == 0) {
            m_paused = false;
            if (m_pauseMenuFade.visible) {
                SetPanelFade(m_pauseMenuFade, false, kConfirmPanelFade);
            }
        } else if (m_pauseMenuCursor == 1) {
            OpenOptionsMenuFrom(GUI_PAGE__PAUSE);
        } else if (m_pauseMenuCursor == 2) {
            PauseMenuQuit();
        }
        return false;
    }
    switch (m_gameMode) {
    case GAME_MODE__FRONT_END:
        return ConfirmFrontEnd();
    case GAME_MODE__PARTY_ROSTER:
        ConfirmPartyRoster();
        return true;
    case GAME_MODE__GAME:
        return ConfirmInGame();
    default:
        return true;
    }
}

bool TeskGame::ConfirmFrontEnd()
{
    switch (m_frontEndMode) {
    case FRONT_END_MODE__MAIN_MENU: {
        // Main menu rows act only once the panel has fully faded in. Row -1 is exempt, so the
        // press that comes before the menu can enter it.
        const bool fadedIn = m_mainMenuFade.visible && m_mainMenuFade.alpha >= 1.0f;
        if (!fadedIn && m_menuCursor != -1) {
            return false;
        }
        if (m_mouseControls && m_loginFade.visible && !IsCursorOverGuiElement() && !m_loginInProgress) {
            // A click beside the login fields ends their editing.
            FillLoginPlaceholders(false, false);
            return true;
        }
        if (m_onlineOnlyBuild && (m_menuCursor == 0 || m_menuCursor == 1)) {
            return false; // the single-player entries, grey in this build
        }
        // Rows -1 to 5 map to entering the menu, the Kobit selector, the map selector, the online
        // lobby, the party roster, options and quit; any other row only plays the sound.
        switch (m_menuCursor) {
        case -1:
            EnterMainMenu();
            break;
        case 0:
            OpenKobitSelector();
            break;
        case 1:
            OpenMapSelector();
            break;
        case 2:
            OpenMultiplayerLobby();
            break;
        case 3:
            OpenPartyRoster();
            break;
        case 4:
            SetPanelFade(m_pauseMenuFade, true, kConfirmPanelFade);
            OpenOptionsMenuFrom(GUI_PAGE__MAIN_MENU);
            break;
        case 5:
            RemoveGuiPage(GUI_PAGE__MAIN_MENU);
            m_quitRequested = true;
            break;
        default:
            break;
        }
        return true;
    }
    case FRONT_END_MODE__KOBIT_SELECTOR:
        // The selector takes confirm only once it is fully faded in. With mouse controls, nothing
        // happens here but the press sound still plays.
        if (!(m_kobitSelectorFade.visible && m_kobitSelectorFade.alpha >= 1.0f)) {
            return false;
        }
        // The front end goes back to the main menu and the selector fades out before the game
        // starts; m_matchStarted is cleared only after StartGameFromKobitSelector returns.
        if (!m_mouseControls) {
            m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
            if (m_kobitSelectorFade.visible) {
                SetPanelFade(m_kobitSelectorFade, false, 0.5f);
            }
            StartGameFromKobitSelector();
            m_matchStarted = false;
        }
        return true;
    case FRONT_END_MODE__MAP_SELECTOR:
        if (!m_mouseControls) {
            StartSelectedMap();
        }
        return true;
    default:
        return false;
    }
}

void TeskGame::ConfirmPartyRoster()
{
    // A confirm while the zoom tween is running is ignored. Otherwise the picked character gets
    // focus, StartTween(-5, 0.75) eases the zoom, and the turn menu panel and roster menu page are
    // built.
    if (m_gameState == GAME_STATE__PARTY_ROSTER_SELECTION) {
        if (!m_zoomTween.active) {
            SetGameState(GAME_STATE__PARTY_ROSTER_FOCUS);
            StartTween(-5.0f, 0.75f, EaseInOutQuad);
            SetTurnMenuPanelVisible(true);
            RefreshActionMenu();
            BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
        }
        return;
    }
    // With the mouse the panels act through their buttons; the confirm popup's buttons answer through
    // this step, so the popup is answered with mouse controls on as well.
    if (m_gameState != GAME_STATE__PARTY_ROSTER_FOCUS || (m_mouseControls && !m_popupFade.visible)) {
        return;
    }
    // row is the absolute list row: the scroll offset plus the cursor, e.g. offset 3 and cursor 2
    // give row 5.
    Player* character = m_rosterCharacter;
    const int row = m_listScrollOffset + m_menuCursor;
    // The panels are tested from the popup downward, and only the first visible one handles the
    // press.
    if (m_popupFade.visible) {
        SetPopupPanelVisible(false, false, false);
        // Choice 1 removes the character from the roster, unless it has a Lumex buddy, and returns
        // to selection either way. Any other choice puts the cursor on row 4.
        if (m_popupChoice == 1) {
            if (character && m_characterManager && !character->m_hasLumexBuddy) {
                m_characterManager->RemoveFromPartyRoster(character);
                m_rosterCharacter = nullptr;
                BuildPartyRosterStage();
            }
            SetGameState(GAME_STATE__PARTY_ROSTER_SELECTION);
        } else {
            m_menuCursor = 4;
        }
    } else if (m_equipChangeFade.visible) {
        EquipmentChangeSelectEquipment();
    } else if (m_equipMenuFade.visible) {
        EquipmentSelectSlot();
    } else if (m_skillSelectFade.visible) {
        // The cursor saved when the list opened chooses the target: 1 sets the secondary category,
        // 2 to 4 set ability slots 1 to 3. Afterwards the cursor is restored, scrolling is reset
        // and the list closes, whether or not a category was found.
        if (character && m_skillDatabase) {
            const std::string own = m_skillDatabase->GetClassCategoryId(character->m_class);
            const SkillCategory* category = m_skillDatabase->GetCategoryOfKindAt(m_skillSelectKind, row, own, character);
            if (category) {
                if (m_savedMenuCursor == 1) {
                    character->SetSecondarySkillCategory(category->m_id);
                } else if (m_savedMenuCursor >= 2 && m_savedMenuCursor <= 4) {
                    character->SetAbility(category->m_id, m_savedMenuCursor - 1);
                }
            }
        }
        m_menuCursor = m_savedMenuCursor;
        m_listScrollOffset = 0;
        SetSkillSelectPanelVisible(false);
    } else if (m_rosterSkillsFade.visible) {
        // Row 0 only sets kind 0 and opens nothing. Rows 1 to 4 open the list with kind row-1, so
        // row 1 also uses kind 0.
        if (m_menuCursor == 0) {
            m_skillSelectKind = 0;
        } else if (m_menuCursor >= 1 && m_menuCursor <= 4) {
            m_skillSelectKind = m_menuCursor - 1;
            SetSkillSelectPanelVisible(true);
            m_savedMenuCursor = m_menuCursor;
            RefreshActionMenu();
        }
    } else if (m_classChangeFade.visible) {
        // The first confirm picks the class on the cursor's row, as a click on it does; row 0 is the class
        // the character has, with nothing to change to.
        if (!m_classChangeConfirmOpen) {
            if (row > 0) {
                ClassChangeSelectClass();
            }
        } else {
            ConfirmClassChange();
        }
    } else if (m_rosterClassFade.visible) {
        SetClassChangePanelVisible(true);
        RefreshActionMenu();
    } else if (m_abilityListFade.visible) {
        ConfirmLearnAbility(character, row);
    } else if (m_rosterAbilitiesFade.visible) {
        // The chosen class loses its new-class flag, within the same 0 to 19 bound
        // ConfirmLearnAbility checks. The ability list opens at kind 0 even for a class outside
        // that bound, and ConfirmLearnAbility then ignores its rows.
        if (character) {
            m_abilityClass = character->GetUnlockedClassAt(row);
            if (m_abilityClass >= 0 && m_abilityClass < 20) {
                character->m_progress.m_newClassJob[m_abilityClass] = false;
            }
        }
        SetAbilityListPanelVisible(true);
        SetRosterAbilitiesPanelVisible(false);
        // The row is saved before the ability list opens.
        m_savedMenuCursor = row;
        m_abilityKind = 0;
        RefreshActionMenu();
    } else if (m_petsFade.visible) {
        PartyRosterPetSelect();
    } else if (m_turnMenuFade.visible) {
        // Turn menu rows 0 to 5 are equip, class, skills, abilities, pets and dismiss.
        switch (m_menuCursor) {
        case 0: PartyRosterEquip(); break;
        case 1: PartyRosterClass(); break;
        case 2: PartyRosterSkills(); break;
        case 3: PartyRosterAbilities(); break;
        case 4: PartyRosterPets(); break;
        case 5: PartyRosterDismiss(); break;
        default: break;
        }
    }
}

// Kind 0 lists the skills in the class's own category; any other kind lists categories found by
// kind and class. A skill already learned, or too few job points for that class, prints a warning
// and changes nothing. Otherwise the skill is learned and its cost is taken from that class's
// points, e.g. cost 150 out of 200 leaves 50.
void TeskGame::ConfirmLearnAbility(Player* character, int row)
{
    if (!character || !m_skillDatabase || m_abilityClass < 0 || m_abilityClass >= 20) {
        return;
    }
    std::string id;
    std::string name;
    int cost = 0;
    bool category = false;
    if (m_abilityKind == 0) {
        const Skill* skill =
            m_skillDatabase->GetCategorySkillAt(m_skillDatabase->GetClassCategoryId(m_abilityClass), row, nullptr);
        if (!skill) {
            return;
        }
        id = skill->m_id;
        name = skill->m_name;
        cost = skill->m_jpCost;
    } else {
        const SkillCategory* found = m_skillDatabase->FindClassCategoryAt(m_abilityKind, m_abilityClass, row);
        if (!found) {
            return;
        }
        id = found->m_id;
        name = found->m_name;
        cost = found->m_jpCost;
        category = true;
    }
    const char* what = category ? "skill category" : "skill ability";
    if (character->HasLearnedSkill(id)) {
        std::printf("WARNING: We are trying to learn a %s that we have already learned - %s\n", what, name.c_str());
    } else if (character->m_progress.m_jobPoints[m_abilityClass] < cost) {
        std::printf("Warning: We are trying to learn a %s when we do not have enough class job points - %s\n", what,
                    name.c_str());
    } else {
        character->LearnSkill(id, m_abilityClass);
        character->AddJobPoints(m_abilityClass, -cost, false, 0.0f);
    }
}

// Exploration and battle setup return false, so they never play the press sound; end of battle and
// unhandled states always do.
bool TeskGame::ConfirmInGame()
{
    switch (m_gameState) {
    case GAME_STATE__EXPLORATION:
        ConfirmExploration();
        return false;
    case GAME_STATE__SETUP_BATTLE:
        PlaceCharacterOnTile();
        return false;
    case GAME_STATE__BATTLE:
        return ConfirmBattle();
    case GAME_STATE__END_BATTLE:
        ConfirmEndBattle();
        return true;
    case GAME_STATE__DIALOG:
        return ConfirmDialog();
    default:
        return true;
    }
}

// With nobody near, every object in view is opened and the explorer turns toward each one in turn,
// ending up facing the last; if any was opened, the board dialog starts. With characters near,
// each pair turns to face each other.
void TeskGame::ConfirmExploration()
{
    Player* explorer = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!explorer) {
        return;
    }
    const std::vector<Player*> nearby = explorer->GetNearbyCharacters();
    const std::vector<WorldObject*> objects = explorer->GetObjectsInView();
    if (nearby.empty()) {
        bool opened = false;
        for (WorldObject* object : objects) {
            if (!object) {
                continue;
            }
            object->Open();
            explorer->TurnTowardDirection(object->position - explorer->m_position);
            opened = true;
        }
        if (opened) {
            StartExplorationDialog("exploration_dialog_board");
        }
        return;
    }
    for (Player* other : nearby) {
        other->TurnTowardDirection(explorer->m_position - other->m_position);
        explorer->TurnTowardDirection(other->m_position - explorer->m_position);
    }
    // Only the last nearby character's dialog starts, and "-" means it has none. That character's
    // action timer is set to its duration and it switches to its idle animation.
    Player* last = nearby.back();
    if (last->GetExplorationDialog() != "-") {
        StartExplorationDialog(last->GetExplorationDialog());
        m_dialogStartsBattle = last->m_dialogStartsBattle;
        last->m_actionTimer = last->m_actionDuration;
        last->SetIdleAnimation(true);
    }
}

bool TeskGame::ConfirmBattle()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // While the battle is decided, while the current character is AI-controlled, acting, moving or
    // not on the player's side, or while the camera moves or shakes, confirm does nothing but play
    // the press sound.
    if (m_battleWon || m_battleLost || !current || !m_tileManager || current->IsAIControlled() || current->IsActionRunning() ||
        current->m_moving || IsCameraMoving() || m_cameraShake.active || !current->IsOnPlayerSide()) {
        return true;
    }
    switch (m_turnState) {
    case TURN_STATE__NO_ACTION: {
        // When m_rosterCharacter is the current character, the turn menu opens. Otherwise the
        // camera returns to the current character and the turn state waits for that move.
        if (m_rosterCharacter == current) {
            FocusCameraOnCurrentCharacter();
            SetTurnState(TURN_STATE__MENU_SELECT);
            RefreshActionMenu();
            SetTurnMenuPanelVisible(true);
            BuildGuiPage(GUI_PAGE__TURN_MENU);
        } else {
            ReturnCameraToCurrentCharacter();
            SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
            RefreshActionMenu();
        }
        return true;
    }
    case TURN_STATE__MENU_SELECT:
        return ConfirmMenuSelect();
    case TURN_STATE__MOVEMENT:
        return ConfirmMovement(*current);
    case TURN_STATE__ATTACK:
        return ConfirmAttack(*current);
    case TURN_STATE__SET_DIRECTION:
        // The facing is accepted only once the turn menu panel has fully faded out. The ended flag
        // EndTurn fills is not read here.
        if (m_turnMenuFade.alpha <= 0.0f) {
            bool ended = false;
            EndTurn(current, ended, false, false);
        }
        return true;
    default:
        return true;
    }
}

bool TeskGame::ConfirmMenuSelect()
{
    // With mouse controls, nothing happens here but the press sound plays.
    if (m_mouseControls) {
        return true;
    }
    // Equipment change returns false, so it plays no press sound.
    if (m_equipChangeFade.visible) {
        EquipmentChangeSelectEquipment();
        return false;
    }
    if (m_equipMenuFade.visible) {
        EquipmentSelectSlot();
    } else if (m_skillMenuFade.visible) {
        SkillMenuSelectSkill();
    } else if (m_actionMenuFade.visible) {
        switch (m_menuCursor) {
        case 0: ActionMenuAttack(); break;
        case 1: ActionMenuSkill1(); break;
        case 2: ActionMenuSkill2(); break;
        case 3: ActionMenuSkillSpecial(); break;
        case 4: ActionMenuDefend(); break;
        default: break;
        }
    } else {
        // Rows 0 to 2 are skipped while unavailable, and equip is also barred in a draft arena;
        // wait on row 3 is always allowed.
        switch (m_menuCursor) {
        case 0:
            if (!IsMenuRowUnavailable(0)) {
                TurnMenuMove();
            }
            break;
        case 1:
            if (!IsMenuRowUnavailable(1)) {
                TurnMenuAction();
            }
            break;
        case 2:
            if (!IsMenuRowUnavailable(2) && !m_draftArena) {
                TurnMenuEquip();
            }
            break;
        case 3:
            TurnMenuWait();
            break;
        default:
            break;
        }
    }
    return true;
}

bool TeskGame::ConfirmMovement(Player& current)
{
    // The cursor tile is stored in m_targetTile even when the move is refused.
    m_targetTile = GetConfirmCursorTile();
    const std::vector<Tile*>& movement = m_tileManager->m_movementTiles;
    const bool listed = m_targetTile && std::find(movement.begin(), movement.end(), m_targetTile) != movement.end();
    if (!listed || m_targetTile == current.m_tile) {
        // The walk's own checks print the refusal; a refused move starts nothing.
        bool moved = false;
        MoveCharacterToTile(&current, m_targetTile, moved);
        return false;
    }
    // An accepted move glides the camera for kMoveFocusTime seconds to just above the character's
    // feet. The target tile is stored, the step is marked not yet issued, and the turn state moves
    // to the walk.
    if (m_camera) {
        GlideConfirmCamera(*m_camera, current.m_position + glm::vec3(0.0f, kFocusRaise, 0.0f), kMoveFocusTime,
                      EaseInOutQuad);
    }
    StoreCameraInAllModeSlots();
    m_moveTargetTile = m_targetTile;
    m_stepIssued = false;
    SetTurnState(TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    m_tileManager->m_cursorSendCooldown = kCursorCooldown;
    SetActionBannerPanelVisible(true);
    return true;
}

bool TeskGame::ConfirmAttack(Player& current)
{
    // m_selectedSkill takes the current character's skill before the checks, so a refused attack
    // still leaves it set.
    Skill* skill = current.m_selectedSkill;
    float mpCost = 0.0f;
    bool itemMissing = false;
    if (skill) {
        if (skill->m_attackType == SKILL_ATTACK_TYPE__RACIAL_SKILL) {
            current.UseRacialAbility();
        } else if (skill->m_attackType == SKILL_ATTACK_TYPE__COMPANION_SKILL) {
            current.UsePetAbility();
        }
        m_selectedSkill = skill;
        mpCost = skill->m_mpCost;
        // A skill that names an item type needs that type to be known to the item store with a
        // quantity above 0.
        if (skill->m_itemType != 0) {
            const ItemType* item = m_itemManager ? m_itemManager->FindItemType(skill->m_itemType) : nullptr;
            itemMissing = !item || item->m_quantity <= 0;
        }
    }
    // Magic attacks, and any attack with an MP cost, are refused when the cost exceeds the current
    // MP: cost 12 with 10 MP left is refused, while 10 with 10 passes. A magic attack with no
    // skill costs 0 and never fails this.
    if ((current.m_attackType == ATTACK_TYPE__MAGIC || mpCost != 0.0f) && mpCost > current.m_progress.m_mp) {
        std::printf("WARNING: Not enough magic left to cast spell: %s\n", skill ? skill->m_name.c_str() : "");
        PlayRefusedAttackCue(INVALID_ACTION_TYPE__NOT_ENOUGH_MAGIC_TO_CAST_SPELL);
        return false;
    }
    if (itemMissing) {
        // itemMissing is set only when there is a skill, so skill is not null here.
        std::printf("WARNING: Not enough quantity to use item: %s\n", skill->m_name.c_str());
        PlayRefusedAttackCue(INVALID_ACTION_TYPE__NOT_ENOUGH_QUANTITY_TO_USE_ITEM);
        return false;
    }
    Tile* target = GetConfirmCursorTile();
    const std::vector<Tile*>& attack = m_tileManager->m_attackTiles;
    if (!target || std::find(attack.begin(), attack.end(), target) == attack.end()) {
        std::printf("WARNING: Cannot attack this tile because it is not in attack list.\n");
        PlayRefusedAttackCue(INVALID_ACTION_TYPE__CANNOT_ATTACK_TILE_NOT_IN_ATTACK_LIST);
        return false;
    }
    // m_characterManager is not null here, since ConfirmBattle only gets this far with a current
    // character taken from it.
    Player* victim = m_characterManager->GetCharacterOnTile(target);
    WorldObject* interactable = m_objectManager ? m_objectManager->FindInteractableObjectOnTile(target) : nullptr;
    m_interactionInRange = false;
    // An interactable object counts as in reach only for an attack with no skill and within
    // kInteractionReach on the x-z plane; e.g. a target 2 along x and 1 along z is about 2.24 away
    // and in reach.
    if (interactable && !skill) {
        const glm::vec2 apart(target->position.x - current.m_position.x, target->position.z - current.m_position.z);
        m_interactionInRange = glm::length(apart) <= kInteractionReach;
    }
    if (skill && skill->m_attackType == SKILL_ATTACK_TYPE__RANGED_SHOT) {
        const Equipment* right = current.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
        // An empty right hand gives -1, which fails the weapon test.
        const int weaponClass = right ? right->weaponClass : -1;
        if (weaponClass != WEAPON_CLASS__BOW && weaponClass != WEAPON_CLASS__CROSSBOW &&
            weaponClass != WEAPON_CLASS__PISTOL) {
            std::printf("WARNING: Cannot cast ranged skills without a ranged weapon equipped.\n");
            PlayRefusedAttackCue(INVALID_ACTION_TYPE__CANNOT_INTERACT_WITH_TILE);
            return false;
        }
    }
    // Out of reach, a tile with an interactable is refused outright. Otherwise, unless the skill
    // targets empty tiles, the tile needs a character that has not been removed and whose
    // knocked-out state matches what the skill targets, in both directions.
    if (!m_interactionInRange) {
        if (interactable) {
            std::printf("WARNING: Cannot interaction with this tile because: it contains an interactable item and we "
                        "are not close enough, or we are trying to interact with a skill.\n");
            PlayRefusedAttackCue(INVALID_ACTION_TYPE__CANNOT_INTERACT_WITH_TILE);
            return false;
        }
        if (!current.SelectedSkillTargetsEmptyTiles() &&
            (!victim || victim->m_removed || victim->m_knockedOut != current.SelectedSkillTargetsKnockedOut())) {
            std::printf("WARNING: Cannot attack this tile because: can't attack empty tiles, or we can't target "
                        "knocked out characters, or we can ONLY target knocked out characters.\n");
            PlayRefusedAttackCue(INVALID_ACTION_TYPE__CANNOT_ATTACK_EMPTY_TILE);
            return false;
        }
    }
    // A charged skill that asks for confirmation and has a character on its tile opens the popup
    // first and returns. The next confirm, with the popup visible, skips this check and commits.
    if (skill && skill->m_confirmChargedTarget && current.SelectedSkillTargetsEmptyTiles() && skill->m_chargeTurns > 0 &&
        victim && !m_popupFade.visible) {
        SetPopupPanelVisible(true, true, false);
        BuildGuiPage(GUI_PAGE__POPUP);
        return true;
    }
    if (m_popupFade.visible && m_popupSpellTarget) {
        // The popup's answer: the tile (the first answer) or the character standing on it.
        m_chargedTargetChoice = m_popupChoice == 1;
    }
    CommitAttack(current, target, victim, skill);
    return true;
}

// A skill without m_keepsMovement uses up the character's move. A skill with one or more charge
// turns counts as charged: it passes false as SetActionDuration's second argument and does not dim
// the uninvolved characters.
void TeskGame::CommitAttack(Player& current, Tile* target, Player* victim, Skill* skill)
{
    StoreCameraInAllModeSlots();
    SetActionTarget(&current, target);
    bool charged = false;
    m_skillFromMenu = skill != nullptr;
    m_interactionAction = m_interactionInRange;
    if (skill) {
        if (!skill->m_keepsMovement) {
            current.m_canMove = false;
        }
        charged = skill->m_chargeTurns >= 1;
    }
    current.SetActionDuration(victim, !charged);
    // The camera glides to a point between the two (halfway for a blow) and zooms to the action distance.
    const glm::vec3 feet = current.m_position;
    // Feet at (0,0,0) and a melee target at (2,0,4) give a focus of (1,0.225,2); any other attack
    // type focuses on the target raised by 0.225.
    const float share = current.m_attackType == ATTACK_TYPE__MELEE ? 0.5f : 1.0f;
    const glm::vec3 focus = feet + (target->position - feet) * share + glm::vec3(0.0f, kFocusRaise, 0.0f);
    // A queued action with only its actor set is enough for FocusChargedAction to frame this
    // action; m_zoomOffset then takes the negated zoom tween change.
    QueuedAction framing;
    framing.actor = &current;
    FocusChargedAction(framing, focus, target->position);
    m_zoomOffset = -m_zoomTween.change;
    // Targeting the character's own tile leaves its facing as it was. In a multiplayer match the
    // new facing is also sent to the others.
    if (target != current.m_tile) {
        current.TurnTowardDirection(target->position - feet);
        if (m_multiplayerMatch) {
            SendSetDirectionTurn(current.m_kobitIndex, target->position - feet);
        }
    }
    m_selectedSkill = skill;
    m_tileManager->m_cursorSendCooldown = kCursorCooldown;
    SetActionBannerPanelVisible(true);
    HideTargetPreviewPanels();
    if (m_popupFade.visible) {
        SetPopupPanelVisible(false, false, false);
    }
    SetTurnState(TURN_STATE__DO_ACTION);
    if (!charged && !m_interactionInRange) {
        DimUninvolvedCharacters();
    }
}

void TeskGame::ConfirmEndBattle()
{
    if (m_battleWon && m_characterManager) {
        // After a win, the first confirm schedules the rewards panel with a delay of 0.5 s plus
        // 0.25 s per player-controlled character, e.g. 1.25 s for three; AI characters add
        // nothing.
        if (!m_victoryRewardsStarted) {
            int people = 0;
            for (const Player* character : m_characterManager->m_characters) {
                people += character->IsAIControlled() ? 0 : 1;
            }
            StartRewardsPanelDelay(0.5f + 0.25f * static_cast<float>(people));
            m_victoryRewardsStarted = true;
            return;
        }
        // Later confirms close the battle with the camera flyover once the loot has been revealed.
        if (m_rewardsPanel.armed && m_rewardsPanel.showDelay <= 0.0f && m_rewardsPanel.revealed) {
            PlayCameraFlyover();
        }
        return;
    }
    // After a loss every confirm closes the battle with the camera flyover.
    if (m_battleLost) {
        PlayCameraFlyover();
    }
}

bool TeskGame::ConfirmDialog()
{
    // As in the party roster, the tested panels run from the top down, and only the first visible
    // one handles the press.
    const int row = m_listScrollOffset + m_menuCursor;
    if (m_equipChangeFade.visible) {
        EquipmentChangeSelectEquipment();
        return false;
    }
    if (m_equipMenuFade.visible) {
        EquipmentSelectSlot();
    } else if (m_popupFade.visible) {
        // Choice 1 buys the row; any choice closes the popup.
        if (m_popupChoice == 1) {
            BuyShopEntry(row);
        }
        SetPopupPanelVisible(false, false, false);
    } else if (m_shopFade.visible) {
        const Equipment* entry = GetShopEntry(row);
        // The purchase popup opens only for an entry with stock, meaning any nonzero quantity
        // including -1, whose cost the player can cover; e.g. 80 currency cannot open a 100-cost
        // entry, while exactly 100 can.
        if (entry && entry->quantity != 0 && m_itemManager && m_itemManager->m_currency >= entry->currencyCost) {
            SetPopupPanelVisible(true, false, true);
            BuildGuiPage(GUI_PAGE__POPUP);
        }
    } else if (m_itemMenuFade.visible) {
        // Item menu rows: 0 opens the shop on its first tab, 2 opens equipment, and 3 advances the
        // dialog and closes the menu. Row 1 does nothing here.
        if (m_menuCursor == 0) {
            SetShopPanelVisible(true);
            m_shopTab = 0;
            RefreshActionMenu();
            if (m_itemManager) {
                // Both lists are emptied before the import, so no stock from an earlier shop is
                // carried over.
                m_itemManager->ClearShop();
                m_itemManager->ClearOnlineInventory();
                // The shop of whoever the explorer last came near; nobody near reads no file.
                const Player* keeper = GetShopkeeper();
                if (keeper && keeper->m_shopName != "-") {
                    m_itemManager->ImportShop(keeper->m_shopName);
                }
            }
        } else if (m_menuCursor == 2) {
            SetEquipMenuPanelVisible(true);
            RefreshActionMenu();
        } else if (m_menuCursor == 3) {
            if (m_dialogBox) {
                m_dialogBox->Advance();
            }
            SetItemMenuPanelVisible(false);
        }
    } else if (!m_classChangeFade.visible) {
        if (m_dialogBox) {
            m_dialogBox->Advance();
        }
    } else if (!m_mouseControls) {
        if (!m_classChangeConfirmOpen) {
            if (row > 0) {
                ClassChangeSelectClass();
            }
        } else {
            ConfirmClassChange();
        }
    }
    return true;
}

Equipment* TeskGame::GetShopEntry(int row) const
{
    // Null for a row with no entry; both callers check before using it.
    return LookUpShopRow(row).entry;
}

// Reached from the popup's answer, which ConfirmDialog opens only for an entry with stock that the
// player can afford.
void TeskGame::BuyShopEntry(int row)
{
    Equipment* entry = GetShopEntry(row);
    if (!entry || !m_itemManager) {
        return;
    }
    // Nothing is charged for an entry the item store doesn't know (nothing would reach the inventory).
    if (!m_itemManager->AddToInventory(entry->equipmentId, 1)) {
        return;
    }
    m_itemManager->AddCurrency(-entry->currencyCost);
    // A stock of -1 never runs out.
    if (entry->quantity != -1) {
        // A stock of 3 drops to 2; one at -1 stays -1.
        --entry->quantity;
    }
}

// Takes the same last nearby character that ConfirmExploration starts its dialog from, as long as
// the nearby list has not changed since then.
Player* TeskGame::GetShopkeeper() const
{
    const Player* explorer = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!explorer) {
        return nullptr;
    }
    const std::vector<Player*> nearby = explorer->GetNearbyCharacters();
    return nearby.empty() ? nullptr : nearby.back();
}
