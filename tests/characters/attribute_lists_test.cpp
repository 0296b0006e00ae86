// The display attribute lists of collection records.
#include "CollectionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A plain Human that shows its Plain hair and has nothing extra.
LumexBuddyRecord* AddPlainHuman(LumexBuddyDatabase& database, int id)
{
    // Fields not set here keep the record's defaults. DeriveModelFit runs on these values before
    // the record is stored, so a caller that changes traits afterwards has to derive the fit
    // again, as the conditions test does.
    auto record = std::make_unique<LumexBuddyRecord>();
    record->m_id = id;
    record->m_hairStyle = 1;
    record->m_emote = 1;
    record->m_strength = 7;
    record->m_luck = 3;
    record->m_movement = 4;
    database.DeriveModelFit(record.get());
    // The collection owns the record; the returned pointer goes to the heap object, so it stays
    // valid while the vector grows and until the database is destroyed.
    database.m_collection.push_back(std::move(record));
    return database.m_collection.back().get();
}

// Names come in list order, so one comparison checks both which attributes appear and their order.
std::vector<std::string> Names(const LumexBuddyRecord& record)
{
    std::vector<std::string> names;
    for (const auto& attribute : record.m_attributes) {
        names.push_back(attribute->m_name);
    }
    return names;
}

// Linear search returning the first attribute of that name, or null, which is how the tests assert
// that an attribute is left out.
const LumexBuddyAttribute* Find(const LumexBuddyRecord& record, const std::string& name)
{
    for (const auto& attribute : record.m_attributes) {
        if (attribute->m_name == name) {
            return attribute.get();
        }
    }
    return nullptr;
}

// A missing attribute reads as "<missing>", so an equality check fails with a readable value
// instead of dereferencing null.
std::string Value(const LumexBuddyRecord& record, const std::string& name)
{
    const LumexBuddyAttribute* attribute = Find(record, name);
    return attribute ? attribute->m_value : "<missing>";
}

} // namespace

TEST(AttributeLists, PlainHumanAndApe)
{
    LumexBuddyDatabase database;
    LumexBuddyRecord* human = AddPlainHuman(database, 100);
    LumexBuddyRecord* ape = AddPlainHuman(database, 101);
    // Only the race differs from the human; the ape loses five of the human's 19 entries (14
    // remain), three of which are checked below.
    ape->m_race = 1;
    database.BuildAttributeLists();

    EXPECT_EQ(Names(*human), (std::vector<std::string> {
                                 "Rarity", "Race", "Skin Tone", "Emotion", "Hair Style", "Hair Colour",
                                 "Eye Colour", "Top Costume", "Bottom Costume", "Background", "Ground",
                                 "Emote", "Class", "Strength", "Dexterity", "Intelligence", "Luck", "Armor",
                                 "Movement"}));
    // Of the 19 entries the six stats are numeric, leaving 13 text entries, and none of them
    // carries extra text.
    int texts = 0;
    for (const auto& attribute : human->m_attributes) {
        texts += attribute->m_isText ? 1 : 0;
        EXPECT_EQ(attribute->m_extraText, "");
    }
    EXPECT_EQ(texts, 13);
    EXPECT_EQ(Value(*human, "Race"), "Human");
    EXPECT_EQ(Value(*human, "Hair Style"), "Plain");
    EXPECT_EQ(Value(*human, "Top Costume"), "Jacket");
    EXPECT_EQ(Value(*human, "Bottom Costume"), "Blue Jeans");
    EXPECT_EQ(Value(*human, "Emote"), "Waving");
    EXPECT_EQ(Value(*human, "Class"), "Squire");

    EXPECT_EQ(ape->m_attributes.size(), 14u);
    EXPECT_EQ(Find(*ape, "Skin Tone"), nullptr);
    EXPECT_EQ(Find(*ape, "Hair Style"), nullptr);
    EXPECT_EQ(Find(*ape, "Eye Colour"), nullptr);
}

TEST(AttributeLists, StatsCarryTheirMaxima)
{
    LumexBuddyDatabase database;
    LumexBuddyRecord* human = AddPlainHuman(database, 100);
    database.BuildAttributeLists();
    // Strength, luck and movement are the values AddPlainHuman sets; the other stats stay at zero.
    // Each stat has its own maximum, from 6 for movement to 16 for armor.
    const struct {
        const char* name;
        float value, max;
    } stats[] = {{"Strength", 7, 10}, {"Dexterity", 0, 10}, {"Intelligence", 0, 10},
                 {"Luck", 3, 8},      {"Armor", 0, 16},     {"Movement", 4, 6}};
    for (const auto& s : stats) {
        const LumexBuddyAttribute* attribute = Find(*human, s.name);
        ASSERT_NE(attribute, nullptr) << s.name;
        EXPECT_FALSE(attribute->m_isText);
        // Stats hold their value in m_number and leave the text value empty.
        EXPECT_EQ(attribute->m_value, "");
        EXPECT_FLOAT_EQ(attribute->m_number, s.value);
        EXPECT_FLOAT_EQ(attribute->m_maxValue, s.max);
    }
}

TEST(AttributeLists, ConditionsAndTheLowIdsOwnTexts)
{
    LumexBuddyDatabase database;
    // Ids 0 to 9 make c[i] the record with id i, so the tweaks below land on known low ids.
    for (int id = 0; id < 10; ++id) {
        AddPlainHuman(database, id);
    }
    auto& c = database.m_collection;
    c[2]->m_shiny = 1;
    c[1]->m_groundTile = 3;
    c[8]->m_heldItem = 7;
    c[9]->m_emote = 5;
    c[3]->m_heldItem = 2;    // a coin, not shown off
    c[4]->m_heldItem = 2;    // a coin, shown off
    c[4]->m_emote = 4;
    c[5]->m_race = 7;        // a zombie shows its hair like a human
    c[6]->m_hat = 1;         // a Quiff under the Pug Hat is hidden
    c[6]->m_hairStyle = 4;
    c[7]->m_hat = 13;
    c[7]->m_accessory = 6;
    c[7]->m_companion = 9;
    c[7]->m_outline = 4;
    c[7]->m_ghost = 1;
    c[7]->m_shiny = 1;
    // The tweaks came after AddPlainHuman derived each fit, so the fits are derived again before
    // the lists are built.
    for (auto& record : c) {
        database.DeriveModelFit(record.get());
    }
    database.BuildAttributeLists();

    // c[2] and c[7] both have shiny set to 1, but c[2] shows Effect Celestial and Ground Moon
    // while c[7] shows Effect Shiny, so some texts follow the record's id and not only its trait
    // values.
    EXPECT_EQ(Find(*c[2], "Skin Tone"), nullptr);
    EXPECT_EQ(Find(*c[2], "Emotion"), nullptr);
    EXPECT_EQ(Value(*c[2], "Ground"), "Moon");
    EXPECT_EQ(Value(*c[2], "Effect"), "Celestial");
    EXPECT_EQ(Value(*c[1], "Top Costume"), "Doublet");
    EXPECT_EQ(Value(*c[1], "Ground"), "Island");
    EXPECT_EQ(Value(*c[8], "Item"), "Bone Sword");
    EXPECT_EQ(Value(*c[9], "Emote"), "Zombie Crawl");
    EXPECT_EQ(Find(*c[3], "Item"), nullptr);
    EXPECT_EQ(Value(*c[4], "Item"), "Coin");
    EXPECT_EQ(Value(*c[5], "Hair Style"), "Plain");
    EXPECT_EQ(Find(*c[5], "Skin Tone"), nullptr);
    EXPECT_EQ(Find(*c[6], "Hair Style"), nullptr);
    EXPECT_EQ(Find(*c[6], "Hair Colour"), nullptr);
    // The plain human's 19 entries plus Hat, Accessory, Companion, Outline, Ghost and Effect make
    // 25, each extra at its own fixed place in the order.
    EXPECT_EQ(Names(*c[7]), (std::vector<std::string> {
                                "Rarity", "Race", "Skin Tone", "Emotion", "Hair Style", "Hair Colour",
                                "Eye Colour", "Top Costume", "Bottom Costume", "Hat", "Accessory",
                                "Background", "Ground", "Companion", "Emote", "Outline", "Ghost", "Effect",
                                "Class", "Strength", "Dexterity", "Intelligence", "Luck", "Armor",
                                "Movement"}));
    EXPECT_EQ(Value(*c[7], "Hat"), "Headphones");
    EXPECT_EQ(Value(*c[7], "Companion"), "Baby Ape");
    EXPECT_EQ(Value(*c[7], "Outline"), "Blood Red");
    EXPECT_EQ(Value(*c[7], "Effect"), "Shiny");
}

TEST(AttributeLists, GeneratedCollectionGetsItsLists)
{
    LumexBuddyDatabase database;
    // Seed 3 fixes both the generator's engines and rand, so the generated collection, and the
    // record at index 2 checked below, come out the same on every run.
    collectiontest::GenerateQuietly(database, 3);
    database.BuildAttributeLists();
    for (const auto& record : database.m_collection) {
        // 14 is the length of the ape's list above, the shortest list built in these tests; Rarity
        // comes first and Movement last for each record.
        ASSERT_GE(record->m_attributes.size(), 14u) << record->m_id;
        EXPECT_EQ(record->m_attributes.front()->m_name, "Rarity");
        EXPECT_EQ(record->m_attributes.back()->m_name, "Movement");
    }
    EXPECT_EQ(Value(*database.m_collection[2], "Effect"), "Celestial");
}
