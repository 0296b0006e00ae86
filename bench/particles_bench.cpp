// Particle collision over a region of nine 10 x 10 tilezones: the nearest-tile lookup of 500 particles
// as a scan of every tile against the tile manager's indexed lookup (rebuilt every frame, as the
// frame update does), and the particle update of 500 colliding particles that uses it.
#include "render/GpuMode.h"
#include "render/ParticleSystem.h"
#include "world/NearestTileIndex.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

// The region holds nine zones of 100 tiles each (900 tiles) and one random point per particle
// slot. Seed 7 gives the same layout on every run.
struct Region {
    std::unique_ptr<TileManager> tiles;
    std::vector<glm::vec3> points;

    Region()
    {
        // The GPU mode is switched off before the TileManager is constructed.
        SetGpuMode(GPU_MODE__OFF);
        tiles = std::make_unique<TileManager>(nullptr, nullptr, nullptr);
        std::mt19937 random(7u);
        std::uniform_real_distribution<float> height(0.0f, 3.0f);
        for (int zx = 0; zx < 3; ++zx) {
            for (int zz = 0; zz < 3; ++zz) {
                // For zx = zz = 0 the centre is (12, 0, 12). Tiles sit at offsets from -10.8 to
                // 10.8, 2.4 apart, so the nine zones together span 0 to 72 on both x and z.
                const glm::vec3 centre(24.0f * zx + 12.0f, 0.0f, 24.0f * zz + 12.0f);
                Tilezone* zone = tiles->CreateTilezone(centre, zx, zz, false);
                for (int x = 0; x < 10; ++x) {
                    for (int z = 0; z < 10; ++z) {
                        // The tiles are created directly and only listed in their zone. They are
                        // never placed in a grid.
                        Tile* t = new Tile();
                        t->position = centre + glm::vec3(x * 2.4f + 1.2f - 12.0f, height(random), z * 2.4f + 1.2f - 12.0f);
                        zone->tiles.push_back(t);
                    }
                }
            }
        }
        // The points cover the same 0 to 72 span as the tiles, at the same heights of 0 to 3.
        std::uniform_real_distribution<float> across(0.0f, 72.0f);
        for (int i = 0; i < ParticleSystem::kCapacity; ++i) {
            points.emplace_back(across(random), height(random), across(random));
        }
    }
};

// The function-local static is built once, on the first call. All three collision benchmarks then
// share one identical region.
Region& SharedRegion()
{
    static Region region;
    return region;
}

void BM_ParticleCollisionPlainScan(benchmark::State& state)
{
    Region& region = SharedRegion();
    for (auto _ : state) {
        for (const glm::vec3& p : region.points) {
            // Each call scans every zone's tiles. It passes the same radius and flag as the
            // indexed lookup, so the two timings measure the same query.
            benchmark::DoNotOptimize(ScanNearestTile(region.tiles->m_tilezones, p, 2.0f, true));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(region.points.size()));
}
BENCHMARK(BM_ParticleCollisionPlainScan)->Unit(benchmark::kMicrosecond);

// The layout is marked changed at the start of every iteration, so any rebuild that
// FindNearestTile performs after a change falls inside the timing.
void BM_ParticleCollisionIndexed(benchmark::State& state)
{
    Region& region = SharedRegion();
    for (auto _ : state) {
        region.tiles->MarkTileLayoutChanged();   // what each frame's tile update does
        for (const glm::vec3& p : region.points) {
            benchmark::DoNotOptimize(region.tiles->FindNearestTile(p, 2.0f, true));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(region.points.size()));
}
BENCHMARK(BM_ParticleCollisionIndexed)->Unit(benchmark::kMicrosecond);

void BM_ParticleUpdate500Colliding(benchmark::State& state)
{
    Region& region = SharedRegion();
    ParticleSystem particles(nullptr);
    particles.m_tileManager = region.tiles.get();
    // One particle is spawned at each region point, all with the same velocity.
    for (const glm::vec3& p : region.points) {
        particles.SpawnParticle(p, glm::vec3(0.3f, 0.2f, 0.1f), glm::vec3(0.0f), glm::vec4(1.0f), 0.05f, 1e9f, 0.0f,
                                false, true);
    }
    for (auto _ : state) {
        region.tiles->MarkTileLayoutChanged();
        particles.Update(0.016f);
    }
    // The count assumes that all kCapacity slots were filled by the spawn loop.
    state.SetItemsProcessed(state.iterations() * ParticleSystem::kCapacity);
}
BENCHMARK(BM_ParticleUpdate500Colliding)->Unit(benchmark::kMicrosecond);

// No tile manager is set here. The particles sit along x at 0 to kCapacity - 1.
void BM_ParticleInstanceUpload500(benchmark::State& state)
{
    ParticleSystem particles(nullptr);
    for (int i = 0; i < ParticleSystem::kCapacity; ++i) {
        particles.SpawnParticle(glm::vec3(static_cast<float>(i), 0.0f, 0.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f),
                                glm::vec4(1.0f), 0.05f, 1e9f, 0.0f, false, false);
    }
    for (auto _ : state) {
        particles.Update(0.016f);
        // PrepareInstanceBuffers runs after Update, on the positions Update has just produced.
        particles.PrepareInstanceBuffers();
    }
}
BENCHMARK(BM_ParticleInstanceUpload500)->Unit(benchmark::kMicrosecond);

} // namespace
