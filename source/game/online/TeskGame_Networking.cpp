// The game object's side of the match connection: its link for the connection, the per-frame match
// step and the cancel of matchmaking.
#include "game/TeskGame.h"

#include "Networking/MatchGameLink.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "platform/InternetCheck.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <iostream>

namespace {

class GameMatchLink final : public Networking::MatchGameLink {
public:
    explicit GameMatchLink(TeskGame& game)
        : m_game(game)
    {
    }

    std::string UserName() const override { return m_game.m_username; }
    std::string AccessToken() const override { return m_game.m_accessToken; }
    bool DraftArena() const override { return m_game.m_draftArena; }
    bool MatchStarted() const override { return m_game.m_matchStarted; }
    bool OpponentLeft() const override { return m_game.m_opponentLeft; }
    bool MatchEnded() const override { return m_game.m_matchEnded; }
    void DisableGuiButton(const std::string& name) override { m_game.DisableGuiButton(name); }
    void OnMatchFound() override
    {
        m_game.m_matchFound = true;
        m_game.m_cancelMatchmakingDelay = 20.0f;
    }
    void CancelMatchmaking() override { m_game.CancelMatchmaking(); }

private:
    TeskGame& m_game;
};

} // namespace

std::unique_ptr<Networking::MatchGameLink> TeskGame::CreateMatchLink()
{
    return std::make_unique<GameMatchLink>(*this);
}

void TeskGame::InitMatchConnection(const Settings& settings)
{
    const std::string address = settings.m_internetCheckAddress;
    m_messageHandler.m_seams.internetCheck = [address] {
        return platform::CheckTcpReachable(address, platform::kInternetCheckTimeoutMs);
    };
}

void TeskGame::PollMatchNotifications()
{
    Networking::MessageHandler& connection = m_messageHandler;
    Lumex::Notification notification;
    const Networking::MatchFrame frame = connection.PollFrame(notification);
    if (frame.serverLostVictory && m_serverLostVictoryHandler) {
        m_serverLostVictoryHandler();
    }
    if (!frame.setUp) {
        return;
    }
    if (frame.notificationTaken) {
        DispatchMatchNotification(notification);
    }

    const int64_t now = connection.m_seams.clockMs();
    if (m_lastPingTime == 0) {
        m_lastPingTime = now;
        return;
    }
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
    const auto handler = m_matchNotificationHandlers.find(static_cast<int>(notification.data_case()));
    if (handler != m_matchNotificationHandlers.end() && handler->second) {
        handler->second(notification);
    }
}

void TeskGame::CancelMatchmaking()
{
    if (!m_matchmaking) {
        return;
    }
    std::cout << "Cancelling multiplayer matchmaking." << std::endl;
    m_matchmaking = false;
    RemoveGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
    BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
    m_matchLoading = false;
    m_loadingCompleteSent = false;
    m_matchLoadTotal = 0;
    m_opponentLoadingProgress = 0.0f;
    m_messageHandler.StopConnection();
    m_messageHandler.ResetConnection();
}
