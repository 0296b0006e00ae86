#pragma once
// The renderer every drawing part reaches through the game object: the nine programs of the flat and
// full-screen passes, the per-frame primitive lists, the named render targets and the texture cache.
// Construction and the matrix and list functions touch no GL, so they work without a context.

#include "render/DebugGeometry.h"
#include "render/RenderTarget.h"
#include "render/Texture.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <string>
#include <vector>

class Camera;
class Shader;

class Renderer {
public:
    Renderer(int width, int height, float nearPlane, float farPlane);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Creates the nine programs; needs the GL extension loader to have started.
    void LoadShaders();
    bool HasShaders() const { return m_positionColorShader != nullptr; }
    // Frees the lists, render targets, textures and programs.
    void Release();

    // ---- matrices (the game's perspective flag is read through m_perspective) ----
    bool IsPerspective() const { return m_perspective && *m_perspective; }
    glm::mat4 GetCameraView(const Camera& camera) const;
    glm::mat4 GetSceneProjection(const Camera& camera) const;
    glm::vec3 WorldToScreen(const glm::vec3& point, const Camera& camera) const;
    glm::vec3 ScreenToWorld(int x, int y, float depth, const Camera& camera) const;

    // ---- render targets ----
    // index -1 appends a new target, any other index recreates that one in place. On success writes
    // the index; an incomplete framebuffer is reported and gives false with the index untouched. The
    // textures take their full size when the target is first bound (see RenderTarget::storageReady).
    bool CreateRenderTarget(int index, int width, int height, float scale, const std::string& name, int& outIndex);
    // Binds the target for drawing and clears it. False (nothing bound) for an unknown index or an
    // incomplete target, so nothing is ever drawn into a broken framebuffer.
    bool BindRenderTarget(int index);
    RenderTarget* GetRenderTarget(int index) const;
    bool AllRenderTargetsComplete() const;

    // ---- per-frame primitive lists ----
    void ClearDebugLines();
    void ClearDebugBoxes();
    void ClearScreenRects();
    void AddDebugWireBox(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour);
    void AddDebugBox(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour);
    void AddDebugQuad(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour);
    void RenderDebugLines(const Camera& camera);
    void RenderDebugBoxes(const Camera& camera);
    void RenderScreenRects();

    // ---- full-screen passes and backgrounds ----
    void RenderTexturedQuad(uint32_t texture, const glm::vec2& b, const glm::vec2& c);
    void ApplyFxaa(uint32_t texture, const glm::vec2& b, const glm::vec2& c);
    void ApplyBoxBlur(uint32_t texture, const glm::vec2& b, const glm::vec2& c);
    void ApplyDepthOfField(uint32_t position, uint32_t focus, uint32_t outOfFocus, const glm::vec2& b,
                           const glm::vec2& c);
    void RenderReflectedColour(const Camera& camera, uint32_t position, uint32_t normal, uint32_t colour,
                               const glm::vec2& b, const glm::vec2& c);
    void RenderRefractedColour(const Camera& camera, uint32_t positionFrom, uint32_t positionTo, uint32_t normal,
                               uint32_t colour, const glm::vec2& b, const glm::vec2& c);
    void RenderReflection(const Camera& camera, uint32_t reflection, uint32_t reflectionBlur, uint32_t refraction,
                          uint32_t mask, uint32_t base, const glm::vec2& b, const glm::vec2& c, float timer);
    void RenderFadeOverlay(float alpha);
    void RenderScreenTransition(float progress);
    void RenderGradientBackground(const glm::vec3& bottomLeft, const glm::vec3& topLeft, const glm::vec3& bottomRight,
                                  const glm::vec3& topRight);
    void RenderStripedBackground(bool vertical, bool fadeToBlack);
    void RenderTwoToneBackground();

    // ---- texture cache ----
    // The cached texture name for this file (0 for a file that did not load).
    int LoadTexture(const std::string& fileName);
    bool FindOrLoadTexture(const std::string& fileName, int& width, int& height, int& textureWidth,
                           int& textureHeight, int& index);

    int32_t m_width;
    int32_t m_height;
    float m_near;
    float m_far;
    Shader* m_positionColorShader;
    Shader* m_textureShader;
    Shader* m_fxaaShader;
    Shader* m_boxBlurShader;
    Shader* m_ssaoShader;
    Shader* m_depthOfFieldShader;
    Shader* m_reflectedColourShader;
    Shader* m_refractedColourShader;
    Shader* m_reflectionShader;
    std::vector<DebugLine*> m_debugLines;
    std::vector<DebugTriangle*> m_debugTriangles;
    std::vector<ScreenRect*> m_screenRects;
    std::vector<RenderTarget*> m_renderTargets;
    std::vector<Texture*> m_textures;
    // The game object's perspective flag (null: orthographic).
    const bool* m_perspective;

private:
    // Gives an untouched target's textures their full size; false (reported) if it is then incomplete.
    bool SizeRenderTargetStorage(RenderTarget& target);
    void DrawColouredMesh(const ColouredMesh& mesh, unsigned int mode, const glm::mat4& view,
                          const glm::mat4& projection);
    void DrawOverlayMesh(const ColouredMesh& mesh);
    void DrawTexturedQuad(const Shader* shader, const glm::vec2& b, const glm::vec2& c);
};
