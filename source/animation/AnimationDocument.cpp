/*
 * Loads keyframe animation JSON into a shared parse and turns it, each frame, into one matrix per
 * body part. Load and LoadFile both go through LoadPath, which keeps a cache keyed by path and
 * parses again only when the file's size or modification time has changed. Cache hits and copies
 * of a document share one immutable parse. Evaluate advances the caller's clock and picks, for
 * each channel, the first keyframe whose time span holds it. It folds that keyframe's operations
 * into a matrix with ApplyOperation and Sample, then hands the matrix to the setter for the part
 * that BodyPartFromName resolves.
 */
#include "animation/AnimationDocument.h"

#include "animation/PartRotation.h"
#include "core/Easing.h"
#include "core/Printable.h"
#include "world/ModelNames.h"

#include <rapidjson/document.h>
#include <rapidjson/istreamwrapper.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sys/stat.h>
#include <fstream>
#include <iostream>
#include <sstream>

// Held const behind a shared_ptr, so the cache and every copied AnimationDocument can point at the
// same parse without parsing again.
struct ParsedAnimationDocument {
    rapidjson::Document json;
};

namespace {

// Larger files are refused: no document of the game comes near.
constexpr std::uintmax_t kMaxAnimationFileBytes = 4u * 1024u * 1024u;

struct BodyPartKey {
    const char* key;
    BodyPartMatrices part;
};

// Tried in this order; a key matches every name it begins, so the longer keys come first.
constexpr BodyPartKey kBodyPartKeys[] = {
    {"head", BODY_PART_MATRICES__HEAD},
    {"body", BODY_PART_MATRICES__BODY},
    {"rightShoulder", BODY_PART_MATRICES__RIGHT_SHOULDER},
    {"leftShoulder", BODY_PART_MATRICES__LEFT_SHOULDER},
    {"rightHandWeapon", BODY_PART_MATRICES__RIGHT_HAND_WEAPON},
    {"rightHand", BODY_PART_MATRICES__RIGHT_HAND},
    {"leftHand", BODY_PART_MATRICES__LEFT_HAND},
    {"waist", BODY_PART_MATRICES__WAIST},
    {"rightLeg", BODY_PART_MATRICES__RIGHT_LEG},
    {"leftLeg", BODY_PART_MATRICES__LEFT_LEG},
    {"rightFootFront", BODY_PART_MATRICES__RIGHT_FOOT_FRONT},
    {"leftFootFront", BODY_PART_MATRICES__LEFT_FOOT_FRONT},
    {"rightFootBack", BODY_PART_MATRICES__RIGHT_FOOT_BACK},
    {"leftFootBack", BODY_PART_MATRICES__LEFT_FOOT_BACK},
    {"rightFoot", BODY_PART_MATRICES__RIGHT_FOOT},
    {"leftFoot", BODY_PART_MATRICES__LEFT_FOOT},
    {"rightWing", BODY_PART_MATRICES__RIGHT_WING},
    {"leftWing", BODY_PART_MATRICES__LEFT_WING},
    {"rightArm", BODY_PART_MATRICES__RIGHT_ARM},
    {"leftArm", BODY_PART_MATRICES__LEFT_ARM},
    {"tail", BODY_PART_MATRICES__TAIL},
    {"neck", BODY_PART_MATRICES__NECK},
};

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at position 0 can only match at the very start, so this tests a prefix
    // without searching the rest of the text; an empty prefix always matches.
    return text.rfind(prefix, 0) == 0;
}

using JsonValue = rapidjson::Value;

// A number, or a variable name looked up in the map (0 after a line when missing or of another type).
float FindAnimationVariable(const JsonValue& value, const AnimationVariables& variables)
{
    if (value.IsNumber()) {
        return static_cast<float>(value.GetDouble());
    }
    if (value.IsString()) {
        const auto found = variables.find(value.GetString());
        if (found != variables.end()) {
            return found->second;
        }
        std::cout << "Cannot find animation property "
                  << Printable(std::string_view(value.GetString(), value.GetStringLength())) << "\n";
        return 0.0f;
    }
    std::cout << "Animation property is neither a number nor a name, using 0\n";
    return 0.0f;
}

// The member when it exists and has the wanted type; otherwise null, with a line when the type is wrong.
const JsonValue* Member(const JsonValue& object, const char* name, bool (JsonValue::*isType)() const,
                        const char* what)
{
    // A non-object, such as a bare number in an array, has no members, so it reads as missing and
    // prints nothing.
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd()) {
        return nullptr;
    }
    if (!(found->value.*isType)()) {
        std::cout << "Animation " << what << " property " << name << " has the wrong type, ignoring it\n";
        return nullptr;
    }
    return &found->value;
}

// Three numbers or names; false after a line when the array is not one of three.
bool ReadVector(const JsonValue& op, const char* name, const AnimationVariables& variables, glm::vec3& out)
{
    const JsonValue* array = Member(op, name, &JsonValue::IsArray, "operation");
    // Only the length is checked here. An element that is neither a number nor a variable name
    // still becomes 0 through FindAnimationVariable, and out is left untouched on failure.
    if (!array || array->Size() != 3) {
        std::cout << "Animation operation needs " << name << " as three values, skipping it\n";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < 3; ++i) {
        out[static_cast<int>(i)] = FindAnimationVariable((*array)[i], variables);
    }
    return true;
}

enum class Sampler { InQuart, InOutQuart, OutBounce, Other };

// Names are matched by prefix, and unknown names give Other, which samples to 0. easeInOutQuart
// cannot be taken for easeInQuart because the two differ at their seventh letter.
Sampler SamplerOf(const std::string& name)
{
    if (StartsWith(name, "easeInQuart")) {
        return Sampler::InQuart;
    }
    if (StartsWith(name, "easeInOutQuart")) {
        return Sampler::InOutQuart;
    }
    if (StartsWith(name, "easeOutBounce")) {
        return Sampler::OutBounce;
    }
    return Sampler::Other;
}

// Where one operation stands in its keyframe: cycle index, time in the cycle, cycle length.
struct Cycle {
    long long index = 0;
    float time = 0.0f;
    float length = 0.0f;
};

// Returns the eased value at cycle.time. Other gives 0 rather than start, and OutBounce gives 0
// when bounceAllowed is false, which is how translations call it.
float Sample(Sampler sampler, const Cycle& cycle, float start, float end, bool bounceAllowed)
{
    const float change = end - start;
    // A zero-length keyframe shows its end pose.
    if (cycle.length <= 0.0f) {
        // The exceptions match the timed cases below: Other, and OutBounce without bounceAllowed,
        // stay 0.
        return sampler == Sampler::Other || (sampler == Sampler::OutBounce && !bounceAllowed) ? 0.0f : end;
    }
    switch (sampler) {
    case Sampler::InQuart: {
        // Clamps at the cycle's end so p never passes 1. For example, start 0, end 90, time 0.5
        // and length 1 give p 0.5 and 0 + 90 * 0.0625 = 5.625 degrees.
        if (cycle.time >= cycle.length) {
            return start + change;
        }
        const float p = cycle.time / cycle.length;
        return start + change * p * p * p * p;
    }
    case Sampler::InOutQuart:
        return EaseInOutQuart(cycle.time, start, change, cycle.length);
    case Sampler::OutBounce:
        return bounceAllowed ? EaseOutBounce(cycle.time, start, change, cycle.length) : 0.0f;
    default:
        return 0.0f;
    }
}

struct EvaluationContext {
    const AnimationPartGetter& getter;
    const AnimationVariables& variables;
};

// Multiplies one operation onto u; operations that lack what they need are reported and skipped.
void ApplyOperation(const JsonValue& op, float local, float duration, const EvaluationContext& ctx, glm::mat4& u)
{
    // local is the time since the keyframe began and duration is its length, both in seconds. Each
    // operation is post-multiplied onto u, so the first operation in the list is the outermost
    // transform.
    const JsonValue* transformation = Member(op, "transformation", &JsonValue::IsString, "operation");
    const JsonValue* samplerName = Member(op, "sampler", &JsonValue::IsString, "operation");
    if (!transformation || !samplerName) {
        std::cout << "Animation operation needs transformation and sampler, skipping it\n";
        return;
    }
    float repeat = 1.0f;
    if (const JsonValue* r = Member(op, "repeat", &JsonValue::IsNumber, "operation")) {
        repeat = static_cast<float>(r->GetDouble());
    }
    // Fewer than one cycle would stretch the keyframe beyond its own end.
    repeat = std::max(repeat, 1.0f);
    Cycle cycle;
    // For example, a duration of 1.0 s with repeat 4 gives cycles of 0.25 s; at local 0.6 the
    // floor is 2, so the index is 2 and the time is 0.1. A zero-length keyframe keeps index 0 and
    // time 0.
    cycle.length = duration / repeat;
    if (cycle.length > 0.0f) {
        // A huge repeat from the file must not overflow the cycle count.
        const double count = std::min(std::floor(static_cast<double>(local) / cycle.length), 1.0e15);
        cycle.index = static_cast<long long>(count);
        cycle.time = local - static_cast<float>(cycle.index) * cycle.length;
    }
    const Sampler sampler = SamplerOf(samplerName->GetString());
    const std::string kind = transformation->GetString();
    // Kinds are matched by prefix. A kind that begins with neither rotate nor translate leaves u
    // unchanged and prints nothing.
    if (StartsWith(kind, "rotate")) {
        const JsonValue* angle = Member(op, "angle", &JsonValue::IsArray, "operation");
        // The angle pair must be literal numbers, unlike axis, from and to, which may name
        // variables.
        if (!angle || angle->Size() != 2 || !(*angle)[0].IsNumber() || !(*angle)[1].IsNumber()) {
            std::cout << "Animation rotation needs angle as two numbers, skipping it\n";
            return;
        }
        glm::vec3 axis(0.0f);
        if (!ReadVector(op, "axis", ctx.variables, axis)) {
            return;
        }
        float start = static_cast<float>((*angle)[0].GetDouble());
        float end = static_cast<float>((*angle)[1].GetDouble());
        // With repeat 2 the first cycle runs from start to end and the second from end back to
        // start, so the part swings out and returns within one keyframe.
        if (cycle.index % 2 == 1) {
            std::swap(start, end);   // odd cycles run back
        }
        // A zero axis has no direction to turn about.
        if (axis == glm::vec3(0.0f)) {
            return;
        }
        // The file gives angles in degrees. Rotations pass true for bounceAllowed; translations
        // pass false.
        const float a = DegreesToRadians(Sample(sampler, cycle, start, end, true));
        BodyPartMatrices pivot = BODY_PART_MATRICES__NONE;
        if (const JsonValue* p = Member(op, "pivotPoint", &JsonValue::IsString, "operation")) {
            pivot = BodyPartFromName(p->GetString());
        }
        // A pivotPoint that resolves to a part asks the getter for that part's rotation. A missing
        // or unknown pivot name, or an empty getter, falls back to RotatePartAboutPivot.
        if (pivot != BODY_PART_MATRICES__NONE && ctx.getter) {
            u = u * ctx.getter(pivot, a, axis);
        } else {
            u = u * RotatePartAboutPivot(1.0f, nullptr, a, axis);
        }
    } else if (StartsWith(kind, "translate")) {
        glm::vec3 from(0.0f);
        glm::vec3 to(0.0f);
        if (!ReadVector(op, "from", ctx.variables, from) || !ReadVector(op, "to", ctx.variables, to)) {
            return;
        }
        glm::vec3 offset(0.0f);
        for (int i = 0; i < 3; ++i) {
            // Each axis is sampled on its own. Because bounceAllowed is false, an easeOutBounce
            // translation adds no offset.
            offset[i] = Sample(sampler, cycle, from[i], to[i], false);
        }
        // The file's second coordinate moves along z, its third along y.
        u = u * glm::translate(glm::mat4(1.0f), glm::vec3(offset.x, offset.z, offset.y));
    }
}

// One cache slot holds the size and modification time the parse came from, plus the parse itself,
// which is null when that parse failed.
struct CachedDocument {
    std::uintmax_t size = 0;
    int64_t time = 0;   // modification time, nanoseconds
    std::shared_ptr<const ParsedAnimationDocument> parsed;
};

// Parsed documents by path; only the main thread loads documents.
std::map<std::string, CachedDocument>& DocumentCache()
{
    // A slot is erased only when its path is no longer a regular file; otherwise slots stay for
    // the life of the process.
    static std::map<std::string, CachedDocument> cache;
    return cache;
}

} // namespace

// Returns the first row of kBodyPartKeys that matches. Every row except the left hand matches by
// prefix, so rightHandWeapon2 gives BODY_PART_MATRICES__RIGHT_HAND_WEAPON because that row comes
// before rightHand. The left hand row accepts only the exact key leftHand.
BodyPartMatrices BodyPartFromName(const std::string& key)
{
    for (const BodyPartKey& entry : kBodyPartKeys) {
        const bool exactOnly = entry.part == BODY_PART_MATRICES__LEFT_HAND;
        if (exactOnly ? key == entry.key : StartsWith(key, entry.key)) {
            return entry.part;
        }
    }
    return BODY_PART_MATRICES__NONE;
}

AnimationDocument::AnimationDocument() = default;
AnimationDocument::~AnimationDocument() = default;
AnimationDocument::AnimationDocument(const AnimationDocument&) = default;
AnimationDocument& AnimationDocument::operator=(const AnimationDocument&) = default;

// A new parse is built and swapped in only on success; any error empties this document. Other
// AnimationDocuments that share the old parse keep it.
bool AnimationDocument::Parse(std::istream& in)
{
    auto parsed = std::make_shared<ParsedAnimationDocument>();
    rapidjson::IStreamWrapper wrapper(in);
    parsed->json.ParseStream(wrapper);
    if (parsed->json.HasParseError()) {
        std::cout << "Failed to parse " << static_cast<int>(parsed->json.GetParseError()) << "\n";
        m_parsed.reset();
        return false;
    }
    m_parsed = std::move(parsed);
    return true;
}

bool AnimationDocument::ParseText(const std::string& text)
{
    std::istringstream in(text);
    return Parse(in);
}

void AnimationDocument::LoadFile(const std::string& path)
{
    std::cout << "Loading file " << path << "\n";
    LoadPath(path);
}

void AnimationDocument::LoadPath(const std::string& path)
{
    // One stat gives both size and time: an attack start checks nine documents.
    struct stat info {};
    // A path that is missing or not a regular file drops its cache slot and empties the document
    // through the same parse error as an empty file, so Failed to parse is printed.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        DocumentCache().erase(path);
        std::istringstream empty;
        Parse(empty);   // a missing file is a parse error like an empty one
        return;
    }
    const std::uintmax_t size = static_cast<std::uintmax_t>(info.st_size);
    // st_mtim holds seconds and nanoseconds. Folding them into one nanosecond count lets a single
    // comparison catch a rewrite within the same second.
    const int64_t time = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // A file that is too large empties the document but leaves any earlier cache slot in place.
    if (size > kMaxAnimationFileBytes) {
        std::cout << "[ERROR] Animation file too large: " << path << "\n";
        m_parsed.reset();
        return;
    }
    // operator[] creates an empty slot the first time a path is seen. A slot with a null parse
    // never counts as a hit, so a file that failed to parse is tried again on every load.
    CachedDocument& cached = DocumentCache()[path];
    if (cached.parsed && cached.size == size && cached.time == time) {
        m_parsed = cached.parsed;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    Parse(in);
    cached.size = size;
    cached.time = time;
    // The result is stored whether or not the parse succeeded; a failure stores null together with
    // the new size and time.
    cached.parsed = m_parsed;
}

void AnimationDocument::Load(const std::string& name, const std::string& folder)
{
    // The name is checked before it is joined to the folder, so only names that IsValidModelName
    // accepts reach the file system.
    if (!IsValidModelName(name)) {
        std::cout << "[ERROR] Invalid animation name: " << Printable(name) << "\n";
        m_parsed.reset();
        return;
    }
    LoadPath(folder + name + ".json");
}

bool AnimationDocument::Evaluate(float& elapsed, float dt, const AnimationPartSetter& setter,
                                 const AnimationPartGetter& getter, const AnimationVariables& variables) const
{
    // All document checks run before elapsed is advanced. A document that lacks fps or channels,
    // or whose fps is not above 0 (NaN included, since the test is negated), leaves the caller's
    // clock where it was.
    const JsonValue* root = m_parsed ? &m_parsed->json : nullptr;
    const JsonValue* fps = root ? Member(*root, "fps", &JsonValue::IsNumber, "document") : nullptr;
    if (!fps) {
        std::cout << "Animation document is missing property fps\n";
        return false;
    }
    const JsonValue* channels = Member(*root, "channels", &JsonValue::IsArray, "document");
    if (!channels) {
        std::cout << "Animation document is missing property channels\n";
        return false;
    }
    const float framesPerSecond = static_cast<float>(fps->GetDouble());
    if (!(framesPerSecond > 0.0f)) {
        std::cout << "Animation document has an fps that is not above 0\n";
        return false;
    }
    elapsed += dt;
    bool running = false;
    const EvaluationContext ctx {getter, variables};
    for (const JsonValue& channel : channels->GetArray()) {
        const JsonValue* keyframes = Member(channel, "keyframes", &JsonValue::IsArray, "channel");
        if (!keyframes) {
            continue;
        }
        const JsonValue* active = nullptr;
        float start = 0.0f;
        float end = 0.0f;
        for (const JsonValue& keyframe : keyframes->GetArray()) {
            const JsonValue* from = Member(keyframe, "from", &JsonValue::IsNumber, "keyframe");
            if (!from) {
                // A keyframe without from or to stops the whole evaluation, even though earlier
                // channels have already been written through the setter.
                std::cout << "Keyframe is missing property from\n";
                return false;
            }
            const JsonValue* to = Member(keyframe, "to", &JsonValue::IsNumber, "keyframe");
            if (!to) {
                std::cout << "Keyframe is missing property to\n";
                return false;
            }
            // Frame numbers become seconds: with fps 30, from 15 and to 45 span 0.5 s to 1.5 s.
            const float k = static_cast<float>(from->GetDouble()) / framesPerSecond;
            const float l = static_cast<float>(to->GetDouble()) / framesPerSecond;
            // running sees only the keyframes examined before the scan stops, so a channel's later
            // keyframes do not count once an earlier one is active.
            running = running || elapsed < l;
            // Both ends are inclusive and the first match wins, so at a shared boundary the
            // earlier keyframe applies. When elapsed equals a keyframe's end exactly, the pose is
            // still written, but that keyframe does not set running.
            if (k <= elapsed && elapsed <= l) {
                active = &keyframe;
                start = k;
                end = l;
                break;
            }
        }
        if (!active) {
            continue;
        }
        // The channel's matrix starts as the identity, so a keyframe without operations writes the
        // identity pose.
        glm::mat4 u(1.0f);
        if (const JsonValue* operations = Member(*active, "operations", &JsonValue::IsArray, "keyframe")) {
            for (const JsonValue& op : operations->GetArray()) {
                ApplyOperation(op, elapsed - start, end - start, ctx, u);
            }
        }
        // The target is checked only after u is built, so operation messages still print for a
        // channel that is then ignored.
        const JsonValue* target = Member(channel, "target", &JsonValue::IsString, "channel");
        if (!target) {
            std::cout << "Animation channel is missing property target, ignoring it\n";
            continue;
        }
        const BodyPartMatrices part = BodyPartFromName(target->GetString());
        if (part == BODY_PART_MATRICES__NONE) {
            const std::string_view name(target->GetString(), target->GetStringLength());
            std::cout << "Unknown body part " << Printable(name) << ", ignoring ...";
            continue;
        }
        if (setter) {
            setter(part, u);
        }
    }
    // True while any examined keyframe ends after elapsed.
    return running;
}
