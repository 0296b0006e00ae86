#pragma once
// The local servers' program (orvane_local_servers) started as a process of its own for a test: its
// output read through a pipe, its ready line parsed, its exit waited for with a time-out.

#include "support/TestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace nettest {

using Clock = std::chrono::steady_clock;

inline std::string LocalServersProgram()
{
    return testsupport::BuildDir() + "/servers/local/orvane_local_servers";
}

// The time a test may take (ORVANE_TEST_TIMEOUT, 300 s by default; 0: no limit, taken as an hour), less a
// margin for the servers and the checks.
inline double TestSecondsLeft(double margin)
{
    const char* text = std::getenv("ORVANE_TEST_TIMEOUT");
    double limit = text && *text ? std::strtod(text, nullptr) : 300.0;
    if (!(limit > 0.0)) {
        limit = 3600.0;
    }
    return std::max(limit - margin, margin);
}

// The lines of a program's output that start with prefix (every line without one).
inline std::vector<std::string> OutputLines(const std::string& text, const std::string& prefix = "")
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(prefix, 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The last count lines of a program's output, for a failure's message.
inline std::string LastOutputLines(const std::string& output, size_t count)
{
    const std::vector<std::string> lines = OutputLines(output);
    std::string out;
    for (size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i) {
        out += lines[i] + "\n";
    }
    return out;
}

inline size_t Occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

inline bool SanitizerReported(const std::string& output)
{
    return output.find("Sanitizer") != std::string::npos || output.find("runtime error:") != std::string::npos;
}

// A started program whose standard output and error are read through one pipe.
struct Spawned {
    pid_t pid = -1;
    int out = -1;
    std::string output;

    explicit Spawned(const std::vector<std::string>& args)
    {
        int ends[2];
        if (pipe(ends) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        posix_spawn_file_actions_addclose(&actions, ends[1]);
        std::vector<std::string> copy = args;
        std::vector<char*> argv;
        for (std::string& a : copy) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            pid = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        out = ends[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
    }

    ~Spawned()
    {
        if (pid > 0 && WaitExit(std::chrono::milliseconds(0)) == -2) {
            kill(pid, SIGKILL);
            WaitExit(std::chrono::seconds(5));
        }
        if (out >= 0) {
            close(out);
        }
    }

    // Reads what has arrived, waiting at most timeout for more.
    void Read(std::chrono::milliseconds timeout)
    {
        pollfd p {out, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
            return;
        }
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(out, buffer, sizeof buffer)) > 0) {
            output.append(buffer, static_cast<size_t>(got));
        }
    }

    // Reads until the output holds text or the time is up.
    bool WaitFor(const std::string& text, std::chrono::seconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        while (output.find(text) == std::string::npos && Clock::now() < deadline) {
            Read(std::chrono::milliseconds(50));
        }
        return output.find(text) != std::string::npos;
    }

    // The exit code (-1: ended by a signal; -2: still running after timeout).
    int WaitExit(std::chrono::milliseconds timeout)
    {
        const auto deadline = Clock::now() + timeout;
        for (;;) {
            int status = 0;
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                Read(std::chrono::milliseconds(0));
                pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            if (Clock::now() >= deadline) {
                // What has arrived is taken even without waiting: a full pipe would stop the program.
                Read(std::chrono::milliseconds(0));
                return -2;
            }
            Read(std::chrono::milliseconds(20));
        }
    }
};

// ---- Judging what a newcomer driver (tests/driver) read back ----

// The "clicked <control> drawn=N of M by=image|gui" lines of a driver's results whose hit box was not drawn:
// less than a quarter of it changed without the control's pictures, or, for a control the screen draws
// itself, less than a tenth without the GUI. (A later click on the same control and hit box repeats the
// first click's reading, marked "(read at its first click)".)
inline std::vector<std::string> ClicksNotDrawn(const std::string& results)
{
    static const std::regex line("clicked ([A-Za-z0-9_]+) drawn=([0-9]+) of ([0-9]+) by=(image|gui)"
                                 "( \\(read at its first click\\))?");
    std::vector<std::string> faults;
    for (const std::string& clicked : OutputLines(results, "clicked ")) {
        if (clicked.rfind("clicked tile ", 0) == 0) {
            continue;
        }
        std::smatch m;
        if (!std::regex_match(clicked, m, line)) {
            faults.push_back(clicked + " (unreadable)");
            continue;
        }
        const long drawn = std::stol(m[2]);
        const long area = std::stol(m[3]);
        if (area <= 0 || drawn * (m[4] == "image" ? 4 : 10) < area) {
            faults.push_back(clicked);
        }
    }
    return faults;
}

// The end screen's two backgrounds as a driver read them back ("shown won-background|lost-background
// changed=N of M", each with and without that one image): the screen's own drawn over a quarter of its
// rectangle at least, the other not at all. Empty when so, else what was read.
inline std::string EndBackgroundsFault(const std::string& results, bool won)
{
    static const std::regex line("shown (won|lost)-background changed=([0-9]+) of ([0-9]+)");
    const std::vector<std::string> lines = OutputLines(results, "shown ");
    std::string fault;
    int seen = 0;
    for (const std::string& shown : lines) {
        std::smatch m;
        if (!std::regex_match(shown, m, line)) {
            continue;
        }
        ++seen;
        const bool own = (m[1] == "won") == won;
        const long changed = std::stol(m[2]);
        const long area = std::stol(m[3]);
        if (own ? changed * 4 < area : changed != 0) {
            fault += shown + (own ? " (the screen's own background not drawn)" : " (the other screen's background drawn)") + "\n";
        }
    }
    if (seen != 2) {
        fault += "read back " + std::to_string(seen) + " end-screen backgrounds, not 2\n";
    }
    return fault;
}

// The turns the game itself began, by its console lines (one per turn, the player's and the computer's).
inline size_t TurnsBegun(const std::string& output)
{
    return Occurrences(output, "\nStarting player Turn for : ") + Occurrences(output, "\n(AI) Starting AI Turn for : ");
}

// The loot of a map's information file (media/maps/<map>/map_info.ini) for one tier: display names (their
// '+' read as blanks) and equipment ids, in the file's order.
struct MapLootItem {
    std::string name;
    std::string id;
};
inline std::vector<MapLootItem> MapLootOf(const std::string& mapInfo, int tier)
{
    std::vector<MapLootItem> loot;
    const size_t start = mapInfo.find("numLoot:");
    if (start == std::string::npos) {
        return loot;
    }
    std::istringstream in(mapInfo.substr(start));
    int entryTier = -1;
    MapLootItem item;
    const auto value = [](const std::string& text, const std::string& key) {
        const size_t at = text.find(key);
        return at == std::string::npos ? std::string() : text.substr(at + key.size());
    };
    for (std::string text; std::getline(in, text);) {
        if (text.find(": tier: ") != std::string::npos) {
            entryTier = std::stoi(value(text, ": tier: "));
        } else if (text.find(": displayName: ") != std::string::npos) {
            item.name = value(text, ": displayName: ");
            std::replace(item.name.begin(), item.name.end(), '+', ' ');
        } else if (text.find(": equipmentId: ") != std::string::npos) {
            item.id = value(text, ": equipmentId: ");
            if (entryTier == tier) {
                loot.push_back(item);
            }
        }
    }
    return loot;
}

struct ReadyPorts {
    int backend = 0;
    int lobby = 0;
    int game = 0;
};

inline bool ParseReadyLine(const std::string& output, ReadyPorts& ports)
{
    static const std::regex line(
        "Local servers ready: backend http://127\\.0\\.0\\.1:(\\d+) lobby ws://127\\.0\\.0\\.1:(\\d+)/lobby game "
        "127\\.0\\.0\\.1:(\\d+)\n");
    std::smatch m;
    if (!std::regex_search(output, m, line)) {
        return false;
    }
    ports = {std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3])};
    return true;
}

} // namespace nettest
