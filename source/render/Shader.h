#pragma once
// One linked GL program built from GLSL files under media/shaders/. Failures are printed on standard
// output ("ERROR::SHADER::...") and never returned: the id is kept even when linking failed, and a
// program that failed to link draws nothing.

#include <string>

class Shader {
public:
    // geometryPath may be null: no geometry stage.
    Shader(const char* vertexPath, const char* fragmentPath, const char* geometryPath = nullptr);

    unsigned int m_id;
};

// Every program of the game is made here: media/shaders/<name>.vertex and .fragment (and .geometry
// when asked for), so owners that need the same effect build it the same way.
Shader* CreateShaderProgram(const std::string& name, bool withGeometry = false);

// Deletes the GL program and the object, and clears the pointer. Safe with null.
void ReleaseShaderProgram(Shader*& shader);
