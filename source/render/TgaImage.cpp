/*
 * Decodes TGA bytes held in memory into RGBA. The fixed header gives the type, colour map, size
 * and depth. A Reader cursor then skips the id field and the map, and every pixel or packet is
 * checked against the bytes left before it is read. DecodePixel turns one file pixel into RGBA
 * using a Format that describes the layout. LoadTga reads a whole file into memory and prints why
 * decoding failed.
 */
#include "render/TgaImage.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The TGA header always takes 18 bytes: the id field, colour map and pixels follow it.
constexpr size_t kHeaderSize = 18;
constexpr int kMaxEmptyImageSide = 4096;

// What an image type outside the list reports.
const char* const kUnknownType = "unsupported image type";

// pos can lie past size when the id field claims more bytes than the file holds. Has tests pos <=
// size first, so size - pos can't wrap: with size 20 and pos 30 it returns false.
struct Reader {
    const unsigned char* data;
    size_t size;
    size_t pos;

    bool Has(size_t n) const { return pos <= size && size - pos >= n; }
};

// map points into the caller's buffer, so a Format is only usable while that data lives.
struct Format {
    int imageType = 0;
    int depth = 0;
    const unsigned char* map = nullptr;
    size_t mapEntries = 0;
    int mapEntryBytes = 0;
};

// Little-endian: the bytes 0x34 0x12 give 0x1234.
int U16(const unsigned char* p) { return p[0] | (p[1] << 8); }

// Reinterpreted as signed, so 0xFFFF becomes -1; this is why the sizes are later tested for being
// positive rather than only for zero.
int S16(const unsigned char* p) { return static_cast<int16_t>(static_cast<uint16_t>(U16(p))); }

// Bytes one pixel of the file takes.
int PixelBytes(const Format& f)
{
    // Types 2 and 10 take depth / 8 bytes: 16 bits gives 2, 24 gives 3 and 32 gives 4.
    switch (f.imageType) {
    case 1:
    case 9:
        return 1; // an index into the colour map
    case 3:
    case 11:
        return f.depth == 16 ? 2 : 1; // grey, or grey and alpha
    default:
        return f.depth / 8;
    }
}

// Turns one file pixel into RGBA. False for a colour index past the map.
bool DecodePixel(const Format& f, const unsigned char* p, unsigned char* out)
{
    switch (f.imageType) {
    case 1:
    case 9: {
        // The index is a single byte, so only the first 256 map entries can be reached.
        const size_t index = p[0];
        if (index >= f.mapEntries) {
            return false;
        }
        const unsigned char* e = f.map + index * static_cast<size_t>(f.mapEntryBytes);
        // Map entries are stored blue, green, red and then alpha when they have 4 bytes.
        out[0] = e[2];
        out[1] = e[1];
        out[2] = e[0];
        out[3] = f.mapEntryBytes == 4 ? e[3] : 255;
        return true;
    }
    case 3:
    case 11:
        out[0] = out[1] = out[2] = p[0];
        out[3] = f.depth == 16 ? p[1] : 255;
        return true;
    default:
        // Five bits per channel, red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4, each
        // moved to the top of its byte. For 0x7FFF every channel comes out as 0xF8.
        if (f.depth == 16) {
            const int v = U16(p);
            out[0] = static_cast<unsigned char>((v >> 7) & 0xF8);
            out[1] = static_cast<unsigned char>((v >> 2) & 0xF8);
            out[2] = static_cast<unsigned char>((v << 3) & 0xFF);
            out[3] = 255; // the attribute bit is not used
        } else {
            // True-colour pixels are stored blue, green, red and then alpha.
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = f.depth == 32 ? p[3] : 255;
        }
        return true;
    }
}

// Always returns false, so callers can return its result directly.
bool Fail(std::string* error, const std::string& why)
{
    if (error) {
        *error = why;
    }
    return false;
}

} // namespace

bool DecodeTga(const unsigned char* data, size_t size, std::vector<unsigned char>& pixels, int& width, int& height,
               std::string* error)
{
    // After a later failure the sizes keep the header's values, while pixels is always left empty.
    pixels.clear();
    width = 0;
    height = 0;
    if (!data || size < kHeaderSize) {
        return Fail(error, "file is shorter than its header");
    }
    Format f;
    const int idLength = data[0];
    const int mapType = data[1];
    f.imageType = data[2];
    // Header fields: map length at bytes 5 and 6, entry size in bits at byte 7, width at 12,
    // height at 14, pixel depth at 16.
    const int mapLength = S16(data + 5);
    const int mapEntrySize = data[7];
    width = S16(data + 12);
    height = S16(data + 14);
    f.depth = data[16];

    const bool known = f.imageType == 0 || f.imageType == 1 || f.imageType == 2 || f.imageType == 3 ||
                       f.imageType == 9 || f.imageType == 10 || f.imageType == 11;
    if (!known) {
        return Fail(error, kUnknownType);
    }
    if (width <= 0 || height <= 0) {
        return Fail(error, "image size " + std::to_string(width) + " x " + std::to_string(height) + " is not positive");
    }

    // Pixel data, or the colour map, starts after the header and the id field.
    Reader r {data, size, kHeaderSize + static_cast<size_t>(idLength)};
    if (mapType != 0) {
        if (mapLength < 0) {
            return Fail(error, "negative colour-map length");
        }
        // Entry bits are divided by 8 and rounded down, so a 24-bit map takes 3 bytes per entry.
        // For true-colour types a present map is only skipped.
        const size_t mapBytes = static_cast<size_t>(mapEntrySize / 8) * static_cast<size_t>(mapLength);
        if (!r.Has(mapBytes)) {
            return Fail(error, "colour map runs past the end of the file");
        }
        f.map = data + r.pos;
        f.mapEntryBytes = mapEntrySize / 8;
        f.mapEntries = static_cast<size_t>(mapLength);
        r.pos += mapBytes;
    }

    if (f.imageType == 0) {
        // Nothing in the file backs such an image, so a few header bytes mustn't ask for gigabytes.
        if (width > kMaxEmptyImageSide || height > kMaxEmptyImageSide) {
            return Fail(error, "image without data is larger than " + std::to_string(kMaxEmptyImageSide) + " x " +
                                   std::to_string(kMaxEmptyImageSide));
        }
        // At most 4096 x 4096 x 4 bytes, which is 64 MiB.
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        return true; // no image data: the pixels stay transparent black
    }

    // Colour-mapped images need a map whose entries hold 3 or 4 bytes, which is all DecodePixel
    // reads.
    if (f.imageType == 1 || f.imageType == 9) {
        if (!f.map || (f.mapEntryBytes != 3 && f.mapEntryBytes != 4)) {
            pixels.clear();
            return Fail(error, "colour-mapped image without a 24- or 32-bit colour map");
        }
    } else if (f.imageType == 3 || f.imageType == 11) {
        if (f.depth != 8 && f.depth != 16) {
            pixels.clear();
            return Fail(error, "greyscale depth " + std::to_string(f.depth) + " is not 8 or 16 bits");
        }
    } else if (f.depth != 16 && f.depth != 24 && f.depth != 32) {
        pixels.clear();
        return Fail(error, "pixel depth " + std::to_string(f.depth) + " is not 16, 24 or 32 bits");
    }

    const size_t bytes = static_cast<size_t>(PixelBytes(f));
    const size_t total = static_cast<size_t>(width) * static_cast<size_t>(height);
    // Types 9, 10 and 11 are the run-length forms of 1, 2 and 3.
    const bool runLength = f.imageType >= 9;
    // Refuse sizes the data can't hold before allocating for them: a raw pixel takes its bytes, and
    // a run-length packet of at least 1 + bytes bytes gives at most 128 pixels.
    const size_t remaining = r.Has(0) ? size - r.pos : 0;
    // Example: with 10 bytes left and 4-byte pixels, run-length data can cover at most 10 / 5 *
    // 128 = 256 pixels, and raw data only 10 / 4 = 2.
    const size_t capacity = runLength ? remaining / (1 + bytes) * 128 : remaining / bytes;
    if (total > capacity) {
        return Fail(error, "image size " + std::to_string(width) + " x " + std::to_string(height) +
                               " is larger than the pixel data");
    }
    pixels.assign(total * 4, 0);
    // File pixel n lands in file row n / width, which is output row height - 1 - that row.
    auto place = [&](size_t n) {
        const size_t row = n / static_cast<size_t>(width);
        const size_t column = n % static_cast<size_t>(width);
        return pixels.data() + ((static_cast<size_t>(height) - 1 - row) * static_cast<size_t>(width) + column) * 4;
    };

    size_t n = 0;
    while (n < total) {
        size_t count = 1;
        bool run = false;
        if (runLength) {
            if (!r.Has(1)) {
                pixels.clear();
                return Fail(error, "pixel data ends early");
            }
            // The low 7 bits hold the pixel count minus one and the top bit marks a run. 0x83 is a
            // run of 4; 0x05 is 6 raw pixels.
            const int header = data[r.pos++];
            count = static_cast<size_t>(header & 0x7F) + 1;
            run = (header & 0x80) != 0;
            // A packet that runs past the last pixel is cut at the image's end.
            if (count > total - n) {
                count = total - n;
            }
        }
        // Uncompressed images take this loop one pixel at a time: count stays 1 and run stays
        // false.
        if (run) {
            if (!r.Has(bytes)) {
                pixels.clear();
                return Fail(error, "pixel data ends early");
            }
            unsigned char rgba[4];
            // A run decodes its single pixel once and copies it to every place the run covers.
            if (!DecodePixel(f, data + r.pos, rgba)) {
                pixels.clear();
                return Fail(error, "colour index past the end of the colour map");
            }
            r.pos += bytes;
            for (size_t k = 0; k < count; ++k, ++n) {
                unsigned char* out = place(n);
                out[0] = rgba[0];
                out[1] = rgba[1];
                out[2] = rgba[2];
                out[3] = rgba[3];
            }
        } else {
            // The whole raw packet is checked before any of it is read, so each pixel below can be
            // read without another bounds test.
            if (!r.Has(bytes * count)) {
                pixels.clear();
                return Fail(error, "pixel data ends early");
            }
            for (size_t k = 0; k < count; ++k, ++n) {
                if (!DecodePixel(f, data + r.pos, place(n))) {
                    pixels.clear();
                    return Fail(error, "colour index past the end of the colour map");
                }
                r.pos += bytes;
            }
        }
    }
    // Bytes after the last pixel, such as a footer, are ignored.
    return true;
}

int LoadTga(const std::string& path, std::vector<unsigned char>& pixels, int& width, int& height)
{
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        std::printf("[ERROR] Could not read the TGA image %s: it can't be opened\n", path.c_str());
        std::fflush(stdout);
        return 0;
    }
    // The whole file is read into memory; DecodeTga then checks every offset against this size.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string error;
    if (!DecodeTga(bytes.data(), bytes.size(), pixels, width, height, &error)) {
        std::printf("[ERROR] Could not read the TGA image %s: %s\n", path.c_str(), error.c_str());
        std::fflush(stdout);
        return 0;
    }
    return 1;
}
