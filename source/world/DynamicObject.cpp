/*
 * Builds a multi-part object from its description through the ObjectManager and animates it in two
 * independent ways each frame. UpdateTweens eases the whole object's position, scale and an outer
 * rotation. UpdateParts moves each part through its looping list of eased rotation steps. Both
 * finish by having the parts compose their transforms from the object's position, rotation and
 * scale, so those fields must be current before either call. Remove and SetVisible walk the nodes
 * of every part.
 */
#include "world/DynamicObject.h"

#include "world/ObjectManager.h"
#include "world/WorldObject.h"

#include <glm/trigonometric.hpp>

DynamicObject::DynamicObject(ObjectManager* owner, const std::string& objectName, const glm::vec3& objectPosition,
                             const glm::vec3& objectRotation, float objectScale)
    : manager(owner)
    , removed(false)
    , hasParentTile(false)
    , parentTile(nullptr)
    , name(objectName)
    , position(objectPosition)
    , rotation(objectRotation)
    , scale(objectScale)
    , model(nullptr)
{
    positionTween.start = positionTween.end = position;
    rotationTween.start = rotationTween.end = rotation;
    scaleTween.start = scaleTween.end = scale;
    // With no manager the object gets no parts and is not appended to any manager's list.
    if (!manager) {
        return;
    }
    // Parts are composed only when the description loaded, but the object is registered either
    // way.
    if (manager->LoadDynamicObjectFile(this, name)) {
        ComposeParts(glm::vec3(0.0f));
    }
    manager->m_dynamicObjects.push_back(this);
}

DynamicObject::~DynamicObject()
{
    parts.clear();
}

void DynamicObject::ComposeParts(const glm::vec3& outerRotation)
{
    for (auto& part : parts) {
        part->ComposeTransform(position, rotation, outerRotation, scale);
    }
}

void DynamicObject::UpdateTweens(float dt)
{
    glm::vec3 newPosition(0.0f);
    glm::vec3 outerRotation(0.0f);
    float newScale = 0.0f;
    const bool movedPosition = positionTween.Advance(dt, newPosition);
    const bool turned = rotationTween.Advance(dt, outerRotation);
    const bool scaled = scaleTween.Advance(dt, newScale);
    // The frame a tween reaches its end applies the end value; the frame it stops composes nothing.
    if (!positionTween.active && !rotationTween.active && !scaleTween.active) {
        return;
    }
    if (movedPosition) {
        position = newPosition;
    }
    if (scaled) {
        scale = newScale;
    }
    // The outer turn is passed only while the rotation tween still runs. On the frame it finishes,
    // active is already false, so the parts compose with no outer turn.
    ComposeParts((turned && rotationTween.active) ? outerRotation : glm::vec3(0.0f));
}

void DynamicObject::UpdateParts(float dt)
{
    for (auto& part : parts) {
        if (part->steps.empty()) {
            continue;
        }
        // An index outside the step list restarts the cycle at the first step.
        if (part->stepIndex < 0 || part->stepIndex >= static_cast<int>(part->steps.size())) {
            part->stepIndex = 0;
        }
        const RotationStep& step = part->steps[part->stepIndex];
        if (part->stepTimer < step.duration) {
            part->stepTimer += dt;
            glm::vec3 angles(0.0f);
            for (int axis = 0; axis < 3; ++axis) {
                // Step angles are in degrees and are added to the object's base rotation, which is
                // in radians; for example a step from 0 to 10 degrees on an object turned 1.57 rad
                // eases that axis from 1.57 to about 1.745.
                const float from = glm::radians(step.from[axis]) + rotation[axis];
                const float to = glm::radians(step.to[axis]) + rotation[axis];
                // The easing curve takes (time, begin, change, duration), so it is passed the
                // distance to travel, not the end angle.
                angles[axis] = step.easing(part->stepTimer, from, to - from, step.duration);
            }
            part->ComposeTransform(position, angles, glm::vec3(0.0f), scale);
        } else {
            // The end angle holds for this frame; the next step starts from its own beginning.
            part->stepIndex = (part->stepIndex + 1) % static_cast<int>(part->steps.size());
            part->stepTimer = 0.0f;
        }
    }
}

// The parts stay allocated and only their instances go; the removed flag lets the manager free the
// object later.
void DynamicObject::Remove()
{
    for (auto& part : parts) {
        for (auto& node : part->nodes) {
            node->RemoveInstances();
        }
    }
    removed = true;
}

void DynamicObject::SetVisible(bool visible)
{
    for (auto& part : parts) {
        for (auto& node : part->nodes) {
            node->SetVisible(visible);
        }
    }
}
