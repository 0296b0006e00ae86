// The emote layers of the character model: Waving, Star Jump, Zombie Walk (with the crawl of record 9),
// Look At My Item, Dab, Marching and Forging. Each runs a phase table on the shared phase clock, then
// multiplies its pose onto the slots; the one that finishes clears its flag and sets m_emoteFinished.
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "animation/PoseAxes.h"
#include "animation/PhaseClock.h"
#include "core/GameEnums.h"

#include <glm/gtc/matrix_transform.hpp>

#include <iterator>

namespace {

using LB = LumexBuddy;
using Tweens = PhaseTweens<LumexBuddy>;


// RecordId 9 turns Zombie Walk into a crawl: more steps, higher arms, a forward-tilted body and
// the fixed pose of UpdateZombieCrawl.
constexpr int kCrawlingRecord = 9;

// Unlike RotateAt, this turns about the origin of the part's space rather than about a named
// matrix's joint, and it normalizes the axis first.
glm::mat4 Rotation(float degrees, const glm::vec3& axis)
{
    return glm::rotate(glm::mat4(1.0f), DegreesToRadians(degrees), glm::normalize(axis));
}

// One update of a layer's clock over its table of phases: false when the phase had run out and the
// caller takes its transition; otherwise the phase's values are eased at the new elapsed time.
template <size_t N>
bool RunPhase(LumexBuddy& model, const Tweens (&table)[N], int phase, float& elapsed, float duration, float dt)
{
    if (!AdvancePhaseClock(elapsed, duration, dt)) {
        return false;
    }
    // A phase outside the table still runs its clock but eases no value. An empty table entry is a
    // hold: its values stay where the last phase left them.
    if (phase >= 0 && phase < static_cast<int>(N)) {
        EasePhaseValues(model, table[phase], elapsed, duration);
    }
    return true;
}

// Waving: 0 raise, 1 swing out, 2 swing, 3 swing back, 4 lower.
const Tweens kWavePhases[] = {
    {{{&LB::m_waveArmRaise, EaseInOutQuad, 0.0f, 140.0f},
      {&LB::m_waveHandTurn, EaseInOutQuad, 0.0f, 90.0f},
      {&LB::m_waveWeight, EaseInOutQuad, 0.0f, 1.0f}}},
    {{{&LB::m_waveSwing, EaseOutQuad, 0.0f, -25.0f}}},
    {{{&LB::m_waveSwing, EaseOutQuad, -25.0f, 25.0f}}},
    {{{&LB::m_waveSwing, EaseOutQuad, 25.0f, -25.0f}}},
    {{{&LB::m_waveArmRaise, EaseInOutQuad, 140.0f, 0.0f},
      {&LB::m_waveHandTurn, EaseInOutQuad, 90.0f, 0.0f},
      {&LB::m_waveSwing, EaseOutQuad, -25.0f, 0.0f},
      {&LB::m_waveWeight, EaseInOutQuad, 1.0f, 0.0f}}},
};

// Star Jump: 0 rise, 1 fall, 2 rest.
const Tweens kStarJumpPhases[] = {
    {{{&LB::m_starJumpHeight, EaseOutQuart, 0.0f, 1.0f}}},
    {{{&LB::m_starJumpHeight, EaseInQuad, 1.0f, 0.0f}}},
    {},
};

// Zombie Walk arms: 0 raise, 1 rock, 2 rock back, 3 lower.
const Tweens kZombieArmPhases[] = {
    {{{&LB::m_zombieRightArm, EaseOutQuart, 0.0f, 90.0f},
      {&LB::m_zombieLeftArm, EaseOutQuart, 0.0f, 80.0f},
      {&LB::m_zombieReach, EaseOutQuart, 0.0f, 1.0f},
      {&LB::m_zombieSway, EaseInOutQuad, 0.0f, -5.0f}}},
    {{{&LB::m_zombieRightArm, EaseInOutQuad, 90.0f, 80.0f},
      {&LB::m_zombieLeftArm, EaseInOutQuad, 80.0f, 100.0f},
      {&LB::m_zombieSway, EaseInOutQuad, -5.0f, 5.0f}}},
    {{{&LB::m_zombieRightArm, EaseInOutQuad, 80.0f, 90.0f},
      {&LB::m_zombieLeftArm, EaseInOutQuad, 100.0f, 80.0f},
      {&LB::m_zombieSway, EaseInOutQuad, 5.0f, -5.0f}}},
    {{{&LB::m_zombieRightArm, EaseOutQuart, 90.0f, 0.0f},
      {&LB::m_zombieLeftArm, EaseOutQuart, 80.0f, 0.0f},
      {&LB::m_zombieReach, EaseOutQuart, 1.0f, 0.0f},
      {&LB::m_zombieSway, EaseInOutQuad, -5.0f, 0.0f}}},
};

// Zombie Walk steps: 0 first half step, 1 and 2 steps, 3 last half step.
const Tweens kZombieStepPhases[] = {
    {{{&LB::m_zombieStep, EaseInOutQuad, 0.0f, 1.0f}}},
    {{{&LB::m_zombieStep, EaseInOutQuad, 1.0f, -1.0f}}},
    {{{&LB::m_zombieStep, EaseInOutQuad, -1.0f, 1.0f}}},
    {{{&LB::m_zombieStep, EaseInOutQuad, 1.0f, 0.0f}}},
};

// Look At My Item: 0 raise, 1 show, 2 lift, 3 drop, 4 hide, 5 lower.
const Tweens kLookAtItemPhases[] = {
    {{{&LB::m_lookAtItemArm, EaseInOutQuad, 0.0f, 1.0f}}},
    {{{&LB::m_itemDisplayScale, EaseInOutQuart, 0.0f, 1.0f}}},
    {{{&LB::m_itemDisplayLift, EaseInOutQuad, 0.0f, 1.0f}}},
    {{{&LB::m_itemDisplayLift, EaseInOutQuad, 1.0f, 0.0f}}},
    {{{&LB::m_itemDisplayScale, EaseInOutQuart, 1.0f, 0.0f}}},
    {{{&LB::m_lookAtItemArm, EaseOutQuad, 1.0f, 0.0f}}},
};

// Dab: 0 in, 1 hold, 2 out.
const Tweens kDabPhases[] = {
    {{{&LB::m_dabWeight, EaseInOutQuad, 0.0f, 1.0f}}},
    {},
    {{{&LB::m_dabWeight, EaseOutQuad, 1.0f, 0.0f}}},
};

// Marching: 0 first step, 1 and 2 steps, 3 return.
constexpr float kMarchLeg = 48.75f;
// Each step sweeps its value from minus to plus its bound or back: 97.5° end to end for the legs,
// 15° for the sway and 135° for the arms.
constexpr float kMarchSway = 7.5f;
constexpr float kMarchArm = 67.5f;
const Tweens kMarchPhases[] = {
    {{{&LB::m_marchLegAngle, EaseInOutQuad, 0.0f, -kMarchLeg},
      {&LB::m_marchSway, EaseInOutQuad, 0.0f, kMarchSway},
      {&LB::m_marchArmAngle, EaseInOutQuad, 0.0f, -kMarchArm}}},
    {{{&LB::m_marchLegAngle, EaseInOutQuad, -kMarchLeg, kMarchLeg},
      {&LB::m_marchSway, EaseInOutQuad, kMarchSway, -kMarchSway},
      {&LB::m_marchArmAngle, EaseInOutQuad, -kMarchArm, kMarchArm}}},
    {{{&LB::m_marchLegAngle, EaseInOutQuad, kMarchLeg, -kMarchLeg},
      {&LB::m_marchSway, EaseInOutQuad, -kMarchSway, kMarchSway},
      {&LB::m_marchArmAngle, EaseInOutQuad, kMarchArm, -kMarchArm}}},
    {{{&LB::m_marchLegAngle, EaseInOutQuad, -kMarchLeg, 0.0f},
      {&LB::m_marchSway, EaseInOutQuad, kMarchSway, 0.0f},
      {&LB::m_marchArmAngle, EaseInOutQuad, -kMarchArm, 0.0f}}},
};

// Forging: 0 raise, 1 hold, 2 strike, 3 pause, 4 raise again, 5 return. The roll holds in the raise.
const Tweens kForgePhases[] = {
    {{{&LB::m_forgeSwing, EaseInOutQuart, 0.0f, -160.0f},
      {&LB::m_forgeTwist, EaseInOutQuart, 0.0f, -10.0f},
      {&LB::m_forgeTurn, EaseInOutQuart, 0.0f, -60.0f}}},
    {},
    {{{&LB::m_forgeSwing, EaseInQuart, -160.0f, -22.0f},
      {&LB::m_forgeTwist, EaseInQuart, -10.0f, 5.0f},
      {&LB::m_forgeRoll, EaseInQuart, 0.0f, 5.0f},
      {&LB::m_forgeTurn, EaseInQuart, -60.0f, 20.0f}}},
    {},
    {{{&LB::m_forgeSwing, EaseInQuart, -22.0f, -160.0f},
      {&LB::m_forgeTwist, EaseInQuart, 5.0f, 0.0f},
      {&LB::m_forgeRoll, EaseInQuart, 5.0f, 0.0f},
      {&LB::m_forgeTurn, EaseInQuart, 20.0f, -60.0f}}},
    {{{&LB::m_forgeSwing, EaseInQuart, -22.0f, 0.0f},
      {&LB::m_forgeTwist, EaseInOutQuart, 5.0f, 0.0f},
      {&LB::m_forgeRoll, EaseInOutQuart, 5.0f, 0.0f},
      {&LB::m_forgeTurn, EaseInOutQuart, 20.0f, 0.0f}}},
};

} // namespace

// Waving goes raise, swing out (0.125 s), then swing and swing back (0.25 s each) twice, then a
// 0.75 s lower that ends the emote. The count starts at 0 and rises at each end of phase 2, and
// phase 3 returns to 2 only while the count is below 2. Phase 0 runs on the duration stored before
// the call.
void LumexBuddy::UpdateWave(float dt)
{
    if (!m_waveActive) {
        return;
    }
    if (!RunPhase(*this, kWavePhases, m_wavePhase, m_waveElapsed, m_waveDuration, dt)) {
        switch (m_wavePhase) {
        case 0: m_wavePhase = 1; m_waveDuration = 0.125f; break;
        case 1: m_wavePhase = 2; m_waveDuration = 0.25f; break;
        case 2: ++m_waveCount; m_wavePhase = 3; m_waveDuration = 0.25f; break;
        case 3:
            m_wavePhase = m_waveCount < 2 ? 2 : 4;
            m_waveDuration = m_waveCount < 2 ? 0.25f : 0.75f;
            break;
        default:
            m_waveActive = false;
            m_emoteFinished = true;
            break;
        }
    }

    const float a = m_waveArmRaise;
    const float b = m_waveHandTurn;
    const float c = m_waveSwing;
    const float d = m_waveWeight;
    glm::mat4* p = m_partMatrices;
    // The right arm moves 2·d forward on Z as the wave's weight comes in and rises a degrees about
    // the shoulder. The swing adds a quarter of itself as roll, ±6.25° at a swing of ±25.
    p[11] = p[11] * Translate(0.0f, 0.0f, 2.0f * d) * RotateAt(m_rightShoulderMatrix, a, kMinusX) *
            RotateAt(m_rightShoulderMatrix, 0.25f * c, kMinusZ);
    p[13] = p[13] * Translate(0.25f * d, 0.0f, -d) * RotateAt(m_rightHandMatrix, 0.1f * a, kMinusX) *
            RotateAt(m_rightHandMatrix, b, kPlusY) * RotateAt(m_rightHandMatrix, c, kPlusX);
    // Slots 5 and 4 both turn about the body joint: slot 5 by a quarter of the raise (35° at the
    // full 140), slot 4 by far smaller shares.
    p[5] = p[5] * RotateAt(m_bodyMatrix, 0.25f * a, kPlusY) * RotateAt(m_bodyMatrix, 0.075f * c, kMinusZ);
    p[4] = p[4] * RotateAt(m_bodyMatrix, 0.05f * a, glm::vec3(-1.0f, 1.0f, 0.0f)) *
           RotateAt(m_bodyMatrix, 0.08f * c, kPlusZ) * RotateAt(m_bodyMatrix, 0.105f * c, kPlusY);
    p[8] = p[8] * RotateAt(m_leftLegMatrix, 0.15f * a, kPlusY);
    p[14] = p[14] * RotateAt(m_leftFootMatrix, 0.25f * a, kPlusY);
    // The waist is set, not multiplied: no earlier layer turns it.
    p[7] = RotateAt(m_waistMatrix, -0.075f * a, kPlusY) * RotateAt(m_waistMatrix, 0.025f * c, glm::vec3(1.0f, 0.0f, 1.0f));
    // The right leg and foot turn against the waist, about the waist's joint.
    const glm::mat4 counter = RotateAt(m_waistMatrix, -0.075f * a, kMinusY) *
                              RotateAt(m_waistMatrix, 0.025f * c, glm::vec3(-1.0f, 0.0f, -1.0f));
    // Each factor of counter undoes the waist's matching factor, with the same angle and the
    // reversed axis. At a full raise of 140 the waist turns −10.5° about +Y, and the right leg and
    // foot turn +10.5°.
    p[9] = p[9] * counter;
    p[15] = p[15] * counter;
}

// Star Jump runs rise (phase 0), fall (1, 0.3 s) and rest (2, 0.6 s), then starts another 0.3 s
// rise. The count rises after each rest and the emote ends at 2, which makes two jumps from a
// count of 0.
void LumexBuddy::UpdateStarJump(float dt)
{
    if (!m_starJumpActive) {
        return;
    }
    if (!RunPhase(*this, kStarJumpPhases, m_starJumpPhase, m_starJumpElapsed, m_starJumpDuration, dt)) {
        switch (m_starJumpPhase) {
        case 0: m_starJumpPhase = 1; m_starJumpDuration = 0.3f; break;
        case 1:
            // Each landing mirrors the next jump's twist.
            m_starJumpSide = !m_starJumpSide;
            m_starJumpPhase = 2;
            m_starJumpDuration = 0.6f;
            break;
        default:
            m_starJumpPhase = 0;
            m_starJumpDuration = 0.3f;
            ++m_starJumpCount;
            if (m_starJumpCount >= 2) {
                m_starJumpActive = false;
                m_emoteFinished = true;
            }
            break;
        }
    }

    const float j = m_starJumpHeight;
    // The lift is full in the LUMEX_BUDDY mode and 0.4 of that elsewhere: at the peak height of 1
    // the slot rises 2 units or 0.8.
    const float k = CurrentGameMode() == GAME_MODE__LUMEX_BUDDY ? 1.0f : 0.4f;
    const bool side = m_starJumpSide;
    glm::mat4* p = m_partMatrices;
    p[3] = p[3] * Translate(0.0f, 2.0f * j * k, 0.0f);
    // The two sides are not exact mirrors: one jump turns slot 5 by 45° about +Y, the other by 30°
    // about −Y, and slot 4 differs in the same way.
    p[5] = p[5] * (side ? RotateAt(m_bodyMatrix, 45.0f * j, kPlusY) : RotateAt(m_bodyMatrix, 30.0f * j, kMinusY));
    p[4] = p[4] * (side ? RotateAt(m_bodyMatrix, 55.0f * j, kMinusY) * RotateAt(m_bodyMatrix, 10.0f * j, kMinusX)
                        : RotateAt(m_bodyMatrix, 45.0f * j, kPlusY) * RotateAt(m_bodyMatrix, 15.0f * j, kMinusX));
    p[7] = p[7] * RotateAt(m_bodyMatrix, 25.0f * j, side ? kPlusY : kMinusY);
    p[11] = p[11] * RotateAt(m_rightShoulderMatrix, 100.0f * j, kMinusZ);
    p[13] = p[13] * RotateAt(m_rightHandMatrix, 15.0f * j, kMinusZ) * RotateAt(m_rightHandMatrix, 60.0f * j, kMinusY);
    const glm::mat4 rightLeg =
        RotateAt(m_rightLegMatrix, 60.0f * j, kMinusZ) * RotateAt(m_rightLegMatrix, 10.0f * j, kMinusX);
    p[9] = p[9] * rightLeg;
    // Each foot carries its leg's turn and then adds its own about the foot joint, while the leg
    // slot gets only the leg's turn.
    p[15] = p[15] * rightLeg * RotateAt(m_rightFootMatrix, 10.0f * j, kPlusY);
    p[10] = p[10] * RotateAt(m_leftShoulderMatrix, 120.0f * j, kPlusZ);
    p[12] = p[12] * RotateAt(m_leftHandMatrix, 20.0f * j, kPlusZ) * RotateAt(m_leftHandMatrix, 70.0f * j, kPlusY);
    const glm::mat4 leftLeg = RotateAt(m_leftLegMatrix, 45.0f * j, kPlusZ);
    p[8] = p[8] * leftLeg;
    p[14] = p[14] * leftLeg * RotateAt(m_leftFootMatrix, 20.0f * j, kMinusY);
}

// Zombie Walk runs an arm clock and a step clock side by side, each on its stored duration, and
// nothing here changes either duration. The arms lower and end the emote only once the steps have
// reached phase 3.
void LumexBuddy::UpdateZombieWalk(float dt)
{
    const bool crawler = RecordId() == kCrawlingRecord;
    if (m_zombieWalkActive) {
        // The arms sink only after a rock that finds the steps in their last half step.
        if (!RunPhase(*this, kZombieArmPhases, m_zombieArmsPhase, m_zombieArmsElapsed, m_zombieArmsDuration, dt)) {
            switch (m_zombieArmsPhase) {
            case 0: m_zombieArmsPhase = 1; break;
            case 1: m_zombieArmsPhase = 2; break;
            case 2: m_zombieArmsPhase = m_zombieStepPhase == 3 ? 3 : 1; break;
            default:
                // Finishing resets the arm phase to 0, but the step phase is left as it is.
                m_zombieArmsPhase = 0;
                m_zombieWalkActive = false;
                m_emoteFinished = true;
                break;
            }
        }
        if (m_zombieStepPhase == 3) {
            // The last half step runs once and then rests at its end.
            if (m_zombieStepElapsed < m_zombieStepDuration) {
                // Once elapsed reaches the duration, RunPhase is no longer called, so m_zombieStep
                // keeps its last eased value until the arms lower.
                RunPhase(*this, kZombieStepPhases, 3, m_zombieStepElapsed, m_zombieStepDuration, dt);
            }
        } else if (!RunPhase(*this, kZombieStepPhases, m_zombieStepPhase, m_zombieStepElapsed, m_zombieStepDuration,
                             dt)) {
            if (m_zombieStepPhase == 2) {
                ++m_zombieStepCount;
                // A walker takes one stride (phases 0, 1, 2) before the last half step, while a
                // crawler repeats phases 1 and 2 until the count reaches 50. Phases 0 and 1 simply
                // move on to the next phase.
                m_zombieStepPhase = m_zombieStepCount >= (crawler ? 50 : 1) ? 3 : 1;
            } else {
                m_zombieStepPhase += 1;
            }
        }

        const float pr = m_zombieRightArm;
        const float q = m_zombieLeftArm;
        const float r = m_zombieReach;
        const float s = m_zombieSway;
        const float u = m_zombieStep;
        // A crawler lifts both shoulders 1.65 times as far: 90° becomes 148.5°.
        const float c = crawler ? 1.65f : 1.0f;
        glm::mat4* p = m_partMatrices;
        p[5] = p[5] * RotateAt(m_bodyMatrix, s, kPlusY);
        p[4] = p[4] * RotateAt(m_bodyMatrix, -1.5f * s, kPlusY) * RotateAt(m_bodyMatrix, 0.75f * s, kPlusZ);
        if (crawler) {
            p[4] = p[4] * RotateAt(m_bodyMatrix, 0.1f * pr, kMinusX);
        }
        p[11] = p[11] * RotateAt(m_rightShoulderMatrix, c * pr, kMinusX);
        p[13] = p[13] * RotateAt(m_rightHandMatrix, pr, kPlusY) * Translate(r, 0.0f, 0.0f);
        // Both legs swing by a quarter of the left arm's angle times the step: a left arm of 80°
        // and a step of 1 give 20°. The right leg turns about +X and the left about −X, so the
        // legs swing against each other.
        const glm::mat4 rightLeg =
            RotateAt(m_rightLegMatrix, 0.25f * q * u, kPlusX) * RotateAt(m_rightLegMatrix, -25.0f * r, kPlusY);
        p[9] = p[9] * rightLeg;
        // The right foot's lift turns about the leg's joint, the left one's about the foot's own.
        p[15] = p[15] * rightLeg * RotateAt(m_rightLegMatrix, 0.15f * q, kPlusX) *
                RotateAt(m_rightFootMatrix, -10.0f * r, kPlusY);
        p[10] = p[10] * RotateAt(m_leftShoulderMatrix, c * q, kMinusX);
        p[12] = p[12] * RotateAt(m_leftHandMatrix, q, kMinusY) * Translate(0.0f, 0.0f, 0.75f * r);
        const glm::mat4 leftLeg =
            RotateAt(m_leftLegMatrix, 0.25f * q * u, kMinusX) * RotateAt(m_leftLegMatrix, 25.0f * r, kPlusY);
        p[8] = p[8] * leftLeg;
        p[14] = p[14] * leftLeg * RotateAt(m_leftFootMatrix, 0.15f * q, kPlusX) *
                RotateAt(m_leftFootMatrix, 15.0f * r, kPlusY);
        // The waist turns with the step, reaching ±15° about +Y at the step's ends.
        p[7] = p[7] * RotateAt(m_waistMatrix, -15.0f * u, kPlusY);
        if (crawler) {
            // The crawler's forward tilt comes last in slot 4's product: −60° about X at the
            // origin, then 25° about the body joint.
            p[4] = p[4] * Rotation(-60.0f, kPlusX) * RotateAt(m_bodyMatrix, 25.0f, kPlusY);
        }
    }
    // Record 9 gets the crawl pose on every update, whether Zombie Walk runs or not.
    if (crawler) {
        UpdateZombieCrawl();
    }
}

// A fixed pose with no clock: slot 3 drops 5.25 and shifts by 1 on X and −2 on Z before its turns,
// the body slot bends 60° on X, and the waist bends 98°.
void LumexBuddy::UpdateZombieCrawl()
{
    glm::mat4* p = m_partMatrices;
    p[3] = p[3] * Translate(1.0f, -5.25f, -2.0f) * RotateAt(m_bodyMatrix, 5.0f, kPlusX) *
           RotateAt(m_bodyMatrix, -35.0f, kPlusY);
    p[5] = p[5] * RotateAt(m_bodyMatrix, 60.0f, kPlusX);
    p[7] = p[7] * Translate(0.0f, -0.5f, 0.0f) * RotateAt(m_waistMatrix, 98.0f, kPlusX);
}

// Look At My Item goes through phases 0, 1 and 2, then alternates lift and drop (2 and 3) until
// the count reaches 2, or 4 for the alien costume. The count rises at each end of phase 2. Phase 4
// then hides the item, phase 5 lowers the arm and the emote ends, and every phase runs on the one
// stored duration.
void LumexBuddy::UpdateLookAtItem(float dt)
{
    if (!m_lookAtItemActive) {
        return;
    }
    // The alien top costume halves each spin sweep to 360° and doubles the number of lifts.
    const bool alien = RecordTopCostume() == kAlienTopCostume;
    if (!RunPhase(*this, kLookAtItemPhases, m_lookAtItemPhase, m_lookAtItemElapsed, m_lookAtItemDuration, dt)) {
        switch (m_lookAtItemPhase) {
        case 2: ++m_lookAtItemCount; m_lookAtItemPhase = 3; break;
        case 3: m_lookAtItemPhase = m_lookAtItemCount >= (alien ? 4 : 2) ? 4 : 2; break;
        case 5:
            m_lookAtItemPhase = 0;
            m_lookAtItemActive = false;
            m_emoteFinished = true;
            break;
        default: ++m_lookAtItemPhase; break;
        }
    }

    // The display spins from the show phase on, in sweeps forth and back.
    if (m_lookAtItemPhase >= 1 && m_lookAtItemPhase <= 5) {
        const float sweep = alien ? 360.0f : 720.0f;
        // The spin clock runs until its elapsed time reaches the duration. The next update leaves
        // the angle as it was, resets the clock and flips the direction. With 720° over 2 s, 0.5 s
        // in gives 180° going forward or 540° coming back.
        if (m_itemSpinElapsed < m_itemSpinDuration) {
            m_itemSpinElapsed += dt;
            const float t = m_itemSpinElapsed;
            const float total = m_itemSpinDuration;
            if (t >= total) {
                // The last step of a sweep lands exactly on its end, even when elapsed has
                // overshot the duration.
                m_itemDisplayAngle = m_itemSpinReverse ? 0.0f : sweep;
            } else {
                m_itemDisplayAngle = m_itemSpinReverse ? sweep - sweep * t / total : sweep * t / total;
            }
        } else {
            m_itemSpinElapsed = 0.0f;
            m_itemSpinReverse = !m_itemSpinReverse;
        }
    }

    const float a = m_lookAtItemArm;
    glm::mat4* p = m_partMatrices;
    // At full arm weight (a = 1) the right shoulder rises 65°, rolls 60° and moves 1 unit out on
    // X.
    p[11] = p[11] * RotateAt(m_rightShoulderMatrix, 65.0f * a, kMinusX) *
            RotateAt(m_rightShoulderMatrix, 60.0f * a, kMinusZ) * Translate(a, 0.0f, 0.0f);
    p[13] = p[13] * RotateAt(m_rightHandMatrix, 100.0f * a, kMinusY) * RotateAt(m_rightHandMatrix, 20.0f * a, kPlusZ);
    p[10] = p[10] * RotateAt(m_leftShoulderMatrix, 10.0f * a, kMinusX) * RotateAt(m_leftShoulderMatrix, 15.0f * a, kPlusZ);
    p[12] = p[12] * RotateAt(m_leftHandMatrix, 45.0f * a, kMinusZ);
    // Slot 5 turns 30° one way and slot 4 turns 37.5° back, both about the body joint.
    p[5] = p[5] * RotateAt(m_bodyMatrix, 30.0f * a, kPlusY);
    p[4] = p[4] * RotateAt(m_bodyMatrix, -37.5f * a, kPlusY);
}

// Dab eases in on the stored duration (phase 0), holds for 2 s (1) and eases out in 0.65 s (2).
// The end of phase 2 resets the phase and ends the emote.
void LumexBuddy::UpdateDab(float dt)
{
    if (!m_dabActive) {
        return;
    }
    if (!RunPhase(*this, kDabPhases, m_dabPhase, m_dabElapsed, m_dabDuration, dt)) {
        switch (m_dabPhase) {
        case 0: m_dabPhase = 1; m_dabDuration = 2.0f; break;
        case 1: m_dabPhase = 2; m_dabDuration = 0.65f; break;
        default:
            m_dabPhase = 0;
            m_dabActive = false;
            m_emoteFinished = true;
            break;
        }
    }

    const float v = m_dabWeight;
    glm::mat4* p = m_partMatrices;
    p[10] = p[10] * RotateAt(m_leftShoulderMatrix, 110.0f * v, kPlusZ) * Translate(0.0f, 0.5f * v, 0.0f);
    p[12] = p[12] * RotateAt(m_leftHandMatrix, 5.0f * v, kMinusZ);
    // At full weight the right arm rolls 40°, swings 95° and drops 2.75 units, while the left arm
    // rises 110° and lifts 0.5.
    p[11] = p[11] * RotateAt(m_rightShoulderMatrix, 40.0f * v, kMinusZ) *
            RotateAt(m_rightShoulderMatrix, 95.0f * v, kMinusX) * Translate(0.0f, -2.75f * v, 0.0f);
    p[13] = p[13] * RotateAt(m_rightHandMatrix, 45.0f * v, kMinusX);
    p[5] = p[5] * RotateAt(m_bodyMatrix, 30.0f * v, kPlusY) * RotateAt(m_bodyMatrix, 3.0f * v, kPlusX);
    p[4] = p[4] * RotateAt(m_bodyMatrix, -37.5f * v, kPlusY) * RotateAt(m_bodyMatrix, -8.0f * v, kMinusX);
}

// Marching, from a count of 0, takes the first step, then steps 1 and 2 three times, then the
// return and the end. The count rises at each end of phase 2, and each phase after the first takes
// 0.65 of 1 s.
void LumexBuddy::UpdateMarching(float dt)
{
    if (!m_marchActive) {
        return;
    }
    // Every phase runs on 0.65 of the stored duration.
    if (!RunPhase(*this, kMarchPhases, m_marchPhase, m_marchElapsed, m_marchDuration * 0.65f, dt)) {
        switch (m_marchPhase) {
        case 0: m_marchPhase = 1; m_marchDuration = 1.0f; break;
        case 1: m_marchPhase = 2; break;
        case 2:
            ++m_marchCount;
            if (m_marchCount >= 3) {
                m_marchPhase = 3;
                m_marchDuration = 1.0f;
            } else {
                m_marchPhase = 1;
            }
            break;
        default:
            m_marchPhase = 0;
            m_marchActive = false;
            m_emoteFinished = true;
            break;
        }
    }

    const float l = m_marchLegAngle;
    const float s = m_marchSway;
    const float a = m_marchArmAngle;
    glm::mat4* p = m_partMatrices;
    // Body and waist turn about the origin, in opposite yaw with the same roll: at a sway of 7.5
    // the body yaws −7.5° and the waist +7.5°, and both roll −1.875°.
    p[5] = p[5] * Rotation(-s, kPlusY) * Rotation(-0.25f * s, kPlusZ);
    p[7] = p[7] * Rotation(s, kPlusY) * Rotation(-0.25f * s, kPlusZ);
    const glm::mat4 leftLeg = RotateAt(m_leftLegMatrix, l, kMinusX);
    const glm::mat4 rightLeg = RotateAt(m_rightLegMatrix, -l, kMinusX);
    p[8] = p[8] * leftLeg;
    // Each foot adds 0.45 of its leg's angle about the foot joint, 21.9° at the leg's full 48.75°.
    p[14] = p[14] * leftLeg * RotateAt(m_leftFootMatrix, 0.45f * l, kPlusX);
    p[9] = p[9] * rightLeg;
    p[15] = p[15] * rightLeg * RotateAt(m_rightFootMatrix, -0.45f * l, kPlusX);
    // Each arm swings against the leg on its own side: at the end of phase 0 the left leg stands
    // at +48.75° about +X and the left shoulder at −67.5°.
    p[10] = p[10] * RotateAt(m_leftShoulderMatrix, a, kPlusX);
    p[12] = p[12] * RotateAt(m_leftHandMatrix, 0.25f * a, glm::vec3(1.0f, 1.0f, 0.0f));
    p[11] = p[11] * RotateAt(m_rightShoulderMatrix, -a, kPlusX);
    p[13] = p[13] * RotateAt(m_rightHandMatrix, 0.25f * a, glm::vec3(-1.0f, 1.0f, 0.0f));
}

// Forging goes raise, a 0.06 s hold, a 0.35 s strike, then a pause. After the first two strikes
// the pause lasts 0.35 s and leads to a 0.75 s raise again and another hold. After the third it
// lasts 0.1 s and leads to the 0.55 s return, so there are three strikes counting from 0.
void LumexBuddy::UpdateForging(float dt)
{
    if (!m_forgeActive) {
        return;
    }
    if (!RunPhase(*this, kForgePhases, m_forgePhase, m_forgeElapsed, m_forgeDuration, dt)) {
        switch (m_forgePhase) {
        case 0: m_forgePhase = 1; m_forgeDuration = 0.06f; break;
        case 1: m_forgePhase = 2; m_forgeDuration = 0.35f; break;
        case 2:
            // A shorter pause after the third strike.
            ++m_forgeCount;
            m_forgePhase = 3;
            m_forgeDuration = m_forgeCount < 3 ? 0.35f : 0.1f;
            break;
        case 3:
            // Only a count of exactly 3 leads to the return, which starts from the strike's end
            // values (a swing of −22°).
            m_forgePhase = m_forgeCount == 3 ? 5 : 4;
            m_forgeDuration = m_forgeCount == 3 ? 0.55f : 0.75f;
            break;
        case 4: m_forgePhase = 1; m_forgeDuration = 0.06f; break;
        default:
            m_forgePhase = 0;
            m_forgeActive = false;
            m_emoteFinished = true;
            break;
        }
    }

    const float w = m_forgeSwing;
    const float b = m_forgeTwist;
    const float c = m_forgeRoll;
    const float d = m_forgeTurn;
    glm::mat4* p = m_partMatrices;
    // The right shoulder twists, swings and rolls about its joint, and the hand adds a quarter of
    // the swing: −40° at the raise's −160°.
    p[11] = p[11] * RotateAt(m_rightShoulderMatrix, b, kPlusY) * RotateAt(m_rightShoulderMatrix, w, kPlusX) *
            RotateAt(m_rightShoulderMatrix, c, kPlusZ);
    p[13] = p[13] * RotateAt(m_rightHandMatrix, 0.25f * w, kPlusX);
    p[10] = p[10] * RotateAt(m_leftShoulderMatrix, d, kPlusY) * RotateAt(m_leftShoulderMatrix, 0.25f * w, kPlusX) *
            RotateAt(m_leftShoulderMatrix, 0.25f * c, kPlusZ);
    p[12] = p[12] * RotateAt(m_leftHandMatrix, 0.125f * w, kPlusX);
    p[5] = p[5] * RotateAt(m_bodyMatrix, 0.5f * d, kPlusY);
    // Slot 4 turns against slot 5 about Y (0.6 against 0.5 of the turn) and bows by 0.05 of the
    // swing, 8° at the −160° raise.
    p[4] = p[4] * RotateAt(m_bodyMatrix, 0.6f * d, kMinusY) * RotateAt(m_bodyMatrix, 0.05f * w, kMinusX);
}
