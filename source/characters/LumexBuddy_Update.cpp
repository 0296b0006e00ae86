// The character model's frame: the pose reset, the auto emote and blink clocks, the layers in their
// fixed order, the composition of the part matrices, and the starting and stopping of emotes.
#include "characters/LumexBuddy.h"

#include "animation/PartRotation.h"
#include "characters/LumexBuddyParts.h"
#include "characters/LumexBuddyRecord.h"
#include "render/QbtModel.h"

namespace {

// Slots 3 through 15 are the pose slots reset to identity every frame. Slots 0 to 2 are rebuilt in
// ComposePartMatrices. The wing slots 16 and 17 lie outside this range.
constexpr int kPoseSlotFirst = 3;
constexpr int kPoseSlotLast = 15;
// StopEmote keeps the hover running for a record wearing either of these top costumes.
constexpr int kHoverKeptTopCostumes[] = {kHoverTopCostume, kAlienTopCostume};

} // namespace

// Takes degrees, so layers can write angles directly. The pivot comes from the given part at the
// model's m_scale.
glm::mat4 LumexBuddy::RotateAt(const QbtMatrix* part, float degrees, const glm::vec3& axis) const
{
    return RotatePartAboutPivot(m_scale, part, DegreesToRadians(degrees), axis);
}

// These record getters each return -1 without a record, so comparisons against real ids, races or
// costumes fail instead of dereferencing null.
int LumexBuddy::RecordId() const
{
    return m_record ? m_record->m_id : -1;
}

int LumexBuddy::RecordRace() const
{
    return m_record ? m_record->m_race : -1;
}

int LumexBuddy::RecordTopCostume() const
{
    return m_record ? m_record->m_topCostume : -1;
}

// True for record id 2 or the alien top costume. Without a record both lookups give -1, so the
// result is false.
bool LumexBuddy::FloatsHigh() const
{
    return RecordId() == 2 || RecordTopCostume() == kAlienTopCostume;
}

void LumexBuddy::ResetPoseTransforms()
{
    // Only the pose slots return to identity, so each layer in Update starts from a neutral pose
    // rather than last frame's result.
    for (int slot = kPoseSlotFirst; slot <= kPoseSlotLast; ++slot) {
        m_partMatrices[slot] = glm::mat4(1.0f);
    }
    // Every companion part matrix is reset too, because step 7 of Update copies all of them into
    // the companion's named matrices.
    for (glm::mat4& matrix : m_companionPartMatrices) {
        matrix = glm::mat4(1.0f);
    }
}

// A two-state clock used for both the model and its companion. While open, elapsed counts up past
// interval. The eye then closes for closedSpan*r + 0.15 seconds. When that runs out, a new
// interval of intervalSpan*r + intervalBase is drawn, with r from RandomFraction. For the model
// with r = 0.5, the wait is 4*0.5 + 2 = 4 s.
void LumexBuddy::UpdateBlinking(float dt, bool& blinking, float& elapsed, float& interval, float& closedTime,
                                float intervalSpan, float intervalBase, float closedSpan)
{
    if (blinking) {
        // closedTime can overshoot below zero by up to one dt; the blink ends on the update after
        // that.
        if (closedTime > 0.0f) {
            closedTime -= dt;
        } else {
            blinking = false;
            elapsed = 0.0f;
            interval = RandomFraction() * intervalSpan + intervalBase;
        }
    } else if (elapsed <= interval) {
        elapsed += dt;
    } else {
        blinking = true;
        // For the model, with closedSpan 0.2 and r = 0.5, the eye stays shut for 0.25 s.
        closedTime = RandomFraction() * closedSpan + 0.15f;
    }
}

void LumexBuddy::Update(float dt)
{
    // 1.
    ResetPoseTransforms();

    // 2. Auto emote: the delay runs out on one update, the emote starts on the next.
    if (m_autoEmote) {
        // The update that brings the delay to zero or below does not start the emote; the next one
        // does.
        if (m_autoEmoteDelay > 0.0f) {
            m_autoEmoteDelay -= dt;
        } else {
            // m_autoEmoteStarted makes StartEmote run only once per auto emote. A second call
            // would restart it, since StartEmote begins by calling StopEmote.
            if (!m_autoEmoteStarted) {
                StartEmote();
                m_autoEmoteStarted = true;
            }
            // After the emote reports finished, m_autoEmoteAfterDelay counts down the same way
            // before m_autoEmoteDone is set. Nothing here clears m_autoEmote.
            if (m_emoteFinished) {
                if (m_autoEmoteAfterDelay > 0.0f) {
                    m_autoEmoteAfterDelay -= dt;
                } else {
                    m_autoEmoteDone = true;
                }
            }
        }
    }

    // 3.
    FollowOwner(dt);

    // 4. and 5. Blinking of the model and of its companion.
    UpdateBlinking(dt, m_blinking, m_blinkElapsed, m_blinkInterval, m_blinkClosedTime, 4.0f, 2.0f, 0.2f);
    // The companion's timings are shorter. With r = 0.5 it waits 3.5*0.5 + 1.5 = 3.25 s and stays
    // closed for 0.5*0.15 + 0.15 = 0.225 s.
    UpdateBlinking(dt, m_companionBlinking, m_companionBlinkElapsed, m_companionBlinkInterval,
                   m_companionBlinkClosedTime, 3.5f, 1.5f, 0.15f);

    // 6. The layers, each multiplying onto what the earlier ones left, then the composition.
    UpdateLookAround(dt);
    UpdateBreathing(dt);
    UpdateHover(dt);
    UpdateHoverPose(dt);
    UpdateWave(dt);
    UpdateStarJump(dt);
    UpdateZombieWalk(dt);
    UpdateLookAtItem(dt);
    UpdateDab(dt);
    UpdateMarching(dt);
    UpdateForging(dt);
    UpdateCompanionAnimation(dt);
    UpdateCompanionWalk(dt);
    // Wing flight runs last among the layers. While wings are worn, it assigns the root slot 3
    // outright, discarding any root change made by earlier layers, and sets slots 16 and 17.
    UpdateWingFlight(dt);
    // Composition must follow every layer, because it reads the final slot values.
    ComposePartMatrices();

    // 7. The companion's part matrices into its named matrices.
    for (int k = 0; k < kCompanionMatrixCount; ++k) {
        // Null entries are skipped, so unnamed companion slots are simply not written.
        if (m_companionNamedMatrices[k]) {
            m_companionNamedMatrices[k]->animationTransform = m_companionPartMatrices[k];
        }
    }

    // 8.
    CopyCompanionHeadToEyes();
}

void LumexBuddy::ComposePartMatrices()
{
    // Slot 3 is the root for the whole body. Slot 5 stacks on it for the upper body and slot 7 for
    // the lower body, so a change to slot 3 moves both halves.
    const glm::mat4& root = m_partMatrices[3];
    const glm::mat4 upper = root * m_partMatrices[5];
    const glm::mat4 lower = root * m_partMatrices[7];
    // Parts whose matrix pointer is null are skipped.
    auto write = [](QbtMatrix* matrix, const glm::mat4& transform) {
        if (matrix) {
            matrix->animationTransform = transform;
        }
    };

    // 1. to 4. The upper body hangs on the torso; the hands follow their shoulders.
    write(m_bodyMatrix, upper * m_partMatrices[6]);
    // Slot 0 is upper times slot 4. Slots 1 and 2 are copied from it before ApplyHeadMatrix runs,
    // and the hat and accessory below read slots 1 and 2.
    m_partMatrices[0] = upper * m_partMatrices[4];
    m_partMatrices[1] = m_partMatrices[0];
    m_partMatrices[2] = m_partMatrices[0];
    write(m_leftShoulderMatrix, upper * m_partMatrices[10]);
    write(m_rightShoulderMatrix, upper * m_partMatrices[11]);
    // Each hand multiplies onto its shoulder chain, so a rotation in slot 10 carries the left hand
    // along: upper * slot 10 * slot 12.
    write(m_leftHandMatrix, upper * m_partMatrices[10] * m_partMatrices[12]);
    write(m_rightHandMatrix, upper * m_partMatrices[11] * m_partMatrices[13]);

    // 5. and 6. The feet hang on the waist, not on the legs.
    write(m_waistMatrix, lower);
    write(m_leftLegMatrix, lower * m_partMatrices[8]);
    write(m_rightLegMatrix, lower * m_partMatrices[9]);
    // A foot does not inherit its leg's slot. A layer that wants the foot to follow the leg must
    // fold the leg rotation into the foot slot itself, as the wing flight does with leftLeg *
    // foot.
    write(m_leftFootMatrix, lower * m_partMatrices[14]);
    write(m_rightFootMatrix, lower * m_partMatrices[15]);

    // 7. to 9.
    ApplyHeadMatrix();
    // The hat receives slot 1 and the accessory slot 2. Only the first matrix of each worn model
    // is driven.
    const std::pair<QbtModel*, int> worn[] = {{m_hatModel.get(), 1}, {m_accessoryModel.get(), 2}};
    for (const auto& [model, slot] : worn) {
        // Models with an empty matrix list are skipped, so front() is never taken on an empty
        // list.
        if (model && !model->GetMatrices().empty()) {
            model->GetMatrices().front()->animationTransform = m_partMatrices[slot];
        }
    }
    // This is the same wings test UpdateWingFlight applies before filling slots 16 and 17, so the
    // wing matrices are written only when those slots were set.
    if (m_record && IsLumexBuddyWingsAccessory(m_record->m_accessory)) {
        write(m_leftWingMatrix, upper * m_partMatrices[16]);
        write(m_rightWingMatrix, upper * m_partMatrices[17]);
    }
}

void LumexBuddy::StartEmote()
{
    // Stopping first leaves at most one emote flag set and re-applies the hover rule. Without a
    // record, the function returns after this stop with nothing active.
    StopEmote();
    if (!m_record) {
        return;
    }
    // Each case zeroes its emote's clock, phase and counters and sets the first phase's duration.
    // Unlisted emote values start nothing.
    switch (m_record->m_emote) {
    case LUMEX_BUDDY_EMOTE__WAVING:
        m_waveActive = true;
        m_waveElapsed = 0.0f;
        m_wavePhase = 0;
        m_waveCount = 0;
        m_waveArmRaise = m_waveHandTurn = m_waveSwing = m_waveWeight = 0.0f;
        m_waveDuration = 0.75f;
        break;
    case LUMEX_BUDDY_EMOTE__STAR_JUMP:
        // The mirror side carries over from the last run.
        m_starJumpActive = true;
        m_starJumpElapsed = 0.0f;
        m_starJumpPhase = 0;
        m_starJumpHeight = 0.0f;
        m_starJumpCount = 0;
        m_starJumpDuration = 0.3f;
        break;
    case LUMEX_BUDDY_EMOTE__DAB:
        m_dabActive = true;
        m_dabElapsed = 0.0f;
        m_dabPhase = 0;
        m_dabWeight = 0.0f;
        m_dabDuration = 0.65f;
        break;
    case LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM:
        m_lookAtItemActive = true;
        m_lookAtItemElapsed = 0.0f;
        m_lookAtItemPhase = 0;
        m_lookAtItemCount = 0;
        m_lookAtItemArm = 0.0f;
        m_itemDisplayScale = m_itemDisplayLift = m_itemDisplayAngle = 0.0f;
        m_itemSpinElapsed = 0.0f;
        m_itemSpinReverse = false;
        m_lookAtItemDuration = 1.0f;
        m_itemSpinDuration = 10.0f;
        break;
    case LUMEX_BUDDY_EMOTE__ZOMBIE_WALK:
        m_zombieWalkActive = true;
        m_zombieArmsElapsed = m_zombieStepElapsed = 0.0f;
        m_zombieArmsPhase = m_zombieStepPhase = 0;
        m_zombieStepCount = 0;
        m_zombieRightArm = m_zombieLeftArm = m_zombieReach = m_zombieSway = m_zombieStep = 0.0f;
        m_zombieArmsDuration = 1.25f;
        m_zombieStepDuration = 1.4f;
        break;
    case LUMEX_BUDDY_EMOTE__MARCHING:
        m_marchActive = true;
        m_marchElapsed = 0.0f;
        m_marchPhase = 0;
        m_marchCount = 0;
        m_marchLegAngle = m_marchSway = m_marchArmAngle = 0.0f;
        m_marchDuration = 0.5f;
        break;
    case LUMEX_BUDDY_EMOTE__LOOKING_AROUND:
        // Looking around goes through SetLookAround, which also draws a fresh look target.
        SetLookAround(true);
        break;
    case LUMEX_BUDDY_EMOTE__FORGING:
        m_forgeActive = true;
        m_forgeElapsed = 0.0f;
        m_forgePhase = 0;
        m_forgeCount = 0;
        m_forgeSwing = m_forgeTwist = m_forgeRoll = m_forgeTurn = 0.0f;
        m_forgeDuration = 0.75f;
        break;
    default:
        break;
    }
}

void LumexBuddy::StopEmote()
{
    m_lookAroundActive = false;
    m_waveActive = false;
    m_forgeActive = false;
    m_starJumpActive = false;
    m_zombieWalkActive = false;
    m_lookAtItemActive = false;
    m_dabActive = false;
    m_marchActive = false;
    // The companion's walking is cleared here along with all the emote flags.
    m_companionWalking = false;

    // Ghosts, the floating costumes and record 2 float by nature; a model without a record has nothing
    // that keeps it up.
    bool keepHover = m_isGhost == 1;
    // The record checks run only for non-ghosts. Without a record, the hover is switched off
    // unless m_isGhost is 1.
    if (!keepHover && m_record) {
        for (int top : kHoverKeptTopCostumes) {
            // Any listed top costume that matches keeps the hover.
            keepHover = keepHover || m_record->m_topCostume == top;
        }
        keepHover = keepHover || m_record->m_id == 2;
    }
    if (!keepHover) {
        SwitchHoverOff();
    }
}

void LumexBuddy::DrawLookTarget()
{
    // The draws are assigned in reverse: r3 feeds the first angle and r1 the third.
    const float r1 = RandomFraction();
    const float r2 = RandomFraction();
    const float r3 = RandomFraction();
    // With every r = 0.5 the angles are -7.5, 12.5 and 0 degrees.
    m_lookTo = glm::vec3(DegreesToRadians(r3 * 35.0f - 25.0f), DegreesToRadians(r2 * 65.0f - 20.0f),
                         DegreesToRadians(r1 * 6.0f - 3.0f));
}

void LumexBuddy::SetLookAround(bool on)
{
    m_lookAroundActive = on;
    if (!on) {
        return;
    }
    m_lookPause = 0.0f;
    m_lookTurnCount = 0;
    m_lookElapsed = 0.0f;
    // The duration is r*0.8 + 2.0 seconds, so r = 0.5 gives 2.4 s.
    m_lookDuration = RandomFraction() * 0.8f - 0.1f + 2.1f;
    // The previous target becomes the start, so a new look continues from where the last one
    // ended.
    m_lookFrom = m_lookTo;
    DrawLookTarget();
}

void LumexBuddy::SetHover(bool on)
{
    if (on) {
        SwitchHoverOn();
        return;
    }
    // Turning off resets the phase and height here; turning on is delegated entirely to
    // SwitchHoverOn.
    m_hoverActive = false;
    m_hoverPhase = 0;
    m_hoverHeight = 0.0f;
}
