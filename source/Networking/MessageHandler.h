#pragma once
// The match connection: from the start of matchmaking to the end of a match. It starts the lobby
// connector, waits for the lobby's game server, opens a channel to it and joins the game; then a
// request thread sends the queued requests one at a time and a notification thread reads the server's
// stream into a queue that the frame loop drains one notification per frame. When the stream breaks
// it tells a lost internet connection (checked with back-off off the main thread, then a rejoin) from
// a lost server (a win without rewards, handed to the main thread).
//
// Threads: the main thread calls everything public unless a comment says otherwise; the run thread
// makes the channel and stub; the request thread; the notification thread; and, while the status is
// INTERNET_ISSUE, the internet-check thread. Every wait is on m_wakeUp with a stop condition, so a stop
// never hangs. Lock order: m_mutex first, then the connector's m_workerMutex, then the worker mutex.
// gRPC and the generated messages stay in MessageHandler.cpp.

#include "Networking/NetworkConnector.h"
#include "Networking/ReconnectBackoff.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class MultiplayerConfig;

namespace grpc {
class Channel;
class ClientContext;
} // namespace grpc

namespace Lumex {
class MakeTurnRequest;
class Notification;
class Request;
class WinRequest;
} // namespace Lumex

namespace Networking {

class MatchGameLink;

// What one frame's connection step leaves for the game.
struct MatchFrame {
    bool serverLostVictory = false; // the win without rewards after a lost server is due
    bool setUp = false;             // set up and connected: notifications and keep-alive pings flow
    bool notificationTaken = false; // the frame's notification (at most one)
};

enum NetworkStatus : int32_t {
    NETWORK_STATUS__NONE = 0,
    NETWORK_STATUS__MATCHMAKING_IN_PROGRESS = 1,
    NETWORK_STATUS__MATCHMAKING_DONE = 2,
    NETWORK_STATUS__CONNECTED_TO_SERVER = 3,
    NETWORK_STATUS__CONNECTION_DONE = 4,
    NETWORK_STATUS__SETTING_UP_GAME = 5,
    NETWORK_STATUS__INTERNET_ISSUE = 6,
    NETWORK_STATUS__SERVER_LOST = 7,
};

// "NETWORK_STATUS__NONE" ...; "UNKNOWN" for any other value.
const char* NetworkStatusName(int status);

// The channel's connectivity states as the RPC library numbers them.
enum ChannelState : int {
    CHANNEL_STATE__NOT_OBSERVED = -1, // no channel asked yet: never READY
    CHANNEL_STATE__IDLE = 0,
    CHANNEL_STATE__CONNECTING = 1,
    CHANNEL_STATE__READY = 2,
    CHANNEL_STATE__TRANSIENT_FAILURE = 3,
    CHANNEL_STATE__SHUTDOWN = 4,
};

// The service stub of one channel; shared, so a thread in a call keeps it alive across a reset.
struct PlayingStub;

// What the connection takes from the machine; tests replace each.
struct MatchConnectionSeams {
    // Blocking, bounded: can a TCP connection to the outside be opened?
    std::function<bool()> internetCheck;
    // The system clock in milliseconds since 1970 (the keep-alive ping's clock).
    std::function<int64_t()> clockMs;
    // A value in [-1, 1] for the back-off's jitter.
    std::function<double()> backoffJitter;
    // Waits the back-off delay; false when the wait should end the check (empty: a wait on the
    // connection's condition variable that a stop ends).
    std::function<bool(std::chrono::milliseconds)> backoffWait;
};

class MessageHandler {
public:
    explicit MessageHandler(MatchGameLink* game);
    // Stops whatever still runs.
    ~MessageHandler();

    MessageHandler(const MessageHandler&) = delete;
    MessageHandler& operator=(const MessageHandler&) = delete;

    // Drops the previous match's queues, starts the lobby connector's run and enters
    // MATCHMAKING_IN_PROGRESS. A connection still running from an earlier match is stopped first.
    void StartMatchmaking();
    // One step of the status machine; called once per frame while the status is not SETTING_UP_GAME.
    void UpdateConnection();
    // Main thread, first thing each frame: runs what the other threads handed over (a cancel after a
    // failed call; a stream that ended with the internet up). Returns true when the win without
    // rewards after a lost server is due, the status being SERVER_LOST from then on.
    bool ProcessHandOvers();
    // The frame's step (main thread): the hand-overs, then the status machine until the game is set
    // up; from then on, while connected, the oldest queued notification into notification.
    MatchFrame PollFrame(Lumex::Notification& notification);

    void StartServerThreads();
    bool JoinGame();
    // Ends the stream and stops every thread and the lobby worker; returns at once when nothing runs.
    void StopConnection();
    // Back to NONE: drops the channel and stub and asks a remaining lobby worker to cancel matchmaking.
    void ResetConnection();

    // Requests (main thread): numbered from 1 on, never reset; queued as deep copies.
    Lumex::Request& NewRequest(Lumex::Request& request);
    void EnqueueRequest(const Lumex::Request& request);
    void EnqueueMakeTurnRequest(const Lumex::MakeTurnRequest& turn);
    void EnqueueWinRequest(const Lumex::WinRequest& win);
    // The join or rejoin, sent at once and waited for (at most m_joinDeadline).
    bool SendJoinOrRejoin();
    // One call and the check of its answer; any thread.
    bool SendRequest(const Lumex::Request& request, std::chrono::milliseconds deadline);

    // Takes the oldest queued notification; false when none waits.
    bool TakeNotification(Lumex::Notification& notification);
    size_t NotificationCount();
    size_t QueuedRequestCount();

    void LogChannelState() const;

    // Thread bodies.
    void RunThreadMain();
    void RequestThreadLoop();
    void NotificationThreadLoop();
    void InternetCheckLoop();

    // Joins (unless it is the calling thread) and deletes the thread object.
    void JoinThread(std::unique_ptr<std::thread>& thread, const char* name);

    MatchGameLink* m_game;
    MatchConnectionSeams m_seams;
    // The multiplayer settings of a run; null: the process-wide record.
    const MultiplayerConfig* m_config = nullptr;

    std::atomic<bool> m_joinedGame { false };
    // Set by StartServerThreads, cleared by StopConnection (both under m_mutex).
    std::atomic<bool> m_running { false };
    int32_t m_requestCounter = 0;
    std::shared_ptr<PlayingStub> m_stub;
    // The notification stream's context; kept after the thread ends so a stop can still cancel it.
    std::shared_ptr<grpc::ClientContext> m_subscribtionContext;
    std::unique_ptr<std::thread> m_run_thread;
    std::unique_ptr<std::thread> m_notification_thread;
    std::unique_ptr<std::thread> m_request_thread;
    std::unique_ptr<std::thread> m_internet_thread;
    // Guards the queues, m_running, the channel, the stub, the stream context and the run thread's work.
    std::mutex m_mutex;
    // Signalled whenever the queues, m_running or m_status change.
    std::condition_variable m_wakeUp;
    std::shared_ptr<grpc::Channel> m_grpc_channel;
    std::atomic<int> m_channelState { CHANNEL_STATE__NOT_OBSERVED };
    std::deque<std::unique_ptr<Lumex::Notification>> m_notifications;
    NetworkConnector m_connector;
    std::atomic<NetworkStatus> m_status { NETWORK_STATUS__NONE };
    std::atomic<bool> m_connected { true };
    // While matchmaking: the lobby's connection is down (read each frame; the search popup says so).
    std::atomic<bool> m_lobbyUnreachable { false };
    std::deque<std::unique_ptr<Lumex::Request>> m_requests;
    std::atomic<bool> m_rejoin { false };
    std::string m_connectionString;
    // The match attribute the lobby gave with the game server; the join and any rejoin send it.
    std::string m_customAttribute;
    // The user name the notification thread subscribes with, copied on the main thread.
    std::string m_streamUserName;

    // Hand-overs to the main thread.
    std::atomic<bool> m_cancelRequested { false };
    std::atomic<bool> m_streamLost { false };
    std::atomic<bool> m_internetBack { false };
    ReconnectBackoff m_backoff;

    // Deadlines of the blocking join and of each queued request.
    std::chrono::milliseconds m_joinDeadline { 5000 };
    std::chrono::milliseconds m_requestDeadline { 10000 };
    // The keep-alive ping's period of the current run (ClientPingPeriodInSeconds).
    int64_t m_pingPeriodMs = 1000;

private:
    void SetStatus(NetworkStatus status);
    void WakeWaiters();
    bool InternetReachable();
    bool WaitForBackoff(std::chrono::milliseconds delay);
    std::unique_ptr<std::thread> StartThread(void (MessageHandler::*body)(), const char* name);
};

} // namespace Networking
