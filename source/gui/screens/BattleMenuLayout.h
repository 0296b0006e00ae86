#pragma once
// Choices of the battle and exploration menus, the menu tooltip, the confirm popup and the action
// tooltip, without drawing: which row the cursor marks, how each entry looks, what the columns and
// detail lines read and in which colours. The screens draw what these decide.

#include "gui/GuiCanvas.h"

#include <array>
#include <string>

class Equipment;
struct Skill;

// Row k of a battle menu drawn at top y has its text bottom at y + first + 28 k (first is 34 for the
// turn, action and item menus, 54 for the skill menu); the selection cursor of that row stands three
// quarters of its height above the text bottom.
float MenuRowTextBottom(float menuTop, float firstRow, int row);
float MenuCursorTop(float textBottom, float cursorHeight);

// How one menu entry is drawn: grey (unavailable) wins over dark brown (highlighted), which wins over
// green (the action menu's rows while the equipment slot menu shows); brown otherwise.
struct MenuEntryLook {
    bool highlighted = false;
    bool grey = false;
    bool green = false;
};
GuiColour MenuEntryColour(const MenuEntryLook& look, float alpha);

// What the turn menu reads of the game and the current character.
struct TurnMenuState {
    int menuCursor = 0;
    bool actionMenuVisible = false;
    bool equipMenuVisible = false;
    bool releaseRules = false;   // spent entries are greyed
    bool hasCharacter = false;
    bool canMove = true;
    bool canAct = true;
    bool canEquip = true;
    bool draftMatch = false;
};
// The row the turn menu's cursor marks: EQUIP (2) while the slot menu shows, else ACTION (1) while the
// action menu shows, else the menu cursor when it is 0-3; -1 for none.
int TurnMenuCursorRow(const TurnMenuState& state);
// MOVE, ACTION, EQUIP, END TURN; here the highlight wins over grey.
std::array<MenuEntryLook, 4> GetTurnMenuLooks(const TurnMenuState& state);

// What the action menu reads of the game and the current character.
struct ActionMenuState {
    int menuCursor = 0;
    bool skillMenuVisible = false;
    int skillMenuCategory = 0;
    bool equipMenuVisible = false;
    bool ghost = false;
    bool silenced = false;
    bool primaryCategory = false;     // the primary skill category exists
    bool secondaryCategory = false;   // the secondary skill category exists
    bool secondaryIsItemUse = false;  // the secondary category is "USE_ITEM"
    int itemUsesLeft = 0;
};
// While the skill menu shows, the row of the category it lists (1-3); else the menu cursor when it is
// 0-4; -1 for none.
int ActionMenuCursorRow(const ActionMenuState& state);
// Attack, the primary and secondary categories, Special Skills, Defend.
std::array<MenuEntryLook, 5> GetActionMenuLooks(const ActionMenuState& state);

// The skill menu's cost column: "%i MP" of the cost cut to an integer; for an item skill the owned
// quantity of its item type, or "---" when no item type has that number (itemQuantity < 0).
std::string SkillCostText(const Skill& skill, int itemQuantity);
// The time column: "---" for no charge, "1 TURN", "n TURNS".
std::string SkillChargeText(int chargeTurns);
// A locked skill, or one costing more MP than the character has, is grey.
bool IsSkillRowGrey(const Skill& skill, float currentMp);

// The tooltip's element line shows for Elements other than 0 (none) and 11 (the tooltip's "none").
bool IsTooltipElementShown(int element);
// The element label's colour; blue-grey for any value outside 1-10. Wind's blue is full.
GuiColour ElementLabelColour(int element, float alpha);
// The detail line of an equipment change row: the armour list's resistance to the item's own element
// ("Resistance to element: 25%", nothing below 1), or a weapon list's "Base Damage: lo - hi" (nothing
// for shields, magic artifacts and items).
std::string EquipmentTooltipDetail(const Equipment& item, bool armourList);

// The confirm popup's question: a purchase names the shop entry and its price (none when the entry has
// gone); a spell asks tile or character; otherwise the dismissal of the named character (none without
// one). Empty means no question.
std::string ConfirmPopupQuestion(bool purchase, const Equipment* shopEntry, bool spellTarget,
                                 const std::string* characterName);
// x of the popup's cursor: beside the confirming (left) button or the right one.
float ConfirmPopupCursorX(float popupX, bool leftChosen, float bounce);

// Which formula the action tooltip's first line takes and how the line reads.
enum ActionTooltipFormula : int {
    ACTION_TOOLTIP_FORMULA__NONE = 0,       // no range: an empty line, or the effect name alone
    ACTION_TOOLTIP_FORMULA__PHYSICAL = 1,
    ACTION_TOOLTIP_FORMULA__MAGIC = 2,
};
struct ActionTooltipLine {
    int formula = ACTION_TOOLTIP_FORMULA__NONE;
    const char* label = "";     // "Damage:", "Magic:", "Health:" or empty
    bool heal = false;          // the numbers in heal green, else harm red
    bool effectNameOnly = false; // the line is the effect name alone and does not grow the tooltip
};
// For the acting character's AttackType and its chosen skill (null: a plain attack).
ActionTooltipLine ChooseActionTooltipLine(int attackType, const Skill* skill);
// "Damage: 3 - 7": the label, then the range.
std::string ActionTooltipValueText(const ActionTooltipLine& line, int low, int high);
// A status-only skill's effect: its first status's name, or the name of the particular skills that
// disarm, remove armour, steal, raise or haunt; empty for none.
std::string ActionTooltipEffectName(const Skill* skill);
// A skill of no power is a status-only skill: its chance line reads "Proc:".
bool IsActionTooltipProc(const Skill* skill);
// The chance's colour by the unrounded chance: red below 70, yellow below 85, green from 85.
GuiColour HitChanceColour(float chance, float alpha);
