// The game object's Update in a battle on map2, three a side, during the computer's turn. Without a window
// or GPU: the subsystems are made as Init makes them (no renderer, GL, GUI canvas or sound output), with
// the build's settings and options files. The battle is reached as a player reaches it: the map opened as
// the battle map scene event opens it, three collection characters placed with the battle cursor, the
// start sequence and the map's intro dialog played through, the party's turns left to run out, until a
// computer-controlled enemy's turn is thinking (its think delay running, before it picks a tile or a
// target). map2 brings two enemies; a third skeleton joins them before the battle starts.
// - Thinking frame: each iteration is one 25 ms frame with the think clock put back to the start of its
//   delay first, so every iteration measures that phase; the rest of the world (idle animations, camera,
//   clocks, particles) runs on from frame to frame.
// - Whole turn: each iteration is every frame of one computer turn, decisions, walk and blow included.
#include "BattleBenchContext.h"

#include "game/TeskGame.h"
#include "battle/Player.h"
#include "characters/LumexBuddy.h"
#include "core/GameEnums.h"
#include "core/GameSoundSink.h"
#include "core/Settings.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/ParticleSystem.h"
#include "scene/DialogBox.h"
#include "scene/SceneSequencer.h"
#include "skills/SkillDatabase.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int64_t kComputerTurnTicksPerSecond = 1000000;
constexpr int kComputerTurnFrameLimit = 20000;   // 500 simulated seconds to reach the computer's thinking
constexpr int kComputerTurnTurnFrameLimit = 2400;   // no turn may last over 60 simulated seconds
// The party: three characters of collection records, as a player's recruits are.
constexpr int kComputerTurnKobits[3] = {3, 14, 27};
// The third enemy's cell, beside map2's skeleton (7, 7) and bat (6, 8).
constexpr int kComputerTurnExtraFoeCell[2] = {5, 7};

// The game's state cues are not played: no sound output without a window.
struct ComputerTurnSilentSounds : GameSoundSink {
    void PlaySound(const SoundEvent&) override {}
};

// The game's console lines go to /dev/null while it lives: they are not part of the figure.
struct ComputerTurnQuietOutput {
    int saved = -1;
    ComputerTurnQuietOutput()
    {
        std::fflush(stdout);
        saved = ::dup(1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) {
            ::dup2(devNull, 1);
            ::close(devNull);
        }
    }
    ~ComputerTurnQuietOutput()
    {
        std::fflush(stdout);
        if (saved >= 0) {
            ::dup2(saved, 1);
            ::close(saved);
        }
    }
    ComputerTurnQuietOutput(const ComputerTurnQuietOutput&) = delete;
    ComputerTurnQuietOutput& operator=(const ComputerTurnQuietOutput&) = delete;
};

struct ComputerTurnBattle {
    fs::path previous = fs::current_path();
    BattleBenchContext::Images images;   // GUI images that always load, without decoding
    ComputerTurnSilentSounds sounds;
    Settings settings;
    std::unique_ptr<TeskGame> owned = std::make_unique<TeskGame>();
    TeskGame& game = *owned;
    int64_t now = 0;
    int framesToThinking = -1;
    Player* thinker = nullptr;
    std::string failure;

    ComputerTurnBattle()
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        fs::current_path(fs::canonical("/proc/self/exe").parent_path().parent_path());
        SetGpuMode(GPU_MODE__OFF);
        std::srand(7);
        settings.ReadSettings();
        settings.ReadOptions();
        MakeSubsystems();
        if (OpenBattleAndPlace() && PlayToComputerThinking()) {
            thinker = game.m_characterManager->m_currentCharacter;
        }
    }

    ~ComputerTurnBattle()
    {
        game.DestroyCharacterManager();
        game.DestroyActionQueue();
        game.DestroyItemStore();
        delete game.m_skillDatabase;
        game.m_skillDatabase = nullptr;
        game.DestroyTileManager();
        game.DestroyFloatingTextManager();
        game.DestroySceneSequencer();
        game.DestroyDialogBox();
        game.DestroyActionEventTimeline();
        game.DestroyProjectileManager();
        game.DestroyTrailManager();
        game.DestroyParticleSystem();
        game.DestroyWorldObjects();
        game.DestroyInstanceRenderer();
        game.DestroyRenderer();
        game.DestroyViewerModel();
        game.ShutdownCollectionDatabase();
        game.m_settings = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
        fs::current_path(previous);
    }

    ComputerTurnBattle(const ComputerTurnBattle&) = delete;
    ComputerTurnBattle& operator=(const ComputerTurnBattle&) = delete;

    // Init's steps that need no window, GL or GUI canvas, in Init's order.
    void MakeSubsystems()
    {
        game.m_settings = &settings;
        game.m_windowWidth = settings.m_windowWidth;
        game.m_windowHeight = settings.m_windowHeight;
        game.m_guiImageLoader = &images;
        // Frames of exactly 25 ms, the world running from the first one.
        game.m_counterFrequency = kComputerTurnTicksPerSecond;
        game.m_counterSource = [this] { return now; };
        game.m_previousCounter = 0;
        game.m_worldHold = WorldHold {false, 0.0f, 0.0f};
        game.m_mouseControls = true;
        game.CreateCamera();
        game.CreateProjection();
        game.CreateLight();
        game.CreateInstanceRenderer();
        game.CreateParticleSystem();
        game.CreateActionEventTimeline();
        game.CreateProjectileManager();
        game.CreateWorldObjects();
        game.CreateTileManager();
        game.CreateCharacterManager();
        game.LinkTilezonesToLevelLoading();
        game.CreateActionQueue();
        game.CreateItemStore();
        game.m_skillDatabase = new SkillDatabase(game.m_particleSystem);
        game.CreateTrailManager();
        game.CreateFloatingTextManager();
        game.CreateSceneSequencer();
        game.CreateDialogBox();
        // The GUI step's image loader for the maps, chests, equipment and skill icons.
        game.m_tileManager->m_guiImageLoader = &images;
        game.m_objectManager->m_guiImageLoader = &images;
        game.m_itemManager->m_guiImageLoader = &images;
        game.m_skillDatabase->m_guiImageLoader = &images;
        game.ApplyStartupOptions(settings);
        // The single-player setting, as the game without the online-only flag runs it.
        game.m_onlineOnlyBuild = false;
        game.m_releaseRules = false;
        game.m_freeCamera = true;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_gameSounds = &sounds;
        game.SetGameState(GAME_STATE__BATTLE);
        game.SetCameraMode(CAMERA_MODE__FOLLOW_CHARACTER);
        game.StartCollectionViewer();
        game.m_tileManager->ImportMapInfo(game.m_mapName);
        game.m_dialogBox->LoadImages();
        game.m_skillDatabase->Build();
        game.m_itemManager->RegisterItemTypes();
        game.BuildItemTables();
        for (int index : kComputerTurnKobits) {
            game.m_characterManager->AddToPartyRoster(game.m_characterManager->CreateKobitCharacter(index));
        }
    }

    void Frame()
    {
        now += kComputerTurnTicksPerSecond / 40;
        game.Update();
    }

    // map2 opened as the battle map, a third enemy beside its two, the party placed on its first three
    // start tiles by the cursor.
    bool OpenBattleAndPlace()
    {
        game.m_mapName = "map2";
        SceneEvent battleMap;
        battleMap.m_type = SCENE_EVENT__BATTLE_MAP;
        game.FireSceneEvent(battleMap);
        TileManager& tiles = *game.m_tileManager;
        if (game.m_gameState != GAME_STATE__SETUP_BATTLE || tiles.m_team1PlacementTiles.size() < 3) {
            failure = "map2's placement did not open with three start tiles";
            return false;
        }
        const int x = kComputerTurnExtraFoeCell[0];
        const int y = kComputerTurnExtraFoeCell[1];
        if (!tiles.GetTileAt(x, y)) {
            failure = "map2 has no tile for the third enemy";
            return false;
        }
        Player* foe = game.m_characterManager->CreateCharacter("player/skeleton1", "portrait_5", "Temple Guard", 1, 2, 2,
                                                               2.5f, glm::vec4(0.9f, 0.9f, 0.85f, 1.0f), -1);
        const glm::vec3 at(x * 2.4f + 1.2f, 0.225f, y * 2.4f + 1.2f);
        foe->m_position = foe->m_startPosition = foe->m_pathTarget = at;
        foe->m_startFacing = glm::vec3(0.0f, 0.0f, -1.0f);
        foe->m_currentNode = x + y * tiles.m_gridTilesX;
        foe->ResetForBattle();
        game.m_characterManager->m_characters.push_back(foe);

        // The cursor keys place (the mouse would pick the tile under the pointer).
        game.m_mouseControls = false;
        const std::vector<Tile*> starts(tiles.m_team1PlacementTiles.begin(), tiles.m_team1PlacementTiles.begin() + 3);
        for (Tile* start : starts) {
            for (int i = 0; i < 400 && game.IsCameraMoving(); ++i) {
                Frame();
            }
            game.MoveCursor(start->gridCoords[0], start->gridCoords[1]);
            Frame();
            game.PlaceCharacterOnTile();
        }
        game.m_mouseControls = true;
        if (game.m_placedCount != 3 || game.m_gameState != GAME_STATE__BATTLE) {
            failure = "the party was not placed on map2 (" + std::to_string(game.m_placedCount) + " placed)";
            return false;
        }
        return true;
    }

    // Frames until a computer-controlled enemy's turn is in its think delay; the intro dialog read
    // through, each party turn left to run out.
    bool PlayToComputerThinking()
    {
        CharacterManager& characters = *game.m_characterManager;
        for (int frame = 0; frame < kComputerTurnFrameLimit; ++frame) {
            Frame();
            if (game.m_gameState == GAME_STATE__DIALOG && game.m_dialogBox) {
                game.m_dialogBox->Advance();
                continue;
            }
            Player* current = characters.m_currentCharacter;
            if (game.m_gameState != GAME_STATE__BATTLE || !game.m_battleStarted || !current) {
                continue;
            }
            if (current->m_team == 0 && game.m_turnState == TURN_STATE__MENU_SELECT) {
                game.m_turnTimeLeft = 0.0f;
                continue;
            }
            if (IsThinking(*current)) {
                framesToThinking = frame + 1;
                return true;
            }
        }
        failure = "no computer turn was thinking within " + std::to_string(kComputerTurnFrameLimit) + " frames";
        return false;
    }

    bool IsThinking(const Player& current) const
    {
        const int state = game.m_turnState;
        return current.m_team == 1 && current.IsAIControlled() && game.AllowsAIStep() && !current.m_pathActive &&
               (state == TURN_STATE__MENU_SELECT || state == TURN_STATE__NO_ACTION) &&
               current.m_aiThinkTimer > 0.0f && current.m_aiThinkTimer <= current.m_aiThinkDelay;
    }
};

// What the battle holds, as counters beside the figure.
void ComputerTurnSceneCounters(benchmark::State& state, const TeskGame& game)
{
    int characters = 0;
    int collectionModels = 0;
    for (const Player* p : game.m_characterManager->m_characters) {
        characters += !p->m_removed;
        collectionModels += p->m_lumexBuddy && p->m_lumexBuddy->m_record;
    }
    size_t tiles = 0;
    for (const auto& zone : game.m_tileManager->m_tilezones) {
        tiles += zone->tiles.size();
    }
    state.counters["characters"] = characters;
    state.counters["collection_models"] = collectionModels;
    state.counters["tiles"] = static_cast<double>(tiles);
    state.counters["objects"] =
        static_cast<double>(game.m_objectManager->m_objects.size() + game.m_objectManager->m_interactableObjects.size());
}

// Each iteration: one frame of the computer's think delay (the clock put back to its start first).
void BM_ComputerTurnThinkingFrame(benchmark::State& state)
{
    ComputerTurnQuietOutput quiet;
    ComputerTurnBattle battle;
    if (!battle.thinker) {
        state.SkipWithError(battle.failure.c_str());
        return;
    }
    Player& thinker = *battle.thinker;
    TeskGame& game = battle.game;
    const int turnState = game.m_turnState;
    int leftThinking = 0;
    for (auto _ : state) {
        thinker.m_aiThinkTimer = 0.0f;
        battle.Frame();
        leftThinking += game.m_characterManager->m_currentCharacter != &thinker || !battle.IsThinking(thinker);
    }
    if (leftThinking > 0) {
        state.SkipWithError("a frame left the computer's thinking");
        return;
    }
    ComputerTurnSceneCounters(state, game);
    state.counters["frames_to_thinking"] = battle.framesToThinking;
    state.SetLabel("map2, " + thinker.GetNameId() + " thinking in " +
                   (turnState == TURN_STATE__MENU_SELECT ? "MENU_SELECT" : "NO_ACTION"));
}
BENCHMARK(BM_ComputerTurnThinkingFrame)->Unit(benchmark::kMicrosecond);

// Each iteration: one whole computer turn, every frame from its first thinking frame until the next
// character's turn (its decisions, the walk, the blow, the hit and the facing), timed frame by frame; the
// iteration's time is the turn's mean frame; p99_frame_us and max_frame_us are over every timed frame (a
// single frame's wall time also takes whatever else the machine does meanwhile). Between turns
// (untimed) the party's turns run out, and a decided battle is set up again.
void BM_ComputerTurnWholeTurnFrames(benchmark::State& state)
{
    ComputerTurnQuietOutput quiet;
    auto battle = std::make_unique<ComputerTurnBattle>();
    std::vector<double> frameSeconds;
    double frames = 0.0;
    double turns = 0.0;
    double rebuilt = 0.0;
    for (auto _ : state) {
        if (!battle->thinker) {
            state.SkipWithError(battle->failure.c_str());
            return;
        }
        TeskGame& game = battle->game;
        Player* thinker = battle->thinker;
        double total = 0.0;
        int count = 0;
        while (game.m_characterManager->m_currentCharacter == thinker && !game.m_battleLost && !game.m_battleWon &&
               count < kComputerTurnTurnFrameLimit) {
            const auto start = std::chrono::steady_clock::now();
            battle->Frame();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += seconds;
            frameSeconds.push_back(seconds);
            ++count;
        }
        if (count >= kComputerTurnTurnFrameLimit) {
            state.SkipWithError("a computer turn lasted over 60 simulated seconds");
            return;
        }
        state.SetIterationTime(total / count);
        frames += count;
        turns += 1.0;
        // The next computer turn, in this battle or a new one.
        if (game.m_battleLost || game.m_battleWon || !battle->PlayToComputerThinking()) {
            battle.reset();
            battle = std::make_unique<ComputerTurnBattle>();
            rebuilt += 1.0;
        } else {
            battle->thinker = game.m_characterManager->m_currentCharacter;
        }
    }
    if (battle) {
        ComputerTurnSceneCounters(state, battle->game);
    }
    state.counters["frames_per_turn"] = turns > 0.0 ? frames / turns : 0.0;
    if (!frameSeconds.empty()) {
        std::sort(frameSeconds.begin(), frameSeconds.end());
        state.counters["p99_frame_us"] = frameSeconds[frameSeconds.size() * 99 / 100] * 1e6;
        state.counters["max_frame_us"] = frameSeconds.back() * 1e6;
    }
    state.counters["battles_set_up_again"] = rebuilt;
    state.SetLabel("map2, mean frame of a computer turn");
}
// A fixed count of turns: the untimed frames between them outweigh the timed ones many times over.
BENCHMARK(BM_ComputerTurnWholeTurnFrames)->UseManualTime()->Iterations(60)->Unit(benchmark::kMicrosecond);

} // namespace
