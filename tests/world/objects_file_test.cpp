// The objects file: records read whole whatever their tier, the contents each kind of record
// carries, objects joining and blocking their tile, and the export that imports again.
#include "StackFixture.h"

#include "items/Equipment.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"
#include "world/ObjectsFile.h"

#include <filesystem>
#include <sstream>

using testsupport::ReadFile;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;
using worldtest::StackFixture;

namespace {

// Builds a chest record of the given tier that carries equipment; its quantity 3, name, file name
// and 0.2 model scale reappear on the imported object's item fields in the first test.
ObjectsFileRecord Chest(int tier, const glm::vec3& at)
{
    ObjectsFileRecord r;
    r.mapTier = tier;
    r.modelName = "chest.qbt";
    r.objectType = OBJECT_KIND__CHEST;
    r.position = at;
    r.interactable = true;
    r.containsEquipment = true;
    r.equipment.displayName = "Iron Sword";
    r.equipment.fileName = "items/sword_1";
    r.equipment.equipmentId = "SWORD+1";
    r.equipment.equipmentImagePath = "equipment/sword.png";
    r.equipment.quantity = 3;
    r.equipment.strength = 5;
    r.equipmentModelScale = 0.2f;
    return r;
}

// A quest board record with an exploration angle and distance and no contents; mapTier keeps the
// record's default.
ObjectsFileRecord Board(const glm::vec3& at)
{
    ObjectsFileRecord r;
    r.objectType = OBJECT_KIND__QUEST_BOARD;
    r.modelName = "board.qbt";
    r.position = at;
    r.interactable = true;
    r.explorationInteractable = true;
    r.interactableAngle = 1.5f;
    r.interactableDistance = 3.0f;
    return r;
}

// A chest record with consumable items instead of equipment (type 2, four units, its own model
// name and scale), so the item fields are exercised; like Board it keeps the default tier.
ObjectsFileRecord Potion(const glm::vec3& at)
{
    ObjectsFileRecord r;
    r.objectType = OBJECT_KIND__CHEST;
    r.modelName = "chest.qbt";
    r.position = at;
    r.interactable = true;
    r.containsItems = true;
    r.itemType = 2;
    r.itemDisplayName = "Red Potion";
    r.itemQuantity = 4;
    r.itemModelFileName = "items/potion";
    r.itemModelScale = 0.3f;
    return r;
}

// Serialises records through WriteObjectsFile, so each test file is in exactly the format the
// exporter writes and can be edited as text before import.
std::string Text(const std::vector<ObjectsFileRecord>& records)
{
    std::ostringstream out;
    WriteObjectsFile(out, records);
    return out.str();
}

// Each test runs in a fresh temporary directory, because ImportObjects and ExportObjects use the
// relative path media/maps/<map>/objects.ini; the map is "m" except in the missing-file case.
struct ObjectsFiles : StackFixture {
    FakeImageLoader images;
    ScopedTempDir dir;
    std::unique_ptr<ScopedChdir> here;

    void SetUp() override
    {
        StackFixture::SetUp();
        objects->m_guiImageLoader = &images;
        // The working directory changes before the map folder is created, so the folder lands
        // inside the temporary directory.
        here = std::make_unique<ScopedChdir>(dir.Path());
        std::filesystem::create_directories("media/maps/m");
        BuildFlat(4, 4);
    }

    void TearDown() override
    {
        // Restores the working directory before the base fixture tears down instead of leaving it
        // to member destruction order.
        here.reset();
        StackFixture::TearDown();
    }
};

} // namespace

TEST_F(ObjectsFiles, RecordsOfAnotherTierAreReadWholeAndSkipped)
{
    const glm::vec3 a = tiles->GridToWorld(3, 3);
    WriteFile("media/maps/m/objects.ini",
              Text({Chest(2, a), Board(tiles->GridToWorld(3, 0)), Chest(1, a), Potion(tiles->GridToWorld(0, 3))}));
    // The tier-2 chest comes first; if skipping it left any of its lines unread, the board, chest
    // and potion after it would be misparsed, so three whole objects show the skipped record was
    // read to its end.
    ASSERT_TRUE(objects->ImportObjects("m", nullptr));
    ASSERT_EQ(objects->m_interactableObjects.size(), 3u);

    const WorldObject* board = objects->m_interactableObjects[0];
    EXPECT_TRUE(board->explorationInteractable);
    EXPECT_FLOAT_EQ(board->interactableAngle, 1.5f);
    EXPECT_FLOAT_EQ(board->interactableDistance, 3.0f);
    EXPECT_EQ(board->equipment, nullptr);
    EXPECT_FALSE(board->containsItems);

    // An equipment chest leaves itemType at 0 and takes its quantity, display name, model file
    // name and model scale from the record's equipment quantity, displayName, fileName and
    // equipmentModelScale.
    const WorldObject* chest = objects->m_interactableObjects[1];
    EXPECT_EQ(chest->variant, 0);
    ASSERT_NE(chest->equipment, nullptr);
    EXPECT_EQ(chest->equipment->displayName, "Iron Sword");
    EXPECT_EQ(chest->equipment->equipmentId, "SWORD+1");
    EXPECT_EQ(chest->equipment->strength, 5);
    EXPECT_EQ(chest->itemType, 0);
    EXPECT_EQ(chest->itemQuantity, 3);
    EXPECT_EQ(chest->displayName, "Iron Sword");
    EXPECT_EQ(chest->itemModelFileName, "items/sword_1");
    EXPECT_FLOAT_EQ(chest->itemModelScale, 0.2f);

    const WorldObject* potion = objects->m_interactableObjects[2];
    EXPECT_TRUE(potion->containsItems);
    EXPECT_EQ(potion->itemType, 2);
    EXPECT_EQ(potion->displayName, "Red Potion");
    EXPECT_EQ(potion->itemModelFileName, "items/potion");
}

TEST_F(ObjectsFiles, AnObjectJoinsTheFirstOfTwoEquallyNearTilesAndBlocksIt)
{
    // Two of the three extra connections touch cell (0, 0) and one does not, so the test can see
    // exactly which jumps go when that cell is blocked.
    tiles->AddExtraConnection(0, 0, 2, 0);
    tiles->AddExtraConnection(3, 3, 0, 0);
    tiles->AddExtraConnection(3, 3, 2, 3);
    tiles->BuildMovementGraph();
    ASSERT_EQ(tiles->GetAdjacency(1, 0), 1);
    // The midpoint of (0, 0) and (1, 0) is equally far from both tile centres; the tie goes to (0,
    // 0).
    const glm::vec3 between = (tiles->GridToWorld(0, 0) + tiles->GridToWorld(1, 0)) * 0.5f;
    WriteFile("media/maps/m/objects.ini", Text({Chest(1, between)}));
    Tile* first = tiles->GetTileAt(0, 0);
    ASSERT_TRUE(objects->ImportObjects("m", nullptr));
    WorldObject* chest = objects->m_interactableObjects[0];
    EXPECT_EQ(chest->parentTile, first);
    EXPECT_EQ(first->children.back(), chest);
    // Joining blocks the tile: it leaves the movement grid, its grid slot becomes null and the
    // adjacency lookup for (1, 0) falls from 1 to 0, while (1, 0) itself stays in the grid.
    EXPECT_FALSE(first->addedToMovementGrid);
    EXPECT_EQ(tiles->GetGridTile(0, 0), nullptr);
    EXPECT_EQ(tiles->GetAdjacency(1, 0), 0);
    ASSERT_EQ(tiles->m_extraConnections.size(), 1u);   // the jumps touching the cell went
    EXPECT_EQ(tiles->m_extraConnections[0].toX, 2);
    EXPECT_TRUE(tiles->GetTileAt(1, 0)->addedToMovementGrid);

    // In a zone the position counts from the zone's corner; in exploration the object starts hidden.
    objects->m_inExploration = [] { return true; };
    // The same file imported into a second zone: the record's x comes out 24 further than in the
    // first import, and no tile takes the object.
    Tilezone* east = tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, false);
    ASSERT_TRUE(objects->ImportObjects("m", east));
    EXPECT_NEAR(objects->m_interactableObjects[1]->position.x, between.x + 24.0f, 1e-5f);
    EXPECT_EQ(objects->m_interactableObjects[1]->parentTile, nullptr);
}

TEST_F(ObjectsFiles, ExportWritesTheTierSoTheMapImportsAgain)
{
    // With the map at tier 2, records of any other tier are skipped, so the loop below gives every
    // record tier 2, overriding the default that Board and Potion keep.
    tiles->m_mapTier = 2;
    std::vector<ObjectsFileRecord> records = {Chest(2, tiles->GridToWorld(1, 1)), Board(tiles->GridToWorld(2, 2)),
                                              Potion(tiles->GridToWorld(3, 3))};
    for (ObjectsFileRecord& r : records) {
        r.mapTier = 2;
    }
    WriteFile("media/maps/m/objects.ini", Text(records));
    ASSERT_TRUE(objects->ImportObjects("m", nullptr));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(objects->ExportObjects("m"));
    // Export announces itself on stdout and writes back to the path the import read.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Exporting equipment to file: media/maps/m/objects.ini\n");
    const std::string text = ReadFile("media/maps/m/objects.ini");
    // rfind at position 0 checks that the file starts with the count, a blank line and the first
    // record's tier.
    EXPECT_EQ(text.rfind("numObjects: 3\n\n(0): mapTier: 2\n", 0), 0u);
    // Spaces in display names are written as '+'.
    EXPECT_NE(text.find("(0): displayName: Iron+Sword\n"), std::string::npos);

    // The world is rebuilt from nothing, so the second import can only see what the export wrote.
    tiles->ClearTiles();
    objects->Clear();
    zone = tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    BuildFlat(4, 4);
    ASSERT_TRUE(objects->ImportObjects("m", nullptr));
    ASSERT_EQ(objects->m_interactableObjects.size(), 3u);
    EXPECT_EQ(objects->m_interactableObjects[0]->equipment->displayName, "Iron Sword");
    EXPECT_TRUE(objects->m_interactableObjects[1]->explorationInteractable);
    EXPECT_EQ(objects->m_interactableObjects[2]->itemQuantity, 4);
    ASSERT_TRUE(objects->ExportObjects("m"));
    // A second export of the re-imported map is byte-identical to the first, so every field
    // written survives import and export.
    EXPECT_EQ(ReadFile("media/maps/m/objects.ini"), text);
}

TEST_F(ObjectsFiles, BadFilesAndUnknownKindsAreReported)
{
    testing::internal::CaptureStdout();
    // A missing file fails the import and is reported twice, once for the attempt and once for the
    // failure, each with the full path.
    EXPECT_FALSE(objects->ImportObjects("none", nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing objects from file: media/maps/none/objects.ini\n"
              "[ERROR] Cannot import objects from file: media/maps/none/objects.ini\n");

    ObjectsFileRecord stranger = Chest(1, tiles->GridToWorld(2, 2));
    // Kind 24 has no catalogue model: that record is reported and skipped while the import still
    // succeeds with the chest after it, leaving one object.
    stranger.objectType = 24;
    WriteFile("media/maps/m/objects.ini", Text({stranger, Chest(1, tiles->GridToWorld(1, 1))}));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(objects->ImportObjects("m", nullptr));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "[ERROR] media/maps/m/objects.ini: object 0: kind 24 has no catalogue models"),
              std::string::npos);
    EXPECT_EQ(objects->m_interactableObjects.size(), 1u);

    ObjectsFileRecord escaping = Potion(glm::vec3(0.0f));
    escaping.itemModelFileName = "../../../etc/passwd";
    std::string badFlag = Text({Chest(1, glm::vec3(0.0f))});
    // 15 is the length of "interactable: 1", so only the flag's digit changes; the first match is
    // the record's own interactable line.
    badFlag.replace(badFlag.find("interactable: 1"), 15, "interactable: 7");
    // Each malformed file fails the whole import with a reason naming the record and the field;
    // the object count stays at 1, so a failed import adds nothing.
    const std::pair<std::string, std::string> cases[] = {
        {Text({escaping}), "object 0: itemModelFileName '../../../etc/passwd'"},
        {badFlag, "object 0: interactable '7' is not 0 or 1"},
        {"numObjects: 2\n\n", "numObjects 2 is more than the file holds"},
    };
    for (const auto& [text, reason] : cases) {
        WriteFile("media/maps/m/objects.ini", text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(objects->ImportObjects("m", nullptr));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[ERROR] Cannot import objects from file: media/maps/m/objects.ini: " + reason),
                  std::string::npos)
            << out;
        EXPECT_EQ(objects->m_interactableObjects.size(), 1u);
    }
}
