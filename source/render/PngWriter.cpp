/*
 * Encodes 8-bit RGB or RGBA pixels as a PNG in memory and writes it to disk. EncodePng deflates
 * the rows, each behind a filter byte, through one shared zlib stream held under a mutex. It then
 * wraps the result as a signature, an IHDR chunk, a single IDAT chunk and IEND, each chunk
 * length-prefixed and CRC-checked. WritePng checks that the pixel count matches the dimensions,
 * encodes, creates the parent directories and writes the bytes, reporting each failure on stderr
 * and returning false.
 */
#include "render/PngWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

namespace {

// PNG stores every integer most significant byte first.
void PutU32BigEndian(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back(static_cast<unsigned char>(v >> 24));
    out.push_back(static_cast<unsigned char>(v >> 16));
    out.push_back(static_cast<unsigned char>(v >> 8));
    out.push_back(static_cast<unsigned char>(v));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size)
{
    PutU32BigEndian(out, static_cast<uint32_t>(size));
    // The CRC covers the type and data but not the length, so it starts after the length bytes.
    // IEND, with no data, comes to 12 bytes: length 0, type and CRC.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size > 0) {
        out.insert(out.end(), data, data + size);
    }
    const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
    PutU32BigEndian(out, static_cast<uint32_t>(crc));
}

// One deflate state, reset for each image: setting one up allocates and clears a quarter of a
// megabyte, which dominated writing many small files.
struct Deflater {
    z_stream stream {};
    bool ready = false;
    // Level 6: a quarter the time of level 9 for files a few percent larger.
    Deflater() { ready = deflateInit(&stream, 6) == Z_OK; }
    ~Deflater()
    {
        if (ready) {
            deflateEnd(&stream);
        }
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
};

} // namespace

std::vector<unsigned char> EncodePng(const unsigned char* pixels, int width, int height, int channels)
{
    // Each side is capped at 32767, and an empty vector signals every failure to the caller.
    if (!pixels || width <= 0 || height <= 0 || width > 0x7FFF || height > 0x7FFF ||
        (channels != 3 && channels != 4)) {
        return {};
    }
    // Deflate the rows straight from the pixels, each behind its filter byte (0: none; the
    // generator's flat colours deflate well without one).
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Each row is preceded by one filter byte: 100 x 50 RGBA gives 400-byte rows and 50 * 401 =
    // 20050 raw bytes.
    const size_t rawSize = static_cast<size_t>(height) * (rowBytes + 1);
    if (rawSize > 0x7FFFFFFFu) {
        return {};   // zlib counts in 32 bits
    }
    // Shared by every caller, so writers on several threads take turns.
    static Deflater deflater;
    static std::mutex deflaterLock;
    const std::lock_guard<std::mutex> hold(deflaterLock);
    // Resetting reuses the allocation and also zeroes total_out, so packedSize below counts only
    // this image.
    if (!deflater.ready || deflateReset(&deflater.stream) != Z_OK) {
        return {};
    }
    z_stream& stream = deflater.stream;
    // deflateBound is the worst case for this input, so one output buffer holds the whole stream
    // and no output loop is needed.
    const uLong bound = deflateBound(&stream, static_cast<uLong>(rawSize));
    std::unique_ptr<unsigned char[]> packed(new unsigned char[bound]);
    stream.next_out = packed.get();
    stream.avail_out = static_cast<uInt>(bound);
    unsigned char filter = 0;
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        // The filter byte and the row are fed as separate inputs, so no padded copy of the image
        // is made.
        stream.next_in = &filter;
        stream.avail_in = 1;
        ok = deflate(&stream, Z_NO_FLUSH) == Z_OK;
        stream.next_in = const_cast<unsigned char*>(pixels + static_cast<size_t>(y) * rowBytes);
        stream.avail_in = static_cast<uInt>(rowBytes);
        ok = ok && deflate(&stream, Z_NO_FLUSH) == Z_OK;
    }
    // Z_STREAM_END confirms all the output fit; anything else drops the image.
    ok = ok && deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const size_t packedSize = stream.total_out;
    if (!ok) {
        return {};
    }

    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> header;
    PutU32BigEndian(header, static_cast<uint32_t>(width));
    PutU32BigEndian(header, static_cast<uint32_t>(height));
    header.push_back(8);                           // bits per channel
    header.push_back(channels == 4 ? 6 : 2);       // colour type: RGBA or RGB
    header.push_back(0);                           // deflate
    header.push_back(0);                           // adaptive filtering (each row says which)
    header.push_back(0);                           // no interlace
    // IHDR carries 13 bytes: width, height and five single-byte fields.
    PutChunk(png, "IHDR", header.data(), header.size());
    PutChunk(png, "IDAT", packed.get(), packedSize);
    PutChunk(png, "IEND", nullptr, 0);
    return png;
}

bool WritePng(const std::string& path, const std::vector<unsigned char>& pixels, int width, int height, int channels)
{
    // The vector's size is checked here against width * height * channels, because EncodePng
    // receives only a pointer.
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels)) {
        std::fprintf(stderr, "WritePng: %s: the pixels don't match a %d x %d image\n", path.c_str(), width, height);
        return false;
    }
    const std::vector<unsigned char> bytes = EncodePng(pixels.data(), width, height, channels);
    if (bytes.empty()) {
        std::fprintf(stderr, "WritePng: could not encode %s\n", path.c_str());
        return false;
    }
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        // A directory error is ignored here; it surfaces as the failed open or write below.
        std::filesystem::create_directories(parent, ec);
    }
    // trunc replaces any existing file, and the stream state checked after the write catches both
    // a failed open and a short write.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
        std::fprintf(stderr, "WritePng: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}
