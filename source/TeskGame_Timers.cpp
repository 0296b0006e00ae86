#include "TeskGame.h"

void TeskGame::UpdateTimers(float dt)
{
    // 1. Start-up hold: the first frame after Init is held back.
    if (m_worldHold.active) {
        if (m_worldHold.elapsed > m_worldHold.duration) {
            m_worldHold.active = false;
        } else {
            m_worldHold.elapsed += dt;
        }
    }

    // 10. Screen fade.
    StepScreenFade(m_screenFade, dt);
    // 11. Screen transition.
    StepScreenTransition(m_screenTransition, dt);
    // 12. Letterbox.
    StepLetterbox(m_letterbox, dt);
    // 13. Banner: its delay, then its show time.
    StepGuiBanner(m_banner, dt);

    // The game time step follows the frame time step until a hit pause slows it down.
    m_timeScaledDt = dt;

    // 15. Token refresh: runs down only once a login has brought a refresh token, and stops just
    // below 0 until the online pass refreshes and restarts it.
    if (m_tokenRefreshCountdown >= 0.0f && !m_refreshToken.empty()) {
        m_tokenRefreshCountdown -= dt;
    }
}
