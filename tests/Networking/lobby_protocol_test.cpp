// The lobby protocol's handlers, requests and matchmaking step, driven the way the processing thread
// drives them (dispatch, then one step, under the worker mutex) with no network: the websocket is
// never started, so m_message and the "Sending: " log show what would go out.
#include "LogCapture.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/NetworkConnector.h"
#include "Networking/WebsocketWorker.h"

#include <gtest/gtest.h>

using namespace Networking;

namespace {

// The worker is built with the latency list {"eu":12} and the game mode "extreme_arena", and both
// reappear in every startMatchmakingRequest frame below. Each helper takes m_worker.m_mutex, the
// same lock the processing thread holds.
class LobbyProtocolTest : public ::testing::Test {
protected:
    // What the processing loop does with one queued message.
    void Deliver(const LobbyMessage& message)
    {
        // The handler and the step run under a single lock, so the step acts on exactly the state
        // the handler left and nothing can slip in between them.
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        m_worker.DispatchLobbyMessage(message);
        m_worker.MatchmakingStep();
    }

    // The handler alone, without the step.
    void Handle(const LobbyMessage& message)
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        m_worker.DispatchLobbyMessage(message);
    }

    LobbyState State()
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        // The state is copied out while the lock is held, so a test can compare it after the lock
        // has been released.
        return m_worker.m_state;
    }

    void SetState(LobbyState state)
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        m_worker.m_state = state;
    }

    // The trailing "\n" ends the type, so a frame whose type only starts with the given name is
    // not counted.
    size_t Sent(const std::string& type) const { return m_log.Count("Sending: type: " + type + "\n"); }

    LogCapture m_log;
    WebsocketWorker m_worker { "{\"eu\":12}", "extreme_arena" };
};

TEST_F(LobbyProtocolTest, EveryListedTypeIsRegisteredOnce)
{
    const char* types[] = { "connectNotif", "partyInfoResponse", "partyCreateResponse", "partyGetInvitedNotif",
                            "startMatchmakingResponse", "matchmakingNotif", "setReadyConsentResponse", "dsNotif",
                            "partyInviteResponse", "partyJoinResponse", "partyJoinNotif", "partyDataUpdateNotif",
                            "partyLeaveResponse", "partyLeaveNotif", "setReadyConsentNotif", "systemComponentsStatus",
                            "cancelMatchmakingResponse" };
    // The map size equals the list length, and each listed type is found once, so no listed type
    // is missing and no unlisted one is registered.
    EXPECT_EQ(m_worker.m_handlers.size(), std::size(types));
    for (const char* type : types) {
        SCOPED_TRACE(type);
        EXPECT_EQ(m_worker.m_handlers.count(type), 1u);
    }
    // An ignored type changes nothing and still gets its step.
    SetState(LOBBY_STATE__MATCHMAKING_STARTED);
    // partyJoinNotif is registered but leaves the state as it was. The step still runs after it
    // and logs the state.
    Deliver({ { "type", "partyJoinNotif" }, { "partyID", "p" } });
    EXPECT_EQ(State(), LOBBY_STATE__MATCHMAKING_STARTED);
    EXPECT_TRUE(m_log.Contains(": m_state = 8\n"));
}

TEST_F(LobbyProtocolTest, StepSendsByState)
{
    // The frame is the "key: value" lines, each ending in a newline, that the step puts into
    // m_message. It is compared exactly, so field order matters.
    const struct {
        LobbyState from;
        const char* frame; // empty: nothing sent
        LobbyState to;
    } cases[] = {
        { LOBBY_STATE__CONNECTED, "type: partyInfoRequest\nid: iv_ronkdo_aqltngu_cp\n", LOBBY_STATE__PARTY_INFO_REQUESTED },
        { LOBBY_STATE__NO_PARTY, "type: partyCreateRequest\nid: iv_ronkdo_aqltngu_cp\n", LOBBY_STATE__PARTY_CREATE_REQUESTED },
        { LOBBY_STATE__IN_PARTY,
          "type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: {\"eu\":12}\n",
          LOBBY_STATE__MATCHMAKING_REQUESTED },
        { LOBBY_STATE__PARTY_CREATED,
          "type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: {\"eu\":12}\n",
          LOBBY_STATE__MATCHMAKING_REQUESTED },
        { LOBBY_STATE__MATCHMAKING_TIMEOUT,
          "type: startMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nlatencies: {\"eu\":12}\n",
          LOBBY_STATE__MATCHMAKING_REQUESTED },
        { LOBBY_STATE__MATCH_FOUND, "type: setReadyConsentRequest\nid: iv_ronkdo_aqltngu_cp\nmatchId: m-7\n",
          LOBBY_STATE__READY_CONSENT_REQUESTED },
        { LOBBY_STATE__IDLE, "", LOBBY_STATE__IDLE },
        { LOBBY_STATE__PARTY_INFO_REQUESTED, "", LOBBY_STATE__PARTY_INFO_REQUESTED },
        { LOBBY_STATE__MATCHMAKING_STARTED, "", LOBBY_STATE__MATCHMAKING_STARTED },
        { LOBBY_STATE__CANCEL_REQUESTED, "", LOBBY_STATE__CANCEL_REQUESTED },
        { LOBBY_STATE__READY_CONSENT_ACCEPTED, "", LOBBY_STATE__READY_CONSENT_ACCEPTED },
        { LOBBY_STATE__SERVER_READY, "", LOBBY_STATE__SERVER_READY },
    };
    // matchId, message and state are reset under the lock before every case. Deliver({}) passes an
    // empty message, so only the step acts on the chosen state.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        {
            std::lock_guard<std::mutex> lock(m_worker.m_mutex);
            m_worker.m_matchId = "m-7";
            m_worker.m_message.clear();
            m_worker.m_state = c.from;
        }
        const size_t before = m_log.Count("Sending: ");
        Deliver({});
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        EXPECT_EQ(m_worker.m_message, c.frame);
        // Each frame logs exactly one "Sending: " line. States with an empty frame send nothing
        // and keep their state.
        EXPECT_EQ(m_log.Count("Sending: "), before + (*c.frame ? 1 : 0));
        EXPECT_EQ(m_worker.m_state, c.to);
    }
}

// Only the exact code "0" counts as being in a party and leads to the start request. "00" and "11"
// both lead to creating a party.
TEST_F(LobbyProtocolTest, PartyInfoCodeZeroOnlyMeansInParty)
{
    const struct {
        LobbyMessage message;
        LobbyState state;
        const char* sent;
    } cases[] = {
        { { { "type", "partyInfoResponse" }, { "code", "0" }, { "partyID", "p-1" } }, LOBBY_STATE__MATCHMAKING_REQUESTED, "startMatchmakingRequest" },
        { { { "type", "partyInfoResponse" }, { "code", "00" } }, LOBBY_STATE__PARTY_CREATE_REQUESTED, "partyCreateRequest" },
        { { { "type", "partyInfoResponse" }, { "code", "11" } }, LOBBY_STATE__PARTY_CREATE_REQUESTED, "partyCreateRequest" },
        // A party without an id: in a party all the same, and nothing escapes the handler.
        { { { "type", "partyInfoResponse" }, { "code", "0" } }, LOBBY_STATE__MATCHMAKING_REQUESTED, "startMatchmakingRequest" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.at("code"));
        // The state is reset to PARTY_INFO_REQUESTED before every message, so each case starts
        // from the point where the info answer is awaited.
        SetState(LOBBY_STATE__PARTY_INFO_REQUESTED);
        const size_t before = Sent(c.sent);
        Deliver(c.message);
        EXPECT_EQ(State(), c.state);
        EXPECT_EQ(Sent(c.sent), before + 1);
    }
    // partyID is logged only when the answer carries it, once in all four cases, and is not stored
    // in m_partyId.
    EXPECT_EQ(m_log.Count("partyID = p-1\n"), 1u);
    EXPECT_EQ(m_log.Count("partyID = "), 1u);
    std::lock_guard<std::mutex> lock(m_worker.m_mutex);
    EXPECT_TRUE(m_worker.m_partyId.empty()); // the info answer's id is not kept
}

// Only the handler runs, with no step, so nothing is sent and the state after the handler can be
// checked directly. partyCreateResponse and setReadyConsentResponse still move the state even when
// a field is missing.
TEST_F(LobbyProtocolTest, MissingFieldsGiveTheirEntriesAndKeepTheState)
{
    const struct {
        LobbyMessage message;
        const char* entry;
        LobbyState state; // after the handler, from MATCHMAKING_STARTED
    } cases[] = {
        { { { "type", "connectNotif" } }, "connectNotif does not contain field \"lobbySessionID\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "partyInfoResponse" } }, "partyInfoResponse does not contain field \"code\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "partyCreateResponse" } }, "partyCreateResponse does not contain field \"paryID\"", LOBBY_STATE__PARTY_CREATED },
        { { { "type", "partyGetInvitedNotif" }, { "invitationToken", "t" } }, "Invitation to pary does not contain field \"partyID\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "partyGetInvitedNotif" }, { "partyID", "p" } }, "Invitation to pary does not contain field \"invitationToken\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "matchmakingNotif" }, { "status", "done" } }, "matchmakingNotif does not contain field \"matchId\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "setReadyConsentResponse" } }, "setReadyConsentResponse does not contain field \"code\"", LOBBY_STATE__READY_CONSENT_ACCEPTED },
        { { { "type", "dsNotif" }, { "ip", "1.2.3.4" } }, "dsNotif does not contain field \"status\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "dsNotif" }, { "status", "BUSY" }, { "port", "1" } }, "dsNotif does not contain field \"ip\"", LOBBY_STATE__MATCHMAKING_STARTED },
        { { { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "1.2.3.4" } }, "dsNotif does not contain field \"port\"", LOBBY_STATE__MATCHMAKING_STARTED },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        SetState(LOBBY_STATE__MATCHMAKING_STARTED);
        const size_t before = m_log.Count("ERROR: ");
        Handle(c.message);
        // The entry must appear after ": " and end in a newline, so it has to be the whole logged
        // message and not part of a longer one.
        EXPECT_EQ(m_log.Count(std::string(": ") + c.entry + "\n"), 1u);
        EXPECT_EQ(m_log.Count("ERROR: "), before + 1);
        EXPECT_EQ(State(), c.state);
    }
    EXPECT_EQ(m_log.Count("Sending: "), 0u);
}

TEST_F(LobbyProtocolTest, InvitationIsJoinedBeforeAPartyAndRejectedAfter)
{
    SetState(LOBBY_STATE__MATCHMAKING_STARTED);
    // m_partyId is still empty here, so the invitation is joined. Joining sends the join request
    // without changing the state.
    Deliver({ { "type", "partyGetInvitedNotif" }, { "partyID", "p-9" }, { "invitationToken", "inv-secret" } });
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        EXPECT_EQ(m_worker.m_message, "type: partyJoinRequest\nid: iv_ronkdo_aqltngu_cp\npartyID: p-9\ninvitationToken: inv-secret\n");
        EXPECT_EQ(m_worker.m_state, LOBBY_STATE__MATCHMAKING_STARTED);
    }
    // The create answer stores "mine" as m_partyId, and the step then moves on from PARTY_CREATED.
    // SetState puts the state back so the second invitation meets the same state as the first.
    Deliver({ { "type", "partyCreateResponse" }, { "partyID", "mine" } });
    SetState(LOBBY_STATE__MATCHMAKING_STARTED);
    Deliver({ { "type", "partyGetInvitedNotif" }, { "partyID", "p-10" }, { "invitationToken", "inv-secret" } });
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        EXPECT_EQ(m_worker.m_message, "type: partyRejectRequest\nid: iv_ronkdo_aqltngu_cp\npartyID: p-10\n");
        EXPECT_EQ(m_worker.m_partyId, "mine");
        EXPECT_EQ(m_worker.m_state, LOBBY_STATE__MATCHMAKING_STARTED);
    }
    // The frame in m_message holds the real token, but the log shows <redacted> in its place, and
    // the token text appears nowhere in the log.
    EXPECT_TRUE(m_log.Contains("Sending: type: partyJoinRequest\nid: iv_ronkdo_aqltngu_cp\npartyID: p-9\ninvitationToken: <redacted>\n"));
    EXPECT_FALSE(m_log.Contains("inv-secret"));
}

TEST_F(LobbyProtocolTest, ServerNotificationAndLateConsentAnswer)
{
    SetState(LOBBY_STATE__READY_CONSENT_REQUESTED);
    // Another status, or BUSY without the attribute: nothing changes.
    Deliver({ { "type", "dsNotif" }, { "status", "CREATING" }, { "ip", "10.0.0.1" }, { "port", "7000" } });
    EXPECT_FALSE(m_log.Contains("I AM READY"));
    // Status CREATING is ignored. BUSY without customAttribute logs the ready line once but keeps
    // the state and logs no error.
    Deliver({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "10.0.0.1" }, { "port", "7000" } });
    EXPECT_EQ(State(), LOBBY_STATE__READY_CONSENT_REQUESTED);
    EXPECT_EQ(m_log.Count(": I AM READY TO CONNECT TO THE SERVER\n"), 1u);
    EXPECT_FALSE(m_log.Contains("ERROR"));

    // BUSY with customAttribute moves the state to SERVER_READY, joins ip and port as "ip:port"
    // and stores the attribute.
    Deliver({ { "type", "dsNotif" }, { "status", "BUSY" }, { "ip", "10.0.0.1" }, { "port", "7000" }, { "customAttribute", "m-3" } });
    {
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        EXPECT_EQ(m_worker.m_state, LOBBY_STATE__SERVER_READY);
        EXPECT_EQ(m_worker.m_serverAddress, "10.0.0.1:7000");
        EXPECT_EQ(m_worker.m_customAttribute, "m-3");
    }
    // A consent answer that arrives after the server notice still sets READY_CONSENT_ACCEPTED, and
    // its non-zero code is logged as an error.
    Deliver({ { "type", "setReadyConsentResponse" }, { "code", "5" } });
    EXPECT_EQ(State(), LOBBY_STATE__READY_CONSENT_ACCEPTED);
    EXPECT_TRUE(m_log.Contains("ERROR: ") && m_log.Contains(": setReadyConsentResponse code = 5\n"));
}

TEST_F(LobbyProtocolTest, ConnectAndMatchmakingNotifications)
{
    // An empty lobbySessionID leaves the worker in IDLE.
    Deliver({ { "type", "connectNotif" }, { "lobbySessionID", "" } });
    EXPECT_EQ(State(), LOBBY_STATE__IDLE);
    SetState(LOBBY_STATE__SERVER_READY);
    // From SERVER_READY, a non-empty session id counts as connected, and the same step then sends
    // partyInfoRequest.
    Deliver({ { "type", "connectNotif" }, { "lobbySessionID", "s-1" } });
    EXPECT_EQ(State(), LOBBY_STATE__PARTY_INFO_REQUESTED); // connected, then the step asked for the party

    Deliver({ { "type", "startMatchmakingResponse" } });
    EXPECT_EQ(State(), LOBBY_STATE__MATCHMAKING_STARTED);
    // Each timeout status makes the step send the start request again and move to
    // MATCHMAKING_REQUESTED, so two timeouts give two requests.
    for (int i = 0; i < 2; ++i) {
        Deliver({ { "type", "matchmakingNotif" }, { "matchId", "m-1" }, { "status", "timeout" } });
        EXPECT_EQ(State(), LOBBY_STATE__MATCHMAKING_REQUESTED);
    }
    EXPECT_EQ(m_log.Count(": Machmaking request timeout. Trying again...\n"), 2u);
    EXPECT_EQ(Sent("startMatchmakingRequest"), 2u);

    // A matchmakingNotif without a status stores the matchId, and the step asks for ready consent
    // for that match.
    Deliver({ { "type", "matchmakingNotif" }, { "matchId", "m-2" } });
    std::lock_guard<std::mutex> lock(m_worker.m_mutex);
    EXPECT_EQ(m_worker.m_matchId, "m-2");
    EXPECT_EQ(m_worker.m_message, "type: setReadyConsentRequest\nid: iv_ronkdo_aqltngu_cp\nmatchId: m-2\n");
    EXPECT_EQ(m_worker.m_state, LOBBY_STATE__READY_CONSENT_REQUESTED);
}

TEST_F(LobbyProtocolTest, CancelIsSentOnceAndSilencesTheStep)
{
    SetState(LOBBY_STATE__MATCHMAKING_STARTED);
    {
        // The cancel flags are set directly. cancelSent false means the cancel request has not
        // gone out yet.
        std::lock_guard<std::mutex> lock(m_worker.m_mutex);
        m_worker.m_cancelMatchmaking = true;
        m_worker.m_cancelSent = false;
    }
    Deliver({});
    Deliver({ { "type", "matchmakingNotif" }, { "matchId", "m-1" } });
    // With the cancel flag set, the step sends one cancel and then nothing more. No "m_state = "
    // line is logged, even after this answer has moved the state to IN_PARTY, a state from which
    // the step would otherwise send a start request.
    Deliver({ { "type", "partyInfoResponse" }, { "code", "0" } });
    Deliver({});
    EXPECT_EQ(Sent("cancelMatchmakingRequest"), 1u);
    EXPECT_EQ(m_log.Count("Sending: "), 1u);
    EXPECT_TRUE(m_log.Contains("Sending: type: cancelMatchmakingRequest\nid: iv_ronkdo_aqltngu_cp\ngameMode: extreme_arena\nisTempParty: false\n"));
    EXPECT_EQ(m_log.Count("m_state = "), 0u);
    // Handlers still move the state while the cancel flag is set.
    EXPECT_EQ(State(), LOBBY_STATE__IN_PARTY);
}

TEST(LobbyRunSettings, GameModeFollowsTheDraftFlag)
{
    MultiplayerConfig config;
    config.m_gameMode = "extreme_arena";
    config.m_gameModeDraft = "draft_arena";
    config.m_serverListUrl = "http://127.0.0.1:1/servers";
    config.m_webSocketHost = "ws://127.0.0.1:2/lobby";
    // FromConfig picks m_gameModeDraft when the flag is true and m_gameMode otherwise. The token
    // and both URLs are carried over unchanged.
    const LobbyRunSettings plain = LobbyRunSettings::FromConfig(config, "tok", false);
    const LobbyRunSettings draft = LobbyRunSettings::FromConfig(config, "tok", true);
    EXPECT_EQ(plain.gameMode, "extreme_arena");
    EXPECT_EQ(draft.gameMode, "draft_arena");
    EXPECT_EQ(draft.accessToken, "tok");
    EXPECT_EQ(draft.serverListUrl, "http://127.0.0.1:1/servers");
    EXPECT_EQ(draft.webSocketHost, "ws://127.0.0.1:2/lobby");
}

} // namespace
