/*
 * Builds the game's random values from rand() and the Euler rotation matrix.
 */
#include "core/Random.h"

#include <cmath>
#include <cstdlib>

uint32_t RandomUInt32()
{
    uint32_t value = 0;
    for (int byte = 0; byte < 4; ++byte) {
        // Each byte is rand() % 255, in 0..254, placed from the lowest byte upward.
        value |= static_cast<uint32_t>(std::rand() % 255) << (8 * byte);
    }
    return value;
}

float RandomFraction()
{
    // Dividing by 2^32 keeps the fraction below 1.
    return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0));
}

uint32_t RandomIntInRange(uint32_t a, uint32_t b)
{
    // Example: a 3, b 5 gives 3 + value % 3, so a result from 3 to 5.
    return a + RandomUInt32() % (b - a + 1u);
}

void MakeEulerRotationMatrix(glm::mat4& out, float angleX, float angleY, float angleZ)
{
    const float cx = std::cos(angleX), sx = std::sin(angleX);
    const float cy = std::cos(angleY), sy = std::sin(angleY);
    const float cz = std::cos(angleZ), sz = std::sin(angleZ);

    // glm is column-major: m[column][row].
    glm::mat4 rx(1.0f);
    // Column 1 is (0, cx, sx) and column 2 is (0, -sx, cx): a right-handed turn about x.
    rx[1][1] = cx; rx[2][1] = -sx;
    rx[1][2] = sx; rx[2][2] = cx;

    glm::mat4 ry(1.0f);
    ry[0][0] = cy; ry[2][0] = sy;
    ry[0][2] = -sy; ry[2][2] = cy;

    glm::mat4 rz(1.0f);
    rz[0][0] = cz; rz[1][0] = -sz;
    rz[0][1] = sz; rz[1][1] = cz;

    // Read right to left on a column vector, so the x turn is applied first.
    out = rz * ry * rx;
}
