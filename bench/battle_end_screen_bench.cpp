// One frame of the won screen with three party panels, each with its experience box, and ten loot rows
// fully revealed (the map's information and each loot entry looked up by map name every frame) and the
// token row, built on the GPU canvas without a GPU.
#include "BattleBenchContext.h"
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "core/GameEnums.h"
#include "gui/ImGuiCanvas.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "world/TileManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BM_BattleWonScreenFrame(benchmark::State& state)
{
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    // AddGameFonts leaves the build to the caller, so the fonts are built here before the first
    // frame.
    canvas.BuildFonts();
    const fs::path folder = fs::temp_directory_path() / "orvane_battle_end_bench";
    // Sixteen 32 x 32 PPM images with shades 0, 15, ..., 225; the folder is removed once all
    // sixteen have been loaded.
    fs::create_directories(folder);
    std::vector<int> images;
    for (int i = 0; i < 16; ++i) {
        const fs::path file = folder / ("image" + std::to_string(i) + ".ppm");
        guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
        int image = 0;
        canvas.LoadImage(file.string(), image);
        images.push_back(image);
    }
    fs::remove_all(folder);

    BattleBenchContext battle;
    auto game = std::make_unique<TeskGame>();
    TileManager tiles(nullptr, nullptr, nullptr);
    size_t k = 0;
    // Slots take the images in turn, wrapping after sixteen: the twenty named slots get images
    // 0..15 then 0..3, the eight card backgrounds images 4..11, and the skip button image 12.
    auto use = [&](int& slot) { slot = images[k++ % images.size()]; };
    GuiImageSet& s = *game;
    for (int* slot : {&s.m_characterPanel, &s.m_characterPanelFriendlyIcon, &s.m_barGreenHorizontalLeft,
                      &s.m_barGreenHorizontalMid, &s.m_barGreenHorizontalRight, &s.m_barBlueHorizontalLeft,
                      &s.m_barBlueHorizontalMid, &s.m_barBlueHorizontalRight, &s.m_barDecoration,
                      &s.m_barBackHorizontalLeft, &s.m_barBackHorizontalMid, &s.m_barBackHorizontalRight,
                      &s.m_barYellowHorizontalLeft, &s.m_barYellowHorizontalMid, &s.m_barYellowHorizontalRight,
                      &s.m_endMatchWinBackground, &s.m_endMatchExpBox, &s.m_lumexTokenIcon, &s.m_timerIcon,
                      &s.m_characterEquipPanelItemNft}) {
        use(*slot);
    }
    for (int i = 0; i < 8; ++i) {
        use(s.m_itemCardBackgrounds[i]);
    }
    use(s.m_skipButtonAnimation.frames[0]);
    // One frame is set, so the skip button's animation has a single image.
    s.m_skipButtonAnimation.frameCount = 1;

    // Three of the party with their experience counting up, in the battle list.
    std::vector<std::unique_ptr<Player>> party;
    for (int i = 0; i < 3; ++i) {
        party.push_back(battle.MakeCharacter());
        // Rewards of 25, 35 and 45 experience, half a second into a 1.5 s count.
        party.back()->m_rewardExperience = 25.0f + 10.0f * static_cast<float>(i);
        party.back()->m_rewardTimer = 0.5f;
        party.back()->m_rewardDuration = 1.5f;
        // The manager's list borrows the party; it is cleared at the end before `party` is
        // destroyed.
        battle.manager.m_characters.push_back(party.back().get());
    }

    // Ten loot entries of the tier among twenty, and a token reward.
    auto info = std::make_unique<MapInfo>();
    info->mapFolder = "map2";
    info->displayName = "Bench Map";
    info->tokenReward = 5;
    for (int i = 0; i < 20; ++i) {
        auto* item = new Equipment(battle.loader, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0,
                                   "Loot " + std::to_string(i), "", "BENCH_LOOT_" + std::to_string(i), "bench.png", 0,
                                   1.0f);
        // Even items are tier 2 and odd ones tier 1, so ten of the twenty match m_mapTier below.
        item->lootTier = i % 2 == 0 ? 2 : 1;
        // Rarities cycle through 1..8.
        item->rarity = 1 + i % 8;
        item->displayDescription = "A description of the loot.";
        item->imageId = images[i % images.size()];
        info->loot.push_back(item);
    }
    // The map info is moved into the tile manager, where the screen finds it by folder name.
    tiles.m_mapInfos.push_back(std::move(info));
    tiles.m_mapTier = 2;

    game->m_guiCanvas = &canvas;
    game->m_characterManager = &battle.manager;
    game->m_tileManager = &tiles;
    game->m_windowWidth = 1920;
    game->m_windowHeight = 1080;
    game->m_gameMode = GAME_MODE__GAME;
    game->m_gameState = GAME_STATE__END_BATTLE;
    // Matches info->mapFolder, the name the screen looks the map up by.
    game->m_mapName = "map2";
    game->m_battleWon = true;
    // Both timers start equal to their delay and duration.
    game->m_endBattleTimer = game->m_endBattleDelay = 3.0f;
    game->m_resultsFadeTimer = game->m_resultsFadeDuration = 1.5f;
    game->m_rewardsPanel.armed = true;
    game->m_rewardsPanel.timer = 10.0f;
    game->m_battleClock = 125.0f;
    game->m_hudMargin = 15.0f;

    for (auto _ : state) {
        canvas.BeginFrame(1920.0f, 1080.0f);
        game->RenderBattleHud();
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    // Taken after the loop, so it counts the vertices of the last frame.
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    // Cleared because `tiles` is destroyed before `game`, and the manager's list because `party`
    // is destroyed before `battle`.
    game->m_guiCanvas = nullptr;
    game->m_characterManager = nullptr;
    game->m_tileManager = nullptr;
    battle.manager.m_characters.clear();
}
BENCHMARK(BM_BattleWonScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace
