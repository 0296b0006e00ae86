#include "support/TestDisplay.h"

#include <xcb/xcb.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

const char kCookieName[] = "MIT-MAGIC-COOKIE-1";

xcb_connection_t* g_held = nullptr;

std::string ConnectionError(int code)
{
    switch (code) {
    case XCB_CONN_ERROR:
        return std::string("the connection failed (") + std::strerror(errno) + ")";
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "the display name could not be read";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return "no such screen";
    default:
        return "error " + std::to_string(code);
    }
}

// One entry of an X authority file for display `number` of any host: big-endian lengths before each field.
std::string AuthorityEntry(const std::string& number, const std::string& cookie)
{
    std::string entry;
    const auto field = [&entry](const std::string& bytes) {
        entry += static_cast<char>((bytes.size() >> 8) & 0xff);
        entry += static_cast<char>(bytes.size() & 0xff);
        entry += bytes;
    };
    entry += "\xff\xff";   // FamilyWild: this display number, whatever the host is called
    field("");
    field(number);
    field(kCookieName);
    field(cookie);
    return entry;
}

// The server's pid at the other end of a connection, so a server of someone else's that happens to answer
// on the number is never taken for ours.
pid_t PeerPid(xcb_connection_t* connection)
{
    ucred peer {};
    socklen_t length = sizeof peer;
    if (getsockopt(xcb_get_file_descriptor(connection), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return -1;
    }
    return peer.pid;
}

pid_t SpawnWithLog(const std::vector<std::string>& args, const std::string& logPath)
{
    // Prepared before the fork: the child of a threaded program may only make plain system calls.
    const int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The server ends with the test program, also one stopped by its time limit or a crash.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent || log < 0 || none < 0 || dup2(log, STDOUT_FILENO) < 0 ||
            dup2(log, STDERR_FILENO) < 0 || dup2(none, STDIN_FILENO) < 0) {
            _exit(127);
        }
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    if (log >= 0) {
        close(log);
    }
    if (none >= 0) {
        close(none);
    }
    return pid;
}

// The exit code of a child that has ended (-1 by a signal), or -2 while it runs.
int ExitedWith(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        return -2;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

void HoldDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (g_held || display == nullptr || *display == '\0') {
        return;
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const int error = xcb_connection_has_error(connection);
        if (error == 0) {
            g_held = connection;
            return;
        }
        std::fprintf(stderr, "the display %s refused the test program's connection (try %d): %s; an X server "
                             "started without -noreset refuses connections while it resets\n",
                     display, attempt, ConnectionError(error).c_str());
        xcb_disconnect(connection);
        if (Clock::now() >= deadline) {
            return;   // the tests' own starts report what they get
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void ReleaseDisplay()
{
    if (g_held) {
        xcb_disconnect(g_held);
        g_held = nullptr;
    }
}

PrivateDisplay::PrivateDisplay(const std::string& screen)
{
    Start(screen);
    if (!Ready()) {
        std::fprintf(stderr, "no X server of the test's own, the programs it starts use the shared display: %s\n",
                     m_failure.c_str());
    }
}

void PrivateDisplay::Start(const std::string& screen)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0) {
        m_failure = "no /usr/bin/Xvfb";
        return;
    }
    std::random_device random;
    std::string cookie(16, '\0');
    for (char& byte : cookie) {
        byte = static_cast<char>(random() & 0xff);
    }
    xcb_auth_info_t auth {static_cast<int>(sizeof kCookieName - 1), const_cast<char*>(kCookieName),
                          static_cast<int>(cookie.size()), cookie.data()};
    // Far above the numbers xvfb-run and the desktop take; a number held by another server (its lock
    // file, or its socket) makes ours exit at once, and the next one is tried.
    const int first = 1000 + static_cast<int>(random() % 28000);
    for (int number = first; number < first + 40; ++number) {
        const std::string name = ":" + std::to_string(number);
        WriteFile(AuthorityFile(), AuthorityEntry(std::to_string(number), cookie));
        const std::string log = m_dir.File("xvfb.log");
        m_pid = SpawnWithLog({"/usr/bin/Xvfb", name, "-auth", AuthorityFile(), "-noreset", "-nolisten", "tcp",
                              "-screen", "0", screen},
                             log);
        if (m_pid < 0) {
            m_failure = std::string("Xvfb could not be started: ") + std::strerror(errno);
            return;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        bool ours = false;
        int exited = -2;
        while (Clock::now() < deadline && (exited = ExitedWith(m_pid)) == -2) {
            xcb_connection_t* connection = xcb_connect_to_display_with_auth_info(name.c_str(), &auth, nullptr);
            ours = xcb_connection_has_error(connection) == 0 && PeerPid(connection) == m_pid;
            xcb_disconnect(connection);
            if (ours) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (ours) {
            m_name = name;
            m_display = std::make_unique<ScopedEnvironment>("DISPLAY", m_name);
            m_authority = std::make_unique<ScopedEnvironment>("XAUTHORITY", AuthorityFile());
            return;
        }
        const std::string output = ReadFile(log);
        if (exited == -2) {
            m_failure = "Xvfb " + name + " did not accept a connection within 30 s:\n" + output;
            Stop();
            return;
        }
        m_pid = -1;
        const bool taken = output.find("already active") != std::string::npos ||
                           output.find("Cannot establish any listening sockets") != std::string::npos;
        if (!taken) {
            m_failure = "Xvfb " + name + " ended with " + std::to_string(exited) + ":\n" + output;
            return;
        }
        m_failure = "every display number from :" + std::to_string(first) + " to " + name + " was taken";
    }
}

PrivateDisplay::~PrivateDisplay()
{
    m_authority.reset();
    m_display.reset();
    Stop();
}

void PrivateDisplay::Stop()
{
    if (m_pid <= 0) {
        return;
    }
    kill(m_pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ExitedWith(m_pid) == -2) {
        if (Clock::now() >= deadline) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_pid = -1;
}

} // namespace testsupport
