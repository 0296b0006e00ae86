// Keyframe documents: part keys, timing of a play, back-and-forth cycles, translations, guards and the
// exact lines for documents that lack what they need; the parse cache.
#include "animation/AnimationDocument.h"
#include "animation/PartRotation.h"
#include "support/TestSupport.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

// Records what the evaluator writes, by part.
struct PoseRecorder {
    std::map<int, glm::mat4> parts;
    AnimationPartSetter Setter()
    {
        // The lambda captures this, so the recorder must outlive every call to the setter. A part
        // written twice keeps only its last matrix.
        return [this](BodyPartMatrices part, const glm::mat4& m) { parts[part] = m; };
    }
};

AnimationPartGetter NoGetter()
{
    // The part is ignored. The angle and axis go to RotatePartAboutPivot with a factor of 1 and no
    // pivot data.
    return [](BodyPartMatrices, float angle, const glm::vec3& axis) {
        return RotatePartAboutPivot(1.0f, nullptr, angle, axis);
    };
}

void ExpectNear(const glm::mat4& a, const glm::mat4& b, float tolerance = 1e-4f)
{
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            // glm matrices are column-major, so a[c][r] is column c, row r. Each element that
            // differs is reported with its position.
            EXPECT_NEAR(a[c][r], b[c][r], tolerance) << "column " << c << " row " << r;
        }
    }
}

// A failed parse is recorded as a non-fatal test failure, but the document is still returned, so
// the test's later checks run on whatever it holds.
AnimationDocument Document(const std::string& json)
{
    AnimationDocument d;
    EXPECT_TRUE(d.ParseText(json));
    return d;
}

// Builds one head channel with one keyframe from frame 0 to frame 30 at 30 fps, so it lasts 1 s
// and rotates about X from 0 to 90 degrees. The text in extra is placed right after the angle
// array, so it must begin with a comma.
std::string RotateDocument(const std::string& extra)
{
    return R"({"fps": 30, "channels": [{"target": "head", "keyframes": [{"from": 0, "to": 30, "operations": [
        {"transformation": "rotate", "sampler": "easeInOutQuart", "axis": [1, 0, 0], "angle": [0, 90])" +
           extra + R"(}]}]}]})";
}

// The angle of a rotation about X from its matrix, in degrees.
float AngleAboutX(const glm::mat4& m)
{
    // For a rotation by θ about X, column 1 is (0, cos θ, sin θ, 0), so atan2 gives θ back. For
    // example, 90 degrees gives m[1][1] = 0 and m[1][2] = 1, and atan2 returns π/2, which converts
    // to 90.
    return std::atan2(m[1][2], m[1][1]) * 180.0f / 3.1415927f;
}

} // namespace

TEST(BodyPartFromName, KeysAndPrefixes)
{
    // The rows expect "Head" to give the same number as the empty key, and a different number from
    // "headX".
    const struct {
        const char* key;
        int part;
    } cases[] = {
        {"leftHandX", 22},     {"leftHand", 6},       {"rightHandWeapon", 5}, {"rightHandX", 4},
        {"headX", 0},          {"leftFootFront", 19}, {"leftFootX", 11},      {"rightFootBack", 20},
        {"waist", 7},          {"neck", 17},          {"Head", 22},           {"", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(BodyPartFromName(c.key), c.part);
    }
}

TEST(AnimationDocument, ThePlayEndsWithTheCallThatReachesTheLastFrameYetWritesThatPose)
{
    const AnimationDocument d = Document(
        R"({"fps": 30, "channels": [{"target": "body", "keyframes": [{"from": 0, "to": 15, "operations": [
            {"transformation": "translate", "sampler": "easeInQuart", "from": [0, 0, 0], "to": [0, 1, 0]}]}]}]})");
    PoseRecorder pose;
    float elapsed = 0.0f;
    // The 15 frames at 30 fps last 0.5 s. Each call first adds its 0.25 s step to elapsed, so this
    // call ends at 0.25 s and the play is still running.
    EXPECT_TRUE(d.Evaluate(elapsed, 0.25f, pose.Setter(), NoGetter(), {}));
    // Clearing the recorder makes the next check see only what the second call wrote.
    pose.parts.clear();
    EXPECT_FALSE(d.Evaluate(elapsed, 0.25f, pose.Setter(), NoGetter(), {}));
    EXPECT_FLOAT_EQ(elapsed, 0.5f);
    ASSERT_EQ(pose.parts.count(BODY_PART_MATRICES__BODY), 1u);   // the pose of 0.5 s is still written
    pose.parts.clear();
    // Elapsed moves on to 0.75 s, after the keyframe ends, so no setter call is made.
    EXPECT_FALSE(d.Evaluate(elapsed, 0.25f, pose.Setter(), NoGetter(), {}));
    EXPECT_TRUE(pose.parts.empty());   // past every keyframe: the part keeps its matrix
}

TEST(AnimationDocument, RepeatedRotationRunsBackAndForth)
{
    const AnimationDocument d = Document(RotateDocument(R"(, "repeat": 2)"));
    const struct {
        float at;
        float degrees;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 45.0f}, {0.5f, 90.0f}, {0.75f, 45.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        PoseRecorder pose;
        float elapsed = c.at;
        // A step of zero evaluates at exactly c.at without moving the time forward.
        d.Evaluate(elapsed, 0.0f, pose.Setter(), NoGetter(), {});
        EXPECT_NEAR(AngleAboutX(pose.parts.at(BODY_PART_MATRICES__HEAD)), c.degrees, 1e-3f);
    }
}

TEST(AnimationDocument, RepeatBelowOneIsOneAndAZeroLengthKeyframeIsItsEndPose)
{
    const struct {
        const char* json;
        float at;
        float degrees;
    } cases[] = {
        {R"(, "repeat": 0)", 0.5f, 45.0f},
        {R"(, "repeat": -3)", 0.5f, 45.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const AnimationDocument d = Document(RotateDocument(c.json));
        PoseRecorder pose;
        float elapsed = c.at;
        d.Evaluate(elapsed, 0.0f, pose.Setter(), NoGetter(), {});
        EXPECT_NEAR(AngleAboutX(pose.parts.at(BODY_PART_MATRICES__HEAD)), c.degrees, 1e-3f);
    }
    const AnimationDocument still = Document(
        R"({"fps": 30, "channels": [{"target": "head", "keyframes": [{"from": 3, "to": 3, "operations": [
            {"transformation": "rotate", "sampler": "easeInQuart", "axis": [1, 0, 0], "angle": [0, 30]}]}]}]})");
    PoseRecorder pose;
    // Frame 3 at 30 fps is 0.1 s. A keyframe from 3 to 3 has no length, so it gives its end angle
    // of 30 degrees.
    float elapsed = 0.1f;
    still.Evaluate(elapsed, 0.0f, pose.Setter(), NoGetter(), {});
    EXPECT_NEAR(AngleAboutX(pose.parts.at(BODY_PART_MATRICES__HEAD)), 30.0f, 1e-3f);
}

TEST(AnimationDocument, TranslationSwapsItsLastTwoCoordinatesAndRestartsAtItsEnd)
{
    // At 10 fps, frames 0 to 10 take 1 s.
    const AnimationDocument d = Document(
        R"({"fps": 10, "channels": [{"target": "waist", "keyframes": [{"from": 0, "to": 10, "operations": [
            {"transformation": "translate", "sampler": "easeInOutQuart", "from": [0, 0, 0], "to": [1, 2, 3]}]}]}]})");
    PoseRecorder pose;
    float elapsed = 0.999f;
    d.Evaluate(elapsed, 0.0f, pose.Setter(), NoGetter(), {});
    // Just before the end the eased value is about 1. The translation (1, 2, 3) comes out as (1,
    // 3, 2), with y and z swapped.
    ExpectNear(pose.parts.at(BODY_PART_MATRICES__WAIST), glm::translate(glm::mat4(1.0f), glm::vec3(1, 3, 2)), 1e-3f);
    elapsed = 1.0f;
    // At exactly 1 s the waist goes back to the identity instead of holding (1, 3, 2).
    d.Evaluate(elapsed, 0.0f, pose.Setter(), NoGetter(), {});
    ExpectNear(pose.parts.at(BODY_PART_MATRICES__WAIST), glm::mat4(1.0f));
}

TEST(AnimationDocument, VariablesUnknownSamplersZeroAxesAndPivots)
{
    // At 1 fps, the keyframe from 0 to 1 lasts 1 s. The strings "d" and "v" in the target are
    // variable names, looked up in the map passed to Evaluate.
    const std::string translate =
        R"({"fps": 1, "channels": [{"target": "body", "keyframes": [{"from": 0, "to": 1, "operations": [
            {"transformation": "translate", "sampler": "easeInQuartic", "from": [0, 0, 0], "to": ["d", "v", 0]}]}]}]})";
    const AnimationDocument d = Document(translate);
    PoseRecorder pose;
    float elapsed = 0.0f;
    testing::internal::CaptureStdout();
    // Only "d" is supplied, as 4. The missing "v" prints one line, and the expected matrix below
    // shows it counting as 0.
    d.Evaluate(elapsed, 0.99999f, pose.Setter(), NoGetter(), {{"d", 4.0f}});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Cannot find animation property v\n");
    // "easeInQuartic" begins with a known sampler, so it counts as it.
    ExpectNear(pose.parts.at(BODY_PART_MATRICES__BODY), glm::translate(glm::mat4(1.0f), glm::vec3(4, 0, 0)), 1e-3f);

    const struct {
        const char* sampler;
        const char* axis;
        const char* pivot;
        glm::mat4 expected;
    } cases[] = {
        {"linear", "[1, 0, 0]", "", glm::mat4(1.0f)},
        {"easeInQuart", "[0, 0, 0]", "", glm::mat4(1.0f)},
        {"easeInQuart", "[0, 2, 0]", "", glm::rotate(glm::mat4(1.0f), 3.1415927f / 2.0f, glm::vec3(0, 1, 0))},
        {"easeInQuart", "[0, 1, 0]", R"(, "pivotPoint": "leftFoot")", glm::translate(glm::mat4(1.0f), glm::vec3(7, 0, 0))},
    };
    // The getter encodes the requested part number as an x translation (part - 4), so the written
    // matrix shows which part was asked for.
    const AnimationPartGetter getter = [](BodyPartMatrices part, float, const glm::vec3&) {
        return glm::translate(glm::mat4(1.0f), glm::vec3(static_cast<float>(part) - 4.0f, 0, 0));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sampler) + c.axis + c.pivot);
        const AnimationDocument r = Document(
            std::string(R"({"fps": 1, "channels": [{"target": "head", "keyframes": [{"from": 0, "to": 1, "operations": [
            {"transformation": "rotate", "sampler": ")") + c.sampler + R"(", "axis": )" + c.axis +
            R"(, "angle": [0, 90])" + c.pivot + "}]}]}]}");
        PoseRecorder p;
        // The time sits just under 1 s, so the eased angle is about 90 without passing the
        // keyframe's end.
        float t = 0.999999f;
        r.Evaluate(t, 0.0f, p.Setter(), getter, {});
        ExpectNear(p.parts.at(BODY_PART_MATRICES__HEAD), c.expected, 1e-3f);
    }
}

TEST(AnimationDocument, MissingPiecesPrintTheirLines)
{
    const struct {
        const char* json;
        const char* output;
        bool advances;
    } cases[] = {
        {R"({"channels": []})", "Animation document is missing property fps\n", false},
        {R"({"fps": 30})", "Animation document is missing property channels\n", false},
        {R"({"fps": "30", "channels": []})",
         "Animation document property fps has the wrong type, ignoring it\n"
         "Animation document is missing property fps\n",
         false},
        {R"({"fps": 30, "channels": [{"target": "x", "keyframes": [{"from": 0, "to": 30}]}]})",
         "Unknown body part x, ignoring ...", true},
        {R"({"fps": 30, "channels": [{"target": "head", "keyframes": [{"to": 30}]}]})",
         "Keyframe is missing property from\n", true},
        {R"({"fps": 30, "channels": [{"target": "head", "keyframes": [{"from": 0}]}]})",
         "Keyframe is missing property to\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const AnimationDocument d = Document(c.json);
        PoseRecorder pose;
        float elapsed = 0.0f;
        testing::internal::CaptureStdout();
        // Only the unknown-part case keeps running. When fps or channels are missing, elapsed
        // stays at 0. In every case here, no part is written.
        const bool running = d.Evaluate(elapsed, 0.1f, pose.Setter(), NoGetter(), {});
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        // rfind(prefix, 0) == 0 checks whether the output starts with "Unknown".
        EXPECT_EQ(running, std::string(c.output).rfind("Unknown", 0) == 0);
        EXPECT_FLOAT_EQ(elapsed, c.advances ? 0.1f : 0.0f);
        EXPECT_TRUE(pose.parts.empty());
    }
    // A keyframe without operations resets its part.
    const AnimationDocument bare = Document(
        R"({"fps": 30, "channels": [{"target": "rightHandWeapon", "keyframes": [{"from": 0, "to": 30}]}]})");
    PoseRecorder pose;
    float elapsed = 0.0f;
    // The keyframe has no operations, yet it still writes the identity for its part.
    EXPECT_TRUE(bare.Evaluate(elapsed, 0.1f, pose.Setter(), NoGetter(), {}));
    ExpectNear(pose.parts.at(BODY_PART_MATRICES__RIGHT_HAND_WEAPON), glm::mat4(1.0f));
}

TEST(AnimationDocument, FilesLoadByNameAndAnUnchangedFileIsParsedOnce)
{
    testsupport::ScopedTempDir dir;
    const std::string folder = dir.Path().string() + "/";
    testsupport::WriteFile(folder + "swing.json", R"({"fps": 30, "channels": []})");
    AnimationDocument a;
    AnimationDocument b;
    testing::internal::CaptureStdout();
    // Load reads folder + name + ".json". Loading the same unchanged file a second time prints
    // nothing.
    a.Load("swing", folder);
    b.Load("swing", folder);
    AnimationDocument missing;
    missing.Load("nothing", folder);
    AnimationDocument unsafe;
    // A name containing ".." is rejected before any file is read, and the document stays empty.
    unsafe.Load("../swing", folder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to parse 1\n[ERROR] Invalid animation name: ../swing\n");
    EXPECT_FALSE(a.IsEmpty());
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_TRUE(unsafe.IsEmpty());
    float t = 0.0f;
    // With no channels, empty setter and getter functions are never called, and Evaluate returns
    // false.
    EXPECT_FALSE(b.Evaluate(t, 0.1f, {}, {}, {}));   // no channels: nothing runs

    // An edit (another size) is seen at the next load.
    testsupport::WriteFile(folder + "swing.json", R"({"fps": 30, "channels": [{"target": "head", "keyframes": [{"from": 0, "to": 30}]}]})");
    b.Load("swing", folder);
    PoseRecorder pose;
    t = 0.0f;
    EXPECT_TRUE(b.Evaluate(t, 0.1f, pose.Setter(), NoGetter(), {}));
    // By now t is 0.1 from b's call, but a returns false for its own reason: it still has no
    // channels.
    EXPECT_FALSE(a.Evaluate(t, 0.1f, pose.Setter(), NoGetter(), {}));   // a keeps what it parsed
}
