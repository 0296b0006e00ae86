#pragma once
// Reading back small squares of the window (the GL tests' way to see what a frame drew at a point)
// and comparing two of them.

#include <GL/glew.h>

#include <cstdlib>
#include <vector>

// The RGB sums of the square of pixels around (x, y) of the back buffer, row by row from the bottom.
inline std::vector<int> ReadPixelBlock(int x, int y, int half)
{
    const int side = 2 * half + 1;
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(x - half, y - half, side, side, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<int> out;
    for (size_t i = 0; i < rgba.size(); i += 4) {
        out.push_back(rgba[i] + rgba[i + 1] + rgba[i + 2]);
    }
    return out;
}

// How many pixels of two blocks differ visibly.
inline int CountChangedPixels(const std::vector<int>& a, const std::vector<int>& b)
{
    int changed = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        changed += std::abs(a[i] - b[i]) > 30;
    }
    return changed;
}
