#pragma once
// One matrix node of a .qbt model: a grid of coloured cells, its placement in the model, and its
// mesh once built. Plain data: no GL here (the GL object names are kept as plain integers).
//
// Cells and mesh are SharedArrays: models loaded from one file share them read-only, and copying a
// matrix shares them too. Whatever changes them goes through Mutable() or assigns new arrays, so the
// other sharers never see the change.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/SharedArray.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Lighting material of a matrix; the lit passes send the first three components of each colour.
struct QbtMaterial {
    glm::vec4 ambient {1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 diffuse {1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 specular {0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 64.0f;
};

// Floats per mesh vertex: position (3), colour (4), normal (3), corner (3).
constexpr int kQbtVertexFloats = 13;

// The GL copy of one mesh: a vertex array with its vertex and index buffers. Every new mesh gets an
// empty one, filled on the main thread when the mesh is first drawn (QbtGpuMesh.h); matrices that
// share the mesh share it, and its GL objects go when the last of them lets go.
struct QbtGpuMesh {
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    void (*release)(QbtGpuMesh&) = nullptr;   // set by the GL side once it holds GL objects

    QbtGpuMesh() = default;
    QbtGpuMesh(const QbtGpuMesh&) = delete;
    QbtGpuMesh& operator=(const QbtGpuMesh&) = delete;
    ~QbtGpuMesh()
    {
        if (release) {
            release(*this);
        }
    }
};

// One quad of a mesh as the mesher merges it: its first cell, its face direction (index into
// kQbtFaceDirections, ModelMesh.h), how many more cells it covers along the direction's first (w) and
// second (h) merge axes, and the cells' packed colour.
struct QbtMeshQuad {
    uint16_t x = 0, y = 0, z = 0;
    uint16_t direction = 0;
    uint16_t w = 0, h = 0;
    uint32_t colour = 0;

    bool operator==(const QbtMeshQuad&) const = default;
};

struct QbtMatrix {
    uint32_t nameLength = 0;
    std::string name;
    glm::ivec3 position {0, 0, 0};     // offset within the model, in cells
    glm::uvec3 localScale {0, 0, 0};   // kept; not used for drawing
    glm::vec3 scale {1.0f, 1.0f, 1.0f};
    glm::vec3 offset {0.0f, 0.0f, 0.0f};
    glm::vec3 pivot {0.0f, 0.0f, 0.0f};
    glm::uvec3 size {0, 0, 0};
    glm::mat4 animationTransform {1.0f};
    glm::mat4 worldMatrix {1.0f};

    uint32_t compressedLength = 0;
    SharedArray<uint8_t> compressed;
    uint32_t cellByteCount = 0;
    SharedArray<uint8_t> cells;            // R, G, B, M per cell in file order
    SharedArray<uint32_t> colours;         // packed 0xFFBBGGRR, 0 for empty cells
    SharedArray<uint32_t> masks;           // visibility mask per cell

    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t indexCount = 0;
    SharedArray<float> vertices;           // kQbtVertexFloats per vertex
    SharedArray<uint32_t> indices;

    QbtMaterial material;

    // The GPU copy of this mesh (shared as the mesh is); whoever writes a new mesh gives it a new one.
    std::shared_ptr<QbtGpuMesh> gpuMesh;

    // The merged faces found by the last face count, kept for the mesh build that follows it; stamp
    // says which cells they were found from (see ModelMesh.cpp).
    std::vector<QbtMeshQuad> countedQuads;
    uint64_t countedStamp[5] = {0, 0, 0, 0, 0};

    size_t CellCount() const { return static_cast<size_t>(size.x) * size.y * size.z; }
    // Cell (x, y, z) is stored at x + sx * (y + sy * z).
    size_t CellIndex(uint32_t x, uint32_t y, uint32_t z) const
    {
        return x + static_cast<size_t>(size.x) * (y + static_cast<size_t>(size.y) * z);
    }
};

// Packed colour of a cell as the reader stores it: the bytes R, G, B, 255 in memory order; 0 for an
// empty cell (mask 0) whatever its colour bytes.
inline uint32_t PackQbtColour(uint8_t r, uint8_t g, uint8_t b, uint8_t mask)
{
    if (mask == 0) {
        return 0;
    }
    return 0xFF000000u + b * 0x10000u + g * 0x100u + r;
}
