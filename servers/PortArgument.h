#pragma once
// The port argument of the stand-alone local servers: a decimal 0 to 65535 (0: the system chooses).

#include <cstdlib>

inline bool ParsePort(const char* text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}
