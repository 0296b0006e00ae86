// What the exploring character sees (interactable objects and characters in its view cone, with the
// seen characters' highlight fades) and the bump a walking battle character gives those it passes.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "party/CharacterManager.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "world/ObjectManager.h"
#include "world/WorldObject.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The angle between the direction from one point to another and a unit axis; 0 at the same point.
float AngleToward(const glm::vec3& from, const glm::vec3& to, const glm::vec3& axis)
{
    const glm::vec3 offset = to - from;
    const float length = glm::length(offset);
    if (length <= 0.0f) {
        return 0.0f;
    }
    // Clamping keeps the dot product inside the domain of acos: rounding can push it slightly past
    // 1 or -1, and acos would then return NaN, which fails every angle comparison.
    return std::acos(std::clamp(glm::dot(offset / length, axis), -1.0f, 1.0f));
}

void SetPartsVisible(WorldObject& object, bool visible)
{
    // Null part slots are skipped, so an object with gaps in its part list is handled part by
    // part.
    for (ModelInstance* part : object.parts) {
        if (part) {
            part->SetVisible(visible);
        }
    }
}

} // namespace

bool Player::IsPointInView(const glm::vec3& point) const
{
    // The point must be strictly closer than m_viewDistance and within half the cone angle on
    // either side of m_facing. For a cone of 1.2 radians, a point 0.7 radians off the facing is
    // outside. AngleToward treats m_facing as a unit vector, and a point at the character's own
    // position gives angle 0.
    return glm::length(point - m_position) < m_viewDistance &&
           AngleToward(m_position, point, m_facing) < 0.5f * m_viewConeAngle;
}

void Player::UpdateObjectsInView()
{
    const CharacterContext* context = GetContext();
    // Only the current character in exploration updates its list. On any early return,
    // m_objectsInView keeps what the last successful call left in it.
    if (!context || context->GetGameState() != GAME_STATE__EXPLORATION || !m_characterManager ||
        m_characterManager->m_currentCharacter != this || !m_objectManager) {
        return;
    }
    m_objectsInView.clear();
    for (WorldObject* object : m_objectManager->m_interactableObjects) {
        if (!object || object->removed) {
            continue;
        }
        // All parts are shown again unless the object has an interaction part that is currently
        // invisible. In that case the object's visibility is left as it is.
        if (!(object->interactionPart && !object->interactionPart->visible)) {
            SetPartsVisible(*object, true);
        }
        // First test: the object must be interactable both in general and during exploration, not
        // yet opened, and inside this character's own view cone.
        if (!object->interactable || !object->explorationInteractable || object->opened ||
            !IsPointInView(object->position)) {
            continue;
        }
        glm::mat4 turn(1.0f);
        MakeEulerRotationMatrix(turn, object->rotation.x, object->rotation.y, object->rotation.z);
        // The object's local +Z axis is turned by its Euler rotation. The w of 0 keeps translation
        // out, so this is a pure facing direction.
        const glm::vec3 forward = glm::normalize(glm::vec3(turn * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)));
        // Second, reversed test: the character must be within the object's interactableDistance
        // and within half its interactableAngle of that forward axis. An object seen from behind,
        // or from too far away, is not listed.
        if (glm::length(m_position - object->position) < object->interactableDistance &&
            AngleToward(object->position, m_position, forward) < 0.5f * object->interactableAngle) {
            // Objects that pass both tests have their parts hidden and are listed.
            // RenderObjectsInViewShadowDepth draws exactly these through their catalogue models.
            SetPartsVisible(*object, false);
            m_objectsInView.push_back(object);
        }
    }
}

void Player::UpdateNearbyCharacters()
{
    const CharacterContext* context = GetContext();
    if (!context || context->GetGameState() != GAME_STATE__EXPLORATION || !m_characterManager ||
        m_characterManager->m_currentCharacter != this) {
        return;
    }
    m_nearbyCharacters.clear();
    // Both outputs are rebuilt on every call. m_characterInView ends as the last seen character in
    // m_characters order, or null when none is seen.
    m_characterManager->m_characterInView = nullptr;
    for (Player* other : m_characterManager->m_characters) {
        if (other == this || other->m_knockedOut || other->m_removed) {
            continue;
        }
        const bool inView = IsPointInView(other->m_position);
        if (inView) {
            m_nearbyCharacters.push_back(other);
            m_characterManager->m_characterInView = other;
        }
        // A fade restarts only when a character's seen state flips. Entering view fades from 0,
        // leaving view fades from 1, and both take 0.25 with the timer reset.
        if (inView != other->m_highlighted) {
            other->m_highlighted = inView;
            other->m_highlightTimer = 0.0f;
            other->m_highlightDuration = 0.25f;
            other->m_highlight = inView ? 0.0f : 1.0f;
        }
    }
}

void Player::BumpPassedCharacters()
{
    const CharacterContext* context = GetContext();
    // Bumps are given only in battle, by the current character, while it is following a path.
    if (!context || context->GetGameState() != GAME_STATE__BATTLE || !m_characterManager ||
        m_characterManager->m_currentCharacter != this || !m_pathActive) {
        return;
    }
    for (Player* other : m_characterManager->m_characters) {
        // Characters already mid-bump are skipped, so one that stays within reach is not restarted
        // every frame.
        if (other == this || other->m_knockedOut || other->m_removed || other->m_bumpActive) {
            continue;
        }
        // The reach is a full 3D distance under 1.2, so height differences count too.
        if (glm::length(other->m_position - m_position) < 1.2f) {
            other->m_bumpActive = true;
            other->m_bumpTimer = 0.0f;
            other->m_bumpDuration = 0.15f;
            other->m_bumpPhase = 0;
            other->m_bumpValue = 0.0f;
        }
    }
}

void Player::RenderObjectsInViewShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                                            float shadowExtent) const
{
    for (const WorldObject* object : m_objectsInView) {
        if (!object || !object->catalogueModel) {
            continue;
        }
        glm::mat4 turn(1.0f);
        MakeEulerRotationMatrix(turn, object->rotation.x, object->rotation.y, object->rotation.z);
        // The matrices apply right to left: a 0.5 offset on each axis in model space, then scale,
        // then rotation, then the move to the world position. A model-space origin therefore ends
        // at position plus the rotated (0.5 × scale) offset.
        const glm::mat4 placement = glm::translate(glm::mat4(1.0f), object->position) * turn *
                                    glm::scale(glm::mat4(1.0f), glm::vec3(object->scale)) *
                                    glm::translate(glm::mat4(1.0f), glm::vec3(0.5f));
        object->catalogueModel->RenderShadowDepth(lightPosition, lightTarget, shadowExtent, placement);
    }
}
