/*
 * Turns lobby and match-loading state into the title, status text, leaderboard values, badge index
 * and bar widths the lobby draws. Each function depends only on its arguments. The own bar goes
 * through GetRosterLoadProgress, so the lobby and roster loading fractions agree.
 */
#include "gui/screens/LobbyLayout.h"

#include "Networking/MessageHandler.h"
#include "gui/screens/ScreenLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>

const char* GetLobbyTitle(bool draftArena, bool extremeArena)
{
    if (draftArena) {
        return "MULTIPLAYER - DRAFT";
    }
    return extremeArena ? "MULTIPLAYER - EXTREME" : "MULTIPLAYER";
}

const char* GetMatchStateText(int status, bool joiningGame, bool matchLoading, bool lobbyUnreachable)
{
    // Loading wins over every status, including an unknown one that would otherwise give the empty
    // text.
    if (matchLoading) {
        return "LOADING GAME";
    }
    switch (status) {
    case Networking::NETWORK_STATUS__NONE:
        return "NONE";
    case Networking::NETWORK_STATUS__MATCHMAKING_IN_PROGRESS:
        if (joiningGame) {
            return "JOINING GAME";
        }
        return lobbyUnreachable ? "CANNOT REACH THE LOBBY" : "MATCHMAKING";
    case Networking::NETWORK_STATUS__MATCHMAKING_DONE:
        return "MATCHMAKING DONE";
    case Networking::NETWORK_STATUS__CONNECTED_TO_SERVER:
        return "CONNECTED TO SERVER";
    case Networking::NETWORK_STATUS__CONNECTION_DONE:
        return "CONNECTION DONE";
    case Networking::NETWORK_STATUS__SETTING_UP_GAME:
        return "SETTING UP GAME";
    case Networking::NETWORK_STATUS__INTERNET_ISSUE:
        return "INTERNET ISSUE";
    default:
        return "";
    }
}

int GetLobbyLeaderboardRowCount(int count)
{
    return std::clamp(count, 0, kLobbyLeaderboardRows);
}

std::string GetLeaderboardShownName(const std::string& name)
{
    if (name.empty()) {
        return "---";
    }
    // find gives npos when there is no '@', and substr(0, npos) keeps the whole name; "ana@mail"
    // shows as "ana".
    return name.substr(0, name.find('@'));
}

bool IsOwnLeaderboardName(const std::string& name, const std::string& userName)
{
    return name.size() == userName.size() &&
           std::equal(name.begin(), name.end(), userName.begin(), [](char a, char b) {
               // The cast to unsigned char keeps bytes above 127 out of tolower's negative range.
               // The size check before std::equal keeps it within userName.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

int GetTierBadgeIndex(int tier)
{
    // Tier 3 gives badge 2; tiers 0, 5 or -1 all give badge 4.
    return tier >= 1 && tier <= 4 ? tier - 1 : 4;
}

int GetOwnLoadingBarFill(bool loadComplete, int pending, int total)
{
    // A progress of 0.5 gives int(0.5 * 292) = 146 pixels; the cast truncates.
    return static_cast<int>(GetRosterLoadProgress(loadComplete, pending, total) * kMatchLoadingBarFill);
}

int GetOpponentLoadingBarFill(float progress)
{
    // NaN compares false and would pass through std::clamp, so every non-finite value, infinity
    // included, becomes 0 first.
    const float p = std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(p * kMatchLoadingBarFill);
}
