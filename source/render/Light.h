#pragma once
// The scene light; every lit pass sends it as "light.position", "light.ambient", ...

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

struct Light {
    glm::vec3 position {0.0f};
    glm::vec4 ambient {0.0f};
    glm::vec4 diffuse {0.0f};
    glm::vec4 specular {0.0f};
    float constant = 0.0f;
    float linear = 0.0f;
    float quadratic = 0.0f;

    // The light Init makes and every level load starts from.
    void Reset()
    {
        position = glm::vec3(0.0f, 8.0f, 4.8f);
        ambient = glm::vec4(0.85f, 0.85f, 0.85f, 1.0f);
        diffuse = glm::vec4(1.0f);
        specular = glm::vec4(1.0f);
        constant = 1.0f;
        linear = 0.1f;
        quadratic = 0.0f;
    }
};
