// The match connection against an in-process game server on loopback: a queued request's round trip
// (queued, sent by the request thread, answered, and relayed back on the notification stream), and the
// CPU time the connection's idle threads take while the game is set up.
#include "GameServer.h"
#include "Networking/MatchGameLink.h"
#include "Networking/MessageHandler.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

using namespace Networking;

class BenchLink : public MatchGameLink {
public:
    std::string UserName() const override { return "bench"; }
    std::string AccessToken() const override { return "bench-token"; }
    bool DraftArena() const override { return false; }
    bool MatchStarted() const override { return false; }
    bool OpponentLeft() const override { return false; }
    bool MatchEnded() const override { return false; }
    void DisableGuiButton(const std::string&) override {}
    void OnMatchFound() override {}
    void CancelMatchmaking() override {}
};

// A connection joined to an in-process server's match "bench" with its stream open.
struct JoinedConnection {
    JoinedConnection()
    {
        GameServerOptions options;
        options.quiet = true;
        server = std::make_unique<GameServer>(options);
        ready = server->Start() && SetUp();
    }
    ~JoinedConnection() { connection.StopConnection(); }

    bool SetUp()
    {
        connection.m_seams.internetCheck = [] { return true; };
        connection.m_connector.m_gameServerAddress = server->Address();
        connection.m_customAttribute = "bench";
        connection.m_status = NETWORK_STATUS__MATCHMAKING_DONE;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (connection.m_status != NETWORK_STATUS__SETTING_UP_GAME || !connection.m_notification_thread) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            connection.UpdateConnection();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::unique_ptr<GameServer> server;
    BenchLink link;
    MessageHandler connection { &link };
    bool ready = false;
};

double ThreadCpuSeconds(std::thread& thread)
{
    clockid_t clock;
    timespec t {};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0) {
        return 0.0;
    }
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

void BM_QueuedRequestRoundTrip(benchmark::State& state)
{
    JoinedConnection joined;
    if (!joined.ready) {
        state.SkipWithError("no game server on loopback");
        return;
    }
    MessageHandler& connection = joined.connection;
    Lumex::Notification relayed;
    int x = 0;
    for (auto _ : state) {
        Lumex::Request cursor;
        connection.NewRequest(cursor);
        cursor.mutable_move_cursor()->mutable_position()->set_x(++x);
        connection.EnqueueRequest(cursor);
        while (!connection.TakeNotification(relayed)) {
            std::this_thread::yield();
        }
    }
}
BENCHMARK(BM_QueuedRequestRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// CPU time of the request and notification threads per idle second, in microseconds, averaged over the
// iterations (10,000 would be 1 % of a core).
void BM_IdleConnectionThreads(benchmark::State& state)
{
    JoinedConnection joined;
    if (!joined.ready) {
        state.SkipWithError("no game server on loopback");
        return;
    }
    MessageHandler& connection = joined.connection;
    double cpuMicroseconds = 0.0;
    for (auto _ : state) {
        const double before = ThreadCpuSeconds(*connection.m_request_thread) + ThreadCpuSeconds(*connection.m_notification_thread);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double after = ThreadCpuSeconds(*connection.m_request_thread) + ThreadCpuSeconds(*connection.m_notification_thread);
        cpuMicroseconds += (after - before) * 1e6;
    }
    state.counters["thread_cpu_us_per_s"] = cpuMicroseconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_IdleConnectionThreads)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
