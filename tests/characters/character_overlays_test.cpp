// A battle character's screen overlays: the HP and MP bars with their numbers, and the markers.
#include "characters/CharacterOverlays.h"

#include "core/GameEnums.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Only the x extent is measured, so the fill checks hold wherever the bar is anchored.
float Width(const ScreenRect& r)
{
    return r.x1 - r.x0;
}

} // namespace

// Each case traces one HP ratio on a bar 80 px wide: 25 of 50 gives 0.5, so the fill is 40 px and
// the empty part the other 40 px. The fill colour moves the same share of the way from the empty
// red (0.97, 0.14, 0.1) to the full green (0, 0.58, 0.23), which gives 0.485, 0.36 and 0.165. The
// ratio is clamped to 0..1 before both the width and the colour are taken, so 80 of 50 is full and
// -5 of 50 is empty.
TEST(HealthBar, FillsFollowTheRatiosWithinTheBar)
{
    const struct {
        float hp;
        float maxHp;
        float fill;
        glm::vec3 colour;
    } cases[] = {
        {0.0f, 50.0f, 0.0f, {0.97f, 0.14f, 0.1f}},
        {50.0f, 50.0f, 80.0f, {0.0f, 0.58f, 0.23f}},
        {25.0f, 50.0f, 40.0f, {0.485f, 0.36f, 0.165f}},
        {80.0f, 50.0f, 80.0f, {0.0f, 0.58f, 0.23f}},   // overhealed: clamped
        {-5.0f, 50.0f, 0.0f, {0.97f, 0.14f, 0.1f}},
        {10.0f, 0.0f, 0.0f, {0.97f, 0.14f, 0.1f}},     // no maximum: empty, not NaN
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hp << " of " << c.maxHp);
        // An MP of 0 against a maximum of -1 must give an empty MP bar, with rect 3 zero wide and
        // rect 4 the full 80 px, so a non-positive maximum is handled for MP as well as for HP.
        const HealthBarLayout bar = LayoutHealthBar(c.hp, c.maxHp, 0.0f, -1.0f, 100, 200, 1.0f);
        EXPECT_FLOAT_EQ(Width(bar.rects[0]), c.fill);
        EXPECT_FLOAT_EQ(Width(bar.rects[1]), 80.0f - c.fill);
        // Each channel is read from a different corner of the fill rectangle, so one case checks
        // three corners at once.
        EXPECT_NEAR(bar.rects[0].colour00.r, c.colour.r, 1e-6f);
        EXPECT_NEAR(bar.rects[0].colour11.g, c.colour.g, 1e-6f);
        EXPECT_NEAR(bar.rects[0].colour10.b, c.colour.b, 1e-6f);
        EXPECT_FLOAT_EQ(Width(bar.rects[3]), 0.0f);
        EXPECT_FLOAT_EQ(Width(bar.rects[4]), 80.0f);
    }
}

// The anchor (100, 200) is the centre of the HP bar. Its 80 px run from x 60 to 140 and its 10 px
// height from y 195 to 205, and its frame is 2 px larger on every side. The MP bar is 6 px high,
// from y 187 to 193, 2 px below the HP bar in y, with its own 2 px frame. The ratios are 12.5/50 =
// 0.25, giving 20 px of HP fill, and 12.5/25 = 0.5, giving 40 px of MP fill.
TEST(HealthBar, RectanglesAndNumbersSitAroundTheAnchor)
{
    const HealthBarLayout bar = LayoutHealthBar(12.5f, 50.0f, 12.5f, 25.0f, 100, 200, 0.0f);
    // The rectangles come in this order: HP fill, HP empty part, HP frame, then the same three for
    // MP.
    const struct {
        float x0, y0, x1, y1;
    } expected[6] = {
        {60, 195, 80, 205}, {80, 195, 140, 205}, {58, 193, 142, 207},
        {60, 187, 100, 193}, {100, 187, 140, 193}, {58, 185, 142, 195},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(bar.rects[i].x0, expected[i].x0);
        EXPECT_FLOAT_EQ(bar.rects[i].y0, expected[i].y0);
        EXPECT_FLOAT_EQ(bar.rects[i].x1, expected[i].x1);
        EXPECT_FLOAT_EQ(bar.rects[i].y1, expected[i].y1);
        // Alpha 0 still lays every rectangle out, fully transparent.
        EXPECT_FLOAT_EQ(bar.rects[i].colour01.a, 0.0f);
    }
    // The HP frame is black and the empty MP part grey, and both take their alpha from the alpha
    // argument, which is 0 here.
    EXPECT_EQ(bar.rects[2].colour00, glm::vec4(0.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bar.rects[4].colour00, glm::vec4(0.24f, 0.24f, 0.24f, 0.0f));
    EXPECT_NEAR(bar.rects[3].colour00.b, 0.5f * 0.97f + 0.5f, 1e-6f);

    // The HP number is left-aligned on the bar's left edge (x 60) at the top of the HP frame (y
    // 207). The MP number is right-aligned on the right edge (x 140). From the same 12.5, HP gives
    // "13" and MP gives "12".
    EXPECT_EQ(bar.hp.text, "13");   // rounded
    EXPECT_EQ(bar.hp.anchor, glm::vec2(60.0f, 207.0f));
    EXPECT_EQ(bar.hp.align, OVERLAY_ALIGN__LEFT);
    EXPECT_EQ(bar.mp.text, "12");   // cut
    EXPECT_EQ(bar.mp.anchor, glm::vec2(140.0f, 163.0f));
    EXPECT_EQ(bar.mp.align, OVERLAY_ALIGN__RIGHT);
    // The text background's alpha also follows the alpha argument.
    EXPECT_EQ(bar.mp.back, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_FLOAT_EQ(bar.mp.size, 18.0f);
}

namespace {

// The fixture passes LayoutCharacterMarkers two callbacks. The projection records every height it
// is asked for and maps height h to (300, 400 + round(10 h)), so 1.8 lands at (300, 418). The
// image look-up returns 1000 plus the status, so each icon's image shows which status it came
// from.
struct Markers : testing::Test {
    CharacterMarkerState state;
    std::vector<float> heights;

    std::vector<OverlayItem> Layout()
    {
        // Cleared on every layout so that heights lists only the requests of the latest call.
        heights.clear();
        return LayoutCharacterMarkers(
            state,
            [this](float h) {
                heights.push_back(h);
                return glm::ivec2(300, 400 + static_cast<int>(std::lround(h * 10.0f)));
            },
            [](int status) { return 1000 + status; });
    }
};

} // namespace

// Defending alone gives one centred "DEFEND" label at the point projected from height 1.8.
// Charging gives the marker image plus a "C" label only while the turn state is no action or
// movement. Once the charged attack or the action itself is under way, nothing is drawn.
TEST_F(Markers, DefendAndChargeMarkers)
{
    state.defending = true;
    auto items = Layout();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(heights, std::vector<float> {1.8f});
    EXPECT_FALSE(items[0].isImage);
    EXPECT_EQ(items[0].text.text, "DEFEND");
    EXPECT_EQ(items[0].text.anchor, glm::vec2(300.0f, 418.0f));
    EXPECT_EQ(items[0].text.align, OVERLAY_ALIGN__CENTRE);
    EXPECT_EQ(items[0].text.back, glm::vec4(0.97f, 0.88f, 0.2f, 1.0f));

    // Defending is switched off so that the item counts below cover the charging marker alone.
    state.defending = false;
    state.charging = true;
    state.chargingMarkerImage = 7;
    const struct {
        int turnState;
        bool shown;
    } turns[] = {{TURN_STATE__NO_ACTION, true}, {TURN_STATE__MOVEMENT, true},
                 {TURN_STATE__CHARGED_ATTACK, false}, {TURN_STATE__DO_ACTION, false}};
    for (const auto& t : turns) {
        SCOPED_TRACE(t.turnState);
        state.turnState = t.turnState;
        items = Layout();
        ASSERT_EQ(items.size(), t.shown ? 2u : 0u);
        if (t.shown) {
            EXPECT_EQ(items[0].image.image, 7);
            EXPECT_EQ(items[0].image.centre, glm::vec2(300.0f, 432.0f));
            EXPECT_EQ(items[0].image.size, glm::vec2(44.0f, 44.0f));
            EXPECT_EQ(items[1].text.text, "C");
            EXPECT_FLOAT_EQ(items[1].text.size, 24.0f);
        }
    }
}

// Three statuses give three 24 px icons. The first is centred on the point projected from height
// 3.2, (300, 432), and each next one sits 26 px further right. Only Doom adds a turn count, drawn
// at +10, +5 from its icon's centre, so the items run icon, number, icon, icon. Statuses 3 and 5
// have 2 turns each but get no number.
TEST_F(Markers, StatusIconsRunRightAndOnlyDoomCarriesItsTurns)
{
    state.statusEffects = {STATUS_EFFECT__DOOM, 3, 5};
    // Sized to 40 so that every status index used here has an entry.
    state.statusTurns.assign(40, 2);
    state.statusTurns[STATUS_EFFECT__DOOM] = 3;
    const auto items = Layout();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(heights, std::vector<float> {3.2f});
    EXPECT_EQ(items[0].image.image, 1000 + STATUS_EFFECT__DOOM);
    EXPECT_EQ(items[0].image.centre, glm::vec2(300.0f, 432.0f));
    EXPECT_EQ(items[0].image.size, glm::vec2(24.0f, 24.0f));
    EXPECT_EQ(items[1].text.text, "3");
    EXPECT_EQ(items[1].text.anchor, glm::vec2(310.0f, 437.0f));
    EXPECT_FLOAT_EQ(items[1].text.size, 16.0f);
    EXPECT_EQ(items[2].image.centre, glm::vec2(326.0f, 432.0f));
    EXPECT_EQ(items[3].image.centre, glm::vec2(352.0f, 432.0f));
}

TEST_F(Markers, KnockOutCountdownAfterItsDelayUnlessRemoved)
{
    state.knockedOut = true;
    state.knockOutCountdown = 2;
    state.knockOutMarkerImage = 9;
    state.knockOutMarkerDuration = 0.5f;
    state.knockOutMarkerElapsed = 0.5f;   // phase 0 ended: the marker is 90 px down
    state.knockOutMarkerDelay = 0.1f;
    // A pending positive delay hides both items, the image and the number.
    EXPECT_TRUE(Layout().empty());
    state.knockOutMarkerDelay = 0.0f;
    auto items = Layout();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(heights, std::vector<float> {3.0f});
    EXPECT_EQ(items[0].image.centre, glm::vec2(300.0f, 430.0f - 90.0f + 14.0f));
    EXPECT_EQ(items[1].text.text, "2");
    EXPECT_EQ(items[1].text.anchor, glm::vec2(300.0f, 340.0f));
    EXPECT_EQ(items[1].text.back, glm::vec4(0.9f, 0.1f, 0.2f, 1.0f));
    state.knockOutMarkerPhase = 1;
    EXPECT_EQ(Layout()[1].text.anchor, glm::vec2(300.0f, 350.0f));
    state.removed = true;
    EXPECT_TRUE(Layout().empty());
}
