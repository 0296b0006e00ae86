#pragma once
// Measures how long the GPU takes for a frame without ever waiting for it: each measured frame
// begins a time-elapsed query on the next of five query objects, and later frames read whatever
// results have arrived, oldest first.

#include <cstdint>

class GpuTimer {
public:
    static constexpr int kQueries = 5;
    static constexpr int kMaxResultsPerFrame = 3;

    // Supported when the context offers GL_ARB_timer_query; then makes the five query objects.
    void Init();
    // Deletes the query objects (needs the context).
    void Release();

    // Starts timing the frame. Skipped while all five queries still wait for their results.
    void Begin();
    // Ends the frame's query (if one began) and writes up to kMaxResultsPerFrame arrived results in
    // seconds, oldest first; returns how many. Results that have not arrived stay for later frames.
    int End(float* seconds);

    // Cleared when the timer can't run; tests and machines without timer queries leave it off.
    bool m_supported = false;
    int64_t m_issued = 0;     // queries begun
    int64_t m_returned = 0;   // results read
    bool m_running = false;   // a query of this frame is open
    uint32_t m_queries[kQueries] = {};
};
