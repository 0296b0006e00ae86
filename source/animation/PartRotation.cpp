#include "animation/PartRotation.h"

#include "render/QbtMatrix.h"

#include <glm/geometric.hpp>

#include <cmath>

glm::mat4 RotatePartAboutPivot(float scale, const QbtMatrix* part, float angle, const glm::vec3& axis)
{
    // The rotation about the normalised axis (the same matrix glm::rotate builds).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // Most axes are unit axes already.
    const float length2 = glm::dot(axis, axis);
    const glm::vec3 a = length2 == 1.0f ? axis : axis / std::sqrt(length2);
    const glm::vec3 t = (1.0f - c) * a;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(c + t.x * a.x, t.x * a.y + s * a.z, t.x * a.z - s * a.y, 0.0f);
    m[1] = glm::vec4(t.y * a.x - s * a.z, c + t.y * a.y, t.y * a.z + s * a.x, 0.0f);
    m[2] = glm::vec4(t.z * a.x + s * a.y, t.z * a.y - s * a.x, c + t.z * a.z, 0.0f);
    if (!part) {
        return m;
    }
    // scale(s) x translate(j) x R x translate(-j) x scale(1/s) with j = p + q keeps R and moves the
    // origin by s (j - R j): the joint, at model scale, stays where it is.
    const glm::vec3 joint = glm::vec3(part->position) + part->pivot;
    const glm::vec3 turned = glm::vec3(m[0]) * joint.x + glm::vec3(m[1]) * joint.y + glm::vec3(m[2]) * joint.z;
    m[3] = glm::vec4(scale * (joint - turned), 1.0f);
    return m;
}
