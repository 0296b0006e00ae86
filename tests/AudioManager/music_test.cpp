// The game object's music: the three starts, the fade-in and fade-out, the per-frame volume with
// the music and all-audio switches, the listener and the one sound-system update per frame, over the
// recording sound system.
#include "game/TeskGame.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/RecordingSoundSystem.h"
#include "core/Camera.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Each UpdateAudio call advances the music by this step, so 40 frames make 1 s and 100 frames make
// 2.5 s, which is past the 2 s exploration and placement fades.
constexpr float kFrame = 0.025f;

class MusicTest : public ::testing::Test {
protected:
    // m_dir is declared before m_chdir, so the temporary directory exists before the test changes
    // into it and the relative media paths resolve there.
    MusicTest()
        : m_chdir(m_dir.Path())
    {
    }

    void SetUp() override
    {
        // The factory must be set before StartUp so that StartUp builds the recording system;
        // m_system keeps a non-owning pointer to it while the manager owns it.
        m_audio->m_systemFactory = [this](std::unique_ptr<SoundSystem>& system) {
            auto recording = std::make_unique<RecordingSoundSystem>();
            m_system = recording.get();
            system = std::move(recording);
            return SOUND_RESULT__OK;
        };
        // The console output of start-up and of the switches is captured and thrown away so it
        // cannot leak into what a test later compares.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_audio->StartUp(false);
        m_audio->SetAllAudioEnabled(true);
        m_audio->SetMusicEnabled(true);
        // With the volume at 100, a finished fade gives a channel volume of 100 / 1000 = 0.1.
        m_audio->SetMusicVolume(100.0f);
        testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
    }

    void TearDown() override
    {
        // The manager outlives the test: it lets go of the recording system.
        m_audio->m_channelData.clear();
        m_audio->m_soundCache.clear();
        m_audio->m_system.reset();
        // Clearing the factory makes the next start-up outside these tests choose its own sound
        // system.
        m_audio->m_systemFactory = nullptr;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            m_game.UpdateAudio(kFrame);
        }
    }

    // Starts a music with its console line swallowed.
    template <typename Start>
    std::string Quietly(Start start)
    {
        testing::internal::CaptureStdout();
        start();
        return testing::internal::GetCapturedStdout();
    }

    // Both lookups use at(), so they throw if the game's handle has no entry in the recording
    // system; call them only while a channel or sound exists.
    float MusicVolume() const { return m_system->m_channels.at(m_game.m_musicChannel.id).volume; }
    std::string MusicPath() const { return m_system->m_sounds.at(m_game.m_musicSound.id).path; }

    testsupport::ScopedTempDir m_dir;
    testsupport::ScopedChdir m_chdir;
    AudioManager* m_audio = AudioManager::GetInstance();
    RecordingSoundSystem* m_system = nullptr;
    TeskGame m_game;
};

TEST_F(MusicTest, AFinishedFadeInPlaysAtATenthOfTheMusicVolume)
{
    // The same game object is used for both volumes, so the second pass also checks that a second
    // start replaces the first music.
    for (const float volume : {100.0f, 50.0f}) {
        SCOPED_TRACE(volume);
        m_audio->SetMusicVolume(volume);
        const std::string out = Quietly([this] { m_game.PlayExplorationMusic(); });
        EXPECT_EQ(out, ">>> PlaySound2D media/music/exploration_music.ogg 11\n");
        EXPECT_EQ(MusicPath(), "media/music/exploration_music.ogg");
        EXPECT_EQ(m_system->m_sounds.at(m_game.m_musicSound.id).mode, kSoundModeLoopNormal);
        EXPECT_EQ(MusicVolume(), 0.0f);   // silent until the first update
        Frames(100);
        EXPECT_EQ(m_game.m_musicFadeLevel, 1.0f);
        EXPECT_FLOAT_EQ(MusicVolume(), volume / 1000.0f);
    }
}

TEST_F(MusicTest, OneFrameIntoTheExplorationFadeInTheLevelIsTheSquareOfTheTimeShare)
{
    Quietly([this] { m_game.PlayExplorationMusic(); });
    EXPECT_TRUE(m_game.m_musicFadeActive);
    EXPECT_TRUE(m_game.m_musicFadeIn);
    EXPECT_EQ(m_game.m_musicFadeDuration, 2.0f);
    // One frame is 0.025 / 2 = 0.0125 of the fade; squared, that gives 0.00015625. Times the 0.1
    // volume scale, that gives 0.000015625.
    Frames(1);
    EXPECT_FLOAT_EQ(m_game.m_musicFadeLevel, 0.00015625f);
    EXPECT_FLOAT_EQ(MusicVolume(), 0.000015625f);
}

TEST_F(MusicTest, AFadeOutRunsFromFullLevelEvenMidwayThroughAFadeIn)
{
    Quietly([this] { m_game.PlayPlacementMusic(); });
    // 40 frames is 1 s, half the placement fade, and 0.5 squared gives 0.25.
    Frames(40);
    EXPECT_NEAR(m_game.m_musicFadeLevel, 0.25f, 1e-5f);
    m_game.FadeOutMusic();
    EXPECT_EQ(m_game.m_musicFadeLevel, 1.0f);
    EXPECT_EQ(m_game.m_musicFadeDuration, 2.0f);
    Frames(1);
    // After a fade-out starts, the level after time share t is (1 - t) squared. Here t is one
    // frame of 2 s, which is 0.0125.
    EXPECT_FLOAT_EQ(m_game.m_musicFadeLevel, (1.0f - 0.0125f) * (1.0f - 0.0125f));
    Frames(100);
    EXPECT_EQ(m_game.m_musicFadeLevel, 0.0f);
    EXPECT_EQ(MusicVolume(), 0.0f);
    // The silent stream plays on until the next music.
    EXPECT_TRUE(m_system->m_channels.at(m_game.m_musicChannel.id).playing);
    EXPECT_EQ(m_system->CountCalls("ChannelStop"), 0);
}

TEST_F(MusicTest, AFadeOutBeforeAnyMusicChangesNothing)
{
    // With no music, the fade fields keep their defaults, including a duration of 1 s, and no
    // channel volume is ever set.
    m_game.FadeOutMusic();
    Frames(3);
    EXPECT_FALSE(m_game.m_musicFadeActive);
    EXPECT_FALSE(m_game.m_musicFadeIn);
    EXPECT_EQ(m_game.m_musicFadeLevel, 0.0f);
    EXPECT_EQ(m_game.m_musicFadeElapsed, 0.0f);
    EXPECT_EQ(m_game.m_musicFadeDuration, 1.0f);
    EXPECT_EQ(m_system->CountCalls("ChannelSetVolume"), 0);
}

TEST_F(MusicTest, BattleMusicFollowsTheZoneAndTheExactMapName)
{
    struct Case {
        int zone;
        const char* map;
        const char* path;
    };
    // Only zone 1 with the exact, case-sensitive name "map2" picks the forest track. "Map2",
    // "map2x" and "map1" fall back to grass, and zones 2 and 4 have their own tracks.
    const Case cases[] = {
        {1, "map2", "media/music/battle_forest.ogg"}, {1, "Map2", "media/music/battle_grass.ogg"},
        {1, "map2x", "media/music/battle_grass.ogg"}, {1, "map1", "media/music/battle_grass.ogg"},
        {2, "map2", "media/music/battle_sand.ogg"},   {4, "map5", "media/music/battle_cave.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.map);
        m_game.m_mapName = c.map;
        const SoundHandle previous = m_game.m_musicSound;
        Quietly([&] { m_game.PlayBattleMusic(c.zone); });
        EXPECT_EQ(MusicPath(), c.path);
        EXPECT_EQ(m_game.m_musicFadeDuration, 8.0f);
        // The first case has no earlier sound, so the release check runs only from the second case
        // on.
        if (previous) {
            EXPECT_TRUE(m_system->m_sounds.at(previous.id).released);
        }
    }
}

TEST_F(MusicTest, BattlesWithoutMusicStopThePlacementMusicAndLeaveSilence)
{
    // Zones 3 and 0 have no battle track. Ten frames of placement music first give a partly faded
    // level that must survive unchanged.
    for (const int zone : {3, 0}) {
        SCOPED_TRACE(zone);
        Quietly([this] { m_game.PlayPlacementMusic(); });
        Frames(10);
        const ChannelHandle placement = m_game.m_musicChannel;
        const SoundHandle sound = m_game.m_musicSound;
        const float level = m_game.m_musicFadeLevel;
        const std::string out = Quietly([&] { m_game.PlayBattleMusic(zone); });
        EXPECT_EQ(out, "");
        EXPECT_FALSE(m_system->m_channels.at(placement.id).playing);
        EXPECT_TRUE(m_system->m_sounds.at(sound.id).released);
        EXPECT_FALSE(m_game.m_musicChannel);
        EXPECT_FALSE(m_game.m_musicSound);
        // The fade state stays as the placement music left it.
        EXPECT_EQ(m_game.m_musicFadeLevel, level);
        EXPECT_EQ(m_game.m_musicFadeDuration, 2.0f);
        // Running frames with no channel or sound checks that the update tolerates empty handles.
        Frames(10);
    }
}

TEST_F(MusicTest, MusicOrAllAudioOffSilencesTheMusicUntilTheNextFrameAfterItComesBack)
{
    Quietly([this] { m_game.PlayExplorationMusic(); });
    Frames(100);
    AudioManager* audio = m_audio;
    const std::function<void(bool)> switches[] = {
        [audio](bool on) { audio->SetMusicEnabled(on); },
        [audio](bool on) { audio->SetAllAudioEnabled(on); },
    };
    for (const auto& setter : switches) {
        // Stdout stays captured while the switches flip, so whatever they print is swallowed.
        testing::internal::CaptureStdout();
        setter(false);
        // One frame with the switch off brings the volume to zero, but the channel keeps playing
        // rather than being stopped.
        Frames(1);
        EXPECT_EQ(MusicVolume(), 0.0f);
        EXPECT_TRUE(m_system->m_channels.at(m_game.m_musicChannel.id).playing);
        setter(true);
        testing::internal::GetCapturedStdout();
        // The volume returns only once a frame has run after the switch comes back on.
        Frames(1);
        EXPECT_FLOAT_EQ(MusicVolume(), 0.1f);
    }
}

TEST_F(MusicTest, AStreamThatFailsLeavesNoChannelButStartsTheFade)
{
    // The recording system refuses to open this path, which gives the "File not found" error line.
    m_system->m_unopenablePaths.insert("media/music/exploration_music.ogg");
    const std::string out = Quietly([this] { m_game.PlayExplorationMusic(); });
    EXPECT_NE(out.find("Orvane sound layer error! (1) File not found. (media/music/exploration_music.ogg)\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(m_game.m_musicChannel);
    EXPECT_FALSE(m_game.m_musicSound);
    EXPECT_TRUE(m_game.m_musicFadeActive);
    // The fade level still rises with no channel to apply it to, and no ChannelSetVolume call is
    // made.
    Frames(2);
    EXPECT_EQ(m_system->CountCalls("ChannelSetVolume"), 0);
    EXPECT_GT(m_game.m_musicFadeLevel, 0.0f);
}

TEST_F(MusicTest, AStreamWhosePlayFailedIsReleasedByTheNextMusic)
{
    // Opening succeeds but playing fails, which leaves a sound handle with no channel.
    m_system->m_failingCalls["PlaySound"] = SOUND_RESULT__ERR_CHANNEL_ALLOC;
    Quietly([this] { m_game.PlayExplorationMusic(); });
    const SoundHandle orphan = m_game.m_musicSound;
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(m_game.m_musicChannel);
    m_system->m_failingCalls.clear();
    Quietly([this] { m_game.PlayPlacementMusic(); });
    EXPECT_TRUE(m_system->m_sounds.at(orphan.id).released);
    EXPECT_EQ(MusicPath(), "media/music/placement_music.ogg");
}

TEST_F(MusicTest, EachFrameSetsTheListenerFromTheCameraAndUpdatesTheSystemOnce)
{
    Camera camera(nullptr);
    camera.m_position = glm::vec3(1.0f, 2.0f, 3.0f);
    // The forward vector has length 2, so the listener's forward comes out as 0 0 -1. Forward x
    // right is 0 -3 0, which is reported as 0 -1 0, so the up vector is normalised too.
    camera.m_forward = glm::vec3(0.0f, 0.0f, -2.0f);
    camera.m_right = glm::vec3(3.0f, 0.0f, 0.0f);
    m_game.m_camera = &camera;
    // The count taken before the frames excludes any updates made during SetUp.
    const int updates = m_system->m_updates;
    Frames(3);
    // The pointer is cleared before the local camera goes out of scope.
    m_game.m_camera = nullptr;
    EXPECT_EQ(m_system->m_updates, updates + 3);
    // Position, forward (normalised) and up = forward x right.
    EXPECT_EQ(m_system->m_calls.back(), "Update");
    EXPECT_EQ(m_system->m_calls[m_system->m_calls.size() - 2], "Set3DListenerAttributes 0 1 2 3 0 0 -1 0 -1 0");
}

} // namespace
