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

// An X server of the test's own (Xvfb, which picks a free display itself) that the clients it starts
// afterwards draw on: tests run side by side under one X server share its pointer, and a client that
// moves it there would move it under another test's clicks. DISPLAY names it while this lives; without
// Xvfb (or when it does not start) the shared display stays and Ready() is false.
struct PrivateDisplay {
    PrivateDisplay() : server({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"})
    {
        // Its number comes as a line of digits on standard output; warnings may come before it.
        static const std::regex number("(^|\n)(\\d+)\n");
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        std::smatch m;
        while (!std::regex_search(server.output, m, number) && Clock::now() < deadline &&
               server.WaitExit(std::chrono::milliseconds(50)) == -2) {
        }
        if (!std::regex_search(server.output, m, number)) {
            return;
        }
        hadDisplay = std::getenv("DISPLAY") != nullptr;
        previous = hadDisplay ? std::getenv("DISPLAY") : "";
        setenv("DISPLAY", (":" + m[2].str()).c_str(), 1);
        ready = true;
    }

    ~PrivateDisplay()
    {
        if (ready) {
            if (hadDisplay) {
                setenv("DISPLAY", previous.c_str(), 1);
            } else {
                unsetenv("DISPLAY");
            }
        }
        if (server.pid > 0) {
            kill(server.pid, SIGTERM);
            server.WaitExit(std::chrono::seconds(5));
        }
    }

    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return ready; }

    Spawned server;
    std::string previous;
    bool hadDisplay = false;
    bool ready = false;
};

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
