// Body-part matrices and the per-frame pose composition: the model matrix, the attached model's pose,
// held items with their trails and the helmet; keyframe documents played on this character.
#include "battle/Player.h"

#include "animation/PartRotation.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"
#include "render/TrailManager.h"
#include "skills/Skill.h"
#include "world/Tile.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// Passed to CreateTrail as the pair count of every trail a hand starts in FeedTrail.
constexpr int kTrailPairs = 50;
// The attached record's m_gameClass that turns the held item by 90 degrees instead of 0 in
// ComposeBodyPartMatrices.
constexpr int kHawknightCollectionClass = 14;

// Used in pairs as UniformScale(s) * Offset(p) * UniformScale(1/s), which moves a point by s*p, so
// offsets written in unscaled model units come out at the model's scale.
glm::mat4 UniformScale(float s)
{
    return glm::scale(glm::mat4(1.0f), glm::vec3(s));
}

glm::mat4 Offset(const glm::vec3& v)
{
    return glm::translate(glm::mat4(1.0f), v);
}

// The emotes of the attached model own its parts while they run.
bool IsPlayingEmote(const LumexBuddy& model)
{
    // When any of these flags is set, ComposeBodyPartMatrices leaves the attached model's part
    // transforms alone for that frame.
    return model.m_lookAroundActive || model.m_waveActive || model.m_forgeActive || model.m_starJumpActive ||
           model.m_zombieWalkActive || model.m_lookAtItemActive || model.m_dabActive || model.m_marchActive;
}

glm::mat4 PartTransform(const QbtMatrix* part)
{
    // A part that was never loaded gives identity, so the products it appears in keep their other
    // factors and just lose that one.
    return part ? part->animationTransform : glm::mat4(1.0f);
}

// The trail of one hand: released when its flag is off, created when on and missing, fed otherwise.
void FeedTrail(WeaponPlacement& hand, TrailManager* trails, const glm::mat4& toWorld)
{
    // Switching off marks the trail as finishing and makes the hand forget it, so the next time
    // the flag is on a fresh trail is created.
    if (!hand.m_trailOn) {
        if (hand.m_trail) {
            hand.m_trail->finishing = true;
            hand.m_trail = nullptr;
        }
        return;
    }
    // The frame that creates a trail adds no points; the first pair goes in on the next call.
    // Without a manager nothing is created, and the hand tries again every frame.
    if (!hand.m_trail) {
        if (trails) {
            hand.m_trail = trails->CreateTrail(kTrailPairs, hand.m_trailColour);
        }
        return;
    }
    // Both trail points are in the weapon's local space; toWorld carries them into the world, so
    // the trail follows the blade's edge.
    hand.m_trail->AddPointPair(glm::vec3(toWorld * glm::vec4(hand.m_trailPointA, 1.0f)),
                               glm::vec3(toWorld * glm::vec4(hand.m_trailPointB, 1.0f)));
}

void SetModelMatrices(QbtModel* model, const glm::mat4& transform)
{
    // A null model is skipped, so callers can pass an empty held-item slot.
    if (!model) {
        return;
    }
    // Every matrix of the model gets the same transform, so the item moves as one rigid piece.
    for (const auto& matrix : model->GetMatrices()) {
        matrix->animationTransform = transform;
    }
}

} // namespace

void Player::SetBodyPartMatrix(BodyPartMatrices part, const glm::mat4& matrix)
{
    // Stays null for a part whose matrix was not loaded, and then the write below is skipped.
    QbtMatrix* target = nullptr;
    switch (part) {
    case BODY_PART_MATRICES__HEAD: target = m_partMatrices[PLAYER_PART__HEAD]; break;
    case BODY_PART_MATRICES__BODY: target = m_partMatrices[PLAYER_PART__BODY]; break;
    case BODY_PART_MATRICES__RIGHT_SHOULDER: target = m_partMatrices[PLAYER_PART__RIGHT_SHOULDER]; break;
    case BODY_PART_MATRICES__LEFT_SHOULDER: target = m_partMatrices[PLAYER_PART__LEFT_SHOULDER]; break;
    case BODY_PART_MATRICES__RIGHT_HAND: target = m_partMatrices[PLAYER_PART__RIGHT_HAND]; break;
    // The right-hand weapon mount is its own matrix held by the player, not an entry of
    // m_partMatrices.
    case BODY_PART_MATRICES__RIGHT_HAND_WEAPON: target = m_weaponMount.get(); break;
    case BODY_PART_MATRICES__LEFT_HAND: target = m_partMatrices[PLAYER_PART__LEFT_HAND]; break;
    case BODY_PART_MATRICES__WAIST: target = m_partMatrices[PLAYER_PART__LEGS]; break;
    // The legs have no matrix of their own here. The values are kept and later multiplied under
    // the legs transform in ComposeBodyPartMatrices.
    case BODY_PART_MATRICES__RIGHT_LEG: m_rightLegMatrix = matrix; return;
    case BODY_PART_MATRICES__LEFT_LEG: m_leftLegMatrix = matrix; return;
    case BODY_PART_MATRICES__RIGHT_FOOT: target = m_partMatrices[PLAYER_PART__RIGHT_FOOT]; break;
    case BODY_PART_MATRICES__LEFT_FOOT: target = m_partMatrices[PLAYER_PART__LEFT_FOOT]; break;
    case BODY_PART_MATRICES__RIGHT_WING: target = m_partMatrices[PLAYER_PART__RIGHT_WING]; break;
    case BODY_PART_MATRICES__LEFT_WING: target = m_partMatrices[PLAYER_PART__LEFT_WING]; break;
    // Any other part value is ignored.
    default: return;
    }
    if (target) {
        target->animationTransform = matrix;
    }
}

glm::mat4 Player::GetBodyPartMatrix(BodyPartMatrices part, float angle, const glm::vec3& axis) const
{
    // With no attached model every part reads as identity, so a document's rotations start from
    // nothing.
    if (!m_lumexBuddy) {
        return glm::mat4(1.0f);
    }
    float scale = m_modelScale;
    // These ranges depend on the enum's declaration order. Parts inside them take the body-armour
    // scale as well: a model scale of 0.08 with an armour scale of 1.2 gives 0.096.
    const bool armoured = (part >= BODY_PART_MATRICES__BODY && part <= BODY_PART_MATRICES__LEFT_SHOULDER) ||
                          (part >= BODY_PART_MATRICES__WAIST && part <= BODY_PART_MATRICES__LEFT_LEG);
    if (armoured) {
        scale *= m_bodyArmourScale;
    }
    return RotatePartAboutPivot(scale, m_lumexBuddy->GetBodyPartMatrix(part), angle, axis);
}

bool Player::PlayAnimationDocument(const AnimationDocument& document, float& elapsed, float dt)
{
    // elapsed is passed by reference, so the caller keeps the clock. Writes go through
    // SetBodyPartMatrix and reads through GetBodyPartMatrix, so a document can build on the rest
    // pose of the attached model.
    return document.Evaluate(
        elapsed, dt, [this](BodyPartMatrices part, const glm::mat4& m) { SetBodyPartMatrix(part, m); },
        [this](BodyPartMatrices part, float angle, const glm::vec3& axis) {
            return GetBodyPartMatrix(part, angle, axis);
        },
        m_animationVariables);
}

AnimationTriggerFacts Player::GetAnimationTriggerFacts() const
{
    AnimationTriggerFacts facts;
    facts.hasSelectedSkill = m_selectedSkill != nullptr;
    if (m_selectedSkill) {
        facts.selectedSkillId = m_selectedSkill->m_id;
    }
    facts.attackType = m_attackType;
    const Equipment* weapon = m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT];
    facts.hasRightWeapon = weapon != nullptr;
    // -1 stands for no right weapon, so trigger rules can tell an empty hand from any real class.
    facts.rightWeaponClass = weapon ? weapon->weaponClass : -1;
    return facts;
}

void Player::LoadAttackDocuments()
{
    // Entries are indexed by the ATTACK_DOCUMENT__ constants in PlayAttackDocument, so their order
    // must follow those constants.
    static constexpr const char* kNames[kAttackDocumentCount] = {
        "roundkick", "daggerstab", "uppercut", "frontkick", "touch", "throw", "roboticarms", "companionsweep",
        "playinstrument"};
    for (int i = 0; i < kAttackDocumentCount; ++i) {
        m_attackDocuments[i].Load(kNames[i]);
        // Loading resets every clock, so each document starts again from its beginning.
        m_attackDocumentElapsed[i] = 0.0f;
    }
}

bool Player::PlayAttackDocument(int document, float dt)
{
    // An index out of range returns false and advances no clock.
    if (document < 0 || document >= kAttackDocumentCount) {
        return false;
    }
    // The front kick runs on the uppercut's clock, so the two share one elapsed time and one
    // starts from wherever the other left it.
    const int clock = document == ATTACK_DOCUMENT__FRONTKICK ? ATTACK_DOCUMENT__UPPERCUT : document;
    return PlayAnimationDocument(m_attackDocuments[document], m_attackDocumentElapsed[clock], dt);
}

void Player::UpdateModelMatrix()
{
    // 1.
    m_right = glm::normalize(glm::cross(m_up, m_facing));
    // Together with the line above, this rebuilds an orthonormal basis: right is taken from up and
    // facing, then facing from right and up, so the three axes stay perpendicular even if facing
    // had drifted.
    m_facing = glm::normalize(glm::cross(m_right, m_up));
    // 2. Position.
    glm::vec3 position = m_position;
    // Inactive track: the character snaps to the end of its tile's position track when that tile's
    // revealState is 0, otherwise it stays at m_position. Active but still delayed: m_position is
    // kept.
    EasedTrack<glm::vec3>& move = m_tilePositionTrack;
    if (!move.active) {
        if (m_tile && m_tile->revealState == 0) {
            position = m_tile->positionTrack.end;
        }
    } else if (move.delay <= 0.0f) {
        // Once elapsed reaches duration the exact end value is used and the track turns itself
        // off.
        if (move.elapsed >= move.duration) {
            position = move.end;
            move.active = false;
        } else {
            position = move.Evaluate();
        }
    }
    // 3. Rotation angles.
    glm::vec3 angles(0.0f);
    EasedTrack<glm::vec3>& turn = m_tileRotationTrack;
    // The rotation track follows the same rule, and the angles stay at zero while it is inactive
    // or delayed.
    if (turn.active && turn.delay <= 0.0f) {
        if (turn.elapsed >= turn.duration) {
            angles = turn.end;
            turn.active = false;
        } else {
            angles = turn.Evaluate();
        }
    }
    // 4, 5.
    glm::mat4 tween(1.0f);
    MakeEulerRotationMatrix(tween, angles.x, angles.y, angles.z);
    // These three lines recover Euler angles from the basis, and the facing matrix is built from
    // their negatives. For facing (0,0,1), up (0,1,0) and right (1,0,0), all three angles are 0
    // and facing is identity.
    const float a1 = std::atan2(m_facing.y, m_facing.z);
    const float a2 = std::atan2(-m_facing.x, std::sqrt(m_right.x * m_right.x + m_up.x * m_up.x));
    const float a3 = std::atan2(std::sin(a1) * m_right.z - std::cos(a1) * m_right.y,
                                std::cos(a1) * m_up.y - std::sin(a1) * m_up.z);
    glm::mat4 facing(1.0f);
    MakeEulerRotationMatrix(facing, -a1, -a2, -a3);
    // 6. Bump.
    if (m_bumpActive) {
        // The bump pushes the model forward along facing: m_bumpValue 1 moves it 0.65 units.
        position += glm::normalize(m_facing) * m_bumpValue * 0.65f;
    }
    // 7.
    m_modelMatrix = Offset(position) * tween * facing;
}

void Player::ComposeBodyPartMatrices(LumexBuddy* second)
{
    // 1.
    UpdateModelMatrix();
    // The pose copy below needs both the flag and the pointer. The held-item branches check them
    // one at a time.
    const bool attached = m_hasLumexBuddy && m_lumexBuddy;
    // 2. The attached model's pose.
    if (attached && m_lumexBuddy->m_record) {
        LumexBuddy& model = *m_lumexBuddy;
        // While an emote or this frame's wings pose the model, its parts keep their own
        // transforms. The head and the model matrices below are still updated.
        if (!IsPlayingEmote(model) && !m_wingsThisFrame) {
            const glm::mat4 b = PartTransform(m_partMatrices[PLAYER_PART__BODY]);
            const glm::mat4 h = PartTransform(m_partMatrices[PLAYER_PART__HEAD]);
            const glm::mat4 l = PartTransform(m_partMatrices[PLAYER_PART__LEGS]);
            const glm::mat4 rs = PartTransform(m_partMatrices[PLAYER_PART__RIGHT_SHOULDER]);
            const glm::mat4 ls = PartTransform(m_partMatrices[PLAYER_PART__LEFT_SHOULDER]);
            // The first three entries of the model's own part array all get body times head.
            for (int k = 0; k < 3; ++k) {
                model.m_partMatrices[k] = b * h;
            }
            auto put = [&](BodyPartMatrices part, const glm::mat4& m) {
                if (QbtMatrix* target = model.GetBodyPartMatrix(part)) {
                    target->animationTransform = m;
                }
            };
            // Only the body takes the chest scale, and only along z.
            put(BODY_PART_MATRICES__BODY, b * glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, m_chestScale)));
            put(BODY_PART_MATRICES__RIGHT_SHOULDER, b * rs);
            put(BODY_PART_MATRICES__LEFT_SHOULDER, b * ls);
            // Hands chain body, shoulder and hand, so they follow the arm.
            put(BODY_PART_MATRICES__RIGHT_HAND, b * rs * PartTransform(m_partMatrices[PLAYER_PART__RIGHT_HAND]));
            put(BODY_PART_MATRICES__LEFT_HAND, b * ls * PartTransform(m_partMatrices[PLAYER_PART__LEFT_HAND]));
            put(BODY_PART_MATRICES__RIGHT_HAND_WEAPON, PartTransform(m_weaponMount.get()));
            put(BODY_PART_MATRICES__WAIST, l);
            // The legs use the matrices stored by SetBodyPartMatrix, placed under the legs
            // transform.
            put(BODY_PART_MATRICES__RIGHT_LEG, l * m_rightLegMatrix);
            put(BODY_PART_MATRICES__LEFT_LEG, l * m_leftLegMatrix);
            put(BODY_PART_MATRICES__RIGHT_FOOT, l * PartTransform(m_partMatrices[PLAYER_PART__RIGHT_FOOT]));
            put(BODY_PART_MATRICES__LEFT_FOOT, l * PartTransform(m_partMatrices[PLAYER_PART__LEFT_FOOT]));
            put(BODY_PART_MATRICES__RIGHT_WING, b * m_rightWingMatrix);
            put(BODY_PART_MATRICES__LEFT_WING, b * m_leftWingMatrix);
        }
        model.ApplyHeadMatrix();
        model.CopyCompanionHeadToEyes();
        model.UpdateModelMatrix();
        model.UpdateCompanionModelMatrix();
    }
    const float s = m_modelScale;
    const bool melee = m_attackType == ATTACK_TYPE__MELEE;
    // 3, 4. Right held weapon and its trail.
    if (m_rightWeapon.m_model) {
        glm::mat4 a(1.0f);
        glm::mat4 w(1.0f);
        QbtMatrix* hand = m_partMatrices[PLAYER_PART__RIGHT_HAND];
        // Without an attached model the weapon hangs from the player's own right hand. Its local
        // offset, hand position plus pivot, is scaled by s: s 0.08 with an offset of (10,0,0)
        // moves the weapon 0.8 along x.
        if (!m_hasLumexBuddy) {
            if (hand) {
                m_rightWeapon.m_partMatrix = hand->animationTransform;
                a = UniformScale(s) * Offset(glm::vec3(hand->position)) * Offset(m_rightWeapon.m_pivot) * UniformScale(1.0f / s);
                w = UniformScale(m_rightWeapon.m_scale) * PartTransform(m_weaponMount.get());
                SetModelMatrices(m_rightWeapon.m_model.get(), m_rightWeapon.m_partMatrix * a * w);
            }
        } else if (m_lumexBuddy) {
            // With an attached model no matrices are set here. Each of the two models, when
            // present, gets the grip offset and the held-item angle, and poses the item itself.
            for (LumexBuddy* model : {m_lumexBuddy.get(), second}) {
                if (model) {
                    model->m_rightGripOffset = m_rightWeapon.m_pivot;
                    const LumexBuddyRecord* record = model->m_record;
                    model->m_heldItemAngle = record && record->m_gameClass == kHawknightCollectionClass ? 90.0f : 0.0f;
                }
            }
        }
        if (melee) {
            glm::mat4 toWorld = m_modelMatrix * m_rightWeapon.m_partMatrix * a * w;
            if (m_hasLumexBuddy && m_lumexBuddy) {
                // Here a and w are identity, so toWorld starts as the model matrix times the
                // stored part matrix and is then handed to GetHeldItemMatrix before it feeds the
                // trail.
                m_lumexBuddy->GetHeldItemMatrix(toWorld);
            }
            FeedTrail(m_rightWeapon, m_trailManager, toWorld);
        }
    }
    // 5, 6. Left held item and its trail.
    if (m_leftWeapon.m_model) {
        glm::mat4 a(1.0f);
        glm::mat4 w(1.0f);
        if (!m_hasLumexBuddy) {
            // With no attach part, the item sits on the left hand at the hand-armour pivot, turned
            // 90 degrees about x. Otherwise it follows the attach part with its own pivot.
            QbtMatrix* attach = m_leftWeapon.m_attachPart;
            if (!attach) {
                QbtMatrix* hand = m_partMatrices[PLAYER_PART__LEFT_HAND];
                m_leftWeapon.m_partMatrix = PartTransform(hand);
                if (hand) {
                    a = UniformScale(s) * Offset(glm::vec3(hand->position)) * Offset(m_leftHandArmourPivot) * UniformScale(1.0f / s);
                }
                w = UniformScale(m_leftWeapon.m_scale) *
                    RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
            } else {
                m_leftWeapon.m_partMatrix = attach->animationTransform;
                // Applied to the item's points in reverse order: x rotation, then z rotation, then
                // the pivot offset, then the scale.
                w = UniformScale(m_leftWeapon.m_scale) * Offset(m_leftWeapon.m_pivot) *
                    RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(m_leftWeapon.m_attachAngleZ),
                                         glm::vec3(0.0f, 0.0f, 1.0f)) *
                    RotatePartAboutPivot(1.0f, nullptr, DegreesToRadians(m_leftWeapon.m_attachAngleX),
                                         glm::vec3(1.0f, 0.0f, 0.0f));
            }
            SetModelMatrices(m_leftWeapon.m_model.get(), m_leftWeapon.m_partMatrix * a * w);
        } else {
            const glm::vec3 pivot = m_leftWeapon.m_pivot;
            // A hand-armour scale of 0 is treated as 1 to avoid dividing by zero. For example,
            // armour pivot x 2, scale 0.5 and item pivot x 1 give a grip x of 5.
            const float handScale = m_handArmourScale != 0.0f ? m_handArmourScale : 1.0f;
            const glm::vec3 v(m_leftHandArmourPivot.x / handScale + pivot.x, pivot.y, pivot.z);
            const QbtMatrix* attach = m_leftWeapon.m_attachPart;
            for (LumexBuddy* model : {m_lumexBuddy.get(), second}) {
                if (!model) {
                    continue;
                }
                model->m_leftGripOffset = v;
                // Without an attach part the off-hand fields go back to zero and an empty name, so
                // a model doesn't keep a previous item's attachment.
                model->m_offHandOffset = attach ? v : glm::vec3(0.0f);
                model->m_offHandAttachName = attach ? attach->name : std::string();
                model->m_offHandAngleZ = attach ? m_leftWeapon.m_attachAngleZ : 0.0f;
                model->m_offHandAngleX = attach ? m_leftWeapon.m_attachAngleX : 0.0f;
            }
        }
        if (melee) {
            // With an attached model, a and w are identity and m_partMatrix is whatever was last
            // stored for the left item.
            FeedTrail(m_leftWeapon, m_trailManager, m_modelMatrix * m_leftWeapon.m_partMatrix * a * w);
        }
    }
    // 7. Helmet.
    if (m_helmModel) {
        // The helmet copies the head part's transform. m_helmMatrix keeps it for other readers.
        m_helmMatrix = PartTransform(m_partMatrices[PLAYER_PART__HEAD]);
        SetModelMatrices(m_helmModel.get(), m_helmMatrix);
    }
}
