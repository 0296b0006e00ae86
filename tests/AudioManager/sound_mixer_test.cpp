// The software sound system and its mixer, rendered through the pull output: levels, groups, the
// clock, fade points, loops, pitch, streams, channel reuse and stealing, file checks and the choice
// of output.
#include "AudioManager/SoftwareSoundSystem.h"
#include "SoundTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using soundtest::Rms;
using soundtest::WavHeader;

// True when the first `frames` stereo frames, which are 2 interleaved floats each, are exactly
// zero. `sound` must hold at least 2 * frames values.
bool Silent(const std::vector<float>& sound, std::size_t frames)
{
    return std::all_of(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(2 * frames),
                       [](float s) { return s == 0.0f; });
}

// Each test runs in a fresh temporary directory, so relative file names such as "tone.wav" are
// written and opened there. m_dir is declared before m_chdir because members initialise in
// declaration order and the chdir needs the directory's path. The system owns the pull output;
// m_pull only borrows it.
class MixerTest : public ::testing::Test {
protected:
    MixerTest()
        : m_chdir(m_dir.Path())
    {
        auto pull = std::make_unique<PullSoundOutput>();
        // The raw pointer is taken before ownership moves into the system. It stays valid for as
        // long as m_system lives.
        m_pull = pull.get();
        m_system = std::make_unique<SoftwareSoundSystem>(std::move(pull));
    }

    // 32 channels. Because this is an ASSERT inside SetUp, a failed Init ends the test before its
    // body runs.
    void SetUp() override { ASSERT_EQ(m_system->Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__OK); }

    // Writes the file and then opens it as a stream. The handle is returned even when creation
    // fails, so the caller's later checks also report the failure.
    SoundHandle Load(const std::string& file, const WavHeader& header, const std::vector<float>& samples)
    {
        soundtest::WriteWav(file, header, samples);
        SoundHandle sound;
        EXPECT_EQ(m_system->CreateStream(file, kSoundMode2D, &sound), SOUND_RESULT__OK);
        return sound;
    }

    // A mono 48 kHz sine file.
    SoundHandle Tone(const std::string& file, double seconds, double frequency = 1000.0, float amplitude = 1.0f)
    {
        // The frame count is seconds * 48000. For example, 0.1 s gives 4800 frames and 2.0 s gives
        // 96000.
        return Load(file, WavHeader {}, soundtest::Sine(frequency, 48000, static_cast<int>(seconds * 48000), amplitude));
    }

    ChannelHandle Play(SoundHandle sound, ChannelGroupHandle group = {}, bool paused = false)
    {
        ChannelHandle channel;
        // A failed start is a non-fatal failure, and the returned handle is then whatever
        // PlaySound left in it.
        EXPECT_EQ(m_system->PlaySound(sound, group, paused, &channel), SOUND_RESULT__OK);
        return channel;
    }

    // The frame's update, then `frames` frames out of the output.
    std::vector<float> Render(int frames)
    {
        // Update runs before the pull, so settings made since the last render (volumes, fade
        // points, pauses) take effect before these frames are mixed. The buffer holds 2 * frames
        // interleaved left/right floats.
        m_system->Update();
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        m_pull->Pull(out.data(), frames);
        return out;
    }

    bool Playing(ChannelHandle channel)
    {
        bool playing = false;
        EXPECT_EQ(m_system->ChannelIsPlaying(channel, &playing), SOUND_RESULT__OK);
        return playing;
    }

    // The channel still plays after frames - 1 more frames and has ended one frame later.
    void ExpectEndsAfter(ChannelHandle channel, int frames)
    {
        // Together the two renders check the exact boundary: the channel ends after precisely
        // `frames` more frames, not one frame earlier or later.
        Render(frames - 1);
        EXPECT_TRUE(Playing(channel));
        Render(1);
        EXPECT_FALSE(Playing(channel));
    }

    testsupport::ScopedTempDir m_dir;
    testsupport::ScopedChdir m_chdir;
    PullSoundOutput* m_pull = nullptr;
    std::unique_ptr<SoftwareSoundSystem> m_system;
};

TEST_F(MixerTest, ChannelAndGroupVolumesScaleTheLevelAndAMutedGroupStillAdvances)
{
    const SoundHandle tone = Tone("tone.wav", 2.0);
    ChannelGroupHandle group;
    ASSERT_EQ(m_system->CreateChannelGroup("sfx", &group), SOUND_RESULT__OK);
    ASSERT_EQ(m_system->ChannelGroupSetVolume(group, 0.8f), SOUND_RESULT__OK);
    const ChannelHandle channel = Play(tone, group);
    // Set right after the start: it applies before the first frame is heard.
    ASSERT_EQ(m_system->ChannelSetVolume(channel, 0.5f), SOUND_RESULT__OK);

    std::uint64_t clock = 99;
    // The 99 sentinel shows that the call really writes the value. The second output is the
    // mixer's clock, which is 0 because nothing has been rendered yet.
    ASSERT_EQ(m_system->ChannelGetDSPClock(channel, nullptr, &clock), SOUND_RESULT__OK);
    EXPECT_EQ(clock, 0u);
    std::vector<float> out;
    // The uneven pull sizes do not line up with any block size, yet the channel's own clock (the
    // first output, read below) must sum them exactly: 1000 + 777 + 46223 = 48000.
    for (int frames : {1000, 777, 46223}) {
        const std::vector<float> part = Render(frames);
        out.insert(out.end(), part.begin(), part.end());
    }
    ASSERT_EQ(m_system->ChannelGetDSPClock(channel, &clock, nullptr), SOUND_RESULT__OK);
    EXPECT_EQ(clock, 48000u);
    // A full-scale sine has RMS 0.7071: times 0.5 times 0.8 on both sides.
    EXPECT_NEAR(Rms(out, 0, 0, 48000), 0.2828, 0.2828 * 0.01);
    EXPECT_NEAR(Rms(out, 1, 0, 48000), 0.2828, 0.2828 * 0.01);

    ASSERT_EQ(m_system->ChannelGroupSetMute(group, true), SOUND_RESULT__OK);
    // 48000 + 24000 frames have now passed. The 2 s tone is 96000 frames long, so 24000 remain, as
    // the check below expects.
    const std::vector<float> muted = Render(24000);
    EXPECT_TRUE(Silent(muted, 24000));
    ASSERT_EQ(m_system->ChannelGroupSetMute(group, false), SOUND_RESULT__OK);
    // The channel went on while muted: it ends at 2 s of rendering, not later.
    ExpectEndsAfter(channel, 24000);
}

TEST_F(MixerTest, FadePointsRampLinearlyOnTheMixerClockAndHoldTheFirstVolumeBeforeIt)
{
    const SoundHandle tone = Tone("tone.wav", 3.0);
    Render(480);   // the clock no longer starts at 0
    const ChannelHandle channel = Play(tone);
    std::uint64_t start = 0;
    ASSERT_EQ(m_system->ChannelGetDSPClock(channel, nullptr, &start), SOUND_RESULT__OK);
    ASSERT_EQ(start, 480u);
    // The later point is added first. The ramp still runs from the earlier point, so points are
    // used in time order, not in the order they were added.
    ASSERT_EQ(m_system->ChannelAddFadePoint(channel, start + 96000, 1.0f), SOUND_RESULT__OK);
    ASSERT_EQ(m_system->ChannelAddFadePoint(channel, start, 0.0f), SOUND_RESULT__OK);
    // Output frame i is mixer clock start + i, so the volume at frame i is i / 96000. Frame 48000
    // gives 0.5 and frame 24000 gives 0.25, and from frame 96000 on the volume holds at 1.
    const std::vector<float> out = Render(120000);
    EXPECT_EQ(out[0], 0.0f);
    // One period of 48 frames around each point of the ramp.
    EXPECT_NEAR(Rms(out, 0, 48000 - 24, 48000 + 24), 0.5 * 0.7071, 0.7071 * 0.01);
    EXPECT_NEAR(Rms(out, 0, 24000 - 24, 24000 + 24), 0.25 * 0.7071, 0.7071 * 0.01);
    EXPECT_NEAR(Rms(out, 0, 100000, 100048), 0.7071, 0.7071 * 0.01);

    // Before its first point a channel holds that point's volume.
    const ChannelHandle late = Play(tone);
    std::uint64_t now = 0;
    ASSERT_EQ(m_system->ChannelGetDSPClock(late, nullptr, &now), SOUND_RESULT__OK);
    ASSERT_EQ(m_system->ChannelAddFadePoint(late, now + 24000, 0.0f), SOUND_RESULT__OK);
    ASSERT_EQ(m_system->ChannelAddFadePoint(late, now + 48000, 1.0f), SOUND_RESULT__OK);
    // The first channel is stopped so that only `late` is heard in `held`.
    ASSERT_EQ(m_system->ChannelStop(channel), SOUND_RESULT__OK);
    const std::vector<float> held = Render(48000);
    // The volume is 0 before the first point and 0 at that point, so frames 0 through 24000
    // inclusive (24001 frames) are silent. It then ramps to 1 by frame 48000, so the last 1000
    // frames average above 0.6.
    EXPECT_TRUE(Silent(held, 24001));
    EXPECT_GT(Rms(held, 0, 47000, 48000), 0.6);
}

TEST_F(MixerTest, LoopCountsPlayTheSoundOneTimeMoreThanTheCountAlsoWhenSetWhilePlaying)
{
    const SoundHandle tone = Tone("short.wav", 0.1);   // 4800 frames
    struct Case {
        int loopCount;
        int framesPlaying;
    };
    // Each pass is 4800 frames, and a count of n plays n + 1 passes: 0 gives 4800 frames, 1 gives
    // 9600 and 3 gives 19200.
    for (const Case& c : {Case {0, 4800}, Case {1, 9600}, Case {3, 19200}}) {
        SCOPED_TRACE(c.loopCount);
        const ChannelHandle channel = Play(tone);
        // As the effect player does it: the mode and count go on the sound after the channel started.
        ASSERT_EQ(m_system->SoundSetMode(tone, kSoundModeLoopNormal), SOUND_RESULT__OK);
        ASSERT_EQ(m_system->SoundSetLoopCount(tone, c.loopCount), SOUND_RESULT__OK);
        ExpectEndsAfter(channel, c.framesPlaying);
    }

    // -1 loops for ever, until a count set during the play ends it.
    ASSERT_EQ(m_system->SoundSetLoopCount(tone, -1), SOUND_RESULT__OK);
    const ChannelHandle forever = Play(tone);
    // 10.5 passes in. The count of 10 set next means 11 passes in all, so the channel is already
    // in its last pass and ends when that pass's remaining 2400 frames have played.
    Render(4800 * 10 + 2400);
    EXPECT_TRUE(Playing(forever));
    ASSERT_EQ(m_system->SoundSetLoopCount(tone, 10), SOUND_RESULT__OK);
    ExpectEndsAfter(forever, 2400);
    // -2 is refused, while -1 is accepted above.
    EXPECT_EQ(m_system->SoundSetLoopCount(tone, -2), SOUND_RESULT__ERR_INVALID_PARAM);
}

TEST_F(MixerTest, PitchAndTheFilesRateSetHowFastASoundPlays)
{
    const SoundHandle tone = Tone("short.wav", 0.1);
    const ChannelHandle fast = Play(tone);
    // Pitch 2 halves the 4800-frame sound to 2400 output frames.
    ASSERT_EQ(m_system->ChannelSetPitch(fast, 2.0f), SOUND_RESULT__OK);
    ExpectEndsAfter(fast, 2400);
    // A negative pitch is refused. Play(tone) starts a further 4800-frame channel just for this
    // call.
    EXPECT_EQ(m_system->ChannelSetPitch(Play(tone), -1.0f), SOUND_RESULT__ERR_INVALID_PARAM);

    // A 44.1 kHz file: one second of 1 kHz lasts one second and keeps its pitch at 48 kHz.
    const SoundHandle cd = Load("cd.wav", WavHeader {1, 1, 44100}, soundtest::Sine(1000.0, 44100, 44100, 0.5f));
    // Long enough to end every channel started above, including the 4800-frame one.
    Render(48000);   // the first channels end
    const ChannelHandle channel = Play(cd);
    const std::vector<float> out = Render(47990);
    EXPECT_TRUE(Playing(channel));
    int crossings = 0;
    for (int i = 1; i < 47990; ++i) {
        // Counts sign changes on the left channel, which is at the even indices. 1 kHz over about
        // one second crosses zero about 2000 times, so an unresampled 44.1 kHz file played at 48
        // kHz would fall short of that count.
        crossings += (out[2 * i - 2] < 0.0f) != (out[2 * i] < 0.0f) ? 1 : 0;
    }
    EXPECT_NEAR(crossings, 2000, 2);
    // The right channel carries the same mono signal. The first and last 1000 frames are skipped.
    EXPECT_NEAR(Rms(out, 1, 1000, 47000), 0.5 * 0.7071, 0.5 * 0.7071 * 0.01);
    Render(20);
    EXPECT_FALSE(Playing(channel));
}

TEST_F(MixerTest, PausedChannelsCountAsPlayingAndWaitWhereTheyAre)
{
    const SoundHandle tone = Tone("short.wav", 0.1);
    const ChannelHandle channel = Play(tone, {}, true);
    // A paused channel renders nothing yet still reports that it is playing. It resumes from its
    // start, so all 4800 frames remain afterwards.
    const std::vector<float> waiting = Render(10000);
    EXPECT_TRUE(Silent(waiting, 10000));
    EXPECT_TRUE(Playing(channel));
    ASSERT_EQ(m_system->ChannelSetPaused(channel, false), SOUND_RESULT__OK);
    ExpectEndsAfter(channel, 4800);
}

TEST_F(MixerTest, ReleasingASoundStopsItsChannelsAndOldHandlesNeverReachNewerChannels)
{
    const SoundHandle tone = Tone("tone.wav", 1.0);
    const ChannelHandle a = Play(tone);
    const ChannelHandle b = Play(tone);
    // Releasing the sound stops both channels at once, with no Update in between.
    ASSERT_EQ(m_system->SoundRelease(tone), SOUND_RESULT__OK);
    EXPECT_FALSE(Playing(a));
    EXPECT_FALSE(Playing(b));
    const std::vector<float> silent = Render(4800);
    EXPECT_TRUE(Silent(silent, 4800));
    // A released handle is refused again, and a failed PlaySound leaves its output handle empty.
    EXPECT_EQ(m_system->SoundRelease(tone), SOUND_RESULT__ERR_INVALID_HANDLE);
    ChannelHandle none;
    EXPECT_EQ(m_system->PlaySound(tone, {}, false, &none), SOUND_RESULT__ERR_INVALID_HANDLE);
    EXPECT_FALSE(none);

    // The next channel takes the first slot again, under a new generation.
    const SoundHandle other = Tone("other.wav", 1.0);
    EXPECT_NE(other.id, tone.id);
    const ChannelHandle c = Play(other);
    EXPECT_NE(c.id, a.id);
    // The low byte is equal (the same slot) while the whole id differs, so operations through the
    // stale `a` are refused instead of reaching `c`.
    EXPECT_EQ(c.id & 0xFF, a.id & 0xFF);
    EXPECT_EQ(m_system->ChannelSetVolume(a, 0.0f), SOUND_RESULT__ERR_INVALID_HANDLE);
    EXPECT_EQ(m_system->ChannelStop(a), SOUND_RESULT__ERR_INVALID_HANDLE);
    EXPECT_FALSE(Playing(a));
    EXPECT_TRUE(Playing(c));
    // Only `c` sounds, at full scale, which gives an rms of about 0.7071.
    EXPECT_GT(Rms(Render(4800), 0, 0, 4800), 0.65);
    bool playing = true;
    // An id that this system never issued.
    EXPECT_EQ(m_system->ChannelIsPlaying(ChannelHandle {0xFFFFFF01u}, &playing), SOUND_RESULT__ERR_INVALID_HANDLE);
}

TEST_F(MixerTest, ABusyMixerStopsItsOldestNonLoopingChannelForANewOne)
{
    const SoundHandle music = Tone("music.wav", 1.0);
    ASSERT_EQ(m_system->SoundSetMode(music, kSoundModeLoopNormal), SOUND_RESULT__OK);
    const SoundHandle effect = Tone("effect.wav", 1.0);
    // One looping channel plus 31 effects fill all 32 channels. The 33rd start must take over a
    // channel, and the oldest non-looping one, channels[1], is the one chosen.
    std::vector<ChannelHandle> channels {Play(music)};
    for (int i = 1; i < 32; ++i) {
        channels.push_back(Play(effect));
    }
    const ChannelHandle newest = Play(effect);
    EXPECT_TRUE(newest);
    EXPECT_TRUE(Playing(channels[0]));    // the oldest, but it loops
    EXPECT_FALSE(Playing(channels[1]));   // the oldest that doesn't
    EXPECT_TRUE(Playing(channels[2]));
    EXPECT_TRUE(Playing(newest));

    // With every channel looping there is nothing to take.
    auto loops = std::make_unique<SoftwareSoundSystem>(std::make_unique<PullSoundOutput>());
    ASSERT_EQ(loops->Init(2, kSoundInitNormal, nullptr), SOUND_RESULT__OK);
    SoundHandle looping;
    ASSERT_EQ(loops->CreateStream("music.wav", kSoundMode2D | kSoundModeLoopNormal, &looping), SOUND_RESULT__OK);
    ChannelHandle channel;
    ASSERT_EQ(loops->PlaySound(looping, {}, false, &channel), SOUND_RESULT__OK);
    ASSERT_EQ(loops->PlaySound(looping, {}, false, &channel), SOUND_RESULT__OK);
    // Both channels loop, so the start fails and the output handle is cleared.
    EXPECT_EQ(loops->PlaySound(looping, {}, false, &channel), SOUND_RESULT__ERR_CHANNEL_ALLOC);
    EXPECT_FALSE(channel);
}

TEST_F(MixerTest, LongFilesStreamWithADecoderPerChannelAndLoopWithoutAGap)
{
    // 11 s of a cosine: whole periods, so the loop point is smooth and sits at a peak.
    const int frames = 11 * 48000;
    std::vector<float> wave(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        // At 48 frames per period, 528000 frames are exactly 11000 periods. The sample after the
        // last one equals sample 0, the 0.5 peak.
        wave[static_cast<std::size_t>(i)] = 0.5f * static_cast<float>(std::cos(2.0 * std::numbers::pi * 1000.0 * i / 48000));
    }
    const SoundHandle stream = Load("long.wav", WavHeader {1, 1, 48000}, wave);
    ASSERT_EQ(m_system->SoundSetMode(stream, kSoundModeLoopNormal), SOUND_RESULT__OK);
    const ChannelHandle first = Play(stream);
    // These two renders straddle the loop point, 1000 frames on either side of it.
    Render(frames - 1000);
    const std::vector<float> around = Render(2000);
    float largestStep = 0.0f;
    for (int i = 1; i < 2000; ++i) {
        largestStep = std::max(largestStep, std::abs(around[2 * i] - around[2 * i - 2]));
    }
    // A gap or a jump at the loop point would step far beyond the sine's own slope (0.5 * 2 pi / 48).
    EXPECT_LT(largestStep, 0.07f);
    EXPECT_NEAR(Rms(around, 0, 0, 2000), 0.5 * 0.7071, 0.01);
    EXPECT_TRUE(Playing(first));

    // A second channel of the same stream starts at its own beginning.
    ASSERT_EQ(m_system->ChannelSetVolume(first, 0.0f), SOUND_RESULT__OK);
    Play(stream);
    const std::vector<float> second = Render(480);
    // The comparison is done every 37 frames on the left channel.
    for (int i = 0; i < 480; i += 37) {
        EXPECT_NEAR(second[2 * static_cast<std::size_t>(i)], wave[static_cast<std::size_t>(i)], 1e-3f) << i;
    }
}

TEST_F(MixerTest, FilesOutsideTheLimitsFailWithTheFormatError)
{
    struct Case {
        const char* name;
        WavHeader header;
        SoundResult result;
    };
    const std::vector<float> few(64, 0.1f);
    // Together these cases bound the limits: 1 to 8 channels and rates from 8000 up are accepted,
    // while 0 or 9 channels, 4000 Hz and 384000 Hz are refused.
    const Case cases[] = {
        {"nine_channels.wav", WavHeader {1, 9, 48000}, SOUND_RESULT__ERR_FORMAT},
        {"no_channels.wav", WavHeader {1, 0, 48000}, SOUND_RESULT__ERR_FORMAT},
        {"slow.wav", WavHeader {1, 1, 4000}, SOUND_RESULT__ERR_FORMAT},
        {"fast.wav", WavHeader {1, 2, 384000}, SOUND_RESULT__ERR_FORMAT},
        {"eight_channels.wav", WavHeader {1, 8, 48000}, SOUND_RESULT__OK},
        {"edge_rates.wav", WavHeader {1, 1, 8000}, SOUND_RESULT__OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        soundtest::WriteWav(c.name, c.header, few);
        // The handle is made non-empty before the call, which shows that a failed creation clears
        // it.
        SoundHandle sound {5};
        EXPECT_EQ(m_system->CreateStream(c.name, kSoundMode2D, &sound), c.result);
        EXPECT_EQ(static_cast<bool>(sound), c.result == SOUND_RESULT__OK);
    }
    // The file has a RIFF prefix but no valid structure, which gives a format error. A file that
    // does not exist gives a not-found error.
    testsupport::WriteFile(m_dir.File("noise.wav"), "RIFF this is no sound file at all");
    SoundHandle sound;
    EXPECT_EQ(m_system->CreateStream("noise.wav", kSoundMode2D, &sound), SOUND_RESULT__ERR_FORMAT);
    EXPECT_EQ(m_system->CreateStream("missing.wav", kSoundMode2D, &sound), SOUND_RESULT__ERR_FILE_NOT_FOUND);

    // Lengths no header can be trusted with.
    EXPECT_EQ(CheckSoundFormat({48000, 2, 48000ll * 2 * 60 * 60}), SOUND_RESULT__OK);
    EXPECT_EQ(CheckSoundFormat({48000, 2, 48000ll * 2 * 60 * 60 + 1}), SOUND_RESULT__ERR_FORMAT);
    EXPECT_EQ(CheckSoundFormat({48000, 2, -1}), SOUND_RESULT__ERR_FORMAT);
    EXPECT_EQ(CheckSoundFormat({192001, 2, 10}), SOUND_RESULT__ERR_FORMAT);
}

TEST_F(MixerTest, ManyChannelsMixDownToStereoAndBrokenSamplesPlayAsSilence)
{
    // Six channels: the even ones (0, 2, 4) go left, the odd ones right.
    const int frames = 4800;
    // The buffer is interleaved with 6 floats per frame. Format code 3 in the header is IEEE float
    // WAV.
    std::vector<float> six(static_cast<std::size_t>(frames) * 6, 0.0f);
    const std::vector<float> sine = soundtest::Sine(500.0, 48000, frames, 0.6f);
    for (int i = 0; i < frames; ++i) {
        for (int c : {0, 2, 4}) {
            six[static_cast<std::size_t>(i) * 6 + c] = sine[static_cast<std::size_t>(i)];
        }
    }
    Play(Load("surround.wav", WavHeader {3, 6, 48000}, six));
    const std::vector<float> out = Render(frames);
    // The left rms matches a single 0.6 sine, so the three left channels are combined at the level
    // of one, not summed to three times that level.
    EXPECT_NEAR(Rms(out, 0, 0, frames), 0.6 * 0.7071, 0.005);
    EXPECT_EQ(Rms(out, 1, 0, frames), 0.0);

    std::vector<float> broken = soundtest::Sine(500.0, 48000, frames, 0.5f);
    // A NaN at frame 100 and an infinity at frame 200. Float format is used so that these values
    // reach the file unchanged.
    broken[100] = std::nanf("");
    broken[200] = INFINITY;
    Play(Load("broken.wav", WavHeader {3, 1, 48000}, broken));
    const std::vector<float> played = Render(frames);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](float s) { return std::isfinite(s); }));
    // Left samples of the broken frames come out as exact zeros, and every output value is finite.
    EXPECT_EQ(played[2 * 100], 0.0f);
    EXPECT_EQ(played[2 * 200], 0.0f);
}

TEST_F(MixerTest, CallsBeforeInitAndAfterTheOutputClosed)
{
    // A separate system that is never started by the fixture.
    SoftwareSoundSystem fresh(std::make_unique<PullSoundOutput>());
    SoundHandle sound;
    EXPECT_EQ(fresh.CreateStream("x.wav", kSoundMode2D, &sound), SOUND_RESULT__ERR_UNINITIALIZED);
    EXPECT_EQ(fresh.Update(), SOUND_RESULT__ERR_UNINITIALIZED);
    // Zero channels are refused, and a second Init reports that the system is already initialised.
    EXPECT_EQ(fresh.Init(0, kSoundInitNormal, nullptr), SOUND_RESULT__ERR_INVALID_PARAM);
    EXPECT_EQ(fresh.Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__OK);
    EXPECT_EQ(fresh.Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__ERR_INITIALIZED);

    const SoundHandle tone = Tone("tone.wav", 1.0);
    Play(tone);
    // The fixture's started system. Once its output is closed, pulls return zeros.
    ASSERT_EQ(m_system->CloseOutput(), SOUND_RESULT__OK);
    EXPECT_EQ(Render(480), std::vector<float>(960, 0.0f));
    // Calls still answer; nothing is heard any more.
    EXPECT_TRUE(Play(tone));
    EXPECT_EQ(m_system->Update(), SOUND_RESULT__OK);
}

// An output of a given name that renders only when pulled.
class NamedOutput final : public SoundOutput {
public:
    explicit NamedOutput(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string Name() const override { return m_name; }
    void Start(RenderFunction) override {}
    void Close() override {}

private:
    std::string m_name;
};

TEST(SoundOutputChoice, TheDefaultDeviceElseTheDummyDriverElseNone)
{
    std::vector<std::string> asked;
    SoundOutputChoice choice;
    // Each request is recorded, with null shown as "(default)". Only the "dummy" driver opens.
    choice.openDevice = [&asked](const char* driver) -> std::unique_ptr<SoundOutput> {
        asked.push_back(driver ? driver : "(default)");
        return driver && std::string(driver) == "dummy" ? std::make_unique<NamedOutput>("dummy") : nullptr;
    };
    // The default device is tried first and the dummy driver second.
    EXPECT_EQ(OpenGameSoundOutput(choice)->Name(), "dummy");
    EXPECT_EQ(asked, (std::vector<std::string> {"(default)", "dummy"}));

    choice.openDevice = [](const char*) -> std::unique_ptr<SoundOutput> { return nullptr; };
    std::unique_ptr<SoundOutput> none = OpenGameSoundOutput(choice);
    // When every device fails, the result is an output named "none" rather than null, and a system
    // built on it still initialises.
    EXPECT_EQ(none->Name(), "none");
    SoftwareSoundSystem system(std::move(none));
    EXPECT_EQ(system.Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__OK);
    EXPECT_EQ(system.Description(), "Orvane sound layer (output none)");
}

TEST(SoundOutputChoice, SdlFallsBackToItsDummyDriverWhenTheDefaultFails)
{
    std::unique_ptr<SoundOutput> output;
    {
        // The variable is set only while the output is opened. The bogus SDL driver makes the
        // default open fail, so the dummy driver is used.
        const testsupport::ScopedEnvironment driver("SDL_AUDIODRIVER", "no_such_driver");
        output = OpenGameSoundOutput(SoundOutputChoice {});
    }
    ASSERT_TRUE(output);
    EXPECT_EQ(output->Name(), "dummy");
    // It really plays: the device's thread pulls frames until the output closes.
    SoftwareSoundSystem system(std::move(output));
    EXPECT_EQ(system.Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__OK);
    EXPECT_EQ(system.CloseOutput(), SOUND_RESULT__OK);
}

TEST(SoundOutputChoice, TheNoneOutputRendersTheTimeSinceItsLastUpdateUpToAQuarterSecond)
{
    testsupport::ScopedTempDir dir;
    testsupport::ScopedChdir chdir(dir.Path());
    // A fake clock. The null output reads the time through this function, so the test steps time
    // by hand.
    double now = 100.0;
    SoftwareSoundSystem system(std::make_unique<NullSoundOutput>([&now] { return now; }));
    ASSERT_EQ(system.Init(32, kSoundInitNormal, nullptr), SOUND_RESULT__OK);
    soundtest::WriteWav("tone.wav", WavHeader {}, soundtest::Sine(1000.0, 48000, 48000));
    SoundHandle tone;
    ASSERT_EQ(system.CreateStream("tone.wav", kSoundMode2D, &tone), SOUND_RESULT__OK);
    ChannelHandle channel;
    ASSERT_EQ(system.PlaySound(tone, {}, false, &channel), SOUND_RESULT__OK);
    std::uint64_t clock = 0;
    auto clockNow = [&] {
        EXPECT_EQ(system.ChannelGetDSPClock(channel, nullptr, &clock), SOUND_RESULT__OK);
        return clock;
    };
    system.Update();
    // The first Update only notes the time and renders nothing.
    EXPECT_EQ(clockNow(), 0u);
    now += 0.125;
    system.Update();
    // 0.125 s * 48000 = 6000 frames.
    EXPECT_EQ(clockNow(), 6000u);
    now += 10.0;   // a long stall counts as a quarter second
    system.Update();
    // The 10 s stall is capped at 0.25 s, which is 12000 frames.
    EXPECT_EQ(clockNow(), 6000u + 12000u);
    now += 0.25;
    system.Update();
    now += 0.25;
    system.Update();
    // 18000 + 12000 + 12000 = 42000, still short of the tone's 48000 frames.
    EXPECT_EQ(clockNow(), 42000u);   // the 1 s tone still plays
    now += 0.25;
    // 42000 + 12000 = 54000 is past the tone's end, so the channel has stopped.
    system.Update();
    bool playing = true;
    ASSERT_EQ(system.ChannelIsPlaying(channel, &playing), SOUND_RESULT__OK);
    EXPECT_FALSE(playing);
}

} // namespace
