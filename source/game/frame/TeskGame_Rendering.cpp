// The game object's render targets, backdrops and post-processing chain.
#include "game/TeskGame.h"

#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "render/Backdrops.h"
#include "render/GlLoader.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"

#include <GL/glew.h>

// Each of the ten targets writes its renderer index back through its pointer. The shadow target
// uses m_shadowTargetScale, which CreateProjection sets, so that must run first. With recreate
// set, each target's current index is passed back so it is rebuilt in its own slot.
void TeskGame::CreateRenderTargets(bool recreate)
{
    if (!m_renderer) {
        return;
    }
    struct Entry {
        int* index;
        const char* name;
        float scale;
    };
    const Entry entries[10] = {
        {&m_mainDeferredRenderingTarget, "mainDeferredRendering", 1.0f},
        {&m_mainDeferredRenderingPositionToTarget, "mainDeferredRenderingPositionTo", 1.0f},
        {&m_depthOfFieldFocusTarget, "depthOfFieldFocus", 1.0f},
        {&m_depthOfFieldOutOfFocusTarget, "depthOfFieldOutOfFocus", 1.0f},
        {&m_shadowTarget, "Shadow", m_shadowTargetScale},
        {&m_refractionMaskTarget, "refractionMask", 1.0f},
        {&m_reflectionTarget, "reflection", 1.0f},
        {&m_reflectionBlurTarget, "reflectionBlur", 1.0f},
        {&m_refractionTarget, "refraction", 1.0f},
        {&m_fxaaTarget, "FXAA", 1.0f},
    };
    for (const Entry& e : entries) {
        // A recreation keeps each target at its index; a target that never came to be is made anew.
        const int index = recreate ? *e.index : -1;
        // The last argument receives the index the renderer assigns.
        m_renderer->CreateRenderTarget(index, m_windowWidth, m_windowHeight, e.scale, e.name, *e.index);
    }
}

unsigned int TeskGame::GetBackgroundTexture(const std::string& fileName) const
{
    // An unknown file name gives a negative slot, which yields texture 0.
    const int slot = BackgroundTextureSlot(fileName);
    return slot < 0 ? 0u : static_cast<unsigned int>(m_backgroundTextures[slot]);
}

bool TeskGame::IsFrontEndSceneShown() const
{
    // In the Kobit selector the scene shows only once the main menu fade is hidden and its timer
    // has reached the duration. In the main menu it shows only while the selector fade is still
    // running; in any other front-end mode it is hidden.
    if (m_frontEndMode == FRONT_END_MODE__KOBIT_SELECTOR) {
        return !m_mainMenuFade.visible && m_mainMenuFade.timer >= m_mainMenuFade.duration;
    }
    if (m_frontEndMode == FRONT_END_MODE__MAIN_MENU) {
        return m_kobitSelectorFade.timer < m_kobitSelectorFade.duration;
    }
    return false;
}

void TeskGame::RenderBackdrop(const LumexBuddyRecord* record)
{
    // Background images are drawn corner (1, 1) to (-1, -1), as the images are stored.
    const glm::vec2 b(1.0f, 1.0f);
    const glm::vec2 c(-1.0f, -1.0f);
    // Chooses the coloured layer from the record's background, or from -1 when no record is shown.
    // Any kind not listed here falls back to a gradient of the four background colours.
    switch (ColouredBackdropFor(record ? record->m_background : -1)) {
    case BACKDROP_KIND__STRIPES_VERTICAL:
        m_renderer->RenderStripedBackground(true, true);
        break;
    case BACKDROP_KIND__STRIPES_HORIZONTAL:
        m_renderer->RenderStripedBackground(false, false);
        break;
    case BACKDROP_KIND__TWO_TONE:
        m_renderer->RenderTwoToneBackground();
        break;
    default:
        m_renderer->RenderGradientBackground(glm::vec3(m_backgroundColours[0]), glm::vec3(m_backgroundColours[1]),
                                             glm::vec3(m_backgroundColours[2]), glm::vec3(m_backgroundColours[3]));
        break;
    }
    // The viewer's and the game mode's textured layers are drawn after the coloured one, so they
    // cover it.
    RenderViewerBackdrop(record);
    if (const char* name = GameModeBackdropTextureName(m_gameMode, m_gameZone, IsFrontEndSceneShown())) {
        m_renderer->RenderTexturedQuad(GetBackgroundTexture(name), b, c);
    }
}

void TeskGame::RenderViewerBackdrop(const LumexBuddyRecord* record)
{
    // With no record shown there is no viewer backdrop.
    if (!record) {
        return;
    }
    if (const char* name = ViewerBackdropTextureName(record->m_background, record->m_id, record->m_topCostume)) {
        m_renderer->RenderTexturedQuad(GetBackgroundTexture(name), glm::vec2(1.0f, 1.0f), glm::vec2(-1.0f, -1.0f));
    }
}

void TeskGame::RenderPostProcessing()
{
    Renderer& r = *m_renderer;
    const Camera& camera = *m_camera;
    // All eight targets must exist, or nothing is composited this frame. The early return comes
    // before any GL state is changed.
    RenderTarget* main = r.GetRenderTarget(m_mainDeferredRenderingTarget);
    RenderTarget* positionTo = r.GetRenderTarget(m_mainDeferredRenderingPositionToTarget);
    RenderTarget* focus = r.GetRenderTarget(m_depthOfFieldFocusTarget);
    RenderTarget* outOfFocus = r.GetRenderTarget(m_depthOfFieldOutOfFocusTarget);
    RenderTarget* mask = r.GetRenderTarget(m_refractionMaskTarget);
    RenderTarget* reflection = r.GetRenderTarget(m_reflectionTarget);
    RenderTarget* refraction = r.GetRenderTarget(m_refractionTarget);
    RenderTarget* fxaa = r.GetRenderTarget(m_fxaaTarget);
    if (!main || !positionTo || !focus || !outOfFocus || !mask || !reflection || !refraction || !fxaa) {
        return;
    }
    // Shader passes take corners in normalised device coordinates, while the blur, depth of field
    // and FXAA passes take pixel corners.
    const glm::vec2 ndcB(-1.0f, -1.0f);
    const glm::vec2 ndcC(1.0f, 1.0f);
    const glm::vec2 pixelB(0.0f, 0.0f);
    const glm::vec2 pixelC(static_cast<float>(m_windowWidth), static_cast<float>(m_windowHeight));
    auto bindDefault = [&]() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, m_windowWidth, m_windowHeight);
    };

    // 1. Back to the window.
    bindDefault();
    // The passes are screen-filling quads: depth plays no part.
    glDisable(GL_DEPTH_TEST);

    if (m_waterReflections) {
        // 2. The scene again, without transparency, for the refraction's far side.
        if (r.BindRenderTarget(m_mainDeferredRenderingPositionToTarget)) {
            glEnable(GL_DEPTH_TEST);
            RenderScene(true);
            glDisable(GL_DEPTH_TEST);
        }
        bindDefault();
        // 3. The masks of water and shiny surfaces; where nothing is drawn the mask must be empty,
        // not the frame's clear colour.
        if (r.BindRenderTarget(m_refractionMaskTarget)) {
            // The frame's clear colour is saved and restored so that later clears are unchanged.
            GLfloat clear[4];
            glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glClearColor(clear[0], clear[1], clear[2], clear[3]);
            glEnable(GL_DEPTH_TEST);
            RenderViewerModelMask();
            RenderCharacterMasks();
            RenderInstanceMasks();
            if (m_particleSystem && m_light) {
                const ShadowParameters s = GetShadowParameters();
                m_particleSystem->RenderSpecMask(camera, *m_light, s.lightPosition, s.lightTarget, s.extent,
                                                 s.shadowMap);
            }
            glDisable(GL_DEPTH_TEST);
        }
        bindDefault();
        // 4. Reflected and refracted colour, then the water composite.
        r.BindRenderTarget(m_reflectionTarget);
        r.RenderReflectedColour(camera, main->secondTexture, main->thirdTexture, main->colourTexture, ndcB, ndcC);
        bindDefault();
        r.BindRenderTarget(m_refractionTarget);
        r.RenderRefractedColour(camera, main->secondTexture, positionTo->secondTexture, main->thirdTexture,
                                positionTo->colourTexture, ndcB, ndcC);
        bindDefault();
        // The water composite goes to the focus target when depth of field is on, to the FXAA
        // target when only FXAA is on, and otherwise straight to the window; bound records whether
        // a target took it.
        bool bound = false;
        if (m_depthOfField) {
            bound = r.BindRenderTarget(m_depthOfFieldFocusTarget);
        } else if (m_fxaa) {
            bound = r.BindRenderTarget(m_fxaaTarget);
        }
        r.RenderReflection(camera, reflection->colourTexture, reflection->colourTexture, refraction->colourTexture,
                           mask->colourTexture, main->colourTexture, ndcB, ndcC, m_displayClock);
        if (bound) {
            bindDefault();
        }
        if (m_depthOfField) {
            r.BindRenderTarget(m_depthOfFieldOutOfFocusTarget);
            // Blurs the focus image into the out-of-focus target for step 6 to mix with.
            r.ApplyBoxBlur(focus->colourTexture, pixelB, pixelC);
            bindDefault();
        }
    } else if (m_depthOfField) {
        // 5. Without water: copy the scene into the focus target and blur it.
        r.BindRenderTarget(m_depthOfFieldFocusTarget);
        // Copies the scene into the focus target; the blur below reads the main target directly.
        r.RenderTexturedQuad(main->colourTexture, ndcB, ndcC);
        bindDefault();
        r.BindRenderTarget(m_depthOfFieldOutOfFocusTarget);
        r.ApplyBoxBlur(main->colourTexture, pixelB, pixelC);
        bindDefault();
    } else if (m_fxaa) {
        r.BindRenderTarget(m_fxaaTarget);
        r.RenderTexturedQuad(main->colourTexture, ndcB, ndcC);
        bindDefault();
    } else {
        // With no effect enabled, the scene is copied to the window as it is.
        r.RenderTexturedQuad(main->colourTexture, ndcB, ndcC);
    }

    // 6. Depth of field, then anti-aliasing, to the window.
    if (m_depthOfField) {
        // Depth of field writes into the FXAA target when FXAA follows; otherwise it writes to the
        // window.
        if (m_fxaa) {
            r.BindRenderTarget(m_fxaaTarget);
        }
        r.ApplyDepthOfField(main->secondTexture, focus->colourTexture, outOfFocus->colourTexture, pixelB, pixelC);
        if (m_fxaa) {
            bindDefault();
        }
    }
    // FXAA reads its target and writes the final image to the window.
    if (m_fxaa) {
        r.ApplyFxaa(fxaa->colourTexture, pixelB, pixelC);
    }
    // Turns depth testing back on for the overlays Render draws next.
    glEnable(GL_DEPTH_TEST);
}

void TeskGame::CreateRenderer()
{
    // The near plane is at 0.1 and the far plane at 10000.
    m_renderer = new Renderer(m_windowWidth, m_windowHeight, 0.1f, 10000.0f);
    m_renderer->m_perspective = &m_perspective;
    // Shaders load only if the extension loader starts; without them HasShaders fails and Render
    // never takes the deferred path.
    if (InitGlExtensionLoader()) {
        m_renderer->LoadShaders();
    }
}

void TeskGame::CreateProjection()
{
    m_projection = new ProjectionSettings();
    m_projection->viewportX = 0;
    m_projection->viewportY = 0;
    m_projection->width = m_windowWidth;
    m_projection->height = m_windowHeight;
    m_projection->fieldOfView = 60.0f;
    // A zero height falls back to an aspect of 1; for example, 1280 by 720 gives about 1.78.
    m_projection->aspect = m_windowHeight > 0 ? static_cast<float>(m_windowWidth) / m_windowHeight : 1.0f;
    m_shadowTargetScale = kShadowTargetScale;
}

void TeskGame::LoadBackgroundTextures()
{
    // Requires the renderer to exist; each texture name is appended to the common folder.
    for (int i = 0; i < kBackgroundTextureCount; ++i) {
        m_backgroundTextures[i] =
            m_renderer->LoadTexture(std::string(kBackgroundTextureFolder) + kBackgroundTextureNames[i]);
    }
}

void TeskGame::DestroyRenderer()
{
    // The camera, projection and light are freed before the renderer, and the renderer is released
    // before it is deleted.
    m_gpuTimer.Release();
    delete m_camera;
    m_camera = nullptr;
    delete m_projection;
    m_projection = nullptr;
    delete m_light;
    m_light = nullptr;
    if (m_renderer) {
        m_renderer->Release();
        delete m_renderer;
        m_renderer = nullptr;
    }
}
