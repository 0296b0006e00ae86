// The equipment slot panel, the item card and the equipment change list, and the class, skill and
// ability panels with the class-change popup, drawn on the recording canvas for real characters.
#include "ItemScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The corner the slot panel and the change list are drawn at; every position checked below is an
// offset from it.
struct EquipmentScreens : ItemScreensFixture {
    // The slot panel's and the change list's corner.
    const float x = 100.0f;
    const float y = 50.0f;

    // Counts how many times an image was drawn, such as tab pieces or framed rows.
    int RowsOfImage(int image) const { return static_cast<int>(ImageCalls(image).size()); }
};

} // namespace

TEST_F(EquipmentScreens, SlotRowsReadTheirItemOrWhyTheSlotIsEmpty)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__WARRIOR);
    Equipment* spear = Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SPEAR, 0, "SPEAR", 1);
    Equipment* helmet = Own(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "HELM", 1);
    Equipment* boots = Own(EQUIPMENT_TYPE__EQUIP_FEET, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "BOOTS", 1);
    // The spear fills the right hand, so the empty left hand reads N/A.
    c->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = spear;
    c->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = helmet;
    c->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET] = boots;
    c->m_equipmentBroken[EQUIPMENT_TYPE__EQUIP_HEAD] = true;   // disarmed and stolen
    c->m_equipmentStolen[EQUIPMENT_TYPE__EQUIP_HEAD] = true;
    c->m_equipmentStolen[EQUIPMENT_TYPE__EQUIP_FEET] = true;   // stolen only
    // The last argument is the alpha, which the row texts below carry as 0.5.
    game.RenderEquipmentSlotPanel(c, x, y, 0.5f);

    // The panel image is 450 by 236 at the corner.
    ExpectRect(ImageCall(game.m_characterEquipPanel), x, y, 450.0f, 236.0f);
    EXPECT_TRUE(ImageCalls(game.m_menuHighlightEquipmentBackground).empty());   // slot menu hidden
    const struct {
        int slot;
        const char* text;
        int image;   // 0: none drawn
    } rows[] = {
        {0, "Item SPEAR", spear->imageId},   {1, "N/A", 0},   {2, "!! DISARMED !!", 0},
        {6, "---", 0},   {5, "!! STOLEN !!", boots->imageId},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        // Rows are 28 apart from y + 34. Slot 5 starts at 50 + 34 + 140 = 224, and its text stands
        // 20 lower, at 244.
        const float yi = y + 34.0f + 28.0f * static_cast<float>(r.slot);
        const GuiDrawCall* t = TextCall(r.text);
        ASSERT_NE(t, nullptr);
        EXPECT_FLOAT_EQ(t->x, x + 130.0f);
        EXPECT_FLOAT_EQ(t->y, yi + 20.0f);
        ExpectRgb(t->colour, 0.506f, 0.322f, 0.251f);
        EXPECT_FLOAT_EQ(t->colour.a, 0.5f);
        // An item image is expected only for the spear and the stolen boots; being stolen alone
        // keeps the picture.
        if (r.image != 0) {
            ExpectRect(ImageCall(r.image), x + 80.0f, yi, 20.0f, 20.0f);
        }
        // Every row draws its slot icon at x + 35, whatever the slot holds.
        ExpectRect(ImageCall(game.m_equipSlotIcons[r.slot]), x + 35.0f, yi, 20.0f, 20.0f);
    }
    // The disarmed helmet is never drawn.
    EXPECT_TRUE(ImageCalls(helmet->imageId).empty());
    EXPECT_TRUE(HasText("SLOT"));
    EXPECT_TRUE(HasText("EQUIPMENT"));
}

TEST_F(EquipmentScreens, TheSlotBarStaysOnTheChosenSlotWhileTheChangeListShows)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__WARRIOR);
    game.m_equipMenuFade.visible = true;
    game.m_selectedEquipSlot = 5;
    game.m_menuCursor = 1;
    const struct {
        bool changeList;
        float barRow;
        bool cursorRowDark;   // the cursor's row in the dark text
    } cases[] = {{true, 5.0f, false}, {false, 1.0f, true}};
    // With the change list open, the bar stays on the chosen slot 5 (y + 34 + 140) and no text is
    // dark. With it closed, the bar and the dark text follow the cursor's row 1 (y + 34 + 28).
    for (const auto& k : cases) {
        SCOPED_TRACE(k.changeList);
        NewFrame();
        game.m_equipChangeFade.visible = k.changeList;
        game.RenderEquipmentSlotPanel(c, x, y, 1.0f);
        ExpectRect(ImageCall(game.m_menuHighlightEquipmentBackground), x + 15.0f, y + 34.0f + 28.0f * k.barRow, 420.0f,
                   20.0f);
        // Row 1 of a warrior without a two-hand weapon: "---", like the others.
        int dark = 0;
        for (const GuiDrawCall& t : Calls(GUI_DRAW_KIND__TEXT)) {
            // Dark text is picked out by its red value of 0.22 alone.
            if (std::fabs(t.colour.r - 0.22f) < 1e-5f) {
                ++dark;
                EXPECT_FLOAT_EQ(t.y, y + 34.0f + 28.0f + 20.0f);
            }
        }
        EXPECT_EQ(dark, k.cursorRowDark ? 1 : 0);
    }
}

TEST_F(EquipmentScreens, ItemCardsByRarityStateAndCount)
{
    const float cx = 30.0f, cy = 40.0f;
    // Special rarity: the plain background and a cyan name; no count, no frame.
    game.RenderItemCard("Relic", "Very old", 2, false, 4242, false, false, false, RARITY__SPECIAL, false, cx, cy, 1.0f);
    ExpectRect(ImageCall(game.m_itemCardBackgrounds[0]), cx, cy, 412.0f, 50.0f);
    // The icon sits 19 in and 7 down, 34 pixels square.
    ExpectRect(ImageCall(4242), cx + 19.0f, cy + 7.0f, 34.0f, 34.0f);
    ExpectRgb(TextCall("Relic")->colour, 0.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(TextCall("Relic")->x, cx + 86.0f + 0.5f);   // the shadowed text stands half its offset in
    EXPECT_FLOAT_EQ(TextCall("Very old")->x, cx + 73.0f);
    EXPECT_FLOAT_EQ(TextCall("Very old")->y, cy + 46.0f);
    // The count of 2 is not drawn on this card.
    EXPECT_FALSE(HasText("2"));
    EXPECT_TRUE(ImageCalls(game.m_characterEquipPanelItemNft).empty());

    // A starter's count reads "S"; an epic one wears the frame and the badge.
    NewFrame();
    game.RenderItemCard("Stick", "", 5, true, 1, false, false, true, RARITY__STARTER, false, cx, cy, 1.0f);
    EXPECT_TRUE(HasText("S"));
    EXPECT_FALSE(HasText("5"));
    ExpectRect(ImageCall(game.m_itemCardBackgrounds[RARITY__STARTER]), cx, cy, 412.0f, 50.0f);
    EXPECT_TRUE(HasText("(Equipped)"));
    NewFrame();
    game.RenderItemCard("Blade", "", 1, true, 1, false, true, false, RARITY__EPIC, true, cx, cy, 1.0f);
    // The frame is 2 pixels larger on every side of the 412 by 50 card: 416 by 54 at cx − 2, cy −
    // 2.
    ExpectRect(ImageCall(game.m_characterEquipPanelItemNft), cx - 2.0f, cy - 2.0f, 416.0f, 54.0f);
    ExpectRect(ImageCall(game.m_itemCardSelectedBackgrounds[RARITY__EPIC]), cx, cy, 412.0f, 50.0f);
    ExpectRect(ImageCall(game.m_nftIcon), cx + 328.0f, cy - 3.0f, 28.0f, 28.0f);
    ASSERT_NE(UnderCall("NFT"), nullptr);
    // The badge's label stands 33 below the card's top.
    EXPECT_FLOAT_EQ(UnderCall("NFT")->y, cy + 33.0f);

    // A selected card whose item has no free copy shows its count in red; with one free, dark.
    const struct {
        int count;
        float r;
    } counts[] = {{0, 1.0f}, {-1, 1.0f}, {1, 0.22f}};
    // Counts of 0 and -1 are red; a count of 1 is the dark text colour.
    for (const auto& k : counts) {
        SCOPED_TRACE(k.count);
        NewFrame();
        game.RenderItemCard("Axe", "", k.count, true, 1, false, true, false, RARITY__COMMON, false, cx, cy, 1.0f);
        const GuiDrawCall* count = TextCall(std::to_string(k.count));
        ASSERT_NE(count, nullptr);
        EXPECT_FLOAT_EQ(count->colour.r, k.r);
        EXPECT_EQ(count->align, GUI_TEXT_ALIGN__CENTRE);
        // The count is centred at cx + 384, one pixel further right for the shadow offset.
        EXPECT_FLOAT_EQ(count->x, cx + 384.0f + 1.0f);
    }
}

TEST_F(EquipmentScreens, ThreeItemsGiveFourRowsEndingInUnequipAndNoThumb)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__CHEMIST);   // right hand: daggers, pistols, crossbows
    Equipment* worn = Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, 0, "D1", 3);
    // One of the three copies is in use, so its card shows 2.
    worn->equippedCount = 1;
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, 0, "D2", 1, RARITY__STARTER);
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, 0, "D3", 2, RARITY__RARE);
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__PISTOL, 0, "P1", 1);   // another tab
    c->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = worn;
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
    game.m_equipListKind = 0;
    game.m_listTab = 0;
    game.m_equipChangeFade.visible = true;
    game.m_menuCursor = 3;
    // Row 3 is the Unequip row after the three daggers, so the cursor selects it.
    game.RenderEquipmentChangeList(c, x, y, 1.0f);

    ExpectRect(ImageCall(game.m_equipChangePanel), x, y, 450.0f, 314.0f);
    // Three tabs each draw a middle piece, and the right end closes after them at x + 76 + 58 × 3
    // = x + 250.
    EXPECT_EQ(RowsOfImage(game.m_equipChangeTabBackboundMiddle), 3);
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundRightEnd), x + 76.0f + 58.0f * 3, y + 254.0f, 30.0f, 60.0f);
    // Pistols are the second tab, one 58-pixel step right of the first at x + 88.
    ExpectRect(ImageCall(game.m_weaponClassTabIcons[WEAPON_CLASS__PISTOL]), x + 88.0f + 58.0f, y + 262.0f, 40.0f, 40.0f);
    EXPECT_TRUE(HasText("DAGGERS"));
    EXPECT_TRUE(HasText("Item D1"));
    EXPECT_TRUE(HasText("(Equipped)"));
    EXPECT_FALSE(HasText("Item P1"));
    // Counts: quantity less the copies in use; a starter's "S".
    EXPECT_TRUE(HasText("2"));
    EXPECT_TRUE(HasText("S"));
    const GuiDrawCall* unequip = TextCall("Unequip");
    ASSERT_NE(unequip, nullptr);
    // Unequip is row 3, at 36 + 52 × 3 = 192 below the top; its text is 23 further down and half a
    // pixel up.
    EXPECT_FLOAT_EQ(unequip->y, y + 36.0f + 52.0f * 3 + 23.0f - 0.5f);
    ExpectRgb(unequip->colour, 0.6f, 0.24f, 0.1f);   // the selected highlight card
    ExpectRect(ImageCall(game.m_unequipIcon), x + 16.0f + 19.0f, y + 36.0f + 52.0f * 3 + 7.0f, 34.0f, 34.0f);
    // The rare dagger wears the frame.
    EXPECT_EQ(RowsOfImage(game.m_characterEquipPanelItemNft), 1);
    // Four rows fit without scrolling, so no thumb is drawn, only the track at floor(x + 434), 190
    // tall.
    EXPECT_TRUE(ImageCalls(game.m_barRedVerticalMid).empty());
    ExpectRect(ImageCall(game.m_barBackVerticalMid), std::floor(x + 434.0f), y + 42.0f, 8.0f, 190.0f);

    // Unselected, "Unequip" is orange.
    NewFrame();
    // With the change list hidden, nothing is selected.
    game.m_equipChangeFade.visible = false;
    game.RenderEquipmentChangeList(c, x, y, 1.0f);
    ExpectRgb(TextCall("Unequip")->colour, 1.0f, 0.44f, 0.27f);
}

TEST_F(EquipmentScreens, FiveItemsScrollTheThumbAThirdOfItsSpareTrackPerRow)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__CHEMIST);
    for (int i = 0; i < 5; ++i) {
        Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__DAGGER, 0, "D" + std::to_string(i), 1);
    }
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
    game.m_equipListKind = 0;
    // The track starts 40 below the panel's top.
    const float sy = y + 40.0f;
    // Five daggers plus Unequip make six rows. The expected numbers fit a 190-pixel track with
    // four rows visible: the body is 190 × 4 / 6 ≈ 126.67, and the spare 63.33 spread over the two
    // possible offsets moves the top 31.667 per row.
    for (int offset = 0; offset <= 2; ++offset) {
        SCOPED_TRACE(offset);
        NewFrame();
        game.m_listScrollOffset = offset;
        game.RenderEquipmentChangeList(c, x, y, 1.0f);
        const GuiDrawCall* top = ImageCall(game.m_barRedVerticalTop);
        const GuiDrawCall* body = ImageCall(game.m_barRedVerticalMid);
        ASSERT_NE(top, nullptr);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->h, 126.67f, 0.01f);
        EXPECT_NEAR(top->y, sy + 31.667f * static_cast<float>(offset), 0.01f);
        // The bottom cap follows the body, which leaves 2 pixels for the top cap.
        EXPECT_NEAR(ImageCall(game.m_barRedVerticalBottom)->y, top->y + 2.0f + body->h, 1e-3f);
        // The offset row is the first one shown, and Unequip only comes into view at the last
        // offset, 2.
        EXPECT_TRUE(HasText("Item D" + std::to_string(offset)));
        EXPECT_EQ(HasText("Unequip"), offset == 2);
    }
}

TEST_F(EquipmentScreens, ArmourHasOneTabWithItsSlotIconAndTheClassArmourTitle)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__CHEMIST);   // cloth
    Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__CLOTH, "ROBE", 1);
    Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "CAPE", 1);
    Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "PLATE", 1);
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__EQUIP_BODY;
    game.m_equipListKind = 17;
    game.RenderEquipmentChangeList(c, x, y, 1.0f);
    EXPECT_EQ(RowsOfImage(game.m_equipChangeTabBackboundMiddle), 1);
    // Armour gets a single tab showing the body slot's icon, at the first tab's place.
    ExpectRect(ImageCall(game.m_equipmentTypeTabIcons[EQUIPMENT_TYPE__EQUIP_BODY]), x + 88.0f, y + 262.0f, 40.0f,
               40.0f);
    const GuiDrawCall* title = TextCall("CLOTH ARMOR");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->align, GUI_TEXT_ALIGN__CENTRE);
    // Centred at half the 450-pixel panel width, plus half a pixel for the shadow.
    EXPECT_FLOAT_EQ(title->x, x + 225.0f + 0.5f);
    EXPECT_TRUE(HasText("Item ROBE"));
    EXPECT_TRUE(HasText("Item CAPE"));
    // A cloth wearer is offered cloth and any-class armour; plate is left out.
    EXPECT_FALSE(HasText("Item PLATE"));
    EXPECT_TRUE(HasText("Unequip"));
}

TEST_F(EquipmentScreens, AnEmptyWeaponListHasNoTabsNoTitleAndNothingToEquip)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__CHEMIST);
    // Clearing the chemist's off-hand classes leaves no left-hand item it may take, so the owned
    // orb is not listed.
    manager.m_classOffHandClasses[CHARACTER_CLASS__CHEMIST].clear();
    Own(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__MAGIC_ARTIFACT, 0, "ORB", 1);
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_LEFT;
    game.m_equipListKind = 14;
    game.RenderEquipmentChangeList(c, x, y, 1.0f);
    EXPECT_TRUE(ImageCalls(game.m_equipChangeTabBackboundMiddle).empty());
    // With no tabs, the right end stands where the first middle piece would: x + 76 + 58 × 0.
    ExpectRect(ImageCall(game.m_equipChangeTabBackboundRightEnd), x + 76.0f, y + 254.0f, 30.0f, 60.0f);
    // The tab highlight is still drawn at the first tab's place.
    ExpectRect(ImageCall(game.m_equipChangeTabHighlight), x + 82.0f, y + 246.0f, 54.0f, 68.0f);
    const GuiDrawCall* none = UnderCall("No items to equip!");
    ASSERT_NE(none, nullptr);
    EXPECT_FLOAT_EQ(none->x, x + 35.0f);
    EXPECT_FLOAT_EQ(none->y, y + 60.0f);
    ExpectRgb(none->colour, 0.75f, 0.75f, 0.75f);
    EXPECT_FALSE(HasText("Unequip"));
    EXPECT_FALSE(HasText("Item ORB"));
    EXPECT_TRUE(ImageCalls(game.m_barRedVerticalMid).empty());
    // Only the panel's own texts: the empty-list line in its two layers.
    EXPECT_EQ(Calls(GUI_DRAW_KIND__TEXT).size(), 2u);
}

TEST_F(EquipmentScreens, SkillSlotsNameTheirCategoryOrShowDashes)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    const std::string own = skills.GetClassCategoryId(CHARACTER_CLASS__SQUIRE);
    const SkillCategory* ownCategory = skills.FindCategory(own);
    ASSERT_NE(ownCategory, nullptr);
    // The primary category is the class's own and shows its name on row 0, at y + 8 + 27.
    c->m_primarySkillCategory = own;
    c->m_secondarySkillCategory = "---";
    // An ability id with no match shows dashes, like an empty slot.
    c->m_counterAbility = "NO_SUCH_ABILITY";
    game.m_rosterSkillsFade.visible = true;
    game.m_menuCursor = 1;
    game.RenderRosterSkillsPanel(c, x, y, 1.0f);
    ASSERT_NE(UnderCall(ownCategory->m_name), nullptr);
    EXPECT_FLOAT_EQ(UnderCall(ownCategory->m_name)->y, y + 8.0f + 27.0f);
    int dashes = 0;
    for (const GuiDrawCall& t : Calls(GUI_DRAW_KIND__TEXT)) {
        if (t.text == "---" && t.font == "screenloggercoolbackot") {
            ++dashes;
            // Row 1 is under the cursor while the selection list is closed.
            const bool cursorRow = t.y == y + 8.0f + 38.0f + 27.0f;
            ExpectRgb(t.colour, cursorRow ? 0.3f : 1.0f, cursorRow ? 0.3f : 1.0f, 1.0f);
        }
    }
    // The dashed rows include the secondary category and the unmatched counter ability.
    EXPECT_EQ(dashes, 4);
    // Rows are 38 apart, so row 2's icon stands at y + 8 + 76.
    ExpectRect(ImageCall(game.m_skillCategoryIcons[2]), x + 35.0f, y + 8.0f + 76.0f, 32.0f, 32.0f);
}

TEST_F(EquipmentScreens, TheSkillSelectionNeverOffersTheOwnClassCategory)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    game.m_skillSelectKind = 0;
    game.m_skillSelectFade.visible = true;
    game.m_menuCursor = 0;
    // With nothing learned yet, only the empty message and the bare track are drawn, at x + 412,
    // 167 tall.
    game.RenderSkillSelectList(c, x, y, 1.0f);
    ASSERT_NE(UnderCall("No skills to select"), nullptr);
    EXPECT_TRUE(ImageCalls(game.m_barRedVerticalMid).empty());
    ExpectRect(ImageCall(game.m_barBackVerticalMid), x + 412.0f, y + 19.0f, 18.0f, 167.0f);

    // The own category learned as well as another: only the other is offered.
    const std::string own = skills.GetClassCategoryId(CHARACTER_CLASS__SQUIRE);
    const std::string other = skills.GetClassCategoryId(CHARACTER_CLASS__CHEMIST);
    // Learning the class's own category as well shows that it is filtered out, not merely absent.
    c->LearnSkill(own, CHARACTER_CLASS__SQUIRE);
    c->LearnSkill(other, CHARACTER_CLASS__CHEMIST);
    NewFrame();
    game.RenderSkillSelectList(c, x, y, 1.0f);
    EXPECT_FALSE(HasText("No skills to select"));
    EXPECT_FALSE(HasText(skills.FindCategory(own)->m_name));
    const GuiDrawCall* offered = UnderCall(skills.FindCategory(other)->m_name);
    ASSERT_NE(offered, nullptr);
    ExpectRgb(offered->colour, 0.3f, 0.3f, 1.0f);   // row 0 under the cursor
}

TEST_F(EquipmentScreens, JobPointBarsFillByTheClassThresholds)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    const float bx = 200.0f, by = 300.0f;
    manager.m_jobPointThresholds[CHARACTER_CLASS__SQUIRE][1] = 100;
    manager.m_jobPointThresholds[CHARACTER_CLASS__SQUIRE][2] = 300;
    const struct {
        int level, points;
        float width;   // of the fill's body; 0: no fill
        int t1, t2;    // thresholds 1 and 2
    } cases[] = {{10, 0, 120.0f, 100, 300}, {2, 250, 90.0f, 100, 300}, {2, 250, 0.0f, 300, 300}};
    // Thresholds are written in each case because the last case changes them. Level 2 at 250
    // points fills 0.75 of 120, or 90 pixels. Equal thresholds of 300 leave no span, so no fill is
    // drawn.
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.level << " " << k.t1 << "-" << k.t2);
        NewFrame();
        manager.m_jobPointThresholds[CHARACTER_CLASS__SQUIRE][1] = k.t1;
        manager.m_jobPointThresholds[CHARACTER_CLASS__SQUIRE][2] = k.t2;
        c->m_progress.m_jobLevels[CHARACTER_CLASS__SQUIRE] = k.level;
        c->m_progress.m_totalJobPoints[CHARACTER_CLASS__SQUIRE] = k.points;
        game.RenderJobPointBar(*c, CHARACTER_CLASS__SQUIRE, bx, by, 1.0f);
        ExpectRect(ImageCall(game.m_barBackHorizontalMid), bx, by, 120.0f, 18.0f);
        const GuiDrawCall* fill = ImageCall(game.m_barYellowHorizontalMid);
        if (k.width == 0.0f) {
            EXPECT_EQ(fill, nullptr);
            continue;
        }
        ExpectRect(fill, bx, by, k.width, 18.0f);
        // The right cap, 9 wide, starts where the body ends.
        ExpectRect(ImageCall(game.m_barYellowHorizontalRight), bx + k.width, by, 9.0f, 18.0f);
    }
}

TEST_F(EquipmentScreens, AbilityRowsShowLevelsLearnedCountsMaxAndNew)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    c->m_progress.m_jobLevels[CHARACTER_CLASS__SQUIRE] = 3;
    // The Squire row shows these 77 job points at x + 735.
    c->m_progress.m_jobPoints[CHARACTER_CLASS__SQUIRE] = 77;
    c->m_progress.m_jobLevels[CHARACTER_CLASS__KNIGHT] = 10;
    c->m_progress.m_newClassJob[CHARACTER_CLASS__KNIGHT] = true;
    // Every Knight skill and ability learned.
    const std::string knight = skills.GetClassCategoryId(CHARACTER_CLASS__KNIGHT);
    for (const Skill* s : skills.FindCategory(knight)->m_skills) {
        c->LearnSkill(s->m_id, CHARACTER_CLASS__KNIGHT);
    }
    for (int kind = 1; kind <= 3; ++kind) {
        // The index is declared in the loop's init statement, and each of kinds 1 to 3 stops at
        // the first position where no category is found.
        for (int i = 0; const SkillCategory* a = skills.FindClassCategoryAt(kind, CHARACTER_CLASS__KNIGHT, i); ++i) {
            c->LearnSkill(a->m_id, CHARACTER_CLASS__KNIGHT);
        }
    }
    const int knightSkills = skills.CountClassSkills(CHARACTER_CLASS__KNIGHT);
    ASSERT_GT(knightSkills, 0);
    game.RenderRosterAbilitiesPanel(c, x, y, 1.0f);

    // Squire first (class order), then Knight one row down.
    const float ty0 = y + 8.0f + 27.0f;
    const float ty1 = ty0 + 38.0f;
    EXPECT_FLOAT_EQ(UnderCall("Squire")->y, ty0);
    EXPECT_FLOAT_EQ(UnderCall("Knight")->y, ty1);
    EXPECT_FLOAT_EQ(UnderCall("77")->x, x + 735.0f);
    const std::string squireCount = "0 / " + std::to_string(skills.CountClassSkills(CHARACTER_CLASS__SQUIRE));
    EXPECT_FLOAT_EQ(UnderCall(squireCount)->y, ty0);
    // Every Knight skill was learned, so its count reads the total over itself.
    const std::string knightCount = std::to_string(knightSkills) + " / " + std::to_string(knightSkills);
    EXPECT_FLOAT_EQ(UnderCall(knightCount)->y, ty1);
    ASSERT_NE(UnderCall("MAX"), nullptr);
    EXPECT_FLOAT_EQ(UnderCall("MAX")->y, ty1);
    ASSERT_NE(UnderCall("NEW!"), nullptr);
    EXPECT_FLOAT_EQ(UnderCall("NEW!")->y, ty1);
    ExpectRgb(UnderCall("NEW!")->colour, 0.8f, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(UnderCall("10")->x, x + 335.0f);
    // The Knight's bar (level 10) is full; both bars stand at x + 375.
    const auto fills = ImageCalls(game.m_barYellowHorizontalMid);
    ASSERT_FALSE(fills.empty());
    // The last fill is the Knight's, on row 1 (y + 8 + 38) plus 6, full at 120 pixels for level
    // 10.
    EXPECT_FLOAT_EQ(fills.back()->w, 120.0f);
    EXPECT_FLOAT_EQ(fills.back()->y, y + 8.0f + 38.0f + 6.0f);
    // One bar back per class row: two rows give two backs.
    EXPECT_EQ(ImageCalls(game.m_barBackHorizontalMid).size(), 2u);

    // Nobody: no classes.
    NewFrame();
    game.RenderRosterAbilitiesPanel(nullptr, x, y, 1.0f);
    EXPECT_TRUE(HasText("No classes to view abilities for"));
}

TEST_F(EquipmentScreens, TheActiveTabListsEverySkillAndGreysTheLearnedOnes)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    const SkillCategory* squire = skills.FindCategory(skills.GetClassCategoryId(CHARACTER_CLASS__SQUIRE));
    ASSERT_NE(squire, nullptr);
    ASSERT_GE(squire->m_skills.size(), 2u);
    const Skill* learned = squire->m_skills[0];
    const Skill* notLearned = squire->m_skills[1];
    c->LearnSkill(learned->m_id, CHARACTER_CLASS__SQUIRE);
    c->m_progress.m_jobLevels[CHARACTER_CLASS__SQUIRE] = 1;
    game.m_abilityClass = CHARACTER_CLASS__SQUIRE;
    game.m_abilityKind = 0;
    game.RenderAbilityList(c, x, y, 1.0f);

    EXPECT_TRUE(HasText("Active"));
    const GuiDrawCall* grey = UnderCall(learned->m_name);
    ASSERT_NE(grey, nullptr);
    ExpectRgb(grey->colour, 0.43f, 0.43f, 0.43f);
    // Row 0 sits at y + 18 + 27, and the learned skill there is greyed to 0.43.
    EXPECT_FLOAT_EQ(grey->y, y + 18.0f + 27.0f);
    const GuiDrawCall* mark = UnderCall("Learned");
    ASSERT_NE(mark, nullptr);
    EXPECT_FLOAT_EQ(mark->x, x + 730.0f);
    EXPECT_FLOAT_EQ(mark->y, grey->y);
    ExpectRgb(UnderCall(notLearned->m_name)->colour, 1.0f, 1.0f, 1.0f);
    // Row 1's cost column: its class points, not "Learned".
    const GuiDrawCall* cost = nullptr;
    // Found by its place rather than its text, since the text is what is checked; the last call at
    // that place wins.
    for (const GuiDrawCall& t : canvas.m_calls) {
        if (t.font == "screenloggercoolbackot" && t.x == x + 730.0f && t.y == y + 18.0f + 38.0f + 27.0f) {
            cost = &t;
        }
    }
    ASSERT_NE(cost, nullptr);
    EXPECT_EQ(cost->text, std::to_string(notLearned->m_jpCost));
    ExpectRect(ImageCall(learned->m_iconImage), x + 35.0f, y + 18.0f + 3.0f, 23.0f, 23.0f);

    // With the list shown, the cursor row turns blue, a darker blue when learned.
    NewFrame();
    game.m_abilityListFade.visible = true;
    game.m_menuCursor = 0;
    game.RenderAbilityList(c, x, y, 1.0f);
    // Under the cursor, a learned row takes a blue of 0.6 instead of full blue.
    ExpectRgb(UnderCall(learned->m_name)->colour, 0.3f, 0.3f, 0.6f);

    // A kind with no abilities for the class, and an unknown kind.
    NewFrame();
    game.m_abilityClass = CHARACTER_CLASS__SQUIRE;
    // Kind 7 is none of the known kinds, so the title falls back and the list is empty.
    game.m_abilityKind = 7;
    game.RenderAbilityList(c, x, y, 1.0f);
    EXPECT_TRUE(HasText("Unknown Skill type!"));
    EXPECT_TRUE(HasText("No Abilities to show"));
}

TEST_F(EquipmentScreens, TheClassPanelShowsTheClassTables)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__WARRIOR);
    game.RenderRosterClassPanel(c, x, y, 1.0f);
    // The class name stands at y + 42, and the description lines at y + 80 and y + 130.
    EXPECT_FLOAT_EQ(UnderCall("Warrior")->y, y + 42.0f);
    EXPECT_FLOAT_EQ(UnderCall("A noble and honourable fighter")->y, y + 80.0f);
    EXPECT_FLOAT_EQ(UnderCall("melee combat.")->y, y + 130.0f);
    // The right-hand list in order, 20 pixels apart.
    EXPECT_FLOAT_EQ(UnderCall("TWO HANDED SWORDS")->y, y + 60.0f);
    // SPEARS is the third entry: 60 + 20 × 2 = 100.
    EXPECT_FLOAT_EQ(UnderCall("SPEARS")->y, y + 100.0f);
    ExpectRgb(UnderCall("SPEARS")->colour, 0.75f, 0.75f, 0.75f);
    EXPECT_FLOAT_EQ(UnderCall("PLATE ARMOR")->x, x + 350.0f);
    const SkillCategory* skill = skills.FindCategory(skills.GetClassCategoryId(CHARACTER_CLASS__WARRIOR));
    ASSERT_NE(skill, nullptr);
    EXPECT_FLOAT_EQ(UnderCall(skill->m_name)->y, y + 160.0f);
    // The change-class line is drawn in the selected orange-brown.
    ExpectRgb(UnderCall("--- Change Class ---")->colour, 0.6f, 0.24f, 0.1f);
}

TEST_F(EquipmentScreens, ClassChangePopupBackgroundAndCardsByOptionCount)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = c;
    game.m_menuCursor = 0;
    game.m_listScrollOffset = 0;
    // The popup's anchor is half the window width less 250, at the window's vertical middle.
    const float px = W / 2.0f - 250.0f;
    const float cy = H / 2.0f;
    const struct {
        int baseClass;
        int options;
        int background;
        float height, firstCard;
    } cases[] = {
        {CHARACTER_CLASS__ROBO, 0, game.m_classChangeBackground1, 180.0f, 20.0f},
        {CHARACTER_CLASS__SQUIRE, 3, game.m_classChangeBackground4, 600.0f, 230.0f},
        {CHARACTER_CLASS__RANGER, 4, game.m_classChangeBackground5, 740.0f, 300.0f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.baseClass);
        // The unlock table must hold the case's option count, or the shapes below would not match
        // the data.
        ASSERT_EQ(static_cast<int>(manager.m_classUnlockRequirements[k.baseClass].size()), k.options);
        NewFrame();
        c->m_baseClass = k.baseClass;
        // The origin is set away from zero, so the check after drawing shows that the popup resets
        // it.
        game.m_guiOrigin = glm::vec2(5.0f, 45.0f);
        game.RenderClassChangePopup(px, cy, 1.0f);
        EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
        // The background is 420 wide at px − 210 and centred on cy; for three options it spans cy
        // − 300 to cy + 300.
        ExpectRect(ImageCall(k.background), px - 210.0f, cy - k.height / 2.0f, 420.0f, k.height);
        // One card per entry, 140 apart; the highlighted one (the cursor's) is the first.
        std::vector<const GuiDrawCall*> cards = ImageCalls(game.m_classButtonBackground);
        const GuiDrawCall* first = ImageCall(game.m_classButtonBackgroundHighlight);
        ASSERT_NE(first, nullptr);
        EXPECT_FLOAT_EQ(first->y, cy - k.firstCard);
        ASSERT_EQ(static_cast<int>(cards.size()), k.options);
        for (int e = 1; e <= k.options; ++e) {
            // For three options, the highlighted card is at cy − 230 and the plain ones at cy −
            // 90, cy + 50 and cy + 190.
            EXPECT_FLOAT_EQ(cards[static_cast<size_t>(e - 1)]->y, cy - k.firstCard + 140.0f * static_cast<float>(e));
        }
        // A down arrow between entries, none after the last.
        EXPECT_EQ(static_cast<int>(ImageCalls(game.m_classDownArrow).size()), k.options);
    }

    // Hidden: nothing, and the origin stays.
    NewFrame();
    game.m_guiOrigin = glm::vec2(5.0f, 45.0f);
    // An alpha of 0 draws nothing and leaves the origin alone.
    game.RenderClassChangePopup(px, cy, 0.0f);
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_EQ(game.m_guiOrigin, glm::vec2(5.0f, 45.0f));
}

TEST_F(EquipmentScreens, TheConfirmationNamesTheChosenClassAndItsPrice)
{
    Player* c = AddCharacter("a", CHARACTER_CLASS__SQUIRE);
    c->m_baseClass = CHARACTER_CLASS__SQUIRE;   // Knight, Warrior, Ninja
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = c;
    game.m_classChangeConfirmOpen = true;
    const float px = W / 2.0f - 250.0f;
    const float cy = H / 2.0f;
    const struct {
        int offset, cursor;
        int newClass;
        const char* name;
    } cases[] = {
        {0, 0, CHARACTER_CLASS__SQUIRE, "Squire"},   // the first card: the base class
        {0, 1, CHARACTER_CLASS__KNIGHT, "Knight"},
        {1, 2, CHARACTER_CLASS__NINJA, "Ninja"},
    };
    // The chosen class is the entry at offset plus cursor in the list Squire, Knight, Warrior,
    // Ninja; offset 1 and cursor 2 give index 3, Ninja.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        NewFrame();
        game.m_listScrollOffset = k.offset;
        game.m_menuCursor = k.cursor;
        game.RenderClassChangePopup(px, cy, 1.0f);
        const std::string question = std::string("Are you sure you want to change your class to ") + k.name + "?";
        // The box breaks the question into rows; the brown copy's rows give it back.
        const std::string all = [&] {
            std::string text;
            for (const GuiDrawCall& t : Calls(GUI_DRAW_KIND__TEXT)) {
                // Only the brown size-24 text is joined, so each row of the question is taken from
                // one layer.
                if (std::fabs(t.colour.r - 0.506f) < 1e-5f && t.size == 24.0f) {
                    text += (text.empty() ? "" : " ") + t.text;
                }
            }
            return text;
        }();
        // The whole question must come back word for word, with no row dropped or repeated.
        EXPECT_EQ(all, question);
        // The current class's icon (Squire, human look) and the new one's.
        const auto iconAt = [&](int characterClass, float ix) {
            for (const GuiDrawCall* c : ImageCalls(game.m_classIcons[characterClass][0])) {
                if (c->x == ix && c->y == cy - 105.0f && c->w == 76.0f && c->h == 108.0f) {
                    return true;
                }
            }
            return false;
        };
        // The current class icon stands at px + 349.5 and the new one 245 pixels to its right,
        // both 76 by 108 at cy − 105.
        EXPECT_TRUE(iconAt(CHARACTER_CLASS__SQUIRE, px + 349.5f));
        EXPECT_TRUE(iconAt(k.newClass, px + 594.5f));
        const GuiDrawCall* price = TextCall("20.000 LUMEXS");
        ASSERT_NE(price, nullptr);
        // The price stands 62 right of px + 275 plus a one-pixel shadow offset, and its y is one
        // pixel up.
        EXPECT_FLOAT_EQ(price->x, px + 275.0f + 62.0f + 1.0f);
        EXPECT_FLOAT_EQ(price->y, cy + 138.0f - 1.0f);
        // The 32-pixel token icon sits 22 right of px + 275, at cy + 106.
        ExpectRect(ImageCall(game.m_walletLumexToken), px + 275.0f + 22.0f, cy + 106.0f, 32.0f, 32.0f);
    }
}
