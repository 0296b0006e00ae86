// Playing sound events: categories in order, overlap refusal, volume product, random file choice,
// effects, delays, failures and caught exceptions.
#include "AudioTestFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "core/Logger.h"

#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>

namespace {

TEST_F(AudioTest, NothingPlaysWhileSoundEffectsOrAllAudioAreOff)
{
    StartWith(R"({"attackHit": {"path": "a.wav"}})");
    m_audio.SetSoundEffectsEnabled(false);
    EXPECT_EQ(Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT)), "");
    m_audio.SetSoundEffectsEnabled(true);
    // Turning all audio off writes to stdout. That text is captured and thrown away so it does not
    // mix with the test's checks.
    testing::internal::CaptureStdout();
    m_audio.SetAllAudioEnabled(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(Play(SoundEvent(28)), "");
    // While off, no event reaches the system at all.
    EXPECT_EQ(m_system->CountCalls("PlaySound"), 0);
}

TEST_F(AudioTest, UnknownAndUndefinedEventTypesAreReported)
{
    StartWith(R"({"attackHit": {"path": "sounds/sfx/hit.wav"}})",
              R"({"jump": {"path": "sounds/foley/jump.wav"}})");
    // Types missing from the effect map, such as 28 and 0, are reported by number.
    EXPECT_EQ(Play(SoundEvent(28)), "Sound effect 28 not found in effect map\n");
    EXPECT_EQ(Play(SoundEvent(0)), "Sound effect 0 not found in effect map\n");

    Play(SoundEvent(SOUND_EVENT_TYPE__JUMP));   // foley remembers the jump
    const std::string out = Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    // Foley is visited first; the type it lacks leaves its remembered effects alone.
    EXPECT_EQ(out, "Sound effect attackHit not found in definition file foley\n"
                   "Playing audio file media/sounds/sfx/hit.wav 1\n");
    ASSERT_EQ(m_audio.m_channelData.at("foley")->m_effects.size(), 1u);
    // A remembered effect's name is the definition key followed by its index in that key's list.
    EXPECT_EQ(m_audio.m_channelData.at("foley")->m_effects[0]->m_name, "jump0");
    EXPECT_EQ(PathOf(LastChannel()), "media/sounds/sfx/hit.wav");
    // The channel goes into the channel group named after its definition document.
    EXPECT_EQ(LastChannel().group, m_system->FindGroupHandle("sfx"));
}

TEST_F(AudioTest, ANonOverlappingEffectStillPlayingIsRefusedAndLeftOutOfTheProduct)
{
    // "continue" on the first entry lets the second entry play as well. The volume multipliers of
    // all played entries multiply into one product applied to each channel.
    StartWith(R"({"attackHit": [
        {"path": "sounds/sfx/a.wav", "canOverlap": false, "volumeMultiplier": 0.5, "continue": true},
        {"path": "sounds/sfx/b.wav", "volumeMultiplier": 2}],
        "defense": {"path": "sounds/sfx/c.wav"}})");
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    ASSERT_EQ(m_system->m_channels.size(), 2u);
    for (const auto& [id, channel] : m_system->m_channels) {
        EXPECT_FLOAT_EQ(channel.volume, 1.0f);   // 0.5 x 2
    }

    std::string out = Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    EXPECT_NE(out.find("Effect attackHit0 cannot be overlapped and is still playing, ignoring ...\n"),
              std::string::npos) << out;
    // The refused entry adds no channel, and its 0.5 is left out of the product, so b.wav plays at
    // 2.
    ASSERT_EQ(m_system->m_channels.size(), 3u);
    EXPECT_EQ(PathOf(LastChannel()), "media/sounds/sfx/b.wav");
    EXPECT_FLOAT_EQ(LastChannel().volume, 2.0f);

    // Once the remembered sounds of the type have ended, it plays again.
    for (const ChannelHandle channel : m_system->Channels()) {
        // The system's FinishChannel ends each channel, after which the non-overlapping entry may
        // play again: 3 + 2 = 5 channels.
        m_system->FinishChannel(channel);
    }
    out = Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    EXPECT_EQ(out.find("cannot be overlapped"), std::string::npos) << out;
    EXPECT_EQ(m_system->m_channels.size(), 5u);

    // Another event type replaces what the category remembers.
    Play(SoundEvent(SOUND_EVENT_TYPE__DEFENSE));
    out = Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    EXPECT_EQ(out.find("cannot be overlapped"), std::string::npos) << out;
    EXPECT_EQ(m_system->m_channels.size(), 8u);
}

TEST_F(AudioTest, SfxChannelsGetTheEffectsAtTheirPositionsAndFoleyChannelsNone)
{
    StartWith(R"({"attackHit": {"path": "a.wav"}})", R"({"attackHit": {"path": "b.wav"}})");
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    const auto channels = m_system->Channels();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_TRUE(m_system->m_channels.at(channels[0].id).dsps.empty());   // foley first
    const auto& dsps = m_system->m_channels.at(channels[1].id).dsps;
    // Each pair is a position and an effect handle. The three effects are added at positions 0, 2
    // and 1.
    ASSERT_EQ(dsps.size(), 3u);
    EXPECT_EQ(dsps[0], std::make_pair(0, m_audio.m_compressor));
    EXPECT_EQ(dsps[1], std::make_pair(2, m_audio.m_paramEq));
    EXPECT_EQ(dsps[2], std::make_pair(1, m_audio.m_threeBandEq));
}

TEST_F(AudioTest, AFadeInPutsTwoPointsOnTheParentClock)
{
    StartWith(R"({"level": {"path": "a.wav", "effects": {"fadeIn": [0, 2]}},
                  "death": {"path": "b.wav", "effects": {"fadeIn": [-1, 0.5], "fadeOut": [0.25, 1]}}})");
    // Rate and parent clock are set directly, so the fade points come out as exact numbers.
    m_system->m_sampleRate = 48000;
    m_system->m_parentClock = 1000;
    Play(SoundEvent(SOUND_EVENT_TYPE__LEVEL));
    const auto& points = LastChannel().fadePoints;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], std::make_pair(std::uint64_t {1000}, 0.0f));
    // fadeIn [0, 2] gives 1000 + 0 * 48000 = 1000 at volume 0, and 1000 + 2 * 48000 = 97000 at
    // volume 1.
    EXPECT_EQ(points[1], std::make_pair(std::uint64_t {97000}, 1.0f));

    // A negative time counts as the start; the fade-out times are only remembered.
    Play(SoundEvent(SOUND_EVENT_TYPE__DEATH));
    EXPECT_EQ(LastChannel().fadePoints[0].first, 1000u);
    // -1 counts as 0, giving 1000. 0.5 s gives 1000 + 24000 = 25000.
    EXPECT_EQ(LastChannel().fadePoints[1].first, 25000u);
    const auto& effect = *m_audio.m_channelData.at("sfx")->m_effects.at(0);
    EXPECT_FLOAT_EQ(effect.m_fadeOutStart, 0.25f);
    EXPECT_FLOAT_EQ(effect.m_fadeOutEnd, 1.0f);
}

TEST_F(AudioTest, ADelayedSoundStartsAtTheFirstUpdatePastItsTime)
{
    StartWith(R"({"experience": {"path": "a.wav", "effects": {"delay": 0.5}}})");
    // The audio clock is at 10, so a 0.5 s delay starts the sound at 10.5. Meanwhile the channel
    // waits paused.
    m_audio.Update(10.0f);
    Play(SoundEvent(SOUND_EVENT_TYPE__EXPERIENCE));
    ASSERT_EQ(m_audio.m_delayedChannels.size(), 1u);
    EXPECT_FLOAT_EQ(m_audio.m_delayedChannels.front().m_startTime, 10.5f);
    const ChannelHandle channel = m_audio.m_delayedChannels.front().m_channel;
    EXPECT_TRUE(m_system->m_channels.at(channel.id).paused);

    // The start happens only once the clock is strictly past 10.5. 10.525 is.
    m_audio.Update(0.5f);   // clock 10.5: not yet past
    EXPECT_TRUE(m_system->m_channels.at(channel.id).paused);
    m_audio.Update(0.025f);
    EXPECT_FALSE(m_system->m_channels.at(channel.id).paused);
    EXPECT_TRUE(m_audio.m_delayedChannels.empty());
}

TEST_F(AudioTest, ARandomFileChoiceAvoidsThePreviousEventsFiles)
{
    StartWith(R"({"moving": {"path": ["A.wav", "B.wav"]},
                  "jump": {"path": ["C.wav"]},
                  "death": [{"path": "A.wav", "continue": true}, {"path": "B.wav", "continue": true},
                            {"path": ["A.wav", "B.wav"]}],
                  "knockout": {"path": []}})");
    // A fixed seed makes the random picks repeat from run to run.
    std::srand(7);
    std::string previous;
    for (int i = 0; i < 8; ++i) {
        Play(SoundEvent(SOUND_EVENT_TYPE__MOVING));
        const std::string path = PathOf(LastChannel());
        // With two files, avoiding the previous event's file forces them to alternate. A single
        // file repeats, as the next loop shows.
        EXPECT_NE(path, previous);
        previous = path;
    }
    for (int i = 0; i < 3; ++i) {
        Play(SoundEvent(SOUND_EVENT_TYPE__JUMP));
        EXPECT_EQ(PathOf(LastChannel()), "media/C.wav");
    }
    // Both files were just played: one of them repeats rather than nothing at all.
    Play(SoundEvent(SOUND_EVENT_TYPE__DEATH));
    const std::string out = Play(SoundEvent(SOUND_EVENT_TYPE__DEATH));
    EXPECT_EQ(m_audio.m_channelData.at("sfx")->m_effects.size(), 3u);
    const std::set<std::string> files {"media/A.wav", "media/B.wav"};
    EXPECT_TRUE(files.count(PathOf(LastChannel()))) << out;

    // An empty list has no file: the path is "media/", which can't be opened.
    m_system->m_unopenablePaths.insert("media/");
    const std::string empty = Play(SoundEvent(SOUND_EVENT_TYPE__KNOCKOUT));
    EXPECT_NE(empty.find("Playing audio file media/ 1\n"), std::string::npos) << empty;
}

TEST_F(AudioTest, PitchVolumeAndLoopEffects)
{
    StartWith(R"({"moving": {"path": "a.wav", "effects": {"randomizeVolume": [0.5, 1.0], "randomizePitch": [2, 3],
                                                          "unknown": 1}},
                  "defense": {"path": "b.wav", "effects": {"randomizeVolume": [0.5, 0.5], "randomizeVolume": [0.5, 0.5]}},
                  "jump": {"path": "c.wav", "effects": {"loop": 3}},
                  "level": {"path": "c.wav", "effects": {"loop": "3", "randomizePitch": [1], "delay": "1"}}})");
    for (int i = 0; i < 20; ++i) {
        Play(SoundEvent(SOUND_EVENT_TYPE__MOVING));
        // The volume range is half-open, [0.5, 1.0), while the pitch range includes both ends.
        EXPECT_GE(LastChannel().volume, 0.5f);
        EXPECT_LT(LastChannel().volume, 1.0f);
        EXPECT_GE(LastChannel().pitch, 2.0f);
        EXPECT_LE(LastChannel().pitch, 3.0f);
    }
    Play(SoundEvent(SOUND_EVENT_TYPE__DEFENSE));
    // The duplicated key gives 0.25, so both entries were applied and multiplied.
    EXPECT_FLOAT_EQ(LastChannel().volume, 0.25f);

    Play(SoundEvent(SOUND_EVENT_TYPE__JUMP));
    const SoundHandle sound = LastChannel().sound;
    EXPECT_EQ(m_system->m_sounds.at(sound.id).mode, kSoundModeLoopNormal);
    EXPECT_EQ(m_system->m_sounds.at(sound.id).loopCount, 3);
    // Effects of the wrong type do nothing; the cached sound keeps its loop.
    Play(SoundEvent(SOUND_EVENT_TYPE__LEVEL));
    EXPECT_EQ(LastChannel().sound, sound);
    EXPECT_EQ(m_system->m_sounds.at(sound.id).loopCount, 3);
    EXPECT_FLOAT_EQ(LastChannel().pitch, 1.0f);
    EXPECT_TRUE(m_audio.m_delayedChannels.empty());
    EXPECT_EQ(m_system->CountCalls("CreateStream media/c.wav"), 1);
}

TEST_F(AudioTest, AFileThatCannotBeOpenedIsTriedOnceAndPlaysNothing)
{
    StartWith(R"({"attackHit": {"path": "sounds/sfx/missing.wav", "effects": {"delay": 1, "fadeIn": [0, 1]}}})");
    // The system refuses this path.
    m_system->m_unopenablePaths.insert("media/sounds/sfx/missing.wav");
    for (int i = 0; i < 2; ++i) {
        const std::string out = Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
        EXPECT_NE(out.find("Orvane sound layer error! (3) An invalid object handle was used.\n"), std::string::npos) << out;
    }
    // The failed sound is cached, so the second event does not try to create the stream again.
    EXPECT_EQ(m_system->CountCalls("CreateStream"), 1);
    EXPECT_EQ(m_audio.m_soundCache.count("media/sounds/sfx/missing.wav"), 1u);
    EXPECT_TRUE(m_system->m_channels.empty());
    EXPECT_EQ(m_system->CountCalls("ChannelSet") + m_system->CountCalls("ChannelAdd") +
                  m_system->CountCalls("ChannelGet"), 0);
    EXPECT_TRUE(m_audio.m_delayedChannels.empty());
    // The last error stays in m_result.
    EXPECT_EQ(m_audio.m_result, SOUND_RESULT__ERR_INVALID_HANDLE);
}

TEST_F(AudioTest, AnExceptionWhilePlayingIsLoggedAndTheEventDropped)
{
    StartWith(R"({"attackHit": {"path": "bad.wav"}, "defense": {"path": "good.wav"}})",
              R"({"attackHit": {"path": "bad.wav"}})");
    m_system->m_throwOnStreamPath = "media/bad.wav";
    std::ostringstream log;
    // The logger writes to this stream while the event plays. Passing nullptr afterwards stops
    // that before `log` goes out of scope.
    Logger::Instance().SetOutputStream(&log);
    Play(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    Logger::Instance().SetOutputStream(nullptr);
    const std::string text = log.str();
    // One ERROR entry whose text is "<file>:<line>: Parse error: <message>".
    const std::regex entry(": ERROR: AudioManager/AudioManager\\.cpp:[0-9]+: "
                           "Parse error: stream refused: media/bad\\.wav\n");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
    // Only one CreateStream for bad.wav: it threw in the first category, and the rest of that
    // event was dropped.
    EXPECT_EQ(m_system->CountCalls("CreateStream media/bad.wav"), 1);   // sfx was never reached

    Play(SoundEvent(SOUND_EVENT_TYPE__DEFENSE));
    // Later events play normally after the dropped one.
    EXPECT_EQ(PathOf(LastChannel()), "media/good.wav");
}

TEST_F(AudioTest, ReloadingBeforeEveryEventPicksUpChangedDefinitions)
{
    StartWith(R"({"defense": {"path": "one.wav"}})");
    m_audio.m_reloadDefinitionsBeforePlaying = true;
    // The file is changed after startup. With the reload flag set, the next event reads the new
    // path. The reload's stderr is captured and thrown away.
    WriteSounds("sfx.json", R"({"defense": {"path": "two.wav"}})");
    testing::internal::CaptureStderr();
    const std::string out = Play(SoundEvent(SOUND_EVENT_TYPE__DEFENSE));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("loading audio definitions sounds/sfx\n"), std::string::npos);
    EXPECT_EQ(PathOf(LastChannel()), "media/two.wav");
    EXPECT_EQ(m_system->CountCalls("CreateChannelGroup"), 2);
}

} // namespace
