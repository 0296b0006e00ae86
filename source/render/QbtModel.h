#pragma once
// One voxel model read from a .qbt file: its matrices with their meshes, a few rendering switches and
// the programs of its passes (lit, outline, shadow depth, mask; the normal-drawing program is built
// but no pass uses it). Programs are shared by every model: they come from the shader library.
//
// Without a GPU (see GpuMode.h) a model still reads, meshes, recolours, scales and answers lookups,
// and its passes compute and store the matrices they would send, but no GL call is made. With one,
// a mesh goes to the GPU when it is first drawn.

#include "render/QbtFile.h"
#include "render/QbtMatrix.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class InstanceRenderer;
class QbtFileCache;
struct QbtLoadedFile;
class Renderer;
class Shader;
struct Light;

class QbtModel {
public:
    QbtModel(Renderer* renderer, InstanceRenderer* instanceRenderer);
    ~QbtModel();
    QbtModel(const QbtModel&) = delete;
    QbtModel& operator=(const QbtModel&) = delete;

    // Reads the file and meshes it. False when the file can't be opened (nothing printed) or is not a
    // valid .qbt file (an error line is printed); the model is then left as it was.
    bool Load(const std::string& path);
    // As Load, but through the cache: a file that several models load is read and meshed once, and
    // the models share its cells, mesh and GPU buffers until one of them changes its own.
    bool Load(const std::string& path, QbtFileCache& cache);
    // As Load (through the cache when one is given), for a model the game needs: a file that can't be
    // opened is named in one line too ("ERROR: Could not open the model file "<path>"."), as the other
    // failures are.
    bool LoadReported(const std::string& path, QbtFileCache* cache = nullptr);
    // Reads a file image already in memory; path is what the model remembers as its file.
    bool LoadFromMemory(const std::string& path, const std::vector<uint8_t>& bytes);
    bool Reload();
    void Unload();
    void DeleteGlBuffers();

    void CountFaces();
    void BuildMesh();

    QbtMatrix* GetMatrixByName(const std::string& name) const;
    // Moves every member of source (name, placement, cells, colours, masks, mesh, its GPU copy, scale,
    // offset and transform) into target, a matrix of this model, letting go of what target held (a
    // GPU copy goes once no other matrix shares it). source is left empty, so its model can be
    // deleted without touching what target now draws; shared arrays stay shared read-only.
    void MoveMatrixInto(QbtMatrix& target, QbtMatrix& source);
    void SetScale(float s);
    void ReplaceColour(uint32_t from, uint32_t to);
    // The swaps applied one after another, as repeated ReplaceColour would, with each changed matrix
    // meshed once at the end.
    void ReplaceColours(const std::vector<std::pair<uint32_t, uint32_t>>& swaps);

    // Local transform of a matrix: Scale(global scale x matrix scale) x Translate(position + offset).
    glm::mat4 GetMatrixLocalTransform(const QbtMatrix& matrix) const;
    // parentTransform x animationTransform x local transform.
    glm::mat4 GetMatrixModelTransform(const QbtMatrix& matrix, const glm::mat4& parentTransform) const;

    void RenderLit(const Camera& camera, const Light& light, const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                   float shadowExtent, const glm::mat4& parentTransform, uint32_t shadowMap, bool lumaGrayscale,
                   float grayScaleRatio, bool modifyAlpha, float alphaValue, bool blackoutEnabled, float blackoutValue);
    void RenderOutline(const Camera& camera, const glm::mat4& parentTransform, const glm::vec4& colour, float outlineRatio);
    void RenderShadowDepth(const glm::vec3& lightPosition, const glm::vec3& lightTarget, float shadowExtent,
                           const glm::mat4& parentTransform);
    void RenderMask(const Camera& camera, const Light& light, const glm::vec3& lightPosition, const glm::vec3& lightTarget,
                    float shadowExtent, const glm::mat4& parentTransform, uint32_t shadowMap, float grayScaleRatio);

    bool HasGpu() const { return m_gpu; }
    const std::vector<std::unique_ptr<QbtMatrix>>& GetMatrices() const { return m_matrices; }
    const std::string& GetFilePath() const { return m_filePath; }
    const std::string& GetFileName() const { return m_fileName; }
    const glm::vec3& GetGlobalScale() const { return m_globalScale; }

    // The part of a path after its last "/", or after its last "\" when it has no "/".
    static std::string FileNameOfPath(const std::string& path);

    uint8_t m_magic[4];
    uint8_t m_versionMajor;
    uint8_t m_versionMinor;
    glm::vec3 m_globalScale;
    std::string m_filePath;
    std::string m_fileName;
    uint32_t m_colourCount;
    std::vector<uint8_t> m_colourMap;
    std::vector<std::unique_ptr<QbtMatrix>> m_matrices;

    bool wireframe;
    bool useLighting;
    bool shadowsEnabled;
    bool useRimLighting;

    std::shared_ptr<Shader> m_litShader;
    std::shared_ptr<Shader> m_outlineShader;
    std::shared_ptr<Shader> m_normalDrawingShader;
    std::shared_ptr<Shader> m_shadowDepthShader;
    std::shared_ptr<Shader> m_maskShader;
    Renderer* m_renderer;
    InstanceRenderer* m_instanceRenderer;

private:
    // Takes matrices of its own from a file as read (sharing its cells and mesh); the file's matrices
    // get their GPU copy here once, on the main thread.
    bool TakeFile(const std::string& path, QbtLoadedFile& file);
    void DrawMatrix(QbtMatrix& matrix);
    void DrawShadowedMatrices(unsigned int program, const Camera& camera, const glm::vec3& lightPosition,
                              const glm::vec3& lightTarget, float shadowExtent, const glm::mat4& parentTransform,
                              uint32_t shadowMap);

    bool m_gpu;
};
