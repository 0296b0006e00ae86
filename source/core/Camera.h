#pragma once
// The one viewpoint the world is drawn from: an eye with an orthonormal frame and a distance to the
// point it looks at (always position + distance x forward). Angles are in degrees.

#include "core/Easing.h"

#include <glm/vec3.hpp>

class Renderer;

class Camera {
public:
    explicit Camera(Renderer* renderer);

    void LookAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up);
    glm::vec3 GetPointAlongForward() const;
    void StartMove(const glm::vec3& target, float duration, EasingFunction easing);
    // Advances the eased move by one frame; ends it once its duration has passed.
    void AdvanceMove(float dt);
    // Returns the new distance.
    float Zoom(float delta);
    void RotateAroundLookAt(float pitch, float yaw, float roll);
    void OrbitAroundLookAt(const glm::vec3& axis, float angle);
    void RotateAroundPivot(const glm::vec3& axis, const glm::vec3& pivot, float angle);

    Renderer* m_renderer;
    glm::vec3 m_position;
    glm::vec3 m_up;
    glm::vec3 m_forward;
    glm::vec3 m_right;
    bool m_moveActive;
    glm::vec3 m_moveTarget;
    glm::vec3 m_moveStart;
    float m_moveElapsed;
    float m_moveDuration;
    EasingFunction m_moveEasing;
    float m_distance;
    float m_minDistance;
    float m_maxDistance;
};
