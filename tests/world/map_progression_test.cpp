// Map progression: ratings kept within 0 to 3, the exact text of save/progression.dat, and imports
// that refuse missing or damaged files without touching the table.
#include "world/MapProgression.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

// Set adds the given rating to the stored one and keeps the sum within 0 to 3, while the completed
// flag takes the value of the latest call; lookups match names exactly.
TEST(MapProgressionTable, RatingsStayWithinZeroToThree)
{
    MapProgressionTable table;
    table.Set("map2", true, 1);
    ASSERT_NE(table.Find("map2"), nullptr);
    EXPECT_EQ(table.Find("map2")->rating, 1);
    // Three more calls adding 1 bring the sum to 1 + 3 = 4, which is held at 3.
    for (int win = 2; win <= 4; ++win) {
        table.Set("map2", true, 1);
    }
    EXPECT_EQ(table.Find("map2")->rating, 3);
    // 3 - 5 = -2 is raised to 0, and completed goes back to false.
    table.Set("map2", false, -5);
    EXPECT_EQ(table.Find("map2")->rating, 0);
    EXPECT_FALSE(table.Find("map2")->completed);
    table.Set("fresh", false, -2);
    EXPECT_EQ(table.Find("fresh")->rating, 0);
    // 0 + 2147483647 must land on 3, not wrap to a negative sum.
    table.Set("fresh", true, 2147483647);   // no overflow past the clamp
    EXPECT_EQ(table.Find("fresh")->rating, 3);
    EXPECT_EQ(table.Find("Map2"), nullptr);
    // Repeated Set calls on one name update its entry, so only map2 and fresh exist.
    EXPECT_EQ(table.Entries().size(), 2u);
}

TEST(MapProgressionTable, ExportWritesTheExactTextThroughATemporaryFile)
{
    ScopedTempDir dir;
    const std::string folder = dir.File("save");
    // A table given a folder exports to folder + "/progression.dat".
    MapProgressionTable table(folder);
    // The folder does not exist yet; an empty table still writes the count line and a blank line.
    ASSERT_TRUE(table.Export());   // creates the folder
    EXPECT_EQ(ReadFile(folder + "/progression.dat"), "numMapProgressions: 0\n\n");

    // A longer old file is replaced, not overwritten in place.
    WriteFile(folder + "/progression.dat", std::string(500, 'x'));
    table.Set("map2", true, 2);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(table.Export());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Exporting progression to file: " + folder + "/progression.dat\n");
    // Each entry is three lines prefixed "(index): ", with completed written as 0 or 1, then a
    // blank line; nothing of the 500-byte old file is left.
    EXPECT_EQ(ReadFile(folder + "/progression.dat"),
              "numMapProgressions: 1\n\n(0): mapFolderName: map2\n(0): completed: 1\n(0): rating: 2\n\n");
    // The temporary file is gone once the export succeeds.
    EXPECT_FALSE(std::filesystem::exists(folder + "/progression.dat.tmp"));

    // Import adds the stored ratings to those in memory.
    MapProgressionTable other(folder);
    other.Set("map2", false, 2);
    // The stored 2 plus the 2 in memory gives 4, clamped to 3, and the stored completed flag wins
    // over false.
    ASSERT_TRUE(other.Import());
    EXPECT_EQ(other.Find("map2")->rating, 3);
    EXPECT_TRUE(other.Find("map2")->completed);
    EXPECT_EQ(other.Entries().size(), 1u);
}

// A default-constructed table reads save/progression.dat relative to the working folder.
TEST(MapProgressionTable, MissingOrDamagedFilesAreRefusedWithOneLine)
{
    ScopedTempDir dir;
    // The working folder is moved into the temporary folder so that the relative save path is
    // empty.
    testsupport::ScopedChdir here(dir.Path());
    MapProgressionTable table;
    table.Set("map2", true, 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(table.Import());
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing progression from file: save/progression.dat\n"
              "[ERROR] Cannot import progression from file: save/progression.dat\n");

    // From here the file exists, so each failure comes from its content.
    std::filesystem::create_directories("save");
    // The texts are: a count of 2 with one entry, a completed value of 2, a rating that is not a
    // number, and a negative count.
    const char* damaged[] = {
        "numMapProgressions: 2\n\n(0): mapFolderName: a\n(0): completed: 1\n(0): rating: 1\n\n",   // count
        "numMapProgressions: 1\n\n(0): mapFolderName: a\n(0): completed: 2\n(0): rating: 1\n\n",   // flag
        "numMapProgressions: 1\n\n(0): mapFolderName: a\n(0): completed: 1\n(0): rating: x\n\n",   // value
        "numMapProgressions: -1\n",
    };
    for (const char* text : damaged) {
        WriteFile("save/progression.dat", text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(table.Import()) << text;
        const std::string out = testing::internal::GetCapturedStdout();
        // A damaged file gets the same error line as a missing one, followed by a reason after the
        // path.
        EXPECT_NE(out.find("[ERROR] Cannot import progression from file: save/progression.dat: "), std::string::npos)
            << out;
        // A failed import leaves the table exactly as it was: one entry, rating still 1.
        EXPECT_EQ(table.Entries().size(), 1u);
        EXPECT_EQ(table.Find("map2")->rating, 1);
    }
}

TEST(MapProgressionFile, WhatIsWrittenReadsBack)
{
    std::vector<MapProgression> entries = {{"map2", true, 2}, {"desert_1", false, 0}};
    std::ostringstream out;
    WriteMapProgressionFile(out, entries);
    std::vector<MapProgression> back;
    std::string error;
    // Parsing keeps the written order, so back[1] is desert_1.
    ASSERT_TRUE(ParseMapProgressionFile(out.str(), back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].mapFolderName, "desert_1");
    EXPECT_FALSE(back[1].completed);
    EXPECT_EQ(back[0].rating, 2);
    // A count above the entries present fails with the message below.
    EXPECT_FALSE(ParseMapProgressionFile("numMapProgressions: 1\n(0): mapFolderName: a\n", back, error));
    EXPECT_EQ(error, "numMapProgressions 1 is more than the file holds");
}
