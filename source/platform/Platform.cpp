/*
 * Wraps Linux services in small functions. SingleInstanceGuard keeps a lock file under flock.
 * Clock readings come from clock_gettime, and the process start time and memory figures are parsed
 * from /proc/self. WriteFileReplacing replaces a file through a temporary file, fsync and rename.
 * Only SingleInstanceGuard holds a resource, its descriptor, from construction to destruction; the
 * functions share no state.
 */
#include "platform/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace platform {

namespace {

std::string LockFolder()
{
    // An unset, empty or non-folder value falls back to the temp folder, and to /tmp when even
    // that cannot be found.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime)) {
        return runtime;
    }
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
int64_t StatusKilobytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        // The colon must follow the key directly, so a longer key that starts with the same
        // letters does not match. atoll skips the blanks and stops at " kB": "VmRSS:   1234 kB"
        // gives 1234 * 1024 = 1263616.
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':') {
            return std::atoll(line.c_str() + keyLength + 1) * 1024;
        }
    }
    return 0;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& name)
    : m_fd(-1)
    , m_alreadyExisted(false)
    , m_lockPath(LockFolder() + "/" + name + ".lock")
{
    // The file is created if needed and never deleted; the flock held on it, not its existence,
    // marks the running instance.
    m_fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        return; // no lock file possible: behave as the only instance
    }
    // LOCK_NB makes flock fail at once instead of waiting. Any failure, not only a lock held
    // elsewhere, is reported as already existed.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyExisted = true;
    }
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0) {
        // A guard that did not get the lock has nothing to unlock; closing the descriptor drops
        // any lock it holds anyway.
        if (!m_alreadyExisted) {
            ::flock(m_fd, LOCK_UN);
        }
        ::close(m_fd);
    }
}

int64_t ReadPerformanceCounter()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds, matching PerformanceFrequency: 2 s and 5 ns read as 2000000005.
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t PerformanceFrequency()
{
    return 1000000000LL;
}

std::string ExecutableDirectory()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return exe.parent_path().string();
}

bool ChangeToExecutableDirectory()
{
    const std::string dir = ExecutableDirectory();
    if (dir.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::current_path(dir, ec);
    return !ec;
}

void LineBufferStandardOutput()
{
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

bool WriteFileReplacing(const std::string& path, const std::string& content, std::string& error)
{
    // The temporary file lies beside path, so the rename stays within one file system.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::string("can't create ") + temp + ": " + std::strerror(errno);
        return false;
    }
    const char* data = content.data();
    size_t left = content.size();
    int failure = 0;
    // write may store only part of the data. The loop advances by what was written, retries on
    // EINTR and stops at the first other error.
    while (left > 0 && failure == 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno != EINTR) {
                failure = errno;
            }
            continue;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // A full disk may only show at the flush or the close.
    if (failure == 0 && ::fsync(fd) != 0) {
        failure = errno;
    }
    if (::close(fd) != 0 && failure == 0) {
        failure = errno;
    }
    if (failure != 0) {
        error = std::string("can't write ") + temp + ": " + std::strerror(failure);
        ::unlink(temp.c_str());
        return false;
    }
    // rename swaps the new file in under path in one step; readers see either the old file or the
    // whole new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("can't replace ") + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

double SecondsSinceProcessStart()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks; the fields after its closing parenthesis are plain numbers.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return -1.0;
    }
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    // starttime is field 22 of the line; fields 3 to 21 come first.
    for (int i = 3; i < 22 && (fields >> field); ++i) {
    }
    unsigned long long startTicks = 0;
    timespec now {};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!(fields >> startTicks) || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) {
        return -1.0;
    }
    const double sinceBoot = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    // starttime is in clock ticks since boot. With 5000 ticks at 100 per second, the process
    // started 50 s after boot, and 80 s since boot gives 30 s.
    return sinceBoot - static_cast<double>(startTicks) / static_cast<double>(ticksPerSecond);
}

namespace {

double ClockSeconds(clockid_t clock)
{
    timespec ts {};
    if (clock_gettime(clock, &ts) != 0) {
        // A clock that cannot be read gives 0.0.
        return 0.0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

} // namespace

double ProcessCpuSeconds()
{
    return ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

double ThreadCpuSeconds()
{
    return ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

int64_t ResidentBytes()
{
    return StatusKilobytes("VmRSS");
}

int64_t PeakResidentBytes()
{
    return StatusKilobytes("VmHWM");
}

} // namespace platform
