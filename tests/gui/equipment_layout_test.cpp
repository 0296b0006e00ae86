// The pure choices of the equipment, class and shop screens: what a slot row reads, an item card's
// look, the job-point bar's fill, the class-change popup's background, the item menu's cursor row, and
// the shop's lists and its one row lookup.
#include "gui/screens/EquipmentLayout.h"
#include "gui/screens/ShopLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Compares only red, green and blue; alpha is checked separately where a test needs it.
void ExpectRgb(const GuiColour& c, float r, float g, float b)
{
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
}

} // namespace

TEST(EquipmentSlotRows, TwoHandWeaponsBlockTheLeftHandAndLossesOverrideTheName)
{
    // The right hand is one object whose weapon class each case overwrites.
    Equipment rightHand(nullptr, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "Claymore", "", "CLAY", "", 1,
                        0.0f);
    Equipment shield(nullptr, EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 0, "Buckler", "", "BUCK", "", 1, 0.0f);
    const struct {
        int slot;
        const Equipment* item;
        int rightClass;   // -1: empty right hand
        bool disarmed, stolen;
        const char* text;
        bool image;
    } cases[] = {
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__TWO_HANDED_SWORD, false, false, "N/A", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__SPEAR, false, false, "N/A", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__KATANA, false, false, "N/A", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__BOW, false, false, "N/A", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__CROSSBOW, false, false, "---", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__SWORD, false, false, "---", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, -1, false, false, "---", false},
        {EQUIPMENT_TYPE__EQUIP_HEAD, nullptr, WEAPON_CLASS__BOW, false, false, "---", false},   // only the left hand
        {EQUIPMENT_TYPE__WEAPON_LEFT, &shield, WEAPON_CLASS__BOW, false, false, "Buckler", true},
        {EQUIPMENT_TYPE__WEAPON_LEFT, &shield, WEAPON_CLASS__SWORD, true, true, "!! DISARMED !!", false},
        {EQUIPMENT_TYPE__WEAPON_LEFT, &shield, WEAPON_CLASS__SWORD, false, true, "!! STOLEN !!", true},
        {EQUIPMENT_TYPE__WEAPON_LEFT, nullptr, WEAPON_CLASS__BOW, false, true, "!! STOLEN !!", false},
    };
    // A disarmed slot reads DISARMED even when it is also stolen, and it drops its image. A stolen
    // slot reads STOLEN but keeps its image when it holds an item. An empty left hand reads N/A
    // behind a two-handed sword, spear, katana or bow, and "---" behind anything else.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.rightClass << " " << c.text);
        rightHand.weaponClass = c.rightClass;
        const EquipmentSlotRow row =
            GetEquipmentSlotRow(c.slot, c.item, c.rightClass >= 0 ? &rightHand : nullptr, c.disarmed, c.stolen);
        EXPECT_EQ(row.text, c.text);
        EXPECT_EQ(row.showImage, c.image);
    }
}

TEST(ItemCardLooks, RarityPicksTheSetAndNameColourAndStatePicksTheRest)
{
    const struct {
        int rarity;
        bool highlight, selected;
        int count;
        int background;
        float name[3], nameShadow[3], countColour[3];
    } cases[] = {
        {RARITY__SPECIAL, false, false, 3, 0, {0.0f, 1.0f, 1.0f}, {0.878f, 0.737f, 0.651f}, {0.506f, 0.322f, 0.251f}},
        {RARITY__NONE, false, false, 3, 0, {0.506f, 0.322f, 0.251f}, {0.878f, 0.737f, 0.651f}, {0.506f, 0.322f, 0.251f}},
        {12, false, true, 3, 0, {0.22f, 0.137f, 0.11f}, {0.667f, 0.498f, 0.431f}, {0.22f, 0.137f, 0.11f}},
        {RARITY__STARTER, false, true, 0, 1, {0.22f, 0.137f, 0.11f}, {0.667f, 0.498f, 0.431f}, {1.0f, 0.2f, 0.3f}},
        {RARITY__RARE, false, false, 0, 4, {0.34f, 0.56f, 1.0f}, {0.878f, 0.737f, 0.651f}, {0.506f, 0.322f, 0.251f}},
        {RARITY__GODLY, false, true, 2, 7, {1.0f, 0.02f, 0.01f}, {0.667f, 0.498f, 0.431f}, {0.22f, 0.137f, 0.11f}},
        {RARITY__NONE, true, false, 0, 0, {1.0f, 0.44f, 0.27f}, {0.878f, 0.737f, 0.651f}, {0.506f, 0.322f, 0.251f}},
        {RARITY__NONE, true, true, 0, 0, {0.6f, 0.24f, 0.1f}, {0.667f, 0.498f, 0.431f}, {0.506f, 0.322f, 0.251f}},
    };
    // Special, none and the unnamed value 12 fall back to background 0. A selected card takes the
    // darker name shadow. A highlighted name is orange, and darker when the card is also selected.
    // A selected card's count is dark, but red for the starter with a count of 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rarity << " " << c.highlight << c.selected << " " << c.count);
        // 0.5 is the alpha, which is expected on the name and on the count shadow.
        const ItemCardLook look = GetItemCardLook(c.rarity, c.highlight, c.selected, c.count, 0.5f);
        EXPECT_EQ(look.background, c.background);
        ExpectRgb(look.name, c.name[0], c.name[1], c.name[2]);
        ExpectRgb(look.nameShadow, c.nameShadow[0], c.nameShadow[1], c.nameShadow[2]);
        ExpectRgb(look.count, c.countColour[0], c.countColour[1], c.countColour[2]);
        EXPECT_FLOAT_EQ(look.name.a, 0.5f);
        EXPECT_FLOAT_EQ(look.countShadow.a, 0.5f);
    }
    // A starter shows "S" whatever its count; any other rarity prints the number, negative ones
    // included.
    EXPECT_EQ(ItemCardCountText(7, RARITY__STARTER), "S");
    EXPECT_EQ(ItemCardCountText(-1, RARITY__COMMON), "-1");
}

TEST(JobPointBars, FillBetweenThresholdsAndNeverDivideByAnUnsetSpan)
{
    int32_t thresholds[20] = {};
    thresholds[1] = 100;   // job level 2 is reached at 100 points, level 3 at 300
    thresholds[2] = 300;
    const struct {
        int level, points;
        float fill;
    } cases[] = {
        {10, 0, 1.0f},     // full at the top level whatever the points
        {2, 250, 0.75f},   // 100 .. 300: 90 of 120 pixels
        {2, 100, 0.0f},
        {2, 900, 1.0f},    // more than the next threshold stays inside the bar
        {3, 500, 0.0f},    // thresholds 300 and 0: the unset span fills nothing
        {0, 50, 0.0f},     // a locked class has no level to fill from
        {25, 0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.points);
        // For level 2 with 250 points: (250 − 100) / (300 − 100) = 0.75.
        EXPECT_FLOAT_EQ(GetJobPointBarFill(c.level, c.points, thresholds, 20), c.fill);
    }
    // With no threshold table the fill is 0.
    EXPECT_FLOAT_EQ(GetJobPointBarFill(2, 250, nullptr, 0), 0.0f);
}

TEST(ClassChangePopupShapes, BackgroundsByOptionCount)
{
    const struct {
        int options;
        int background;
        float height, firstCard;
    } cases[] = {{0, 1, 180.0f, 20.0f}, {3, 4, 600.0f, 230.0f}, {4, 5, 740.0f, 300.0f}, {2, 1, 180.0f, 20.0f}};
    // Two options give the same shape as zero; three and four each have their own background,
    // height and first-card offset.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const ClassChangePopupShape shape = GetClassChangePopupShape(c.options);
        EXPECT_EQ(shape.background, c.background);
        EXPECT_FLOAT_EQ(shape.height, c.height);
        EXPECT_FLOAT_EQ(shape.firstCardOffset, c.firstCard);
    }
}

TEST(ItemMenuCursor, EquipThenShopThenTheCursor)
{
    // The first flag wins and gives row 2, and the second gives row 0. Otherwise the cursor is its
    // own row while it lies in 0 to 3, and 4 or -1 give -1.
    EXPECT_EQ(ItemMenuCursorRow(true, true, 3), 2);
    EXPECT_EQ(ItemMenuCursorRow(false, true, 3), 0);
    EXPECT_EQ(ItemMenuCursorRow(false, false, 3), 3);
    EXPECT_EQ(ItemMenuCursorRow(false, false, 4), -1);
    EXPECT_EQ(ItemMenuCursorRow(false, false, -1), -1);
}

TEST(ShopLists, KindsAndTitlesByTab)
{
    const struct {
        int tab;
        int kind;
        const char* title;
    } cases[] = {{0, 7, "CONSUMABLE ITEMS"}, {1, 8, "IDENTIFY ITEMS"}, {2, 0, "HANDS"}, {5, 0, "HANDS"}, {-1, 0, "HANDS"}};
    // Tab 0 lists kind 7 and tab 1 kind 8; every other tab, 5 and -1 included, falls back to kind
    // 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        EXPECT_EQ(ShopListKind(c.tab), c.kind);
        EXPECT_STREQ(ShopListTitle(c.kind), c.title);
    }
    EXPECT_STREQ(ShopListTitle(2), "HEAD");
    EXPECT_STREQ(ShopListTitle(4), "HANDS");
    EXPECT_STREQ(ShopListTitle(6), "ACCESSORY");
    // A kind with no title gets the fallback text.
    EXPECT_STREQ(ShopListTitle(9), "Unknown EquipType!");
}

TEST(ShopLists, TheRowLookupFollowsTheTabsList)
{
    ItemManager items;
    Equipment* potion = items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE,
                                               ARMOR_CLASS__NOT_ARMOR, "Potion", "", "POTION", "", 100, 5.0f);
    Equipment* sword = items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 0, "Sword", "", "SWORD", "", 1, 1.0f);
    Equipment* ether = items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE,
                                              ARMOR_CLASS__NOT_ARMOR, "Ether", "", "ETHER", "", 100, 50.0f);
    Equipment* shield = items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_LEFT, 0, 0, "Shield", "", "SHIELD", "", 1, 1.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, 0, 0, "Hat", "", "HAT", "", 1, 1.0f);
    // The box is added as an online inventory item rather than a shop entry, and it is the only
    // row of tab 1.
    Equipment* box = items.AddOnlineInventoryItem("Box", "", "BOX", "", 3.0f);
    const struct {
        int tab, position;
        const Equipment* entry;
        int count;
    } cases[] = {
        {0, 0, potion, 2}, {0, 1, ether, 2},  {0, 2, nullptr, 2}, {0, -1, nullptr, 2},
        {1, 0, box, 1},    {1, 1, nullptr, 1}, {1, -1, nullptr, 1},
        {2, 0, sword, 2},  {2, 1, shield, 2}, {5, 1, shield, 2},  {5, 2, nullptr, 2},
    };
    // Rows keep the order the items were added, so tab 0 reads potion then ether, and tabs 2 and 5
    // read sword then shield. The hat's head slot keeps it out of kind 0. A position past the end,
    // or a negative one, gives no entry, but the tab's count is still returned.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.tab << " position " << c.position);
        const ShopRowLookup row = FindShopRow(items, c.tab, c.position);
        EXPECT_EQ(row.entry, c.entry);
        EXPECT_EQ(row.count, c.count);
    }
}
