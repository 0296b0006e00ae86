/*
 * Decides, without drawing, what the equipment and item screens show. GetEquipmentSlotRow picks a
 * slot row's text and whether its picture shows. GetItemCardLook picks a card's colours from its
 * highlight and selection state, then lets the rarity override the background and name colour. The
 * job-point bar, class-change popup and item-menu cursor row are each worked out from plain
 * numbers by their own functions.
 */
#include "gui/screens/EquipmentLayout.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"

namespace {

// The palette of the item cards (RGB).
constexpr float kCardNormalText[3] = {0.506f, 0.322f, 0.251f};
constexpr float kCardCursorText[3] = {0.22f, 0.137f, 0.11f};
constexpr float kCardDescription[3] = {0.667f, 0.498f, 0.431f};
constexpr float kCardLightShadow[3] = {0.878f, 0.737f, 0.651f};
constexpr float kCardHighlightName[3] = {1.0f, 0.44f, 0.27f};
constexpr float kCardHighlightSelectedName[3] = {0.6f, 0.24f, 0.1f};
constexpr float kCardNothingFree[3] = {1.0f, 0.2f, 0.3f};

GuiColour CardColour(const float (&rgb)[3], float alpha)
{
    return MakeGuiColour(rgb[0], rgb[1], rgb[2], alpha);
}

// The right-hand weapon classes held with both hands.
bool FillsBothHands(int weaponClass)
{
    // Only these four right-hand classes make an empty left hand read "N/A".
    return weaponClass == WEAPON_CLASS__TWO_HANDED_SWORD || weaponClass == WEAPON_CLASS__SPEAR ||
           weaponClass == WEAPON_CLASS__KATANA || weaponClass == WEAPON_CLASS__BOW;
}

} // namespace

EquipmentSlotRow GetEquipmentSlotRow(int slot, const Equipment* item, const Equipment* rightHand, bool disarmed,
                                     bool stolen)
{
    EquipmentSlotRow row;
    if (item) {
        row.text = item->displayName;
    } else if (slot == EQUIPMENT_TYPE__WEAPON_LEFT && rightHand && FillsBothHands(rightHand->weaponClass)) {
        row.text = "N/A";
    } else {
        row.text = "---";
    }
    // Disarmed and stolen replace any item name, and disarmed wins when both are set.
    if (disarmed) {
        row.text = "!! DISARMED !!";
    } else if (stolen) {
        row.text = "!! STOLEN !!";
    }
    // A stolen slot still shows a picture if an item is passed; only disarming hides it.
    row.showImage = item && !disarmed;
    return row;
}

ItemCardLook GetItemCardLook(int rarity, bool highlight, bool selected, int count, float alpha)
{
    ItemCardLook look;
    // The state colours first; rarities with a colour of their own replace the name's.
    if (!highlight) {
        look.name = CardColour(selected ? kCardCursorText : kCardNormalText, alpha);
        look.nameShadow = CardColour(selected ? kCardDescription : kCardLightShadow, alpha);
        if (selected) {
            // On the selected card, a count below 1 draws in the warning red.
            look.count = CardColour(count < 1 ? kCardNothingFree : kCardCursorText, alpha);
            look.countShadow = CardColour(kCardDescription, alpha);
        } else {
            look.count = CardColour(kCardNormalText, alpha);
            look.countShadow = CardColour(kCardLightShadow, alpha);
        }
    } else {
        look.name = CardColour(selected ? kCardHighlightSelectedName : kCardHighlightName, alpha);
        look.nameShadow = CardColour(selected ? kCardDescription : kCardLightShadow, alpha);
        look.count = CardColour(kCardNormalText, alpha);
        look.countShadow = CardColour(kCardLightShadow, alpha);
    }
    static const float kRarityNames[8][3] = {
        {0.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 0.0f},   // none and starter: the state colour
        {0.5f, 0.5f, 0.5f},  {0.0f, 0.62f, 0.13f}, {0.34f, 0.56f, 1.0f},
        {0.85f, 0.16f, 0.84f}, {1.0f, 0.41f, 0.0f}, {1.0f, 0.02f, 0.01f},
    };
    // Starter through Godly choose the card background; a rarity outside that range keeps
    // background 0.
    if (rarity >= RARITY__STARTER && rarity <= RARITY__GODLY) {
        look.background = rarity;
        // Starter keeps the state colour for its name; Common and above take the table's colour
        // for their index.
        if (rarity >= RARITY__COMMON) {
            look.name = CardColour(kRarityNames[rarity], alpha);
        }
    } else if (rarity == RARITY__SPECIAL) {
        // Special keeps the plain background and only gets a cyan name.
        look.name = MakeGuiColour(0.0f, 1.0f, 1.0f, alpha);
    }
    return look;
}

std::string ItemCardCountText(int count, int rarity)
{
    return rarity == RARITY__STARTER ? std::string("S") : std::to_string(count);
}

float GetJobPointBarFill(int jobLevel, int totalJobPoints, const int32_t* thresholds, int thresholdCount)
{
    // Checked before the table, so level 10 and above always fill fully, even without thresholds.
    if (jobLevel >= 10) {
        return 1.0f;
    }
    // thresholds[jobLevel] is read below, so the level must be below thresholdCount.
    if (jobLevel < 1 || !thresholds || jobLevel >= thresholdCount) {
        return 0.0f;
    }
    const int64_t from = thresholds[jobLevel - 1];
    // 64-bit arithmetic keeps the subtraction from overflowing with extreme int32 thresholds.
    const int64_t span = static_cast<int64_t>(thresholds[jobLevel]) - from;
    if (span <= 0) {
        return 0.0f;
    }
    // Example: thresholds {0, 100, 300}, level 2, 200 points gives (200 - 100) / 200 = 0.5; totals
    // outside the span are clamped to 0..1.
    const float v = static_cast<float>(static_cast<int64_t>(totalJobPoints) - from) / static_cast<float>(span);
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

ClassChangePopupShape GetClassChangePopupShape(int optionCount)
{
    switch (optionCount) {
    case 3:
        return ClassChangePopupShape {4, 600.0f, 230.0f};
    case 4:
        return ClassChangePopupShape {5, 740.0f, 300.0f};
    default:
        return ClassChangePopupShape {1, 180.0f, 20.0f};
    }
}

// The slot menu wins over the shop, so EQUIP shows when both are visible.
int ItemMenuCursorRow(bool equipMenuVisible, bool shopVisible, int menuCursor)
{
    if (equipMenuVisible) {
        return 2;
    }
    if (shopVisible) {
        return 0;
    }
    return menuCursor >= 0 && menuCursor <= 3 ? menuCursor : -1;
}
