// The skill database after SkillDatabase::Build: every category, skill, effect record and particle
// burst against the full expected tables, the totals, the shared records, the icons and the lookups
// the rest of the game relies on.
#include "support/FakeImageLoader.h"
#include "game/TeskGame.h"
#include "characters/CharacterEnums.h"
#include "render/ParticleBurstSettings.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "support/TestSupport.h"

#include "SkillDatabaseExpected.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The particle system's burst list as far as the database sees it; owns what is appended.
class FakeBurstList : public ParticleBurstRegistry {
public:
    // Every burst passed to AddBurst is deleted here, so whatever the database appends is freed
    // when the fixture ends.
    ~FakeBurstList() override
    {
        for (ParticleBurstSettings* burst : m_bursts) {
            delete burst;
        }
    }
    // Appends in call order; the tests index m_bursts by that order, where position 0 is the
    // poison end-turn burst.
    void AddBurst(ParticleBurstSettings* burst) override { m_bursts.push_back(burst); }

    std::vector<ParticleBurstSettings*> m_bursts;
};

struct BuiltDatabase : testing::Test {
    // Members are destroyed in reverse order, so images goes after bursts; db is already deleted
    // in TearDown before either.
    FakeImageLoader images;   // first in, last out: it shuts the game object down
    FakeBurstList bursts;
    // Created in SetUp and deleted in TearDown, so each test gets a freshly built database.
    SkillDatabase* db = nullptr;
    std::string buildOutput;

    // The image loader is set before Build so the icons load through it. Stdout is captured around
    // Build alone, so a test can check that Build printed nothing.
    void SetUp() override
    {
        db = new SkillDatabase(&bursts);
        db->m_guiImageLoader = &images;
        testing::internal::CaptureStdout();
        db->Build();
        buildOutput = testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        delete db;
    }

    // Concatenates every category's skills in category order; the tests compare this flat order
    // with kExpectedSkills.
    std::vector<Skill*> AllSkills() const
    {
        std::vector<Skill*> skills;
        for (SkillCategory* category : db->m_categories) {
            skills.insert(skills.end(), category->m_skills.begin(), category->m_skills.end());
        }
        return skills;
    }

    // Returns the position of an effect in m_effects, -1 for null, and -2 for a pointer the list
    // does not hold. A stray record then fails against any expected index or -1.
    int EffectIndex(const SkillEffect* effect) const
    {
        if (!effect) {
            return -1;
        }
        auto it = std::find(db->m_effects.begin(), db->m_effects.end(), effect);
        return it == db->m_effects.end() ? -2 : static_cast<int>(it - db->m_effects.begin());
    }

    // Returns the burst's position in the list, -1 for null, and -2 for a burst the list never
    // received.
    int BurstIndex(const ParticleBurstSettings* burst) const
    {
        if (!burst) {
            return -1;
        }
        auto it = std::find(bursts.m_bursts.begin(), bursts.m_bursts.end(), burst);
        return it == bursts.m_bursts.end() ? -2 : static_cast<int>(it - bursts.m_bursts.begin());
    }
};

// Compares each component with EXPECT_FLOAT_EQ, which allows 4 ULPs, and labels any failure with
// what.
void ExpectVec3(const glm::vec3& actual, const float (&expected)[3], const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_FLOAT_EQ(actual.x, expected[0]);
    EXPECT_FLOAT_EQ(actual.y, expected[1]);
    EXPECT_FLOAT_EQ(actual.z, expected[2]);
}

} // namespace

TEST_F(BuiltDatabase, TotalsOfTheWholeDatabase)
{
    const std::vector<Skill*> skills = AllSkills();
    EXPECT_EQ(db->m_categories.size(), 41u);
    EXPECT_EQ(skills.size(), 130u);
    EXPECT_EQ(db->m_effects.size(), 95u);
    EXPECT_EQ(bursts.m_bursts.size(), 12u);
    EXPECT_TRUE(db->m_heldBursts.empty());
    // 40 of the 130 skills are built disabled.
    EXPECT_EQ(std::count_if(skills.begin(), skills.end(), [](const Skill* s) { return s->m_disabled; }), 40);

    // Every effect record and burst is listed once, however many skills or records share it.
    EXPECT_EQ(std::set<SkillEffect*>(db->m_effects.begin(), db->m_effects.end()).size(), db->m_effects.size());
    EXPECT_EQ(std::set<ParticleBurstSettings*>(bursts.m_bursts.begin(), bursts.m_bursts.end()).size(),
              bursts.m_bursts.size());
    for (const ParticleBurstSettings* burst : bursts.m_bursts) {
        EXPECT_FALSE(burst->m_finished);
    }

    // Ids are unique across the database, so every lookup by id finds the one record.
    std::set<std::string> ids;
    // Skill ids and category ids go into one set, so a skill may not reuse a category's id either.
    for (const Skill* skill : skills) {
        EXPECT_TRUE(ids.insert(skill->m_id).second) << skill->m_id;
    }
    for (const SkillCategory* category : db->m_categories) {
        EXPECT_TRUE(ids.insert(category->m_id).second) << category->m_id;
    }
}

TEST_F(BuiltDatabase, CategoriesInOrderWithTheirFields)
{
    // kExpectedCategories lists the categories in build order, and entry i is checked against
    // position i.
    ASSERT_EQ(db->m_categories.size(), std::size(kExpectedCategories));
    for (size_t i = 0; i < std::size(kExpectedCategories); ++i) {
        const ExpectedCategory& e = kExpectedCategories[i];
        const SkillCategory* c = db->m_categories[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.id);
        EXPECT_EQ(c->m_id, e.id);
        EXPECT_EQ(c->m_name, e.name);
        EXPECT_EQ(c->m_description, e.description);
        EXPECT_EQ(c->m_skillType, e.skillType);
        EXPECT_EQ(c->m_classIndex, e.classIndex);
        EXPECT_EQ(c->m_jpCost, e.jpCost);
        EXPECT_EQ(c->m_iconPath, e.iconPath);
        EXPECT_EQ(static_cast<int>(c->m_skills.size()), e.skillCount);
        // An icon image handle is nonzero exactly when the icon path is not empty.
        EXPECT_EQ(c->m_iconImage != 0, !c->m_iconPath.empty());
    }
}

TEST_F(BuiltDatabase, EverySkillInOrderWithEveryField)
{
    const std::vector<Skill*> skills = AllSkills();
    ASSERT_EQ(skills.size(), std::size(kExpectedSkills));
    // Maps each skill back to its category id, which the flat list from AllSkills does not carry.
    std::map<const Skill*, std::string> categoryOf;
    for (const SkillCategory* category : db->m_categories) {
        for (const Skill* skill : category->m_skills) {
            categoryOf[skill] = category->m_id;
        }
    }
    for (size_t i = 0; i < std::size(kExpectedSkills); ++i) {
        const ExpectedSkill& e = kExpectedSkills[i];
        const Skill* s = skills[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.id);
        EXPECT_EQ(categoryOf[s], e.category);
        EXPECT_EQ(s->m_id, e.id);
        EXPECT_EQ(s->m_name, e.name);
        EXPECT_EQ(s->m_description, e.description);
        EXPECT_EQ(s->m_iconPath, e.iconPath);
        EXPECT_EQ(s->m_iconImage != 0, !s->m_iconPath.empty());
        EXPECT_FLOAT_EQ(s->m_mpCost, e.mpCost);
        EXPECT_EQ(s->m_kind, e.kind);
        EXPECT_EQ(s->m_itemType, e.itemType);
        EXPECT_EQ(s->m_harmful, e.harmful);
        EXPECT_EQ(s->m_range, e.range);
        EXPECT_EQ(s->m_outerRange, e.outerRange);
        EXPECT_EQ(s->m_rangeShape, e.rangeShape);
        EXPECT_EQ(s->m_areaRadius, e.areaRadius);
        EXPECT_EQ(s->m_powerLow, e.powerLow);
        EXPECT_EQ(s->m_powerHigh, e.powerHigh);
        EXPECT_EQ(s->m_targetsKnockedOutOnly, e.knockedOutOnly);
        EXPECT_EQ(s->m_targetsEmptyTiles, e.emptyTiles);
        EXPECT_EQ(s->m_areaHitsAll, e.areaHitsAll);
        EXPECT_EQ(s->m_targetsSelf, e.self);
        EXPECT_EQ(s->m_keepsMovement, e.keepsMovement);
        EXPECT_EQ(s->m_confirmChargedTarget, e.confirmCharged);
        EXPECT_EQ(s->m_attackType, e.attackType);
        EXPECT_EQ(s->m_jpCost, e.jpCost);
        EXPECT_EQ(s->m_element, e.element);
        // Effects are compared by their index in m_effects, so the expected table can name a
        // shared record by its position.
        EXPECT_EQ(EffectIndex(s->m_effect), e.effect);
        EXPECT_FLOAT_EQ(s->m_hitChance, e.hitChance);
        EXPECT_FLOAT_EQ(s->m_effectChance, e.effectChance);
        EXPECT_FLOAT_EQ(s->m_damageMultiplier, e.damageMultiplier);
        EXPECT_EQ(s->m_targetsTeam0, e.team0);
        EXPECT_EQ(s->m_targetsTeam1, e.team1);
        EXPECT_EQ(s->m_disarmsWeapon, e.disarmsWeapon);
        EXPECT_EQ(s->m_removesArmor, e.removesArmor);
        EXPECT_EQ(s->m_stealsItem, e.stealsItem);
        EXPECT_EQ(s->m_disabled, e.disabled);
        // Every skill is built with 0 charge turns.
        EXPECT_EQ(s->m_chargeTurns, 0);
    }
}

TEST_F(BuiltDatabase, EveryEffectRecordInOrder)
{
    ASSERT_EQ(db->m_effects.size(), std::size(kExpectedEffects));
    for (size_t i = 0; i < std::size(kExpectedEffects); ++i) {
        const ExpectedEffect& e = kExpectedEffects[i];
        const SkillEffect* r = db->m_effects[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(r->m_projectileType, e.projectileType);
        // The expected statuses are a pointer plus a count, turned into a vector so the whole list
        // is compared at once.
        EXPECT_EQ(r->m_statusEffects, std::vector<int>(e.statuses, e.statuses + e.statusCount));
        EXPECT_EQ(BurstIndex(r->m_burst), e.burst);
        EXPECT_EQ(r->m_projectileArc, e.arc);
        EXPECT_EQ(r->m_projectilePitches, e.pitches);
        EXPECT_EQ(r->m_projectileFromAbove, e.fromAbove);
        EXPECT_FLOAT_EQ(r->m_projectileScale, e.scale);
        EXPECT_EQ(r->m_movesUserToTarget, e.movesUserToTarget);
        EXPECT_EQ(r->m_userMayMoveAfter, e.userMayMoveAfter);
        EXPECT_EQ(r->m_burstOnEmptyTile, e.burstOnEmptyTile);
        EXPECT_EQ(r->m_shakesCamera, e.shakesCamera);
        EXPECT_EQ(r->m_causesHitReaction, e.hitReaction);
        EXPECT_EQ(r->m_causesBleeding, e.bleeding);
    }
}

TEST_F(BuiltDatabase, EveryParticleBurstInOrder)
{
    // Position i is the i-th AddBurst call made during Build.
    ASSERT_EQ(bursts.m_bursts.size(), std::size(kExpectedBursts));
    for (size_t i = 0; i < std::size(kExpectedBursts); ++i) {
        const ExpectedBurst& e = kExpectedBursts[i];
        const ParticleBurstSettings* b = bursts.m_bursts[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(b->m_finished);
        EXPECT_EQ(b->m_count, e.count);
        ExpectVec3(b->m_offset, e.offset, "offset");
        ExpectVec3(b->m_spread, e.spread, "spread");
        ExpectVec3(b->m_rotation, e.rotation, "rotation");
        ExpectVec3(b->m_rotationRandom, e.rotationRandom, "rotationRandom");
        ExpectVec3(b->m_velocity, e.velocity, "velocity");
        ExpectVec3(b->m_velocityMin, e.velocityMin, "velocityMin");
        ExpectVec3(b->m_velocityMax, e.velocityMax, "velocityMax");
        EXPECT_FLOAT_EQ(b->m_scale, e.scale);
        EXPECT_FLOAT_EQ(b->m_scaleMin, e.scaleMin);
        EXPECT_FLOAT_EQ(b->m_scaleMax, e.scaleMax);
        EXPECT_FLOAT_EQ(b->m_lifetime, e.lifetime);
        EXPECT_FLOAT_EQ(b->m_lifetimeMin, e.lifetimeMin);
        EXPECT_FLOAT_EQ(b->m_lifetimeMax, e.lifetimeMax);
        EXPECT_FLOAT_EQ(b->m_delay, e.delay);
        EXPECT_FLOAT_EQ(b->m_delayMin, e.delayMin);
        EXPECT_FLOAT_EQ(b->m_delayMax, e.delayMax);
        EXPECT_FLOAT_EQ(b->m_colour.r, e.colour[0]);
        EXPECT_FLOAT_EQ(b->m_colour.g, e.colour[1]);
        EXPECT_FLOAT_EQ(b->m_colour.b, e.colour[2]);
        EXPECT_FLOAT_EQ(b->m_colour.a, e.colour[3]);
        EXPECT_EQ(b->m_gravity, e.gravity);
        EXPECT_EQ(b->m_bounces, e.bounces);
    }
}

TEST_F(BuiltDatabase, CategoryOrderFollowsTheBuildersNotTheClassNumbers)
{
    const auto& c = db->m_categories;
    ASSERT_EQ(c.size(), 41u);
    EXPECT_EQ(c[0]->m_id, "BASIC_SKILLS");
    EXPECT_EQ(c[1]->m_id, "USE_ITEM");
    EXPECT_EQ(c[17]->m_id, "GLOBAL");
    EXPECT_EQ(c[18]->m_id, "PREPARATION");
    EXPECT_EQ(c.back()->m_id, "MALEDICTION");

    // The Time Mage's three abilities come right after its skill set.
    auto timeMagic = std::find_if(c.begin(), c.end(), [](const SkillCategory* x) { return x->m_id == "TIME_MAGIC"; });
    // Requires three more categories after TIME_MAGIC before indexing timeMagic[1..3].
    ASSERT_LE(timeMagic + 4, c.end());
    EXPECT_EQ(timeMagic[1]->m_id, "AUTO_MP");
    EXPECT_EQ(timeMagic[2]->m_id, "EQUIP_WANDS");
    EXPECT_EQ(timeMagic[3]->m_id, "FLOAT");
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(timeMagic[k]->m_classIndex, 6);
        EXPECT_EQ(timeMagic[k]->m_jpCost, 100);
        EXPECT_TRUE(timeMagic[k]->m_skills.empty());
        EXPECT_EQ(timeMagic[k]->m_iconImage, 0);
    }
    // The first counter category of class 6 at index 0 is AUTO_MP, the one right after TIME_MAGIC.
    EXPECT_EQ(db->FindClassCategoryAt(SKILL_TYPE__COUNTER, 6, 0), timeMagic[1]);
    // Read as the five skills of the class's skill set plus three for the ability categories,
    // which hold no skills of their own.
    EXPECT_EQ(db->CountClassSkills(6), 5 + 3);

    // Each class's skill set exists under the id the class names, owned by that class.
    for (int cls = 0; cls < 20; ++cls) {
        // For each class 0..19, GetClassCategoryId gives an id that FindCategory must resolve to
        // an active category owned by that class.
        const SkillCategory* set = db->FindCategory(db->GetClassCategoryId(cls));
        ASSERT_NE(set, nullptr) << cls;
        EXPECT_EQ(set->m_classIndex, cls);
        EXPECT_EQ(set->m_skillType, SKILL_TYPE__ACTIVE);
        EXPECT_FALSE(set->m_skills.empty());
    }
}

TEST_F(BuiltDatabase, LookupsByIdAndDisplayName)
{
    // Ids whose display names differ from them. DEATH and NECRO_DEATH both display as Death.
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"PROTECTION", "Fan Service"},       {"MUD_SLIDE", "Bushy Brows"},  {"RESTORATIVE_MIST", "Morning Dew"},
        {"DISCORD", "Chords of Discord."},   {"WALK_THE_PLANK", "Pirate Talk"}, {"NO_LIES", "Tell No Tales"},
        {"SIDESTEP", "Eye Poke"},            {"SOOTHE", "Life Infusion"},   {"CONCENTRATION", "Bulls Eye"},
        {"NECRO_DEATH", "Death"},            {"DEATH", "Death"},            {"HACK", "1337 H4x0r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Skill* skill = db->FindSkill(c.id);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->m_name, c.name);
    }
    // These are two distinct skills despite the shared name and icon path.
    EXPECT_NE(db->FindSkill("NECRO_DEATH"), db->FindSkill("DEATH"));
    EXPECT_EQ(db->FindSkill("NECRO_DEATH")->m_iconPath, "skills/blackmage/death.png");
    EXPECT_EQ(db->FindSkill("DEATH")->m_iconPath, "skills/blackmage/death.png");

    // The category id is spelled GAIN_MAP, and the GAIN_MP spelling finds nothing, so lookups must
    // use the id exactly as built.
    ASSERT_NE(db->FindCategory("GAIN_MAP"), nullptr);
    EXPECT_EQ(db->FindCategory("GAIN_MAP")->m_name, "Gain MP");
    EXPECT_EQ(db->FindCategory("GAIN_MP"), nullptr);
    // Icon paths keep their spellings too, and must match the file names in the media.
    EXPECT_EQ(db->FindCategory("BARDS_BALLAD")->m_iconPath, "skills/skill_category/bards_ballard.png");
    EXPECT_EQ(db->FindCategory("BUCCANEER")->m_iconPath, "skills/skill_category/bucaneer.png");
    EXPECT_EQ(db->FindCategory("MECHANICAL_OVERLOAD")->m_name, "Overload");

    // The descriptions keep their spellings.
    EXPECT_EQ(db->FindCategory("BASIC_SKILLS")->m_description,
              "Basic skills that every battle hardened character should poccess.");
    EXPECT_NE(db->FindSkill("REGEN")->m_description.find("bestoy"), std::string::npos);
    EXPECT_EQ(db->FindSkill("RAISE_DEAD")->m_description, "Ressurect undead character from your team.");
    EXPECT_EQ(db->FindSkill("PURITY")->m_description, "AOE clense and remove debuffs");
}

TEST_F(BuiltDatabase, ItemUseSkills)
{
    EXPECT_EQ(db->CountCategorySkills("USE_ITEM", nullptr), 3);
    const char* order[] = {"POTION", "ETHER", "PHOENIX_DOWN"};
    for (int i = 0; i < 3; ++i) {
        const Skill* skill = db->GetCategorySkillAt("USE_ITEM", i, nullptr);
        ASSERT_NE(skill, nullptr);
        EXPECT_EQ(skill->m_id, order[i]);
        EXPECT_EQ(skill->m_kind, kSkillKindItemUse);
        // The item type follows the position: POTION 1, ETHER 2, PHOENIX_DOWN 3.
        EXPECT_EQ(skill->m_itemType, i + 1);
        EXPECT_FALSE(skill->m_harmful);
    }
    const Skill* potion = db->FindSkill("POTION");
    const Skill* ether = db->FindSkill("ETHER");
    const Skill* phoenix = db->FindSkill("PHOENIX_DOWN");
    // Potion targets both teams; Ether and Phoenix Down target team 0 only.
    EXPECT_TRUE(potion->m_targetsTeam0 && potion->m_targetsTeam1);
    EXPECT_TRUE(ether->m_targetsTeam0 && !ether->m_targetsTeam1);
    EXPECT_TRUE(phoenix->m_targetsTeam0 && !phoenix->m_targetsTeam1);
    EXPECT_TRUE(phoenix->m_targetsKnockedOutOnly);
    EXPECT_EQ(potion->m_effect->m_projectileType, PROJECTILE_TYPE__POTION);
    EXPECT_EQ(ether->m_effect->m_projectileType, PROJECTILE_TYPE__ETHER);
    // Phoenix Down has no effect record, so code using item skills must accept a null m_effect.
    EXPECT_EQ(phoenix->m_effect, nullptr);
    EXPECT_EQ(db->CountCategorySkills("BASIC_SKILLS", nullptr), 1);
    EXPECT_EQ(db->GetCategorySkillAt("BASIC_SKILLS", 0, nullptr)->m_id, "FOCUS");
}

TEST_F(BuiltDatabase, EndOfTurnSkillsAndTheirBursts)
{
    const struct {
        const char* id;
        // A pointer to the SkillDatabase member that must hold this same effect, read through
        // db->*member.
        SkillEffect* SkillDatabase::*member;
        glm::vec4 colour;
        // Poison and burn hurt, so they bleed and cause a hit reaction; regen does neither.
        bool hurts;
    } cases[] = {
        {"POISON_END_TURN", &SkillDatabase::m_poisonEndTurnEffect, {0.0f, 1.0f, 0.0f, 1.0f}, true},
        {"BURN_END_TURN", &SkillDatabase::m_burnEndTurnEffect, {1.0f, 0.0f, 0.0f, 1.0f}, true},
        {"REGEN_END_TURN", &SkillDatabase::m_regenEndTurnEffect, {1.0f, 1.0f, 0.14f, 1.0f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Skill* skill = db->FindSkill(c.id);
        ASSERT_NE(skill, nullptr);
        ASSERT_NE(skill->m_effect, nullptr);
        EXPECT_EQ(skill->m_effect, db->*c.member);
        ASSERT_NE(skill->m_effect->m_burst, nullptr);
        // The colour is compared as a whole glm::vec4 with exact float equality.
        EXPECT_EQ(skill->m_effect->m_burst->m_colour, c.colour);
        EXPECT_EQ(skill->m_effect->m_causesBleeding, c.hurts);
        EXPECT_EQ(skill->m_effect->m_causesHitReaction, c.hurts);
        EXPECT_FALSE(skill->m_effect->m_shakesCamera);
        EXPECT_EQ(skill->m_attackType, SKILL_ATTACK_TYPE__NONE);
        EXPECT_TRUE(skill->m_targetsTeam1 && !skill->m_targetsTeam0);
    }
    // Build's own five bursts come first: poison, burn, regen, potion, ether.
    EXPECT_EQ(bursts.m_bursts[0], db->m_poisonEndTurnEffect->m_burst);
    EXPECT_EQ(bursts.m_bursts[1], db->m_burnEndTurnEffect->m_burst);
    EXPECT_EQ(bursts.m_bursts[2], db->m_regenEndTurnEffect->m_burst);
    EXPECT_EQ(bursts.m_bursts[3], db->FindSkill("POTION")->m_effect->m_burst);
    EXPECT_EQ(bursts.m_bursts[4], db->FindSkill("ETHER")->m_effect->m_burst);
}

TEST_F(BuiltDatabase, SharedRecordsAreOneRecord)
{
    // Skills that share an effect record.
    const std::pair<const char*, const char*> sharedEffects[] = {
        {"RESTORE", "MASS_HEAL"}, {"HUNTERS_IMPACT", "MARKSMANS_IMPACT"}, {"ASSIST", "CHORUS"},
    };
    for (const auto& [a, b] : sharedEffects) {
        SCOPED_TRACE(a);
        ASSERT_NE(db->FindSkill(a)->m_effect, nullptr);
        EXPECT_EQ(db->FindSkill(a)->m_effect, db->FindSkill(b)->m_effect);
    }
    // Effect records of their own that share one burst.
    const std::vector<std::vector<const char*>> sharedBursts = {
        {"BRAVADO", "SHIELD_SLAM"}, {"SLOW", "STOP"}, {"RAISE", "RERAISE", "ESUNA"},
    };
    for (const auto& group : sharedBursts) {
        SCOPED_TRACE(group[0]);
        const SkillEffect* first = db->FindSkill(group[0])->m_effect;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(first->m_burst, nullptr);
        for (size_t k = 1; k < group.size(); ++k) {
            const SkillEffect* effect = db->FindSkill(group[k])->m_effect;
            ASSERT_NE(effect, nullptr) << group[k];
            // Each later skill in a group has its own effect record, yet points to the first one's
            // burst.
            EXPECT_NE(effect, first) << group[k];
            EXPECT_EQ(effect->m_burst, first->m_burst) << group[k];
        }
    }
    // Only the Knight and Thief skills take things off the target.
    for (const Skill* skill : AllSkills()) {
        // Checked both ways: each flag must be set on its named skills and clear on every other
        // skill.
        SCOPED_TRACE(skill->m_id);
        EXPECT_EQ(skill->m_disarmsWeapon, skill->m_id == "DISARM");
        EXPECT_EQ(skill->m_removesArmor, skill->m_id == "JEOPARDIZE");
        EXPECT_EQ(skill->m_stealsItem, skill->m_id == "PICKPOCKET" || skill->m_id == "STICK_UP");
    }
}

TEST_F(BuiltDatabase, ArenaChoiceLocksAndUnlocksDisarmAndJeopardize)
{
    EXPECT_FALSE(db->FindSkill("DISARM")->m_disabled);
    EXPECT_FALSE(db->FindSkill("JEOPARDIZE")->m_disabled);
    // The draft arena...
    db->SetSkillDisabled("DISARM", true);
    db->SetSkillDisabled("JEOPARDIZE", true);
    EXPECT_TRUE(db->FindSkill("DISARM")->m_disabled);
    EXPECT_TRUE(db->FindSkill("JEOPARDIZE")->m_disabled);
    // ...and the extreme arena.
    db->SetSkillDisabled("DISARM", false);
    db->SetSkillDisabled("JEOPARDIZE", false);
    EXPECT_FALSE(db->FindSkill("DISARM")->m_disabled);
    EXPECT_FALSE(db->FindSkill("JEOPARDIZE")->m_disabled);
    // Toggling leaves the order of KNIGHTS_HONOUR unchanged: JEOPARDIZE at 0 and DISARM at 2.
    EXPECT_EQ(db->GetCategorySkillAt("KNIGHTS_HONOUR", 0, nullptr)->m_id, "JEOPARDIZE");
    EXPECT_EQ(db->GetCategorySkillAt("KNIGHTS_HONOUR", 2, nullptr)->m_id, "DISARM");
}

TEST_F(BuiltDatabase, BuildIsQuietAndLoadsEveryIconOnce)
{
    // Build printed nothing while the loader was working.
    EXPECT_EQ(buildOutput, "");

    // One image per category or skill with an icon path, below media/images/, in the order added.
    std::vector<std::string> expected;
    for (const SkillCategory* category : db->m_categories) {
        if (!category->m_iconPath.empty()) {
            expected.push_back("media/images/" + category->m_iconPath);
        }
    }
    for (const Skill* skill : AllSkills()) {
        if (!skill->m_iconPath.empty()) {
            expected.push_back("media/images/" + skill->m_iconPath);
        }
    }
    std::vector<std::string> loaded = images.loaded;
    // Sorting both lists compares them as multisets, so a path shared by two records, such as the
    // death icon of DEATH and NECRO_DEATH, must be loaded once for each.
    std::sort(loaded.begin(), loaded.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(loaded, expected);
    // 149 loads in all, the same count the test below reads.
    EXPECT_EQ(images.loaded.size(), 22u + 127u);
    // The first load is the icon of BASIC_SKILLS, the first category.
    EXPECT_EQ(images.loaded.front(), "media/images/skills/skill_category/basic_skills.png");
}

TEST(SkillDatabaseBuild, MissingIconsAreReportedAndTheRecordsKept)
{
    FakeBurstList bursts;
    // With no image loader set, icons fail to load. Build prints an ERROR line for the
    // morale_melody icon and prints no WARNING.
    SkillDatabase db(&bursts);     // no image loader
    testing::internal::CaptureStdout();
    db.Build();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Could not load image - media/images/skills/bard/morale_melody.png.\n"), std::string::npos);
    EXPECT_EQ(out.find("WARNING"), std::string::npos);
    ASSERT_NE(db.FindSkill("MORALE_MELODY"), nullptr);
    // The skill is kept even though its icon failed, with image 0.
    EXPECT_EQ(db.FindSkill("MORALE_MELODY")->m_iconImage, 0);
    // All 41 categories are still built.
    EXPECT_EQ(db.m_categories.size(), 41u);
}

TEST(SkillDatabaseBuild, EveryIconItLoadsIsInTheBuiltMedia)
{
    FakeImageLoader images;
    FakeBurstList bursts;
    SkillDatabase db(&bursts);
    db.m_guiImageLoader = &images;
    db.Build();
    ASSERT_EQ(images.loaded.size(), 149u);
    for (const std::string& path : images.loaded) {
        // Each loaded path, taken relative to testsupport::BuildDir, must be a regular file, so an
        // icon the database names but the built media lacks fails here.
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(testsupport::BuildDir()) / path)) << path;
    }
}
