#pragma once
// The battle and exploration grid of the current map: the tilezones and their tiles, the grid of
// cells that the movement graph and the cursor work on, the lists of tiles the battle marks
// (reachable, attackable, start tiles of each team, tiles of charged actions), the cursor cells, the
// selector models and the tileset model lists. Created by Init and freed by Shutdown; main thread.
//
// Ownership: zones own their tiles; the grid, the range lists, the lookup memo and the cached cursor
// tiles only point at tiles. A removed tile stays in its zone until the next purge, which also
// drops every pointer to it.

#include "world/MovementGraph.h"
#include "world/NearestTileIndex.h"
#include "world/TilePickIndex.h"
#include "world/Tile.h"
#include "world/Tileset.h"
#include "world/WorldEnums.h"
#include "world/WorldGameView.h"

#include "gui/GuiCanvas.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class Equipment;
class GuiImageLoader;
class GridCharacter;
class GridCharacterList;
class InstanceRenderer;
class ObjectManager;
class ParticleSystem;
class QbtFileCache;
class QbtModel;
class Renderer;
struct Light;
struct Skill;

// Fade factors of the range highlights: a for the lists (0.25 s), b for the cursor (0.75 s); rising
// from 0 to 1 while the highlights are shown, falling from 1 to 0 once they are dismissed.
struct HighlightFades {
    float a;
    float b;
};
HighlightFades ComputeHighlightFades(float clock, float unit, bool shown);

// Draws one centred text twice, the under font first: front font, under font, size, under colour,
// front colour, window x and y (y counted up from the bottom), the text. The game's outlined text.
using OutlinedTextDrawer = std::function<void(const char* topFont, const char* underFont, float size,
                                              const GuiColour& underColour, const GuiColour& topColour, float x,
                                              float y, const char* text)>;

// One cell of the region: the map folder that fills the tilezone at (x, y).
struct RegionCell {
    bool loaded = false;   // a zone has been made from this cell
    int32_t x = 0;
    int32_t y = 0;
    std::string mapFolder;
};

// One map's information: its names and select image, game zone, battle set-up, rewards and loot.
struct MapInfo {
    MapInfo() = default;
    ~MapInfo();
    MapInfo(const MapInfo&) = delete;
    MapInfo& operator=(const MapInfo&) = delete;

    std::string displayName;
    std::string description;
    std::string selectImageFile;
    int selectImage = 0;   // GUI image handle; 0 when not loaded
    GuiImageLoader* imageLoader = nullptr;
    int environment = 0;
    std::string mapFolder;   // the key of every query
    int rewardMin = 0;
    int rewardMax = 0;
    int placementCount = 0;
    glm::vec3 team1Facing {0.0f};
    glm::vec3 team2Facing {0.0f};
    int battleFocusX = 0;
    int battleFocusY = 0;
    std::vector<std::pair<float, float>> team1Cells;
    std::vector<std::pair<float, float>> team2Cells;
    int tokenReward = 0;
    std::vector<Equipment*> loot;   // owned
};

class TileManager {
public:
    TileManager(Renderer* renderer, InstanceRenderer* instanceRenderer, Camera* camera);
    ~TileManager();
    TileManager(const TileManager&) = delete;
    TileManager& operator=(const TileManager&) = delete;

    // ---- tiles and zones ----
    // Destroys and frees every zone with its tiles, empties the range lists (not the marked tiles),
    // the grid cells, the cached tiles, the lookup memo and the jump connections.
    void ClearTiles();
    void AllocateTileCache(int32_t x, int32_t y);
    // A new tile showing the named model as an instance; null (with an error line) when the model has
    // no template or its template is full. The caller puts it in a zone and, if it takes a cell, in
    // the grid.
    Tile* CreateTile(const std::string& modelName, const glm::vec3& position, const glm::vec3& rotation, float scale,
                     int32_t gridX, int32_t gridY, int32_t blobValue, bool buildUnderside, int32_t tileset);
    // An empty zone appended to the zones. Its map is the first region cell at (regionX, regionY)
    // ("no_map" when none) with fromRegion, else the game's current map.
    Tilezone* CreateTilezone(const glm::vec3& position, int32_t regionX, int32_t regionY, bool fromRegion);
    // Frees the zones marked removed with their tiles, keeping the order of the rest.
    void PurgeRemovedTilezones();
    // Exploration streaming around the current character's zone: queues (or, immediate, creates) the
    // missing neighbours, marks zones more than 36 units away removed, makes one queued zone per
    // 0.25 s, then purges.
    void UpdateTilezones(float dt, bool immediate);

    // ---- tile motion (drives models only; the tiles' own values stay) ----
    // The tile's track, and the same move offset for its children, dynamic objects and the character
    // standing on it.
    void MoveTileEased(Tile* tile, const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                       EasingFunction easing);
    void RotateTileEased(Tile* tile, const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                         EasingFunction easing);
    // Factors of each object's own scale; characters are not scaled.
    void ScaleTileEased(Tile* tile, float fromFactor, float toFactor, float duration, float delay,
                        EasingFunction easing);
    // The model hops 1 unit up and stays there until the next move.
    void BounceTile(Tile* tile);
    // Tiles within 19.2 of the current character rise from 30 below, the nearest first; zone null
    // means every zone.
    void RevealTilesAroundCharacter(Tilezone* zone);
    // Near tiles rise first, far tiles sink first.
    void RaiseOrSinkTilezone(Tilezone* zone, const glm::vec3& centre, bool raise);
    // Exploration: tiles rise as the character comes within 19.2 and sink as it leaves.
    void UpdateExplorationTileVisibility();
    // Party roster: the selected tile rises 5 above the base height in focus, the others settle back.
    void UpdatePartyRosterTiles(float dt);

    // ---- cell queries (null rather than failing) ----
    Tile* GetTileAt(int32_t x, int32_t y);
    // The position of the cell's tile, or the cell's centre at the base height when it has none.
    glm::vec3 GetCellPoint(int32_t x, int32_t y);
    Tile* GetCursorTile();
    Tile* GetHoveredTile();
    Tile* GetOpponentCursorTile();
    glm::vec3 GridToWorld(int32_t x, int32_t y) const;
    // The tile first hit by a ray, or null: the every-cell scan's answer (TilePickIndex.h), from an index
    // rebuilt on the first pick after the cells or the layout changed.
    Tile* PickTile(const glm::vec3& origin, const glm::vec3& direction);
    // What GetTileAt answers for every cell, column-major (x * height + y); null for empty cells.
    std::vector<Tile*> GetPickCells();

    // ---- cursor cells (clamped into the grid) ----
    void SetCursorGridPosition(int32_t x, int32_t y);
    void SetHoverGridPosition(int32_t x, int32_t y);
    // The match handler's opponent cursor: clamped, and its cached tile dropped.
    void SetOpponentCursorGridPosition(int32_t x, int32_t y);

    // ---- range and placement lists (a null tile does nothing or answers false) ----
    void AddMovementTile(Tile* tile);
    bool IsInMovementRange(const Tile* tile) const;
    bool IsInAttackRange(const Tile* tile) const;
    void AddAttackTile(Tile* tile, const Skill* skill);
    int GetAttackTileCount() const { return static_cast<int>(m_attackTiles.size()); }
    Tile* FindNearestMovementTile(const glm::vec3& point, float minDistance, float maxDistance) const;
    Tile* FindNearestAttackTile(const glm::vec3& point, float minDistance, float maxDistance) const;
    Tile* FindFarthestMovementTile(const glm::vec3& point, float minDistance, float maxDistance) const;
    bool IsTeamInAttackRange(int team) const;
    void AddPlacementTile(Tile* tile, int team);
    void RemovePlacementTile(Tile* tile, int team);
    bool IsPlacementTile(const Tile* tile, int team) const;
    // Drops removed tiles from every list, cell and cache, then frees them.
    void PurgeRemovedTiles();

    // ---- nearest tile (the rule of NearestTileIndex.h) ----
    // The tile of any zone, not removed, whose centre lies strictly closer than maxDistance to the
    // point, measured in x and z when horizontal is set, else in three dimensions; of equal distances
    // the first in zone order, then tile order. Null when none is that close. Answers from an index
    // that is rebuilt on the first query after the layout changed (and once per frame), so it costs
    // a few tiles per query instead of every tile of every zone.
    Tile* FindNearestTile(const glm::vec3& point, float maxDistance, bool horizontal) const;
    // Code that moves a tile across the ground plane, or edits a zone's tile list in place, calls this
    // so that the next query sees it. Height changes and removed flags need no call.
    void MarkTileLayoutChanged();

    void Update(float dt);

    // ---- grid and movement graph ----
    // A new grid of x by y empty cells; the graph has no moves until it is built.
    void CreateGrid(int32_t x, int32_t y);
    // Enters a tile in a cell (replacing what was there); a cell outside the grid is refused with an
    // error line.
    void SetGridTile(int32_t x, int32_t y, Tile* tile);
    Tile* GetGridTile(int32_t x, int32_t y) const;
    void BuildMovementGraph();
    // A one-way jump, in effect from the next build. Refused with an error line when a cell lies
    // outside the grid.
    void AddExtraConnection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
    // Empties the cell and deletes the jump connections that start or end there.
    void RemoveTileFromGrid(int32_t x, int32_t y);
    // Shortest path; the result is left in m_path and m_pathLength.
    void FindPath(int32_t fromNode, int32_t toNode);
    void NodeToGrid(int32_t node, int32_t& x, int32_t& y) const;
    // 0 no move, 1 a step, 2 a jump.
    int32_t GetAdjacency(int32_t fromNode, int32_t toNode) const { return m_graph.GetWeight(fromNode, toNode); }
    // Debug: the moves of the graph as lines of the renderer's debug line list.
    void DrawMovementGraph();

    // ---- highlights and selectors ----
    // Queues the frame's tile highlights (flat squares with outlines) into the renderer's debug
    // triangles: marked tiles, the cursor with the area preview, the opponent cursor, the lists.
    void DrawRangeHighlights();
    // The cursor tile the highlights and the selector use: the hovered tile under mouse controls
    // unless the current character is computer-controlled, else the cursor tile.
    Tile* GetHighlightCursorTile();
    // The selector model of the local cursor (attack, movement or plain) and the pulsing transform
    // of either selector; the draws render that model lit with the transform.
    QbtModel* GetCursorSelectorModel();
    glm::mat4 GetCursorSelectorTransform(bool opponent);
    void DrawCursorSelector(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                            const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    void DrawOpponentCursorSelector(const Camera& camera, const Light& light, const glm::vec3& lightPosition,
                                    const glm::vec3& lightTarget, float shadowExtent, uint32_t shadowMap);
    // Debug: each zone's region cell and, 25 pixels lower, its map name, at the zone's centre on screen.
    void DrawTilezoneLabels(const Camera& camera, const OutlinedTextDrawer& drawText) const;

    // ---- tile files ----
    // Fills the zone (or, without one, the grid alone) from media/maps/<map>/tiles.ini, or
    // placement_tiles.ini: a new grid of the file's size, its tiles with their children and dynamic
    // objects, and its jump connections. False with an error line when the file is missing, damaged or
    // the name would leave the maps folder; nothing changes then.
    bool ImportTiles(const std::string& mapName, Tilezone* zone, bool placement);
    // Writes every tile of every zone to media/maps/<map>/tiles.ini (through a temporary file);
    // interactable children are left to the objects file. False with an error line on failure.
    bool ExportTiles(const std::string& mapName);

    // ---- region and map information ----
    // Reads media/regions/<name>.ini: appends its cells and sets the region name. False with an
    // error line when the file is missing or damaged (nothing changes then).
    bool ImportRegion(const std::string& regionName);
    void ClearRegion();
    // Loads media/maps/<folder>/map_info.ini once; a second call only says so and answers true.
    bool ImportMapInfo(const std::string& mapFolder);
    // The information of every map folder.
    void LoadAllMapInfos();
    // Exact name match, or null.
    MapInfo* FindMapInfo(const std::string& mapFolder) const;
    // Each answers a fixed value for a map without information (environment 1, the others 0).
    int GetMapEnvironment(const std::string& mapFolder) const;
    int GetMapRewardMin(const std::string& mapFolder) const;
    int GetMapRewardMax(const std::string& mapFolder) const;
    int GetBattleFocusGridX(const std::string& mapFolder) const;
    int GetBattleFocusGridY(const std::string& mapFolder) const;
    int CountMapLootItems(const std::string& mapFolder, int tier) const;
    // The n-th loot entry of that tier in file order, or null.
    Equipment* GetMapLootItem(const std::string& mapFolder, int n, int tier) const;

    // ---- tilesets ----
    // Loads every tileset model once and sets the underside step heights.
    void LoadTilesetModelNames();
    // files (may be null) shares files that several entries name.
    void AddTilesetModel(int32_t tileset, int32_t list, const std::string& path, QbtFileCache* files = nullptr);
    // The path of a random entry of the list; empty for an empty list.
    std::string GetRandomTilesetModelName(int32_t tileset, int32_t list) const;
    // One loaded entry of a tileset list: the name tiles refer to it by (its file path) and its model.
    struct TilesetEntry {
        std::string name;
        std::unique_ptr<QbtModel> model;
    };
    const std::vector<TilesetEntry>& GetTilesetModels(int32_t tileset, int32_t list) const;

    // ---- owners and services ----
    Renderer* m_renderer;
    InstanceRenderer* m_instanceRenderer;
    Camera* m_camera;
    GridCharacterList* m_characterManager;   // set by Init once the character manager exists
    ParticleSystem* m_particleSystem;
    ObjectManager* m_objectManager;
    // What the tile manager asks of the game; Init fills them, tests may leave them empty.
    std::function<void(int32_t x, int32_t y)> m_sendCursorPosition;   // to the match server
    // Fills each new zone (tiles, objects, characters) as the game's level loading decides.
    std::function<void(Tilezone* zone)> m_fillTilezone;
    // Told of a removed zone before its tiles are destroyed, while characters still stand on them.
    std::function<void(const Tilezone& zone)> m_tilezoneDestroying;

    // The game's modes and flags; the game fills it.
    WorldGameView m_view;

    // ---- tilezones ----
    std::vector<std::unique_ptr<Tilezone>> m_tilezones;
    // Zones to create, one per cooldown; the same record with an empty name and no tiles.
    std::vector<std::unique_ptr<Tilezone>> m_pendingTilezones;
    float m_tilezoneCooldown;

    // ---- range lists (not owned) ----
    std::vector<Tile*> m_movementTiles;
    std::vector<Tile*> m_attackTiles;
    std::vector<Tile*> m_team1PlacementTiles;
    std::vector<Tile*> m_team2PlacementTiles;
    std::vector<Tile*> m_markedTiles;   // filled by the queue of charged actions

    // ---- graph extras ----
    std::vector<GridConnection> m_extraConnections;

    // ---- cursor cells ----
    int32_t m_cursorGridX;
    int32_t m_cursorGridY;
    int32_t m_opponentCursorGridX;
    int32_t m_opponentCursorGridY;
    int32_t m_hoverGridX;
    int32_t m_hoverGridY;
    float m_cursorSendPeriod;
    float m_cursorSendCooldown;
    Tile* m_cachedCursorTile;
    Tile* m_cachedOpponentCursorTile;
    Tile* m_cachedHoverTile;

    // ---- lookup ----
    float m_baseTileHeight;

    // ---- map data ----
    GuiImageLoader* m_guiImageLoader = nullptr;   // the game's; loads the maps' select images
    std::vector<std::unique_ptr<MapInfo>> m_mapInfos;
    std::vector<RegionCell> m_regionCells;
    std::string m_regionName;
    int32_t m_mapTier;

    // ---- grid ----
    int32_t m_gridTilesX;
    int32_t m_gridTilesY;
    int32_t m_nodeCount;
    // The last path: [destination, predecessors..., -1]; m_pathLength = stored nodes - 1, or -1.
    std::vector<int32_t> m_path;
    int32_t m_pathLength;

    // ---- selectors ----
    std::unique_ptr<QbtModel> m_tileSelectorModel;
    std::unique_ptr<QbtModel> m_attackSelectorModel;
    std::unique_ptr<QbtModel> m_movementSelectorModel;
    std::unique_ptr<QbtModel> m_team2SelectorModel;

    // ---- pulses ----
    float m_cursorPulseScale;
    float m_cursorPulsePhase;
    float m_cursorPulseTimer;
    float m_cursorPulsePeriod;
    float m_opponentPulseScale;
    float m_opponentPulsePhase;
    float m_opponentPulseTimer;
    float m_opponentPulsePeriod;

    // ---- timing ----
    float m_revealFinishTime;
    float m_revealClock;
    float m_highlightFadeClock;
    float m_highlightFadeUnit;
    bool m_highlightsShown;

    // ---- tilesets ----
    std::array<std::array<std::vector<TilesetEntry>, kTilesetListCount>, kTilesetCount> m_tilesetModels;
    std::array<float, kTilesetCount> m_undersideStepHeight;
    // The party roster stage's model names (filled with the tilesets; each has a template then).
    std::vector<std::string> m_rosterFloorModels;
    std::vector<std::string> m_rosterBackdropModels;

private:
    void QueueTileHighlight(const glm::vec3& centre, const glm::vec4& fill, const glm::vec4& outline);
    void QueueAreaPreview(Tile* cursor, const GridCharacter& current, const glm::vec4& fill, const glm::vec4& outline);
    bool IsInGrid(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_gridTilesX && y < m_gridTilesY; }
    Tile* FindTileInZones(int32_t x, int32_t y, bool skipRemoved) const;
    bool IsCharacterStandingOn(const Tile* tile) const;
    void DropTileReferences(const Tile* tile);

    // The grid cells, x + y * m_gridTilesX; kept in step with the graph's occupied cells.
    std::vector<Tile*> m_grid;
    // Memo of GetTileAt per cell; empty until allocated.
    std::vector<Tile*> m_tileLookup;
    int32_t m_tileLookupX;
    int32_t m_tileLookupY;
    MovementGraph m_graph;
    mutable NearestTileIndex m_nearestTileIndex;
    // The pick index and what it was built from: the zones' tile lists, the grid and lookup sizes.
    bool PickIndexMatches() const;
    TilePickIndex m_pickIndex;
    struct PickZoneShape {
        const Tilezone* zone;
        Tile* const* tiles;
        size_t count;
    };
    std::vector<PickZoneShape> m_pickShape;
    int32_t m_pickGridX = 0;
    int32_t m_pickGridY = 0;
    int32_t m_pickLookupX = 0;
    int32_t m_pickLookupY = 0;
};
