// The game object's collection database: created at start-up, filled only in the character viewer.
#include "CollectionTestSupport.h"
#include "game/TeskGame.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testsupport;

// Outside GAME_MODE__LUMEX_BUDDY, InitCollectionDatabase creates the database without importing or
// generating anything, so it prints nothing and both lists stay empty. ShutdownCollectionDatabase
// frees the database and sets the pointer back to nullptr.
TEST(CollectionGame, OutsideTheViewerTheDatabaseStartsEmpty)
{
    TeskGame game;
    game.m_gameMode = GAME_MODE__FRONT_END;
    testing::internal::CaptureStdout();
    game.InitCollectionDatabase();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(game.m_lumexBuddyDatabase, nullptr);
    EXPECT_TRUE(game.m_lumexBuddyDatabase->m_collection.empty());
    EXPECT_TRUE(game.m_lumexBuddyDatabase->m_importedRecords.empty());
    game.ShutdownCollectionDatabase();
    EXPECT_EQ(game.m_lumexBuddyDatabase, nullptr);
}

// In the viewer mode, the game imports the full file from the working directory and then generates
// the collection. The output opens with the import line, a line of 62 dashes and the min score,
// and the Rarity tally comes before Pets.
TEST(CollectionGame, TheViewerImportsGeneratesReportsAndBuildsTheLists)
{
    ScopedTempDir dir;
    ScopedChdir chdir(dir.Path());
    WriteFile(dir.File("media/assets/lumexbuddiesdatabase_full.ini"), collectiontest::kHandWrittenCollection);

    TeskGame game;
    game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    testing::internal::CaptureStdout();
    game.InitCollectionDatabase();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out.rfind("Importing Lumex buddy database from file: media/assets/lumexbuddiesdatabase_full.ini\n"
                        "--------------------------------------------------------------\n"
                        "Min rarity score: ",
                        0),
              0u);
    const size_t rarity = out.find("\nRarity\n");
    const size_t pets = out.find("\nPets\n");
    ASSERT_NE(rarity, std::string::npos);
    ASSERT_NE(pets, std::string::npos);
    EXPECT_LT(rarity, pets);

    const LumexBuddyDatabase& database = *game.m_lumexBuddyDatabase;
    // FindRecord prefers m_collection, so these look-ups reach the generated records. They still
    // hold the file's values, rarity and score included, because imported records are copied in
    // and not classed again.
    ASSERT_EQ(database.m_collection.size(), 10000u);
    // The listed Kobits keep every value the file gives them, their rarity and score included.
    for (const collectiontest::HandWrittenEntry& expected : collectiontest::kHandWrittenEntries) {
        SCOPED_TRACE(expected.id);
        const LumexBuddyRecord* record = database.FindRecord(expected.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_rarity, expected.rarity);
        EXPECT_DOUBLE_EQ(record->m_rarityScore, expected.score);
        int traits[19];
        int stats[6];
        collectiontest::RecordValues(*record, traits, stats);
        EXPECT_TRUE(std::equal(std::begin(traits), std::end(traits), expected.traits));
        EXPECT_TRUE(std::equal(std::begin(stats), std::end(stats), expected.stats));
        EXPECT_FALSE(record->m_attributes.empty());
    }
    // The last generated record has its attribute list too, not only the ones copied from the
    // file.
    EXPECT_FALSE(database.m_collection[9999]->m_attributes.empty());
    // The game object frees the database with everything in it.
}

// ImportDatabase and ImportSingle open relative paths, so the working directory must be the build
// directory. Each single record is compared with the listed record of id % 10000, so 10017 is
// checked against 17. The first line of each text, which holds the id, is dropped before
// comparing.
TEST(CollectionGame, ShippedCollectionFilesAgree)
{
    // The build writes both files from one generator run into its media folder.
    ScopedChdir chdir(BuildDir());
    LumexBuddyDatabase full;
    ASSERT_TRUE(collectiontest::Quietly([&] { return full.ImportDatabase(); }));
    ASSERT_EQ(full.m_importedRecords.size(), 10000u);

    LumexBuddyDatabase singles;
    for (int id : {0, 2, 3, 420, 3507, 9999}) {
        ASSERT_TRUE(collectiontest::Quietly([&] { return singles.ImportSingle(id, id); })) << id;
    }
    // An opponent's copy of Kobit 17.
    ASSERT_TRUE(collectiontest::Quietly([&] { return singles.ImportSingle(17, 10017); }));
    for (int id : {0, 2, 3, 420, 3507, 9999, 10017}) {
        SCOPED_TRACE(id);
        const LumexBuddyRecord* single = singles.FindRecord(id);
        const LumexBuddyRecord* listed = full.FindRecord(id % 10000);
        ASSERT_NE(single, nullptr);
        ASSERT_NE(listed, nullptr);
        // Same values, read once by number and once by name (the ids aside).
        const auto withoutId = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
        EXPECT_EQ(withoutId(collectiontest::SingleText(*single)), withoutId(collectiontest::SingleText(*listed)));
    }
}
