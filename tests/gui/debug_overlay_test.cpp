// The debug menu and overlay on the recording canvas: entry places and selection colour, the grid
// cells and highlight timers of the overlay lines, the optional blocks and the frame-time graphs.
#include "MenuScreensFixture.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "world/TileManager.h"

// Points the game at this fixture's settings while each test runs; tests also point the game at a
// tile manager or camera that lives on their own stack.
struct DebugScreens : MenuScreensFixture {
    DebugScreens() { game.m_settings = &settings; }
    ~DebugScreens() override
    {
        // The destructor clears all three pointers, so the game never keeps the address of
        // settings, tiles or a camera that is gone once the test ends.
        game.m_settings = nullptr;
        game.m_tileManager = nullptr;
        game.m_camera = nullptr;
    }
    // The under layer (the line's colour) of the text, or null.
    const GuiDrawCall* Line(const std::string& text) const { return UnderCall(text); }
    // The under layer of the last line that starts with the prefix, or null.
    const GuiDrawCall* LineStarting(const std::string& prefix) const
    {
        // Each match overwrites the previous one, so the last text call in the under-layer font
        // whose text starts with the prefix is returned; rfind at position 0 is a starts-with
        // test.
        const GuiDrawCall* found = nullptr;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text.rfind(prefix, 0) == 0 && c.font == "screenloggercoolbackot") {
                found = &c;
            }
        }
        return found;
    }
    void ExpectLineColour(const std::string& text, float r, float g, float b) const
    {
        // Asserting first makes a missing line fail with its text instead of reading through a
        // null pointer.
        const GuiDrawCall* line = Line(text);
        ASSERT_NE(line, nullptr) << text;
        ExpectRgb(line->colour, r, g, b);
    }
};

TEST_F(DebugScreens, MenuListsItsEighteenEntriesWithTheSelectionInBlue)
{
    // The selection is put on the last entry and the count is set to a wrong value, so drawing the
    // menu must also rewrite the count to 18.
    game.m_debugMenuSelection = 17;
    game.m_debugMenuCount = 1;
    game.RenderDebugMenu();
    EXPECT_EQ(game.m_debugMenuCount, 18);
    const struct {
        int index;
        const char* text;
    } entries[] = {{0, "Close Debug Menu"}, {6, "Remove MP"}, {11, "Import Equipment/Items"},
                   {17, "End Turn (NON MULTI)"}};
    for (const auto& e : entries) {
        SCOPED_TRACE(e.text);
        const GuiDrawCall* line = Line(e.text);
        ASSERT_NE(line, nullptr);
        EXPECT_FLOAT_EQ(line->x, 100.0f);
        // Entries stand 20 pixels apart from y 200; entry 11 sits at 200 + 220 = 420.
        EXPECT_FLOAT_EQ(line->y, 200.0f + 20.0f * static_cast<float>(e.index));
        EXPECT_FLOAT_EQ(line->size, 18.0f);
        if (e.index == 17) {
            ExpectRgb(line->colour, 0.1f, 0.3f, 1.0f);
        } else {
            ExpectRgb(line->colour, 1.0f, 1.0f, 1.0f);
        }
        // The top layer of every entry is black; only the under layer carries the selection
        // colour.
        ExpectRgb(TextCall(e.text)->colour, 0.0f, 0.0f, 0.0f);
    }
    // 36 is 18 entries times two layers each.
    EXPECT_EQ(Calls(GUI_DRAW_KIND__TEXT).size(), 36u);
}

TEST_F(DebugScreens, CharacterLinesShowGraphNodesAsCells)
{
    TileManager tiles(nullptr, nullptr, nullptr);
    tiles.m_gridTilesX = 10;
    tiles.m_gridTilesY = 8;
    game.m_tileManager = &tiles;
    game.m_debugInfo = true;
    game.RenderDebugOverlay();
    // No character: the six character lines are left out, the others keep their places.
    for (const char* prefix : {"Player Grid", "Run Speed", "Player Up", "Player Pos", "Player Movement"}) {
        for (const GuiDrawCall& c : canvas.m_calls) {
            EXPECT_NE(c.text.rfind(prefix, 0), 0u) << c.text;
        }
    }
    EXPECT_TRUE(HasText("Num Alive Characters: 0 (Team0: 0 / Team1: 0)"));

    Player* p = AddCharacter("Ann", 0);
    p->m_currentNode = 73;
    p->m_targetNode = 9;
    manager.m_currentCharacter = p;
    NewFrame();
    game.RenderDebugOverlay();
    // With ten tiles per row, node 73 is column 73 % 10 = 3 and row 73 / 10 = 7, and node 9 is (9,
    // 0).
    EXPECT_TRUE(HasText("Player Grid: 73 (3, 7). Target: 9 (9, 0)"));
    EXPECT_TRUE(HasText("Num Alive Characters: 1 (Team0: 1 / Team1: 0)"));
    // An empty cell shows its centre at the grid's base height.
    tiles.m_cursorGridX = 2;
    tiles.m_cursorGridY = 1;
    tiles.m_baseTileHeight = 0.5f;
    NewFrame();
    game.RenderDebugOverlay();
    // The middle coordinate is the base tile height of 0.5 set just above.
    EXPECT_TRUE(HasText("Cursor Grid: (2, 1) Position (6.0000, 0.5000, 3.6000)"));
    // Cleared so the manager holds no pointer to this test's character afterwards.
    manager.m_currentCharacter = nullptr;
}

TEST_F(DebugScreens, ChangedValuesTintTheirLineRedFadingToWhite)
{
    Camera camera(nullptr);
    game.m_camera = &camera;
    game.m_debugInfo = true;
    game.m_cameraMode = 0;
    game.m_turnState = 0;
    game.RenderDebugOverlay();
    game.UpdateTimers(0.6f);   // whatever the first frame lit has run out
    NewFrame();
    game.RenderDebugOverlay();
    // Once the timers have run out, the unchanged camera mode is drawn in plain white.
    ExpectLineColour("CameraMode: Debug", 1.0f, 1.0f, 1.0f);

    game.m_cameraMode = 2;
    const struct {
        float dt;
        float g;
    } steps[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.25f, 1.0f}};
    // A change lights its line pure red on the frame it is seen, then fades linearly to white over
    // 0.5 seconds. Green and blue equal elapsed / 0.5, so 0.25 s gives 0.5 and 0.5 s gives 1.0.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.g);
        game.UpdateTimers(s.dt);
        NewFrame();
        game.RenderDebugOverlay();
        ExpectLineColour("CameraMode: Follow Character", 1.0f, s.g, s.g);
        // The turn state did not change, so its line stays white while the camera line fades.
        ExpectLineColour("TurnState: No Action", 1.0f, 1.0f, 1.0f);
    }

    // A change while the text is off shows on its first frame back: the turn line and the map folder.
    game.m_debugInfo = false;
    game.m_turnState = 4;
    game.RenderGui();
    // A full second would use up any highlight lit while the text was hidden. The lines below are
    // still red, so the change counts from the first frame that is drawn.
    game.UpdateTimers(1.0f);
    game.m_debugInfo = true;
    NewFrame();
    game.RenderDebugOverlay();
    ExpectLineColour("TurnState: Movement", 1.0f, 0.0f, 0.0f);
    ExpectLineColour("MapFolder: ", 1.0f, 0.0f, 0.0f);

    // A camera vector that moves by more than 0.0001 lights its line.
    game.UpdateTimers(1.0f);
    // 0.00005 is under that limit, so the up line stays white.
    camera.m_up = glm::vec3(0.0f, 1.0f, 0.00005f);
    NewFrame();
    game.RenderDebugOverlay();
    ASSERT_NE(LineStarting("Camera Up"), nullptr);
    ExpectRgb(LineStarting("Camera Up")->colour, 1.0f, 1.0f, 1.0f);
    camera.m_position.x += 0.5f;
    NewFrame();
    game.RenderDebugOverlay();
    ASSERT_NE(LineStarting("Camera Position"), nullptr);
    ExpectRgb(LineStarting("Camera Position")->colour, 1.0f, 0.0f, 0.0f);
    // Only the position changed; the forward line stays white.
    ExpectRgb(LineStarting("Camera Forward")->colour, 1.0f, 1.0f, 1.0f);
}

TEST_F(DebugScreens, CollectionBlockNeedsARecord)
{
    game.m_debugInfo = true;
    game.m_shownKobitIndex = 5;
    // With no record behind index 5, only the index line of the block is drawn.
    game.RenderDebugOverlay();
    EXPECT_TRUE(HasText("LumexBuddy Index: 5"));
    for (const GuiDrawCall& c : canvas.m_calls) {
        EXPECT_NE(c.text.rfind("Race: ", 0), 0u);
        EXPECT_NE(c.text.rfind("Class: ", 0), 0u);
    }
}

TEST_F(DebugScreens, GraphsStandSideBySideAndTheGpuGraphNeedsTimerQueries)
{
    game.m_debugGraphs = true;
    for (bool gpu : {false, true}) {
        SCOPED_TRACE(gpu);
        NewFrame();
        game.m_gpuTimer.m_supported = gpu;
        game.RenderDebugOverlay();
        const std::vector<GuiDrawCall> boxes = Calls(GUI_DRAW_KIND__RECT);
        ASSERT_EQ(boxes.size(), gpu ? 3u : 2u);
        // Each graph box is 200 wide with 5 pixels between boxes, so x = 5 + 205 × i.
        const float xs[3] = {5.0f, 210.0f, 415.0f};
        for (size_t i = 0; i < boxes.size(); ++i) {
            ExpectRect(&boxes[i], xs[i], 5.0f, 200.0f, 35.0f);
        }
        // Graphs only: none of the text lines.
        EXPECT_FALSE(HasText("GameState: No State"));
    }
    // Restores the flag the loop changed.
    game.m_gpuTimer.m_supported = false;
}

TEST_F(DebugScreens, RenderPassDrawsMenuAndOverlayOnlyWhenAsked)
{
    const struct {
        bool rendering;
        bool info;
        bool graphs;
        bool menu;
        bool text;
        bool boxes;
    } cases[] = {
        {false, false, false, false, false, false}, {true, false, false, false, true, true},
        {false, true, false, true, true, false},    {false, false, true, false, false, true},
    };
    for (const auto& c : cases) {
        // The rendering setting alone gives text and graphs, the info flag gives text only, and
        // the graphs flag gives boxes only. The menu's lines show only while the menu is open.
        SCOPED_TRACE(testing::Message() << c.rendering << c.info << c.graphs << c.menu);
        NewFrame();
        settings.m_debugRendering = c.rendering;
        game.m_debugInfo = c.info;
        game.m_debugGraphs = c.graphs;
        game.m_debugMenuOpen = c.menu;
        game.RenderGui();
        EXPECT_EQ(HasText("Close Debug Menu"), c.menu);
        EXPECT_EQ(HasText("GameState: No State"), c.text);
        EXPECT_EQ(Calls(GUI_DRAW_KIND__RECT).empty(), !c.boxes);
    }
}

TEST_F(DebugScreens, MenuKeysMoveTheDrawnSelectionWithWrapAround)
{
    // Opening starts the selection at entry 0, so one step up wraps to the last entry, 17, and one
    // step down from there wraps back to 0.
    game.PressDebugMenuKey();
    ASSERT_TRUE(game.m_debugMenuOpen);
    const struct {
        int step;
        const char* selected;
    } steps[] = {{-1, "End Turn (NON MULTI)"}, {1, "Close Debug Menu"}, {1, "Kill all enemies"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.selected);
        game.m_navUp = s.step < 0;
        game.m_navDown = s.step > 0;
        // Before each call the repeat timer is zeroed and dt is 0, and afterwards the flags are
        // cleared, so each step moves the selection exactly once.
        game.m_navRepeatTimer = 0.0f;
        game.ProcessMenuKeys(0.0f);
        game.m_navUp = game.m_navDown = false;
        NewFrame();
        game.RenderGui();
        ExpectLineColour(s.selected, 0.1f, 0.3f, 1.0f);
    }
    // B with "Kill all enemies" selected runs it and closes the menu: nothing is drawn any more.
    game.PressDebugMenuKey();
    NewFrame();
    game.RenderGui();
    EXPECT_FALSE(HasText("Kill all enemies"));
}

TEST_F(DebugScreens, RenderFlagLinesStandRightAlignedWithBlurFollowingTheDepthOfField)
{
    game.m_debugInfo = true;
    game.m_fxaa = true;
    game.m_shadows = false;
    // The width is used for the right edge the lines are aligned to.
    const float W = static_cast<float>(game.m_windowWidth);
    const float H = static_cast<float>(game.m_windowHeight);   // the lines' places count up from the bottom
    for (bool depthOfField : {false, true}) {
        SCOPED_TRACE(depthOfField);
        game.m_depthOfField = depthOfField;
        NewFrame();
        game.RenderDebugOverlay();
        // Blur and depth of field show the same state in both passes, while FXAA and shadows keep
        // the flags set above.
        const char* state = depthOfField ? "TRUE" : "FALSE";
        const struct {
            std::string text;
            float y;
        } lines[] = {{"FXAA: TRUE", 60.0f},
                     {"Shadows: FALSE", 75.0f},
                     {std::string("Blur: ") + state, 120.0f},
                     {std::string("Depth Of Field: ") + state, 135.0f}};
        for (const auto& l : lines) {
            SCOPED_TRACE(l.text);
            const GuiDrawCall* line = Line(l.text);
            ASSERT_NE(line, nullptr);
            // The lines are right-aligned 40 pixels in from the right edge, and y is the window
            // height less the listed offset; FXAA, for example, stands at H − 60.
            EXPECT_FLOAT_EQ(line->x, W - 40.0f);
            EXPECT_FLOAT_EQ(line->y, H - l.y);
            EXPECT_FLOAT_EQ(line->size, 14.0f);
            EXPECT_EQ(line->align, GUI_TEXT_ALIGN__RIGHT);
            ExpectRgb(line->colour, 1.0f, 1.0f, 1.0f);
        }
    }
}
