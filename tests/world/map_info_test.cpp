// Region and map-information files: what an import builds, the typed queries and their answers for
// a map without information, refused files, and the listing of map folders.
#include "WorldFixture.h"

#include "items/Equipment.h"
#include "platform/MapFolders.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"
#include "world/MapInfoFile.h"

#include <filesystem>
#include <sstream>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;
using worldtest::WorldFixture;

namespace {

// Builds a loot record whose item fields are fixed, so tests tell records apart only by tier and
// equipmentId.
MapLootRecord Loot(int tier, const std::string& id)
{
    MapLootRecord loot;
    loot.lootTier = tier;
    loot.item.equipType = 1;
    loot.item.displayName = "Old Sword";
    loot.item.displayDescription = "Still sharp";
    // The writer turns spaces into "+" (see "Sand+Temple" below), so a literal "+" here checks
    // that reading does not turn it back into a space.
    loot.item.fileName = "items/sword+1";
    loot.item.equipmentId = id;
    loot.item.equipmentImagePath = "equipment/sword.png";
    loot.item.quantity = 1;
    loot.item.currencyCost = 12.5f;
    loot.item.nftItem = true;
    loot.item.luck = 4;
    return loot;
}

// A full map record whose values the queries read back; its loot runs tier 1, 2, 1, so tier 1
// holds A then C.
MapInfoRecord SandTemple()
{
    MapInfoRecord r;
    r.displayName = "Sand Temple";
    r.description = "Hot and dry";
    r.selectImageFile = "map2.png";
    r.environment = 2;
    r.unusedA = 77;
    r.rewardMin = 5;
    r.rewardMax = 9;
    r.placementCount = 3;
    r.team1Facing = glm::vec3(0.0f, 0.0f, 1.0f);
    r.team2Facing = glm::vec3(0.0f, 0.0f, -1.0f);
    r.battleFocusX = 4;
    r.battleFocusY = 5;
    r.team1Cells = {{1, 1}, {2, 1}};
    r.team2Cells = {{7, 8}};
    r.tokenReward = 3;
    r.loot = {Loot(1, "A"), Loot(2, "B"), Loot(1, "C")};
    return r;
}

// Runs each test inside a fresh temp folder, so every relative media/ path lands there, and hands
// the tile manager a fake image loader that records which paths it was asked for.
struct MapData : WorldFixture {
    FakeImageLoader images;
    ScopedTempDir dir;
    std::unique_ptr<ScopedChdir> here;

    void SetUp() override
    {
        WorldFixture::SetUp();
        tiles->m_guiImageLoader = &images;
        // The working directory changes only after the base fixture is set up.
        here = std::make_unique<ScopedChdir>(dir.Path());
    }

    void TearDown() override
    {
        // Restores the original working directory before the base teardown runs and before the
        // temp folder is deleted.
        here.reset();
        WorldFixture::TearDown();
    }

    // Creates each missing parent folder first, so a path like media/maps/map2/map_info.ini can be
    // written into an empty temp folder.
    static void Write(const std::string& path, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFile(path, text);
    }

    // Serialises a record into text so a test can damage it before writing it out.
    static std::string Text(const MapInfoRecord& r)
    {
        std::ostringstream out;
        WriteMapInfoFile(out, r);
        return out.str();
    }
};

} // namespace

TEST_F(MapData, MapInfoLoadsOnceAndAnswersTheQueries)
{
    const std::string text = Text(SandTemple());
    // Spaces in the display name are stored as "+", and the import turns them back.
    ASSERT_NE(text.find("Sand+Temple"), std::string::npos);
    Write("media/maps/map2/map_info.ini", text);
    ASSERT_TRUE(tiles->ImportMapInfo("map2"));
    const MapInfo* info = tiles->FindMapInfo("map2");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->displayName, "Sand Temple");
    EXPECT_EQ(info->description, "Hot and dry");
    EXPECT_NE(info->selectImage, 0);
    // The bare file name from the record is looked up under media/images/map_select/.
    EXPECT_EQ(images.loaded.front(), "media/images/map_select/map2.png");
    EXPECT_EQ(info->placementCount, 3);
    EXPECT_EQ(info->team2Facing, glm::vec3(0.0f, 0.0f, -1.0f));
    // Team cells written as whole-number pairs come back as float pairs.
    EXPECT_EQ(info->team1Cells, (std::vector<std::pair<float, float>> {{1.0f, 1.0f}, {2.0f, 1.0f}}));
    EXPECT_EQ(info->tokenReward, 3);
    EXPECT_EQ(tiles->GetMapEnvironment("map2"), 2);
    EXPECT_EQ(tiles->GetMapRewardMin("map2"), 5);
    EXPECT_EQ(tiles->GetMapRewardMax("map2"), 9);
    EXPECT_EQ(tiles->GetBattleFocusGridX("map2"), 4);
    EXPECT_EQ(tiles->GetBattleFocusGridY("map2"), 5);

    // Loot by tier, in file order; "+" in a model path stays.
    EXPECT_EQ(tiles->CountMapLootItems("map2", 1), 2);
    // Index 1 within tier 1 skips A and B: B is tier 2 and does not count, so the answer is C.
    ASSERT_NE(tiles->GetMapLootItem("map2", 1, 1), nullptr);
    EXPECT_EQ(tiles->GetMapLootItem("map2", 1, 1)->equipmentId, "C");
    EXPECT_EQ(tiles->GetMapLootItem("map2", 1, 1)->fileName, "items/sword+1");
    // With tier 0, index 2 answers and index 3 does not, which matches the three records in total.
    EXPECT_EQ(tiles->GetMapLootItem("map2", 0, 2)->displayDescription, "Still sharp");
    EXPECT_TRUE(tiles->GetMapLootItem("map2", 0, 2)->nftItem);
    EXPECT_EQ(tiles->GetMapLootItem("map2", 0, 2)->luck, 4);
    EXPECT_EQ(tiles->CountMapLootItems("map2", 3), 0);
    EXPECT_EQ(tiles->GetMapLootItem("map2", 0, 3), nullptr);
    // Tier 2 holds only B, so index 1 is past its end.
    EXPECT_EQ(tiles->GetMapLootItem("map2", 2, 1), nullptr);

    // A second import of a loaded map does not read the file again; it prints a line and the list
    // keeps one entry.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(tiles->ImportMapInfo("map2"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Found map info: map2 already loaded into tilemanager list.\n");
    EXPECT_EQ(tiles->m_mapInfos.size(), 1u);

    // Letter case matters; a map without information answers the defaults.
    EXPECT_EQ(tiles->FindMapInfo("Map2"), nullptr);
    // An unknown map answers environment 1, reward 0 and no loot rather than failing.
    EXPECT_EQ(tiles->GetMapEnvironment("Map2"), 1);
    EXPECT_EQ(tiles->GetMapRewardMax("Map2"), 0);
    EXPECT_EQ(tiles->CountMapLootItems("Map2", 1), 0);
}

TEST_F(MapData, MissingDamagedOrUnsafeMapInfoIsRefused)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tiles->ImportMapInfo("nowhere"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing map Info from file: media/maps/nowhere/map_info.ini\n"
              "[ERROR] Cannot import map info from file: media/maps/nowhere/map_info.ini\n");

    // Each case should be refused with its own reason, after the "[ERROR]" line naming the file.
    MapInfoRecord outside = SandTemple();
    outside.selectImageFile = "../../secret.png";
    MapInfoRecord lootOutside = SandTemple();
    lootOutside.loot[2].item.equipmentImagePath = "/etc/passwd";
    std::string shortCount = Text(SandTemple());
    // "numLoot: 3" is ten characters; the count claims four records where three were written.
    shortCount.replace(shortCount.find("numLoot: 3"), 10, "numLoot: 4");
    std::string notANumber = Text(SandTemple());
    // The first "reward: 5" in the text belongs to the minimum, since the reason names rewardMin;
    // its value becomes a letter.
    notANumber.replace(notANumber.find("reward: 5"), 9, "reward: x");
    const std::pair<std::string, std::string> cases[] = {
        {Text(outside), "select image '../../secret.png'"},
        {Text(lootOutside), "loot 2: image '/etc/passwd'"},
        {shortCount, "numLoot 4 is more than the file holds"},
        {notANumber, "rewardMin 'x' is not a whole number"},
    };
    // Every case overwrites the same file, so each import sees only that case's text.
    for (const auto& [text, reason] : cases) {
        Write("media/maps/bad/map_info.ini", text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(tiles->ImportMapInfo("bad"));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[ERROR] Cannot import map info from file: media/maps/bad/map_info.ini: " + reason),
                  std::string::npos)
            << out;
        // A refused file leaves no record under its map name.
        EXPECT_EQ(tiles->FindMapInfo("bad"), nullptr);
    }

    testing::internal::CaptureStdout();
    // A map name that climbs out of media/maps is refused as well.
    EXPECT_FALSE(tiles->ImportMapInfo("../bad"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[ERROR]"), std::string::npos);
}

TEST_F(MapData, RegionCellsNameTheZonesMaps)
{
    // Cells 1 and 2 share the coordinates 1,0.
    Write("media/regions/region11.ini",
          "regionName: Green+Hills\nnumCells: 3\n\n(0): regionX: 0\n(0): regionY: 0\n(0): mapFolder: map2\n\n"
          "(1): regionX: 1\n(1): regionY: 0\n(1): mapFolder: desert\n\n"
          "(2): regionX: 1\n(2): regionY: 0\n(2): mapFolder: shadowed\n\n");
    ASSERT_TRUE(tiles->ImportRegion("region11"));
    EXPECT_EQ(tiles->m_regionName, "Green Hills");
    ASSERT_EQ(tiles->m_regionCells.size(), 3u);
    // At 1,0 the earlier cell, desert, wins over shadowed; 1,1 has no cell and gets "no_map".
    EXPECT_EQ(tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, true)->mapName, "desert");
    EXPECT_EQ(tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 36.0f), 1, 1, true)->mapName, "no_map");

    Write("media/regions/evil.ini", "regionName: Evil\nnumCells: 1\n(0): regionX: 0\n(0): regionY: 0\n"
                                    "(0): mapFolder: ../../etc\n");
    // Three refusals: an unsafe map folder, a missing file, and a region name that leaves
    // media/regions.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tiles->ImportRegion("evil"));
    EXPECT_FALSE(tiles->ImportRegion("missing"));
    EXPECT_FALSE(tiles->ImportRegion("../regions/evil"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ERROR] Cannot import region from file: media/regions/evil.ini: cell 0: map folder '../../etc'"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[ERROR] Cannot import region from file: media/regions/missing.ini\n"), std::string::npos);
    // Failed imports leave the region loaded before them as it was.
    EXPECT_EQ(tiles->m_regionName, "Green Hills");
    EXPECT_EQ(tiles->m_regionCells.size(), 3u);
    tiles->ClearRegion();
    EXPECT_TRUE(tiles->m_regionCells.empty());
}

TEST_F(MapData, MapFoldersAreListedByNameWithoutTheSkippedOnes)
{
    // Of these folders only map2 and desert should be listed; readme.txt is a file, not a folder.
    for (const char* folder : {"map2", "desert", "test_export", "region_maps", "old.map"}) {
        std::filesystem::create_directories(std::string("media/maps/") + folder);
    }
    WriteFile("media/maps/readme.txt", "x");
    // The list comes back sorted by name.
    EXPECT_EQ(platform::ListMapFolders(), (std::vector<std::string> {"desert", "map2"}));
    EXPECT_EQ(GetMapFolderCount(), 2);
    EXPECT_EQ(GetMapFolderName(1), "map2");
    // An index past the end, or a negative one, gives an empty name.
    EXPECT_EQ(GetMapFolderName(2), "");
    EXPECT_EQ(GetMapFolderName(-1), "");

    Write("media/maps/map2/map_info.ini", Text(SandTemple()));
    testing::internal::CaptureStdout();
    tiles->LoadAllMapInfos();   // desert has no file: its line, and map2 still loads
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ERROR] Cannot import map info from file: media/maps/desert/map_info.ini"), std::string::npos);
    EXPECT_NE(tiles->FindMapInfo("map2"), nullptr);

    // With media/maps gone the listing fails: the count is 0 and the failure goes to stderr.
    std::filesystem::remove_all("media/maps");
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetMapFolderCount(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("listFilesInDirectory() failed with error: "),
              std::string::npos);
}
