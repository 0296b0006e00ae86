#pragma once
// Choices of the equipment, item and class screens without drawing: what a slot row reads, how an
// item card looks, how far a job-point bar fills, the class-change popup's background and the item
// menu's cursor row.

#include "gui/GuiCanvas.h"

#include <cstdint>
#include <string>

class Equipment;

// What a row of the equipment slot panel reads and whether it shows the item's picture. The left
// hand (slot 1) reads "N/A" while a two-hand weapon (two-handed sword, spear, katana or bow) fills the
// right; a disarmed slot reads "!! DISARMED !!" without a picture, a stolen one "!! STOLEN !!".
struct EquipmentSlotRow {
    std::string text;
    bool showImage = false;
};
EquipmentSlotRow GetEquipmentSlotRow(int slot, const Equipment* item, const Equipment* rightHand, bool disarmed,
                                     bool stolen);

// The look of an item card: the background set (1-7 the rarity's set, 0 the plain one) and the colours
// of the name, its shadow, the count and its shadow, each with the given alpha.
struct ItemCardLook {
    int background = 0;
    GuiColour name;
    GuiColour nameShadow;
    GuiColour count;
    GuiColour countShadow;
};
ItemCardLook GetItemCardLook(int rarity, bool highlight, bool selected, int count, float alpha);

// The count a card shows: the number, or "S" for a starter item.
std::string ItemCardCountText(int count, int rarity);

// The fill of a class's job-point bar, 0..1: full at job level 10; else the share of the way from the
// current level's threshold to the next one. A level outside 1-9's table, or thresholds not yet set
// (a span of 0 or less), fill nothing.
float GetJobPointBarFill(int jobLevel, int totalJobPoints, const int32_t* thresholds, int thresholdCount);

// The class-change popup by the number of change options of the base class: the background
// (class_change_background_<n>.png: 4 for three options, 5 for four, 1 otherwise), its height and how
// far above the centre line the first card stands; the cards follow 140 pixels apart.
struct ClassChangePopupShape {
    int background = 1;
    float height = 180.0f;
    float firstCardOffset = 20.0f;
};
ClassChangePopupShape GetClassChangePopupShape(int optionCount);

// The item menu's row under the cursor: EQUIP (2) while the equipment slot menu shows, else BUY (0)
// while the shop shows, else the menu cursor when it is 0-3; -1 for none.
int ItemMenuCursorRow(bool equipMenuVisible, bool shopVisible, int menuCursor);
