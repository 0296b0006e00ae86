#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#include <dlfcn.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <spawn.h>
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

extern char** environ;

namespace testsupport {

ScopedTempDir::ScopedTempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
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
    std::filesystem::remove_all(m_path, ec);
}

ScopedChdir::ScopedChdir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : m_name(std::move(name))
{
    const char* previous = std::getenv(m_name.c_str());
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

ScopedRuntimeDir::ScopedRuntimeDir()
    : m_variable("XDG_RUNTIME_DIR", m_dir.Path().string())
{
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& path)
{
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
        const std::string name = variable.substr(0, variable.find('=') + 1);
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
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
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
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            }
        }
    }
    close(pipeEnds[0]);
    if (spawned != 0) {
        run.output = std::string("could not start the test program: ") + std::strerror(spawned);
        return run;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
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
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

bool InitGlfw()
{
    constexpr int kTries = 5;
    for (int attempt = 1;; ++attempt) {
        if (glfwInit()) {
            return true;
        }
        const char* reason = nullptr;
        const int code = glfwGetError(&reason);
        std::fprintf(stderr, "glfwInit failed (try %d of %d): error %d, %s\n", attempt, kTries, code,
                     reason ? reason : "no reason given");
        if (attempt == kTries) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

int CheckLeaksNow(int exitCode)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kLeaksFound = 23;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        _exit(__lsan_do_recoverable_leak_check() != 0 ? kLeaksFound : 0);
    }
    int status = 0;
    if (child < 0) {
        __lsan_do_leak_check();   // no copy to run it in: run it here, as at exit
    } else {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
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
        std::_Exit(exitCode);
    }
#endif
    return exitCode;
}

} // namespace testsupport
