#pragma once
// A sound system that plays nothing and remembers everything: every call as one line of text, and
// the state of each sound, channel, group and effect. Tests drive it (finish a channel, refuse a
// file, move the DSP clock) and read what the audio manager asked for.

#include "AudioManager/SoundSystem.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class RecordingSoundSystem final : public SoundSystem {
public:
    struct SoundState {
        std::string path;
        unsigned int mode = 0;
        int loopCount = -1;
        bool released = false;
    };
    struct ChannelState {
        SoundHandle sound;
        ChannelGroupHandle group;
        bool playing = true;
        bool paused = false;
        float volume = 1.0f;
        float pitch = 1.0f;
        std::vector<std::pair<int, DspHandle>> dsps;                  // (position, effect) in call order
        std::vector<std::pair<std::uint64_t, float>> fadePoints;      // (clock, volume) in call order
    };
    struct GroupState {
        std::string name;
        float volume = 1.0f;
        bool mute = false;
        bool released = false;
    };
    struct DspState {
        int type = 0;
        std::map<int, float> floatParameters;
        std::map<int, int> intParameters;
    };

    // ---- what the system answers (tests change these) ----
    unsigned int m_version = kSoundSystemVersion;
    int m_sampleRate = 48000;
    std::uint64_t m_parentClock = 0;
    std::set<std::string> m_unopenablePaths;   // CreateStream answers file not found for these
    std::string m_throwOnStreamPath;           // CreateStream throws std::runtime_error for this path
    std::map<std::string, SoundResult> m_failingCalls;   // call name ("DspSetParameterFloat") -> result

    // ---- what was asked ----
    std::vector<std::string> m_calls;
    bool m_initialised = false;
    int m_maxChannels = 0;
    int m_updates = 0;
    bool m_outputClosed = false;
    std::map<std::uint32_t, SoundState> m_sounds;
    std::map<std::uint32_t, ChannelState> m_channels;
    std::map<std::uint32_t, GroupState> m_groups;
    std::map<std::uint32_t, DspState> m_dsps;

    // The sound of a channel ends: it reports not playing from now on.
    void FinishChannel(ChannelHandle channel);
    // The group of that name that is not released; null when there is none.
    const GroupState* FindGroup(const std::string& name) const;
    ChannelGroupHandle FindGroupHandle(const std::string& name) const;
    // Recorded calls that begin with the prefix.
    int CountCalls(const std::string& prefix) const;
    // The channels started in order of their handles (their start order).
    std::vector<ChannelHandle> Channels() const;

    std::string Description() const override;
    SoundResult GetVersion(unsigned int* version) override;
    SoundResult Init(int maxChannels, unsigned int flags, void* extraDriverData) override;
    SoundResult Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale) override;
    SoundResult CreateDSPByType(int type, DspHandle* dsp) override;
    SoundResult CreateChannelGroup(const std::string& name, ChannelGroupHandle* group) override;
    SoundResult CreateStream(const std::string& path, unsigned int mode, SoundHandle* sound) override;
    SoundResult PlaySound(SoundHandle sound, ChannelGroupHandle group, bool paused, ChannelHandle* channel) override;
    SoundResult GetSoftwareFormat(int* sampleRate) override;
    SoundResult Set3DListenerAttributes(int listener, const SoundVector& position, const SoundVector& velocity,
                                        const SoundVector& forward, const SoundVector& up) override;
    SoundResult Update() override;
    SoundResult CloseOutput() override;
    SoundResult DspSetParameterFloat(DspHandle dsp, int index, float value) override;
    SoundResult DspSetParameterInt(DspHandle dsp, int index, int value) override;
    SoundResult SoundSetMode(SoundHandle sound, unsigned int mode) override;
    SoundResult SoundSetLoopCount(SoundHandle sound, int loopCount) override;
    SoundResult SoundRelease(SoundHandle sound) override;
    SoundResult ChannelGroupSetVolume(ChannelGroupHandle group, float volume) override;
    SoundResult ChannelGroupSetMute(ChannelGroupHandle group, bool mute) override;
    SoundResult ChannelGroupRelease(ChannelGroupHandle group) override;
    SoundResult ChannelSetVolume(ChannelHandle channel, float volume) override;
    SoundResult ChannelSetPitch(ChannelHandle channel, float pitch) override;
    SoundResult ChannelSetPaused(ChannelHandle channel, bool paused) override;
    SoundResult ChannelIsPlaying(ChannelHandle channel, bool* playing) override;
    SoundResult ChannelStop(ChannelHandle channel) override;
    SoundResult ChannelAddDSP(ChannelHandle channel, int index, DspHandle dsp) override;
    SoundResult ChannelGetDSPClock(ChannelHandle channel, std::uint64_t* clock, std::uint64_t* parentClock) override;
    SoundResult ChannelAddFadePoint(ChannelHandle channel, std::uint64_t dspClock, float volume) override;

private:
    // Records the call; returns the result a test set up for it, or OK.
    SoundResult Record(const std::string& name, const std::string& arguments);
    ChannelState* FindChannel(ChannelHandle channel);
    GroupState* FindGroupState(ChannelGroupHandle group);

    std::uint32_t m_lastId = 0;
};
