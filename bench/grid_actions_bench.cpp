// The target preview of an aimed action, run every aiming frame: a radius-5 diamond around the cursor
// tile on a 30 x 30 map of nine 10 x 10 zones, one nearest-tile search per area point, with eight
// characters about and an attack list of every tile within 8 cells of the actor.
#include "GrassTileWorld.h"

#include "game/TeskGame.h"
#include "battle/Player.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"
#include "skills/Skill.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

struct AimingMap {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    TeskGame game;
    std::unique_ptr<CharacterManager> manager;
    std::vector<std::unique_ptr<Player>> characters;
    Skill area;

    AimingMap()
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        world.BuildZonedGrid(30, 10);
        manager = std::make_unique<CharacterManager>(nullptr, world.tiles.get(), nullptr);
        game.m_tileManager = world.tiles.get();
        game.m_characterManager = manager.get();
        game.m_gameMode = GAME_MODE__GAME;
        game.m_mouseControls = false;
        area.m_rangeShape = 0;
        area.m_targetsTeam0 = false;
        area.m_targetsTeam1 = true;
        const int cells[8][2] = {{15, 15}, {18, 15}, {20, 17}, {19, 12}, {16, 20}, {22, 15}, {14, 18}, {21, 19}};
        for (int i = 0; i < 8; ++i) {
            characters.push_back(std::make_unique<Player>(nullptr, manager.get(), "player/warrior", "portrait_2", true,
                                                          "aimer", 2.5f, -1));
            Player* p = characters.back().get();
            p->m_currentNode = cells[i][0] + cells[i][1] * 30;
            p->m_tile = world.tiles->GetTileAt(cells[i][0], cells[i][1]);
            p->m_position = p->m_tile->position;
            p->m_team = i < 3 ? 0 : 1;
            manager->m_characters.push_back(p);
        }
        Player* actor = characters.front().get();
        actor->m_selectedSkill = &area;
        actor->m_progress.m_areaRadius = 5;
        manager->m_currentCharacter = actor;
        for (int x = 0; x < 30; ++x) {
            for (int y = 0; y < 30; ++y) {
                if (std::abs(x - 15) + std::abs(y - 15) <= 8) {
                    world.tiles->m_attackTiles.push_back(world.tiles->GetTileAt(x, y));
                }
            }
        }
        world.tiles->SetCursorGridPosition(19, 16);
    }

    ~AimingMap()
    {
        game.m_tileManager = nullptr;
        game.m_characterManager = nullptr;
        manager->m_characters.clear();
        manager->m_currentCharacter = nullptr;
        characters.clear();
        manager.reset();
        std::filesystem::current_path(previous);
    }
};

void BM_CollectActionTargets(benchmark::State& state)
{
    AimingMap map;
    bool any = false;
    for (auto _ : state) {
        map.game.CollectActionTargets(any);
        benchmark::DoNotOptimize(any);
    }
    state.counters["targets"] = static_cast<double>(map.game.m_actionTargets.size());
}
BENCHMARK(BM_CollectActionTargets)->Unit(benchmark::kMicrosecond);

} // namespace
