// The battle's reachable-tile computation (one path search per candidate tile of the grid) on
// square maps of random heights with a few jump connections, the plain dense graph for comparison,
// and the graph build and a single search.
#include "core/Camera.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"
#include "world/GridCharacters.h"
#include "world/MovementGraphReference.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// A stub character that stays on the graph node the benchmark sets. Its movement is 5, and every
// other query returns a neutral value.
struct Walker : GridCharacter {
    int node = 0;
    bool IsRemoved() const override { return false; }
    Tile* GetTile() const override { return nullptr; }
    void SetTile(Tile*) override {}
    int GetTeam() const override { return 0; }
    bool IsKnockedOut() const override { return false; }
    bool IsGhost() const override { return false; }
    bool HasStatusEffect(int) const override { return false; }
    int GetGraphNode() const override { return node; }
    // ReachablePlain compares against this figure by counting path lengths below 5.
    int GetMovement() const override { return 5; }
    glm::vec3 GetPosition() const override { return glm::vec3(0.0f); }
    Tilezone* GetTilezone() const override { return nullptr; }
    void StartPositionTrack(const glm::vec3&, const glm::vec3&, float, float, EasingFunction) override {}
    void StartRotationTrack(const glm::vec3&, const glm::vec3&, float, float, EasingFunction) override {}
    void PlaceAt(const glm::vec3&) override {}
    bool IsAIControlled() const override { return false; }
    AreaPreviewRule GetAreaPreview() const override { return {}; }
};

// A one-character battle: the count is 1, and every index, as well as the current character,
// returns the walker.
struct Battle : GridCharacterList {
    Walker walker;
    int GetBattleCharacterCount() const override { return 1; }
    GridCharacter* GetBattleCharacter(int) const override { return const_cast<Walker*>(&walker); }
    GridCharacter* GetCurrentCharacter() const override { return const_cast<Walker*>(&walker); }
};

// A map of side x side tiles; about one cell in twelve is left empty.
struct BenchMap {
    Camera camera {nullptr};
    std::unique_ptr<InstanceRenderer> instances;
    QbtMatrix matrix;
    std::unique_ptr<TileManager> tiles;
    Battle battle;
    std::vector<uint8_t> occupied;
    std::vector<float> heights;

    explicit BenchMap(int side)
    {
        SetGpuMode(GPU_MODE__OFF);
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        matrix.size = glm::uvec3(1, 1, 1);
        matrix.colours = {0xFF00FF00u};
        matrix.masks = {0x7Eu};
        CountMatrixFaces(matrix);
        BuildMatrixMesh(matrix);
        // The "tile" template has to exist before CreateTile refers to it by that name.
        instances->GetOrCreateTemplate("tile", &matrix, 20000, 1);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        tiles->m_characterManager = &battle;
        // The grid and the tile cache are sized side by side before any tile is placed.
        tiles->CreateGrid(side, side);
        tiles->AllocateTileCache(side, side);
        Tilezone* zone = tiles->CreateTilezone(glm::vec3(0.0f), 0, 0, false);
        // Seeded with side, so each map size is identical on every run.
        std::mt19937 rng(static_cast<unsigned>(side));
        // Three of the six levels are 0, so about half of the placed tiles sit at ground height.
        const float levels[] = {0.0f, 0.0f, 0.0f, 0.6f, 1.2f, 2.4f};
        occupied.assign(size_t(side) * side, 0);
        heights.assign(size_t(side) * side, 0.0f);
        for (int x = 0; x < side; ++x) {
            for (int y = 0; y < side; ++y) {
                // About one cell in twelve is skipped. It stays unoccupied with height 0 and no
                // tile.
                if (rng() % 12 == 0) {
                    continue;
                }
                const float h = levels[rng() % 6];
                Tile* t = tiles->CreateTile("tile", tiles->GridToWorld(x, y) + glm::vec3(0.0f, h, 0.0f),
                                            glm::vec3(0.0f), 0.075f, x, y, -1, false, 0);
                zone->tiles.push_back(t);
                tiles->SetGridTile(x, y, t);
                // Occupancy and heights are indexed x + y * side, the layout that
                // MovementGraphReference::Build receives.
                occupied[x + y * side] = 1;
                heights[x + y * side] = h;
            }
        }
        // side / 2 random extra connections, for example 32 on a 64-side map. Their ends may
        // coincide or land on empty cells.
        for (int j = 0; j < side / 2; ++j) {
            tiles->AddExtraConnection(int(rng() % side), int(rng() % side), int(rng() % side), int(rng() % side));
        }
        // The graph is built only after every tile and connection is in place.
        tiles->BuildMovementGraph();
    }

    // Start cells for successive turns, so that every computation searches anew.
    int StartNode(int turn) const
    {
        const int side = tiles->m_gridTilesX;
        // The four starts are the centre, (1, 1), (side-2, side-2) and (side/3, 0). For side 10
        // they are 55, 11, 88 and 3. A start may be an empty cell.
        const int starts[4] = {side / 2 + side / 2 * side, 1 + side, side - 2 + (side - 2) * side, side / 3};
        return starts[turn % 4];
    }
};

// Clears the movement list and offers every tile to AddMovementTile. The list's final size is the
// reachable count.
size_t ReachableFast(BenchMap& map, int start)
{
    map.battle.walker.node = start;
    map.tiles->m_movementTiles.clear();
    for (const auto& zone : map.tiles->m_tilezones) {
        for (Tile* tile : zone->tiles) {
            map.tiles->AddMovementTile(tile);
        }
    }
    return map.tiles->m_movementTiles.size();
}

size_t ReachablePlain(const BenchMap& map, const MovementGraphReference& plain, int start, std::vector<int32_t>& path)
{
    size_t reachable = 0;
    // Every occupied cell gets its own full search from start.
    for (size_t node = 0; node < map.occupied.size(); ++node) {
        if (!map.occupied[node]) {
            continue;
        }
        int32_t length = -1;
        plain.FindPath(start, static_cast<int32_t>(node), path, length);
        // length starts at -1, so a cell counts only if FindPath sets it to a value from 0 to 4.
        reachable += (length >= 0 && length < 5) ? 1 : 0;
    }
    return reachable;
}

void BM_ReachableTiles(benchmark::State& state)
{
    BenchMap map(static_cast<int>(state.range(0)));
    // turn advances on every iteration, cycling through the four starts, so consecutive searches
    // begin at different cells.
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReachableFast(map, map.StartNode(turn++)));
    }
    state.counters["tiles"] = static_cast<double>(map.tiles->m_tilezones[0]->tiles.size());
    // Counted in a separate run from StartNode(0) after timing ends.
    state.counters["reachable"] = static_cast<double>(ReachableFast(map, map.StartNode(0)));
}
BENCHMARK(BM_ReachableTiles)->Arg(10)->Arg(30)->Arg(64)->Unit(benchmark::kMicrosecond);

// The same computation with the plain dense graph: one full quadratic search per candidate tile.
void BM_ReachableTilesPlain(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    BenchMap map(side);
    MovementGraphReference plain;
    // Built from the same occupancy, heights and extra connections as the map, so the two counts
    // are comparable.
    plain.Build(side, side, map.occupied, map.heights, map.tiles->m_extraConnections);
    std::vector<int32_t> path;
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReachablePlain(map, plain, map.StartNode(turn++), path));
    }
    state.counters["reachable"] = static_cast<double>(ReachablePlain(map, plain, map.StartNode(0), path));
}
// Only sides 10 and 30 with three iterations each, since every candidate tile costs a full search.
BENCHMARK(BM_ReachableTilesPlain)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BuildMovementGraph(benchmark::State& state)
{
    BenchMap map(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        map.tiles->BuildMovementGraph();
    }
}
BENCHMARK(BM_BuildMovementGraph)->Arg(10)->Arg(30)->Arg(64)->Unit(benchmark::kMicrosecond);

// One search from a new start (nothing reused from the last one).
void BM_FindPathNewStart(benchmark::State& state)
{
    BenchMap map(static_cast<int>(state.range(0)));
    // m_gridTilesX equals side, since the grid was created side by side.
    const int side = map.tiles->m_gridTilesX;
    int turn = 0;
    for (auto _ : state) {
        // The target is the last cell, (side-1, side-1), which may be empty.
        map.tiles->FindPath(map.StartNode(turn++), side * side - 1);
        benchmark::DoNotOptimize(map.tiles->m_pathLength);
    }
}
BENCHMARK(BM_FindPathNewStart)->Arg(10)->Arg(30)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
