#pragma once
// The answer a client gives in its Win request to the RandomNumberClue of the match's
// InitNotification. Client and game server both compute it, so the server can tell a win claimed by a
// genuine client from a forged one. Wrapping 32-bit arithmetic, the same on every machine.

#include <cstdint>

namespace Networking {

inline int32_t RandomNumberAnswer(int32_t clue)
{
    uint32_t value = static_cast<uint32_t>(clue);
    value = value * 2654435761u + 40503u;
    value ^= value >> 15;
    return static_cast<int32_t>(value);
}

} // namespace Networking
