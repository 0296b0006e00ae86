// The characters of a map's enemies and exploration characters files: counts, tiers, placement, names,
// empty slots, and the lines for files that are missing or damaged.
#include "battle/GridTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using battletest::GridFixture;

namespace {

// One enemies.ini entry; the fields the tests vary are parameters.
std::string Enemy(int minimumTier, int type, int x, int y, float height, const std::string& name,
                  const std::string& hpPerTier = "100", const std::string& model = "player/warrior")
{
    // Builds one enemy entry as "tag: type value" fields on one line. "-" marks an empty equipment
    // slot, and "+" in a name reads back as a space, so "Tier+three" becomes "Tier three".
    return "minTier: t " + std::to_string(minimumTier) + " kobit: i -1 enemyType: t " + std::to_string(type) +
           " model: m " + model +
           " weaponRight: w - weaponLeft: w - equipHead: e - equipBody: e - equipHands: e - equipFeet: e"
           " - equipAccessory: e - portrait: p portrait_2 grid: xy " +
           std::to_string(x) + " " + std::to_string(y) + " height: h " + std::to_string(height) +
           " facing: f 0 0 1 name: n " + name + " team: t 1 class: c 2 GUIOffset: g 2.5 blood: b 1 0 0 1 hp: h " +
           hpPerTier + "\n";
}

std::string Explorer(const std::string& position, const std::string& name, const std::string& dialog,
                     const std::string& animation)
{
    // Builds one exploration character entry. Every one has team 0 and battle 1, so each dialog is
    // expected to start a battle.
    return "kobit: i -1 model: m player/warrior"
           " weaponRight: w - weaponLeft: w - equipHead: e - equipBody: e - equipHands: e - equipFeet: e"
           " - equipAccessory: e - portrait: p portrait_2 position: p " +
           position + " facing: f 1 0 0 name: n " + name + " team: t 0 class: c 2 GUIOffset: g 2.5" +
           " blood: b 1 1 1 1 dialog: d " + dialog + " item: i - battle: b 1 animation: a " + animation + "\n";
}

struct MapFiles : GridFixture {
    // Parses the text as though read from the given path, which appears in every error line.
    // Returns what was printed so tests can check it.
    std::string Read(const std::string& text)
    {
        testing::internal::CaptureStdout();
        manager.ReadEnemies(text, "media/maps/m/enemies.ini");
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(MapFiles, CountZeroMissingFilesAndUnsafeNames)
{
    // The capture starts before the temporary directory exists, and the working directory moves
    // into it. The relative media/maps paths then resolve only to files written here.
    testing::internal::CaptureStdout();
    testsupport::ScopedTempDir dir;
    testsupport::ScopedChdir cd2(dir.Path());
    std::filesystem::create_directories("media/maps/empty");
    testsupport::WriteFile("media/maps/empty/enemies.ini", "numEnemies: 0\n");
    // A file declaring zero enemies imports successfully with nothing made.
    EXPECT_TRUE(manager.ImportEnemies("empty"));
    // The "m" map has no file here, so the import fails and logs a cannot-import line.
    EXPECT_FALSE(manager.ImportEnemies("m"));
    // A name containing "../" also returns false and logs the same error line as a missing file.
    EXPECT_FALSE(manager.ImportEnemies("../m"));
    EXPECT_FALSE(manager.ImportExplorationCharacters("m", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing enemies from file: media/maps/empty/enemies.ini\n"
              "Importing enemies from file: media/maps/m/enemies.ini\n"
              "[ERROR] Cannot import enemies from file: media/maps/m/enemies.ini\n"
              "Importing enemies from file: media/maps/../m/enemies.ini\n"
              "[ERROR] Cannot import enemies from file: media/maps/../m/enemies.ini\n"
              "Importing exploration characters from file: media/maps/m/exploration_characters.ini\n"
              "[ERROR] Cannot import exploration characters from file: media/maps/m/exploration_characters.ini\n");
    EXPECT_TRUE(manager.m_characters.empty());
}

TEST_F(MapFiles, TiersPlacementAndNames)
{
    // Three entries. The first has minimum tier 3, and the last sets 150 HP per tier instead of
    // the default 100.
    const std::string file = "numEnemies: 3\n" + Enemy(3, 0, 2, 5, 0.5f, "Tier+three") +
                             Enemy(1, 4, 0, 0, 0.5f, "Bat") + Enemy(1, 0, 1, 1, 0.0f, "Brute", "150");
    Read(file);   // tier 1: the tier-3 enemy is skipped
    ASSERT_EQ(manager.m_characters.size(), 2u);
    const Player* bat = manager.m_characters[0];
    EXPECT_EQ(bat->m_nameId, "Bat");
    EXPECT_EQ(bat->m_enemyType, 4);
    // Grid positions map to 2.4 per step plus 1.2: grid 0 gives 1.2, grid 2 gives 6.0, and grid 5
    // gives 13.2.
    EXPECT_NEAR(bat->m_position.x, 1.2f, 1e-5f);
    EXPECT_NEAR(bat->m_position.z, 1.2f, 1e-5f);
    EXPECT_FLOAT_EQ(manager.m_characters[1]->m_progress.m_baseHP, 150.0f);
    EXPECT_FLOAT_EQ(manager.m_characters[1]->m_guiOffset, 2.5f);

    manager.ClearCharacters();
    // At tier 2, the minimum-tier-3 enemy is still skipped.
    tiles->m_mapTier = 2;
    Read("numEnemies: 1\n" + Enemy(3, 0, 2, 5, 0.5f, "Tier+three"));
    EXPECT_TRUE(manager.m_characters.empty());

    tiles->m_mapTier = 3;
    Read("numEnemies: 1\n" + Enemy(3, 0, 2, 5, 0.5f, "Tier+three"));
    ASSERT_EQ(manager.m_characters.size(), 1u);
    const Player* p = manager.m_characters[0];
    EXPECT_EQ(p->m_nameId, "Tier three");
    // HP scales with the map tier: 100 per tier at tier 3 gives 300. Current HP starts at the
    // maximum.
    EXPECT_FLOAT_EQ(p->m_progress.m_baseHP, 300.0f);
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, p->GetMaxHP());
    EXPECT_NEAR(p->m_position.x, 6.0f, 1e-5f);
    EXPECT_NEAR(p->m_position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(p->m_position.z, 13.2f, 1e-5f);
    EXPECT_EQ(p->m_startPosition, p->m_position);
    EXPECT_EQ(p->m_pathTarget, p->m_position);
    EXPECT_EQ(p->m_team, 1);
    EXPECT_EQ(p->GetEquipment(0), nullptr);   // "-" is an empty slot
}

TEST_F(MapFiles, DamagedFilesStopAtTheFirstBadField)
{
    const struct {
        // Each row gives a damaged file, how many characters it must keep, and the prefix its
        // output must start with.
        std::string text;
        size_t made;
        const char* line;
    } cases[] = {
        {"numEnemies: 5\n" + Enemy(1, 0, 0, 0, 0.0f, "A"), 0u, "[ERROR] media/maps/m/enemies.ini: "},
        {"numEnemies: -1\n", 0u, "[ERROR] media/maps/m/enemies.ini: "},
        {"numEnemies: 2\n" + Enemy(1, 0, 0, 0, 0.0f, "A") + Enemy(1, 0, 0, 0, 0.0f, "B", "lots"), 1u,
         "[ERROR] media/maps/m/enemies.ini: "},
        {"numEnemies: 1\n" + Enemy(1, 0, 0, 0, 0.0f, "A", "100", "../x"), 0u,
         "[ERROR] media/maps/m/enemies.ini: invalid model name for A, skipping it\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = Read(c.text);
        EXPECT_EQ(manager.m_characters.size(), c.made);
        // rfind with position 0 checks that the output begins with the expected line.
        EXPECT_EQ(out.rfind(c.line, 0), 0u) << out;
        manager.ClearCharacters();
    }
}

TEST_F(MapFiles, ExplorationCharactersStandInTheirZone)
{
    // With a zone, the file's position is not kept: 13 0 14 must come out at (25, 0, 50).
    Tilezone far;
    far.position = glm::vec3(24.0f, 0.0f, 48.0f);
    const std::string file = "numCharacters: 2\n" + Explorer("13 0 14", "Old+smith", "exploration_dialog_npc_smith", "-") +
                             Explorer("13 0 14", "Walker", "-", "IDLE");
    testing::internal::CaptureStdout();
    manager.ReadExplorationCharacters(file, "x", &far);
    // This file uses "n:" for its count and still yields one character. With a null zone, the
    // file's position is used as it stands.
    manager.ReadExplorationCharacters("n: 1\n" + Explorer("13 0 14", "Alone", "-", "-"), "x", nullptr);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(manager.m_characters.size(), 3u);
    const Player* smith = manager.m_characters[0];
    EXPECT_EQ(smith->m_nameId, "Old smith");
    EXPECT_EQ(smith->m_position, glm::vec3(25.0f, 0.0f, 50.0f));
    EXPECT_EQ(smith->GetExplorationDialog(), "exploration_dialog_npc_smith");
    EXPECT_EQ(smith->GetExplorationItem(), "-");
    // The dialog line sets "battle: b 1", so talking to the smith is expected to start a battle.
    EXPECT_TRUE(smith->m_dialogStartsBattle);
    EXPECT_EQ(smith->m_animationName, "-");
    EXPECT_EQ(manager.m_characters[1]->m_animationName, "IDLE");
    // An animation other than "-" is both stored and marked as requested.
    EXPECT_TRUE(manager.m_characters[1]->m_animationRequested);
    EXPECT_EQ(manager.m_characters[2]->m_position, glm::vec3(13.0f, 0.0f, 14.0f));
}
