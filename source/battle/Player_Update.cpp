// One frame of a character: status-scaled animation time, travel with wall sliding, the speed ease,
// path, layers, MP and turn eases, tile zone, physics, sensing, clocks, dust, footsteps and the
// attached model with its companion.
#include "battle/Player.h"

#include "AudioManager/SoundEvent.h"
#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "party/BattleTurnHost.h"
#include "party/CharacterManager.h"
#include "render/ParticleSystem.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Sound event type handed to BuildSoundEvent for every footstep that PlayFootsteps plays.
constexpr int kSoundMoving = 15;

// Scales RandomFraction linearly onto a..b; a fraction of 0.75 turns UniformBetween(-0.25, 0.25)
// into -0.25 + 0.5 * 0.75 = 0.125.
float UniformBetween(float a, float b)
{
    return a + (b - a) * RandomFraction();
}

// Where the companion of a collection model sits: vertical offset and side factor; false for none.
bool CompanionPlacement(int companion, float& offset, float& side)
{
    // Side defaults to 0.5, and only the tall companions (16 to 19, 21, 27) widen it to 0.85. Case
    // 0 returns before offset is written, so the caller's value stays. Ids not listed, such as 22
    // or 26, still return true with offset 0, so their companion sits at the origin height.
    side = 0.5f;
    switch (companion) {
    case 0:
        return false;
    case 6:
        offset = 0.575f;
        break;
    case 7: case 10: case 11: case 13: case 15:
        offset = 0.3f;
        break;
    case 8: case 28:
        offset = 0.4f;
        break;
    case 9:
        offset = 0.25f;
        break;
    case 12: case 23:
        offset = 0.2f;
        break;
    case 14:
        offset = 0.55f;
        break;
    case 16: case 17: case 18: case 19:
        offset = 1.65f;
        side = 0.85f;
        break;
    case 20:
        offset = 0.45f;
        break;
    case 21:
        offset = 1.4f;
        side = 0.85f;
        break;
    case 24:
        offset = 0.1f;
        break;
    case 25:
        offset = 0.6f;
        break;
    case 27:
        offset = 1.5f;
        side = 0.85f;
        break;
    case 29:
        offset = 0.7f;
        break;
    default:
        offset = 0.0f;
        break;
    }
    return true;
}

// A 0..1 fade: eased in while on, falling as 1 - (t/d)^2 while off, the end value once t reaches d.
float HighlightValue(bool on, float t, float d)
{
    // Checking t >= d first returns the end value without dividing, so a zero duration is safe.
    // Example while off: t = 0.5, d = 1 gives 1 - 0.25 = 0.75.
    if (t >= d) {
        return on ? 1.0f : 0.0f;
    }
    return on ? EaseOutQuad(t, 0.0f, 1.0f, d) : 1.0f - (t / d) * (t / d);
}

} // namespace

// Real time dt drives travel, eases, physics and clocks. The status-scaled t drives only the
// animation layers, the level-up clock and the body-part reset, so Stop, Stone and Freeze halt
// poses but not sliding or timers.
void Player::Update(float dt)
{
    // 1. A character on a hidden tile waits, untouched, until the tile is revealed.
    if (m_tile && m_tile->revealState == 0) {
        return;
    }
    // 2.
    const glm::vec3 before = m_position;
    // Zeroed so that anything reading it partway through the frame sees no movement yet.
    m_frameDelta = glm::vec3(0.0f);
    // 3. Animation time from the statuses.
    float t = dt;
    const bool haste = HasStatusEffect(STATUS_EFFECT__HASTE);
    const bool slow = HasStatusEffect(STATUS_EFFECT__SLOW);
    // Haste and Slow together cancel and leave t = dt. With Haste alone, dt = 0.016 gives t =
    // 0.032.
    if (haste && !slow) {
        t *= 2.0f;
    } else if (slow && !haste) {
        t *= 0.5f;
    }
    // Stop overrides any haste or slow scaling. For the manager's current character it also drops
    // the spell charge and attack flags, so the turn is not left inside an attack pose.
    if (HasStatusEffect(STATUS_EFFECT__STOP)) {
        t = 0.0f;
        if (m_characterManager && m_characterManager->m_currentCharacter == this) {
            m_chargingSpell = false;
            m_attackAnimationRunning = false;
        }
    }
    if (HasStatusEffect(STATUS_EFFECT__STONE) || HasStatusEffect(STATUS_EFFECT__FREEZE)) {
        t = 0.0f;
    }
    // 4 to 6.
    MoveWithWallSliding(dt);
    EaseSpeed(dt);
    // Any remaining speed forces the idle layer off. Idle returns only once speed is zero and no
    // action, jump, charge or defend flag is set.
    if (m_speedFactor > 0.0f) {
        SetIdleAnimation(false);
    } else if (!m_hitReactionActive && !m_attackAnimationRunning && !m_jumping && !m_chargingSpell &&
               !m_chargingSword && !m_chargingBow && !m_defending) {
        SetIdleAnimation(true);
    }
    // 7, 8.
    FollowPath();
    // Cleared every frame before the animation layers run.
    m_wingsThisFrame = false;
    // 9. Rest layers.
    if (m_idleOn && !m_chargingSpell && !m_jumping && !m_attackAnimationRunning && !m_knockOutFalling &&
        !m_knockedOut) {
        // Flying characters get only the hawknight layer. Ghost or floating characters stack the
        // float layer on idle.
        if (m_flying) {
            UpdateHawknightAnimation(t);
        } else if (m_ghost || m_floating) {
            UpdateIdleAnimation(t);
            UpdateFloatAnimation(t);
        } else {
            UpdateIdleAnimation(t);
        }
    }
    // 10.
    UpdateMovementAnimation(t);
    UpdateJumpAnimation(t);
    // 11. A trigger-table entry replaces the attack animation; otherwise by attack kind.
    if (m_attackAnimationRunning && m_animationSetup.SelectEntry(GetAnimationTriggerFacts())) {
        if (!PlayAnimationDocument(m_animationSetup.m_entries.front()->document, m_animationSetup.m_elapsed, t)) {
            m_animationSetup.m_elapsed = 0.0f;
            SetIdleAnimation(true);
            m_animationSetup.m_loaded = false;
        }
    } else switch (m_attackType) {
    case ATTACK_TYPE__MELEE:
        UpdateMeleeAttackAnimation(t);
        break;
    case ATTACK_TYPE__RANGED:
        UpdateRangedAttackAnimation(t);
        break;
    case ATTACK_TYPE__MAGIC:
        UpdateSpellAttackAnimation(t);
        break;
    case ATTACK_TYPE__NO_ATTACK:
        if (m_attackAnimationRunning) {
            // Only these three skill ids play the companion sweep. Any other no-attack skill ends
            // its attack flag at once.
            const bool sweep = m_selectedSkill && (m_selectedSkill->m_id == "EAGLE_SKILL_1" ||
                                                   m_selectedSkill->m_id == "BAT_SKILL_1" ||
                                                   m_selectedSkill->m_id == "PARROT_SKILL_1");
            if (!sweep) {
                m_attackAnimationRunning = false;
            } else if (!PlayAttackDocument(ATTACK_DOCUMENT__COMPANIONSWEEP, t)) {
                m_rightWeapon.m_trailOn = false;
                m_leftWeapon.m_trailOn = false;
                m_attackAnimationRunning = false;
                SetIdleAnimation(true);
            }
        }
        break;
    default:
        break;
    }
    // 12.
    UpdateChargingSpellAnimation(t);
    UpdateChargingBowAnimation(t);
    UpdateChargingSwordAnimation(t);
    UpdateHitReactionAnimation(t);
    UpdateKnockOutAnimation(t);
    UpdateDeadPose();
    // 13. Level-up effect clock.
    if (m_levelUpActive) {
        // Advances by t, so Stop or Stone pauses the effect. It turns off on the first frame after
        // elapsed reaches the duration.
        if (m_levelUpElapsed < m_levelUpDuration) {
            m_levelUpElapsed += t;
        } else {
            m_levelUpActive = false;
        }
    }
    // 14.
    ResetBodyPartMatrices(t);
    // 15 to 18.
    UpdateCombatTexts(dt);
    EaseMP(dt);
    UpdateRewardTexts(dt);
    EaseTurn(dt);
    // 19, 20.
    UpdateTileZone();
    if (m_tile && m_tileManager) {
        // Row-major grid index taken from the tile UpdateTileZone leaves. With 10 tiles per row,
        // coords (3, 2) give 10 * 2 + 3 = 23.
        m_currentNode = m_tileManager->m_gridTilesX * m_tile->gridCoords[1] + m_tile->gridCoords[0];
    }
    UpdatePhysics(dt);
    // 21.
    if (!(m_characterManager && m_characterManager->m_battleTurnHost &&
          m_characterManager->m_battleTurnHost->IsBattleDecided())) {
        // Skipped once the turn host reports the battle decided. Without a manager or host, the AI
        // always runs.
        UpdateAITurn(dt);
    }
    // 22 to 24.
    UpdateObjectsInView();
    // Sensing runs after physics, so it sees this frame's final position.
    UpdateNearbyCharacters();
    BumpPassedCharacters();
    UpdateTimers(dt);
    EmitDustPuffs(dt);
    PlayFootsteps(dt);
    PlaceAttachedModel(dt);
    // 25.
    m_frameDelta = m_position - before;
}

// Moves by direction * speed * speedFactor * dt. An overlap with another character pushes it out
// instead. A wall probed 0.75 ahead along the facing tries a slide along each wall normal. If no
// slide is free, it stays put.
void Player::MoveWithWallSliding(float dt)
{
    // Zero whenever m_speedFactor has eased to 0, so a stopped character returns at once.
    const glm::vec3 d = m_moveDirection * m_moveSpeed * m_speedFactor * dt;
    const float length = glm::length(d);
    if (length == 0.0f) {
        return;
    }
    Tile* tile = nullptr;
    float difference = 0.0f;
    glm::vec3 normals[2] = {glm::vec3(0.0f), glm::vec3(0.0f)};
    // The probe leads along m_facing, not along d. A hit counts as a wall only when difference is
    // non-negative.
    const bool wall = TestTileCollision(m_position + d + m_facing * 0.75f, tile, difference, normals[0], normals[1]) &&
                      difference >= 0.0f;
    float depth = 0.0f;
    glm::vec3 push(0.0f);
    const bool overlap = ResolveCharacterOverlap(m_position + d, depth, push);
    if (!wall && !overlap) {
        m_position += d;
        return;
    }
    // A character overlap takes priority over any wall. The push replaces the step, so this
    // frame's d is dropped.
    if (overlap) {
        m_position += push * depth;
        return;
    }
    const glm::vec3 u = d / length;
    for (const glm::vec3& n : normals) {
        // The slide is the step's projection onto the plane of wall normal n. For u = (0.6, 0,
        // 0.8) and n = (0, 0, -1), u x n = (0, 0.6, 0) and n x that = (0.6, 0, 0), so the slide is
        // 0.6 * length along x.
        const glm::vec3 slide = length * glm::cross(n, glm::cross(u, n));
        const float slideLength = glm::length(slide);
        if (slideLength == 0.0f) {
            continue;   // no wall normal (the own tile) or a head-on wall: no way along it
        }
        glm::vec3 a(0.0f);
        glm::vec3 b(0.0f);
        // Each slide is probed 0.75 beyond its own end. The first normal with a free probe wins.
        const bool hit = TestTileCollision(m_position + slide + 0.75f * slide / slideLength, tile, difference, a, b);
        if (!hit || difference < 0.0f) {
            m_position += slide;
            return;
        }
    }
}

void Player::EaseSpeed(float dt)
{
    // The timer keeps growing. Each ease is measured from wherever m_speedEaseTimer was last
    // reset.
    m_speedEaseTimer += dt;
    const float t = m_speedEaseTimer;
    float factor = 0.0f;
    if (m_moving) {
        // Ease-out quad from 0 to m_speedTarget over 0.75 s. At t = 0.375, u = 0.5, so factor =
        // target * 0.5 * 1.5 = 0.75 * target.
        const float u = t / 0.75f;
        factor = t < 0.75f ? -m_speedTarget * u * (u - 2.0f) : m_speedTarget;
        // Motion amplitude runs from 0.25 at rest to 1 at full speed with target 1.
        m_motionAmplitude = 0.25f + 0.75f * factor * m_speedTarget;
    } else if (t < 0.5f) {
        // This equals from * (1 - 2t)^2. It gives from at t = 0, from/4 at t = 0.25 and 0 at 0.5,
        // and factor stays 0 after that.
        factor = m_speedEaseFrom + m_speedEaseFrom * 2.0f * t * (2.0f * t - 2.0f);
    }
    m_speedFactor = factor;
}

void Player::EaseMP(float dt)
{
    if (!m_mpEaseActive) {
        return;
    }
    // Reset happens on the call after the ease completes, so the final value has already been
    // written.
    if (m_mpEaseElapsed >= m_mpEaseDuration) {
        m_mpEaseStart = 0.0f;
        m_mpEaseChange = 0.0f;
        m_mpEaseActive = false;
        return;
    }
    // The <= test means the ease starts only once the delay timer has passed the delay, not when
    // it equals it.
    if (m_mpEaseDelayTimer <= m_mpEaseDelay) {
        m_mpEaseDelayTimer += dt;
        return;
    }
    m_mpEaseElapsed += dt;
    // The frame that crosses the duration lands exactly on start + change. Every value is clamped
    // to 0..max MP.
    const float mp = m_mpEaseElapsed >= m_mpEaseDuration
                         ? m_mpEaseStart + m_mpEaseChange
                         : EaseOutQuad(m_mpEaseElapsed, m_mpEaseStart, m_mpEaseChange, m_mpEaseDuration);
    m_progress.m_mp = std::min(std::max(mp, 0.0f), GetMaxMP());
}

void Player::EaseTurn(float dt)
{
    // m_turnDelayTimer is advanced in UpdateTimers, so a turn waits out its delay there before any
    // easing.
    if (!m_turning || m_turnDelayTimer < m_turnDelay) {
        return;
    }
    if (m_turnElapsed >= m_turnDuration) {
        m_turning = false;
        return;
    }
    m_turnElapsed += dt;
    const float from = m_turnFromAngle;
    const float change = m_turnToAngle - m_turnFromAngle;
    float angle = m_turnToAngle;
    if (m_turnElapsed < m_turnDuration) {
        const float q = m_turnElapsed / m_turnDuration - 1.0f;
        // Quartic ease-out: from + change * (1 - (1 - p)^4). Halfway through (p = 0.5), the angle
        // has covered 0.9375 of the change.
        angle = from - change * (q * q * q * q - 1.0f);
    }
    const float radians = angle * kPi / 180.0f;
    // Degrees become a ground-plane direction: 0 faces +z and 90 faces +x.
    glm::vec3 facing(std::sin(radians), 0.0f, std::cos(radians));
    SetFacingDirection(facing);
}

void Player::PlayFootsteps(float dt)
{
    if (m_moving && m_footstepTimer < 0.0f && !m_jumping) {
        // The next step comes after 0.2 to 0.225 s. The timer also counts down while standing, so
        // the first step on moving off plays at once.
        m_footstepTimer = 0.2f + UniformBetween(0.0f, 0.025f);
        PlaySoundEvent(BuildSoundEvent(kSoundMoving));
    } else {
        m_footstepTimer -= dt;
    }
}

void Player::EmitDustPuffs(float dt)
{
    // Hawknight-class, flying and ghost characters never raise dust. The timer still counts down
    // for them.
    if (!(m_moving && m_dustTimer < 0.0f && !m_jumping && m_class != CHARACTER_CLASS__HAWKNIGHT && !m_flying &&
          !m_ghost)) {
        m_dustTimer -= dt;
        return;
    }
    // The cadence resets even without a particle system, so puffs keep their 0.125 s rhythm once
    // one exists.
    m_dustTimer = 0.125f;
    if (!m_particleSystem) {
        return;
    }
    for (int i = 0; i < 10; ++i) {
        // Ten puffs land in a 0.5 by 0.5 square centred on the feet.
        const glm::vec3 position = m_position + glm::vec3(UniformBetween(-0.25f, 0.25f), 0.0f, UniformBetween(-0.25f, 0.25f));
        // Subtracting facing * speedFactor * 0.5 makes the dust drift backward, more at full
        // speed.
        const glm::vec3 velocity = glm::vec3(UniformBetween(-0.75f, 0.75f) * 0.25f, UniformBetween(0.0f, 0.25f) * 0.25f,
                                             UniformBetween(-0.75f, 0.75f) * 0.25f) -
                                   m_facing * m_speedFactor * 0.5f;
        const float lifetime = UniformBetween(0.35f, 0.7f);
        // A remainder of 5 to 10 out of 0 to 10 gives a random start delay up to 0.3 s. Otherwise
        // the puff starts at once.
        const float delay = RandomUInt32() % 11 > 4 ? UniformBetween(0.0f, 0.3f) : 0.0f;
        m_particleSystem->SpawnParticle(position, glm::vec3(0.0f), velocity, glm::vec4(1.0f), 0.04f, lifetime, delay,
                                        false, false);
    }
}

void Player::PlaceAttachedModel(float dt)
{
    if (!m_hasLumexBuddy || !m_lumexBuddy || !m_lumexBuddy->m_record) {
        return;
    }
    LumexBuddy& model = *m_lumexBuddy;
    // GLM matrices are column-major: column 3 is the translation, column 2 the forward axis and
    // column 0 the right axis.
    const glm::vec3 origin(m_modelMatrix[3]);
    const glm::vec3 forward(m_modelMatrix[2]);
    const glm::vec3 right(m_modelMatrix[0]);
    model.m_position = origin + glm::vec3(0.0f, 1.225f, 0.0f);
    model.m_forward = forward;
    float offset = 0.0f;
    float side = 0.0f;
    if (CompanionPlacement(model.m_record->m_companion, offset, side)) {
        // Axes are normalized only when non-zero, so a degenerate matrix yields a zero side offset
        // instead of a NaN.
        const glm::vec3 rightAxis = glm::length(right) > 0.0f ? glm::normalize(right) : right;
        const glm::vec3 forwardAxis = glm::length(forward) > 0.0f ? glm::normalize(forward) : forward;
        // The target sits offset above the origin and side units along both right and forward.
        // With side 0.5, it is half a unit right and half a unit ahead.
        const glm::vec3 target = origin + glm::vec3(0.0f, offset, 0.0f) + side * (rightAxis + forwardAxis);
        const CharacterContext* context = GetContext();
        const int mode = context ? context->GetGameMode() : GAME_MODE__DEBUG;
        const int state = context ? context->GetGameState() : GAME_STATE__NO_STATE;
        // In the party roster or during battle setup, the companion snaps onto the target.
        // Everywhere else, including without a context, it records a path point to follow.
        if (mode == GAME_MODE__PARTY_ROSTER || (mode == GAME_MODE__GAME && state == GAME_STATE__SETUP_BATTLE)) {
            model.m_companionPosition = target;
            model.m_companionTarget = target;
            model.m_pathDelay = 0.4f;
            model.m_companionForward = forward;
        } else {
            model.RecordPathPoint(target);
        }
    }
    // Set before model.Update, so the attached model shares this frame's stone tint and alpha.
    model.m_grayScaleRatio = m_stoneTint;
    const bool faint = HasStatusEffect(STATUS_EFFECT__INVISIBLE) && !m_ghost;
    // Invisible non-ghost characters show their model at 40% of their own alpha.
    model.m_alpha = faint ? m_alpha * 0.4f : m_alpha;
    model.Update(dt);
}

void Player::UpdateTimers(float dt)
{
    // Facing-direction indicator: its highlight fade, then its pulse.
    if (m_directionHighlightTimer < m_directionHighlightDuration) {
        // While the highlight fade runs, the pulse is held. Pulsing starts only after the fade has
        // finished.
        m_directionHighlightTimer += dt;
        m_directionHighlight =
            HighlightValue(m_directionHighlightOn, m_directionHighlightTimer, m_directionHighlightDuration);
    } else if (m_directionPulseTimer > m_directionPulseDuration) {
        // The pulse phase flips between 0 and 1 each time its timer passes the duration.
        m_directionPulsePhase = m_directionPulsePhase == 0.0f ? 1.0f : 0.0f;
        m_directionPulseTimer = 0.0f;
    } else {
        m_directionPulseTimer += dt;
    }
    // Character indicator frames.
    if (m_characterIndicatorTimer > m_characterIndicatorDuration) {
        // The bob phase flips and the quarter cycles through 0 to 3, each time the indicator timer
        // passes its duration.
        m_characterIndicatorBobPhase = m_characterIndicatorBobPhase == 0.0f ? 1.0f : 0.0f;
        m_characterIndicatorQuarter = (m_characterIndicatorQuarter + 1) % 4;
        m_characterIndicatorTimer = 0.0f;
    } else {
        m_characterIndicatorTimer += dt;
    }
    // Knock-out display blink.
    if (m_blinkPhase > m_blinkFactor) {
        // The blink index alternates between 0 and 1 each time the phase passes m_blinkFactor.
        m_blinkIndex = 1 - m_blinkIndex;
        m_blinkPhase = 0.0f;
    } else {
        m_blinkPhase += dt;
    }
    // Highlight fade of a character in the explorer's view.
    if (m_highlightTimer < m_highlightDuration) {
        // Once the timer reaches the duration, m_highlight keeps its last value until the timer is
        // reset.
        m_highlightTimer += dt;
        m_highlight = HighlightValue(m_highlighted, m_highlightTimer, m_highlightDuration);
    }
    // Countdowns.
    for (float* countdown : {&m_landingSoundCooldown, &m_jumpCooldown, &m_blinkCountdown}) {
        // Only positive countdowns tick, so each stops at or just below zero.
        if (*countdown > 0.0f) {
            *countdown -= dt;
        }
    }
    // Stone tint.
    if (m_stoneTintActive) {
        // Fade, then hold, then deactivate. A new fade can start only after all three.
        if (m_stoneTintTimer < m_stoneTintDuration) {
            m_stoneTintTimer = std::min(m_stoneTintTimer + dt, m_stoneTintDuration);
        } else if (m_stoneTintHoldTimer < m_stoneTintHoldDuration) {
            m_stoneTintHoldTimer += dt;
        } else {
            m_stoneTintActive = false;
        }
    }
    // Recomputed every frame, even when inactive, so the tint holds its end value. Reaching the
    // duration first avoids dividing by a zero duration.
    if (m_stoneTintTimer >= m_stoneTintDuration) {
        m_stoneTint = m_stoneTintFadeIn ? 1.0f : 0.0f;
    } else {
        const float f = m_stoneTintTimer / m_stoneTintDuration;
        m_stoneTint = m_stoneTintFadeIn ? f : 1.0f - f;
    }
    // Alpha fade.
    if (m_alphaFadeActive) {
        // Linear fade. On completion it snaps to exactly 1 or 0 and stops.
        m_alphaFadeTimer += dt;
        if (m_alphaFadeTimer >= m_alphaFadeDuration) {
            m_alphaFadeActive = false;
            m_alpha = m_alphaFadeIn ? 1.0f : 0.0f;
        } else {
            const float f = m_alphaFadeTimer / m_alphaFadeDuration;
            m_alpha = m_alphaFadeIn ? f : 1.0f - f;
        }
    }
    // Team-blink step.
    if (m_blinkStep) {
        // The step stays on until the timer exceeds m_blinkDuration, then turns off without
        // rewinding the timer.
        if (m_blinkTimer <= m_blinkDuration) {
            m_blinkTimer += dt;
        } else {
            m_blinkStep = false;
        }
    }
    // Dim; the end value once the clock has run (no division by a zero duration).
    if (m_dimActive && m_dimTimer < m_dimDuration) {
        // Clamped to the duration, so the end-value branch below takes over exactly.
        m_dimTimer = std::min(m_dimTimer + dt, m_dimDuration);
    }
    if (m_dimTimer >= m_dimDuration) {
        m_dimFactor = m_dimming ? 1.0f - m_dimAmount : 1.0f;
    } else {
        // Dimming eases out from 1 down to 1 - amount. Undimming eases in from 1 - amount back to
        // 1.
        m_dimFactor = m_dimming ? EaseOutQuad(m_dimTimer, 1.0f, -m_dimAmount, m_dimDuration)
                                : EaseInQuad(m_dimTimer, 1.0f - m_dimAmount, m_dimAmount, m_dimDuration);
    }
    // Bump: up, then down, each over the duration.
    if (m_bumpActive) {
        if (m_bumpTimer < m_bumpDuration) {
            m_bumpTimer += dt;
            const bool done = m_bumpTimer >= m_bumpDuration;
            if (m_bumpPhase == 0) {
                // Phase 0 rises 0 to 1 with ease-out quart. Phase 1 falls 1 to 0 with ease-in
                // quart. The frame crossing the duration writes the exact end value.
                m_bumpValue = done ? 1.0f : EaseOutQuart(m_bumpTimer, 0.0f, 1.0f, m_bumpDuration);
            } else {
                m_bumpValue = done ? 0.0f : EaseInQuart(m_bumpTimer, 1.0f, -1.0f, m_bumpDuration);
            }
        } else if (m_bumpPhase == 0) {
            m_bumpPhase = 1;
            m_bumpTimer = 0.0f;
        } else {
            m_bumpActive = false;
            m_bumpPhase = 0;
            m_bumpTimer = 0.0f;
            m_bumpValue = 0.0f;
        }
    }
    // Action clock; once the action is over with no charged action pending, the charges wind down.
    if (!(m_actionTimer > m_actionDuration)) {
        // The clock stops once past the duration. It is never wrapped here.
        m_actionTimer += dt;
    }
    // Once the action is over with no charged action pending: a charging spell moves to phase 3; a
    // bow or sword charge returns to phase 2, restarting the 0.5 s weapon pose.
    if (m_actionTimer > m_actionDuration && !m_pendingChargedAction) {
        if (m_chargingSpell) {
            m_chargeSpellPhase = 3;
        }
        // The phase check keeps the bow from restarting its pose timer every frame.
        if (m_chargingBow && m_chargeBowPhase != 2) {
            m_chargeBowPhase = 2;
            m_weaponPoseTimer = 0.0f;
            m_weaponPoseDuration = 0.5f;
        }
        if (m_chargingSword && (m_chargeSwordPhase == 1 || m_chargeSwordPhase >= 4)) {
            m_chargeSwordPhase = 2;
            m_weaponPoseTimer = 0.0f;
            m_weaponPoseDuration = 0.5f;
        }
    }
    // Turn delay and attack wait.
    if (!(m_turnDelayTimer > m_turnDelay)) {
        // Stops advancing once past m_turnDelay, which is enough for EaseTurn's gate.
        m_turnDelayTimer += dt;
    }
    if (m_attackWait > 0.0f) {
        m_attackWait -= dt;
    }
}

void Player::StartGreyscaleFade(bool toGrey, float duration, float holdDuration)
{
    // A request during a running fade or hold is dropped, not queued.
    if (m_stoneTintActive) {
        return;
    }
    m_stoneTintActive = true;
    m_stoneTintFadeIn = toGrey;
    m_stoneTintTimer = 0.0f;
    m_stoneTintDuration = duration;
    m_stoneTintHoldTimer = 0.0f;
    m_stoneTintHoldDuration = holdDuration;
}
