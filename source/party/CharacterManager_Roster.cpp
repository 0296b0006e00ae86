// Creating characters, the queue of roster characters, lookups in the battle list, and emptying the
// list and the rosters without leaving a pointer to a deleted character anywhere the manager reaches.
#include "party/CharacterManager.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// CharacterClass by the collection record's game class 0 to 19.
constexpr int kGameClassToCharacterClass[20] = {
    CHARACTER_CLASS__SQUIRE,     CHARACTER_CLASS__WARRIOR,    CHARACTER_CLASS__KNIGHT,
    CHARACTER_CLASS__RANGER,     CHARACTER_CLASS__BLACK_MAGE, CHARACTER_CLASS__WHITE_MAGE,
    CHARACTER_CLASS__TIME_MAGE,  CHARACTER_CLASS__NECROMANCER, CHARACTER_CLASS__DRUID,
    CHARACTER_CLASS__PRIEST,     CHARACTER_CLASS__THIEF,      CHARACTER_CLASS__NINJA,
    CHARACTER_CLASS__MONK,       CHARACTER_CLASS__BARD,       CHARACTER_CLASS__HAWKNIGHT,
    CHARACTER_CLASS__CHEMIST,    CHARACTER_CLASS__SAMURAI,    CHARACTER_CLASS__PIRATE,
    CHARACTER_CLASS__ROBO,       CHARACTER_CLASS__MONSTER,
};
// Index 14 in the table above is CHARACTER_CLASS__HAWKNIGHT. A record with this game class is
// given the WINGS accessory in CreateKobitCharacter.
constexpr int kFlyingGameClass = 14;
// Compared with the record's race to set a Kobit's floating flag.
constexpr int kFloatingRace = 5;

// Removes every copy of the pointer, not just the first, so a character listed twice leaves no
// stale entry. Works on any container with erase and iterators, including each character's nearby
// list.
template <typename List>
void Erase(List& list, const Player* p)
{
    list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

// A linear search by pointer identity. It decides whether a roster holds a character before that
// character is freed.
bool Holds(const std::vector<Player*>& list, const Player* p)
{
    return std::find(list.begin(), list.end(), p) != list.end();
}

} // namespace

// Builds a Player wired to the manager's shared systems but does not append it to m_characters, so
// the caller decides where it goes. The nameId is copied into name first because the parameter is
// moved into the constructor.
Player* CharacterManager::CreateCharacter(std::string qbtModelName, std::string modelName, std::string nameId,
                                          int team, int baseClass, int characterClass, float guiOffset,
                                          glm::vec4 colour, int kobitIndex)
{
    const std::string name = nameId;
    auto* p = new Player(m_renderer, this, std::move(qbtModelName), std::move(modelName), true, std::move(nameId),
                         guiOffset, kobitIndex);
    p->m_tileManager = m_tileManager;
    p->m_projectileManager = m_projectileManager;
    p->m_camera = m_camera;
    p->m_particleSystem = m_particleSystem;
    p->m_trailManager = m_trailManager;
    p->m_objectManager = m_objectManager;
    p->m_team = team;
    // Team 1 is AI-controlled only outside a multiplayer match, and with no context the match
    // counts as single-player. Every other team is human-controlled.
    p->m_aiControlled = team == 1 && !(m_context && m_context->IsMultiplayerMatch());
    p->m_bloodColour = colour;
    p->m_baseClass = baseClass;
    p->m_class = characterClass;
    p->ApplyClass();
    p->ApplyClassLevelStats();
    p->UnequipPet();
    // A duplicate nameId only prints an error and the new character is still returned.
    // FindCharacterByNameId will keep finding the older one first.
    if (FindCharacterByNameId(name)) {
        std::printf("ERROR: Multiple characters found with the same nameId: %s\n", name.c_str());
    }
    // The index is the list's size at creation, the slot just past the last existing character.
    // Nothing here keeps it in step if the list changes later.
    p->m_characterIndex = static_cast<int32_t>(m_characters.size());
    return p;
}

// Starts from a red-blooded team-0 Warrior named "Kobit #N". It then overwrites class, stats,
// flags and equipment from the collection record found for that Kobit index.
Player* CharacterManager::CreateKobitCharacter(int kobitIndex)
{
    const std::string name = "Kobit #" + std::to_string(kobitIndex);
    Player* p = CreateCharacter("player/warrior", "portrait_2", name, 0, CHARACTER_CLASS__WARRIOR,
                                CHARACTER_CLASS__WARRIOR, 2.5f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f), kobitIndex);
    const LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    if (!record) {
        // Without a record there is no class, stats or model to take: a plain Warrior stays.
        std::printf("ERROR: No collection record for %s; it stays a Warrior without its collection model.\n",
                    name.c_str());
        // The buddy is dropped and the special skills are rebuilt, so the plain Warrior carries no
        // leftover collection data.
        p->m_lumexBuddy.reset();
        p->m_hasLumexBuddy = false;
        p->BuildSpecialSkills();
    } else {
        // Game classes outside 0 to 19 keep the Warrior class, so the table is never read out of
        // range.
        if (record->m_gameClass >= 0 && record->m_gameClass < 20) {
            p->m_class = p->m_baseClass = kGameClassToCharacterClass[record->m_gameClass];
        }
        PlayerProgress& progress = p->m_progress;
        progress.m_strength = record->m_strength;
        progress.m_dexterity = record->m_dexterity;
        progress.m_intelligence = record->m_intelligence;
        progress.m_luck = record->m_luck;
        progress.m_armor = record->m_armor;
        progress.m_movement = record->m_movement;
        // HP and MP come from the class table row for the character's level, clamped into the
        // table's rows, at 60 percent. For example, a row with hp 150 and mp 40 gives 90 HP and 24
        // MP, and both current and base values are set.
        if (p->m_class >= 0 && p->m_class < kClassCount) {
            const ClassLevelStats& row = m_classStats[p->m_class][std::clamp(progress.m_level, 0, kClassLevelRows - 1)];
            progress.m_baseHP = progress.m_hp = static_cast<float>(row.hp) * 0.6f;
            progress.m_baseMP = progress.m_mp = static_cast<float>(row.mp) * 0.6f;
        }
        p->m_ghost = record->m_ghost != 0;
        if (p->m_ghost) {
            // A ghost starts with two ghost turns.
            p->m_ghostTurns = 2;
        }
        p->m_floating = record->m_race == kFloatingRace;
        // ApplyClass runs again because the class and flags above may have changed since
        // CreateCharacter applied it.
        p->ApplyClass();
        if (record->m_gameClass == kFlyingGameClass) {
            ItemManager* items = m_context ? m_context->GetItemManager() : nullptr;
            // The wings are equipped only when a context, its item manager and an equipment with
            // id WINGS all exist; otherwise the Kobit goes without.
            if (Equipment* wings = items ? items->FindEquipmentById("WINGS") : nullptr) {
                p->Equip(EQUIPMENT_TYPE__EQUIP_ACCESSORY, wings, false);
            }
        }
        // Unequipped again after the possible accessory change, so the Kobit ends with no pet on
        // this path too.
        p->UnequipPet();
    }
    // Applies on both paths, with or without a record.
    if (m_context && m_context->IsOnlineOnlyBuild()) {
        p->SetSecondarySkillCategory("USE_ITEM");
        p->LearnAllSkills();
    }
    return p;
}

// Only records the request. The manager's Update creates one queued character per intake interval,
// in queue order, and then drops processed entries.
void CharacterManager::QueueRosterCharacter(int kobitIndex, bool isOpponent, std::string weaponRight,
                                            std::string weaponLeft, std::string equipHead, std::string equipBody,
                                            std::string equipHands, std::string equipFeet, std::string equipAccessory,
                                            std::string equipPet, bool isLocalTeam, std::string name, int level,
                                            int characterClass, bool isRecruit, int speedScore)
{
    auto entry = std::make_unique<PendingRosterCharacter>();
    entry->kobitIndex = kobitIndex;
    entry->isOpponent = isOpponent;
    entry->name = std::move(name);
    entry->level = level;
    entry->characterClass = characterClass;
    entry->isRecruit = isRecruit;
    entry->speedScore = speedScore;
    entry->weaponRight = std::move(weaponRight);
    entry->weaponLeft = std::move(weaponLeft);
    entry->equipHead = std::move(equipHead);
    entry->equipBody = std::move(equipBody);
    entry->equipHands = std::move(equipHands);
    entry->equipFeet = std::move(equipFeet);
    entry->equipAccessory = std::move(equipAccessory);
    entry->equipPet = std::move(equipPet);
    entry->isLocalTeam = isLocalTeam;
    // The queue owns each entry through unique_ptr, so removing an entry frees it.
    m_pendingRoster.push_back(std::move(entry));
}

int CharacterManager::GetPendingRosterCount() const
{
    return static_cast<int>(m_pendingRoster.size());
}

int CharacterManager::GetCharacterCount() const
{
    return static_cast<int>(m_characters.size());
}

// Removed characters are skipped, and the first remaining list entry on the tile wins.
Player* CharacterManager::GetCharacterOnTile(const Tile* tile) const
{
    for (Player* p : m_characters) {
        if (!p->m_removed && p->m_tile == tile) {
            return p;
        }
    }
    return nullptr;
}

// Removed characters still match. With duplicates, the earliest in the list is returned.
Player* CharacterManager::FindCharacterByNameId(const std::string& nameId) const
{
    for (Player* p : m_characters) {
        if (p->m_nameId == nameId) {
            return p;
        }
    }
    return nullptr;
}

// Counts only characters that are neither knocked out nor removed. For a list of knocked-out X,
// then A, then B, aliveIndex 1 returns B, while aliveIndex 2 prints the error with a count of 2
// and returns null.
Player* CharacterManager::GetFirstAliveCharacterAtIndex(int aliveIndex) const
{
    int alive = 0;
    for (Player* p : m_characters) {
        if (p->m_knockedOut || p->m_removed) {
            continue;
        }
        if (alive == aliveIndex) {
            return p;
        }
        ++alive;
    }
    std::printf("ERROR: returning null for GetFirstAliveCharacterAtIndex() when aliveIndex is %d and "
                "aliveCharacterCounter is %d\n",
                aliveIndex, alive);
    return nullptr;
}

// Takes the character out of the battle list. It is freed only when neither roster holds it,
// because a roster character outlives the battle.
void CharacterManager::RemoveCharacter(Player* character)
{
    if (!character) {
        return;
    }
    // The reset runs while the pointer is still valid, before any deletion.
    character->ResetForBattle();
    Erase(m_characters, character);
    if (m_currentCharacter == character) {
        m_currentCharacter = nullptr;
    }
    // A character of neither roster belonged to the list alone: nobody else would free it.
    if (!Holds(m_partyRoster, character) && !Holds(m_opponentRoster, character)) {
        DeleteCharacter(character);
    }
}

// Every character is reset before any is freed.
void CharacterManager::ClearCharacters()
{
    for (Player* p : m_characters) {
        p->ResetForBattle();
    }
    m_currentCharacter = nullptr;
    // Characters of neither roster (read from the map's files) belong to the list alone.
    std::vector<Player*> own;
    // Pointers already collected in own are skipped, so a character listed twice in m_characters
    // is deleted once.
    for (Player* p : m_characters) {
        if (!Holds(m_partyRoster, p) && !Holds(m_opponentRoster, p) && !Holds(own, p)) {
            own.push_back(p);
        }
    }
    // The list is emptied before deleting, so ForgetCharacter, which walks m_characters, never
    // reaches a character freed earlier in this loop.
    m_characters.clear();
    for (Player* p : own) {
        DeleteCharacter(p);
    }
}

void CharacterManager::ClearAllEquipment()
{
    for (Player* p : m_characters) {
        // Passing empty names for every slot strips all equipment; both trailing flags are set to
        // true.
        p->EquipByNames("", "", "", "", "", "", "", true, true);
        p->UnequipPet();
    }
}

void CharacterManager::ClearOpponentRoster()
{
    // The roster is moved out and then cleared, because a moved-from vector is only guaranteed
    // valid, not empty. ForgetCharacter inside DeleteCharacter then finds nothing to erase in the
    // roster while this loop runs over the local copy.
    const std::vector<Player*> roster = std::move(m_opponentRoster);
    m_opponentRoster.clear();
    for (Player* p : roster) {
        if (p) {
            DeleteCharacter(p);
        }
    }
}

// Duplicates are not checked, so adding the same character twice lists it twice.
void CharacterManager::AddToPartyRoster(Player* character)
{
    if (!character) {
        return;
    }
    std::printf("INFO: Adding a Kobit to the party roster with KobitIndex: %d\n", character->m_kobitIndex);
    m_partyRoster.push_back(character);
}

// Only a character held by the party roster is freed; any other pointer is left untouched.
void CharacterManager::RemoveFromPartyRoster(Player* character)
{
    if (!character || !Holds(m_partyRoster, character)) {
        return;
    }
    Erase(m_partyRoster, character);
    DeleteCharacter(character);
}

int CharacterManager::GetPartyRosterCount() const
{
    return static_cast<int>(m_partyRoster.size());
}

// Both the Kobit index and the recruit flag must match, so a recruit and a regular Kobit with the
// same index are told apart.
Player* CharacterManager::FindRosterCharacter(int kobitIndex, bool isRecruit) const
{
    for (Player* p : m_partyRoster) {
        if (p->m_kobitIndex == kobitIndex && p->m_isRecruit == isRecruit) {
            return p;
        }
    }
    return nullptr;
}

void CharacterManager::ClearPartyRoster()
{
    // Moved out and cleared for the same reason as in ClearOpponentRoster.
    const std::vector<Player*> roster = std::move(m_partyRoster);
    m_partyRoster.clear();
    for (Player* p : roster) {
        if (p) {
            DeleteCharacter(p);
        }
    }
}

// Clears every pointer to the character that the manager can reach: its lists; the current,
// placing and in-view characters; and the attack, taunt, AI-target and nearby links of characters
// in the battle list and both rosters. It only compares the pointer and never dereferences it, so
// DeleteCharacter can call it before delete.
void CharacterManager::ForgetCharacter(const Player* character)
{
    Erase(m_characters, character);
    Erase(m_placementCharacters, character);
    Erase(m_partyRoster, character);
    Erase(m_opponentRoster, character);
    if (m_currentCharacter == character) {
        m_currentCharacter = nullptr;
    }
    if (m_placingCharacter == character) {
        m_placingCharacter = nullptr;
    }
    if (m_characterInView == character) {
        m_characterInView = nullptr;
    }
    // Roster characters outside the battle list are cleaned as well, since they may still point at
    // the character.
    for (const std::vector<Player*>* list : {&m_characters, &m_partyRoster, &m_opponentRoster}) {
        for (Player* p : *list) {
            if (p->m_attackingCharacter == character) {
                p->m_attackingCharacter = nullptr;
            }
            if (p->m_tauntedByCharacter == character) {
                p->m_tauntedByCharacter = nullptr;
            }
            if (p->m_aiTarget == character) {
                p->m_aiTarget = nullptr;
            }
            Erase(p->m_nearbyCharacters, character);
        }
    }
    // The callback, if set, runs before the character is deleted, so the pointer still refers to a
    // live object during the call.
    if (m_characterDeleted) {
        m_characterDeleted(character);
    }
}

// Forgetting must come first; deleting first would leave dangling pointers in every list and link
// ForgetCharacter clears.
void CharacterManager::DeleteCharacter(Player* character)
{
    ForgetCharacter(character);
    delete character;
}
