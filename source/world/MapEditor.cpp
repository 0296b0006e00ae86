/*
 * Carries out the map editor's button actions on the TileManager and the ObjectManager. Each
 * action looks up the cursor tile, changes tiles, their child objects or the movement grid, and
 * then rebuilds what depends on that change, such as the movement graph, side models, walls and
 * water. MapEditorState holds what persists between actions: the selected child index, the chosen
 * object kind, the first tile of a pending jump and the toggles. The layout table and
 * MapEditorConditionHolds decide which buttons apply. Export writes tiles and objects into a
 * folder under media/maps, and the check reads both files back through their parsers.
 */
#include "world/MapEditor.h"

#include "core/Easing.h"
#include "core/Random.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "world/DynamicObject.h"
#include "world/GridCharacters.h"
#include "world/MapTokens.h"
#include "world/ObjectCatalogue.h"
#include "world/ObjectManager.h"
#include "world/ObjectsFile.h"
#include "world/Tile.h"
#include "world/TileFile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

constexpr float kEditorTwoPi = 6.2831855f;
constexpr float kEditorStep = 0.6f;            // one height step of "Move Tile Up" and "Down"
constexpr float kEditorReach = 2.0f;           // a tile this close counts as standing there
constexpr float kEditorObjectLift = 0.225f;    // objects rest this far above their tile
constexpr float kEditorChildScaleStep = 0.005f;
constexpr float kEditorChildTurnStep = 0.08726647f;   // 5 degrees
constexpr float kEditorChildMoveStep = 0.075f;
// The highest object kind MapEditorSwitchObject reaches before it wraps back to 1.
constexpr int kEditorLastObjectKind = 23;

// Row i is the layout of control i, as GetMapEditorControlLayout indexes it. Each row gives a
// label, a rectangle, a flag and two conditions; the flag is set exactly for Show Children, Random
// Variance, Movement Grid and Water creation.
const MapEditorControlLayout kMapEditorLayout[kMapEditorControlCount] = {
    {"Delete", {600, 100, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Create", {600, 60, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__NO_TILE},
    {"Switch Tile", {600, 140, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Rotate Tile", {600, 180, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Switch Tileset", {720, 140, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Move Tile Up", {720, 60, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Move Tile Down", {720, 100, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Export Map", {840, 180, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__ALWAYS},
    {"Import Map", {960, 180, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__ALWAYS},
    {"Delete Child", {250, 182, 100, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN,
     MAP_EDITOR_CONDITION__ONE_CHILD},
    {"Cycle Child", {130, 182, 100, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN,
     MAP_EDITOR_CONDITION__TWO_CHILDREN},
    {"Create Object", {960, 260, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Create Dynamic Object", {960, 320, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Switch Object", {840, 260, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__ALWAYS},
    {"Switch Model", {370, 182, 100, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN,
     MAP_EDITOR_CONDITION__ONE_CHILD},
    {"^", {840, 360, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"v", {840, 420, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"^", {960, 360, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"v", {960, 420, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"^", {840, 500, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"v", {840, 560, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"^", {930, 500, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"v", {930, 560, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"^", {1010, 500, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"v", {1010, 560, 50, 35}, false, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN, MAP_EDITOR_CONDITION__ONE_CHILD},
    {"Show Children", {475, 182, 120, 35}, true, MAP_EDITOR_CONDITION__TILE, MAP_EDITOR_CONDITION__ALWAYS},
    {"Random Variance", {800, 460, 120, 35}, true, MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN,
     MAP_EDITOR_CONDITION__ALWAYS},
    {"Movement Grid", {475, 140, 120, 35}, true, MAP_EDITOR_CONDITION__TILE, MAP_EDITOR_CONDITION__ALWAYS},
    {"Create Bridge", {850, 60, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
    {"Water creation", {475, 100, 120, 35}, true, MAP_EDITOR_CONDITION__TILE, MAP_EDITOR_CONDITION__ALWAYS},
    {"Connect Jump", {850, 100, 100, 35}, false, MAP_EDITOR_CONDITION__ALWAYS, MAP_EDITOR_CONDITION__TILE},
};

float EditorUniform(float low, float high)
{
    return low + RandomFraction() * (high - low);
}

// Adds or subtracts at most one full turn; for example -0.087 becomes about 6.196.
float WrapEditorAngle(float angle)
{
    if (angle < 0.0f) {
        return angle + kEditorTwoPi;
    }
    if (angle > kEditorTwoPi) {
        return angle - kEditorTwoPi;
    }
    return angle;
}

// Every part instance takes the object's place and turn.
void EditorPlaceParts(WorldObject& object)
{
    // Each part is marked dirty so that its transform is recomposed from the new values.
    for (ModelInstance* part : object.parts) {
        part->position = object.position;
        part->rotation = object.rotation;
        part->transformDirty = true;
    }
}

// Where a new tile goes: the current character's tilezone, else the map's first one.
Tilezone* EditorZoneForNewTile(TileManager& tiles)
{
    // Without a character manager, a current character or a tilezone under that character, the
    // first zone that is not removed is used. The result is null when there is no zone or every
    // zone is removed.
    const GridCharacter* current = tiles.m_characterManager ? tiles.m_characterManager->GetCurrentCharacter() : nullptr;
    if (current && current->GetTilezone()) {
        return current->GetTilezone();
    }
    for (const auto& zone : tiles.m_tilezones) {
        if (!zone->removed) {
            return zone.get();
        }
    }
    return nullptr;
}

// The object's position and turn as "Create Object" and "Create Dynamic Object" place them.
void EditorPlaceNearTile(const Tile& tile, bool randomVariance, glm::vec3& position, glm::vec3& rotation)
{
    // Without variance the object sits 0.225 above the tile's centre and is not turned. With
    // variance it shifts up to 1.2 either way in x and z and turns anywhere in a full circle about
    // y, so the nearest tile that later becomes its parent may be a neighbour.
    position = tile.position + glm::vec3(0.0f, kEditorObjectLift, 0.0f);
    rotation = glm::vec3(0.0f);
    if (randomVariance) {
        position.x += EditorUniform(-1.2f, 1.2f);
        position.z += EditorUniform(-1.2f, 1.2f);
        rotation.y = EditorUniform(0.0f, kEditorTwoPi);
    }
}

bool EditorReadExportFile(const std::string& path, std::string& text, std::string& error)
{
    if (!ReadMapFile(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    return true;
}

} // namespace

const MapEditorControlLayout& GetMapEditorControlLayout(int control)
{
    // A control outside the table falls back to row 0, so a reference is always returned.
    if (control < 0 || control >= kMapEditorControlCount) {
        control = 0;
    }
    return kMapEditorLayout[control];
}

bool MapEditorRectContains(const MapEditorRect& rect, float x, float y)
{
    // The comparisons are strict, so a point on the border counts as outside; for example rect
    // {600, 100, 100, 35} holds (650, 120) but not (600, 120).
    return rect.x < x && x < rect.x + rect.w && rect.y < y && y < rect.y + rect.h;
}

bool MapEditorConditionHolds(MapEditorCondition condition, const Tile* cursorTile, const MapEditorState& state)
{
    // Without a cursor tile the child count is 0, so ONE_CHILD and TWO_CHILDREN fail as well. Any
    // condition not listed, ALWAYS among them, holds.
    const size_t children = cursorTile ? cursorTile->children.size() : 0;
    switch (condition) {
    case MAP_EDITOR_CONDITION__TILE:
        return cursorTile != nullptr;
    case MAP_EDITOR_CONDITION__NO_TILE:
        return cursorTile == nullptr;
    case MAP_EDITOR_CONDITION__TILE_AND_CHILDREN_SHOWN:
        return cursorTile && state.showChildren;
    case MAP_EDITOR_CONDITION__ONE_CHILD:
        return children >= 1;
    case MAP_EDITOR_CONDITION__TWO_CHILDREN:
        return children >= 2;
    default:
        return true;
    }
}

const Tile* FindMapEditorFirstJumpTile(const TileManager& tiles, const MapEditorState& state)
{
    // The stored pointer is only compared until it is found among the zones' tiles. A tile no
    // longer listed, or one marked removed, yields null, so a stale first pick is dropped.
    if (!state.firstJumpTile) {
        return nullptr;
    }
    for (const auto& zone : tiles.m_tilezones) {
        for (const Tile* tile : zone->tiles) {
            if (tile == state.firstJumpTile) {
                return tile->removed ? nullptr : tile;
            }
        }
    }
    return nullptr;
}

WorldObject* GetMapEditorSelectedChild(TileManager& tiles, const MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    // The index is checked against the cursor tile's current children, because deletions and
    // tileset switches shrink that list.
    if (!tile || state.selectedChild < 0 || static_cast<size_t>(state.selectedChild) >= tile->children.size()) {
        return nullptr;
    }
    return tile->children[static_cast<size_t>(state.selectedChild)];
}

bool MapEditorDeleteTile(TileManager& tiles, MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return false;
    }
    // Five debris particles burst upward from random points within 1.2 of the tile's centre, but
    // only when a particle system exists.
    if (tiles.m_particleSystem) {
        const glm::vec4 debris(0.18f, 0.132f, 0.1f, 1.0f);
        for (int i = 0; i < 5; ++i) {
            const glm::vec3 at(tile->position.x + EditorUniform(-1.2f, 1.2f), tile->position.y + 0.5f,
                               tile->position.z + EditorUniform(-1.2f, 1.2f));
            glm::vec3 turn(0.0f);
            for (int axis = 0; axis < 3; ++axis) {
                turn[axis] = EditorUniform(0.0f, kEditorTwoPi);
            }
            const glm::vec3 velocity(EditorUniform(-1.0f, 1.0f), EditorUniform(5.0f, 10.0f), EditorUniform(-1.0f, 1.0f));
            // A full system leaves the particle out.
            tiles.m_particleSystem->SpawnParticle(at, turn, velocity, debris, 0.075f, 1.0f, 0.0f, true, true);
        }
    }
    // The grid coordinates are read before Destroy. The grid slot is cleared and the movement
    // graph rebuilt before the purge frees the tile.
    const int x = tile->gridCoords[0];
    const int y = tile->gridCoords[1];
    tile->Destroy();
    tiles.RemoveTileFromGrid(x, y);
    tiles.BuildMovementGraph();
    // The pending jump must not keep pointing at the tile that the purge frees.
    if (state.firstJumpTile == tile) {
        state.firstJumpTile = nullptr;
    }
    // The purge drops it from the cursor cache and the lookup memo at once, and frees it.
    tiles.PurgeRemovedTiles();
    // The cursor cell is now empty, so the child selection starts over.
    state.selectedChild = 0;
    return true;
}

Tile* MapEditorCreateTile(TileManager& tiles, MapEditorState& state)
{
    const int x = tiles.m_cursorGridX;
    const int y = tiles.m_cursorGridY;
    // A tile is created only in an empty grid cell inside the grid. It is also refused when any
    // tile lies within 2.0 of the cell's world point.
    if (tiles.GetCursorTile() || x < 0 || y < 0 || x >= tiles.m_gridTilesX || y >= tiles.m_gridTilesY) {
        return nullptr;
    }
    const glm::vec3 point = tiles.GridToWorld(x, y);
    if (tiles.FindNearestTile(point, kEditorReach, false)) {
        return nullptr;
    }
    // Without a grass model nothing is created.
    const auto& models = tiles.GetTilesetModels(TILESET__GRASS, 0);
    if (models.empty()) {
        return nullptr;
    }
    Tilezone* zone = EditorZoneForNewTile(tiles);
    if (!zone) {
        std::printf("WARNING: The map has no tilezone to hold a new tile; nothing is created.\n");
        return nullptr;
    }
    Tile* tile = tiles.CreateTile(models[0].name, point, glm::vec3(0.0f), 0.075f, x, y, 0, true, TILESET__GRASS);
    if (!tile) {
        return nullptr;
    }
    // Order matters here. The zone lists the tile and the grid slot and cursor point at it before
    // the movement graph is rebuilt and the side models and walls are chosen. The tile then eases
    // in from scale 0 to 1 over 0.25 s.
    zone->tiles.push_back(tile);
    tiles.MarkTileLayoutChanged();
    tiles.SetGridTile(x, y, tile);
    tiles.SetCursorGridPosition(x, y);
    tiles.BuildMovementGraph();
    tile->UpdateSideModels();
    tile->UpdateWalls();
    tiles.ScaleTileEased(tile, 0.0f, 1.0f, 0.25f, 0.0f, EaseOutBackIntense);
    state.selectedChild = 0;
    return tile;
}

void MapEditorSwitchTile(TileManager& tiles)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return;
    }
    tile->CycleTopModelVariant();
    // Turned back and forward again: the new model takes the tile's turn, the children keep theirs.
    const glm::vec3 turn = tile->rotation;
    tile->RotateBy(-turn);
    tile->RotateBy(turn);
}

void MapEditorRotateTile(TileManager& tiles)
{
    if (Tile* tile = tiles.GetCursorTile()) {
        // Each press turns the tile a quarter turn about y.
        tile->RotateBy(glm::vec3(0.0f, kEditorTwoPi / 4.0f, 0.0f));
    }
}

void MapEditorSwitchTileset(TileManager& tiles, MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return;
    }
    // Cycles through seven tilesets in this order; for example a SAND tile becomes SNOW and a
    // DEBUG tile wraps to GRASS.
    static const int kOrder[] = {TILESET__GRASS, TILESET__STONE, TILESET__WOOD, TILESET__SAND,
                                 TILESET__SNOW,  TILESET__CAVE,  TILESET__DEBUG};
    constexpr int kSteps = static_cast<int>(sizeof(kOrder) / sizeof(kOrder[0]));
    int at = -1;
    for (int i = 0; i < kSteps; ++i) {
        if (kOrder[i] == tile->tilesetScene) {
            at = i;
        }
    }
    // The child index is reset even when the tile keeps its tileset.
    state.selectedChild = 0;
    if (at < 0) {
        return;   // bridges and the other tilesets keep theirs
    }
    tile->tilesetScene = kOrder[(at + 1) % kSteps];
    // The old tileset's pieces go; what a player may open stays.
    const std::vector<WorldObject*> children = tile->children;
    for (WorldObject* child : children) {
        if (!child->interactable) {
            tile->RemoveChild(child);
        }
    }
    tile->CompactChildren();
    // The side, wall and water pointers are cleared so that the rebuild below starts with none for
    // the new tileset.
    tile->sideFrontTile = tile->sideBackTile = tile->sideRightTile = tile->sideLeftTile = nullptr;
    tile->wallFront = tile->wallBack = tile->wallRight = tile->wallLeft = nullptr;
    tile->waterTile = nullptr;
    tile->CycleTopModelVariant();
    tile->BuildUndersideStack();
    tile->UpdateSideModels();
    tile->UpdateWalls();
    tile->UpdateWater();
}

GridCharacter* MapEditorMoveTile(TileManager& tiles, MapEditorState& state, bool up)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return nullptr;
    }
    const glm::vec3 from = tile->position;
    tile->MoveBy(glm::vec3(0.0f, up ? kEditorStep : -kEditorStep, 0.0f));
    tiles.BuildMovementGraph();
    if (up) {
        tile->UpdateSideModels();
        tile->UpdateWater();
    } else {
        tile->UpdateWater();
        tile->UpdateSideModels();
    }
    tile->BuildUndersideStack();
    tile->UpdateWalls();
    // A refused move (below the ground) plays nothing.
    if (tile->position != from) {
        // The tile has already moved. The eased move replays the step from the old position to the
        // new one over 0.25 s.
        tiles.MoveTileEased(tile, from, tile->position, 0.25f, 0.0f, EaseOutBackIntense);
    }
    state.selectedChild = 0;
    // Only a raise reports a character: the first one standing on the tile, for the caller to
    // handle. A lowering always returns null.
    return up ? FirstCharacterOn(tiles.m_characterManager, tile) : nullptr;
}

void MapEditorDeleteChild(TileManager& tiles, MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    WorldObject* child = GetMapEditorSelectedChild(tiles, state);
    if (!tile || !child) {
        return;
    }
    tile->RemoveChild(child);
    tile->CompactChildren();
    // The selection moves to the previous child; deleting child 0 leaves the index at 0.
    if (state.selectedChild > 0) {
        --state.selectedChild;
    }
}

void MapEditorCycleChild(TileManager& tiles, MapEditorState& state)
{
    const Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return;
    }
    // The index wraps to 0 after the last child; for example with 3 children it goes 0, 1, 2, 0.
    ++state.selectedChild;
    if (state.selectedChild < 0 || static_cast<size_t>(state.selectedChild) >= tile->children.size()) {
        state.selectedChild = 0;
    }
}

WorldObject* MapEditorCreateObject(TileManager& tiles, MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    ObjectManager* objects = tiles.m_objectManager;
    if (!tile || !objects) {
        return nullptr;
    }
    const int kind = state.objectKind;
    const int models = objects->GetCatalogueModelCount(kind);
    if (models <= 0) {
        return nullptr;
    }
    // Picks a random model of the kind; for example with 4 models a draw of 10 gives variant 2.
    const int variant = static_cast<int>(RandomUInt32() % static_cast<uint32_t>(models));
    glm::vec3 position;
    glm::vec3 rotation;
    EditorPlaceNearTile(*tile, state.randomVariance, position, rotation);
    // With variance the kind's default scale shifts by up to 0.01 either way.
    float scale = GetObjectKindDefaultScale(kind);
    if (state.randomVariance) {
        scale += EditorUniform(-0.01f, 0.01f);
    }
    WorldObject* object = objects->CreateCatalogueObject(kind, variant, position, rotation, scale, 0, false);
    if (!object) {
        return nullptr;
    }
    // The object belongs to the tile nearest its final position within 2.0, which after variance
    // may be a neighbour. Only when that tile is the cursor tile does the new object become the
    // selected child, as the last entry.
    if (Tile* parent = tiles.FindNearestTile(position, kEditorReach, false)) {
        object->hasParentTile = true;
        object->parentTile = parent;
        parent->children.push_back(object);
        if (parent == tile) {
            state.selectedChild = static_cast<int>(parent->children.size()) - 1;
        }
    }
    return object;
}

void MapEditorCreateDynamicObject(TileManager& tiles, const MapEditorState& state)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile || !tiles.m_objectManager) {
        return;
    }
    glm::vec3 position;
    glm::vec3 rotation;
    EditorPlaceNearTile(*tile, state.randomVariance, position, rotation);
    // The object manager keeps and frees it.
    auto* object = new DynamicObject(tiles.m_objectManager, "palm_tree", position, rotation, 1.0f);
    // The object is listed in the tile's dynamicObjects and not in its children, so the
    // child-editing buttons do not reach it.
    if (Tile* parent = tiles.FindNearestTile(position, kEditorReach, false)) {
        object->hasParentTile = true;
        object->parentTile = parent;
        parent->dynamicObjects.push_back(object);
    }
}

// Example: 22 becomes 23, 23 becomes 1, and 0 or any negative kind becomes 1.
void MapEditorSwitchObject(MapEditorState& state)
{
    // Kind 0 is no catalogue kind: after the last the count starts at 1 again.
    state.objectKind = state.objectKind >= kEditorLastObjectKind || state.objectKind < 1 ? 1 : state.objectKind + 1;
}

void MapEditorSwitchModel(TileManager& tiles, const MapEditorState& state)
{
    if (WorldObject* child = GetMapEditorSelectedChild(tiles, state)) {
        child->NextVariant();
    }
}

void MapEditorScaleChild(TileManager& tiles, const MapEditorState& state, float sign)
{
    if (WorldObject* child = GetMapEditorSelectedChild(tiles, state)) {
        // The scale changes by 0.005 per press, up or down with the sign.
        child->SetScale(child->scale + sign * kEditorChildScaleStep);
    }
}

void MapEditorTurnChild(TileManager& tiles, const MapEditorState& state, float sign)
{
    if (WorldObject* child = GetMapEditorSelectedChild(tiles, state)) {
        // Each press turns the child 5 degrees about y, wrapped back into one turn, and its parts
        // are placed again to match.
        child->rotation.y = WrapEditorAngle(child->rotation.y + sign * kEditorChildTurnStep);
        EditorPlaceParts(*child);
    }
}

void MapEditorMoveChild(TileManager& tiles, const MapEditorState& state, int axis, float sign)
{
    WorldObject* child = GetMapEditorSelectedChild(tiles, state);
    if (!child || axis < 0 || axis > 2) {
        return;
    }
    // An axis of 0, 1 or 2 moves the child along x, y or z by 0.075 per press.
    child->position[axis] += sign * kEditorChildMoveStep;
    EditorPlaceParts(*child);
}

void MapEditorToggleMovementGrid(TileManager& tiles)
{
    Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return;
    }
    // The flag and the grid slot switch together, and the movement graph is rebuilt afterwards so
    // that it matches the grid.
    if (tile->addedToMovementGrid) {
        tile->addedToMovementGrid = false;
        tiles.RemoveTileFromGrid(tile->gridCoords[0], tile->gridCoords[1]);
    } else {
        tile->addedToMovementGrid = true;
        tiles.SetGridTile(tile->gridCoords[0], tile->gridCoords[1], tile);
    }
    tiles.BuildMovementGraph();
}

void MapEditorCreateBridge(TileManager& tiles)
{
    if (Tile* tile = tiles.GetCursorTile()) {
        tile->MakeBridge();
    }
}

void MapEditorToggleWater(TileManager& tiles)
{
    if (Tile* tile = tiles.GetCursorTile()) {
        // Each press flips the tile's water flag and has the tile update its water to match.
        tile->createWater = !tile->createWater;
        tile->UpdateWater();
    }
}

void MapEditorConnectJump(TileManager& tiles, MapEditorState& state)
{
    const Tile* tile = tiles.GetCursorTile();
    if (!tile) {
        return;
    }
    // Connecting a jump takes two presses. The first remembers the cursor tile. A second press on
    // a different tile adds a connection from the first tile to it and clears the pick. Pressing
    // on the same tile again keeps waiting.
    const Tile* first = FindMapEditorFirstJumpTile(tiles, state);
    if (!first) {
        state.firstJumpTile = tile;
        return;
    }
    if (first == tile) {
        return;
    }
    tiles.AddExtraConnection(first->gridCoords[0], first->gridCoords[1], tile->gridCoords[0], tile->gridCoords[1]);
    // Built again now, so the jump is there at once.
    tiles.BuildMovementGraph();
    state.firstJumpTile = nullptr;
}

bool MapEditorExportMap(TileManager& tiles, const std::string& folder)
{
    // The folder name is checked first, because it becomes part of the path under media/maps.
    if (!IsSafeMapName(folder)) {
        std::printf("[ERROR] Cannot export the map to folder: %s: the map folder may only hold letters, digits, '_' "
                    "and '-'\n",
                    folder.c_str());
        return false;
    }
    const std::string path = "media/maps/" + folder;
    std::error_code error;
    // With an error_code, create_directories reports failure instead of throwing, and a folder
    // that already exists is not an error.
    std::filesystem::create_directories(path, error);
    if (error) {
        std::printf("[ERROR] Cannot make the map folder: %s: %s\n", path.c_str(), error.message().c_str());
        return false;
    }
    // The object export runs even when the tile export fails. Without an object manager the result
    // is false.
    const bool tilesWritten = tiles.ExportTiles(folder);
    const bool objectsWritten = tiles.m_objectManager && tiles.m_objectManager->ExportObjects(folder);
    return tilesWritten && objectsWritten;
}

// Reads both written files back and parses them. The first file that cannot be read or parsed is
// reported in error together with its path.
bool MapEditorCheckExport(const std::string& folder, std::string& error)
{
    if (!IsSafeMapName(folder)) {
        error = folder + ": the map folder may only hold letters, digits, '_' and '-'";
        return false;
    }
    const std::string base = "media/maps/" + folder;
    std::string text;
    std::string reason;
    TileFileRecord tileRecord;
    if (!EditorReadExportFile(base + "/tiles.ini", text, error)) {
        return false;
    }
    if (!ParseTileFile(text, tileRecord, reason)) {
        error = base + "/tiles.ini: " + reason;
        return false;
    }
    std::vector<ObjectsFileRecord> objectRecords;
    if (!EditorReadExportFile(base + "/objects.ini", text, error)) {
        return false;
    }
    if (!ParseObjectsFile(text, objectRecords, reason)) {
        error = base + "/objects.ini: " + reason;
        return false;
    }
    return true;
}
