#pragma once
// The client of the lobby websocket service. Every incoming text frame becomes a LobbyMessage on a
// queue; a processing thread of the worker's own hands each one to the handler registered for its
// "type" and then takes one matchmaking step. Outgoing frames are "key: value\n" lines.
//
// Locking: m_mutex (the worker mutex) guards every member that more than one thread touches. Code
// that also holds the match connection's mutex takes that one first; the worker never takes it.
// Whoever sets or clears m_running or appends to m_messageQueue calls WakeUp() afterwards.

#include "Networking/LobbyState.h"
#include "Networking/base/Utils.h"
#include "Networking/base/WebSocket.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace Networking {

// One lobby message: its fields by key, one value per key.
using LobbyMessage = Utils::LineMap;
using LobbyHandler = std::function<void(const LobbyMessage&)>;
// The fields of an outgoing message by position (1, 2, ...): key and value.
using LobbyFieldList = std::map<int, std::pair<std::string, std::string>>;

namespace Websocket {

class WebsocketClient {
public:
    WebsocketClient() = default;
    virtual ~WebsocketClient() = default;

    WebsocketClient(const WebsocketClient&) = delete;
    WebsocketClient& operator=(const WebsocketClient&) = delete;

    virtual void OnLobbyMessage(const WebSocketMessagePtr& message) = 0;

    std::mutex m_mutex;
    WebSocket m_websocket;
    bool m_running = false;
};

} // namespace Websocket

class WebsocketWorker : public Websocket::WebsocketClient {
public:
    // gameMode: the game-mode text of the run, chosen on the main thread from the draft-arena flag.
    WebsocketWorker(const std::string& latencies, const std::string& gameMode);
    ~WebsocketWorker() override;

    // Runs on the websocket's thread with m_mutex held.
    void OnLobbyMessage(const Websocket::WebSocketMessagePtr& message) override;

    // The callback for m_websocket.setOnMessageCallback: hands messages on while m_running is set.
    Websocket::OnMessageCallback MessageForwarder();

    // Wakes the processing thread after m_running or m_messageQueue changed.
    void WakeUp();
    // Clears m_running, wakes the processing thread and closes the websocket (1000, "Normal closure").
    // Called without m_mutex held.
    void StopWorker();

    void LobbyProcessingLoop();
    void DispatchLobbyMessage(const LobbyMessage& message);
    void JoinLobbyFields(const LobbyFieldList& fields);
    void SendLobbyMessage();

    // The party and matchmaking protocol: fills m_handlers, and the step taken after every message.
    void RegisterLobbyHandlers();
    virtual void MatchmakingStep();

    // Requests: build the fields, send, then set m_state where the request moves it.
    void SendPartyInfoRequest();
    void SendPartyCreateRequest();
    void SendPartyJoinRequest(const std::string& partyId, const std::string& invitationToken);
    void SendPartyRejectRequest(const std::string& partyId);
    void SendStartMatchmakingRequest();
    void SendCancelMatchmakingRequest();
    void SendSetReadyConsentRequest(const std::string& matchId);

    // Handlers of the lobby's answers and notifications.
    void OnConnectNotif(const LobbyMessage& message);
    void OnPartyInfoResponse(const LobbyMessage& message);
    void OnPartyCreateResponse(const LobbyMessage& message);
    void OnPartyGetInvitedNotif(const LobbyMessage& message);
    void OnMatchmakingNotif(const LobbyMessage& message);
    void OnSetReadyConsentResponse(const LobbyMessage& message);
    void OnDsNotif(const LobbyMessage& message);

    std::string m_message;
    std::map<std::string, LobbyHandler> m_handlers;
    std::string m_requestId;
    std::string m_partyId;
    std::string m_matchId;
    std::string m_serverAddress;
    std::string m_customAttribute;
    std::unique_ptr<std::thread> m_processing_thread;
    std::deque<LobbyMessage> m_messageQueue;
    bool m_cancelMatchmaking = false;
    bool m_cancelSent = false;
    LobbyState m_state = LOBBY_STATE__IDLE;
    std::string m_latencies;
    // The "gameMode" of the start and cancel requests; a later run of the connector replaces it.
    std::string m_gameMode;

    // Signalled (with or without m_mutex held) whenever the processing thread may have work.
    std::condition_variable m_wakeUp;
    // Set by the destructor: the processing thread ends even if it was never started.
    bool m_quit = false;
    // The lobby's connection failed or closed and is not open again yet (the websocket keeps trying).
    bool m_lobbyUnreachable = false;
};

} // namespace Networking
