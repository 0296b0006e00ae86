// Fuzzes the reader of dynamic-object descriptions. Whatever it accepts keeps to its limits: nesting
// within the cap and every number finite; whatever it refuses says why and leaves nothing behind.
#include "world/DynamicObjectFile.h"
#include "RefusalReason.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Walks a node and all its descendants depth first, aborting on the first node that is too deep or
// holds a NaN or infinite scale, offset or rotation.
void CheckNode(const DynamicObjectNodeDescription& node, int depth)
{
    // Depth counts from 1 at the top level, so a chain of exactly kMaxDynamicObjectNodeDepth
    // nested nodes passes and one more level aborts.
    if (depth > kMaxDynamicObjectNodeDepth || !std::isfinite(node.scale) || !Finite(node.offset) ||
        !Finite(node.rotationDegrees)) {
        std::abort();
    }
    for (const DynamicObjectNodeDescription& child : node.children) {
        CheckNode(child, depth + 1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    DynamicObjectDescription description;
    std::string error;
    // A refused text must give a printable, non-empty reason and leave the model name, nodes and
    // parts all empty.
    if (!ParseDynamicObjectFile(text, description, error)) {
        if (!IsPrintableReason(error) || !description.modelName.empty() || !description.nodes.empty() ||
            !description.parts.empty()) {
            std::abort();
        }
        return 0;
    }
    for (const DynamicObjectNodeDescription& node : description.nodes) {
        // Top-level nodes start at depth 1, matching the count in CheckNode.
        CheckNode(node, 1);
    }
    for (const DynamicObjectPartDescription& part : description.parts) {
        if (!std::isfinite(part.scale) || !Finite(part.offset) || !Finite(part.rotationDegrees)) {
            std::abort();
        }
        for (const DynamicObjectStepDescription& step : part.steps) {
            // Each accepted step also needs a non-empty easing name besides finite angles and
            // duration.
            if (!Finite(step.fromDegrees) || !Finite(step.toDegrees) || !std::isfinite(step.duration) ||
                step.easing.empty()) {
                std::abort();
            }
        }
    }
    return 0;
}
