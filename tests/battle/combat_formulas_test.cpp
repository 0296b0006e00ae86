// The numbers of an attack: physical and magic damage ranges, hit chance and effect chance, each row
// computed by hand from the formulas.
#include "battle/BattleTestSupport.h"
#include "characters/CharacterEnums.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using battletest::CharacterFixture;

namespace {

struct CombatFixture : CharacterFixture {
    // A character with raw stats (level 0 adds no level term), no statuses and no items.
    std::unique_ptr<Player> MakeRaw(int characterClass, int strength, int dexterity, int intelligence, int armor)
    {
        // MakeBare gives a character of the class with nothing equipped; the stats are then
        // overwritten so the expected values depend only on these numbers.
        auto p = MakeBare(characterClass);
        p->m_progress.m_strength = strength;
        p->m_progress.m_dexterity = dexterity;
        p->m_progress.m_intelligence = intelligence;
        p->m_progress.m_armor = armor;
        // A base attack of 15 to 25 is the default range; damage cases replace it with their own
        // base values.
        p->m_progress.m_baseAttackLow = 15;
        p->m_progress.m_baseAttackHigh = 25;
        // A base hit chance of 100 lets the hit-chance cases show each modifier against a round
        // number.
        p->m_progress.m_baseHitChance = 100.0f;
        p->m_defending = false;
        return p;
    }
};

} // namespace

TEST_F(CombatFixture, DamageRangesOfHandComputedCases)
{
    // A weaponLow of -1 marks a case with no weapon equipped, and weaponHigh is then ignored.
    constexpr int kNoWeapon = -1;
    // A multiplier of 0 means no skill is selected, so magic damage is computed with a null
    // selected skill.
    constexpr float kNoSkill = 0.0f;
    const struct {
        const char* what;
        int characterClass;
        int weaponLow, weaponHigh;
        int strength, dexterity, intelligence;
        int baseLow, baseHigh;
        int targetArmor, targetIntelligence;
        // STATUS_EFFECT__PROTECT and STATUS_EFFECT__WARD are the statuses used; the rows show
        // Protect lowering physical damage, from 15 to 27 down to 9 to 16.
        int targetStatus;   // -1 none
        float multiplier;   // 0: no skill selected
        int powerLow, powerHigh;
        int physicalLow, physicalHigh, magicLow, magicHigh;
    } cases[] = {
        {"strength weapon vs armour 40", CHARACTER_CLASS__WARRIOR, 10, 20, 50, 0, 0, 15, 25, 40, 0, -1, kNoSkill,
         0, 0, 15, 27, 1, 5},
        {"same with Protect", CHARACTER_CLASS__WARRIOR, 10, 20, 50, 0, 0, 15, 25, 40, 0, STATUS_EFFECT__PROTECT,
         kNoSkill, 0, 0, 9, 16, 1, 5},
        {"unarmed Monk", CHARACTER_CLASS__MONK, kNoWeapon, 0, 0, 100, 0, 15, 25, 0, 0, -1, kNoSkill, 0, 0, 37, 52,
         1, 5},
        {"unarmed Squire", CHARACTER_CLASS__SQUIRE, kNoWeapon, 0, 100, 0, 0, 15, 25, 0, 0, -1, kNoSkill, 0, 0, 15,
         27, 1, 5},
        {"dexterity group ignores strength", CHARACTER_CLASS__RANGER, 10, 20, 400, 100, 0, 15, 25, 0, 0, -1,
         kNoSkill, 0, 0, 20, 35, 1, 5},
        {"no class has no weapon term", CHARACTER_CLASS__NO_CLASS, 10, 20, 100, 100, 100, 15, 25, 0, 0, -1,
         kNoSkill, 0, 0, 15, 25, 1, 7},
        {"negative armour scales like positive", CHARACTER_CLASS__WARRIOR, kNoWeapon, 0, 0, 0, 0, 16, 32, -25, 0,
         -1, kNoSkill, 0, 0, 17, 34, 1, 5},
        {"negative strength lowers by its scale", CHARACTER_CLASS__WARRIOR, 10, 20, -100, 0, 0, 15, 25, 0, 0, -1,
         kNoSkill, 0, 0, 10, 15, 1, 5},
        {"magic power 20, Intelligence 100 vs 50", CHARACTER_CLASS__BLACK_MAGE, kNoWeapon, 0, 0, 0, 100, 15, 25, 0,
         50, -1, 1.0f, 20, 40, 15, 27, 25, 50},
        {"Ward and multiplier 2", CHARACTER_CLASS__BLACK_MAGE, kNoWeapon, 0, 0, 0, 100, 15, 25, 0, 50,
         STATUS_EFFECT__WARD, 2.0f, 20, 40, 31, 55, 30, 60},
        {"wiser target floors magic at 0", CHARACTER_CLASS__BLACK_MAGE, kNoWeapon, 0, 0, 0, 0, 15, 25, 0, 400, -1,
         kNoSkill, 0, 0, 15, 25, 0, 0},
        {"armour past 400 floors physical at 0", CHARACTER_CLASS__WARRIOR, 10, 20, 50, 0, 0, 15, 25, 800, 0, -1,
         kNoSkill, 0, 0, 0, 0, 1, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new attacker and target, so statuses and equipment cannot carry over
        // between rows.
        auto attacker = MakeRaw(c.characterClass, c.strength, c.dexterity, c.intelligence, 0);
        attacker->m_progress.m_baseAttackLow = c.baseLow;
        attacker->m_progress.m_baseAttackHigh = c.baseHigh;
        // The target is always a Squire with only intelligence and armour set, which are the two
        // defensive values the rows vary.
        auto target = MakeRaw(CHARACTER_CLASS__SQUIRE, 0, 0, c.targetIntelligence, c.targetArmor);
        // The weapon is always created but equipped only when the row has one; its unique_ptr
        // lives until the end of the iteration.
        auto weapon = MakeItem(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD);
        if (c.weaponLow != kNoWeapon) {
            weapon->lowDamage = c.weaponLow;
            weapon->highDamage = c.weaponHigh;
            // The weapon's stat bonuses are zeroed so that only its damage range and the
            // attacker's own stats enter the result.
            weapon->strength = weapon->dexterity = weapon->intelligence = weapon->armor = 0;
            attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = weapon.get();
        }
        if (c.targetStatus >= 0) {
            target->m_statusEffects.push_back(c.targetStatus);
        }
        Skill skill;
        skill.m_damageMultiplier = c.multiplier;
        skill.m_powerLow = c.powerLow;
        skill.m_powerHigh = c.powerHigh;
        // The skill is a local of this iteration, so the pointer is only valid inside the loop
        // body.
        attacker->m_selectedSkill = c.multiplier != kNoSkill ? &skill : nullptr;

        EXPECT_EQ(attacker->CalculatePhysicalDamageLow(target.get()), c.physicalLow);
        EXPECT_EQ(attacker->CalculatePhysicalDamageHigh(target.get()), c.physicalHigh);
        EXPECT_EQ(attacker->CalculateMagicDamageLow(target.get()), c.magicLow);
        EXPECT_EQ(attacker->CalculateMagicDamageHigh(target.get()), c.magicHigh);
        // Both pointers are cleared before the weapon and skill locals are destroyed at the end of
        // the iteration.
        attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
        attacker->m_selectedSkill = nullptr;
    }
}

TEST_F(CombatFixture, HitChanceOfHandComputedCases)
{
    // Here -1, not 0, means no skill, because a skill hit chance of 0 is a valid value.
    constexpr float kNoSkill = -1.0f;
    // FRONT, SIDE and BEHIND index the spots array below; SELF has no spot, because the attacker
    // targets itself.
    enum Where { FRONT, SIDE, BEHIND, SELF };
    const struct {
        const char* what;
        int attackType;
        float baseHit;
        float skillHit;   // kNoSkill: the base hit chance
        Where where;
        bool shield, defending, blind, concentration, evade;
        float expected;
    } cases[] = {
        {"melee from the front", ATTACK_TYPE__MELEE, 100, kNoSkill, FRONT, false, false, false, false, false, 92},
        {"melee from the side", ATTACK_TYPE__MELEE, 100, kNoSkill, SIDE, false, false, false, false, false, 96},
        {"melee from behind", ATTACK_TYPE__MELEE, 100, kNoSkill, BEHIND, false, false, false, false, false, 100},
        {"ranged at a shield, front", ATTACK_TYPE__RANGED, 100, kNoSkill, FRONT, true, false, false, false, false,
         77},
        {"defending, behind", ATTACK_TYPE__MELEE, 100, kNoSkill, BEHIND, false, true, false, false, false, 90},
        {"blind halves after the rest", ATTACK_TYPE__MELEE, 100, kNoSkill, BEHIND, true, true, true, false, false,
         37.5f},
        {"concentration after blind", ATTACK_TYPE__MELEE, 100, kNoSkill, FRONT, true, true, true, true, false, 100},
        {"evade beats concentration", ATTACK_TYPE__MELEE, 100, kNoSkill, BEHIND, false, false, false, true, true, 0},
        {"magic skips facing, shield, defending", ATTACK_TYPE__MAGIC, 100, kNoSkill, FRONT, true, true, false, false,
         false, 100},
        {"magic still halved when blind", ATTACK_TYPE__MAGIC, 100, kNoSkill, FRONT, false, false, true, false, false,
         50},
        {"skill's own hit chance", ATTACK_TYPE__MELEE, 100, 80, SIDE, false, false, false, false, false, 76},
        {"self-aim skips only facing", ATTACK_TYPE__MELEE, 100, kNoSkill, SELF, true, true, false, false, false, 75},
        {"clamped at 0", ATTACK_TYPE__MELEE, 5, kNoSkill, FRONT, true, false, false, false, false, 0},
        {"clamped at 100", ATTACK_TYPE__MELEE, 150, kNoSkill, BEHIND, false, false, false, false, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto attacker = MakeRaw(CHARACTER_CLASS__WARRIOR, 0, 0, 0, 0);
        auto other = MakeRaw(CHARACTER_CLASS__KNIGHT, 0, 0, 0, 0);
        // In the SELF case attacker and target are the same Player, so the target's shield and
        // defending flag are set on the attacker itself.
        Player* target = c.where == SELF ? attacker.get() : other.get();
        attacker->m_attackType = c.attackType;
        attacker->m_progress.m_baseHitChance = c.baseHit;
        Skill skill;
        skill.m_hitChance = c.skillHit;
        attacker->m_selectedSkill = c.skillHit != kNoSkill ? &skill : nullptr;
        target->m_position = glm::vec3(0.0f);
        // The target faces +z from the origin, so the first spot is in front of it, the second to
        // its left side and the third behind it.
        target->m_facing = glm::vec3(0.0f, 0.0f, 1.0f);
        if (c.where != SELF) {
            // The spots include small off-axis parts and differing distances, which the front,
            // side and behind cases must tolerate.
            const glm::vec3 spots[] = {{0.0f, 0.5f, 2.4f}, {-2.4f, 0.0f, 0.3f}, {0.2f, 0.0f, -4.8f}};
            // Only reached for FRONT, SIDE and BEHIND; indexing with SELF would read past the
            // three-element array.
            attacker->m_position = spots[c.where];
        }
        auto shield = MakeItem(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD);
        // The shield goes in the target's left-weapon slot only when the row asks for it.
        target->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = c.shield ? shield.get() : nullptr;
        target->m_defending = c.defending;
        // Blindness and concentration are statuses of the attacker, while evade is a status of the
        // target.
        for (auto [on, id] : {std::pair {c.blind, STATUS_EFFECT__BLINDNESS},
                              std::pair {c.concentration, STATUS_EFFECT__CONCENTRATION}}) {
            if (on) {
                attacker->m_statusEffects.push_back(id);
            }
        }
        if (c.evade) {
            target->m_statusEffects.push_back(STATUS_EFFECT__EVADE);
        }
        // The rows show the order of steps: blindness halves the result after facing, shield and
        // defending are applied, concentration gives 100 even then, and evade gives 0 over
        // concentration.
        EXPECT_FLOAT_EQ(attacker->CalculateHitChance(target), c.expected);
        // The slot is cleared before the shield local is destroyed; when target is the attacker,
        // this also clears the attacker's own slot.
        target->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT] = nullptr;
        attacker->m_selectedSkill = nullptr;
    }
}

TEST_F(CombatFixture, EffectChanceIsTheSkillsOrAHundred)
{
    auto p = MakeRaw(CHARACTER_CLASS__WHITE_MAGE, 0, 0, 0, 0);
    // With no selected skill the effect chance is 100.
    EXPECT_FLOAT_EQ(p->GetSelectedSkillEffectChance(), 100.0f);
    Skill skill;
    skill.m_effectChance = 35.0f;
    p->m_selectedSkill = &skill;
    EXPECT_FLOAT_EQ(p->GetSelectedSkillEffectChance(), 35.0f);
    p->m_selectedSkill = nullptr;
}
