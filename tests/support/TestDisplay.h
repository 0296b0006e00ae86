#pragma once
// The X servers of the GL tests. An X server started without -noreset resets whenever its last client
// disconnects, and a connection that arrives while it resets fails at once ("X11: Failed to open display",
// the server never sees it): a GL test program that closed its window and opens the game's next, or two
// programs taking turns on one display, met it now and then. So a GL test program holds a connection of
// its own for its whole run (HoldDisplay), and every X server a test starts (PrivateDisplay) runs with
// -noreset, an authority file of its own and a display number claimed by the X servers' own lock file.

#include "support/TestSupport.h"

#include <sys/types.h>

#include <memory>
#include <string>

namespace testsupport {

// Connects to the display DISPLAY names and keeps the connection until ReleaseDisplay (the GL test
// programs' main does both), so the server never resets while the program runs. Nothing without DISPLAY.
// A refused connection is tried again for up to 20 s, each refusal printed with its reason.
void HoldDisplay();
void ReleaseDisplay();

// An X server of the test's own (Xvfb) that the programs it starts afterwards draw on: tests run side by
// side under one X server share its pointer, and a client that moves it there would move it under
// another test's clicks. Its display number is one no other server holds (claimed through the lock file
// every X server takes, tried from a random number up), it admits only holders of its own authority file,
// and it never resets. While it lives DISPLAY and XAUTHORITY name it; without Xvfb, or when it does not
// start, they stay as they were and Ready() is false (Failure() says why).
class PrivateDisplay {
public:
    explicit PrivateDisplay(const std::string& screen = "1920x1080x24");
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    bool Ready() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }              // ":N"
    const std::string& Failure() const { return m_failure; }
    std::string AuthorityFile() const { return m_dir.File("Xauthority"); }
    pid_t ServerPid() const { return m_pid; }

private:
    void Start(const std::string& screen);
    void Stop();

    ScopedTempDir m_dir;
    pid_t m_pid = -1;
    std::string m_name;
    std::string m_failure;
    std::unique_ptr<ScopedEnvironment> m_display;
    std::unique_ptr<ScopedEnvironment> m_authority;
};

} // namespace testsupport
