// The item store: definitions, inventory, queries by slot and class, item types, shop, online
// inventory, currency and pet counters.
#include "support/FakeImageLoader.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

namespace {

// Fixture with a bare ItemManager wired to a fake image loader, whose loaded and live lists show
// which pictures were created and which are still held.
struct ItemManagerTest : testing::Test {
    FakeImageLoader images;
    ItemManager items;

    ItemManagerTest() { items.m_guiImageLoader = &images; }

    // Builds every string from the id, so "HELM" becomes "HELM name", "file/HELM" and
    // "icons/HELM.png", with a cost of 10.
    Equipment* Define(const std::string& id, int slot, int weaponClass, int armorClass, int quantity = 1)
    {
        return items.AddEquipmentDefinition(slot, weaponClass, armorClass, id + " name", "file/" + id, id,
                                            "icons/" + id + ".png", quantity, 10.0f);
    }
};

} // namespace

TEST_F(ItemManagerTest, StartsEmpty)
{
    EXPECT_TRUE(items.m_dataStore.empty() && items.m_inventory.empty() && items.m_shop.empty() &&
                items.m_onlineInventory.empty() && items.m_itemTypes.empty());
    EXPECT_FLOAT_EQ(items.m_currency, 0.0f);
    // Owned counters start at -1, so each difference is -1 - 0 = -1.
    for (int i = 0; i < kPetCounterCount; ++i) {
        EXPECT_EQ(items.m_petsOwned[i], -1);
        EXPECT_EQ(items.m_petsInUse[i], 0);
        EXPECT_EQ(items.GetCounterDifference(i), -1);   // no online reply yet: no pet is free
    }
}

TEST_F(ItemManagerTest, RepeatedDefinitionMergesQuantityOnly)
{
    // The second call reuses the id "SWORD" with other values throughout. Only its quantity
    // counts: 1 + 2 = 3, and every other field and the single loaded image stay as the first call
    // left them.
    Equipment* first = items.AddEquipmentDefinition(0, WEAPON_CLASS__SWORD, 0, "Sword", "w/sword", "SWORD",
                                                    "sword.png", 1, 50.0f);
    Equipment* again = items.AddEquipmentDefinition(1, WEAPON_CLASS__AXE, 3, "Other", "w/other", "SWORD",
                                                    "other.png", 2, 99.0f);
    EXPECT_EQ(first, again);
    ASSERT_EQ(items.m_dataStore.size(), 1u);
    EXPECT_EQ(first->quantity, 3);
    EXPECT_EQ(first->displayName, "Sword");
    EXPECT_EQ(first->fileName, "w/sword");
    EXPECT_EQ(first->equipmentImagePath, "sword.png");
    EXPECT_EQ(first->equipType, 0);
    EXPECT_EQ(first->weaponClass, WEAPON_CLASS__SWORD);
    EXPECT_FLOAT_EQ(first->currencyCost, 50.0f);
    EXPECT_EQ(images.loaded.size(), 1u);

    EXPECT_EQ(items.FindEquipmentById("SWORD"), first);
    // Lookup by id is case-sensitive, and an empty id finds nothing.
    EXPECT_EQ(items.FindEquipmentById("sword"), nullptr);
    EXPECT_EQ(items.FindEquipmentById(""), nullptr);
}

TEST_F(ItemManagerTest, InventoryCopiesTheDefinition)
{
    // The definition holds 7, but the inventory record starts from the add's own quantity.
    Equipment* def = Define("HELM", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, 7);
    def->SetStats(1, 2, 3, 4, 5, 6, 7, 8);
    def->SetDescription("Shiny.");
    def->SetEffect(4, 6);
    def->SetEffectChance(40.0f);
    def->SetRarity(RARITY__EPIC);
    def->SetElementalBonus(ELEMENTAL_TYPE__WATER, 25.0f);
    def->nftItem = true;
    def->lootTier = 3;

    Equipment* owned = items.AddToInventory("HELM", 1);
    ASSERT_NE(owned, nullptr);
    EXPECT_NE(owned, def);
    // A second add of the same id returns the same record and sums 1 + 1 = 2. The definition's 7
    // is not touched.
    EXPECT_EQ(items.AddToInventory("HELM", 1), owned);
    ASSERT_EQ(items.m_inventory.size(), 1u);
    EXPECT_EQ(owned->quantity, 2);
    EXPECT_EQ(def->quantity, 7);
    EXPECT_EQ(owned->equipType, EQUIPMENT_TYPE__EQUIP_HEAD);
    EXPECT_EQ(owned->armorClass, ARMOR_CLASS__PLATE);
    EXPECT_EQ(owned->displayName, "HELM name");
    EXPECT_EQ(owned->strength, 1);
    EXPECT_EQ(owned->magic, 8);
    EXPECT_EQ(owned->displayDescription, "Shiny.");
    EXPECT_EQ(owned->lowDamage, 4);
    EXPECT_EQ(owned->highDamage, 6);
    EXPECT_FLOAT_EQ(owned->effectChance, 40.0f);
    EXPECT_EQ(owned->rarity, RARITY__EPIC);
    EXPECT_EQ(owned->elementalType, ELEMENTAL_TYPE__WATER);
    EXPECT_TRUE(owned->nftItem);
    // lootTier is not taken from the definition: it reads 1 although the definition holds 3.
    // equippedCount starts at zero.
    EXPECT_EQ(owned->lootTier, 1);
    EXPECT_EQ(owned->equippedCount, 0);
    EXPECT_FLOAT_EQ(owned->GetElementalBonus(ELEMENTAL_TYPE__WATER), 25.0f);
    EXPECT_NE(owned->imageId, def->imageId);   // its own picture
    EXPECT_EQ(items.FindInventoryEquipmentById("HELM"), owned);
}

TEST_F(ItemManagerTest, UnknownInventoryIdWarnsAndChangesNothing)
{
    Define("KNOWN", 0, 0, 0);
    items.AddToInventory("KNOWN", 1);
    // Each rejected add prints one warning line to stdout, and the id appears as given. The id
    // match is case-sensitive, so "known" is rejected too.
    testing::internal::CaptureStdout();
    EXPECT_EQ(items.AddToInventory("UNKNOWN_ITEM", 1), nullptr);
    EXPECT_EQ(items.AddToInventory("known", 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Trying to add an item to the players inventory that doesnt exist in the data store: "
              "UNKNOWN_ITEM\n"
              "WARNING: Trying to add an item to the players inventory that doesnt exist in the data store: known\n");
    // The rejected adds leave the existing entry and its quantity of 1 unchanged.
    ASSERT_EQ(items.m_inventory.size(), 1u);
    EXPECT_EQ(items.m_inventory[0]->quantity, 1);
}

TEST_F(ItemManagerTest, WeaponRuleOffHandListsEveryItemOfTheClass)
{
    Define("SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE);
    Define("SHIELD", EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, ARMOR_CLASS__NONE);
    Define("SWORD2", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE);
    for (const char* id : {"SWORD", "SHIELD", "SWORD2"}) {
        items.AddToInventory(id, 1);
    }
    // Both swords are right-hand, yet the off-hand query counts both. The left-hand shield is not
    // listed under the right hand.
    const struct { int slot; int weaponClass; int count; } cases[] = {
        {EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SWORD, 2},
        {EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 2},
        {EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SHIELD, 0},
        {EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 1},
        {EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__SWORD, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << "/" << c.weaponClass);
        EXPECT_EQ(items.CountInventoryWeapons(c.slot, c.weaponClass), c.count);
        // An index equal to the count is one past the last match and gives nullptr.
        EXPECT_EQ(items.GetInventoryWeapon(c.slot, c.weaponClass, c.count), nullptr);
    }
    // Matches come in inventory order, so SWORD2, added third, is the second sword.
    EXPECT_EQ(items.GetInventoryWeapon(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SWORD, 1)->equipmentId, "SWORD2");
    EXPECT_EQ(items.GetInventoryWeapon(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 0)->equipmentId, "SHIELD");
    EXPECT_EQ(items.CountInventoryByWeaponClass(WEAPON_CLASS__SWORD), 2);
    EXPECT_EQ(items.CountInventoryByWeaponClass(WEAPON_CLASS__SHIELD), 1);
}

TEST_F(ItemManagerTest, ArmorRuleCountsAnyForEveryClassButByClassOnlyForAny)
{
    Define("HOOD", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY);
    Define("CAP", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__LEATHER);
    Define("BOOTS", EQUIPMENT_TYPE__EQUIP_FEET, WEAPON_CLASS__ARMOR, ARMOR_CLASS__LEATHER);
    for (const char* id : {"HOOD", "CAP", "BOOTS"}) {
        items.AddToInventory(id, 1);
    }
    // HOOD (ANY) counts for every class and comes first, having been added first. For leather, CAP
    // adds to it, giving 2. BOOTS sits in another slot and never counts.
    for (int armorClass : {ARMOR_CLASS__CLOTH, ARMOR_CLASS__LEATHER, ARMOR_CLASS__MAIL, ARMOR_CLASS__PLATE}) {
        SCOPED_TRACE(armorClass);
        const int expected = armorClass == ARMOR_CLASS__LEATHER ? 2 : 1;
        EXPECT_EQ(items.CountInventoryArmor(EQUIPMENT_TYPE__EQUIP_HEAD, armorClass), expected);
        EXPECT_EQ(items.GetInventoryArmor(EQUIPMENT_TYPE__EQUIP_HEAD, armorClass, 0)->equipmentId, "HOOD");
    }
    EXPECT_EQ(items.GetInventoryArmor(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__LEATHER, 1)->equipmentId, "CAP");
    EXPECT_EQ(items.GetInventoryArmor(EQUIPMENT_TYPE__EQUIP_HEAD, ARMOR_CLASS__LEATHER, 2), nullptr);
    EXPECT_EQ(items.CountInventoryArmor(EQUIPMENT_TYPE__EQUIP_BODY, ARMOR_CLASS__LEATHER), 0);
    // By class, equality is exact: ANY counts only HOOD, and leather counts CAP and BOOTS.
    EXPECT_EQ(items.CountInventoryByArmorClass(ARMOR_CLASS__ANY), 1);
    EXPECT_EQ(items.CountInventoryByArmorClass(ARMOR_CLASS__CLOTH), 0);
    EXPECT_EQ(items.CountInventoryByArmorClass(ARMOR_CLASS__LEATHER), 2);
}

TEST_F(ItemManagerTest, ItemTypes)
{
    // Registers three types. Numbers 1, 2 and 3 are found, 4 is not, and id lookup is
    // case-sensitive.
    items.RegisterItemTypes();
    ASSERT_EQ(items.m_itemTypes.size(), 3u);
    EXPECT_EQ(items.FindItemType(2)->m_id, "ETHER");
    EXPECT_EQ(items.FindItemTypeById("PHOENIX_DOWN")->m_displayName, "Phoenix Down");
    EXPECT_EQ(items.FindItemTypeById("POTION")->m_type, 1);
    EXPECT_EQ(items.FindItemType(1)->m_quantity, 0);
    EXPECT_EQ(items.FindItemType(4), nullptr);
    EXPECT_EQ(items.FindItemTypeById("potion"), nullptr);

    testing::internal::CaptureStdout();
    // Registering an existing number only warns: the count stays 3 and the name stays "Ether".
    items.RegisterItemType("ELIXIR", 2, "Elixir");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Creating an item type that already exists - ItemTpe: 2 with name: Elixir\n");
    EXPECT_EQ(items.m_itemTypes.size(), 3u);
    EXPECT_EQ(items.FindItemType(2)->m_displayName, "Ether");

    // The return codes are 1 for an add that found its type, 2 for a set that found its type and 3
    // for an unknown type (4 or 0). A negative add subtracts: 5 - 2 = 3.
    EXPECT_EQ(items.AddItemQuantity(2, 5), 1);
    EXPECT_EQ(items.AddItemQuantity(2, -2), 1);
    EXPECT_EQ(items.FindItemType(2)->m_quantity, 3);
    EXPECT_EQ(items.SetItemQuantity(3, 9), 2);
    EXPECT_EQ(items.FindItemType(3)->m_quantity, 9);
    EXPECT_EQ(items.AddItemQuantity(4, 1), 3);
    EXPECT_EQ(items.SetItemQuantity(0, 1), 3);
    EXPECT_EQ(items.FindItemType(1)->m_quantity, 0);
}

TEST_F(ItemManagerTest, ShopRuleShowsOffHandUnderWeapons)
{
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, 0, "Axe", "a", "AXE", "axe.png", -1, 5.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, 1, "Helmet", "h", "HELMET", "h.png", 3,
                           5.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 0, "Shield", "s", "SHIELD", "s.png", 1,
                           5.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, 0, "Axe", "a", "AXE", "axe.png", 2, 5.0f);
    // Repeated AXE entries stay separate, unlike the inventory.
    EXPECT_EQ(items.m_shop.size(), 4u);   // no merging in the shop
    // The right-hand list is AXE, SHIELD, AXE in list order, so the shield sits at index 1 and the
    // count is 3.
    EXPECT_EQ(items.GetShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, 1)->equipmentId, "SHIELD");
    EXPECT_EQ(items.CountShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT), 3);
    EXPECT_EQ(items.CountShopEquipment(EQUIPMENT_TYPE__WEAPON_LEFT), 1);
    EXPECT_EQ(items.CountShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD), 1);
    EXPECT_EQ(items.GetShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, 0)->equipmentId, "HELMET");
    EXPECT_EQ(items.GetShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, 1), nullptr);
    items.ClearShop();
    EXPECT_TRUE(items.m_shop.empty());
    // ClearShop leaves no picture held by the loader.
    EXPECT_EQ(images.live.size(), 0u);
}

TEST_F(ItemManagerTest, OnlineInventoryItems)
{
    Equipment* e = items.AddOnlineInventoryItem("Unidentified Item", "media/assets/qbt/UNIDENTIFIED_ITEM",
                                                "UNIDENTIFIED_ITEM", "shop/UNIDENTIFIED_ITEM.png", 20.0f);
    // Each call appends, even with an id already present. Slot, classes and a quantity of 1 are
    // fixed by the call, not passed in.
    items.AddOnlineInventoryItem("Unidentified Item", "x", "UNIDENTIFIED_ITEM", "shop/UNIDENTIFIED_ITEM.png", 20.0f);
    EXPECT_EQ(items.m_onlineInventory.size(), 2u);
    EXPECT_EQ(e->equipType, EQUIPMENT_TYPE__ONLINE_ITEM);
    EXPECT_EQ(e->weaponClass, WEAPON_CLASS__ONLINE);
    EXPECT_EQ(e->armorClass, ARMOR_CLASS__NOT_ARMOR);
    EXPECT_EQ(e->quantity, 1);
    EXPECT_FLOAT_EQ(e->currencyCost, 20.0f);
    items.ClearOnlineInventory();
    EXPECT_TRUE(items.m_onlineInventory.empty());
}

TEST_F(ItemManagerTest, CurrencyNeverDropsBelowZero)
{
    items.AddCurrency(5.0f);
    EXPECT_FLOAT_EQ(items.m_currency, 5.0f);
    items.AddCurrency(15.0f);
    // 5 + 15 - 30 stops at 0 rather than -10, and no debt carries over: 20 - 12.5 then gives 7.5.
    items.AddCurrency(-30.0f);
    EXPECT_FLOAT_EQ(items.m_currency, 0.0f);
    items.AddCurrency(20.0f);
    items.AddCurrency(-12.5f);
    EXPECT_FLOAT_EQ(items.m_currency, 7.5f);
}

TEST_F(ItemManagerTest, PetCounterIndexIsRangeChecked)
{
    items.m_petsOwned[29] = 3;
    items.m_petsInUse[29] = 1;
    // Owned minus in use: 3 - 1 = 2. Index 29 is accepted.
    EXPECT_EQ(items.GetCounterDifference(29), 2);
    testing::internal::CaptureStdout();
    // Out-of-range indices print a warning and return 0, unlike the -1 of an unanswered counter.
    EXPECT_EQ(items.GetCounterDifference(30), 0);
    EXPECT_EQ(items.GetCounterDifference(-1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Pet counter index out of range: 30\nWARNING: Pet counter index out of range: -1\n");
}

TEST_F(ItemManagerTest, InventoryRecordsOutliveAnInventoryRebuild)
{
    // A character dressed from the inventory keeps pointing at the record across an online
    // inventory reply, which clears the inventory and adds the items again.
    Define("BOW", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW, ARMOR_CLASS__NONE);
    Define("CAP", EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__CLOTH);
    Equipment* worn = items.AddToInventory("BOW", 2);
    items.AddToInventory("CAP", 1);
    worn->equippedCount = 1;

    // Clearing hides the records from lookups and queries, but the pointer held by the wearer
    // still reads a live record.
    items.ClearInventory();
    EXPECT_TRUE(items.m_inventory.empty());
    EXPECT_EQ(items.FindInventoryEquipmentById("BOW"), nullptr);
    EXPECT_EQ(items.CountInventoryWeapons(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW), 0);
    EXPECT_EQ(worn->equipmentId, "BOW");   // still a live record (ASan would object otherwise)

    // Re-adding the id returns the same record. Its quantity becomes the new 3 rather than 2 + 3,
    // and its equippedCount of 1 is kept.
    Equipment* again = items.AddToInventory("BOW", 3);
    EXPECT_EQ(again, worn);
    EXPECT_EQ(again->quantity, 3);
    EXPECT_EQ(again->equippedCount, 1);   // the character still wears one
    EXPECT_EQ(items.m_inventory.size(), 1u);

    // A second clear in a row leaves the same record reachable again.
    items.ClearInventory();
    items.ClearInventory();
    EXPECT_EQ(items.AddToInventory("BOW", 1), worn);
    items.Destroy();
    EXPECT_TRUE(images.live.empty());   // every picture went with its record
}

TEST_F(ItemManagerTest, DestroyFreesEverything)
{
    Define("A", 0, 0, 0);
    items.AddToInventory("A", 1);
    items.AddShopEquipment(0, 0, 0, "S", "s", "S", "s.png", 1, 1.0f);
    items.AddOnlineInventoryItem("O", "o", "O", "o.png", 1.0f);
    items.RegisterItemTypes();
    items.Destroy();
    // Destroy empties all five lists and releases every picture, including those of the shop and
    // online records.
    EXPECT_TRUE(items.m_dataStore.empty() && items.m_inventory.empty() && items.m_shop.empty() &&
                items.m_onlineInventory.empty() && items.m_itemTypes.empty());
    EXPECT_TRUE(images.live.empty());
}
