#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "battle/Player.h"
#include "battle/ProjectileManager.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "scene/DialogBox.h"
#include "render/TrailManager.h"
#include "scene/ActionEventTimeline.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <iostream>

bool TeskGame::WorldRuns() const
{
    const bool paused = IsEffectivelyPaused();
    return (!paused && !m_worldHold.active) || (paused && m_singleStep);
}

void TeskGame::CheckBattleEnd()
{
    if (m_gameMode != GAME_MODE__GAME || m_gameState != GAME_STATE__BATTLE || IsCutscenePlaying()) {
        return;
    }
    // A battle list with nobody in it (no battle set up) decides nothing.
    if (!m_battleWon && m_characterManager && !m_characterManager->m_characters.empty()) {
        int standing = 0;
        for (const Player* character : m_characterManager->m_characters) {
            if (character->GetTeam() == 0 && !character->m_knockedOut && !character->m_removed) {
                ++standing;
            }
        }
        if (standing > 0 && !m_battleLost) {
            CheckWinConditions();
        } else if (standing == 0 && !m_battleLost) {
            m_battleLost = true;
            std::cout << "LOSE conditions are satisfied: All player characters are dead." << std::endl;
            m_endBattleTimer = 0.0f;
            m_endBattleDelay = 3.0f;
            StartCoveringTransition(m_screenTransition, 3.0f, 0.0f);
            if (m_battleHudFade.visible) {
                SetPanelFade(m_battleHudFade, false, 1.5f);
            }
        }
    } else if (m_battleWon && !m_battleLost) {
        CheckWinConditions();
    }
    // The timer stops growing once it reaches the delay, so reaching it is enough.
    if (m_endBattleDelay > 0.0f && m_endBattleTimer >= m_endBattleDelay) {
        SetGameState(GAME_STATE__END_BATTLE);
        SetTurnState(TURN_STATE__NO_ACTION);
    }
}

void TeskGame::MeasureFrameTime()
{
    m_currentCounter = m_counterSource();
    m_dt = static_cast<float>(static_cast<double>(m_currentCounter - m_previousCounter) / m_counterFrequency);
    // A stall (window drag, loading) never makes the world jump more than one 25 ms step.
    if (m_dt > 0.025f) {
        m_dt = 0.025f;
    }
    m_fps = m_dt > 0.0f ? 1.0f / m_dt : 0.0f;
    m_previousCounter = m_currentCounter;
    m_frameStartTime = glfwGetTime();
}

void TeskGame::Update()
{
    RefreshWorldView();
    // 1. Frame time.
    MeasureFrameTime();

    // 2. Frame-time graph.
    m_frameTimeGraph.Push(m_dt);

    // 3. Timers (computes the game time step and releases the start-up hold).
    UpdateTimers(m_dt);

    // 4. Scene light.
    UpdateLightFocus();
    // 5. Music fade, listener and audio system update.
    UpdateAudio(m_dt);
    // 6. GUI hover, slider drags and the claim button (mouse controls only).
    if (m_mouseControls) {
        UpdateGuiHover();
        UpdateGuiSliders();
    }

    // 7. Panel fades (frozen with the world while paused or held); the pause menu fades always.
    if (WorldRuns()) {
        UpdatePanelFades(m_dt);
    }
    UpdatePauseMenuFade(m_dt);
    AcceptBattleHistoryAnswers();
    // 8. Cursor pick: not under the confirm popup, while paused, or while the current character acts on its own.
    if (!m_popupFade.visible && !IsEffectivelyPaused()) {
        const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
        if (!current || (!current->IsAIControlled() && !current->IsActionRunning() && !current->m_pathActive)) {
            PickCursorTile();
        }
    }
    // 9. End of battle.
    CheckBattleEnd();
    // 10. Camera position at the start of the update.
    const glm::vec3 cameraAtStart = m_camera ? m_camera->m_position : glm::vec3(0.0f);

    // 11. World updates.
    if (WorldRuns()) {
        if (m_characterManager) {
            m_characterManager->Update(m_timeScaledDt);
        }
        if (m_projectileManager) {
            m_projectileManager->Update(m_timeScaledDt);
        }
        if (m_trailManager) {
            m_trailManager->Update(m_timeScaledDt);
        }
        // Particles take the mean of the game and frame steps: a hit pause slows them, never stops them.
        if (m_particleSystem) {
            m_particleSystem->Update((m_timeScaledDt + m_dt) / 2.0f);
        }
        if (m_tileManager) {
            m_tileManager->Update(m_timeScaledDt);
        }
        if (m_objectManager) {
            m_objectManager->Update(m_timeScaledDt);
        }
        if (m_floatingTextManager) {
            m_floatingTextManager->Update(m_dt);
        }
        if (m_sceneSequencer) {
            m_sceneSequencer->Update(m_timeScaledDt);
        }
        if (m_actionEventTimeline) {
            m_actionEventTimeline->Update(m_timeScaledDt);
        }
        if (m_dialogBox) {
            m_dialogBox->Update(m_timeScaledDt);
        }
        UpdateWorldParticles(m_dt);
        UpdateBattleTurn(m_dt);
        UpdateCollectionViewer(m_timeScaledDt);
        if (m_lumexBuddy && m_lumexBuddy->m_record) {
            m_lumexBuddy->Update(m_timeScaledDt);
        }
        m_displayClock += m_timeScaledDt;
    }

    // 12. Instanced renderer: fades, transforms, greyscale and blackout.
    if (m_instanceRenderer) {
        m_instanceRenderer->Update(m_dt);
    }
    // 13. Lighting options into characters, instances and particles.
    if (m_characterManager) {
        for (Player* character : m_characterManager->m_characters) {
            character->SetLightingOptions(m_shadows, m_lighting, m_rimLighting);
        }
        // The placement ghost is drawn by the same lit pass.
        if (Player* ghost = m_characterManager->m_placingCharacter) {
            ghost->SetLightingOptions(m_shadows, m_lighting, m_rimLighting);
        }
    }
    if (m_lumexBuddy) {
        m_lumexBuddy->SetLightingOptions(m_shadows, m_lighting, m_rimLighting);
    }
    if (m_instanceRenderer) {
        m_instanceRenderer->shadowsEnabled = m_shadows;
        m_instanceRenderer->useLighting = m_lighting;
        m_instanceRenderer->useRimLighting = m_rimLighting;
    }
    if (m_particleSystem) {
        m_particleSystem->shadowsEnabled = m_shadows;
        m_particleSystem->useLighting = m_lighting;
        m_particleSystem->useRimLighting = m_rimLighting;
    }
    // 14. Controls.
    UpdateControls(m_dt);
    // 15. Zoom easing and camera (world runs only).
    if (WorldRuns()) {
        UpdateZoomAndCamera(m_dt);
    }
    // 16. Instance buffer refresh: the translucent copies are sorted again once the camera has moved.
    // The tile manager's reveal animation moves tiles too while its clock runs.
    if (m_instanceRenderer && m_camera) {
        const bool moved = glm::length(m_camera->m_position - cameraAtStart) > 0.001f;
        const bool revealing = m_tileManager && m_tileManager->m_revealClock < m_tileManager->m_revealFinishTime;
        if (moved || m_gameState == GAME_STATE__SETUP_BATTLE || revealing) {
            m_instanceRenderer->MarkTransparentListsStale();
        } else if (m_tileManager) {
            m_tileManager->m_revealFinishTime = 0.0f;
        }
    }

    // The placement ghost stands on the start tile the cursor has reached this frame.
    if (m_characterManager) {
        m_characterManager->SettlePlacementGhost(GetCharacterDrawState());
    }

    // 17. Cursor position.
    if (m_windowManager && m_windowManager->m_window) {
        double x = 0.0, y = 0.0;
        glfwGetCursorPos(m_windowManager->m_window, &x, &y);
        m_windowManager->m_cursorX = static_cast<int>(std::floor(x));
        m_windowManager->m_cursorY = static_cast<int>(std::floor(y));
    }

    // 18. The single step lasts one update.
    m_singleStep = false;

    // 19. Audio clock: starts the delayed sounds that are due.
    AudioManager::GetInstance()->Update(m_dt);
}
