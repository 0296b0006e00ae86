// The model's world placement, the body-part and held-item frames, and the path its companion follows.
#include "characters/LumexBuddy.h"

#include "core/GameEnums.h"
#include "core/Random.h"
#include "render/QbtMatrix.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Makes side and forward orthonormal to up (which stays) and returns T(position) x R, R having the
// columns side, up and forward. A forward along up has no facing: the basis is then left as it was.
glm::mat4 FacingMatrix(glm::vec3& forward, glm::vec3& side, const glm::vec3& up, const glm::vec3& position)
{
    // Here s is up × forward; a length at or below 1e-6 means forward is parallel to up, or zero,
    // and the old side and forward are kept.
    const glm::vec3 s = glm::cross(up, forward);
    if (glm::length(s) > 1e-6f) {
        side = glm::normalize(s);
        // Forward is rebuilt from side × up, so it is unit length and at right angles to both side
        // and up.
        forward = glm::normalize(glm::cross(side, up));
    }
    const glm::vec3& f = forward;
    const glm::vec3& u = up;
    // The three angles are read back from the basis columns and passed negated, so that
    // MakeEulerRotationMatrix rebuilds the rotation with side, up and forward as its columns.
    const float a1 = std::atan2(f.y, f.z);
    const float a2 = std::atan2(-f.x, std::sqrt(side.x * side.x + u.x * u.x));
    const float a3 = std::atan2(std::sin(a1) * side.z - std::cos(a1) * side.y, std::cos(a1) * u.y - std::sin(a1) * u.z);
    glm::mat4 rotation;
    MakeEulerRotationMatrix(rotation, -a1, -a2, -a3);
    // The rotation comes first and the translation second, so the model turns about its own origin
    // and is then moved to position.
    return glm::translate(glm::mat4(1.0f), position) * rotation;
}

} // namespace

void LumexBuddy::UpdateModelMatrix()
{
    // m_forward and m_side are written back orthonormalised, so later frames start from the
    // corrected basis.
    m_modelMatrix = FacingMatrix(m_forward, m_side, m_up, m_position);
}

void LumexBuddy::UpdateCompanionModelMatrix()
{
    const int mode = CurrentGameMode();
    // In the front end and the LumexBuddy mode, a flying companion is pinned to the origin before
    // its matrix is built. Its display offset is added at draw time.
    if (m_companionFlying && (mode == GAME_MODE__FRONT_END || mode == GAME_MODE__LUMEX_BUDDY)) {
        m_companionPosition = glm::vec3(0.0f);
    }
    m_companionModelMatrix = FacingMatrix(m_companionForward, m_companionSide, m_companionUp, m_companionPosition);
}

QbtMatrix* LumexBuddy::GetBodyPartMatrix(BodyPartMatrices part) const
{
    switch (part) {
    case BODY_PART_MATRICES__BODY: return m_bodyMatrix;
    case BODY_PART_MATRICES__RIGHT_SHOULDER: return m_rightShoulderMatrix;
    case BODY_PART_MATRICES__LEFT_SHOULDER: return m_leftShoulderMatrix;
    case BODY_PART_MATRICES__RIGHT_HAND: return m_rightHandMatrix;
    // The weapon-hand entry returns the weapon frame rather than a bone of the body.
    case BODY_PART_MATRICES__RIGHT_HAND_WEAPON: return m_weaponFrame.get();
    case BODY_PART_MATRICES__LEFT_HAND: return m_leftHandMatrix;
    case BODY_PART_MATRICES__WAIST: return m_waistMatrix;
    case BODY_PART_MATRICES__RIGHT_LEG: return m_rightLegMatrix;
    case BODY_PART_MATRICES__LEFT_LEG: return m_leftLegMatrix;
    case BODY_PART_MATRICES__RIGHT_FOOT: return m_rightFootMatrix;
    case BODY_PART_MATRICES__LEFT_FOOT: return m_leftFootMatrix;
    case BODY_PART_MATRICES__RIGHT_WING: return m_rightWingMatrix;
    case BODY_PART_MATRICES__LEFT_WING: return m_leftWingMatrix;
    // Any value without a case yields nullptr.
    default: return nullptr;
    }
}

// The result is model × hand animation × T(s·grip) × S(s) × weapon frame. For example, s = 0.5 and
// grip (2, 0, 0) give a translation of (1, 0, 0). With no right hand, the hand is the identity and
// the grip is zero, so the item sits at the model's origin.
glm::mat4& LumexBuddy::GetHeldItemMatrix(glm::mat4& out) const
{
    const float s = m_heldItemScale;
    glm::mat4 hand(1.0f);
    glm::vec3 grip(0.0f);
    if (m_rightHandMatrix) {
        hand = m_rightHandMatrix->animationTransform;
        grip = glm::vec3(m_rightHandMatrix->position) + m_rightGripOffset;
    }
    const glm::mat4 weapon = m_weaponFrame ? m_weaponFrame->animationTransform : glm::mat4(1.0f);
    out = m_modelMatrix * hand * glm::translate(glm::mat4(1.0f), s * grip) * glm::scale(glm::mat4(1.0f), glm::vec3(s)) *
          weapon;
    return out;
}

void LumexBuddy::RecordPathPoint(const glm::vec3& point)
{
    // No point is recorded while the path delay is positive, or when the point is within 0.1 of
    // the character.
    if (m_pathDelay > 0.0f || glm::distance(m_position, point) < 0.1f) {
        return;
    }
    // A point within 0.1 of the last recorded one is also dropped, so consecutive points are
    // always at least 0.1 apart.
    if (!m_path.empty() && glm::distance(m_path.back()->m_position, point) < 0.1f) {
        return;
    }
    auto added = std::make_unique<PathPoint>();
    added->m_position = point;
    m_path.push_back(std::move(added));
}
