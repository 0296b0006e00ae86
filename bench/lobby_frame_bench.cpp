// The multiplayer lobby's busiest frame: the arena page with ten leaderboard rows, the own standing,
// the search popup and both match loading bars, built on the GPU canvas without a GPU.
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "gui/ImGuiCanvas.h"
#include "party/CharacterManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

void BM_MultiplayerLobbyFrame(benchmark::State& state)
{
    // Fonts are built before any image is loaded or any frame is begun.
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    canvas.BuildFonts();

    // Eight 32 x 32 PPM files are written, each one grey level i * 30, and loaded into handles;
    // the folder is removed afterwards.
    const fs::path folder = fs::temp_directory_path() / "orvane_lobby_bench";
    fs::create_directories(folder);
    int images[8] = {};
    for (int i = 0; i < 8; ++i) {
        const fs::path file = folder / ("part" + std::to_string(i) + ".ppm");
        guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 30));
        canvas.LoadImage(file.string(), images[i]);
    }
    fs::remove_all(folder);

    auto game = std::make_unique<TeskGame>();
    CharacterManager manager(nullptr, nullptr, nullptr);
    game->m_guiCanvas = &canvas;
    game->m_characterManager = &manager;
    game->m_windowWidth = 1920;
    game->m_windowHeight = 1080;
    game->m_gameMode = GAME_MODE__FRONT_END;
    // next runs on from the twelve slots into the tier badges, so every image slot takes handles
    // from the same round robin.
    int next = 0;
    for (int* slot : {&game->m_multiplayerLobbyBackground, &game->m_rankingsBackground, &game->m_tierBackground,
                      &game->m_multiplayerWinsIcon, &game->m_multiplayerLosesIcon, &game->m_starRatingIcon,
                      &game->m_starRatingEmptyIcon, &game->m_multiplayerSearchPopupBackground,
                      &game->m_loadingBarBackground, &game->m_loadingBarProgressLeft,
                      &game->m_loadingBarProgressMiddle, &game->m_loadingBarProgressRight}) {
        *slot = images[next++ % 8];
    }
    for (int& badge : game->m_tierBadges) {
        badge = images[next++ % 8];
    }
    game->m_lobbyFade = PanelFade {true, 1.0f, 0.5f, 1.0f};
    game->m_draftArena = true;
    game->m_username = "kobitfan_1987@mail.example";
    game->m_rankingText = "Gold";
    game->m_rank = 1234;
    game->m_rankPercentile = 12.5f;
    game->m_rankTier = 2;
    game->m_rankStars = 3;
    game->m_rewardMultiplier = 1.5f;
    game->m_leaderboardCount = 10;
    // Ten rows, with row 4 named differently. Positions run from 1230 to 1239 and points fall by
    // 3.5 per row, for example 1650.125 for row 0 and 1618.625 for row 9.
    for (int i = 0; i < 10; ++i) {
        game->m_leaderboardNames[i] = (i == 4 ? std::string("KobitFan_1987") : "player_" + std::to_string(i)) +
                                      "@mail.example";
        game->m_leaderboardPositions[i] = 1230 + i;
        game->m_leaderboardPoints[i] = 1650.125f - 3.5f * i;
        game->m_leaderboardWins[i] = 120 - i;
        game->m_leaderboardLoses[i] = 80 + i;
    }
    // Matchmaking, a found match, the network status and the load progress are set together for
    // the search popup and both loading bars.
    game->m_matchmaking = true;
    game->m_matchFound = true;
    game->m_cancelMatchmakingDelay = 12.5f;
    game->m_messageHandler.m_status = Networking::NETWORK_STATUS__SETTING_UP_GAME;
    game->m_matchLoading = true;
    game->m_matchLoadTotal = 6;
    game->m_opponentLoadingProgress = 0.6f;

    // The lobby and the loading bars are drawn into the same frame, as one draw list.
    for (auto _ : state) {
        canvas.BeginFrame(1920.0f, 1080.0f);
        game->RenderMultiplayerLobby();
        game->RenderMatchLoadingBars();
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    // The vertex count comes from the last frame. The game's pointers to the local canvas and
    // manager are cleared before the function returns.
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    game->m_guiCanvas = nullptr;
    game->m_characterManager = nullptr;
}

} // namespace

BENCHMARK(BM_MultiplayerLobbyFrame)->Unit(benchmark::kMicrosecond);
