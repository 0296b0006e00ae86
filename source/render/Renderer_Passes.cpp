// The renderer's flat and full-screen draws: debug lines and boxes, screen rectangles, the
// post-processing passes, overlays and backgrounds. No pass keeps GPU objects between calls.
#include "render/Renderer.h"

#include "core/Camera.h"
#include "render/RenderMatrices.h"
#include "render/Shader.h"

#include <GL/glew.h>

#include <glm/gtc/type_ptr.hpp>

namespace {

// Looks the uniform up by name on every call and sets it on the program currently in use, so
// callers must call glUseProgram on the same program first. A name the program lacks gives
// location -1, and GL ignores the set.
void SetMatrix(GLuint program, const char* name, const glm::mat4& m)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(m));
}

// Binds the texture to the given unit and points the sampler uniform at that unit. The unit stays
// active afterwards, and DrawTexturedQuad resets it to 0 at its end.
void SetSampler(GLuint program, const char* name, int unit, uint32_t texture)
{
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(glGetUniformLocation(program, name), unit);
}

// Colour is blended by source alpha, and alpha adds the source's own alpha over the rest. Example:
// a 0.25-alpha quad over alpha 0 gives alpha 0.25 and colour 0.25 x source + 0.75 x destination.
// Blending stays enabled after this returns.
void EnableOverlayBlending()
{
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

} // namespace

// The lists hold raw owned pointers, so each entry is deleted before the vector is cleared. The
// two clear functions below work the same way.
void Renderer::ClearDebugLines()
{
    for (DebugLine* line : m_debugLines) {
        delete line;
    }
    m_debugLines.clear();
}

void Renderer::ClearDebugBoxes()
{
    for (DebugTriangle* triangle : m_debugTriangles) {
        delete triangle;
    }
    m_debugTriangles.clear();
}

void Renderer::ClearScreenRects()
{
    for (ScreenRect* rect : m_screenRects) {
        delete rect;
    }
    m_screenRects.clear();
}

// Adds to the list that RenderDebugLines draws. Entries stay until the matching clear function
// runs.
void Renderer::AddDebugWireBox(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour)
{
    AppendWireBoxLines(m_debugLines, centre, width, height, depth, colour);
}

void Renderer::AddDebugBox(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour)
{
    AppendBoxTriangles(m_debugTriangles, centre, width, height, depth, colour);
}

// Goes into the triangle list too, so quads are drawn and cleared together with the boxes.
void Renderer::AddDebugQuad(const glm::vec3& centre, float width, float height, float depth, const glm::vec4& colour)
{
    AppendQuadTriangles(m_debugTriangles, centre, width, height, depth, colour);
}

// Uploads the mesh to a fresh VAO and buffers, draws it once with the position-colour program,
// then deletes them, so nothing persists between calls. Returns early when that program isn't
// loaded or the mesh has no indices.
void Renderer::DrawColouredMesh(const ColouredMesh& mesh, unsigned int mode, const glm::mat4& view,
                                const glm::mat4& projection)
{
    if (!m_positionColorShader || mesh.indices.empty()) {
        return;
    }
    GLuint vao = 0, vbo = 0, ebo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(float)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Vertices are interleaved, 7 floats each: 3 of position at attribute 0, then 4 of colour at
    // attribute 1. The stride is 28 bytes, and colour starts at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));

    const GLuint program = m_positionColorShader->m_id;
    glUseProgram(program);
    SetMatrix(program, "view", view);
    SetMatrix(program, "projection", projection);
    // An identity model matrix: the mesh vertices are already in the space the given view expects.
    SetMatrix(program, "model", glm::mat4(1.0f));
    glDrawElements(mode, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);

    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
}

void Renderer::DrawOverlayMesh(const ColouredMesh& mesh)
{
    // An identity projection with the overlay view, so vertices are read directly in normalised
    // device coordinates, from -1 to 1 on each axis.
    DrawColouredMesh(mesh, GL_TRIANGLES, MakeOverlayView(), glm::mat4(1.0f));
}

void Renderer::RenderDebugLines(const Camera& camera)
{
    // Both debug draws use the scene's own view and projection, so their geometry lines up with
    // the world in both orthographic and perspective modes.
    DrawColouredMesh(BuildLineMesh(m_debugLines), GL_LINES, GetCameraView(camera), GetSceneProjection(camera));
}

void Renderer::RenderDebugBoxes(const Camera& camera)
{
    DrawColouredMesh(BuildTriangleMesh(m_debugTriangles), GL_TRIANGLES, GetCameraView(camera),
                     GetSceneProjection(camera));
}

void Renderer::RenderScreenRects()
{
    if (!m_positionColorShader || m_screenRects.empty()) {
        return;
    }
    // The rectangles share one plane and go over the frame in list order: with the depth test the first
    // of two overlapping ones would win (a bar's black frame over its fill).
    const bool depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    glDisable(GL_DEPTH_TEST);
    // Rectangles are built from the window size, not a render target's scaled size.
    DrawOverlayMesh(BuildScreenRectMesh(m_screenRects, m_width, m_height));
    if (depthTest) {
        glEnable(GL_DEPTH_TEST);
    }
}

// Callers select the program and set its uniforms first. This builds the quad between corners b
// and c, draws its two triangles (6 indices) and deletes the buffers. shader is dereferenced
// without a check, and every caller tests its own program for null first.
void Renderer::DrawTexturedQuad(const Shader* shader, const glm::vec2& b, const glm::vec2& c)
{
    const TexturedQuadMesh quad = BuildTexturedQuad(b, c);
    const GLuint program = shader->m_id;
    GLuint vao = 0, vbo = 0, ebo = 0;
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ebo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad.vertices), quad.vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(quad.indices), quad.indices, GL_STATIC_DRAW);
    // Attributes are found by name, so a program that lacks one (location -1) skips it. Each
    // vertex is 4 floats: 2 of position, then 2 of texture coordinates.
    const GLint position = glGetAttribLocation(program, "position");
    const GLint texCoord = glGetAttribLocation(program, "texCoord");
    if (position >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(position));
        glVertexAttribPointer(static_cast<GLuint>(position), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(0));
    }
    if (texCoord >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(texCoord));
        glVertexAttribPointer(static_cast<GLuint>(texCoord), 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                              reinterpret_cast<void*>(2 * sizeof(float)));
    }
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ebo);
    glDeleteVertexArrays(1, &vao);
    // Makes unit 0 active again after SetSampler may have moved it, so later texture binds land on
    // unit 0.
    glActiveTexture(GL_TEXTURE0);
}

void Renderer::RenderTexturedQuad(uint32_t texture, const glm::vec2& b, const glm::vec2& c)
{
    if (!m_textureShader) {
        return;
    }
    glUseProgram(m_textureShader->m_id);
    SetSampler(m_textureShader->m_id, "bgl_texture", 0, texture);
    DrawTexturedQuad(m_textureShader, b, c);
}

namespace {

// Uses the window size, not any render target's scale, for the pixel projection that runs from (0,
// 0) to (width, height).
void SetPixelPassUniforms(GLuint program, int width, int height)
{
    SetMatrix(program, "projMatrix", MakePixelProjection(width, height));
    SetMatrix(program, "viewMatrix", MakePixelView());
}

} // namespace

void Renderer::ApplyFxaa(uint32_t texture, const glm::vec2& b, const glm::vec2& c)
{
    if (!m_fxaaShader) {
        return;
    }
    const GLuint program = m_fxaaShader->m_id;
    glUseProgram(program);
    SetSampler(program, "bgl_texture", 0, texture);
    SetPixelPassUniforms(program, m_width, m_height);
    // FXAA also gets the window size in pixels as integer uniforms.
    glUniform1i(glGetUniformLocation(program, "screenWidth"), m_width);
    glUniform1i(glGetUniformLocation(program, "screenHeight"), m_height);
    DrawTexturedQuad(m_fxaaShader, b, c);
}

void Renderer::ApplyBoxBlur(uint32_t texture, const glm::vec2& b, const glm::vec2& c)
{
    if (!m_boxBlurShader) {
        return;
    }
    const GLuint program = m_boxBlurShader->m_id;
    glUseProgram(program);
    SetSampler(program, "bgl_texture", 0, texture);
    SetPixelPassUniforms(program, m_width, m_height);
    // The blur gets the same integer window size as FXAA.
    glUniform1i(glGetUniformLocation(program, "screenWidth"), m_width);
    glUniform1i(glGetUniformLocation(program, "screenHeight"), m_height);
    DrawTexturedQuad(m_boxBlurShader, b, c);
}

void Renderer::ApplyDepthOfField(uint32_t position, uint32_t focus, uint32_t outOfFocus, const glm::vec2& b,
                                 const glm::vec2& c)
{
    if (!m_depthOfFieldShader) {
        return;
    }
    const GLuint program = m_depthOfFieldShader->m_id;
    glUseProgram(program);
    // Three textures on units 0 to 2: the position texture, plus the sharp and blurred images.
    SetSampler(program, "positionTexture", 0, position);
    SetSampler(program, "focusTexture", 1, focus);
    SetSampler(program, "outOfFocusTexture", 2, outOfFocus);
    SetPixelPassUniforms(program, m_width, m_height);
    DrawTexturedQuad(m_depthOfFieldShader, b, c);
}

void Renderer::RenderReflectedColour(const Camera& camera, uint32_t position, uint32_t normal, uint32_t colour,
                                     const glm::vec2& b, const glm::vec2& c)
{
    if (!m_reflectedColourShader) {
        return;
    }
    const GLuint program = m_reflectedColourShader->m_id;
    glUseProgram(program);
    SetSampler(program, "positionTexture", 0, position);
    SetSampler(program, "normalTexture", 1, normal);
    SetSampler(program, "colorTexture", 2, colour);
    // The view and projection are built from the camera at call time, the same way the scene draws
    // build them.
    SetMatrix(program, "view", GetCameraView(camera));
    SetMatrix(program, "projection", GetSceneProjection(camera));
    DrawTexturedQuad(m_reflectedColourShader, b, c);
}

void Renderer::RenderRefractedColour(const Camera& camera, uint32_t positionFrom, uint32_t positionTo,
                                     uint32_t normal, uint32_t colour, const glm::vec2& b, const glm::vec2& c)
{
    if (!m_refractedColourShader) {
        return;
    }
    const GLuint program = m_refractedColourShader->m_id;
    glUseProgram(program);
    // This pass starts at unit 1, so unit 0 is not bound by it.
    SetSampler(program, "positionFromTexture", 1, positionFrom);
    SetSampler(program, "positionToTexture", 2, positionTo);
    SetSampler(program, "normalTexture", 3, normal);
    SetSampler(program, "colorTexture", 4, colour);
    SetMatrix(program, "view", GetCameraView(camera));
    SetMatrix(program, "projection", GetSceneProjection(camera));
    DrawTexturedQuad(m_refractedColourShader, b, c);
}

void Renderer::RenderReflection(const Camera& camera, uint32_t reflection, uint32_t reflectionBlur,
                                uint32_t refraction, uint32_t mask, uint32_t base, const glm::vec2& b,
                                const glm::vec2& c, float timer)
{
    if (!m_reflectionShader) {
        return;
    }
    const GLuint program = m_reflectionShader->m_id;
    glUseProgram(program);
    SetSampler(program, "reflectionTexture", 0, reflection);
    SetSampler(program, "reflectionBlurTexture", 1, reflectionBlur);
    SetSampler(program, "refractionTexture", 2, refraction);
    SetSampler(program, "maskTexture", 3, mask);
    SetSampler(program, "baseTexture", 4, base);
    // timer is passed straight through as a float uniform. The five samplers above take units 0 to
    // 4.
    glUniform1f(glGetUniformLocation(program, "timer"), timer);
    SetMatrix(program, "view", GetCameraView(camera));
    SetMatrix(program, "projection", GetSceneProjection(camera));
    DrawTexturedQuad(m_reflectionShader, b, c);
}

void Renderer::RenderFadeOverlay(float alpha)
{
    // Uses the blending the frame render has already set up.
    DrawOverlayMesh(BuildFadeOverlay(alpha));
}

void Renderer::RenderScreenTransition(float progress)
{
    // Turns blending on and leaves it on for whatever draws next.
    EnableOverlayBlending();
    // The transition mesh is built from the window size and the given progress.
    DrawOverlayMesh(BuildScreenTransition(progress, m_width, m_height));
}

void Renderer::RenderGradientBackground(const glm::vec3& bottomLeft, const glm::vec3& topLeft,
                                        const glm::vec3& bottomRight, const glm::vec3& topRight)
{
    EnableOverlayBlending();
    DrawOverlayMesh(BuildGradientBackground(bottomLeft, topLeft, bottomRight, topRight));
}

void Renderer::RenderStripedBackground(bool vertical, bool fadeToBlack)
{
    EnableOverlayBlending();
    // Six bands, each built, uploaded, drawn and deleted on its own, in band order 0 to 5.
    for (int band = 0; band < 6; ++band) {
        DrawOverlayMesh(BuildStripedBand(band, vertical, fadeToBlack));
    }
}

void Renderer::RenderTwoToneBackground()
{
    EnableOverlayBlending();
    // The two halves are drawn in turn as separate meshes, index 0 then 1.
    DrawOverlayMesh(BuildTwoToneHalf(0));
    DrawOverlayMesh(BuildTwoToneHalf(1));
}
