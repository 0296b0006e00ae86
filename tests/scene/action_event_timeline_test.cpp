// The action event timeline on its own: steps that start together or one after another, delays, walkers
// that arrive or overshoot, fades, missing characters and dialog steps with nothing to show.
#include "battle/GridTestSupport.h"
#include "scene/ActionEventTimeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using battletest::GridFixture;

namespace {

constexpr float kTimelineStep = 0.25f;   // exact in binary, so step ends fall on known frames

// A wait step runs its delay first, then its duration; waitForEnd decides whether the steps after
// it hold until it ends.
ActionEvent Wait(float duration, bool waitForEnd, float delay = 0.0f)
{
    ActionEvent e;
    e.m_type = ACTION_EVENT__WAIT;
    e.m_duration = duration;
    e.m_delay = delay;
    e.m_waitForEnd = waitForEnd;
    return e;
}

// A walk names its character by name id and has no duration: it ends when the character reaches
// destination.
ActionEvent Walk(const std::string& name, glm::vec3 destination, bool waitForEnd = true)
{
    ActionEvent e;
    e.m_type = ACTION_EVENT__MOVE_CHARACTER;
    e.m_characterNameId = name;
    e.m_destination = destination;
    e.m_waitForEnd = waitForEnd;
    return e;
}

// Always waits for its end, so a step added after a fade starts only once the fade's duration is
// over.
ActionEvent Fade(const std::string& name, bool fadeIn, float duration)
{
    ActionEvent e;
    e.m_type = ACTION_EVENT__FADE_CHARACTER;
    e.m_characterNameId = name;
    e.m_fadeIn = fadeIn;
    e.m_duration = duration;
    e.m_waitForEnd = true;
    return e;
}

struct TimelineFixture : GridFixture {
    // The timeline takes the address of this pointer, so the member must outlive the timeline; it
    // is declared before timeline, and members are initialized in declaration order.
    CharacterManager* managerPointer = &manager;
    std::vector<int> states;   // the game states the timeline set, in order
    // The callback records every game state the timeline sets, so tests can check the switch to
    // the timeline state on play and back to battle at the end.
    ActionEventTimeline timeline {&managerPointer, [this](int state) { states.push_back(state); }};
    std::string out;

    void SetUp() override
    {
        GridFixture::SetUp();
        // Walk steps need a grid to place characters on and to turn grid cells into world
        // positions.
        BuildFlat(5, 3);
    }

    void Play()
    {
        // The timeline reports through standard output; capturing around each call and appending
        // to out lets tests search the whole log later.
        testing::internal::CaptureStdout();
        timeline.Play();
        out += testing::internal::GetCapturedStdout();
    }
    void Frame(float dt = kTimelineStep)
    {
        testing::internal::CaptureStdout();
        timeline.Update(dt);
        out += testing::internal::GetCapturedStdout();
    }
    bool Started(int i) const { return timeline.GetEvent(i)->m_started; }
    bool Finished(int i) const { return timeline.GetEvent(i)->m_finished; }
    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        // Searching again from at + 1 also counts overlapping matches; text without part gives 0.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
};

} // namespace

TEST_F(TimelineFixture, StepsThatDoNotWaitStartTogetherAndTheLongestEndsIt)
{
    // None of the three waits for its end, so Play starts all of them: the 0.25 s step ends after
    // one frame, the 0.5 s step after two and the 1 s step after four, which ends the timeline.
    for (float duration : {0.5f, 1.0f, 0.25f}) {
        timeline.AddEvent(Wait(duration, false));
    }
    Play();
    EXPECT_NE(out.find("[ACTION TIMELINE] Starting to play the action timeline sequence. There are 3 action events "
                       "to play.\n"),
              std::string::npos);
    EXPECT_NE(out.find("[ACTION TIMELINE] Wait action event. Waiting 0.5 seconds.\n"), std::string::npos);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Started(i)) << i;
        EXPECT_NE(out.find("Starting the action event with index " + std::to_string(i) + "."), std::string::npos);
    }
    EXPECT_EQ(states, std::vector<int>({GAME_STATE__ACTION_EVENT_TIMELINE}));
    EXPECT_TRUE(timeline.m_running);

    Frame();
    EXPECT_TRUE(Finished(2));
    EXPECT_FALSE(Finished(0));
    Frame();
    Frame();
    EXPECT_TRUE(Finished(0));
    EXPECT_FALSE(Finished(1));
    EXPECT_EQ(Count(out, "Finished the action event timeline"), 0);
    Frame();   // 1 s: the longest ends, and the timeline with it
    EXPECT_EQ(Count(out, "[ACTION TIMELINE] Finished the action event timeline sequences!\n"), 1);
    EXPECT_FALSE(timeline.m_running);
    // On finishing, the timeline empties its step list and resets the current index, so it can be
    // filled again.
    EXPECT_EQ(timeline.GetEventCount(), 0);
    EXPECT_EQ(timeline.m_currentEvent, 0);
    EXPECT_EQ(states, std::vector<int>({GAME_STATE__ACTION_EVENT_TIMELINE, GAME_STATE__BATTLE}));

    // Idle and empty: a further update or play does nothing.
    Frame();
    // Play on an empty timeline returns false and sets no game state.
    EXPECT_FALSE(timeline.Play());
    EXPECT_EQ(states.size(), 2u);
}

TEST_F(TimelineFixture, AWaitingStepHoldsTheNextUntilTheFrameItEnds)
{
    timeline.AddEvent(Wait(0.5f, true));
    timeline.AddEvent(Wait(0.5f, true, 0.25f));   // its delay runs first, then its duration
    timeline.AddEvent(Wait(0.5f, false));
    Play();
    EXPECT_TRUE(Started(0));
    EXPECT_FALSE(Started(1));
    EXPECT_EQ(timeline.m_currentEvent, 0);

    // 0.25 s into the first step: the second still waits.
    Frame();
    EXPECT_FALSE(Started(1));
    Frame();   // 0.5 s: the first ends and the second starts in the same frame, its delay counting at once
    EXPECT_TRUE(Finished(0));
    EXPECT_TRUE(Started(1));
    // All 0.25 s of the frame went to the delay, which is now used up, leaving none for the
    // duration yet.
    EXPECT_FLOAT_EQ(timeline.GetEvent(1)->m_delay, 0.0f);
    EXPECT_FLOAT_EQ(timeline.GetEvent(1)->m_elapsed, 0.0f);
    EXPECT_FALSE(Started(2));
    EXPECT_EQ(timeline.m_currentEvent, 1);

    Frame();
    EXPECT_FLOAT_EQ(timeline.GetEvent(1)->m_elapsed, 0.25f);
    EXPECT_FALSE(Started(2));
    Frame();   // the second's 0.5 s are over: the third starts and runs in that frame
    EXPECT_TRUE(Finished(1));
    EXPECT_TRUE(Started(2));
    // The third was given the full 0.25 s of the frame in which it started.
    EXPECT_FLOAT_EQ(timeline.GetEvent(2)->m_elapsed, 0.25f);
    // The third's second 0.25 s frame completes its 0.5 s and ends the timeline.
    Frame();
    EXPECT_FALSE(timeline.m_running);
    EXPECT_EQ(states.back(), GAME_STATE__BATTLE);
}

TEST_F(TimelineFixture, AWalkerAcrossTheGridArrivesOnItsDestination)
{
    Player* walker = AddCharacter(0, 1);
    const glm::vec3 destination = tiles->GridToWorld(3, 1);
    timeline.AddEvent(Walk(walker->m_nameId, destination));
    Play();
    EXPECT_NE(out.find("[ACTION TIMELINE] Character movement action event.\n"), std::string::npos);
    int frames = 0;
    // At most 400 frames of 0.025 s (10 s), so a walker that never arrives fails the test instead
    // of hanging it.
    while (timeline.m_running && frames < 400) {
        // The manager moves the character and the timeline checks its arrival, so both advance by
        // the same step each frame.
        manager.Update(0.025f);
        Frame(0.025f);
        if (frames == 0) {
            // On its way: moving along +x, facing there, at the walking speed.
            EXPECT_TRUE(walker->m_moving);
            EXPECT_FLOAT_EQ(walker->m_speedTarget, 0.35f);
            EXPECT_FLOAT_EQ(walker->m_moveDirection.x, 1.0f);
            EXPECT_FLOAT_EQ(walker->m_facing.x, 1.0f);
        }
        ++frames;
    }
    ASSERT_FALSE(timeline.m_running) << "the walker never arrived";
    EXPECT_FLOAT_EQ(walker->m_position.x, destination.x);
    EXPECT_FLOAT_EQ(walker->m_position.z, destination.z);
    // Arrival also moves the start position to where the character stands.
    EXPECT_FLOAT_EQ(walker->m_startPosition.x, destination.x);
    EXPECT_FALSE(walker->m_moving);
    EXPECT_EQ(walker->m_speedFactor, 0.0f);
    EXPECT_EQ(walker->m_speedTarget, 0.0f);
}

TEST_F(TimelineFixture, AnOvershootingWalkerLandsOnTheDestinationWithAWarning)
{
    Player* walker = AddCharacter(0, 0);
    // Set by hand with an active path, so the test chooses each position and can check the path
    // flag is cleared at the end.
    walker->m_position = glm::vec3(1.0f, 0.4f, 1.0f);
    walker->m_pathActive = true;
    const glm::vec3 destination(3.0f, 0.0f, 1.2f);
    timeline.AddEvent(Walk(walker->m_nameId, destination));
    Play();
    Frame();
    EXPECT_TRUE(walker->m_moving);
    EXPECT_TRUE(timeline.m_running);
    // Near the end it slows down with the distance left.
    walker->m_position = glm::vec3(2.7f, 0.4f, 1.2f);
    Frame();
    // With 0.3 left, the target is the walking speed scaled by 0.3 / 0.6: 0.35 × 0.5 = 0.175.
    EXPECT_NEAR(walker->m_speedTarget, 0.35f * 0.3f / 0.6f, 1e-5f);
    EXPECT_TRUE(timeline.m_running);

    // One long frame carries it past the point, still far from it.
    walker->m_position = glm::vec3(3.5f, 0.4f, 1.2f);
    // A nonzero speed factor, so the check below shows that landing resets it to 0.
    walker->m_speedFactor = 0.3f;
    Frame();
    EXPECT_NE(out.find("WARNING " + walker->m_nameId +
                       " : During action event character movement, we have moved passed the destination location, "
                       "so overriding the normal waypoint distance check.\n"),
              std::string::npos);
    EXPECT_EQ(walker->m_position, glm::vec3(3.0f, 0.4f, 1.2f));   // its height kept
    EXPECT_EQ(walker->m_startPosition, walker->m_position);
    EXPECT_FALSE(walker->m_moving);
    EXPECT_FALSE(walker->m_pathActive);
    EXPECT_EQ(walker->m_speedFactor, 0.0f);
    EXPECT_EQ(walker->m_speedEaseTimer, 0.0f);
    EXPECT_FALSE(timeline.m_running);
}

TEST_F(TimelineFixture, AStepWithoutItsCharacterEndsAtOnceWithItsErrorLine)
{
    // Each case pairs a step naming a character that does not exist with the error line it must
    // print exactly once.
    const struct {
        ActionEvent event;
        const char* line;
    } cases[] = {
        {Walk("nobody", glm::vec3(2.0f, 0.0f, 2.0f)),
         "[ACTION TIMELINE] ERROR - Cannot find the character for character movement action event: nobody\n"},
        {Fade("nobody", true, 1.0f),
         "[ACTION TIMELINE] ERROR - Cannot find the character for character alpha action event: nobody\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared per case so the counts only see this case; the timeline itself empties when it
        // finishes, so no step carries over.
        out.clear();
        states.clear();
        timeline.AddEvent(c.event);
        timeline.AddEvent(Wait(0.25f, false));
        Play();
        // Both failing steps wait for their end, so the wait behind them has not started after
        // Play.
        EXPECT_FALSE(Started(1));
        Frame();
        EXPECT_EQ(Count(out, c.line), 1);
        // It ended in its first frame and let the next start, which ran in the same frame.
        EXPECT_FALSE(timeline.m_running);
        EXPECT_EQ(states.back(), GAME_STATE__BATTLE);
    }
}

TEST_F(TimelineFixture, FadesSetTheModelAlphaAlongTheirDuration)
{
    Player* ghost = AddCharacter(1, 1);
    const struct {
        bool fadeIn;
        float duration;
        float atStart;
        std::vector<float> frames;   // the alpha after each frame; the step ends with the last
    } cases[] = {
        {true, 0.5f, 0.0f, {0.5f, 1.0f}},
        {false, 0.75f, 1.0f, {2.0f / 3.0f, 1.0f / 3.0f, 0.0f}},
        {false, 0.6f, 1.0f, {1.0f - 0.25f / 0.6f, 1.0f - 0.5f / 0.6f, 0.0f}},   // overshoots: stays at 0
        {true, 0.0f, 0.0f, {1.0f}},   // no duration: at its end at once
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fadeIn << " " << c.duration);
        // A value that is neither 0 nor 1, so the check after Play shows the start value was set:
        // 0 for a fade-in, 1 for a fade-out.
        ghost->m_alpha = 0.3f;
        timeline.AddEvent(Fade(ghost->m_nameId, c.fadeIn, c.duration));
        // The previous case's timeline finished and emptied itself, so this Play runs only the new
        // fade.
        Play();
        EXPECT_EQ(ghost->m_alpha, c.atStart);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            ASSERT_TRUE(timeline.m_running) << i;
            Frame();
            EXPECT_NEAR(ghost->m_alpha, c.frames[i], 1e-5f) << i;
        }
        EXPECT_FALSE(timeline.m_running);
    }
}

TEST_F(TimelineFixture, LaterStepsDoNotActBeforeTheyStart)
{
    Player* walker = AddCharacter(0, 0);
    Player* faded = AddCharacter(2, 2);
    const glm::vec3 before = walker->m_position;
    timeline.AddEvent(Wait(0.5f, true));
    // The walk does not wait for its end, so the fade behind it starts in the same frame as the
    // walk.
    timeline.AddEvent(Walk(walker->m_nameId, tiles->GridToWorld(4, 0), false));
    timeline.AddEvent(Fade(faded->m_nameId, false, 0.25f));
    Play();
    Frame();
    // 0.25 s into the 0.5 s wait, nothing behind it has moved, faded or counted time.
    EXPECT_FALSE(walker->m_moving);
    EXPECT_EQ(walker->m_position, before);
    EXPECT_EQ(faded->m_alpha, 1.0f);
    EXPECT_EQ(timeline.GetEvent(2)->m_elapsed, 0.0f);
    Frame();   // the wait ends: the walk and the fade start together
    EXPECT_TRUE(walker->m_moving);
    EXPECT_TRUE(Started(2));
}

TEST_F(TimelineFixture, ADialogStepWithNothingToShowEndsAtOnce)
{
    ActionEvent dialog;
    dialog.m_type = ACTION_EVENT__DIALOG;
    // A dialog file for which the timeline finds no lines to show.
    dialog.m_dialogFile = "dialog/timeline_missing";
    dialog.m_waitForEnd = true;
    timeline.AddEvent(dialog);
    timeline.AddEvent(Wait(0.25f, true));
    Play();
    EXPECT_NE(out.find("[ACTION TIMELINE] Play dialog action event. Dialog filename - dialog/timeline_missing\n"),
              std::string::npos);
    EXPECT_NE(out.find("[ACTION TIMELINE] ERROR - The dialog action event has no dialog lines to show: "
                       "dialog/timeline_missing\n"),
              std::string::npos);
    // The game never entered the dialog state, and the wait behind the step started with it.
    EXPECT_EQ(states, std::vector<int>({GAME_STATE__ACTION_EVENT_TIMELINE}));
    EXPECT_TRUE(Finished(0));
    EXPECT_TRUE(Started(1));
    // The wait still needs its 0.25 s frame before the timeline ends.
    Frame();
    EXPECT_FALSE(timeline.m_running);
}

TEST_F(TimelineFixture, StepsAreAddedClearedAndRefusedWhilePlaying)
{
    // A step carrying leftover run state; AddEvent must store it with started, finished, elapsed
    // and offset reset.
    ActionEvent used = Wait(0.25f, true);
    used.m_started = true;
    used.m_finished = true;
    used.m_elapsed = 3.0f;
    used.m_lastOffset = glm::vec3(1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(timeline.AddEvent(used));
    const ActionEvent* added = timeline.GetEvent(0);
    ASSERT_NE(added, nullptr);
    EXPECT_FALSE(added->m_started);
    EXPECT_FALSE(added->m_finished);
    EXPECT_EQ(added->m_elapsed, 0.0f);
    EXPECT_EQ(added->m_lastOffset, glm::vec3(0.0f));
    // An index past the end or below zero gives null.
    EXPECT_EQ(timeline.GetEvent(1), nullptr);
    EXPECT_EQ(timeline.GetEvent(-1), nullptr);

    Play();
    testing::internal::CaptureStdout();
    // While running, AddEvent refuses the step with a warning and leaves the count unchanged.
    EXPECT_FALSE(timeline.AddEvent(Wait(1.0f, false)));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[ACTION TIMELINE] WARNING - Cannot add an action event while the timeline is playing.\n");
    EXPECT_EQ(timeline.GetEventCount(), 1);

    // Clear empties the list even while the timeline runs.
    timeline.Clear();
    EXPECT_EQ(timeline.GetEventCount(), 0);
}
