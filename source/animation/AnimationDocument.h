#pragma once
// Keyframe animation documents: a JSON file that names, per body part, keyframes in frame numbers and
// inside each a chain of eased rotations and translations. The evaluator knows nothing of characters:
// it writes each part through a setter and asks pivot rotations of a getter.

#include "animation/BodyPartMatrices.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

struct ParsedAnimationDocument;

// Maps a document's part key to a part; BODY_PART_MATRICES__NONE when unknown.
BodyPartMatrices BodyPartFromName(const std::string& key);

using AnimationPartSetter = std::function<void(BodyPartMatrices, const glm::mat4&)>;
// (part, angle in radians, axis) -> the part's rotation about its pivot.
using AnimationPartGetter = std::function<glm::mat4(BodyPartMatrices, float, const glm::vec3&)>;
using AnimationVariables = std::map<std::string, float>;

inline constexpr const char* kAnimationFolder = "media/animations/";

class AnimationDocument {
public:
    AnimationDocument();
    ~AnimationDocument();
    AnimationDocument(const AnimationDocument&);
    AnimationDocument& operator=(const AnimationDocument&);

    // Parses media/animations/<name>.json (the folder may be changed for tests). A file unchanged since
    // its last parse (same size and modification time) reuses that parse. A name that is not a safe
    // relative name, a missing file or a parse error leaves the document empty.
    void Load(const std::string& name, const std::string& folder = kAnimationFolder);
    // Prints "Loading file <path>" first, as the trigger table does for its documents.
    void LoadFile(const std::string& path);
    // Parses the bytes of a stream; false (after "Failed to parse <code>") on a parse error.
    bool Parse(std::istream& in);
    bool ParseText(const std::string& text);

    // Advances elapsed by dt and writes the pose of every active channel; false once the animation has
    // passed the end of every examined keyframe, or the document lacks what it needs.
    bool Evaluate(float& elapsed, float dt, const AnimationPartSetter& setter, const AnimationPartGetter& getter,
                  const AnimationVariables& variables) const;

    bool IsEmpty() const { return !m_parsed; }

private:
    void LoadPath(const std::string& path);

    std::shared_ptr<const ParsedAnimationDocument> m_parsed;
};
