/*
 * Rolls one attack's damage and its hit, spell-effect and weapon-effect outcomes, and works out
 * the delay, hit-impact start and projectile that go with it. RollAttack gets a damage range from
 * AttackDamageRange and spends one random value on the damage, but only when the attack kind has a
 * range. It then spends three chance draws, in the fixed order hit, spell, weapon, whether or not
 * overrides are present, so a replay advances the source as far as a local roll does. With
 * overrides, the sender's numbers replace the local results after the local range bounds them. The
 * log still prints the local draws.
 */
#include "battle/AttackRolls.h"

#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace {

// Upper limit of a rolled damage value. It also bounds the damage a replay may carry.
constexpr int kAttackDamageCap = 200;

// Low and high of the formulas of the attacker's kind; false for a kind without a roll.
bool AttackDamageRange(const Player& attacker, const Player& target, int& low, int& high)
{
    switch (attacker.m_attackType) {
    case ATTACK_TYPE__MELEE:
    case ATTACK_TYPE__RANGED:
        low = attacker.CalculatePhysicalDamageLow(&target);
        high = attacker.CalculatePhysicalDamageHigh(&target);
        break;
    case ATTACK_TYPE__MAGIC:
    case ATTACK_TYPE__NO_ATTACK:
        low = attacker.CalculateMagicDamageLow(&target);
        high = attacker.CalculateMagicDamageHigh(&target);
        break;
    default:
        return false;
    }
    // Swapping keeps the modulo span in RollAttack from wrapping when a formula gives low above
    // high.
    if (high < low) {
        std::swap(low, high);
    }
    return true;
}

// The noun is picked from the first letter of what: "Hit" names the target, "Spell effect" the
// spell effect, and anything else the weapon effect. A failed roll always prints "missed",
// whatever yes is.
void PrintRollLine(std::ostream& log, const char* what, float chance, float draw, bool success, const char* yes)
{
    log << what << " percentage chance = " << chance << "%, random value (0-100) = " << draw
        << ". Therefore we have " << (success ? yes : "missed") << " the "
        << (what[0] == 'H' ? "target" : what[0] == 'S' ? "spell effect" : "weapon effect") << "!\n";
}

} // namespace

bool RaceTakesHealsAsDamage(int race)
{
    return race == CHARACTER_RACE__ZOMBIE || race == CHARACTER_RACE__SKELETON;
}

// The 32-bit value is scaled into [0, 1) and then stretched to 99. For example, random() = 2^31
// gives 0.5 and a draw of 49.5.
float DrawChance(const BattleRandomSource& random)
{
    const float u = static_cast<float>(random()) * (1.0f / 4294967296.0f);
    return u * 99.0f;
}

AttackRollResult RollAttack(const Player& attacker, const Player& target, int targetRace,
                            const BattleRandomSource& random, const AttackOverrides& overrides, std::ostream& log)
{
    AttackRollResult result;
    const Skill* skill = attacker.m_selectedSkill;
    int low = 0;
    int high = 0;
    const bool rolled = AttackDamageRange(attacker, target, low, high);
    if (rolled) {
        // Works in unsigned arithmetic so the span high - low + 1 stays positive. For example, low
        // 10, high 14 and random() 23 give 23 % 5 = 3 and a roll of 13.
        uint32_t roll = static_cast<uint32_t>(low) +
                        random() % (static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
        int value = static_cast<int32_t>(roll);
        // A value that reads negative after the cast back to signed becomes 1, so a roll never
        // yields a heal by itself.
        if (value < 0) {
            value = 1;
        }
        result.damage = static_cast<float>(std::min(value, kAttackDamageCap));
        // A non-harmful skill heals, and heals are negative damage, unless the target is undead,
        // which takes them as damage.
        if (skill && !skill->m_harmful && !RaceTakesHealsAsDamage(targetRace)) {
            result.damage = -result.damage;
        }
    }

    const Equipment* weapon = attacker.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    result.hitChance = attacker.CalculateHitChance(&target);
    const float spellChance = attacker.GetSelectedSkillEffectChance();
    // Without a right-hand weapon the chance is 100, and since a draw never exceeds 99, the weapon
    // roll then always succeeds.
    const float weaponChance = weapon ? weapon->effectChance : 100.0f;
    // All three draws are made here, even for a replay, so the random source advances by the same
    // count either way.
    const float draws[3] = {DrawChance(random), DrawChance(random), DrawChance(random)};
    // Hit compares with >=, while the two effect rolls need strictly more than the draw.
    result.hit = result.hitChance >= draws[0];
    result.spellEffect = spellChance > draws[1];
    result.weaponEffect = weaponChance > draws[2];

    if (overrides.present) {
        // The sender's damage comes from a peer: keep it within what these rules allow this attack,
        // after the target's resistance to the attack's element.
        const int element = skill && skill->m_element != 0 ? skill->m_element : weapon ? weapon->elementalType : 0;
        const float kept = 1.0f - target.GetElementResistance(element) / 100.0f;
        // The bound is the capped high value scaled by what resistance leaves, truncated. For
        // example, high 50 and resistance 20 give kept 0.8 and a bound of 40, so a sent 55 becomes
        // 40. With no rolled range the bound is 0 and any sent damage becomes 0.
        const int bound = rolled ? static_cast<int>(static_cast<float>(std::min(high, kAttackDamageCap)) * kept) : 0;
        int damage = overrides.damage;
        const bool healing = skill && !skill->m_harmful && !RaceTakesHealsAsDamage(targetRace);
        const bool poisonUndead = RaceTakesHealsAsDamage(targetRace);   // a Poison hit may turn it into a heal
        // A negative value (a heal) is only kept for a healing skill or an undead target. A
        // healing skill cannot carry positive damage either.
        if (damage < 0 && !healing && !poisonUndead) {
            damage = 0;
        } else if (damage > 0 && healing) {
            damage = 0;
        }
        damage = std::clamp(damage, -bound, bound);
        // Only an altered value is logged, so an in-range replay prints nothing extra.
        if (damage != overrides.damage) {
            log << "Replayed damage " << overrides.damage << " clamped to " << damage << "\n";
        }
        result.damage = static_cast<float>(damage);
        result.hitChance = std::clamp(overrides.hitChance, 0.0f, 100.0f);
        result.hit = overrides.hit;
        result.spellEffect = overrides.spellEffect;
        result.weaponEffect = overrides.weaponEffect;
    }

    // Spell and weapon lines print the local chances beside the sender's outcomes when overrides
    // are present.
    PrintRollLine(log, "Hit", result.hitChance, draws[0], result.hit, "hit");
    PrintRollLine(log, "Spell effect", spellChance, draws[1], result.spellEffect, "succeeded");
    PrintRollLine(log, "Weapon effect", weaponChance, draws[2], result.weaponEffect, "succeeded");
    return result;
}

// Examples: a melee hit waits 0.435 s and a whirlwind 1.435 s. A bow over flight length 10 gives
// 0.0835 × 10 + 0.35 = 1.185 s, a crossbow 0.04 × 10 + 0.35 = 0.75 s.
float AttackHitDelay(const Player& attacker, float flightLength)
{
    const Skill* skill = attacker.m_selectedSkill;
    switch (attacker.m_attackType) {
    case ATTACK_TYPE__MELEE:
        return skill && skill->m_id == "WHIRLWIND" ? 1.435f : 0.435f;
    case ATTACK_TYPE__RANGED: {
        const Equipment* weapon = attacker.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
        const int weaponClass = weapon ? weapon->weaponClass : -1;
        const bool straight = weaponClass == WEAPON_CLASS__CROSSBOW || weaponClass == WEAPON_CLASS__PISTOL ||
                              weaponClass == WEAPON_CLASS__WAND || weaponClass == WEAPON_CLASS__MUSICAL_INSTRUMENT;
        return (straight ? 0.04f : 0.0835f) * flightLength + 0.35f;
    }
    case ATTACK_TYPE__MAGIC:
        return 1.425f;
    default:
        return 0.0f;
    }
}

// With both Haste and Slow the two factors cancel and the delay is unchanged.
float HitDelayWithSpeed(const Player& attacker, float delay)
{
    if (attacker.m_attackType != ATTACK_TYPE__MELEE) {
        return delay;
    }
    if (attacker.HasStatusEffect(STATUS_EFFECT__HASTE)) {
        delay *= 0.5f;
    }
    if (attacker.HasStatusEffect(STATUS_EFFECT__SLOW)) {
        delay *= 2.0f;
    }
    return delay;
}

bool AttackStartsHitImpact(const Player& attacker)
{
    const Skill* skill = attacker.m_selectedSkill;
    return attacker.m_attackType == ATTACK_TYPE__MELEE && !(skill && skill->m_id == "WHIRLWIND");
}

namespace {

// Matches the exact name or any id ending in "_SNOWBALL_LAUNCHER". An id such as
// "XSNOWBALL_LAUNCHER", with no underscore before the name, does not match.
bool IsSnowballLauncher(const Equipment& weapon)
{
    // Catalogue keys carry a rarity prefix ("GUN_LEGENDARY_SNOWBALL_LAUNCHER").
    static const std::string kName = "SNOWBALL_LAUNCHER";
    const std::string& id = weapon.equipmentId;
    return id == kName ||
           (id.size() > kName.size() && id.compare(id.size() - kName.size(), kName.size(), kName) == 0 &&
            id[id.size() - kName.size() - 1] == '_');
}

} // namespace

ProjectileLaunch PlanAttackProjectile(const Player& attacker, const Player& target)
{
    ProjectileLaunch launch;
    const Skill* skill = attacker.m_selectedSkill;
    const int skillProjectile = skill && skill->m_effect ? skill->m_effect->m_projectileType : PROJECTILE_TYPE__NONE;
    // Aims at the target's body: its position raised by its GUI offset and hover height, less
    // 0.75.
    const glm::vec3 body =
        target.m_position + glm::vec3(0.0f, target.m_guiOffset + target.m_hoverHeight - 0.75f, 0.0f);
    if (attacker.m_attackType == ATTACK_TYPE__RANGED) {
        launch.launched = true;
        // The ranged start point sits 0.2 ahead, 0.4 to the left (against m_right) and 1.5 up from
        // the attacker.
        launch.start = attacker.m_position + 0.2f * attacker.m_facing - 0.4f * attacker.m_right +
                       glm::vec3(0.0f, 1.5f, 0.0f);
        launch.end = body;
        // The ranged defaults are an arcing, tilting arrow. The weapon switch below only changes
        // modelType, scale and arc, so type stays the arrow for every ranged attack.
        launch.modelType = PROJECTILE_TYPE__ARROW;
        launch.type = PROJECTILE_TYPE__ARROW;
        launch.scale = 0.05f;
        launch.arc = true;
        launch.tilt = true;
        launch.startDelay = 0.35f;
        const Equipment* weapon = attacker.m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
        switch (weapon ? weapon->weaponClass : -1) {
        case WEAPON_CLASS__CROSSBOW:
            launch.arc = false;
            break;
        case WEAPON_CLASS__PISTOL:
            launch.arc = false;
            if (IsSnowballLauncher(*weapon)) {
                launch.modelType = PROJECTILE_TYPE__SNOWBALL;
                launch.scale = 0.02f;
            } else {
                launch.modelType = PROJECTILE_TYPE__BULLET;
                launch.scale = 0.012f;
            }
            break;
        case WEAPON_CLASS__MUSICAL_INSTRUMENT:
            launch.arc = false;
            launch.modelType = PROJECTILE_TYPE__NOTE;
            launch.scale = 0.035f;
            break;
        case WEAPON_CLASS__WAND:
            launch.arc = false;
            launch.modelType = PROJECTILE_TYPE__FIREBALL;
            launch.scale = 0.03f;
            break;
        default:
            break;
        }
        // A skill projectile replaces only the model, and only when it lies inside the
        // ProjectileType range.
        if (skillProjectile > PROJECTILE_TYPE__NONE && skillProjectile < kProjectileTypeCount) {
            launch.modelType = skillProjectile;
        }
        return launch;
    }
    if (attacker.m_attackType == ATTACK_TYPE__MAGIC && skillProjectile > PROJECTILE_TYPE__NONE &&
        skillProjectile < kProjectileTypeCount) {
        const SkillEffect& effect = *skill->m_effect;
        launch.launched = true;
        launch.modelType = skillProjectile;
        launch.type = skillProjectile;
        launch.end = body;
        // The start is either 5 above the target's body or at the attacker's position raised by
        // the target's own GUI offset and hover height plus 0.25.
        launch.start = effect.m_projectileFromAbove
                           ? body + glm::vec3(0.0f, 5.0f, 0.0f)
                           : attacker.m_position +
                                 glm::vec3(0.0f, target.m_guiOffset + target.m_hoverHeight + 0.25f, 0.0f);
        launch.scale = effect.m_projectileScale;
        launch.startDelay = 1.0f;
        launch.arc = effect.m_projectileArc;
        launch.tilt = effect.m_projectilePitches;
    }
    return launch;
}

// atan2(dx, dz) gives the angle from +z, in [-180, 180], which 180 shifts into [0, 360]. For
// example, flying toward +z gives 180 and toward +x gives 270.
float ProjectileHeading(const glm::vec3& start, const glm::vec3& end)
{
    const glm::vec3 d = end - start;
    return glm::degrees(std::atan2(d.x, d.z)) + 180.0f;
}
