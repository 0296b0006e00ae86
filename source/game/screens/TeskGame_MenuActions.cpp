// Battle menu and party roster actions: character placement changes, the turn, action, skill and
// equipment menus, quitting from the pause menu, and picking a companion pet.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/GameSoundSink.h"
#include "core/MenuCursorRules.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "world/TileManager.h"

#include <cstdio>
#include <string>

namespace {

// Handles menu presses in battle and in the party roster: cycling the character being placed, the
// turn, action and skill menus, the equipment slot and change lists, quitting from the pause menu
// and choosing a pet. The handlers read the current or menu character, act on it, then change
// which panels are visible; the turn, action and equipment handlers also remove the GUI page they
// came from and, where a menu follows, build its page. m_listScrollOffset plus m_menuCursor gives
// the chosen list row. m_skillMenuCategory (0 primary, 1 secondary, 2 special) and
// m_selectedEquipSlot with m_equipListKind carry a menu's choice into the next handler, and
// SkillMenuSelectSkill also queues a charged skill's action in place of any one still pending.
constexpr float kPlacementRepeatLock = 0.45f;
// Fade time for the pause menu panel on quitting; the placement panel fades over 0.5.
constexpr float kMenuPanelFade = 0.25f;
// The list kind that marks an armour list; any other kind is treated as a weapon class list.
constexpr int kArmourListKind = WEAPON_CLASS__ARMOR;
constexpr int kEquipChangeOfItem = 1;     // EquipmentModificationType "change"
constexpr int kEquipRemoveOfItem = 2;     // EquipmentModificationType "remove"

// One cell of the pet panel: the name and item type passed to EquipFreeRosterPet.
struct PetCell {
    const char* name;
    int itemType;
};

// Rows are the menu cursor, columns the menu column of the pets panel.
constexpr PetCell kPetGrid[5][4] = {
    {{"Cat", 10}, {"Panda", 15}, {"Pigeon", 20}, {"Penguin", 25}},
    {{"Dog", 11}, {"Parrot", 16}, {"Goldfish", 21}, {"Slime", 26}},
    {{"Piglet", 12}, {"Bat", 17}, {"Turtle", 22}, {"Ghost", 27}},
    {{"Bear", 13}, {"Eagle", 18}, {"Crab", 23}, {"Mini-Dragon", 28}},
    {{"Squirrel", 14}, {"Bees", 19}, {"Frog", 24}, {"Mini-skeleton", 29}},
};

} // namespace

// Moves the placing index by step through the placement list and makes that character the one
// being placed. A call made while m_stepRepeatTimer is above zero is ignored, and each accepted
// call re-arms the timer to 0.45 and plays the placement sound, even when the list is empty.
void TeskGame::ChangePlacementCharacter(int step)
{
    if (m_stepRepeatTimer > 0.0f) {
        return;
    }
    if (m_characterManager && !m_characterManager->m_placementCharacters.empty()) {
        CharacterManager& characters = *m_characterManager;
        const int count = static_cast<int>(characters.m_placementCharacters.size());
        // WrapMenuIndex receives the current index, the step and the list size.
        const int index = WrapMenuIndex(characters.m_placingIndex, step, count);
        characters.m_placingIndex = index;
        characters.m_placingCharacter = characters.m_placementCharacters[index];
    }
    m_stepRepeatTimer = kPlacementRepeatLock;
    if (m_gameSounds) {
        m_gameSounds->PlaySound(SoundEvent(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT));
    }
}

void TeskGame::PlacementChangeLeft() { ChangePlacementCharacter(1); }
void TeskGame::PlacementChangeRight() { ChangePlacementCharacter(-1); }

// Plays the invalid action sound tagged with the given character; without the game sound sink it
// does nothing.
void TeskGame::PlayInvalidActionSound(const Player* character)
{
    if (!m_gameSounds) {
        return;
    }
    SoundEvent event(SOUND_EVENT_TYPE__INVALID_ACTION);
    event.currentCharacter = SoundEventCharacter(character);
    m_gameSounds->PlaySound(event);
}

void TeskGame::SkillMenuSelectSkill()
{
    Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!c) {
        return;
    }
    // Category 2 reads the character's special skills; 0 and 1 look up the primary or secondary
    // category id in the skill database.
    const SkillCategory* special = m_skillMenuCategory == 2 ? c->GetSpecialSkills() : nullptr;
    std::string categoryId;
    const SkillCategory* category = nullptr;
    if (m_skillDatabase && (m_skillMenuCategory == 0 || m_skillMenuCategory == 1)) {
        categoryId = m_skillMenuCategory == 0 ? c->GetPrimarySkillCategory() : c->GetSecondarySkillCategory();
        category = m_skillDatabase->FindCategory(categoryId);
    }
    // Any other category, or one that cannot be resolved, stops here with a warning and leaves the
    // selected skill unchanged.
    if (!special && !category) {
        std::printf("WARNING: The skill category that is selected is not valid, so we cannot correctly set a "
                    "skill to use!\n");
        return;
    }
    // A database category with no skills for this character does nothing.
    if (category && m_skillDatabase->CountCategorySkills(categoryId, c) <= 0) {
        return;
    }
    // The row in the whole list: a scroll offset of 3 and cursor 2 pick row 5.
    const int row = m_listScrollOffset + m_menuCursor;
    Skill* skill = nullptr;
    if (category) {
        skill = m_skillDatabase->GetCategorySkillAt(categoryId, row, c);
    } else if (row >= 0 && row < static_cast<int>(special->m_skills.size())) {
        // A row outside the special list means no skill.
        skill = special->m_skills[row];
    }
    // The selection is stored before the checks, so a locked or unaffordable skill stays selected
    // even though the turn goes no further.
    c->m_selectedSkill = skill;
    if (skill && skill->m_disabled) {
        std::printf("WARNING: The skill selected is currently locked, so cannot be used!\n");
        PlayInvalidActionSound(c);
        return;
    }
    if (skill && skill->m_mpCost > c->m_progress.m_mp) {
        std::printf("WARNING: Not enough magic left to cast spell: %s\n", skill->m_name.c_str());
        PlayInvalidActionSound(c);
        return;
    }
    // A null skill is stored too; attack tiles are computed from it, and when there are none the
    // menus stay as they are.
    c->UpdateAttackType();
    c->CalculateAttackTiles();
    if (!m_tileManager || m_tileManager->m_attackTiles.empty()) {
        return;
    }
    // With attack tiles, the state becomes attack and the menu panels are hidden before the
    // targets are collected.
    SetTurnState(TURN_STATE__ATTACK);
    SetTurnMenuPanelVisible(false);
    SetTargetCharacterPanelVisible(false);
    SetActiveCharacterPanelVisible(false);
    SetEquipMenuPanelVisible(false);
    SetActionMenuPanelVisible(false);
    SetSkillMenuPanelVisible(false);
    m_rosterCharacter = c;
    bool anyTarget = false;
    CollectActionTargets(anyTarget);
    // Only a skill that charges over turns, with an action queue present, goes on to queue an
    // action.
    if (!skill || skill->m_chargeTurns <= 0 || !m_actionQueue) {
        return;
    }
    // The preview may have ended meanwhile with the turn advance: only one still queued is completed.
    for (const auto& queued : m_actionQueue->actions) {
        if (queued.get() == m_pendingChargedAction) {
            m_actionQueue->CompleteAction(m_pendingChargedAction);
            break;
        }
    }
    // Cleared whether or not the old action was found, so a stale pointer is never completed
    // later.
    m_pendingChargedAction = nullptr;
    const Player* highest = m_characterManager->GetHighestTurnScoreCharacter();
    if (highest) {
        // The charged action is scored below the highest turn score: 50 with two charge turns
        // gives 50 - 20 + 9 = 39; with no highest character nothing is queued and the pending
        // action stays null.
        const int score = highest->m_turnScore - 10 * skill->m_chargeTurns + 9;
        m_pendingChargedAction = m_actionQueue->AddAction(score, c, c, nullptr, nullptr, skill, true, false);
    }
}

// ---- turn, action and skill menus ----

void TeskGame::HideTurnMenuGroup()
{
    // Hides the four panels shared by the move, wait and attack flows; the action and skill panels
    // are left to the callers.
    SetTurnMenuPanelVisible(false);
    SetTargetCharacterPanelVisible(false);
    SetActiveCharacterPanelVisible(false);
    SetEquipMenuPanelVisible(false);
}

// Enters direction choice: the picked direction resets to 0 and, given a character, its direction
// indicator is highlighted and it turns to the nearest axis.
void TeskGame::StartChoosingDirection(Player* character)
{
    SetTurnState(TURN_STATE__SET_DIRECTION);
    m_pickedDirection = 0;   // the facing is chosen anew
    if (character) {
        character->SetDirectionIndicatorHighlight(true);
        character->TurnToNearestAxis();
    }
}

// Movement tiles are computed before the state becomes movement; without a current character the
// state still changes.
void TeskGame::TurnMenuMove()
{
    Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (c) {
        c->CalculateMovementTiles();
    }
    SetTurnState(TURN_STATE__MOVEMENT);
    HideTurnMenuGroup();
    RemoveGuiPage(GUI_PAGE__TURN_MENU);
}

void TeskGame::TurnMenuAction()
{
    // The turn menu stays visible under the action menu.
    SetActionMenuPanelVisible(true);
    RefreshActionMenu();
    RemoveGuiPage(GUI_PAGE__TURN_MENU);
    BuildGuiPage(GUI_PAGE__ACTION_MENU);
}

// The same page swap as the action menu, but to the equipment menu page; the turn menu panel is
// not hidden here either.
void TeskGame::TurnMenuEquip()
{
    SetEquipMenuPanelVisible(true);
    RefreshActionMenu();
    RemoveGuiPage(GUI_PAGE__TURN_MENU);
    BuildGuiPage(GUI_PAGE__EQUIPMENT_MENU);
}

// Waiting clears both tile highlights and goes straight to choosing a direction.
void TeskGame::TurnMenuWait()
{
    if (m_tileManager) {
        m_tileManager->m_movementTiles.clear();
        m_tileManager->m_attackTiles.clear();
    }
    StartChoosingDirection(m_characterManager ? m_characterManager->m_currentCharacter : nullptr);
    HideTurnMenuGroup();
    RemoveGuiPage(GUI_PAGE__TURN_MENU);
}

// The selected skill is cleared before the attack type and tiles are computed; only with at least
// one attack tile does the turn move on and m_skillMenuCategory become -1.
void TeskGame::ActionMenuAttack()
{
    Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (c) {
        c->m_selectedSkill = nullptr;
        c->UpdateAttackType();
        c->CalculateAttackTiles();
        if (m_tileManager && !m_tileManager->m_attackTiles.empty()) {
            SetTurnState(TURN_STATE__ATTACK);
            HideTurnMenuGroup();
            SetActionMenuPanelVisible(false);
            m_skillMenuCategory = -1;
        }
    }
    // Without targets the action menu stays, without its buttons; the keys still drive it.
    RemoveGuiPage(GUI_PAGE__ACTION_MENU);
}

// Shows the skill panel, hides the tooltip, refreshes the menu, then records the category that
// SkillMenuSelectSkill reads.
void TeskGame::OpenSkillMenu(int category)
{
    SetSkillMenuPanelVisible(true);
    SetTooltipPanelVisible(false);
    RefreshActionMenu();
    m_skillMenuCategory = category;
}

// Without a resolvable primary category the skill panel stays closed, yet the action menu page is
// still replaced by the skill menu page.
void TeskGame::ActionMenuSkill1()
{
    const Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (c && m_skillDatabase && m_skillDatabase->FindCategory(c->GetPrimarySkillCategory())) {
        OpenSkillMenu(0);
    }
    RemoveGuiPage(GUI_PAGE__ACTION_MENU);
    BuildGuiPage(GUI_PAGE__SKILL_MENU);
}

// Unlike the primary button, an unresolvable secondary category leaves the action menu page in
// place.
void TeskGame::ActionMenuSkill2()
{
    const Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!c || !m_skillDatabase || !m_skillDatabase->FindCategory(c->GetSecondarySkillCategory())) {
        return;
    }
    OpenSkillMenu(1);
    RemoveGuiPage(GUI_PAGE__ACTION_MENU);
    BuildGuiPage(GUI_PAGE__SKILL_MENU);
}

// The special list needs no database check; a row outside it selects no skill in
// SkillMenuSelectSkill.
void TeskGame::ActionMenuSkillSpecial()
{
    OpenSkillMenu(2);
    RemoveGuiPage(GUI_PAGE__ACTION_MENU);
    BuildGuiPage(GUI_PAGE__SKILL_MENU);
}

// Defending clears the selected skill and, in a multiplayer match with a tile manager, sends the
// character's grid cell.
void TeskGame::ActionMenuDefend()
{
    Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!c) {
        return;
    }
    c->m_selectedSkill = nullptr;
    c->StartDefending();
    if (m_multiplayerMatch && m_tileManager) {
        int32_t x = 0, y = 0;
        m_tileManager->NodeToGrid(c->m_currentNode, x, y);
        SendDefendTurn(c->m_kobitIndex, x, y);
    }
    // Under release rules defending spends both the action and the equip for this turn.
    if (m_releaseRules) {
        c->m_canAct = false;
        c->m_canEquip = false;
    }
    // A character that can still move returns to the turn menu; otherwise the turn goes on to
    // choosing a direction.
    if (c->CanMove()) {
        SetTurnState(TURN_STATE__MENU_SELECT);
        SetActionMenuPanelVisible(false);
        RefreshActionMenu();
        BuildGuiPage(GUI_PAGE__TURN_MENU);
    } else {
        SetTurnMenuPanelVisible(false);
        SetActiveCharacterPanelVisible(false);
        SetActionMenuPanelVisible(false);
        StartChoosingDirection(c);
    }
    RemoveGuiPage(GUI_PAGE__ACTION_MENU);
}

// ---- equipment slot menu and change list (the battle's and the party roster's) ----

void TeskGame::EquipmentSelectSlot()
{
    // Weapon slots choose a sword or shield list and head through accessory the armour list; any
    // other cursor row keeps the previous slot and kind, while the change panel still opens.
    const int slot = m_menuCursor;
    if (slot == EQUIPMENT_TYPE__WEAPON_RIGHT) {
        m_selectedEquipSlot = slot;
        m_equipListKind = WEAPON_CLASS__SWORD;
    } else if (slot == EQUIPMENT_TYPE__WEAPON_LEFT) {
        m_selectedEquipSlot = slot;
        m_equipListKind = WEAPON_CLASS__SHIELD;
    } else if (slot >= EQUIPMENT_TYPE__EQUIP_HEAD && slot <= EQUIPMENT_TYPE__EQUIP_ACCESSORY) {
        m_selectedEquipSlot = slot;
        m_equipListKind = kArmourListKind;
    }
    SetEquipChangePanelVisible(true);
    // The change list opens on its first tab, and the slot row is saved so that returning restores
    // the cursor.
    m_listTab = 0;
    m_savedMenuCursor = slot;
    RefreshActionMenu();
    // The party roster and the battle use separate page pairs for the slot menu and the change
    // list.
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE);
    } else {
        RemoveGuiPage(GUI_PAGE__EQUIPMENT_MENU);
        BuildGuiPage(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
    }
}

// Armour lists are filtered by the character's allowed armour class; weapon lists need a weapon
// slot and a class in range, and take the weapon class at tab m_listTab from the class's main-hand
// or off-hand list.
Equipment* TeskGame::GetEquipmentChangeItem(const Player& character, int row) const
{
    if (!m_itemManager) {
        return nullptr;
    }
    const int slot = m_selectedEquipSlot;
    if (m_equipListKind == kArmourListKind) {
        return m_itemManager->GetInventoryArmor(slot, character.GetAllowedArmorClass(), row);
    }
    const int characterClass = character.GetClass();
    if ((slot != EQUIPMENT_TYPE__WEAPON_RIGHT && slot != EQUIPMENT_TYPE__WEAPON_LEFT) || !m_characterManager ||
        characterClass < 0 || characterClass >= kClassCount) {
        return nullptr;
    }
    const std::vector<int32_t>& tabs = slot == EQUIPMENT_TYPE__WEAPON_LEFT
                                           ? m_characterManager->m_classOffHandClasses[characterClass]
                                           : m_characterManager->m_classWeaponClasses[characterClass];
    // A class without weapons of that hand lists only the unequip row.
    if (m_listTab < 0 || m_listTab >= static_cast<int>(tabs.size())) {
        return nullptr;
    }
    return m_itemManager->GetInventoryWeapon(slot, tabs[m_listTab], row);
}

void TeskGame::EquipmentChangeSelectEquipment()
{
    Player* c = GetMenuCharacter();
    if (!c) {
        return;
    }
    const int slot = m_selectedEquipSlot;
    // A null item, whatever the reason, takes the unequip branch.
    Equipment* item = GetEquipmentChangeItem(*c, m_listScrollOffset + m_menuCursor);
    SoundEvent event(SOUND_EVENT_TYPE__EQUIPMENT);
    event.equipment.equipmentType = slot;
    event.equipment.weaponClass = m_equipListKind;
    if (item) {
        event.equipment.weaponClass = item->weaponClass;
        event.equipment.armorClass = item->armorClass;
        event.equipment.modificationType = kEquipChangeOfItem;
        // Whether Equip took the item is found by reading the slot back afterwards.
        c->Equip(slot, item, true);
        if (slot < 0 || slot >= kEquipmentSlots || c->m_equipment[slot] != item) {
            // Refused (a copy already worn, not for this class, a shield beside a two-handed weapon):
            // nothing changed, so the turn's action is not spent.
            PlayInvalidActionSound(c);
            return;
        }
    } else {
        // The unequip row: the sound tells what was taken off.
        const Equipment* worn = slot >= 0 && slot < kEquipmentSlots ? c->m_equipment[slot] : nullptr;
        if (worn) {
            event.equipment.weaponClass = worn->weaponClass;
            event.equipment.armorClass = worn->armorClass;
        }
        event.equipment.modificationType = kEquipRemoveOfItem;
        // Unequip runs even when the slot is already empty.
        c->Unequip(slot, true);
    }
    if (m_gameSounds) {
        m_gameSounds->PlaySound(event);
    }
    // Only a battle in a multiplayer match sends the change; an unequip sends an empty equipment
    // id.
    if (m_multiplayerMatch && m_gameMode == GAME_MODE__GAME) {
        SendEquipTurn(c->m_kobitIndex, slot, item ? item->equipmentId : std::string());
    }
    // Under release rules an equipment change spends the action; m_canEquip is left as it is.
    if (m_releaseRules) {
        c->m_canAct = false;
    }
    // The cursor returns to the slot row saved by EquipmentSelectSlot.
    m_menuCursor = m_savedMenuCursor;
    SetEquipChangePanelVisible(false);
    SetTooltipPanelVisible(false);
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        RemoveGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE);
        BuildGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
    } else {
        RemoveGuiPage(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
        BuildGuiPage(GUI_PAGE__EQUIPMENT_MENU);
    }
}

// ---- pause menu ----

void TeskGame::PauseMenuQuit()
{
    // Quitting marks the battle as quit and the match as ended, unpauses, and hides or fades out
    // the battle panels.
    m_battleQuit = true;
    PlayFrontEndFlyover();
    m_paused = false;
    // The end of the match stream then shows no victory screen.
    m_matchEnded = true;
    SetMainMenuPanelVisible(false, false);
    SetTargetCharacterPanelVisible(false);
    SetTurnMenuPanelVisible(false);
    SetActiveCharacterPanelVisible(false);
    SetActionMenuPanelVisible(false);
    SetSkillMenuPanelVisible(false);
    SetPopupPanelVisible(false, true, false);
    SetActionBannerPanelVisible(false);
    SetPanelFade(m_pauseMenuFade, false, kMenuPanelFade);
    SetEquipMenuPanelVisible(false);
    SetEquipChangePanelVisible(false);
    SetTargetPreviewPanelVisible(false);
    SetPanelFade(m_placementFade, false, 0.5f);
    SetTooltipPanelVisible(false);
    // A multiplayer match also closes its connection.
    if (m_multiplayerMatch) {
        m_messageHandler.StopConnection();
    }
}

// A cursor or column outside the 5 by 4 grid passes an empty name and item type 0; cursor 2 and
// column 1 pass Bat and 17.
void TeskGame::PartyRosterPetSelect()
{
    PetCell pet {"", 0};
    if (m_menuCursor >= 0 && m_menuCursor < 5 && m_menuColumn >= 0 && m_menuColumn < 4) {
        pet = kPetGrid[m_menuCursor][m_menuColumn];
    }
    EquipFreeRosterPet(pet.name, pet.itemType);
}
