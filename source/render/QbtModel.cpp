#include "render/QbtModel.h"

#include "render/GpuMode.h"
#include "render/ModelMesh.h"
#include "render/QbtFileCache.h"
#include "render/ShaderLibrary.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>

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
    return TakeFile(path, *ReadQbtModelFile(path));
}

bool QbtModel::Load(const std::string& path, QbtFileCache& cache)
{
    return TakeFile(path, cache.Get(path));
}

bool QbtModel::LoadReported(const std::string& path, QbtFileCache* cache)
{
    std::shared_ptr<QbtLoadedFile> own;
    QbtLoadedFile& file = cache ? cache->Get(path) : *(own = ReadQbtModelFile(path));
    if (file.status == QbtLoadedFile::STATUS__NOT_OPENED) {
        std::cout << "ERROR: Could not open the model file \"" << path << "\"." << std::endl;
        return false;
    }
    return TakeFile(path, file);
}

bool QbtModel::LoadFromMemory(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return TakeFile(path, *ParseQbtModelBytes(bytes.data(), bytes.size()));
}

bool QbtModel::TakeFile(const std::string& path, QbtLoadedFile& file)
{
    switch (file.status) {
    case QbtLoadedFile::STATUS__LOADED:
        break;
    case QbtLoadedFile::STATUS__READ_FAILED:
        std::cout << "ERROR: Could not read the model file \"" << path << "\"." << std::endl;
        return false;
    case QbtLoadedFile::STATUS__INVALID:
        std::cout << "ERROR: The model file \"" << path << "\" is not a valid .qbt file: " << file.error << "."
                  << std::endl;
        return false;
    default:
        return false;
    }

    const QbtHeader& header = file.contents.header;
    m_fileName = FileNameOfPath(path);
    m_filePath = path;
    std::memcpy(m_magic, header.magic, 4);
    m_versionMajor = header.versionMajor;
    m_versionMinor = header.versionMinor;
    m_globalScale = header.globalScale;
    m_colourCount = header.colourCount;
    m_colourMap = header.colourMap;
    // A second load without Unload keeps the first file's matrices ahead of the new ones. The copies
    // share the file's cells, mesh and GPU copy (made when first drawn).
    for (const auto& shared : file.contents.matrices) {
        m_matrices.push_back(std::make_unique<QbtMatrix>(*shared));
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

void QbtModel::MoveMatrixInto(QbtMatrix& target, QbtMatrix& source)
{
    if (&target == &source) {
        return;
    }
    // Target's arrays and GPU copy are let go of here (freed when no other matrix shares them).
    target = std::move(source);
    // The moved-from matrix is left empty, not just unspecified.
    source = QbtMatrix();
}

void QbtModel::SetScale(float s)
{
    m_globalScale = glm::vec3(s, s, s);
}

void QbtModel::ReplaceColour(uint32_t from, uint32_t to)
{
    ReplaceColours({{from, to}});
}

void QbtModel::ReplaceColours(const std::vector<std::pair<uint32_t, uint32_t>>& swaps)
{
    for (auto& matrix : m_matrices) {
        QbtMatrix& m = *matrix;
        // A later swap can only fire on a colour an earlier one made, so none fires unless a first
        // colour is there already.
        const bool any = std::any_of(swaps.begin(), swaps.end(), [&](const auto& swap) {
            return std::find(m.colours.begin(), m.colours.end(), swap.first) != m.colours.end();
        });
        if (!any) {
            continue;   // nothing to recolour: its mesh (perhaps shared with other models) stays
        }
        // Cells and mesh of our own from here on; models sharing the file keep theirs.
        auto& colours = m.colours.Mutable();
        for (const auto& swap : swaps) {
            std::replace(colours.begin(), colours.end(), swap.first, swap.second);
        }
        m.gpuMesh.reset();
        m.vertices.clear();
        m.indices.clear();
        CountMatrixFaces(m);
        BuildMatrixMesh(m);
    }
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
