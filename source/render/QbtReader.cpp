/*
 * Parses an in-memory .qbt image into a header and a flat list of matrices, checking every length
 * against the bytes that remain before it reads or allocates. A QbtReader walks one cursor (m_pos)
 * forward through the data. ReadHeader must run first so the cursor sits at the root node, and
 * ReadNode then recurses through model nodes, passing each node's content end down as the limit
 * for its children. The first failure message is stored and every later one is dropped, so Error()
 * names the root cause. Matrix cells are inflated with zlib and unpacked into colour and mask
 * arrays.
 */
#include "render/QbtReader.h"

#include <zlib.h>

#include <cstring>
#include <sstream>

namespace {

// Deflate expands at most about 1032 : 1, so a stream can't hold more cells than this; checking it
// first keeps a tiny file from making the reader allocate a huge cell buffer.
constexpr uint64_t kMaxInflateRatio = 1032;

// Succeeds only if one Z_FINISH call ends the stream with exactly expected bytes. A stream that
// would produce more runs out of output space and does not reach Z_STREAM_END, and a shorter one
// fails the total_out comparison.
bool Inflate(const SharedArray<uint8_t>& in, SharedArray<uint8_t>::Storage& out, size_t expected)
{
    out.assign(expected, 0);
    uint8_t scratch = 0;
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit(&stream) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    // With no cells the stream must still be a complete, empty one; give zlib somewhere to write.
    stream.next_out = expected ? out.data() : &scratch;
    stream.avail_out = expected ? static_cast<uInt>(expected) : 1;
    const int result = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    return result == Z_STREAM_END && produced == expected;
}

} // namespace

QbtReader::QbtReader(const uint8_t* data, size_t size)
    : m_data(data)
    , m_size(size)
    , m_pos(0)
{
}

// Returns false so callers can write return Fail(...). Only the first reason is kept, because each
// caller up the recursion also returns false and must not overwrite it.
bool QbtReader::Fail(const std::string& reason)
{
    if (m_error.empty()) {
        m_error = reason;
    }
    return false;
}

bool QbtReader::ReadBytes(void* out, size_t count, size_t end, const char* what)
{
    // The three tests run in this order so that end - m_pos is evaluated only once m_pos <= end,
    // which keeps the subtraction from wrapping. For example, with m_pos 10, end 12 and count 4,
    // the check 4 > 2 fails the read.
    if (end > m_size || m_pos > end || count > end - m_pos) {
        std::ostringstream text;
        text << "the " << what << " at byte " << m_pos << " runs past the end of its "
             << (end == m_size ? "file" : "node");
        return Fail(text.str());
    }
    if (count) {
        std::memcpy(out, m_data + m_pos, count);
    }
    m_pos += count;
    return true;
}

bool QbtReader::ReadU32(uint32_t& value, size_t end, const char* what)
{
    uint8_t b[4];
    if (!ReadBytes(b, 4, end, what)) {
        return false;
    }
    // Little-endian: the bytes 01 02 00 00 give 0x0201 = 513.
    value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16
          | static_cast<uint32_t>(b[3]) << 24;
    return true;
}

bool QbtReader::ReadI32(int32_t& value, size_t end, const char* what)
{
    uint32_t u = 0;
    if (!ReadU32(u, end, what)) {
        return false;
    }
    // memcpy reinterprets the bits as two's complement without a signed shift or an aliasing cast;
    // ReadF32 does the same for IEEE floats.
    std::memcpy(&value, &u, 4);
    return true;
}

bool QbtReader::ReadF32(float& value, size_t end, const char* what)
{
    uint32_t u = 0;
    if (!ReadU32(u, end, what)) {
        return false;
    }
    std::memcpy(&value, &u, 4);
    return true;
}

bool QbtReader::ReadHeader(QbtHeader& header)
{
    if (!ReadBytes(header.magic, 4, m_size, "magic")) {
        return false;
    }
    if (std::memcmp(header.magic, kQbtMagic, 4) != 0) {
        return Fail("it does not start with the magic \"QB 2\"");
    }
    // Only the major version is compared, so any minor version is accepted.
    if (!ReadBytes(&header.versionMajor, 1, m_size, "version") || !ReadBytes(&header.versionMinor, 1, m_size, "version")) {
        return false;
    }
    if (header.versionMajor != kQbtVersionMajor) {
        std::ostringstream text;
        text << "version " << int(header.versionMajor) << "." << int(header.versionMinor) << " is not supported";
        return Fail(text.str());
    }
    // The two 8-byte section tags are read into this scratch buffer so the cursor moves past them;
    // their contents are not kept.
    uint8_t tag[8];
    if (!ReadF32(header.globalScale.x, m_size, "global scale") || !ReadF32(header.globalScale.y, m_size, "global scale")
        || !ReadF32(header.globalScale.z, m_size, "global scale") || !ReadBytes(tag, 8, m_size, "colour map tag")
        || !ReadU32(header.colourCount, m_size, "colour count")) {
        return false;
    }
    // Each colour takes 4 bytes, so the count is capped by the bytes left before resize allocates.
    // With 100 bytes left the limit is 25, and a count of 30 fails. Earlier reads keep m_pos <=
    // m_size, so the subtraction cannot wrap.
    if (header.colourCount > (m_size - m_pos) / 4) {
        std::ostringstream text;
        text << "the colour count " << header.colourCount << " is larger than the file can hold";
        return Fail(text.str());
    }
    header.colourMap.resize(static_cast<size_t>(header.colourCount) * 4);
    return ReadBytes(header.colourMap.data(), header.colourMap.size(), m_size, "colour map")
        && ReadBytes(tag, 8, m_size, "data tree tag");
}

bool QbtReader::ReadNode(std::vector<std::unique_ptr<QbtMatrix>>& matrices, size_t end, int depth)
{
    uint32_t type = 0;
    uint32_t contentSize = 0;
    // Kept so error messages can report where the node's 8-byte header began.
    const size_t nodeStart = m_pos;
    if (!ReadU32(type, end, "node type") || !ReadU32(contentSize, end, "node size")) {
        return false;
    }
    if (contentSize > end - m_pos) {
        std::ostringstream text;
        text << "the node at byte " << nodeStart << " claims " << contentSize << " bytes of content, more than "
             << (end == m_size ? "the file" : "its parent") << " holds";
        return Fail(text.str());
    }
    // Cannot exceed end, thanks to the check above, so children and matrix fields are bounded by
    // this node rather than by the file.
    const size_t contentEnd = m_pos + contentSize;

    switch (type) {
    case QBT_NODE_TYPE__MATRIX: {
        if (!ReadMatrix(matrices, contentEnd)) {
            return false;
        }
        // A matrix must use exactly its declared content. The reported count subtracts the 8
        // header bytes from the distance travelled.
        if (m_pos != contentEnd) {
            std::ostringstream text;
            text << "the matrix node at byte " << nodeStart << " claims " << contentSize << " bytes of content but holds "
                 << (m_pos - (nodeStart + 8));
            return Fail(text.str());
        }
        return true;
    }
    case QBT_NODE_TYPE__MODEL: {
        if (depth >= kQbtMaxNodeDepth) {
            return Fail("model nodes are nested too deep");
        }
        uint32_t childCount = 0;
        if (!ReadU32(childCount, contentEnd, "child count")) {
            return false;
        }
        // Every child needs at least its 8-byte type and size header, so 20 bytes of remaining
        // content allow at most 2 children. This stops a forged count from driving a long loop.
        if (childCount > (contentEnd - m_pos) / 8) {
            std::ostringstream text;
            text << "the model node at byte " << nodeStart << " claims " << childCount
                 << " children, more than its content can hold";
            return Fail(text.str());
        }
        for (uint32_t i = 0; i < childCount; ++i) {
            if (!ReadNode(matrices, contentEnd, depth + 1)) {
                return false;
            }
        }
        // Any bytes left after the last child are skipped, so the parent's size alone decides
        // where the next sibling starts.
        m_pos = contentEnd;
        return true;
    }
    default:
        // Compound nodes and unknown types are skipped whole.
        m_pos = contentEnd;
        return true;
    }
}

bool QbtReader::ReadMatrix(std::vector<std::unique_ptr<QbtMatrix>>& matrices, size_t end)
{
    auto matrix = std::make_unique<QbtMatrix>();
    QbtMatrix& m = *matrix;
    if (!ReadU32(m.nameLength, end, "matrix name length")) {
        return false;
    }
    // The name is copied as raw bytes with no terminator or encoding check, and it may be empty.
    if (m.nameLength > end - m_pos) {
        return Fail("a matrix name runs past the end of its node");
    }
    m.name.assign(reinterpret_cast<const char*>(m_data + m_pos), m.nameLength);
    m_pos += m.nameLength;

    int32_t position[3];
    uint32_t localScale[3];
    float pivot[3];
    uint32_t size[3];
    for (int i = 0; i < 3; ++i) {
        if (!ReadI32(position[i], end, "matrix position")) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!ReadU32(localScale[i], end, "matrix local scale")) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!ReadF32(pivot[i], end, "matrix pivot")) return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!ReadU32(size[i], end, "matrix size")) return false;
    }
    m.position = glm::ivec3(position[0], position[1], position[2]);
    m.localScale = glm::uvec3(localScale[0], localScale[1], localScale[2]);
    m.pivot = glm::vec3(pivot[0], pivot[1], pivot[2]);
    m.size = glm::uvec3(size[0], size[1], size[2]);

    // Computed in 64 bits and tested against the per-side and total limits before any cell buffer
    // is allocated.
    const uint64_t cellCount = static_cast<uint64_t>(size[0]) * size[1] * size[2];
    if (size[0] > kQbtMaxMatrixSide || size[1] > kQbtMaxMatrixSide || size[2] > kQbtMaxMatrixSide
        || cellCount > kQbtMaxMatrixCells) {
        std::ostringstream text;
        text << "matrix \"" << m.name << "\" has the size " << size[0] << " x " << size[1] << " x " << size[2]
             << ", over the limit of " << kQbtMaxMatrixSide << " cells a side and " << kQbtMaxMatrixCells << " cells";
        return Fail(text.str());
    }

    if (!ReadU32(m.compressedLength, end, "matrix data length")) {
        return false;
    }
    if (m.compressedLength > end - m_pos) {
        std::ostringstream text;
        text << "the cell data of matrix \"" << m.name << "\" (" << m.compressedLength
             << " bytes) runs past the end of its node";
        return Fail(text.str());
    }
    const uint64_t cellBytes = cellCount * 4;
    // Rejects cell counts no stream of this length could inflate to, before Inflate allocates. For
    // example, 10 compressed bytes allow at most 10 * 1032 + 64 = 10384 bytes, or 2596 cells, so a
    // 100 x 100 x 100 claim of 4,000,000 bytes fails here.
    if (cellBytes > static_cast<uint64_t>(m.compressedLength) * kMaxInflateRatio + 64) {
        std::ostringstream text;
        text << "matrix \"" << m.name << "\" claims " << cellCount << " cells, more than its " << m.compressedLength
             << " compressed bytes can hold";
        return Fail(text.str());
    }
    m.compressed.assign(m_data + m_pos, m_data + m_pos + m.compressedLength);
    m_pos += m.compressedLength;

    // Cells are 4 bytes each in the file: three colour bytes and a fourth byte that is stored as
    // the mask.
    m.cellByteCount = static_cast<uint32_t>(cellBytes);
    SharedArray<uint8_t>::Storage cells;
    if (!Inflate(m.compressed, cells, cellBytes)) {
        std::ostringstream text;
        text << "the cell data of matrix \"" << m.name << "\" does not inflate to the " << cellBytes << " bytes of its "
             << size[0] << " x " << size[1] << " x " << size[2] << " cells";
        return Fail(text.str());
    }

    SharedArray<uint32_t>::Storage colours(cellCount);
    SharedArray<uint32_t>::Storage masks(cellCount);
    const uint8_t* cell = cells.data();
    // The file stores x outermost, then z, then y innermost. Each y step advances index by
    // size[0], matching the layout in which y has stride size.x, while the source pointer moves 4
    // bytes per cell.
    for (uint32_t x = 0; x < size[0]; ++x) {
        for (uint32_t z = 0; z < size[2]; ++z) {
            size_t index = m.CellIndex(x, 0, z);
            for (uint32_t y = 0; y < size[1]; ++y, index += size[0], cell += 4) {
                colours[index] = PackQbtColour(cell[0], cell[1], cell[2], cell[3]);
                masks[index] = cell[3];
            }
        }
    }
    // The matrix is appended only once every step has passed, so a failed matrix leaves earlier
    // ones in place but never adds a partial one.
    m.cells = std::move(cells);
    m.colours = std::move(colours);
    m.masks = std::move(masks);
    m.material = QbtMaterial();
    matrices.push_back(std::move(matrix));
    return true;
}

bool ReadQbt(const uint8_t* data, size_t size, QbtFileContents& out, std::string& error)
{
    QbtReader reader(data, size);
    // Only a single root node is read; any bytes after it are not examined.
    if (!reader.ReadHeader(out.header) || !reader.ReadNode(out.matrices, size, 0)) {
        error = reader.Error();
        return false;
    }
    return true;
}
