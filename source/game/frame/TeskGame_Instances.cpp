// The game object's instanced model passes.
#include "game/TeskGame.h"

#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"

// Every instanced, particle and object pass reads the light from here, so they all share one
// shadow frustum. The light position falls back to the origin when there is no light. The extent
// is the camera distance plus 2, so a distance of 20 gives 22. The shadow map stays 0 unless the
// shadow target exists and has a depth texture.
TeskGame::ShadowParameters TeskGame::GetShadowParameters() const
{
    ShadowParameters shadow {m_light ? m_light->position : glm::vec3(0.0f), m_lightFocus,
                             (m_camera ? m_camera->m_distance : 0.0f) + 2.0f, 0};
    const RenderTarget* target = m_renderer ? m_renderer->GetRenderTarget(m_shadowTarget) : nullptr;
    if (target && target->depthTexture != RenderTarget::kNoTexture) {
        shadow.shadowMap = target->depthTexture;
    }
    return shadow;
}

// Needs neither camera nor light. Render calls it only while the shadow target is bound.
void TeskGame::RenderInstancesShadowDepth()
{
    if (!m_instanceRenderer) {
        return;
    }
    const ShadowParameters shadow = GetShadowParameters();
    m_instanceRenderer->RenderShadowDepth(shadow.lightPosition, shadow.lightTarget, shadow.extent);
}

// The translucent flag picks the transparent pass; otherwise the opaque one runs. Both sample the
// shadow map from GetShadowParameters.
void TeskGame::RenderInstances(bool translucent)
{
    if (!m_instanceRenderer || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    if (translucent) {
        m_instanceRenderer->RenderTransparent(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    } else {
        m_instanceRenderer->RenderOpaque(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    }
}

// Draws the opaque, then the transparent, specular masks into whichever target is bound.
// Post-processing binds the refraction mask target first.
void TeskGame::RenderInstanceMasks()
{
    if (!m_instanceRenderer || !m_camera || !m_light) {
        return;
    }
    const ShadowParameters s = GetShadowParameters();
    m_instanceRenderer->RenderOpaqueSpecMask(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent, s.shadowMap);
    m_instanceRenderer->RenderTransparentSpecMask(*m_camera, *m_light, s.lightPosition, s.lightTarget, s.extent,
                                                  s.shadowMap);
}

void TeskGame::CreateInstanceRenderer()
{
    // Without the GL extension loader it runs without a GPU.
    m_instanceRenderer = new InstanceRenderer(m_renderer, m_camera);
}

// Release runs before the delete; the null check lets a second call do nothing.
void TeskGame::DestroyInstanceRenderer()
{
    if (m_instanceRenderer) {
        m_instanceRenderer->Release();
        delete m_instanceRenderer;
        m_instanceRenderer = nullptr;
    }
}
