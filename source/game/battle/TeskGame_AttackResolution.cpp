// One attack of one character on one tile: the target, the timing, the dice, resistance, the result the
// target plays out, and the leech and proficiency side effects.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/AttackRolls.h"
#include "battle/ProjectileManager.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameSoundSink.h"
#include "core/HitPause.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "render/ParticleSystem.h"
#include "render/QbtModel.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

constexpr float kChargedActionExtraWait = 1.25f;
// Each landed hit adds this step to one weapon and one armour entry, up to the cap below, so 0
// becomes 100, 200 and then 300, and a fourth hit leaves 300.
constexpr int kProficiencyStep = 100;
constexpr int kProficiencyCap = 300;

// Gives -1 when the target has no record, and that value still goes to RollAttack and
// RaceTakesHealsAsDamage.
int ResolveTargetRace(const Player& target)
{
    const LumexBuddyRecord* record = target.GetLumexBuddyRecord();
    return record ? record->m_race : -1;
}

// The side flags of the hit reaction from where the blow comes relative to the target's facing.
void ResolveHitSides(const glm::vec3& fromTargetToAttacker, const glm::vec3& facing, bool& first, bool& second)
{
    // Both flags stay true when either vector has zero length, for example when the attacker's
    // centre is straight above or at the target's centre.
    first = true;
    second = true;
    glm::vec3 d(fromTargetToAttacker.x, 0.0f, fromTargetToAttacker.z);
    if (glm::length(d) <= 0.0f || glm::length(facing) <= 0.0f) {
        return;
    }
    d = glm::normalize(d);
    const glm::vec3 f = glm::normalize(facing);
    // The clamp keeps acos inside its domain when rounding pushes the dot product just past ±1. A
    // side blow (89 to 91 degrees) sets exactly one flag, and a blow from straight behind (about
    // 180 degrees) clears both. Every other angle keeps both set.
    const float angle = glm::degrees(std::acos(std::clamp(glm::dot(d, f), -1.0f, 1.0f)));
    if (angle >= 89.0f && angle <= 91.0f) {
        // Sign of the horizontal cross product, which tells which side of the facing the attacker
        // is on: facing (0,0,1) with the attacker towards (1,0,0) gives 1·1 − 0·0 = 1, so first is
        // false and second is true.
        const bool right = f.z * d.x - f.x * d.z > 0.0f;
        first = !right;
        second = right;
    } else if (angle >= 179.0f && angle <= 181.0f) {
        first = false;
        second = false;
    }
}

// An index outside [0, size) is ignored, and the table must hold at least size entries.
void GrowProficiency(int32_t* table, int size, int index)
{
    if (index >= 0 && index < size) {
        table[index] = std::min(table[index] + kProficiencyStep, kProficiencyCap);
    }
}

} // namespace

// Nothing is launched when the plan declines, when there is no projectile manager, or when the
// planned type has no models. Otherwise one model of that type is picked at random, and the
// heading is set only if creation returned a projectile.
void TeskGame::LaunchAttackProjectile(Player& attacker, const Player& victim)
{
    const ProjectileLaunch launch = PlanAttackProjectile(attacker, victim);
    if (!launch.launched || !m_projectileManager) {
        return;
    }
    const auto& models = m_projectileManager->GetModels(launch.modelType);
    if (models.empty()) {
        return;
    }
    const std::string& model = models[RandomUInt32() % models.size()]->GetFilePath();
    Projectile* projectile = m_projectileManager->CreateProjectile(
        model, launch.start, launch.end, launch.scale, 1.0f, launch.startDelay, launch.type, launch.arc, launch.tilt,
        &attacker);
    if (projectile) {
        projectile->m_yaw = ProjectileHeading(launch.start, launch.end);
    }
}

// Early refusals return with done untouched, and every other path sets done and m_actedThisTurn.
// With replayed set, the received roll is used as it is: resistance is not applied and nothing is
// sent to the opponent.
void TeskGame::ResolveAttack(Player* attacker, Tile* target, bool& done, bool charged, bool replayed)
{
    // 1. Refusal: no tile, or the own tile without a skill that may aim there.
    if (!attacker || !target || !m_tileManager || !m_characterManager) {
        return;
    }
    Skill* skill = attacker->m_selectedSkill;
    int32_t ax = 0, ay = 0;
    m_tileManager->NodeToGrid(attacker->m_currentNode, ax, ay);
    Tile* ownTile = m_tileManager->GetGridTile(ax, ay);
    // Attacking the attacker's own tile needs a skill with m_targetsSelf; otherwise the call does
    // nothing.
    if (target == ownTile && !(skill && skill->m_targetsSelf)) {
        return;
    }
    const SkillEffect* effect = skill ? skill->m_effect : nullptr;

    // 2. The first character on the tile, when it suits the skill (standing, or knocked out for a revival).
    Player* victim = m_characterManager->GetCharacterOnTile(target);
    const bool knockOutOnly = skill && skill->m_targetsKnockedOutOnly;
    // A knocked-out character counts only for a skill meant for knocked-out targets, and a
    // standing one only for every other attack. On a mismatch the tile is treated as empty.
    if (victim && victim->m_knockedOut != knockOutOnly) {
        victim = nullptr;
    }

    if (!victim) {
        // 12. Tile branch.
        if (effect && effect->m_burst && effect->m_burstOnEmptyTile && m_particleSystem) {
            m_particleSystem->EmitBurst(target->position, *effect->m_burst);
        }
        if (effect && effect->m_movesUserToTarget) {
            attacker->m_position = target->position;
            attacker->m_startPosition = target->position;
            // The move is sent as a skill turn with 0 damage, a hit chance of 100 and every
            // outcome flag true, so the opponent replays the same teleport.
            if (m_multiplayerMatch && !replayed && skill) {
                SendClassSkillTurn(attacker->m_kobitIndex, target->gridCoords[0], target->gridCoords[1], 0, 100.0f,
                                   true, true, true, skill->m_id);
            }
            if (m_gameSounds) {
                m_gameSounds->PlaySound(attacker->BuildSoundEvent(SOUND_EVENT_TYPE__TELEPORT));
            }
        }
        attacker->m_actedThisTurn = true;
        done = true;
        return;
    }

    // Uses the attacker's own tile centre when it exists, so side and direction are measured tile
    // centre to tile centre.
    const glm::vec3 attackerCentre = ownTile ? ownTile->position : attacker->m_position;
    const glm::vec3 targetCentre = target->position;

    // 3. Side of the hit.
    bool sideFirst = true;
    bool sideSecond = true;
    ResolveHitSides(attackerCentre - targetCentre, victim->m_facing, sideFirst, sideSecond);

    // 4. Hit delay and action wait by the attack kind.
    float flightLength = 0.0f;
    float actionWait = 0.0f;
    switch (attacker->m_attackType) {
    case ATTACK_TYPE__MELEE:
        actionWait = 0.75f;
        break;
    case ATTACK_TYPE__RANGED: {
        const glm::vec3 start =
            attacker->m_position + 0.2f * attacker->m_facing - 0.4f * attacker->m_right + glm::vec3(0.0f, 1.5f, 0.0f);
        const glm::vec3 end =
            victim->m_position + glm::vec3(0.0f, victim->m_guiOffset + victim->m_hoverHeight - 0.75f, 0.0f);
        flightLength = glm::length(end - start);
        // A 6-unit flight, for example, gives 0.0835 · 6 + 0.35 ≈ 0.85.
        actionWait = 0.0835f * flightLength + 0.35f;
        break;
    }
    case ATTACK_TYPE__MAGIC:
        actionWait = 1.9f;
        break;
    default:
        break;
    }
    // flightLength stays 0 for melee, magic and other attack kinds.
    float hitDelay = AttackHitDelay(*attacker, flightLength);
    LaunchAttackProjectile(*attacker, *victim);

    // 5. The attacker's animation, or for a charged action the wait the turn flow holds for.
    if (charged) {
        attacker->m_attackWait = actionWait + kChargedActionExtraWait;
    } else {
        attacker->StartAttackAnimation();
    }

    // 6. Hit direction: away from the attacker and upward.
    glm::vec3 away = attackerCentre - targetCentre;
    // The guard avoids normalizing a zero vector, and in that case hitDirection comes out straight
    // up (0,1,0).
    away = glm::length(away) > 0.0f ? glm::normalize(away) : glm::vec3(0.0f);
    const glm::vec3 hitDirection = glm::normalize(away + glm::vec3(0.0f, 1.0f, 0.0f));

    // 7.-9. The dice, or the sender's values of a replay.
    const int race = ResolveTargetRace(*victim);
    AttackOverrides overrides;
    // The received values take effect only when m_useReceivedRoll is set, so a replay reproduces
    // the sender's dice instead of rolling again.
    overrides.present = m_useReceivedRoll;
    overrides.damage = m_receivedDamage;
    overrides.hitChance = m_receivedHitChance;
    overrides.hit = m_receivedHitOverride;
    overrides.spellEffect = m_receivedSpellProcOverride;
    overrides.weaponEffect = m_receivedWeaponProcOverride;
    // Falls back to RandomUInt32 when no battle random source is set.
    const BattleRandomSource random = m_battleRandom ? m_battleRandom : BattleRandomSource(RandomUInt32);
    const AttackRollResult roll = RollAttack(*attacker, *victim, race, random, overrides, std::cout);
    float damage = roll.damage;

    // 10. Concentration is spent, hit or miss.
    attacker->RemoveStatusEffect(STATUS_EFFECT__CONCENTRATION);

    const Equipment* weapon = attacker->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    // With no right-hand weapon the element is 0.
    const int weaponElement = weapon ? weapon->elementalType : 0;
    if (roll.hit) {
        // 11. Outcome of a hit.
        hitDelay = HitDelayWithSpeed(*attacker, hitDelay);
        // A new hit pause starts only when none is running, so hits that land close together don't
        // restart it.
        if (AttackStartsHitImpact(*attacker) && !m_hitPause.active) {
            StartHitPause(m_hitPause, false, false, 0.275f, 0.25f, 0.15f);
        }
        // The damage sent at the end already carries the resistance and the sign flip, so a replay
        // must not apply them a second time.
        if (!replayed) {
            // A skill element other than 0 takes precedence over the weapon's. With 25 resistance,
            // 100 damage becomes 75, and with 100 resistance it becomes 0.
            const int element = skill && skill->m_element != 0 ? skill->m_element : weaponElement;
            const float resistance = victim->GetElementResistance(element);
            const std::string name = GetElementName(element);
            std::cout << "Element used for attack = " << name << "\n";
            std::cout << "resistance to " << name << " is = " << resistance << "\n";
            damage *= 1.0f - resistance / 100.0f;
            const bool poison = weaponElement == ELEMENTAL_TYPE__POISON || (skill && skill->m_element == ELEMENTAL_TYPE__POISON);
            // Poison from the weapon or the skill turns into negative damage for races that take
            // heals as damage.
            if (poison && RaceTakesHealsAsDamage(race)) {
                damage = -damage;
            }
        }
        victim->StartHitReaction(damage, hitDelay, hitDirection, sideFirst, sideSecond, skill, weaponElement,
                                 roll.spellEffect, roll.weaponEffect, false);
        victim->m_attackingCharacter = attacker;

        // Leech weapons and Life Steal skills heal the attacker by the damage dealt.
        auto leech = [&](Skill* healSkill) {
            attacker->m_pendingElement = weaponElement;
            attacker->m_pendingSkillEffectLanded = roll.spellEffect;
            attacker->m_pendingElementEffectLanded = roll.weaponEffect;
            if (attacker->m_pendingResult) {
                return;
            }
            attacker->m_pendingResult = true;
            attacker->m_pendingMiss = false;
            attacker->m_pendingStartHP = attacker->m_progress.m_hp;
            attacker->m_pendingChange = damage;
            attacker->m_pendingDelay = hitDelay;
            attacker->m_pendingDelayTimer = 0.0f;
            attacker->m_pendingDuration = 0.75f;
            attacker->m_pendingElapsed = 0.0f;
            attacker->m_pendingShown = false;
            attacker->m_pendingSkill = healSkill;
        };
        // A leech weapon heals only when the spell effect landed.
        if (weaponElement == ELEMENTAL_TYPE__LEECH && roll.spellEffect) {
            leech(nullptr);
        }
        if (effect) {
            for (int status : effect->m_statusEffects) {
                if (status == STATUS_EFFECT__LIFE_STEAL) {
                    leech(skill);
                }
            }
        }

        // Practice with the weapon and the armour.
        GrowProficiency(attacker->m_progress.m_weaponProficiency, kWeaponClassTableSize,
                        weapon ? weapon->weaponClass : WEAPON_CLASS__BARE_HANDS);
        GrowProficiency(victim->m_progress.m_armorProficiency, kArmorClassTableSize, victim->GetAllowedArmorClass());
    } else {
        // A miss fills in the victim's pending result without touching m_pendingChange or
        // m_pendingDuration.
        victim->m_pendingMiss = true;
        victim->m_pendingResult = true;
        victim->m_pendingDelayTimer = 0.0f;
        victim->m_pendingDelay = hitDelay;
        victim->m_pendingShown = false;
        victim->m_pendingElement = 0;
        victim->m_pendingSkillEffectLanded = false;
        victim->m_pendingElementEffectLanded = false;
    }
    // The burst plays on a hit and on a miss alike.
    if (effect && effect->m_burst && m_particleSystem) {
        m_particleSystem->EmitBurst(target->position, *effect->m_burst);
    }
    // The opponent's client replays this resolution with these values.
    if (m_multiplayerMatch && !replayed) {
        const int32_t x = target->gridCoords[0];
        const int32_t y = target->gridCoords[1];
        // Truncates toward zero, so 74.6 is sent as 74.
        const int32_t dealt = static_cast<int32_t>(damage);
        if (skill) {
            SendClassSkillTurn(attacker->m_kobitIndex, x, y, dealt, roll.hitChance, roll.hit, roll.spellEffect,
                               roll.weaponEffect, skill->m_id);
        } else {
            // Without a skill, effect is null, so this early return skips only the move-after
            // check.
            SendAttackTurn(attacker->m_kobitIndex, x, y, dealt, roll.hitChance, roll.hit, roll.spellEffect,
                           roll.weaponEffect);
            attacker->m_actedThisTurn = true;
            done = true;
            return;
        }
    }
    // The skill lets the attacker still move in this turn after acting.
    if (effect && effect->m_userMayMoveAfter) {
        attacker->m_canMove = true;
    }
    attacker->m_actedThisTurn = true;
    done = true;
}
