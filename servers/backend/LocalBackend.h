#pragma once
// The game's backend, platform service and battle-history search service for local play and tests, on
// one HttpServer port of 127.0.0.1: the version check, the token grant (password and refresh), the
// wallet and owned Kobits, accounts and recruits, inventory and equipment, the token balance, claims
// and consumables, multiplayer statistics, leaderboards and time-outs, the battle history and the
// game-server list. Everything is held in memory and starts fresh: each account of the options begins
// unregistered with no recruits, three owned Kobits, a seeded inventory and a balance of 25.
// Every route but the version, the token, the server list and the battle history wants a bearer token
// of the token route (401 without); a token reaches only its own account's data (403 otherwise).
// An access token is good for its lifetime (the reply's "expires_in", an hour), until a refresh with
// its refresh token replaces it, or until its account has logged in 16 times since; an account that
// fails five password logins within a second gets 429 for the rest of that second. Each route takes a
// body of a few kilobytes (64 KB for lists): a longer declared one gets 400 before it is read, and a
// request head past 32 KiB gets 431. JSON is parsed without recursion. The balance is held in
// thousandths, the smallest step of a claim, and each account keeps its newest 1000 transactions.

#include "ServerList.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct HttpRequestRecord;
struct HttpReply;

struct LocalAccountOptions {
    std::string userName;
    std::string password;
};

struct LocalBackendOptions {
    std::vector<LocalAccountOptions> accounts;
    std::string clientCredential;           // the "Authorization" value the token route accepts
    std::vector<ServerListEntry> servers;   // what GET /servers lists
    std::ostream* log = nullptr;            // one line per request (no body, no secret); null: none
    std::chrono::seconds tokenLifetime {3600};         // of an access token, as "expires_in" tells it
    std::chrono::milliseconds readLimit {10000};       // for one whole request, as HttpServer::SetReadLimit
    std::function<std::chrono::steady_clock::time_point()> clock; // token and login times; null: steady_clock
};

// One character of an account's party as the client holds it, with the equipment last set.
struct LocalPartyMember {
    int32_t kobitIndex = 0;
    std::string name;
    int32_t kobitClass = 20; // 20: the collection record's own class
    int32_t level = 20;
    int32_t speedScore = 0;
    bool isRecruit = false;
    std::string rightWeapon, leftWeapon, head, body, hands, feet, accessory, pet;
};

class LocalBackend {
public:
    explicit LocalBackend(LocalBackendOptions options);
    ~LocalBackend();

    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;

    // Serves on 127.0.0.1:port (0: a free port); false when the port can't be bound.
    bool Start(int port = 0);
    void Stop();
    int Port() const;
    std::string BaseUrl() const;

    // The answer to one request, as the server gives it (also without a socket).
    HttpReply Handle(const HttpRequestRecord& request);

    // The user name of the account this access token was issued to, while it is good (not expired,
    // not replaced by a refresh, not ended by later logins); nothing for any other text. Safe from any
    // thread; it fits servers::AccessTokenCheck. Programs of their own ask the same through
    // GET /local/access_token_owner with the token as bearer: 200 {"user":"<name>"}, or 401.
    std::optional<std::string> AccessTokenOwner(const std::string& accessToken) const;

    // The account's recruits, then its owned Kobits, each with its last equipment; empty for a user
    // name no account has. Safe from any thread.
    std::vector<LocalPartyMember> Party(const std::string& userName) const;

    // The ids the accounts are seeded with, for a check that the build's media holds them.
    static std::vector<std::string> SeededItemIds();
    static std::vector<std::string> SeededConsumableIds();
    static std::vector<int> SeededKobitIndices(int accountCount);
    static const char* MapName();

    struct State;

private:
    std::unique_ptr<State> m_state;
};
