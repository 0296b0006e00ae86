#pragma once
// The map editor's controls and what each does to the loaded map: the fixed panel of 31 buttons and
// check boxes (their places, labels and when they are drawn and enabled) and the edits themselves,
// which work on the battle cursor's tile through the tile manager, its object manager and its
// particles. No GL and no game object: the game draws the panel and hands clicks to these functions.

#include <glm/vec3.hpp>

#include <string>

class GridCharacter;
class ObjectManager;
class Tile;
class TileManager;
class WorldObject;

// The panel's controls in the order of the layout table.
enum MapEditorControl : int {
    MAP_EDITOR_CONTROL__DELETE = 0,
    MAP_EDITOR_CONTROL__CREATE = 1,
    MAP_EDITOR_CONTROL__SWITCH_TILE = 2,
    MAP_EDITOR_CONTROL__ROTATE_TILE = 3,
    MAP_EDITOR_CONTROL__SWITCH_TILESET = 4,
    MAP_EDITOR_CONTROL__MOVE_TILE_UP = 5,
    MAP_EDITOR_CONTROL__MOVE_TILE_DOWN = 6,
    MAP_EDITOR_CONTROL__EXPORT_MAP = 7,
    MAP_EDITOR_CONTROL__IMPORT_MAP = 8,
    MAP_EDITOR_CONTROL__DELETE_CHILD = 9,
    MAP_EDITOR_CONTROL__CYCLE_CHILD = 10,
    MAP_EDITOR_CONTROL__CREATE_OBJECT = 11,
    MAP_EDITOR_CONTROL__CREATE_DYNAMIC_OBJECT = 12,
    MAP_EDITOR_CONTROL__SWITCH_OBJECT = 13,
    MAP_EDITOR_CONTROL__SWITCH_MODEL = 14,
    MAP_EDITOR_CONTROL__SCALE_UP = 15,
    MAP_EDITOR_CONTROL__SCALE_DOWN = 16,
    MAP_EDITOR_CONTROL__TURN_UP = 17,
    MAP_EDITOR_CONTROL__TURN_DOWN = 18,
    MAP_EDITOR_CONTROL__X_UP = 19,
    MAP_EDITOR_CONTROL__X_DOWN = 20,
    MAP_EDITOR_CONTROL__Y_UP = 21,
    MAP_EDITOR_CONTROL__Y_DOWN = 22,
    MAP_EDITOR_CONTROL__Z_UP = 23,
    MAP_EDITOR_CONTROL__Z_DOWN = 24,
    MAP_EDITOR_CONTROL__SHOW_CHILDREN = 25,
    MAP_EDITOR_CONTROL__RANDOM_VARIANCE = 26,
    MAP_EDITOR_CONTROL__MOVEMENT_GRID = 27,
    MAP_EDITOR_CONTROL__CREATE_BRIDGE = 28,
    MAP_EDITOR_CONTROL__WATER_CREATION = 29,
    MAP_EDITOR_CONTROL__CONNECT_JUMP = 30,
};
constexpr int kMapEditorControlCount = 31;

// When a control is drawn, or enabled.
enum MapEditorCondition : int {
    MAP_EDITOR_CONDITION__ALWAYS = 0,
    MAP_EDITOR_CONDITION__TILE = 1,              // a tile stands at the cursor cell
    MAP_EDITOR_CONDITION__NO_TILE = 2,
    MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN = 3,
    MAP_EDITOR_CONDITION__ONE_CHILD = 4,         // the cursor tile has 1 or more children
    MAP_EDITOR_CONDITION__TWO_CHILDREN = 5,
};

// A rectangle in window pixels from the top-left corner, y down.
struct MapEditorRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

struct MapEditorControlLayout {
    const char* label;
    MapEditorRect rect;
    bool checkBox;
    MapEditorCondition drawnWhen;
    MapEditorCondition enabledWhen;
};

// The control's row of the layout table; the rectangles do not overlap and reach to x 1060, y 595.
const MapEditorControlLayout& GetMapEditorControlLayout(int control);

// Strictly inside (an edge is outside).
bool MapEditorRectContains(const MapEditorRect& rect, float x, float y);

// The editor's own state; it keeps its values while the editor is left and entered again.
struct MapEditorState {
    int selectedChild = 0;     // the child of the cursor tile the child controls work on
    int objectKind = 1;        // the ObjectKind "Create Object" places (Grass)
    bool showChildren = true;
    bool randomVariance = true;
    // The first tile picked by "Connect Jump". Tiles can go while the editor is not looking (a new map
    // outside the editor), so it is looked up among the live tiles before each use.
    const Tile* firstJumpTile = nullptr;
};

// Whether the condition holds for the cursor tile (null: none) and the state.
bool MapEditorConditionHolds(MapEditorCondition condition, const Tile* cursorTile, const MapEditorState& state);

// The first jump tile while it is still a tile of the map (not removed); null otherwise.
const Tile* FindMapEditorFirstJumpTile(const TileManager& tiles, const MapEditorState& state);

// The cursor tile's child at the selected index, or null when the index is not below their number.
WorldObject* GetMapEditorSelectedChild(TileManager& tiles, const MapEditorState& state);

// ---- the edits; each needs the cursor tile (or none, for "Create") and otherwise does nothing ----

// Five brown debris particles, then the tile goes with its cell and jump connections.
bool MapEditorDeleteTile(TileManager& tiles, MapEditorState& state);
// A Grass tile (arrangement 0, first model) at the cursor cell's centre, scaling in over 0.25 s;
// nothing when a live tile lies within 2.0 of that point. It joins the current character's tilezone,
// else the map's first one; with no tilezone at all nothing is made (a warning line says so).
Tile* MapEditorCreateTile(TileManager& tiles, MapEditorState& state);
void MapEditorSwitchTile(TileManager& tiles);
void MapEditorRotateTile(TileManager& tiles);
// Grass, Stone, Wood, Sand, Snow, cave, Debug and back to Grass; any other tileset stays.
void MapEditorSwitchTileset(TileManager& tiles, MapEditorState& state);
// Up or down by 0.6 with the model stack rebuilt and an eased move; a move below 0 leaves the tile.
// Up answers the first character standing on the tile (it jumps), else null.
GridCharacter* MapEditorMoveTile(TileManager& tiles, MapEditorState& state, bool up);
void MapEditorDeleteChild(TileManager& tiles, MapEditorState& state);
void MapEditorCycleChild(TileManager& tiles, MapEditorState& state);
// A catalogue object of the current kind (a palm tree with dynamic) near the tile, attached to the
// nearest live tile within 2.0.
WorldObject* MapEditorCreateObject(TileManager& tiles, MapEditorState& state);
void MapEditorCreateDynamicObject(TileManager& tiles, const MapEditorState& state);
// 1 to 23 and round again.
void MapEditorSwitchObject(MapEditorState& state);
void MapEditorSwitchModel(TileManager& tiles, const MapEditorState& state);
// The selected child's scale by 0.005, its turn about y by 5 degrees, or one coordinate by 0.075.
void MapEditorScaleChild(TileManager& tiles, const MapEditorState& state, float sign);
void MapEditorTurnChild(TileManager& tiles, const MapEditorState& state, float sign);
void MapEditorMoveChild(TileManager& tiles, const MapEditorState& state, int axis, float sign);
void MapEditorToggleMovementGrid(TileManager& tiles);
void MapEditorCreateBridge(TileManager& tiles);
void MapEditorToggleWater(TileManager& tiles);
// The first click picks the tile, a click on another one makes a one-way jump from it (weight 2).
void MapEditorConnectJump(TileManager& tiles, MapEditorState& state);

// ---- the export folder ----
// The folder under media/maps/ that "Export Map" and "Import Map" use.
inline constexpr const char* kMapEditorExportFolder = "test_export";
// Makes media/maps/<folder>/ when missing, then writes its tile and objects files. False (with an
// error line) when the folder can't be made or either file can't be written.
bool MapEditorExportMap(TileManager& tiles, const std::string& folder);
// Reads and checks both files of an export without changing anything; false with the reason.
bool MapEditorCheckExport(const std::string& folder, std::string& error);
