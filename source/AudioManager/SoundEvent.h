#pragma once
// A sound event: what happened in the game, told in enumeration values (numbered by the name tables
// of EnumNameTables.h) and a few strings. It is a plain value: senders fill what they know and pass
// it to AudioManager::PlaySound; the sound definition files decide what is heard. A field with
// nothing to report holds its unset value, a value without a name in its table.

#include <string>

class SoundEventCharacterSource;

// An equipped item of a character.
struct SoundEventEquipmentPiece {
    int weaponClass = 18;          // WeaponClass
    int armorClass = 7;            // ArmorClass
    int skillElementalType = 11;   // ElementalType of the item
};

struct SoundEventSkill {
    int attackType = 0;            // SkillAttackType (named 1 to 5)
    int elementType = 11;          // ElementalType
    int projectileType = 14;       // ProjectileType of the skill's effect
    std::string skillName;         // display name
    std::string skillId;
};

struct SoundEventCharacter {
    SoundEventCharacter() = default;
    // Filled from a character; all unset without one.
    explicit SoundEventCharacter(const SoundEventCharacterSource* character);

    int attackType = 4;            // AttackType
    int characterClass = 20;       // CharacterClass
    int characterRace = 15;        // CharacterRace of the collection record
    int tileSetScene = 14;         // Tileset of the tile stood on
    int enemyType = 5;             // EnemyType (body type)
    int tileModifier = 1;          // TileModifier: 0 "water"
    int playerType = 2;            // PlayerType
    int defenseType = 2;           // DefenseType
    std::string pet;               // companion pet name; compared verbatim
    int floating = 2;              // FloatingState
    int ghost = 2;                 // GhostState
    int flying = 2;                // FlyingState
    // The named pieces; note EquipmentType numbers hands (4) before feet (5).
    struct Equipment {
        SoundEventEquipmentPiece weaponRight;
        SoundEventEquipmentPiece weaponLeft;
        SoundEventEquipmentPiece head;
        SoundEventEquipmentPiece body;
        SoundEventEquipmentPiece feet;
        SoundEventEquipmentPiece hands;
        SoundEventEquipmentPiece accessory;
    } equipment;
    SoundEventSkill skillSelectedToUse;
    SoundEventSkill skillUsedForAttack;   // unset when the latest damage came from no skill
};

// An item an equipment action is about, or an item just obtained.
struct SoundEventEquipment {
    int equipmentType = 9;         // EquipmentType
    int weaponClass = 18;          // WeaponClass
    int elementalType = 11;        // ElementalType
    int modificationType = 5;      // EquipmentModificationType
    int equipmentStateType = 3;    // EquipmentStateType
    int rarity = 9;                // Rarity
    int armorClass = 7;            // ArmorClass
};

struct SoundEventMouse {
    int eventType = 3;             // MouseEventType
    int guiButton = 141;           // GuiButtonAction
    int guiSlider = 5;             // GuiSliderId (named 1 to 3)
    int guiPage = 38;              // GuiPage
};

struct SoundEventGameState {
    int current = 10;              // GameState
    int previous = 10;             // GameState
    int matchState = 3;            // MatchState
    int gameZone = 5;              // GameZone
};

struct SoundEvent {
    SoundEvent() = default;
    explicit SoundEvent(int eventType) : type(eventType) {}

    int type = 0;                  // SoundEventType; names the definition member, not a condition key
    SoundEventCharacter currentCharacter;
    SoundEventCharacter attackingCharacter;
    SoundEventCharacter tauntedByCharacter;
    SoundEventEquipment equipment;
    SoundEventMouse mouse;
    SoundEventGameState gameState;
    SoundEventEquipment obtain;
    int cameraRotationDirection = 2;     // CameraRotationDirection
    int cameraZoomDirection = 2;         // CameraZoomDirection
    int cameraPanMode = 2;               // CameraPanMode
    int characterPlacementAction = 3;    // CharacterPlacementAction
    int attackMissType = 3;              // AttackMissType
    int projectileType = 14;             // ProjectileType
    int jumpActionType = 2;              // JumpActionType
    int interactionObjectType = 24;      // ObjectKind
    int turnState = 12;                  // TurnState
    int targetForwardDirection = 5;      // TargetForwardDirection
    int invalidAction = 5;               // InvalidActionType
    int invalidCursorGridMove = 4;       // InvalidCursorGridMoveType
};
