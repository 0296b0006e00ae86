// The shop panel with its rows and popup, the one lookup of the shop's rows that every shop path
// shares, the exploration item menu and the identify panel, on the recording canvas.
#include "ItemScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "gui/GuiEnums.h"
#include "items/ItemType.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Adds to the item-screens fixture the shop's screen corner, a one-call way to stock an online
// consumable, a finder for a row's name draw and a prefix count of the game's buttons; the tests
// compare draw calls on the recording canvas against offsets from x and y.
struct ShopScreens : ItemScreensFixture {
    // Where the front end draws the shop.
    float x = W / 2.0f - 466.0f;
    // These are the same corner numbers the running-game test reads pixels at, and
    // TheRenderPassDrawsTheFrontEndShopWithItsFade checks that the real render pass puts the panel
    // here, so every offset below is relative to the front end's own placement.
    float y = 265.0f;

    // The id serves as both the displayed name and the equipment id, and the icon path is built
    // from it, so Consumable("ETHER", 50) gives an entry named ETHER with
    // equipment/icons/items/ETHER.png at price 50.
    Equipment* Consumable(const std::string& id, float price, int quantity = -1)
    {
        // Standard output is captured around the add and then discarded.
        testing::internal::CaptureStdout();
        Equipment* e = items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE,
                                              ARMOR_CLASS__NOT_ARMOR, id, "", id,
                                              "equipment/icons/items/" + id + ".png", quantity, price);
        testing::internal::GetCapturedStdout();
        return e;
    }
    // The shadowed name of shop row i (its own draw, half the shadow in from the given place).
    const GuiDrawCall* RowName(int i) const
    {
        // Rows are 52 apart, starting 112 below the shop's top, so row 2 has rowY = y + 216 and
        // its name is expected at (x + 102.5, y + 238.5).
        const float rowY = y + 112.0f + 52.0f * static_cast<float>(i);
        // The matches are exact float compares of size and position; if several text calls match,
        // the last one wins, and nullptr means no name was drawn for that row.
        const GuiDrawCall* found = nullptr;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.size == 20.0f && c.x == x + 16.0f + 86.0f + 0.5f &&
                c.y == rowY + 23.0f - 0.5f) {
                found = &c;
            }
        }
        return found;
    }
    // rfind(prefix, 0) == 0 is a starts-with test, so "SHOP_ITEM_" counts SHOP_ITEM_0, SHOP_ITEM_1
    // and so on.
    int ButtonsNamed(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& b : game.m_buttons) {
            n += b->name.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(ShopScreens, PricesTurnRedOnlyAboveTheBalanceAndSoldOutShowsNoPrice)
{
    // An arbitrary row position, so every expected coordinate below is an offset from it.
    const float rx = 50.0f, ry = 60.0f;
    // The first two cases straddle this balance: a price of exactly 20 keeps the normal red 0.506,
    // while 20.001 turns full red, so only prices strictly above the balance are marked.
    game.m_lumexBalance = 20.0f;
    const struct {
        float price;
        bool selected, soldOut;
        const char* shown;   // the price text; null for none
        float r;             // its colour's red
    } cases[] = {
        {20.0f, false, false, "20.000", 0.506f},
        {20.001f, false, false, "20.001", 1.0f},
        {20.0f, true, false, "20.000", 0.22f},
        {5.0f, false, true, nullptr, 0.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.price << " " << k.selected << k.soldOut);
        NewFrame();
        // The id "NOTHING" matches no item type, so no owned count is drawn, and image 77 stands
        // in for the icon; the last argument is the panel alpha.
        game.RenderShopRow("NOTHING", "Tonic", "Heals", k.price, 77, k.selected, k.soldOut, rx, ry, 1.0f);
        // The background follows only the selected flag, and it is 432 by 50 in both cases.
        ExpectRect(ImageCall(k.selected ? game.m_shopItemPanelItemSelectedBackground : game.m_shopItemPanelItemBackground),
                   rx, ry, 432.0f, 50.0f);
        // The icon sits 19 in and 7 down at 34 by 34; the running-game test reads its row icons at
        // this same place (sx + 16 + 19, sy + 112 + 7).
        ExpectRect(ImageCall(77), rx + 19.0f, ry + 7.0f, 34.0f, 34.0f);
        EXPECT_FLOAT_EQ(TextCall("Heals")->y, ry + 46.0f);
        ExpectRgb(TextCall("Heals")->colour, 0.667f, 0.498f, 0.431f);
        if (k.shown) {
            const GuiDrawCall* price = TextCall(k.shown);
            ASSERT_NE(price, nullptr);
            EXPECT_NEAR(price->colour.r, k.r, 1e-5f);
            EXPECT_EQ(price->align, GUI_TEXT_ALIGN__RIGHT);
            // The price is right-aligned at 399 plus a one-pixel offset, and the coin follows at
            // 403, so longer prices grow leftward.
            EXPECT_FLOAT_EQ(price->x, rx + 399.0f + 1.0f);
            ExpectRect(ImageCall(game.m_shopCoinIcon), rx + 403.0f, ry + 15.5f, 19.0f, 19.0f);
            EXPECT_FALSE(HasText("(Sold Out)"));
        } else {
            const GuiDrawCall* soldOut = TextCall("(Sold Out)");
            ASSERT_NE(soldOut, nullptr);
            ExpectRgb(soldOut->colour, 1.0f, 0.2f, 0.3f);
            // A sold-out row draws its red text at 336 and no coin and no price, yet the count
            // below is still nine text calls, the same as a row with a price.
            EXPECT_FLOAT_EQ(soldOut->x, rx + 336.0f + 0.5f);
            EXPECT_TRUE(ImageCalls(game.m_shopCoinIcon).empty());
            EXPECT_FALSE(HasText("5.000"));
        }
        EXPECT_EQ(Calls(GUI_DRAW_KIND__TEXT).size(), 4u + 1u + 4u);   // name, description, price or sold out
    }

    // A consumable the player can own shows how many it holds.
    items.RegisterItemTypes();
    // The item types are registered first because the result of the lookup is dereferenced without
    // a check.
    items.FindItemTypeById("ETHER")->m_quantity = 3;
    NewFrame();
    // The row's id links it to the ETHER type, so its quantity of 3 is drawn right-aligned at 299
    // + 1.
    game.RenderShopRow("ETHER", "Ether", "", 50.0f, 0, false, false, rx, ry, 1.0f);
    const GuiDrawCall* owned = TextCall("3");
    ASSERT_NE(owned, nullptr);
    EXPECT_FLOAT_EQ(owned->x, rx + 299.0f + 1.0f);
    EXPECT_EQ(owned->align, GUI_TEXT_ALIGN__RIGHT);
}

TEST_F(ShopScreens, TextsFromRepliesAreDrawnAsWritten)
{
    // Printf conversions in a name and a description must appear literally on the canvas, so reply
    // texts are never used as format strings.
    Consumable("%s%d%n", 1.0f)->displayDescription = "%x %s";
    game.RenderShopPanel(x, y, 1.0f);
    EXPECT_TRUE(HasText("%s%d%n"));
    EXPECT_TRUE(HasText("%x %s"));
}

// Seven rows with a scroll offset of one: C0 is scrolled off, and rows 0 to 5 show C1 to C6.
TEST_F(ShopScreens, SevenConsumablesScrolledByOneShowTheLastSix)
{
    for (int i = 0; i < 7; ++i) {
        Consumable("C" + std::to_string(i), 1.0f);
    }
    game.m_shopTab = 0;
    game.m_listScrollOffset = 1;
    game.RenderShopPanel(x, y, 1.0f);
    EXPECT_FALSE(HasText("C0"));
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(RowName(i), nullptr);
        EXPECT_EQ(RowName(i)->text, "C" + std::to_string(i + 1));
    }
    const float t = y + 112.0f;
    const GuiDrawCall* top = ImageCall(game.m_barRedVerticalTop);
    const GuiDrawCall* body = ImageCall(game.m_barRedVerticalMid);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(body, nullptr);
    // The thumb is the track's 306 scaled by the visible share, 306 × 6/7 ≈ 262.29, and the offset
    // below is one row's share, 306 × 1/7 ≈ 43.71.
    EXPECT_NEAR(body->h, 262.29f, 0.01f);
    EXPECT_NEAR(top->y, t + 43.71f, 0.01f);
    // The bar's column is floored to a whole pixel: x + 456 = W/2 − 10 is taken down to an
    // integer.
    EXPECT_FLOAT_EQ(top->x, std::floor(x + 456.0f));
    ExpectRect(ImageCall(game.m_barBackVerticalMid), std::floor(x + 456.0f), t + 2.0f, 8.0f, 306.0f);
    EXPECT_EQ(ImageCalls(game.m_barDecorationVertical).size(), 2u);
    EXPECT_TRUE(HasText("CONSUMABLE ITEMS"));
}

TEST_F(ShopScreens, TitlesAndEmptyListsByTab)
{
    testing::internal::CaptureStdout();
    // Captured so any output from the adds stays out of the test log; there are two hand items and
    // a head item.
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "Sword", "", "SWORD", "", 1, 3.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 0, "Shield", "", "SHIELD", "", 1, 3.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, 1, "Hat", "", "HAT", "", 1, 3.0f);
    testing::internal::GetCapturedStdout();
    const struct {
        int tab;
        const char* title;
        const char* empty;   // the empty list's line; null when it lists rows
        std::vector<std::string> rows;
    } cases[] = {
        {0, "CONSUMABLE ITEMS", "No items to buy/sell!", {}},
        {1, "IDENTIFY ITEMS", "No Unidentified items.", {}},
        {2, "HANDS", nullptr, {"Sword", "Shield"}},
        {5, "HANDS", nullptr, {"Sword", "Shield"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.tab);
        NewFrame();
        game.m_shopTab = k.tab;
        game.RenderShopPanel(x, y, 1.0f);
        const GuiDrawCall* title = TextCall(k.title);
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->x, x + 236.0f + 0.5f);
        EXPECT_FLOAT_EQ(title->y, y + 450.0f - 0.5f);
        if (k.empty) {
            const GuiDrawCall* line = UnderCall(k.empty);
            ASSERT_NE(line, nullptr);
            EXPECT_FLOAT_EQ(line->x, x + 35.0f);
            EXPECT_FLOAT_EQ(line->y, y + 160.0f);
            ExpectRgb(line->colour, 0.75f, 0.75f, 0.75f);
            EXPECT_TRUE(ImageCalls(game.m_barRedVerticalMid).empty());
            EXPECT_NE(ImageCall(game.m_barBackVerticalMid), nullptr);
        }
        for (size_t i = 0; i < k.rows.size(); ++i) {
            ASSERT_NE(RowName(static_cast<int>(i)), nullptr);
            EXPECT_EQ(RowName(static_cast<int>(i))->text, k.rows[i]);
        }
        EXPECT_FALSE(HasText("Hat"));
        // The highlight stands on the tab, beyond the two drawn ones for the keys' tabs.
        ExpectRect(ImageCall(game.m_shopChangeTabHighlight), x + 60.0f + 58.0f * static_cast<float>(k.tab), y + 450.0f,
                   60.0f, 68.0f);
        EXPECT_EQ(ImageCalls(game.m_shopChangeTabBackboundMiddle).size(), 2u);
        ExpectRect(ImageCall(game.m_shopTabIcons[EQUIPMENT_TYPE__ONLINE_ITEM]), x + 130.0f, y + 466.0f, 40.0f, 40.0f);
    }
}

TEST_F(ShopScreens, TheConfirmPopupGreysTheShopAndItsTabEndsAtOnce)
{
    // With a panel alpha of 0.8 and a popup fade of 0.4, the grey layers draw at 0.4 × 0.75 × 0.8
    // = 0.24.
    const float a = 0.8f;
    const float p = 0.4f;
    game.m_shopTab = 1;
    game.m_popupFade.alpha = p;
    game.RenderShopPanel(x, y, a);
    const float grey = p * 0.75f * a;
    const struct {
        int image;
        float x, y, alpha;
    } greys[] = {
        {game.m_shopBuyBackgroundGray, x, y, grey},
        {game.m_shopChangeTabBackboundMiddleGray, x + 66.0f, y + 450.0f, grey},   // the other tab
        {game.m_shopChangeTabHighlightGray, x + 60.0f + 58.0f, y + 450.0f, grey},
        {game.m_shopChangeTabBackboundLeftEndGray, x + 36.0f, y + 458.0f, a},
        {game.m_shopChangeTabBackboundRightEndGray, x + 176.0f, y + 458.0f, a},
    };
    for (const auto& g : greys) {
        SCOPED_TRACE(g.image);
        const GuiDrawCall* c = ImageCall(g.image);
        ASSERT_NE(c, nullptr);
        EXPECT_FLOAT_EQ(c->x, g.x);
        EXPECT_FLOAT_EQ(c->y, g.y);
        EXPECT_NEAR(c->alpha, g.alpha, 1e-6f);
    }
    // Only the inactive tab gets a grey middle, exactly once.
    EXPECT_EQ(ImageCalls(game.m_shopChangeTabBackboundMiddleGray).size(), 1u);

    // Without the popup: no grey; almost invisible: nothing at all.
    NewFrame();
    game.m_popupFade.alpha = 0.0f;
    game.RenderShopPanel(x, y, a);
    EXPECT_TRUE(ImageCalls(game.m_shopBuyBackgroundGray).empty());
    NewFrame();
    // A panel at alpha 0.005 draws nothing, yet it still resets the GUI origin from (3, 4) to
    // zero.
    game.m_guiOrigin = glm::vec2(3.0f, 4.0f);
    game.RenderShopPanel(x, y, 0.005f);
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
}

TEST_F(ShopScreens, ThePopupShowsItsEntryAndNothingOnceTheEntryHasGone)
{
    Consumable("POTION", 5.0f);
    Equipment* ether = Consumable("ETHER", 50.0f);
    game.m_shopTab = 0;
    // Cursor 1 with no scroll selects the second entry, ETHER.
    game.m_menuCursor = 1;
    game.m_shopPopupOpen = true;
    const float h = H / 2.0f;
    game.RenderShopPanel(x, y, 1.0f);
    // x + 495 = W/2 + 29, and the picture's x + 686 = W/2 + 220; these are the same places the
    // running-game test reads the popup and the potion at.
    ExpectRect(ImageCall(game.m_shopBuyPopupBackground), x + 495.0f, h - 160.0f, 450.0f, 320.0f);
    // back() is used because the row icon also draws ETHER's image, and the popup's copy comes
    // after it.
    ExpectRect(ImageCalls(ether->imageId).back(), x + 686.0f, h - 75.0f, 68.0f, 68.0f);
    const GuiDrawCall* cost = TextCall("50.000 LUMEXS");
    ASSERT_NE(cost, nullptr);
    EXPECT_FLOAT_EQ(cost->x, x + 557.0f + 1.0f);
    EXPECT_FLOAT_EQ(cost->y, h + 138.0f - 1.0f);
    EXPECT_TRUE(HasText("Cost:"));
    ExpectRect(ImageCall(game.m_walletLumexToken), x + 517.0f, h + 106.0f, 32.0f, 32.0f);

    // The shop list was replaced meanwhile: the cursor's row holds nothing.
    items.ClearShop();
    Consumable("POTION", 5.0f);
    NewFrame();
    game.RenderShopPanel(x, y, 1.0f);
    EXPECT_NE(ImageCall(game.m_shopBuyPopupBackground), nullptr);
    EXPECT_FALSE(HasText("Cost:"));
    EXPECT_TRUE(ImageCalls(game.m_walletLumexToken).empty());
    for (const GuiDrawCall& c : Calls(GUI_DRAW_KIND__IMAGE)) {
        EXPECT_FALSE(c.x == x + 686.0f && c.y == h - 75.0f) << c.image;
    }

    // The identify tab's popup asks to identify.
    NewFrame();
    game.m_shopTab = 1;
    game.RenderShopPanel(x, y, 1.0f);
    EXPECT_NE(ImageCall(game.m_identifyItemsPopupBackground), nullptr);
    EXPECT_TRUE(ImageCalls(game.m_shopBuyPopupBackground).empty());
}

// Every shop path picks the same entry: the row drawn under the cursor, the popup, the click and
// the keys' confirm (which buys what the row shows, on tab 0 the consumable, not a hidden weapon).
TEST_F(ShopScreens, OneLookupGivesTheRowThePopupTheClickAndTheKeys)
{
    testing::internal::CaptureStdout();
    const struct {
        int type;
        const char* id;
    } stock[] = {{7, "POTION"}, {0, "SWORD"}, {7, "ETHER"}, {1, "SHIELD"}, {2, "HAT"}, {7, "ELIXIR"}};
    for (const auto& s : stock) {
        // Each id is both defined and put in the shop under the name "Shop " + id, so the row text
        // can be told apart from the id.
        items.AddEquipmentDefinition(s.type, 0, 0, s.id, "", s.id, "", 0, 1.0f);
        items.AddShopEquipment(s.type, 0, 0, std::string("Shop ") + s.id, "", s.id, "", -1, 1.0f);
    }
    // The two inventory boxes are what tab 1 lists: the cases give it 2 rows, with cursor 1 on
    // BOX2.
    items.AddEquipmentDefinition(8, 0, 0, "BOX1", "", "BOX1", "", 0, 1.0f);
    items.AddEquipmentDefinition(8, 0, 0, "BOX2", "", "BOX2", "", 0, 1.0f);
    items.AddOnlineInventoryItem("Shop BOX1", "", "BOX1", "", 1.0f);
    items.AddOnlineInventoryItem("Shop BOX2", "", "BOX2", "", 1.0f);
    testing::internal::GetCapturedStdout();
    // The balance and the currency both cover the 1.0 prices, so a confirmed purchase is not
    // refused for money.
    game.m_lumexBalance = 100.0f;
    items.m_currency = 1000.0f;
    game.m_gameState = GAME_STATE__DIALOG;
    const struct {
        int tab, offset, cursor;
        const char* id;   // "": none
        int rows;
    } cases[] = {
        {0, 0, 0, "POTION", 3}, {0, 0, 1, "ETHER", 3},  {0, 1, 1, "ELIXIR", 3}, {0, 1, 2, "", 3},
        {1, 0, 1, "BOX2", 2},   {1, 0, 2, "", 2},      {2, 0, 0, "SWORD", 2},  {2, 0, 1, "SHIELD", 2},
        {3, 1, 0, "SHIELD", 2}, {5, 0, 2, "", 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << k.tab << " offset " << k.offset << " cursor " << k.cursor);
        const std::string expected = k.id;
        game.m_shopTab = k.tab;
        game.m_listScrollOffset = k.offset;
        game.m_menuCursor = k.cursor;
        const ShopRowLookup row = game.LookUpShopCursorRow();
        EXPECT_EQ(row.count, k.rows);
        EXPECT_EQ(row.entry ? row.entry->equipmentId : std::string(), expected);

        // The row drawn under the cursor and the popup's picture; the front end's keys step the same rows.
        NewFrame();
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_shopFade.alpha = 1.0f;
        // With the shop faded in on the front end, the menu shape reports the tab's row count, and
        // the alpha is then cleared before the panel is rendered.
        EXPECT_EQ(game.GetActiveMenuShape().entries, k.rows);
        game.m_shopFade.alpha = 0.0f;
        game.m_shopPopupOpen = true;
        game.RenderShopPanel(x, y, 1.0f);
        // The on-screen row index is the cursor, not offset plus cursor, because the scrolled list
        // draws from the offset.
        const GuiDrawCall* drawn = RowName(k.cursor);
        EXPECT_EQ(drawn ? drawn->text : std::string(), expected.empty() ? "" : "Shop " + expected);
        bool pictured = false;
        for (const GuiDrawCall& c : Calls(GUI_DRAW_KIND__IMAGE)) {
            pictured = pictured || (c.x == x + 686.0f && c.y == H / 2.0f - 75.0f && row.entry &&
                                    c.image == row.entry->imageId);
        }
        EXPECT_EQ(pictured, row.entry != nullptr);

        // Page 6's row buttons.
        game.RemoveGuiPage(GUI_PAGE__SHOP_PANEL);
        game.BuildGuiPage(GUI_PAGE__SHOP_PANEL);
        // The page builds one button per visible row, capped at the six rows a page shows.
        EXPECT_EQ(ButtonsNamed("SHOP_ITEM_"), std::min(k.rows, 6));

        // The click.
        game.m_shopPopupOpen = false;
        // The sentinel makes the test fail if the action leaves the old id in place; an empty row
        // must set the id to "".
        game.m_shopItemId = "PREVIOUS";
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
        EXPECT_EQ(game.m_shopItemId, expected);
        game.RemoveGuiPage(GUI_PAGE__NONE);

        // The keys: Enter on the row opens the purchase popup, Enter on its yes buys the row's entry.
        game.m_gameMode = GAME_MODE__GAME;
        game.m_shopFade.visible = true;
        game.m_popupFade = PanelFade();
        // The inventory is emptied right after this check, so a confirmed buy is the only thing
        // that can add an item.
        EXPECT_EQ(game.GetActiveMenuShape().entries, k.rows);   // the rows the cursor keys step through
        items.ClearInventory();
        game.m_confirmPressed = true;
        game.m_confirmArmed = true;
        // The first confirm opens the purchase popup only when the lookup found an entry.
        game.ConfirmSelection(0.0);
        EXPECT_EQ(game.m_popupFade.visible, row.entry != nullptr);
        game.m_popupFade.visible = true;
        game.m_popupChoice = 1;
        // Re-armed, and with the yes choice set, the second confirm must buy exactly the row's
        // entry: on tab 0 that is the consumable under the cursor, never one of the weapons that
        // share the stock.
        game.m_confirmArmed = true;
        testing::internal::CaptureStdout();
        game.ConfirmSelection(0.0);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(items.m_inventory.size(), expected.empty() ? 0u : 1u);
        if (!expected.empty()) {
            EXPECT_EQ(items.m_inventory[0]->equipmentId, expected);
        }
        game.m_shopFade.visible = false;
        game.RemoveGuiPage(GUI_PAGE__NONE);
    }
}

TEST_F(ShopScreens, TheRenderPassDrawsTheFrontEndShopWithItsFade)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    const struct {
        float alpha;
        bool drawn;
    } cases[] = {{1.0f, true}, {0.0f, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.alpha);
        game.m_shopFade.alpha = k.alpha;
        // A non-zero origin shows whether the panel pass ran: it is reset to zero only when the
        // shop is drawn, and left at (3, 4) at alpha 0.
        game.m_guiOrigin = glm::vec2(3.0f, 4.0f);
        game.RenderGui();
        const GuiDrawCall* panel = ImageCall(game.m_shopBuyBackground);
        if (!k.drawn) {
            EXPECT_EQ(panel, nullptr);
            EXPECT_EQ(game.m_guiOrigin, glm::vec2(3.0f, 4.0f));
            continue;
        }
        ExpectRect(panel, W / 2.0f - 466.0f, 265.0f, 472.0f, 518.0f);
        EXPECT_FLOAT_EQ(panel->alpha, 1.0f);
        EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
    }
}

TEST_F(ShopScreens, TheItemMenuMarksBuyWhileTheShopIsOpen)
{
    Player* c = AddCharacter("explorer", CHARACTER_CLASS__WARRIOR);
    manager.m_currentCharacter = c;
    game.m_releaseRules = true;
    // Both permissions are off, so BUY and EQUIP are normally drawn grey (red 0.63).
    c->m_canMove = false;   // BUY would be grey
    c->m_canEquip = false;
    game.m_cursorHeight = 24.0f;
    game.m_cursorBounce = 5.0f;
    const float mx = 700.0f, my = 150.0f;
    const struct {
        bool shop, equip;
        int menuCursor;
        int row;                           // the cursor's row; -1 none
        // 0.22 marks the highlighted entry, 0.506 normal and 0.63 grey; an open shop highlights
        // BUY whatever the cursor, an open equip menu highlights EQUIP, and cursor 7 highlights
        // nothing.
        float buy, sell, equipText, exit;   // each entry's red
    } cases[] = {
        {true, false, 3, 0, 0.22f, 0.506f, 0.63f, 0.506f},
        {false, false, 0, 0, 0.22f, 0.506f, 0.63f, 0.506f},   // highlight beats grey
        {false, false, 1, 1, 0.63f, 0.22f, 0.63f, 0.506f},
        {false, true, 1, 2, 0.63f, 0.506f, 0.22f, 0.506f},
        {false, false, 7, -1, 0.63f, 0.506f, 0.63f, 0.506f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.shop << k.equip << " " << k.menuCursor);
        NewFrame();
        game.m_shopFade.visible = k.shop;
        game.m_equipMenuFade.visible = k.equip;
        game.m_itemMenuFade.visible = true;
        game.m_menuCursor = k.menuCursor;
        game.RenderItemMenu(mx, my, 1.0f);
        // 700 − 25 − 5 = 670: the cursor stands 25 left of the menu, plus the bounce of 5.
        EXPECT_FLOAT_EQ(game.m_cursorX, mx - 25.0f - 5.0f);
        // For row 1 this gives 150 + 34 + 28 − 18 = 194; with no row the cursor stays at my.
        const float cursorY = k.row < 0 ? my : my + 34.0f + 28.0f * static_cast<float>(k.row) - 18.0f;
        EXPECT_FLOAT_EQ(game.m_cursorY, cursorY);
        ExpectRect(ImageCall(game.m_menuHighlightBackground), mx + 15.0f, cursorY - 2.0f, 70.0f, 20.0f);
        EXPECT_NEAR(TextCall("BUY")->colour.r, k.buy, 1e-5f);
        EXPECT_NEAR(TextCall("SELL")->colour.r, k.sell, 1e-5f);
        EXPECT_NEAR(TextCall("EQUIP")->colour.r, k.equipText, 1e-5f);
        EXPECT_NEAR(TextCall("EXIT")->colour.r, k.exit, 1e-5f);
        EXPECT_FLOAT_EQ(TextCall("EXIT")->y, my + 34.0f + 28.0f * 3.0f);
    }

    // The shop over it dims it; the action menu's fade would win.
    NewFrame();
    game.m_shopFade.alpha = 0.5f;
    game.RenderItemMenu(mx, my, 0.8f);
    // The overlay is the covering fade × 0.75 × menu alpha: 0.5 × 0.75 × 0.8 = 0.3 for the shop,
    // and 0.25 × 0.75 × 0.8 = 0.15 once the action menu's fade is set, even with the shop still at
    // 0.5.
    EXPECT_NEAR(ImageCall(game.m_menuTurnBackgroundOverlay)->alpha, 0.5f * 0.75f * 0.8f, 1e-6f);
    NewFrame();
    game.m_actionMenuFade.alpha = 0.25f;
    game.RenderItemMenu(mx, my, 0.8f);
    EXPECT_NEAR(ImageCall(game.m_menuTurnBackgroundOverlay)->alpha, 0.25f * 0.75f * 0.8f, 1e-6f);
}

TEST_F(ShopScreens, IdentifyRowsAndPopupLeaveOutWhatIsMissing)
{
    // The first owned sword, held twice and rare, is the one the cursor selects.
    Equipment* first = Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "S1", 2, RARITY__RARE);
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "S2", 1);
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
    const float ix = W / 2.0f - 250.0f, iy = H / 2.0f;
    game.m_guiOrigin = glm::vec2(3.0f, 4.0f);
    game.m_menuCursor = 0;
    game.RenderIdentifyItemsPanel(ix, iy, 1.0f);
    EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
    // The 460 by 600 background is centred on (ix, iy).
    ExpectRect(ImageCall(game.m_identifyItemsBackground), ix - 230.0f, iy - 300.0f, 460.0f, 600.0f);
    EXPECT_TRUE(HasText("IDENTIFY ITEMS"));
    // Two cards of five; the first selected and framed (rare), no counts shown.
    ExpectRect(ImageCall(game.m_itemCardSelectedBackgrounds[RARITY__RARE]), ix - 206.0f, iy - 224.0f, 412.0f, 50.0f);
    ExpectRect(ImageCall(game.m_itemCardBackgrounds[RARITY__COMMON]), ix - 206.0f, iy - 224.0f + 54.0f, 412.0f, 50.0f);
    // The image is drawn once for the two cards, and the held count of 2 is not shown.
    EXPECT_EQ(ImageCalls(game.m_characterEquipPanelItemNft).size(), 1u);
    EXPECT_FALSE(HasText("2"));
    EXPECT_FALSE(HasText("Cost:"));

    // The popup: the chosen item again as a selected card, and the fixed price.
    NewFrame();
    game.m_identifyPopupOpen = true;
    game.RenderIdentifyItemsPanel(ix, iy, 1.0f);
    ExpectRect(ImageCall(game.m_identifyItemsPopupBackground), ix + 275.0f, iy - 160.0f, 450.0f, 320.0f);
    // In the popup the chosen card is drawn at ix + 294 and its icon 19 in and 7 down from it, at
    // 34 by 34.
    ExpectRect(ImageCalls(first->imageId).back(), ix + 294.0f + 19.0f, iy - 80.0f + 7.0f, 34.0f, 34.0f);
    const GuiDrawCall* price = TextCall("20.000 LUMEXS");
    ASSERT_NE(price, nullptr);
    // The identify price is a fixed 20.000, drawn with the same one-pixel offset as the shop's
    // cost line.
    EXPECT_FLOAT_EQ(price->x, ix + 337.0f + 1.0f);
    EXPECT_FLOAT_EQ(price->y, iy + 138.0f - 1.0f);

    // The cursor on a position without an item: no card and no cost in the popup.
    NewFrame();
    // Position 3 is beyond the two owned swords, so the popup frame is drawn with no card and no
    // price.
    game.m_menuCursor = 3;
    game.RenderIdentifyItemsPanel(ix, iy, 1.0f);
    EXPECT_NE(ImageCall(game.m_identifyItemsPopupBackground), nullptr);
    EXPECT_EQ(ImageCalls(game.m_itemCardSelectedBackgrounds[RARITY__RARE]).size(), 0u);
    EXPECT_FALSE(HasText("20.000 LUMEXS"));
    EXPECT_FALSE(HasText("Cost:"));
}
