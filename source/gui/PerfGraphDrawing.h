#pragma once
// Draws a frame-time graph: a dark box, the last 100 samples as a filled curve (oldest on the left)
// and the graph's name with the average.

class GuiCanvas;
struct PerfGraph;

// Frames per second are plotted up to 80, milliseconds up to 20; taller samples are cut at the top.
void DrawPerfGraph(GuiCanvas& canvas, const PerfGraph& graph, float x, float y, float w, float h);
