/*
 * Derives a ranking tier from a rank's percentile and computes the leaderboard page positions,
 * widening to long long and clamping the results back into int range.
 */
#include "Networking/Leaderboard.h"

#include <algorithm>
#include <climits>

namespace {

// Paired by index with kRankingTierBounds, so both arrays must keep the same length and order.
const RankingTier kRankingTiers[] = {
    {1, "Diamond", 5, 2.0f}, {2, "Gold", 4, 1.75f}, {3, "Silver", 3, 1.5f}, {4, "Bronze", 2, 1.25f},
};
const float kRankingTierBounds[] = {1.0f, 2.5f, 10.0f, 20.0f};
const RankingTier kLastRankingTier = {5, "Recruit", 1, 1.0f};

} // namespace

float GetRankPercentile(int rank, int totalUsers)
{
    return static_cast<float>(rank) / static_cast<float>(totalUsers) * 100.0f;
}

RankingTier GetRankingTier(float percentile)
{
    // Example: 5.0 fails 1.0 and 2.5 but is below 10.0, so index 2 gives Silver, while exactly
    // 20.0 falls through to Recruit.
    for (size_t i = 0; i < std::size(kRankingTierBounds); ++i) {
        if (percentile < kRankingTierBounds[i]) {
            return kRankingTiers[i];
        }
    }
    return kLastRankingTier;
}

int GetLeaderboardStart(long long relativeOffset, long long rank)
{
    // The rank and the offset come from the network and the buttons: kept within an int.
    const long long start = relativeOffset + rank - kLeaderboardRows / 2;
    // Example: offset 0 and rank 3 give 3 - 5 = -2, which is clamped to 0. The upper bound leaves
    // room for a full page after the start.
    return static_cast<int>(std::clamp<long long>(start, 0, INT_MAX - kLeaderboardRows));
}

int GetLeaderboardPageUp(int offset, int rank)
{
    // Example: offset 0 and rank 7 give max(-10, -7) = -7, which is the top of the board.
    const long long up = std::max<long long>(static_cast<long long>(offset) - kLeaderboardRows, -static_cast<long long>(rank));
    return static_cast<int>(std::clamp<long long>(up, INT_MIN, INT_MAX));
}

int GetLeaderboardPageDown(int offset)
{
    // Widened first, so an offset near INT_MAX saturates rather than overflowing.
    return static_cast<int>(std::min<long long>(static_cast<long long>(offset) + kLeaderboardRows, INT_MAX));
}

const char* GetLeaderboardCode(bool draftArena)
{
    return draftArena ? "elo2draft" : "elo4extreme";
}

std::string GetArenaStatMember(const char* name, bool draftArena)
{
    return draftArena ? std::string(name) + "_Draft" : std::string(name);
}
