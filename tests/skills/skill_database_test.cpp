// The skill database's records, building operations and queries, with a fake image loader and
// fake characters.
#include "support/FakeImageLoader.h"

#include "render/ParticleBurstSettings.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "skills/SkillLearner.h"
#include "skills/StatusEffectNames.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Learner double: HasLearnedSkill matches names in `learned` exactly, so "b" never counts as "B";
// tests fill the set directly.
struct FakeLearner : SkillLearner {
    std::set<std::string> learned;
    bool HasLearnedSkill(const std::string& name) const override { return learned.count(name) > 0; }
};

// Takes ownership of every burst passed to AddBurst and deletes them all in its destructor, so a
// burst outlives any database that registered it.
struct FakeBurstRegistry : ParticleBurstRegistry {
    std::vector<ParticleBurstSettings*> bursts;
    ~FakeBurstRegistry() override
    {
        for (auto* b : bursts) {
            delete b;
        }
    }
    void AddBurst(ParticleBurstSettings* burst) override { bursts.push_back(burst); }
};

// Members are built in declaration order, so `images` installs itself in the game object before
// `db` exists, and is destroyed after `db`, shutting the game object down last.
struct SkillDatabaseTest : testing::Test {
    FakeImageLoader images;
    SkillDatabase db {nullptr};

    // The database is built without a loader; pointing it at the fake afterwards makes every icon
    // load land in `images.loaded`, where tests check paths and counts.
    SkillDatabaseTest() { db.m_guiImageLoader = &images; }

    // Every argument except category, id and icon is fixed, and the name is the id plus " name".
    // The default empty icon makes AddSkill skip loading, as the icon test shows.
    void AddPlainSkill(const std::string& category, const std::string& id, const std::string& icon = "")
    {
        db.AddSkill(category, id, id + " name", 5.0f, 1, 0, true, 3, 0, SKILL_RANGE_SHAPE__DIAMOND, 1, 10, 20, false,
                    false, false, false, false, false, SKILL_ATTACK_TYPE__MAGIC, 50, ELEMENTAL_TYPE__FIRE, nullptr,
                    icon);
    }
};

} // namespace

// Indices 0 to 19 name class categories; 20 and -1 fall outside and give an empty string, not
// null.
TEST(SkillDatabaseIds, ClassCategoryIds)
{
    SkillDatabase db(nullptr);
    const struct { int index; const char* id; } cases[] = {
        {0, "PREPARATION"}, {1, "CONCOCT"}, {8, "UNHOLY_MAGIC"}, {11, "KNIGHTS_HONOUR"}, {13, "MECHANICAL_OVERLOAD"},
        {15, "BARDS_BALLAD"}, {19, "BUCCANEER"}, {20, ""}, {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(db.GetClassCategoryId(c.index), c.id);
    }
}

// Checks which fields come from AddSkill arguments and which take defaults. Description "---", not
// disabled, zero charge turns, team flags, no disarm/armor/steal, 100% hit and effect chances and
// a 1.0 multiplier are not among the arguments.
TEST_F(SkillDatabaseTest, NewSkillTakesArgumentsAndDefaults)
{
    db.AddCategory("BARDS_BALLAD", "Bard's Ballad", "Songs.", SKILL_TYPE__ACTIVE, 15, 0, "skills/bard.png");
    SkillEffect effect;
    db.AddSkill("BARDS_BALLAD", "SONG", "Song", 12.5f, 2, 1, false, 4, 6, SKILL_RANGE_SHAPE__RING, 2, 7, 9, true, true,
                true, true, true, true, SKILL_ATTACK_TYPE__RANGED_SHOT, 150, ELEMENTAL_TYPE__HOLY, &effect,
                "skills/song.png");

    Skill* s = db.FindSkill("SONG");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_name, "Song");
    EXPECT_EQ(s->m_description, "---");
    EXPECT_FALSE(s->m_disabled);
    EXPECT_FLOAT_EQ(s->m_mpCost, 12.5f);
    EXPECT_EQ(s->m_chargeTurns, 0);
    EXPECT_FALSE(s->m_harmful);
    EXPECT_EQ(s->m_range, 4);
    EXPECT_EQ(s->m_outerRange, 6);
    EXPECT_EQ(s->m_rangeShape, SKILL_RANGE_SHAPE__RING);
    EXPECT_EQ(s->m_areaRadius, 2);
    EXPECT_EQ(s->m_powerLow, 7);
    EXPECT_EQ(s->m_powerHigh, 9);
    EXPECT_TRUE(s->m_targetsKnockedOutOnly && s->m_targetsEmptyTiles && s->m_areaHitsAll && s->m_targetsSelf &&
                s->m_keepsMovement && s->m_confirmChargedTarget);
    EXPECT_FALSE(s->m_targetsTeam0);
    EXPECT_TRUE(s->m_targetsTeam1);
    EXPECT_FALSE(s->m_disarmsWeapon || s->m_removesArmor || s->m_stealsItem);
    EXPECT_FLOAT_EQ(s->m_hitChance, 100.0f);
    EXPECT_FLOAT_EQ(s->m_effectChance, 100.0f);
    EXPECT_FLOAT_EQ(s->m_damageMultiplier, 1.0f);
    EXPECT_EQ(s->m_kind, 2);
    EXPECT_EQ(s->m_itemType, 1);
    EXPECT_EQ(s->m_attackType, SKILL_ATTACK_TYPE__RANGED_SHOT);
    EXPECT_EQ(s->m_jpCost, 150);
    EXPECT_EQ(s->m_element, ELEMENTAL_TYPE__HOLY);
    EXPECT_EQ(s->m_effect, &effect);
    EXPECT_EQ(s->m_iconPath, "skills/song.png");
    // The fake hands out handles from 1, so a nonzero handle means the load succeeded.
    EXPECT_NE(s->m_iconImage, 0);
    // The stored path stays as given, while the loader receives it with "media/images/" in front.
    EXPECT_EQ(images.loaded.back(), "media/images/skills/song.png");
}

// A default-constructed effect: arc, pitch and from-above projectile flags on, scale 0.2, no
// burst, no statuses, every other flag off.
TEST_F(SkillDatabaseTest, NewEffectRecordStartsWithItsInitialValues)
{
    SkillEffect e;
    EXPECT_EQ(e.m_projectileType, 0);
    EXPECT_TRUE(e.m_statusEffects.empty());
    EXPECT_EQ(e.m_burst, nullptr);
    EXPECT_TRUE(e.m_projectileArc && e.m_projectilePitches && e.m_projectileFromAbove);
    EXPECT_FLOAT_EQ(e.m_projectileScale, 0.2f);
    EXPECT_FALSE(e.m_movesUserToTarget || e.m_userMayMoveAfter || e.m_burstOnEmptyTile || e.m_shakesCamera ||
                 e.m_causesHitReaction || e.m_causesBleeding);
}

// Covers three icon cases: an empty path asks for no load, a failed load keeps the record with
// handle 0, and an overlong path is refused before any load.
TEST_F(SkillDatabaseTest, IconsLoadOnlyWhenNamedAndFailuresKeepTheRecord)
{
    db.AddCategory("COUNTER_ATTACK", "Counter Attack", "---", SKILL_TYPE__COUNTER, 0, 25, "");
    EXPECT_TRUE(images.loaded.empty());
    EXPECT_EQ(db.FindCategory("COUNTER_ATTACK")->m_iconImage, 0);

    db.AddCategory("A", "A", "a", SKILL_TYPE__ACTIVE, 0, 0, "skills/missing.png");
    // Capture starts after category "A" was added, so its failed icon load is only seen in
    // `loaded`, not in the checked output.
    testing::internal::CaptureStdout();
    AddPlainSkill("A", "NO_ICON");
    AddPlainSkill("A", "LOST_ICON", "skills/missing_too.png");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "ERROR: Could not load image - media/images/skills/missing_too.png.\n");
    EXPECT_EQ(db.FindCategory("A")->m_iconImage, 0);
    ASSERT_EQ(db.FindCategory("A")->m_skills.size(), 2u);
    EXPECT_EQ(db.FindSkill("NO_ICON")->m_iconImage, 0);
    EXPECT_EQ(db.FindSkill("LOST_ICON")->m_iconImage, 0);
    // NO_ICON's empty path is never requested, so only the two paths containing "missing" were
    // asked for.
    EXPECT_EQ(images.loaded.size(), 2u);   // the missing category icon and the missing skill icon

    // A path too long for the icon buffer is refused, not cut short.
    testing::internal::CaptureStdout();
    // With the 13-character "media/images/" prefix, 243 characters make a 256-character full path
    // while 242 make 255; only the shorter one reaches the loader.
    AddPlainSkill("A", "LONG", std::string(243, 'x'));
    // Whatever the refusal prints is discarded; capturing only keeps it out of the test's output.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(db.FindSkill("LONG")->m_iconImage, 0);
    EXPECT_EQ(images.loaded.size(), 2u);
    AddPlainSkill("A", "LONGEST_ALLOWED", std::string(242, 'x'));
    EXPECT_NE(db.FindSkill("LONGEST_ALLOWED")->m_iconImage, 0);
}

// The category check comes before the icon load: the unknown category stops the skill, and its
// icon is never requested.
TEST_F(SkillDatabaseTest, AddingToAMissingCategoryWarnsAndAddsNothing)
{
    db.AddCategory("GLOBAL", "Global Skills", "Global skills.", SKILL_TYPE__ACTIVE, 20, 0, "");
    testing::internal::CaptureStdout();
    AddPlainSkill("NOPE", "FIREBALL", "skills/fireball.png");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Trying to add a skill ability to a skill category that doesnt exist: FIREBALL into the "
              "category NOPE\n");
    EXPECT_TRUE(db.FindCategory("GLOBAL")->m_skills.empty());
    EXPECT_TRUE(images.loaded.empty());
}

// FindSkill walks categories in list order and returns the first exact, case-sensitive id match. A
// miss prints a warning. FindCategory and both setters stay silent on a miss, and the setters
// change every skill with the id.
TEST_F(SkillDatabaseTest, FindSkillWarnsForUnknownAndIsCaseSensitiveFirstMatch)
{
    db.AddCategory("ONE", "One", "", SKILL_TYPE__ACTIVE, 0, 0, "");
    db.AddCategory("TWO", "Two", "", SKILL_TYPE__ACTIVE, 1, 0, "");
    AddPlainSkill("TWO", "TWIN");
    AddPlainSkill("ONE", "TWIN");
    Skill* first = db.FindCategory("ONE")->m_skills[0];
    Skill* second = db.FindCategory("TWO")->m_skills[0];
    // ONE was added as a category before TWO, so its TWIN wins even though TWO's TWIN was added
    // first.
    EXPECT_EQ(db.FindSkill("TWIN"), first);   // categories in list order

    // An empty id, a different case and a trailing space all miss, showing no trimming or case
    // folding.
    const struct { const char* id; } unknown[] = {{""}, {"twin"}, {"TWIN "}, {"NOTHING"}};
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.id);
        testing::internal::CaptureStdout();
        EXPECT_EQ(db.FindSkill(c.id), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("WARNING: Unable to find player skill with id: ") + c.id + "\n");
    }

    testing::internal::CaptureStdout();
    EXPECT_EQ(db.FindCategory("one"), nullptr);
    EXPECT_EQ(db.FindCategory("NOTHING"), nullptr);
    db.SetSkillDescription("NOTHING", "x");
    db.SetSkillDisabled("NOTHING", true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    db.SetSkillDescription("TWIN", "Both.");
    db.SetSkillDisabled("TWIN", true);
    EXPECT_EQ(first->m_description, "Both.");
    EXPECT_EQ(second->m_description, "Both.");
    EXPECT_TRUE(first->m_disabled && second->m_disabled);
    db.SetSkillDisabled("TWIN", false);
    EXPECT_FALSE(first->m_disabled || second->m_disabled);
}

// A null learner counts every skill in the category. With a learner, both the count and the index
// run over learned skills only: B and D become positions 0 and 1. Negative or past-the-end indices
// and unknown categories give null or 0.
TEST_F(SkillDatabaseTest, LearnedFilterCountsAndPicks)
{
    db.AddCategory("SET", "Set", "", SKILL_TYPE__ACTIVE, 3, 0, "");
    for (const char* id : {"A", "B", "C", "D"}) {
        AddPlainSkill("SET", id);
    }
    FakeLearner none;
    FakeLearner some;
    some.learned = {"B", "D", "b"};

    EXPECT_EQ(db.CountCategorySkills("SET", nullptr), 4);
    EXPECT_EQ(db.GetCategorySkillAt("SET", 2, nullptr)->m_id, "C");
    EXPECT_EQ(db.GetCategorySkillAt("SET", 4, nullptr), nullptr);
    EXPECT_EQ(db.CountCategorySkills("SET", &none), 0);
    EXPECT_EQ(db.GetCategorySkillAt("SET", 0, &none), nullptr);
    EXPECT_EQ(db.CountCategorySkills("SET", &some), 2);
    EXPECT_EQ(db.GetCategorySkillAt("SET", 0, &some)->m_id, "B");
    EXPECT_EQ(db.GetCategorySkillAt("SET", 1, &some)->m_id, "D");
    EXPECT_EQ(db.GetCategorySkillAt("SET", 2, &some), nullptr);
    EXPECT_EQ(db.GetCategorySkillAt("SET", -1, nullptr), nullptr);
    EXPECT_EQ(db.CountCategorySkills("UNKNOWN", nullptr), 0);
    EXPECT_EQ(db.GetCategorySkillAt("UNKNOWN", 0, nullptr), nullptr);
}

// The second string names a category to leave out. With it, the three counter categories
// COUNTER_ATTACK, PARRY and EVADE drop to two, and index 1 among them is EVADE.
TEST_F(SkillDatabaseTest, CategoriesOfKindAndClassQueries)
{
    db.AddCategory("SNIPE", "Snipe", "", SKILL_TYPE__ACTIVE, 3, 0, "");
    db.AddCategory("COUNTER_ATTACK", "Counter Attack", "---", SKILL_TYPE__COUNTER, 0, 25, "");
    db.AddCategory("PARRY", "Parry", "---", SKILL_TYPE__COUNTER, 2, 100, "");
    db.AddCategory("EVADE", "Evade", "---", SKILL_TYPE__COUNTER, 3, 100, "");
    db.AddCategory("EQUIP_BOWS", "Equip Bows", "---", SKILL_TYPE__SUPPORT, 3, 100, "");
    db.AddCategory("WATER_WALKING", "Water Walking", "---", SKILL_TYPE__MOVEMENT, 3, 100, "");
    AddPlainSkill("SNIPE", "AIM");
    AddPlainSkill("SNIPE", "VOLLEY");

    EXPECT_EQ(db.CountCategoriesOfKind(SKILL_TYPE__COUNTER, "", nullptr), 3);
    EXPECT_EQ(db.CountCategoriesOfKind(SKILL_TYPE__COUNTER, "PARRY", nullptr), 2);
    EXPECT_EQ(db.GetCategoryOfKindAt(SKILL_TYPE__COUNTER, 1, "PARRY", nullptr)->m_id, "EVADE");
    EXPECT_EQ(db.GetCategoryOfKindAt(SKILL_TYPE__COUNTER, 2, "PARRY", nullptr), nullptr);

    FakeLearner learner;
    learner.learned = {"EVADE", "PARRY"};
    // The learner keeps EVADE and PARRY, and PARRY is excluded, leaving only EVADE.
    EXPECT_EQ(db.CountCategoriesOfKind(SKILL_TYPE__COUNTER, "PARRY", &learner), 1);
    EXPECT_EQ(db.GetCategoryOfKindAt(SKILL_TYPE__COUNTER, 0, "PARRY", &learner)->m_id, "EVADE");

    // Class 3 has one counter category, so index 0 is EVADE and index 1 is past the end.
    EXPECT_EQ(db.FindClassCategoryAt(SKILL_TYPE__COUNTER, 3, 0)->m_id, "EVADE");
    EXPECT_EQ(db.FindClassCategoryAt(SKILL_TYPE__COUNTER, 3, 1), nullptr);
    EXPECT_EQ(db.FindClassCategoryAt(SKILL_TYPE__SUPPORT, 3, 0)->m_id, "EQUIP_BOWS");
    // Ranger: two skills of SNIPE, plus Evade, Equip Bows and Water Walking.
    EXPECT_EQ(db.CountClassSkills(3), 5);
    // Class 0 has only COUNTER_ATTACK, a non-active category, which counts once; class 20 has
    // nothing.
    EXPECT_EQ(db.CountClassSkills(0), 1);
    EXPECT_EQ(db.CountClassSkills(20), 0);
}

// Ids 0 to 3 are the four skill types; anything else, negative included, gets the same fallback
// text.
TEST(SkillTypeNames, ClassScreenWords)
{
    EXPECT_STREQ(GetSkillTypeName(0), "Active");
    EXPECT_STREQ(GetSkillTypeName(1), "Counter");
    EXPECT_STREQ(GetSkillTypeName(2), "Support");
    EXPECT_STREQ(GetSkillTypeName(3), "Movement");
    EXPECT_STREQ(GetSkillTypeName(4), "Unknown Skill type!");
    EXPECT_STREQ(GetSkillTypeName(-1), "Unknown Skill type!");
}

// With a registry, AddParticleBurst passes the burst on and keeps none in m_heldBursts, while
// RegisterEffectList keeps the effect in m_effects.
TEST(SkillDatabaseOwnership, EffectsAndBurstsAreFreedByTheirOwners)
{
    FakeImageLoader images;
    FakeBurstRegistry particles;
    {
        SkillDatabase db(&particles);
        auto* effect = new SkillEffect();
        effect->m_burst = new ParticleBurstSettings();
        db.AddParticleBurst(effect->m_burst);
        db.RegisterEffectList(effect);
        ASSERT_EQ(particles.bursts.size(), 1u);
        EXPECT_EQ(db.m_effects.size(), 1u);
        EXPECT_TRUE(db.m_heldBursts.empty());
    }
    // The burst still belongs to the particle system after the database is gone.
    EXPECT_FALSE(particles.bursts[0]->m_finished);

    // Without a particle system the database keeps the bursts (ASan reports a leak otherwise).
    SkillDatabase alone(nullptr);
    // With no registry the burst stays in m_heldBursts.
    alone.AddParticleBurst(new ParticleBurstSettings());
    EXPECT_EQ(alone.m_heldBursts.size(), 1u);
}

// Ids 0 to 33 have names; 34 and -1 fall back to the unknown text.
TEST(StatusEffectNames, NamesAndUnknowns)
{
    const struct { int id; const char* name; } cases[] = {
        {0, "Haste"}, {4, "Regen"}, {14, "Poison"}, {29, "Life Steal"}, {33, "Rooted"},
        {34, "Unknown Status effect!"}, {-1, "Unknown Status effect!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetStatusEffectName(c.id), c.name);
    }
    // Ties the enum constant to the same name as numeric id 29.
    EXPECT_EQ(GetStatusEffectName(STATUS_EFFECT__LIFE_STEAL), "Life Steal");
}

// Ids 0 to 10 have element names; 11 and -1 fall back, and the no-element constant maps to id 0's
// name.
TEST(ElementNames, NamesAndUnknowns)
{
    const struct { int id; const char* name; } cases[] = {
        {0, "No element"}, {1, "Fire"}, {5, "Lightning"}, {9, "Poison"}, {10, "Leech"},
        {11, "Unknown element type!"}, {-1, "Unknown element type!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GetElementName(c.id), c.name);
    }
    EXPECT_EQ(GetElementName(ELEMENTAL_TYPE__NO_ELEMENT), "No element");
}
