// Animation names and the procedural rest layers: breathing with the settle swing, the flying hover,
// the float bob and the bat's flapping.
#include "battle/Player.h"

#include "animation/PartRotation.h"
#include "animation/PhaseClock.h"
#include "animation/PoseAxes.h"
#include "characters/LumexBuddy.h"
#include "core/Random.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Only characters whose m_enemyType equals this value get the wing flap in ResetBodyPartMatrices.
constexpr int kBatEnemyType = 4;

struct AnimationNameKey {
    const char* name;
    int state;
};

// The state numbers are not contiguous; AnimationFromName looks names up here and returns 0 for
// any name not listed.
constexpr AnimationNameKey kAnimationNameKeys[] = {
    {"IDLE", 1},          {"RUNNING", 2},       {"JUMPING", 3},      {"SWORD_ATTACK", 4},
    {"SPEAR_ATTACK", 5},  {"BOW_ATTACK", 7},    {"SPELL_ATTACK", 9}, {"CHARGE_SWORD", 14},
    {"CHARGE_BOW", 15},   {"CHARGE_SPELL", 16}, {"DEFENDING", 17},   {"HIT_REACTION", 18},
};

// R(degrees, axis) of the pose tables.
glm::mat4 PoseRotation(float degrees, const glm::vec3& axis)
{
    // Scale 1 and no pivot part, so the rotation is about the origin of the part's own space.
    return RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(degrees), axis);
}

void WritePart(QbtMatrix* part, const glm::mat4& matrix)
{
    if (part) {
        part->animationTransform = matrix;
    }
}

// A value of a phase: eased from start to end over the phase, the end once the phase is full.
float PhaseValue(float timer, float start, float end, float length)
{
    // Clamping keeps a timer that overshot the phase from easing past `end`.
    if (timer >= length) {
        return end;
    }
    return EaseInOutQuad(timer, start, end - start, length);
}

// One value of a layer that swings between two poses: phase 0 eases it from `first` to `second`,
// phase 1 back.
struct SwingValue {
    float* value;
    float first;
    float second;
};

// One frame of a two-pose swing: the clock runs and the values ease, or the phase flips.
void AdvanceSwing(float& timer, float length, int32_t& phase, float dt, std::initializer_list<SwingValue> values)
{
    // On the frame the clock runs out, only the phase flips; the values keep last frame's results,
    // and the next frame eases them back the other way.
    if (!AdvancePhaseClock(timer, length, dt)) {
        phase = 1 - phase;
        return;
    }
    for (const SwingValue& v : values) {
        *v.value = phase == 0 ? PhaseValue(timer, v.first, v.second, length) : PhaseValue(timer, v.second, v.first, length);
    }
}

} // namespace

int Player::AnimationFromName(const std::string& name) const
{
    // A linear scan: the first entry whose name matches exactly gives the state.
    for (const AnimationNameKey& key : kAnimationNameKeys) {
        if (name == key.name) {
            return key.state;
        }
    }
    return 0;
}

void Player::SetAnimationByName(std::string name)
{
    // The name is stored and flagged for whatever consumes the request; SWORD_ATTACK is the only
    // name that also starts the attack animation at once.
    m_animationName = std::move(name);
    m_animationRequested = true;
    if (m_animationName == "SWORD_ATTACK") {
        StartAttackAnimation();
    }
}

void Player::UpdateIdleAnimation(float dt)
{
    const float a0 = m_motionAmplitude;
    // 1. Settle swing.
    float swing = 5.0f * a0;
    float a = m_settleAmplitude;
    // During fade-in the swing eases up from 0 to 5·a0 while `a` keeps the stored settle
    // amplitude. Afterwards the swing is a full 5·a0 and `a` eases from a0 to 0 over 7.5·a0
    // seconds. With a0 = 1, `a` falls to 0 after 7.5 s and c = swing·a goes from 5 to 0. With a0 =
    // 0 the settle length is 0, so `a` is 0 at once.
    if (m_idleFadeInTimer < m_idleFadeInDuration) {
        m_idleFadeInTimer += dt;
        swing = PhaseValue(m_idleFadeInTimer, 0.0f, 5.0f * a0, m_idleFadeInDuration);
    } else {
        m_settleTimer += dt;
        const float settleLength = 7.5f * a0;
        a = m_settleTimer >= settleLength ? 0.0f : EaseInOutQuad(m_settleTimer, a0, -a0, settleLength);
        m_settleAmplitude = a;
    }
    const float c = swing * a;
    // 2. Breathing.
    const float length = std::max(0.3f, 0.6f - a) * m_breathingDurationFactor;
    const float f = std::max(0.5f, a);
    const float r = 0.1f * f;
    const float k = -2.0f * f;
    // Phases run 0 inhale, 1 hold, 2 exhale, 3 hold. The hold phases write nothing, so the pose
    // stays where the last eased phase left it.
    if (AdvancePhaseClock(m_breathingTimer, length, dt)) {
        if (m_breathingPhase == 0) {
            m_bodyRise = PhaseValue(m_breathingTimer, 0.0f, r, length);
            m_headTilt = PhaseValue(m_breathingTimer, 0.0f, k, length);
            m_chestScale = PhaseValue(m_breathingTimer, 1.0f, 1.05f, length);
        } else if (m_breathingPhase == 2) {
            m_bodyRise = PhaseValue(m_breathingTimer, r, 0.0f, length);
            m_headTilt = PhaseValue(m_breathingTimer, k, 0.0f, length);
            m_chestScale = PhaseValue(m_breathingTimer, 1.05f, 0.99999994f, length);
        }
    } else {
        // The factor is indexed by the phase just ending and applies to the next one. Leaving 0
        // gives hold 1 a quarter length, leaving 2 gives hold 3 0.35 of it, and the breaths
        // themselves run at the full length.
        static constexpr float kNextFactor[4] = {0.25f, 1.0f, 0.35f, 1.0f};
        m_breathingDurationFactor = kNextFactor[m_breathingPhase & 3];
        m_breathingPhase = (m_breathingPhase + 1) & 3;
    }
    // 3. Part matrices.
    const float g = m_bodyRise;
    const float h = m_headTilt;
    const glm::mat4 sway = PoseRotation(c, kPlusX);
    // The head leans 1.2 times as far as the body sway, rises with the breath and nods by the
    // breathing tilt.
    const glm::mat4 head = PoseRotation(1.2f * c, kPlusX) * Translate(0.0f, 0.35f * g, 0.0f) * PoseRotation(h, kPlusX);
    // Hands and shoulders all scale their angles by the breath rise g, so at g = 0 only the sway
    // remains.
    WritePart(m_partMatrices[PLAYER_PART__LEFT_HAND],
              sway * Translate(0.0f, g, 0.0f) * PoseRotation(30.0f * g, kPlusZ) * PoseRotation(-100.0f * g, kPlusY));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_HAND], sway * PoseRotation(-30.0f * g, kPlusZ) *
                                                           Translate(0.0f, g, 0.0f) *
                                                           PoseRotation(-90.0f * g, glm::vec3(1.0f, -1.0f, 0.0f)));
    // The weapon mount is held at a fixed 90 degrees about X regardless of the breath.
    WritePart(m_weaponMount.get(), PoseRotation(90.0f, kPlusX));
    WritePart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], sway * PoseRotation(50.0f * g, kPlusX) *
                                                              PoseRotation(-50.0f * g, kPlusY) *
                                                              PoseRotation(50.0f * g, kPlusZ));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], sway * PoseRotation(50.0f * g, kPlusX) *
                                                               PoseRotation(50.0f * g, kPlusY) *
                                                               PoseRotation(-50.0f * g, kPlusZ));
    WritePart(m_partMatrices[PLAYER_PART__BODY], PoseRotation(1.1f * c, kPlusX) * Translate(0.0f, 0.0f, 0.35f * g));
    WritePart(m_partMatrices[PLAYER_PART__HEAD], head);
    // Without the attached model the legs follow the head matrix; with one they are reset to
    // identity.
    WritePart(m_partMatrices[PLAYER_PART__LEGS], m_hasLumexBuddy ? glm::mat4(1.0f) : head);
    // The feet are reset every frame so a pose left over from another layer does not persist.
    WritePart(m_partMatrices[PLAYER_PART__LEFT_FOOT], glm::mat4(1.0f));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_FOOT], glm::mat4(1.0f));
}

void Player::UpdateHawknightAnimation(float dt)
{
    // Height swings 0.75 to 1.1, wings 5 to −35 degrees, pitch 1 to 3 and forward shift 0 to 0.25,
    // on one shared clock.
    AdvanceSwing(m_hoverTimer, m_hoverHalfCycle, m_hoverPhase, dt,
                 {{&m_hoverHeight, 0.75f, 1.1f}, {&m_wingAngle, 5.0f, -35.0f}, {&m_hoverPitch, 1.0f, 3.0f},
                  {&m_hoverForward, 0.0f, 0.25f}});
    // The clock still advances while the attached model is present, so the hover stays in phase
    // when the player's own parts take over again.
    if (m_hasLumexBuddy) {
        m_wingsThisFrame = true;   // the attached model hovers by itself
        return;
    }
    const float hh = m_hoverHeight;
    const float w = m_wingAngle;
    const float p = m_hoverPitch;
    const float fw = m_hoverForward;
    // Each part pitches by its own multiple of the hover pitch (head 0.9, body 1, legs 1.25)
    // before the shared lift and forward shift.
    auto b = [&](float k) { return PoseRotation(k * p, kPlusX) * Translate(0.0f, hh, 0.0f) * Translate(0.0f, 0.0f, fw); };
    const glm::mat4 b1 = b(1.0f);
    WritePart(m_partMatrices[PLAYER_PART__HEAD], b(0.9f));
    WritePart(m_partMatrices[PLAYER_PART__BODY], b1);
    WritePart(m_partMatrices[PLAYER_PART__LEGS], b(1.25f));
    WritePart(m_partMatrices[PLAYER_PART__LEFT_HAND], b1 * PoseRotation(0.75f * w, kPlusY));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_HAND],
              b1 * PoseRotation(0.75f * w, kMinusY) * PoseRotation(0.5f * w, kPlusX));
    WritePart(m_weaponMount.get(), PoseRotation(90.0f, kPlusX));
    WritePart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], b1 * PoseRotation(0.35f * w, kPlusY));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], b1 * PoseRotation(-0.35f * w, kPlusY));
    WritePart(m_partMatrices[PLAYER_PART__LEFT_FOOT], b1 * PoseRotation(0.75f * w, kMinusX));
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_FOOT], b1 * PoseRotation(-0.5f * w, kMinusX));
    const glm::mat4 lift = PoseRotation(p, kPlusX) * Translate(0.0f, hh, 0.0f) * Translate(0.0f, 0.0f, fw);
    // Here the rotation is on the left of the lift, so each wing is lifted first and then turned
    // about the origin, unlike the limbs, which turn and then lift. The opposite angle signs
    // mirror the two wings.
    WritePart(m_partMatrices[PLAYER_PART__LEFT_WING], PoseRotation(-w, kPlusY) * lift);
    WritePart(m_partMatrices[PLAYER_PART__RIGHT_WING], PoseRotation(w, kPlusY) * lift);
}

void Player::UpdateFloatAnimation(float dt)
{
    // Phase 0 rises and phase 2 falls between heights 0.25 and 0.75; phases 1 and 3 hold the
    // height. Halfway through phase 0 the eased value is 0.5, giving height 0.5.
    if (AdvancePhaseClock(m_floatTimer, m_floatPhaseLength, dt)) {
        if (m_floatPhase == 0) {
            m_floatHeight = 0.25f + 0.5f * PhaseValue(m_floatTimer, 0.0f, 1.0f, m_floatPhaseLength);
        } else if (m_floatPhase == 2) {
            m_floatHeight = 0.25f + 0.5f * PhaseValue(m_floatTimer, 1.0f, 0.0f, m_floatPhaseLength);
        }
    } else {
        // Indexed by the phase just ending: leaving 3 gives the rise 2.1 s, leaving 1 gives the
        // fall 2.2 s, and both holds get length 0.
        static constexpr float kNextLength[4] = {0.0f, 2.2f, 0.0f, 2.1f};
        m_floatPhaseLength = kNextLength[m_floatPhase & 3];
        m_floatPhase = (m_floatPhase + 1) & 3;
    }
    // The limp pose hangs from the attached model's limbs; without one a ghost only floats.
    if (m_ghost && m_hasLumexBuddy && m_lumexBuddy) {
        const LumexBuddy& model = *m_lumexBuddy;
        auto q = [&](BodyPartMatrices part, float degrees) {
            return RotatePartAboutPivot(m_modelScale, model.GetBodyPartMatrix(part), DegreesToRadians(degrees), kPlusX);
        };
        m_leftLegMatrix = q(BODY_PART_MATRICES__LEFT_LEG, 40.0f);
        m_rightLegMatrix = q(BODY_PART_MATRICES__RIGHT_LEG, 50.0f);
        // Each foot first takes its leg's rotation, then bends a further 25 degrees about the same
        // leg pivot.
        WritePart(m_partMatrices[PLAYER_PART__LEFT_FOOT],
                  q(BODY_PART_MATRICES__LEFT_LEG, 40.0f) * q(BODY_PART_MATRICES__LEFT_LEG, 25.0f));
        WritePart(m_partMatrices[PLAYER_PART__RIGHT_FOOT],
                  q(BODY_PART_MATRICES__RIGHT_LEG, 50.0f) * q(BODY_PART_MATRICES__RIGHT_LEG, 25.0f));
        WritePart(m_partMatrices[PLAYER_PART__LEFT_SHOULDER], q(BODY_PART_MATRICES__LEFT_SHOULDER, -60.0f));
        WritePart(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER], q(BODY_PART_MATRICES__RIGHT_SHOULDER, -70.0f));
    }
    // Body and legs share the same lift, so they are written only when a body part exists.
    if (m_partMatrices[PLAYER_PART__BODY]) {
        const glm::mat4 lift = Translate(0.0f, m_floatHeight, 0.0f);
        WritePart(m_partMatrices[PLAYER_PART__BODY], lift);
        WritePart(m_partMatrices[PLAYER_PART__LEGS], lift);
    }
}

void Player::BindBatParts()
{
    // The part pointers are cached so ResetBodyPartMatrices can write the bat pose without looking
    // the parts up each frame.
    m_batHead = m_partMatrices[PLAYER_PART__HEAD];
    m_batBody = m_partMatrices[PLAYER_PART__BODY];
    m_batLeftWing = m_partMatrices[PLAYER_PART__LEFT_WING];
    m_batRightWing = m_partMatrices[PLAYER_PART__RIGHT_WING];
    m_batHalfCycle = 0.5f;
    // The flap clock starts at a random point in the half cycle, so several bats need not flap in
    // step.
    m_batFlapTimer = RandomFraction() * 0.5f;
    m_batPhase = 1;
    m_batHeight = 0.0f;
    m_batWingAngle = 0.0f;
    m_batPitch = 0.0f;
    m_batForward = 0.0f;
}

void Player::ResetBodyPartMatrices(float dt)
{
    // Every frame starts from identity, so characters that are not bats get the four bound parts
    // cleared. A null part is skipped by WritePart.
    for (glm::mat4& m : m_batMatrices) {
        m = glm::mat4(1.0f);
    }
    if (m_enemyType == kBatEnemyType) {
        AnimateBatWings(dt);
    }
    QbtMatrix* const parts[4] = {m_batHead, m_batBody, m_batLeftWing, m_batRightWing};
    for (int i = 0; i < 4; ++i) {
        WritePart(parts[i], m_batMatrices[i]);
    }
}

void Player::AnimateBatWings(float dt)
{
    // Height swings 1.425 to 1.925, wing angle 25 to −15 degrees, pitch 1 to 3 and forward shift 0
    // to 0.25.
    AdvanceSwing(m_batFlapTimer, m_batHalfCycle, m_batPhase, dt,
                 {{&m_batHeight, 1.425f, 1.925f}, {&m_batWingAngle, 25.0f, -15.0f}, {&m_batPitch, 1.0f, 3.0f},
                  {&m_batForward, 0.0f, 0.25f}});
    const glm::mat4 rise = Translate(0.0f, m_batHeight, 0.0f);
    const glm::mat4 ahead = Translate(0.0f, 0.0f, m_batForward);
    auto flap = [&](const QbtMatrix* wing, float degrees) {
        return RotatePartAboutPivot(m_modelScale, wing, DegreesToRadians(degrees), kPlusY);
    };
    // The head pitches 0.9 times as far as the body. Each wing turns about its own pivot at the
    // model scale, with the angles mirrored by sign.
    m_batMatrices[0] = rise * PoseRotation(0.9f * m_batPitch, kPlusX) * ahead;
    m_batMatrices[1] = rise * PoseRotation(m_batPitch, kPlusX) * ahead;
    m_batMatrices[2] = rise * ahead * flap(m_batLeftWing, -m_batWingAngle);
    m_batMatrices[3] = rise * ahead * flap(m_batRightWing, m_batWingAngle);
}
