// The map editor's game side: the panel laid out at start-up and drawn over the view in GameMode Map
// Editor, the press on one of its controls, and the import of the editor's export folder, which
// rebuilds the map around the current character and keeps the camera on the cursor cell.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "render/InstanceRenderer.h"
#include "render/QbtModel.h"
#include "world/ObjectCatalogue.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/Tileset.h"
#include "world/WorldObject.h"

#include <cstdio>
#include <string>

namespace {

// Lays out, hit-tests and draws the map editor's panel, runs the action behind each control, and
// reloads the map from the export folder. LayoutMapEditorPanel copies each control's rectangle
// from GetMapEditorControlLayout into m_mapEditorRects and resets m_mapEditor;
// FindMapEditorControl and DrawMapEditorPanel both test the cursor against those stored
// rectangles, so the layout must run before either. DrawMapEditorPanel reads the cursor tile and
// m_mapEditor each frame, while RunMapEditorAction changes them through the MapEditor* helpers.
// ImportEditorMap checks the export first, then clears objects, zones and tiles, rebuilds an empty
// map, imports into one zone and re-aims the camera at the saved cursor cell.
const char* const kEditorFrontFont = "screenloggercoolot";
const char* const kEditorBackFont = "screenloggercoolbackot";
const GuiColour kEditorWhite {1.0f, 1.0f, 1.0f, 1.0f};
const GuiColour kEditorBlack {0.0f, 0.0f, 0.0f, 1.0f};
const GuiColour kEditorYellow {1.0f, 1.0f, 0.0f, 1.0f};
const GuiColour kEditorGrey {0.5f, 0.5f, 0.5f, 1.0f};
// The hover and pressed tints go to a control under the cursor only while no camera drag is
// active; pressed is chosen while the left button is held.
const GuiColour kEditorHover {0.32f, 0.5f, 0.9f, 1.0f};
const GuiColour kEditorPressed {0.12f, 0.2f, 1.0f, 1.0f};
constexpr float kEditorLineX = 10.0f;
// Panel positions are in pixels from the top of the window; the information lines start at 60 and
// each takes 20, so the eight tile lines end at 200, just above the child list at 220.
constexpr float kEditorFirstLine = 60.0f;
constexpr float kEditorLineStep = 20.0f;
constexpr float kEditorChildListTop = 220.0f;
constexpr float kEditorChildStep = 70.0f;
// Turns a radian angle into degrees for the rotation label, so 1.5708 shows as about 90.000.
constexpr float kEditorRadiansToDegrees = 57.29578f;

// The outlined panel text: the back font in the highlight colour, the front font in black over it;
// y is the baseline counted from the top of the window.
void EditorText(TeskGame& game, float size, const GuiColour& highlight, float x, float y, const char* text,
                bool centre = false)
{
    // The y passed on is counted from the bottom: with a 720-high window, y = 60 becomes 660.
    game.DrawOutlinedText(kEditorFrontFont, kEditorBackFont, size, highlight, kEditorBlack, x,
                          static_cast<float>(game.m_windowHeight) - y, text, centre, false);
}

// The label baseline of a control: half its height plus 8 below its top.
float EditorLabelBaseline(const MapEditorRect& r)
{
    // For a control at y = 100 with height 30 the baseline is 100 + 15 + 8 = 123; a pressed
    // control's label moves 3 further down.
    return r.y + r.h / 2.0f + 8.0f;
}

// Returns the template name of the tile's model instance, or an empty string when the tile has no
// instance or the instance has no template.
std::string EditorTileModelFile(const Tile& tile)
{
    const ModelInstance* instance = tile.modelInstance;
    return instance && instance->modelTemplate ? instance->modelTemplate->name : std::string();
}

// A catalogue model's file path comes first; otherwise the first part's template name is used, and
// a child with neither yields an empty string.
std::string EditorChildModelFile(const WorldObject& child)
{
    if (child.catalogueModel) {
        return child.catalogueModel->GetFilePath();
    }
    const ModelInstance* part = child.parts.empty() ? nullptr : child.parts[0];
    return part && part->modelTemplate ? part->modelTemplate->name : std::string();
}

} // namespace

// Must run before the panel is hit-tested or drawn, since both read m_mapEditorRects; it also
// replaces m_mapEditor with a default-constructed MapEditorState, so the toggles, the selected
// child and the first jump tile start over.
void TeskGame::LayoutMapEditorPanel()
{
    for (int i = 0; i < kMapEditorControlCount; ++i) {
        m_mapEditorRects[static_cast<size_t>(i)] = GetMapEditorControlLayout(i).rect;
    }
    m_mapEditor = MapEditorState();
}

// Returns the index of the first control, in layout order, whose stored rectangle holds the
// cursor, or -1 without a window manager or when none does; overlapping rectangles resolve to the
// lower index.
int TeskGame::FindMapEditorControl() const
{
    if (!m_windowManager) {
        return -1;
    }
    const float x = static_cast<float>(m_windowManager->m_cursorX);
    const float y = static_cast<float>(m_windowManager->m_cursorY);
    for (int i = 0; i < kMapEditorControlCount; ++i) {
        if (MapEditorRectContains(m_mapEditorRects[static_cast<size_t>(i)], x, y)) {
            return i;
        }
    }
    return -1;
}

// Show children and random variance come from the editor state; movement grid and water creation
// read the cursor tile and are off when there is none; any other control reports off.
bool TeskGame::IsMapEditorCheckBoxOn(int control, const Tile* tile) const
{
    switch (control) {
    case MAP_EDITOR_CONTROL__SHOW_CHILDREN:
        return m_mapEditor.showChildren;
    case MAP_EDITOR_CONTROL__RANDOM_VARIANCE:
        return m_mapEditor.randomVariance;
    case MAP_EDITOR_CONTROL__MOVEMENT_GRID:
        return tile && tile->addedToMovementGrid;
    case MAP_EDITOR_CONTROL__WATER_CREATION:
        return tile && tile->createWater;
    default:
        return false;
    }
}

void TeskGame::DrawMapEditorPanel()
{
    // Without a canvas or tile manager nothing is drawn, the controls included.
    if (!m_guiCanvas || !m_tileManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    const Tile* tile = tiles.GetCursorTile();
    // snprintf cuts any line longer than 319 characters, so a long file name is truncated rather
    // than overflowing the buffer.
    char text[320];

    // 1. What the cursor cell holds.
    float line = kEditorFirstLine;
    // Each call draws one line at the running height and then moves it down one step, so the lines
    // stack in call order.
    auto info = [&](const char* s) {
        EditorText(*this, 18.0f, kEditorWhite, kEditorLineX, line, s);
        line += kEditorLineStep;
    };
    if (tile) {
        std::snprintf(text, sizeof(text), "Tileset: %s", GetTilesetName(tile->tilesetScene).c_str());
        info(text);
        std::snprintf(text, sizeof(text), "Tile filename: %s", EditorTileModelFile(*tile).c_str());
        info(text);
        std::snprintf(text, sizeof(text), "Tileset model index: %i (out of %i)", tile->variantIndex,
                      static_cast<int>(tiles.GetTilesetModels(tile->tilesetScene, tile->tilesetArrangement).size()));
        info(text);
        std::snprintf(text, sizeof(text), "Tile grid: (x = %i, z = %i)", tile->gridCoords[0], tile->gridCoords[1]);
        info(text);
        std::snprintf(text, sizeof(text), "Tile height: %ih (in-game units)",
                      static_cast<int>((tile->position.y + 0.1f) / 0.6f));
        info(text);
        std::snprintf(text, sizeof(text), "Tile position: (x = %f, y = %f, z = %f)", tile->position.x,
                      tile->position.y, tile->position.z);
        info(text);
        std::snprintf(text, sizeof(text), "Tile rotation: (x = %.3f, y = %.3f, z = %.3f)", tile->rotation.x,
                      tile->rotation.y, tile->rotation.z);
        info(text);
        std::snprintf(text, sizeof(text), "NumChildren: %i", static_cast<int>(tile->children.size()));
        info(text);
    } else {
        info("No tile selected!");
        // With no tile at the cursor, only the cursor's grid cell is shown, read from the tile
        // manager's cursor fields.
        std::snprintf(text, sizeof(text), "Grid: (x = %i, z = %i)", tiles.m_cursorGridX, tiles.m_cursorGridY);
        info(text);
    }

    // 2. The child list, the selected child in yellow.
    if (tile && m_mapEditor.showChildren) {
        EditorText(*this, 18.0f, kEditorWhite, kEditorLineX, kEditorChildListTop, "{");
        float y = kEditorChildListTop + kEditorLineStep;
        // A long list runs past the window's bottom edge: what lies wholly below it is not drawn.
        const float bottom = static_cast<float>(m_windowHeight) + 18.0f;
        for (size_t i = 0; i < tile->children.size() && y < bottom; ++i, y += kEditorChildStep) {
            const WorldObject& child = *tile->children[i];
            // The entry whose index equals the selected child is drawn in yellow; a selected index
            // past the end of the list highlights nothing.
            const GuiColour& highlight = static_cast<int>(i) == m_mapEditor.selectedChild ? kEditorYellow : kEditorWhite;
            // A child without parts gets no name line, but its transform and type lines are still
            // drawn.
            if (!child.parts.empty()) {
                std::snprintf(text, sizeof(text), "(%i) - Object filename: %s", static_cast<int>(i),
                              EditorChildModelFile(child).c_str());
                EditorText(*this, 18.0f, highlight, 20.0f, y, text);
            }
            std::snprintf(text, sizeof(text),
                          "Scale: %f   Position: (x = %f, y = %f, z = %f)   rotation: (x = %.3f, y = %.3f, z = %.3f)",
                          child.scale, child.position.x, child.position.y, child.position.z, child.rotation.x,
                          child.rotation.y, child.rotation.z);
            EditorText(*this, 16.0f, highlight, 30.0f, y + 20.0f, text);
            std::snprintf(text, sizeof(text), "Object type: %s", GetObjectKindName(child.kind).c_str());
            EditorText(*this, 16.0f, highlight, 30.0f, y + 40.0f, text);
        }
        // The closing brace sits where the next entry would have started, and is left off when
        // that position is past the limit.
        if (y < bottom) {
            EditorText(*this, 18.0f, kEditorWhite, kEditorLineX, y, "}");
        }
    }

    // 3. and 4. The buttons and check boxes.
    const float cursorX = m_windowManager ? static_cast<float>(m_windowManager->m_cursorX) : -1.0f;
    const float cursorY = m_windowManager ? static_cast<float>(m_windowManager->m_cursorY) : -1.0f;
    for (int i = 0; i < kMapEditorControlCount; ++i) {
        const MapEditorControlLayout& control = GetMapEditorControlLayout(i);
        // Controls whose drawnWhen condition fails on this tile and editor state are neither drawn
        // nor labelled, although FindMapEditorControl still tests their rectangles.
        if (!MapEditorConditionHolds(control.drawnWhen, tile, m_mapEditor)) {
            continue;
        }
        const MapEditorRect& r = m_mapEditorRects[static_cast<size_t>(i)];
        const bool inside = MapEditorRectContains(r, cursorX, cursorY);
        float baseline = EditorLabelBaseline(r);
        GuiColour highlight = kEditorWhite;
        // Check boxes have no disabled look: the image shows on or off, and the label sits 40
        // pixels right of the box's left edge.
        if (control.checkBox) {
            DrawGuiImage(r.x, r.y, r.w, r.h, 1.0f,
                         IsMapEditorCheckBoxOn(i, tile) ? m_guiCheckboxOnDefault : m_guiCheckboxOffDefault);
            if (inside && !m_cameraDragActive) {
                highlight = m_leftMouseHeld ? kEditorPressed : kEditorHover;
                baseline += m_leftMouseHeld ? 3.0f : 0.0f;
            }
            EditorText(*this, 16.0f, highlight, r.x + 40.0f, baseline, control.label);
            continue;
        }
        int image = m_guiButton.normal;
        // A button whose enabledWhen condition fails is greyed and gets no hover or pressed look,
        // even under the cursor.
        if (!MapEditorConditionHolds(control.enabledWhen, tile, m_mapEditor)) {
            image = m_guiButton.disabled;
            highlight = kEditorGrey;
        } else if (inside && !m_cameraDragActive) {
            image = m_leftMouseHeld ? m_guiButton.pressed : m_guiButton.hover;
            highlight = m_leftMouseHeld ? kEditorPressed : kEditorHover;
            baseline += m_leftMouseHeld ? 3.0f : 0.0f;
        }
        DrawGuiImage(r.x, r.y, r.w, r.h, 1.0f, image);
        // Button labels are centred horizontally on the button.
        EditorText(*this, 16.0f, highlight, r.x + r.w / 2.0f, baseline, control.label, true);
    }

    // 5. The labels beside the controls.
    const MapEditorRect& exportRect = m_mapEditorRects[MAP_EDITOR_CONTROL__EXPORT_MAP];
    // The side labels are placed from their controls' stored rectangles, so they follow any change
    // to the layout.
    EditorText(*this, 12.0f, kEditorWhite, exportRect.x, EditorLabelBaseline(exportRect) + 27.0f,
               "Export location = /media/maps/test_export/");
    const MapEditorRect& objectRect = m_mapEditorRects[MAP_EDITOR_CONTROL__SWITCH_OBJECT];
    std::snprintf(text, sizeof(text), "Object = %s  (scale = %.3f)", GetObjectKindName(m_mapEditor.objectKind).c_str(),
                  GetObjectKindDefaultScale(m_mapEditor.objectKind));
    EditorText(*this, 18.0f, kEditorWhite, objectRect.x, EditorLabelBaseline(objectRect) + 32.0f, text);
    // The scale, rotation and position labels appear only while children are shown and a selected
    // child exists; the rotation is shown in degrees.
    if (const WorldObject* child = m_mapEditor.showChildren ? GetMapEditorSelectedChild(tiles, m_mapEditor) : nullptr) {
        const MapEditorRect& scaleRect = m_mapEditorRects[MAP_EDITOR_CONTROL__SCALE_UP];
        std::snprintf(text, sizeof(text), "Scale: (%.3f)", child->scale);
        EditorText(*this, 18.0f, kEditorWhite, scaleRect.x - 50.0f, EditorLabelBaseline(scaleRect) + 32.0f, text);
        const MapEditorRect& turnRect = m_mapEditorRects[MAP_EDITOR_CONTROL__TURN_UP];
        std::snprintf(text, sizeof(text), "Rot: (%.3f)", child->rotation.y * kEditorRadiansToDegrees);
        EditorText(*this, 18.0f, kEditorWhite, turnRect.x - 35.0f, EditorLabelBaseline(turnRect) + 32.0f, text);
        const MapEditorRect& moveRect = m_mapEditorRects[MAP_EDITOR_CONTROL__X_UP];
        std::snprintf(text, sizeof(text), "Position: (x = %f, y = %f, z = %f)", child->position.x, child->position.y,
                      child->position.z);
        EditorText(*this, 18.0f, kEditorWhite, moveRect.x - 120.0f, EditorLabelBaseline(moveRect) + 32.0f, text);
    }
    const MapEditorRect& jumpRect = m_mapEditorRects[MAP_EDITOR_CONTROL__CONNECT_JUMP];
    // The jump label shows the grid cell of the first jump tile when one is found, and otherwise
    // says there is none.
    if (const Tile* first = FindMapEditorFirstJumpTile(tiles, m_mapEditor)) {
        std::snprintf(text, sizeof(text), "Tile1: (%i, %i)", first->gridCoords[0], first->gridCoords[1]);
    } else {
        std::snprintf(text, sizeof(text), "No first tile");
    }
    // Unlike the other labels, this one's y is the control's vertical middle, not its label
    // baseline.
    EditorText(*this, 16.0f, kEditorWhite, jumpRect.x + 110.0f, jumpRect.y + jumpRect.h / 2.0f, text);
}

void TeskGame::RunMapEditorAction(int control)
{
    // The first switch handles the controls that work without a tile manager; ImportEditorMap
    // makes its own checks.
    switch (control) {
    case MAP_EDITOR_CONTROL__SWITCH_OBJECT:
        MapEditorSwitchObject(m_mapEditor);
        return;
    case MAP_EDITOR_CONTROL__SHOW_CHILDREN:
        m_mapEditor.showChildren = !m_mapEditor.showChildren;
        return;
    case MAP_EDITOR_CONTROL__RANDOM_VARIANCE:
        m_mapEditor.randomVariance = !m_mapEditor.randomVariance;
        return;
    case MAP_EDITOR_CONTROL__IMPORT_MAP:
        ImportEditorMap();
        return;
    default:
        break;
    }
    // Each remaining control acts on the tile manager, so without one the press does nothing.
    if (!m_tileManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    switch (control) {
    case MAP_EDITOR_CONTROL__DELETE:
        MapEditorDeleteTile(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__CREATE:
        MapEditorCreateTile(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__SWITCH_TILE:
        MapEditorSwitchTile(tiles);
        break;
    case MAP_EDITOR_CONTROL__ROTATE_TILE:
        MapEditorRotateTile(tiles);
        break;
    case MAP_EDITOR_CONTROL__SWITCH_TILESET:
        MapEditorSwitchTileset(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__MOVE_TILE_UP:
        // When the object MapEditorMoveTile returns for the raised tile is a Player, that player
        // is made to jump.
        if (auto* standing = dynamic_cast<Player*>(MapEditorMoveTile(tiles, m_mapEditor, true))) {
            standing->Jump();
        }
        break;
    case MAP_EDITOR_CONTROL__MOVE_TILE_DOWN:
        MapEditorMoveTile(tiles, m_mapEditor, false);
        break;
    case MAP_EDITOR_CONTROL__EXPORT_MAP:
        // Writes to the same folder that ImportEditorMap reads back.
        MapEditorExportMap(tiles, kMapEditorExportFolder);
        break;
    case MAP_EDITOR_CONTROL__DELETE_CHILD:
        MapEditorDeleteChild(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__CYCLE_CHILD:
        MapEditorCycleChild(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__CREATE_OBJECT:
        MapEditorCreateObject(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__CREATE_DYNAMIC_OBJECT:
        MapEditorCreateDynamicObject(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__SWITCH_MODEL:
        MapEditorSwitchModel(tiles, m_mapEditor);
        break;
    case MAP_EDITOR_CONTROL__SCALE_UP:
    case MAP_EDITOR_CONTROL__SCALE_DOWN:
        MapEditorScaleChild(tiles, m_mapEditor, control == MAP_EDITOR_CONTROL__SCALE_UP ? 1.0f : -1.0f);
        break;
    case MAP_EDITOR_CONTROL__TURN_UP:
    case MAP_EDITOR_CONTROL__TURN_DOWN:
        MapEditorTurnChild(tiles, m_mapEditor, control == MAP_EDITOR_CONTROL__TURN_UP ? 1.0f : -1.0f);
        break;
    case MAP_EDITOR_CONTROL__X_UP:
    case MAP_EDITOR_CONTROL__X_DOWN:
    case MAP_EDITOR_CONTROL__Y_UP:
    case MAP_EDITOR_CONTROL__Y_DOWN:
    case MAP_EDITOR_CONTROL__Z_UP:
    case MAP_EDITOR_CONTROL__Z_DOWN: {
        // Relies on X_UP through Z_DOWN being consecutive in this order: Y_DOWN gives step 3, so
        // axis 3 / 2 = 1, and since 3 is odd the direction is -1.
        const int step = control - MAP_EDITOR_CONTROL__X_UP;   // up and down alternate, x, y, z
        MapEditorMoveChild(tiles, m_mapEditor, step / 2, step % 2 == 0 ? 1.0f : -1.0f);
        break;
    }
    case MAP_EDITOR_CONTROL__MOVEMENT_GRID:
        MapEditorToggleMovementGrid(tiles);
        break;
    case MAP_EDITOR_CONTROL__CREATE_BRIDGE:
        MapEditorCreateBridge(tiles);
        break;
    case MAP_EDITOR_CONTROL__WATER_CREATION:
        MapEditorToggleWater(tiles);
        break;
    case MAP_EDITOR_CONTROL__CONNECT_JUMP:
        MapEditorConnectJump(tiles, m_mapEditor);
        break;
    default:
        break;
    }
}

void TeskGame::ImportEditorMap()
{
    // Nothing is touched unless a current character, a tile manager and an object manager all
    // exist.
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (!current || !m_tileManager || !m_objectManager) {
        std::printf("WARNING: Import Map needs a current character; the map is left as it was.\n");
        return;
    }
    // Both files are read and checked before anything is cleared: a refused export leaves the map.
    std::string error;
    if (!MapEditorCheckExport(kMapEditorExportFolder, error)) {
        std::printf("[ERROR] Cannot import the map: %s; the map is left as it was.\n", error.c_str());
        return;
    }
    TileManager& tiles = *m_tileManager;
    // The cursor cell and the camera's direction and distance are saved before the clearing;
    // without a camera the distance is 0, which later skips the re-aim.
    const int cellX = tiles.m_cursorGridX;
    const int cellY = tiles.m_cursorGridY;
    const glm::vec3 forward = m_camera ? m_camera->m_forward : glm::vec3(0.0f, 0.0f, -1.0f);
    const float distance = m_camera ? m_camera->m_distance : 0.0f;

    // Objects are cleared first, then the zone pointers of each roster character and of the
    // current character, and only then the tiles.
    m_objectManager->Clear();
    // The zones go with the tiles: no character may keep pointing at one.
    for (Player* character : m_characterManager->m_characters) {
        character->m_tilezone = character->m_previousTilezone = nullptr;
    }
    current->m_tilezone = current->m_previousTilezone = nullptr;
    tiles.ClearTiles();
    // The first jump tile pointed into the cleared tiles, so it is dropped before anything can
    // read it.
    m_mapEditor.firstJumpTile = nullptr;
    CreateEmptyMap(false);
    // The zone CreateEmptyMap added is taken as the last in the list, or none when the list is
    // empty.
    Tilezone* made = tiles.m_tilezones.empty() ? nullptr : tiles.m_tilezones.back().get();
    current->UpdateTileZone();
    // A character standing away from the new zone still gets the map: tiles outside every zone would
    // never be freed or written.
    Tilezone* zone = current->m_tilezone ? current->m_tilezone : made;
    tiles.ImportTiles(kMapEditorExportFolder, zone, false);
    m_objectManager->ImportObjects(kMapEditorExportFolder, zone);
    // CenterCameraOnMap runs first; when a camera and a positive saved distance exist, its
    // placement is then replaced by one aimed at the saved cell.
    CenterCameraOnMap();
    tiles.SetCursorGridPosition(cellX, cellY);
    if (m_camera && distance > 0.0f) {
        const glm::vec3 target = tiles.GetCellPoint(cellX, cellY);
        // The eye keeps the old direction and distance: forward (0, 0, -1), distance 10 and target
        // (4, 0, 6) give an eye at (4, 0, 16).
        const glm::vec3 eye = target - forward * distance;
        m_camera->LookAt(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
        // The follow-selected-tile camera mode is given the same eye position.
        m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE].position = eye;
    }
    // The selection restarts at the first child of the cursor tile.
    m_mapEditor.selectedChild = 0;
}
