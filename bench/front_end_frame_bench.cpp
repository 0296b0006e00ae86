// The draw list of the busiest front-end frame: the title with the login form laid over it, the Kobit
// selector with five portraits, and the character card, built on the GPU canvas without a GPU.
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/ImGuiCanvas.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The canvas gets fonts and sixteen images, and the game gets front-end state and five portrait
// records. Only the draw calls between BeginFrame and EndFrame are timed.
void BM_FrontEndFrameDrawList(benchmark::State& state)
{
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    canvas.BuildFonts();

    const fs::path folder = fs::temp_directory_path() / "orvane_front_end_bench";
    fs::create_directories(folder);
    // Zeroed, then LoadImage writes each handle.
    int images[16] = {};
    for (int i = 0; i < 16; ++i) {
        const fs::path file = folder / ("part" + std::to_string(i) + ".ppm");
        // Grey levels run from 0 to 225 in steps of 15.
        guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
        canvas.LoadImage(file.string(), images[i]);
    }
    // Removed once all sixteen images are loaded.
    fs::remove_all(folder);

    auto game = std::make_unique<TeskGame>();
    LumexBuddyDatabase database;
    game->m_guiCanvas = &canvas;
    game->m_lumexBuddyDatabase = &database;
    game->m_windowWidth = 1920;
    game->m_windowHeight = 1080;
    game->m_gameMode = GAME_MODE__FRONT_END;
    game->m_versionAccepted = true;
    game->m_username = "kobitfan_1987";
    game->m_password = "correct horse";
    game->m_userNameFieldActive = true;
    // Every image the frame draws gets a real image; portrait cells share the small set.
    int next = 0;
    // Round robin over the sixteen handles, shared by every portrait table below.
    auto use = [&](int& slot) { slot = images[next++ % 16]; };
    for (int* slot : {&game->m_mainTitleBackground, &game->m_mainTitleBackgroundText, &game->m_loginPanelBackground,
                      &game->m_loginCaret, &game->m_loginCompletedUncheck, &game->m_menuHighlightFrontendBackground,
                      &game->m_kobitSelectorBackground, &game->m_selectKobitPanelBackground,
                      &game->m_lumexbuddyTitleBackground, &game->m_barBackVerticalMid, &game->m_barRedVerticalMid,
                      &game->m_disclaimerBackground, &game->m_loadingBarBackground}) {
        use(*slot);
    }
    for (int i = 0; i < 18; ++i) {
        use(game->m_portraitBackgrounds[i]);
    }
    for (int s = 0; s < 4; ++s) {
        use(game->m_portraitHumanFaces[s]);
        use(game->m_portraitHumanEars[s]);
        for (int e = 0; e < 5; ++e) {
            use(game->m_portraitEyes[e][s]);
        }
        for (int h = 0; h < 9; ++h) {
            use(game->m_portraitEyebrows[h][s]);
        }
        for (int m = 0; m < 4; ++m) {
            use(game->m_portraitMouths[m][s]);
        }
    }
    for (int t = 0; t < 36; ++t) {
        use(game->m_portraitTopsBySkin[t][0]);
        use(game->m_portraitTopOutlines[t][1]);
    }
    for (int h = 0; h < 28; ++h) {
        use(game->m_portraitHats[h]);
        use(game->m_portraitHatOutlines[h][1]);
        use(game->m_portraitHair[2][1][h]);
    }
    use(game->m_portraitHairCapOutlines[1][1]);
    use(game->m_portraitHairOutlines[1][1]);
    use(game->m_portraitFaceOutlines[0][1]);
    // Five records, ids 100 to 104. The backgrounds come out as 10 to 14 (id % 18), and the hats
    // alternate 3, 4, 3, 4, 3 (3 + id % 2).
    for (int id = 100; id < 105; ++id) {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        record->m_background = id % 18;
        record->m_hairStyle = 1;
        record->m_hairColour = 2;
        record->m_hairShown = true;
        record->m_hat = 3 + id % 2;
        record->m_topCostume = 4;
        record->m_outline = 1;
        record->m_accessory = 2;
        database.m_importedRecords.push_back(std::move(record));
    }
    game->m_mainMenuFade.alpha = 1.0f;
    game->m_loginFade.alpha = 1.0f;
    game->m_kobitSelectorFade.alpha = 1.0f;
    game->m_menuCursor = -1;

    for (auto _ : state) {
        canvas.BeginFrame(1920.0f, 1080.0f);
        game->RenderMainMenu();
        game->RenderKobitSelector();
        for (int i = 0; i < 5; ++i) {
            // The five portraits are 56 wide in a column at x 1578, at y 110, 220, 330, 440 and
            // 550.
            game->DrawKobitPortrait(100 + i, 1.0f, 56.0f, 1.0f, 1568.0f + 10.0f, 110.0f + 110.0f * i, nullptr);
        }
        game->RenderKobitCard(1.0f);
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    // Vertex count of the last timed frame.
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    // The database is destroyed before the game, so the game's pointers to it and to the canvas
    // are cleared first.
    game->m_guiCanvas = nullptr;
    game->m_lumexBuddyDatabase = nullptr;
}

// The map selector's frame: five rows out of a maps folder of twelve, on the GPU canvas without a GPU.
void BM_MapSelectorFrame(benchmark::State& state)
{
    ImGuiCanvas canvas(false);
    guibench::AddGameFonts(canvas);
    canvas.BuildFonts();

    const fs::path folder = fs::temp_directory_path() / "orvane_map_selector_bench";
    for (int i = 0; i < 12; ++i) {
        // Twelve empty folders, map_10 to map_21, under media/maps.
        fs::create_directories(folder / "media/maps" / ("map_" + std::to_string(10 + i)));
    }
    const fs::path previous = fs::current_path();
    // The working folder becomes the temporary folder, so the relative media/maps path names the
    // folders just made.
    fs::current_path(folder);

    auto game = std::make_unique<TeskGame>();
    game->m_guiCanvas = &canvas;
    game->m_windowWidth = 1920;
    game->m_windowHeight = 1080;
    game->m_gameMode = GAME_MODE__FRONT_END;
    // Opened once before timing, so the loop times only the rendering.
    game->OpenMapSelector();
    game->m_mapSelectorFade.alpha = 1.0f;

    for (auto _ : state) {
        canvas.BeginFrame(1920.0f, 1080.0f);
        game->RenderMapSelector();
        canvas.EndFrame();
        benchmark::DoNotOptimize(canvas.DrawList());
    }
    state.counters["vertices"] = static_cast<double>(canvas.VertexCount());
    game->m_guiCanvas = nullptr;
    // The working folder is restored before the temporary one is removed.
    fs::current_path(previous);
    fs::remove_all(folder);
}

} // namespace

BENCHMARK(BM_FrontEndFrameDrawList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapSelectorFrame)->Unit(benchmark::kMicrosecond);
