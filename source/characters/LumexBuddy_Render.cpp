// The model's five draw passes: one walk over the parts whose differences per pass are data.
#include "characters/LumexBuddy.h"

#include "battle/Player.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "render/ModelDrawLog.h"
#include "render/QbtModel.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Converts degrees to the radians that glm::rotate takes.
constexpr float kDegrees = 3.1415927f / 180.0f;
// These ids are compared against the record's race, top costume and companion fields.
constexpr int32_t kRaceRedRobot = 5;
constexpr int32_t kTopCostumeAlien = 35;
constexpr int32_t kCompanionSlime = 26;
constexpr int32_t kCompanionGhost = 27;
// A stencil mask covering all eight bits.
constexpr uint32_t kStencilAll = 0xFF;
// A shown item smaller than this has no outline: it is still growing into view.
constexpr float kOutlineMinItemFactor = 0.15f;
// RenderAt draws the preview standing on the tile rather than sunk into it.
constexpr float kRenderAtLift = 1.225f;

// Where the floor tile is drawn in the walk; FLOOR__NONE means it is not drawn at all.
enum FloorTile { FLOOR__NONE, FLOOR__AFTER_HAT, FLOOR__AFTER_OFF_HAND };

// What sets one pass apart from the lit pass.
struct PassRules {
    // Selects which QbtModel render call Draw makes.
    ModelPass pass;
    FloorTile floor;
    // Whether the scenery objects are drawn.
    bool scenery;
    // Whether the companion and its eyes are drawn.
    bool companion;
    float minItemFactor;   // the held item is drawn from this size on
};

constexpr PassRules kLitRules {MODEL_PASS__LIT, FLOOR__NONE, true, true, 0.0f};
// The outline pass skips scenery, the companion and the floor, and drops a shown item smaller than
// the minimum factor.
constexpr PassRules kOutlineRules {MODEL_PASS__OUTLINE, FLOOR__NONE, false, false, kOutlineMinItemFactor};
// Only the shadow and mask passes draw the floor tile: after the hat in the shadow pass, after the
// off-hand item in the mask pass.
constexpr PassRules kShadowRules {MODEL_PASS__SHADOW_DEPTH, FLOOR__AFTER_HAT, true, true, 0.0f};
constexpr PassRules kMaskRules {MODEL_PASS__MASK, FLOOR__AFTER_OFF_HAND, true, true, 0.0f};
// RenderAt's pass is lit but draws no scenery and no companion.
constexpr PassRules kAtRules {MODEL_PASS__LIT, FLOOR__NONE, false, false, 0.0f};

// The grey value is passed to the lit and mask calls and alpha to the lit call only. The defaults
// mean full colour and fully opaque.
struct Shade {
    float grey = 0.0f;
    float alpha = 1.0f;
};

// The arguments of one pass call and the grey and opacity of each kind of draw.
struct PassCall {
    const Camera* camera = nullptr;
    const Light* light = nullptr;
    glm::vec3 lightEye {0.0f};
    glm::vec3 lightTarget {0.0f};
    float shadowExtent = 0.0f;
    uint32_t shadowMap = 0;
    glm::vec4 colour {0.0f};
    float outlineRatio = 0.0f;
    glm::mat4 base {1.0f};
    Shade body;        // body parts, hat, off-hand and a held item in the hand
    Shade shownItem;   // a held item at its display place
    Shade scenery;
    Shade companion;
};

// Fills the light and shadow fields; base and every Shade keep their defaults.
PassCall LightCall(const Camera& camera, const Light& light, const glm::vec3& lightEye, const glm::vec3& lightTarget,
                   float shadowExtent, uint32_t shadowMap)
{
    PassCall call;
    call.camera = &camera;
    call.light = &light;
    call.lightEye = lightEye;
    call.lightTarget = lightTarget;
    call.shadowExtent = shadowExtent;
    call.shadowMap = shadowMap;
    return call;
}

glm::mat4 Translate(const glm::vec3& v)
{
    return glm::translate(glm::mat4(1.0f), v);
}
glm::mat4 Scale(float s)
{
    return glm::scale(glm::mat4(1.0f), glm::vec3(s));
}
glm::mat4 RotateDegrees(float degrees, const glm::vec3& axis)
{
    return glm::rotate(glm::mat4(1.0f), degrees * kDegrees, axis);
}

// The base opacity: 0.75 for a ghost, 0.5 for record 2 (ghost or not).
float BaseOpacity(const LumexBuddy& m)
{
    // Record 2's half opacity takes precedence over the ghost's 0.75.
    if (m.m_record && m.m_record->m_id == 2) {
        return 0.5f;
    }
    return m.m_isGhost == 1 ? 0.75f : 1.0f;
}

// The walk keeps references, so the rules and the call must outlive Run. Each Render method builds
// it as a temporary.
class PassWalk {
public:
    PassWalk(const LumexBuddy& model, const PassRules& rules, const PassCall& call)
        : m(model), r(rules), c(call)
    {
    }

    // Draw order: body parts and hat, the floor for the shadow pass, scenery, the held item and
    // off-hand item (only with a record), the floor for the mask pass, then the companion.
    void Run()
    {
        DrawBody();
        if (r.floor == FLOOR__AFTER_HAT) {
            Draw(m.m_floorTileModel.get(), c.base, c.body);
        }
        if (r.scenery) {
            for (const auto& object : m.m_sceneryObjects) {
                // Each object is scaled, pitched about X, yawed about Y, then moved to its
                // position.
                const glm::mat4 placement = Translate(object->position) * RotateDegrees(object->rotation.y, {0, 1, 0}) *
                                            RotateDegrees(object->rotation.x, {1, 0, 0}) * Scale(object->scale);
                Draw(object->model.get(), placement, c.scenery);
            }
        }
        if (m.m_record) {
            DrawHeldItem();
            Draw(m.m_offHandModel.get(), OffHandPlacement(), c.body);
        }
        if (r.floor == FLOOR__AFTER_OFF_HAND) {
            Draw(m.m_floorTileModel.get(), c.base, c.body);
        }
        if (r.companion && m.m_record) {
            const glm::mat4 placement = CompanionPlacement();
            Draw(m.m_companionModel.get(), placement, c.companion);
            // While the companion blinks, its blink eyes replace the open ones.
            Draw((m.m_companionBlinking ? m.m_companionEyesBlinkModel : m.m_companionEyesModel).get(), placement,
                 c.companion);
        }
    }

private:
    // Null models are skipped. A negative outlineRatio means the call's ratio is used, and only
    // the held item passes its own. The shadow depth call ignores the shade.
    void Draw(QbtModel* model, const glm::mat4& placement, const Shade& shade, float outlineRatio = -1.0f) const
    {
        if (!model) {
            return;
        }
        switch (r.pass) {
        case MODEL_PASS__LIT:
            model->RenderLit(*c.camera, *c.light, c.lightEye, c.lightTarget, c.shadowExtent, placement, c.shadowMap, true,
                             shade.grey, true, shade.alpha, true, 1.0f);
            break;
        case MODEL_PASS__OUTLINE:
            model->RenderOutline(*c.camera, placement, c.colour, outlineRatio < 0.0f ? c.outlineRatio : outlineRatio);
            break;
        case MODEL_PASS__SHADOW_DEPTH:
            model->RenderShadowDepth(c.lightEye, c.lightTarget, c.shadowExtent, placement);
            break;
        case MODEL_PASS__MASK:
            model->RenderMask(*c.camera, *c.light, c.lightEye, c.lightTarget, c.shadowExtent, placement, c.shadowMap,
                              shade.grey);
            break;
        }
    }

    void DrawBody() const
    {
        // Blinking and closed eyes both draw the blink eyes model.
        const bool eyesShut = m.m_blinking || m.m_eyesClosed;
        QbtModel* parts[] = {
            m.m_headModel.get(),
            m.m_earsModel.get(),
            m.m_noseModel.get(),
            m.m_mouthModel.get(),
            (eyesShut ? m.m_eyesBlinkModel : m.m_eyesModel).get(),
            m.m_eyebrowsModel.get(),
            m.m_hairModel.get(),
            m.m_bodyTopModel.get(),
            m.m_record && m.m_record->m_race == kRaceRedRobot ? nullptr : m.m_bodyBottomModel.get(),
            m.m_accessoryModel.get(),
        };
        for (QbtModel* part : parts) {
            Draw(part, c.base, c.body);
        }
        // The record's hat offset, then the worn helmet's own placement.
        glm::mat4 hat = c.base;
        if (m.m_record) {
            hat = hat * Translate(m.m_scale * m.m_record->m_hatOffset);
        }
        if (m.m_owner) {
            hat = hat * Translate(m.m_owner->m_helmPivot);
        }
        Draw(m.m_hatModel.get(), hat, c.body);
    }

    // H x S(s) x T(hand position) x T(grip) with the hand's transform; identity parts for a missing hand.
    glm::mat4 AtHand(const QbtMatrix* hand, const glm::vec3& grip, const glm::mat4& turn) const
    {
        const float s = m.m_scale;
        glm::mat4 placement = c.base;
        glm::mat4 inHand = Scale(s);
        if (hand) {
            placement = placement * hand->animationTransform;
            inHand = inHand * Translate(glm::vec3(hand->position)) * Translate(grip);
        }
        return placement * inHand * turn * Scale(1.0f / s);
    }

    void DrawHeldItem() const
    {
        const LumexBuddyRecord& record = *m.m_record;
        // The item is drawn in hand when the record says so or when it is equipment. The left hand
        // is used only for grip 1 on non-equipment.
        if (record.m_heldItemInHand || m.m_heldItemIsEquipment) {
            const bool left = record.m_heldItemGrip == 1 && !m.m_heldItemIsEquipment;
            const glm::mat4 grip = AtHand(left ? m.m_leftHandMatrix : m.m_rightHandMatrix,
                                          left ? m.m_leftGripOffset : m.m_rightGripOffset,
                                          RotateDegrees(m.m_heldItemAngle, {1, 0, 0}));
            const glm::mat4 weapon = m.m_weaponFrame ? m.m_weaponFrame->animationTransform : glm::mat4(1.0f);
            // A factor of 1 means an item in hand is never dropped by the outline's minimum.
            DrawItem(grip * weapon, c.body, 1.0f);
            return;
        }
        // A display lift of 1 raises the item to 2.75 with the alien top costume, and to 1.75
        // otherwise.
        const float lift = record.m_topCostume == kTopCostumeAlien ? m.m_itemDisplayLift * 0.25f + 2.5f
                                                                   : m.m_itemDisplayLift * 0.5f + 1.25f;
        const float f = m.m_itemDisplayScale;
        const glm::mat4 shown = Translate(m.m_itemDisplayOffset) * Translate({0.0f, lift, 0.0f}) *
                                RotateDegrees(m.m_itemDisplayAngle, {0, 1, 0}) * Scale(f);
        // The display scale is both the item's size and the factor tested against the pass
        // minimum.
        DrawItem(shown, c.shownItem, f);
    }

    void DrawItem(const glm::mat4& placement, const Shade& shade, float factor) const
    {
        if (factor < r.minItemFactor) {
            return;
        }
        // The outline ratio scales with the item. For example, 0.1 × factor 0.5 × record scale 2
        // gives 0.1. Run calls this only when there is a record, which this line dereferences.
        Draw(m.m_heldItemModel.get(), placement, shade, c.outlineRatio * factor * m.m_record->m_heldItemScale);
    }

    glm::mat4 OffHandPlacement() const
    {
        const float s = m.m_scale;
        // A name the body top does not have hangs the item on the left hand like an empty one.
        const QbtMatrix* attach = nullptr;
        // The attach name is looked up on the body top model; an empty name or a missing body top
        // skips the lookup.
        if (!m.m_offHandAttachName.empty() && m.m_bodyTopModel) {
            attach = m.m_bodyTopModel->GetMatrixByName(m.m_offHandAttachName);
        }
        if (attach) {
            // The offset is scaled by s but the item is not, and the item is then turned about Z
            // and afterwards about X.
            return c.base * attach->animationTransform * Scale(s) * Translate(m.m_offHandOffset) * Scale(1.0f / s) *
                   RotateDegrees(m.m_offHandAngleZ, {0, 0, 1}) * RotateDegrees(m.m_offHandAngleX, {1, 0, 0});
        }
        const glm::mat4 hand = AtHand(m.m_leftHandMatrix, m.m_leftGripOffset, glm::mat4(1.0f));
        // Without an attach point, the item hangs from the left hand turned 90° about X.
        return hand * RotateDegrees(90.0f, {1, 0, 0});
    }

    glm::mat4 CompanionPlacement() const
    {
        glm::mat4 placement = m.m_companionModelMatrix;
        // The mode falls back to GAME_MODE__DEBUG when there is no context or no game mode
        // pointer, so no display offset is added in that case.
        const int mode = m.m_context && m.m_context->gameMode ? *m.m_context->gameMode : GAME_MODE__DEBUG;
        if (mode == GAME_MODE__FRONT_END || mode == GAME_MODE__LUMEX_BUDDY) {
            placement = placement * Translate(m.m_companionDisplayOffset);
        }
        placement = placement * Scale(m.m_companionScale);
        // A slime companion is also scaled by its squash on top of the companion scale.
        if (m.m_record->m_companion == kCompanionSlime) {
            placement = placement * Scale(m.m_slimeSquash);
        }
        return placement;
    }

    const LumexBuddy& m;
    const PassRules& r;
    const PassCall& c;
};

} // namespace

void LumexBuddy::RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                           const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap, int stencilReference)
{
    PassCall call = LightCall(camera, light, lightEye, lightTarget, shadowExtent, shadowMap);
    call.base = m_modelMatrix;
    const float opacity = BaseOpacity(*this) * m_alpha;
    // A ghost adds 1 to the grey ratio, so a ghost with ratio 0.2 passes 1.2.
    const float grey = (m_isGhost == 1 ? 1.0f : 0.0f) + m_grayScaleRatio;
    call.body = {grey, opacity};
    // The shown item and scenery are always drawn at full colour and fully opaque.
    call.shownItem = {0.0f, 1.0f};
    call.scenery = {0.0f, 1.0f};
    const bool seeThrough = m_record && (m_record->m_companion == kCompanionSlime || m_record->m_companion == kCompanionGhost);
    // Slime and ghost companions get three quarters of the body's opacity; every other companion
    // is fully opaque, whatever m_alpha is.
    call.companion = {grey, seeThrough ? opacity * 0.75f : 1.0f};

    // The lit pass always passes the stencil test against the reference over all bits, with depth
    // testing on.
    SetPassStencilFunc(STENCIL_TEST__ALWAYS, stencilReference, kStencilAll);
    SetPassStencilMask(kStencilAll);
    SetPassDepthTest(true);
    PassWalk(*this, kLitRules, call).Run();
}

void LumexBuddy::RenderOutline(const Camera& camera, const glm::vec4& colour, int stencilReference, float outlineRatio)
{
    PassCall call;
    call.camera = &camera;
    call.colour = colour;
    call.outlineRatio = outlineRatio;
    call.base = m_modelMatrix;

    // The outline passes only where the stencil differs from the reference. Stencil writes are
    // disabled and depth testing is off, so it pairs with a RenderLit that used the same
    // reference.
    SetPassStencilFunc(STENCIL_TEST__NOT_EQUAL, stencilReference, kStencilAll);
    SetPassStencilMask(0);
    SetPassDepthTest(false);
    PassWalk(*this, kOutlineRules, call).Run();
}

// The shadow pass needs no camera or light, and sets no stencil or depth state.
void LumexBuddy::RenderShadowDepth(const glm::vec3& lightEye, const glm::vec3& lightTarget, float shadowExtent)
{
    PassCall call;
    call.lightEye = lightEye;
    call.lightTarget = lightTarget;
    call.shadowExtent = shadowExtent;
    call.base = m_modelMatrix;
    PassWalk(*this, kShadowRules, call).Run();
}

void LumexBuddy::RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                            const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    // Only the lit and mask passes carry the shadow map.
    PassCall call = LightCall(camera, light, lightEye, lightTarget, shadowExtent, shadowMap);
    call.base = m_modelMatrix;
    // The mask takes the base opacity as its grey ratio, the same for every part.
    const Shade mask {BaseOpacity(*this), 1.0f};
    call.body = call.shownItem = call.scenery = call.companion = mask;
    PassWalk(*this, kMaskRules, call).Run();
}

void LumexBuddy::SetLightingOptions(bool shadows, bool lighting, bool rimLighting)
{
    // Null model slots are skipped.
    auto set = [&](QbtModel* model) {
        if (model) {
            model->shadowsEnabled = shadows;
            model->useLighting = lighting;
            model->useRimLighting = rimLighting;
        }
    };
    // All 18 model slots are covered, plus each scenery object's model.
    for (QbtModel* model :
         {m_headModel.get(), m_hairModel.get(), m_eyesModel.get(), m_eyebrowsModel.get(), m_earsModel.get(),
          m_noseModel.get(), m_mouthModel.get(), m_bodyTopModel.get(), m_bodyBottomModel.get(), m_hatModel.get(),
          m_accessoryModel.get(), m_eyesBlinkModel.get(), m_floorTileModel.get(), m_heldItemModel.get(),
          m_offHandModel.get(), m_companionModel.get(), m_companionEyesModel.get(), m_companionEyesBlinkModel.get()}) {
        set(model);
    }
    for (const auto& object : m_sceneryObjects) {
        set(object->model.get());
    }
}

// The lit pass runs with shadow map 0 and sets no stencil or depth state. Scenery and companion
// shades are left at their defaults because this pass never draws them.
void LumexBuddy::RenderAt(const Camera& camera, const Light& light, const glm::vec3& lightEye,
                          const glm::vec3& lightTarget, glm::mat4& base, float shadowExtent, float grayScaleRatio,
                          float opacity)
{
    // The caller's base matrix is lifted in place and keeps the lift after the call returns.
    base = base * Translate({0.0f, kRenderAtLift, 0.0f});
    PassCall call = LightCall(camera, light, lightEye, lightTarget, shadowExtent, 0);
    call.base = base;
    call.body = {grayScaleRatio, opacity};
    call.shownItem = {0.0f, 1.0f};
    PassWalk(*this, kAtRules, call).Run();
}
