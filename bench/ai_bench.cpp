// The computer's turn on a full board, driven through the game as in play: the frames that compute the
// movement tiles, pick the target and the destination, compute the attack tiles, and aim with the
// target preview; and the four in one iteration, a bound on the costliest single frame. Boards of
// 10 x 10 with 20 characters and 30 x 30 with 40, the teams facing each other.
#include "BattleBenchContext.h"
#include "GrassTileWorld.h"

#include "game/TeskGame.h"
#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/CharacterManager.h"
#include "render/QbtModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

namespace {

// Takes every character it is given: the decisions are still written, only not shown.
struct AIBenchDiscard : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
};

enum AIBenchStep { AI_BENCH__MOVEMENT_TILES, AI_BENCH__DESTINATION, AI_BENCH__ATTACK_TILES, AI_BENCH__AIM, AI_BENCH__ALL };

constexpr float kAIBenchFrame = 0.025f;

struct AIBoard {
    std::filesystem::path previous = std::filesystem::current_path();
    GrassTileWorld world;
    BattleBenchContext::Images images;
    GuiImageLoader* loader = &images;
    CharacterContext context;
    TeskGame game;
    std::unique_ptr<CharacterManager> manager;
    std::vector<std::unique_ptr<Player>> characters;
    Player* ai = nullptr;
    Player* target = nullptr;
    int startX = 0;
    int startY = 0;

    // Two rows of each team across the board's middle; the computer's character stands in its team's
    // front row, an opponent right in front of it.
    AIBoard(int side, int count)
    {
        // The build tree holds media/ (the bench executable lives in <build>/bench/).
        std::filesystem::current_path(std::filesystem::canonical("/proc/self/exe").parent_path().parent_path());
        world.BuildZonedGrid(side, side < 10 ? side : 10);
        context.guiImageLoader = &loader;
        manager = std::make_unique<CharacterManager>(nullptr, world.tiles.get(), nullptr);
        manager->m_context = &context;
        manager->m_objectManager = world.objects.get();
        manager->m_battleAIHost = &game;
        world.tiles->m_characterManager = manager.get();
        game.m_tileManager = world.tiles.get();
        game.m_characterManager = manager.get();
        game.m_gameMode = GAME_MODE__GAME;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_mouseControls = false;
        const int perTeam = count / 2;
        const int middle = side / 2;
        for (int i = 0; i < count; ++i) {
            const int team = i < perTeam ? 0 : 1;
            const int n = team == 0 ? i : i - perTeam;
            const int x = (n % side + side / 4) % side;
            const int rowOffset = n / side + (n % side >= side / 2 ? 1 : 0);
            const int y = team == 0 ? middle - 1 - rowOffset : middle + rowOffset;
            characters.push_back(std::make_unique<Player>(nullptr, manager.get(), "player/warrior", "portrait_2", true,
                                                          std::string("c").append(std::to_string(i)), 2.5f, -1));
            Player* p = characters.back().get();
            p->m_tileManager = world.tiles.get();
            p->m_objectManager = world.objects.get();
            p->m_team = team;
            p->m_progress.m_movement = 4;
            p->m_currentNode = x + y * side;
            p->m_tile = world.tiles->GetTileAt(x, y);
            p->m_position = p->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f);
            manager->m_characters.push_back(p);
        }
        ai = characters[static_cast<size_t>(perTeam)].get();
        ai->m_aiControlled = true;
        manager->m_currentCharacter = ai;
        int y = 0;
        world.tiles->NodeToGrid(ai->m_currentNode, startX, y);
        startY = y;
        for (const auto& p : characters) {
            if (p->m_team == 0 && p->m_tile == world.tiles->GetTileAt(startX, startY - 1)) {
                target = p.get();
            }
        }
    }

    ~AIBoard()
    {
        world.tiles->m_characterManager = nullptr;
        game.m_tileManager = nullptr;
        game.m_characterManager = nullptr;
        manager->m_battleAIHost = nullptr;
        manager->m_characters.clear();
        manager->m_currentCharacter = nullptr;
        characters.clear();
        manager.reset();
        std::filesystem::current_path(previous);
    }

    // One frame of the computer's turn in the TurnState, its think delay over and its plan as the step
    // would find it.
    void Frame(int turnState, bool canMove, bool planned)
    {
        game.m_turnState = turnState;
        ai->m_canMove = canMove;
        ai->m_canAct = true;
        ai->m_aiThinkTimer = 1.0f;
        ai->m_aiThinkDelay = 0.55f;
        ai->m_aiTarget = planned ? target : nullptr;
        ai->m_aiDestination = nullptr;
        ai->m_aiCursorX = startX;
        ai->m_aiCursorY = startY;
        world.tiles->SetCursorGridPosition(startX, startY);
        ai->UpdateAITurn(kAIBenchFrame);
    }

    void Step(int step)
    {
        switch (step) {
        case AI_BENCH__MOVEMENT_TILES:
            Frame(TURN_STATE__NO_ACTION, true, false);
            break;
        case AI_BENCH__DESTINATION:
            Frame(TURN_STATE__MOVEMENT, true, false);
            break;
        case AI_BENCH__ATTACK_TILES:
            Frame(TURN_STATE__NO_ACTION, false, false);
            break;
        case AI_BENCH__AIM:
            Frame(TURN_STATE__ATTACK, false, true);
            break;
        default:
            break;
        }
    }
};

void BM_AITurnFrame(benchmark::State& state, int side, int count, int step)
{
    AIBoard board(side, count);
    // The lists a step works in come from the step before it; the decisions go to a null stream.
    if (step == AI_BENCH__DESTINATION) {
        board.Step(AI_BENCH__MOVEMENT_TILES);
    } else if (step == AI_BENCH__AIM) {
        board.Step(AI_BENCH__ATTACK_TILES);
    }
    AIBenchDiscard discard;
    std::streambuf* const out = std::cout.rdbuf(&discard);
    for (auto _ : state) {
        if (step == AI_BENCH__ALL) {
            for (int s = AI_BENCH__MOVEMENT_TILES; s < AI_BENCH__ALL; ++s) {
                board.Step(s);
            }
        } else {
            board.Step(step);
        }
        benchmark::DoNotOptimize(board.game.m_turnState);
    }
    std::cout.rdbuf(out);
    state.counters["movement_tiles"] = static_cast<double>(board.world.tiles->m_movementTiles.size());
    state.counters["attack_tiles"] = static_cast<double>(board.world.tiles->m_attackTiles.size());
}

#define ORVANE_AI_BENCH(name, side, count)                                                                            \
    BENCHMARK_CAPTURE(BM_AITurnFrame, name##_movement_tiles, side, count, AI_BENCH__MOVEMENT_TILES)                    \
        ->Unit(benchmark::kMicrosecond);                                                                               \
    BENCHMARK_CAPTURE(BM_AITurnFrame, name##_target_destination, side, count, AI_BENCH__DESTINATION)                   \
        ->Unit(benchmark::kMicrosecond);                                                                               \
    BENCHMARK_CAPTURE(BM_AITurnFrame, name##_attack_tiles, side, count, AI_BENCH__ATTACK_TILES)                        \
        ->Unit(benchmark::kMicrosecond);                                                                               \
    BENCHMARK_CAPTURE(BM_AITurnFrame, name##_aim_preview, side, count, AI_BENCH__AIM)->Unit(benchmark::kMicrosecond);  \
    BENCHMARK_CAPTURE(BM_AITurnFrame, name##_all_four, side, count, AI_BENCH__ALL)->Unit(benchmark::kMicrosecond)

ORVANE_AI_BENCH(board10_20, 10, 20);
ORVANE_AI_BENCH(board30_40, 30, 40);

#undef ORVANE_AI_BENCH

} // namespace
