/*
 * Tests a TGA decoder that turns a file's bytes into top-down RGBA rows, and an encoder whose
 * output that decoder reads back. Header builds the 18-byte header field by field, Append adds
 * pixel bytes after it, Decode runs DecodeTga into a Decoded record, and Pixel picks out the four
 * bytes at (x, y). The cases cover raw, colour-mapped, greyscale and run-length image types at 8,
 * 16, 24 and 32 bits, and the identification field. They also check that damaged files fail with a
 * message and empty pixels, and what LoadTga prints.
 */
#include "render/TgaImage.h"
#include "render/TgaWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Byte 0 is the id length, 1 the map type, 2 the image type, 5-6 the map length, 7 the map entry
// bits, 12-15 width and height, 16 the depth. All multi-byte values are little-endian, so width
// 1000 (0x3E8) is written 0xE8, 0x03. The other header bytes stay zero.
Bytes Header(int type, int width, int height, int depth, int idLength = 0, int mapType = 0, int mapLength = 0,
             int mapEntryBits = 0)
{
    Bytes h(18, 0);
    h[0] = static_cast<unsigned char>(idLength);
    h[1] = static_cast<unsigned char>(mapType);
    h[2] = static_cast<unsigned char>(type);
    h[5] = static_cast<unsigned char>(mapLength & 0xFF);
    h[6] = static_cast<unsigned char>((mapLength >> 8) & 0xFF);
    h[7] = static_cast<unsigned char>(mapEntryBits);
    h[12] = static_cast<unsigned char>(width & 0xFF);
    h[13] = static_cast<unsigned char>((width >> 8) & 0xFF);
    h[14] = static_cast<unsigned char>(height & 0xFF);
    h[15] = static_cast<unsigned char>((height >> 8) & 0xFF);
    h[16] = static_cast<unsigned char>(depth);
    return h;
}

void Append(Bytes& b, std::initializer_list<int> values)
{
    // Each value is narrowed to one byte, so 0x83 or 255 takes exactly one byte.
    for (int v : values) b.push_back(static_cast<unsigned char>(v));
}

struct Decoded {
    bool ok = false;
    Bytes pixels;
    int width = 0;
    int height = 0;
    std::string error;
};

// ok mirrors DecodeTga's return, and the error text is filled through the pointer.
Decoded Decode(const Bytes& file)
{
    Decoded d;
    d.ok = DecodeTga(file.data(), file.size(), d.pixels, d.width, d.height, &d.error);
    return d;
}

Bytes Pixel(const Decoded& d, int x, int y)
{
    // Four bytes per pixel and width pixels per row, row 0 first: in a 2-wide image, (1, 1) starts
    // at (1 * 2 + 1) * 4 = 12.
    const size_t at = (static_cast<size_t>(y) * d.width + x) * 4;
    return Bytes(d.pixels.begin() + at, d.pixels.begin() + at + 4);
}

// Expected colours are in the decoder's output order, red, green, blue, alpha, with alpha at 255.
const Bytes kRed {255, 0, 0, 255};
const Bytes kGreen {0, 255, 0, 255};
const Bytes kBlue {0, 0, 255, 255};
const Bytes kWhite {255, 255, 255, 255};

} // namespace

TEST(Tga, TwentyFourBitRowsAreFlipped)
{
    // File rows (blue, green) then (red, white); each pixel stored blue, green, red.
    Bytes file = Header(2, 2, 2, 24);
    // The bytes 255, 0, 0 as blue, green, red are blue. The file's first row therefore lands at y
    // = 1, and the second row (red, white) at y = 0.
    Append(file, {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255});
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, 2);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(Pixel(d, 0, 0), kRed);
    EXPECT_EQ(Pixel(d, 1, 0), kWhite);
    EXPECT_EQ(Pixel(d, 0, 1), kBlue);
    EXPECT_EQ(Pixel(d, 1, 1), kGreen);
}

TEST(Tga, PixelFormats)
{
    {
        SCOPED_TRACE("16-bit 0x7FFF");
        Bytes file = Header(2, 1, 1, 16);
        // 0x7FFF stored little-endian puts 31 in each five-bit channel, and 31 expands to 31 << 3
        // = 248. Alpha is 255 even though the top bit is 0.
        Append(file, {0xFF, 0x7F});
        const Decoded d = Decode(file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(Pixel(d, 0, 0), (Bytes {248, 248, 248, 255}));
    }
    {
        SCOPED_TRACE("32-bit keeps alpha");
        Bytes file = Header(2, 1, 1, 32);
        // Stored as blue, green, red, alpha = 10, 20, 30, 40, it comes out as 30, 20, 10 with
        // alpha 40 kept.
        Append(file, {10, 20, 30, 40});
        EXPECT_EQ(Pixel(Decode(file), 0, 0), (Bytes {30, 20, 10, 40}));
    }
    {
        SCOPED_TRACE("colour-mapped");
        // Type 1 with 8-bit indices and a map of two 24-bit entries stored blue, green, red: (0,
        // 0, 255) is red and (255, 0, 0) is blue. Indices 1 and 0 then give blue followed by red.
        Bytes file = Header(1, 2, 1, 8, 0, 1, 2, 24);
        Append(file, {0, 0, 255, 255, 0, 0}); // map: red, blue
        Append(file, {1, 0});
        const Decoded d = Decode(file);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(Pixel(d, 0, 0), kBlue);
        EXPECT_EQ(Pixel(d, 1, 0), kRed);
    }
    {
        SCOPED_TRACE("greyscale 3 and run-length greyscale 11");
        Bytes raw = Header(3, 2, 1, 8);
        // A greyscale byte is copied into red, green and blue, with alpha 255.
        Append(raw, {0, 200});
        const Decoded d = Decode(raw);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(Pixel(d, 1, 0), (Bytes {200, 200, 200, 255}));
        Bytes rle = Header(11, 3, 1, 8);
        // 0x82 has the run bit set, and its low seven bits plus one give 3, so the value 77 fills
        // all three pixels.
        Append(rle, {0x82, 77});
        const Decoded e = Decode(rle);
        ASSERT_TRUE(e.ok) << e.error;
        EXPECT_EQ(Pixel(e, 2, 0), (Bytes {77, 77, 77, 255}));
    }
    {
        SCOPED_TRACE("type 0 has no image data");
        // Type 0 still yields width * height * 4 = 2 * 2 * 4 = 16 bytes of output.
        const Decoded d = Decode(Header(0, 2, 2, 0));
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(d.pixels.size(), 16u);
    }
}

TEST(Tga, RunLengthPackets)
{
    // Header 0x83: one pixel written four times; then a raw packet of one pixel; the runs cross rows.
    Bytes file = Header(10, 5, 1, 24);
    // 0x83 repeats the pixel (0, 0, 255), which is red, four times. 0x00 is a raw packet holding
    // one pixel, (255, 0, 0), which is blue.
    Append(file, {0x83, 0, 0, 255, 0x00, 255, 0, 0});
    const Decoded d = Decode(file);
    ASSERT_TRUE(d.ok) << d.error;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(d, x, 0), kRed);
    EXPECT_EQ(Pixel(d, 4, 0), kBlue);

    Bytes mapped = Header(9, 2, 2, 8, 0, 1, 1, 24);
    Append(mapped, {0, 255, 0});          // map: green
    // A count of 4 covers all 2 x 2 pixels, so a single packet goes past the end of the first row.
    Append(mapped, {0x83, 0});            // one packet fills both rows
    const Decoded m = Decode(mapped);
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(Pixel(m, 1, 1), kGreen);
}

TEST(Tga, IdentificationFieldMovesThePixelData)
{
    // An id length of 5 moves the pixel data from offset 18 to 18 + 5 = 23.
    Bytes file = Header(2, 1, 1, 24, 5);
    Append(file, {'h', 'e', 'l', 'l', 'o'});
    ASSERT_EQ(file.size(), 23u);
    Append(file, {0, 255, 0}); // the pixel at offset 23
    EXPECT_EQ(Pixel(Decode(file), 0, 0), kGreen);
}

TEST(Tga, DamagedFilesFailInsideTheirBuffers)
{
    // 1000 x 1000 pixels at 3 bytes need 3,000,000 bytes, but only 3 follow the header.
    Bytes lyingSize = Header(2, 1000, 1000, 24);
    Append(lyingSize, {1, 2, 3});
    Bytes badIndex = Header(1, 1, 1, 8, 0, 1, 1, 24);
    // The map has one entry, so index 5 lies past it.
    Append(badIndex, {0, 0, 0, 5});
    Bytes badRunIndex = Header(9, 2, 1, 8, 0, 1, 1, 24);
    Append(badRunIndex, {0, 0, 0, 0x81, 9});
    Bytes shortRle = Header(10, 4, 4, 24);
    // 4 x 4 needs 16 pixels, but the single raw packet supplies one before the data ends.
    Append(shortRle, {0x80, 1, 2, 3});
    Bytes noMap = Header(1, 1, 1, 8);
    Append(noMap, {0});
    // The map claims 200 entries of 3 bytes, 600 bytes, but only 3 bytes follow.
    Bytes mapPastEnd = Header(1, 1, 1, 8, 0, 1, 200, 24);
    Append(mapPastEnd, {0, 0, 0});
    Bytes negative = Header(2, -3, 2, 24);
    Bytes badDepth = Header(2, 1, 1, 8);
    Append(badDepth, {0});

    // "header only" is 10 bytes, less than the 18-byte header. The type 0 image at 30000 x 30000
    // would need 30000 * 30000 * 4 = 3,600,000,000 output bytes.
    const struct { const char* name; Bytes file; const char* error; } cases[] = {
        {"size larger than the data", lyingSize, "larger than the pixel data"},
        {"colour index past the map", badIndex, "colour index past"},
        {"run index past the map", badRunIndex, "colour index past"},
        {"run-length data ends early", shortRle, "ends early"},
        {"no colour map", noMap, "colour map"},
        {"colour map past the end", mapPastEnd, "colour map runs past"},
        {"negative width", negative, "not positive"},
        {"8-bit true colour", badDepth, "pixel depth"},
        {"header only", Bytes(10, 0), "shorter than its header"},
        {"huge image without data", Header(0, 30000, 30000, 0), "without data is larger"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = Decode(c.file);
        EXPECT_FALSE(d.ok);
        EXPECT_NE(d.error.find(c.error), std::string::npos) << d.error;
        // Every failing case must leave the output vector empty, not partly filled.
        EXPECT_TRUE(d.pixels.empty());
    }
}

// LoadTga returns 1 and prints nothing on success. It returns 0 on failure and prints one "[ERROR]
// ..." line with the path and the reason.
TEST(Tga, LoadTgaReportsDamageButNotMissingFilesOrUnknownTypes)
{
    testsupport::ScopedTempDir dir;
    Bytes good = Header(2, 1, 1, 24);
    Append(good, {0, 0, 255});
    Bytes truncated = Header(2, 4, 4, 24);
    // Image type 33 is outside the handled types, and the reason printed is "unsupported image
    // type".
    Bytes unknownType = Header(33, 1, 1, 24);
    Append(unknownType, {0, 0, 0});
    testsupport::WriteFile(dir.File("good.tga"), std::string(good.begin(), good.end()));
    testsupport::WriteFile(dir.File("truncated.tga"), std::string(truncated.begin(), truncated.end()));
    testsupport::WriteFile(dir.File("unknown.tga"), std::string(unknownType.begin(), unknownType.end()));

    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadTga(dir.File("good.tga"), pixels, w, h), 1);
    // The stored bytes 0, 0, 255 (blue, green, red) decode to red with alpha 255.
    EXPECT_EQ(pixels, kRed);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A missing file and one of another image type (as random bytes mostly are) are named too.
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadTga(dir.File("missing.tga"), pixels, w, h), 0);
    EXPECT_EQ(LoadTga(dir.File("unknown.tga"), pixels, w, h), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ERROR] Could not read the TGA image " + dir.File("missing.tga") + ": it can't be opened\n"
              "[ERROR] Could not read the TGA image " + dir.File("unknown.tga") + ": unsupported image type\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadTga(dir.File("truncated.tga"), pixels, w, h), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // The header claims 4 x 4, but no pixel bytes follow it in the file.
    EXPECT_EQ(out, "[ERROR] Could not read the TGA image " + dir.File("truncated.tga") +
                       ": image size 4 x 4 is larger than the pixel data\n");
}

TEST(TgaWriter, WhatWeWriteReadsBackTheSame)
{
    // A 5 x 3 picture with runs and single pixels, so both packet kinds appear.
    Bytes rgba;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            const bool run = x < 3;
            // Pixels with x < 3 share red 10, green 200 and a blue of 30 + y, and differ only in
            // alpha 100 + 10x. In 24-bit output they are therefore equal neighbours.
            Append(rgba, {run ? 10 : 40 * x, run ? 200 : y * 50, 30 + y, 100 + x * 10});
        }
    }
    for (bool alpha : {false, true}) {
        for (bool runLength : {false, true}) {
            SCOPED_TRACE(std::string(alpha ? "32-bit" : "24-bit") + (runLength ? " run-length" : " raw"));
            // All four mixes of 24/32-bit and raw/run-length output are decoded back.
            const Decoded d = Decode(EncodeTga(rgba, 5, 3, alpha, runLength));
            ASSERT_TRUE(d.ok) << d.error;
            ASSERT_EQ(d.width, 5);
            ASSERT_EQ(d.height, 3);
            // The reader puts the file's first (bottom) row last, so rows come back top first.
            for (size_t i = 0; i < rgba.size(); i += 4) {
                EXPECT_EQ(d.pixels[i], rgba[i]);
                EXPECT_EQ(d.pixels[i + 1], rgba[i + 1]);
                EXPECT_EQ(d.pixels[i + 2], rgba[i + 2]);
                // 24-bit output carries no alpha, so the reader fills in 255.
                EXPECT_EQ(d.pixels[i + 3], alpha ? rgba[i + 3] : 255);
            }
        }
    }
    // Uniform 64 x 64 pixels would take 64 * 64 * 3 = 12288 raw bytes. Run-length encoding must
    // bring the whole file under 4096 bytes, one byte per pixel.
    EXPECT_LT(EncodeTga(Bytes(64 * 64 * 4, 7), 64, 64, false, true).size(), 64u * 64u);
}
