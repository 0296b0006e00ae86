#pragma once
// The description of a dynamic object: a text stream of blank-separated tokens naming the model,
// a tree of nodes that name the model's matrices, and the parts that sway them in steps. Labels are
// skipped unchecked (one before each header value, two before every other value). Pure reading,
// no game objects, so the format can be fuzzed alone.

#include <glm/vec3.hpp>

#include <string>
#include <vector>

struct DynamicObjectNodeDescription {
    std::string name;                 // a matrix of the model
    float scale = 1.0f;
    glm::vec3 offset {0.0f};          // as written, before scaling
    glm::vec3 rotationDegrees {0.0f};
    std::vector<DynamicObjectNodeDescription> children;
};

struct DynamicObjectStepDescription {
    glm::vec3 fromDegrees {0.0f};
    glm::vec3 toDegrees {0.0f};
    float duration = 0.0f;            // seconds
    std::string easing;               // an easing curve's name; unknown names mean "LinearTween"
};

struct DynamicObjectPartDescription {
    std::string name;                 // the node definition hung below the part
    float scale = 1.0f;
    glm::vec3 offset {0.0f};          // not scaled
    glm::vec3 rotationDegrees {0.0f};
    std::vector<DynamicObjectStepDescription> steps;
};

struct DynamicObjectDescription {
    std::string modelName;            // below media/assets/qbt/dynamic_objects/, without ".qbt"
    std::vector<DynamicObjectNodeDescription> nodes;
    std::vector<DynamicObjectPartDescription> parts;
};

// Node trees deeper than this are refused.
constexpr int kMaxDynamicObjectNodeDepth = 32;

// Parses a whole description. Every value must parse as its type (numbers finite), every count must
// fit the tokens left and nesting stays within kMaxDynamicObjectNodeDepth; otherwise false with the
// reason in error and description emptied. Tokens after the last part are ignored.
bool ParseDynamicObjectFile(const std::string& text, DynamicObjectDescription& description, std::string& error);
