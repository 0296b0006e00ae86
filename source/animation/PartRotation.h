#pragma once
// Rotations of a model part about its own joint, shared by the character model's pose layers and the
// battle character's animation.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

struct QbtMatrix;

// Degrees to radians with the game's pi (3.1415927), in single precision.
inline float DegreesToRadians(float degrees)
{
    return degrees * 3.1415927f / 180.0f;
}

// scale(s) x translate(p) x translate(q) x rotate(angle, axis) x translate(-q) x translate(-p) x scale(1/s),
// with p the part's integer position and q its pivot: the part turns about its joint in a model drawn at
// scale s. The axis is normalised; without a part the result is the plain rotation about the origin.
glm::mat4 RotatePartAboutPivot(float scale, const QbtMatrix* part, float angle, const glm::vec3& axis);
