// The console reports of the character viewer: the generator's score range, trait tallies and
// rarity classes, and the companion counts.
#include "characters/LumexBuddyDatabase.h"

#include "characters/LumexBuddyTraitNames.h"

#include <algorithm>
#include <iomanip>
#include <iostream>

namespace {

const char* const kSeparator = "--------------------------------------------------------------\n";

// One report section per trait: the title printed over it, the trait whose value names
// GetTraitName looks up, and the column width those names are padded to.
struct TallySection {
    const char* title;
    LumexBuddyTrait trait;
    int width;
};

// In the generator's draw order, which is also the order of its tallies.
const TallySection kTallySections[19] = {
    {"Race", LUMEX_BUDDY_TRAIT__RACE, 15},
    {"Skin colour", LUMEX_BUDDY_TRAIT__SKIN_TONE, 15},
    {"Face expression", LUMEX_BUDDY_TRAIT__EXPRESSION, 15},
    {"Hair", LUMEX_BUDDY_TRAIT__HAIR_STYLE, 15},
    {"Hair colour", LUMEX_BUDDY_TRAIT__HAIR_COLOUR, 15},
    {"Eye colour", LUMEX_BUDDY_TRAIT__EYE_COLOUR, 15},
    {"Top costume", LUMEX_BUDDY_TRAIT__TOP_COSTUME, 15},
    {"Bottom costume", LUMEX_BUDDY_TRAIT__BOTTOM_COSTUME, 15},
    {"Hat", LUMEX_BUDDY_TRAIT__HAT, 15},
    {"Accessory", LUMEX_BUDDY_TRAIT__ACCESSORY, 15},
    {"Held item", LUMEX_BUDDY_TRAIT__HELD_ITEM, 15},
    {"Background", LUMEX_BUDDY_TRAIT__BACKGROUND, 25},
    {"Ground tile", LUMEX_BUDDY_TRAIT__GROUND_TILE, 25},
    {"Emote", LUMEX_BUDDY_TRAIT__EMOTE, 25},
    {"Companion", LUMEX_BUDDY_TRAIT__COMPANION, 25},
    {"Ghost", LUMEX_BUDDY_TRAIT__GHOST, 25},
    {"Outline", LUMEX_BUDDY_TRAIT__OUTLINE, 25},
    {"Particle effect", LUMEX_BUDDY_TRAIT__SHINY, 25},
    {"Game class", LUMEX_BUDDY_TRAIT__GAME_CLASS, 25},
};

// Indexed by rarity 0 to 4; each text sits between the count and the percentage in one printed
// line.
const char* const kRarityTexts[5] = {
    " common Kobits - rarity percentage: ",
    " uncommon Kobits - rarity percentage: ",
    " rare Kobits - rarity percentage: ",
    " epic Kobits - rarity percentage: ",
    " legendary Kobits - rarity percentage: ",
};

struct PetLine {
    int companion;
    const char* text;
};

// Printed in this order, so companions 7 and 8 come last; a companion value with no row here gets
// no line.
const PetLine kPetLines[] = {
    {1, " Red Eggs."},   {2, " Green Eggs."}, {3, " Blue Eggs."},  {4, " Purple Eggs."},
    {10, " Cats."},      {11, " Dogs."},      {12, " Piglets."},   {13, " Bears."},
    {14, " Squirrels."}, {15, " Pandas."},    {16, " Parrots."},   {17, " Bats."},
    {18, " Eagles."},    {19, " Bees."},      {20, " Pigeons."},   {21, " Goldfish."},
    {22, " Turtles."},   {23, " Crabs."},     {24, " Frogs."},     {25, " Penguins."},
    {26, " Slimes."},    {27, " Ghosts."},    {28, " Dragons."},   {29, " Skeletons."},
    {7, " Golden Pandas."}, {8, " Golden Dragons."},
};

// The counters look at the generated collection only (at most its first 10,000 records).
size_t CountedRecords(const std::vector<std::unique_ptr<LumexBuddyRecord>>& collection)
{
    return std::min<size_t>(collection.size(), kLumexBuddyCollectionSize);
}

} // namespace

// Each call walks the counted records once, so the rarity report makes five passes and the pet
// report one per row of kPetLines.
int LumexBuddyDatabase::CountRarity(int rarity) const
{
    int count = 0;
    for (size_t i = 0; i < CountedRecords(m_collection); ++i) {
        count += m_collection[i]->m_rarity == rarity ? 1 : 0;
    }
    return count;
}

int LumexBuddyDatabase::CountCompanion(int companion) const
{
    int count = 0;
    for (size_t i = 0; i < CountedRecords(m_collection); ++i) {
        count += m_collection[i]->m_companion == companion ? 1 : 0;
    }
    return count;
}

void LumexBuddyDatabase::PrintScoreRange() const
{
    std::cout << kSeparator << "Min rarity score: " << m_minRarityScore << "\nMax rarity score: "
              << m_maxRarityScore << '\n'
              << kSeparator;
}

// tallies[t] must hold the value and count pairs of the trait in kTallySections[t]; the loop
// relies on the two arrays sharing this order and their 19 entries.
void LumexBuddyDatabase::PrintTallies(const LumexBuddyTally (&tallies)[19]) const
{
    std::ostream& out = std::cout;
    for (int t = 0; t < 19; ++t) {
        const TallySection& section = kTallySections[t];
        out << kSeparator << section.title << '\n';
        for (const auto& [value, count] : tallies[t]) {
            // Names are left-aligned and padded to the section width, and counts to four
            // characters; setw applies only to the next item written.
            out << std::left << std::setw(section.width) << GetTraitName(section.trait, value)
                << " generated " << std::setw(4) << count << std::setw(0) << " times\n";
        }
    }
    // std::left stays set on std::cout after the loop, so it is switched back here or later output
    // elsewhere would stay left-aligned.
    out << std::right;
}

void LumexBuddyDatabase::PrintRarityDistribution() const
{
    std::cout << kSeparator << "Rarity\n";
    for (int rarity = 0; rarity < 5; ++rarity) {
        const int count = CountRarity(rarity);
        // The divisor is the fixed 10,000, not the number of records counted: 150 records of one
        // rarity print as 1.5.
        const float percentage = static_cast<float>(count) / 10000.0f * 100.0f;
        std::cout << "There are " << count << kRarityTexts[rarity] << percentage << '\n';
    }
    std::cout << kSeparator;
}

void LumexBuddyDatabase::PrintCompanionStatistics() const
{
    // Unlike the other reports, the heading comes before the separator and no closing separator
    // follows the lines.
    std::cout << "Pets\n" << kSeparator;
    for (const PetLine& line : kPetLines) {
        std::cout << "There are: " << CountCompanion(line.companion) << line.text << '\n';
    }
}
