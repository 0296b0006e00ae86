#pragma once
// Breaking a text into rows no wider than a box, at blanks; a word wider than the box is cut between
// code points, and a newline always ends a row.

#include "gui/GuiCanvas.h"

struct GuiTextRow {
    const char* begin = nullptr; // first character (leading blanks skipped)
    const char* end = nullptr;   // one past the last character (trailing blanks dropped)
    const char* next = nullptr;  // where the following row starts
};

// The row that starts at begin. Call again from row.next until it reaches end.
GuiTextRow BreakTextRow(const GuiCanvas& canvas, const char* font, float size, const char* begin, const char* end,
                        float width);
