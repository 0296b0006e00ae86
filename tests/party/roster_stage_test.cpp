// The party roster's stage, built on a game object without a window: where the party stands, the
// backdrop outside the grid, the light and camera, the selection after a rebuild, an empty roster.
#include "core/GameWorldFixture.h"

#include "core/MathConstants.h"
#include "render/InstanceRenderer.h"
#include "scene/SceneSequencer.h"
#include "world/Tile.h"
#include "world/Tileset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Builds the party roster stage on a game object from GameWorldFixture; game, light and
// AddRosterMember come from that base.
struct RosterStage : gametest::GameWorldFixture {
    // The roster's open path leaves the front end in no state before the stage is built.
    void BuildStage()
    {
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.SetGameState(GAME_STATE__NO_STATE);
        // The build's output is kept in stageOutput so tests can check it for error lines.
        testing::internal::CaptureStdout();
        game.BuildPartyRosterStage();
        stageOutput = testing::internal::GetCapturedStdout();
    }

    // Scans every tile of every zone instead of asking the grid, because the backdrop tiles all
    // share the coordinates (-1, -1), where the grid holds at most one tile.
    std::vector<Tile*> TilesAt(int x, int y) const
    {
        std::vector<Tile*> found;
        for (const auto& zone : game.m_tileManager->m_tilezones) {
            for (Tile* t : zone->tiles) {
                if (t->gridCoords[0] == x && t->gridCoords[1] == y) {
                    found.push_back(t);
                }
            }
        }
        return found;
    }

    std::string stageOutput;
};

// Compares each axis separately within 1e-4, so a failure shows which axis is off.
void ExpectStagePoint(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

} // namespace

TEST_F(RosterStage, FiveMembersStandFourToARowOnTheirOwnFloorTiles)
{
    std::vector<Player*> party;
    for (int i = 0; i < 5; ++i) {
        party.push_back(AddRosterMember("member" + std::to_string(i)));
    }
    glm::vec3 sideways(1.0f, 0.0f, 0.0f);
    // Turned sideways before the build; all five are expected to face +z afterwards, so the build
    // sets facing.
    party[2]->SetFacingDirection(sideways);
    BuildStage();

    TileManager& tiles = *game.m_tileManager;
    CharacterManager& manager = *game.m_characterManager;
    // With five members the grid is five cells a side, but only the first row and a half is used.
    EXPECT_EQ(tiles.m_gridTilesX, 5);
    EXPECT_EQ(tiles.m_gridTilesY, 5);
    EXPECT_FLOAT_EQ(tiles.m_baseTileHeight, 3.84f);
    ASSERT_EQ(tiles.m_tilezones.size(), 1u);
    EXPECT_EQ(manager.m_characters, party);   // the battle list in roster order, nobody else

    const struct {
        int cellX, cellY;
    } cells[5] = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Cells are 2.4 units apart at the base height 3.84; member 4 at cell (0, 1) stands at (0,
        // 3.84 + 0.25, 2.4).
        const glm::vec3 spot(2.4f * cells[i].cellX, 3.84f, 2.4f * cells[i].cellY);
        ExpectStagePoint(party[i]->m_position, spot + glm::vec3(0.0f, 0.25f, 0.0f));
        ExpectStagePoint(party[i]->m_startPosition, spot + glm::vec3(0.0f, 0.25f, 0.0f));
        ExpectStagePoint(party[i]->m_facing, glm::vec3(0.0f, 0.0f, 1.0f));
        Tile* floor = tiles.GetGridTile(cells[i].cellX, cells[i].cellY);
        ASSERT_NE(floor, nullptr);
        ExpectStagePoint(floor->position, spot);
        EXPECT_FLOAT_EQ(floor->scale, 0.075f);
        // GetTileAt and GetGridTile agree on each member's cell.
        EXPECT_EQ(tiles.GetTileAt(cells[i].cellX, cells[i].cellY), floor);
    }
    // Only the five cells hold tiles; the rest of the 5 x 5 grid stays empty.
    int occupied = 0;
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            occupied += tiles.GetGridTile(x, y) != nullptr;
        }
    }
    EXPECT_EQ(occupied, 5);
    // The graph joins the neighbouring floor tiles.
    EXPECT_EQ(tiles.GetAdjacency(0, 1), 1);
    EXPECT_EQ(tiles.GetAdjacency(0, 5), 1);
    EXPECT_EQ(tiles.GetAdjacency(3, 4), 0);

    // The first member is selected, has the first turn, and the target panel shows it.
    EXPECT_EQ(game.m_rosterCharacter, party[0]);
    // The first member holds the turn, and the turn queue is built for the stage.
    EXPECT_NE(manager.m_currentCharacter, nullptr);
    EXPECT_TRUE(game.m_targetCharacterFade.visible);
    EXPECT_EQ(tiles.m_cursorGridX, 0);
    EXPECT_EQ(tiles.m_cursorGridY, 0);
    EXPECT_TRUE(game.m_turnQueueBuilt);
    // The build must print no error line.
    EXPECT_EQ(stageOutput.find("ERROR"), std::string::npos) << stageOutput;
}

TEST_F(RosterStage, TheBackdropIsThirtySixLowTilesOutsideTheGrid)
{
    AddRosterMember("solo");
    BuildStage();

    TileManager& tiles = *game.m_tileManager;
    const std::vector<Tile*> backdrop = TilesAt(-1, -1);
    // The backdrop is a 6 x 6 block of tiles, all tagged with grid coordinates (-1, -1).
    ASSERT_EQ(backdrop.size(), 36u);
    for (size_t k = 0; k < backdrop.size(); ++k) {
        SCOPED_TRACE(k);
        const Tile& t = *backdrop[k];
        // Tiles come in row order: k = 7 gives i = 1, j = 1, at x = 0 and z = 0, and the block
        // runs from -2.4 to 9.6 on both axes.
        const int i = static_cast<int>(k) / 6;
        const int j = static_cast<int>(k) % 6;
        EXPECT_FLOAT_EQ(t.position.x, 2.4f * i - 2.4f);
        EXPECT_FLOAT_EQ(t.position.z, 2.4f * j - 2.4f);
        // Backdrop tops sit between 2.4 and 3.15, below the floor's 3.84.
        EXPECT_GE(t.position.y, 2.4f);
        EXPECT_LT(t.position.y, 3.15f);
        EXPECT_FLOAT_EQ(t.scale, 0.06328125f);
        // Each tile is turned only by whole quarter turns about y.
        const float quarters = t.rotation.y / (kPi / 2.0f);
        EXPECT_NEAR(quarters, std::round(quarters), 1e-4f);
        EXPECT_FALSE(t.children.empty());   // its underside stack was built
        // Never in a grid cell, so never in the movement graph.
        for (int x = 0; x < tiles.m_gridTilesX; ++x) {
            for (int y = 0; y < tiles.m_gridTilesY; ++y) {
                EXPECT_NE(tiles.GetGridTile(x, y), backdrop[k]);
            }
        }
    }
    // The one member's tile is the only cell of the 1 x 1 grid, and it leads nowhere.
    EXPECT_EQ(tiles.m_nodeCount, 1);
    EXPECT_NE(tiles.GetGridTile(0, 0), nullptr);
    EXPECT_EQ(TilesAt(0, 0).size(), 1u);
}

TEST_F(RosterStage, LightAndCameraLookAtTheStage)
{
    AddRosterMember("solo");
    // The camera stands at the stage focus plus this preset: (1.2 + 14, 3.84 + 14, 1.2 + 16) =
    // (15.2, 17.84, 17.2).
    game.m_cameraPresets[0] = glm::vec3(14.0f, 14.0f, 16.0f);
    BuildStage();

    ExpectStagePoint(light.position, glm::vec3(-48.0f, 33.0f, 24.0f));
    EXPECT_EQ(light.ambient, glm::vec4(0.85f, 0.85f, 0.85f, 1.0f));
    EXPECT_EQ(light.diffuse, glm::vec4(1.0f));
    EXPECT_EQ(light.specular, glm::vec4(1.0f));
    EXPECT_FLOAT_EQ(light.constant, 1.0f);
    EXPECT_FLOAT_EQ(light.linear, 0.1f);
    EXPECT_FLOAT_EQ(light.quadratic, 0.0f);
    // With one member the focus is half a 2.4 cell in from the origin, at the floor height.
    ExpectStagePoint(game.m_lightFocus, glm::vec3(1.2f, 3.84f, 1.2f));
    // The offset is the light's position minus the focus: (-48 - 1.2, 33 - 3.84, 24 - 1.2).
    ExpectStagePoint(game.m_currentLightOffset, glm::vec3(-49.2f, 29.16f, 22.8f));

    ExpectStagePoint(game.m_camera->m_position, glm::vec3(15.2f, 17.84f, 17.2f));
    ExpectStagePoint(game.m_camera->GetPointAlongForward(), glm::vec3(1.2f, 3.84f, 1.2f));
    // Every camera mode slot gets the same starting position.
    for (const CameraFrame& slot : game.m_cameraModeSlots) {
        ExpectStagePoint(slot.position, game.m_camera->m_position);
    }
}

TEST_F(RosterStage, ARebuildAfterADismissalSelectsTheNewFirstMemberAndDropsTheOldStage)
{
    std::vector<Player*> party;
    for (int i = 0; i < 3; ++i) {
        party.push_back(AddRosterMember("member" + std::to_string(i)));
    }
    BuildStage();
    // The last member is selected by hand, so the rebuild must move the selection.
    game.m_rosterCharacter = party[2];
    // Greyed by a fade still running when the stage is rebuilt.
    party[2]->StartGreyscaleFade(true, 5.0f, 0.0f);
    party[2]->m_stoneTintTimer = 1.0f;
    party[2]->m_stoneTint = 0.2f;

    // The rebuild runs after the first member leaves the roster.
    game.m_characterManager->RemoveFromPartyRoster(party[0]);
    BuildStage();

    TileManager& tiles = *game.m_tileManager;
    EXPECT_EQ(game.m_rosterCharacter, party[1]);
    EXPECT_EQ(game.m_characterManager->m_characters, (std::vector<Player*> {party[1], party[2]}));
    EXPECT_EQ(tiles.m_gridTilesX, 2);
    EXPECT_EQ(tiles.m_gridTilesY, 2);
    ASSERT_EQ(tiles.m_tilezones.size(), 1u);
    // Two floor tiles plus the 36 backdrop tiles: the old stage's tiles were dropped, not added
    // to.
    EXPECT_EQ(tiles.m_tilezones[0]->tiles.size(), 2u + 36u);
    // The last member moves up into cell (1, 0) and stands 0.25 above the floor, at y = 4.09.
    ExpectStagePoint(party[2]->m_position, glm::vec3(2.4f, 4.09f, 0.0f));
    // The rebuild clears the stone tint and its fade.
    EXPECT_FALSE(party[2]->m_stoneTintActive);
    EXPECT_FALSE(party[2]->m_stoneTintFadeIn);
    EXPECT_FLOAT_EQ(party[2]->m_stoneTint, 0.0f);
}

// The stage is built by the roster's scene event, and again when the player dismisses a recruit.
TEST_F(RosterStage, TheRosterEventAndADismissalBuildTheStage)
{
    std::vector<Player*> party;
    for (int i = 0; i < 3; ++i) {
        party.push_back(AddRosterMember("member" + std::to_string(i)));
    }
    // FireSceneEvent needs the scene sequencer; it is destroyed at the end of the test.
    game.CreateSceneSequencer();
    game.m_gameMode = GAME_MODE__FRONT_END;
    SceneEvent open;
    open.m_type = SCENE_EVENT__PARTY_ROSTER;
    testing::internal::CaptureStdout();
    game.FireSceneEvent(open);
    testing::internal::GetCapturedStdout();
    // The event switches the game into the roster mode and builds the stage with all three
    // members.
    EXPECT_EQ(game.m_gameMode, GAME_MODE__PARTY_ROSTER);
    EXPECT_EQ(game.m_characterManager->m_characters.size(), 3u);
    EXPECT_EQ(game.m_rosterCharacter, party[0]);

    game.SetGameState(GAME_STATE__PARTY_ROSTER_FOCUS);
    // Keyboard control with popup choice 1 confirmed while the first member is focused dismisses
    // that member.
    game.m_mouseControls = false;
    game.m_popupFade.visible = true;
    game.m_popupChoice = 1;
    game.m_confirmPressed = true;
    game.m_confirmArmed = true;
    testing::internal::CaptureStdout();
    game.ConfirmSelection(0.0);
    testing::internal::GetCapturedStdout();
    // After the dismissal the state goes back to selection, and the stage is rebuilt for the two
    // who remain.
    EXPECT_EQ(game.m_gameState, GAME_STATE__PARTY_ROSTER_SELECTION);
    EXPECT_EQ(game.m_characterManager->m_characters, (std::vector<Player*> {party[1], party[2]}));
    EXPECT_EQ(game.m_rosterCharacter, party[1]);
    EXPECT_EQ(game.m_tileManager->m_gridTilesX, 2);
    game.DestroySceneSequencer();
}

TEST_F(RosterStage, AnEmptyRosterStillGetsTheBackdropAndTheLight)
{
    Player* gone = AddRosterMember("gone");
    BuildStage();
    ASSERT_EQ(game.m_rosterCharacter, gone);
    game.m_characterManager->RemoveFromPartyRoster(gone);
    // The light is reset so that the checks below can only pass if the rebuild sets it again.
    light = Light();
    BuildStage();

    TileManager& tiles = *game.m_tileManager;
    // With nobody left the grid has no cells, yet the backdrop and the base height are still set.
    EXPECT_EQ(tiles.m_gridTilesX, 0);
    EXPECT_EQ(tiles.m_gridTilesY, 0);
    EXPECT_TRUE(game.m_characterManager->m_characters.empty());
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, nullptr);
    EXPECT_EQ(game.m_rosterCharacter, nullptr);   // the dismissed member is not left selected
    EXPECT_EQ(TilesAt(-1, -1).size(), 36u);
    ExpectStagePoint(light.position, glm::vec3(-48.0f, 33.0f, 24.0f));
    EXPECT_FLOAT_EQ(tiles.m_baseTileHeight, 3.84f);
}

TEST_F(RosterStage, TheStageModelsAreLoadedTilesetTops)
{
    // No stage is built here: the model lists and the loaded templates already exist on the
    // fixture's game.
    const TileManager& tiles = *game.m_tileManager;
    const struct {
        const std::vector<std::string>& names;
        int tileset;
    } lists[2] = {{tiles.m_rosterFloorModels, kRosterFloorTileset},
                  {tiles.m_rosterBackdropModels, kRosterBackdropTileset}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.tileset);
        EXPECT_FALSE(list.names.empty());
        for (const std::string& name : list.names) {
            // A template matrix means the renderer has loaded that model.
            EXPECT_NE(game.m_instanceRenderer->GetTemplateMatrix(name), nullptr) << name;
        }
    }
}
