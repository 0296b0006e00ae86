#pragma once
// What a character tells its sound events: the few things SoundEventCharacter reads of a battle
// character. The battle character implements it.

#include <string>

class Equipment;
struct Skill;

class SoundEventCharacterSource {
public:
    virtual ~SoundEventCharacterSource() = default;

    virtual int GetAttackType() const = 0;           // AttackType
    virtual int GetCharacterClass() const = 0;       // CharacterClass
    // The race of the collection record; false for a character without a collection model.
    virtual bool GetCollectionRace(int& race) const = 0;
    // The tileset of the tile stood on and whether it is water; false off the grid.
    virtual bool GetStandingTile(int& tileset, bool& water) const = 0;
    virtual int GetEnemyType() const = 0;            // EnemyType, the body type
    virtual std::string GetPetName() const = 0;      // empty without a companion pet
    // The item in an equipment slot (EquipmentType 0 to 6); null for an empty slot.
    virtual const Equipment* GetEquippedItem(int equipmentType) const = 0;
    // The skill chosen in the skill menu; null for none.
    virtual const Skill* GetSkillSelectedToUse() const = 0;
    // The skill of the latest attack that put damage on the character; null when that was no skill.
    virtual const Skill* GetSkillUsedForAttack() const = 0;
    virtual bool IsAIControlled() const = 0;
    virtual bool IsDefending() const = 0;
    virtual bool IsFloating() const = 0;
    virtual bool IsGhost() const = 0;
    virtual bool IsFlying() const = 0;
};
