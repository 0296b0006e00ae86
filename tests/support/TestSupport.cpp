/*
 * Helpers for the test programs: scoped guards that undo a temporary folder, a working-folder
 * change and an environment variable when they go, a loopback port held closed, and the rewriting
 * of a game folder's INI files and of the process's multiplayer record so a game reaches only
 * given addresses. RunTestProgram and RunsInOwnProcess start this same executable again with one
 * test selected and collect its output. The rest starts GLFW with retries, pins the software GL
 * libraries, and runs the leak check in a forked copy. PointGameAt must run before the game reads
 * its configuration, and CheckLeaksNow is meant to be the last step of main.
 */
#include "support/TestSupport.h"

#include "Networking/MultiplayerConfig.h"
#include "core/ProgramEntry.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

// The process's environment array, which RunTestProgram walks to build the child's environment.
extern char** environ;

namespace testsupport {

ScopedTempDir::ScopedTempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false when the name already exists, so a folder another program
    // holds is never taken over; after 100 such collisions the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("orvane_test_" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

ScopedTempDir::~ScopedTempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when a file is gone or cannot be
    // removed.
    std::filesystem::remove_all(m_path, ec);
}

ScopedChdir::ScopedChdir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path())
{
    // The previous folder is captured in the initializer first; if this change throws, the object
    // never exists and nothing needs restoring.
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ec;
    // Restoring cannot throw here, even if the previous folder was removed meanwhile; on failure
    // the working folder stays where it is.
    std::filesystem::current_path(m_previous, ec);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : m_name(std::move(name))
{
    const char* previous = std::getenv(m_name.c_str());
    // m_wasSet, not the saved text, decides whether the destructor restores the value or removes
    // the variable.
    m_wasSet = previous != nullptr;
    m_previous = previous ? previous : "";
    setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet) {
        setenv(m_name.c_str(), m_previous.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

// m_dir is declared before m_variable, so its path exists when the variable is set; the reverse
// destruction order restores the variable before the folder is removed.
ScopedRuntimeDir::ScopedRuntimeDir()
    : m_variable("XDG_RUNTIME_DIR", m_dir.Path().string())
{
}

ClosedPort::ClosedPort()
{
    // A TCP port the system picks, then the same number for UDP; another pick when that one is taken.
    for (int attempt = 0; attempt < 100 && m_port == 0; ++attempt) {
        // Port 0 in the value-initialised address lets the kernel choose; getsockname then writes
        // the chosen port back into address, so the UDP bind below asks for the same number.
        // Neither socket listens, which is why a TCP connection is refused.
        const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (tcp < 0 || ::bind(tcp, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(tcp, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (tcp >= 0) {
                ::close(tcp);
            }
            continue;
        }
        const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (udp >= 0 && ::bind(udp, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            m_tcp = tcp;
            m_udp = udp;
            // Both descriptors are kept only when both binds succeeded; otherwise both are closed
            // and another port is picked.
            m_port = ntohs(address.sin_port);
            return;
        }
        if (udp >= 0) {
            ::close(udp);
        }
        ::close(tcp);
    }
    throw std::runtime_error("no port of 127.0.0.1 could be held closed");
}

// The constructor either stores two open descriptors or throws, so both closes act on real
// sockets.
ClosedPort::~ClosedPort()
{
    ::close(m_tcp);
    ::close(m_udp);
}

GameAddresses GameAddresses::Closed(const ClosedPort& port)
{
    return {port.Url(), port.Url(), port.HostPort(), port.Url(), port.Url("ws") + "/lobby"};
}

void SetIniValue(std::string& text, const std::string& section, const std::string& key, const std::string& value)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, and the text is rebuilt at the end with "\n" after every line,
    // so the result always ends in a newline.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const auto trimmed = [](const std::string& line) {
        // Only leading spaces, tabs and carriage returns are stripped, so indented headers and
        // keys still match.
        const size_t first = line.find_first_not_of(" \t\r");
        return first == std::string::npos ? std::string() : line.substr(first);
    };
    const auto isHeader = [&trimmed](const std::string& line) { return trimmed(line).rfind('[', 0) == 0; };
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        // Only the first header that starts with "[section]" is used; a later section of the same
        // name is left alone.
        if (trimmed(lines[i]).rfind("[" + section + "]", 0) == 0) {
            start = i;
            break;
        }
    }
    const std::string entry = key + "=" + value;
    if (start == lines.size()) {
        // A blank line separates the new section from earlier text, unless the text is empty or
        // already ends in a blank line.
        if (!lines.empty() && !trimmed(lines.back()).empty()) {
            lines.emplace_back();
        }
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else {
        size_t end = start + 1;
        // The section runs up to the next line whose trimmed form starts with '['.
        while (end < lines.size() && !isHeader(lines[end])) {
            ++end;
        }
        bool replaced = false;
        for (size_t i = start + 1; i < end; ++i) {
            const std::string line = trimmed(lines[i]);
            // The key must be followed, after optional spaces or tabs, by '=', so key "Url" does
            // not match "UrlBase=x"; every matching line in the section is replaced, duplicates
            // included.
            if (line.rfind(key, 0) == 0 && line.find_first_not_of(" \t", key.size()) != std::string::npos &&
                line[line.find_first_not_of(" \t", key.size())] == '=') {
                lines[i] = entry;
                replaced = true;
            }
        }
        if (!replaced) {
            size_t at = end;
            // The new entry goes after the section's last non-blank line:
            // "[Online]\nA=1\n\n[Network]" with B=2 becomes "[Online]\nA=1\nB=2\n\n[Network]\n".
            while (at > start + 1 && trimmed(lines[at - 1]).empty()) {
                --at;
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), entry);
        }
    }
    text.clear();
    for (const std::string& line : lines) {
        text += line + "\n";
    }
}

namespace {

// A file of the game folder that may be a link into the build's media: made a file of its own first, so a
// write never reaches the build's copy.
void MakeOwnFile(const std::filesystem::path& file)
{
    if (std::filesystem::is_symlink(file)) {
        // The content is read through the link before the link is removed; a missing file or a
        // plain file is left as it is.
        const std::string content = ReadFile(file.string());
        std::filesystem::remove(file);
        WriteFile(file.string(), content);
    }
}

// The same for a folder: a link becomes a folder whose entries link to the linked one's.
void MakeOwnFolder(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    if (!fs::is_symlink(folder)) {
        return;
    }
    // The link is resolved before it is removed. Only one level is split: subfolders stay links,
    // so PointGameAt repeats this for media/config.
    const fs::path target = fs::canonical(folder);
    fs::remove(folder);
    fs::create_directory(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
        if (entry.is_directory()) {
            fs::create_directory_symlink(entry.path(), folder / entry.path().filename());
        } else {
            fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
    }
}

} // namespace

void PointGameAt(const std::filesystem::path& gameFolder, const GameAddresses& addresses)
{
    namespace fs = std::filesystem;
    fs::create_directories(gameFolder);
    // media must become a real folder before media/config is examined, or the config folder would
    // be reached through the build's link.
    MakeOwnFolder(gameFolder / "media");
    fs::create_directories(gameFolder / "media");
    MakeOwnFolder(gameFolder / "media/config");
    const fs::path config = gameFolder / "media/config";
    fs::create_directories(config);

    const fs::path settingsFile = config / "settings.ini";
    MakeOwnFile(settingsFile);
    // A missing settings.ini starts empty, so it ends up holding only the three keys set below.
    std::string settings = fs::exists(settingsFile) ? ReadFile(settingsFile.string()) : std::string();
    SetIniValue(settings, "Online", "BackendUrl", addresses.backendUrl);
    SetIniValue(settings, "Online", "SearchServiceUrl", addresses.searchServiceUrl);
    SetIniValue(settings, "Network", "InternetCheckAddress", addresses.internetCheckAddress);
    WriteFile(settingsFile.string(), settings);

    const fs::path multiplayerFile = config / "multiplayer.ini";
    MakeOwnFile(multiplayerFile);
    // A missing multiplayer.ini starts from the build's copy, so its other keys are those of the
    // build.
    std::string multiplayer = ReadFile(
        (fs::exists(multiplayerFile) ? multiplayerFile : fs::path(BuildDir()) / "media/config/multiplayer.ini").string());
    // Both players' sections get the same addresses.
    for (const char* section : {"Multiplayer1", "Multiplayer2"}) {
        SetIniValue(multiplayer, section, "UrlClientBase", addresses.urlClientBase);
        SetIniValue(multiplayer, section, "WebSocketHost", addresses.webSocketHost);
    }
    WriteFile(multiplayerFile.string(), multiplayer);

    // Loaded from the working folder when no earlier test has: a folder without the file leaves it to the
    // game's first use, in the test's folder.
    try {
        MultiplayerConfig& record = MultiplayerConfig::GetInstance();
        if (record.m_serverListUrl.rfind(record.m_urlClientBase, 0) == 0) {
            record.m_serverListUrl = addresses.urlClientBase + record.m_serverListUrl.substr(record.m_urlClientBase.size());
        }
        record.m_urlClientBase = addresses.urlClientBase;
        record.m_webSocketHost = addresses.webSocketHost;
    } catch (const std::exception&) {
    }
}

void WriteFile(const std::string& path, const std::string& content)
{
    // Parent folders are created first; an existing file is truncated.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& path)
{
    // A file that cannot be opened yields no characters, so it reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string BuildDir() { return ORVANE_BUILD_DIR; }
std::string SourceDir() { return ORVANE_SOURCE_DIR; }

ProgramRun RunTestProgram(const std::string& test, const std::vector<std::string>& variables)
{
    // The same program, this one test, no sharding (the shard could leave the test out).
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        // The name keeps its '=', so "HOME=" is never taken for a prefix of "HOMEDIR=...".
        const std::string name = variable.substr(0, variable.find('=') + 1);
        // Shard variables are dropped so the filter alone selects the test; inherited variables
        // named in variables are dropped too and replaced by the given values appended below.
        bool replaced = name == "GTEST_SHARD_INDEX=" || name == "GTEST_TOTAL_SHARDS=";
        for (const std::string& given : variables) {
            replaced = replaced || given.rfind(name, 0) == 0;
        }
        if (!replaced) {
            environment.push_back(variable);
        }
    }
    environment.insert(environment.end(), variables.begin(), variables.end());
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        // These pointers point into environment, which outlives the spawn.
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // On Linux this path names the running executable, so the child is this same test program.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {program.data(), filter.data(), nullptr};

    ProgramRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        run.output = std::string("no pipe for the test program: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    // The child keeps the pipe only as its stdout and stderr.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed, or read would never see end of file and would block
    // after the child ends.
    close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t got = 0;
        // Reads until end of file, retrying interrupted reads; any other read error ends the loop.
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        // posix_spawn returns its error number instead of setting errno.
        run.output = std::string("could not start the test program: ") + std::strerror(spawned);
        return run;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1; the watchdog's timeout is a normal exit with code 124.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool RunsInOwnProcess()
{
    static const char kVariable[] = "ORVANE_OWN_PROCESS";
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) {
        ADD_FAILURE() << "RunsInOwnProcess is called from outside a test";
        return false;
    }
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    const char* inside = std::getenv(kVariable);
    // The variable holds the test's own name, so only the one test that asked for a fresh process
    // runs its body there.
    if (inside != nullptr && test == inside) {
        return true;
    }
    const ProgramRun run = RunTestProgram(test, {std::string(kVariable) + "=" + test});
    // A filter that matched nothing would also exit with 0.
    EXPECT_TRUE(run.exitCode == 0 && run.output.find("[  PASSED  ] 1 test.") != std::string::npos)
        << test << " failed in its own process (exit " << run.exitCode << "):\n" << run.output;
    return false;
}

void KeepGraphicsDriverLoaded()
{
    // Under Xvfb Mesa renders with swrast. The window system's GL vendor library loads it and may be
    // unloaded with it; a second reference to each, marked no-delete, pins them until exit.
    static const bool pinned = [] {
        const char* const libraries[] = {"libGLX_mesa.so.0", "libglapi.so.0",
                                         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
        for (const char* library : libraries) {
            // The handles are never closed and the results are not checked, so a library that is
            // absent is skipped.
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

bool InitGlfw()
{
    constexpr int kTries = 5;
    // Five tries with 200 ms between them wait at most about 0.8 s in all.
    for (int attempt = 1;; ++attempt) {
        if (glfwInit()) {
            return true;
        }
        const char* reason = nullptr;
        const int code = glfwGetError(&reason);
        std::fprintf(stderr,
                     "glfwInit failed (try %d of %d): error %d, %s (an X server resetting after its last client left "
                     "refuses connections for a moment)\n",
                     attempt, kTries, code, reason ? reason : "no reason given");
        if (attempt == kTries) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

int RunGame(const std::function<void(TeskGame&, int)>& afterFrame)
{
    // A failure after every try is left to the game's own start, which reports it and returns 1.
    InitGlfw();
    return RunProgram(afterFrame);
}

int CheckLeaksNow(int exitCode)
{
#if defined(__SANITIZE_ADDRESS__)
    // A distinct exit code lets the parent tell found leaks from a copy that crashed or failed.
    constexpr int kLeaksFound = 23;
    // Buffered output is flushed before the fork so that it is not written twice, once by each
    // copy.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // _exit skips exit handlers in the copy, so only this check runs there.
        _exit(__lsan_do_recoverable_leak_check() != 0 ? kLeaksFound : 0);
    }
    int status = 0;
    if (child < 0) {
        __lsan_do_leak_check();   // no copy to run it in: run it here, as at exit
    } else {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Leaks turn a passing result into 1; a nonzero result is kept as it is.
        if (WIFEXITED(status) && WEXITSTATUS(status) == kLeaksFound) {
            exitCode = exitCode != 0 ? exitCode : 1;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "warning: the sanitizer's leak check could not run (its process ended with %s %d); "
                                 "leaks were not checked in this run\n",
                         WIFEXITED(status) ? "exit code" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        }
        // Checked: the check at exit would only repeat it, in the process whose scan may crash.
        std::fflush(nullptr);
        // _Exit does not flush stdio, hence the flush just before it.
        std::_Exit(exitCode);
    }
#endif
    // Reached without the address sanitizer, or when the fork failed, with the exit code
    // unchanged.
    return exitCode;
}

} // namespace testsupport
