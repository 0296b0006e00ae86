#pragma once
// GPU copies of matrix meshes, made when a mesh is first drawn and shared by every matrix (and
// instanced template) that shares the mesh. Main thread only, with the GL context current.

#include "render/QbtMatrix.h"

#include <memory>

// Fills the GPU copy of a mesh from its arrays, if it is still empty: a vertex array with its vertex
// and index buffers, attributes 0 to 3 (position, colour, normal, corner) interleaved,
// kQbtVertexFloats floats a vertex.
void FillQbtGpuMesh(QbtGpuMesh& gpuMesh, const SharedArray<float>& vertices, const SharedArray<uint32_t>& indices);

// The matrix's GPU copy, made now if it has none yet.
const QbtGpuMesh& EnsureQbtGpuMesh(QbtMatrix& matrix);
