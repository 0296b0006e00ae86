/*
 * Owns the tiles of the loaded map through its tilezones and answers every question about them:
 * cell lookup with a memo, ray picking and nearest-tile indexes, the cursor, hover and opponent
 * cells, the movement, attack and placement lists, the movement graph built from tile heights and
 * extra jump connections, and the tileset model lists. Zones own the tiles; m_grid, m_tileLookup,
 * the cursor caches and the range lists only point at them, so ClearTiles and PurgeRemovedTiles
 * clear those pointers whenever tiles are freed. Update runs once a frame: it purges removed
 * tiles, updates the zones and visibility, advances the tweens, then steps the pulses, clocks and
 * cursor send cooldown. The pick and nearest indexes are rebuilt lazily, once invalidated or once
 * the zone layout no longer matches.
 */
#include "world/TileManager.h"

#include "core/Random.h"
#include "render/InstanceRenderer.h"
#include "render/QbtFileCache.h"
#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/GridCharacters.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>
#include <unordered_set>

namespace {

// Largest grid accepted; sizes come from map files.
constexpr int32_t kMaxGridSide = 4096;
// 2^22 = 4,194,304 cells, e.g. 2048 x 2048; a grid can reach the side limit only when it is
// narrow, such as 4096 x 1024.
constexpr int64_t kMaxGridCells = int64_t(1) << 22;

// Index i matches the i-th member in the constructor's selectors list.
const char* const kSelectorModelPaths[4] = {
    "media/assets/qbt/tile_selector.qbt",
    "media/assets/qbt/tile_selector_attack.qbt",
    "media/assets/qbt/tile_selector_movement.qbt",
    "media/assets/qbt/tile_selector_team2.qbt",
};

// Keeps v within [0, count - 1]: Clamp(7, 5) is 4 and Clamp(-3, 5) is 0. With count 0, every value
// becomes -1.
int32_t Clamp(int32_t v, int32_t count)
{
    if (v < 0) {
        v = 0;
    }
    if (v > count - 1) {
        v = count - 1;
    }
    return v;
}

void StepPulse(float& timer, float& phase, float period, float dt)
{
    // Flips phase between 0 and 1 once the timer passes period, and restarts it. The flipping
    // frame adds no dt: with period 0.25 and dt 0.1 the timer reads 0.1, 0.2, 0.3, and the fourth
    // frame flips.
    if (timer > period) {
        phase = (phase == 0.0f) ? 1.0f : 0.0f;
        timer = 0.0f;
    } else {
        timer += dt;
    }
}

// A linear search, so membership tests cost the length of the list.
bool Contains(const std::vector<Tile*>& list, const Tile* tile)
{
    return std::find(list.begin(), list.end(), tile) != list.end();
}

} // namespace

TileManager::TileManager(Renderer* renderer, InstanceRenderer* instanceRenderer, Camera* camera)
    : m_renderer(renderer)
    , m_instanceRenderer(instanceRenderer)
    , m_camera(camera)
    , m_characterManager(nullptr)
    , m_particleSystem(nullptr)
    , m_objectManager(nullptr)
    , m_tilezoneCooldown(0.0f)
    , m_cursorGridX(0)
    , m_cursorGridY(0)
    , m_opponentCursorGridX(0)
    , m_opponentCursorGridY(0)
    , m_hoverGridX(0)
    , m_hoverGridY(0)
    , m_cursorSendPeriod(1.0f)
    , m_cursorSendCooldown(0.0f)
    , m_cachedCursorTile(nullptr)
    , m_cachedOpponentCursorTile(nullptr)
    , m_cachedHoverTile(nullptr)
    , m_baseTileHeight(0.0f)
    , m_regionName("[No Region Name]")
    , m_mapTier(1)
    , m_gridTilesX(0)
    , m_gridTilesY(0)
    , m_nodeCount(0)
    , m_pathLength(-1)
    , m_cursorPulseScale(1.0f)
    , m_cursorPulsePhase(0.0f)
    , m_cursorPulseTimer(0.0f)
    , m_cursorPulsePeriod(0.25f)
    , m_opponentPulseScale(1.0f)
    , m_opponentPulsePhase(0.0f)
    , m_opponentPulseTimer(0.0f)
    , m_opponentPulsePeriod(0.25f)
    , m_revealFinishTime(0.0f)
    , m_revealClock(0.0f)
    , m_highlightFadeClock(0.0f)
    , m_highlightFadeUnit(0.0f)
    , m_highlightsShown(false)
    , m_tileLookupX(0)
    , m_tileLookupY(0)
{
    // The step heights are filled per tileset by LoadTilesetModelNames.
    m_undersideStepHeight.fill(0.0f);
    std::unique_ptr<QbtModel>* selectors[4] = {&m_tileSelectorModel, &m_attackSelectorModel, &m_movementSelectorModel,
                                               &m_team2SelectorModel};
    // Each selector model is loaded with error reporting and drawn at scale 0.075.
    for (int i = 0; i < 4; ++i) {
        *selectors[i] = std::make_unique<QbtModel>(renderer, instanceRenderer);
        (*selectors[i])->LoadReported(kSelectorModelPaths[i]);
        (*selectors[i])->SetScale(0.075f);
    }
    // Both pulse timers start at a random point within their period, so the two pulses are not in
    // step.
    m_cursorPulseTimer = RandomFraction() * m_cursorPulsePeriod;
    m_opponentPulseTimer = RandomFraction() * m_opponentPulsePeriod;
}

TileManager::~TileManager()
{
    ClearTiles();
}

// ---------------------------------------------------------------------------------------------------
// Tiles and zones

void TileManager::ClearTiles()
{
    m_movementTiles.clear();
    m_attackTiles.clear();
    m_team1PlacementTiles.clear();
    m_team2PlacementTiles.clear();

    // The freed set lets m_markedTiles be filtered after Destroy has run on every tile.
    std::unordered_set<const Tile*> freed;
    // Every tile and child removes its instances; one purge at the end does them all.
    InstancePurgeBatch batch(m_instanceRenderer);
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            // Destroy only detaches and marks the tile; the zone destructor deletes it when
            // m_tilezones is cleared below.
            tile->Destroy();
            freed.insert(tile);
        }
    }
    // The queue of charged actions keeps its list, but not pointers to tiles freed here.
    std::erase_if(m_markedTiles, [&](Tile* t) { return freed.count(t) != 0; });
    // Destroying the zones deletes their tiles, so every cache and memo pointing at them is
    // cleared next.
    m_tilezones.clear();
    m_nearestTileIndex.Invalidate();
    m_pickIndex.Invalidate();

    m_cachedCursorTile = nullptr;
    m_cachedOpponentCursorTile = nullptr;
    m_cachedHoverTile = nullptr;
    m_tileLookup.clear();
    m_tileLookupX = 0;
    m_tileLookupY = 0;
    m_extraConnections.clear();
    // The cells keep the grid's size but no longer point at the freed tiles.
    std::fill(m_grid.begin(), m_grid.end(), nullptr);
    // Occupancy in the graph mirrors m_grid, so each node is marked empty too; otherwise
    // pathfinding would still see the freed tiles.
    for (int32_t node = 0; node < m_nodeCount; ++node) {
        m_graph.SetCellOccupied(node, false);
    }
}

void TileManager::AllocateTileCache(int32_t x, int32_t y)
{
    // Negative sizes or more than 2^22 cells give an empty memo, e.g. 4096 x 2048 = 8,388,608
    // cells. GetTileAt then treats every cell as having no tile.
    if (x < 0 || y < 0 || int64_t(x) * y > kMaxGridCells) {
        std::printf("ERROR: Refusing a tile lookup of %d x %d cells.\n", x, y);
        x = 0;
        y = 0;
    }
    m_tileLookupX = x;
    m_tileLookupY = y;
    // The memo starts all null and GetTileAt fills it one cell at a time.
    m_tileLookup.assign(static_cast<size_t>(x) * static_cast<size_t>(y), nullptr);
    // The pick index is built from the memo, so it is rebuilt on the next pick.
    m_pickIndex.Invalidate();
}

Tile* TileManager::CreateTile(const std::string& modelName, const glm::vec3& position, const glm::vec3& rotation,
                              float scale, int32_t gridX, int32_t gridY, int32_t blobValue, bool buildUnderside,
                              int32_t tileset)
{
    // Without a template matrix or an instance, an error line is printed and null is returned
    // before any Tile is allocated.
    QbtMatrix* matrix = m_instanceRenderer ? m_instanceRenderer->GetTemplateMatrix(modelName) : nullptr;
    if (!matrix) {
        std::printf("ERROR: Trying to create a new tile, but the qbt matrix returned from the filename is NULL: \"%s\n",
                    modelName.c_str());
        return nullptr;
    }
    ModelInstance* instance = m_instanceRenderer->CreateInstance(modelName, matrix, position, rotation, scale);
    if (!instance) {
        std::printf("ERROR: Trying to create a new tile, but cannot create model instance of object: \"%s\n",
                    modelName.c_str());
        return nullptr;
    }

    Tile* tile = new Tile();
    tile->instanceRenderer = m_instanceRenderer;
    tile->tileManager = this;
    tile->objectManager = m_objectManager;
    tile->particleSystem = m_particleSystem;
    tile->position = position;
    tile->rotation = rotation;
    tile->scale = scale;
    tile->gridCoords[0] = gridX;
    tile->gridCoords[1] = gridY;
    tile->tilesetBlobIndex = blobValue;
    tile->tilesetScene = tileset;
    tile->addedToMovementGrid = true;
    tile->createWater = true;
    tile->tilesetArrangement = 0;
    tile->modelInstance = instance;
    tile->templateMatrix = matrix;
    tile->variantIndex = 0;
    // variantIndex becomes the position of the last entry in the tileset's list 0 whose name
    // matches the model, and stays 0 when none matches.
    const std::vector<TilesetEntry>& firstList = GetTilesetModels(tileset, 0);
    for (size_t i = 0; i < firstList.size(); ++i) {
        if (firstList[i].name == modelName) {
            tile->variantIndex = static_cast<int32_t>(i);
        }
    }
    // CreateGrid must already have set m_gridTilesX and m_gridTilesY, because the first and last
    // row and column are judged against them.
    tile->onGridBorder = gridX == 0 || gridY == 0 || gridX + 1 == m_gridTilesX || gridY + 1 == m_gridTilesY;

    instance->position = position;
    instance->outerRotation = glm::vec3(0.0f);
    instance->transformDirty = true;
    if (instance->modelTemplate) {
        instance->modelTemplate->SetAllStale();
    }
    // Every track at rest on the current value.
    tile->positionTrack.start = tile->positionTrack.end = position;
    tile->rotationTrack.start = tile->rotationTrack.end = glm::vec3(0.0f);
    tile->scaleTrack.start = tile->scaleTrack.end = scale;

    // Decorations at (-1, -1) stand outside the grid and get no underside stack.
    if (buildUnderside && !(gridX == -1 && gridY == -1)) {
        tile->BuildUndersideStack();
    }

    // In exploration a tile starts hidden with revealState 0, ready to be revealed; in any other
    // state it is shown at once.
    if (m_view.gameState == GAME_STATE__EXPLORATION) {
        tile->revealState = 0;
        tile->SetVisible(false);
    } else {
        tile->revealState = 2;
        tile->SetVisible(true);
    }
    return tile;
}

// ---------------------------------------------------------------------------------------------------
// Cell queries

Tile* TileManager::FindTileInZones(int32_t x, int32_t y, bool skipRemoved) const
{
    // Every tile is scanned and the last match wins, so when two tiles claim a cell, the later
    // zone's or later tile's wins. skipRemoved skips tiles Destroy has marked but the purge has
    // not yet deleted.
    Tile* found = nullptr;
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            if (tile->gridCoords[0] == x && tile->gridCoords[1] == y && !(skipRemoved && tile->removed)) {
                found = tile;
            }
        }
    }
    return found;
}

Tile* TileManager::GetTileAt(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= m_gridTilesX || y >= m_gridTilesY || m_tileLookup.empty()) {
        return nullptr;
    }
    // The memo may have been allocated for another size than the grid's.
    if (x >= m_tileLookupX || y >= m_tileLookupY) {
        return nullptr;
    }
    // The memo is indexed as x + y * m_tileLookupX. Only hits are stored, so a cell without a tile
    // is searched again on every call; DropTileReferences clears entries for purged tiles.
    Tile*& memo = m_tileLookup[static_cast<size_t>(x) + static_cast<size_t>(y) * m_tileLookupX];
    if (memo) {
        return memo;
    }
    // Removed tiles are not skipped here, so a destroyed tile can still be found until the purge
    // deletes it.
    Tile* found = FindTileInZones(x, y, false);
    if (found) {
        memo = found;
    }
    return found;
}

Tile* TileManager::GetCursorTile()
{
    // The setters clear this cache, so the next call searches again; a cell with no tile is
    // searched on every call.
    if (!m_cachedCursorTile) {
        m_cachedCursorTile = FindTileInZones(m_cursorGridX, m_cursorGridY, true);
    }
    return m_cachedCursorTile;
}

Tile* TileManager::GetHoveredTile()
{
    if (!m_cachedHoverTile) {
        m_cachedHoverTile = FindTileInZones(m_hoverGridX, m_hoverGridY, true);
    }
    return m_cachedHoverTile;
}

Tile* TileManager::GetOpponentCursorTile()
{
    if (!m_cachedOpponentCursorTile) {
        m_cachedOpponentCursorTile = FindTileInZones(m_opponentCursorGridX, m_opponentCursorGridY, true);
    }
    return m_cachedOpponentCursorTile;
}

glm::vec3 TileManager::GridToWorld(int32_t x, int32_t y) const
{
    // Cells are 2.4 units wide and the point is the cell's centre: cell (2, 3) maps to (6.0,
    // m_baseTileHeight, 8.4).
    return glm::vec3(static_cast<float>(x) * 2.4f + 1.2f, m_baseTileHeight, static_cast<float>(y) * 2.4f + 1.2f);
}

glm::vec3 TileManager::GetCellPoint(int32_t x, int32_t y)
{
    const Tile* tile = GetTileAt(x, y);
    return tile ? tile->position : GridToWorld(x, y);
}

std::vector<Tile*> TileManager::GetPickCells()
{
    std::vector<Tile*> cells;
    // Only cells covered by both the grid and the memo are returned.
    const int32_t width = std::min(m_gridTilesX, m_tileLookupX);
    const int32_t height = std::min(m_gridTilesY, m_tileLookupY);
    if (width <= 0 || height <= 0 || m_tileLookup.empty()) {
        return cells;
    }
    // The last tile of the zones in each cell, unless the lookup memo already holds one: GetTileAt's answer.
    std::vector<Tile*> last(static_cast<size_t>(width) * static_cast<size_t>(height), nullptr);
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            const int32_t x = tile->gridCoords[0];
            const int32_t y = tile->gridCoords[1];
            if (x >= 0 && y >= 0 && x < width && y < height) {
                // This array is column-major (x * height + y), unlike the memo's x + y *
                // m_tileLookupX. A later tile overwrites an earlier one, just as FindTileInZones
                // lets the last match win.
                last[static_cast<size_t>(x) * height + y] = tile;
            }
        }
    }
    cells.resize(last.size());
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            Tile* memo = m_tileLookup[static_cast<size_t>(x) + static_cast<size_t>(y) * m_tileLookupX];
            const size_t cell = static_cast<size_t>(x) * height + y;
            // A memo entry takes precedence, because GetTileAt returns it without searching.
            cells[cell] = memo ? memo : last[cell];
        }
    }
    return cells;
}

bool TileManager::PickIndexMatches() const
{
    // The index still holds only if the grid and memo sizes are unchanged and every zone keeps the
    // same object, tile array pointer and tile count. Any purge or insertion that changes a count
    // forces a rebuild; tile moves are covered by MarkTileLayoutChanged.
    if (!m_pickIndex.IsBuilt() || m_pickGridX != m_gridTilesX || m_pickGridY != m_gridTilesY ||
        m_pickLookupX != m_tileLookupX || m_pickLookupY != m_tileLookupY || m_pickShape.size() != m_tilezones.size()) {
        return false;
    }
    for (size_t z = 0; z < m_tilezones.size(); ++z) {
        const PickZoneShape& s = m_pickShape[z];
        const Tilezone* zone = m_tilezones[z].get();
        if (s.zone != zone || s.tiles != zone->tiles.data() || s.count != zone->tiles.size()) {
            return false;
        }
    }
    return true;
}

Tile* TileManager::PickTile(const glm::vec3& origin, const glm::vec3& direction)
{
    // Without a grid there is nothing to pick.
    if (m_gridTilesX <= 0) {
        return nullptr;
    }
    // The shape saved here is what PickIndexMatches compares against on the next call.
    if (!PickIndexMatches()) {
        m_pickIndex.Build(GetPickCells());
        m_pickGridX = m_gridTilesX;
        m_pickGridY = m_gridTilesY;
        m_pickLookupX = m_tileLookupX;
        m_pickLookupY = m_tileLookupY;
        m_pickShape.clear();
        for (const auto& zone : m_tilezones) {
            m_pickShape.push_back(PickZoneShape {zone.get(), zone->tiles.data(), zone->tiles.size()});
        }
    }
    return m_pickIndex.Pick(origin, direction);
}

// ---------------------------------------------------------------------------------------------------
// Cursor cells

void TileManager::SetCursorGridPosition(int32_t x, int32_t y)
{
    x = Clamp(x, m_gridTilesX);
    y = Clamp(y, m_gridTilesY);
    // The send happens only when the cell actually changes.
    if (x != m_cursorGridX || y != m_cursorGridY) {
        m_cursorGridX = x;
        m_cursorGridY = y;
        // Sends are throttled to one per m_cursorSendPeriod (1 second to start). A move made
        // during the cooldown updates the cell but is not sent until the cell changes again.
        if (m_cursorSendCooldown <= 0.0f) {
            if (m_sendCursorPosition) {
                m_sendCursorPosition(x, y);
            }
            m_cursorSendCooldown = m_cursorSendPeriod;
        }
    }
    // The cache is cleared even when the cell did not change, so the next GetCursorTile searches
    // afresh.
    m_cachedCursorTile = nullptr;
}

void TileManager::SetHoverGridPosition(int32_t x, int32_t y)
{
    x = Clamp(x, m_gridTilesX);
    y = Clamp(y, m_gridTilesY);
    if (x != m_hoverGridX || y != m_hoverGridY) {
        m_hoverGridX = x;
        m_hoverGridY = y;
        // The hover cell is sent only under mouse controls, and shares the cursor's cooldown.
        if (m_view.mouseControls && m_cursorSendCooldown <= 0.0f) {
            if (m_sendCursorPosition) {
                m_sendCursorPosition(x, y);
            }
            m_cursorSendCooldown = m_cursorSendPeriod;
        }
    }
    m_cachedHoverTile = nullptr;
}

void TileManager::SetOpponentCursorGridPosition(int32_t x, int32_t y)
{
    // The opponent's cell is only stored and clamped, never sent.
    m_opponentCursorGridX = Clamp(x, m_gridTilesX);
    m_opponentCursorGridY = Clamp(y, m_gridTilesY);
    m_cachedOpponentCursorTile = nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Range and placement lists

bool TileManager::IsCharacterStandingOn(const Tile* tile) const
{
    if (!m_characterManager) {
        return false;
    }
    for (int i = 0; i < m_characterManager->GetBattleCharacterCount(); ++i) {
        const GridCharacter* c = m_characterManager->GetBattleCharacter(i);
        // Removed characters do not count as standing on the tile.
        if (c && !c->IsRemoved() && c->GetTile() == tile) {
            return true;
        }
    }
    return false;
}

// Returns the first live character on the tile in the list's order, or null when there is no list
// or no such character.
GridCharacter* FirstCharacterOn(const GridCharacterList* characters, const Tile* tile)
{
    if (!characters) {
        return nullptr;
    }
    for (int i = 0; i < characters->GetBattleCharacterCount(); ++i) {
        GridCharacter* c = characters->GetBattleCharacter(i);
        if (c && !c->IsRemoved() && c->GetTile() == tile) {
            return c;
        }
    }
    return nullptr;
}

void TileManager::AddMovementTile(Tile* tile)
{
    // Occupied tiles, tiles already listed, tiles outside the grid and cells with no grid tile are
    // all rejected, as is any call with no current character.
    if (!tile || IsCharacterStandingOn(tile) || Contains(m_movementTiles, tile)) {
        return;
    }
    const int32_t x = tile->gridCoords[0];
    const int32_t y = tile->gridCoords[1];
    if (!IsInGrid(x, y) || !m_grid[static_cast<size_t>(x) + static_cast<size_t>(y) * m_gridTilesX]) {
        return;
    }
    GridCharacter* current = m_characterManager ? m_characterManager->GetCurrentCharacter() : nullptr;
    if (!current) {
        return;
    }
    // FindPath writes m_pathLength, which is -1 when there is no path. Nodes are x + y *
    // m_gridTilesX.
    FindPath(current->GetGraphNode(), x + y * m_gridTilesX);
    // The path length must be below the movement value: with movement 3, a path of length 2 is
    // accepted and one of length 3 is rejected.
    if (m_pathLength >= 0 && m_pathLength < current->GetMovement()) {
        m_movementTiles.push_back(tile);
    }
}

bool TileManager::IsInMovementRange(const Tile* tile) const
{
    return tile && Contains(m_movementTiles, tile);
}

bool TileManager::IsInAttackRange(const Tile* tile) const
{
    return tile && Contains(m_attackTiles, tile);
}

void TileManager::AddAttackTile(Tile* tile, const Skill* skill)
{
    if (!tile || Contains(m_attackTiles, tile)) {
        return;
    }
    // An empty tile skips every check below and is always added.
    const GridCharacter* c = FirstCharacterOn(m_characterManager, tile);
    if (c) {
        const GridCharacter* current = m_characterManager->GetCurrentCharacter();
        const int team = c->GetTeam();
        if (!skill) {
            // A plain attack hits the attacker's opponents: the attacker's own side only on its own
            // tile (an enemy's attack reaches the party, not its allies).
            const int ownTeam = current ? current->GetTeam() : 0;
            // An attacker on team 0 or 1 cannot target its own side except on its own tile.
            // Attackers on other teams, or with no current character, face no team check here.
            if ((ownTeam == 0 || ownTeam == 1) && team == ownTeam && c != current) {
                return;
            }
        } else {
            // A skill's flags decide which teams it can target. Team 0 is also allowed through
            // m_targetsSelf, but only on the current character. Characters on any other team pass
            // both checks.
            if (team == 1 && !skill->m_targetsTeam1) {
                return;
            }
            if (team == 0 && !skill->m_targetsTeam0 && (!skill->m_targetsSelf || c != current)) {
                return;
            }
        }
        // Ghosts can be targeted only when they are the current character; invisible characters
        // are never targeted.
        if (c->IsGhost() && c != current) {
            return;
        }
        if (c->HasStatusEffect(STATUS_EFFECT__INVISIBLE)) {
            return;
        }
    }
    m_attackTiles.push_back(tile);
}

static Tile* FindNearest(const std::vector<Tile*>& list, const glm::vec3& point, float minDistance, float maxDistance)
{
    Tile* best = nullptr;
    float bound = maxDistance;
    for (Tile* tile : list) {
        const float d = glm::distance(point, tile->position);
        // Only distances in [minDistance, bound) are accepted, and bound shrinks to each hit. A
        // strictly closer later tile replaces the best, and a tie keeps the earlier one.
        if (minDistance <= d && d < bound) {
            best = tile;
            bound = d;
        }
    }
    return best;
}

Tile* TileManager::FindNearestMovementTile(const glm::vec3& point, float minDistance, float maxDistance) const
{
    return FindNearest(m_movementTiles, point, minDistance, maxDistance);
}

Tile* TileManager::FindNearestAttackTile(const glm::vec3& point, float minDistance, float maxDistance) const
{
    return FindNearest(m_attackTiles, point, minDistance, maxDistance);
}

Tile* TileManager::FindFarthestMovementTile(const glm::vec3& point, float minDistance, float maxDistance) const
{
    Tile* best = nullptr;
    float bound = minDistance;
    for (Tile* tile : m_movementTiles) {
        const float d = glm::distance(point, tile->position);
        // Mirrors FindNearest: the range is (bound, maxDistance], and bound grows from
        // minDistance, so a tile exactly at minDistance is never returned.
        if (bound < d && d <= maxDistance) {
            best = tile;
            bound = d;
        }
    }
    return best;
}

bool TileManager::IsTeamInAttackRange(int team) const
{
    for (const Tile* tile : m_attackTiles) {
        const GridCharacter* c = FirstCharacterOn(m_characterManager, tile);
        // Only the first live character on each tile is checked, and knocked-out characters do not
        // count.
        if (c && c->GetTeam() == team && !c->IsKnockedOut()) {
            return true;
        }
    }
    return false;
}

void TileManager::AddPlacementTile(Tile* tile, int team)
{
    // Team 1 uses its own list; every other team value, 0 included, uses the team 2 list.
    std::vector<Tile*>& list = (team == 1) ? m_team1PlacementTiles : m_team2PlacementTiles;
    if (!tile || IsCharacterStandingOn(tile) || Contains(list, tile)) {
        return;
    }
    list.push_back(tile);
}

void TileManager::RemovePlacementTile(Tile* tile, int team)
{
    std::vector<Tile*>& list = (team == 1) ? m_team1PlacementTiles : m_team2PlacementTiles;
    auto it = std::find(list.begin(), list.end(), tile);
    if (tile && it != list.end()) {
        list.erase(it);
    }
}

bool TileManager::IsPlacementTile(const Tile* tile, int team) const
{
    const std::vector<Tile*>& list = (team == 1) ? m_team1PlacementTiles : m_team2PlacementTiles;
    return tile && Contains(list, tile);
}

void TileManager::DropTileReferences(const Tile* tile)
{
    if (m_cachedCursorTile == tile) {
        m_cachedCursorTile = nullptr;
    }
    if (m_cachedOpponentCursorTile == tile) {
        m_cachedOpponentCursorTile = nullptr;
    }
    if (m_cachedHoverTile == tile) {
        m_cachedHoverTile = nullptr;
    }
    // Clearing the memo entries makes GetTileAt search again for these cells.
    std::replace(m_tileLookup.begin(), m_tileLookup.end(), const_cast<Tile*>(tile), static_cast<Tile*>(nullptr));
    for (size_t node = 0; node < m_grid.size(); ++node) {
        if (m_grid[node] == tile) {
            m_grid[node] = nullptr;
            // Grid cells and graph occupancy are cleared together, so pathfinding no longer sees
            // the tile.
            m_graph.SetCellOccupied(static_cast<int32_t>(node), false);
        }
    }
}

void TileManager::PurgeRemovedTiles()
{
    auto isRemoved = [](const Tile* t) { return t->removed; };
    // The lists are cleaned before any tile is deleted, so none of them is left holding a freed
    // pointer.
    for (std::vector<Tile*>* list :
         {&m_movementTiles, &m_attackTiles, &m_team1PlacementTiles, &m_team2PlacementTiles, &m_markedTiles}) {
        std::erase_if(*list, isRemoved);
    }
    for (const auto& zone : m_tilezones) {
        // stable_partition keeps the survivors in their order, which matters because lookups let
        // the last tile in a cell win.
        auto keep = std::stable_partition(zone->tiles.begin(), zone->tiles.end(), [](Tile* t) { return !t->removed; });
        for (auto it = keep; it != zone->tiles.end(); ++it) {
            // References are dropped before delete, while the pointer still compares equal to what
            // the caches hold.
            DropTileReferences(*it);
            delete *it;
        }
        if (keep != zone->tiles.end()) {
            // The nearest index is invalidated only when something was deleted. The pick index
            // notices on its own, because the tile count changes with the erase below.
            m_nearestTileIndex.Invalidate();
        }
        zone->tiles.erase(keep, zone->tiles.end());
    }
}

Tile* TileManager::FindNearestTile(const glm::vec3& point, float maxDistance, bool horizontal) const
{
    // The nearest index is rebuilt on demand whenever it no longer matches the zones.
    if (!m_nearestTileIndex.Matches(m_tilezones)) {
        m_nearestTileIndex.Build(m_tilezones);
    }
    return m_nearestTileIndex.Find(point, maxDistance, horizontal);
}

void TileManager::MarkTileLayoutChanged()
{
    m_nearestTileIndex.Invalidate();
    m_pickIndex.Invalidate();
}

void TileManager::Update(float dt)
{
    // Tiles removed during the last frame are deleted before anything this frame can touch them.
    PurgeRemovedTiles();
    UpdateTilezones(dt, false);
    UpdateExplorationTileVisibility();
    UpdatePartyRosterTiles(dt);
    for (const auto& zone : m_tilezones) {
        for (Tile* tile : zone->tiles) {
            tile->UpdateTweens(dt);
        }
    }
    // Whatever moved tiles during the last frame is seen by this frame's nearest-tile queries.
    m_nearestTileIndex.Invalidate();
    StepPulse(m_cursorPulseTimer, m_cursorPulsePhase, m_cursorPulsePeriod, dt);
    StepPulse(m_opponentPulseTimer, m_opponentPulsePhase, m_opponentPulsePeriod, dt);
    m_revealClock += dt;
    // The highlight fade clock stops advancing once it reaches three fade units.
    if (m_highlightFadeClock < 3.0f * m_highlightFadeUnit) {
        m_highlightFadeClock += dt;
    }
    // The cooldown can go slightly below zero; the setters treat any value at or below 0 as ready.
    if (m_cursorSendCooldown > 0.0f) {
        m_cursorSendCooldown -= dt;
    }
}

// ---------------------------------------------------------------------------------------------------
// Grid and movement graph

void TileManager::CreateGrid(int32_t x, int32_t y)
{
    // Oversized or negative grids become 0 x 0. At the limits, 4096 x 1024 = 4,194,304 cells
    // passes, while 4096 x 1025 fails on the cell count.
    if (x < 0 || y < 0 || x > kMaxGridSide || y > kMaxGridSide || int64_t(x) * y > kMaxGridCells) {
        std::printf("ERROR: Refusing a grid of %d x %d cells; the grid is left empty.\n", x, y);
        x = 0;
        y = 0;
    }
    m_gridTilesX = x;
    m_gridTilesY = y;
    // Throughout the manager, node n is cell (n % width, n / width).
    m_nodeCount = x * y;
    m_grid.assign(static_cast<size_t>(m_nodeCount), nullptr);
    m_graph.Resize(x, y);
    // m_path keeps at least one entry even for an empty grid.
    m_path.assign(static_cast<size_t>(std::max(m_nodeCount, 1)), -1);
    m_pathLength = -1;
}

void TileManager::SetGridTile(int32_t x, int32_t y, Tile* tile)
{
    if (!IsInGrid(x, y)) {
        std::printf("ERROR: Cell (%d, %d) lies outside the %d x %d grid; the tile is not entered.\n", x, y,
                    m_gridTilesX, m_gridTilesY);
        return;
    }
    const int32_t node = x + y * m_gridTilesX;
    m_grid[node] = tile;
    // Graph occupancy follows whether the cell holds a tile.
    m_graph.SetCellOccupied(node, tile != nullptr);
}

Tile* TileManager::GetGridTile(int32_t x, int32_t y) const
{
    return IsInGrid(x, y) ? m_grid[static_cast<size_t>(x) + static_cast<size_t>(y) * m_gridTilesX] : nullptr;
}

void TileManager::BuildMovementGraph()
{
    // Empty cells go to the graph with height 0; BuildMovementGraph must run after the grid and
    // the extra connections are set.
    std::vector<float> heights(static_cast<size_t>(m_nodeCount), 0.0f);
    for (int32_t node = 0; node < m_nodeCount; ++node) {
        if (m_grid[node]) {
            heights[node] = m_grid[node]->position.y;
        }
    }
    m_graph.Build(heights, m_extraConnections);
}

void TileManager::AddExtraConnection(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY)
{
    // Both ends must lie in the grid, or the connection is refused with an error line.
    if (!IsInGrid(fromX, fromY) || !IsInGrid(toX, toY)) {
        std::printf("ERROR: Refusing the jump connection from (%d, %d) to (%d, %d): it names a cell outside the %d x "
                    "%d grid.\n",
                    fromX, fromY, toX, toY, m_gridTilesX, m_gridTilesY);
        return;
    }
    m_extraConnections.push_back({fromX, fromY, toX, toY});
}

void TileManager::RemoveTileFromGrid(int32_t x, int32_t y)
{
    if (IsInGrid(x, y)) {
        const int32_t node = x + y * m_gridTilesX;
        m_grid[node] = nullptr;
        m_graph.SetCellOccupied(node, false);
    }
    // Connections that start or end at the cell are dropped, even when the cell lies outside the
    // grid.
    std::erase_if(m_extraConnections, [&](const GridConnection& c) {
        return (c.fromX == x && c.fromY == y) || (c.toX == x && c.toY == y);
    });
}

void TileManager::FindPath(int32_t fromNode, int32_t toNode)
{
    m_graph.FindPath(fromNode, toNode, m_path, m_pathLength);
}

void TileManager::NodeToGrid(int32_t node, int32_t& x, int32_t& y) const
{
    if (m_gridTilesX == 0) {
        x = 0;
        y = 0;
        return;
    }
    // With width 5, node 13 becomes (3, 2).
    x = node % m_gridTilesX;
    y = node / m_gridTilesX;
}

void TileManager::DrawMovementGraph()
{
    if (!m_renderer) {
        return;
    }
    std::vector<DebugLine*>& lines = m_renderer->m_debugLines;
    const glm::vec4 white(1.0f, 1.0f, 1.0f, 1.0f);
    const glm::vec4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    const glm::vec4 yellow(1.0f, 1.0f, 0.0f, 1.0f);
    const glm::vec3 up1(0.0f, 1.0f, 0.0f);
    const glm::vec3 up115(0.0f, 1.15f, 0.0f);

    static const int kStepX[4] = {-1, 0, 1, 0};
    static const int kStepY[4] = {0, -1, 0, 1};
    for (int32_t x = 0; x < m_gridTilesX; ++x) {
        for (int32_t y = 0; y < m_gridTilesY; ++y) {
            const Tile* t = GetGridTile(x, y);
            if (!t) {
                continue;
            }
            // Each grid tile gets a white vertical line two units tall.
            lines.push_back(new DebugLine {t->position, t->position + glm::vec3(0.0f, 2.0f, 0.0f), white, white});
            for (int k = 0; k < 4; ++k) {
                const Tile* n = GetGridTile(x + kStepX[k], y + kStepY[k]);
                // This node index is used only when n exists, and GetGridTile returns null outside
                // the grid.
                const int32_t from = (x + kStepX[k]) + (y + kStepY[k]) * m_gridTilesX;
                // A line is drawn when the graph's value for the edge from the neighbour into this
                // cell is 1; it runs blue to yellow from this tile to the neighbour.
                if (n && GetAdjacency(from, x + y * m_gridTilesX) == 1) {
                    lines.push_back(new DebugLine {t->position + up1, n->position + up115, blue, yellow});
                }
            }
        }
    }
    const glm::vec4 jumpStart(0.3f, 0.2f, 1.0f, 1.0f);
    const glm::vec4 jumpEnd(1.0f, 0.3f, 0.2f, 1.0f);
    for (int32_t x = 0; x < m_gridTilesX; ++x) {
        for (int32_t y = 0; y < m_gridTilesY; ++y) {
            const Tile* t = GetGridTile(x, y);
            if (!t) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const int32_t sx = x + 2 * kStepX[k];
                const int32_t sy = y + 2 * kStepY[k];
                const Tile* s = GetGridTile(sx, sy);
                // Cells two steps away whose edge value is 2 are drawn as jump lines; the +y
                // direction (k == 3) starts blue instead of jumpStart.
                if (s && GetAdjacency(sx + sy * m_gridTilesX, x + y * m_gridTilesX) == 2) {
                    lines.push_back(
                        new DebugLine {t->position + up1, s->position + up115, k == 3 ? blue : jumpStart, jumpEnd});
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Tilesets

void TileManager::LoadTilesetModelNames()
{
    // Many entries name the same file: each file is read and meshed once, on several threads, and its
    // entries share it.
    QbtFileCache files;
    // Every path of every tileset list is gathered first, so the cache can preload them all on as
    // many threads as the hardware reports.
    std::vector<std::string> paths;
    for (int32_t tileset = 0; tileset < kTilesetCount; ++tileset) {
        for (int32_t list = 0; list < kTilesetListCount; ++list) {
            const std::vector<std::string>& named = GetTilesetModelPaths(tileset, list);
            paths.insert(paths.end(), named.begin(), named.end());
        }
    }
    files.Preload(paths, std::thread::hardware_concurrency());
    // Models are then registered in list order, so each list keeps the order of its paths.
    for (int32_t tileset = 0; tileset < kTilesetCount; ++tileset) {
        for (int32_t list = 0; list < kTilesetListCount; ++list) {
            for (const std::string& path : GetTilesetModelPaths(tileset, list)) {
                AddTilesetModel(tileset, list, path, &files);
            }
        }
        // Each tileset's underside step height is cached alongside its models.
        m_undersideStepHeight[tileset] = GetUndersideStepHeight(tileset);
    }
    // The roster floor and backdrop keep only the paths of their tilesets' empty-arrangement
    // lists.
    m_rosterFloorModels = GetTilesetModelPaths(kRosterFloorTileset, TILESET_ARRANGEMENT__EMPTY);
    m_rosterBackdropModels = GetTilesetModelPaths(kRosterBackdropTileset, TILESET_ARRANGEMENT__EMPTY);
}

void TileManager::AddTilesetModel(int32_t tileset, int32_t list, const std::string& path, QbtFileCache* files)
{
    // Out-of-range indices print an error line and add nothing.
    if (tileset < 0 || tileset >= kTilesetCount || list < 0 || list >= kTilesetListCount) {
        std::printf("ERROR: Tileset model %s given tileset %d list %d, which do not exist.\n", path.c_str(), tileset,
                    list);
        return;
    }
    TilesetEntry entry;
    entry.name = path;
    entry.model = std::make_unique<QbtModel>(m_renderer, m_instanceRenderer);
    // With a cache the shared preloaded file is used; without one, the model reads its own file.
    if (files) {
        entry.model->Load(path, *files);
    } else {
        entry.model->Load(path);
    }
    if (m_instanceRenderer) {
        const auto& matrices = entry.model->GetMatrices();
        if (matrices.empty()) {
            // Nothing to draw tiles of this model from; creating one then reports the missing matrix.
            std::printf("ERROR: Tileset model %s has no matrix; no instanced template is made for it.\n", path.c_str());
        } else {
            // Only the model's first matrix becomes the instanced template, registered under the
            // path.
            m_instanceRenderer->GetOrCreateTemplate(path, matrices[0].get(), 20000, 1);
        }
    }
    // The entry is kept even when no template was made, so its position in the list stays what
    // CreateTile's variantIndex refers to.
    m_tilesetModels[tileset][list].push_back(std::move(entry));
}

std::string TileManager::GetRandomTilesetModelName(int32_t tileset, int32_t list) const
{
    const std::vector<TilesetEntry>& entries = GetTilesetModels(tileset, list);
    // An empty or invalid list yields an empty name.
    if (entries.empty()) {
        return std::string();
    }
    // The entry is picked uniformly by modulo over the list's size.
    return entries[RandomUInt32() % entries.size()].name;
}

const std::vector<TileManager::TilesetEntry>& TileManager::GetTilesetModels(int32_t tileset, int32_t list) const
{
    // Out-of-range indices get this shared empty list rather than an error.
    static const std::vector<TilesetEntry> none;
    if (tileset < 0 || tileset >= kTilesetCount || list < 0 || list >= kTilesetListCount) {
        return none;
    }
    return m_tilesetModels[tileset][list];
}
