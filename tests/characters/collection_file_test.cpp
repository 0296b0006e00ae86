// The full collection file: names to values, counts, short and broken files.
#include "CollectionTestSupport.h"
#include "characters/LumexBuddyTraitNames.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace collectiontest;

namespace {

// A relative path, which the fixture's ScopedChdir makes resolve inside the temporary directory.
const char* const kFullPath = "media/assets/lumexbuddiesdatabase_full.ini";

struct FullImportFixture : testing::Test {
    ScopedTempDir dir;
    ScopedChdir chdir {dir.Path()};
    LumexBuddyDatabase database;

    // Writes the text and runs ImportDatabase with stdout captured, so its printing stays out of
    // the test log. The output is handed back only when a pointer is given.
    bool Import(const std::string& text, std::string* output = nullptr)
    {
        WriteFile(dir.File(kFullPath), text);
        testing::internal::CaptureStdout();
        const bool result = database.ImportDatabase();
        const std::string out = testing::internal::GetCapturedStdout();
        if (output) {
            *output = out;
        }
        return result;
    }
};

// One entry whose race token is given as written in the file.
std::string EntryWithRace(int id, const std::string& raceToken)
{
    // A default record is written with race "Human", which is then replaced by the given token.
    // The first line, the count, is dropped so that several entries can be joined under one count
    // line of the caller's.
    LumexBuddyRecord r;
    r.m_id = id;
    std::string text = FullText({&r});
    text = text.substr(text.find('\n') + 1);   // drop the count line
    const std::string raceLine = "Race = Human\n";
    text.replace(text.find(raceLine), raceLine.size(), "Race = " + raceToken + "\n");
    return text;
}

} // namespace

// Race names are matched exactly: "Red+Robot" gives 5, while "red+robot" gives 15, the value an
// unmatched name reads as. Spaces in names are written as '+' in the file. The import prints only
// the one line naming the file, and no record is marked m_isFixed.
TEST_F(FullImportFixture, PrintsItsLineAndReadsNamesCaseSensitively)
{
    std::string text = "Count: 5\n";
    for (const auto& [id, race] : std::vector<std::pair<int, std::string>> {
             {1, "Red+Robot"}, {2, "red+robot"}, {3, "Alien"}, {4, "Fox"}, {5, "Dragon"}}) {
        text += EntryWithRace(id, race);
    }
    std::string out;
    EXPECT_TRUE(Import(text, &out));
    EXPECT_EQ(out, "Importing Lumex buddy database from file: media/assets/lumexbuddiesdatabase_full.ini\n");
    ASSERT_EQ(database.m_importedRecords.size(), 5u);
    const int races[] = {5, 15, 2, 10, 12};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(database.m_importedRecords[i]->m_id, i + 1);
        EXPECT_EQ(database.m_importedRecords[i]->m_race, races[i]);
        EXPECT_FALSE(database.m_importedRecords[i]->m_isFixed);
    }
}

// Every field of record a must come back exactly as written. Record b shows that names the reader
// does not match fall to that trait's unmatched value: 18 for background and 15 for race.
TEST_F(FullImportFixture, EveryNamedValueRoundTripsAndUnknownNamesGiveTheUnmatchedValue)
{
    LumexBuddyRecord a;
    a.m_id = 12;
    a.m_rarity = 6;
    a.m_rarityScore = 512.5;
    a.m_race = 6;
    a.m_skinTone = 3;
    a.m_expression = 2;
    a.m_hairStyle = 11;
    a.m_hairColour = 8;
    a.m_eyeColour = 4;
    a.m_topCostume = 25;      // BLANK_ERROR
    a.m_bottomCostume = 30;   // Robot Yellow
    a.m_hat = 6;              // Caught an Arrow
    a.m_accessory = 10;
    a.m_heldItem = 10;        // The Vindicator
    a.m_background = 10;      // Black & White
    a.m_groundTile = 3;
    a.m_companion = 28;       // Mini-Dragon
    a.m_emote = 4;
    a.m_ghost = 1;
    a.m_outline = 4;
    a.m_shiny = 1;
    a.m_gameClass = 19;
    a.m_strength = 10;
    a.m_dexterity = -2;
    a.m_intelligence = 3;
    a.m_luck = 8;
    a.m_armor = 16;
    a.m_movement = 6;
    LumexBuddyRecord b;   // background 19 "Graffiti" is not among the values tried
    b.m_id = 13;
    b.m_background = 19;
    b.m_race = 40;        // written as "Unknown+attribute+Value"
    std::string text = FullText({&a, &b});
    // Confirms that the writer turns the spaces in "Black & White" into '+' before the import is
    // tried.
    ASSERT_NE(text.find("Background = Black+&+White\n"), std::string::npos);

    ASSERT_TRUE(Import(text));
    ASSERT_EQ(database.m_importedRecords.size(), 2u);
    const LumexBuddyRecord& r = *database.m_importedRecords[0];
    EXPECT_EQ(r.m_id, 12);
    EXPECT_EQ(r.m_rarity, 6);
    EXPECT_DOUBLE_EQ(r.m_rarityScore, 512.5);
    EXPECT_EQ(r.m_race, 6);
    EXPECT_EQ(r.m_skinTone, 3);
    EXPECT_EQ(r.m_expression, 2);
    EXPECT_EQ(r.m_hairStyle, 11);
    EXPECT_EQ(r.m_hairColour, 8);
    EXPECT_EQ(r.m_eyeColour, 4);
    EXPECT_EQ(r.m_topCostume, 25);
    EXPECT_EQ(r.m_bottomCostume, 30);
    EXPECT_EQ(r.m_hat, 6);
    EXPECT_EQ(r.m_accessory, 10);
    EXPECT_EQ(r.m_heldItem, 10);
    EXPECT_EQ(r.m_background, 10);
    EXPECT_EQ(r.m_groundTile, 3);
    EXPECT_EQ(r.m_companion, 28);
    EXPECT_EQ(r.m_emote, 4);
    EXPECT_EQ(r.m_ghost, 1);
    EXPECT_EQ(r.m_outline, 4);
    EXPECT_EQ(r.m_shiny, 1);
    EXPECT_EQ(r.m_gameClass, 19);
    EXPECT_EQ(r.m_strength, 10);
    EXPECT_EQ(r.m_dexterity, -2);
    EXPECT_EQ(r.m_intelligence, 3);
    EXPECT_EQ(r.m_luck, 8);
    EXPECT_EQ(r.m_armor, 16);
    EXPECT_EQ(r.m_movement, 6);
    // The import derives nothing: that is left to the generator.
    EXPECT_FLOAT_EQ(r.m_heldItemScale, 0.0f);

    EXPECT_EQ(database.m_importedRecords[1]->m_background, 18);
    EXPECT_EQ(database.m_importedRecords[1]->m_race, 15);
}

// A count of zero or below, a count with no number and an empty file all return true and add
// nothing. With "Count: -4", the entry that follows is not read either.
TEST_F(FullImportFixture, CountsOfZeroOrLessAddNothing)
{
    // The same database is used across the cases, so each check also shows that the earlier cases
    // added nothing.
    for (const char* text : {"Count: 0\n", "Count: -4\nId = 1\n", "Count:\n", ""}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Import(text));
        EXPECT_TRUE(database.m_importedRecords.empty());
    }
}

// Unlike a missing single file, a missing full file prints only the "Importing" line, with no
// error message, and returns false.
TEST_F(FullImportFixture, MissingFileReturnsFalse)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.ImportDatabase());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing Lumex buddy database from file: media/assets/lumexbuddiesdatabase_full.ini\n");
    EXPECT_TRUE(database.m_importedRecords.empty());
}

// When the count promises more entries than the text holds, the missing ones are still created
// with their start values. These are id -1, score 0 and armor 0, and for the traits read by name
// the unmatched values: race 15, background 18 and game class 20. The single real entry's "Robot"
// reads as 4.
TEST_F(FullImportFixture, EntriesMissingAtTheEndBecomeStartValueRecords)
{
    std::string text = "Count: 3\n" + EntryWithRace(4, "Robot");
    // The padding makes the text long enough that the size bound checked in the next test still
    // allows three records.
    text += std::string(400, ' ');   // room for two more entries, but no tokens
    ASSERT_TRUE(Import(text));
    ASSERT_EQ(database.m_importedRecords.size(), 3u);
    EXPECT_EQ(database.m_importedRecords[0]->m_race, 4);
    for (int i = 1; i < 3; ++i) {
        const LumexBuddyRecord& r = *database.m_importedRecords[i];
        EXPECT_EQ(r.m_id, -1);
        EXPECT_EQ(r.m_race, 15);
        EXPECT_EQ(r.m_background, 18);
        EXPECT_EQ(r.m_gameClass, 20);
        EXPECT_DOUBLE_EQ(r.m_rarityScore, 0.0);
        EXPECT_EQ(r.m_armor, 0);
    }
}

// A huge count is cut to what the text could hold at kCollectionEntryMinBytes per entry, plus one,
// and a warning is printed. The import still returns true and reads the real entry, with "Doge" as
// 9.
TEST_F(FullImportFixture, CountIsBoundedByWhatTheFileCanHold)
{
    std::string out;
    const std::string text = "Count: 2000000000\n" + EntryWithRace(4, "Doge");
    ASSERT_TRUE(Import(text, &out));
    // No more records than entries of the smallest possible form would fit in the text.
    ASSERT_GE(database.m_importedRecords.size(), 1u);
    EXPECT_LE(database.m_importedRecords.size(), text.size() / kCollectionEntryMinBytes + 1);
    EXPECT_EQ(database.m_importedRecords[0]->m_race, 9);
    EXPECT_NE(out.find("WARNING: "), std::string::npos);
}

// A value that does not read as a number stops the whole import, which still returns true. The
// first entry keeps what came before the bad value (race 9) and armor 0. The second entry gets
// start values even though its text is complete.
TEST_F(FullImportFixture, ANonNumberStopsAllFurtherReading)
{
    std::string first = EntryWithRace(4, "Doge");
    const std::string armorLine = "Armor = 0\n";
    first.replace(first.find(armorLine), armorLine.size(), "Armor = lots\n");
    ASSERT_TRUE(Import("Count: 2\n" + first + EntryWithRace(5, "Robot")));
    ASSERT_EQ(database.m_importedRecords.size(), 2u);
    EXPECT_EQ(database.m_importedRecords[0]->m_race, 9);
    EXPECT_EQ(database.m_importedRecords[0]->m_armor, 0);
    EXPECT_EQ(database.m_importedRecords[1]->m_id, -1);     // the second entry is never read
    EXPECT_EQ(database.m_importedRecords[1]->m_race, 15);
}

// Values are compared by their place in the entry, and the failure messages print that place. Id,
// rarity and score are places 1 to 3, the 19 traits places 4 to 22 and the 6 stats places 23 to
// 28.
TEST_F(FullImportFixture, AHandWrittenFileGivesItsValuesInTheFileOrder)
{
    ASSERT_TRUE(Import(kHandWrittenCollection));
    ASSERT_EQ(database.m_importedRecords.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const HandWrittenEntry& expected = kHandWrittenEntries[i];
        const LumexBuddyRecord& r = *database.m_importedRecords[i];
        SCOPED_TRACE(expected.id);
        EXPECT_EQ(r.m_id, expected.id);
        EXPECT_EQ(r.m_rarity, expected.rarity);
        EXPECT_DOUBLE_EQ(r.m_rarityScore, expected.score);
        int traits[19];
        int stats[6];
        RecordValues(r, traits, stats);
        for (int v = 0; v < 19; ++v) {
            EXPECT_EQ(traits[v], expected.traits[v]) << "value " << v + 4 << " of the entry";
        }
        for (int v = 0; v < 6; ++v) {
            EXPECT_EQ(stats[v], expected.stats[v]) << "value " << v + 23 << " of the entry";
        }
    }
}

// Writing records built from kHandWrittenEntries must give kHandWrittenCollection byte for byte,
// so the writer and the importer agree on one format.
TEST(CollectionFileWriter, WritesTheHandWrittenFileForItsRecords)
{
    // The build's media generator writes the shipped file with this writer.
    LumexBuddyRecord records[2];
    for (int i = 0; i < 2; ++i) {
        const HandWrittenEntry& e = kHandWrittenEntries[i];
        LumexBuddyRecord& r = records[i];
        r.m_id = e.id;
        r.m_rarity = e.rarity;
        r.m_rarityScore = e.score;
        // The pointers follow the entry's order: the 19 traits from race to game class, then the 6
        // stats.
        int32_t* traits[19] = {&r.m_race,       &r.m_skinTone,   &r.m_expression, &r.m_hairStyle, &r.m_hairColour,
                               &r.m_eyeColour,  &r.m_topCostume, &r.m_bottomCostume, &r.m_hat,    &r.m_accessory,
                               &r.m_heldItem,   &r.m_background, &r.m_groundTile, &r.m_companion, &r.m_emote,
                               &r.m_ghost,      &r.m_outline,    &r.m_shiny,      &r.m_gameClass};
        int32_t* stats[6] = {&r.m_strength, &r.m_dexterity, &r.m_intelligence, &r.m_luck, &r.m_armor, &r.m_movement};
        for (int v = 0; v < 19; ++v) *traits[v] = e.traits[v];
        for (int v = 0; v < 6; ++v) *stats[v] = e.stats[v];
    }
    EXPECT_EQ(FullText({&records[0], &records[1]}), kHandWrittenCollection);
}
