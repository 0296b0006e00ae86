#pragma once
// What the GUI asks of the sound system: the sounds of mouse events on buttons and sliders, and the
// three volumes the sliders set. The audio system provides it; null means silence.

struct GuiButton;
struct GuiSlider;

class GuiSoundSink {
public:
    virtual ~GuiSoundSink() = default;
    // mouseEvent is a GuiMouseEvent: press, release or hover.
    virtual void PlayGuiButtonSound(int mouseEvent, const GuiButton& button) = 0;
    virtual void PlayGuiSliderSound(int mouseEvent, const GuiSlider& slider) = 0;
    // Volumes 0..100.
    virtual void SetMusicVolume(float volume) = 0;
    virtual void SetSoundEffectsVolume(float volume) = 0;
    virtual void SetFoleyVolume(float volume) = 0;
};
