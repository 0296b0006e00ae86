/*
 * Turns GUI mouse events into mouse sound events for the audio manager singleton, and passes the
 * three volume sliders' values straight through to it. MakeGuiMouseSoundEvent fills one event from
 * whichever of a button or a slider it is given. The button path also passes the selected
 * character, read through the pointer-to-pointer m_selectedCharacter when the sound plays, so a
 * later change of selection needs no new wiring.
 */
#include "gui/AudioGuiSoundSink.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "gui/GuiWidgets.h"

SoundEvent MakeGuiMouseSoundEvent(int mouseEvent, const GuiButton* button, const GuiSlider* slider,
                                  const Player* selectedCharacter)
{
    SoundEvent event(SOUND_EVENT_TYPE__MOUSE);
    event.mouse.eventType = mouseEvent;
    if (button) {
        event.mouse.guiButton = button->action;
        event.mouse.guiPage = button->page;
        // The equipment slot menus' buttons carry their slot (weaponRight 0 to equipAccessory 6).
        if (button->action == GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT && button->index >= 0 && button->index <= 6) {
            // The slot index doubles as the event's equipment type; the 0 to 6 test above bounds
            // it before it indexes the character's broken and stolen arrays.
            event.equipment.equipmentType = button->index;
            if (selectedCharacter) {
                const bool broken = selectedCharacter->m_equipmentBroken[button->index];
                const bool stolen = selectedCharacter->m_equipmentStolen[button->index];
                // Both flags together give the combined state; with neither set, the state field
                // keeps whatever the event's constructor gave it.
                if (broken && stolen) {
                    event.equipment.equipmentStateType = EQUIPMENT_STATE_TYPE__BROKEN_AND_STOLEN;
                } else if (broken) {
                    event.equipment.equipmentStateType = EQUIPMENT_STATE_TYPE__BROKEN;
                } else if (stolen) {
                    event.equipment.equipmentStateType = EQUIPMENT_STATE_TYPE__STOLEN;
                }
            }
        }
    }
    // The slider's page is written after the button's, so if both were passed the slider's page
    // would be the one sent.
    if (slider) {
        event.mouse.guiSlider = slider->sliderId;
        event.mouse.guiPage = slider->page;
    }
    return event;
}

void AudioGuiSoundSink::PlayGuiButtonSound(int mouseEvent, const GuiButton& button)
{
    // m_selectedCharacter points at the game's own selected-character pointer, so dereferencing it
    // here reads the selection current at the click; a sink never given one passes null and adds
    // no equipment state.
    const Player* selected = m_selectedCharacter ? *m_selectedCharacter : nullptr;
    AudioManager::GetInstance()->PlaySound(MakeGuiMouseSoundEvent(mouseEvent, &button, nullptr, selected));
}

void AudioGuiSoundSink::PlayGuiSliderSound(int mouseEvent, const GuiSlider& slider)
{
    // Sliders carry no equipment state, so no character is passed.
    AudioManager::GetInstance()->PlaySound(MakeGuiMouseSoundEvent(mouseEvent, nullptr, &slider));
}

void AudioGuiSoundSink::SetMusicVolume(float volume)
{
    AudioManager::GetInstance()->SetMusicVolume(volume);
}

void AudioGuiSoundSink::SetSoundEffectsVolume(float volume)
{
    AudioManager::GetInstance()->SetSoundEffectsVolume(volume);
}

void AudioGuiSoundSink::SetFoleyVolume(float volume)
{
    AudioManager::GetInstance()->SetFoleyVolume(volume);
}
