// The GL side of the instanced renderer: template buffers, instance uploads and the passes.
#include "render/InstanceRenderer.h"

#include "core/Camera.h"
#include "render/GlUniforms.h"
#include "render/Light.h"
#include "render/QbtGpuMesh.h"
#include "render/QbtMatrix.h"
#include "render/RenderMatrices.h"
#include "render/Renderer.h"
#include "render/Shader.h"

#include <glm/vec4.hpp>

namespace {

// Position, colour and normal (attributes 0 to 2) read from the mesh's interleaved vertex buffer; a
// vec4 attribute fed three floats gets 1 as its fourth, as in the single model's own vertex arrays.
void BindMeshAttributes(GLuint vertexBuffer, bool positionOnly)
{
    // The attribute pointers below capture whichever buffer is bound to GL_ARRAY_BUFFER, so it
    // must be bound first; the caller's vertex array records the result.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    const GLsizei stride = kQbtVertexFloats * sizeof(float);
    // Position is 3 floats at byte 0, colour 4 floats from byte 12 (after 3 floats of 4 bytes) and
    // normal 3 floats from byte 28 (12 plus 16), with each vertex kQbtVertexFloats floats apart.
    const int sizes[3] = {3, 4, 3};
    const int offsets[3] = {0, 12, 28};
    // The shadow array asks for position only, so only attribute 0 is enabled there.
    for (GLuint attribute = 0; attribute < (positionOnly ? 1u : 3u); ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[attribute])));
    }
}

// A per-instance model matrix: four consecutive vec4 attributes from location, one matrix per instance.
GLuint MakeMatrixBuffer(GLint location)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Starts with an empty store; FillBuffer later replaces it with each upload at its exact size.
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_READ);
    // A location of -1 (no shader, or the program lacks the attribute) leaves the buffer made but
    // wired to nothing.
    if (location >= 0) {
        for (GLuint column = 0; column < 4; ++column) {
            const GLuint attribute = static_cast<GLuint>(location) + column;
            glEnableVertexAttribArray(attribute);
            // Each column is a vec4 in a 64-byte stride; column 2, for example, starts at byte 32.
            glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(column * 4 * sizeof(float))));
            // Divisor 1 makes these attributes step once per instance rather than once per vertex.
            glVertexAttribDivisor(attribute, 1);
        }
    }
    return buffer;
}

GLuint MakeAlphaBuffer(GLint location)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_READ);
    if (location >= 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        // One float per instance, tightly packed, stepping once per instance like the matrices.
        glVertexAttribPointer(static_cast<GLuint>(location), 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
        glVertexAttribDivisor(static_cast<GLuint>(location), 1);
    }
    return buffer;
}

void FillBuffer(GLuint buffer, const float* data, size_t floats)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Reallocates the store at exactly floats times 4 bytes on each call; with zero floats it
    // passes null, so an empty vector's data pointer is never read.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), floats ? data : nullptr,
                 GL_STATIC_READ);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

void InstanceRenderer::CreateTemplateBuffers(ModelTemplate& t)
{
    // Runs once per template: the flag is set before any GL work, and the reset in
    // DeleteTemplateBuffers clears it again.
    if (t.glReady) {
        return;
    }
    t.glReady = true;
    // The mesh's GPU copy, shared with the matrix (and every matrix sharing the mesh); once it is
    // there the template needs the arrays no more.
    FillQbtGpuMesh(*t.mesh, t.meshVertices, t.meshIndices);
    t.meshVertices.clear();
    t.meshIndices.clear();
    // Without a shader the program is 0, and every attribute location below becomes -1.
    const GLuint instanceProgram = m_instanceShader ? m_instanceShader->m_id : 0;
    const GLuint shadowProgram = m_shadowShader ? m_shadowShader->m_id : 0;
    const GLint matrixLocation = instanceProgram ? glGetAttribLocation(instanceProgram, "in_model_matrix") : -1;
    const GLint alphaLocation = instanceProgram ? glGetAttribLocation(instanceProgram, "in_model_alpha") : -1;
    const GLint shadowMatrixLocation = shadowProgram ? glGetAttribLocation(shadowProgram, "model") : -1;

    // The element buffer binding is part of the vertex array, so it is bound while the array is
    // bound, and the array is unbound before anything else; the GL_ARRAY_BUFFER unbind afterwards
    // does not change the array.
    auto makeLitArray = [&](GLuint& vertexArray, uint32_t& matrixBuffer, uint32_t& alphaBuffer) {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        BindMeshAttributes(t.mesh->vertexBuffer, false);
        matrixBuffer = MakeMatrixBuffer(matrixLocation);
        alphaBuffer = MakeAlphaBuffer(alphaLocation);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.mesh->indexBuffer);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    };
    makeLitArray(t.opaqueVertexArray, t.opaqueMatrixBuffer, t.opaqueAlphaBuffer);

    // The shadow array reads position only and gets its own matrix buffer at the shadow shader's
    // location, with no alpha attribute.
    glGenVertexArrays(1, &t.shadowVertexArray);
    glBindVertexArray(t.shadowVertexArray);
    BindMeshAttributes(t.mesh->vertexBuffer, true);
    t.shadowMatrixBuffer = MakeMatrixBuffer(shadowMatrixLocation);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.mesh->indexBuffer);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    // Transparent copies get their own array and buffers, so the opaque and translucent uploads
    // never overwrite each other.
    makeLitArray(t.transparentVertexArray, t.transparentMatrixBuffer, t.transparentAlphaBuffer);
}

void InstanceRenderer::DeleteTemplateBuffers(ModelTemplate& t)
{
    GLuint buffers[] = {t.opaqueMatrixBuffer, t.opaqueAlphaBuffer, t.transparentMatrixBuffer,
                        t.transparentAlphaBuffer, t.shadowMatrixBuffer};
    glDeleteBuffers(static_cast<GLsizei>(sizeof(buffers) / sizeof(buffers[0])), buffers);
    GLuint arrays[] = {t.opaqueVertexArray, t.transparentVertexArray, t.shadowVertexArray};
    // GL ignores zero names of objects never made; the assignment then resets every field,
    // including glReady, the lists and the owned instances.
    glDeleteVertexArrays(3, arrays);
    t = ModelTemplate {};
}

void InstanceRenderer::SendInstanceMatrices(ModelTemplate& t, bool opaque)
{
    if (opaque) {
        // Only the first draw-list-size slots are sent, though the array may be larger after
        // growth: 3 instances send 48 floats.
        const size_t floats = t.opaqueDraw.size() * 16;
        FillBuffer(t.opaqueMatrixBuffer, t.opaqueMatrices.data(), floats);
        // The shadow buffer gets the same matrices, and opaqueUploadedCount records how many, so
        // RenderShadowDepth can draw them later without preparing again.
        FillBuffer(t.shadowMatrixBuffer, t.opaqueMatrices.data(), floats);
        t.opaqueUploadedCount = static_cast<uint32_t>(t.opaqueDraw.size());
    } else {
        FillBuffer(t.transparentMatrixBuffer, t.transparentMatrices.data(), t.transparentDraw.size() * 16);
    }
}

void InstanceRenderer::SendInstanceAlphas(ModelTemplate& t, bool opaque)
{
    // Both lists take their alphas from the single alphas array, so its first count entries must
    // hold this list's values when this runs.
    const size_t count = (opaque ? t.opaqueDraw : t.transparentDraw).size();
    FillBuffer(opaque ? t.opaqueAlphaBuffer : t.transparentAlphaBuffer, t.alphas.data(), count);
}

void InstanceRenderer::RenderLitPass(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                     const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap, bool opaque,
                                     bool mask)
{
    const std::shared_ptr<Shader>& shader = mask ? m_maskShader : m_instanceShader;
    for (auto& owned : m_templates) {
        ModelTemplate& t = *owned;
        // Lists are prepared for every template before the GPU and shader checks, so rebuilds and
        // depth order still run headless.
        if (opaque) {
            PrepareOpaque(t);
        } else {
            PrepareTransparent(t, camera);
        }
        const std::vector<ModelInstance*>& draw = opaque ? t.opaqueDraw : t.transparentDraw;
        if (draw.empty() || !m_gpu || !shader) {
            continue;
        }
        // GL objects are made on the first pass that finds instances to draw.
        CreateTemplateBuffers(t);
        const GLuint program = shader->m_id;
        // Restored to fill after the draw, so later draws are not left in wireframe.
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
        // Back-face culling is enabled only for the opaque lit pass; the other passes leave the
        // cull state as they find it.
        if (opaque && !mask) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        }
        glUseProgram(program);
        gluniform::BindSceneOutputs(program);
        gluniform::Vec3(program, "viewPos", camera.m_position);
        gluniform::Vec3(program, "light.position", light.position);
        gluniform::Vec3(program, "light.ambient", light.ambient);
        gluniform::Vec3(program, "light.diffuse", light.diffuse);
        gluniform::Vec3(program, "light.specular", light.specular);
        gluniform::Float(program, "light.constant", light.constant);
        gluniform::Float(program, "light.linear", light.linear);
        gluniform::Float(program, "light.quadratic", light.quadratic);
        gluniform::Int(program, "useLighting", useLighting);
        gluniform::Int(program, "useRimLighting", useRimLighting);
        gluniform::Int(program, "shadowsEnabled", shadowsEnabled);
        gluniform::Int(program, "useInputColourBuffer", 0);
        gluniform::Int(program, "lumaGrayscale", 1);
        gluniform::Float(program, "grayScaleRatio", GetGreyscaleRatio());
        // Blackout uniforms are set only here; since uniforms stay in a program, the transparent
        // pass, which shares the instance shader, draws with the values the last opaque draw left.
        if (opaque && !mask) {
            gluniform::Int(program, "blackoutEnabled", t.blackoutEligible == 1);
            gluniform::Float(program, "blackoutValue", GetBlackoutValue(t));
        }
        gluniform::Int(program, "useLightDistanceFadeOff", 1);
        // sourceMatrix must be set for any template that reaches a draw.
        const QbtMaterial& material = t.sourceMatrix->material;
        gluniform::Vec3(program, "material.ambient", material.ambient);
        gluniform::Vec3(program, "material.diffuse", material.diffuse);
        gluniform::Vec3(program, "material.specular", material.specular);
        gluniform::Float(program, "material.shininess", material.shininess);
        if (m_renderer) {
            gluniform::Mat4(program, "viewMatrix", m_renderer->GetCameraView(camera));
            gluniform::Mat4(program, "projMatrix", m_renderer->GetSceneProjection(camera));
        } else {
            gluniform::Mat4(program, "viewMatrix", MakeCameraView(camera));
            gluniform::Mat4(program, "projMatrix", MakeSceneProjection(camera, 1, 1, m_perspective));
        }
        // This is the same projection times view as RenderShadowDepth, so fragments look up the
        // shadow map in the space it was drawn in.
        gluniform::Mat4(program, "lightMatrix", MakeLightProjection(shadowExtent) * MakeLightView(lightPosition, lightTarget));
        gluniform::Int(program, "shadowMap", 0);
        // The shadow map goes on texture unit 0, matching the sampler set just above.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap);

        glBindVertexArray(opaque ? t.opaqueVertexArray : t.transparentVertexArray);
        // indexCount comes from the template's creation, and the instance count from the draw list
        // prepared above.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(t.indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(draw.size()));
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}

void InstanceRenderer::RenderOpaque(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                    const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, true, false);
}

void InstanceRenderer::RenderTransparent(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                         const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, false, false);
}

void InstanceRenderer::RenderOpaqueSpecMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                            const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, true, true);
}

void InstanceRenderer::RenderTransparentSpecMask(const Camera& camera, const Light& light,
                                                 const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                                                 float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, false, true);
}

void InstanceRenderer::RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                                         float shadowExtent)
{
    // Nothing here prepares the lists; it draws from whatever the last opaque pass uploaded.
    if (!m_gpu || !m_shadowShader) {
        return;
    }
    const GLuint program = m_shadowShader->m_id;
    const glm::mat4 view = MakeLightView(lightPosition, lightTarget);
    const glm::mat4 projection = MakeLightProjection(shadowExtent);
    for (auto& owned : m_templates) {
        ModelTemplate& t = *owned;
        // Draws what the last opaque upload left; translucent instances cast no shadow.
        if (t.opaqueDraw.empty() || t.opaqueUploadedCount == 0) {
            continue;
        }
        // The program and light matrices are set again for each template drawn.
        glUseProgram(program);
        gluniform::Mat4(program, "view", view);
        gluniform::Mat4(program, "projection", projection);
        glBindVertexArray(t.shadowVertexArray);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(t.indexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(t.opaqueUploadedCount));
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
}
