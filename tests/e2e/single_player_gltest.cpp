// A newcomer's battle against the computer, end to end (under Xvfb): the local servers' program with fresh
// accounts and one scripted client (tests/driver) in the single-player setting. Acting only through the
// window's callbacks it logs in, recruits three, clicks BATTLE SELECT and map2, places the party by clicks,
// clicks the intro dialog through and plays the battle through the turn menu and tile clicks to its end,
// clicks the end screen and its loot through and comes back to the main menu. A second run on fresh
// servers with the same seed must play the same battle and write the same result file. Screenshots and
// result files go to build/test/e2e/single_player/ (the second run's to second/).
#include "Networking/LocalServersProcess.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One run: fresh servers, one newcomer, until it exits (or its time is up).
struct SinglePlayerRun {
    int code = -2;
    std::string output;
    std::string results;
    std::string result;   // the result file
    std::string lastScreenshot;
    std::string diagnostics;
};

SinglePlayerRun PlaySinglePlayer(const fs::path& work, const std::string& shots, double seconds)
{
    SinglePlayerRun run;
    nettest::Spawned servers({nettest::LocalServersProgram(), "--config", testsupport::BuildDir() + "/media/config",
                              "--port", "0"});
    nettest::ReadyPorts ports;
    if (!servers.WaitFor("Local servers ready:", std::chrono::seconds(60)) ||
        !nettest::ParseReadyLine(servers.output, ports)) {
        run.diagnostics = "the local servers did not start:\n" + servers.output;
        return run;
    }
    const std::string backend = "http://127.0.0.1:" + std::to_string(ports.backend);
    fs::create_directories(work);
    testsupport::WriteFile((work / "script").string(), "# the turns are played by the driver's own rules\n");
    {
        nettest::Spawned client({testsupport::BuildDir() + "/tests/driver/orvane_match_driver", "--client",
                                 (work / "player1").string(), "--user", "player1", "--password", "local-player-1",
                                 "--script", (work / "script").string(), "--results", (work / "results").string(),
                                 "--server-list", backend + "/servers",
                                 "--lobby", "ws://127.0.0.1:" + std::to_string(ports.lobby) + "/lobby", "--backend",
                                 backend, "--window", "1024", "--screenshots", shots, "--single-player", "7",
                                 "--result", shots + "/result.txt",
                                 "--steps-per-frame", "16",
                                 "--wall-seconds", std::to_string(static_cast<int>(seconds)),
                                 "--max-frames", "1000000"});
        // Read as it goes (a full pipe would stop the client); it ends by itself or at its wall-clock limit.
        run.code = client.WaitExit(std::chrono::seconds(static_cast<int>(seconds) + 30));
        run.output = client.output;
        // A client still running here is ended by its id (the destructor).
    }
    run.results = testsupport::ReadFile((work / "results").string());
    run.result = testsupport::ReadFile(shots + "/result.txt");
    const std::vector<std::string> shotsTaken = nettest::OutputLines(run.results, "screenshot ");
    run.lastScreenshot = shotsTaken.empty() ? "(none)" : shotsTaken.back().substr(11);
    run.diagnostics = "exit " + std::to_string(run.code) + ", last screenshot " + run.lastScreenshot +
                      "\n--- results:\n" + run.results + "--- last 50 output lines:\n" + nettest::LastOutputLines(run.output, 50);
    kill(servers.pid, SIGTERM);
    const int serversCode = servers.WaitExit(std::chrono::seconds(10));
    if (serversCode != 0 || nettest::SanitizerReported(servers.output)) {
        run.diagnostics += "--- servers (exit " + std::to_string(serversCode) + "):\n" + nettest::LastOutputLines(servers.output, 50);
        run.code = run.code == 0 ? -3 : run.code;
    }
    return run;
}

TEST(E2eSinglePlayer, ANewcomerPlaysMap2ToItsEndAndEveryRunPlaysTheSameBattle)
{
    testsupport::ScopedTempDir work;
    const testsupport::PrivateDisplay display;   // the client's pointer, out of other tests' way
    const std::string shots = testsupport::BuildDir() + "/e2e/single_player";
    fs::remove_all(shots);
    fs::create_directories(shots + "/second");
    // Two runs share the time.
    const double seconds = nettest::TestSecondsLeft(60.0) / 2.0 - 20.0;
    const SinglePlayerRun first = PlaySinglePlayer(work.Path() / "first", shots, seconds);
    ASSERT_EQ(first.code, 0) << first.diagnostics;
    EXPECT_FALSE(nettest::SanitizerReported(first.output)) << nettest::LastOutputLines(first.output, 50);
    const std::string& results = first.results;
    auto only = [&results](const std::string& prefix) { return nettest::OutputLines(results, prefix); };

    // The newcomer's way to the map, in order, and the single player's main menu with its START.
    EXPECT_EQ(only("front "), (std::vector<std::string> {"front login", "front recruits",
                                                         "front main-menu recruits=3 owned=3 start=1",
                                                         "front map-selector"}))
        << first.diagnostics;
    // The placement screen opens with nobody placed, of as many as map2's information asks for; each of
    // the party placed by a click and drawn at its tile.
    const std::vector<std::string> info =
        nettest::OutputLines(testsupport::ReadFile(testsupport::BuildDir() + "/media/maps/map2/map_info.ini"),
                             "placementCount: ");
    ASSERT_EQ(info.size(), 1u);
    const size_t needed = std::stoul(info[0].substr(std::string("placementCount: ").size()));
    EXPECT_GT(needed, 0u);
    EXPECT_EQ(only("placement placed="), std::vector<std::string> {"placement placed=0 of " + std::to_string(needed)})
        << first.diagnostics;
    EXPECT_EQ(only("placed ").size(), needed) << first.diagnostics;
    EXPECT_TRUE(only("placement refused").empty()) << first.diagnostics;
    const std::vector<std::string> shown = only("placed-shown ");
    EXPECT_EQ(shown.size(), needed) << first.diagnostics;
    std::smatch m;
    for (const std::string& line : shown) {
        // The character drawn at its tile: as much of the block as its size on screen, centred there.
        EXPECT_TRUE(std::regex_match(line, std::regex("placed-shown -?[0-9]+ shown=1 changed=[0-9]+ of [0-9]+ dx=-?[0-9.]+")))
            << "not drawn at its tile: " << line;
    }
    // Every control clicked is drawn where the click went.
    EXPECT_EQ(nettest::ClicksNotDrawn(results), std::vector<std::string> {}) << "clicked where nothing was drawn";
    EXPECT_EQ(nettest::Occurrences(first.output, "--- STARTING BATTLE! ---"), 1u);

    // The battle, played through the turn menu and tile clicks: every turn within 60 s of game time and
    // both sides acting.
    const std::vector<std::string> turns = only("sp-turn ");
    ASSERT_FALSE(turns.empty()) << first.diagnostics;
    bool ownTurn = false;
    bool computerTurn = false;
    const std::regex turnLine("sp-turn [0-9]+ actor=([01]):-?[0-9]+ seconds=([0-9.]+) hp=[-0-9,]+");
    for (const std::string& line : turns) {
        ASSERT_TRUE(std::regex_match(line, m, turnLine))
            << line;
        (m[1] == "0" ? ownTurn : computerTurn) = true;
        EXPECT_LE(std::stod(m[2]), 60.0) << line;
    }
    EXPECT_TRUE(ownTurn);
    EXPECT_TRUE(computerTurn);
    EXPECT_FALSE(only("clicked TURN_MENU_ACTION").empty());
    EXPECT_FALSE(only("clicked tile ").empty());
    EXPECT_TRUE(only("failed").empty()) << first.diagnostics;
    // Every reply was in before the step after it (else the run's steps would follow the servers' speed).
    EXPECT_TRUE(only("sp-replies").empty()) << first.diagnostics;

    // Exactly one verdict, printed once; EndBattle 3 s of game time after it; the end screen drawn.
    const size_t wins = nettest::Occurrences(first.output, "WIN conditions are satisfied: All enemy characters are dead.");
    const size_t losses = nettest::Occurrences(first.output, "LOSE conditions are satisfied: All player characters are dead.");
    ASSERT_EQ(wins + losses, 1u) << first.diagnostics;
    const bool won = wins == 1;
    const std::string verdict = won ? "won" : "lost";
    EXPECT_EQ(only("sp-verdict "), std::vector<std::string> {"sp-verdict " + verdict});
    const std::vector<std::string> end = only("sp-end ");
    ASSERT_EQ(end.size(), 1u) << first.diagnostics;
    ASSERT_TRUE(std::regex_match(end[0], m, std::regex("sp-end " + verdict + " after=([0-9.]+)"))) << end[0];
    EXPECT_NEAR(std::stod(m[1]), 3.0, 0.05) << end[0];
    // The end screen's own background drawn, the other one's not: won told from lost.
    EXPECT_EQ(nettest::EndBackgroundsFault(results, won), "") << "the " << verdict << " screen";

    // After a win the rewards panel draws map2's loot of the first tier, as its information file lists it,
    // and back at the main menu each piece is owned, none of it before.
    if (won) {
        const std::vector<nettest::MapLootItem> loot = nettest::MapLootOf(
            testsupport::ReadFile(testsupport::BuildDir() + "/media/maps/map2/map_info.ini"), 1);
        ASSERT_FALSE(loot.empty());
        std::vector<std::string> expectedRows;
        for (size_t i = 0; i < loot.size(); ++i) {
            expectedRows.push_back("sp-loot-row " + std::to_string(i) + " " + loot[i].name);
        }
        EXPECT_EQ(only("sp-loot-row "), expectedRows) << "the rows the rewards panel drew";
        EXPECT_EQ(only("sp-loot-revealed "), std::vector<std::string> {"sp-loot-revealed rows=" + std::to_string(loot.size())});
        const std::vector<std::string> before = only("sp-owned-before ");
        const std::vector<std::string> after = only("sp-owned-after ");
        ASSERT_EQ(before.size(), 1u) << first.diagnostics;
        ASSERT_EQ(after.size(), 1u) << first.diagnostics;
        const auto holds = [](const std::string& line, const std::string& id) {
            return ("," + line.substr(line.find(' ') + 1) + ",").find("," + id + ",") != std::string::npos;
        };
        for (const nettest::MapLootItem& item : loot) {
            EXPECT_FALSE(holds(before[0], item.id)) << item.id << " owned before the battle: " << before[0];
            EXPECT_TRUE(holds(after[0], item.id)) << item.id << " not owned back at the main menu: " << after[0];
        }
        EXPECT_EQ(only("sp-progression "), std::vector<std::string> {"sp-progression map2 completed=1 rating=1"});
    } else {
        EXPECT_TRUE(only("sp-loot").empty()) << first.diagnostics;
        EXPECT_EQ(only("sp-progression "), std::vector<std::string> {"sp-progression map2 completed=0 rating=-1"});
    }
    EXPECT_EQ(only("sp-main-menu"), std::vector<std::string> {"sp-main-menu"}) << first.diagnostics;

    // The result file: the winner, the turns, the frames, then every character by side with its hit
    // points and whether it was knocked out (all of the losing side).
    const std::vector<std::string> result = nettest::OutputLines(first.result);
    ASSERT_GE(result.size(), 3u + needed) << first.result;
    EXPECT_EQ(result[0], std::string("winner ") + (won ? "player1" : "computer"));
    // The turns, as the game itself began them (its own console lines), not as the driver counted them.
    EXPECT_EQ(result[1], "turns " + std::to_string(nettest::TurnsBegun(first.output)));
    EXPECT_EQ(turns.size(), nettest::TurnsBegun(first.output));
    EXPECT_TRUE(std::regex_match(result[2], std::regex("frames [1-9][0-9]*"))) << result[2];
    size_t own = 0;
    const std::regex characterLine("(player1|computer) [0-9]+ kobit=-?[0-9]+ hp=([0-9.]+) ko=([01])");
    for (size_t i = 3; i < result.size(); ++i) {
        ASSERT_TRUE(std::regex_match(result[i], m, characterLine))
            << result[i];
        own += m[1] == "player1";
        if ((m[1] == "player1") != won) {
            EXPECT_EQ(m[3], "1") << result[i];
        }
    }
    EXPECT_EQ(own, needed) << first.result;

    // The key frames, login to the main menu after the battle.
    std::vector<std::string> frames {"1-login", "2-recruitment", "3-main-menu", "4-map-selector", "5-placement",
                                     "7-battle", won ? "9-won" : "9-lost", "11-main-menu"};
    if (won) {
        frames.push_back("10-loot");
    }
    for (const std::string& frame : frames) {
        const std::string path = shots + "/" + frame + "-player1.png";
        EXPECT_EQ(only("screenshot " + path).size(), 1u) << path;
        EXPECT_TRUE(fs::exists(path)) << path;
    }

    // Fresh servers, the same seed: the same placements, the same turns (their game time and hit points
    // included) and the same result file.
    const SinglePlayerRun second = PlaySinglePlayer(work.Path() / "second", shots + "/second", seconds);
    ASSERT_EQ(second.code, 0) << second.diagnostics;
    EXPECT_EQ(nettest::OutputLines(second.results, "placed "), only("placed "));
    EXPECT_EQ(nettest::OutputLines(second.results, "sp-turn "), turns) << second.diagnostics;
    EXPECT_EQ(second.result, first.result);
}

} // namespace
