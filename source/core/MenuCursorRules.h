#pragma once
// How one step of the shared menu cursor wraps or scrolls, and the row counts of the options menu.
// Plain rules: the game object works out the shape of the active menu from its visible panels.

// The active menu or list as the cursor sees it.
struct MenuShape {
    int entries = 0;        // N: entries in total (lists)
    int visibleRows = 5;    // V: rows shown at once
    int selectableRows = 0; // R: rows the cursor may stand on
    int lowerBound = 0;     // L: the first row the cursor may stand on
    bool wraps = true;      // fixed menus wrap past their ends; lists and the roster class panel don't
};

// One step (or, with scrollOnly, one wheel notch) of cursor and scroll. Returns false when the step
// was refused at the end of a list, which plays no cue.
bool StepMenuCursor(int& cursor, int& scroll, const MenuShape& shape, int step, bool scrollOnly);

// Rows of the options menu tab: graphics 7 with advanced rendering else 4, sound 5 with all audio on
// else 1, gameplay 7, controls 1.
int OptionsMenuRowCount(int tab, bool advancedRendering, bool audioOn);

// index + step, wrapping below 0 to count - 1 and past count - 1 to 0.
int WrapMenuIndex(int index, int step, int count);
