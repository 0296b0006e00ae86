// The model-fit tables of the collection database and the values it derives from them.
#include "characters/LumexBuddyDatabase.h"

namespace {

// One row per hair style (or race), the hats 0-27 in groups of seven: '1' shown, '0' hidden, '-'
// left unset (reads as hidden).
const char* const kHairShownRows[kLumexBuddyHairStyles] = {
    "0000000 00000-0 000000- -01--00", // 0 No Hair
    "1111111 11111-1 111000- -111000", // 1 Plain
    "1011111 01111-1 111000- -111000", // 2 Messy
    "1111111 11111-1 111000- -111000", // 3 Receding
    "1000011 01111-1 111000- -111000", // 4 Quiff
    "1000011 01111-1 111000- -11-000", // 5 Afro
    "1111011 11111-1 111000- -111000", // 6 Spikey
    "1111111 01111-1 111000- -111000", // 7 Einstein
    "1111111 01111-1 111000- -111000", // 8 Mohawk
    "1100111 01111-1 111000- -11-000", // 9 Back Bun
    "1000111 01111-1 111000- -111000", // 10 Pigtails
    "1111111 11111-1 111000- -111000", // 11 Side Bangs
    "1011011 01111-1 111000- -11-000", // 12 Rainbow
};

const char* const kEarsShownRows[kLumexBuddyRaces] = {
    "1111111 11111-0 111100- -111100", // 0 Human
    "------- ------- ------- -------", // 1 Ape
    "1111111 11111-1 111100- -11-100", // 2 Alien
    "1111111 11111-1 111100- -11-100", // 3 Alien
    "1000011 00101-1 000000- -11-000", // 4 Robot
    "1111111 11011-0 010100- -11-000", // 5 Red Robot
    "1000011 00101-1 000000- -11-000", // 6 Yellow Robot
    "1111111 11111-0 111100- -11-100", // 7 Zombie
    "1111111 11111-0 111000- -11-100", // 8 Skeleton
    "1000011 01111-1 000000- -11-000", // 9 Doge
    "1111111 11111-0 111100- -11-000", // 10 Fox
    "------- ------- ------- -------", // 11 Fox
    "1000011 01111-1 000000- -11-000", // 12 Dragon
    "1000011 01111-1 000000- -11-000", // 13 Dragon
    "------- ------- ------- -------", // 14 Mummy
};

enum Hat : int {
    HAT_CAP = 2, HAT_FOXY_CAP = 3, HAT_BEANIE = 4, HAT_FEZ = 5, HAT_BUNNY_EARS = 8, HAT_DEVIL_HORNS = 10,
    HAT_CROWN = 11, HAT_HOODIE = 14, HAT_MAGE_HAT = 15, HAT_WHITE_MAGE_HAT = 16, HAT_DRUID_CROWN = 22,
};

// How far big hair lifts a hat (y, model units); every other cell is (0, 0, 0).
struct HatLift {
    int hairStyle;
    int hat;
    float y;
};

const HatLift kHatLifts[] = {
    {1, HAT_CAP, 1.0f}, {1, HAT_FOXY_CAP, 1.0f}, {1, HAT_BEANIE, 0.7f}, {1, HAT_FEZ, 1.0f},
    {1, HAT_BUNNY_EARS, 0.3f}, {1, HAT_DEVIL_HORNS, 0.5f}, {1, HAT_CROWN, 0.5f}, {1, HAT_HOODIE, 0.3f},
    {1, HAT_MAGE_HAT, 0.5f}, {1, HAT_WHITE_MAGE_HAT, 0.5f}, {1, HAT_DRUID_CROWN, 0.25f},

    {2, HAT_CAP, 1.0f}, {2, HAT_FOXY_CAP, 1.0f}, {2, HAT_BEANIE, 0.7f}, {2, HAT_FEZ, 1.0f},
    {2, HAT_BUNNY_EARS, 0.5f}, {2, HAT_DEVIL_HORNS, 0.5f}, {2, HAT_CROWN, 0.5f}, {2, HAT_HOODIE, 0.5f},
    {2, HAT_MAGE_HAT, 0.5f}, {2, HAT_WHITE_MAGE_HAT, 0.5f},

    {3, HAT_CAP, 0.5f}, {3, HAT_FOXY_CAP, 0.5f}, {3, HAT_BEANIE, 0.5f}, {3, HAT_FEZ, 1.0f},

    {4, HAT_FEZ, 1.5f}, {4, HAT_BUNNY_EARS, 0.3f}, {4, HAT_DEVIL_HORNS, 0.5f}, {4, HAT_CROWN, 0.5f},
    {4, HAT_HOODIE, 0.3f}, {4, HAT_MAGE_HAT, 0.8f}, {4, HAT_WHITE_MAGE_HAT, 0.75f}, {4, HAT_DRUID_CROWN, 0.25f},

    {5, HAT_FEZ, 3.0f}, {5, HAT_BUNNY_EARS, 1.0f}, {5, HAT_DEVIL_HORNS, 1.5f}, {5, HAT_CROWN, 1.0f},
    {5, HAT_MAGE_HAT, 0.75f}, {5, HAT_WHITE_MAGE_HAT, 0.8f},

    {6, HAT_CAP, 0.5f}, {6, HAT_FOXY_CAP, 0.5f}, {6, HAT_BEANIE, 0.4f}, {6, HAT_HOODIE, 0.3f},

    {7, HAT_CAP, 0.8f}, {7, HAT_FOXY_CAP, 0.5f}, {7, HAT_BEANIE, 0.8f}, {7, HAT_HOODIE, 0.3f},
    {7, HAT_MAGE_HAT, 0.5f}, {7, HAT_WHITE_MAGE_HAT, 0.5f},

    {8, HAT_CAP, 0.8f}, {8, HAT_FOXY_CAP, 0.5f}, {8, HAT_BEANIE, 0.3f}, {8, HAT_FEZ, 1.2f},

    {9, HAT_BEANIE, 1.0f}, {9, HAT_FEZ, 1.6f}, {9, HAT_BUNNY_EARS, 0.5f}, {9, HAT_DEVIL_HORNS, 0.5f},
    {9, HAT_CROWN, 0.75f}, {9, HAT_HOODIE, 0.3f}, {9, HAT_MAGE_HAT, 0.35f}, {9, HAT_WHITE_MAGE_HAT, 0.35f},

    {10, HAT_BEANIE, 1.0f}, {10, HAT_FEZ, 1.0f}, {10, HAT_DEVIL_HORNS, 0.3f}, {10, HAT_CROWN, 0.5f},
    {10, HAT_HOODIE, 0.3f}, {10, HAT_MAGE_HAT, 0.5f}, {10, HAT_WHITE_MAGE_HAT, 0.5f}, {10, HAT_DRUID_CROWN, 0.75f},

    {11, HAT_CAP, 1.0f}, {11, HAT_FOXY_CAP, 1.0f}, {11, HAT_BEANIE, 1.3f}, {11, HAT_FEZ, 1.2f},
    {11, HAT_BUNNY_EARS, 0.3f}, {11, HAT_DEVIL_HORNS, 0.5f}, {11, HAT_CROWN, 0.75f}, {11, HAT_HOODIE, 0.3f},
    {11, HAT_MAGE_HAT, 0.5f}, {11, HAT_WHITE_MAGE_HAT, 0.5f}, {11, HAT_DRUID_CROWN, 0.75f},

    {12, HAT_CAP, 1.3f}, {12, HAT_FOXY_CAP, 1.3f}, {12, HAT_FEZ, 2.0f}, {12, HAT_BUNNY_EARS, 1.0f},
    {12, HAT_DEVIL_HORNS, 1.0f}, {12, HAT_CROWN, 1.2f}, {12, HAT_HOODIE, 0.8f}, {12, HAT_MAGE_HAT, 0.5f},
    {12, HAT_WHITE_MAGE_HAT, 0.5f},
};

const float kHeldItemScales[kLumexBuddyHeldItems] = {1.0f, 0.4f, 0.2f, 0.2f, 0.6f, 0.35f, 0.55f,
                                                     0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f,
                                                     0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.75f};

// 1 left hand, 0 right hand. The Flowers (6) have no grip of their own: 0.
const uint8_t kHeldItemGrips[kLumexBuddyHeldItems] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0,
                                                      0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

void FillShownTable(uint8_t (*table)[kLumexBuddyHats], const char* const* rows, int rowCount)
{
    for (int row = 0; row < rowCount; ++row) {
        int hat = 0;
        for (const char* c = rows[row]; *c && hat < kLumexBuddyHats; ++c) {
            if (*c == ' ') {
                continue;
            }
            if (*c != '-') {
                table[row][hat] = *c == '1' ? 1 : 0;
            }
            ++hat;
        }
    }
}

bool FitIndexInRange(int value, int size)
{
    return value >= 0 && value < size;
}

bool HeldInHand(int heldItem)
{
    return (heldItem >= 6 && heldItem <= 15) || (heldItem >= 17 && heldItem <= 19);
}

bool GripFollowsEmote(int heldItem)
{
    switch (heldItem) {
    case 6: case 7: case 9: case 10: case 11: case 12: case 13: case 14: case 17: case 18:
        return true;
    default:
        return false;
    }
}

} // namespace

void LumexBuddyDatabase::InitModelFitTables()
{
    FillShownTable(m_hairShownUnderHat, kHairShownRows, kLumexBuddyHairStyles);
    FillShownTable(m_earsShownUnderHat, kEarsShownRows, kLumexBuddyRaces);
    for (const HatLift& lift : kHatLifts) {
        m_hatOffsets[lift.hairStyle][lift.hat] = glm::vec3(0.0f, lift.y, 0.0f);
    }
    for (int item = 0; item < kLumexBuddyHeldItems; ++item) {
        m_heldItemScales[item] = kHeldItemScales[item];
        m_heldItemGrips[item] = kHeldItemGrips[item];
    }
}

void LumexBuddyDatabase::DeriveModelFit(LumexBuddyRecord* record) const
{
    if (!record) {
        return;
    }
    // Records from files may carry any value (the full file's unmatched names sit one past each
    // table's end): outside a table a cell reads like an unset one, and an unknown held item like
    // no item at all.
    const bool hatKnown = FitIndexInRange(record->m_hat, kLumexBuddyHats);
    const bool raceKnown = FitIndexInRange(record->m_race, kLumexBuddyRaces);
    const bool hairKnown = FitIndexInRange(record->m_hairStyle, kLumexBuddyHairStyles);
    const int heldItem = FitIndexInRange(record->m_heldItem, kLumexBuddyHeldItems) ? record->m_heldItem : 0;

    record->m_earsShown = hatKnown && raceKnown && m_earsShownUnderHat[record->m_race][record->m_hat] != 0;
    record->m_hairShown = hatKnown && hairKnown && m_hairShownUnderHat[record->m_hairStyle][record->m_hat] != 0;
    record->m_hatOffset = hatKnown && hairKnown ? m_hatOffsets[record->m_hairStyle][record->m_hat]
                                                : glm::vec3(0.0f, 0.0f, 0.0f);
    record->m_heldItemInHand = HeldInHand(heldItem);
    record->m_heldItemScale = m_heldItemScales[heldItem];
    record->m_heldItemGrip = m_heldItemGrips[heldItem];
    if (GripFollowsEmote(heldItem) && record->m_emote >= LUMEX_BUDDY_EMOTE__WAVING &&
        record->m_emote <= LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM) {
        record->m_heldItemGrip = record->m_emote == LUMEX_BUDDY_EMOTE__STAR_JUMP ? m_heldItemGrips[heldItem] : 1;
    }
}
