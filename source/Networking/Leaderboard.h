#pragma once
// The lobby's standing rules: the ranking tier of a rank among the arena's ranked players, and the
// leaderboard page around the player's own rank. Plain arithmetic, no state.

#include <string>

struct RankingTier {
    int tier;                 // 1 (best) to 5
    const char* name;
    int stars;                // filled stars of five
    float rewardMultiplier;
};

// rank / totalUsers x 100 in single precision: infinite for no players and a positive rank, not a
// number for rank 0 of none.
float GetRankPercentile(int rank, int totalUsers);
// The tier of a percentile; each bound is a strict less-than, and a percentile that is not a number
// gets the last tier.
RankingTier GetRankingTier(float percentile);

// Rows shown per leaderboard page.
inline constexpr int kLeaderboardRows = 10;
// The first position (0-based) of the page at relativeOffset from the own rank: the own row is the fifth
// of the first page, the top of the board is 0.
int GetLeaderboardStart(long long relativeOffset, long long rank);
// The relative offset one page up (never above the top of the board: not below -rank) and one page down.
int GetLeaderboardPageUp(int offset, int rank);
int GetLeaderboardPageDown(int offset);
// The leaderboard code of the arena: "elo2draft" or "elo4extreme".
const char* GetLeaderboardCode(bool draftArena);
// The statistics member of the arena: the plain name, or with "_Draft" under the draft arena.
std::string GetArenaStatMember(const char* name, bool draftArena);
