// The lobby's standing rules: the tier of a rank among the ranked players, the leaderboard page around
// the own rank and its paging, and the arena's leaderboard and statistics names.
#include "Networking/Leaderboard.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

TEST(Leaderboard, RankingTiersByPercentile)
{
    const struct {
        int rank;
        int totalUsers;
        int tier;
        const char* name;
        int stars;
        float multiplier;
    } cases[] = {
        {37, 1000, 3, "Silver", 3, 1.5f},
        {9, 1000, 1, "Diamond", 5, 2.0f},
        {10, 1000, 2, "Gold", 4, 1.75f},      // exactly 1: the bounds are strict
        {24, 1000, 2, "Gold", 4, 1.75f},
        {25, 1000, 3, "Silver", 3, 1.5f},     // exactly 2.5
        {100, 1000, 4, "Bronze", 2, 1.25f},   // exactly 10
        {199, 1000, 4, "Bronze", 2, 1.25f},
        {200, 1000, 5, "Recruit", 1, 1.0f},   // exactly 20
        {900, 1000, 5, "Recruit", 1, 1.0f},
        {5, 0, 5, "Recruit", 1, 1.0f},        // infinite
        {0, 0, 5, "Recruit", 1, 1.0f},        // not a number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rank) + " of " + std::to_string(c.totalUsers));
        const RankingTier tier = GetRankingTier(GetRankPercentile(c.rank, c.totalUsers));
        EXPECT_EQ(tier.tier, c.tier);
        EXPECT_STREQ(tier.name, c.name);
        EXPECT_EQ(tier.stars, c.stars);
        EXPECT_FLOAT_EQ(tier.rewardMultiplier, c.multiplier);
    }
    EXPECT_FLOAT_EQ(GetRankPercentile(37, 1000), 3.7f);
    EXPECT_TRUE(std::isinf(GetRankPercentile(5, 0)));
    EXPECT_TRUE(std::isnan(GetRankPercentile(0, 0)));
}

TEST(Leaderboard, PagesAroundTheOwnRank)
{
    // The own row is the fifth of the first page; the top of the board stops paging up.
    const struct {
        int offset;
        int rank;
        int start;
    } starts[] = {
        {0, 37, 32}, {10, 37, 42}, {-10, 37, 22}, {-37, 37, 0}, {0, 3, 0}, {0, -1, 0}, {0, 5, 0}, {0, 6, 1},
        {INT_MAX, INT_MAX, INT_MAX - kLeaderboardRows},   // from the network: no overflow, room for the positions
        {INT_MIN, INT_MIN, 0},
    };
    for (const auto& c : starts) {
        SCOPED_TRACE(std::to_string(c.offset) + " from " + std::to_string(c.rank));
        EXPECT_EQ(GetLeaderboardStart(c.offset, c.rank), c.start);
    }
    const struct {
        int offset;
        int rank;
        int up;
    } ups[] = {
        {0, 37, -10}, {-30, 37, -37}, {-37, 37, -37}, {0, 3, -3}, {0, -1, 1}, {INT_MIN, 5, -5}, {0, INT_MIN, INT_MAX},
    };
    for (const auto& c : ups) {
        SCOPED_TRACE(std::to_string(c.offset) + " up from " + std::to_string(c.rank));
        EXPECT_EQ(GetLeaderboardPageUp(c.offset, c.rank), c.up);
    }
    EXPECT_EQ(GetLeaderboardPageDown(0), 10);
    EXPECT_EQ(GetLeaderboardPageDown(-37), -27);
    EXPECT_EQ(GetLeaderboardPageDown(INT_MAX - 3), INT_MAX);
}

TEST(Leaderboard, TheArenaNamesItsBoardAndStatistics)
{
    EXPECT_STREQ(GetLeaderboardCode(true), "elo2draft");
    EXPECT_STREQ(GetLeaderboardCode(false), "elo4extreme");
    EXPECT_EQ(GetArenaStatMember("eloScore", true), "eloScore_Draft");
    EXPECT_EQ(GetArenaStatMember("numWins", false), "numWins");
}
