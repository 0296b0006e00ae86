#include "animation/PartRotation.h"

#include "render/QbtMatrix.h"

#include <glm/gtc/matrix_transform.hpp>

glm::mat4 RotatePartAboutPivot(float scale, const QbtMatrix* part, float angle, const glm::vec3& axis)
{
    const glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), angle, glm::normalize(axis));
    if (!part) {
        return rotation;
    }
    const glm::vec3 joint = glm::vec3(part->position) + part->pivot;
    const glm::mat4 toJoint = glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(scale)), joint);
    const glm::mat4 fromJoint = glm::scale(glm::translate(glm::mat4(1.0f), -joint), glm::vec3(1.0f / scale));
    return toJoint * rotation * fromJoint;
}
