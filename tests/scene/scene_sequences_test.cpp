// The scene events on the game object and the sequences the battle flow and the menus build: the
// battle start, START_BATTLE, text pop-ups, fades, the flyovers, the opponent cursor and the
// front end's screen changes.
#include "core/GameWorldFixture.h"

#include "gui/GuiEnums.h"
#include "gui/RecordingGuiCanvas.h"
#include "render/FloatingTextManager.h"
#include "scene/DialogBox.h"
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using gametest::GameWorldFixture;

namespace {

// 25 ticks at 1000 ticks per second is 0.025 s, so the two constants describe the same frame.
constexpr float kSceneFrame = 0.025f;
constexpr int64_t kSceneTicksPerFrame = 25;   // counter at 1000 per second

// A game world whose scene sequencer and floating texts run on a tick counter the test advances,
// with a canvas that records what is drawn.
struct SceneSequences : GameWorldFixture {
    RecordingGuiCanvas canvas;
    int64_t ticks = 0;
    Player* m_hero = nullptr;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        game.m_mapFilesEnabled = false;
        game.CreateFloatingTextManager();
        game.CreateSceneSequencer();
        game.m_windowWidth = 1280;
        game.m_windowHeight = 720;
        canvas.AddFont("memo");
        game.m_guiCanvas = &canvas;
        // The game reads time only from ticks; at 1000 per second one tick is 1 ms.
        game.m_counterSource = [this] { return ticks; };
        game.m_counterFrequency = 1000;
        // A previous counter of 0 gives the first UpdateFrame exactly 25 ms.
        game.m_previousCounter = 0;
        game.m_worldHold = WorldHold {false, 0.0f, 0.0f};
    }

    void TearDown() override
    {
        // The game only borrows the canvas; the pointer is cleared, then the managers made in
        // SetUp are destroyed before the base teardown runs.
        game.m_guiCanvas = nullptr;
        game.DestroySceneSequencer();
        game.DestroyFloatingTextManager();
        GameWorldFixture::TearDown();
    }

    // One whole frame update of 25 ms; returns what it printed.
    std::string UpdateFrame()
    {
        // Time moves before Update, so each call sees a full 25 ms step.
        ticks += kSceneTicksPerFrame;
        testing::internal::CaptureStdout();
        game.Update();
        return testing::internal::GetCapturedStdout();
    }

    // A battle grid built from code with the hero (a roster member) standing on cell (2, 1).
    Player* SetUpBattleGrid()
    {
        testing::internal::CaptureStdout();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        // The hero is made once and reused, so a test may call this more than once after clearing
        // the characters.
        if (!m_hero) {
            m_hero = AddRosterMember("hero");
        }
        Player* hero = m_hero;
        // The node index is x + y * width, so cell (2, 1) is 2 + gridTilesX.
        hero->m_currentNode = 2 + 1 * game.m_tileManager->m_gridTilesX;
        // Deliberately off the tile: START_BATTLE must move the hero onto its cell's tile centre.
        hero->m_position = glm::vec3(30.0f, 9.0f, 30.0f);
        game.m_characterManager->m_characters.push_back(hero);
        return hero;
    }

    int CountTeam(int team) const
    {
        int n = 0;
        for (const Player* p : game.m_characterManager->m_characters) {
            n += p->m_team == team ? 1 : 0;
        }
        return n;
    }

    // Hands a bare event straight to the game, without the sequencer or its timing.
    void Fire(SceneEventType type, float duration = 1.0f, float value = 0.0f)
    {
        SceneEvent event;
        event.m_type = type;
        event.m_duration = duration;
        event.m_value = value;
        game.FireSceneEvent(event);
    }

    // Keeps only the recorded text draws whose string matches exactly.
    std::vector<GuiDrawCall> Texts(const std::string& text) const
    {
        std::vector<GuiDrawCall> found;
        for (const GuiDrawCall& call : canvas.m_calls) {
            if (call.kind == GUI_DRAW_KIND__TEXT && call.text == text) {
                found.push_back(call);
            }
        }
        return found;
    }
};

TEST_F(SceneSequences, TheBattleStartsWithItsSequenceAndTheTurnMachineWaitsTwoSeconds)
{
    SetUpBattleGrid();
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    testing::internal::CaptureStdout();
    // Placement ends by queueing the battle-start sequence of four events.
    game.FinishCharacterPlacement();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(game.IsScenePlaying());
    ASSERT_EQ(game.m_sceneSequencer->m_events.size(), 4u);

    // The first frame starts the battle: the built-in enemy joins, the world's colour starts to return.
    EXPECT_EQ(CountTeam(1), 0);
    // Events that start at 0 fire on the first frame with time, which loads the enemy.
    std::string printed = UpdateFrame();
    EXPECT_EQ(CountTeam(1), 1);
    EXPECT_EQ(printed.find("--- STARTING BATTLE! ---"), std::string::npos);

    int frames = 1;
    float lastClock = game.m_sceneSequencer->m_clock;
    // The 200-frame cap (5 s) keeps a sequence that never ends from looping forever.
    while (game.IsScenePlaying() && frames < 200) {
        lastClock = game.m_sceneSequencer->m_clock;
        printed = UpdateFrame();
        ++frames;
        if (game.IsScenePlaying()) {
            ASSERT_EQ(printed.find("--- STARTING BATTLE! ---"), std::string::npos) << "frame " << frames;
            // Each frame while the sequence plays, the battle clock stays stopped and the start
            // message is absent.
            EXPECT_FALSE(game.m_battleClockRunning);
        }
    }
    // The sequence ends on the first frame at 2 s, and the same frame's turn machine starts the battle.
    EXPECT_LT(lastClock, 2.0f);
    EXPECT_GE(game.m_sceneSequencer->m_clock, 2.0f);
    EXPECT_NE(printed.find("--- STARTING BATTLE! ---"), std::string::npos);
    EXPECT_TRUE(game.m_battleClockRunning);
    EXPECT_EQ(UpdateFrame().find("--- STARTING BATTLE! ---"), std::string::npos);
}

TEST_F(SceneSequences, StartBattleLoadsEnemiesAndSingleTurnScoresOnlyOutsideAMatch)
{
    for (bool match : {false, true}) {
        SCOPED_TRACE(match ? "match" : "single player");
        // Each pass clears the characters, so SetUpBattleGrid adds the same hero again.
        game.m_characterManager->ClearCharacters();
        Player* hero = SetUpBattleGrid();
        game.SetGameState(GAME_STATE__BATTLE);
        game.m_multiplayerMatch = match;
        testing::internal::CaptureStdout();
        Fire(SCENE_EVENT__START_BATTLE);
        const std::string printed = testing::internal::GetCapturedStdout();
        // In a match the built-in enemy is not loaded and the match's turn scores are set up
        // instead.
        EXPECT_EQ(CountTeam(1), match ? 0 : 1);
        EXPECT_EQ(printed.find("Setting up initial turn scores for multiplayer match.") != std::string::npos, match);
        // The hero stands on the centre of its cell's tile; the cursor on the grid centre.
        const Tile* tile = game.m_tileManager->GetTileAt(2, 1);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(hero->m_position, tile->position);
        EXPECT_EQ(hero->m_startPosition, tile->position);
        EXPECT_EQ(game.m_tileManager->m_cursorGridX, 5);
        EXPECT_EQ(game.m_tileManager->m_cursorGridY, 5);
        EXPECT_NE(game.m_characterManager->m_currentCharacter, nullptr);
    }
    // The match flag lives on the shared game, so it is reset.
    game.m_multiplayerMatch = false;
}

// The battle start loads one of the map's three intro dialogs by a fresh draw (n = 1 + R mod 3); a map
// name that could leave the maps folder loads none.
TEST_F(SceneSequences, StartBattleLoadsTheIntroDialogTheDrawPicks)
{
    game.CreateDialogBox();
    SetUpBattleGrid();
    game.SetGameState(GAME_STATE__BATTLE);
    uint32_t draw = 0;
    // The draw is fixed per case: 4 gives 1 + 4 mod 3 = 2, and 2 gives 1 + 2 mod 3 = 3.
    game.m_battleRandom = [&draw] { return draw; };
    const struct { const char* map; uint32_t draw; const char* file; } cases[] = {
        {"map2", 4, "media/maps/map2/intro_dialog2.ini"},
        {"map2", 2, "media/maps/map2/intro_dialog3.ini"},
        {"../map2", 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        // Each case starts with an empty dialog, so HasLines shows only what this case imported.
        game.m_dialogBox->Clear();
        game.m_mapName = c.map;
        draw = c.draw;
        testing::internal::CaptureStdout();
        Fire(SCENE_EVENT__START_BATTLE);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (c.file) {
            EXPECT_NE(printed.find(std::string("Importing dialog from file: ") + c.file), std::string::npos);
            EXPECT_TRUE(game.m_dialogBox->HasLines());
        } else {
            EXPECT_EQ(printed.find("Importing dialog"), std::string::npos);
            EXPECT_FALSE(game.m_dialogBox->HasLines());
        }
    }
    game.DestroyDialogBox();
}

TEST_F(SceneSequences, ATextPopUpFloatsForItsDurationThenStaysInPlaceForItsValue)
{
    game.SetGameState(GAME_STATE__NO_STATE);
    game.m_gameMode = GAME_MODE__FRONT_END;
    SceneSequencer& s = *game.m_sceneSequencer;
    s.Clear();
    // Floats for 1 s, then is held for 2 s; the expected start (600, 520) equals 1280 / 2 - 40 and
    // 720 - 200.
    s.AddEvent(0.0f, 1.0f, 2.0f, SCENE_EVENT__TEXT_POPUP, glm::vec3(0.0f), glm::vec3(0.0f), "ROUND ONE", 48.0f,
               3.0f, glm::vec4(1.0f, 0.8f, 0.2f, 1.0f), glm::vec2(40.0f, 200.0f));
    s.Play();
    UpdateFrame();
    // Added after the floating texts were aged: this frame's text has not aged yet.
    const auto& floating = game.m_floatingTextManager->GetTexts();
    ASSERT_EQ(floating.size(), 1u);
    // The floating text's lifetime is the event's duration.
    EXPECT_EQ(floating[0]->lifetime, 1.0f);
    EXPECT_EQ(floating[0]->elapsed, 0.0f);
    EXPECT_EQ(floating[0]->start, glm::vec2(600.0f, 520.0f));

    // Drawn in place (centred at the same point, with a black shadow) only while 1 < t < 3.
    int drawnFrames = 0;
    float firstDrawn = -1.0f;
    float lastDrawn = -1.0f;
    // The sequence ends when the pop-up's 1 s float and 2 s hold have run out.
    while (game.IsScenePlaying()) {
        UpdateFrame();
        // Only the draws of this frame's DrawSceneTexts are checked.
        canvas.m_calls.clear();
        game.DrawSceneTexts();
        const std::vector<GuiDrawCall> drawn = Texts("ROUND ONE");
        if (!drawn.empty()) {
            ++drawnFrames;
            lastDrawn = s.m_clock;
            firstDrawn = firstDrawn < 0.0f ? s.m_clock : firstDrawn;
            EXPECT_EQ(drawn.back().font, "memo");
            EXPECT_EQ(drawn.back().size, 48.0f);
        }
    }
    // Clocks built from repeated 0.025 steps drift a little, so the edges are checked within two
    // frames of 1 s and 3 s.
    EXPECT_GT(firstDrawn, 1.0f);
    EXPECT_LT(firstDrawn, 1.0f + 2.0f * kSceneFrame);
    EXPECT_LT(lastDrawn, 3.0f);
    EXPECT_GT(lastDrawn, 3.0f - 2.0f * kSceneFrame);
    // A 2 s hold is about 80 frames of 25 ms; more than 70 allows for the frames at each edge.
    EXPECT_GT(drawnFrames, 70);
}

TEST_F(SceneSequences, FadesAndBlinksStartedByAnotherRunOn)
{
    Fire(SCENE_EVENT__SCREEN_FADE_OUT, 0.45f);
    EXPECT_TRUE(game.m_screenFade.active);
    EXPECT_TRUE(game.m_screenFade.rising);
    EXPECT_EQ(game.m_screenFade.duration, 0.45f);
    // Part way through the fade-out, a fade-in leaves it alone: same direction, elapsed and
    // duration.
    game.m_screenFade.elapsed = 0.2f;
    Fire(SCENE_EVENT__SCREEN_FADE_IN, 0.8f);
    EXPECT_TRUE(game.m_screenFade.rising);
    EXPECT_EQ(game.m_screenFade.elapsed, 0.2f);
    EXPECT_EQ(game.m_screenFade.duration, 0.45f);
    // Once the fade has ended, the fade-in runs from black.
    game.m_screenFade.active = false;
    Fire(SCENE_EVENT__SCREEN_FADE_IN, 0.8f);
    EXPECT_FALSE(game.m_screenFade.rising);
    EXPECT_EQ(game.m_screenFade.value, 1.0f);

    Fire(SCENE_EVENT__TEAM_BLINK, 1.5f);
    EXPECT_TRUE(game.m_characterManager->m_teamBlinkActive);
    EXPECT_EQ(game.m_characterManager->m_teamBlinkTeam, 1);
    // A second blink while one runs keeps the timer and the first duration.
    game.m_characterManager->m_teamBlinkTimer = 0.5f;
    Fire(SCENE_EVENT__TEAM_BLINK, 3.0f);
    EXPECT_EQ(game.m_characterManager->m_teamBlinkTimer, 0.5f);
    EXPECT_EQ(game.m_characterManager->m_teamBlinkDuration, 1.5f);
}

TEST_F(SceneSequences, TheOpponentCursorGoesToCellFourThreeOrTheGridsLastCell)
{
    const struct {
        int width;
        int height;
        int x;
        int y;
    } cases[] = {{10, 8, 4, 3}, {3, 3, 2, 2}, {5, 2, 4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        game.m_tileManager->CreateGrid(c.width, c.height);
        Fire(SCENE_EVENT__GRID_CURSOR);
        EXPECT_EQ(game.m_tileManager->m_opponentCursorGridX, c.x);
        EXPECT_EQ(game.m_tileManager->m_opponentCursorGridY, c.y);
    }
}

TEST_F(SceneSequences, TheCameraFlyoverPlaysOncePerLevel)
{
    SetUpBattleGrid();
    game.SetGameState(GAME_STATE__BATTLE);
    // The eye before the flyover; the pan's target is 20 units above it.
    const glm::vec3 eye = game.m_camera->m_position;
    game.PlayCameraFlyover();
    ASSERT_TRUE(game.IsScenePlaying());
    EXPECT_TRUE(game.m_flyoverQueued);
    EXPECT_TRUE(game.m_screenTransition.active);
    const auto& events = game.m_sceneSequencer->m_events;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2]->m_type, SCENE_EVENT__CAMERA_PAN);
    EXPECT_EQ(events[2]->m_target, eye + glm::vec3(0.0f, 20.0f, 0.0f));

    // A second flyover in the same level is ignored: its events keep the first eye.
    game.m_camera->m_position += glm::vec3(5.0f, 0.0f, 0.0f);
    game.m_sceneSequencer->m_clock = 1.0f;
    game.PlayCameraFlyover();
    EXPECT_EQ(events[2]->m_position, eye);
    EXPECT_EQ(game.m_sceneSequencer->m_clock, 1.0f);

    // The pan rises from the eye; the way back to the main menu waits for the sequence's end.
    UpdateFrame();
    EXPECT_EQ(game.m_gameMode, GAME_MODE__GAME);
    // A cap of 400 frames (10 s) stops a sequence that never ends.
    for (int i = 0; i < 400 && game.IsScenePlaying(); ++i) {
        UpdateFrame();
    }
    EXPECT_FALSE(game.IsScenePlaying());
    // The frame after the sequence ends returns to the front end and clears the flyover flag.
    UpdateFrame();
    EXPECT_EQ(game.m_gameMode, GAME_MODE__FRONT_END);
    EXPECT_FALSE(game.m_flyoverQueued);

    // A level load clears the flag: the next battle's flyover plays again.
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__BATTLE);
    // The flag is set as if a flyover had played; LoadLevel clears it, so the front-end flyover
    // queues its three events again.
    game.m_flyoverQueued = true;
    testing::internal::CaptureStdout();
    game.LoadLevel();
    testing::internal::GetCapturedStdout();
    game.PlayFrontEndFlyover();
    EXPECT_TRUE(game.IsScenePlaying());
    EXPECT_EQ(game.m_gameState, GAME_STATE__NO_STATE);
    EXPECT_EQ(game.m_sceneSequencer->m_events.size(), 3u);
}

TEST_F(SceneSequences, TheFrontEndsScreenChangesQueueTheirFadesAndEvent)
{
    struct Expected {
        int type;
        float start;
        float duration;
    };
    // Every front-end screen change starts with this 0.45 s fade-out at time 0.
    const Expected fadeOut {SCENE_EVENT__SCREEN_FADE_OUT, 0.0f, 0.45f};
    const struct {
        const char* name;
        std::function<void()> action;
        std::vector<Expected> events;
    } cases[] = {
        {"party roster",
         [this] { game.OpenPartyRoster(); },
         {fadeOut, {SCENE_EVENT__SCREEN_FADE_IN, 0.655f, 0.45f}, {SCENE_EVENT__PARTY_ROSTER, 0.7f, 0.0f}}},
        {"map",
         [this] {
             game.m_mapSelectorFade = PanelFade {true, 1.0f, 0.65f, 1.0f, 0.0f, 0.0f};
             game.StartSelectedMap();
         },
         {fadeOut, {SCENE_EVENT__SCREEN_FADE_IN, 0.655f, 0.45f}, {SCENE_EVENT__BATTLE_MAP, 0.7f, 0.0f}}},
        {"Kobit selector", [this] { game.OpenKobitSelector(); },
         {fadeOut, {SCENE_EVENT__SCREEN_FADE_IN, 0.55f, 0.45f}}},
        {"back from the Kobit selector",
         [this] {
             game.m_kobitSelectorFade = PanelFade {true, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f};
             game.CloseKobitSelector();
         },
         {fadeOut, {SCENE_EVENT__SCREEN_FADE_IN, 0.655f, 0.45f}}},
        {"exploration",
         [this] { game.StartGameFromKobitSelector(); },
         {{SCENE_EVENT__HOLD, 0.0f, 2.5f},
          {SCENE_EVENT__MUSIC_FADE_OUT, 0.0f, 2.0f},
          {SCENE_EVENT__SCREEN_FADE_OUT, 0.0f, 0.5f},
          {SCENE_EVENT__EXPLORATION, 2.25f, 0.0f},
          {SCENE_EVENT__SCREEN_FADE_IN, 1.0f, 1.0f}}},
        {"screen flash",
         [this] { game.PlayScreenQuadEffect(); },
         {{SCENE_EVENT__HOLD, 0.0f, 1.5f},
          {SCENE_EVENT__SCREEN_FADE_OUT, 0.0f, 1.0f},
          {SCENE_EVENT__SCREEN_FADE_IN, 1.25f, 0.01f},
          {SCENE_EVENT__KOBIT_MODEL, 1.25f, 0.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a stopped sequencer; the action must start playback at clock 0
        // with only its own events.
        game.m_sceneSequencer->m_playing = false;
        c.action();
        EXPECT_TRUE(game.IsScenePlaying());
        EXPECT_EQ(game.m_sceneSequencer->m_clock, 0.0f);
        const auto& events = game.m_sceneSequencer->m_events;
        ASSERT_EQ(events.size(), c.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(events[i]->m_type, c.events[i].type);
            EXPECT_FLOAT_EQ(events[i]->m_start, c.events[i].start);
            EXPECT_FLOAT_EQ(events[i]->m_duration, c.events[i].duration);
            // The front end's events keep the default value and a white colour.
            EXPECT_EQ(events[i]->m_value, 0.0f);
            EXPECT_EQ(events[i]->m_colour, glm::vec4(1.0f));
        }
    }
}

TEST_F(SceneSequences, ThePartyRosterAndFrontEndEventsSwitchTheMode)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    // The event sets the roster mode and state and makes the target character panel visible.
    Fire(SCENE_EVENT__PARTY_ROSTER);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__PARTY_ROSTER);
    EXPECT_EQ(game.m_gameState, GAME_STATE__PARTY_ROSTER_SELECTION);
    EXPECT_TRUE(game.m_targetCharacterFade.visible);

    // A grid with the hero gives FRONTEND characters and tiles to remove.
    SetUpBattleGrid();
    Fire(SCENE_EVENT__FRONTEND);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__FRONT_END);
    EXPECT_TRUE(game.m_characterManager->m_characters.empty());
    EXPECT_TRUE(game.m_mainMenuFade.visible);
    // After FRONTEND the grid's cell (2, 1) no longer has a tile.
    EXPECT_EQ(game.m_tileManager->GetTileAt(2, 1), nullptr);
}

} // namespace
