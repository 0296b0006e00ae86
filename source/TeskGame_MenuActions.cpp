// Battle menu and party roster actions: character placement changes, choosing a skill from the skill
// menu, and picking a companion pet.
#include "TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/GameSoundSink.h"
#include "core/MenuCursorRules.h"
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

// Lock time in seconds that every placement step sets. Further steps are ignored until
// m_stepRepeatTimer drops back to zero or below.
constexpr float kPlacementRepeatLock = 0.45f;

// Pairs a pet's display name, which is passed to EquipPet, with the item type whose inventory
// count must be at least 1.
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

// Moves the placement choice by step through the placement list, wrapped by WrapMenuIndex over its
// size. The repeat lock and the sound apply even when there is no manager or the list is empty.
void TeskGame::ChangePlacementCharacter(int step)
{
    if (m_stepRepeatTimer > 0.0f) {
        return;
    }
    if (m_characterManager && !m_characterManager->m_placementCharacters.empty()) {
        CharacterManager& characters = *m_characterManager;
        const int count = static_cast<int>(characters.m_placementCharacters.size());
        const int index = WrapMenuIndex(characters.m_placingIndex, step, count);
        characters.m_placingIndex = index;
        characters.m_placingCharacter = characters.m_placementCharacters[index];
    }
    m_stepRepeatTimer = kPlacementRepeatLock;
    if (m_gameSounds) {
        m_gameSounds->PlaySound(SoundEvent(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT));
    }
}

// Left steps the index forward (+1) and right steps it back (-1).
void TeskGame::PlacementChangeLeft() { ChangePlacementCharacter(1); }
void TeskGame::PlacementChangeRight() { ChangePlacementCharacter(-1); }

// Plays nothing when there is no sound sink. The event carries the character so the sound can
// depend on who failed.
void TeskGame::PlayInvalidActionSound(const Player* character)
{
    if (!m_gameSounds) {
        return;
    }
    SoundEvent event(SOUND_EVENT_TYPE__INVALID_ACTION);
    event.currentCharacter = SoundEventCharacter(character);
    m_gameSounds->PlaySound(event);
}

// Skill menu category 2 reads the character's special skills, while 0 and 1 look up the primary or
// secondary category by id in the skill database. Any other value reaches the warning. The row is
// the scroll offset plus the cursor, so offset 3 with cursor 2 picks row 5.
void TeskGame::SkillMenuSelectSkill()
{
    Player* c = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!c) {
        return;
    }
    const SkillCategory* special = m_skillMenuCategory == 2 ? c->GetSpecialSkills() : nullptr;
    std::string categoryId;
    const SkillCategory* category = nullptr;
    if (m_skillDatabase && (m_skillMenuCategory == 0 || m_skillMenuCategory == 1)) {
        categoryId = m_skillMenuCategory == 0 ? c->GetPrimarySkillCategory() : c->GetSecondarySkillCategory();
        category = m_skillDatabase->FindCategory(categoryId);
    }
    if (!special && !category) {
        std::printf("WARNING: The skill category that is selected is not valid, so we cannot correctly set a "
                    "skill to use!\n");
        return;
    }
    if (category && m_skillDatabase->CountCategorySkills(categoryId, c) <= 0) {
        return;
    }
    const int row = m_listScrollOffset + m_menuCursor;
    Skill* skill = nullptr;
    if (category) {
        skill = m_skillDatabase->GetCategorySkillAt(categoryId, row, c);
    } else if (row >= 0 && row < static_cast<int>(special->m_skills.size())) {
        // A row outside the special list means no skill.
        skill = special->m_skills[row];
    }
    // The selection is stored before the lock and mana checks, so a refused skill, or none at all,
    // stays selected.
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
    // The attack type and tiles are derived from the selected skill. If no attack tile results,
    // the turn state and panels stay as they are.
    c->UpdateAttackType();
    c->CalculateAttackTiles();
    if (!m_tileManager || m_tileManager->m_attackTiles.empty()) {
        return;
    }
    SetTurnState(TURN_STATE__ATTACK);
    SetTurnMenuPanelVisible(false);
    SetTargetCharacterPanelVisible(false);
    SetActiveCharacterPanelVisible(false);
    SetEquipMenuPanelVisible(false);
    SetActionMenuPanelVisible(false);
    SetSkillMenuPanelVisible(false);
    m_rosterCharacter = c;
    // The queue step below runs only for a charged skill, one with more than zero charge turns,
    // and only when an action queue exists.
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
    m_pendingChargedAction = nullptr;
    const Player* highest = m_characterManager->GetHighestTurnScoreCharacter();
    if (highest) {
        // The charged action is scored relative to the character with the highest turn score. For
        // example, a highest score of 50 and 2 charge turns give 50 - 20 + 9 = 39. The current
        // character is both actor and target.
        const int score = highest->m_turnScore - 10 * skill->m_chargeTurns + 9;
        m_pendingChargedAction = m_actionQueue->AddAction(score, c, c, nullptr, nullptr, skill, true, false);
    }
}

void TeskGame::PartyRosterPetSelect()
{
    PetCell pet {"", 0};
    // A cursor outside the 5 by 4 grid leaves the empty name with item type 0, which then goes
    // through the same inventory check.
    if (m_menuCursor >= 0 && m_menuCursor < 5 && m_menuColumn >= 0 && m_menuColumn < 4) {
        pet = kPetGrid[m_menuCursor][m_menuColumn];
    }
    if (!m_itemManager || m_itemManager->GetCounterDifference(pet.itemType) < 1) {
        std::printf("WARNING: Cannot equip the companion pet %s because we dont have enough in inventory!\n",
                    pet.name);
        return;
    }
    // With no roster character open, a pet that passes the check is not equipped, and nothing is
    // reported.
    if (m_rosterCharacter) {
        m_rosterCharacter->EquipPet(pet.name, true);
    }
}
