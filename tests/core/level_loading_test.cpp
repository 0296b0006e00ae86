// Level loading: the level built from code when map files are off or missing, the party, enemies and
// exploration characters, the placement cells, the map camera, the start of the battle transition and
// the level of a game that starts in GameMode Game.
#include "GameWorldFixture.h"
#include "party/ActionQueue.h"
#include "scene/DialogBox.h"

#include "world/MapProgression.h"
#include "world/Tile.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using gametest::GameWorldFixture;
using testsupport::ExpectNear;

namespace {

// SetUp turns map files off, so every level here is built from code unless a test or LoadEnemiesOf
// turns them back on.
struct LevelLoading : GameWorldFixture {
    void SetUp() override
    {
        GameWorldFixture::SetUp();
        game.m_mapFilesEnabled = false;
    }
    // A direct battle start: sequence E outside Exploration and SetupBattle.
    std::string DirectStart()
    {
        // Stdout is captured across all four calls and returned, so a test can look for or rule
        // out [INFO] lines from any of them.
        testing::internal::CaptureStdout();
        game.LoadLevel();
        game.CreateEmptyMap(false);
        game.SetupPlacementTiles();
        game.CenterCameraOnMap();
        return testing::internal::GetCapturedStdout();
    }
    // Keeps the list's order, so placement lists are compared cell by cell and in order against a
    // CellList.
    std::vector<std::pair<int, int>> Cells(const std::vector<Tile*>& tiles) const
    {
        std::vector<std::pair<int, int>> cells;
        for (const Tile* t : tiles) {
            cells.emplace_back(t->gridCoords[0], t->gridCoords[1]);
        }
        return cells;
    }
    // The last tilezone, dereferenced without a check; callers use it only after a level or zone
    // has been built.
    Tilezone& Zone() const { return *game.m_tileManager->m_tilezones.back(); }
    // The battle's enemies of a map read from its files, into an emptied battle list; the console.
    std::string LoadEnemiesOf(const std::string& map)
    {
        // Battle state is set and the character list cleared first, so the list afterwards holds
        // only what LoadEnemies added.
        game.m_mapFilesEnabled = true;
        game.m_mapName = map;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_characterManager->ClearCharacters();
        testing::internal::CaptureStdout();
        game.LoadEnemies();
        return testing::internal::GetCapturedStdout();
    }
    // The world objects that are not pieces of a tile's own model stack.
    std::vector<WorldObject*> Decorations() const
    {
        std::vector<WorldObject*> found;
        for (WorldObject* o : game.m_objectManager->m_objects) {
            const Tile* t = o->parentTile;
            // A stack piece is either an underside tile or one of its parent tile's four side
            // tiles; with no parent tile only the underside flag can make it one.
            const bool stackPiece = o->undersideTile || (t && (o == t->sideFrontTile || o == t->sideBackTile ||
                                                               o == t->sideRightTile || o == t->sideLeftTile));
            // Removed objects are left out as well, so a cleared object manager yields an empty
            // list.
            if (!stackPiece && !o->removed) {
                found.push_back(o);
            }
        }
        return found;
    }
};

using CellList = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(LevelLoading, MapFilesOffBuildsTheWholeLevelFromCodeWithoutInfoLines)
{
    // Three roster members in battle state: the start should place all three and add one built-in
    // enemy, four characters in all.
    Player* a = AddRosterMember("a");
    AddRosterMember("b");
    AddRosterMember("c");
    game.m_gameState = GAME_STATE__BATTLE;
    const std::string out = DirectStart();
    // With map files off no loader reaches its fallback, so no [INFO] line at all is expected.
    EXPECT_EQ(out.find("[INFO]"), std::string::npos) << out;

    TileManager& tiles = *game.m_tileManager;
    EXPECT_FLOAT_EQ(tiles.m_baseTileHeight, 2.4f);
    EXPECT_EQ(tiles.m_gridTilesX, 10);
    EXPECT_EQ(tiles.m_gridTilesY, 10);
    ASSERT_EQ(tiles.m_tilezones.size(), 1u);
    ASSERT_EQ(Zone().tiles.size(), 100u);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            const Tile* t = tiles.GetGridTile(x, y);
            ASSERT_NE(t, nullptr);
            // Cell (x, y) has its centre at x * 2.4 + 1.2 and y * 2.4 + 1.2 on the base height;
            // cell (3, 7) gives (8.4, 2.4, 18.0).
            ExpectNear(t->position, glm::vec3(x * 2.4f + 1.2f, 2.4f, y * 2.4f + 1.2f));
            EXPECT_FLOAT_EQ(t->scale, 0.075f);
            EXPECT_EQ(t->tilesetScene, TILESET__GRASS);
        }
    }

    // Up to 20 decorations of the grass; each parented one rests on a tile less than 2.0 away.
    const std::vector<WorldObject*> objects = Decorations();
    EXPECT_GT(objects.size(), 0u);
    EXPECT_LE(objects.size(), 20u);
    for (const WorldObject* o : objects) {
        if (o->parentTile) {
            EXPECT_TRUE(o->hasParentTile);
            // Parented decorations sit 0.225 above their tile, 2.4 + 0.225 = 2.625 on this flat
            // grid, and are listed among that tile's children.
            EXPECT_FLOAT_EQ(o->position.y, o->parentTile->position.y + 0.225f);
            const auto& children = o->parentTile->children;
            EXPECT_NE(std::find(children.begin(), children.end(), o), children.end());
        } else {
            EXPECT_FLOAT_EQ(o->position.y, 2.4f + 0.225f);   // kept its random height
        }
    }

    // The party on cells (2, 1) to (4, 1), then the one built-in enemy.
    const std::vector<Player*>& list = game.m_characterManager->m_characters;
    ASSERT_EQ(list.size(), 4u);
    // The first member stands on cell (2, 1): 2 * 2.4 + 1.2 = 6.0 and 1 * 2.4 + 1.2 = 3.6, with
    // its height 0.25 above the tiles.
    ExpectNear(a->m_position, glm::vec3(6.0f, 2.65f, 3.6f));
    const Player* enemy = list[3];
    EXPECT_EQ(enemy->m_nameId, "Skeleton Warrior");
    EXPECT_EQ(enemy->m_qbtModelName, "player/skeleton1");
    EXPECT_EQ(enemy->m_modelName, "portrait_5");
    EXPECT_EQ(enemy->m_team, 1);
    // Cell (3, 5): 3 * 2.4 + 1.2 = 8.4 and 5 * 2.4 + 1.2 = 13.2, facing towards negative z.
    ExpectNear(enemy->m_position, glm::vec3(8.4f, 2.65f, 13.2f));
    ExpectNear(enemy->m_facing, glm::vec3(0.0f, 0.0f, -1.0f));

    // Occupied spawn cells are not offered.
    EXPECT_EQ(Cells(tiles.m_team1PlacementTiles), (CellList {{2, 2}, {3, 2}, {4, 2}}));
    // Team 2 lacks (3, 5), the enemy's cell from 705, just as team 1 lacks the party's row y = 1.
    EXPECT_EQ(Cells(tiles.m_team2PlacementTiles), (CellList {{2, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}));
    EXPECT_EQ(game.m_placementCount, 1);   // no map information
    EXPECT_EQ(tiles.m_mapTier, 1);
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
}

TEST_F(LevelLoading, SetupBattleOffersSixCellsPerTeamInOrder)
{
    AddRosterMember("a");
    AddRosterMember("b");
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_onlineOnlyBuild = true;
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    game.m_mapProgression->Set("map2", true, 2);
    DirectStart();
    // The party waits to be placed; nobody stands on the field.
    EXPECT_TRUE(game.m_characterManager->m_characters.empty());
    // Both roster members wait in the placement list, and the first roster member is the one being
    // placed.
    EXPECT_EQ(game.m_characterManager->m_placementCharacters.size(), 2u);
    EXPECT_EQ(game.m_characterManager->m_placingCharacter, game.m_characterManager->m_partyRoster[0]);
    TileManager& tiles = *game.m_tileManager;
    // Nobody stands on the field, so all six cells of each team are offered, row y = 1 before row
    // y = 2 for team 1.
    EXPECT_EQ(Cells(tiles.m_team1PlacementTiles), (CellList {{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}}));
    EXPECT_EQ(Cells(tiles.m_team2PlacementTiles), (CellList {{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}}));
    EXPECT_EQ(game.m_placementCount, 3);   // the online-only build places three
    EXPECT_EQ(tiles.m_mapTier, 3);
    // The map's battle focus becomes the grid centre, and the camera looks at it from the map offset.
    EXPECT_EQ(tiles.GetBattleFocusGridX("map2"), 5);
    EXPECT_EQ(tiles.GetBattleFocusGridY("map2"), 5);
    // Cell (5, 5) centre: 5 * 2.4 + 1.2 = 13.2 on the base height 2.4.
    const glm::vec3 focus(13.2f, 2.4f, 13.2f);
    EXPECT_EQ(tiles.m_cursorGridX, 5);
    ExpectNear(game.m_camera->GetPointAlongForward(), focus, 1e-4f);
    // The camera sits at the fixed offset (14, 14, 16) from the focus, here (27.2, 16.4, 29.2),
    // while looking at the focus.
    ExpectNear(game.m_camera->m_position, focus + glm::vec3(14.0f, 14.0f, 16.0f), 1e-4f);
    // The light sits at its offset from the same focus, (-34.8, 35.4, -10.8), and the stored
    // offset and focus match it.
    ExpectNear(light.position, focus + glm::vec3(-48.0f, 33.0f, -24.0f), 1e-4f);
    ExpectNear(game.m_lightFocus, focus);
    ExpectNear(game.m_currentLightOffset, glm::vec3(-48.0f, 33.0f, -24.0f), 1e-4f);
    EXPECT_TRUE(tiles.m_highlightsShown);
    EXPECT_FLOAT_EQ(tiles.m_highlightFadeUnit, 0.25f);
}

TEST_F(LevelLoading, CameraFocusWithoutMapInformation)
{
    // SetupBattle without map information aims at cell (0, 0); other states at the grid centre.
    const struct {
        int state;
        glm::vec3 focus;
    } cases[] = {{GAME_STATE__SETUP_BATTLE, {1.2f, 2.4f, 1.2f}}, {GAME_STATE__BATTLE, {13.2f, 2.4f, 13.2f}}};
    // Each case clears the tiles before DirectStart, so the grid is rebuilt for the new state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        game.m_gameState = c.state;
        game.m_tileManager->ClearTiles();
        DirectStart();
        // (1.2, 2.4, 1.2) is cell (0, 0)'s centre; (13.2, 2.4, 13.2) is cell (5, 5), the middle of
        // the 10 by 10 grid.
        ExpectNear(game.m_camera->m_position, c.focus + glm::vec3(14.0f, 14.0f, 16.0f), 1e-4f);
    }
}

TEST_F(LevelLoading, TilesetAndDecorationsFollowTheZone)
{
    const struct {
        int zone, tileset;
        bool decorated;
    } zones[] = {
        {GAME_ZONE__GRASS, TILESET__GRASS, true}, {GAME_ZONE__SAND, TILESET__SAND, true},
        {GAME_ZONE__SNOW, TILESET__SNOW, false},  {GAME_ZONE__CAVE, TILESET__CAVE, true},
        {0, TILESET__DEBUG, false},               {9, TILESET__DEBUG, false},
    };
    game.m_gameState = GAME_STATE__BATTLE;
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        // Objects and tiles are cleared each round, so decorations from the previous zone cannot
        // count for this one.
        game.m_objectManager->Clear();
        game.m_tileManager->ClearTiles();
        game.m_gameZone = z.zone;
        game.CreateEmptyMap(false);
        for (const Tile* t : Zone().tiles) {
            EXPECT_EQ(t->tilesetScene, z.tileset);
        }
        // Only snow and the debug tileset of the unknown zones 0 and 9 come without decorations.
        EXPECT_EQ(!Decorations().empty(), z.decorated);
    }
}

TEST_F(LevelLoading, ExplorationBringsTheThreeZoneCharacters)
{
    Player* explorer = AddRosterMember("explorer");
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.m_selectedRosterIndex = 0;
    testing::internal::CaptureStdout();
    game.LoadLevel();
    // true builds the exploration version of the map, which adds the zone's characters to the
    // list.
    game.CreateEmptyMap(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("[INFO]"), std::string::npos);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, explorer);
    // 12.0 = 5 * 2.4, a cell edge rather than a cell centre like the battle placements.
    ExpectNear(explorer->m_position, glm::vec3(12.0f, 2.65f, 12.0f));
    // No decorations in the exploration; tiles stay out of the grid.
    EXPECT_TRUE(Decorations().empty());
    EXPECT_EQ(Zone().tiles.size(), 100u);
    // The zone holds its 100 tiles, yet the grid lookup for (3, 3) finds none.
    EXPECT_EQ(game.m_tileManager->GetGridTile(3, 3), nullptr);

    const std::vector<Player*>& list = game.m_characterManager->m_characters;
    ASSERT_EQ(list.size(), 4u);
    const struct {
        const char* name;
        const char* model;
        const char* portrait;
        glm::vec3 position;
        float facingZ;
        const char* dialog;
        const char* shop;
    } expected[] = {
        {"Skeleton Warrior", "player/skeleton1", "portrait_5", {8.4f, 2.65f, 13.2f}, -1.0f,
         "exploration_dialog_enemy_grass", "-"},
        {"Clarissa", "player/blacksmith", "portrait_10", {3.6f, 2.65f, 3.6f}, 1.0f,
         "exploration_dialog_npc_blacksmith", "blacksmith_items"},
        {"Clarissa", "player/villager_f", "portrait_16", {8.4f, 2.65f, 3.6f}, 1.0f,
         "exploration_dialog_npc_classchange", "-"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Slot 0 is the explorer; the three zone characters follow in the order of the expected
        // table.
        const Player* p = list[i + 1];
        EXPECT_EQ(p->m_nameId, expected[i].name);
        EXPECT_EQ(p->m_qbtModelName, expected[i].model);
        EXPECT_EQ(p->m_modelName, expected[i].portrait);
        ExpectNear(p->m_position, expected[i].position);
        ExpectNear(p->m_facing, glm::vec3(0.0f, 0.0f, expected[i].facingZ));
        EXPECT_EQ(p->GetExplorationDialog(), expected[i].dialog);
        EXPECT_EQ(p->m_shopName, expected[i].shop);
        EXPECT_EQ(p->m_tilezone, &Zone());   // each knows the zone it stands in
    }
}

TEST_F(LevelLoading, AKobitBackFromABattleExploresWithEveryItemMenuRowOpen)
{
    Player* explorer = AddRosterMember("explorer");
    // Its last battle turn moved, acted and changed equipment.
    explorer->m_canMove = false;
    explorer->m_canAct = false;
    explorer->m_canEquip = false;
    game.m_releaseRules = true;
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.m_selectedRosterIndex = 0;
    testing::internal::CaptureStdout();
    game.LoadLevel();
    game.CreateEmptyMap(true);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_characterManager->m_currentCharacter, explorer);

    // A shopkeeper's dialog has ended on its item menu: S walks BUY, SELL, EQUIP, EXIT and wraps.
    game.m_gameState = GAME_STATE__DIALOG;
    game.m_itemMenuFade.visible = true;
    // Refreshing the menu puts the cursor on row 0, BUY.
    game.RefreshActionMenu();
    EXPECT_EQ(game.m_menuCursor, 0);
    // m_navDown is set for a single ProcessMenuKeys call with zero elapsed time and cleared after,
    // so each round is one fresh step; from row 3 the step wraps to 0.
    for (int row : {1, 2, 3, 0}) {
        game.m_navDown = true;
        game.ProcessMenuKeys(0.0f);
        game.m_navDown = false;
        EXPECT_EQ(game.m_menuCursor, row);
    }
}

TEST_F(LevelLoading, OutsideAMatchTheFirstTurnIsPickedAndTheQueueShown)
{
    for (bool match : {false, true}) {
        SCOPED_TRACE(match);
        // The roster is cleared each round so both runs start with the same three members.
        game.m_characterManager->ClearPartyRoster();
        Player* a = AddRosterMember("a");
        AddRosterMember("b");
        Player* c = AddRosterMember("c");
        // The 77 is overwritten by the level's start: the check below expects 20 for this member.
        a->m_turnScore = 77;
        game.m_multiplayerMatch = match;
        game.m_turnQueueEntries.clear();
        game.m_turnQueueBuilt = false;
        game.m_gameState = GAME_STATE__BATTLE;
        testing::internal::CaptureStdout();
        game.LoadLevel();
        testing::internal::GetCapturedStdout();
        const std::vector<Player*>& list = game.m_characterManager->m_characters;
        ASSERT_EQ(list.size(), match ? 3u : 4u);   // no built-in enemy in a match
        if (match) {
            // The match's own start sets the scores.
            EXPECT_EQ(game.m_characterManager->m_currentCharacter, nullptr);
            EXPECT_TRUE(game.m_turnQueueEntries.empty());
            continue;
        }
        // The computer's enemy starts at 0, the party at 10, 20, 30; one advance gives everyone 10.
        EXPECT_EQ(list[3]->m_turnScore, 10);
        EXPECT_EQ(a->m_turnScore, 20);
        // c, added last, starts at 30 and reaches 40 after the advance, the highest score, so it
        // takes the first turn and heads the four-entry queue.
        EXPECT_EQ(game.m_characterManager->m_currentCharacter, c);
        EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
        EXPECT_TRUE(game.m_turnQueueBuilt);
        ASSERT_EQ(game.m_turnQueueEntries.size(), 4u);
        EXPECT_EQ(game.m_turnQueueEntries[0]->character, c);
    }
}

TEST_F(LevelLoading, MissingFilesPrintTheFiveInfoLinesAndBuildFromCode)
{
    // Map files on with names that match nothing: each loader falls back to code and prints its
    // [INFO] line.
    game.m_mapFilesEnabled = true;
    game.m_mapName = "no_such_map";
    game.m_regionName = "no_such_region";
    game.m_gameState = GAME_STATE__BATTLE;
    testing::internal::CaptureStdout();
    game.LoadLevel();
    game.CreateEmptyMap(false);
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.LoadExplorationCharacters(&Zone());
    const std::string out = testing::internal::GetCapturedStdout();
    const char* lines[] = {
        "[INFO] Was unable to load the region file: no_such_region therefore creating region from code.\n",
        "[INFO] Was unable to load the enemies file: no_such_map therefore creating enemies from code.\n",
        "[INFO] Was unable to load the map file: no_such_map therefore creating tiles from code.\n",
        "[INFO] Was unable to load the object file: no_such_map therefore creating objects from code.\n",
        "[INFO] Was unable to load the exploration character file: no_such_map therefore creating characters from "
        "code.\n",
    };
    // Each search starts where the previous line was found, so the five lines must appear in this
    // order.
    size_t at = 0;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const size_t found = out.find(line, at);
        ASSERT_NE(found, std::string::npos) << out;
        at = found;
    }
    EXPECT_EQ(Zone().tiles.size(), 100u);
    EXPECT_EQ(game.m_characterManager->m_characters.size(), 4u);   // one enemy, three zone characters

    // A map name that would leave the maps folder is not read either.
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_tileManager->ClearTiles();
    // The path climbs out of the maps folder, so it is not read even though a map2 exists.
    game.m_mapName = "../maps/map2";
    testing::internal::CaptureStdout();
    game.CreateEmptyMap(false);
    const std::string unsafe = testing::internal::GetCapturedStdout();
    // The fallback line names the path, and the grid still gets its 100 tiles from code.
    EXPECT_NE(unsafe.find("[INFO] Was unable to load the map file: ../maps/map2"), std::string::npos);
    EXPECT_EQ(Zone().tiles.size(), 100u);
}

TEST_F(LevelLoading, SetupBattleReadsThePlacementTileFile)
{
    // A scratch map whose tile file is damaged and whose placement tile file is whole.
    const std::string map = "scratch_level_" + std::to_string(::getpid());
    // The folder name carries the process id, so concurrent runs do not share scratch files.
    const std::filesystem::path folder = std::filesystem::path("media/maps") / map;
    std::filesystem::create_directories(folder);
    game.m_gameState = GAME_STATE__BATTLE;
    // A code-built map is exported so that its tiles file is a whole one to move aside.
    game.CreateEmptyMap(false);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(game.m_tileManager->ExportTiles(map));
    testing::internal::GetCapturedStdout();
    // The whole tiles file becomes the placement tile file, and the tiles file is then overwritten
    // with a damaged line.
    std::filesystem::rename(folder / "tiles.ini", folder / "placement_tiles.ini");
    testsupport::WriteFile((folder / "tiles.ini").string(), "gridTilesX: not-a-number\n");

    game.m_mapFilesEnabled = true;
    game.m_mapName = map;
    const struct {
        int state;
        bool info;
    } cases[] = {{GAME_STATE__SETUP_BATTLE, false}, {GAME_STATE__BATTLE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        game.m_gameState = c.state;
        game.RefreshWorldView();
        game.m_tileManager->ClearTiles();
        testing::internal::CaptureStdout();
        game.LoadMapTiles(game.m_tileManager->CreateTilezone(glm::vec3(12.0f, 2.4f, 12.0f), 0, 0, false));
        const std::string out = testing::internal::GetCapturedStdout();
        // In SetupBattle no map-file fallback line may appear; in Battle the damaged file must
        // give the fallback line as the first [INFO] line.
        EXPECT_EQ(out.find("[INFO] Was unable to load the map file"), c.info ? out.find("[INFO]") : std::string::npos)
            << out;
    }
    // The scratch folder is removed so later runs and tests do not find this map.
    std::filesystem::remove_all(folder);
}

TEST_F(LevelLoading, OccupiedOrRepeatedSpawnCellsAreOfferedOnce)
{
    game.m_gameState = GAME_STATE__BATTLE;
    game.CreateEmptyMap(false);
    game.m_mapFilesEnabled = true;
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    MapInfo& info = *game.m_tileManager->FindMapInfo("map2");
    info.team1Cells = {{2.0f, 1.0f}, {2.9f, 1.0f}, {3.0f, 1.0f}, {7.5f, 7.5f}, {30.0f, 1.0f}};
    // Team 2 still gets (2, 1) although team 1 has it, since repeats are dropped within a team;
    // (-1, 0) has no tile.
    info.team2Cells = {{2.0f, 1.0f}, {-1.0f, 0.0f}};
    info.placementCount = 4;
    Player* standing = AddRosterMember("standing");
    // Cell (7, 7) centre: 7 * 2.4 + 1.2 = 18.0, the cell that (7.5, 7.5) truncates to.
    standing->PlaceAt(glm::vec3(7 * 2.4f + 1.2f, 2.65f, 7 * 2.4f + 1.2f));
    // Added to the character list so the placement code sees the cell as occupied.
    game.m_characterManager->m_characters.push_back(standing);
    game.SetupPlacementTiles();
    // (2.9, 1) truncates to (2, 1), already offered; (7, 7) is taken and (30, 1) has no tile.
    TileManager& tiles = *game.m_tileManager;
    EXPECT_EQ(Cells(tiles.m_team1PlacementTiles), (CellList {{2, 1}, {3, 1}}));
    EXPECT_EQ(Cells(tiles.m_team2PlacementTiles), (CellList {{2, 1}}));
    // The placement count comes from the edited map information, 4.
    EXPECT_EQ(game.m_placementCount, 4);
}

// A map that offers the player's side no start tile (none listed, every one off the grid, or no map
// information) would leave nobody placeable: outside a match the built-in start tiles stand in, with an
// error line; in a match the server's tiles are not second-guessed.
TEST_F(LevelLoading, WithoutAStartTileForThePlayerTheBuiltInOnesStandIn)
{
    game.m_gameState = GAME_STATE__BATTLE;
    game.CreateEmptyMap(false);
    game.m_mapFilesEnabled = true;
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    // The six cells the player's side is offered without map cells, the same as at 730.
    const CellList builtIn {{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}};
    const struct {
        const char* what;
        const char* map;
        std::vector<std::pair<float, float>> cells;
        bool match;
        CellList expected;
    } cases[] = {
        {"none listed", "map2", {}, false, builtIn},
        {"all off the grid", "map2", {{30.0f, 1.0f}, {-2.0f, 4.0f}}, false, builtIn},
        {"no map information", "no_such_map", {}, false, builtIn},
        {"one usable", "map2", {{30.0f, 1.0f}, {5.0f, 5.0f}}, false, {{5, 5}}},
        {"in a match", "map2", {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists are emptied each round, so only this round's SetupPlacementTiles fills them.
        game.m_tileManager->m_team1PlacementTiles.clear();
        game.m_tileManager->m_team2PlacementTiles.clear();
        game.m_mapName = c.map;
        game.m_multiplayerMatch = c.match;
        // map2's information is always edited; in the no_such_map case no information is found by
        // the map name.
        game.m_tileManager->FindMapInfo("map2")->team1Cells = c.cells;
        testing::internal::CaptureStdout();
        game.SetupPlacementTiles();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(Cells(game.m_tileManager->m_team1PlacementTiles), c.expected);
        const bool warned = out.find("[ERROR] The map " + std::string(c.map) +
                                     " offers no start tile for the player's side") != std::string::npos;
        // The error line appears exactly when the built-in cells are used: "one usable" keeps (5,
        // 5) without it, and the match gets an empty list without it.
        EXPECT_EQ(warned, c.expected == builtIn) << out;
    }
    game.m_multiplayerMatch = false;
}

// An enemies file that gives no enemy for the map's tier (empty, damaged, or all for later tiers) must not
// hand out a battle won before it starts: the enemy from code stands in, with an error line.
TEST_F(LevelLoading, AnEnemiesFileWithoutAnEnemyGivesTheEnemyFromCode)
{
    const std::string map = "scratch_enemies_" + std::to_string(::getpid());
    const std::filesystem::path folder = std::filesystem::path("media/maps") / map;
    std::filesystem::create_directories(folder);
    // A file that declares zero enemies.
    testsupport::WriteFile((folder / "enemies.ini").string(), "numEnemies: 0\n");
    const std::string out = LoadEnemiesOf(map);
    CharacterManager& characters = *game.m_characterManager;
    EXPECT_NE(out.find("[ERROR] The enemies file of the map " + map +
                       " gives no enemy for this tier, therefore creating enemies from code.\n"),
              std::string::npos)
        << out;
    // Only the code-built Skeleton Warrior is left, on team 1.
    ASSERT_EQ(characters.m_characters.size(), 1u);
    EXPECT_EQ(characters.m_characters[0]->m_nameId, "Skeleton Warrior");
    EXPECT_EQ(characters.m_characters[0]->m_team, 1);
    // The list is cleared before the folder is removed, so no enemy from this map stays in the
    // manager.
    characters.ClearCharacters();
    std::filesystem::remove_all(folder);
}

// A time-out's ready mark belongs to its battle: loading the next level lets placements be taken back.
TEST_F(LevelLoading, LoadingALevelClearsTheReadyMarks)
{
    // Both marks are set as a finished time-out leaves them; LoadLevel in SetupBattle must clear
    // both.
    game.m_readySent = true;
    game.m_readyToPlay = true;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    testing::internal::CaptureStdout();
    game.LoadLevel();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game.m_readySent);
    EXPECT_FALSE(game.m_readyToPlay);
}

TEST_F(LevelLoading, BattleTransitionNeedsACurrentCharacterInAZone)
{
    Player* explorer = AddRosterMember("explorer");
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.LoadLevel();
    game.CreateEmptyMap(true);
    // Sounds are cleared so that any sound from a refused transition would show below.
    sounds.events.clear();
    const glm::vec3 eye = game.m_camera->m_position;

    // Two refused starts: no current character, then a current character that stands in no zone;
    // both leave the state, sounds and camera as they were.
    game.m_characterManager->m_currentCharacter = nullptr;
    game.BeginBattleTransition();
    explorer->m_tilezone = nullptr;
    game.m_characterManager->m_currentCharacter = explorer;
    game.BeginBattleTransition();   // stands in no zone
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION);
    EXPECT_TRUE(sounds.events.empty());
    EXPECT_FALSE(game.m_camera->m_moveActive);
    ExpectNear(game.m_camera->m_position, eye);

    explorer->m_tilezone = &Zone();
    game.BeginBattleTransition();
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION_TRANSITION_BATTLE);
    EXPECT_TRUE(game.m_camera->m_moveActive);
    EXPECT_FLOAT_EQ(game.m_camera->m_moveDuration, 2.0f);
    // The move shifts the camera so that it looks at the battle focus cell (0, 0 without information).
    ExpectNear(game.m_camera->m_moveTarget + game.m_camera->m_distance * game.m_camera->m_forward,
               glm::vec3(1.2f, 2.4f, 1.2f), 1e-4f);
    EXPECT_TRUE(game.m_backgroundColourTween.active);
    EXPECT_TRUE(game.m_instanceRenderer->m_greyscaleActive);
    // Every battle character turns grey with the world.
    EXPECT_TRUE(explorer->m_stoneTintActive);
    EXPECT_TRUE(explorer->m_stoneTintFadeIn);
    EXPECT_FLOAT_EQ(explorer->m_stoneTintDuration, 2.0f);
}

TEST_F(LevelLoading, CharactersOnADestroyedZoneLeaveTheList)
{
    game.m_gameState = GAME_STATE__BATTLE;
    game.CreateEmptyMap(false);
    Player* member = AddRosterMember("member");
    Player* visitor = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "visitor", 1, 0, 0,
                                                               2.5f, glm::vec4(1.0f), -1);
    Player* elsewhere = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "elsewhere", 1, 0,
                                                                 0, 2.5f, glm::vec4(1.0f), -1);
    // A tile that belongs to no zone, so its character is not touched by the purge.
    Tile other;
    member->m_tile = game.m_tileManager->GetTileAt(1, 1);
    visitor->m_tile = game.m_tileManager->GetTileAt(2, 2);
    elsewhere->m_tile = &other;
    game.m_characterManager->m_characters = {member, visitor, elsewhere};
    // The zone is marked removed and purged, which drops the characters whose tiles were in it.
    Zone().removed = true;
    game.m_tileManager->PurgeRemovedTilezones();
    // The roster member stays the roster's; the map character is freed (the leak check sees it).
    EXPECT_EQ(game.m_characterManager->m_characters, std::vector<Player*> {elsewhere});
    EXPECT_EQ(game.m_characterManager->m_partyRoster, std::vector<Player*> {member});
    // other is a local Tile, so elsewhere's pointer to it is cleared before the test's scope ends.
    elsewhere->m_tile = nullptr;
}

TEST_F(LevelLoading, NewZonesAreFilledOnlyInTheGameAndCharactersOnlyInExploration)
{
    const struct {
        int mode, state;
        size_t tiles, characters;
    } cases[] = {
        {GAME_MODE__MAP_EDITOR, GAME_STATE__EXPLORATION, 0, 0},
        {GAME_MODE__GAME, GAME_STATE__BATTLE, 100, 0},
        {GAME_MODE__GAME, GAME_STATE__EXPLORATION, 100, 3},
    };
    game.m_tileManager->m_baseTileHeight = 2.4f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        game.m_characterManager->ClearCharacters();
        game.m_gameMode = c.mode;
        game.m_gameState = c.state;
        game.RefreshWorldView();
        // Zone centre (36, 2.4, 12) with grid indices (1, 0): half of 10 * 2.4 = 12, so its corner
        // is at x = 24, z = 0 and the first tile at (25.2, 2.4, 1.2).
        Tilezone* zone = game.m_tileManager->CreateTilezone(glm::vec3(36.0f, 2.4f, 12.0f), 1, 0, false);
        EXPECT_EQ(zone->tiles.size(), c.tiles);
        EXPECT_EQ(game.m_characterManager->m_characters.size(), c.characters);
        if (c.characters > 0) {
            // Placed within the zone: its corner is at x = 24.
            ExpectNear(game.m_characterManager->m_characters[1]->m_position, glm::vec3(27.6f, 2.65f, 3.6f));
        }
        if (!zone->tiles.empty()) {
            ExpectNear(zone->tiles.front()->position, glm::vec3(25.2f, 2.4f, 1.2f));
        }
    }
}

TEST_F(LevelLoading, DirectStartLoadsTheCurrentMapInEveryZone)
{
    game.m_mapFilesEnabled = true;
    game.m_directStart = true;
    game.m_mapName = "no_such_map";
    game.m_gameState = GAME_STATE__BATTLE;
    // A region cell that names other_map; the zone takes that name while the direct start loads
    // m_mapName instead.
    game.m_tileManager->m_regionCells.push_back(RegionCell {false, 0, 0, "other_map"});
    testing::internal::CaptureStdout();
    game.CreateEmptyMap(true);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(Zone().mapName, "other_map");
    const std::string straight =
        "[INFO] We are going straight into a battle using DEBUG and bypassing the tilezone/region map loading.\n";
    ASSERT_NE(out.find(straight), std::string::npos) << out;
    // find equal to rfind means the line is printed exactly once.
    EXPECT_EQ(out.find(straight), out.rfind(straight));   // the tiles' loader alone says so
    EXPECT_NE(out.find("[INFO] Was unable to load the map file: no_such_map "), std::string::npos);
    EXPECT_NE(out.find("[INFO] Was unable to load the object file: no_such_map "), std::string::npos);
    // other_map is never printed, so no loader tried to read it.
    EXPECT_EQ(out.find("other_map"), std::string::npos);
}

TEST_F(LevelLoading, MapFilesBringTheMapsEnemiesAndExplorationCharacters)
{
    const std::string out = LoadEnemiesOf("map2");
    CharacterManager& characters = *game.m_characterManager;
    // Loaded from map2's enemies file, with no fallback line.
    EXPECT_NE(out.find("Importing enemies from file: media/maps/map2/enemies.ini\n"), std::string::npos);
    EXPECT_EQ(out.find("[INFO] Was unable to load the enemies file"), std::string::npos);
    ASSERT_EQ(characters.m_characters.size(), 2u) << out;
    EXPECT_EQ(characters.m_characters[0]->m_nameId, "Temple Skeleton");
    const Player* bat = characters.m_characters[1];
    EXPECT_EQ(bat->m_nameId, "Cave Bat");
    // Enemy type 4 comes with its bat wing parts.
    EXPECT_EQ(bat->m_enemyType, 4);
    EXPECT_NE(bat->m_batLeftWing, nullptr);

    Tilezone zone;
    // A standalone zone not held by the tile manager; the keeper ends up (1.2, 0.225, -1.2) from
    // its position.
    zone.position = glm::vec3(24.0f, 0.0f, 48.0f);
    zone.mapName = "map2";
    game.m_gameState = GAME_STATE__EXPLORATION;
    testing::internal::CaptureStdout();
    game.LoadExplorationCharacters(&zone);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(characters.m_characters.size(), 3u);
    EXPECT_EQ(characters.m_characters[2]->m_nameId, "Temple Keeper");
    ExpectNear(characters.m_characters[2]->m_position, glm::vec3(25.2f, 0.225f, 46.8f));
    characters.ClearCharacters();   // the map's characters are freed with the list
}

TEST_F(LevelLoading, AGameStartedInGameModeLoadsItsLevelForItsState)
{
    // The dialog box must exist for HasLines below and is destroyed after the last case.
    game.CreateDialogBox();
    const struct {
        int state;
        bool mapFiles;
        bool directStart, introDialog, placementTiles;
        float musicFade;   // 2 s for exploration and placement music, 8 s for a battle's
    } cases[] = {
        {GAME_STATE__BATTLE, true, true, true, false, 8.0f},
        {GAME_STATE__SETUP_BATTLE, true, true, false, true, 2.0f},
        {GAME_STATE__EXPLORATION, true, false, false, false, 2.0f},   // every map's information read
        {GAME_STATE__BATTLE, false, false, false, false, 8.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << ", map files " << c.mapFiles);
        // Tiles, map information, dialog lines and flags are reset each case, so each check
        // reflects only this start.
        game.m_tileManager->ClearTiles();
        game.m_tileManager->m_mapInfos.clear();
        game.m_dialogBox->Clear();
        game.m_directStart = false;
        game.m_explorationControls = false;
        game.m_musicFadeDuration = 0.0f;
        game.m_mapFilesEnabled = c.mapFiles;
        game.m_gameState = c.state;
        // Three members per case, removed with the characters at the end of the round.
        for (const char* name : {"a", "b", "c"}) {
            AddRosterMember(name);
        }
        game.m_selectedRosterIndex = 0;
        testing::internal::CaptureStdout();
        game.StartLevelInGameMode();
        const std::string out = testing::internal::GetCapturedStdout();

        // Only battle and SetupBattle with map files turn the direct start on.
        EXPECT_EQ(game.m_directStart, c.directStart);
        EXPECT_EQ(game.m_tileManager->FindMapInfo("map2") != nullptr, c.mapFiles) << out;
        EXPECT_EQ(game.m_dialogBox->HasLines(), c.introDialog) << out;
        ASSERT_EQ(game.m_tileManager->m_tilezones.size(), 1u);
        EXPECT_FALSE(Zone().tiles.empty());
        EXPECT_EQ(!game.m_tileManager->m_team1PlacementTiles.empty(), c.placementTiles);
        EXPECT_EQ(game.m_explorationControls, c.state == GAME_STATE__EXPLORATION);
        EXPECT_FLOAT_EQ(game.m_musicFadeDuration, c.musicFade);
        // The camera and the cursor on the map: its battle focus while placing, its middle otherwise.
        const bool placing = c.state == GAME_STATE__SETUP_BATTLE;
        // While placing the cursor goes to the map's battle focus, otherwise to the grid's middle,
        // 10 / 2 = 5 on each axis.
        const int x = placing ? game.m_tileManager->GetBattleFocusGridX("map2") : game.m_tileManager->m_gridTilesX / 2;
        const int y = placing ? game.m_tileManager->GetBattleFocusGridY("map2") : game.m_tileManager->m_gridTilesY / 2;
        EXPECT_EQ(game.m_tileManager->m_cursorGridX, x);
        EXPECT_EQ(game.m_tileManager->m_cursorGridY, y);
        game.m_characterManager->ClearCharacters();
        game.m_characterManager->ClearPartyRoster();
    }
    game.DestroyDialogBox();
}
