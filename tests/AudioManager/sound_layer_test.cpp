// The audio manager over the software sound layer, heard through the pull output: the shipped effects
// on "sfx" channels, fade-ins and delays of sound definitions, and the overlap check that asks the
// layer whether a channel still plays.
#include "AudioTestFixture.h"
#include "AudioManager/SoftwareSoundSystem.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The audio test fixture with the software layer in place of the recording one.
class SoundLayerTest : public AudioTest {
protected:
    SoundLayerTest()
    {
        std::filesystem::copy(testsupport::SourceDir() + "/media/sounds/dsp.ini", "media/sounds/dsp.ini");
        m_audio.m_systemFactory = SoftwareSoundSystemFactory([this] {
            auto output = std::make_unique<PullSoundOutput>();
            m_pull = output.get();
            return output;
        });
    }

    static void Tone(const std::string& file, double frequency, double seconds, float amplitude)
    {
        soundtest::WriteWav("media/sounds/" + file, soundtest::WavHeader {},
                            soundtest::Sine(frequency, 48000, static_cast<int>(seconds * 48000), amplitude));
    }

    // The frame's system update, then frames of sound.
    std::vector<float> Hear(int frames)
    {
        m_audio.m_system->Update();
        std::vector<float> out(static_cast<std::size_t>(2 * frames));
        m_pull->Pull(out.data(), frames);
        return out;
    }

    PullSoundOutput* m_pull = nullptr;
};

TEST_F(SoundLayerTest, SfxChannelsCarryTheShippedEffectsAndFoleyChannelsNone)
{
    StartWith(R"({"attackHit": {"path": "sounds/high.wav"}, "defense": {"path": "sounds/low.wav"}})",
              R"({"jump": {"path": "sounds/high.wav"}, "death": {"path": "sounds/low.wav"}})");
    // Under the compressor's threshold, so only the equalisers act.
    Tone("high.wav", 8500.0, 1.0, 0.25f);
    Tone("low.wav", 500.0, 1.0, 0.25f);
    struct Case {
        int sfx;
        int foley;
        double db;
        double tolerance;
    };
    const Case cases[] = {
        {SOUND_EVENT_TYPE__ATTACK_HIT, SOUND_EVENT_TYPE__JUMP, -4.0, 0.3},
        {SOUND_EVENT_TYPE__DEFENSE, SOUND_EVENT_TYPE__DEATH, 0.0, 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.db);
        Play(SoundEvent(c.sfx));
        const double sfx = soundtest::Rms(Hear(48000), 0, 24000, 48000);
        Play(SoundEvent(c.foley));
        const double foley = soundtest::Rms(Hear(48000), 0, 24000, 48000);
        EXPECT_NEAR(foley, 0.25 * 0.7071, 0.002);
        EXPECT_NEAR(soundtest::Db(sfx / foley), c.db, c.tolerance);
    }
}

TEST_F(SoundLayerTest, AFadeInFromHalfASecondIsSilentForItsFirst24000Frames)
{
    StartWith(R"({"attackHit": {"path": "sounds/tone.wav", "effects": {"fadeIn": [0.5, 1.0]}}})", "{}");
    Tone("tone.wav", 1000.0, 2.0, 0.25f);
    Hear(1000);   // the clock no longer starts at 0
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    const std::vector<float> out = Hear(72000);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 2 * 24000, [](float s) { return s == 0.0f; }));
    EXPECT_NE(out[2 * 24012], 0.0f);
    EXPECT_NEAR(soundtest::Rms(out, 0, 36000 - 24, 36000 + 24), 0.5 * 0.25 * 0.7071, 0.01 * 0.25);
    EXPECT_NEAR(soundtest::Rms(out, 0, 60000, 72000), 0.25 * 0.7071, 0.01 * 0.25);
}

TEST_F(SoundLayerTest, ADelayedSoundStartsOnceTheAudioClockHasPassedItsTime)
{
    StartWith(R"({"attackHit": {"path": "sounds/tone.wav", "effects": {"delay": 0.1}}})", "{}");
    Tone("tone.wav", 1000.0, 1.0, 0.25f);
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    std::vector<float> out = Hear(4800);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    m_audio.Update(0.125f);
    out = Hear(4800);
    EXPECT_NEAR(soundtest::Rms(out, 0, 0, 4800), 0.25 * 0.7071, 0.01);
}

TEST_F(SoundLayerTest, ASoundThatMayNotOverlapWaitsUntilItsChannelHasEnded)
{
    StartWith(R"({"attackHit": {"path": "sounds/tone.wav", "canOverlap": false}})", "{}");
    Tone("tone.wav", 1000.0, 0.2, 0.25f);
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    Hear(4800);
    EXPECT_NE(Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT)).find("Effect attackHit0 cannot be overlapped and is still playing"),
              std::string::npos);
    Hear(4800);   // 0.2 s: the first has ended
    EXPECT_EQ(Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT)).find("cannot be overlapped"), std::string::npos);
}

} // namespace
