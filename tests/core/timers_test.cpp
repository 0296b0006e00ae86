// The per-frame timers: the hit pause and its game time step, the battle clock, the search-cancel
// delay, the key-repeat countdowns, the loss check and the way back to the main menu after a battle.
#include "GameWorldFixture.h"

#include "core/Easing.h"
#include "core/HitPause.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "party/ActionQueue.h"
#include "scene/SceneSequencer.h"
#include "skills/Skill.h"
#include "world/MapProgression.h"

#include <gtest/gtest.h>

#include <vector>

using gametest::GameWorldFixture;

TEST(HitPauseSteps, EachPhaseTakesEffectFromTheNextFrame)
{
    // Binary-exact times: delay 0.25, ramp 0.25, hold 0.125 at frames of 0.125 s.
    HitPause pause;
    // The durations are exact in binary at a 0.125 s step, so the frame at which each phase
    // changes is certain and exact float comparison works.
    StartHitPause(pause, false, false, 0.25f, 0.25f, 0.125f);
    // Worked numbers: one ramp frame in gives 1 - 0.9 x 0.125 = 0.8875. On recovery, u = 0.125 /
    // 0.25 = 0.5 gives 0.1 + 0.9 x 0.5 x 1.5 = 0.775.
    const float want[] = {
        1.0f,    1.0f,            // delay
        1.0f,                     // the delay ends: still full speed this frame
        0.8875f, 0.1f,            // 1 - 0.9 x elapsed, then 0.1 as the ramp ends
        0.1f,                     // the ramp ends
        0.0f,    0.0f,            // hold
        0.775f,  1.0f,            // 0.1 + 0.9 u (2 - u), then 1 as the ramp ends
        1.0f,    1.0f,            // over
    };
    for (size_t i = 0; i < std::size(want); ++i) {
        const HitPauseFrame frame = StepHitPause(pause, 0.125f);
        // The returned step is the real dt times the phase's scale, so each expected value is
        // 0.125 times the table entry.
        EXPECT_FLOAT_EQ(frame.timeScaledDt, 0.125f * want[i]) << "frame " << i;
    }
    // Twelve frames cover delay, ramp, hold and the return ramp, with frames to spare, so the
    // pause has ended.
    EXPECT_FALSE(pause.active);
}

TEST(HitPauseSteps, AttackPauseSlowsFreezesAndRecovers)
{
    // The attack's pause: delay 0.275, ramp 0.25, hold 0.15 at 40 frames a second.
    HitPause pause;
    StartHitPause(pause, true, true, 0.275f, 0.25f, 0.15f);
    std::vector<float> scales;
    int zoomIns = 0, shakes = 0, zoomOuts = 0;
    // Sixty frames are 1.5 s, well past the 0.925 s of delay, ramp, hold and return ramp together.
    for (int i = 0; i < 60; ++i) {
        const HitPauseFrame f = StepHitPause(pause, 0.025f);
        // Dividing by dt gives back the scale that was applied.
        scales.push_back(f.timeScaledDt / 0.025f);
        // The flags are summed, so each cue must fire on exactly one frame, not on every frame of
        // its phase.
        zoomIns += f.startZoomIn;
        shakes += f.startShake;
        zoomOuts += f.startZoomOut;
    }
    EXPECT_EQ(zoomIns, 1);
    EXPECT_EQ(shakes, 1);
    EXPECT_EQ(zoomOuts, 1);
    size_t i = 0;
    while (i < scales.size() && scales[i] == 1.0f) {
        ++i;
    }
    // 0.275 s at 0.025 s a frame is 11 frames, and a phase takes effect only from the next frame,
    // so at least 11 frames run at full speed.
    EXPECT_GE(i, 11u);   // the delay runs at full speed
    // Slowing: 1 - 0.9 x elapsed, falling to 0.775 just before the ramp ends, then 0.1.
    float last = 1.0f;
    // The margin above 0.1 absorbs float error, so the frame at the end of the ramp stops the loop
    // rather than counting as slowing.
    while (i < scales.size() && scales[i] > 0.1f + 1e-4f) {
        EXPECT_LT(scales[i], last);
        last = scales[i];
        ++i;
    }
    // At the end of the ramp the formula gives 1 - 0.9 x 0.25 = 0.775; the tolerance covers the
    // frame boundary falling short of it.
    EXPECT_NEAR(last, 0.775f, 0.03f);
    EXPECT_NEAR(scales[i], 0.1f, 1e-5f);
    // Frames still at 0.1 are passed over until the freeze begins.
    while (i < scales.size() && scales[i] > 0.0f) {
        ++i;
    }
    int held = 0;
    while (i < scales.size() && scales[i] == 0.0f) {
        ++held;
        ++i;
    }
    // 0.15 s is 6 frames at 0.025 s; up to 8 allows for where the frame boundaries fall against
    // the phase's start and end.
    EXPECT_GE(held, 6);   // 0.15 s standing still
    EXPECT_LE(held, 8);
    // Recovering along the ease-out curve to full speed.
    last = 0.0f;
    // Recovery must rise strictly on each frame until it reaches full speed.
    while (i < scales.size() && scales[i] < 1.0f) {
        EXPECT_GT(scales[i], last);
        last = scales[i];
        ++i;
    }
    // Full speed has to be reached within the 60 frames, and the pause must then be over.
    ASSERT_LT(i, scales.size());
    EXPECT_FALSE(pause.active);
}

namespace {

struct Timers : GameWorldFixture {
    // Each frame runs the timers and then the battle-end check in that order, at 40 frames a
    // second by default, so n frames advance the clocks by n x 0.025 s.
    void Frames(int n, float dt = 0.025f)
    {
        for (int i = 0; i < n; ++i) {
            game.UpdateTimers(dt);
            game.CheckBattleEnd();
        }
    }
    // The new character is pushed onto the character manager's list so that the loss check and the
    // current-character logic see it.
    Player* TeamMember(int team)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "member", team, 0, 0,
                                                             2.5f, glm::vec4(1.0f), -1);
        game.m_characterManager->m_characters.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(Timers, HitPauseDrivesTheGameTimeStepAndTheZoomTween)
{
    // With no delay, the first frame still runs at full speed, because each phase takes effect
    // from the next frame.
    StartHitPause(game.m_hitPause, true, false, 0.0f, 0.25f, 0.125f);
    // With the first flag set, the zoom tween is already running after this one frame.
    game.UpdateTimers(0.125f);   // the delay is over: still full speed
    EXPECT_FLOAT_EQ(game.m_timeScaledDt, 0.125f);
    EXPECT_TRUE(game.m_zoomTween.active);
    game.UpdateTimers(0.125f);
    // The second frame is the first ramp frame, so it gets the same 0.8875 as in the frame table
    // above.
    EXPECT_FLOAT_EQ(game.m_timeScaledDt, 0.125f * 0.8875f);
}

TEST_F(Timers, BattleClockStopsWhenPausedOutsideAMatch)
{
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleClockRunning = true;
    game.m_battleClock = 0.0f;
    // Four frames of 0.025 s add 0.1 s to the clock.
    Frames(4);
    EXPECT_FLOAT_EQ(game.m_battleClock, 0.1f);
    game.m_paused = true;
    Frames(4);
    EXPECT_FLOAT_EQ(game.m_battleClock, 0.1f);
    // Being in a match overrides the pause, so the clock runs again.
    game.m_matchStarted = true;   // a match can't be paused
    Frames(4);
    EXPECT_FLOAT_EQ(game.m_battleClock, 0.2f);
    // With the running flag cleared, the clock holds whatever the state.
    game.m_battleClockRunning = false;
    Frames(4);
    EXPECT_FLOAT_EQ(game.m_battleClock, 0.2f);
}

TEST_F(Timers, SearchCancelIsEnabledAfterTwentySecondsNeverWhileLoading)
{
    float alpha = 1.0f;
    game.AddGuiButton("MULTIPLAYER_SEARCH_CANCEL", 0, 0, 10, 10, 1, 2, 3, 4, &alpha, -1, GUI_PAGE__NONE, 0);
    game.DisableGuiButton("MULTIPLAYER_SEARCH_CANCEL");
    game.m_matchmaking = true;
    game.m_cancelMatchmakingDelay = 20.0f;
    game.m_matchLoading = true;
    // 1000 frames are 25 s; while the match loads, the delay is not counted down, so the button
    // stays disabled.
    Frames(1000);   // 25 s, loading all along
    EXPECT_EQ(game.FindGuiButton("MULTIPLAYER_SEARCH_CANCEL")->state, GUI_ELEMENT_STATE__DISABLED);
    EXPECT_FLOAT_EQ(game.m_cancelMatchmakingDelay, 20.0f);
    game.m_matchLoading = false;
    // 790 frames are 19.75 s, still short of the 20 s delay.
    Frames(790);   // 19.75 s
    EXPECT_EQ(game.FindGuiButton("MULTIPLAYER_SEARCH_CANCEL")->state, GUI_ELEMENT_STATE__DISABLED);
    // Twelve more frames bring the total to 20.05 s, past 20 s.
    Frames(12);
    EXPECT_EQ(game.FindGuiButton("MULTIPLAYER_SEARCH_CANCEL")->state, GUI_ELEMENT_STATE__NORMAL);
    // Once the delay runs out it is left at exactly 0, not below it.
    EXPECT_EQ(game.m_cancelMatchmakingDelay, 0.0f);
}

TEST_F(Timers, CountdownsRunInTheirStatesOnly)
{
    game.m_navRepeatTimer = 0.35f;
    // 0.05 s reaches zero after about two frames; the bound below allows one more step from float
    // error but not a countdown that keeps going.
    game.m_stepRepeatTimer = 0.05f;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementTimeLeft = 60.0f;
    // The turn clock does not run during setup, so it must still read 45 after these frames.
    game.m_turnTimeLeft = 45.0f;
    Frames(4);
    EXPECT_NEAR(game.m_navRepeatTimer, 0.25f, 1e-5f);
    EXPECT_LE(game.m_stepRepeatTimer, 0.0f);
    EXPECT_GT(game.m_stepRepeatTimer, -0.03f);   // stops once at or below 0
    EXPECT_NEAR(game.m_placementTimeLeft, 59.9f, 1e-4f);
    EXPECT_EQ(game.m_turnTimeLeft, 45.0f);
    game.m_gameState = GAME_STATE__BATTLE;
    // In the poison turn state the turn clock holds; it runs again once the turn state is menu
    // select.
    game.m_turnState = TURN_STATE__POISON;
    Frames(4);
    EXPECT_EQ(game.m_turnTimeLeft, 45.0f);
    game.m_turnState = TURN_STATE__MENU_SELECT;
    Frames(4);
    EXPECT_NEAR(game.m_turnTimeLeft, 44.9f, 1e-4f);
}

// The placement and turn clocks hold while the game is paused (a match can't be) and the turn clock
// once the battle is decided: no turn is lost behind the pause menu or ends behind the result.
TEST_F(Timers, PlacementAndTurnClocksHoldWhilePausedOrDecided)
{
    const struct {
        const char* what;
        int state;
        bool paused, match, won, lost;
        bool runs;
    } cases[] = {
        {"placement", GAME_STATE__SETUP_BATTLE, false, false, false, false, true},
        {"placement, paused", GAME_STATE__SETUP_BATTLE, true, false, false, false, false},
        {"turn", GAME_STATE__BATTLE, false, false, false, false, true},
        {"turn, paused", GAME_STATE__BATTLE, true, false, false, false, false},
        {"turn, paused in a match", GAME_STATE__BATTLE, true, true, false, false, true},
        {"turn, won", GAME_STATE__BATTLE, false, false, true, false, false},
        {"turn, lost", GAME_STATE__BATTLE, false, false, false, true, false},
    };
    // Each case sets every flag and both clocks before it runs, so no case depends on what the one
    // before it left.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.m_gameState = c.state;
        game.m_turnState = TURN_STATE__MENU_SELECT;
        game.m_paused = c.paused;
        game.m_multiplayerMatch = c.match;
        game.m_battleWon = c.won;
        game.m_battleLost = c.lost;
        game.m_placementTimeLeft = 60.0f;
        game.m_turnTimeLeft = 45.0f;
        Frames(4);
        // Only the clock that belongs to the case's state is checked: the placement clock during
        // setup, the turn clock during battle.
        const float left = c.state == GAME_STATE__SETUP_BATTLE ? game.m_placementTimeLeft : game.m_turnTimeLeft;
        const float start = c.state == GAME_STATE__SETUP_BATTLE ? 60.0f : 45.0f;
        if (c.runs) {
            EXPECT_NEAR(left, start - 0.1f, 1e-4f);
        } else {
            EXPECT_EQ(left, start);
        }
    }
    // The won, lost, paused and match flags left set by the cases are cleared.
    game.m_paused = game.m_multiplayerMatch = game.m_battleWon = game.m_battleLost = false;
}

TEST_F(Timers, ResultsFadeWaitsWhileTheCurrentCharacterActsOrMoves)
{
    Player* current = TeamMember(0);
    game.m_characterManager->m_currentCharacter = current;
    game.m_resultsFadeTimer = 0.0f;
    game.m_resultsFadeDuration = 1.5f;
    current->m_actionTimer = 0.0f;
    // An action timer below its duration means the current character is still acting, so the
    // results fade waits.
    current->m_actionDuration = 1.0f;   // its action still runs
    Frames(4);
    EXPECT_EQ(game.m_resultsFadeTimer, 0.0f);
    // The action has finished, but the character is moving, so the fade still waits.
    current->m_actionTimer = current->m_actionDuration;
    current->m_moving = true;
    Frames(4);
    EXPECT_EQ(game.m_resultsFadeTimer, 0.0f);
    current->m_moving = false;
    Frames(4);
    // Four frames of 0.025 s move the fade on by 0.1 s.
    EXPECT_NEAR(game.m_resultsFadeTimer, 0.1f, 1e-5f);
    Frames(100);
    // After 2.5 s more, the fade has stopped within one frame's step of its 1.5 s duration.
    EXPECT_LE(game.m_resultsFadeTimer, 1.5f + 0.025f);
}

TEST_F(Timers, LosingTheLastPlayerCharacterEndsTheBattleThreeSecondsLater)
{
    game.m_gameState = GAME_STATE__BATTLE;
    Player* a = TeamMember(0);
    Player* b = TeamMember(0);
    // A member of another team, whose standing must not keep team 0 from losing.
    TeamMember(1);
    // The HUD fade starts in a state that the loss must hide.
    game.m_battleHudFade = PanelFade {true, 1.5f, 1.5f, 1.0f, 0.0f, 0.0f};
    a->m_knockedOut = true;
    testing::internal::CaptureStdout();
    Frames(2);
    EXPECT_FALSE(game.m_battleLost);   // one still stands
    // A removed character counts as down, just as a knocked-out one does.
    b->m_removed = true;
    Frames(1);
    EXPECT_TRUE(game.m_battleLost);
    // Both the delay and the covering transition last 3 s, so the screen is covered when the state
    // changes.
    EXPECT_EQ(game.m_endBattleDelay, 3.0f);
    EXPECT_TRUE(game.m_screenTransition.active);
    EXPECT_TRUE(game.m_screenTransition.rising);
    EXPECT_TRUE(game.m_screenTransition.covering);
    EXPECT_EQ(game.m_screenTransition.duration, 3.0f);
    EXPECT_EQ(game.m_screenTransition.easing, EaseInQuad);
    EXPECT_FALSE(game.m_battleHudFade.visible);   // the exploration-start fade hides
    // 118 frames are 2.95 s, still within the 3 s delay, so the battle state holds.
    Frames(118);   // 2.95 s
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    // Three more frames carry the delay past 3 s.
    Frames(3);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_gameState, GAME_STATE__END_BATTLE);
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
    const std::string line = "LOSE conditions are satisfied: All player characters are dead.\n";
    ASSERT_NE(out.find(line), std::string::npos);
    // A second search from past the first hit must fail, so the loss is announced once and not on
    // every frame that follows.
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos);   // once
}

TEST_F(Timers, FlyoverReturnsToTheMainMenuWithTheMapsLoot)
{
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    MapInfo* info = game.m_tileManager->FindMapInfo("map2");
    // The test frees the map's loot items before clearing the list, then adds a single known item.
    for (Equipment* e : info->loot) {
        delete e;
    }
    info->loot.clear();
    // An existing data entry supplies valid type and id values for the loot item.
    const Equipment* known = game.m_itemManager->m_dataStore[3];
    info->loot.push_back(new Equipment(&images, known->equipType, known->weaponClass, known->armorClass, "Loot", "",
                                       known->equipmentId, "", 2, 0.0f));
    // The loot tier and the map tier are both 1; the return is expected to give quantity 2 and
    // rating 1.
    info->loot.back()->lootTier = 1;
    game.m_tileManager->m_mapTier = 1;
    // An empty inventory means the quantity found afterwards comes only from this hand-out.
    game.m_itemManager->ClearInventory();
    game.m_gameState = GAME_STATE__END_BATTLE;
    game.m_battleWon = true;
    // A non-zero cursor, a knocked-out member and a queued action are set up so that the return
    // can be seen resetting each of them.
    game.m_menuCursor = 3;
    game.m_flyoverQueued = true;
    AddRosterMember("hero")->m_knockedOut = true;
    Skill charged;
    game.m_actionQueue->AddAction(5, game.m_characterManager->m_partyRoster[0], game.m_characterManager->m_partyRoster[0],
                                  nullptr, nullptr, &charged, false, false);

    testing::internal::CaptureStdout();
    Frames(1);
    // The frame's output is captured only to keep it out of the test log.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_gameMode, GAME_MODE__FRONT_END);
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
    EXPECT_EQ(game.m_menuCursor, 0);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__FOLLOW_SELECTED_TILE);
    EXPECT_TRUE(game.m_screenFade.active);
    EXPECT_FALSE(game.m_screenFade.rising);
    EXPECT_EQ(game.m_screenFade.duration, 0.75f);
    EXPECT_EQ(game.m_screenFade.easing, EaseOutQuad);
    EXPECT_FALSE(game.m_battleWon);
    EXPECT_TRUE(game.m_mainMenuFade.visible);
    const Equipment* owned = game.m_itemManager->FindInventoryEquipmentById(known->equipmentId);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->quantity, 2);
    const MapProgression* progress = game.m_mapProgression->Find("map2");
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->completed);
    EXPECT_EQ(progress->rating, 1);
    EXPECT_FALSE(game.m_characterManager->m_partyRoster[0]->m_knockedOut);   // reset for the next battle
    EXPECT_TRUE(game.m_actionQueue->actions.empty());   // no charged action outlives its battle

    // Once only: later frames hand out nothing more.
    Frames(3);
    // Three more frames must neither add the loot again nor change the rating.
    EXPECT_EQ(game.m_itemManager->FindInventoryEquipmentById(known->equipmentId)->quantity, 2);
    EXPECT_EQ(game.m_mapProgression->Find("map2")->rating, 1);
}

TEST_F(Timers, ClocksTimeOutsLossAndTheWayBackHoldWhileASceneSequencePlays)
{
    SceneSequencer scene(nullptr);
    // The held event lasts 10 s, far longer than the 0.2 s these eight frames run.
    scene.AddEvent(0.0f, 10.0f, 0.0f, SCENE_EVENT__HOLD);
    scene.Play();
    game.m_sceneSequencer = &scene;
    // A knocked-out last member would end the battle if the loss check ran.
    TeamMember(0)->m_knockedOut = true;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleClockRunning = true;
    game.m_turnTimeLeft = 45.0f;
    game.m_flyoverQueued = true;
    Frames(4);
    EXPECT_EQ(game.m_battleClock, 0.0f);
    EXPECT_EQ(game.m_turnTimeLeft, 45.0f);
    EXPECT_FALSE(game.m_battleLost);
    EXPECT_TRUE(game.m_flyoverQueued);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__GAME);
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementTimeLeft = 60.0f;
    Frames(4);
    EXPECT_EQ(game.m_placementTimeLeft, 60.0f);
    // The game is left with no pointer to the local sequencer, which is destroyed when the test
    // returns.
    game.m_sceneSequencer = nullptr;
}
