// One frame of the party roster screen on the GPU canvas without a GPU, for a knight wearing an item in
// every slot over the show-all inventory: with the equipment open (character and stats panels, slot
// panel, change list, roster menu and the change list's tooltip), and with the pets panel open (the
// twenty grid cards, the giraffe and the roster menu), a few pets owned.
#include "BattleBenchContext.h"
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "characters/CharacterEnums.h"
#include "gui/ImGuiCanvas.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Item pictures share the scene's images.
struct RosterBenchPictures : GuiImageLoader {
    // Canvas image handles, filled by the scene and handed out in rotation.
    std::vector<int> images;
    size_t next = 0;
    bool LoadImage(const std::string&, int& handle) override
    {
        // Round robin: with 16 images, the 17th request gets images[0] again. An empty list gives
        // handle 0. It always reports success, so loading an item picture never fails.
        handle = images.empty() ? 0 : images[next++ % images.size()];
        return true;
    }
    void DeleteImage(int) override {}
};

struct RosterScreenScene {
    ImGuiCanvas canvas {false};
    RosterBenchPictures pictures;
    BattleBenchContext battle;
    std::unique_ptr<TeskGame> game = std::make_unique<TeskGame>();
    ItemManager items;
    std::unique_ptr<Player> character;

    explicit RosterScreenScene(bool pets)
    {
        // Fonts are added and built before the first frame begins.
        guibench::AddGameFonts(canvas);
        canvas.BuildFonts();
        // Sixteen small PPM files are written to a temporary folder and loaded through the canvas.
        // The folder is removed once the handles are held.
        const fs::path folder = fs::temp_directory_path() / "orvane_roster_screen_bench";
        fs::create_directories(folder);
        for (int i = 0; i < 16; ++i) {
            const fs::path file = folder / ("image" + std::to_string(i) + ".ppm");
            guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
            int image = 0;
            canvas.LoadImage(file.string(), image);
            pictures.images.push_back(image);
        }
        fs::remove_all(folder);

        // The item manager and the game draw pictures from the same rotating loader.
        items.m_guiImageLoader = &pictures;
        game->m_guiImageLoader = &pictures;
        game->m_itemManager = &items;
        game->m_onlineOnlyBuild = true;
        game->BuildItemTables();
        // One of every item definition goes into the inventory, which gives the show-all list.
        for (const Equipment* definition : items.m_dataStore) {
            items.AddToInventory(definition->equipmentId, 1);
        }
        // Five pet ids, each owned twice.
        for (int companion : {10, 11, 15, 21, 27}) {
            items.m_petsOwned[companion] = 2;
        }

        size_t k = 0;
        // Assigns scene images round robin with its own counter k, separate from the loader's
        // counter.
        auto use = [&](int& slot) { slot = pictures.images[k++ % pictures.images.size()]; };
        // The game's image slots are filled through its GuiImageSet base.
        GuiImageSet& s = *game;
        for (int* slot :
             {&s.m_characterPanel, &s.m_characterStats, &s.m_statsSpacer, &s.m_starRatingIcon, &s.m_starRatingEmptyIcon,
              &s.m_barGreenHorizontalMid, &s.m_barBlueHorizontalMid, &s.m_barDecoration, &s.m_characterEquipPanel,
              &s.m_menuHighlightEquipmentBackground, &s.m_equipChangePanel, &s.m_equipChangeTabBackboundMiddle,
              &s.m_equipChangeTabBackboundRightEnd, &s.m_equipChangeTabHighlight, &s.m_unequipIcon,
              &s.m_barBackVerticalMid, &s.m_barRedVerticalMid, &s.m_tooltipBackground, &s.m_selectionCursor,
              &s.m_menuPartyrosterBackground, &s.m_menuPartyrosterBackgroundOverlay,
              &s.m_menuHighlightPartyrosterBackground, &s.m_petMainBackground, &s.m_petButtonBackground}) {
            use(*slot);
        }
        for (int i = 0; i < 8; ++i) {
            use(s.m_itemCardBackgrounds[i]);
            use(s.m_itemCardSelectedBackgrounds[i]);
            use(s.m_statIcons[i]);
        }
        for (int i = 0; i < 7; ++i) {
            use(s.m_equipSlotIcons[i]);
        }
        // Only pet ids 6 to 29 get pictures. The owned ids 10 to 27 all fall inside that range.
        for (int v = 6; v < 30; ++v) {
            use(s.m_petImages[v]);
            use(s.m_petUnknownImages[v]);
        }

        character = battle.MakeCharacter();
        character->m_class = CHARACTER_CLASS__KNIGHT;
        // For each slot, the first inventory item whose equipType equals the slot index is
        // equipped. A slot with no match keeps whatever MakeCharacter left there.
        for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
            for (Equipment* owned : items.m_inventory) {
                if (owned->equipType == slot) {
                    character->m_equipment[slot] = owned;
                    break;
                }
            }
        }
        game->m_guiCanvas = &canvas;
        game->m_characterManager = &battle.manager;
        game->m_windowWidth = 1920;
        game->m_windowHeight = 1080;
        game->m_gameMode = GAME_MODE__PARTY_ROSTER;
        game->m_mouseControls = false;
        game->m_menuOverlayFactor = 0.75f;
        game->m_rosterCharacter = character.get();
        // The target-character and turn-menu fades are fully shown in both modes.
        for (PanelFade* fade : {&game->m_targetCharacterFade, &game->m_turnMenuFade}) {
            fade->visible = true;
            fade->alpha = 1.0f;
        }
        if (pets) {
            game->m_petsFade.visible = true;
            game->m_petsFade.alpha = 1.0f;
        } else {
            for (PanelFade* fade : {&game->m_equipMenuFade, &game->m_equipChangeFade,
                                    static_cast<PanelFade*>(&game->m_tooltipFade)}) {
                fade->visible = true;
                fade->alpha = 1.0f;
            }
            // With the right-weapon slot selected and the cursor on 1, the change list and its
            // tooltip have content to draw.
            game->m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
            game->m_menuCursor = 1;
        }
    }
    // Members are destroyed in reverse order, so items goes before game. Clearing the game's
    // pointers first leaves it pointing into nothing while it is torn down.
    ~RosterScreenScene()
    {
        character.reset();
        game->m_guiCanvas = nullptr;
        game->m_characterManager = nullptr;
        game->m_itemManager = nullptr;
        game->m_guiImageLoader = nullptr;
    }
};

void BM_PartyRosterFrame(benchmark::State& state)
{
    // Argument 1 opens the pets panel, and argument 0 opens the equipment.
    const bool pets = state.range(0) == 1;
    RosterScreenScene scene(pets);
    for (auto _ : state) {
        // Each iteration is one whole frame: begin, render the roster screen, end.
        scene.canvas.BeginFrame(1920.0f, 1080.0f);
        scene.game->RenderPartyRosterScreen();
        scene.canvas.EndFrame();
        benchmark::DoNotOptimize(scene.canvas.DrawList());
    }
    state.SetLabel(pets ? "pets panel" : "equipment");
    // The vertex count of the last frame drawn.
    state.counters["vertices"] = static_cast<double>(scene.canvas.VertexCount());
}
BENCHMARK(BM_PartyRosterFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
