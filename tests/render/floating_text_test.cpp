// Floating battle texts: ageing and expiry, fade-in, fade-out and pop, the eased drift from start to
// end, and the shadowed text they draw through the game's GUI primitives.
#include "game/TeskGame.h"
#include "gui/RecordingGuiCanvas.h"
#include "render/FloatingTextManager.h"

#include <gtest/gtest.h>

namespace {

struct FloatingTexts : testing::Test {
    TeskGame game;
    RecordingGuiCanvas canvas;
    FloatingTextManager texts {game.GetFloatingTextDrawer()};

    FloatingTexts()
    {
        game.m_windowWidth = 1280;
        game.m_windowHeight = 720;
        game.m_guiCanvas = &canvas;
        canvas.BeginFrame(1280.0f, 720.0f);
    }
    ~FloatingTexts() override { game.m_guiCanvas = nullptr; }

    FloatingText* Add(bool fadeIn, bool fadeOut, bool pop, float lifetime)
    {
        return texts.AddText("12", glm::vec2(100.0f, 200.0f), glm::vec2(100.0f, 300.0f), 30.0f, 2.0f,
                             glm::vec4(1.0f, 0.5f, 0.25f, 0.8f), fadeIn, fadeOut, pop, lifetime);
    }
};

} // namespace

TEST_F(FloatingTexts, ZeroLifetimeExpiresAtOnceDrawsOnceAtItsEndThenGoes)
{
    FloatingText* text = Add(false, true, true, 0.0f);
    texts.Update(0.02f);
    ASSERT_EQ(texts.GetTexts().size(), 1u);
    EXPECT_TRUE(text->expired);
    EXPECT_FLOAT_EQ(text->elapsed, 0.0f);

    texts.Render();
    ASSERT_EQ(canvas.m_calls.size(), 4u);
    const GuiDrawCall& drawn = canvas.m_calls[3];
    // Its end point (100, 300 up from the bottom) is 420 down from the top; the text stands 1 px
    // right and up of it, the shadows around that.
    EXPECT_FLOAT_EQ(drawn.x, 101.0f);
    EXPECT_FLOAT_EQ(drawn.y, 720.0f - 301.0f);
    EXPECT_FLOAT_EQ(drawn.size, 30.0f);

    texts.Update(0.02f);
    EXPECT_TRUE(texts.GetTexts().empty());
}

TEST_F(FloatingTexts, LooksAlongItsLifetime)
{
    const struct {
        const char* name;
        bool fadeIn, fadeOut, pop;
        float t;           // share of the lifetime (2 s)
        float alpha;       // of the text and its shadows
        float sizeFactor;
        float rise;        // share of the way from start to end
    } cases[] = {
        {"fade-out with pop at the start", false, true, true, 0.0f, 1.0f, 0.0f, 0.0f},
        {"fade-out with pop at 0.425", false, true, true, 0.425f, 1.0f - 0.425f * 0.425f, 0.9375f, 0.425f * 0.425f},
        {"fade-out with pop past 0.85", false, true, true, 0.9f, 1.0f - 0.81f, 1.0f, 0.81f},
        {"fade-out at the end", false, true, false, 1.0f, 0.0f, 1.0f, 1.0f},
        {"fade-in half way", true, false, false, 0.5f, 0.5f, 1.0f, 0.25f},
        {"fade-in at the end", true, false, false, 1.0f, 1.0f, 1.0f, 1.0f},
        {"fade-out wins over fade-in", true, true, false, 0.5f, 0.75f, 1.0f, 0.25f},
        {"no fade keeps its own alpha", false, false, false, 0.5f, 0.8f, 1.0f, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingText text;
        text.start = glm::vec2(100.0f, 200.0f);
        text.end = glm::vec2(140.0f, 300.0f);
        text.size = 30.0f;
        text.colour = glm::vec4(1.0f, 0.5f, 0.25f, 0.8f);
        text.fadeIn = c.fadeIn;
        text.fadeOut = c.fadeOut;
        text.pop = c.pop;
        text.lifetime = 2.0f;
        text.elapsed = 2.0f * c.t;
        const FloatingTextLook look = GetFloatingTextLook(text);
        EXPECT_NEAR(look.colour.a, c.alpha, 1e-5f);
        EXPECT_EQ(glm::vec3(look.colour), glm::vec3(1.0f, 0.5f, 0.25f));
        // The shadows take the faded alpha, or 1 when the text does not fade.
        EXPECT_NEAR(look.shadowColour.a, c.fadeIn || c.fadeOut ? c.alpha : 1.0f, 1e-5f);
        EXPECT_EQ(glm::vec3(look.shadowColour), glm::vec3(0.0f));
        EXPECT_NEAR(look.size, 30.0f * c.sizeFactor, 1e-4f);
        EXPECT_NEAR(look.position.x, 100.0f + 40.0f * c.rise, 1e-4f);
        EXPECT_NEAR(look.position.y, 200.0f + 100.0f * c.rise, 1e-4f);
    }
}

TEST_F(FloatingTexts, DrawsThreeShadowsThenTheCentredTextInMemo)
{
    FloatingText* text = Add(false, true, false, 2.0f);
    texts.Update(1.0f);   // half way: alpha 0.75, a quarter of the way up
    texts.Render();
    ASSERT_EQ(canvas.m_calls.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const GuiDrawCall& call = canvas.m_calls[i];
        EXPECT_EQ(call.kind, GUI_DRAW_KIND__TEXT);
        EXPECT_EQ(call.font, "memo");
        EXPECT_EQ(call.text, "12");
        EXPECT_EQ(call.align, GUI_TEXT_ALIGN__CENTRE);
        EXPECT_FLOAT_EQ(call.colour.a, 0.75f);
        if (i < 3) {
            EXPECT_FLOAT_EQ(call.colour.r + call.colour.g + call.colour.b, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(call.colour.g, 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(canvas.m_calls[3].y, 720.0f - (225.0f + 1.0f));
    EXPECT_FALSE(text->expired);
}

TEST_F(FloatingTexts, OwnerMovesTheEndWhileTheTextLivesAndTheRestKeepTheirOrder)
{
    FloatingText* first = Add(false, false, false, 1.0f);
    FloatingText* second = Add(false, false, false, 5.0f);
    FloatingText* third = Add(false, false, false, 5.0f);
    texts.Update(1.0f);
    first->end = glm::vec2(500.0f, 600.0f);
    EXPECT_EQ(GetFloatingTextLook(*first).position, glm::vec2(500.0f, 600.0f));
    texts.Update(0.1f);   // marks it expired; it is still drawn this frame
    EXPECT_TRUE(first->expired);
    texts.Update(0.1f);
    ASSERT_EQ(texts.GetTexts().size(), 2u);
    EXPECT_EQ(texts.GetTexts()[0].get(), second);
    EXPECT_EQ(texts.GetTexts()[1].get(), third);
    EXPECT_FLOAT_EQ(second->elapsed, 1.2f);
}
