// The exact text of the collection statistics.
#include "CollectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The rule line that frames each section, compared as exact text: 62 dashes and a newline.
const std::string kSeparator = std::string(62, '-') + "\n";

// A collection of 10,000 records whose rarity and companion are set by the caller.
void FillCollection(LumexBuddyDatabase& database, const std::function<void(LumexBuddyRecord&)>& set)
{
    // Ids run from 0 to 9999, so a band's count is its id range's width and a share of 10,000
    // comes out in whole hundredths.
    for (int id = 0; id < 10000; ++id) {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        set(*record);
        // The database takes ownership of each record through its unique_ptr.
        database.m_collection.push_back(std::move(record));
    }
}

// Returns everything the callback writes to stdout: capture starts before print runs and is read
// back once afterwards.
std::string Captured(const std::function<void()>& print)
{
    testing::internal::CaptureStdout();
    print();
    return testing::internal::GetCapturedStdout();
}

} // namespace

TEST(CollectionReport, ScoreRange)
{
    LumexBuddyDatabase database;
    database.m_minRarityScore = 312.5;
    database.m_maxRarityScore = 612.0;
    // The maximum 612.0 is expected to print as "612", with no trailing zero.
    EXPECT_EQ(Captured([&] { database.PrintScoreRange(); }),
              kSeparator + "Min rarity score: 312.5\nMax rarity score: 612\n" + kSeparator);
}

TEST(CollectionReport, TallyLinesArePaddedToTheirSectionsWidth)
{
    LumexBuddyDatabase database;
    // One tally per section heading listed below; the ones left unset stay empty but must still
    // get their heading.
    LumexBuddyTally tallies[19];
    tallies[0] = {{0, 3939}, {4, 7}};          // Race, width 15
    // The 17-character name is not cut but pushes its line past the width, and "Caught an Arrow"
    // fills exactly 15 with no padding.
    tallies[8] = {{20, 12}, {6, 10000}};       // Hat: a name longer than 15, and one of exactly 15
    tallies[11] = {{9, 250}};                  // Background, width 25
    const std::string out = Captured([&] { database.PrintTallies(tallies); });

    // Counts are left-aligned in four characters before " times": "7" gets three spaces after it,
    // while "10000" overflows to a single space.
    EXPECT_NE(out.find(kSeparator + "Race\nHuman" + std::string(10, ' ') + " generated 3939 times\n"
                                    "Robot" + std::string(10, ' ') + " generated 7    times\n" + kSeparator + "Skin colour\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Hat\nCaught an Arrow generated 10000 times\nDread Knight Helm generated 12   times\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("Background\nRainbow Horizontal        generated 250  times\n" + kSeparator + "Ground tile\n"),
              std::string::npos)
        << out;
    // Every section is there, in order, even when empty; the stream is left right-aligned.
    const char* titles[] = {"Race", "Skin colour", "Face expression", "Hair", "Hair colour", "Eye colour",
                            "Top costume", "Bottom costume", "Hat", "Accessory", "Held item", "Background",
                            "Ground tile", "Emote", "Companion", "Ghost", "Outline", "Particle effect",
                            "Game class"};
    size_t at = 0;
    for (const char* title : titles) {
        at = out.find(kSeparator + title + "\n", at);
        ASSERT_NE(at, std::string::npos) << title;
    }
    // "Game class\n" is 11 characters, so the output must end with the separator and that heading,
    // with no entry after it.
    EXPECT_EQ(out.substr(out.size() - kSeparator.size() - 11), kSeparator + "Game class\n");
}

TEST(CollectionReport, RarityDistribution)
{
    LumexBuddyDatabase database;
    FillCollection(database, [](LumexBuddyRecord& r) {
        // The bands are 1234 ids of rarity 0, 100 of rarity 3, 1 of rarity 4, 65 of rarity 6 and
        // 8600 of rarity 1; the five lines add up to 9935, so the rarity 6 records are not
        // reported.
        r.m_rarity = r.m_id < 1234 ? 0 : r.m_id < 1334 ? 3 : r.m_id < 1335 ? 4 : r.m_id < 1400 ? 6 : 1;
    });
    EXPECT_EQ(database.CountRarity(0), 1234);
    // No record has rarity 2, yet its "rare" line still prints with 0 and 0.
    EXPECT_EQ(database.CountRarity(2), 0);
    EXPECT_EQ(Captured([&] { database.PrintRarityDistribution(); }),
              kSeparator + "Rarity\n"
                           "There are 1234 common Kobits - rarity percentage: 12.34\n"
                           "There are 8600 uncommon Kobits - rarity percentage: 86\n"
                           "There are 0 rare Kobits - rarity percentage: 0\n"
                           "There are 100 epic Kobits - rarity percentage: 1\n"
                           "There are 1 legendary Kobits - rarity percentage: 0.01\n" +
                  kSeparator);

    LumexBuddyDatabase all;
    FillCollection(all, [](LumexBuddyRecord& r) { r.m_rarity = 0; });
    // With every record common the share is exactly 100, printed without decimals.
    EXPECT_NE(Captured([&] { all.PrintRarityDistribution(); }).find("common Kobits - rarity percentage: 100\n"),
              std::string::npos);
}

TEST(CollectionReport, PetsInTableOrderWithoutTheUnreportedValues)
{
    LumexBuddyDatabase database;
    // 10000 = 333 * 30 + 10, so companions 0 to 9 each get 334 records and companions 10 to 29 get
    // 333.
    FillCollection(database, [](LumexBuddyRecord& r) { r.m_companion = r.m_id % 30; });
    std::string expected = "Pets\n" + kSeparator;
    // Companions 0, 5, 6 and 9 have no line, and the two golden ones come after 29.
    const std::pair<int, const char*> lines[] = {
        {1, " Red Eggs."},   {2, " Green Eggs."}, {3, " Blue Eggs."},  {4, " Purple Eggs."},
        {10, " Cats."},      {11, " Dogs."},      {12, " Piglets."},   {13, " Bears."},
        {14, " Squirrels."}, {15, " Pandas."},    {16, " Parrots."},   {17, " Bats."},
        {18, " Eagles."},    {19, " Bees."},      {20, " Pigeons."},   {21, " Goldfish."},
        {22, " Turtles."},   {23, " Crabs."},     {24, " Frogs."},     {25, " Penguins."},
        {26, " Slimes."},    {27, " Ghosts."},    {28, " Dragons."},   {29, " Skeletons."},
        {7, " Golden Pandas."}, {8, " Golden Dragons."},
    };
    for (const auto& [companion, text] : lines) {
        // For example, companion 3 gives 333 + 1 = 334, while companion 10 fails 10 < 10 and gives
        // 333.
        const int count = 10000 / 30 + (companion < 10000 % 30 ? 1 : 0);
        expected += "There are: " + std::to_string(count) + text + "\n";
    }
    EXPECT_EQ(Captured([&] { database.PrintCompanionStatistics(); }), expected);
}

TEST(CollectionReport, CountersLookAtTheGeneratedCollectionOnly)
{
    LumexBuddyDatabase database;
    auto imported = std::make_unique<LumexBuddyRecord>();
    imported->m_companion = 3;
    // The record goes only into m_importedRecords, so m_collection stays empty.
    database.m_importedRecords.push_back(std::move(imported));
    // Counting ignores the imported record even though its companion matches.
    EXPECT_EQ(database.CountCompanion(3), 0);
    EXPECT_EQ(database.CountRarity(0), 0);   // no collection yet: nothing to count, nothing read
}
