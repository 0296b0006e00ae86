/*
 * Moves and turns a single camera while keeping forward, right and up orthonormal and the look-at
 * point at position plus distance times forward. Rotations build quaternions from degrees and
 * apply them to the eye's offset from a pivot and to each frame axis. StartMove sets up an eased
 * move that AdvanceMove steps once per frame. The orbit and pivot rotations also turn the move's
 * start and target, so the move follows the turn.
 */
#include "core/Camera.h"

#include "core/MathConstants.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// Half the angle in radians, e.g. 180 degrees gives pi/2 and the quaternion (0, axis). The axis is
// expected to be of unit length.
glm::quat AxisAngle(const glm::vec3& axis, float degrees)
{
    const float half = degrees * kPi / 180.0f * 0.5f;
    const glm::vec3 v = axis * std::sin(half);
    return glm::quat(std::cos(half), v.x, v.y, v.z);
}

// Rotates v by a unit quaternion with the cross-product form v + 2w(u×v) + 2u×(u×v), without
// building a matrix.
glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v)
{
    const glm::vec3 u(q.x, q.y, q.z);
    return v + 2.0f * (q.w * glm::cross(u, v) + glm::cross(u, glm::cross(u, v)));
}

} // namespace

Camera::Camera(Renderer* renderer)
    : m_renderer(renderer)
    , m_position(0.0f)
    , m_up(0.0f, 1.0f, 0.0f)
    , m_forward(0.0f, 0.0f, -1.0f)
    , m_right(1.0f, 0.0f, 0.0f)
    , m_moveActive(false)
    , m_moveTarget(0.0f)
    , m_moveStart(0.0f)
    , m_moveElapsed(0.0f)
    , m_moveDuration(0.0f)
    , m_moveEasing(LinearTween)
    , m_distance(10.0f)
    , m_minDistance(5.0f)
    , m_maxDistance(40.0f)
{
}

void Camera::LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up)
{
    m_position = eye;
    const glm::vec3 d = target - eye;
    m_distance = glm::length(d);
    // Right comes from forward × up, and up is then rebuilt from right × forward. The frame is
    // therefore orthonormal even when the given up is not perpendicular to the view.
    m_forward = d / m_distance;
    m_right = glm::normalize(glm::cross(m_forward, up));
    m_up = glm::normalize(glm::cross(m_right, m_forward));
}

glm::vec3 Camera::GetPointAlongForward() const
{
    return m_position + m_distance * m_forward;
}

void Camera::StartMove(const glm::vec3& target, float duration, EasingFunction easing)
{
    m_moveActive = true;
    m_moveTarget = target;
    m_moveStart = m_position;
    m_moveElapsed = 0.0f;
    m_moveDuration = duration;
    m_moveEasing = easing;
}

void Camera::AdvanceMove(float dt)
{
    if (!m_moveActive) {
        return;
    }
    // Steps while elapsed is below the duration, so the frame after it passes the duration ends
    // the move. The curves already return the target once t reaches d.
    if (m_moveElapsed < m_moveDuration) {
        m_moveElapsed += dt;
        const glm::vec3 change = m_moveTarget - m_moveStart;
        for (int i = 0; i < 3; ++i) {
            // Each axis is eased separately from its own start by its own change.
            m_position[i] = m_moveEasing(m_moveElapsed, m_moveStart[i], change[i], m_moveDuration);
        }
    } else {
        m_moveActive = false;
    }
}

float Camera::Zoom(float delta)
{
    const float next = m_distance + delta;
    // Clamping leaves the eye in place and moves the look-at point instead. At distance 38, max 40
    // and delta 5, the distance becomes 40 with the eye unmoved.
    if (next <= m_minDistance) {
        m_distance = m_minDistance;
    } else if (next >= m_maxDistance) {
        m_distance = m_maxDistance;
    } else {
        m_distance = next;
        // The eye moves so that the look-at point stays where it was.
        m_position -= delta * m_forward;
    }
    return m_distance;
}

void Camera::RotateAroundLookAt(float pitch, float yaw, float roll)
{
    // Pitch turns about the right axis, yaw about up and roll about forward, all measured before
    // the turn.
    const glm::quat q = AxisAngle(m_right, pitch) * AxisAngle(m_up, yaw) * AxisAngle(m_forward, roll);
    const glm::vec3 pivot = GetPointAlongForward();
    m_position = pivot + Rotate(q, m_position - pivot);
    m_right = glm::normalize(Rotate(q, m_right));
    m_forward = glm::normalize(Rotate(q, m_forward));
    m_up = glm::normalize(Rotate(q, m_up));
}

void Camera::OrbitAroundLookAt(const glm::vec3& axis, float angle)
{
    const glm::quat q = AxisAngle(axis, angle);
    // This offset uses the current forward and is reused below for the move's end points.
    const glm::vec3 offset = m_distance * m_forward;
    const glm::vec3 pivot = m_position + offset;
    m_position = pivot + Rotate(q, m_position - pivot);
    // The move's end points orbit their own look-at points, running or not.
    const glm::vec3 targetPivot = m_moveTarget + offset;
    m_moveTarget = targetPivot + Rotate(q, m_moveTarget - targetPivot);
    const glm::vec3 startPivot = m_moveStart + offset;
    m_moveStart = startPivot + Rotate(q, m_moveStart - startPivot);
    m_right = glm::normalize(Rotate(q, m_right));
    m_forward = glm::normalize(Rotate(q, m_forward));
    m_up = glm::normalize(Rotate(q, m_up));
}

void Camera::RotateAroundPivot(const glm::vec3& axis, const glm::vec3& pivot, float angle)
{
    const glm::quat q = AxisAngle(axis, angle);
    m_position = pivot + Rotate(q, m_position - pivot);
    // Unlike OrbitAroundLookAt, the move's end points turn only while a move is running.
    if (m_moveActive) {
        m_moveTarget = pivot + Rotate(q, m_moveTarget - pivot);
        m_moveStart = pivot + Rotate(q, m_moveStart - pivot);
    }
    m_right = glm::normalize(Rotate(q, m_right));
    m_forward = glm::normalize(Rotate(q, m_forward));
    m_up = glm::normalize(Rotate(q, m_up));
}
