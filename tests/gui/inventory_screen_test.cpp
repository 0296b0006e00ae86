// The inventory screen on the recording canvas: tab columns by class, the card grid of the selected
// tab with its scroll bar, and the render pass's conditions for it and the wallet.
#include "MenuScreensFixture.h"

#include "gui/screens/InventoryTabs.h"
#include "world/TileManager.h"

#include <string>

struct InventoryScreen : MenuScreensFixture {
    // The panel's top-left. An 894 px wide panel centred on a 1280 px window gives 193, and 460
    // above the middle of 720 gives -100, above the window's top edge.
    float x0 = 1280.0f / 2.0f - 447.0f;
    float y0 = 360.0f - 460.0f;

    InventoryScreen()
    {
        // A full fade in exploration during the game is the state in which the screen draws. Fade
        // alpha 0 draws nothing, as the empty-screen test checks.
        game.m_inventoryFade.alpha = 1.0f;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__EXPLORATION;
    }
    // count one-of-a-kind items of the weapon class (armour class "not armour").
    void OwnWeapons(int weaponClass, int count, const std::string& prefix)
    {
        for (int i = 0; i < count; ++i) {
            Own(EQUIPMENT_TYPE__WEAPON_RIGHT, weaponClass, ARMOR_CLASS__NOT_ARMOR, prefix + std::to_string(i), 1);
        }
    }
    // Picks item names by their form: text starting "Item " in memo at size 20 with visible alpha,
    // so counts and other texts are left out.
    std::vector<const GuiDrawCall*> Cards() const
    {
        std::vector<const GuiDrawCall*> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text.rfind("Item ", 0) == 0 && c.font == "memo" &&
                c.colour.a > 0.0f && c.size == 20.0f) {
                out.push_back(&c);
            }
        }
        // Each name is a shadowed text: its last draw of four is the name itself.
        std::vector<const GuiDrawCall*> names;
        // Starting at index 3 and stepping by 4 keeps the top layer of each name. This only holds
        // while every name yields exactly four matching draws in a row.
        for (size_t i = 3; i < out.size(); i += 4) {
            names.push_back(out[i]);
        }
        return names;
    }
};

// With no items there are no middle pieces between the tab end caps. Each column's top and bottom
// caps sit 30 px apart, and the scroll track still draws, but without a thumb.
TEST_F(InventoryScreen, EmptyShowsTheCapsOverEachOtherAndNoTabs)
{
    game.RenderInventoryScreen();
    ExpectRect(ImageCall(game.m_inventoryBackground), x0, y0, 894.0f, 1000.0f);
    EXPECT_TRUE(HasText("INVENTORY"));
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundVerticalTopLeftEnd), x0 - 44.0f, y0 + 104.0f, 60.0f, 30.0f);
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundVerticalBottomLeftEnd), x0 - 44.0f, y0 + 134.0f, 60.0f, 30.0f);
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundVerticalTopRightEnd), x0 + 878.0f, y0 + 104.0f, 60.0f, 30.0f);
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundVerticalBottomRightEnd), x0 + 878.0f, y0 + 134.0f, 60.0f,
               30.0f);
    EXPECT_EQ(ImageCall(game.m_equipChangeTabBackboundVerticalLeftMiddle), nullptr);
    EXPECT_EQ(ImageCall(game.m_equipChangeTabBackboundVerticalRightMiddle), nullptr);
    // x0 + 865 is cast to int here, so the track is expected at a whole-pixel x: 1058 for x0 =
    // 193.
    ExpectRect(ImageCall(game.m_barBackVerticalMid), static_cast<int>(x0 + 865.0f), y0 + 104.0f, 8.0f, 870.0f);
    EXPECT_EQ(ImageCall(game.m_barRedVerticalMid), nullptr);

    NewFrame();
    game.m_inventoryFade.alpha = 0.0f;
    game.RenderInventoryScreen();
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST_F(InventoryScreen, ThirtyOfThirtyOneCardsWithAThumbOfFifteenSixteenths)
{
    // The grid shows 30 cards, two per row in fifteen rows. 31 items need sixteen rows, so the
    // thumb covers 15/16 of the 870 px track.
    OwnWeapons(WEAPON_CLASS__MACE, 31, "m");
    game.RenderInventoryScreen();
    const auto cards = Cards();
    ASSERT_EQ(cards.size(), 30u);
    EXPECT_EQ(cards[0]->text, "Item m0");
    EXPECT_EQ(cards[29]->text, "Item m29");
    // Left tab 0 (the mace) is highlighted; the right column holds the "not armour" tab.
    ExpectRect(ImageCall(game.m_equipChangeTabVerticalLeftHighlight), x0 - 52.0f, y0 + 134.0f, 54.0f, 68.0f);
    EXPECT_EQ(ImageCall(game.m_equipChangeTabVerticalRightHighlight), nullptr);
    ExpectRect(ImageCall(game.m_weaponClassTabIcons[WEAPON_CLASS__MACE]), x0 - 38.0f, y0 + 143.0f, 40.0f, 40.0f);
    ExpectRect(ImageCall(game.m_equipmentTypeTabIcons[ARMOR_CLASS__NOT_ARMOR]), x0 + 892.0f, y0 + 143.0f, 40.0f,
               40.0f);
    const GuiDrawCall* thumb = ImageCall(game.m_barRedVerticalMid);
    ASSERT_NE(thumb, nullptr);
    EXPECT_NEAR(thumb->h, 870.0f * 15.0f / 16.0f, 0.01f);
    EXPECT_NEAR(ImageCall(game.m_barRedVerticalTop)->y, y0 + 102.0f, 0.01f);

    // One row down, the first card is item 2 and the thumb moves down by the whole slack.
    NewFrame();
    // One offset step skips a row of two cards, leaving m2 to m30: 29 cards. The thumb moves by
    // one row's share of the track, 870 / 16.
    game.m_listScrollOffset = 1;
    game.RenderInventoryScreen();
    const auto scrolled = Cards();
    ASSERT_EQ(scrolled.size(), 29u);
    EXPECT_EQ(scrolled[0]->text, "Item m2");
    EXPECT_NEAR(ImageCall(game.m_barRedVerticalTop)->y, y0 + 102.0f + 870.0f / 16.0f, 0.01f);
}

TEST_F(InventoryScreen, ArmourTabsGridStandsTwoPixelsRight)
{
    OwnWeapons(WEAPON_CLASS__SWORD, 3, "s");
    // The quantity 4 is the count checked at the end of this test as the drawn "4".
    Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "plate", 4, 5);
    // Tabs: sword, armour (left); plate, not armour (right).
    const struct {
        int tab;
        float left;
        size_t cards;
    } cases[] = {{0, x0 + 30.0f, 3u}, {1, x0 + 30.0f, 1u}, {2, x0 + 32.0f, 1u}, {3, x0 + 32.0f, 3u}, {4, 0.0f, 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        NewFrame();
        game.m_inventoryTab = c.tab;
        game.RenderInventoryScreen();
        const auto cards = Cards();
        ASSERT_EQ(cards.size(), c.cards);
        const bool right = c.tab >= 2;
        EXPECT_EQ(ImageCall(game.m_equipChangeTabVerticalLeftHighlight) != nullptr, c.cards > 0 && !right);
        EXPECT_EQ(ImageCall(game.m_equipChangeTabVerticalRightHighlight) != nullptr, c.cards > 0 && right);
        if (c.cards > 0) {
            // A card's name sits 86.5 px right of its column's left edge, in both columns.
            EXPECT_NEAR(cards[0]->x, c.left + 86.0f + 0.5f, 0.01f);
        }
        if (c.cards > 1) {
            EXPECT_NEAR(cards[1]->x, W / 2.0f + (right ? 2.0f : 0.0f) + 86.0f + 0.5f, 0.01f);
        }
    }
    // The count drawn is the item's quantity.
    NewFrame();
    game.m_inventoryTab = 2;
    game.RenderInventoryScreen();
    EXPECT_TRUE(HasText("4"));
}

// The online class's tab takes slot 0 of the equipment-type icons, placed in the left column.
TEST_F(InventoryScreen, OnlineClassTakesTheRightHandSlotIcon)
{
    OwnWeapons(WEAPON_CLASS__ONLINE, 1, "o");
    game.RenderInventoryScreen();
    ExpectRect(ImageCall(game.m_equipmentTypeTabIcons[0]), x0 - 38.0f, y0 + 143.0f, 40.0f, 40.0f);
}

// odd's out-of-range classes and the null entry make neither a tab nor a card; only the axe, class
// 1, counts.
TEST(InventoryTabsPass, ClassesOutOfRangeCountNowhere)
{
    Equipment odd(nullptr, 0, 25, -1, "odd", "", "odd", "", 1, 0.0f);
    Equipment axe(nullptr, 0, 1, 9, "axe", "", "axe", "", 1, 0.0f);
    InventoryTabs tabs;
    BuildInventoryTabs({&odd, &axe, nullptr}, 0, 0, tabs);
    ASSERT_EQ(tabs.weaponTabs, 1);
    EXPECT_EQ(tabs.weaponClasses[0], 1);
    EXPECT_EQ(tabs.armorTabs, 0);
    EXPECT_EQ(tabs.cardCount, 1);
    EXPECT_EQ(tabs.cards[0], &axe);
}

TEST_F(InventoryScreen, RenderPassDrawsWalletAndInventoryOnlyOnceTheTilesStand)
{
    TileManager tiles(nullptr, nullptr, nullptr);
    game.m_tileManager = &tiles;
    struct Unlink {
        TeskGame& game;
        ~Unlink() { game.m_tileManager = nullptr; }
    } unlink {game};
    game.m_walletFade.alpha = 1.0f;
    game.m_walletBadgeFade.alpha = 1.0f;
    for (bool revealing : {true, false}) {
        SCOPED_TRACE(revealing);
        NewFrame();
        // A finish time above the clock means the tiles are still revealing, and then neither the
        // inventory nor the wallet draws. Both at 0 count as done.
        tiles.m_revealClock = 0.0f;
        tiles.m_revealFinishTime = revealing ? 2.0f : 0.0f;
        game.RenderGui();
        EXPECT_EQ(ImageCall(game.m_inventoryBackground) != nullptr, !revealing);
        EXPECT_EQ(ImageCall(game.m_walletDetailsCompactBackground) != nullptr, !revealing);
        EXPECT_EQ(ImageCall(game.m_walletBackground) != nullptr, !revealing);
    }
    // In a dialog neither shows.
    NewFrame();
    // Dialog state hides the inventory even with its fade at full.
    game.m_gameState = GAME_STATE__DIALOG;
    game.RenderGui();
    EXPECT_EQ(ImageCall(game.m_inventoryBackground), nullptr);
}
