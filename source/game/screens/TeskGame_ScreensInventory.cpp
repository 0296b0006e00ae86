// The inventory: everything owned as item cards, in tabs by weapon class (left column) and armour
// class (right column), two cards a row, fifteen rows at a time. A view only: the tab buttons and the
// scroll input change what it shows.
#include "game/TeskGame.h"

#include "gui/screens/InventoryTabs.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows of two cards shown at once; it is passed to the scroll bar as the visible window, so the
// list can scroll until its last row reaches the fifteenth slot.
constexpr int kInventoryVisibleRows = 15;
// Pixel length of the scroll bar's track, from the top of the list area; the two bar decorations
// below sit at 16 and 856 along it.
constexpr float kInventoryTrackLength = 870.0f;

} // namespace

void TeskGame::RenderInventoryScreen()
{
    const float a = m_inventoryFade.alpha;
    // A fully faded-out screen draws nothing, not even the tabs.
    if (a <= 0.0f) {
        return;
    }
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float x0 = W / 2.0f - 447.0f;
    // Half the height is truncated to a whole pixel first, so H = 1081 gives 540 - 460 = 80 rather
    // than 80.5.
    const float y0 = static_cast<float>(static_cast<int>(H / 2.0f)) - 460.0f;

    DrawGuiImage(x0, y0, 894.0f, 1000.0f, a, m_inventoryBackground);
    // Text y is given as H minus the image y, so the title sits 76 pixels below the panel's top
    // edge like the images do.
    DrawShadowedText("memo", 45.0f, 3.0f, MakeGuiColour(1.0f, 1.0f, 1.0f, a), MakeGuiColour(0.0f, 0.0f, 0.0f, a),
                     W / 2.0f, H - (y0 + 76.0f), "INVENTORY", true, false);

    // A negative scroll offset is clamped to zero, so it can neither skip negative cards nor move
    // the scroll thumb above its track.
    const int offset = std::max(m_listScrollOffset, 0);
    InventoryTabs tabs;
    // Static, so the reference handed to BuildInventoryTabs stays valid when there is no item
    // manager and the tabs are simply empty.
    static const std::vector<Equipment*> kNoItems;
    // The offset counts rows, and each row holds two cards, so scrolling three rows skips six
    // cards.
    BuildInventoryTabs(m_itemManager ? m_itemManager->m_inventory : kNoItems, m_inventoryTab, 2 * offset, tabs);

    // The weapon-class tabs: 18 icons of their own, and class 18 takes the right-hand slot's icon.
    auto weaponIcon = [this](int c) { return c < 18 ? m_weaponClassTabIcons[c] : m_equipmentTypeTabIcons[0]; };
    const float L = x0 - 52.0f;
    DrawGuiImage(x0 - 44.0f, y0 + 104.0f, 60.0f, 30.0f, a, m_equipChangeTabBackboundVerticalTopLeftEnd);
    float ty = y0 + 134.0f;
    // Each tab is 68 pixels tall but steps by 58, so neighbours overlap by 10; after the loop ty
    // is where the next tab would start, and the bottom cap goes there.
    for (int j = 0; j < tabs.weaponTabs; ++j, ty += 58.0f) {
        DrawGuiImage(L, ty, 58.0f, 68.0f, a, m_equipChangeTabBackboundVerticalLeftMiddle);
        // Both the column and the class must match, so a weapon class and an armour class with the
        // same number never light up together.
        if (tabs.selectedColumn == 0 && tabs.selectedClass == tabs.weaponClasses[j]) {
            DrawGuiImage(L, ty, 54.0f, 68.0f, a, m_equipChangeTabVerticalLeftHighlight);
        }
        DrawGuiImage(L + 14.0f, ty + 9.0f, 40.0f, 40.0f, a, weaponIcon(tabs.weaponClasses[j]));
    }
    DrawGuiImage(x0 - 44.0f, ty, 60.0f, 30.0f, a, m_equipChangeTabBackboundVerticalBottomLeftEnd);

    const float R = x0 + 878.0f;
    DrawGuiImage(R, y0 + 104.0f, 60.0f, 30.0f, a, m_equipChangeTabBackboundVerticalTopRightEnd);
    ty = y0 + 134.0f;
    for (int j = 0; j < tabs.armorTabs; ++j, ty += 58.0f) {
        DrawGuiImage(R, ty, 58.0f, 68.0f, a, m_equipChangeTabBackboundVerticalRightMiddle);
        if (tabs.selectedColumn == 1 && tabs.selectedClass == tabs.armorClasses[j]) {
            DrawGuiImage(R, ty, 54.0f, 68.0f, a, m_equipChangeTabVerticalRightHighlight);
        }
        // Armour classes index the type icons directly, so class 0 shares its icon with weapon
        // class 18.
        DrawGuiImage(R + 14.0f, ty + 9.0f, 40.0f, 40.0f, a, m_equipmentTypeTabIcons[tabs.armorClasses[j]]);
    }
    DrawGuiImage(R, ty, 60.0f, 30.0f, a, m_equipChangeTabBackboundVerticalBottomRightEnd);

    // The armour grid stands two pixels right of the weapon grid.
    const float shift = tabs.selectedColumn == 1 ? 2.0f : 0.0f;
    for (int i = 0; i < tabs.cardCount; ++i) {
        const Equipment& e = *tabs.cards[i];
        // Even indices go in the left column and odd ones at the screen centre; card 5 lands in
        // the right column of row 2, at y0 + 112 + 116.
        const float x = (i % 2 == 0 ? x0 + 30.0f : W / 2.0f) + shift;
        const float y = y0 + 112.0f + 58.0f * static_cast<float>(i / 2);
        // Cards with rarity 4 or higher get the extra flag set.
        RenderItemCard(e.displayName, e.displayDescription, e.quantity, true, e.imageId, false, false, false,
                       e.rarity, e.rarity >= 4, x, y, a);
    }

    // Rows round up, so 7 cards in the selected class make 4 rows.
    const int rows = (tabs.selectedCount + 1) / 2;
    const float top = y0 + 102.0f;
    DrawListScrollBar(x0 + 865.0f, top, 8.0f, 2.0f, kInventoryTrackLength, rows, kInventoryVisibleRows, offset, a);
    DrawGuiImage(x0 + 861.0f, top + 16.0f, 8.0f, 14.0f, a, m_barDecorationVertical);
    DrawGuiImage(x0 + 861.0f, top + 856.0f, 8.0f, 14.0f, a, m_barDecorationVertical);
}
