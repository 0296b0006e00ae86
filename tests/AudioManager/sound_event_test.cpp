// The per-character part of a sound event, filled from a character, and the event as a value.
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventCharacterSource.h"
#include "characters/CharacterEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

namespace {

// A character with what the sound event reads, set field by field.
class FakeCharacter : public SoundEventCharacterSource {
public:
    int GetAttackType() const override { return attackType; }
    int GetCharacterClass() const override { return characterClass; }
    // The race is written whether or not the flag is set; the return value alone tells the caller
    // whether the character has a collection model, and FilledFromACharacter shows the race is
    // ignored (unset value 15) while it is false.
    bool GetCollectionRace(int& value) const override
    {
        value = race;
        return hasCollectionModel;
    }
    // Both outputs are written every time, but only the returned onGrid decides whether they
    // count: off the grid the part keeps the unset tile set 14 and modifier 1.
    bool GetStandingTile(int& tileset, bool& water) const override
    {
        tileset = tileSet;
        water = onWater;
        return onGrid;
    }
    int GetEnemyType() const override { return enemyType; }
    std::string GetPetName() const override { return pet; }
    // Slots never put in the map give nullptr, which the part turns into the unset values, e.g.
    // weaponClass 18 or head armorClass 7.
    const Equipment* GetEquippedItem(int slot) const override
    {
        const auto it = items.find(slot);
        return it == items.end() ? nullptr : it->second;
    }
    const Skill* GetSkillSelectedToUse() const override { return selected; }
    const Skill* GetSkillUsedForAttack() const override { return usedForAttack; }
    bool IsAIControlled() const override { return ai; }
    bool IsDefending() const override { return defending; }
    bool IsFloating() const override { return floating; }
    bool IsGhost() const override { return ghost; }
    bool IsFlying() const override { return flying; }

    // These defaults are what FilledFromACharacter expects back for attack type and class, so
    // changing one means changing that test.
    int attackType = ATTACK_TYPE__MAGIC;
    int characterClass = CHARACTER_CLASS__BLACK_MAGE;
    bool hasCollectionModel = false;
    int race = CHARACTER_RACE__FOX;
    bool onGrid = false;
    int tileSet = 3;
    bool onWater = false;
    int enemyType = ENEMY_TYPE__HUMAN;
    std::string pet;
    // The pointers are borrowed; the test keeps each item alive through an EquipmentPtr for as
    // long as the character is read.
    std::map<int, const Equipment*> items;
    const Skill* selected = nullptr;
    const Skill* usedForAttack = nullptr;
    bool ai = false;
    bool defending = false;
    bool floating = false;
    bool ghost = false;
    bool flying = false;
};

// Items are released through DestroyEquipment, not plain delete, so every item made here must stay
// inside an EquipmentPtr.
struct EquipmentDeleter {
    void operator()(Equipment* item) const { DestroyEquipment(item); }
};
using EquipmentPtr = std::unique_ptr<Equipment, EquipmentDeleter>;

// Only the slot, weapon class, armour class and element vary between items; the remaining
// constructor arguments are the same for every test item.
EquipmentPtr MakeItem(int slot, int weaponClass, int armorClass, int element)
{
    // No picture path: the record loads nothing.
    EquipmentPtr item(new Equipment(nullptr, slot, weaponClass, armorClass, "Item", "", "ITEM", "", 1, 0.0f));
    item->elementalType = element;
    return item;
}

// A part built from nullptr must equal a default-built one; the unset value differs per field (20
// for the class, 15 for the race, 18 for a weapon class) and is 0 only for the attack skill's
// attack type.
TEST(SoundEventCharacter, NoCharacterLeavesEveryFieldUnset)
{
    const SoundEventCharacter part(nullptr);
    const SoundEventCharacter fresh;
    EXPECT_EQ(part.characterClass, 20);
    EXPECT_EQ(part.characterRace, 15);
    EXPECT_EQ(part.tileSetScene, 14);
    EXPECT_EQ(part.tileModifier, 1);
    EXPECT_EQ(part.playerType, 2);
    EXPECT_EQ(part.equipment.feet.weaponClass, 18);
    EXPECT_EQ(part.skillUsedForAttack.attackType, 0);
    EXPECT_EQ(part.skillUsedForAttack.projectileType, 14);
    EXPECT_EQ(fresh.attackType, part.attackType);
    EXPECT_EQ(fresh.flying, part.flying);
}

TEST(SoundEventCharacter, FilledFromACharacter)
{
    // Output printed while the items are built is captured and then thrown away by the
    // GetCapturedStdout below; the two calls must stay paired.
    testing::internal::CaptureStdout();   // records without pictures may say so
    const EquipmentPtr hands = MakeItem(EQUIPMENT_TYPE__EQUIP_HANDS, 17, 2, 3);
    const EquipmentPtr feet = MakeItem(EQUIPMENT_TYPE__EQUIP_FEET, 17, 4, 6);
    const EquipmentPtr sword = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 6, 1);
    testing::internal::GetCapturedStdout();
    // The projectile type is read through the skill's m_effect pointer, so this local must outlive
    // the part built from it (expected 5).
    SkillEffect effect;
    effect.m_projectileType = 5;
    Skill fire;
    fire.m_id = "FIRE_1";
    fire.m_name = "Fire";
    fire.m_attackType = 3;
    fire.m_element = 1;
    fire.m_effect = &effect;

    FakeCharacter character;
    character.pet = "Sprout";
    character.items = {{EQUIPMENT_TYPE__EQUIP_HANDS, hands.get()}, {EQUIPMENT_TYPE__EQUIP_FEET, feet.get()},
                       {EQUIPMENT_TYPE__WEAPON_RIGHT, sword.get()}};
    character.usedForAttack = &fire;
    character.ai = true;
    character.flying = true;

    SoundEventCharacter part(&character);
    EXPECT_EQ(part.attackType, ATTACK_TYPE__MAGIC);
    EXPECT_EQ(part.characterClass, CHARACTER_CLASS__BLACK_MAGE);
    EXPECT_EQ(part.characterRace, 15);   // no collection model
    EXPECT_EQ(part.tileSetScene, 14);    // off the grid
    EXPECT_EQ(part.tileModifier, 1);
    EXPECT_EQ(part.pet, "Sprout");
    // With ai set the player type is 1, against 2 when there is no character at all.
    EXPECT_EQ(part.playerType, 1);
    EXPECT_EQ(part.defenseType, 0);
    EXPECT_EQ(part.floating, 0);
    EXPECT_EQ(part.flying, 1);
    // The named pieces follow the slots, though the slot numbers put hands before feet.
    EXPECT_EQ(part.equipment.hands.armorClass, 2);
    EXPECT_EQ(part.equipment.hands.skillElementalType, 3);
    EXPECT_EQ(part.equipment.feet.armorClass, 4);
    EXPECT_EQ(part.equipment.weaponRight.weaponClass, 0);
    // No left weapon was put in the map, so this slot keeps the unset weapon class 18.
    EXPECT_EQ(part.equipment.weaponLeft.weaponClass, 18);
    EXPECT_EQ(part.equipment.head.armorClass, 7);
    EXPECT_EQ(part.skillUsedForAttack.attackType, 3);
    EXPECT_EQ(part.skillUsedForAttack.elementType, 1);
    EXPECT_EQ(part.skillUsedForAttack.projectileType, 5);
    EXPECT_EQ(part.skillUsedForAttack.skillName, "Fire");
    EXPECT_EQ(part.skillUsedForAttack.skillId, "FIRE_1");
    // No skill is selected, so its id stays the empty string.
    EXPECT_EQ(part.skillSelectedToUse.skillId, "");

    // Each flag switches one field from its unset value to the fake's own: race to fox, tile set
    // to the fake's 3, and water turns the modifier from 1 to 0.
    character.hasCollectionModel = true;
    character.onGrid = true;
    character.onWater = true;
    EXPECT_EQ(SoundEventCharacter(&character).characterRace, CHARACTER_RACE__FOX);
    EXPECT_EQ(SoundEventCharacter(&character).tileSetScene, 3);
    EXPECT_EQ(SoundEventCharacter(&character).tileModifier, 0);
    character.onWater = false;
    EXPECT_EQ(SoundEventCharacter(&character).tileModifier, 1);
}

TEST(SoundEvent, CopiesKeepEveryValueAndMovesEmptyTheStrings)
{
    SoundEvent event(20);
    event.currentCharacter.pet = "Sprout";
    event.attackingCharacter.skillUsedForAttack.skillId = "FIRE_1";
    event.obtain.rarity = 6;
    const SoundEvent copy = event;
    EXPECT_EQ(copy.type, 20);
    EXPECT_EQ(copy.currentCharacter.pet, "Sprout");
    EXPECT_EQ(copy.attackingCharacter.skillUsedForAttack.skillId, "FIRE_1");
    EXPECT_EQ(copy.obtain.rarity, 6);

    // After the move only the string members are expected empty; plain numbers such as rarity stay
    // readable in the moved-from event.
    SoundEvent moved = std::move(event);
    EXPECT_EQ(moved.currentCharacter.pet, "Sprout");
    EXPECT_EQ(event.obtain.rarity, 6);   // NOLINT: the numbers stay
    EXPECT_TRUE(event.currentCharacter.pet.empty());
    EXPECT_TRUE(event.attackingCharacter.skillUsedForAttack.skillId.empty());
}

} // namespace
