/*
 * Provides the clock-driven "none" output and the caller-driven pull output. NullSoundOutput turns
 * the monotonic time between Advance calls into whole 48 kHz frames, carries the leftover fraction
 * forward and renders into a scratch buffer that is thrown away, while PullSoundOutput renders
 * only into the caller's buffer.
 */
#include "AudioManager/SoundOutput.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {
constexpr int kRate = 48000;
constexpr double kMaxAdvanceSeconds = 0.25;
} // namespace

double SoundOutputSecondsNow()
{
    // Only differences between two readings are used, so where the steady clock's epoch lies does
    // not matter.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An empty clock function falls back to SoundOutputSecondsNow, so Advance can always call
// m_secondsNow.
NullSoundOutput::NullSoundOutput(std::function<double()> secondsNow)
    : m_secondsNow(secondsNow ? std::move(secondsNow) : std::function<double()>(SoundOutputSecondsNow))
{
}

void NullSoundOutput::Start(RenderFunction render)
{
    m_render = std::move(render);
    // Start sets the reference time, so the first Advance renders only the time since Start.
    m_last = m_secondsNow();
    m_carry = 0.0;
}

void NullSoundOutput::Advance()
{
    if (!m_render) {
        return;
    }
    // A clock that steps back gives a negative difference, which the clamp below turns into zero
    // frames.
    const double now = m_secondsNow();
    // A long stall (loading, a debugger) is not made up for: at most a quarter second is rendered.
    const double elapsed = std::clamp(now - m_last, 0.0, kMaxAdvanceSeconds);
    m_last = now;
    // Example: 0.0105 s with a carry of 0.3 gives 504 + 0.3 = 504.3 frames, so 504 are rendered
    // and 0.3 is kept, and no fraction is lost over many updates.
    const double frames = elapsed * kRate + m_carry;
    const int whole = static_cast<int>(std::floor(frames));
    m_carry = frames - whole;
    if (whole <= 0) {
        return;
    }
    // The buffer is reused across calls and holds two floats per stereo frame, at most 24000 for
    // the clamped 0.25 s plus carry.
    static thread_local std::vector<float> discard;
    discard.resize(static_cast<std::size_t>(2 * whole));
    m_render(discard.data(), whole);
}

void PullSoundOutput::Pull(float* stereo, int frames)
{
    if (frames <= 0) {
        return;
    }
    if (m_render) {
        m_render(stereo, frames);
    } else {
        // If Start was never called or Close has run, the caller still gets 2 * frames zero
        // floats.
        std::fill(stereo, stereo + 2 * frames, 0.0f);
    }
}
