// The project's PNG writer: what it writes reads back the same through the GUI's image decoder.
#include "render/PngWriter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(PngWriter, WhatItWritesDecodesToTheSamePixels)
{
    testsupport::ScopedTempDir dir;
    const struct {
        int width, height, channels;
    } cases[] = {{1, 1, 4}, {7, 5, 4}, {300, 2, 3}, {2, 300, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels));
        std::vector<unsigned char> pixels(static_cast<size_t>(c.width) * c.height * c.channels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            // The bytes change from one to the next, so a misplaced row or channel shows in the
            // comparison.
            pixels[i] = static_cast<unsigned char>((i * 37 + i / 7) & 0xFF);
        }
        const std::string path = dir.File("sub/folder/image.png");
        ASSERT_TRUE(WritePng(path, pixels, c.width, c.height, c.channels));
        int w = 0, h = 0, n = 0;
        // Asking for c.channels makes stb convert to that count, but n reports the channels stored
        // in the file, so the check on n tests what was written.
        unsigned char* decoded = stbi_load(path.c_str(), &w, &h, &n, c.channels);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(n, c.channels);
        EXPECT_EQ(std::vector<unsigned char>(decoded, decoded + pixels.size()), pixels);
        stbi_image_free(decoded);
    }
}

TEST(PngWriter, RefusesPixelsThatDoNotMatchTheSize)
{
    testsupport::ScopedTempDir dir;
    testing::internal::CaptureStderr();
    // 15 bytes cannot fill a 2 x 2 image at the default channel count, 16 bytes is wrong for 2
    // channels, and a 0 x 0 image is refused.
    EXPECT_FALSE(WritePng(dir.File("a.png"), std::vector<unsigned char>(15), 2, 2));
    EXPECT_FALSE(WritePng(dir.File("b.png"), std::vector<unsigned char>(16), 2, 2, 2));
    EXPECT_FALSE(WritePng(dir.File("c.png"), {}, 0, 0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("the pixels don't match a 2 x 2 image"), std::string::npos) << err;
    EXPECT_TRUE(EncodePng(nullptr, 2, 2, 4).empty());
    // A refused write leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a.png")));
}
