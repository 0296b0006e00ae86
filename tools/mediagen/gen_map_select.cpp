// The map selector's pictures (media/images/map_select/<map>.png): a sky-to-sand gradient with a
// stepped temple, one per shipped map.
#include "MediaGenerator.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The picture is 160 by 96 RGBA pixels, so each row is kWidth * 4 = 640 bytes, the stride handed
// to stbi_write_png.
constexpr int kWidth = 160;
constexpr int kHeight = 96;

bool WriteMapSelectImages(const std::string& mediaRoot)
{
    const std::filesystem::path folder = std::filesystem::path(mediaRoot) / "images" / "map_select";
    std::error_code error;
    // The error_code overload reports failure instead of throwing; the error is only checked after
    // the pixels are drawn, just before writing.
    std::filesystem::create_directories(folder, error);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // v runs from 0 on the top row to 95/96 on the bottom one; ground starts where v
            // passes 0.62, at row 60.
            const float v = static_cast<float>(y) / kHeight;
            uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            const bool ground = v > 0.62f;
            // Three stepped tiers of the temple, centred.
            const int dx = std::abs(x - kWidth / 2);
            // Tiers narrow as they rise: at y = 30 (v = 0.31) only dx < 16 is temple, at y = 40 (v
            // = 0.42) dx < 28.
            const bool temple = !ground && ((v > 0.50f && dx < 40) || (v > 0.38f && dx < 28) || (v > 0.26f && dx < 16));
            if (temple) {
                p[0] = 200, p[1] = 160, p[2] = 90;
            } else if (ground) {
                // Ground green falls from 190 at the horizon to about 175 on the bottom row.
                p[0] = 230, p[1] = static_cast<uint8_t>(190 - 40 * (v - 0.62f)), p[2] = 110;
            } else {
                p[0] = static_cast<uint8_t>(90 + 120 * v), p[1] = static_cast<uint8_t>(150 + 80 * v), p[2] = 235;
            }
            p[3] = 255;
        }
    }
    // Only map2.png is written.
    const std::string path = (folder / "map2.png").string();
    if (error || !stbi_write_png(path.c_str(), kWidth, kHeight, 4, pixels.data(), kWidth * 4)) {
        std::printf("mediagen: could not write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

ORVANE_MEDIA_GENERATOR("map select images", WriteMapSelectImages);
