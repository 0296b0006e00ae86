/*
 * Uploads a matrix's mesh arrays into one vertex array with its vertex and index buffers, once per
 * QbtGpuMesh. It also installs a release function, so the GL objects are deleted with the last
 * owner of that QbtGpuMesh.
 */
#include "render/QbtGpuMesh.h"

#include <GL/glew.h>

#include <cstdint>

namespace {

void DeleteGlObjects(QbtGpuMesh& mesh)
{
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
    glDeleteVertexArrays(1, &mesh.vertexArray);
}

} // namespace

void FillQbtGpuMesh(QbtGpuMesh& mesh, const SharedArray<float>& vertices, const SharedArray<uint32_t>& indices)
{
    // A non-zero vertex array means this shared copy was filled already; it is never refilled from
    // newer arrays here.
    if (mesh.vertexArray) {
        return;
    }
    mesh.release = DeleteGlObjects;
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(1, &mesh.vertexBuffer);
    glGenBuffers(1, &mesh.indexBuffer);
    glBindVertexArray(mesh.vertexArray);

    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);

    const GLsizei stride = kQbtVertexFloats * sizeof(float);
    const int sizes[4] = {3, 4, 3, 3};
    // These are byte offsets within the 52-byte vertex (13 floats): position at 0, colour at 12,
    // normal at 28 (12 + 16) and corner at 40, which ends at 52.
    const int offsets[4] = {0, 12, 28, 40};
    for (GLuint attribute = 0; attribute < 4; ++attribute) {
        glEnableVertexAttribArray(attribute);
        glVertexAttribPointer(attribute, sizes[attribute], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[attribute])));
    }
    // Only the array buffer is unbound; the index buffer binding stays recorded in the vertex
    // array.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
}

const QbtGpuMesh& EnsureQbtGpuMesh(QbtMatrix& matrix)
{
    if (!matrix.gpuMesh) {
        matrix.gpuMesh = std::make_shared<QbtGpuMesh>();
    }
    FillQbtGpuMesh(*matrix.gpuMesh, matrix.vertices, matrix.indices);
    return *matrix.gpuMesh;
}
