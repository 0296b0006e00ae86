#pragma once
// The access-token check of a lobby or game server that runs as a program of its own: one short HTTP
// request to the backend on this machine, GET /local/access_token_owner with the token as its bearer.
// The backend answers 200 {"user":"<name>"} for a token it issued that is still valid, 401 otherwise.
// The request is bounded in time and in the size of the reply; anything but a clear 200 with a user
// name (a refusal, no answer in time, a reply that is not that JSON) counts as a token nobody issued.

#include "AccessTokenCheck.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace servers {

inline constexpr std::chrono::milliseconds kBackendCheckTimeout {2000};

// The port of a backend URL on this machine: "http://127.0.0.1:PORT" or "http://localhost:PORT", with
// an optional final "/". Any other URL is refused, so a token is never sent off the machine.
std::optional<int> LoopbackHttpPort(const std::string& url);

// Asks the backend on 127.0.0.1:port whose token it is. log (optional) gets one line each time the
// backend could not be asked or gave an answer that is neither a name nor a refusal.
AccessTokenCheck BackendAccessTokenCheck(int port, std::chrono::milliseconds timeout = kBackendCheckTimeout,
                                         std::ostream* log = nullptr);

} // namespace servers
