#include "render/QbtModel.h"

#include "render/GpuMode.h"
#include "render/ModelMesh.h"
#include "render/QbtReader.h"
#include "render/ShaderLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

QbtModel::QbtModel(Renderer* renderer, InstanceRenderer* instanceRenderer)
    : m_magic {0, 0, 0, 0}
    , m_versionMajor(0)
    , m_versionMinor(0)
    , m_globalScale(1.0f)
    , m_colourCount(0)
    , wireframe(false)
    , useLighting(true)
    , shadowsEnabled(true)
    , useRimLighting(true)
    , m_renderer(renderer)
    , m_instanceRenderer(instanceRenderer)
    , m_gpu(IsGpuAvailable())
{
    if (m_gpu) {
        m_litShader = AcquireSharedShader("PositionColorNormal");
        m_outlineShader = AcquireSharedShader("Outline");
        m_normalDrawingShader = AcquireSharedShader("NormalDrawing", true);
        m_shadowDepthShader = AcquireSharedShader("ShadowDepth");
        m_maskShader = AcquireSharedShader("PositionColorNormalMask");
    }
}

QbtModel::~QbtModel()
{
    Unload();
    // Each program is deleted once its last user lets go of it.
    m_litShader.reset();
    m_outlineShader.reset();
    m_normalDrawingShader.reset();
    m_shadowDepthShader.reset();
    m_maskShader.reset();
}

std::string QbtModel::FileNameOfPath(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        slash = path.find_last_of('\\');
    }
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool QbtModel::Load(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        std::cout << "ERROR: Could not read the model file \"" << path << "\"." << std::endl;
        return false;
    }
    return LoadFromMemory(path, bytes);
}

bool QbtModel::LoadFromMemory(const std::string& path, const std::vector<uint8_t>& bytes)
{
    QbtFileContents contents;
    std::string error;
    if (!ReadQbt(bytes.data(), bytes.size(), contents, error)) {
        std::cout << "ERROR: The model file \"" << path << "\" is not a valid .qbt file: " << error << "." << std::endl;
        return false;
    }

    m_fileName = FileNameOfPath(path);
    m_filePath = path;
    std::memcpy(m_magic, contents.header.magic, 4);
    m_versionMajor = contents.header.versionMajor;
    m_versionMinor = contents.header.versionMinor;
    m_globalScale = contents.header.globalScale;
    m_colourCount = contents.header.colourCount;
    m_colourMap = std::move(contents.header.colourMap);
    // A second load without Unload keeps the first file's matrices ahead of the new ones; only the new
    // ones are meshed here.
    const size_t first = m_matrices.size();
    for (auto& matrix : contents.matrices) {
        m_matrices.push_back(std::move(matrix));
    }
    for (size_t i = first; i < m_matrices.size(); ++i) {
        CountMatrixFaces(*m_matrices[i]);
        BuildMatrixMesh(*m_matrices[i]);
        if (m_gpu) {
            UploadMesh(*m_matrices[i]);
        }
    }
    return true;
}

bool QbtModel::Reload()
{
    Unload();
    return Load(m_filePath);
}

void QbtModel::Unload()
{
    DeleteGlBuffers();
    m_colourMap.clear();
    m_colourMap.shrink_to_fit();
    m_matrices.clear();
}

void QbtModel::CountFaces()
{
    for (auto& matrix : m_matrices) {
        CountMatrixFaces(*matrix);
    }
}

void QbtModel::BuildMesh()
{
    for (auto& matrix : m_matrices) {
        BuildMatrixMesh(*matrix);
        if (m_gpu) {
            UploadMesh(*matrix);
        }
    }
}

QbtMatrix* QbtModel::GetMatrixByName(const std::string& name) const
{
    for (const auto& matrix : m_matrices) {
        if (matrix->name == name) {
            return matrix.get();
        }
    }
    return nullptr;
}

void QbtModel::SetScale(float s)
{
    m_globalScale = glm::vec3(s, s, s);
}

void QbtModel::ReplaceColour(uint32_t from, uint32_t to)
{
    for (auto& matrix : m_matrices) {
        for (uint32_t& colour : matrix->colours) {
            if (colour == from) {
                colour = to;
            }
        }
    }
    DeleteGlBuffers();
    for (auto& matrix : m_matrices) {
        matrix->vertices.clear();
        matrix->vertices.shrink_to_fit();
        matrix->indices.clear();
        matrix->indices.shrink_to_fit();
    }
    CountFaces();
    BuildMesh();
}

glm::mat4 QbtModel::GetMatrixLocalTransform(const QbtMatrix& matrix) const
{
    const glm::vec3 scale = m_globalScale * matrix.scale;
    const glm::vec3 translation = glm::vec3(matrix.position) + matrix.offset;
    return glm::translate(glm::scale(glm::mat4(1.0f), scale), translation);
}

glm::mat4 QbtModel::GetMatrixModelTransform(const QbtMatrix& matrix, const glm::mat4& parentTransform) const
{
    return parentTransform * matrix.animationTransform * GetMatrixLocalTransform(matrix);
}
