// The game object's action event timeline: started by the battle flow, run by the frame update in its
// place, and what waits while it plays (battle start, clocks, time-outs, the loss check, the computer's
// turn, the grid overlays, the overhead markers, the battle clock and the HUD divider).
#include "core/GameWorldFixture.h"

#include "gui/RecordingGuiCanvas.h"
#include "render/Renderer.h"
#include "scene/ActionEventTimeline.h"
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <string>

using gametest::GameWorldFixture;

namespace {

// Time comes from a scripted counter: now is in nanoseconds and the frequency is 10^9 per second,
// so raising now by seconds × 1e9 gives the game exactly that frame time.
struct TimelineGame : GameWorldFixture {
    int64_t now = 0;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        // The fixture makes the timeline itself, so TearDown must free it before the world fixture
        // tears down.
        game.CreateActionEventTimeline();
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        game.m_previousCounter = 0;
        game.m_worldHold = WorldHold {false, 0.0f, 0.0f};
        game.m_gameState = GAME_STATE__BATTLE;
    }
    void TearDown() override
    {
        game.DestroyActionEventTimeline();
        GameWorldFixture::TearDown();
    }

    void AddWait(float duration)
    {
        ActionEvent wait;
        wait.m_type = ACTION_EVENT__WAIT;
        wait.m_duration = duration;
        // Waiting steps, so any step added after this one holds until it ends.
        wait.m_waitForEnd = true;
        game.m_actionEventTimeline->AddEvent(wait);
    }
    // Running, yet the game state says Battle: each wait below must test the timeline itself.
    void PlayingInBattle()
    {
        AddWait(10.0f);
        game.m_actionEventTimeline->m_running = true;
        game.m_gameState = GAME_STATE__BATTLE;
    }
    std::string Frame(double seconds = 0.025)
    {
        // 0.025 s is 25,000,000 counter ticks at this frequency.
        now += static_cast<int64_t>(seconds * 1e9);
        testing::internal::CaptureStdout();
        game.Update();
        return testing::internal::GetCapturedStdout();
    }
    Player* Member(const std::string& name, int team)
    {
        // Pushed onto the manager's list here, so the battle checks below count the character.
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, team, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        game.m_characterManager->m_characters.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(TimelineGame, MadeEmptyAndFreedWithTheGame)
{
    ASSERT_NE(game.m_actionEventTimeline, nullptr);
    EXPECT_EQ(game.m_actionEventTimeline->GetEventCount(), 0);
    EXPECT_FALSE(game.IsActionTimelineRunning());
    AddWait(1.0f);
    // After destroying, the pointer is null and IsActionTimelineRunning reports false rather than
    // failing.
    game.DestroyActionEventTimeline();
    EXPECT_EQ(game.m_actionEventTimeline, nullptr);
    EXPECT_FALSE(game.IsActionTimelineRunning());
    // Created again so that TearDown has a timeline to destroy.
    game.CreateActionEventTimeline();
}

TEST_F(TimelineGame, TheBattleFlowPlaysItAndTheBattleGoesOnInTheFrameItEnds)
{
    game.m_battleStarted = true;
    // The play frame adds no time to the wait, so 0.09 s ends on the fourth 0.025 s frame that is
    // not paused (0.1 s).
    AddWait(0.09f);

    std::string out = Frame();
    EXPECT_NE(out.find("[ACTION TIMELINE] Starting to play the action timeline sequence. There are 1 action events "
                       "to play.\n"),
              std::string::npos);
    EXPECT_EQ(game.m_gameState, GAME_STATE__ACTION_EVENT_TIMELINE);
    // The interrupted state is kept as the previous state; the end of the timeline returns the
    // game to battle.
    EXPECT_EQ(game.m_previousGameState, GAME_STATE__BATTLE);
    EXPECT_TRUE(game.IsActionTimelineRunning());
    // The clocks and the HUD wait for it.
    EXPECT_FALSE(game.m_battleClockRunning);
    EXPECT_FALSE(game.m_battleHudFade.visible);

    // Paused, it stands still with the world.
    game.m_paused = true;
    Frame();
    EXPECT_EQ(game.m_actionEventTimeline->GetEvent(0)->m_elapsed, 0.0f);
    game.m_paused = false;

    out.clear();
    for (int frame = 0; frame < 3; ++frame) {
        out += Frame();
    }
    // Three unpaused frames make 0.075 s, short of 0.09 s.
    EXPECT_EQ(out.find("Finished"), std::string::npos);
    EXPECT_FALSE(game.m_battleClockRunning);
    out = Frame();   // 0.1 s: it ends before the turn machine runs, which starts the clock in the same frame
    EXPECT_NE(out.find("[ACTION TIMELINE] Finished the action event timeline sequences!\n"), std::string::npos);
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    EXPECT_FALSE(game.IsActionTimelineRunning());
    EXPECT_EQ(game.m_actionEventTimeline->GetEventCount(), 0);
    EXPECT_TRUE(game.m_battleClockRunning);
    EXPECT_TRUE(game.m_battleHudFade.visible);
}

TEST_F(TimelineGame, TheBattleWaitsWhileItPlays)
{
    PlayingInBattle();
    Player* hero = Member("hero", 0);
    Member("enemy", 1);
    hero->m_knockedOut = true;   // the loss would be decided now
    game.m_characterManager->m_currentCharacter = hero;
    game.m_battleClockRunning = true;
    game.m_battleClock = 5.0f;
    game.m_turnTimeLeft = 0.0f;   // the time-out would end the turn now

    testing::internal::CaptureStdout();
    // The timer, battle-end and turn steps are called directly, and none of them may act while the
    // timeline runs.
    for (int frame = 0; frame < 5; ++frame) {
        game.UpdateTimers(0.025f);
        game.CheckBattleEnd();
        game.UpdateBattleTurn(0.025f);
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_battleClock, 5.0f);
    // The turn has no time left, yet no end-of-turn delay was set.
    EXPECT_EQ(game.m_autoEndTurnDelay, 0.0f);
    EXPECT_FALSE(game.m_battleLost);
    EXPECT_EQ(out.find("LOSE conditions"), std::string::npos);
    EXPECT_FALSE(game.m_battleStarted);
    EXPECT_EQ(out.find("--- STARTING BATTLE! ---"), std::string::npos);
    EXPECT_FALSE(game.m_battleHudFade.visible);
    // The computer's turn is held back as well.
    EXPECT_FALSE(game.AllowsAIStep());

    // Once it is over, all of it goes on.
    game.m_actionEventTimeline->m_running = false;
    game.m_characterManager->m_currentCharacter = nullptr;
    game.m_turnTimeLeft = 10.0f;
    EXPECT_TRUE(game.AllowsAIStep());
    testing::internal::CaptureStdout();
    game.UpdateTimers(0.025f);
    game.CheckBattleEnd();
    game.UpdateBattleTurn(0.025f);
    const std::string after = testing::internal::GetCapturedStdout();
    EXPECT_GT(game.m_battleClock, 5.0f);
    // The turn clock counts down again from 10.
    EXPECT_LT(game.m_turnTimeLeft, 10.0f);
    EXPECT_TRUE(game.m_battleLost);
    EXPECT_NE(after.find("--- STARTING BATTLE! ---"), std::string::npos);
}

TEST_F(TimelineGame, PlacementWaitsWhileItPlays)
{
    PlayingInBattle();
    // Now the setup state, where it is the placement clock and its fade that must wait.
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementTimeLeft = 30.0f;
    game.UpdateTimers(0.025f);
    game.UpdateBattleTurn(0.025f);
    EXPECT_EQ(game.m_placementTimeLeft, 30.0f);
    EXPECT_FALSE(game.m_placementClockRunning);
    EXPECT_FALSE(game.m_placementFade.visible);

    game.m_actionEventTimeline->m_running = false;
    game.UpdateBattleTurn(0.025f);
    EXPECT_TRUE(game.m_placementClockRunning);
    EXPECT_TRUE(game.m_placementFade.visible);
    game.UpdateTimers(0.025f);
    EXPECT_LT(game.m_placementTimeLeft, 60.0f);
}

TEST_F(TimelineGame, GridOverlaysOverheadMarkersClockAndDividerHideWhileItPlays)
{
    // The renderer's debug triangles and screen rects and the canvas's draw log are counted to
    // tell what each overlay pass produced.
    Renderer renderer {1280, 720, 0.1f, 1000.0f};
    RecordingGuiCanvas canvas;
    game.m_renderer = &renderer;
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = 1280;
    game.m_windowHeight = 720;
    TileManager& tiles = *game.m_tileManager;
    tiles.m_renderer = &renderer;
    tiles.CreateGrid(1, 1);
    game.m_gameMode = GAME_MODE__DEBUG;   // a bare zone, without the level loaders
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    game.m_gameMode = GAME_MODE__GAME;
    Tile* tile = tiles.CreateTile("media/assets/qbt/tileset/grass/0_empty_1.qbt", glm::vec3(1.2f, 0.0f, 1.2f),
                                  glm::vec3(0.0f), 0.075f, 0, 0, -1, false, 0);
    ASSERT_NE(tile, nullptr);
    zone->tiles.push_back(tile);
    tiles.SetGridTile(0, 0, tile);
    tiles.SetCursorGridPosition(0, 0);
    // A movement tile under the cursor gives the grid overlay something to draw.
    tiles.AddMovementTile(tile);
    game.m_characterManager->m_renderer = &renderer;   // the overhead markers are placed on screen
    Player* hero = Member("hero", 0);
    hero->m_defending = true;
    hero->m_position = tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
    game.m_mouseControls = false;
    // The battle clock and map details are on and the HUD fully faded in, so in the idle pass
    // every counted element is drawn.
    game.m_battleTimer = true;
    game.m_mapDetails = true;
    game.m_battleHudFade.alpha = 1.0f;

    struct Drawn {
        size_t gridTriangles;
        size_t markerCalls;
        size_t clockIcons;
        size_t dividerRects;
    };
    auto draw = [&]() {
        Drawn d {};
        game.RefreshWorldView();
        renderer.ClearDebugBoxes();
        game.RenderGridOverlays();
        d.gridTriangles = renderer.m_debugTriangles.size();
        canvas.m_calls.clear();
        game.RenderCharacterOverlays();
        d.markerCalls = canvas.m_calls.size();
        canvas.m_calls.clear();
        // A set handle for the clock icon, so its image draws can be picked out of the log.
        game.m_timerIcon = 901;
        game.RenderGui();
        for (const GuiDrawCall& call : canvas.m_calls) {
            d.clockIcons += call.kind == GUI_DRAW_KIND__IMAGE && call.image == 901 ? 1 : 0;
        }
        // Screen rects are cleared before and after, so the count holds only the divider's and
        // none stay in the renderer.
        renderer.ClearScreenRects();
        game.QueueHudDividerQuads();
        d.dividerRects = renderer.m_screenRects.size();
        renderer.ClearScreenRects();
        return d;
    };

    const Drawn idle = draw();
    EXPECT_GT(idle.gridTriangles, 0u);
    EXPECT_GT(idle.markerCalls, 0u);
    EXPECT_EQ(idle.clockIcons, 1u);
    // The idle pass draws the divider as two rects.
    EXPECT_EQ(idle.dividerRects, 2u);

    PlayingInBattle();
    const Drawn playing = draw();
    EXPECT_EQ(playing.gridTriangles, 0u);
    EXPECT_EQ(playing.markerCalls, 0u);
    EXPECT_EQ(playing.clockIcons, 0u);
    EXPECT_EQ(playing.dividerRects, 0u);

    // The renderer and canvas are locals; unhooking them leaves the game and its managers holding
    // no pointers to them after the test returns.
    renderer.ClearDebugBoxes();
    game.m_characterManager->m_renderer = nullptr;
    tiles.m_renderer = nullptr;
    game.m_renderer = nullptr;
    game.m_guiCanvas = nullptr;
}
