#pragma once
// The Qubicle Binary Tree (.qbt) file layout shared by the reader and the writer. All numbers are
// little-endian. Header: magic "QB 2", version 1.0, global scale (3 floats), the "COLORMAP" tag, the
// colour count and its colours (4 bytes each), the "DATATREE" tag, then one root node. A node is a
// type (0 matrix, 1 model, 2 compound), the size of its content and the content. Matrix cells are
// one zlib stream of R, G, B, mask bytes, x outermost, then z, then y innermost.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

enum QbtNodeType : int {
    QBT_NODE_TYPE__MATRIX = 0,
    QBT_NODE_TYPE__MODEL = 1,
    QBT_NODE_TYPE__COMPOUND = 2,
};

// Face bits of a cell's visibility mask. A mask of 0 is an empty cell; 1 alone is a solid cell with
// no exposed face.
enum QbtFaceMask : uint32_t {
    QBT_FACE_MASK__SOLID = 0x01,
    QBT_FACE_MASK__POSITIVE_X = 0x02,
    QBT_FACE_MASK__NEGATIVE_X = 0x04,
    QBT_FACE_MASK__POSITIVE_Y = 0x08,
    QBT_FACE_MASK__NEGATIVE_Y = 0x10,
    QBT_FACE_MASK__NEGATIVE_Z = 0x20,
    QBT_FACE_MASK__POSITIVE_Z = 0x40,
};

constexpr char kQbtMagic[4] = {'Q', 'B', ' ', '2'};
constexpr uint8_t kQbtVersionMajor = 1;
constexpr uint8_t kQbtVersionMinor = 0;

// Limits the reader enforces on outside files. A matrix may be at most 1024 cells along any axis and
// 16M cells in all (64 MiB of cell bytes); nodes nest at most 64 deep.
constexpr uint32_t kQbtMaxMatrixSide = 1024;
constexpr uint64_t kQbtMaxMatrixCells = 1ull << 24;
constexpr int kQbtMaxNodeDepth = 64;

struct QbtHeader {
    uint8_t magic[4] = {0, 0, 0, 0};
    uint8_t versionMajor = 0;
    uint8_t versionMinor = 0;
    glm::vec3 globalScale {1.0f, 1.0f, 1.0f};
    uint32_t colourCount = 0;
    std::vector<uint8_t> colourMap;   // 4 bytes per colour, in file order
};

// A node to write. Matrix and compound nodes use the cell fields; model and compound nodes their
// children. Any other type writes rawContent as its content.
struct QbtNodeDescription {
    int type = QBT_NODE_TYPE__MATRIX;
    std::string name;
    glm::ivec3 position {0, 0, 0};
    glm::uvec3 localScale {1, 1, 1};
    glm::vec3 pivot {0.0f, 0.0f, 0.0f};
    glm::uvec3 size {0, 0, 0};
    // Per cell at x + sx * (y + sy * z): colour as 0xAABBGGRR (R in the low byte) and the mask byte.
    // With no masks given the writer computes them from the neighbours: a cell is solid when its
    // alpha byte is not 0, and each face that borders an empty cell or the edge is exposed.
    std::vector<uint32_t> colours;
    std::vector<uint8_t> masks;
    std::vector<QbtNodeDescription> children;
    std::vector<uint8_t> rawContent;
};

struct QbtFileDescription {
    glm::vec3 globalScale {1.0f, 1.0f, 1.0f};
    std::vector<uint32_t> colourMap;
    QbtNodeDescription root;
};
