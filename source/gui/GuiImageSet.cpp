/*
 * Builds, in one fixed order, the list of image files the GUI loads. Each entry pairs a path and a
 * draw size with the address of the int in a GuiImageSet that is to receive that image's id.
 * ListGuiImageLoads runs three fillers in turn over a LoadList that wraps the caller's vector: the
 * fixed screen images, the portrait layers, and the late class, pet and button images. LoadList
 * puts the folder set last in front of each file, and each filler sets its folder before its first
 * Add. The key tables turn enum and attribute values into file-name parts and slot indices;
 * StatusEffectIconIndex reads one of them directly.
 */
#include "gui/GuiImageSet.h"

#include <algorithm>
#include <iterator>

namespace {

// Builds the load list: files are named relative to the current folder.
class LoadList {
public:
    // Keeps a reference to the caller's vector, so that vector must outlive the LoadList. The
    // folder starts empty, so an Add made before the first Folder call would use the bare file
    // name.
    explicit LoadList(std::vector<GuiImageLoad>& loads)
        : m_loads(loads)
    {
    }

    // The folder replaces the previous one and is joined to file names with no separator, so every
    // folder passed in ends in '/'. An example is kImages followed by "slider/".
    void Folder(const std::string& folder) { m_folder = folder; }

    // Appends one entry with the joined path and the address of slot, which is where the loaded id
    // is stored. The width and height are the GUI draw size and are stored as given.
    void Add(const std::string& file, int& slot, int width, int height)
    {
        m_loads.push_back(GuiImageLoad {m_folder + file, &slot, width, height});
    }

    // A button's four state images; GUI_button_default.png names its normal state "default".
    void Quartet(const std::string& stem, GuiButtonImages& images, int width, int height,
                 const char* normalSuffix = "normal")
    {
        // With the default suffix, the stem "pause_menu_continue_button" gives
        // pause_menu_continue_button_normal.png, then _hover, _pressed and _disabled, in that
        // order, into the four fields.
        Add(stem + "_" + normalSuffix + ".png", images.normal, width, height);
        Add(stem + "_hover.png", images.hover, width, height);
        Add(stem + "_pressed.png", images.pressed, width, height);
        Add(stem + "_disabled.png", images.disabled, width, height);
    }

    void Animation(const std::string& stem, AnimatedGuiImage& animation, int width, int height)
    {
        // Two frames only: stem_1.png goes into frames[0] and stem_2.png into frames[1], both at
        // the same size.
        Add(stem + "_1.png", animation.frames[0], width, height);
        Add(stem + "_2.png", animation.frames[1], width, height);
    }

private:
    // The caller's vector; every Add appends to it directly.
    std::vector<GuiImageLoad>& m_loads;
    // Prefix for the next Add calls; it changes only when Folder is called.
    std::string m_folder;
};

// Root of the fixed GUI images. Paths under it are either joined as a folder or written into file
// names such as "gui/selection_cursor.png".
constexpr const char* kImages = "media/images/";
// Root of the portrait layers; the outline folders in kOutlineFolders are appended to it.
constexpr const char* kPortraits = "media/assets/lumexbuddies/2d_portraits/";

// GUI sizes the screens draw at (the generator paints the images this size).
constexpr int kTabIcon = 40;
// Square size for small icons (slots, elements, status effects, tiles, check boxes, arrows).
constexpr int kIcon = 32;
// Every portrait layer is loaded as a 114 x 114 square, so the layers stack onto one box.
constexpr int kPortrait = 114;

// Indexed by weapon class value; the tab icon loop writes each key's image into the slot of the
// same index.
const char* const kWeaponClassKeys[18] = {"sword",  "axe",      "mace",   "dagger", "2hsword", "spear",
                                          "katana", "barehands", "bow",   "crossbow", "pistol", "wand",
                                          "musical", "staff",   "shield", "magical_artifact", "item", "armor"};
// Staff, musical and wand are loaded in that order, into their own elements.
const int kWeaponClassLoadOrder[18] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 12, 11, 14, 15, 16, 17};
// Shared by the equipment-change tab icons and the shop tab icons. For example, "consumables"
// gives equip_change/consumables_tab_icon.png and shop/consumables_tab_icon.png.
const char* const kEquipmentTypeKeys[9] = {"right", "left", "head", "body", "hand", "foot", "accessory",
                                           "consumables", "identify"};
// Rarity 0 has no key. Its card uses the file without a rarity suffix and a different size; the
// card loop handles that case and never reads this null.
const char* const kRarityKeys[8] = {nullptr, "starter", "common", "uncommon", "rare", "epic", "legendary", "godly"};
// Seven equipment slot icons, loaded in this order from the equipment/ folder.
const char* const kEquipSlotFiles[7] = {"equip_left_hand", "equip_right_hand", "equip_head", "equip_body",
                                        "equip_hand", "equip_foot", "equip_accessory"};
// Element 7 is null. The stat icon loop replaces it with element kArmourStatIcon's name.
const char* const kStatIconFiles[8] = {"strength_icon", "dexterity_icon", "intelligence_icon", "lukc_icon",
                                       "armor_icon", "movement_icon", "weapon_icon", nullptr};
constexpr int kArmourStatIcon = 4; // element 7 is a second image of element 4's file
// The five skill category icons; index i fills m_skillCategoryIcons[i].
const char* const kSkillCategoryFiles[5] = {"skills_category1", "skills_category2", "skills_counter",
                                            "skills_support", "skills_movement"};
// Element 0 "no" gives gui_icons/elements/no_element.png.
const char* const kElementKeys[11] = {"no",    "fire", "water", "ice",  "wind",  "lightning",
                                      "earth", "holy", "dark",  "poison", "leech"};
// The order here is the icon element order. kStatusEffectIcon and StatusEffectIconIndex return
// indices into this list.
const char* const kStatusIconFiles[32] = {
    "haste",  "quicken",   "slow",    "stop",      "sleep",     "blindness", "stone", "poison",
    "regen",  "reraise",   "concentration", "evade", "invisible", "taunt",  "freeze", "shell",
    "protect", "reflect",  "confused", "fear",     "lifesteal", "silence",   "torment", "charmed",
    "guard",  "frog",      "berserk", "doom",      "stats_up",  "stats_down", "burn", "root"};
// StatusEffect 0-33 -> element of kStatusIconFiles.
const int kStatusEffectIcon[34] = {
    0,  1,  15, 16, 8,  9,      // haste, quicken, ward (shell), protect, regen, reraise
    -1, 17, -1, 10, 11, 12,     // float, reflect, cleanse, concentration, evade, invisible
    24, 28, 7,  2,  3,  4,      // guard, buff (stats_up), poison, slow, stop, sleep
    5,  6,  25, 26, 18, 27,     // blindness, stone, frog, berserk, confuse (confused), doom
    23, 22, 13, 14, 19, 20,     // charmed, torment, taunt, freeze, fear, life steal
    21, 29, 30, 31};            // silence, debuff (stats_down), burn, rooted (root)
// Tile icons: for example, "wood" gives gui_icons/tile_icons/tile_icon_wood.png in m_tileIcons[2].
const char* const kTileIconKeys[4] = {"grass", "stone", "wood", "bridge"};
// Time-of-day icons: gui_icons/time_icons/time_icon_<key>.png, in this order.
const char* const kTimeIconKeys[3] = {"morning", "dusk", "night"};
// Paired by position with the walletIcons pointer array in AddMediaImages, so both must keep the
// same order.
const char* const kWalletIconFiles[8] = {"icon_unknown", "icon_withdraw", "icon_battle_won", "icon_rename_kobit",
                                         "icon_class_change", "icon_purchase", "icon_repair", "icon_identify"};
// Indexed by class value. Robo (13) and monster (14) must stay at the indices of kRoboClass and
// kMonsterClass.
const char* const kClassKeys[20] = {"squire", "chemist", "warrior", "ranger",   "blackmage", "whitemage", "timemage",
                                    "druid",  "necromancer", "priest", "thief", "knight",    "hawknight", "robo",
                                    "monster", "bard", "ninja",   "monk",   "samurai",  "pirate"};
// Variant 0 is the empty folder, so its icons sit directly in 2d_classes/. Variant 4 "unknown/" is
// kLockedVariant.
const char* const kClassVariantFolders[5] = {"", "alien/", "doge/", "fox/", "unknown/"};
// Index of "robo" in kClassKeys; with kMonsterClass it selects the classes whose race variants
// load the plain icon.
constexpr int kRoboClass = 13;
constexpr int kMonsterClass = 14;
// Variant index of "unknown/"; robo and monster icons use that folder only for this variant.
constexpr int kLockedVariant = 4;
// Pet values 0-5 have no key; the pet loop starts at kFirstPet, so those nulls are never read.
const char* const kPetKeys[30] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "giraffe", "panda_golden",
                                  "dragon_golden", "ape", "cat", "dog", "piglet", "bear", "squirrel", "panda",
                                  "parrot", "bat", "eagle", "bees", "pigeon", "goldfish", "turtle", "crab", "frog",
                                  "penguin", "slime", "ghost", "dragon_green", "skeleton"};
constexpr int kFirstPet = 6;
// Index of "eagle" in kPetKeys; with kBees it drives the swap in the pet loop.
constexpr int kEagle = 18;
constexpr int kBees = 19;

// Portrait attribute keys (collection record values).
const char* const kSkinSuffixes[4] = {"p", "w", "l", "d"};
// One human face per skin tone, in the same order as kSkinSuffixes.
const char* const kHumanFaceFiles[4] = {"human_skin_pink", "human_skin_white", "human_skin_light_brown",
                                        "human_skin_dark_brown"};
// Eye colours; each one loads one image per skin tone.
const char* const kEyeKeys[5] = {"blue", "green", "gray", "brown", "red"};
// Indexed by hair colour. kBlackHair (2) is "black" and kGingerHair (4) is "ginger".
const char* const kHairColourKeys[9] = {"lightbrown", "darkbrown", "black", "blond", "ginger",
                                        "white",      "blue",      "green", "purple"};
// Mouths by expression; each one loads one image per skin tone.
const char* const kExpressionKeys[4] = {"normal", "happy", "angry", "shocked"};
// Index 0 is null because style 0 is never loaded; the style loops run from 1 to 12. kBackbunStyle
// (9) and kRainbowStyle (12) are indices into this table.
const char* const kHairStyleKeys[13] = {nullptr, "plain", "messy", "receding", "quiff", "afro", "spikey",
                                        "einstein", "mohawk", "backbun", "pigtails", "sidebangs", "rainbow"};
// Index 0 and the nulls at 12, 21 and 24 load nothing. Index 13 "headphones" loads a plain hat
// image but no hat outline, since its outlines come per race from kHeadphoneOutlineRows.
const char* const kHatKeys[28] = {nullptr,      "pug",          "blue_cap",       "white_cap",     "beanie",
                                  "fez",        "arrow",        "jester",         "bunny_ears",    "cow_horns",
                                  "devil_horns", "crown",       nullptr,          "headphones",    "hoodie",
                                  "black_mage_hat", "white_mage_hat", "ninja_hood", "samurai_helmet", "knight_helm",
                                  "ash_helm",   nullptr,        "druid_crown",    "bandana",       nullptr,
                                  "astro",      "penguin",      "squirrel"};
// Index of "headphones" in kHatKeys; the outline loop skips it.
constexpr int kHeadphonesHat = 13;
constexpr int kHoodieHat = 14;
// The nulls (9, 21, 25, 30, 31, 33-35) load nothing. Index 32 "mummy" is skipped by the by-skin
// loop only.
const char* const kTopKeys[36] = {"jacket", "hoodie", "vest",  "tshirt", "astro",  "lab",   "jester", "knight",
                                  "ash_armor", nullptr, "priest", "monk",  "ninja",  "necromancer", "druid", "mage",
                                  "white_mage", "dress", "penguin", "squirrel", "dragon", nullptr, "blacksmith",
                                  "pirate", "samurai", nullptr, "skeleton", "zombie", "robot_blue", "robot_red",
                                  nullptr, nullptr, "mummy", nullptr, nullptr, nullptr};
constexpr int kMummyTop = 32;
// Vest, monk, dress and pirate come per skin tone and per race.
bool IsTopWithVariants(int top)
{
    // The indices of "vest", "monk", "dress" and "pirate" in kTopKeys; the top loops load skin and
    // race files only for these.
    return top == 2 || top == 11 || top == 17 || top == 23;
}
// Pairs a value used as an array index (a race, or a row for outlines) with the key used in the
// file name.
struct RaceKey {
    // Second index of the slot array the entry fills, not its position in the table.
    int race;
    const char* key;
};
// Races with their own version of a variant top. For example, vest and alien give
// shoulders/vest_alien.png in m_portraitTopsByRace[2][2].
const RaceKey kTopRaces[6] = {{2, "alien"}, {4, "robot"}, {7, "zombie"}, {9, "doge"}, {10, "fox"}, {12, "dragon"}};
// Nulls at 0, 7 and 8 are skipped, so those accessory slots get no image.
const char* const kAccessoryKeys[11] = {nullptr, "glasses", "sunglasses", "necro_mask", "mouse", "smoking", "wings",
                                        nullptr, nullptr, "eye_patch", "monocle"};
// Unlike the other tables, the names here carry their own extension (.png or .tga), so the
// background loop adds none.
const char* const kBackgroundFiles[18] = {
    "background_white.png",  "background_blue.png",   "background_red.png",         "background_yellow.png",
    "background_green.png",  "background_purple.png", "background_orange.png",      "background_teal.png",
    "background_rainbow_vert.png", "background_rainbow_horiz.png", "background_black_white.png",
    "lumex_trees.tga", "lumex_cube.tga", "space_1.tga", "stripes.tga", "green_water.tga", "water_bubbles.tga",
    "desert_sky.tga"};
// Each name carries its subfolder (faces/ or ears/), so the loop adds only ".png". Position i
// fills m_portraitRaceFaces[i].
const char* const kRaceFaceFiles[15] = {"faces/alien",      "faces/alien_for_hat", "faces/robot_blue",
                                        "ears/robot_blue_ears", "faces/robot_red", "ears/robot_red_ears",
                                        "faces/zombie",     "faces/skeleton",      "faces/doge",
                                        "ears/doge_ears",   "faces/fox",           "faces/fox_for_hat",
                                        "faces/dragon",     "ears/dragon_ears",    "faces/mummy"};
// The race value indexes m_portraitHeadphones, so this order sets only the list order, not the
// slots.
const RaceKey kHeadphoneRaces[6] = {{0, "human"}, {9, "doge"}, {10, "fox"}, {2, "alien"}, {8, "skeleton"},
                                    {7, "zombie"}};
// Face outline rows: by race, then the two hat faces and the four ear images.
const RaceKey kFaceOutlineRows[16] = {{0, "human"},  {2, "alien"},  {4, "robot_blue"}, {5, "robot_red"},
                                      {7, "zombie"}, {8, "skeleton"}, {9, "doge"},     {10, "fox"},
                                      {12, "dragon"}, {14, "mummy"}, {15, "alien_for_hat"}, {16, "fox_for_hat"},
                                      {17, "bluerobot_ears"}, {18, "redrobot_ears"}, {19, "doge_ears"},
                                      {20, "dragon_ears"}};
// Headphone outlines are indexed by this row (0-5), not by race value, and in a different order
// from kHeadphoneRaces.
const char* const kHeadphoneOutlineRows[6] = {"doge", "fox", "zombie", "skeleton", "alien", "human"};
// Accessory outlines exist only for these three, indexed by row 0-2.
const char* const kAccessoryOutlineRows[3] = {"necro_mask", "mouse", "wings"};
// Outline folders in load order, with the outline value each fills.
struct OutlineFolder {
    // Subfolder under kPortraits; it ends in '/' because it is used as a LoadList folder.
    const char* folder;
    // Second index of every outline slot array that this folder fills.
    int outline;
};
// List order is 3, 4, 1, 2. These folders never fill outline value 0.
const OutlineFolder kOutlineFolders[4] = {{"outlines/", 3}, {"outlines/red/", 4}, {"outlines/black/", 1},
                                          {"outlines/white/", 2}};
// File names under media/images/portraits/godly/. Position i fills m_godlyPortraits[i].
const char* const kGodlyPortraitIds[10] = {"1", "2", "7", "3711", "4670", "5403", "6941", "7893", "8548", "9323"};

// The hats under which a hair style shows its own image, and that image's suffix.
struct HairUnderHat {
    // Hair style value this rule applies to; styles 7 and 12 each have two rules.
    int style;
    // Appended to the hair stem, as in hair/messy_blond_cap.png.
    const char* suffix;
    // Hat values that show this image. Within one style the lists don't overlap, so each hair slot
    // receives at most one file.
    std::vector<int> hats;
};
const HairUnderHat kHairUnderHats[] = {
    {1, "_cap", {2, 3, 4, 14, 15, 16}}, {2, "_cap", {2, 3, 4, 14, 15, 16}}, {4, "_cap", {14, 15, 16}},
    {5, "_cap", {14, 15, 16}},          {6, "_cap", {1, 2, 3, 14, 15, 16}}, {7, "_cap", {1, 2, 3, 4}},
    {7, "_hoodie", {14}},               {8, "_cap", {1, 2, 3, 4, 14}},      {9, "_cap", {1, 4, 14}},
    {11, "_cap", {2, 3, 4, 14, 15, 16}}, {12, "_cap", {2, 3}},              {12, "_hoodie", {14, 15, 16}},
};
// Index of "rainbow" in kHairStyleKeys; it has one colour and no colour key in its file names.
constexpr int kRainbowStyle = 12;
// Index of "backbun"; its black cap images are read from the ginger files.
constexpr int kBackbunStyle = 9;
constexpr int kBlackHair = 2;
constexpr int kGingerHair = 4;

// Fills the fixed screen images folder by folder. The numbers in the section comments follow the
// count of Add calls from 1, so inserting or moving an Add shifts every later range.
void AddMediaImages(LoadList& l, GuiImageSet& s)
{
    // 1-6: selection cursor, title screen.
    l.Folder(kImages);
    // No folder yet is joined to the file, so sub-paths such as "gui/" are written into the name.
    l.Add("gui/selection_cursor.png", s.m_selectionCursor, 40, 24);
    l.Add("HollowmereLogo.png", s.m_hollowmereLogo, 512, 256);
    l.Add("lumexbuddy_title_background.png", s.m_lumexbuddyTitleBackground, 300, 80);
    l.Add("main_title_background.png", s.m_mainTitleBackground, 492, 492);
    l.Add("main_title_background_text.png", s.m_mainTitleBackgroundText, 765, 225);
    l.Add("main_screen_credits_background.png", s.m_mainScreenCreditsBackground, 600, 400);

    // 7-27: menus, highlights, tooltip and popup.
    l.Add("menu_turn_background.png", s.m_menuTurnBackground, 100, 132);
    l.Add("menu_turn_background_overlay.png", s.m_menuTurnBackgroundOverlay, 100, 132);
    l.Add("menu_actions_background.png", s.m_menuActionsBackground, 176, 160);
    l.Add("menu_actions_background_overlay.png", s.m_menuActionsBackgroundOverlay, 176, 160);
    l.Add("menu_skills_background.png", s.m_menuSkillsBackground, 376, 208);
    l.Add("menu_partyroster_background.png", s.m_menuPartyrosterBackground, 112, 188);
    l.Add("menu_partyroster_background_overlay.png", s.m_menuPartyrosterBackgroundOverlay, 112, 188);
    l.Add("menu_highlight_frontend_background.png", s.m_menuHighlightFrontendBackground, 350, 50);
    l.Add("menu_highlight_background.png", s.m_menuHighlightBackground, 70, 20);
    l.Add("menu_highlight_action_background.png", s.m_menuHighlightActionBackground, 146, 20);
    l.Add("menu_highlight_skills_background.png", s.m_menuHighlightSkillsBackground, 346, 20);
    l.Add("menu_highlight_equipment_background.png", s.m_menuHighlightEquipmentBackground, 420, 20);
    l.Add("menu_highlight_options_background.png", s.m_menuHighlightOptionsBackground, 334, 34);
    l.Add("menu_highlight_partyroster_background.png", s.m_menuHighlightPartyrosterBackground, 82, 20);
    l.Add("action_title_background.png", s.m_actionTitleBackground, 272, 74);
    l.Add("tooltip_background.png", s.m_tooltipBackground, 375, 136);
    l.Add("popup_background.png", s.m_popupBackground, 374, 96);
    l.Add("popup_button_normal.png", s.m_popupButtonNormal, 74, 32);
    l.Add("popup_button_selected.png", s.m_popupButtonSelected, 74, 32);
    l.Add("popup_button_normal_tile.png", s.m_popupButtonNormalTile, 74, 32);
    l.Add("popup_button_normal_player.png", s.m_popupButtonNormalPlayer, 74, 32);

    // 28-30: turn order.
    l.Add("turn_order_item.png", s.m_turnOrderItem, 220, 56);
    l.Add("turn_order_item_opponent.png", s.m_turnOrderItemOpponent, 220, 56);
    l.Add("turn_order_new_item.png", s.m_turnOrderNewItem, 220, 56);

    // 31-49: character panel, hit panel, character stats.
    l.Add("character_panel.png", s.m_characterPanel, 450, 160);
    l.Add("character_panel_gray.png", s.m_characterPanelGray, 450, 160);
    l.Add("gui_icons/character_panel_enemy_icon.png", s.m_characterPanelEnemyIcon, 16, 16);
    l.Add("gui_icons/character_panel_friendly_icon.png", s.m_characterPanelFriendlyIcon, 16, 16);
    l.Add("hit_damage_bottom_panel.png", s.m_hitDamageBottomPanel, 408, 44);
    l.Add("hit_damage_bottom_panel_gray.png", s.m_hitDamageBottomPanelGray, 408, 44);
    l.Add("gui_icons/hit_chance.png", s.m_hitChance, 26, 26);
    l.Add("character_stats.png", s.m_characterStats, 450, 160);
    l.Add("gui/stats_spacer.png", s.m_statsSpacer, 166, 4);
    for (int i = 0; i < 8; ++i) {
        // At i = 7 the name is taken from element 4, so gui/stats_icons/armor_icon.png is loaded
        // twice, into m_statIcons[4] and m_statIcons[7].
        const char* file = kStatIconFiles[i] ? kStatIconFiles[i] : kStatIconFiles[kArmourStatIcon];
        l.Add(std::string("gui/stats_icons/") + file + ".png", s.m_statIcons[i], 24, 24);
    }
    l.Add("gui_icons/star_rating_icon.png", s.m_starRatingIcon, 42, 42);
    l.Add("gui_icons/star_rating_empty_icon.png", s.m_starRatingEmptyIcon, 42, 42);

    // 50-62: equipment panel and its tab frame pieces.
    l.Add("character_equip_panel.png", s.m_characterEquipPanel, 450, 236);
    l.Add("equip_change_panel.png", s.m_equipChangePanel, 450, 314);
    l.Add("equip_change_tab_highlight.png", s.m_equipChangeTabHighlight, 54, 68);
    l.Add("equip_change_tab_backbound_middle.png", s.m_equipChangeTabBackboundMiddle, 58, 68);
    l.Add("equip_change_tab_backbound_right_end.png", s.m_equipChangeTabBackboundRightEnd, 30, 60);
    l.Add("equip_change_tab_backbound_vertical_top_left_end.png", s.m_equipChangeTabBackboundVerticalTopLeftEnd, 60, 30);
    l.Add("equip_change_tab_backbound_vertical_left_middle.png", s.m_equipChangeTabBackboundVerticalLeftMiddle, 58, 68);
    l.Add("equip_change_tab_backbound_vertical_bottom_left_end.png", s.m_equipChangeTabBackboundVerticalBottomLeftEnd,
          60, 30);
    l.Add("equip_change_tab_vertical_left_highlight.png", s.m_equipChangeTabVerticalLeftHighlight, 54, 68);
    l.Add("equip_change_tab_backbound_vertical_top_right_end.png", s.m_equipChangeTabBackboundVerticalTopRightEnd,
          60, 30);
    l.Add("equip_change_tab_backbound_vertical_right_middle.png", s.m_equipChangeTabBackboundVerticalRightMiddle,
          58, 68);
    l.Add("equip_change_tab_backbound_vertical_bottom_right_end.png",
          s.m_equipChangeTabBackboundVerticalBottomRightEnd, 60, 30);
    l.Add("equip_change_tab_vertical_right_highlight.png", s.m_equipChangeTabVerticalRightHighlight, 54, 68);

    // 63-89: tab icons by WeaponClass, then by EquipmentType.
    for (int c : kWeaponClassLoadOrder) {
        // Walks kWeaponClassLoadOrder, so the list has staff (13) before musical (12) and wand
        // (11). Each image still goes to m_weaponClassTabIcons at its own class value.
        l.Add(std::string("equip_change/") + kWeaponClassKeys[c] + "_tab_icon.png", s.m_weaponClassTabIcons[c],
              kTabIcon, kTabIcon);
    }
    for (int t = 0; t < 9; ++t) {
        // Same keys as the shop tabs below, but from equip_change/; for example right_tab_icon.png
        // into m_equipmentTypeTabIcons[0].
        l.Add(std::string("equip_change/") + kEquipmentTypeKeys[t] + "_tab_icon.png", s.m_equipmentTypeTabIcons[t],
              kTabIcon, kTabIcon);
    }

    // 90-94: unequip icon; class and skill panels.
    l.Add("gui_icons/unequip_icon.png", s.m_unequipIcon, 60, 60);
    l.Add("class_panel.png", s.m_classPanel, 450, 205);
    l.Add("class_change_panel.png", s.m_classChangePanel, 850, 505);
    l.Add("skill_panel.png", s.m_skillPanel, 450, 232);
    l.Add("skill_change_panel.png", s.m_skillChangePanel, 450, 205);

    // 95-110: item card backgrounds by Rarity (element 0 is also the class-change list's row).
    for (bool selected : {false, true}) {
        // The unselected pass runs first and fills m_itemCardBackgrounds; the selected pass then
        // fills m_itemCardSelectedBackgrounds. That gives 16 entries.
        int* cards = selected ? s.m_itemCardSelectedBackgrounds : s.m_itemCardBackgrounds;
        const std::string stem = selected ? "character_equip_panel_item_selected_background"
                                          : "character_equip_panel_item_background";
        for (int r = 0; r < 8; ++r) {
            if (r == 0) {
                // Rarity 0 uses the stem alone: character_equip_panel_item_background.png at 785 x
                // 34 when not selected, or the _selected_ file at 412 x 50.
                l.Add(stem + ".png", cards[r], selected ? 412 : 785, selected ? 50 : 34);
            } else {
                // For example, rarity 4 gives character_equip_panel_item_background_rare.png at
                // 412 x 50.
                l.Add(stem + "_" + kRarityKeys[r] + ".png", cards[r], 412, 50);
            }
        }
    }

    // 111-117: equipment slot icons.
    for (int i = 0; i < 7; ++i) {
        l.Add(std::string("equipment/") + kEquipSlotFiles[i] + ".png", s.m_equipSlotIcons[i], kIcon, kIcon);
    }

    // 118-125: owned-item marks, end of match and its skip button.
    l.Add("equip_change/nft_icon.png", s.m_nftIcon, 28, 28);
    l.Add("equip_change/recruit_icon.png", s.m_recruitIcon, 28, 28);
    l.Add("character_equip_panel_item_nft.png", s.m_characterEquipPanelItemNft, 416, 54);
    l.Add("end_match_win_background.png", s.m_endMatchWinBackground, 520, 888);
    l.Add("end_match_lose_background.png", s.m_endMatchLoseBackground, 520, 200);
    l.Add("end_match_exp_box.png", s.m_endMatchExpBox, 144, 80);
    // Loads end_match_skip_button_1.png and _2.png as a two-frame animation.
    l.Animation("end_match_skip_button", s.m_skipButtonAnimation, 40, 40);

    // 126-149: token icon, shop, shop tab icons.
    l.Add("lumex_token_icon.png", s.m_lumexTokenIcon, 38, 38);
    l.Add("shop/shop_buy_background.png", s.m_shopBuyBackground, 472, 518);
    l.Add("shop/shop_buy_popup_background.png", s.m_shopBuyPopupBackground, 450, 320);
    l.Add("shop/shop_buy_background_gray.png", s.m_shopBuyBackgroundGray, 472, 518);
    l.Add("shop/shop_change_tab_highlight.png", s.m_shopChangeTabHighlight, 60, 68);
    l.Add("shop/shop_change_tab_highlight_gray.png", s.m_shopChangeTabHighlightGray, 60, 68);
    l.Add("shop/shop_change_tab_backbound_middle.png", s.m_shopChangeTabBackboundMiddle, 58, 68);
    l.Add("shop/shop_change_tab_backbound_middle_gray.png", s.m_shopChangeTabBackboundMiddleGray, 58, 68);
    l.Add("shop/shop_change_tab_backbound_right_end.png", s.m_shopChangeTabBackboundRightEnd, 30, 60);
    l.Add("shop/shop_change_tab_backbound_right_end_gray.png", s.m_shopChangeTabBackboundRightEndGray, 30, 60);
    l.Add("shop/shop_change_tab_backbound_left_end.png", s.m_shopChangeTabBackboundLeftEnd, 30, 60);
    l.Add("shop/shop_change_tab_backbound_left_end_gray.png", s.m_shopChangeTabBackboundLeftEndGray, 30, 60);
    l.Add("shop/shop_item_panel_item_background.png", s.m_shopItemPanelItemBackground, 432, 50);
    l.Add("shop/shop_item_panel_item_selected_background.png", s.m_shopItemPanelItemSelectedBackground, 432, 50);
    l.Add("shop/shop_coin_icon.png", s.m_shopCoinIcon, 19, 19);
    for (int t = 0; t < 9; ++t) {
        // Same keys as the equipment tabs, read from the shop/ subfolder into m_shopTabIcons.
        l.Add(std::string("shop/") + kEquipmentTypeKeys[t] + "_tab_icon.png", s.m_shopTabIcons[t], kTabIcon, kTabIcon);
    }

    // 150-177: pause menu and options menu.
    l.Folder(std::string(kImages) + "pause_menu/");
    l.Add("pause_menu_background.png", s.m_pauseMenuBackground, 330, 410);
    l.Add("pause_menu_screen_overlay.png", s.m_pauseMenuScreenOverlay, 800, 800);   // the default window
    // Each Quartet adds four entries: normal, hover, pressed, disabled.
    l.Quartet("pause_menu_continue_button", s.m_pauseMenuContinueButton, 246, 66);
    l.Quartet("pause_menu_options_button", s.m_pauseMenuOptionsButton, 246, 66);
    l.Quartet("pause_menu_quit_button", s.m_pauseMenuQuitButton, 246, 66);
    l.Add("options_menu_background.png", s.m_optionsMenuBackground, 374, 410);
    l.Add("options_menu_tab_highlight.png", s.m_optionsMenuTabHighlight, 54, 68);
    for (bool selected : {false, true}) {
        for (int t = 0; t < 4; ++t) {
            // Numbers 1-4 come from t + 1. Unselected files such as pause_menu_tab_icon_1.png come
            // first, then the four _Selected.png files.
            l.Add("pause_menu_tab_icon_" + std::to_string(t + 1) + (selected ? "_Selected.png" : ".png"),
                  selected ? s.m_pauseMenuTabSelectedIcons[t] : s.m_pauseMenuTabIcons[t], kTabIcon, kTabIcon);
        }
    }
    l.Add("checkbox_background.png", s.m_checkboxBackground, 84, 26);
    l.Add("checkbox_background_disabled.png", s.m_checkboxBackgroundDisabled, 84, 26);
    l.Add("checkbox_value_slider.png", s.m_checkboxValueSlider, 42, 26);
    l.Add("checkbox_value_slider_disabled.png", s.m_checkboxValueSliderDisabled, 42, 26);

    // 178-191: slider pieces (track ends 4 x 18, bodies 302 x 18, knob 30 x 30).
    l.Folder(std::string(kImages) + "slider/");
    l.Add("slider_point.png", s.m_sliderPoint, 30, 30);
    l.Add("slider_point_disabled.png", s.m_sliderPointDisabled, 30, 30);
    // A track's left end, body and right end: plain or filled ("selected"), each also disabled.
    auto track = [&](bool selected, bool disabled, int& left, int& middle, int& right) {
        // The fill text is used only when selected, so the unselected names contain no empty "_".
        const std::string fill = selected ? "selected" : "";
        const std::string off = disabled ? "_disabled" : "";
        // For example, selected and disabled give slider_end_selected_left_disabled.png; neither
        // gives slider_end_left.png.
        l.Add("slider_end_" + (selected ? fill + "_" : "") + "left" + off + ".png", left, 4, 18);
        // The middle puts the fill after "slider_middle": slider_middle_selected_disabled.png, or
        // slider_middle.png.
        l.Add("slider_middle" + (selected ? "_" + fill : "") + off + ".png", middle, 302, 18);
        l.Add("slider_end_" + (selected ? fill + "_" : "") + "right" + off + ".png", right, 4, 18);
    };
    // Order: plain, disabled, filled, filled disabled. Twelve pieces plus the two knobs make the
    // 14 slider entries.
    track(false, false, s.m_sliderEndLeft, s.m_sliderMiddle, s.m_sliderEndRight);
    track(false, true, s.m_sliderEndLeftDisabled, s.m_sliderMiddleDisabled, s.m_sliderEndRightDisabled);
    track(true, false, s.m_sliderEndSelectedLeft, s.m_sliderMiddleSelected, s.m_sliderEndSelectedRight);
    track(true, true, s.m_sliderEndSelectedLeftDisabled, s.m_sliderMiddleSelectedDisabled,
          s.m_sliderEndSelectedRightDisabled);

    // 192-197: map selector.
    l.Folder(std::string(kImages) + "map_select/");
    l.Add("map_selector_background.png", s.m_mapSelectorBackground, 700, 736);
    l.Add("map_instance_background.png", s.m_mapInstanceBackground, 600, 120);
    l.Add("map_instance_locked.png", s.m_mapInstanceLocked, 600, 120);
    l.Add("map_instance_highlighted_background.png", s.m_mapInstanceHighlightedBackground, 600, 120);
    l.Add("completed_check.png", s.m_mapCompletedCheck, 26, 23);
    l.Add("completed_uncheck.png", s.m_mapCompletedUncheck, 26, 23);

    // 198-240: multiplayer lobby.
    l.Folder(std::string(kImages) + "multiplayer/");
    l.Add("multiplayer_lobby_background.png", s.m_multiplayerLobbyBackground, 800, 800);
    l.Add("multiplayer_search_popup_background.png", s.m_multiplayerSearchPopupBackground, 374, 394);
    l.Add("multiplayer_current_team_background.png", s.m_multiplayerCurrentTeamBackground, 400, 300);
    l.Add("multiplayer_draft_arena.png", s.m_multiplayerDraftArena, 340, 480);
    l.Add("multiplayer_extreme_arena.png", s.m_multiplayerExtremeArena, 340, 480);
    l.Add("rankings_background.png", s.m_rankingsBackground, 700, 400);
    l.Add("tier_background.png", s.m_tierBackground, 280, 240);
    l.Add("multiplayer_open_beta.png", s.m_multiplayerOpenBeta, 340, 120);
    l.Add("multiplayer_locked_out_background.png", s.m_multiplayerLockedOutBackground, 340, 480);
    l.Add("multiplayer_wins_icon.png", s.m_multiplayerWinsIcon, 36, 36);
    l.Add("multiplayer_loses_icon.png", s.m_multiplayerLosesIcon, 36, 36);
    l.Add("mutliplayer_tier_closed.png", s.m_multiplayerTierClosed, 280, 60);
    l.Add("mutliplayer_tier_open.png", s.m_multiplayerTierOpen, 280, 60);
    for (int t = 0; t < 5; ++t) {
        // tier_1.png to tier_5.png go into m_tierBadges[0] to [4].
        l.Add("tier_" + std::to_string(t + 1) + ".png", s.m_tierBadges[t], 56, 56);
    }
    l.Add("tier_ranking_row.png", s.m_tierRankingRow, 660, 40);
    // Lobby buttons each add four state images at 160 x 48; the page buttons are narrower at 54 x
    // 48.
    l.Quartet("multiplayer_button", s.m_multiplayerButton, 160, 48);
    l.Quartet("cancel_button", s.m_cancelButton, 160, 48);
    l.Quartet("matchmake_button", s.m_matchmakeButton, 160, 48);
    l.Quartet("reroll_button", s.m_rerollButton, 160, 48);
    l.Quartet("pageup_button", s.m_pageupButton, 54, 48);
    l.Quartet("pagedown_button", s.m_pagedownButton, 54, 48);

    // 241-254: controller guide, skill categories, arrows, placement, player panel.
    l.Folder(kImages);
    l.Add("controls_options/controller_guide.png", s.m_controllerGuide, 274, 230);
    for (int i = 0; i < 5; ++i) {
        // The folder is kImages again, so the equipment/ sub-path is part of the name.
        l.Add(std::string("equipment/") + kSkillCategoryFiles[i] + ".png", s.m_skillCategoryIcons[i], kIcon, kIcon);
    }
    l.Add("gui_icons/left_arrow.png", s.m_leftArrow, kIcon, kIcon);
    l.Add("gui_icons/right_arrow.png", s.m_rightArrow, kIcon, kIcon);
    l.Add("placement/placement_ready_background.png", s.m_placementReadyBackground, 320, 190);
    // The stem carries its sub-path, giving placement/ready_button_normal.png and its three
    // siblings.
    l.Quartet("placement/ready_button", s.m_readyButton, 160, 48);
    l.Add("multiplayer/player_panel_background.png", s.m_playerPanelBackground, 240, 190);

    // 255-280: scroll bars (horizontal caps 9 x 18, bodies 120 x 18; vertical caps 18 x 9, bodies up
    // to 870 long), generic button and check boxes.
    l.Folder(std::string(kImages) + "scrollbars/");
    // A bar's two caps and its body: bar<colour>_horizontalLeft/Right/Mid or _verticalTop/Bottom/Mid.
    auto bar = [&](const char* colour, bool vertical, int& first, int& second, int& mid) {
        // The colour is joined to "bar" with no separator, as in barGreen_horizontal.
        const std::string stem = std::string("bar") + colour + (vertical ? "_vertical" : "_horizontal");
        // Caps are 9 x 18 across a horizontal bar and 18 x 9 along a vertical one.
        const int capW = vertical ? 18 : 9, capH = vertical ? 9 : 18;
        l.Add(stem + (vertical ? "Top.png" : "Left.png"), first, capW, capH);
        l.Add(stem + (vertical ? "Bottom.png" : "Right.png"), second, capW, capH);
        // For example, bar("Red", true) ends with barRed_verticalMid.png at 18 x 870, and a
        // horizontal body is 120 x 18.
        l.Add(stem + "Mid.png", mid, vertical ? 18 : 120, vertical ? 870 : 18);
    };
    // Horizontal bars (green, blue, yellow, back) come first, then the two decorations, then the
    // vertical red and back bars.
    bar("Green", false, s.m_barGreenHorizontalLeft, s.m_barGreenHorizontalRight, s.m_barGreenHorizontalMid);
    bar("Blue", false, s.m_barBlueHorizontalLeft, s.m_barBlueHorizontalRight, s.m_barBlueHorizontalMid);
    bar("Yellow", false, s.m_barYellowHorizontalLeft, s.m_barYellowHorizontalRight, s.m_barYellowHorizontalMid);
    bar("Back", false, s.m_barBackHorizontalLeft, s.m_barBackHorizontalRight, s.m_barBackHorizontalMid);
    l.Add("bar_decoration.png", s.m_barDecoration, 8, 14);
    l.Add("bar_decoration_vertical.png", s.m_barDecorationVertical, 14, 8);
    bar("Red", true, s.m_barRedVerticalTop, s.m_barRedVerticalBottom, s.m_barRedVerticalMid);
    bar("Back", true, s.m_barBackVerticalTop, s.m_barBackVerticalBottom, s.m_barBackVerticalMid);
    // Leaves scrollbars/ so the generic button and check boxes are read from the images root.
    l.Folder(kImages);
    l.Quartet("GUI_button", s.m_guiButton, 160, 48, "default");
    l.Add("GUI_checkbox_on_default.png", s.m_guiCheckboxOnDefault, kIcon, kIcon);
    l.Add("GUI_checkbox_off_default.png", s.m_guiCheckboxOffDefault, kIcon, kIcon);

    // 281-294: element icons; defend, special-skill and bare-hands icons.
    for (int e = 0; e < 11; ++e) {
        // For example, e = 1 gives gui_icons/elements/fire_element.png in m_elementIcons[1].
        l.Add(std::string("gui_icons/elements/") + kElementKeys[e] + "_element.png", s.m_elementIcons[e], kIcon, kIcon);
    }
    l.Add("skills/misc/defend_action_icon.png", s.m_defendActionIcon, 60, 60);
    l.Add("skills/misc/special_skills.png", s.m_specialSkillsIcon, 60, 60);
    l.Add("equipment/icons/bare_hands.png", s.m_bareHandsIcon, 60, 60);

    // 295-326: status-effect icons.
    for (int i = 0; i < 32; ++i) {
        // Slot i holds kStatusIconFiles[i]; kStatusEffectIcon maps status effects onto these
        // slots.
        l.Add(std::string("skills/turn_order_icons/") + kStatusIconFiles[i] + ".png", s.m_statusEffectIcons[i], kIcon,
              kIcon);
    }

    // 327-337: tile, time, timer and lock icons; the disclaimer's confirm button.
    for (int i = 0; i < 4; ++i) {
        // Four tile icons, indexed as kTileIconKeys.
        l.Add(std::string("gui_icons/tile_icons/tile_icon_") + kTileIconKeys[i] + ".png", s.m_tileIcons[i], kIcon,
              kIcon);
    }
    for (int i = 0; i < 3; ++i) {
        l.Add(std::string("gui_icons/time_icons/time_icon_") + kTimeIconKeys[i] + ".png", s.m_timeIcons[i], kIcon,
              kIcon);
    }
    l.Add("timer_icon.png", s.m_timerIcon, 42, 42);
    l.Add("locked_icon.png", s.m_lockedIcon, kIcon, kIcon);
    // Loads confirm_button_1.png and _2.png from the images root; the class screen's confirm
    // button Quartet reads other files from 2d_classes/.
    l.Animation("confirm_button", s.m_confirmButtonAnimation, 40, 40);

    // 338-357: login, loading bar, recruitment, disclaimer.
    l.Add("login/version_check_panel_background.png", s.m_versionCheckPanelBackground, 374, 394);
    l.Add("login/login_panel_background.png", s.m_loginPanelBackground, 374, 394);
    // The stem carries login/, giving login/login_button_normal.png and its three state images.
    l.Quartet("login/login_button", s.m_loginButton, 140, 46);
    l.Add("login/completed_uncheck.png", s.m_loginCompletedUncheck, 32, 32);
    l.Add("login/completed_check.png", s.m_loginCompletedCheck, 32, 32);
    l.Add("login/login_caret.png", s.m_loginCaret, 3, 19);
    l.Add("login/warning_icon.png", s.m_warningIcon, 78, 78);
    l.Add("loading/loading_bar_background.png", s.m_loadingBarBackground, 656, 76);
    l.Add("loading/loading_bar_progress_left.png", s.m_loadingBarProgressLeft, 16, 36);
    l.Add("loading/loading_bar_progress_middle.png", s.m_loadingBarProgressMiddle, 584, 36);
    l.Add("loading/loading_bar_progress_right.png", s.m_loadingBarProgressRight, 16, 36);
    l.Add("loading/loading_bar_progress_left_red.png", s.m_loadingBarProgressLeftRed, 16, 36);
    l.Add("loading/loading_bar_progress_middle_red.png", s.m_loadingBarProgressMiddleRed, 584, 36);
    l.Add("loading/loading_bar_progress_right_red.png", s.m_loadingBarProgressRightRed, 16, 36);
    l.Add("recruitment/recruitment_background.png", s.m_recruitmentBackground, 894, 1000);
    l.Add("disclaimer/disclaimer_background.png", s.m_disclaimerBackground, 680, 280);
    l.Add("disclaimer/disclaimer_icon.png", s.m_disclaimerIcon, 128, 128);

    // 358-389: wallet.
    l.Folder(std::string(kImages) + "wallet/");
    l.Add("wallet_background.png", s.m_walletBackground, 450, 100);
    l.Add("wallet_details_background.png", s.m_walletDetailsBackground, 450, 170);
    l.Add("wallet_details_compact_background.png", s.m_walletDetailsCompactBackground, 450, 170);
    l.Add("wallet_lumex_token.png", s.m_walletLumexToken, 54, 54);
    l.Quartet("claim_button", s.m_claimButton, 210, 72);
    l.Quartet("refresh_button", s.m_refreshButton, 56, 48);
    l.Quartet("transaction_page_backwards_button", s.m_transactionPageBackwardsButton, 48, 48);
    l.Quartet("transaction_page_forwards_button", s.m_transactionPageForwardsButton, 48, 48);
    l.Add("wallet_pfp.png", s.m_walletPfp, 56, 56);
    l.Add("wallet_claim_popup_background.png", s.m_walletClaimPopupBackground, 450, 500);
    l.Add("wallet_transactions_background.png", s.m_walletTransactionsBackground, 800, 550);
    l.Add("transaction_panel_background.png", s.m_transactionPanelBackground, 770, 50);
    // Element i receives kWalletIconFiles[i]. For example, icon_repair.png goes into m_iconRepair.
    int* const walletIcons[8] = {&s.m_iconUnknown,     &s.m_iconWithdraw, &s.m_iconBattleWon, &s.m_iconRenameKobit,
                                 &s.m_iconClassChange, &s.m_iconPurchase, &s.m_iconRepair,    &s.m_iconIdentify};
    for (int i = 0; i < 8; ++i) {
        // Paths are relative to the wallet/ folder set above, at 40 x 40 each.
        l.Add(std::string(kWalletIconFiles[i]) + ".png", *walletIcons[i], 40, 40);
    }

    // 390-411: main menu buttons, battle history, inventory, Kobit selector.
    l.Folder(kImages);
    // Back at the images root, so each file below names its subfolder.
    l.Quartet("main_menu/lumexs_button", s.m_lumexsButton, 210, 72);
    l.Quartet("main_menu/shop_button", s.m_shopButton, 210, 72);
    l.Add("battle_history/battle_history_background.png", s.m_battleHistoryBackground, 800, 800);
    l.Add("battle_history/battle_history_row_background.png", s.m_battleHistoryRowBackground, 720, 74);
    l.Quartet("battle_history/details_button", s.m_detailsButton, 140, 48);
    l.Add("inventory/inventory_background.png", s.m_inventoryBackground, 894, 1000);
    l.Add("select_kobit_screen/kobit_selector_background.png", s.m_kobitSelectorBackground, 380, 680);
    l.Add("select_kobit_screen/selectKobit_panel_background.png", s.m_selectKobitPanelBackground, 300, 100);
    l.Add("select_kobit_screen/selectKobit_panel_selected.png", s.m_selectKobitPanelSelected, 300, 100);
    l.Quartet("select_kobit_screen/start_button", s.m_startButton, 160, 48);
}

// Fills the portrait layers; every layer is one P x P square.
void AddPortraitImages(LoadList& l, GuiImageSet& s)
{
    // Short alias for kPortrait, used in every Add below.
    const int P = kPortrait;
    // Every path up to the outline loop is relative to the portraits root.
    l.Folder(kPortraits);
    l.Add("portrait_box.png", s.m_portraitBoxImage, P, P);
    for (int b = 0; b < 18; ++b) {
        // Background names already end in .png or .tga, so nothing is appended.
        l.Add(std::string("backgrounds/") + kBackgroundFiles[b], s.m_portraitBackgrounds[b], P, P);
    }
    for (int k = 0; k < 4; ++k) {
        // Four faces, one per skin tone, as faces/human_skin_<tone>.png.
        l.Add(std::string("faces/") + kHumanFaceFiles[k] + ".png", s.m_portraitHumanFaces[k], P, P);
    }
    for (int e = 0; e < 5; ++e) {
        for (int k = 0; k < 4; ++k) {
            // Indexed [eye colour][skin tone]: for example, eyes/human_brown_l.png goes into
            // m_portraitEyes[3][2].
            l.Add(std::string("eyes/human_") + kEyeKeys[e] + "_" + kSkinSuffixes[k] + ".png", s.m_portraitEyes[e][k],
                  P, P);
        }
    }
    for (int c = 0; c < 9; ++c) {
        for (int k = 0; k < 4; ++k) {
            // Indexed [hair colour][skin tone]: for example, eyebrows/human_eyebrow_black_d.png
            // goes into m_portraitEyebrows[2][3].
            l.Add(std::string("eyebrows/human_eyebrow_") + kHairColourKeys[c] + "_" + kSkinSuffixes[k] + ".png",
                  s.m_portraitEyebrows[c][k], P, P);
        }
    }
    for (int k = 0; k < 4; ++k) {
        // Human ears per skin tone: ears/human_ear_p.png to _d.png.
        l.Add(std::string("ears/human_ear_") + kSkinSuffixes[k] + ".png", s.m_portraitHumanEars[k], P, P);
    }
    for (int x = 0; x < 4; ++x) {
        for (int k = 0; k < 4; ++k) {
            // Indexed [expression][skin tone]: for example, mouth/human_happy_w.png goes into
            // m_portraitMouths[1][1].
            l.Add(std::string("mouth/human_") + kExpressionKeys[x] + "_" + kSkinSuffixes[k] + ".png",
                  s.m_portraitMouths[x][k], P, P);
        }
    }
    for (int i = 0; i < 15; ++i) {
        // The table's subfolders give, for example, ears/doge_ears.png in m_portraitRaceFaces[9].
        l.Add(std::string(kRaceFaceFiles[i]) + ".png", s.m_portraitRaceFaces[i], P, P);
    }

    // Hair: style by style, colour by colour, the no-hat image and then the hat images in rising hat
    // order. The rainbow style has one colour, filling row 0 from files without a colour key.
    for (int style = 1; style <= 12; ++style) {
        // The rainbow style loads only colour row 0; this loop leaves its rows 1-8 unfilled.
        const int colours = style == kRainbowStyle ? 1 : 9;
        for (int c = 0; c < colours; ++c) {
            // For example, messy and blond give hair/messy_blond. The rainbow style gives
            // hair/rainbow.
            const std::string stem = std::string("hair/") + kHairStyleKeys[style] +
                                     (style == kRainbowStyle ? "" : std::string("_") + kHairColourKeys[c]);
            // Hat index 0 holds the image with no hat.
            l.Add(stem + ".png", s.m_portraitHair[c][style][0], P, P);
            // Each hat from 1 to 27 is tested against every rule. A hat that no rule of this style
            // lists leaves the slot unloaded.
            for (int hat = 1; hat < 28; ++hat) {
                for (const HairUnderHat& rule : kHairUnderHats) {
                    // Skips rules for other styles and rules whose hat list lacks this hat.
                    if (rule.style != style || std::find(rule.hats.begin(), rule.hats.end(), hat) == rule.hats.end()) {
                        continue;
                    }
                    // The black back bun's cap images are the ginger ones.
                    const bool ginger = style == kBackbunStyle && c == kBlackHair;
                    const std::string capStem =
                        ginger ? std::string("hair/") + kHairStyleKeys[style] + "_" + kHairColourKeys[kGingerHair] : stem;
                    // For example, messy, blond, hat 2 gives hair/messy_blond_cap.png into
                    // m_portraitHair[3][2][2]. Rainbow under hat 14 gives hair/rainbow_hoodie.png.
                    l.Add(capStem + rule.suffix + ".png", s.m_portraitHair[c][style][hat], P, P);
                }
            }
        }
    }

    for (int hat = 1; hat < 28; ++hat) {
        // Null keys (0, 12, 21, 24) are skipped. Headphones (13) still loads its plain hat image
        // here.
        if (kHatKeys[hat]) {
            l.Add(std::string("hats/hat_") + kHatKeys[hat] + ".png", s.m_portraitHats[hat], P, P);
        }
    }
    for (const RaceKey& race : kHeadphoneRaces) {
        // For example, {9, "doge"} gives hats/headphones_doge.png in m_portraitHeadphones[9].
        l.Add(std::string("hats/headphones_") + race.key + ".png", s.m_portraitHeadphones[race.race], P, P);
    }
    for (int a = 0; a < 11; ++a) {
        if (kAccessoryKeys[a]) {
            // Accessories 0, 7 and 8 have no key and no image.
            l.Add(std::string("accessories/") + kAccessoryKeys[a] + ".png", s.m_portraitAccessories[a], P, P);
        }
    }
    for (int t = 0; t < 36; ++t) {
        // Mummy is skipped here and loaded only by race below.
        if (!kTopKeys[t] || t == kMummyTop) {
            continue;
        }
        const std::string stem = std::string("shoulders/") + kTopKeys[t];
        if (IsTopWithVariants(t)) {
            for (int k = 0; k < 4; ++k) {
                // For example, the vest gives shoulders/vest_p.png to vest_d.png in
                // m_portraitTopsBySkin[2][0..3].
                l.Add(stem + "_" + kSkinSuffixes[k] + ".png", s.m_portraitTopsBySkin[t][k], P, P);
            }
        } else {
            // Tops without variants fill only skin column 0.
            l.Add(stem + ".png", s.m_portraitTopsBySkin[t][0], P, P);
        }
    }
    for (int t = 0; t < 36; ++t) {
        // Mummy passes this test, so its only image is the one loaded by race.
        if (!kTopKeys[t]) {
            continue;
        }
        const std::string stem = std::string("shoulders/") + kTopKeys[t];
        if (IsTopWithVariants(t)) {
            for (const RaceKey& race : kTopRaces) {
                // Variant tops load one file per race in kTopRaces. Their column 0 stays unfilled
                // here, since no listed race has value 0.
                l.Add(stem + "_" + race.key + ".png", s.m_portraitTopsByRace[t][race.race], P, P);
            }
        } else {
            // A top without variants loads the same file already loaded by skin, into column 0 of
            // the race array.
            l.Add(stem + ".png", s.m_portraitTopsByRace[t][0], P, P);
        }
    }

    // Outlines: folder by folder, each in the order faces, hair, hair under a hat, hoodie hair,
    // accessories, hats, headphones, tops.
    for (const OutlineFolder& folder : kOutlineFolders) {
        // Every outline slot filled from this folder uses o as its second index.
        const int o = folder.outline;
        // For example, this gives media/assets/lumexbuddies/2d_portraits/outlines/red/ for outline
        // value 4.
        l.Folder(std::string(kPortraits) + folder.folder);
        for (const RaceKey& row : kFaceOutlineRows) {
            // The row values go past the race values: alien_for_hat fills row 15, and the ear
            // images fill rows 17-20.
            l.Add(std::string("faces/") + row.key + ".png", s.m_portraitFaceOutlines[row.race][o], P, P);
        }
        for (int style = 1; style <= 12; ++style) {
            // One hair outline per style, with no colour: hair/plain.png to hair/rainbow.png.
            l.Add(std::string("hair/") + kHairStyleKeys[style] + ".png", s.m_portraitHairOutlines[style][o], P, P);
        }
        for (int style = 1; style <= 12; ++style) {
            // True for styles with a "_cap" rule anywhere in kHairUnderHats. That leaves out
            // receding (3) and pigtails (10), so ten cap outlines load per folder.
            const bool hasCap = std::any_of(std::begin(kHairUnderHats), std::end(kHairUnderHats),
                                            [&](const HairUnderHat& r) {
                                                return r.style == style && std::string(r.suffix) == "_cap";
                                            });
            if (hasCap) {
                l.Add(std::string("hair/") + kHairStyleKeys[style] + "_cap.png", s.m_portraitHairCapOutlines[style][o],
                      P, P);
            }
        }
        // One hoodie hair outline per folder, always einstein_hoodie.png.
        l.Add("hair/einstein_hoodie.png", s.m_portraitHoodieHairOutlines[o], P, P);
        for (int row = 0; row < 3; ++row) {
            // Rows 0-2: necro_mask, mouse and wings.
            l.Add(std::string("accessories/") + kAccessoryOutlineRows[row] + ".png",
                  s.m_portraitAccessoryOutlines[row][o], P, P);
        }
        for (int hat = 1; hat < 28; ++hat) {
            // Leaves out the null hats and headphones, so 23 hat outlines load per folder.
            if (kHatKeys[hat] && hat != kHeadphonesHat) {
                l.Add(std::string("hats/hat_") + kHatKeys[hat] + ".png", s.m_portraitHatOutlines[hat][o], P, P);
            }
        }
        for (int row = 0; row < 6; ++row) {
            // Indexed by row in kHeadphoneOutlineRows, so row 0 is doge, not human.
            l.Add(std::string("hats/headphones_") + kHeadphoneOutlineRows[row] + ".png",
                  s.m_portraitHeadphoneOutlines[row][o], P, P);
        }
        for (int t = 0; t < 36; ++t) {
            if (kTopKeys[t]) {
                // Top outlines use the plain name only, with no skin or race variants. Mummy is
                // included.
                l.Add(std::string("shoulders/") + kTopKeys[t] + ".png", s.m_portraitTopOutlines[t][o], P, P);
            }
        }
    }

    // The godly portraits are read from the media images tree, not from the portraits root.
    l.Folder(std::string(kImages) + "portraits/godly/");
    for (int i = 0; i < 10; ++i) {
        // For example, element 3 loads 3711.png into m_godlyPortraits[3].
        l.Add(std::string(kGodlyPortraitIds[i]) + ".png", s.m_godlyPortraits[i], P, P);
    }
}

// Appends the last group: panel buttons, the class screen, class icons and texts, and pets.
void AddLateImages(LoadList& l, GuiImageSet& s)
{
    // 1549-1560: panel close and scroll buttons.
    l.Folder(kImages);
    // Three buttons at 38 x 38, each with four state images.
    l.Quartet("panel_close", s.m_panelCloseButton, 38, 38);
    l.Quartet("scroll_up", s.m_scrollUpButton, 38, 38);
    l.Quartet("scroll_down", s.m_scrollDownButton, 38, 38);

    // 1561-1569: class change panel, identify items.
    l.Add("2d_classes/class_change_background_1.png", s.m_classChangeBackground1, 420, 180);
    // The class-change backgrounds differ in height; only variants 1, 4 and 5 exist.
    l.Add("2d_classes/class_change_background_4.png", s.m_classChangeBackground4, 420, 600);
    l.Add("2d_classes/class_change_background_5.png", s.m_classChangeBackground5, 420, 740);
    l.Add("2d_classes/class_button_background.png", s.m_classButtonBackground, 340, 74);
    l.Add("2d_classes/class_button_background_current_class.png", s.m_classButtonBackgroundCurrentClass, 356, 92);
    l.Add("2d_classes/class_button_background_highlight.png", s.m_classButtonBackgroundHighlight, 340, 74);
    l.Add("2d_classes/class_change_popup_background.png", s.m_classChangePopupBackground, 450, 320);
    l.Add("identify_items/identify_items_background.png", s.m_identifyItemsBackground, 460, 600);
    l.Add("identify_items/identify_items_popup_background.png", s.m_identifyItemsPopupBackground, 450, 320);

    // 1570-1669: class icons, variant by variant. Robo and Monster have no race variants: their
    // variants 0-3 all load the plain icon.
    l.Folder(std::string(kImages) + "2d_classes/");
    // Variant is the outer loop, so all 20 classes load for variant 0 before variant 1. That makes
    // 100 entries.
    for (int v = 0; v < 5; ++v) {
        for (int c = 0; c < 20; ++c) {
            // Robo and monster use the plain folder except in the locked variant. For example,
            // robo in variant 1 loads icon_robo.png, and in variant 4 it loads
            // unknown/icon_robo.png.
            const bool plainOnly = (c == kRoboClass || c == kMonsterClass) && v != kLockedVariant;
            l.Add(std::string(plainOnly ? "" : kClassVariantFolders[v]) + "icon_" + kClassKeys[c] + ".png",
                  s.m_classIcons[c][v], 76, 108);
        }
    }

    // 1670-1694: class name images, with the four special class icons before the locked one.
    for (int c = 0; c < 20; ++c) {
        // Class texts fill m_classTexts[0..19]; element 20 is loaded below, after the four special
        // icons.
        l.Add(std::string("text_") + kClassKeys[c] + ".png", s.m_classTexts[c], 240, 20);
    }
    l.Add("icon_skeleton.png", s.m_iconSkeleton, 76, 108);
    l.Add("icon_dragon.png", s.m_iconDragon, 76, 108);
    l.Add("icon_red_robot.png", s.m_iconRedRobot, 76, 108);
    l.Add("icon_dead_kobit.png", s.m_iconDeadKobit, 76, 108);
    // The locked class text goes into the extra element 20, after the four special icons.
    l.Add("text_unknown.png", s.m_classTexts[20], 240, 20);

    // 1695-1700: class arrows and confirm button.
    l.Add("class_down_arrow.png", s.m_classDownArrow, 22, 48);
    l.Add("class_right_arrow.png", s.m_classRightArrow, 64, 22);
    // This Quartet reads confirm_button_normal.png and its state images from 2d_classes/, at 176 x
    // 48.
    l.Quartet("confirm_button", s.m_confirmButton, 176, 48);

    // 1701-1750: pet backgrounds, then each companion's picture and silhouette (bees before eagle).
    l.Folder(std::string(kImages) + "pets/");
    l.Add("pet_main_background.png", s.m_petMainBackground, 1046, 460);
    l.Add("pet_button_background.png", s.m_petButtonBackground, 240, 74);
    // Pets 6 to 29 give 24 pets with two images each; with the two backgrounds that makes 50
    // entries.
    for (int pet = kFirstPet; pet < 30; ++pet) {
        // Swaps only the list order of pets 18 and 19, so bees (19) is listed before eagle (18).
        const int value = pet == kEagle ? kBees : pet == kBees ? kEagle : pet;
        // Each file still goes to the slot of its own value: bees.png fills m_petImages[19].
        l.Add(std::string(kPetKeys[value]) + ".png", s.m_petImages[value], 64, 64);
        // The silhouette shares the key with an "unknown_" prefix, as in unknown_bees.png.
        l.Add(std::string("unknown_") + kPetKeys[value] + ".png", s.m_petUnknownImages[value], 64, 64);
    }
}

} // namespace

// Entries hold the addresses of the set's fields, so the set must stay alive at the same address
// while the list is used.
std::vector<GuiImageLoad> ListGuiImageLoads(GuiImageSet& set)
{
    std::vector<GuiImageLoad> loads;
    // Sized to the 1750 entries the section numbering ends at. A different count changes only
    // whether the vector grows.
    loads.reserve(1750);
    LoadList list(loads);
    // The three fillers run in this order, and each starts by setting its own folder.
    AddMediaImages(list, set);
    AddPortraitImages(list, set);
    AddLateImages(list, set);
    return loads;
}

// Returns the kStatusIconFiles element for a status effect. It returns -1 when the effect is out
// of range and when the table holds -1 (effects 6 and 8).
int StatusEffectIconIndex(int statusEffect)
{
    // Rejects negative values and values of 34 or more before indexing. For example, 33 maps to 31
    // ("root") and 34 returns -1.
    if (statusEffect < 0 || statusEffect >= static_cast<int>(std::size(kStatusEffectIcon))) {
        return -1;
    }
    // For example, effect 2 returns 15, the "shell" icon.
    return kStatusEffectIcon[statusEffect];
}
