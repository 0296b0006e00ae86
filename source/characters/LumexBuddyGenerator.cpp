// The collection generator: 10,000 records drawn from weighted trait tables, made consistent by the
// trait rules, with a few hand-set ids, then scored and classified by rarity.
#include "characters/LumexBuddyDatabase.h"

#include "core/Random.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <random>

namespace {

// A draw over weights: the first value whose cumulative weight share is not below a uniform u in
// [0, 1) made of 53 bits of two engine outputs. A value of weight 0 never comes.
class WeightedDraw {
public:
    // Keeps a copy of the weights and their running sums. Example: weights {98, 2} give sums {98,
    // 100} and a total of 100.
    template <size_t N>
    explicit WeightedDraw(const double (&weights)[N])
        : m_cumulative(N)
    {
        double sum = 0.0;
        for (size_t i = 0; i < N; ++i) {
            m_weights.push_back(weights[i]);
            sum += weights[i];
            m_cumulative[i] = sum;
        }
        m_total = sum;
    }

    // Scales u to the total and returns the first index with positive weight whose running sum
    // reaches the target. With {98, 2}, u = 0.985 gives 98.5, which is past 98, so the result is
    // 1. Skipping zero weights stops u = 0 from picking a leading zero-weight value. When rounding
    // leaves the target above every sum, the last positive-weight index is returned, and 0 when
    // every weight is zero.
    int operator()(std::mt19937& engine) const
    {
        const double u = std::generate_canonical<double, 53>(engine);
        const double target = u * m_total;
        int last = 0;
        for (size_t i = 0; i < m_cumulative.size(); ++i) {
            if (m_weights[i] <= 0.0) {
                continue;
            }
            last = static_cast<int>(i);
            if (m_cumulative[i] >= target) {
                return last;
            }
        }
        return last;
    }

private:
    std::vector<double> m_weights;
    std::vector<double> m_cumulative;
    double m_total = 0.0;
};

// Copies the list into the front of the table and leaves any later cells as they were, so a list
// must not hold more values than its table.
template <size_t N>
void Assign(double (&table)[N], std::initializer_list<double> values)
{
    std::copy(values.begin(), values.end(), table);
}

// Gives 0 for a value outside the table, such as a negative one or an unmatched one, so ScoreTerms
// never indexes out of bounds.
template <size_t N>
double WeightOf(const double (&table)[N], int value)
{
    return value >= 0 && static_cast<size_t>(value) < N ? table[value] : 0.0;
}

// Every roll of the trait rules comes from here, so those rolls follow the game's RandomIntInRange
// and not the seeded engines. SetGeneratorSeed alone does not repeat them.
int DrawR()
{
    return static_cast<int>(RandomIntInRange(0, 100));
}

// Rule 5 and the hood rule in ApplyCostumeSetRules both use this test.
bool HoldsShowPiece(int heldItem)   // Diamond, Coin, DogeCoin, Potion, Mana
{
    return (heldItem >= 1 && heldItem <= 4) || heldItem == 16;
}

// Runs only on freshly drawn records. The order matters because later rules overwrite earlier
// ones: wings in rule 9 replace the emote from rules 2 to 5, and rule 8 clears any hat rule 6 gave
// a robot or dragon.
void ApplyTraitRules(LumexBuddyRecord& r)
{
    // 1. Samurai carry a katana.
    if (r.m_gameClass == 16) {
        r.m_heldItem = 12;
    }
    // 2. Ghosts look around; 3 to 5 don't apply to them.
    if (r.m_ghost == 1) {
        r.m_emote = LUMEX_BUDDY_EMOTE__LOOKING_AROUND;
    } else {
        // 3. Red robots wave, dab or look around.
        if (r.m_race == 5) {
            // Example: a roll of 40 is past 32 but not past 65, so the emote becomes a dab.
            const int roll = DrawR();
            r.m_emote = roll <= 32 ? LUMEX_BUDDY_EMOTE__WAVING
                        : roll <= 65 ? LUMEX_BUDDY_EMOTE__DAB
                                     : LUMEX_BUDDY_EMOTE__LOOKING_AROUND;
        }
        // 4. The zombie walk belongs to zombies and skeletons.
        if (r.m_race == 7 || r.m_race == 8) {
            // On a roll above 50 the emote becomes the zombie walk; otherwise the drawn emote
            // stays.
            if (DrawR() > 50) {
                r.m_emote = LUMEX_BUDDY_EMOTE__ZOMBIE_WALK;
            }
        } else if (r.m_emote == LUMEX_BUDDY_EMOTE__ZOMBIE_WALK) {
            // Anyone else who drew the zombie walk gets one of five other emotes, each covering 20
            // roll values, and the last one also takes 100.
            const int roll = DrawR();
            r.m_emote = roll <= 19   ? LUMEX_BUDDY_EMOTE__WAVING
                        : roll <= 39 ? LUMEX_BUDDY_EMOTE__STAR_JUMP
                        : roll <= 59 ? LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM
                        : roll <= 79 ? LUMEX_BUDDY_EMOTE__MARCHING
                                     : LUMEX_BUDDY_EMOTE__LOOKING_AROUND;
        }
        // 5. Small items are shown off; nothing else is.
        if (HoldsShowPiece(r.m_heldItem)) {
            // This overrides any emote set by rules 3 and 4.
            r.m_emote = LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM;
        } else if (r.m_emote == LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM) {
            r.m_emote = LUMEX_BUDDY_EMOTE__LOOKING_AROUND;
        }
    }
    // 6. A costume's trousers decide the class, and mostly bring the rest of the outfit.
    struct CostumeRow {
        int bottom;
        int gameClass;   // -1: unchanged
        int top;         // -1: unchanged
        int hat;         // -1: unchanged
    };
    // Columns: trousers, class, top, hat. The class is always applied; the top and hat only on a
    // roll above 25. Example: trousers 14 set class 8 and, on such a roll, top 14 and hat 22. The
    // trousers values are all different, so at most one row matches and rolls.
    static const CostumeRow kCostumeRows[] = {
        {15, 4, -1, 15}, {16, 5, -1, 16}, {10, 9, 10, -1}, {11, 12, 11, -1}, {13, 7, 13, -1},
        {14, 8, 14, 22}, {7, 2, 7, 19},   {6, 13, 6, 7},   {12, 11, 12, 17}, {4, -1, 4, 25},
    };
    for (const CostumeRow& row : kCostumeRows) {
        if (r.m_bottomCostume != row.bottom) {
            continue;
        }
        if (row.gameClass >= 0) {
            r.m_gameClass = row.gameClass;
        }
        if (DrawR() > 25) {
            if (row.top >= 0) {
                r.m_topCostume = row.top;
            }
            if (row.hat >= 0) {
                r.m_hat = row.hat;
            }
        }
    }
    // 7. Robot and dragon bodies.
    if (r.m_race == 4 && DrawR() > 66) {
        r.m_topCostume = r.m_bottomCostume = 28;
    }
    if (r.m_race == 12 && DrawR() > 75) {
        r.m_topCostume = r.m_bottomCostume = 20;
    }
    // 8. Robots are Robo, the undead and dragons Monster; robots and dragons wear no hat.
    if (r.m_race >= 4 && r.m_race <= 6) {
        r.m_gameClass = 18;
    }
    if (r.m_race == 7 || r.m_race == 8 || r.m_race == 12) {
        r.m_gameClass = 19;
    }
    if ((r.m_race >= 4 && r.m_race <= 6) || r.m_race == 12) {
        r.m_hat = 0;
    }
    // 9. Wings make a Hawknight.
    if (r.m_accessory == 6) {
        // Wings replace whatever class rules 6 and 8 set, and replace even a ghost's emote.
        r.m_gameClass = 14;
        r.m_emote = DrawR() > 50 ? LUMEX_BUDDY_EMOTE__WAVING : LUMEX_BUDDY_EMOTE__LOOKING_AROUND;
    }
    // 10. Samurai armour.
    if (r.m_gameClass == 16 && DrawR() > 15) {
        // No earlier rule sets class 16, so only a drawn Samurai gets here, and it already holds
        // the katana from rule 1.
        r.m_topCostume = r.m_bottomCostume = 24;
        r.m_hat = 18;
    }
    // 11. Pirate outfit.
    if (r.m_gameClass == 17 && DrawR() > 15) {
        // Class 17 also comes only from the draw. This overrides the held item and any earlier
        // emote, a ghost's included.
        r.m_topCostume = r.m_bottomCostume = 23;
        r.m_accessory = 9;
        r.m_heldItem = 17;
        r.m_emote = DrawR() <= 50 ? LUMEX_BUDDY_EMOTE__LOOKING_AROUND : LUMEX_BUDDY_EMOTE__MARCHING;
    }
}

// Hand-set records: rarity, the 19 traits in record order (race .. shiny) and the game class
// (-1 keeps it).
struct FixedRecord {
    int id;
    int rarity;
    int race, skinTone, expression, hairStyle, hairColour, eyeColour, top, bottom, hat, accessory,
        heldItem, background, groundTile, companion, emote, ghost, outline, shiny;
    int gameClass;
};

// Ids 1191 and 7926 share a row and keep their class; every other row sets its class.
// ApplyFixedIds writes these values after the trait rules have run, so the rules leave no trace on
// the 19 traits, while the drawn stats stay.
const FixedRecord kFixedRecords[] = {
    {0, 4, 0, 0, 1, 4, 4, 0, 0, 0, 0, 0, 0, 7, 0, 0, 1, 0, 3, 1, 0},
    {1, 5, 0, 1, 2, 11, 0, 1, 23, 23, 24, 9, 0, 17, 5, 0, 7, 0, 2, 0, 17},
    {2, 5, 0, 0, 0, 0, 5, 0, 34, 34, 12, 0, 0, 13, 0, 0, 7, 0, 0, 1, 5},
    {5, 4, 5, 0, 1, 0, 4, 0, 29, 29, 0, 0, 0, 7, 1, 0, 3, 0, 1, 1, 18},
    {6, 3, 0, 0, 1, 11, 4, 4, 15, 15, 15, 1, 13, 16, 1, 0, 7, 0, 2, 0, 4},
    {7, 5, 14, 0, 1, 0, 0, 4, 32, 32, 0, 0, 0, 13, 3, 0, 5, 0, 3, 1, 19},
    {8, 6, 8, 0, 0, 0, 0, 4, 26, 26, 0, 0, 7, 2, 7, 0, 6, 0, 0, 0, 19},
    {9, 6, 7, 0, 0, 0, 0, 4, 27, 27, 0, 0, 0, 16, 4, 0, 5, 0, 0, 0, 19},
    {10, 6, 0, 0, 0, 2, 5, 0, 3, 3, 0, 0, 0, 16, 8, 9, 1, 0, 0, 0, 15},
    {1191, 1, 0, 2, 3, 11, 2, 4, 14, 0, 23, 3, 0, 3, 11, 10, 7, 0, 0, 0, -1},
    {7926, 1, 0, 2, 3, 11, 2, 4, 14, 0, 23, 3, 0, 3, 11, 10, 7, 0, 0, 0, -1},
    {3711, 5, 0, 1, 0, 0, 8, 3, 8, 8, 20, 0, 9, 10, 1, 0, 7, 0, 4, 1, 2},
    {4670, 5, 6, 0, 1, 0, 0, 0, 30, 30, 0, 0, 18, 5, 9, 0, 7, 0, 0, 0, 18},
    {5403, 5, 0, 0, 1, 0, 2, 0, 22, 22, 0, 0, 19, 17, 2, 0, 8, 0, 0, 0, 1},
    {6941, 5, 13, 0, 0, 0, 0, 0, 21, 21, 0, 8, 0, 2, 3, 0, 7, 0, 0, 0, 19},
    {7893, 5, 11, 0, 1, 0, 4, 0, 33, 33, 0, 0, 14, 11, 8, 0, 7, 0, 3, 0, 12},
    {8548, 5, 0, 2, 0, 0, 6, 3, 9, 9, 21, 7, 11, 0, 2, 0, 7, 0, 0, 0, 14},
    {9323, 5, 3, 1, 0, 0, 0, 1, 35, 35, 0, 0, 5, 13, 3, 0, 4, 0, 5, 0, 19},
};

// Hand-set golden companions; these records stay Special (see ApplyFixedIds).
constexpr int kGoldenDragonId = 3507;
constexpr int kGoldenPandaId = 9138;

bool IsSmokerId(int id)   // 420, 1420, ..., 9420
{
    return id >= 0 && id % 1000 == 420;
}

// Runs for every id, copied ones included, so a matching row also overrides an imported record's
// traits. A row marks the record fixed, and fixed records skip the race and costume rules and
// rarity classification. The ids are all different, so at most one row applies.
void ApplyFixedIds(LumexBuddyRecord& r)
{
    for (const FixedRecord& f : kFixedRecords) {
        if (f.id != r.m_id) {
            continue;
        }
        r.m_isFixed = true;
        r.m_rarity = f.rarity;
        r.m_race = f.race;
        r.m_skinTone = f.skinTone;
        r.m_expression = f.expression;
        r.m_hairStyle = f.hairStyle;
        r.m_hairColour = f.hairColour;
        r.m_eyeColour = f.eyeColour;
        r.m_topCostume = f.top;
        r.m_bottomCostume = f.bottom;
        r.m_hat = f.hat;
        r.m_accessory = f.accessory;
        r.m_heldItem = f.heldItem;
        r.m_background = f.background;
        r.m_groundTile = f.groundTile;
        r.m_companion = f.companion;
        r.m_emote = f.emote;
        r.m_ghost = f.ghost;
        r.m_outline = f.outline;
        r.m_shiny = f.shiny;
        if (f.gameClass >= 0) {
            r.m_gameClass = f.gameClass;
        }
        return;
    }
    // Smoker ids are marked fixed too. Unlike the rows, they keep every drawn trait except race,
    // expression and accessory.
    if (IsSmokerId(r.m_id)) {
        r.m_isFixed = true;
        r.m_race = 0;
        r.m_expression = 0;
        r.m_accessory = 5;
    } else if (r.m_id == kGoldenDragonId || r.m_id == kGoldenPandaId) {
        r.m_companion = r.m_id == kGoldenDragonId ? 8 : 7;
        r.m_rarity = 6;
    }
}

// What a copy takes over from an imported record: the fixed flag is set, the id, rarity, score,
// traits and stats are copied; the model-fit values and the attribute list are not.
void CopyRecordValues(LumexBuddyRecord& record, const LumexBuddyRecord& source)
{
    // Marking the copy fixed keeps the race and costume rules and ClassifyRarity from changing
    // imported values.
    record.m_isFixed = true;
    record.m_id = source.m_id;
    record.m_rarity = source.m_rarity;
    record.m_rarityScore = source.m_rarityScore;
    record.m_race = source.m_race;
    record.m_skinTone = source.m_skinTone;
    record.m_expression = source.m_expression;
    record.m_hairStyle = source.m_hairStyle;
    record.m_hairColour = source.m_hairColour;
    record.m_eyeColour = source.m_eyeColour;
    record.m_topCostume = source.m_topCostume;
    record.m_bottomCostume = source.m_bottomCostume;
    record.m_hat = source.m_hat;
    record.m_accessory = source.m_accessory;
    record.m_heldItem = source.m_heldItem;
    record.m_background = source.m_background;
    record.m_groundTile = source.m_groundTile;
    record.m_companion = source.m_companion;
    record.m_emote = source.m_emote;
    record.m_ghost = source.m_ghost;
    record.m_outline = source.m_outline;
    record.m_shiny = source.m_shiny;
    record.m_gameClass = source.m_gameClass;
    record.m_strength = source.m_strength;
    record.m_dexterity = source.m_dexterity;
    record.m_intelligence = source.m_intelligence;
    record.m_luck = source.m_luck;
    record.m_armor = source.m_armor;
    record.m_movement = source.m_movement;
}

} // namespace

// Null is ignored. The listed races lose their hair; races 5 and 8 also get costume 29 or 26 on
// top and bottom. Race 7 keeps its hair.
void ApplyRaceAppearanceRules(LumexBuddyRecord* record)
{
    if (!record) {
        return;
    }
    switch (record->m_race) {
    case 1: case 2: case 3: case 4: case 6: case 9: case 10: case 11: case 12: case 14:
        record->m_hairStyle = 0;
        break;
    case 5:
        record->m_topCostume = record->m_bottomCostume = 29;
        record->m_hairStyle = 0;
        break;
    case 8:
        record->m_topCostume = record->m_bottomCostume = 26;
        record->m_hairStyle = 0;
        break;
    case 7:
        // RandomUInt32() % 101 gives 0 to 100, and 51 to 100 switches the costume, so 50 of the
        // 101 values do. This draw, too, does not come from the seeded engines.
        if (RandomUInt32() % 101 > 50) {
            record->m_topCostume = record->m_bottomCostume = 27;
        }
        break;
    default:
        break;
    }
}

// Null is ignored. Trousers 15, 16, 17, 20, 31 and 32 force the matching top. Trousers 18 and 19
// also set hat 26 or 27 and drop any held item that isn't a show piece.
void ApplyCostumeSetRules(LumexBuddyRecord* record)
{
    if (!record) {
        return;
    }
    switch (record->m_bottomCostume) {
    case 15: case 16: case 17: case 20: case 31: case 32:
        record->m_topCostume = record->m_bottomCostume;
        break;
    case 18:
    case 19:
        record->m_topCostume = record->m_bottomCostume;
        record->m_hat = record->m_bottomCostume == 18 ? 26 : 27;
        if (!HoldsShowPiece(record->m_heldItem)) {
            record->m_heldItem = 0;
        }
        break;
    default:
        break;
    }
}

void LumexBuddyDatabase::SetGeneratorSeed(uint32_t seed)
{
    // The shared_ptr lets the copied lambda keep a single engine, so every call of m_seedSource
    // moves the same sequence on. Each GenerateCollection takes 25 seeds (19 trait engines and 6
    // stat engines), so a second run after one SetGeneratorSeed continues the sequence rather than
    // repeating it.
    auto seeds = std::make_shared<std::mt19937>(seed);
    m_seedSource = [seeds] { return static_cast<uint32_t>((*seeds)()); };
}

// Rewrites every table at the start of each run. A zero weight means the value is never drawn,
// such as race 1 or any companion from 5 up. ScoreTerms reads these same tables, so changing a
// weight of a scored trait changes both the odds and the score.
void LumexBuddyDatabase::WriteWeightTables()
{
    Assign(m_raceWeights, {40, 0, 2, 0, 5, 2, 0, 5, 2, 7, 5, 0, 2, 0, 0});
    Assign(m_skinToneWeights, {35, 15, 30, 20});
    Assign(m_expressionWeights, {40, 40, 10, 10});
    Assign(m_hairStyleWeights, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 4});
    Assign(m_hairColourWeights, {15, 15, 15, 15, 15, 15, 5, 5, 5});
    Assign(m_eyeColourWeights, {20, 20, 20, 20, 20});
    Assign(m_topCostumeWeights, {40, 40, 40, 40, 15, 40, 25, 25, 5, 0, 25, 25, 25, 25, 25, 25, 25, 0,
                                 0, 0, 0, 0, 0, 5, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Assign(m_bottomCostumeWeights, {40, 40, 40, 40, 15, 40, 25, 25, 5, 0, 25, 25, 25, 25, 25, 25, 25, 15,
                                    10, 10, 10, 0, 0, 5, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Assign(m_hatWeights, {60, 15, 10, 10, 3, 15, 20, 20, 20, 25, 25, 2, 0, 35, 5, 5, 5, 5, 2, 5, 2, 0, 5,
                          15, 0, 20, 0, 0});
    Assign(m_accessoryWeights, {80, 10, 10, 10, 10, 0, 3, 0, 0, 5, 5});
    Assign(m_heldItemWeights, {65, 2, 4, 1, 8, 0, 10, 15, 15, 3, 0, 0, 3, 15, 15, 15, 8, 8, 0, 0});
    Assign(m_backgroundWeights, {25, 25, 25, 25, 25, 25, 25, 25, 10, 10, 10, 25, 25, 25, 25, 25, 25, 27});
    Assign(m_groundTileWeights, {50, 50, 25, 50, 25, 35, 35, 5, 50, 5, 25, 45});
    Assign(m_emoteWeights, {0, 25, 25, 25, 25, 25, 25, 1, 0});
    Assign(m_companionWeights, {80, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Assign(m_ghostWeights, {98, 2});
    Assign(m_outlineWeights, {70, 12, 15, 3, 1, 0});
    Assign(m_shinyWeights, {90, 10});
    Assign(m_gameClassWeights, {50, 25, 5, 25, 10, 10, 10, 5, 5, 10, 15, 5, 5, 5, 0, 5, 5, 5, 0, 0});
}

// Adds the weight of the record's value for 16 traits, leaving out expression, companion and game
// class, with the ghost and outline weights halved. Values with a weight of 0, such as costume 29,
// add nothing. ClassifyRarity gives lower totals higher rarity numbers.
double LumexBuddyDatabase::ScoreTerms(const LumexBuddyRecord& r) const
{
    return WeightOf(m_raceWeights, r.m_race) + WeightOf(m_skinToneWeights, r.m_skinTone) +
           WeightOf(m_hairStyleWeights, r.m_hairStyle) + WeightOf(m_hairColourWeights, r.m_hairColour) +
           WeightOf(m_eyeColourWeights, r.m_eyeColour) + WeightOf(m_topCostumeWeights, r.m_topCostume) +
           WeightOf(m_bottomCostumeWeights, r.m_bottomCostume) + WeightOf(m_hatWeights, r.m_hat) +
           WeightOf(m_accessoryWeights, r.m_accessory) + WeightOf(m_heldItemWeights, r.m_heldItem) +
           WeightOf(m_backgroundWeights, r.m_background) + WeightOf(m_groundTileWeights, r.m_groundTile) +
           WeightOf(m_emoteWeights, r.m_emote) + WeightOf(m_ghostWeights, r.m_ghost) / 2.0 +
           WeightOf(m_outlineWeights, r.m_outline) / 2.0 + WeightOf(m_shinyWeights, r.m_shiny);
}

// A null record, or an id with no imported record, changes nothing. Otherwise this makes the same
// copy GenerateCollection makes.
void LumexBuddyDatabase::CopyImportedRecord(LumexBuddyRecord* record, int id) const
{
    const LumexBuddyRecord* source = FindImportedRecord(id);
    if (record && source) {
        CopyRecordValues(*record, *source);
    }
}

// Refreshes m_rarityScoreLimits on every call, even with a null record. The score then maps to 4
// at or below 368, 3 up to 419, 2 up to 467, 1 up to 517 and 0 above that. Example: 450 is above
// 419 but not above 467, so the rarity is 2.
void LumexBuddyDatabase::ClassifyRarity(LumexBuddyRecord* record)
{
    const double limits[5] = {368, 419, 467, 517, 99999};
    std::copy(std::begin(limits), std::end(limits), m_rarityScoreLimits);
    if (!record) {
        return;
    }
    const double score = record->m_rarityScore;
    record->m_rarity = score <= m_rarityScoreLimits[0]   ? 4
                       : score <= m_rarityScoreLimits[1] ? 3
                       : score <= m_rarityScoreLimits[2] ? 2
                       : score <= m_rarityScoreLimits[3] ? 1
                                                         : 0;
}

// Builds ids 0 to 9999 in order. An id with an imported record is copied; any other id gets its 19
// traits and 6 stats drawn and the trait rules applied. After that come the fixed ids, the race
// and costume rules for records that aren't fixed, the model fit and the score. Rarity is
// classified only after every record exists.
void LumexBuddyDatabase::GenerateCollection()
{
    WriteWeightTables();
    // Clearing drops the records of any earlier run, so pointers into them no longer hold.
    m_collection.clear();
    m_collection.reserve(kLumexBuddyCollectionSize);

    // One distribution, engine and tally per trait, in draw order.
    const WeightedDraw traitDraws[19] = {
        WeightedDraw(m_raceWeights),       WeightedDraw(m_skinToneWeights),   WeightedDraw(m_expressionWeights),
        WeightedDraw(m_hairStyleWeights),  WeightedDraw(m_hairColourWeights), WeightedDraw(m_eyeColourWeights),
        WeightedDraw(m_topCostumeWeights), WeightedDraw(m_bottomCostumeWeights), WeightedDraw(m_hatWeights),
        WeightedDraw(m_accessoryWeights),  WeightedDraw(m_heldItemWeights),   WeightedDraw(m_backgroundWeights),
        WeightedDraw(m_groundTileWeights), WeightedDraw(m_emoteWeights),      WeightedDraw(m_companionWeights),
        WeightedDraw(m_ghostWeights),      WeightedDraw(m_outlineWeights),    WeightedDraw(m_shinyWeights),
        WeightedDraw(m_gameClassWeights),
    };
    // Each trait has its own engine, so a trait's sequence depends only on its seed and on how
    // many records were drawn. Seeds are taken in trait order.
    std::mt19937 traitEngines[19];
    for (auto& engine : traitEngines) {
        engine.seed(m_seedSource());
    }
    LumexBuddyTally tallies[19];

    // The index is the stat value, so strength, dexterity and intelligence fall in 2 to 10, luck
    // in 1 to 7, armor in 2 to 13 and movement in 3 to 5.
    const double attributeWeights[11] = {0, 0, 1, 2, 5, 6, 5, 3, 2, 1, 1};
    const double luckWeights[9] = {0, 1, 1, 2, 5, 4, 2, 1, 0};
    const double armorWeights[18] = {0, 0, 1, 1, 1, 4, 5, 6, 5, 3, 2, 2, 1, 1, 0, 0, 0, 0};
    const double movementWeights[7] = {0, 0, 0, 7, 4, 1, 0};
    const WeightedDraw statDraws[6] = {WeightedDraw(attributeWeights), WeightedDraw(attributeWeights),
                                       WeightedDraw(attributeWeights), WeightedDraw(luckWeights),
                                       WeightedDraw(armorWeights),     WeightedDraw(movementWeights)};
    // One engine per stat for the whole run, seeded once: re-seeding per draw bought nothing.
    std::mt19937 statEngines[6];
    for (auto& engine : statEngines) {
        engine.seed(m_seedSource());
    }

    // The first imported record of each collection id, looked up once.
    std::vector<const LumexBuddyRecord*> importedById(kLumexBuddyCollectionSize, nullptr);
    // Only the first record of an id counts, and ids outside 0 to 9999 are ignored, so the main
    // loop needs one lookup per id.
    for (const auto& imported : m_importedRecords) {
        const int id = imported->m_id;
        if (id >= 0 && id < kLumexBuddyCollectionSize && !importedById[id]) {
            importedById[id] = imported.get();
        }
    }

    m_minRarityScore = 99999;
    m_maxRarityScore = 0;

    int32_t LumexBuddyRecord::* const traitFields[19] = {
        &LumexBuddyRecord::m_race,       &LumexBuddyRecord::m_skinTone,   &LumexBuddyRecord::m_expression,
        &LumexBuddyRecord::m_hairStyle,  &LumexBuddyRecord::m_hairColour, &LumexBuddyRecord::m_eyeColour,
        &LumexBuddyRecord::m_topCostume, &LumexBuddyRecord::m_bottomCostume, &LumexBuddyRecord::m_hat,
        &LumexBuddyRecord::m_accessory,  &LumexBuddyRecord::m_heldItem,   &LumexBuddyRecord::m_background,
        &LumexBuddyRecord::m_groundTile, &LumexBuddyRecord::m_emote,      &LumexBuddyRecord::m_companion,
        &LumexBuddyRecord::m_ghost,      &LumexBuddyRecord::m_outline,    &LumexBuddyRecord::m_shiny,
        &LumexBuddyRecord::m_gameClass,
    };
    int32_t LumexBuddyRecord::* const statFields[6] = {
        &LumexBuddyRecord::m_strength, &LumexBuddyRecord::m_dexterity, &LumexBuddyRecord::m_intelligence,
        &LumexBuddyRecord::m_luck,     &LumexBuddyRecord::m_armor,     &LumexBuddyRecord::m_movement,
    };

    for (int id = 0; id < kLumexBuddyCollectionSize; ++id) {
        auto record = std::make_unique<LumexBuddyRecord>();
        LumexBuddyRecord& r = *record;
        // Copied ids draw nothing, so their engines don't advance and the tallies count drawn
        // records only.
        const bool copied = importedById[id] != nullptr;
        if (copied) {
            CopyRecordValues(r, *importedById[id]);   // the first imported record of this id
        } else {
            r.m_isFixed = false;
            r.m_id = id;
            for (int t = 0; t < 19; ++t) {
                const int value = traitDraws[t](traitEngines[t]);
                r.*traitFields[t] = value;
                // Values are tallied before the trait rules change them, so the report shows the
                // raw draws.
                ++tallies[t][value];
            }
            for (int s = 0; s < 6; ++s) {
                r.*statFields[s] = statDraws[s](statEngines[s]);
            }
            ApplyTraitRules(r);
        }
        // Runs for copied records as well, so a hand-set row overrides an imported one.
        ApplyFixedIds(r);
        // Copies are fixed through CopyRecordValues, so only drawn, non-fixed records get here.
        // These rules run after the trait rules and can undo them: race 5 ends up in costume 29
        // whatever rule 6 chose.
        if (!r.m_isFixed) {
            ApplyRaceAppearanceRules(&r);
            ApplyCostumeSetRules(&r);
        }
        // Every record gets the model fit, copies included, since a copy does not carry the
        // model-fit values.
        DeriveModelFit(&r);
        if (!copied) {
            // The score is added to whatever a new record holds; copies keep their imported score.
            r.m_rarityScore += ScoreTerms(r);
        }
        // The range covers every record, copied and fixed ones included.
        m_minRarityScore = std::min(m_minRarityScore, r.m_rarityScore);
        m_maxRarityScore = std::max(m_maxRarityScore, r.m_rarityScore);
        m_collection.push_back(std::move(record));
    }

    PrintScoreRange();
    for (auto& record : m_collection) {
        // The golden-companion ids keep the Special rarity they were given.
        if (!record->m_isFixed && record->m_id != kGoldenDragonId && record->m_id != kGoldenPandaId) {
            // Fixed records (hand-set rows, smoker ids and copies) keep their rarity; every other
            // record is classified from its score.
            ClassifyRarity(record.get());
        }
    }
    // The tallies hold drawn records only; copied ids add nothing.
    PrintTallies(tallies);
    PrintRarityDistribution();
}
