#pragma once
// Programs shared by every object that draws with the same shader files. A few hundred models would
// otherwise build over a thousand identical programs at start-up. A program is built on first request
// (printing the usual "ERROR::SHADER::..." lines if its files are missing or broken) and deleted when
// its last holder lets go of it. Main thread only, with the GL context current.

#include <memory>
#include <string>

class Shader;

// The program of media/shaders/<name>.vertex and .fragment (and .geometry when asked for).
std::shared_ptr<Shader> AcquireSharedShader(const std::string& name, bool withGeometry = false);

// Number of programs alive in the library (for tests).
int SharedShaderCount();
