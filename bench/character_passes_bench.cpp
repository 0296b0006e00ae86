// The battle characters' scene markers and model passes, without a GPU: the target arrows' pieces
// along a 20-step path on a 64 x 64 grid (one nearest-tile lookup per step through the tile manager's
// index) against a scan of every tile of every tilezone per step; and the four model passes of 16
// assembled Kobits (placement matrices and part walks; the GL calls themselves are skipped), bare and
// as battle characters that wear them.
#include "GeneratedKobits.h"
#include "game/TeskGame.h"
#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GuiImageLoader.h"
#include "party/CharacterManager.h"
#include "characters/CharacterIndicators.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "render/InstanceRenderer.h"
#include "render/ModelMesh.h"
#include "render/QbtMatrix.h"
#include "world/NearestTileIndex.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kSide = 64;
constexpr int kZoneSide = 16;
const char* const kTileModel = "media/assets/qbt/tileset/grass/0_empty_1.qbt";

// A 64 x 64 grid in 16 tilezones of 16 x 16, with a path of 20 steps found from (0, 0) to (10, 10).
struct PathGrid {
    Camera camera {nullptr};
    std::unique_ptr<InstanceRenderer> instances;
    QbtMatrix matrix;
    std::unique_ptr<TileManager> tiles;

    PathGrid()
    {
        SetGpuMode(GPU_MODE__OFF);
        instances = std::make_unique<InstanceRenderer>(nullptr, &camera);
        matrix.size = glm::uvec3(1, 1, 1);
        matrix.colours = {0xFF00FF00u};
        matrix.masks = {0x7Eu};
        CountMatrixFaces(matrix);
        BuildMatrixMesh(matrix);
        instances->GetOrCreateTemplate(kTileModel, &matrix, 20000, 1);
        tiles = std::make_unique<TileManager>(nullptr, instances.get(), &camera);
        tiles->CreateGrid(kSide, kSide);
        tiles->AllocateTileCache(kSide, kSide);
        for (int zx = 0; zx < kSide / kZoneSide; ++zx) {
            for (int zy = 0; zy < kSide / kZoneSide; ++zy) {
                Tilezone* zone = tiles->CreateTilezone(tiles->GridToWorld(zx * kZoneSide, zy * kZoneSide), zx, zy, false);
                for (int x = zx * kZoneSide; x < (zx + 1) * kZoneSide; ++x) {
                    for (int y = zy * kZoneSide; y < (zy + 1) * kZoneSide; ++y) {
                        const float height = static_cast<float>((x * 7 + y * 3) % 3) * 0.5f;
                        Tile* t = tiles->CreateTile(kTileModel, tiles->GridToWorld(x, y) + glm::vec3(0.0f, height, 0.0f),
                                                    glm::vec3(0.0f), 0.075f, x, y, -1, false, TILESET__GRASS);
                        zone->tiles.push_back(t);
                        tiles->SetGridTile(x, y, t);
                    }
                }
            }
        }
        tiles->BuildMovementGraph();
        tiles->FindPath(0, 10 + 10 * kSide);
    }
    ~PathGrid()
    {
        tiles.reset();
        instances.reset();
        SetGpuMode(GPU_MODE__AUTO);
    }
};

void BM_TargetArrowPieces(benchmark::State& state)
{
    PathGrid grid;
    std::vector<TargetPiece> pieces;
    for (auto _ : state) {
        PlaceTargetPieces(*grid.tiles, 0, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.counters["steps"] = grid.tiles->m_pathLength + 1;
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_TargetArrowPieces)->Unit(benchmark::kMicrosecond);

// The long-step searches alone, as a scan of every tile of every tilezone per step.
void BM_TargetArrowLongStepScan(benchmark::State& state)
{
    PathGrid grid;
    TileManager& tiles = *grid.tiles;
    for (auto _ : state) {
        for (int32_t i = 0; i <= tiles.m_pathLength; ++i) {
            const int32_t node = i < tiles.m_pathLength ? tiles.m_path[i + 1] : 0;
            const Tile* from = tiles.GetTileAt(node % kSide, node / kSide);
            benchmark::DoNotOptimize(ScanNearestTile(tiles.m_tilezones, from->position, 2.0f, true));
        }
    }
}
BENCHMARK(BM_TargetArrowLongStepScan)->Unit(benchmark::kMicrosecond);

// The camera and light of the passes: camera distance 10, so a shadow extent of 12.
struct PassScene {
    Camera camera {nullptr};
    Light light;
    glm::vec3 eye {10.0f, 20.0f, 10.0f};
    glm::vec3 target {0.0f};
    PassScene() { camera.m_distance = 10.0f; }
};

// The i-th of 16 Kobits in a 4 x 4 formation, one cell apart.
void PlaceInFormation(LumexBuddy& k, int i)
{
    k.m_position = glm::vec3(static_cast<float>(i % 4) * 2.4f, 0.0f, static_cast<float>(i / 4) * 2.4f);
    k.UpdateModelMatrix();
    k.UpdateCompanionModelMatrix();
}

// The four passes of 16 Kobits, as the battle's frame makes them.
void BM_KobitPasses(benchmark::State& state)
{
    GeneratedKobits generated(GAME_MODE__GAME, true);
    std::vector<std::unique_ptr<LumexBuddy>> kobits;
    for (int i = 0; i < 16; ++i) {
        kobits.push_back(std::make_unique<LumexBuddy>(nullptr, &generated.database, 0.5f, &generated.context));
        kobits.back()->SetFromRecord(i * 37);
        PlaceInFormation(*kobits.back(), i);
    }
    PassScene s;
    for (auto _ : state) {
        for (size_t i = 0; i < kobits.size(); ++i) {
            LumexBuddy& k = *kobits[i];
            k.RenderShadowDepth(s.eye, s.target, 12.0f);
            k.RenderLit(s.camera, s.light, s.eye, s.target, 12.0f, 0, static_cast<int>(i) + 2);
            k.RenderOutline(s.camera, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), static_cast<int>(i) + 2, 0.0025f);
            k.RenderMask(s.camera, s.light, s.eye, s.target, 12.0f, 0);
        }
    }
    int withRecord = 0;
    for (const auto& k : kobits) {
        withRecord += k->m_record ? 1 : 0;
    }
    state.counters["kobits_with_record"] = withRecord;
    kobits.clear();
}
BENCHMARK(BM_KobitPasses)->Unit(benchmark::kMicrosecond);

// Image handles without files: the images are not what is measured.
struct PassBenchImages : GuiImageLoader {
    int next = 0;
    bool LoadImage(const std::string&, int& imageHandle) override
    {
        imageHandle = ++next;
        return true;
    }
    void DeleteImage(int) override {}
};

// The same four passes through 16 battle characters wearing their Kobits (skip tests, status checks
// and the drawing decision on top of the model passes).
void BM_KobitCharacterPasses(benchmark::State& state)
{
    GeneratedKobits generated(GAME_MODE__GAME, true);
    PassBenchImages images;
    GuiImageLoader* loader = &images;
    LumexBuddyDatabase* database = &generated.database;
    CharacterContext context;
    context.guiImageLoader = &loader;
    context.lumexBuddyDatabase = &database;
    context.lumexBuddyContext = &generated.context;
    CharacterManager manager(nullptr, nullptr, nullptr);
    manager.m_context = &context;
    std::vector<std::unique_ptr<Player>> characters;
    // The construction's import and missing-placement lines are not the benchmark's output.
    std::ostringstream quiet;
    auto* out = std::cout.rdbuf(quiet.rdbuf());
    std::fflush(stdout);
    const int savedStdout = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    for (int i = 0; i < 16; ++i) {
        characters.push_back(
            std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true, "bench", 2.5f, i * 37));
        PlaceInFormation(*characters.back()->m_lumexBuddy, i);
    }
    std::fflush(stdout);
    dup2(savedStdout, 1);
    close(savedStdout);
    close(devNull);
    std::cout.rdbuf(out);
    PassScene s;
    for (auto _ : state) {
        for (size_t i = 0; i < characters.size(); ++i) {
            Player& p = *characters[i];
            p.RenderShadowDepth(s.camera, s.eye, s.target);
            p.RenderLit(s.camera, s.light, s.eye, s.target, 0, static_cast<int>(i) + 2);
            p.RenderOutline(s.camera, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), static_cast<int>(i) + 2);
            p.RenderMask(s.camera, s.light, s.eye, s.target, 0);
        }
    }
    int withRecord = 0;
    for (const auto& p : characters) {
        withRecord += p->GetLumexBuddyRecord() ? 1 : 0;
    }
    state.counters["kobits_with_record"] = withRecord;
    characters.clear();
}
BENCHMARK(BM_KobitCharacterPasses)->Unit(benchmark::kMicrosecond);

} // namespace
