// A battle character's debug overlay: the texts over it handed to the game's overlays, and its debug
// lines (box, tile zone and tile, movement target, axes, collision circle, view cone, companion path)
// in the renderer's line list.
#include "battle/BattleTestSupport.h"

#include "characters/CharacterOverlays.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "render/Renderer.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace debugoverlaytest {

// Captures each overlay item in the order the character hands them over; status icons map to 2000
// plus the effect so they stay recognisable.
struct DebugOverlaySink : CharacterOverlaySink {
    std::vector<OverlayItem> items;
    void DrawOverlay(const OverlayItem& item) override { items.push_back(item); }
    int GetStatusEffectIcon(int statusEffect) const override { return 2000 + statusEffect; }
};

// Battle character fixture with an 800 by 600 renderer and a camera ten units behind the origin,
// looking along +z at height 2.5, so a character near the origin lands on screen.
struct CharacterDebugOverlay : battletest::CharacterFixture {
    Renderer renderer {800, 600, 0.1f, 1000.0f};
    Camera camera {nullptr};
    DebugOverlaySink overlays;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        context.overlays = &overlays;
        gameState = GAME_STATE__BATTLE;
        camera.LookAt(glm::vec3(0.0f, 2.5f, -10.0f), glm::vec3(0.0f, 2.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    void TearDown() override
    {
        renderer.ClearDebugLines();
        // Tests point the current character at a Player they own, which is destroyed when the test
        // body ends, so the manager must not keep that pointer past the test.
        manager.m_currentCharacter = nullptr;
        CharacterFixture::TearDown();
    }

    // Make's console output is swallowed; the character gets this renderer and stands at (0.5,
    // 0.25, 1.0), in front of the camera. kobitIndex is passed through to Make.
    std::unique_ptr<Player> MakeOnScreen(int kobitIndex = -1)
    {
        testing::internal::CaptureStdout();
        auto p = Make(kobitIndex);
        testing::internal::GetCapturedStdout();
        p->m_renderer = &renderer;
        p->m_position = glm::vec3(0.5f, 0.25f, 1.0f);
        return p;
    }

    // Screen position truncated to whole pixels, e.g. 412.7 becomes 412.0, which is what the text
    // anchors are compared against exactly.
    glm::vec2 Anchor(const glm::vec3& point) const
    {
        const glm::vec3 at = renderer.WorldToScreen(point, camera);
        return {static_cast<float>(static_cast<int>(at.x)), static_cast<float>(static_cast<int>(at.y))};
    }

    // The renderer keeps pointers; each line is copied out so the test holds plain values.
    std::vector<DebugLine> Lines() const
    {
        std::vector<DebugLine> out;
        for (const DebugLine* line : renderer.m_debugLines) {
            out.push_back(*line);
        }
        return out;
    }
};

// Passes when the Euclidean distance is within the tolerance, and prints both vectors when it is
// not.
void ExpectVecNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_LE(glm::length(actual - expected), tolerance)
        << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

TEST_F(CharacterDebugOverlay, TextsInTheirOrderPlaceAndColours)
{
    auto p = MakeOnScreen();
    p->m_team = 1;
    p->m_turnScore = 30;
    p->m_animationState = 18;
    // With no statuses and no charge exactly three texts come: team, turn score, then the
    // animation text for state 18.
    p->m_statusEffects.clear();
    p->RenderDebugInfo(camera);
    ASSERT_EQ(overlays.items.size(), 3u);
    const glm::vec3 at = p->m_position;

    const OverlayText& team = overlays.items[0].text;
    EXPECT_FALSE(overlays.items[0].isImage);
    EXPECT_TRUE(team.plain);
    EXPECT_EQ(team.text, "Team: 1");
    EXPECT_FLOAT_EQ(team.size, 14.0f);
    EXPECT_EQ(team.align, OVERLAY_ALIGN__LEFT);
    EXPECT_EQ(team.face, glm::vec4(1.0f));
    // The team text is anchored three units above the feet and then shifted 10 pixels down the
    // screen, left aligned and white.
    EXPECT_EQ(team.anchor, Anchor(at + glm::vec3(0.0f, 3.0f, 0.0f)) + glm::vec2(0.0f, 10.0f));

    const OverlayText& score = overlays.items[1].text;
    EXPECT_FALSE(score.plain);
    EXPECT_EQ(score.text, "TurnScore: 30");
    EXPECT_FLOAT_EQ(score.size, 18.0f);
    EXPECT_EQ(score.align, OVERLAY_ALIGN__CENTRE);
    EXPECT_EQ(score.anchor, Anchor(at + glm::vec3(0.0f, 0.45f, 0.0f)));
    EXPECT_EQ(score.back, glm::vec4(0.97f, 0.88f, 0.2f, 1.0f));
    EXPECT_EQ(score.face, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    const OverlayText& animation = overlays.items[2].text;
    EXPECT_EQ(animation.text, "Anim: Hit Reaction");
    EXPECT_FLOAT_EQ(animation.size, 16.0f);
    EXPECT_EQ(animation.anchor, Anchor(at + glm::vec3(0.0f, -0.65f, 0.0f)));
    EXPECT_EQ(animation.back, glm::vec4(0.97f, 0.48f, 0.6f, 1.0f));

    // A charge, with and without its queued action, and two statuses in the order they came.
    QueuedAction action;
    // With the charge flag set, the charge text reads the queued action's score, or CHARGING when
    // none is queued; both passes expect five items, the animation text now last.
    action.score = 40;
    p->m_statusEffects = {STATUS_EFFECT__HASTE, STATUS_EFFECT__SLOW};
    p->m_pendingChargedAction = true;
    for (QueuedAction* queued : {static_cast<QueuedAction*>(nullptr), &action}) {
        SCOPED_TRACE(queued ? "queued" : "none");
        overlays.items.clear();
        p->m_chargingAction = queued;
        p->RenderDebugInfo(camera);
        ASSERT_EQ(overlays.items.size(), 5u);
        const OverlayText& charge = overlays.items[2].text;
        EXPECT_EQ(charge.text, queued ? "CHARGE: 40" : "CHARGING");
        EXPECT_FLOAT_EQ(charge.size, 18.0f);
        EXPECT_EQ(charge.anchor, Anchor(at + glm::vec3(0.0f, 0.85f, 0.0f)));
        EXPECT_EQ(charge.back, glm::vec4(0.97f, 0.88f, 0.2f, 1.0f));
        const OverlayText& statuses = overlays.items[3].text;
        // Each status name is followed by a space, so two statuses end in a trailing space; the
        // text sits half a unit left of the character.
        EXPECT_EQ(statuses.text, "Haste Slow ");
        EXPECT_FLOAT_EQ(statuses.size, 20.0f);
        EXPECT_EQ(statuses.align, OVERLAY_ALIGN__CENTRE);
        EXPECT_EQ(statuses.anchor, Anchor(at + glm::vec3(-0.5f, 0.95f, 0.0f)));
        EXPECT_EQ(statuses.back, glm::vec4(0.37f, 0.92f, 0.72f, 1.0f));
        EXPECT_EQ(overlays.items[4].text.text, "Anim: Hit Reaction");
    }
    // action is a local of this test, so the character must not keep pointing at it.
    p->m_chargingAction = nullptr;
}

TEST_F(CharacterDebugOverlay, AnimationStateLines)
{
    auto p = MakeOnScreen();
    p->m_statusEffects.clear();
    // States without a line (6, 10 to 13, 19 and -1) leave only the team and score texts.
    const struct {
        int state;
        const char* text;   // null: no line
    } cases[] = {
        {0, "Anim: No Animation"},     {1, "Anim: Idle"},           {2, "Anim: Running"},
        {3, "Anim: Jumping"},          {4, "Anim: Attack Sword"},   {5, "Anim: Attack Spear"},
        {6, nullptr},                  {7, "Anim: Attack Bow"},     {8, "Anim: Attack Round Kick"},
        {9, "Anim: Attack Spell"},     {10, nullptr},               {11, nullptr},
        {12, nullptr},                 {13, nullptr},               {14, "Anim: Charging Sword"},
        {15, "Anim: Charging Bow"},    {16, "Anim: Charging Spell"}, {17, "Anim: Defending"},
        {18, "Anim: Hit Reaction"},    {19, nullptr},               {-1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        overlays.items.clear();
        p->m_animationState = c.state;
        p->RenderDebugInfo(camera);
        ASSERT_EQ(overlays.items.size(), c.text ? 3u : 2u);
        if (c.text) {
            EXPECT_EQ(overlays.items[2].text.text, c.text);
        }
    }
    // Without the overlays or the renderer nothing is drawn.
    overlays.items.clear();
    // Overlays are removed first, then restored before the renderer is cleared, so each of the two
    // calls checks one missing dependency on its own.
    context.overlays = nullptr;
    p->RenderDebugInfo(camera);
    context.overlays = &overlays;
    p->m_renderer = nullptr;
    p->RenderDebugInfo(camera);
    EXPECT_TRUE(overlays.items.empty());
}

TEST_F(CharacterDebugOverlay, BoxTurnsWithTheCharacterEdgesInTheirOrder)
{
    auto p = MakeOnScreen();
    // Checked first as the scale these box sizes are stated for.
    ASSERT_FLOAT_EQ(p->m_modelScale, 0.06f);
    const glm::vec3 place(2.0f, 1.0f, -3.0f);
    // Translated to place and turned 0.5 radians about y, so the box edges are no longer axis
    // aligned.
    p->m_modelMatrix = glm::rotate(glm::translate(glm::mat4(1.0f), place), 0.5f, glm::vec3(0.0f, 1.0f, 0.0f));
    p->RenderBoundingBox();
    const std::vector<DebugLine> lines = Lines();
    ASSERT_GE(lines.size(), 12u);
    // Back is -z, left -x; the box is 1.2 wide, 2.0 high and 0.8 deep.
    auto corner = [&](float x, float y, float z) {
        return glm::vec3(p->m_modelMatrix * glm::vec4(0.6f * x, y, 0.4f * z, 1.0f));
    };
    // Expected order: four edges along x (bottom back, top back, bottom front, top front), four
    // vertical edges, then four along z, all white.
    const glm::vec3 expected[12][2] = {
        {corner(-1, 0, -1), corner(1, 0, -1)}, {corner(-1, 2, -1), corner(1, 2, -1)},
        {corner(-1, 0, 1), corner(1, 0, 1)},   {corner(-1, 2, 1), corner(1, 2, 1)},
        {corner(-1, 0, -1), corner(-1, 2, -1)}, {corner(1, 0, -1), corner(1, 2, -1)},
        {corner(-1, 0, 1), corner(-1, 2, 1)},  {corner(1, 0, 1), corner(1, 2, 1)},
        {corner(-1, 0, -1), corner(-1, 0, 1)}, {corner(1, 0, -1), corner(1, 0, 1)},
        {corner(-1, 2, -1), corner(-1, 2, 1)}, {corner(1, 2, -1), corner(1, 2, 1)},
    };
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ExpectVecNear(lines[i].start, expected[i][0]);
        ExpectVecNear(lines[i].end, expected[i][1]);
        EXPECT_EQ(lines[i].startColour, glm::vec4(1.0f));
        EXPECT_EQ(lines[i].endColour, glm::vec4(1.0f));
    }
    // A rotation and translation keep lengths, so the edges still measure 1.2, 2.0 and 0.8.
    EXPECT_NEAR(glm::distance(lines[0].start, lines[0].end), 1.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(lines[4].start, lines[4].end), 2.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(lines[8].start, lines[8].end), 0.8f, 1e-5f);
}

TEST_F(CharacterDebugOverlay, LinesByStateZoneTileAndTurn)
{
    auto p = MakeOnScreen();
    Tilezone zone;
    zone.position = glm::vec3(12.0f, 0.0f, 12.0f);
    Tile tile;
    tile.position = glm::vec3(1.2f, 0.0f, 1.2f);
    // The counts follow the line layout of the next test: 16 is the box's 12 plus the target and
    // three axes; a zone and tile add 24 (40); exploration adds the 21-chord circle (61); the
    // current character adds the 13-line cone (74).
    const struct {
        const char* name;
        int state;
        bool placed;
        bool current;
        size_t lines;
    } cases[] = {
        {"bare in battle", GAME_STATE__BATTLE, false, true, 16},
        {"placed in battle", GAME_STATE__BATTLE, true, true, 40},
        {"placed in exploration", GAME_STATE__EXPLORATION, true, false, 61},
        {"current in exploration", GAME_STATE__EXPLORATION, true, true, 74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gameState = c.state;
        p->m_tilezone = c.placed ? &zone : nullptr;
        p->m_tile = c.placed ? &tile : nullptr;
        manager.m_currentCharacter = c.current ? p.get() : nullptr;
        renderer.ClearDebugLines();
        p->RenderBoundingBox();
        EXPECT_EQ(renderer.m_debugLines.size(), c.lines);
    }
    // zone and tile are locals, so the character's pointers to them are cleared before they go.
    p->m_tilezone = nullptr;
    p->m_tile = nullptr;
}

TEST_F(CharacterDebugOverlay, ZoneTileTargetAxesCircleAndCone)
{
    auto p = MakeOnScreen();
    Tilezone zone;
    zone.position = glm::vec3(12.0f, 0.0f, 12.0f);
    Tile tile;
    tile.position = glm::vec3(1.2f, 0.0f, 1.2f);
    p->m_tilezone = &zone;
    p->m_tile = &tile;
    p->m_pathTarget = glm::vec3(3.6f, 0.225f, 1.2f);
    // A translation only, so the model matrix adds no turn to the box.
    p->m_modelMatrix = glm::translate(glm::mat4(1.0f), p->m_position);
    gameState = GAME_STATE__EXPLORATION;
    manager.m_currentCharacter = p.get();
    p->RenderBoundingBox();
    const std::vector<DebugLine> lines = Lines();
    ASSERT_EQ(lines.size(), 74u);
    const glm::vec4 yellow(1, 1, 0, 1), red(1, 0, 0, 1), white(1.0f);

    // The zone's box first (yellow, 23.9 on a side), then the tile's (red, 2.4 x 0.5 x 2.4).
    EXPECT_EQ(lines[12].startColour, yellow);
    EXPECT_NEAR(glm::distance(lines[12].start, lines[12].end), 23.9f, 1e-4f);
    EXPECT_EQ(lines[24].startColour, red);
    float tileExtent = 0.0f;
    for (int i = 24; i < 36; ++i) {
        tileExtent = std::max(tileExtent, std::fabs(lines[i].start.y - tile.position.y));
    }
    EXPECT_NEAR(tileExtent, 0.25f, 1e-5f);

    // The movement target and the axes, from a unit above the feet.
    const glm::vec3 o = p->m_position + glm::vec3(0.0f, 1.0f, 0.0f);
    ExpectVecNear(lines[36].start, o);
    ExpectVecNear(lines[36].end, p->m_pathTarget + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(lines[36].startColour, red);
    ExpectVecNear(lines[37].end, o + 3.0f * p->m_right);
    ExpectVecNear(lines[38].end, o + 3.0f * p->m_up);
    ExpectVecNear(lines[39].end, o + 3.0f * p->m_facing);
    EXPECT_EQ(lines[37].startColour, red);
    EXPECT_EQ(lines[38].startColour, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(lines[39].startColour, glm::vec4(0, 0, 1, 1));

    // The circle: 21 white chords at chest height, the last going over the first again.
    const glm::vec3 chest = p->m_position + glm::vec3(0.0f, 0.85f, 0.0f);
    // Radius 0.75 around the chest at 0.85; the first chord starts at +z and each following chord
    // starts where the previous ended. The 21st starts back at the first one's start, checked with
    // a looser 1e-3 tolerance.
    for (int i = 40; i < 61; ++i) {
        EXPECT_EQ(lines[i].startColour, white);
        EXPECT_NEAR(glm::distance(lines[i].start, chest), 0.75f, 1e-5f);
        ExpectVecNear(lines[i].start, i == 40 ? chest + glm::vec3(0.0f, 0.0f, 0.75f) : lines[i - 1].end);
    }
    ExpectVecNear(lines[60].start, lines[40].start, 1e-3f);

    // The cone: both edges, then the arc from its left end, whose first line has no length.
    const float half = p->m_viewConeAngle * 0.5f;
    // view(b) is the point 2.5 away from the chest in the ground plane at angle b from +z; the
    // cone's edges end at plus and minus half its angle.
    auto view = [&](float b) { return chest + glm::vec3(2.5f * std::sin(b), 0.0f, 2.5f * std::cos(b)); };
    ExpectVecNear(lines[61].start, chest);
    ExpectVecNear(lines[61].end, view(half));
    ExpectVecNear(lines[62].end, view(-half));
    ExpectVecNear(lines[63].start, view(-half));
    ExpectVecNear(lines[63].end, view(-half));
    ExpectVecNear(lines[73].end, view(half));
    for (int i = 61; i < 74; ++i) {
        EXPECT_EQ(lines[i].startColour, yellow);
    }
    p->m_tilezone = nullptr;
    p->m_tile = nullptr;
}

TEST_F(CharacterDebugOverlay, APetAddsItsPathAfterTheCharactersLines)
{
    // Index 0 gives the character a LumexBuddy model; the model needs the renderer too to draw its
    // path.
    auto p = MakeOnScreen(0);
    ASSERT_NE(p->m_lumexBuddy, nullptr);
    LumexBuddy& model = *p->m_lumexBuddy;
    model.m_renderer = &renderer;
    for (const glm::vec3& at : {glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(2.0f, 0.0f, 0.0f)}) {
        auto point = std::make_unique<PathPoint>();
        point->m_position = at;
        model.m_path.push_back(std::move(point));
    }
    // No pet keeps the bare battle count of 16. With Dog three lines follow: two magenta ones
    // starting at the path points, then a red one from one unit above the companion position.
    const struct {
        const char* pet;
        size_t lines;
    } cases[] = {{"", 16}, {"Dog", 19}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pet);
        testing::internal::CaptureStdout();
        p->EquipPet(c.pet, false);
        testing::internal::GetCapturedStdout();
        renderer.ClearDebugLines();
        p->RenderBoundingBox();
        const std::vector<DebugLine> lines = Lines();
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 19) {
            EXPECT_EQ(lines[16].startColour, glm::vec4(1, 0, 1, 1));
            EXPECT_EQ(lines[16].start, glm::vec3(1.0f, 0.0f, 0.0f));
            EXPECT_EQ(lines[17].start, glm::vec3(2.0f, 0.0f, 0.0f));
            EXPECT_EQ(lines[18].startColour, glm::vec4(1, 0, 0, 1));
            ExpectVecNear(lines[18].start, model.m_companionPosition + glm::vec3(0.0f, 1.0f, 0.0f));
        }
    }
    model.m_renderer = nullptr;
}

} // namespace debugoverlaytest
