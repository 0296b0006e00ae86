#pragma once
// A started audio manager over the recording sound system, in a temporary folder whose
// media/sounds/ the test fills.

#include "AudioManager/AudioManager.h"
#include "AudioManager/RecordingSoundSystem.h"
#include "AudioManager/SoundEventEnums.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class AudioTest : public ::testing::Test {
protected:
    AudioTest()
        : m_chdir(m_dir.Path())
    {
        std::filesystem::create_directories("media/sounds");
        m_audio.m_systemFactory = [this](std::unique_ptr<SoundSystem>& system) {
            auto recording = std::make_unique<RecordingSoundSystem>();
            recording->m_version = m_version;
            m_system = recording.get();
            system = std::move(recording);
            return SOUND_RESULT__OK;
        };
    }

    static void WriteSounds(const std::string& name, const std::string& content)
    {
        testsupport::WriteFile("media/sounds/" + name, content);
    }

    // Starts the manager; returns what it printed on standard output.
    std::string StartUp()
    {
        testing::internal::CaptureStdout();
        m_audio.StartUp(false);
        return testing::internal::GetCapturedStdout();
    }

    // Starts with sfx/foley documents and everything switched on at full volume.
    void StartWith(const std::string& sfx, const std::string& foley = "{}")
    {
        WriteSounds("sfx.json", sfx);
        WriteSounds("foley.json", foley);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_audio.StartUp(false);
        m_audio.SetAllAudioEnabled(true);
        m_audio.SetSoundEffectsEnabled(true);
        m_audio.SetFoleyEnabled(true);
        m_audio.SetSoundEffectsVolume(100.0f);
        m_audio.SetFoleyVolume(100.0f);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }

    // Plays an event; returns what was printed on standard output.
    std::string Play(const SoundEvent& event)
    {
        testing::internal::CaptureStdout();
        m_audio.PlaySound(event);
        return testing::internal::GetCapturedStdout();
    }

    const RecordingSoundSystem::ChannelState& LastChannel() const
    {
        return m_system->m_channels.rbegin()->second;
    }
    std::string PathOf(const RecordingSoundSystem::ChannelState& channel) const
    {
        return m_system->m_sounds.at(channel.sound.id).path;
    }

    testsupport::ScopedTempDir m_dir;
    testsupport::ScopedChdir m_chdir;
    unsigned int m_version = kSoundSystemVersion;
    AudioManager m_audio;
    RecordingSoundSystem* m_system = nullptr;
};
