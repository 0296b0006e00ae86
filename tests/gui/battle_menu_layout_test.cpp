// The choices of the battle menus, the menu tooltip, the confirm popup, the action tooltip and the
// character panels, without drawing.
#include "gui/screens/BattleHudLayout.h"
#include "gui/screens/BattleMenuLayout.h"

#include "characters/CharacterEnums.h"
#include "core/GuiImageLoader.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Each of r, g and b must lie within 1e-5 of the expected value, and alpha is never compared, so
// the colour functions are held to the exact three-decimal values written in the tests.
void ExpectMenuRgb(const GuiColour& c, float r, float g, float b)
{
    EXPECT_NEAR(c.r, r, 1e-5f);
    EXPECT_NEAR(c.g, g, 1e-5f);
    EXPECT_NEAR(c.b, b, 1e-5f);
}

// 'H' highlighted, 'G' grey, 'g' green, '.' brown: one letter per entry.
template <size_t N>
std::string MenuLooks(const std::array<MenuEntryLook, N>& looks)
{
    std::string s;
    for (const MenuEntryLook& l : looks) {
        // Grey is tested before highlighted, so an entry that is both prints 'G'. The "highlighted
        // and spent" case expecting 'H' therefore shows that GetTurnMenuLooks itself leaves grey
        // off the highlighted row.
        s += l.grey ? 'G' : l.highlighted ? 'H' : l.green ? 'g' : '.';
    }
    return s;
}

// Pictures are not needed here: every load succeeds with no image.
struct MenuLayoutNoImages : GuiImageLoader {
    // Reports success with handle 0 for every path, so Equipment can be built without any image
    // files.
    bool LoadImage(const std::string&, int& handle) override
    {
        handle = 0;
        return true;
    }
    void DeleteImage(int) override {}
};

} // namespace

// Each case sets the turn-menu flags and checks two results: the cursor row (-1 for none) and the
// four entries' looks, one letter per entry, in the order of ".HH.".
TEST(BattleMenuLayout, TurnMenuMarksItsSubMenuAndGreysWhatIsSpent)
{
    const struct {
        const char* what;
        int cursor;
        bool action, equip, rules, move, act, canEquip, draft;
        int row;
        const char* looks;
    } cases[] = {
        // Both sub-menus shown (one fading out): ACTION and EQUIP dark, the cursor on EQUIP.
        {"both sub-menus", 0, true, true, true, true, true, true, false, 2, ".HH."},
        {"no row", -1, false, false, true, true, true, true, false, -1, "...."},
        {"END TURN", 3, false, false, true, true, true, true, false, 3, "...H"},
        {"action menu", 3, true, false, true, true, true, true, false, 1, ".H.."},
        {"moved, rules", 3, false, false, true, false, true, true, false, 3, "G..H"},
        {"spent, rules", 1, false, false, true, false, false, false, false, 1, "GHG."},
        {"spent, no rules", 3, false, false, false, false, false, false, false, 3, "...H"},
        {"draft, no rules", 3, false, false, false, true, true, true, true, 3, "..GH"},
        // The highlight wins over grey.
        {"highlighted and spent", 0, false, false, true, false, true, true, false, 0, "H..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TurnMenuState s;
        s.menuCursor = c.cursor;
        s.actionMenuVisible = c.action;
        s.equipMenuVisible = c.equip;
        s.releaseRules = c.rules;
        // Every case has a character, so only the other flags vary.
        s.hasCharacter = true;
        s.canMove = c.move;
        s.canAct = c.act;
        s.canEquip = c.canEquip;
        s.draftMatch = c.draft;
        EXPECT_EQ(TurnMenuCursorRow(s), c.row);
        EXPECT_EQ(MenuLooks(GetTurnMenuLooks(s)), c.looks);
    }
    // MenuRowTextBottom and MenuCursorTop are checked only through their composition. For menu top
    // 150, row height 34, row 2 and cursor height 24, the cursor top must be 222, so either
    // function can change only if the other changes to match.
    EXPECT_FLOAT_EQ(MenuCursorTop(MenuRowTextBottom(150.0f, 34.0f, 2), 24.0f), 150.0f + 72.0f);
}

// The five action rows are checked against ghost, silence, secondary category and item uses. In
// "skill menu" the category (1 gives row 2, 2 gives row 3) decides the row even though the cursor
// is elsewhere, and a cursor of 7, past the five rows, yields -1.
TEST(BattleMenuLayout, ActionMenuGreysByGhostSilenceAndItemUses)
{
    const struct {
        const char* what;
        bool ghost, silenced, secondary, itemUse;
        int uses;
        bool skillMenu, equipMenu;
        int cursor, category, row;
        const char* looks;
    } cases[] = {
        {"ghost", true, false, true, false, 0, false, false, 3, 0, 3, "GGGHG"},
        {"silence", false, true, true, false, 0, false, false, 0, 0, 0, "HGGG."},
        {"item uses spent", false, false, true, true, 0, false, false, 4, 0, 4, "..G.H"},
        {"item uses left", false, false, true, true, 2, false, false, 4, 0, 4, "....H"},
        {"no secondary", false, false, false, false, 0, false, false, 0, 0, 0, "H.G.."},
        // The skill menu marks its category's row; the slot menu colours rows 2 and 3 green.
        {"skill menu", false, false, true, false, 0, true, false, 0, 1, 2, "..H.."},
        {"special list", false, false, true, false, 0, true, false, 4, 2, 3, "...H."},
        {"slot menu", false, false, true, false, 0, false, true, 2, 0, 2, "..Hg."},
        {"no row", false, false, true, false, 0, false, false, 7, 0, -1, "....."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActionMenuState s;
        s.menuCursor = c.cursor;
        s.skillMenuVisible = c.skillMenu;
        s.skillMenuCategory = c.category;
        s.equipMenuVisible = c.equipMenu;
        s.ghost = c.ghost;
        s.silenced = c.silenced;
        // The primary category is present in every case.
        s.primaryCategory = true;
        s.secondaryCategory = c.secondary;
        s.secondaryIsItemUse = c.itemUse;
        s.itemUsesLeft = c.uses;
        EXPECT_EQ(ActionMenuCursorRow(s), c.row);
        EXPECT_EQ(MenuLooks(GetActionMenuLooks(s)), c.looks);
    }
}

// The MP cost is cut down, not rounded: 7.9 shows "7 MP". A row turns grey only when the MP
// available is below the cost (9.5 against 10), not when it is equal. A disabled skill is grey
// whatever MP is available.
TEST(BattleMenuLayout, SkillColumnsAndGreyRows)
{
    Skill spell;
    spell.m_mpCost = 7.9f;
    EXPECT_EQ(SkillCostText(spell, -1), "7 MP");
    spell.m_mpCost = 10.0f;
    EXPECT_TRUE(IsSkillRowGrey(spell, 9.5f));
    EXPECT_FALSE(IsSkillRowGrey(spell, 10.0f));
    spell.m_disabled = true;
    EXPECT_TRUE(IsSkillRowGrey(spell, 50.0f));
    Skill potion;
    // With m_kind 7 the cost column shows the count passed in, and "---" for -1, instead of an MP
    // cost.
    potion.m_kind = 7;
    EXPECT_EQ(SkillCostText(potion, 3), "3");
    EXPECT_EQ(SkillCostText(potion, -1), "---");
    // A charge of 0 shows "---", 1 takes the singular "TURN", and larger values take "TURNS".
    EXPECT_EQ(SkillChargeText(0), "---");
    EXPECT_EQ(SkillChargeText(1), "1 TURN");
    EXPECT_EQ(SkillChargeText(2), "2 TURNS");
}

TEST(BattleMenuLayout, TooltipElementsAndEquipmentDetails)
{
    // Elements 0 and 11 are hidden in the tooltip while 4 and 12 are shown, so the rule is not a
    // plain lower or upper bound.
    EXPECT_FALSE(IsTooltipElementShown(0));
    EXPECT_FALSE(IsTooltipElementShown(11));
    EXPECT_TRUE(IsTooltipElementShown(4));
    EXPECT_TRUE(IsTooltipElementShown(12));
    ExpectMenuRgb(ElementLabelColour(ELEMENTAL_TYPE__WIND, 1.0f), 0.469f, 0.469f, 1.0f);
    ExpectMenuRgb(ElementLabelColour(ELEMENTAL_TYPE__LEECH, 1.0f), 0.396f, 0.867f, 0.231f);
    // Both 12 and -1 fall back to the same grey.
    ExpectMenuRgb(ElementLabelColour(12, 1.0f), 0.502f, 0.549f, 0.549f);
    ExpectMenuRgb(ElementLabelColour(-1, 1.0f), 0.502f, 0.549f, 0.549f);

    MenuLayoutNoImages images;
    Equipment armour(&images, EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__ARMOR, ARMOR_CLASS__PLATE, "Plate", "", "PLATE",
                     "", 1, 0.0f);
    const struct {
        float bonus;
        const char* detail;
    } bonuses[] = {{0.9f, ""}, {25.7f, "Resistance to element: 25%"}, {-3.0f, ""}, {1.0e12f, ""}};
    for (const auto& b : bonuses) {
        SCOPED_TRACE(b.bonus);
        armour.SetElementalBonus(ELEMENTAL_TYPE__FIRE, b.bonus);
        // The true flag asks for the armour's resistance line. The sword calls below pass false
        // and get the damage range.
        EXPECT_EQ(EquipmentTooltipDetail(armour, true), b.detail);
    }
    // A bonus for another element than the item's own counts 0.
    armour.elementalType = ELEMENTAL_TYPE__ICE;
    EXPECT_EQ(EquipmentTooltipDetail(armour, true), "");

    Equipment sword(&images, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "Sword", "", "SWORD", "", 1, 0.0f);
    // The effect range 12 to 18 appears as the weapon's base damage.
    sword.SetEffect(12, 18);
    EXPECT_EQ(EquipmentTooltipDetail(sword, false), "Base Damage: 12 - 18");
    // Shields, magic artifacts and items show no damage line even with an effect set. The class is
    // streamed so a failure names it.
    for (int w : {WEAPON_CLASS__SHIELD, WEAPON_CLASS__MAGIC_ARTIFACT, WEAPON_CLASS__ITEMS}) {
        sword.weaponClass = w;
        EXPECT_EQ(EquipmentTooltipDetail(sword, false), "") << w;
    }
}

TEST(BattleMenuLayout, ConfirmPopupAsksWhatItConfirms)
{
    MenuLayoutNoImages images;
    // The item name and the dismissed name hold '%' sequences. The expected questions contain them
    // unchanged, and the price 5.0 is printed with three decimals.
    Equipment entry(&images, EQUIPMENT_TYPE__ONLINE_CONSUMABLE, 0, 0, "Potion %s%n", "", "POTION", "", 10, 5.0f);
    const std::string name = "Rex %d";
    EXPECT_EQ(ConfirmPopupQuestion(true, &entry, false, &name), "Are you sure you want to buy Potion %s%n, for 5.000?");
    // A buy question with no shop entry gives an empty string, not a question with a blank item.
    EXPECT_EQ(ConfirmPopupQuestion(true, nullptr, false, &name), "");   // the shop entry has gone
    // The third flag selects the tile-or-character question ahead of the dismiss question.
    EXPECT_EQ(ConfirmPopupQuestion(false, nullptr, true, &name),
              "Do you want to cast this spell on the tile or the character?");
    EXPECT_EQ(ConfirmPopupQuestion(false, nullptr, false, &name), "Are you sure that you want to dismiss Rex %d?");
    EXPECT_EQ(ConfirmPopupQuestion(false, nullptr, false, nullptr), "");
    // The first flag puts the cursor 12 left of the popup x (88 for 100); otherwise it goes to
    // 332, by the right-hand button.
    EXPECT_FLOAT_EQ(ConfirmPopupCursorX(100.0f, true, 5.0f), 88.0f);
    EXPECT_FLOAT_EQ(ConfirmPopupCursorX(100.0f, false, 5.0f), 332.0f);   // left of the right-hand button
}

TEST(BattleMenuLayout, ActionTooltipLineByAttackAndSkill)
{
    SkillEffect statuses;
    statuses.m_statusEffects = {STATUS_EFFECT__POISON, STATUS_EFFECT__SLOW};
    Skill harm;
    harm.m_harmful = true;
    harm.m_powerLow = 4;
    Skill heal;
    heal.m_powerLow = 4;
    // Only the item type differs from heal, and it changes the label to "Magic:".
    Skill ether = heal;
    ether.m_itemType = 2;
    // The skill's melee attack type selects the physical formula even though ATTACK_TYPE__MAGIC is
    // passed, while the label stays "Health:".
    Skill meleeHeal = heal;
    meleeHeal.m_attackType = SKILL_ATTACK_TYPE__MELEE;
    Skill statusOnly;
    statusOnly.m_harmful = true;
    // A harmful skill with statuses and no power gets no formula, only the effect name.
    statusOnly.m_effect = &statuses;
    const struct {
        const char* what;
        int attackType;
        const Skill* skill;
        int formula;
        const char* label;
        bool heal;
        bool nameOnly;
    } cases[] = {
        {"sword attack", ATTACK_TYPE__MELEE, nullptr, ACTION_TOOLTIP_FORMULA__PHYSICAL, "Damage:", false, false},
        {"bow attack", ATTACK_TYPE__RANGED, nullptr, ACTION_TOOLTIP_FORMULA__PHYSICAL, "Damage:", false, false},
        {"black magic", ATTACK_TYPE__MAGIC, &harm, ACTION_TOOLTIP_FORMULA__MAGIC, "Damage:", false, false},
        {"healing magic", ATTACK_TYPE__MAGIC, &heal, ACTION_TOOLTIP_FORMULA__MAGIC, "Health:", true, false},
        {"healing blow", ATTACK_TYPE__MAGIC, &meleeHeal, ACTION_TOOLTIP_FORMULA__PHYSICAL, "Health:", true, false},
        {"ether", ATTACK_TYPE__MELEE, &ether, ACTION_TOOLTIP_FORMULA__PHYSICAL, "Magic:", false, false},
        {"status-only spell", ATTACK_TYPE__MAGIC, &statusOnly, ACTION_TOOLTIP_FORMULA__NONE, "", false, true},
        {"no attack", ATTACK_TYPE__NO_ATTACK, nullptr, ACTION_TOOLTIP_FORMULA__NONE, "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ActionTooltipLine line = ChooseActionTooltipLine(c.attackType, c.skill);
        EXPECT_EQ(line.formula, c.formula);
        EXPECT_STREQ(line.label, c.label);
        EXPECT_EQ(line.heal, c.heal);
        EXPECT_EQ(line.effectNameOnly, c.nameOnly);
    }
    // The value text is the label, a space and "low - high", and it is empty when the line has no
    // formula.
    EXPECT_EQ(ActionTooltipValueText(ChooseActionTooltipLine(ATTACK_TYPE__MELEE, nullptr), 3, 9), "Damage: 3 - 9");
    EXPECT_EQ(ActionTooltipValueText(ChooseActionTooltipLine(ATTACK_TYPE__NO_ATTACK, nullptr), 3, 9), "");

    // The effect's name: the first status of a status-only skill, or the particular skill's own.
    EXPECT_EQ(ActionTooltipEffectName(&statusOnly), "Poison");
    // A harmful skill with no statuses and an id without a name of its own has no effect name.
    EXPECT_EQ(ActionTooltipEffectName(&harm), "");
    Skill disarm = harm;
    disarm.m_id = "DISARM";
    EXPECT_EQ(ActionTooltipEffectName(&disarm), "Disarm Weapon");
    // The id "STICK_UP" takes precedence over the first status, Poison, so ids are checked before
    // statuses.
    statusOnly.m_id = "STICK_UP";
    EXPECT_EQ(ActionTooltipEffectName(&statusOnly), "Steal Item");
    // Only the status skill counts as a proc, and null is accepted and gives false.
    EXPECT_TRUE(IsActionTooltipProc(&statusOnly));
    EXPECT_FALSE(IsActionTooltipProc(&harm));
    EXPECT_FALSE(IsActionTooltipProc(nullptr));

    // The colour reads the unrounded chance.
    ExpectMenuRgb(HitChanceColour(69.6f, 1.0f), 0.75f, 0.1f, 0.05f);
    ExpectMenuRgb(HitChanceColour(84.9f, 1.0f), 0.95f, 0.95f, 0.05f);
    // 85.0 is the first value shown green; 84.9 is still yellow and 69.6 already red.
    ExpectMenuRgb(HitChanceColour(85.0f, 1.0f), 0.106f, 0.51f, 0.157f);
}

TEST(BattleHudLayout, PanelRowsBarsNamesAndStars)
{
    // Health is rounded (7.6 gives 8) while magic and experience are cut down (7.6 gives 7, 99.9
    // gives 99).
    const CharacterPanelRows rows = GetCharacterPanelRows(99.9f, 100.0f, 7.6f, 20.0f, 7.6f, 20.0f, CHARACTER_CLASS__KNIGHT);
    EXPECT_EQ(rows.experience, "99 / 100");
    EXPECT_EQ(rows.health, "8 / 20");
    EXPECT_EQ(rows.magic, "7 / 20");
    EXPECT_STREQ(rows.magicLabel, "Magic");
    // The label of the magic row depends on the class: "Rage" for the warrior, "Charge" for the
    // robo.
    EXPECT_STREQ(GetCharacterPanelRows(0, 100, 1, 1, 1, 1, CHARACTER_CLASS__WARRIOR).magicLabel, "Rage");
    EXPECT_STREQ(GetCharacterPanelRows(0, 100, 1, 1, 1, 1, CHARACTER_CLASS__ROBO).magicLabel, "Charge");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float value, maximum, fill;
    } bars[] = {{10.0f, 20.0f, 0.5f}, {30.0f, 20.0f, 1.5f}, {0.0f, 20.0f, 0.0f}, {0.0f, 0.0f, 0.0f},
                {5.0f, 0.0f, 0.0f},   {5.0f, -1.0f, 0.0f},  {nan, 20.0f, 0.0f}};
    for (const auto& b : bars) {
        SCOPED_TRACE(b.value);
        SCOPED_TRACE(b.maximum);
        EXPECT_FLOAT_EQ(CharacterPanelBarRatio(b.value, b.maximum), b.fill);
    }
    // A health of 1e30, beyond the range of int, shows as 0, and a NaN experience does not stop
    // the row from being built.
    EXPECT_EQ(GetCharacterPanelRows(nan, 100.0f, 1e30f, 20.0f, 1.0f, 1.0f, 0).health, "0 / 20");

    // Values 2 and 6 with the record flag set each have their own colour. Without the flag, or for
    // 7, the name falls back to brown.
    ExpectMenuRgb(CharacterNameColour(2, true, 1.0f), 0.34f, 0.56f, 1.0f);
    ExpectMenuRgb(CharacterNameColour(6, true, 1.0f), 0.0f, 1.0f, 1.0f);
    ExpectMenuRgb(CharacterNameColour(2, false, 1.0f), 0.506f, 0.322f, 0.251f);   // a recruit or no record
    ExpectMenuRgb(CharacterNameColour(7, true, 1.0f), 0.506f, 0.322f, 0.251f);

    EXPECT_EQ(StatDeltaText(5), "+5");
    EXPECT_EQ(StatDeltaText(-3), "-3");
    // A zero change gives no text, and positive changes carry an explicit '+'.
    EXPECT_EQ(StatDeltaText(0), "");
    const struct {
        int proficiency, lit;
    } stars[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {299, 2}, {300, 3}, {1000, 3}};
    for (const auto& s : stars) {
        EXPECT_EQ(ProficiencyStarsLit(s.proficiency), s.lit) << s.proficiency;
    }
}
