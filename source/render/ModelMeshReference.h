#pragma once
// The greedy face merge and the vertex writer in their plain forms: every cell in turn, every
// direction, extension cell by cell with a mark array; every vertex float by float. Slow but written
// straight from the rules; the mesher of ModelMesh.h is checked against them, and falls back to them
// for matrices deeper than 64 cells and machines without SSE2.

#include "render/QbtMatrix.h"

#include <cstdint>
#include <vector>

// The merged quads in emission order.
void MergeMatrixFacesReference(const QbtMatrix& matrix, std::vector<QbtMeshQuad>& quads);

// Writes 4 vertices and 6 indices per quad, one float at a time straight from the vertex table.
void WriteQuadsReference(const std::vector<QbtMeshQuad>& quads, float* vertices, uint32_t* indices);

// The whole plain mesh build: merge, then write, into the matrix's arrays and counts.
void BuildMatrixMeshReference(QbtMatrix& matrix);
