#pragma once
// The inventory screen's tabs and the cards of its selected tab, from one pass over the item list:
// the weapon classes (left column) and armour classes (right column) that hold items, and the items of
// the selected tab from the first visible one on.

#include <vector>

class Equipment;

constexpr int kInventoryTabsWeaponClasses = 19;   // weapon classes 0 to 18
constexpr int kInventoryTabsArmorClasses = 8;     // armour classes 0 to 7
constexpr int kInventoryTabsVisibleCards = 30;    // 15 rows of two

struct InventoryTabs {
    int weaponClasses[kInventoryTabsWeaponClasses] = {};   // ascending, weaponTabs of them
    int weaponTabs = 0;
    int armorClasses[kInventoryTabsArmorClasses] = {};     // ascending, armorTabs of them
    int armorTabs = 0;
    // The selected tab: -1 when the tab number is past the last tab.
    int selectedColumn = -1;   // 0 left (weapon class), 1 right (armour class)
    int selectedClass = -1;
    int selectedCount = 0;     // items of the selected tab
    // Its items firstItem, firstItem + 1, ... (at most kInventoryTabsVisibleCards), in list order.
    const Equipment* cards[kInventoryTabsVisibleCards] = {};
    int cardCount = 0;
};

// selectedTab counts over the weapon tabs, then the armour tabs; firstItem is the first card shown.
// An item counts in its weapon class's tab and in its armour class's tab; classes outside the
// ranges count nowhere.
void BuildInventoryTabs(const std::vector<Equipment*>& items, int selectedTab, int firstItem, InventoryTabs& out);
