// The marked areas of the queue of charged actions: four actions that follow characters (radius 5,
// recomputed at every refresh because their characters move) on a 30 x 30 map of nine 10 x 10 zones.
#include "GrassTileWorld.h"

#include "battle/Player.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "skills/Skill.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct ChargedActionMap {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    std::unique_ptr<CharacterManager> manager;
    std::unique_ptr<ActionQueue> queue;
    std::vector<std::unique_ptr<Player>> characters;
    Skill area;

    ChargedActionMap()
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        // 30 x 30 tiles in zones of 10 gives three zones per side, nine zones in all.
        world.BuildZonedGrid(30, 10);
        manager = std::make_unique<CharacterManager>(nullptr, world.tiles.get(), nullptr);
        queue = std::make_unique<ActionQueue>(manager.get(), world.tiles.get(), nullptr);
        area.m_rangeShape = 0;
        area.m_areaHitsAll = true;
        // One cell in each corner zone: (6, 6), (22, 7), (8, 21) and (23, 23).
        const int cells[4][2] = {{6, 6}, {22, 7}, {8, 21}, {23, 23}};
        for (const auto& cell : cells) {
            characters.push_back(std::make_unique<Player>(nullptr, manager.get(), "player/warrior", "portrait_2", true,
                                                          "caster", 2.5f, -1));
            Player* p = characters.back().get();
            p->m_tile = world.tiles->GetTileAt(cell[0], cell[1]);
            p->m_position = p->m_tile->position;
            p->m_selectedSkill = &area;
            // Each character marks an area of radius 5 around itself when the queue refreshes.
            p->m_progress.m_areaRadius = 5;
            // The manager's list only borrows the characters; `characters` owns them.
            manager->m_characters.push_back(p);
        }
        for (size_t i = 0; i < characters.size(); ++i) {
            Player* actor = characters[i].get();
            // Each character acts with itself as actor and targets the next one, wrapping around
            // so that the fourth targets the first.
            queue->AddAction(0, actor, actor, nullptr, characters[(i + 1) % characters.size()].get(), &area, false,
                             false);
        }
    }

    ~ChargedActionMap()
    {
        // The queue goes first, and the manager's list is cleared before the characters it points
        // at are destroyed.
        queue.reset();
        manager->m_characters.clear();
        characters.clear();
        manager.reset();
        std::filesystem::current_path(previous);
    }
};

void BM_RefreshMarkedTiles(benchmark::State& state)
{
    ChargedActionMap map;
    for (auto _ : state) {
        map.queue->RefreshMarkedTiles(false, nullptr);
        benchmark::DoNotOptimize(map.world.tiles->m_markedTiles.data());
    }
    // Read after the loop, so the counter reports the marked tiles of the last refresh.
    state.counters["tiles"] = static_cast<double>(map.world.tiles->m_markedTiles.size());
}
BENCHMARK(BM_RefreshMarkedTiles)->Unit(benchmark::kMicrosecond);

} // namespace
