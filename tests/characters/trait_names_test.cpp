// Display names of trait values, and their reverse look-up as the full collection file uses it.
#include "characters/LumexBuddyTraitNames.h"

#include <gtest/gtest.h>

// Each case calls a name getter through a function pointer; the table covers shared names (race 2
// and 3 are both Alien), gaps inside a range (background 18 between 17 and 19), different words
// per costume half for the same value (Red Robot, Robot Red), and out-of-range values such as
// rarity -1 and 7.
TEST(TraitNames, NamesSharedValuesAndUnknowns)
{
    const struct {
        std::string (*get)(int);
        int value;
        const char* name;
    } cases[] = {
        {GetRaceName, 2, "Alien"},
        {GetRaceName, 3, "Alien"},
        {GetRaceName, 11, "Fox"},
        {GetRaceName, 13, "Dragon"},
        {GetRaceName, 15, "Unknown attribute Value"},
        {GetBackgroundName, 17, "Desert Sky"},
        {GetBackgroundName, 18, "Unknown attribute Value"},
        {GetBackgroundName, 19, "Graffiti"},
        {GetBackgroundName, 20, "Unknown attribute Value"},
        {GetTopCostumeName, 25, "BLANK_ERROR"},
        {GetBottomCostumeName, 25, "BLANK_ERROR"},
        {GetTopCostumeName, 29, "Red Robot"},
        {GetTopCostumeName, 30, "Yellow Robot"},
        {GetBottomCostumeName, 29, "Robot Red"},
        {GetBottomCostumeName, 30, "Robot Yellow"},
        {GetBottomCostumeName, 35, "Alien"},
        {GetBottomCostumeName, 36, "Unknown attribute Value"},
        {GetRarityName, -1, "Unknown attribute Value"},
        {GetRarityName, 6, "Special"},
        {GetRarityName, 7, "Unknown attribute Value"},
        {GetEmoteName, 1, "Waving"},
        {GetEmoteName, 7, "Looking Around"},
        {GetEmoteName, 8, "Forging"},
        {GetHatName, 6, "Caught an Arrow"},
        {GetHatName, 27, "Squirrel Hood"},
        {GetHatName, 28, "Unknown attribute Value"},
        {GetHeldItemName, 19, "Blacksmith Hammer"},
        {GetCompanionName, 29, "Mini-skeleton"},
        {GetCompanionName, 30, "Unknown attribute Value"},
        {GetGameClassName, 14, "Hawknight"},
        {GetGameClassName, 20, "Unknown attribute Value"},
        {GetShinyName, 1, "Shiny"},
        {GetOutlineName, 5, "Alien Green"},
        {GetGroundTileName, 11, "Crates"},
        {GetHairColourName, 8, "Purple"},
        {GetEyeColourName, 2, "Gray"},
        {GetSkinToneName, 3, "Dark"},
        {GetExpressionName, 3, "Shocked"},
        {GetAccessoryName, 7, "Armoured Wings"},
        {GetHairStyleName, 12, "Rainbow"},
        {GetGhostName, 2, "Unknown attribute Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.value);
        EXPECT_EQ(c.get(c.value), c.name);
    }
}

// Parsers compare exactly and case-sensitively; a miss returns a fixed value for each trait: 20
// for game class and 2 for ghost, both named "Unknown attribute Value" in the table above, 6 for
// outline and 2 for shiny.
TEST(TraitNames, ParsersMatchExactNamesAndGiveTheUnmatchedValueOtherwise)
{
    EXPECT_EQ(ParseGameClassName("Black Mage"), 4);
    EXPECT_EQ(ParseGameClassName(ReplacePlusWithBlank("Black+Mage")), 4);
    EXPECT_EQ(ParseGameClassName("Black+Mage"), 20);   // the parser itself takes the text as it is
    EXPECT_EQ(ParseGameClassName("black mage"), 20);
    EXPECT_EQ(ParseOutlineName("Blood Red"), 4);
    EXPECT_EQ(ParseOutlineName(""), 6);
    EXPECT_EQ(ParseGhostName("Ghost"), 1);
    EXPECT_EQ(ParseGhostName("Ghosts"), 2);
    EXPECT_EQ(ParseShinyName("None"), 0);
    EXPECT_EQ(ParseShinyName("Non"), 2);
    EXPECT_EQ(ReplacePlusWithBlank("Black+&+White"), "Black & White");
}

// MatchTraitName takes a file token with + for spaces and returns its third argument, the
// fallback, unless the whole token is a name.
TEST(TraitNames, FileTokensMatchWholeNamesOnly)
{
    using namespace std::string_view_literals;
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__HELD_ITEM, "Knight+Sword"sv, 20), 7);
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__HELD_ITEM, "Knight"sv, 20), 20);
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__HELD_ITEM, "Knight+Swords"sv, 20), 20);
    // A NUL byte in a token is just another character that no name has.
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__RACE, "Fox\0+Fox"sv, 15), 15);
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__RACE, "Fox\0"sv, 15), 15);
    // The fallback also bounds the search: Graffiti is value 19, so with 18 the fallback comes
    // back, and with 20 the name is found.
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__BACKGROUND, "Graffiti"sv, 18), 18);
    EXPECT_EQ(MatchTraitName(LUMEX_BUDDY_TRAIT__BACKGROUND, "Graffiti"sv, 20), 19);
}
