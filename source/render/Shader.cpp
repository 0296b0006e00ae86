/*
 * Builds one GL program from GLSL text files. The constructor reads the vertex, fragment and
 * optional geometry sources, compiles each stage, links the stages into m_id and then deletes the
 * stage objects. Each step prints its own error and the build carries on, so a broken file still
 * yields a program id. CreateShaderProgram derives the three paths from a shader name, and
 * ReleaseShaderProgram deletes the GL program before the object.
 */
#include "render/Shader.h"

#include <GL/glew.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Logs longer than 512 characters are cut off; the buffers below add one byte for the terminating
// zero.
constexpr int kInfoLogLength = 512;

// Reads a whole file. A file that can't be opened gives empty text (its stage then fails to
// compile and says which path it was); only a stream failure while reading throws.
void ReadSource(std::ifstream& stream, const char* path, std::string& out)
{
    stream.open(path);
    // Only badbit raises exceptions, so a failed open sets failbit without throwing. The state is
    // cleared and out keeps the value it had.
    if (!stream.is_open()) {
        stream.clear();
        return;
    }
    std::stringstream text;
    text << stream.rdbuf();
    stream.close();
    out = text.str();
}

GLuint CompileStage(GLenum type, const std::string& source, const char* stageName, const char* path)
{
    // The shader name is returned even when compilation failed, so the caller attaches and deletes
    // it the same way in every case.
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint success = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &success);
    if (!success) {
        char log[kInfoLogLength + 1] = {};
        glGetShaderInfoLog(shader, kInfoLogLength + 1, nullptr, log);
        std::cout << "ERROR::SHADER::" << stageName << "::COMPILATION_FAILED : " << path << "\n" << log << std::endl;
    }
    return shader;
}

} // namespace

Shader::Shader(const char* vertexPath, const char* fragmentPath, const char* geometryPath)
    : m_id(0)
{
    std::string vertexCode;
    std::string fragmentCode;
    std::string geometryCode;
    std::ifstream vertexFile;
    std::ifstream fragmentFile;
    std::ifstream geometryFile;
    // Only badbit throws, so errors while reading reach the catch below, while files that can't be
    // opened fall through ReadSource.
    vertexFile.exceptions(std::ifstream::badbit);
    fragmentFile.exceptions(std::ifstream::badbit);
    geometryFile.exceptions(std::ifstream::badbit);
    try {
        ReadSource(vertexFile, vertexPath, vertexCode);
        ReadSource(fragmentFile, fragmentPath, fragmentCode);
        if (geometryPath) {
            ReadSource(geometryFile, geometryPath, geometryCode);
        }
    } catch (const std::ios_base::failure&) {
        std::cout << "ERROR::SHADER::FILE_NOT_SUCCESFULLY_READ" << std::endl;
    }

    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexCode, "VERTEX", vertexPath);
    const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentCode, "FRAGMENT", fragmentPath);
    GLuint geometry = 0;
    if (geometryPath) {
        geometry = CompileStage(GL_GEOMETRY_SHADER, geometryCode, "GEOMETRY", geometryPath);
    }

    m_id = glCreateProgram();
    glAttachShader(m_id, vertex);
    glAttachShader(m_id, fragment);
    if (geometryPath) {
        glAttachShader(m_id, geometry);
    }
    glLinkProgram(m_id);
    GLint success = 0;
    glGetProgramiv(m_id, GL_LINK_STATUS, &success);
    if (!success) {
        char log[kInfoLogLength + 1] = {};
        glGetProgramInfoLog(m_id, kInfoLogLength + 1, nullptr, log);
        std::cout << "ERROR::SHADER::PROGRAM::LINKING_FAILED\n" << log << std::endl;
    }

    // Deleting an attached shader only marks it for deletion; GL frees it together with the
    // program, so the linked program keeps working.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (geometryPath) {
        glDeleteShader(geometry);
    }
}

// For the name sky the paths are media/shaders/sky.vertex, sky.fragment and sky.geometry. The
// strings outlive the constructor call, which reads the files at once. The caller owns the
// returned object.
Shader* CreateShaderProgram(const std::string& name, bool withGeometry)
{
    const std::string base = "media/shaders/" + name;
    const std::string vertex = base + ".vertex";
    const std::string fragment = base + ".fragment";
    const std::string geometry = base + ".geometry";
    return new Shader(vertex.c_str(), fragment.c_str(), withGeometry ? geometry.c_str() : nullptr);
}

void ReleaseShaderProgram(Shader*& shader)
{
    if (!shader) {
        return;
    }
    glDeleteProgram(shader->m_id);
    delete shader;
    shader = nullptr;
}
