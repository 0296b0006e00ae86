/*
 * Moves the shared menu cursor one step, changing the scroll offset as well when the cursor runs
 * past the visible rows, and decides when it wraps or refuses. It also counts the options menu's
 * rows for each tab and wraps a plain index.
 */
#include "core/MenuCursorRules.h"

#include <algorithm>

bool StepMenuCursor(int& cursor, int& scroll, const MenuShape& s, int step, bool scrollOnly)
{
    if (!scrollOnly) {
        cursor += step;
    }
    bool sound = true;
    const int L = s.lowerBound;
    const int R = s.selectableRows;
    // Below the first row, a scrolled list scrolls up one row and keeps the cursor on L; otherwise
    // a fixed menu wraps to the last row and a list undoes the step.
    if (cursor < L) {
        if (scroll > L) {
            scroll -= 1;
            cursor = L;
        } else if (s.wraps) {
            cursor = R - 1;
        } else {
            cursor -= step;
            sound = false;
        }
        // When R is L - 1 the menu has no row to stand on, so the cursor is held at L.
        if (R == L - 1) {
            cursor = L;
        }
    }
    // Example: entries 10, R 5, scroll 3, cursor moved to 5: 3 + 5 < 10, so scroll becomes 4 and
    // the cursor stays on row 4.
    if (cursor > R - 1) {
        if (scroll + cursor < s.entries) {
            scroll += 1;
            cursor = R - 1;
        } else if (s.wraps) {
            cursor = L;
        } else {
            cursor -= step;
            sound = false;
        }
    }
    if (scrollOnly) {
        // A wheel notch keeps scroll within 0..N-V; with N 12 and V 5 it stops at 7.
        scroll = std::max(scroll + step, 0);
        scroll = s.entries > s.visibleRows ? std::min(scroll, s.entries - s.visibleRows) : 0;
    }
    return sound;
}

int OptionsMenuRowCount(int tab, bool advancedRendering, bool audioOn)
{
    switch (tab) {
    case 0:
        return advancedRendering ? 7 : 4;
    case 1:
        return audioOn ? 5 : 1;
    case 2:
        return 7;
    default:
        // Any other tab, including negative ones, has one row.
        return 1;
    }
}

int WrapMenuIndex(int index, int step, int count)
{
    // Only one wrap is done, so a step is expected to be -1 or +1; with count 4, index 3 and step
    // +1 give 0.
    index += step;
    if (index < 0) {
        return count - 1;
    }
    if (index > count - 1) {
        return 0;
    }
    return index;
}
