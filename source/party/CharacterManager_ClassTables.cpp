// The fixed class tables: stats per level, job-point thresholds, equipment permissions, unlock lists and
// description lines.
#include "party/CharacterManager.h"

#include "characters/CharacterEnums.h"
#include "items/ItemEnums.h"

#include <initializer_list>

namespace {

// The stat groups of levels 1 to 9: six stats and HP; MP by class.
struct StatRow {
    // Six stat values per level, passed by MakeRow as the first six ClassLevelStats constructor
    // arguments in this order; a table's row index is the level minus one.
    int32_t stats[6];
    // HP at that level. MP lives in separate nine-entry arrays, so one set of rows can serve
    // classes whose MP differs.
    int32_t hp;
};

// Squire, Chemist, Warrior, Thief and Knight.
constexpr StatRow kFighterRows[9] = {
    {{6, 3, 2, 3, 5, 3}, 100},  {{7, 3, 2, 3, 5, 3}, 120},  {{8, 4, 2, 3, 6, 3}, 140},
    {{10, 5, 2, 3, 7, 3}, 160}, {{13, 5, 2, 3, 7, 3}, 180}, {{15, 6, 2, 3, 8, 3}, 200},
    {{15, 7, 2, 3, 8, 3}, 225}, {{18, 7, 2, 3, 8, 3}, 250}, {{20, 8, 2, 3, 8, 3}, 300},
};
// Every class on the fighter rows has zero MP at levels 1 to 9; only level 19 gives them MP,
// through mp19.
constexpr int32_t kFighterMp[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};

// Used only by the Ranger entry of kClassRows.
constexpr StatRow kRangerRows[9] = {
    {{3, 6, 2, 3, 2, 3}, 75},   {{3, 6, 2, 3, 3, 3}, 80},   {{3, 7, 2, 3, 3, 3}, 90},
    {{4, 9, 3, 3, 4, 3}, 100},  {{4, 10, 3, 3, 4, 3}, 120}, {{5, 10, 4, 3, 5, 3}, 130},
    {{7, 14, 4, 3, 5, 3}, 140}, {{7, 15, 4, 3, 5, 3}, 160}, {{9, 18, 4, 3, 6, 3}, 175},
};
// Read by the same index as kRangerRows, so level 1 is 12 MP and level 9 is 40.
constexpr int32_t kRangerMp[9] = {12, 24, 26, 36, 40, 40, 40, 40, 40};

// The casters and the rest: one set of stats and HP, three MP columns.
constexpr StatRow kCasterRows[9] = {
    {{1, 2, 7, 3, 1, 3}, 50},  {{1, 2, 9, 3, 1, 3}, 56},  {{1, 3, 10, 3, 1, 3}, 60},
    {{2, 3, 11, 3, 2, 3}, 64}, {{2, 4, 14, 3, 2, 3}, 70}, {{3, 4, 15, 3, 2, 3}, 76},
    {{3, 4, 15, 3, 2, 3}, 82}, {{4, 5, 18, 3, 3, 3}, 86}, {{4, 5, 20, 3, 3, 3}, 90},
};
// Each MP array pairs with kCasterRows by index: a Black Mage at level 5 gets the kCasterRows[4]
// stats with 70 HP and 34 MP.
constexpr int32_t kMageMp[9] = {18, 20, 25, 28, 34, 38, 44, 44, 44};       // Black, White and Time Mage
constexpr int32_t kWildMp[9] = {6, 8, 10, 14, 18, 22, 26, 32, 40};         // Druid, Necromancer, ...
constexpr int32_t kPriestMp[9] = {16, 18, 20, 24, 28, 32, 36, 42, 50};     // Priest, Robo, Samurai

// The values match the last fighter row. Levels 10 to 18 take it with MP 0 for every class; level
// 19 takes its stats with the class's own hp19 and mp19.
constexpr StatRow kMasterRow = {{20, 8, 2, 3, 8, 3}, 300};   // levels 10 to 19

// Binds one class to a nine-row stat table, a nine-entry MP table and its level-19 HP and MP.
struct ClassRows {
    // Points at a nine-element array; entry level - 1 is read for levels 1 to 9.
    const StatRow* rows;
    // Points at a nine-element MP array, indexed like rows.
    const int32_t* mp;
    // Replaces kMasterRow.hp at level 19 only: a Squire goes from 300 HP at level 18 to 258 at
    // level 19.
    int32_t hp19;
    // Replaces the MP of 0 used at levels 10 to 18: a Squire goes from 0 MP at level 18 to 172 at
    // level 19.
    int32_t mp19;
};

// By CharacterClass.
constexpr ClassRows kClassRows[kClassCount] = {
    {kFighterRows, kFighterMp, 258, 172}, // Squire
    {kFighterRows, kFighterMp, 194, 237}, // Chemist
    {kFighterRows, kFighterMp, 280, 151}, // Warrior
    {kRangerRows, kRangerMp, 215, 215},   // Ranger
    {kCasterRows, kMageMp, 172, 258},     // Black Mage
    {kCasterRows, kMageMp, 172, 258},     // White Mage
    {kCasterRows, kMageMp, 172, 258},     // Time Mage
    {kCasterRows, kWildMp, 215, 215},     // Druid
    {kCasterRows, kWildMp, 172, 258},     // Necromancer
    {kCasterRows, kPriestMp, 172, 258},   // Priest
    {kFighterRows, kFighterMp, 174, 237}, // Thief
    {kFighterRows, kFighterMp, 280, 151}, // Knight
    {kCasterRows, kWildMp, 280, 151},     // Hawknight
    {kCasterRows, kPriestMp, 280, 151},   // Robo
    {kCasterRows, kWildMp, 215, 215},     // Monster
    {kCasterRows, kWildMp, 194, 237},     // Bard
    {kCasterRows, kWildMp, 258, 172},     // Ninja
    {kCasterRows, kWildMp, 215, 215},     // Monk
    {kCasterRows, kPriestMp, 280, 151},   // Samurai
    {kCasterRows, kWildMp, 215, 215},     // Pirate
};

// Job-point thresholds, indexed by job level 0 to 9, with entry 0 at zero. Used by Squire and
// Chemist.
constexpr int32_t kSquireThresholds[10] = {0, 60, 166, 235, 300, 365, 450, 582, 666, 750};
// Used by Warrior, Thief and Knight.
constexpr int32_t kFighterThresholds[10] = {0, 100, 260, 380, 490, 640, 700, 860, 990, 1200};
// Used by Ranger: the thresholds rise by 110 per job level.
constexpr int32_t kRangerThresholds[10] = {0, 100, 220, 330, 440, 550, 660, 770, 880, 990};
// Used by the eight classes from Black Mage to Robo that are listed below: the thresholds rise by
// 100 per job level.
constexpr int32_t kCasterThresholds[10] = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};

// Takes HP and MP apart from the row so that level 19 can pair kMasterRow's stats with other
// values. A level 3 Ranger gets {3, 7, 2, 3, 3, 3}, 90 HP and 26 MP.
ClassLevelStats MakeRow(const StatRow& row, int32_t hp, int32_t mp)
{
    // The argument order is the six stats, then HP, then MP, and it must match the ClassLevelStats
    // constructor.
    return ClassLevelStats(row.stats[0], row.stats[1], row.stats[2], row.stats[3], row.stats[4], row.stats[5], hp, mp);
}

} // namespace

// Each table is either overwritten in full or cleared before it is filled, so a second call leaves
// the same contents and does not add to them. m_classStats must hold at least 20 levels per class.
void CharacterManager::InitClassTables()
{
    // Stats per level; row 0 stays all zeros.
    for (int c = 0; c < kClassCount; ++c) {
        // kClassRows is indexed by the class value, so its row order must follow the
        // CharacterClass enumeration.
        const ClassRows& rows = kClassRows[c];
        // Level 0 is a default-constructed entry and is never filled from the tables.
        m_classStats[c][0] = ClassLevelStats();
        for (int level = 1; level <= 9; ++level) {
            // The level - 1 offset maps levels 1 to 9 onto array entries 0 to 8. A Ranger at level
            // 1 reads kRangerRows[0]: 75 HP and 12 MP.
            m_classStats[c][level] = MakeRow(rows.rows[level - 1], rows.rows[level - 1].hp, rows.mp[level - 1]);
        }
        // Every class shares the same stats from level 10 to 18, and MP drops to 0: a Black Mage
        // has 44 MP at level 9 and 0 at level 10.
        for (int level = 10; level <= 18; ++level) {
            m_classStats[c][level] = MakeRow(kMasterRow, kMasterRow.hp, 0);
        }
        // Level 19 is the only one past level 9 that differs by class.
        m_classStats[c][19] = MakeRow(kMasterRow, rows.hp19, rows.mp19);
    }

    // Job-point thresholds of job levels 0 to 9. Monster, Bard, Ninja, Monk, Samurai and Pirate have
    // none, and entries 10 to 19 none for any class: they stay 0.
    auto setThresholds = [this](std::initializer_list<int> classes, const int32_t (&values)[10]) {
        // A class listed in more than one call takes the values of the last call. A class not
        // listed keeps the zeros written by the loop below.
        for (int c : classes) {
            for (int level = 0; level < 10; ++level) {
                // Only entries 0 to 9 are written, whatever the row length is.
                m_jobPointThresholds[c][level] = values[level];
            }
        }
    };
    // This zeroing runs before the setThresholds calls so that unlisted classes and every entry
    // above 9 end up as 0 and not as earlier contents.
    for (auto& row : m_jobPointThresholds) {
        for (int32_t& value : row) {
            value = 0;
        }
    }
    setThresholds({CHARACTER_CLASS__SQUIRE, CHARACTER_CLASS__CHEMIST}, kSquireThresholds);
    setThresholds({CHARACTER_CLASS__WARRIOR, CHARACTER_CLASS__THIEF, CHARACTER_CLASS__KNIGHT}, kFighterThresholds);
    setThresholds({CHARACTER_CLASS__RANGER}, kRangerThresholds);
    setThresholds({CHARACTER_CLASS__BLACK_MAGE, CHARACTER_CLASS__WHITE_MAGE, CHARACTER_CLASS__TIME_MAGE,
                   CHARACTER_CLASS__DRUID, CHARACTER_CLASS__NECROMANCER, CHARACTER_CLASS__PRIEST,
                   CHARACTER_CLASS__HAWKNIGHT, CHARACTER_CLASS__ROBO},
                  kCasterThresholds);

    // Equipment permissions.
    struct Permissions {
        // Each class has exactly one permitted armour class.
        int32_t armour;
        // The weapon classes allowed in the right hand, in the order they are listed.
        std::initializer_list<int32_t> rightHand;
        // The classes allowed in the left hand. Every class's list includes items.
        std::initializer_list<int32_t> leftHand;
    };
    // Local aliases that keep each table row short; they hold the same values as the enum
    // constants.
    constexpr int32_t cloth = ARMOR_CLASS__CLOTH, leather = ARMOR_CLASS__LEATHER, plate = ARMOR_CLASS__PLATE;
    constexpr int32_t sword = WEAPON_CLASS__SWORD, axe = WEAPON_CLASS__AXE, mace = WEAPON_CLASS__MACE,
                      dagger = WEAPON_CLASS__DAGGER, twoHanded = WEAPON_CLASS__TWO_HANDED_SWORD,
                      spear = WEAPON_CLASS__SPEAR, katana = WEAPON_CLASS__KATANA, bare = WEAPON_CLASS__BARE_HANDS,
                      bow = WEAPON_CLASS__BOW, crossbow = WEAPON_CLASS__CROSSBOW, pistol = WEAPON_CLASS__PISTOL,
                      wand = WEAPON_CLASS__WAND, instrument = WEAPON_CLASS__MUSICAL_INSTRUMENT,
                      staff = WEAPON_CLASS__STAFF, shield = WEAPON_CLASS__SHIELD,
                      artifact = WEAPON_CLASS__MAGIC_ARTIFACT, items = WEAPON_CLASS__ITEMS;
    // Indexed by class value in enumeration order, like kClassRows.
    const Permissions permissions[kClassCount] = {
        {leather, {sword, axe, dagger}, {shield, items}},                          // Squire
        {cloth, {dagger, pistol, crossbow}, {artifact, items}},                    // Chemist
        {plate, {twoHanded, axe, spear}, {shield, axe, items}},                    // Warrior
        {leather, {bow, crossbow, pistol}, {items}},                               // Ranger
        {cloth, {staff, wand}, {artifact, items}},                                 // Black Mage
        {cloth, {staff, wand}, {artifact, items}},                                 // White Mage
        {cloth, {staff, wand}, {artifact, items}},                                 // Time Mage
        {cloth, {staff, bow}, {artifact, items}},                                  // Druid
        {cloth, {staff, wand}, {artifact, items}},                                 // Necromancer
        {cloth, {staff, wand}, {artifact, items}},                                 // Priest
        {leather, {dagger, crossbow, pistol}, {items}},                            // Thief
        {plate, {sword, twoHanded, mace, axe}, {shield, items}},                   // Knight
        {plate, {spear, twoHanded, axe}, {items}},                                 // Hawknight
        {plate, {sword, mace}, {shield, items}},                                   // Robo
        {leather, {axe, dagger, twoHanded, bow}, {items}},                         // Monster
        {cloth, {instrument}, {items}},                                            // Bard
        {leather, {katana, sword, dagger}, {sword, dagger, items}},                // Ninja
        {leather, {bare}, {items}},                                                // Monk
        {plate, {katana, sword, twoHanded, dagger}, {sword, dagger, items}},       // Samurai
        {leather, {sword, pistol, dagger, mace}, {sword, pistol, dagger, mace, items}}, // Pirate
    };
    for (int c = 0; c < kClassCount; ++c) {
        // The armour permission is a single value and is overwritten on each call.
        m_classArmorClass[c] = permissions[c].armour;
        // assign replaces any earlier contents and keeps the listed order.
        m_classWeaponClasses[c].assign(permissions[c].rightHand.begin(), permissions[c].rightHand.end());
        m_classOffHandClasses[c].assign(permissions[c].leftHand.begin(), permissions[c].leftHand.end());
    }

    // Unlock lists (class, level).
    struct Unlock {
        // The class whose unlock list receives the entries.
        int32_t characterClass;
        // (class, level) pairs, added in the order listed.
        std::initializer_list<std::pair<int32_t, int32_t>> entries;
    };
    // Only thirteen classes have entries. The lists of the others stay empty after the clearing
    // loop below.
    const Unlock unlocks[] = {
        {CHARACTER_CLASS__SQUIRE, {{CHARACTER_CLASS__KNIGHT, 5}, {CHARACTER_CLASS__WARRIOR, 12}, {CHARACTER_CLASS__NINJA, 20}}},
        {CHARACTER_CLASS__KNIGHT, {{CHARACTER_CLASS__SQUIRE, 5}, {CHARACTER_CLASS__WARRIOR, 12}, {CHARACTER_CLASS__NINJA, 20}}},
        {CHARACTER_CLASS__WARRIOR, {{CHARACTER_CLASS__NINJA, 5}, {CHARACTER_CLASS__SQUIRE, 12}, {CHARACTER_CLASS__KNIGHT, 20}}},
        {CHARACTER_CLASS__NINJA, {{CHARACTER_CLASS__WARRIOR, 5}, {CHARACTER_CLASS__SQUIRE, 12}, {CHARACTER_CLASS__KNIGHT, 20}}},
        {CHARACTER_CLASS__BLACK_MAGE,
         {{CHARACTER_CLASS__NECROMANCER, 5}, {CHARACTER_CLASS__PRIEST, 12}, {CHARACTER_CLASS__WHITE_MAGE, 20}}},
        {CHARACTER_CLASS__WHITE_MAGE,
         {{CHARACTER_CLASS__PRIEST, 5}, {CHARACTER_CLASS__NECROMANCER, 12}, {CHARACTER_CLASS__BLACK_MAGE, 20}}},
        {CHARACTER_CLASS__PRIEST,
         {{CHARACTER_CLASS__WHITE_MAGE, 5}, {CHARACTER_CLASS__BLACK_MAGE, 12}, {CHARACTER_CLASS__NECROMANCER, 20}}},
        {CHARACTER_CLASS__NECROMANCER,
         {{CHARACTER_CLASS__BLACK_MAGE, 5}, {CHARACTER_CLASS__WHITE_MAGE, 12}, {CHARACTER_CLASS__PRIEST, 20}}},
        {CHARACTER_CLASS__RANGER,
         {{CHARACTER_CLASS__THIEF, 5}, {CHARACTER_CLASS__BARD, 10}, {CHARACTER_CLASS__DRUID, 15}, {CHARACTER_CLASS__MONK, 20}}},
        {CHARACTER_CLASS__MONK,
         {{CHARACTER_CLASS__DRUID, 5}, {CHARACTER_CLASS__BARD, 10}, {CHARACTER_CLASS__THIEF, 15}, {CHARACTER_CLASS__RANGER, 20}}},
        {CHARACTER_CLASS__BARD,
         {{CHARACTER_CLASS__THIEF, 5}, {CHARACTER_CLASS__RANGER, 10}, {CHARACTER_CLASS__DRUID, 15}, {CHARACTER_CLASS__MONK, 20}}},
        {CHARACTER_CLASS__DRUID,
         {{CHARACTER_CLASS__MONK, 5}, {CHARACTER_CLASS__BARD, 10}, {CHARACTER_CLASS__RANGER, 15}, {CHARACTER_CLASS__THIEF, 20}}},
        {CHARACTER_CLASS__THIEF,
         {{CHARACTER_CLASS__RANGER, 5}, {CHARACTER_CLASS__BARD, 10}, {CHARACTER_CLASS__MONK, 15}, {CHARACTER_CLASS__DRUID, 20}}},
    };
    // Cleared first so that a repeated call does not append duplicate requirements.
    for (ClassUnlockList& list : m_classUnlockRequirements) {
        list.clear();
    }
    for (const Unlock& unlock : unlocks) {
        for (const auto& [characterClass, level] : unlock.entries) {
            // Passes each pair in its listed order, together with the list of the receiving class.
            AddClassUnlockRequirement(m_classUnlockRequirements[unlock.characterClass], characterClass, level);
        }
    }

    // Description lines, stored as written.
    const char* const descriptions[kClassCount][kClassDescriptionLines] = {
        {"Test Squire Text 1", "Test Squire Text 2", "Test Squire Text 3"},
        {"Test Chemist Text 1", "Test Chemist Text 2", "Test Chemist Text 3"},
        {"A noble and honourable fighter", "proficient in all forms of", "melee combat."},
        {"Test Ranger Text 1", "Test Ranger Text 2", "Test Ranger Text 3"},
        {"One skilled in the rituals of", "black magic, useful for punishing", "and eliminating their foes."},
        {"White mage ..... 1", "White mage ..... 2", "White mage ..... 3"},
        {"Time mage ..... 1", "Time mage ..... 2", "Time mage ..... 3"},
        {"Druid ..... 1", "Druid ..... 2", "Druid ..... 3"},
        {"Necromancer ..... 1", "Necromancer ..... 2", "Necromancer ..... 3"},
        {"Priest ..... 1", "Priest ..... 2", "Priest ..... 3"},
        {"Thief ..... 1", "Thief ..... 2", "Thief ..... 3"},
        {"Knight ..... 1", "Knight ..... 2", "Knight ..... 3"},
        {"Hawknight ..... 1", "Hawknight ..... 2", "Hawknight ..... 3"},
        {"Robo ..... 1", "Robo ..... 2", "Robo ..... 3"},
        {"Monster ..... 1", "Monster ..... 2", "Monster ..... 3"},
        {"Bard ..... 1", "Bard ..... 2", "Bard ..... 3"},
        {"Ninja ..... 1", "Ninja ..... 2", "Ninja ..... 3"},
        {"Monk ..... 1", "Monk ..... 2", "Monk ..... 3"},
        {"Samurai ..... 1", "Samurai ..... 2", "Samurai ..... 3"},
        {"Pirate ..... 1", "Pirate ..... 2", "Pirate ..... 3"},
    };
    for (int c = 0; c < kClassCount; ++c) {
        for (int line = 0; line < kClassDescriptionLines; ++line) {
            // The strings are literals with static storage, so they outlive this call whatever
            // type m_classDescriptions holds.
            m_classDescriptions[c][line] = descriptions[c][line];
        }
    }
}
