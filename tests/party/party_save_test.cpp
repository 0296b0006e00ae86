// The party save: the exact lines of one character, a full character read back, two imports, and the
// error line of a save that cannot be written.
#include "battle/EquipmentTestSupport.h"
#include "characters/CharacterEnums.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using battletest::EquipmentFixture;

namespace {

struct PartySave : EquipmentFixture {
    testsupport::ScopedTempDir dir;

    Player* Member(const std::string& name)
    {
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2", name, 0, CHARACTER_CLASS__SQUIRE,
                                            CHARACTER_CLASS__SQUIRE, 2.5f, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f), 5);
        // Pushing straight into m_partyRoster skips AddToPartyRoster, so the test's captured
        // output never holds its INFO line; the arguments fix the kobit index 5, the 2.5 GUI
        // offset and the blood colour that the expected lines spell out.
        manager.m_partyRoster.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(PartySave, OneCharacterIsWrittenAsItsLines)
{
    Member("Hero");
    std::ostringstream expected;
    // The first character's fields come in this fixed order after the count and a blank line;
    // every unequipped slot is written as "-".
    expected << "numPartyCharacters: 1\n\n"
             << "(0): kobitIndex: 5\n(0): model: player/warrior\n(0): portrait: portrait_2\n(0): name: Hero\n"
             << "(0): characterClass: " << CHARACTER_CLASS__SQUIRE << "\n(0): GUIOffset: 2.5\n"
             << "(0): CanDismissFromParty: 1\n(0): bloodColour: 1 0.5 0.25 1\n"
             << "(0): weaponRight: -\n(0): weaponLeft: -\n(0): equipHead: -\n(0): equipBody: -\n"
             << "(0): equipHands: -\n(0): equipFeet: -\n(0): equipAccessory: -\n(0): equipPet: -\n";
    const std::string text = manager.WriteParty();
    // rfind with start 0 can only match at position 0, so this asserts that the save begins with
    // the expected block, and it prints the whole save on failure.
    ASSERT_EQ(text.rfind(expected.str(), 0), 0u) << text;
    // Only the presence of these keyed lines is checked here, not the values after them.
    EXPECT_NE(text.find("(0): weaponProficiency(17): "), std::string::npos);
    EXPECT_NE(text.find("(0): armorProficiency(6): "), std::string::npos);
    EXPECT_NE(text.find("(0): newClassJob(19): "), std::string::npos);
    // The save ends with the movement skill category, written as "---" when none is set, followed
    // by a blank line.
    const std::string end = "(0): skillCategoryMovement: ---\n\n";
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(PartySave, AFullCharacterRoundTripsAndTwoImportsDoubleTheRoster)
{
    // The spaces in this name are written as '+' and come back as spaces when read.
    Player* p = Member("Sir Spaced Name");
    p->m_hoverHeight = 0.8f;   // a hovering character keeps its own offset
    // Set against the default so that reading it back as false shows the flag really round-trips.
    p->m_canDismissFromParty = false;
    p->m_progress.m_level = 7;
    p->m_progress.m_experience = 12.5f;
    p->m_progress.m_weaponProficiency[3] = 4;
    p->m_progress.m_jobLevels[2] = 3;
    p->m_progress.m_jobPoints[2] = 40;
    p->m_progress.m_totalJobPoints[2] = 90;
    p->m_progress.m_newClassJob[5] = true;
    p->m_petName = "Golden Panda";
    p->m_counterAbility = "COUNTER";
    p->m_progress.m_learnedSkills.push_back({"SLASH", 2});
    p->m_progress.m_learnedSkills.push_back({"GUARD", 3});
    const std::string text = manager.WriteParty();
    EXPECT_NE(text.find("(0): name: Sir+Spaced+Name\n"), std::string::npos);
    EXPECT_NE(text.find("(0): equipPet: Golden+Panda\n"), std::string::npos);
    EXPECT_NE(text.find("(0): GUIOffset: 2.5\n"), std::string::npos);

    // Cleared without deleting: p stays owned by the test and is freed at its end.
    manager.m_partyRoster.clear();
    // Reading the same text twice appends both copies, unlike ImportParty, which replaces the
    // roster.
    testing::internal::CaptureStdout();
    manager.ReadParty(text, "save/party.dat");
    manager.ReadParty(text, "save/party.dat");
    const std::string out = testing::internal::GetCapturedStdout();
    // Each character read goes through the roster's add path, which reports the saved kobit index
    // 5.
    EXPECT_NE(out.find("INFO: Adding a Kobit to the party roster with KobitIndex: 5\n"), std::string::npos);
    ASSERT_EQ(manager.m_partyRoster.size(), 2u);
    // Index 1 is the copy from the second read.
    const Player* q = manager.m_partyRoster[1];
    EXPECT_EQ(q->m_nameId, "Sir Spaced Name");
    EXPECT_EQ(q->m_kobitIndex, 5);
    EXPECT_FLOAT_EQ(q->m_guiOffset, 2.5f);
    EXPECT_FALSE(q->m_canDismissFromParty);
    EXPECT_EQ(q->m_bloodColour, glm::vec4(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(q->m_progress.m_level, 7);
    // The stats are those of the saved level, not of the level 1 the character was created at.
    const ClassLevelStats& seventh = manager.m_classStats[q->m_class][7];
    EXPECT_EQ(q->m_progress.m_strength, seventh.strength);
    EXPECT_FLOAT_EQ(q->m_progress.m_baseHP, static_cast<float>(seventh.hp) * 0.6f);
    EXPECT_FLOAT_EQ(q->m_progress.m_experience, 12.5f);
    EXPECT_EQ(q->m_progress.m_weaponProficiency[3], 4);
    EXPECT_EQ(q->m_progress.m_jobLevels[2], 3);
    EXPECT_EQ(q->m_progress.m_jobPoints[2], 40);
    EXPECT_EQ(q->m_progress.m_totalJobPoints[2], 90);
    EXPECT_TRUE(q->m_progress.m_newClassJob[5]);
    EXPECT_EQ(q->m_counterAbility, "COUNTER");
    // No support ability was set, so the copy holds the "---" placeholder the save writes for an
    // empty slot.
    EXPECT_EQ(q->m_supportAbility, "---");
    // Written again, the second roster entry is "(1)" and its second learned skill is
    // "learnedSkill(1)".
    EXPECT_EQ(manager.WriteParty().find("(1): learnedSkill(1): GUARD 3\n") != std::string::npos,
              q->m_progress.m_learnedSkills.size() == 2u);
    // Only the original is freed here; the two copies read back stay in m_partyRoster.
    delete p;
}

TEST_F(PartySave, DamagedFilesStopWithALineAndCountsAreChecked)
{
    Member("Hero");
    std::string text = manager.WriteParty();
    // The text is kept, and the roster is emptied so that each case below starts with no party.
    manager.ClearPartyRoster();
    const struct {
        std::string text;
        const char* line;
    } cases[] = {
        {"numPartyCharacters: 2\n" + text.substr(text.find("\n\n") + 2), "[ERROR] save/party.dat: "},
        {"numPartyCharacters: -4\n", "[ERROR] save/party.dat: "},
        {[&] {
             std::string t = text;
             // 22 is the length of "(0): newClassJob(3): 0"; 2 is not a valid value for this flag.
             t.replace(t.find("(0): newClassJob(3): 0"), 22, "(0): newClassJob(3): 2");
             return t;
         }(),
         "[ERROR] save/party.dat: "},
        {[&] {
             std::string t = text;
             // 19 is the length of "numLearnedSkills: 0"; 99999 is a skill count far beyond the
             // lines that follow.
             t.replace(t.find("numLearnedSkills: 0"), 19, "numLearnedSkills: 99999");
             return t;
         }(),
         "[ERROR] save/party.dat: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        testing::internal::CaptureStdout();
        manager.ReadParty(c.text, "save/party.dat");
        const std::string out = testing::internal::GetCapturedStdout();
        // Every damaged case must begin its output with the error line naming the file.
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        // A failed read leaves nothing behind, not even characters read before the damage was
        // found.
        EXPECT_TRUE(manager.m_partyRoster.empty());
    }
}

TEST_F(PartySave, ExportWritesSaveFolderAndReportsAFailure)
{
    // After the chdir below, the temporary folder is the working directory, so the build's media
    // folder is linked into it for the game's relative media paths.
    std::filesystem::create_directory_symlink(std::filesystem::path(testsupport::BuildDir()) / "media", dir.Path() / "media");
    testsupport::ScopedChdir cd2(dir.Path());
    Member("Hero");
    // One capture covers every step; it is read only after the failing export.
    testing::internal::CaptureStdout();
    manager.ExportParty();
    // An import replaces the roster: twice still gives one party.
    manager.ImportParty();
    manager.ImportParty();
    ASSERT_EQ(manager.m_partyRoster.size(), 1u);
    EXPECT_EQ(manager.m_partyRoster[0]->m_nameId, "Hero");
    // A damaged save keeps the party there is.
    testsupport::WriteFile("save/party.dat", "numPartyCharacters: 3\n");
    manager.ImportParty();
    EXPECT_EQ(manager.m_partyRoster.size(), 1u);
    // A folder where the file should be: nothing can be written.
    std::filesystem::remove("save/party.dat");
    // Creating a child inside it makes save/party.dat a non-empty folder, so no file can take its
    // place.
    std::filesystem::create_directories("save/party.dat/x");
    manager.ExportParty();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Exporting party to file: save/party.dat\n[ERROR] Cannot export party to file: save/party.dat\n"),
              std::string::npos)
        << out;
    // The failed export leaves no temporary file behind.
    EXPECT_FALSE(std::filesystem::exists("save/party.dat.tmp"));
}

// A job level out of range in a damaged save is kept within 0 and the highest level: it indexes the
// class's point thresholds when job points are next earned.
TEST_F(PartySave, JobLevelsOutOfRangeAreKeptWithinTheLevels)
{
    Player* p = Member("Hero");
    p->m_progress.m_jobLevels[2] = 3;
    p->m_progress.m_jobLevels[4] = 5;
    std::string text = manager.WriteParty();
    manager.m_partyRoster.clear();
    // The original is freed before reading, so the roster holds only the copy read back.
    delete p;
    // The save writes m_jobLevels as classLevel; 21 is the length of "(0): classLevel(2): 3".
    text.replace(text.find("(0): classLevel(2): 3"), 21, "(0): classLevel(2): -2000000000");
    // 99 lies above kJobLevelMax.
    text.replace(text.find("(0): classLevel(4): 5"), 21, "(0): classLevel(4): 99");
    testing::internal::CaptureStdout();
    manager.ReadParty(text, "save/party.dat");
    ASSERT_EQ(manager.m_partyRoster.size(), 1u);
    Player* q = manager.m_partyRoster[0];
    EXPECT_EQ(q->m_progress.m_jobLevels[2], 0);
    EXPECT_EQ(q->m_progress.m_jobLevels[4], kJobLevelMax);
    q->AddJobPoints(2, 500, false, 0.0f);   // reads the thresholds at the level read back
    q->AddJobPoints(4, 500, false, 0.0f);
    // The output of the earned points is discarded.
    testing::internal::GetCapturedStdout();
    EXPECT_GE(q->m_progress.m_jobLevels[2], 0);
    EXPECT_EQ(q->m_progress.m_jobLevels[4], kJobLevelMax);
}
