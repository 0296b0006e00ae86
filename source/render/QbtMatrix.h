#pragma once
// One matrix node of a .qbt model: a grid of coloured cells, its placement in the model, and its
// mesh once built. Plain data: no GL here (the GL object names are kept as plain integers).

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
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
    std::vector<uint8_t> compressed;
    uint32_t cellByteCount = 0;
    std::vector<uint8_t> cells;            // R, G, B, M per cell in file order
    std::vector<uint32_t> colours;         // packed 0xFFBBGGRR, 0 for empty cells
    std::vector<uint32_t> masks;           // visibility mask per cell

    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t indexCount = 0;
    std::vector<float> vertices;           // kQbtVertexFloats per vertex
    std::vector<uint32_t> indices;

    QbtMaterial material;

    uint32_t vertexBuffer = 0;
    uint32_t vertexArray = 0;
    uint32_t indexBuffer = 0;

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
