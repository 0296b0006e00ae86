// Local play end to end, two players (under Xvfb): the local servers' program on free ports with fresh
// accounts, and two scripted clients (tests/driver) in folders made as the start script makes them. Both
// are newcomers acting only through the window's callbacks: player1 and player2 type their accounts,
// recruit three, reach the main menu alike, click MULTIPLAYER, EXTREME ARENA and SEARCH, are paired,
// place three each by clicks on the start tiles, click the ready button and reach the battle with both
// parties. Screenshots go to build/test/local_match_gltest/.
#include "LocalServersProcess.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool SanitizerReported(const std::string& output)
{
    for (const char* mark : {"Sanitizer", "runtime error:"}) {
        if (output.find(mark) != std::string::npos) {
            return true;
        }
    }
    return false;
}

struct LocalMatch : testing::Test {
    testsupport::ScopedTempDir work;
    // Each client draws on an X server of its own, out of other tests' way, with a pointer of its own as two
    // players have: on one display a client's game hovers wherever the other left the pointer.
    std::array<std::unique_ptr<testsupport::PrivateDisplay>, 2> displays;
    std::unique_ptr<nettest::Spawned> servers;
    nettest::ReadyPorts ports;

    void SetUp() override
    {
        servers = std::make_unique<nettest::Spawned>(std::vector<std::string> {
            nettest::LocalServersProgram(), "--config", testsupport::BuildDir() + "/media/config", "--port", "0"});
        ASSERT_TRUE(servers->WaitFor("Local servers ready:", std::chrono::seconds(60))) << servers->output;
        ASSERT_TRUE(nettest::ParseReadyLine(servers->output, ports)) << servers->output;
    }

    void TearDown() override
    {
        if (servers && servers->pid > 0) {
            kill(servers->pid, SIGTERM);
            EXPECT_EQ(servers->WaitExit(std::chrono::seconds(10)), 0) << servers->output;
            EXPECT_FALSE(SanitizerReported(servers->output)) << servers->output;
        }
    }

    std::unique_ptr<nettest::Spawned> StartNewcomer(size_t index, const std::string& user, const std::string& password,
                                                    double seconds)
    {
        displays[index] = std::make_unique<testsupport::PrivateDisplay>();   // DISPLAY names it while it lives
        const std::string backend = "http://127.0.0.1:" + std::to_string(ports.backend);
        testsupport::WriteFile(work.File(user + ".script"), "place\nplace\nplace\nready\nquit\n");
        return std::make_unique<nettest::Spawned>(std::vector<std::string> {
            testsupport::BuildDir() + "/tests/driver/orvane_match_driver", "--client", work.File(user), "--user", user,
            "--password", password, "--script", work.File(user + ".script"), "--results", work.File(user + ".results"),
            "--server-list", backend + "/servers", "--lobby",
            "ws://127.0.0.1:" + std::to_string(ports.lobby) + "/lobby", "--backend", backend, "--window", "1024",
            "--screenshots", testsupport::BuildDir() + "/local_match_gltest", "--pointer-lock",
            work.File("pointer.lock"), "--wall-seconds", std::to_string(static_cast<int>(seconds))});
    }
};

TEST_F(LocalMatch, TwoNewcomersArePairedPlaceTheirPartiesAndReachTheBattle)
{
    const double seconds = nettest::TestSecondsLeft(30.0);
    const auto deadline = nettest::Clock::now() + std::chrono::seconds(static_cast<int>(seconds) + 10);
    const std::array<std::string, 2> users {"player1", "player2"};
    std::array<std::unique_ptr<nettest::Spawned>, 2> clients {StartNewcomer(0, users[0], "local-player-1", seconds),
                                                               StartNewcomer(1, users[1], "local-player-2", seconds)};
    std::array<int, 2> codes {-2, -2};
    // Both read as they go (a full pipe would stop a client); a client that ends early ends the wait.
    while (nettest::Clock::now() < deadline && (codes[0] == -2 || codes[1] == -2)) {
        for (size_t i = 0; i < 2; ++i) {
            if (codes[i] == -2) {
                codes[i] = clients[i]->WaitExit(std::chrono::milliseconds(0));
            }
        }
        if ((codes[0] != -2 && codes[0] != 0) || (codes[1] != -2 && codes[1] != 0)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string diagnostics;
    for (size_t i = 0; i < 2; ++i) {
        diagnostics += "--- " + users[i] + " (exit " + std::to_string(codes[i]) + "), results:\n" +
                       testsupport::ReadFile(work.File(users[i] + ".results")) + "--- last 50 output lines:\n" +
                       nettest::LastOutputLines(clients[i]->output, 50);
    }
    // Whatever did not end is ended, by its id (the destructor), before the checks.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(codes[i], 0) << users[i] << "\n" << diagnostics;
        EXPECT_FALSE(SanitizerReported(clients[i]->output)) << users[i] << "\n" << nettest::LastOutputLines(clients[i]->output, 50);
    }
    if (codes[0] != 0 || codes[1] != 0) {
        return;
    }

    std::array<std::vector<std::string>, 2> results;
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(users[i]);
        results[i] = nettest::OutputLines(testsupport::ReadFile(work.File(users[i] + ".results")));
        auto only = [&](const std::string& prefix) {
            std::vector<std::string> out;
            std::copy_if(results[i].begin(), results[i].end(), std::back_inserter(out),
                         [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
            return out;
        };
        // The newcomer's way, in order; the main menu alike (three recruits, three owned, no single player).
        EXPECT_EQ(only("front "), (std::vector<std::string> {"front login", "front recruits",
                                                             "front main-menu recruits=3 owned=3 start=0",
                                                             "front arena", "front search", "front paired"}))
            << diagnostics;
        EXPECT_EQ(only("placed ").size(), 3u) << diagnostics;
        EXPECT_TRUE(only("placement refused").empty()) << diagnostics;
        EXPECT_EQ(only("ready"), std::vector<std::string> {"ready"});
        EXPECT_EQ(only("battle "), std::vector<std::string> {"battle own=3 opponent=3"}) << diagnostics;
        EXPECT_EQ(only("clicked PLACE_CHARACTER_READY").size(), 1u);
        // Every control clicked is drawn where the click went.
        EXPECT_EQ(nettest::ClicksNotDrawn(testsupport::ReadFile(work.File(users[i] + ".results"))),
                  std::vector<std::string> {})
            << "clicked where nothing was drawn";
        EXPECT_TRUE(only("failed").empty()) << diagnostics;
        // The key frames, login to battle.
        for (const char* frame : {"1-login", "2-recruitment", "3-main-menu", "4-arena", "5-lobby", "6-search",
                                  "7-placed", "8-battle"}) {
            const std::string path = testsupport::BuildDir() + "/local_match_gltest/" + frame + "-" + users[i] + ".png";
            EXPECT_NE(std::find(results[i].begin(), results[i].end(), "screenshot " + path), results[i].end()) << path;
        }
        // The client folder as the start script makes it: the lock's runtime folder the user's own.
        struct stat runtime {};
        ASSERT_EQ(stat(work.File(users[i] + "/runtime").c_str(), &runtime), 0);
        EXPECT_EQ(runtime.st_mode & 0777, 0700u);
        EXPECT_TRUE(fs::is_directory(work.File(users[i] + "/save")));
    }
}

} // namespace
