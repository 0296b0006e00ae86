#pragma once
// Helpers of the collection tests: file texts built from records, and a database generated once.

#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyFiles.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace collectiontest {

inline std::string SingleText(const LumexBuddyRecord& record)
{
    std::ostringstream out;
    WriteSingleRecordText(out, record);
    return out.str();
}

inline std::string FullText(const std::vector<const LumexBuddyRecord*>& records)
{
    std::ostringstream out;
    WriteCollectionText(out, records);
    return out.str();
}

// Runs a call with its console output swallowed and returns its result.
template <typename Call>
auto Quietly(Call call)
{
    std::ostringstream sink;
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    auto result = call();
    std::cout.rdbuf(previous);
    return result;
}

// Generates with fixed seeds (the generator's engines and the C library's rand) and no output.
inline void GenerateQuietly(LumexBuddyDatabase& database, uint32_t seed)
{
    database.SetGeneratorSeed(seed);
    std::srand(seed);
    std::ostringstream sink;
    auto* previous = std::cout.rdbuf(sink.rdbuf());
    database.GenerateCollection();
    std::cout.rdbuf(previous);
}

// Two entries of the full collection file written out by hand, field by field in the file's order
// (id, rarity, score, the 19 named traits, then the six stats). Every value differs from its
// neighbours, so reading any two fields in swapped order changes a record.
inline const char* const kHandWrittenCollection =
    "Count: 2\n"
    "Id = 4321\n"
    "Rarity = Epic\n"
    "RarityScore = 401.25\n"
    "Race = Doge\n"
    "SkinTone = Dark\n"
    "Expression = Angry\n"
    "HairStyle = Einstein\n"
    "HairColour = Purple\n"
    "EyeColour = Brown\n"
    "TopCostume = Knight\n"
    "BottomCostume = Robot+Red\n"
    "Hat = Caught+an+Arrow\n"
    "Accessory = Monocle\n"
    "HeldItem = Knight+Sword\n"
    "Background = Black+&+White\n"
    "GroundTile = Tree+Stump\n"
    "Companion = Mini-Dragon\n"
    "Emote = Star+Jump\n"
    "Ghost = Ghost\n"
    "Outline = Blood+Red\n"
    "Shiny = Shiny\n"
    "GameClass = Necromancer\n"
    "Strength = 7\n"
    "Dexterity = 3\n"
    "Intelligence = 9\n"
    "Luck = 2\n"
    "Armor = 14\n"
    "Movement = 5\n"
    "Id = 17\n"
    "Rarity = Godly\n"
    "RarityScore = 512\n"
    "Race = Red+Robot\n"
    "SkinTone = White\n"
    "Expression = Shocked\n"
    "HairStyle = Side+Bangs\n"
    "HairColour = Blue\n"
    "EyeColour = Green\n"
    "TopCostume = Yellow+Robot\n"
    "BottomCostume = Samurai\n"
    "Hat = Druid+Crown\n"
    "Accessory = Eye+Patch\n"
    "HeldItem = Blacksmith+Hammer\n"
    "Background = Desert+Sky\n"
    "GroundTile = Crates\n"
    "Companion = Golden+Panda\n"
    "Emote = Looking+Around\n"
    "Ghost = None\n"
    "Outline = Alien+Green\n"
    "Shiny = None\n"
    "GameClass = Hawknight\n"
    "Strength = 10\n"
    "Dexterity = 8\n"
    "Intelligence = 6\n"
    "Luck = 4\n"
    "Armor = 16\n"
    "Movement = 3\n";

// The values of those two entries, worked out by hand from the trait name tables.
struct HandWrittenEntry {
    int id, rarity;
    double score;
    int traits[19];   // race ... shiny, then game class
    int stats[6];     // strength, dexterity, intelligence, luck, armor, movement
};

inline const HandWrittenEntry kHandWrittenEntries[2] = {
    {4321, 3, 401.25, {9, 3, 2, 7, 8, 3, 7, 29, 6, 10, 7, 10, 8, 28, 2, 1, 4, 1, 7}, {7, 3, 9, 2, 14, 5}},
    {17, 5, 512.0, {5, 1, 3, 11, 6, 1, 30, 24, 22, 9, 19, 17, 11, 7, 7, 0, 5, 0, 14}, {10, 8, 6, 4, 16, 3}},
};

// A record's values in the order of HandWrittenEntry.
inline void RecordValues(const LumexBuddyRecord& r, int (&traits)[19], int (&stats)[6])
{
    const int t[19] = {r.m_race,       r.m_skinTone,  r.m_expression, r.m_hairStyle,  r.m_hairColour,
                       r.m_eyeColour,  r.m_topCostume, r.m_bottomCostume, r.m_hat,     r.m_accessory,
                       r.m_heldItem,   r.m_background, r.m_groundTile, r.m_companion, r.m_emote,
                       r.m_ghost,      r.m_outline,   r.m_shiny,      r.m_gameClass};
    const int s[6] = {r.m_strength, r.m_dexterity, r.m_intelligence, r.m_luck, r.m_armor, r.m_movement};
    std::copy(std::begin(t), std::end(t), traits);
    std::copy(std::begin(s), std::end(s), stats);
}

} // namespace collectiontest
