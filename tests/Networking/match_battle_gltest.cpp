// One match, two game processes (run under Xvfb): the game, lobby and list servers run here on port 0
// and two scripted clients (tests/driver) find each other through them, place, get ready and play their
// turns. Both write what they hold after every turn; the two records must agree turn by turn, the
// winner's and the loser's ends must match, and a client that dies mid-battle loses after the grace time.
#include "GameServer.h"
#include "HttpServer.h"
#include "LobbyServer.h"
#include "ServerList.h"
#include "TestTokens.h"
#include "LocalServersProcess.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// One scripted client process; the test ends it (by its id) if it outlives the test.
class DriverProcess {
public:
    DriverProcess() = default;
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;
    ~DriverProcess()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
        }
    }

    bool Start(const std::vector<std::string>& arguments, const std::string& logPath)
    {
        std::vector<std::string> args = arguments;
        args.insert(args.begin(), testsupport::BuildDir() + "/tests/driver/orvane_match_driver");
        std::vector<char*> argv;
        for (std::string& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return spawned == 0;
    }

    // Waits (bounded) for the process to end; its exit code, or -1 when it did not end in time or died
    // of a signal.
    int Wait(Clock::time_point deadline)
    {
        while (!m_exited) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exited = true;
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (Clock::now() > deadline) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return m_code;
    }

    void Kill()
    {
        if (m_pid > 0 && !m_exited) {
            ::kill(m_pid, SIGKILL);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_exited = true;
        }
    }

private:
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_code = -1;
};

std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::istringstream in(testsupport::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.rfind(prefix, 0) == 0) {
            out.push_back(l);
        }
    }
    return out;
}

// The other client's record seen from this side: its characters swap their offset, its penalties
// their order.
std::string Mirrored(const std::string& whole)
{
    // "turn <n> " stays as it is.
    const size_t from = whole.find("current=");
    if (from == std::string::npos) {
        return whole;
    }
    const std::string line = whole.substr(from);
    const std::regex index(R"((current=|\s)(-?\d+)([:\s]))");
    std::string out = whole.substr(0, from);
    std::sregex_iterator it(line.begin(), line.end(), index);
    size_t last = 0;
    for (; it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const int k = std::stoi(m[2]);
        const int mirrored = k < 0 ? k : (k >= 10000 ? k - 10000 : k + 10000);
        out += line.substr(last, static_cast<size_t>(m.position(0)) - last) + m[1].str() + std::to_string(mirrored) +
               m[3].str();
        last = static_cast<size_t>(m.position(0) + m.length(0));
    }
    out += line.substr(last);
    const std::regex penalties(R"(penalties=([0-9.]+),([0-9.]+))");
    out = std::regex_replace(out, penalties, "penalties=$2,$1");
    // Characters come sorted by index; mirrored indices sort the other way round between the sides.
    const size_t bar = out.find(" |");
    if (bar == std::string::npos) {
        return out;
    }
    std::vector<std::string> entries;
    std::istringstream parts(out.substr(bar + 2));
    std::string entry;
    while (std::getline(parts, entry, ';')) {
        entry.erase(0, entry.find_first_not_of(' '));
        entry.erase(entry.find_last_not_of(' ') + 1);
        if (!entry.empty()) {
            entries.push_back(entry);
        }
    }
    std::sort(entries.begin(), entries.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(0, a.find(':'))) < std::stoi(b.substr(0, b.find(':')));
    });
    std::string rebuilt = out.substr(0, bar + 2);
    for (const std::string& e : entries) {
        rebuilt += " " + e + " ;";
    }
    return rebuilt;
}

// The tokens the drivers are started with ("token-" and the user).
servers::AccessTokenCheck DriverTokens()
{
    return IssuedTokens({{"token-player1", "player1"}, {"token-player2", "player2"}});
}

// Three thieves on the first player's side (the charm is theirs), two warriors and a knight on the
// other: collection records of the generated media, none a ghost, none floating, without equipment
// (a player's own items would have to be in its inventory).
std::vector<GameServerTeamMember> TeamOf(const std::string& user, int)
{
    const bool first = user == "player1";
    const int32_t indices[2][3] = {{164, 256, 278}, {24, 88, 54}};
    const char* names[3] = {"Ash", "Birch", "Cedar"};
    std::vector<GameServerTeamMember> team;
    for (int i = 0; i < 3; ++i) {
        GameServerTeamMember m;
        m.kobitIndex = indices[first ? 0 : 1][i];
        m.name = std::string(first ? "P1-" : "P2-") + names[i];
        m.level = 1;
        m.speedScore = (first ? 60 : 55) - 20 * i;
        team.push_back(m);
    }
    return team;
}

// The time this test may take (the test programs' limit, ORVANE_TEST_TIMEOUT, 300 s by default), less a
// margin for the set-up and the checks.
double TestSeconds(double margin)
{
    const char* text = std::getenv("ORVANE_TEST_TIMEOUT");
    double limit = text && *text ? std::strtod(text, nullptr) : 300.0;
    if (!(limit > 0.0)) {
        limit = 3600.0;   // 0: no limit
    }
    return std::max(limit - margin, 30.0);
}

struct TwoProcessMatch : testing::Test {
    testsupport::ScopedTempDir work;
    const testsupport::PrivateDisplay display;   // the two clients' pointer, out of other tests' way
    std::ofstream serverLog {work.File("server.log")};
    std::unique_ptr<GameServer> game;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<LobbyServer> lobby;

    void StartServers(std::chrono::milliseconds grace)
    {
        GameServerOptions options;
        options.mapName = "map2";
        options.rejoinGrace = grace;
        options.lumexReward = 12.5f;
        options.itemRewards = {"ONE_HANDED_SWORD_COMMON_IRON_SWORD"};
        options.teamSource = TeamOf;
        options.log = &serverLog;
        options.accessTokenCheck = DriverTokens();
        game = std::make_unique<GameServer>(options);
        ASSERT_TRUE(game->Start());
        http = std::make_unique<HttpServer>();
        ASSERT_TRUE(http->Start());
        AddServerListRoute(*http, {{"local", "127.0.0.1", game->Port()}});
        LobbyServerOptions lobbyOptions;
        lobbyOptions.matchmaking = true;
        lobbyOptions.accessTokenCheck = DriverTokens();
        lobbyOptions.gameServerPort = game->Port();
        lobby = std::make_unique<LobbyServer>(lobbyOptions);
        ASSERT_TRUE(lobby->Start());
    }
    void TearDown() override
    {
        if (lobby) {
            lobby->Stop();
        }
        if (http) {
            http->Stop();
        }
        if (game) {
            game->Stop();
        }
    }

    std::string File(const std::string& name) const { return work.File(name); }
    std::string ServerLog() const { return testsupport::ReadFile(work.File("server.log")); }

    bool StartDriver(DriverProcess& process, const std::string& user, const std::string& script, double wallSeconds)
    {
        testsupport::WriteFile(File(user + ".script"), script);
        return process.Start({"--client", File(user), "--user", user, "--token", "token-" + user, "--script",
                              File(user + ".script"), "--results", File(user + ".results"), "--server-list",
                              http->BaseUrl() + "/servers", "--lobby", lobby->Url(), "--backend", http->BaseUrl(),
                              "--screenshots", testsupport::BuildDir() + "/match_screenshots", "--turn-seconds", "20",
                              "--wall-seconds", std::to_string(wallSeconds), "--result", File(user + ".result")},
                             File(user + ".log"));
    }

    std::string Diagnostics(const std::string& user)
    {
        const std::string log = testsupport::ReadFile(File(user + ".log"));
        return user + " results:\n" + testsupport::ReadFile(File(user + ".results")) + "\n" + user +
               " log (end):\n" + log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    }
};

const char* const kPlayer1Script = R"(# the first player's three thieves; the charm is locked in the game's data
tune-charge SUCKER_PUNCH 1
tune-enable MESMERIZING_GLANCE
place
place
place
ready
turn move end up
turn move end left
turn move attack end up
turn move skill MESMERIZING_GLANCE rig end up
turn move attack end right
turn move skill SUCKER_PUNCH end up
turn defend end down
turn unequip 0 end up
turn move attack end up
turn move attack end up
# the debug hits end the battle; the turn is left open (the match ends with it)
turn kill
turn kill
turn kill
)";

const char* const kPlayer2Script = R"(# the second player's side
tune-charge SUCKER_PUNCH 1
tune-enable MESMERIZING_GLANCE
place
place
place
ready
turn move end up
turn move end right
turn move attack end up
turn move attack end up
turn defend end down
turn move attack end left
turn unequip 0 end up
turn move attack end up
turn timeout
turn move attack end up
)";

} // namespace

TEST_F(TwoProcessMatch, BothClientsPlayOneBattleAndAgreeAfterEveryTurn)
{
    ASSERT_NO_FATAL_FAILURE(StartServers(std::chrono::seconds(10)));
    const double seconds = TestSeconds(30.0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    DriverProcess one;
    DriverProcess two;
    ASSERT_TRUE(StartDriver(one, "player1", kPlayer1Script, seconds - 10.0));
    ASSERT_TRUE(StartDriver(two, "player2", kPlayer2Script, seconds - 10.0));
    const int codeOne = one.Wait(deadline);
    const int codeTwo = two.Wait(deadline);
    // Both clients' diagnostics when either failed: one client stuck is often the other's doing.
    EXPECT_EQ(codeOne, 0) << Diagnostics("player1") << "\nserver:\n" << ServerLog();
    EXPECT_EQ(codeTwo, 0) << Diagnostics("player2");
    ASSERT_TRUE(codeOne == 0 && codeTwo == 0);

    const std::vector<std::string> a = Lines(File("player1.results"));
    const std::vector<std::string> b = Lines(File("player2.results"));
    // Set-up: three placed each, the opponent's selector and its first character seen.
    for (const auto* lines : {&a, &b}) {
        EXPECT_EQ(LinesStartingWith(*lines, "placed ").size(), 3u);
        const std::vector<std::string> selector = LinesStartingWith(*lines, "selector ");
        ASSERT_EQ(selector.size(), 1u);
        // Wherever the opponent's cursor is when this client comes to rest (it may have started placing
        // already on a slow machine), its selector is drawn there.
        EXPECT_NE(selector[0].find(" shown=1 "), std::string::npos) << selector[0];
        const std::vector<std::string> placed = LinesStartingWith(*lines, "opponent-placed ");
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NE(placed[0].find(" shown=1 "), std::string::npos) << placed[0];
        const std::vector<std::string> timing = LinesStartingWith(*lines, "timing join-to-battle ");
        EXPECT_EQ(timing.size(), 1u);
        for (const std::string& t : timing) {
            std::cout << (lines == &a ? "player1 " : "player2 ") << t << std::endl;   // for the record
        }
    }
    // The turns: the same battle on both sides.
    const std::vector<std::string> turnsA = LinesStartingWith(a, "turn ");
    const std::vector<std::string> turnsB = LinesStartingWith(b, "turn ");
    const size_t common = std::min(turnsA.size(), turnsB.size());
    // The script's battle: its charm and time-out come within the first 15 turns; who wins decides the rest.
    EXPECT_GE(common, 15u) << Diagnostics("player1") << Diagnostics("player2");
    for (size_t i = 0; i < common; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(turnsA[i], Mirrored(turnsB[i]));
    }
    // The charm took: a character of one side was played by the other.
    bool charmed = false;
    for (const std::string& t : turnsA) {
        charmed = charmed || t.find(",charmed") != std::string::npos;
    }
    EXPECT_TRUE(charmed);
    // Someone timed out: a penalty of 10 shows.
    bool penalty = false;
    for (const std::string& t : turnsA) {
        penalty = penalty || t.find("penalties=0.000,10.000") != std::string::npos ||
                  t.find("penalties=10.000") != std::string::npos;
    }
    EXPECT_TRUE(penalty);
    EXPECT_EQ(LinesStartingWith(a, "end "), std::vector<std::string> {"end won"});
    EXPECT_EQ(LinesStartingWith(b, "end "), std::vector<std::string> {"end lost"});
    // The result files: the same winner, turns and player1's characters (by owner and own index) on
    // both sides. The script's debug hits that end the battle are the winner's own (the debug menu sends
    // nothing), so only its file has player2's side knocked out.
    std::vector<std::string> resultA = Lines(File("player1.result"));
    std::vector<std::string> resultB = Lines(File("player2.result"));
    for (auto* result : {&resultA, &resultB}) {
        ASSERT_EQ(result->size(), 9u) << testsupport::ReadFile(File("player1.result"))
                                      << testsupport::ReadFile(File("player2.result"));
        EXPECT_EQ(result->at(2).rfind("frames ", 0), 0u);
        result->erase(result->begin() + 2);
    }
    EXPECT_EQ(resultA[0], "winner player1");
    EXPECT_EQ(resultB[0], "winner player1");
    EXPECT_EQ(resultA[1], "turns " + std::to_string(turnsA.size()));
    EXPECT_EQ(resultB[1], resultA[1]);
    EXPECT_EQ(LinesStartingWith(resultA, "player1 "), LinesStartingWith(resultB, "player1 "));
    EXPECT_EQ(LinesStartingWith(resultA, "player1 ").size(), 3u);
    EXPECT_EQ(LinesStartingWith(resultA, "player2 ").size(), 3u);
    for (const std::string& line : LinesStartingWith(resultA, "player2 ")) {
        EXPECT_NE(line.find(" hp=0.00 ko=1"), std::string::npos) << line;
    }
    EXPECT_NE(testsupport::ReadFile(File("player1.log")).find("EndMatchGameNotification: YOU WON!"), std::string::npos);
    EXPECT_NE(testsupport::ReadFile(File("player2.log")).find("EndMatchGameNotification: YOU LOST!"), std::string::npos);
    for (const char* user : {"player1", "player2"}) {
        std::istringstream log(testsupport::ReadFile(File(std::string(user) + ".log")));
        for (std::string line; std::getline(log, line);) {
            if (line.find("] finished after ") != std::string::npos) {
                std::cout << line << std::endl;   // for the record
            }
        }
    }
}

TEST_F(TwoProcessMatch, AClientKilledMidBattleLosesAfterTheGraceTime)
{
    ASSERT_NO_FATAL_FAILURE(StartServers(std::chrono::seconds(3)));
    const double seconds = TestSeconds(30.0);
    const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000.0));
    DriverProcess one;
    DriverProcess two;
    const std::string script = "place\nplace\nplace\nready\nturn move end up\nturn move end up\nturn move end up\n";
    ASSERT_TRUE(StartDriver(one, "player1", script, seconds - 10.0));
    ASSERT_TRUE(StartDriver(two, "player2", script, seconds - 10.0));
    // Once the battle has seen two turns the second client dies.
    bool battleUnderWay = false;
    while (Clock::now() < deadline && !battleUnderWay) {
        battleUnderWay = LinesStartingWith(Lines(File("player2.results")), "turn ").size() >= 2;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(battleUnderWay) << Diagnostics("player2");
    two.Kill();
    ASSERT_EQ(one.Wait(deadline), 0) << Diagnostics("player1") << "\nserver:\n" << ServerLog();
    const std::vector<std::string> a = Lines(File("player1.results"));
    EXPECT_EQ(LinesStartingWith(a, "end "), std::vector<std::string> {"end won"});
    const std::string log = testsupport::ReadFile(File("player1.log"));
    EXPECT_NE(log.find("OpponentLeftGameNotification"), std::string::npos);
    EXPECT_NE(log.find("Lumex rewards:12.5"), std::string::npos);
    EXPECT_NE(ServerLog().find("\"player2\" did not come back within the grace time"), std::string::npos);
}
