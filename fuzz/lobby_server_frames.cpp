// The lobby server's frame handling for local play: frames of up to four connections, opened and closed
// in any order, through the server's frame parser, its log quoting and its matchmaking. The input is a
// run of events, each a header byte and the text up to the next zero byte: the header's low two bits
// name the connection (opened at its first frame), bit 2 closes it instead of sending the text.
// Whatever comes, the lobby only writes to open connections, hands each pair one attribute of its own,
// keeps no more waiting than open connections, and logs a frame's type as one short printable field.
#include "LobbyMatchmaking.h"
#include "LogText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace {

void Check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int nextMatch = 0;
    LobbyMatchmaking lobby("127.0.0.1", 50051, [&nextMatch] { return "m-" + std::to_string(++nextMatch); });
    std::set<int> open;
    std::map<int, std::string> attributeOf; // the last match attribute each connection was given
    size_t at = 0;
    while (at < size) {
        const uint8_t header = data[at++];
        size_t end = at;
        while (end < size && data[end] != 0) {
            ++end;
        }
        const std::string text(reinterpret_cast<const char*>(data) + at, end - at);
        at = end + 1;
        const int connection = 1 + (header & 3);

        if (header & 4) {
            lobby.Closed(connection);
            open.erase(connection);
            continue;
        }
        std::vector<LobbyMatchmaking::Outgoing> out;
        if (open.insert(connection).second) {
            out = lobby.Opened(connection);
        }
        const auto fields = ParseLobbyFrame(text);
        // The parser's fields come back unchanged through a frame of them.
        LobbyFields ordered(fields.begin(), fields.end());
        Check(ParseLobbyFrame(LobbyFrame(ordered)) == fields);
        const auto type = fields.find("type");
        if (type != fields.end()) {
            const std::string logged = servers::QuoteForLog(type->second);
            Check(logged.size() <= 4 * servers::kLogFieldBytes + 40);
            for (const char c : logged) {
                Check(c >= 0x20 && c < 0x7f);
            }
        }
        const auto answers = lobby.Received(connection, fields);
        out.insert(out.end(), answers.begin(), answers.end());

        std::map<std::string, std::set<int>> paired;
        for (const auto& o : out) {
            Check(open.count(o.connection) == 1);
            const auto sent = ParseLobbyFrame(o.frame);
            Check(sent.count("type") == 1);
            const std::string& sentType = sent.at("type");
            if (sentType == "matchmakingNotif") {
                paired[sent.at("matchId")].insert(o.connection);
                attributeOf[o.connection] = sent.at("matchId");
            } else if (sentType == "dsNotif") {
                Check(sent.at("customAttribute") == attributeOf[o.connection]);
            }
        }
        for (const auto& [attribute, players] : paired) {
            Check(players.size() == 2);
        }
        Check(lobby.Connections() == open.size());
        Check(lobby.Waiting() <= open.size());
    }
    return 0;
}
