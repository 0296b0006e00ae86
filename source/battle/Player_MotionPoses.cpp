// The part matrices of the motion layers: the jump pose, the walk cycle, the hit reaction, the
// knock-out fall and the lying pose. The clocks and eased values run in Player_AnimationState.cpp.
#include "battle/Player.h"

#include "animation/PartRotation.h"
#include "animation/PoseAxes.h"
#include "render/QbtMatrix.h"

namespace {

// R(degrees, axis) of the motion pose tables.
glm::mat4 MotionRotation(float degrees, const glm::vec3& axis)
{
    return RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(degrees), axis);
}

void WriteMotionPart(QbtMatrix* part, const glm::mat4& matrix)
{
    if (part) {
        part->animationTransform = matrix;
    }
}

const glm::vec3 kLeftHandAxis {1.0f, 1.0f, 0.0f};
const glm::vec3 kRightHandAxis {-1.0f, 1.0f, 0.0f};

} // namespace

glm::mat4 Player::PosePart(BodyPartMatrices part, float degrees, const glm::vec3& axis) const
{
    return GetBodyPartMatrix(part, DegreesToRadians(degrees), axis);
}

void Player::WriteJumpPose()
{
    const float lean = m_jumpLean;
    const float swing = m_jumpSwing;
    const float stride = m_jumpStride;
    const glm::mat4 tilt = MotionRotation(0.2f * lean, kPlusX);
    WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], tilt);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], tilt);
    WriteMotionPart(m_partMatrices[PLAYER_PART__HEAD], tilt);
    if (m_hasLumexBuddy) {
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, 1.2f * swing, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, 1.5f * swing, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_HAND],
                        PosePart(BODY_PART_MATRICES__LEFT_HAND, 0.25f * swing, kLeftHandAxis));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        PosePart(BODY_PART_MATRICES__RIGHT_HAND, 0.25f * swing, kRightHandAxis));
        m_leftLegMatrix = PosePart(BODY_PART_MATRICES__LEFT_LEG, swing, kMinusX);
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        m_leftLegMatrix * PosePart(BODY_PART_MATRICES__LEFT_FOOT, 0.45f * swing, kPlusX));
        m_rightLegMatrix = PosePart(BODY_PART_MATRICES__RIGHT_LEG, 0.75f * swing, kMinusX);
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        m_rightLegMatrix * PosePart(BODY_PART_MATRICES__RIGHT_FOOT, -0.2f * swing, kPlusX));
        return;
    }
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], tilt);
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], tilt);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_HAND],
                    Translate(0.0f, 0.75f, 0.0f) * MotionRotation(1.5f * swing, kPlusX) * Translate(0.0f, -0.75f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    Translate(0.0f, 0.75f, 0.0f) * MotionRotation(1.2f * swing, kPlusX) * Translate(0.0f, -0.75f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT], Translate(0.0f, 0.0f, 0.45f * stride) *
                                                                MotionRotation(0.75f * swing, kMinusX) *
                                                                Translate(0.0f, 0.0f, 0.45f * stride));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT], Translate(0.0f, 0.0f, 0.65f * stride) *
                                                                 MotionRotation(swing, kMinusX) *
                                                                 Translate(0.0f, 0.0f, stride));
}

void Player::WriteWalkPose(float amplitude)
{
    const float legSwing = m_legSwing;
    const float stride = m_stride;
    const float sway = m_torsoSway;
    const float armSwing = m_armSwing;
    const float lean = amplitude * m_walkLeanFactor;
    const glm::mat4 bend = MotionRotation(-0.25f * sway, kPlusZ) * MotionRotation(lean, kPlusX);
    const glm::mat4 head = MotionRotation(-0.4f * sway, kPlusY) * bend;
    WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], MotionRotation(-sway, kPlusY) * bend);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], MotionRotation(sway, kPlusY) * bend);
    WriteMotionPart(m_partMatrices[PLAYER_PART__HEAD], head);
    if (m_hasLumexBuddy) {
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, armSwing, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, -armSwing, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_HAND],
                        PosePart(BODY_PART_MATRICES__LEFT_HAND, 0.25f * armSwing, kLeftHandAxis));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        PosePart(BODY_PART_MATRICES__RIGHT_HAND, 0.25f * armSwing, kRightHandAxis));
        m_leftLegMatrix = PosePart(BODY_PART_MATRICES__LEFT_LEG, legSwing, kMinusX);
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        m_leftLegMatrix * PosePart(BODY_PART_MATRICES__LEFT_FOOT, 0.45f * legSwing, kPlusX));
        m_rightLegMatrix = PosePart(BODY_PART_MATRICES__RIGHT_LEG, -legSwing, kMinusX);
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        m_rightLegMatrix * PosePart(BODY_PART_MATRICES__RIGHT_FOOT, -0.45f * legSwing, kPlusX));
        return;
    }
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], head);
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], head);
    const glm::mat4 handPivot = Translate(-0.3f * stride, 0.85f, 0.0f);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_HAND], Translate(0.0f, 0.0f, 0.015f * lean) * handPivot *
                                                                MotionRotation(armSwing, kPlusX) *
                                                                Translate(0.0f, -0.85f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND], Translate(0.0f, 0.0f, 0.0215f * lean) * handPivot *
                                                                 MotionRotation(-armSwing, kPlusX) *
                                                                 Translate(0.0f, -0.85f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT], Translate(0.0f, 0.0f, 0.5f * stride) *
                                                                MotionRotation(legSwing, kMinusX) *
                                                                Translate(0.0f, 0.0f, stride));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT], Translate(0.0f, 0.0f, -0.5f * stride) *
                                                                 MotionRotation(-legSwing, kMinusX) *
                                                                 Translate(0.0f, 0.0f, -stride));
}

void Player::WriteHitReactionPose()
{
    const float pitch = m_hitPitch;
    const float yaw = m_hitYaw;
    const float fling = m_hitFling;
    const glm::mat4 recoil = MotionRotation(pitch, kPlusX) * MotionRotation(2.0f * yaw, kPlusY);
    const glm::mat4 twist = MotionRotation(pitch, kPlusX) * MotionRotation(3.0f * yaw, kPlusY);
    if (m_hasLumexBuddy) {
        const glm::mat4 hover = Translate(0.0f, m_floatHeight, 0.0f) * Translate(0.0f, m_hoverHeight, 0.0f) *
                                Translate(0.0f, 0.0f, m_hoverForward) * recoil;
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], MotionRotation(1.25f * m_hoverPitch, kPlusX) * hover);
        WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], MotionRotation(m_hoverPitch, kPlusX) * hover);
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, 0.2f * fling, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, 0.4f * fling, kPlusX));
        WriteMotionPart(m_partMatrices[PLAYER_PART__HEAD],
                        MotionRotation(pitch, kPlusX) * MotionRotation(0.1f * yaw, kPlusY));
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        MotionRotation(pitch, kPlusX) * MotionRotation(0.5f * yaw, kPlusY));
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        MotionRotation(-pitch, kPlusX) * MotionRotation(-0.25f * yaw, kPlusY));
        return;
    }
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], recoil);
    WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], recoil);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], recoil);
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], recoil);
    WriteMotionPart(m_partMatrices[PLAYER_PART__HEAD], twist);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_HAND], twist * Translate(0.1f, 1.15f, 0.2f) *
                                                                MotionRotation(fling, kPlusX) *
                                                                MotionRotation(15.0f, kPlusZ) *
                                                                Translate(0.0f, -1.0f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND], twist * Translate(-0.1f, 1.2f, 0.2f) *
                                                                 MotionRotation(0.5f * fling, kPlusX) *
                                                                 MotionRotation(-20.0f, kPlusZ) *
                                                                 Translate(0.0f, -1.0f, 0.0f));
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_FOOT], twist);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                    MotionRotation(-pitch, kPlusX) * MotionRotation(-2.0f * yaw, kPlusY));
}

void Player::WriteKnockOutPose(float angle, float drop)
{
    const float b = drop;
    const glm::mat4 turnOver = MotionRotation(angle, kPlusX) * MotionRotation(180.0f, kPlusY) *
                               MotionRotation(180.0f, kPlusZ);
    static constexpr PlayerPart kLimbs[] = {PLAYER_PART__HEAD,      PLAYER_PART__LEFT_SHOULDER,
                                            PLAYER_PART__RIGHT_SHOULDER, PLAYER_PART__LEFT_HAND,
                                            PLAYER_PART__LEFT_FOOT, PLAYER_PART__RIGHT_FOOT};
    if (m_hasLumexBuddy) {
        const glm::mat4 torso = Translate(0.0f, -b, 0.0f) * turnOver;
        WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], torso);
        WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], torso);
        for (PlayerPart part : kLimbs) {
            WriteMotionPart(m_partMatrices[part], glm::mat4(1.0f));
        }
        m_leftWingMatrix = m_rightWingMatrix = glm::mat4(1.0f);
        m_leftLegMatrix = m_rightLegMatrix = glm::mat4(1.0f);
        WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        Translate(-0.5f * b, 0.0f, -0.1f * b) * MotionRotation(90.0f, kPlusY) *
                            MotionRotation(20.0f, kPlusZ) * MotionRotation(-70.0f, kPlusX));
        return;
    }
    const glm::mat4 fallen = Translate(0.0f, 0.2f * b, b) * turnOver;
    WriteMotionPart(m_partMatrices[PLAYER_PART__BODY], fallen);
    WriteMotionPart(m_partMatrices[PLAYER_PART__LEGS], fallen);
    for (PlayerPart part : kLimbs) {
        WriteMotionPart(m_partMatrices[part], fallen);
    }
    m_leftWingMatrix = m_rightWingMatrix = fallen;
    WriteMotionPart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    Translate(-0.1f * b, 0.0f, 0.65f * b) * MotionRotation(angle, kPlusX) *
                        MotionRotation(90.0f, kPlusY) * MotionRotation(200.0f, kPlusZ) *
                        MotionRotation(-70.0f, kPlusX));
}

void Player::UpdateDeadPose()
{
    if (m_knockedOut) {
        WriteKnockOutPose(90.0f, 1.0f);
    }
}
