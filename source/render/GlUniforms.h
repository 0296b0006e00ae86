#pragma once
// Uniform setters for the model, instance and particle passes: the location is looked up by name at
// every use. Include only from .cpp files that already use GL.

#include <GL/glew.h>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace gluniform {

inline void Int(GLuint program, const char* name, int value)
{
    glUniform1i(glGetUniformLocation(program, name), value);
}

inline void Float(GLuint program, const char* name, float value)
{
    glUniform1f(glGetUniformLocation(program, name), value);
}

inline void Vec3(GLuint program, const char* name, const glm::vec3& value)
{
    glUniform3f(glGetUniformLocation(program, name), value.x, value.y, value.z);
}

inline void Vec3(GLuint program, const char* name, const glm::vec4& value)
{
    glUniform3f(glGetUniformLocation(program, name), value.x, value.y, value.z);
}

inline void Mat4(GLuint program, const char* name, const glm::mat4& value)
{
    glUniformMatrix4fv(glGetUniformLocation(program, name), 1, GL_FALSE, glm::value_ptr(value));
}

inline void BindSceneOutputs(GLuint program)
{
    glBindFragDataLocation(program, 0, "outputColor");
    glBindFragDataLocation(program, 1, "outputPosition");
    glBindFragDataLocation(program, 2, "outputNormal");
}

} // namespace gluniform
