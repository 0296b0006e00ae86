// The servers of local play in one process, each on 127.0.0.1: the backend (with the platform and the
// battle-history search service and the game-server list), the lobby with matchmaking and the game
// server of map2, whose port also answers the latency probe. Every start is fresh. The lobby and the game
// server take only access tokens the backend issued and still honours.
//   orvane_local_servers [--config DIR] [--port N] [--lobby-port N] [--game-port N] [--level-one USER]...
//                        [--reward-item ID]...
// DIR holds multiplayer.ini (the accounts) and settings.ini (the client credential); default
// media/config. Ports default to 8180, 8181 and 50051; --port 0 puts every server on a free port.
// --level-one USER announces that account's party at level 1 in its matches (a match of a few turns).
// --reward-item ID adds that equipment id to the items a match's winner is announced (none by default).
// Once all listen, one line names them:
//   Local servers ready: backend http://127.0.0.1:8180 lobby ws://127.0.0.1:8181/lobby game 127.0.0.1:50051
// SIGINT, SIGTERM or the end of the parent process stops them; the exit code is then 0.

#include "GameServer.h"
#include "LobbyServer.h"
#include "LocalBackend.h"
#include "LocalServersConfig.h"
#include "../PortArgument.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;

void OnStopSignal(int)
{
    g_stop = 1;
}

int Usage()
{
    std::cerr << "usage: orvane_local_servers [--config DIR] [--port N] [--lobby-port N] [--game-port N]"
                 " [--level-one USER]... [--reward-item ID]...\n"
                 "  backend, lobby and game server ports (0 to 65535): defaults 8180, 8181 and 50051; --port 0 puts\n"
                 "  every server on a free port. DIR (default media/config) holds multiplayer.ini and settings.ini.\n"
                 "  --level-one USER: that account's party is announced at level 1 in its matches\n"
                 "  --reward-item ID: a match's winner is announced that item too\n";
    return 2;
}

int CannotListen(const char* server, int port)
{
    std::cerr << "orvane_local_servers: cannot listen on 127.0.0.1:" << port << " (" << server
              << "): the port is in use by another program" << std::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The servers end with the program that started them (the start script or a test).
    const pid_t parent = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    if (getppid() != parent) {
        return 0; // the parent ended before the signal was asked for
    }

    std::string configDir = "media/config";
    int backendPort = 8180;
    int lobbyPort = 8181;
    int gamePort = 50051;
    bool lobbyGiven = false;
    bool gameGiven = false;
    std::set<std::string> levelOne;
    std::vector<std::string> rewardItems;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) {
            return Usage();
        }
        if (arg == "--config") {
            configDir = argv[++i];
        } else if (arg == "--port") {
            if (!ParsePort(argv[++i], backendPort)) {
                return Usage();
            }
        } else if (arg == "--lobby-port") {
            if (!ParsePort(argv[++i], lobbyPort)) {
                return Usage();
            }
            lobbyGiven = true;
        } else if (arg == "--game-port") {
            if (!ParsePort(argv[++i], gamePort)) {
                return Usage();
            }
            gameGiven = true;
        } else if (arg == "--level-one" && argv[i + 1][0] != '\0') {
            levelOne.insert(argv[++i]);
        } else if (arg == "--reward-item" && argv[i + 1][0] != '\0') {
            rewardItems.emplace_back(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (backendPort == 0) {
        lobbyPort = lobbyGiven ? lobbyPort : 0;
        gamePort = gameGiven ? gamePort : 0;
    }

    LocalBackendOptions backendOptions;
    std::string error;
    if (!ReadLocalServersConfig(configDir, backendOptions, error)) {
        std::cerr << "orvane_local_servers: " << error << std::endl;
        return 2;
    }

    // Each player's team is the party the backend holds for the account; the backend is made below,
    // before any client can reach the lobby that sends players here.
    std::atomic<LocalBackend*> parties {nullptr};
    GameServerOptions gameOptions;
    gameOptions.port = gamePort;
    gameOptions.mapName = LocalBackend::MapName();
    gameOptions.log = &std::cout;
    gameOptions.itemRewards = rewardItems;
    gameOptions.teamSource = [&parties, &levelOne](const std::string& userId, int team) {
        const LocalBackend* backend = parties.load();
        std::vector<GameServerTeamMember> members;
        for (const LocalPartyMember& m : backend ? backend->Party(userId) : std::vector<LocalPartyMember> {}) {
            GameServerTeamMember member;
            member.kobitIndex = m.kobitIndex;
            member.name = m.name;
            member.kobitClass = m.kobitClass;
            member.level = levelOne.count(userId) ? 1 : m.level;
            member.speedScore = m.speedScore;
            member.isRecruit = m.isRecruit;
            member.rightWeapon = m.rightWeapon;
            member.leftWeapon = m.leftWeapon;
            member.head = m.head;
            member.body = m.body;
            member.hands = m.hands;
            member.feet = m.feet;
            member.accessory = m.accessory;
            member.pet = m.pet;
            members.push_back(std::move(member));
        }
        // A user name no account has (a test client) still fields a team.
        return members.empty() ? DefaultGameServerTeam(userId, team) : members;
    };
    // Whose is an access token: the backend that issued it answers, for the game server and the lobby
    // alike (nobody's until the backend exists).
    const servers::AccessTokenCheck tokenOwner = [&parties](const std::string& token) -> std::optional<std::string> {
        const LocalBackend* backend = parties.load();
        return backend ? backend->AccessTokenOwner(token) : std::nullopt;
    };
    gameOptions.accessTokenCheck = tokenOwner;
    GameServer game(gameOptions);
    if (!game.Start()) {
        return CannotListen("game server", gamePort);
    }

    backendOptions.servers = {{"local", "127.0.0.1", game.Port()}};
    backendOptions.log = &std::cout;
    LocalBackend backend(backendOptions);
    parties = &backend;
    if (!backend.Start(backendPort)) {
        game.Stop();
        return CannotListen("backend", backendPort);
    }

    LobbyServerOptions lobbyOptions;
    lobbyOptions.port = lobbyPort;
    lobbyOptions.matchmaking = true;
    lobbyOptions.gameServerIp = "127.0.0.1";
    lobbyOptions.gameServerPort = game.Port();
    lobbyOptions.log = &std::cout;
    lobbyOptions.keepFrames = false; // nobody reads them back, and the servers may run for hours
    lobbyOptions.accessTokenCheck = tokenOwner;
    LobbyServer lobby(lobbyOptions);
    if (!lobby.Start()) {
        backend.Stop();
        game.Stop();
        return CannotListen("lobby", lobbyPort);
    }

    std::cout << "Local servers ready: backend " << backend.BaseUrl() << " lobby " << lobby.Url() << " game "
              << game.Address() << std::endl;

    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::cout << "Local servers stopping" << std::endl;
    lobby.Stop();
    game.Stop();
    parties = nullptr;
    backend.Stop();
    return 0;
}
