/*
 * Sorts an inventory into weapon-class and armour-class tabs and collects the cards of the
 * selected tab in one pass. Each class's count and visible window are kept while counting, because
 * a tab's index is only known once every class's count is. Tabs are numbered over non-empty weapon
 * classes first, then non-empty armour classes.
 */
#include "gui/screens/InventoryTabs.h"

#include "items/Equipment.h"

namespace {

// Per class: its count so far and the items of the visible window, kept while the pass runs because
// the selected tab is known only once every class's count is.
struct ClassCards {
    int count = 0;
    const Equipment* cards[kInventoryTabsVisibleCards];
    int cardCount = 0;

    // Counts every item but keeps only those from index firstItem on, up to the window size.
    // Example: with firstItem 4, the fifth item of the class is the first card kept.
    void Add(const Equipment* item, int firstItem)
    {
        if (count >= firstItem && cardCount < kInventoryTabsVisibleCards) {
            cards[cardCount++] = item;
        }
        ++count;
    }
};

} // namespace

void BuildInventoryTabs(const std::vector<Equipment*>& items, int selectedTab, int firstItem, InventoryTabs& out)
{
    // Resets the output, so a selectedTab matching no tab leaves no selection and a count of 0.
    out = InventoryTabs {};
    ClassCards weapon[kInventoryTabsWeaponClasses];
    ClassCards armor[kInventoryTabsArmorClasses];
    // An item with both a valid weapon class and a valid armour class is counted under both tabs.
    for (const Equipment* item : items) {
        if (!item) {
            continue;
        }
        if (item->weaponClass >= 0 && item->weaponClass < kInventoryTabsWeaponClasses) {
            weapon[item->weaponClass].Add(item, firstItem);
        }
        if (item->armorClass >= 0 && item->armorClass < kInventoryTabsArmorClasses) {
            armor[item->armorClass].Add(item, firstItem);
        }
    }
    const ClassCards* selected = nullptr;
    int tab = 0;
    for (int c = 0; c < kInventoryTabsWeaponClasses; ++c) {
        if (weapon[c].count > 0) {
            out.weaponClasses[out.weaponTabs++] = c;
            if (tab++ == selectedTab) {
                selected = &weapon[c];
                out.selectedColumn = 0;
                out.selectedClass = c;
            }
        }
    }
    for (int c = 0; c < kInventoryTabsArmorClasses; ++c) {
        if (armor[c].count > 0) {
            out.armorClasses[out.armorTabs++] = c;
            if (tab++ == selectedTab) {
                selected = &armor[c];
                out.selectedColumn = 1;
                out.selectedClass = c;
            }
        }
    }
    if (selected) {
        out.selectedCount = selected->count;
        out.cardCount = selected->cardCount;
        // Only the first cardCount entries were written by Add, so only those are copied.
        for (int i = 0; i < selected->cardCount; ++i) {
            out.cards[i] = selected->cards[i];
        }
    }
}
