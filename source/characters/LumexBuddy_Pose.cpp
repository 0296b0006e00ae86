// The idle pose layers of the character model: look-around, breathing with the arms' rest pose, and the
// hover with its floating pose. Each multiplies its factors onto the pose slots (Update resets them).
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "animation/PoseAxes.h"
#include "animation/PhaseClock.h"
#include "characters/CharacterEnums.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace {


// The yaw-only turn of a part that follows a share of the head's yaw.
glm::quat YawShare(const glm::vec3& from, const glm::vec3& to, float share, float weight)
{
    return glm::mix(glm::quat(glm::vec3(0.0f, share * from.y, 0.0f)), glm::quat(glm::vec3(0.0f, share * to.y, 0.0f)),
                    weight);
}

// A part's side turn: the left part for a positive yaw, the right one for a negative yaw, none for 0.
void TurnSide(const glm::quat& turn, glm::mat4& left, glm::mat4& right)
{
    if (turn.y > 0.0f) {
        left = left * glm::mat4_cast(turn);
    } else if (turn.y < 0.0f) {
        right = right * glm::mat4_cast(turn);
    }
}

constexpr float kBreathTop = 0.1f;     // lift at the top of an inhale, model units
constexpr float kBreathChest = 1.1f;   // chest depth at the top of an inhale

} // namespace

void LumexBuddy::UpdateLookAround(float dt)
{
    // Stopped from neutral, the turn under way freezes.
    if (m_lookAroundActive || glm::length(m_lookFrom) > 0.001f) {
        if (m_lookElapsed < m_lookDuration) {
            m_lookElapsed += dt;
        } else if (m_lookPause < 0.0f) {
            ++m_lookTurnCount;
            m_lookFrom = m_lookTo;
            m_lookPause = 0.0f;
            m_lookElapsed = 0.0f;
            m_lookDuration = RandomFraction() * 0.8f - 0.1f + 2.1f;
            if (m_lookAroundActive) {
                // The targets are drawn even for the turn back, so the random sequence stays the same.
                DrawLookTarget();
                if (m_lookTurnCount == 3) {
                    m_lookTo = glm::vec3(0.0f);
                    m_lookAroundActive = false;
                }
            } else {
                m_lookTo = glm::vec3(0.0f);
                m_emoteFinished = true;
            }
        } else {
            m_lookPause -= dt;
        }
    }

    // Between neutral and neutral every blend is the identity.
    if (m_lookFrom == glm::vec3(0.0f) && m_lookTo == glm::vec3(0.0f)) {
        return;
    }
    const float e = m_lookElapsed >= m_lookDuration ? 1.0f : EaseInOutQuad(m_lookElapsed, 0.0f, 1.0f, m_lookDuration);
    m_partMatrices[4] = m_partMatrices[4] * glm::mat4_cast(glm::mix(glm::quat(m_lookFrom), glm::quat(m_lookTo), e));
    m_partMatrices[5] = m_partMatrices[5] * glm::mat4_cast(YawShare(m_lookFrom, m_lookTo, 0.75f, e));
    TurnSide(YawShare(m_lookFrom, m_lookTo, 0.25f, e), m_partMatrices[8], m_partMatrices[9]);
    TurnSide(YawShare(m_lookFrom, m_lookTo, 0.65f, e), m_partMatrices[14], m_partMatrices[15]);
}

void LumexBuddy::UpdateBreathing(float dt)
{
    if (!m_breathingActive) {
        return;
    }
    // The layer runs on four fifths of its stored durations.
    const float duration = m_breathDuration * 0.8f;
    if (AdvancePhaseClock(m_breathElapsed, duration, dt)) {
        if (m_breathPhase == 0) {
            m_breathLift = EaseInOutQuad(m_breathElapsed, 0.0f, kBreathTop, duration);
            m_breathChestScale = EaseInOutQuad(m_breathElapsed, 1.0f, kBreathChest - 1.0f, duration);
        } else if (m_breathPhase == 2) {
            const float eased = EaseInOutQuad(m_breathElapsed, 0.0f, kBreathTop, duration);
            m_breathLift = kBreathTop - eased;
            m_breathChestScale = kBreathChest - eased;
        }
    } else {
        switch (m_breathPhase) {
        case 0:
            m_breathPhase = 1;
            m_breathDuration = 0.25f;
            break;
        case 1:
        case 3:
            m_breathPhase = m_breathPhase == 1 ? 2 : 0;
            m_breathDuration = 1.0f;
            m_breathDuration = RandomFraction() * 0.4f - 0.2f + m_breathDuration;
            break;
        default:
            m_breathPhase = 3;
            m_breathDuration = 0.35f;
            break;
        }
    }

    const float lift = m_breathLift;
    const glm::mat4 raise = Translate(0.0f, lift, 0.0f);
    glm::mat4 rightRest;
    switch (RecordRace()) {
    case CHARACTER_RACE__ROBOT_YELLOW:
        rightRest = Translate(0.1f, -0.75f, 0.0f) * RotateAt(m_rightShoulderMatrix, -20.0f, kPlusZ);
        break;
    case CHARACTER_RACE__FOX_BLUE:
        rightRest = RotateAt(m_rightShoulderMatrix, -6.0f, kPlusZ) * RotateAt(m_rightShoulderMatrix, -25.0f, kPlusX);
        break;
    default:
        rightRest = RotateAt(m_rightShoulderMatrix, -6.0f, kPlusZ);
        break;
    }
    glm::mat4 rightHand = raise * RotateAt(m_rightHandMatrix, 100.0f * lift, kMinusX) *
                          RotateAt(m_rightHandMatrix, -70.0f * lift, kMinusY);
    if (RecordRace() == CHARACTER_RACE__FOX_BLUE) {
        rightHand = rightHand * RotateAt(m_rightHandMatrix, -25.0f, kPlusX);
    }

    m_partMatrices[5] = m_partMatrices[5] * raise;
    m_partMatrices[6] = m_partMatrices[6] * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, m_breathChestScale));
    m_partMatrices[10] = m_partMatrices[10] * RotateAt(m_leftShoulderMatrix, 6.0f, kPlusZ) * raise;
    m_partMatrices[11] = m_partMatrices[11] * rightRest * raise;
    m_partMatrices[12] = m_partMatrices[12] * raise * RotateAt(m_leftHandMatrix, 10.0f * lift, kMinusX) *
                         RotateAt(m_leftHandMatrix, 10.0f * lift, kMinusY);
    m_partMatrices[13] = m_partMatrices[13] * rightHand;
}

void LumexBuddy::UpdateHover(float dt)
{
    if (!m_hoverActive) {
        return;
    }
    // Rise, a one-update rest at the top, sink, a one-update rest at the bottom.
    if (AdvancePhaseClock(m_hoverTime, m_hoverPeriod, dt)) {
        if (m_hoverPhase == 0) {
            m_hoverHeight = EaseInOutQuad(m_hoverTime, 0.0f, 1.0f, m_hoverPeriod);
        } else if (m_hoverPhase == 2) {
            m_hoverHeight = EaseInOutQuad(m_hoverTime, 1.0f, -1.0f, m_hoverPeriod);
        }
    } else {
        static constexpr float kPhaseLength[4] = {2.1f, 0.0f, 2.2f, 0.0f};
        m_hoverPhase = (m_hoverPhase + 1) % 4;
        m_hoverPeriod = kPhaseLength[m_hoverPhase];
    }
    const float y = FloatsHigh() ? 0.35f + 0.25f * m_hoverHeight : m_hoverHeight;
    m_partMatrices[3] = m_partMatrices[3] * Translate(0.0f, y, 0.0f);
}

void LumexBuddy::UpdateHoverPose(float dt)
{
    if (!m_hoverPoseActive) {
        return;
    }
    // Once eased in, the clock keeps restarting and the weight stays.
    if (AdvancePhaseClock(m_hoverPoseTime, m_hoverPosePeriod, dt)) {
        if (m_hoverPosePhase == 0) {
            m_hoverPoseWeight = EaseInOutQuad(m_hoverPoseTime, 0.0f, 1.0f, m_hoverPosePeriod);
        }
    } else {
        m_hoverPosePhase = 1;
    }

    const float w = m_hoverPoseWeight;
    const bool high = FloatsHigh();
    const float k = high ? 0.25f : 1.0f;
    const glm::mat4 leftLeg = RotateAt(m_leftLegMatrix, 40.0f * k * w, kPlusX);
    const glm::mat4 rightLeg = RotateAt(m_rightLegMatrix, 50.0f * k * w, kPlusX);
    m_partMatrices[8] = m_partMatrices[8] * leftLeg;
    m_partMatrices[14] = m_partMatrices[14] * leftLeg * RotateAt(m_leftFootMatrix, 25.0f * w, kPlusX);
    m_partMatrices[9] = m_partMatrices[9] * rightLeg;
    m_partMatrices[15] = m_partMatrices[15] * rightLeg * RotateAt(m_rightFootMatrix, 25.0f * w, kPlusX);
    if (high) {
        return;
    }
    m_partMatrices[10] = m_partMatrices[10] * RotateAt(m_leftShoulderMatrix, -60.0f * w, kPlusX);
    m_partMatrices[12] =
        m_partMatrices[12] * Translate(-0.5f * w, 0.0f, 0.0f) * RotateAt(m_leftHandMatrix, 90.0f * w, kMinusY);
    m_partMatrices[11] = m_partMatrices[11] * RotateAt(m_rightShoulderMatrix, -70.0f * w, kPlusX);
    m_partMatrices[13] =
        m_partMatrices[13] * Translate(0.0f, 0.0f, -0.5f * w) * RotateAt(m_rightHandMatrix, 90.0f * w, kPlusY);
}
