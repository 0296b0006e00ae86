#pragma once
// What the match connection needs of the game: the player's name and access token, the arena choice,
// three match flags, a GUI button, and two hand-overs. Every call is made on the main thread. The game
// object implements it; tests use their own, so two connections can run in one process.

#include <string>

namespace Networking {

class MatchGameLink {
public:
    virtual ~MatchGameLink() = default;

    // The player's identity in a match: User_Id of every request and of the notification stream.
    virtual std::string UserName() const = 0;
    // Client_Access_Token of the join and the bearer of the lobby run.
    virtual std::string AccessToken() const = 0;
    virtual bool DraftArena() const = 0;

    // Read when a stream has ended with the internet up: only a started match that has neither seen
    // its opponent leave nor its end is won by the lost server.
    virtual bool MatchStarted() const = 0;
    virtual bool OpponentLeft() const = 0;
    virtual bool MatchEnded() const = 0;

    virtual void DisableGuiButton(const std::string& name) = 0;
    // The lobby reported the game server: the match is found and the opponent has 20 s to join.
    virtual void OnMatchFound() = 0;
    // A call failed with UNAVAILABLE or UNKNOWN; the game cancels matchmaking if it is still under way.
    virtual void CancelMatchmaking() = 0;
};

} // namespace Networking
