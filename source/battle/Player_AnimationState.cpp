// The animation state of a character: the idle switch, attack choice and phases, the action clock,
// defending and the three charges, jump, moving, hit reaction and the knock-out fall. The eased pose
// values and part matrices of these phases are written by the pose layers; here the flags, phases,
// timers, lengths, transitions and sounds.
#include "battle/Player.h"
#include "animation/PhaseClock.h"
#include "AudioManager/SoundEvent.h"
#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "party/TurnQueuePanel.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <glm/geometric.hpp>

#include <limits>

namespace {

// Sound event ids handed to BuildSoundEvent; kJumpActionJump is written into the jump event's
// jumpActionType before it plays.
constexpr int kSoundDefense = 14;
constexpr int kSoundJump = 16;
constexpr int kSoundAttackStart = 18;
constexpr int kSoundChargeAbility = 24;
constexpr int kJumpActionJump = 0;

// Values stored in m_animationState; the three charge values are also kept in m_chargeAnimation,
// and SetMoving switches on them to restart the matching charge, so they must stay distinct.
constexpr int kAnimIdle = 1;
constexpr int kAnimRunning = 2;
constexpr int kAnimJumping = 3;
constexpr int kAnimSwordAttack = 4;
constexpr int kAnimSpearAttack = 5;
constexpr int kAnimDaggerStab = 6;
constexpr int kAnimBowAttack = 7;
constexpr int kAnimRoundKick = 8;
constexpr int kAnimSpellAttack = 9;
constexpr int kAnimUnarmed = 10;
constexpr int kAnimPressurePoint = 11;
constexpr int kAnimAmbushThrow = 12;
constexpr int kAnimChargeSword = 14;
constexpr int kAnimChargeBow = 15;
constexpr int kAnimChargeSpell = 16;
constexpr int kAnimDefending = 17;
constexpr int kAnimHitReaction = 18;

// Compares by id, and a null skill never matches, so callers can test m_selectedSkill without
// checking it for null first.
bool SkillIs(const Skill* skill, const char* id)
{
    return skill && skill->m_id == id;
}

// A no-attack action with one of these skills keeps whatever animation state it had, instead of
// switching to the ambush throw.
bool IsCompanionSweepSkill(const Skill* skill)
{
    return SkillIs(skill, "EAGLE_SKILL_1") || SkillIs(skill, "BAT_SKILL_1") || SkillIs(skill, "PARROT_SKILL_1");
}

// Gives -1 for an empty slot; UpdateMeleeAttackAnimation treats -1 as unarmed and sends it to an
// attack document.
int WeaponClassIn(Equipment* const* equipment, int slot)
{
    return equipment[slot] ? equipment[slot]->weaponClass : -1;
}

// A value eased with EaseInOutQuad over a phase, its end value once the phase is full.
float PhaseEnd(float timer, float start, float end, float length)
{
    // Clamped at the end: with start -10, end 10 and length 0.2, the ease runs from -10 with a
    // change of 20, and any timer of 0.2 or more returns exactly 10, so a timer that overshot the
    // phase gives the end value.
    return timer >= length ? end : EaseInOutQuad(timer, start, end - start, length);
}

// The bow and casting poses: raise over the pose duration, hold for holdFactor times it, lower over
// it. True in the update that ends the lowering (the phase is back at 0).
bool AdvanceRaiseHoldLower(Player& p, float holdFactor, float dt, bool bow)
{
    // Phase 1, the hold, lasts holdFactor times the pose duration, while raise (0) and lower (2)
    // last one duration each; with the 0.25 s duration a bow (factor 3) takes 0.25 + 0.75 + 0.25 =
    // 1.25 s.
    const float length = p.m_attackPhase == 1 ? holdFactor * p.m_weaponPoseDuration : p.m_weaponPoseDuration;
    const bool ran = AdvancePhaseClock(p.m_weaponPoseTimer, length, dt);
    if (ran) {
        // Easing runs only while the phase clock is still running, but the pose is written on
        // every update, so the last eased values stay applied in the update that ends a phase.
        p.EaseRaiseHoldLower(p.m_attackPhase, bow);
    }
    if (bow) {
        p.WriteBowPose(true);
    } else {
        p.WriteSpellCastPose();
    }
    // Nothing advances while the clock runs; each finished phase steps 0 to 1 to 2, and finishing
    // phase 2 wraps back to 0 and reports the whole pose done.
    if (ran) {
        return false;
    }
    if (p.m_attackPhase < 2) {
        ++p.m_attackPhase;
        return false;
    }
    p.m_attackPhase = 0;
    return true;
}

} // namespace

void Player::SetIdleAnimation(bool on)
{
    // Only a switch from off to on resets the idle layer; asking for idle while it is already on
    // changes nothing, so the fade-in and breathing cycle are not restarted.
    if (!m_idleOn) {
        if (!on) {
            return;
        }
        m_idleFadeInTimer = 0.0f;
        m_idleFadeInDuration = 0.25f;
        // The settle starts from the current motion amplitude so the body eases down from the
        // movement it had.
        m_settleAmplitude = m_motionAmplitude;
        m_settleTimer = 0.0f;
        m_breathingTimer = 0.0f;
        m_breathingPhase = 0;
        m_headTilt = 0.0f;
        m_chestScale = 1.0f;
        // The first breathing phase gets a random length factor, so characters entering idle in
        // the same update do not breathe in step.
        m_breathingDurationFactor = RandomFraction();
        // Entering idle drops any attack flag still set, so IsActionRunning then depends on the
        // action clock alone.
        m_attackAnimationRunning = false;
        m_animationState = kAnimIdle;
        m_idleOn = true;
        return;
    }
    if (!on) {
        // Leaving idle gives the buddy a 0.4 s path delay, only when the buddy and its record both
        // exist; a request to leave idle while already off is ignored.
        if (m_hasLumexBuddy && m_lumexBuddy && m_lumexBuddy->m_record) {
            m_lumexBuddy->m_pathDelay = 0.4f;
        }
        m_idleOn = false;
    }
}

// ---- attacks ----

void Player::StartAttackAnimation()
{
    // Ignored while an attack already runs or the character is airborne, so a repeated request
    // cannot restart the phases halfway.
    if (m_attackAnimationRunning || IsAirborne()) {
        return;
    }
    m_attackAnimationRunning = true;
    SetIdleAnimation(false);
    m_rightWeapon.m_trailOn = true;
    m_leftWeapon.m_trailOn = true;
    LoadAttackDocuments();

    // weapon is -1 when the right hand is empty, which is the same case as hasWeapon being false.
    const int weapon = WeaponClassIn(m_equipment, EQUIPMENT_TYPE__WEAPON_RIGHT);
    const bool hasWeapon = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] != nullptr;
    // Shared start for the sword, bow and cast poses: phase 0 with a 0.25 s first phase on the
    // weapon-pose clock; only the sword clears the arm and torso angles, the bow and spell start
    // from the angles they have.
    auto startWeaponPose = [this](bool clearAngles) {
        m_attackPhase = 0;
        m_weaponPoseTimer = 0.0f;
        m_weaponPoseDuration = 0.25f;
        if (clearAngles) {
            m_armPitch = m_armYaw = m_armRoll = m_torsoTwist = m_torsoLean = 0.0f;
        }
    };
    // The order of the checks decides the state: a spear wins over the monk and ninja skills, and
    // those skills win over the unarmed, dagger and bare-hands cases; UpdateMeleeAttackAnimation
    // repeats this order to pick its driver.
    switch (m_attackType) {
    case ATTACK_TYPE__MELEE:
        // The spear runs on its own clock and phase fields, read by UpdateSpearThrustAnimation,
        // starting with a 0.175 s phase.
        if (hasWeapon && weapon == WEAPON_CLASS__SPEAR) {
            m_spearTimer = 0.0f;
            m_spearPhaseLength = 0.175f;
            m_spearPhase = 0;
            m_spearThrust = 0.0f;
            m_animationState = kAnimSpearAttack;
        } else if (m_class == CHARACTER_CLASS__MONK && SkillIs(m_selectedSkill, "CYCLONE_KICK")) {
            m_animationState = kAnimRoundKick;
        } else if (m_class == CHARACTER_CLASS__NINJA && SkillIs(m_selectedSkill, "PRESSURE_POINT")) {
            m_animationState = kAnimPressurePoint;
        } else if (m_class == CHARACTER_CLASS__NINJA && SkillIs(m_selectedSkill, "AMBUSH")) {
            m_animationState = kAnimAmbushThrow;
        } else if (!hasWeapon) {
            // An empty hand alternates between uppercut and front kick on each attack, while the
            // bare-hands weapon class always takes the uppercut.
            m_unarmedUppercut = !m_unarmedUppercut;
            m_animationState = kAnimUnarmed;
        } else if (weapon == WEAPON_CLASS__DAGGER) {
            m_animationState = kAnimDaggerStab;
        } else if (weapon == WEAPON_CLASS__BARE_HANDS) {
            m_unarmedUppercut = true;
            m_animationState = kAnimUnarmed;
        } else {
            startWeaponPose(true);
            m_animationState = kAnimSwordAttack;
        }
        break;
    case ATTACK_TYPE__RANGED:
        startWeaponPose(false);
        m_animationState = kAnimBowAttack;
        break;
    case ATTACK_TYPE__MAGIC:
        // The robotic arms play an attack document, so no weapon pose is started for them.
        if (m_class == CHARACTER_CLASS__ROBO && SkillIs(m_selectedSkill, "ROBOTIC_ARMS")) {
            // The arms reach from the robot to the tile the action is aimed at.
            m_animationVariables.clear();
            const CharacterContext* context = GetContext();
            if (const Tile* target = context ? context->GetPendingActionTile() : nullptr) {
                const glm::vec2 apart(target->position.x - m_position.x, target->position.z - m_position.z);
                // Horizontal distance in x and z to the tile, less 0.75: a tile 3 units away gives
                // 2.25. Without a context or a pending tile the map stays empty after the clear.
                m_animationVariables["targetDistance"] = glm::length(apart) - 0.75f;
                m_animationVariables["targetVerticalOffset"] = target->position.y - m_position.y;
            }
        } else if (!(m_class == CHARACTER_CLASS__BARD && m_selectedSkill &&
                     weapon == WEAPON_CLASS__MUSICAL_INSTRUMENT && !m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT])) {
            startWeaponPose(false);
        }
        m_animationState = kAnimSpellAttack;
        break;
    case ATTACK_TYPE__NO_ATTACK:
        if (!IsCompanionSweepSkill(m_selectedSkill)) {
            m_animationState = kAnimAmbushThrow;
        }
        break;
    default:
        break;
    }
    // The start sound plays for every started attack, whichever branch chose the state, including
    // sweep skills that left the state alone.
    PlaySoundEvent(BuildSoundEvent(kSoundAttackStart));
}

void Player::FinishAttackAnimation()
{
    // Also turns idle back on, which resets the idle layer, because every started attack switched
    // it off.
    m_attackAnimationRunning = false;
    m_rightWeapon.m_trailOn = false;
    m_leftWeapon.m_trailOn = false;
    SetIdleAnimation(true);
}

bool Player::IsActionRunning() const
{
    // Busy while either the attack animation plays or the action clock is short of its duration;
    // both must end for the action to count as finished.
    return m_attackAnimationRunning || m_actionTimer < m_actionDuration;
}

void Player::SetActionDuration(const Player* target, bool extra)
{
    // Attack types not listed, and a ranged attack with no target, keep a base of 0.
    float base = 0.0f;
    switch (m_attackType) {
    case ATTACK_TYPE__MELEE:
        base = 1.25f;
        break;
    case ATTACK_TYPE__RANGED:
        if (target) {
            // The shot starts 0.2 ahead, 0.4 to the left and 1.5 up, and aims at the target raised
            // by its hover and GUI offsets less 0.75; the time grows 0.0825 s per unit, so 10
            // units apart gives 0.825 + 1 = 1.825 s.
            const glm::vec3 origin = m_position + 0.2f * m_facing - 0.4f * m_right + glm::vec3(0.0f, 1.5f, 0.0f);
            const glm::vec3 aim = target->m_position +
                                  glm::vec3(0.0f, target->m_hoverHeight + target->m_guiOffset - 0.75f, 0.0f);
            base = 0.0825f * glm::length(aim - origin) + 1.0f;
        }
        break;
    case ATTACK_TYPE__MAGIC:
        base = 1.9f;
        break;
    case ATTACK_TYPE__NO_ATTACK:
        base = 1.0f;
        break;
    default:
        break;
    }
    m_actionTimer = 0.0f;
    // extra adds 1.25 s, so a magic action with extra lasts 3.15 s; resetting the timer makes
    // IsActionRunning true again for any positive duration.
    m_actionDuration = extra ? base + 1.25f : base;
}

void Player::UpdateMeleeAttackAnimation(float dt)
{
    if (!m_attackAnimationRunning) {
        return;
    }
    const int weapon = WeaponClassIn(m_equipment, EQUIPMENT_TYPE__WEAPON_RIGHT);
    // Checked first, matching the first branch of StartAttackAnimation, so a spear always runs the
    // thrust phases.
    if (weapon == WEAPON_CLASS__SPEAR) {
        UpdateSpearThrustAnimation(dt);
        return;
    }
    // These are the cases StartAttackAnimation gave a document-driven state, with -1 meaning an
    // empty right hand; all other melee weapons fall through to the sword swing.
    const bool document = (m_class == CHARACTER_CLASS__MONK && SkillIs(m_selectedSkill, "CYCLONE_KICK")) ||
                          (m_class == CHARACTER_CLASS__NINJA && (SkillIs(m_selectedSkill, "PRESSURE_POINT") ||
                                                                 SkillIs(m_selectedSkill, "AMBUSH"))) ||
                          weapon == -1 || weapon == WEAPON_CLASS__DAGGER || weapon == WEAPON_CLASS__BARE_HANDS;
    if (document) {
        // By default the uppercut toggle picks between uppercut and front kick; the skills
        // override it, then the dagger. A bare-hands weapon reaches the toggle, which
        // StartAttackAnimation set to true.
        int played = m_unarmedUppercut ? ATTACK_DOCUMENT__UPPERCUT : ATTACK_DOCUMENT__FRONTKICK;
        if (m_class == CHARACTER_CLASS__MONK && SkillIs(m_selectedSkill, "CYCLONE_KICK")) {
            played = ATTACK_DOCUMENT__ROUNDKICK;
        } else if (m_class == CHARACTER_CLASS__NINJA && SkillIs(m_selectedSkill, "PRESSURE_POINT")) {
            played = ATTACK_DOCUMENT__TOUCH;
        } else if (m_class == CHARACTER_CLASS__NINJA && SkillIs(m_selectedSkill, "AMBUSH")) {
            played = ATTACK_DOCUMENT__THROW;
        } else if (weapon == WEAPON_CLASS__DAGGER) {
            played = ATTACK_DOCUMENT__DAGGERSTAB;
        }
        // PlayAttackDocument returning false is taken as the document having ended.
        if (!PlayAttackDocument(played, dt)) {
            FinishAttackAnimation();
        }
        return;
    }
    UpdateSwordSwingAnimation(dt);
}

void Player::UpdateSwordSwingAnimation(float dt)
{
    const bool ran = AdvancePhaseClock(m_weaponPoseTimer, m_weaponPoseDuration, dt);
    if (ran) {
        EaseSwordSwing();
    }
    WriteSwordSwingPose();
    if (ran) {
        return;
    }
    // Phase lengths are 0.25 s (set at start), 0.1, 0.15 and 0.35 s, 0.85 s in all; the trails
    // switch off as the last phase begins.
    switch (m_attackPhase) {
    case 0:
        m_attackPhase = 1;
        m_weaponPoseDuration = 0.1f;
        break;
    case 1:
        m_attackPhase = 2;
        m_weaponPoseDuration = 0.15f;
        break;
    case 2:
        m_attackPhase = 3;
        m_weaponPoseDuration = 0.35f;
        m_rightWeapon.m_trailOn = false;
        m_leftWeapon.m_trailOn = false;
        break;
    // The swing ends without FinishAttackAnimation: the character goes idle only when its move
    // direction is shorter than 0.001, otherwise it returns to running.
    default:
        m_weaponPoseDuration = 0.25f;
        m_attackPhase = 0;
        m_attackAnimationRunning = false;
        if (glm::length(m_moveDirection) < 0.001f) {
            SetIdleAnimation(true);
        } else {
            m_animationState = kAnimRunning;
        }
        // A pending request starts the next swing at once; this works because
        // m_attackAnimationRunning was cleared just above.
        if (m_animationRequested) {
            StartAttackAnimation();
        }
        break;
    }
}

void Player::UpdateSpearThrustAnimation(float dt)
{
    const bool ran = AdvancePhaseClock(m_spearTimer, m_spearPhaseLength, dt);
    if (ran) {
        EaseSpearThrust();
    }
    WriteSpearThrustPose();
    if (ran) {
        return;
    }
    // Phase lengths are 0.175, 0.175 (phase 1 keeps the first length), 0.35 and 0.35 s, 1.05 s in
    // all.
    switch (m_spearPhase) {
    case 0:
        m_spearPhase = 1;
        break;
    case 1:
        m_spearPhase = 2;
        m_spearPhaseLength = 0.35f;
        break;
    case 2:
        m_spearPhase = 3;
        m_spearPhaseLength = 0.35f;
        break;
    default:
        FinishAttackAnimation();
        break;
    }
}

void Player::UpdateRangedAttackAnimation(float dt)
{
    if (!m_attackAnimationRunning) {
        return;
    }
    // A hold three times the pose duration: 0.25 + 0.75 + 0.25 = 1.25 s.
    if (AdvanceRaiseHoldLower(*this, 3.0f, dt, true)) {
        FinishAttackAnimation();
    }
}

void Player::UpdateSpellAttackAnimation(float dt)
{
    if (!m_attackAnimationRunning) {
        return;
    }
    const int weapon = WeaponClassIn(m_equipment, EQUIPMENT_TYPE__WEAPON_RIGHT);
    const bool instrument = m_class == CHARACTER_CLASS__BARD && m_selectedSkill &&
                            weapon == WEAPON_CLASS__MUSICAL_INSTRUMENT && !m_equipment[EQUIPMENT_TYPE__WEAPON_LEFT];
    if (instrument) {
        if (!PlayAttackDocument(ATTACK_DOCUMENT__PLAYINSTRUMENT, dt)) {
            FinishAttackAnimation();
        }
        return;
    }
    // Arms cleared only after the document ends, so targetDistance and targetVerticalOffset stay
    // readable for the whole reach.
    if (m_class == CHARACTER_CLASS__ROBO && SkillIs(m_selectedSkill, "ROBOTIC_ARMS")) {
        if (!PlayAttackDocument(ATTACK_DOCUMENT__ROBOTICARMS, dt)) {
            FinishAttackAnimation();
            m_animationVariables.clear();
        }
        return;
    }
    // A hold seven times the pose duration: 0.25 + 1.75 + 0.25 = 2.25 s.
    if (AdvanceRaiseHoldLower(*this, 7.0f, dt, false)) {
        FinishAttackAnimation();
    }
}

// ---- defending and charges ----

void Player::StartDefending()
{
    // SetMoving puts this state back when movement stops while m_defending is set.
    m_defending = true;
    m_animationState = kAnimDefending;
    PlaySoundEvent(BuildSoundEvent(kSoundDefense));
}

namespace {

// Sets a charge flag; true only when it has just been switched on (the same value changes nothing).
bool SwitchChargeOn(bool& flag, bool on)
{
    // Flag false with on true sets it and returns true; flag true with on false clears it and
    // returns false, so switching a charge off resets nothing and plays no sound.
    if (on == flag) {
        return false;
    }
    flag = on;
    return on;
}

// What every charge does once its own state is set: idle off, its animation state, the sound.
void EnterCharge(Player& p, int state)
{
    p.SetIdleAnimation(false);
    p.m_animationState = state;
    // m_chargeAnimation remembers which charge was entered, so SetMoving can restart that same
    // charge after movement.
    p.m_chargeAnimation = state;
    p.PlaySoundEvent(p.BuildSoundEvent(kSoundChargeAbility));
}

// The bow and sword charges: phase 0 on the shared weapon-pose clock, every angle back to 0.
void StartWeaponCharge(Player& p, bool& flag, int32_t& phase, bool on, int state)
{
    if (!SwitchChargeOn(flag, on)) {
        return;
    }
    // The bow and sword charges share the weapon-pose clock with the attack poses, so starting one
    // resets the clock an attack pose may be using.
    phase = 0;
    p.m_weaponPoseTimer = 0.0f;
    p.m_weaponPoseDuration = 0.25f;
    p.m_armPitch = p.m_armYaw = p.m_armRoll = p.m_torsoTwist = p.m_torsoLean = 0.0f;
    EnterCharge(p, state);
}

} // namespace

void Player::SetChargingSpell(bool on)
{
    if (!SwitchChargeOn(m_chargingSpell, on)) {
        return;
    }
    m_chargeSpellPhase = 0;
    m_chargeSpellRaise = 0.0f;
    m_chargeSpellSway = 0.0f;
    m_chargeSpellTimer = 0.0f;
    // The first arm phase lasts 0.5 s; later phases get random lengths.
    m_chargeSpellPhaseDuration = 0.5f;
    EnterCharge(*this, kAnimChargeSpell);
}

void Player::SetChargingBow(bool on)
{
    StartWeaponCharge(*this, m_chargingBow, m_chargeBowPhase, on, kAnimChargeBow);
}

void Player::SetChargingSword(bool on)
{
    StartWeaponCharge(*this, m_chargingSword, m_chargeSwordPhase, on, kAnimChargeSword);
}

void Player::UpdateChargingSpellAnimation(float dt)
{
    // Paused entirely while moving, jumping or attacking; its timers stay where they stopped and
    // resume later.
    if (!m_chargingSpell || m_moving || m_jumping || m_attackAnimationRunning) {
        return;
    }
    if (m_idleFadeInTimer < m_idleFadeInDuration) {
        m_idleFadeInTimer += dt;
    }
    // Its own breathing cycle on the idle layer's clock: 0.6 s phases times the factor.
    if (AdvancePhaseClock(m_breathingTimer, 0.6f * m_breathingDurationFactor, dt)) {
        EaseChargeSpellBreathing();
    } else {
        // After breathing phase n ends, the next lasts 0.6 times kFactorAfter[n]: 0.15 s after
        // phase 0, 0.6 s after 1, 0.21 s after 2, 0.6 s after 3; the mask keeps the index in 0 to
        // 3.
        static const float kFactorAfter[4] = {0.25f, 1.0f, 0.35f, 1.0f};
        const int phase = m_breathingPhase & 3;
        m_breathingDurationFactor = kFactorAfter[phase];
        m_breathingPhase = (phase + 1) & 3;
    }
    const bool armsRan = AdvancePhaseClock(m_chargeSpellTimer, m_chargeSpellPhaseDuration, dt);
    if (armsRan) {
        EaseChargeSpellArms();
    }
    WriteChargeSpellPose();
    if (armsRan) {
        return;
    }
    // Only a phase 3 ending finishes the charge; the alternation below never produces 3 itself.
    if (m_chargeSpellPhase == 3) {
        m_chargeSpellPhase = 0;
        m_chargingSpell = false;
        return;
    }
    // From 0 or 2 the arms go to 1, from 1 to 2, each new phase lasting 0.625 s plus 0.375 times a
    // random fraction.
    m_chargeSpellPhase = m_chargeSpellPhase == 1 ? 2 : 1;
    m_chargeSpellPhaseDuration = 0.625f + 0.375f * RandomFraction();
}

void Player::UpdateChargingBowAnimation(float dt)
{
    if (!m_chargingBow) {
        return;
    }
    // The hold, phase 1, lasts 1.5 times the pose duration, 0.375 s at 0.25 s.
    const float length = m_chargeBowPhase == 1 ? 1.5f * m_weaponPoseDuration : m_weaponPoseDuration;
    const bool ran = AdvancePhaseClock(m_weaponPoseTimer, length, dt);
    if (ran) {
        EaseRaiseHoldLower(m_chargeBowPhase, true);
    }
    WriteBowPose(false);
    if (ran) {
        return;
    }
    // Only a phase 2 ending clears the charge and switches the weapon trails off.
    if (m_chargeBowPhase == 2) {
        m_chargingBow = false;
        m_chargeBowPhase = 0;
        m_rightWeapon.m_trailOn = false;
        m_leftWeapon.m_trailOn = false;
        return;
    }
    m_chargeBowPhase = 1;   // the hold repeats until the release is set from outside
}

void Player::UpdateChargingSwordAnimation(float dt)
{
    if (!m_chargingSword) {
        return;
    }
    const bool ran = AdvancePhaseClock(m_weaponPoseTimer, m_weaponPoseDuration, dt);
    if (ran) {
        EaseChargeSword();
    }
    WriteChargeSwordPose();
    if (ran) {
        return;
    }
    // Phase 0 moves to phase 1 with 0.1 s; phase 1 has no case and stays in the default; phase 3
    // lasts 0.35 s and ends the charge.
    switch (m_chargeSwordPhase) {
    case 0:
        m_chargeSwordPhase = 1;
        m_weaponPoseDuration = 0.1f;
        break;
    case 2:
        m_chargeSwordPhase = 3;
        m_weaponPoseDuration = 0.35f;
        m_rightWeapon.m_trailOn = false;
        m_leftWeapon.m_trailOn = false;
        break;
    case 3:
        m_chargeSwordPhase = 0;
        m_chargingSword = false;
        break;
    default:
        m_weaponPoseDuration = 0.25f;   // the hold repeats until the swing is set from outside
        break;
    }
}

// ---- jump, moving, hit reaction, knock-out fall ----

void Player::Jump()
{
    // Refused unless landed, the 0.75 s cooldown has run out, no jump is under way and no attack
    // is running.
    if (!m_landed || m_jumpCooldown > 0.0f || m_jumping || m_attackAnimationRunning) {
        return;
    }
    m_landed = false;
    m_jumpCooldown = 0.75f;
    m_jumping = true;
    m_groundCheckDelay = 0.05f;
    m_jumpPoseTimer = 0.0f;
    m_jumpRecoverTimer = 0.0f;
    // The upward push of 12 along m_up goes in together with cleared m_landed and the short
    // ground-check delay.
    m_velocity += m_up * 12.0f;
    SetIdleAnimation(false);
    SoundEvent event = BuildSoundEvent(kSoundJump);
    event.jumpActionType = kJumpActionJump;
    PlaySoundEvent(std::move(event));
    m_animationState = kAnimJumping;
}

void Player::UpdateJumpAnimation(float dt)
{
    if (!m_jumping || m_flying || m_ghost || m_floating) {
        return;
    }
    // Two 0.3 s stages in order, the leap pose then the recovery; once both timers reach 0.3
    // nothing is eased and the pose is written with the last values.
    if (m_jumpPoseTimer < 0.3f) {
        m_jumpPoseTimer += dt;
        const float t = m_jumpPoseTimer;
        if (t >= 0.3f) {
            m_jumpLean = 65.0f;
            m_jumpSwing = 65.0f;
            m_jumpStride = 0.35f;
        } else {
            // Crouch for the first quarter, then leap with legs and arms swinging through.
            m_jumpLean = EaseInOutQuad(t, 0.0f, 65.0f, 0.3f);
            // Swing goes 0 to -65 over the first 0.075 s, then -65 to 65 over 0.225 s; stride
            // follows the same shape from 0 to -0.35 to 0.35, and lean rises 0 to 65 across the
            // whole 0.3 s.
            m_jumpSwing = t < 0.075f ? EaseInOutQuad(t, 0.0f, -65.0f, 0.075f)
                                     : EaseInOutQuad(t - 0.075f, -65.0f, 130.0f, 0.225f);
            m_jumpStride = t < 0.075f ? EaseInOutQuad(t, 0.0f, -0.35f, 0.075f)
                                      : EaseInOutQuad(t - 0.075f, -0.35f, 0.7f, 0.225f);
        }
    } else if (m_jumpRecoverTimer < 0.3f) {
        m_jumpRecoverTimer += dt;
        const float r = m_jumpRecoverTimer;
        // Lean eases 65 to 0 and stride 0.35 to 0 over 0.29 s, with swing copying lean; from 0.29
        // s all snap to exactly 0.
        const bool recovering = r < 0.29f;
        m_jumpLean = recovering ? EaseInOutQuad(r, 65.0f, -65.0f, 0.29f) : 0.0f;
        m_jumpSwing = m_jumpLean;
        m_jumpStride = recovering ? EaseInOutQuad(r, 0.35f, -0.35f, 0.29f) : 0.0f;
    }
    WriteJumpPose();
}

void Player::SetMoving(bool moving)
{
    // Repeated calls with the same value do nothing, so the speed ease and footstep timer restart
    // only on a real change.
    if (moving == m_moving) {
        return;
    }
    m_speedEaseFrom = m_speedFactor;
    m_speedEaseTimer = 0.0f;
    if (moving) {
        if (!m_flying && !m_ghost && m_floating) {
            m_animationState = kAnimRunning;
        }
        m_moving = true;
        // First footstep after 0.15 s plus 0.025 times a random fraction.
        m_footstepTimer = 0.15f + 0.025f * RandomFraction();
        return;
    }
    // When movement stops with a charged action pending, the charge remembered in
    // m_chargeAnimation is started again; SwitchChargeOn ignores it if that charge is still on.
    if (m_pendingChargedAction) {
        switch (m_chargeAnimation) {
        case kAnimChargeSword:
            SetChargingSword(true);
            break;
        case kAnimChargeBow:
            SetChargingBow(true);
            break;
        case kAnimChargeSpell:
            SetChargingSpell(true);
            break;
        default:
            break;
        }
    }
    m_moving = false;
    if (m_defending) {
        m_animationState = kAnimDefending;
    }
}

void Player::UpdateMovementAnimation(float dt)
{
    // Flying, ghost and floating characters move with their hover and float layers instead.
    if (m_flying) {
        if (!m_idleOn && !m_attackAnimationRunning) {
            UpdateHawknightAnimation(dt);
        }
        return;
    }
    if (m_ghost || m_floating) {
        if (!m_idleOn) {
            UpdateFloatAnimation(dt);
        }
        return;
    }
    if (m_idleOn || m_jumping) {
        return;
    }
    float amplitude = m_speedFactor;
    // The walk ramp eases amplitude from 0 up to m_speedFactor with EaseOutQuart over
    // m_walkRampLength, then uses the full factor.
    if (m_walkRampTimer < m_walkRampLength) {
        m_walkRampTimer += dt;
        amplitude = m_walkRampTimer < m_walkRampLength
                        ? EaseOutQuart(m_walkRampTimer, 0.0f, m_speedFactor, m_walkRampLength)
                        : m_speedFactor;
    }
    // At rest the step never ends.
    m_stepLength = amplitude > 0.0f ? 0.2f / amplitude : std::numeric_limits<float>::infinity();
    if (amplitude <= 0.0f) {
        // No amplitude, no step: the legs rest.
        m_legSwing = m_stride = m_torsoSway = m_armSwing = 0.0f;
    } else if (AdvancePhaseClock(m_stepTimer, m_stepLength, dt)) {
        // The leading leg sets the sign: leg 0 swings the legs from -65a to 65a, leg 1 the
        // reverse, and each finished step flips the leg so the next swings back; at amplitude 1
        // the arms go -90 to 90 and the torso 10 to -10.
        const float lead = m_leadingLeg == 0 ? 1.0f : -1.0f;
        auto step = [&](float swing) {
            return PhaseEnd(m_stepTimer, -lead * swing, lead * swing, m_stepLength);
        };
        m_legSwing = step(65.0f * amplitude);
        m_stride = step(0.5f * amplitude);
        m_torsoSway = step(-10.0f * amplitude);
        m_armSwing = step(90.0f * amplitude);
    } else {
        m_leadingLeg = 1 - m_leadingLeg;
    }
    WriteWalkPose(amplitude);
}

void Player::StartHitReaction(float change, float delay, const glm::vec3& hitDirection, bool sideFlag1,
                              bool sideFlag2, Skill* skill, int element, bool skillEffectLanded,
                              bool elementEffectLanded, bool areaHit)
{
    // Stored before any early return, so element and effect flags are kept even when the reaction
    // or result is skipped.
    m_pendingElement = element;
    m_pendingSkillEffectLanded = skillEffectLanded;
    m_pendingElementEffectLanded = elementEffectLanded;
    // Area hits never react; a hit with no skill always reacts; a skill reacts only when its
    // effect exists and asks for a hit reaction.
    const bool reacts = !areaHit && (!skill || (skill->m_effect && skill->m_effect->m_causesHitReaction));
    if (reacts) {
        // A hit during a running reaction or a jump skips only the reaction; the result below is
        // still queued.
        if (m_hitReactionActive || m_jumping) {
            return;
        }
        m_hitDirection = hitDirection;
        m_turnDelay = delay;
        m_turnDelayTimer = 0.0f;
        // Under stop, stone or freeze the direction and turn delay are stored, but no reaction
        // starts.
        if (!HasStatusEffect(STATUS_EFFECT__STOP) && !HasStatusEffect(STATUS_EFFECT__STONE) &&
            !HasStatusEffect(STATUS_EFFECT__FREEZE)) {
            m_hitReactionActive = true;
            m_hitReactionPhase = 0;
            m_hitReactionTimer = 0.0f;
            m_hitReactionPhaseLength = 0.125f;
            m_hitPitch = m_hitYaw = m_hitFling = 0.0f;
            // The side flags choose the sign of the pitch and yaw amplitudes; the fling is always
            // 130.
            m_hitPitchAmplitude = sideFlag1 ? 15.0f : -15.0f;
            m_hitYawAmplitude = sideFlag2 ? 15.0f : -15.0f;
            m_hitFlingAmplitude = 130.0f;
            m_animationState = kAnimHitReaction;
        }
    }
    if (m_pendingResult) {
        return;   // an earlier result still plays
    }
    // The change is stored negated, so a change of 12 becomes -12, alongside the starting HP for
    // the 0.75 s result.
    m_pendingChange = -change;
    m_pendingDelay = delay;
    m_pendingDelayTimer = 0.0f;
    m_pendingResult = true;
    m_pendingStartHP = m_progress.m_hp;
    m_pendingDuration = 0.75f;
    m_pendingElapsed = 0.0f;
    m_pendingShown = false;
    m_pendingSkill = skill;
}

void Player::UpdateHitReactionAnimation(float dt)
{
    // Nothing plays until m_turnDelayTimer has reached the delay stored at the hit.
    if (!m_hitReactionActive || m_turnDelayTimer < m_turnDelay) {
        return;
    }
    if (AdvancePhaseClock(m_hitReactionTimer, m_hitReactionPhaseLength, dt)) {
        const float timer = m_hitReactionTimer;
        const float length = m_hitReactionPhaseLength;
        const float amplitudes[3] = {m_hitPitchAmplitude, m_hitYawAmplitude, m_hitFlingAmplitude};
        float* const values[3] = {&m_hitPitch, &m_hitYaw, &m_hitFling};
        for (int i = 0; i < 3; ++i) {
            // Phase 0 eases each value from 0 to minus its amplitude with EaseOutQuart; phase 1
            // holds; phase 2 returns as amplitude times t to the fourth minus amplitude, so the
            // fling at t 0.5 is 130 x 0.0625 - 130 = -121.875, reaching 0 at the end.
            if (m_hitReactionPhase == 0) {
                *values[i] = timer >= length ? -amplitudes[i] : EaseOutQuart(timer, 0.0f, -amplitudes[i], length);
            } else if (m_hitReactionPhase == 2) {
                const float t = timer / length;
                *values[i] = timer >= length ? 0.0f : amplitudes[i] * t * t * t * t - amplitudes[i];
            }
        }
        WriteHitReactionPose();
        return;
    }
    WriteHitReactionPose();
    // The phases last 0.125, 0.1 and 0.275 s, 0.5 s in all, after which idle resumes.
    switch (m_hitReactionPhase) {
    case 0:
        m_hitReactionPhase = 1;
        m_hitReactionPhaseLength = 0.1f;
        break;
    case 1:
        m_hitReactionPhase = 2;
        m_hitReactionPhaseLength = 0.275f;
        break;
    default:
        m_hitReactionActive = false;
        SetIdleAnimation(true);
        // The buddy's expression goes back to the one in its record.
        if (m_hasLumexBuddy && m_lumexBuddy && m_lumexBuddy->m_record) {
            m_lumexBuddy->SetExpression(m_lumexBuddy->m_record->m_expression);
        }
        break;
    }
}

void Player::UpdateKnockOutAnimation(float dt)
{
    if (!m_knockOutFalling) {
        return;
    }
    // Over the fall, the first value bounces from 180 to 90 and the second from 0 to 1.
    if (m_knockOutFallTimer < m_knockOutFallDuration) {
        m_knockOutFallTimer += dt;
        const float t = m_knockOutFallTimer;
        WriteKnockOutPose(EaseOutBounce(t, 180.0f, -90.0f, m_knockOutFallDuration),
                          EaseOutBounce(t, 0.0f, 1.0f, m_knockOutFallDuration));
        return;
    }
    // The end steps run once: they clear m_knockOutFalling, and m_knockedOut already set skips
    // them.
    if (m_knockedOut) {
        return;
    }
    m_knockedOut = true;
    m_knockOutFalling = false;
    m_blinkCountdown = 0.25f;
    if (m_hasLumexBuddy && m_lumexBuddy) {
        m_lumexBuddy->m_knockedOut = true;
    }
    // The character leaves the turn order, and its turn-queue entry slides out.
    ActionQueue* queue = m_characterManager ? m_characterManager->m_actionQueue : nullptr;
    if (queue) {
        // The turn order is sorted only after m_knockedOut has been set.
        queue->SortTurnOrder();
        if (queue->m_turnQueue) {
            queue->m_turnQueue->StartTurnQueueRemoval();
        }
    }
}
