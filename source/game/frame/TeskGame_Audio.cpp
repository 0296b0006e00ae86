// The music: one looping stream at a time, started by situation and faded in and out by the game
// object; and the per-frame music volume, listener and sound-system update.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoftwareSoundSystem.h"
#include "core/Camera.h"
#include "core/Settings.h"
#include "world/WorldEnums.h"

#include <glm/geometric.hpp>

namespace {

constexpr float kSituationFadeIn = 2.0f;
constexpr float kBattleFadeIn = 8.0f;
constexpr float kFadeOut = 2.0f;
// Music never plays louder than this share of full channel volume.
constexpr float kMusicCeiling = 0.1f;

SoundVector ToSoundVector(const glm::vec3& v)
{
    return SoundVector {v.x, v.y, v.z};
}

} // namespace

void TeskGame::StartMusic(const char* path, float fadeDuration)
{
    m_musicFadeActive = true;
    m_musicFadeIn = true;
    m_musicFadeLevel = 0.0f;
    m_musicFadeElapsed = 0.0f;
    m_musicFadeDuration = fadeDuration;
    AudioManager* audio = AudioManager::GetInstance();
    m_musicSound = audio->PlaySound2D(&m_musicChannel, path);
    // Nothing is heard before the first update sets the faded volume.
    if (m_musicChannel && audio->m_system) {
        audio->m_system->ChannelSetVolume(m_musicChannel, 0.0f);
    }
}

namespace {

// Stops the music channel and releases the stream. The stream is released whenever one is held:
// a stream whose play failed has no channel, and would otherwise be lost.
void ReleaseMusic(ChannelHandle& channel, SoundHandle& sound)
{
    SoundSystem* system = AudioManager::GetInstance()->m_system.get();
    if (system) {
        if (channel) {
            system->ChannelStop(channel);
        }
        if (sound) {
            system->SoundRelease(sound);
        }
    }
    channel = ChannelHandle {};
    sound = SoundHandle {};
}

} // namespace

void TeskGame::PlayExplorationMusic()
{
    ReleaseMusic(m_musicChannel, m_musicSound);
    StartMusic("media/music/exploration_music.ogg", kSituationFadeIn);
}

void TeskGame::PlayPlacementMusic()
{
    ReleaseMusic(m_musicChannel, m_musicSound);
    StartMusic("media/music/placement_music.ogg", kSituationFadeIn);
}

void TeskGame::PlayBattleMusic(int zone)
{
    ReleaseMusic(m_musicChannel, m_musicSound);
    const char* path = nullptr;
    switch (zone) {
    case GAME_ZONE__GRASS:
        // The forest map has its own music; the name must match exactly.
        path = m_mapName == "map2" ? "media/music/battle_forest.ogg" : "media/music/battle_grass.ogg";
        break;
    case GAME_ZONE__SAND: path = "media/music/battle_sand.ogg"; break;
    case GAME_ZONE__CAVE: path = "media/music/battle_cave.ogg"; break;
    default:
        // No battle music here: the old music is gone and the fade state stays as it was.
        return;
    }
    StartMusic(path, kBattleFadeIn);
}

void TeskGame::FadeOutMusic()
{
    if (!m_musicFadeActive) {
        return;
    }
    // Always from full level, also when a fade-in had not reached it.
    m_musicFadeIn = false;
    m_musicFadeLevel = 1.0f;
    m_musicFadeElapsed = 0.0f;
    m_musicFadeDuration = kFadeOut;
}

void TeskGame::UpdateAudio(float dt)
{
    AudioManager* audio = AudioManager::GetInstance();
    SoundSystem* system = audio->m_system.get();

    // 1. The music fade and volume.
    if (m_musicFadeActive) {
        const float enabled = audio->m_musicEnabled && audio->m_allAudioEnabled ? 1.0f : 0.0f;
        const float volume = audio->m_musicVolume / 100.0f;
        if (m_musicFadeElapsed < m_musicFadeDuration) {
            m_musicFadeElapsed += dt;
        } else {
            m_musicFadeElapsed = m_musicFadeDuration;
        }
        const float t = m_musicFadeElapsed / m_musicFadeDuration;
        const bool finished = m_musicFadeElapsed >= m_musicFadeDuration;
        if (m_musicFadeIn) {
            m_musicFadeLevel = finished ? 1.0f : t * t;
        } else {
            m_musicFadeLevel = finished ? 0.0f : (t - 2.0f) * t + 1.0f;
        }
        if (m_musicChannel && system) {
            system->ChannelSetVolume(m_musicChannel, m_musicFadeLevel * kMusicCeiling * enabled * volume);
        }
    }

    if (!system) {
        return;
    }
    // 2. The listener follows the camera (all sounds are 2D, so it moves nothing).
    if (m_camera) {
        const glm::vec3 forward = glm::normalize(m_camera->m_forward);
        const glm::vec3 right = glm::normalize(m_camera->m_right);
        audio->Report(system->Set3DListenerAttributes(0, ToSoundVector(m_camera->m_position), SoundVector {},
                                                      ToSoundVector(forward),
                                                      ToSoundVector(glm::cross(forward, right))));
    }
    // 3. The one sound-system update of the frame: this frame's changes go to the mixer.
    audio->Report(system->Update());
}

void TeskGame::StartAudioSystem(const Settings& settings)
{
    AudioManager* audioManager = AudioManager::GetInstance();
    if (!audioManager->m_systemFactory) {
        audioManager->m_systemFactory = CreateSoftwareSoundSystem;
    }
    audioManager->StartUp(settings.m_reloadAudioDefinitions);
}

void TeskGame::ApplyAudioOptions(const Settings& settings)
{
    AudioManager* audio = AudioManager::GetInstance();
    audio->SetAllAudioEnabled(settings.m_allAudioEnabled);
    audio->SetMusicEnabled(settings.m_musicEnabled);
    audio->SetMusicVolume(settings.m_musicVolume);
    audio->SetSoundEffectsEnabled(settings.m_soundEffectsEnabled);
    audio->SetSoundEffectsVolume(settings.m_soundVolume);
    audio->SetFoleyEnabled(settings.m_ambientEnabled);
    audio->SetFoleyVolume(settings.m_ambientVolume);
    m_musicChannel = ChannelHandle {};
    m_musicSound = SoundHandle {};
    m_musicFadeActive = false;
    m_musicFadeIn = false;
    m_musicFadeLevel = 0.0f;
    m_musicFadeElapsed = 0.0f;
    m_musicFadeDuration = 1.0f;
}
