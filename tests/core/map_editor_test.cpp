// The map editor in the game object, headless at 1100 x 800: the panel it draws, presses on its
// controls (the GUI, not the 3D view), the keys that reset the selected child, and the export of an
// edited map read back by "Import Map" with the cursor cell and the view.
#include "GameWorldFixture.h"

#include "core/Camera.h"
#include "core/Settings.h"
#include "core/WindowManager.h"
#include "gui/RecordingGuiCanvas.h"
#include "world/DynamicObject.h"
#include "world/MapEditor.h"
#include "world/Tile.h"
#include "world/WorldObject.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace {

constexpr float kWidth = 1100.0f;
constexpr float kHeight = 800.0f;
const char* const kBack = "screenloggercoolbackot";
const char* const kFront = "screenloggercoolot";

struct EditorInGame : gametest::GameWorldFixture {
    Settings settings;
    WindowManager window {&game, &settings};
    RecordingGuiCanvas canvas;
    Player* hero = nullptr;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        game.m_settings = &settings;
        settings.m_debugControls = true;
        game.m_windowManager = &window;
        game.m_windowWidth = static_cast<int>(kWidth);
        game.m_windowHeight = static_cast<int>(kHeight);
        game.m_guiCanvas = &canvas;
        game.m_guiButton = {11, 12, 13, 14};
        game.m_guiCheckboxOnDefault = 15;
        game.m_guiCheckboxOffDefault = 16;
        game.LayoutMapEditorPanel();
        // The 10 x 10 battle map from code, with one of the party as the current character.
        testing::internal::CaptureStdout();
        game.m_objectManager->Clear();
        game.SetGameState(GAME_STATE__BATTLE);
        game.m_mapFilesEnabled = false;
        game.LoadLevel();
        game.CreateEmptyMap(false);
        game.CenterCameraOnMap();
        testing::internal::GetCapturedStdout();
        hero = AddRosterMember("hero");
        hero->m_position = game.m_tileManager->GetCellPoint(1, 1) + glm::vec3(0.0f, 0.25f, 0.0f);
        game.m_characterManager->m_characters.push_back(hero);
        game.m_characterManager->m_currentCharacter = hero;
        hero->UpdateTileZone();
        game.m_mouseControls = true;
        game.OnKeyPress(GLFW_KEY_P, 0);   // into the editor
    }

    void TearDown() override
    {
        game.m_guiCanvas = nullptr;
        game.m_windowManager = nullptr;
        game.m_settings = nullptr;
        GameWorldFixture::TearDown();
    }

    void Cursor(float x, float y)
    {
        window.m_cursorX = static_cast<int>(x);
        window.m_cursorY = static_cast<int>(y);
    }
    // The mouse into the middle of a control, pressed and released.
    void Click(int control)
    {
        const MapEditorRect& r = GetMapEditorControlLayout(control).rect;
        Cursor(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
        game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }
    void Draw()
    {
        canvas.BeginFrame(kWidth, kHeight);
        game.DrawMapEditorPanel();
    }
    // The under layer of a panel text (the highlight colour); null when it was not drawn.
    const GuiDrawCall* Text(const std::string& text) const
    {
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__TEXT && c.text == text && c.font == kBack) {
                return &c;
            }
        }
        return nullptr;
    }
    const GuiDrawCall* ImageOf(int control) const
    {
        const MapEditorRect& r = GetMapEditorControlLayout(control).rect;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE && c.x == r.x && c.y == r.y && c.w == r.w && c.h == r.h) {
                return &c;
            }
        }
        return nullptr;
    }
    Tile* CursorTile() { return game.m_tileManager->GetCursorTile(); }
};

} // namespace

TEST_F(EditorInGame, PanelShowsTheCursorTileOrItsCell)
{
    ASSERT_EQ(game.m_gameMode, GAME_MODE__MAP_EDITOR);
    game.m_tileManager->SetCursorGridPosition(3, 4);
    ASSERT_NE(CursorTile(), nullptr);
    Draw();
    // Information lines from (10, 60), one every 20 pixels; the tile of the map from code stands at 2.4.
    const struct {
        const char* text;
        float y;
    } lines[] = {{"Tileset: Grass", 60.0f}, {"Tile grid: (x = 3, z = 4)", 120.0f}, {"Tile height: 4h (in-game units)", 140.0f}};
    for (const auto& l : lines) {
        SCOPED_TRACE(l.text);
        const GuiDrawCall* c = Text(l.text);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->x, 10.0f);
        EXPECT_EQ(c->y, l.y);
        EXPECT_EQ(c->size, 18.0f);
    }
    // Outlined: the back font in the highlight colour first, the front font in black at the same place.
    for (size_t i = 0; i + 1 < canvas.m_calls.size(); ++i) {
        const GuiDrawCall& under = canvas.m_calls[i];
        if (under.kind == GUI_DRAW_KIND__TEXT && under.text == "Tileset: Grass") {
            const GuiDrawCall& top = canvas.m_calls[i + 1];
            EXPECT_EQ(under.font, kBack);
            EXPECT_EQ(top.font, kFront);
            EXPECT_EQ(top.y, under.y);
            EXPECT_EQ(top.colour.r + top.colour.g + top.colour.b, 0.0f);
            EXPECT_EQ(under.colour.r, 1.0f);
            break;
        }
    }

    game.RunMapEditorAction(MAP_EDITOR_CONTROL__DELETE);
    Draw();
    ASSERT_NE(Text("No tile selected!"), nullptr);
    EXPECT_EQ(Text("No tile selected!")->y, 60.0f);
    ASSERT_NE(Text("Grid: (x = 3, z = 4)"), nullptr);
    EXPECT_EQ(Text("Grid: (x = 3, z = 4)")->y, 80.0f);
    EXPECT_EQ(Text("Tileset: Grass"), nullptr);
    ASSERT_NE(Text("No first tile"), nullptr);
    EXPECT_EQ(Text("No first tile")->x, 960.0f);
}

TEST_F(EditorInGame, ControlsLookDisabledHoveredPressedOrPlainWhileDragging)
{
    game.m_tileManager->SetCursorGridPosition(3, 4);   // a tile: "Create" is disabled, "Delete" enabled
    const MapEditorRect& del = GetMapEditorControlLayout(MAP_EDITOR_CONTROL__DELETE).rect;
    const GuiColour grey {0.5f, 0.5f, 0.5f, 1.0f};
    const GuiColour white {1.0f, 1.0f, 1.0f, 1.0f};
    const GuiColour hover {0.32f, 0.5f, 0.9f, 1.0f};
    const GuiColour pressed {0.12f, 0.2f, 1.0f, 1.0f};
    const struct {
        const char* name;
        bool inside;
        bool held;
        bool dragging;
        int image;
        GuiColour colour;
        float lower;
    } looks[] = {
        {"away", false, false, false, 11, white, 0.0f},
        {"hovered", true, false, false, 12, hover, 0.0f},
        {"pressed", true, true, false, 13, pressed, 3.0f},
        {"dragging", true, true, true, 11, white, 0.0f},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.name);
        Cursor(l.inside ? del.x + 10.0f : 20.0f, l.inside ? del.y + 10.0f : 700.0f);
        game.m_leftMouseHeld = l.held;
        game.m_cameraDragActive = l.dragging;
        Draw();
        ASSERT_NE(ImageOf(MAP_EDITOR_CONTROL__DELETE), nullptr);
        EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__DELETE)->image, l.image);
        EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__DELETE)->alpha, 1.0f);
        const GuiDrawCall* label = Text("Delete");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->x, del.x + del.w / 2.0f);
        EXPECT_EQ(label->y, del.y + del.h / 2.0f + 8.0f + l.lower);
        EXPECT_EQ(label->align, GUI_TEXT_ALIGN__CENTRE);
        EXPECT_EQ(label->size, 16.0f);
        EXPECT_EQ((std::vector<float> {label->colour.r, label->colour.g, label->colour.b}),
                  (std::vector<float> {l.colour.r, l.colour.g, l.colour.b}));
        // "Create" is disabled over a tile whatever the mouse does.
        ASSERT_NE(ImageOf(MAP_EDITOR_CONTROL__CREATE), nullptr);
        EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__CREATE)->image, 14);
        EXPECT_EQ(Text("Create")->colour.r, grey.r);
    }
    game.m_leftMouseHeld = false;
    game.m_cameraDragActive = false;
    // Check boxes show their state; hidden children hide the child controls.
    game.m_mapEditor.showChildren = false;
    Draw();
    EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__SHOW_CHILDREN)->image, 16);
    EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__MOVEMENT_GRID)->image, 15);
    EXPECT_EQ(Text("Show Children")->x, 475.0f + 40.0f);
    EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__CYCLE_CHILD), nullptr);
    EXPECT_EQ(ImageOf(MAP_EDITOR_CONTROL__RANDOM_VARIANCE), nullptr);
}

TEST_F(EditorInGame, APressInsideAControlActsAndElsewhereDragsTheCamera)
{
    game.m_tileManager->SetCursorGridPosition(3, 4);
    // On "Delete" (strictly inside): the tile goes, no drag, and the mouse counts as over the GUI.
    Cursor(650.0f, 117.0f);
    EXPECT_TRUE(game.IsCursorOverGui());
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_FALSE(game.m_cameraDragActive);
    EXPECT_EQ(CursorTile(), nullptr);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // On "Create": a Grass tile again.
    Click(MAP_EDITOR_CONTROL__CREATE);
    ASSERT_NE(CursorTile(), nullptr);
    EXPECT_EQ(CursorTile()->tilesetScene, TILESET__GRASS);

    // On the edge of "Delete": not the GUI; the press drags the camera and deletes nothing.
    Cursor(600.0f, 117.0f);
    EXPECT_FALSE(game.IsCursorOverGui());
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_TRUE(game.m_cameraDragActive);
    EXPECT_NE(CursorTile(), nullptr);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(game.m_cameraDragActive);

    // The wheel over the panel keeps the zoom; over the view it zooms.
    game.m_camera->m_minDistance = 5.0f;
    game.m_camera->m_maxDistance = 40.0f;
    game.m_zoomTarget = 20.0f;
    Cursor(650.0f, 117.0f);
    game.OnScroll(0.0, 1.0);
    EXPECT_EQ(game.m_zoomTarget, 20.0f);
    Cursor(300.0f, 700.0f);
    game.OnScroll(0.0, 1.0);
    EXPECT_EQ(game.m_zoomTarget, 19.5f);

    // Outside the editor the panel's rectangles are not the GUI.
    game.OnKeyPress(GLFW_KEY_P, 0);
    Cursor(650.0f, 117.0f);
    EXPECT_FALSE(game.IsCursorOverGui());
}

TEST_F(EditorInGame, EnteringTheEditorAndACursorStepResetTheSelectedChild)
{
    game.m_tileManager->SetCursorGridPosition(3, 4);
    Tile* tile = CursorTile();
    ASSERT_NE(tile, nullptr);
    game.m_mapEditor.randomVariance = false;   // the tufts stay on this tile
    Click(MAP_EDITOR_CONTROL__CREATE_OBJECT);
    Click(MAP_EDITOR_CONTROL__CREATE_OBJECT);
    ASSERT_GE(tile->children.size(), 2u);
    // The new tuft is selected, the last child: one step goes round to 0, the next to 1.
    EXPECT_EQ(game.m_mapEditor.selectedChild, static_cast<int>(tile->children.size()) - 1);
    Click(MAP_EDITOR_CONTROL__CYCLE_CHILD);
    EXPECT_EQ(game.m_mapEditor.selectedChild, 0);
    Click(MAP_EDITOR_CONTROL__CYCLE_CHILD);
    ASSERT_EQ(game.m_mapEditor.selectedChild, 1);
    game.OnKeyPress(GLFW_KEY_P, 0);
    game.OnKeyPress(GLFW_KEY_P, 0);
    EXPECT_EQ(game.m_mapEditor.selectedChild, 0);

    Click(MAP_EDITOR_CONTROL__CYCLE_CHILD);
    ASSERT_NE(game.m_mapEditor.selectedChild, 0);
    game.OnKeyPress(GLFW_KEY_W, 0);
    game.StepBattleCursor();
    game.OnKeyRelease(GLFW_KEY_W, 0);
    EXPECT_EQ(game.m_mapEditor.selectedChild, 0);
}

namespace {

// A working folder whose media/assets is the build's (the palm tree's description) and whose maps are
// its own.
struct EditorExport : EditorInGame {
    testsupport::ScopedTempDir dir;
    std::unique_ptr<testsupport::ScopedChdir> cd;

    void SetUp() override
    {
        EditorInGame::SetUp();
        std::filesystem::create_directories(dir.Path() / "media/maps");
        std::filesystem::create_directory_symlink(testsupport::BuildDir() + "/media/assets", dir.Path() / "media/assets");
        cd = std::make_unique<testsupport::ScopedChdir>(dir.Path());
    }
    void TearDown() override
    {
        cd.reset();
        EditorInGame::TearDown();
    }

    std::string Exported(const char* file) const
    {
        return testsupport::ReadFile((dir.Path() / "media/maps/test_export" / file).string());
    }
    size_t TileCount() const
    {
        size_t n = 0;
        for (const auto& zone : game.m_tileManager->m_tilezones) {
            n += zone->tiles.size();
        }
        return n;
    }
};

} // namespace

TEST_F(EditorExport, AnEditedMapComesBackWithTheCursorCellAndTheView)
{
    TileManager& tiles = *game.m_tileManager;
    game.m_mapEditor.randomVariance = false;
    // Tile (2, 2) raised twice and turned, with a grass tuft and a palm tree; a jump from it to (5, 5).
    tiles.SetCursorGridPosition(2, 2);
    Click(MAP_EDITOR_CONTROL__MOVE_TILE_UP);
    Click(MAP_EDITOR_CONTROL__MOVE_TILE_UP);
    Click(MAP_EDITOR_CONTROL__ROTATE_TILE);
    Click(MAP_EDITOR_CONTROL__CREATE_OBJECT);
    testing::internal::CaptureStdout();
    Click(MAP_EDITOR_CONTROL__CREATE_DYNAMIC_OBJECT);
    Click(MAP_EDITOR_CONTROL__CONNECT_JUMP);
    tiles.SetCursorGridPosition(5, 5);
    Click(MAP_EDITOR_CONTROL__CONNECT_JUMP);
    Click(MAP_EDITOR_CONTROL__EXPORT_MAP);
    const std::string exportOutput = testing::internal::GetCapturedStdout();
    const Tile* edited = tiles.GetTileAt(2, 2);
    const glm::vec3 position = edited->position;
    const glm::vec3 rotation = edited->rotation;
    const size_t children = edited->children.size();
    const std::string tilesFile = Exported("tiles.ini");
    const std::string objectsFile = Exported("objects.ini");
    EXPECT_NE(exportOutput.find("Exporting tiles to file: media/maps/test_export/tiles.ini"), std::string::npos);

    // The map changes: the edited tile goes, another rises; the cursor and the view move on.
    tiles.SetCursorGridPosition(2, 2);
    Click(MAP_EDITOR_CONTROL__DELETE);
    tiles.SetCursorGridPosition(7, 3);
    Click(MAP_EDITOR_CONTROL__MOVE_TILE_UP);
    tiles.SetCursorGridPosition(4, 6);
    game.m_camera->LookAt(tiles.GetCellPoint(4, 6) + glm::vec3(9.0f, 11.0f, 7.0f), tiles.GetCellPoint(4, 6),
                          glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec3 forward = game.m_camera->m_forward;
    const float distance = game.m_camera->m_distance;

    testing::internal::CaptureStdout();
    Click(MAP_EDITOR_CONTROL__IMPORT_MAP);
    testing::internal::GetCapturedStdout();
    const Tile* back = tiles.GetTileAt(2, 2);
    ASSERT_NE(back, nullptr);
    // The files keep six significant digits.
    EXPECT_NEAR(glm::length(back->position - position), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(back->rotation - rotation), 0.0f, 1e-4f);
    EXPECT_EQ(back->children.size(), children);
    ASSERT_EQ(back->dynamicObjects.size(), 1u);
    EXPECT_EQ(back->dynamicObjects[0]->name, "palm_tree");
    EXPECT_FLOAT_EQ(tiles.GetTileAt(7, 3)->position.y, 2.4f);
    EXPECT_EQ(tiles.GetAdjacency(2 + 2 * 10, 5 + 5 * 10), 2);
    EXPECT_EQ(TileCount(), 100u);
    // The cursor and the view are where they were, looking at the same cell.
    EXPECT_EQ(tiles.m_cursorGridX, 4);
    EXPECT_EQ(tiles.m_cursorGridY, 6);
    EXPECT_NEAR(glm::length(game.m_camera->m_forward - forward), 0.0f, 1e-4f);
    EXPECT_NEAR(game.m_camera->m_distance, distance, 1e-3f);
    EXPECT_NEAR(glm::length(game.m_camera->GetPointAlongForward() - tiles.GetCellPoint(4, 6)), 0.0f, 1e-3f);
    EXPECT_EQ(game.m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE].position, game.m_camera->m_position);
    EXPECT_EQ(hero->m_tilezone, tiles.m_tilezones.front().get());

    // Written again, the map reads as the same records; no temporary file stays.
    testing::internal::CaptureStdout();
    Click(MAP_EDITOR_CONTROL__EXPORT_MAP);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Exported("tiles.ini"), tilesFile);
    EXPECT_EQ(Exported("objects.ini"), objectsFile);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "media/maps/test_export")) {
        EXPECT_EQ(entry.path().extension(), ".ini") << entry.path();
        ++files;
    }
    EXPECT_EQ(files, 2u);
}

TEST_F(EditorExport, ARefusedImportLeavesTheMapAsItWas)
{
    TileManager& tiles = *game.m_tileManager;
    const std::string folder = (dir.Path() / "media/maps/test_export").string();
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* line;
    } cases[] = {
        {"damaged tiles", [&] { testsupport::WriteFile(folder + "/tiles.ini", "gridTilesX: ten\n"); },
         "[ERROR] Cannot import the map: media/maps/test_export/tiles.ini"},
        {"missing objects", [&] { std::filesystem::remove(folder + "/objects.ini"); },
         "[ERROR] Cannot import the map: media/maps/test_export/objects.ini"},
        {"no current character", [&] { game.m_characterManager->m_currentCharacter = nullptr; },
         "WARNING: Import Map needs a current character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good export, then the map moves on from it (a tile raised) and the export is spoilt.
        tiles.SetCursorGridPosition(2, 2);
        testing::internal::CaptureStdout();
        Click(MAP_EDITOR_CONTROL__EXPORT_MAP);
        testing::internal::GetCapturedStdout();
        Click(MAP_EDITOR_CONTROL__MOVE_TILE_UP);
        const float raised = tiles.GetTileAt(2, 2)->position.y;
        tiles.SetCursorGridPosition(6, 1);
        c.spoil();
        testing::internal::CaptureStdout();
        Click(MAP_EDITOR_CONTROL__IMPORT_MAP);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        EXPECT_EQ(TileCount(), 100u);
        ASSERT_NE(tiles.GetTileAt(2, 2), nullptr);
        EXPECT_EQ(tiles.GetTileAt(2, 2)->position.y, raised);
        EXPECT_EQ(tiles.m_cursorGridX, 6);
    }
}
