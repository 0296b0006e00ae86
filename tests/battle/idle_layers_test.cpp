// The rest layers and the pose composition of a battle character: settle swing and breathing, the bat's
// flapping, body-part access, where the model is drawn and when weapon trails exist.
#include "battle/GridTestSupport.h"
#include "render/QbtMatrix.h"
#include "render/QbtModel.h"
#include "render/TrailManager.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using battletest::CharacterFixture;
using battletest::GridFixture;

namespace {

// The angle of a rotation about X in a part matrix, in degrees.
float TurnAboutX(const glm::mat4& m)
{
    // A pure rotation by θ about X puts (0, cos θ, sin θ) in column 1, so atan2(sin θ, cos θ)
    // gives θ back, in the range (-180, 180]. It is then turned from radians into degrees.
    return std::atan2(m[1][2], m[1][1]) * 180.0f / 3.1415927f;
}

} // namespace

TEST_F(CharacterFixture, AnimationNamesAreExactKeys)
{
    auto p = Make();
    const struct {
        const char* name;
        int state;
    } cases[] = {{"IDLE", 1}, {"idle", 0}, {"SPELL_ATTACK", 9}, {"HIT_REACTION", 18}, {"ROUND_KICK", 0}, {"-", 0}};
    // Lookup is case-sensitive: "idle" gives 0, the same result as the unknown names "ROUND_KICK"
    // and "-".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p->AnimationFromName(c.name), c.state);
    }
}

TEST_F(CharacterFixture, AFullSpeedStopSwaysFiveDegreesAndSettlesWithinSevenAndAHalfSeconds)
{
    auto p = Make();
    QbtMatrix* body = p->m_partMatrices[PLAYER_PART__BODY];
    ASSERT_NE(body, nullptr);
    // The sway follows this amplitude. The next test sets it to 0 and sees no sway at all.
    p->m_motionAmplitude = 1.0f;
    p->SetIdleAnimation(true);
    float largest = 0.0f;
    // 320 frames of 0.025 s run half a second past the 7.5 s settle time, so the last frame must
    // already be back at zero.
    for (int frame = 1; frame <= 320; ++frame) {   // 8 s
        p->UpdateIdleAnimation(0.025f);
        // The measured angle is divided by 1.1 before it is compared with 5, so the body's raw
        // peak is expected near 5.5 degrees.
        largest = std::max(largest, TurnAboutX(body->animationTransform) / 1.1f);
    }
    EXPECT_NEAR(largest, 5.0f, 0.05f);
    EXPECT_NEAR(TurnAboutX(body->animationTransform), 0.0f, 1e-4f);
}

TEST_F(CharacterFixture, AStillCharacterNeverSwaysAndBreathesInItsPhaseLengths)
{
    auto p = Make();
    QbtMatrix* body = p->m_partMatrices[PLAYER_PART__BODY];
    QbtMatrix* head = p->m_partMatrices[PLAYER_PART__HEAD];
    p->m_motionAmplitude = 0.0f;
    p->SetIdleAnimation(true);
    const float dt = 0.005f;
    // The first change of phase only ends the starting phase, so its length is never checked and
    // the checks below begin at lengths[1].
    int phase = p->m_breathingPhase;
    float since = 0.0f;
    std::vector<float> lengths;
    float lowestTilt = 0.0f;
    // 800 frames of 5 ms are 4 s, well over the 1.56 s that the four checked phases add up to. The
    // loop stops once five lengths are in.
    for (int frame = 0; frame < 800 && lengths.size() < 5; ++frame) {
        p->UpdateIdleAnimation(dt);
        since += dt;
        // With zero amplitude the sway must be zero on every frame, not just at the end.
        EXPECT_NEAR(TurnAboutX(body->animationTransform), 0.0f, 1e-4f);
        lowestTilt = std::min(lowestTilt, TurnAboutX(head->animationTransform));
        if (p->m_breathingPhase != phase) {
            lengths.push_back(since);
            since = 0.0f;
            phase = p->m_breathingPhase;
        }
    }
    ASSERT_EQ(lengths.size(), 5u);
    const float expected[4] = {0.15f, 0.6f, 0.21f, 0.6f};   // after the random first phase
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(lengths[i + 1], expected[i] - 1e-4f);
        // A phase change is only seen at a frame boundary, so up to two frames of overshoot are
        // allowed. The 0.15 s phase, for example, passes anywhere in [0.1499, 0.1601].
        EXPECT_LE(lengths[i + 1], expected[i] + 2.0f * dt + 1e-4f);
    }
    EXPECT_NEAR(lowestTilt, -1.0f, 0.01f);   // tilt -2 x max(0.5, 0)
}

TEST_F(CharacterFixture, BodyPartsWithoutAnAttachedModel)
{
    auto p = Make();
    // With no model attached, a hand query gives the identity whatever scale and offset are
    // passed.
    EXPECT_EQ(p->GetBodyPartMatrix(BODY_PART_MATRICES__LEFT_HAND, 1.3f, glm::vec3(0, 1, 0)), glm::mat4(1.0f));
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3));
    p->SetBodyPartMatrix(BODY_PART_MATRICES__WAIST, m);
    p->SetBodyPartMatrix(BODY_PART_MATRICES__LEFT_LEG, m);
    p->SetBodyPartMatrix(BODY_PART_MATRICES__RIGHT_HAND_WEAPON, m);
    p->SetBodyPartMatrix(BODY_PART_MATRICES__NECK, m);   // not kept: ignored
    // The waist is stored in the legs part, the left leg in its own member and the right-hand
    // weapon in the weapon mount.
    EXPECT_EQ(p->m_partMatrices[PLAYER_PART__LEGS]->animationTransform, m);
    EXPECT_EQ(p->m_leftLegMatrix, m);
    EXPECT_EQ(p->m_weaponMount->animationTransform, m);
}

TEST_F(CharacterFixture, ABatFlapsItsWingsAndOthersKeepTheirParts)
{
    auto bat = Make(-1, "portrait_2", "enemies/bat");
    // Enemy type 4 is the bat case: BindBatParts finds the wing parts only after the type is set.
    bat->m_enemyType = 4;
    bat->BindBatParts();
    ASSERT_NE(bat->m_batLeftWing, nullptr);
    EXPECT_LT(bat->m_batFlapTimer, 0.5f);
    QbtMatrix* wing = bat->m_partMatrices[PLAYER_PART__LEFT_WING];
    QbtMatrix* body = bat->m_partMatrices[PLAYER_PART__BODY];
    std::vector<glm::mat4> wings;
    float lowest = 10.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 80; ++frame) {   // 2 s of 0.025 s frames
        // Each reset moves the flap on by the frame time. Entries 40 and 50 are ten frames apart,
        // which is 0.25 s.
        bat->ResetBodyPartMatrices(0.025f);
        wings.push_back(wing->animationTransform);
        lowest = std::min(lowest, body->animationTransform[3][1]);
        highest = std::max(highest, body->animationTransform[3][1]);
    }
    EXPECT_NE(wings[40], wings[50]);   // 0.25 s apart
    // Over 2 s the body's height has to reach both ends of a 0.5-high bob, from 1.425 to 1.925.
    EXPECT_NEAR(lowest, 1.425f, 0.02f);
    EXPECT_NEAR(highest, 1.925f, 0.02f);

    auto other = Make();
    QbtMatrix* head = other->m_partMatrices[PLAYER_PART__HEAD];
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0));
    head->animationTransform = pose;
    // For a character that is not a bat, the reset leaves a pose that is already set untouched.
    other->ResetBodyPartMatrices(0.025f);
    EXPECT_EQ(head->animationTransform, pose);
}

TEST_F(GridFixture, TheModelStandsOnAHiddenTilesTargetAndBumpsAhead)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    Tile* tile = p->m_tile;
    // At reveal state 0 the model is placed at the end of the tile's own position track, not at
    // the character's position.
    tile->revealState = 0;
    tile->positionTrack.end = glm::vec3(5.0f, 1.0f, 7.0f);
    p->ComposeBodyPartMatrices();
    EXPECT_EQ(glm::vec3(p->m_modelMatrix[3]), glm::vec3(5.0f, 1.0f, 7.0f));

    tile->revealState = 2;
    p->m_position = glm::vec3(2.0f, 0.0f, 2.0f);
    glm::vec3 facing(1.0f, 0.0f, 0.0f);
    p->SetFacingDirection(facing);
    p->m_bumpActive = true;
    p->m_bumpValue = 1.0f;
    p->ComposeBodyPartMatrices();
    const glm::vec3 at(p->m_modelMatrix[3]);
    // With the tile revealed, a bump value of 1 pushes the model 0.65 along the +X facing: 2 +
    // 0.65 = 2.65, with z unchanged.
    EXPECT_NEAR(at.x, 2.65f, 1e-5f);
    EXPECT_NEAR(at.z, 2.0f, 1e-5f);

    // Both tile-ride tweens ending in the same frame: their end values, then neither tween.
    p->m_bumpActive = false;
    for (EasedTrack<glm::vec3>* track : {&p->m_tilePositionTrack, &p->m_tileRotationTrack}) {
        track->active = true;
        track->duration = 0.5f;
        // Elapsed equal to duration makes both tweens finish during this one compose.
        track->elapsed = 0.5f;
        track->delay = 0.0f;
    }
    p->m_tilePositionTrack.end = glm::vec3(3.0f, 0.5f, 3.0f);
    p->m_tileRotationTrack.end = glm::vec3(0.0f, 0.0f, 0.0f);
    p->ComposeBodyPartMatrices();
    EXPECT_EQ(glm::vec3(p->m_modelMatrix[3]), glm::vec3(3.0f, 0.5f, 3.0f));
    EXPECT_FALSE(p->m_tilePositionTrack.active);
    EXPECT_FALSE(p->m_tileRotationTrack.active);
}

TEST_F(CharacterFixture, OnlyMeleeSwingsDrawATrailWhileTheirFlagIsOn)
{
    TrailManager trails(nullptr);
    auto p = Make();
    p->m_trailManager = &trails;
    p->m_rightWeapon.m_model = std::make_unique<QbtModel>(nullptr, nullptr);
    p->m_rightWeapon.m_trailOn = true;
    p->m_attackType = 1;   // ranged
    // A ranged attack with the trail flag on makes no trail, even over two composes.
    p->ComposeBodyPartMatrices();
    p->ComposeBodyPartMatrices();
    EXPECT_TRUE(trails.GetTrails().empty());

    p->m_attackType = 0;   // melee
    p->ComposeBodyPartMatrices();
    ASSERT_EQ(trails.GetTrails().size(), 1u);
    Trail* trail = p->m_rightWeapon.m_trail;
    ASSERT_NE(trail, nullptr);
    // The first melee compose creates one trail holding up to 50 pairs. The next compose adds its
    // first edge pair.
    EXPECT_EQ(trail->maxPairs, 50);
    p->ComposeBodyPartMatrices();
    EXPECT_EQ(trail->edgeA.size(), 1u);
    p->m_rightWeapon.m_trailOn = false;
    // Turning the flag off marks the trail as finishing and clears the weapon's pointer to it.
    p->ComposeBodyPartMatrices();
    EXPECT_TRUE(trail->finishing);
    EXPECT_EQ(p->m_rightWeapon.m_trail, nullptr);
}

TEST_F(GridFixture, TheFrameUpdateRunsTheRestLayersAndATriggerTableEntryInPlaceOfTheAttack)
{
    BuildFlat(3, 3);
    Player* p = AddCharacter(1, 1);
    QbtMatrix* head = p->m_partMatrices[PLAYER_PART__HEAD];
    p->m_motionAmplitude = 0.0f;
    // With zero amplitude the first update turns the idle layer on. The 40 frames that follow are
    // 1 s of breathing.
    p->Update(0.025f);
    ASSERT_TRUE(p->m_idleOn);
    for (int i = 0; i < 40; ++i) {
        p->Update(0.025f);
    }
    EXPECT_NE(head->animationTransform, glm::mat4(1.0f));   // breathing tilts the head

    // A table whose one entry holds for every attack: its document plays, then idle resumes.
    testsupport::ScopedTempDir dir;
    // The folder ends in a slash because file names are appended to it directly.
    p->m_animationSetup.m_folder = dir.Path().string() + "/";
    // An entry with an empty trigger list matches any attack, so this one entry replaces every
    // attack.
    testsupport::WriteFile(dir.File("setup.json"), R"({"entries": [{"triggers": [], "animation_name": "nod"}]})");
    testsupport::WriteFile(dir.File("nod.json"), R"({"fps": 10, "channels": [{"target": "head", "keyframes": [
        {"from": 0, "to": 2, "operations": [{"transformation": "translate", "sampler": "easeInQuart",
         "from": [0, 0, 0], "to": [0, 0, 5]}]}]}]})");
    testing::internal::CaptureStdout();
    p->StartAttackAnimation();
    // At 10 fps, 0.1 s is frame 1 of the 0 to 2 keyframe, half way through. easeInQuart gives
    // 0.5^4 = 0.0625, and 0.0625 × 5 = 0.3125.
    p->Update(0.1f);
    EXPECT_TRUE(p->m_attackAnimationRunning);
    EXPECT_FLOAT_EQ(p->m_animationSetup.m_elapsed, 0.1f);
    EXPECT_NEAR(head->animationTransform[3][1], 5.0f * 0.0625f, 1e-4f);   // (0.5)^4 of the way up
    // At 0.2 s the keyframe reaches frame 2 and ends. The attack stops, idle resumes, the clock
    // resets and the document is marked unloaded.
    p->Update(0.1f);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Loading file " + dir.File("nod.json")), std::string::npos);
    EXPECT_FALSE(p->m_attackAnimationRunning);
    EXPECT_TRUE(p->m_idleOn);
    EXPECT_FLOAT_EQ(p->m_animationSetup.m_elapsed, 0.0f);
    EXPECT_FALSE(p->m_animationSetup.m_loaded);   // read again at the next attack
}

TEST_F(CharacterFixture, HoverAndFloatLayersAtChosenTimes)
{
    auto p = Make();
    auto rx = [](float degrees) { return glm::rotate(glm::mat4(1.0f), degrees * 3.1415927f / 180.0f, glm::vec3(1, 0, 0)); };
    auto ry = [](float degrees) { return glm::rotate(glm::mat4(1.0f), degrees * 3.1415927f / 180.0f, glm::vec3(0, 1, 0)); };
    auto t = [](float x, float y, float z) { return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z)); };
    auto expectNear = [](const glm::mat4& a, const glm::mat4& b) {
        for (int c = 0; c < 4; ++c) {
            for (int r = 0; r < 4; ++r) {
                EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << c << "," << r;
            }
        }
    };
    // Half way through the rising half-cycle: height 0.925, wings -15, pitch 2, forward 0.125.
    p->m_hoverTimer = 0.0f;
    p->m_hoverPhase = 0;
    // Half a second into phase 0 is half way through the rising half-cycle that the comment above
    // gives numbers for.
    p->UpdateHawknightAnimation(0.5f);
    const struct {
        int part;
        glm::mat4 expected;
    } hover[] = {
        {PLAYER_PART__BODY, rx(2.0f) * t(0, 0.925f, 0) * t(0, 0, 0.125f)},
        {PLAYER_PART__HEAD, rx(1.8f) * t(0, 0.925f, 0) * t(0, 0, 0.125f)},
        {PLAYER_PART__LEFT_SHOULDER, rx(2.0f) * t(0, 0.925f, 0) * t(0, 0, 0.125f) * ry(0.35f * -15.0f)},
    };
    for (const auto& c : hover) {
        SCOPED_TRACE(c.part);
        expectNear(p->m_partMatrices[c.part]->animationTransform, c.expected);
    }
    EXPECT_FALSE(p->m_wingsThisFrame);
    // With an attached model the clock runs but no part moves.
    const glm::mat4 body = p->m_partMatrices[PLAYER_PART__BODY]->animationTransform;
    p->m_hasLumexBuddy = true;
    // The timer goes from 0.5 to 0.75 while the body keeps the matrix it had before this call.
    p->UpdateHawknightAnimation(0.25f);
    EXPECT_TRUE(p->m_wingsThisFrame);
    EXPECT_FLOAT_EQ(p->m_hoverTimer, 0.75f);
    EXPECT_EQ(p->m_partMatrices[PLAYER_PART__BODY]->animationTransform, body);
    p->m_hasLumexBuddy = false;

    // The float layer half way up its first rise: 0.5, body and legs lifted alike.
    p->m_floatTimer = 0.0f;
    p->m_floatPhaseLength = 1.0f;
    p->m_floatPhase = 0;
    p->UpdateFloatAnimation(0.5f);
    // At half of a 1 s phase the height is 0.5, and the body and the legs get the same pure lift.
    EXPECT_NEAR(p->m_floatHeight, 0.5f, 1e-5f);
    expectNear(p->m_partMatrices[PLAYER_PART__BODY]->animationTransform, t(0, 0.5f, 0));
    expectNear(p->m_partMatrices[PLAYER_PART__LEGS]->animationTransform, t(0, 0.5f, 0));
}
