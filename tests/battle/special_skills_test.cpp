// The character's own skills from its ghost flag, its race and its pet: order, every skill's numbers,
// and rebuilding without growing the skill database's effect lists or the live icons.
#include "battle/EquipmentTestSupport.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::EquipmentFixture;

namespace {

// Collects the ids in the order the category holds them, so the tests check order as well as
// membership; GetSpecialSkills is dereferenced without a check, so it must not return null.
std::vector<std::string> Ids(const Player& p)
{
    std::vector<std::string> ids;
    for (const Skill* skill : p.GetSpecialSkills()->m_skills) {
        ids.push_back(skill->m_id);
    }
    return ids;
}

} // namespace

// Builds a ghost human with a cat, checks the three skills and the category's fixed texts, then
// equips pets one by one to see which names add a skill.
TEST_F(EquipmentFixture, GhostRaceAndPetSkillsInThatOrder)
{
    // Make(0) gives a character with a collection record, asserted below; the plain Make() at the
    // end of this test gives one without.
    auto p = Make(0);
    LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    ASSERT_NE(record, nullptr);
    record->m_race = CHARACTER_RACE__HUMAN;
    p->m_ghost = true;
    // The loop binds each count by reference, so it writes 5 into every entry of the store's owned
    // counts before any pet is equipped.
    for (int& owned : store.m_petsOwned) {
        owned = 5;
    }
    // EquipPet rebuilds the special skills itself: the list is read right after with no
    // BuildSpecialSkills call, here with true as second argument and in the loop below with false.
    p->EquipPet("Cat", true);
    // Ghost first, racial second, pet last.
    EXPECT_EQ(Ids(*p), (std::vector<std::string> {"GHOST_SKILL_1", "HUMAN_RACIAL_1", "CAT_SKILL_1"}));
    const SkillCategory* category = p->GetSpecialSkills();
    EXPECT_EQ(category->m_id, "SPECIAL_SKILLS_PLAYER");
    EXPECT_EQ(category->m_name, "Special Skills");
    EXPECT_EQ(category->m_description, "---");

    // Gold and plain variants of Panda and Dragon give the same skill; Ape and the lower-case cat
    // give none, while Cat above gave CAT_SKILL_1, so the name's case matters.
    const struct {
        const char* pet;
        const char* skill;   // null: no pet skill
    } pets[] = {{"Golden Panda", "PANDA_SKILL_1"}, {"Panda", "PANDA_SKILL_1"}, {"Golden Dragon", "DRAGON_SKILL_1"},
                {"Mini-Dragon", "DRAGON_SKILL_1"}, {"Ape", nullptr}, {"cat", nullptr}};
    p->m_ghost = false;
    for (const auto& c : pets) {
        SCOPED_TRACE(c.pet);
        // Each call replaces the previous pet's skill: the expected list never holds more than one
        // pet skill, so the panda's skill must be gone once a dragon is equipped.
        p->EquipPet(c.pet, false);
        std::vector<std::string> expected {"HUMAN_RACIAL_1"};
        if (c.skill) {
            expected.push_back(c.skill);
        }
        EXPECT_EQ(Ids(*p), expected);
    }

    // A character without a collection record has only the ghost skill, when it is a ghost.
    auto plain = Make();
    // Only the field is set here and no EquipPet follows, so the list is rebuilt explicitly before
    // it is read.
    plain->m_ghost = true;
    plain->BuildSpecialSkills();
    EXPECT_EQ(Ids(*plain), std::vector<std::string> {"GHOST_SKILL_1"});
}

// Builds one special skill at a time from a single source and checks every field against its row.
TEST_F(EquipmentFixture, EverySpecialSkillHasItsNumbers)
{
    // Short names for the attack types so each row fits on one line; FOX_SKILL_1 is the only row
    // with the melee type.
    constexpr int kRacial = SKILL_ATTACK_TYPE__RACIAL_SKILL, kPet = SKILL_ATTACK_TYPE__COMPANION_SKILL,
                  kMelee = SKILL_ATTACK_TYPE__MELEE;
    // source: -1 ghost, race + 100 for racial skills, else the companion value.
    const struct {
        int source;
        const char* id;
        const char* name;
        const char* icon;
        bool harmful;
        int shape, range, area, low, high;
        bool emptyTile, anyTile, ownTile, prompt, team0, team1;
        int status;   // -1: no status in the effect list
        float hit, effect, multiplier;
        int attackType, jp, element;
    } rows[] = {
        {-1, "GHOST_SKILL_1", "Haunted Shadow", "skills/haunted_shadow.png", false, 0, 0, 0, 0, 0, false, false, true, false, true, true, -1, 100, 100, 1.0f, kRacial, 25, 0},
        {100, "HUMAN_RACIAL_1", "Inspire", "skills/human_inspire.png", false, 0, 1, 0, 0, 0, false, true, true, false, true, false, 13, 100, 100, 1.0f, kRacial, 25, 0},
        {105, "RED_ROBOT_RACIAL_1", "Cyber Attack", "skills/red_robot_cyber.png", false, 0, 4, 1, 11, 27, false, true, false, true, false, true, 22, 100, 65, 1.0f, kRacial, 11, 0},
        {108, "SKELETON_RACIAL_1", "Throw Bones", "skills/skeleton_throw_bones.png", true, 1, 2, 0, 28, 41, false, true, false, true, false, true, 14, 100, 100, 1.0f, kRacial, 11, 0},
        {110, "FOX_SKILL_1", "Hit and run", "skills/fox_hit_and_run.png", true, 0, 1, 0, 38, 40, false, true, false, true, false, true, -1, 100, 100, 0.5f, kMelee, 11, 0},
        {112, "DRAGON_RACIAL_1", "Dragon Blaze", "skills/dragon_blaze.png", true, 0, 1, 1, 33, 39, true, true, false, true, false, true, 32, 75, 40, 1.0f, kRacial, 11, 1},
        {10, "CAT_SKILL_1", "Cat Scratch", "skills/pet_skills/cat_scratch.png", true, 0, 1, 0, 37, 41, false, true, false, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {11, "DOG_SKILL_1", "Ankle Snapper", "skills/pet_skills/ankle_snapper.png", true, 0, 1, 0, 41, 43, false, true, false, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {12, "PIGLET_SKILL_1", "Mud Splatter", "skills/pet_skills/mud_splatter.png", false, 0, 1, 0, 0, 0, false, true, false, true, false, true, 18, 75, 50, 1.0f, kPet, 11, 0},
        {13, "BEAR_SKILL_1", "Bear Roar", "skills/pet_skills/roar.png", false, 0, 1, 0, 0, 0, false, true, false, true, false, true, 16, 75, 50, 1.0f, kPet, 11, 0},
        {14, "SQUIRREL_SKILL_1", "Nut Toss", "skills/pet_skills/nut_toss.png", true, 0, 1, 0, 30, 33, false, true, false, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {16, "PARROT_SKILL_1", "Squawk", "skills/pet_skills/squawk.png", true, 0, 4, 1, 38, 44, false, true, false, true, false, true, 22, 75, 50, 1.0f, kPet, 11, 0},
        {17, "BAT_SKILL_1", "Health Drain", "skills/pet_skills/health_drain.png", true, 1, 4, 0, 32, 39, false, true, false, true, false, true, 29, 75, 50, 1.0f, kPet, 11, 0},
        {18, "EAGLE_SKILL_1", "Swooping Talon", "skills/pet_skills/swooping_talon.png", true, 0, 5, 0, 33, 48, false, true, false, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {19, "BEES_SKILL_1", "Sting", "skills/pet_skills/sting.png", true, 0, 3, 0, 26, 50, false, true, false, true, false, true, 14, 75, 50, 1.0f, kPet, 11, 0},
        {20, "PIGEON_SKILL_1", "Pigeon Poop", "skills/pet_skills/pigeon_poop.png", false, 0, 4, 0, 0, 0, false, true, false, true, false, true, 16, 75, 50, 1.0f, kPet, 11, 0},
        {21, "GOLDFISH_SKILL_1", "Bubble Shot", "skills/pet_skills/bubble_shot.png", true, 0, 2, 0, 34, 45, false, true, false, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {22, "TURTLE_SKILL_1", "Carapace", "skills/pet_skills/water_shield.png", false, 0, 0, 0, 0, 0, false, true, true, true, true, false, 3, 75, 50, 1.0f, kPet, 11, 0},
        {23, "CRAB_SKILL_1", "Burrow", "skills/pet_skills/burrow.png", false, 0, 3, 0, 0, 0, true, false, false, false, false, true, -1, 100, 100, 1.0f, kPet, 11, 0},
        {24, "FROG_SKILL_1", "Poisonous Touch", "skills/pet_skills/poisonous_touch.png", true, 0, 1, 0, 28, 33, false, true, false, true, false, true, 14, 75, 50, 1.0f, kPet, 11, 0},
        {25, "PENGUIN_SKILL_1", "Icicles", "skills/pet_skills/penguin_peck.png", false, 0, 2, 0, 0, 0, false, true, false, true, false, true, 27, 75, 50, 1.0f, kPet, 11, 0},
        {26, "SLIME_SKILL_1", "Slime Trap", "skills/pet_skills/slime_trap.png", false, 0, 4, 0, 0, 0, false, true, false, true, false, true, 15, 75, 50, 1.0f, kPet, 11, 0},
        {27, "GHOST_PET_SKILL_1", "Spook", "skills/pet_skills/spook.png", false, 0, 2, 0, 0, 0, false, true, false, true, false, true, 28, 75, 50, 1.0f, kPet, 11, 0},
        {29, "SKELETON_SKILL_1", "Bone Rattle", "skills/pet_skills/bone_rattle.png", true, 1, 2, 0, 20, 29, false, true, false, true, false, true, 14, 75, 50, 1.0f, kPet, 11, 0},
        {6, "GIRAFFE_SKILL_1", "Neck Swing", "skills/pet_skills/neck_swing.png", true, 0, 1, 1, 37, 48, false, true, true, true, false, true, -1, 75, 50, 1.0f, kPet, 11, 0},
        {8, "DRAGON_SKILL_1", "Flame Sneeze", "skills/pet_skills/flame_sneeze.png", true, 0, 1, 0, 29, 43, false, true, false, true, false, true, 32, 75, 40, 1.0f, kPet, 11, 1},
        {7, "PANDA_SKILL_1", "Snooze", "skills/pet_skills/snooze.png", false, 0, 4, 0, 0, 0, false, true, false, true, false, true, 17, 75, 50, 1.0f, kPet, 11, 0},
    };
    // Pins the table at 27 rows, so a row added or removed fails here.
    ASSERT_EQ(std::size(rows), 27u);
    auto p = Make(0);
    LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    ASSERT_NE(record, nullptr);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        // Only the ghost row (-1) turns the ghost flag on; every other row clears it.
        p->m_ghost = r.source == -1;
        // Racial rows store race plus 100, so 105 gives race 5 for RED_ROBOT_RACIAL_1; every other
        // row gets the alien race.
        record->m_race = r.source >= 100 ? r.source - 100 : CHARACTER_RACE__ALIEN;   // aliens have no racial skill
        // Values 0 to 99 are companions as they stand, so row 10 sets companion 10 for
        // CAT_SKILL_1; ghost and racial rows set companion 0.
        record->m_companion = r.source >= 0 && r.source < 100 ? r.source : 0;
        p->BuildSpecialSkills();
        // Exactly one skill, which holds only if companion 0 and the alien race each add no skill.
        ASSERT_EQ(p->GetSpecialSkills()->m_skills.size(), 1u);
        const Skill& s = *p->GetSpecialSkills()->m_skills[0];
        EXPECT_EQ(s.m_id, r.id);
        EXPECT_EQ(s.m_name, r.name);
        EXPECT_EQ(s.m_iconPath, r.icon);
        // The icon must be loaded, not just named: the handle is expected above zero.
        EXPECT_GT(s.m_iconImage, 0);
        EXPECT_FALSE(s.m_description.empty());
        EXPECT_EQ(s.m_harmful, r.harmful);
        EXPECT_EQ(s.m_rangeShape, r.shape);
        EXPECT_EQ(s.m_range, r.range);
        EXPECT_EQ(s.m_areaRadius, r.area);
        EXPECT_EQ(s.m_powerLow, r.low);
        EXPECT_EQ(s.m_powerHigh, r.high);
        EXPECT_EQ(s.m_targetsEmptyTiles, r.emptyTile);
        EXPECT_EQ(s.m_areaHitsAll, r.anyTile);
        EXPECT_EQ(s.m_targetsSelf, r.ownTile);
        EXPECT_EQ(s.m_confirmChargedTarget, r.prompt);
        EXPECT_EQ(s.m_targetsTeam0, r.team0);
        EXPECT_EQ(s.m_targetsTeam1, r.team1);
        // The same for every special skill: movement is kept and the MP cost is zero; of the two
        // dragon skills only the pet's DRAGON_SKILL_1 removes armor.
        EXPECT_TRUE(s.m_keepsMovement);
        EXPECT_EQ(s.m_removesArmor, std::string(r.id) == "DRAGON_SKILL_1");
        EXPECT_FLOAT_EQ(s.m_mpCost, 0.0f);
        EXPECT_FLOAT_EQ(s.m_hitChance, r.hit);
        EXPECT_FLOAT_EQ(s.m_effectChance, r.effect);
        EXPECT_FLOAT_EQ(s.m_damageMultiplier, r.multiplier);
        EXPECT_EQ(s.m_attackType, r.attackType);
        EXPECT_EQ(s.m_jpCost, r.jp);
        EXPECT_EQ(s.m_element, r.element);
        // Rows with status -1 skip this; those that carry an effect list anyway are checked in the
        // loop below.
        if (r.status >= 0) {
            ASSERT_NE(s.m_effect, nullptr);
            // A status row carries exactly that one status and an effect value of 0.
            EXPECT_EQ(s.m_effect->m_statusEffects, std::vector<int> {r.status});
            EXPECT_EQ(s.m_effect->m_effectValue, 0);
        }
    }
    // The skills without a status that still carry an effect list.
    const struct {
        int companion;
        int race;
        bool mayMove, toTarget, shakes;
        int value;   // the int32 the effect list carries
    } effects[] = {{0, CHARACTER_RACE__FOX, true, false, false, 0}, {11, CHARACTER_RACE__ALIEN, false, false, true, 1},
                   {23, CHARACTER_RACE__ALIEN, false, true, false, 0}, {10, CHARACTER_RACE__ALIEN, false, false, false, 0}};
    p->m_ghost = false;
    for (const auto& e : effects) {
        SCOPED_TRACE(e.companion);
        record->m_race = e.race;
        record->m_companion = e.companion;
        p->BuildSpecialSkills();
        const SkillEffect* effect = p->GetSpecialSkills()->m_skills[0]->m_effect;
        // A row with all three switches off expects no effect list at all, as for the cat's skill.
        if (!e.mayMove && !e.toTarget && !e.shakes) {
            EXPECT_EQ(effect, nullptr);
            continue;
        }
        ASSERT_NE(effect, nullptr);
        EXPECT_TRUE(effect->m_statusEffects.empty());
        EXPECT_EQ(effect->m_userMayMoveAfter, e.mayMove);
        EXPECT_EQ(effect->m_movesUserToTarget, e.toTarget);
        EXPECT_EQ(effect->m_shakesCamera, e.shakes);
        // Hit reaction and camera shake go together in every row here; only the dog's skill has
        // them, with value 1.
        EXPECT_EQ(effect->m_causesHitReaction, e.shakes);
        EXPECT_EQ(effect->m_effectValue, e.value);
    }
}

// Swaps pets back and forth and checks that rebuilding reuses the skill database's effect lists
// and does not grow the live icon count.
TEST_F(EquipmentFixture, PetChangesGrowNeitherEffectListsNorLiveIcons)
{
    auto p = Make(0);
    LumexBuddyRecord* record = p->GetLumexBuddyRecord();
    ASSERT_NE(record, nullptr);
    // Skeleton race plus Bees gives two skills, both with status effect lists per the table above.
    record->m_race = CHARACTER_RACE__SKELETON;
    p->EquipPet("Bees", false);
    // Counts are taken after the first Bees equip, so the lists and icons it needs already exist.
    const size_t effects = skillDatabase.m_effects.size();
    const size_t icons = images.live.size();
    for (int i = 0; i < 5; ++i) {
        p->EquipPet("Turtle", false);
        p->EquipPet("Bees", false);
    }
    // Ten equips add one entry in all, so later Turtle and Bees builds reuse what was made.
    EXPECT_EQ(skillDatabase.m_effects.size(), effects + 1);   // Turtle's list, made once
    // After the last Bees equip the live icon count is back where it was.
    EXPECT_EQ(images.live.size(), icons);
    // Destroying the character empties the live set, so none of its icons outlive it.
    p.reset();
    EXPECT_TRUE(images.live.empty());
}
