// The battle character: construction and destruction over the generated media, derived stats, job
// points, learned skills, facing and turning, the attack kind, AI control and the display names.
#include "battle/BattleTestSupport.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "render/QbtModel.h"
#include "render/TrailManager.h"
#include "world/Tile.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using battletest::CharacterFixture;

// ---- construction and destruction ----

TEST_F(CharacterFixture, NewCharacterHasItsDefaultsPartsAndImages)
{
    // Output is captured during construction so that any load failure printed as an ERROR line
    // fails the test and shows the whole output.
    testing::internal::CaptureStdout();
    auto p = Make();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;

    // Each of the five skill and ability choices starts at the "---" none marker. The pet name, by
    // contrast, starts empty.
    for (const std::string& choice : {p->m_primarySkillCategory, p->m_secondarySkillCategory, p->m_counterAbility,
                                      p->m_supportAbility, p->m_movementAbility}) {
        EXPECT_EQ(choice, "---");
    }
    EXPECT_EQ(p->m_petName, "");
    EXPECT_EQ(p->m_explorationDialog, "-");
    EXPECT_EQ(p->m_explorationItem, "-");
    EXPECT_EQ(p->m_animationName, "-");
    EXPECT_EQ(p->GetLevel(), 1);
    // Strength starts at -1 in the progress record. The derived GetStrength adds level, status and
    // item terms on top, as the stats tests below show.
    EXPECT_EQ(p->m_progress.m_strength, -1);
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, 100.0f);   // reset for battle: full HP of the base 100
    EXPECT_EQ(p->GetItemUsesLeft(), 1);
    EXPECT_FLOAT_EQ(p->m_guiOffset, 2.5f);
    EXPECT_GT(p->m_portraitImage, 0);
    EXPECT_GT(p->m_deathTimerBackgroundImage, 0);
    EXPECT_GT(p->m_chargingBackgroundImage, 0);
    EXPECT_GT(p->m_deathTimerBackgroundImage2, 0);
    // The blink factor is expected in the half-open range [0.8, 1.2), and the blink phase starts
    // below that factor.
    EXPECT_GE(p->m_blinkFactor, 0.8f);
    EXPECT_LT(p->m_blinkFactor, 1.2f);
    EXPECT_LT(p->m_blinkPhase, p->m_blinkFactor);

    // The nine parts of the generated model are found; it has no wings.
    for (int part = 0; part < kPlayerPartCount; ++part) {
        SCOPED_TRACE(kPlayerPartNames[part]);
        const bool wing = part == PLAYER_PART__LEFT_WING || part == PLAYER_PART__RIGHT_WING;
        EXPECT_EQ(p->m_partMatrices[part] == nullptr, wing);
    }
    // The default build uses the warrior model. The helmet-head path is built under
    // media/assets/qbt/player from the same model name.
    EXPECT_EQ(p->m_model->GetFileName(), "warrior.qbt");
    EXPECT_EQ(p->m_helmetHeadModelPath, "media/assets/qbt/player/warrior_helmet_head.qbt");
    // Every indicator model must be loaded and non-empty. Its file name is traced so that a
    // failing file is named in the report.
    for (int i = 0; i < kIndicatorModelCount; ++i) {
        SCOPED_TRACE(kIndicatorModelFiles[i]);
        ASSERT_TRUE(p->m_indicatorModels[i]);
        EXPECT_FALSE(p->m_indicatorModels[i]->GetMatrices().empty());
    }
    EXPECT_FALSE(p->m_hasLumexBuddy);
    EXPECT_EQ(p->GetLumexBuddyRecord(), nullptr);
}

TEST_F(CharacterFixture, OnlineOnlyBuildStartsAtLevelTwenty)
{
    // onlineOnly is a fixture flag read when the character is made. Setting it before Make is what
    // raises the starting level from 1 to 20.
    onlineOnly = true;
    EXPECT_EQ(Make()->GetLevel(), 20);
}

TEST_F(CharacterFixture, CollectionIndexAttachesTheRecordAndOpponentCopiesUseTheirFile)
{
    auto own = Make(3);
    ASSERT_TRUE(own->m_hasLumexBuddy);
    ASSERT_NE(own->GetLumexBuddyRecord(), nullptr);
    EXPECT_EQ(own->GetLumexBuddyRecord()->m_id, 3);
    EXPECT_EQ(own->m_lumexBuddy->m_owner, own.get());

    // An index of 10003 keeps 10003 as its record id and kobit index, yet reads the same record
    // file as 3. That is why race and hat match the owned buddy.
    auto copy = Make(10003);
    ASSERT_NE(copy->GetLumexBuddyRecord(), nullptr);
    EXPECT_EQ(copy->GetLumexBuddyRecord()->m_id, 10003);
    // Same traits as record 3: both read file 3.
    EXPECT_EQ(copy->GetLumexBuddyRecord()->m_race, own->GetLumexBuddyRecord()->m_race);
    EXPECT_EQ(copy->GetLumexBuddyRecord()->m_hat, own->GetLumexBuddyRecord()->m_hat);
    EXPECT_EQ(copy->m_kobitIndex, 10003);

    // Both a negative index and one far past the collection are rejected. The only output is the
    // exact "Invalid collection index" line, and no buddy record is attached.
    for (int index : {-2, 20000}) {
        SCOPED_TRACE(index);
        testing::internal::CaptureStdout();
        auto odd = Make(index);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: Invalid collection index - " + std::to_string(index) + ".\n");
        EXPECT_FALSE(odd->m_hasLumexBuddy);
        EXPECT_EQ(odd->GetLumexBuddyRecord(), nullptr);
    }
}

TEST_F(CharacterFixture, MissingPortraitPrintsItsPathAndKeepsMinusOne)
{
    testing::internal::CaptureStdout();
    // The portrait name "missing_face" becomes media/images/portraits/missing_face.png. The failed
    // load prints that path and leaves the handle at -1.
    auto p = Make(-1, "missing_face");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Could not load image - media/images/portraits/missing_face.png.\n"), std::string::npos)
        << out;
    EXPECT_EQ(p->m_portraitImage, -1);
    EXPECT_GT(p->m_deathTimerBackgroundImage, 0);   // the rest loads as usual
}

TEST_F(CharacterFixture, NamesThatAreNotPlainModelNamesNeverBecomePaths)
{
    const struct {
        const char* portrait;
        const char* model;
    } cases[] = {{"../../secret", "player/warrior"}, {"portrait_2", "/etc/passwd"}, {"a b", "player/../warrior"},
                 {"portrait_2", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.portrait) + " " + c.model);
        // The fixture's record of loaded paths is cleared per case. That way the check below only
        // sees what this one construction tried to load.
        images.loaded.clear();
        testing::internal::CaptureStdout();
        auto p = Make(-1, c.portrait, c.model);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("ERROR: Invalid"), std::string::npos) << out;
        // Whatever was still loaded must not contain ".." or a space. So a rejected name never
        // turns into a file path.
        for (const std::string& path : images.loaded) {
            EXPECT_EQ(path.find(".."), std::string::npos) << path;
            EXPECT_EQ(path.find(' '), std::string::npos) << path;
        }
        EXPECT_TRUE(p->m_model);   // an empty model stands in
    }
}

TEST_F(CharacterFixture, DestructionLeavesNoGuiImageLive)
{
    {
        auto a = Make();
        auto b = Make(-1, "missing_face");
        // The total of 7 is the four images of a (portrait plus three HUD images) and the three
        // HUD images of b, whose portrait failed to load. The inner scope ends both characters
        // before the check below.
        EXPECT_EQ(images.live.size(), 7u);   // portrait and three HUD images; no portrait for b
    }
    EXPECT_TRUE(images.live.empty());
}

TEST_F(CharacterFixture, SettersKeepTheNoneMarkerAndIgnoreOtherAbilityTypes)
{
    auto p = Make();
    // Setting "---" after a real category leaves the earlier value in place. An empty string,
    // however, is stored as given.
    p->SetPrimarySkillCategory("CONCOCT");
    p->SetPrimarySkillCategory("---");
    EXPECT_EQ(p->GetPrimarySkillCategory(), "CONCOCT");
    p->SetPrimarySkillCategory("");
    EXPECT_EQ(p->GetPrimarySkillCategory(), "");
    p->SetSecondarySkillCategory("SNIPE");
    p->SetSecondarySkillCategory("---");
    EXPECT_EQ(p->GetSecondarySkillCategory(), "SNIPE");

    // Types 0, 4 and -1 match none of counter, support or movement. So all three slots keep "---".
    for (int type : {0, 4, -1}) {
        p->SetAbility("COUNTER_X", type);
    }
    EXPECT_EQ(p->m_counterAbility, "---");
    EXPECT_EQ(p->m_supportAbility, "---");
    EXPECT_EQ(p->m_movementAbility, "---");
    p->SetAbility("COUNTER_X", SKILL_TYPE__COUNTER);
    p->SetAbility("SUPPORT_X", SKILL_TYPE__SUPPORT);
    p->SetAbility("MOVE_X", SKILL_TYPE__MOVEMENT);
    // As with the category setters, "---" never overwrites a movement ability that is already set.
    p->SetAbility("---", SKILL_TYPE__MOVEMENT);
    EXPECT_EQ(p->m_counterAbility, "COUNTER_X");
    EXPECT_EQ(p->m_supportAbility, "SUPPORT_X");
    EXPECT_EQ(p->m_movementAbility, "MOVE_X");
}

// ---- derived stats ----

TEST_F(CharacterFixture, StrengthCountsBuffDebuffLevelAndItems)
{
    auto p = Make();
    p->m_progress.m_strength = 6;
    p->m_progress.m_level = 3;
    auto ring = MakeItem(EQUIPMENT_TYPE__EQUIP_ACCESSORY);
    ring->strength = 2;
    p->m_equipment[EQUIPMENT_TYPE__EQUIP_ACCESSORY] = ring.get();
    // At level 3 the level term adds 13, so 6 + 13 + 2 from the ring gives 21.
    EXPECT_EQ(p->GetStrength(), 6 + 13 + 2);
    p->m_statusEffects = {STATUS_EFFECT__BUFF};
    // A buff adds 25: 21 + 25 = 46. With a debuff as well, the +25 and -25 cancel back to 21.
    EXPECT_EQ(p->GetStrength(), 46);
    p->m_statusEffects.push_back(STATUS_EFFECT__DEBUFF);
    EXPECT_EQ(p->GetStrength(), 21);   // the two cancel

    p->m_progress.m_armor = 5;
    // Armor has no level term. A lone debuff takes 25 off it: 5 - 25 = -20.
    EXPECT_EQ(p->GetArmor(), 5);   // no level term
    p->m_statusEffects = {STATUS_EFFECT__DEBUFF};
    EXPECT_EQ(p->GetArmor(), -20);
    // Dexterity is left at its default -1, then gets the level term of 13 and the debuff's -25.
    EXPECT_EQ(p->GetDexterity(), -1 + 13 - 25);
}

TEST_F(CharacterFixture, MovementIsCappedAtFiveAndHpMpCountItems)
{
    auto p = Make();
    p->m_progress.m_movement = 4;
    auto boots = MakeItem(EQUIPMENT_TYPE__EQUIP_FEET);
    boots->movement = 3;
    boots->health = 20;
    boots->magic = -5;
    p->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET] = boots.get();
    // Base 4 plus 3 from the boots is 7, which is clamped to 5. A buff cannot lift it past that
    // cap either.
    EXPECT_EQ(p->GetMovement(), 5);
    p->m_statusEffects = {STATUS_EFFECT__BUFF};
    EXPECT_EQ(p->GetMovement(), 5);
    boots->movement = -6;
    // With boots at -6 the value is 4 - 6 = -2. Only the upper cap applies.
    EXPECT_EQ(p->GetMovement(), -2);   // no lower bound
    // The 20 health on the boots raises the maximum from the base 100 to 120. The -5 magic
    // likewise lowers the maximum MP, to 5.
    EXPECT_FLOAT_EQ(p->GetMaxHP(), 120.0f);
    EXPECT_FLOAT_EQ(p->GetMaxMP(), 5.0f);
}

TEST_F(CharacterFixture, ResistancesSumArmourUpToOneHundredAndSkipWeapons)
{
    const struct {
        float first, second, expected;
    } cases[] = {{60.0f, 60.0f, 100.0f}, {-20.0f, 10.0f, -10.0f}, {30.0f, 0.0f, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto p = Make();
        auto helm = MakeItem(EQUIPMENT_TYPE__EQUIP_HEAD);
        auto mail = MakeItem(EQUIPMENT_TYPE__EQUIP_BODY);
        auto sword = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD);
        helm->SetElementalBonus(ELEMENTAL_TYPE__FIRE, c.first);
        mail->SetElementalBonus(ELEMENTAL_TYPE__FIRE, c.second);
        sword->SetElementalBonus(ELEMENTAL_TYPE__FIRE, 50.0f);
        p->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = helm.get();
        p->m_equipment[EQUIPMENT_TYPE__EQUIP_BODY] = mail.get();
        p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = sword.get();
        EXPECT_FLOAT_EQ(p->GetElementResistance(ELEMENTAL_TYPE__FIRE), c.expected);
        // No item carries an ice bonus, so ice resistance is 0 in every case.
        EXPECT_FLOAT_EQ(p->GetElementResistance(ELEMENTAL_TYPE__ICE), 0.0f);
    }
}

// ---- job points and learned skills ----

TEST_F(CharacterFixture, JobPointsRaiseOneJobLevelPerAward)
{
    auto p = Make();
    const int squire = CHARACTER_CLASS__SQUIRE;
    const struct {
        int amount;
        int level, points, total;
    } steps[] = {{200, 1, 200, 200}, {1, 2, 201, 201}, {1, 3, 202, 202}, {1, 3, 203, 203}, {-50, 3, 153, 203}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.amount);
        p->AddJobPoints(squire, s.amount, false, 0.0f);
        EXPECT_EQ(p->m_progress.m_jobLevels[squire], s.level);
        EXPECT_EQ(p->m_progress.m_jobPoints[squire], s.points);
        EXPECT_EQ(p->m_progress.m_totalJobPoints[squire], s.total);
    }
    // At job level 10, even a 5000-point award does not raise the level further.
    p->m_progress.m_jobLevels[squire] = 10;
    p->AddJobPoints(squire, 5000, false, 0.0f);
    EXPECT_EQ(p->m_progress.m_jobLevels[squire], 10);

    EXPECT_FALSE(p->m_jobPointTextActive);
    // Passing true for the show flag starts the floating text. It carries the amount and the given
    // 0.5 s delay, with a fixed 0.75 s duration.
    p->AddJobPoints(squire, 25, true, 0.5f);
    EXPECT_TRUE(p->m_jobPointTextActive);
    EXPECT_EQ(p->m_jobPointTextAmount, 25);
    EXPECT_FLOAT_EQ(p->m_jobPointTextDelay, 0.5f);
    EXPECT_FLOAT_EQ(p->m_jobPointTextDuration, 0.75f);
}

TEST_F(CharacterFixture, UnlockedClassesInClassOrder)
{
    auto p = Make();
    EXPECT_EQ(p->GetUnlockedClassCount(), 0);
    // With no unlocked class, the lookup returns 20. The names test below shows 20 is past the
    // last class name.
    EXPECT_EQ(p->GetUnlockedClassAt(0), 20);
    p->m_progress.m_jobLevels[CHARACTER_CLASS__KNIGHT] = 2;
    p->m_progress.m_jobLevels[CHARACTER_CLASS__CHEMIST] = 1;
    EXPECT_EQ(p->GetUnlockedClassCount(), 2);
    // The chemist comes first although its level was set after the knight's. Unlocked classes are
    // listed by class index, not by the order they were set.
    EXPECT_EQ(p->GetUnlockedClassAt(0), CHARACTER_CLASS__CHEMIST);
    EXPECT_EQ(p->GetUnlockedClassAt(1), CHARACTER_CLASS__KNIGHT);
    EXPECT_EQ(p->GetUnlockedClassAt(2), 20);
}

TEST_F(CharacterFixture, LearningTwiceWarnsAndCategoriesDoNotCount)
{
    auto p = Make();
    p->LearnSkill("CONCOCT", CHARACTER_CLASS__CHEMIST);
    p->LearnSkill("TOSS_GRENADE", CHARACTER_CLASS__CHEMIST);
    p->LearnSkill("DEADLY_NIGHTSHADE", CHARACTER_CLASS__CHEMIST);
    p->LearnSkill("SNIPE", CHARACTER_CLASS__RANGER);
    testing::internal::CaptureStdout();
    // Learning an already learned skill again, even under another class, prints a warning naming
    // the hero and the skill. The learned list is not changed.
    p->LearnSkill("TOSS_GRENADE", CHARACTER_CLASS__RANGER);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "WARNING: hero - We are trying to learn a skill that we have already learned - TOSS_GRENADE\n");
    EXPECT_EQ(p->m_progress.m_learnedSkills.size(), 4u);
    // CONCOCT and SNIPE are categories, so they are excluded from the per-class counts. Chemist
    // counts only its two skills, and ranger counts none because the duplicate was refused.
    EXPECT_EQ(p->CountLearnedSkillsOfClass(CHARACTER_CLASS__CHEMIST), 2);
    EXPECT_EQ(p->CountLearnedSkillsOfClass(CHARACTER_CLASS__RANGER), 0);   // only its category
    EXPECT_TRUE(p->HasLearnedSkill("TOSS_GRENADE"));
    // Lookup is by exact, case-sensitive id. Lower case and a shortened id both fail.
    EXPECT_FALSE(p->HasLearnedSkill("toss_grenade"));
    EXPECT_FALSE(p->HasLearnedSkill("TOSS_GRENAD"));
}

TEST_F(CharacterFixture, SelectedSkillQueries)
{
    auto p = Make();
    // With no selected skill, all three queries give false or 0 instead of reading through a null
    // pointer.
    EXPECT_FALSE(p->SelectedSkillTargetsEmptyTiles());
    EXPECT_FALSE(p->SelectedSkillTargetsKnockedOut());
    EXPECT_EQ(p->GetSelectedSkillChargeTurns(), 0);
    Skill skill;
    skill.m_targetsEmptyTiles = true;
    skill.m_targetsKnockedOutOnly = true;
    skill.m_chargeTurns = 3;
    p->m_selectedSkill = &skill;
    EXPECT_TRUE(p->SelectedSkillTargetsEmptyTiles());
    EXPECT_TRUE(p->SelectedSkillTargetsKnockedOut());
    EXPECT_EQ(p->GetSelectedSkillChargeTurns(), 3);
}

// ---- facing and turning ----

TEST_F(CharacterFixture, TurnsLastAQuarterSecondPerNinetyDegrees)
{
    const struct {
        glm::vec3 to;
        float duration, toAngle;
    } cases[] = {{{0, 0, -1}, 0.5f, -180.0f}, {{1, 0, 0}, 0.25f, 90.0f}, {{-1, 0, 0}, 0.25f, -90.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        auto p = Make();   // faces +z
        EXPECT_NEAR(p->TurnTowardDirection(c.to), c.duration, 1e-5f);
        EXPECT_TRUE(p->m_turning);
        // A 180-degree turn may end at +180 or -180, so only the size of the angle is compared.
        EXPECT_NEAR(std::fabs(p->m_turnToAngle), std::fabs(c.toAngle), 1e-3f);
        EXPECT_NEAR(p->m_turnFromAngle, 0.0f, 1e-5f);
    }
}

TEST_F(CharacterFixture, FacingAlreadyRightOrWithoutADirectionStartsNoTurn)
{
    auto p = Make();
    // A target with the same heading as the current +z facing, here of length 5, gives a 0-second
    // turn and sets no duration.
    EXPECT_EQ(p->TurnTowardDirection(glm::vec3(0, 0, 5)), 0.0f);
    EXPECT_FLOAT_EQ(p->m_turnDuration, 0.0f);

    // A zero or straight-up direction has no heading: facing and turn stay as they are.
    auto q = Make();
    glm::vec3 zero(0.0f);
    q->SetFacingDirection(zero);
    EXPECT_EQ(q->m_facing, glm::vec3(0, 0, 1));
    EXPECT_EQ(q->TurnTowardDirection(glm::vec3(0.0f)), 0.0f);
    EXPECT_EQ(q->TurnTowardDirection(glm::vec3(0, 1, 0)), 0.0f);
    EXPECT_FALSE(q->m_turning);
    EXPECT_FALSE(std::isnan(q->m_turnFromAngle));

    // A facing a hair longer than unit length still gives a heading, not NaN.
    glm::vec3 d(0.0f, 0.0f, 1.0f);
    q->SetFacingDirection(d);
    // The facing is written directly so that it is slightly longer than unit length. That checks
    // the angle maths stays finite when its input is just outside the unit range.
    q->m_facing = glm::vec3(0.0f, 0.0f, 1.0000001f);
    EXPECT_NEAR(q->TurnTowardDirection(glm::vec3(1, 0, 0)), 0.25f, 1e-4f);
    EXPECT_FALSE(std::isnan(q->m_turnToAngle));
}

TEST_F(CharacterFixture, SetFacingNormalisesAndRebuildsTheRightAxis)
{
    auto p = Make();
    glm::vec3 d(3.0f, 0.0f, 0.0f);
    p->SetFacingDirection(d);
    // SetFacingDirection takes its argument by reference and normalises it in place. (3, 0, 0)
    // comes back as (1, 0, 0).
    EXPECT_EQ(d, glm::vec3(1, 0, 0));   // the caller's vector is normalised too
    EXPECT_EQ(p->m_facing, glm::vec3(1, 0, 0));
    // Facing +x gives a right axis pointing along -z.
    EXPECT_NEAR(p->m_right.z, -1.0f, 1e-6f);
}

TEST_F(CharacterFixture, NearestAxisTieGoesToZ)
{
    const struct {
        glm::vec3 facing;
        float toAngle;
    } cases[] = {{{1, 0, 1}, 0.0f}, {{1, 0, 0.5f}, 90.0f}, {{-0.2f, 0, -1}, 180.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toAngle);
        auto p = Make();
        glm::vec3 f = c.facing;
        p->SetFacingDirection(f);
        p->TurnToNearestAxis();
        // The heading eased to: sin and cos of the target angle give the axis.
        const float radians = p->m_turnToAngle * 3.14159265f / 180.0f;
        EXPECT_NEAR(std::sin(radians), std::sin(c.toAngle * 3.14159265f / 180.0f), 1e-4f);
        EXPECT_NEAR(std::cos(radians), std::cos(c.toAngle * 3.14159265f / 180.0f), 1e-4f);
    }
}

// ---- attack kind ----

TEST_F(CharacterFixture, AttackTypeFollowsTheSkillOrTheWeapon)
{
    constexpr int none = -1, unknown = 9;
    const struct {
        int skillAttack;   // none: no skill selected
        int weaponClass;   // -1: bare slot
        // Each row is the skill's attack type, the right-hand weapon class, and the expected
        // attack type, melee reach, ranged minimum, ranged maximum and area radius.
        int attackType, reach, rangedMin, rangedMax, area;
    } cases[] = {
        {none, WEAPON_CLASS__BOW, ATTACK_TYPE__RANGED, 0, 2, 4, 0},
        {none, WEAPON_CLASS__CROSSBOW, ATTACK_TYPE__RANGED, 0, 0, 4, 0},
        {none, WEAPON_CLASS__MUSICAL_INSTRUMENT, ATTACK_TYPE__RANGED, 0, 0, 4, 0},
        {none, WEAPON_CLASS__SPEAR, ATTACK_TYPE__MELEE, 2, 0, 0, 1},
        {none, WEAPON_CLASS__SWORD, ATTACK_TYPE__MELEE, 1, 0, 0, 0},
        {none, -1, ATTACK_TYPE__MELEE, 1, 0, 0, 0},
        {SKILL_ATTACK_TYPE__MELEE, WEAPON_CLASS__SPEAR, ATTACK_TYPE__MELEE, 2, 0, 0, 3},
        {SKILL_ATTACK_TYPE__MELEE, WEAPON_CLASS__AXE, ATTACK_TYPE__MELEE, 1, 0, 0, 3},
        {SKILL_ATTACK_TYPE__RANGED_SHOT, WEAPON_CLASS__PISTOL, ATTACK_TYPE__RANGED, 0, 0, 4, 3},
        {SKILL_ATTACK_TYPE__RANGED_SHOT, WEAPON_CLASS__BOW, ATTACK_TYPE__RANGED, 0, 2, 4, 3},
        {SKILL_ATTACK_TYPE__MAGIC, WEAPON_CLASS__STAFF, ATTACK_TYPE__MAGIC, 0, 0, 0, 3},
        // Racial and pet skills keep the pattern they find (here: 7, 8, 9).
        {SKILL_ATTACK_TYPE__RACIAL_SKILL, WEAPON_CLASS__SPEAR, ATTACK_TYPE__NO_ATTACK, 7, 8, 9, 3},
        {SKILL_ATTACK_TYPE__COMPANION_SKILL, -1, ATTACK_TYPE__NO_ATTACK, 7, 8, 9, 3},
        // An unknown attack type changes nothing at all.
        {unknown, WEAPON_CLASS__BOW, 77, 7, 8, 9, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.skillAttack << " " << c.weaponClass);
        auto p = Make();
        // Every field starts at a value no case computes itself: 77 and 7, 8, 9, 6. A field the
        // update leaves alone therefore shows up unchanged in the expected row.
        p->m_attackType = 77;
        p->m_progress.m_meleeReach = 7;
        p->m_progress.m_rangedMinDistance = 8;
        p->m_progress.m_rangedMaxDistance = 9;
        p->m_progress.m_areaRadius = 6;
        std::unique_ptr<Equipment> weapon;
        if (c.weaponClass >= 0) {
            weapon = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, c.weaponClass);
            p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = weapon.get();
        }
        Skill skill;
        skill.m_attackType = c.skillAttack;
        skill.m_areaRadius = 3;
        // The Skill is local to the loop body, so a selected pointer to it is only used within
        // this pass.
        p->m_selectedSkill = c.skillAttack == none ? nullptr : &skill;
        p->UpdateAttackType();
        EXPECT_EQ(p->m_attackType, c.attackType);
        EXPECT_EQ(p->m_progress.m_meleeReach, c.reach);
        EXPECT_EQ(p->m_progress.m_rangedMinDistance, c.rangedMin);
        EXPECT_EQ(p->m_progress.m_rangedMaxDistance, c.rangedMax);
        EXPECT_EQ(p->m_progress.m_areaRadius, c.area);
        // weapon is declared after p, so it is destroyed before p. Clearing the slot first keeps
        // the character from holding a pointer to a freed item.
        p->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
    }
}

// ---- AI control and sides ----

TEST_F(CharacterFixture, AiControlAndSideBySwitchesTeamAndMatch)
{
    const struct {
        int team;
        bool charmed, confused, aiFlag, match;
        bool ai, playerSide;
    } cases[] = {
        {0, false, false, false, false, false, true}, {0, false, false, true, false, true, true},
        {0, true, false, false, false, true, false},  {0, true, false, false, true, false, false},
        {1, true, false, true, false, false, true},   {1, false, true, false, true, true, false},
        {2, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.team << c.charmed << c.confused << c.aiFlag << c.match);
        auto p = Make();
        p->m_team = c.team;
        p->m_charmed = c.charmed;
        p->m_confused = c.confused;
        p->m_aiControlled = c.aiFlag;
        // match is a fixture flag standing for a match in progress. It changes the answer for
        // charmed and confused characters.
        match = c.match;
        EXPECT_EQ(p->IsAIControlled(), c.ai);
        EXPECT_EQ(p->IsOnPlayerSide(), c.playerSide);
    }
}

TEST_F(CharacterFixture, ResetForBattleRestoresTheStartState)
{
    auto p = Make();
    auto boots = MakeItem(EQUIPMENT_TYPE__EQUIP_FEET);
    boots->health = 30;
    p->m_equipment[EQUIPMENT_TYPE__EQUIP_FEET] = boots.get();
    p->m_startPosition = glm::vec3(1, 2, 3);
    // The start facing of (-2, 0, 0) comes back normalised as (-1, 0, 0) after the reset.
    p->m_startFacing = glm::vec3(-2, 0, 0);
    p->m_removed = true;
    p->m_knockedOut = true;
    p->m_knockOutCountdown = -1;
    p->m_charmed = true;
    p->m_statusEffects = {STATUS_EFFECT__CHARMED};
    p->m_statusTurns[STATUS_EFFECT__CHARMED] = 2;
    p->m_equipmentStolen[3] = true;
    p->m_progress.m_hp = 1.0f;
    p->m_itemUsesLeft = 0;
    p->m_canMove = false;
    // The exploration state together with this character being the manager's current one is what
    // selects the 0.8 speed target checked below.
    gameState = GAME_STATE__EXPLORATION;
    manager.m_currentCharacter = p.get();

    p->ResetForBattle();
    EXPECT_EQ(p->m_position, glm::vec3(1, 2, 3));
    EXPECT_EQ(p->m_facing, glm::vec3(-1, 0, 0));
    EXPECT_FALSE(p->IsRemoved());
    EXPECT_FALSE(p->IsKnockedOut());
    // A countdown set to -1 is restored to 5.
    EXPECT_EQ(p->m_knockOutCountdown, 5);
    EXPECT_FALSE(p->m_charmed);
    EXPECT_TRUE(p->m_statusEffects.empty());
    EXPECT_EQ(p->m_statusTurns[STATUS_EFFECT__CHARMED], 0);
    EXPECT_FALSE(p->m_equipmentStolen[3]);
    // HP is refilled to the item-raised maximum, 100 + 30 from the boots = 130, not to the base
    // 100.
    EXPECT_FLOAT_EQ(p->m_progress.m_hp, 130.0f);
    EXPECT_EQ(p->m_itemUsesLeft, 1);
    EXPECT_FLOAT_EQ(p->m_speedTarget, 0.8f);   // the exploring character
    EXPECT_FALSE(p->CanMove());                // turn permissions belong to the turn start
    // The manager's current character is cleared before p is destroyed at the end of the test.
    manager.m_currentCharacter = nullptr;
}

// ---- display names ----

TEST(CharacterNames, ClassWeaponAndArmourNames)
{
    const struct {
        std::string (*name)(int);
        int value;
        const char* text;
    } cases[] = {
        {GetCharacterClassName, 0, "Squire"},       {GetCharacterClassName, 12, "Hawknight"},
        {GetCharacterClassName, 19, "Pirate"},      {GetCharacterClassName, 20, "Unknown Class!"},
        {GetCharacterClassName, -1, "Unknown Class!"}, {GetWeaponClassName, 4, "TWO HANDED SWORDS"},
        {GetWeaponClassName, 12, "MUSICAL INSTRUMENTS"}, {GetWeaponClassName, 17, "ARMOR"},
        {GetWeaponClassName, 18, "Unknown Weapon!"}, {GetArmorClassName, 5, "ANY ARMOR"},
        {GetArmorClassName, 6, "NOT ARMOR"},        {GetArmorClassName, 7, "Unknown Armor!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.name(c.value), c.text);
    }
}

// ---- equipment-change preview ----

TEST_F(CharacterFixture, EquipmentPreviewComparesTheHighlightedItemWithTheSlot)
{
    ItemManager store;
    store.m_guiImageLoader = &images;
    // The context holds a pointer to a pointer to the store, so this extra variable must outlive
    // every call below.
    ItemManager* storePointer = &store;
    bool open = false;
    int slot = EQUIPMENT_TYPE__WEAPON_RIGHT, cursor = 1, scroll = 0, listKind = 0, tab = 0;
    context.itemManager = &storePointer;
    context.equipChangeOpen = &open;
    context.equipChangeSlot = &slot;
    context.menuCursor = &cursor;
    context.listScrollOffset = &scroll;
    context.equipListKind = &listKind;
    context.listTab = &tab;

    // A level-1 squire is made. Its first weapon tab lists swords, and it wears leather armour, so
    // the cap is in its armour list.
    auto squire = MakeOfClass(CHARACTER_CLASS__SQUIRE, 1);   // swords first, leather armour
    store.AddEquipmentDefinition(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE, "Short", "s1",
                                 "SWORD_A", "", 1, 0.0f);
    store.AddEquipmentDefinition(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE, "Long", "s2",
                                 "SWORD_B", "", 1, 0.0f);
    store.AddEquipmentDefinition(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__LEATHER, "Cap", "h1",
                                 "CAP", "", 1, 0.0f);
    store.AddToInventory("SWORD_A", 1)->strength = 3;
    store.AddToInventory("SWORD_B", 1)->strength = 5;
    store.AddToInventory("CAP", 1)->armor = 4;
    squire->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = store.FindInventoryEquipmentById("SWORD_A");

    // The first flag asks for strength. While the change list is closed, no preview is computed
    // and the delta is 0.
    EXPECT_EQ(squire->GetEquipStatDelta(true, false, false, false, false, false, false, false), 0);   // list closed
    open = true;
    // Cursor 1 with no scroll picks the second sword, so 5 from SWORD_B minus 3 from the worn
    // SWORD_A = +2.
    EXPECT_EQ(squire->GetEquipStatDelta(true, false, false, false, false, false, false, false), 2);   // row 1: +5 - 3
    EXPECT_EQ(squire->GetEquipStatDelta(false, false, false, false, false, false, false, false), 0);  // no stat
    // Cursor 1 plus scroll 1 is row 2, past the two swords. The preview compares against an empty
    // slot: 0 - 3 = -3.
    scroll = 1;   // row 2 is past the list: nothing in place of the sword
    EXPECT_EQ(squire->GetEquipStatDelta(true, true, false, false, false, false, false, false), -3);
    // The axe tab has no items, so again only the loss of the worn sword's 3 strength shows.
    tab = 1;      // axes: none in the inventory
    scroll = 0;
    EXPECT_EQ(squire->GetEquipStatDelta(true, false, false, false, false, false, false, false), -3);

    slot = EQUIPMENT_TYPE__EQUIP_HEAD;
    listKind = WEAPON_CLASS__ARMOR;
    cursor = 0;
    // The fifth flag asks for armour. The cap's 4 against an empty head slot gives +4.
    EXPECT_EQ(squire->GetEquipStatDelta(false, false, false, false, true, false, false, false), 4);
    squire->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
}

TEST_F(CharacterFixture, LearnAllSkillsTakesEveryCategoryThenItsSkills)
{
    // A full database is built here so that learning every skill has real categories to walk. The
    // fixture's skills pointer is switched to it and restored at the end.
    SkillDatabase built(nullptr);
    built.m_guiImageLoader = &images;
    built.Build();
    skills = &built;
    auto p = Make();
    p->LearnAllSkills();
    size_t expected = 0;
    for (const SkillCategory* category : built.m_categories) {
        // Each category adds one learned entry for itself plus one for each of its skills.
        expected += 1 + category->m_skills.size();
    }
    ASSERT_FALSE(built.m_categories.empty());
    const SkillCategory* first = built.m_categories.front();
    ASSERT_FALSE(p->m_progress.m_learnedSkills.empty());
    // The first entry is the first category itself, learned under that category's class index.
    EXPECT_EQ(p->m_progress.m_learnedSkills.front().id, first->m_id);
    EXPECT_EQ(p->m_progress.m_learnedSkills.front().characterClass, first->m_classIndex);
    EXPECT_EQ(p->m_progress.m_learnedSkills.size(), expected);
    for (const SkillCategory* category : built.m_categories) {
        EXPECT_TRUE(p->HasLearnedSkill(category->m_id)) << category->m_id;
    }
    // built is local, so the fixture pointer must go back to its own database before built is
    // destroyed.
    skills = &skillDatabase;
}

// ---- the tile grid's view ----

TEST_F(CharacterFixture, GridSeesTheCharacterThroughTheManager)
{
    // The character is released because the manager's list takes it over.
    Player* p = Make().release();   // the battle list owns it
    manager.m_characters = {p};
    Tile tile;
    p->SetTile(&tile);
    p->m_currentNode = 17;
    EXPECT_EQ(FirstCharacterOn(&manager, &tile), p);
    EXPECT_EQ(manager.GetBattleCharacter(0)->GetGraphNode(), 17);
    // A removed character is no longer reported on its tile, though its tile pointer is unchanged.
    p->m_removed = true;
    EXPECT_EQ(FirstCharacterOn(&manager, &tile), nullptr);

    p->PlaceAt(glm::vec3(3.6f, 1.0f, 1.2f));
    EXPECT_EQ(p->GetPosition(), glm::vec3(3.6f, 1.0f, 1.2f));
    // PlaceAt sets both the current position and the start position that ResetForBattle returns
    // to.
    EXPECT_EQ(p->m_startPosition, glm::vec3(3.6f, 1.0f, 1.2f));
    p->StartPositionTrack(glm::vec3(0.0f), glm::vec3(0, 1, 0), 0.5f, 0.1f, LinearTween);
    EXPECT_TRUE(p->m_tilePositionTrack.active);
    EXPECT_FLOAT_EQ(p->m_tilePositionTrack.delay, 0.1f);

    // With no selected skill, the preview shape is 0.
    EXPECT_EQ(p->GetAreaPreview().shape, 0);
    Skill skill;
    skill.m_rangeShape = 1;
    skill.m_areaHitsAll = true;
    skill.m_targetsSelf = true;
    p->m_selectedSkill = &skill;
    p->m_progress.m_areaRadius = 2;
    const AreaPreviewRule rule = p->GetAreaPreview();
    EXPECT_EQ(rule.radius, 2);
    EXPECT_EQ(rule.shape, 1);
    // The rule copies the skill's shape, its hit-all and target-self flags, and the progress area
    // radius of 2.
    EXPECT_TRUE(rule.outsideRange);
    EXPECT_TRUE(rule.self);
    // The Skill is local, so the selection is cleared before it goes out of scope.
    p->m_selectedSkill = nullptr;
}

TEST_F(CharacterFixture, WeaponTrailsAreLetGoAtResetAndDestruction)
{
    // trails is declared before p, so the trails outlive the character's destructor, which
    // releases one of them.
    TrailManager trails(nullptr);
    auto p = Make();
    Trail* right = trails.CreateTrail(50, glm::vec4(1.0f));
    Trail* left = trails.CreateTrail(50, glm::vec4(1.0f));
    p->m_rightWeapon.m_trail = right;
    p->ResetForBattle();
    // The reset marks the right-hand trail as finishing and drops the character's pointer to it.
    EXPECT_TRUE(right->finishing);
    EXPECT_EQ(p->m_rightWeapon.m_trail, nullptr);
    p->m_leftWeapon.m_trail = left;
    // Destroying the character finishes the left-hand trail in the same way.
    p.reset();
    EXPECT_TRUE(left->finishing);
}
