/*
 * Works out, without drawing, what the battle menus, skill list, confirm popup and action tooltip
 * show. The cursor-row and look functions turn a menu state struct into a row index and per-entry
 * flags, which MenuEntryColour then turns into colours. The skill, equipment and tooltip text
 * functions read a Skill or Equipment and return ready-made strings, empty when nothing should be
 * drawn. ChooseActionTooltipLine picks the line's formula and label, and ActionTooltipValueText
 * then formats that line with a damage range.
 */
#include "gui/screens/BattleMenuLayout.h"

#include "characters/CharacterEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"

#include <cstdio>

namespace {

// The Skill kind that SkillCostText treats as an item skill, showing an owned quantity instead of
// an MP cost.
constexpr int kItemSkillKind = 7;
constexpr int kEtherItemType = 2;   // a skill restoring this item type's points restores magic
constexpr int kTooltipNoElement = 11;

// Kept as a local name so every colour in this file goes through one call.
GuiColour MenuRgb(float r, float g, float b, float a) { return MakeGuiColour(r, g, b, a); }

// The particular skills whose effect has a name of its own.
const char* NamedSkillEffect(const std::string& id)
{
    // Static storage, so the returned name pointers stay valid after the call returns.
    static const struct {
        const char* id;
        const char* name;
    } kNamed[] = {{"RAISE", "Raise"},           {"DISARM", "Disarm Weapon"}, {"JEOPARDIZE", "Remove Armor"},
                  {"PICKPOCKET", "Steal Item"}, {"STICK_UP", "Steal Item"},  {"GHOST_SKILL_1", "Haunted Shadow"}};
    // Linear search by exact id; an id matching no entry gives nullptr, and the caller then keeps
    // the status name.
    for (const auto& n : kNamed) {
        if (id == n.id) {
            return n.name;
        }
    }
    return nullptr;
}

} // namespace

// Example: a menu at top 100 with first row 34 puts row 2's text bottom at 100 + 34 + 56 = 190.
float MenuRowTextBottom(float menuTop, float firstRow, int row)
{
    return menuTop + firstRow + 28.0f * static_cast<float>(row);
}

// Example: a text bottom of 190 with a cursor 20 high puts the cursor's top at 175.
float MenuCursorTop(float textBottom, float cursorHeight)
{
    return textBottom - 0.75f * cursorHeight;
}

GuiColour MenuEntryColour(const MenuEntryLook& look, float alpha)
{
    // Checked first, so a greyed entry stays grey even when it is highlighted or green.
    if (look.grey) {
        return MenuRgb(0.63f, 0.63f, 0.63f, alpha);
    }
    if (look.highlighted) {
        return MenuRgb(0.22f, 0.137f, 0.11f, alpha);
    }
    if (look.green) {
        return MenuRgb(0.3f, 0.7f, 0.2f, alpha);
    }
    return MenuRgb(0.506f, 0.322f, 0.251f, alpha);
}

int TurnMenuCursorRow(const TurnMenuState& s)
{
    // The slot menu is checked before the action menu, so EQUIP wins when both flags are set.
    if (s.equipMenuVisible) {
        return 2;
    }
    if (s.actionMenuVisible) {
        return 1;
    }
    return s.menuCursor >= 0 && s.menuCursor <= 3 ? s.menuCursor : -1;
}

std::array<MenuEntryLook, 4> GetTurnMenuLooks(const TurnMenuState& s)
{
    // While either submenu shows, MOVE and END TURN lose the highlight even under the cursor.
    const bool subMenu = s.actionMenuVisible || s.equipMenuVisible;
    // Entries are greyed for spent turn resources only under release rules with a current
    // character; a draft match greys EQUIP regardless.
    const bool limited = s.releaseRules && s.hasCharacter;
    std::array<MenuEntryLook, 4> looks;
    looks[0].highlighted = s.menuCursor == 0 && !subMenu;
    looks[0].grey = limited && !s.canMove;
    looks[1].highlighted = s.actionMenuVisible || (s.menuCursor == 1 && !s.equipMenuVisible);
    looks[1].grey = limited && !s.canAct;
    looks[2].highlighted = s.equipMenuVisible || (s.menuCursor == 2 && !s.actionMenuVisible);
    looks[2].grey = (limited && !s.canEquip) || s.draftMatch;
    looks[3].highlighted = s.menuCursor == 3 && !subMenu;
    // Clears grey on every highlighted entry. Example: with the cursor on MOVE and canMove false,
    // MOVE draws dark brown, not grey.
    for (MenuEntryLook& look : looks) {
        look.grey = look.grey && !look.highlighted;
    }
    return looks;
}

int ActionMenuCursorRow(const ActionMenuState& s)
{
    if (s.skillMenuVisible) {
        // Skill categories 0-2 sit on rows 1-3, below Attack on row 0; any other category marks no
        // row.
        return s.skillMenuCategory >= 0 && s.skillMenuCategory <= 2 ? s.skillMenuCategory + 1 : -1;
    }
    return s.menuCursor >= 0 && s.menuCursor <= 4 ? s.menuCursor : -1;
}

std::array<MenuEntryLook, 5> GetActionMenuLooks(const ActionMenuState& s)
{
    std::array<MenuEntryLook, 5> looks;
    const bool onRow = !s.skillMenuVisible;
    for (int k = 0; k < 5; ++k) {
        looks[k].highlighted = onRow && s.menuCursor == k;
    }
    // Rows 1-3 also light up for the category the open skill menu lists. Unlike the turn menu,
    // grey is not cleared here, so a greyed highlighted row still draws grey.
    for (int k = 1; k <= 3; ++k) {
        looks[k].highlighted = looks[k].highlighted || (s.skillMenuVisible && s.skillMenuCategory == k - 1);
    }
    looks[2].green = !looks[2].highlighted && s.equipMenuVisible;
    looks[3].green = !looks[3].highlighted && s.equipMenuVisible;

    looks[0].grey = s.ghost;
    looks[1].grey = s.silenced || s.ghost || !s.primaryCategory;
    // An item-use secondary category greys once no uses are left, on top of silence, ghost or a
    // missing category.
    looks[2].grey = (s.secondaryIsItemUse && s.itemUsesLeft <= 0) || s.silenced || s.ghost || !s.secondaryCategory;
    looks[3].grey = s.silenced;
    looks[4].grey = s.ghost;
    return looks;
}

std::string SkillCostText(const Skill& skill, int itemQuantity)
{
    char text[32];
    // itemQuantity is only read for item skills; any other kind shows its MP cost cut toward zero,
    // e.g. 12.7 gives "12 MP".
    if (skill.m_kind == kItemSkillKind) {
        if (itemQuantity < 0) {
            return "---";
        }
        std::snprintf(text, sizeof(text), "%i", itemQuantity);
        return text;
    }
    std::snprintf(text, sizeof(text), "%i MP", static_cast<int>(skill.m_mpCost));
    return text;
}

std::string SkillChargeText(int chargeTurns)
{
    // Only exactly 0 reads "---"; any other value but 1, negative ones included, takes the plural
    // form.
    if (chargeTurns == 0) {
        return "---";
    }
    char text[32];
    std::snprintf(text, sizeof(text), chargeTurns == 1 ? "%i TURN" : "%i TURNS", chargeTurns);
    return text;
}

bool IsSkillRowGrey(const Skill& skill, float currentMp)
{
    // A cost exactly equal to the current MP stays available.
    return skill.m_disabled || skill.m_mpCost > currentMp;
}

bool IsTooltipElementShown(int element)
{
    return element != ELEMENTAL_TYPE__NO_ELEMENT && element != kTooltipNoElement;
}

GuiColour ElementLabelColour(int element, float a)
{
    switch (element) {
    case ELEMENTAL_TYPE__FIRE:
        return MenuRgb(0.929f, 0.047f, 0.0f, a);
    case ELEMENTAL_TYPE__WATER:
        return MenuRgb(0.315f, 0.322f, 0.925f, a);
    case ELEMENTAL_TYPE__ICE:
        return MenuRgb(0.039f, 0.235f, 0.482f, a);
    case ELEMENTAL_TYPE__WIND:
        return MenuRgb(0.469f, 0.469f, 1.0f, a);   // saturated: the channel cannot exceed 1
    case ELEMENTAL_TYPE__LIGHTNING:
        return MenuRgb(0.839f, 0.753f, 0.224f, a);
    case ELEMENTAL_TYPE__EARTH:
        return MenuRgb(0.196f, 0.718f, 0.259f, a);
    case ELEMENTAL_TYPE__HOLY:
        return MenuRgb(0.961f, 0.549f, 0.231f, a);
    case ELEMENTAL_TYPE__DARK:
        return MenuRgb(0.396f, 0.267f, 0.231f, a);
    case ELEMENTAL_TYPE__POISON:
    case ELEMENTAL_TYPE__LEECH:
        return MenuRgb(0.396f, 0.867f, 0.231f, a);
    default:
        return MenuRgb(0.502f, 0.549f, 0.549f, a);
    }
}

std::string EquipmentTooltipDetail(const Equipment& item, bool armourList)
{
    char text[96];
    if (armourList) {
        // Only the resistance to the item's own element is read.
        const float bonus = item.GetElementalBonus(item.elementalType);
        // Cut to an integer; a bonus that large is no item's (and would not fit an int).
        const int percent = bonus > 0.0f && bonus < 1.0e9f ? static_cast<int>(bonus) : 0;
        if (percent <= 0) {
            return std::string();
        }
        std::snprintf(text, sizeof(text), "Resistance to element: %i%%", percent);
        return text;
    }
    const int w = item.weaponClass;
    // Any other weapon class, including none, gets the damage line.
    if (w == WEAPON_CLASS__SHIELD || w == WEAPON_CLASS__MAGIC_ARTIFACT || w == WEAPON_CLASS__ITEMS) {
        return std::string();
    }
    std::snprintf(text, sizeof(text), "Base Damage: %i - %i", item.lowDamage, item.highDamage);
    return text;
}

std::string ConfirmPopupQuestion(bool purchase, const Equipment* shopEntry, bool spellTarget,
                                 const std::string* characterName)
{
    // Purchase is checked first, so spellTarget is ignored on a purchase.
    if (purchase) {
        if (!shopEntry) {
            return std::string();
        }
        char price[64];
        // The price always shows three decimals, e.g. 1.5 reads "1.500".
        std::snprintf(price, sizeof(price), "%.3f", static_cast<double>(shopEntry->currencyCost));
        // Names are joined, never used as a format.
        return "Are you sure you want to buy " + shopEntry->displayName + ", for " + price + "?";
    }
    if (spellTarget) {
        return "Do you want to cast this spell on the tile or the character?";
    }
    if (!characterName) {
        return std::string();
    }
    return "Are you sure that you want to dismiss " + *characterName + "?";
}

float ConfirmPopupCursorX(float popupX, bool leftChosen, float bounce)
{
    // Left: popupX - 7 - bounce; right: popupX + 237 - bounce. Example: popupX 100, bounce 0 gives
    // 93 or 337.
    return leftChosen ? popupX + 28.0f - 35.0f - bounce : popupX + 374.0f - 74.0f - 28.0f - 35.0f - bounce;
}

ActionTooltipLine ChooseActionTooltipLine(int attackType, const Skill* skill)
{
    ActionTooltipLine line;
    const bool physicalSkill =
        skill && (skill->m_attackType == SKILL_ATTACK_TYPE__MELEE || skill->m_attackType == SKILL_ATTACK_TYPE__RANGED_SHOT);
    // A plain attack (null skill) always counts as harmful.
    const bool harms = !skill || skill->m_harmful;
    // Physical is tested before the zero-power check, so a physical skill of no power still gets a
    // damage or heal range.
    if (attackType == ATTACK_TYPE__MELEE || attackType == ATTACK_TYPE__RANGED || physicalSkill) {
        line.formula = ACTION_TOOLTIP_FORMULA__PHYSICAL;
        if (harms) {
            line.label = "Damage:";
        } else if (skill->m_itemType == kEtherItemType) {
            line.label = "Magic:";
        } else {
            line.label = "Health:";
            line.heal = true;
        }
        return line;
    }
    // A non-physical skill of zero power shows only its effect name, even under a magic attack
    // type.
    if (skill && skill->m_powerLow == 0) {
        line.effectNameOnly = true;
        return line;
    }
    // Any other attack type leaves formula NONE and an empty label, which ActionTooltipValueText
    // turns into an empty string.
    if (attackType == ATTACK_TYPE__MAGIC) {
        line.formula = ACTION_TOOLTIP_FORMULA__MAGIC;
        line.label = harms ? "Damage:" : "Health:";
        line.heal = !harms;
    }
    return line;
}

std::string ActionTooltipValueText(const ActionTooltipLine& line, int low, int high)
{
    if (line.formula == ACTION_TOOLTIP_FORMULA__NONE) {
        return std::string();
    }
    char text[64];
    std::snprintf(text, sizeof(text), "%s %i - %i", line.label, low, high);
    return text;
}

std::string ActionTooltipEffectName(const Skill* skill)
{
    if (!skill) {
        return std::string();
    }
    std::string name;
    // Only the first listed status effect is named, and only for a skill of zero power with a
    // non-empty effect.
    if (skill->m_powerLow == 0 && skill->m_effect && !skill->m_effect->m_statusEffects.empty()) {
        name = GetStatusEffectName(skill->m_effect->m_statusEffects.front());
    }
    // The particular skill names replace any status name found above.
    if (const char* named = NamedSkillEffect(skill->m_id)) {
        name = named;
    }
    return name;
}

bool IsActionTooltipProc(const Skill* skill)
{
    // Uses power <= 0, while the effect-only tests use == 0, so a negative power reads "Proc:" yet
    // keeps its formula line.
    return skill && skill->m_powerLow <= 0;
}

GuiColour HitChanceColour(float chance, float a)
{
    // Thresholds on the unrounded value: 69.9 is red, 84.99 yellow, 85 green.
    if (chance < 70.0f) {
        return MenuRgb(0.75f, 0.1f, 0.05f, a);
    }
    if (chance < 85.0f) {
        return MenuRgb(0.95f, 0.95f, 0.05f, a);
    }
    return MenuRgb(0.106f, 0.51f, 0.157f, a);
}
