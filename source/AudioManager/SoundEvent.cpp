/*
 * Takes a snapshot of a character source for sound events: attack type, class, race, standing
 * tile, enemy type, pet, equipped pieces, the selected and attacking skills, and state flags as 0
 * or 1. PieceOf and SkillOf turn a possibly null item or skill into a plain value, keeping its
 * defaults when null.
 */
#include "AudioManager/SoundEvent.h"

#include "AudioManager/SoundEventCharacterSource.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"

namespace {

// A null item gives a default-constructed piece.
SoundEventEquipmentPiece PieceOf(const Equipment* item)
{
    SoundEventEquipmentPiece piece;
    if (item) {
        piece.weaponClass = item->weaponClass;
        piece.armorClass = item->armorClass;
        // The piece's skillElementalType takes the item's elementalType.
        piece.skillElementalType = item->elementalType;
    }
    return piece;
}

SoundEventSkill SkillOf(const Skill* skill)
{
    SoundEventSkill part;
    if (skill) {
        part.attackType = skill->m_attackType;
        part.elementType = skill->m_element;
        // With no effect, projectileType keeps its default.
        if (skill->m_effect) {
            part.projectileType = skill->m_effect->m_projectileType;
        }
        part.skillName = skill->m_name;
        part.skillId = skill->m_id;
    }
    return part;
}

} // namespace

SoundEventCharacter::SoundEventCharacter(const SoundEventCharacterSource* character)
{
    // A null source leaves every field at its default.
    if (!character) {
        return;
    }
    attackType = character->GetAttackType();
    characterClass = character->GetCharacterClass();
    int race = 0;
    // Race and tile are written only when their getters return true; otherwise the fields keep
    // their defaults.
    if (character->GetCollectionRace(race)) {
        characterRace = race;
    }
    int tileset = 0;
    bool water = false;
    if (character->GetStandingTile(tileset, water)) {
        tileSetScene = tileset;
        // Standing in water sets tileModifier to 0; otherwise it is left as it was.
        if (water) {
            tileModifier = 0;
        }
    }
    enemyType = character->GetEnemyType();
    pet = character->GetPetName();
    equipment.weaponRight = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__WEAPON_RIGHT));
    equipment.weaponLeft = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__WEAPON_LEFT));
    equipment.head = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__EQUIP_HEAD));
    equipment.body = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__EQUIP_BODY));
    equipment.feet = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__EQUIP_FEET));
    equipment.hands = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__EQUIP_HANDS));
    equipment.accessory = PieceOf(character->GetEquippedItem(EQUIPMENT_TYPE__EQUIP_ACCESSORY));
    skillSelectedToUse = SkillOf(character->GetSkillSelectedToUse());
    skillUsedForAttack = SkillOf(character->GetSkillUsedForAttack());
    // The boolean queries are stored as 1 for true and 0 for false.
    playerType = character->IsAIControlled() ? 1 : 0;
    defenseType = character->IsDefending() ? 1 : 0;
    floating = character->IsFloating() ? 1 : 0;
    ghost = character->IsGhost() ? 1 : 0;
    flying = character->IsFlying() ? 1 : 0;
}
