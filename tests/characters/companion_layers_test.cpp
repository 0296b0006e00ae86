// The companion pet of a character model, over the build's part files without a GPU: it follows its
// owner's recorded path, walks, idles by its kind and plays the skill documents while its owner uses
// a pet ability; and the wing flight of the wings accessories.
#include "LumexBuddyTestSupport.h"

#include "animation/PartRotation.h"
#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "characters/LumexBuddyParts.h"
#include "party/CharacterManager.h"
#include "render/QbtMatrix.h"
#include "render/Renderer.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace companiontest {

using lumextest::ModelFixture;

// Companion part slots, in the order of the companion's named matrices.
enum : int {
    // These slot values index both m_companionPartMatrices and m_companionNamedMatrices in the
    // tests below. DocumentPartsMapToTheCompanionsParts checks that each document part writes to
    // the slot given here.
    HEAD = 0, NECK = 1, BODY = 2, LEFT_HAND_FRONT = 3, RIGHT_HAND_FRONT = 4, LEFT_FOOT_FRONT = 5,
    RIGHT_FOOT_FRONT = 6, LEFT_FOOT_BACK = 7, RIGHT_FOOT_BACK = 8, TAIL = 9, LEFT_WING = 10, RIGHT_WING = 11,
};

// Companion kinds, passed as the record's m_companion. EveryCompanionValueAtRest treats kinds 0 to
// 5 and 30 to 31 as still at rest, and every kind from 6 to 29 as moving some part.
constexpr int kDog = 11;
constexpr int kParrot = 16;
constexpr int kBat = 17;
constexpr int kEagle = 18;
constexpr int kGoldfish = 21;
constexpr int kCrab = 23;
constexpr int kSlime = 26;
constexpr int kGhost = 27;

::testing::AssertionResult MatrixNear(const glm::mat4& actual, const glm::mat4& expected, float tolerance = 1e-4f)
{
    // The loop walks glm's column-major storage, so the failure message names the column and row
    // of the first entry outside the tolerance.
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // The test is written as a negated <=, so a NaN entry fails it; a plain > would let a
            // NaN pass.
            if (!(std::fabs(actual[c][r] - expected[c][r]) <= tolerance)) {
                return ::testing::AssertionFailure() << "column " << c << " row " << r << ": " << actual[c][r]
                                                     << " vs " << expected[c][r];
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// The axis is normalised here, so callers can pass literal axes without scaling them first.
glm::mat4 Turn(float degrees, const glm::vec3& axis)
{
    return glm::rotate(glm::mat4(1.0f), DegreesToRadians(degrees), glm::normalize(axis));
}

// The y of this translation sits at [3][1], the same entry that Lift and the wing-flight root
// checks read back.
glm::mat4 Shift(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}

struct CompanionFixture : ModelFixture {
    // The manager starts with no context. TheOwnersPetAbilityStartsEachUseAfresh sets m_context
    // for its own run and clears it again before returning.
    CharacterManager manager {nullptr, nullptr, nullptr};
    std::unique_ptr<LumexBuddy> model;
    std::unique_ptr<Player> owner;
    // The model reads gameState, cutscene and targetTile through the context pointers and lambda
    // set in SetUp, so a test changes what the model sees by assigning these fields.
    int gameState = GAME_STATE__BATTLE;
    bool cutscene = false;
    Tile* targetTile = nullptr;

    void SetUp() override
    {
        ModelFixture::SetUp();
        // Wires the context to this fixture's fields before any model is made, so every model
        // built by Show sees them.
        context.gameState = &gameState;
        context.cutscenePlaying = [this]() { return cutscene; };
        context.pendingTargetTile = &targetTile;
    }
    void TearDown() override
    {
        // The model goes before the owner because model->m_owner points at the owner; in this
        // order the model never holds a pointer to a destroyed owner.
        model.reset();
        owner.reset();
        ModelFixture::TearDown();
    }

    // A new model showing a new record with the companion (earlier models and records go).
    LumexBuddy& Show(int companion, const std::function<void(LumexBuddyRecord&)>& tweak = {})
    {
        // The old model is dropped before the records are cleared, since it may still point at a
        // record in m_importedRecords.
        model.reset();
        database.m_importedRecords.clear();
        AddRecord(5, [&](LumexBuddyRecord& r) {
            r.m_companion = companion;
            if (tweak) {
                tweak(r);
            }
        });
        // SetFromRecord must use id 5, the id AddRecord just stored; the tweak has already run, so
        // the model reads the changed record.
        model = MakeModel();
        model->SetFromRecord(5);
        return *model;
    }

    // The model at rest: the companion stands on its target with nothing left to walk to.
    LumexBuddy& ShowAtRest(int companion, const std::function<void(LumexBuddyRecord&)>& tweak = {})
    {
        LumexBuddy& m = Show(companion, tweak);
        // With the position equal to the target and an empty path, FollowOwner has nothing to walk
        // to, so only the idle, float and flight layers move the parts.
        m.m_companionPosition = m.m_companionTarget = glm::vec3(1.0f, 0.0f, 1.0f);
        return m;
    }

    // A character that owns the model, standing at the point, idle.
    Player& AttachOwner(const glm::vec3& at)
    {
        testing::internal::CaptureStdout();   // it has no GUI to load its images into
        // Only the model is linked to this owner, through m_owner; the owner itself is built
        // without a model context.
        owner = std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true, "owner", 2.5f, -1);
        testing::internal::GetCapturedStdout();
        owner->m_position = at;
        model->m_owner = owner.get();
        return *owner;
    }

    void AddPathPoint(const glm::vec3& at)
    {
        // Points go on the back of m_path; FollowOwner takes its next target from the front, as
        // AReachedTargetTakesTheOldestPointWhichLeavesThePathThatFrame shows.
        auto point = std::make_unique<PathPoint>();
        point->m_position = at;
        model->m_path.push_back(std::move(point));
    }

    // The vertical offset the float and flight layers give a part this frame.
    float Lift(int slot) const { return model->m_companionPartMatrices[slot][3][1]; }
};

// ---- following ----

TEST_F(CompanionFixture, FollowingSpeedGrowsWithTheOwnersDistance)
{
    // The cases fit 3.5 units per second for each unit of owner distance, and 3.5 with no owner.
    // For example, distance 2 gives 7 per second, which over 0.01 s moves the companion 0.07 along
    // x.
    const struct {
        bool owner;
        float ownerDistance;
        float speed;
    } cases[] = {{true, 2.0f, 7.0f}, {true, 4.0f, 14.0f}, {false, 0.0f, 3.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        LumexBuddy& m = Show(kDog);
        m.m_companionPosition = glm::vec3(0.0f);
        // The target lies straight along +x, so the step changes only x and the forward vector
        // becomes exactly (1, 0, 0).
        m.m_companionTarget = glm::vec3(10.0f, 0.0f, 0.0f);
        if (c.owner) {
            AttachOwner(glm::vec3(0.0f, 0.0f, c.ownerDistance));
        } else {
            m.m_owner = nullptr;
        }
        // The first step from rest also starts the walk cycle, which is why the phase and the
        // half-stride duration are checked after this single call.
        m.FollowOwner(0.01f);
        EXPECT_NEAR(m.m_companionPosition.x, c.speed * 0.01f, 1e-5f);
        EXPECT_FLOAT_EQ(m.m_companionPosition.z, 0.0f);
        EXPECT_EQ(m.m_companionForward, glm::vec3(1.0f, 0.0f, 0.0f));
        // The walk cycle starts from its first half stride.
        EXPECT_TRUE(m.m_companionWalking);
        EXPECT_EQ(m.m_walkPhase, 0);
        EXPECT_FLOAT_EQ(m.m_walkDuration, 0.5f);
    }
}

// A distance of 0.05 to the target and 0.09 to the last point both count as reached here; that
// bounds the reach from below.
TEST_F(CompanionFixture, AReachedTargetTakesTheOldestPointWhichLeavesThePathThatFrame)
{
    LumexBuddy& m = Show(kDog);
    AttachOwner(glm::vec3(5.0f, 0.0f, 0.0f));
    m.m_companionPosition = glm::vec3(0.0f);
    m.m_companionTarget = glm::vec3(0.05f, 0.0f, 0.0f);
    m.m_companionWalking = true;
    const glm::vec3 points[] = {{1.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.0f}};
    for (const glm::vec3& p : points) {
        AddPathPoint(p);
    }
    // In this frame the reached target is swapped for the front point (1, 0, 0), and the companion
    // does not move until the next call.
    m.FollowOwner(0.025f);
    EXPECT_EQ(m.m_companionTarget, points[0]);
    EXPECT_EQ(m.m_companionPosition, glm::vec3(0.0f));   // that frame takes the point, it does not move
    ASSERT_EQ(m.m_path.size(), 2u);
    EXPECT_EQ(m.m_path.front()->m_position, points[1]);
    EXPECT_EQ(m.m_path.back()->m_position, points[2]);
    EXPECT_TRUE(m.m_companionWalking);

    // Within reach of the last point the walk ends.
    m.m_path.clear();
    // The path is now empty and the companion stands 0.09 short of its target, which is within
    // reach, so walking stops instead of taking a new point.
    m.m_companionPosition = points[0] - glm::vec3(0.09f, 0.0f, 0.0f);
    m.FollowOwner(0.025f);
    EXPECT_FALSE(m.m_companionWalking);
}

TEST_F(CompanionFixture, AFastCompanionLandsOnItsTargetInsteadOfHoppingAroundIt)
{
    LumexBuddy& m = Show(kDog);
    // 20 × 3.5 = 70 units per second; over 0.025 s that is 1.75, far beyond the 0.3 to the target,
    // so the step clamps onto the target.
    AttachOwner(glm::vec3(0.0f, 0.0f, 20.0f));   // 70 units per second: 1.75 per frame
    m.m_companionPosition = glm::vec3(0.0f);
    m.m_companionTarget = glm::vec3(0.3f, 0.0f, 0.0f);
    m.FollowOwner(0.025f);
    EXPECT_EQ(m.m_companionPosition, m.m_companionTarget);
    // Now the companion sits on its target with an empty path, so the walk ends.
    m.FollowOwner(0.025f);
    EXPECT_FALSE(m.m_companionWalking);
}

TEST_F(CompanionFixture, HeldModesStatesAndScenesStopTheCompanionYetDropConsumedPoints)
{
    const struct {
        const char* name;
        int mode;
        int state;
        bool cutscene;
    } cases[] = {
        {"front end", GAME_MODE__FRONT_END, GAME_STATE__BATTLE, false},
        {"party roster", GAME_MODE__PARTY_ROSTER, GAME_STATE__BATTLE, false},
        {"character viewer", GAME_MODE__LUMEX_BUDDY, GAME_STATE__BATTLE, false},
        {"setting up a battle", GAME_MODE__GAME, GAME_STATE__SETUP_BATTLE, false},
        {"scene or timeline", GAME_MODE__GAME, GAME_STATE__BATTLE, true},
    };
    // In each case the model is held still: neither the position nor m_pathDelay changes, yet the
    // front point, already marked consumed, is still removed from the path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gameMode = c.mode;
        gameState = c.state;
        cutscene = c.cutscene;
        LumexBuddy& m = Show(kDog);
        m.m_companionPosition = glm::vec3(0.0f);
        m.m_companionTarget = glm::vec3(5.0f, 0.0f, 0.0f);
        m.m_pathDelay = 0.3f;
        AddPathPoint(glm::vec3(1.0f, 0.0f, 0.0f));
        AddPathPoint(glm::vec3(2.0f, 0.0f, 0.0f));
        // Only the first point is marked consumed, so only it should leave the path; the second
        // point must stay.
        m.m_path.front()->m_consumed = 1;
        m.FollowOwner(0.025f);
        EXPECT_EQ(m.m_companionPosition, glm::vec3(0.0f));
        EXPECT_FLOAT_EQ(m.m_pathDelay, 0.3f);
        ASSERT_EQ(m.m_path.size(), 1u);
        EXPECT_EQ(m.m_path.front()->m_position, glm::vec3(2.0f, 0.0f, 0.0f));
    }
    // In the game the delay runs down, then restarts at 0.1.
    gameMode = GAME_MODE__GAME;
    gameState = GAME_STATE__BATTLE;
    cutscene = false;
    LumexBuddy& m = Show(kDog);
    // 0.02 − 0.025 = −0.005 after the first frame. The next frame sees the delay below zero and
    // resets it to 0.1 instead of subtracting again.
    m.m_pathDelay = 0.02f;
    m.FollowOwner(0.025f);
    EXPECT_FLOAT_EQ(m.m_pathDelay, -0.005f);
    m.FollowOwner(0.025f);
    EXPECT_FLOAT_EQ(m.m_pathDelay, 0.1f);
}

TEST_F(CompanionFixture, ABusyOwnerHoldsTheCompanionWhileItsLegsKeepSwinging)
{
    LumexBuddy& m = Show(kDog);
    Player& p = AttachOwner(glm::vec3(0.0f, 0.0f, 2.0f));
    m.m_companionPosition = glm::vec3(0.0f);
    m.m_companionTarget = glm::vec3(5.0f, 0.0f, 0.0f);
    // One free update starts the walk toward the target 5 away before the owner becomes busy.
    m.Update(0.025f);
    ASSERT_TRUE(m.m_companionWalking);
    // A timer of 0 under a duration of 1 marks the owner as mid-action. The position is held while
    // the walk cycle keeps updating the leg angle.
    p.m_actionTimer = 0.0f;
    p.m_actionDuration = 1.0f;
    const glm::vec3 held = m.m_companionPosition;
    const float leg = m.m_walkLegAngle;
    m.Update(0.025f);
    EXPECT_EQ(m.m_companionPosition, held);
    EXPECT_TRUE(m.m_companionWalking);
    EXPECT_NE(m.m_walkLegAngle, leg);
    // Its keyframe animation holds it too.
    p.m_actionDuration = 0.0f;
    p.m_attackAnimationRunning = true;
    m.Update(0.025f);
    EXPECT_EQ(m.m_companionPosition, held);
    // An idle owner lets it go on.
    p.m_attackAnimationRunning = false;
    m.Update(0.025f);
    EXPECT_GT(m.m_companionPosition.x, held.x);
}

TEST_F(CompanionFixture, NoRecordOrNoCompanionMovesNothing)
{
    // Companion 0 neither walks nor moves. Clearing m_record afterwards must also leave Update
    // harmless.
    LumexBuddy& m = Show(0);
    m.m_companionPosition = glm::vec3(0.0f);
    m.m_companionTarget = glm::vec3(5.0f, 0.0f, 0.0f);
    m.Update(0.025f);
    EXPECT_EQ(m.m_companionPosition, glm::vec3(0.0f));
    EXPECT_FALSE(m.m_companionWalking);
    m.m_record = nullptr;
    m.Update(0.025f);
    EXPECT_EQ(m.m_companionPosition, glm::vec3(0.0f));
}

// ---- walk cycle ----

TEST_F(CompanionFixture, WalkCycleHalfStridesAndTheirSwing)
{
    LumexBuddy& m = Show(kDog);
    // The phases are driven by UpdateCompanionWalk directly; FollowOwner and the rest of Update
    // are not involved.
    m.m_companionWalking = true;
    m.m_walkDuration = 0.5f;
    // Phase changes as (seconds walked, phase entered, leg and sway where the last phase ended).
    struct Change {
        float seconds;
        int phase;
        float leg;
        float sway;
    };
    std::vector<Change> changes;
    // 120 steps of 0.005 s cover 0.6 s, enough for at least three phase changes when the half
    // strides take 0.1 s and then 0.2 s.
    const float dt = 0.005f;
    int previous = m.m_walkPhase;
    for (int i = 1; i <= 120; ++i) {
        // The leg and sway are read before the update, so the values recorded for a change are the
        // ones the previous phase ended on.
        const float leg = m.m_walkLegAngle;
        const float sway = m.m_walkSway;
        m.UpdateCompanionWalk(dt);
        if (m.m_walkPhase != previous) {
            changes.push_back({i * dt, m.m_walkPhase, leg, sway});
            previous = m.m_walkPhase;
        }
    }
    ASSERT_GE(changes.size(), 3u);
    // The first half stride ends after 0.1 s at -65 / 10, the next after 0.2 s more at 65 / -10 (a
    // phase change takes an update of its own).
    EXPECT_NEAR(changes[0].seconds, 0.1f, 3.0f * dt);
    EXPECT_EQ(changes[0].phase, 1);
    EXPECT_FLOAT_EQ(changes[0].leg, -65.0f);
    EXPECT_FLOAT_EQ(changes[0].sway, 10.0f);
    EXPECT_NEAR(changes[1].seconds - changes[0].seconds, 0.2f, 3.0f * dt);
    EXPECT_EQ(changes[1].phase, 2);
    EXPECT_FLOAT_EQ(changes[1].leg, 65.0f);
    EXPECT_FLOAT_EQ(changes[1].sway, -10.0f);
    EXPECT_EQ(changes[2].phase, 1);
    EXPECT_FLOAT_EQ(changes[2].leg, -65.0f);
    // m_walkCount equals the number of entries into phase 1 minus one, so the first entry into
    // phase 1 is not counted as a walk.
    EXPECT_EQ(m.m_walkCount, static_cast<int>(std::count_if(changes.begin(), changes.end(),
                                                              [](const Change& c) { return c.phase == 1; })) - 1);
}

TEST_F(CompanionFixture, WalkPoseByKind)
{
    const struct {
        int companion;
        // k scales the leg angle for the feet, and h scales it for the front hands, which always
        // swing about −x.
        float k;         // leg share
        float h;         // front limb share
        glm::vec3 legAxis;
        bool tailSway;
        bool sideways;
    } cases[] = {
        {kDog, 1.0f, 1.0f, {-1.0f, 0.0f, 0.0f}, false, false},
        {kCrab, 0.25f, 0.125f, {0.0f, 0.0f, -1.0f}, false, true},
        {kGoldfish, 1.0f, 1.0f, {-1.0f, 0.0f, 0.0f}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.companion);
        LumexBuddy& m = Show(c.companion);
        m.m_companionWalking = true;
        m.m_walkPhase = 1;
        m.m_walkDuration = 1.0f;
        // An elapsed time of 0.03 s plus 0.02 s stays inside a phase lasting 1 s, so no phase
        // change resets the angles before they are read.
        m.m_walkElapsed = 0.03f;
        // Resetting first leaves the part matrices holding only this frame's walk layer, which is
        // what the expected values model.
        m.ResetPoseTransforms();
        m.UpdateCompanionWalk(0.02f);
        const float a = m.m_walkLegAngle;
        const float b = m.m_walkSway;
        ASSERT_NE(a, 0.0f);
        auto pivot = [&](int slot, float degrees, const glm::vec3& axis) {
            return RotatePartAboutPivot(m.m_scale, m.m_companionNamedMatrices[slot], DegreesToRadians(degrees), axis);
        };
        const glm::mat4 side = c.sideways ? Turn(90.0f, {0, 1, 0}) : glm::mat4(1.0f);
        const glm::mat4* p = m.m_companionPartMatrices;
        // The body yaws by −sway and rolls by a quarter of that, and the head yaws by 0.4 of the
        // sway. For the crab, every part is then turned 90° about y, so it walks sideways.
        EXPECT_TRUE(MatrixNear(p[BODY], Turn(-b, {0, 1, 0}) * Turn(-0.25f * b, {0, 0, 1}) * side));
        EXPECT_TRUE(MatrixNear(p[HEAD], Turn(-0.4f * b, {0, 1, 0}) * Turn(-0.25f * b, {0, 0, 1}) * side));
        // Diagonal feet move together: left front and right back take +k·a, right front and left
        // back take −k·a. The crab's feet pivot about −z instead of −x.
        EXPECT_TRUE(MatrixNear(p[LEFT_FOOT_FRONT], pivot(LEFT_FOOT_FRONT, c.k * a, c.legAxis) * side));
        EXPECT_TRUE(MatrixNear(p[RIGHT_FOOT_BACK], pivot(RIGHT_FOOT_BACK, c.k * a, c.legAxis) * side));
        EXPECT_TRUE(MatrixNear(p[RIGHT_FOOT_FRONT], pivot(RIGHT_FOOT_FRONT, -c.k * a, c.legAxis) * side));
        EXPECT_TRUE(MatrixNear(p[LEFT_FOOT_BACK], pivot(LEFT_FOOT_BACK, -c.k * a, c.legAxis) * side));
        EXPECT_TRUE(MatrixNear(p[LEFT_HAND_FRONT], pivot(LEFT_HAND_FRONT, c.h * a, {-1, 0, 0}) * side));
        EXPECT_TRUE(MatrixNear(p[RIGHT_HAND_FRONT], pivot(RIGHT_HAND_FRONT, -c.h * a, {-1, 0, 0}) * side));
        // Only the goldfish's tail sways, and it does so against the body, with +sway yaw and a
        // quarter of that in roll. Every other kind leaves the tail and neck untouched.
        const glm::mat4 tail = c.tailSway ? Turn(b, {0, 1, 0}) * Turn(0.25f * b, {0, 0, 1}) : glm::mat4(1.0f);
        EXPECT_TRUE(MatrixNear(p[TAIL], tail));
        EXPECT_TRUE(MatrixNear(p[NECK], glm::mat4(1.0f)));
    }
}

// ---- idle layers ----

TEST_F(CompanionFixture, EveryCompanionValueAtRest)
{
    // Two updates give each layer a frame to start. A part counts as moved when any entry differs
    // from the identity by more than 1e-7.
    for (int companion = 0; companion <= 31; ++companion) {
        SCOPED_TRACE(companion);
        LumexBuddy& m = ShowAtRest(companion);
        m.Update(0.025f);
        m.Update(0.025f);
        const bool still = companion <= 5 || companion >= 30;
        int moved = 0;
        for (const glm::mat4& part : m.m_companionPartMatrices) {
            moved += MatrixNear(part, glm::mat4(1.0f), 1e-7f) ? 0 : 1;
        }
        if (still) {
            EXPECT_EQ(moved, 0);
        } else {
            EXPECT_GT(moved, 0);
        }
        EXPECT_FALSE(m.m_companionWalking);
    }
}

TEST_F(CompanionFixture, SlimeSquashStaysWithinItsBounds)
{
    LumexBuddy& m = ShowAtRest(kSlime);
    float low = 2.0f;
    float high = 0.0f;
    // 800 frames of 0.025 s cover 20 s, long enough for the squash to reach both ends of its
    // range, 1.0 and 1.075.
    for (int i = 0; i < 800; ++i) {
        m.Update(0.025f);
        low = std::min(low, m.m_slimeSquash);
        high = std::max(high, m.m_slimeSquash);
    }
    EXPECT_FLOAT_EQ(low, 1.0f);
    EXPECT_FLOAT_EQ(high, 1.075f);
}

TEST_F(CompanionFixture, FloatSpanByModeAndKind)
{
    const struct {
        int companion;
        int mode;
        float span;
    } cases[] = {
        {kGhost, GAME_MODE__FRONT_END, 2.5f}, {kGhost, GAME_MODE__LUMEX_BUDDY, 2.5f}, {kGhost, GAME_MODE__GAME, 0.5f},
        {kGoldfish, GAME_MODE__GAME, 0.5f},   {kBeesCompanion, GAME_MODE__LUMEX_BUDDY, 0.625f},
        {kBeesCompanion, GAME_MODE__GAME, 0.125f},
    };
    // On the map the float span is a fifth of the span on the front end and the viewer: 2.5
    // against 0.5 for the ghost, and 0.625 against 0.125 for the bees.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.companion << " in mode " << c.mode);
        gameMode = c.mode;
        LumexBuddy& m = ShowAtRest(c.companion);
        float low = 100.0f;
        float high = -100.0f;
        for (int i = 0; i < 600; ++i) {
            m.Update(0.025f);
            low = std::min(low, Lift(BODY));
            high = std::max(high, Lift(BODY));
            // The head gets the same lift as the body in every frame, so the float moves the two
            // together rather than bending the neck.
            EXPECT_FLOAT_EQ(Lift(HEAD), Lift(BODY));
        }
        EXPECT_NEAR(low, -0.5f * c.span, 1e-5f);
        EXPECT_NEAR(high, 0.5f * c.span, 1e-5f);
    }
}

TEST_F(CompanionFixture, BeesWanderWithinTheirReach)
{
    for (int mode : {GAME_MODE__GAME, GAME_MODE__LUMEX_BUDDY}) {
        SCOPED_TRACE(mode);
        gameMode = mode;
        // The bees' reach shrinks from 1.0 on the viewer's stage to 0.125 on the map.
        const float reach = mode == GAME_MODE__LUMEX_BUDDY ? 1.0f : 0.125f;
        LumexBuddy& m = ShowAtRest(kBeesCompanion);
        int bound = 0;
        // Every one of the kBeeCount bee slots must be bound before the loop below reads their
        // matrices.
        for (QbtMatrix* bee : m.m_beeMatrices) {
            bound += bee ? 1 : 0;
        }
        ASSERT_EQ(bound, kBeeCount);
        glm::vec3 farthest(0.0f);
        for (int i = 0; i < 400; ++i) {
            m.Update(0.025f);
            for (QbtMatrix* bee : m.m_beeMatrices) {
                const glm::vec3 at(bee->animationTransform[3]);
                // Each axis keeps the largest absolute offset seen. The check that each exceeds
                // half the reach shows the bees wander along all three axes, not only within their
                // bounds.
                farthest = glm::max(farthest, glm::abs(at));
            }
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_LE(farthest[axis], reach) << axis;
            EXPECT_GT(farthest[axis], 0.5f * reach) << axis;
        }
    }
}

// A flying companion's climb of 0.5 s: u is the ease-in-out share of the phase (rising in phase 0, falling in
// phase 1); the wings flap 25 - 40 u degrees about their axis, the body tilts 1 + 2 u degrees (the head
// 0.9 of it) and drifts 0.25 u forward, all of it lifted 0.125 + a u (a: 1.5 on the viewer's stage and the
// front end, 0.5 on the map). The values below are those formulas at a quarter and a half of phase 0 and a
// quarter of phase 1 (u = 0.125, 0.5, 0.875).
TEST_F(CompanionFixture, FlightHeightAndWingAxes)
{
    const struct {
        int companion;
        int mode;
        float a;
        glm::vec3 wingAxis;
    } cases[] = {
        {kParrot, GAME_MODE__LUMEX_BUDDY, 1.5f, {0, 0, 1}},
        {kParrot, GAME_MODE__FRONT_END, 1.5f, {0, 0, 1}},
        {kEagle, GAME_MODE__GAME, 0.5f, {0, 0, 1}},
        {kBat, GAME_MODE__GAME, 0.5f, {0, 1, 0}},
    };
    const struct {
        int phase;
        float elapsed;
        float u;
        float flap;
        float tilt;
        float drift;
    } states[] = {
        {0, 0.125f, 0.125f, 20.0f, 1.25f, 0.03125f},
        {0, 0.25f, 0.5f, 5.0f, 2.0f, 0.125f},
        {1, 0.125f, 0.875f, -10.0f, 2.75f, 0.21875f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.companion << " in mode " << c.mode);
        gameMode = c.mode;
        LumexBuddy& m = ShowAtRest(c.companion);
        ASSERT_NE(m.m_companionNamedMatrices[LEFT_WING], nullptr);
        for (const auto& state : states) {
            SCOPED_TRACE(testing::Message() << "phase " << state.phase << " at " << state.elapsed << " s");
            // Setting the phase and elapsed time by hand, then updating with dt 0, evaluates the
            // pose at exactly that point of the beat without advancing it.
            m.m_flightPhase = state.phase;
            m.m_flightElapsed = state.elapsed;
            m.ResetPoseTransforms();
            m.UpdateCompanionFlight(0.0f);
            // For example, the parrot on the viewer's stage at u = 0.5 sits at 0.125 + 1.5 × 0.5 =
            // 0.875. The eagle on the map at u = 0.875 sits at 0.125 + 0.4375 = 0.5625.
            const float height = 0.125f + c.a * state.u;
            const glm::mat4 h = Shift(0.0f, height, 0.0f);
            const glm::mat4 d = Shift(0.0f, 0.0f, state.drift);
            auto wing = [&](int slot, float degrees) {
                // The wings are lifted and pushed forward after their pivot rotation, while the
                // body tilts between the lift and the drift; the two orders give different
                // matrices.
                return h * d *
                       RotatePartAboutPivot(m.m_scale, m.m_companionNamedMatrices[slot], DegreesToRadians(degrees),
                                            c.wingAxis);
            };
            const glm::mat4* p = m.m_companionPartMatrices;
            // The left wing turns by −flap and the right by +flap about the same axis, so the two
            // mirror each other. The bat flaps about y, the other birds about z.
            EXPECT_TRUE(MatrixNear(p[LEFT_WING], wing(LEFT_WING, -state.flap)));
            EXPECT_TRUE(MatrixNear(p[RIGHT_WING], wing(RIGHT_WING, state.flap)));
            EXPECT_TRUE(MatrixNear(p[BODY], h * Turn(state.tilt, {1, 0, 0}) * d));
            EXPECT_TRUE(MatrixNear(p[HEAD], h * Turn(0.9f * state.tilt, {1, 0, 0}) * d));
        }
        // Over whole beats the height runs from 0.125 to 0.125 + a.
        float low = 100.0f;
        float high = -100.0f;
        m.m_flightPhase = 0;
        m.m_flightElapsed = 0.0f;
        // 100 frames of 0.025 s cover 2.5 s, several beats, so both ends of the height range are
        // reached.
        for (int i = 0; i < 100; ++i) {
            m.ResetPoseTransforms();
            m.UpdateCompanionFlight(0.025f);
            low = std::min(low, m.m_flightHeight);
            high = std::max(high, m.m_flightHeight);
        }
        EXPECT_NEAR(low, 0.125f, 1e-5f);
        EXPECT_NEAR(high, 0.125f + c.a, 1e-5f);
    }
}

TEST_F(CompanionFixture, GroundIdleTurnsTheHeadAndLiftsAPaw)
{
    LumexBuddy& m = ShowAtRest(kDog);
    // Mid-turn between two looks, the paw half lifted.
    m.m_companionLookFrom = glm::vec3(0.1f, 0.2f, 0.0f);
    m.m_companionLookTo = glm::vec3(-0.2f, 0.5f, 0.05f);
    // One second into the two-second turn, plus the 0.5 s update, puts the look at 1.5 of 2 s. The
    // paw likewise reaches 1.5 of its 4 s lift toward −35°.
    m.m_companionLookElapsed = 1.0f;
    m.m_companionLookDuration = 2.0f;
    m.m_pawLiftPhase = 0;
    m.m_pawLiftElapsed = 1.0f;
    m.m_pawLiftDuration = 4.0f;
    m.m_pawLiftLeft = true;
    m.ResetPoseTransforms();
    m.UpdateCompanionIdle(0.5f);
    const float d = EaseInOutQuad(1.5f, 0.0f, 1.0f, 2.0f);
    const glm::vec3 from = m.m_companionLookFrom;
    const glm::vec3 to = m.m_companionLookTo;
    // The neck, body, tail and feet follow only the yaw (y) of the two looks. The head alone
    // blends the full rotations.
    auto yaw = [&](float k) {
        return glm::mat4_cast(glm::mix(glm::quat(glm::vec3(0, k * from.y, 0)), glm::quat(glm::vec3(0, k * to.y, 0)), d));
    };
    const float g = EaseInOutQuad(1.5f, 0.0f, -35.0f, 4.0f);
    EXPECT_FLOAT_EQ(m.m_pawLiftAngle, g);
    const glm::mat4* p = m.m_companionPartMatrices;
    EXPECT_TRUE(MatrixNear(p[HEAD], glm::mat4_cast(glm::mix(glm::quat(from), glm::quat(to), d))));
    // The neck turns 0.75 of the look's yaw. The body, tail and feet turn −0.15 of it, a small
    // counter-turn.
    EXPECT_TRUE(MatrixNear(p[NECK], yaw(0.75f)));
    EXPECT_TRUE(MatrixNear(p[BODY], yaw(-0.15f)));
    EXPECT_TRUE(MatrixNear(p[TAIL], yaw(-0.15f)));
    // The left front foot adds the paw lift about x before the body's counter-turn, because
    // m_pawLiftLeft is set. The other feet take only the counter-turn.
    EXPECT_TRUE(MatrixNear(p[LEFT_FOOT_FRONT],
                           RotatePartAboutPivot(m.m_scale, m.m_companionNamedMatrices[LEFT_FOOT_FRONT],
                                                DegreesToRadians(g), {1, 0, 0}) * yaw(-0.15f)));
    EXPECT_TRUE(MatrixNear(p[RIGHT_FOOT_FRONT], yaw(-0.15f)));
    EXPECT_TRUE(MatrixNear(p[LEFT_FOOT_BACK], yaw(-0.15f)));

    // Slime, ghost and crab turn as one block, the goldfish its head with its body.
    const struct {
        int companion;
        float head;
        float body;
    } blocks[] = {{kSlime, 1.0f, 0.95f}, {kGhost, 1.0f, 0.95f}, {kCrab, 1.0f, 0.95f}, {kGoldfish, 0.45f, 0.45f}};
    for (const auto& c : blocks) {
        SCOPED_TRACE(c.companion);
        // Each kind reuses the dog's look values, so the yaw lambda above still gives the expected
        // matrices.
        LumexBuddy& b = ShowAtRest(c.companion);
        b.m_companionLookFrom = from;
        b.m_companionLookTo = to;
        b.m_companionLookElapsed = 1.0f;
        b.m_companionLookDuration = 2.0f;
        b.ResetPoseTransforms();
        b.UpdateCompanionIdle(0.5f);
        EXPECT_TRUE(MatrixNear(b.m_companionPartMatrices[HEAD], yaw(c.head)));
        EXPECT_TRUE(MatrixNear(b.m_companionPartMatrices[BODY], yaw(c.body)));
    }
}

TEST_F(CompanionFixture, PawLiftTakesTurnsAndDrawsItsSide)
{
    LumexBuddy& m = ShowAtRest(kDog);
    std::vector<int> phases {m.m_pawLiftPhase};
    bool sawLeft = false;
    bool sawRight = false;
    // 4000 frames of 0.025 s cover 100 s, enough to see several rests and lifts on both sides.
    for (int i = 0; i < 4000; ++i) {
        m.ResetPoseTransforms();
        m.UpdateCompanionIdle(0.025f);
        if (m.m_pawLiftPhase != phases.back()) {
            phases.push_back(m.m_pawLiftPhase);
        }
        (m.m_pawLiftLeft ? sawLeft : sawRight) = true;
        // The angle stays between −35° and 20° in every frame, not only at the ends of a phase.
        ASSERT_GE(m.m_pawLiftAngle, -35.0f);
        ASSERT_LE(m.m_pawLiftAngle, 20.0f);
    }
    // Every lift comes back down before the rest, and a rest starts either lift.
    for (size_t i = 1; i < phases.size(); ++i) {
        const int from = phases[i - 1];
        const int to = phases[i];
        // The only allowed changes are 0 to 1, 2 to 3, 1 or 3 to 4, and 4 back to 0 or 2.
        const bool allowed = (from == 0 && to == 1) || (from == 2 && to == 3) || ((from == 1 || from == 3) && to == 4) ||
                             (from == 4 && (to == 0 || to == 2));
        EXPECT_TRUE(allowed) << from << " -> " << to;
    }
    // Seeing phase 2 shows the second kind of lift is also reached, not only the one starting from
    // phase 0.
    EXPECT_NE(std::find(phases.begin(), phases.end(), 2), phases.end());
    EXPECT_TRUE(sawLeft);
    EXPECT_TRUE(sawRight);
}

// ---- skill documents ----

struct CompanionSkillFixture : CompanionFixture {
    Skill skill;

    // A model with the companion whose busy owner uses the skill, and the pet ability's documents.
    LumexBuddy& ShowUsing(int companion, const std::string& id, int attackType)
    {
        LumexBuddy& m = ShowAtRest(companion);
        // A timer of 0 under a duration of 3 keeps this owner busy for every update in these
        // tests, so its selected skill decides which document plays.
        Player& p = AttachOwner(glm::vec3(2.0f, 1.0f, 3.0f));
        skill.m_id = id;
        skill.m_attackType = attackType;
        p.m_selectedSkill = &skill;
        p.m_actionTimer = 0.0f;
        p.m_actionDuration = 3.0f;
        // Both documents load from the default folder. MissingDocumentsPlayNothingAndThePetIdles
        // reloads them from a temporary folder instead.
        m.m_companionSkillDocument.Load("companion/sweep");
        m.m_companionActionDocument.Load("companion/jump");
        return m;
    }

    // What a document writes at the time, through the model's own getter.
    std::map<BodyPartMatrices, glm::mat4> Evaluated(const AnimationDocument& document, float elapsed, float dt)
    {
        std::map<BodyPartMatrices, glm::mat4> out;
        // The expected matrices come from the model's own getter and its current
        // m_animationVariables, so they match the model only when it used the same variables.
        document.Evaluate(
            elapsed, dt, [&](BodyPartMatrices part, const glm::mat4& matrix) { out[part] = matrix; },
            [&](BodyPartMatrices part, float angle, const glm::vec3& axis) {
                return model->GetCompanionPartMatrix(part, angle, axis);
            },
            model->m_animationVariables);
        return out;
    }
};

TEST_F(CompanionSkillFixture, ABirdUsingItsSkillPlaysOnlyTheSweepAtTheOwnersTime)
{
    LumexBuddy& m = ShowUsing(kParrot, "PARROT_SKILL_1", SKILL_ATTACK_TYPE__COMPANION_SKILL);
    ASSERT_FALSE(m.m_companionSkillDocument.IsEmpty());
    // The sweep is played at the owner's time, and the model must not advance it; it stays at 0.3
    // after the update.
    owner->m_attackDocumentElapsed[ATTACK_DOCUMENT__COMPANIONSWEEP] = 0.3f;
    const float flight = m.m_flightElapsed;
    const float look = m.m_companionLookElapsed;
    testing::internal::CaptureStdout();   // no target tile: the sweep reports its missing variables
    m.Update(0.025f);
    const auto expected = Evaluated(m.m_companionSkillDocument, 0.3f, 0.025f);
    testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(owner->m_attackDocumentElapsed[ATTACK_DOCUMENT__COMPANIONSWEEP], 0.3f);
    // While the sweep plays, the flight and idle-look clocks stay frozen.
    EXPECT_FLOAT_EQ(m.m_flightElapsed, flight);
    EXPECT_FLOAT_EQ(m.m_companionLookElapsed, look);
    ASSERT_EQ(expected.count(BODY_PART_MATRICES__BODY), 1u);
    ASSERT_EQ(expected.count(BODY_PART_MATRICES__HEAD), 1u);
    EXPECT_TRUE(MatrixNear(m.m_companionPartMatrices[BODY], expected.at(BODY_PART_MATRICES__BODY)));
    EXPECT_TRUE(MatrixNear(m.m_companionPartMatrices[HEAD], expected.at(BODY_PART_MATRICES__HEAD)));
    // The sweep does not write the left wing, and with the flight layer off it stays at the
    // identity.
    EXPECT_TRUE(MatrixNear(m.m_companionPartMatrices[LEFT_WING], glm::mat4(1.0f)));

    // Any of the three bird skills sends any bird; an id of another case or length, or a skill of
    // another type, lets it fly.
    const struct {
        int companion;
        const char* id;
        int type;
        bool sweep;
    } cases[] = {
        {kBat, "EAGLE_SKILL_1", SKILL_ATTACK_TYPE__COMPANION_SKILL, true},
        {kEagle, "BAT_SKILL_1", SKILL_ATTACK_TYPE__COMPANION_SKILL, true},
        {kParrot, "parrot_skill_1", SKILL_ATTACK_TYPE__COMPANION_SKILL, false},
        {kParrot, "PARROT_SKILL_12", SKILL_ATTACK_TYPE__COMPANION_SKILL, false},
        {kParrot, "PARROT_SKILL_1", SKILL_ATTACK_TYPE__RACIAL_SKILL, false},
    };
    // Matching is exact: a lower-case id or an id with an extra character does not count, and the
    // attack type must be the companion-skill type.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LumexBuddy& b = ShowUsing(c.companion, c.id, c.type);
        const float before = b.m_flightElapsed;
        testing::internal::CaptureStdout();
        b.Update(0.025f);
        testing::internal::GetCapturedStdout();
        // A frozen flight clock means the sweep played in place of the flight.
        EXPECT_EQ(b.m_flightElapsed == before, c.sweep);
    }
}

TEST_F(CompanionSkillFixture, SweepVariablesAreTakenOncePerUseFromTheTargetTile)
{
    Tile first;
    // The horizontal distance is √(3² + 4²) = 5, so targetDistance is 1.65 × 5 = 8.25. The
    // vertical offset is 2.5 − 1 = 1.5.
    first.position = glm::vec3(5.0f, 2.5f, 7.0f);   // 3 across, 4 along from the owner at (2, 1, 3)
    Tile second;
    second.position = glm::vec3(2.0f, 0.0f, 4.0f);
    LumexBuddy& m = ShowUsing(kEagle, "EAGLE_SKILL_1", SKILL_ATTACK_TYPE__COMPANION_SKILL);

    // Without a target tile the sweep plays without them, and says so.
    testing::internal::CaptureStdout();
    m.Update(0.025f);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cannot find animation property targetDistance"),
              std::string::npos);
    // With no tile, no variables are stored, so the next update still tries to take them.
    EXPECT_TRUE(m.m_animationVariables.empty());

    targetTile = &first;
    // Both variables are taken from the first tile seen during this use.
    m.Update(0.025f);
    ASSERT_EQ(m.m_animationVariables.size(), 2u);
    EXPECT_FLOAT_EQ(m.m_animationVariables["targetDistance"], 1.65f * 5.0f);
    EXPECT_FLOAT_EQ(m.m_animationVariables["targetVerticalOffset"], 1.5f);
    // The body reaches out by them.
    const auto expected = Evaluated(m.m_companionSkillDocument, 0.0f, 0.25f);
    // Evaluating at time 0 with a step of 0.25 gives the body a positive forward (z) translation
    // computed from these variables.
    EXPECT_GT(expected.at(BODY_PART_MATRICES__BODY)[3][2], 0.0f);

    // The second tile would give a distance of 1.65 × 1 = 1.65. The value stays at 8.25 because
    // the variables are taken only once per use.
    targetTile = &second;
    m.Update(0.025f);
    EXPECT_FLOAT_EQ(m.m_animationVariables["targetDistance"], 1.65f * 5.0f);
}

TEST_F(CompanionSkillFixture, TheOwnersPetAbilityStartsEachUseAfresh)
{
    // A Kobit character with a parrot, whose pet ability is aimed at one tile, then at another.
    LumexBuddyRecord* record = AddRecord(0);
    CharacterContext characters;
    LumexBuddyDatabase* databasePointer = &database;
    characters.lumexBuddyDatabase = &databasePointer;
    characters.lumexBuddyContext = &context;
    // The context gives the manager the database and model context, so the new character gets a
    // model built from record 0.
    manager.m_context = &characters;
    testing::internal::CaptureStdout();
    // The last argument 0 matches record 0, which the assertion below confirms is the record
    // behind hero.m_lumexBuddy.
    Player hero(nullptr, &manager, "player/warrior", "portrait_2", true, "hero", 2.5f, 0);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(hero.m_lumexBuddy, nullptr);
    LumexBuddy& m = *hero.m_lumexBuddy;
    ASSERT_EQ(m.m_record, record);
    testing::internal::CaptureStdout();
    hero.EquipPet("Parrot", false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(record->m_companion, kParrot);
    skill.m_id = "PARROT_SKILL_1";
    skill.m_attackType = SKILL_ATTACK_TYPE__COMPANION_SKILL;
    hero.m_selectedSkill = &skill;
    hero.m_position = glm::vec3(0.0f);
    hero.m_actionDuration = 3.0f;
    Tile near;
    near.position = glm::vec3(2.4f, 0.0f, 0.0f);
    Tile far;
    far.position = glm::vec3(0.0f, -1.0f, 7.2f);

    // Each use starts with the action clock at 4 s, so the reset to 0 by UsePetAbility is visible.
    for (Tile* tile : {&near, &far}) {
        SCOPED_TRACE(tile->position.z);
        m.m_companionActionElapsed = 4.0f;
        testing::internal::CaptureStdout();
        hero.UsePetAbility();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Player: hero using pet ability: PARROT_SKILL_1\n");
        EXPECT_FALSE(m.m_companionSkillDocument.IsEmpty());
        EXPECT_FALSE(m.m_companionActionDocument.IsEmpty());
        // UsePetAbility clears the variables and loads both documents, so each use takes the
        // variables from its own tile.
        EXPECT_TRUE(m.m_animationVariables.empty());
        EXPECT_FLOAT_EQ(m.m_companionActionElapsed, 0.0f);
        targetTile = tile;
        m.Update(0.025f);
        // With the hero at the origin, the near tile gives 1.65 × 2.4 = 3.96 and an offset of 0.
        // The far tile gives 1.65 × 7.2 = 11.88 and an offset of −1.
        EXPECT_FLOAT_EQ(m.m_animationVariables["targetDistance"], 1.65f * glm::length(glm::vec2(tile->position.x, tile->position.z)));
        EXPECT_FLOAT_EQ(m.m_animationVariables["targetVerticalOffset"], tile->position.y);
    }
    // The CharacterContext is local to this test, so the manager drops its pointer to it before
    // the test returns.
    manager.m_context = nullptr;
}

TEST_F(CompanionSkillFixture, AGroundPetJumpsOnlyForACompanionSkill)
{
    const struct {
        int type;
        bool jumps;
    } cases[] = {{SKILL_ATTACK_TYPE__COMPANION_SKILL, true}, {SKILL_ATTACK_TYPE__MAGIC, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        LumexBuddy& m = ShowUsing(kDog, "DOG_SKILL_1", c.type);
        const float look = m.m_companionLookElapsed;
        m.Update(0.025f);
        // A companion skill plays the jump document, which advances its clock by the frame and
        // freezes the idle look. A magic skill leaves the jump unplayed, and the pet idles.
        EXPECT_FLOAT_EQ(m.m_companionActionElapsed, c.jumps ? 0.025f : 0.0f);
        EXPECT_EQ(m.m_companionLookElapsed != look, !c.jumps);
    }
    // An idle owner: the pet idles whatever its skill.
    LumexBuddy& m = ShowUsing(kDog, "DOG_SKILL_1", SKILL_ATTACK_TYPE__COMPANION_SKILL);
    // An action duration of 0 makes the owner idle, so even a companion skill starts no jump.
    owner->m_actionDuration = 0.0f;
    m.Update(0.025f);
    EXPECT_FLOAT_EQ(m.m_companionActionElapsed, 0.0f);
}

TEST_F(CompanionSkillFixture, MissingDocumentsPlayNothingAndThePetIdles)
{
    testsupport::ScopedTempDir folder;
    std::filesystem::create_directories(folder.Path() / "companion");
    // The jump file holds text that is not valid JSON, and no sweep file exists at all, which
    // gives one unreadable document and one missing one.
    std::ofstream(folder.Path() / "companion/jump.json") << "{ not json";
    for (int companion : {kParrot, kDog}) {
        SCOPED_TRACE(companion);
        LumexBuddy& m = ShowUsing(companion, companion == kDog ? "DOG_SKILL_1" : "PARROT_SKILL_1",
                                  SKILL_ATTACK_TYPE__COMPANION_SKILL);
        testing::internal::CaptureStdout();
        m.m_companionSkillDocument.Load("companion/sweep", folder.Path().string() + "/");   // no such file
        m.m_companionActionDocument.Load("companion/jump", folder.Path().string() + "/");   // unreadable
        const std::string loading = testing::internal::GetCapturedStdout();
        // Only the unreadable file produces the "Failed to parse" message; what the missing file
        // prints is not checked.
        EXPECT_NE(loading.find("Failed to parse"), std::string::npos);
        const float flight = m.m_flightElapsed;
        const float look = m.m_companionLookElapsed;
        testing::internal::CaptureStdout();
        m.Update(0.025f);
        // With both documents empty, the update prints nothing: no missing-variable message, since
        // no sweep plays.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_NE(m.m_companionLookElapsed, look);
        // The pet falls back to its idle layers. The look always advances, the parrot also keeps
        // flying, and the dog's flight clock stays still.
        EXPECT_EQ(m.m_flightElapsed != flight, companion == kParrot);
        EXPECT_FLOAT_EQ(m.m_companionActionElapsed, 0.0f);
    }
}

TEST_F(CompanionFixture, DocumentPartsMapToTheCompanionsParts)
{
    LumexBuddy& m = ShowAtRest(kParrot);
    const glm::vec3 axis(0.0f, 1.0f, 0.0f);
    const struct {
        BodyPartMatrices part;
        int slot;   // -1: none
    } cases[] = {
        {BODY_PART_MATRICES__HEAD, HEAD}, {BODY_PART_MATRICES__BODY, BODY},
        {BODY_PART_MATRICES__RIGHT_WING, RIGHT_WING}, {BODY_PART_MATRICES__LEFT_WING, LEFT_WING},
        {BODY_PART_MATRICES__RIGHT_ARM, RIGHT_HAND_FRONT}, {BODY_PART_MATRICES__LEFT_ARM, LEFT_HAND_FRONT},
        {BODY_PART_MATRICES__TAIL, TAIL}, {BODY_PART_MATRICES__NECK, NECK},
        {BODY_PART_MATRICES__RIGHT_FOOT_FRONT, RIGHT_FOOT_FRONT}, {BODY_PART_MATRICES__LEFT_FOOT_FRONT, LEFT_FOOT_FRONT},
        {BODY_PART_MATRICES__RIGHT_FOOT_BACK, RIGHT_FOOT_BACK}, {BODY_PART_MATRICES__LEFT_FOOT_BACK, LEFT_FOOT_BACK},
        {BODY_PART_MATRICES__RIGHT_HAND, -1}, {BODY_PART_MATRICES__WAIST, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.part));
        // An unmapped part has no named matrix, so its expected getter result is the pivot with a
        // null matrix.
        const QbtMatrix* named = c.slot >= 0 ? m.m_companionNamedMatrices[c.slot] : nullptr;
        EXPECT_TRUE(MatrixNear(m.GetCompanionPartMatrix(c.part, 0.5f, axis),
                               RotatePartAboutPivot(m.m_scale, named, 0.5f, axis)));
        m.ResetPoseTransforms();
        m.SetCompanionPartMatrix(c.part, Shift(1.0f, 2.0f, 3.0f));
        int written = 0;
        // The setter writes only the mapped slot. The two unmapped parts, the right hand and the
        // waist, write no slot at all.
        for (int k = 0; k < kCompanionMatrixCount; ++k) {
            if (!MatrixNear(m.m_companionPartMatrices[k], glm::mat4(1.0f))) {
                EXPECT_EQ(k, c.slot);
                ++written;
            }
        }
        EXPECT_EQ(written, c.slot >= 0 ? 1 : 0);
    }
}

// ---- wing flight ----

TEST_F(CompanionFixture, WingFlightHeightByMode)
{
    const struct {
        int mode;
        float low;
        float high;
    } cases[] = {
        {GAME_MODE__GAME, 0.525f, 1.125f},
        {GAME_MODE__PARTY_ROSTER, 0.525f, 1.125f},
        {GAME_MODE__FRONT_END, 1.75f, 3.75f},
        {GAME_MODE__LUMEX_BUDDY, 1.75f, 3.75f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        gameMode = c.mode;
        // Accessory 6 with companion 0 isolates the wing flight from any companion layer.
        LumexBuddy& m = ShowAtRest(0, [](LumexBuddyRecord& r) { r.m_accessory = 6; });
        float low = 100.0f;
        float high = -100.0f;
        for (int i = 0; i < 200; ++i) {
            m.Update(0.025f);
            const glm::mat4& root = m.m_partMatrices[3];
            // In every frame the root holds only a vertical translation, with no tilt or drift.
            ASSERT_TRUE(MatrixNear(root, Shift(0.0f, root[3][1], 0.0f)));
            low = std::min(low, root[3][1]);
            high = std::max(high, root[3][1]);
        }
        // These are (1.75 + 2u) × 0.3 at u = 0 and 1 on the map and in the party roster, and 1.75
        // + 2u unscaled on the front end and the viewer's stage.
        EXPECT_NEAR(low, c.low, 1e-5f);
        EXPECT_NEAR(high, c.high, 1e-5f);
    }
}

// The wing flight's pose on the map through a beat of 1 s: u is the ease-in-out share of the phase (rising
// in phase 0, falling in phase 1), the tilt t = 1 + 2 u degrees, the flap 5 - 40 u, the height
// (1.75 + 2 u) * 0.3 and the drift 0.1 u. The values below are those formulas at the climb's start, half
// way and a quarter into the way down (u = 0, 0.5, 0.875).
TEST_F(CompanionFixture, WingFlightPoseThroughItsBeat)
{
    const struct {
        int phase;
        float elapsed;
        float tilt;
        float flap;
        float height;
        float drift;
    } states[] = {
        {0, 0.0f, 1.0f, 5.0f, 0.525f, 0.0f},
        {0, 0.5f, 2.0f, -15.0f, 0.825f, 0.05f},
        {1, 0.25f, 2.75f, -30.0f, 1.05f, 0.0875f},
    };
    // Accessories 6, 7 and 8 all take the same wing flight.
    for (int accessory : {6, 7, 8}) {
        SCOPED_TRACE(accessory);
        LumexBuddy& m = ShowAtRest(0, [&](LumexBuddyRecord& r) { r.m_accessory = accessory; });
        ASSERT_NE(m.m_leftWingMatrix, nullptr);
        for (const auto& state : states) {
            SCOPED_TRACE(testing::Message() << "phase " << state.phase << " at " << state.elapsed << " s");
            m.m_wingElapsed = state.elapsed;
            m.m_wingPhase = state.phase;
            m.ResetPoseTransforms();
            // A step of 1e-6 s evaluates the pose at the preset time while barely advancing the
            // beat.
            m.UpdateWingFlight(1e-6f);
            auto pivot = [&](const QbtMatrix* part, float degrees, const glm::vec3& axis) {
                return RotatePartAboutPivot(m.m_scale, part, DegreesToRadians(degrees), axis);
            };
            const float t = state.tilt;
            const glm::vec3 x(1.0f, 0.0f, 0.0f);
            const glm::mat4 drift = Shift(0.0f, 0.0f, state.drift);
            const glm::mat4* p = m.m_partMatrices;
            // The root takes only the height; for example, u = 0.5 gives (1.75 + 1) × 0.3 = 0.825.
            EXPECT_TRUE(MatrixNear(p[3], Shift(0.0f, state.height, 0.0f)));
            // Slots 4 and 5 tilt by 0.9t and t and carry the forward drift. Slot 7 tilts by 1.25t
            // without any drift.
            EXPECT_TRUE(MatrixNear(p[4], Turn(0.9f * t, x) * drift));
            EXPECT_TRUE(MatrixNear(p[5], Turn(t, x) * drift));
            EXPECT_TRUE(MatrixNear(p[7], Turn(1.25f * t, x)));
            // The shoulders and hands pivot back by −12t, −8t, −5t and −2t about their own
            // matrices, so the left side moves further than the right.
            EXPECT_TRUE(MatrixNear(p[10], pivot(m.m_leftShoulderMatrix, -12.0f * t, x)));
            EXPECT_TRUE(MatrixNear(p[11], pivot(m.m_rightShoulderMatrix, -8.0f * t, x)));
            EXPECT_TRUE(MatrixNear(p[12], pivot(m.m_leftHandMatrix, -5.0f * t, x)));
            EXPECT_TRUE(MatrixNear(p[13], pivot(m.m_rightHandMatrix, -2.0f * t, x)));
            const glm::mat4 leftLeg = pivot(m.m_leftLegMatrix, 7.0f * t + 15.0f, x);
            const glm::mat4 rightLeg = pivot(m.m_rightLegMatrix, 10.0f * t + 20.0f, x);
            EXPECT_TRUE(MatrixNear(p[8], leftLeg));
            EXPECT_TRUE(MatrixNear(p[9], rightLeg));
            // Each foot's slot holds its leg's pivot times its own pivot, so the feet follow the
            // legs.
            EXPECT_TRUE(MatrixNear(p[14], leftLeg * pivot(m.m_leftFootMatrix, 4.0f * t + 15.0f, x)));
            EXPECT_TRUE(MatrixNear(p[15], rightLeg * pivot(m.m_rightFootMatrix, 4.0f * t + 20.0f, x)));
            // The wing slots flap about y in opposite directions; at u = 0.5 the flap is 5 − 20 =
            // −15.
            EXPECT_TRUE(MatrixNear(p[16], pivot(m.m_leftWingMatrix, -state.flap, {0, 1, 0})));
            EXPECT_TRUE(MatrixNear(p[17], pivot(m.m_rightWingMatrix, state.flap, {0, 1, 0})));
        }
    }
}

TEST_F(CompanionFixture, WingFlightReplacesTheRootOnlyForWings)
{
    // Record id 2 hovers by nature; the Star Jump lifts the root too.
    for (int accessory : {0, 5, 6, 9}) {
        SCOPED_TRACE(accessory);
        gameMode = GAME_MODE__GAME;
        model.reset();
        database.m_importedRecords.clear();
        AddRecord(2, [&](LumexBuddyRecord& r) {
            r.m_accessory = accessory;
            r.m_emote = LUMEX_BUDDY_EMOTE__STAR_JUMP;
        });
        model = MakeModel();
        LumexBuddy& m = *model;
        m.SetFromRecord(2);
        // The Star Jump must run while the frames below are updated, so it is started before them.
        m.StartEmote();
        const glm::mat4 slot16 = Shift(1.0f, 0.0f, 0.0f);
        // Slot 16 is preset, so the test can tell whether the wing flight wrote it.
        m.m_partMatrices[16] = slot16;
        for (int i = 0; i < 8; ++i) {
            m.Update(0.025f);
        }
        // The same range as the wing cases in the previous tests.
        const bool wings = accessory >= 6 && accessory <= 8;
        const float y = m.m_partMatrices[3][3][1];
        if (wings) {
            EXPECT_FLOAT_EQ(y, m.m_wingHeight);
            EXPECT_FALSE(MatrixNear(m.m_partMatrices[16], slot16));
        } else {
            // The hover and the Star Jump lift stay in the root.
            const float hover = 0.35f + 0.25f * m.m_hoverHeight;
            // For example, a hover height of 0.4 and a Star Jump height of 0.5 would give 0.35 +
            // 0.1 + 0.4 = 0.85.
            EXPECT_NEAR(y, hover + 2.0f * m.m_starJumpHeight * 0.4f, 1e-5f);
            EXPECT_GT(m.m_starJumpHeight, 0.0f);
            EXPECT_TRUE(MatrixNear(m.m_partMatrices[16], slot16));
            // Without wings, the wing clock never starts.
            EXPECT_FLOAT_EQ(m.m_wingElapsed, 0.0f);
        }
    }
}

// ---- path debug lines ----

TEST_F(CompanionFixture, PathDebugLinesForACompanion)
{
    Renderer renderer {800, 600, 0.1f, 1000.0f};
    for (int companion : {0, kDog}) {
        SCOPED_TRACE(companion);
        LumexBuddy& m = Show(companion);
        m.m_renderer = &renderer;
        m.m_companionPosition = glm::vec3(1.0f, 0.0f, 0.0f);
        m.m_companionTarget = glm::vec3(2.0f, 0.5f, 0.0f);
        AddPathPoint(glm::vec3(3.0f, 0.0f, 1.0f));
        AddPathPoint(glm::vec3(4.0f, 0.0f, 1.0f));
        renderer.ClearDebugLines();
        // Drawing goes to the renderer set in m_renderer. Companion 0 adds no lines.
        m.RenderCompanionPathDebug();
        if (companion == 0) {
            EXPECT_TRUE(renderer.m_debugLines.empty());
            continue;
        }
        // There is one line per path point, plus one from the position to the target, so two
        // points give three lines.
        ASSERT_EQ(renderer.m_debugLines.size(), 3u);
        const glm::vec4 magenta(1, 0, 1, 1);
        EXPECT_EQ(renderer.m_debugLines[0]->start, glm::vec3(3.0f, 0.0f, 1.0f));
        // Each path line rises 1 unit straight up from its point, in magenta.
        EXPECT_EQ(renderer.m_debugLines[0]->end, glm::vec3(3.0f, 1.0f, 1.0f));
        EXPECT_EQ(renderer.m_debugLines[0]->startColour, magenta);
        EXPECT_EQ(renderer.m_debugLines[1]->start, glm::vec3(4.0f, 0.0f, 1.0f));
        EXPECT_EQ(renderer.m_debugLines[2]->start, glm::vec3(1.0f, 1.0f, 0.0f));
        // The position-to-target line is also raised by 1 at both ends and ends in red.
        EXPECT_EQ(renderer.m_debugLines[2]->end, glm::vec3(2.0f, 1.5f, 0.0f));
        EXPECT_EQ(renderer.m_debugLines[2]->endColour, glm::vec4(1, 0, 0, 1));
        // The renderer is local to this test, so the model's pointer to it is cleared before the
        // next case and before the renderer goes.
        m.m_renderer = nullptr;
    }
    renderer.ClearDebugLines();
}

} // namespace companiontest
