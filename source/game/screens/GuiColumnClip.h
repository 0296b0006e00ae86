#pragma once
// Clips a left-aligned text to its column of the layout while in scope. The layouts give texts from
// outside (server names, ids, catalogue descriptions) columns of fixed width; a text wider than its
// column is cut at the column's right edge instead of running under the next column's text, icon or
// button. A text that fits sets no clip, so a screen of short texts draws as one batch.

#include "gui/GuiCanvas.h"

class GuiColumnClip {
public:
    // The text starts at x (its left end); the column ends at right. The clip spans the window's height
    // and starts a little left of x, so the text's shadow copies keep their left edge.
    GuiColumnClip(GuiCanvas* canvas, const char* font, float size, const char* text, float x, float right,
                  float windowHeight)
    {
        if (canvas && text && x + canvas->TextAdvance(font, size, text, nullptr) > right) {
            m_canvas = canvas;
            m_canvas->Scissor(x - 4.0f, 0.0f, right > x - 4.0f ? right - x + 4.0f : 0.0f, windowHeight);
        }
    }
    ~GuiColumnClip()
    {
        if (m_canvas) {
            m_canvas->ResetScissor();
        }
    }
    GuiColumnClip(const GuiColumnClip&) = delete;
    GuiColumnClip& operator=(const GuiColumnClip&) = delete;

private:
    GuiCanvas* m_canvas = nullptr;
};
