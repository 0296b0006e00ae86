// The turn, action and skill menus, the menu tooltip, the confirm popup and the exploration overlay on
// the recording canvas, for real characters, skill database and item store.
#include "BattleScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "items/ItemType.h"
#include "skills/SkillCategory.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Fixture shared by the tests below. It fixes the menu origin and the cursor height, adds colour
// checks for menu texts, and builds a necromancer with learned unholy-magic skills.
struct BattleMenus : BattleScreensFixture {
    // Every Render*Menu call gets this origin, and each expected position below is written as an
    // offset from it, so changing x or y moves nothing relative to the menu.
    const float x = 400.0f;
    const float y = 150.0f;

    // The exploration overlay test expects every cursor image to be 24 pixels tall, which matches
    // this height.
    BattleMenus() { game.m_cursorHeight = 24.0f; }

    // ASSERT_NE returns only from this helper, so a missing text fails the check without aborting
    // the calling test. SCOPED_TRACE names the text in that failure.
    void ExpectColourOf(const std::string& text, float r, float g, float b)
    {
        SCOPED_TRACE(text);
        const GuiDrawCall* t = TextCall(text);
        ASSERT_NE(t, nullptr);
        ExpectRgb(t->colour, r, g, b);
    }
    // The popup question's rows joined again.
    std::string Question() const
    {
        // Keeps only text calls whose red channel is within 1e-5 of 0.206, the popup question's
        // colour checked in the confirm test. The wrapped rows are joined with single spaces so
        // they compare as one sentence.
        std::string joined;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && std::abs(c.colour.r - 0.206f) < 1e-5f) {
                joined += (joined.empty() ? "" : " ") + c.text;
            }
        }
        return joined;
    }
    // In these tests brown marks an ordinary row, dark marks the open sub-menu or the cursor's
    // row, and grey marks an entry that cannot be used.
    void ExpectBrown(const std::string& text) { ExpectColourOf(text, 0.506f, 0.322f, 0.251f); }
    void ExpectDark(const std::string& text) { ExpectColourOf(text, 0.22f, 0.137f, 0.11f); }
    void ExpectGrey(const std::string& text) { ExpectColourOf(text, 0.63f, 0.63f, 0.63f); }

    // A necromancer who has learned the first `learned` skills of the unholy magic.
    Player* Necromancer(int learned)
    {
        // Skills are learned in category order, so the learned list matches
        // category->m_skills[0..learned-1]. The skill-menu test relies on this when it maps
        // visible rows to category skills. The 1000 MP keeps every skill affordable unless a test
        // lowers it.
        Player* c = AddCurrent("Nox", CHARACTER_CLASS__NECROMANCER);
        c->SetPrimarySkillCategory("UNHOLY_MAGIC");
        const SkillCategory* category = skills.FindCategory("UNHOLY_MAGIC");
        for (int i = 0; i < learned; ++i) {
            c->LearnSkill(category->m_skills[i]->m_id, CHARACTER_CLASS__NECROMANCER);
        }
        c->m_progress.m_mp = 1000.0f;
        return c;
    }
};

} // namespace

TEST_F(BattleMenus, TurnMenuMarksTheOpenSubMenuAndPlacesTheCursor)
{
    Player* c = AddCurrent("Ada", CHARACTER_CLASS__WARRIOR);
    Shown(game.m_turnMenuFade);
    // The bounce is subtracted from the cursor's X: x - 25 - 4 = 371 below.
    game.m_cursorBounce = 4.0f;

    // Both sub-menus visible (one fading out while the other comes): ACTION and EQUIP dark, cursor on EQUIP.
    game.m_actionMenuFade.visible = true;
    game.m_actionMenuFade.alpha = 0.4f;
    game.m_equipMenuFade.visible = true;
    // The cursor row is 0, yet the cursor lands on EQUIP. While a sub-menu is open, the cursor
    // follows that sub-menu's entry rather than m_menuCursor.
    game.m_menuCursor = 0;
    game.RenderTurnMenu(x, y, 1.0f);
    ExpectDark("ACTION");
    ExpectDark("EQUIP");
    ExpectBrown("MOVE");
    ExpectBrown("END TURN");
    EXPECT_FLOAT_EQ(game.m_cursorX, x - 25.0f - 4.0f);
    // Rows sit 28 apart from y + 34, so EQUIP, the third row, has its text at y + 90. The cursor
    // is 18 above that, at y + 72, and the 20-tall highlight starts at y + 70.
    EXPECT_FLOAT_EQ(game.m_cursorY, y + 72.0f);
    ExpectRect(ImageCall(game.m_menuHighlightBackground), x + 15.0f, y + 70.0f, 70.0f, 20.0f);
    EXPECT_FLOAT_EQ(TextCall("EQUIP")->y, y + 34.0f + 56.0f);
    EXPECT_FLOAT_EQ(TextCall("EQUIP")->x, x + 50.0f);
    // The action menu's alpha dims the turn menu.
    ASSERT_NE(ImageCall(game.m_menuTurnBackgroundOverlay), nullptr);
    // The overlay takes the action menu's alpha times 0.75: 0.4 × 0.75 = 0.3.
    EXPECT_FLOAT_EQ(ImageCall(game.m_menuTurnBackgroundOverlay)->alpha, 0.4f * 0.75f);

    // No row and no sub-menu: nothing highlighted, the cursor at the menu's top.
    NewFrame();
    game.m_actionMenuFade = PanelFade();
    game.m_equipMenuFade = PanelFade();
    game.m_menuCursor = -1;
    game.RenderTurnMenu(x, y, 1.0f);
    for (const char* entry : {"MOVE", "ACTION", "EQUIP", "END TURN"}) {
        ExpectBrown(entry);
    }
    // With no row chosen, the cursor's Y falls back to the menu's own top, y.
    EXPECT_FLOAT_EQ(game.m_cursorY, y);
    EXPECT_EQ(ImageCall(game.m_menuTurnBackgroundOverlay), nullptr);

    // Spent entries are grey only under the release rules; EQUIP is always grey in a draft match.
    const struct {
        bool rules;
        bool draft;
        const char* grey;
    } cases[] = {{true, false, "MOVE"}, {false, false, ""}, {false, true, "EQUIP"}};
    // This is set once before the loop, so every case has a character that cannot move. MOVE turns
    // grey only under the release rules, and stays brown in the draft case because its rules flag
    // is false.
    c->m_canMove = false;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.grey);
        NewFrame();
        game.m_releaseRules = k.rules;
        game.m_draftArena = k.draft;
        game.RenderTurnMenu(x, y, 1.0f);
        for (const char* entry : {"MOVE", "ACTION", "EQUIP", "END TURN"}) {
            if (std::string(entry) == k.grey) {
                ExpectGrey(entry);
            } else {
                ExpectBrown(entry);
            }
        }
    }
}

TEST_F(BattleMenus, ActionMenuGreysWhatTheCharacterCannotUse)
{
    Player* c = AddCurrent("Ada", CHARACTER_CLASS__WARRIOR);
    // The primary row's label is looked up from the warrior's class category rather than written
    // out, so the test holds whatever that category is named.
    c->SetPrimarySkillCategory(skills.GetClassCategoryId(CHARACTER_CLASS__WARRIOR));
    c->SetSecondarySkillCategory("USE_ITEM");
    const std::string primary = skills.FindCategory(c->GetPrimarySkillCategory())->m_name;
    Shown(game.m_actionMenuFade);
    // Row 4 is Defend, so Defend is expected dark unless a case greys it.
    game.m_menuCursor = 4;

    // A ghost greys everything but Special Skills. Silence greys the primary, Use Item and Special
    // Skills rows. Zero item uses greys only Use Item. The ghost case shows that grey wins over
    // the cursor's dark colour on Defend.
    const struct {
        const char* what;
        bool ghost;
        bool silenced;
        int uses;
        std::vector<std::string> grey;
    } cases[] = {
        {"ghost", true, false, 3, {"Attack", primary, "Use Item", "Defend"}},
        {"silence", false, true, 3, {primary, "Use Item", "Special Skills"}},
        {"no item uses", false, false, 0, {"Use Item"}},
        {"nothing", false, false, 3, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        NewFrame();
        c->m_ghost = k.ghost;
        // Status effects, ghost state and item uses are reset on every pass, so nothing carries
        // from one case into the next.
        c->m_statusEffects.clear();
        if (k.silenced) {
            c->m_statusEffects.push_back(STATUS_EFFECT__SILENCE);
        }
        c->m_itemUsesLeft = k.uses;
        game.RenderActionMenu(x, y, 1.0f);
        for (const std::string& entry : {std::string("Attack"), primary, std::string("Use Item"),
                                          std::string("Special Skills"), std::string("Defend")}) {
            const bool grey = std::find(k.grey.begin(), k.grey.end(), entry) != k.grey.end();
            if (grey) {
                ExpectGrey(entry);
            } else if (entry == "Defend") {
                ExpectDark(entry);   // the cursor's row
            } else {
                ExpectBrown(entry);
            }
        }
    }
    // Bare hands stand for the weapon; the rows' icons and texts sit on the 28-pixel rows.
    ExpectRect(ImageCall(game.m_bareHandsIcon), x + 20.0f, y + 34.0f - 20.0f, 20.0f, 20.0f);
    ExpectRect(ImageCall(game.m_defendActionIcon), x + 20.0f, y + 34.0f + 112.0f - 20.0f, 20.0f, 20.0f);
    EXPECT_FLOAT_EQ(TextCall("Defend")->x, x + 46.0f);
    EXPECT_FLOAT_EQ(game.m_cursorY, y + 34.0f + 112.0f - 18.0f);

    // Without a category its row reads "---" in grey without an icon.
    NewFrame();
    // An unknown category id gives a grey "---" row.
    c->SetSecondarySkillCategory("NOT_A_CATEGORY");
    game.RenderActionMenu(x, y, 1.0f);
    ExpectGrey("---");
}

TEST_F(BattleMenus, SkillMenuListsLearnedSkillsWithItsScrollBar)
{
    // Eight learned skills against six visible rows, so the list needs scrolling.
    Player* c = Necromancer(8);
    const SkillCategory* category = skills.FindCategory("UNHOLY_MAGIC");
    Shown(game.m_skillMenuFade);
    game.m_skillMenuCategory = 0;
    // With offset 2, cursor row 1 shows category skill 3. That skill is drawn dark, and the cursor
    // sits at y + 54 + 28 - 18 = y + 64.
    game.m_listScrollOffset = 2;
    game.m_menuCursor = 1;
    game.RenderSkillMenu(x, y, 1.0f);

    // Rows 0-5 show the listed skills 2-7.
    for (int i = 0; i < 6; ++i) {
        const Skill* skill = category->m_skills[static_cast<size_t>(i + 2)];
        SCOPED_TRACE(skill->m_name);
        const GuiDrawCall* name = TextCall(skill->m_name);
        ASSERT_NE(name, nullptr);
        EXPECT_FLOAT_EQ(name->y, y + 54.0f + 28.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(name->x, x + 50.0f);
    }
    // Skill 0 has scrolled off the top and is not drawn.
    EXPECT_FALSE(HasText(category->m_skills[0]->m_name));
    ExpectDark(category->m_skills[3]->m_name);
    EXPECT_FLOAT_EQ(game.m_cursorY, y + 54.0f + 28.0f - 18.0f);
    EXPECT_TRUE(HasText("COST"));
    // The thumb: 146 x 6 / 8 = 109.5 long, its top cap 36.5 below the track's top.
    const float t = y + 34.0f;
    ExpectRect(ImageCall(game.m_barRedVerticalTop), x + 360.0f, t + 36.5f, 8.0f, 2.0f);
    ExpectRect(ImageCall(game.m_barRedVerticalMid), x + 360.0f, t + 38.5f, 8.0f, 109.5f);

    // Six learned skills fit: no thumb.
    NewFrame();
    // Dropping the last two learned skills leaves six, which all fit. Only the 146-long background
    // track is drawn, from t + 2.
    c->m_progress.m_learnedSkills.resize(6);
    game.m_listScrollOffset = 0;
    game.RenderSkillMenu(x, y, 1.0f);
    EXPECT_EQ(ImageCall(game.m_barRedVerticalTop), nullptr);
    ExpectRect(ImageCall(game.m_barBackVerticalMid), x + 360.0f, t + 2.0f, 8.0f, 146.0f);

    // No learned skill.
    NewFrame();
    c->m_progress.m_learnedSkills.clear();
    game.RenderSkillMenu(x, y, 1.0f);
    EXPECT_TRUE(HasText("No skills to display"));
    EXPECT_FALSE(HasText("COST"));
    EXPECT_FLOAT_EQ(game.m_cursorY, y + 54.0f - 18.0f);   // row 0 of the empty list
}

TEST_F(BattleMenus, SkillMenuColumnsAndTheUnlearnedSpecialSkills)
{
    Player* c = Necromancer(1);
    Shown(game.m_skillMenuFade);
    game.m_skillMenuCategory = 0;
    game.m_menuCursor = -1;
    Skill* first = skills.FindCategory("UNHOLY_MAGIC")->m_skills[0];
    // The cost is truncated: 7.9 reads "7 MP". A charge of 0 reads "---", 1 reads "1 TURN" and 2
    // reads "2 TURNS". The skill is grey only when MP falls short of the cost: 9.5 < 10 is grey,
    // while exactly 10 is not.
    const struct {
        float cost;
        int charge;
        float mp;
        const char* costText;
        const char* chargeText;
        bool grey;
    } cases[] = {{7.9f, 0, 100.0f, "7 MP", "---", false},
                 {10.0f, 1, 9.5f, "10 MP", "1 TURN", true},
                 {10.0f, 2, 10.0f, "10 MP", "2 TURNS", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.costText);
        NewFrame();
        first->m_mpCost = k.cost;
        first->m_chargeTurns = k.charge;
        c->m_progress.m_mp = k.mp;
        game.RenderSkillMenu(x, y, 1.0f);
        ASSERT_TRUE(HasText(k.costText));
        // The cost column is centred at x + 205, and the charge text sits at x + 290.
        EXPECT_EQ(TextCall(k.costText)->align, GUI_TEXT_ALIGN__CENTRE);
        EXPECT_FLOAT_EQ(TextCall(k.costText)->x, x + 205.0f);
        EXPECT_FLOAT_EQ(TextCall(k.chargeText)->x, x + 290.0f);
        if (k.grey) {
            ExpectGrey(first->m_name);
        } else {
            ExpectBrown(first->m_name);
        }
    }

    // Item uses show the quantity owned, and the column heading says so.
    NewFrame();
    // With USE_ITEM as the category, the second column is headed QUANTITY. It shows the count the
    // test gives item type 1, here 4.
    c->SetPrimarySkillCategory("USE_ITEM");
    c->LearnSkill("POTION", CHARACTER_CLASS__NECROMANCER);
    items.RegisterItemTypes();
    items.FindItemType(1)->m_quantity = 4;
    game.RenderSkillMenu(x, y, 1.0f);
    EXPECT_TRUE(HasText("QUANTITY"));
    EXPECT_TRUE(HasText("4"));

    // The special list counts every entry, learned or not.
    NewFrame();
    // Only one unholy skill is learned, yet "Haunted Shadow" appears. Category 2's list is built
    // by BuildSpecialSkills and is not filtered by learned skills.
    c->m_ghost = true;
    c->BuildSpecialSkills();
    game.m_skillMenuCategory = 2;
    game.RenderSkillMenu(x, y, 1.0f);
    EXPECT_TRUE(HasText("Haunted Shadow"));
    EXPECT_FALSE(HasText("No skills to display"));
}

TEST_F(BattleMenus, TooltipDescribesTheHighlightedRow)
{
    Player* c = AddCurrent("Ada", CHARACTER_CLASS__KNIGHT);
    c->SetPrimarySkillCategory(skills.GetClassCategoryId(CHARACTER_CLASS__KNIGHT));

    // The action menu's rows.
    game.m_actionMenuFade.alpha = 1.0f;
    game.m_menuCursor = 0;
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, "Attack");
    EXPECT_EQ(game.m_tooltipIcon, game.m_bareHandsIcon);
    EXPECT_EQ(game.m_tooltipElement, 11);
    game.m_menuCursor = 1;
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, skills.FindCategory(c->GetPrimarySkillCategory())->m_name);
    game.m_menuCursor = 2;   // no secondary category: the reset contents
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, "---");
    EXPECT_EQ(game.m_tooltipText, "---");

    // The armour list: the resistance detail from 1 on; the row after the last item is "Unequip".
    game.m_actionMenuFade.alpha = 0.0f;
    game.m_equipChangeFade.alpha = 1.0f;
    game.m_equipListKind = WEAPON_CLASS__ARMOR;
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__EQUIP_BODY;
    // The knight's allowed armour class is used so the mail appears in the armour list.
    Equipment* mail = Own(EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, c->GetAllowedArmorClass(), "MAIL", 1);
    game.m_menuCursor = 0;
    const struct {
        float bonus;
        const char* detail;
    } bonuses[] = {{0.9f, ""}, {25.7f, "Resistance to element: 25%"}};
    for (const auto& b : bonuses) {
        SCOPED_TRACE(b.bonus);
        mail->SetElementalBonus(ELEMENTAL_TYPE__FIRE, b.bonus);
        game.UpdateMenuTooltip();
        EXPECT_EQ(game.m_tooltipTitle, "Item MAIL");
        EXPECT_EQ(game.m_tooltipDetail, b.detail);
        EXPECT_EQ(game.m_tooltipElement, ELEMENTAL_TYPE__FIRE);
    }
    // Row 1 is one past the only owned item, so the row is Unequip, worded for armour.
    game.m_menuCursor = 1;
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, "Unequip");
    EXPECT_EQ(game.m_tooltipText, "Unequip your current armor.");
    EXPECT_EQ(game.m_tooltipIcon, game.m_unequipIcon);
    EXPECT_EQ(game.m_tooltipElement, 11);

    // The off hand's shield has no damage line; a tab past the class's list holds nothing.
    game.m_equipListKind = WEAPON_CLASS__SHIELD;
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_LEFT;
    Own(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, 0, "BUCKLER", 1);
    game.m_menuCursor = 0;
    // Tab 0 shows the buckler with no damage line. Tab 9 finds no item, so the row becomes
    // Unequip, worded for a weapon because the slot is the left hand.
    game.m_listTab = 0;
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, "Item BUCKLER");
    EXPECT_EQ(game.m_tooltipDetail, "");
    game.m_listTab = 9;
    game.UpdateMenuTooltip();
    EXPECT_EQ(game.m_tooltipTitle, "Unequip");
    EXPECT_EQ(game.m_tooltipText, "Unequip your current weapon.");
}

TEST_F(BattleMenus, TooltipPanelShowsTitleTextDetailLockAndElement)
{
    const float tx = 500.0f, ty = 378.0f;
    // Each case gives the element, whether its "<name> element" line is drawn, which of the icons
    // 0-10 is drawn (-1 for none) and the line's colour. Elements 0 and 11 draw neither the line
    // nor an icon. Element 14 draws a grey line but no icon.
    const struct {
        int element;
        bool line;
        int icon;   // -1: none
        float r, g, b;
    } cases[] = {
        {ELEMENTAL_TYPE__WIND, true, ELEMENTAL_TYPE__WIND, 0.469f, 0.469f, 1.0f},
        {ELEMENTAL_TYPE__FIRE, true, ELEMENTAL_TYPE__FIRE, 0.929f, 0.047f, 0.0f},
        {0, false, -1, 0, 0, 0},
        {11, false, -1, 0, 0, 0},
        {14, true, -1, 0.502f, 0.549f, 0.549f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.element);
        NewFrame();
        // The title and text are drawn exactly as passed, "%s" and "%d" included. Image 77 is the
        // row icon, and true shows the lock icon.
        game.RenderMenuTooltip(tx, ty, 0.5f, "Cleave %s", "Hits %d foes.", "Base Damage: 3 - 5", 77, true, k.element);
        // The layout, relative to tx, ty: a 375 × 136 panel, the title at +38, the detail at +94,
        // a 60-pixel icon at (+26, +46) and a 32-pixel lock at (+208, +10).
        ExpectRect(ImageCall(game.m_tooltipBackground), tx, ty, 375.0f, 136.0f);
        ASSERT_TRUE(HasText("Cleave %s"));
        EXPECT_FLOAT_EQ(TextCall("Cleave %s")->y, ty + 38.0f);
        EXPECT_TRUE(HasText("Hits %d foes."));
        ExpectRect(ImageCall(77), tx + 26.0f, ty + 46.0f, 60.0f, 60.0f);
        ExpectRect(ImageCall(game.m_lockedIcon), tx + 208.0f, ty + 10.0f, 32.0f, 32.0f);
        EXPECT_FLOAT_EQ(TextCall("Base Damage: 3 - 5")->y, ty + 94.0f);
        const std::string label = GetElementName(k.element) + " element";
        ASSERT_EQ(HasText(label), k.line);
        if (k.line) {
            ExpectRgb(TextCall(label)->colour, k.r, k.g, k.b);
            // The element line's alpha is the tooltip alpha passed in, 0.5.
            EXPECT_FLOAT_EQ(TextCall(label)->colour.a, 0.5f);
        }
        for (int e = 0; e < 11; ++e) {
            EXPECT_EQ(ImageCall(game.m_elementIcons[e]) != nullptr, e == k.icon) << e;
        }
    }
    // At alpha 0 it shows nothing.
    NewFrame();
    // At alpha 0 the tooltip draws nothing at all, not even its background.
    game.RenderMenuTooltip(tx, ty, 0.0f, "A", "B", "", 0, false, 11);
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST_F(BattleMenus, ConfirmPopupAsksAboutTheShownShopRowOrTheCharacter)
{
    // The "%s" in the name shows that the name is copied into the question verbatim, not used as a
    // format.
    Player* rex = AddCharacter("Rex %s", CHARACTER_CLASS__SQUIRE);
    const float px = 453.0f, py = 300.0f;
    game.m_cursorBounce = 2.0f;
    game.m_popupChoice = 1;
    game.RenderConfirmPopup(rex, px, py, 1.0f);
    ExpectRect(ImageCall(game.m_popupBackground), px, py, 374.0f, 96.0f);
    EXPECT_EQ(Question(), "Are you sure that you want to dismiss Rex %s?");
    const std::vector<GuiDrawCall> rows = Calls(GUI_DRAW_KIND__TEXT);
    ASSERT_FALSE(rows.empty());
    ExpectRgb(rows[0].colour, 0.206f, 0.022f, 0.051f);
    EXPECT_FLOAT_EQ(rows[0].y, py + 32.0f);   // the first row's bottom
    // Choice 1 puts the cursor left of the first button: px + 28 - 35 - 2 = px - 9. Choice 0 below
    // moves it to px + 374 - 74 - 28 - 35 - 2 = px + 235.
    EXPECT_FLOAT_EQ(game.m_cursorX, px + 28.0f - 35.0f - 2.0f);
    EXPECT_FLOAT_EQ(game.m_cursorY, py + 68.0f);

    NewFrame();
    game.m_popupChoice = 0;
    game.m_popupSpellTarget = true;
    game.RenderConfirmPopup(rex, px, py, 1.0f);
    EXPECT_EQ(Question(), "Do you want to cast this spell on the tile or the character?");
    EXPECT_FLOAT_EQ(game.m_cursorX, px + 374.0f - 74.0f - 28.0f - 35.0f - 2.0f);

    // A purchase names the consumable on the shop's cursor row; once it has gone, no question.
    testing::internal::CaptureStdout();
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, "Potion", "",
                           "POTION", "equipment/icons/items/POTION.png", 5, 5.0f);
    testing::internal::GetCapturedStdout();
    game.m_popupSpellTarget = false;
    game.m_popupPurchase = true;
    game.m_shopTab = 0;
    game.m_menuCursor = 0;
    NewFrame();
    game.RenderConfirmPopup(rex, px, py, 1.0f);
    // The price of 5.0 is written with three decimals.
    EXPECT_EQ(Question(), "Are you sure you want to buy Potion, for 5.000?");
    NewFrame();
    // Once the shop is cleared, the popup still draws its background but no question.
    items.ClearShop();
    game.RenderConfirmPopup(rex, px, py, 1.0f);
    EXPECT_TRUE(Calls(GUI_DRAW_KIND__TEXT).empty());
    ASSERT_NE(ImageCall(game.m_popupBackground), nullptr);
}

TEST_F(BattleMenus, ExplorationOverlaySlidesItsPanelsAndPlacesTheCursor)
{
    AddCurrent("Ada", CHARACTER_CLASS__KNIGHT);
    // Keyboard controls make the overlay draw a cursor, and a bounce of 0 makes its position
    // exact.
    game.m_mouseControls = false;
    game.m_cursorBounce = 0.0f;
    // Row 1 puts the item menu's cursor at 150 + 34 + 28 - 18 = 194.
    game.m_menuCursor = 1;

    // The item menu alone: at W/2 + 265 once shown, its own cursor.
    Shown(game.m_itemMenuFade);
    game.RenderExplorationOverlay();
    ExpectRect(ImageCall(game.m_menuTurnBackground), W / 2.0f + 265.0f, 150.0f, 100.0f, 132.0f);
    const GuiDrawCall* cursor = ImageCall(game.m_selectionCursor);
    ExpectRect(cursor, W / 2.0f + 265.0f - 25.0f, 150.0f + 34.0f + 28.0f - 18.0f, 40.0f, 24.0f);

    // The slot menu halfway into its fade-in has covered 33.75 of its 45 pixels; the cursor is its.
    NewFrame();
    game.m_equipMenuFade.visible = true;
    game.m_equipMenuFade.duration = 0.25f;
    game.m_equipMenuFade.timer = 0.125f;
    game.m_equipMenuFade.alpha = 0.75f;
    game.RenderExplorationOverlay();
    // The panel slides from W/2 - 560. Halfway through the fade it has moved 33.75 of 45 pixels,
    // three quarters, matching the 0.75 alpha set above.
    const float slotX = W / 2.0f - 560.0f + 33.75f;
    ExpectRect(ImageCall(game.m_characterEquipPanel), slotX, 300.0f, 450.0f, 236.0f);
    // The cursor sits 15 left of the slot panel, on row 1: 300 + 34 + 28.
    ExpectRect(ImageCall(game.m_selectionCursor), slotX - 15.0f, 334.0f + 28.0f, 40.0f, 24.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_selectionCursor)->alpha, 1.0f);   // the item menu's alpha

    // The empty shop at W/2 - 466 and its cursor rows 52 apart.
    NewFrame();
    // Only the shop should be open, so the slot menu's fade is reset.
    game.m_equipMenuFade = PanelFade();
    Shown(game.m_shopFade);
    game.RenderExplorationOverlay();
    ExpectRect(ImageCall(game.m_shopBuyBackground), W / 2.0f - 466.0f, 265.0f, 472.0f, 518.0f);
    EXPECT_TRUE(HasText("No items to buy/sell!"));
    // Shop cursor rows are 52 apart, so row 1 is at 391 + 52.
    ExpectRect(ImageCall(game.m_selectionCursor), W / 2.0f - 466.0f - 15.0f, 391.0f + 52.0f, 40.0f, 24.0f);

    // The confirm popup over them takes the cursor's alpha; with the mouse no cursor shows.
    NewFrame();
    // The popup is centred at W/2 - 374/2 = W/2 - 187, at y 450. Its 0.5 alpha replaces the
    // cursor's alpha.
    game.m_popupFade.alpha = 0.5f;
    game.RenderExplorationOverlay();
    ASSERT_NE(ImageCall(game.m_popupBackground), nullptr);
    ExpectRect(ImageCall(game.m_popupBackground), W / 2.0f - 187.0f, 450.0f, 374.0f, 96.0f);
    EXPECT_FLOAT_EQ(ImageCall(game.m_selectionCursor)->alpha, 0.5f);
    NewFrame();
    // With mouse controls on, no selection cursor is drawn even though the panels are open.
    game.m_mouseControls = true;
    game.RenderExplorationOverlay();
    EXPECT_EQ(ImageCall(game.m_selectionCursor), nullptr);

    // Nothing shown: no cursor either.
    NewFrame();
    game.m_mouseControls = false;
    game.m_itemMenuFade = PanelFade();
    game.m_shopFade = PanelFade();
    game.m_popupFade = PanelFade();
    game.RenderExplorationOverlay();
    // With every fade reset, the overlay makes no draw calls at all.
    EXPECT_TRUE(canvas.m_calls.empty());
}
