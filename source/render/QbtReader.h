#pragma once
// Reads .qbt bytes into a header and matrices of cells. No GL, no file system: the model object
// (QbtModel) reads the file and meshes the result; the fuzz target feeds bytes straight in.

#include "render/QbtFile.h"
#include "render/QbtMatrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct QbtFileContents {
    QbtHeader header;
    // One per matrix node, in the order a depth-first reading meets them.
    std::vector<std::unique_ptr<QbtMatrix>> matrices;
};

// Reads a whole file image. On failure returns false with a one-line reason in error; out may then
// hold part of the file and is not to be used. Rejected: a wrong magic or version, a node or field
// that runs past the end of its parent, a content size that does not match the node, a size over the
// limits of QbtFile.h, a zlib stream that fails or does not inflate to exactly 4 bytes per cell.
// Compound nodes are skipped by their content size.
bool ReadQbt(const uint8_t* data, size_t size, QbtFileContents& out, std::string& error);

class QbtReader {
public:
    QbtReader(const uint8_t* data, size_t size);

    bool ReadHeader(QbtHeader& header);
    // Reads one node (and, for a model node, its children), appending its matrices.
    bool ReadNode(std::vector<std::unique_ptr<QbtMatrix>>& matrices, size_t end, int depth);
    // Reads the content of one matrix node that ends at end.
    bool ReadMatrix(std::vector<std::unique_ptr<QbtMatrix>>& matrices, size_t end);

    size_t Position() const { return m_pos; }
    size_t Size() const { return m_size; }
    const std::string& Error() const { return m_error; }

private:
    bool Fail(const std::string& reason);
    bool ReadBytes(void* out, size_t count, size_t end, const char* what);
    bool ReadU32(uint32_t& value, size_t end, const char* what);
    bool ReadI32(int32_t& value, size_t end, const char* what);
    bool ReadF32(float& value, size_t end, const char* what);

    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos;
    std::string m_error;
};
