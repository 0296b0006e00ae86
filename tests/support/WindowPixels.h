#pragma once
// Reading back what a GL test drew: one window pixel from the back buffer, compared with a tolerance.

#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// The window pixel at (x, y) counted from the top-left corner, from the back buffer just drawn.
inline std::array<int, 3> WindowPixel(int x, int y, int windowHeight)
{
    unsigned char p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2]};
}

inline bool NearColour(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    for (int k = 0; k < 3; ++k) {
        if (std::abs(a[k] - b[k]) > tolerance) {
            return false;
        }
    }
    return true;
}

// A rectangle of the back buffer just drawn, (x, y) its top-left corner counted from the window's top-left,
// as RGBA rows from the bottom one up.
inline std::vector<unsigned char> WindowRect(int x, int y, int w, int h, int windowHeight)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowHeight - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

// The columns of two reads of one w x h rectangle in which some pixel's colour moved by more than 30: the
// width of what was drawn in one and not in the other.
inline int ChangedColumns(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int w, int h)
{
    int columns = 0;
    for (int x = 0; x < w; ++x) {
        bool changed = false;
        for (int y = 0; y < h && !changed; ++y) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            changed = i + 2 < a.size() && i + 2 < b.size() &&
                      std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
        }
        columns += changed ? 1 : 0;
    }
    return columns;
}

inline std::string ShowColour(const std::array<int, 3>& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

} // namespace testsupport
