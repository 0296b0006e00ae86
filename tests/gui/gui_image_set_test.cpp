// The GUI image set: what LoadGuiImages loads, in which order, into which slots, how a missing file
// is reported, and that release deletes every image once.
#include "GuiTestSupport.h"

#include "gui/GuiImageSet.h"
#include "support/FakeImageLoader.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Path prefixes as the loader receives them; each expectation builds a full path by appending a
// relative name to one of these.
const std::string kImages = "media/images/";
// Portrait parts have their own root, and the split in the first test tells them apart from the
// other images by this prefix alone.
const std::string kPortraits = "media/assets/lumexbuddies/2d_portraits/";

// Builds on GuiFixture, whose game loads through the recording canvas; the tests map each id a
// slot receives back to the path that produced it.
struct GuiImageSetTest : GuiFixture {
    // The recording canvas numbers images 1, 2, 3 ... in load order.
    std::string PathOf(int id) const
    {
        // Ids are 1-based positions in m_loadedPaths, so id 1 is m_loadedPaths[0]; 0 (an empty
        // slot), negative ids and ids past the count all give an empty result, which matches no
        // real path.
        return id >= 1 && id <= static_cast<int>(canvas.m_loadedPaths.size()) ? canvas.m_loadedPaths[id - 1] : "";
    }

    // Captures stdout around the load, so error lines come back in the returned string instead of
    // going to the test log; tests that only need the images ignore it.
    std::string LoadQuietly()
    {
        testing::internal::CaptureStdout();
        game.LoadGuiImages();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(GuiImageSetTest, LoadsEveryFileInOrderWithAnImageOfItsOwnPerLoad)
{
    // Empty output means no "Could not load image" line was printed, so the canvas found every
    // file.
    const std::string out = LoadQuietly();
    EXPECT_EQ(out, "");
    const std::vector<std::string>& paths = canvas.m_loadedPaths;
    // ASSERT rather than EXPECT, because the fixed indices below would read past the end of a
    // shorter list.
    ASSERT_EQ(paths.size(), 1750u);
    // 1,750 loads but only 1,419 distinct paths: 331 loads repeat a file that was already loaded,
    // and each repeat still gets an id of its own.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 1419u);
    EXPECT_EQ(paths[0], kImages + "gui/selection_cursor.png");
    // Fixed indices pin where these files fall in the load order, so reordering the loads breaks
    // them.
    EXPECT_EQ(paths[411], kPortraits + "portrait_box.png");
    EXPECT_EQ(paths[1547], kImages + "portraits/godly/9323.png");
    EXPECT_EQ(paths[1749], kImages + "pets/unknown_skeleton.png");

    // 613 loads of 606 files and the 10 godly portraits under media/images; 1,127 portrait part loads
    // of 803 files.
    std::vector<std::string> images, parts;
    // rfind(prefix, 0) == 0 is a starts-with test, because it only looks for a match at position
    // 0.
    for (const std::string& p : paths) {
        (p.rfind(kPortraits, 0) == 0 ? parts : images).push_back(p);
    }
    // 623 + 1,127 = 1,750 and 616 + 803 = 1,419, so the two groups share no path and together
    // cover the whole list.
    EXPECT_EQ(images.size(), 623u);
    EXPECT_EQ(std::set<std::string>(images.begin(), images.end()).size(), 616u);
    EXPECT_EQ(parts.size(), 1127u);
    EXPECT_EQ(std::set<std::string>(parts.begin(), parts.end()).size(), 803u);

    // Every load filled its own slot with its own id: the table's slots are all distinct and none is 0.
    std::set<int*> slots;
    std::set<int> ids;
    // ListGuiImageLoads pairs each load's path with the int it wrote into; comparing PathOf(*slot)
    // with that path ties every slot to exactly the file loaded into it.
    for (const GuiImageLoad& load : ListGuiImageLoads(game)) {
        slots.insert(load.slot);
        ids.insert(*load.slot);
        EXPECT_EQ(PathOf(*load.slot), load.path);
    }
    // 1,750 distinct addresses means no two loads share a slot; 1,750 distinct ids means no later
    // load overwrote an earlier slot.
    EXPECT_EQ(slots.size(), 1750u);
    EXPECT_EQ(ids.size(), 1750u);
    // 0 is the empty-slot value, so a 0 here would mean a load left its slot unfilled.
    EXPECT_EQ(ids.count(0), 0u);

    // A file named by several loads gives each its own id.
    EXPECT_NE(game.m_statIcons[4], game.m_statIcons[7]);
    // Stat icons 4 and 7 come from the same file but hold different ids, so each owns its own
    // image.
    EXPECT_EQ(PathOf(game.m_statIcons[4]), PathOf(game.m_statIcons[7]));
    EXPECT_EQ(PathOf(game.m_classIcons[13][3]), kImages + "2d_classes/icon_robo.png");
    EXPECT_EQ(PathOf(game.m_classIcons[14][1]), kImages + "2d_classes/icon_monster.png");
    // Column 4 of row 13 takes the same file name from the unknown/ subfolder.
    EXPECT_EQ(PathOf(game.m_classIcons[13][4]), kImages + "2d_classes/unknown/icon_robo.png");
    std::set<int> capIds;
    // One cap file fills six hat columns; six distinct ids in capIds show six separate loads.
    for (int hat : {2, 3, 4, 14, 15, 16}) {
        EXPECT_EQ(PathOf(game.m_portraitHair[0][1][hat]), kPortraits + "hair/plain_lightbrown_cap.png");
        capIds.insert(game.m_portraitHair[0][1][hat]);
    }
    EXPECT_EQ(capIds.size(), 6u);
    // frameCount goes back to 0 on release, as the release test checks.
    EXPECT_EQ(game.m_skipButtonAnimation.frameCount, 2);
    EXPECT_EQ(PathOf(game.m_confirmButtonAnimation.frames[1]), kImages + "confirm_button_2.png");
}

TEST_F(GuiImageSetTest, MissingFilesAreReportedInLoadOrderAndLeaveOnlyTheirSlotsEmpty)
{
    // Each case lists the files the canvas reports as missing, and the exact stdout expected: one
    // error line per missing file.
    const struct {
        const char* name;
        std::vector<std::string> missing;
        std::string expected;
    } cases[] = {
        {"one", {kImages + "timer_icon.png"}, "ERROR: Could not load image - media/images/timer_icon.png.\n"},
        {"several, listed out of order",
         {kImages + "pets/unknown_skeleton.png", kPortraits + "hats/hat_crown.png", kImages + "HollowmereLogo.png"},
         "ERROR: Could not load image - media/images/HollowmereLogo.png.\n"
         "ERROR: Could not load image - media/assets/lumexbuddies/2d_portraits/hats/hat_crown.png.\n"
         "ERROR: Could not load image - media/images/pets/unknown_skeleton.png.\n"},
    };
    // The second case lists its files in a different order from the loads, and the expected lines
    // follow load order. The messages therefore come from the walk over the loads, not from the
    // list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game and canvas for each case, so neither the ids nor the missing-file list
        // carry over into the next case.
        TeskGame fresh;
        RecordingGuiCanvas loader;
        loader.m_missingImages = c.missing;
        // The game points at a loader local to this iteration, so the pointer is cleared before
        // the loader goes out of scope.
        fresh.m_guiImageLoader = &loader;
        testing::internal::CaptureStdout();
        fresh.LoadGuiImages();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.expected);
        int empty = 0;
        for (const GuiImageLoad& load : ListGuiImageLoads(fresh)) {
            // A load counts as missing when its path is in c.missing; it must leave its slot 0,
            // and every other load must fill its slot.
            const bool missing = std::count(c.missing.begin(), c.missing.end(), load.path) > 0;
            EXPECT_EQ(*load.slot == 0, missing) << load.path;
            empty += *load.slot == 0 ? 1 : 0;
        }
        // The total check matches the list length only because each listed path here is loaded
        // exactly once.
        EXPECT_EQ(empty, static_cast<int>(c.missing.size()));
        fresh.m_guiImageLoader = nullptr;
    }
}

TEST_F(GuiImageSetTest, ArraysHoldTheImagesOfTheirValues)
{
    LoadQuietly();
    // Tab icons are indexed by weapon class, not by load order.
    EXPECT_EQ(PathOf(game.m_weaponClassTabIcons[11]), kImages + "equip_change/wand_tab_icon.png");
    EXPECT_EQ(PathOf(game.m_weaponClassTabIcons[12]), kImages + "equip_change/musical_tab_icon.png");
    EXPECT_EQ(PathOf(game.m_weaponClassTabIcons[13]), kImages + "equip_change/staff_tab_icon.png");
    // ... although staff is loaded before musical and wand.
    EXPECT_LT(game.m_weaponClassTabIcons[13], game.m_weaponClassTabIcons[12]);
    // Ids rise with load order, so staff (13) has the smallest of the three ids and wand (11) the
    // largest.
    EXPECT_LT(game.m_weaponClassTabIcons[12], game.m_weaponClassTabIcons[11]);

    // Pets 0-5 have no image in either array.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(game.m_petImages[i], 0) << i;
        EXPECT_EQ(game.m_petUnknownImages[i], 0) << i;
    }
    EXPECT_EQ(PathOf(game.m_petImages[29]), kImages + "pets/skeleton.png");
    EXPECT_EQ(PathOf(game.m_petUnknownImages[29]), kImages + "pets/unknown_skeleton.png");
    EXPECT_EQ(PathOf(game.m_petImages[18]), kImages + "pets/eagle.png");
    // Pet 19 is loaded two loads before pet 18, so exactly one other load falls between them.
    EXPECT_EQ(game.m_petImages[19] + 2, game.m_petImages[18]);   // bees come before eagle
    EXPECT_EQ(PathOf(game.m_classTexts[20]), kImages + "2d_classes/text_unknown.png");
    EXPECT_EQ(PathOf(game.m_itemCardSelectedBackgrounds[7]),
              kImages + "character_equip_panel_item_selected_background_godly.png");
    // Button image sets hold one id per state, and each state comes from its own file.
    EXPECT_EQ(PathOf(game.m_pauseMenuContinueButton.hover), kImages + "pause_menu/pause_menu_continue_button_hover.png");
    EXPECT_EQ(PathOf(game.m_guiButton.normal), kImages + "GUI_button_default.png");
}

TEST_F(GuiImageSetTest, StatusEffectIconsByName)
{
    LoadQuietly();
    // StatusEffect 0-33 -> the icon that bears its name, with six exceptions; Float and Cleanse none.
    const char* const expected[34] = {
        "haste", "quicken", "shell", "protect", "regen", "reraise", nullptr, "reflect", nullptr, "concentration",
        "evade", "invisible", "guard", "stats_up", "poison", "slow", "stop", "sleep", "blindness", "stone", "frog",
        "berserk", "confused", "doom", "charmed", "torment", "taunt", "freeze", "fear", "lifesteal", "silence",
        "stats_down", "burn", "root"};
    // A null entry expects 0: GetStatusEffectIcon gives no image for that effect.
    for (int effect = 0; effect < 34; ++effect) {
        SCOPED_TRACE(effect);
        const int icon = game.GetStatusEffectIcon(effect);
        if (!expected[effect]) {
            EXPECT_EQ(icon, 0);
        } else {
            EXPECT_EQ(PathOf(icon), kImages + "skills/turn_order_icons/" + expected[effect] + ".png");
        }
    }
    // Values just outside 0-33 on either side also give 0 instead of a neighbouring icon.
    EXPECT_EQ(game.GetStatusEffectIcon(34), 0);
    EXPECT_EQ(game.GetStatusEffectIcon(-1), 0);
}

TEST_F(GuiImageSetTest, PortraitArraysFillOnlyTheElementsWithImages)
{
    LoadQuietly();
    // Rainbow hair has one colour: row 0 only.
    for (int c = 0; c < 9; ++c) {
        for (int h = 0; h < 28; ++h) {
            // m_portraitHair is indexed [colour][style][hat]; styles 12 and 0 are checked over all
            // 9 colours and all 28 hats.
            const bool filled = game.m_portraitHair[c][12][h] != 0;
            const bool expected = c == 0 && (h == 0 || h == 2 || h == 3 || h == 14 || h == 15 || h == 16);
            EXPECT_EQ(filled, expected) << c << " " << h;
            EXPECT_EQ(game.m_portraitHair[c][0][h], 0);
        }
        // Starts at hat 1, so hat 0 of styles 3 and 10 is left unchecked; only their hat columns
        // must be empty.
        for (int h = 1; h < 28; ++h) {
            EXPECT_EQ(game.m_portraitHair[c][3][h], 0);    // receding and pigtails: no hat images
            EXPECT_EQ(game.m_portraitHair[c][10][h], 0);
        }
    }
    EXPECT_EQ(PathOf(game.m_portraitHair[2][9][4]), kPortraits + "hair/backbun_ginger_cap.png");
    EXPECT_EQ(PathOf(game.m_portraitHair[7][7][14]), kPortraits + "hair/einstein_green_hoodie.png");
    // Hat 0 is skipped; among hats 1-27, only 12, 21 and 24 have no image.
    for (int hat = 1; hat < 28; ++hat) {
        EXPECT_EQ(game.m_portraitHats[hat] == 0, hat == 12 || hat == 21 || hat == 24) << hat;
    }
    EXPECT_EQ(game.m_portraitAccessories[7], 0);
    EXPECT_EQ(game.m_portraitAccessories[8], 0);
    // Top 32 fills its by-race row and none of its four skin columns, and top 2 is the reverse.
    EXPECT_EQ(PathOf(game.m_portraitTopsByRace[32][0]), kPortraits + "shoulders/mummy.png");
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(game.m_portraitTopsBySkin[32][k], 0);
    }
    EXPECT_EQ(game.m_portraitTopsByRace[2][0], 0);
    EXPECT_EQ(PathOf(game.m_portraitTopsBySkin[2][0]), kPortraits + "shoulders/vest_p.png");
    EXPECT_EQ(PathOf(game.m_portraitTopsByRace[23][9]), kPortraits + "shoulders/pirate_doge.png");
    EXPECT_EQ(PathOf(game.m_portraitHeadphones[10]), kPortraits + "hats/headphones_fox.png");

    // Every filled outline row has outlines 1-4 (black, white, gold, red) and nothing at 0 and 5.
    const char* const folders[6] = {nullptr, "outlines/black/", "outlines/white/", "outlines/", "outlines/red/",
                                    nullptr};
    // Each row holds six outline slots; a row with no non-zero id is skipped, so the return value
    // counts only the filled rows.
    auto checkRows = [&](const int (*rows)[6], int count, const char* name) {
        int filledRows = 0;
        for (int r = 0; r < count; ++r) {
            if (!std::any_of(rows[r], rows[r] + 6, [](int id) { return id != 0; })) {
                continue;
            }
            ++filledRows;
            SCOPED_TRACE(std::string(name) + " row " + std::to_string(r));
            EXPECT_EQ(rows[r][0], 0);
            EXPECT_EQ(rows[r][5], 0);
            // kPortraits.size() + 15 skips the root plus "outlines/black/" (15 characters),
            // leaving the file name the four colours share; ".../outlines/black/x.png" gives
            // "x.png".
            const std::string file = PathOf(rows[r][1]).substr(kPortraits.size() + 15);   // after outlines/black/
            // Slot 3's folder is outlines/ itself, while slots 1, 2 and 4 use colour subfolders.
            for (int o = 1; o <= 4; ++o) {
                EXPECT_EQ(PathOf(rows[r][o]), kPortraits + folders[o] + file);
            }
        }
        return filledRows;
    };
    // The second argument is the table's row count, and the expected value is how many of those
    // rows have any outline.
    EXPECT_EQ(checkRows(game.m_portraitFaceOutlines, 21, "face"), 16);
    EXPECT_EQ(checkRows(game.m_portraitHairOutlines, 13, "hair"), 12);
    EXPECT_EQ(checkRows(game.m_portraitHairCapOutlines, 13, "hair cap"), 10);
    // A single six-int row is passed by address with a count of 1.
    EXPECT_EQ(checkRows(&game.m_portraitHoodieHairOutlines, 1, "hoodie hair"), 1);
    EXPECT_EQ(checkRows(game.m_portraitAccessoryOutlines, 3, "accessory"), 3);
    EXPECT_EQ(checkRows(game.m_portraitHatOutlines, 28, "hat"), 23);
    EXPECT_EQ(checkRows(game.m_portraitHeadphoneOutlines, 6, "headphones"), 6);
    EXPECT_EQ(checkRows(game.m_portraitTopOutlines, 36, "top"), 28);
    EXPECT_EQ(game.m_portraitHatOutlines[13][1], 0);   // the headphones have outlines of their own
}

TEST_F(GuiImageSetTest, ReleaseDeletesEveryImageOnce)
{
    LoadQuietly();
    game.ReleaseGuiImages();
    std::vector<int> deleted = canvas.m_deletedImages;
    // Sorting drops the deletion order, so only the set of deleted ids is compared.
    std::sort(deleted.begin(), deleted.end());
    // The ids must be exactly 1..1,750, each once; a duplicate or a missing id makes the sorted
    // vectors differ.
    std::vector<int> all(1750);
    for (int i = 0; i < 1750; ++i) {
        all[i] = i + 1;
    }
    EXPECT_EQ(deleted, all);
    // Release also zeroes every slot, which is why the second release below finds nothing to
    // delete.
    for (const GuiImageLoad& load : ListGuiImageLoads(game)) {
        EXPECT_EQ(*load.slot, 0);
    }
    EXPECT_EQ(game.m_skipButtonAnimation.frameCount, 0);

    // A second release (and a release after failed loads) deletes nothing more.
    game.ReleaseGuiImages();
    // Still 1,750 deletions after the second call.
    EXPECT_EQ(canvas.m_deletedImages.size(), 1750u);
}

TEST(GuiImageSetShutdown, ShutdownRemovesThePagesAndReleasesEveryImage)
{
    // The loader records images still alive in live and deleted ones in deleted.
    FakeImageLoader loader;
    // Uses the singleton instead of the fixture's game, because Shutdown acts on that instance.
    TeskGame* game = TeskGame::GetInstance();
    testing::internal::CaptureStdout();
    game->LoadGuiImages();
    // The output is discarded; only the load count matters here.
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loader.live.size(), 1750u);
    // Adds a pause-page button that holds a loaded image, so Shutdown has a page to remove as well
    // as the images to release.
    game->AddGuiButton("PAUSE_CONTINUE", 0, 0, 10, 10, game->m_pauseMenuContinueButton.normal, -1, -1, -1, nullptr,
                       0, GUI_PAGE__PAUSE, 0);
    TeskGame::Shutdown();
    // After Shutdown no instance remains, all 1,750 images have been deleted, and none is still
    // live.
    EXPECT_FALSE(TeskGame::Exists());
    EXPECT_TRUE(loader.live.empty());
    EXPECT_EQ(loader.deleted.size(), 1750u);
}
