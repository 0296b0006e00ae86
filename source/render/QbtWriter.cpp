/*
 * Serialises a file description into .qbt bytes in the same layout that QbtReader parses:
 * little-endian fields, a header with colour map, and then one root node written recursively. Each
 * node's content is built in its own buffer first, because the node's size field must precede the
 * content. Matrix cells are packed in file order with the visibility mask in the fourth byte and
 * compressed with zlib. WriteQbtFile stores the image on disk, and the mask and solid-matrix
 * helpers build inputs for it.
 */
#include "render/QbtWriter.h"

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Least significant byte first: 0x01020304 is written as 04 03 02 01.
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 24));
}

void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    uint32_t u;
    // Copies the bit pattern unchanged, so negative values and floats round-trip through the
    // reader's matching memcpy.
    std::memcpy(&u, &v, 4);
    PutU32(out, u);
}

void PutF32(std::vector<uint8_t>& out, float v)
{
    uint32_t u;
    std::memcpy(&u, &v, 4);
    PutU32(out, u);
}

void PutBytes(std::vector<uint8_t>& out, const void* data, size_t count)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out.insert(out.end(), p, p + count);
}

// Name, placement, size and the compressed cells: the content of a matrix node and the first part of
// a compound node's.
void PutMatrixContent(std::vector<uint8_t>& out, const QbtNodeDescription& node)
{
    PutU32(out, static_cast<uint32_t>(node.name.size()));
    PutBytes(out, node.name.data(), node.name.size());
    PutI32(out, node.position.x);
    PutI32(out, node.position.y);
    PutI32(out, node.position.z);
    PutU32(out, node.localScale.x);
    PutU32(out, node.localScale.y);
    PutU32(out, node.localScale.z);
    PutF32(out, node.pivot.x);
    PutF32(out, node.pivot.y);
    PutF32(out, node.pivot.z);
    PutU32(out, node.size.x);
    PutU32(out, node.size.y);
    PutU32(out, node.size.z);

    const size_t cellCount = static_cast<size_t>(node.size.x) * node.size.y * node.size.z;
    // Caller-supplied masks are used only when there is exactly one per cell; otherwise, for
    // example when the list is empty, they are derived from the colours.
    std::vector<uint8_t> masks = node.masks;
    if (masks.size() != cellCount) {
        masks = ComputeQbtVisibilityMasks(node.size, node.colours);
    }
    // File order: x outermost, then z, then y innermost.
    std::vector<uint8_t> cells;
    cells.reserve(cellCount * 4);
    for (uint32_t x = 0; x < node.size.x; ++x) {
        for (uint32_t z = 0; z < node.size.z; ++z) {
            for (uint32_t y = 0; y < node.size.y; ++y) {
                // The in-memory layout is x + size.x * (y + size.y * z), while the loops emit the
                // file order, so the two orders differ.
                const size_t index = x + static_cast<size_t>(node.size.x) * (y + static_cast<size_t>(node.size.y) * z);
                // Cells beyond the end of colours are written as 0, so a short colour list still
                // produces a full matrix.
                const uint32_t colour = index < node.colours.size() ? node.colours[index] : 0;
                cells.push_back(static_cast<uint8_t>(colour));
                cells.push_back(static_cast<uint8_t>(colour >> 8));
                cells.push_back(static_cast<uint8_t>(colour >> 16));
                // The colour's top byte is dropped and the mask byte takes its place, so the
                // stored alpha is the mask rather than the colour's alpha.
                cells.push_back(masks[index]);
            }
        }
    }
    // compressBound gives the worst-case output size. compressedSize then receives the actual
    // length, which the resize keeps.
    uLongf compressedSize = compressBound(static_cast<uLong>(cells.size()));
    std::vector<uint8_t> compressed(compressedSize);
    compress2(compressed.data(), &compressedSize, cells.data(), static_cast<uLong>(cells.size()), Z_BEST_COMPRESSION);
    compressed.resize(compressedSize);
    PutU32(out, static_cast<uint32_t>(compressed.size()));
    PutBytes(out, compressed.data(), compressed.size());
}

void PutNode(std::vector<uint8_t>& out, const QbtNodeDescription& node)
{
    // Content is built separately because its length must be written before it, and nested
    // children add to that length recursively.
    std::vector<uint8_t> content;
    switch (node.type) {
    case QBT_NODE_TYPE__MATRIX:
        PutMatrixContent(content, node);
        break;
    case QBT_NODE_TYPE__MODEL:
        PutU32(content, static_cast<uint32_t>(node.children.size()));
        for (const QbtNodeDescription& child : node.children) {
            PutNode(content, child);
        }
        break;
    case QBT_NODE_TYPE__COMPOUND:
        // A compound node holds matrix content followed by a child count and children; the reader
        // skips these nodes whole.
        PutMatrixContent(content, node);
        PutU32(content, static_cast<uint32_t>(node.children.size()));
        for (const QbtNodeDescription& child : node.children) {
            PutNode(content, child);
        }
        break;
    default:
        // Other types write rawContent verbatim, which allows arbitrary node types to be produced.
        content = node.rawContent;
        break;
    }
    PutU32(out, static_cast<uint32_t>(node.type));
    PutU32(out, static_cast<uint32_t>(content.size()));
    PutBytes(out, content.data(), content.size());
}

} // namespace

std::vector<uint8_t> ComputeQbtVisibilityMasks(const glm::uvec3& size, const std::vector<uint32_t>& colours)
{
    const size_t cellCount = static_cast<size_t>(size.x) * size.y * size.z;
    std::vector<uint8_t> masks(cellCount, 0);
    // Coordinates are signed 64-bit so that x - 1 at 0 becomes -1 and tests as outside rather than
    // wrapping. Cells outside the matrix, past the colour list, or with a zero top byte count as
    // empty.
    auto solid = [&](int64_t x, int64_t y, int64_t z) {
        if (x < 0 || y < 0 || z < 0 || x >= size.x || y >= size.y || z >= size.z) {
            return false;
        }
        const size_t index = x + static_cast<size_t>(size.x) * (y + static_cast<size_t>(size.y) * z);
        return index < colours.size() && (colours[index] >> 24) != 0;
    };
    for (int64_t z = 0; z < size.z; ++z) {
        for (int64_t y = 0; y < size.y; ++y) {
            for (int64_t x = 0; x < size.x; ++x) {
                if (!solid(x, y, z)) {
                    continue;
                }
                // A lone solid cell in a 1 x 1 x 1 matrix borders the edge on all six sides, so it
                // gets the solid bit plus all six face bits.
                uint8_t mask = QBT_FACE_MASK__SOLID;
                if (!solid(x + 1, y, z)) mask |= QBT_FACE_MASK__POSITIVE_X;
                if (!solid(x - 1, y, z)) mask |= QBT_FACE_MASK__NEGATIVE_X;
                if (!solid(x, y + 1, z)) mask |= QBT_FACE_MASK__POSITIVE_Y;
                if (!solid(x, y - 1, z)) mask |= QBT_FACE_MASK__NEGATIVE_Y;
                if (!solid(x, y, z - 1)) mask |= QBT_FACE_MASK__NEGATIVE_Z;
                if (!solid(x, y, z + 1)) mask |= QBT_FACE_MASK__POSITIVE_Z;
                masks[x + static_cast<size_t>(size.x) * (y + static_cast<size_t>(size.y) * z)] = mask;
            }
        }
    }
    return masks;
}

QbtNodeDescription MakeSolidQbtMatrix(const std::string& name, const glm::uvec3& size, uint32_t colour)
{
    // Masks are left empty, so PutMatrixContent derives them when the node is written.
    QbtNodeDescription node;
    node.type = QBT_NODE_TYPE__MATRIX;
    node.name = name;
    node.size = size;
    node.colours.assign(static_cast<size_t>(size.x) * size.y * size.z, colour);
    return node;
}

std::vector<uint8_t> WriteQbtBytes(const QbtFileDescription& file)
{
    std::vector<uint8_t> out;
    // The field order matches ReadHeader: magic, two version bytes, three scale floats, tag,
    // colour count, colours, tag.
    PutBytes(out, kQbtMagic, 4);
    out.push_back(kQbtVersionMajor);
    out.push_back(kQbtVersionMinor);
    PutF32(out, file.globalScale.x);
    PutF32(out, file.globalScale.y);
    PutF32(out, file.globalScale.z);
    PutBytes(out, "COLORMAP", 8);
    PutU32(out, static_cast<uint32_t>(file.colourMap.size()));
    for (uint32_t colour : file.colourMap) {
        PutU32(out, colour);
    }
    PutBytes(out, "DATATREE", 8);
    PutNode(out, file.root);
    return out;
}

bool WriteQbtFile(const std::string& path, const QbtFileDescription& file)
{
    const std::vector<uint8_t> bytes = WriteQbtBytes(file);
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // Errors go into ec and are not reported here; a folder that could not be made shows up as
        // the stream failing to open.
        std::filesystem::create_directories(parent, ec);
    }
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    if (stream) {
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Tested after the write, so one check covers both a failed open and a failed write.
    if (!stream) {
        std::cout << "ERROR: Could not write the model file \"" << path << "\"." << std::endl;
        return false;
    }
    return true;
}
