// The trigger table: loading lines, what each trigger holds for, the swap to the front, and when the
// table is read again.
#include "animation/AnimationSetup.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SetupFixture : testing::Test {
    testsupport::ScopedTempDir dir;
    AnimationSetup setup;

    // The trailing slash is needed because Write builds file paths by plain concatenation.
    void SetUp() override { setup.m_folder = dir.Path().string() + "/"; }
    void Write(const std::string& name, const std::string& text) { testsupport::WriteFile(setup.m_folder + name, text); }
    // A document with no channels is enough for an entry's animation to load.
    void WriteDocument(const std::string& name) { Write(name + ".json", R"({"fps": 30, "channels": []})"); }
};

// The default of -1 means no right weapon. The rows below expect attackType 0 to match "melee" and
// class 4 to match "2HSword".
AnimationTriggerFacts Melee(int weaponClass = -1)
{
    AnimationTriggerFacts f;
    f.attackType = 0;
    f.hasRightWeapon = weaponClass >= 0;
    f.rightWeaponClass = weaponClass;
    return f;
}

} // namespace

TEST(AnimationTrigger, TypesAndValues)
{
    const struct {
        const char* json;
        int type;
        const char* value;
        const char* output;
    } cases[] = {
        {R"({"type": "skill", "value": "FIRE"})", 1, "FIRE", ""},
        {R"({"type": "attack_type", "value": "melee"})", 2, "melee", ""},
        {R"({"type": "weapon_right"})", 3, "", ""},
        {R"({"type": "Skill", "value": "FIRE"})", 0, "FIRE", "Trigger is incompletely defined\n"},
        {R"({"value": "FIRE"})", 0, "FIRE", "Trigger is incompletely defined\n"},
        {R"({"type": 3, "value": 4})", 0, "", "Trigger is incompletely defined\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        testing::internal::CaptureStdout();
        const AnimationTrigger t = AnimationSetup::ParseTriggerText(c.json);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.value, c.value);
    }
}

TEST_F(SetupFixture, LoadingReportsEntriesItCannotUse)
{
    WriteDocument("a");
    Write("setup.json", R"({"entries": [
        {"animation_name": "a"},
        {"triggers": [{"type": "Skill", "value": "X"}]},
        {"triggers": [], "animation_name": "../a"},
        {"triggers": [{"type": "skill", "value": "X"}], "animation_name": "a"}]})");
    testing::internal::CaptureStdout();
    setup.Load();
    const std::string folder = setup.m_folder;
    // The table's own line comes first. Each rejected entry prints its reason. Only the last entry
    // is kept, and its animation loads and prints its own line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Loading file " + folder + "setup.json\n"
              "Entrydoesn't have triggers!\n"
              "Trigger is incompletely defined\n"
              "Entry doesn't have an associating animation!\n"
              "[ERROR] Invalid animation name: ../a\n"
              "Loading file " + folder + "a.json\n");
    EXPECT_TRUE(setup.m_loaded);
    ASSERT_EQ(setup.m_entries.size(), 1u);
    EXPECT_EQ(setup.m_entries[0]->triggers[0].value, "X");
}

TEST_F(SetupFixture, WhatEachTriggerHoldsFor)
{
    const struct {
        const char* trigger;
        AnimationTriggerFacts facts;
        bool holds;
    } cases[] = {
        {R"({"type": "attack_type", "value": "melee"})", Melee(), true},
        {R"({"type": "attack_type", "value": "melee"})", [] { auto f = Melee(); f.attackType = 1; return f; }(), false},
        {R"({"type": "attack_type", "value": "ranged"})", [] { auto f = Melee(); f.attackType = 1; return f; }(), false},
        {R"({"type": "weapon_right", "value": "2HSword"})", Melee(4), true},
        {R"({"type": "weapon_right", "value": "2HSword"})", Melee(3), false},
        {R"({"type": "weapon_right", "value": "2HSword"})", Melee(), false},
        {R"({"type": "weapon_right", "value": "Sword"})", Melee(4), false},
        {R"({"type": "skill", "value": "FIRE"})", [] { auto f = Melee(); f.hasSelectedSkill = true; f.selectedSkillId = "FIRE"; return f; }(), true},
        {R"({"type": "skill", "value": "FIRE"})", Melee(), false},
        {R"({"type": "Skill", "value": "FIRE"})", Melee(), true},   // invalid: ignored
    };
    WriteDocument("a");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trigger);
        // Each case writes a new table and uses a new setup that has not loaded, so the file is
        // read for that case.
        Write("setup.json", std::string(R"({"entries": [{"triggers": [)") + c.trigger + R"(], "animation_name": "a"}]})");
        AnimationSetup s;
        s.m_folder = setup.m_folder;
        testing::internal::CaptureStdout();
        EXPECT_EQ(s.SelectEntry(c.facts), c.holds);
        // The captured output is discarded; only the selection result is checked.
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(SetupFixture, TheFirstMatchMovesToTheFrontUntilTheNextReload)
{
    WriteDocument("a");
    WriteDocument("b");
    WriteDocument("c");
    Write("setup.json", R"({"entries": [
        {"triggers": [{"type": "skill", "value": "NONE"}], "animation_name": "a"},
        {"triggers": [{"type": "attack_type", "value": "melee"}], "animation_name": "b"},
        {"triggers": [], "animation_name": "c"}]})");
    testing::internal::CaptureStdout();
    // Entry b is the first match, at index 1. It swaps with entry a at index 0, so a moves to
    // index 1.
    ASSERT_TRUE(setup.SelectEntry(Melee()));
    ASSERT_EQ(setup.m_entries.size(), 3u);
    EXPECT_EQ(setup.m_entries[0]->triggers[0].value, "melee");
    EXPECT_EQ(setup.m_entries[1]->triggers[0].value, "NONE");
    // Still loaded: no file is read again.
    std::filesystem::remove(setup.m_folder + "setup.json");
    ASSERT_TRUE(setup.SelectEntry(Melee()));
    EXPECT_EQ(setup.m_entries.size(), 3u);
    // A finished play clears loaded: the (now missing) table is read again and is empty.
    setup.m_loaded = false;
    // After the forced reread the file is missing, so parsing fails, the table is emptied and
    // nothing matches.
    EXPECT_FALSE(setup.SelectEntry(Melee()));
    EXPECT_TRUE(setup.m_entries.empty());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Failed to parse 1\n"), std::string::npos);
    // A missing table stays loaded: later selections never read it again.
    Write("setup.json", R"({"entries": [{"triggers": [], "animation_name": "c"}]})");
    // The false comes from the empty table kept in memory, not from the file that was just
    // written.
    EXPECT_FALSE(setup.SelectEntry(Melee()));
}
