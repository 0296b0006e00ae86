#pragma once
// Turns the cells of a matrix into a triangle mesh on the CPU: one quad per exposed face, merged
// greedily into rectangles of one colour. Which faces are exposed comes only from the cells' mask
// bits. No GL: the model and the instanced renderer upload the arrays themselves.
//
// The merge works on bit masks: per face direction and slice, one 64-bit word per row of cells says
// which faces are still free; quads start at the lowest free bit and grow with bit scans. It gives
// the quads of the plain cell-by-cell merge (ModelMeshReference.h) in the same order. Matrices deeper
// than 64 cells along y or z are merged the plain way.

#include "render/QbtMatrix.h"

#include <array>
#include <cstdint>
#include <vector>

// One face direction: the mask bit, the merge mark of the plain merge, the normal, the two merge
// axes, the corner signs of the quad's four vertices, and its index pattern.
struct QbtFaceDirection {
    uint32_t maskBit;
    uint32_t markBit;
    int normal[3];
    int firstAxis;
    int secondAxis;
    int corners[4][3];
    bool flip;   // false: k, k+2, k+1, k+1, k+2, k+3; true: k, k+1, k+2, k+1, k+3, k+2
};

// The six directions in the order every cell is visited: -z, +z, -x, +x, +y, -y.
extern const std::array<QbtFaceDirection, 6> kQbtFaceDirections;

// Sides a mesh quad can address; a larger matrix (the reader allows 1024) is not meshed.
constexpr uint32_t kMeshQuadMaxSide = 65535;

// Sets the matrix's vertex, triangle and index counts to what BuildMatrixMesh will write. The merged
// quads are kept in the matrix for that build.
void CountMatrixFaces(QbtMatrix& matrix);

// Fills the matrix's vertex and index arrays (sized by CountMatrixFaces; new arrays, so a mesh shared
// with other matrices stays as it was), gives it a new, empty GPU copy and sets the counts to what
// was written.
void BuildMatrixMesh(QbtMatrix& matrix);

// The merged quads of a matrix in the order the mesh lists them.
void MergeMatrixFaces(const QbtMatrix& matrix, std::vector<QbtMeshQuad>& quads);

// Writes the vertices and indices of the quads into the matrix's arrays and counts.
void WriteMatrixQuads(QbtMatrix& matrix, const std::vector<QbtMeshQuad>& quads);
