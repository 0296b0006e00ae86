// The GL side of the instanced renderer: template buffers, instance uploads and the passes.
#include "render/InstanceRenderer.h"

#include "TeskGame.h"
#include "core/Camera.h"
#include "render/GlUniforms.h"
#include "render/QbtMatrix.h"
#include "render/RenderMatrices.h"
#include "render/Renderer.h"
#include "render/Shader.h"

#include <glm/vec4.hpp>

namespace {

GLuint MakeArrayBuffer(const std::vector<glm::vec4>& data, GLuint attribute)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(glm::vec4)), data.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    return buffer;
}

// A per-instance model matrix: four consecutive vec4 attributes from location, one matrix per instance.
GLuint MakeMatrixBuffer(GLint location)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_READ);
    if (location >= 0) {
        for (GLuint column = 0; column < 4; ++column) {
            const GLuint attribute = static_cast<GLuint>(location) + column;
            glEnableVertexAttribArray(attribute);
            glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, 16 * sizeof(float),
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(column * 4 * sizeof(float))));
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
        glVertexAttribPointer(static_cast<GLuint>(location), 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
        glVertexAttribDivisor(static_cast<GLuint>(location), 1);
    }
    return buffer;
}

void FillBuffer(GLuint buffer, const float* data, size_t floats)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), floats ? data : nullptr,
                 GL_STATIC_READ);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

void InstanceRenderer::CreateTemplateBuffers(ModelTemplate& t)
{
    const QbtMatrix& m = *t.sourceMatrix;
    const size_t vertexCount = m.vertices.size() / kQbtVertexFloats;
    std::vector<glm::vec4> positions(vertexCount);
    std::vector<glm::vec4> colours(vertexCount);
    std::vector<glm::vec4> normals(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
        const float* f = &m.vertices[v * kQbtVertexFloats];
        positions[v] = glm::vec4(f[0], f[1], f[2], 1.0f);
        colours[v] = glm::vec4(f[3], f[4], f[5], 1.0f);
        normals[v] = glm::vec4(f[7], f[8], f[9], 1.0f);
    }
    const GLuint instanceProgram = m_instanceShader ? m_instanceShader->m_id : 0;
    const GLuint shadowProgram = m_shadowShader ? m_shadowShader->m_id : 0;
    const GLint matrixLocation = instanceProgram ? glGetAttribLocation(instanceProgram, "in_model_matrix") : -1;
    const GLint alphaLocation = instanceProgram ? glGetAttribLocation(instanceProgram, "in_model_alpha") : -1;
    const GLint shadowMatrixLocation = shadowProgram ? glGetAttribLocation(shadowProgram, "model") : -1;

    glGenBuffers(1, &t.indexBuffer);

    auto makeLitArray = [&](GLuint& vertexArray, uint32_t (&buffers)[3], uint32_t& matrixBuffer, uint32_t& alphaBuffer) {
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        buffers[0] = MakeArrayBuffer(positions, 0);
        buffers[1] = MakeArrayBuffer(colours, 1);
        buffers[2] = MakeArrayBuffer(normals, 2);
        matrixBuffer = MakeMatrixBuffer(matrixLocation);
        alphaBuffer = MakeAlphaBuffer(alphaLocation);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.indexBuffer);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    };
    makeLitArray(t.opaqueVertexArray, t.opaqueBuffers, t.opaqueMatrixBuffer, t.opaqueAlphaBuffer);

    glGenVertexArrays(1, &t.shadowVertexArray);
    glBindVertexArray(t.shadowVertexArray);
    t.shadowPositionBuffer = MakeArrayBuffer(positions, 0);
    t.shadowMatrixBuffer = MakeMatrixBuffer(shadowMatrixLocation);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, t.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.indexCount * sizeof(uint32_t)), m.indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    makeLitArray(t.transparentVertexArray, t.transparentBuffers, t.transparentMatrixBuffer, t.transparentAlphaBuffer);
}

void InstanceRenderer::DeleteTemplateBuffers(ModelTemplate& t)
{
    GLuint buffers[] = {t.opaqueBuffers[0], t.opaqueBuffers[1], t.opaqueBuffers[2], t.transparentBuffers[0],
                        t.transparentBuffers[1], t.transparentBuffers[2], t.shadowPositionBuffer, t.indexBuffer,
                        t.opaqueMatrixBuffer, t.opaqueAlphaBuffer, t.transparentMatrixBuffer,
                        t.transparentAlphaBuffer, t.shadowMatrixBuffer};
    glDeleteBuffers(static_cast<GLsizei>(sizeof(buffers) / sizeof(buffers[0])), buffers);
    GLuint arrays[] = {t.opaqueVertexArray, t.transparentVertexArray, t.shadowVertexArray};
    glDeleteVertexArrays(3, arrays);
    t = ModelTemplate {};
}

void InstanceRenderer::SendInstanceMatrices(ModelTemplate& t, bool opaque)
{
    if (opaque) {
        const size_t floats = t.opaqueDraw.size() * 16;
        FillBuffer(t.opaqueMatrixBuffer, t.opaqueMatrices.data(), floats);
        FillBuffer(t.shadowMatrixBuffer, t.opaqueMatrices.data(), floats);
        t.opaqueUploadedCount = static_cast<uint32_t>(t.opaqueDraw.size());
    } else {
        FillBuffer(t.transparentMatrixBuffer, t.transparentMatrices.data(), t.transparentDraw.size() * 16);
    }
}

void InstanceRenderer::SendInstanceAlphas(ModelTemplate& t, bool opaque)
{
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
        if (opaque) {
            PrepareOpaque(t);
        } else {
            PrepareTransparent(t, camera);
        }
        const std::vector<ModelInstance*>& draw = opaque ? t.opaqueDraw : t.transparentDraw;
        if (draw.empty() || !m_gpu || !shader) {
            continue;
        }
        const GLuint program = shader->m_id;
        glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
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
        if (opaque && !mask) {
            gluniform::Int(program, "blackoutEnabled", t.blackoutEligible == 1);
            gluniform::Float(program, "blackoutValue", GetBlackoutValue(t));
        }
        gluniform::Int(program, "useLightDistanceFadeOff", 1);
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
        gluniform::Mat4(program, "lightMatrix", MakeLightProjection(shadowExtent) * MakeLightView(lightPosition, lightTarget));
        gluniform::Int(program, "shadowMap", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, shadowMap);

        glBindVertexArray(opaque ? t.opaqueVertexArray : t.transparentVertexArray);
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
