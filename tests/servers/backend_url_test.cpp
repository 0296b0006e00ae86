// The backend URL the stand-alone lobby and game server take: a port on this machine, nothing else.
#include "BackendTokenCheck.h"

#include <gtest/gtest.h>

// Each row pairs a URL with the port LoopbackHttpPort must return, or 0 where it must return no
// value. value_or(0) folds an empty result into 0, so one EXPECT_EQ checks both refusals and
// accepted ports.
TEST(LoopbackHttpPort, OnlyAnHttpUrlOnThisMachineWithAPort)
{
    const struct {
        const char* url;
        int port; // 0: refused
    } cases[] = {
        {"http://127.0.0.1:8180", 8180},
        {"http://127.0.0.1:8180/", 8180},
        {"http://localhost:1", 1},
        {"http://127.0.0.1:65535", 65535},
        {"http://127.0.0.1", 0},
        {"http://127.0.0.1:", 0},
        {"http://127.0.0.1:0", 0},
        {"http://127.0.0.1:65536", 0},
        {"http://127.0.0.1:123456", 0},
        {"http://127.0.0.1:80x", 0},
        {"http://127.0.0.1:-1", 0},
        {"http://127.0.0.1:8180/path", 0},
        {"https://127.0.0.1:8180", 0},
        {"http://example.com:8180", 0},
        {"http://127.0.0.2:8180", 0},
        {"http://127.0.0.1.example.com:8180", 0},
        {"http://user@127.0.0.1:8180", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        // The URL goes into any failure message, so a failing row can be told apart from the
        // others.
        SCOPED_TRACE(c.url);
        const auto port = servers::LoopbackHttpPort(c.url);
        EXPECT_EQ(port.value_or(0), c.port);
    }
}
