// Putting the party on the grid in the running game: confirmed placements, the refusals, the
// time-out that places the rest, and the start of the battle.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same empty grass tile model is used for every tile of the grid.
const char* const kPlacementGrass = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

// Adds nothing to BattleProgram; it only gives the placement tests their own suite name.
struct PlacementProgram : BattleProgram {};

void BuildPlacementGrid(TeskGame& game)
{
    TileManager& tiles = *game.m_tileManager;
    tiles.CreateGrid(4, 4);
    tiles.AllocateTileCache(4, 4);
    const int mode = game.m_gameMode;
    // Debug mode makes CreateTilezone build a bare zone; the previous mode is restored right
    // after.
    game.m_gameMode = GAME_MODE__DEBUG;   // a bare zone, without the level loaders
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(4.8f, 0.0f, 4.8f), 0, 0, false);
    game.m_gameMode = mode;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Each tile sits at its grid cell's world position, scaled 0.075, and is registered in
            // the zone and in the grid.
            Tile* t = tiles.CreateTile(kPlacementGrass, tiles.GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y, -1,
                                       true, TILESET__GRASS);
            zone->tiles.push_back(t);
            tiles.SetGridTile(x, y, t);
        }
    }
}

// SetupBattle on a flat 4 x 4 grid: side 1 starts on (0,0), (1,0), (2,0), side 2 on (3,3); three
// characters wait to be placed.
std::vector<Player*> SetUpPlacement(TeskGame& game, const std::string& mapName, bool buildGrid = true)
{
    TileManager& tiles = *game.m_tileManager;
    // Passing false reuses the grid of an earlier call in the same run. The start tiles and the
    // characters are still added again.
    if (buildGrid) {
        BuildPlacementGrid(game);
    }
    for (int x = 0; x < 3; ++x) {
        tiles.AddPlacementTile(tiles.GetTileAt(x, 0), 1);
    }
    tiles.AddPlacementTile(tiles.GetTileAt(3, 3), 2);
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_mapName = mapName;
    game.m_mouseControls = false;
    // Three to place, none placed yet, with 60 seconds on the placement clock.
    game.m_placementCount = 3;
    game.m_placedCount = 0;
    game.m_placementTimeLeft = 60.0f;
    CharacterManager& manager = *game.m_characterManager;
    std::vector<Player*> party;
    for (int i = 0; i < 3; ++i) {
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2", "member" + std::to_string(i), 0, 0, 0, 2.5f,
                                            glm::vec4(1.0f), -1);
        manager.m_partyRoster.push_back(p);   // the roster owns them
        // Characters are placed in the order they are added here, so party[0] is placed first.
        manager.AddPlacementCharacter(p);
        party.push_back(p);
    }
    return party;
}

// Moves the cursor to the cell and confirms there, as the player would.
void ConfirmAt(TeskGame& game, int x, int y)
{
    game.m_tileManager->SetCursorGridPosition(x, y);
    game.PlaceCharacterOnTile();
}

} // namespace

TEST_F(PlacementProgram, ConfirmedPlacementsStartTheBattleAndRefusalsPlaceNobody)
{
    testsupport::ScopedChdir cd(work.Path());
    int afterRefusals = -1, afterTwo = -1, stateAfterTwo = -1, stateAfterThree = -1;
    size_t listAfterThree = 0, spawnsLeft = 9;
    bool placingCleared = false, cursorOnFocus = false, currentChosen = false;
    glm::vec3 firstPosition(0.0f), tileTop(0.0f);
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        std::vector<Player*> party = SetUpPlacement(game, "no_such_map");
        TileManager& tiles = *game.m_tileManager;
        // Three refusals in a row: a tile on the opponent's side, a confirm while the camera still
        // moves, and a cell that is not a start tile.
        ConfirmAt(game, 3, 3);   // the opponent's side
        game.m_camera->m_moveActive = true;
        ConfirmAt(game, 0, 0);   // the camera still glides
        game.m_camera->m_moveActive = false;
        ConfirmAt(game, 1, 1);   // no start tile
        afterRefusals = game.m_placedCount;

        ConfirmAt(game, 1, 0);
        // A second confirm on a tile that is already taken places nobody.
        ConfirmAt(game, 1, 0);   // taken now
        ConfirmAt(game, 2, 0);
        afterTwo = game.m_placedCount;
        stateAfterTwo = game.m_gameState;
        firstPosition = party[0]->m_position;
        tileTop = tiles.GetTileAt(1, 0)->position;
        // The third placement uses the last start tile of side 1 and starts the battle.
        ConfirmAt(game, 0, 0);
        stateAfterThree = game.m_gameState;
        listAfterThree = game.m_characterManager->m_characters.size();
        // Once the battle starts, neither side has start tiles left.
        spawnsLeft = tiles.m_team1PlacementTiles.size() + tiles.m_team2PlacementTiles.size();
        placingCleared = !game.m_characterManager->m_placingCharacter &&
                         game.m_characterManager->m_placementCharacters.empty();
        cursorOnFocus = tiles.m_cursorGridX == 0 && tiles.m_cursorGridY == 0;
        currentChosen = game.m_characterManager->m_currentCharacter != nullptr;
        // The characters belong to the roster, so the list is only emptied here before the program
        // goes on.
        game.m_characterManager->m_currentCharacter = nullptr;
        game.m_characterManager->m_characters.clear();
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(afterRefusals, 0);
    EXPECT_EQ(afterTwo, 2);
    EXPECT_EQ(stateAfterTwo, GAME_STATE__SETUP_BATTLE);
    // The character is checked over the tile it was placed on, near 0.25 above the tile's top.
    EXPECT_NEAR(firstPosition.y, tileTop.y + 0.25f, 0.3f);   // settled on the tile it was placed on
    EXPECT_NEAR(firstPosition.x, tileTop.x, 1e-4f);
    EXPECT_NEAR(firstPosition.z, tileTop.z, 1e-4f);
    EXPECT_EQ(stateAfterThree, GAME_STATE__BATTLE);
    EXPECT_EQ(listAfterThree, 3u);
    EXPECT_EQ(spawnsLeft, 0u);
    EXPECT_TRUE(placingCleared);
    EXPECT_TRUE(cursorOnFocus);
    EXPECT_TRUE(currentChosen);
}

TEST_F(PlacementProgram, TheTimeOutPlacesTheRestOnTheFirstFreeSpawnTileAndMarksReadyOnce)
{
    testsupport::ScopedChdir cd(work.Path());
    int placed = -1, state = -1, placedInMatch = -1, stateInMatch = -1;
    bool ready = false, readyInMatch = false;
    glm::vec3 third(0.0f), thirdStart(0.0f), facing(0.0f), spawn(0.0f);
    size_t waitingInMatch = 0;
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        std::vector<Player*> party = SetUpPlacement(game, "no_such_map");
        ConfirmAt(game, 1, 0);
        ConfirmAt(game, 2, 0);
        spawn = game.m_tileManager->GetTileAt(0, 0)->position;
        // An empty clock plus one timer update triggers the time-out.
        game.m_placementTimeLeft = 0.0f;
        game.UpdateTimers(0.025f);
        placed = game.m_placedCount;
        state = game.m_gameState;
        ready = game.m_readySent && game.m_readyToPlay;
        third = party[2]->m_position;
        // The expected start position is the free spawn tile (0,0) raised by 0.25.
        thirdStart = party[2]->m_startPosition;
        facing = party[2]->m_startFacing;
        game.m_characterManager->m_currentCharacter = nullptr;
        game.m_characterManager->m_characters.clear();

        // In a match, with more to place than start tiles: the loop stops, the battle waits. The
        // battle start just played is dropped (the placement clock holds while a scene plays).
        game.m_sceneSequencer->Clear();
        // Clear followed by a zero-length update drops the battle start scene; the placement clock
        // holds while a scene plays.
        game.m_sceneSequencer->Update(0.0f);
        game.m_tileManager->m_team1PlacementTiles.clear();
        game.m_tileManager->m_team2PlacementTiles.clear();
        game.m_readySent = false;
        game.m_readyToPlay = false;
        game.m_multiplayerMatch = true;
        // Reuses the grid built above and adds the start tiles and three new characters again.
        SetUpPlacement(game, "no_such_map", false);
        game.m_placementCount = 4;
        // After the pop, side 1 has two start tiles for three characters.
        game.m_tileManager->m_team1PlacementTiles.pop_back();   // two start tiles for three
        game.m_placementTimeLeft = 0.0f;
        game.UpdateTimers(0.025f);
        game.m_readyToPlay = false;
        // Ready is sent only once: clearing m_readyToPlay and updating again must not set it back.
        game.UpdateTimers(0.025f);   // ready is given once
        placedInMatch = game.m_placedCount;
        stateInMatch = game.m_gameState;
        // Ready was sent once and not given again.
        readyInMatch = game.m_readySent && !game.m_readyToPlay;
        // The character without a start tile is still waiting to be placed.
        waitingInMatch = game.m_characterManager->m_placementCharacters.size();
        game.m_multiplayerMatch = false;
        game.m_characterManager->m_characters.clear();
        game.m_characterManager->m_placementCharacters.clear();
        game.m_characterManager->m_placingCharacter = nullptr;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(placed, 3);
    EXPECT_EQ(state, GAME_STATE__BATTLE);
    EXPECT_TRUE(ready);
    EXPECT_EQ(thirdStart, spawn + glm::vec3(0.0f, 0.25f, 0.0f));
    EXPECT_NEAR(third.x, spawn.x, 1e-4f);
    EXPECT_NEAR(third.z, spawn.z, 1e-4f);
    EXPECT_EQ(facing, glm::vec3(0.0f, 0.0f, 1.0f));   // a map without information
    EXPECT_EQ(placedInMatch, 2);
    EXPECT_EQ(stateInMatch, GAME_STATE__SETUP_BATTLE);
    EXPECT_TRUE(readyInMatch);
    EXPECT_EQ(waitingInMatch, 1u);
}

// Outside a match the battle starts once nobody more can be placed, even short of the map's count: a
// party smaller than the count, or fewer start tiles than characters, placed by hand or by the time-out;
// with nobody placed at all there is no battle to start.
TEST_F(PlacementProgram, ShortOfTheCountTheBattleStartsOnceNobodyMoreCanBePlaced)
{
    testsupport::ScopedChdir cd(work.Path());
    struct Case {
        const char* what;
        bool partyShort;   // two characters for three
        bool tilesShort;   // two start tiles for three
        bool timeOut;      // the time-out places them, not the player
        bool nobody;       // nobody to place at all
        int wantPlaced;
        int wantState;
        int placed = -1;
        int state = -1;
    };
    std::vector<Case> cases = {
        {"party short, by hand", true, false, false, false, 2, GAME_STATE__BATTLE},
        {"start tiles short, by hand", false, true, false, false, 2, GAME_STATE__BATTLE},
        {"start tiles short, time-out", false, true, true, false, 2, GAME_STATE__BATTLE},
        {"nobody to place, time-out", false, false, true, true, 0, GAME_STATE__SETUP_BATTLE},
    };
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        bool first = true;
        for (Case& c : cases) {
            // Only the first case builds the grid; the later ones reuse it.
            std::vector<Player*> party = SetUpPlacement(game, "no_such_map", first);
            first = false;
            CharacterManager& manager = *game.m_characterManager;
            if (c.partyShort) {
                manager.RemovePlacementCharacter(party[2]);
            }
            if (c.nobody) {
                for (Player* p : party) {
                    manager.RemovePlacementCharacter(p);
                }
            }
            if (c.tilesShort) {
                // Drops one of side 1's three start tiles, leaving two.
                game.m_tileManager->m_team1PlacementTiles.pop_back();
            }
            if (c.timeOut) {
                game.m_placementTimeLeft = 0.0f;
                game.UpdateTimers(0.025f);
            } else {
                // Confirms on two start tiles by hand; (2,0) is either dropped or not needed.
                ConfirmAt(game, 0, 0);
                ConfirmAt(game, 1, 0);
            }
            c.placed = game.m_placedCount;
            c.state = game.m_gameState;
            // Back to a clean set-up for the next case.
            game.m_sceneSequencer->Clear();
            game.m_sceneSequencer->Update(0.0f);
            game.m_tileManager->m_team1PlacementTiles.clear();
            game.m_tileManager->m_team2PlacementTiles.clear();
            manager.m_currentCharacter = nullptr;
            manager.m_characters.clear();
            manager.m_placementCharacters.clear();
            manager.m_placingCharacter = nullptr;
            game.m_readySent = false;
            game.m_readyToPlay = false;
        }
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(c.placed, c.wantPlaced) << c.what;
        EXPECT_EQ(c.state, c.wantState) << c.what;
    }
}
