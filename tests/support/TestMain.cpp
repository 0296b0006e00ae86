// The main of every test program. CTest runs a whole program (or one shard of it) at a time, so the
// time limit of a single test is kept here: a test that runs past it is named and the program ends,
// and a hang costs the run one test's limit rather than the whole program's.

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

class TestWatchdog : public testing::EmptyTestEventListener {
public:
    explicit TestWatchdog(std::chrono::seconds limit)
        : m_limit(limit)
        // Tests may capture the standard streams; the time-out is written to the one the program started with.
        , m_report(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0))
        , m_thread([this] { Watch(); })
    {
    }

    ~TestWatchdog() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        if (m_report >= 0) {
            close(m_report);
        }
    }

    void OnTestStart(const testing::TestInfo& info) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running = std::string(info.test_suite_name()) + "." + info.name();
        m_deadline = std::chrono::steady_clock::now() + m_limit;
        m_wake.notify_all();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_running.clear();
        m_wake.notify_all();
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (m_running.empty()) {
                m_wake.wait(lock);
                continue;
            }
            const std::string test = m_running;
            const auto deadline = m_deadline;
            if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout && m_running == test &&
                m_deadline == deadline) {
                std::fflush(stdout);
                std::fflush(stderr);
                char line[1024];
                const int length = std::snprintf(line, sizeof line,
                                                 "\n[  TIMEOUT ] %s ran longer than %lld s; the test program stops here.\n",
                                                 test.c_str(), static_cast<long long>(m_limit.count()));
                if (length > 0 && write(m_report >= 0 ? m_report : STDERR_FILENO, line,
                                        std::min<std::size_t>(static_cast<std::size_t>(length), sizeof line - 1)) < 0) {
                    // Nothing more can be said; the exit status still tells.
                }
                std::_Exit(124);
            }
        }
    }

    const std::chrono::seconds m_limit;
    const int m_report;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_running;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_stop = false;
    std::thread m_thread;
};

std::chrono::seconds TestTimeLimit()
{
    // ORVANE_TEST_TIMEOUT (seconds) overrides the limit, e.g. 0 under a debugger.
    const char* text = std::getenv("ORVANE_TEST_TIMEOUT");
    if (text != nullptr && *text != '\0') {
        char* end = nullptr;
        const long long seconds = std::strtoll(text, &end, 10);
        if (end != nullptr && *end == '\0' && seconds >= 0) {
            return std::chrono::seconds(seconds);
        }
        std::fprintf(stderr, "ORVANE_TEST_TIMEOUT=%s is not a number of seconds; using 300.\n", text);
    }
    return std::chrono::seconds(300);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    const std::chrono::seconds limit = TestTimeLimit();
    if (limit.count() == 0) {
        return RUN_ALL_TESTS();
    }
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    auto* watchdog = new TestWatchdog(limit);
    listeners.Append(watchdog);
    const int result = RUN_ALL_TESTS();
    delete listeners.Release(watchdog);
    return result;
}
