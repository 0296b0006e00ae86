// Sound definition documents from outside bytes: parse them, then play every event type they name,
// twice, with an empty event and with one whose every field has a name, over the recording system.
#include "AudioManager/AudioManager.h"
#include "AudioManager/EnumNameTables.h"
#include "AudioManager/RecordingSoundSystem.h"

#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>

namespace {

// Builds an event of the given type with every optional part filled, using the same values
// whatever the type, so the evaluation sees each field present.
SoundEvent FullEvent(int type)
{
    SoundEvent event(type);
    SoundEventCharacter character;
    character.attackType = 0;
    character.characterClass = 11;
    character.characterRace = 0;
    character.tileSetScene = 0;
    character.enemyType = 0;
    character.tileModifier = 0;
    character.playerType = 0;
    character.defenseType = 1;
    character.pet = "Sprout";
    character.floating = 0;
    character.ghost = 0;
    character.flying = 1;
    character.equipment.weaponRight = SoundEventEquipmentPiece {0, 6, 1};
    character.equipment.feet = SoundEventEquipmentPiece {17, 4, 2};
    character.skillUsedForAttack = SoundEventSkill {3, 1, 5, "Fire", "FIRE_1"};
    character.skillSelectedToUse = SoundEventSkill {1, 8, 1, "Slash", "SLASH"};
    // One character value fills the current, attacking and taunted-by slots alike.
    event.currentCharacter = character;
    event.attackingCharacter = character;
    event.tauntedByCharacter = character;
    event.equipment = SoundEventEquipment {0, 0, 1, 1, 2, 6, 3};
    // obtain takes a copy of the equipment set on the line above.
    event.obtain = event.equipment;
    event.mouse = SoundEventMouse {2, 138, 2, 36};
    event.gameState = SoundEventGameState {4, 3, 0, 1};
    event.cameraRotationDirection = 0;
    event.cameraZoomDirection = 1;
    event.cameraPanMode = 0;
    event.characterPlacementAction = 2;
    event.attackMissType = 1;
    event.projectileType = 5;
    event.jumpActionType = 1;
    event.interactionObjectType = 4;
    event.turnState = 3;
    event.targetForwardDirection = 1;
    event.invalidAction = 4;
    event.invalidCursorGridMove = 0;
    return event;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Runs once per process: putting both standard streams into a failed state keeps anything
    // written to them per input off the run's output.
    static const bool quiet = [] {
        std::cout.setstate(std::ios::failbit);
        std::cerr.setstate(std::ios::failbit);
        return true;
    }();
    (void)quiet;

    std::string error;
    const auto document = ParseDefinitionDocument(reinterpret_cast<const char*>(data), size, &error);
    if (!document || !document->IsObject()) {
        __builtin_trap();
    }

    // The manager gets the recording system in place of its own, marked initialised; the raw
    // pointer is kept so the effect units and the channel group can still be created through it
    // after ownership moves.
    AudioManager audio;
    auto recording = std::make_unique<RecordingSoundSystem>();
    RecordingSoundSystem* system = recording.get();
    system->m_initialised = true;
    audio.m_system = std::move(recording);
    // The three effect units go into the manager's members; the category's indices set below name
    // the compressor as 0, the three-band EQ as 1 and the parametric EQ as 2.
    system->CreateDSPByType(SOUND_DSP_TYPE__COMPRESSOR, &audio.m_compressor);
    system->CreateDSPByType(SOUND_DSP_TYPE__PARAMEQ, &audio.m_paramEq);
    system->CreateDSPByType(SOUND_DSP_TYPE__THREE_EQ, &audio.m_threeBandEq);
    // A single category named "sfx" whose definitions are the parsed document itself.
    auto category = std::make_shared<AudioManager::ChannelData>(system, "sfx");
    system->CreateChannelGroup("sfx", &category->m_channelGroup);
    category->m_definitions = document;
    category->m_compressorIndex = 0;
    category->m_threeBandEqIndex = 1;
    category->m_paramEqIndex = 2;

    // Types 0 to 31 are tried; a type is skipped when the name table has no name for it or the
    // document has no member of that name.
    for (int type = 0; type < 32; ++type) {
        const std::string* name = FindEnumName(ENUM_NAME_TABLE_ID__SOUND_EVENT_TYPE, type);
        if (!name || !document->HasMember(name->c_str())) {
            continue;
        }
        // Each named type is evaluated once with a bare event and twice with the full one, then a
        // single Update of 1.0 advances the manager.
        audio.EvaluateCategory(SoundEvent(type), category);
        audio.EvaluateCategory(FullEvent(type), category);
        audio.EvaluateCategory(FullEvent(type), category);
        audio.Update(1.0f);
    }
    return 0;
}
