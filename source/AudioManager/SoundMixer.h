#pragma once
// The software mixer: renders float stereo at 48,000 Hz into a caller's buffer. It knows sounds,
// channel groups, effects and channels by slot; the sound system hands out the slots and sends every
// change as a MixerCommand. Commands and Render run on one thread at a time (the output's); the
// clock and the end of each channel can be read from any thread.
//
// A channel reads its sound at the sound's own rate times its pitch (cubic interpolation), runs its
// effects from the last added position to position 0, then scales by its volume, its fade points
// (linear between points on the mixer clock, the first point's volume before it, the last one's
// after), and its group's volume (0 while muted). Channels without a group play on the master.

#include "AudioManager/SoundDecoder.h"
#include "AudioManager/SoundEffects.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int kMixerSampleRate = 48000;
constexpr int kMixerMaxChannels = 255;

struct MixerCommand {
    enum Type : std::uint8_t {
        CreateSound,        // slot, sample (null: a stream whose channels bring decoders), mode
        SetSoundMode,       // slot, mode
        SetSoundLoopCount,  // slot, index = loop count
        ReleaseSound,       // slot
        CreateGroup,        // slot
        SetGroupVolume,     // slot, value
        SetGroupMute,       // slot, index = mute
        ReleaseGroup,       // slot: its channels move to the master
        SetEffect,          // slot, effect: creates or replaces the effect's parameters
        Play,               // slot, generation, other = sound slot, index = group slot or -1, paused, stream
        Stop,               // slot, generation
        SetPaused,          // slot, generation, index = paused
        SetVolume,          // slot, generation, value
        SetPitch,           // slot, generation, value
        AddEffect,          // slot, generation, index = position, other = effect slot
        AddFadePoint,       // slot, generation, clock, value
    };
    Type type = Stop;
    int slot = 0;
    std::uint32_t generation = 0;
    int other = -1;
    int index = 0;
    float value = 0.0f;
    std::uint64_t clock = 0;
    unsigned int mode = 0;
    bool paused = false;
    std::shared_ptr<const SoundSample> sample;
    std::unique_ptr<SoundDecoder> stream;
    std::shared_ptr<const SoundEffect> effect;
};

class SoundMixer {
public:
    SoundMixer();
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    void Apply(MixerCommand& command);
    // Adds nothing to what is there: the buffer is overwritten with frames of interleaved stereo.
    void Render(float* stereo, int frames);

    // Frames rendered so far.
    std::uint64_t Clock() const { return m_publishedClock.load(std::memory_order_acquire); }
    // The generation of the latest channel that ended by itself in the slot (0 before any).
    std::uint32_t EndedGeneration(int slot) const;

private:
    struct FadePoint;
    struct Sound;
    struct Group;
    struct Channel;

    Channel* FindChannel(int slot, std::uint32_t generation);
    void RenderChannel(Channel& channel, float* mix, int frames, std::uint64_t clock);
    // Fills the channel's window with source frames until it holds `needed` or the source ends.
    void FillWindow(Channel& channel, std::int64_t needed);
    // Source frames at the sound's rate, stereo; fewer than asked once the sound has ended.
    std::int64_t Fetch(Channel& channel, float* stereo, std::int64_t frames);
    bool LoopsAgain(const Channel& channel) const;
    void Finish(Channel& channel, bool byItself);

    std::vector<Sound> m_sounds;
    std::vector<Group> m_groups;
    std::vector<std::shared_ptr<const SoundEffect>> m_effects;
    std::vector<Channel> m_channels;
    std::vector<float> m_channelBuffer;
    std::vector<float> m_fetchBuffer;
    std::vector<float> m_gains;
    std::uint64_t m_clock = 0;
    std::atomic<std::uint64_t> m_publishedClock {0};
    std::unique_ptr<std::atomic<std::uint32_t>[]> m_ended;
};
