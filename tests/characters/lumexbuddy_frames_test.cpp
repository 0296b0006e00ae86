// The character model's world placement, body-part and held-item frames, and the companion's path.
#include "LumexBuddyTestSupport.h"

#include "render/QbtMatrix.h"
#include "support/VectorExpect.h"

#include <glm/gtc/matrix_transform.hpp>

using lumextest::ModelFixture;
using testsupport::ExpectNear;

using LumexBuddyFrames = ModelFixture;

// Forward (1, 0, 1) is normalised to 1/sqrt(2) = 0.7071068 on x and z. The expected side is up ×
// forward = (0, 1, 0) × (0.7071068, 0, 0.7071068) = (0.7071068, 0, -0.7071068), which replaces the
// given (1, 0, 0), and up stays (0, 1, 0).
TEST_F(LumexBuddyFrames, FacingBasisIsMadeOrthonormalAndBecomesTheModelMatrix)
{
    auto model = MakeModel();
    model->m_forward = glm::vec3(1.0f, 0.0f, 1.0f);
    model->m_side = glm::vec3(1.0f, 0.0f, 0.0f);
    model->m_up = glm::vec3(0.0f, 1.0f, 0.0f);
    model->m_position = glm::vec3(3.0f, 1.5f, -2.0f);
    model->UpdateModelMatrix();
    ExpectNear(model->m_forward, {0.7071068f, 0.0f, 0.7071068f}, 1e-6f);
    ExpectNear(model->m_side, {0.7071068f, 0.0f, -0.7071068f}, 1e-6f);
    ExpectNear(model->m_up, {0.0f, 1.0f, 0.0f}, 1e-6f);
    // A level basis is a turn about the vertical: the columns are side, up, forward and the position.
    const glm::mat4& m = model->m_modelMatrix;
    ExpectNear(glm::vec3(m[0]), model->m_side, 1e-6f);
    ExpectNear(glm::vec3(m[1]), model->m_up, 1e-6f);
    ExpectNear(glm::vec3(m[2]), model->m_forward, 1e-6f);
    // Column three holds the translation, so it must equal the position (3, 1.5, -2).
    ExpectNear(glm::vec3(m[3]), model->m_position, 1e-6f);

    // A forward along up has no facing: the basis stays and the matrix holds no NaN.
    model->m_forward = glm::vec3(0.0f, 2.0f, 0.0f);
    model->UpdateModelMatrix();
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            EXPECT_FALSE(std::isnan(model->m_modelMatrix[c][r]));
        }
    }
}

// A flying companion is pulled to the origin only in the viewer and front-end modes. In game mode,
// or when not flying, the position (4, 1, 2) set before each case stays, and the matrix
// translation follows it.
TEST_F(LumexBuddyFrames, FlyingCompanionSitsAtTheOriginInTheViewerModesOnly)
{
    const struct {
        int mode;
        bool flying;
        glm::vec3 expected;
    } cases[] = {
        {GAME_MODE__LUMEX_BUDDY, true, {0.0f, 0.0f, 0.0f}},
        {GAME_MODE__FRONT_END, true, {0.0f, 0.0f, 0.0f}},
        {GAME_MODE__GAME, true, {4.0f, 1.0f, 2.0f}},
        {GAME_MODE__LUMEX_BUDDY, false, {4.0f, 1.0f, 2.0f}},
    };
    auto model = MakeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " flying " << c.flying);
        gameMode = c.mode;
        model->m_companionFlying = c.flying;
        // One model serves all cases, so the position is set again each time; the viewer cases
        // overwrite it.
        model->m_companionPosition = glm::vec3(4.0f, 1.0f, 2.0f);
        model->m_companionForward = glm::vec3(0.0f, 0.0f, 1.0f);
        model->UpdateCompanionModelMatrix();
        ExpectNear(model->m_companionPosition, c.expected, 1e-6f);
        ExpectNear(glm::vec3(model->m_companionModelMatrix[3]), c.expected, 1e-6f);
    }
}

TEST_F(LumexBuddyFrames, BodyPartMatricesByPart)
{
    auto model = MakeModel();
    ASSERT_NE(model->m_rightHandMatrix, nullptr);
    // The cases are built after MakeModel, so the expected pointers are the live bindings. The
    // head, right arm and neck give nullptr for the character, while the weapon slot returns the
    // frame owned by m_weaponFrame.
    const struct {
        BodyPartMatrices part;
        const QbtMatrix* expected;
    } cases[] = {
        {BODY_PART_MATRICES__HEAD, nullptr},
        {BODY_PART_MATRICES__BODY, model->m_bodyMatrix},
        {BODY_PART_MATRICES__RIGHT_HAND, model->m_rightHandMatrix},
        {BODY_PART_MATRICES__RIGHT_HAND_WEAPON, model->m_weaponFrame.get()},
        {BODY_PART_MATRICES__LEFT_FOOT, model->m_leftFootMatrix},
        {BODY_PART_MATRICES__LEFT_WING, model->m_leftWingMatrix},
        {BODY_PART_MATRICES__RIGHT_ARM, nullptr},
        {BODY_PART_MATRICES__NECK, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        EXPECT_EQ(model->GetBodyPartMatrix(c.part), c.expected);
    }
}

TEST_F(LumexBuddyFrames, HeldItemMatrixScalesFromTheRightHandsGrip)
{
    auto model = MakeModel();
    ASSERT_NE(model->m_rightHandMatrix, nullptr);
    // With an identity hand transform and the model moved 10 along x, the item sits at 10 + 2 ×
    // (hand position + grip), with 2 on the diagonal. A hand at the origin with grip (0.5, 1, 0)
    // would give (11, 2, 0).
    model->m_modelMatrix = glm::translate(glm::mat4(1.0f), glm::vec3(10.0f, 0.0f, 0.0f));
    model->m_rightHandMatrix->animationTransform = glm::mat4(1.0f);
    model->m_rightGripOffset = glm::vec3(0.5f, 1.0f, 0.0f);
    model->m_heldItemScale = 2.0f;
    const glm::vec3 p(model->m_rightHandMatrix->position);
    glm::mat4 out(0.0f);
    // GetHeldItemMatrix fills the matrix passed in and returns that same object.
    EXPECT_EQ(&model->GetHeldItemMatrix(out), &out);
    ExpectNear(glm::vec3(out[3]), glm::vec3(10.0f, 0.0f, 0.0f) + 2.0f * (p + model->m_rightGripOffset), 1e-6f);
    EXPECT_FLOAT_EQ(out[0][0], 2.0f);
    EXPECT_FLOAT_EQ(out[1][1], 2.0f);
}

// A positive delay drops the point outright. With no delay, a point is kept only when far enough
// from the model (for the first point) or from the last kept point. A gap of 0.05 is too short,
// while 0.1 and 0.15 are enough.
TEST_F(LumexBuddyFrames, PathPointsWaitForTheDelayAndKeepTheirDistance)
{
    auto model = MakeModel();
    model->m_position = glm::vec3(0.0f);
    model->m_pathDelay = 0.05f;
    model->RecordPathPoint(glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_TRUE(model->m_path.empty());

    model->m_pathDelay = 0.0f;
    model->RecordPathPoint(glm::vec3(0.05f, 0.0f, 0.0f));   // beside the model itself
    EXPECT_TRUE(model->m_path.empty());
    model->RecordPathPoint(glm::vec3(0.1f, 0.0f, 0.0f));    // the first far enough, on an empty path
    model->RecordPathPoint(glm::vec3(0.15f, 0.0f, 0.0f));   // 0.05 from the last
    model->RecordPathPoint(glm::vec3(0.3f, 0.0f, 0.0f));
    ASSERT_EQ(model->m_path.size(), 2u);
    EXPECT_FLOAT_EQ(model->m_path[0]->m_position.x, 0.1f);
    EXPECT_FLOAT_EQ(model->m_path[1]->m_position.x, 0.3f);
    // A newly recorded point starts with m_consumed at 0.
    EXPECT_EQ(model->m_path[1]->m_consumed, 0);
}
