#pragma once
// The autotile rule: a tile's 8-neighbour blob value chooses one of the 15 tileset arrangements, a
// turn about y and the sides left open. Edge bits 1, 4, 16 and 64 are neighbours at the back, right,
// front and left; corner bits 2, 8, 32 and 128 sit between back-right, right-front, front-left and
// left-back. No GL here.

#include <cstdint>

struct AutotileShape {
    bool valid = false;     // false for a value the rule does not know
    int32_t arrangement = 0;
    float angle = 0.0f;     // radians about y
    bool openFront = false;
    bool openBack = false;
    bool openRight = false;
    bool openLeft = false;
};

// The shape of a blob value; -1 (no autotiling) is arrangement 14 unturned with no open sides. An
// unknown value gives valid false and the neutral shape (arrangement 0, no turn, nothing open).
AutotileShape GetAutotileShape(int32_t blobValue);
