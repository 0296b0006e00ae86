#pragma once
// Small helpers shared by the tests: a temporary folder, a scoped change of working folder, and the
// build tree's path (where media/ lives).

#include <filesystem>
#include <string>
#include <vector>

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

void WriteFile(const std::string& path, const std::string& content);
std::string ReadFile(const std::string& path);

// Keeps the software OpenGL driver loaded until the process exits. GLFW's terminate unloads it, and
// the leak checker can then no longer name (and so suppress) the driver's own leftover allocations.
// GL tests call it before they create a window.
void KeepGraphicsDriverLoaded();

// glfwInit for a GL test, given a few tries: under Xvfb a connection to the display now and then fails
// at once ("X11: Failed to open display", the server never sees it), while the tries before and after
// succeed. Each failed try is printed with GLFW's reason.
bool InitGlfw();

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
