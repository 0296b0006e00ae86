#pragma once
// The lobby side of matchmaking. One connect task per matchmaking run fetches the game-server list,
// measures each server's round trip over UDP into a latency list, and then wakes the lobby worker
// that already exists or creates, connects and starts a new one with that list.
//
// Use (main thread): StartConnectTask(LobbyRunSettings::FromConfig(config, accessToken, draftArena))
// once per run; then ReadLobbyState each frame until LOBBY_STATE__SERVER_READY, ReadGameServer for the
// game server's address and match attribute, CancelMatchmaking to cancel, StopLobbyWorker once a game
// connection was set up. Each returns false (or does nothing) while no worker exists.
//
// Locking: m_workerMutex guards m_websocketWorker (the pointer and the worker's life); it is taken
// before the worker mutex, never after it.

#include "Networking/LobbyState.h"

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

class MultiplayerConfig;

namespace Networking {

class WebsocketWorker;

// What one matchmaking run needs, copied on the main thread when the run starts, so no other thread
// reads the game object or the settings.
struct LobbyRunSettings {
    std::string accessToken;
    std::string gameMode;      // GameModeDraft with the draft-arena flag, GameMode otherwise
    std::string serverListUrl; // UrlClientBase followed by IpPortListUrl
    std::string webSocketHost;

    static LobbyRunSettings FromConfig(const MultiplayerConfig& config, const std::string& accessToken,
                                       bool draftArena);
};

// The wait for a probe's answer; a server that does not answer in time scores kProbeFailedMs.
inline constexpr int kProbeTimeoutMs = 1000;
inline constexpr unsigned kProbeFailedMs = 1000;

class NetworkConnector {
public:
    NetworkConnector();
    // Waits for a running connect task (bounded: the list fetch and each probe are), then stops and
    // deletes the worker.
    ~NetworkConnector();

    NetworkConnector(const NetworkConnector&) = delete;
    NetworkConnector& operator=(const NetworkConnector&) = delete;

    // Starts one connect task and returns at once. A task started while another runs waits for that
    // one on its own thread, so tasks run one after another and never both create a worker.
    void StartConnectTask(const LobbyRunSettings& run);
    // The task body; runId names the run (0: one that no cancel reaches).
    void ConnectLobby(const LobbyRunSettings& run, uint64_t runId = 0);
    // Parses the server list and appends one "\"region\":ms" item per probed server to out.
    // Throws Utils::JsonParseException when the text does not parse.
    void MeasureServerLatencies(const std::string& serverList, std::ostream& out);
    // One probe: 8 zero bytes to the server, the milliseconds until its answer or kProbeFailedMs.
    unsigned ProbeServer(const std::string& ip, int port) const;

    // For the match connection (any thread); each takes m_workerMutex, then the worker mutex.
    bool HasWorker();
    bool ReadLobbyState(LobbyState& state);
    bool ReadGameServer(std::string& serverAddress, std::string& customAttribute);
    // True while the worker's lobby connection is down after a failed or closed one (false without a worker).
    bool IsLobbyUnreachable();
    // Sets the worker's cancel flag, clears its sent flag and wakes it to send the cancel.
    bool CancelMatchmaking();
    // Clears the worker's m_running, closes its websocket (1000, "Normal closure") and deletes it.
    void StopLobbyWorker();

    std::mutex m_workerMutex;
    std::unique_ptr<WebsocketWorker> m_websocketWorker;
    std::future<void> m_connectTask;
    // The game server's address on its way from the worker to the match connection's channel; only
    // the match connection touches it.
    std::string m_gameServerAddress;

    int m_probeTimeoutMs = kProbeTimeoutMs;
    // Set by the destructor: a running task stops probing and creates no worker.
    std::atomic<bool> m_stopping { false };
    // Runs are numbered from 1 (main thread); a cancel marks every run so far, even before its task
    // has a worker to tell, and such a run then neither starts nor wakes a worker.
    uint64_t m_runCounter = 0;
    std::atomic<uint64_t> m_cancelledRun { 0 };
};

} // namespace Networking
