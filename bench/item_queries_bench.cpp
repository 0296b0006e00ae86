// The list queries the inventory, equipment and shop screens run every frame, over an inventory
// and a shop that hold every definition of the data store (the catalogue and the further items).
#include "game/TeskGame.h"
#include "core/GuiImageLoader.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

class NullImageLoader : public GuiImageLoader {
public:
    bool LoadImage(const std::string&, int& imageHandle) override
    {
        imageHandle = ++m_next;
        return true;
    }
    void DeleteImage(int) override {}

private:
    int m_next = 0;
};

// One item store, built once: the tables of start-up, then one of every definition in the
// inventory and in the shop.
ItemManager& FullStore()
{
    static NullImageLoader images;
    static ItemManager* items = [] {
        TeskGame* game = TeskGame::GetInstance();
        game->m_guiImageLoader = &images;
        auto* store = new ItemManager();
        store->m_guiImageLoader = &images;
        game->m_itemManager = store;
        game->m_onlineOnlyBuild = true;
        game->BuildItemTables();
        for (const Equipment* definition : store->m_dataStore) {
            store->AddToInventory(definition->equipmentId, 1);
            store->AddShopEquipment(definition->equipType, definition->weaponClass, definition->armorClass,
                                    definition->displayName, definition->fileName, definition->equipmentId,
                                    definition->equipmentImagePath, -1, definition->currencyCost);
        }
        return store;
    }();
    return *items;
}

// What a list on screen does each frame: the count, then every row by its index.
template <typename Count, typename Get>
int ListAll(Count count, Get get)
{
    int shown = 0;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        shown += get(i) != nullptr;
    }
    return shown;
}

// The equipment screen choosing a weapon for one slot: the widest list, every sword in the off hand.
void BM_InventoryWeaponList(benchmark::State& state)
{
    ItemManager& items = FullStore();
    for (auto _ : state) {
        int shown = ListAll([&] { return items.CountInventoryWeapons(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SWORD); },
                            [&](int i) { return items.GetInventoryWeapon(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SWORD, i); });
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_InventoryWeaponList);

// The inventory screen with every tab filled in one frame: each weapon class for both hands, each
// armour slot by armour class, and the per-class tallies.
void BM_InventoryAllLists(benchmark::State& state)
{
    ItemManager& items = FullStore();
    for (auto _ : state) {
        int shown = 0;
        for (int slot : {EQUIPMENT_TYPE__WEAPON_RIGHT, EQUIPMENT_TYPE__WEAPON_LEFT}) {
            for (int c = WEAPON_CLASS__SWORD; c <= WEAPON_CLASS__ITEMS; ++c) {
                shown += ListAll([&] { return items.CountInventoryWeapons(slot, c); },
                                 [&](int i) { return items.GetInventoryWeapon(slot, c, i); });
            }
        }
        for (int slot = EQUIPMENT_TYPE__EQUIP_HEAD; slot <= EQUIPMENT_TYPE__EQUIP_ACCESSORY; ++slot) {
            for (int a = ARMOR_CLASS__CLOTH; a <= ARMOR_CLASS__ANY; ++a) {
                shown += ListAll([&] { return items.CountInventoryArmor(slot, a); },
                                 [&](int i) { return items.GetInventoryArmor(slot, a, i); });
            }
        }
        for (int c = WEAPON_CLASS__SWORD; c <= WEAPON_CLASS__ONLINE; ++c) {
            shown += items.CountInventoryByWeaponClass(c);
        }
        for (int a = ARMOR_CLASS__NONE; a <= ARMOR_CLASS__NOT_ARMOR; ++a) {
            shown += items.CountInventoryByArmorClass(a);
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_InventoryAllLists);

// The shop's weapons tab (main and off hand together): the widest shop list.
void BM_ShopWeaponsTab(benchmark::State& state)
{
    ItemManager& items = FullStore();
    for (auto _ : state) {
        int shown = ListAll([&] { return items.CountShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT); },
                            [&](int i) { return items.GetShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, i); });
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_ShopWeaponsTab);

// Every shop tab in one frame.
void BM_ShopAllTabs(benchmark::State& state)
{
    ItemManager& items = FullStore();
    for (auto _ : state) {
        int shown = 0;
        for (int slot = EQUIPMENT_TYPE__WEAPON_RIGHT; slot <= EQUIPMENT_TYPE__ONLINE_ITEM; ++slot) {
            shown += ListAll([&] { return items.CountShopEquipment(slot); },
                             [&](int i) { return items.GetShopEquipment(slot, i); });
        }
        benchmark::DoNotOptimize(shown);
    }
}
BENCHMARK(BM_ShopAllTabs);

} // namespace
