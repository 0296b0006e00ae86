// The per-frame controls: the input flags of the key callbacks and the game pad turned into the free
// camera, the explorer's walk, jump and attack pose, the battle camera's orbit, zoom and view toggle,
// steps of the battle cursor relative to the camera, the facing in Set Direction and the camera drag.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/GameSoundSink.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFreeCameraSpeed = 20.0f;        // units per second
constexpr float kOrbitKeyDuration = 0.45f;
constexpr float kViewToggleDuration = 0.35f;
constexpr float kZoomKeyDuration = 0.35f;
constexpr float kBackgroundTweenDuration = 0.3f;
constexpr float kCursorRepeatDelay = 0.35f;
constexpr float kCursorGlideDuration = 0.125f;
constexpr float kTiltLimit = 89.9f;              // degrees above or below the horizon
// 0.75 / 5 gives 0.15 degrees of turn for each pixel the mouse is dragged.
constexpr float kDragDegreesPerPixel = 0.75f / 5.0f;
constexpr float kStickDegreesPerSecond = 150.0f;
// A trigger or stick axis counts as a press only beyond 0.9, so a light touch on the stick walks
// without also stepping the cursor.
constexpr float kPadTrigger = 0.9f;
const glm::vec3 kControlsWorldUp(0.0f, 1.0f, 0.0f);

// The inputs of the game pad in the order of m_gamepadDown: one entry per source, so a flag shared by a
// stick direction and a button is released by either.
enum PadInput {
    PAD_INPUT__CONFIRM,
    PAD_INPUT__CANCEL,
    PAD_INPUT__JUMP,
    PAD_INPUT__ATTACK,
    PAD_INPUT__ORBIT_LEFT,
    PAD_INPUT__ORBIT_RIGHT,
    PAD_INPUT__ESCAPE,
    PAD_INPUT__ZOOM,
    PAD_INPUT__VIEW,
    // A stick direction and its button have separate entries so each keeps its own previous state
    // in m_gamepadDown, even though both drive the same flag.
    PAD_INPUT__UP_STICK,
    PAD_INPUT__UP_BUTTON,
    PAD_INPUT__DOWN_STICK,
    PAD_INPUT__DOWN_BUTTON,
    PAD_INPUT__LEFT_STICK,
    PAD_INPUT__LEFT_BUTTON,
    PAD_INPUT__RIGHT_STICK,
    PAD_INPUT__RIGHT_BUTTON,
    // The count sizes the down, m_gamepadDown and flags arrays, which must all follow this order.
    PAD_INPUT__COUNT,
};

// The grid step of a screen direction for the camera's horizontal axis n (right x up).
struct CursorStep {
    // dx is added to the cursor's grid x and dy to its grid y.
    int dx = 0;
    int dy = 0;
};

CursorStep ScreenStepOnGrid(const glm::vec3& n, bool left, bool right, bool up, bool down)
{
    // Rows: left, right, up, down.
    static const CursorStep kAlongXPositive[4] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    static const CursorStep kAlongXNegative[4] = {{0, -1}, {0, 1}, {1, 0}, {-1, 0}};
    static const CursorStep kAlongZPositive[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static const CursorStep kAlongZNegative[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    const CursorStep* table = nullptr;
    // The ground axis that n lies closest to picks the table; when |n.x| equals |n.z| the z tables
    // are used.
    if (std::fabs(n.x) > std::fabs(n.z)) {
        table = n.x > 0.0f ? kAlongXPositive : kAlongXNegative;
    } else {
        table = n.z > 0.0f ? kAlongZPositive : kAlongZNegative;
    }
    // One key at a time: left, right, up, down.
    const int key = left ? 0 : right ? 1 : up ? 2 : down ? 3 : -1;
    // With no direction flag set, the step is zero, which the Set Direction branch of
    // StepBattleCursor treats as no turn.
    return key < 0 ? CursorStep {} : table[key];
}

// The tilt limit of a camera turn: a pitch that would carry the view past the limit becomes 0.
float LimitPitch(const Camera& camera, const glm::vec3& up, float pitch)
{
    // The clamp keeps acos defined when rounding pushes the dot product just past ±1.
    const float cosine = std::clamp(glm::dot(camera.m_forward, up), -1.0f, 1.0f);
    // Elevation is the forward's angle below the horizon minus the turn: forward level gives 90 -
    // 90 - pitch; forward almost straight down (acos about 179.95) with pitch -1 gives 90.95, past
    // the limit, so that pitch is dropped.
    const float elevation = glm::degrees(std::acos(cosine)) - 90.0f - pitch;
    if ((elevation > kTiltLimit && pitch < 0.0f) || (elevation < -kTiltLimit && pitch > 0.0f)) {
        return 0.0f;
    }
    return pitch;
}

} // namespace

bool TeskGame::IsIdlePlayerControlled(const Player* character) const
{
    // Only a character that exists, is not AI driven, runs no action and walks no path counts as
    // idle.
    return character && !character->IsAIControlled() && !character->IsActionRunning() && !character->m_pathActive;
}

void TeskGame::UpdateControls(float dt)
{
    // The walk is rebuilt each frame: ProcessHeldKeys adds the key directions and
    // UpdateGamepadInput adds the stick, and both finish before it is read below.
    m_walkDirection = glm::vec3(0.0f);
    ProcessHeldKeys(dt);
    // The confirm and cancel steps have seen this frame's presses (a scene playing lets them pass).
    TakeLatchedPresses();
    // Flags the pad sets in UpdateGamepadInput come after ProcessHeldKeys has run, so
    // ProcessHeldKeys first acts on them in the next frame's call.
    UpdateCameraRotation(dt);
    // Also without a pad: one unplugged while held lets go of what it held.
    UpdateGamepadInput(dt);
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // On these early returns m_previousWalkDirection keeps its old value, so a walk cut off here
    // is stopped by the first frame that gets past this check.
    if (m_gameMode != GAME_MODE__GAME || m_gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE ||
        m_gameState == GAME_STATE__DIALOG || !current || current->m_pathActive) {
        return;
    }
    glm::vec3 walk = m_walkDirection;
    // Opposite keys cancel to a zero vector, which counts as no walk.
    if (glm::length(walk) > 0.0f) {
        // Any stick deflection walks at full speed: only the direction counts.
        walk = glm::normalize(walk);
        current->m_moveDirection = walk;
        current->SetFacingDirection(walk);
        // SetMoving(true) is called only when the character starts walking, not on every frame of
        // the walk.
        if (!current->m_moving) {
            current->SetMoving(true);
        }
    } else if (m_previousWalkDirection != glm::vec3(0.0f)) {
        current->SetMoving(false);
    }
    m_previousWalkDirection = walk;
}

void TeskGame::ProcessHeldKeys(float dt)
{
    // With no camera or while a scene plays, none of the steps below run, the menu keys, confirm,
    // cancel and cursor steps included.
    if (!m_camera || IsScenePlaying()) {
        return;
    }
    // Once the reveal clock reaches its finish time, the finish time goes back to 0.
    if (m_tileManager && m_tileManager->m_revealClock >= m_tileManager->m_revealFinishTime) {
        m_tileManager->m_revealFinishTime = 0.0f;
    }
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // The character's own up is used so that ground directions follow its orientation; without a
    // character the world's y axis stands in.
    const glm::vec3 up = current ? current->m_up : kControlsWorldUp;
    const glm::vec3 right = m_camera->m_right;
    // The camera's forward along the ground.
    const glm::vec3 ahead = -glm::normalize(glm::cross(right, up));

    // 1. Free camera flight, and the explorer's walk.
    const float s = kFreeCameraSpeed * dt;
    // In the debug camera, forward and back move only in a perspective view, while left, right and
    // F move in either projection.
    if (m_cameraMode == CAMERA_MODE__DEBUG) {
        if (m_keyUpHeld && m_perspective) {
            m_camera->m_position += m_camera->m_forward * s;
        }
        if (m_keyDownHeld && m_perspective) {
            m_camera->m_position -= m_camera->m_forward * s;
        }
        if (m_keyLeftHeld) {
            m_camera->m_position -= right * s;
        }
        if (m_keyRightHeld) {
            m_camera->m_position += right * s;
        }
        if (m_keyFHeld) {
            m_camera->m_position += m_camera->m_up * s;
        }
    }
    // The key directions are summed unnormalised; UpdateControls normalises the total.
    if (m_explorationControls && current) {
        if (m_keyUpHeld) {
            m_walkDirection += ahead;
        }
        if (m_keyDownHeld) {
            m_walkDirection -= ahead;
        }
        if (m_keyLeftHeld) {
            m_walkDirection -= right;
        }
        if (m_keyRightHeld) {
            m_walkDirection += right;
        }
    }

    // 2.-3. Jump and the attack pose of the explorer.
    if (m_keySpaceHeld) {
        // The held flag calls this on every frame the key is down.
        JumpWithCurrentCharacter();
    }
    if (m_keyCtrlHeld) {
        PlayAttackWithCurrentCharacter();
    }

    // Orbit, zoom and the view toggle need an unpaused game with no dialog, an undecided battle
    // and a camera that is not gliding.
    const bool paused = IsEffectivelyPaused();
    const bool decided = m_battleWon || m_battleLost;
    const bool cameraKeysAllowed = !paused && m_gameMode == GAME_MODE__GAME && m_gameState != GAME_STATE__DIALOG &&
                                   !decided && !m_camera->m_moveActive;
    const bool setup = m_gameState == GAME_STATE__SETUP_BATTLE;

    // 4. Orbit by 90 degrees.
    if ((m_keyNPressed || m_keyMPressed) && cameraKeysAllowed && !m_orbitTween.active &&
        (setup || IsIdlePlayerControlled(current))) {
        // When N and M are both pressed, N wins and the orbit goes left.
        const bool left = m_keyNPressed;
        // N turns by -90 degrees and M by +90; the sound gets 0 for left and 1 for right.
        StartValueTween(m_orbitTween, left ? -90.0f : 90.0f, kOrbitKeyDuration, EaseInOutQuad);
        if (m_gameSounds) {
            SoundEvent event(SOUND_EVENT_TYPE__CAMERA_ROTATE);
            event.cameraRotationDirection = left ? 0 : 1;
            m_gameSounds->PlaySound(event);
        }
    }

    // 5. Zoom steps: close, normal, far, normal and round again; in placement the next character.
    if (m_keyJPressed) {
        // In placement J changes character even when the camera keys are blocked.
        if (setup) {
            PlacementChangeLeft();
        } else if (cameraKeysAllowed && !m_zoomTween.active && IsIdlePlayerControlled(current)) {
            static const float kZoomChanges[4] = {-5.0f, 5.0f, 5.0f, -5.0f};
            // The clamp keeps an out-of-range zoomStep inside the four-entry table.
            const int step = std::clamp(m_zoomTween.zoomStep, 0, 3);
            const float change = kZoomChanges[step];
            StartTween(change, kZoomKeyDuration, EaseInOutQuad);
            // Steps 0 to 3 apply -5, +5, +5, -5: from normal to close, back to normal, out to far,
            // then back to normal, so the sum over a cycle is 0.
            m_zoomTween.zoomStep = (step + 1) % 4;
            if (m_gameSounds) {
                SoundEvent event(SOUND_EVENT_TYPE__CAMERA_ZOOM);
                // Zooming closer (a negative change) sends direction 0 and zooming out sends 1.
                event.cameraZoomDirection = change < 0.0f ? 0 : 1;
                m_gameSounds->PlaySound(event);
            }
        }
    }

    // 6. The view toggle between the steep and the flat battle view; in placement the previous character.
    if (m_keyKPressed) {
        if (setup) {
            PlacementChangeRight();
        } else if (cameraKeysAllowed && !m_orbitTween.active && !m_pitchTween.active &&
                   IsIdlePlayerControlled(current)) {
            // The first press, with toggle false, tweens pitch +45 and orbit -50; the next undoes
            // it with -45 and +50.
            const bool toggle = m_pitchTween.pitchToggle;
            StartValueTween(m_pitchTween, toggle ? -45.0f : 45.0f, kViewToggleDuration, EaseInOutQuad);
            StartValueTween(m_orbitTween, toggle ? 50.0f : -50.0f, kViewToggleDuration, EaseInOutQuad);
            // If a colour tween is still running, this toggle starts none and the running one
            // carries on.
            if (!m_backgroundColourTween.active) {
                const glm::vec4 below = toggle ? glm::vec4(0.05f, 0.1f, 0.15f, 1.0f) : glm::vec4(0.1f, 0.2f, 0.3f, 1.0f);
                const glm::vec4 above = toggle ? glm::vec4(0.35f, 0.4f, 0.45f, 1.0f) : glm::vec4(0.5f, 0.6f, 0.7f, 1.0f);
                BackgroundColourTween& tween = m_backgroundColourTween;
                tween.active = true;
                tween.elapsed = 0.0f;
                tween.duration = kBackgroundTweenDuration;
                tween.easing = EaseInOutQuad;
                // The tween starts from the colours now shown; even indices get the below colour
                // and odd ones the above.
                for (int i = 0; i < 4; ++i) {
                    tween.from[i] = m_backgroundColours[i];
                    tween.to[i] = i % 2 == 0 ? below : above;
                }
            }
            // The toggle is flipped only after both tweens have read its old value.
            m_pitchTween.pitchToggle = !toggle;
            if (m_gameSounds) {
                SoundEvent event(SOUND_EVENT_TYPE__CAMERA_SWITCH_MODE);
                // The sound gets pan mode 1 when this press returns from the toggled view and 0
                // when it enters it.
                event.cameraPanMode = toggle ? 1 : 0;
                m_gameSounds->PlaySound(event);
            }
        }
    }

    // 7. Menu keys and the pause key, then confirm, then cancel.
    ProcessMenuKeys(dt);
    ConfirmSelection(dt);
    HandleCancel(dt);

    // 8. Cursor steps, once per press and then every 0.35 s while held.
    if ((m_navUp || m_navDown || m_navLeft || m_navRight) && m_navRepeatTimer <= 0.0f) {
        StepBattleCursor();
        m_navRepeatTimer = kCursorRepeatDelay;
    }
}

void TeskGame::JumpWithCurrentCharacter()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    // Jumps happen only with exploration controls in game mode and outside dialogs.
    if (m_gameMode == GAME_MODE__GAME && m_gameState != GAME_STATE__DIALOG && m_explorationControls && current) {
        current->Jump();
    }
}

void TeskGame::PlayAttackWithCurrentCharacter()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (m_gameMode != GAME_MODE__GAME || m_gameState == GAME_STATE__DIALOG || !m_explorationControls || !current) {
        return;
    }
    current->StartAttackAnimation();
    // If the animation started or an earlier action is still timing, the timer restarts with a
    // length set by attack type, for example 1.9 s for magic.
    if (current->m_attackAnimationRunning || current->m_actionTimer < current->m_actionDuration) {
        current->m_actionTimer = 0.0f;
        switch (current->m_attackType) {
        case ATTACK_TYPE__MELEE:
            current->m_actionDuration = 1.25f;
            break;
        case ATTACK_TYPE__MAGIC:
            current->m_actionDuration = 1.9f;
            break;
        case ATTACK_TYPE__NO_ATTACK:
            current->m_actionDuration = 1.0f;
            break;
        default:
            // Any other attack type gets a length of 0.
            current->m_actionDuration = 0.0f;
            break;
        }
    }
}

void TeskGame::StepBattleCursor()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    const bool setup = m_gameState == GAME_STATE__SETUP_BATTLE;
    // The cursor moves only in battle states with an idle player character (or during placement),
    // no popup, no debug menu and an undecided battle.
    if (IsEffectivelyPaused() || m_debugMenuOpen || m_gameMode == GAME_MODE__DEBUG ||
        m_gameMode == GAME_MODE__FRONT_END || m_gameState == GAME_STATE__EXPLORATION ||
        m_gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE || m_gameState == GAME_STATE__DIALOG ||
        m_gameState == GAME_STATE__ACTION_EVENT_TIMELINE || m_popupFade.visible || m_battleWon || m_battleLost ||
        !(setup || IsIdlePlayerControlled(current)) || !m_camera || !m_tileManager) {
        return;
    }
    // 1. The grid step of the key's screen direction.
    const glm::vec3 up = current ? current->m_up : kControlsWorldUp;
    // n points opposite to the camera's ground forward: with right (1,0,0) and world up it is
    // (0,0,1), the z-positive table, where left gives (-1,0) and up gives (0,-1).
    const glm::vec3 n = glm::normalize(glm::cross(m_camera->m_right, up));
    const CursorStep step = ScreenStepOnGrid(n, m_navLeft, m_navRight, m_navUp, m_navDown);

    // 2. The battle cursor.
    if (m_turnState == TURN_STATE__NO_ACTION || m_turnState == TURN_STATE__MOVEMENT ||
        m_turnState == TURN_STATE__ATTACK || m_gameMode == GAME_MODE__MAP_EDITOR) {
        const bool rosterView =
            m_gameState == GAME_STATE__PARTY_ROSTER_SELECTION || m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS;
        // In the roster views a running zoom does not block the cursor.
        const bool tweenRunning = m_orbitTween.active || m_pitchTween.active || m_straightMoveTween.active ||
                                  (m_zoomTween.active && !rosterView);
        const bool rosterMenuShown =
            m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS &&
            std::find(m_openGuiPages.begin(), m_openGuiPages.end(), GUI_PAGE__PARTY_ROSTER_MENU) != m_openGuiPages.end();
        const int fromX = m_tileManager->m_cursorGridX;
        const int fromY = m_tileManager->m_cursorGridY;
        const int toX = fromX + step.dx;
        const int toY = fromY + step.dy;
        // The sound's outcome code, in order of checking: 3 while a camera tween runs, 0 with the
        // roster menu open, 2 while the camera glides, 1 off the grid, and 4 when the step is
        // taken.
        int outcome = 4;   // moved
        int soundType = SOUND_EVENT_TYPE__CURSOR_GRID_MOVE;
        if (tweenRunning) {
            outcome = 3;
        } else if (rosterMenuShown) {
            outcome = 0;
            soundType = SOUND_EVENT_TYPE__NONE;   // names no sound
        } else if (m_camera->m_moveActive) {
            outcome = 2;
        } else if (toX < 0 || toY < 0 || toX >= m_tileManager->m_gridTilesX || toY >= m_tileManager->m_gridTilesY) {
            outcome = 1;
        } else {
            m_tileManager->SetCursorGridPosition(toX, toY);
            // In party roster mode a step onto a grid cell with no tile is undone and reported as
            // outcome 0.
            if (m_gameMode == GAME_MODE__PARTY_ROSTER && !m_tileManager->GetTileAt(toX, toY)) {
                m_tileManager->SetCursorGridPosition(fromX, fromY);
                outcome = 0;
            } else if (m_cameraMode == CAMERA_MODE__FOLLOW_SELECTED_TILE) {
                // The camera glides by the same world offset as the cursor, over 0.125 s, so the
                // cursor keeps its place on screen.
                const glm::vec3 step = m_tileManager->GetCellPoint(toX, toY) - m_tileManager->GetCellPoint(fromX, fromY);
                m_camera->StartMove(m_camera->m_position + step, kCursorGlideDuration, LinearTween);
            }
        }

        // The HUD follows the cursor tile.
        Tile* cursorTile = m_tileManager->GetCursorTile();
        Player* standing = cursorTile && m_characterManager ? m_characterManager->GetCharacterOnTile(cursorTile) : nullptr;
        // This is read before m_rosterCharacter can be replaced by the character standing on the
        // new tile.
        const bool wasSelected = m_rosterCharacter != nullptr;
        if (standing) {
            m_rosterCharacter = standing;
            // The target panel replaces the active one only while no action is chosen.
            if (m_turnState == TURN_STATE__NO_ACTION) {
                if (m_activeCharacterFade.visible) {
                    SetActiveCharacterPanelVisible(false);
                }
                if (!m_targetCharacterFade.visible) {
                    SetTargetCharacterPanelVisible(true);
                }
            }
        }
        // In attack, the targets are collected again for the new cursor tile, and the preview
        // hides when there are none.
        if (m_turnState == TURN_STATE__ATTACK) {
            bool anyTarget = false;
            CollectActionTargets(anyTarget);
            if (!anyTarget && m_targetPreviewFade.visible) {
                SetTargetPreviewPanelVisible(false);
            }
        }
        // m_rosterCharacter is not cleared here, so once it is set, any later step onto an empty
        // tile hides both panels.
        if ((wasSelected && !standing) || !cursorTile) {
            if (m_targetCharacterFade.visible) {
                SetTargetCharacterPanelVisible(false);
            }
            if (m_activeCharacterFade.visible) {
                SetActiveCharacterPanelVisible(false);
            }
        }
        // Each cursor step attempt in these states resets the map editor's selected child to 0.
        m_mapEditor.selectedChild = 0;
        if (m_gameSounds) {
            SoundEvent event(soundType);
            // The sound plays even for a refused step; the outcome code tells the sound which case
            // happened.
            event.invalidCursorGridMove = outcome;
            m_gameSounds->PlaySound(event);
        }
    }

    // 3. Set Direction: the key turns the character.
    if (m_turnState == TURN_STATE__SET_DIRECTION && current && (step.dx != 0 || step.dy != 0)) {
        // The grid step becomes a ground facing, for example (0,-1) becomes (0,0,-1).
        const glm::vec3 facing(static_cast<float>(step.dx), 0.0f, static_cast<float>(step.dy));
        current->TurnTowardDirection(facing);
        if (m_multiplayerMatch) {
            SendSetDirectionTurn(current->m_kobitIndex, facing);
        }
        // Resetting to 0 lets the mouse's next box pick turn the character even if it is the box
        // it picked before.
        m_pickedDirection = 0;
        if (m_gameSounds) {
            SoundEvent event(SOUND_EVENT_TYPE__TARGET_FORWARD);
            // The direction comes from the held keys (right 2, left 1, down 3, up 4); for a pad
            // step with no key held it is left unset here.
            if (m_keyRightHeld) {
                event.targetForwardDirection = 2;
            } else if (m_keyLeftHeld) {
                event.targetForwardDirection = 1;
            } else if (m_keyDownHeld) {
                event.targetForwardDirection = 3;
            } else if (m_keyUpHeld) {
                event.targetForwardDirection = 4;
            }
            m_gameSounds->PlaySound(event);
        }
    }
}

void TeskGame::UpdateCameraRotation(float dt)
{
    if (!m_camera) {
        return;
    }
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    const glm::vec3 up = current ? current->m_up : kControlsWorldUp;
    // 1. The mouse drag.
    if (m_cameraDragActive && m_windowManager &&
        (m_windowManager->m_cursorX != m_lastDragX || m_windowManager->m_cursorY != m_lastDragY)) {
        const int x = m_windowManager->m_cursorX;
        const int y = m_windowManager->m_cursorY;
        // A 10-pixel drag downward gives 10 × 0.15 = 1.5 degrees of pitch, set to 0 if it would
        // pass the tilt limit.
        const float pitch = LimitPitch(*m_camera, up, static_cast<float>(y - m_lastDragY) * kDragDegreesPerPixel);
        const float yaw = -static_cast<float>(x - m_lastDragX) * kDragDegreesPerPixel;
        m_camera->RotateAroundLookAt(pitch, 0.0f, 0.0f);
        m_camera->OrbitAroundLookAt(up, yaw);
        // The drag position is stored only when it moved, so each pixel turns the camera once.
        m_lastDragX = x;
        m_lastDragY = y;
    }
    // 2. The right stick turns the free camera.
    if (m_freeCamera) {
        float stickX = 0.0f;
        float stickY = 0.0f;
        if (const JoystickSlot* pad = FirstJoystick()) {
            // The right stick is read from axes 2 and 3; a pad with fewer axes reads 0.
            stickX = pad->axes.size() > 2 ? pad->axes[2] : 0.0f;
            stickY = pad->axes.size() > 3 ? pad->axes[3] : 0.0f;
        }
        // Without a window manager a dead zone of 0.2 applies.
        const float deadZone = m_windowManager ? m_windowManager->m_stickDeadZone : 0.2f;
        stickX = std::fabs(stickX) < deadZone ? 0.0f : stickX;
        stickY = std::fabs(stickY) < deadZone ? 0.0f : stickY;
        if (stickX != 0.0f || stickY != 0.0f) {
            // A full stick at 60 frames per second turns the camera 150 / 60 = 2.5 degrees per
            // frame.
            const float pitch = LimitPitch(*m_camera, up, stickY * -kStickDegreesPerSecond * dt);
            const float yaw = -(stickX * kStickDegreesPerSecond * dt);
            m_camera->RotateAroundLookAt(pitch, 0.0f, 0.0f);
            m_camera->OrbitAroundLookAt(up, yaw);
        }
    }
}

const JoystickSlot* TeskGame::FirstJoystick() const
{
    if (!m_windowManager) {
        return nullptr;
    }
    // Only the first slot marked present is used; any further pads are ignored.
    for (const JoystickSlot& slot : m_windowManager->m_joysticks) {
        if (slot.present) {
            return &slot;
        }
    }
    return nullptr;
}

void TeskGame::UpdateGamepadInput(float dt)
{
    (void)dt;
    // Without a pad every input counts as up: a pad unplugged while something was held releases it.
    const JoystickSlot* pad = m_camera ? FirstJoystick() : nullptr;
    bool down[PAD_INPUT__COUNT] = {};
    if (pad) {
        // Indices beyond what the pad reports read as 0 or not pressed, so missing axes and
        // buttons are harmless.
        auto axis = [pad](size_t i) { return i < pad->axes.size() ? pad->axes[i] : 0.0f; };
        auto button = [pad](size_t i) { return i < pad->buttons.size() && pad->buttons[i] != 0; };

        // 1. The scroll zoom's target stays within the camera's range.
        if (m_freeCamera || m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__MAP_EDITOR) {
            // The clamp runs only with a pad connected.
            m_zoomTarget = std::clamp(m_zoomTarget, m_camera->m_minDistance, m_camera->m_maxDistance);
        }
        // 2. The left stick walks the explorer, without a dead zone.
        Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
        // The stick is added in proportion to its tilt, but UpdateControls normalises the sum, so
        // only its direction survives.
        if (m_explorationControls && current) {
            const glm::vec3 ahead = -glm::normalize(glm::cross(m_camera->m_right, current->m_up));
            m_walkDirection += axis(1) * ahead;
            m_walkDirection += axis(0) * m_camera->m_right;
        }

        // 3. Buttons and stick directions onto the input flags.
        down[PAD_INPUT__CONFIRM] = button(0);
        down[PAD_INPUT__CANCEL] = button(1);
        down[PAD_INPUT__JUMP] = button(2);
        down[PAD_INPUT__ATTACK] = button(3);
        down[PAD_INPUT__ORBIT_LEFT] = button(4);
        down[PAD_INPUT__ORBIT_RIGHT] = button(5);
        down[PAD_INPUT__ESCAPE] = button(7);
        // The two trigger axes, 4 and 5, act as the zoom and view keys once past 0.9.
        down[PAD_INPUT__ZOOM] = axis(4) > kPadTrigger;
        down[PAD_INPUT__VIEW] = axis(5) > kPadTrigger;
        down[PAD_INPUT__UP_STICK] = axis(1) > kPadTrigger;
        down[PAD_INPUT__UP_BUTTON] = button(10);
        down[PAD_INPUT__DOWN_STICK] = axis(1) < -kPadTrigger;
        down[PAD_INPUT__DOWN_BUTTON] = button(12);
        down[PAD_INPUT__LEFT_STICK] = axis(0) < -kPadTrigger;
        down[PAD_INPUT__LEFT_BUTTON] = button(13);
        down[PAD_INPUT__RIGHT_STICK] = axis(0) > kPadTrigger;
        down[PAD_INPUT__RIGHT_BUTTON] = button(11);
    }

    // Jump and attack have no flag; they call their actions directly. The stick and button of each
    // direction point at the same nav flag.
    bool* flags[PAD_INPUT__COUNT] = {
        &m_confirmPressed, &m_cancelPressed, nullptr,     nullptr,     &m_keyNPressed, &m_keyMPressed,
        &m_escapePressed,  &m_keyJPressed,   &m_keyKPressed, &m_navUp, &m_navUp,       &m_navDown,
        &m_navDown,        &m_navLeft,       &m_navLeft,     &m_navRight, &m_navRight,
    };
    // This loop only sets flags, never clears them, so a key press held through the same flag is
    // not undone here.
    for (int i = 0; i < PAD_INPUT__COUNT; ++i) {
        if (down[i] && flags[i]) {
            *flags[i] = true;
        }
    }
    // Like the Space key, the pad's jump button calls the jump on every frame it is held.
    if (down[PAD_INPUT__JUMP]) {
        JumpWithCurrentCharacter();
    }
    if (down[PAD_INPUT__ATTACK]) {
        PlayAttackWithCurrentCharacter();
    }
    // A release clears its flag after the sets, so either source of a shared flag releases it.
    for (int i = 0; i < PAD_INPUT__COUNT; ++i) {
        // A release is the change from down on the last frame to up on this one.
        const bool released = m_gamepadDown[i] && !down[i];
        m_gamepadDown[i] = down[i];
        // Jump and attack have no flag to clear. Holding the stick while letting go of its button
        // clears the flag here, and the next frame's set loop raises it again.
        if (!released || !flags[i]) {
            continue;
        }
        *flags[i] = false;
        switch (i) {
        case PAD_INPUT__CONFIRM:
            // Confirm, cancel and escape re-arm only after their pad button is let go.
            m_confirmArmed = true;
            break;
        case PAD_INPUT__CANCEL:
            m_cancelArmed = true;
            break;
        case PAD_INPUT__ESCAPE:
            m_escapeArmed = true;
            break;
        case PAD_INPUT__ZOOM:
        case PAD_INPUT__VIEW:
            // Releasing a trigger zeroes the step repeat timer.
            m_stepRepeatTimer = 0.0f;
            break;
        case PAD_INPUT__ORBIT_LEFT:
        case PAD_INPUT__ORBIT_RIGHT:
            break;
        default:
            // Releasing any direction zeroes the cursor repeat timer, so the next press steps at
            // once.
            m_navRepeatTimer = 0.0f;
            break;
        }
    }
}
