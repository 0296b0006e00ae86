// The character's part of a sound event, and the one way its sounds leave it: the manager's sink.
#include "battle/Player.h"

#include "AudioManager/SoundEvent.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"

bool Player::GetCollectionRace(int& race) const
{
    // On false, race is left unchanged, so callers must not read it.
    if (!m_hasLumexBuddy || !m_lumexBuddy || !m_lumexBuddy->m_record) {
        return false;
    }
    race = m_lumexBuddy->m_record->m_race;
    return true;
}

bool Player::GetStandingTile(int& tileset, bool& water) const
{
    if (!m_tile) {
        return false;
    }
    tileset = m_tile->tilesetScene;
    // water is true whenever the tile holds any water tile pointer.
    water = m_tile->waterTile != nullptr;
    return true;
}

const Equipment* Player::GetEquippedItem(int equipmentType) const
{
    // Out-of-range slot numbers return null instead of indexing past m_equipment.
    if (equipmentType < 0 || equipmentType >= kEquipmentSlots) {
        return nullptr;
    }
    return m_equipment[equipmentType];
}

const Skill* Player::GetSkillSelectedToUse() const
{
    return m_selectedSkill;
}

const Skill* Player::GetSkillUsedForAttack() const
{
    return m_pendingSkill;
}

SoundEvent Player::BuildSoundEvent(int soundEventType) const
{
    SoundEvent event(soundEventType);
    event.currentCharacter = SoundEventCharacter(this);
    // The attacker and taunter snapshots are taken from the pointers as they are at call time.
    event.attackingCharacter = SoundEventCharacter(m_attackingCharacter);
    event.tauntedByCharacter = SoundEventCharacter(m_tauntedByCharacter);
    return event;
}

void Player::PlaySoundEvent(SoundEvent event) const
{
    // Without a manager or a set sink, the event is silently dropped. Otherwise it is moved into
    // the sink.
    if (m_characterManager && m_characterManager->m_playSound) {
        m_characterManager->m_playSound(std::move(event));
    }
}
