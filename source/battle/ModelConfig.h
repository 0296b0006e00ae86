#pragma once
// Readers of the placement files that lie beside wearable models ("<model>.config"): whitespace-
// separated tokens, each entry a label token followed by its values. Labels are skipped, so only the
// order counts. Reading stops at the first missing value or at a token that is not a finite number;
// members after it keep the values they had (the weapon reader fills its own record instead).
// Plain functions over bytes: no files, no GL.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <string>
#include <string_view>

// A placement file larger than this is refused unread.
inline constexpr std::size_t kModelConfigMaxBytes = 64 * 1024;

// The world size of one cell of a battle character's models. A weapon file's scale is the size of its
// model's cells on the character, so an item made at the character's own cell size gives this one.
inline constexpr float kCharacterModelScale = 0.06f;

// The character model: right-hand then left-hand armour pivot.
void ParseCharacterModelConfig(std::string_view bytes, glm::vec3& rightHandPivot, glm::vec3& leftHandPivot);

// Hands and feet armour share one layout: right pivot, left pivot, scale.
void ParseLimbArmourConfig(std::string_view bytes, glm::vec3& rightPivot, glm::vec3& leftPivot, float& scale);

// Body armour: body pivot, right-side pivot, left-side pivot, scale.
void ParseBodyArmourConfig(std::string_view bytes, glm::vec3& bodyPivot, glm::vec3& rightPivot, glm::vec3& leftPivot,
                           float& scale);

// Helm: hides hair (an integer, non-zero is true), scale, pivot.
void ParseHelmConfig(std::string_view bytes, bool& hidesHair, float& scale, glm::vec3& pivot);

// What a weapon file gives a hand. Values the file doesn't reach keep these defaults.
struct WeaponConfig {
    glm::vec3 pivot {0.0f};
    float scale = 1.0f;
    glm::vec3 trailPointA {0.0f};
    glm::vec3 trailPointB {0.0f};
    glm::vec4 trailColour {1.0f};    // alpha is always 1
    std::string attachPartName;      // left hand only; empty for none
    float attachAngleZ = 0.0f;       // left hand only
    float attachAngleX = 0.0f;       // left hand only
};

// The right hand stops after the trail colour: the three off-hand entries are ignored.
WeaponConfig ParseWeaponConfig(std::string_view bytes, bool leftHand);
