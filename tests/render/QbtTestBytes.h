#pragma once
// Builds .qbt bytes by hand, field by field, for the reader tests. The cell data is a zlib stream of
// one stored (uncompressed) block written out byte by byte, so nothing here comes from the project's
// writer or from a compressor.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qbttest {

struct Bytes {
    std::vector<uint8_t> data;

    Bytes& U8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    Bytes& I32(int32_t v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    Bytes& F32(float v)
    {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return U32(u);
    }
    Bytes& Text(const std::string& s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& Append(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    size_t Size() const { return data.size(); }
};

// A zlib stream (RFC 1950) holding raw in stored blocks (RFC 1951, block type 0).
inline std::vector<uint8_t> StoredZlib(const std::vector<uint8_t>& raw)
{
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t len = std::min<size_t>(raw.size() - pos, 65535);
        const bool last = pos + len == raw.size();
        out.push_back(last ? 0x01 : 0x00);
        out.push_back(static_cast<uint8_t>(len));
        out.push_back(static_cast<uint8_t>(len >> 8));
        out.push_back(static_cast<uint8_t>(~len));
        out.push_back(static_cast<uint8_t>(~len >> 8));
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + len);
        pos += len;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    const uint32_t adler = (b << 16) | a;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(adler >> (8 * i)));
    return out;
}

// Header with one colour in the colour map.
inline Bytes Header()
{
    Bytes b;
    b.Text("QB 2").U8(1).U8(0).F32(1.0f).F32(2.0f).F32(3.0f).Text("COLORMAP").U32(1).U8(10).U8(20).U8(30).U8(40);
    b.Text("DATATREE");
    return b;
}

// Content of a matrix node with the given cells (R, G, B, M per cell in file order).
inline Bytes MatrixContent(const std::string& name, uint32_t sx, uint32_t sy, uint32_t sz,
                           const std::vector<uint8_t>& cells)
{
    const std::vector<uint8_t> stream = StoredZlib(cells);
    Bytes c;
    c.U32(static_cast<uint32_t>(name.size())).Text(name);
    c.I32(-1).I32(2).I32(3);            // position
    c.U32(1).U32(1).U32(1);             // local scale
    c.F32(0.5f).F32(1.5f).F32(2.5f);    // pivot
    c.U32(sx).U32(sy).U32(sz);
    c.U32(static_cast<uint32_t>(stream.size())).Append(stream);
    return c;
}

inline Bytes Node(uint32_t type, const Bytes& content)
{
    Bytes n;
    n.U32(type).U32(static_cast<uint32_t>(content.Size())).Append(content.data);
    return n;
}

} // namespace qbttest
