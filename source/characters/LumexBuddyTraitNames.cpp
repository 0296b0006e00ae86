/*
 * Maps each buddy trait's integer value to a display name and back, using one fixed C-string array
 * per trait, gathered into kTables in the order of the LumexBuddyTrait enum. Forward look-ups go
 * through FindTraitName, which returns a raw pointer or null. GetTraitName turns a miss into
 * kUnknownAttributeValue, and each Get...Name wrapper fixes the trait argument. Reverse look-ups
 * go through MatchTraitName, which scans the start of a table with TokenSpellsName so that a '+'
 * in the token stands for a blank; the Parse...Name functions reject any token holding a '+'
 * before they call it. Every look-up checks the trait and the value against the table size before
 * it indexes an array.
 */
#include "characters/LumexBuddyTraitNames.h"

#include <algorithm>
#include <iterator>

namespace {

// Each array's index is the trait value it names, so inserting or removing an entry renumbers
// every later value of that trait.
const char* const kRarityNames[] = {"Common", "Uncommon", "Rare", "Epic", "Legendary", "Godly", "Special"};

// Values 2 and 3 both read "Alien", 10 and 11 "Fox", and 12 and 13 "Dragon". MatchTraitName
// returns the first hit, so "Alien" parses to 2 and never to 3.
const char* const kRaceNames[] = {"Human", "Ape", "Alien", "Alien", "Robot", "Red Robot", "Yellow Robot",
                                  "Zombie", "Skeleton", "Doge", "Fox", "Fox", "Dragon", "Dragon", "Mummy"};

const char* const kSkinToneNames[] = {"Average", "White", "Light", "Dark"};

const char* const kExpressionNames[] = {"Normal", "Happy", "Angry", "Shocked"};

const char* const kHairStyleNames[] = {"No Hair", "Plain",    "Messy",    "Receding",   "Quiff",
                                       "Afro",    "Spikey",   "Einstein", "Mohawk",     "Back Bun",
                                       "Pigtails", "Side Bangs", "Rainbow"};

const char* const kHairColourNames[] = {"Light Brown", "Dark Brown", "Black", "Blond", "Ginger",
                                        "White",       "Blue",       "Green", "Purple"};

const char* const kEyeColourNames[] = {"Blue", "Green", "Gray", "Brown", "Red"};

// The top and bottom tables both hold 36 entries and mostly share a name per value, but values 29
// and 30 order their words differently ("Red Robot" here, "Robot Red" below). A name that matches
// one table may therefore miss the other.
const char* const kTopCostumeNames[] = {
    "Jacket",       "Hoodie",       "Overalls",    "T-shirt",      "Astro Suit", "Lab Jacket",
    "Jester",       "Knight",       "Dread Knight", "Hawk Armor",  "Priest",     "Monk",
    "Ninja",        "Necromancer",  "Druid",       "Mage",         "White Mage", "Dress",
    "Penguin Suit", "Squirrel Suit", "Dragon",     "Black Dragon", "Blacksmith", "Pirate",
    "Samurai",      "BLANK_ERROR",  "Skeleton",    "Zombie",       "Robot",      "Red Robot",
    "Yellow Robot", "Chubbie",      "Mummy",       "Fox",          "Gemini",     "Alien"};

const char* const kBottomCostumeNames[] = {
    "Blue Jeans",   "Cargo Pants",   "Black Jeans",  "Shorts",       "Astro Suit", "Lab Pants",
    "Jester",       "Knight",        "Dread Knight", "Hawk Armor",   "Priest",     "Monk",
    "Ninja",        "Necromancer",   "Druid",        "Mage",         "White Mage", "Dress",
    "Penguin Suit", "Squirrel Suit", "Dragon",       "Black Dragon", "Blacksmith", "Pirate",
    "Samurai",      "BLANK_ERROR",   "Skeleton",     "Zombie",       "Robot",      "Robot Red",
    "Robot Yellow", "Chubbie",       "Mummy",        "Fox",          "Gemini",     "Alien"};

const char* const kHatNames[] = {
    "None",           "Pug Hat",      "Cap",          "Foxy Cap",     "Beanie",      "Fez",
    "Caught an Arrow", "Jester Hat",  "Bunny Ears",   "Cow Horns",    "Devil Horns", "Crown",
    "Halo",           "Headphones",   "Hoodie",       "Mage Hat",     "White Mage Hat", "Ninja Hood",
    "Samurai Helmet", "Helm",         "Dread Knight Helm", "Hawk Helm", "Druid Crown", "Bandana",
    "Pirate Hat",     "Astro Helmet", "Penguin Hood", "Squirrel Hood"};

const char* const kAccessoryNames[] = {"None",       "Glasses", "Sunglasses",     "Necro Mask",
                                       "Mouse Mask", "Smoking", "Wings",          "Armoured Wings",
                                       "Dragon Wings", "Eye Patch", "Monocle"};

const char* const kHeldItemNames[] = {
    "None",          "Diamond", "Coin",    "DogeCoin", "Potion",   "Lumex World", "Flowers",
    "Knight Sword",  "Light Sword", "Ash Sword", "The Vindicator", "Halberd", "Katana", "Staff",
    "Bo Staff",      "Dragon Bow", "Mana", "Cutlass",  "Trophy",   "Blacksmith Hammer"};

// Value 18 has no name; 19 does.
const char* const kBackgroundNames[] = {
    "White",       "Blue",        "Red",           "Yellow",      "Green",          "Purple",
    "Orange",      "Teal",        "Rainbow Vertical", "Rainbow Horizontal", "Black & White",
    "Lumex Trees", "Lumex Cubes", "Space",         "Stripes",     "Refreshing Green",
    "Water Bubbles", "Desert Sky", nullptr,        "Graffiti"};

const char* const kGroundTileNames[] = {"Grass", "Pavement", "Stone",      "Stone Tablet", "Wood",     "Sand",
                                        "Snow",  "Bridge",   "Tree Stump", "Podium",       "Pedestal", "Crates"};

const char* const kCompanionNames[] = {
    "None",     "Unhatched Red Egg", "Unhatched Green Egg", "Unhatched Blue Egg", "Unhatched Purple Egg",
    "Unhatched Golden Egg", "Giraffe", "Golden Panda", "Golden Dragon", "Baby Ape",
    "Cat",      "Dog",      "Piglet",  "Brown Bear", "Squirrel",  "Panda",   "Parrot",  "Bat",
    "Eagle",    "Bees",     "Pigeon",  "Goldfish",   "Turtle",    "Crab",    "Frog",    "Penguin",
    "Slime",    "Ghost",    "Mini-Dragon", "Mini-skeleton"};

const char* const kEmoteNames[] = {"None",        "Waving",   "Star Jump",      "Dab",    "Look At My Item",
                                   "Zombie Walk", "Marching", "Looking Around", "Forging"};

const char* const kGhostNames[] = {"None", "Ghost"};

const char* const kOutlineNames[] = {"None", "Cartoon", "Highlight", "Golden", "Blood Red", "Alien Green"};

const char* const kShinyNames[] = {"None", "Shiny"};

const char* const kGameClassNames[] = {"Squire",  "Warrior", "Knight",      "Ranger",    "Black Mage",
                                       "White Mage", "Time Mage", "Necromancer", "Druid", "Priest",
                                       "Thief",   "Ninja",   "Monk",        "Bard",      "Hawknight",
                                       "Chemist", "Samurai", "Pirate",      "Robo",      "Monster"};

// Pairs an array with its length so that tables of different sizes fit in one array type; size is
// an int because callers compare it against int values.
struct NameTable {
    const char* const* names;
    int size;
};

// N is deduced from the array reference. For example, Table(kGhostNames) gives {kGhostNames, 2},
// so adding a name updates the size without a hand-kept count.
template <size_t N>
constexpr NameTable Table(const char* const (&names)[N])
{
    return {names, static_cast<int>(N)};
}

// In LumexBuddyTrait order.
const NameTable kTables[LUMEX_BUDDY_TRAIT__COUNT] = {
    Table(kRarityNames),     Table(kRaceNames),          Table(kSkinToneNames),  Table(kExpressionNames),
    Table(kHairStyleNames),  Table(kHairColourNames),    Table(kEyeColourNames), Table(kTopCostumeNames),
    Table(kBottomCostumeNames), Table(kHatNames),        Table(kAccessoryNames), Table(kHeldItemNames),
    Table(kBackgroundNames), Table(kGroundTileNames),    Table(kCompanionNames), Table(kEmoteNames),
    Table(kGhostNames),      Table(kOutlineNames),       Table(kShinyNames),     Table(kGameClassNames),
};

// Fixes the lengths of eight tables at compile time, so adding or dropping an entry in any of them
// stops the build until this check is updated too.
static_assert(std::size(kRaceNames) == 15 && std::size(kTopCostumeNames) == 36 &&
              std::size(kBottomCostumeNames) == 36 && std::size(kHatNames) == 28 &&
              std::size(kHeldItemNames) == 20 && std::size(kBackgroundNames) == 20 &&
              std::size(kCompanionNames) == 30 && std::size(kGameClassNames) == 20);

// True when the token, with '+' read as a blank, spells the name exactly.
bool TokenSpellsName(std::string_view token, const char* name)
{
    // The index is declared outside the loop because the final check needs to know where the token
    // ended.
    size_t i = 0;
    for (; i < token.size(); ++i) {
        // A '+' in the token matches only a blank in the name; every other byte must match
        // exactly, including its case.
        const char expected = token[i] == '+' ? ' ' : token[i];
        // The token may hold a NUL byte: stop at the name's end before comparing.
        if (name[i] == '\0' || name[i] != expected) {
            return false;
        }
    }
    // The name must end exactly where the token does. For example, "Red+Robot" matches "Red
    // Robot", but "Red" stops at i = 3, where name[3] is a blank, and returns false.
    return name[i] == '\0';
}

} // namespace

int TraitNameTableSize(LumexBuddyTrait trait)
{
    // The enum has int as its underlying type, so a cast value outside 0 .. COUNT-1 can arrive
    // here; it reports a table of 0 values instead of indexing kTables.
    if (trait < 0 || trait >= LUMEX_BUDDY_TRAIT__COUNT) {
        return 0;
    }
    return kTables[trait].size;
}

const char* FindTraitName(LumexBuddyTrait trait, int value)
{
    // Both the trait and the value are checked before the table is indexed. A negative value, or
    // one at or past the end such as hat 28, yields null.
    if (trait < 0 || trait >= LUMEX_BUDDY_TRAIT__COUNT || value < 0 || value >= kTables[trait].size) {
        return nullptr;
    }
    return kTables[trait].names[value];
}

std::string GetTraitName(LumexBuddyTrait trait, int value)
{
    const char* name = FindTraitName(trait, value);
    // A null name becomes the fixed unknown text. This covers out-of-range values and background
    // 18, whose entry is null even though it lies in range.
    return name ? name : kUnknownAttributeValue;
}

int MatchTraitName(LumexBuddyTrait trait, std::string_view token, int tried)
{
    // Capping the scan at the table size lets callers pass any tried value. Because the cap is 0
    // for an invalid trait, kTables is never read for that trait; a zero or negative tried also
    // skips the loop and is returned as it stands.
    const int limit = std::min(tried, TraitNameTableSize(trait));
    for (int value = 0; value < limit; ++value) {
        const char* name = kTables[trait].names[value];
        // The null check skips unnamed entries such as background 18, so no token can match them.
        if (name && TokenSpellsName(token, name)) {
            return value;
        }
    }
    // Returning tried means "no match". When a caller passes the table size, as each Parse...Name
    // below does, a miss yields one past the last valid value.
    return tried;
}

std::string GetRarityName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__RARITY, value); }
std::string GetRaceName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__RACE, value); }
std::string GetSkinToneName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__SKIN_TONE, value); }
std::string GetExpressionName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__EXPRESSION, value); }
std::string GetHairStyleName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__HAIR_STYLE, value); }
std::string GetHairColourName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__HAIR_COLOUR, value); }
std::string GetEyeColourName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__EYE_COLOUR, value); }
std::string GetTopCostumeName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__TOP_COSTUME, value); }
std::string GetBottomCostumeName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__BOTTOM_COSTUME, value); }
std::string GetHatName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__HAT, value); }
std::string GetAccessoryName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__ACCESSORY, value); }
std::string GetHeldItemName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__HELD_ITEM, value); }
std::string GetBackgroundName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__BACKGROUND, value); }
std::string GetGroundTileName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__GROUND_TILE, value); }
std::string GetCompanionName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__COMPANION, value); }
std::string GetEmoteName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__EMOTE, value); }
std::string GetGhostName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__GHOST, value); }
std::string GetOutlineName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__OUTLINE, value); }
std::string GetShinyName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__SHINY, value); }
std::string GetGameClassName(int value) { return GetTraitName(LUMEX_BUDDY_TRAIT__GAME_CLASS, value); }

// Takes the text by value and returns the changed copy, with every '+' turned into a blank:
// "Blood+Red" becomes "Blood Red".
std::string ReplacePlusWithBlank(std::string text)
{
    std::replace(text.begin(), text.end(), '+', ' ');
    return text;
}

namespace {
// Exact comparison: no name holds a '+', so a text with one matches nothing.
int ParseExact(LumexBuddyTrait trait, const std::string& text, int tried)
{
    // For example, on the outline table "Blood Red" gives 4, while "Blood+Red" gives the fallback
    // 6 without any scan.
    return text.find('+') != std::string::npos ? tried : MatchTraitName(trait, text, tried);
}
} // namespace

// Each tried argument equals its table's length (2, 6, 2, 20), so the whole table is searched and
// a miss returns the count of values.
int ParseGhostName(std::string text) { return ParseExact(LUMEX_BUDDY_TRAIT__GHOST, text, 2); }
int ParseOutlineName(std::string text) { return ParseExact(LUMEX_BUDDY_TRAIT__OUTLINE, text, 6); }
int ParseShinyName(std::string text) { return ParseExact(LUMEX_BUDDY_TRAIT__SHINY, text, 2); }
int ParseGameClassName(std::string text) { return ParseExact(LUMEX_BUDDY_TRAIT__GAME_CLASS, text, 20); }
