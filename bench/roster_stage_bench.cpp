// Building the party roster's stage for a roster of 300, as a rebuild does: the previous stage torn
// down, an n x n grid of 90,000 cells with its movement graph, 300 floor tiles with their underside
// stacks, the turn order over 300 characters and the 36 backdrop tiles. Without a GPU; run from the
// build folder (the tilesets and the character model come from its media tree).
#include "BattleBenchContext.h"
#include "game/TeskGame.h"
#include "AudioManager/SoundEvent.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/InstanceRenderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct RosterStageWorld {
    std::filesystem::path previous = std::filesystem::current_path();
    BattleBenchContext::Images images;   // GUI images that always load
    Light light;
    TeskGame game;

    explicit RosterStageWorld(int members)
    {
        // The bench executable lives in <build>/bench/.
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        SetGpuMode(GPU_MODE__OFF);
        game.m_guiImageLoader = &images;
        game.m_light = &light;
        game.m_camera = new Camera(nullptr);
        game.m_cameraPresets[0] = glm::vec3(14.0f, 14.0f, 16.0f);
        game.m_instanceRenderer = new InstanceRenderer(nullptr, game.m_camera);
        game.CreateParticleSystem();
        game.CreateWorldObjects();
        game.CreateTileManager();
        game.CreateCharacterManager();
        game.CreateActionQueue();
        game.m_characterManager->m_playSound = [](SoundEvent) {};
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameState = GAME_STATE__NO_STATE;
        for (int i = 0; i < members; ++i) {
            Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2",
                                                                 "member" + std::to_string(i), 0, 0, 0, 2.5f,
                                                                 glm::vec4(1.0f), -1);
            game.m_characterManager->AddToPartyRoster(p);
        }
    }

    ~RosterStageWorld()
    {
        game.DestroyCharacterManager();
        game.DestroyActionQueue();
        game.DestroyTileManager();
        game.DestroyWorldObjects();
        game.DestroyParticleSystem();
        delete game.m_instanceRenderer;
        game.m_instanceRenderer = nullptr;
        delete game.m_camera;
        game.m_camera = nullptr;
        game.m_light = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
        std::filesystem::current_path(previous);
    }

    RosterStageWorld(const RosterStageWorld&) = delete;
    RosterStageWorld& operator=(const RosterStageWorld&) = delete;
};

void BM_BuildPartyRosterStage(benchmark::State& state)
{
    std::srand(27);
    RosterStageWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.game.BuildPartyRosterStage();
    }
    const TileManager& tiles = *world.game.m_tileManager;
    size_t stageTiles = 0;
    for (const auto& zone : tiles.m_tilezones) {
        stageTiles += zone->tiles.size();
    }
    state.counters["gridCells"] = static_cast<double>(tiles.m_nodeCount);
    state.counters["tiles"] = static_cast<double>(stageTiles);
    state.counters["characters"] = static_cast<double>(world.game.m_characterManager->m_characters.size());
}

} // namespace

BENCHMARK(BM_BuildPartyRosterStage)->Arg(5)->Arg(300)->Unit(benchmark::kMillisecond);
