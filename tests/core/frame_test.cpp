// The frame update's timing, start-up hold, pause and single step, and the window manager's
// bookkeeping, without a window.
#include "game/TeskGame.h"
#include "core/Settings.h"
#include "core/WindowManager.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A game object driven by a fake performance counter in nanoseconds.
struct FrameFixture : testing::Test {
    // The fixture's game never opens a window; SetUp swaps in a fake counter so every Update sees
    // exactly the time a test hands to Frame.
    TeskGame game;
    // The fake performance counter's current reading in nanoseconds; only Frame advances it, so
    // time stands still between frames.
    int64_t now = 0;

    void SetUp() override
    {
        // The lambda captures this, so Update reads whatever now holds at the moment it runs. With
        // a frequency of 1e9, one tick is one nanosecond.
        game.m_counterSource = [this] { return now; };
        game.m_counterFrequency = 1000000000LL;
        // Starting from a previous reading of 0 makes the first Frame's step equal its whole
        // argument.
        game.m_previousCounter = 0;
        // Sets the start-up hold as Init would leave it, so the first frame of each test is held
        // (see FirstFrameAfterInitRunsNoWorldUpdate).
        game.m_worldHold = WorldHold {true, 0.0f, 0.0f};
    }

    // Advances the counter by the given seconds, truncated to whole nanoseconds (0.02 s gives
    // 20,000,000 ticks), then runs one Update.
    void Frame(double seconds)
    {
        now += static_cast<int64_t>(seconds * 1e9);
        game.Update();
    }
};

} // namespace

TEST_F(FrameFixture, LongFrameIsClampedTo25Milliseconds)
{
    // A 0.1 s gap is cut to the 0.025 s cap, and fps is taken from the capped step: 1 / 0.025 =
    // 40, not 1 / 0.1 = 10.
    Frame(0.1);
    EXPECT_FLOAT_EQ(game.m_dt, 0.025f);
    EXPECT_FLOAT_EQ(game.m_fps, 40.0f);
    // Under the cap the step passes through unchanged, giving 1 / 0.01 = 100 fps. The tolerance
    // absorbs the float rounding of the nanosecond conversion.
    Frame(0.01);
    EXPECT_NEAR(game.m_dt, 0.01f, 1e-6f);
    EXPECT_NEAR(game.m_fps, 100.0f, 1e-3f);
    // The "Frame Time" graph's head moved on by one per frame and holds the step.
    EXPECT_EQ(game.m_frameTimeGraph.head, 2);
    EXPECT_NEAR(game.m_frameTimeGraph.values[2], 0.01f, 1e-6f);
}

TEST_F(FrameFixture, FirstFrameAfterInitRunsNoWorldUpdate)
{
    // The first frame after start-up is swallowed: the display clock stays at 0 and the hold stays
    // on. The second frame clears the hold and advances the clock by its full 0.02 s.
    Frame(0.02);
    EXPECT_FLOAT_EQ(game.m_displayClock, 0.0f);
    EXPECT_TRUE(game.m_worldHold.active);
    Frame(0.02);
    EXPECT_FALSE(game.m_worldHold.active);
    EXPECT_NEAR(game.m_displayClock, 0.02f, 1e-6f);
}

TEST_F(FrameFixture, PauseStopsTheWorldAndSingleStepRunsOneUpdate)
{
    // Two frames get past the start-up hold, so the world is running before the pause is tested.
    Frame(0.02);
    Frame(0.02);
    const float running = game.m_displayClock;

    // While paused, frames still run Update, but the display clock does not move.
    game.m_paused = true;
    Frame(0.02);
    Frame(0.02);
    EXPECT_FLOAT_EQ(game.m_displayClock, running);

    // A single step lets exactly one 0.02 s world update through and clears the flag. The frame
    // after that is paused again.
    game.m_singleStep = true;
    Frame(0.02);
    EXPECT_NEAR(game.m_displayClock, running + 0.02f, 1e-6f);
    EXPECT_FALSE(game.m_singleStep);
    Frame(0.02);
    EXPECT_NEAR(game.m_displayClock, running + 0.02f, 1e-6f);

    // A multiplayer match can't be paused.
    game.m_multiplayerMatch = true;
    // With m_paused still true, a multiplayer match advances the clock anyway: 0.02 s on top of
    // the single step gives running + 0.04.
    Frame(0.02);
    EXPECT_NEAR(game.m_displayClock, running + 0.04f, 1e-6f);
}

TEST(WindowManager, CentresTheWindowOnTheMonitor)
{
    int x = 0, y = 0;
    // 1920 minus 1024 is 896, and half of that is 448. 1080 minus 768 is 312, and half of that is
    // 156.
    CenterWindowPosition(1920, 1080, 1024, 768, &x, &y);
    EXPECT_EQ(x, 448);
    EXPECT_EQ(y, 156);
    // An odd leftover rounds down: (1920 − 801) / 2 = 559.5 gives 559, and (1080 − 801) / 2 =
    // 139.5 gives 139.
    CenterWindowPosition(1920, 1080, 801, 801, &x, &y);
    EXPECT_EQ(x, 559);
    EXPECT_EQ(y, 139);
}

TEST(WindowManager, ResizeToZeroMarksMinimised)
{
    TeskGame game;
    WindowManager wm(&game, nullptr);
    game.m_windowManager = &wm;
    // A 0 × 0 resize, as a minimised window reports, sets the minimised flag and passes the zero
    // width on to the game.
    game.Resize(0, 0);
    EXPECT_TRUE(wm.m_minimised);
    EXPECT_EQ(game.m_windowWidth, 0);
    // Render runs while minimised and with no real window behind the manager.
    game.Render(); // no window: nothing drawn, nothing crashes
    game.Resize(1024, 600);
    EXPECT_FALSE(wm.m_minimised);
    EXPECT_EQ(wm.m_windowWidth, 1024);
    EXPECT_EQ(wm.m_windowHeight, 600);
    // wm is declared after game, so it is destroyed first. Clearing the pointer stops game from
    // holding the address of a destroyed manager.
    game.m_windowManager = nullptr;
}

TEST(WindowManager, LargestSideTheRenderTargetsHold)
{
    // The side is the smaller of the two limits divided by the scale, truncated. For example, 4095
    // / 2 = 2047.5 gives 2047. A zero limit or a zero scale gives 0 rather than a division by
    // zero.
    const struct {
        int texture, viewport;
        float scale;
        int side;
    } cases[] = {
        {16384, 16384, 2.0f, 8192}, {8192, 16384, 2.0f, 4096}, {16384, 4095, 2.0f, 2047},
        {16384, 16384, 1.0f, 16384}, {0, 16384, 2.0f, 0}, {16384, 16384, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texture);
        EXPECT_EQ(LargestWindowSide(c.texture, c.viewport, c.scale), c.side);
    }
}

TEST(WindowManager, ASideTheRenderTargetsCantHoldGoesBackToTheDefault)
{
    TeskGame game;
    Settings settings;
    settings.m_windowWidth = 6000;
    settings.m_windowHeight = 700;
    WindowManager wm(&game, &settings);
    game.m_windowManager = &wm;

    testing::internal::CaptureStdout();
    // At 4096, the 6000 width falls back to the default 800, while the 700 height fits. The 0 × 0
    // call that follows adds no second warning and changes no size.
    wm.FitToRenderTargets(4096, 4096);
    wm.FitToRenderTargets(0, 0); // a driver that reports no limit
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "WARNING: media/config/settings.ini [Graphics] WindowWidth=6000 is not a whole number from 1 to "
                   "4096 (the largest this graphics driver's render targets hold); using the default 800.\n");
    // The fallback reaches every copy of the width: the manager's current and windowed widths, the
    // settings, and the game.
    EXPECT_EQ(wm.m_windowWidth, 800);
    EXPECT_EQ(wm.m_windowedWidth, 800);
    EXPECT_EQ(wm.m_windowHeight, 700);
    EXPECT_EQ(settings.m_windowWidth, 800);
    EXPECT_EQ(game.m_windowWidth, 800);
    EXPECT_EQ(game.m_windowHeight, 700);

    // A driver too small even for the default gets its own largest size.
    testing::internal::CaptureStdout();
    // A 512 limit rejects the 700 height. Since the default does not fit either, the height takes
    // the limit itself.
    wm.FitToRenderTargets(4096, 512);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("WindowHeight=700 is not a whole number from 1 to 512"),
              std::string::npos);
    EXPECT_EQ(wm.m_windowHeight, 512);
    game.m_windowManager = nullptr;
}

namespace {

// Serves joystick state from an in-memory map. The pointers returned by GetAxes and GetButtons
// point into the map's vectors, so they stay valid only until the test changes that pad.
class FakeJoysticks : public JoystickSource {
public:
    struct Pad {
        std::string name;
        std::vector<float> axes;
        std::vector<unsigned char> buttons;
    };
    // Keyed by joystick index. A missing key is what IsPresent reports as a disconnected pad.
    std::map<int, Pad> pads;

    bool IsPresent(int index) override { return pads.count(index) > 0; }
    std::string GetName(int index) override { return pads[index].name; }
    const float* GetAxes(int index, int* count) override
    {
        *count = static_cast<int>(pads[index].axes.size());
        return pads[index].axes.data();
    }
    const unsigned char* GetButtons(int index, int* count) override
    {
        *count = static_cast<int>(pads[index].buttons.size());
        return pads[index].buttons.data();
    }
};

} // namespace

TEST(WindowManager, JoystickConnectAndDisconnectPrintOnce)
{
    WindowManager wm(nullptr, nullptr);
    FakeJoysticks pads;
    // The pad sits at index 2, with two axes and three buttons.
    pads.pads[2] = {"Pad", {0.5f, -1.0f}, {1, 0, 1}};

    testing::internal::CaptureStdout();
    // Two polls print only one "found" line. The printed number is the index plus one, so index 2
    // appears as joystick 3. The second poll copies the changed axis value 0.25.
    wm.PollJoysticks(pads);
    pads.pads[2].axes[0] = 0.25f;
    wm.PollJoysticks(pads);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFound joystick 3 named 'Pad' with 2 axes, 3 buttons\n");
    EXPECT_EQ(wm.m_joystickCount, 1);
    EXPECT_TRUE(wm.m_joysticks[2].present);
    EXPECT_FLOAT_EQ(wm.m_joysticks[2].axes[0], 0.25f);
    EXPECT_EQ(wm.m_joysticks[2].buttons[2], 1);

    // Emptying the map disconnects the pad. Two polls print one "lost" line, reset the count to 0
    // and clear the slot's axis count.
    pads.pads.clear();
    testing::internal::CaptureStdout();
    wm.PollJoysticks(pads);
    wm.PollJoysticks(pads);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nLost joystick 3 named 'Pad'\n");
    EXPECT_EQ(wm.m_joystickCount, 0);
    EXPECT_FALSE(wm.m_joysticks[2].present);
    EXPECT_EQ(wm.m_joysticks[2].axisCount, 0);
}

TEST_F(FrameFixture, TokenRefreshCountdownRunsOnlyWithARefreshToken)
{
    game.m_tokenRefreshCountdown = 3600.0f;
    // 40 updates of 0.025 s add up to a full second, yet with no refresh token the countdown stays
    // at 3600.
    for (int i = 0; i < 40; ++i) {
        game.UpdateTimers(0.025f);
    }
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 3600.0f); // no login yet

    game.m_refreshToken = "refresh";
    // With a token, each 0.025 s update subtracts: 0.03 gives 0.005, then −0.02. Once the value is
    // below zero, the next update leaves it alone.
    game.m_tokenRefreshCountdown = 0.03f;
    game.UpdateTimers(0.025f);
    EXPECT_NEAR(game.m_tokenRefreshCountdown, 0.005f, 1e-6f);
    game.UpdateTimers(0.025f);
    EXPECT_NEAR(game.m_tokenRefreshCountdown, -0.02f, 1e-6f);
    // Below 0 it waits for the online pass to refresh and restart it.
    game.UpdateTimers(0.025f);
    EXPECT_NEAR(game.m_tokenRefreshCountdown, -0.02f, 1e-6f);
}

TEST_F(FrameFixture, TheWorldUpdateEndsWithTheBattleTurn)
{
    // Of the two paused frames, the first is taken by the start-up hold and the second by the
    // pause. Neither prints anything or starts the battle.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_paused = true;
    testing::internal::CaptureStdout();
    Frame(0.02);
    Frame(0.02);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(game.m_battleStarted);

    game.m_paused = false;
    testing::internal::CaptureStdout();
    // The first unpaused frame runs a world update whose battle turn prints the start banner and
    // sets the started, clock and HUD flags.
    Frame(0.02);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("--- STARTING BATTLE! ---"), std::string::npos);
    EXPECT_TRUE(game.m_battleStarted);
    EXPECT_TRUE(game.m_battleClockRunning);
    EXPECT_TRUE(game.m_battleHudFade.visible);
}
