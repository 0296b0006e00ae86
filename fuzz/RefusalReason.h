#pragma once
// A reader's refusal: a reason is given, and it prints as one line whatever bytes were refused.

#include <string>

inline bool IsPrintableReason(const std::string& reason)
{
    for (const unsigned char c : reason) {
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return !reason.empty();
}
