// The GL side of QbtModel: mesh upload and the four passes.
#include "render/QbtModel.h"

#include "render/LitPassUniforms.h"
#include "render/ModelDrawLog.h"
#include "render/QbtGpuMesh.h"
#include "render/Shader.h"

namespace {

using gluniform::CameraMatrices;
using gluniform::PassMatrices;
using gluniform::SendLight;

void SendMaterial(GLuint program, const QbtMaterial& material)
{
    gluniform::Vec3(program, "material.ambient", material.ambient);
    gluniform::Vec3(program, "material.diffuse", material.diffuse);
    gluniform::Vec3(program, "material.specular", material.specular);
    gluniform::Float(program, "material.shininess", material.shininess);
}

} // namespace

void QbtModel::DeleteGlBuffers()
{
    // GPU copies shared with other models stay until the last of them lets go.
    for (auto& matrix : m_matrices) {
        // The matrices keep their arrays; the next draw of each one makes and uploads a new GPU
        // copy through EnsureQbtGpuMesh.
        matrix->gpuMesh.reset();
    }
}

void QbtModel::DrawMatrix(QbtMatrix& matrix)
{
    // An empty mesh, or one whose index array holds fewer than indexCount entries, is skipped. No
    // GPU copy is made for it, and the draw never reads past the index buffer.
    if (matrix.indexCount == 0 || matrix.indices.size() < matrix.indexCount) {
        return;
    }
    // The mesh goes to the GPU the first time it is drawn.
    glBindVertexArray(EnsureQbtGpuMesh(matrix).vertexArray);
    // A null offset means the index data starts at the beginning of the index buffer bound in the
    // vertex array.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(matrix.indexCount), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
}

// The shared end of the lit and mask passes: the light's shadow map, then every matrix with its
// material and world transform.
void QbtModel::DrawShadowedMatrices(unsigned int program, const Camera& camera, const glm::vec3& lightPosition,
                                    const glm::vec3& lightTarget, float shadowExtent,
                                    const glm::mat4& parentTransform, uint32_t shadowMap)
{
    gluniform::Int(program, "useLightDistanceFadeOff", 1);
    // This is the same light projection and view that RenderShadowDepth sends, so with the same
    // light position, target and extent the shadow map lookups line up with the depth pass.
    gluniform::Mat4(program, "lightMatrix", MakeLightProjection(shadowExtent) * MakeLightView(lightPosition, lightTarget));
    // The shadow map sampler reads texture unit 0, which is where the map is bound next.
    gluniform::Int(program, "shadowMap", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowMap);

    const PassMatrices pass = CameraMatrices(m_renderer, camera);
    for (auto& matrix : m_matrices) {
        // The material is sent for each matrix, since each matrix carries its own.
        SendMaterial(program, matrix->material);
        gluniform::Mat4(program, "view", pass.view);
        gluniform::Mat4(program, "projection", pass.projection);
        // The world transform is kept on the matrix as well as sent, as the GPU-less branches of
        // RenderLit and RenderMask also do.
        matrix->worldMatrix = GetMatrixModelTransform(*matrix, parentTransform);
        gluniform::Mat4(program, "model", matrix->worldMatrix);
        DrawMatrix(*matrix);
    }
    // Back to fill mode, so a wireframe setting of the lit or mask pass does not carry into later
    // drawing.
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void QbtModel::RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                         const glm::vec3& lightTarget, float shadowExtent, const glm::mat4& parentTransform,
                         uint32_t shadowMap, bool lumaGrayscale, float grayScaleRatio, bool modifyAlpha,
                         float alphaValue, bool blackoutEnabled, float blackoutValue)
{
    // The draw is reported to a listener before the GPU check, so passes are logged even when
    // nothing is drawn.
    if (GetModelDrawListener()) {
        ReportModelDraw({.pass = MODEL_PASS__LIT, .model = this, .matrix = parentTransform, .shadowMap = shadowMap,
                         .shadowExtent = shadowExtent, .lumaGrayscale = lumaGrayscale, .grayScaleRatio = grayScaleRatio,
                         .modifyAlpha = modifyAlpha, .alphaValue = alphaValue, .blackoutEnabled = blackoutEnabled,
                         .blackoutValue = blackoutValue});
    }
    // Without a GPU or a lit program, only the world transforms are computed and stored.
    if (!m_gpu || !m_litShader) {
        for (auto& matrix : m_matrices) {
            matrix->worldMatrix = GetMatrixModelTransform(*matrix, parentTransform);
        }
        return;
    }
    const GLuint program = m_litShader->m_id;
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    glUseProgram(program);
    gluniform::BindSceneOutputs(program);
    SendLight(program, camera, light);
    // The switches go to the program as int uniforms, 0 or 1.
    gluniform::Int(program, "useLighting", useLighting);
    gluniform::Int(program, "useRimLighting", useRimLighting);
    gluniform::Int(program, "shadowsEnabled", shadowsEnabled);
    gluniform::Int(program, "lumaGrayscale", lumaGrayscale);
    gluniform::Float(program, "grayScaleRatio", grayScaleRatio);
    gluniform::Int(program, "modifyAlpha", modifyAlpha);
    gluniform::Float(program, "alphaValue", alphaValue);
    gluniform::Int(program, "blackoutEnabled", blackoutEnabled);
    gluniform::Float(program, "blackoutValue", blackoutValue);
    DrawShadowedMatrices(program, camera, lightPosition, lightTarget, shadowExtent, parentTransform, shadowMap);
}

void QbtModel::RenderOutline(const Camera& camera, const glm::mat4& parentTransform, const glm::vec4& colour,
                             float outlineRatio)
{
    if (GetModelDrawListener()) {
        ReportModelDraw({.pass = MODEL_PASS__OUTLINE, .model = this, .matrix = parentTransform, .outlineColour = colour,
                         .outlineRatio = outlineRatio});
    }
    // Unlike the lit and mask passes, the outline pass never stores world transforms, with or
    // without a GPU.
    if (!m_gpu || !m_outlineShader) {
        return;
    }
    const GLuint program = m_outlineShader->m_id;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Both faces are drawn during the outline, and culling is enabled again at the end.
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    gluniform::BindSceneOutputs(program);
    gluniform::Vec3(program, "viewPos", camera.m_position);
    const PassMatrices pass = CameraMatrices(m_renderer, camera);
    for (auto& matrix : m_matrices) {
        gluniform::Mat4(program, "view", pass.view);
        gluniform::Mat4(program, "projection", pass.projection);
        // The outline colour goes as four float uniforms, one per channel.
        gluniform::Float(program, "colourRed", colour.r);
        gluniform::Float(program, "colourGreen", colour.g);
        gluniform::Float(program, "colourBlue", colour.b);
        gluniform::Float(program, "colourAlpha", colour.a);
        gluniform::Float(program, "outlineRatio", outlineRatio);
        gluniform::Mat4(program, "model", GetMatrixModelTransform(*matrix, parentTransform));
        DrawMatrix(*matrix);
    }
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
}

void QbtModel::RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget, float shadowExtent,
                                 const glm::mat4& parentTransform)
{
    if (GetModelDrawListener()) {
        ReportModelDraw(
            {.pass = MODEL_PASS__SHADOW_DEPTH, .model = this, .matrix = parentTransform, .shadowExtent = shadowExtent});
    }
    if (!m_gpu || !m_shadowDepthShader) {
        return;
    }
    const GLuint program = m_shadowDepthShader->m_id;
    glUseProgram(program);
    // The program is made current even when there is nothing to draw; the light matrices are built
    // only when there are matrices.
    if (m_matrices.empty()) {
        return;
    }
    // The depth pass sees from the light, not the camera: these match the lightMatrix that the lit
    // and mask passes sample with.
    const glm::mat4 view = MakeLightView(lightPosition, lightTarget);
    const glm::mat4 projection = MakeLightProjection(shadowExtent);
    for (auto& matrix : m_matrices) {
        gluniform::Mat4(program, "view", view);
        gluniform::Mat4(program, "projection", projection);
        gluniform::Mat4(program, "model", GetMatrixModelTransform(*matrix, parentTransform));
        DrawMatrix(*matrix);
    }
}

void QbtModel::RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                          const glm::vec3& lightTarget, float shadowExtent, const glm::mat4& parentTransform,
                          uint32_t shadowMap, float grayScaleRatio)
{
    if (GetModelDrawListener()) {
        ReportModelDraw({.pass = MODEL_PASS__MASK, .model = this, .matrix = parentTransform, .shadowMap = shadowMap,
                         .shadowExtent = shadowExtent, .grayScaleRatio = grayScaleRatio});
    }
    // As in RenderLit, only the world transforms are stored when nothing can be drawn.
    if (!m_gpu || !m_maskShader) {
        for (auto& matrix : m_matrices) {
            matrix->worldMatrix = GetMatrixModelTransform(*matrix, parentTransform);
        }
        return;
    }
    const GLuint program = m_maskShader->m_id;
    glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    glUseProgram(program);
    gluniform::BindSceneOutputs(program);
    SendLight(program, camera, light);
    gluniform::Int(program, "useLighting", useLighting);
    gluniform::Int(program, "useRimLighting", useRimLighting);
    gluniform::Int(program, "shadowsEnabled", shadowsEnabled);
    // The mask pass always asks for luma grayscale and sends no alpha or blackout settings.
    gluniform::Int(program, "lumaGrayscale", 1);
    gluniform::Float(program, "grayScaleRatio", grayScaleRatio);
    DrawShadowedMatrices(program, camera, lightPosition, lightTarget, shadowExtent, parentTransform, shadowMap);
}
