#pragma once
// Judging a character's outline by its own silhouette: the frame of the lit pass alone on black gives
// the pixels the character covers; in the frame with the outline, the outline colour must lie just
// outside them, not inside and not far away. Both frames are read back bottom row first.

#include "game/TeskGame.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace outlinetest {

// The current character's outline blue (0.12, 0.22, 1.0), as the frame stores it.
inline bool IsOutlineBlue(const unsigned char* p)
{
    return std::abs(p[0] - 31) <= 3 && std::abs(p[1] - 56) <= 3 && p[2] >= 252;
}

// Where the outline pass drew, judged against the character's own silhouette: the lit pass alone on
// black first, then the frame with the lit, highlighted and outline passes.
struct OutlineCheck {
    int silhouette = 0;   // pixels the lit pass covers
    int blueInside = 0;   // outline blue inside the silhouette (shrunk by a pixel for the blended edge)
    int rim = 0;          // pixels just outside it (1 to 2 pixels away)
    int blueRim = 0;      // outline blue among those
    int blueFar = 0;      // outline blue further out
};

inline std::vector<unsigned char> ReadBack(const TeskGame& game)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(game.m_windowWidth) * game.m_windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, game.m_windowWidth, game.m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// Counts the frame's outline blue against the silhouette the lit frame shows (any pixel not black).
inline OutlineCheck CompareWithSilhouette(const std::vector<unsigned char>& lit, const std::vector<unsigned char>& frame,
                                          int w, int h)
{
    const auto covered = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h) {
            return false;
        }
        const unsigned char* p = &lit[(static_cast<size_t>(y) * w + x) * 4];
        return p[0] + p[1] + p[2] > 0;
    };
    // Distance in pixels (square rings) to the nearest covered pixel, up to 3.
    const auto ring = [&](int x, int y) {
        for (int r = 1; r <= 3; ++r) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (covered(x + dx, y + dy)) {
                        return r;
                    }
                }
            }
        }
        return 4;
    };
    // The silhouette's box: pixels more than 3 away from it need no ring search.
    int left = w, right = -1, bottom = h, top = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (covered(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
        }
    }
    OutlineCheck check;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool blue = IsOutlineBlue(&frame[(static_cast<size_t>(y) * w + x) * 4]);
            if (x < left - 3 || x > right + 3 || y < bottom - 3 || y > top + 3) {
                check.blueFar += blue ? 1 : 0;
                continue;
            }
            if (covered(x, y)) {
                ++check.silhouette;
                const bool edge = !covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1);
                check.blueInside += blue && !edge ? 1 : 0;
                continue;
            }
            const int r = ring(x, y);
            if (r <= 2) {
                ++check.rim;
                check.blueRim += blue ? 1 : 0;
            } else {
                check.blueFar += blue && r > 3 ? 1 : 0;
            }
        }
    }
    return check;
}

} // namespace outlinetest
