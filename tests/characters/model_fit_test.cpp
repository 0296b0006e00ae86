// The model-fit tables and the values DeriveModelFit takes from them.
#include "characters/LumexBuddyDatabase.h"

#include <gtest/gtest.h>

namespace {

LumexBuddyRecord Derived(const LumexBuddyDatabase& database, int race, int hairStyle, int hat, int heldItem,
                         int emote)
{
    LumexBuddyRecord record;
    record.m_race = race;
    record.m_hairStyle = hairStyle;
    record.m_hat = hat;
    record.m_heldItem = heldItem;
    record.m_emote = emote;
    database.DeriveModelFit(&record);
    return record;
}

} // namespace

TEST(ModelFit, HatOffsetsHairAndEars)
{
    LumexBuddyDatabase database;
    const struct {
        int race, hairStyle, hat;
        float offsetY;
        bool hairShown, earsShown;
    } cases[] = {
        {0, 5, 5, 3.0f, true, true},      // Afro under a Fez
        {0, 5, 0, 0.0f, true, true},      // no hat: no offset
        {0, 12, 11, 1.2f, true, true},    // Rainbow under a Crown
        {0, 1, 22, 0.25f, true, true},    // Plain under a Druid Crown
        {0, 1, 13, 0.0f, true, false},    // Human ears under Headphones
        {0, 1, 8, 0.3f, true, true},      // ... and under Bunny Ears
        {0, 4, 1, 0.0f, false, true},     // Quiff hidden by the Pug Hat
        {0, 0, 23, 0.0f, true, true},     // No Hair is "shown" under the Bandana
        {5, 0, 9, 0.0f, false, false},    // Red Robot ears hidden by Cow Horns
        {5, 0, 10, 0.0f, false, true},    // ... not by Devil Horns
        {1, 1, 0, 0.0f, true, false},     // Ape: every ears cell is unset
        {0, 1, 20, 0.0f, false, false},   // Dread Knight Helm: unset for everyone
        {2, 5, 24, 0.0f, false, false},   // Pirate Hat: unset for Afro and Aliens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "race " << c.race << " hair " << c.hairStyle << " hat " << c.hat);
        const LumexBuddyRecord r = Derived(database, c.race, c.hairStyle, c.hat, 0, 0);
        EXPECT_FLOAT_EQ(r.m_hatOffset.x, 0.0f);
        EXPECT_FLOAT_EQ(r.m_hatOffset.y, c.offsetY);
        EXPECT_FLOAT_EQ(r.m_hatOffset.z, 0.0f);
        EXPECT_EQ(r.m_hairShown, c.hairShown);
        EXPECT_EQ(r.m_earsShown, c.earsShown);
    }
}

TEST(ModelFit, HeldItemHandScaleAndGrip)
{
    LumexBuddyDatabase database;
    const struct {
        int heldItem, emote;
        bool inHand;
        float scale;
        int grip;
    } cases[] = {
        {7, 1, true, 0.6f, 1},     // Knight Sword while Waving: left hand
        {7, 2, true, 0.6f, 0},     // ... Star Jump: the table's grip
        {7, 5, true, 0.6f, 0},     // ... Zombie Walk: the table's grip
        {7, 4, true, 0.6f, 1},
        {8, 0, true, 0.6f, 1},     // Light Sword: always left
        {8, 2, true, 0.6f, 1},
        {19, 1, true, 0.75f, 0},   // Blacksmith Hammer: always right
        {19, 3, true, 0.75f, 0},
        {16, 4, false, 0.6f, 0},   // Mana floats
        {6, 0, true, 0.55f, 0},    // Flowers: unset grip reads as the right hand
        {6, 3, true, 0.55f, 1},
        {5, 1, false, 0.35f, 1},   // Lumex World
        {0, 1, false, 1.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.heldItem << " emote " << c.emote);
        const LumexBuddyRecord r = Derived(database, 0, 1, 0, c.heldItem, c.emote);
        EXPECT_EQ(r.m_heldItemInHand, c.inHand);
        EXPECT_FLOAT_EQ(r.m_heldItemScale, c.scale);
        EXPECT_EQ(r.m_heldItemGrip, c.grip);
    }
}

TEST(ModelFit, ValuesOutsideTheTablesReadAsUnsetCells)
{
    LumexBuddyDatabase database;
    // The full file's unmatched names are one past each table's end; negative values come from
    // single-record files.
    const struct {
        int race, hairStyle, hat, heldItem;
    } cases[] = {{15, 13, 28, 20}, {-1, -1, -1, -1}, {0, 5, 28, 0}, {100000, 14, 5, -7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.race << " " << c.hairStyle << " " << c.hat << " " << c.heldItem);
        const LumexBuddyRecord r = Derived(database, c.race, c.hairStyle, c.hat, c.heldItem, 1);
        EXPECT_FALSE(r.m_earsShown);
        EXPECT_FALSE(r.m_hairShown);
        EXPECT_FLOAT_EQ(r.m_hatOffset.y, 0.0f);
        EXPECT_FALSE(r.m_heldItemInHand);
        EXPECT_FLOAT_EQ(r.m_heldItemScale, 1.0f);
        EXPECT_EQ(r.m_heldItemGrip, 0);
    }
}

TEST(ModelFit, DerivingTwiceGivesTheSameValues)
{
    LumexBuddyDatabase database;
    LumexBuddyRecord record = Derived(database, 7, 9, 11, 13, 3);
    const LumexBuddyRecord first = Derived(database, 7, 9, 11, 13, 3);
    database.DeriveModelFit(&record);
    EXPECT_EQ(record.m_hairShown, first.m_hairShown);
    EXPECT_EQ(record.m_earsShown, first.m_earsShown);
    EXPECT_EQ(record.m_heldItemGrip, first.m_heldItemGrip);
    EXPECT_FLOAT_EQ(record.m_hatOffset.y, 0.75f);
}
