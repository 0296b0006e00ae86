// The frame render's passes of the viewer model: its matrices, shadow, lit scene with its outline,
// and its water mask.
#include "game/TeskGame.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "render/ModelDrawLog.h"
#include "render/QbtModel.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// The viewer scene's stencil reference, apart from every battle character's index + 2.
constexpr int kViewerStencilReference = 500;
constexpr float kViewerOutlineRatio = 0.075f;
// The viewer's close camera needs a tighter shadow than the battle's distance + 2.
constexpr float kViewerShadowExtentFactor = 0.65f;

glm::vec4 ViewerOutlineColour(int32_t outline)
{
    switch (outline) {
    case 2: return {1.0f, 1.0f, 1.0f, 1.0f};
    case 3: return {1.0f, 8.4f, 0.1f, 1.0f};
    case 4: return {1.0f, 0.0f, 0.1f, 1.0f};
    case 5: return {0.0f, 0.8f, 0.1f, 1.0f};
    default: return {0.0f, 0.0f, 0.0f, 1.0f};
    }
}

} // namespace

bool TeskGame::ShowsViewerModel() const
{
    return m_lumexBuddy &&
           (m_gameMode == GAME_MODE__LUMEX_BUDDY || (m_gameMode == GAME_MODE__FRONT_END && IsFrontEndSceneShown()));
}

void TeskGame::UpdateViewerModelMatrices()
{
    if (m_lumexBuddy) {
        m_lumexBuddy->UpdateModelMatrix();
        m_lumexBuddy->UpdateCompanionModelMatrix();
    }
}

void TeskGame::RenderViewerModelShadow()
{
    if (!ShowsViewerModel() || !m_camera) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    m_lumexBuddy->RenderShadowDepth(s.lightPosition, s.lightTarget, m_camera->m_distance * kViewerShadowExtentFactor);
}

void TeskGame::RenderViewerModel()
{
    if (!m_lumexBuddy || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    const float extent = m_camera->m_distance * kViewerShadowExtentFactor;
    // 2. The floor tile, plainly lit, writing the viewer's stencil reference.
    SetPassStencilFunc(STENCIL_TEST__ALWAYS, kViewerStencilReference, 0xFF);
    SetPassStencilMask(0xFF);
    SetPassDepthTest(true);
    if (m_lumexBuddy->m_floorTileModel) {
        m_lumexBuddy->m_floorTileModel->RenderLit(*m_camera, *m_light, s.lightPosition, s.lightTarget, extent,
                                                  m_lumexBuddy->m_modelMatrix, s.shadowMap, false, 0.0f, false, 1.0f,
                                                  false, 1.0f);
    }
    // 3. The record's outline, only while the viewer walks the collection by hand.
    const LumexBuddyRecord* record = GetViewerRecord();
    const bool manualAdvance = !m_lumexBuddyDatabase || m_lumexBuddyDatabase->m_advanceMode == 0;
    if (record && record->m_outline != 0 && manualAdvance) {
        m_lumexBuddy->RenderOutline(*m_camera, ViewerOutlineColour(record->m_outline), kViewerStencilReference,
                                    kViewerOutlineRatio);
    }
    // 4. The model.
    SetPassStencilMask(0xFF);
    SetPassDepthTest(true);
    m_lumexBuddy->RenderLit(*m_camera, *m_light, s.lightPosition, s.lightTarget, extent, s.shadowMap,
                            kViewerStencilReference);
    // 5. On the timed walk, the spare part (the slot after the floor tile) at the model's scale: outlined
    // in black around what is drawn, then lit over it.
    QbtModel* spare = m_lumexBuddy->m_heldItemModel.get();
    if (m_lumexBuddyDatabase && m_lumexBuddyDatabase->m_advanceMode == 1 && spare) {
        const glm::mat4 matrix = glm::scale(m_lumexBuddy->m_modelMatrix, glm::vec3(m_lumexBuddy->m_scale));
        SetPassStencilFunc(STENCIL_TEST__NOT_EQUAL, kViewerStencilReference, 0xFF);
        SetPassStencilMask(0x00);
        SetPassDepthTest(false);
        spare->RenderOutline(*m_camera, matrix, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), kViewerOutlineRatio);
        SetPassStencilMask(0xFF);
        SetPassDepthTest(true);
        SetPassStencilFunc(STENCIL_TEST__ALWAYS, kViewerStencilReference, 0xFF);
        spare->RenderLit(*m_camera, *m_light, s.lightPosition, s.lightTarget, extent, matrix, s.shadowMap, false, 0.0f,
                         false, 1.0f, false, 1.0f);
    }
}

void TeskGame::RenderViewerModelMask()
{
    if (!ShowsViewerModel() || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    m_lumexBuddy->RenderMask(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
}
