// The wing flight of the wings accessories: the character hovers with its body tilted forward, legs
// trailing, and beats its wings. It replaces the root pose and writes the two wing slots, which the
// composition reads under the same accessory condition.
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "animation/PhaseClock.h"
#include "animation/PoseAxes.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"


void LumexBuddy::UpdateWingFlight(float dt)
{
    if (!m_record || !IsLumexBuddyWingsAccessory(m_record->m_accessory)) {
        return;
    }
    const bool showcase = InShowcaseMode();
    const float a = showcase ? 1.0f : 0.4f;   // drift
    const float b = showcase ? 1.0f : 0.3f;   // height
    if (AdvancePhaseClock(m_wingElapsed, m_wingDuration, dt)) {
        // Phase 0 rises with the wings sweeping back, phase 1 the reverse.
        const float s = EaseInOutQuad(m_wingElapsed, 0.0f, 1.0f, m_wingDuration);
        const float u = m_wingPhase == 0 ? s : 1.0f - s;
        m_wingHeight = (1.75f + 2.0f * u) * b;
        m_wingFlap = 5.0f - 40.0f * u;
        m_wingTilt = 1.0f + 2.0f * u;
        m_wingDrift = 0.25f * a * u;
    } else {
        m_wingPhase = m_wingPhase == 0 ? 1 : 0;
    }

    const float t = m_wingTilt;
    const glm::mat4 drift = Translate(0.0f, 0.0f, m_wingDrift);
    auto pitch = [](float degrees) { return RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(degrees), kPlusX); };
    glm::mat4* p = m_partMatrices;
    p[3] = Translate(0.0f, m_wingHeight, 0.0f);
    p[4] *= pitch(0.9f * t) * drift;
    p[5] *= pitch(t) * drift;
    p[7] *= pitch(1.25f * t);
    p[10] *= RotateAt(m_leftShoulderMatrix, -12.0f * t, kPlusX);
    p[11] *= RotateAt(m_rightShoulderMatrix, -8.0f * t, kPlusX);
    p[12] *= RotateAt(m_leftHandMatrix, -5.0f * t, kPlusX);
    p[13] *= RotateAt(m_rightHandMatrix, -2.0f * t, kPlusX);
    const glm::mat4 leftLeg = RotateAt(m_leftLegMatrix, 7.0f * t + 15.0f, kPlusX);
    const glm::mat4 rightLeg = RotateAt(m_rightLegMatrix, 10.0f * t + 20.0f, kPlusX);
    p[8] *= leftLeg;
    p[14] *= leftLeg * RotateAt(m_leftFootMatrix, 4.0f * t + 15.0f, kPlusX);
    p[9] *= rightLeg;
    p[15] *= rightLeg * RotateAt(m_rightFootMatrix, 4.0f * t + 20.0f, kPlusX);
    p[16] = RotateAt(m_leftWingMatrix, -m_wingFlap, kPlusY);
    p[17] = RotateAt(m_rightWingMatrix, m_wingFlap, kPlusY);
}
