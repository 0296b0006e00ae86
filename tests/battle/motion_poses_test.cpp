// The motion poses of a battle character: jump, walk cycle, hit reaction, knock-out fall and the lying
// pose, as eased values on their clocks and the part matrices they write, with and without an attached
// model.
#include "battle/PoseTestSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace battletest;

namespace {

// Adds nothing to PoseFixture; it only gives these pose tests their own suite name.
struct MotionPoses : PoseFixture {};

} // namespace

// The expected values follow from the table. Lean eases from 0 to 65 over 0.3 s. Swing and stride
// ease over a first 0.075 s segment to -65 and -0.35, then over 0.225 s by +130 and +0.7. At 0.2 s
// the swing is therefore 0.2 - 0.075 = 0.125 s into its second segment. Recovery eases each value
// from its peak back by the same amount over 0.29 s, so 0.3 + 0.29 s ends every value at 0.
TEST_F(MotionPoses, JumpLeansSixtyFiveAtThreeTenthsAndIsNeutralFromPointFiftyNine)
{
    // (take-off time, recovery time): one update to each point from a fresh jump.
    const struct {
        // Seconds passed to the first UpdateJumpAnimation call on a fresh jump.
        float takeOff;
        // Seconds passed to a second call; zero means the call is skipped.
        float recovery;
        // Expected values in degrees for lean and swing, and in world units for stride.
        float lean;
        float swing;
        float stride;
    } cases[] = {
        {0.05f, 0.0f, QuadInOut(0.05f, 0, 65, 0.3f), QuadInOut(0.05f, 0, -65, 0.075f), QuadInOut(0.05f, 0, -0.35f, 0.075f)},
        {0.2f, 0.0f, QuadInOut(0.2f, 0, 65, 0.3f), QuadInOut(0.125f, -65, 130, 0.225f),
         QuadInOut(0.125f, -0.35f, 0.7f, 0.225f)},
        {0.3f, 0.0f, 65.0f, 65.0f, 0.35f},
        {0.3f, 0.15f, QuadInOut(0.15f, 65, -65, 0.29f), QuadInOut(0.15f, 65, -65, 0.29f),
         QuadInOut(0.15f, 0.35f, -0.35f, 0.29f)},
        {0.3f, 0.29f, 0.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.takeOff << " + " << c.recovery);
        auto p = MakeCharacter(false);
        // The flag is set directly, so UpdateJumpAnimation runs the jump without any input having
        // started it.
        p->m_jumping = true;
        p->UpdateJumpAnimation(c.takeOff);
        if (c.recovery > 0.0f) {
            p->UpdateJumpAnimation(c.recovery);
        }
        EXPECT_NEAR(p->m_jumpLean, c.lean, 1e-3f);
        EXPECT_NEAR(p->m_jumpSwing, c.swing, 1e-3f);
        // Stride peaks at 0.35, so it gets a tolerance ten times tighter than the degree values.
        EXPECT_NEAR(p->m_jumpStride, c.stride, 1e-4f);
        // Only the case that ends exactly at the end of recovery goes on to check that the neutral
        // pose holds.
        if (c.recovery >= 0.29f) {
            // Twenty frames of 0.05 s carry the jump a full second past its end.
            for (int frame = 0; frame < 20; ++frame) {   // a long jump holds the neutral pose
                p->UpdateJumpAnimation(0.05f);
            }
            EXPECT_EQ(p->m_jumpLean, 0.0f);
            // An identity body matrix shows that the neutral pose is written, not only that the
            // lean value is zero.
            ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), glm::mat4(1.0f));
        }
    }
}

TEST_F(MotionPoses, JumpPartMatricesWithAndWithoutAnAttachedModel)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        p->m_jumping = true;
        // A 0.3 s update lands exactly on the take-off's peak.
        p->UpdateJumpAnimation(0.3f);   // lean 65, swing 65, stride 0.35
        const float s = 65.0f;
        const float k = 0.35f;
        // Body and head lean 13 degrees, a fifth of the lean of 65.
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), Rot(13.0f, kX));
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(13.0f, kX));
        if (!attached) {
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_SHOULDER), Rot(13.0f, kX));
            // The hand turns 1.5 × 65 = 97.5 degrees about a pivot 0.75 above its origin: move up,
            // rotate, move back.
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_HAND), Tr(0, 0.75f, 0) * Rot(1.5f * s, kX) * Tr(0, -0.75f, 0));
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT),
                             Tr(0, 0, 0.45f * k) * Rot(0.75f * s, kNegX) * Tr(0, 0, 0.45f * k));
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_FOOT), Tr(0, 0, 0.65f * k) * Rot(s, kNegX) * Tr(0, 0, k));
            // Without a model the leg matrix is never written and stays identity.
            EXPECT_EQ(p->m_leftLegMatrix, glm::mat4(1.0f));
            continue;
        }
        // With a model the leg gets its own matrix. It must differ from identity and match the
        // value stored in m_leftLegMatrix.
        const glm::mat4 leftLeg = P(*p, BODY_PART_MATRICES__LEFT_LEG, s, kNegX);
        EXPECT_NE(leftLeg, glm::mat4(1.0f));
        ExpectMatrixNear(p->m_leftLegMatrix, leftLeg);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_SHOULDER), P(*p, BODY_PART_MATRICES__LEFT_SHOULDER, 1.2f * s, kX));
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND),
                         P(*p, BODY_PART_MATRICES__RIGHT_HAND, 0.25f * s, glm::vec3(-1, 1, 0)));
        // The right foot is the leg at 0.75 × 65 = 48.75 degrees composed with the foot at -0.2 ×
        // 65 = -13 degrees.
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_FOOT), P(*p, BODY_PART_MATRICES__RIGHT_LEG, 0.75f * s, kNegX) *
                                                                P(*p, BODY_PART_MATRICES__RIGHT_FOOT, -0.2f * s, kX));
    }
}

TEST_F(MotionPoses, DoublingTheSpeedHalvesTheStepAndDoublesEverySwing)
{
    auto walkQuarterStep = [&](float speed) {
        auto p = MakeCharacter(false);
        p->m_speedFactor = speed;
        // A ramp timer at its full length skips the ramp-in, so the amplitude equals the speed
        // factor.
        p->m_walkRampTimer = p->m_walkRampLength;   // ramp done: amplitude = speed
        p->m_stepTimer = 0.0f;
        p->m_leadingLeg = 0;
        // With 0.05 / speed, speed 1 advances 0.05 s of a 0.2 s step and speed 2 advances 0.025 s
        // of a 0.1 s step. Both land at a quarter of the step, so only the amplitudes differ.
        p->UpdateMovementAnimation(0.05f / speed);   // a quarter of the 0.2 / a step
        return p;
    };
    auto slow = walkQuarterStep(1.0f);
    auto fast = walkQuarterStep(2.0f);
    EXPECT_FLOAT_EQ(slow->m_stepLength, 0.2f);
    EXPECT_FLOAT_EQ(fast->m_stepLength, 0.1f);
    // At a quarter phase the leg swing eases from -65 by +130, and the torso sway eases from 10 by
    // -20.
    EXPECT_NEAR(slow->m_legSwing, QuadInOut(0.25f, -65, 130, 1), 1e-3f);
    EXPECT_NEAR(slow->m_torsoSway, QuadInOut(0.25f, 10, -20, 1), 1e-4f);
    // At the same phase, doubling the speed factor must double every swing value.
    EXPECT_NEAR(fast->m_legSwing, 2.0f * slow->m_legSwing, 1e-3f);
    EXPECT_NEAR(fast->m_stride, 2.0f * slow->m_stride, 1e-5f);
    EXPECT_NEAR(fast->m_torsoSway, 2.0f * slow->m_torsoSway, 1e-4f);
    EXPECT_NEAR(fast->m_armSwing, 2.0f * slow->m_armSwing, 1e-3f);
}

TEST_F(MotionPoses, TheLeadingLegFlipsEachStepAndTheSwingReverses)
{
    auto p = MakeCharacter(false);
    p->m_speedFactor = 1.0f;
    p->m_walkRampTimer = p->m_walkRampLength;
    // At 0.0625 s a frame, 25 frames are enough for at least four changes of leading leg.
    const float dt = 0.0625f;
    int leg = p->m_leadingLeg;
    std::vector<int> flips;
    std::vector<float> swingAtStepEnd;
    for (int frame = 0; frame < 25; ++frame) {
        p->UpdateMovementAnimation(dt);
        // Records the frame and the leg swing each time the leading leg changes.
        if (p->m_leadingLeg != leg) {
            flips.push_back(frame);
            swingAtStepEnd.push_back(p->m_legSwing);
            leg = p->m_leadingLeg;
        }
    }
    ASSERT_GE(flips.size(), 4u);
    for (size_t i = 1; i < flips.size(); ++i) {
        EXPECT_EQ(flips[i] - flips[i - 1], 5);   // four frames of the 0.2 s step, one for the change
        // Each step's swing ends at the opposite sign of the one before, with a size of 65: the
        // end of a -65 to +65 ease.
        EXPECT_NEAR(swingAtStepEnd[i], -swingAtStepEnd[i - 1], 1e-3f);
        EXPECT_NEAR(std::fabs(swingAtStepEnd[i]), 65.0f, 1e-3f);
    }
}

TEST_F(MotionPoses, AWalkWithoutAmplitudeTakesNoStep)
{
    auto p = MakeCharacter(false);
    // A speed factor of 0 after a finished ramp gives the walk zero amplitude.
    p->m_speedFactor = 0.0f;
    p->m_walkRampTimer = p->m_walkRampLength;
    // A leftover swing of 30 must be cleared to 0, not held.
    p->m_legSwing = 30.0f;
    for (int frame = 0; frame < 10; ++frame) {
        p->UpdateMovementAnimation(0.1f);
    }
    // With no amplitude no step completes, so the leading leg never changes.
    EXPECT_EQ(p->m_leadingLeg, 0);
    for (float v : {p->m_legSwing, p->m_stride, p->m_torsoSway, p->m_armSwing}) {
        EXPECT_EQ(v, 0.0f);
    }
    ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT), glm::mat4(1.0f));
}

TEST_F(MotionPoses, WalkPartMatricesWithAndWithoutAnAttachedModel)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        p->m_speedFactor = 1.0f;
        p->m_walkRampTimer = p->m_walkRampLength;
        // A single 0.2 s update reaches the end of one step.
        p->UpdateMovementAnimation(0.2f);   // the step's end: leg 65, stride 0.5, sway -10, arms 90
        const float leg = 65.0f;
        const float stride = 0.5f;
        const float sway = -10.0f;
        const float arm = 90.0f;
        const float lean = 10.0f;
        // bend is shared by body, legs and head. It is a side tilt of -0.25 × -10 = 2.5 degrees
        // about Z plus the 10 degree lean about X.
        const glm::mat4 bend = Rot(-0.25f * sway, kZ) * Rot(lean, kX);
        // Body and legs twist opposite ways: with sway -10 the body turns +10 about Y and the legs
        // -10, and the head turns +4.
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), Rot(-sway, kY) * bend);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEGS), Rot(sway, kY) * bend);
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(-0.4f * sway, kY) * bend);
        if (!attached) {
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_SHOULDER), Rot(-0.4f * sway, kY) * bend);
            // The hand moves forward by 0.0215 × 10 = 0.215 and sideways by -0.3 × 0.5 = -0.15. It
            // then swings -90 about a pivot at 0.85 height.
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), Tr(0, 0, 0.0215f * lean) * Tr(-0.3f * stride, 0.85f, 0) *
                                                                    Rot(-arm, kX) * Tr(0, -0.85f, 0));
            // The feet mirror each other: the left moves forward by half the stride and the right
            // back by half.
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT),
                             Tr(0, 0, 0.5f * stride) * Rot(leg, kNegX) * Tr(0, 0, stride));
            ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_FOOT),
                             Tr(0, 0, -0.5f * stride) * Rot(-leg, kNegX) * Tr(0, 0, -stride));
            continue;
        }
        // With a model the arm swing is carried by the shoulder's matrix rather than by the hand.
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_SHOULDER), P(*p, BODY_PART_MATRICES__RIGHT_SHOULDER, -arm, kX));
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_HAND),
                         P(*p, BODY_PART_MATRICES__LEFT_HAND, 0.25f * arm, glm::vec3(1, 1, 0)));
        ExpectMatrixNear(p->m_rightLegMatrix, P(*p, BODY_PART_MATRICES__RIGHT_LEG, -leg, kNegX));
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT), P(*p, BODY_PART_MATRICES__LEFT_LEG, leg, kNegX) *
                                                               P(*p, BODY_PART_MATRICES__LEFT_FOOT, 0.45f * leg, kX));
    }
}

TEST_F(MotionPoses, HitReactionRecoilsAwayFromTheSideAndReturnsToExactlyZero)
{
    const struct {
        bool side1;
        bool side2;
        float pitch;
        float yaw;
    } sides[] = {{true, true, -15.0f, -15.0f}, {false, false, 15.0f, 15.0f}, {true, false, -15.0f, 15.0f}};
    for (const auto& side : sides) {
        SCOPED_TRACE(testing::Message() << side.side1 << side.side2);
        auto p = MakeCharacter(false);
        p->StartHitReaction(5.0f, 0.0f, glm::vec3(1, 0, 0), side.side1, side.side2, nullptr, 0, false, false, false);
        ASSERT_TRUE(p->m_hitReactionActive);
        // 0.125 s is the end of the recoil, so pitch, yaw and fling reach their full values.
        p->UpdateHitReactionAnimation(0.125f);   // the recoil's end
        EXPECT_FLOAT_EQ(p->m_hitPitch, side.pitch);
        EXPECT_FLOAT_EQ(p->m_hitYaw, side.yaw);
        // The fling is -130 whichever side was hit.
        EXPECT_FLOAT_EQ(p->m_hitFling, -130.0f);
        p->UpdateHitReactionAnimation(0.01f);   // into the hold
        // The hold keeps the recoil values unchanged.
        p->UpdateHitReactionAnimation(0.1f);
        EXPECT_FLOAT_EQ(p->m_hitPitch, side.pitch);
        p->UpdateHitReactionAnimation(0.01f);   // into the return
        ASSERT_EQ(p->m_hitReactionPhase, 2);
        for (float timer : {0.1f, 0.2f}) {
            // Updating by the difference puts the phase timer exactly at 0.1 s and then at 0.2 s.
            p->UpdateHitReactionAnimation(timer - p->m_hitReactionTimer);
            // The return lasts 0.275 s and follows a t^4 ease from -a to 0. At 0.1 s, t ≈ 0.364
            // and t^4 ≈ 0.0175, so a pitch of -15 has returned to about -14.74.
            const float t = timer / 0.275f;
            const float a = -side.pitch;
            EXPECT_NEAR(p->m_hitPitch, a * t * t * t * t - a, 1e-4f);
            EXPECT_NEAR(p->m_hitFling, 130.0f * t * t * t * t - 130.0f, 1e-3f);
        }
        // The remaining 0.075 s plus 1e-4 passes the end of the return, where the values must be
        // exactly zero rather than near it.
        p->UpdateHitReactionAnimation(0.075f + 1e-4f);
        EXPECT_EQ(p->m_hitPitch, 0.0f);
        EXPECT_EQ(p->m_hitYaw, 0.0f);
        EXPECT_EQ(p->m_hitFling, 0.0f);
        // One more update after the return ends the reaction.
        p->UpdateHitReactionAnimation(0.01f);
        EXPECT_FALSE(p->m_hitReactionActive);
    }
}

TEST_F(MotionPoses, HitReactionPartMatricesWithAndWithoutAnAttachedModel)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        // Hover pitch and float height show up in the matrices only when a model is attached.
        p->m_hoverPitch = 2.0f;
        p->m_floatHeight = 0.3f;
        p->StartHitReaction(5.0f, 0.0f, glm::vec3(1, 0, 0), true, false, nullptr, 0, false, false, false);
        // The hand's matrix is captured before the reaction so that it can be compared exactly
        // afterwards.
        const glm::mat4 leftHand = Part(*p, PLAYER_PART__LEFT_HAND);
        p->UpdateHitReactionAnimation(0.125f);   // pitch -15, yaw 15, fling -130
        const float pitch = -15.0f;
        const float yaw = 15.0f;
        const float fling = -130.0f;
        const glm::mat4 recoil = Rot(pitch, kX) * Rot(2.0f * yaw, kY);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT),
                         Rot(-pitch, kX) * Rot((attached ? -0.25f : -2.0f) * yaw, kY));
        if (!attached) {
            ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), recoil);
            ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(pitch, kX) * Rot(3.0f * yaw, kY));
            ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_HAND), Rot(pitch, kX) * Rot(3.0f * yaw, kY) *
                                                                   Tr(0.1f, 1.15f, 0.2f) * Rot(fling, kX) *
                                                                   Rot(15.0f, kZ) * Tr(0, -1, 0));
            continue;
        }
        // With a model the body carries the hover pitch of 2 and the float height of 0.3 before
        // the recoil. The legs use a pitch of 2.5 instead.
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), Rot(2.0f, kX) * Tr(0, 0.3f, 0) * recoil);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEGS), Rot(2.5f, kX) * Tr(0, 0.3f, 0) * recoil);
        // With a model the head turns only 0.1 × 15 = 1.5 degrees, against 3 × 15 = 45 without
        // one.
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), Rot(pitch, kX) * Rot(0.1f * yaw, kY));
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_SHOULDER),
                         P(*p, BODY_PART_MATRICES__RIGHT_SHOULDER, 0.4f * fling, kX));
        // Exact equality: the reaction writes nothing to the model's hand.
        EXPECT_EQ(Part(*p, PLAYER_PART__LEFT_HAND), leftHand);   // the model's hands are left alone
    }
}

TEST_F(MotionPoses, FallStartsUprightEndsLyingAndTheLyingPoseHoldsWhileKnockedOut)
{
    for (bool attached : {false, true}) {
        SCOPED_TRACE(attached);
        auto p = MakeCharacter(attached);
        const glm::mat4 turnOver90 = Rot(90.0f, kX) * Rot(180.0f, kY) * Rot(180.0f, kZ);
        // The lying offset depends on the model: 1 down with one attached, 0.2 up and 1 forward
        // without.
        const glm::mat4 lyingBody = attached ? Tr(0, -1, 0) * turnOver90 : Tr(0, 0.2f, 1) * turnOver90;
        // With a model the left foot and right wing stay identity while lying; without one they
        // take the body's lying matrix.
        const glm::mat4 lyingHead = attached ? glm::mat4(1.0f) : lyingBody;
        const glm::mat4 lyingHand =
            attached ? Tr(-0.5f, 0, -0.1f) * Rot(90, kY) * Rot(20, kZ) * Rot(-70, kX)
                     : Tr(-0.1f, 0, 0.65f) * Rot(90, kX) * Rot(90, kY) * Rot(200, kZ) * Rot(-70, kX);

        p->m_knockOutFalling = true;
        p->m_knockOutFallTimer = 0.0f;
        // A zero-length update at timer 0 writes the upright start pose.
        p->UpdateKnockOutAnimation(0.0f);
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), glm::mat4(1.0f));
        ExpectMatrixNear(Part(*p, PLAYER_PART__HEAD), glm::mat4(1.0f));
        ExpectMatrixNear(p->m_leftWingMatrix, glm::mat4(1.0f));

        // After 0.75 s the fall is on its last frame and the character is lying, but not yet
        // marked as knocked out.
        p->UpdateKnockOutAnimation(0.75f);   // the fall's last frame: lying
        EXPECT_FALSE(p->m_knockedOut);
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), lyingBody);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEGS), lyingBody);
        ExpectMatrixNear(Part(*p, PLAYER_PART__LEFT_FOOT), lyingHead);
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), lyingHand);
        ExpectMatrixNear(p->m_rightWingMatrix, lyingHead);

        // The frame the fall ends writes no fall matrix; the lying pose is written by the dead pose.
        const glm::mat4 marker = Tr(7, 7, 7);
        p->m_partMatrices[PLAYER_PART__BODY]->animationTransform = marker;
        // This update sets m_knockedOut and writes no fall matrix, so the marker survives.
        p->UpdateKnockOutAnimation(0.02f);
        EXPECT_TRUE(p->m_knockedOut);
        EXPECT_EQ(Part(*p, PLAYER_PART__BODY), marker);
        // UpdateDeadPose writes the lying pose again while the character is knocked out.
        p->UpdateDeadPose();
        ExpectMatrixNear(Part(*p, PLAYER_PART__BODY), lyingBody);
        ExpectMatrixNear(Part(*p, PLAYER_PART__RIGHT_HAND), lyingHand);
        if (attached) {
            ExpectMatrixNear(p->m_leftLegMatrix, glm::mat4(1.0f));
        }

        // Revived: the lying pose is no longer written.
        p->m_knockedOut = false;
        p->m_partMatrices[PLAYER_PART__BODY]->animationTransform = marker;
        // With m_knockedOut false, UpdateDeadPose leaves the body matrix alone.
        p->UpdateDeadPose();
        EXPECT_EQ(Part(*p, PLAYER_PART__BODY), marker);
    }
}

TEST_F(MotionPoses, TheFallBouncesBackTowardsUprightBeforeSettling)
{
    auto p = MakeCharacter(false);
    p->m_knockOutFalling = true;
    // Angle from the body's up axis: 90 lying, 0 upright.
    auto tilt = [&] {
        const glm::mat4 m = Part(*p, PLAYER_PART__BODY);
        return std::acos(std::fabs(m[1][1])) * 180.0f / kPosePi;
    };
    float lowestAfterFirstLanding = 90.0f;
    bool landed = false;
    // 75 frames of 0.01 s cover the whole 0.75 s fall.
    for (int frame = 0; frame < 75; ++frame) {
        p->UpdateKnockOutAnimation(0.01f);
        // A tilt above 87 degrees counts as landed.
        if (tilt() > 87.0f) {
            landed = true;
        } else if (landed) {
            // After the first landing, the lowest tilt shows how far the fall bounced back towards
            // upright.
            lowestAfterFirstLanding = std::min(lowestAfterFirstLanding, tilt());
        }
    }
    EXPECT_TRUE(landed);
    // Folded by fabs, the bounce to 112.5 gives 180 - 112.5 = 67.5, below 75.
    EXPECT_LT(lowestAfterFirstLanding, 75.0f);   // the first bounce rises to 112.5 degrees
    EXPECT_NEAR(tilt(), 90.0f, 1e-2f);
}

TEST_F(MotionPoses, FlyingGhostAndFloatingCharactersMoveWithTheirHoverOrFloatLayerInstead)
{
    const struct {
        const char* who;
        bool flying, ghost, floating, idle, attacking, jumping;
        bool hovers, floats, steps;
    } cases[] = {
        {"flying", true, false, false, false, false, false, true, false, false},
        {"flying, attacking", true, false, false, false, true, false, false, false, false},
        {"flying, idle", true, false, false, true, false, false, false, false, false},
        {"flying and floating", true, false, true, false, false, false, true, false, false},
        {"ghost", false, true, false, false, false, false, false, true, false},
        {"floating, jumping", false, false, true, false, false, true, false, true, false},
        {"floating, attacking", false, false, true, false, true, false, false, true, false},
        {"floating, idle", false, false, true, true, false, false, false, false, false},
        {"walking", false, false, false, false, false, false, false, false, true},
        {"walking, jumping", false, false, false, false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.who);
        auto p = MakeCharacter(false);
        p->m_flying = c.flying;
        p->m_ghost = c.ghost;
        p->m_floating = c.floating;
        p->m_idleOn = c.idle;
        p->m_attackAnimationRunning = c.attacking;
        p->m_jumping = c.jumping;
        p->m_speedFactor = 1.0f;
        p->m_walkRampTimer = p->m_walkRampLength;
        p->m_stepTimer = 0.0f;
        // Every clock starts at 0 with cycles of 1 s, so any advance shows as a timer above zero
        // after one update.
        p->m_hoverTimer = 0.0f;
        p->m_hoverHalfCycle = 1.0f;
        p->m_floatTimer = 0.0f;
        p->m_floatPhaseLength = 1.0f;
        // According to the table: flying hovers unless attacking or idle, and flying takes
        // precedence over floating. A ghost floats. Floating floats unless idle, even while
        // jumping or attacking. Only a plain walk without a jump steps.
        p->UpdateMovementAnimation(0.05f);
        EXPECT_EQ(p->m_hoverTimer > 0.0f, c.hovers);
        EXPECT_EQ(p->m_floatTimer > 0.0f, c.floats);
        EXPECT_EQ(p->m_stepTimer > 0.0f, c.steps);
        if (c.hovers || c.floats) {
            // While a hover or float layer runs, no leg swing is added on top.
            EXPECT_EQ(p->m_legSwing, 0.0f);   // no walk cycle on top
        }
    }
}
