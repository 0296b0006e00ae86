#include "Networking/ReconnectBackoff.h"

#include <algorithm>

namespace Networking {

ReconnectBackoff::ReconnectBackoff(std::function<double()> jitter)
    : m_jitter(std::move(jitter))
{
}

double ReconnectBackoff::NextDelaySeconds()
{
    const double spread = m_jitter ? std::clamp(m_jitter(), -1.0, 1.0) : 0.0;
    // Capped after the jitter: two checks are never more than kMaxSeconds apart.
    const double delay = std::min(m_current * (1.0 + kJitter * spread), kMaxSeconds);
    m_current = std::min(m_current * kMultiplier, kMaxSeconds);
    return delay;
}

void ReconnectBackoff::Reset()
{
    m_current = kInitialSeconds;
}

} // namespace Networking
