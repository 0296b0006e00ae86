#include "platform/Platform.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {

namespace {

std::string LockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::is_directory(runtime)) {
        return runtime;
    }
    std::error_code ec;
    const auto temp = std::filesystem::temp_directory_path(ec);
    return ec ? std::string("/tmp") : temp.string();
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const std::string& name)
    : m_fd(-1)
    , m_alreadyExisted(false)
    , m_lockPath(LockFolder() + "/" + name + ".lock")
{
    m_fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        return; // no lock file possible: behave as the only instance
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyExisted = true;
    }
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (m_fd >= 0) {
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

} // namespace platform
