/*
 * Tests the standalone Camera, built here without an owner, covering its look-at frame, its zoom,
 * its rotations and its eased move. `LookAt` sets the eye, the orthonormal frame and the distance
 * to the target, and `GetPointAlongForward` serves throughout as the look-at point that zooms and
 * orbits must keep. Rotations come in three kinds: about the look-at point by pitch, yaw and roll,
 * about an axis through the look-at point, and about an arbitrary pivot. The move end points
 * `m_moveStart` and `m_moveTarget` turn with orbits always, and with pivot turns only while a move
 * runs. `StartMove` and `AdvanceMove` drive an eased move that ends one frame after reaching its
 * target.
 */
#include "core/Camera.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

// Default tolerance; full turns check positions at a looser 1e-3, since an eye about 25 units out
// gathers rounding over 360 degrees.
constexpr float kEps = 1e-4f;

void ExpectVec(const glm::vec3& actual, const glm::vec3& expected, float eps = kEps)
{
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

Camera StartCamera()
{
    Camera camera(nullptr);
    // Eye at (14, 14, 16) looking at the origin, so the distance is √(196 + 196 + 256) = √648 ≈
    // 25.46.
    camera.LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

} // namespace

TEST(Camera, LookAtBuildsAnOrthonormalFrame)
{
    const Camera camera = StartCamera();
    EXPECT_NEAR(camera.m_distance, glm::length(glm::vec3(14.0f, 14.0f, 16.0f)), kEps);
    ExpectVec(camera.GetPointAlongForward(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::dot(camera.m_forward, camera.m_up), 0.0f, kEps);
    EXPECT_NEAR(glm::dot(camera.m_forward, camera.m_right), 0.0f, kEps);
    EXPECT_NEAR(glm::length(camera.m_up), 1.0f, kEps);
    // Right is forward crossed with the world up, not with the camera's own up.
    ExpectVec(camera.m_right, glm::normalize(glm::cross(camera.m_forward, glm::vec3(0.0f, 1.0f, 0.0f))));
    // The eye stands above its target, so the frame's up keeps a positive y.
    EXPECT_GT(camera.m_up.y, 0.0f);
}

TEST(Camera, ZoomStopsAtTheLimitsWithoutMovingTheEye)
{
    const struct {
        float distance, delta, expectedDistance;
        bool eyeMoves;
    } cases[] = {
        {5.2f, -0.5f, 5.0f, false},   // below the minimum: clamped, eye stays
        {39.8f, 0.5f, 40.0f, false},  // above the maximum
        {10.0f, -0.5f, 9.5f, true},   // inside: the eye moves 0.5 along forward
        {10.0f, 2.0f, 12.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance + c.delta);
        Camera camera(nullptr);
        camera.LookAt(glm::vec3(0.0f, 0.0f, c.distance), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 eye = camera.m_position;
        const glm::vec3 lookAt = camera.GetPointAlongForward();
        camera.Zoom(c.delta);
        EXPECT_NEAR(camera.m_distance, c.expectedDistance, kEps);
        if (c.eyeMoves) {
            // The eye moves by −delta along forward, so a delta of −0.5 brings it 0.5 towards the
            // target while the look-at point stays put.
            ExpectVec(camera.m_position, eye - c.delta * camera.m_forward);
            ExpectVec(camera.GetPointAlongForward(), lookAt);
        } else {
            ExpectVec(camera.m_position, eye);
        }
    }
}

TEST(Camera, ZoomFromTenMovesTheEyeHalfAUnitTowardsTheTarget)
{
    Camera camera = StartCamera();
    // Zooming by 10 − 25.46 lands inside the limits, so the eye moves along forward to a distance
    // of exactly 10.
    camera.Zoom(10.0f - camera.m_distance); // distance 10, same eye direction
    const glm::vec3 eye = camera.m_position;
    const glm::vec3 lookAt = camera.GetPointAlongForward();
    camera.Zoom(-0.5f);
    EXPECT_NEAR(glm::length(camera.m_position - eye), 0.5f, kEps);
    ExpectVec(camera.m_position, eye + 0.5f * camera.m_forward);
    ExpectVec(camera.GetPointAlongForward(), lookAt);
}

TEST(Camera, RotationsOrbitTheLookAtPointAndKeepTheDistance)
{
    Camera camera(nullptr);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The arguments run pitch, yaw, roll; a 90-degree yaw swings the eye from (0, 0, 10) to (10,
    // 0, 0), now facing −x.
    camera.RotateAroundLookAt(0.0f, 90.0f, 0.0f); // yaw about up: the eye swings to the side
    ExpectVec(camera.GetPointAlongForward(), glm::vec3(0.0f));
    EXPECT_NEAR(camera.m_distance, 10.0f, kEps);
    ExpectVec(camera.m_position, glm::vec3(10.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_forward, glm::vec3(-1.0f, 0.0f, 0.0f));

    // An orbit of −90 degrees about the vertical undoes that yaw.
    camera.OrbitAroundLookAt(glm::vec3(0.0f, 1.0f, 0.0f), -90.0f);
    ExpectVec(camera.m_position, glm::vec3(0.0f, 0.0f, 10.0f));
    ExpectVec(camera.m_forward, glm::vec3(0.0f, 0.0f, -1.0f));

    camera.RotateAroundLookAt(30.0f, 0.0f, 0.0f); // pitch about right
    ExpectVec(camera.GetPointAlongForward(), glm::vec3(0.0f));
    EXPECT_NEAR(glm::dot(camera.m_forward, camera.m_up), 0.0f, kEps);
}

TEST(Camera, AFullTurnAboutAnyAxisReturnsTheFrame)
{
    // The vertical axis and a tilted unit axis; each must come back after a full turn of all three
    // kinds.
    const glm::vec3 axes[] = {glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(glm::vec3(1.0f, 2.0f, 3.0f))};
    for (const glm::vec3& axis : axes) {
        Camera camera = StartCamera();
        const Camera before = camera;
        camera.OrbitAroundLookAt(axis, 360.0f);
        ExpectVec(camera.m_position, before.m_position, 1e-3f);
        ExpectVec(camera.m_forward, before.m_forward);
        ExpectVec(camera.m_up, before.m_up);
        camera.RotateAroundPivot(axis, glm::vec3(3.0f, 0.0f, -2.0f), 360.0f);
        ExpectVec(camera.m_position, before.m_position, 1e-3f);
        // A full turn on each of pitch, yaw and roll at once.
        camera.RotateAroundLookAt(360.0f, 360.0f, 360.0f);
        ExpectVec(camera.m_position, before.m_position, 1e-3f);
        ExpectVec(camera.m_right, before.m_right);
    }
}

TEST(Camera, MoveEndPointsFollowOrbitsButNotIdlePivotTurns)
{
    Camera camera(nullptr);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // The end points are set by hand without `StartMove`, so no move is running.
    camera.m_moveTarget = glm::vec3(2.0f, 0.0f, 10.0f);
    camera.m_moveStart = glm::vec3(0.0f, 0.0f, 10.0f);

    // No move running: a pivot turn leaves both end points alone.
    camera.RotateAroundPivot(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f), 90.0f);
    ExpectVec(camera.m_moveTarget, glm::vec3(2.0f, 0.0f, 10.0f));
    ExpectVec(camera.m_moveStart, glm::vec3(0.0f, 0.0f, 10.0f));
    ExpectVec(camera.m_position, glm::vec3(10.0f, 0.0f, 0.0f));

    // An orbit carries them about their own look-at points, running or not.
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Each end point turns about its own look-at point: (2, 0, 10) looks at (2, 0, 0), and its
    // offset (0, 0, 10) turns to (10, 0, 0), giving (12, 0, 0).
    camera.OrbitAroundLookAt(glm::vec3(0.0f, 1.0f, 0.0f), 90.0f);
    ExpectVec(camera.m_moveTarget, glm::vec3(12.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_moveStart, glm::vec3(10.0f, 0.0f, 0.0f));

    // A running move turns with a pivot turn.
    camera.StartMove(glm::vec3(10.0f, 0.0f, 4.0f), 1.0f, LinearTween);
    camera.RotateAroundPivot(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(0.0f), -90.0f);
    ExpectVec(camera.m_moveTarget, glm::vec3(-4.0f, 0.0f, 10.0f));
    ExpectVec(camera.m_moveStart, glm::vec3(0.0f, 0.0f, 10.0f));
}

TEST(Camera, EasedMoveRunsForItsDurationThenEnds)
{
    Camera camera(nullptr);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    camera.StartMove(glm::vec3(4.0f, 2.0f, 10.0f), 1.0f, LinearTween);
    EXPECT_TRUE(camera.m_moveActive);
    ExpectVec(camera.m_moveStart, glm::vec3(0.0f, 0.0f, 10.0f));
    for (int i = 0; i < 4; ++i) {
        camera.AdvanceMove(0.25f);
    }
    ExpectVec(camera.m_position, glm::vec3(4.0f, 2.0f, 10.0f));
    // Four quarter steps land on the target, but the move only ends on the following step.
    EXPECT_TRUE(camera.m_moveActive); // ends on the next frame, where it stands
    camera.AdvanceMove(0.25f);
    EXPECT_FALSE(camera.m_moveActive);
    ExpectVec(camera.m_position, glm::vec3(4.0f, 2.0f, 10.0f));

    // A second move replaces a running one, starting from where the eye is.
    camera.StartMove(glm::vec3(0.0f), 2.0f, EaseInQuad);
    camera.AdvanceMove(1.0f);
    // Halfway through the two-second move, EaseInQuad gives 0.5² = 0.25 of the way to the origin,
    // leaving the eye at 0.75 of its start.
    ExpectVec(camera.m_position, glm::vec3(4.0f, 2.0f, 10.0f) * 0.75f);
}

TEST(Camera, CombinedTurnAppliesRollThenYawThenPitch)
{
    // Pitch 90 and yaw 90 together: the yaw about up acts first, then the pitch about right. The
    // other order would leave the eye at (0, -10, 0).
    Camera camera(nullptr);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Pitch 90 and yaw 90 in one call, in the argument order pitch, yaw, roll.
    camera.RotateAroundLookAt(90.0f, 90.0f, 0.0f);
    ExpectVec(camera.m_position, glm::vec3(10.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_forward, glm::vec3(-1.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_up, glm::vec3(0.0f, 0.0f, 1.0f));
    ExpectVec(camera.m_right, glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_NEAR(camera.m_distance, 10.0f, kEps);

    // Yaw 90 with roll 90: the roll about forward acts first and leaves the eye on its axis, so only
    // the frame turns before the yaw swings the eye aside.
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Roll 90 with yaw 90; the eye ends where the yaw alone puts it, and only up differs from the
    // first case.
    camera.RotateAroundLookAt(0.0f, 90.0f, 90.0f);
    ExpectVec(camera.m_position, glm::vec3(10.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_forward, glm::vec3(-1.0f, 0.0f, 0.0f));
    ExpectVec(camera.m_up, glm::vec3(0.0f, 0.0f, -1.0f));
    ExpectVec(camera.GetPointAlongForward(), glm::vec3(0.0f));
}
