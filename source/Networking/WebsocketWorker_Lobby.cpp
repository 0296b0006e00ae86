// The party and matchmaking protocol of the lobby worker: the handler registry, the requests, the
// handlers and the step taken after every message. Everything here runs on the processing thread
// with the worker mutex held.
#include "Networking/WebsocketWorker.h"

#include "core/Logger.h"
#include "core/Printable.h"
#include "platform/UdpSocket.h"

#include <cstdint>

namespace Networking {

namespace {

// Decimal digits only, 1 to 65535.
bool IsLobbyPort(const std::string& text)
{
    // Capping the text at five digits keeps value at 99999 or less before the range check. For
    // example, "08080" passes as 8080, while "0" and "65536" fail the range test.
    if (text.empty() || text.size() > 5) {
        return false;
    }
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The value of key, or null when the message lacks it.
const std::string* Field(const LobbyMessage& message, const char* key)
{
    const auto found = message.find(key);
    // The pointer refers into message, so it is valid only while that message lives, which here is
    // the handler's run.
    return found == message.end() ? nullptr : &found->second;
}

} // namespace

void WebsocketWorker::RegisterLobbyHandlers()
{
    // emplace keeps the first handler registered for a type; a later add with the same type does
    // nothing.
    const auto add = [this](const char* type, LobbyHandler handler) { m_handlers.emplace(type, std::move(handler)); };
    add("connectNotif", [this](const LobbyMessage& message) { OnConnectNotif(message); });
    add("partyInfoResponse", [this](const LobbyMessage& message) { OnPartyInfoResponse(message); });
    add("partyCreateResponse", [this](const LobbyMessage& message) { OnPartyCreateResponse(message); });
    add("partyGetInvitedNotif", [this](const LobbyMessage& message) { OnPartyGetInvitedNotif(message); });
    // Any startMatchmakingResponse moves the state on; its code field is not read.
    add("startMatchmakingResponse", [this](const LobbyMessage&) { m_state = LOBBY_STATE__MATCHMAKING_STARTED; });
    add("matchmakingNotif", [this](const LobbyMessage& message) { OnMatchmakingNotif(message); });
    add("setReadyConsentResponse", [this](const LobbyMessage& message) { OnSetReadyConsentResponse(message); });
    add("dsNotif", [this](const LobbyMessage& message) { OnDsNotif(message); });
    // Accepted and ignored: the step that follows every message still runs.
    for (const char* type : { "partyInviteResponse", "partyJoinResponse", "partyJoinNotif", "partyDataUpdateNotif",
                              "partyLeaveResponse", "partyLeaveNotif", "setReadyConsentNotif",
                              "systemComponentsStatus", "cancelMatchmakingResponse" }) {
        // Registering these types keeps DispatchLobbyMessage from logging them as unregistered.
        add(type, [](const LobbyMessage&) {});
    }
}

void WebsocketWorker::MatchmakingStep()
{
    // The step turns the state left by the last handler into the next request. Each Send sets a
    // *_REQUESTED state that no case matches, so the step sends nothing more until the lobby
    // answers. For example: CONNECTED sends partyInfoRequest; a code "0" answer gives IN_PARTY;
    // the next step then sends startMatchmakingRequest.
    if (!m_cancelMatchmaking) {
        LOG_INFO("m_state = " << static_cast<int>(m_state));
        switch (m_state) {
        case LOBBY_STATE__CONNECTED:
            SendPartyInfoRequest();
            break;
        case LOBBY_STATE__IN_PARTY:
        case LOBBY_STATE__PARTY_CREATED:
        // A timed-out search is restarted with the same game mode and latencies.
        case LOBBY_STATE__MATCHMAKING_TIMEOUT:
            SendStartMatchmakingRequest();
            break;
        case LOBBY_STATE__NO_PARTY:
            SendPartyCreateRequest();
            break;
        case LOBBY_STATE__MATCH_FOUND:
            SendSetReadyConsentRequest(m_matchId);
            break;
        default:
            break;
        }
    } else if (!m_cancelSent) {
        // Once a cancel is flagged, the state machine stops and a single cancel request goes out;
        // the connector's CancelMatchmaking clears m_cancelSent to allow another.
        SendCancelMatchmakingRequest();
        m_cancelSent = true;
    }
}

// ---- requests ----

void WebsocketWorker::SendPartyInfoRequest()
{
    // Every request carries the same id, set in the constructor, so answers are told apart by
    // their type rather than their id.
    JoinLobbyFields({ { 1, { "type", "partyInfoRequest" } }, { 2, { "id", m_requestId } } });
    SendLobbyMessage();
    m_state = LOBBY_STATE__PARTY_INFO_REQUESTED;
}

void WebsocketWorker::SendPartyCreateRequest()
{
    JoinLobbyFields({ { 1, { "type", "partyCreateRequest" } }, { 2, { "id", m_requestId } } });
    SendLobbyMessage();
    m_state = LOBBY_STATE__PARTY_CREATE_REQUESTED;
}

void WebsocketWorker::SendPartyJoinRequest(const std::string& partyId, const std::string& invitationToken)
{
    JoinLobbyFields({ { 1, { "type", "partyJoinRequest" } },
                      { 2, { "id", m_requestId } },
                      { 3, { "partyID", partyId } },
                      { 4, { "invitationToken", invitationToken } } });
    // Join and reject leave m_state alone, so an invitation does not disturb the request the
    // worker is waiting on.
    SendLobbyMessage();
}

void WebsocketWorker::SendPartyRejectRequest(const std::string& partyId)
{
    JoinLobbyFields({ { 1, { "type", "partyRejectRequest" } }, { 2, { "id", m_requestId } }, { 3, { "partyID", partyId } } });
    SendLobbyMessage();
}

void WebsocketWorker::SendStartMatchmakingRequest()
{
    JoinLobbyFields({ { 1, { "type", "startMatchmakingRequest" } },
                      { 2, { "id", m_requestId } },
                      { 3, { "gameMode", m_gameMode } },
                      { 4, { "latencies", m_latencies } } });
    SendLobbyMessage();
    m_state = LOBBY_STATE__MATCHMAKING_REQUESTED;
}

void WebsocketWorker::SendCancelMatchmakingRequest()
{
    JoinLobbyFields({ { 1, { "type", "cancelMatchmakingRequest" } },
                      { 2, { "id", m_requestId } },
                      { 3, { "gameMode", m_gameMode } },
                      { 4, { "isTempParty", "false" } } });
    SendLobbyMessage();
    // CANCEL_REQUESTED matches no step case, and with m_cancelMatchmaking set the step sends
    // nothing after this.
    m_state = LOBBY_STATE__CANCEL_REQUESTED;
}

void WebsocketWorker::SendSetReadyConsentRequest(const std::string& matchId)
{
    JoinLobbyFields({ { 1, { "type", "setReadyConsentRequest" } }, { 2, { "id", m_requestId } }, { 3, { "matchId", matchId } } });
    SendLobbyMessage();
    m_state = LOBBY_STATE__READY_CONSENT_REQUESTED;
}

// ---- handlers ----

void WebsocketWorker::OnConnectNotif(const LobbyMessage& message)
{
    const std::string* session = Field(message, "lobbySessionID");
    if (!session) {
        LOG_ERROR("connectNotif does not contain field \"lobbySessionID\"");
        return;
    }
    // An empty session id raises no error but leaves the state unchanged, so no party request
    // follows.
    if (!session->empty()) {
        m_state = LOBBY_STATE__CONNECTED;
    }
}

void WebsocketWorker::OnPartyInfoResponse(const LobbyMessage& message)
{
    const std::string* code = Field(message, "code");
    if (!code) {
        LOG_ERROR("partyInfoResponse does not contain field \"code\"");
        return;
    }
    // Any code other than "0", an empty one included, counts as having no party, and the next step
    // creates one.
    if (*code == "0") {
        // A party without an id still lets matchmaking go on; only the log line needs the id.
        if (const std::string* partyId = Field(message, "partyID")) {
            LOG_INFO("partyID = " << *partyId);
        }
        m_state = LOBBY_STATE__IN_PARTY;
    } else {
        m_state = LOBBY_STATE__NO_PARTY;
    }
}

void WebsocketWorker::OnPartyCreateResponse(const LobbyMessage& message)
{
    // The state moves before the id check, so matchmaking starts even when the answer lacks
    // partyID; m_partyId then stays empty.
    m_state = LOBBY_STATE__PARTY_CREATED;
    const std::string* partyId = Field(message, "partyID");
    if (!partyId) {
        LOG_ERROR("partyCreateResponse does not contain field \"paryID\"");
        return;
    }
    LOG_INFO("partyID = " << *partyId);
    m_partyId = *partyId;
}

void WebsocketWorker::OnPartyGetInvitedNotif(const LobbyMessage& message)
{
    const std::string* partyId = Field(message, "partyID");
    if (!partyId) {
        LOG_ERROR("Invitation to pary does not contain field \"partyID\"");
        return;
    }
    const std::string* invitationToken = Field(message, "invitationToken");
    if (!invitationToken) {
        LOG_ERROR("Invitation to pary does not contain field \"invitationToken\"");
        return;
    }
    // m_partyId is set only by a party-create answer. A worker that created its own party rejects
    // invitations, and one that did not joins the inviting party.
    if (m_partyId.empty()) {
        SendPartyJoinRequest(*partyId, *invitationToken);
    } else {
        SendPartyRejectRequest(*partyId);
    }
}

void WebsocketWorker::OnMatchmakingNotif(const LobbyMessage& message)
{
    const std::string* matchId = Field(message, "matchId");
    if (!matchId) {
        LOG_ERROR("matchmakingNotif does not contain field \"matchId\"");
        return;
    }
    // The matchId check comes first, so after a cancel a notification without matchId still logs
    // an error. Dropping the others keeps the state from reaching MATCH_FOUND while the step only
    // sends the cancel.
    if (m_cancelMatchmaking) {
        LOG_INFO("matchmakingNotif after the cancel of matchmaking dropped");
        return;
    }
    m_matchId = *matchId;
    const std::string* status = Field(message, "status");
    // A missing status counts as a found match; only the exact text "timeout" restarts the search.
    if (status && *status == "timeout") {
        m_state = LOBBY_STATE__MATCHMAKING_TIMEOUT;
        LOG_INFO("Machmaking request timeout. Trying again...");
    } else {
        m_state = LOBBY_STATE__MATCH_FOUND;
    }
}

void WebsocketWorker::OnSetReadyConsentResponse(const LobbyMessage& message)
{
    // The state moves whatever the code is; a code other than "0" is only logged, and the worker
    // then waits for dsNotif.
    m_state = LOBBY_STATE__READY_CONSENT_ACCEPTED;
    const std::string* code = Field(message, "code");
    if (!code) {
        LOG_ERROR("setReadyConsentResponse does not contain field \"code\"");
    } else if (*code != "0") {
        LOG_ERROR("setReadyConsentResponse code = " << Printable(*code));
    }
}

void WebsocketWorker::OnDsNotif(const LobbyMessage& message)
{
    if (m_cancelMatchmaking) {
        LOG_INFO("dsNotif after the cancel of matchmaking dropped");
        return;
    }
    const std::string* status = Field(message, "status");
    if (!status) {
        LOG_ERROR("dsNotif does not contain field \"status\"");
        return;
    }
    // Statuses other than "BUSY" are skipped without a log line; only a busy server's notification
    // is read for an address.
    if (*status != "BUSY") {
        return;
    }
    LOG_INFO("I AM READY TO CONNECT TO THE SERVER");
    const std::string* ip = Field(message, "ip");
    if (!ip) {
        LOG_ERROR("dsNotif does not contain field \"ip\"");
        return;
    }
    const std::string* port = Field(message, "port");
    if (!port) {
        LOG_ERROR("dsNotif does not contain field \"port\"");
        return;
    }
    // The address goes into a channel target: only a dotted IPv4 address and a port 1-65535 will do;
    // anything else counts as missing and the search goes on.
    uint32_t parsedAddress = 0;
    // parsedAddress serves only as the check; m_serverAddress keeps the ip text as it arrived.
    if (!platform::ParseIpv4Address(*ip, parsedAddress)) {
        LOG_ERROR("dsNotif field \"ip\" is not a dotted IPv4 address");
        return;
    }
    if (!IsLobbyPort(*port)) {
        LOG_ERROR("dsNotif field \"port\" is not a port from 1 to 65535");
        return;
    }
    const std::string* customAttribute = Field(message, "customAttribute");
    if (!customAttribute) {
        return; // wait for a later dsNotif that carries it
    }
    // Only here, with every field valid, does the state reach SERVER_READY. For example, ip
    // "a.b.c.d" and port "7777" give "a.b.c.d:7777" for ReadGameServer.
    m_serverAddress = *ip + ":" + *port;
    m_customAttribute = *customAttribute;
    m_state = LOBBY_STATE__SERVER_READY;
}

} // namespace Networking
