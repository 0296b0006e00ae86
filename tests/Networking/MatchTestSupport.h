#pragma once
// A match client without the game object: a MessageHandler with a recording game link, driven by the
// same frame step as the game's polling, minus the keep-alive ping. Tests run two of them in one process.

#include "Networking/MatchGameLink.h"
#include "Networking/MessageHandler.h"

#include "notifications.pb.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TestMatchLink : public Networking::MatchGameLink {
public:
    TestMatchLink(std::string user, std::string token)
        : m_user(std::move(user))
        , m_token(std::move(token))
    {
    }

    std::string UserName() const override { return m_user; }
    std::string AccessToken() const override { return m_token; }
    bool DraftArena() const override { return false; }
    bool MatchStarted() const override { return m_matchStarted; }
    bool OpponentLeft() const override { return m_opponentLeft; }
    bool MatchEnded() const override { return m_matchEnded; }
    void DisableGuiButton(const std::string& name) override { m_disabledButtons.push_back(name); }
    void OnMatchFound() override
    {
        m_matchFound = true;
        m_matchFoundThreads.push_back(std::this_thread::get_id());
    }
    // As the game does: only while matchmaking is under way it stops and resets the connection.
    void CancelMatchmaking() override
    {
        m_cancelThreads.push_back(std::this_thread::get_id());
        if (m_matchmaking && m_connection) {
            m_matchmaking = false;
            m_connection->StopConnection();
            m_connection->ResetConnection();
        }
    }

    std::string m_user;
    std::string m_token;
    bool m_matchStarted = false;
    bool m_opponentLeft = false;
    bool m_matchEnded = false;
    bool m_matchmaking = true;
    bool m_matchFound = false;
    std::vector<std::thread::id> m_matchFoundThreads;   // one entry per call, the thread it came on
    std::vector<std::string> m_disabledButtons;
    std::vector<std::thread::id> m_cancelThreads;
    Networking::MessageHandler* m_connection = nullptr;
};

struct TestMatchClient {
    TestMatchClient(const std::string& user, const std::string& token)
        : link(user, token)
        , connection(&link)
    {
        link.m_connection = &connection;
        connection.m_seams.internetCheck = [this] { return internetUp.load(); };
        connection.m_seams.backoffJitter = [] { return 0.0; };
        connection.m_seams.backoffWait = [this](std::chrono::milliseconds delay) {
            std::lock_guard<std::mutex> lock(mutex);
            backoffDelays.push_back(delay.count());
            if (onBackoff) {
                onBackoff(backoffDelays.size());
            }
            return true;
        };
    }

    // One frame of the client, on the test's thread.
    void Frame()
    {
        Lumex::Notification notification;
        const Networking::MatchFrame frame = connection.PollFrame(notification);
        if (frame.serverLostVictory) {
            victoryThreads.push_back(std::this_thread::get_id());
        }
        if (frame.notificationTaken) {
            received.push_back(notification);
        }
    }

    // Straight to a known game server, as the lobby would have handed it over.
    void ConnectTo(const std::string& address, const std::string& attribute)
    {
        connection.m_connector.m_gameServerAddress = address;
        connection.m_customAttribute = attribute;
        connection.m_status = Networking::NETWORK_STATUS__MATCHMAKING_DONE;
    }

    int Count(Lumex::Notification::DataCase c) const
    {
        int n = 0;
        for (const auto& notification : received) {
            n += notification.data_case() == c ? 1 : 0;
        }
        return n;
    }

    std::vector<long> BackoffDelays()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return backoffDelays;
    }

    TestMatchLink link;
    std::atomic<bool> internetUp { true };
    std::vector<Lumex::Notification> received;
    std::vector<std::thread::id> victoryThreads;
    std::mutex mutex;
    std::vector<long> backoffDelays;
    // Called on the internet-check thread after each recorded back-off wait, with the count so far.
    std::function<void(size_t)> onBackoff;
    // Last: it goes first, stopping its threads while what they use still exists.
    Networking::MessageHandler connection;
};

// Runs frames of the given clients (a few ms apart) until done() holds; false after the time limit.
template <class Done, class... Clients>
bool RunFramesUntil(Done done, Clients&... clients)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        (clients.Frame(), ...);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
