/*
 * Renders a PerfGraph sample ring through a GuiCanvas in three layers. First comes a
 * half-transparent backdrop, then one filled trapezoid per pair of neighbouring samples reaching
 * down to the bottom edge. On top go the name and the average as text in the "arial" font. Each
 * sample maps to a 0..1 height according to the graph's style.
 */
#include "gui/PerfGraphDrawing.h"

#include "core/PerfGraph.h"
#include "gui/GuiCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The sample's height in the graph, 0..1.
float PerfGraphLevel(const PerfGraph& graph, float seconds)
{
    // Non-finite or negative samples draw at the bottom.
    if (!std::isfinite(seconds) || seconds < 0.0f) {
        return 0.0f;
    }
    if (graph.style == PERF_GRAPH_STYLE__FPS) {
        // 1/60 s gives 60 frames per second, height 0.75; the 0.00001 keeps a zero sample from
        // dividing by zero, and such a sample hits the 80 cap.
        return std::min(1.0f / (0.00001f + seconds), 80.0f) / 80.0f;
    }
    // 10 ms gives 0.5; anything over 20 ms is cut to 1.
    return std::min(seconds * 1000.0f, 20.0f) / 20.0f;
}

void PerfGraphText(GuiCanvas& canvas, float size, const GuiColour& colour, float x, float y, const char* text,
                   GuiTextAlign align)
{
    canvas.Text("arial", size, colour, x, y, text, text + std::strlen(text), align);
}

} // namespace

void DrawPerfGraph(GuiCanvas& canvas, const PerfGraph& graph, float x, float y, float w, float h)
{
    constexpr int n = PerfGraph::kSamples;
    canvas.FillRect(x, y, w, h, MakeGuiColour(0.0f, 0.0f, 0.0f, 0.5f));
    float sum = 0.0f;
    float previousX = x;
    float previousY = y + h;
    const GuiColour fill = MakeGuiColour(1.0f, 0.753f, 0.0f, 0.5f);
    for (int i = 0; i < n; ++i) {
        // Sample i comes from slot (head + 1 + i) mod n, so the slot after head is drawn leftmost.
        const float seconds = graph.values[(graph.head + 1 + i) % n];
        if (std::isfinite(seconds)) {
            sum += seconds;
        }
        // Dividing by n - 1 puts the first sample at x and the last at x + w.
        const float px = x + w * static_cast<float>(i) / static_cast<float>(n - 1);
        const float py = y + h - PerfGraphLevel(graph, seconds) * h;
        if (i > 0) {
            const float quad[8] = {previousX, y + h, previousX, previousY, px, py, px, y + h};
            canvas.FillConvexPolygon(quad, 4, fill);
        }
        previousX = px;
        previousY = py;
    }
    // Non-finite samples add nothing to sum but still count in n, so they pull the average down.
    const float average = sum / static_cast<float>(n);
    const GuiColour label = MakeGuiColour(0.941f, 0.941f, 0.941f, 0.753f);
    const GuiColour value = MakeGuiColour(0.941f, 0.941f, 0.941f, 1.0f);
    if (!graph.name.empty()) {
        PerfGraphText(canvas, 12.0f, label, x + 3.0f, y + 15.0f, graph.name.c_str(), GUI_TEXT_ALIGN__LEFT);
    }
    char text[64];
    if (graph.style == PERF_GRAPH_STYLE__FPS) {
        // Frames per second come from the average frame time rather than from averaging per-sample
        // rates; an average of 0 prints 0.00.
        std::snprintf(text, sizeof(text), "%.2f FPS", average > 0.0f ? 1.0f / average : 0.0);
        PerfGraphText(canvas, 15.0f, value, x + w - 3.0f, y + 18.0f, text, GUI_TEXT_ALIGN__RIGHT);
        std::snprintf(text, sizeof(text), "%.2f ms", static_cast<double>(average) * 1000.0);
        PerfGraphText(canvas, 13.0f, label, x + w - 3.0f, y + h - 3.0f, text, GUI_TEXT_ALIGN__RIGHT);
    } else {
        std::snprintf(text, sizeof(text), "%.2f ms", static_cast<double>(average) * 1000.0);
        PerfGraphText(canvas, 15.0f, value, x + w - 3.0f, y + 18.0f, text, GUI_TEXT_ALIGN__RIGHT);
    }
}
