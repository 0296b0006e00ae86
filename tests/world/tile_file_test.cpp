// Tile files: a one-zone map written and read back whole, the frame of a zone's corner, which tiles
// take grid cells, and damaged or unsafe files refused before anything changes.
#include "StackFixture.h"

#include "render/InstanceRenderer.h"
#include "support/TestSupport.h"
#include "world/DynamicObject.h"
#include "world/TileFile.h"

#include <filesystem>
#include <sstream>

using testsupport::ReadFile;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;
using worldtest::StackFixture;

namespace {

// Model paths for the two children that a tile's side and water links point at; the round trip
// later expects the water child to come back with this path.
constexpr const char* kSide = "media/assets/qbt/tileset/side/side_tile01.qbt";
constexpr const char* kWater = "media/assets/qbt/tileset/water/water_tile_middle.qbt";

// Each test runs inside its own temporary directory that holds media/maps/rt, so ImportTiles("rt")
// and ExportTiles("rt") read and write media/maps/rt/tiles.ini there.
struct TileFiles : StackFixture {
    ScopedTempDir dir;
    std::unique_ptr<ScopedChdir> here;

    void SetUp() override
    {
        StackFixture::SetUp();
        // The base fixture is set up before the change of directory, so every relative path in the
        // tests resolves inside the temporary directory.
        here = std::make_unique<ScopedChdir>(dir.Path());
        std::filesystem::create_directories("media/maps/rt");
    }

    void TearDown() override
    {
        // Leaves the temporary directory first, then tears down the base fixture, the reverse of
        // SetUp's order.
        here.reset();
        StackFixture::TearDown();
    }

    WorldObject* AddChild(Tile* tile, const char* model, const glm::vec3& offset)
    {
        // The rotation (0.1, 0.2, 0.3) and the final 2 come back after the round trip as
        // rotation.z 0.3 and wallType 2, which the first test checks.
        WorldObject* o = objects->CreateObject(model, tile->position + offset, glm::vec3(0.1f, 0.2f, 0.3f), 0.5f, 2);
        // The child is linked both ways, to its tile and in the tile's children list, as an
        // imported child is expected to be.
        o->hasParentTile = true;
        o->parentTile = tile;
        tile->children.push_back(o);
        return o;
    }

    // A file of one tile at the cell, written by the writer.
    static std::string OneTile(int gx, int gy, bool added, const glm::vec3& at = glm::vec3(1.2f, 0.0f, 1.2f))
    {
        // A 10 x 10 grid record with one tile of kTileModel at scale 0.075 and one tree_1 dynamic
        // object at (5, 0, 5); the damaged-file cases edit this text, so it must contain lines
        // such as "numTiles: 1" and "position: 1.2 0 1.2".
        TileFileRecord r;
        r.gridTilesX = 10;
        r.gridTilesY = 10;
        TileFileTile t;
        t.modelName = kTileModel;
        t.position = at;
        t.scale = 0.075f;
        t.gridX = gx;
        t.gridY = gy;
        t.addedToMovementGrid = added;
        t.dynamicObjects.push_back({"tree_1", glm::vec3(5.0f, 0.0f, 5.0f), glm::vec3(0.0f), 1.0f});
        r.tiles.push_back(t);
        std::ostringstream out;
        WriteTileFile(out, r);
        return out.str();
    }
};

} // namespace

TEST_F(TileFiles, ExportThenImportGivesBackTheWholeMap)
{
    // The tile cache is sized like the grid before any tile is added.
    tiles->CreateGrid(10, 10);
    tiles->AllocateTileCache(10, 10);
    std::vector<Tile*> made;
    for (int i = 0; i < 4; ++i) {
        // Heights 0.6 × i tell the tiles apart after import; tile 3 sits in row 7, the others in
        // row 0.
        made.push_back(AddTile(i, i == 3 ? 7 : 0, 0.6f * static_cast<float>(i)));
    }
    // Only the recorded x changes, so the file says "gridCoords: 4 7" and the import puts the tile
    // in cell (4, 7).
    made[3]->gridCoords[0] = 4;
    // The largest values the importer accepts: arrangement 14 passes, while 15 is refused in the
    // damaged-file cases.
    made[3]->tilesetBlobIndex = 255;
    made[3]->tilesetArrangement = 14;
    made[3]->tilesetScene = TILESET__WATER;
    made[3]->createWater = false;
    // Written with the flag off, this tile must come back outside the movement grid, so cell (2,
    // 0) stays empty.
    made[2]->addedToMovementGrid = false;
    // An interactable child first: not written, and the roles count only the written ones.
    WorldObject* chest = objects->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, made[1]->position, glm::vec3(0.0f),
                                                        1.0f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = made[1];
    made[1]->children.push_back(chest);
    WorldObject* side = AddChild(made[1], kSide, glm::vec3(0.0f, -0.3f, 1.2f));
    side->undersideTile = true;
    WorldObject* water = AddChild(made[1], kWater, glm::vec3(0.0f, -0.6f, 0.0f));
    // The file stores these links as places among the written children; with the chest left out,
    // the water child is 1 and the side child 0.
    made[1]->sideFrontTile = side;
    made[1]->waterTile = water;
    auto* tree = new DynamicObject(objects.get(), "tree_1", made[1]->position + glm::vec3(0.3f, 0.0f, 0.0f),
                                   glm::vec3(0.0f, 1.5f, 0.0f), 0.8f);
    tree->hasParentTile = true;
    tree->parentTile = made[1];
    made[1]->dynamicObjects.push_back(tree);
    // Two jumps; the import must keep their count and their order.
    tiles->AddExtraConnection(0, 0, 2, 0);
    tiles->AddExtraConnection(3, 7, 1, 0);

    ASSERT_TRUE(tiles->ExportTiles("rt"));
    const std::string text = ReadFile("media/maps/rt/tiles.ini");
    EXPECT_NE(text.find("\n(3): gridCoords: 4 7\n"), std::string::npos);
    EXPECT_NE(text.find("(1): numChildren: 2\n(1): modelName: "), std::string::npos);   // prefix: full-list place
    EXPECT_NE(text.find("(1): waterTile: 1\n(1): sideFrontTile: 0\n"), std::string::npos);

    // Tiles and objects are both cleared so that everything checked below can only have come from
    // the file.
    tiles->ClearTiles();
    objects->Clear();
    // A zone at grid (0, 0) adds no offset, so the imported positions equal the exported ones.
    Tilezone* back = tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    // false reads tiles.ini; true would read placement_tiles.ini instead.
    ASSERT_TRUE(tiles->ImportTiles("rt", back, false));
    ASSERT_EQ(back->tiles.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const Tile* t = back->tiles[i];
        EXPECT_EQ(t->modelInstance->modelTemplate->name, kTileModel);
        EXPECT_NEAR(t->position.y, 0.6f * i, 1e-5f);
        EXPECT_FLOAT_EQ(t->scale, 0.075f);
    }
    const Tile* wet = back->tiles[1];
    ASSERT_EQ(wet->children.size(), 2u);
    // The links are rebuilt to point at the imported children, not at the destroyed ones.
    EXPECT_EQ(wet->sideFrontTile, wet->children[0]);
    EXPECT_EQ(wet->waterTile, wet->children[1]);
    EXPECT_TRUE(wet->children[0]->undersideTile);
    EXPECT_EQ(wet->children[0]->wallType, 2);
    EXPECT_EQ(wet->children[1]->parts[0]->modelTemplate->name, kWater);
    EXPECT_NEAR(wet->children[1]->rotation.z, 0.3f, 1e-6f);
    ASSERT_EQ(wet->dynamicObjects.size(), 1u);
    EXPECT_EQ(wet->dynamicObjects[0]->name, "tree_1");
    EXPECT_NEAR(wet->dynamicObjects[0]->scale, 0.8f, 1e-6f);
    // The dynamic object is linked back to its new tile.
    EXPECT_EQ(wet->dynamicObjects[0]->parentTile, wet);
    const Tile* last = back->tiles[3];
    EXPECT_EQ(last->gridCoords[0], 4);
    EXPECT_EQ(last->gridCoords[1], 7);
    EXPECT_EQ(last->tilesetBlobIndex, 255);
    EXPECT_EQ(last->tilesetArrangement, 14);
    EXPECT_EQ(last->tilesetScene, TILESET__WATER);
    EXPECT_FALSE(last->createWater);
    // The file's cell (4, 7) is the one the imported tile takes in the grid.
    EXPECT_EQ(tiles->GetGridTile(4, 7), last);
    EXPECT_EQ(tiles->GetGridTile(2, 0), nullptr);   // not added to the movement grid
    EXPECT_FALSE(back->tiles[2]->addedToMovementGrid);
    ASSERT_EQ(tiles->m_extraConnections.size(), 2u);
    EXPECT_EQ(tiles->m_extraConnections[1].fromX, 3);
    EXPECT_EQ(tiles->m_extraConnections[1].toY, 0);
}

TEST_F(TileFiles, ZonesPlaceTilesFromTheirCornerButNotDynamicObjects)
{
    WriteFile("media/maps/rt/tiles.ini", OneTile(0, 0, true));
    // A zone at grid (1, 0) shifts tile positions by one zone width in x: 1.2 + 24 = 25.2, while z
    // keeps 1.2.
    Tilezone* east = tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, false);
    ASSERT_TRUE(tiles->ImportTiles("rt", east, false));
    ASSERT_EQ(east->tiles.size(), 1u);
    EXPECT_NEAR(east->tiles[0]->position.x, 25.2f, 1e-5f);
    EXPECT_NEAR(east->tiles[0]->position.z, 1.2f, 1e-5f);
    // Dynamic objects keep the file's position with no zone offset.
    EXPECT_EQ(east->tiles[0]->dynamicObjects[0]->position, glm::vec3(5.0f, 0.0f, 5.0f));
}

TEST_F(TileFiles, OnlyPlacedTilesOutsideExplorationTakeACell)
{
    struct Case {
        int gx;
        int gy;
        bool added;
        bool exploring;
        bool takesCell;
    };
    // Only the first case takes cell (2, 3): the second has no cell, the third is not added to the
    // movement grid, and the fourth is imported while exploring.
    const Case cases[] = {
        {2, 3, true, false, true},
        {-1, -1, true, false, false},
        {2, 3, false, false, false},
        {2, 3, true, true, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty manager and a fresh zone, so no cell is left over from
        // the case before.
        tiles->ClearTiles();
        zone = tiles->CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
        tiles->m_view.gameState = c.exploring ? GAME_STATE__EXPLORATION : GAME_STATE__BATTLE;
        WriteFile("media/maps/rt/tiles.ini", OneTile(c.gx, c.gy, c.added));
        ASSERT_TRUE(tiles->ImportTiles("rt", zone, false));
        ASSERT_EQ(zone->tiles.size(), 1u);
        EXPECT_EQ(tiles->GetGridTile(2, 3) != nullptr, c.takesCell) << c.gx << c.added << c.exploring;
        // Tiles imported during exploration are also created hidden.
        EXPECT_EQ(zone->tiles[0]->modelInstance->visible, !c.exploring);
    }
}

TEST_F(TileFiles, MissingDamagedOrUnsafeFilesChangeNothing)
{
    // Nine tiles in a 3 × 3 grid; every refused import must leave exactly this behind.
    BuildFlat(3, 3);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(tiles->ImportTiles("absent", zone, false));
    // A missing file gives exactly these two lines and nothing more.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Importing tiles from file: media/maps/absent/tiles.ini for tilezone grid: (0, 0)\n"
              "[ERROR] Cannot import tiles from file: media/maps/absent/tiles.ini\n");

    // Replaces the first occurrence of from, so each from string must appear in the written text.
    auto edit = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string good = OneTile(1, 1, true);
    // Each case breaks one field, and its reason must follow the path in the error line.
    const std::pair<std::string, std::string> cases[] = {
        {edit(good, "addedToMovementGrid: 1", "addedToMovementGrid: 2"), "tile 0: addedToMovementGrid '2' is not 0 or 1"},
        {edit(good, "numTiles: 1", "numTiles: 2"), "header: numTiles 2 is more than the file holds"},
        {edit(good, "gridTilesX: 10", "gridTilesX: 5000"), "header: grid 5000 x 10"},
        {edit(good, "tilesetArrangement: 0", "tilesetArrangement: 15"), "tile 0: tilesetArrangement 15 is not 0 to 14"},
        {edit(good, "tilesetScene: 0", "tilesetScene: 14"), "tile 0: tilesetScene 14 is not 0 to 13"},
        {edit(good, "position: 1.2 0 1.2", "position: nan 0 1.2"), "tile 0: position 'nan' is not a finite number"},
        {edit(good, "position: 1.2 0 1.2", "position: 1e30 0 1.2"), "tile 0: position lies beyond any map"},
        {edit(good, "scale: 0.075", "scale: -1"), "tile 0: scale -1 is out of range"},
        {edit(good, "dynamicObjectScale: 1", "dynamicObjectScale: x"), "tile 0 dynamic object 0: dynamicObjectScale"},
    };
    for (const auto& [text, reason] : cases) {
        WriteFile("media/maps/rt/tiles.ini", text);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(tiles->ImportTiles("rt", zone, false));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("[ERROR] Cannot import tiles from file: media/maps/rt/tiles.ini: " + reason),
                  std::string::npos)
            << out;
        // A file refused at any field leaves the zone's tiles and the grid size as they were.
        EXPECT_EQ(zone->tiles.size(), 9u);
        EXPECT_EQ(tiles->m_gridTilesX, 3);
    }
    testing::internal::CaptureStdout();
    // Names that climb out of media/maps are refused for import as well as export; only the
    // export's error line is checked.
    EXPECT_FALSE(tiles->ImportTiles("../rt", zone, false));
    EXPECT_FALSE(tiles->ExportTiles("../../x"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[ERROR] Cannot export tiles to file: "), std::string::npos);
}

TEST_F(TileFiles, PlacementReadsItsOwnFile)
{
    WriteFile("media/maps/rt/tiles.ini", OneTile(0, 0, true));
    WriteFile("media/maps/rt/placement_tiles.ini", OneTile(5, 5, true));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(tiles->ImportTiles("rt", zone, true));
    // rfind at position 0 checks that the output begins with the placement line.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(
                  "Importing placement tiles from file: media/maps/rt/placement_tiles.ini\n", 0),
              0u);
    // Cell (5, 5) comes from placement_tiles.ini; cell (0, 0), which only tiles.ini holds, stays
    // empty.
    EXPECT_NE(tiles->GetGridTile(5, 5), nullptr);
    EXPECT_EQ(tiles->GetGridTile(0, 0), nullptr);
}
