// The running game's music (run under Xvfb): the front end starts the exploration music, which fades
// in over 2 s to a tenth of the music volume. The game runs in-process over the pull output with a
// frame counter of 25 ms steps, and every frame's 25 ms of sound is pulled and kept.
#include "AudioManager/AudioManager.h"
#include "AudioManager/SoftwareSoundSystem.h"
#include "SoundTestSupport.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "platform/Platform.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 100;
constexpr int kFramesPerUpdate = 1200;   // 25 ms at 48 kHz

struct GameMusic : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        std::filesystem::create_directories(work.Path() / "media/music");
        std::filesystem::copy(testsupport::BuildDir() + "/media/music/exploration_music.ogg",
                              work.Path() / "media/music/exploration_music.ogg");
    }
    void TearDown() override
    {
        AudioManager::GetInstance()->m_systemFactory = nullptr;   // the game chooses again
        GameProgramFixture::TearDown();
    }

    void WriteAudioOptions(bool allAudio)
    {
        testsupport::WriteFile(work.File("media/config/options.ini"),
                               std::string("[Audio]\nAllAudioEnabled=") + (allAudio ? "True" : "False") +
                                   "\nMusicEnabled=True\nMusicVolume=50\n");
    }

    // Runs 100 frames of 25 ms; returns what was printed and fills `sound` with what was heard.
    std::string Run(std::vector<float>& sound)
    {
        PullSoundOutput* pull = nullptr;
        AudioManager::GetInstance()->m_systemFactory = SoftwareSoundSystemFactory([&pull] {
            auto output = std::make_unique<PullSoundOutput>();
            pull = output.get();
            return output;
        });
        // Every read of the counter is 25 ms after the last: each frame measures 25 ms.
        const int64_t step = platform::PerformanceFrequency() / 40;
        int64_t now = 0;
        TeskGame::GetInstance()->m_counterSource = [&now, step] { return now += step; };

        testsupport::ScopedChdir cd(work.Path());
        sound.assign(2 * kFrames * kFramesPerUpdate, 1.0f);
        testing::internal::CaptureStdout();
        const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
            EXPECT_FLOAT_EQ(game.m_dt, 0.025f);
            pull->Pull(sound.data() + 2 * frame * kFramesPerUpdate, kFramesPerUpdate);
            if (frame + 1 == kFrames) {
                game.m_quitRequested = true;
            }
        });
        EXPECT_EQ(code, 0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(GameMusic, WithAudioOnTheExplorationMusicFadesInToATwentiethOfFullScale)
{
    WriteAudioOptions(true);
    std::vector<float> heard;
    const std::string out = Run(heard);
    EXPECT_NE(out.find("Info: Orvane sound layer (output pull) Version 67588 (10804) correctly loaded.\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(">>> PlaySound2D media/music/exploration_music.ogg 11\n"), std::string::npos);
    EXPECT_EQ(out.find("FMOD"), std::string::npos);

    // The file itself, over the same stretch: the last half second, after the 2 s fade-in.
    SoundFileBytes bytes;
    ASSERT_EQ(ReadSoundFileBytes(work.File("media/music/exploration_music.ogg"), bytes), SOUND_RESULT__OK);
    std::unique_ptr<SoundDecoder> decoder;
    ASSERT_EQ(OpenSoundDecoder(bytes, decoder), SOUND_RESULT__OK);
    SoundSample music;
    DecodeSoundSample(*decoder, music);
    ASSERT_EQ(music.channels, 2);
    const std::size_t first = 80 * kFramesPerUpdate;
    const std::size_t last = kFrames * kFramesPerUpdate;
    for (int side = 0; side < 2; ++side) {
        const double file = soundtest::Rms(music.data, side, first, last);
        ASSERT_GT(file, 0.05);
        EXPECT_NEAR(soundtest::Rms(heard, side, first, last), file * 0.05, file * 0.05 * 0.15) << side;
    }
    // Quiet at first: 25 ms into the fade the music is at 0.00015625 of its level.
    EXPECT_LT(soundtest::Rms(heard, 0, 0, kFramesPerUpdate), 0.0001);
}

TEST_F(GameMusic, WithAudioOffNothingIsHeard)
{
    WriteAudioOptions(false);
    std::vector<float> heard;
    const std::string out = Run(heard);
    EXPECT_NE(out.find(">>> PlaySound2D media/music/exploration_music.ogg 11\n"), std::string::npos);
    EXPECT_TRUE(std::all_of(heard.begin(), heard.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(GameMusic, TheDefaultOutputUnderXvfbIsSdlsDummyDriver)
{
    testsupport::ScopedChdir cd(work.Path());
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([](TeskGame& game, int frame) {
        if (frame == 2) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("Info: Orvane sound layer (output dummy) Version 67588 (10804) correctly loaded.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("FMOD"), std::string::npos);
}

} // namespace
