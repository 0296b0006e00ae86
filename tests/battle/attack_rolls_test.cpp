// The dice of one attack with a scripted random source: damage draw and cap, the three chance rolls
// and their log lines, heals on undead, and a replay that applies the sender's bounded values.
#include "battle/AttackRolls.h"
#include "battle/CharacterContext.h"
#include "battle/BattleTestSupport.h"
#include "characters/CharacterEnums.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>

using battletest::CharacterFixture;

namespace {

// Hands out the scripted values in order, then zeros.
struct ScriptedRandom {
    // Consumed from the front, so the first value answers the first draw of a roll; once it is
    // empty every further draw returns 0, and a roll that draws more than was scripted still runs.
    std::deque<uint32_t> values;
    BattleRandomSource Source()
    {
        // The lambda captures this and reads values live, so a test can refill values between
        // rolls without building a new source; the ScriptedRandom must outlive every source it
        // hands out, which holds for the fixture member.
        return [this] {
            if (values.empty()) {
                return 0u;
            }
            const uint32_t v = values.front();
            values.pop_front();
            return v;
        };
    }
};

struct RollFixture : CharacterFixture {
    std::unique_ptr<Player> attacker;
    std::unique_ptr<Player> target;
    ScriptedRandom random;
    std::ostringstream log;

    void SetUp() override
    {
        CharacterFixture::SetUp();
        // Bare gives both sides melee; the target's class differs from the attacker's, but no test
        // here depends on the classes.
        attacker = Bare(CHARACTER_CLASS__NO_CLASS);
        target = Bare(CHARACTER_CLASS__SQUIRE);
        target->m_position = glm::vec3(0.0f);
        target->m_facing = glm::vec3(0.0f, 0.0f, -1.0f);
        attacker->m_position = glm::vec3(0.0f, 0.0f, 2.4f);   // behind the target: no facing penalty
    }
    void TearDown() override
    {
        // Tests point m_selectedSkill at a Skill local to the test body, which is gone by
        // teardown, so the pointer is cleared before the base fixture runs.
        attacker->m_selectedSkill = nullptr;
        CharacterFixture::TearDown();
    }
    std::unique_ptr<Player> Bare(int characterClass)
    {
        auto p = MakeBare(characterClass);
        p->m_attackType = ATTACK_TYPE__MELEE;
        return p;
    }
    // Race -1 is the default case, which the heal test expects to count as living; default
    // overrides leave the roll to the local draws, and every log line of the roll is appended to
    // log.
    AttackRollResult Roll(int race = -1, const AttackOverrides& overrides = {})
    {
        return RollAttack(*attacker, *target, race, random.Source(), overrides, log);
    }
};

constexpr uint32_t kHalf = 0x80000000u;   // draws 49.5

} // namespace

TEST_F(RollFixture, DamageIsDrawnInRangeAndCappedAt200)
{
    const struct {
        int low, high;
        uint32_t value;
        float damage;
    } cases[] = {
        {250, 300, 17, 200.0f},   // the cap
        {10, 20, 0, 10.0f},
        {10, 20, 10, 20.0f},
        {10, 20, 11, 10.0f},      // wraps: 11 mod 11
        {30, 20, 3, 23.0f},       // low above high swaps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        attacker->m_progress.m_baseAttackLow = c.low;
        attacker->m_progress.m_baseAttackHigh = c.high;
        // Each roll takes four draws: damage first, then the hit, spell effect and weapon effect
        // chances in the order the log prints them. For 10..20 the expected damages fit low +
        // value mod 11: 0 gives 10, 10 gives 20, 11 wraps to 10. For 30..20 the bounds swap and 3
        // gives 23.
        random.values = {c.value, kHalf, kHalf, kHalf};
        EXPECT_FLOAT_EQ(Roll().damage, c.damage);
    }
}

TEST_F(RollFixture, SourceValueZeroHitsAtChanceZeroAndFailsEffectChanceZero)
{
    attacker->m_progress.m_baseHitChance = 0.0f;
    Skill skill;
    skill.m_harmful = true;
    skill.m_hitChance = 0.0f;
    skill.m_effectChance = 0.0f;
    skill.m_damageMultiplier = 1.0f;
    attacker->m_selectedSkill = &skill;
    // Four zeros make every chance draw read 0, the boundary case where a 0% hit still succeeds
    // and a 0% effect still fails, as the log lines below show.
    random.values = {0, 0, 0, 0};
    const AttackRollResult r = Roll();
    EXPECT_TRUE(r.hit);
    EXPECT_FALSE(r.spellEffect);
    EXPECT_TRUE(r.weaponEffect);   // no weapon: 100
    EXPECT_EQ(log.str(),
              "Hit percentage chance = 0%, random value (0-100) = 0. Therefore we have hit the target!\n"
              "Spell effect percentage chance = 0%, random value (0-100) = 0. Therefore we have missed the spell "
              "effect!\n"
              "Weapon effect percentage chance = 100%, random value (0-100) = 0. Therefore we have succeeded the "
              "weapon effect!\n");

    // Cleared so that the search below sees only the second roll's lines.
    log.str("");
    attacker->m_selectedSkill = nullptr;
    // With no skill selected, the hit line shows the attacker's base hit chance of 100% on its
    // own.
    attacker->m_progress.m_baseHitChance = 100.0f;
    random.values = {0, 0, 0, 0};
    Roll();
    EXPECT_NE(log.str().find("Hit percentage chance = 100%, random value (0-100) = 0. Therefore we have hit the "
                             "target!"),
              std::string::npos);
}

TEST_F(RollFixture, AHealDamagesUndeadAndHealsTheLiving)
{
    Skill heal;
    heal.m_harmful = false;
    heal.m_damageMultiplier = 1.0f;
    // Equal power bounds fix the amount at 30 whatever the damage draw gives: negative, a heal,
    // for race -1 and humans, and positive, damage, for skeletons and zombies.
    heal.m_powerLow = heal.m_powerHigh = 30;
    attacker->m_selectedSkill = &heal;
    attacker->m_attackType = ATTACK_TYPE__MAGIC;
    const struct {
        int race;
        float damage;
    } cases[] = {{-1, -30.0f}, {CHARACTER_RACE__HUMAN, -30.0f}, {CHARACTER_RACE__SKELETON, 30.0f},
                 {CHARACTER_RACE__ZOMBIE, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        random.values = {0, kHalf, kHalf, kHalf};
        EXPECT_FLOAT_EQ(Roll(c.race).damage, c.damage);
    }
}

TEST_F(RollFixture, AReplayPrintsLocalDrawsAndAppliesTheSendersBoundedValues)
{
    attacker->m_progress.m_baseAttackLow = 10;
    attacker->m_progress.m_baseAttackHigh = 20;
    AttackOverrides sender;
    sender.present = true;
    sender.damage = 17;
    sender.hitChance = 42.0f;
    sender.hit = false;
    sender.spellEffect = false;
    sender.weaponEffect = true;
    // The local draws of 0 would give damage 10 and a hit at chance 42. The result and the log
    // take the sender's 17, its 42% and its miss, while the random value printed is still the
    // local 0.
    random.values = {0, 0, 0, 0};
    AttackRollResult r = Roll(-1, sender);
    EXPECT_FLOAT_EQ(r.damage, 17.0f);
    EXPECT_FALSE(r.hit);
    EXPECT_FALSE(r.spellEffect);
    EXPECT_TRUE(r.weaponEffect);
    EXPECT_EQ(log.str(),
              "Hit percentage chance = 42%, random value (0-100) = 0. Therefore we have missed the target!\n"
              "Spell effect percentage chance = 100%, random value (0-100) = 0. Therefore we have missed the spell "
              "effect!\n"
              "Weapon effect percentage chance = 100%, random value (0-100) = 0. Therefore we have succeeded the "
              "weapon effect!\n");

    // The sent damage is clamped to the local range: 5000 drops to the high value 20; -40 on a
    // living target becomes 0; on a zombie a heal is allowed, so -500 stops at -20.
    const struct {
        int sent;
        int race;
        float applied;
    } bounds[] = {
        {5000, -1, 20.0f},                       // above the local high value
        {-40, -1, 0.0f},                         // a plain hit never heals the living
        {-500, CHARACTER_RACE__ZOMBIE, -20.0f},
    };
    for (const auto& b : bounds) {
        SCOPED_TRACE(b.sent);
        // Cleared so that each case's clamp line is searched for in that case's log alone.
        log.str("");
        sender.damage = b.sent;
        random.values = {0, 0, 0, 0};
        r = Roll(b.race, sender);
        EXPECT_FLOAT_EQ(r.damage, b.applied);
        EXPECT_NE(log.str().find("Replayed damage " + std::to_string(b.sent) + " clamped to"), std::string::npos)
            << log.str();
    }
}

TEST_F(RollFixture, AReplayedDamageIsBoundAfterTheTargetsResistance)
{
    attacker->m_progress.m_baseAttackLow = 10;
    attacker->m_progress.m_baseAttackHigh = 20;
    auto sword = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD);
    sword->elementalType = ELEMENTAL_TYPE__FIRE;
    // A fire sword against a helm with a 50 fire bonus sets the bound at half the local high of
    // 20. A sent 10 stays 10, 20 drops to 10, and -20 is raised to 0.
    attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = sword.get();
    auto helm = MakeItem(EQUIPMENT_TYPE__EQUIP_HEAD);
    helm->SetElementalBonus(ELEMENTAL_TYPE__FIRE, 50.0f);
    target->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = helm.get();
    AttackOverrides sender;
    sender.present = true;
    sender.hit = true;
    const struct {
        int sent;
        float applied;
    } cases[] = {{10, 10.0f}, {20, 10.0f}, {-20, 0.0f}};   // half of the high 20 at most, never a heal
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        sender.damage = c.sent;
        random.values = {0, 0, 0, 0};
        EXPECT_FLOAT_EQ(Roll(-1, sender).damage, c.applied);
    }
    // The sword and helm are owned by unique_ptrs local to this test, so the raw equipment
    // pointers are cleared before those items are destroyed.
    attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
    target->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = nullptr;
}

TEST_F(RollFixture, HitDelayByKindSpeedAndWhirlwind)
{
    Skill whirlwind;
    whirlwind.m_id = "WHIRLWIND";
    auto crossbow = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__CROSSBOW);
    auto bow = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__BOW);
    const struct {
        const char* what;
        int attackType;
        Skill* skill;
        Equipment* weapon;
        int status1, status2;   // -1 none
        float onHit;
        bool impact;
    } cases[] = {
        {"melee", ATTACK_TYPE__MELEE, nullptr, nullptr, -1, -1, 0.435f, true},
        {"Haste melee", ATTACK_TYPE__MELEE, nullptr, nullptr, STATUS_EFFECT__HASTE, -1, 0.2175f, true},
        {"Slow melee", ATTACK_TYPE__MELEE, nullptr, nullptr, STATUS_EFFECT__SLOW, -1, 0.87f, true},
        {"Haste and Slow", ATTACK_TYPE__MELEE, nullptr, nullptr, STATUS_EFFECT__HASTE, STATUS_EFFECT__SLOW, 0.435f,
         true},
        {"whirlwind", ATTACK_TYPE__MELEE, &whirlwind, nullptr, -1, -1, 1.435f, false},
        {"bow over 10", ATTACK_TYPE__RANGED, nullptr, bow.get(), STATUS_EFFECT__HASTE, -1, 1.185f, false},
        {"crossbow over 10", ATTACK_TYPE__RANGED, nullptr, crossbow.get(), -1, -1, 0.75f, false},
        {"magic", ATTACK_TYPE__MAGIC, nullptr, nullptr, STATUS_EFFECT__SLOW, -1, 1.425f, false},
        {"no attack", ATTACK_TYPE__NO_ATTACK, nullptr, nullptr, -1, -1, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        attacker->m_attackType = c.attackType;
        attacker->m_selectedSkill = c.skill;
        attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = c.weapon;
        // Statuses are rebuilt for each case, so a haste or slow from the case before does not
        // carry over.
        attacker->m_statusEffects.clear();
        for (int id : {c.status1, c.status2}) {
            if (id >= 0) {
                attacker->m_statusEffects.push_back(id);
            }
        }
        // The expected values trace the speed step: plain melee gives 0.435, haste halves it to
        // 0.2175, slow doubles it to 0.87, and both together leave 0.435. The whirlwind case
        // expects one second more, 1.435, and the only case without an attack expects 0.
        EXPECT_FLOAT_EQ(HitDelayWithSpeed(*attacker, AttackHitDelay(*attacker, 10.0f)), c.onHit);
        EXPECT_EQ(AttackStartsHitImpact(*attacker), c.impact);
    }
    // The bow and crossbow die with this test, so the attacker's right-hand weapon pointer is
    // reset before they do.
    attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
}

// A character draws from the source the game installs in its context; without one it still draws.
TEST(BattleRandom, CharacterContextDrawsFromTheInstalledSource)
{
    std::deque<uint32_t> script {7u, 42u};
    BattleRandomSource source = [&script] {
        const uint32_t value = script.front();
        script.pop_front();
        return value;
    };
    CharacterContext context;
    // The context holds only a pointer to the source, so source and script must outlive every draw
    // made through it.
    context.random = &source;
    EXPECT_EQ(context.DrawRandom(), 7u);
    EXPECT_EQ(context.DrawRandom(), 42u);

    BattleRandomSource empty;
    context.random = &empty;
    context.DrawRandom();   // an unset source falls back to the game's default draw
    context.random = nullptr;
    // A null source is drawn from as well; no value is checked, only that the draw returns.
    context.DrawRandom();
}
