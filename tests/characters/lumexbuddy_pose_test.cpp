// The character model's frame: the part composition, breathing, hover, blinking and the auto emote,
// the look-around and the emotes' phase clocks, over the build's part files without a GPU.
#include "LumexBuddyTestSupport.h"

#include "animation/PartRotation.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

using namespace lumextest;

namespace {

// Builds a pure translation matrix. The tests use it for expected rest offsets, and they write it
// into slots as a non-identity marker so they can see whether a frame overwrote them.
glm::mat4 Translate(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

::testing::AssertionResult Near(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-4f)
{
    // glm matrices are column-major, so m[c][r] is column c, row r. The test is negated so that a
    // NaN entry, for which <= is false, reports a failure rather than passing.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!(std::fabs(actual[c][r] - expected[c][r]) <= tolerance)) {
                return ::testing::AssertionFailure() << "column " << c << " row " << r << ": " << actual[c][r]
                                                     << " vs " << expected[c][r];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Uses a tolerance of 1e-6, a hundred times tighter than Near's default, so that only an untouched
// or exactly reset matrix counts as identity.
bool IsIdentity(const glm::mat4& m)
{
    return Near(m, glm::mat4(1.0f), 1e-6f);
}

// Column 3, row 1 of slot 3 is the y of that slot's translation. Slot 3 carries every part, so
// this is how far the whole model has been raised by hover or a jump.
float RootLift(const LumexBuddy& m)
{
    return m.m_partMatrices[3][3][1];
}

// The phases an emote enters from its start to the update that finishes it, and how long that took.
struct EmoteRun {
    std::vector<int> phases;
    float seconds = 0.0f;
    bool finished = false;
};

// phase is a pointer to a member, so one helper serves each emote's own phase field.
// m_emoteFinished is cleared first so that a finish left over from an earlier run cannot end the
// loop before the first update. The phase right after StartEmote is the first entry. After that, a
// phase is appended only when it differs from the last one recorded. seconds is updates times dt,
// not a running sum. The loop ends at the finish or once limit seconds are reached, and finished
// tells which.
EmoteRun RunEmote(LumexBuddy& m, const int32_t LumexBuddy::*phase, float dt, float limit)
{
    EmoteRun run;
    m.m_emoteFinished = false;
    m.StartEmote();
    run.phases.push_back(m.*phase);
    for (int updates = 1; !m.m_emoteFinished && run.seconds < limit; ++updates) {
        m.Update(dt);
        run.seconds = static_cast<float>(updates) * dt;
        if (!m.m_emoteFinished && m.*phase != run.phases.back()) {
            run.phases.push_back(m.*phase);
        }
    }
    run.finished = m.m_emoteFinished;
    return run;
}

struct PoseFixture : ModelFixture {
    // Owned here so that Show can destroy the previous model before the records it was built from
    // are cleared.
    std::unique_ptr<LumexBuddy> model;

    // A new model showing a new record (the earlier model and records go: ids repeat across cases).
    LumexBuddy& Show(int id, const std::function<void(LumexBuddyRecord&)>& tweak = {})
    {
        // The old model goes before the records are cleared, because it holds m_record, a pointer
        // into a record.
        model.reset();
        database.m_importedRecords.clear();
        AddRecord(id, tweak);
        model = MakeModel();
        model->SetFromRecord(id);
        return *model;
    }
};

} // namespace

// Worked joint: 0.5 * ((2,-3,4) + (0.5,1,-1.5)) = (1.25,-1,1.25), in scaled model space.
TEST(RotatePartAboutPivot, TurnsAboutTheScaledJointAndNormalisesTheAxis)
{
    QbtMatrix part;
    part.position = glm::ivec3(2, -3, 4);
    part.pivot = glm::vec3(0.5f, 1.0f, -1.5f);
    const float scale = 0.5f;
    // The joint is the part's position plus its pivot, both in cell units, times the model scale.
    const glm::vec3 joint = scale * (glm::vec3(part.position) + part.pivot);
    const float angle = DegreesToRadians(90.0f);
    // The axis (0,0,2) is not unit length. The defined product below rotates about (0,0,1), so a
    // match shows the axis is normalised.
    const glm::mat4 m = RotatePartAboutPivot(scale, &part, angle, glm::vec3(0.0f, 0.0f, 2.0f));
    // The product that defines it.
    const glm::vec3 p = glm::vec3(part.position);
    // Reads right to left on a point: scale up by 1/scale into cell units, move the joint to the
    // origin, rotate, move back, and scale down again.
    glm::mat4 defined = glm::scale(glm::mat4(1.0f), glm::vec3(scale));
    defined = glm::translate(glm::translate(defined, p), part.pivot);
    defined = glm::rotate(defined, angle, glm::vec3(0.0f, 0.0f, 1.0f));
    defined = glm::translate(glm::translate(defined, -part.pivot), -p);
    defined = glm::scale(defined, glm::vec3(1.0f / scale));
    EXPECT_TRUE(Near(m, defined, 1e-5f));
    // Same definition with a slanted axis, which the expected matrix normalises explicitly, and
    // with the two translations folded into one by p + pivot.
    EXPECT_TRUE(Near(RotatePartAboutPivot(scale, &part, 0.3f, glm::vec3(1.0f, -1.0f, 0.5f)),
                     glm::scale(glm::translate(glm::rotate(glm::translate(glm::scale(glm::mat4(1.0f), glm::vec3(scale)),
                                                                          p + part.pivot),
                                                           0.3f, glm::normalize(glm::vec3(1.0f, -1.0f, 0.5f))),
                                               -(p + part.pivot)),
                                glm::vec3(1.0f / scale)),
                     1e-5f));
    // The joint stays; a point one unit along +X from it ends one unit along +Y.
    EXPECT_TRUE(Near(m, RotatePartAboutPivot(scale, &part, angle, glm::vec3(0.0f, 0.0f, 1.0f))));
    // A 90 degree turn about +Z takes +X to +Y. The joint maps to itself and joint + (1,0,0) maps
    // to joint + (0,1,0).
    const glm::vec4 j = m * glm::vec4(joint, 1.0f);
    const glm::vec4 x = m * glm::vec4(joint + glm::vec3(1.0f, 0.0f, 0.0f), 1.0f);
    EXPECT_NEAR(glm::distance(glm::vec3(j), joint), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(glm::vec3(x), joint + glm::vec3(0.0f, 1.0f, 0.0f)), 0.0f, 1e-5f);
    // Without a part it turns about the origin.
    EXPECT_TRUE(Near(RotatePartAboutPivot(scale, nullptr, angle, glm::vec3(1.0f, 0.0f, 1.0f)),
                     glm::rotate(glm::mat4(1.0f), angle, glm::normalize(glm::vec3(1.0f, 0.0f, 1.0f)))));
    // Checks that the conversion gives pi exactly at float precision, since other tests build
    // expected angles with it.
    EXPECT_FLOAT_EQ(DegreesToRadians(180.0f), 3.1415927f);
}

// The layers turn each part about its joint: the generated parts keep their pivots there (cell centres
// at whole numbers, so a face between cells lies at .5).
TEST_F(PoseFixture, PartPivotsSitAtTheJoints)
{
    LumexBuddy& m = Show(5);
    // The joint point in the part's own cell units, unscaled.
    auto joint = [](const QbtMatrix* part) { return glm::vec3(part->position) + part->pivot; };
    // Cell centres lie on whole numbers, so cells y to y+size-1 have their top face at y+size-0.5.
    // For example, position 2 and size 3 put the top face at 4.5.
    auto top = [](const QbtMatrix* part) { return static_cast<float>(part->position.y) + part->size.y - 0.5f; };
    auto bottom = [](const QbtMatrix* part) { return static_cast<float>(part->position.y) - 0.5f; };
    for (const QbtMatrix* part : {m.m_leftHandMatrix, m.m_rightHandMatrix, m.m_leftLegMatrix, m.m_rightLegMatrix,
                                  m.m_leftFootMatrix, m.m_rightFootMatrix}) {
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(part->name);
        // Wrists, hips and ankles: the middle of the part's top face.
        EXPECT_FLOAT_EQ(joint(part).y, top(part));
        // The joint's x must lie strictly between the part's left face (position-0.5) and right
        // face (position+size-0.5).
        EXPECT_GT(joint(part).x, part->position.x - 0.5f);
        EXPECT_LT(joint(part).x, part->position.x + part->size.x - 0.5f);
    }
    for (const QbtMatrix* part : {m.m_leftShoulderMatrix, m.m_rightShoulderMatrix}) {
        ASSERT_NE(part, nullptr);
        SCOPED_TRACE(part->name);
        // Shoulders are allowed a joint up to two units below the top face, not just on it.
        EXPECT_GE(joint(part).y, top(part) - 2.0f);
        EXPECT_LE(joint(part).y, top(part));
    }
    // The torso turns where it meets the waist.
    ASSERT_NE(m.m_bodyMatrix, nullptr);
    ASSERT_NE(m.m_waistMatrix, nullptr);
    EXPECT_FLOAT_EQ(joint(m.m_bodyMatrix).y, bottom(m.m_bodyMatrix));
    EXPECT_FLOAT_EQ(joint(m.m_waistMatrix).y, top(m.m_waistMatrix));
    // Body and waist share one joint point, so a turn of either about it keeps the two meeting at
    // the waist.
    EXPECT_EQ(joint(m.m_bodyMatrix), joint(m.m_waistMatrix));
}

// ---- composition ----

TEST_F(PoseFixture, IdleLayersLeaveEveryComposedMatrixIdentity)
{
    LumexBuddy& m = Show(5);
    // With breathing off, an idle frame should produce no pose at all.
    m.m_breathingActive = false;
    // The head slots 0 to 2 are preset to a marker, so identity afterwards shows the frame
    // recomputed them rather than leaving them as they were.
    m.m_partMatrices[0] = m.m_partMatrices[1] = m.m_partMatrices[2] = Translate(1.0f, 2.0f, 3.0f);
    m.Update(0.025f);
    for (int slot = 0; slot < 16; ++slot) {
        EXPECT_TRUE(IsIdentity(m.m_partMatrices[slot])) << "slot " << slot;
    }
    for (const QbtMatrix* named : {m.m_bodyMatrix, m.m_waistMatrix, m.m_leftLegMatrix, m.m_rightLegMatrix,
                                   m.m_leftShoulderMatrix, m.m_rightShoulderMatrix, m.m_leftHandMatrix,
                                   m.m_rightHandMatrix, m.m_leftFootMatrix, m.m_rightFootMatrix}) {
        ASSERT_NE(named, nullptr);
        EXPECT_TRUE(IsIdentity(named->animationTransform)) << named->name;
    }
    // The head model's first matrix follows the composed head slots.
    EXPECT_TRUE(IsIdentity(m.m_headModel->GetMatrices().front()->animationTransform));
}

TEST_F(PoseFixture, EachPoseSlotMovesItsChain)
{
    LumexBuddy& m = Show(5);
    // Pairs the names used in the cases table with the model's bound part matrices.
    const std::vector<std::pair<const char*, QbtMatrix*>> named = {
        {"Body", m.m_bodyMatrix},          {"Waist", m.m_waistMatrix},
        {"Left_Leg", m.m_leftLegMatrix},   {"Right_Leg", m.m_rightLegMatrix},
        {"Left_Shoulder", m.m_leftShoulderMatrix}, {"Right_Shoulder", m.m_rightShoulderMatrix},
        {"Left_Hand", m.m_leftHandMatrix}, {"Right_Hand", m.m_rightHandMatrix},
        {"Left_Foot", m.m_leftFootMatrix}, {"Right_Foot", m.m_rightFootMatrix},
    };
    // The table encodes the hierarchy as the composition applies it. Slot 3 carries everything.
    // Slot 5 carries the upper body and head, slot 7 the lower body, and slots 8 to 15 single
    // limbs.
    const struct {
        int slot;
        std::vector<std::string> moved;   // "Head" stands for slots 0 to 2
    } cases[] = {
        {3, {"Body", "Waist", "Left_Leg", "Right_Leg", "Left_Shoulder", "Right_Shoulder", "Left_Hand", "Right_Hand",
             "Left_Foot", "Right_Foot", "Head"}},
        {4, {"Head"}},
        {5, {"Body", "Left_Shoulder", "Right_Shoulder", "Left_Hand", "Right_Hand", "Head"}},
        {6, {"Body"}},
        {7, {"Waist", "Left_Leg", "Right_Leg", "Left_Foot", "Right_Foot"}},
        {8, {"Left_Leg"}},
        {9, {"Right_Leg"}},
        {10, {"Left_Shoulder", "Left_Hand"}},
        {11, {"Right_Shoulder", "Right_Hand"}},
        {12, {"Left_Hand"}},
        {13, {"Right_Hand"}},
        {14, {"Left_Foot"}},
        {15, {"Right_Foot"}},
    };
    // A single non-trivial rotation, so any composed product of it with identities equals it
    // exactly.
    const glm::mat4 turn = glm::rotate(glm::mat4(1.0f), 0.7f, glm::vec3(0.0f, 0.0f, 1.0f));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // Each case starts from all identity, so only the one slot under test differs.
        m.ResetPoseTransforms();
        m.m_partMatrices[c.slot] = turn;
        m.ComposePartMatrices();
        auto moved = [&](const std::string& name) {
            return std::find(c.moved.begin(), c.moved.end(), name) != c.moved.end();
        };
        for (const auto& [name, matrix] : named) {
            ASSERT_NE(matrix, nullptr) << name;
            // Parts outside the slot's chain must stay identity. Parts inside it must carry the
            // turn unchanged.
            EXPECT_TRUE(Near(matrix->animationTransform, moved(name) ? turn : glm::mat4(1.0f))) << name;
        }
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_TRUE(Near(m.m_partMatrices[slot], moved("Head") ? turn : glm::mat4(1.0f))) << "slot " << slot;
        }
        // The hair follows the head slots.
        EXPECT_TRUE(Near(m.m_hairModel->GetMatrices().front()->animationTransform,
                         moved("Head") ? turn : glm::mat4(1.0f)));
    }
}

TEST_F(PoseFixture, WingMatricesOnlyForWingsAccessoriesAndEmptyHatSkipped)
{
    // Local matrices are bound as the wing parts so their transforms can be read after each frame.
    QbtMatrix leftWing;
    QbtMatrix rightWing;
    LumexBuddy& m = Show(5);
    const glm::mat4 left = Translate(1.0f, 0.0f, 0.0f);
    const glm::mat4 right = Translate(0.0f, 1.0f, 0.0f);
    // Accessories 6 to 8 are the ones treated as wings here. 0, 5 and 9 bracket that range from
    // both sides.
    for (int accessory : {0, 5, 6, 7, 8, 9}) {
        SCOPED_TRACE(accessory);
        // Reset each pass, so an accessory that leaves the wings alone is seen as leaving them at
        // identity.
        leftWing.animationTransform = rightWing.animationTransform = glm::mat4(1.0f);
        m.m_record->m_accessory = accessory;
        m.m_leftWingMatrix = &leftWing;
        m.m_rightWingMatrix = &rightWing;
        // Markers in the wing slots show whether the frame wrote them.
        m.m_partMatrices[16] = left;
        m.m_partMatrices[17] = right;
        m.m_breathingActive = false;
        m.Update(0.025f);
        const bool wings = accessory >= 6 && accessory <= 8;
        // The wings' flight writes the wing slots, which the composition hangs on the torso.
        const glm::mat4 upper = m.m_partMatrices[3] * m.m_partMatrices[5];
        EXPECT_TRUE(Near(leftWing.animationTransform, wings ? upper * m.m_partMatrices[16] : glm::mat4(1.0f)));
        EXPECT_TRUE(Near(rightWing.animationTransform, wings ? upper * m.m_partMatrices[17] : glm::mat4(1.0f)));
        // Otherwise the wing transforms are not reset by the frame.
        if (!wings) {
            EXPECT_TRUE(Near(m.m_partMatrices[16], left));
            EXPECT_TRUE(Near(m.m_partMatrices[17], right));
        }
    }
    // Unbinds the locals before they go out of scope, so the model holds no pointers to them when
    // the test ends.
    m.m_leftWingMatrix = m.m_rightWingMatrix = nullptr;

    // An empty hat model, and none at all, are passed over.
    m.m_hatModel = std::make_unique<QbtModel>(nullptr, nullptr);
    m.m_accessoryModel = std::make_unique<QbtModel>(nullptr, nullptr);
    m.Update(0.025f);
    m.m_hatModel.reset();
    m.m_accessoryModel.reset();
    m.Update(0.025f);
}

TEST_F(PoseFixture, MissingNamedMatrixTurnsAboutTheOrigin)
{
    // Race 6 gets a shoulder rest offset. With its right shoulder matrix removed, the rest
    // rotation cannot use a joint.
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_race = 6; });
    m.m_rightShoulderMatrix = nullptr;
    m.Update(0.025f);
    // The rest pose is a shift, then a -20 degree turn about +Z at the origin rather than at a
    // pivot, then the breathing lift.
    const glm::mat4 rest = Translate(0.1f, -0.75f, 0.0f) *
                           glm::rotate(glm::mat4(1.0f), DegreesToRadians(-20.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Near(m.m_partMatrices[11], rest * Translate(0.0f, m.m_breathLift, 0.0f)));
}

TEST_F(PoseFixture, CompanionPartMatricesReachTheCompanionEachFrame)
{
    // Companion 1 binds a companion model and its named matrices.
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_companion = 1; });
    ASSERT_TRUE(m.m_companionModel);
    int bound = 0;
    // Marks every bound matrix, and counts them so the test fails if none are bound at all.
    for (QbtMatrix* named : m.m_companionNamedMatrices) {
        if (named) {
            named->animationTransform = Translate(4.0f, 5.0f, 6.0f);
            ++bound;
        }
    }
    ASSERT_GT(bound, 0);
    // An egg standing at its target: no companion layer writes, every bound matrix takes the frame's
    // reset identity.
    m.m_companionTarget = m.m_companionPosition;
    m.Update(0.025f);
    for (int k = 0; k < kCompanionMatrixCount; ++k) {
        if (m.m_companionNamedMatrices[k]) {
            // Each bound companion matrix takes its part slot, index for index.
            EXPECT_TRUE(Near(m.m_companionNamedMatrices[k]->animationTransform, m.m_companionPartMatrices[k])) << k;
            EXPECT_TRUE(IsIdentity(m.m_companionPartMatrices[k])) << k;
        }
    }
}

// ---- breathing ----

TEST_F(PoseFixture, BreathingCycleTimes)
{
    // A 4 ms step keeps each measured span within a few milliseconds of the drawn duration.
    const float dt = 0.004f;
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        // Each seed gives different random draws for the breath durations. std::rand is seeded
        // before Show so the model's draws follow from the seed.
        std::srand(seed);
        LumexBuddy& m = Show(static_cast<int>(seed) + 10);
        // A new model starts in phase 3. Its first update enters phase 0 with no lift.
        ASSERT_EQ(m.m_breathPhase, 3);
        m.Update(dt);
        EXPECT_EQ(m.m_breathPhase, 0);
        EXPECT_FLOAT_EQ(m.m_breathLift, 0.0f);

        // Seconds spent in each phase, from its first update to the update that ends it.
        std::vector<std::pair<int, float>> spans {{0, 0.0f}};
        // The test takes each phase's real length to be 0.8 of m_breathDuration. It is read again
        // at each phase start, because the duration can change from phase to phase.
        std::vector<float> effective {m.m_breathDuration * 0.8f};
        float maxLift = 0.0f;
        float maxChest = 1.0f;
        // Twelve recorded phases give eleven complete spans, three full breaths. The last span is
        // still running and is not checked.
        while (spans.size() < 12) {
            m.Update(dt);
            spans.back().second += dt;
            maxLift = std::max(maxLift, m.m_breathLift);
            maxChest = std::max(maxChest, m.m_breathChestScale);
            if (m.m_breathPhase != spans.back().first) {
                spans.push_back({m.m_breathPhase, 0.0f});
                effective.push_back(m.m_breathDuration * 0.8f);
            }
        }
        // Over three breaths, the peaks reach exactly 0.1 of lift and a chest scale of 1.1.
        EXPECT_FLOAT_EQ(maxLift, 0.1f);
        EXPECT_FLOAT_EQ(maxChest, 1.1f);
        for (size_t i = 0; i + 1 < spans.size(); ++i) {
            const auto [phase, seconds] = spans[i];
            SCOPED_TRACE(testing::Message() << "span " << i << " phase " << phase);
            // Phases run 0, 1, 2, 3 and wrap back to 0.
            EXPECT_EQ(spans[i + 1].first, (phase + 1) % 4);
            EXPECT_NEAR(seconds, effective[i], 2.5f * dt);
            // Phases 0 and 2 vary, with real lengths in [0.64, 0.96). Phases 1 and 3 are fixed at
            // 0.2 and 0.28.
            if (phase == 0 || phase == 2) {
                EXPECT_GE(effective[i], 0.64f);
                EXPECT_LT(effective[i], 0.96f);
            } else {
                EXPECT_FLOAT_EQ(effective[i], phase == 1 ? 0.2f : 0.28f);
            }
        }
    }
}

TEST_F(PoseFixture, YellowRobotArmRestsShiftedInEveryFrameAlsoDuringEmotes)
{
    // Emotes 0 to 8 cover no emote and every emote case used elsewhere in this file.
    for (int emote = 0; emote <= 8; ++emote) {
        SCOPED_TRACE(emote);
        // Two models of one race-6 record, one without breathing: the difference is the breathing's part.
        auto tweak = [emote](LumexBuddyRecord& r) {
            r.m_race = 6;
            r.m_emote = emote;
        };
        LumexBuddy& breathing = Show(100 + emote, tweak);
        // A second model from the same record, owned here rather than by the fixture.
        auto still = MakeModel();
        still->SetFromRecord(100 + emote);
        still->m_breathingActive = false;
        // Both models start together and step by the same dt, so their emote clocks match frame
        // for frame.
        breathing.StartEmote();
        still->StartEmote();
        for (int frame = 1; frame <= 120; ++frame) {
            breathing.Update(0.025f);
            still->Update(0.025f);
            // Checks every twentieth frame, six times over 3 s.
            if (frame % 20 != 0) {
                continue;
            }
            // The breathing model's right-shoulder slot must equal the race-6 rest shift, the -20
            // degree turn at the shoulder joint and the breathing lift, all applied before the
            // emote's own pose, which is taken from the still model.
            const glm::mat4 rest =
                Translate(0.1f, -0.75f, 0.0f) *
                RotatePartAboutPivot(0.5f, breathing.m_rightShoulderMatrix, DegreesToRadians(-20.0f),
                                     glm::vec3(0.0f, 0.0f, 1.0f)) *
                Translate(0.0f, breathing.m_breathLift, 0.0f);
            // The looser tolerance allows for the longer product.
            EXPECT_TRUE(Near(breathing.m_partMatrices[11], rest * still->m_partMatrices[11], 2e-4f))
                << "frame " << frame;
        }
    }
}

// ---- hover ----

TEST_F(PoseFixture, HoverRisesFor2_1AndSinksFor2_2Seconds)
{
    LumexBuddy& m = Show(5);
    m.SetHover(true);
    // Starts the hover clock at the beginning of its cycle.
    m.m_hoverTime = 0.0f;
    const float dt = 0.004f;
    std::vector<std::pair<int, float>> spans {{0, 0.0f}};
    while (spans.size() < 6) {
        m.Update(dt);
        spans.back().second += dt;
        ASSERT_TRUE(std::isfinite(m.m_hoverHeight));
        // The root slot's lift is exactly the hover height on every frame.
        EXPECT_FLOAT_EQ(RootLift(m), m.m_hoverHeight);
        if (m.m_hoverPhase != spans.back().first) {
            spans.push_back({m.m_hoverPhase, 0.0f});
        }
    }
    // Phase 0 rises for 2.1 s and phase 2 sinks for 2.2 s. Phases 1 and 3 have zero length.
    const float expected[4] = {2.1f, 0.0f, 2.2f, 0.0f};
    for (size_t i = 0; i + 1 < spans.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(spans[i + 1].first, (spans[i].first + 1) % 4);
        // Each phase ends with an update of its own; the zero-length rests last exactly one.
        EXPECT_NEAR(spans[i].second, expected[spans[i].first] + dt, 1.5f * dt);
    }
}

TEST_F(PoseFixture, HighFloatersBobAndBendAQuarter)
{
    const struct {
        const char* name;
        int id;
        std::function<void(LumexBuddyRecord&)> tweak;
        float low;
        float high;
        float legScale;
        bool armsPosed;
    } cases[] = {
        {"id 2", 2, {}, 0.35f, 0.6f, 0.25f, false},
        {"top 35", 5, [](LumexBuddyRecord& r) { r.m_topCostume = 35; }, 0.35f, 0.6f, 0.25f, false},
        {"ghost", 6, [](LumexBuddyRecord& r) { r.m_ghost = 1; }, 0.0f, 1.0f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumexBuddy& m = Show(c.id, c.tweak);
        m.m_breathingActive = false;
        // Both floaters hover from the record alone, without SetHover.
        ASSERT_TRUE(m.m_hoverActive);
        ASSERT_TRUE(m.m_hoverPoseActive);
        float low = 10.0f;
        float high = -10.0f;
        // 500 frames of 20 ms are 10 s, more than two full 4.3 s cycles, so both extremes are
        // reached.
        for (int frame = 0; frame < 500; ++frame) {
            m.Update(0.02f);
            low = std::min(low, RootLift(m));
            high = std::max(high, RootLift(m));
        }
        EXPECT_NEAR(low, c.low, 1e-3f);
        EXPECT_NEAR(high, c.high, 1e-3f);
        // By now the hover pose has fully blended in, so the legs show their final bend.
        ASSERT_FLOAT_EQ(m.m_hoverPoseWeight, 1.0f);
        // Legs bend forward about +X at their joints: 40 and 50 degrees times legScale. A quarter
        // gives 10 and 12.5 degrees.
        EXPECT_TRUE(Near(m.m_partMatrices[8], RotatePartAboutPivot(0.5f, m.m_leftLegMatrix,
                                                                   DegreesToRadians(40.0f * c.legScale),
                                                                   glm::vec3(1.0f, 0.0f, 0.0f))));
        EXPECT_TRUE(Near(m.m_partMatrices[9], RotatePartAboutPivot(0.5f, m.m_rightLegMatrix,
                                                                   DegreesToRadians(50.0f * c.legScale),
                                                                   glm::vec3(1.0f, 0.0f, 0.0f))));
        // Slot 10, the left shoulder chain, is posed only for the ghost.
        EXPECT_EQ(IsIdentity(m.m_partMatrices[10]), !c.armsPosed);
    }
}

TEST_F(PoseFixture, StopEmoteKeepsTheHoverOfNaturalFloaters)
{
    const struct {
        const char* name;
        int id;
        std::function<void(LumexBuddyRecord&)> tweak;
        bool keeps;
    } cases[] = {
        {"ghost", 5, [](LumexBuddyRecord& r) { r.m_ghost = 1; }, true},
        {"top 29", 5, [](LumexBuddyRecord& r) { r.m_topCostume = 29; }, true},
        {"top 35", 5, [](LumexBuddyRecord& r) { r.m_topCostume = 35; }, true},
        {"id 2", 2, {}, true},
        {"plain", 5, {}, false},
        {"top 34", 5, [](LumexBuddyRecord& r) { r.m_topCostume = 34; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumexBuddy& m = Show(c.id, c.tweak);
        m.SetHover(true);
        // Read before StopEmote, because the pose is expected to survive only where hover survives
        // and the pose was already on.
        const bool pose = m.m_hoverPoseActive;
        for (int frame = 0; frame < 40; ++frame) {
            m.Update(0.025f);
        }
        m.StopEmote();
        EXPECT_EQ(m.m_hoverActive, c.keeps);
        EXPECT_EQ(m.m_hoverPoseActive, c.keeps && pose);
        if (!c.keeps) {
            // Hover that is dropped clears its height at once, and the next frame leaves the root
            // slot at identity.
            EXPECT_EQ(m.m_hoverHeight, 0.0f);
            m.Update(0.025f);
            EXPECT_TRUE(IsIdentity(m.m_partMatrices[3]));
        }
    }
}

// ---- update clocks ----

TEST_F(PoseFixture, BlinkingOfModelAndCompanion)
{
    // Member pointers let the model's blink clock and the companion's share one test body.
    const struct {
        const char* name;
        bool LumexBuddy::*blinking;
        float LumexBuddy::*elapsed;
        float LumexBuddy::*interval;
        float LumexBuddy::*closed;
        float intervalLow, intervalHigh, closedLow, closedHigh;
    } cases[] = {
        {"model", &LumexBuddy::m_blinking, &LumexBuddy::m_blinkElapsed, &LumexBuddy::m_blinkInterval,
         &LumexBuddy::m_blinkClosedTime, 2.0f, 6.0f, 0.15f, 0.35f},
        {"companion", &LumexBuddy::m_companionBlinking, &LumexBuddy::m_companionBlinkElapsed,
         &LumexBuddy::m_companionBlinkInterval, &LumexBuddy::m_companionBlinkClosedTime, 1.5f, 5.0f, 0.15f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LumexBuddy& m = Show(5);
        // Open time 2.0 in steps of 0.25: exceeded after the ninth update, closed on the tenth.
        m.*c.blinking = false;
        m.*c.elapsed = 0.0f;
        m.*c.interval = 2.0f;
        for (int update = 1; update <= 10; ++update) {
            m.Update(0.25f);
            EXPECT_EQ(m.*c.blinking, update == 10) << "update " << update;
        }
        // Closed and open spans over several blinks, in frames of 4 ms.
        const float dt = 0.004f;
        for (int blink = 0; blink < 4; ++blink) {
            SCOPED_TRACE(blink);
            // The closed time for this blink is drawn when the eyes close, within [closedLow,
            // closedHigh).
            const float closedTime = m.*c.closed;
            EXPECT_GE(closedTime, c.closedLow);
            EXPECT_LT(closedTime, c.closedHigh);
            float closed = 0.0f;
            while (m.*c.blinking) {
                m.Update(dt);
                closed += dt;
            }
            // The closed span is the drawn time plus the one update that reopens the eyes.
            EXPECT_NEAR(closed, closedTime + dt, 1.5f * dt);
            // A new open interval is drawn on reopening.
            const float interval = m.*c.interval;
            EXPECT_GE(interval, c.intervalLow);
            EXPECT_LT(interval, c.intervalHigh);
            float open = 0.0f;
            while (!(m.*c.blinking)) {
                m.Update(dt);
                open += dt;
            }
            // The open span is the interval plus one update, with a wider tolerance.
            EXPECT_NEAR(open, interval + dt, 2.5f * dt);
        }
    }
}

TEST_F(PoseFixture, AutoEmoteStartsAfterTheDelayHasRunOutAndEndsAfterTheAfterDelay)
{
    // Only the dab emote is set, so the dab flag shows that the auto emote has started.
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__DAB; });
    // Delay and after-delay are both 0.4 s. Started and finished are cleared so the clock starts
    // clean.
    m.m_autoEmote = true;
    m.m_autoEmoteDone = false;
    m.m_autoEmoteDelay = 0.4f;
    m.m_autoEmoteAfterDelay = 0.4f;
    m.m_autoEmoteStarted = false;
    m.m_emoteFinished = false;
    m.Update(0.25f);   // 0.15 left
    m.Update(0.25f);   // crosses 0: nothing starts yet
    EXPECT_FALSE(m.m_autoEmoteStarted);
    EXPECT_FALSE(m.m_dabActive);
    // The third update is the one that starts the emote.
    m.Update(0.25f);
    EXPECT_TRUE(m.m_autoEmoteStarted);
    EXPECT_TRUE(m.m_dabActive);

    float finishedAt = -1.0f;
    float doneAt = -1.0f;
    // finishedAt and doneAt are read from the same t, so the t they share cancels out of their
    // difference.
    for (float t = 0.0f; t < 6.0f && doneAt < 0.0f; t += 0.025f) {
        m.Update(0.025f);
        if (finishedAt < 0.0f && m.m_emoteFinished) {
            finishedAt = t;
        }
        if (m.m_autoEmoteDone) {
            doneAt = t;
        }
    }
    ASSERT_GE(finishedAt, 0.0f);
    // Done follows the finish by the 0.4 s after-delay plus one 0.025 s update, which gives 0.425
    // s.
    EXPECT_NEAR(doneAt - finishedAt, 0.425f, 0.03f);
    // Being done does not switch the auto emote off.
    EXPECT_TRUE(m.m_autoEmote);
}

TEST_F(PoseFixture, AutoEmoteOfNoEmoteIsNeverDone)
{
    // With no emote on the record, the auto emote starts but nothing can finish it.
    LumexBuddy& m = Show(5);
    m.m_autoEmote = true;
    m.m_autoEmoteDone = false;
    m.m_autoEmoteDelay = 0.5f;
    m.m_autoEmoteAfterDelay = 0.4f;
    m.m_autoEmoteStarted = false;
    m.m_emoteFinished = false;
    // 2400 frames of 25 ms are 60 s.
    for (int frame = 0; frame < 2400; ++frame) {
        m.Update(0.025f);
    }
    EXPECT_TRUE(m.m_autoEmoteStarted);
    EXPECT_FALSE(m.m_emoteFinished);
    EXPECT_FALSE(m.m_autoEmoteDone);
}

// ---- look-around ----

TEST_F(PoseFixture, LookAroundTurnsFourTimesBackToNeutral)
{
    const float dt = 0.01f;
    const float pi = 3.1415927f;
    for (unsigned seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // Each seed draws different turn targets and durations.
        LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__LOOKING_AROUND; });
        m.m_emoteFinished = false;
        m.StartEmote();
        ASSERT_TRUE(m.m_lookAroundActive);
        // The first target and duration are fixed by StartEmote, before any update.
        std::vector<glm::vec3> targets {m.m_lookTo};
        std::vector<float> durations {m.m_lookDuration};
        std::vector<float> spans {0.0f};
        int turn = 0;
        while (!m.m_emoteFinished && spans.size() < 8) {
            m.Update(dt);
            spans.back() += dt;
            // A change in the turn count marks the end of a turn. The emote must finish on the
            // fourth turn and not before.
            if (m.m_lookTurnCount != turn) {
                turn = m.m_lookTurnCount;
                EXPECT_EQ(m.m_emoteFinished, turn == 4);
                // Turns 1 to 3 start a new target. After the fourth no target is drawn, so exactly
                // four are recorded.
                if (turn < 4) {
                    targets.push_back(m.m_lookTo);
                    durations.push_back(m.m_lookDuration);
                    spans.push_back(0.0f);
                }
            }
        }
        ASSERT_TRUE(m.m_emoteFinished);
        ASSERT_EQ(targets.size(), 4u);
        EXPECT_FALSE(m.m_lookAroundActive);
        // The fourth target turns back to neutral.
        EXPECT_EQ(targets[3], glm::vec3(0.0f));
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_GE(durations[i], 2.0f);
            EXPECT_LE(durations[i], 2.8f);
            // Each turn lasts its duration plus two updates. Durations are drawn in [2.0, 2.8].
            EXPECT_NEAR(spans[i], durations[i] + 2.0f * dt, 1.5f * dt);
        }
        for (int i = 0; i < 3; ++i) {
            // Targets are in radians. In degrees, pitch lies in [-25, 10), yaw in [-20, 45) and
            // roll in [-3, 3). The lower bounds allow for float error.
            const glm::vec3 deg = targets[i] * (180.0f / pi);
            EXPECT_GE(deg.x, -25.0f - 1e-3f);
            EXPECT_LT(deg.x, 10.0f);
            EXPECT_GE(deg.y, -20.0f - 1e-3f);
            EXPECT_LT(deg.y, 45.0f);
            EXPECT_GE(deg.z, -3.0f - 1e-3f);
            EXPECT_LT(deg.z, 3.0f);
        }
        // Finished: the clock stands still and the pose is identity.
        const float elapsed = m.m_lookElapsed;
        for (int frame = 0; frame < 10; ++frame) {
            m.Update(dt);
        }
        EXPECT_EQ(m.m_lookElapsed, elapsed);
        // Slot 4 (head) and slots 8 and 9 (legs) return to identity once the look-around is over.
        EXPECT_TRUE(IsIdentity(m.m_partMatrices[4]));
        EXPECT_TRUE(IsIdentity(m.m_partMatrices[8]));
        EXPECT_TRUE(IsIdentity(m.m_partMatrices[9]));
    }
}

TEST_F(PoseFixture, LookAroundTurnsTheLegOnTheSideOfTheYaw)
{
    LumexBuddy& m = Show(5);
    m.m_breathingActive = false;
    const struct {
        float yaw;
        bool left;
        bool right;
    } cases[] = {{0.0f, false, false}, {0.3f, true, false}, {-0.3f, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        // The look is set directly: pitch and roll change, and yaw stays at c.yaw for the whole
        // turn.
        m.m_lookAroundActive = true;
        m.m_lookFrom = glm::vec3(0.2f, c.yaw, 0.04f);
        m.m_lookTo = glm::vec3(-0.1f, c.yaw, -0.02f);
        // A quarter of the way through the turn. Update(0) composes the pose without advancing the
        // clock.
        m.m_lookElapsed = 0.5f;
        m.m_lookDuration = 2.0f;
        m.Update(0.0f);
        EXPECT_FALSE(IsIdentity(m.m_partMatrices[4]));
        // Positive yaw turns the left leg (slot 8) and left foot (slot 14). Negative yaw turns the
        // right leg (9) and foot (15). Zero yaw turns neither.
        EXPECT_EQ(!IsIdentity(m.m_partMatrices[8]), c.left);
        EXPECT_EQ(!IsIdentity(m.m_partMatrices[14]), c.left);
        EXPECT_EQ(!IsIdentity(m.m_partMatrices[9]), c.right);
        EXPECT_EQ(!IsIdentity(m.m_partMatrices[15]), c.right);
        // The upper torso, slot 5, turns exactly when there is yaw.
        EXPECT_EQ(IsIdentity(m.m_partMatrices[5]), c.yaw == 0.0f);
    }
}

TEST_F(PoseFixture, LookAroundStoppedMidTurnFromNeutralFreezes)
{
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__LOOKING_AROUND; });
    m.StartEmote();
    // The first turn of the look-around starts from neutral.
    ASSERT_EQ(m.m_lookFrom, glm::vec3(0.0f));
    // 30 frames are 0.75 s, well inside a first turn of at least 2 s.
    for (int frame = 0; frame < 30; ++frame) {
        m.Update(0.025f);
    }
    m.StopEmote();
    // One update after StopEmote settles the frozen pose that the rest of the test compares
    // against.
    m.Update(0.025f);
    const float elapsed = m.m_lookElapsed;
    const glm::mat4 head = m.m_partMatrices[4];
    EXPECT_FALSE(IsIdentity(head));
    for (int frame = 0; frame < 20; ++frame) {
        m.Update(0.025f);
        // Frozen: neither the clock nor the head pose moves, and the emote is never reported
        // finished.
        EXPECT_EQ(m.m_lookElapsed, elapsed);
        EXPECT_TRUE(Near(m.m_partMatrices[4], head, 1e-6f));
    }
    EXPECT_FALSE(m.m_emoteFinished);
}

// ---- emotes ----

TEST_F(PoseFixture, EmotePhaseSequencesAndLengths)
{
    using LB = LumexBuddy;
    const struct {
        const char* name;
        int emote;
        int topCostume;
        const int32_t LB::*phase;
        std::vector<int> phases;
        float seconds;   // the phases' lengths; each phase adds an update of its own
    } cases[] = {
        {"waving", 1, 0, &LB::m_wavePhase, {0, 1, 2, 3, 2, 3, 4}, 2.625f},
        {"star jump", 2, 0, &LB::m_starJumpPhase, {0, 1, 2, 0, 1, 2}, 2.4f},
        {"dab", 3, 0, &LB::m_dabPhase, {0, 1, 2}, 3.3f},
        {"look at my item", 4, 0, &LB::m_lookAtItemPhase, {0, 1, 2, 3, 2, 3, 4, 5}, 8.0f},
        {"look at my item, top 35", 4, 35, &LB::m_lookAtItemPhase, {0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5}, 12.0f},
        {"zombie walk", 5, 0, &LB::m_zombieArmsPhase, {0, 1, 2, 1, 2, 3}, 7.5f},
        {"marching", 6, 0, &LB::m_marchPhase, {0, 1, 2, 1, 2, 1, 2, 3}, 4.875f},
        {"forging", 8, 0, &LB::m_forgePhase, {0, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 5}, 4.83f},
    };
    // Each case runs at two step sizes, so the phase lengths cannot depend on the step size.
    for (const float dt : {0.004f, 0.025f}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " dt " << dt);
            LumexBuddy& m = Show(5, [&c](LumexBuddyRecord& r) {
                r.m_emote = c.emote;
                r.m_topCostume = c.topCostume;
            });
            // Each emote has 30 s to finish.
            const EmoteRun run = RunEmote(m, c.phase, dt, 30.0f);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.phases, c.phases);
            const float updates = static_cast<float>(c.phases.size());
            // Each phase adds one to two updates. For the dab at 0.025 s with three phases, the
            // run must take between 3.3625 s and 3.4625 s.
            EXPECT_GE(run.seconds, c.seconds + updates * dt - 0.5f * dt);
            EXPECT_LE(run.seconds, c.seconds + 2.0f * updates * dt + 0.5f * dt);
            // A finished emote leaves no pose: the next frame is the idle one (the Alien top hovers).
            if (c.topCostume != 35) {
                m.m_breathingActive = false;
                m.Update(dt);
                // Slots 3 to 15 are the pose slots. The head slots 0 to 2 are left out.
                for (int slot = 3; slot < 16; ++slot) {
                    EXPECT_TRUE(IsIdentity(m.m_partMatrices[slot])) << "slot " << slot;
                }
            }
        }
    }
}

TEST_F(PoseFixture, AFrameLongerThanAPhaseEndsOnlyThatPhase)
{
    using LB = LumexBuddy;
    const struct {
        int emote;
        const int32_t LB::*phase;
        size_t phases;
    } cases[] = {
        {1, &LB::m_wavePhase, 7}, {2, &LB::m_starJumpPhase, 6}, {3, &LB::m_dabPhase, 3},
        {4, &LB::m_lookAtItemPhase, 8}, {6, &LB::m_marchPhase, 8}, {8, &LB::m_forgePhase, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.emote);
        LumexBuddy& m = Show(5, [&c](LumexBuddyRecord& r) { r.m_emote = c.emote; });
        // Each phase takes one update to run out and one to change.
        const EmoteRun run = RunEmote(m, c.phase, 20.0f, 1000.0f);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.phases.size(), c.phases);
        // Two 20 s updates per phase. The dab's three phases make 120 s.
        EXPECT_FLOAT_EQ(run.seconds, 20.0f * 2.0f * static_cast<float>(c.phases));
    }
}

TEST_F(PoseFixture, StarJumpHeightByModeAndMirroredRestart)
{
    for (const int mode : {GAME_MODE__LUMEX_BUDDY, GAME_MODE__GAME, GAME_MODE__FRONT_END}) {
        SCOPED_TRACE(mode);
        LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__STAR_JUMP; });
        // gameMode is set after Show and before StartEmote, which is where the mode is expected to
        // take effect.
        gameMode = mode;
        m.StartEmote();
        float top = 0.0f;
        while (m.m_starJumpActive) {
            m.Update(0.025f);
            top = std::max(top, RootLift(m));
        }
        // The jump peaks at 2.0 in LUMEX_BUDDY mode and at 0.8 in the other two.
        EXPECT_FLOAT_EQ(top, mode == GAME_MODE__LUMEX_BUDDY ? 2.0f : 0.8f);
        // A full run is two jumps and leaves m_starJumpSide set.
        EXPECT_EQ(m.m_starJumpCount, 2);
        EXPECT_TRUE(m.m_starJumpSide);
        // Restores the mode the rest of the tests run in.
        gameMode = GAME_MODE__GAME;
    }

    // Stopped after one landing, the next run twists the other way.
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__STAR_JUMP; });
    m.m_breathingActive = false;
    m.StartEmote();
    // Phase 2 follows the first landing.
    while (m.m_starJumpPhase != 2) {
        m.Update(0.025f);
    }
    m.StopEmote();
    m.StartEmote();
    EXPECT_FALSE(m.m_starJumpSide);
    for (int frame = 0; frame < 6; ++frame) {
        m.Update(0.025f);
    }
    // Six frames into the new jump, the height is positive, so the twist below is non-trivial.
    const float j = m.m_starJumpHeight;
    ASSERT_GT(j, 0.0f);
    // The torso twists by 30 degrees times the jump height about -Y at the body joint. This is the
    // other way from the first run.
    EXPECT_TRUE(Near(m.m_partMatrices[5], RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(30.0f * j),
                                                               glm::vec3(0.0f, -1.0f, 0.0f))));
}

TEST_F(PoseFixture, RecordNineCrawlsInEveryFrameAndWalksFiftyCycles)
{
    // The crawl pose must hold with no emote, while waving and while dabbing.
    for (const int emote : {LUMEX_BUDDY_EMOTE__NONE, LUMEX_BUDDY_EMOTE__WAVING, LUMEX_BUDDY_EMOTE__DAB}) {
        SCOPED_TRACE(emote);
        LumexBuddy& m = Show(9, [emote](LumexBuddyRecord& r) { r.m_emote = emote; });
        ASSERT_EQ(m.m_record->m_emote, emote);
        m.m_breathingActive = false;
        m.StartEmote();
        // The root is shifted, tilted 5 degrees about X and turned -35 degrees about Y, both at
        // the body joint.
        const glm::mat4 root = Translate(1.0f, -5.25f, -2.0f) *
                               RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(5.0f), glm::vec3(1, 0, 0)) *
                               RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(-35.0f), glm::vec3(0, 1, 0));
        // The waist drops 0.5 and bends 98 degrees at its joint. This is not checked while waving.
        const glm::mat4 waist =
            Translate(0.0f, -0.5f, 0.0f) *
            RotatePartAboutPivot(0.5f, m.m_waistMatrix, DegreesToRadians(98.0f), glm::vec3(1, 0, 0));
        for (int frame = 0; frame < 200; ++frame) {
            m.Update(0.025f);
            ASSERT_TRUE(Near(m.m_partMatrices[3], root)) << "frame " << frame;
            if (emote != LUMEX_BUDDY_EMOTE__WAVING) {
                ASSERT_TRUE(Near(m.m_partMatrices[7], waist)) << "frame " << frame;
            }
        }
    }

    LumexBuddy& m = Show(9, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__ZOMBIE_WALK; });
    // 200 s at 25 ms steps is ample for 50 steps of 2.8 s.
    const EmoteRun run = RunEmote(m, &LumexBuddy::m_zombieArmsPhase, 0.025f, 200.0f);
    ASSERT_TRUE(run.finished);
    // The walk takes exactly 50 steps.
    EXPECT_EQ(m.m_zombieStepCount, 50);
    // 50 step cycles after the first half step, then the arms finish their rock and sink.
    EXPECT_GT(run.seconds, 1.4f + 50.0f * 2.8f);
    // At most: two updates per step phase, a whole rock of the arms and their lowering.
    EXPECT_LT(run.seconds, 1.4f + 50.0f * 2.8f + 2.0f * 102.0f * 0.025f + 2.5f + 1.25f + 0.1f);
    // The crawl root pose is still in place after the walk has finished.
    ASSERT_TRUE(Near(m.m_partMatrices[3], Translate(1.0f, -5.25f, -2.0f) *
                                              RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(5.0f),
                                                                   glm::vec3(1, 0, 0)) *
                                              RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(-35.0f),
                                                                   glm::vec3(0, 1, 0))));
}

TEST_F(PoseFixture, LookAtMyItemSpinsFromTheShowPhase)
{
    const struct {
        int top;
        float sweep;
        float endAngle;   // after 7 s (11 s) of spinning: forth, or forth for 10 s and 1 s back
    } cases[] = {{0, 720.0f, 504.0f}, {35, 360.0f, 324.0f}};
    const float dt = 0.005f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        LumexBuddy& m = Show(5, [&c](LumexBuddyRecord& r) {
            r.m_emote = LUMEX_BUDDY_EMOTE__LOOK_AT_MY_ITEM;
            r.m_topCostume = c.top;
        });
        m.StartEmote();
        float spin = 0.0f;
        float highest = 0.0f;
        float reversedAt = -1.0f;
        for (;;) {
            m.Update(dt);
            if (!m.m_lookAtItemActive) {
                break;
            }
            // Phase 0 does not spin.
            if (m.m_lookAtItemPhase == 0) {
                EXPECT_EQ(m.m_itemDisplayAngle, 0.0f);
                continue;
            }
            // Spin time counts only updates after phase 0.
            spin += dt;
            highest = std::max(highest, m.m_itemDisplayAngle);
            if (m.m_itemSpinReverse && reversedAt < 0.0f) {
                reversedAt = spin;   // the turning update moves nothing
            }
            // Forward, the angle grows by sweep/10 per second, capped at sweep. After the reversal
            // it falls back from sweep at the same rate.
            const float expected = reversedAt < 0.0f ? std::min(c.sweep, c.sweep * spin / 10.0f)
                                                     : c.sweep - c.sweep * (spin - reversedAt) / 10.0f;
            // Allows two steps' worth of turning.
            ASSERT_NEAR(m.m_itemDisplayAngle, expected, c.sweep * 2.0f * dt / 10.0f) << "at " << spin;
        }
        EXPECT_NEAR(highest, std::min(c.sweep, c.sweep * spin / 10.0f), c.sweep * 3.0f * dt / 10.0f);
        // Phases 1 to 5 spin for 7 s (11 s), plus their changes' updates.
        EXPECT_NEAR(m.m_itemDisplayAngle, c.endAngle, c.sweep * 0.02f);
        // Only top 35 spins long enough to reverse.
        EXPECT_EQ(reversedAt >= 0.0f, c.top == 35);
        // Scale and lift are back to 0 when the emote ends.
        EXPECT_EQ(m.m_itemDisplayScale, 0.0f);
        EXPECT_EQ(m.m_itemDisplayLift, 0.0f);
        // Top 35 shows the item four times, the plain model twice, matching its two extra
        // phase-2/3 pairs.
        EXPECT_EQ(m.m_lookAtItemCount, c.top == 35 ? 4 : 2);
    }
}

TEST_F(PoseFixture, DabWeightOverTime)
{
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__DAB; });
    // Breathing is off so the full-weight slots can be compared exactly.
    m.m_breathingActive = false;
    m.StartEmote();
    const float dt = 0.005f;
    float t = 0.0f;
    float fullFrom = -1.0f;
    float fullUntil = -1.0f;
    while (!m.m_emoteFinished && t < 5.0f) {
        m.Update(dt);
        t += dt;
        // Exactly 1 marks full weight. Partial weight changes the slots, so they are checked only
        // here.
        if (m.m_dabWeight == 1.0f) {
            fullFrom = fullFrom < 0.0f ? t : fullFrom;
            fullUntil = t;
            // At full weight: the left arm raised 110 degrees at its joint, the head turned back 37.5.
            EXPECT_TRUE(Near(m.m_partMatrices[10],
                             RotatePartAboutPivot(0.5f, m.m_leftShoulderMatrix, DegreesToRadians(110.0f),
                                                  glm::vec3(0, 0, 1)) * Translate(0.0f, 0.5f, 0.0f)));
            // The head turns -37.5 degrees about +Y and 8 degrees about -X, both at the body
            // joint.
            EXPECT_TRUE(Near(m.m_partMatrices[4],
                             RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(-37.5f), glm::vec3(0, 1, 0)) *
                                 RotatePartAboutPivot(0.5f, m.m_bodyMatrix, DegreesToRadians(-8.0f),
                                                      glm::vec3(-1, 0, 0))));
        }
    }
    // Full weight begins at about 0.65 s and lasts until about 2.65 s. The emote ends at about 3.3
    // s with the weight back at 0.
    EXPECT_NEAR(fullFrom, 0.65f, 2.0f * dt);
    EXPECT_NEAR(fullUntil, 2.65f, 6.0f * dt);
    EXPECT_NEAR(t, 3.3f, 8.0f * dt);
    EXPECT_EQ(m.m_dabWeight, 0.0f);
}

TEST_F(PoseFixture, ForgingStrikesThreeTimesWithAShortLastPause)
{
    LumexBuddy& m = Show(5, [](LumexBuddyRecord& r) { r.m_emote = LUMEX_BUDDY_EMOTE__FORGING; });
    m.StartEmote();
    const float dt = 0.004f;
    std::vector<std::pair<int, float>> spans {{0, 0.0f}};
    while (m.m_forgeActive) {
        m.Update(dt);
        spans.back().second += dt;
        // A phase change on the update that ends the forge is not recorded.
        if (m.m_forgeActive && m.m_forgePhase != spans.back().first) {
            spans.push_back({m.m_forgePhase, 0.0f});
        }
    }
    std::vector<float> pauses;
    // Phase 3 is the pause after each strike. The first two pauses are 0.35 s and the last is 0.1
    // s.
    for (const auto& [phase, seconds] : spans) {
        if (phase == 3) {
            pauses.push_back(seconds);
        }
    }
    ASSERT_EQ(pauses.size(), 3u);
    EXPECT_NEAR(pauses[0], 0.35f, 2.5f * dt);
    EXPECT_NEAR(pauses[1], 0.35f, 2.5f * dt);
    EXPECT_NEAR(pauses[2], 0.1f, 2.5f * dt);
    // The run ends in phase 5, which lasts 0.55 s, after three strikes, with the swing back at 0.
    EXPECT_EQ(spans.back().first, 5);
    EXPECT_NEAR(spans.back().second, 0.55f, 2.5f * dt);
    EXPECT_EQ(m.m_forgeCount, 3);
    EXPECT_FLOAT_EQ(m.m_forgeSwing, 0.0f);
}
