// The game-server list for local play: answers GET /servers on 127.0.0.1 with one server, the local
// game server, whose port also answers the latency probe.
//   orvane_server_list [--port 8180] [--game-server-port 50051] [--region local]
#include "HttpServer.h"
#include "../PortArgument.h"
#include "ServerList.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

} // namespace

int main(int argc, char** argv)
{
    int port = 8180;
    ServerListEntry game { "local", "127.0.0.1", 50051 };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc && ParsePort(argv[i + 1], port)) {
            ++i;
        } else if (arg == "--game-server-port" && i + 1 < argc && ParsePort(argv[i + 1], game.port)) {
            ++i;
        } else if (arg == "--region" && i + 1 < argc) {
            game.region = argv[++i];
        } else {
            std::cerr << "usage: orvane_server_list [--port N] [--game-server-port N] [--region NAME]\n";
            return 2;
        }
    }
    HttpServer server;
    server.SetRecordRequests(false); // nobody reads them back, and the server may run for hours
    AddServerListRoute(server, { game });
    if (!server.Start(port)) {
        std::cerr << "Cannot listen on 127.0.0.1:" << port << "\n";
        return 1;
    }
    std::cout << "Server list at " << server.BaseUrl() << "/servers: " << ServerListJson({ game }) << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    server.Stop();
    return 0;
}
