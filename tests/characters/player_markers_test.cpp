// A battle character's markers through its own operations: the facing arrows and turn marker from its
// clocks, the path pieces and move preview on a small grid, and the health bar and overhead markers
// handed to the renderer's screen rectangles and the game's overlays.
#include "battle/BattleTestSupport.h"

#include "game/TeskGame.h"
#include "characters/CharacterOverlays.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/RecordingModelDraws.h"
#include "render/Renderer.h"
#include "skills/SkillEnums.h"
#include "support/VectorExpect.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"
#include "world/WorldFixture.h"

#include <glm/geometric.hpp>

using testsupport::ExpectNear;

namespace {

// Keeps every overlay in call order, so a test can check items by index; the status icon for an
// effect is 1000 plus its value, so an image of 1000 + STATUS_EFFECT__DOOM shows that the DOOM
// icon was asked for.
struct RecordedOverlays : CharacterOverlaySink {
    std::vector<OverlayItem> items;
    void DrawOverlay(const OverlayItem& item) override { items.push_back(item); }
    int GetStatusEffectIcon(int statusEffect) const override { return 1000 + statusEffect; }
};

// Length of the matrix's first column, which is the x-axis scale of a transform built from
// rotation and uniform scale; a turn about y leaves it unchanged, so an arrow scaled 1.25 reads
// 1.25 whichever way it points.
float MarkerScale(const glm::mat4& m)
{
    return glm::length(glm::vec3(m[0]));
}

// Base for the marker tests: the character's context points at this fixture's game mode, turn
// state and overlay sink, so changing turnState between calls changes what the next call sees
// without touching the character.
struct PlayerMarkers : battletest::CharacterFixture {
    Camera camera {nullptr};
    Light light;
    RecordingModelDraws log;
    int gameMode = GAME_MODE__GAME;
    int turnState = TURN_STATE__NO_ACTION;
    RecordedOverlays overlays;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        context.gameMode = &gameMode;
        context.turnState = &turnState;
        context.overlays = &overlays;
        camera.m_distance = 10.0f;
    }

    // Borrowed pointer to the character's model for one indicator slot; tests compare it with each
    // draw's model to tell which marker was drawn.
    QbtModel* Indicator(const Player& p, IndicatorModel m) const { return p.m_indicatorModels[m].get(); }
};

} // namespace

// One character serves every case, so its pulse fields are reset each time; at base 1.0 the cases
// pair an elapsed 0.125 with a pulse scale of 1.25 and 0.25 with 1.5, while base 0.7 keeps the
// pulse at 0.7.
TEST_F(PlayerMarkers, FacingArrowsPulseOnlyAtFullScaleOnTheFacingSide)
{
    auto p = Make();
    p->m_position = glm::vec3(2.0f, 1.0f, 3.0f);
    QbtModel* plain = Indicator(*p, INDICATOR_MODEL__DIRECTION_INDICATOR);
    QbtModel* selected = Indicator(*p, INDICATOR_MODEL__DIRECTION_INDICATOR_SELECTED);
    // selectedArrow is the index of the single draw expected to use the selected model at the
    // pulse scale; every other arrow keeps the plain model at the base scale.
    const struct {
        float base;
        glm::vec3 facing;
        float pulseElapsed;
        int selectedArrow;   // -1: none
        float pulse;
    } cases[] = {
        {0.7f, {0.0f, 0.0f, 1.0f}, 0.1f, 0, 0.7f},              // fading: no pulse, the base scale throughout
        {1.0f, {0.6f, 0.0f, 0.8f}, 0.125f, 0, 1.25f},           // dot 0.8 selects arrow 1
        {1.0f, {0.7071f, 0.0f, 0.7071f}, 0.125f, -1, 1.25f},   // between two arrows: none
        {1.0f, {1.0f, 0.0f, 0.0f}, 0.25f, 2, 1.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " facing " << c.facing.x << "," << c.facing.z);
        p->m_directionHighlight = c.base;
        p->m_facing = c.facing;
        // Reset before each case, since the same character keeps whatever the previous render left
        // in these fields.
        p->m_directionPulsePhase = 0.0f;
        p->m_directionPulseTimer = c.pulseElapsed;
        // Cleared so the draws hold only this call's arrows.
        log.Clear();
        p->RenderDirectionIndicator(camera, light, {1, 2, 3}, {0, 0, 0}, 12.0f, 7);
        EXPECT_FLOAT_EQ(p->m_directionPulseScale, c.pulse);
        const auto draws = log.Draws();
        // Four arrows every time, also when none of them is selected.
        ASSERT_EQ(draws.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            const bool chosen = i == c.selectedArrow;
            EXPECT_EQ(draws[i].model, chosen ? selected : plain) << i;
            // In the 0.7 case arrow 0 still uses the selected model, but its pulse scale equals
            // the base, so all four arrows read 0.7.
            EXPECT_NEAR(MarkerScale(draws[i].matrix), chosen ? c.pulse : c.base, 1e-5f) << i;
            EXPECT_FALSE(draws[i].lumaGrayscale);
            EXPECT_FALSE(draws[i].modifyAlpha);
            EXPECT_FALSE(draws[i].blackoutEnabled);
            EXPECT_FLOAT_EQ(draws[i].shadowExtent, 12.0f);
        }
        // Head height 2.5 - 0.5 above the character.
        EXPECT_NEAR(draws[0].matrix[3].y, 3.0f, 1e-5f);
    }
}

TEST_F(PlayerMarkers, TurnMarkerBobsOverTheHead)
{
    auto p = Make();
    p->m_position = glm::vec3(1.0f, 2.0f, 3.0f);
    p->m_hoverHeight = 0.5f;
    p->m_characterIndicatorBobPhase = 0.0f;
    p->m_characterIndicatorQuarter = 1;
    p->m_characterIndicatorTimer = 0.25f;
    p->RenderCharacterIndicator(camera, light, {1, 2, 3}, {0, 0, 0}, 12.0f, 7);
    // Quarter 1 with 0.25 elapsed leaves the bob at 0.5 after one render from phase 0.
    EXPECT_FLOAT_EQ(p->m_characterIndicatorBob, 0.5f);
    const auto draws = log.Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].model, Indicator(*p, INDICATOR_MODEL__CHARACTER_INDICATOR));
    // The marker keeps the character's x and z (1, 3); its y is 3.0 * 1.15 = 3.45, plus the hover
    // height 0.5 and the position's y of 2.0, giving 5.95.
    ExpectNear(glm::vec3(draws[0].matrix[3]), {1.0f, 3.0f * 1.15f + 0.5f + 2.0f, 3.0f}, 1e-5f);
}

namespace {

// A 4 x 4 flat grid with the character on (0, 0).
struct PlayerOnGrid : PlayerMarkers {
    // A one-cell model matrix registered as the "grid_cell" template, from which every tile of the
    // grid is created by name.
    QbtMatrix cell;
    std::unique_ptr<InstanceRenderer> instances;
    std::unique_ptr<TileManager> tiles;
    std::unique_ptr<Player> p;

    // Order matters: the template exists before CreateTile names it, every cell holds its tile
    // before BuildMovementGraph runs, and the character gets the tile manager, its tile (0, 0),
    // node 0 and that tile's position last.
    void SetUp() override
    {
        PlayerMarkers::SetUp();
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        worldtest::MakeOneCellMatrix(cell);
        instances->GetOrCreateTemplate("grid_cell", &cell, 64, 1);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        Tilezone* zone = tiles->CreateTilezone(glm::vec3(4.8f, 0.0f, 4.8f), 0, 0, false);
        tiles->CreateGrid(4, 4);
        tiles->AllocateTileCache(4, 4);
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) {
                Tile* t = tiles->CreateTile("grid_cell", tiles->GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y, -1,
                                            false, TILESET__GRASS);
                zone->tiles.push_back(t);
                tiles->SetGridTile(x, y, t);
            }
        }
        // Built only once all 16 tiles are on the grid, so the graph covers every cell the path
        // tests use.
        tiles->BuildMovementGraph();
        p = Make();
        p->m_tileManager = tiles.get();
        p->m_tile = tiles->GetTileAt(0, 0);
        p->m_currentNode = 0;
        p->m_position = p->m_tile->position;
    }
    // Released in reverse order of creation: the character points at the tile manager and its
    // tiles, and the tile manager at the instance renderer.
    void TearDown() override
    {
        p.reset();
        tiles.reset();
        instances.reset();
        PlayerMarkers::TearDown();
    }

    // Runs the path arrows and then the move preview into one cleared log, so the arrow draws come
    // first and the preview's draws follow them.
    std::vector<ModelDraw> Path()
    {
        log.Clear();
        p->RenderTargetArrows(camera, light, {1, 2, 3}, {0, 0, 0}, 12.0f, 7);
        p->RenderMovePreview(camera, light, {1, 2, 3}, {0, 0, 0});
        return log.Draws();
    }
};

} // namespace

TEST_F(PlayerOnGrid, ThePathRunsToTheCursorAndThePreviewStandsOnIt)
{
    Tile* target = tiles->GetTileAt(1, 0);
    // Only (1, 0) is in the movement range, so (2, 0) is out of range and (0, 0) is the
    // character's own tile.
    tiles->m_movementTiles = {target};

    // Cursor on the own tile, or on a tile outside the range: nothing.
    tiles->SetCursorGridPosition(0, 0);
    EXPECT_TRUE(Path().empty());
    tiles->SetCursorGridPosition(2, 0);
    EXPECT_TRUE(Path().empty());

    // A neighbour: the arrow head on it, the tail on the own tile, then the grey preview.
    tiles->SetCursorGridPosition(1, 0);
    const auto draws = Path();
    // At least the arrow head, the tail piece and one preview draw; the preview may add further
    // draws, all of which the loop checks.
    ASSERT_GE(draws.size(), 3u);
    EXPECT_EQ(draws[0].model, Indicator(*p, INDICATOR_MODEL__TARGET_ARROW));
    EXPECT_EQ(draws[1].model, Indicator(*p, INDICATOR_MODEL__TARGET_BAR_END));
    EXPECT_FALSE(draws[0].modifyAlpha);
    for (size_t i = 2; i < draws.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(draws[i].lumaGrayscale);
        EXPECT_FLOAT_EQ(draws[i].grayScaleRatio, 1.0f);
        EXPECT_FLOAT_EQ(draws[i].alphaValue, 0.65f);
        EXPECT_FALSE(draws[i].blackoutEnabled);
        EXPECT_EQ(draws[i].shadowMap, 0u);
        // Every preview draw stands on the target, 0.225 above its tile position.
        ExpectNear(glm::vec3(draws[i].matrix[3]), target->position + glm::vec3(0.0f, 0.225f, 0.0f), 1e-4f);
    }
    // The preview's first draw is the character's own model.
    EXPECT_EQ(draws[2].model, p->m_model.get());

    // With mouse controls the hovered tile is the target; a hidden own tile hides the preview only.
    tiles->m_view.mouseControls = true;
    tiles->SetCursorGridPosition(2, 0);
    tiles->m_hoverGridX = 1;
    tiles->m_hoverGridY = 0;
    tiles->m_cachedHoverTile = nullptr;
    // The keyboard cursor at (2, 0) is out of range, yet the hovered cell (1, 0) gives the same
    // number of draws as before.
    EXPECT_EQ(Path().size(), draws.size());
    p->m_tile->revealState = 0;
    // The own tile at reveal state 0 leaves the two arrow pieces and drops every preview draw.
    EXPECT_EQ(Path().size(), 2u);
}

TEST_F(PlayerOnGrid, AKobitsPreviewIsItsModelRaisedOntoTheTile)
{
    // Make(3) gives a character with a collection record, so its preview is drawn from its
    // LumexBuddy's models rather than from its own model.
    auto kobit = Make(3);
    ASSERT_NE(kobit->GetLumexBuddyRecord(), nullptr);
    kobit->m_tileManager = tiles.get();
    kobit->m_tile = tiles->GetTileAt(0, 0);
    Tile* target = tiles->GetTileAt(1, 0);
    tiles->m_movementTiles = {target};
    tiles->SetCursorGridPosition(1, 0);
    tiles->FindPath(0, 1);
    log.Clear();
    kobit->RenderMovePreview(camera, light, {1, 2, 3}, {0, 0, 0});
    const auto draws = log.Draws();
    ASSERT_FALSE(draws.empty());
    // The head model comes first, not the character's own model as in the plain preview.
    EXPECT_EQ(draws[0].model, kobit->m_lumexBuddy->m_headModel.get());
    // RenderAt lifts the preview 1.225 above the tile's 0.225.
    EXPECT_NEAR(draws[0].matrix[3].y, target->position.y + 0.225f + 1.225f, 1e-4f);
    // Same 0.65 alpha and full grey ratio as the plain preview.
    EXPECT_FLOAT_EQ(draws[0].alphaValue, 0.65f);
    EXPECT_FLOAT_EQ(draws[0].grayScaleRatio, 1.0f);
}

namespace {

// Gives the character an 800 x 600 renderer, so the health bar and labels have screen positions to
// compute and rectangles to append to.
struct PlayerOverlays : PlayerMarkers {
    Renderer renderer {800, 600, 0.1f, 1000.0f};

    std::unique_ptr<Player> MakeOnScreen()
    {
        auto p = Make();
        p->m_renderer = &renderer;
        // Camera 10 units back along -z at height 2.5, looking along +z, so points near the origin
        // project into the view.
        camera.LookAt(glm::vec3(0.0f, 2.5f, -10.0f), glm::vec3(0.0f, 2.5f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
        return p;
    }
    void TearDown() override
    {
        // The rectangles a test appended are dropped before the renderer is destroyed.
        renderer.ClearScreenRects();
        PlayerMarkers::TearDown();
    }
};

} // namespace

TEST_F(PlayerOverlays, HealthBarGoesToTheScreenRectanglesWithItsNumbers)
{
    auto p = MakeOnScreen();
    // Both set to 12.5; the two texts checked below read "13" and "12" from this same value.
    p->m_progress.m_hp = 12.5f;
    p->m_progress.m_mp = 12.5f;
    p->RenderHealthBar(camera, 0.0f);
    const glm::vec3 at = renderer.WorldToScreen(p->m_position + glm::vec3(0.0f, 2.5f, 0.0f), camera);
    // The anchor is 2.5 above the character, cut to whole pixels by the int cast, which truncates
    // toward zero; every rectangle is placed relative to it.
    const float sx = static_cast<float>(static_cast<int>(at.x));
    const float sy = static_cast<float>(static_cast<int>(at.y));
    ASSERT_EQ(renderer.m_screenRects.size(), 6u);
    // Each frame first, so the fill and grey rest lie in front of it.
    const ScreenRect& hpFrame = *renderer.m_screenRects[0];
    const ScreenRect& hpFill = *renderer.m_screenRects[1];
    // The frame starts 2 pixels left of the fill, whose full 80-pixel width is scaled by HP over
    // max HP; with a max of 50, for example, 12.5 HP fills 20 pixels, from sx - 40 to sx - 20.
    EXPECT_FLOAT_EQ(hpFrame.x0, sx - 42.0f);
    EXPECT_FLOAT_EQ(hpFrame.y1, sy + 7.0f);
    EXPECT_FLOAT_EQ(hpFill.x0, sx - 40.0f);
    EXPECT_FLOAT_EQ(hpFill.x1, sx - 40.0f + 80.0f * 12.5f / p->GetMaxHP());
    EXPECT_FLOAT_EQ(hpFill.colour00.a, 0.0f);   // appended although fully transparent
    // Rectangle 3 is the second bar's frame, its top 15 pixels above the anchor.
    EXPECT_FLOAT_EQ(renderer.m_screenRects[3]->y0, sy - 15.0f);
    ASSERT_EQ(overlays.items.size(), 2u);
    EXPECT_EQ(overlays.items[0].text.text, "13");
    EXPECT_EQ(overlays.items[1].text.text, "12");
    EXPECT_EQ(overlays.items[1].text.align, OVERLAY_ALIGN__RIGHT);

    // Knocked out: no bars.
    renderer.ClearScreenRects();
    overlays.items.clear();
    p->m_knockedOut = true;
    p->RenderHealthBar(camera, 1.0f);
    EXPECT_TRUE(renderer.m_screenRects.empty());
    EXPECT_TRUE(overlays.items.empty());
}

// Three turn states with one character: the charge marker (a background image, then a "C") appears
// only in the movement state, so the status row starts at item 3 then and at item 1 otherwise.
TEST_F(PlayerOverlays, MarkersFollowTheCharactersState)
{
    auto p = MakeOnScreen();
    // Screen point at a given height above the character, cut to whole pixels in the same way as
    // the label positions.
    const auto anchor = [&](float height) {
        const glm::vec3 at = renderer.WorldToScreen(p->m_position + glm::vec3(0.0f, height, 0.0f), camera);
        return glm::vec2(static_cast<float>(static_cast<int>(at.x)), static_cast<float>(static_cast<int>(at.y)));
    };

    p->m_defending = true;
    p->m_pendingChargedAction = true;
    p->m_statusEffects = {STATUS_EFFECT__DOOM, STATUS_EFFECT__INVISIBLE};
    p->m_statusTurns[STATUS_EFFECT__DOOM] = 3;
    // turnState reaches the character through the context pointer set in SetUp.
    for (int turn : {TURN_STATE__MOVEMENT, TURN_STATE__CHARGED_ATTACK, TURN_STATE__DO_ACTION}) {
        SCOPED_TRACE(turn);
        turnState = turn;
        overlays.items.clear();
        p->RenderDefendLabel(camera);
        const bool charge = turn == TURN_STATE__MOVEMENT;
        ASSERT_EQ(overlays.items.size(), charge ? 6u : 4u);
        EXPECT_EQ(overlays.items[0].text.text, "DEFEND");
        EXPECT_EQ(overlays.items[0].text.anchor, anchor(1.8f));
        size_t i = 1;
        if (charge) {
            EXPECT_EQ(overlays.items[1].image.image, p->m_chargingBackgroundImage);
            EXPECT_EQ(overlays.items[2].text.text, "C");
            i = 3;
        }
        // The status row sits 3.2 above the character, against 1.8 for the DEFEND label.
        const glm::vec2 row = anchor(3.2f);
        EXPECT_EQ(overlays.items[i].image.image, 1000 + STATUS_EFFECT__DOOM);
        EXPECT_EQ(overlays.items[i].image.centre, row);
        // DOOM's turn count of 3 is drawn after its icon; the Invisible icon follows 26 pixels to
        // the right with no count text in between.
        EXPECT_EQ(overlays.items[i + 1].text.text, "3");
        EXPECT_EQ(overlays.items[i + 2].image.centre, row + glm::vec2(26.0f, 0.0f));
    }

    // Knocked out, once its delay has run out: the countdown with its background.
    p->m_defending = false;
    p->m_pendingChargedAction = false;
    p->m_statusEffects.clear();
    p->m_knockedOut = true;
    p->m_knockOutCountdown = 2;
    p->m_blinkCountdown = 0.0f;
    overlays.items.clear();
    p->RenderDefendLabel(camera);
    ASSERT_EQ(overlays.items.size(), 2u);
    EXPECT_EQ(overlays.items[0].image.image, p->m_deathTimerBackgroundImage);
    EXPECT_EQ(overlays.items[1].text.text, "2");
    // Once the character is removed, the countdown is not drawn either.
    p->m_removed = true;
    overlays.items.clear();
    p->RenderDefendLabel(camera);
    EXPECT_TRUE(overlays.items.empty());
}
