// The match connection against an in-process game server on loopback: a queued request's round trip
// (queued, sent by the request thread, answered, and relayed back on the notification stream), and the
// CPU time the connection's idle threads take while the game is set up. Without a network: the game's
// frame step replaying the opponent's relayed attack on a 10 x 8 grid, and one Make_Turn request built
// and queued.
#include "GameServer.h"
#include "GrassTileWorld.h"
#include "Networking/MatchGameLink.h"
#include "Networking/MessageHandler.h"
#include "battle/Player.h"
#include "game/TeskGame.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <iostream>
#include <sstream>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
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
        // The one account of the bench and the token its link sends.
        options.accessTokenCheck = [](const std::string& token) -> std::optional<std::string> {
            return token == "bench-token" ? std::optional<std::string>("bench") : std::nullopt;
        };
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

// A game object set up for a match's battle on a 10 x 8 grass grid: one character of each side next to
// the other, the connection in SETTING_UP_GAME with no threads, its clock fixed.
struct MatchBattleGame {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    TeskGame game;
    std::unique_ptr<CharacterManager> manager;
    Player* own = nullptr;
    Player* opponent = nullptr;

    MatchBattleGame()
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        TileManager& tiles = *world.tiles;
        tiles.CreateGrid(10, 8);
        tiles.AllocateTileCache(10, 8);
        Tilezone* zone = tiles.CreateTilezone(tiles.GridToWorld(5, 4), 0, 0, false);
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 8; ++y) {
                Tile* t = tiles.CreateTile(kGrassTop, tiles.GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y, -1, false,
                                           TILESET__GRASS);
                zone->tiles.push_back(t);
                tiles.SetGridTile(x, y, t);
            }
        }
        tiles.MarkTileLayoutChanged();
        tiles.BuildMovementGraph();
        manager = std::make_unique<CharacterManager>(nullptr, world.tiles.get(), nullptr);
        game.m_tileManager = world.tiles.get();
        game.m_characterManager = manager.get();
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_multiplayerMatch = true;
        game.m_matchStarted = true;
        game.m_username = "player1";
        game.m_battleRandom = [] { return 0x12345678u; };
        game.m_messageHandler.m_status = NETWORK_STATUS__SETTING_UP_GAME;
        game.m_messageHandler.m_seams.clockMs = [] { return int64_t(1); };
        own = Add("own", 4, 4, 0, 7);
        opponent = Add("opponent", 5, 4, 1, 10003);
        manager->m_opponentRoster.push_back(opponent);
    }

    Player* Add(const std::string& name, int x, int y, int team, int kobitIndex)
    {
        Player* p = manager->CreateCharacter("player/warrior", "portrait_2", name, team, 0, 0, 2.5f, glm::vec4(1.0f), -1);
        p->m_kobitIndex = kobitIndex;
        p->m_currentNode = x + y * 10;
        p->m_tile = world.tiles->GetTileAt(x, y);
        p->m_position = p->m_tile->position;
        manager->m_characters.push_back(p);
        return p;
    }

    ~MatchBattleGame()
    {
        manager->m_opponentRoster.clear();
        game.m_tileManager = nullptr;
        game.m_characterManager = nullptr;
        manager.reset();
        std::filesystem::current_path(previous);
    }
};

// One frame's match step that takes the opponent's relayed attack and replays it: the notification
// taken from the connection's queue, its handler, the replayed resolution. The characters are made
// ready for the next blow outside the timing.
void BM_MatchStepReplaysARelayedAttack(benchmark::State& state)
{
    MatchBattleGame match;
    Lumex::Notification attack;
    Lumex::AttackCharacterNotification* a = attack.mutable_attack_character();
    a->set_user_id("player2");
    a->set_characterindex(3);
    a->mutable_targetposition()->set_x(4);
    a->mutable_targetposition()->set_y(4);
    a->set_damagedone(3);
    a->set_hitchance(90.0f);
    a->set_hitoverride(true);
    std::ostringstream quiet;
    auto* console = std::cout.rdbuf(quiet.rdbuf());
    for (auto _ : state) {
        state.PauseTiming();
        match.own->m_pendingResult = false;
        match.own->m_hitReactionActive = false;
        match.opponent->m_attackAnimationRunning = false;
        match.opponent->m_actionTimer = match.opponent->m_actionDuration;
        quiet.str("");
        match.game.m_messageHandler.m_notifications.push_back(std::make_unique<Lumex::Notification>(attack));
        state.ResumeTiming();
        match.game.PollMatchNotifications();
    }
    std::cout.rdbuf(console);
    if (!match.own->m_pendingResult) {
        state.SkipWithError("the attack was not replayed");
    }
}
BENCHMARK(BM_MatchStepReplaysARelayedAttack)->Unit(benchmark::kMicrosecond);

// One Make_Turn request (an attack with its rolls) built by the game's sender and queued.
void BM_MakeTurnBuiltAndQueued(benchmark::State& state)
{
    TeskGame game;
    game.m_username = "player1";
    int64_t queued = 0;
    for (auto _ : state) {
        game.SendAttackTurn(7, 4, 4, 12, 87.5f, true, false, true);
        if (++queued == 4096) {
            state.PauseTiming();
            game.m_messageHandler.m_requests.clear();
            queued = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_MakeTurnBuiltAndQueued)->Unit(benchmark::kNanosecond);

} // namespace
