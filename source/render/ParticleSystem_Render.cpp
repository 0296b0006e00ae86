// The GL side of the particle system: the cube's vertex arrays, the per-instance uploads and the
// three passes.
#include "render/ParticleSystem.h"

#include "render/LitPassUniforms.h"
#include "render/Shader.h"

namespace {

// Creates a static per-vertex buffer and wires it to a fixed attribute location in the currently
// bound vertex array; the cube uses locations 0, 1 and 2.
GLuint MakeVec4Buffer(const glm::vec4* data, size_t count, GLuint attribute)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(glm::vec4)), data, GL_STATIC_DRAW);
    glEnableVertexAttribArray(attribute);
    glVertexAttribPointer(attribute, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    return buffer;
}

// A per-instance attribute of `floats` floats at the program's named location (four columns for a
// matrix), advancing once per instance. The buffer starts empty.
GLuint MakeInstanceBuffer(GLuint program, const char* name, int floats)
{
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Zero-size storage for now; FillBuffer replaces it with real data on each upload.
    glBufferData(GL_ARRAY_BUFFER, 0, nullptr, GL_STATIC_READ);
    const GLint location = program ? glGetAttribLocation(program, name) : -1;
    // With no program, or no attribute of that name, the buffer is still made and returned so
    // uploads have a target, but the vertex array never reads it.
    if (location < 0) {
        return buffer;
    }
    // A matrix takes four consecutive locations, one vec4 column each, with a 64-byte stride and
    // offsets of 0, 16, 32 and 48 bytes. A colour takes one vec4 and an alpha one float.
    const int columns = floats == 16 ? 4 : 1;
    const int size = floats == 16 ? 4 : floats;
    for (int c = 0; c < columns; ++c) {
        const GLuint attribute = static_cast<GLuint>(location + c);
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(floats * sizeof(float)),
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(c * 4 * sizeof(float))));
        // Divisor 1 advances the attribute once per instance rather than once per vertex.
        glVertexAttribDivisor(attribute, 1);
    }
    return buffer;
}

void FillBuffer(GLuint buffer, const std::vector<float>& data, size_t floats)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // The storage is respecified with exactly `floats` floats each time, so the buffer grows and
    // shrinks with the draw list. Zero floats passes a null pointer.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats * sizeof(float)), floats ? data.data() : nullptr,
                 GL_STATIC_READ);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace

void ParticleSystem::CreateMesh()
{
    const ParticleCubeMesh& cube = GetParticleCubeMesh();
    const GLuint instanceProgram = m_instanceShader ? m_instanceShader->m_id : 0;
    const GLuint shadowProgram = m_shadowShader ? m_shadowShader->m_id : 0;

    // The index buffer is made once and bound inside both vertex arrays, since the element-array
    // binding is recorded per vertex array.
    glGenBuffers(1, &m_indexBuffer);

    glGenVertexArrays(1, &m_litVertexArray);
    // Every attribute set up and the index buffer bound while this array is bound become part of
    // the lit vertex array.
    glBindVertexArray(m_litVertexArray);
    m_meshBuffers[0] = MakeVec4Buffer(cube.positions, 8, 0);
    m_meshBuffers[1] = MakeVec4Buffer(cube.colours, 8, 1);
    m_meshBuffers[2] = MakeVec4Buffer(cube.normals, 8, 2);
    m_matrixBuffer = MakeInstanceBuffer(instanceProgram, "in_model_matrix", 16);
    m_alphaBuffer = MakeInstanceBuffer(instanceProgram, "in_model_alpha", 1);
    m_colourBuffer = MakeInstanceBuffer(instanceProgram, "in_colour_buffer", 4);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(cube.indices), cube.indices, GL_STATIC_DRAW);
    glBindVertexArray(0);

    glGenVertexArrays(1, &m_shadowVertexArray);
    glBindVertexArray(m_shadowVertexArray);
    // The shadow pass needs only positions and matrices, so it gets its own vertex array with its
    // own copy of the positions.
    m_shadowPositionBuffer = MakeVec4Buffer(cube.positions, 8, 0);
    m_shadowMatrixBuffer = MakeInstanceBuffer(shadowProgram, "model", 16);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBindVertexArray(0);
    // The array-buffer binding is not vertex-array state, so it is reset separately.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystem::DeleteMesh()
{
    // Any name never created is zero, which GL's delete calls skip.
    const GLuint buffers[] = {m_meshBuffers[0], m_meshBuffers[1], m_meshBuffers[2], m_shadowPositionBuffer,
                              m_indexBuffer,    m_matrixBuffer,    m_shadowMatrixBuffer, m_alphaBuffer,
                              m_colourBuffer};
    glDeleteBuffers(static_cast<GLsizei>(sizeof(buffers) / sizeof(buffers[0])), buffers);
    const GLuint arrays[] = {m_litVertexArray, m_shadowVertexArray};
    glDeleteVertexArrays(2, arrays);
}

void ParticleSystem::SendMatrices()
{
    const size_t floats = m_drawList.size() * 16;
    FillBuffer(m_matrixBuffer, m_matrices, floats);
    // The shadow buffer gets the same matrices, so the depth pass draws exactly the particles last
    // uploaded for the lit pass.
    FillBuffer(m_shadowMatrixBuffer, m_matrices, floats);
}

void ParticleSystem::SendAlphas()
{
    FillBuffer(m_alphaBuffer, m_alphas, m_drawList.size());
}

void ParticleSystem::SendColours()
{
    FillBuffer(m_colourBuffer, m_colours, m_drawList.size() * 4);
}

void ParticleSystem::RenderLitPass(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                   const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap, bool mask)
{
    // Runs before the GPU check, so the CPU arrays stay current even without GL.
    PrepareInstanceBuffers();
    const std::shared_ptr<Shader>& shader = mask ? m_maskShader : m_instanceShader;
    if (!m_gpu || !shader || m_drawList.empty()) {
        return;
    }
    const GLuint program = shader->m_id;
    // Wireframe mode is set for this pass only and is restored to fill after the draw, so later
    // draws start in fill mode.
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    glUseProgram(program);
    gluniform::BindSceneOutputs(program);
    gluniform::SendLight(program, camera, light);
    gluniform::Int(program, "useLighting", useLighting);
    gluniform::Int(program, "useRimLighting", useRimLighting);
    gluniform::Int(program, "shadowsEnabled", shadowsEnabled);
    // Per-instance colours and alphas come from the buffers filled by PrepareInstanceBuffers.
    gluniform::Int(program, "useInputColourBuffer", 1);
    gluniform::Int(program, "lumaGrayscale", 1);
    gluniform::Float(program, "grayScaleRatio", GetGreyscaleRatio());
    gluniform::Int(program, "useLightDistanceFadeOff", 1);
    if (mask) {
        gluniform::Int(program, "allowAlphaMask", 0);
    }
    gluniform::Vec3(program, "material.ambient", m_materialAmbient);
    gluniform::Vec3(program, "material.diffuse", m_materialDiffuse);
    gluniform::Vec3(program, "material.specular", m_materialSpecular);
    gluniform::Float(program, "material.shininess", m_materialShininess);
    const gluniform::PassMatrices pass = gluniform::CameraMatrices(m_renderer, camera);
    gluniform::Mat4(program, "viewMatrix", pass.view);
    gluniform::Mat4(program, "projMatrix", pass.projection);
    // Projection times view, the same two matrices RenderShadowDepth sets separately.
    gluniform::Mat4(program, "lightMatrix", MakeLightProjection(shadowExtent) * MakeLightView(lightPosition, lightTarget));
    // The sampler reads texture unit 0, where the shadow map is bound next.
    gluniform::Int(program, "shadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap);

    glBindVertexArray(m_litVertexArray);
    // 36 indices per cube, with one instance per drawn particle.
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(m_drawList.size()));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void ParticleSystem::Render(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                            const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, false);
}

void ParticleSystem::RenderSpecMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                    const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap)
{
    RenderLitPass(camera, light, lightPosition, lightTarget, shadowExtent, shadowMap, true);
}

void ParticleSystem::RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                                       float shadowExtent)
{
    // The count starts at 0, so nothing is drawn before the first matrix upload; this pass never
    // calls PrepareInstanceBuffers itself.
    if (!m_gpu || !m_shadowShader || m_uploadedCount == 0) {
        return;
    }
    const GLuint program = m_shadowShader->m_id;
    glUseProgram(program);
    gluniform::Mat4(program, "view", MakeLightView(lightPosition, lightTarget));
    gluniform::Mat4(program, "projection", MakeLightProjection(shadowExtent));
    glBindVertexArray(m_shadowVertexArray);
    glDrawElementsInstanced(GL_TRIANGLES, 36, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(m_uploadedCount));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}
