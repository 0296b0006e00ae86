#pragma once
// The reader of the backend's game-server list: {"servers":[{"region":..,"ip":..,"port":..},...]}.
// No sockets here: the probe of each server is the lobby connector's.

#include <string>
#include <vector>

namespace Networking {

struct GameServerEntry {
    std::string region;
    std::string ip;
    int port = 0;
    // False when the region holds a double quote, a backslash or a control character: the latency
    // list writes regions unescaped, inside a lobby frame line.
    bool plainRegion = true;
};

// The servers in list order. A root that is not an object, "servers" that is missing or not an
// array, and elements that are not objects or lack a string "region", a string "ip" or an integer
// "port" give no entries. Throws Utils::JsonParseException when the text does not parse.
std::vector<GameServerEntry> ReadServerList(const std::string& text);

} // namespace Networking
