/*
 * Reaches the lobby for a matchmaking run off the main thread. Each run fetches the server list
 * with the access token and probes every listed server over UDP. The timings become a JSON object
 * of region to milliseconds. The run then either creates the lobby's websocket worker with that
 * list or re-arms the worker that already exists. Runs are numbered and chained, so each one
 * starts only after the previous one ends. A cancel marks every run numbered so far, so runs still
 * reaching the lobby leave the worker alone. Every access to the worker takes m_workerMutex before
 * the worker's own mutex.
 */
#include "Networking/NetworkConnector.h"

#include "Networking/MultiplayerConfig.h"
#include "Networking/ServerListReader.h"
#include "Networking/WebsocketWorker.h"
#include "Networking/base/Utils.h"
#include "core/Logger.h"
#include "core/Printable.h"
#include "platform/Platform.h"
#include "platform/UdpSocket.h"

#include <exception>
#include <sstream>

namespace Networking {

namespace {

// The clock in whole milliseconds; each reading is truncated before two are subtracted.
int64_t ReadClockMs()
{
    // If the frequency is below 1000 the divisor is zero; at 10 MHz each tick of the result is
    // 10000 counter units.
    return platform::ReadPerformanceCounter() / (platform::PerformanceFrequency() / 1000);
}

} // namespace

LobbyRunSettings LobbyRunSettings::FromConfig(const MultiplayerConfig& config, const std::string& accessToken,
                                              bool draftArena)
{
    LobbyRunSettings run;
    run.accessToken = accessToken;
    // A draft arena run asks the lobby for the draft game mode; any other run asks for the normal
    // one.
    run.gameMode = draftArena ? config.m_gameModeDraft : config.m_gameMode;
    run.serverListUrl = config.m_serverListUrl;
    run.webSocketHost = config.m_webSocketHost;
    return run;
}

NetworkConnector::NetworkConnector() = default;

NetworkConnector::~NetworkConnector()
{
    // Set before the wait, so a running task stops probing servers and never creates a worker.
    m_stopping = true;
    if (m_connectTask.valid()) {
        m_connectTask.wait();
    }
    // Runs only after the task has ended, so no task can create a worker after it is stopped.
    StopLobbyWorker();
}

void NetworkConnector::StartConnectTask(const LobbyRunSettings& run)
{
    // The previous task's future moves into the new task, which waits for it off the main thread.
    auto previous = std::make_shared<std::future<void>>(std::move(m_connectTask));
    // Run numbers start at 1, so a number of 0 only comes from a direct call and is never treated
    // as cancelled.
    const uint64_t runId = ++m_runCounter;
    // A future from std::async blocks in its destructor. Overwriting m_connectTask would therefore
    // stall the main thread, while here the old future is waited for and destroyed on the new
    // task's thread.
    m_connectTask = std::async(std::launch::async, [this, run, previous, runId] {
        if (previous->valid()) {
            previous->wait();
        }
        try {
            ConnectLobby(run, runId);
        } catch (const std::exception& error) {
            LOG_ERROR("Lobby connect task failed: " << error.what());
        }
    });
}

void NetworkConnector::ConnectLobby(const LobbyRunSettings& run, uint64_t runId)
{
    std::ostringstream latencies;
    latencies << "{";

    const Http::Header header { { "Authorization", "Bearer " + run.accessToken }, { "Accept", "application/json" } };
    Utils::LogHttpRequest(false, run.serverListUrl, header, "");
    const Http::Response response = Utils::HttpGet(run.serverListUrl, header);
    Utils::LogHttpResponse(response);

    // On failure the latency list stays "{}", and the lobby is still reached with it.
    if (!response.error.empty() || response.status_code != 200) {
        // One line that says why; the empty body would only add a parse error.
        LOG_ERROR("The server list could not be fetched from " << Printable(Utils::RedactSecrets(run.serverListUrl))
                  << ": " << (response.error.empty() ? "status " + std::to_string(response.status_code)
                                                     : Printable(response.error)));
    } else {
        try {
            MeasureServerLatencies(response.text, latencies);
        } catch (const Utils::JsonParseException& error) {
            LOG_ERROR("The server list is not usable: " << error.what());
        }
    }
    latencies << "}";
    const std::string list = latencies.str();
    LOG_INFO("latencies: " << list);

    if (m_stopping) {
        return;
    }
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    // Checked under the worker lock that the cancel takes after marking the run.
    if (runId != 0 && runId <= m_cancelledRun) {
        LOG_INFO("Matchmaking was cancelled while the lobby was being reached: the lobby is left alone");
        return;
    }
    if (m_websocketWorker) {
        WebsocketWorker& worker = *m_websocketWorker;
        {
            std::lock_guard<std::mutex> lock(worker.m_mutex);
            // Only the cancel flag: the sent flag is cleared by the next cancel. The worker keeps the
            // latency list it was created with; the game mode follows this run's choice.
            worker.m_cancelMatchmaking = false;
            worker.m_gameMode = run.gameMode;
            // A worker that is not idle goes back to CONNECTED. The empty message wakes its loop
            // so it acts on that state.
            if (worker.m_state != LOBBY_STATE__IDLE) {
                worker.m_state = LOBBY_STATE__CONNECTED;
                worker.m_messageQueue.push_back({});
            }
        }
        // Called after the worker's mutex is released, as in every wake-up here.
        worker.WakeUp();
        return;
    }

    m_websocketWorker = std::make_unique<WebsocketWorker>(list, run.gameMode);
    WebsocketWorker& worker = *m_websocketWorker;
    const Websocket::WebSocketHttpHeaders headers { { "Authorization", "Bearer " + run.accessToken } };
    {
        std::lock_guard<std::mutex> lock(worker.m_mutex);
        worker.m_websocket.setUrl(run.webSocketHost);
        worker.m_websocket.setExtraHeaders(headers);
        worker.m_websocket.setOnMessageCallback(worker.MessageForwarder());
        // m_running is set before start(), under the worker's mutex, so the worker never sees a
        // started socket that is not yet marked running.
        worker.m_running = true;
        worker.m_websocket.start();
    }
    worker.WakeUp();
}

void NetworkConnector::MeasureServerLatencies(const std::string& serverList, std::ostream& out)
{
    int written = 0;
    // A stop ends the loop with a partial list; ConnectLobby then returns before using it.
    for (const GameServerEntry& server : ReadServerList(serverList)) {
        if (m_stopping) {
            return;
        }
        // Such a region would break the hand-written JSON quoting below.
        if (!server.plainRegion) {
            LOG_ERROR("A server of the server list is left out: its region holds a quote, a backslash or a "
                      "control character");
            continue;
        }
        const unsigned ms = ProbeServer(server.ip, server.port);
        // Only servers actually written count, so a skipped first server leaves no leading comma.
        if (written++ > 0) {
            out << ",";
        }
        out << "\"" << server.region << "\":" << ms;
    }
}

unsigned NetworkConnector::ProbeServer(const std::string& ip, int port) const
{
    uint32_t address = 0;
    // A malformed address or a port outside 1 to 65535 counts as a failed probe, like every other
    // failure below.
    if (!platform::ParseIpv4Address(ip, address) || port < 1 || port > 65535) {
        return kProbeFailedMs;
    }
    platform::UdpSocket socket;
    // Connected: the system passes on only this server's datagrams.
    if (!socket.Open() || !socket.Connect(address, static_cast<uint16_t>(port))) {
        return kProbeFailedMs;
    }
    // An 8-byte zero datagram; the time is read just before sending, so only the send and the wait
    // are measured.
    const char probe[8] = {};
    const int64_t sentAt = ReadClockMs();
    if (!socket.Send(probe, sizeof(probe))) {
        return kProbeFailedMs;
    }
    char answer[8];
    // The wait is bounded by m_probeTimeoutMs; a timeout or error counts as failed.
    if (socket.Receive(answer, sizeof(answer), m_probeTimeoutMs) != platform::UdpReceiveResult::Received) {
        return kProbeFailedMs;
    }
    return static_cast<unsigned>(ReadClockMs() - sentAt);
}

bool NetworkConnector::HasWorker()
{
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    return m_websocketWorker != nullptr;
}

bool NetworkConnector::ReadLobbyState(LobbyState& state)
{
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    // Without a worker, state is left unchanged.
    if (!m_websocketWorker) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_websocketWorker->m_mutex);
    state = m_websocketWorker->m_state;
    return true;
}

bool NetworkConnector::ReadGameServer(std::string& serverAddress, std::string& customAttribute)
{
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    if (!m_websocketWorker) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_websocketWorker->m_mutex);
    serverAddress = m_websocketWorker->m_serverAddress;
    customAttribute = m_websocketWorker->m_customAttribute;
    return true;
}

bool NetworkConnector::IsLobbyUnreachable()
{
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    if (!m_websocketWorker) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_websocketWorker->m_mutex);
    return m_websocketWorker->m_lobbyUnreachable;
}

bool NetworkConnector::CancelMatchmaking()
{
    // Marked before the lock and even when no worker exists, so a run still reaching the lobby
    // returns instead of creating one.
    m_cancelledRun = m_runCounter;
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    if (!m_websocketWorker) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_websocketWorker->m_mutex);
        m_websocketWorker->m_cancelMatchmaking = true;
        // Clearing the sent flag makes the worker send the cancel again; the empty message wakes
        // it to do so.
        m_websocketWorker->m_cancelSent = false;
        m_websocketWorker->m_messageQueue.push_back({});
    }
    m_websocketWorker->WakeUp();
    return true;
}

void NetworkConnector::StopLobbyWorker()
{
    std::lock_guard<std::mutex> workerLock(m_workerMutex);
    if (!m_websocketWorker) {
        return;
    }
    // Stopped and destroyed under m_workerMutex, so no reader can reach the worker in between.
    m_websocketWorker->StopWorker();
    m_websocketWorker.reset();
}

} // namespace Networking
