#pragma once
// The backend's game-server list for tests and local play: a JSON object whose "servers" array names
// each server's region, IPv4 address and port (the port also answers the UDP latency probe).

#include <string>
#include <vector>

class HttpServer;

struct ServerListEntry {
    std::string region;
    std::string ip;
    int port = 0;
};

// {"servers":[{"region":"...","ip":"...","port":N},...]}
std::string ServerListJson(const std::vector<ServerListEntry>& servers);

// Answers GET path with that list.
void AddServerListRoute(HttpServer& server, const std::vector<ServerListEntry>& servers,
                        const std::string& path = "/servers");
