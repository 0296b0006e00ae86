/*
 * Maps each name and geometry flag to a weak reference, so a live program is handed out again and
 * a new one is built only after every holder has let go.
 */
#include "render/ShaderLibrary.h"

#include "render/Shader.h"

#include <map>

namespace {

std::map<std::string, std::weak_ptr<Shader>>& Library()
{
    static std::map<std::string, std::weak_ptr<Shader>> library;
    return library;
}

} // namespace

std::shared_ptr<Shader> AcquireSharedShader(const std::string& name, bool withGeometry)
{
    const std::string key = name + (withGeometry ? "+geometry" : "");
    std::weak_ptr<Shader>& slot = Library()[key];
    if (std::shared_ptr<Shader> shader = slot.lock()) {
        return shader;
    }
    // The deleter releases the GL program along with the object when the last holder lets go.
    std::shared_ptr<Shader> shader(CreateShaderProgram(name, withGeometry), [](Shader* s) { ReleaseShaderProgram(s); });
    slot = shader;
    return shader;
}

int SharedShaderCount()
{
    int count = 0;
    for (const auto& entry : Library()) {
        if (!entry.second.expired()) {
            ++count;
        }
    }
    return count;
}
