// The inventory and shop list queries keep their rows between calls: they must answer exactly as a
// scan of the list would, also after the list changed.
#include "support/FakeImageLoader.h"

#include "game/TeskGame.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture that points the game singleton at a fresh ItemManager with a fake image loader, so
// BuildItemTables fills this test's own manager rather than another one.
struct ItemListQueriesTest : testing::Test {
    FakeImageLoader images;
    ItemManager items;
    TeskGame* game = TeskGame::GetInstance();

    ItemListQueriesTest()
    {
        // The loader and the manager are assigned before BuildItemTables runs, so the tables it
        // builds land in this fixture's store.
        items.m_guiImageLoader = &images;
        game->m_itemManager = &items;
        game->m_onlineOnlyBuild = true;
        game->BuildItemTables();
    }
    // The singleton outlives the fixture, so its manager pointer is reset after Destroy; otherwise
    // the next test would start with a pointer into a destroyed ItemManager.
    ~ItemListQueriesTest() override
    {
        items.Destroy();
        game->m_itemManager = nullptr;
    }

    // The rows every query should give, found by a plain scan.
    static std::vector<Equipment*> Scan(const std::vector<Equipment*>& list, bool (*match)(const Equipment*, int, int),
                                        int a, int b)
    {
        // Matches keep list order, so element n is the nth match, which is what the indexed
        // getters must return.
        std::vector<Equipment*> rows;
        for (Equipment* e : list) {
            if (match(e, a, b)) {
                rows.push_back(e);
            }
        }
        return rows;
    }
    // Asking for the off-hand slot accepts any equipType: a right-hand sword matches (WEAPON_LEFT,
    // SWORD), while a shield never matches (WEAPON_RIGHT, SHIELD).
    static bool Weapon(const Equipment* e, int slot, int c)
    {
        return e->weaponClass == c && (e->equipType == slot || slot == EQUIPMENT_TYPE__WEAPON_LEFT);
    }
    static bool Armour(const Equipment* e, int slot, int a)
    {
        // An item of class ANY matches whatever armour class is asked for, but only in its own
        // slot.
        return e->equipType == slot && (e->armorClass == a || e->armorClass == ARMOR_CLASS__ANY);
    }
    static bool Shop(const Equipment* e, int slot, int)
    {
        // The third argument is unused; asking for the right hand also lists left-hand items.
        return e->equipType == slot ||
               (slot == EQUIPMENT_TYPE__WEAPON_RIGHT && e->equipType == EQUIPMENT_TYPE__WEAPON_LEFT);
    }

    // Every query against its scan, the rows one past the end and before the start included.
    void ExpectQueriesMatchScans()
    {
        // Each slot from WEAPON_RIGHT to ONLINE_ITEM is paired with each weapon class and each
        // armour class in the ranges below.
        for (int slot = EQUIPMENT_TYPE__WEAPON_RIGHT; slot <= EQUIPMENT_TYPE__ONLINE_ITEM; ++slot) {
            for (int c = WEAPON_CLASS__SWORD; c <= WEAPON_CLASS__ONLINE; ++c) {
                auto rows = Scan(items.m_inventory, Weapon, slot, c);
                ASSERT_EQ(items.CountInventoryWeapons(slot, c), static_cast<int>(rows.size())) << slot << "/" << c;
                // n runs from -1 to the row count, so with 3 rows, -1 and 3 must give nullptr and
                // 0 to 2 must give the scanned rows in order.
                for (int n = -1; n <= static_cast<int>(rows.size()); ++n) {
                    Equipment* expected = n >= 0 && n < static_cast<int>(rows.size()) ? rows[n] : nullptr;
                    ASSERT_EQ(items.GetInventoryWeapon(slot, c, n), expected) << slot << "/" << c << " #" << n;
                }
            }
            for (int a = ARMOR_CLASS__NONE; a <= ARMOR_CLASS__NOT_ARMOR; ++a) {
                auto rows = Scan(items.m_inventory, Armour, slot, a);
                ASSERT_EQ(items.CountInventoryArmor(slot, a), static_cast<int>(rows.size())) << slot << "/" << a;
                for (int n = -1; n <= static_cast<int>(rows.size()); ++n) {
                    Equipment* expected = n >= 0 && n < static_cast<int>(rows.size()) ? rows[n] : nullptr;
                    ASSERT_EQ(items.GetInventoryArmor(slot, a, n), expected) << slot << "/" << a << " #" << n;
                }
            }
            auto rows = Scan(items.m_shop, Shop, slot, 0);
            ASSERT_EQ(items.CountShopEquipment(slot), static_cast<int>(rows.size())) << slot;
            for (int n = -1; n <= static_cast<int>(rows.size()); ++n) {
                Equipment* expected = n >= 0 && n < static_cast<int>(rows.size()) ? rows[n] : nullptr;
                ASSERT_EQ(items.GetShopEquipment(slot, n), expected) << slot << " #" << n;
            }
        }
        // The per-class counts ignore the slot and use exact equality, so an ANY item is counted
        // only under ANY.
        for (int c = WEAPON_CLASS__SWORD; c <= WEAPON_CLASS__ONLINE; ++c) {
            int count = 0;
            for (const Equipment* e : items.m_inventory) {
                count += e->weaponClass == c;
            }
            ASSERT_EQ(items.CountInventoryByWeaponClass(c), count) << c;
        }
        for (int a = ARMOR_CLASS__NONE; a <= ARMOR_CLASS__NOT_ARMOR; ++a) {
            int count = 0;
            for (const Equipment* e : items.m_inventory) {
                count += e->armorClass == a;
            }
            ASSERT_EQ(items.CountInventoryByArmorClass(a), count) << a;
        }
    }

    // Copies a store definition into the shop with quantity -1. A failed ASSERT_NE here ends only
    // this helper, not the calling test.
    void Stock(const char* id)
    {
        const Equipment* d = items.FindEquipmentById(id);
        ASSERT_NE(d, nullptr) << id;
        items.AddShopEquipment(d->equipType, d->weaponClass, d->armorClass, d->displayName, d->fileName,
                               d->equipmentId, d->equipmentImagePath, -1, d->currencyCost);
    }
};

} // namespace

TEST_F(ItemListQueriesTest, AnswerAsAScanThroughEveryChange)
{
    ExpectQueriesMatchScans();   // the open-beta inventory, an empty shop

    for (const Equipment* d : items.m_dataStore) {
        items.AddToInventory(d->equipmentId, 1);
        // Each definition goes into the inventory once and into the shop once.
        Stock(d->equipmentId.c_str());
    }
    ExpectQueriesMatchScans();   // the full store on both lists

    // Emptied and refilled with as many other items: the same size, maybe the same storage.
    const size_t size = items.m_inventory.size();
    items.ClearInventory();
    ExpectQueriesMatchScans();
    // AddToInventory only accepts store ids and merges repeats, so the inventory never holds more
    // entries than the store and these indices stay in range. Walking the store backwards gives
    // the same count with different rows.
    for (size_t i = 0; i < size; ++i) {
        items.AddToInventory(items.m_dataStore[items.m_dataStore.size() - 1 - i]->equipmentId, 1);
    }
    ExpectQueriesMatchScans();

    items.ClearShop();
    // The shield goes in first, so the right-hand query must return it at index 0 even though its
    // slot is the left hand.
    Stock("SHIELD_UNCOMMON_PLATE_SHIELD");
    Stock("AXE_COMMON_FOREST_AXE");
    ExpectQueriesMatchScans();
    EXPECT_EQ(items.GetShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, 0)->equipmentId, "SHIELD_UNCOMMON_PLATE_SHIELD");

    // A list changed behind the store's back (a test, a debug tool) is noticed by its size.
    Equipment* extra = items.m_inventory.back();
    // The vector is changed directly, without the manager. The pointer is held here and pushed
    // back, so each step only changes the list's size.
    items.m_inventory.pop_back();
    ExpectQueriesMatchScans();
    items.m_inventory.push_back(extra);
    ExpectQueriesMatchScans();
}
