// The battle characters in the game object's frame render, headless: their water masks, facing arrows
// and turn marker among the grid overlays, the acting character's path and move preview, the objects
// the exploring character can reach, the overhead markers drawn as outlined text, and the debug lines
// and texts of every character.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "gui/RecordingGuiCanvas.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "render/RecordingModelDraws.h"
#include "render/Renderer.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct CharacterFrame : testing::Test {
    // Declared first, so the build directory is current while every later member is constructed,
    // and this member is destroyed after all of them.
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    TeskGame game;
    RecordingGuiCanvas canvas;
    // Same 1280 x 720 size as the window set in SetUp; the screen-text checks flip y against that
    // 720.
    Renderer renderer {1280, 720, 0.1f, 1000.0f};
    RecordingModelDraws log;
    Player* hero = nullptr;
    Player* rival = nullptr;

    void SetUp() override
    {
        // Rendering runs headless for the whole fixture; TearDown sets the mode back to auto.
        SetGpuMode(GPU_MODE__OFF);
        game.m_windowWidth = 1280;
        game.m_windowHeight = 720;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_turnState = TURN_STATE__NO_ACTION;
        game.m_renderer = &renderer;
        game.m_guiCanvas = &canvas;
        game.m_guiImageLoader = &canvas;
        // The camera looks from (2.4, 8, -10) down to (2.4, 0, 1.2); every WorldToScreen
        // expectation below projects through this view.
        game.m_camera = new Camera(nullptr);
        game.m_camera->LookAt(glm::vec3(2.4f, 8.0f, -10.0f), glm::vec3(2.4f, 0.0f, 1.2f), glm::vec3(0.0f, 1.0f, 0.0f));
        game.m_light = new Light();
        // The instance renderer is handed this camera, which is why TearDown deletes the instance
        // renderer before the camera.
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        // Output printed while the world, tiles, grid and characters are created is captured here
        // and discarded by GetCapturedStdout below; the two calls must stay paired.
        testing::internal::CaptureStdout();
        game.CreateWorldObjects();
        game.CreateTileManager();
        game.CreateCharacterManager();
        BuildGrid();
        hero = AddCharacter("hero", 0, 0);
        rival = AddCharacter("rival", 1, 2);
        // Makes the rival the computer's character for the cases that depend on who is in control.
        rival->m_aiControlled = true;
        testing::internal::GetCapturedStdout();
        // The hero acts. RefreshWorldView runs after that choice, and tests call it again whenever
        // they change the state or the acting character before rendering.
        game.m_characterManager->m_currentCharacter = hero;
        game.RefreshWorldView();
    }

    void TearDown() override
    {
        // Tears down in reverse of SetUp: the managers first, then the instance renderer
        // (released, then deleted), the light and the camera.
        game.DestroyCharacterManager();
        game.DestroyTileManager();
        game.DestroyWorldObjects();
        game.m_instanceRenderer->Release();
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_light;
        game.m_light = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
        game.m_guiCanvas = nullptr;
        game.m_guiImageLoader = nullptr;
        // Screen rects are cleared while the renderer is still attached; then the game's pointer
        // to this member renderer is dropped.
        renderer.ClearScreenRects();
        game.m_renderer = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // A 3 x 3 stone grid.
    void BuildGrid()
    {
        // All nine tiles go both into one tilezone at the origin and into their grid cells; one
        // stone model name is picked once and reused for every tile.
        TileManager& tiles = *game.m_tileManager;
        tiles.CreateGrid(3, 3);
        tiles.AllocateTileCache(3, 3);
        Tilezone* zone = tiles.CreateTilezone(glm::vec3(0.0f), 0, 0, false);
        const std::string model = tiles.GetRandomTilesetModelName(TILESET__STONE, 0);
        for (int x = 0; x < 3; ++x) {
            for (int y = 0; y < 3; ++y) {
                Tile* t = tiles.CreateTile(model, tiles.GridToWorld(x, y), glm::vec3(0.0f), 0.075f, x, y, -1, false,
                                           TILESET__STONE);
                // A fatal assertion here returns from BuildGrid only; the failure is still
                // recorded for the test.
                ASSERT_NE(t, nullptr);
                zone->tiles.push_back(t);
                tiles.SetGridTile(x, y, t);
            }
        }
        // Runs after every cell is filled, so the movement graph is built over all nine tiles.
        tiles.BuildMovementGraph();
    }

    Player* AddCharacter(const std::string& name, int x, int y)
    {
        CharacterManager& m = *game.m_characterManager;
        Player* p = m.CreateCharacter("player/warrior", "portrait_2", name, 0, 0, 0, 2.5f, glm::vec4(1.0f), -1);
        // The index is the list position before the push: 0 for the hero, 1 for the rival.
        p->m_characterIndex = static_cast<int>(m.m_characters.size());
        m.m_characters.push_back(p);
        p->m_tile = game.m_tileManager->GetTileAt(x, y);
        // Row-major node over a grid three wide, e.g. the rival at (1, 2) gets node 1 + 2 * 3 = 7.
        p->m_currentNode = x + y * 3;
        p->m_position = p->m_tile->position;
        return p;
    }

    int Count(const QbtModel* model) const
    {
        // Counts the draws of that model recorded since the log's last Clear, so callers clear
        // before each render.
        const auto draws = log.Draws();
        return static_cast<int>(std::count_if(draws.begin(), draws.end(), [&](const ModelDraw& d) { return d.model == model; }));
    }
    // Returns the character's own indicator model of the given kind without taking ownership.
    QbtModel* Marker(const Player* p, IndicatorModel m) const { return p->m_indicatorModels[m].get(); }
};

} // namespace

TEST_F(CharacterFrame, WaterMasksLeaveOutComputerCharactersWhileTheBattleIsSetUp)
{
    // The hero is masked in both states, and the AI rival only in the running battle, not while
    // the battle is set up; every draw must be in the mask pass.
    for (int state : {GAME_STATE__BATTLE, GAME_STATE__SETUP_BATTLE}) {
        SCOPED_TRACE(state);
        game.m_gameState = state;
        log.Clear();
        game.RenderCharacterMasks();
        EXPECT_EQ(Count(hero->m_model.get()), 1);
        EXPECT_EQ(Count(rival->m_model.get()), state == GAME_STATE__SETUP_BATTLE ? 0 : 1);
        for (const ModelDraw& d : log.Draws()) {
            EXPECT_EQ(d.pass, MODEL_PASS__MASK);
        }
    }
}

TEST_F(CharacterFrame, FacingArrowsAndTheTurnMarkerShowWithTheGridOverlays)
{
    QbtModel* arrow = Marker(hero, INDICATOR_MODEL__DIRECTION_INDICATOR);
    QbtModel* rivalArrow = Marker(rival, INDICATOR_MODEL__DIRECTION_INDICATOR);
    QbtModel* turnMarker = Marker(hero, INDICATOR_MODEL__CHARACTER_INDICATOR);
    QbtModel* rivalTurnMarker = Marker(rival, INDICATOR_MODEL__CHARACTER_INDICATOR);
    // Four arrows per character whenever battle overlays show, including set-up, the map editor
    // and other turn states; none when exploring, in dialog, with the GUI hidden or after a win.
    // The turn marker shows only on the player's own turn with no action chosen, and never over
    // the rival.
    const struct {
        const char* name;
        int mode;
        int state;
        int turn;
        bool rivalActs;
        bool hideGui;
        bool won;
        int arrows;   // per character
        bool marker;
    } cases[] = {
        {"waiting for the player", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, false, false, 4, true},
        {"moving", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__MOVEMENT, false, false, false, 4, false},
        {"poison turn", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__POISON, false, false, false, 4, false},
        {"computer's turn", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, true, false, false, 4, false},
        {"set-up", GAME_MODE__GAME, GAME_STATE__SETUP_BATTLE, TURN_STATE__NO_ACTION, false, false, false, 4, false},
        {"map editor", GAME_MODE__MAP_EDITOR, GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, false, false, 4, false},
        {"exploring", GAME_MODE__GAME, GAME_STATE__EXPLORATION, TURN_STATE__NO_ACTION, false, false, false, 0, false},
        {"dialog", GAME_MODE__GAME, GAME_STATE__DIALOG, TURN_STATE__NO_ACTION, false, false, false, 0, false},
        {"GUI hidden", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, true, false, 0, false},
        {"battle won", GAME_MODE__GAME, GAME_STATE__BATTLE, TURN_STATE__NO_ACTION, false, false, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_gameMode = c.mode;
        game.m_gameState = c.state;
        game.m_turnState = c.turn;
        game.m_hideGui = c.hideGui;
        game.m_battleWon = c.won;
        game.m_characterManager->m_currentCharacter = c.rivalActs ? rival : hero;
        // Refreshed after the state changes and before the log is cleared, so only the overlay
        // draws are counted.
        game.RefreshWorldView();
        log.Clear();
        game.RenderGridOverlays();
        // Every arrow of a character shows the plain model unless it faces that way.
        EXPECT_EQ(Count(arrow) + Count(Marker(hero, INDICATOR_MODEL__DIRECTION_INDICATOR_SELECTED)), c.arrows);
        // Plain and selected arrows are summed because the facing arrow is drawn with the selected
        // model instead of the plain one.
        EXPECT_EQ(Count(rivalArrow) + Count(Marker(rival, INDICATOR_MODEL__DIRECTION_INDICATOR_SELECTED)), c.arrows);
        EXPECT_EQ(Count(turnMarker), c.marker ? 1 : 0);
        EXPECT_EQ(Count(rivalTurnMarker), 0);
    }
}

TEST_F(CharacterFrame, TheMovingCharactersPathAndPreviewFollowTheCursor)
{
    TileManager& tiles = *game.m_tileManager;
    // Only tile (1, 0), the hero's neighbour, is reachable, and the cursor rests on it.
    tiles.m_movementTiles = {tiles.GetTileAt(1, 0)};
    tiles.SetCursorGridPosition(1, 0);
    for (int turn : {TURN_STATE__MOVEMENT, TURN_STATE__MENU_SELECT}) {
        SCOPED_TRACE(turn);
        game.m_turnState = turn;
        log.Clear();
        game.RenderWorldScene(true);
        const bool moving = turn == TURN_STATE__MOVEMENT;
        // In the movement turn the neighbour path yields one arrow head and one bar end; in the
        // menu-select turn no path is drawn.
        EXPECT_EQ(Count(Marker(hero, INDICATOR_MODEL__TARGET_ARROW)), moving ? 1 : 0);
        EXPECT_EQ(Count(Marker(hero, INDICATOR_MODEL__TARGET_BAR_END)), moving ? 1 : 0);
        // The preview: the own model, grey and translucent, on the target.
        const auto draws = log.Draws();
        const auto preview = std::find_if(draws.begin(), draws.end(),
                                          [&](const ModelDraw& d) {
                                              // The character's own lit pass dims (blackout); the preview does not.
                                              return d.model == hero->m_model.get() && d.pass == MODEL_PASS__LIT &&
                                                     !d.blackoutEnabled;
                                          });
        // The preview is found exactly when moving; the assertion also stops the test before an
        // end iterator could be dereferenced.
        ASSERT_EQ(preview != draws.end(), moving);
        if (moving) {
            // The preview is drawn at alpha 0.65 and stands at the target tile's x.
            EXPECT_FLOAT_EQ(preview->alphaValue, 0.65f);
            EXPECT_NEAR(preview->matrix[3].x, tiles.GetTileAt(1, 0)->position.x, 1e-4f);
        }
    }
}

TEST_F(CharacterFrame, TheExploringCharactersObjectsAreOutlinedInWhiteThenLit)
{
    // The model and chest are locals, so the hero's view list is cleared at the end before they go
    // out of scope.
    QbtModel model(nullptr, nullptr);
    WorldObject chest;
    chest.catalogueModel = &model;
    hero->m_objectsInView = {&chest};
    // Index 3 makes the stencil reference 3 + 2 = 5, the value filtered for below.
    hero->m_characterIndex = 3;
    for (int state : {GAME_STATE__EXPLORATION, GAME_STATE__BATTLE}) {
        SCOPED_TRACE(state);
        game.m_gameState = state;
        game.RefreshWorldView();
        log.Clear();
        game.RenderWorldScene(true);
        std::vector<RecordingModelDraws::Event> chestEvents;
        bool stateAfterOutline = false;
        for (const auto& e : log.m_events) {
            if (e.kind == RecordingModelDraws::DRAW && e.draw.model == &model) {
                chestEvents.push_back(e);
            }
            // Any write-mask 0xFF event counts; one is expected in both states.
            if (e.kind == RecordingModelDraws::STENCIL_MASK && e.mask == 0xFF) {
                stateAfterOutline = true;
            }
        }
        EXPECT_TRUE(stateAfterOutline);   // stencil mask 255 and depth on, in every state
        // Outside exploration the objects in view are not drawn at all.
        if (state != GAME_STATE__EXPLORATION) {
            EXPECT_TRUE(chestEvents.empty());
            continue;
        }
        // In exploration the chest is drawn twice: a white outline pass first, then the lit pass.
        ASSERT_EQ(chestEvents.size(), 2u);
        EXPECT_EQ(chestEvents[0].draw.pass, MODEL_PASS__OUTLINE);
        EXPECT_EQ(chestEvents[0].draw.outlineColour, glm::vec4(1.0f));
        EXPECT_EQ(chestEvents[1].draw.pass, MODEL_PASS__LIT);
    }
    // Both with the character's index + 2 as the stencil reference.
    game.m_gameState = GAME_STATE__EXPLORATION;
    log.Clear();
    game.RenderWorldScene(true);
    std::vector<StencilTest> tests;
    for (const auto& e : log.m_events) {
        if (e.kind == RecordingModelDraws::STENCIL_FUNC && e.reference == 5) {
            tests.push_back(e.test);
        }
    }
    // The character's own lit pass (same reference) comes before its objects' outline.
    tests.erase(tests.begin(), std::find(tests.begin(), tests.end(), STENCIL_TEST__NOT_EQUAL));
    // After that cut exactly two tests with reference 5 remain, in order: not-equal, then always.
    EXPECT_EQ(tests, (std::vector<StencilTest> {STENCIL_TEST__NOT_EQUAL, STENCIL_TEST__ALWAYS}));
    // Drops the pointer to the local chest before it is destroyed.
    hero->m_objectsInView.clear();
}

TEST_F(CharacterFrame, OverheadMarkersAreOutlinedTextOutsideSetUpAndExploration)
{
    // Defending supplies the marker text checked below, "DEFEND".
    hero->m_defending = true;
    // Only a running, unwon battle in game mode shows the marker; set-up, exploration, the map
    // editor, the party roster and a won battle show no text at all.
    const struct {
        const char* name;
        int mode;
        int state;
        bool won;
        bool shown;
    } cases[] = {
        {"battle", GAME_MODE__GAME, GAME_STATE__BATTLE, false, true},
        {"set-up", GAME_MODE__GAME, GAME_STATE__SETUP_BATTLE, false, false},
        {"exploring", GAME_MODE__GAME, GAME_STATE__EXPLORATION, false, false},
        {"map editor", GAME_MODE__MAP_EDITOR, GAME_STATE__BATTLE, false, false},
        {"party roster", GAME_MODE__PARTY_ROSTER, GAME_STATE__BATTLE, false, false},
        {"battle won", GAME_MODE__GAME, GAME_STATE__BATTLE, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_gameMode = c.mode;
        game.m_gameState = c.state;
        game.m_battleWon = c.won;
        canvas.m_calls.clear();
        game.RenderCharacterOverlays();
        std::vector<GuiDrawCall> texts;
        for (const GuiDrawCall& call : canvas.m_calls) {
            if (call.kind == GUI_DRAW_KIND__TEXT) {
                texts.push_back(call);
            }
        }
        if (!c.shown) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        // Back font first, then the face, centred on the point 1.8 above the character.
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].font, "screenloggercoolbackot");
        EXPECT_EQ(texts[1].font, "screenloggercoolot");
        EXPECT_EQ(texts[1].text, "DEFEND");
        // The expected anchor is the character's position raised by 1.8 and projected to the
        // screen.
        const glm::vec3 at = renderer.WorldToScreen(hero->m_position + glm::vec3(0.0f, 1.8f, 0.0f), *game.m_camera);
        // x is truncated to whole pixels.
        EXPECT_FLOAT_EQ(texts[1].x, static_cast<float>(static_cast<int>(at.x)));
        // y is truncated, then flipped from the projected value into the 720-high canvas, e.g.
        // at.y 300.7 gives 720 - 300 = 420.
        EXPECT_FLOAT_EQ(texts[1].y, 720.0f - static_cast<float>(static_cast<int>(at.y)));
    }
    // None while a scene sequence plays.
    SceneSequencer scene(nullptr);
    scene.Play();
    game.m_sceneSequencer = &scene;
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleWon = false;
    canvas.m_calls.clear();
    game.RenderCharacterOverlays();
    EXPECT_TRUE(canvas.m_calls.empty());
    // Detaches the local sequencer before it is destroyed.
    game.m_sceneSequencer = nullptr;
}

namespace {

// The outline colours the frame drew around the character's model, in order.
std::vector<glm::vec4> OutlinesOf(const RecordingModelDraws& log, const Player* p)
{
    // Collects the outline-pass draws of this character's model in draw order.
    std::vector<glm::vec4> colours;
    for (const ModelDraw& d : log.Draws()) {
        if (d.pass == MODEL_PASS__OUTLINE && d.model == p->m_model.get()) {
            colours.push_back(d.outlineColour);
        }
    }
    return colours;
}

} // namespace

TEST_F(CharacterFrame, TheSelectedCharacterIsOutlinedInWhiteAtTheTargetPanelsAlpha)
{
    // The player's own turn with no action chosen: whoever the character panel shows is selected.
    game.m_targetCharacterFade.alpha = 0.6f;
    // The target panel's fade alpha of 0.6 becomes the outline alpha. Each round (nobody, the
    // rival, then the hero), only the selected character gets exactly one outline and the other
    // gets none.
    for (Player* selected : {static_cast<Player*>(nullptr), rival, hero}) {
        SCOPED_TRACE(selected ? selected->GetNameId() : "nobody");
        game.m_rosterCharacter = selected;
        log.Clear();
        game.RenderWorldScene(true);
        for (Player* p : {hero, rival}) {
            const std::vector<glm::vec4> expected =
                p == selected ? std::vector<glm::vec4> {glm::vec4(1.0f, 1.0f, 1.0f, 0.6f)} : std::vector<glm::vec4> {};
            EXPECT_EQ(OutlinesOf(log, p), expected) << p->GetNameId();
        }
    }
    // The computer's turn selects nobody.
    game.m_characterManager->m_currentCharacter = rival;
    game.m_rosterCharacter = hero;
    log.Clear();
    game.RenderWorldScene(true);
    EXPECT_TRUE(OutlinesOf(log, hero).empty());
    // Puts back the acting character and the empty selection that SetUp left.
    game.m_characterManager->m_currentCharacter = hero;
    game.m_rosterCharacter = nullptr;
}

TEST_F(CharacterFrame, TheManagersAlwaysFlagKeepsOutlinesWhereTheyWouldStop)
{
    // Enemy outlines are on and the rival is on team 1, so the rival is the character that may be
    // outlined in red.
    game.m_enemyOutlines = true;
    rival->m_team = 1;
    const glm::vec4 red(1.0f, 0.12f, 0.22f, 1.0f);
    // Both in set-up placement and in a lost battle, the rival's outline appears only with
    // m_outlineAlways set, and then once and in red.
    const struct {
        const char* name;
        int gameState;
        bool lost;
    } cases[] = {{"placing", GAME_STATE__SETUP_BATTLE, false}, {"lost", GAME_STATE__BATTLE, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_gameState = c.gameState;
        game.m_battleLost = c.lost;
        for (bool always : {false, true}) {
            game.m_characterManager->m_outlineAlways = always;
            log.Clear();
            game.RenderWorldScene(true);
            // The size is checked first; element 0 is read only when one outline is expected.
            EXPECT_EQ(OutlinesOf(log, rival).size(), always ? 1u : 0u) << always;
            if (always) {
                EXPECT_EQ(OutlinesOf(log, rival)[0], red);
            }
        }
    }
    // Restores every flag this test changed.
    game.m_characterManager->m_outlineAlways = false;
    game.m_battleLost = false;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_enemyOutlines = false;
}

TEST_F(CharacterFrame, DebugGeometryHasEachCharactersLinesAfterTheLightBox)
{
    // Each character's own lines, as it draws them alone.
    std::vector<std::vector<DebugLine>> own;
    // Each character's bounding-box lines are recorded alone and copied by value, because
    // ClearDebugLines empties the renderer's pointer list.
    for (Player* p : {hero, rival}) {
        renderer.ClearDebugLines();
        p->RenderBoundingBox();
        own.emplace_back();
        for (const DebugLine* line : renderer.m_debugLines) {
            own.back().push_back(*line);
        }
        // Asserting inside the loop ends the test if a character drew no lines.
        ASSERT_FALSE(own.back().empty());
    }
    renderer.ClearDebugLines();
    game.QueueDebugGeometry();
    const std::vector<DebugLine*>& lines = renderer.m_debugLines;
    // Three axes and the light's box of twelve edges come first, then the characters in list order,
    // then the zones' boxes.
    size_t at = 15;
    for (const std::vector<DebugLine>& character : own) {
        // Keeps every indexed read below within the recorded lines.
        ASSERT_GE(lines.size(), at + character.size());
        for (const DebugLine& line : character) {
            EXPECT_EQ(lines[at]->start, line.start) << at;
            EXPECT_EQ(lines[at]->end, line.end) << at;
            EXPECT_EQ(lines[at]->startColour, line.startColour) << at;
            ++at;
        }
    }
    ASSERT_GT(lines.size(), at);
    // The line right after the last character's is the first zone-box edge, 24 units long.
    EXPECT_FLOAT_EQ(glm::distance(lines[at]->start, lines[at]->end), 24.0f);
    renderer.ClearDebugLines();
}

TEST_F(CharacterFrame, DebugTextsOfEveryCharacterComeBeforeTheZoneLabels)
{
    // Distinct teams, so each character's "Team: n" text can be found separately.
    hero->m_team = 0;
    rival->m_team = 1;
    // Gathers the text calls only, in canvas order.
    auto texts = [&]() {
        std::vector<GuiDrawCall> out;
        for (const GuiDrawCall& call : canvas.m_calls) {
            if (call.kind == GUI_DRAW_KIND__TEXT) {
                out.push_back(call);
            }
        }
        return out;
    };
    const struct {
        const char* name;
        bool debug;
        bool hidden;
    } cases[] = {{"debug information", true, false}, {"off", false, false}, {"GUI hidden", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_debugInfo = c.debug;
        game.m_hideGui = c.hidden;
        game.RenderGui();
        const std::vector<GuiDrawCall> drawn = texts();
        auto find = [&](const std::string& text) {
            return std::find_if(drawn.begin(), drawn.end(), [&](const GuiDrawCall& t) { return t.text == text; });
        };
        // With debug off or the GUI hidden, neither team nor turn-score texts are drawn.
        if (!c.debug || c.hidden) {
            EXPECT_EQ(find("Team: 0"), drawn.end());
            EXPECT_EQ(find("TurnScore: 0"), drawn.end());
            continue;
        }
        const auto heroTeam = find("Team: 0");
        const auto rivalTeam = find("Team: 1");
        const auto label = find("(0, 0)");
        ASSERT_NE(heroTeam, drawn.end());
        ASSERT_NE(rivalTeam, drawn.end());
        ASSERT_NE(label, drawn.end());
        // Iterator order is draw order: the hero's team, the rival's team, then the zone label
        // "(0, 0)".
        EXPECT_LT(heroTeam, rivalTeam);
        EXPECT_LT(rivalTeam, label);
        // The team in plain white "arial" 14, ten pixels over the point 3 units above the character.
        EXPECT_EQ(heroTeam->font, "arial");
        EXPECT_FLOAT_EQ(heroTeam->size, 14.0f);
        EXPECT_EQ(heroTeam->align, GUI_TEXT_ALIGN__LEFT);
        EXPECT_FLOAT_EQ(heroTeam->colour.r, 1.0f);
        EXPECT_FLOAT_EQ(heroTeam->colour.b, 1.0f);
        const glm::vec3 at = renderer.WorldToScreen(hero->m_position + glm::vec3(0.0f, 3.0f, 0.0f), *game.m_camera);
        EXPECT_FLOAT_EQ(heroTeam->x, static_cast<float>(static_cast<int>(at.x)));
        // Ten pixels up: 10 is added to the truncated y before the flip, so at.y 400.9 gives 720 -
        // 410 = 310.
        EXPECT_FLOAT_EQ(heroTeam->y, 720.0f - (static_cast<float>(static_cast<int>(at.y)) + 10.0f));
        // The turn score in the outlined fonts, back first.
        const auto score = find("TurnScore: 0");
        ASSERT_NE(score, drawn.end());
        EXPECT_EQ(score->font, "screenloggercoolbackot");
        // The face text is the very next text after its back text.
        EXPECT_EQ((score + 1)->font, "screenloggercoolot");
    }
    // Restores the debug and GUI flags.
    game.m_debugInfo = false;
    game.m_hideGui = false;
}
