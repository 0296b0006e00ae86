#pragma once
// Small synthesis helpers for the generated sound effects and music: oscillators, envelopes, a
// seeded noise source and one-pole filters. Everything is deterministic, so every build writes the
// same sounds.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// xorshift noise in [-1, 1].
class Noise {
public:
    explicit Noise(std::uint32_t seed)
        : m_state(seed ? seed : 0x9E3779B9u)
    {
    }
    float Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<float>(m_state) / 2147483648.0f - 1.0f;
    }
    // Uniform in [0, 1).
    double Unit() { return (Next() + 1.0f) * 0.5; }

private:
    std::uint32_t m_state;
};

// One-pole low-pass; cutoff in Hz.
class LowPass {
public:
    LowPass(double cutoff, double rate) { Set(cutoff, rate); }
    void Set(double cutoff, double rate) { m_a = 1.0 - std::exp(-kTwoPi * std::max(cutoff, 1.0) / rate); }
    float operator()(float x)
    {
        m_y += m_a * (x - m_y);
        return static_cast<float>(m_y);
    }

private:
    double m_a = 1.0;
    double m_y = 0.0;
};

// One-pole high-pass (input minus its low-passed self).
class HighPass {
public:
    HighPass(double cutoff, double rate)
        : m_low(cutoff, rate)
    {
    }
    float operator()(float x) { return x - m_low(x); }

private:
    LowPass m_low;
};

// Naive oscillators over a phase in cycles.
inline float Sine(double phase)
{
    return static_cast<float>(std::sin(kTwoPi * phase));
}
inline float Triangle(double phase)
{
    const double p = phase - std::floor(phase);
    return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
}

// Band-limited saw and square (polyBLEP), for bright tones without harsh aliasing.
inline double PolyBlep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}
inline float Saw(double phase, double dt)
{
    const double p = phase - std::floor(phase);
    return static_cast<float>(2.0 * p - 1.0 - PolyBlep(p, dt));
}
inline float Square(double phase, double dt)
{
    const double p = phase - std::floor(phase);
    double v = p < 0.5 ? 1.0 : -1.0;
    v += PolyBlep(p, dt);
    double q = p + 0.5;
    q -= std::floor(q);
    v -= PolyBlep(q, dt);
    return static_cast<float>(v);
}

// Exponential decay that falls to 1/1000 over `seconds`.
inline float Decay(double t, double seconds)
{
    return static_cast<float>(std::exp(-6.9 * t / seconds));
}

// Linear attack, then exponential decay.
inline float Pluck(double t, double attack, double decay)
{
    return t < attack ? static_cast<float>(t / attack) : Decay(t - attack, decay);
}

inline double MidiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Scales the buffer so that its peak is `peak`; a silent buffer stays as it is.
inline void Normalise(std::vector<float>& samples, float peak)
{
    float largest = 0.0f;
    for (float s : samples) {
        largest = std::max(largest, std::abs(s));
    }
    if (largest > 0.0f) {
        const float scale = peak / largest;
        for (float& s : samples) {
            s *= scale;
        }
    }
}

} // namespace synth
