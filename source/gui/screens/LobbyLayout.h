#pragma once
// Choices of the multiplayer lobby and its match loading bars without drawing: the title, the search
// popup's connection state line, the leaderboard's shown names and own row, the tier badge and the
// two bars' fills.

#include <string>

// Rows the leaderboard page holds at most.
constexpr int kLobbyLeaderboardRows = 10;
// Width of a match loading bar's fill when full, in pixels.
constexpr float kMatchLoadingBarFill = 292.0f;

// "MULTIPLAYER", with " - DRAFT" or " - EXTREME" once an arena is chosen (draft first).
const char* GetLobbyTitle(bool draftArena, bool extremeArena);

// The search popup's state line for a NetworkStatus value: "LOADING GAME" while the match loads,
// "JOINING GAME" while a found match is being joined, "CANNOT REACH THE LOBBY" while matchmaking has
// no lobby connection, empty for a state without a text.
const char* GetMatchStateText(int status, bool joiningGame, bool matchLoading, bool lobbyUnreachable = false);

// The leaderboard rows to draw: the count held, within 0 to 10.
int GetLobbyLeaderboardRowCount(int count);

// A leaderboard name as shown: cut before its first '@', "---" when empty.
std::string GetLeaderboardShownName(const std::string& name);

// Whether a leaderboard name is the player's own: the full names, compared ignoring letter case.
bool IsOwnLeaderboardName(const std::string& name, const std::string& userName);

// Index (0-4) of the tier badge: tiers 1 to 4 their own, anything else the fifth.
int GetTierBadgeIndex(int tier);

// Fill of the own loading bar in whole pixels: full once the load is complete, else the share of the
// announced characters already made while some are pending, 0 with none pending.
int GetOwnLoadingBarFill(bool loadComplete, int pending, int total);

// Fill of the opponent's loading bar in whole pixels, its progress clamped to 0..1 (not a number: 0).
int GetOpponentLoadingBarFill(float progress);
