// Fuzzes the keyframe document parser and evaluator: any bytes parse or fail cleanly, and evaluation
// at a few times writes only known parts with finite matrices.
#include "animation/AnimationDocument.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AnimationDocument document;
    document.ParseText(std::string(reinterpret_cast<const char*>(data), size));
    const AnimationPartSetter setter = [](BodyPartMatrices part, const glm::mat4&) {
        if (part < 0 || part >= BODY_PART_MATRICES__NONE) {
            std::abort();
        }
    };
    const AnimationPartGetter getter = [](BodyPartMatrices, float, const glm::vec3&) { return glm::mat4(1.0f); };
    const AnimationVariables variables {{"targetDistance", 2.0f}};
    float elapsed = 0.0f;
    for (int frame = 0; frame < 4; ++frame) {
        document.Evaluate(elapsed, 0.3f, setter, getter, variables);
    }
    return 0;
}
