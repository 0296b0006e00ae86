// Two newcomers' match, end to end (under Xvfb): the local servers' program with fresh accounts (player2's
// party announced at level 1, so the match lasts a few turns) and two scripted clients (tests/driver), each
// in its own client folder. Acting only through the window's callbacks they log in, recruit three, find
// the match, place by clicks, play their turns by decisions through the turn menu and tile clicks until
// one side is down, click the end screen through to the main menu and QUIT. Screenshots go to
// build/test/e2e/match/.
#include "Networking/LocalServersProcess.h"
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Who acts after each turn's end, as (owner, own index): a client gives the opponent's characters their
// index + 10000.
std::vector<std::string> MatchRoadActors(const std::vector<std::string>& turns, const std::string& user,
                                         const std::string& opponent)
{
    std::vector<std::string> actors;
    const std::regex current("^turn [0-9]+ current=(-?[0-9]+) ");
    for (const std::string& line : turns) {
        std::smatch m;
        if (!std::regex_search(line, m, current)) {
            actors.push_back("? " + line);
            continue;
        }
        const int k = std::stoi(m[1]);
        actors.push_back(k < 0 ? "none" : k >= 10000 ? opponent + ":" + std::to_string(k - 10000)
                                                      : user + ":" + std::to_string(k));
    }
    return actors;
}

struct MatchRoadClient {
    std::string user;
    std::unique_ptr<nettest::Spawned> process;
    int code = -2;
    std::string output;
    std::string results;
    std::string result;
};

TEST(E2eMatch, TwoNewcomersPlayAMatchToItsEndAgreeOnItsResultAndQuitFromTheMainMenu)
{
    testsupport::ScopedTempDir work;
    // Each client draws on an X server of its own, out of other tests' way, with a pointer of its own as two
    // players have: on one display a client's game hovers wherever the other left the pointer.
    std::array<std::unique_ptr<testsupport::PrivateDisplay>, 2> displays;
    const std::string shots = testsupport::BuildDir() + "/e2e/match";
    fs::remove_all(shots);
    const double seconds = nettest::TestSecondsLeft(60.0);
    const auto deadline = nettest::Clock::now() + std::chrono::seconds(static_cast<int>(seconds) + 20);

    // The winner is announced one reward item the test chooses (one no newcomer holds), besides the tokens.
    const std::string rewardItem = "ONE_HANDED_SWORD_COMMON_RAPIER";
    const std::string rewardName = "Rapier";
    nettest::Spawned servers({nettest::LocalServersProgram(), "--config", testsupport::BuildDir() + "/media/config",
                              "--port", "0", "--level-one", "player2", "--reward-item", rewardItem});
    nettest::ReadyPorts ports;
    ASSERT_TRUE(servers.WaitFor("Local servers ready:", std::chrono::seconds(60))) << servers.output;
    ASSERT_TRUE(nettest::ParseReadyLine(servers.output, ports)) << servers.output;
    const std::string backend = "http://127.0.0.1:" + std::to_string(ports.backend);
    testsupport::WriteFile(work.File("script"), "place\nplace\nplace\nready\n# the turns by the driver's own rules\nplay\n");

    std::array<MatchRoadClient, 2> clients;
    const std::array<std::string, 2> passwords {"local-player-1", "local-player-2"};
    // player1's first try carries a wrong password.
    const std::string wrongPassword = "not-the-password-1";
    for (size_t i = 0; i < 2; ++i) {
        MatchRoadClient& c = clients[i];
        c.user = "player" + std::to_string(i + 1);
        std::vector<std::string> extra {"--secrets", work.File(c.user + ".secrets")};
        if (i == 0) {
            extra.insert(extra.end(), {"--first-password", wrongPassword, "--roster-equip", "on"});
        }
        std::vector<std::string> args {
            testsupport::BuildDir() + "/tests/driver/orvane_match_driver", "--client", work.File(c.user), "--user",
            c.user, "--password", passwords[i], "--script", work.File("script"), "--results",
            work.File(c.user + ".results"), "--result", work.File(c.user + ".result"), "--server-list",
            backend + "/servers", "--lobby", "ws://127.0.0.1:" + std::to_string(ports.lobby) + "/lobby", "--backend",
            backend, "--window", "1024", "--screenshots", shots, "--pointer-lock", work.File("pointer.lock"),
            "--wall-seconds", std::to_string(static_cast<int>(seconds)), "--max-frames", "1000000",
            // The most game steps a drawn frame allows: a match takes some fifty turns.
            "--steps-per-frame", "16"};
        args.insert(args.end(), extra.begin(), extra.end());
        displays[i] = std::make_unique<testsupport::PrivateDisplay>();   // DISPLAY names it while it lives
        c.process = std::make_unique<nettest::Spawned>(args);
    }
    // All three read as they go (a full pipe would stop a program); a client that fails ends the wait.
    while (nettest::Clock::now() < deadline && (clients[0].code == -2 || clients[1].code == -2)) {
        servers.Read(std::chrono::milliseconds(0));
        for (MatchRoadClient& c : clients) {
            if (c.code == -2) {
                c.code = c.process->WaitExit(std::chrono::milliseconds(0));
            }
        }
        if ((clients[0].code != -2 && clients[0].code != 0) || (clients[1].code != -2 && clients[1].code != 0)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::string diagnostics;
    for (MatchRoadClient& c : clients) {
        c.output = c.process->output;
        c.results = testsupport::ReadFile(work.File(c.user + ".results"));
        c.result = testsupport::ReadFile(work.File(c.user + ".result"));
        const std::vector<std::string> taken = nettest::OutputLines(c.results, "screenshot ");
        diagnostics += "--- " + c.user + " (exit " + std::to_string(c.code) + "), last screenshot " +
                       (taken.empty() ? std::string("(none)") : taken.back().substr(11)) + "\n--- results:\n" +
                       c.results + "--- result:\n" + c.result + "--- last 50 output lines:\n" +
                       nettest::LastOutputLines(c.output, 50);
    }
    // A client still running is ended by its id, then the servers.
    for (MatchRoadClient& c : clients) {
        c.process.reset();
    }
    kill(servers.pid, SIGTERM);
    EXPECT_EQ(servers.WaitExit(std::chrono::seconds(10)), 0) << nettest::LastOutputLines(servers.output, 50);
    EXPECT_FALSE(nettest::SanitizerReported(servers.output)) << nettest::LastOutputLines(servers.output, 50);
    for (const MatchRoadClient& c : clients) {
        ASSERT_EQ(c.code, 0) << c.user << "\n" << diagnostics;
    }

    // The winner and the loser, by their end lines.
    const bool firstWon = nettest::OutputLines(clients[0].results, "end won").size() == 1;
    const MatchRoadClient& winner = clients[firstWon ? 0 : 1];
    const MatchRoadClient& loser = clients[firstWon ? 1 : 0];
    EXPECT_EQ(nettest::OutputLines(winner.results, "end "), std::vector<std::string> {"end won"}) << diagnostics;
    EXPECT_EQ(nettest::OutputLines(loser.results, "end "), std::vector<std::string> {"end lost"}) << diagnostics;
    // For the record: the winner, each client's drawn frames and times.
    std::cout << "winner " << winner.user << std::endl;
    for (const MatchRoadClient& c : clients) {
        for (const std::string& line : nettest::OutputLines(c.output, "[driver " + c.user + "] finished after ")) {
            std::cout << line << std::endl;
        }
    }

    for (const MatchRoadClient& c : clients) {
        SCOPED_TRACE(c.user);
        auto only = [&c](const std::string& prefix) { return nettest::OutputLines(c.results, prefix); };
        EXPECT_FALSE(nettest::SanitizerReported(c.output)) << nettest::LastOutputLines(c.output, 50);
        EXPECT_EQ(nettest::Occurrences(c.output, "BattleStartedNotification! - STARTING BATTLE"), 1u);
        EXPECT_EQ(nettest::Occurrences(c.output, "SENDING LOADING COMPLETE"), 1u);
        // The newcomer's way to the match, in order: player1's first try refused with "Incorrect login
        // details" (status 3), the typed name kept.
        std::vector<std::string> way {"front login", "front recruits", "front main-menu recruits=3 owned=3 start=0",
                                      "front arena", "front search", "front paired"};
        if (c.user == "player1") {
            way.insert(way.begin(), "front login-refused status=3 user-kept=1");
        }
        EXPECT_EQ(only("front "), way) << diagnostics;
        // No line of output holds a password or a token; the options keep no password.
        std::vector<std::string> secrets = nettest::OutputLines(testsupport::ReadFile(work.File(c.user + ".secrets")));
        EXPECT_EQ(secrets.size(), 2u) << c.user;
        secrets.insert(secrets.end(), {passwords[0], passwords[1], wrongPassword});
        for (const std::string& secret : secrets) {
            ASSERT_FALSE(secret.empty());
            EXPECT_EQ(c.output.find(secret), std::string::npos) << "the output holds a secret of " << c.user;
            EXPECT_EQ(c.results.find(secret), std::string::npos) << "the results hold a secret of " << c.user;
            EXPECT_EQ(servers.output.find(secret), std::string::npos) << "the servers' output holds a secret";
        }
        const std::vector<std::string> options =
            nettest::OutputLines(testsupport::ReadFile(work.File(c.user + "/media/config/options.ini")), "Password=");
        EXPECT_EQ(options, std::vector<std::string> {"Password="});
        // The login's requests in order: token, wallet, account (none yet: 404), registration, the
        // account's characters; the refused try went no further than its token. (The token's refresh
        // later in a long match asks for a token again.)
        const size_t wallet = c.output.find("Getting wallet information");
        ASSERT_NE(wallet, std::string::npos) << diagnostics;
        EXPECT_EQ(nettest::Occurrences(c.output.substr(0, wallet), "Logging in for player."),
                  c.user == "player1" ? 2u : 1u)
            << "token requests before the first wallet request";
        size_t at = wallet;
        for (const char* request : {"Getting wallet information", "Getting account information",
                                    "Account request answered 404", "Registering a new account",
                                    "Getting recruited characters for the logged in player"}) {
            at = c.output.find(request, at);
            ASSERT_NE(at, std::string::npos) << request << " after the login's earlier requests";
        }
        // The recruitment's confirm button at (W/2 - 88, H/2 + 410) shows its disabled image until the
        // third mark, then its normal one; the recruits on the roster are the three marked.
        const std::vector<std::string> confirm = only("recruit-confirm ");
        ASSERT_EQ(confirm.size(), 4u) << diagnostics;
        for (int marks = 0; marks < 4; ++marks) {
            std::smatch m;
            const std::string& line = confirm[static_cast<size_t>(marks)];
            ASSERT_TRUE(std::regex_match(line, m, std::regex("recruit-confirm marks=([0-9]) at=(-?[0-9]+,-?[0-9]+) "
                                                             "as-disabled=([0-9]+) as-normal=([0-9]+)")))
                << line;
            EXPECT_EQ(std::stoi(m[1]), marks) << line;
            EXPECT_EQ(m[2].str(), std::to_string(1024 / 2 - 88) + "," + std::to_string(1024 / 2 + 410)) << line;
            EXPECT_EQ(std::stoi(m[marks < 3 ? 3 : 4]), 0) << line;
            EXPECT_GT(std::stoi(m[marks < 3 ? 4 : 3]), 0) << line;
        }
        const std::vector<std::string> marked = only("recruit-marked ");
        const std::vector<std::string> recruits = only("roster-recruits ");
        ASSERT_EQ(marked.size(), 1u) << diagnostics;
        ASSERT_EQ(recruits.size(), 1u) << diagnostics;
        std::vector<int> markedIds;
        std::istringstream markedWords(marked[0].substr(std::string("recruit-marked ").size()));
        for (int id = 0; markedWords >> id;) {
            markedIds.push_back(id);
        }
        std::sort(markedIds.begin(), markedIds.end());
        std::string markedText;
        for (const int id : markedIds) {
            markedText += (markedText.empty() ? "" : ",") + std::to_string(id);
        }
        EXPECT_EQ(markedIds.size(), 3u) << marked[0];
        EXPECT_EQ(recruits[0], "roster-recruits " + markedText);
        // The main menu opens on its third row; the get_equipment reply after the login hid the loading
        // panel before it opened, and the main menu asked again after the match (its reply taken before QUIT).
        EXPECT_EQ(only("main-menu-cursor "), std::vector<std::string> {"main-menu-cursor 2"});
        const std::vector<std::string> results = nettest::OutputLines(c.results);
        const auto firstAt = [&results](const std::string& prefix) {
            return std::find_if(results.begin(), results.end(),
                                [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; }) -
                   results.begin();
        };
        const std::vector<std::string> equipment = only("equipment-reply ");
        ASSERT_GE(equipment.size(), 2u) << diagnostics;
        EXPECT_EQ(equipment.front(), "equipment-reply 1 loading-panel=hidden");
        EXPECT_LT(firstAt("equipment-reply 1 "), firstAt("front main-menu "));
        EXPECT_GT(firstAt(equipment.back()), firstAt("play-end "));
        EXPECT_LT(firstAt(equipment.back()), firstAt("play-main-menu"));
        // Each party is the account's own again after the match: the same characters as before it.
        const std::vector<std::string> party = only("party ");
        ASSERT_EQ(party.size(), 1u) << diagnostics;
        EXPECT_EQ(only("play-party "), std::vector<std::string> {"play-" + party[0]});
        // The lobby: one search for the extreme arena, its game joined.
        EXPECT_EQ(nettest::Occurrences(c.output, "type: startMatchmakingRequest"), 1u);
        const size_t search = c.output.find("type: startMatchmakingRequest\n");
        ASSERT_NE(search, std::string::npos);
        // The message's lines: type, id, gameMode, latencies.
        EXPECT_NE(c.output.substr(search, 160).find("\ngameMode: extreme_arena\n"), std::string::npos)
            << c.output.substr(search, 160);
        EXPECT_EQ(nettest::Occurrences(c.output, "Successfully joined the game"), 1u);
        EXPECT_EQ(only("placed ").size(), 3u) << diagnostics;
        EXPECT_TRUE(only("placement refused").empty()) << diagnostics;
        EXPECT_EQ(only("clicked PLACE_CHARACTER_READY").size(), 1u);
        // Every control clicked is drawn where the click went.
        EXPECT_EQ(nettest::ClicksNotDrawn(c.results), std::vector<std::string> {}) << "clicked where nothing was drawn";
        EXPECT_TRUE(only("failed").empty()) << diagnostics;
        // Turns played by decisions through the turn menu and tile clicks, none of its own over 60 s of
        // game time. (How long the other side's turns last here follows how fast the other client runs.)
        const std::vector<std::string> turns = only("sp-turn ");
        EXPECT_FALSE(turns.empty()) << diagnostics;
        for (const std::string& line : turns) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, std::regex("sp-turn [0-9]+ actor=([01]):-?[0-9]+ seconds=([0-9.]+) hp=[-0-9,]+")))
                << line;
            if (m[1] == "0") {
                EXPECT_LE(std::stod(m[2]), 60.0) << line;
            }
        }
        EXPECT_FALSE(only("clicked TURN_MENU_").empty()) << diagnostics;
        // Read back: the login form's panel, both loading bars' backgrounds while the match loads, the own
        // ready mark once ready, the turn queue's top slot mid-battle; a "DMG" text seen in the battle.
        for (const char* control : {"login-form", "draft-arena-card", "extreme-arena-card", "search-popup",
                                    "loading-bar-own", "loading-bar-opponent", "ready-box", "ready-mark", "turn-queue"}) {
            const std::vector<std::string> shown = only(std::string("shown ") + control + " ");
            ASSERT_EQ(shown.size(), 1u) << control << "\n" << diagnostics;
            std::smatch m;
            ASSERT_TRUE(std::regex_match(shown[0], m, std::regex("shown [a-z-]+ changed=([0-9]+) of ([0-9]+)"))) << shown[0];
            // A twentieth of the rectangle at least (the ready mark's check is a thin stroke).
            EXPECT_GE(std::stoi(m[1]) * 20, std::stoi(m[2])) << shown[0];
        }
        // The end screen's own background drawn, the other screen's not: won told from lost.
        EXPECT_EQ(nettest::EndBackgroundsFault(c.results, &c == &winner), "") << (&c == &winner ? "won" : "lost");
        // The loading bars' fills as drawn, against the progress each stood for: the own roster's share
        // made (whole once its loading is complete), the opponent's reported share; both teams of three.
        const std::vector<std::string> ownBar = only("loading-bar-own fill=");
        const std::vector<std::string> opponentBar = only("loading-bar-opponent fill=");
        ASSERT_EQ(ownBar.size(), 1u) << diagnostics;
        ASSERT_EQ(opponentBar.size(), 1u) << diagnostics;
        std::smatch bar;
        ASSERT_TRUE(std::regex_match(ownBar[0], bar, std::regex("loading-bar-own fill=([0-9]+) pending=([0-9]+) "
                                                                "total=([0-9]+) complete=([01])")))
            << ownBar[0];
        EXPECT_EQ(std::stoi(bar[3]), 6) << ownBar[0];
        const int pending = std::stoi(bar[2]);
        const int ownFill = bar[4] == "1" ? 292 : static_cast<int>(292.0 * (6 - pending) / 6.0);
        EXPECT_NEAR(std::stoi(bar[1]), ownFill, 2) << ownBar[0];
        ASSERT_TRUE(std::regex_match(opponentBar[0], bar,
                                     std::regex("loading-bar-opponent fill=([0-9]+) progress=([0-9.]+)")))
            << opponentBar[0];
        EXPECT_NEAR(std::stoi(bar[1]), static_cast<int>(292.0 * std::stod(bar[2])), 2) << opponentBar[0];
        const std::vector<std::string> damage = only("damage-text ");
        ASSERT_EQ(damage.size(), 1u) << diagnostics;
        EXPECT_TRUE(std::regex_match(damage[0], std::regex("damage-text [0-9]+ DMG"))) << damage[0];
        // The end screen, then the way back and QUIT.
        EXPECT_EQ(only("play-main-menu").size(), 1u) << diagnostics;
        EXPECT_EQ(only("clicked MAIN_MENU_QUIT").size(), 1u) << diagnostics;
    }

    // The end as each side sees it: the winner told by the server, the loser's party down once.
    EXPECT_EQ(nettest::Occurrences(winner.output, "WIN - Opponent left the multiplayer match, therefore we have won."), 1u);
    EXPECT_EQ(nettest::Occurrences(winner.output, "EndMatchGameNotification: YOU WON!"), 1u);
    EXPECT_EQ(nettest::Occurrences(winner.output, "LOSE conditions are satisfied"), 0u);
    EXPECT_EQ(nettest::Occurrences(loser.output, "EndMatchGameNotification: YOU LOST!"), 1u);
    EXPECT_EQ(nettest::Occurrences(loser.output, "LOSE conditions are satisfied: All player characters are dead."), 1u);
    EXPECT_EQ(nettest::OutputLines(winner.results, "sp-verdict "), std::vector<std::string> {"sp-verdict won"});
    EXPECT_EQ(nettest::OutputLines(loser.results, "sp-verdict "), std::vector<std::string> {"sp-verdict lost"});

    // The set-up: one client plays the second team; each keeps its own indices plain and the opponent's
    // + 10000; each of the three placements by clicks is seen on the other client at its tile.
    std::array<std::smatch, 2> setups;
    std::array<std::string, 2> setupLines;
    for (size_t i = 0; i < 2; ++i) {
        const std::vector<std::string> lines = nettest::OutputLines(clients[i].results, "setup ");
        ASSERT_EQ(lines.size(), 1u) << clients[i].user;
        setupLines[i] = lines[0];
        ASSERT_TRUE(std::regex_match(setupLines[i], setups[i],
                                     std::regex("setup map=map2 second-team=([01]) own=([0-9,]+) opponent=([0-9,]+)")))
            << setupLines[i];
    }
    EXPECT_NE(setups[0][1].str(), setups[1][1].str()) << setupLines[0] << "\n" << setupLines[1];
    auto indexList = [](const std::string& text) {
        std::vector<int> out;
        std::istringstream in(text);
        for (std::string word; std::getline(in, word, ',');) {
            out.push_back(std::stoi(word));
        }
        return out;
    };
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(clients[i].user);
        const std::vector<int> own = indexList(setups[i][2]);
        std::vector<int> opponent = indexList(setups[i][3]);
        EXPECT_FALSE(own.empty());
        for (const int k : own) {
            EXPECT_LT(k, 10000) << setupLines[i];
        }
        for (int& k : opponent) {
            EXPECT_GE(k, 10000) << setupLines[i];
            k -= 10000;
        }
        EXPECT_EQ(opponent, indexList(setups[1 - i][2])) << setupLines[i] << "\n" << setupLines[1 - i];
        const std::vector<std::string> placed = nettest::OutputLines(clients[i].results, "placed ");
        const MatchRoadClient& other = clients[1 - i];
        EXPECT_EQ(nettest::OutputLines(other.results, "opponent-placed ").size(), placed.size()) << diagnostics;
        for (const std::string& line : placed) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, std::regex("placed ([0-9]+) ([0-9]+,[0-9]+)"))) << line;
            const std::string seen = "opponent-placed " + std::to_string(std::stoi(m[1]) + 10000) + " " + m[2].str() +
                                     " shown=1 ";
            EXPECT_EQ(nettest::OutputLines(other.results, seen).size(), 1u) << seen << "\n" << diagnostics;
        }
    }

    // The roster (player1): the first weapon into a right hand, held by the hand and the model; leaving
    // the roster stores it (set_equipment), so the match announces it to player2, and player1 still holds
    // it back at the main menu after the match.
    {
        const MatchRoadClient& player1 = clients[0];
        const std::vector<std::string> equip = nettest::OutputLines(player1.results, "roster-equip ");
        ASSERT_EQ(equip.size(), 1u) << diagnostics;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(equip[0], m, std::regex("roster-equip kobit=([0-9]+) weapon=([A-Z0-9_]+) "
                                                             "right=([A-Z0-9_]+) model=1")))
            << equip[0];
        const std::string kobit = m[1];
        const std::string weapon = m[2];
        // The stage: every character on it drawn at its tile (the frame without it differs there).
        const std::vector<std::string> stage = nettest::OutputLines(player1.results, "roster-stage ");
        EXPECT_EQ(stage.size(), 6u) << diagnostics;
        for (const std::string& line : stage) {
            std::smatch s;
            // The character drawn at its tile: as much of the block as its size on screen, centred there.
            EXPECT_TRUE(std::regex_match(line, s, std::regex("roster-stage [0-9]+ [0-9]+,[0-9]+ shown=1 changed=[0-9]+ "
                                                             "of [0-9]+ dx=-?[0-9.]+")))
                << "not drawn at its tile: " << line;
        }
        EXPECT_EQ(m[3].str(), weapon) << equip[0];
        EXPECT_EQ(nettest::OutputLines(player1.results, "roster-left").size(), 1u);
        EXPECT_GE(nettest::Occurrences(servers.output, "\"POST\" \"/inventory/set_equipment\" 200"), 1u);
        EXPECT_TRUE(std::regex_search(clients[1].output, std::regex("Kobit index: " + kobit + ", left: [^,]*, right: " +
                                                                    weapon + ",")))
            << "player2's log names no " << weapon << " for " << kobit;
        EXPECT_EQ(nettest::OutputLines(player1.results, "play-weapon "),
                  std::vector<std::string> {"play-weapon kobit=" + kobit + " right=" + weapon});
    }
    // The lobby heard one search from each.
    EXPECT_EQ(nettest::Occurrences(servers.output, ": \"startMatchmakingRequest\"\n"), 2u);
    // Each newcomer's account was not there before its login.
    EXPECT_EQ(nettest::Occurrences(servers.output, "\"GET\" \"/accounts/get_account\" 404"), 2u);

    // Both saw the same turns end, with the same character acting next.
    const std::vector<std::string> turnsWinner = nettest::OutputLines(winner.results, "turn ");
    const std::vector<std::string> turnsLoser = nettest::OutputLines(loser.results, "turn ");
    EXPECT_FALSE(turnsWinner.empty());
    EXPECT_EQ(MatchRoadActors(turnsWinner, winner.user, loser.user), MatchRoadActors(turnsLoser, loser.user, winner.user));

    // The result files agree on the winner, the turns and every character's HP and knocked-out flag; the
    // loser's characters are all down.
    std::array<std::vector<std::string>, 2> result {nettest::OutputLines(winner.result), nettest::OutputLines(loser.result)};
    for (std::vector<std::string>& r : result) {
        ASSERT_EQ(r.size(), 9u) << winner.result << loser.result;
        EXPECT_EQ(r[2].rfind("frames ", 0), 0u) << r[2];
        r.erase(r.begin() + 2);
    }
    EXPECT_EQ(result[0], result[1]);
    EXPECT_EQ(result[0][0], "winner " + winner.user);
    // The turns handed on, against the turns each game began (its own console lines): all but the last,
    // in which the last character of a side fell and the match ended.
    EXPECT_EQ(result[0][1], "turns " + std::to_string(nettest::TurnsBegun(winner.output) - 1));
    EXPECT_EQ(nettest::TurnsBegun(winner.output), nettest::TurnsBegun(loser.output));
    std::cout << "turns " << nettest::TurnsBegun(winner.output) << ", the game server relayed "
              << nettest::Occurrences(servers.output, " Make_Turn from ") << " turn ends" << std::endl;
    for (const std::string& line : nettest::OutputLines(winner.result, loser.user + " ")) {
        EXPECT_NE(line.find(" ko=1"), std::string::npos) << line;
    }
    bool standing = false;
    for (const std::string& line : nettest::OutputLines(winner.result, winner.user + " ")) {
        standing = standing || line.find(" ko=0") != std::string::npos;
    }
    EXPECT_TRUE(standing) << winner.result;

    // The winner's rewards: shown on the end screen, each item owned back at the main menu.
    const std::vector<std::string> winnerEnd = nettest::OutputLines(winner.results, "play-end ");
    ASSERT_EQ(winnerEnd.size(), 1u) << diagnostics;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(winnerEnd[0], m, std::regex("play-end won tokens=([0-9.]+) items=([0-9]+)"))) << winnerEnd[0];
    // The game server's reward: 10 tokens and the item the test chose, drawn on the won screen's panel and
    // owned back at the main menu.
    EXPECT_EQ(m[1].str(), "10.000");
    EXPECT_EQ(m[2].str(), "1") << winnerEnd[0];
    EXPECT_EQ(nettest::OutputLines(winner.results, "play-reward-row "), std::vector<std::string> {"play-reward-row 0 " + rewardName});
    EXPECT_EQ(nettest::OutputLines(winner.results, "play-reward "),
              std::vector<std::string> {"play-reward " + rewardItem + " owned=1"});
    EXPECT_EQ(nettest::OutputLines(loser.results, "play-end "), std::vector<std::string> {"play-end lost tokens=0.000 items=0"});

    // The key frames, login to the main menu after the match.
    for (const MatchRoadClient& c : clients) {
        std::vector<std::string> frames {"1-login", "2-recruitment", "3-main-menu", "4-arena", "5-lobby", "6-search",
                                         "6-loading", "7-placed", "7-battle", "9-damage", "12-main-menu"};
        if (c.user == "player1") {
            frames.insert(frames.end(), {"3-roster", "3-roster-weapons", "3-roster-equipped"});
        }
        frames.push_back(&c == &winner ? "10-won" : "10-lost");
        if (&c == &winner) {
            frames.push_back("11-rewards");
        }
        for (const std::string& frame : frames) {
            const std::string path = shots + "/" + frame + "-" + c.user + ".png";
            EXPECT_EQ(nettest::OutputLines(c.results, "screenshot " + path).size(), 1u) << path;
            EXPECT_TRUE(fs::exists(path)) << path;
        }
    }
}

} // namespace
