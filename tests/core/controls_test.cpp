// The per-frame controls: cursor steps by held keys relative to the camera with their repeat and cues,
// placement and zoom keys, the orbit key, the drag's tilt limit and the game pad.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "scene/SceneSequencer.h"
#include "support/VectorExpect.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using gametest::BattleGridFixture;

namespace {

struct Controls : BattleGridFixture {
    WindowManager window {nullptr, nullptr};
    Player* hero = nullptr;
    int64_t now = 0;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        game.m_windowManager = &window;
        game.m_windowWidth = 800;
        game.m_windowHeight = 600;
        game.m_mouseControls = false;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_turnState = TURN_STATE__NO_ACTION;
        game.m_cameraMode = CAMERA_MODE__NO_MOVEMENT;
        hero = Place("hero", 5, 5, 0);
        game.m_characterManager->m_currentCharacter = hero;
        game.m_tileManager->SetCursorGridPosition(5, 5);
        LookAlong(glm::vec3(0.0f, 0.0f, -1.0f));
        sounds.events.clear();
    }
    void TearDown() override
    {
        game.m_windowManager = nullptr;
        BattleGridFixture::TearDown();
    }

    // The camera looking down at 45 degrees with its ground heading along the direction.
    void LookAlong(const glm::vec3& heading)
    {
        const glm::vec3 target = Cell(5, 5)->position;
        game.m_camera->LookAt(target - heading * 10.0f + glm::vec3(0.0f, 10.0f, 0.0f), target,
                              glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // One whole frame of 25 ms: timers, the controls and the camera run as in the game.
    void Frame()
    {
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        now += 25000000;
        game.Update();
    }
    std::pair<int, int> CursorCell() const
    {
        return {game.m_tileManager->m_cursorGridX, game.m_tileManager->m_cursorGridY};
    }
    std::vector<int> Cues(int type, int SoundEvent::*field) const
    {
        std::vector<int> values;
        for (const SoundEvent& e : sounds.events) {
            if (e.type == type) {
                values.push_back(e.*field);
            }
        }
        return values;
    }
    void Step(bool left, bool right, bool up, bool down)
    {
        game.m_navLeft = left;
        game.m_navRight = right;
        game.m_navUp = up;
        game.m_navDown = down;
        game.m_navRepeatTimer = 0.0f;
        game.UpdateControls(0.025f);
        game.m_navLeft = game.m_navRight = game.m_navUp = game.m_navDown = false;
    }
    // Degrees the view looks below the horizon.
    float Tilt() const
    {
        const float c = std::clamp(glm::dot(game.m_camera->m_forward, glm::vec3(0.0f, 1.0f, 0.0f)), -1.0f, 1.0f);
        return glm::degrees(std::acos(c)) - 90.0f;
    }
};

} // namespace

// The held keys reach the confirm step each frame, except while a scene sequence plays.
TEST_F(Controls, ConfirmRunsWithTheHeldKeysButNotDuringAScene)
{
    game.CreateSceneSequencer();
    game.m_gameMode = GAME_MODE__GAME;
    game.m_paused = true;
    game.m_pauseMenuCursor = 0;   // "resume"
    game.m_confirmPressed = true;
    game.m_confirmArmed = true;
    game.m_sceneSequencer->PlaySteps({{0.0f, 1.0f, SCENE_EVENT__HOLD}});
    game.UpdateControls(0.025f);
    EXPECT_TRUE(game.m_paused);
    EXPECT_TRUE(game.m_confirmArmed);

    game.m_sceneSequencer->Clear();
    game.m_sceneSequencer->Update(0.025f);
    ASSERT_FALSE(game.IsScenePlaying());
    game.UpdateControls(0.025f);
    EXPECT_FALSE(game.m_paused);
    EXPECT_FALSE(game.m_confirmArmed);
    game.DestroySceneSequencer();
}

// At one frame a second a click falls between two updates: its press and release both arrive in one
// event pump. The press is kept until the update's confirm or cancel step has seen it, so the click
// places a character on a start tile and the right click takes it back, as a long press would; after
// that update the button counts as released, so the next click acts again.
TEST_F(Controls, AClickWithinOneFrameIsNotLost)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_mouseControls = true;
    TileManager& tiles = *game.m_tileManager;
    for (int x = 0; x < 3; ++x) {
        tiles.AddPlacementTile(Cell(x, 0), 1);
    }
    game.m_placementCount = 3;
    for (int i = 0; i < 3; ++i) {
        game.m_characterManager->AddPlacementCharacter(AddRosterMember("member" + std::to_string(i)));
    }
    auto click = [this](int button) {
        game.OnMouseButton(button, GLFW_PRESS, 0);
        game.OnMouseButton(button, GLFW_RELEASE, 0);
        game.UpdateControls(0.025f);
    };

    tiles.SetHoverGridPosition(1, 0);
    click(GLFW_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(game.m_placedCount, 1);
    EXPECT_FALSE(tiles.IsPlacementTile(Cell(1, 0), 1));
    EXPECT_FALSE(game.m_confirmPressed);   // released once the update has taken the press
    EXPECT_TRUE(game.m_confirmArmed);

    tiles.SetHoverGridPosition(2, 0);
    click(GLFW_MOUSE_BUTTON_LEFT);
    EXPECT_EQ(game.m_placedCount, 2);

    click(GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(game.m_placedCount, 1);
    EXPECT_TRUE(tiles.IsPlacementTile(Cell(2, 0), 1));
    EXPECT_FALSE(game.m_cancelPressed);
    EXPECT_TRUE(game.m_cancelArmed);
    click(GLFW_MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(game.m_placedCount, 0);

    // The keys the same way, with the mouse controls off: Enter places on the grid cursor's tile,
    // Backspace takes it back.
    game.m_mouseControls = false;
    tiles.SetCursorGridPosition(0, 0);
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    game.OnKeyRelease(GLFW_KEY_ENTER, 0);
    game.UpdateControls(0.025f);
    EXPECT_EQ(game.m_placedCount, 1);
    game.OnKeyPress(GLFW_KEY_BACKSPACE, 0);
    game.OnKeyRelease(GLFW_KEY_BACKSPACE, 0);
    game.UpdateControls(0.025f);
    EXPECT_EQ(game.m_placedCount, 0);
    EXPECT_FALSE(game.m_cancelPressed);
}

TEST_F(Controls, HeldArrowStepsOnceThenEveryRepeatDelay)
{
    // The world is held, so only the timers and the controls act on the frames.
    game.m_worldHold = WorldHold {true, 0.0f, 1000.0f};
    Place("enemy", 9, 9, 1);   // the battle is not won at once
    game.m_turnTimeLeft = 45.0f;
    game.OnKeyPress(GLFW_KEY_UP, 0);
    Frame();
    EXPECT_EQ(CursorCell(), std::make_pair(5, 4));
    // Held: nothing more for 0.3 s, then the next step by 0.4 s.
    for (int i = 0; i < 12; ++i) {
        Frame();
    }
    EXPECT_EQ(CursorCell(), std::make_pair(5, 4));
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(CursorCell(), std::make_pair(5, 3));
    // Released and pressed again: a step at once.
    game.OnKeyRelease(GLFW_KEY_UP, 0);
    game.OnKeyPress(GLFW_KEY_UP, 0);
    Frame();
    EXPECT_EQ(CursorCell(), std::make_pair(5, 2));
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__CURSOR_GRID_MOVE, &SoundEvent::invalidCursorGridMove),
              (std::vector<int> {4, 4, 4}));
}

TEST_F(Controls, CursorStepsFollowTheCameraHeading)
{
    const struct {
        glm::vec3 heading;
        bool left, right, up, down;
        std::pair<int, int> cell;
    } cases[] = {
        // Looking along -z: Up is y - 1, Left x - 1; both together step left only.
        {{0.0f, 0.0f, -1.0f}, false, false, true, false, {5, 4}},
        {{0.0f, 0.0f, -1.0f}, true, false, false, false, {4, 5}},
        {{0.0f, 0.0f, -1.0f}, true, false, true, false, {4, 5}},
        {{0.0f, 0.0f, -1.0f}, false, true, false, true, {6, 5}},
        // Turned by 90 degrees the same keys move along the other axis.
        {{-1.0f, 0.0f, 0.0f}, false, false, true, false, {4, 5}},
        {{-1.0f, 0.0f, 0.0f}, true, false, false, false, {5, 6}},
        {{0.0f, 0.0f, 1.0f}, false, false, true, false, {5, 6}},
        {{1.0f, 0.0f, 0.0f}, false, false, false, true, {4, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading.x << "," << c.heading.z << " " << c.left << c.right << c.up
                                        << c.down);
        game.m_tileManager->SetCursorGridPosition(5, 5);
        LookAlong(c.heading);
        Step(c.left, c.right, c.up, c.down);
        EXPECT_EQ(CursorCell(), c.cell);
    }
}

TEST_F(Controls, CursorCuesTellWhyTheCursorDidNotMove)
{
    // Moved (4); outside the grid (1); the camera gliding (2); a camera tween (3).
    Step(false, false, true, false);
    game.m_tileManager->SetCursorGridPosition(0, 5);
    Step(true, false, false, false);
    EXPECT_EQ(CursorCell(), std::make_pair(0, 5));
    game.m_camera->m_moveActive = true;
    Step(false, true, false, false);
    game.m_camera->m_moveActive = false;
    game.m_orbitTween.active = true;
    Step(false, true, false, false);
    EXPECT_EQ(CursorCell(), std::make_pair(0, 5));
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__CURSOR_GRID_MOVE, &SoundEvent::invalidCursorGridMove),
              (std::vector<int> {4, 1, 2, 3}));
    // A computer-controlled turn takes no cursor keys at all.
    game.m_orbitTween.active = false;
    sounds.events.clear();
    hero->m_aiControlled = true;
    Step(false, true, false, false);
    EXPECT_EQ(CursorCell(), std::make_pair(0, 5));
    EXPECT_TRUE(sounds.events.empty());
}

TEST_F(Controls, CursorOntoACharacterShowsItAsTarget)
{
    Player* other = Place("other", 6, 5, 1);
    Step(false, true, false, false);
    EXPECT_EQ(game.m_rosterCharacter, other);
    EXPECT_TRUE(game.m_targetCharacterFade.visible);
    // Off it again: the panels hide.
    Step(false, false, true, false);
    EXPECT_FALSE(game.m_targetCharacterFade.visible);
}

TEST_F(Controls, SetDirectionTurnsTheCharacterByKey)
{
    game.m_turnState = TURN_STATE__SET_DIRECTION;
    game.m_pickedDirection = 3;
    game.m_keyRightHeld = true;
    Step(false, true, false, false);
    EXPECT_TRUE(hero->m_turning);
    EXPECT_EQ(game.m_pickedDirection, 0);
    EXPECT_EQ(CursorCell(), std::make_pair(5, 5));   // the cursor stays
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__TARGET_FORWARD, &SoundEvent::targetForwardDirection), (std::vector<int> {2}));
}

TEST_F(Controls, JChangesPlacementInSetupAndStepsTheZoomOtherwise)
{
    Player* a = AddRosterMember("a");
    Player* b = AddRosterMember("b");
    game.m_characterManager->m_placementCharacters = {a, b};
    game.m_characterManager->m_placingIndex = 0;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_keyJPressed = true;
    game.UpdateControls(0.025f);
    game.m_keyJPressed = false;
    EXPECT_EQ(game.m_characterManager->m_placingCharacter, b);
    EXPECT_FALSE(game.m_zoomTween.active);

    // In the battle four presses from step 0 come back to the starting distance.
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_zoomTween.zoomStep = 0;
    const float start = game.m_camera->m_distance;
    std::vector<float> distances;
    for (int press = 0; press < 4; ++press) {
        game.OnKeyPress(GLFW_KEY_J, 0);
        game.UpdateControls(0.025f);
        game.OnKeyRelease(GLFW_KEY_J, 0);
        EXPECT_FLOAT_EQ(game.m_zoomTween.duration, 0.35f);
        for (int i = 0; i < 20; ++i) {
            game.UpdateCameraTweens(0.025f);
        }
        distances.push_back(game.m_camera->m_distance);
    }
    EXPECT_NEAR(distances[0], start - 5.0f, 1e-4f);
    EXPECT_NEAR(distances[2], start + 5.0f, 1e-4f);
    EXPECT_NEAR(distances[3], start, 1e-4f);
    EXPECT_EQ(game.m_zoomTween.zoomStep, 0);
    EXPECT_EQ(Cues(SOUND_EVENT_TYPE__CAMERA_ZOOM, &SoundEvent::cameraZoomDirection), (std::vector<int> {0, 1, 1, 0}));
}

TEST_F(Controls, OrbitKeysTurnTheCameraAQuarterAroundTheLookAt)
{
    const struct {
        int key;
        float change;
        int cue;
    } cases[] = {{GLFW_KEY_N, -90.0f, 0}, {GLFW_KEY_M, 90.0f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        sounds.events.clear();
        LookAlong(glm::vec3(0.0f, 0.0f, -1.0f));
        const glm::vec3 lookAt = game.m_camera->GetPointAlongForward();
        game.OnKeyPress(c.key, 0);
        game.UpdateControls(0.025f);
        // A second frame with the key still down starts nothing new while the orbit runs.
        game.UpdateControls(0.025f);
        game.OnKeyRelease(c.key, 0);
        EXPECT_FLOAT_EQ(game.m_orbitTween.change, c.change);
        EXPECT_FLOAT_EQ(game.m_orbitTween.duration, 0.45f);
        EXPECT_EQ(Cues(SOUND_EVENT_TYPE__CAMERA_ROTATE, &SoundEvent::cameraRotationDirection),
                  (std::vector<int> {c.cue}));
        for (int i = 0; i < 20; ++i) {
            game.UpdateCameraTweens(0.025f);
        }
        EXPECT_FALSE(game.m_orbitTween.active);
        // The ground heading is now along x, the look-at point the same.
        EXPECT_NEAR(std::fabs(game.m_camera->m_forward.x), std::sqrt(0.5f), 1e-3f);
        EXPECT_NEAR(game.m_camera->m_forward.z, 0.0f, 1e-3f);
        testsupport::ExpectNear(game.m_camera->GetPointAlongForward(), lookAt, 1e-3f);
    }
    // Not while the battle is decided.
    sounds.events.clear();
    game.m_battleWon = true;
    game.m_keyNPressed = true;
    game.UpdateControls(0.025f);
    EXPECT_FALSE(game.m_orbitTween.active);
    EXPECT_TRUE(sounds.events.empty());
}

TEST_F(Controls, DragNeverTiltsPastTheVertical)
{
    game.m_cameraDragActive = true;
    float highest = -90.0f;
    float lowest = 90.0f;
    // Long drags one way, then the other, in 100-pixel (15 degree) moves.
    for (int direction : {-1, 1}) {
        for (int i = 0; i < 20; ++i) {
            window.m_cursorY += direction * 100;
            window.m_cursorX += 7;
            game.UpdateControls(0.025f);
            highest = std::max(highest, Tilt());
            lowest = std::min(lowest, Tilt());
            // Never over the top: the camera's up keeps pointing away from the ground.
            EXPECT_GE(game.m_camera->m_up.y, -1e-3f);
        }
    }
    EXPECT_LE(highest, 89.9f + 1e-3f);
    EXPECT_GE(lowest, -89.9f - 1e-3f);
    // Both limits were reached, so the drag did turn the camera.
    EXPECT_GT(highest, 75.0f);
    EXPECT_LT(lowest, -75.0f);
}

TEST_F(Controls, StickSlightlyOffCentreWalksAtFullSpeed)
{
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.m_explorationControls = true;
    JoystickSlot& pad = window.m_joysticks[0];
    pad.present = true;
    pad.axes = {0.05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    window.m_joystickCount = 1;
    game.UpdateControls(0.025f);
    EXPECT_TRUE(hero->m_moving);
    testsupport::ExpectNear(hero->m_moveDirection, game.m_camera->m_right, 1e-5f);
    // Back at the centre the walk stops.
    pad.axes[0] = 0.0f;
    game.UpdateControls(0.025f);
    EXPECT_FALSE(hero->m_moving);
}

TEST_F(Controls, GamePadButtonsAndSticksSetAndReleaseTheFlags)
{
    JoystickSlot& pad = window.m_joysticks[0];
    pad.present = true;
    pad.axes.assign(6, 0.0f);
    pad.buttons.assign(14, 0);
    window.m_joystickCount = 1;
    game.m_confirmArmed = false;
    pad.buttons[0] = 1;
    pad.buttons[10] = 1;
    pad.axes[1] = 1.0f;   // stick up as well as the pad's up button
    game.UpdateGamepadInput(0.025f);
    EXPECT_TRUE(game.m_confirmPressed);
    EXPECT_TRUE(game.m_navUp);
    // Releasing the stick releases the shared flag even with the button still down.
    pad.axes[1] = 0.0f;
    game.m_navRepeatTimer = 0.2f;
    game.UpdateGamepadInput(0.025f);
    EXPECT_FALSE(game.m_navUp);
    EXPECT_FLOAT_EQ(game.m_navRepeatTimer, 0.0f);
    pad.buttons[0] = 0;
    game.UpdateGamepadInput(0.025f);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_TRUE(game.m_confirmArmed);
    EXPECT_TRUE(game.m_navUp);   // the held button sets it again
}

TEST_F(Controls, APadUnpluggedWhileHeldLetsGoOfWhatItHeldAndNothingElse)
{
    JoystickSlot& pad = window.m_joysticks[0];
    pad.present = true;
    pad.axes.assign(6, 0.0f);
    pad.buttons.assign(14, 0);
    window.m_joystickCount = 1;
    pad.buttons[10] = 1;   // up on the pad
    pad.buttons[4] = 1;    // orbit left
    game.UpdateControls(0.025f);
    ASSERT_TRUE(game.m_navUp);
    ASSERT_TRUE(game.m_keyNPressed);
    game.m_keyDownHeld = game.m_navDown = true;   // a key held on the keyboard meanwhile
    pad.present = false;
    pad.axes.clear();
    pad.buttons.clear();
    window.m_joystickCount = 0;
    game.UpdateControls(0.025f);
    EXPECT_FALSE(game.m_navUp);        // the cursor no longer steps on by itself
    EXPECT_FALSE(game.m_keyNPressed);  // nor does the camera keep orbiting
    EXPECT_TRUE(game.m_navDown);       // the keyboard's key stays held
}
