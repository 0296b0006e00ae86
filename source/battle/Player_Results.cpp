// How a stored hit, heal or miss plays out on its target (HP ease, knock-out and revival, texts,
// statuses, sparks, wind push, equipment taken) and how experience and job points are shown.
#include "battle/Player.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/CharacterContext.h"
#include "characters/LumexBuddy.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "party/TurnQueuePanel.h"
#include "render/FloatingTextManager.h"
#include "render/ParticleSystem.h"
#include "render/Renderer.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "skills/StatusEffectNames.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr glm::vec4 kResultDamageColour {0.94f, 0.05f, 0.1f, 1.0f};
constexpr glm::vec4 kResultHealColour {0.05f, 0.85f, 0.1f, 1.0f};
constexpr glm::vec4 kResultManaColour {0.17f, 0.25f, 0.85f, 1.0f};
constexpr glm::vec4 kResultStatusColour {1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRewardExperienceColour {1.0f, 0.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRewardJobPointColour {0.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kRewardLevelUpColour {1.0f, 1.0f, 0.0f, 1.0f};
// Value texts rise 35 over 1.35 s at size 25. Status texts are larger, rise 50 and last 2.25 s.
constexpr float kResultTextSize = 25.0f;
constexpr float kResultTextLifetime = 1.35f;
constexpr float kResultTextRise = 35.0f;
constexpr float kStatusTextSize = 30.0f;
constexpr float kStatusTextLifetime = 2.25f;
constexpr float kStatusTextRise = 50.0f;
// The job point text sits 25 to the right of and 5 below the shared anchor.
constexpr glm::vec2 kJobPointTextOffset {25.0f, -5.0f};
// Compared with a skill's m_itemType to decide whether a result restores MP instead of HP.
constexpr int kItemTypeEther = 2;
// At this level or above, the experience ease still runs its clock but no longer changes the
// counter.
constexpr int kLevelCap = 20;
// A won battle's experience counts up once the victory screen has begun to fade in.
constexpr float kBattleExperienceDelay = 0.5f;
// With the delay, each award's reward clock runs for 2.0 s in all.
constexpr float kBattleExperienceDuration = 1.5f;
// The wind push moves one cell's length, and the landing tile must be within 2.0 of that point.
constexpr float kWindPushDistance = 2.4f;
constexpr float kWindTileReach = 2.0f;
constexpr int kHitSparkCount = 75;

// The value is cast to int, so it is truncated toward zero: 12.9 shows as 12. The format must take
// exactly one %i.
std::string FormatResultCount(const char* format, float value)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(value));
    return buffer;
}

// A uniform value in [a, b) from the character's draws.
float ResultUniform(const Player& p, float a, float b)
{
    const CharacterContext* context = p.GetContext();
    const uint32_t draw = context ? context->DrawRandom() : RandomUInt32();
    // The draw times 2^-32 gives a fraction in [0, 1), scaled into the range. A draw of 2^31 lands
    // halfway.
    return a + (b - a) * static_cast<float>(draw * (1.0 / 4294967296.0));
}

// Uses the same source as ResultUniform, so with a context every result draw comes from the
// context's one sequence.
uint32_t ResultDraw(const Player& p)
{
    const CharacterContext* context = p.GetContext();
    return context ? context->DrawRandom() : RandomUInt32();
}

FloatingTextManager* ResultTexts(const Player& p)
{
    const CharacterContext* context = p.GetContext();
    // Needs both a context and a set manager pointer. Otherwise callers get null and no text is
    // shown.
    return context && context->floatingTexts ? *context->floatingTexts : nullptr;
}

// A text from the anchor (plus offset) rising by rise over its life; null without a text manager.
FloatingText* ShowResultText(const Player& p, const std::string& text, const glm::vec2& anchor, const glm::vec2& offset,
                             float rise, float size, const glm::vec4& colour, float lifetime)
{
    FloatingTextManager* texts = ResultTexts(p);
    if (!texts) {
        return nullptr;
    }
    const glm::vec2 start = anchor + offset;
    // The text ends rise units above its start. FollowAnchor later keeps this difference when it
    // moves the text.
    return texts->AddText(text, start, start + glm::vec2(0.0f, rise), size, 2.0f, colour, false, true, true, lifetime);
}

// Keeps the text's offset and rise, moved to the anchor.
void FollowAnchor(FloatingText* text, const glm::vec2& start)
{
    if (!text) {
        return;
    }
    const glm::vec2 rise = text->end - text->start;
    text->start = start;
    text->end = start + rise;
}

bool UsesEther(const Skill* skill)
{
    return skill && skill->m_itemType == kItemTypeEther;
}

// The status an element's damage adds, and whether only a character without it gets it; -1 for none.
int ElementStatus(int element, bool& onlyWhenMissing)
{
    // Fire and poison are added even when already present. The other element statuses are added
    // only to a character without them.
    onlyWhenMissing = true;
    switch (element) {
    case ELEMENTAL_TYPE__FIRE: onlyWhenMissing = false; return STATUS_EFFECT__BURN;
    case ELEMENTAL_TYPE__WATER: return STATUS_EFFECT__SLOW;
    case ELEMENTAL_TYPE__ICE: return STATUS_EFFECT__FREEZE;
    case ELEMENTAL_TYPE__LIGHTNING: return STATUS_EFFECT__STOP;
    case ELEMENTAL_TYPE__EARTH: return STATUS_EFFECT__BLINDNESS;
    case ELEMENTAL_TYPE__DARK: return STATUS_EFFECT__DOOM;
    case ELEMENTAL_TYPE__POISON: onlyWhenMissing = false; return STATUS_EFFECT__POISON;
    default: return -1;
    }
}

// These statuses end the hit reaction when they are added. That also keeps a freeze added by this
// same result from being removed by the hit.
bool StopsHitReaction(int status)
{
    return status == STATUS_EFFECT__SLOW || status == STATUS_EFFECT__FREEZE || status == STATUS_EFFECT__STOP ||
           status == STATUS_EFFECT__BLINDNESS || status == STATUS_EFFECT__DOOM;
}

void SprayHitSparks(Player& p)
{
    if (!p.m_particleSystem) {
        return;
    }
    // Sparks start at 0.35 of the GUI-plus-hover height and a little along the hit direction. Each
    // spark jitters within ±0.175 on every axis.
    const glm::vec3 base = p.m_position + glm::vec3(0.0f, (p.m_guiOffset + p.m_hoverHeight) * 0.35f, 0.0f) +
                           p.m_hitDirection * 0.175f;
    const float degrees = kPi / 180.0f;
    for (int i = 0; i < kHitSparkCount; ++i) {
        const glm::vec3 position = base + glm::vec3(ResultUniform(p, -0.175f, 0.175f), ResultUniform(p, -0.175f, 0.175f),
                                                    ResultUniform(p, -0.175f, 0.175f));
        const glm::vec3 rotation(ResultUniform(p, 0.0f, 360.0f) * degrees, ResultUniform(p, 0.0f, 360.0f) * degrees,
                                 ResultUniform(p, 0.0f, 360.0f) * degrees);
        // Each spark moves 5 to 8 along the hit, plus 2 to 7 upward and a small sideways spread.
        const float speed = ResultUniform(p, 5.0f, 8.0f);
        const glm::vec3 velocity = p.m_hitDirection * speed + glm::vec3(ResultUniform(p, -0.5f, 0.5f),
                                                                        ResultUniform(p, 2.0f, 7.0f),
                                                                        ResultUniform(p, -0.25f, 0.25f));
        const float lifetime = ResultUniform(p, 0.0f, 1.3f);
        // Remainders 5 to 10 of 11 give the spark a start delay of up to 0.3 s. A spark uses 12 or
        // 13 draws, so one hit advances the shared sequence by 900 to 975.
        const float delay = ResultDraw(p) % 11 > 4 ? ResultUniform(p, 0.0f, 0.3f) : 0.0f;
        p.m_particleSystem->SpawnParticle(position, rotation, velocity, p.m_bloodColour, 0.04f, lifetime, delay, false,
                                          false);
    }
}

// Moves the character 2.4 against the hit onto an existing tile nobody stands on; otherwise it stays.
void PushBackByWind(Player& p)
{
    if (!p.m_tileManager) {
        return;
    }
    glm::vec3 away(-p.m_hitDirection.x, 0.0f, -p.m_hitDirection.z);
    if (glm::length(away) == 0.0f) {
        return;   // a hit from straight above pushes nowhere
    }
    // The direction is normalised, so a diagonal hit also moves the full 2.4.
    const glm::vec3 point = p.m_position + glm::normalize(away) * kWindPushDistance;
    Tile* tile = p.m_tileManager->FindNearestTile(point, kWindTileReach, false);
    if (!tile) {
        return;
    }
    if (p.m_characterManager && p.m_characterManager->GetCharacterOnTile(tile)) {
        return;
    }
    // The figure moves to the computed point itself, not to the tile's centre.
    p.m_position = point;
}

// The first equipped slot of the list, optionally not yet marked in the flags; -1 for none.
int FirstEquippedSlot(const Player& p, std::initializer_list<int> slots, const bool* marked)
{
    for (int slot : slots) {
        // marked is indexed by slot, so a slot already flagged is skipped even while it is still
        // equipped.
        if (p.m_equipment[slot] && !marked[slot]) {
            return slot;
        }
    }
    return -1;
}

// Steal, then break weapon, then break armour; one equipment sound for the item taken last.
void TakeEquipment(Player& p, const Skill& skill)
{
    const std::initializer_list<int> order = {
        EQUIPMENT_TYPE__WEAPON_RIGHT, EQUIPMENT_TYPE__WEAPON_LEFT, EQUIPMENT_TYPE__EQUIP_HEAD, EQUIPMENT_TYPE__EQUIP_BODY,
        EQUIPMENT_TYPE__EQUIP_HANDS, EQUIPMENT_TYPE__EQUIP_FEET, EQUIPMENT_TYPE__EQUIP_ACCESSORY};
    int chosen = -1;
    int modification = -1;
    Equipment* taken = nullptr;
    // A slot of -1 does nothing. Otherwise the slot is flagged and unequipped, and the slot, type
    // and item are remembered. Only the item taken last reaches the sound.
    auto take = [&](int slot, bool* flags, int type) {
        if (slot < 0) {
            return;
        }
        Equipment* item = p.m_equipment[slot];
        flags[slot] = true;
        p.Unequip(slot, true);
        chosen = slot;
        modification = type;
        taken = item;
    };
    if (skill.m_stealsItem) {
        take(FirstEquippedSlot(p, order, p.m_equipmentStolen), p.m_equipmentStolen, EQUIPMENT_MODIFICATION_TYPE__STEAL);
    }
    if (skill.m_disarmsWeapon) {
        int slot = FirstEquippedSlot(p, {EQUIPMENT_TYPE__WEAPON_RIGHT, EQUIPMENT_TYPE__WEAPON_LEFT}, p.m_equipmentBroken);
        if (slot < 0 && chosen >= 0) {
            p.m_equipmentBroken[chosen] = true;   // the item just stolen counts as broken too
            modification = EQUIPMENT_MODIFICATION_TYPE__BREAK;
        }
        take(slot, p.m_equipmentBroken, EQUIPMENT_MODIFICATION_TYPE__BREAK);
    }
    if (skill.m_removesArmor) {
        int slot = FirstEquippedSlot(p,
                                     {EQUIPMENT_TYPE__EQUIP_HEAD, EQUIPMENT_TYPE__EQUIP_BODY, EQUIPMENT_TYPE__EQUIP_HANDS,
                                      EQUIPMENT_TYPE__EQUIP_FEET, EQUIPMENT_TYPE__EQUIP_ACCESSORY},
                                     p.m_equipmentBroken);
        if (slot < 0 && chosen >= 0) {
            p.m_equipmentBroken[chosen] = true;
            modification = EQUIPMENT_MODIFICATION_TYPE__BREAK;
        }
        take(slot, p.m_equipmentBroken, EQUIPMENT_MODIFICATION_TYPE__BREAK);
    }
    // No sound plays when nothing was taken, even if a stolen slot was just flagged as broken.
    if (!taken) {
        return;
    }
    // The sound describes the item taken last, with the modification type as it stands after all
    // three steps.
    SoundEvent event = p.BuildSoundEvent(SOUND_EVENT_TYPE__EQUIPMENT);
    event.equipment.equipmentType = taken->equipType;
    event.equipment.weaponClass = taken->weaponClass;
    event.equipment.armorClass = taken->armorClass;
    event.equipment.rarity = taken->rarity;
    event.equipment.elementalType = taken->elementalType;
    event.equipment.modificationType = modification;
    p.PlaySoundEvent(event);
}

} // namespace

glm::vec2 Player::GetTextAnchor() const
{
    if (!m_renderer || !m_camera) {
        return glm::vec2(0.0f);
    }
    // The anchor is 1.5 below the GUI-plus-hover height, projected to the screen. Without a
    // renderer or camera it is the screen origin.
    const glm::vec3 point = m_position + glm::vec3(0.0f, m_guiOffset + m_hoverHeight - 1.5f, 0.0f);
    const glm::vec3 screen = m_renderer->WorldToScreen(point, *m_camera);
    return glm::vec2(screen.x, screen.y);
}

void Player::StartManaEase(float change)
{
    // While an MP ease runs, a new change is ignored. This only arms the fields: 0.5 s wait, then
    // 0.75 s.
    if (m_mpEaseActive) {
        return;
    }
    m_mpEaseActive = true;
    m_mpEaseDelayTimer = 0.0f;
    m_mpEaseDelay = 0.5f;
    m_mpEaseStart = m_progress.m_mp;
    m_mpEaseChange = change;
    m_mpEaseElapsed = 0.0f;
    m_mpEaseDuration = 0.75f;
}

// Plays a stored result frame by frame. The HP ease runs after the delay, then HP thresholds
// decide knock-out and revival. On the first frame past the delay the texts, sounds and statuses
// fire once, with a miss returning before the hit effects.
void Player::UpdateCombatTexts(float dt)
{
    // 1.
    const glm::vec2 anchor = GetTextAnchor();
    // The last combat text keeps following the character even when nothing is pending.
    FollowAnchor(m_combatText, anchor);
    if (!m_pendingResult) {
        return;
    }
    // 2. HP ease after the delay (an ether result eases MP instead, from its text).
    if (m_pendingDelayTimer <= m_pendingDelay) {
        m_pendingDelayTimer += dt;
    }
    // The delay is tested after the increment, so the frame that passes it already eases. With a
    // delay of 0.3 and steps of 0.2, the second frame is past it.
    const bool delayed = m_pendingDelayTimer <= m_pendingDelay;
    if (!delayed) {
        // When the ease reaches its duration, the next frame clears the start and change and ends
        // the pending result.
        if (m_pendingElapsed >= m_pendingDuration) {
            m_pendingStartHP = 0.0f;
            m_pendingChange = 0.0f;
            m_pendingResult = false;
        } else {
            m_pendingElapsed += dt;
            if (!UsesEther(m_pendingSkill)) {
                // The frame that reaches the duration lands exactly on start plus change: start 40
                // and change -25 end at 15. Values are capped at max HP, but only the knock-out
                // check below clamps low ones.
                const float hp = m_pendingElapsed >= m_pendingDuration
                                     ? m_pendingStartHP + m_pendingChange
                                     : EaseOutQuad(m_pendingElapsed, m_pendingStartHP, m_pendingChange, m_pendingDuration);
                m_progress.m_hp = std::min(hp, GetMaxHP());
            }
        }
    }
    // 3. Knocked out once: a character already falling or down is left alone.
    if (m_progress.m_hp < 0.5f) {
        // HP under 0.5 counts as zero. HP of exactly 0.5 neither knocks out nor revives.
        m_progress.m_hp = 0.0f;
        if (!m_knockedOut && !m_knockOutFalling) {
            KnockOut();
        }
    }
    // 4. Revival.
    if (m_knockedOut && m_progress.m_hp > 0.5f) {
        m_knockedOut = false;
        ActionQueue* queue = m_characterManager ? m_characterManager->m_actionQueue : nullptr;
        if (queue) {
            // A revived character re-enters the turn order. The insertion fade starts only if none
            // is running, aimed at this character's entry that has no action, or at -1 when none
            // is found.
            queue->SortTurnOrder();
            if (TurnQueuePanel* panel = queue->m_turnQueue) {
                panel->RebuildTurnQueue(true);
                TurnQueueFade& fade = panel->m_turnQueueInsertionFade;
                if (!fade.flag) {
                    fade.flag = true;
                    fade.timer = 0.0f;
                    fade.duration = 0.75f;
                    fade.value = 0.0f;
                    fade.index = -1;
                    for (size_t i = 0; i < panel->m_turnQueueEntries.size(); ++i) {
                        const TurnOrderEntry& entry = *panel->m_turnQueueEntries[i];
                        if (!entry.action && entry.character == this) {
                            fade.index = static_cast<int>(i);
                            break;
                        }
                    }
                    panel->LayoutTurnQueueInsertion();
                }
            }
        }
        if (m_lumexBuddy) {
            m_lumexBuddy->m_knockedOut = false;
        }
    }
    // 5.
    if (delayed || m_pendingShown) {
        return;
    }
    m_pendingShown = true;
    // Element statuses and the wind push apply only to plain attacks and to melee or ranged-shot
    // skills.
    const bool statusCapable = !m_pendingSkill || m_pendingSkill->m_attackType == SKILL_ATTACK_TYPE__MELEE ||
                               m_pendingSkill->m_attackType == SKILL_ATTACK_TYPE__RANGED_SHOT;
    const SkillEffect* effect = m_pendingSkill ? m_pendingSkill->m_effect : nullptr;
    // 6.
    bool keepFreeze = false;
    if (m_pendingChange > 0.0f) {
        // An ether result shows MP and starts the MP ease. The HP ease above skips it, so HP stays
        // as it is.
        if (UsesEther(m_pendingSkill)) {
            m_combatText = ShowResultText(*this, FormatResultCount("%i MP", std::fabs(m_pendingChange)), anchor,
                                          glm::vec2(0.0f), kResultTextRise, kResultTextSize, kResultManaColour,
                                          kResultTextLifetime);
            StartManaEase(m_pendingChange);
        } else {
            m_combatText = ShowResultText(*this, FormatResultCount("%i HP", m_pendingChange), anchor, glm::vec2(0.0f),
                                          kResultTextRise, kResultTextSize, kResultHealColour, kResultTextLifetime);
        }
    } else if (m_pendingChange < 0.0f) {
        m_combatText = ShowResultText(*this, FormatResultCount("%i DMG", std::fabs(m_pendingChange)), anchor,
                                      glm::vec2(0.0f), kResultTextRise, kResultTextSize, kResultDamageColour,
                                      kResultTextLifetime);
        if (m_lumexBuddy) {
            // Remainders 0 to 50 of 101 set expression 3, and the rest set 2.
            m_lumexBuddy->SetExpression(ResultDraw(*this) % 101 <= 50 ? 3 : 2);
        }
        bool onlyWhenMissing = true;
        const int status = ElementStatus(m_pendingElement, onlyWhenMissing);
        if (statusCapable && m_pendingElementEffectLanded && status >= 0 &&
            !(onlyWhenMissing && HasStatusEffect(status))) {
            AddStatusEffect(status);
            // The status text replaces the damage text in m_combatText, so only the newer text
            // follows the anchor from then on.
            m_combatText = ShowResultText(*this, GetStatusEffectName(status), anchor, glm::vec2(0.0f), kStatusTextRise,
                                          kStatusTextSize, kResultStatusColour, kStatusTextLifetime);
            if (StopsHitReaction(status)) {
                m_hitReactionActive = false;
                keepFreeze = true;
            }
        }
    }
    // A miss is checked after the value texts, so a miss that carries a change shows both. Evade
    // wins over Blocked and uses up the evade status. A plain dodge keeps the event's own miss
    // type.
    if (m_pendingMiss) {
        // 8.
        const char* text = "Dodge";
        int missType = -1;
        if (m_defending) {
            text = "Blocked";
            missType = ATTACK_MISS_TYPE__BLOCKED;
        }
        if (HasStatusEffect(STATUS_EFFECT__EVADE)) {
            text = "Evade";
            missType = ATTACK_MISS_TYPE__EVADE;
            RemoveStatusEffect(STATUS_EFFECT__EVADE);
        }
        m_combatText = ShowResultText(*this, text, anchor, glm::vec2(0.0f), kResultTextRise, kResultTextSize,
                                      kResultDamageColour, kResultTextLifetime);
        m_pendingMiss = false;
        SoundEvent event = BuildSoundEvent(SOUND_EVENT_TYPE__ATTACK_MISS);
        if (missType >= 0) {
            event.attackMissType = missType;
        }
        PlaySoundEvent(event);
        return;
    }
    // 7. A hit.
    SetIdleAnimation(false);
    if (m_lumexBuddy && m_hasLumexBuddy) {
        m_lumexBuddy->m_pathDelay = 0.4f;
    }
    // Sparks spray for plain attacks and for skill effects that cause bleeding.
    if (!m_pendingSkill || (effect && effect->m_causesBleeding)) {
        SprayHitSparks(*this);
    }
    if (statusCapable && m_pendingElement == ELEMENTAL_TYPE__WIND) {
        PushBackByWind(*this);
    }
    PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    // Plain attacks and skill effects flagged for it shake the camera.
    if (!m_pendingSkill || (effect && effect->m_shakesCamera)) {
        const CharacterContext* context = GetContext();
        if (context && context->startCameraShake) {
            context->startCameraShake(0.15f, 0.0f, 0.085f);
        }
    }
    // Any damage clears sleep, confuse, fear and charmed, and also freeze unless this same result
    // just froze the character.
    if (m_pendingChange < 0.0f) {
        for (int status : {STATUS_EFFECT__SLEEP, STATUS_EFFECT__CONFUSE, STATUS_EFFECT__FEAR, STATUS_EFFECT__CHARMED}) {
            if (HasStatusEffect(status)) {
                RemoveStatusEffect(status);
            }
        }
        if (!keepFreeze && HasStatusEffect(STATUS_EFFECT__FREEZE)) {
            RemoveStatusEffect(STATUS_EFFECT__FREEZE);
        }
    }
    // This skill ends the ghost state on both figures. Hover heights go to zero only if the
    // character was a ghost and has a buddy.
    if (m_pendingSkill && m_pendingSkill->m_id == "GHOST_SKILL_1") {
        if (m_ghost && m_lumexBuddy) {
            m_lumexBuddy->m_hoverHeight = 0.0f;
            m_hoverHeight = 0.0f;
        }
        m_ghost = false;
        if (m_lumexBuddy) {
            m_lumexBuddy->m_isGhost = false;
        }
    }
    if (m_pendingSkill && m_pendingSkillEffectLanded) {
        // Equipment is taken before the effect's statuses are added. Each status text replaces the
        // previous one in m_combatText.
        TakeEquipment(*this, *m_pendingSkill);
        if (effect) {
            for (int status : effect->m_statusEffects) {
                AddStatusEffect(status);
                m_combatText = ShowResultText(*this, GetStatusEffectName(status), anchor, glm::vec2(0.0f),
                                              kStatusTextRise, kStatusTextSize, kResultStatusColour,
                                              kStatusTextLifetime);
                if (status == STATUS_EFFECT__STONE) {
                    // Stone starts a 2 s tint fade-in with no hold.
                    m_stoneTintActive = true;
                    m_stoneTintFadeIn = true;
                    m_stoneTintTimer = 0.0f;
                    m_stoneTintDuration = 2.0f;
                    m_stoneTintHoldTimer = 0.0f;
                    m_stoneTintHoldDuration = 0.0f;
                }
                if (status == STATUS_EFFECT__TAUNT) {
                    m_tauntedByCharacter = m_attackingCharacter;
                }
            }
            // Any status from the effect ends the hit reaction.
            if (!effect->m_statusEffects.empty()) {
                m_hitReactionActive = false;
            }
        }
    }
}

void Player::AwardBattleExperience(float amount)
{
    // The reward clock always restarts at 2.0 s. A zero or negative amount sets only the counter.
    // A positive one overwrites any ease already running.
    m_rewardExperience = amount;
    m_rewardTimer = 0.0f;
    m_rewardDuration = kBattleExperienceDelay + kBattleExperienceDuration;
    if (amount <= 0.0f) {
        return;
    }
    m_experienceEaseActive = true;
    m_experienceEaseDelayTimer = 0.0f;
    m_experienceEaseDelay = kBattleExperienceDelay;
    m_experienceEaseStart = m_progress.m_experience;
    m_experienceEaseAmount = amount;
    m_experienceEaseElapsed = 0.0f;
    m_experienceEaseDuration = kBattleExperienceDuration;
    m_experienceEaseShown = false;
}

void Player::UpdateRewardTexts(float dt)
{
    // 1.
    const glm::vec2 anchor = GetTextAnchor();
    FollowAnchor(m_experienceText, anchor);
    // The victory screen counts the battle's experience up with the ease.
    if (m_rewardTimer < m_rewardDuration) {
        // The clock is clamped so it stops exactly at the reward duration.
        m_rewardTimer = std::min(m_rewardTimer + dt, m_rewardDuration);
    }
    // 2. Experience ease; the counter stands still at the top level.
    if (m_experienceEaseActive) {
        if (m_experienceEaseDelayTimer <= m_experienceEaseDelay) {
            m_experienceEaseDelayTimer += dt;
        }
        // This uses the same delay rule as combat results. The text appears on the first frame
        // past the delay.
        const bool waiting = m_experienceEaseDelayTimer <= m_experienceEaseDelay;
        if (!waiting) {
            if (m_experienceEaseElapsed < m_experienceEaseDuration) {
                m_experienceEaseElapsed += dt;
                if (m_progress.m_level < kLevelCap) {
                    // Past the end the curve would turn back: the last step lands on the end value.
                    const float t = std::min(m_experienceEaseElapsed, m_experienceEaseDuration);
                    m_progress.m_experience = EaseInOutQuad(t, m_experienceEaseStart, m_experienceEaseAmount,
                                                            m_experienceEaseDuration);
                }
            } else {
                // Ending clears the start and amount, so the text test below stays false
                // afterwards.
                m_experienceEaseStart = 0.0f;
                m_experienceEaseAmount = 0.0f;
                m_experienceEaseActive = false;
            }
        }
        // The text is shown once per award, and the experience banner is hidden at the same
        // moment.
        if (m_experienceEaseAmount != 0.0f && !waiting && !m_experienceEaseShown) {
            m_experienceEaseShown = true;
            m_experienceText = ShowResultText(*this, FormatResultCount("+%i EXP", std::fabs(m_experienceEaseAmount)),
                                              anchor, glm::vec2(0.0f), kResultTextRise, kResultTextSize,
                                              kRewardExperienceColour, kResultTextLifetime);
            PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__EXPERIENCE));
            const CharacterContext* context = GetContext();
            if (context && context->setActionBannerVisible) {
                context->setActionBannerVisible(false);
            }
        }
    }
    // 3. Level up, carrying the rest of the award into the next level.
    if (m_experienceEaseActive && m_progress.m_experienceToNextLevel > 0.0f &&
        m_progress.m_experience >= m_progress.m_experienceToNextLevel) {
        // With a start of 80, an amount of 50 and 100 to go, reaching 100 leaves 30 to award and
        // raises the requirement to 115. Elapsed time is kept, so the next frame resumes the curve
        // at the same fraction of 30, about 12.
        m_progress.m_level += 1;
        m_experienceEaseAmount -= m_progress.m_experienceToNextLevel - m_experienceEaseStart;
        m_experienceEaseStart = 0.0f;
        m_progress.m_experienceToNextLevel *= 1.15f;
        m_progress.m_experience = 0.0f;
        // The level-up text and sound are armed once, even when one award passes several levels.
        // Each arming adds 2.25 s to the action.
        if (!m_levelUpActive) {
            m_levelUpActive = true;
            m_levelUpDelayTimer = 0.0f;
            m_levelUpDelay = 1.0f;
            m_levelUpElapsed = 0.0f;
            m_levelUpDuration = 2.25f;
            m_levelUpShown = false;
            m_actionDuration += 2.25f;
        }
        // Class stats are applied once for each level gained.
        ApplyClassLevelStats();
    }
    // 4. Job points.
    FollowAnchor(m_jobPointText, anchor + kJobPointTextOffset);
    if (m_jobPointTextActive) {
        // This delay uses a strict comparison, so a zero delay shows the text on the first frame.
        if (m_jobPointTextDelayTimer < m_jobPointTextDelay) {
            m_jobPointTextDelayTimer += dt;
        } else {
            if (m_jobPointTextElapsed < m_jobPointTextDuration) {
                m_jobPointTextElapsed += dt;
            } else {
                m_jobPointTextActive = false;
            }
            if (!m_jobPointTextShown) {
                m_jobPointTextShown = true;
                char buffer[32];
                // The amount is cast to int, so it is truncated the same way as the other counts.
                std::snprintf(buffer, sizeof buffer, "+%i JP", static_cast<int>(m_jobPointTextAmount));
                m_jobPointText = ShowResultText(*this, buffer, anchor, kJobPointTextOffset, kResultTextRise,
                                                kResultTextSize, kRewardJobPointColour, kResultTextLifetime);
                PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__JOB_POINTS));
            }
        }
    }
    // 5. The level-up text once its delay has run (the frame update runs the effect's clock).
    FollowAnchor(m_levelUpText, anchor);
    if (m_levelUpActive) {
        // The level-up text appears after 1 s. The buddy's star jump restarts from phase 0 with a
        // duration of 0.3 s.
        if (m_levelUpDelayTimer < m_levelUpDelay) {
            m_levelUpDelayTimer += dt;
        } else if (!m_levelUpShown) {
            m_levelUpShown = true;
            m_levelUpText = ShowResultText(*this, "LEVEL UP!", anchor, glm::vec2(0.0f), kResultTextRise, kStatusTextSize,
                                           kRewardLevelUpColour, kResultTextLifetime);
            PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__LEVEL));
            if (m_lumexBuddy) {
                m_lumexBuddy->m_starJumpActive = true;
                m_lumexBuddy->m_starJumpElapsed = 0.0f;
                m_lumexBuddy->m_starJumpPhase = 0;
                m_lumexBuddy->m_starJumpDuration = 0.3f;
                m_lumexBuddy->m_starJumpHeight = 0.0f;
            }
        }
    }
}
