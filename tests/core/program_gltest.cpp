// The whole program entry against a real window (run under Xvfb).
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

// Each test uses its own lock folder so it never meets a game running on the machine, and a test that
// writes settings points every address at a port it holds closed. The defaults' test has no files: the
// shipped defaults are what it checks, so its game's start-up version check goes to the shipped backend
// address (nothing it checks depends on an answer).
struct ProgramFixture : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    ScopedTempDir work;
    testsupport::ClosedPort closedPort;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
    }
};

} // namespace

TEST_F(ProgramFixture, StartsWithDefaultsAndQuitsWhenTheWindowCloses)
{
    ScopedChdir cd(work.Path());
    int width = 0, height = 0, visible = 0, frames = 0;
    bool another = true;
    std::string title;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        frames = frame + 1;
        GLFWwindow* window = game.m_windowManager->m_window;
        glfwGetWindowSize(window, &width, &height);
        visible = glfwGetWindowAttrib(window, GLFW_VISIBLE);
        title = game.m_windowManager->m_title;
        another = game.m_anotherInstanceRunning;
        if (frame == 2) {
            OnWindowCloseCallback(window); // what the window system calls on close
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 3); // the loop ends after the frame in which the window closed
    EXPECT_NE(out.find("Can't load 'media/config/settings.ini'\n"), std::string::npos);
    EXPECT_NE(out.find("Can't load 'media/config/options.ini'\n"), std::string::npos);
    EXPECT_EQ(out.find("already running"), std::string::npos);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 800);
    EXPECT_EQ(visible, GLFW_TRUE);
    EXPECT_EQ(title, "Orvane");
    EXPECT_FALSE(another);
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(ProgramFixture, SecondInstanceReportsAndStillRuns)
{
    testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    ScopedChdir cd(work.Path());
    platform::SingleInstanceGuard first("com_brightmoth_orvane");
    ASSERT_FALSE(first.AlreadyExisted());

    bool another = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int) {
        another = game.m_anotherInstanceRunning;
        game.m_quitRequested = true;
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(another);
    EXPECT_NE(out.find("ERROR: Game instance is already running on this machine!\n"), std::string::npos);
}

TEST_F(ProgramFixture, WindowSystemFailureExitsWithOne)
{
    ScopedChdir cd(work.Path());
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":987654", 1); // no such X server
    testing::internal::CaptureStdout();
    const int code = RunProgram([](TeskGame& game, int) { game.m_quitRequested = true; });
    const std::string out = testing::internal::GetCapturedStdout();
    setenv("DISPLAY", saved.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("[ERROR] The window system could not be started: X11: Failed to open display :987654\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(ProgramFixture, SettingsSizeAndMinimisedFrames)
{
    testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=640\nWindowHeight=480\n");
    testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    ScopedChdir cd(work.Path());
    int width = 0, height = 0;
    bool minimised = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            glfwGetWindowSize(game.m_windowManager->m_window, &width, &height);
            game.Resize(0, 0); // what the window system reports for a minimised window
            minimised = game.m_windowManager->m_minimised;
        } else {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(minimised);
    EXPECT_EQ(out.find("settings.ini"), std::string::npos);
}
