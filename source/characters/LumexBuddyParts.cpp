/*
 * Turns the numeric choices in a buddy record (race, expression, hair, colours, costumes, hat,
 * accessory, held item, companion, ground) into model file names, colours and scene placements,
 * all kept in static tables behind range-checked getters. An index outside a table gives nullptr,
 * false, an empty path or a fallback entry (kNoPart, kNoCompanionFit, the last background row),
 * and never an out-of-bounds read. A part choice holds a base name plus up to two variants, each
 * keyed on the record's id, held item or top costume, and ChooseLumexBuddyPart picks among them.
 * GetLumexBuddyGroundScenery adds the props for a ground tile and places the companion.
 * ListLumexBuddyPartFiles walks every table to build a deduplicated list of part files, each with
 * the matrix names it should carry.
 */
#include "characters/LumexBuddyParts.h"

#include "characters/LumexBuddyRecord.h"
#include "world/ModelNames.h"

#include <set>

namespace {

// Value-initialised, so its name is null; ChooseLumexBuddyPart skips a variant with a null name,
// which makes this an empty slot.
constexpr LumexBuddyPartVariant kNoVariant {};

// A variant that applies when the record's m_id equals id.
constexpr LumexBuddyPartVariant IdVariant(int id, const char* name)
{
    return {LUMEX_BUDDY_VARIANT_FIELD__ID, id, name};
}

// A choice with no variants, so it always yields name; a null name stands for "no part".
constexpr LumexBuddyPartChoice Plain(const char* name)
{
    return {name, {kNoVariant, kNoVariant}};
}

// A choice that swaps to variant when the record's m_id equals id, e.g. WithId("top_skeleton", 8,
// "top_skeleton2") gives top_skeleton2 for id 8.
constexpr LumexBuddyPartChoice WithId(const char* name, int id, const char* variant)
{
    return {name, {IdVariant(id, variant), kNoVariant}};
}

// Indexed by the LUMEX_BUDDY_PART_FOLDER__ values, so the order must follow that enum; these names
// become the middle of each part path.
const char* const kFolderNames[LUMEX_BUDDY_PART_FOLDER__COUNT] = {
    "head",        "hair",       "eyes",          "eyebrows", "ears",      "nose",       "mouth",     "body_top",
    "body_bottom", "floor_tile", "world_objects", "hat",      "accessory", "held_items", "companion",
};

// Half-open check, 0 <= value < count, shared by every getter below.
bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// ---- head, by race (head, human face, hair allowed, own colour, assembly colour, skin colour, eyes and
// ears of a face that is not human, closed eyes) ----

const LumexBuddyRaceParts kRaceParts[15] = {
    // 0 Human: the hammer's blacksmith head (no hair), the gemini head of id 2; skin from the tone.
    {{"human_head1",
      {{LUMEX_BUDDY_VARIANT_FIELD__HELD_ITEM, kBlacksmithHammerItem, "blacksmith_head1"},
       IdVariant(2, "human_head_gemini")}},
     true, true, false, {}, false, {}, Plain(nullptr), "human_ears1", nullptr},
    {Plain("ape_head1"), false, false, true, {88, 84, 78}, true, {88, 84, 78}, Plain("ape_eyes1"), nullptr, nullptr},
    {Plain("alien_head1"), false, false, true, {114, 205, 16}, true, {114, 205, 16}, Plain("alien_eyes1"),
     "alien_ears", nullptr},
    // 3: the assembly paints the green of race 2, the skin operation purple.
    {Plain("alien_head2"), false, false, true, {114, 205, 16}, true, {140, 0, 116}, Plain("alien_eyes1"),
     "alien_ears2", nullptr},
    {Plain("robot_head1"), false, false, true, {109, 175, 221}, true, {109, 175, 221}, Plain("robot_eyes1"),
     "robot_ears", nullptr},
    {Plain("robot_head2"), false, false, true, {156, 30, 43}, true, {156, 30, 43}, Plain("robot_eyes1"),
     "robot_ears_red", nullptr},
    {Plain("robot_head3"), false, false, true, {244, 207, 115}, true, {244, 207, 115}, Plain("robot_eyes1"),
     "robot_ears_yellow", nullptr},
    {WithId("zombie_head1", 9, "zombie_head2"), false, true, true, {146, 182, 95}, true, {146, 182, 95},
     WithId("zombie_eyes1", 9, "zombie_eyes2"), "zombie_ears", nullptr},
    {WithId("skeleton_head1", 8, "skeleton_head2"), false, false, true, {238, 238, 238}, true, {238, 238, 238},
     Plain("skeleton_eyes1"), nullptr, nullptr},
    {Plain("doge_head1"), false, false, true, {196, 173, 88}, true, {196, 173, 88}, Plain("doge_eyes"), "doge_ears",
     nullptr},
    {Plain("fox_head1"), false, false, true, {124, 79, 14}, true, {124, 79, 14}, Plain("fox_eyes"), "fox_ears1",
     nullptr},
    {Plain("fox_head2"), false, false, true, {44, 116, 160}, true, {44, 116, 160}, Plain("fox_eyes2"), nullptr,
     "eyes_blink_fox2"},
    {Plain("dragon_head1"), false, false, true, {13, 111, 34}, true, {13, 111, 34}, Plain("dragon_eyes1"),
     "dragon_ears", nullptr},
    // 13: the assembly paints it by the skin tone, the skin operation near-black.
    {Plain("dragon_head2"), false, false, false, {}, true, {34, 34, 34}, Plain("dragon_eyes1"), "dragon_ears2",
     nullptr},
    {Plain("mummy_head1"), false, false, true, {64, 98, 45}, true, {64, 98, 45}, Plain("mummy_eyes"), nullptr,
     nullptr},
};

// Mouth and eyebrows per expression 0-3; GetLumexBuddyExpressionParts bounds-checks against these
// 4 rows.
const LumexBuddyExpressionParts kExpressions[4] = {
    {"human_normal_mouth", "normal_eyebrows"},
    {"human_happy_mouth", "normal_eyebrows"},
    {"human_sad_mouth", "angry_eyebrows"},
    {"human_shocked_mouth", "straight_eyebrows"},
};

// Indexed by hair style; the null at 0 means no hair model, and entry 1 is also kDefaultHair.
const char* const kHairModels[kLumexBuddyHairStyleCount] = {
    nullptr,         "plain_hair",     "messy_hair",    "receding_hair",  "quiff_hair",
    "afro_hair",     "zombie_spikey",  "einstein_hair", "mohawk",         "backbun_hair",
    "pigtails_hair", "sidebangs_hair", "rainbow_hair",
};

// Four skin tones, read by GetLumexBuddySkinTone for tones 0-3.
const LumexBuddyRgb kSkinTones[4] = {{247, 196, 147}, {247, 225, 203}, {152, 101, 56}, {109, 65, 27}};
// Used in place of tone 0 only when the record id is 2; see GetLumexBuddyAssemblySkinTone.
constexpr LumexBuddyRgb kGeminiSkin {196, 235, 250};

// Two shades per hair colour 0-8; callers get the pair together from GetLumexBuddyHairColour.
const LumexBuddyShadePair kHairColours[9] = {
    {{173, 79, 30}, {198, 94, 38}},    {{93, 40, 11}, {118, 49, 12}},     {{25, 25, 25}, {39, 36, 33}},
    {{252, 245, 145}, {255, 241, 193}}, {{235, 72, 40}, {235, 104, 40}},   {{245, 242, 255}, {183, 183, 183}},
    {{109, 194, 255}, {49, 147, 216}},  {{117, 227, 102}, {153, 241, 141}}, {{110, 78, 165}, {128, 121, 140}},
};

// Two shades per eye colour 0-4.
const LumexBuddyShadePair kEyeColours[5] = {
    {{8, 79, 158}, {0, 112, 236}}, {{0, 68, 0}, {0, 148, 0}},     {{68, 68, 68}, {102, 102, 102}},
    {{124, 8, 0}, {175, 49, 0}},   {{161, 4, 4}, {235, 52, 52}},
};

// Two RGBA colours per background; rows 0-7 can be chosen, and row 8 is the fallback for any other
// value.
const glm::vec4 kBackgrounds[9][2] = {
    {{1.0f, 1.0f, 1.0f, 1.0f}, {0.4f, 0.4f, 0.4f, 1.0f}},
    {{0.08f, 0.15f, 0.45f, 1.0f}, {0.55f, 0.65f, 0.85f, 1.0f}},
    {{0.3f, 0.0f, 0.0f, 1.0f}, {0.8f, 0.4f, 0.28f, 1.0f}},
    {{1.0f, 0.84f, 0.0f, 1.0f}, {1.0f, 0.94f, 0.69f, 1.0f}},
    {{0.0f, 0.28f, 0.03f, 1.0f}, {0.65f, 1.0f, 0.7f, 1.0f}},
    {{0.3f, 0.06f, 0.58f, 1.0f}, {0.81f, 0.7f, 0.94f, 1.0f}},
    {{1.0f, 0.41f, 0.0f, 1.0f}, {1.0f, 0.79f, 0.67f, 1.0f}},
    {{0.65f, 0.65f, 1.0f, 1.0f}, {0.57f, 1.0f, 0.96f, 1.0f}},
    {{0.1f, 0.2f, 0.3f, 1.0f}, {0.5f, 0.6f, 0.7f, 1.0f}},
};

// Shared empty choice returned by reference for out-of-range costumes and held items; being a
// static, the reference stays valid after the call.
const LumexBuddyPartChoice kNoPart = Plain(nullptr);

// Indexed by costume, with the same numbering as kBottomCostumes; costume 25 has no top model, and
// the pirate, skeleton and zombie tops swap by record id.
const LumexBuddyPartChoice kTopCostumes[kLumexBuddyCostumeCount] = {
    Plain("top_human_male1"),
    Plain("top_human_male2"),
    Plain("top_human_male3"),
    Plain("top_human_tshirt"),
    Plain("top_astro"),
    Plain("top_science"),
    Plain("top_jester"),
    Plain("top_human_male_knight"),
    Plain("top_ash_armor"),
    Plain("top_human_paladin"),
    Plain("top_human_priest"),
    Plain("top_monk"),
    Plain("top_human_ninja"),
    Plain("top_human_necromancer"),
    Plain("top_human_druid"),
    Plain("top_human_mage"),
    Plain("top_human_mage_white"),
    Plain("top_human_female1"),
    Plain("top_penguin"),
    Plain("top_squirrel"),
    Plain("top_dragon"),
    Plain("top_dragon2"),
    Plain("top_blacksmith"),
    WithId("top_human_pirate", 1, "top_human_pirate2"),
    Plain("top_human_samurai"),
    Plain(nullptr),
    WithId("top_skeleton", 8, "top_skeleton2"),
    WithId("top_zombie1", 9, "top_zombie2"),
    Plain("top_robot"),
    Plain("top_robot_red"),
    Plain("top_robot_yellow"),
    Plain("top_human_chubbie"),
    Plain("top_mummy"),
    Plain("top_fox"),
    Plain("top_gemini"),
    Plain("top_alien"),
};

// Same indices as kTopCostumes, so a costume number picks a matching top and bottom.
const LumexBuddyPartChoice kBottomCostumes[kLumexBuddyCostumeCount] = {
    Plain("bottom_human_male1"),
    Plain("bottom_human_male2"),
    Plain("bottom_human_male3"),
    Plain("bottom_human_shorts"),
    Plain("bottom_astro"),
    Plain("bottom_science"),
    Plain("bottom_jester"),
    Plain("bottom_human_male_knight"),
    Plain("bottom_ash_armor"),
    Plain("bottom_human_paladin"),
    Plain("bottom_human_priest"),
    Plain("bottom_monk"),
    Plain("bottom_human_ninja"),
    Plain("bottom_human_necromancer"),
    Plain("bottom_human_druid"),
    Plain("bottom_human_mage"),
    Plain("bottom_human_mage_white"),
    Plain("bottom_human_female1"),
    Plain("bottom_penguin"),
    Plain("bottom_squirrel"),
    Plain("bottom_dragon"),
    Plain("bottom_dragon2"),
    Plain("bottom_blacksmith"),
    WithId("bottom_human_pirate", 1, "bottom_human_pirate2"),
    Plain("bottom_human_samurai"),
    Plain(nullptr),
    WithId("bottom_skeleton", 8, "bottom_skeleton2"),
    WithId("bottom_zombie", 9, "bottom_zombie2"),
    Plain("bottom_robot"),
    Plain("bottom_robot_red"),
    Plain("bottom_robot_yellow"),
    Plain("bottom_human_chubbie"),
    Plain("bottom_mummy"),
    Plain("bottom_fox"),
    Plain("bottom_gemini"),
    Plain("bottom_alien"),
};

// Indexed by hat; 0 is no hat, and the indices agree with the Hat values in the model-fit tables
// (2 is hat_baseballcap, 5 is hat_fez, 22 is hat_druid_crown).
const char* const kHats[kLumexBuddyHatCount] = {
    nullptr,         "hat_doggy",     "hat_baseballcap", "hat_fox_cap",     "hat_propeller", "hat_fez",
    "hat_arrow",     "hat_jester",    "hat_bunnyears",   "hat_horns",       "hat_horns_devil", "hat_crown",
    "hat_halo",      "hat_headphones", "hat_hoodie",     "hat_witch",       "hat_mage_white", "hat_ninja_hood",
    "hat_samurai",   "hat_helm",      "hat_ash_helm",    "hat_paladin_helm", "hat_druid_crown", "hat_bandana",
    "hat_pirate",    "hat_astro",     "hat_penguin",     "hat_squirrel",
};

// Indexed by accessory, 0 being none; entries 6-8 are the ones IsLumexBuddyWingsAccessory reports,
// and they are listed with wing matrices.
const char* const kAccessories[kLumexBuddyAccessoryCount] = {
    nullptr, "glasses", "sunglasses", "necro_mask", "mouse_mask", "smoke", "wings", "paladin_wings", "wings_dragon",
    "eye_patch", "monocle",
};

// Indexed by held item, 0 being none; item 7 swaps to bone_sword for record id 8.
const LumexBuddyPartChoice kHeldItems[kLumexBuddyHeldItemCount] = {
    Plain(nullptr),
    Plain("diamond"),
    Plain("coin"),
    Plain("doge_coin"),
    Plain("potion"),
    Plain("cube_world"),
    Plain("flower"),
    WithId("brass_sword", 8, "bone_sword"),
    Plain("light_sword"),
    Plain("ash_sword"),
    Plain("mace"),
    Plain("halberd"),
    Plain("katana"),
    Plain("staff"),
    Plain("bo_staff"),
    Plain("dragon_bow"),
    Plain("mana_potion"),
    Plain("cutlass"),
    Plain("cup_trophy"),
    Plain("blacksmith_hammer"),
};

// Indexed by companion; 0 has no model, and ListLumexBuddyPartFiles starts at 1 for that reason.
const char* const kCompanions[kLumexBuddyCompanionCount] = {
    nullptr,
    "companion_egg_red",
    "companion_egg_green",
    "companion_egg_blue",
    "companion_egg_purple",
    "companion_egg_golden",
    "companion_giraffe",
    "companion_golden_panda",
    "companion_golden_dragon",
    "companion_ape",
    "companion_cat",
    "companion_dog",
    "companion_piglet",
    "companion_bear",
    "companion_squirrel",
    "companion_panda",
    "companion_parrot",
    "companion_bat",
    "companion_eagle",
    "companion_bees",
    "companion_pigeon",
    "companion_goldfish",
    "companion_turtle",
    "companion_crab",
    "companion_frog",
    "companion_penguin",
    "companion_blue_slime",
    "companion_ghost",
    "companion_green_dragon",
    "companion_skeleton",
};

// Flyers hover at one shared point of the showcase; ground pets are lifted onto the viewer's floor.
constexpr glm::vec3 kFlyerOffset {-11.0f, 9.0f, 11.0f};
// Per companion: scale, offset and two flags; rows that use kFlyerOffset set the first flag, and
// rows 0-5 clear both, which ListLumexBuddyPartFiles lists as a single Body matrix.
const LumexBuddyCompanionFit kCompanionFits[kLumexBuddyCompanionCount] = {
    {1.0f, {0.0f, 0.0f, 0.0f}, false, false},   {1.0f, {0.0f, 0.0f, 0.0f}, false, false},
    {1.0f, {0.0f, 0.0f, 0.0f}, false, false},   {1.0f, {0.0f, 0.0f, 0.0f}, false, false},
    {1.0f, {0.0f, 0.0f, 0.0f}, false, false},   {1.0f, {0.0f, 0.0f, 0.0f}, false, false},
    {0.8f, {0.0f, 4.75f, 0.0f}, false, true},   {0.8f, {0.0f, 2.5f, 0.0f}, false, true},
    {0.8f, {0.0f, 3.25f, 0.0f}, false, true},   {0.7f, {0.0f, 2.075f, 0.0f}, false, true},
    {0.8f, {0.0f, 2.7f, 0.0f}, false, true},    {0.8f, {0.0f, 2.5f, 0.0f}, false, true},
    {0.95f, {0.0f, 1.5f, 0.0f}, false, true},   {0.8f, {0.0f, 2.5f, 0.0f}, false, true},
    {0.6f, {0.0f, 4.5f, 0.0f}, false, true},    {0.8f, {0.0f, 2.5f, 0.0f}, false, true},
    {0.5f, kFlyerOffset, true, true},           {0.55f, kFlyerOffset, true, true},
    {0.5f, kFlyerOffset, true, true},           {0.85f, kFlyerOffset, true, false},
    {0.7f, {0.0f, 3.5f, 0.0f}, false, true},    {0.8f, kFlyerOffset, true, true},
    {0.9f, {0.0f, 0.0f, 0.0f}, false, true},    {0.75f, {0.0f, 1.75f, 0.0f}, false, true},
    {0.8f, {0.0f, 0.8f, 0.0f}, false, true},    {0.6f, {0.0f, 5.0f, 0.0f}, false, true},
    {0.6f, {0.0f, 0.0f, 0.0f}, false, true},    {0.8f, kFlyerOffset, true, true},
    {0.8f, {0.0f, 3.25f, 0.0f}, false, true},   {0.6f, {0.0f, 6.0f, 0.0f}, false, true},
};
// Fallback fit for an out-of-range companion: unit scale, no offset, both flags clear.
const LumexBuddyCompanionFit kNoCompanionFit {1.0f, {0.0f, 0.0f, 0.0f}, false, false};

// Indexed by ground tile, with the same numbering as the switch in GetLumexBuddyGroundScenery; the
// grass tile turns to moon for id 2, stone to stone_floor2 when the blacksmith hammer is held, and
// the tablet to its second form when the top costume is kAlienTopCostume.
const LumexBuddyFloor kFloors[kLumexBuddyGroundCount] = {
    {WithId("grass_floor", 2, "moon_floor"), false, -1, {}},
    {Plain("grass_floor_pavement"), false, -1, {}},
    {{"stone_floor", {{LUMEX_BUDDY_VARIANT_FIELD__HELD_ITEM, kBlacksmithHammerItem, "stone_floor2"}, kNoVariant}},
     false, -1, {}},
    {{"stone_tablet_floor", {{LUMEX_BUDDY_VARIANT_FIELD__TOP_COSTUME, kAlienTopCostume, "stone_tablet_floor2"},
                             kNoVariant}},
     false, -1, {}},
    {Plain("wood_floor"), false, -1, {}},
    {WithId("sand_floor", 1, "sand_floor2"), true, 1, {0.0f, -34.0f, 0.0f}},
    {Plain("snow_floor"), false, -1, {}},
    {Plain("bridge_floor"), true, -1, {0.0f, -35.0f, 0.0f}},
    {Plain("tree_floor"), false, -1, {}},
    {Plain("podium_floor"), false, -1, {}},
    {Plain("pedestal_floor"), false, -1, {}},
    {Plain("crate_floor"), false, -1, {}},
};

// Scenery (file, position, rotation in degrees, scale).
const LumexBuddySceneryPlacement kAnvil[2] = {
    {"anvil", {5.0f, -7.0f, 5.0f}, {0.0f, 55.0f, 0.0f}, 1.1f},
    {"anvil_sword", {5.0f, -3.5f, 5.0f}, {0.0f, 55.0f, 0.0f}, 0.6f},
};
// Added on ground 0.
const LumexBuddySceneryPlacement kGrass {"grass2", {-2.0f, -6.6f, 0.0f}, {0.0f, 225.0f, 0.0f}, 0.75f};
// Chosen on ground 4 for record id 9; every other id gets kTombstoneFront.
const LumexBuddySceneryPlacement kTombstoneBack {"tombstone", {0.0f, -6.6f, -8.0f}, {0.0f, 210.0f, 0.0f}, 0.6f};
const LumexBuddySceneryPlacement kTombstoneFront {"tombstone", {0.0f, -6.6f, 7.0f}, {0.0f, 90.0f, 0.0f}, 0.6f};
// Chest base and lid at one spot, with the lid tipped -45 degrees about x so it shows open; both
// are added on ground 5 for record id 1.
const LumexBuddySceneryPlacement kChest[2] = {
    {"chest_bottom", {0.0f, -6.6f, 9.0f}, {0.0f, 80.0f, 0.0f}, 0.55f},
    {"chest_top", {0.0f, -6.6f, 9.0f}, {-45.0f, 80.0f, 0.0f}, 0.55f},
};
// Added on ground 5 for records other than id 1.
const LumexBuddySceneryPlacement kStatue {"statue2", {7.0f, -6.6f, 0.0f}, {0.0f, -20.0f, 0.0f}, 0.65f};
// Added on ground 8, behind and below the figure.
const LumexBuddySceneryPlacement kTree {"tree", {0.0f, -10.0f, -15.0f}, {0.0f, 0.0f, 0.0f}, 1.5f};
// Three numbered podiums, all added together on ground 9.
const LumexBuddySceneryPlacement kPodiums[3] = {
    {"podium_num1", {2.5f, -10.5f, 3.75f}, {0.0f, 45.0f, 0.0f}, 1.0f},
    {"podium_num2", {-3.75f, -10.5f, 10.75f}, {0.0f, 45.0f, 0.0f}, 1.0f},
    {"podium_num3", {10.75f, -10.5f, -3.5f}, {0.0f, 45.0f, 0.0f}, 1.0f},
};
// Three copies of one crate file with different spots and scales, added together on ground 11.
const LumexBuddySceneryPlacement kCrates[3] = {
    {"crate", {5.5f, -17.5f, -7.0f}, {0.0f, 55.0f, 0.0f}, 1.0f},
    {"crate", {-5.5f, -15.5f, 7.0f}, {0.0f, 0.0f, 0.0f}, 1.0f},
    {"crate", {1.5f, -15.5f, 8.0f}, {0.0f, 20.0f, 0.0f}, 0.5f},
};

// Default companion spot for grounds 0-4.
constexpr glm::vec3 kCompanionBeside {6.5f, -6.6f, 1.5f};
// Companion spot used whenever the record's held item grip is 1, and on ground 5 always.
constexpr glm::vec3 kCompanionOnGripSide {3.0f, -6.6f, 4.0f};
// Held items that would clip through the front tombstone.
constexpr int kLongHeldItems[6] = {6, 7, 12, 13, 15, 17};

// Base armour file per race (0-14), in body, hands, feet order; a null means that race has no such
// piece, e.g. the red robot (5) has no feet.
const char* const kBaseArmour[15][3] = {
    {"armor/base_models/base_body_human", "armor/base_models/base_hands_human", "armor/base_models/base_feet_human"},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
    {"armor/base_models/base_body_robot", "armor/base_models/base_hands_robot", "armor/base_models/base_feet_robot"},
    {"armor/base_models/base_body_robot_red", "armor/base_models/base_hands_robot_red", nullptr},
    {nullptr, nullptr, nullptr},
    {"armor/base_models/base_body_zombie", "armor/base_models/base_hands_zombie",
     "armor/base_models/base_feet_zombie"},
    {"armor/base_models/base_body_skeleton", "armor/base_models/base_hands_skeleton",
     "armor/base_models/base_feet_skeleton"},
    {"armor/base_models/base_body_doge", "armor/base_models/base_hands_doge", "armor/base_models/base_feet_doge"},
    {"armor/base_models/base_body_fox", "armor/base_models/base_hands_fox", "armor/base_models/base_feet_fox"},
    {nullptr, nullptr, nullptr},
    {"armor/base_models/base_body_dragon", "armor/base_models/base_hands_dragon",
     "armor/base_models/base_feet_dragon"},
    {nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr},
};

// Unknown fields never match, so such a variant is never chosen.
bool VariantMatches(const LumexBuddyPartVariant& v, const LumexBuddyRecord& r)
{
    switch (v.field) {
    case LUMEX_BUDDY_VARIANT_FIELD__ID: return r.m_id == v.value;
    case LUMEX_BUDDY_VARIANT_FIELD__HELD_ITEM: return r.m_heldItem == v.value;
    case LUMEX_BUDDY_VARIANT_FIELD__TOP_COSTUME: return r.m_topCostume == v.value;
    default: return false;
    }
}

} // namespace

// These aliases point into the tables above, so each default name is kept in one place; kHumanHead
// is "human_head1".
const char* const kHumanHead = kRaceParts[0].head.name;
const char* const kHumanEyes = "default_human_eyes1";
const char* const kHumanEyebrows = "normal_eyebrows";
const char* const kHumanEars = kRaceParts[0].ears;
const char* const kHumanNoMouth = "human_no_mouth";
const char* const kHumanNose = "human_nose1";
const char* const kDefaultMouth = kExpressions[0].mouth;
const char* const kDefaultHair = kHairModels[1];
const char* const kDefaultBodyTop = kTopCostumes[0].name;
const char* const kDefaultBodyBottom = kBottomCostumes[0].name;
const char* const kBlacksmithEyes = "blacksmith_eyes1";
const char* const kBlinkEyes = "eyes_blink";
const char* const kWingsNameMark = "wings";
const char* const kCompanionEyesSuffix = "_eyes";
const char* const kCompanionBlinkEyesSuffix = "_eyesblink";

// Matrices expected in each body-top file; ListLumexBuddyPartFiles attaches this list to every top
// costume file.
const char* const kBodyTopMatrixNames[kBodyTopMatrixCount] = {"Body", "Left_Shoulder", "Right_Shoulder", "Left_Hand",
                                                               "Right_Hand"};
const char* const kBodyBottomMatrixNames[kBodyBottomMatrixCount] = {"Right_Foot", "Left_Foot", "Waist", "Left_Leg",
                                                                     "Right_Leg"};
// The first kCompanionGroundMatrixCount names serve ground companions, and the full list serves
// flyers, which adds the wing matrices at 10 and 11.
const char* const kCompanionMatrixNames[kCompanionMatrixCount] = {
    "Head",           "Neck",           "Body",          "Left_Hand_Front", "Right_Hand_Front", "Left_Foot_Front",
    "Right_Foot_Front", "Left_Foot_Back", "Right_Foot_Back", "Tail",          "Left_Wing",        "Right_Wing",
};
const char* const kLeftWingMatrixName = kCompanionMatrixNames[10];
const char* const kRightWingMatrixName = kCompanionMatrixNames[11];
const char* const kCompanionHeadMatrixName = kCompanionMatrixNames[0];

// Each row ties an armour matrix to a piece; ListLumexBuddyPartFiles groups them, so body armour
// lists Body, Waist, both legs and both shoulders, hands list both hands, and feet list both feet.
const LumexBuddyArmourRow kLumexBuddyArmourRows[kLumexBuddyArmourRowCount] = {
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Body", true, LUMEX_BUDDY_ARMOUR_OFFSET__CENTRE},
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Waist", false, LUMEX_BUDDY_ARMOUR_OFFSET__CENTRE},
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Left_Leg", false, LUMEX_BUDDY_ARMOUR_OFFSET__LEFT},
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Right_Leg", false, LUMEX_BUDDY_ARMOUR_OFFSET__RIGHT},
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Left_Shoulder", true, LUMEX_BUDDY_ARMOUR_OFFSET__LEFT},
    {LUMEX_BUDDY_ARMOUR_PIECE__BODY, "Right_Shoulder", true, LUMEX_BUDDY_ARMOUR_OFFSET__RIGHT},
    {LUMEX_BUDDY_ARMOUR_PIECE__HANDS, "Left_Hand", true, LUMEX_BUDDY_ARMOUR_OFFSET__LEFT},
    {LUMEX_BUDDY_ARMOUR_PIECE__HANDS, "Right_Hand", true, LUMEX_BUDDY_ARMOUR_OFFSET__RIGHT},
    {LUMEX_BUDDY_ARMOUR_PIECE__FEET, "Left_Foot", false, LUMEX_BUDDY_ARMOUR_OFFSET__LEFT},
    {LUMEX_BUDDY_ARMOUR_PIECE__FEET, "Right_Foot", false, LUMEX_BUDDY_ARMOUR_OFFSET__RIGHT},
};

// Returns null for any value outside the folder enum.
const char* GetLumexBuddyPartFolderName(int folder)
{
    return InRange(folder, LUMEX_BUDDY_PART_FOLDER__COUNT) ? kFolderNames[folder] : nullptr;
}

// Builds root/folder/name.qbt, e.g. folder "hat" with "hat_fez" becomes kLumexBuddyPartRoot +
// "/hat/hat_fez.qbt"; an unknown folder or a name that fails IsValidModelName gives an empty
// string.
std::string GetLumexBuddyPartPath(int folder, const std::string& name)
{
    const char* folderName = GetLumexBuddyPartFolderName(folder);
    if (!folderName || !IsValidModelName(name)) {
        return std::string();
    }
    return std::string(kLumexBuddyPartRoot) + "/" + folderName + "/" + name + ".qbt";
}

// A non-empty name that fails IsValidModelName gives an empty string; otherwise the path is
// kEquipmentModelRoot + "/" + name + ".qbt".
std::string GetEquipmentModelPath(const std::string& name)
{
    if (!name.empty() && !IsValidModelName(name)) {
        return std::string();
    }
    return std::string(kEquipmentModelRoot) + "/" + name + ".qbt";
}

// The first variant with a name whose condition matches wins, otherwise the base name; for race 0
// the hammer variant comes first, so a record with id 2 holding the hammer gets blacksmith_head1,
// not the gemini head.
const char* ChooseLumexBuddyPart(const LumexBuddyPartChoice& choice, const LumexBuddyRecord& record)
{
    for (const LumexBuddyPartVariant& v : choice.variants) {
        if (v.name && VariantMatches(v, record)) {
            return v.name;
        }
    }
    return choice.name;
}

// Null outside races 0-14.
const LumexBuddyRaceParts* GetLumexBuddyRaceParts(int race)
{
    return InRange(race, 15) ? &kRaceParts[race] : nullptr;
}

const LumexBuddyExpressionParts* GetLumexBuddyExpressionParts(int expression)
{
    return InRange(expression, 4) ? &kExpressions[expression] : nullptr;
}

const char* GetLumexBuddyHairModel(int hairStyle)
{
    return InRange(hairStyle, kLumexBuddyHairStyleCount) ? kHairModels[hairStyle] : nullptr;
}

bool GetLumexBuddySkinTone(int tone, LumexBuddyRgb& colour)
{
    if (!InRange(tone, 4)) {
        return false;
    }
    colour = kSkinTones[tone];
    return true;
}

// Tone 0 on record id 2 gets kGeminiSkin; every other case is the plain tone lookup, e.g. tone 2
// gives (152, 101, 56), and a tone outside 0-3 returns false with colour unchanged.
bool GetLumexBuddyAssemblySkinTone(int tone, int recordId, LumexBuddyRgb& colour)
{
    if (tone == 0 && recordId == 2) {
        colour = kGeminiSkin;
        return true;
    }
    return GetLumexBuddySkinTone(tone, colour);
}

// False, with shades left unchanged, for a colour outside 0-8.
bool GetLumexBuddyHairColour(int hairColour, LumexBuddyShadePair& shades)
{
    if (!InRange(hairColour, 9)) {
        return false;
    }
    shades = kHairColours[hairColour];
    return true;
}

// False, with shades left unchanged, for a colour outside 0-4.
bool GetLumexBuddyEyeColour(int eyeColour, LumexBuddyShadePair& shades)
{
    if (!InRange(eyeColour, 5)) {
        return false;
    }
    shades = kEyeColours[eyeColour];
    return true;
}

// Never fails: background 3 reads row 3, while 12 or -1 read row 8.
void GetLumexBuddyBackgroundColours(int background, glm::vec4& a, glm::vec4& b)
{
    const int row = InRange(background, 8) ? background : 8;
    a = kBackgrounds[row][0];
    b = kBackgrounds[row][1];
}

const LumexBuddyPartChoice& GetLumexBuddyTopCostume(int costume)
{
    return InRange(costume, kLumexBuddyCostumeCount) ? kTopCostumes[costume] : kNoPart;
}

const LumexBuddyPartChoice& GetLumexBuddyBottomCostume(int costume)
{
    return InRange(costume, kLumexBuddyCostumeCount) ? kBottomCostumes[costume] : kNoPart;
}

const char* GetLumexBuddyHatModel(int hat)
{
    return InRange(hat, kLumexBuddyHatCount) ? kHats[hat] : nullptr;
}

const char* GetLumexBuddyAccessoryModel(int accessory)
{
    return InRange(accessory, kLumexBuddyAccessoryCount) ? kAccessories[accessory] : nullptr;
}

const LumexBuddyPartChoice& GetLumexBuddyHeldItemModel(int heldItem)
{
    return InRange(heldItem, kLumexBuddyHeldItemCount) ? kHeldItems[heldItem] : kNoPart;
}

const char* GetLumexBuddyCompanionModel(int companion)
{
    return InRange(companion, kLumexBuddyCompanionCount) ? kCompanions[companion] : nullptr;
}

// True for 6, 7 and 8 (wings, paladin_wings, wings_dragon).
bool IsLumexBuddyWingsAccessory(int accessory)
{
    return accessory >= 6 && accessory <= 8;
}

const LumexBuddyFloor* GetLumexBuddyFloor(int ground)
{
    return InRange(ground, kLumexBuddyGroundCount) ? &kFloors[ground] : nullptr;
}

// Appends to objects without clearing it and sets companionPosition; returns false for an unknown
// ground, leaving companionPosition unchanged, though the anvil may already have been appended.
bool GetLumexBuddyGroundScenery(const LumexBuddyRecord& record, bool viewer,
                                std::vector<LumexBuddySceneryPlacement>& objects, glm::vec3& companionPosition)
{
    // The anvil pair is added for the hammer on any ground, before the ground is looked at.
    if (record.m_heldItem == kBlacksmithHammerItem) {
        objects.insert(objects.end(), std::begin(kAnvil), std::end(kAnvil));
    }
    // Grip 1 moves the companion to the grip side; otherwise it stands beside the figure.
    const glm::vec3 besideOrGrip = record.m_heldItemGrip == 1 ? kCompanionOnGripSide : kCompanionBeside;
    switch (record.m_groundTile) {
    case 0:
        objects.push_back(kGrass);
        companionPosition = besideOrGrip;
        return true;
    case 1:
    case 2:
    case 3:
    case 7:
        companionPosition = besideOrGrip;
        return true;
    // The front tombstone would clash with the items in kLongHeldItems, so for those none is
    // placed; e.g. item 12 shows no tombstone, while item 8 shows one.
    case 4: {
        bool longItem = false;
        for (int item : kLongHeldItems) {
            longItem = longItem || record.m_heldItem == item;
        }
        if (viewer && !longItem) {
            objects.push_back(record.m_id == 9 ? kTombstoneBack : kTombstoneFront);
        }
        companionPosition = besideOrGrip;
        return true;
    }
    // Scenery here appears only in the viewer, but the companion always goes to the grip side,
    // whatever the grip.
    case 5:
        if (viewer) {
            if (record.m_id == 1) {
                objects.insert(objects.end(), std::begin(kChest), std::end(kChest));
            } else {
                objects.push_back(kStatue);
            }
        }
        companionPosition = kCompanionOnGripSide;
        return true;
    // Like the default rule, but the non-grip spot sits 1 unit nearer on z, at 0.5.
    case 6:
        companionPosition = record.m_heldItemGrip == 1 ? kCompanionOnGripSide : glm::vec3(6.5f, -6.6f, 0.5f);
        return true;
    case 8:
        objects.push_back(kTree);
        companionPosition = glm::vec3(3.5f, -10.1f, 10.5f);
        return true;
    case 9:
        objects.insert(objects.end(), std::begin(kPodiums), std::end(kPodiums));
        companionPosition = glm::vec3(-6.5f, -9.1f, 6.5f);
        return true;
    // The non-grip spot is its own, at (4.0, -6.6, 1.8).
    case 10:
        companionPosition = record.m_heldItemGrip == 1 ? kCompanionOnGripSide : glm::vec3(4.0f, -6.6f, 1.8f);
        return true;
    case 11:
        objects.insert(objects.end(), std::begin(kCrates), std::end(kCrates));
        companionPosition = glm::vec3(-4.0f, -8.1f, 7.5f);
        return true;
    default:
        return false;
    }
}

const LumexBuddyCompanionFit& GetLumexBuddyCompanionFit(int companion)
{
    return InRange(companion, kLumexBuddyCompanionCount) ? kCompanionFits[companion] : kNoCompanionFit;
}

// Bee matrices are numbered from 0, e.g. bee 3 gives "Bee_3".
std::string GetLumexBuddyBeeMatrixName(int bee)
{
    return "Bee_" + std::to_string(bee);
}

// Null for a race outside 0-14, for a piece outside 0-2, or where the table holds no file.
const char* GetLumexBuddyBaseArmour(int race, int piece)
{
    if (!InRange(race, 15) || !InRange(piece, 3)) {
        return nullptr;
    }
    return kBaseArmour[race][piece];
}

// Walks every table to list each distinct part file once, with the matrix names it should carry;
// `seen` holds the paths already listed, so a file shared by several entries, such as human_head1
// or normal_eyebrows, is listed only once.
std::vector<LumexBuddyPartFile> ListLumexBuddyPartFiles()
{
    std::vector<LumexBuddyPartFile> files;
    std::set<std::string> seen;
    // Null names (empty slots) are skipped; only a path not yet in `seen` is added, so the first
    // entry fixes its matrix list.
    auto add = [&](int folder, const char* name, std::vector<std::string> matrices) {
        if (!name) {
            return;
        }
        const std::string path = GetLumexBuddyPartPath(folder, name);
        if (seen.insert(path).second) {
            files.push_back({path, folder, name, std::move(matrices)});
        }
    };
    // Lists the base name and every named variant under one folder and one matrix list.
    auto addChoice = [&](int folder, const LumexBuddyPartChoice& choice, const std::vector<std::string>& matrices) {
        add(folder, choice.name, matrices);
        for (const LumexBuddyPartVariant& v : choice.variants) {
            add(folder, v.name, matrices);
        }
    };
    const std::vector<std::string> none;
    const std::vector<std::string> top(std::begin(kBodyTopMatrixNames), std::end(kBodyTopMatrixNames));
    const std::vector<std::string> bottom(std::begin(kBodyBottomMatrixNames), std::end(kBodyBottomMatrixNames));

    for (const LumexBuddyRaceParts& race : kRaceParts) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__HEAD, race.head, none);
    }
    for (const char* hair : kHairModels) {
        add(LUMEX_BUDDY_PART_FOLDER__HAIR, hair, none);
    }
    add(LUMEX_BUDDY_PART_FOLDER__EYES, kHumanEyes, none);
    add(LUMEX_BUDDY_PART_FOLDER__EYES, kBlinkEyes, none);
    add(LUMEX_BUDDY_PART_FOLDER__EYES, kBlacksmithEyes, none);
    for (const LumexBuddyRaceParts& race : kRaceParts) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__EYES, race.eyes, none);
        add(LUMEX_BUDDY_PART_FOLDER__EYES, race.blinkEyes, none);
    }
    add(LUMEX_BUDDY_PART_FOLDER__EYEBROWS, kHumanEyebrows, none);
    for (const LumexBuddyExpressionParts& e : kExpressions) {
        add(LUMEX_BUDDY_PART_FOLDER__EYEBROWS, e.eyebrows, none);
    }
    for (const LumexBuddyRaceParts& race : kRaceParts) {
        add(LUMEX_BUDDY_PART_FOLDER__EARS, race.ears, none);
    }
    add(LUMEX_BUDDY_PART_FOLDER__NOSE, kHumanNose, none);
    add(LUMEX_BUDDY_PART_FOLDER__MOUTH, kHumanNoMouth, none);
    for (const LumexBuddyExpressionParts& e : kExpressions) {
        add(LUMEX_BUDDY_PART_FOLDER__MOUTH, e.mouth, none);
    }
    for (const LumexBuddyPartChoice& c : kTopCostumes) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__BODY_TOP, c, top);
    }
    for (const LumexBuddyPartChoice& c : kBottomCostumes) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__BODY_BOTTOM, c, bottom);
    }
    for (const LumexBuddyFloor& floor : kFloors) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__FLOOR_TILE, floor.tile, none);
    }
    // Each scenery file is listed once; kCrates[1] and [2] reuse kCrates[0]'s file, so only the
    // first is given.
    for (const auto* p : {&kAnvil[0], &kAnvil[1], &kGrass, &kTombstoneBack, &kTombstoneFront, &kChest[0],
                          &kChest[1], &kStatue, &kTree, &kPodiums[0], &kPodiums[1], &kPodiums[2], &kCrates[0]}) {
        add(LUMEX_BUDDY_PART_FOLDER__WORLD_OBJECTS, p->file, none);
    }
    for (int hat = 0; hat < kLumexBuddyHatCount; ++hat) {
        add(LUMEX_BUDDY_PART_FOLDER__HAT, kHats[hat], none);
    }
    for (int accessory = 0; accessory < kLumexBuddyAccessoryCount; ++accessory) {
        add(LUMEX_BUDDY_PART_FOLDER__ACCESSORY, kAccessories[accessory],
            IsLumexBuddyWingsAccessory(accessory) ? std::vector<std::string> {kLeftWingMatrixName, kRightWingMatrixName}
                                                  : none);
    }
    for (const LumexBuddyPartChoice& c : kHeldItems) {
        addChoice(LUMEX_BUDDY_PART_FOLDER__HELD_ITEMS, c, none);
    }
    // Eggs get the lone Body matrix, bees get one matrix per bee, and the rest get the ground or
    // flying set.
    for (int companion = 1; companion < kLumexBuddyCompanionCount; ++companion) {
        const LumexBuddyCompanionFit& fit = kCompanionFits[companion];
        std::vector<std::string> matrices;
        if (companion == kBeesCompanion) {
            for (int bee = 0; bee < kBeeCount; ++bee) {
                matrices.push_back(GetLumexBuddyBeeMatrixName(bee));
            }
        } else if (!fit.eyes) {
            matrices.push_back(kCompanionMatrixNames[2]);   // an egg is one body
        } else {
            const int count = fit.flying ? kCompanionMatrixCount : kCompanionGroundMatrixCount;
            matrices.assign(kCompanionMatrixNames, kCompanionMatrixNames + count);
        }
        // Kept as a std::string so the suffixed names below can be built, and so each c_str()
        // stays alive for its add call.
        const std::string name = kCompanions[companion];
        add(LUMEX_BUDDY_PART_FOLDER__COMPANION, name.c_str(), matrices);
        // Companions with eyes also have two eye files named by suffix, e.g. companion_cat_eyes
        // and companion_cat_eyesblink.
        if (fit.eyes) {
            add(LUMEX_BUDDY_PART_FOLDER__COMPANION, (name + kCompanionEyesSuffix).c_str(), none);
            add(LUMEX_BUDDY_PART_FOLDER__COMPANION, (name + kCompanionBlinkEyesSuffix).c_str(), none);
        }
    }
    // Piece 0-2 selects the armour rows with that piece, so every base file of one piece shares
    // the same matrix list.
    for (int piece = 0; piece < 3; ++piece) {
        std::vector<std::string> matrices;
        for (const LumexBuddyArmourRow& row : kLumexBuddyArmourRows) {
            if (row.piece == piece) {
                matrices.push_back(row.matrix);
            }
        }
        // Base armour goes through the equipment root, with folder -1, and is deduplicated by its
        // bare name in the same `seen` set.
        for (int race = 0; race < 15; ++race) {
            const char* name = kBaseArmour[race][piece];
            if (name && seen.insert(name).second) {
                files.push_back({GetEquipmentModelPath(name), -1, name, matrices});
            }
        }
    }
    return files;
}
