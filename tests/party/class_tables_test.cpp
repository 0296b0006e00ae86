// The character manager's class tables (stat rows, job-point thresholds, equipment permissions, unlock
// lists, description lines), a new manager's state, and the level rows a character takes from them.
#include "battle/BattleTestSupport.h"
#include "characters/CharacterEnums.h"
#include "items/ItemEnums.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using Row = std::array<int, 8>;   // six stats, HP, MP

// Levels 1 to 9 of each stat group (six stats and HP); the MP columns apart.
const std::array<std::array<int, 7>, 9> kFighter = {{{6, 3, 2, 3, 5, 3, 100}, {7, 3, 2, 3, 5, 3, 120},
                                                     {8, 4, 2, 3, 6, 3, 140}, {10, 5, 2, 3, 7, 3, 160},
                                                     {13, 5, 2, 3, 7, 3, 180}, {15, 6, 2, 3, 8, 3, 200},
                                                     {15, 7, 2, 3, 8, 3, 225}, {18, 7, 2, 3, 8, 3, 250},
                                                     {20, 8, 2, 3, 8, 3, 300}}};
// Ranger stat rows for levels 1 to 9, in the same column order as kFighter: six stats, then HP.
const std::array<std::array<int, 7>, 9> kRanger = {{{3, 6, 2, 3, 2, 3, 75}, {3, 6, 2, 3, 3, 3, 80},
                                                   {3, 7, 2, 3, 3, 3, 90}, {4, 9, 3, 3, 4, 3, 100},
                                                   {4, 10, 3, 3, 4, 3, 120}, {5, 10, 4, 3, 5, 3, 130},
                                                   {7, 14, 4, 3, 5, 3, 140}, {7, 15, 4, 3, 5, 3, 160},
                                                   {9, 18, 4, 3, 6, 3, 175}}};
// Caster stat rows, shared by every case from class 4 on except the thief and knight, which use
// kFighter.
const std::array<std::array<int, 7>, 9> kCaster = {{{1, 2, 7, 3, 1, 3, 50}, {1, 2, 9, 3, 1, 3, 56},
                                                   {1, 3, 10, 3, 1, 3, 60}, {2, 3, 11, 3, 2, 3, 64},
                                                   {2, 4, 14, 3, 2, 3, 70}, {3, 4, 15, 3, 2, 3, 76},
                                                   {3, 4, 15, 3, 2, 3, 82}, {4, 5, 18, 3, 3, 3, 86},
                                                   {4, 5, 20, 3, 3, 3, 90}}};
using MpColumn = std::array<int, 9>;
// Classes pointing here must read MP 0 at every level from 1 to 9, whatever their level-19 MP is.
const MpColumn kNoMp = {0, 0, 0, 0, 0, 0, 0, 0, 0};
// MP by level 1 to 9, taken as column 7 of the expected rows. The values never drop from one level
// to the next.
const MpColumn kRangerMp = {12, 24, 26, 36, 40, 40, 40, 40, 40};
const MpColumn kMageMp = {18, 20, 25, 28, 34, 38, 44, 44, 44};
const MpColumn kWildMp = {6, 8, 10, 14, 18, 22, 26, 32, 40};
const MpColumn kPriestMp = {16, 18, 20, 24, 28, 32, 36, 42, 50};

using Thresholds = std::array<int, 10>;
// Job-point thresholds for job levels 0 to 9. The manager's table has 20 entries per class, and
// the test expects entries 10 to 19 to be 0.
const Thresholds kSquireJp = {0, 60, 166, 235, 300, 365, 450, 582, 666, 750};
const Thresholds kFighterJp = {0, 100, 260, 380, 490, 640, 700, 860, 990, 1200};
const Thresholds kRangerJp = {0, 100, 220, 330, 440, 550, 660, 770, 880, 990};
const Thresholds kCasterJp = {0, 100, 200, 300, 400, 500, 600, 700, 800, 900};
// Value-initialised, so all ten entries are 0. Classes 14 to 19 use it, so every one of their 20
// thresholds is expected to be 0.
const Thresholds kUnset = {};

// Plain ints so they can be copied into the std::vector<int32_t> the manager stores for weapon
// permissions and compared there. Each value, 0 to 16, is a weapon class code.
enum : int { SW = 0, AX = 1, MC = 2, DG = 3, TH = 4, SP = 5, KT = 6, BH = 7, BW = 8, CB = 9, PS = 10, WD = 11,
             MI = 12, ST = 13, SH = 14, AR = 15, IT = 16 };
// Expected armour values, compared with m_classArmorClass and GetAllowedArmorClass. Each is a
// distinct power of two.
enum : int { CLOTH = 1, LEATHER = 2, PLATE = 4 };

// One expected record per character class, indexed by characterClass into each of the manager's
// per-class tables.
struct ClassCase {
    int characterClass;
    // Points at the levels 1 to 9 stat block. Level 0 and levels 10 to 19 are not read from here.
    const std::array<std::array<int, 7>, 9>* rows;
    const MpColumn* mp;
    // Expected HP and MP at level 19, the only level whose HP and MP differ by class beyond level
    // 9.
    int hp19, mp19;
    const Thresholds* jobPoints;
    int armour;
    // Compared whole against m_classWeaponClasses and m_classOffHandClasses, so order and
    // duplicates matter.
    std::vector<int> rightHand, leftHand;
    // Unlock requirements as (class, level) pairs, in the order the manager stores them. Empty
    // means the class has none.
    std::vector<std::pair<int, int>> unlocks;
    std::array<const char*, 3> description;
};

// Builds the table once, as a function-local static, and returns it by reference. The size check
// and the loop therefore read the same 20 records, one per class 0 to 19.
const std::vector<ClassCase>& Cases()
{
    static const std::vector<ClassCase> cases = {
        {0, &kFighter, &kNoMp, 258, 172, &kSquireJp, LEATHER, {SW, AX, DG}, {SH, IT}, {{11, 5}, {2, 12}, {16, 20}},
         {"Test Squire Text 1", "Test Squire Text 2", "Test Squire Text 3"}},
        {1, &kFighter, &kNoMp, 194, 237, &kSquireJp, CLOTH, {DG, PS, CB}, {AR, IT}, {},
         {"Test Chemist Text 1", "Test Chemist Text 2", "Test Chemist Text 3"}},
        {2, &kFighter, &kNoMp, 280, 151, &kFighterJp, PLATE, {TH, AX, SP}, {SH, AX, IT}, {{16, 5}, {0, 12}, {11, 20}},
         {"A noble and honourable fighter", "proficient in all forms of", "melee combat."}},
        {3, &kRanger, &kRangerMp, 215, 215, &kRangerJp, LEATHER, {BW, CB, PS}, {IT}, {{10, 5}, {15, 10}, {7, 15}, {17, 20}},
         {"Test Ranger Text 1", "Test Ranger Text 2", "Test Ranger Text 3"}},
        {4, &kCaster, &kMageMp, 172, 258, &kCasterJp, CLOTH, {ST, WD}, {AR, IT}, {{8, 5}, {9, 12}, {5, 20}},
         {"One skilled in the rituals of", "black magic, useful for punishing", "and eliminating their foes."}},
        {5, &kCaster, &kMageMp, 172, 258, &kCasterJp, CLOTH, {ST, WD}, {AR, IT}, {{9, 5}, {8, 12}, {4, 20}},
         {"White mage ..... 1", "White mage ..... 2", "White mage ..... 3"}},
        {6, &kCaster, &kMageMp, 172, 258, &kCasterJp, CLOTH, {ST, WD}, {AR, IT}, {},
         {"Time mage ..... 1", "Time mage ..... 2", "Time mage ..... 3"}},
        {7, &kCaster, &kWildMp, 215, 215, &kCasterJp, CLOTH, {ST, BW}, {AR, IT}, {{17, 5}, {15, 10}, {3, 15}, {10, 20}},
         {"Druid ..... 1", "Druid ..... 2", "Druid ..... 3"}},
        {8, &kCaster, &kWildMp, 172, 258, &kCasterJp, CLOTH, {ST, WD}, {AR, IT}, {{4, 5}, {5, 12}, {9, 20}},
         {"Necromancer ..... 1", "Necromancer ..... 2", "Necromancer ..... 3"}},
        {9, &kCaster, &kPriestMp, 172, 258, &kCasterJp, CLOTH, {ST, WD}, {AR, IT}, {{5, 5}, {4, 12}, {8, 20}},
         {"Priest ..... 1", "Priest ..... 2", "Priest ..... 3"}},
        {10, &kFighter, &kNoMp, 174, 237, &kFighterJp, LEATHER, {DG, CB, PS}, {IT}, {{3, 5}, {15, 10}, {17, 15}, {7, 20}},
         {"Thief ..... 1", "Thief ..... 2", "Thief ..... 3"}},
        {11, &kFighter, &kNoMp, 280, 151, &kFighterJp, PLATE, {SW, TH, MC, AX}, {SH, IT}, {{0, 5}, {2, 12}, {16, 20}},
         {"Knight ..... 1", "Knight ..... 2", "Knight ..... 3"}},
        {12, &kCaster, &kWildMp, 280, 151, &kCasterJp, PLATE, {SP, TH, AX}, {IT}, {},
         {"Hawknight ..... 1", "Hawknight ..... 2", "Hawknight ..... 3"}},
        {13, &kCaster, &kPriestMp, 280, 151, &kCasterJp, PLATE, {SW, MC}, {SH, IT}, {},
         {"Robo ..... 1", "Robo ..... 2", "Robo ..... 3"}},
        {14, &kCaster, &kWildMp, 215, 215, &kUnset, LEATHER, {AX, DG, TH, BW}, {IT}, {},
         {"Monster ..... 1", "Monster ..... 2", "Monster ..... 3"}},
        {15, &kCaster, &kWildMp, 194, 237, &kUnset, CLOTH, {MI}, {IT}, {{10, 5}, {3, 10}, {7, 15}, {17, 20}},
         {"Bard ..... 1", "Bard ..... 2", "Bard ..... 3"}},
        {16, &kCaster, &kWildMp, 258, 172, &kUnset, LEATHER, {KT, SW, DG}, {SW, DG, IT}, {{2, 5}, {0, 12}, {11, 20}},
         {"Ninja ..... 1", "Ninja ..... 2", "Ninja ..... 3"}},
        {17, &kCaster, &kWildMp, 215, 215, &kUnset, LEATHER, {BH}, {IT}, {{7, 5}, {15, 10}, {10, 15}, {3, 20}},
         {"Monk ..... 1", "Monk ..... 2", "Monk ..... 3"}},
        {18, &kCaster, &kPriestMp, 280, 151, &kUnset, PLATE, {KT, SW, TH, DG}, {SW, DG, IT}, {},
         {"Samurai ..... 1", "Samurai ..... 2", "Samurai ..... 3"}},
        {19, &kCaster, &kWildMp, 215, 215, &kUnset, LEATHER, {SW, PS, DG, MC}, {SW, PS, DG, MC, IT}, {},
         {"Pirate ..... 1", "Pirate ..... 2", "Pirate ..... 3"}},
    };
    return cases;
}

// Flattens a level row into the tables' column order. A whole row then compares in one EXPECT_EQ,
// and gtest prints the full row on a mismatch.
Row RowOf(const ClassLevelStats& s)
{
    return {s.strength, s.dexterity, s.intelligence, s.luck, s.armor, s.movement, s.hp, s.mp};
}

} // namespace

TEST(ClassTables, EveryClassRowThresholdPermissionUnlockAndDescription)
{
    // Only constructed, with null dependencies. The tables below are read straight from its
    // members, so the constructor alone must fill them.
    CharacterManager manager(nullptr, nullptr, nullptr);
    ASSERT_EQ(Cases().size(), 20u);
    int descriptionLines = 0;
    for (const ClassCase& c : Cases()) {
        // Labels any failure with the class name, since the loop checks all 20 classes in one
        // test.
        SCOPED_TRACE(GetCharacterClassName(c.characterClass));
        // m_classStats[class] is read as an array indexed by level from 0 to 19.
        const ClassLevelStats* rows = manager.m_classStats[c.characterClass];
        EXPECT_EQ(RowOf(rows[0]), (Row {0, 0, 0, 0, 0, 0, 0, 0}));
        for (int level = 1; level <= 9; ++level) {
            // Tables start at level 1, hence the offset: level 3 of a ranger reads kRanger[2] =
            // {3, 7, 2, 3, 3, 3, 90} with MP kRangerMp[2] = 26.
            const auto& r = (*c.rows)[level - 1];
            EXPECT_EQ(RowOf(rows[level]), (Row {r[0], r[1], r[2], r[3], r[4], r[5], r[6], (*c.mp)[level - 1]}))
                << "level " << level;
        }
        // For every class, levels 10 to 18 hold the same row. It equals kFighter's level-9 stats
        // with MP 0.
        for (int level = 10; level <= 18; ++level) {
            EXPECT_EQ(RowOf(rows[level]), (Row {20, 8, 2, 3, 8, 3, 300, 0})) << "level " << level;
        }
        // Level 19 keeps those stats but carries per-class HP and MP. For example, the squire
        // expects {20, 8, 2, 3, 8, 3, 258, 172}.
        EXPECT_EQ(RowOf(rows[19]), (Row {20, 8, 2, 3, 8, 3, c.hp19, c.mp19}));

        for (int jobLevel = 0; jobLevel < 20; ++jobLevel) {
            const int expected = jobLevel < 10 ? (*c.jobPoints)[jobLevel] : 0;   // unset entries stay 0
            EXPECT_EQ(manager.m_jobPointThresholds[c.characterClass][jobLevel], expected) << "job level " << jobLevel;
        }

        EXPECT_EQ(manager.m_classArmorClass[c.characterClass], c.armour);
        EXPECT_EQ(manager.m_classWeaponClasses[c.characterClass], std::vector<int32_t>(c.rightHand.begin(), c.rightHand.end()));
        EXPECT_EQ(manager.m_classOffHandClasses[c.characterClass], std::vector<int32_t>(c.leftHand.begin(), c.leftHand.end()));

        std::vector<std::pair<int, int>> unlocks;
        // Entries are reached through pointers. Their class and level are copied in stored order,
        // so a reordered list fails.
        for (const auto& entry : manager.m_classUnlockRequirements[c.characterClass]) {
            unlocks.emplace_back(entry->characterClass, entry->level);
        }
        EXPECT_EQ(unlocks, c.unlocks);

        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(manager.m_classDescriptions[c.characterClass][line], c.description[line]);
            ++descriptionLines;
        }
    }
    // 20 classes times 3 lines gives 60, which shows the loop visited every description line.
    EXPECT_EQ(descriptionLines, 60);
}

TEST(ClassTables, NewManagerHasEmptyListsAndNoBlinkTeam)
{
    // A freshly constructed manager with no dependencies must start with no characters and nothing
    // being placed.
    CharacterManager manager(nullptr, nullptr, nullptr);
    EXPECT_TRUE(manager.m_partyRoster.empty());
    EXPECT_TRUE(manager.m_characters.empty());
    EXPECT_TRUE(manager.m_placementCharacters.empty());
    EXPECT_TRUE(manager.m_opponentRoster.empty());
    EXPECT_EQ(manager.m_currentCharacter, nullptr);
    EXPECT_EQ(manager.m_placingCharacter, nullptr);
    EXPECT_EQ(manager.m_placingIndex, 0);
    EXPECT_FALSE(manager.m_teamBlinkActive);
    // -1 is the expected "no team" value while no blink runs.
    EXPECT_EQ(manager.m_teamBlinkTeam, -1);
    EXPECT_EQ(manager.m_rosterCountdown, 0.0f);
    EXPECT_EQ(manager.GetBattleCharacterCount(), 0);
    // With no characters, index 0 must give null rather than an element.
    EXPECT_EQ(manager.GetBattleCharacter(0), nullptr);
    EXPECT_EQ(manager.GetCurrentCharacter(), nullptr);
}

using ClassLevelRows = battletest::CharacterFixture;

TEST_F(ClassLevelRows, SquireBaseHpAndMpByLevel)
{
    const struct {
        int level;
        float hp, mp;
    } cases[] = {{0, 0.0f, 0.0f}, {1, 60.0f, 0.0f}, {9, 180.0f, 0.0f}, {18, 180.0f, 0.0f},
                 {19, 154.8f, 103.2f}, {20, 154.8f, 103.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        auto squire = MakeOfClass(CHARACTER_CLASS__SQUIRE, c.level);
        EXPECT_FLOAT_EQ(squire->m_progress.m_baseHP, c.hp);
        EXPECT_FLOAT_EQ(squire->m_progress.m_baseMP, c.mp);
        // Level 0 maps to the all-zero row, so the stats are checked as well as HP and MP.
        if (c.level == 0) {
            EXPECT_EQ(squire->m_progress.m_strength, 0);
            EXPECT_EQ(squire->m_progress.m_movement, 0);
        }
    }
}

TEST_F(ClassLevelRows, ApplyClassSetsPermissionsFlyingAndSwapsTheCategories)
{
    auto squire = MakeOfClass(CHARACTER_CLASS__SQUIRE, 5);
    EXPECT_EQ(squire->GetPrimarySkillCategory(), "PREPARATION");
    // The secondary is set to CONCOCT, which the chemist expects as its primary below, so that
    // ApplyClass has a match to swap.
    squire->SetSecondarySkillCategory("CONCOCT");
    // The class is changed on the member directly, then ApplyClass takes the new class's
    // permissions, flying flag and categories.
    squire->m_class = CHARACTER_CLASS__CHEMIST;
    squire->ApplyClass();
    EXPECT_EQ(squire->GetPrimarySkillCategory(), "CONCOCT");
    EXPECT_EQ(squire->GetSecondarySkillCategory(), "PREPARATION");
    // These equal class 1's weapon list {DG, PS, CB} and CLOTH armour from the class tables.
    EXPECT_EQ(squire->m_progress.m_allowedWeaponClasses, (std::vector<int32_t> {DG, PS, CB}));
    EXPECT_EQ(squire->GetAllowedArmorClass(), CLOTH);
    EXPECT_FALSE(squire->m_flying);

    // A second ApplyClass on the same character checks that flying is set for this class. The
    // secondary stays, since PREPARATION does not match.
    squire->m_class = CHARACTER_CLASS__HAWKNIGHT;
    squire->ApplyClass();
    EXPECT_TRUE(squire->m_flying);
    EXPECT_EQ(squire->GetSecondarySkillCategory(), "PREPARATION");   // no swap without a match
}
