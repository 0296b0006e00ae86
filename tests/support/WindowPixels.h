#pragma once
// Reading back what a GL test drew: one window pixel from the back buffer, compared with a tolerance.

#include <GL/glew.h>

#include <array>
#include <cstdlib>
#include <string>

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

inline std::string ShowColour(const std::array<int, 3>& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

} // namespace testsupport
