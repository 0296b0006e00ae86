#pragma once
// The access-token check a test gives its in-process lobby and game server in place of the backend's:
// the tokens "issued" for the test, each with the account it belongs to. Any other token was issued
// by nobody.

#include "AccessTokenCheck.h"

#include <map>
#include <optional>
#include <string>

inline servers::AccessTokenCheck IssuedTokens(std::map<std::string, std::string> owners)
{
    return [owners = std::move(owners)](const std::string& token) -> std::optional<std::string> {
        const auto found = owners.find(token);
        if (found == owners.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

// The two accounts of the match tests and the tokens their clients send.
inline servers::AccessTokenCheck MatchTestTokens()
{
    return IssuedTokens({{"token-one", "player1"}, {"token-two", "player2"}});
}
