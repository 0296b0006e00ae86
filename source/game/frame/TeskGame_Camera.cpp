// The camera modes with their saved frames, the per-frame follow step, the tweens and shake, the
// Focus Action orbit and the scene light's focus.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/Random.h"
#include "party/CharacterManager.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace {

// This is the fixed up axis used to re-aim the camera, for the Focus Action orbit, for the orbit
// tween when there is no character, and for resetting up outside the world modes.
constexpr glm::vec3 kWorldUp {0.0f, 1.0f, 0.0f};
constexpr float kCharacterFocusDrop = 0.225f;   // the look-at point sits below a character's origin
// This is a rate per second. Each frame the roster eye and look-at close 5 * dt of their remaining
// gap, so at dt 0.016 they close about 8% of it.
constexpr float kRosterApproach = 5.0f;
// In the front-end cases, UpdateLightFocus puts the focus at the origin and replaces the light
// offset with this value.
constexpr glm::vec3 kFrontEndLight {48.0f, 30.0f, 0.0f};

// Only the position and the three axes are captured. Distance and zoom are not part of a frame.
CameraFrame TakeFrame(const Camera& camera)
{
    return CameraFrame {camera.m_position, camera.m_up, camera.m_forward, camera.m_right};
}

void ApplyFrame(Camera& camera, const CameraFrame& frame)
{
    camera.m_position = frame.position;
    camera.m_up = frame.up;
    camera.m_forward = frame.forward;
    camera.m_right = frame.right;
}

// A uniform value in [-amplitude, amplitude].
float ShakeOffset(float amplitude)
{
    // Dividing by 2^32 maps the draw into the unit range. That value is scaled to twice the
    // amplitude and shifted down by it, so a draw at the midpoint gives 0.
    return static_cast<float>(RandomUInt32()) / 4294967296.0f * 2.0f * amplitude - amplitude;
}

} // namespace

void TeskGame::SetCameraMode(int mode)
{
    // Re-entering the current mode neither saves nor restores a frame.
    if (mode == m_cameraMode) {
        return;
    }
    if (m_camera) {
        // The current frame is taken first, then the new mode's slot is applied, then the taken
        // frame goes into the old mode's slot. Each mode therefore resumes the frame it was left
        // with.
        const CameraFrame taken = TakeFrame(*m_camera);
        // Debug mode keeps whatever frame the camera has. A mode outside 0 to kCameraModeCount - 1
        // neither loads nor stores a slot.
        if (mode != CAMERA_MODE__DEBUG && mode >= 0 && mode < kCameraModeCount) {
            ApplyFrame(*m_camera, m_cameraModeSlots[mode]);
        }
        if (m_cameraMode >= 0 && m_cameraMode < kCameraModeCount) {
            m_cameraModeSlots[m_cameraMode] = taken;
        }
    }
    // The mode is recorded even without a camera.
    m_cameraMode = mode;
}

// Overwriting every slot after an orbit, pitch or refocus means a later mode switch cannot restore
// a frame from before that change.
void TeskGame::StoreCameraInAllModeSlots()
{
    if (!m_camera) {
        return;
    }
    for (CameraFrame& slot : m_cameraModeSlots) {
        slot = TakeFrame(*m_camera);
    }
}

void TeskGame::StartCameraShake(float duration, float interval, float amplitude)
{
    // A shake that is already running is neither restarted nor extended.
    if (m_cameraShake.active || !m_camera) {
        return;
    }
    m_cameraShake.active = true;
    m_cameraShake.duration = duration;
    m_cameraShake.interval = interval;
    m_cameraShake.amplitude = amplitude;
    m_cameraShake.elapsed = 0.0f;
    m_cameraShake.intervalTimer = 0.0f;
    // The saved position is the centre each random offset is measured from, and the place the
    // camera returns to when the shake ends.
    m_cameraShake.saved = TakeFrame(*m_camera);
}

void TeskGame::UpdateZoomAndCamera(float dt)
{
    // Zoom closes its gap in proportion to dt: from 10 toward 20 at dt 0.1 the step is 1, then 0.9
    // on the next frame. The camera zooms by the same step.
    const float step = (m_zoomTarget - m_zoomCurrent) * dt;
    m_zoomCurrent += step;
    if (m_camera) {
        m_camera->Zoom(step);
    }
    UpdateCamera(dt);
}

void TeskGame::UpdateCamera(float dt)
{
    if (!m_camera) {
        return;
    }
    const bool worldMode = m_gameMode == GAME_MODE__GAME || m_gameMode == GAME_MODE__PARTY_ROSTER;
    // Outside the game and roster modes, or while the world is held, no tween, shake, follow or
    // eased move runs. The debug and map-editor modes switch to the debug camera; other modes only
    // reset up.
    if (!worldMode || m_worldHold.active) {
        if (m_gameMode == GAME_MODE__DEBUG || m_gameMode == GAME_MODE__MAP_EDITOR) {
            SetCameraMode(CAMERA_MODE__DEBUG);
        } else {
            m_camera->m_up = kWorldUp;
        }
    } else {
        // 2. Tweens first; a shake stands still while one runs.
        if (m_orbitTween.active || m_pitchTween.active || m_zoomTween.active || m_straightMoveTween.active) {
            UpdateCameraTweens(dt);
        } else if (m_cameraShake.active) {
            CameraShake& shake = m_cameraShake;
            if (shake.elapsed < shake.duration) {
                shake.elapsed += dt;
                // intervalTimer starts at 0, so the first offset is applied at once and each later
                // one after a full interval.
                if (shake.intervalTimer > 0.0f) {
                    shake.intervalTimer -= dt;
                }
                if (shake.intervalTimer <= 0.0f) {
                    const float a = ShakeOffset(shake.amplitude);
                    const float b = ShakeOffset(shake.amplitude);
                    // Each offset is measured from the saved position rather than added to the
                    // last one, so the shake does not drift.
                    m_camera->m_position = shake.saved.position + m_camera->m_right * a + m_camera->m_up * b;
                    shake.intervalTimer = shake.interval;
                }
            } else {
                // Once elapsed reaches the duration, the next frame puts the camera back at the
                // saved position and ends the shake.
                m_camera->m_position = shake.saved.position;
                shake.active = false;
            }
        }
        // 3.-4. Mode choice and follow, unless a shake or the straight move runs.
        if (!m_cameraShake.active && !m_straightMoveTween.active) {
            // Follow-projectile mode stays until m_followProjectileLinger drops below zero.
            if (m_cameraMode != CAMERA_MODE__FOLLOW_PROJECTILE || m_followProjectileLinger < 0.0f) {
                // Roster mode wins first, then the game state, then the turn state. Any state not
                // named keeps this follow-character default.
                int mode = CAMERA_MODE__FOLLOW_CHARACTER;
                if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
                    mode = CAMERA_MODE__PARTY_ROSTER;
                } else if (m_gameState == GAME_STATE__EXPLORATION) {
                    mode = CAMERA_MODE__FOLLOW_CHARACTER;
                } else if (m_gameState == GAME_STATE__DIALOG) {
                    mode = CAMERA_MODE__FOCUS_ACTION;
                } else if (m_gameState == GAME_STATE__SETUP_BATTLE) {
                    mode = CAMERA_MODE__NO_MOVEMENT;
                } else if (m_turnState == TURN_STATE__NO_ACTION || m_turnState == TURN_STATE__MOVEMENT ||
                           m_turnState == TURN_STATE__ATTACK) {
                    mode = CAMERA_MODE__FOLLOW_SELECTED_TILE;
                } else if (m_turnState == TURN_STATE__CHARGED_ATTACK || m_turnState == TURN_STATE__DO_ACTION) {
                    mode = CAMERA_MODE__FOCUS_ACTION;
                }
                SetCameraMode(mode);
            }
            // The follow step is skipped while the camera's own move runs, in Focus Action, where
            // the orbit below steers, and while paused unless single-stepping.
            if (!m_camera->m_moveActive && m_cameraMode != CAMERA_MODE__FOCUS_ACTION &&
                (!IsEffectivelyPaused() || m_singleStep)) {
                FollowCameraTarget(dt);
            }
        }
        // 5. The camera's own eased move.
        m_camera->AdvanceMove(dt);
    }

    // 6. Focus Action orbit about the saved look-at point.
    if (m_cameraMode == CAMERA_MODE__FOCUS_ACTION && m_actionCamera.returnClock <= m_actionCamera.returnLength) {
        // This runs in every game mode, also outside the world branch. The orbit is paced by the
        // acting character's action timer and duration, both 0 when nobody acts.
        const Player* acting = GetCameraActingCharacter();
        const float attackClock = acting ? acting->m_actionTimer : 0.0f;
        const float attackLength = acting ? acting->m_actionDuration : 0.0f;
        const float step = StepFocusActionOrbit(m_actionCamera, attackClock, attackLength);
        // A zero step leaves the camera as it is.
        if (step != 0.0f) {
            m_camera->RotateAroundPivot(kWorldUp, m_actionCamera.savedLookAt, step);
        }
    }
}

void TeskGame::FollowCameraTarget(float dt)
{
    if (!m_camera || !m_tileManager) {
        return;
    }
    const float base = m_tileManager->m_baseTileHeight;
    // 1. Focus cell and point.
    int cellX = m_tileManager->m_cursorGridX;
    int cellY = m_tileManager->m_cursorGridY;
    const Tile* tile = nullptr;
    // In roster focus with mouse controls the hovered cell leads; otherwise the cursor cell does.
    if (m_cameraMode == CAMERA_MODE__PARTY_ROSTER && m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS &&
        m_mouseControls) {
        cellX = m_tileManager->m_hoverGridX;
        cellY = m_tileManager->m_hoverGridY;
        tile = m_tileManager->GetHoveredTile();
    } else {
        tile = m_tileManager->GetCursorTile();
    }
    // Without a tile, the grid cell's world point is used as the focus instead.
    const glm::vec3 focus = tile ? tile->position : m_tileManager->GridToWorld(cellX, cellY);
    // 2. Followed character.
    const Player* followed = GetCameraActingCharacter();

    // 3. Eye.
    glm::vec3 eye = m_camera->m_position;
    glm::vec3 rosterGoal(0.0f);
    if (m_cameraMode == CAMERA_MODE__FOLLOW_CHARACTER) {
        if (followed) {
            // Adding the character's movement for this frame keeps the eye's offset from the
            // character unchanged.
            eye += followed->m_frameDelta;
        }
    } else if (m_cameraMode == CAMERA_MODE__PARTY_ROSTER) {
        // In any roster state other than selection or focus, both goals stay at zero.
        glm::vec3 goal(0.0f);
        if (m_gameState == GAME_STATE__PARTY_ROSTER_SELECTION) {
            goal = glm::vec3(9.2f, base + 6.5f, 11.2f);
            rosterGoal = glm::vec3(1.2f, base, 1.2f);
        } else if (m_gameState == GAME_STATE__PARTY_ROSTER_FOCUS) {
            goal = focus + glm::vec3(8.0f, 6.5f, 10.0f);
            rosterGoal = focus + glm::vec3(2.0f, 1.0f, 0.0f);
        }
        eye += (goal - eye) * kRosterApproach * dt;
    }

    // 4. Look-at point.
    glm::vec3 lookAt = eye + m_camera->m_forward;
    // Modes without a case keep looking along the current forward, so only the position changes.
    switch (m_cameraMode) {
    case CAMERA_MODE__FOLLOW_CHARACTER:
        if (followed) {
            lookAt = followed->m_position - glm::vec3(0.0f, kCharacterFocusDrop, 0.0f);
        }
        break;
    case CAMERA_MODE__FOLLOW_SELECTED_TILE:
        lookAt = focus;
        break;
    case CAMERA_MODE__PARTY_ROSTER:
        // The roster look-at eases on its own and persists between frames. UpdateLightFocus reads
        // it as well.
        m_rosterLookAt += (rosterGoal - m_rosterLookAt) * kRosterApproach * dt;
        lookAt = m_rosterLookAt;
        break;
    default:
        break;
    }
    m_camera->m_position = eye;

    // 5. Re-aim; a look-at point on the eye (or straight above it) has no direction: keep the frame.
    const glm::vec3 toward = lookAt - eye;
    if (glm::length(toward) < 1e-6f) {
        return;
    }
    const glm::vec3 forward = glm::normalize(toward);
    const glm::vec3 side = glm::cross(forward, kWorldUp);
    if (glm::length(side) < 1e-6f) {
        return;
    }
    m_camera->m_forward = forward;
    m_camera->m_right = glm::normalize(side);
    // Up is rebuilt from right and forward so the three axes stay perpendicular.
    m_camera->m_up = glm::normalize(glm::cross(m_camera->m_right, forward));
}

void TeskGame::UpdateCameraTweens(float dt)
{
    if (!m_camera) {
        return;
    }
    if (m_orbitTween.active) {
        const ValueTweenStep s = StepValueTween(m_orbitTween, dt);
        const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
        // The orbit turns about the current character's up axis, or about world up when there is
        // no current character.
        m_camera->OrbitAroundLookAt(current ? current->m_up : kWorldUp, s.step);
        if (s.finished) {
            // When an orbit or pitch tween finishes, every mode slot takes the new frame.
            StoreCameraInAllModeSlots();
        }
    }
    if (m_pitchTween.active) {
        const ValueTweenStep s = StepValueTween(m_pitchTween, dt);
        m_camera->RotateAroundLookAt(s.step, 0.0f, 0.0f);
        if (s.finished) {
            StoreCameraInAllModeSlots();
        }
    }
    if (m_zoomTween.active) {
        const ValueTweenStep s = StepValueTween(m_zoomTween, dt);
        m_camera->Zoom(s.step);
    }
    StraightMoveTween& move = m_straightMoveTween;
    if (move.active) {
        // The move ends on the first frame after elapsed has passed the duration. Only with snap
        // set is the eye then placed at finalEye.
        if (move.duration < move.elapsed) {
            move.active = false;
            if (move.snap) {
                m_camera->m_position = move.finalEye;
            }
        } else {
            move.elapsed += dt;
            const glm::vec3 line = move.to - move.from;
            const float length = glm::length(line);
            // A move of no length has no direction; it only runs its clock.
            if (length > 0.0f && move.easing) {
                // The easing returns the distance covered so far, and only the change since the
                // last frame is applied: going from 4 to 6 moves the camera 2 along the line.
                const float value = move.easing(move.elapsed, 0.0f, length, move.duration);
                const float step = value - move.travelled;
                move.travelled += step;
                m_camera->m_position += line / length * step;
            }
        }
    }
}

void TeskGame::FocusCameraOnCurrentCharacter()
{
    if (!m_camera || !m_tileManager || !m_characterManager || !m_characterManager->m_currentCharacter) {
        return;
    }
    const Tile* cursor = m_tileManager->GetCursorTile();
    const glm::vec3 p =
        cursor ? cursor->position : m_tileManager->GridToWorld(m_tileManager->m_cursorGridX, m_tileManager->m_cursorGridY);
    // The camera keeps its offset from the cursor point. In TURN_STATE__DO_ACTION it uses the
    // saved action eye-to-look-at offset instead.
    glm::vec3 offset = m_camera->m_position - p;
    if (m_turnState == TURN_STATE__DO_ACTION) {
        offset = m_actionCamera.savedEye - m_actionCamera.savedLookAt;
    }
    int32_t x = 0;
    int32_t y = 0;
    m_tileManager->NodeToGrid(m_characterManager->m_currentCharacter->m_currentNode, x, y);
    // The cursor moves to the current character's cell, so the offset is re-applied from that
    // cell's point.
    m_tileManager->SetCursorGridPosition(x, y);
    const glm::vec3 q = m_tileManager->GetCellPoint(x, y);
    m_camera->m_position = q + offset;
    // Every slot takes the new frame, so a later mode switch keeps this focus.
    StoreCameraInAllModeSlots();
}

void TeskGame::UpdateLightFocus()
{
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    auto followCharacter = [&] {
        if (current) {
            m_lightFocus = current->m_position - glm::vec3(0.0f, kCharacterFocusDrop, 0.0f);
        }
    };
    const bool mainMenuHidden = !m_mainMenuFade.visible && m_mainMenuFade.alpha <= 0.0f;
    const bool mainMenuWaiting = m_mainMenuFade.visible && m_mainMenuFade.delay > 0.0f;
    const bool frontEndLight =
        m_gameMode == GAME_MODE__LUMEX_BUDDY ||
        (m_gameMode == GAME_MODE__FRONT_END &&
         ((m_frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR && mainMenuHidden) ||
          (m_frontEndMode == FRONT_END_MODE__MAIN_MENU && mainMenuWaiting)));

    // Exploration and the transition into battle follow the current character whatever the camera
    // mode.
    if (m_gameState == GAME_STATE__EXPLORATION || m_gameState == GAME_STATE__EXPLORATION_TRANSITION_BATTLE) {
        followCharacter();
    } else if (frontEndLight) {
        // Only this branch replaces m_currentLightOffset; every other branch changes the focus
        // alone.
        m_lightFocus = glm::vec3(0.0f);
        m_currentLightOffset = kFrontEndLight;
    } else if (m_cameraMode == CAMERA_MODE__FOLLOW_CHARACTER) {
        followCharacter();
    } else if (m_cameraMode == CAMERA_MODE__FOLLOW_SELECTED_TILE) {
        if (m_tileManager) {
            m_lightFocus = m_tileManager->GridToWorld(m_tileManager->m_cursorGridX, m_tileManager->m_cursorGridY);
        }
    } else if (m_cameraMode == CAMERA_MODE__PARTY_ROSTER) {
        // The roster light follows the eased roster look-at, not the cursor.
        m_lightFocus = m_rosterLookAt;
    }
    // The light sits at the focus plus the current offset, even when no branch above moved the
    // focus.
    if (m_light) {
        m_light->position = m_lightFocus + m_currentLightOffset;
    }
}

void TeskGame::CreateCamera()
{
    m_camera = new Camera(m_renderer);
    m_camera->m_distance = 10.0f;
    m_camera->m_minDistance = 5.0f;
    m_camera->m_maxDistance = 40.0f;
    m_camera->m_moveEasing = LinearTween;
    m_camera->m_moveActive = false;
    // The first preset is also the starting eye that LookAt uses below.
    m_cameraPresets[0] = glm::vec3(14.0f, 14.0f, 16.0f);
    m_cameraPresets[1] = glm::vec3(8.0f, 6.5f, 10.0f);
    m_cameraPresets[2] = glm::vec3(26.0f, 9.0f, 12.0f);
    m_zoomCurrent = 10.0f;
    m_zoomTarget = 10.0f;
    // The camera starts at the first preset looking at the origin with world up, and every mode
    // slot then holds that frame.
    m_camera->LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    StoreCameraInAllModeSlots();
}

void TeskGame::CreateLight()
{
    m_light = new Light();
    m_light->Reset();
    // Taking the current offset as the light's position minus the focus means the first placement
    // puts the light back exactly where it is.
    m_lightOffset = glm::vec3(-48.0f, 33.0f, -24.0f);
    // The per-frame light placement keeps the light where it is until a map is centred.
    m_currentLightOffset = m_light->position - m_lightFocus;
}
