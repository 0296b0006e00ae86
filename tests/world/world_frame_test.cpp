// The game object's tile manager and world objects: made with their links and tileset models, run by
// the frame update while the world runs, and freed again; the grid overlays of the world scene.
#include "game/TeskGame.h"
#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/Renderer.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <gtest/gtest.h>

namespace {

// Builds a game with a fake clock, a camera and an instance renderer, then its world objects and
// tile manager, keeping whatever start-up prints.
struct WorldFrame : testing::Test {
    TeskGame game;
    int64_t now = 0;

    void SetUp() override
    {
        // The GPU is off for these tests; TearDown sets it back to AUTO.
        SetGpuMode(GPU_MODE__OFF);
        // The counter returns now, and a frequency of 1e9 makes its units nanoseconds, which Frame
        // advances.
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        game.m_previousCounter = 0;
        game.m_camera = new Camera(nullptr);
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        testing::internal::CaptureStdout();
        game.CreateWorldObjects();
        game.CreateTileManager();
        startupOutput = testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        // Torn down in reverse order of creation, and the instance renderer is released before it
        // is deleted.
        game.DestroyTileManager();
        game.DestroyWorldObjects();
        game.m_instanceRenderer->Release();
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    void Frame(double seconds)
    {
        // Converted to counter ticks: 0.02 s is 20,000,000.
        now += static_cast<int64_t>(seconds * 1e9);
        game.Update();
    }

    std::string startupOutput;
};

} // namespace

TEST_F(WorldFrame, MadeLinkedAndLoadedFromTheMediaTree)
{
    TileManager* tiles = game.m_tileManager;
    ASSERT_NE(tiles, nullptr);
    // The tile manager and object manager must each point at the other.
    EXPECT_EQ(tiles->m_objectManager, game.m_objectManager);
    EXPECT_EQ(game.m_objectManager->m_tileManager, tiles);
    EXPECT_EQ(startupOutput, "");   // every tileset model is there
    EXPECT_EQ(tiles->GetTilesetModels(TILESET__GRASS, 0).size(), 11u);
    const std::string name = tiles->GetRandomTilesetModelName(TILESET__GRASS, 0);
    ASSERT_NE(game.m_instanceRenderer->FindTemplate(name), nullptr);
    EXPECT_EQ(game.m_instanceRenderer->FindTemplate(name)->capacity, 20000);
    game.m_mouseControls = false;
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.m_mapName = "map2";
    // RefreshWorldView copies mouse controls, game state and map name into the tile manager's
    // view.
    game.RefreshWorldView();
    EXPECT_FALSE(tiles->m_view.mouseControls);
    EXPECT_EQ(tiles->m_view.gameState, GAME_STATE__EXPLORATION);
    EXPECT_EQ(tiles->m_view.mapName, "map2");
}

TEST_F(WorldFrame, TilesAndObjectsRunOnlyWhileTheWorldRuns)
{
    TileManager* tiles = game.m_tileManager;
    tiles->CreateGrid(2, 1);
    tiles->AllocateTileCache(2, 1);
    Tilezone* zone = tiles->CreateTilezone(glm::vec3(0.0f), 0, 0, false);
    const std::string model = tiles->GetRandomTilesetModelName(TILESET__STONE, 0);
    for (int x = 0; x < 2; ++x) {
        Tile* t = tiles->CreateTile(model, tiles->GridToWorld(x, 0), glm::vec3(0.0f), 0.075f, x, 0, -1, false,
                                    TILESET__STONE);
        ASSERT_NE(t, nullptr);
        zone->tiles.push_back(t);
        tiles->SetGridTile(x, 0, t);
    }
    WorldObject* side =
        game.m_objectManager->CreateObject(model, glm::vec3(0.0f), glm::vec3(0.0f), 0.075f, 0);
    ASSERT_NE(side, nullptr);
    side->hasParentTile = true;
    side->parentTile = zone->tiles[0];
    zone->tiles[0]->children.push_back(side);
    // Destroying a tile only marks it; the frame update does the removal, as the paused frame
    // shows.
    zone->tiles[0]->Destroy();
    tiles->m_cursorSendCooldown = 1.0f;

    game.m_paused = true;
    // While paused, the frame removes nothing and the cursor send cooldown does not count down.
    Frame(0.02);
    EXPECT_EQ(zone->tiles.size(), 2u);
    EXPECT_EQ(game.m_objectManager->m_objects.size(), 1u);
    EXPECT_FLOAT_EQ(tiles->m_cursorSendCooldown, 1.0f);

    game.m_paused = false;
    // Unpaused, the destroyed tile leaves its zone and the grid, its child object is removed with
    // it, and the cooldown runs down.
    Frame(0.02);
    EXPECT_EQ(zone->tiles.size(), 1u);
    EXPECT_EQ(tiles->GetGridTile(0, 0), nullptr);
    EXPECT_TRUE(game.m_objectManager->m_objects.empty());
    EXPECT_LT(tiles->m_cursorSendCooldown, 1.0f);
}

TEST_F(WorldFrame, RevealClockKeepsTheDepthOrderFreshUntilItEnds)
{
    TileManager* tiles = game.m_tileManager;
    const std::string model = tiles->GetRandomTilesetModelName(TILESET__WOOD, 0);
    ModelInstance* copy = game.m_instanceRenderer->CreateInstance(model, nullptr, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f);
    ASSERT_NE(copy, nullptr);
    ModelTemplate& t = *copy->modelTemplate;
    // A clock of 0 below a finish time of 1 means a reveal is still running.
    tiles->m_revealClock = 0.0f;
    tiles->m_revealFinishTime = 1.0f;
    game.m_instanceRenderer->PrepareTransparent(t, *game.m_camera);
    Frame(0.02);
    // While the reveal runs, each frame marks the template's transparent lists stale again.
    EXPECT_TRUE(t.transparentListsStale);
    tiles->m_revealClock = 2.0f;
    game.m_instanceRenderer->PrepareTransparent(t, *game.m_camera);
    Frame(0.02);
    // Once the clock passes the finish time, the lists stay fresh and the finish time is reset to
    // 0.
    EXPECT_FALSE(t.transparentListsStale);
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 0.0f);
}

// The grid overlays of the world scene wait for the reveal, stay away from exploration, dialogs and
// effect turns, and hide with the GUI.
TEST_F(WorldFrame, GridOverlaysShowOnlyInBattleTurnsThatAimOrWait)
{
    Renderer renderer(1280, 720, 0.1f, 1000.0f);
    TileManager& tiles = *game.m_tileManager;
    tiles.m_renderer = &renderer;
    game.m_renderer = &renderer;
    tiles.CreateGrid(1, 1);
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    Tile* tile = tiles.CreateTile("media/assets/qbt/tileset/grass/0_empty_1.qbt", glm::vec3(1.2f, 0.0f, 1.2f),
                                  glm::vec3(0.0f), 0.075f, 0, 0, -1, false, 0);
    ASSERT_NE(tile, nullptr);
    zone->tiles.push_back(tile);
    tiles.SetGridTile(0, 0, tile);
    tiles.SetCursorGridPosition(0, 0);
    // One movement tile under the cursor gives one highlight of 10 triangles in the cases that
    // draw it.
    tiles.AddMovementTile(tile);
    game.m_mouseControls = false;

    const struct {
        const char* name;
        GameState state;
        TurnState turn;
        bool hideGui;
        bool revealing;
        size_t triangles;   // one highlight is five quads of two triangles
    } cases[] = {
        {"battle, waiting", GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, false, 10},
        {"battle, moving", GAME_STATE__BATTLE, TURN_STATE__MOVEMENT, false, false, 10},
        {"set-up", GAME_STATE__SETUP_BATTLE, TURN_STATE__NO_ACTION, false, false, 10},
        {"exploration", GAME_STATE__EXPLORATION, TURN_STATE__NO_ACTION, false, false, 0},
        {"into battle", GAME_STATE__EXPLORATION_TRANSITION_BATTLE, TURN_STATE__NO_ACTION, false, false, 0},
        {"dialog", GAME_STATE__DIALOG, TURN_STATE__NO_ACTION, false, false, 0},
        {"charged attack", GAME_STATE__BATTLE, TURN_STATE__CHARGED_ATTACK, false, false, 0},
        {"poison", GAME_STATE__BATTLE, TURN_STATE__POISON, false, false, 0},
        {"burn", GAME_STATE__BATTLE, TURN_STATE__BURN, false, false, 0},
        {"regeneration", GAME_STATE__BATTLE, TURN_STATE__REGEN, false, false, 0},
        {"hidden GUI", GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, true, false, 0},
        {"tiles rising", GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The view is refreshed from the game before each render, and the debug boxes are cleared,
        // so each count is for this case alone.
        game.m_gameState = c.state;
        game.m_turnState = c.turn;
        game.m_hideGui = c.hideGui;
        tiles.m_revealClock = 0.0f;
        // Revealing means a clock of 0 below a finish time of 1.
        tiles.m_revealFinishTime = c.revealing ? 1.0f : 0.0f;
        game.RefreshWorldView();
        renderer.ClearDebugBoxes();
        game.RenderGridOverlays();
        EXPECT_EQ(renderer.m_debugTriangles.size(), c.triangles);
    }
    // Nothing while a scene sequence plays.
    SceneSequencer scene(nullptr);
    // A playing scene sequence suppresses the overlays even in an otherwise drawing battle turn.
    scene.Play();
    game.m_sceneSequencer = &scene;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_turnState = TURN_STATE__NO_ACTION;
    game.m_hideGui = false;
    tiles.m_revealFinishTime = 0.0f;
    game.RefreshWorldView();
    renderer.ClearDebugBoxes();
    game.RenderGridOverlays();
    EXPECT_TRUE(renderer.m_debugTriangles.empty());
    game.m_sceneSequencer = nullptr;
    renderer.ClearDebugBoxes();
    // The renderer is a local object, so the game's pointer to it is cleared before the test
    // returns.
    game.m_renderer = nullptr;
}
