// Status effects of a battle character: applying, removing and ticking them, the start and end of its own
// turn, the knock-out with its removal countdown, and the two ability hooks of the selected skill.
#include "battle/Player.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/ParticleSystem.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <iostream>

namespace {

// Printed before the start message in BeginTurn and after the end message in EndTurn, so the log
// of each turn is framed by the same rule.
constexpr const char* kTurnRule = "----------------------------------------------";   // 46 hyphens

bool IsStatusId(int id)
{
    // Guards every index into m_statusTurns and m_statusDelay.
    return id >= 0 && id < kStatusEffectSlots;
}

// Uniform in [low, high) from one RandomUInt32 draw.
float UniformIn(float low, float high)
{
    // A draw of half the 32-bit range gives 0.5, which maps to 0 for low -2 and high 2.
    return low + (high - low) * static_cast<float>(RandomUInt32() * (1.0 / 4294967296.0));
}

} // namespace

void Player::BeginTurn()
{
    // Every permission is granted afresh each turn. Rooted then takes away movement only, so the
    // character can still act and equip.
    m_canMove = true;
    m_canAct = true;
    m_canEquip = true;
    m_actedThisTurn = false;
    if (HasStatusEffect(STATUS_EFFECT__ROOTED)) {
        m_canMove = false;
    }
    // Defending and any pending element last only until the character's next turn begins.
    m_defending = false;
    m_pendingElement = 0;
    std::cout << kTurnRule << "\n";
    // IsAIControlled also counts confusion, berserk, fear and charm, so the log marks those turns
    // as AI turns.
    if (IsAIControlled()) {
        std::cout << "(AI) Starting AI Turn for : " << m_nameId << "\n";
    } else {
        std::cout << "Starting player Turn for : " << m_nameId << "\n";
    }
}

void Player::EndTurn()
{
    // Taunt and Fear end with the character's own turn whatever their count; Taunt's count of -1
    // would never run down otherwise.
    if (HasStatusEffect(STATUS_EFFECT__TAUNT)) {
        RemoveStatusEffect(STATUS_EFFECT__TAUNT);   // the taunter stays remembered
    }
    if (HasStatusEffect(STATUS_EFFECT__FEAR)) {
        RemoveStatusEffect(STATUS_EFFECT__FEAR);
    }
    // A ghost loses one turn per own turn, and at 0 or below it stops being a ghost. The
    // companion's ghost flag and the hover and float heights are reset only when a companion
    // record exists.
    if (m_ghost) {
        --m_ghostTurns;
        if (m_ghostTurns <= 0) {
            if (m_lumexBuddy && m_lumexBuddy->m_record) {
                m_lumexBuddy->m_isGhost = 0;
                m_hoverHeight = 0.0f;
                m_floatHeight = 0.0f;
            }
            m_ghost = false;
        }
    }
    if (IsAIControlled()) {
        std::cout << "(AI) Ending AI Turn for : " << m_nameId << "\n";
    } else {
        std::cout << "Ending player Turn for : " << m_nameId << "\n";
    }
    std::cout << kTurnRule << "\n";
}

void Player::SetDirectionIndicatorHighlight(bool on)
{
    // Turning on starts the highlight at 0 and turning off starts it at 1. Each call restarts the
    // timers with a 0.25 duration and a 0.9 pulse scale.
    m_directionHighlightOn = on;
    m_directionHighlightTimer = 0.0f;
    m_directionHighlightDuration = 0.25f;
    m_directionHighlight = on ? 0.0f : 1.0f;
    m_directionPulseScale = 0.9f;
    m_directionPulsePhase = 0.0f;
    m_directionPulseTimer = 0.0f;
}

void Player::AddStatusEffect(int id)
{
    // Ids outside the table are ignored, which also protects the arrays indexed below.
    if (!IsStatusId(id)) {
        return;
    }
    // 1. Re-applied: the count starts over, the delay runs on.
    if (HasStatusEffect(id)) {
        m_statusTurns[id] = GetStatusEffectDuration(id);
        return;
    }
    // 2. Opposites cancel instead of stacking.
    if (id == STATUS_EFFECT__REGEN) {
        // Regen on a poisoned or burning character removes both Poison and Burn, and Regen itself
        // is not stored.
        const bool poisoned = HasStatusEffect(STATUS_EFFECT__POISON);
        const bool burning = HasStatusEffect(STATUS_EFFECT__BURN);
        if (poisoned || burning) {
            if (poisoned) {
                RemoveStatusEffect(STATUS_EFFECT__POISON);
            }
            if (burning) {
                RemoveStatusEffect(STATUS_EFFECT__BURN);
            }
            return;
        }
    }
    // Applying one of a pair while the other is active removes the active one and stores neither;
    // Haste on a Slowed character leaves it with neither status.
    int opposite = -1;
    switch (id) {
    case STATUS_EFFECT__HASTE: opposite = STATUS_EFFECT__SLOW; break;
    case STATUS_EFFECT__SLOW: opposite = STATUS_EFFECT__HASTE; break;
    case STATUS_EFFECT__BUFF: opposite = STATUS_EFFECT__DEBUFF; break;
    case STATUS_EFFECT__DEBUFF: opposite = STATUS_EFFECT__BUFF; break;
    case STATUS_EFFECT__POISON: opposite = STATUS_EFFECT__REGEN; break;
    case STATUS_EFFECT__BURN: opposite = STATUS_EFFECT__REGEN; break;
    default: break;
    }
    if (opposite >= 0 && HasStatusEffect(opposite)) {
        RemoveStatusEffect(opposite);
        return;
    }
    // 3.-5. Effects that are never stored.
    if (id == STATUS_EFFECT__CLEANSE) {
        // Relies on every harmful status having an id from Poison upward. Removing an absent
        // status only zeroes its counters, so the loop can call the removal for each id.
        for (int harmful = STATUS_EFFECT__POISON; harmful < kStatusEffectSlots; ++harmful) {
            RemoveStatusEffect(harmful);
        }
        return;
    }
    if (id == STATUS_EFFECT__TORMENT) {
        // Takes off the statuses from Haste through Buff.
        for (int beneficial = STATUS_EFFECT__HASTE; beneficial <= STATUS_EFFECT__BUFF; ++beneficial) {
            RemoveStatusEffect(beneficial);
        }
        return;
    }
    // Life steal is accepted but leaves no status behind.
    if (id == STATUS_EFFECT__LIFE_STEAL) {
        return;
    }
    // 6. Red robots shrug off these.
    const LumexBuddyRecord* record = GetLumexBuddyRecord();
    if (record && record->m_race == CHARACTER_RACE__ROBOT_RED &&
        (id == STATUS_EFFECT__POISON || id == STATUS_EFFECT__SLEEP || id == STATUS_EFFECT__FROG ||
         id == STATUS_EFFECT__BERSERK || id == STATUS_EFFECT__BURN)) {
        return;
    }
    // 7. AI switches; in a match the opponent's client plays its own characters' confusion.
    const CharacterContext* context = GetContext();
    // For an opponent's character in a match, the three AI switches stay off, but the status is
    // still stored.
    const bool opponentInMatch = context && context->IsMultiplayerMatch() && m_team != 0;
    if (!opponentInMatch) {
        if (id == STATUS_EFFECT__CONFUSE) {
            m_confused = true;
        } else if (id == STATUS_EFFECT__BERSERK) {
            m_berserk = true;
        } else if (id == STATUS_EFFECT__FEAR) {
            m_afraid = true;
        }
    }
    // Charm sets its switch in every case, and IsOnPlayerSide and IsAIControlled both read it.
    if (id == STATUS_EFFECT__CHARMED) {
        m_charmed = true;
    }
    // 8. Stored.
    m_statusEffects.push_back(id);
    // A new status starts with its full count and its full delay.
    m_statusTurns[id] = GetStatusEffectDuration(id);
    m_statusDelay[id] = GetStatusEffectDelay(id);
}

void Player::RemoveStatusEffect(int id)
{
    if (!IsStatusId(id)) {
        return;
    }
    // The counters are zeroed even when the status is not active, so removing an absent id does no
    // harm.
    m_statusTurns[id] = 0;
    m_statusDelay[id] = 0;
    switch (id) {
    case STATUS_EFFECT__CONFUSE: m_confused = false; break;
    case STATUS_EFFECT__BERSERK: m_berserk = false; break;
    case STATUS_EFFECT__FEAR: m_afraid = false; break;
    case STATUS_EFFECT__CHARMED: m_charmed = false; break;
    default: break;
    }
    // Erases every copy of the id from the active list.
    m_statusEffects.erase(std::remove(m_statusEffects.begin(), m_statusEffects.end(), id), m_statusEffects.end());
}

int Player::GetStatusEffectDuration(int id) const
{
    switch (id) {
    case STATUS_EFFECT__STOP: return 1;
    // -1 is at or below zero, so TickStatusEffects skips Taunt, and it lasts until EndTurn or a
    // removal.
    case STATUS_EFFECT__TAUNT: return -1;
    // Doom has 16 turns and no delay, so it ends on the 16th tick.
    case STATUS_EFFECT__DOOM: return 16;
    // Quicken's single turn and zero delay make it end on the first tick after it is applied.
    case STATUS_EFFECT__QUICKEN: return 1;
    default: return 3;
    }
}

// The delay is how many ticks are skipped before each turn comes off. Poison, with 3 turns and a
// delay of 2, loses a turn on every third tick and ends on the ninth.
int Player::GetStatusEffectDelay(int id) const
{
    switch (id) {
    case STATUS_EFFECT__HASTE:
    case STATUS_EFFECT__REGEN:
    case STATUS_EFFECT__POISON:
    case STATUS_EFFECT__SLOW:
    case STATUS_EFFECT__STOP:
    case STATUS_EFFECT__BURN: return 2;
    case STATUS_EFFECT__QUICKEN: return 0;
    case STATUS_EFFECT__RERAISE: return 6;
    case STATUS_EFFECT__CONCENTRATION:
    case STATUS_EFFECT__INVISIBLE: return 3;
    case STATUS_EFFECT__BUFF:
    case STATUS_EFFECT__DEBUFF: return 4;
    case STATUS_EFFECT__TAUNT: return -1;
    case STATUS_EFFECT__DOOM: return 0;
    default: return 1;
    }
}

void Player::TickStatusEffects()
{
    // Id order, not application order, so two characters with the same statuses tick alike.
    for (int id = 0; id < kStatusEffectSlots; ++id) {
        // Statuses that are absent, and Taunt with its count of -1, are skipped.
        if (m_statusTurns[id] <= 0) {
            continue;
        }
        if (m_statusDelay[id] != 0) {
            --m_statusDelay[id];
            continue;
        }
        --m_statusTurns[id];
        // When the last turn comes off, the status is removed before its end effect runs.
        if (m_statusTurns[id] == 0) {
            RemoveStatusEffect(id);
            if (id == STATUS_EFFECT__STONE) {
                // The end of Stone starts a 2-second tint fade from full tint, with fade-in off.
                m_stoneTintActive = true;
                m_stoneTintFadeIn = false;
                m_stoneTintTimer = 0.0f;
                m_stoneTintDuration = 2.0f;
                m_stoneTintHoldTimer = 0.0f;
                m_stoneTintHoldDuration = 0.0f;
                m_stoneTint = 1.0f;
            } else if (id == STATUS_EFFECT__DOOM) {
                // When Doom runs out, it starts a hit reaction with 999 as its first value and a
                // direction along -z.
                StartHitReaction(999.0f, 0.0f, glm::vec3(0.0f, 0.0f, -1.0f), true, false, nullptr, 0, false, false,
                                 false);
            }
        }
        // The delay is re-armed after every decrement, so each turn of the count waits the full
        // delay again.
        m_statusDelay[id] = GetStatusEffectDelay(id);
    }
}

void Player::TickKnockOutCountdown()
{
    // ResetForBattle sets the countdown to 5, so the sixth call after it reaches -1 and removes
    // the character. m_removed makes the removal run only once.
    --m_knockOutCountdown;
    if (m_knockOutCountdown >= 0 || m_removed) {
        return;
    }
    // 2. A tombstone where the character fell.
    if (m_objectManager) {
        // A random yaw in degrees, converted to radians for the tombstone's rotation.
        const float yaw = UniformIn(0.0f, 360.0f) * kPi / 180.0f;
        m_objectManager->CreateCatalogueObject(OBJECT_KIND__TOMBSTONE, 0, m_position, glm::vec3(0.0f, yaw, 0.0f),
                                               0.085f, 0, false);
    }
    // 3. A puff of grey dust.
    if (m_particleSystem) {
        // The dust starts above the position, raised by 35 percent of the GUI offset plus the
        // hover height.
        const float lift = (m_guiOffset + m_hoverHeight) * 0.35f;
        // Spawns 50 grey particles. Each is jittered by up to 0.175 on every axis and gets a
        // random rotation, an upward speed of 5 to 12, a sideways speed of up to 2 and a lifetime
        // of up to 3.
        for (int i = 0; i < 50; ++i) {
            const float jx = UniformIn(-0.175f, 0.175f);
            const float jy = UniformIn(-0.175f, 0.175f);
            const float jz = UniformIn(-0.175f, 0.175f);
            const glm::vec3 position(m_position.x + jx, m_position.y + lift + jy, m_position.z + jz);
            const float rx = UniformIn(0.0f, 360.0f) * kPi / 180.0f;
            const float ry = UniformIn(0.0f, 360.0f) * kPi / 180.0f;
            const float rz = UniformIn(0.0f, 360.0f) * kPi / 180.0f;
            const float vx = UniformIn(-2.0f, 2.0f);
            const float vy = UniformIn(5.0f, 12.0f);
            const float vz = UniformIn(-2.0f, 2.0f);
            const float lifetime = UniformIn(0.0f, 3.0f);
            m_particleSystem->SpawnParticle(position, glm::vec3(rx, ry, rz), glm::vec3(vx, vy, vz),
                                            glm::vec4(0.25f, 0.25f, 0.25f, 1.0f), 0.05f, lifetime, 0.0f, true, true);
        }
    }
    // 4. Gone from the battle.
    m_removed = true;
    PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__DEATH));
}

void Player::KnockOut()
{
    // m_knockOutFalling makes a second knock-out during the fall do nothing, so the sound and the
    // revival are not queued twice.
    if (m_knockOutFalling) {
        return;
    }
    PlaySoundEvent(BuildSoundEvent(SOUND_EVENT_TYPE__KNOCKOUT));
    m_knockOutFalling = true;
    m_knockOutFallTimer = 0.0f;
    // 4. A charge in progress is lost.
    ActionQueue* queue = m_characterManager ? m_characterManager->m_actionQueue : nullptr;
    // Only a pending charge with a known action and an existing queue is handed to CompleteAction.
    if (m_pendingChargedAction && m_chargingAction && queue) {
        queue->CompleteAction(m_chargingAction);
    }
    // 5.-6. Revival: Reraise gives 75 HP, a zombie's first knock-out 10 (replacing Reraise's).
    auto storeRevival = [this](float change) {
        m_pendingResult = true;
        m_pendingDelay = 0.0f;
        m_pendingDelayTimer = 0.0f;
        // The revival records the HP at knock-out as its starting point, together with the change
        // to apply over 0.75.
        m_pendingStartHP = m_progress.m_hp;
        m_pendingChange = change;
        m_pendingElapsed = 0.0f;
        m_pendingDuration = 0.75f;
        m_pendingShown = false;
        m_pendingElement = 0;
        m_pendingSkillEffectLanded = false;
        m_pendingElementEffectLanded = false;
    };
    if (HasStatusEffect(STATUS_EFFECT__RERAISE)) {
        storeRevival(75.0f);
    }
    const LumexBuddyRecord* record = GetLumexBuddyRecord();
    // Checked after Reraise, so a zombie's 10 overwrites Reraise's 75. m_revivedThisBattle, which
    // ResetForBattle clears, limits this to once per battle.
    if (record && record->m_race == CHARACTER_RACE__ZOMBIE && !m_revivedThisBattle) {
        storeRevival(10.0f);
        m_revivedThisBattle = true;
    }
    // 7. Statuses end; their AI switches with them, so a revived character is not left AI-controlled
    // by a status it no longer shows.
    for (int id : m_statusEffects) {
        if (IsStatusId(id)) {
            // Only the turn counts are zeroed, and the delays stay until a status is applied
            // again.
            m_statusTurns[id] = 0;
        }
    }
    m_statusEffects.clear();
    m_confused = false;
    m_berserk = false;
    m_afraid = false;
    m_charmed = false;
}

void Player::UsePetAbility()
{
    // The companion's documents are read again, so edits show at the next use; emptied variables make
    // it aim its sweep anew.
    if (m_lumexBuddy) {
        m_lumexBuddy->m_companionSkillDocument.Load("companion/sweep");
        m_lumexBuddy->m_companionActionDocument.Load("companion/jump");
        m_lumexBuddy->m_animationVariables.clear();
        m_lumexBuddy->m_companionActionElapsed = 0.0f;
    }
    const std::string skill = m_selectedSkill ? m_selectedSkill->m_id : std::string();
    std::cout << "Player: " << m_nameId << " using pet ability: " << skill << "\n";
    Tile* hovered = m_tileManager ? m_tileManager->GetHoveredTile() : nullptr;
    // The companion turns to face the hovered tile, including any height difference. A zero-length
    // direction is skipped because it cannot be normalized.
    if (m_lumexBuddy && hovered) {
        const glm::vec3 d = hovered->position - m_position;
        if (glm::length(d) > 0.0f) {
            m_lumexBuddy->m_companionForward = glm::normalize(d);
        }
    }
}

void Player::UseRacialAbility()
{
    // Without a selected skill, the logged id is empty; apart from the log, the racial ability
    // does nothing here.
    const std::string skill = m_selectedSkill ? m_selectedSkill->m_id : std::string();
    std::cout << "Player: " << m_nameId << " using racial ability: " << skill << "\n";
}
