#pragma once
// R(degrees, axis) of the character pose tables and the write of one part's animation transform,
// shared by the attack, charging and motion pose layers.

#include "animation/PartRotation.h"
#include "render/QbtMatrix.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline glm::mat4 PartTurn(float degrees, const glm::vec3& axis)
{
    return RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(degrees), axis);
}

// A missing part is skipped.
inline void WritePartTransform(QbtMatrix* part, const glm::mat4& matrix)
{
    if (part) {
        part->animationTransform = matrix;
    }
}
