// A battle character in the frame's 3D passes: its own part models or its collection model, the target
// dummy that stands in for an opponent during an online set-up, the ice block of a frozen character,
// and the interactable objects the exploring character sees.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "render/InstanceRenderer.h"
#include "render/ModelDrawLog.h"
#include "render/QbtModel.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"
#include "world/WorldObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace {

// Covers all eight stencil bits, both for the compare mask and for the write mask. The lit passes
// write the reference through it, and the outline passes test against it.
constexpr uint32_t kPassStencilAll = 0xFF;
// At or below this opacity a character counts as gone from view.
constexpr float kHiddenAlpha = 0.001f;
// An invisible character's own models and target dummy draw at a quarter of its alpha, so alpha
// 0.8 gives 0.2.
constexpr float kInvisibleFactor = 0.25f;
// The ice block's fixed opacity, used whatever the character's own alpha or invisibility.
constexpr float kIceBlockAlpha = 0.7f;
// The outline thickness ratio handed to RenderOutline in every mode except the party roster.
constexpr float kOutlineRatio = 0.0025f;
// The thinner outline used only in GAME_MODE__PARTY_ROSTER.
constexpr float kRosterOutlineRatio = 0.001f;
// Added to the camera distance to give the shadow extent, so a camera distance of 10 gives an
// extent of 12.
constexpr float kShadowExtentMargin = 2.0f;

// A linear search of the status list, true on the first match; duplicates of a status change
// nothing.
bool HasStatus(const Player& p, int status)
{
    return std::find(p.m_statusEffects.begin(), p.m_statusEffects.end(), status) != p.m_statusEffects.end();
}

// A character with no context counts as in debug mode, so it gets the standard outline ratio.
int ContextGameMode(const Player& p)
{
    const CharacterContext* context = p.GetContext();
    return context ? context->GetGameMode() : GAME_MODE__DEBUG;
}

float PassOutlineRatio(const Player& p)
{
    return ContextGameMode(p) == GAME_MODE__PARTY_ROSTER ? kRosterOutlineRatio : kOutlineRatio;
}

// An opponent's collection model is not shown while an online match is being set up.
bool ShowsTargetDummy(const Player& p)
{
    const CharacterContext* context = p.GetContext();
    return context && context->IsMultiplayerMatch() && context->GetGameState() == GAME_STATE__SETUP_BATTLE &&
           p.m_team == 1;
}

// All three must hold. A character with the flag set but no buddy or record draws neither its own
// models nor a collection model, only a possible ice block.
bool DrawsCollectionModel(const Player& p)
{
    return p.m_hasLumexBuddy && p.m_lumexBuddy && p.m_lumexBuddy->m_record;
}

// The drawing decision shared by the four passes: the own models, or the collection model (the target
// dummy in its place during an online set-up), then the ice block of a frozen character. draw takes a
// model and whether it is the ice block; drawModel takes the collection model.
template <typename Draw, typename DrawModel>
void RunDrawingDecision(const Player& p, bool withIceBlock, const Draw& draw, const DrawModel& drawModel)
{
    // Own models are skipped whenever the collection flag is set. They are drawn in the order
    // body, helm, right weapon, left weapon, and empty slots are passed over.
    if (!p.m_hasLumexBuddy) {
        for (QbtModel* own : {p.m_model.get(), p.m_helmModel.get(), p.m_rightWeapon.m_model.get(),
                              p.m_leftWeapon.m_model.get()}) {
            if (own) {
                draw(*own, false);
            }
        }
    }
    if (DrawsCollectionModel(p)) {
        // The dummy replaces the collection model outright; if the dummy slot is empty, nothing is
        // drawn in its place.
        if (ShowsTargetDummy(p)) {
            if (QbtModel* dummy = p.m_indicatorModels[INDICATOR_MODEL__TARGET_DUMMY].get()) {
                draw(*dummy, false);
            }
        } else {
            drawModel(*p.m_lumexBuddy);
        }
    }
    // The ice block comes after every other model, and only for passes that ask for it. The
    // outline pass passes false, so ice gets no outline.
    QbtModel* ice = p.m_indicatorModels[INDICATOR_MODEL__ICE_BLOCK].get();
    if (withIceBlock && ice && HasStatus(p, STATUS_EFFECT__FREEZE)) {
        draw(*ice, true);
    }
}

// T(position) x R(rotation) x S(scale) x T(0.5, 0.5, 0.5): the object's model sits on its cell corner.
glm::mat4 ObjectInViewMatrix(const WorldObject& object)
{
    glm::mat4 rotation;
    MakeEulerRotationMatrix(rotation, object.rotation.x, object.rotation.y, object.rotation.z);
    // The rightmost translate acts first, so the half-unit shift is scaled and rotated with the
    // model: a scale of 2 moves the model one unit from the object's position before rotation.
    return glm::translate(glm::mat4(1.0f), object.position) * rotation *
           glm::scale(glm::mat4(1.0f), glm::vec3(object.scale)) * glm::translate(glm::mat4(1.0f), glm::vec3(0.5f));
}

} // namespace

// With no tile the character is never hidden by one. Otherwise an unrevealed tile (revealState 0)
// or an invisible tile model instance hides it.
bool Player::IsHiddenByTile() const
{
    if (!m_tile) {
        return false;
    }
    return m_tile->revealState == 0 || (m_tile->modelInstance && !m_tile->modelInstance->visible);
}

// Any one of these skips all four character passes. The owned-object passes do not check it.
bool Player::SkipsDrawPasses() const
{
    return IsHiddenByTile() || m_alpha <= kHiddenAlpha || m_removed;
}

void Player::RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                       const glm::vec3& lightTarget, uint32_t shadowMap, int stencilReference)
{
    if (SkipsDrawPasses()) {
        return;
    }
    const float extent = camera.m_distance + kShadowExtentMargin;
    // Invisibility scales only this pass's alpha; the outline, shadow and mask passes ignore it.
    const float alpha = HasStatus(*this, STATUS_EFFECT__INVISIBLE) ? m_alpha * kInvisibleFactor : m_alpha;
    // Every pixel drawn here gets the stencil reference, with depth testing on. The outline pass
    // relies on this marking, so this pass must run first with the same reference.
    SetPassStencilFunc(STENCIL_TEST__ALWAYS, stencilReference, kPassStencilAll);
    SetPassStencilMask(kPassStencilAll);
    SetPassDepthTest(true);
    RunDrawingDecision(
        *this, true,
        [&](QbtModel& model, bool ice) {
            // The ice flag chooses the fixed ice opacity over the character's alpha. All models
            // share the character's model matrix and dim factor.
            model.RenderLit(camera, light, lightEye, lightTarget, extent, m_modelMatrix, shadowMap, true, m_stoneTint,
                            true, ice ? kIceBlockAlpha : alpha, true, m_dimFactor);
        },
        [&](LumexBuddy& buddy) {
            // The collection model is passed neither the alpha nor the model matrix, only the
            // shared lighting inputs and the stencil reference.
            buddy.RenderLit(camera, light, lightEye, lightTarget, extent, shadowMap, stencilReference);
        });
}

void Player::RenderOutline(const Camera& camera, const glm::vec4& colour, int stencilReference)
{
    if (SkipsDrawPasses()) {
        return;
    }
    const float ratio = PassOutlineRatio(*this);
    // Draws only where the stencil differs from the reference, writes no stencil, and ignores
    // depth. The outline therefore shows around the silhouette the lit pass marked, even behind
    // other geometry.
    SetPassStencilFunc(STENCIL_TEST__NOT_EQUAL, stencilReference, kPassStencilAll);
    SetPassStencilMask(0);
    SetPassDepthTest(false);
    RunDrawingDecision(
        *this, false, [&](QbtModel& model, bool) { model.RenderOutline(camera, m_modelMatrix, colour, ratio); },
        [&](LumexBuddy& buddy) { buddy.RenderOutline(camera, colour, stencilReference, ratio); });
}

// The shadow pass includes the ice block, so a frozen character's block casts a shadow.
void Player::RenderShadowDepth(const Camera& camera, const glm::vec3& lightEye, const glm::vec3& lightTarget)
{
    if (SkipsDrawPasses()) {
        return;
    }
    const float extent = camera.m_distance + kShadowExtentMargin;
    RunDrawingDecision(
        *this, true, [&](QbtModel& model, bool) { model.RenderShadowDepth(lightEye, lightTarget, extent, m_modelMatrix); },
        [&](LumexBuddy& buddy) { buddy.RenderShadowDepth(lightEye, lightTarget, extent); });
}

// Same extent and model choice as the lit pass, with the stone tint but no alpha or dim factor.
void Player::RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                        const glm::vec3& lightTarget, uint32_t shadowMap)
{
    if (SkipsDrawPasses()) {
        return;
    }
    const float extent = camera.m_distance + kShadowExtentMargin;
    RunDrawingDecision(
        *this, true,
        [&](QbtModel& model, bool) {
            model.RenderMask(camera, light, lightEye, lightTarget, extent, m_modelMatrix, shadowMap, m_stoneTint);
        },
        [&](LumexBuddy& buddy) { buddy.RenderMask(camera, light, lightEye, lightTarget, extent, shadowMap); });
}

void Player::SetLightingOptions(bool shadows, bool lighting, bool rimLighting)
{
    // The flags are stored on the character and pushed into each model it holds at the time of the
    // call.
    m_shadowsEnabled = shadows;
    m_useLighting = lighting;
    m_useRimLighting = rimLighting;
    auto set = [&](QbtModel* model) {
        if (model) {
            model->shadowsEnabled = shadows;
            model->useLighting = lighting;
            model->useRimLighting = rimLighting;
        }
    };
    for (QbtModel* model : {m_model.get(), m_helmModel.get(), m_rightWeapon.m_model.get(), m_leftWeapon.m_model.get()}) {
        set(model);
    }
    // The indicator models, including the target dummy and the ice block, get the same options.
    for (const auto& marker : m_indicatorModels) {
        set(marker.get());
    }
    if (m_lumexBuddy) {
        m_lumexBuddy->SetLightingOptions(shadows, lighting, rimLighting);
    }
}

// Unlike the character passes, this runs even when the character itself is hidden. Null objects
// and objects without a catalogue model are skipped.
void Player::RenderOwnedObjectsOutline(const Camera& camera, const glm::vec4& colour, int stencilReference)
{
    // Same stencil set-up as RenderOutline, so it needs a lit owned-object pass with this
    // reference drawn first.
    SetPassStencilFunc(STENCIL_TEST__NOT_EQUAL, stencilReference, kPassStencilAll);
    SetPassStencilMask(0);
    SetPassDepthTest(false);
    const float ratio = PassOutlineRatio(*this);
    for (const WorldObject* object : m_objectsInView) {
        if (object && object->catalogueModel) {
            object->catalogueModel->RenderOutline(camera, ObjectInViewMatrix(*object), colour, ratio);
        }
    }
}

void Player::RenderOwnedObjects(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                                const glm::vec3& lightTarget, uint32_t shadowMap, int stencilReference)
{
    SetPassStencilFunc(STENCIL_TEST__ALWAYS, stencilReference, kPassStencilAll);
    SetPassStencilMask(kPassStencilAll);
    SetPassDepthTest(true);
    const float extent = camera.m_distance + kShadowExtentMargin;
    for (const WorldObject* object : m_objectsInView) {
        if (object && object->catalogueModel) {
            // Objects always draw at full opacity and a dim factor of 1, with the character's
            // stone tint.
            object->catalogueModel->RenderLit(camera, light, lightEye, lightTarget, extent, ObjectInViewMatrix(*object),
                                              shadowMap, true, m_stoneTint, false, 1.0f, false, 1.0f);
        }
    }
}
