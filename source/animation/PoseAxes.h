#pragma once
// The unit axes and the translation T(x, y, z) that the character model's pose tables name, shared by
// its pose and emote layers.

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

inline constexpr glm::vec3 kPlusX {1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kMinusX {-1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kPlusY {0.0f, 1.0f, 0.0f};
inline constexpr glm::vec3 kMinusY {0.0f, -1.0f, 0.0f};
inline constexpr glm::vec3 kPlusZ {0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kMinusZ {0.0f, 0.0f, -1.0f};

inline glm::mat4 Translate(float x, float y, float z)
{
    return glm::translate(glm::mat4(1.0f), glm::vec3(x, y, z));
}
