// The character viewer's walk through the collection, through the frame update: by hand (a recording
// pass waits for the shown Kobit's emote), on a timer or every frame; the timestamps file a pass
// writes at its end; the record's outline, drawn only while the viewer walks by hand; and the spare part
// the timed walk draws outlined and lit.
#include "ViewerInGame.h"

#include "render/QbtModel.h"
#include "render/RecordingModelDraws.h"
#include "scene/SceneSequencer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <filesystem>
#include <sstream>

namespace {

struct ViewerPass : gametest::ViewerInGame {
    void SetUp() override
    {
        ViewerInGame::SetUp();
        for (int id = 0; id < 4; ++id) {
            AddRecord(id);
        }
        MakeViewerModel();
    }
    LumexBuddyRecord& Record(int id) { return *game.m_lumexBuddyDatabase->FindRecord(id); }
    void StartRecordingPass()
    {
        SceneEvent event;
        event.m_type = SCENE_EVENT__KOBIT_MODEL;
        game.FireSceneEvent(event);
    }
    void ExpectIntroValues()
    {
        const LumexBuddy& m = *game.m_lumexBuddy;
        EXPECT_TRUE(m.m_autoEmote);
        EXPECT_FALSE(m.m_autoEmoteDone);
        EXPECT_FLOAT_EQ(m.m_autoEmoteDelay, 0.5f);
        EXPECT_FLOAT_EQ(m.m_autoEmoteAfterDelay, 0.4f);
        EXPECT_FALSE(m.m_autoEmoteStarted);
        EXPECT_FALSE(m.m_emoteFinished);
    }
};

} // namespace

TEST_F(ViewerPass, ByHandARecordingPassWaitsForTheShownKobitsEmote)
{
    // Not recording: nothing moves, not even the clock.
    game.m_viewerClock = 3.0f;
    for (int i = 0; i < 10; ++i) {
        Frame();
    }
    EXPECT_EQ(game.m_viewerIndex, 0);
    EXPECT_EQ(game.m_viewerClock, 3.0f);

    // The pass starts at record 0 at clock 0, whatever an earlier pass left.
    Record(0).m_emote = LUMEX_BUDDY_EMOTE__LOOKING_AROUND;   // seconds long
    Record(1).m_emote = LUMEX_BUDDY_EMOTE__NONE;             // starts nothing, never reports done
    game.m_viewerStartTimes.assign(kLumexBuddyCollectionSize, 7.0f);
    game.m_viewerIndex = 3;
    StartRecordingPass();
    EXPECT_TRUE(game.m_viewerRecording);
    EXPECT_EQ(game.m_viewerIndex, 0);
    EXPECT_EQ(game.m_viewerClock, 0.0f);
    EXPECT_EQ(game.m_viewerStartTimes[0], 0.0f);
    EXPECT_EQ(game.m_lumexBuddy->m_record, &Record(0));
    ExpectIntroValues();

    for (int i = 0; i < 40; ++i) {
        Frame();
    }
    EXPECT_EQ(game.m_viewerIndex, 0);
    EXPECT_NEAR(game.m_viewerClock, 1.0f, 1e-4f);
    game.m_lumexBuddy->m_autoEmoteDone = true;
    Frame();
    EXPECT_EQ(game.m_viewerIndex, 1);
    EXPECT_NEAR(game.m_viewerEndTimes[0], game.m_viewerStartTimes[0] + 1.0f, 1e-4f);
    EXPECT_EQ(game.m_viewerStartTimes[1], game.m_viewerEndTimes[0]);

    // Record 1's emote starts nothing: it moves on once its emote was due (after 0.5 s).
    int frames = 0;
    while (game.m_viewerIndex == 1 && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(game.m_viewerIndex, 2);
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 24);
}

TEST_F(ViewerPass, TimedAndEveryFrameModesMoveOnWithoutRecording)
{
    game.m_lumexBuddyDatabase->m_advanceMode = 1;
    const struct {
        float timer;
        int index;
        float timerAfter;
    } timed[] = {{0.125f, 0, 0.15f}, {0.15f, 1, 0.0f}, {0.13f, 1, 0.0f}};
    int index = 0;
    for (const auto& t : timed) {
        SCOPED_TRACE(t.timer);
        game.m_viewerAdvanceTimer = t.timer;
        Frame();
        index += t.index;
        EXPECT_EQ(game.m_viewerIndex, index);
        EXPECT_NEAR(game.m_viewerAdvanceTimer, t.timerAfter, 1e-5f);
    }
    const float clock = game.m_viewerClock;
    EXPECT_NEAR(clock, 0.075f, 1e-5f);   // the clock runs in every mode but the manual one

    // Any other mode: every frame, stopping at the last record; no pass, no file.
    game.m_lumexBuddyDatabase->m_advanceMode = 2;
    game.m_viewerIndex = 9997;
    for (int i = 0; i < 4; ++i) {
        Frame();
    }
    EXPECT_EQ(game.m_viewerIndex, 9999);
    EXPECT_FALSE(std::filesystem::exists(work.Path() / "media/assets/lumexbuddiestimestamps.ini"));
}

TEST_F(ViewerPass, ThePassEndsPastTheLastRecordAndWritesItsTimestampsOnce)
{
    game.m_viewerClock = 9.0f;
    game.m_viewerStartTimes.assign(kLumexBuddyCollectionSize, 7.0f);
    StartRecordingPass();
    game.m_lumexBuddyDatabase->m_advanceMode = 2;
    game.m_viewerIndex = 9998;
    testing::internal::CaptureStdout();
    Frame();
    EXPECT_EQ(game.m_viewerIndex, 9999);
    EXPECT_TRUE(game.m_viewerRecording);
    Frame();
    EXPECT_EQ(game.m_viewerIndex, 9999);
    EXPECT_FALSE(game.m_viewerRecording);
    for (int i = 0; i < 5; ++i) {
        Frame();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string line = "Exporting Lumex buddy timestamps to file: media/assets/lumexbuddiestimestamps.ini\n";
    EXPECT_NE(out.find(line), std::string::npos);
    EXPECT_EQ(out.find(line), out.rfind(line));   // once
    EXPECT_EQ(game.m_viewerIndex, 9999);

    std::istringstream file(TimestampsFile());
    std::vector<std::string> lines;
    for (std::string l; std::getline(file, l);) {
        lines.push_back(l);
    }
    ASSERT_EQ(lines.size(), 40002u);
    EXPECT_EQ(lines[0], "numLumexBuddyTimestamps: 10000");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "(0): index: 0");
    EXPECT_EQ(lines[3], "(0): startTime: 0");   // the pass started record 0 at 0
    EXPECT_EQ(lines[5], "");
    EXPECT_EQ(lines[6], "(1): index: 1");
    EXPECT_EQ(lines[40000 - 4 + 2], "(9999): index: 9999");
    EXPECT_EQ(lines[40000 - 4 + 4], "(9999): endTime: 0.025");
    EXPECT_EQ(lines[40001], "");
}

TEST_F(ViewerPass, TimestampsKeepSixDigitsAndAFailedWriteKeepsTheLastFile)
{
    game.m_viewerStartTimes.assign(kLumexBuddyCollectionSize, 0.0f);
    game.m_viewerEndTimes.assign(kLumexBuddyCollectionSize, 0.0f);
    game.m_viewerStartTimes[3] = 1234.567f;
    game.m_viewerEndTimes[3] = 0.125f;
    testing::internal::CaptureStdout();
    game.ExportLumexBuddyTimestamps();
    testing::internal::GetCapturedStdout();
    const std::string written = TimestampsFile();
    EXPECT_NE(written.find("\n(3): startTime: 1234.57\n(3): endTime: 0.125\n\n(4): index: 4\n"), std::string::npos);

    // The temporary file cannot be made: one error line, and the last file stays whole.
    std::filesystem::create_directory(work.Path() / "media/assets/lumexbuddiestimestamps.ini.tmp");
    game.m_viewerStartTimes[3] = 2.5f;
    testing::internal::CaptureStdout();
    game.ExportLumexBuddyTimestamps();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ERROR] Cannot export Lumex buddy timestamps to file: media/assets/lumexbuddiestimestamps.ini"),
              std::string::npos)
        << out;
    EXPECT_EQ(TimestampsFile(), written);
}

TEST_F(ViewerPass, TheRecordsOutlineShowsOnlyWhileTheViewerWalksByHand)
{
    Record(1).m_outline = 2;
    game.m_viewerIndex = 1;
    game.m_lumexBuddy->SetFromRecord(1);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        game.m_lumexBuddyDatabase->m_advanceMode = static_cast<uint8_t>(mode);
        RecordingModelDraws log;
        game.RenderViewerModel();
        size_t outlines = 0;   // in the record's white; the timed walk's spare part has a black one
        for (const ModelDraw& d : log.Draws()) {
            outlines += d.pass == MODEL_PASS__OUTLINE && d.outlineColour == glm::vec4(1.0f);
        }
        if (mode == 0) {
            EXPECT_GT(outlines, 0u);
        } else {
            EXPECT_EQ(outlines, 0u);
        }
    }
}

TEST_F(ViewerPass, TheTimedWalkDrawsTheSparePartOutlinedInBlackThenLit)
{
    Record(2).m_heldItem = 1;   // a diamond fills the slot after the floor tile
    game.m_viewerIndex = 2;
    game.m_lumexBuddy->SetFromRecord(2);
    const LumexBuddy& model = *game.m_lumexBuddy;
    const QbtModel* spare = model.m_heldItemModel.get();
    ASSERT_NE(spare, nullptr);
    const glm::mat4 matrix = glm::scale(model.m_modelMatrix, glm::vec3(model.m_scale));
    using Kind = RecordingModelDraws::Kind;
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        game.m_lumexBuddyDatabase->m_advanceMode = static_cast<uint8_t>(mode);
        RecordingModelDraws log;
        game.RenderViewerModel();
        const std::vector<RecordingModelDraws::Event>& events = log.m_events;
        size_t outline = events.size();
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == RecordingModelDraws::DRAW && events[i].draw.model == spare &&
                events[i].draw.matrix == matrix) {
                outline = i;
                break;
            }
        }
        if (mode != 1) {
            EXPECT_EQ(outline, events.size());   // only the timed walk draws it at the model's scale
            continue;
        }
        // Last of the pass: the states, the black outline, the states back, the lit draw.
        ASSERT_EQ(outline + 4, events.size() - 1);
        ASSERT_GE(outline, 3u);
        const struct {
            Kind kind;
            int value;
        } expected[] = {{RecordingModelDraws::STENCIL_FUNC, STENCIL_TEST__NOT_EQUAL},
                        {RecordingModelDraws::STENCIL_MASK, 0},
                        {RecordingModelDraws::DEPTH_TEST, 0},
                        {RecordingModelDraws::DRAW, MODEL_PASS__OUTLINE},
                        {RecordingModelDraws::STENCIL_MASK, 0xFF},
                        {RecordingModelDraws::DEPTH_TEST, 1},
                        {RecordingModelDraws::STENCIL_FUNC, STENCIL_TEST__ALWAYS},
                        {RecordingModelDraws::DRAW, MODEL_PASS__LIT}};
        for (size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(i);
            const RecordingModelDraws::Event& e = events[outline - 3 + i];
            ASSERT_EQ(e.kind, expected[i].kind);
            switch (e.kind) {
            case RecordingModelDraws::STENCIL_FUNC:
                EXPECT_EQ(e.test, expected[i].value);
                EXPECT_EQ(e.reference, 500);
                EXPECT_EQ(e.mask, 0xFFu);
                break;
            case RecordingModelDraws::STENCIL_MASK: EXPECT_EQ(e.mask, static_cast<uint32_t>(expected[i].value)); break;
            case RecordingModelDraws::DEPTH_TEST: EXPECT_EQ(e.on, expected[i].value != 0); break;
            case RecordingModelDraws::DRAW:
                EXPECT_EQ(e.draw.pass, expected[i].value);
                EXPECT_EQ(e.draw.model, spare);
                EXPECT_EQ(e.draw.matrix, matrix);
                break;
            }
        }
        EXPECT_EQ(events[outline].draw.outlineColour, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_FLOAT_EQ(events[outline].draw.outlineRatio, 0.075f);
    }
}
