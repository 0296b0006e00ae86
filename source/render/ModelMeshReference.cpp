/*
 * Builds a matrix mesh the plain way, cell by cell. MergeMatrixFacesReference walks every cell
 * with x outermost, then y, then z, and in kQbtFaceDirections order greedily grows each unclaimed
 * exposed face into a single-colour rectangle, recording claimed faces in a per-cell mark array.
 * WriteQuadsReference turns those quads into four vertices and six indices each.
 * BuildMatrixMeshReference chains the two into fresh arrays and sets the matrix counts.
 */
#include "render/ModelMeshReference.h"

#include "render/ModelMesh.h"
#include "render/QbtFile.h"

void MergeMatrixFacesReference(const QbtMatrix& m, std::vector<QbtMeshQuad>& quads)
{
    quads.clear();
    const uint32_t size[3] = {m.size.x, m.size.y, m.size.z};
    const size_t cellCount = m.CellCount();
    // An empty matrix, or mask or colour arrays shorter than the cell count, gives no quads.
    if (cellCount == 0 || m.masks.size() < cellCount || m.colours.size() < cellCount) {
        return;
    }
    // One word per cell; each direction's markBit is set once that face has been taken into some
    // quad.
    std::vector<uint32_t> marks(cellCount, 0);
    auto index = [&](const uint32_t p[3]) { return m.CellIndex(p[0], p[1], p[2]); };
    // Whether the cell at p can join a quad of this face and colour.
    auto joins = [&](const uint32_t p[3], const QbtFaceDirection& face, uint32_t colour) {
        const size_t i = index(p);
        // A cell joins only if this face of it is still unclaimed, exposed by its mask, and
        // exactly the start colour.
        return (marks[i] & face.markBit) == 0 && (m.masks[i] & face.maskBit) != 0 && m.colours[i] == colour;
    };

    uint32_t v[3];
    for (v[0] = 0; v[0] < size[0]; ++v[0]) {
        for (v[1] = 0; v[1] < size[1]; ++v[1]) {
            for (v[2] = 0; v[2] < size[2]; ++v[2]) {
                const size_t vi = index(v);
                const uint32_t mask = m.masks[vi];
                // Cells whose mask is zero or exactly QBT_FACE_MASK__SOLID start no quad.
                if (mask == 0 || mask == QBT_FACE_MASK__SOLID) {
                    continue;
                }
                const uint32_t colour = m.colours[vi];
                for (uint32_t direction = 0; direction < kQbtFaceDirections.size(); ++direction) {
                    const QbtFaceDirection& face = kQbtFaceDirections[direction];
                    // The face is skipped if the mask does not expose it or an earlier quad
                    // already covers it.
                    if ((mask & face.maskBit) == 0 || (marks[vi] & face.markBit) != 0) {
                        continue;
                    }
                    const int a1 = face.firstAxis;
                    const int a2 = face.secondAxis;
                    uint32_t p[3] = {v[0], v[1], v[2]};
                    uint32_t w = 0;
                    // Growth only raises coordinates, so no later start can reach this cell and it
                    // needs no mark of its own; the run stops at the first cell that fails to
                    // join.
                    for (p[a1] = v[a1] + 1; p[a1] < size[a1] && joins(p, face, colour); ++p[a1]) {
                        marks[index(p)] |= face.markBit;
                        ++w;
                    }
                    uint32_t h = 0;
                    // A row along the second axis is taken only if all w + 1 of its cells join;
                    // the first failing row ends the rectangle.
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
                    // w and h count extra cells, so a lone face is stored as w = h = 0.
                    quads.push_back(QbtMeshQuad {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                                 static_cast<uint16_t>(v[2]), static_cast<uint16_t>(direction),
                                                 static_cast<uint16_t>(w), static_cast<uint16_t>(h), colour});
                }
            }
        }
    }
}

void WriteQuadsReference(const std::vector<QbtMeshQuad>& quads, float* v, uint32_t* i)
{
    uint32_t k = 0;
    for (const QbtMeshQuad& q : quads) {
        const QbtFaceDirection& face = kQbtFaceDirections[q.direction];
        const uint32_t cell[3] = {q.x, q.y, q.z};
        // The colour is read low byte first as red, then green, then blue; alpha is always 1.
        const float red = (q.colour & 0xFF) / 255.0f;
        const float green = ((q.colour >> 8) & 0xFF) / 255.0f;
        const float blue = ((q.colour >> 16) & 0xFF) / 255.0f;
        for (const auto& corner : face.corners) {
            for (int axis = 0; axis < 3; ++axis) {
                // Example: direction +x (first axis z, second y) with cell (2, 5, 7), w = 3 and h
                // = 1 gives corner {1, 1, 1} the position (2.5, 6.5, 10.5).
                float p = static_cast<float>(cell[axis]) + 0.5f * static_cast<float>(corner[axis]);
                if (corner[axis] > 0) {
                    // The far side of each merge axis reaches over the merged cells.
                    p += static_cast<float>(axis == face.firstAxis ? q.w : axis == face.secondAxis ? q.h : 0);
                }
                *v++ = p;
            }
            *v++ = red;
            *v++ = green;
            *v++ = blue;
            *v++ = 1.0f;
            // Each vertex is laid out as position (3), colour (4), normal (3) and corner signs
            // (3).
            for (int axis = 0; axis < 3; ++axis) {
                *v++ = static_cast<float>(face.normal[axis]);
            }
            for (int axis = 0; axis < 3; ++axis) {
                *v++ = static_cast<float>(corner[axis]);
            }
        }
        // Two triangles over vertices k..k+3; flip selects the opposite winding.
        const uint32_t flipped[6] = {k, k + 1, k + 2, k + 1, k + 3, k + 2};
        const uint32_t plain[6] = {k, k + 2, k + 1, k + 1, k + 2, k + 3};
        for (const uint32_t index : face.flip ? flipped : plain) {
            *i++ = index;
        }
        k += 4;
    }
}

void BuildMatrixMeshReference(QbtMatrix& matrix)
{
    std::vector<QbtMeshQuad> quads;
    MergeMatrixFacesReference(matrix, quads);
    // Both arrays are sized to four vertices and six indices per quad, exactly what
    // WriteQuadsReference writes.
    SharedArray<float>::Storage vertices(quads.size() * 4 * kQbtVertexFloats);
    SharedArray<uint32_t>::Storage indices(quads.size() * 6);
    WriteQuadsReference(quads, vertices.data(), indices.data());
    matrix.vertices = std::move(vertices);
    matrix.indices = std::move(indices);
    matrix.gpuMesh = std::make_shared<QbtGpuMesh>();
    matrix.vertexCount = static_cast<uint32_t>(quads.size() * 4);
    matrix.triangleCount = static_cast<uint32_t>(quads.size() * 2);
    matrix.indexCount = static_cast<uint32_t>(quads.size() * 6);
}
