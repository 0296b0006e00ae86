/*
 * Checks that a name is one or more '/'-joined segments of ASCII letters, digits, '_' and '-',
 * tested character by character.
 */
#include "world/ModelNames.h"

bool IsValidModelName(const std::string& name)
{
    bool segmentStarted = false;
    for (char c : name) {
        if (c == '/') {
            if (!segmentStarted) {
                return false;
            }
            segmentStarted = false;
            continue;
        }
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-';
        if (!ok) {
            return false;
        }
        segmentStarted = true;
    }
    // An empty name, or one ending in '/', has no started segment here and is refused.
    return segmentStarted;
}
