/*
 * Runs the lobby worker's two sides. MessageForwarder's callback runs on the websocket's thread:
 * it queues each incoming text frame under m_mutex and signals m_wakeUp. The processing thread,
 * started in the constructor, waits for m_running and then handles queued messages one at a time,
 * each followed by a matchmaking step. StopWorker clears m_running and the destructor sets m_quit;
 * either one wakes the thread so the loop ends, and the destructor joins the thread before
 * stopping the websocket.
 */
#include "Networking/WebsocketWorker.h"

#include "Networking/NetworkingConstants.h"
#include "core/Logger.h"
#include "core/Printable.h"

#include <chrono>
#include <exception>

namespace Networking {

namespace {

// A wake-up that was not signalled (a caller that changed the queue without WakeUp) is still seen
// this often; signalled wake-ups are immediate.
constexpr auto kWakeUpFallback = std::chrono::milliseconds(250);

} // namespace

WebsocketWorker::WebsocketWorker(const std::string& latencies, const std::string& gameMode)
    : m_requestId(kLobbyRequestId)
    , m_latencies(latencies)
    , m_gameMode(gameMode)
{
    RegisterLobbyHandlers();
    // Handlers are registered before the thread starts, so the loop never reads m_handlers while
    // it is still being filled.
    m_processing_thread = std::make_unique<std::thread>(&WebsocketWorker::LobbyProcessingLoop, this);
}

WebsocketWorker::~WebsocketWorker()
{
    {
        // m_quit is set under m_mutex, so the loop cannot miss it between checking its flags and
        // starting to wait.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
    }
    m_wakeUp.notify_all();
    if (m_processing_thread) {
        // A thread cannot join itself, so when the destructor runs on the processing thread, that
        // thread is detached instead.
        if (m_processing_thread->joinable() && m_processing_thread->get_id() != std::this_thread::get_id()) {
            m_processing_thread->join();
        } else {
            LOG_ERROR("m_processing_thread is not joibable!");
            if (m_processing_thread->joinable()) {
                m_processing_thread->detach();
            }
        }
    }
    // The websocket goes before the members its callback reaches: no message arrives from here on.
    m_websocket.stop();
}

Websocket::OnMessageCallback WebsocketWorker::MessageForwarder()
{
    return [this](const Websocket::WebSocketMessagePtr& message) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Frames that arrive before m_running is set, or after shutdown has begun, are dropped
        // rather than queued.
        if (m_running && !m_quit) {
            OnLobbyMessage(message);
        }
    };
}

void WebsocketWorker::WakeUp()
{
    m_wakeUp.notify_all();
}

void WebsocketWorker::StopWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = false;
    }
    WakeUp();
    m_websocket.stop(1000, "Normal closure");
}

void WebsocketWorker::OnLobbyMessage(const Websocket::WebSocketMessagePtr& message)
{
    using Websocket::WebSocketMessageType;
    switch (message->type) {
    case WebSocketMessageType::Message:
        LOG_INFO("websocket received: " << Utils::RedactSecrets(message->str));
        m_messageQueue.push_back(Utils::ParseHeaderLines(message->str));
        m_wakeUp.notify_all();
        break;
    case WebSocketMessageType::Open:
        LOG_INFO("Connection established");
        m_lobbyUnreachable = false;
        break;
    case WebSocketMessageType::Error:
        LOG_INFO("Connection error: " << message->errorInfo.reason);
        m_lobbyUnreachable = true;
        break;
    case WebSocketMessageType::Close:
        // The state stays; the websocket reconnects by itself. Until it is open again the search
        // popup says the lobby is gone.
        if (message->closeInfo.remote) {
            // Only a close started by the server marks the lobby unreachable; a close from this
            // side, as in StopWorker, leaves the flag as it was.
            LOG_INFO("Connection closed: " << message->closeInfo.code << " " << Printable(message->closeInfo.reason));
            m_lobbyUnreachable = true;
        }
        break;
    default:
        // Pings, pongs and fragments change nothing.
        break;
    }
}

void WebsocketWorker::LobbyProcessingLoop()
{
    LOG_INFO("Waiting for websocket client starts...");
    std::unique_lock<std::mutex> lock(m_mutex);
    // wait_for releases m_mutex while it waits, so other threads can change the flags; both are
    // checked again after each wake-up or timeout.
    while (!m_running && !m_quit) {
        m_wakeUp.wait_for(lock, kWakeUpFallback);
    }
    if (m_running && !m_quit) {
        lock.unlock();
        LOG_INFO("Websocket client started.");
        lock.lock();
        for (;;) {
            if (!m_running || m_quit) {
                break;
            }
            if (m_messageQueue.empty()) {
                m_wakeUp.wait_for(lock, kWakeUpFallback);
                continue;
            }
            // The message stays on the queue until its handler has run, and both calls are wrapped
            // in try blocks. A message whose handler throws is therefore still popped, rather than
            // being dispatched again on every pass.
            const LobbyMessage message = m_messageQueue.front();
            try {
                DispatchLobbyMessage(message);
            } catch (const std::exception& error) {
                LOG_ERROR("Handling of a lobby message failed: " << error.what());
            } catch (...) {
                LOG_ERROR("Handling of a lobby message failed");
            }
            m_messageQueue.pop_front();
            try {
                MatchmakingStep();
            } catch (const std::exception& error) {
                LOG_ERROR("Matchmaking step failed: " << error.what());
            } catch (...) {
                LOG_ERROR("Matchmaking step failed");
            }
        }
    }
    LOG_INFO("Breaking websocket loop");
}

void WebsocketWorker::DispatchLobbyMessage(const LobbyMessage& message)
{
    if (message.empty()) {
        return; // a wake-up: only the matchmaking step runs
    }
    const auto type = message.find("type");
    if (type == message.end()) {
        LOG_ERROR("Received message does not have field \"type\"");
        return;
    }
    const auto handler = m_handlers.find(type->second);
    if (handler == m_handlers.end()) {
        LOG_ERROR("Type " << Printable(type->second) << " is not registered");
        return;
    }
    LOG_INFO("Type = " << type->second);
    handler->second(message);
}

void WebsocketWorker::JoinLobbyFields(const LobbyFieldList& fields)
{
    if (fields.empty()) {
        return;
    }
    // An empty list leaves the previous m_message in place. Fields go out in position order, so
    // {1: type=partyInfoRequest, 2: id=X} gives "type: partyInfoRequest\nid: X\n".
    m_message.clear();
    for (const auto& [position, field] : fields) {
        m_message += field.first + ": " + field.second + "\n";
    }
}

void WebsocketWorker::SendLobbyMessage()
{
    LOG_INFO("Sending: " << Utils::RedactSecrets(m_message));
    m_websocket.send(m_message);
}

} // namespace Networking
