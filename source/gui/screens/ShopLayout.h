#pragma once
// The shop's lists and rows, without drawing: which list a tab shows, its title, and the one lookup
// of a row's entry that the rows, the popups, the clicks, the keys and the buy request share.

class Equipment;
class ItemManager;

// The list a shop tab shows: 7 the consumables (tab 0), 8 the items to identify (tab 1), 0 the hand
// items for any other tab (the keys step the tab through 0 to 5).
int ShopListKind(int tab);

// The title of a list kind: "HANDS", "HEAD", ... "CONSUMABLE ITEMS", "IDENTIFY ITEMS";
// "Unknown EquipType!" for a kind outside 0-8.
const char* ShopListTitle(int kind);

// One row of the shop's list and the number of rows the list holds.
struct ShopRowLookup {
    Equipment* entry = nullptr;   // null outside the list
    int count = 0;
};

// The entry at a list position of the tab: type-7 shop entries on tab 0, the online inventory on
// tab 1, the shop entries of types 0 and 1 on tabs 2-5. Served by the item store's cached lists.
ShopRowLookup FindShopRow(const ItemManager& items, int tab, int position);
