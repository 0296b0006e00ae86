// The lobby server for local play: plays the lobby side of parties and matchmaking on 127.0.0.1,
// pairs two clients that ask for the same game mode and sends both the game server's address.
//   orvane_lobby_server [--port 8181] [--game-server-port 50051] [--backend http://127.0.0.1:8180]
// A client's access token is checked with the backend named by --backend; without one every
// connection is refused (said once at the start).
#include "BackendTokenCheck.h"
#include "LobbyServer.h"
#include "../PortArgument.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }
} // namespace

int main(int argc, char** argv)
{
    LobbyServerOptions options;
    options.port = 8181;
    options.matchmaking = true;
    options.log = &std::cout;
    options.keepFrames = false; // nobody reads them back
    std::optional<int> backendPort;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc && ParsePort(argv[i + 1], options.port)) {
            ++i;
        } else if (std::strcmp(argv[i], "--game-server-port") == 0 && i + 1 < argc &&
                   ParsePort(argv[i + 1], options.gameServerPort)) {
            ++i;
        } else if (std::strcmp(argv[i], "--backend") == 0 && i + 1 < argc &&
                   (backendPort = servers::LoopbackHttpPort(argv[i + 1]))) {
            ++i;
        } else {
            std::cerr << "usage: orvane_lobby_server [--port N] [--game-server-port N] [--backend http://127.0.0.1:PORT]\n";
            return 2;
        }
    }
    if (backendPort) {
        options.accessTokenCheck = servers::BackendAccessTokenCheck(*backendPort, servers::kBackendCheckTimeout, &std::cout);
    } else {
        std::cout << "No --backend given: no access token can be checked, so every connection is refused" << std::endl;
    }
    LobbyServer server(options);
    if (!server.Start()) {
        std::cerr << "Cannot listen on 127.0.0.1:" << options.port << "\n";
        return 1;
    }
    std::cout << "Lobby listening on " << server.Url() << std::endl;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) {
        server.WaitForConnections(1 << 30, std::chrono::milliseconds(200));
    }
    server.Stop();
    return 0;
}
