#pragma once
// The GUI's sounds and volume sliders through the audio manager: a mouse event on a button or
// slider becomes a mouse sound event carrying the button's action, the slider's id and the page.

#include "gui/GuiSoundSink.h"

class Player;
struct SoundEvent;

// The mouse sound event of a GUI element; action or slider is left without a name when the
// element is of the other kind. An equipment-slot button also gives the slot as the event's
// equipment type and, with a selected character, that slot's broken and stolen state.
SoundEvent MakeGuiMouseSoundEvent(int mouseEvent, const GuiButton* button, const GuiSlider* slider,
                                  const Player* selectedCharacter = nullptr);

class AudioGuiSoundSink : public GuiSoundSink {
public:
    void PlayGuiButtonSound(int mouseEvent, const GuiButton& button) override;
    void PlayGuiSliderSound(int mouseEvent, const GuiSlider& slider) override;
    void SetMusicVolume(float volume) override;
    void SetSoundEffectsVolume(float volume) override;
    void SetFoleyVolume(float volume) override;

    // The game's selected character, whose equipment state the slot buttons sound; may be null.
    Player* const* m_selectedCharacter = nullptr;
};
