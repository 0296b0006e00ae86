/*
 * Encodes top-row-first RGBA into TGA bytes: an 18-byte header, then the rows from the image's
 * bottom row up, with each pixel written as BGR or BGRA. With runLength the pixels are grouped
 * into run and raw packets that never cross a row. WriteTga checks the size, creates the folder
 * and writes the encoded bytes.
 */
#include "render/TgaWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Reorders one RGBA pixel into the file's blue, green, red and optional alpha order.
void PushPixel(std::vector<unsigned char>& out, const unsigned char* p, bool alpha)
{
    out.push_back(p[2]);
    out.push_back(p[1]);
    out.push_back(p[0]);
    if (alpha) {
        out.push_back(p[3]);
    }
}

// Alpha is ignored when writing 24 bits, so pixels that differ only in alpha join one run.
bool SamePixel(const unsigned char* a, const unsigned char* b, bool alpha)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && (!alpha || a[3] == b[3]);
}

} // namespace

std::vector<unsigned char> EncodeTga(const std::vector<unsigned char>& rgba, int width, int height, bool alpha,
                                     bool runLength)
{
    std::vector<unsigned char> out(18, 0);
    out[2] = runLength ? 10 : 2;
    // Sizes are stored little-endian, two bytes each.
    out[12] = static_cast<unsigned char>(width & 0xFF);
    out[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    out[14] = static_cast<unsigned char>(height & 0xFF);
    out[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    out[16] = alpha ? 32 : 24;
    // The low four bits give the alpha depth. The origin bits stay clear, which places the origin
    // at the bottom left, matching the row order below.
    out[17] = alpha ? 8 : 0; // alpha bits; origin bottom-left
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // File row 0 is the image's bottom row.
        const unsigned char* row = rgba.data() + static_cast<size_t>(height - 1 - fileRow) * width * 4;
        if (!runLength) {
            for (int x = 0; x < width; ++x) {
                PushPixel(out, row + x * 4, alpha);
            }
            continue;
        }
        // Packets stay within a row.
        int x = 0;
        while (x < width) {
            int run = 1;
            while (x + run < width && run < 128 && SamePixel(row + x * 4, row + (x + run) * 4, alpha)) {
                ++run;
            }
            if (run > 1) {
                // A run of 5 pixels gives the header 0x84, followed by the pixel once.
                out.push_back(static_cast<unsigned char>(0x80 | (run - 1)));
                PushPixel(out, row + x * 4, alpha);
                x += run;
                continue;
            }
            int raw = 1;
            // A raw packet grows until the next two pixels are equal, since they start a run, or
            // until the row ends or 128 pixels are reached. For A B C C it takes A and B with
            // header 0x01, and C C becomes a run.
            while (x + raw < width && raw < 128 &&
                   !(x + raw + 1 < width && SamePixel(row + (x + raw) * 4, row + (x + raw + 1) * 4, alpha))) {
                ++raw;
            }
            out.push_back(static_cast<unsigned char>(raw - 1));
            for (int k = 0; k < raw; ++k) {
                PushPixel(out, row + (x + k) * 4, alpha);
            }
            x += raw;
        }
    }
    return out;
}

bool WriteTga(const std::string& path, const std::vector<unsigned char>& rgba, int width, int height, bool alpha,
              bool runLength)
{
    // The decoder reads sizes as signed 16-bit values, so 0x7FFF is the largest it accepts.
    if (width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        std::fprintf(stderr, "WriteTga: %s: the pixels don't match a %d x %d image\n", path.c_str(), width, height);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // A folder that can't be created is not reported here; opening the file then fails, and
        // the check below catches that.
        std::filesystem::create_directories(parent, ec);
    }
    const std::vector<unsigned char> bytes = EncodeTga(rgba, width, height, alpha, runLength);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also makes the write fail, so this one test covers both.
    if (!file) {
        std::fprintf(stderr, "WriteTga: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}
