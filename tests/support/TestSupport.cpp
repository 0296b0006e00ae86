#include "support/TestSupport.h"

#include <dlfcn.h>

#include <cstdlib>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace testsupport {

ScopedTempDir::ScopedTempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("orvane_test_" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            m_path = candidate;
            return;
        }
    }
    throw std::runtime_error("could not create a temporary folder");
}

ScopedTempDir::~ScopedTempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

ScopedChdir::ScopedChdir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir()
{
    std::error_code ec;
    std::filesystem::current_path(m_previous, ec);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value)
    : m_name(std::move(name))
{
    const char* previous = std::getenv(m_name.c_str());
    m_wasSet = previous != nullptr;
    m_previous = previous ? previous : "";
    setenv(m_name.c_str(), value.c_str(), 1);
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_wasSet) {
        setenv(m_name.c_str(), m_previous.c_str(), 1);
    } else {
        unsetenv(m_name.c_str());
    }
}

ScopedRuntimeDir::ScopedRuntimeDir()
    : m_variable("XDG_RUNTIME_DIR", m_dir.Path().string())
{
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string BuildDir() { return ORVANE_BUILD_DIR; }
std::string SourceDir() { return ORVANE_SOURCE_DIR; }

void KeepGraphicsDriverLoaded()
{
    // Under Xvfb Mesa renders with swrast. The window system's GL vendor library loads it and may be
    // unloaded with it; a second reference to each, marked no-delete, pins them until exit.
    static const bool pinned = [] {
        const char* const libraries[] = {"libGLX_mesa.so.0", "libglapi.so.0",
                                         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
        for (const char* library : libraries) {
            dlopen(library, RTLD_LAZY | RTLD_NODELETE);
        }
        return true;
    }();
    (void)pinned;
}

} // namespace testsupport
