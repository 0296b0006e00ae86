/*
 * Tests the random helpers, the easing curves and the Euler rotation matrix. Easing functions are
 * called as f(t, start, change, duration). They are checked at their ends, at known midpoints and
 * against their lookup by name. The rotation is checked by turning unit vectors.
 */
#include "core/Easing.h"
#include "core/Random.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(Random, NoByteIsEver255)
{
    for (int i = 0; i < 20000; ++i) {
        const uint32_t v = RandomUInt32();
        for (int b = 0; b < 4; ++b) {
            // Each of the four bytes of every draw is checked, so a single 255 in 20,000 draws
            // fails the test.
            ASSERT_LE((v >> (8 * b)) & 0xFFu, 254u);
        }
    }
}

TEST(Random, ClosedRange)
{
    std::set<uint32_t> seen;
    for (int i = 0; i < 3000; ++i) {
        // Both bounds are included: each of the 3,000 draws over 1 to 3 must fall in range, and
        // together they must hit all three values.
        const uint32_t v = RandomIntInRange(1, 3);
        ASSERT_GE(v, 1u);
        ASSERT_LE(v, 3u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(RandomIntInRange(5, 5), 5u);
    }
}

TEST(Easing, EveryCurveStartsAtStartAndEndsAtStartPlusChange)
{
    const struct {
        const char* name;
        EasingFunction f;
    } curves[] = {
        {"LinearTween", LinearTween}, {"EaseInQuad", EaseInQuad}, {"EaseOutQuad", EaseOutQuad},
        {"EaseInOutQuad", EaseInOutQuad}, {"EaseInQuart", EaseInQuart}, {"EaseOutQuart", EaseOutQuart},
        {"EaseInOutQuart", EaseInOutQuart}, {"EaseInBack", EaseInBack}, {"EaseOutBack", EaseOutBack},
        {"EaseInBackIntense", EaseInBackIntense}, {"EaseOutBackIntense", EaseOutBackIntense},
        {"EaseInBounce", EaseInBounce}, {"EaseOutBounce", EaseOutBounce},
    };
    for (const auto& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindEasingFunction(c.name), c.f);
        // With start 3, change 7 and duration 2, t = 0 gives 3 and t = 2 gives exactly 10. At t =
        // 5, past the duration, the result must still be 10, so no curve runs past its end.
        EXPECT_NEAR(c.f(0.0f, 3.0f, 7.0f, 2.0f), 3.0f, 1e-5f);
        EXPECT_EQ(c.f(2.0f, 3.0f, 7.0f, 2.0f), 10.0f);
        EXPECT_EQ(c.f(5.0f, 3.0f, 7.0f, 2.0f), 10.0f);
    }
    EXPECT_EQ(FindEasingFunction("EaseSideways"), nullptr);
}

TEST(Easing, CurveShapes)
{
    // Midpoints and the constants of the back and bounce curves.
    EXPECT_FLOAT_EQ(LinearTween(0.5f, 0.0f, 1.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(EaseInQuad(0.5f, 0.0f, 1.0f, 1.0f), 0.25f);
    EXPECT_FLOAT_EQ(EaseOutQuad(0.5f, 0.0f, 1.0f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(EaseInOutQuad(0.25f, 0.0f, 1.0f, 1.0f), 0.125f);
    EXPECT_FLOAT_EQ(EaseInOutQuad(0.75f, 0.0f, 1.0f, 1.0f), 0.875f);
    EXPECT_FLOAT_EQ(EaseInQuart(0.5f, 0.0f, 1.0f, 1.0f), 0.0625f);
    EXPECT_FLOAT_EQ(EaseOutQuart(0.5f, 0.0f, 1.0f, 1.0f), 0.9375f);
    // In-back here is p squared times (1.70158p − 0.70158), so at p = 0.5 it is 0.25 × 0.14921.
    // The intense form uses 2.70158 and 1.70158 instead.
    EXPECT_FLOAT_EQ(EaseInBack(0.5f, 0.0f, 1.0f, 1.0f), 0.25f * (1.70158f * 0.5f - 0.70158f));
    EXPECT_FLOAT_EQ(EaseInBackIntense(0.5f, 0.0f, 1.0f, 1.0f), 0.25f * (2.70158f * 0.5f - 1.70158f));
    // 0.2 falls in out-bounce's first piece, 7.5625p², which gives 0.3025. The values 0.5 and 0.99
    // fall in pieces shifted by 1.5/2.75 plus 0.75 and by 2.625/2.75 plus 0.984375. In-bounce at p
    // mirrors this as 1 minus out-bounce at 1 − p.
    EXPECT_FLOAT_EQ(EaseOutBounce(0.2f, 0.0f, 1.0f, 1.0f), 7.5625f * 0.04f);
    EXPECT_FLOAT_EQ(EaseOutBounce(0.5f, 0.0f, 1.0f, 1.0f), 7.5625f * std::pow(0.5f - 1.5f / 2.75f, 2.0f) + 0.75f);
    EXPECT_FLOAT_EQ(EaseOutBounce(0.99f, 0.0f, 1.0f, 1.0f),
                    7.5625f * std::pow(0.99f - 2.625f / 2.75f, 2.0f) + 0.984375f);
    EXPECT_FLOAT_EQ(EaseInBounce(0.8f, 0.0f, 1.0f, 1.0f), 1.0f - EaseOutBounce(0.2f, 0.0f, 1.0f, 1.0f));

    // EaseInBack dips below the start until p = 0.70158 / 1.70158; EaseOutBack overshoots.
    EXPECT_LT(EaseInBack(0.2f, 0.0f, 1.0f, 1.0f), 0.0f);
    // The in-back root is 0.70158 / 1.70158 ≈ 0.4123, so the curve is still below zero at 0.41 and
    // above zero at 0.42.
    EXPECT_LT(EaseInBack(0.41f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_GT(EaseInBack(0.42f, 0.0f, 1.0f, 1.0f), 0.0f);
    EXPECT_GT(EaseOutBack(0.8f, 0.0f, 1.0f, 1.0f), 1.0f);
}

TEST(EulerRotation, TurnsAboutXThenYThenZ)
{
    glm::mat4 m;
    const float half = 1.57079632679f;
    MakeEulerRotationMatrix(m, half, 0.0f, 0.0f);
    // A rotation of π/2 about X turns +Y into +Z. Adding π/2 about Y then carries that +Z to +X,
    // which only holds if X is applied first. Setting w to 0 keeps translation out of the result.
    glm::vec4 v = m * glm::vec4(0, 1, 0, 0);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 1.0f, 1e-6f);

    MakeEulerRotationMatrix(m, half, half, 0.0f);
    v = m * glm::vec4(0, 1, 0, 0);
    EXPECT_NEAR(v.x, 1.0f, 1e-6f);
    EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    EXPECT_NEAR(v.z, 0.0f, 1e-6f);

    MakeEulerRotationMatrix(m, 0.0f, 0.0f, half);
    // A rotation of π/2 about Z alone turns +X into +Y.
    v = m * glm::vec4(1, 0, 0, 0);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);
}
