// Equipment slots and pets: class permissions, the two hands, equipped counts, refusals, HP and MP
// clamping, marks, the flying class's wings and the pet counters.
#include "battle/EquipmentTestSupport.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::EquipmentFixture;

namespace {

// Returns the ids of the character's special skills in list order, so a test can compare the whole
// list with one expectation.
std::vector<std::string> SpecialSkillIds(const Player& p)
{
    std::vector<std::string> ids;
    // With no special-skill category, the result is an empty list.
    if (p.GetSpecialSkills()) {
        for (const Skill* skill : p.GetSpecialSkills()->m_skills) {
            ids.push_back(skill->m_id);
        }
    }
    return ids;
}

} // namespace

TEST_F(EquipmentFixture, TwoHandedSwordOverAShieldEmptiesTheLeftHandAndBaseAttackFollowsTheRightItem)
{
    auto knight = MakeOfClass(CHARACTER_CLASS__KNIGHT, 1);
    Equipment* shield = Item("SHIELD", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, ARMOR_CLASS__NONE,
                             "weapons/OB_SHIELD", 2);
    Equipment* sword = Item("TWOSWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__TWO_HANDED_SWORD,
                            ARMOR_CLASS__NONE, "weapons/OB_TWOSWORD", 2);
    sword->lowDamage = 30;
    sword->highDamage = 60;

    // The third argument true counts the item as in use, which is why equippedCount reads 1. When
    // false is passed, as in later tests, the count is left alone.
    knight->Equip(EQUIPMENT_TYPE__WEAPON_LEFT, shield, true);
    ASSERT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), shield);
    EXPECT_NE(knight->m_leftWeapon.m_model, nullptr);
    EXPECT_EQ(shield->equippedCount, 1);

    // The two-handed sword pushes the shield out: its slot, its model and its count are all
    // cleared. Base attack then reads the sword's 30 to 60.
    knight->Equip(EQUIPMENT_TYPE__WEAPON_RIGHT, sword, true);
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT), sword);
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), nullptr);
    EXPECT_EQ(knight->m_leftWeapon.m_model, nullptr);
    EXPECT_EQ(shield->equippedCount, 0);
    EXPECT_EQ(sword->equippedCount, 1);
    EXPECT_EQ(knight->m_progress.m_baseAttackLow, 30);
    EXPECT_EQ(knight->m_progress.m_baseAttackHigh, 60);
    // The shield can't go back beside a two-handed weapon; nothing is said.
    testing::internal::CaptureStdout();
    // The refusal is silent: the captured output must stay empty and the left hand stays empty.
    knight->Equip(EQUIPMENT_TYPE__WEAPON_LEFT, shield, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), nullptr);

    // With the right hand empty, base attack falls back to 10 to 20.
    knight->Unequip(EQUIPMENT_TYPE__WEAPON_RIGHT, true);
    EXPECT_EQ(sword->equippedCount, 0);
    EXPECT_EQ(knight->m_progress.m_baseAttackLow, 10);
    EXPECT_EQ(knight->m_progress.m_baseAttackHigh, 20);
}

TEST_F(EquipmentFixture, BareHandsFillBothHandsCountedOnceAndLeaveTogether)
{
    Equipment* fists = Item("FISTS", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BARE_HANDS, ARMOR_CLASS__NONE,
                            "weapons/OB_FISTS", 1);
    // Each way of leaving runs on a fresh monk, because taking either hand off must clear both
    // hands and hand back the single count.
    for (int leaveBy : {EQUIPMENT_TYPE__WEAPON_RIGHT, EQUIPMENT_TYPE__WEAPON_LEFT}) {
        SCOPED_TRACE(leaveBy);
        auto monk = MakeOfClass(CHARACTER_CLASS__MONK, 1);
        monk->Equip(EQUIPMENT_TYPE__WEAPON_RIGHT, fists, true);
        EXPECT_EQ(monk->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT), fists);
        EXPECT_EQ(monk->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), fists);
        // Filling two slots with one item still counts it only once.
        EXPECT_EQ(fists->equippedCount, 1);
        monk->Unequip(leaveBy, true);
        EXPECT_EQ(monk->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT), nullptr);
        EXPECT_EQ(monk->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), nullptr);
        EXPECT_EQ(fists->equippedCount, 0);
    }
}

TEST_F(EquipmentFixture, WithABowOnlyTheQuiverFitsTheLeftHand)
{
    auto ranger = MakeOfClass(CHARACTER_CLASS__RANGER, 1);
    Equipment* bow = Item("BOW", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW, ARMOR_CLASS__NONE, "weapons/OB_BOW");
    Equipment* quiver = Item("BOW_QUIVER", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR,
                             "items/quiver");
    Equipment* flowers = Item("FLOWERS", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__ITEMS, ARMOR_CLASS__NOT_ARMOR,
                              "items/flowers");
    ranger->Equip(EQUIPMENT_TYPE__WEAPON_RIGHT, bow, true);
    testing::internal::CaptureStdout();
    // While a bow is held, a left-hand item that is not the quiver is refused, and nothing is
    // printed.
    ranger->Equip(EQUIPMENT_TYPE__WEAPON_LEFT, flowers, true);
    EXPECT_EQ(ranger->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), nullptr);
    ranger->Equip(EQUIPMENT_TYPE__WEAPON_LEFT, quiver, true);
    EXPECT_EQ(ranger->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), quiver);
    // The quiver already in the left hand is not replaced by the flowers, and the flowers are
    // never counted.
    ranger->Equip(EQUIPMENT_TYPE__WEAPON_LEFT, flowers, true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(ranger->GetEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), quiver);
    EXPECT_EQ(flowers->equippedCount, 0);
}

TEST_F(EquipmentFixture, RefusalsPrintTheirExactLineAndLeaveTheSlot)
{
    auto squire = MakeOfClass(CHARACTER_CLASS__SQUIRE, 1);   // swords, leather armour
    Equipment* bow = Item("OB_BOW", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW, ARMOR_CLASS__NONE, "weapons/OB_BOW");
    Equipment* helm = Item("PLATE_HELM", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE,
                           "armor/OB_FIGHTER_HELM");
    Equipment* sword = Item("ONE_SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE,
                            "weapons/OB_SWORD", 1);
    Equipment* hat = Item("ANY_HAT", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,
                          "armor/OB_CASTER_HAT");
    // This second squire wears the only ONE_SWORD, whose last Item argument is 1. That is why the
    // third case finds 1 of 1 already in use.
    auto other = MakeOfClass(CHARACTER_CLASS__SQUIRE, 1);
    other->Equip(EQUIPMENT_TYPE__WEAPON_RIGHT, sword, true);

    // Each case gives the slot tried, the item, and the exact line its refusal must print.
    const struct {
        int slot;
        Equipment* item;
        const char* line;
    } cases[] = {
        {EQUIPMENT_TYPE__WEAPON_RIGHT, bow,
         "WARNING: Trying to equip an item (OB_BOW) of type BOWS for kobit class : Squire when this class doesnt "
         "allow this weapon type!\n"},
        {EQUIPMENT_TYPE__EQUIP_HEAD, helm,
         "WARNING: Trying to equip an armor (PLATE_HELM) of type PLATE ARMOR for kobit class : Squire when this class "
         "doesnt allow this armor type!\n"},
        {EQUIPMENT_TYPE__WEAPON_RIGHT, sword,
         "WARNING: Trying to equip an item (ONE_SWORD) for player: hero when we already have equipped all of the "
         "available quantity! (1/1)\n"},
    };
    // Every refusal prints exactly its own line and leaves that slot empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        testing::internal::CaptureStdout();
        squire->Equip(c.slot, c.item, true);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        EXPECT_EQ(squire->GetEquipment(c.slot), nullptr);
    }
    // The refused sword is still counted once, by the other squire.
    EXPECT_EQ(sword->equippedCount, 1);

    // An unknown name is reported and skipped; later slots are still equipped.
    testing::internal::CaptureStdout();
    // The empty names print nothing. ANY_HAT sits between the two unknown names and still reaches
    // the head.
    squire->EquipByNames("NO_SUCH_SWORD", "", "ANY_HAT", "NO_SUCH_COAT", "", "", "", false, false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Warning: Trying to equip invalid weapon: NO_SUCH_SWORD for character: hero\n"
              "Warning: Trying to equip invalid equipment: NO_SUCH_COAT for character: hero\n");
    EXPECT_EQ(squire->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD), hat);
}

TEST_F(EquipmentFixture, MarksHpClampAndCountsThatNeverDrift)
{
    auto knight = MakeOfClass(CHARACTER_CLASS__KNIGHT, 1);
    Equipment* sword = Item("SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE,
                            "weapons/OB_SWORD", 3);
    Equipment* plate = Item("PLATE", EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE,
                            "armor/OB_FIGHTER_ARMOR", 3);
    plate->health = 50;

    // A new item clears the disarmed mark; the stolen mark stays.
    knight->m_equipmentBroken[EQUIPMENT_TYPE__WEAPON_RIGHT] = true;
    knight->m_equipmentStolen[EQUIPMENT_TYPE__WEAPON_RIGHT] = true;
    // Equipped with false, so the sword is not counted, which the count checks below rely on.
    knight->Equip(EQUIPMENT_TYPE__WEAPON_RIGHT, sword, false);
    EXPECT_FALSE(knight->m_equipmentBroken[EQUIPMENT_TYPE__WEAPON_RIGHT]);
    EXPECT_TRUE(knight->m_equipmentStolen[EQUIPMENT_TYPE__WEAPON_RIGHT]);

    // Adding HP never raises the current value; removing it clamps.
    const float baseHP = knight->GetMaxHP();
    // Starts at full base HP. Plate with health 50 raises the maximum, but the current value stays
    // where it was.
    knight->m_progress.m_hp = baseHP;
    knight->Equip(EQUIPMENT_TYPE__EQUIP_BODY, plate, true);
    EXPECT_FLOAT_EQ(knight->m_progress.m_hp, baseHP);
    // Set 50 above the base maximum while the plate is worn. Unequipping the plate then clamps it
    // back down to the base value.
    knight->m_progress.m_hp = baseHP + 50.0f;
    knight->Unequip(EQUIPMENT_TYPE__EQUIP_BODY, true);
    EXPECT_FLOAT_EQ(knight->m_progress.m_hp, baseHP);
    EXPECT_EQ(plate->equippedCount, 0);

    // A copy put on without counting is never handed back, so the count can't go below 0.
    EXPECT_EQ(sword->equippedCount, 0);
    // Unequipping the uncounted sword leaves its count at 0 instead of taking it to -1.
    knight->Unequip(EQUIPMENT_TYPE__WEAPON_RIGHT, true);
    EXPECT_EQ(sword->equippedCount, 0);
    // This time the items are put on counted, so the sword and the plate each go to 1.
    knight->EquipByNames("SWORD", "", "PLATE", "", "", "", "", true, false);
    EXPECT_EQ(sword->equippedCount, 1);
    EXPECT_EQ(plate->equippedCount, 1);
    // All-empty names take everything off and hand both counts back, even though the counting flag
    // is false.
    knight->EquipByNames("", "", "", "", "", "", "", false, false);   // handed back whatever the flag
    EXPECT_EQ(sword->equippedCount, 0);
    EXPECT_EQ(plate->equippedCount, 0);
    knight->EquipByNames("SWORD", "", "PLATE", "", "", "", "", true, false);
    knight.reset();   // destruction hands back what it wore
    EXPECT_EQ(sword->equippedCount, 0);
    EXPECT_EQ(plate->equippedCount, 0);
}

TEST_F(EquipmentFixture, ClassChangeTakesOffWhatTheNewClassMayNotUse)
{
    auto knight = MakeOfClass(CHARACTER_CLASS__KNIGHT, 1);
    Equipment* sword = Item("TWOSWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__TWO_HANDED_SWORD,
                            ARMOR_CLASS__NONE, "weapons/OB_TWOSWORD");
    Equipment* helm = Item("PLATE_HELM", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE,
                           "armor/OB_FIGHTER_HELM");
    Equipment* hat = Item("ANY_HAT", EQUIPMENT_TYPE__EQUIP_FEET, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,
                          "armor/OB_FIGHTER_BOOTS");
    // ANY_HAT is a feet item of any armour class, so it is one the squire may keep.
    knight->EquipByNames("TWOSWORD", "", "PLATE_HELM", "", "", "ANY_HAT", "", true, false);
    ASSERT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD), helm);

    // Switching to squire and reapplying the class takes off the two-handed sword and the plate
    // helm. It hands back their counts and returns base attack to 10, while the feet item stays
    // on.
    knight->m_class = CHARACTER_CLASS__SQUIRE;
    knight->ApplyClass();
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT), nullptr);
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD), nullptr);
    EXPECT_EQ(knight->GetEquipment(EQUIPMENT_TYPE__EQUIP_FEET), hat);
    EXPECT_EQ(sword->equippedCount, 0);
    EXPECT_EQ(helm->equippedCount, 0);
    EXPECT_EQ(knight->m_progress.m_baseAttackLow, 10);
}

TEST_F(EquipmentFixture, PetsFollowTheCountersAndTheFlyingClassKeepsItsWings)
{
    auto p = Make(0);
    LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    ASSERT_NE(record, nullptr);
    record->m_race = CHARACTER_RACE__HUMAN;
    store.m_petsOwned[10] = 1;   // one cat
    store.m_petsOwned[11] = 1;   // one dog

    // A counted equip sets companion 10 and marks one cat in use. It also adds the cat skill after
    // the racial skill.
    p->EquipPet("Cat", true);
    EXPECT_EQ(record->m_companion, 10);
    EXPECT_EQ(store.m_petsInUse[10], 1);
    EXPECT_EQ(SpecialSkillIds(*p), (std::vector<std::string> {"HUMAN_RACIAL_1", "CAT_SKILL_1"}));

    // A second character finds no cat left: the name changes, the companion and skills stay.
    auto q = Make(1);
    LumexBuddyRecord* other = q->GetLumexBuddyRecord();
    ASSERT_NE(other, nullptr);
    other->m_race = CHARACTER_RACE__HUMAN;
    // q takes the only dog first, so the dog's in-use count goes to 1.
    q->EquipPet("Dog", true);
    testing::internal::CaptureStdout();
    // No cat is left, so the warning prints. The pet name still becomes Cat, but the companion
    // stays 11 with the dog skill, and the dog's count is handed back.
    q->EquipPet("Cat", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Trying to equip a pet (Cat) for player: hero when we dont have any more available pet "
              "quantity!\n");
    EXPECT_EQ(q->m_petName, "Cat");
    EXPECT_EQ(other->m_companion, 11);
    EXPECT_EQ(SpecialSkillIds(*q), (std::vector<std::string> {"HUMAN_RACIAL_1", "DOG_SKILL_1"}));
    EXPECT_EQ(store.m_petsInUse[11], 0);   // the old name's count went back

    // p's cat was counted, so unequipping returns it to 0 and clears the name, the companion and
    // the cat skill.
    p->UnequipPet();
    EXPECT_EQ(p->m_petName, "");
    EXPECT_EQ(record->m_companion, 0);
    EXPECT_EQ(SpecialSkillIds(*p), (std::vector<std::string> {"HUMAN_RACIAL_1"}));
    EXPECT_EQ(store.m_petsInUse[10], 0);   // the counted cat went back with it
    // A second unequip finds nothing to hand back, so the cat's count is not taken below 0.
    p->UnequipPet();
    EXPECT_EQ(store.m_petsInUse[10], 0);   // and only once

    // The flying collection class keeps its accessory through both ways of emptying it.
    Equipment* wings = Item("WINGS", EQUIPMENT_TYPE__EQUIP_ACCESSORY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY,
                            "accessory/ACCESSORY_EPIC_HAWKNIGHT_WINGS");
    record->m_gameClass = 14;
    // Equipped uncounted with record game class 14. After that, neither the all-empty EquipByNames
    // nor the Unequip removes the accessory.
    p->Equip(EQUIPMENT_TYPE__EQUIP_ACCESSORY, wings, false);
    p->EquipByNames("", "", "", "", "", "", "", true, true);
    p->Unequip(EQUIPMENT_TYPE__EQUIP_ACCESSORY, true);
    EXPECT_EQ(p->GetEquipment(EQUIPMENT_TYPE__EQUIP_ACCESSORY), wings);
}
