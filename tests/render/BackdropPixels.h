#pragma once
// Whether a frame shows the backdrop image where nothing covers it: the window pixel is compared with the
// texels of the image around the one it maps to. The GL tests read the back buffer just drawn.

#include "render/Backdrops.h"
#include "render/TgaImage.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace backdroptest {

struct Image {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// Background images are drawn from corner (1, 1) to (-1, -1): the window's top-right corner shows
// the image's top-left texel. True when the window pixel matches a texel around the one it maps to.
inline bool ShowsBackground(const Image& image, int x, int y, int windowWidth, int windowHeight)
{
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    const int column = static_cast<int>((1.0f - (x + 0.5f) / windowWidth) * image.width);
    const int row = static_cast<int>((1.0f - (y + 0.5f) / windowHeight) * image.height);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = std::clamp(column + dx, 0, image.width - 1);
            const int cy = std::clamp(row + dy, 0, image.height - 1);
            const unsigned char* t = &image.pixels[(static_cast<size_t>(cy) * image.width + cx) * 4];
            if (std::abs(t[0] - p[0]) <= 2 && std::abs(t[1] - p[1]) <= 2 && std::abs(t[2] - p[2]) <= 2) {
                return true;
            }
        }
    }
    return false;
}

inline Image FrontEndImage()
{
    Image image;
    EXPECT_EQ(LoadTga(std::string(kBackgroundTextureFolder) + "frontend_background.tga", image.pixels, image.width,
                      image.height),
              1);
    return image;
}

// The front end's backdrop at three points where the title and the main menu leave it uncovered: an eighth
// in from the left near the top, the centre, seven eighths across near the bottom (window pixels from
// the bottom-left corner).
inline bool ShowsFrontEndBackdrop(int windowWidth, int windowHeight)
{
    const Image image = FrontEndImage();
    return ShowsBackground(image, windowWidth / 8, windowHeight * 7 / 8, windowWidth, windowHeight) &&
           ShowsBackground(image, windowWidth / 2, windowHeight / 2, windowWidth, windowHeight) &&
           ShowsBackground(image, windowWidth * 7 / 8, windowHeight / 16, windowWidth, windowHeight);
}

} // namespace backdroptest
