#pragma once
// Small helpers shared by the tests: a temporary folder, a scoped change of working folder, the build
// tree's path (where media/ lives), a port held closed and the game's addresses pointed at it, the game
// run with its window system's start retried, and a wall-clock bound for waits on other threads.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class TeskGame;

namespace testsupport {

// A fresh empty folder, removed with everything in it when the object goes.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& relative) const { return (m_path / relative).string(); }

private:
    std::filesystem::path m_path;
};

// Changes the working folder for the object's lifetime.
class ScopedChdir {
public:
    explicit ScopedChdir(const std::filesystem::path& dir);
    ~ScopedChdir();

private:
    std::filesystem::path m_previous;
};

// Sets an environment variable for the object's lifetime, then restores (or removes) it.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::string m_previous;
    bool m_wasSet = false;
};

// Points XDG_RUNTIME_DIR at a fresh folder for the object's lifetime, so a game started in-process takes
// its single-instance lock there and never meets a game running on the machine.
class ScopedRuntimeDir {
public:
    ScopedRuntimeDir();

private:
    ScopedTempDir m_dir;
    ScopedEnvironment m_variable;
};

// A port of 127.0.0.1 held for the object's lifetime, TCP and UDP, and never listened on: a connection to
// it is refused at once, a datagram goes unanswered, and no other program can start listening there while
// the test runs (a port found free and let go could be taken by then).
class ClosedPort {
public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    int Port() const { return m_port; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::string Url(const std::string& scheme = "http") const { return scheme + "://" + HostPort(); }

private:
    int m_tcp = -1;
    int m_udp = -1;
    int m_port = 0;
};

// Every address a running game connects to by its configuration. The game server's address and the
// latency probe's come from the server list (UrlClientBase) and the lobby (WebSocketHost).
struct GameAddresses {
    std::string backendUrl;            // settings.ini [Online] BackendUrl
    std::string searchServiceUrl;      // settings.ini [Online] SearchServiceUrl
    std::string internetCheckAddress;  // settings.ini [Network] InternetCheckAddress (host:port)
    std::string urlClientBase;         // multiplayer.ini UrlClientBase, both players' sections
    std::string webSocketHost;         // multiplayer.ini WebSocketHost, both players' sections

    // All of them at a port the test holds closed: the game reaches nothing on the machine.
    static GameAddresses Closed(const ClosedPort& port);
};

// Points a game at the addresses: written into the game folder's media/config/settings.ini and
// multiplayer.ini (their other keys kept; a missing settings.ini gets only these keys, a missing
// multiplayer.ini is the build's with these addresses; a file or folder linking to the build's media is
// replaced by a copy first), and set in the process's multiplayer record, which is read once per process
// and may hold what an earlier test's folder said.
void PointGameAt(const std::filesystem::path& gameFolder, const GameAddresses& addresses);

// key=value in [section] of an INI text: the key's line replaced where it stands in that section, else
// added at the section's end (the section added when missing).
void SetIniValue(std::string& text, const std::string& section, const std::string& key, const std::string& value);

// A bound in wall-clock time on a wait for another thread's work (a reply, a lobby message, a child
// process): a slower machine takes more frames, never a failure, and a hang ends with a message.
class WallClockLimit {
public:
    explicit WallClockLimit(std::chrono::seconds limit)
        : m_limit(limit), m_end(std::chrono::steady_clock::now() + limit) {}
    bool Passed() const { return std::chrono::steady_clock::now() >= m_end; }
    long long Seconds() const { return static_cast<long long>(m_limit.count()); }

private:
    std::chrono::seconds m_limit;
    std::chrono::steady_clock::time_point m_end;
};

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

// Keeps the software OpenGL driver loaded until the process exits. GLFW's terminate unloads it, and
// the leak checker can then no longer name (and so suppress) the driver's own leftover allocations.
// GL tests call it before they create a window.
void KeepGraphicsDriverLoaded();

// glfwInit for a GL test. An X server started without -noreset resets when its last client leaves, and
// refuses connections at once while it does ("X11: Failed to open display"); the suite's servers run with
// -noreset and a GL test program holds a connection of its own (HoldDisplay), so this is a last resort: a
// few tries, each failed one printed with GLFW's reason.
bool InitGlfw();

// RunProgram for a test: the window system started first through InitGlfw, so the game's own start is
// covered by the same tries (the game's glfwInit then finds GLFW started).
int RunGame(const std::function<void(TeskGame&, int)>& afterFrame);

// Runs one test of this test program (Suite.Name) in a fresh process with the given extra environment
// variables ("NAME=value"), unsharded; gives its exit code (-1 when it did not exit) and its output.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};
ProgramRun RunTestProgram(const std::string& test, const std::vector<std::string>& variables);

// Runs the calling test again, alone, in a fresh process of this test program and fails here when that run
// fails (its output goes into the failure). Returns true only inside that fresh process, where the test's
// body then runs: `if (!testsupport::RunsInOwnProcess()) return;`. For tests that set something a library
// reads once per process, such as the graphics driver's environment.
bool RunsInOwnProcess();

// The build tree, holding media/ as the game sees it, and the source tree.
std::string BuildDir();
std::string SourceDir();

// Runs the sanitizers' leak check now instead of at exit and returns the program's exit code: main
// returns through it. A leak fails the program. The check runs in a forked copy of the process: the
// sanitizer's own scan of thread-local storage now and then follows a bogus block of a loaded library
// and crashes ("Tracer caught signal 11"), and such a crash must not be taken for a failed test. It is
// reported on stderr as a check that could not run, and the program's own result stands. At the end
// of main every other thread has ended, so the copy holds the same live memory as the process.
int CheckLeaksNow(int exitCode);

} // namespace testsupport
