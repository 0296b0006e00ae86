#pragma once
// The few operating-system services the game needs, in POSIX form.

#include <cstdint>
#include <string>

namespace platform {

// A machine-wide single-instance guard: an exclusive flock on a lock file named after the mutex, in
// $XDG_RUNTIME_DIR (or the temp folder). The lock goes when the guard is destroyed or the process ends.
class SingleInstanceGuard {
public:
    explicit SingleInstanceGuard(const std::string& name);
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard&) = delete;
    SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

    // True when another holder had the lock already (the named mutex "already existed").
    bool AlreadyExisted() const { return m_alreadyExisted; }
    const std::string& LockPath() const { return m_lockPath; }

private:
    int m_fd;
    bool m_alreadyExisted;
    std::string m_lockPath;
};

// Monotonic high-resolution counter and its ticks per second.
int64_t ReadPerformanceCounter();
int64_t PerformanceFrequency();

// Folder holding the running executable (empty if it can't be found).
std::string ExecutableDirectory();

// Changes the working folder to the executable's, so media/ and save/ resolve beside it.
bool ChangeToExecutableDirectory();

// Makes standard output line-buffered, as it is on a terminal, also when it goes to a file or a pipe:
// each line then leaves the process whole as it is printed, so a kill never cuts the log mid-line
// nor loses its last lines. Call before anything is printed.
void LineBufferStandardOutput();

// Writes content to a temporary file beside path (path + ".tmp"), flushes it to disk and renames it
// over path, so a crash or a full disk never leaves half a file. On failure the temporary file is
// removed, the previous file at path is untouched, error says why and the result is false.
bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& error);

// Seconds since the kernel started this process (10 ms steps; negative when it can't be read).
double SecondsSinceProcessStart();
// CPU time used so far, in seconds: by the whole process (every thread, user and system) and by the
// calling thread alone.
double ProcessCpuSeconds();
double ThreadCpuSeconds();
// Resident memory of this process now and at its peak, in bytes (VmRSS, VmHWM; 0 when unknown).
int64_t ResidentBytes();
int64_t PeakResidentBytes();

} // namespace platform
