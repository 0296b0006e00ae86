/*
 * Turns lobby frames into field maps and back, and runs parties and matchmaking for the lobby's
 * connections, keyed by connection id. Opened registers a member, Received acts on one parsed
 * frame, and Closed forgets the member; each returns the frames to send rather than sending them.
 * Matching pairs the oldest waiting connection of the same game mode with the new request and
 * gives both one fresh match id. Once both members of a pair confirm that id, each gets a dsNotif
 * with the game server's address. Member state lives in m_members; m_waiting holds only ids that
 * are also in m_members.
 */
#include "LobbyMatchmaking.h"

#include <algorithm>
#include <cstdint>
#include <random>

// No escaping is done: a key or value holding '\n' or ": " would be read back as different fields.
std::string LobbyFrame(const LobbyFields& fields)
{
    std::string frame;
    for (const auto& [key, value] : fields) {
        frame += key + ": " + value + "\n";
    }
    return frame;
}

std::map<std::string, std::string> ParseLobbyFrame(const std::string& frame)
{
    std::map<std::string, std::string> fields;
    size_t start = 0;
    // A trailing "\n" ends the loop, because start then equals the size; an empty frame gives an
    // empty map.
    while (start < frame.size()) {
        size_t end = frame.find('\n', start);
        if (end == std::string::npos) {
            end = frame.size();
        }
        const std::string line = frame.substr(start, end - start);
        // Only the first ": " splits, so "a: b: c" gives key "a" and value "b: c"; lines without
        // it are skipped.
        const size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            fields.emplace(line.substr(0, colon), line.substr(colon + 2));
        }
        start = end + 1;
    }
    return fields;
}

std::string RandomMatchId()
{
    static const char kHex[] = "0123456789abcdef";
    std::random_device source;
    std::string id = "match-";
    for (int word = 0; word < 4; ++word) {
        uint32_t bits = source();
        // Each of the four 32-bit draws gives eight digits, lowest nibble first: bits 0x0000001f
        // give "f1000000".
        for (int i = 0; i < 8; ++i, bits >>= 4) {
            id += kHex[bits & 0xf];
        }
    }
    return id;
}

LobbyMatchmaking::LobbyMatchmaking(std::string gameServerIp, int gameServerPort, std::function<std::string()> newMatchId)
    : m_gameServerIp(std::move(gameServerIp))
    , m_gameServerPort(gameServerPort)
    , m_newMatchId(std::move(newMatchId))
{
}

std::vector<LobbyMatchmaking::Outgoing> LobbyMatchmaking::Opened(int connection)
{
    // Reopening an id already present resets that member to empty.
    m_members[connection] = Member {};
    return {{connection, LobbyFrame({{"type", "connectNotif"}, {"lobbySessionID", "session-" + std::to_string(connection)}})}};
}

void LobbyMatchmaking::Closed(int connection)
{
    m_members.erase(connection);
    // A partner already matched keeps its matchId, but with only one member left holding it, the
    // two-player check in setReadyConsentRequest never passes again.
    m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), connection), m_waiting.end());
}

std::vector<LobbyMatchmaking::Outgoing> LobbyMatchmaking::Received(int connection,
                                                                    const std::map<std::string, std::string>& fields)
{
    std::vector<Outgoing> out;
    const auto member = m_members.find(connection);
    const auto typeField = fields.find("type");
    // Unknown connections, frames without a type and (below) unknown types all produce no frames.
    if (member == m_members.end() || typeField == fields.end()) {
        return out;
    }
    Member& self = member->second;
    const std::string& type = typeField->second;
    auto field = [&fields](const std::string& key) {
        const auto found = fields.find(key);
        return found == fields.end() ? std::string() : found->second;
    };
    auto send = [&out](int to, const LobbyFields& frame) { out.push_back({to, LobbyFrame(frame)}); };

    if (type == "partyInfoRequest") {
        if (self.partyId.empty()) {
            send(connection, {{"type", "partyInfoResponse"}, {"code", "11"}});
        } else {
            send(connection, {{"type", "partyInfoResponse"}, {"code", "0"}, {"partyID", self.partyId}});
        }
    } else if (type == "partyCreateRequest") {
        // The party id depends only on the connection, so a repeated create gives the same id.
        self.partyId = "party-" + std::to_string(connection);
        send(connection, {{"type", "partyCreateResponse"}, {"partyID", self.partyId}});
    } else if (type == "startMatchmakingRequest") {
        self.gameMode = field("gameMode");
        self.matchId.clear();
        self.ready = false;
        send(connection, {{"type", "startMatchmakingResponse"}, {"code", "0"}});
        // Removing itself first keeps a repeated request from matching the connection with itself
        // or queueing it twice.
        m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), connection), m_waiting.end());
        for (auto other = m_waiting.begin(); other != m_waiting.end(); ++other) {
            Member& opponent = m_members.at(*other);
            // Modes compare as plain strings, so two requests without a gameMode field match each
            // other.
            if (opponent.gameMode == self.gameMode) {
                const std::string matchId = m_newMatchId();
                const int opponentId = *other;
                // The loop ends at the return just below, so erasing at the iterator is never
                // followed by another step.
                m_waiting.erase(other);
                for (const int player : {opponentId, connection}) {
                    m_members.at(player).matchId = matchId;
                    send(player, {{"type", "matchmakingNotif"}, {"matchId", matchId}, {"status", "done"}});
                }
                return out;
            }
        }
        m_waiting.push_back(connection);
    } else if (type == "cancelMatchmakingRequest") {
        m_waiting.erase(std::remove(m_waiting.begin(), m_waiting.end(), connection), m_waiting.end());
        send(connection, {{"type", "cancelMatchmakingResponse"}, {"code", "0"}});
    } else if (type == "setReadyConsentRequest") {
        // A wrong or missing matchId clears an earlier confirmation and answers code 20.
        self.ready = !self.matchId.empty() && field("matchId") == self.matchId;
        send(connection, {{"type", "setReadyConsentResponse"}, {"code", self.ready ? "0" : "20"}});
        std::vector<int> players;
        for (const auto& [id, other] : m_members) {
            if (!self.matchId.empty() && other.matchId == self.matchId) {
                players.push_back(id);
            }
        }
        // Once both are ready, every later confirmation from either sends the dsNotif pair again.
        const bool allReady = players.size() == 2 && m_members.at(players[0]).ready && m_members.at(players[1]).ready;
        if (allReady) {
            for (const int player : players) {
                send(player, {{"type", "dsNotif"},
                              {"status", "BUSY"},
                              {"ip", m_gameServerIp},
                              {"port", std::to_string(m_gameServerPort)},
                              {"customAttribute", m_members.at(player).matchId}});
            }
        }
    }
    return out;
}
