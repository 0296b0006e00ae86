// The collection generator: draws, trait rules, hand-set ids, scores and rarity classes, and its
// report's tallies.
#include "CollectionTestSupport.h"
#include "characters/LumexBuddyTraitNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

using namespace collectiontest;

namespace {

// section title -> (name -> count), read back from the printed report.
using ParsedTallies = std::map<std::string, std::map<std::string, int>>;

// Reads the printed report back into counts. A line of 62 dashes marks the next line as a section
// title. Any other line containing " generated " gives a name, with trailing padding trimmed, and
// the number after the 11-character marker. Lines without the marker, such as the score lines, are
// skipped. A section gets an entry only once it has a tally line, so sections without tallies do
// not appear.
ParsedTallies ParseTallies(const std::string& report)
{
    ParsedTallies tallies;
    std::istringstream in(report);
    std::string line;
    std::string section;
    bool expectTitle = false;
    while (std::getline(in, line)) {
        if (line == std::string(62, '-')) {
            expectTitle = true;
            continue;
        }
        if (expectTitle) {
            section = line;
            expectTitle = false;
            continue;
        }
        const size_t at = line.find(" generated ");
        if (at == std::string::npos) {
            continue;
        }
        std::string name = line.substr(0, at);
        name.erase(name.find_last_not_of(' ') + 1);
        // stoi skips leading spaces and stops at the first non-digit, so any text after the number
        // does not matter.
        tallies[section][name] = std::stoi(line.substr(at + 11));
    }
    return tallies;
}

// Keeps a generated database together with the report GenerateCollection printed, so both can be
// checked after the capture has ended.
struct Generated {
    LumexBuddyDatabase database;
    std::string report;
};

// An imported record of the test: id, race, hair style, hat, held item and score.
struct ImportSpec {
    int id, race, hairStyle, hat, heldItem;
    double score;
};

// Imported records go in before generation so that GenerateCollection can copy them. Each gets
// rarity 2, so later checks can see whether a copied record was classed again. The generator's own
// seed and std::srand are both set, so a run repeats exactly for one seed. The caller owns the
// returned object.
Generated* Generate(uint32_t seed, const std::vector<ImportSpec>& imports)
{
    auto* generated = new Generated;
    for (const ImportSpec& spec : imports) {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = spec.id;
        record->m_race = spec.race;
        record->m_hairStyle = spec.hairStyle;
        record->m_hat = spec.hat;
        record->m_heldItem = spec.heldItem;
        record->m_rarityScore = spec.score;
        record->m_rarity = 2;
        generated->database.m_importedRecords.push_back(std::move(record));
    }
    generated->database.SetGeneratorSeed(seed);
    std::srand(seed);
    testing::internal::CaptureStdout();
    generated->database.GenerateCollection();
    generated->report = testing::internal::GetCapturedStdout();
    return generated;
}

// These are the ids given values by the generator's own rows, the golden companions 3507 and 9138,
// and every id whose last three digits are 420. The trait-rule test skips all of them.
bool IsHandSet(int id)
{
    static const std::set<int> ids = {0,    1,    2,    5,    6,    7,    8,    9,    10,   1191, 7926,
                                      3711, 4670, 5403, 6941, 7893, 8548, 9323, 3507, 9138};
    return ids.count(id) || id % 1000 == 420;
}

// Values outside the table weigh 0, so an unmatched value adds nothing. Race 15, for example, is
// one past the end of the 15-entry race table.
double Weight(const double* table, int size, int value)
{
    return value >= 0 && value < size ? table[value] : 0.0;
}

// Recomputes the score as the sum of each trait's weight, with ghost and outline at half weight.
// Expression, companion and game class add nothing. For example, ghost 1 adds 2 / 2 = 1 and
// outline 0 adds 70 / 2 = 35.
double ExpectedScore(const LumexBuddyDatabase& d, const LumexBuddyRecord& r)
{
    return Weight(d.m_raceWeights, 15, r.m_race) + Weight(d.m_skinToneWeights, 4, r.m_skinTone) +
           Weight(d.m_hairStyleWeights, 13, r.m_hairStyle) + Weight(d.m_hairColourWeights, 9, r.m_hairColour) +
           Weight(d.m_eyeColourWeights, 5, r.m_eyeColour) + Weight(d.m_topCostumeWeights, 36, r.m_topCostume) +
           Weight(d.m_bottomCostumeWeights, 36, r.m_bottomCostume) + Weight(d.m_hatWeights, 28, r.m_hat) +
           Weight(d.m_accessoryWeights, 11, r.m_accessory) + Weight(d.m_heldItemWeights, 20, r.m_heldItem) +
           Weight(d.m_backgroundWeights, 18, r.m_background) +
           Weight(d.m_groundTileWeights, 12, r.m_groundTile) + Weight(d.m_emoteWeights, 9, r.m_emote) +
           Weight(d.m_ghostWeights, 2, r.m_ghost) / 2 + Weight(d.m_outlineWeights, 6, r.m_outline) / 2 +
           Weight(d.m_shinyWeights, 2, r.m_shiny);
}

// Generating 10 000 records is done only once per suite. The static pointers hold the two runs
// that every test of the fixture shares, so no test may change them.
struct GeneratorTest : testing::Test {
    static Generated* plain;
    static Generated* withImports;

    static void SetUpTestSuite()
    {
        // Seed 1234 with no imports is the plain run. In the import run, the 9999 import's race
        // 15, hair style 13, hat 28 and held item 20 each equal the size of that trait's weight
        // table, one past its last weighted value.
        plain = Generate(1234, {});
        // Id 3 twice (the first counts), id 6 (hand-set), id 9999 with the file's unmatched values,
        // and two ids outside the collection.
        withImports = Generate(99, {{3, 5, 4, 0, 0, 480.0}, {3, 0, 0, 0, 0, 1.0}, {6, 0, 1, 0, 0, 700.5},
                                    {9999, 15, 13, 28, 20, 333.0}, {-1, 15, 13, 0, 0, 0.0},
                                    {12000, 0, 0, 0, 0, 0.0}});
    }
    // Frees both runs and clears the pointers so that nothing points at freed memory after the
    // suite.
    static void TearDownTestSuite()
    {
        delete plain;
        delete withImports;
        plain = withImports = nullptr;
    }
};

Generated* GeneratorTest::plain = nullptr;
Generated* GeneratorTest::withImports = nullptr;

} // namespace

// The collection is indexed by id, and FindRecord returns the collection's own record pointer.
TEST_F(GeneratorTest, FillsTenThousandRecordsInIdOrder)
{
    const auto& collection = plain->database.m_collection;
    ASSERT_EQ(collection.size(), 10000u);
    for (int id = 0; id < 10000; ++id) {
        ASSERT_EQ(collection[id]->m_id, id);
        ASSERT_EQ(plain->database.FindRecord(id), collection[id].get());
    }
    EXPECT_LE(plain->database.m_minRarityScore, plain->database.m_maxRarityScore);
    // rfind at position 0 checks that the report begins with the dash line and then the min score.
    EXPECT_EQ(plain->report.rfind(std::string(62, '-').append("\nMin rarity score: "), 0), 0u);
}

// Tallies are taken at the draw. In the plain run, each of the 19 sections sums to 10 000,
// hand-set ids included. In the import run, the three copied ids (3, 6 and 9999) are not counted,
// so each section sums to 9 997. The imports with ids -1 and 12 000 do not lower the sums.
TEST_F(GeneratorTest, TalliesCountTheDrawnRecordsOnly)
{
    for (const Generated* generated : {plain, withImports}) {
        const int drawn = generated == plain ? 10000 : 10000 - 3;   // ids 3, 6 and 9999 were copied
        const ParsedTallies tallies = ParseTallies(generated->report);
        ASSERT_EQ(tallies.size(), 19u);
        for (const auto& [section, counts] : tallies) {
            SCOPED_TRACE(section);
            int sum = 0;
            for (const auto& [name, count] : counts) {
                sum += count;
            }
            EXPECT_EQ(sum, drawn);
        }
    }
}

// A value of weight 0 must have no line in its section at all. A line showing 0 would still be
// found by count(name), so the report must leave such names out.
TEST_F(GeneratorTest, ValuesOfWeightZeroAreNeverDrawn)
{
    const ParsedTallies tallies = ParseTallies(plain->report);
    const std::map<std::string, std::vector<std::string>> neverDrawn = {
        {"Race", {"Ape", "Yellow Robot", "Mummy"}},
        {"Top costume", {"Hawk Armor", "Dress", "BLANK_ERROR", "Red Robot", "Alien"}},
        {"Hat", {"Halo", "Hawk Helm", "Pirate Hat", "Penguin Hood", "Squirrel Hood"}},
        {"Accessory", {"Smoking", "Armoured Wings", "Dragon Wings"}},
        {"Held item", {"Lumex World", "The Vindicator", "Halberd", "Trophy", "Blacksmith Hammer"}},
        {"Emote", {"None", "Forging"}},
        {"Companion", {"Unhatched Golden Egg", "Golden Dragon", "Cat"}},
        {"Outline", {"Alien Green"}},
        {"Game class", {"Hawknight", "Robo", "Monster"}},
        {"Background", {"Graffiti", "Unknown attribute Value"}},
    };
    for (const auto& [section, names] : neverDrawn) {
        ASSERT_TRUE(tallies.count(section)) << section;
        for (const auto& name : names) {
            // count is used rather than at, so an absent name passes instead of throwing.
            EXPECT_EQ(tallies.at(section).count(name), 0u) << section << ": " << name;
        }
    }
    // ... while the hand-set ids and the rules still put such values into records.
    const auto& c = plain->database.m_collection;
    EXPECT_EQ(c[9323]->m_race, 3);
    EXPECT_EQ(c[9323]->m_heldItem, 5);
    EXPECT_EQ(c[2]->m_hat, 12);
}

// These are spot checks of single columns; the next test compares whole rows.
TEST_F(GeneratorTest, HandSetIdsTakeTheirValues)
{
    const auto& c = plain->database.m_collection;
    const LumexBuddyRecord& r2 = *c[2];
    EXPECT_TRUE(r2.m_isFixed);
    EXPECT_EQ(r2.m_rarity, 5);
    EXPECT_EQ(r2.m_topCostume, 34);
    EXPECT_EQ(r2.m_background, 13);
    EXPECT_EQ(r2.m_shiny, 1);
    EXPECT_EQ(r2.m_gameClass, 5);

    const LumexBuddyRecord& r9323 = *c[9323];
    // The columns follow the order of actual9323: rarity, then the 19 traits from race to game
    // class.
    const int expected9323[] = {5, 3, 1, 0, 0, 0, 1, 35, 35, 0, 0, 5, 13, 3, 0, 4, 0, 5, 0, 19};
    const int actual9323[] = {r9323.m_rarity,    r9323.m_race,       r9323.m_skinTone,   r9323.m_expression,
                              r9323.m_hairStyle, r9323.m_hairColour, r9323.m_eyeColour,  r9323.m_topCostume,
                              r9323.m_bottomCostume, r9323.m_hat,    r9323.m_accessory,  r9323.m_heldItem,
                              r9323.m_background, r9323.m_groundTile, r9323.m_companion, r9323.m_emote,
                              r9323.m_ghost,     r9323.m_outline,    r9323.m_shiny,      r9323.m_gameClass};
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(actual9323[i], expected9323[i]) << "column " << i;
    }
    for (int id : {8, 9}) {
        EXPECT_EQ(c[id]->m_rarity, 6);
        EXPECT_EQ(c[id]->m_gameClass, 19);
    }
    EXPECT_EQ(c[10]->m_companion, 9);
    EXPECT_EQ(c[0]->m_rarity, 4);
    EXPECT_EQ(c[0]->m_outline, 3);

    // 1191 and 7926 share a row and keep their drawn class.
    for (int id : {1191, 7926}) {
        EXPECT_TRUE(c[id]->m_isFixed);
        EXPECT_EQ(c[id]->m_rarity, 1);
        EXPECT_EQ(c[id]->m_hat, 23);
        EXPECT_EQ(c[id]->m_companion, 10);
    }
    // The smokers: Human, expression 0, smoking, and Common whatever their score.
    for (int id = 420; id < 10000; id += 1000) {
        // The ids are 420, 1420 and so on up to 9420. Their rarity 0 is set directly rather than
        // taken from the score.
        SCOPED_TRACE(id);
        EXPECT_TRUE(c[id]->m_isFixed);
        EXPECT_EQ(c[id]->m_race, 0);
        EXPECT_EQ(c[id]->m_expression, 0);
        EXPECT_EQ(c[id]->m_accessory, 5);
        EXPECT_EQ(c[id]->m_rarity, 0);
    }
    // The golden companions are not fixed, but stay Special.
    EXPECT_EQ(c[3507]->m_companion, 8);
    EXPECT_EQ(c[9138]->m_companion, 7);
    // The golden companions get their companion and rarity 6 without m_isFixed, which is why the
    // score test skips them by id.
    EXPECT_FALSE(c[3507]->m_isFixed);
    EXPECT_EQ(c[3507]->m_rarity, 6);
    EXPECT_EQ(c[9138]->m_rarity, 6);
}

// The rows are checked in both runs, so a row is applied after an import of the same id has been
// copied. Id 6, imported with its own traits, still ends with its row's values.
TEST_F(GeneratorTest, EveryFixedIdTakesItsWholeRow)
{
    // Columns: rarity, race, skin, expression, hair, hair colour, eyes, top, bottom, hat, accessory,
    // held item, background, ground, companion, emote, ghost, outline, shiny, class (-1: drawn class kept).
    const struct {
        int id;
        int values[20];
    } rows[] = {
        {0, {4, 0, 0, 1, 4, 4, 0, 0, 0, 0, 0, 0, 7, 0, 0, 1, 0, 3, 1, 0}},
        {1, {5, 0, 1, 2, 11, 0, 1, 23, 23, 24, 9, 0, 17, 5, 0, 7, 0, 2, 0, 17}},
        {2, {5, 0, 0, 0, 0, 5, 0, 34, 34, 12, 0, 0, 13, 0, 0, 7, 0, 0, 1, 5}},
        {5, {4, 5, 0, 1, 0, 4, 0, 29, 29, 0, 0, 0, 7, 1, 0, 3, 0, 1, 1, 18}},
        {6, {3, 0, 0, 1, 11, 4, 4, 15, 15, 15, 1, 13, 16, 1, 0, 7, 0, 2, 0, 4}},
        {7, {5, 14, 0, 1, 0, 0, 4, 32, 32, 0, 0, 0, 13, 3, 0, 5, 0, 3, 1, 19}},
        {8, {6, 8, 0, 0, 0, 0, 4, 26, 26, 0, 0, 7, 2, 7, 0, 6, 0, 0, 0, 19}},
        {9, {6, 7, 0, 0, 0, 0, 4, 27, 27, 0, 0, 0, 16, 4, 0, 5, 0, 0, 0, 19}},
        {10, {6, 0, 0, 0, 2, 5, 0, 3, 3, 0, 0, 0, 16, 8, 9, 1, 0, 0, 0, 15}},
        {1191, {1, 0, 2, 3, 11, 2, 4, 14, 0, 23, 3, 0, 3, 11, 10, 7, 0, 0, 0, -1}},
        {7926, {1, 0, 2, 3, 11, 2, 4, 14, 0, 23, 3, 0, 3, 11, 10, 7, 0, 0, 0, -1}},
        {3711, {5, 0, 1, 0, 0, 8, 3, 8, 8, 20, 0, 9, 10, 1, 0, 7, 0, 4, 1, 2}},
        {4670, {5, 6, 0, 1, 0, 0, 0, 30, 30, 0, 0, 18, 5, 9, 0, 7, 0, 0, 0, 18}},
        {5403, {5, 0, 0, 1, 0, 2, 0, 22, 22, 0, 0, 19, 17, 2, 0, 8, 0, 0, 0, 1}},
        {6941, {5, 13, 0, 0, 0, 0, 0, 21, 21, 0, 8, 0, 2, 3, 0, 7, 0, 0, 0, 19}},
        {7893, {5, 11, 0, 1, 0, 4, 0, 33, 33, 0, 0, 14, 11, 8, 0, 7, 0, 3, 0, 12}},
        {8548, {5, 0, 2, 0, 0, 6, 3, 9, 9, 21, 7, 11, 0, 2, 0, 7, 0, 0, 0, 14}},
        {9323, {5, 3, 1, 0, 0, 0, 1, 35, 35, 0, 0, 5, 13, 3, 0, 4, 0, 5, 0, 19}},
    };
    for (const Generated* generated : {plain, withImports}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << (generated == plain ? "drawn" : "with imports") << ", id " << row.id);
            const LumexBuddyRecord& r = *generated->database.m_collection[row.id];
            EXPECT_TRUE(r.m_isFixed);
            const int actual[20] = {r.m_rarity,     r.m_race,          r.m_skinTone,   r.m_expression,
                                    r.m_hairStyle,  r.m_hairColour,    r.m_eyeColour,  r.m_topCostume,
                                    r.m_bottomCostume, r.m_hat,        r.m_accessory,  r.m_heldItem,
                                    r.m_background, r.m_groundTile,    r.m_companion,  r.m_emote,
                                    r.m_ghost,      r.m_outline,       r.m_shiny,      r.m_gameClass};
            for (int i = 0; i < 20; ++i) {
                // A negative entry marks a column that the row leaves as drawn.
                if (row.values[i] >= 0) {
                    EXPECT_EQ(actual[i], row.values[i]) << "column " << i;
                }
            }
        }
    }
}

// In the plain run, each record's score must equal ExpectedScore. Each record that is neither
// m_isFixed nor golden is classed by the limits: up to 368 is 4, up to 419 is 3, up to 467 is 2,
// up to 517 is 1, and above that 0. A score of 420.5, for example, lands in class 2. The min and
// max scores cover all records, including the skipped ones.
TEST_F(GeneratorTest, ScoresAreTheSumOfTheTraitWeightsAndDecideTheClass)
{
    const LumexBuddyDatabase& d = plain->database;
    const double limits[5] = {368, 419, 467, 517, 99999};
    for (int i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(d.m_rarityScoreLimits[i], limits[i]);
    }
    double low = 1e9, high = -1;
    int classified = 0;
    for (const auto& record : d.m_collection) {
        const LumexBuddyRecord& r = *record;
        SCOPED_TRACE(r.m_id);
        ASSERT_DOUBLE_EQ(r.m_rarityScore, ExpectedScore(d, r));
        low = std::min(low, r.m_rarityScore);
        high = std::max(high, r.m_rarityScore);
        // Records marked m_isFixed and the golden companions keep the rarity they were given, so
        // only the rest are checked against the limits.
        if (r.m_isFixed || r.m_id == 3507 || r.m_id == 9138) {
            continue;
        }
        ++classified;
        const int expected = r.m_rarityScore <= 368 ? 4 : r.m_rarityScore <= 419 ? 3
                             : r.m_rarityScore <= 467 ? 2 : r.m_rarityScore <= 517 ? 1 : 0;
        ASSERT_EQ(r.m_rarity, expected);
    }
    EXPECT_DOUBLE_EQ(d.m_minRarityScore, low);
    EXPECT_DOUBLE_EQ(d.m_maxRarityScore, high);
    // About 30 ids are skipped, so fewer than 9 900 classed records would mean more records were
    // left out of classing.
    EXPECT_GT(classified, 9900);
}

// Each table's size and every weight are checked, so a value added to or removed from a trait
// shows up here.
TEST_F(GeneratorTest, WeightTablesHoldTheCollectionWeights)
{
    // Copied by hand from the collection's weight table, one weight per trait value.
    using W = std::vector<double>;
    const LumexBuddyDatabase& d = plain->database;
    const struct {
        const char* trait;
        const double* actual;
        size_t size;
        W expected;
    } tables[] = {
        {"race", d.m_raceWeights, std::size(d.m_raceWeights), W {40, 0, 2, 0, 5, 2, 0, 5, 2, 7, 5, 0, 2, 0, 0}},
        {"skin tone", d.m_skinToneWeights, std::size(d.m_skinToneWeights), W {35, 15, 30, 20}},
        {"expression", d.m_expressionWeights, std::size(d.m_expressionWeights), W {40, 40, 10, 10}},
        {"hair style", d.m_hairStyleWeights, std::size(d.m_hairStyleWeights),
         W {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4}},
        {"hair colour", d.m_hairColourWeights, std::size(d.m_hairColourWeights), W {15, 15, 15, 15, 15, 15, 5, 5, 5}},
        {"eye colour", d.m_eyeColourWeights, std::size(d.m_eyeColourWeights), W {20, 20, 20, 20, 20}},
        {"top costume", d.m_topCostumeWeights, std::size(d.m_topCostumeWeights),
         W {40, 40, 40, 40, 15, 40, 25, 25, 5, 0, 25, 25, 25, 25, 25, 25, 25, 0,
            0,  0,  0,  0,  0,  5,  15, 0,  0, 0, 0,  0,  0,  0,  0,  0,  0,  0}},
        {"bottom costume", d.m_bottomCostumeWeights, std::size(d.m_bottomCostumeWeights),
         W {40, 40, 40, 40, 15, 40, 25, 25, 5, 0, 25, 25, 25, 25, 25, 25, 25, 15,
            10, 10, 10, 0,  0,  5,  15, 0,  0, 0, 0,  0,  0,  0,  0,  0,  0,  0}},
        {"hat", d.m_hatWeights, std::size(d.m_hatWeights),
         W {60, 15, 10, 10, 3, 15, 20, 20, 20, 25, 25, 2, 0, 35, 5, 5, 5, 5, 2, 5, 2, 0, 5, 15, 0, 20, 0, 0}},
        {"accessory", d.m_accessoryWeights, std::size(d.m_accessoryWeights), W {80, 10, 10, 10, 10, 0, 3, 0, 0, 5, 5}},
        {"held item", d.m_heldItemWeights, std::size(d.m_heldItemWeights),
         W {65, 2, 4, 1, 8, 0, 10, 15, 15, 3, 0, 0, 3, 15, 15, 15, 8, 8, 0, 0}},
        {"background", d.m_backgroundWeights, std::size(d.m_backgroundWeights),
         W {25, 25, 25, 25, 25, 25, 25, 25, 10, 10, 10, 25, 25, 25, 25, 25, 25, 27}},
        {"ground tile", d.m_groundTileWeights, std::size(d.m_groundTileWeights),
         W {50, 50, 25, 50, 25, 35, 35, 5, 50, 5, 25, 45}},
        {"emote", d.m_emoteWeights, std::size(d.m_emoteWeights), W {0, 25, 25, 25, 25, 25, 25, 1, 0}},
        {"companion", d.m_companionWeights, std::size(d.m_companionWeights),
         W {80, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"ghost", d.m_ghostWeights, std::size(d.m_ghostWeights), W {98, 2}},
        {"outline", d.m_outlineWeights, std::size(d.m_outlineWeights), W {70, 12, 15, 3, 1, 0}},
        {"shiny", d.m_shinyWeights, std::size(d.m_shinyWeights), W {90, 10}},
        {"game class", d.m_gameClassWeights, std::size(d.m_gameClassWeights),
         W {50, 25, 5, 25, 10, 10, 10, 5, 5, 10, 15, 5, 5, 5, 0, 5, 5, 5, 0, 0}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.trait);
        // A size mismatch stops the table's check before the element loop could read past either
        // array.
        ASSERT_EQ(t.size, t.expected.size());
        for (size_t value = 0; value < t.size; ++value) {
            EXPECT_EQ(t.actual[value], t.expected[value]) << "value " << value;
        }
    }
    double raceSum = 0;
    for (double w : d.m_raceWeights) raceSum += w;
    EXPECT_EQ(raceSum, 70.0);   // the table's own check figure
}

// These scores use the hand-set traits, so a record marked m_isFixed is scored from its final
// values. For id 9323, race 3 and top and bottom costume 35 weigh 0, while hat 0 weighs 60 and
// shiny 0 weighs 90.
TEST_F(GeneratorTest, FixedRecordsScoreWhatTheirTraitsWeigh)
{
    // Sums worked out by hand from the weight table: race, skin, hair style, hair colour, eyes, top,
    // bottom, hat, accessory, held item, background, ground, emote, half ghost, half outline, shiny.
    const struct {
        int id;
        double score;
    } cases[] = {
        {0, 40 + 35 + 8 + 15 + 20 + 40 + 40 + 60 + 80 + 65 + 25 + 50 + 25 + 49 + 1.5 + 10},   // 563.5
        {2, 40 + 35 + 8 + 15 + 20 + 0 + 0 + 0 + 80 + 65 + 25 + 50 + 1 + 49 + 35 + 10},        // 433
        {6, 40 + 35 + 8 + 15 + 20 + 25 + 25 + 5 + 10 + 15 + 25 + 50 + 1 + 49 + 7.5 + 90},     // 420.5
        {1191, 40 + 30 + 8 + 15 + 20 + 25 + 40 + 15 + 10 + 65 + 25 + 45 + 1 + 49 + 35 + 90},  // 513
        {9323, 0 + 15 + 8 + 15 + 20 + 0 + 0 + 60 + 80 + 0 + 25 + 50 + 25 + 49 + 0 + 90},      // 437
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_DOUBLE_EQ(plain->database.m_collection[c.id]->m_rarityScore, c.score);
    }
}

// A score equal to a limit stays in the class below that limit: 368 gives 4 but 368.5 gives 3.
// Anything from 517.5 up, even far past the last limit of 99 999, gives 0. The starting rarity 6
// is overwritten in every case.
TEST(ClassifyRarity, LimitsBelongToTheRarerClass)
{
    LumexBuddyDatabase database;
    const struct {
        double score;
        int rarity;
    } cases[] = {{0, 4}, {368, 4}, {368.5, 3}, {419, 3}, {419.5, 2}, {467, 2}, {467.5, 1}, {517, 1},
                 {517.5, 0}, {200000, 0}};
    for (const auto& c : cases) {
        LumexBuddyRecord r;
        r.m_rarity = 6;
        r.m_rarityScore = c.score;
        database.ClassifyRarity(&r);
        EXPECT_EQ(r.m_rarity, c.rarity) << c.score;
    }
}

// Checks the trait rules on every drawn record of the plain run, skipping hand-set ids. Races 4 to
// 6 are robots, whose class is 14 with accessory 6 and 18 otherwise. Races 4, 6 and 12 take their
// hat from the bottom costume. Hair stays only on races 0, 7 and 13. A bottom costume from the
// matched set forces the same top.
TEST_F(GeneratorTest, DrawnRecordsFollowTheTraitRules)
{
    for (const auto& record : plain->database.m_collection) {
        const LumexBuddyRecord& r = *record;
        if (IsHandSet(r.m_id)) {
            continue;
        }
        SCOPED_TRACE(r.m_id);
        const bool robot = r.m_race >= 4 && r.m_race <= 6;
        if (robot) {
            EXPECT_EQ(r.m_gameClass, r.m_accessory == 6 ? 14 : 18);
        }
        if (r.m_race == 5) {
            EXPECT_EQ(r.m_hat, 0);
            EXPECT_EQ(r.m_topCostume, 29);
            EXPECT_EQ(r.m_bottomCostume, 29);
        }
        if (r.m_race == 4 || r.m_race == 6 || r.m_race == 12) {
            if (r.m_bottomCostume == 18) {
                EXPECT_EQ(r.m_hat, 26);
            } else if (r.m_bottomCostume == 19) {
                EXPECT_EQ(r.m_hat, 27);
            } else {
                EXPECT_EQ(r.m_hat, 0);
            }
        }
        if (r.m_race != 0 && r.m_race != 7 && r.m_race != 13) {
            EXPECT_EQ(r.m_hairStyle, 0);
        }
        if (r.m_race == 8) {
            EXPECT_EQ(r.m_topCostume, 26);
        }
        for (int matched : {15, 16, 17, 18, 19, 20, 31, 32}) {
            if (r.m_bottomCostume == matched) {
                EXPECT_EQ(r.m_topCostume, matched);
            }
        }
        // A ghost takes emote 7 unless it has accessory 6 or class 17.
        if (r.m_ghost == 1 && r.m_accessory != 6 && r.m_gameClass != 17) {
            EXPECT_EQ(r.m_emote, 7);
        }
        // The zombie walk belongs to zombies and skeletons; Look At My Item to the small items.
        if (r.m_emote == 5) {
            EXPECT_TRUE(r.m_race == 7 || r.m_race == 8);
        }
        if (r.m_emote == 4) {
            EXPECT_TRUE((r.m_heldItem >= 1 && r.m_heldItem <= 4) || r.m_heldItem == 16);
        }
        if (r.m_accessory == 6) {
            EXPECT_EQ(r.m_gameClass, 14);
        }
        // A race that sets the class, or accessory 6, takes precedence over the class 4 that
        // bottom costume 15 gives.
        const bool classByRace = robot || r.m_race == 7 || r.m_race == 8 || r.m_race == 12;
        if (r.m_bottomCostume == 15 && !classByRace && r.m_accessory != 6) {
            EXPECT_EQ(r.m_gameClass, 4);
        }
        // Emotes 0 and 8 have weight 0 in the emote table, so drawn records stay within 1..7.
        EXPECT_TRUE(r.m_emote >= 1 && r.m_emote <= 7);
    }
}

// Copied records keep traits that the race rules would change: race 5 keeps hair style 4, although
// drawn race-5 records have none. Imported scores are kept, and the largest, 700.5, counts toward
// m_maxRarityScore. The fit values of 9999 are still derived from its unmatched values.
TEST_F(GeneratorTest, ImportedRecordsAreCopiedAndKeepTheirScore)
{
    const auto& c = withImports->database.m_collection;
    // Id 3: the first of the two imports, untouched by the race rules (a Red Robot with a Quiff).
    EXPECT_TRUE(c[3]->m_isFixed);
    EXPECT_EQ(c[3]->m_race, 5);
    EXPECT_EQ(c[3]->m_hairStyle, 4);
    EXPECT_DOUBLE_EQ(c[3]->m_rarityScore, 480.0);
    EXPECT_EQ(c[3]->m_rarity, 2);   // copied records are not classified again
    // Id 6: copied, then hand-set: rarity 3, but the imported score stays.
    EXPECT_EQ(c[6]->m_rarity, 3);
    EXPECT_EQ(c[6]->m_topCostume, 15);
    EXPECT_DOUBLE_EQ(c[6]->m_rarityScore, 700.5);
    // Id 9999: the file's unmatched values are kept and derive to hidden parts.
    EXPECT_EQ(c[9999]->m_race, 15);
    EXPECT_EQ(c[9999]->m_hat, 28);
    EXPECT_FALSE(c[9999]->m_earsShown);
    EXPECT_FALSE(c[9999]->m_hairShown);
    EXPECT_FLOAT_EQ(c[9999]->m_heldItemScale, 1.0f);
    EXPECT_GE(withImports->database.m_maxRarityScore, 700.5);
}

// The same seed must give the same report and the same single text for every record. A different
// seed must change more than 9 000 records, which leaves room for the hand-set ones that match in
// every run.
TEST_F(GeneratorTest, SameSeedSameCollection)
{
    std::unique_ptr<Generated> again(Generate(1234, {}));
    std::unique_ptr<Generated> other(Generate(4321, {}));
    EXPECT_EQ(again->report, plain->report);
    int differences = 0;
    for (int id = 0; id < 10000; ++id) {
        const LumexBuddyRecord& a = *plain->database.m_collection[id];
        const LumexBuddyRecord& b = *again->database.m_collection[id];
        ASSERT_EQ(SingleText(a), SingleText(b)) << id;
        differences += SingleText(a) != SingleText(*other->database.m_collection[id]) ? 1 : 0;
    }
    EXPECT_GT(differences, 9000);
}

// Bottom costumes 15 and 31 copy themselves to the top and leave the hat alone. Bottoms 18 and 19
// set the hat to 26 and 27; 18 also clears held item 7, while 19 keeps items 2 and 16. Bottom 0
// changes nothing.
TEST(CollectionRules, CostumeSetsAndRaceLooks)
{
    const struct {
        int bottom, heldItem;
        int top, hat, heldAfter;
    } costumeCases[] = {
        {15, 7, 15, 3, 7}, {31, 7, 31, 3, 7}, {18, 7, 18, 26, 0}, {19, 2, 19, 27, 2},
        {19, 16, 19, 27, 16}, {0, 7, 1, 3, 7},
    };
    for (const auto& c : costumeCases) {
        SCOPED_TRACE(c.bottom);
        LumexBuddyRecord r;
        r.m_topCostume = 1;
        r.m_bottomCostume = c.bottom;
        r.m_hat = 3;
        r.m_heldItem = c.heldItem;
        ApplyCostumeSetRules(&r);
        EXPECT_EQ(r.m_topCostume, c.top);
        EXPECT_EQ(r.m_hat, c.hat);
        EXPECT_EQ(r.m_heldItem, c.heldAfter);
    }

    const struct {
        int race;
        int hairStyle, top;
    } raceCases[] = {{0, 5, 1}, {13, 5, 1}, {20, 5, 1}, {1, 0, 1}, {14, 0, 1}, {5, 0, 29}, {8, 0, 26}};
    // Races 0 and 13 keep their hair, and so does race 20, which is outside the race table. Races
    // 1 and 14 lose it. Races 5 and 8 also get top and bottom costumes 29 and 26.
    for (const auto& c : raceCases) {
        SCOPED_TRACE(c.race);
        LumexBuddyRecord r;
        r.m_race = c.race;
        r.m_hairStyle = 5;
        r.m_topCostume = r.m_bottomCostume = 1;
        ApplyRaceAppearanceRules(&r);
        EXPECT_EQ(r.m_hairStyle, c.hairStyle);
        EXPECT_EQ(r.m_topCostume, c.top);
        EXPECT_EQ(r.m_bottomCostume, c.top);
    }
    // Zombies keep their hair and wear the zombie costume about half of the time.
    std::srand(5);
    // The zombie costume is drawn with std::rand, so the seed makes the count repeatable. The
    // bounds of 60 to 140 allow for 200 draws at about one half.
    int zombieCostumes = 0;
    for (int i = 0; i < 200; ++i) {
        LumexBuddyRecord r;
        r.m_race = 7;
        r.m_hairStyle = 5;
        ApplyRaceAppearanceRules(&r);
        EXPECT_EQ(r.m_hairStyle, 5);
        zombieCostumes += r.m_topCostume == 27 ? 1 : 0;
    }
    EXPECT_GT(zombieCostumes, 60);
    EXPECT_LT(zombieCostumes, 140);
}

// With no import of the given id, the record is left as it is. With one, the first import (race 9,
// not 4) is copied over it, id included, and the record is marked m_isFixed.
TEST(CopyImportedRecord, CopiesTraitsStatsAndScoreOfTheFirstImportOnly)
{
    LumexBuddyDatabase database;
    for (int race : {9, 4}) {
        auto imported = std::make_unique<LumexBuddyRecord>();
        imported->m_id = 70;
        imported->m_race = race;
        imported->m_luck = 6;
        imported->m_rarityScore = 401.0;
        imported->m_heldItemScale = 0.25f;
        database.m_importedRecords.push_back(std::move(imported));
    }
    LumexBuddyRecord record;
    record.m_id = 71;
    record.m_race = 2;
    database.CopyImportedRecord(&record, 71);   // no import of that id: nothing changes
    EXPECT_FALSE(record.m_isFixed);
    EXPECT_EQ(record.m_race, 2);

    database.CopyImportedRecord(&record, 70);
    EXPECT_TRUE(record.m_isFixed);
    // The id becomes the import's 70, although the record started as 71.
    EXPECT_EQ(record.m_id, 70);
    EXPECT_EQ(record.m_race, 9);
    EXPECT_EQ(record.m_luck, 6);
    EXPECT_DOUBLE_EQ(record.m_rarityScore, 401.0);
    EXPECT_FLOAT_EQ(record.m_heldItemScale, 0.0f);   // derived values are not copied
}
