#pragma once
// A frame-time graph: a ring of the last 100 samples, drawn by the debug overlay.

#include <string>

enum PerfGraphStyle : int {
    PERF_GRAPH_STYLE__FPS = 0,
    PERF_GRAPH_STYLE__MS = 1,
};

struct PerfGraph {
    static constexpr int kSamples = 100;

    std::string name;
    int style = PERF_GRAPH_STYLE__FPS;
    float values[kSamples] = {};
    int head = 0;

    void Init(int graphStyle, const std::string& graphName)
    {
        style = graphStyle;
        name = graphName;
        head = 0;
        for (float& v : values) v = 0.0f;
    }

    void Push(float value)
    {
        head = (head + 1) % kSamples;
        values[head] = value;
    }
};
