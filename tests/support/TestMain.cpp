// The main of every test program. CTest runs a whole program (or one shard of it) at a time, so the
// time limit of a single test is kept here: a test that runs past it is named and the program ends,
// and a hang costs the run one test's limit rather than the whole program's.

#include "support/TestSupport.h"
#if defined(ORVANE_GL_TEST_MAIN)
#include "support/TestDisplay.h"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The limit is an alarm signal rather than a watching thread: with such a thread the sanitizers' leak
// check at exit crashed ("Tracer caught signal 11") in a GL test program run by CTest.
int g_reportFd = -1;
char g_timeoutLine[1024];
int g_timeoutLength = 0;

extern "C" void OnTestTimeLimit(int)
{
    if (g_timeoutLength > 0 && write(g_reportFd >= 0 ? g_reportFd : STDERR_FILENO, g_timeoutLine,
                                     static_cast<std::size_t>(g_timeoutLength)) < 0) {
        // Nothing more can be said; the exit status still tells.
    }
    _exit(124);
}

class TestWatchdog : public testing::EmptyTestEventListener {
public:
    explicit TestWatchdog(std::chrono::seconds limit) : m_limit(limit)
    {
        // Tests may capture the standard streams; the time-out is written to the one the program started with.
        g_reportFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        struct sigaction action {};
        action.sa_handler = OnTestTimeLimit;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, nullptr);
    }

    ~TestWatchdog() override
    {
        alarm(0);
        signal(SIGALRM, SIG_DFL);
        if (g_reportFd >= 0) {
            close(g_reportFd);
            g_reportFd = -1;
        }
    }

    void OnTestStart(const testing::TestInfo& info) override
    {
        // Formatted here: the signal handler may only write it.
        const int length = std::snprintf(g_timeoutLine, sizeof g_timeoutLine,
                                         "\n[  TIMEOUT ] %s.%s ran longer than %lld s; the test program stops here.\n",
                                         info.test_suite_name(), info.name(), static_cast<long long>(m_limit.count()));
        g_timeoutLength = std::clamp(length, 0, static_cast<int>(sizeof g_timeoutLine) - 1);
        alarm(static_cast<unsigned>(m_limit.count()));
    }

    void OnTestEnd(const testing::TestInfo&) override { alarm(0); }

private:
    const std::chrono::seconds m_limit;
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
#if defined(ORVANE_GL_TEST_MAIN)
    // The program draws on an X server of its own: GL programs that CTest runs side by side on one server
    // share its pointer, and the game reads the pointer every step, so a test that moves it would move it
    // under another's menus and clicks. (Without Xvfb the display the program was given is used.)
    const testsupport::PrivateDisplay own;
    // The display is held for the whole run: between one window's end and the next it never resets.
    testsupport::HoldDisplay();
    struct Held {
        ~Held() { testsupport::ReleaseDisplay(); }
    } held;
#endif
    const std::chrono::seconds limit = TestTimeLimit();
    if (limit.count() == 0) {
        return testsupport::CheckLeaksNow(RUN_ALL_TESTS());
    }
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    auto* watchdog = new TestWatchdog(limit);
    listeners.Append(watchdog);
    const int result = RUN_ALL_TESTS();
    delete listeners.Release(watchdog);
    return testsupport::CheckLeaksNow(result);
}
