// The map editor's controls and edits, headless over the tile manager, its world objects and its
// particles: the panel's table, creating and deleting tiles, heights, tilesets, children, jumps, and
// the export folder written and checked.
#include "StackFixture.h"

#include "support/TestSupport.h"
#include "world/DynamicObject.h"
#include "world/MapEditor.h"
#include "world/ObjectCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

using worldtest::FakeCharacter;
using worldtest::StackFixture;

TEST(MapEditorPanel, ControlsDoNotOverlapAndAHitIsStrictlyInside)
{
    float right = 0.0f;
    float bottom = 0.0f;
    for (int i = 0; i < kMapEditorControlCount; ++i) {
        const MapEditorRect& a = GetMapEditorControlLayout(i).rect;
        right = std::max(right, a.x + a.w);
        bottom = std::max(bottom, a.y + a.h);
        for (int j = i + 1; j < kMapEditorControlCount; ++j) {
            const MapEditorRect& b = GetMapEditorControlLayout(j).rect;
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << GetMapEditorControlLayout(i).label << " and " << GetMapEditorControlLayout(j).label;
        }
    }
    EXPECT_EQ(right, 1060.0f);
    EXPECT_EQ(bottom, 595.0f);

    const MapEditorRect& create = GetMapEditorControlLayout(MAP_EDITOR_CONTROL__CREATE).rect;
    EXPECT_STREQ(GetMapEditorControlLayout(MAP_EDITOR_CONTROL__CREATE).label, "Create");
    EXPECT_EQ(create.x, 600.0f);
    EXPECT_EQ(create.y, 60.0f);
    const struct {
        float x, y;
        bool inside;
    } points[] = {{601, 61, true}, {699, 94, true}, {600, 70, false}, {700, 70, false}, {650, 60, false}, {650, 95, false}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(MapEditorRectContains(create, p.x, p.y), p.inside);
    }
}

namespace {

struct MapEditorEdits : StackFixture {
    MapEditorState state;
    FakeCharacter hero;

    void SetUp() override
    {
        StackFixture::SetUp();
        std::srand(7);
        // Every tileset the editor steps through has a top model for the empty arrangement.
        const struct {
            int tileset;
            const char* model;
        } tops[] = {
            {TILESET__STONE, "media/assets/qbt/tileset/stone_tiles/0_empty_1.qbt"},
            {TILESET__WOOD, "media/assets/qbt/tileset/wood_tiles/0_empty_1.qbt"},
            {TILESET__SAND, "media/assets/qbt/tileset/sand/0_empty_1.qbt"},
            {TILESET__SNOW, "media/assets/qbt/tileset/snow/0_empty_1.qbt"},
            {TILESET__CAVE, "media/assets/qbt/tileset/cave/0_empty_1.qbt"},
            {TILESET__DEBUG, "media/assets/qbt/tileset/debug/0_empty_1.qbt"},
        };
        for (const auto& t : tops) {
            Register(t.tileset, 0, {t.model});
        }
        tiles->CreateGrid(5, 5);
        tiles->AllocateTileCache(5, 5);
    }

    // A grass tile with autotiling in its cell.
    Tile* Place(int x, int y, float height = 0.0f)
    {
        Tile* t = tiles->CreateTile(kTileModel, tiles->GridToWorld(x, y) + glm::vec3(0.0f, height, 0.0f),
                                    glm::vec3(0.0f), 0.075f, x, y, 0, false, TILESET__GRASS);
        zone->tiles.push_back(t);
        tiles->SetGridTile(x, y, t);
        tiles->MarkTileLayoutChanged();
        return t;
    }

    void Cursor(int x, int y) { tiles->SetCursorGridPosition(x, y); }

    // A catalogue model of kind 1 made of one test file, so "Create Object" has something to place.
    void AddGrassModel(testsupport::ScopedTempDir& dir)
    {
        const std::string path = dir.File("grass.qbt");
        worldtest::WriteTestModel(path, {"Grass"});
        objects->AddCatalogueModel(OBJECT_KIND__GRASS, path);
    }
};

} // namespace

TEST_F(MapEditorEdits, CreateMakesAGrassTileAtTheCellCentreUnlessOneStandsNear)
{
    Place(2, 2);   // the next cell: 2.4 away, too far to block
    hero.tilezone = zone;
    battle.current = &hero;
    Cursor(2, 3);
    ASSERT_EQ(tiles->GetCursorTile(), nullptr);
    state.selectedChild = 4;
    Tile* made = MapEditorCreateTile(*tiles, state);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->modelInstance->modelTemplate->name, std::string(kTileModel));   // Grass, arrangement 0, first
    EXPECT_EQ(made->position, tiles->GridToWorld(2, 3));
    EXPECT_EQ(made->tilesetScene, TILESET__GRASS);
    EXPECT_EQ(made->tilesetBlobIndex, 0);
    EXPECT_EQ(made->rotation, glm::vec3(0.0f));
    EXPECT_EQ(tiles->GetGridTile(2, 3), made);
    EXPECT_EQ(tiles->GetCursorTile(), made);
    EXPECT_EQ(zone->tiles.back(), made);
    EXPECT_EQ(state.selectedChild, 0);
    // It scales in from 0 to its scale over 0.25 s.
    EXPECT_TRUE(made->scaleTrack.active);
    EXPECT_FLOAT_EQ(made->scaleTrack.start, 0.0f);
    EXPECT_FLOAT_EQ(made->scaleTrack.end, 0.075f);
    EXPECT_FLOAT_EQ(made->scaleTrack.duration, 0.25f);
    // The cell can be walked into at once.
    EXPECT_EQ(tiles->GetAdjacency(2 + 2 * 5, 2 + 3 * 5), 1);

    // A tile outside the grid but within 2.0 of the centre blocks the cell; a removed one does not.
    Cursor(4, 4);
    Tile* loose = Place(4, 4);
    tiles->RemoveTileFromGrid(4, 4);
    loose->gridCoords[0] = loose->gridCoords[1] = -1;
    loose->position += glm::vec3(1.9f, 0.0f, 0.0f);
    tiles->MarkTileLayoutChanged();
    tiles->SetCursorGridPosition(4, 4);
    EXPECT_EQ(MapEditorCreateTile(*tiles, state), nullptr);
    loose->removed = true;
    EXPECT_NE(MapEditorCreateTile(*tiles, state), nullptr);

    // Without a current character's zone the map's first zone takes the tile, never no zone at all.
    battle.current = nullptr;
    Cursor(1, 1);
    Tile* second = MapEditorCreateTile(*tiles, state);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(std::find(zone->tiles.begin(), zone->tiles.end(), second), zone->tiles.end());
}

TEST_F(MapEditorEdits, DeleteThrowsDebrisAndEmptiesTheCell)
{
    Place(1, 1);
    Tile* t = Place(2, 1);
    Cursor(2, 1);
    state.selectedChild = 2;
    state.firstJumpTile = t;
    tiles->AddExtraConnection(1, 1, 2, 1);
    ASSERT_TRUE(MapEditorDeleteTile(*tiles, state));
    EXPECT_EQ(tiles->GetCursorTile(), nullptr);
    EXPECT_EQ(tiles->GetTileAt(2, 1), nullptr);
    EXPECT_EQ(tiles->GetGridTile(2, 1), nullptr);
    EXPECT_TRUE(tiles->m_extraConnections.empty());
    EXPECT_EQ(tiles->GetAdjacency(1 + 5, 2 + 5), 0);
    EXPECT_EQ(zone->tiles.size(), 1u);
    EXPECT_EQ(state.selectedChild, 0);
    EXPECT_EQ(state.firstJumpTile, nullptr);
    ASSERT_EQ(particles->GetParticles().size(), 5u);
    const glm::vec3 centre = tiles->GridToWorld(2, 1);
    for (const auto& p : particles->GetParticles()) {
        EXPECT_EQ(p->colour, glm::vec4(0.18f, 0.132f, 0.1f, 1.0f));
        EXPECT_FLOAT_EQ(p->scale, 0.075f);
        EXPECT_FLOAT_EQ(p->position.y, centre.y + 0.5f);
        EXPECT_LE(std::abs(p->position.x - centre.x), 1.2f);
        EXPECT_LE(std::abs(p->position.z - centre.z), 1.2f);
        EXPECT_GE(p->velocity.y, 5.0f);
        EXPECT_LT(p->velocity.y, 10.0f);
    }
    // Nothing at the cursor: nothing to delete.
    EXPECT_FALSE(MapEditorDeleteTile(*tiles, state));
}

TEST_F(MapEditorEdits, MoveTileStepsByHeightAndNeverBelowTheGround)
{
    const struct {
        float height;
        bool up;
        float after;
        bool eased;
    } cases[] = {{0.5f, false, 0.5f, false}, {0.6f, false, 0.0f, true}, {1.2f, true, 1.8f, true}};
    int x = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.up ? " up" : " down"));
        Tile* t = Place(x, 0, c.height);
        Cursor(x++, 0);
        state.selectedChild = 3;
        MapEditorMoveTile(*tiles, state, c.up);
        EXPECT_FLOAT_EQ(t->position.y, c.after);
        EXPECT_EQ(t->positionTrack.active, c.eased);
        if (c.eased) {
            EXPECT_FLOAT_EQ(t->positionTrack.start.y, c.height);
            EXPECT_FLOAT_EQ(t->positionTrack.end.y, c.after);
            EXPECT_FLOAT_EQ(t->positionTrack.duration, 0.25f);
        }
        EXPECT_EQ(state.selectedChild, 0);
    }
    // Raising a tile answers the character standing on it, who jumps; lowering answers nobody.
    Tile* t = Place(4, 4);
    Cursor(4, 4);
    hero.tile = t;
    battle.characters.push_back(&hero);
    EXPECT_EQ(MapEditorMoveTile(*tiles, state, true), &hero);
    EXPECT_EQ(MapEditorMoveTile(*tiles, state, false), nullptr);
    hero.removed = true;
    EXPECT_EQ(MapEditorMoveTile(*tiles, state, true), nullptr);
}

TEST_F(MapEditorEdits, SwitchTilesetWalksTheGroundTilesetsAndLeavesTheOthers)
{
    Tile* t = Place(2, 2);
    Cursor(2, 2);
    const int walk[] = {TILESET__STONE, TILESET__WOOD, TILESET__SAND, TILESET__SNOW,
                        TILESET__CAVE,  TILESET__DEBUG, TILESET__GRASS};
    // Tilesets without side models say so as their sides are built.
    testing::internal::CaptureStdout();
    for (int expected : walk) {
        state.selectedChild = 1;
        MapEditorSwitchTileset(*tiles, state);
        EXPECT_EQ(t->tilesetScene, expected);
        EXPECT_EQ(state.selectedChild, 0);
    }
    // The top model follows the tileset.
    MapEditorSwitchTileset(*tiles, state);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(t->modelInstance->modelTemplate->name, "media/assets/qbt/tileset/stone_tiles/0_empty_1.qbt");

    // A bridge keeps its tileset and its pieces; only the selected child goes back to 0.
    t->MakeBridge();
    const size_t pieces = t->children.size();
    state.selectedChild = 2;
    MapEditorSwitchTileset(*tiles, state);
    EXPECT_EQ(t->tilesetScene, TILESET__BRIDGE);
    EXPECT_EQ(t->children.size(), pieces);
    EXPECT_EQ(state.selectedChild, 0);
}

TEST_F(MapEditorEdits, ChildrenArePlacedSelectedCycledEditedAndDeleted)
{
    testsupport::ScopedTempDir dir;
    AddGrassModel(dir);
    Tile* t = Place(2, 2);
    Cursor(2, 2);
    state.randomVariance = false;
    WorldObject* grass = MapEditorCreateObject(*tiles, state);
    ASSERT_NE(grass, nullptr);
    EXPECT_EQ(grass->kind, OBJECT_KIND__GRASS);
    EXPECT_EQ(grass->position, t->position + glm::vec3(0.0f, 0.225f, 0.0f));
    EXPECT_FLOAT_EQ(grass->scale, GetObjectKindDefaultScale(OBJECT_KIND__GRASS));
    EXPECT_EQ(grass->parentTile, t);
    ASSERT_EQ(t->children.size(), 1u);
    EXPECT_EQ(state.selectedChild, 0);

    // One child: cycling stays on it.
    MapEditorCycleChild(*tiles, state);
    EXPECT_EQ(state.selectedChild, 0);

    // The arrows edit the selected child, every part with it.
    MapEditorScaleChild(*tiles, state, 1.0f);
    MapEditorTurnChild(*tiles, state, -1.0f);
    MapEditorMoveChild(*tiles, state, 2, 1.0f);
    EXPECT_FLOAT_EQ(grass->scale, 0.08f);
    EXPECT_FLOAT_EQ(grass->rotation.y, 6.2831855f - 0.08726647f);
    EXPECT_FLOAT_EQ(grass->position.z, t->position.z + 0.075f);
    ASSERT_FALSE(grass->parts.empty());
    EXPECT_EQ(grass->parts[0]->position, grass->position);
    EXPECT_EQ(grass->parts[0]->rotation, grass->rotation);

    // With variance the second lands within 1.2 of the tile in x and z, turned, and becomes selected.
    state.randomVariance = true;
    WorldObject* second = MapEditorCreateObject(*tiles, state);
    ASSERT_NE(second, nullptr);
    EXPECT_LE(std::abs(second->position.x - t->position.x), 1.2f);
    EXPECT_LE(std::abs(second->scale - 0.075f), 0.01f);
    EXPECT_EQ(state.selectedChild, 1);
    MapEditorCycleChild(*tiles, state);
    EXPECT_EQ(state.selectedChild, 0);

    // A palm tree joins the tile's dynamic objects.
    testing::internal::CaptureStdout();   // no description file in this folder: its line is expected
    MapEditorCreateDynamicObject(*tiles, state);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(t->dynamicObjects.size(), 1u);
    EXPECT_EQ(t->dynamicObjects[0]->name, "palm_tree");
    EXPECT_FLOAT_EQ(t->dynamicObjects[0]->scale, 1.0f);

    // Deleting child 0 keeps the index at 0; a hidden child list does not stop the controls.
    state.showChildren = false;
    MapEditorDeleteChild(*tiles, state);
    ASSERT_EQ(t->children.size(), 1u);
    EXPECT_EQ(t->children[0], second);
    EXPECT_TRUE(grass->removed);
    EXPECT_EQ(state.selectedChild, 0);
    // An index past the children edits nothing.
    state.selectedChild = 5;
    const float scale = second->scale;
    MapEditorScaleChild(*tiles, state, 1.0f);
    MapEditorDeleteChild(*tiles, state);
    EXPECT_FLOAT_EQ(second->scale, scale);
    EXPECT_EQ(t->children.size(), 1u);

    // The object kind runs 1 to 23 and round, never to 0.
    state.objectKind = 22;
    MapEditorSwitchObject(state);
    EXPECT_EQ(state.objectKind, 23);
    MapEditorSwitchObject(state);
    EXPECT_EQ(state.objectKind, 1);
}

TEST_F(MapEditorEdits, ConnectJumpMakesOneWayJumpsFromTheFirstTile)
{
    Tile* from = Place(3, 4, 2.4f);
    Place(0, 0);
    Cursor(3, 4);
    MapEditorConnectJump(*tiles, state);
    EXPECT_EQ(FindMapEditorFirstJumpTile(*tiles, state), from);
    MapEditorConnectJump(*tiles, state);   // the same tile again changes nothing
    EXPECT_EQ(FindMapEditorFirstJumpTile(*tiles, state), from);
    EXPECT_TRUE(tiles->m_extraConnections.empty());

    Cursor(0, 0);
    MapEditorConnectJump(*tiles, state);
    EXPECT_EQ(FindMapEditorFirstJumpTile(*tiles, state), nullptr);
    ASSERT_EQ(tiles->m_extraConnections.size(), 1u);
    const GridConnection& c = tiles->m_extraConnections[0];
    EXPECT_EQ((std::vector<int> {c.fromX, c.fromY, c.toX, c.toY}), (std::vector<int> {3, 4, 0, 0}));
    EXPECT_EQ(tiles->GetAdjacency(3 + 4 * 5, 0), 2);
    EXPECT_EQ(tiles->GetAdjacency(0, 3 + 4 * 5), 0);

    // A first tile that has gone since is no first tile.
    Cursor(3, 4);
    MapEditorConnectJump(*tiles, state);
    tiles->ClearTiles();
    EXPECT_EQ(FindMapEditorFirstJumpTile(*tiles, state), nullptr);
}

TEST_F(MapEditorEdits, GridMembershipAndWaterSwitchOnTheTile)
{
    Place(1, 1);
    Tile* t = Place(2, 1);
    tiles->BuildMovementGraph();
    Cursor(2, 1);
    EXPECT_EQ(tiles->GetAdjacency(1 + 5, 2 + 5), 1);
    MapEditorToggleMovementGrid(*tiles);
    EXPECT_FALSE(t->addedToMovementGrid);
    EXPECT_EQ(tiles->GetGridTile(2, 1), nullptr);
    EXPECT_EQ(tiles->GetAdjacency(1 + 5, 2 + 5), 0);
    MapEditorToggleMovementGrid(*tiles);
    EXPECT_TRUE(t->addedToMovementGrid);
    EXPECT_EQ(tiles->GetGridTile(2, 1), t);
    EXPECT_EQ(tiles->GetAdjacency(1 + 5, 2 + 5), 1);

    t->UpdateWater();
    ASSERT_NE(t->waterTile, nullptr);
    MapEditorToggleWater(*tiles);
    EXPECT_FALSE(t->createWater);
    EXPECT_EQ(t->waterTile, nullptr);
    MapEditorToggleWater(*tiles);
    EXPECT_NE(t->waterTile, nullptr);
}

TEST_F(MapEditorEdits, ExportMakesTheFolderAndTheCheckRefusesWhatCannotBeRead)
{
    testsupport::ScopedTempDir dir;
    testsupport::ScopedChdir cd(dir.Path());
    Place(1, 1, 1.2f);
    std::string error;
    EXPECT_FALSE(MapEditorCheckExport(kMapEditorExportFolder, error));
    EXPECT_NE(error.find("tiles.ini"), std::string::npos);

    testing::internal::CaptureStdout();
    EXPECT_TRUE(MapEditorExportMap(*tiles, kMapEditorExportFolder));
    testing::internal::GetCapturedStdout();
    const std::filesystem::path folder = dir.Path() / "media/maps/test_export";
    EXPECT_TRUE(std::filesystem::exists(folder / "tiles.ini"));
    EXPECT_TRUE(std::filesystem::exists(folder / "objects.ini"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().extension(), ".ini");   // no temporary file stays
        ++files;
    }
    EXPECT_EQ(files, 2u);
    EXPECT_TRUE(MapEditorCheckExport(kMapEditorExportFolder, error)) << error;

    // A damaged objects file, then a missing one, are refused with their reason.
    testsupport::WriteFile((folder / "objects.ini").string(), "count: many\n");
    EXPECT_FALSE(MapEditorCheckExport(kMapEditorExportFolder, error));
    EXPECT_NE(error.find("objects.ini"), std::string::npos);
    std::filesystem::remove(folder / "objects.ini");
    EXPECT_FALSE(MapEditorCheckExport(kMapEditorExportFolder, error));
    EXPECT_NE(error.find("objects.ini"), std::string::npos);
}
