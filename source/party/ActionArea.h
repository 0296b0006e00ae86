#pragma once
// A cross-shaped area aimed along the actor's row or column is cut behind the actor: the tiles on the
// far side of the actor's column (or row) from the target are not part of it.

struct AreaBehindCut {
    int columnBelow = -1;
    int columnAbove = -1;
    int rowBelow = -1;
    int rowAbove = -1;

    AreaBehindCut() = default;
    // From the actor's cell (ax, ay) towards the target's (tx, ty); no cut when they share neither.
    AreaBehindCut(int ax, int ay, int tx, int ty)
    {
        if (ty == ay && tx > ax) {
            columnBelow = ax;
        } else if (ty == ay && tx < ax) {
            columnAbove = ax;
        } else if (tx == ax && ty > ay) {
            rowBelow = ay;
        } else if (tx == ax && ty < ay) {
            rowAbove = ay;
        }
    }
    bool Behind(int x, int y) const
    {
        return (columnBelow >= 0 && x < columnBelow) || (columnAbove >= 0 && x > columnAbove) ||
               (rowBelow >= 0 && y < rowBelow) || (rowAbove >= 0 && y > rowAbove);
    }
};
