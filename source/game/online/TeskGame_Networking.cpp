// The game object's side of the match connection: its link for the connection, the per-frame match
// step and the cancel of matchmaking.
#include "game/TeskGame.h"

#include "Networking/MatchGameLink.h"
#include "core/GameEnums.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "platform/InternetCheck.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <iostream>

namespace {

// Lets the connection code read and drive the game through the link interface. It holds a
// reference, so the link must not outlive the game.
class GameMatchLink final : public Networking::MatchGameLink {
public:
    explicit GameMatchLink(TeskGame& game)
        : m_game(game)
    {
    }

    // Each getter returns the game's value at the time of the call; the strings come back as
    // copies.
    std::string UserName() const override { return m_game.m_username; }
    std::string AccessToken() const override { return m_game.m_accessToken; }
    bool DraftArena() const override { return m_game.m_draftArena; }
    bool MatchStarted() const override { return m_game.m_matchStarted; }
    bool OpponentLeft() const override { return m_game.m_opponentLeft; }
    bool MatchEnded() const override { return m_game.m_matchEnded; }
    void DisableGuiButton(const std::string& name) override { m_game.DisableGuiButton(name); }
    // A found match raises the flag and sets the game's cancel delay to 20.
    void OnMatchFound() override
    {
        m_game.m_matchFound = true;
        m_game.m_cancelMatchmakingDelay = 20.0f;
    }
    void CancelMatchmaking() override { m_game.CancelMatchmaking(); }

private:
    TeskGame& m_game;
};

// About 10 s of frames at the 25 ms step.
constexpr int kMatchHoldFrameLimit = 400;

// Battle notifications wait for the replays before them; besides, during a charged action or a status
// phase only the charged skill's own hits and its completion come through.
bool MatchNotificationMayRun(int dataCase, int turnState, bool settled)
{
    // Cases outside the battle range run at once. This relies on every battle notification's case
    // value lying between kMoveCharacter and kChargeSkillCompletedCharacter.
    if (dataCase < Lumex::Notification::kMoveCharacter || dataCase > Lumex::Notification::kChargeSkillCompletedCharacter) {
        return true;
    }
    // The completion passes even before the replays settle, so a charged action can end.
    if (dataCase == Lumex::Notification::kChargeSkillCompletedCharacter) {
        return true;
    }
    if (!settled) {
        return false;
    }
    const bool effectTurn = turnState == TURN_STATE__CHARGED_ATTACK || turnState == TURN_STATE__POISON ||
                            turnState == TURN_STATE__BURN || turnState == TURN_STATE__REGEN;
    // During an effect turn only skill hits pass: an attack notification arriving in
    // TURN_STATE__POISON waits, while a skill notification runs.
    return !effectTurn || dataCase == Lumex::Notification::kSkillCharacter;
}

} // namespace

// The link refers to this game, so the game must outlive it.
std::unique_ptr<Networking::MatchGameLink> TeskGame::CreateMatchLink()
{
    return std::make_unique<GameMatchLink>(*this);
}

void TeskGame::InitMatchConnection(const Settings& settings)
{
    // The address is copied into the closure, so the check no longer needs the settings object
    // after this call.
    const std::string address = settings.m_internetCheckAddress;
    m_messageHandler.m_seams.internetCheck = [address] {
        return platform::CheckTcpReachable(address, platform::kInternetCheckTimeoutMs);
    };
}

void TeskGame::PollMatchNotifications()
{
    Networking::MessageHandler& connection = m_messageHandler;
    Lumex::Notification notification;
    // One poll per frame fills at most one notification; the frame says whether one was taken.
    const Networking::MatchFrame frame = connection.PollFrame(notification);
    // This runs before the set-up check, so the lost server's win is handled even when the frame
    // has no set-up.
    if (frame.serverLostVictory && m_serverLostVictoryHandler) {
        m_serverLostVictoryHandler();
    }
    // Before set-up, nothing is dispatched and no ping goes out.
    if (!frame.setUp) {
        return;
    }
    if (frame.notificationTaken) {
        // Notifications are held in arrival order and moved in rather than copied.
        m_heldMatchNotifications.push_back(std::make_shared<Lumex::Notification>(std::move(notification)));
    }
    // Still one per frame, in order; a battle notification waits until the replays before it have played
    // out, so that it acts on the state its sender acted on. A wait that never ends is cut short.
    if (!m_heldMatchNotifications.empty()) {
        // The shared pointer keeps the notification alive after pop_front while its handler runs.
        const std::shared_ptr<Lumex::Notification> next = m_heldMatchNotifications.front();
        // Because of the short-circuit, the counter grows only on blocked frames: blocked frames 1
        // to 400 wait, and the 401st pushes it to 401 and forces the dispatch.
        if (MatchNotificationMayRun(next->data_case(), m_turnState, IsMatchReplaySettled()) ||
            ++m_matchHoldFrames > kMatchHoldFrameLimit) {
            m_heldMatchNotifications.pop_front();
            // The counter is reset for each dispatched notification, so each one gets its own
            // 400-frame allowance.
            m_matchHoldFrames = 0;
            DispatchMatchNotification(*next);
        }
    }

    const int64_t now = connection.m_seams.clockMs();
    // The first set-up frame only stamps the clock; the first ping waits a full period.
    if (m_lastPingTime == 0) {
        m_lastPingTime = now;
        return;
    }
    // With a 5000 ms period and the last ping at 1000, a clock of 5999 still waits, while 6000
    // sends and restamps.
    if (now < m_lastPingTime + connection.m_pingPeriodMs) {
        return;
    }
    m_lastPingTime = now;
    Lumex::Request ping;
    connection.NewRequest(ping);
    ping.mutable_client_ping();
    connection.EnqueueRequest(ping);
}

void TeskGame::DispatchMatchNotification(const Lumex::Notification& notification)
{
    // Keyed by the notification's data case. An unregistered case, or one with an empty function,
    // is dropped without a log entry.
    const auto handler = m_matchNotificationHandlers.find(static_cast<int>(notification.data_case()));
    if (handler != m_matchNotificationHandlers.end() && handler->second) {
        handler->second(notification);
    }
}

void TeskGame::CancelMatchmaking()
{
    // Does nothing unless a search is running, so a second cancel changes nothing.
    if (!m_matchmaking) {
        return;
    }
    std::cout << "Cancelling multiplayer matchmaking." << std::endl;
    m_matchmaking = false;
    RemoveGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
    BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
    // The loading fields go back to their start values so that the next match counts its roster
    // afresh.
    m_matchLoading = false;
    m_loadingCompleteSent = false;
    m_matchLoadTotal = 0;
    m_opponentLoadingProgress = 0.0f;
    m_messageHandler.StopConnection();
    m_messageHandler.ResetConnection();
}

// Must run before notifications are polled: a case without a handler is dropped at dispatch.
// Registering again replaces each entry by its key.
void TeskGame::RegisterMatchHandlers()
{
    using N = Lumex::Notification;
    auto& h = m_matchNotificationHandlers;
    h[N::kStartGame] = [this](const N& n) { OnStartGameNotification(n.start_game()); };
    h[N::kInit] = [this](const N& n) { OnInitNotification(n.init()); };
    h[N::kMultiPlayerTeam] = [this](const N& n) { OnInitMultiplayerKobitTeam(n.multiplayer_team()); };
    h[N::kLoadingProgress] = [this](const N& n) { OnLoadingProgressNotification(n.loading_progress()); };
    h[N::kCursorPosition] = [this](const N& n) { OnCursorPositionNotification(n.cursor_position()); };
    h[N::kPlacedCharacter] = [this](const N& n) { OnPlacedCharacterNotification(n.placed_character()); };
    h[N::kRemoveCharacter] = [this](const N& n) { OnRemoveCharacterNotification(n.remove_character()); };
    h[N::kReadyToPlay] = [this](const N& n) { OnReadyToPlayNotification(n.ready_to_play()); };
    h[N::kBattleStarted] = [this](const N& n) { OnBattleStartedNotification(n.battle_started()); };
    h[N::kMoveCharacter] = [this](const N& n) { OnMoveCharacterNotification(n.move_character()); };
    h[N::kSetDirectionCharacter] = [this](const N& n) {
        OnSetDirectionCharacterNotification(n.setdirection_character());
    };
    h[N::kEndTurnCharacter] = [this](const N& n) { OnEndTurnCharacterNotification(n.endturn_character()); };
    h[N::kAttackCharacter] = [this](const N& n) { OnAttackCharacterNotification(n.attack_character()); };
    h[N::kEquipCharacter] = [this](const N& n) { OnEquipCharacterNotification(n.equip_character()); };
    h[N::kDefendCharacter] = [this](const N& n) { OnDefendCharacterNotification(n.defend_character()); };
    h[N::kSkillCharacter] = [this](const N& n) { OnSkillCharacterNotification(n.skill_character()); };
    h[N::kChargeSkillCharacter] = [this](const N& n) {
        OnChargeSkillCharacterNotification(n.charge_skill_character());
    };
    h[N::kChargeSkillCompletedCharacter] = [this](const N& n) {
        OnChargeSkillCompletedCharacterNotification(n.charge_skill_completed_character());
    };
    // The opponent-left case passes no payload on.
    h[N::kOpponentLeftGame] = [this](const N&) { OnOpponentLeftGameNotification(); };
    h[N::kEndMatch] = [this](const N& n) { OnEndMatchGameNotification(n.end_match()); };
    // The lost server's win comes to the main thread first (the frame step's hand-over).
    m_serverLostVictoryHandler = [this] { ShowMatchVictory(0.0f, 0, nullptr); };
}
