/*
 * Owns the renderer's shader programs, render targets and texture cache, and forwards the matrix
 * and picking helpers with the stored window size and the game's perspective flag. Render targets
 * take two steps. CreateRenderTarget builds the framebuffer, using 1 x 1 textures when the full
 * size is allowed. BindRenderTarget then gives those textures their full size on first use, and
 * clears all three colour attachments and the depth on every bind. Targets and textures are held
 * as raw pointers in the renderer's vectors and freed only by Release, which the destructor also
 * calls.
 */
#include "render/Renderer.h"

#include "core/Camera.h"
#include "render/RenderMatrices.h"
#include "render/Shader.h"

#include <GL/glew.h>

#include <cstdio>

// Every program pointer starts null, so HasShaders and each pass's null check hold until
// LoadShaders runs. m_perspective stays null, which IsPerspective reads as orthographic, until
// something points it at a flag.
Renderer::Renderer(int width, int height, float nearPlane, float farPlane)
    : m_width(width)
    , m_height(height)
    , m_near(nearPlane)
    , m_far(farPlane)
    , m_positionColorShader(nullptr)
    , m_textureShader(nullptr)
    , m_fxaaShader(nullptr)
    , m_boxBlurShader(nullptr)
    , m_ssaoShader(nullptr)
    , m_depthOfFieldShader(nullptr)
    , m_reflectedColourShader(nullptr)
    , m_refractedColourShader(nullptr)
    , m_reflectionShader(nullptr)
    , m_perspective(nullptr)
{
}

Renderer::~Renderer()
{
    Release();
}

// Needs a current GL context. HasShaders tests only the first program assigned here, so a partly
// loaded set still counts as loaded if that one succeeded.
void Renderer::LoadShaders()
{
    m_positionColorShader = CreateShaderProgram("PositionColor");
    m_textureShader = CreateShaderProgram("Texture");
    m_fxaaShader = CreateShaderProgram("FXAA");
    m_boxBlurShader = CreateShaderProgram("BoxBlur");
    m_ssaoShader = CreateShaderProgram("SSAO");
    m_depthOfFieldShader = CreateShaderProgram("DepthOfField");
    m_reflectedColourShader = CreateShaderProgram("ReflectedColour");
    m_refractedColourShader = CreateShaderProgram("RefractedColour");
    m_reflectionShader = CreateShaderProgram("Reflection");
}

// Runs from the destructor too. The primitive lists go first, then the targets and cached textures
// (deleting their vectors' entries), then the nine programs.
void Renderer::Release()
{
    ClearDebugLines();
    ClearDebugBoxes();
    ClearScreenRects();
    // The targets' and textures' GL objects go with the context at shutdown.
    for (RenderTarget* target : m_renderTargets) {
        delete target;
    }
    m_renderTargets.clear();
    for (Texture* texture : m_textures) {
        delete texture;
    }
    m_textures.clear();
    ReleaseShaderProgram(m_positionColorShader);
    ReleaseShaderProgram(m_textureShader);
    ReleaseShaderProgram(m_fxaaShader);
    ReleaseShaderProgram(m_boxBlurShader);
    ReleaseShaderProgram(m_ssaoShader);
    ReleaseShaderProgram(m_depthOfFieldShader);
    ReleaseShaderProgram(m_reflectedColourShader);
    ReleaseShaderProgram(m_refractedColourShader);
    ReleaseShaderProgram(m_reflectionShader);
}

glm::mat4 Renderer::GetCameraView(const Camera& camera) const
{
    return MakeCameraView(camera);
}

glm::mat4 Renderer::GetSceneProjection(const Camera& camera) const
{
    // Uses the renderer's window size, so the aspect follows m_width and m_height, not any render
    // target's scaled size.
    return MakeSceneProjection(camera, m_width, m_height, IsPerspective());
}

glm::vec3 Renderer::WorldToScreen(const glm::vec3& point, const Camera& camera) const
{
    // The result has y up from the bottom edge, while ScreenToWorld below takes y down from the
    // top, so a value passed from one to the other needs its y flipped.
    return ::WorldToScreen(point, camera, m_width, m_height, IsPerspective());
}

glm::vec3 Renderer::ScreenToWorld(int x, int y, float depth, const Camera& camera) const
{
    return ::ScreenToWorld(x, y, depth, camera, m_width, m_height, IsPerspective());
}

namespace {

// Reallocates level 0 with no data at the given size. It leaves the texture bound to
// GL_TEXTURE_2D, which is why SizeRenderTargetStorage saves and restores that binding.
void SizeTexture(uint32_t texture, GLint internalFormat, GLenum format, GLsizei w, GLsizei h)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, GL_FLOAT, nullptr);
}

// Depth textures get nearest filtering and repeat wrapping; colour textures get linear filtering
// clamped to the edge. The new texture is left bound when this returns.
GLuint MakeTargetTexture(GLint internalFormat, GLenum format, GLsizei w, GLsizei h, bool depth)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = depth ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = depth ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    SizeTexture(texture, internalFormat, format, w, h);
    return texture;
}

// The status is printed in hex, as GL enum values are usually listed.
void PrintIncomplete(const std::string& name, GLsizei w, GLsizei h, GLenum status)
{
    std::printf("[ERROR] Render target %s (%d x %d) is incomplete: framebuffer status 0x%X.\n", name.c_str(),
                static_cast<int>(w), static_cast<int>(h), status);
    std::fflush(stdout);
}

// Takes the field by reference and resets it to kNoTexture whether or not anything was deleted, so
// a later recreate or the checks in BindRenderTarget never see a stale name.
void DeleteTexture(uint32_t& texture)
{
    if (texture != RenderTarget::kNoTexture) {
        glDeleteTextures(1, &texture);
    }
    texture = RenderTarget::kNoTexture;
}

} // namespace

bool Renderer::CreateRenderTarget(int index, int width, int height, float scale, const std::string& name,
                                  int& outIndex)
{
    RenderTarget* target = nullptr;
    // -1 means append. Any other index must already exist, and its old framebuffer and four
    // textures are deleted first, so recreating in place doesn't keep the previous objects.
    const bool isNew = index == -1;
    if (isNew) {
        target = new RenderTarget();
    } else {
        target = GetRenderTarget(index);
        if (!target) {
            std::printf("[ERROR] Render target %d (%s) does not exist.\n", index, name.c_str());
            std::fflush(stdout);
            return false;
        }
        if (target->framebuffer != 0) {
            glDeleteFramebuffers(1, &target->framebuffer);
            target->framebuffer = 0;
        }
        DeleteTexture(target->colourTexture);
        DeleteTexture(target->secondTexture);
        DeleteTexture(target->thirdTexture);
        DeleteTexture(target->depthTexture);
    }

    // The size and scale are stored before any GL work, because SizeRenderTargetStorage later
    // derives the full texture size from them. complete stays false until the status check below
    // passes.
    target->name = name;
    target->width = width;
    target->height = height;
    target->scale = scale;
    target->complete = false;

    glGenFramebuffers(1, &target->framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // The scaled size truncates. A 1001-pixel width at scale 0.3 gives 300.3, so the textures are
    // 300 texels wide.
    GLsizei w = static_cast<GLsizei>(static_cast<float>(width) * scale);
    GLsizei h = static_cast<GLsizei>(static_cast<float>(height) * scale);
    // A size the textures can take gets its storage when the target is first drawn into; 1 x 1
    // textures of the same formats let completeness be checked now. Any other size is made as asked,
    // so it fails (or stays empty) here as it would.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // Example: 1280 x 720 at scale 0.5 gives 640 x 360, which is within the limit, so the textures
    // start at 1 x 1 and storageReady is false. A minimised 0 x 0 window is not deferred, and its
    // textures are made at 0 x 0.
    const bool deferred = w > 0 && h > 0 && w <= maxSize && h <= maxSize;
    target->storageReady = !deferred;
    if (deferred) {
        w = 1;
        h = 1;
    }

    target->colourTexture = MakeTargetTexture(GL_RGBA32F, GL_RGBA, w, h, false);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target->colourTexture, 0);
    target->secondTexture = MakeTargetTexture(GL_RGBA16F, GL_RGBA, w, h, false);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, target->secondTexture, 0);
    target->thirdTexture = MakeTargetTexture(GL_RGBA16F, GL_RGBA, w, h, false);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT2, GL_TEXTURE_2D, target->thirdTexture, 0);
    target->depthTexture = MakeTargetTexture(GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, w, h, true);
    // Draw and read buffers are set to none here. BindRenderTarget selects all three colour
    // attachments with glDrawBuffers on every bind.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, target->depthTexture, 0);

    // The framebuffer is unbound right after the check, whatever the result, so the default
    // framebuffer is bound when this returns.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A minimised window makes zero-sized targets on purpose; they come back at the next resize.
        if (w > 0 && h > 0) {
            // Reports the full scaled size, not the 1 x 1 used for a deferred check. The guard
            // above compares the possibly reduced w and h, so only a zero scaled size is silent.
            PrintIncomplete(name, static_cast<GLsizei>(static_cast<float>(width) * scale),
                            static_cast<GLsizei>(static_cast<float>(height) * scale), status);
        }
        // A new target is removed completely on failure. An existing one stays in the list with
        // complete false, so BindRenderTarget refuses it until a later recreate succeeds.
        if (isNew) {
            glDeleteFramebuffers(1, &target->framebuffer);
            DeleteTexture(target->colourTexture);
            DeleteTexture(target->secondTexture);
            DeleteTexture(target->thirdTexture);
            DeleteTexture(target->depthTexture);
            delete target;
        }
        return false;
    }
    target->complete = true;
    if (isNew) {
        m_renderTargets.push_back(target);
        // The target is appended, so its index is the previous count: the first target gets 0.
        index = static_cast<int>(m_renderTargets.size()) - 1;
    }
    outIndex = index;
    return true;
}

bool Renderer::SizeRenderTargetStorage(RenderTarget& target)
{
    // Called only from BindRenderTarget, for a complete target whose storageReady is false. The
    // size comes from the stored width, height and scale, truncated the same way as in
    // CreateRenderTarget.
    const GLsizei w = static_cast<GLsizei>(static_cast<float>(target.width) * target.scale);
    const GLsizei h = static_cast<GLsizei>(static_cast<float>(target.height) * target.scale);
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    SizeTexture(target.colourTexture, GL_RGBA32F, GL_RGBA, w, h);
    SizeTexture(target.secondTexture, GL_RGBA16F, GL_RGBA, w, h);
    SizeTexture(target.thirdTexture, GL_RGBA16F, GL_RGBA, w, h);
    SizeTexture(target.depthTexture, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, w, h);
    // Restores the caller's 2D texture binding, which SizeTexture changed.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    // storageReady is set before the status check, so a failure isn't retried on the next bind.
    // complete becomes false instead, and later binds stop at the first test.
    target.storageReady = true;
    // On success the target's framebuffer is left bound; BindRenderTarget binds it again anyway.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        PrintIncomplete(target.name, w, h, status);
        target.complete = false;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    return true;
}

bool Renderer::BindRenderTarget(int index)
{
    RenderTarget* target = GetRenderTarget(index);
    // An unknown index and an incomplete target both return before any GL call, so the previously
    // bound framebuffer stays bound.
    if (!target || !target->complete) {
        return false;
    }
    if (!target->storageReady && !SizeRenderTargetStorage(*target)) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target->framebuffer);
    // The viewport uses the same truncated scaled size as the textures, so drawing covers exactly
    // the target and not the window.
    glViewport(0, 0, static_cast<GLsizei>(static_cast<float>(target->width) * target->scale),
               static_cast<GLsizei>(static_cast<float>(target->height) * target->scale));
    static const GLenum kBuffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
    glDrawBuffers(3, kBuffers);
    // glClearBufferfv picks a draw buffer by its position in the glDrawBuffers list above, so
    // buffers 0, 1 and 2 are colour, position and normal.
    if (target->colourTexture != RenderTarget::kNoTexture) {
        // Colour takes the frame's clear colour; position and normal are cleared to 0, so a w of 0
        // tells the passes that no surface was drawn there.
        GLfloat colour[4];
        // Reads the clear colour the frame last set, so the colour attachment starts with the same
        // background as the default framebuffer.
        glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
        static const GLfloat kNothing[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glClearBufferfv(GL_COLOR, 0, colour);
        glClearBufferfv(GL_COLOR, 1, kNothing);
        glClearBufferfv(GL_COLOR, 2, kNothing);
    }
    if (target->depthTexture != RenderTarget::kNoTexture) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // 2D texturing needs no switch in a core profile; only the unit is selected.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Returns null for any out-of-range index, including the -1 that CreateRenderTarget treats as a
// new target.
RenderTarget* Renderer::GetRenderTarget(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_renderTargets.size())) {
        return nullptr;
    }
    return m_renderTargets[static_cast<size_t>(index)];
}

// True for an empty list. A target whose recreate failed, or whose deferred storage turned out
// incomplete, makes this false.
bool Renderer::AllRenderTargetsComplete() const
{
    for (const RenderTarget* target : m_renderTargets) {
        if (!target->complete) {
            return false;
        }
    }
    return true;
}

// FindOrLoadTexture always sets index to a valid entry, either a found one or the one just
// appended, so this lookup needs no check. Its load result is not used here.
int Renderer::LoadTexture(const std::string& fileName)
{
    int width = 0, height = 0, textureWidth = 0, textureHeight = 0, index = -1;
    FindOrLoadTexture(fileName, width, height, textureWidth, textureHeight, index);
    return static_cast<int>(m_textures[static_cast<size_t>(index)]->m_textureName);
}

bool Renderer::FindOrLoadTexture(const std::string& fileName, int& width, int& height, int& textureWidth,
                                 int& textureHeight, int& index)
{
    // Linear search on the exact file name; the first match wins and its recorded sizes are copied
    // out. A hit returns true even when that entry had failed to load.
    for (size_t i = 0; i < m_textures.size(); ++i) {
        const Texture* t = m_textures[i];
        if (t->m_fileName == fileName) {
            width = t->m_width;
            height = t->m_height;
            textureWidth = t->m_textureWidth;
            textureHeight = t->m_textureHeight;
            index = static_cast<int>(i);
            return true;
        }
    }
    // A file that failed stays cached with texture name 0, so it is not tried again.
    Texture* texture = new Texture();
    const bool loaded = texture->Load(fileName, width, height, textureWidth, textureHeight);
    // The texture is cached whether or not Load succeeded, and index points at it either way.
    m_textures.push_back(texture);
    index = static_cast<int>(m_textures.size()) - 1;
    return loaded;
}
