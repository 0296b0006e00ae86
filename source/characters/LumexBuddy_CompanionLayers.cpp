// The companion pet's layers: it follows the owner's recorded path with its walk cycle, idles by its
// kind (slime squash, float, ground look and paw lift, flight, bee swarm) and plays the skill documents
// while its owner uses a pet ability. Each multiplies onto the companion part matrices Update reset.
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "animation/PhaseClock.h"
#include "animation/PoseAxes.h"
#include "battle/Player.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "render/QbtMatrix.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using CompanionTweens = PhaseTweens<LumexBuddy>;

// Slots of m_companionPartMatrices, in the order of kCompanionMatrixNames.
enum CompanionSlot : int {
    COMPANION_SLOT__HEAD = 0,
    COMPANION_SLOT__NECK = 1,
    COMPANION_SLOT__BODY = 2,
    COMPANION_SLOT__LEFT_HAND_FRONT = 3,
    COMPANION_SLOT__RIGHT_HAND_FRONT = 4,
    COMPANION_SLOT__LEFT_FOOT_FRONT = 5,
    COMPANION_SLOT__RIGHT_FOOT_FRONT = 6,
    COMPANION_SLOT__LEFT_FOOT_BACK = 7,
    COMPANION_SLOT__RIGHT_FOOT_BACK = 8,
    COMPANION_SLOT__TAIL = 9,
    COMPANION_SLOT__LEFT_WING = 10,
    COMPANION_SLOT__RIGHT_WING = 11,
};

// Companion values by kind.
constexpr int kCompanionParrot = 16;
constexpr int kCompanionBat = 17;
constexpr int kCompanionEagle = 18;
constexpr int kCompanionGoldfish = 21;
constexpr int kCompanionCrab = 23;
constexpr int kCompanionSlimeKind = 26;
constexpr int kCompanionGhostKind = 27;
constexpr int kCompanionValueLimit = 30;   // 30 and up name no companion

constexpr float kFollowReach = 0.1f;        // a point this near counts as reached
constexpr float kFollowSpeedFactor = 3.5f;  // units per second per unit of distance to the owner
constexpr float kPathRecordInterval = 0.1f;

// The skills that send a flying companion on its sweep, whichever of the three birds it is.
const char* const kBirdSkillIds[] = {"EAGLE_SKILL_1", "BAT_SKILL_1", "PARROT_SKILL_1"};

float CompanionRandomFraction()
{
    return static_cast<float>(static_cast<double>(RandomUInt32()) * (1.0 / 4294967296.0));
}

// U(a, b): a + (b - a) r with one random draw.
float CompanionUniform(float a, float b)
{
    return a + (b - a) * CompanionRandomFraction();
}

// A plain rotation, built in closed form (no product with the identity).
glm::mat4 CompanionRotation(float degrees, const glm::vec3& axis)
{
    return RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(degrees), axis);
}

// One update of a layer's clock over its table of phases (see PhaseClock.h): false when the phase had
// run out and the caller takes its transition.
template <size_t N>
bool RunCompanionPhase(LumexBuddy& model, const CompanionTweens (&table)[N], int phase, float& elapsed,
                       float duration, float dt)
{
    if (!AdvancePhaseClock(elapsed, duration, dt)) {
        return false;
    }
    if (phase >= 0 && phase < static_cast<int>(N)) {
        EasePhaseValues(model, table[phase], elapsed, duration);
    }
    return true;
}

using LBC = LumexBuddy;

// Walk cycle: 0 first half stride, 1 and 2 alternate half strides.
const CompanionTweens kCompanionWalkPhases[] = {
    {{{&LBC::m_walkLegAngle, EaseInOutQuad, 0.0f, -65.0f}, {&LBC::m_walkSway, EaseInOutQuad, 0.0f, 10.0f}}},
    {{{&LBC::m_walkLegAngle, EaseInOutQuad, -65.0f, 65.0f}, {&LBC::m_walkSway, EaseInOutQuad, 10.0f, -10.0f}}},
    {{{&LBC::m_walkLegAngle, EaseInOutQuad, 65.0f, -65.0f}, {&LBC::m_walkSway, EaseInOutQuad, -10.0f, 10.0f}}},
};

// Float: 0 rise, 1 hold, 2 sink, 3 hold.
const CompanionTweens kCompanionFloatPhases[] = {
    {{{&LBC::m_floatHeight, EaseInOutQuad, -0.5f, 0.5f}}},
    {},
    {{{&LBC::m_floatHeight, EaseInOutQuad, 0.5f, -0.5f}}},
    {},
};

// Paw lift: 0 lift a front paw, 1 put it down, 2 scratch the other way, 3 back, 4 rest.
const CompanionTweens kCompanionPawPhases[] = {
    {{{&LBC::m_pawLiftAngle, EaseInOutQuad, 0.0f, -35.0f}}},
    {{{&LBC::m_pawLiftAngle, EaseInOutQuad, -35.0f, 0.0f}}},
    {{{&LBC::m_pawLiftAngle, EaseInOutQuad, 0.0f, 20.0f}}},
    {{{&LBC::m_pawLiftAngle, EaseInOutQuad, 20.0f, 0.0f}}},
    {},
};

bool IsBirdCompanion(int companion)
{
    return companion == kCompanionParrot || companion == kCompanionBat || companion == kCompanionEagle;
}

bool IsJumpingCompanion(int companion)
{
    return companion == 7 || (companion >= 9 && companion <= 15) || companion == 25;
}

bool IsBirdSkill(const Skill& skill)
{
    return std::any_of(std::begin(kBirdSkillIds), std::end(kBirdSkillIds),
                       [&](const char* id) { return skill.m_id == id; });
}

// glm's quaternion of Euler angles, spherically mixed (no shorter-arc flip), as a matrix.
glm::mat4 CompanionLookTurn(const glm::vec3& from, const glm::vec3& to, float weight)
{
    return glm::mat4_cast(glm::mix(glm::quat(from), glm::quat(to), weight));
}

glm::mat4 CompanionYawShare(const glm::vec3& from, const glm::vec3& to, float share, float weight)
{
    return glm::mat4_cast(
        glm::mix(glm::quat(glm::vec3(0.0f, share * from.y, 0.0f)), glm::quat(glm::vec3(0.0f, share * to.y, 0.0f)), weight));
}

} // namespace

int LumexBuddy::CurrentGameState() const
{
    return m_context ? m_context->GetGameState() : GAME_STATE__BATTLE;
}

bool LumexBuddy::OwnerBusy() const
{
    return m_owner && m_owner->IsActionRunning();
}

bool LumexBuddy::InShowcaseMode() const
{
    const int mode = CurrentGameMode();
    return mode == GAME_MODE__FRONT_END || mode == GAME_MODE__LUMEX_BUDDY;
}

void LumexBuddy::FollowOwner(float dt)
{
    const int mode = CurrentGameMode();
    const bool held = mode == GAME_MODE__FRONT_END || mode == GAME_MODE__PARTY_ROSTER ||
                      mode == GAME_MODE__LUMEX_BUDDY || CurrentGameState() == GAME_STATE__SETUP_BATTLE ||
                      (m_context && m_context->IsCutscenePlaying());
    if (!held) {
        // The owner records a point only while the delay is not positive: about one every 0.1 s.
        if (m_pathDelay > 0.0f) {
            m_pathDelay -= dt;
        } else {
            m_pathDelay = kPathRecordInterval;
        }
        if (m_record && m_record->m_companion != 0 && !OwnerBusy()) {
            const glm::vec3 toTarget = m_companionTarget - m_companionPosition;
            const float distance = glm::length(toTarget);
            if (distance > 0.0f) {
                m_companionForward = toTarget / distance;
            }
            if (distance > kFollowReach) {
                const float ownerDistance =
                    m_owner ? glm::distance(m_owner->m_position, m_companionPosition) : 1.0f;
                // A step never passes the target: a fast companion would otherwise hop to and fro
                // around it without ever coming within reach.
                const float step = std::min(kFollowSpeedFactor * ownerDistance * dt, distance);
                m_companionPosition += toTarget / distance * step;
                if (!m_companionWalking) {
                    m_walkLegAngle = 0.0f;
                    m_walkElapsed = 0.0f;
                    m_walkDuration = 0.5f;
                    m_walkPhase = 0;
                    m_walkCount = 0;
                    m_walkSway = 0.0f;
                }
                m_companionWalking = true;
            } else if (m_path.empty()) {
                m_companionWalking = false;
            } else {
                m_companionTarget = m_path.front()->m_position;
                m_path.front()->m_consumed = 1;
            }
        }
    }
    // Reached points leave the path even while the companion is held.
    m_path.erase(std::remove_if(m_path.begin(), m_path.end(),
                                [](const std::unique_ptr<PathPoint>& p) { return p->m_consumed != 0; }),
                 m_path.end());
}

void LumexBuddy::UpdateCompanionWalk(float dt)
{
    if (!m_companionWalking) {
        return;
    }
    // Every half stride runs on a fifth of the stored duration: 0.1 s for the first, 0.2 s after it.
    if (!RunCompanionPhase(*this, kCompanionWalkPhases, m_walkPhase, m_walkElapsed, m_walkDuration * 0.2f, dt)) {
        switch (m_walkPhase) {
        case 0: m_walkPhase = 1; m_walkDuration = 1.0f; break;
        case 1: m_walkPhase = 2; break;
        default: ++m_walkCount; m_walkPhase = 1; break;
        }
    }

    const int companion = m_record ? m_record->m_companion : 0;
    const bool crab = companion == kCompanionCrab;
    const float a = m_walkLegAngle;
    const float b = m_walkSway;
    const float k = crab ? 0.25f : 1.0f;
    const float h = crab ? 0.125f : 1.0f;
    const glm::vec3 legAxis = crab ? kMinusZ : kMinusX;
    glm::mat4* c = m_companionPartMatrices;
    QbtMatrix* const* named = m_companionNamedMatrices;
    auto pivot = [&](int slot, float degrees, const glm::vec3& axis) {
        return RotatePartAboutPivot(m_scale, named[slot], DegreesToRadians(degrees), axis);
    };

    c[COMPANION_SLOT__BODY] *= CompanionRotation(-b, kPlusY) * CompanionRotation(-0.25f * b, kPlusZ);
    if (companion == kCompanionGoldfish) {
        c[COMPANION_SLOT__TAIL] *= CompanionRotation(b, kPlusY) * CompanionRotation(0.25f * b, kPlusZ);
    }
    c[COMPANION_SLOT__LEFT_FOOT_FRONT] *= pivot(COMPANION_SLOT__LEFT_FOOT_FRONT, k * a, legAxis);
    c[COMPANION_SLOT__RIGHT_FOOT_BACK] *= pivot(COMPANION_SLOT__RIGHT_FOOT_BACK, k * a, legAxis);
    c[COMPANION_SLOT__RIGHT_FOOT_FRONT] *= pivot(COMPANION_SLOT__RIGHT_FOOT_FRONT, -k * a, legAxis);
    c[COMPANION_SLOT__LEFT_FOOT_BACK] *= pivot(COMPANION_SLOT__LEFT_FOOT_BACK, -k * a, legAxis);
    c[COMPANION_SLOT__LEFT_HAND_FRONT] *= pivot(COMPANION_SLOT__LEFT_HAND_FRONT, h * a, kMinusX);
    c[COMPANION_SLOT__RIGHT_HAND_FRONT] *= pivot(COMPANION_SLOT__RIGHT_HAND_FRONT, -h * a, kMinusX);
    c[COMPANION_SLOT__HEAD] *= CompanionRotation(-0.4f * b, kPlusY) * CompanionRotation(-0.25f * b, kPlusZ);

    if (crab) {
        // A crab walks sideways.
        const glm::mat4 sideways = CompanionRotation(90.0f, kPlusY);
        for (int slot : {COMPANION_SLOT__BODY, COMPANION_SLOT__HEAD, COMPANION_SLOT__LEFT_FOOT_FRONT,
                         COMPANION_SLOT__RIGHT_FOOT_FRONT, COMPANION_SLOT__LEFT_FOOT_BACK, COMPANION_SLOT__RIGHT_FOOT_BACK,
                         COMPANION_SLOT__LEFT_HAND_FRONT, COMPANION_SLOT__RIGHT_HAND_FRONT}) {
            c[slot] *= sideways;
        }
    }
}

void LumexBuddy::UpdateCompanionAnimation(float dt)
{
    if (!m_record) {
        return;
    }
    const int companion = m_record->m_companion;
    const Skill* skill = m_owner ? m_owner->m_selectedSkill : nullptr;
    const bool usingCompanionSkill =
        OwnerBusy() && skill && skill->m_attackType == SKILL_ATTACK_TYPE__COMPANION_SKILL;
    auto groundIdle = [&]() {
        // While it walks, the walk cycle moves its legs instead.
        if (!m_companionWalking) {
            UpdateCompanionIdle(dt);
        }
    };

    if (companion <= 5 || companion >= kCompanionValueLimit) {
        // None, or an egg: nothing moves.
        return;
    }
    if (companion == kCompanionSlimeKind) {
        UpdateSlimeSquash(dt);
        groundIdle();
    } else if (companion == kCompanionGoldfish || companion == kCompanionGhostKind) {
        UpdateCompanionFloat(dt);
        groundIdle();
    } else if (IsBirdCompanion(companion)) {
        // An empty document (missing or refused) plays nothing: the bird keeps to its idle.
        if (usingCompanionSkill && IsBirdSkill(*skill) && !m_companionSkillDocument.IsEmpty()) {
            const Tile* target = m_context ? m_context->GetPendingTargetTile() : nullptr;
            if (m_animationVariables.empty() && target) {
                const glm::vec3 p = m_owner->m_position;
                const glm::vec3 t = target->position;
                m_animationVariables["targetDistance"] = 1.65f * std::hypot(t.x - p.x, t.z - p.z);
                m_animationVariables["targetVerticalOffset"] = t.y - p.y;
            }
            // A copy of the owner's own sweep time: this evaluation must not advance the owner's.
            float elapsed = m_owner->m_attackDocumentElapsed[ATTACK_DOCUMENT__COMPANIONSWEEP];
            PlayCompanionAnimation(m_companionSkillDocument, elapsed, dt);
        } else {
            UpdateCompanionFlight(dt);
            groundIdle();
        }
    } else if (companion == kBeesCompanion) {
        UpdateCompanionFloat(dt);
        UpdateBeeSwarm(dt);
    } else if (IsJumpingCompanion(companion) && usingCompanionSkill && !m_companionActionDocument.IsEmpty()) {
        PlayCompanionAnimation(m_companionActionDocument, m_companionActionElapsed, dt);
    } else {
        groundIdle();
    }
}

void LumexBuddy::UpdateSlimeSquash(float dt)
{
    float value = 0.0f;
    if (AdvancePhaseClock(m_slimeElapsed, m_slimeDuration, dt)) {
        switch (m_slimePhase) {
        case 0: value = EaseInOutQuad(m_slimeElapsed, 0.0f, 1.0f, m_slimeDuration); break;
        case 1: value = 1.0f; break;
        case 2: value = EaseInOutQuad(m_slimeElapsed, 1.0f, -1.0f, m_slimeDuration); break;
        default: value = 0.0f; break;
        }
    } else {
        // The holds after the rise and the fall are short, the rise and the fall long.
        const bool holdNext = m_slimePhase == 0 || m_slimePhase == 2;
        m_slimePhase = (m_slimePhase + 1) % 4;
        m_slimeDuration = holdNext ? CompanionUniform(0.2f, 0.4f) : CompanionUniform(0.8f, 1.2f);
        value = m_slimePhase == 3 ? 0.0f : 1.0f;
    }
    m_slimeSquash = 1.0f + 0.075f * value;
}

void LumexBuddy::UpdateCompanionFloat(float dt)
{
    if (!RunCompanionPhase(*this, kCompanionFloatPhases, m_floatPhase, m_floatElapsed, m_floatDuration, dt)) {
        static constexpr float kNextFloatDuration[4] = {0.1f, 3.0f, 0.2f, 3.5f};   // by the phase left
        m_floatDuration = kNextFloatDuration[m_floatPhase & 3];
        m_floatPhase = (m_floatPhase + 1) % 4;
    }
    float amplitude = InShowcaseMode() ? 2.5f : 0.5f;
    if (m_record && m_record->m_companion == kBeesCompanion) {
        amplitude *= 0.25f;
    }
    const glm::mat4 lift = Translate(0.0f, amplitude * m_floatHeight, 0.0f);
    glm::mat4* c = m_companionPartMatrices;
    for (int slot : {COMPANION_SLOT__BODY, COMPANION_SLOT__HEAD, COMPANION_SLOT__LEFT_HAND_FRONT,
                     COMPANION_SLOT__RIGHT_HAND_FRONT, COMPANION_SLOT__TAIL}) {
        c[slot] *= lift;
    }
}

void LumexBuddy::UpdateCompanionIdle(float dt)
{
    // 1. The look clock; a new look is drawn once the pause after a turn has run below 0.
    if (m_companionLookElapsed < m_companionLookDuration) {
        m_companionLookElapsed += dt;
    } else if (m_companionLookPause < 0.0f) {
        ++m_companionLookCount;
        m_companionLookFrom = m_companionLookTo;
        m_companionLookPause = 0.0f;
        m_companionLookElapsed = 0.0f;
        m_companionLookDuration = CompanionUniform(2.0f, 2.8f);
        const float z = CompanionUniform(-3.0f, 3.0f);
        const float y = CompanionUniform(-20.0f, 45.0f);
        const float x = CompanionUniform(-25.0f, 10.0f);
        m_companionLookTo = glm::vec3(DegreesToRadians(x), DegreesToRadians(y), DegreesToRadians(z));
    } else {
        m_companionLookPause -= dt;
    }
    const float d = m_companionLookElapsed >= m_companionLookDuration
                        ? 1.0f
                        : EaseInOutQuad(m_companionLookElapsed, 0.0f, 1.0f, m_companionLookDuration);
    const glm::vec3& from = m_companionLookFrom;
    const glm::vec3& to = m_companionLookTo;

    // 2. to 5. The head looks; the body, tail and front limbs follow a share of the turn. Slime,
    // ghost and crab are one block that turns as a whole, the goldfish a little.
    const int companion = m_record ? m_record->m_companion : 0;
    const bool block = companion == kCompanionSlimeKind || companion == kCompanionGhostKind || companion == kCompanionCrab;
    const bool goldfish = companion == kCompanionGoldfish;
    const float kb = block ? 0.95f : goldfish ? 0.45f : -0.15f;
    glm::mat4* c = m_companionPartMatrices;
    if (block) {
        c[COMPANION_SLOT__HEAD] *= CompanionYawShare(from, to, 1.0f, d);
    } else if (goldfish) {
        c[COMPANION_SLOT__HEAD] *= CompanionYawShare(from, to, 0.45f, d);
    } else {
        c[COMPANION_SLOT__HEAD] *= CompanionLookTurn(from, to, d);
    }
    const glm::mat4 bodyTurn = CompanionYawShare(from, to, kb, d);
    c[COMPANION_SLOT__NECK] *= CompanionYawShare(from, to, 0.75f, d);
    c[COMPANION_SLOT__BODY] *= bodyTurn;
    c[COMPANION_SLOT__TAIL] *= goldfish ? CompanionYawShare(from, to, -0.45f, d) : bodyTurn;
    c[COMPANION_SLOT__LEFT_HAND_FRONT] *= bodyTurn;
    c[COMPANION_SLOT__RIGHT_HAND_FRONT] *= bodyTurn;

    // 6. The paw lift.
    if (m_pawLiftActive &&
        !RunCompanionPhase(*this, kCompanionPawPhases, m_pawLiftPhase, m_pawLiftElapsed, m_pawLiftDuration, dt)) {
        switch (m_pawLiftPhase) {
        case 0: m_pawLiftPhase = 1; m_pawLiftDuration = 3.0f; break;
        case 2: m_pawLiftPhase = 3; m_pawLiftDuration = 3.0f; break;
        case 1:
        case 3: m_pawLiftPhase = 4; m_pawLiftDuration = CompanionUniform(4.0f, 6.0f); break;
        default: {
            m_pawLiftPhase = RandomUInt32() % 101u < 50u ? 0 : 2;
            m_pawLiftDuration = 4.0f;
            m_pawLiftLeft = RandomUInt32() % 101u >= 50u;
            break;
        }
        }
    }

    // 7. The feet stand a little turned; the lifted front paw turns about its joint.
    const float g = m_pawLiftAngle;
    const glm::mat4 feet = CompanionYawShare(from, to, -0.15f, d);
    const int lifted = m_pawLiftLeft ? COMPANION_SLOT__LEFT_FOOT_FRONT : COMPANION_SLOT__RIGHT_FOOT_FRONT;
    const int other = m_pawLiftLeft ? COMPANION_SLOT__RIGHT_FOOT_FRONT : COMPANION_SLOT__LEFT_FOOT_FRONT;
    const glm::mat4 lift = companion == kCompanionCrab
                               ? RotatePartAboutPivot(m_scale, m_companionNamedMatrices[lifted],
                                                      DegreesToRadians(0.75f * g), kPlusZ)
                               : RotatePartAboutPivot(m_scale, m_companionNamedMatrices[lifted], DegreesToRadians(g), kPlusX);
    c[lifted] *= lift * feet;
    c[other] *= feet;
    c[COMPANION_SLOT__LEFT_FOOT_BACK] *= feet;
    c[COMPANION_SLOT__RIGHT_FOOT_BACK] *= feet;

    // 8.
    const glm::mat4 wings = CompanionYawShare(from, to, 0.15f, d);
    c[COMPANION_SLOT__LEFT_WING] *= wings;
    c[COMPANION_SLOT__RIGHT_WING] *= wings;
}

void LumexBuddy::UpdateCompanionFlight(float dt)
{
    const float a = InShowcaseMode() ? 1.5f : 0.5f;
    if (AdvancePhaseClock(m_flightElapsed, m_flightDuration, dt)) {
        // Phase 0 climbs with the wings beating down, phase 1 the reverse.
        const float s = EaseInOutQuad(m_flightElapsed, 0.0f, 1.0f, m_flightDuration);
        const float u = m_flightPhase == 0 ? s : 1.0f - s;
        m_flightHeight = 0.125f + a * u;
        m_flightFlap = 25.0f - 40.0f * u;
        m_flightTilt = 1.0f + 2.0f * u;
        m_flightDrift = 0.25f * u;
    } else {
        m_flightPhase = m_flightPhase == 0 ? 1 : 0;
    }

    const int companion = m_record ? m_record->m_companion : 0;
    const glm::vec3 wingAxis = companion == kCompanionBat ? kPlusY : kPlusZ;
    const glm::mat4 height = Translate(0.0f, m_flightHeight, 0.0f);
    const glm::mat4 drift = Translate(0.0f, 0.0f, m_flightDrift);
    glm::mat4* c = m_companionPartMatrices;
    QbtMatrix* const* named = m_companionNamedMatrices;
    c[COMPANION_SLOT__HEAD] *= height * CompanionRotation(0.9f * m_flightTilt, kPlusX) * drift;
    c[COMPANION_SLOT__BODY] *= height * CompanionRotation(m_flightTilt, kPlusX) * drift;
    c[COMPANION_SLOT__LEFT_WING] *= height * drift *
        RotatePartAboutPivot(m_scale, named[COMPANION_SLOT__LEFT_WING], DegreesToRadians(-m_flightFlap), wingAxis);
    c[COMPANION_SLOT__RIGHT_WING] *= height * drift *
        RotatePartAboutPivot(m_scale, named[COMPANION_SLOT__RIGHT_WING], DegreesToRadians(m_flightFlap), wingAxis);
}

void LumexBuddy::UpdateBeeSwarm(float dt)
{
    const float reach = InShowcaseMode() ? 1.0f : 0.125f;
    for (int i = 0; i < kBeeCount; ++i) {
        QbtMatrix* bee = m_beeMatrices[i];
        if (!bee) {
            continue;
        }
        if (m_beeElapsed[i] < m_beeDuration[i]) {
            m_beeElapsed[i] += dt;
            const float t = m_beeElapsed[i] / m_beeDuration[i] - 1.0f;
            const float l = m_beeElapsed[i] >= m_beeDuration[i] ? 1.0f : 1.0f - t * t * t * t;
            bee->animationTransform = glm::translate(glm::mat4(1.0f), m_beeFrom[i] + (m_beeTo[i] - m_beeFrom[i]) * l);
            continue;
        }
        m_beePause[i] -= dt;
        if (m_beePause[i] <= 0.0f) {
            m_beeFrom[i] = m_beeTo[i];
            const float z = CompanionUniform(-reach, reach);
            const float y = CompanionUniform(-reach, reach);
            const float x = CompanionUniform(-reach, reach);
            m_beeTo[i] = glm::vec3(x, y, z);
            m_beeElapsed[i] = 0.0f;
            m_beeDuration[i] = CompanionUniform(0.6f, 1.2f);
            m_beePause[i] = CompanionUniform(0.05f, 0.15f);
        }
    }
}
