// The audio manager's start-up, configuration files, volume and enable setters, clock and music
// stream, over the recording sound system.
#include "AudioTestFixture.h"

#include "game/TeskGame.h"
#include "core/Settings.h"

#include <cmath>
#include <limits>

namespace {

const char* const kDefaultDsp = "";   // every key at its default

// The fixture's factory copies m_version into each recording system it creates, so the version is
// set before start-up; the refusal needs a second manager with its own factory, because the
// fixture's factory only runs for m_audio.
TEST_F(AudioTest, VersionGateAcceptsTheRequiredVersionAndRefusesOlderOnes)
{
    // 0x10804 is 1·65536 + 8·256 + 4 = 67588, which the message prints in decimal and then as
    // hexadecimal digits; it is exactly the required version, so the gate accepts it.
    m_version = 0x10804;
    const std::string accepted = StartUp();
    EXPECT_NE(accepted.find("Info: Orvane sound layer (output recording) Version 67588 (10804) correctly loaded.\n"), std::string::npos) << accepted;
    // On acceptance the system is initialised with 32 channels, and one channel-data entry is made
    // for each of the two categories, foley and sfx.
    EXPECT_EQ(m_system->m_maxChannels, 32);
    EXPECT_EQ(m_audio.m_channelData.size(), 2u);

    AudioManager old;
    RecordingSoundSystem* oldSystem = nullptr;
    old.m_systemFactory = [&oldSystem](std::unique_ptr<SoundSystem>& system) {
        auto recording = std::make_unique<RecordingSoundSystem>();
        // One below the required version: 0x10803 is 67587, the number the refusal prints.
        recording->m_version = 0x10803;
        oldSystem = recording.get();
        system = std::move(recording);
        return SOUND_RESULT__OK;
    };
    testing::internal::CaptureStdout();
    old.StartUp(false);
    const std::string refused = testing::internal::GetCapturedStdout();
    // The refusal is the whole output, so nothing after the gate prints anything.
    EXPECT_EQ(refused, "Error! You are using an old version of Orvane sound layer (output recording) 67587.  This program requires 67588\n");
    // A refused system is never initialised, gets no categories, and no effect is created on it.
    EXPECT_FALSE(oldSystem->m_initialised);
    EXPECT_TRUE(old.m_channelData.empty());
    EXPECT_EQ(oldSystem->CountCalls("CreateDSPByType"), 0);
}

TEST_F(AudioTest, StartUpCreatesTheEffectsAndTheTwoCategoriesInOrder)
{
    const std::string out = StartUp();
    // Each effect handle the manager keeps maps to a DSP of the matching type in the recording
    // system.
    EXPECT_EQ(m_system->m_dsps.at(m_audio.m_compressor.id).type, SOUND_DSP_TYPE__COMPRESSOR);
    EXPECT_EQ(m_system->m_dsps.at(m_audio.m_paramEq.id).type, SOUND_DSP_TYPE__PARAMEQ);
    EXPECT_EQ(m_system->m_dsps.at(m_audio.m_threeBandEq.id).type, SOUND_DSP_TYPE__THREE_EQ);
    ASSERT_NE(m_system->FindGroup("foley"), nullptr);
    ASSERT_NE(m_system->FindGroup("sfx"), nullptr);
    const auto foley = out.find("loading audio definitions sounds/foley\n");
    const auto sfx = out.find("loading audio definitions sounds/sfx\n");
    ASSERT_NE(foley, std::string::npos) << out;
    ASSERT_NE(sfx, std::string::npos) << out;
    // foley's definitions load before sfx's, which the order of the two log lines in the captured
    // output shows.
    EXPECT_LT(foley, sfx);
    EXPECT_EQ(m_audio.m_channelData.begin()->first, "foley");
    // The version query comes before any other call to the system.
    EXPECT_EQ(m_system->m_calls.front(), "GetVersion");

    // A second start-up builds everything again on the new system.
    StartUp();
    // m_system now points at the second recording system, so the count covers only this start-up:
    // one group per category.
    EXPECT_EQ(m_system->CountCalls("CreateChannelGroup"), 2);
    EXPECT_EQ(m_audio.m_channelData.at("sfx")->m_channelGroup, m_system->FindGroupHandle("sfx"));
}

TEST_F(AudioTest, ASystemThatCannotBeCreatedStopsAtTheVersionGate)
{
    // The factory fails with SOUND_RESULT__ERR_OUTPUT_INIT, printed as error 6, and leaves the
    // system empty; the gate then reads version 0 and refuses.
    m_audio.m_systemFactory = [](std::unique_ptr<SoundSystem>&) { return SOUND_RESULT__ERR_OUTPUT_INIT; };
    const std::string out = StartUp();
    EXPECT_NE(out.find("Orvane sound layer error! (6) "), std::string::npos) << out;
    EXPECT_NE(out.find("Error! You are using an old version of Orvane sound layer 0.  This program requires 67588\n"),
              std::string::npos);
    // Without a system everything else only stores values.
    m_audio.SetSoundEffectsVolume(40.0f);
    EXPECT_EQ(m_audio.m_soundEffectsVolume, 40.0f);
    // The handle starts non-empty so the check below shows that a failed PlaySound2D clears it.
    ChannelHandle channel {7};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_audio.PlaySound2D(&channel, "media/music/exploration_music.ogg"));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(channel);
    // Even with a reload requested before each play and both enable flags on, PlaySound loads no
    // definitions without a system, so no category appears.
    m_audio.m_reloadDefinitionsBeforePlaying = true;
    m_audio.SetAllAudioEnabled(true);
    m_audio.SetSoundEffectsEnabled(true);
    testing::internal::CaptureStdout();
    m_audio.PlaySound(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(m_audio.m_channelData.empty());
}

TEST_F(AudioTest, MissingConfigurationFilesFallBackToPositionsAndFactorOne)
{
    // Only sfx.json is written; dsp.ini and normalization.ini are both absent, and each is
    // reported on standard error.
    WriteSounds("sfx.json", R"({"attackHit": {"path": "sounds/sfx/hit.wav"}})");
    testing::internal::CaptureStderr();
    StartUp();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Cannot load dsp.ini\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("Cannot load normalization.ini\n"), std::string::npos) << errors;

    const AudioManager::ChannelData& sfx = *m_audio.m_channelData.at("sfx");
    // Without dsp.ini the effect positions fall back to 0 for the compressor, 1 for the three-band
    // EQ and 2 for the parametric EQ, and no DspSetParameter call is recorded.
    EXPECT_EQ(sfx.m_compressorIndex, 0);
    EXPECT_EQ(sfx.m_threeBandEqIndex, 1);
    EXPECT_EQ(sfx.m_paramEqIndex, 2);
    EXPECT_EQ(m_system->CountCalls("DspSetParameter"), 0);

    m_audio.SetAllAudioEnabled(true);
    m_audio.SetSoundEffectsEnabled(true);
    testing::internal::CaptureStdout();
    m_audio.PlaySound(SoundEvent(SOUND_EVENT_TYPE__ATTACK_HIT));
    const std::string out = testing::internal::GetCapturedStdout();
    // The path gains the media/ prefix, and the trailing number is the normalization factor, 1
    // when normalization.ini is missing.
    EXPECT_NE(out.find("Playing audio file media/sounds/sfx/hit.wav 1\n"), std::string::npos) << out;
    // The three effects still go into the channel at 0, 1 and 2.
    EXPECT_EQ(LastChannel().dsps.size(), 3u);
}

TEST_F(AudioTest, DspIniValuesAreReadAsTheIniReaderReadsThem)
{
    // Each case is one dsp.ini text and the values expected after start-up: one compressor
    // parameter, the three-band crossover slope, and sfx's parametric EQ position.
    struct Case {
        const char* text;
        int compressorParameter;
        float compressorValue;
        int threeBandSlope;
        int paramEqIndex;
    };
    // Traced: "3x" reads as 3 from its leading number; "x3" has none and keeps the ratio at 2;
    // slope 2.7 becomes the integer 2; section and key names match without case; and a line that
    // is no setting is warned about while the lines after it still apply.
    const Case cases[] = {
        {kDefaultDsp, SOUND_COMPRESSOR_PARAM__THRESHOLD, -6.0f, 1, 2},
        {"[compressor]\nratio = 3x\n", SOUND_COMPRESSOR_PARAM__RATIO, 3.0f, 1, 2},
        {"[compressor]\nratio = x3\n", SOUND_COMPRESSOR_PARAM__RATIO, 2.0f, 1, 2},
        {"[3bandeq]\nslope = 2.7\n", SOUND_COMPRESSOR_PARAM__ATTACK, 20.0f, 2, 2},
        {"[COMPRESSOR]\nThreshold = -10\n[ParamEQ]\nINDEX = -1\n", SOUND_COMPRESSOR_PARAM__THRESHOLD, -10.0f, 1, -1},
        {"this line is no setting\n[compressor]\nrelease = 100\n", SOUND_COMPRESSOR_PARAM__RELEASE, 100.0f, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteSounds("dsp.ini", c.text);
        // A fresh manager and recording system per case, so each start-up reads only this case's
        // dsp.ini; the fixture's m_audio is never started here.
        AudioManager audio;
        RecordingSoundSystem* system = nullptr;
        audio.m_systemFactory = [&system](std::unique_ptr<SoundSystem>& out) {
            auto recording = std::make_unique<RecordingSoundSystem>();
            system = recording.get();
            out = std::move(recording);
            return SOUND_RESULT__OK;
        };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        audio.StartUp(false);
        const std::string errors = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(errors.find("Cannot load dsp.ini"), std::string::npos);
        // rfind at position 0 is a starts-with test, so only the case opening with "this line"
        // expects the warning.
        const bool damaged = std::string(c.text).rfind("this line", 0) == 0;
        EXPECT_EQ(out.find("WARNING: media/sounds/dsp.ini line 1 is not a setting; the values the file does not give "
                           "keep their defaults.\n") != std::string::npos,
                  damaged)
            << out;

        const auto& compressor = system->m_dsps.at(audio.m_compressor.id);
        // The compressor gets five float parameters whatever the file gives.
        EXPECT_EQ(compressor.floatParameters.size(), 5u);
        EXPECT_FLOAT_EQ(compressor.floatParameters.at(c.compressorParameter), c.compressorValue);
        const auto& threeBand = system->m_dsps.at(audio.m_threeBandEq.id);
        EXPECT_EQ(threeBand.intParameters.at(SOUND_THREE_EQ_PARAM__CROSSOVERSLOPE), c.threeBandSlope);
        // Keys no case names keep the same values on every run: crossover 4000, centre 8500,
        // bandwidth 1.5 and gain -4.
        EXPECT_FLOAT_EQ(threeBand.floatParameters.at(SOUND_THREE_EQ_PARAM__HIGHCROSSOVER), 4000.0f);
        const auto& paramEq = system->m_dsps.at(audio.m_paramEq.id);
        EXPECT_FLOAT_EQ(paramEq.floatParameters.at(SOUND_PARAMEQ_PARAM__CENTER), 8500.0f);
        EXPECT_FLOAT_EQ(paramEq.floatParameters.at(SOUND_PARAMEQ_PARAM__BANDWIDTH), 1.5f);
        EXPECT_FLOAT_EQ(paramEq.floatParameters.at(SOUND_PARAMEQ_PARAM__GAIN), -4.0f);
        EXPECT_EQ(audio.m_channelData.at("sfx")->m_paramEqIndex, c.paramEqIndex);
        // foley's parametric EQ position is -1 in every case, whatever dsp.ini says about sfx.
        EXPECT_EQ(audio.m_channelData.at("foley")->m_paramEqIndex, -1);
    }
}

TEST_F(AudioTest, AFailedParameterCallIsReportedAndTheOthersStillRun)
{
    WriteSounds("dsp.ini", kDefaultDsp);
    m_audio.m_systemFactory = [this](std::unique_ptr<SoundSystem>& system) {
        auto recording = std::make_unique<RecordingSoundSystem>();
        // Every DspSetParameterInt call returns error 4, while the float calls succeed.
        recording->m_failingCalls["DspSetParameterInt"] = SOUND_RESULT__ERR_INVALID_PARAM;
        m_system = recording.get();
        system = std::move(recording);
        return SOUND_RESULT__OK;
    };
    const std::string out = StartUp();
    EXPECT_NE(out.find("Orvane sound layer error! (4) An invalid parameter was passed to this function.\n"), std::string::npos)
        << out;
    EXPECT_EQ(m_audio.m_result, SOUND_RESULT__OK);   // the calls after it succeeded
    // All 13 float parameter calls are still made after the failing integer calls.
    EXPECT_EQ(m_system->CountCalls("DspSetParameterFloat"), 13);
}

TEST_F(AudioTest, NormalizationFactorsMatchPathsWithoutCaseOnlyInTheVolumeSection)
{
    // Keys match the sfx paths without case, so SOUNDS/SFX/Loud.wav gives loud.wav a factor of
    // 0.25. other.wav sits in [other] and keeps factor 1, and mute.wav's 0 is used as given rather
    // than replaced by 1.
    WriteSounds("normalization.ini", "[volume]\nSOUNDS/SFX/Loud.wav = 0.25\nsounds/sfx/mute.wav = 0\n"
                                     "[other]\nsounds/sfx/other.wav = 0.5\n");
    StartWith(R"({"attackHit": {"path": "sounds/sfx/loud.wav"}, "defense": {"path": "sounds/sfx/other.wav"},
                  "death": {"path": "sounds/sfx/mute.wav"}})");
    struct Case {
        int type;
        const char* line;
        float volume;
    };
    const Case cases[] = {
        {SOUND_EVENT_TYPE__ATTACK_HIT, "Playing audio file media/sounds/sfx/loud.wav 0.25\n", 0.25f},
        {SOUND_EVENT_TYPE__DEFENSE, "Playing audio file media/sounds/sfx/other.wav 1\n", 1.0f},
        {SOUND_EVENT_TYPE__DEATH, "Playing audio file media/sounds/sfx/mute.wav 0\n", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string out = Play(SoundEvent(c.type));
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // With the sfx volume at 100 from StartWith, the channel's volume is the factor itself.
        EXPECT_FLOAT_EQ(LastChannel().volume, c.volume);
    }
}

TEST_F(AudioTest, VolumeSettersClampAndSetTheGroupVolume)
{
    StartUp();
    struct Case {
        float given;
        float stored;
    };
    // Traced: -5 clamps to 0 and 250 to 100; 42.5 stays and sets the group to 0.425; NaN is stored
    // as 0.
    const Case cases[] = {{-5.0f, 0.0f}, {250.0f, 100.0f}, {100.0f, 100.0f}, {42.5f, 42.5f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        m_audio.SetSoundEffectsVolume(c.given);
        EXPECT_EQ(m_audio.m_soundEffectsVolume, c.stored);
        EXPECT_FLOAT_EQ(m_system->FindGroup("sfx")->volume, c.stored / 100.0f);
        m_audio.SetFoleyVolume(c.given);
        EXPECT_EQ(m_audio.m_foleyVolume, c.stored);
        EXPECT_FLOAT_EQ(m_system->FindGroup("foley")->volume, c.stored / 100.0f);
    }
    // There is no music category: the music volume is only stored.
    const std::size_t calls = m_system->m_calls.size();
    m_audio.SetMusicVolume(70.0f);
    m_audio.SetMusicEnabled(true);
    EXPECT_EQ(m_audio.m_musicVolume, 70.0f);
    EXPECT_EQ(m_system->m_calls.size(), calls);
}

TEST_F(AudioTest, GroupsStayMutedUntilBothTheirFlagAndAllAudioAreOn)
{
    StartUp();
    testing::internal::CaptureStdout();
    // Enabling a category alone prints its state but leaves both groups muted, since all audio is
    // still off.
    m_audio.SetFoleyEnabled(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setting foley enabled to 1\n");
    m_audio.SetSoundEffectsEnabled(true);
    EXPECT_TRUE(m_system->FindGroup("sfx")->mute);
    EXPECT_TRUE(m_system->FindGroup("foley")->mute);

    testing::internal::CaptureStdout();
    // Turning all audio on re-applies both categories, which prints foley's line again and unmutes
    // the two groups.
    m_audio.SetAllAudioEnabled(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setting foley enabled to 1\n");
    EXPECT_FALSE(m_system->FindGroup("sfx")->mute);
    EXPECT_FALSE(m_system->FindGroup("foley")->mute);
    EXPECT_TRUE(m_audio.IsAudioEnabled());

    testing::internal::CaptureStdout();
    // Switching foley off mutes only its own group.
    m_audio.SetFoleyEnabled(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Setting foley enabled to 0\n");
    EXPECT_TRUE(m_system->FindGroup("foley")->mute);
    EXPECT_FALSE(m_system->FindGroup("sfx")->mute);
}

TEST_F(AudioTest, AReloadKeepsTheGroupsAndReappliesPositionsVolumesAndMutes)
{
    // This dsp.ini takes the compressor out of sfx's chain (index -1) for the first load.
    WriteSounds("dsp.ini", "[compressor]\nindex = -1\n");
    StartUp();
    m_audio.SetAllAudioEnabled(true);
    m_audio.SetSoundEffectsEnabled(true);
    m_audio.SetSoundEffectsVolume(30.0f);
    EXPECT_EQ(m_audio.m_channelData.at("sfx")->m_compressorIndex, -1);
    const ChannelGroupHandle sfxGroup = m_audio.m_channelData.at("sfx")->m_channelGroup;
    // The shared pointer kept here lets the check after the reload compare object identity, not
    // only equal contents.
    const std::shared_ptr<AudioManager::ChannelData> foley = m_audio.m_channelData.at("foley");

    std::filesystem::remove("media/sounds/dsp.ini");
    // The group is changed behind the manager's back, so the reload must re-apply the stored
    // volume 30 (0.3) and the unmuted state.
    m_system->m_groups.at(sfxGroup.id).volume = 0.9f;
    m_system->m_groups.at(sfxGroup.id).mute = true;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The reload runs without a new start-up, so the groups and channel-data objects stay; only
    // positions, volumes and mutes are set again.
    m_audio.LoadDefinitions();
    const std::string errors = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(m_system->CountCalls("CreateChannelGroup"), 2);
    EXPECT_EQ(m_audio.m_channelData.at("sfx")->m_channelGroup, sfxGroup);
    EXPECT_EQ(m_audio.m_channelData.at("foley"), foley);
    // Without dsp.ini the positions are the ones the load has just set.
    EXPECT_NE(errors.find("Cannot load dsp.ini"), std::string::npos);
    EXPECT_EQ(m_audio.m_channelData.at("sfx")->m_compressorIndex, 0);
    EXPECT_FLOAT_EQ(m_system->FindGroup("sfx")->volume, 0.3f);
    EXPECT_FALSE(m_system->FindGroup("sfx")->mute);
    // foley was never enabled here, so the reload re-applies it as off.
    EXPECT_NE(out.find("Setting foley enabled to 0\n"), std::string::npos) << out;
}

TEST_F(AudioTest, ADelayedChannelStartsOnlyOnceTheClockHasPassedItsTime)
{
    StartUp();
    // Each delayed channel carries the clock time after which it is unpaused; Update advances
    // m_audioClock by dt.
    m_audio.m_delayedChannels.push_back(DelayedChannel {ChannelHandle {501}, 0.05f});
    m_audio.m_delayedChannels.push_back(DelayedChannel {ChannelHandle {502}, 0.025f});
    m_audio.m_delayedChannels.push_back(DelayedChannel {ChannelHandle {503}, 1.0f});
    m_audio.Update(0.025f);   // clock 0.025: 502 is not yet past its time
    EXPECT_EQ(m_audio.m_delayedChannels.size(), 3u);
    m_audio.Update(0.025f);   // clock 0.05
    ASSERT_EQ(m_audio.m_delayedChannels.size(), 2u);
    EXPECT_EQ(m_audio.m_delayedChannels[0].m_channel.id, 501u);
    EXPECT_EQ(m_audio.m_delayedChannels[1].m_channel.id, 503u);
    // A started channel is unpaused once and dropped from the list, and the others keep their
    // order.
    EXPECT_EQ(m_system->CountCalls("ChannelSetPaused 502 0"), 1);
    m_audio.Update(0.025f);
    // At clock 0.075 channel 501 (time 0.05) starts, while 503 waits for 1.0.
    EXPECT_EQ(m_audio.m_delayedChannels.size(), 1u);
    EXPECT_FLOAT_EQ(m_audio.m_audioClock, 0.075f);
}

TEST_F(AudioTest, MusicStreamsLoopOnTheMasterGroup)
{
    StartUp();
    ChannelHandle channel;
    testing::internal::CaptureStdout();
    const SoundHandle sound = m_audio.PlaySound2D(&channel, "media/music/exploration_music.ogg");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ">>> PlaySound2D media/music/exploration_music.ogg 11\n");
    ASSERT_TRUE(sound);
    ASSERT_TRUE(channel);
    // The music stream is opened to loop.
    EXPECT_EQ(m_system->m_sounds.at(sound.id).mode, kSoundModeLoopNormal);
    // The channel joins no category group, so it plays on the master group, and neither the sfx
    // nor the foley volume or mute applies to it.
    EXPECT_FALSE(m_system->m_channels.at(channel.id).group);
    // Streams are not kept in the sound cache.
    EXPECT_TRUE(m_audio.m_soundCache.empty());

    // The recording system refuses to open this path. The manager reports error 1 with the path
    // and returns empty handles.
    m_system->m_unopenablePaths.insert("media/music/missing.ogg");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m_audio.PlaySound2D(&channel, "media/music/missing.ogg"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Orvane sound layer error! (1) File not found. (media/music/missing.ogg)\n"), std::string::npos)
        << out;
    EXPECT_FALSE(channel);
}

TEST(AudioManagerOptions, SavingTheOptionsCopiesTheSevenAudioValues)
{
    // The process-wide instance is used without start-up, so the setters only store values; the
    // enable calls print, hence the captured output.
    AudioManager* audio = AudioManager::GetInstance();
    audio->SetMusicEnabled(true);
    audio->SetMusicVolume(35.0f);
    audio->SetSoundEffectsEnabled(false);
    audio->SetSoundEffectsVolume(60.0f);
    testing::internal::CaptureStdout();
    audio->SetAllAudioEnabled(true);
    audio->SetFoleyEnabled(true);
    testing::internal::GetCapturedStdout();
    audio->SetFoleyVolume(15.0f);

    // SaveOptions copies the seven audio values into the game's settings, and foley's flag and
    // volume land in the ambient fields.
    Settings settings;
    TeskGame game;
    game.m_settings = &settings;
    game.SaveOptions();
    EXPECT_TRUE(settings.m_allAudioEnabled);
    EXPECT_TRUE(settings.m_musicEnabled);
    EXPECT_EQ(settings.m_musicVolume, 35.0f);
    EXPECT_FALSE(settings.m_soundEffectsEnabled);
    EXPECT_EQ(settings.m_soundVolume, 60.0f);
    EXPECT_TRUE(settings.m_ambientEnabled);
    EXPECT_EQ(settings.m_ambientVolume, 15.0f);
    game.m_settings = nullptr;
}

} // namespace
