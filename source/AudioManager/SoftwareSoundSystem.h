#pragma once
// The game's sound system: the software mixer (SoundMixer.h) behind the SoundSystem calls, playing
// through an output (SoundOutput.h). Every call runs on the main thread and answers at once from the
// system's own records; what it changes reaches the mixer as one batch per Update, so whatever is set
// right after PlaySound applies before the first frame of it is heard. The output's thread takes
// waiting batches only when it can without waiting and never blocks on the main thread.
//
// Semantics the audio manager relies on: handles carry a generation, so a handle of a channel that
// has ended never reaches a later channel in the same slot; a paused channel counts as playing; loop
// count -1 loops for ever and n plays n + 1 times, also for channels already running; a new channel
// when every one is busy stops the oldest non-looping one; all sounds are 2D (the listener is only
// stored); releasing a sound stops its channels.

#include "AudioManager/SoundMixer.h"
#include "AudioManager/SoundOutput.h"
#include "AudioManager/SoundSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// How the game's output is found.
struct SoundOutputChoice {
    // Opens the device of a driver (null: the platform's default); null when it can't.
    std::function<std::unique_ptr<SoundOutput>(const char* driver)> openDevice = OpenSdlSoundOutput;
    // Monotonic seconds for the none output.
    std::function<double()> secondsNow = SoundOutputSecondsNow;
};

// The default device, else SDL's dummy driver, else the none output.
std::unique_ptr<SoundOutput> OpenGameSoundOutput(const SoundOutputChoice& choice);

class SoftwareSoundSystem final : public SoundSystem {
public:
    struct Listener {
        SoundVector position;
        SoundVector velocity;
        SoundVector forward;
        SoundVector up;
    };

    explicit SoftwareSoundSystem(std::unique_ptr<SoundOutput> output);
    ~SoftwareSoundSystem() override;
    SoftwareSoundSystem(const SoftwareSoundSystem&) = delete;
    SoftwareSoundSystem& operator=(const SoftwareSoundSystem&) = delete;

    SoundOutput* Output() const { return m_output.get(); }
    const Listener& GetListener() const { return m_listener; }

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
    struct SoundRecord {
        std::uint32_t generation = 0;
        bool alive = false;
        unsigned int mode = 0;
        std::shared_ptr<const SoundSample> sample;
        SoundFileBytes streamBytes;
        std::unique_ptr<SoundDecoder> spareDecoder;   // opened by CreateStream, used by the first play
    };
    struct ChannelRecord {
        std::uint32_t generation = 0;
        bool active = false;
        int sound = -1;
        std::uint64_t serial = 0;   // start order
        std::vector<int> effects;
    };
    struct GroupRecord {
        std::uint32_t generation = 0;
        bool alive = false;
    };

    // What the output's thread runs: take the waiting batches if that needs no wait, then mix.
    void Render(float* stereo, int frames);
    void Queue(MixerCommand command);
    SoundRecord* FindSound(SoundHandle sound, int* slot);
    GroupRecord* FindGroup(ChannelGroupHandle group, int* slot);
    SoundEffect* FindEffect(DspHandle dsp, int* slot);
    // A channel that still plays (paused included); null for an ended, stopped or unknown one.
    ChannelRecord* FindActiveChannel(ChannelHandle channel, int* slot);
    bool IsActive(int slot);
    // A free channel slot, else the slot of the oldest non-looping channel (stopped); -1 when every
    // channel loops.
    int AllocateChannel();
    void StopChannel(int slot);
    void QueueEffect(int slot);
    // Queue a change of a playing channel, a living group or an effect: an unknown handle gives
    // SOUND_RESULT__ERR_INVALID_HANDLE, an invalid value SOUND_RESULT__ERR_INVALID_PARAM.
    SoundResult ChangeChannel(ChannelHandle channel, bool valid, MixerCommand command);
    SoundResult ChangeGroup(ChannelGroupHandle group, bool valid, MixerCommand command);
    SoundResult ChangeEffect(DspHandle dsp, const std::function<SoundResult(SoundEffect&)>& change);

    std::unique_ptr<SoundOutput> m_output;
    bool m_initialised = false;
    bool m_outputClosed = false;
    int m_maxChannels = 0;
    std::uint64_t m_serial = 0;
    std::vector<SoundRecord> m_sounds;
    std::vector<ChannelRecord> m_channels;
    std::vector<GroupRecord> m_groups;
    std::vector<std::shared_ptr<SoundEffect>> m_effects;
    Listener m_listener;
    float m_3dSettings[3] = {1.0f, 1.0f, 1.0f};

    std::vector<MixerCommand> m_batch;      // this frame's changes (main thread)
    std::mutex m_handoffMutex;
    std::vector<MixerCommand> m_handoff;    // batches waiting for the output (guarded)
    std::vector<MixerCommand> m_rendering;  // batches being applied (output thread)
    SoundMixer m_mixer;                     // output thread only
};

// The game's factory: the software mixer over OpenGameSoundOutput's default choice.
SoundResult CreateSoftwareSoundSystem(std::unique_ptr<SoundSystem>& system);
// A factory of software systems over the output openOutput makes (tests, benchmarks).
SoundSystemFactory SoftwareSoundSystemFactory(std::function<std::unique_ptr<SoundOutput>()> openOutput);
