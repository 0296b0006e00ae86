#include "render/ModelMesh.h"

#include "render/QbtFile.h"

#include <array>

namespace {

// One face direction: the mask bit, the merge mark kept in the work array, the normal, the axis of the
// normal, the two merge axes, the corner signs of the quad's four vertices, and its index pattern.
struct FaceDirection {
    uint32_t maskBit;
    uint32_t markBit;
    int normal[3];
    int firstAxis;
    int secondAxis;
    int corners[4][3];
    bool flip;   // false: k, k+2, k+1, k+1, k+2, k+3; true: k, k+1, k+2, k+1, k+3, k+2
};

// In the order every cell is visited.
constexpr std::array<FaceDirection, 6> kFaces = {{
    {QBT_FACE_MASK__NEGATIVE_Z, 0x20, {0, 0, -1}, 0, 1, {{-1, -1, -1}, {1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, false},
    {QBT_FACE_MASK__POSITIVE_Z, 0x10, {0, 0, 1}, 0, 1, {{-1, -1, 1}, {1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}, true},
    {QBT_FACE_MASK__NEGATIVE_X, 0x02, {-1, 0, 0}, 2, 1, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}, {-1, 1, 1}}, true},
    {QBT_FACE_MASK__POSITIVE_X, 0x01, {1, 0, 0}, 2, 1, {{1, -1, -1}, {1, -1, 1}, {1, 1, -1}, {1, 1, 1}}, false},
    {QBT_FACE_MASK__POSITIVE_Y, 0x04, {0, 1, 0}, 2, 0, {{-1, 1, 1}, {1, 1, 1}, {-1, 1, -1}, {1, 1, -1}}, true},
    {QBT_FACE_MASK__NEGATIVE_Y, 0x08, {0, -1, 0}, 2, 0, {{-1, -1, 1}, {1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, false},
}};

// One greedy pass over the matrix; emit(cell, colour, face, w, h) is called once per quad.
template <typename Emit>
void MergeFaces(const QbtMatrix& m, Emit emit)
{
    const uint32_t size[3] = {m.size.x, m.size.y, m.size.z};
    const size_t cellCount = m.CellCount();
    if (cellCount == 0 || m.masks.size() < cellCount || m.colours.size() < cellCount) {
        return;
    }
    std::vector<uint32_t> marks(cellCount, 0);
    auto index = [&](const uint32_t p[3]) { return m.CellIndex(p[0], p[1], p[2]); };
    // Whether the cell at p can join a quad of this face and colour.
    auto joins = [&](const uint32_t p[3], const FaceDirection& face, uint32_t colour) {
        const size_t i = index(p);
        return (marks[i] & face.markBit) == 0 && (m.masks[i] & face.maskBit) != 0 && m.colours[i] == colour;
    };

    uint32_t v[3];
    for (v[0] = 0; v[0] < size[0]; ++v[0]) {
        for (v[1] = 0; v[1] < size[1]; ++v[1]) {
            for (v[2] = 0; v[2] < size[2]; ++v[2]) {
                const size_t vi = index(v);
                const uint32_t mask = m.masks[vi];
                if (mask == 0 || mask == QBT_FACE_MASK__SOLID) {
                    continue;
                }
                const uint32_t colour = m.colours[vi];
                for (const FaceDirection& face : kFaces) {
                    if ((mask & face.maskBit) == 0 || (marks[vi] & face.markBit) != 0) {
                        continue;
                    }
                    const int a1 = face.firstAxis;
                    const int a2 = face.secondAxis;
                    uint32_t p[3] = {v[0], v[1], v[2]};
                    uint32_t w = 0;
                    for (p[a1] = v[a1] + 1; p[a1] < size[a1] && joins(p, face, colour); ++p[a1]) {
                        marks[index(p)] |= face.markBit;
                        ++w;
                    }
                    uint32_t h = 0;
                    for (uint32_t row = v[a2] + 1; row < size[a2]; ++row) {
                        p[a2] = row;
                        bool accepted = true;
                        for (uint32_t i = 0; i <= w && accepted; ++i) {
                            p[a1] = v[a1] + i;
                            accepted = joins(p, face, colour);
                        }
                        if (!accepted) {
                            break;
                        }
                        for (uint32_t i = 0; i <= w; ++i) {
                            p[a1] = v[a1] + i;
                            marks[index(p)] |= face.markBit;
                        }
                        ++h;
                    }
                    emit(v, colour, face, w, h);
                }
            }
        }
    }
}

} // namespace

void CountMatrixFaces(QbtMatrix& matrix)
{
    matrix.vertexCount = 0;
    matrix.triangleCount = 0;
    matrix.indexCount = 0;
    uint32_t quads = 0;
    MergeFaces(matrix, [&](const uint32_t*, uint32_t, const FaceDirection&, uint32_t, uint32_t) { ++quads; });
    matrix.vertexCount = quads * 4;
    matrix.triangleCount = quads * 2;
    matrix.indexCount = quads * 6;
}

void BuildMatrixMesh(QbtMatrix& matrix)
{
    matrix.vertices.clear();
    matrix.indices.clear();
    matrix.vertices.reserve(static_cast<size_t>(matrix.vertexCount) * kQbtVertexFloats);
    matrix.indices.reserve(matrix.indexCount);
    MergeFaces(matrix, [&](const uint32_t* cell, uint32_t colour, const FaceDirection& face, uint32_t w, uint32_t h) {
        const uint32_t k = static_cast<uint32_t>(matrix.vertices.size() / kQbtVertexFloats);
        const float red = (colour & 0xFF) / 255.0f;
        const float green = ((colour >> 8) & 0xFF) / 255.0f;
        const float blue = ((colour >> 16) & 0xFF) / 255.0f;
        for (const auto& corner : face.corners) {
            for (int axis = 0; axis < 3; ++axis) {
                float p = static_cast<float>(cell[axis]) + 0.5f * static_cast<float>(corner[axis]);
                if (corner[axis] > 0) {
                    // The far side of each merge axis reaches over the merged cells.
                    p += static_cast<float>(axis == face.firstAxis ? w : axis == face.secondAxis ? h : 0);
                }
                matrix.vertices.push_back(p);
            }
            matrix.vertices.insert(matrix.vertices.end(), {red, green, blue, 1.0f});
            for (int axis = 0; axis < 3; ++axis) {
                matrix.vertices.push_back(static_cast<float>(face.normal[axis]));
            }
            for (int axis = 0; axis < 3; ++axis) {
                matrix.vertices.push_back(static_cast<float>(corner[axis]));
            }
        }
        if (face.flip) {
            matrix.indices.insert(matrix.indices.end(), {k, k + 1, k + 2, k + 1, k + 3, k + 2});
        } else {
            matrix.indices.insert(matrix.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
        }
    });
    const uint32_t quads = static_cast<uint32_t>(matrix.indices.size() / 6);
    matrix.vertexCount = quads * 4;
    matrix.triangleCount = quads * 2;
    matrix.indexCount = quads * 6;
}
