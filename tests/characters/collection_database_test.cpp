// Single-record imports and record look-up.
#include "CollectionTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;
using namespace collectiontest;

namespace {

// ScopedChdir is declared after the temporary directory, so it is built after it and undone before
// the directory is removed. The relative media paths the importer opens therefore resolve inside
// the temporary directory.
struct SingleImportFixture : testing::Test {
    ScopedTempDir dir;
    ScopedChdir chdir {dir.Path()};
    LumexBuddyDatabase database;

    // Single files are named by their number alone, under media/assets/lumexbuddies_single.
    void WriteSingle(int fileNumber, const std::string& text)
    {
        WriteFile(dir.File("media/assets/lumexbuddies_single/" + std::to_string(fileNumber)), text);
    }
};

// The id 77 differs from every id the tests import under, which lets them show that the id stored
// in the file is not used. The hair style, hat, held item and emote values are also the inputs to
// the derived fit checked in the first test.
LumexBuddyRecord SampleRecord()
{
    LumexBuddyRecord r;
    r.m_id = 77;
    r.m_rarity = 3;
    r.m_rarityScore = 401.5;
    r.m_race = 0;
    r.m_skinTone = 2;
    r.m_expression = 1;
    r.m_hairStyle = 5;
    r.m_hairColour = 4;
    r.m_eyeColour = 3;
    r.m_topCostume = 7;
    r.m_bottomCostume = 7;
    r.m_hat = 5;
    r.m_accessory = 2;
    r.m_heldItem = 7;
    r.m_background = 13;
    r.m_groundTile = 9;
    r.m_companion = 4;
    r.m_emote = 1;
    r.m_ghost = 0;
    r.m_outline = 2;
    r.m_shiny = 1;
    r.m_gameClass = 2;
    r.m_strength = 6;
    r.m_dexterity = 5;
    r.m_intelligence = 4;
    r.m_luck = 3;
    r.m_armor = 9;
    r.m_movement = 4;
    return r;
}

} // namespace

// ImportSingle(file number, id) reads file 3 but stores the record as 10003, prints one line
// naming the file and returns true. The record is not marked m_isFixed, and its hat offset and
// held-item grip are derived from its traits during the import.
TEST_F(SingleImportFixture, ImportsFileUnderTheGivenIdAndDerivesTheFit)
{
    WriteSingle(3, SingleText(SampleRecord()));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(database.ImportSingle(3, 10003));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing Lumex buddy single data from file: media/assets/lumexbuddies_single/3\n");

    const LumexBuddyRecord* r = database.FindRecord(10003);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(database.FindRecord(77), nullptr);   // the id inside the file is ignored
    EXPECT_EQ(r->m_id, 10003);
    EXPECT_FALSE(r->m_isFixed);
    EXPECT_EQ(r->m_rarity, 3);
    EXPECT_DOUBLE_EQ(r->m_rarityScore, 401.5);
    EXPECT_EQ(r->m_hairStyle, 5);
    EXPECT_EQ(r->m_hat, 5);
    EXPECT_EQ(r->m_background, 13);
    EXPECT_EQ(r->m_companion, 4);
    EXPECT_EQ(r->m_shiny, 1);
    EXPECT_EQ(r->m_gameClass, 2);   // read before the stats
    EXPECT_EQ(r->m_strength, 6);
    EXPECT_EQ(r->m_armor, 9);
    EXPECT_EQ(r->m_movement, 4);
    // Afro under a Fez, Knight Sword while waving.
    EXPECT_FLOAT_EQ(r->m_hatOffset.y, 3.0f);
    EXPECT_TRUE(r->m_heldItemInHand);
    EXPECT_EQ(r->m_heldItemGrip, 1);
}

// Once an id is present, ImportSingle returns false before opening any file. Neither the same file
// nor file 4 prints its "Importing" line, and the record count stays at one.
TEST_F(SingleImportFixture, SecondImportOfAnIdReadsNothing)
{
    WriteSingle(3, SingleText(SampleRecord()));
    ASSERT_TRUE(Quietly([&] { return database.ImportSingle(3, 10003); }));

    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.ImportSingle(3, 10003));
    EXPECT_FALSE(database.ImportSingle(4, 10003));   // another file, same id: still nothing opened
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(database.m_importedRecords.size(), 1u);
}

// A missing file prints the "Importing" line first and then an error, returns false and adds no
// record; rfind at position 0 checks that the output starts with that line. The failed attempt
// does not claim the id, so a later import of it succeeds.
TEST_F(SingleImportFixture, MissingFileAddsNothingAndIsNotReportedAsSuccess)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(database.ImportSingle(42, 42));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("Importing Lumex buddy single data from file: media/assets/lumexbuddies_single/42\n", 0), 0u);
    EXPECT_NE(out.find("[ERROR]"), std::string::npos);
    EXPECT_EQ(database.FindRecord(42), nullptr);
    // The file can still be imported once it exists.
    WriteSingle(42, SingleText(SampleRecord()));
    EXPECT_TRUE(Quietly([&] { return database.ImportSingle(42, 42); }));
    EXPECT_NE(database.FindRecord(42), nullptr);
}

TEST_F(SingleImportFixture, ShortOrBrokenFileKeepsWhatWasReadAndZeroesTheRest)
{
    const std::string full = SingleText(SampleRecord());
    // The first ten entries: id .. top costume.
    std::string firstTen;
    size_t pos = 0;
    // The single format puts one entry per line, so stopping after the tenth newline keeps the
    // entries from id through top costume.
    for (int line = 0; line < 10; ++line) {
        // find gives the newline's index, and adding one moves past it so that the next search
        // starts on the following line.
        pos = full.find('\n', pos) + 1;
    }
    firstTen = full.substr(0, pos);
    // A file cut short after its first ten entries.
    WriteSingle(1, firstTen);
    // A value that is not a number stops the reading there.
    WriteSingle(2, "Id = 5 Rarity = 2 RarityScore = 1e2 Race = Human SkinTone = 3 Expression = 1");

    // The reader goes by whitespace-separated tokens, not by lines, so the one-line file 2 still
    // gives rarity 2 and a score of 1e2 = 100. Reading stops at "Human" because the single format
    // takes the race as a number. && runs the second import only if the first succeeded, so both
    // short and broken files must count as imported.
    ASSERT_TRUE(Quietly([&] { return database.ImportSingle(1, 1) && database.ImportSingle(2, 2); }));

    const LumexBuddyRecord* shortRecord = database.FindRecord(1);
    ASSERT_NE(shortRecord, nullptr);
    EXPECT_EQ(shortRecord->m_topCostume, 7);
    EXPECT_EQ(shortRecord->m_eyeColour, 3);
    EXPECT_EQ(shortRecord->m_bottomCostume, 0);
    EXPECT_EQ(shortRecord->m_hat, 0);
    EXPECT_EQ(shortRecord->m_companion, 0);
    EXPECT_EQ(shortRecord->m_gameClass, 0);
    EXPECT_EQ(shortRecord->m_strength, 0);
    EXPECT_EQ(shortRecord->m_movement, 0);
    EXPECT_TRUE(shortRecord->m_hairShown);   // derived as usual: Afro under no hat

    const LumexBuddyRecord* broken = database.FindRecord(2);
    ASSERT_NE(broken, nullptr);
    // Values before the failing token are kept. The failing race and everything after it stay 0,
    // so the skin tone 3 and expression 1 written in the text are lost.
    EXPECT_EQ(broken->m_rarity, 2);
    EXPECT_DOUBLE_EQ(broken->m_rarityScore, 100.0);
    EXPECT_EQ(broken->m_race, 0);
    EXPECT_EQ(broken->m_skinTone, 0);
    EXPECT_EQ(broken->m_expression, 0);
}

// Each value follows two label tokens that are skipped unread. Traced: "a b 1" gives the id, which
// is ignored, and "a b -3" the rarity. "a b 2.5e1x" gives a score of 25 and leaves "x" over, so
// "x" and "b" act as the two label tokens before "12abc", which gives race 12. Then "abc" and "b"
// come before 99 (skin tone), "a b -7" gives the expression, and the end of the text leaves hair
// style 0.
TEST_F(SingleImportFixture, ValuesAreReadTheWayATextStreamReadsThem)
{
    // "12abc": the number stops at 'a', which then counts as the next label token; out-of-range
    // values are kept as they are.
    WriteSingle(9, "a b 1 a b -3 a b 2.5e1x b 12abc b 99 a b -7\n");
    ASSERT_TRUE(Quietly([&] { return database.ImportSingle(9, 9); }));
    const LumexBuddyRecord* r = database.FindRecord(9);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m_rarity, -3);
    EXPECT_DOUBLE_EQ(r->m_rarityScore, 25.0);
    EXPECT_EQ(r->m_race, 12);
    EXPECT_EQ(r->m_skinTone, 99);
    EXPECT_EQ(r->m_expression, -7);
    EXPECT_EQ(r->m_hairStyle, 0);
}

// FindRecord searches m_collection before m_importedRecords and returns the first match it meets.
// Of two imports with id 5, the first (race 3) wins until the collection gains its own id 5 (race
// 7). Ids in neither list, such as 10 and -1, give nullptr.
TEST(FindRecord, CollectionFirstThenImportedRecordsInOrder)
{
    LumexBuddyDatabase database;
    for (int race : {3, 9}) {
        auto imported = std::make_unique<LumexBuddyRecord>();
        imported->m_id = 5;
        imported->m_race = race;
        database.m_importedRecords.push_back(std::move(imported));
    }
    ASSERT_NE(database.FindRecord(5), nullptr);
    EXPECT_EQ(database.FindRecord(5)->m_race, 3);   // the first of two with the same id
    EXPECT_EQ(database.FindRecord(6), nullptr);

    for (int id = 0; id < 10; ++id) {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        record->m_race = 7;
        database.m_collection.push_back(std::move(record));
    }
    EXPECT_EQ(database.FindRecord(5)->m_race, 7);
    EXPECT_EQ(database.FindRecord(10), nullptr);
    EXPECT_EQ(database.FindRecord(-1), nullptr);
}
