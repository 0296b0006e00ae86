#pragma once
// The lobby's frames and its side of parties and matchmaking for local play, apart from the sockets.
// A frame is text of "key: value\n" lines. LobbyMatchmaking takes each connection's frames and says
// which frames go to which connection: two connections that ask for the same game mode are paired, and
// once both have confirmed, each gets the game server's address and the match's attribute, a random
// id that nobody outside the pair can guess (the game server takes it as the match's name).

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using LobbyFields = std::vector<std::pair<std::string, std::string>>;

// A frame of the given fields in order: "key: value\n" each.
std::string LobbyFrame(const LobbyFields& fields);
// The fields of a frame, by key (the first of a repeated key wins).
std::map<std::string, std::string> ParseLobbyFrame(const std::string& frame);

// "match-" and 32 hexadecimal digits from the system's random source.
std::string RandomMatchId();

class LobbyMatchmaking {
public:
    struct Outgoing {
        int connection = 0;
        std::string frame;
    };

    LobbyMatchmaking(std::string gameServerIp, int gameServerPort,
                     std::function<std::string()> newMatchId = RandomMatchId);

    // A connection has opened: its greeting (connectNotif with its session id).
    std::vector<Outgoing> Opened(int connection);
    // A frame of an open connection, by its fields: the answers and notifications it causes.
    std::vector<Outgoing> Received(int connection, const std::map<std::string, std::string>& fields);
    // The connection has gone: it waits for nobody any more.
    void Closed(int connection);

    std::size_t Connections() const { return m_members.size(); }
    std::size_t Waiting() const { return m_waiting.size(); }

private:
    struct Member {
        std::string partyId;
        std::string gameMode;
        std::string matchId;
        bool ready = false;
    };

    std::string m_gameServerIp;
    int m_gameServerPort = 0;
    std::function<std::string()> m_newMatchId;
    std::map<int, Member> m_members; // open connections, by id (the order they opened in)
    std::deque<int> m_waiting;       // connections waiting for an opponent, oldest first
};
