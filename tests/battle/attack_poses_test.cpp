// The procedural attack poses (sword swing, spear thrust, bow shot, casting) and the charging poses:
// their eased angles on the phase clocks and the part matrices they write.
#include "battle/PoseTestSupport.h"

#include <memory>

using namespace battletest;

namespace {

// The five pose angles in degrees, in the order ExpectAngles checks them against the arm and torso
// fields.
struct Angles {
    float pitch, yaw, roll, twist, lean;
};

void ExpectAngles(const Player& p, const Angles& a, float tolerance = 1e-3f)
{
    EXPECT_NEAR(p.m_armPitch, a.pitch, tolerance);
    EXPECT_NEAR(p.m_armYaw, a.yaw, tolerance);
    EXPECT_NEAR(p.m_armRoll, a.roll, tolerance);
    EXPECT_NEAR(p.m_torsoTwist, a.twist, tolerance);
    EXPECT_NEAR(p.m_torsoLean, a.lean, tolerance);
}

struct AttackPoses : PoseFixture {};

// The state a weapon attack starts from: running, phase 0, timer at 0 and a 0.25 s phase. The
// swing, bow and cast tests all begin here.
void StartSwing(Player& p)
{
    p.m_attackAnimationRunning = true;
    p.m_attackPhase = 0;
    p.m_weaponPoseTimer = 0.0f;
    p.m_weaponPoseDuration = 0.25f;
}

} // namespace

TEST_F(AttackPoses, SwordSwingWindsUpSwingsAndReturnsOnItsCurves)
{
    auto p = MakeCharacter(false);
    StartSwing(*p);
    // (dt, angles after it): each phase's middle and end, a frame of 0.01 s for each phase change.
    const struct {
        float dt;
        Angles angles;
    } steps[] = {
        {0.125f, {-80.0f, -25.0f, 0.0f, -30.0f, 6.25f}},   // EaseInOutQuart half way
        {0.125f, {-160.0f, -50.0f, 0.0f, -60.0f, 12.5f}},
        {0.01f, {-160.0f, -50.0f, 0.0f, -60.0f, 12.5f}},
        {0.1f, {-160.0f, -50.0f, 0.0f, -60.0f, 12.5f}},     // the hold
        {0.01f, {-160.0f, -50.0f, 0.0f, -60.0f, 12.5f}},
        {0.075f, {-66.25f, 6.25f, 30.0f, 7.5f, -25.0f}},   // EaseOutQuad half way: 3/4 of the change
        {0.075f, {-35.0f, 25.0f, 40.0f, 30.0f, -37.5f}},
        {0.01f, {-35.0f, 25.0f, 40.0f, 30.0f, -37.5f}},
        {0.175f, {-32.8125f, 23.4375f, 37.5f, 28.125f, -35.15625f}},   // quartic: 1/16 of the way back
        {0.175f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    // Each step advances the phase clock by dt and checks all five angles. Halfway through the
    // 0.25 s wind-up, the quartic gives half the change: -160/2 = -80 and 12.5/2 = 6.25. The 0.01
    // s frames show the angles held while the phase changes.
    int index = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(index++);
        p->UpdateSwordSwingAnimation(s.dt);
        ExpectAngles(*p, s.angles);
    }
    // After the 0.35 s return the attack is in phase 3, and one more frame ends it.
    EXPECT_EQ(p->m_attackPhase, 3);
    p->UpdateSwordSwingAnimation(0.01f);
    EXPECT_FALSE(p->m_attackAnimationRunning);
}

TEST_F(AttackPoses, SwordSwingMatricesWithAndWithoutAnAttachedModel)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        p->m_hoverPitch = 2.0f;
        p->m_floatHeight = 0.5f;
        StartSwing(*p);
        p->UpdateSwordSwingAnimation(0.25f);   // A -160, B -50, C 0, D -60, E 12.5
        const float A = -160.0f, B = -50.0f, D = -60.0f, E = 12.5f;
        if (!attached) {
            // Without a model the right hand turns about a pivot that moves with the pitch: up 1 -
            // 0.001A, turn, then back. With A = -160 the pivot sits at 1.16, and the push 0.01B is
            // -0.5 along z.
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), Rot(E, kNegX) * Rot(B, kY) *
                                                                  Tr(0, 1 - 0.001f * A, 0) * Rot(A, kX) *
                                                                  Tr(0, 0.001f * A - 1, 0) * Tr(0, 0, 0.01f * B));
            // The off arm takes 1.5 times the twist and half the pitch. Shoulder and hand get the
            // same matrix.
            const glm::mat4 offArm = Rot(E, kNegX) * Rot(1.5f * D, kY) * Tr(0, 1 - 0.001f * A, 0) *
                                     Rot(0.5f * A, kX) * Tr(0, 0.001f * A - 1, 0);
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_SHOULDER), offArm);
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_HAND), offArm);
            ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), Rot(0.9f * E, kNegX) * Rot(0.9f * D, kY));
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_FOOT), Rot(0.25f * E, kNegX) * Rot(0.5f * D, kY));
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT), Rot(0.75f * D, kY));
            continue;
        }
        const BodyPartMatrices rs = BODY_PART_MATRICES__RIGHT_SHOULDER;
        // With a model each turn is a pivoted part matrix from GetBodyPartMatrix. The lean here is
        // 1.5E and the push 0.005B = -0.25.
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_SHOULDER), P(*p, rs, 1.5f * E, kNegX) * P(*p, rs, B, kY) *
                                                                  P(*p, rs, A, kX) * P(*p, rs, 0, kZ) *
                                                                  Tr(0, 0, 0.005f * B));
        // The hover pitch of 2 and the float height of 0.5 set above come before the body's own
        // turns.
        const glm::mat4 lift = Rot(2.0f, kX) * Tr(0, 0.5f, 0);
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), lift * P(*p, BODY_PART_MATRICES__BODY, 0.35f * E, kNegX) *
                                                        P(*p, BODY_PART_MATRICES__BODY, 0.9f * D, kY));
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(0.25f * E, kNegX) * Rot(0.15f * D, kY));
        ExpectMatrixNear(p->m_leftLegMatrix, Rot(-0.95f * D, kY));   // standing still
    }
}

TEST_F(AttackPoses, SpearThrustPullsBackThrustsHoldsAndReturns)
{
    auto p = MakeCharacter(false);
    p->m_attackAnimationRunning = true;
    // Each of the pull-back, thrust and return phases lasts 0.175 s. The hold lasts 0.35 s.
    p->m_spearPhaseLength = 0.175f;
    const struct {
        float dt;
        float thrust;
    } steps[] = {{0.175f, -1.0f}, {0.01f, -1.0f}, {0.0875f, -0.875f}, {0.0875f, 1.0f}, {0.01f, 1.0f},
                 {0.35f, 1.0f},   {0.01f, 1.0f},  {0.175f, 0.9375f},  {0.175f, 0.0f}};
    int index = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(index++);
        p->UpdateSpearThrustAnimation(s.dt);
        EXPECT_NEAR(p->m_spearThrust, s.thrust, 1e-5f);
        // The thrust only moves the right hand forward by its value.
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), Tr(0, 0, s.thrust));
    }
    // The spear pose leaves the head at identity.
    ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), glm::mat4(1.0f));
}

TEST_F(AttackPoses, BowDrawAndTheLevelHeldWeaponsOfAnAttachedModel)
{
    auto bare = MakeCharacter(false);
    StartSwing(*bare);
    bare->UpdateRangedAttackAnimation(0.25f);
    // One full 0.25 s phase reaches the draw pose: pitch -100, lean 12.5.
    EXPECT_FLOAT_EQ(bare->m_armPitch, -100.0f);
    EXPECT_FLOAT_EQ(bare->m_torsoLean, 12.5f);
    const float A = -100.0f, E = 12.5f;
    // The pivot sits at 1 - 0.001 x -100 = 1.1. The final lift is -0.0065 x -100 = 0.65.
    ExpectMatrixNear(Part(*bare, PLAYER_PART__LEFT_HAND), Rot(E, kNegX) * Tr(0, 1 - 0.001f * A, 0) *
                                                            Rot(1.5f * A, kY) * Rot(-A, kX) *
                                                            Tr(0, 0.001f * A - 1, 0) * Tr(0, -0.0065f * A, 0));
    ExpectMatrixNear(Part(*bare, PLAYER_PART__LEGS), Rot(E, kNegX));

    const struct {
        int weaponClass;
        float a;
        float e;
    } weapons[] = {{WEAPON_CLASS__BOW, A, A},          {WEAPON_CLASS__CROSSBOW, 0.0f, 0.65f * A},
                   {WEAPON_CLASS__PISTOL, 0.0f, 0.65f * A}, {WEAPON_CLASS__WAND, 0.0f, 0.65f * A},
                   {WEAPON_CLASS__MUSICAL_INSTRUMENT, 0.0f, 0.65f * A}, {WEAPON_CLASS__STAFF, A, A}};
    for (const auto& w : weapons) {
        SCOPED_TRACE(w.weaponClass);
        auto p = MakeCharacter(true);
        Hold(*p, w.weaponClass);
        StartSwing(*p);
        // Captured before the update, to show that the attached model's legs are not rewritten.
        const glm::mat4 legs = Part(*p, PLAYER_PART__LEGS);
        p->UpdateRangedAttackAnimation(0.25f);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_HAND),
                       Rot(E, kNegX) * Rot(1.5f * w.a, kY) * Rot(-w.a, kX) * Tr(0, -0.0065f * w.a, 0));
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), Rot(E, kNegX) * Rot(0.75f * w.e, kX) *
                                                              Rot(0.25f * w.e, kY) * Rot(0.25f * w.e, kX) *
                                                              Tr(-0.0025f * w.e, 0, 0));
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(0.5f * E, kX));
        EXPECT_EQ(Part(*p, PLAYER_PART__LEGS), legs);   // not written with an attached model
        p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
    }
}

TEST_F(AttackPoses, CastingRaisesOnlyTheRightArm)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        StartSwing(*p);
        const glm::mat4 body = Part(*p, PLAYER_PART__BODY);
        // Half of the 0.25 s first phase gives half the raise: -50.
        p->UpdateSpellAttackAnimation(0.125f);
        const float A = -50.0f;
        EXPECT_NEAR(p->m_armPitch, A, 1e-3f);
        if (attached) {
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_SHOULDER), P(*p, BODY_PART_MATRICES__RIGHT_SHOULDER, A, kX));
        } else {
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND),
                           Tr(0, 1 - 0.001f * A, 0) * Rot(A, kX) * Tr(0, 0.001f * A - 1, 0));
        }
        // Casting leaves the body matrix exactly as it was.
        EXPECT_EQ(Part(*p, PLAYER_PART__BODY), body);
    }
}

TEST_F(AttackPoses, TheSpellChargeStandsStillWhileMovingAndWritesNoHandsOnAnAttachedModel)
{
    auto p = MakeCharacter(false);
    p->SetChargingSpell(true);
    p->m_moving = true;
    const glm::mat4 marker = Tr(7, 7, 7);
    // The marker shows whether the head was written. While moving, neither the head nor the charge
    // timer changes.
    p->m_partMatrices[PLAYER_PART__HEAD]->animationTransform = marker;
    p->UpdateChargingSpellAnimation(0.1f);
    EXPECT_EQ(Part(*p, PLAYER_PART__HEAD), marker);
    EXPECT_EQ(p->m_chargeSpellTimer, 0.0f);
    p->m_moving = false;
    // Halfway through the raise, the eased raise is 0.5 and the sway is -7.5, half of -15.
    p->UpdateChargingSpellAnimation(0.25f);   // half the 0.5 s raise
    EXPECT_NEAR(p->m_chargeSpellRaise, 0.5f, 1e-5f);
    EXPECT_NEAR(p->m_chargeSpellSway, -7.5f, 1e-4f);
    const float sway = -7.5f;
    // Without a model the body takes 0.35 of the sway and a forward push of 0.35 times m_bodyRise.
    ExpectMatrixNear(Part(*p, PLAYER_PART__BODY),
                   Rot(0.35f * sway, kY) * Tr(0, 0, 0.35f * p->m_bodyRise));

    auto attached = MakeCharacter(true);
    // With a model these three parts must keep the marker, because the charge pose does not write
    // them.
    for (int part : {PLAYER_PART__LEFT_HAND, PLAYER_PART__RIGHT_HAND, PLAYER_PART__LEGS}) {
        attached->m_partMatrices[part]->animationTransform = marker;
    }
    attached->SetChargingSpell(true);
    attached->UpdateChargingSpellAnimation(0.25f);
    for (int part : {PLAYER_PART__LEFT_HAND, PLAYER_PART__RIGHT_HAND, PLAYER_PART__LEGS}) {
        EXPECT_EQ(Part(*attached, part), marker) << part;
    }
    const BodyPartMatrices ls = BODY_PART_MATRICES__LEFT_SHOULDER;
    // The left shoulder is raised -90 about X, tilted 12.5 about Z and turned by 0.1 of the sway.
    ExpectMatrixNear(Part(*attached, PLAYER_PART__LEFT_SHOULDER), P(*attached, ls, 0.1f * sway, kY) *
                                                                    P(*attached, ls, -90.0f, kX) *
                                                                    P(*attached, ls, 12.5f, kZ));
}

TEST_F(AttackPoses, AWindDownOrReleaseEnteredEarlyStartsFromTheFullPose)
{
    // The spell wind-down from half way through a sway: raise from 1, sway from -15.
    auto caster = MakeCharacter(false);
    caster->SetChargingSpell(true);
    // The 0.5 s step finishes the raise and the 0.01 s frame enters the first sway. Its duration d
    // is read so the expected curve uses the same length.
    caster->UpdateChargingSpellAnimation(0.5f);
    caster->UpdateChargingSpellAnimation(0.01f);   // into the first sway
    ASSERT_EQ(caster->m_chargeSpellPhase, 1);
    const float d = caster->m_chargeSpellPhaseDuration;
    caster->UpdateChargingSpellAnimation(0.3f);
    // Forcing the wind-down mid-sway must start it from raise 1 and sway -15, not from the current
    // values. QuadInOut with those starts checks this.
    caster->m_chargeSpellPhase = 3;
    caster->UpdateChargingSpellAnimation(0.01f);
    const float t = caster->m_chargeSpellTimer;
    EXPECT_NEAR(caster->m_chargeSpellRaise, QuadInOut(t, 1.0f, -1.0f, d), 1e-5f);
    EXPECT_NEAR(caster->m_chargeSpellSway, QuadInOut(t, -15.0f, 15.0f, d), 1e-4f);

    // A bow release during the draw: from -100 and 12.5.
    auto archer = MakeCharacter(false);
    archer->SetChargingBow(true);
    archer->UpdateChargingBowAnimation(0.1f);
    EXPECT_GT(archer->m_armPitch, -100.0f);
    // A release forced during the draw starts from pitch -100 and lean 12.5. After 0.1 s of 0.5
    // the pitch is -98.72.
    archer->m_chargeBowPhase = 2;
    archer->m_weaponPoseTimer = 0.0f;
    archer->m_weaponPoseDuration = 0.5f;
    archer->UpdateChargingBowAnimation(0.1f);
    EXPECT_NEAR(archer->m_armPitch, QuartInOut(0.1f, -100.0f, 100.0f, 0.5f), 1e-3f);
    EXPECT_NEAR(archer->m_torsoLean, QuartInOut(0.1f, 12.5f, -12.5f, 0.5f), 1e-4f);
    archer->UpdateChargingBowAnimation(0.4f);
    // The ending frame still writes the end pose.
    archer->m_partMatrices[PLAYER_PART__BODY]->animationTransform = Tr(7, 7, 7);
    archer->UpdateChargingBowAnimation(0.01f);
    EXPECT_FALSE(archer->m_chargingBow);
    ExpectMatrixNear(Part(*archer, PLAYER_PART__BODY), glm::mat4(1.0f));
}

TEST_F(AttackPoses, SwordChargeSwingsAndItsReturnLeanEndsAtItsOwnValue)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        p->SetChargingSword(true);
        // One 0.25 s phase reaches the same wind-up pose as the sword swing.
        p->UpdateChargingSwordAnimation(0.25f);
        ExpectAngles(*p, {-160.0f, -50.0f, 0.0f, -60.0f, 12.5f});
        p->m_chargeSwordPhase = 2;   // the swing, set from outside
        p->m_weaponPoseTimer = 0.0f;
        p->m_weaponPoseDuration = 0.5f;
        // The whole 0.5 s swing ends at pitch 20, yaw 25, roll 60, twist 30 and lean -37.5.
        p->UpdateChargingSwordAnimation(0.5f);
        ExpectAngles(*p, {20.0f, 25.0f, 60.0f, 30.0f, -37.5f});
        p->UpdateChargingSwordAnimation(0.01f);
        ASSERT_EQ(p->m_chargeSwordPhase, 3);
        p->UpdateChargingSwordAnimation(0.175f);
        EXPECT_NEAR(p->m_torsoLean, 25.0f / 16.0f - 33.333252f, 1e-4f);
        // At half the 0.35 s return the pitch is 1/16 of the way back: 20 - 20/16 = 18.75.
        EXPECT_NEAR(p->m_armPitch, 20.0f - 20.0f / 16.0f, 1e-4f);
        p->UpdateChargingSwordAnimation(0.175f);
        // The lean ends at its own value, -8.333252, not at 0, while the pitch reaches 0.
        EXPECT_FLOAT_EQ(p->m_torsoLean, -8.333252f);
        EXPECT_EQ(p->m_armPitch, 0.0f);
        p->UpdateChargingSwordAnimation(0.01f);   // ends, and still writes the end pose
        EXPECT_FALSE(p->m_chargingSword);
        const float E = -8.333252f;
        // With a model the head and the right leg take a quarter of the end lean. Without one,
        // head and right foot take all of it.
        if (attached) {
            ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(0.25f * E, kNegX));
            ExpectMatrixNear(p->m_rightLegMatrix, Rot(0.25f * E, kNegX));
        } else {
            ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(E, kNegX));
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_FOOT), Rot(E, kNegX));
        }
    }
}

TEST_F(AttackPoses, TheSpearThrustKeepsAFlyingOrFloatingCharactersLiftWithOrWithoutAnAttachedModel)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        p->m_hoverPitch = 2.0f;
        p->m_floatHeight = 0.3f;
        p->m_hoverHeight = 0.5f;
        p->m_hoverForward = 0.25f;
        p->m_attackAnimationRunning = true;
        p->m_spearPhaseLength = 0.175f;
        p->UpdateSpearThrustAnimation(0.175f);   // pulled back to -1
        // Lift is the float height, then the hover height, then the hover forward push, each as
        // its own translation.
        const glm::mat4 lift = Tr(0, 0.3f, 0) * Tr(0, 0.5f, 0) * Tr(0, 0, 0.25f);
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), Rot(2.0f, kX) * lift);
        // The legs tilt 2.5 while the body tilts 2, on the same lift.
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEGS), Rot(2.5f, kX) * lift);
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), Tr(0, 0, -1));
        // Every part the thrust does not move stays at identity, attached or not.
        for (int part : {PLAYER_PART__HEAD, PLAYER_PART__LEFT_HAND, PLAYER_PART__LEFT_SHOULDER,
                         PLAYER_PART__RIGHT_SHOULDER, PLAYER_PART__LEFT_FOOT, PLAYER_PART__RIGHT_FOOT}) {
            ExpectMatrixNear(Part(*p, part), glm::mat4(1.0f));
        }
    }
}

TEST_F(AttackPoses, BodyArmourScalesTheArmouredPartsTurnsAndLeavesHandsAndFeetAlone)
{
    // A part turned with armour scale s is the part turned at model scale x s; hands and feet keep the
    // model scale alone.
    auto armoured = MakeCharacter(true);
    auto scaled = MakeCharacter(true);
    armoured->m_bodyArmourScale = 1.5f;
    // Armour scale on one character, the same factor on the other's model scale, so their turned
    // parts can be compared.
    scaled->m_modelScale *= 1.5f;
    auto plain = MakeCharacter(true);
    const struct {
        BodyPartMatrices part;
        bool armoured;
    } parts[] = {
        {BODY_PART_MATRICES__BODY, true},        {BODY_PART_MATRICES__RIGHT_SHOULDER, true},
        {BODY_PART_MATRICES__LEFT_SHOULDER, true}, {BODY_PART_MATRICES__WAIST, true},
        {BODY_PART_MATRICES__RIGHT_LEG, true},   {BODY_PART_MATRICES__LEFT_LEG, true},
        {BODY_PART_MATRICES__RIGHT_HAND, false}, {BODY_PART_MATRICES__LEFT_HAND, false},
        {BODY_PART_MATRICES__RIGHT_FOOT, false}, {BODY_PART_MATRICES__LEFT_FOOT, false},
    };
    for (const auto& c : parts) {
        SCOPED_TRACE(c.part);
        const glm::mat4 turned = P(*armoured, c.part, 40.0f, kX);
        ExpectMatrixNear(turned, P(c.armoured ? *scaled : *plain, c.part, 40.0f, kX));
        if (c.armoured) {
            // The armour has to change the armoured parts too, or the match above would hold
            // without it.
            EXPECT_NE(turned, P(*plain, c.part, 40.0f, kX));
        }
    }
    // Without an attached model no part turns, whatever the armour.
    auto bare = MakeCharacter(false);
    bare->m_bodyArmourScale = 1.5f;
    // Without an attached model, GetBodyPartMatrix returns identity even with armour set.
    EXPECT_EQ(P(*bare, BODY_PART_MATRICES__BODY, 40.0f, kX), glm::mat4(1.0f));
}
