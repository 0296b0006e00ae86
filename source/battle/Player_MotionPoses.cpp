// The part matrices of the motion layers: the jump pose, the walk cycle, the hit reaction, the
// knock-out fall and the lying pose. The clocks and eased values run in Player_AnimationState.cpp.
#include "battle/Player.h"

#include "battle/PartPose.h"

#include "animation/PartRotation.h"
#include "animation/PoseAxes.h"
#include "render/QbtMatrix.h"

namespace {

// Diagonal turn axis for the left hand in the buddy poses. The right hand's axis mirrors it in x,
// so equal angles turn the two hands symmetrically.
const glm::vec3 kLeftHandAxis {1.0f, 1.0f, 0.0f};
const glm::vec3 kRightHandAxis {-1.0f, 1.0f, 0.0f};

} // namespace

// Angles in the poses are written in degrees. This converts them with DegreesToRadians before
// GetBodyPartMatrix builds the part's matrix about the given axis.
glm::mat4 Player::PosePart(BodyPartMatrices part, float degrees, const glm::vec3& axis) const
{
    return GetBodyPartMatrix(part, DegreesToRadians(degrees), axis);
}

// Reads the three jump values as they stand this frame. Lean only feeds the shared tilt. Swing
// drives the arms and legs, and stride is used only by the plain figure's feet.
void Player::WriteJumpPose()
{
    const float lean = m_jumpLean;
    const float swing = m_jumpSwing;
    const float stride = m_jumpStride;
    // Body, legs and head share this one matrix, so the upper figure leans as a block. For
    // example, a lean of 10 turns all three by 2 about +X.
    const glm::mat4 tilt = PartTurn(0.2f * lean, kPlusX);
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], tilt);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], tilt);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], tilt);
    // With a buddy, each limb takes its matrix from GetBodyPartMatrix instead of the pivot
    // translations below. The early return keeps the plain figure's matrices from overwriting
    // these.
    if (m_hasLumexBuddy) {
        // The shoulders get different shares of the swing (1.2 and 1.5), so the arms never move in
        // lockstep.
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, 1.2f * swing, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, 1.5f * swing, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND],
                        PosePart(BODY_PART_MATRICES__LEFT_HAND, 0.25f * swing, kLeftHandAxis));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        PosePart(BODY_PART_MATRICES__RIGHT_HAND, 0.25f * swing, kRightHandAxis));
        // The leg's matrix is stored in the member and not written as a part transform here. It is
        // premultiplied into the foot, so the foot turns at its own joint and then follows the
        // leg.
        m_leftLegMatrix = PosePart(BODY_PART_MATRICES__LEFT_LEG, swing, kMinusX);
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        m_leftLegMatrix * PosePart(BODY_PART_MATRICES__LEFT_FOOT, 0.45f * swing, kPlusX));
        m_rightLegMatrix = PosePart(BODY_PART_MATRICES__RIGHT_LEG, 0.75f * swing, kMinusX);
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        m_rightLegMatrix * PosePart(BODY_PART_MATRICES__RIGHT_FOOT, -0.2f * swing, kPlusX));
        return;
    }
    // Without a buddy, the shoulders just take the torso tilt, so the arms lean with the body.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], tilt);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], tilt);
    // Up 0.75, turn, then back down 0.75 turns the hand about a point 0.75 above its origin rather
    // than about the origin. A swing of 20 turns the left hand by 30 and the right by 24.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND],
                    Translate(0.0f, 0.75f, 0.0f) * PartTurn(1.5f * swing, kPlusX) * Translate(0.0f, -0.75f, 0.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    Translate(0.0f, 0.75f, 0.0f) * PartTurn(1.2f * swing, kPlusX) * Translate(0.0f, -0.75f, 0.0f));
    // Both z translations have the same sign, so they add instead of cancelling. With no swing and
    // a stride of 1, the left foot ends 0.9 forward and the right foot 1.65 forward. The turn
    // about -X sits between the two translations.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT], Translate(0.0f, 0.0f, 0.45f * stride) *
                                                                PartTurn(0.75f * swing, kMinusX) *
                                                                Translate(0.0f, 0.0f, 0.45f * stride));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], Translate(0.0f, 0.0f, 0.65f * stride) *
                                                                 PartTurn(swing, kMinusX) *
                                                                 Translate(0.0f, 0.0f, stride));
}

// The amplitude scales only the forward lean (amplitude times m_walkLeanFactor). The cycle itself
// comes from the leg swing, stride, torso sway and arm swing values already stored on the player.
void Player::WriteWalkPose(float amplitude)
{
    const float legSwing = m_legSwing;
    const float stride = m_stride;
    const float sway = m_torsoSway;
    const float armSwing = m_armSwing;
    const float lean = amplitude * m_walkLeanFactor;
    // Applied to points, the lean about +X comes first and then a roll about +Z of a quarter of
    // the sway. Body, legs and head all share this bend.
    const glm::mat4 bend = PartTurn(-0.25f * sway, kPlusZ) * PartTurn(lean, kPlusX);
    // The head turns back by 0.4 of the sway. With a sway of 10, the body turns -10, the legs +10
    // and the head -4, all on top of the bend.
    const glm::mat4 head = PartTurn(-0.4f * sway, kPlusY) * bend;
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], PartTurn(-sway, kPlusY) * bend);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], PartTurn(sway, kPlusY) * bend);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], head);
    if (m_hasLumexBuddy) {
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, armSwing, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, -armSwing, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND],
                        PosePart(BODY_PART_MATRICES__LEFT_HAND, 0.25f * armSwing, kLeftHandAxis));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        PosePart(BODY_PART_MATRICES__RIGHT_HAND, 0.25f * armSwing, kRightHandAxis));
        // The legs take opposite signs of the swing, and so do the feet (±0.45). One leg is
        // forward while the other is back.
        m_leftLegMatrix = PosePart(BODY_PART_MATRICES__LEFT_LEG, legSwing, kMinusX);
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        m_leftLegMatrix * PosePart(BODY_PART_MATRICES__LEFT_FOOT, 0.45f * legSwing, kPlusX));
        m_rightLegMatrix = PosePart(BODY_PART_MATRICES__RIGHT_LEG, -legSwing, kMinusX);
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        m_rightLegMatrix * PosePart(BODY_PART_MATRICES__RIGHT_FOOT, -0.45f * legSwing, kPlusX));
        return;
    }
    // Without a buddy, the shoulders follow the head matrix, including its partial counter-turn,
    // not the body.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], head);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], head);
    // Shared sideways offset and pivot height for both hands. Together with the trailing -0.85,
    // each hand turns about a point 0.85 up and is shifted by -0.3 of the stride in x.
    const glm::mat4 handPivot = Translate(-0.3f * stride, 0.85f, 0.0f);
    // The leading z offsets scale the lean differently, 0.015 here and 0.0215 on the right. A lean
    // of 10 places the left hand 0.15 forward and the right hand 0.215 forward.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND], Translate(0.0f, 0.0f, 0.015f * lean) * handPivot *
                                                                PartTurn(armSwing, kPlusX) *
                                                                Translate(0.0f, -0.85f, 0.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND], Translate(0.0f, 0.0f, 0.0215f * lean) * handPivot *
                                                                 PartTurn(-armSwing, kPlusX) *
                                                                 Translate(0.0f, -0.85f, 0.0f));
    // At zero swing the left foot is pushed 1.5 strides forward. The right foot mirrors it at 1.5
    // strides back, and the turns take opposite signs of the leg swing.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT], Translate(0.0f, 0.0f, 0.5f * stride) *
                                                                PartTurn(legSwing, kMinusX) *
                                                                Translate(0.0f, 0.0f, stride));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], Translate(0.0f, 0.0f, -0.5f * stride) *
                                                                 PartTurn(-legSwing, kMinusX) *
                                                                 Translate(0.0f, 0.0f, -stride));
}

// Recoil and twist share the pitch but not the yaw share, 2 against 3. With a yaw of 10, legs,
// body and shoulders turn 20 while head, hands and right foot turn 30.
void Player::WriteHitReactionPose()
{
    const float pitch = m_hitPitch;
    const float yaw = m_hitYaw;
    const float fling = m_hitFling;
    const glm::mat4 recoil = PartTurn(pitch, kPlusX) * PartTurn(2.0f * yaw, kPlusY);
    const glm::mat4 twist = PartTurn(pitch, kPlusX) * PartTurn(3.0f * yaw, kPlusY);
    if (m_hasLumexBuddy) {
        // Float height, hover height and the forward offset all stack ahead of the recoil. The
        // legs then pitch 1.25 times the body's hover pitch, so the lower half swings further. The
        // hands are not written in this branch.
        const glm::mat4 hover = Translate(0.0f, m_floatHeight, 0.0f) * Translate(0.0f, m_hoverHeight, 0.0f) *
                                Translate(0.0f, 0.0f, m_hoverForward) * recoil;
        WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], PartTurn(1.25f * m_hoverPitch, kPlusX) * hover);
        WritePartTransform(m_partMatrices[PLAYER_PART__BODY], PartTurn(m_hoverPitch, kPlusX) * hover);
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__LEFT_SHOULDER, 0.2f * fling, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, 0.4f * fling, kPlusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__HEAD],
                        PartTurn(pitch, kPlusX) * PartTurn(0.1f * yaw, kPlusY));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                        PartTurn(pitch, kPlusX) * PartTurn(0.5f * yaw, kPlusY));
        // The left foot takes the negative pitch and a negative share of the yaw, so it kicks
        // against the rest of the figure.
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                        PartTurn(-pitch, kPlusX) * PartTurn(-0.25f * yaw, kPlusY));
        return;
    }
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], recoil);
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], recoil);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], recoil);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], recoil);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], twist);
    // The pivot translations do not cancel (+1.15 up, then -1 down). A fixed roll about +Z of 15
    // on the left and -20 on the right turns the hands in opposite directions even when fling is
    // zero.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND], twist * Translate(0.1f, 1.15f, 0.2f) *
                                                                PartTurn(fling, kPlusX) *
                                                                PartTurn(15.0f, kPlusZ) *
                                                                Translate(0.0f, -1.0f, 0.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND], twist * Translate(-0.1f, 1.2f, 0.2f) *
                                                                 PartTurn(0.5f * fling, kPlusX) *
                                                                 PartTurn(-20.0f, kPlusZ) *
                                                                 Translate(0.0f, -1.0f, 0.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], twist);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                    PartTurn(-pitch, kPlusX) * PartTurn(-2.0f * yaw, kPlusY));
}

void Player::WriteKnockOutPose(float angle, float drop)
{
    const float b = drop;
    // Read right to left, the part is rolled 180 about Z, then 180 about Y, and then pitched by
    // the fall angle. The angle alone sets how far the figure has gone over.
    const glm::mat4 turnOver = PartTurn(angle, kPlusX) * PartTurn(180.0f, kPlusY) *
                               PartTurn(180.0f, kPlusZ);
    // The right hand is left out of this list because both branches give it its own matrix after
    // the loop.
    static constexpr PlayerPart kLimbs[] = {PLAYER_PART__HEAD,      PLAYER_PART__LEFT_SHOULDER,
                                            PLAYER_PART__RIGHT_SHOULDER, PLAYER_PART__LEFT_HAND,
                                            PLAYER_PART__LEFT_FOOT, PLAYER_PART__RIGHT_FOOT};
    if (m_hasLumexBuddy) {
        // With a buddy, only body and legs sink by the drop and turn over. The listed limbs and
        // the stored wing and leg matrices reset to identity, so no earlier motion pose stays on
        // them.
        const glm::mat4 torso = Translate(0.0f, -b, 0.0f) * turnOver;
        WritePartTransform(m_partMatrices[PLAYER_PART__BODY], torso);
        WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], torso);
        for (PlayerPart part : kLimbs) {
            WritePartTransform(m_partMatrices[part], glm::mat4(1.0f));
        }
        m_leftWingMatrix = m_rightWingMatrix = glm::mat4(1.0f);
        m_leftLegMatrix = m_rightLegMatrix = glm::mat4(1.0f);
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        Translate(-0.5f * b, 0.0f, -0.1f * b) * PartTurn(90.0f, kPlusY) *
                            PartTurn(20.0f, kPlusZ) * PartTurn(-70.0f, kPlusX));
        return;
    }
    // Without a buddy, every listed part, the wings, body and legs share one matrix, so the figure
    // falls as one piece. A drop of 1 lifts it 0.2 and moves it 1 along z.
    const glm::mat4 fallen = Translate(0.0f, 0.2f * b, b) * turnOver;
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], fallen);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], fallen);
    for (PlayerPart part : kLimbs) {
        WritePartTransform(m_partMatrices[part], fallen);
    }
    m_leftWingMatrix = m_rightWingMatrix = fallen;
    // The right hand repeats the fall angle inside its own chain. Its offset scales with the drop,
    // so it ends 0.65 of the drop along z and -0.1 of it in x.
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    Translate(-0.1f * b, 0.0f, 0.65f * b) * PartTurn(angle, kPlusX) *
                        PartTurn(90.0f, kPlusY) * PartTurn(200.0f, kPlusZ) *
                        PartTurn(-70.0f, kPlusX));
}

// Writes the full fallen pose (angle 90, drop 1) only while knocked out. Otherwise nothing is
// written, and the part matrices keep what the last motion layer wrote.
void Player::UpdateDeadPose()
{
    if (m_knockedOut) {
        WriteKnockOutPose(90.0f, 1.0f);
    }
}
