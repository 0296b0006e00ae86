// The camera modes with their saved frames, the tweens, the shake, the Focus Action orbit and the
// scene light's focus.
#include "GameWorldFixture.h"

#include "core/CameraTweens.h"
#include "core/Easing.h"
#include "support/VectorExpect.h"

#include <gtest/gtest.h>

#include <cmath>

using gametest::GameWorldFixture;

namespace {

// Every test here starts from a battle on an empty map with the camera centred on it, every mode
// slot holding that same centred frame, and the follow-selected-tile mode current.
struct CameraModes : GameWorldFixture {
    void SetUp() override
    {
        // The base fixture's setup comes first; each step below acts on the game it has prepared.
        GameWorldFixture::SetUp();
        game.m_mapFilesEnabled = false;
        game.m_gameState = GAME_STATE__BATTLE;
        game.LoadLevel();
        game.CreateEmptyMap(false);
        game.CenterCameraOnMap();
        // This comes after the centring, so each slot holds the centred frame; later tests compare
        // slots against `Frame()` taken right after setup.
        game.StoreCameraInAllModeSlots();
        game.m_cameraMode = CAMERA_MODE__FOLLOW_SELECTED_TILE;
    }
    // Snapshot of the live camera in the same four-vector shape the mode slots store, so a slot
    // and the camera can be compared directly.
    CameraFrame Frame() const
    {
        const Camera& c = *game.m_camera;
        return CameraFrame {c.m_position, c.m_up, c.m_forward, c.m_right};
    }
};

// Each vector is checked within 1e-4, which lets frames produced by rotations pass despite float
// rounding.
void ExpectFrame(const CameraFrame& a, const CameraFrame& b)
{
    testsupport::ExpectNear(a.position, b.position, 1e-4f);
    testsupport::ExpectNear(a.up, b.up, 1e-4f);
    testsupport::ExpectNear(a.forward, b.forward, 1e-4f);
    testsupport::ExpectNear(a.right, b.right, 1e-4f);
}

} // namespace

TEST_F(CameraModes, SwitchingSavesTheOldFrameAndRestoresTheNewModesSlot)
{
    const CameraFrame start = Frame();
    CameraFrame other {glm::vec3(1.0f, 2.0f, 3.0f), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                       glm::vec3(1.0f, 0.0f, 0.0f)};
    game.m_cameraModeSlots[CAMERA_MODE__NO_MOVEMENT] = other;

    // The current mode: nothing at all.
    game.m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE] = other;
    // Both slots hold `other` here, so any restore or save on a same-mode switch would show up as
    // a changed frame or slot.
    game.SetCameraMode(CAMERA_MODE__FOLLOW_SELECTED_TILE);
    ExpectFrame(Frame(), start);
    ExpectFrame(game.m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE], other);

    // A real switch stores the live frame (`start`) in the slot of the mode being left and loads
    // the new mode's slot (`other`).
    game.SetCameraMode(CAMERA_MODE__NO_MOVEMENT);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__NO_MOVEMENT);
    ExpectFrame(Frame(), other);
    ExpectFrame(game.m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE], start);

    // Debug keeps the frame it finds, and saves it under the mode it leaves.
    game.m_camera->m_position = glm::vec3(5.0f, 6.0f, 7.0f);
    const CameraFrame before = Frame();
    // Unlike the switch above, entering debug loads nothing, yet the leaving mode's slot is still
    // written.
    game.SetCameraMode(CAMERA_MODE__DEBUG);
    ExpectFrame(Frame(), before);
    ExpectFrame(game.m_cameraModeSlots[CAMERA_MODE__NO_MOVEMENT], before);
}

TEST_F(CameraModes, ModeFollowsTheStatesButNotDuringTheStraightMove)
{
    game.m_turnState = TURN_STATE__DO_ACTION;
    // Turn state DO_ACTION would otherwise choose Focus Action; the active straight-move tween
    // must keep the mode as it is.
    game.m_straightMoveTween = StraightMoveTween {true, 0.0f, 1.0f, 0.0f, glm::vec3(0.0f), glm::vec3(0.0f),
                                                  glm::vec3(1.0f, 0.0f, 0.0f), false, LinearTween};
    const glm::vec3 eye = game.m_camera->m_position;
    // A quarter second of this linear tween carries the eye 0.25 along x.
    game.UpdateCamera(0.25f);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__FOLLOW_SELECTED_TILE);
    testsupport::ExpectNear(game.m_camera->m_position, eye + glm::vec3(0.25f, 0.0f, 0.0f), 1e-4f);

    game.m_straightMoveTween.active = false;
    // Each row pairs a game state and turn state with the mode the camera update must pick once no
    // tween holds it; dialog shares Focus Action with DO_ACTION, and setup keeps the camera still.
    const struct {
        int gameState, turnState, mode;
    } choices[] = {
        {GAME_STATE__BATTLE, TURN_STATE__DO_ACTION, CAMERA_MODE__FOCUS_ACTION},
        {GAME_STATE__BATTLE, TURN_STATE__MOVEMENT, CAMERA_MODE__FOLLOW_SELECTED_TILE},
        {GAME_STATE__BATTLE, TURN_STATE__SET_DIRECTION, CAMERA_MODE__FOLLOW_CHARACTER},
        {GAME_STATE__SETUP_BATTLE, TURN_STATE__MOVEMENT, CAMERA_MODE__NO_MOVEMENT},
        {GAME_STATE__DIALOG, TURN_STATE__MOVEMENT, CAMERA_MODE__FOCUS_ACTION},
        {GAME_STATE__EXPLORATION, TURN_STATE__MOVEMENT, CAMERA_MODE__FOLLOW_CHARACTER},
    };
    // One short 0.01 s update per row is enough for the choice; the trace labels a failure by its
    // expected mode.
    for (const auto& c : choices) {
        SCOPED_TRACE(c.mode);
        game.m_gameState = c.gameState;
        game.m_turnState = c.turnState;
        game.UpdateCamera(0.01f);
        EXPECT_EQ(game.m_cameraMode, c.mode);
    }
}

TEST_F(CameraModes, ShakeStopsChoiceAndFollowNotTheEasedMoveAndEndsOnTheSavedEye)
{
    game.m_turnState = TURN_STATE__DO_ACTION;   // would choose Focus Action
    const glm::vec3 eye = game.m_camera->m_position;
    game.StartCameraShake(0.1f, 0.0f, 0.5f);
    // The duration check shows the second call left the running shake untouched.
    game.StartCameraShake(5.0f, 1.0f, 9.0f);   // ignored while the first runs
    EXPECT_FLOAT_EQ(game.m_cameraShake.duration, 0.1f);
    // An eased move lifting the eye 4 units over one second; while it runs, the first update only
    // advances it by the frame's 0.05 s and the mode stays unchosen.
    game.m_camera->StartMove(eye + glm::vec3(0.0f, 4.0f, 0.0f), 1.0f, LinearTween);

    game.UpdateCamera(0.05f);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__FOLLOW_SELECTED_TILE);
    EXPECT_FLOAT_EQ(game.m_camera->m_moveElapsed, 0.05f);

    // Stopping the move by hand leaves the shake alone in charge of the eye.
    game.m_camera->m_moveActive = false;
    game.UpdateCamera(0.05f);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__FOLLOW_SELECTED_TILE);
    EXPECT_GT(glm::length(game.m_camera->m_position - eye), 0.0f);   // jittered about the saved eye
    game.UpdateCamera(0.05f);   // elapsed has reached the duration
    EXPECT_FALSE(game.m_cameraShake.active);
    // Exact equality, not a tolerance: at the shake's end the eye is put back on the eye saved
    // when it started.
    EXPECT_EQ(game.m_camera->m_position, eye);
    EXPECT_EQ(game.m_cameraMode, CAMERA_MODE__FOCUS_ACTION);   // chosen again once the shake is over
}

TEST_F(CameraModes, ZeroLengthOrbitTurnsInFrameOneAndStoresTheSlotsInFrameTwo)
{
    const CameraFrame start = Frame();
    // An orbit tween with zero length aiming at 90 degrees.
    game.m_orbitTween = ValueTween {true, 0.0f, 0.0f, 90.0f, 0.0f, LinearTween};
    // The first update applies the whole quarter turn at once, yet the tween stays active and the
    // slots still hold the frame from before the turn.
    game.UpdateCamera(0.01f);
    const CameraFrame turned = Frame();
    // A quarter turn about the vertical: the horizontal forward turned 90 degrees.
    EXPECT_NEAR(glm::dot(glm::vec2(start.forward.x, start.forward.z), glm::vec2(turned.forward.x, turned.forward.z)),
                0.0f, 1e-4f);
    ExpectFrame(game.m_cameraModeSlots[CAMERA_MODE__NO_MOVEMENT], start);
    EXPECT_TRUE(game.m_orbitTween.active);

    // Only the second update ends the tween and writes the turned frame into every mode slot.
    game.UpdateCamera(0.01f);
    EXPECT_FALSE(game.m_orbitTween.active);
    for (const CameraFrame& slot : game.m_cameraModeSlots) {
        ExpectFrame(slot, turned);
    }
}

TEST(FocusActionOrbit, AngleRatioAndTheEndOfTheReturn)
{
    const struct {
        float r, angle;
    } angles[] = {{0.0f, 0.0f}, {0.5f, 15.0f}, {0.9f, 19.8f}, {1.0f, 20.0f}, {3.0f, 20.0f}};
    for (const auto& a : angles) {
        SCOPED_TRACE(a.r);
        EXPECT_NEAR(FocusActionOrbitAngle(a.r), a.angle, 1e-4f);
    }
    // With both divisor arguments zero the ratio comes out as 1 instead of a division by zero.
    EXPECT_FLOAT_EQ(FocusActionOrbitRatio(0.5f, 0.25f, 0.0f, 0.0f), 1.0f);   // nothing to divide by
    EXPECT_FLOAT_EQ(FocusActionOrbitRatio(0.5f, 0.25f, 1.0f, 0.5f), 0.5f);

    ActionCamera action;
    action.orbit = true;
    action.side = true;
    action.actionLength = 1.0f;
    action.returnLength = 1.0f;
    action.actionClock = 0.5f;
    // Halfway through a one-second action the orbit stands at 15 degrees; the call returns a step
    // and keeps the running total in `accumulated`.
    EXPECT_NEAR(StepFocusActionOrbit(action, 0.0f, 0.0f), -15.0f, 1e-4f);
    action.side = false;
    action.actionClock = 1.0f;
    // At the end of the action the total has reached the 20-degree cap, kept as -20 in
    // `accumulated`.
    EXPECT_NEAR(StepFocusActionOrbit(action, 0.0f, 0.0f), 5.0f, 1e-4f);
    EXPECT_NEAR(action.accumulated, -20.0f, 1e-4f);

    // The unwind turns back with the square of the return clock, then stops wherever it stands.
    action.orbit = false;
    action.side = true;
    action.returnClock = 0.5f;
    // With the orbit off the total unwinds by the square of the return clock: 20 × 0.5² = 5
    // degrees back at the half.
    EXPECT_NEAR(StepFocusActionOrbit(action, 0.0f, 0.0f), 5.0f, 1e-4f);
    action.returnClock = 1.5f;
    // Past the return length nothing more is turned.
    EXPECT_FLOAT_EQ(StepFocusActionOrbit(action, 0.0f, 0.0f), 0.0f);
}

TEST_F(CameraModes, LookAtPointOnTheEyeKeepsTheFrame)
{
    const glm::vec3 focus = game.m_tileManager->GetCursorTile()->position;
    // The eye sits exactly on the focus point, so there is no direction from eye to target to look
    // along.
    game.m_camera->m_position = focus;
    const CameraFrame before = Frame();
    // Following a target at zero distance must leave the frame unchanged rather than normalising a
    // zero vector into NaNs.
    game.FollowCameraTarget(0.01f);
    ExpectFrame(Frame(), before);
    EXPECT_FALSE(std::isnan(game.m_camera->m_forward.x));
}

TEST_F(CameraModes, LightStandsFixedOverTheMainMenuWhileItWaitsToShow)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.SetMainMenuPanelVisible(true, true);
    game.UpdateLightFocus();
    // While the main-menu panel waits to show, the light stands at a fixed point with its focus on
    // the origin.
    testsupport::ExpectNear(light.position, glm::vec3(48.0f, 30.0f, 0.0f), 1e-5f);
    testsupport::ExpectNear(game.m_lightFocus, glm::vec3(0.0f), 1e-5f);

    // In a battle the light follows the cursor cell at the map's offset.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__BATTLE;
    game.CenterCameraOnMap();
    game.m_cameraMode = CAMERA_MODE__FOLLOW_SELECTED_TILE;
    game.m_tileManager->SetCursorGridPosition(2, 3);
    game.UpdateLightFocus();
    testsupport::ExpectNear(game.m_lightFocus, glm::vec3(6.0f, 2.4f, 8.4f), 1e-5f);
    // The light stands at the cursor-based focus plus a fixed offset of (-48, 33, -24).
    testsupport::ExpectNear(light.position, glm::vec3(6.0f, 2.4f, 8.4f) + glm::vec3(-48.0f, 33.0f, -24.0f), 1e-4f);
}

TEST_F(CameraModes, FrameUpdateEasesTheZoomAndPlacesTheLightOnlyWhileTheWorldRuns)
{
    int64_t now = 0;
    // Each call to the counter advances it by 25,000,000 ticks; at the 1e9 frequency below, that
    // is 0.025 s per frame.
    game.m_counterSource = [&now] { return now += 25000000; };   // 0.025 s per frame
    game.m_counterFrequency = 1000000000LL;
    // Starting from counter 0 gives the first update one whole frame step of elapsed time.
    game.m_previousCounter = 0;
    game.m_zoomCurrent = 10.0f;
    game.m_zoomTarget = 12.0f;
    const float distance = game.m_camera->m_distance;

    // An active world hold stops the zoom easing and the camera step for this frame.
    game.m_worldHold = WorldHold {true, 0.0f, 1.0f};   // held: no zoom, no camera step
    game.Update();
    EXPECT_FLOAT_EQ(game.m_zoomCurrent, 10.0f);

    game.m_worldHold.active = false;
    game.m_tileManager->SetCursorGridPosition(2, 3);
    game.Update();
    EXPECT_NEAR(game.m_zoomCurrent, 10.05f, 1e-5f);
    // The camera's distance follows the eased zoom by the same 0.05 it moved towards 12.
    EXPECT_NEAR(game.m_camera->m_distance, distance + 0.05f, 1e-4f);
    // Step 4 put the light over the cursor cell the camera follows.
    testsupport::ExpectNear(game.m_lightFocus, glm::vec3(6.0f, 2.4f, 8.4f));
}
