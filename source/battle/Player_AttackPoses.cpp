// The eased angles and part matrices of the procedural attack poses (sword swing, spear thrust, bow
// shot, casting) and of the three charging poses. Their clocks and phase changes run in
// Player_AnimationState.cpp.
#include "battle/Player.h"

#include "battle/PartPose.h"

#include "animation/PartRotation.h"
#include "animation/PoseAxes.h"
#include "core/Easing.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "render/QbtMatrix.h"

#include <initializer_list>

namespace {

// One eased angle of a weapon-pose phase; each curve gives its end value once the timer reaches the length.
struct AngleTween {
    // Pointer to the Player member that the tween writes, so one table can drive any of the pose
    // angles.
    float Player::*value;
    EasingFunction curve;
    float from;
    float to;
};

// Writes each tween's angle in list order from the shared timer and length; the curve is given the
// start value and the change (to minus from), not the end value.
void EaseAngles(Player& p, std::initializer_list<AngleTween> tweens, float timer, float length)
{
    for (const AngleTween& t : tweens) {
        p.*t.value = t.curve(timer, t.from, t.to - t.from, length);
    }
}

// T(0, 1 - 0.001 a, 0) . R . T(0, 0.001 a - 1, 0): an arm turned about its shoulder, which sits lower
// the further the arm is raised.
glm::mat4 AboutShoulder(float pitch, const glm::mat4& turn)
{
    // Moves the pivot to height 1 - 0.001*pitch, turns there and moves back. With pitch 0 the arm
    // turns about y = 1.0, and with pitch -160 about y = 1.16. A zero pitch with an identity turn
    // gives the identity.
    return Translate(0.0f, 1.0f - 0.001f * pitch, 0.0f) * turn * Translate(0.0f, 0.001f * pitch - 1.0f, 0.0f);
}

} // namespace

glm::mat4 Player::HoverLift(float pitchFactor) const
{
    // The float, hover and forward offsets add up along their axes and are then turned about +X by
    // pitchFactor times m_hoverPitch. Callers pass 1.0 for the body and 1.25 for the legs, so the
    // legs tilt a quarter further.
    return PartTurn(pitchFactor * m_hoverPitch, kPlusX) * Translate(0.0f, m_floatHeight, 0.0f) *
           Translate(0.0f, m_hoverHeight, 0.0f) * Translate(0.0f, 0.0f, m_hoverForward);
}

// ---- sword swing and sword charge ----

void Player::EaseWeaponRaise()
{
    // Phase 0 of both the sword swing and the sword charge. Its end values (pitch -160, yaw -50,
    // twist -60, lean 12.5) are the start values of phase 2 in both, so changing one side without
    // the other makes the pose jump. Arm roll is left as it was.
    EaseAngles(*this,
               {{&Player::m_armPitch, EaseInOutQuart, 0.0f, -160.0f},
                {&Player::m_armYaw, EaseInOutQuart, 0.0f, -50.0f},
                {&Player::m_torsoTwist, EaseInOutQuart, 0.0f, -60.0f},
                {&Player::m_torsoLean, EaseInOutQuart, 0.0f, 12.5f}},
               m_weaponPoseTimer, m_weaponPoseDuration);
}

void Player::EaseSwordSwing()
{
    const float t = m_weaponPoseTimer;
    const float d = m_weaponPoseDuration;
    // Phase 0 raises, 2 swings and 3 returns to rest; phase 1 and any other value leave the angles
    // where the last phase put them.
    switch (m_attackPhase) {
    case 0:
        EaseWeaponRaise();
        break;
    case 2:
        // Each start value equals where the raise ended, and each end value is a start value of
        // phase 3.
        EaseAngles(*this,
                   {{&Player::m_armPitch, EaseOutQuad, -160.0f, -35.0f},
                    {&Player::m_armYaw, EaseOutQuad, -50.0f, 25.0f},
                    {&Player::m_armRoll, EaseOutQuad, 0.0f, 40.0f},
                    {&Player::m_torsoTwist, EaseOutQuad, -60.0f, 30.0f},
                    {&Player::m_torsoLean, EaseOutQuad, 12.5f, -37.5f}},
                   t, d);
        break;
    case 3:
        // Brings every angle, roll included, back to 0 once the timer reaches the length.
        EaseAngles(*this,
                   {{&Player::m_armPitch, EaseInQuart, -35.0f, 0.0f},
                    {&Player::m_armYaw, EaseInQuart, 25.0f, 0.0f},
                    {&Player::m_armRoll, EaseInQuart, 40.0f, 0.0f},
                    {&Player::m_torsoTwist, EaseInQuart, 30.0f, 0.0f},
                    {&Player::m_torsoLean, EaseInQuart, -37.5f, 0.0f}},
                   t, d);
        break;
    default:
        break;   // the hold
    }
}

void Player::EaseChargeSword()
{
    const float t = m_weaponPoseTimer;
    const float d = m_weaponPoseDuration;
    // Same phase layout as the swing, but the swing goes further: pitch ends at 20 instead of -35
    // and roll at 60 instead of 40, on an out-quart rather than an out-quad curve.
    switch (m_chargeSwordPhase) {
    case 0:
        EaseWeaponRaise();
        break;
    case 2:
        EaseAngles(*this,
                   {{&Player::m_armPitch, EaseOutQuart, -160.0f, 20.0f},
                    {&Player::m_armYaw, EaseOutQuart, -50.0f, 25.0f},
                    {&Player::m_armRoll, EaseOutQuart, 0.0f, 60.0f},
                    {&Player::m_torsoTwist, EaseOutQuart, -60.0f, 30.0f},
                    {&Player::m_torsoLean, EaseOutQuart, 12.5f, -37.5f}},
                   t, d);
        break;
    case 3:
        // The lean's return keeps its long-standing curve: -33.333252 + 25 t^4, ending at -8.333252.
        EaseAngles(*this,
                   {{&Player::m_armPitch, EaseInQuart, 20.0f, 0.0f},
                    {&Player::m_armYaw, EaseInQuart, 25.0f, 0.0f},
                    {&Player::m_armRoll, EaseInQuart, 60.0f, 0.0f},
                    {&Player::m_torsoTwist, EaseInQuart, 30.0f, 0.0f},
                    {&Player::m_torsoLean, EaseInQuart, -33.333252f, -33.333252f + 25.0f}},
                   t, d);
        break;
    default:
        break;   // the hold
    }
}

void Player::WriteSwordPoseWithoutModel(float headLean)
{
    const float A = m_armPitch;
    const float B = m_armYaw;
    const float C = m_armRoll;
    const float D = m_torsoTwist;
    const float E = m_torsoLean;
    const glm::mat4 lean = PartTurn(E, kMinusX);
    // Right hand: lean, then yaw, then pitch and roll about the shoulder, then a push along Z of
    // 0.01 per degree of yaw, so yaw -50 moves it by -0.5.
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    lean * PartTurn(B, kPlusY) *
                        AboutShoulder(A, PartTurn(A, kPlusX) * PartTurn(C, kPlusZ)) *
                        Translate(0.0f, 0.0f, 0.01f * B));
    // The off arm takes half the pitch and roll and 1.5 times the twist (twist -60 gives -90); the
    // same matrix serves the left hand and both shoulders.
    const glm::mat4 offArm = lean * PartTurn(1.5f * D, kPlusY) *
                             AboutShoulder(A, PartTurn(0.5f * A, kPlusX) * PartTurn(0.5f * C, kPlusZ));
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND], offArm);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], offArm);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], offArm);
    // Body, legs and left foot take fixed shares of lean and twist; with twist -60 they turn -54,
    // -15 and -45.
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], PartTurn(0.9f * E, kMinusX) * PartTurn(0.9f * D, kPlusY));
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], PartTurn(0.75f * E, kMinusX) * PartTurn(0.25f * D, kPlusY));
    // headLean is 0.25 for the swing and 1.0 for the charge; the right foot copies the head
    // matrix.
    const glm::mat4 head = PartTurn(headLean * E, kMinusX) * PartTurn(0.5f * D, kPlusY);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], head);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], head);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT], PartTurn(0.75f * D, kPlusY));
}

void Player::WriteSwordShouldersOnModel(float leftLean)
{
    const float A = m_armPitch;
    const float B = m_armYaw;
    const float C = m_armRoll;
    const float E = m_torsoLean;
    // Used when m_hasLumexBuddy is set; each shoulder is turned through PosePart with its own
    // body-part matrix.
    const BodyPartMatrices rs = BODY_PART_MATRICES__RIGHT_SHOULDER;
    const BodyPartMatrices ls = BODY_PART_MATRICES__LEFT_SHOULDER;
    // The right shoulder takes the full arm angles, 1.5 times the lean and a Z push of 0.005 per
    // degree of yaw, half the push of the hand without the model.
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], PosePart(rs, 1.5f * E, kMinusX) * PosePart(rs, B, kPlusY) *
                                                                     PosePart(rs, A, kPlusX) * PosePart(rs, C, kPlusZ) *
                                                                     Translate(0.0f, 0.0f, 0.005f * B));
    // The left shoulder follows only 0.3 of pitch and roll (pitch -160 gives -48) and leftLean
    // times the lean: 1.125 for the swing, 0.75 for the charge.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], PosePart(ls, leftLean * E, kMinusX) *
                                                                    PosePart(ls, B, kPlusY) *
                                                                    PosePart(ls, 0.3f * A, kPlusX) *
                                                                    PosePart(ls, 0.3f * C, kPlusZ));
}

void Player::WriteSwordSwingPose()
{
    // Without the model every part, feet included, is written by the shared routine whatever the
    // speed.
    if (!m_hasLumexBuddy) {
        WriteSwordPoseWithoutModel(0.25f);
        return;
    }
    const float D = m_torsoTwist;
    const float E = m_torsoLean;
    WriteSwordShouldersOnModel(1.125f);
    // Body and legs ride the hover lift, with the legs tilted 1.25 times, under their own
    // body-part matrices; the legs use the waist matrix.
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], HoverLift(1.0f) *
                                                           PosePart(BODY_PART_MATRICES__BODY, 0.35f * E, kMinusX) *
                                                           PosePart(BODY_PART_MATRICES__BODY, 0.9f * D, kPlusY));
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], HoverLift(1.25f) *
                                                           PosePart(BODY_PART_MATRICES__WAIST, 0.75f * E, kMinusX) *
                                                           PosePart(BODY_PART_MATRICES__WAIST, 0.25f * D, kPlusY));
    const glm::mat4 head = PartTurn(0.25f * E, kMinusX) * PartTurn(0.15f * D, kPlusY);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], head);
    // Standing still, the feet turn with the swing; on the move the walk keeps them.
    if (m_speedFactor <= 0.1f) {
        // The leg matrices are kept in members as well as written into the part slots.
        m_leftLegMatrix = PartTurn(-0.95f * D, kPlusY);
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT], m_leftLegMatrix);
        m_rightLegMatrix = head;
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], head);
    }
}

void Player::WriteChargeSwordPose()
{
    // headLean 1.0 tilts the head by the full lean here, four times the swing's share.
    if (!m_hasLumexBuddy) {
        WriteSwordPoseWithoutModel(1.0f);
        return;
    }
    const float D = m_torsoTwist;
    const float E = m_torsoLean;
    WriteSwordShouldersOnModel(0.75f);
    // Unlike the swing, the charge pose applies no hover lift and leaves the legs slot unwritten.
    // It also writes the feet at any speed.
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], PosePart(BODY_PART_MATRICES__BODY, 0.9f * E, kMinusX) *
                                                           PosePart(BODY_PART_MATRICES__BODY, 0.9f * D, kPlusY));
    const glm::mat4 head = PartTurn(0.25f * E, kMinusX) * PartTurn(0.15f * D, kPlusY);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], head);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT], head);
    m_rightLegMatrix = head;
    // The left foot turns with +0.75 of the twist, where the standing swing uses -0.95.
    m_leftLegMatrix = PartTurn(0.75f * D, kPlusY);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT], m_leftLegMatrix);
}

// ---- spear ----

void Player::EaseSpearThrust()
{
    const float t = m_spearTimer;
    const float d = m_spearPhaseLength;
    // Progress clamps at 1 once the timer reaches the length, which also skips the division when
    // the length is 0 and the timer is not negative.
    const float p = t >= d ? 1.0f : t / d;
    // Phase 0 draws the spear back from 0 to -1, phase 1 drives it from -1 to +1 and phase 3
    // returns it from +1 to 0; phase 2 and any other value keep it.
    switch (m_spearPhase) {
    case 0:
        m_spearThrust = EaseOutQuad(t, 0.0f, -1.0f, d);
        break;
    case 1:
        // Quartic from -1: at p = 0.5 this gives -1 + 2*0.0625 = -0.875, so most of the thrust
        // happens late.
        m_spearThrust = -1.0f + 2.0f * p * p * p * p;
        break;
    case 3:
        // At p = 0.5 this gives 1 - 0.0625 = 0.9375, and it reaches 0 at p = 1.
        m_spearThrust = 1.0f - p * p * p * p;
        break;
    default:
        break;   // held
    }
}

void Player::WriteSpearThrustPose()
{
    // Resets six parts to the identity, so nothing from an earlier pose stays on them while the
    // spear is out.
    for (int part : {PLAYER_PART__HEAD, PLAYER_PART__LEFT_HAND, PLAYER_PART__LEFT_SHOULDER,
                     PLAYER_PART__RIGHT_SHOULDER, PLAYER_PART__LEFT_FOOT, PLAYER_PART__RIGHT_FOOT}) {
        WritePartTransform(m_partMatrices[part], glm::mat4(1.0f));
    }
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], HoverLift(1.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], HoverLift(1.25f));
    // The right hand only slides along Z by the thrust value, which lies between -1 and +1.
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND], Translate(0.0f, 0.0f, m_spearThrust));
}

// ---- bow shot, casting, bow charge ----

void Player::EaseRaiseHoldLower(int phase, bool withLean)
{
    const float t = m_weaponPoseTimer;
    const float d = m_weaponPoseDuration;
    // Phase 0 raises pitch from 0 to -100 and phase 2 lowers it from -100 back to 0. Lean follows,
    // 0 to 12.5 and back, only when withLean is set. Other phases change nothing.
    if (phase == 0) {
        m_armPitch = EaseInOutQuart(t, 0.0f, -100.0f, d);
        if (withLean) {
            m_torsoLean = EaseInOutQuart(t, 0.0f, 12.5f, d);
        }
    } else if (phase == 2) {
        m_armPitch = EaseInOutQuart(t, -100.0f, 100.0f, d);
        if (withLean) {
            m_torsoLean = EaseInOutQuart(t, 12.5f, -12.5f, d);
        }
    }
}

void Player::WriteBowPose(bool attackWeaponRule)
{
    const float A = m_armPitch;
    const float E = m_torsoLean;
    const glm::mat4 lean = PartTurn(E, kMinusX);
    // Both shoulders carry only the lean, with or without the model.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], lean);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], lean);
    if (m_hasLumexBuddy) {
        // a drives the left hand and e the right hand; both start as the arm pitch.
        float a = A;
        float e = A;
        const Equipment* weapon = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
        // Crossbows, pistols, wands and instruments are held out level rather than drawn.
        if (attackWeaponRule && weapon && weapon->weaponClass >= WEAPON_CLASS__CROSSBOW &&
            weapon->weaponClass <= WEAPON_CLASS__MUSICAL_INSTRUMENT) {
            a = 0.0f;
            e = 0.65f * A;
        }
        // With e = -65 the right hand turns -48.75 about X, -16.25 about Y and -16.25 about X
        // again, then shifts 0.1625 along X.
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                        lean * PartTurn(0.75f * e, kPlusX) * PartTurn(0.25f * e, kPlusY) *
                            PartTurn(0.25f * e, kPlusX) * Translate(-0.0025f * e, 0.0f, 0.0f));
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND], lean * PartTurn(1.5f * a, kPlusY) *
                                                                    PartTurn(-a, kPlusX) *
                                                                    Translate(0.0f, -0.0065f * a, 0.0f));
        // On the model the legs slot is not written, and the head turns half the lean about +X.
        WritePartTransform(m_partMatrices[PLAYER_PART__BODY], PosePart(BODY_PART_MATRICES__BODY, E, kMinusX));
        WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], PartTurn(0.5f * E, kPlusX));
        return;
    }
    // Without the model the weapon rule is ignored, and the hands turn about the shoulder pivot.
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    lean *
                        AboutShoulder(A, PartTurn(A, kPlusX) * PartTurn(0.25f * A, kPlusY) *
                                             PartTurn(0.25f * A, kPlusX)) *
                        Translate(-0.0025f * A, 0.0f, 0.0f));
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND],
                    lean * AboutShoulder(A, PartTurn(1.5f * A, kPlusY) * PartTurn(-A, kPlusX)) *
                        Translate(0.0f, -0.0065f * A, 0.0f));
    // Body, legs and head all lean by the full angle.
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], lean);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], lean);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], lean);
}

void Player::WriteSpellCastPose()
{
    const float A = m_armPitch;
    // Each branch writes only one slot: the right shoulder on the model, the right hand without
    // it. All other parts keep what was last written.
    if (m_hasLumexBuddy) {
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER],
                        PosePart(BODY_PART_MATRICES__RIGHT_SHOULDER, A, kPlusX));
        return;
    }
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND], AboutShoulder(A, PartTurn(A, kPlusX)));
}

// ---- spell charge ----

void Player::EaseChargeSpellBreathing()
{
    const float t = m_breathingTimer;
    // Each breath phase lasts 0.6 times the duration factor; phases other than 0 and 2 hold.
    const float d = 0.6f * m_breathingDurationFactor;
    if (m_breathingPhase == 0) {
        // Breathing in moves rise from 0 to 0.1, head tilt from 0 to -2 and chest scale from 1 to
        // 1.05; phase 2 undoes each change.
        m_bodyRise = EaseInOutQuad(t, 0.0f, 0.1f, d);
        m_headTilt = EaseInOutQuad(t, 0.0f, -2.0f, d);
        m_chestScale = EaseInOutQuad(t, 1.0f, 0.05f, d);
    } else if (m_breathingPhase == 2) {
        m_bodyRise = EaseInOutQuad(t, 0.1f, -0.1f, d);
        m_headTilt = EaseInOutQuad(t, -2.0f, 2.0f, d);
        // The chest value snaps to its end once the timer reaches the length instead of going
        // through the curve.
        m_chestScale = t >= d ? 0.99999994f : EaseInOutQuad(t, 1.05f, 0.99999994f - 1.05f, d);
    }
}

void Player::EaseChargeSpellArms()
{
    const float t = m_chargeSpellTimer;
    const float d = m_chargeSpellPhaseDuration;
    // Snaps to the end value once the timer reaches the length, so the curve's result at that
    // point never matters.
    auto ease = [&](float from, float to) { return t >= d ? to : EaseInOutQuad(t, from, to - from, d); };
    // Raise goes to 1 in phase 0 and stays there through phases 1 and 2 while the sway swings from
    // -15 to 15 and back. Any later phase lowers the raise and centres the sway from -15, where
    // phase 2 ended.
    switch (m_chargeSpellPhase) {
    case 0:
        m_chargeSpellRaise = ease(0.0f, 1.0f);
        m_chargeSpellSway = ease(0.0f, -15.0f);
        break;
    case 1:
        m_chargeSpellSway = ease(-15.0f, 15.0f);
        break;
    case 2:
        m_chargeSpellSway = ease(15.0f, -15.0f);
        break;
    default:
        m_chargeSpellRaise = ease(1.0f, 0.0f);
        m_chargeSpellSway = ease(-15.0f, 0.0f);
        break;
    }
}

void Player::WriteChargeSpellPose()
{
    const float sway = m_chargeSpellSway;
    const float raise = m_chargeSpellRaise;
    const float rise = m_bodyRise;
    const float tilt = m_headTilt;
    // The head takes the full sway, rises by 0.35 of the breath rise and tilts with the head tilt.
    // The body turns 0.35 of the sway and moves along Z by 0.35 of the rise.
    const glm::mat4 head = PartTurn(sway, kPlusY) * Translate(0.0f, 0.35f * rise, 0.0f) * PartTurn(tilt, kPlusX);
    const glm::mat4 body = PartTurn(0.35f * sway, kPlusY) * Translate(0.0f, 0.0f, 0.35f * rise);
    WritePartTransform(m_partMatrices[PLAYER_PART__HEAD], head);
    if (m_hasLumexBuddy) {
        const BodyPartMatrices ls = BODY_PART_MATRICES__LEFT_SHOULDER;
        const BodyPartMatrices rs = BODY_PART_MATRICES__RIGHT_SHOULDER;
        // On the model both shoulders lift by -180 degrees times raise about X and splay in
        // opposite directions about Z (25 and -30 at full raise). The hands and legs slots are not
        // written here.
        WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], PosePart(ls, 0.1f * sway, kPlusY) *
                                                                        PosePart(ls, -180.0f * raise, kPlusX) *
                                                                        PosePart(ls, 25.0f * raise, kPlusZ));
        WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], PosePart(rs, 0.1f * sway, kPlusY) *
                                                                         PosePart(rs, -180.0f * raise, kPlusX) *
                                                                         PosePart(rs, -30.0f * raise, kPlusZ));
        WritePartTransform(m_partMatrices[PLAYER_PART__BODY], HoverLift(1.0f) * body);
        return;
    }
    // The arms pivot at fixed points left and right of centre; at full raise each turns -180 about
    // X and 15 or -20 about Z.
    const glm::mat4 leftArm = Translate(0.1f, 1.15f, 0.2f) * PartTurn(-180.0f * raise, kPlusX) *
                              PartTurn(15.0f * raise, kPlusZ);
    const glm::mat4 rightArm = Translate(-0.1f, 1.2f, 0.2f) * PartTurn(-180.0f * raise, kPlusX) *
                               PartTurn(-20.0f * raise, kPlusZ);
    // After the pivot the hands drop by 1 and rise by the breath. At a full breath of 0.1 the left
    // hand adds 3 degrees about Z and -10 about Y.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND],
                    PartTurn(0.3f * sway, kPlusY) * leftArm * Translate(0.0f, -1.0f, 0.0f) *
                        Translate(0.0f, rise, 0.0f) * PartTurn(30.0f * rise, kPlusZ) *
                        PartTurn(-100.0f * rise, kPlusY));
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND],
                    PartTurn(0.2f * sway, kPlusY) * rightArm * Translate(0.0f, -1.0f, 0.0f) *
                        PartTurn(-30.0f * rise, kPlusZ) * Translate(0.0f, rise, 0.0f) *
                        PartTurn(-90.0f * rise, glm::vec3(1.0f, -1.0f, 0.0f)));
    // The shoulders drop a little less than the hands (0.95 left, 0.9 right) and share a lift of a
    // quarter of the rise with a tilt of 10 degrees per unit of rise.
    const glm::mat4 shoulderLift = Translate(0.0f, 0.25f * rise, 0.0f) * PartTurn(10.0f * rise, kPlusX);
    WritePartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], PartTurn(0.1f * sway, kPlusY) * leftArm *
                                                                    Translate(0.0f, -0.95f, 0.0f) * shoulderLift);
    WritePartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], PartTurn(0.1f * sway, kPlusY) * rightArm *
                                                                     Translate(0.0f, -0.9f, 0.0f) * shoulderLift);
    WritePartTransform(m_partMatrices[PLAYER_PART__BODY], body);
    // The legs turn against the sway at a quarter of it, so sway 15 gives -3.75.
    WritePartTransform(m_partMatrices[PLAYER_PART__LEGS], PartTurn(-0.25f * sway, kPlusY) *
                                                           Translate(0.0f, 0.35f * rise, 0.0f) *
                                                           PartTurn(tilt, kPlusX));
}
