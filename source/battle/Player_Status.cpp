// Status queries, turn permissions and the return to the battle-start state of a battle character.
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "core/GameEnums.h"
#include "party/CharacterManager.h"
#include "render/TrailManager.h"

#include <algorithm>

bool Player::HasStatusEffect(int statusEffect) const
{
    return std::find(m_statusEffects.begin(), m_statusEffects.end(), statusEffect) != m_statusEffects.end();
}

bool Player::IsAIControlled() const
{
    if (m_confused || m_berserk || m_afraid) {
        return true;
    }
    if (m_charmed) {
        // In a match the opponent's client plays a charmed character of ours.
        const CharacterContext* context = GetContext();
        const bool match = context && context->IsMultiplayerMatch();
        return !match && m_team == 0;
    }
    return m_aiControlled;
}

bool Player::IsOnPlayerSide() const
{
    return (m_team == 0 && !m_charmed) || (m_team == 1 && m_charmed);
}

void Player::ResetForBattle()
{
    // 1. Place and facing.
    m_tile = nullptr;
    m_tilezone = nullptr;
    m_position = m_startPosition;
    SetFacingDirection(m_startFacing);
    m_velocity = glm::vec3(0.0f);

    // 2. Turn and knock-out state.
    m_turnScore = 0;
    m_knockedOut = false;
    m_knockOutCountdown = 5;
    m_blinkCountdown = 0.25f;
    m_removed = false;
    m_revivedThisBattle = false;
    m_actedThisTurn = false;
    m_attackingCharacter = nullptr;
    m_tauntedByCharacter = nullptr;

    // 3. The exploring character walks a little slower.
    const CharacterContext* context = GetContext();
    const bool exploring = context && context->GetGameState() == GAME_STATE__EXPLORATION;
    const bool current = m_characterManager && m_characterManager->m_currentCharacter == this;
    m_speedTarget = exploring && current ? 0.8f : 1.0f;

    // 4. Charges.
    m_pendingChargedAction = false;
    m_chargingAction = nullptr;
    m_chargingBow = false;
    m_chargingSpell = false;
    m_chargingSword = false;

    // 5. Full HP and MP, one item use.
    m_progress.m_hp = GetMaxHP();
    m_progress.m_mp = GetMaxMP();
    m_itemUsesLeft = 1;

    // 6. Statuses and their switches; equipment state.
    m_statusEffects.clear();
    std::fill(std::begin(m_statusTurns), std::end(m_statusTurns), 0);
    std::fill(std::begin(m_statusDelay), std::end(m_statusDelay), 0);
    m_confused = false;
    m_berserk = false;
    m_afraid = false;
    m_charmed = false;
    std::fill(std::begin(m_equipmentBroken), std::end(m_equipmentBroken), false);
    std::fill(std::begin(m_equipmentStolen), std::end(m_equipmentStolen), false);

    // 7. Exploration sensing.
    m_objectsInView.clear();
    m_nearbyCharacters.clear();

    // 8. The companion comes back to the character.
    if (m_lumexBuddy) {
        const LumexBuddyRecord* record = m_lumexBuddy->m_record;
        if (record && record->m_companion != 0) {
            m_lumexBuddy->m_companionPosition = m_position;
            m_lumexBuddy->m_companionTarget = m_position;
            m_lumexBuddy->m_pathDelay = 0.4f;
        }
    }

    // 9. Weapon trails.
    for (WeaponPlacement* weapon : {&m_rightWeapon, &m_leftWeapon}) {
        if (weapon->m_trail) {
            weapon->m_trail->finishing = true;
            weapon->m_trail = nullptr;
        }
    }

    // 10. Delayed facing clocks.
    for (DelayedFacingClock& clock : m_facingClocks) {
        clock = DelayedFacingClock();
    }
    m_facingClocks[0].firstPosition = m_position;
    m_facingClocks[0].secondPosition = m_position;
}
