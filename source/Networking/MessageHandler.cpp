/*
 * Runs the client side of a match connection as a status machine that the main thread advances
 * once per frame through PollFrame. Matchmaking goes through m_connector until the lobby reports a
 * game server. A run thread then creates the gRPC channel and stub, the main thread waits for
 * READY, sends the join (or a rejoin after lost internet) and starts a notification thread that
 * queues streamed notifications. A request thread sends queued requests only while the status is
 * SETTING_UP_GAME. Worker threads report back through flags and the atomic m_status that the main
 * thread reads on its next frame, with queues, channel and stub shared under m_mutex and m_wakeUp
 * woken on status changes and new requests.
 */
#include "Networking/MessageHandler.h"

#include "Networking/MatchGameLink.h"
#include "Networking/MultiplayerConfig.h"
#include "core/Logger.h"
#include "platform/InternetCheck.h"

#include "service.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <exception>
#include <iostream>
#include <random>
#include <system_error>

namespace Networking {

// Held by shared_ptr, so a thread that copied it under the mutex keeps the stub alive through its
// call even if ResetConnection drops m_stub.
struct PlayingStub {
    explicit PlayingStub(const std::shared_ptr<grpc::Channel>& channel)
        : stub(Lumex::Playing::NewStub(channel))
    {
    }
    std::unique_ptr<Lumex::Playing::Stub> stub;
};

namespace {

// Keep-alive agreed with the game server: a ping every 10 s, answered within 5 s.
constexpr int kKeepAliveTimeMs = 10000;
constexpr int kKeepAliveTimeoutMs = 5000;

std::shared_ptr<grpc::Channel> CreateMatchChannel(const std::string& target)
{
    grpc::ChannelArguments args;
    // A connection of its own, even when two matches run in one process (tests).
    args.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
    args.SetInt(GRPC_ARG_KEEPALIVE_TIME_MS, kKeepAliveTimeMs);
    args.SetInt(GRPC_ARG_KEEPALIVE_TIMEOUT_MS, kKeepAliveTimeoutMs);
    // Pings go out even with no call open, and 0 removes the limit on pings without data, so an
    // idle match connection is still probed.
    args.SetInt(GRPC_ARG_KEEPALIVE_PERMIT_WITHOUT_CALLS, 1);
    args.SetInt(GRPC_ARG_HTTP2_MAX_PINGS_WITHOUT_DATA, 0);
    // The channel's own reconnects follow the internet check's back-off: from 1 s, at most 30 s.
    args.SetInt(GRPC_ARG_INITIAL_RECONNECT_BACKOFF_MS, static_cast<int>(ReconnectBackoff::kInitialSeconds * 1000));
    args.SetInt(GRPC_ARG_MIN_RECONNECT_BACKOFF_MS, static_cast<int>(ReconnectBackoff::kInitialSeconds * 1000));
    args.SetInt(GRPC_ARG_MAX_RECONNECT_BACKOFF_MS, static_cast<int>(ReconnectBackoff::kMaxSeconds * 1000));
    // Creating the channel does not connect it; connecting starts when GetState(true) or a call
    // asks for it.
    return grpc::CreateCustomChannel(target, grpc::InsecureChannelCredentials(), args);
}

const char* ChannelStateName(int state)
{
    switch (state) {
    case CHANNEL_STATE__IDLE: return "IDLE";
    case CHANNEL_STATE__CONNECTING: return "CONNECTING";
    case CHANNEL_STATE__READY: return "READY";
    case CHANNEL_STATE__TRANSIENT_FAILURE: return "TRANSIENT_FAILURE";
    case CHANNEL_STATE__SHUTDOWN: return "SHUTDOWN";
    default: return "UNKNOWN";
    }
}

} // namespace

const char* NetworkStatusName(int status)
{
    switch (status) {
    case NETWORK_STATUS__NONE: return "NETWORK_STATUS__NONE";
    case NETWORK_STATUS__MATCHMAKING_IN_PROGRESS: return "NETWORK_STATUS__MATCHMAKING_IN_PROGRESS";
    case NETWORK_STATUS__MATCHMAKING_DONE: return "NETWORK_STATUS__MATCHMAKING_DONE";
    case NETWORK_STATUS__CONNECTED_TO_SERVER: return "NETWORK_STATUS__CONNECTED_TO_SERVER";
    case NETWORK_STATUS__CONNECTION_DONE: return "NETWORK_STATUS__CONNECTION_DONE";
    case NETWORK_STATUS__SETTING_UP_GAME: return "NETWORK_STATUS__SETTING_UP_GAME";
    case NETWORK_STATUS__INTERNET_ISSUE: return "NETWORK_STATUS__INTERNET_ISSUE";
    case NETWORK_STATUS__SERVER_LOST: return "NETWORK_STATUS__SERVER_LOST";
    default: return "UNKNOWN";
    }
}

MessageHandler::MessageHandler(MatchGameLink* game)
    : m_game(game)
{
    m_seams.internetCheck = [] {
        return platform::CheckTcpReachable(platform::kDefaultInternetCheckAddress, platform::kInternetCheckTimeoutMs);
    };
    m_seams.clockMs = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    // Only the internet-check thread draws from it, one thread at a time.
    auto random = std::make_shared<std::mt19937>(std::random_device {}());
    // The generator is captured by shared_ptr, so every copy of this lambda draws from one
    // sequence.
    m_seams.backoffJitter = [random] { return std::uniform_real_distribution<double>(-1.0, 1.0)(*random); };
}

MessageHandler::~MessageHandler()
{
    // StopConnection returns early when m_running is already false, so the internet thread is
    // joined here as well; JoinThread ignores a null handle.
    StopConnection();
    JoinThread(m_internet_thread, "m_internet_thread");
}

void MessageHandler::SetStatus(NetworkStatus status)
{
    // Every change wakes the request thread, whose wait predicate reads m_status.
    m_status = status;
    WakeWaiters();
}

void MessageHandler::WakeWaiters()
{
    // Taking the mutex orders a change made without it before a waiter's next check: no lost wake-up.
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_wakeUp.notify_all();
}

bool MessageHandler::InternetReachable()
{
    // With no check installed, the internet counts as down.
    return m_seams.internetCheck ? m_seams.internetCheck() : false;
}

std::unique_ptr<std::thread> MessageHandler::StartThread(void (MessageHandler::*body)(), const char* name)
{
    try {
        // std::thread throws std::system_error when no thread can be created. The caller then gets
        // null, and JoinThread later treats that as nothing to join.
        return std::make_unique<std::thread>(body, this);
    } catch (const std::system_error& error) {
        LOG_ERROR("Could not start " << name << ": " << error.what());
        return nullptr;
    }
}

void MessageHandler::StartMatchmaking()
{
    // A failed join or a lost server can leave a connection running; a new run starts clean.
    StopConnection();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared under the mutex like every other access to the two queues.
        m_requests.clear();
        m_notifications.clear();
    }
    m_cancelRequested = false;
    m_streamLost = false;
    m_internetBack = false;
    m_lobbyUnreachable = false;
    m_rejoin = false;
    m_joinedGame = false;
    m_customAttribute.clear();
    m_connector.m_gameServerAddress.clear();
    // The back-off restarts from its first delay for this run.
    m_backoff.Reset();

    try {
        // m_config, when set, takes the place of the global configuration.
        const MultiplayerConfig& config = m_config ? *m_config : MultiplayerConfig::GetInstance();
        const LobbyRunSettings run = LobbyRunSettings::FromConfig(config, m_game->AccessToken(), m_game->DraftArena());
        m_pingPeriodMs = config.m_clientPingPeriodMs;
        m_connector.StartConnectTask(run);
    } catch (const std::exception& error) {
        LOG_ERROR("Matchmaking can't start: " << error.what());
    }
    // Reached whether or not the start above threw.
    SetStatus(NETWORK_STATUS__MATCHMAKING_IN_PROGRESS);
    LOG_INFO("Changed status to NETWORK_STATUS__MATCHMAKING_IN_PROGRESS");
}

void MessageHandler::UpdateConnection()
{
    // Each case takes at most one step of the machine and returns; the next frame continues from
    // whatever status that step set.
    switch (m_status.load()) {
    case NETWORK_STATUS__NONE:
    case NETWORK_STATUS__SETTING_UP_GAME:
        return;

    case NETWORK_STATUS__MATCHMAKING_IN_PROGRESS: {
        // Refreshed every frame while searching, so the flag follows the connector's latest view.
        m_lobbyUnreachable = m_connector.IsLobbyUnreachable();
        LobbyState state = LOBBY_STATE__IDLE;
        // No readable state, or any state other than SERVER_READY, means keep waiting.
        if (!m_connector.ReadLobbyState(state) || state != LOBBY_STATE__SERVER_READY) {
            return;
        }
        m_lobbyUnreachable = false;
        // The attribute is kept for the join and any rejoin: the worker is gone by the time of a rejoin.
        m_connector.ReadGameServer(m_connector.m_gameServerAddress, m_customAttribute);
        // The status moves on right after, so OnMatchFound runs once per found match.
        m_game->OnMatchFound();
        m_game->DisableGuiButton("MULTIPLAYER_SEARCH_CANCEL");
        SetStatus(NETWORK_STATUS__MATCHMAKING_DONE);
        LOG_INFO("Changed status to NETWORK_STATUS__MATCHMAKING_DONE");
        return;
    }

    case NETWORK_STATUS__MATCHMAKING_DONE:
        // Sets CONNECTED_TO_SERVER and starts the run thread, which builds the channel.
        StartServerThreads();
        return;

    case NETWORK_STATUS__CONNECTED_TO_SERVER: {
        // Once READY is seen the channel is not polled again. GetState(true) also asks an idle
        // channel to start connecting.
        if (m_channelState != CHANNEL_STATE__READY) {
            std::shared_ptr<grpc::Channel> channel;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Copied under the mutex because the run thread sets the pointer, and the channel
                // is then used outside the lock.
                channel = m_grpc_channel;
            }
            if (channel) {
                const int state = channel->GetState(true);
                if (state != m_channelState) {
                    m_channelState = state;
                    LogChannelState();
                }
            } else {
                // The run thread has not stored the channel yet, so the next frame tries again.
                LOG_INFO("m_grpc_channel is not created yet");
            }
        }
        if (m_channelState == CHANNEL_STATE__READY) {
            // The join itself happens on the next frame, in the CONNECTION_DONE case.
            SetStatus(NETWORK_STATUS__CONNECTION_DONE);
            // The text names the status being left, as it always has.
            LOG_INFO("Changed status to NETWORK_STATUS__CONNECTED_TO_SERVER");
            m_game->DisableGuiButton("MULTIPLAYER_SEARCH_CANCEL");
        }
        return;
    }

    case NETWORK_STATUS__CONNECTION_DONE:
        // JoinGame moves the status to SETTING_UP_GAME unless its failure handling set another
        // one. A success makes the next join a plain join again.
        if (JoinGame()) {
            m_rejoin = false;
        } else {
            LOG_ERROR("Could not join the game");
        }
        return;

    case NETWORK_STATUS__INTERNET_ISSUE:
        if (!m_internetBack) {
            // The checks run on a thread of their own with back-off; the frame goes on.
            if (!m_internet_thread && m_running) {
                m_internet_thread = StartThread(&MessageHandler::InternetCheckLoop, "m_internet_thread");
            }
            return;
        }
        // The internet is back, so the old connection is torn down and the same game server is
        // joined again, reusing m_connectionString and m_customAttribute.
        m_internetBack = false;
        // Also joins the internet thread, which returned right after setting m_internetBack.
        StopConnection();
        SetStatus(NETWORK_STATUS__MATCHMAKING_DONE);
        LOG_INFO("Changed status to NETWORK_STATUS__MATCHMAKING_DONE");
        // Set before StartServerThreads, so the run thread keeps the stored address instead of the
        // lobby's, which it cleared on the first connection.
        m_rejoin = true;
        // Cleared so that SendJoinOrRejoin sends the rejoin instead of returning early.
        m_joinedGame = false;
        StartServerThreads();
        return;

    case NETWORK_STATUS__SERVER_LOST:
        // Logged once, when the status was set; the stop does nothing once the threads are gone.
        StopConnection();
        m_rejoin = false;
        return;
    }
}

bool MessageHandler::ProcessHandOvers()
{
    // exchange clears the flag as it reads it, so a cancel raised again by a worker during this
    // call waits for the next frame and is not lost.
    if (m_cancelRequested.exchange(false)) {
        m_game->CancelMatchmaking();
    }
    if (!m_streamLost) {
        return false;
    }
    // A stream loss seen outside a set-up game is dropped.
    if (m_status != NETWORK_STATUS__SETTING_UP_GAME) {
        m_streamLost = false;
        return false;
    }
    // What the stream delivered before it ended is played first: it may hold the end of the match.
    if (m_connected && NotificationCount() > 0) {
        // m_streamLost stays set, so this check repeats each frame until the queue is drained.
        return false;
    }
    m_streamLost = false;
    // Any other match state makes the loss count for nothing.
    if (!m_game->MatchStarted() || m_game->OpponentLeft() || m_game->MatchEnded()) {
        return false;
    }
    // PollFrame stores the true result in frame.serverLostVictory, and the SERVER_LOST case of
    // UpdateConnection then stops the connection.
    SetStatus(NETWORK_STATUS__SERVER_LOST);
    LOG_INFO("Changed status to NETWORK_STATUS__SERVER_LOST");
    return true;
}

MatchFrame MessageHandler::PollFrame(Lumex::Notification& notification)
{
    MatchFrame frame;
    // What the other threads handed over comes first: it may cancel or end the match.
    frame.serverLostVictory = ProcessHandOvers();
    // Outside a set-up game the frame only advances the status machine and takes no notification.
    if (m_status != NETWORK_STATUS__SETTING_UP_GAME) {
        UpdateConnection();
        return frame;
    }
    // Until the run thread sets m_connected, or after an UNAVAILABLE call clears it, the frame
    // reports no set-up game.
    if (!m_connected) {
        return frame;
    }
    frame.setUp = true;
    // One notification per frame: a burst is played out over as many frames, in order.
    frame.notificationTaken = TakeNotification(notification);
    return frame;
}

void MessageHandler::StartServerThreads()
{
    // The status changes first, so from the next frame UpdateConnection polls the new channel.
    SetStatus(NETWORK_STATUS__CONNECTED_TO_SERVER);
    // Each connection waits for its own channel to be READY.
    m_channelState = CHANNEL_STATE__NOT_OBSERVED;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set before the threads start, so a stop from here on finds them and ends them.
        LOG_INFO("Set m_running = true");
        m_running = true;
    }
    // Threads of an earlier connection are joined before their handles are replaced, because
    // destroying a joinable std::thread calls std::terminate.
    JoinThread(m_run_thread, "m_run_thread");
    m_run_thread = StartThread(&MessageHandler::RunThreadMain, "m_run_thread");
    JoinThread(m_request_thread, "m_request_thread");
    m_request_thread = StartThread(&MessageHandler::RequestThreadLoop, "m_request_thread");
}

// Holds m_mutex from start to end, so readers of m_grpc_channel and m_stub under the mutex see
// either the old pair or the new pair, never a mix.
void MessageHandler::RunThreadMain()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = true;
    // A rejoin keeps the earlier address, because the lobby's copy was cleared after the first
    // connection.
    if (!m_rejoin) {
        m_connectionString = m_connector.m_gameServerAddress;
    }
    if (m_connectionString.empty()) {
        LOG_ERROR("current connection string is empty!");
    }
    LOG_INFO("Creating grpc channel for connection string " << m_connectionString << " ...");
    m_grpc_channel = CreateMatchChannel(m_connectionString);
    // The lobby's address is used up here, and later connections to this match read
    // m_connectionString.
    m_connector.m_gameServerAddress.clear();
    // GetState(true) starts connecting at once, and UpdateConnection then watches for READY.
    m_channelState = m_grpc_channel->GetState(true);
    LogChannelState();
    m_stub = std::make_shared<PlayingStub>(m_grpc_channel);
}

bool MessageHandler::JoinGame()
{
    // Joining waits for the run thread to finish, so m_stub is in place before the join request
    // goes out.
    if (m_run_thread && m_run_thread->joinable()) {
        JoinThread(m_run_thread, "m_run_thread");
    } else {
        LOG_ERROR("Can't join run_thread");
    }
    // Another thread may have changed the status since this case was chosen, and then nothing is
    // sent.
    if (m_status != NETWORK_STATUS__CONNECTION_DONE) {
        LOG_ERROR("You are not connected to server! You can't join the game yet!");
        return false;
    }
    const bool rejoin = m_rejoin;
    const bool joined = SendJoinOrRejoin();
    if (joined) {
        LOG_INFO("Successfully joined the game");
        if (rejoin) {
            // A successful rejoin restarts the back-off, so a later outage begins again at the
            // first delay.
            m_backoff.Reset();
        }
        // Any earlier notification thread, which ends on its own once its stream fails, is joined
        // before a new one takes its handle.
        JoinThread(m_notification_thread, "m_notification_thread");
        // The name is read here on the main thread, so the notification thread never calls into
        // the game object.
        m_streamUserName = m_game->UserName();
        m_notification_thread = StartThread(&MessageHandler::NotificationThreadLoop, "m_notification_thread");
    } else {
        LOG_ERROR("Couldn't join the game");
    }
    // A status that the call's failure handling set (INTERNET_ISSUE) is kept: it leads to a rejoin.
    NetworkStatus expected = NETWORK_STATUS__CONNECTION_DONE;
    if (m_status.compare_exchange_strong(expected, NETWORK_STATUS__SETTING_UP_GAME)) {
        WakeWaiters();
    }
    return joined;
}

void MessageHandler::StopConnection()
{
    // With nothing running there is nothing to stop, so repeated calls return at once.
    if (!m_running) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        LOG_INFO("Set m_running = false");
        m_running = false;
        m_joinedGame = false;
        // A context the notification thread stores from here on is never read from: it sees m_running.
        if (m_subscribtionContext) {
            // TryCancel makes a Read that is blocked on the stream return false, so the
            // notification thread sees m_running false and leaves.
            m_subscribtionContext->TryCancel();
        } else {
            LOG_ERROR("m_subscribtionContext is not inialized!");
        }
    }
    // Wakes the request thread and any back-off wait, so they see m_running false.
    m_wakeUp.notify_all();
    // Each join blocks until that thread has seen m_running false and returned.
    JoinThread(m_notification_thread, "m_notification_thread");
    m_connector.StopLobbyWorker();
    JoinThread(m_run_thread, "m_run_thread");
    JoinThread(m_request_thread, "m_request_thread");
    JoinThread(m_internet_thread, "m_internet_thread");
}

void MessageHandler::ResetConnection()
{
    // NONE comes first, so UpdateConnection does nothing while the channel and stub are dropped.
    SetStatus(NETWORK_STATUS__NONE);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A thread that already copied the stub keeps it alive through its own shared_ptr until
        // its call ends.
        m_grpc_channel.reset();
        m_stub.reset();
    }
    m_connector.CancelMatchmaking();
    m_joinedGame = false;
    LOG_INFO("Changed status to NETWORK_STATUS__NONE");
}

void MessageHandler::JoinThread(std::unique_ptr<std::thread>& thread, const char* name)
{
    if (!thread) {
        return;
    }
    if (thread->joinable()) {
        if (thread->get_id() == std::this_thread::get_id()) {
            // Never the case by design; a thread can't wait for itself.
            LOG_ERROR("A thread can't join itself: " << name);
            thread->detach();
        } else {
            thread->join();
        }
    } else {
        LOG_WARNING("Thread is not joinable: " << name);
    }
    // Reset in every case, so the handle is null afterwards and a second call returns at once.
    thread.reset();
}

void MessageHandler::LogChannelState() const
{
    LOG_INFO("GRPC channel state is " << ChannelStateName(m_channelState));
}

// ---- requests ----

Lumex::Request& MessageHandler::NewRequest(Lumex::Request& request)
{
    // Clear drops any fields set before, so each request carries only its own id, user and
    // payload.
    request.Clear();
    // Each request takes the next counter value, cut to 32 bits, and SendRequest checks that the
    // answer carries the same id.
    request.set_request_id(static_cast<uint32_t>(++m_requestCounter));
    request.set_user_id(m_game->UserName());
    return request;
}

void MessageHandler::EnqueueRequest(const Lumex::Request& request)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The queue stores its own copy, so the caller's message may go out of scope.
        m_requests.push_back(std::make_unique<Lumex::Request>(request));
    }
    // Notified after the lock is released; the waiter rechecks its predicate under the mutex, so
    // no wake-up is lost.
    m_wakeUp.notify_all();
}

void MessageHandler::EnqueueMakeTurnRequest(const Lumex::MakeTurnRequest& turn)
{
    Lumex::Request request;
    NewRequest(request);
    // The turn is copied into the request's payload case.
    request.mutable_make_turn()->CopyFrom(turn);
    EnqueueRequest(request);
}

void MessageHandler::EnqueueWinRequest(const Lumex::WinRequest& win)
{
    LOG_INFO("Adding Win request to queue");
    Lumex::Request request;
    NewRequest(request);
    request.mutable_win()->CopyFrom(win);
    EnqueueRequest(request);
}

size_t MessageHandler::QueuedRequestCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts only requests not yet taken, so one that is being sent is no longer counted.
    return m_requests.size();
}

void MessageHandler::RequestThreadLoop()
{
    for (;;) {
        std::unique_ptr<Lumex::Request> request;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Nothing goes out before the game is set up, nor while the connection is broken.
            m_wakeUp.wait(lock, [this] {
                return !m_running || (m_status == NETWORK_STATUS__SETTING_UP_GAME && !m_requests.empty());
            });
            // A stop ends the loop even with requests still queued, and the next StartMatchmaking
            // clears them.
            if (!m_running) {
                return;
            }
            // Taken out of the queue before the blocking call, so the lock is not held while
            // sending.
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        // A request whose call fails is not sent again.
        SendRequest(*request, m_requestDeadline);
    }
}

bool MessageHandler::SendRequest(const Lumex::Request& request, std::chrono::milliseconds deadline)
{
    std::shared_ptr<PlayingStub> stub;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stub = m_stub;
    }
    // If ResetConnection has dropped the stub, the request is not sent.
    if (!stub) {
        LOG_ERROR("m_stub is not initiallized");
        return false;
    }
    grpc::ClientContext context;
    // Each call gets a fresh context with its own deadline, because a ClientContext serves a
    // single call.
    context.set_deadline(std::chrono::system_clock::now() + deadline);
    Lumex::Response response;
    const grpc::Status status = stub->stub->ProcessRequest(&context, request, &response);

    if (!status.ok()) {
        const int code = status.error_code();
        LOG_ERROR("Error code " << code << ": " << status.error_message());
        // Clearing m_connected makes PollFrame report no set-up game from the next frame.
        if (code == grpc::StatusCode::UNAVAILABLE) {
            m_connected = false;
            // The cancel stops and resets the connection: it runs on the main thread's next frame.
            m_cancelRequested = true;
        } else if (code == grpc::StatusCode::UNKNOWN) {
            // With the internet down, the main thread takes the INTERNET_ISSUE path to a rejoin.
            // In either case the game is asked to cancel matchmaking.
            if (!InternetReachable()) {
                SetStatus(NETWORK_STATUS__INTERNET_ISSUE);
                LOG_INFO("set m_status = NetworkStatus::NETWORK_STATUS__INTERNET_ISSUE");
            }
            LOG_INFO("grpc::StatusCode::UNKNOWN received");
            m_cancelRequested = true;
        } else {
            // Other codes, such as an exceeded deadline, are only logged.
            LOG_ERROR("status.error_code() = " << code);
        }
        return false;
    }

    // An answer carrying another request's id counts as a failure.
    if (response.request_id() != request.request_id()) {
        LOG_ERROR("Wrong request_id returned: expected " << request.request_id() << ", actual " << response.request_id());
        return false;
    }
    // A join or rejoin is answered with its own case; any other answer joins nothing.
    const bool join = request.Data_case() == Lumex::Request::kJoinGame;
    const bool rejoin = request.Data_case() == Lumex::Request::kRejoinGame;
    if ((join && response.Data_case() != Lumex::Response::kJoinGame) ||
        (rejoin && response.Data_case() != Lumex::Response::kRejoinGame)) {
        LOG_ERROR("The answer to the " << (join ? "join" : "rejoin") << " carries case " << response.Data_case()
                                        << " instead of its own");
        return false;
    }
    switch (response.Data_case()) {
    case Lumex::Response::kJoinGame:
        // Only SUCCESS returns true; each listed error and any unlisted code returns false.
        switch (response.join_game().return_code()) {
        case Lumex::JoinGameResponse::SUCCESS:
            LOG_INFO("JoinResponse result is SUCCESS");
            return true;
        case Lumex::JoinGameResponse::ERROR_CLIENT_ACCESS_TOKEN_NOT_PROVIDED:
            LOG_ERROR("Failed joining the game: client access token not provided");
            return false;
        case Lumex::JoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE:
            LOG_ERROR("Failed joining the game: wrong custom attribute.");
            return false;
        case Lumex::JoinGameResponse::ERROR_THIS_USER_ALREADY_JOINED:
            LOG_ERROR("Failed joining the game: this user already joined the game");
            return false;
        default:
            LOG_ERROR("Failed joining the game: unknown reason");
            return false;
        }
    case Lumex::Response::kRejoinGame:
        switch (response.rejoin_game().return_code()) {
        case Lumex::RejoinGameResponse::SUCCESS:
            LOG_INFO("RejoinResponse result is SUCCESS");
            return true;
        case Lumex::RejoinGameResponse::ERROR_WRONG_CUSTOM_ATTRIBUTE:
            LOG_ERROR("Failed rejoining the game: wrong custom attribute.");
            return false;
        case Lumex::RejoinGameResponse::ERROR_USER_NOT_FOUND:
            LOG_ERROR("Failed rejoining the game: user not found");
            return false;
        default:
            LOG_ERROR("Failed rejoining the game: unknown reason");
            return false;
        }
    default:
        // The Result flag is not read: any answer with the right id counts as success.
        return true;
    }
}

bool MessageHandler::SendJoinOrRejoin()
{
    // A repeated join reports success without sending a second request.
    if (m_joinedGame) {
        LOG_ERROR("Player already joined the game!");
        return true;
    }
    Lumex::Request request;
    // A rejoin carries only the custom attribute, while a join also carries the access token.
    if (m_rejoin) {
        LOG_INFO("Sending rejoin request");
        NewRequest(request);
        request.mutable_rejoin_game()->set_custom_attribute(m_customAttribute);
    } else {
        LOG_INFO("Sending join request");
        std::cout << "SENDING JOIN GAME" << std::endl;
        NewRequest(request);
        Lumex::JoinGameRequest* join = request.mutable_join_game();
        join->set_client_access_token(m_game->AccessToken());
        join->set_custom_attribute(m_customAttribute);
    }
    // Joins use m_joinDeadline rather than the request deadline. Only a success is recorded, so a
    // failed join can be sent again later.
    m_joinedGame = SendRequest(request, m_joinDeadline);
    return m_joinedGame;
}

// ---- notifications ----

bool MessageHandler::TakeNotification(Lumex::Notification& notification)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty queue returns false and leaves notification untouched.
    if (m_notifications.empty()) {
        return false;
    }
    // The message is moved out, and its emptied holder is popped right after.
    notification = std::move(*m_notifications.front());
    m_notifications.pop_front();
    return true;
}

size_t MessageHandler::NotificationCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_notifications.size();
}

void MessageHandler::NotificationThreadLoop()
{
    // Shared with m_subscribtionContext, so StopConnection can cancel the call from another thread
    // while this thread still uses it.
    auto context = std::make_shared<grpc::ClientContext>();
    // The metadata and the subscribe request both carry the name that JoinGame fixed on the main
    // thread.
    context->AddMetadata("user-id", m_streamUserName);
    std::shared_ptr<PlayingStub> stub;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A stop that came before the context was stored had nothing to cancel, and this check
        // catches it.
        if (!m_running) {
            LOG_INFO("Breaking notification reader as m_running=false");
            return;
        }
        // A stop cancels the context it finds here, also before the call has started.
        m_subscribtionContext = context;
        stub = m_stub;
    }
    if (!stub) {
        LOG_ERROR("m_stub is not initiallized");
        return;
    }
    Lumex::NotificationSubscribeRequest subscribe;
    subscribe.set_user_id(m_streamUserName);
    // A server-streaming call, in which each Read blocks until a notification arrives or the
    // stream ends.
    std::unique_ptr<grpc::ClientReader<Lumex::Notification>> reader = stub->stub->ProcessNotification(context.get(), subscribe);

    for (;;) {
        {
            // m_running is checked under the mutex before each blocking Read.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running) {
                LOG_INFO("Breaking notification reader as m_running=false");
                break;
            }
        }
        auto notification = std::make_unique<Lumex::Notification>();
        // Queued for PollFrame, which polls every frame, so no wake-up is sent.
        if (reader->Read(notification.get())) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_notifications.push_back(std::move(notification));
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_running) {
                // The client's own stop cancelled the stream: not a lost connection, never a win.
                LOG_INFO("Breaking notification reader as m_running=false");
                break;
            }
        }
        LOG_WARNING("reader->Read() returned FALSE.");
        // A started stream is not read again: the thread decides once and ends; a rejoin is the way back.
        if (!InternetReachable()) {
            // The main thread's INTERNET_ISSUE case then starts the checker and later the rejoin.
            SetStatus(NETWORK_STATUS__INTERNET_ISSUE);
            LOG_INFO("set m_status = NetworkStatus::NETWORK_STATUS__INTERNET_ISSUE");
        } else {
            // With the internet up, the server itself is taken as lost, and ProcessHandOvers
            // decides on the main thread what that means for the match.
            m_streamLost = true;
        }
        break;
    }
    // Finishing releases the call; after a failed read it returns at once, else the cancel ends it.
    context->TryCancel();
    reader->Finish();
}

// ---- lost internet ----

bool MessageHandler::WaitForBackoff(std::chrono::milliseconds delay)
{
    // When a wait function is installed it is used instead, and its result counts only while the
    // connection still runs.
    if (m_seams.backoffWait) {
        return m_seams.backoffWait(delay) && m_running;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for returns true when m_running went false before the delay ran out, so the negation
    // makes true mean the full delay passed with the connection still running.
    return !m_wakeUp.wait_for(lock, delay, [this] { return !m_running; });
}

void MessageHandler::InternetCheckLoop()
{
    // The jitter source is handed to the back-off each time the loop starts.
    m_backoff.SetJitter(m_seams.backoffJitter);
    for (;;) {
        const double seconds = m_backoff.NextDelaySeconds();
        // Rounded to the nearest millisecond: 1.5 s gives 1500.5, so 1500 ms, and 0.0004 s gives
        // 0.9, so 0 ms.
        if (!WaitForBackoff(std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0 + 0.5)))) {
            // A stop during the wait ends the loop without another check.
            return;
        }
        if (InternetReachable()) {
            LOG_INFO("The internet is reachable again");
            // The main thread reads this flag in its INTERNET_ISSUE case, and this thread ends
            // after one success.
            m_internetBack = true;
            return;
        }
    }
}

} // namespace Networking
