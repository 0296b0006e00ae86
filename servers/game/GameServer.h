#pragma once
// A game server of the match service Lumex.Playing for tests and local play. It pairs two joined
// clients into a match (by their match attribute), drives the set-up (init, both teams, loading,
// start, placement, battle start), relays every match request to both players as its notification
// with the sender's user name, ends the match on a valid Win and tells a player when the opponent's
// stream has gone (and, after a grace time without a rejoin, that it has won). A match that both
// players have left ends with no winner once both have been gone for the grace time: a sweep thread
// drops it with its players, so both can join again. A join is accepted only with an access token the
// backend issued to the account it names (the access-token check); a rejoin only where it can be that
// player's own client (GameServer.cpp says how). Ended matches and their players are dropped once their
// streams have closed, and client text is logged quoted and cut short.
// It listens on 127.0.0.1 only. gRPC stays inside GameServer.cpp. Tests can end a user's stream, hold
// answers, answer with a wrong id or refuse a join, restart it on its port, and read back every request
// and subscription (when they ask for them to be kept).

#include "AccessTokenCheck.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// One character of a team the server announces.
struct GameServerTeamMember {
    int32_t kobitIndex = 0;
    std::string name;
    int32_t kobitClass = 20;   // 20: no class
    int32_t level = 1;
    int32_t speedScore = 0;
    bool isRecruit = false;
    std::string rightWeapon, leftWeapon, head, body, hands, feet, accessory, pet;
};

// The team a joined user fields, by its user id and its side (Team_Id 0 or 1).
using GameServerTeamSource = std::function<std::vector<GameServerTeamMember>(const std::string& userId, int team)>;

// Three characters per side, distinct between the sides: the team when no source is given.
std::vector<GameServerTeamMember> DefaultGameServerTeam(const std::string& userId, int team);

struct GameServerOptions {
    int port = 0;                      // 0: the system picks a free port (see GameServer::Port)
    std::string mapName = "Arena";     // MapName of every match's InitNotification
    GameServerTeamSource teamSource;   // empty: DefaultGameServerTeam
    // A stream closed during placement or battle and not opened again within this time loses the
    // match: the opponent gets End_Match naming itself. Once both players' streams have been closed this
    // long (from loading on), the match is dropped with no winner and no End_Match.
    std::chrono::milliseconds rejoinGrace {10000};
    float lumexReward = 10.0f;         // token reward announced with End_Match
    std::vector<std::string> itemRewards; // item ids announced with End_Match
    std::ostream* log = nullptr;       // where the server logs; null means standard output
    bool quiet = false;                // no log at all
    // Whose is a join's access token; empty: nobody's, every join with a token is refused.
    servers::AccessTokenCheck accessTokenCheck;
    // Keep every request and subscription for Requests() and Subscriptions() (a test reads them back);
    // off, nothing of them is kept.
    bool recordRequests = false;
};

class GameServer {
public:
    explicit GameServer(GameServerOptions options = {});
    ~GameServer();

    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds 127.0.0.1 and starts serving; false when the port can't be bound. After Stop it starts
    // again on the same port with nothing remembered, as a restarted server would.
    bool Start();
    // Ends every open notification stream and stops the server; waits at most a few seconds.
    void Stop();

    // Ends the user's open notification stream now, as a lost connection would.
    void EndStream(const std::string& userId);
    // While set, answers to every request but joins and rejoins wait (until cleared, the call's
    // deadline or Stop).
    void HoldAnswers(bool hold);
    // The next count answers carry the request id plus 1000.
    void AnswerWithWrongId(int count);
    // The next join is answered with this return code and not registered.
    void RefuseNextJoin(int returnCode);
    // The next join is answered with a keep-alive's answer (the right id, another case) and not registered.
    void AnswerNextJoinWithAnotherCase();

    struct RequestRecord {
        std::string userId;
        uint32_t requestId = 0;
        int dataCase = 0; // the case number of the request's oneof
    };
    struct SubscriptionRecord {
        std::string metadataUserId; // the call's "user-id" metadata
        std::string userId;         // User_Id of the subscribe request
    };
    // Every request received (joins included) and every subscription, in arrival order, while
    // recordRequests is on.
    std::vector<RequestRecord> Requests() const;
    std::vector<SubscriptionRecord> Subscriptions() const;

    int Port() const;
    std::string Address() const; // "127.0.0.1:<port>"

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};
