/*
 * Mixes every active, unpaused channel into the caller's buffer in blocks of kBlock frames: each
 * channel is resampled from its window of source frames, run through its effects, then scaled and
 * summed. Apply changes the slot tables of sounds, groups, effects and channels one command at a
 * time. A channel command acts only while the slot's channel still carries the command's
 * generation, so commands for a channel since ended or replaced do nothing. Fetch pulls frames
 * from a shared sample or the channel's own decoder, FillWindow keeps the window ahead of the read
 * position, and RenderChannel consumes it and finishes the channel once its source is used up. A
 * channel ending by itself publishes its generation in m_ended, and each Render publishes the
 * clock; these are the two values other threads read.
 */
#include "AudioManager/SoundMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Render never hands RenderChannel more frames than this, so m_channelBuffer needs only 2 * kBlock
// floats.
constexpr int kBlock = 256;            // frames mixed per pass over the channels
// The fewest frames FillWindow asks of a source at once, so a slow step doesn't cost one source
// read per few frames.
constexpr std::int64_t kMinFetch = 256;

// Catmull-Rom through four neighbouring samples, t in [0, 1) between x0 and x1.
inline float Interpolate(float xm1, float x0, float x1, float x2, float t)
{
    // At t = 0 the result is exactly x0, and it tends to x1 as t nears 1, so the curve passes
    // through every sample.
    return x0 + 0.5f * t * (x1 - xm1 + t * (2.0f * xm1 - 5.0f * x0 + 4.0f * x1 - x2 + t * (3.0f * (x0 - x1) + x2 - xm1)));
}

} // namespace

// A target volume at a mixer clock. A channel keeps its points sorted by clock.
struct SoundMixer::FadePoint {
    std::uint64_t clock;
    float volume;
};

// A negative loopCount loops without end while the mode holds kSoundModeLoopNormal. alive is false
// for a slot never created or already released.
struct SoundMixer::Sound {
    bool alive = false;
    std::shared_ptr<const SoundSample> sample;
    unsigned int mode = 0;
    int loopCount = -1;
};

struct SoundMixer::Group {
    bool alive = false;
    float volume = 1.0f;
    bool mute = false;
};

struct SoundMixer::Channel {
    struct Link {
        int effect = 0;
        SoundEffectState state;
    };

    bool active = false;
    // Copied from the Play command. Commands carrying any other generation find no channel here.
    std::uint32_t generation = 0;
    int slot = 0;
    // Slots into m_sounds and m_groups, with -1 for none.
    int sound = -1;
    int group = -1;
    bool paused = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::shared_ptr<const SoundSample> sample;
    std::unique_ptr<SoundDecoder> stream;
    int sourceRate = kMixerSampleRate;
    std::int64_t sourcePosition = 0;   // next frame of a sample
    int loopsDone = 0;
    bool sourceEnded = false;
    // Set once the decoder has given frames since the last rewind. A stream that yields nothing
    // right after a rewind therefore ends instead of rewinding forever.
    bool readSinceRewind = false;
    // Stereo frames at the source's rate. Frame 0 is history for the interpolation; `position` is
    // the read position, `windowFrames` the frames filled from the source.
    std::vector<float> window;
    std::int64_t windowFrames = 0;
    // Starts at 1.0 because frame 0 is history.
    double position = 1.0;
    std::vector<FadePoint> fades;
    std::vector<Link> effects;
};

// One generation per channel slot. It starts at 0, the value EndedGeneration reports before any
// channel in that slot ended by itself.
SoundMixer::SoundMixer()
    : m_ended(new std::atomic<std::uint32_t>[kMixerMaxChannels])
{
    for (int i = 0; i < kMixerMaxChannels; ++i) {
        m_ended[i].store(0, std::memory_order_relaxed);
    }
    // Room for one block of stereo frames.
    m_channelBuffer.resize(2 * kBlock);
    m_gains.resize(kBlock);
}

SoundMixer::~SoundMixer() = default;

std::uint32_t SoundMixer::EndedGeneration(int slot) const
{
    // A slot out of range also reads 0.
    if (slot < 0 || slot >= kMixerMaxChannels) {
        return 0;
    }
    return m_ended[slot].load(std::memory_order_acquire);
}

SoundMixer::Channel* SoundMixer::FindChannel(int slot, std::uint32_t generation)
{
    // Null when the slot was never played, its channel has finished, or a later Play gave it
    // another generation.
    if (slot < 0 || slot >= static_cast<int>(m_channels.size())) {
        return nullptr;
    }
    Channel& channel = m_channels[slot];
    return channel.active && channel.generation == generation ? &channel : nullptr;
}

void SoundMixer::Apply(MixerCommand& command)
{
    const int slot = command.slot;
    // A negative slot is ignored by every command. The Create and SetEffect commands grow their
    // table to fit the slot; the Set and Release commands on a slot beyond the table do nothing.
    if (slot < 0) {
        return;
    }
    switch (command.type) {
    case MixerCommand::CreateSound:
        if (slot >= static_cast<int>(m_sounds.size())) {
            m_sounds.resize(slot + 1);
        }
        m_sounds[slot] = Sound {true, std::move(command.sample), command.mode, -1};
        break;
    case MixerCommand::SetSoundMode:
        if (slot < static_cast<int>(m_sounds.size())) {
            m_sounds[slot].mode = command.mode;
        }
        break;
    case MixerCommand::SetSoundLoopCount:
        if (slot < static_cast<int>(m_sounds.size())) {
            m_sounds[slot].loopCount = command.index;
        }
        break;
    case MixerCommand::ReleaseSound:
        if (slot < static_cast<int>(m_sounds.size())) {
            // Channels playing the sound are cut off without being reported as ended, so
            // EndedGeneration never shows them.
            for (Channel& channel : m_channels) {
                if (channel.active && channel.sound == slot) {
                    Finish(channel, false);
                }
            }
            m_sounds[slot] = Sound {};
        }
        break;
    case MixerCommand::CreateGroup:
        if (slot >= static_cast<int>(m_groups.size())) {
            m_groups.resize(slot + 1);
        }
        m_groups[slot] = Group {true, 1.0f, false};
        break;
    case MixerCommand::SetGroupVolume:
        if (slot < static_cast<int>(m_groups.size())) {
            m_groups[slot].volume = command.value;
        }
        break;
    case MixerCommand::SetGroupMute:
        if (slot < static_cast<int>(m_groups.size())) {
            m_groups[slot].mute = command.index != 0;
        }
        break;
    case MixerCommand::ReleaseGroup:
        if (slot < static_cast<int>(m_groups.size())) {
            for (Channel& channel : m_channels) {
                // These channels keep playing at their own volume, with no group gain.
                if (channel.group == slot) {
                    channel.group = -1;
                }
            }
            m_groups[slot] = Group {};
        }
        break;
    case MixerCommand::SetEffect:
        if (slot >= static_cast<int>(m_effects.size())) {
            m_effects.resize(slot + 1);
        }
        m_effects[slot] = std::move(command.effect);
        break;
    case MixerCommand::Play: {
        // Slots from kMixerMaxChannels up are dropped, which keeps Finish's index into m_ended in
        // range.
        if (slot >= kMixerMaxChannels) {
            break;
        }
        if (slot >= static_cast<int>(m_channels.size())) {
            m_channels.resize(slot + 1);
        }
        Channel& channel = m_channels[slot];
        // A channel still playing in the slot is cut off and not reported as ended.
        if (channel.active) {
            Finish(channel, false);
        }
        const int sound = command.other;
        // A dead sound slot leaves the channel slot inactive.
        if (sound < 0 || sound >= static_cast<int>(m_sounds.size()) || !m_sounds[sound].alive) {
            break;
        }
        channel.sample = m_sounds[sound].sample;
        channel.stream = std::move(command.stream);
        // A channel needs either the sound's sample or a decoder from the command; with neither
        // the slot stays inactive.
        if (!channel.sample && !channel.stream) {
            break;
        }
        channel.active = true;
        channel.generation = command.generation;
        channel.slot = slot;
        channel.sound = sound;
        const int group = command.index;
        // A group that is out of range or not alive falls back to the master, -1.
        channel.group = group >= 0 && group < static_cast<int>(m_groups.size()) && m_groups[group].alive ? group : -1;
        channel.paused = command.paused;
        channel.volume = 1.0f;
        channel.pitch = 1.0f;
        channel.sourceRate = channel.sample ? channel.sample->sampleRate : channel.stream->Format().sampleRate;
        channel.sourcePosition = 0;
        channel.loopsDone = 0;
        channel.sourceEnded = false;
        channel.readSinceRewind = false;
        // The window starts with a silent history frame at 0 and the read position at 1.
        channel.window.assign(2 * (kBlock + 4), 0.0f);
        channel.windowFrames = 1;
        channel.position = 1.0;
        channel.fades.clear();
        channel.effects.clear();
        break;
    }
    case MixerCommand::Stop:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            Finish(*channel, false);
        }
        break;
    case MixerCommand::SetPaused:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            channel->paused = command.index != 0;
        }
        break;
    case MixerCommand::SetVolume:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            channel->volume = command.value;
        }
        break;
    case MixerCommand::SetPitch:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            channel->pitch = command.value;
        }
        break;
    case MixerCommand::AddEffect:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            if (command.other >= 0 && command.other < static_cast<int>(m_effects.size()) && m_effects[command.other]) {
                // The position is clamped to the chain: index 5 with two effects appends at 2, and
                // a negative index inserts at the front.
                const std::size_t position = std::min<std::size_t>(std::max(command.index, 0), channel->effects.size());
                Channel::Link link;
                link.effect = command.other;
                channel->effects.insert(channel->effects.begin() + static_cast<std::ptrdiff_t>(position), link);
            }
        }
        break;
    case MixerCommand::AddFadePoint:
        if (Channel* channel = FindChannel(slot, command.generation)) {
            auto& fades = channel->fades;
            // upper_bound puts a new point after any with the same clock, so the newest of them
            // rules from that clock on.
            const auto at = std::upper_bound(fades.begin(), fades.end(), command.clock,
                                             [](std::uint64_t clock, const FadePoint& p) { return clock < p.clock; });
            fades.insert(at, FadePoint {command.clock, command.value});
        }
        break;
    }
}

// The sound, group and generation are left as they are. Only a natural end (byItself) publishes
// the generation, and the release store pairs with the acquire load in EndedGeneration.
void SoundMixer::Finish(Channel& channel, bool byItself)
{
    channel.active = false;
    channel.sample.reset();
    channel.stream.reset();
    channel.fades.clear();
    channel.effects.clear();
    if (byItself) {
        m_ended[channel.slot].store(channel.generation, std::memory_order_release);
    }
}

bool SoundMixer::LoopsAgain(const Channel& channel) const
{
    if (channel.sound < 0 || channel.sound >= static_cast<int>(m_sounds.size())) {
        return false;
    }
    const Sound& sound = m_sounds[channel.sound];
    // Without the loop mode nothing loops. With loopCount 2, loopsDone goes 0 to 1 to 2, so the
    // sound plays three times.
    return (sound.mode & kSoundModeLoopNormal) != 0 && (sound.loopCount < 0 || channel.loopsDone < sound.loopCount);
}

// Mono is copied to both sides. A sample's data is either mono or interleaved stereo; a decoder
// with more than one channel goes through MixDownChannels. It returns fewer frames than asked only
// after setting sourceEnded.
std::int64_t SoundMixer::Fetch(Channel& channel, float* stereo, std::int64_t frames)
{
    std::int64_t got = 0;
    if (channel.sample) {
        const SoundSample& sample = *channel.sample;
        const std::int64_t total = sample.Frames();
        while (got < frames) {
            if (channel.sourcePosition >= total) {
                // An empty sound can't loop: it would never give a frame.
                if (total > 0 && LoopsAgain(channel)) {
                    channel.sourcePosition = 0;
                    ++channel.loopsDone;
                    continue;
                }
                channel.sourceEnded = true;
                break;
            }
            const std::int64_t n = std::min(frames - got, total - channel.sourcePosition);
            float* out = stereo + 2 * got;
            if (sample.channels == 1) {
                const float* in = sample.data.data() + channel.sourcePosition;
                for (std::int64_t i = 0; i < n; ++i) {
                    out[2 * i] = in[i];
                    out[2 * i + 1] = in[i];
                }
            } else {
                std::memcpy(out, sample.data.data() + 2 * channel.sourcePosition, sizeof(float) * 2 * n);
            }
            channel.sourcePosition += n;
            got += n;
        }
        return got;
    }

    SoundDecoder& decoder = *channel.stream;
    const int channels = decoder.Format().channels;
    while (got < frames) {
        // The decoder is read at most 4096 frames at a time, which bounds m_fetchBuffer at 4096
        // times the channel count.
        const std::int64_t want = std::min<std::int64_t>(frames - got, 4096);
        if (static_cast<std::int64_t>(m_fetchBuffer.size()) < want * channels) {
            m_fetchBuffer.resize(static_cast<std::size_t>(want * channels));
        }
        const std::int64_t n = decoder.Read(m_fetchBuffer.data(), want);
        if (n <= 0) {
            // Loop without a gap: the next frame after the last one is the first again.
            if (channel.readSinceRewind && LoopsAgain(channel) && decoder.Rewind()) {
                ++channel.loopsDone;
                channel.readSinceRewind = false;
                continue;
            }
            channel.sourceEnded = true;
            break;
        }
        channel.readSinceRewind = true;
        float* out = stereo + 2 * got;
        if (channels == 1) {
            for (std::int64_t i = 0; i < n; ++i) {
                out[2 * i] = m_fetchBuffer[i];
                out[2 * i + 1] = m_fetchBuffer[i];
            }
        } else {
            MixDownChannels(m_fetchBuffer.data(), channels, out, n);
        }
        got += n;
    }
    return got;
}

void SoundMixer::FillWindow(Channel& channel, std::int64_t needed)
{
    // Asks for at least kMinFetch frames each time: with windowFrames 10 and needed 20, it fetches
    // 256 and ends with 266.
    while (channel.windowFrames < needed && !channel.sourceEnded) {
        const std::int64_t want = std::max(needed - channel.windowFrames, kMinFetch);
        const std::size_t size = static_cast<std::size_t>(2 * (channel.windowFrames + want));
        if (channel.window.size() < size) {
            channel.window.resize(size);
        }
        channel.windowFrames += Fetch(channel, channel.window.data() + 2 * channel.windowFrames, want);
    }
    // Past the end of the sound the window reads silence.
    if (channel.window.size() < static_cast<std::size_t>(2 * needed)) {
        channel.window.resize(static_cast<std::size_t>(2 * needed));
    }
    if (channel.windowFrames < needed) {
        std::fill(channel.window.begin() + 2 * channel.windowFrames, channel.window.begin() + 2 * needed, 0.0f);
    }
}

void SoundMixer::RenderChannel(Channel& channel, float* mix, int frames, std::uint64_t clock)
{
    // A pitch of 0 or less renders nothing and leaves the channel where it is.
    if (channel.pitch <= 0.0f) {
        return;
    }
    // Source frames per output frame: a 44,100 Hz source at pitch 1 gives 0.91875.
    const double step = static_cast<double>(channel.sourceRate) / kMixerSampleRate * channel.pitch;
    // The last output frame reads at index floor(position + (frames - 1) * step), and the
    // interpolation needs frames up to index + 2. With position 1.0, 256 frames and step 1, the
    // last index is 256 and 259 frames are needed (0 to 258).
    const std::int64_t needed = static_cast<std::int64_t>(std::floor(channel.position + (frames - 1) * step)) + 3;
    FillWindow(channel, needed);

    // 1. The source at the mixer's rate.
    float* buffer = m_channelBuffer.data();
    const float* w = channel.window.data();
    // Once the source has ended, reading stops at the last filled frame. Before that, FillWindow
    // always supplies enough, so no bound applies.
    const double end = channel.sourceEnded ? static_cast<double>(channel.windowFrames) : 1e300;
    double position = channel.position;
    int produced = 0;
    // At step 1 on a whole position, t would always be 0, so the frames are copied directly, and
    // no further than the end.
    if (step == 1.0 && position == std::floor(position)) {
        const std::int64_t index = static_cast<std::int64_t>(position);
        produced = static_cast<int>(std::clamp<double>(end - position, 0.0, frames));
        std::memcpy(buffer, w + 2 * index, sizeof(float) * 2 * produced);
        position += produced;
    } else {
        for (; produced < frames && position < end; ++produced) {
            const std::int64_t index = static_cast<std::int64_t>(position);
            const float t = static_cast<float>(position - static_cast<double>(index));
            // p starts one frame before index, so frames index - 1 to index + 2 feed the curve. A
            // position of at least 1 keeps index - 1 inside the window.
            const float* p = w + 2 * (index - 1);
            buffer[2 * produced] = Interpolate(p[0], p[2], p[4], p[6], t);
            buffer[2 * produced + 1] = Interpolate(p[1], p[3], p[5], p[7], t);
            position += step;
        }
    }
    channel.position = position;

    // 2. Effects, from the tail of the chain to its head.
    for (auto link = channel.effects.rbegin(); link != channel.effects.rend(); ++link) {
        if (link->effect < static_cast<int>(m_effects.size()) && m_effects[link->effect]) {
            m_effects[link->effect]->Process(link->state, buffer, produced);
        }
    }

    // 3. Volume, fade points and the group.
    float gain = channel.volume;
    // The group index stays valid because ReleaseGroup resets its channels to -1.
    if (channel.group >= 0) {
        const Group& group = m_groups[channel.group];
        gain *= group.mute ? 0.0f : group.volume;
    }
    if (channel.fades.empty()) {
        if (gain != 0.0f) {
            for (int i = 0; i < 2 * produced; ++i) {
                mix[i] += buffer[i] * gain;
            }
        }
    } else {
        const auto& fades = channel.fades;
        for (int i = 0; i < produced; ++i) {
            const std::uint64_t t = clock + static_cast<std::uint64_t>(i);
            // With points (1000, 1.0) and (2000, 0.0): at t 1500, u is 0.5 and the level 0.5. Up
            // to 1000 the level is 1.0, and from 2000 on it is 0.0.
            float level = fades.back().volume;
            if (t <= fades.front().clock) {
                level = fades.front().volume;
            } else {
                for (std::size_t k = 1; k < fades.size(); ++k) {
                    if (t < fades[k].clock) {
                        const FadePoint& a = fades[k - 1];
                        const FadePoint& b = fades[k];
                        const double u = static_cast<double>(t - a.clock) / static_cast<double>(b.clock - a.clock);
                        level = static_cast<float>(a.volume + (b.volume - a.volume) * u);
                        break;
                    }
                }
            }
            const float g = gain * level;
            mix[2 * i] += buffer[2 * i] * g;
            mix[2 * i + 1] += buffer[2 * i + 1] * g;
        }
        // Points behind the clock matter no more once a later one has been passed.
        const std::uint64_t after = clock + static_cast<std::uint64_t>(frames);
        std::size_t passed = 0;
        // With points at 100, 200 and 300 and a block ending at 250, only the point at 100 is
        // dropped; 200 stays as the left end of the segment to 300.
        while (passed + 1 < fades.size() && fades[passed + 1].clock <= after) {
            ++passed;
        }
        channel.fades.erase(channel.fades.begin(), channel.fades.begin() + static_cast<std::ptrdiff_t>(passed));
    }

    // The channel ends and publishes its generation once the read position has passed every filled
    // frame of an ended source.
    if (channel.sourceEnded && channel.position >= static_cast<double>(channel.windowFrames)) {
        Finish(channel, true);
        return;
    }
    // Keep one frame of history before the read position.
    const std::int64_t drop = std::min<std::int64_t>(static_cast<std::int64_t>(channel.position) - 1, channel.windowFrames);
    if (drop > 0) {
        std::memmove(channel.window.data(), channel.window.data() + 2 * drop,
                     sizeof(float) * 2 * static_cast<std::size_t>(channel.windowFrames - drop));
        channel.windowFrames -= drop;
        channel.position -= static_cast<double>(drop);
    }
}

void SoundMixer::Render(float* stereo, int frames)
{
    if (frames <= 0) {
        return;
    }
    std::fill(stereo, stereo + 2 * static_cast<std::ptrdiff_t>(frames), 0.0f);
    // Each block passes its start on the mixer clock, so fade points line up within the call.
    for (int done = 0; done < frames; done += kBlock) {
        const int n = std::min(kBlock, frames - done);
        for (Channel& channel : m_channels) {
            if (channel.active && !channel.paused) {
                RenderChannel(channel, stereo + 2 * done, n, m_clock + static_cast<std::uint64_t>(done));
            }
        }
    }
    // The clock advances by every frame rendered, even with no channel playing. It is published
    // only after the mix, so readers see a clock for frames already rendered.
    m_clock += static_cast<std::uint64_t>(frames);
    m_publishedClock.store(m_clock, std::memory_order_release);
}
