// Range highlights: the squares queued for the battle lists and the cursor, their fades, the area
// preview of an aimed skill, and the selector model the cursor shows.
#include "WorldFixture.h"

#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "world/WorldObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <set>
#include <utility>
#include <vector>

using worldtest::FakeCharacter;
using worldtest::WorldFixture;

namespace {

// One queued highlight: where its fill lies and its colour.
struct Square {
    glm::vec3 centre;
    glm::vec4 fill;
    glm::vec4 outline;
};

// A 7 by 7 flat grid in a battle's attack turn, with a 0.25 s fade unit and the fade clock at
// 0.75, where both fade factors have reached 1, so tests see full alphas unless they move the
// clock.
struct Highlights : WorldFixture {
    Renderer renderer {800, 800, 0.1f, 1000.0f};
    FakeCharacter hero;

    void SetUp() override
    {
        WorldFixture::SetUp();
        tiles->m_renderer = &renderer;
        BuildFlat(7, 7);
        tiles->m_highlightFadeUnit = 0.25f;
        tiles->m_highlightsShown = true;
        tiles->m_highlightFadeClock = 0.75f;
        tiles->m_view.gameState = GAME_STATE__BATTLE;
        tiles->m_view.turnState = TURN_STATE__ATTACK;
    }

    void TearDown() override
    {
        // Debug triangles are cleared on teardown as well as before each draw.
        renderer.ClearDebugBoxes();
        WorldFixture::TearDown();
    }

    // Every highlight queued by one draw: five flat quads of two triangles each.
    std::vector<Square> Draw()
    {
        renderer.ClearDebugBoxes();
        tiles->DrawRangeHighlights();
        const std::vector<DebugTriangle*>& t = renderer.m_debugTriangles;
        EXPECT_EQ(t.size() % 10, 0u);
        std::vector<Square> squares;
        for (size_t i = 0; i + 10 <= t.size(); i += 10) {
            glm::vec3 sum(0.0f);
            for (int k = 0; k < 3; ++k) {
                sum += t[i]->corners[k] + t[i + 1]->corners[k];
            }
            squares.push_back({sum / 6.0f - glm::vec3(0.0f, 0.24f, 0.0f), t[i]->colours[0], t[i + 2]->colours[0]});
        }
        return squares;
    }

    // Maps a world point to its grid cell by the 2.4 cell size; cell centres lie at cell * 2.4 +
    // 1.2, so flooring a centre gives back its cell.
    static std::pair<int, int> Cell(const glm::vec3& centre)
    {
        return {static_cast<int>(std::floor(centre.x / 2.4f)), static_cast<int>(std::floor(centre.z / 2.4f))};
    }

    void Aim(int x, int y)
    {
        tiles->SetCursorGridPosition(x, y);
    }
};

} // namespace

TEST(HighlightFadeFactors, EaseInOverAQuarterAndThreeQuartersOfASecond)
{
    struct Case {
        bool shown;
        float clock;
        float a;
        float b;
    };
    // The values fit a = 1 - (1 - f)^2 over one unit and b the same over three units when shown,
    // and 1 - f^2 when hidden, f being the clock over the span, clamped at 1: shown at 0.125, a =
    // 1 - 0.5^2 = 0.75 and b = 1 - (5/6)^2 = 11/36; hidden at 0.25, b = 1 - (1/3)^2 = 8/9.
    const Case cases[] = {
        {true, 0.0f, 0.0f, 0.0f},         {true, 0.25f, 1.0f, 5.0f / 9.0f}, {true, 0.75f, 1.0f, 1.0f},
        {false, 0.0f, 1.0f, 1.0f},        {false, 0.25f, 0.0f, 8.0f / 9.0f}, {false, 0.75f, 0.0f, 0.0f},
        {true, 0.125f, 0.75f, 0.3055556f}, {true, 1.0f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const HighlightFades f = ComputeHighlightFades(c.clock, 0.25f, c.shown);
        EXPECT_NEAR(f.a, c.a, 1e-5f) << c.shown << " " << c.clock;
        EXPECT_NEAR(f.b, c.b, 1e-5f) << c.shown << " " << c.clock;
    }
    // A zero unit is settled at once, without dividing by it.
    EXPECT_EQ(ComputeHighlightFades(0.0f, 0.0f, true).a, 1.0f);
}

TEST_F(Highlights, ListsAndCursorFadeInAtTheirOwnPace)
{
    tiles->m_movementTiles = {tiles->GetTileAt(1, 1), tiles->GetTileAt(2, 1)};
    Aim(2, 1);
    struct Step {
        float clock;
        float listAlpha;
        float cursorAlpha;
    };
    // List fills take factor a times 0.5 and the cursor b times 0.7, so at 0.25 the list is done
    // while the cursor is at 5/9 of its alpha.
    for (const Step& s : {Step {0.0f, 0.0f, 0.0f}, Step {0.25f, 0.5f, 0.7f * 5.0f / 9.0f}, Step {0.75f, 0.5f, 0.7f}}) {
        tiles->m_highlightFadeClock = s.clock;
        const std::vector<Square> squares = Draw();
        ASSERT_EQ(squares.size(), 2u);
        EXPECT_EQ(Cell(squares[0].centre), std::make_pair(2, 1));   // the cursor first, then the list
        EXPECT_NEAR(squares[0].fill.a, s.cursorAlpha, 1e-5f);
        EXPECT_EQ(glm::vec3(squares[1].fill), glm::vec3(0.1f, 0.4f, 0.85f));
        EXPECT_NEAR(squares[1].fill.a, s.listAlpha, 1e-5f);
        // Outlines are 1.4 times as opaque as their fill.
        EXPECT_NEAR(squares[1].outline.a, s.listAlpha * 1.4f, 1e-5f);
    }
}

TEST_F(Highlights, TheCursorTakesTheColourOfTheFirstListAndTheMatchingSelector)
{
    Tile* cursor = tiles->GetTileAt(3, 3);
    struct Case {
        bool movement;
        bool attack;
        glm::vec3 fill;
        QbtModel* selector;
    };
    // Colour and selector rank the lists differently: with the cursor tile in both, the fill takes
    // the movement blue but the selector is the attack one; in neither, the cursor is white at 0.5
    // instead of 0.7.
    const Case cases[] = {
        {true, false, {0.0f, 0.0f, 1.0f}, tiles->m_movementSelectorModel.get()},
        {false, true, {0.95f, 0.89f, 0.0f}, tiles->m_attackSelectorModel.get()},
        {true, true, {0.0f, 0.0f, 1.0f}, tiles->m_attackSelectorModel.get()},
        {false, false, {1.0f, 1.0f, 1.0f}, tiles->m_tileSelectorModel.get()},
    };
    Aim(3, 3);
    for (const Case& c : cases) {
        tiles->m_movementTiles.clear();
        tiles->m_attackTiles.clear();
        if (c.movement) {
            tiles->m_movementTiles.push_back(cursor);
        }
        if (c.attack) {
            tiles->m_attackTiles.push_back(cursor);
        }
        const std::vector<Square> squares = Draw();
        ASSERT_FALSE(squares.empty());
        EXPECT_EQ(glm::vec3(squares[0].fill), c.fill) << c.movement << c.attack;
        EXPECT_FLOAT_EQ(squares[0].fill.a, c.movement || c.attack ? 0.7f : 0.5f);
        EXPECT_EQ(tiles->GetCursorSelectorModel(), c.selector);
    }
    // No cursor square while the camera moves to the turn's character, nor on a plain tile in a menu.
    tiles->m_view.turnState = TURN_STATE__MOVE_TO_TURN_CHARACTER;
    EXPECT_TRUE(Draw().empty());
    // Both lists are empty after the last case, so the cursor is on a plain tile.
    tiles->m_view.turnState = TURN_STATE__MENU_SELECT;
    EXPECT_TRUE(Draw().empty());
}

TEST_F(Highlights, PlacementListsFollowTheMatchAndTheLocalTeam)
{
    tiles->m_view.gameState = GAME_STATE__SETUP_BATTLE;
    tiles->m_view.turnState = TURN_STATE__NO_ACTION;
    tiles->m_team1PlacementTiles = {tiles->GetTileAt(0, 0)};
    tiles->m_team2PlacementTiles = {tiles->GetTileAt(6, 6)};
    Aim(3, 3);
    tiles->m_highlightFadeClock = 0.25f;
    std::vector<Square> squares = Draw();   // single player: the cursor and team 1 only
    ASSERT_EQ(squares.size(), 2u);
    // Placement lists show the full 0.5 alpha at clock 0.25, where factor a has reached 1.
    EXPECT_EQ(squares[1].fill, glm::vec4(0.9f, 0.9f, 0.1f, 0.5f));

    // Playing as the second team, the yellow goes to team 2's list at (6, 6) and team 1's list
    // takes the other colour; the local list comes last.
    tiles->m_view.multiplayerMatch = true;
    tiles->m_view.secondTeam = true;
    squares = Draw();   // the cursor, the opponent's cursor at (0, 0), then both lists
    ASSERT_EQ(squares.size(), 4u);
    EXPECT_EQ(glm::vec3(squares[1].fill), glm::vec3(0.9f, 0.05f, 0.86f));
    EXPECT_EQ(squares[2].fill, glm::vec4(0.9f, 0.1f, 0.9f, 0.5f));
    EXPECT_EQ(squares[3].fill, glm::vec4(0.9f, 0.9f, 0.1f, 0.5f));
    EXPECT_EQ(Cell(squares[3].centre), std::make_pair(6, 6));
}

TEST_F(Highlights, WaterLiftsTheSquareFromTheWaterInListsAndFromTheTileInTheArea)
{
    Tile* wet = tiles->GetTileAt(4, 3);
    wet->position.y = 0.6f;
    WorldObject water;
    // The water surface lies at 0 under a tile raised to 0.6.
    water.position = glm::vec3(wet->position.x, 0.0f, wet->position.z);
    wet->waterTile = &water;
    tiles->m_movementTiles = {wet};
    tiles->m_attackTiles = {tiles->GetTileAt(3, 3), wet};
    // A radius-1 area from a caster at (0, 3) aimed at (3, 3) puts (4, 3) in the preview.
    hero.area.radius = 1;
    Stand(hero, 0, 3);
    battle.current = &hero;
    Aim(3, 3);

    const std::vector<Square> squares = Draw();
    std::vector<float> wetHeights;
    for (const Square& s : squares) {
        if (Cell(s.centre) == std::make_pair(4, 3)) {
            wetHeights.push_back(s.centre.y);
        }
    }
    // The area preview comes with the cursor, the lists after it.
    ASSERT_EQ(wetHeights.size(), 3u);
    // The preview square stands on the tile, 0.6 higher than the two list squares, which stand on
    // the water.
    EXPECT_NEAR(wetHeights[0], 1.3f, 1e-5f);
    EXPECT_NEAR(wetHeights[1], 0.7f, 1e-5f);
    EXPECT_NEAR(wetHeights[2], 0.7f, 1e-5f);
    // The tile's pointer to the local water object is cleared before that object goes out of
    // scope.
    wet->waterTile = nullptr;
}

TEST_F(Highlights, AreaPreviewCoversTheRadiusOrTheCursorsSide)
{
    // Every cell is an attack tile, so the lists never limit the preview.
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 7; ++y) {
            tiles->m_attackTiles.push_back(tiles->GetTileAt(x, y));
        }
    }
    battle.current = &hero;
    Aim(3, 3);
    struct Case {
        int casterX;
        int shape;
        bool self;
        std::set<std::pair<int, int>> cells;
    };
    const Case cases[] = {
        // Every cell at grid distance 1 or 2.
        {0, 0, false, {{2, 3}, {4, 3}, {3, 2}, {3, 4}, {1, 3}, {5, 3}, {3, 1}, {3, 5}, {2, 2}, {2, 4}, {4, 2}, {4, 4}}},
        // Only the axes on the cursor's side of a caster next to it, and not the caster's own tile...
        {2, 1, false, {{4, 3}, {3, 2}, {3, 4}, {5, 3}, {3, 1}, {3, 5}}},
        // ...unless the skill takes it.
        {2, 1, true, {{2, 3}, {4, 3}, {3, 2}, {3, 4}, {5, 3}, {3, 1}, {3, 5}}},
    };
    for (const Case& c : cases) {
        // Characters are cleared before each placement of the caster.
        battle.characters.clear();
        // The area holds radius 2, the shape, a flag left false, and whether the caster's own tile
        // counts.
        hero.area = {2, c.shape, false, c.self};
        Stand(hero, c.casterX, 3);
        std::set<std::pair<int, int>> covered;
        const std::vector<Square> squares = Draw();
        // squares[0] is the cursor; preview squares follow it and are known by the 0.95 red of
        // their fill, and collecting stops at the first square of another colour, so the cursor
        // cell never enters the set.
        for (size_t i = 1; i < squares.size() && squares[i].fill.r == 0.95f; ++i) {
            covered.insert(Cell(squares[i].centre));
        }
        EXPECT_EQ(covered, c.cells) << c.casterX << " " << c.shape << " " << c.self;
    }
}

TEST_F(Highlights, SelectorSitsAboveTheCursorAndPulses)
{
    Aim(2, 5);
    // Phase 0 with 0.125 s on the timer scales the selector to 1.025 in x while y stays 1; phase 1
    // at 0.3 s holds at 0.875.
    tiles->m_cursorPulsePhase = 0.0f;
    tiles->m_cursorPulseTimer = 0.125f;
    glm::mat4 m = tiles->GetCursorSelectorTransform(false);
    EXPECT_NEAR(tiles->m_cursorPulseScale, 1.025f, 1e-5f);
    // The selector sits 0.25 above the cursor cell's world position.
    EXPECT_EQ(glm::vec3(m[3]), tiles->GridToWorld(2, 5) + glm::vec3(0.0f, 0.25f, 0.0f));
    EXPECT_NEAR(m[0][0], 1.025f, 1e-5f);
    EXPECT_FLOAT_EQ(m[1][1], 1.0f);
    tiles->m_cursorPulsePhase = 1.0f;
    tiles->m_cursorPulseTimer = 0.3f;   // held at the end
    tiles->GetCursorSelectorTransform(false);
    EXPECT_FLOAT_EQ(tiles->m_cursorPulseScale, 0.875f);

    // The opponent's cell without a tile: the cell centre at the base height.
    tiles->CreateGrid(9, 9);
    // The 9 by 9 grid has no tile at (8, 8), so the opponent's selector takes the cell centre, 8 *
    // 2.4 + 1.2 = 20.4, at height 0.25.
    tiles->SetOpponentCursorGridPosition(8, 8);
    m = tiles->GetCursorSelectorTransform(true);
    EXPECT_EQ(glm::vec3(m[3]), glm::vec3(8 * 2.4f + 1.2f, 0.25f, 8 * 2.4f + 1.2f));
}
