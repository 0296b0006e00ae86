/*
 * Draws one whole frame and presents it. A shadow depth pass fills the shadow target first. The
 * scene then goes into the main deferred target when every render target is complete and shaders
 * are loaded, otherwise straight to the window. Post-processing resolves the deferred target to
 * the window, and the overlays, screen rectangles, floating texts, transition, fade and GUI are
 * layered on top. The debug lines, boxes and screen rectangles are per-frame lists: they are
 * cleared here each frame and filled again by the queue methods before being drawn.
 */
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/GuiCanvas.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

void TeskGame::Render()
{
    // This runs before the minimised check, so the world view is refreshed even in frames that
    // draw nothing.
    RefreshWorldView();
    // 1. Nothing is drawn and nothing swapped while the window is minimised.
    if (!m_windowManager || !m_windowManager->m_window || m_windowManager->m_minimised) {
        return;
    }

    // 2. GPU timer.
    const bool frameGraphs = (m_settings && m_settings->m_debugRendering) || m_debugGraphs;
    // The GPU timer starts only if it is supported, but step 18 still calls End whenever graphs
    // are on; End then reports how many results it has.
    if (frameGraphs && m_gpuTimer.m_supported) {
        m_gpuTimer.Begin();
    }
    // 3. Party Roster light focus.
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        // In the party roster the light aims at a fixed point, 8.4 on x and z, at the base tile
        // height.
        m_lightFocus = glm::vec3(8.4f, m_tileManager ? m_tileManager->m_baseTileHeight : 0.0f, 8.4f);
    }

    // 4. OpenGL state and clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_MULTISAMPLE);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    // Colour is alpha-blended, while destination alpha builds up with each layer instead of being
    // replaced.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

    // 5. Per-frame lists, and the collection record the viewer shows.
    if (m_renderer) {
        // Emptied before steps 10, 13 and 14 queue this frame's shapes again.
        m_renderer->ClearDebugLines();
        m_renderer->ClearDebugBoxes();
        m_renderer->ClearScreenRects();
    }
    if (m_characterManager) {
        m_characterManager->PrepareCharacterPoses(GetCharacterDrawState());
    }
    UpdateViewerModelMatrices();
    const LumexBuddyRecord* record = GetViewerRecord();

    // 6. Shadow pass.
    const bool sceneShown = m_gameMode != GAME_MODE__FRONT_END || IsFrontEndSceneShown();
    // In the front end the shadow pass runs only while the scene is shown. If the shadow target
    // cannot be bound, nothing is drawn into it this frame.
    if (m_renderer && m_shadows && sceneShown) {
        if (m_renderer->BindRenderTarget(m_shadowTarget)) {
            RenderInstancesShadowDepth();
            // In the viewer mode, particles cast shadows only when the shown record allows
            // particles.
            if (m_particleSystem && (m_gameMode != GAME_MODE__LUMEX_BUDDY || RecordShowsParticles(record))) {
                const ShadowParameters s = GetShadowParameters();
                m_particleSystem->RenderShadowDepth(s.lightPosition, s.lightTarget, s.extent);
            }
            // Characters cast no shadow while the tiles are still rising. This call can also zero
            // the reveal finish time that step 14 reads.
            if (m_characterManager && NoRevealRunning()) {
                m_characterManager->RenderCharacterShadows(GetCharacterPassView(), GetCharacterDrawState());
            }
            if (m_gameState == GAME_STATE__EXPLORATION && m_characterManager &&
                m_characterManager->m_currentCharacter) {
                const ShadowParameters s = GetShadowParameters();
                m_characterManager->m_currentCharacter->RenderObjectsInViewShadowDepth(s.lightPosition,
                                                                                        s.lightTarget, s.extent);
            }
            RenderViewerModelShadow();
            // Returns drawing to the window framebuffer for the steps that follow.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }

    // 7. Viewport and the scene target. The chain runs only when every target is whole; otherwise
    // the scene goes straight to the window.
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    bool advanced = false;
    // If any condition fails or the bind fails, advanced stays false: the scene draws straight to
    // the window and step 11 is skipped.
    if (m_renderer && m_advancedRendering && m_renderer->HasShaders() && m_renderer->AllRenderTargetsComplete()) {
        advanced = m_renderer->BindRenderTarget(m_mainDeferredRenderingTarget);
    }

    // 8. Backdrop.
    if (m_renderer) {
        // The backdrop is drawn without depth testing so it writes no depth and the scene covers
        // it.
        glDisable(GL_DEPTH_TEST);
        RenderBackdrop(record);
        glEnable(GL_DEPTH_TEST);
    }

    // 9. Scene by game mode.
    RenderScene(false);

    // 10. Debug geometry.
    if (m_debugInfo && !m_hideGui) {
        QueueDebugGeometry();
    }
    // Draws whatever was queued this frame; with nothing queued the lists are empty because step 5
    // cleared them.
    if (m_renderer && m_camera) {
        m_renderer->RenderDebugLines(*m_camera);
        m_renderer->RenderDebugBoxes(*m_camera);
    }

    // 11. Post-processing.
    if (advanced) {
        RenderPostProcessing();
    }

    // 12. Character overlays.
    RenderCharacterOverlays();
    // 13. Letterbox bars.
    QueueLetterboxBars();
    // 14. Banner and HUD quads, once the tiles have risen into place.
    const bool revealing = m_tileManager && m_tileManager->m_revealClock < m_tileManager->m_revealFinishTime;
    // Checked directly; once the reveal has ended, NoRevealRunning may already have set the finish
    // time to zero.
    if (!revealing) {
        QueueBannerQuads();
        if (!m_hideGui && m_gameMode != GAME_MODE__MAP_EDITOR) {
            QueueHudDividerQuads();
        }
    }
    // The letterbox, banner and HUD rectangles are all hidden along with the GUI.
    if (m_renderer && !m_hideGui) {
        m_renderer->RenderScreenRects();
    }
    // 15. Floating texts, in a canvas frame of their own so that the transition and fade cover them.
    if (m_floatingTextManager && m_guiCanvas) {
        m_guiCanvas->BeginFrame(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
        m_floatingTextManager->Render();
        m_guiCanvas->EndFrame();
    }
    // 16. Screen transition and fade overlay.
    if (m_renderer) {
        // The transition is drawn while active or covering. The fade is drawn while active or
        // fully opaque, so a finished fade to black stays on screen.
        if (m_screenTransition.active || m_screenTransition.covering) {
            m_renderer->RenderScreenTransition(m_screenTransition.value);
        }
        if (m_screenFade.active || m_screenFade.value >= 1.0f) {
            m_renderer->RenderFadeOverlay(m_screenFade.value);
        }
    }
    // 17. GUI.
    RenderGui();
    // 18. Frame-time graphs.
    if (frameGraphs) {
        // CPU time is measured from the frame's start time up to this point.
        m_cpuTimeGraph.Push(static_cast<float>(glfwGetTime() - m_frameStartTime));
        float gpuSeconds[GpuTimer::kMaxResultsPerFrame];
        // Pushes each GPU result returned, up to kMaxResultsPerFrame; there may be none.
        const int results = m_gpuTimer.End(gpuSeconds);
        for (int i = 0; i < results; ++i) {
            m_gpuTimeGraph.Push(gpuSeconds[i]);
        }
    }

    // 19. Swap.
    glfwSwapBuffers(m_windowManager->m_window);
}
