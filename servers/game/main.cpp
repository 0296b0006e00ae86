// The game server for local play: serves Lumex.Playing on 127.0.0.1 until interrupted.
//   orvane_game_server [--port N] [--map NAME] [--grace SECONDS] [--backend http://127.0.0.1:8180]
// The port defaults to 50051 (0 lets the system choose; the chosen port is printed), the map to map2
// (a folder under media/maps/), the time a player may take to come back to 10 s. A join's access
// token is checked with the backend named by --backend; without one every join is refused (said once
// at the start).

#include "BackendTokenCheck.h"
#include "GameServer.h"
#include "../PortArgument.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int)
{
    g_stop = true;
}

} // namespace

int main(int argc, char** argv)
{
    GameServerOptions options;
    options.port = 50051;
    options.mapName = "map2";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            if (!ParsePort(argv[++i], options.port)) {
                std::cerr << "Invalid port: " << argv[i] << std::endl;
                return 2;
            }
        } else if (arg == "--map" && i + 1 < argc) {
            options.mapName = argv[++i];
        } else if (arg == "--grace" && i + 1 < argc) {
            char* end = nullptr;
            const long seconds = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || seconds < 0 || seconds > 3600) {
                std::cerr << "Invalid grace time (0 to 3600 seconds): " << argv[i] << std::endl;
                return 2;
            }
            options.rejoinGrace = std::chrono::seconds(seconds);
        } else if (arg == "--backend" && i + 1 < argc) {
            const std::optional<int> backendPort = servers::LoopbackHttpPort(argv[++i]);
            if (!backendPort) {
                std::cerr << "Invalid backend (http://127.0.0.1:PORT): " << argv[i] << std::endl;
                return 2;
            }
            options.accessTokenCheck = servers::BackendAccessTokenCheck(*backendPort, servers::kBackendCheckTimeout, &std::cout);
        } else {
            std::cerr << "Usage: " << argv[0] << " [--port N] [--map NAME] [--grace SECONDS] [--backend URL]" << std::endl;
            return 2;
        }
    }
    if (!options.accessTokenCheck) {
        std::cout << "No --backend given: no access token can be checked, so every join is refused" << std::endl;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    GameServer server(options);
    if (!server.Start()) {
        std::cerr << "Cannot listen on 127.0.0.1:" << options.port << std::endl;
        return 1;
    }
    std::cout << "Game server listening on " << server.Address() << " (Ctrl+C stops it)" << std::endl;
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    server.Stop();
    return 0;
}
