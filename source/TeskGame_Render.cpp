#include "TeskGame.h"

#include "core/WindowManager.h"
#include "gui/GuiCanvas.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>

void TeskGame::Render()
{
    // 1. Nothing is drawn and nothing swapped while the window is minimised.
    if (!m_windowManager || !m_windowManager->m_window || m_windowManager->m_minimised) {
        return;
    }

    // 2. GPU timer.
    // 3. Party Roster light focus.

    // 4. OpenGL state and clear.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);

    // 5. Per-frame lists.
    // 6. Shadow pass.
    // 7. Viewport and the scene target.
    glViewport(0, 0, m_windowWidth, m_windowHeight);
    // 8. Backdrop.
    // 9. Scene by game mode.
    // 10. Debug geometry.
    // 11. Post-processing.
    // 12. Character overlays.
    // 13. Letterbox bars.
    // 14. Banner and HUD quads.
    // 15. Floating texts.
    // 16. Screen transition and fade overlay.
    // 17. GUI.
    if (m_guiCanvas) {
        m_guiCanvas->BeginFrame(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
        // The screens of the current mode and the registered buttons are drawn here by the render pass.
        m_guiCanvas->EndFrame();
    }
    // 18. Frame-time graphs.

    // 19. Swap.
    glfwSwapBuffers(m_windowManager->m_window);
}
