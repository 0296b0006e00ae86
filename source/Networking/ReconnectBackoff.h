#pragma once
// The waits between internet checks while a match connection is broken: 1 s, then 1.6 times the
// previous wait, each varied by up to 20 % either way and never longer than 30 s. The jitter is
// passed in, so tests can set it to zero.

#include <functional>

namespace Networking {

class ReconnectBackoff {
public:
    static constexpr double kInitialSeconds = 1.0;
    static constexpr double kMultiplier = 1.6;
    static constexpr double kJitter = 0.2;
    static constexpr double kMaxSeconds = 30.0;

    // jitter returns a value in [-1, 1]; an empty function means no jitter.
    explicit ReconnectBackoff(std::function<double()> jitter = {});

    // The next wait in seconds; the one after it grows by kMultiplier.
    double NextDelaySeconds();
    // Back to kInitialSeconds (a rejoin succeeded).
    void Reset();

    void SetJitter(std::function<double()> jitter) { m_jitter = std::move(jitter); }

private:
    std::function<double()> m_jitter;
    double m_current = kInitialSeconds;
};

} // namespace Networking
