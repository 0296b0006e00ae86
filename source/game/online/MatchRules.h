#pragma once
// Small rules the match handlers share: whose report a log line names, and how the two clients number
// each other's characters.

#include "battle/Player.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace matchrules {

// Each client holds the opponent's characters at their wire index + 10000.
inline constexpr int32_t kOpponentIndexOffset = 10000;
inline constexpr int32_t kHighestKobitIndex = 9999;   // the collection has 10,000 records

inline const char* RequestOwner(bool own)
{
    return own ? "MY REQUEST" : "OPPONENT REQUEST";
}

inline Player* FirstWithIndex(const std::vector<Player*>& list, int32_t kobitIndex)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [kobitIndex](const Player* p) { return p->m_kobitIndex == kobitIndex; });
    return found == list.end() ? nullptr : *found;
}

} // namespace matchrules
