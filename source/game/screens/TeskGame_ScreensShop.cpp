// The shop panel with its rows and confirmation popup, the exploration item menu and the identify
// panel, and the one lookup of the shop's rows that every shop path shares.
#include "game/TeskGame.h"
#include "game/screens/TopDownText.h"

#include "battle/Player.h"
#include "gui/screens/EquipmentLayout.h"
#include "gui/screens/ShopLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/CharacterManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

GuiColour ShopBrown(float a) { return MakeGuiColour(0.506f, 0.322f, 0.251f, a); }
GuiColour ShopDarkBrown(float a) { return MakeGuiColour(0.22f, 0.137f, 0.11f, a); }
GuiColour ShopGrey(float a) { return MakeGuiColour(0.63f, 0.63f, 0.63f, a); }
GuiColour ShopTan(float a) { return MakeGuiColour(0.667f, 0.498f, 0.431f, a); }
GuiColour ShopLight(float a) { return MakeGuiColour(0.878f, 0.737f, 0.651f, a); }
GuiColour ShopRed(float a) { return MakeGuiColour(1.0f, 0.2f, 0.3f, a); }
GuiColour ShopAlertRed(float a) { return MakeGuiColour(0.75f, 0.1f, 0.05f, a); }

// The number of shop rows drawn at once. The row loop and the scroll bar both use it, so the list
// scrolls in steps of one row inside a window of six.
constexpr int kShopVisibleRows = 6;
// The identify panel draws at most five cards per frame, starting at m_listScrollOffset.
constexpr int kIdentifyRows = 5;
// The identify popup always prints this fixed price, whichever item is chosen: "20.000 LUMEXS".
constexpr float kIdentifyCost = 20.0f;

// The fixed and the listed prices as the popups print them.
std::string LumexsPrice(float cost)
{
    // Even the largest finite float (39 digits before the point) plus ".000 LUMEXS" fits in 64
    // bytes. A cost of 1.5 prints as "1.500 LUMEXS".
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f LUMEXS", static_cast<double>(cost));
    return text;
}

} // namespace

ShopRowLookup TeskGame::LookUpShopRow(int position) const
{
    // Every shop path reads its rows through here, so the panel, the rows and the popup all see
    // the same tab's list from FindShopRow. Without an item manager a value-initialized lookup
    // comes back.
    return m_itemManager ? FindShopRow(*m_itemManager, m_shopTab, position) : ShopRowLookup {};
}

ShopRowLookup TeskGame::LookUpShopCursorRow() const
{
    // m_menuCursor counts from the top visible row, so the list position adds the scroll offset:
    // offset 4 with cursor 2 gives position 6.
    return LookUpShopRow(m_listScrollOffset + m_menuCursor);
}

void TeskGame::RenderItemMenu(float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    const bool equipShown = m_equipMenuFade.visible;
    const bool shopShown = m_shopFade.visible;
    // ItemMenuCursorRow picks the entry the cursor points at, given which submenu is open. A
    // negative row parks the cursor at the panel's top edge.
    const int row = ItemMenuCursorRow(equipShown, shopShown, m_menuCursor);
    m_cursorX = x - 25.0f - m_cursorBounce;
    // The rows are 28 px apart from y + 34, matching the entry texts below. Row 2 puts the cursor
    // at y + 90 minus three quarters of its height.
    m_cursorY = row >= 0 ? y + 34.0f + 28.0f * static_cast<float>(row) - 0.75f * m_cursorHeight : y;

    DrawGuiImage(x, y, 100.0f, 132.0f, a, m_menuTurnBackground);
    // The highlight strip follows m_cursorY, so it moves with the cursor. It shows only while the
    // item menu itself is visible.
    if (m_itemMenuFade.visible) {
        DrawGuiImage(x + 15.0f, m_cursorY - 2.0f, 70.0f, 20.0f, a, m_menuHighlightBackground);
    }

    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // Entries grey out only under m_releaseRules with a current character. Otherwise no entry is
    // greyed.
    const bool limited = m_releaseRules && current;
    // "dark" marks the selected entry or the one whose submenu is open: BUY stays dark while the
    // shop shows, EQUIP while the equip menu shows. "grey" marks what the character can't do: BUY
    // by CanMove, SELL by CanAct, EQUIP by CanEquip. EXIT never greys.
    const struct {
        const char* text;
        bool dark;
        bool grey;
    } entries[4] = {
        {"BUY", (m_menuCursor == 0 && !equipShown) || shopShown, limited && !current->CanMove()},
        {"SELL", m_menuCursor == 1 && !equipShown && !shopShown, limited && !current->CanAct()},
        {"EQUIP", equipShown || (m_menuCursor == 2 && !shopShown), limited && !current->CanEquip()},
        {"EXIT", m_menuCursor == 3 && !equipShown && !shopShown, false},
    };
    for (int k = 0; k < 4; ++k) {
        // Dark is tested first, so an open or selected entry is never drawn grey.
        const GuiColour colour = entries[k].dark ? ShopDarkBrown(a) : (entries[k].grey ? ShopGrey(a) : ShopBrown(a));
        text.Plain("memo", 20.0f, colour, x + 50.0f, y + 34.0f + 28.0f * static_cast<float>(k), entries[k].text,
                   GUI_TEXT_ALIGN__CENTRE);
    }

    // The overlay dims the menu while a submenu is up. Its strength comes from the first fade with
    // alpha above zero, tried in the order action, equip, shop.
    float o = 0.0f;
    if (m_actionMenuFade.alpha > 0.0f) {
        o = m_actionMenuFade.alpha;
    } else if (m_equipMenuFade.alpha > 0.0f) {
        o = m_equipMenuFade.alpha;
    } else if (m_shopFade.alpha > 0.0f) {
        o = m_shopFade.alpha;
    }
    if (o > 0.0f) {
        // Three factors multiply: a submenu fade of 0.5, an overlay factor of 0.6 and a menu alpha
        // of 1 draw the overlay at 0.3.
        DrawGuiImage(x, y, 100.0f, 132.0f, o * m_menuOverlayFactor * a, m_menuTurnBackgroundOverlay);
    }
}

void TeskGame::RenderShopPanel(float x, float y, float alpha)
{
    const float a = alpha;
    // The origin is reset for any positive alpha, even when the panel is then too faint to draw
    // below 0.01.
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    if (a < 0.01f) {
        return;
    }
    const TopDownText text(*this);
    DrawGuiImage(x, y, 472.0f, 518.0f, a, m_shopBuyBackground);
    // The wallet's balance request: its failure is said, and the last balance received stays.
    const std::string failure = LumexBalanceFailureText();
    // The balance hides only when the request failed and no balance was ever received. A known
    // balance stays beside the failure text.
    if (failure.empty() || m_lumexBalanceKnown) {
        char balance[64];
        std::snprintf(balance, sizeof(balance), "%.3f", static_cast<double>(m_lumexBalance));
        text.Shadowed("memo", 32.0f, 2.0f, ShopBrown(a), ShopLight(a), x + 392.0f, y + 92.0f, balance,
                      GUI_TEXT_ALIGN__RIGHT);
    }
    if (!failure.empty()) {
        text.Shadowed("memo", 20.0f, 2.0f, ShopAlertRed(a), ShopLight(a), x + 36.0f, y + 92.0f, failure.c_str());
    }

    // Tab strip: the two tabs between their end caps, the chosen one highlighted.
    for (int k = 0; k < 2; ++k) {
        // The two tab middles sit at x + 66 and x + 124, 58 px wide each. The end caps at x + 36
        // and x + 176 close the strip on either side.
        DrawGuiImage(x + 66.0f + 58.0f * static_cast<float>(k), y + 450.0f, 58.0f, 68.0f, a,
                     m_shopChangeTabBackboundMiddle);
    }
    DrawGuiImage(x + 36.0f, y + 458.0f, 30.0f, 60.0f, a, m_shopChangeTabBackboundLeftEnd);
    DrawGuiImage(x + 176.0f, y + 458.0f, 30.0f, 60.0f, a, m_shopChangeTabBackboundRightEnd);
    // The highlight is 2 px wider than a tab and starts 6 px left of it: tab 1 puts it at x + 118.
    DrawGuiImage(x + 60.0f + 58.0f * static_cast<float>(m_shopTab), y + 450.0f, 60.0f, 68.0f, a,
                 m_shopChangeTabHighlight);
    DrawGuiImage(x + 72.0f, y + 466.0f, 40.0f, 40.0f, a, m_shopTabIcons[EQUIPMENT_TYPE__ONLINE_CONSUMABLE]);
    DrawGuiImage(x + 130.0f, y + 466.0f, 40.0f, 40.0f, a, m_shopTabIcons[EQUIPMENT_TYPE__ONLINE_ITEM]);

    // The list kind picks the title here, the empty-list message and the popup's background and
    // question.
    const int kind = ShopListKind(m_shopTab);
    text.Shadowed("memo", 22.0f, 1.0f, ShopBrown(a), ShopLight(a), x + 236.0f, y + 450.0f, ShopListTitle(kind),
                  GUI_TEXT_ALIGN__CENTRE);

    // The lookup at position 0 carries the list's total length. That total bounds the row loop,
    // feeds the scroll bar and chooses the empty message.
    const int n = LookUpShopRow(0).count;
    if (n == 0) {
        text.Title(20.0f, MakeGuiColour(0.75f, 0.75f, 0.75f, a), MakeGuiColour(0.0f, 0.0f, 0.0f, a), x + 35.0f,
                   y + 160.0f, kind == EQUIPMENT_TYPE__ONLINE_ITEM ? "No Unidentified items." : "No items to buy/sell!");
    }
    // At most six slots are drawn. A slot past the list's end, as near the bottom of a scrolled
    // list, has no entry and is skipped.
    for (int i = 0; i < std::min(n, kShopVisibleRows); ++i) {
        const Equipment* entry = LookUpShopRow(m_listScrollOffset + i).entry;
        if (!entry) {
            continue;
        }
        // A row is highlighted only while the shop is visible, comparing its window slot with
        // m_menuCursor. Quantity 0 draws it as sold out.
        RenderShopRow(entry->equipmentId, entry->displayName, entry->displayDescription, entry->currencyCost,
                      entry->imageId, i == m_menuCursor && m_shopFade.visible, entry->quantity == 0, x + 16.0f,
                      y + 112.0f + 52.0f * static_cast<float>(i), a);
    }

    const float t = y + 112.0f;
    // The track is 306 px tall from the first row's top. Its decorations sit 18 and 290 px down
    // it.
    DrawListScrollBar(x + 456.0f, t, 8.0f, 2.0f, 306.0f, n, kShopVisibleRows, m_listScrollOffset, a);
    DrawGuiImage(x + 452.0f, t + 18.0f, 14.0f, 8.0f, a, m_barDecorationVertical);
    DrawGuiImage(x + 452.0f, t + 290.0f, 14.0f, 8.0f, a, m_barDecorationVertical);

    // The confirm popup over the shop greys the panel and its tabs; the tab ends grey at once.
    const float p = m_popupFade.alpha;
    if (p > 0.0f) {
        const float grey = p * m_menuOverlayFactor * a;
        DrawGuiImage(x, y, 472.0f, 518.0f, grey, m_shopBuyBackgroundGray);
        // Only the tab that isn't chosen gets the grey middle. The chosen tab is covered by the
        // grey highlight below.
        const int other = m_shopTab == 0 ? 1 : 0;
        DrawGuiImage(x + 66.0f + 58.0f * static_cast<float>(other), y + 450.0f, 58.0f, 68.0f, grey,
                     m_shopChangeTabBackboundMiddleGray);
        DrawGuiImage(x + 36.0f, y + 458.0f, 30.0f, 60.0f, a, m_shopChangeTabBackboundLeftEndGray);
        DrawGuiImage(x + 176.0f, y + 458.0f, 30.0f, 60.0f, a, m_shopChangeTabBackboundRightEndGray);
        DrawGuiImage(x + 60.0f + 58.0f * static_cast<float>(m_shopTab), y + 450.0f, 60.0f, 68.0f, grey,
                     m_shopChangeTabHighlightGray);
    }

    // The greying follows m_popupFade while the popup's content needs m_shopPopupOpen. The panel
    // can therefore still be greying after the popup has closed.
    if (!m_shopPopupOpen) {
        return;
    }
    // The popup looks its entry up again: one that has gone since shows no picture and no price.
    const float h = static_cast<float>(m_windowHeight) / 2.0f;
    // On the ONLINE_ITEM tab the same confirm flow identifies an item instead of buying it.
    const bool identify = kind == EQUIPMENT_TYPE__ONLINE_ITEM;
    const Equipment* chosen = LookUpShopCursorRow().entry;
    DrawGuiImage(x + 495.0f, h - 160.0f, 450.0f, 320.0f, a,
                 identify ? m_identifyItemsPopupBackground : m_shopBuyPopupBackground);
    if (chosen) {
        DrawGuiImage(x + 686.0f, h - 75.0f, 68.0f, 68.0f, a, chosen->imageId);
    }
    const char* question = identify ? "Are you sure you want to identify this item?"
                                     : "Are you sure you want to buy this consumable item?";
    // The light copy drawn 1 px down and left of the brown one acts as its shadow.
    text.CentredBox("memo", 24.0f, ShopLight(a), x + 555.0f, h + 40.0f, 330.0f, question);
    text.CentredBox("memo", 24.0f, ShopBrown(a), x + 556.0f, h + 39.0f, 330.0f, question);
    if (chosen) {
        // The label, the token and the price all need the entry, since the price is its
        // currencyCost.
        text.Shadowed("memo", 22.0f, 2.0f, ShopBrown(a), ShopLight(a), x + 517.0f, h + 100.0f, "Cost:");
        DrawGuiImage(x + 517.0f, h + 106.0f, 32.0f, 32.0f, a, m_walletLumexToken);
        text.Shadowed("memo", 30.0f, 2.0f, ShopBrown(a), ShopLight(a), x + 557.0f, h + 138.0f,
                      LumexsPrice(chosen->currencyCost).c_str());
    }
}

void TeskGame::RenderShopRow(const std::string& equipmentId, const std::string& name, const std::string& description,
                             float price, int icon, bool selected, bool soldOut, float x, float y, float alpha)
{
    const float a = alpha;
    const TopDownText text(*this);
    // A selected row gets dark text over a tan shadow; others get brown text over a light shadow.
    const GuiColour colour = selected ? ShopDarkBrown(a) : ShopBrown(a);
    const GuiColour shadow = selected ? ShopTan(a) : ShopLight(a);
    DrawGuiImage(x, y, 432.0f, 50.0f, a,
                 selected ? m_shopItemPanelItemSelectedBackground : m_shopItemPanelItemBackground);
    DrawGuiImage(x + 19.0f, y + 7.0f, 34.0f, 34.0f, a, icon);
    text.Shadowed("memo", 20.0f, 1.0f, colour, shadow, x + 86.0f, y + 23.0f, name.c_str());
    text.Plain("memo", 18.0f, ShopTan(a), x + 73.0f, y + 46.0f, description.c_str());
    // A row with quantity 0 shows "(Sold Out)" where the coin and price would be.
    if (!soldOut) {
        DrawGuiImage(x + 403.0f, y + 15.5f, 19.0f, 19.0f, a, m_shopCoinIcon);
        char shown[64];
        std::snprintf(shown, sizeof(shown), "%.3f", static_cast<double>(price));
        // The price turns red when it exceeds the balance: 2.5 against a balance of 2.0 is red.
        text.Shadowed("memo", 22.0f, 2.0f, price > m_lumexBalance ? ShopRed(a) : colour, shadow, x + 399.0f, y + 38.0f,
                      shown, GUI_TEXT_ALIGN__RIGHT);
    } else {
        text.Shadowed("memo", 20.0f, 1.0f, ShopRed(a), shadow, x + 336.0f, y + 23.0f, "(Sold Out)");
    }
    // The owned count comes from the inventory item type with the row's equipmentId. No such type
    // means no count is drawn.
    const ItemType* owned = m_itemManager ? m_itemManager->FindItemTypeById(equipmentId) : nullptr;
    if (owned) {
        text.Shadowed("memo", 22.0f, 2.0f, colour, shadow, x + 299.0f, y + 23.0f,
                      std::to_string(owned->m_quantity).c_str(), GUI_TEXT_ALIGN__RIGHT);
    }
}

void TeskGame::RenderIdentifyItemsPanel(float x, float y, float alpha)
{
    const float a = alpha;
    // As in the shop panel, the origin is reset for any visible alpha before drawing.
    if (a > 0.0f) {
        m_guiOrigin = glm::vec2(0.0f, 0.0f);
    }
    if (a <= 0.0f) {
        return;
    }
    const TopDownText text(*this);
    // x and y are the panel's centre: the 460 × 600 background spans x − 230 to x + 230 and y −
    // 300 to y + 300.
    DrawGuiImage(x - 230.0f, y - 300.0f, 460.0f, 600.0f, a, m_identifyItemsBackground);
    text.Shadowed("memo", 45.0f, 3.0f, MakeGuiColour(1.0f, 1.0f, 1.0f, a), MakeGuiColour(0.0f, 0.0f, 0.0f, a), x,
                  y - 230.0f, "IDENTIFY ITEMS", GUI_TEXT_ALIGN__CENTRE);
    // The rows' item at a list position, or null (the position's card is left out).
    const auto itemAt = [this](int position) -> const Equipment* {
        // The list is the sword-class inventory weapons of m_selectedEquipSlot, read at the
        // scrolled position.
        return m_itemManager ? m_itemManager->GetInventoryWeapon(m_selectedEquipSlot, WEAPON_CLASS__SWORD, position)
                             : nullptr;
    };
    for (int i = 0; i < kIdentifyRows; ++i) {
        const Equipment* item = itemAt(m_listScrollOffset + i);
        if (!item) {
            continue;
        }
        // The count shown is the copies not equipped: quantity 3 with 1 equipped shows 2. Rare and
        // above set the card's rarity flag.
        RenderItemCard(item->displayName, item->displayDescription, item->quantity - item->equippedCount, false,
                       item->imageId, false, i == m_menuCursor, false, item->rarity, item->rarity >= RARITY__RARE,
                       x - 206.0f, y - 224.0f + 54.0f * static_cast<float>(i), a);
    }
    if (!m_identifyPopupOpen) {
        return;
    }
    // Placed from y like the panel: the caller's y is the window's centre line.
    DrawGuiImage(x + 275.0f, y - 160.0f, 450.0f, 320.0f, a, m_identifyItemsPopupBackground);
    // The chosen item is looked up again each frame from the scroll offset plus the cursor, so it
    // tracks the highlighted card.
    const Equipment* chosen = itemAt(m_listScrollOffset + m_menuCursor);
    if (chosen) {
        RenderItemCard(chosen->displayName, chosen->displayDescription, chosen->quantity - chosen->equippedCount,
                       false, chosen->imageId, false, true, false, chosen->rarity, chosen->rarity >= RARITY__RARE,
                       x + 294.0f, y - 80.0f, a);
    }
    const char* question = "Are you sure you want to identify this item?";
    text.CentredBox("memo", 24.0f, ShopLight(a), x + 355.0f, y + 40.0f, 290.0f, question);
    text.CentredBox("memo", 24.0f, ShopBrown(a), x + 356.0f, y + 39.0f, 290.0f, question);
    if (chosen) {
        text.Shadowed("memo", 22.0f, 2.0f, ShopBrown(a), ShopLight(a), x + 297.0f, y + 100.0f, "Cost:");
        DrawGuiImage(x + 297.0f, y + 106.0f, 32.0f, 32.0f, a, m_walletLumexToken);
        // The identify price never depends on the chosen item; only the label, the token and the
        // price wait for one to exist.
        text.Shadowed("memo", 30.0f, 2.0f, ShopBrown(a), ShopLight(a), x + 337.0f, y + 138.0f,
                      LumexsPrice(kIdentifyCost).c_str());
    }
}
