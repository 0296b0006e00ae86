/*
 * Maps a shop tab to its equipment type and title, and looks up one row of that tab's list along
 * with the list's length. Tab 0 lists consumables, tab 1 online items taken from the inventory
 * vector, and any other tab right-hand weapons.
 */
#include "gui/screens/ShopLayout.h"

#include "items/ItemEnums.h"
#include "items/ItemManager.h"

int ShopListKind(int tab)
{
    switch (tab) {
    case 0:
        return EQUIPMENT_TYPE__ONLINE_CONSUMABLE;
    case 1:
        return EQUIPMENT_TYPE__ONLINE_ITEM;
    default:
        // Any tab past 1, or a negative one, falls back to weapons.
        return EQUIPMENT_TYPE__WEAPON_RIGHT;
    }
}

const char* ShopListTitle(int kind)
{
    switch (kind) {
    case EQUIPMENT_TYPE__WEAPON_RIGHT:
    case EQUIPMENT_TYPE__WEAPON_LEFT:
    case EQUIPMENT_TYPE__EQUIP_HANDS:
        return "HANDS";
    case EQUIPMENT_TYPE__EQUIP_HEAD:
        return "HEAD";
    case EQUIPMENT_TYPE__EQUIP_BODY:
        return "BODY";
    case EQUIPMENT_TYPE__EQUIP_FEET:
        return "FEET";
    case EQUIPMENT_TYPE__EQUIP_ACCESSORY:
        return "ACCESSORY";
    case EQUIPMENT_TYPE__ONLINE_CONSUMABLE:
        return "CONSUMABLE ITEMS";
    case EQUIPMENT_TYPE__ONLINE_ITEM:
        return "IDENTIFY ITEMS";
    default:
        return "Unknown EquipType!";
    }
}

ShopRowLookup FindShopRow(const ItemManager& items, int tab, int position)
{
    ShopRowLookup row;
    const int kind = ShopListKind(tab);
    // Online items come straight from m_onlineInventory. A position outside it leaves entry at its
    // default while count is still filled in.
    if (kind == EQUIPMENT_TYPE__ONLINE_ITEM) {
        const auto& list = items.m_onlineInventory;
        row.count = static_cast<int>(list.size());
        if (position >= 0 && position < row.count) {
            row.entry = list[static_cast<size_t>(position)];
        }
        return row;
    }
    // Other kinds go through ItemManager's shop queries, which receive the position unchanged.
    row.count = items.CountShopEquipment(kind);
    row.entry = items.GetShopEquipment(kind, position);
    return row;
}
