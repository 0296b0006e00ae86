// The companion pet of the character model: its models, fit, the bees' swarm and its part matrices.
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "render/TrailManager.h"

#include <glm/geometric.hpp>

namespace {

// Slot of m_companionPartMatrices for each body part a companion document may write, -1 for none.
int CompanionPartSlot(BodyPartMatrices part)
{
    // The twelve slots 0 to 11 index both m_companionPartMatrices and m_companionNamedMatrices;
    // any other body part returns -1 and is ignored.
    switch (part) {
    case BODY_PART_MATRICES__HEAD: return 0;
    case BODY_PART_MATRICES__NECK: return 1;
    case BODY_PART_MATRICES__BODY: return 2;
    case BODY_PART_MATRICES__LEFT_ARM: return 3;
    case BODY_PART_MATRICES__RIGHT_ARM: return 4;
    case BODY_PART_MATRICES__LEFT_FOOT_FRONT: return 5;
    case BODY_PART_MATRICES__RIGHT_FOOT_FRONT: return 6;
    case BODY_PART_MATRICES__LEFT_FOOT_BACK: return 7;
    case BODY_PART_MATRICES__RIGHT_FOOT_BACK: return 8;
    case BODY_PART_MATRICES__TAIL: return 9;
    case BODY_PART_MATRICES__LEFT_WING: return 10;
    case BODY_PART_MATRICES__RIGHT_WING: return 11;
    default: return -1;
    }
}

} // namespace

void LumexBuddy::ClearCompanionBindings()
{
    // Nulls every named companion matrix and every bee matrix, so no pointer is left into a
    // released model.
    for (QbtMatrix*& matrix : m_companionNamedMatrices) {
        matrix = nullptr;
    }
    for (QbtMatrix*& matrix : m_beeMatrices) {
        matrix = nullptr;
    }
}

void LumexBuddy::SetCompanion(std::string name, bool store, int32_t companion)
{
    m_companionModel.reset();
    m_companionEyesModel.reset();
    m_companionEyesBlinkModel.reset();
    // Every binding pointed into the released model, the bees' too when the next companion has none.
    ClearCompanionBindings();
    // Without a record there is no companion value to read or store.
    if (!m_record) {
        // With no record the models are already released, so a null-record call works as a plain
        // clear.
        return;
    }
    // The stored value is written before the fit look-up, so with store true the fit follows the
    // new companion. With store false it follows the record's existing value, which may not match
    // name.
    if (store) {
        m_record->m_companion = companion;
    }
    if (name.empty()) {
        return;
    }
    m_companionModel = LoadPart(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__COMPANION, name), m_scale);

    // The scale, offset and flying flag are replaced on each load with a name; an empty name
    // leaves the previous values.
    const LumexBuddyCompanionFit& fit = GetLumexBuddyCompanionFit(m_record->m_companion);
    m_companionScale = fit.scale;
    m_companionDisplayOffset = fit.displayOffset;
    m_companionFlying = fit.flying;
    if (fit.eyes) {
        m_companionEyesModel =
            LoadPart(GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__COMPANION, name + kCompanionEyesSuffix), m_scale);
        m_companionEyesBlinkModel = LoadPart(
            GetLumexBuddyPartPath(LUMEX_BUDDY_PART_FOLDER__COMPANION, name + kCompanionBlinkEyesSuffix), m_scale);
    }

    if (m_record->m_companion == kBeesCompanion) {
        const int mode = CurrentGameMode();
        // Bees roam within ±1.0 in the front end and the buddy mode, and within ±0.125 elsewhere.
        const float reach = mode == GAME_MODE__FRONT_END || mode == GAME_MODE__LUMEX_BUDDY ? 1.0f : 0.125f;
        for (int i = 0; i < kBeeCount; ++i) {
            m_beeMatrices[i] = m_companionModel->GetMatrixByName(GetLumexBuddyBeeMatrixName(i));
            m_beeFrom[i] = glm::vec3(0.0f);
            const float u1 = RandomFraction();
            const float u2 = RandomFraction();
            const float u3 = RandomFraction();
            // Each axis is spread evenly over [-reach, reach]. For example, with reach 1.0 and u3
            // = 0.25, x = -1 + 2 × 0.25 = -0.5.
            m_beeTo[i] = glm::vec3(-reach + 2.0f * reach * u3, -reach + 2.0f * reach * u2, -reach + 2.0f * reach * u1);
            m_beeElapsed[i] = 0.0f;
            // Each flight lasts 0.6 to 1.2 and is followed by a pause of 0.05 to 0.15.
            m_beeDuration[i] = 0.6f + 0.6f * RandomFraction();
            m_beePause[i] = 0.05f + 0.1f * RandomFraction();
        }
    }

    // (1, 0, 0.25) has length about 1.031, so the facing becomes about (0.970, 0, 0.243).
    m_companionForward = glm::normalize(glm::vec3(1.0f, 0.0f, 0.25f));
    BindNamedMatrices();
}

void LumexBuddy::SetCompanionPartMatrix(BodyPartMatrices part, const glm::mat4& matrix)
{
    // Body parts without a slot are dropped, so an animation writing to them has no effect.
    const int slot = CompanionPartSlot(part);
    if (slot >= 0) {
        m_companionPartMatrices[slot] = matrix;
    }
}

glm::mat4 LumexBuddy::GetCompanionPartMatrix(BodyPartMatrices part, float angle, const glm::vec3& axis) const
{
    const int slot = CompanionPartSlot(part);
    // A body part without a slot passes a null matrix to RotatePartAboutPivot.
    return RotatePartAboutPivot(m_scale, slot >= 0 ? m_companionNamedMatrices[slot] : nullptr, angle, axis);
}

bool LumexBuddy::PlayCompanionAnimation(const AnimationDocument& document, float& elapsed, float dt)
{
    // The setter and getter send the document's writes and reads to the companion's slots, not to
    // the character's own body parts.
    const AnimationPartSetter setter = [this](BodyPartMatrices part, const glm::mat4& matrix) {
        SetCompanionPartMatrix(part, matrix);
    };
    const AnimationPartGetter getter = [this](BodyPartMatrices part, float angle, const glm::vec3& axis) {
        return GetCompanionPartMatrix(part, angle, axis);
    };
    return document.Evaluate(elapsed, dt, setter, getter, m_animationVariables);
}

void LumexBuddy::RenderCompanionPathDebug()
{
    // Skipped when there is no renderer, no record, or the record's companion is 0.
    if (!m_renderer || !m_record || m_record->m_companion == 0) {
        return;
    }
    // The positions are copied out of m_path in order, reserved to its size, and then appended as
    // debug lines together with the companion's position and target.
    std::vector<glm::vec3> points;
    points.reserve(m_path.size());
    for (const auto& point : m_path) {
        points.push_back(point->m_position);
    }
    AppendCompanionPathLines(m_renderer->m_debugLines, points, m_companionPosition, m_companionTarget);
}
