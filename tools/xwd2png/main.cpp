// xwd2png <in.xwd> <out.png>: converts a 24/32-bit TrueColor ZPixmap dump, as `xwd -root` writes
// under Xvfb, into a PNG.
#include "render/PngWriter.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Reads four bytes as a big-endian value. The caller must keep at+3 inside d; the 100-byte check
// in main covers every header offset read here.
uint32_t ReadBig32(const std::vector<unsigned char>& d, size_t at)
{
    return (uint32_t(d[at]) << 24) | (uint32_t(d[at + 1]) << 16) | (uint32_t(d[at + 2]) << 8) | d[at + 3];
}

// Counts trailing zero bits, so 0x00FF0000 gives 16 and the masked channel lands in the low byte.
// A zero mask gives 0.
int Shift(uint32_t mask)
{
    int s = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvane_xwd2png <in.xwd> <out.png>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header fields read below all end by byte 80, so 100 bytes covers them.
    if (d.size() < 100) {
        std::fprintf(stderr, "xwd2png: %s is not a window dump\n", argv[1]);
        return 1;
    }
    const uint32_t headerSize = ReadBig32(d, 0);
    const uint32_t format = ReadBig32(d, 8);
    const uint32_t width = ReadBig32(d, 16);
    const uint32_t height = ReadBig32(d, 20);
    const uint32_t byteOrder = ReadBig32(d, 28);
    const uint32_t bitsPerPixel = ReadBig32(d, 44);
    const uint32_t bytesPerLine = ReadBig32(d, 48);
    const uint32_t redMask = ReadBig32(d, 56), greenMask = ReadBig32(d, 60), blueMask = ReadBig32(d, 64);
    const uint32_t colourCount = ReadBig32(d, 76);
    // Pixel rows start after the header and the colour map, whose entries are 12 bytes each.
    const size_t pixels = size_t(headerSize) + size_t(colourCount) * 12;
    // The size caps keep width*height*3 and the int casts for WritePng in range. The last test
    // keeps every row inside the file.
    if (format != 2 || width == 0 || height == 0 || width > 16384 || height > 16384 ||
        pixels + size_t(bytesPerLine) * height > d.size()) {
        std::fprintf(stderr, "xwd2png: only TrueColor ZPixmap dumps are supported\n");
        return 1;
    }
    // Bytes per pixel: 24 bits gives 3 and 32 bits gives 4.
    const uint32_t stride = bitsPerPixel / 8;
    if (bitsPerPixel < 24 || bytesPerLine < width * stride) {
        std::fprintf(stderr, "xwd2png: only 24/32-bit dumps are supported\n");
        return 1;
    }
    std::vector<unsigned char> rgb(size_t(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char* p = &d[pixels + size_t(y) * bytesPerLine + size_t(x) * stride];
            uint32_t v = 0;
            for (uint32_t b = 0; b < stride; ++b) {
                // Byte order 0 takes the least significant byte first; any other value reverses
                // the bytes. For example, 32-bit bytes 10 20 30 00 with order 0 give v =
                // 0x00302010.
                const uint32_t byte = byteOrder == 0 ? p[b] : p[stride - 1 - b];
                v |= byte << (8 * b);
            }
            unsigned char* o = &rgb[(size_t(y) * width + x) * 3];
            // With redMask 0xFF0000, v = 0x00302010 gives red 0x30.
            o[0] = static_cast<unsigned char>((v & redMask) >> Shift(redMask));
            o[1] = static_cast<unsigned char>((v & greenMask) >> Shift(greenMask));
            o[2] = static_cast<unsigned char>((v & blueMask) >> Shift(blueMask));
        }
    }
    // rgb is tightly packed, width*3 bytes per row.
    if (!WritePng(argv[2], rgb, int(width), int(height), 3)) {
        std::fprintf(stderr, "xwd2png: could not write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
