#pragma once
// Where the game object's state cues go: the audio manager in the game, a recorder in tests.

struct SoundEvent;

class GameSoundSink {
public:
    virtual ~GameSoundSink() = default;
    virtual void PlaySound(const SoundEvent& event) = 0;
};

// Forwards each event to AudioManager::PlaySound.
GameSoundSink* GetAudioGameSoundSink();
