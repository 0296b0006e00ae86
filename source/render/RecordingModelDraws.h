#pragma once
// A ModelDrawListener that keeps what it sees, in order, installed for its lifetime: draws and state
// settings in one list, so a test can check which state a draw was made under.

#include "render/ModelDrawLog.h"

#include <vector>

class RecordingModelDraws : public ModelDrawListener {
public:
    enum Kind { DRAW, STENCIL_FUNC, STENCIL_MASK, DEPTH_TEST };
    struct Event {
        Kind kind = DRAW;
        ModelDraw draw;               // DRAW
        StencilTest test = STENCIL_TEST__ALWAYS;
        int reference = 0;            // STENCIL_FUNC
        uint32_t mask = 0;            // STENCIL_FUNC, STENCIL_MASK
        bool on = false;              // DEPTH_TEST
    };

    RecordingModelDraws() : m_previous(GetModelDrawListener()) { SetModelDrawListener(this); }
    ~RecordingModelDraws() override { SetModelDrawListener(m_previous); }
    RecordingModelDraws(const RecordingModelDraws&) = delete;
    RecordingModelDraws& operator=(const RecordingModelDraws&) = delete;

    void ModelDrawn(const ModelDraw& draw) override { m_events.push_back({DRAW, draw}); }
    void StencilFuncSet(StencilTest test, int reference, uint32_t mask) override
    {
        m_events.push_back({STENCIL_FUNC, {}, test, reference, mask});
    }
    void StencilMaskSet(uint32_t mask) override { m_events.push_back({STENCIL_MASK, {}, {}, 0, mask}); }
    void DepthTestSet(bool on) override { m_events.push_back({DEPTH_TEST, {}, {}, 0, 0, on}); }

    // The draws alone, in order.
    std::vector<ModelDraw> Draws() const
    {
        std::vector<ModelDraw> out;
        for (const Event& e : m_events) {
            if (e.kind == DRAW) {
                out.push_back(e.draw);
            }
        }
        return out;
    }
    void Clear() { m_events.clear(); }

    std::vector<Event> m_events;

private:
    ModelDrawListener* m_previous;
};
