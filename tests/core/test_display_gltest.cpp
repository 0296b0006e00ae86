// The X servers the GL tests run on (support/TestDisplay.h). An X server started without -noreset
// resets whenever its last client leaves, and refuses at once a connection that comes while it does:
// test programs whose windows come and go met "X11: Failed to open display" now and then. A test's own
// X server takes a display number through the lock file every X server honours, admits only the holders
// of its own authority file (the suite's is never written), and never resets.
#include "support/TestDisplay.h"
#include "support/TestSupport.h"

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "(unset)";
}

} // namespace

TEST(TestDisplays, AServerOfTheTestsOwnIsClaimedAdmitsItsOwnAndNeverResets)
{
    const std::string outerDisplay = Variable("DISPLAY");
    const std::string outerAuthority = Variable("XAUTHORITY");
    const std::string outerAuthorityContent =
        outerAuthority == "(unset)" ? std::string() : testsupport::ReadFile(outerAuthority);
    {
        const testsupport::PrivateDisplay display;
        ASSERT_TRUE(display.Ready()) << display.Failure();
        EXPECT_EQ(Variable("DISPLAY"), display.Name());
        EXPECT_EQ(Variable("XAUTHORITY"), display.AuthorityFile());
        EXPECT_NE(display.Name(), outerDisplay);
        // The number is claimed the way every X server and xvfb-run look for it: its lock file names the server.
        const std::string lock = testsupport::ReadFile("/tmp/.X" + display.Name().substr(1) + "-lock");
        EXPECT_EQ(std::atoi(lock.c_str()), static_cast<int>(display.ServerPid())) << lock;
        // Clients come and go one at a time, as GL test programs do; between two of them the server has
        // none, and a server that reset then would refuse some of the next ones.
        for (int i = 0; i < 60; ++i) {
            xcb_connection_t* client = xcb_connect(nullptr, nullptr);
            const int error = xcb_connection_has_error(client);
            xcb_disconnect(client);
            ASSERT_EQ(error, 0) << "connection " << i << " to " << display.Name() << " refused";
        }
        // Without its authority file a client is refused.
        {
            const testsupport::ScopedTempDir empty;
            testsupport::WriteFile(empty.File("Xauthority"), "");
            const testsupport::ScopedEnvironment noCookie("XAUTHORITY", empty.File("Xauthority"));
            xcb_connection_t* stranger = xcb_connect(nullptr, nullptr);
            EXPECT_NE(xcb_connection_has_error(stranger), 0);
            xcb_disconnect(stranger);
        }
        // A second one beside it takes another number.
        const testsupport::PrivateDisplay second;
        ASSERT_TRUE(second.Ready()) << second.Failure();
        EXPECT_NE(second.Name(), display.Name());
    }
    // Afterwards the suite's display and authority file are as they were.
    EXPECT_EQ(Variable("DISPLAY"), outerDisplay);
    EXPECT_EQ(Variable("XAUTHORITY"), outerAuthority);
    if (outerAuthority != "(unset)") {
        EXPECT_EQ(testsupport::ReadFile(outerAuthority), outerAuthorityContent);
    }
}
