#pragma once
// Display names of the collection's trait values, and the reverse look-up the full collection file
// needs. A value a table does not name (negative ones included) is "Unknown attribute Value".

#include <string>
#include <string_view>

enum LumexBuddyTrait : int {
    LUMEX_BUDDY_TRAIT__RARITY = 0,
    LUMEX_BUDDY_TRAIT__RACE,
    LUMEX_BUDDY_TRAIT__SKIN_TONE,
    LUMEX_BUDDY_TRAIT__EXPRESSION,
    LUMEX_BUDDY_TRAIT__HAIR_STYLE,
    LUMEX_BUDDY_TRAIT__HAIR_COLOUR,
    LUMEX_BUDDY_TRAIT__EYE_COLOUR,
    LUMEX_BUDDY_TRAIT__TOP_COSTUME,
    LUMEX_BUDDY_TRAIT__BOTTOM_COSTUME,
    LUMEX_BUDDY_TRAIT__HAT,
    LUMEX_BUDDY_TRAIT__ACCESSORY,
    LUMEX_BUDDY_TRAIT__HELD_ITEM,
    LUMEX_BUDDY_TRAIT__BACKGROUND,
    LUMEX_BUDDY_TRAIT__GROUND_TILE,
    LUMEX_BUDDY_TRAIT__COMPANION,
    LUMEX_BUDDY_TRAIT__EMOTE,
    LUMEX_BUDDY_TRAIT__GHOST,
    LUMEX_BUDDY_TRAIT__OUTLINE,
    LUMEX_BUDDY_TRAIT__SHINY,
    LUMEX_BUDDY_TRAIT__GAME_CLASS,
    LUMEX_BUDDY_TRAIT__COUNT,
};

inline constexpr const char* kUnknownAttributeValue = "Unknown attribute Value";

// Number of values of a trait's name table (background: 20, of which 18 is unnamed).
int TraitNameTableSize(LumexBuddyTrait trait);
// The name of a value, or null for a value the table does not name.
const char* FindTraitName(LumexBuddyTrait trait, int value);
// The name of a value, or "Unknown attribute Value".
std::string GetTraitName(LumexBuddyTrait trait, int value);
// The first of the values 0 .. tried-1 whose name equals the token read with every '+' as a blank
// (case-sensitive), else tried.
int MatchTraitName(LumexBuddyTrait trait, std::string_view token, int tried);

std::string GetRarityName(int value);
std::string GetRaceName(int value);
std::string GetSkinToneName(int value);
std::string GetExpressionName(int value);
std::string GetHairStyleName(int value);
std::string GetHairColourName(int value);
std::string GetEyeColourName(int value);
std::string GetTopCostumeName(int value);
std::string GetBottomCostumeName(int value);
std::string GetHatName(int value);
std::string GetAccessoryName(int value);
std::string GetHeldItemName(int value);
std::string GetBackgroundName(int value);
std::string GetGroundTileName(int value);
std::string GetCompanionName(int value);
std::string GetEmoteName(int value);
std::string GetGhostName(int value);
std::string GetOutlineName(int value);
std::string GetShinyName(int value);
std::string GetGameClassName(int value);

std::string ReplacePlusWithBlank(std::string text);
int ParseGhostName(std::string text);
int ParseOutlineName(std::string text);
int ParseShinyName(std::string text);
int ParseGameClassName(std::string text);
