// One frame of the inventory screen over an inventory that holds every definition of the item store
// (the show-all store), built on the GPU canvas without a GPU, on its fullest tab; beside it the
// frame's item lookups: the one pass over the list against a rescan of the list for every card.
#include "GuiBenchSupport.h"
#include "game/TeskGame.h"
#include "core/GuiImageLoader.h"
#include "gui/ImGuiCanvas.h"
#include "gui/screens/InventoryTabs.h"
#include "items/Equipment.h"
#include "items/ItemManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every load succeeds and returns the next handle from images, round robin, or 0 while the list is
// empty; with the 16 handles loaded below, the 17th request gets images[0] again. DeleteImage
// frees nothing.
struct InventoryBenchPictures : GuiImageLoader {
    std::vector<int> images;
    size_t next = 0;
    bool LoadImage(const std::string&, int& handle) override
    {
        handle = images.empty() ? 0 : images[next++ % images.size()];
        return true;
    }
    void DeleteImage(int) override {}
};

// Members are destroyed in reverse order, so items goes before game; the destructor first clears
// the game's pointers to the store, the pictures and the canvas.
struct InventoryScene {
    ImGuiCanvas canvas {false};
    InventoryBenchPictures pictures;
    std::unique_ptr<TeskGame> game = std::make_unique<TeskGame>();
    ItemManager items;
    // The tab position with the most selected items, and that count, found once in the constructor
    // by trying every tab.
    int fullestTab = 0;
    int fullestCount = 0;

    InventoryScene()
    {
        // Fonts are added and built before any frame is begun on the canvas.
        guibench::AddGameFonts(canvas);
        canvas.BuildFonts();
        // Sixteen 32 x 32 PPM files, each of one grey level i * 15 (0 to 225), are written and
        // loaded through the canvas. Their handles are kept, and the folder is removed afterwards.
        const fs::path folder = fs::temp_directory_path() / "orvane_inventory_screen_bench";
        fs::create_directories(folder);
        for (int i = 0; i < 16; ++i) {
            const fs::path file = folder / ("image" + std::to_string(i) + ".ppm");
            guibench::WritePpm(file, 32, 32, static_cast<unsigned char>(i * 15));
            int image = 0;
            canvas.LoadImage(file.string(), image);
            pictures.images.push_back(image);
        }
        fs::remove_all(folder);

        // The store and the game are wired to the pictures and to each other before
        // BuildItemTables, which fills m_dataStore.
        items.m_guiImageLoader = &pictures;
        game->m_guiImageLoader = &pictures;
        game->m_itemManager = &items;
        game->m_onlineOnlyBuild = false;
        game->BuildItemTables();
        // One of each definition, so the inventory holds the whole store.
        for (const Equipment* definition : items.m_dataStore) {
            items.AddToInventory(definition->equipmentId, 1);
        }

        // k is shared by every call to use, so the slots below take handles round robin in the
        // order they are listed.
        size_t k = 0;
        auto use = [&](int& slot) { slot = pictures.images[k++ % pictures.images.size()]; };
        // The image slots are reached through the game's GuiImageSet base.
        GuiImageSet& s = *game;
        for (int* slot : {&s.m_inventoryBackground, &s.m_equipChangeTabBackboundVerticalTopLeftEnd,
                          &s.m_equipChangeTabBackboundVerticalLeftMiddle,
                          &s.m_equipChangeTabBackboundVerticalBottomLeftEnd, &s.m_equipChangeTabVerticalLeftHighlight,
                          &s.m_equipChangeTabBackboundVerticalTopRightEnd,
                          &s.m_equipChangeTabBackboundVerticalRightMiddle,
                          &s.m_equipChangeTabBackboundVerticalBottomRightEnd,
                          &s.m_equipChangeTabVerticalRightHighlight, &s.m_characterEquipPanelItemNft, &s.m_nftIcon,
                          &s.m_barBackVerticalTop, &s.m_barBackVerticalMid, &s.m_barBackVerticalBottom,
                          &s.m_barRedVerticalTop, &s.m_barRedVerticalMid, &s.m_barRedVerticalBottom,
                          &s.m_barDecorationVertical}) {
            use(*slot);
        }
        // 8 card backgrounds and 8 selected ones, then 18 weapon class icons and 9 equipment type
        // icons, all from the same round robin.
        for (int i = 0; i < 8; ++i) {
            use(s.m_itemCardBackgrounds[i]);
            use(s.m_itemCardSelectedBackgrounds[i]);
        }
        for (int i = 0; i < 18; ++i) {
            use(s.m_weaponClassTabIcons[i]);
        }
        for (int i = 0; i < 9; ++i) {
            use(s.m_equipmentTypeTabIcons[i]);
        }
        // Each tab number is built with the first card at 0. Only a strictly greater count
        // replaces the best, so a tie keeps the earlier tab.
        for (int tab = 0; tab < kInventoryTabsWeaponClasses + kInventoryTabsArmorClasses; ++tab) {
            InventoryTabs tabs;
            BuildInventoryTabs(items.m_inventory, tab, 0, tabs);
            if (tabs.selectedCount > fullestCount) {
                fullestCount = tabs.selectedCount;
                fullestTab = tab;
            }
        }
        // The canvas and window size are set only after the tab search.
        game->m_guiCanvas = &canvas;
        game->m_windowWidth = 1920;
        game->m_windowHeight = 1080;
        game->m_inventoryFade.alpha = 1.0f;
        game->m_inventoryTab = fullestTab;
        game->m_listScrollOffset = 1;
    }
    ~InventoryScene()
    {
        game->m_guiCanvas = nullptr;
        game->m_itemManager = nullptr;
        game->m_guiImageLoader = nullptr;
    }
};

// Arg 1: the fullest tab with its 30 cards; arg 0: a tab number past the last (tabs only, no cards).
void BM_InventoryScreenFrame(benchmark::State& state)
{
    // Each run builds its own scene, so the setup is outside the timed loop.
    InventoryScene scene;
    TeskGame& game = *scene.game;
    // Arg 0 selects the tab number just past the last one.
    if (state.range(0) == 0) {
        game.m_inventoryTab = kInventoryTabsWeaponClasses + kInventoryTabsArmorClasses;
    }
    for (auto _ : state) {
        scene.canvas.BeginFrame(1920.0f, 1080.0f);
        game.RenderInventoryScreen();
        scene.canvas.EndFrame();
        // Keeps the frame's draw list from being optimised away.
        benchmark::DoNotOptimize(scene.canvas.DrawList());
    }
    state.counters["inventory"] = static_cast<double>(scene.items.m_inventory.size());
    // tabItems reports the fullest tab's count even in the arg 0 run. vertices comes from the last
    // frame drawn.
    state.counters["tabItems"] = static_cast<double>(scene.fullestCount);
    state.counters["vertices"] = static_cast<double>(scene.canvas.VertexCount());
}
BENCHMARK(BM_InventoryScreenFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The item lookups of one frame: the 27 class counts and the 30 shown cards of the fullest tab, by the
// one pass, or by a count per class and a scan of the list from its start for every card.
void BM_InventoryFrameLookups(benchmark::State& state)
{
    InventoryScene scene;
    const std::vector<Equipment*>& list = scene.items.m_inventory;
    const bool onePass = state.range(0) == 1;
    // The shown cards start at the third item of the class; both variants use the same starting
    // point.
    const int first = 2;
    for (auto _ : state) {
        if (onePass) {
            InventoryTabs tabs;
            BuildInventoryTabs(list, scene.fullestTab, first, tabs);
            benchmark::DoNotOptimize(tabs);
            continue;
        }
        // Weapon classes fill counts[0 .. W-1], and armour classes come after them, shifted by W.
        // Each class costs one full pass over the list.
        int counts[kInventoryTabsWeaponClasses + kInventoryTabsArmorClasses] = {};
        for (int c = 0; c < kInventoryTabsWeaponClasses + kInventoryTabsArmorClasses; ++c) {
            for (const Equipment* e : list) {
                counts[c] += c < kInventoryTabsWeaponClasses ? e->weaponClass == c
                                                          : e->armorClass == c - kInventoryTabsWeaponClasses;
            }
        }
        // tab counts only non-empty classes, so selected becomes the class at non-empty position
        // fullestTab. For example, with classes 0, 3 and 5 non-empty and fullestTab 1, selected is
        // 3.
        int tab = -1;
        int selected = -1;
        for (int c = 0; c < kInventoryTabsWeaponClasses + kInventoryTabsArmorClasses && selected < 0; ++c) {
            if (counts[c] > 0 && ++tab == scene.fullestTab) {
                selected = c;
            }
        }
        const Equipment* cards[kInventoryTabsVisibleCards] = {};
        // The cards run from first up to kInventoryTabsVisibleCards past it, and stop early at the
        // class's count.
        for (int k = first; k < first + kInventoryTabsVisibleCards && k < counts[selected]; ++k) {
            int n = k;
            for (const Equipment* e : list) {
                const bool match = selected < kInventoryTabsWeaponClasses ? e->weaponClass == selected
                                                                      : e->armorClass == selected - kInventoryTabsWeaponClasses;
                // n counts the matches down from k, so the k-th match (0-based) is stored at slot
                // k - first. For k = 2, that is the third matching item.
                if (match && n-- == 0) {
                    cards[k - first] = e;
                    break;
                }
            }
        }
        benchmark::DoNotOptimize(cards);
    }
    state.SetLabel(onePass ? "one pass" : "rescan per card");
}
BENCHMARK(BM_InventoryFrameLookups)->Arg(1)->Arg(0);

} // namespace
