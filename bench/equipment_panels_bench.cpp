// One frame of the equipment slot panel and the equipment change list (four cards) over an inventory
// that holds every definition of the item store (the show-all store), built on the GPU canvas
// without a GPU; beside it the change list's lookups, served by the store's cached rows and by plain
// scans of the inventory.
#include "BattleBenchContext.h"
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "characters/CharacterEnums.h"
#include "core/GuiImageLoader.h"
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

// The item pictures share a few real images of the canvas.
struct SharedPictures : GuiImageLoader {
    // Handles of the canvas's real images, handed out round robin by LoadImage.
    std::vector<int> images;
    size_t next = 0;
    bool LoadImage(const std::string&, int& handle) override
    {
        // An empty list gives handle 0, and every load reports success.
        handle = images.empty() ? 0 : images[next++ % images.size()];
        return true;
    }
    // Deletion is ignored, so the handles stay with the canvas.
    void DeleteImage(int) override {}
};

// The constructor gives the canvas fonts and sixteen images, fills the item store and the
// inventory, gives every drawn image slot a real image, and equips a knight. The destructor
// releases the character first, then clears the game's pointers while the game is still alive.
struct EquipmentPanelsScene {
    ImGuiCanvas canvas {false};
    SharedPictures pictures;
    BattleBenchContext battle;
    std::unique_ptr<TeskGame> game = std::make_unique<TeskGame>();
    ItemManager items;
    std::unique_ptr<Player> character;

    EquipmentPanelsScene()
    {
        guibench::AddGameFonts(canvas);
        canvas.BuildFonts();
        // Sixteen solid images are written to a temporary folder, loaded into the canvas, and the
        // folder is removed once all of them are loaded.
        const fs::path folder = fs::temp_directory_path() / "orvane_equipment_panels_bench";
        fs::create_directories(folder);
        for (int i = 0; i < 16; ++i) {
            const fs::path file = folder / ("image" + std::to_string(i) + ".ppm");
            // The grey level i * 15 runs from 0 to 225, which fits an unsigned char.
            guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
            int image = 0;
            canvas.LoadImage(file.string(), image);
            pictures.images.push_back(image);
        }
        fs::remove_all(folder);

        // The loader and the item manager are set before BuildItemTables, so the tables are built
        // against them.
        items.m_guiImageLoader = &pictures;
        game->m_guiImageLoader = &pictures;
        game->m_itemManager = &items;
        game->m_onlineOnlyBuild = false;
        game->BuildItemTables();
        // One copy of each definition, so the inventory holds exactly the store's definitions.
        for (const Equipment* definition : items.m_dataStore) {
            items.AddToInventory(definition->equipmentId, 1);
        }

        // Every image the two panels draw gets a real one.
        size_t k = 0;
        // A single counter is shared by all the slots below. The sixteen named slots take images 0
        // to 15, and the card backgrounds then wrap back to image 0.
        auto use = [&](int& slot) { slot = pictures.images[k++ % pictures.images.size()]; };
        // The image slots are reached through the game's GuiImageSet part.
        GuiImageSet& s = *game;
        for (int* slot : {&s.m_characterEquipPanel, &s.m_menuHighlightEquipmentBackground, &s.m_equipChangePanel,
                          &s.m_equipChangeTabBackboundMiddle, &s.m_equipChangeTabBackboundRightEnd,
                          &s.m_equipChangeTabHighlight, &s.m_unequipIcon, &s.m_characterEquipPanelItemNft, &s.m_nftIcon,
                          &s.m_barBackVerticalTop, &s.m_barBackVerticalMid, &s.m_barBackVerticalBottom,
                          &s.m_barRedVerticalTop, &s.m_barRedVerticalMid, &s.m_barRedVerticalBottom,
                          &s.m_barDecorationVertical}) {
            use(*slot);
        }
        for (int i = 0; i < 8; ++i) {
            use(s.m_itemCardBackgrounds[i]);
            use(s.m_itemCardSelectedBackgrounds[i]);
        }
        for (int i = 0; i < 7; ++i) {
            use(s.m_equipSlotIcons[i]);
        }
        for (int i = 0; i < 18; ++i) {
            use(s.m_weaponClassTabIcons[i]);
        }

        // A knight (swords, two-handed swords, maces, axes) wearing one item in every slot.
        character = battle.MakeCharacter();
        character->m_class = CHARACTER_CLASS__KNIGHT;
        // Each slot index takes the first inventory item whose equipType equals it. A slot with no
        // match keeps its earlier value.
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
        game->m_equipMenuFade.visible = true;
        game->m_equipChangeFade.visible = true;
        // The list is opened on the right-hand weapon slot with scroll offset 2, the same slot and
        // offset the lookup benchmark reads.
        game->m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
        game->m_equipListKind = 0;
        game->m_listTab = 0;
        game->m_menuCursor = 1;
        game->m_listScrollOffset = 2;
    }
    ~EquipmentPanelsScene()
    {
        character.reset();
        game->m_guiCanvas = nullptr;
        game->m_characterManager = nullptr;
        game->m_itemManager = nullptr;
        game->m_guiImageLoader = nullptr;
    }
};

void BM_EquipmentPanelsFrame(benchmark::State& state)
{
    EquipmentPanelsScene scene;
    TeskGame& game = *scene.game;
    for (auto _ : state) {
        scene.canvas.BeginFrame(1920.0f, 1080.0f);
        // Both panels are placed from the screen centre of 960: the slot panel at x 445 and the
        // change list at x 1025.
        game.RenderEquipmentSlotPanel(scene.character.get(), 1920.0f / 2.0f - 515.0f, 300.0f, 1.0f);
        game.RenderEquipmentChangeList(scene.character.get(), 1920.0f / 2.0f + 65.0f, 300.0f, 1.0f);
        scene.canvas.EndFrame();
        benchmark::DoNotOptimize(scene.canvas.DrawList());
    }
    // Both counters are read after the last timed frame.
    state.counters["inventory"] = static_cast<double>(scene.items.m_inventory.size());
    state.counters["vertices"] = static_cast<double>(scene.canvas.VertexCount());
}
BENCHMARK(BM_EquipmentPanelsFrame)->Unit(benchmark::kMicrosecond);

// The change list's lookups of one frame: the swords' count and the three item rows from offset 2.
void BM_EquipmentChangeListLookups(benchmark::State& state)
{
    EquipmentPanelsScene scene;
    const ItemManager& items = scene.items;
    // Arg 1 times the store's cached rows; Arg 0 times plain scans.
    const bool cached = state.range(0) == 1;
    // Returns the zero-based n-th right-hand sword in inventory order, or nullptr if there are
    // fewer. n only goes down on a match, so n = 2 returns the third sword.
    const auto plainNth = [&items](int n) -> const Equipment* {
        for (const Equipment* e : items.m_inventory) {
            if (e->equipType == EQUIPMENT_TYPE__WEAPON_RIGHT && e->weaponClass == WEAPON_CLASS__SWORD && n-- == 0) {
                return e;
            }
        }
        return nullptr;
    };
    for (auto _ : state) {
        int count = 0;
        // Rows with no match stay null.
        const Equipment* rows[3] = {};
        if (cached) {
            count = items.CountInventoryWeapons(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD);
            for (int i = 0; i < 3; ++i) {
                // Rows at offsets 2, 3 and 4, the three rows the list shows from offset 2.
                rows[i] = items.GetInventoryWeapon(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 2 + i);
            }
        } else {
            for (const Equipment* e : items.m_inventory) {
                // The bool adds 0 or 1.
                count += e->equipType == EQUIPMENT_TYPE__WEAPON_RIGHT && e->weaponClass == WEAPON_CLASS__SWORD;
            }
            for (int i = 0; i < 3; ++i) {
                rows[i] = plainNth(2 + i);
            }
        }
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(cached ? "cached rows" : "plain scans");
}
BENCHMARK(BM_EquipmentChangeListLookups)->Arg(1)->Arg(0);

} // namespace
