// The fade overlay, screen transition and letterbox timers as the frame's timer step runs them, and
// the letterbox bars the render queues from them.
#include "game/TeskGame.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh TeskGame, sets its timer structs directly and advances them through
// UpdateTimers, so no window or frame loop runs.
struct ScreenEffects : testing::Test {
    TeskGame game;
};

} // namespace

TEST_F(ScreenEffects, FallingFadeEasesOutToZeroThenStops)
{
    game.m_screenFade = ScreenFade {true, false, 0.0f, 0.75f, 1.0f, EaseOutQuad};
    game.UpdateTimers(0.375f);
    // Halfway through 0.75 s, ease-out quad has covered 0.75 of the drop from 1, leaving 0.25.
    EXPECT_FLOAT_EQ(game.m_screenFade.value, 0.25f);
    EXPECT_TRUE(game.m_screenFade.active);
    game.UpdateTimers(0.375f);
    EXPECT_FLOAT_EQ(game.m_screenFade.value, 0.0f);
    EXPECT_TRUE(game.m_screenFade.active);   // the frame after the last step ends it
    game.UpdateTimers(0.375f);
    // The third step finds the time used up and ends the fade; elapsed stays at the duration,
    // 0.75, not 1.125.
    EXPECT_FALSE(game.m_screenFade.active);
    EXPECT_FLOAT_EQ(game.m_screenFade.elapsed, 0.75f);
    EXPECT_FLOAT_EQ(game.m_screenFade.value, 0.0f);
}

TEST_F(ScreenEffects, RisingFadeAndTransitionReachTheirTops)
{
    game.m_screenFade = ScreenFade {true, true, 0.0f, 1.0f, 0.0f, LinearTween};
    game.m_screenTransition.active = true;
    game.m_screenTransition.rising = true;
    game.m_screenTransition.covering = true;
    game.m_screenTransition.duration = 3.0f;
    game.m_screenTransition.easing = EaseInQuad;
    game.UpdateTimers(0.025f);
    // Linear over 1 s, one 0.025 s step gives 0.025.
    EXPECT_FLOAT_EQ(game.m_screenFade.value, 0.025f);
    // The expectation uses the same easing with a change of 1.1, so it checks what the timer
    // passes in (elapsed, start, top, duration), not the curve.
    EXPECT_FLOAT_EQ(game.m_screenTransition.value, EaseInQuad(0.025f, 0.0f, 1.1f, 3.0f));
    // With the first step that makes 201 steps, 5.025 s, past both durations, so the tops are
    // compared exactly.
    for (int frame = 0; frame < 200; ++frame) {
        game.UpdateTimers(0.025f);
    }
    EXPECT_EQ(game.m_screenFade.value, 1.0f);
    EXPECT_EQ(game.m_screenTransition.value, 1.1f);
    EXPECT_FALSE(game.m_screenTransition.active);
    EXPECT_TRUE(game.m_screenTransition.covering);   // a covering transition stays on screen

    // Falling back uncovers from 1.1 to 0.
    game.m_screenTransition = ScreenTransition {true, false, false, 0.0f, 1.0f, 1.1f, LinearTween};
    game.UpdateTimers(0.5f);
    // Linear from 1.1 down over 1 s: after half of it, 0.55.
    EXPECT_FLOAT_EQ(game.m_screenTransition.value, 0.55f);
}

TEST_F(ScreenEffects, LetterboxBarsGrowToATenthOfTheWindow)
{
    Renderer renderer(800, 800, 0.1f, 10000.0f);
    game.m_renderer = &renderer;
    game.m_windowWidth = 800;
    game.m_windowHeight = 800;
    // Queues the bars afresh, checks two full-width black bars at the top and bottom edges, and
    // returns the bottom bar's height.
    auto bars = [&]() {
        renderer.ClearScreenRects();
        game.QueueLetterboxBars();
        EXPECT_EQ(renderer.m_screenRects.size(), 2u);
        const ScreenRect& top = *renderer.m_screenRects[0];
        const ScreenRect& bottom = *renderer.m_screenRects[1];
        EXPECT_EQ(top.colour00, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(bottom.colour11, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(top.x0, 0.0f);
        EXPECT_FLOAT_EQ(top.x1, 800.0f);
        EXPECT_FLOAT_EQ(top.y1, 800.0f);
        EXPECT_FLOAT_EQ(bottom.y0, 0.0f);
        EXPECT_FLOAT_EQ(800.0f - top.y0, bottom.y1);   // both bars equally high
        return bottom.y1;
    };
    EXPECT_FLOAT_EQ(bars(), 0.0f);   // never started: no bars

    game.m_letterbox = Letterbox {true, true, 0.0f, 1.0f};
    game.UpdateTimers(0.5f);
    // Half of 1 s on ease-in-out quad is 0.5, so half of the full 80 pixels, a tenth of 800.
    EXPECT_FLOAT_EQ(bars(), 40.0f);
    game.UpdateTimers(0.5f);
    EXPECT_FLOAT_EQ(bars(), 80.0f);
    game.UpdateTimers(0.5f);
    EXPECT_FALSE(game.m_letterbox.active);
    EXPECT_FLOAT_EQ(bars(), 80.0f);   // shown bars stay

    game.m_letterbox = Letterbox {true, false, 0.0f, 1.0f};
    game.UpdateTimers(0.25f);
    // Falling bars keep the part of 80 the eased time has not yet taken away.
    EXPECT_FLOAT_EQ(bars(), 80.0f * (1.0f - EaseInOutQuad(0.25f, 0.0f, 1.0f, 1.0f)));
    game.UpdateTimers(1.0f);
    EXPECT_FLOAT_EQ(bars(), 0.0f);
    renderer.ClearScreenRects();
    // The renderer is local to this test, so the game must not keep pointing at it afterwards.
    game.m_renderer = nullptr;
}
