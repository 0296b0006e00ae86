// The scene player on its own: when events fire, when playback ends, text pop-ups held in place, and
// the intro dialog's file name.
#include "scene/SceneSequencer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct RecordingSceneSink : SceneEventSink {
    std::vector<int32_t> fired;
    std::vector<float> firedAt;
    SceneSequencer* sequencer = nullptr;
    std::function<void(SceneEvent&)> onFire;
    void FireSceneEvent(SceneEvent& event) override
    {
        fired.push_back(event.m_type);
        firedAt.push_back(sequencer ? sequencer->m_clock : 0.0f);
        if (onFire) {
            onFire(event);
        }
    }
};

struct SceneSequencerTest : testing::Test {
    RecordingSceneSink sink;
    SceneSequencer sequencer {&sink};
    void SetUp() override { sink.sequencer = &sequencer; }
};

TEST_F(SceneSequencerTest, AnEventAtStartZeroFiresOnTheFirstUpdateWithTime)
{
    sequencer.AddEvent(0.0f, 1.0f, 0.0f, SCENE_EVENT__HOLD);
    sequencer.Update(0.1f);   // not playing yet
    sequencer.Play();
    EXPECT_TRUE(sink.fired.empty());
    sequencer.Update(0.0f);   // the clock has not passed the start
    EXPECT_TRUE(sink.fired.empty());
    sequencer.Update(0.001f);
    EXPECT_EQ(sink.fired, std::vector<int32_t> {SCENE_EVENT__HOLD});
    sequencer.Update(0.1f);   // once only
    EXPECT_EQ(sink.fired.size(), 1u);
}

TEST_F(SceneSequencerTest, EventsFireInListOrderAndPlaybackEndsWhenAllHaveRunOut)
{
    // Listed out of time order: a frame fires the due events in list order.
    sequencer.AddEvent(0.1f, 0.5f, 0.0f, SCENE_EVENT__WORLD_FADE_IN);
    sequencer.AddEvent(0.0f, 2.0f, 0.0f, SCENE_EVENT__HOLD);
    sequencer.AddEvent(0.0f, 0.5f, 1.0f, static_cast<SceneEventType>(99));   // no effect: counts to the end
    sequencer.Play();
    sequencer.Update(0.25f);
    EXPECT_EQ(sink.fired, (std::vector<int32_t> {SCENE_EVENT__WORLD_FADE_IN, SCENE_EVENT__HOLD, 99}));

    int frames = 1;
    while (sequencer.IsPlaying() && frames < 1000) {
        sequencer.Update(0.25f);
        ++frames;
    }
    // 2 s of HOLD: the eighth frame of 0.25 s reaches the end and stops.
    EXPECT_EQ(frames, 8);
    EXPECT_FLOAT_EQ(sequencer.m_clock, 2.0f);
    // The fired events stay until cleared; a new Play fires them again.
    EXPECT_EQ(sequencer.m_events.size(), 3u);
    sequencer.Play();
    sequencer.Update(0.25f);
    EXPECT_EQ(sink.fired.size(), 6u);
}

TEST_F(SceneSequencerTest, AnEmptySequenceStopsAtItsFirstUpdate)
{
    sequencer.Play();
    EXPECT_TRUE(sequencer.IsPlaying());
    sequencer.Update(0.025f);
    EXPECT_FALSE(sequencer.IsPlaying());
}

TEST_F(SceneSequencerTest, ClearKeepsTheClockAndAnEffectMayReplaceTheSequence)
{
    sequencer.AddEvent(0.0f, 1.0f, 0.0f, SCENE_EVENT__HOLD);
    sequencer.AddEvent(0.0f, 1.0f, 0.0f, SCENE_EVENT__BANNER_IN);
    sequencer.Play();
    sequencer.Update(0.5f);
    sequencer.Clear();
    EXPECT_TRUE(sequencer.IsPlaying());
    EXPECT_FLOAT_EQ(sequencer.m_clock, 0.5f);
    EXPECT_TRUE(sequencer.m_events.empty());

    // The first event's effect builds a new sequence: the rest of the old list is gone, the new one
    // fires from its own clock.
    sink.fired.clear();
    sequencer.AddEvent(0.0f, 1.0f, 0.0f, SCENE_EVENT__FRONTEND);
    sequencer.AddEvent(0.0f, 1.0f, 0.0f, SCENE_EVENT__BANNER_OUT);
    sequencer.Play();
    sink.onFire = [this](SceneEvent& event) {
        if (event.m_type == SCENE_EVENT__FRONTEND) {
            sequencer.Clear();
            sequencer.AddEvent(0.5f, 1.0f, 0.0f, SCENE_EVENT__BATTLE_MAP);
            sequencer.Play();
        }
    };
    sequencer.Update(0.1f);
    EXPECT_EQ(sink.fired, std::vector<int32_t> {SCENE_EVENT__FRONTEND});
    sequencer.Update(0.6f);
    EXPECT_EQ(sink.fired, (std::vector<int32_t> {SCENE_EVENT__FRONTEND, SCENE_EVENT__BATTLE_MAP}));
}

TEST_F(SceneSequencerTest, ATextPopUpIsHeldInPlaceAfterItsFloatingText)
{
    SceneEvent* text = sequencer.AddEvent(0.5f, 1.0f, 2.0f, SCENE_EVENT__TEXT_POPUP, glm::vec3(0.0f),
                                          glm::vec3(0.0f), "VICTORY", 40.0f, 2.0f);
    sequencer.AddEvent(0.0f, 0.4f, 0.0f, SCENE_EVENT__HOLD);
    sequencer.Play();
    const struct {
        float clock;
        bool held;
    } cases[] = {{0.6f, false}, {1.4f, false}, {1.6f, true}, {3.4f, true}, {3.6f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        sequencer.Update(c.clock - sequencer.m_clock);
        EXPECT_EQ(text->IsTextHeldAt(sequencer.m_clock), c.held);
        EXPECT_EQ(sequencer.GetHeldTexts().size(), c.held ? 1u : 0u);
    }
    // The pop-up ran to 3.5 s, so playback has ended with it.
    EXPECT_FALSE(sequencer.IsPlaying());
}

TEST(IntroDialogName, OneOfThreePerMapAndOnlyForPlainMapNames)
{
    const struct {
        const char* map;
        uint32_t random;
        const char* name;
    } cases[] = {
        {"map2", 0u, "maps/map2/intro_dialog1.ini"},
        {"map2", 1u, "maps/map2/intro_dialog2.ini"},
        {"grass_field-3", 5u, "maps/grass_field-3/intro_dialog3.ini"},
        {"map2", 0xFFFFFFFFu, "maps/map2/intro_dialog1.ini"},
        {"../config", 0u, ""},
        {"map2/../../x", 1u, ""},
        {"", 2u, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(MakeIntroDialogName(c.map, c.random), c.name);
    }
}

} // namespace
