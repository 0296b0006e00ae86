// The numbers of an attack: damage ranges, hit chance and the selected skill's effect chance.
#include "battle/Player.h"

#include "characters/CharacterEnums.h"
#include "core/MathConstants.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace {

// Values of 0 or less scale like positive ones: dividing only positives made Armor -25 a 26x factor.
float CombatScale200(int value) { return static_cast<float>(value) / 200.0f; }
// Armor 100 gives 0.25, so the damage factor 1 - 0.25 is 0.75. Armor 400 makes the factor 0, and
// higher armor makes it negative, which the final clamp turns into 0 damage.
float CombatScale400(int value) { return static_cast<float>(value) / 400.0f; }

int CombatTruncateNonNegative(float value)
{
    // The cast truncates toward zero (12.9 gives 12, -3.2 gives -3), and any result below 0 then
    // becomes 0.
    const int result = static_cast<int>(value);
    return result < 0 ? 0 : result;
}

} // namespace

int Player::GetDamageStatistic() const
{
    // Classes not listed, including any value outside the enum, add no statistic.
    switch (m_class) {
    case CHARACTER_CLASS__SQUIRE:
    case CHARACTER_CLASS__WARRIOR:
    case CHARACTER_CLASS__KNIGHT:
    case CHARACTER_CLASS__ROBO:
    case CHARACTER_CLASS__MONSTER:
        return GetStrength();
    case CHARACTER_CLASS__RANGER:
    case CHARACTER_CLASS__THIEF:
    case CHARACTER_CLASS__HAWKNIGHT:
    case CHARACTER_CLASS__NINJA:
    case CHARACTER_CLASS__MONK:
    case CHARACTER_CLASS__SAMURAI:
    case CHARACTER_CLASS__PIRATE:
        return GetDexterity();
    case CHARACTER_CLASS__CHEMIST:
    case CHARACTER_CLASS__BLACK_MAGE:
    case CHARACTER_CLASS__WHITE_MAGE:
    case CHARACTER_CLASS__TIME_MAGE:
    case CHARACTER_CLASS__DRUID:
    case CHARACTER_CLASS__NECROMANCER:
    case CHARACTER_CLASS__PRIEST:
    case CHARACTER_CLASS__BARD:
        return GetIntelligence();
    default:
        return 0;
    }
}

int Player::CalculatePhysicalDamage(const Player* target, bool high) const
{
    const Equipment* weapon = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    // Unarmed defaults are 1 low and 5 high, replaced by a monk's 44 and 54 or by the equipped
    // weapon's range.
    int weaponValue = high ? 5 : 1;
    if (weapon) {
        weaponValue = high ? weapon->highDamage : weapon->lowDamage;
    } else if (m_class == CHARACTER_CLASS__MONK) {
        weaponValue = high ? 54 : 44;
    }
    // A class value outside 0 to kCharacterClassCount gets no weapon term at all, leaving only the
    // base attack.
    const bool grouped = m_class >= 0 && m_class < kCharacterClassCount;
    const float term = grouped ? static_cast<float>(weaponValue) * CombatScale200(GetDamageStatistic()) : 0.0f;
    const float armour = 1.0f - CombatScale400(target ? target->GetArmor() : 0);
    const float protect = target && target->HasStatusEffect(STATUS_EFFECT__PROTECT) ? 0.6f : 1.0f;
    const float multiplier = m_selectedSkill ? m_selectedSkill->m_damageMultiplier : 1.0f;
    const int base = high ? m_progress.m_baseAttackHigh : m_progress.m_baseAttackLow;
    // Example: base 10, weapon 20 and strength 50 give 10 + 20*0.25 = 15. Armor 100 makes it
    // 11.25, protect makes it 6.75, and truncation gives 6.
    return CombatTruncateNonNegative(((static_cast<float>(base) + term) * armour) * (multiplier * protect));
}

int Player::CalculateMagicDamage(const Player* target, bool high) const
{
    int power = high ? 5 : 1;
    if (m_selectedSkill) {
        power = high ? m_selectedSkill->m_powerHigh : m_selectedSkill->m_powerLow;
    }
    const float pw = static_cast<float>(power);
    const float own = CombatScale200(GetIntelligence());
    const float theirs = CombatScale200(target ? target->GetIntelligence() : 0);
    const float ward = target && target->HasStatusEffect(STATUS_EFFECT__WARD) ? 0.6f : 1.0f;
    const float multiplier = m_selectedSkill ? m_selectedSkill->m_damageMultiplier : 1.0f;
    // Equal to power times (1 + own - theirs): power 30, own intelligence 100 and target
    // intelligence 50 give 30*1.25 = 37.5, then 22.5 with ward, truncated to 22.
    return CombatTruncateNonNegative(((own * pw + pw) - theirs * pw) * (multiplier * ward));
}

int Player::CalculatePhysicalDamageLow(const Player* target) const { return CalculatePhysicalDamage(target, false); }
int Player::CalculatePhysicalDamageHigh(const Player* target) const { return CalculatePhysicalDamage(target, true); }
int Player::CalculateMagicDamageLow(const Player* target) const { return CalculateMagicDamage(target, false); }
int Player::CalculateMagicDamageHigh(const Player* target) const { return CalculateMagicDamage(target, true); }

float Player::CalculateHitChance(const Player* target) const
{
    float hit = m_selectedSkill ? m_selectedSkill->m_hitChance : m_progress.m_baseHitChance;
    // Facing, shield and defending only count for melee and ranged attacks on a target; a target
    // of itself skips only the facing part.
    if (target && (m_attackType == ATTACK_TYPE__MELEE || m_attackType == ATTACK_TYPE__RANGED)) {
        if (target != this) {
            glm::vec3 toAttacker(m_position.x - target->m_position.x, 0.0f, m_position.z - target->m_position.z);
            // Two characters on one spot have no direction: treat it as facing, the least favourable.
            float angle = 0.0f;
            if (glm::length(toAttacker) > 0.0f) {
                toAttacker = glm::normalize(toAttacker);
                // The angle is between the target's facing and the direction to the attacker. Up
                // to 45 degrees is an attack from the front (-8), under 135 is from the side (-4),
                // and from behind costs nothing.
                const float cosine = std::clamp(glm::dot(toAttacker, target->m_facing), -1.0f, 1.0f);
                angle = std::acos(cosine) * 180.0f / kPi;
            }
            if (angle <= 45.0f) {
                hit -= 8.0f;
            } else if (angle < 135.0f) {
                hit -= 4.0f;
            }
        }
        const Equipment* leftHand = target->m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT];
        if (leftHand && leftHand->weaponClass == WEAPON_CLASS__SHIELD) {
            hit -= 15.0f;
        }
        if (target->m_defending) {
            hit -= 10.0f;
        }
    }
    // Order matters: blindness halves what is left, concentration then overrides to 100, and evade
    // on the target is checked last, so it wins over concentration. Example: 90 from the front
    // against a defending shield bearer gives 57, halved to 28.5 when blind.
    if (HasStatusEffect(STATUS_EFFECT__BLINDNESS)) {
        hit *= 0.5f;
    }
    if (HasStatusEffect(STATUS_EFFECT__CONCENTRATION)) {
        hit = 100.0f;
    }
    if (target && target->HasStatusEffect(STATUS_EFFECT__EVADE)) {
        hit = 0.0f;
    }
    return std::clamp(hit, 0.0f, 100.0f);
}

float Player::GetSelectedSkillEffectChance() const
{
    // Without a selected skill the effect always applies.
    return m_selectedSkill ? m_selectedSkill->m_effectChance : 100.0f;
}
