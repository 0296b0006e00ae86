#pragma once
// The question the lobby and the game server put to the backend before they trust a client: whose is
// this access token? The backend that issued it answers with the account's user name, and with nothing
// for a token it never issued, one that expired or one a refresh replaced.

#include <functional>
#include <optional>
#include <string>

namespace servers {

using AccessTokenCheck = std::function<std::optional<std::string>(const std::string& accessToken)>;

} // namespace servers
