// Equipment records: initial values, setters, and the picture each record owns.
#include "support/FakeImageLoader.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

// Each check below is read straight from the public fields, so it also fixes which field the
// constructor stores each argument in.
TEST(Equipment, NewRecordHasItsInitialValues)
{
    FakeImageLoader images;
    // The constructor loads the picture right away: the loader receives the image path with
    // media/images/ put in front of it.
    Equipment e(&images, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE, "Fan Axe", "weapons/axe",
                "AXE_FAN", "equipment/axe.png", 2, 12.5f);
    EXPECT_EQ(e.equipType, EQUIPMENT_TYPE__WEAPON_RIGHT);
    EXPECT_EQ(e.weaponClass, WEAPON_CLASS__AXE);
    EXPECT_EQ(e.armorClass, ARMOR_CLASS__NONE);
    EXPECT_EQ(e.displayName, "Fan Axe");
    EXPECT_EQ(e.fileName, "weapons/axe");
    EXPECT_EQ(e.equipmentId, "AXE_FAN");
    EXPECT_EQ(e.equipmentImagePath, "equipment/axe.png");
    EXPECT_EQ(e.quantity, 2);
    EXPECT_FLOAT_EQ(e.currencyCost, 12.5f);
    // Fields that the constructor takes no argument for start at fixed defaults: description
    // "---", no rarity, no element, a 100 effect chance, damage 15 to 25, loot tier 1 and not an
    // NFT item.
    EXPECT_EQ(e.displayDescription, "---");
    EXPECT_EQ(e.rarity, RARITY__NONE);
    EXPECT_EQ(e.elementalType, ELEMENTAL_TYPE__NO_ELEMENT);
    EXPECT_FLOAT_EQ(e.effectChance, 100.0f);
    EXPECT_EQ(e.lowDamage, 15);
    EXPECT_EQ(e.highDamage, 25);
    // The eight stats are checked together through their sum, which starts at 0.
    EXPECT_EQ(e.strength + e.dexterity + e.intelligence + e.luck + e.armor + e.movement + e.health + e.magic, 0);
    EXPECT_EQ(e.equippedCount, 0);
    EXPECT_EQ(e.lootTier, 1);
    EXPECT_FALSE(e.nftItem);
    EXPECT_TRUE(e.elementalBonus.empty());
    ASSERT_EQ(images.loaded.size(), 1u);
    EXPECT_EQ(images.loaded[0], "media/images/equipment/axe.png");
    // A loaded picture gets a nonzero id, and 0 is the id a record keeps when no picture loaded.
    EXPECT_NE(e.imageId, 0);
}

TEST(Equipment, SettersWriteExactlyTheirFields)
{
    FakeImageLoader images;
    Equipment e(&images, EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__MAIL, "Mail", "armor/mail",
                "MAIL", "mail.png", 1, 100.0f);
    // SetStats takes strength, dexterity, intelligence, luck, armor, movement, health and magic,
    // in that order.
    e.SetStats(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(e.strength, 1);
    EXPECT_EQ(e.dexterity, 2);
    EXPECT_EQ(e.intelligence, 3);
    EXPECT_EQ(e.luck, 4);
    EXPECT_EQ(e.armor, 5);
    EXPECT_EQ(e.movement, 6);
    EXPECT_EQ(e.health, 7);
    EXPECT_EQ(e.magic, 8);
    // SetEffect writes the low damage first and the high damage second.
    e.SetEffect(3, 9);
    EXPECT_EQ(e.lowDamage, 3);
    EXPECT_EQ(e.highDamage, 9);
    e.SetDescription("Heavy links.");
    EXPECT_EQ(e.displayDescription, "Heavy links.");
    e.SetRarity(RARITY__LEGENDARY);
    EXPECT_EQ(e.rarity, RARITY__LEGENDARY);
    e.SetEffectChance(35.0f);
    EXPECT_FLOAT_EQ(e.effectChance, 35.0f);

    // Bonuses are kept per element, and each call also makes its element the record's type, so
    // after fire and then ice the type is ice.
    e.SetElementalBonus(ELEMENTAL_TYPE__FIRE, 10.0f);
    e.SetElementalBonus(ELEMENTAL_TYPE__ICE, 20.0f);
    EXPECT_EQ(e.elementalBonus.size(), 2u);
    EXPECT_EQ(e.elementalType, ELEMENTAL_TYPE__ICE);
    // Setting fire a second time overwrites its bonus, so the map still holds two entries.
    e.SetElementalBonus(ELEMENTAL_TYPE__FIRE, 15.0f);
    EXPECT_FLOAT_EQ(e.GetElementalBonus(ELEMENTAL_TYPE__FIRE), 15.0f);
    EXPECT_EQ(e.elementalBonus.size(), 2u);
    // SetElementalType changes only the type and leaves the bonus map alone.
    e.SetElementalType(ELEMENTAL_TYPE__DARK);
    EXPECT_EQ(e.elementalType, ELEMENTAL_TYPE__DARK);
    EXPECT_EQ(e.elementalBonus.size(), 2u);
    // An element that was never given a bonus reads back as 0.
    EXPECT_FLOAT_EQ(e.GetElementalBonus(ELEMENTAL_TYPE__HOLY), 0.0f);
}

TEST(Equipment, EachRecordOwnsItsPicture)
{
    FakeImageLoader images;
    auto* a = new Equipment(&images, 0, 0, 0, "A", "a", "A", "a.png", 1, 1.0f);
    // Both records use the same path, so distinct ids show that each construction loads its own
    // copy.
    auto* b = new Equipment(&images, 0, 0, 0, "B", "b", "B", "a.png", 1, 1.0f);
    EXPECT_NE(a->imageId, b->imageId);   // not shared, not cached
    const int aImage = a->imageId;
    // DestroyEquipment frees the record and deletes exactly that record's picture.
    DestroyEquipment(a);
    EXPECT_EQ(images.deleted, std::vector<int>{aImage});
    DestroyEquipment(b);
    EXPECT_TRUE(images.live.empty());

    // A missing picture leaves a usable record whose destruction deletes nothing.
    testing::internal::CaptureStdout();
    // The failed load prints one error line with the full path, and the record is still built.
    auto* c = new Equipment(&images, 0, 0, 0, "C", "c", "C", "missing.png", 1, 1.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Could not load image - media/images/missing.png.\n");
    EXPECT_EQ(c->imageId, 0);
    DestroyEquipment(c);
    // With an id of 0 nothing more is deleted, so the count stays at the two pictures from a and
    // b.
    EXPECT_EQ(images.deleted.size(), 2u);
}

TEST(Equipment, OverlongPicturePathIsRefused)
{
    FakeImageLoader images;
    testing::internal::CaptureStdout();
    // The 243-character name plus the 13-character media/images/ prefix comes to 256 characters,
    // and this path is refused before the loader is called; its printed line is captured and
    // thrown away.
    Equipment tooLong(&images, 0, 0, 0, "L", "l", "L", std::string(243, 'p'), 1, 1.0f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tooLong.imageId, 0);
    EXPECT_TRUE(images.loaded.empty());
    // The 242-character name plus the prefix comes to 255 characters, which still loads.
    Equipment longest(&images, 0, 0, 0, "L", "l", "L", std::string(242, 'p'), 1, 1.0f);
    EXPECT_NE(longest.imageId, 0);
}
