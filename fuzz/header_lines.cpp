// ParseHeaderLines over arbitrary text: never fails, and every pair it returns is cut from the input.
#include "Networking/base/Utils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto lines = Networking::Utils::ParseHeaderLines(text);
    for (const auto& [key, value] : lines) {
        if (value.find('\n') != std::string::npos || text.find(key) == std::string::npos ||
            text.find(value) == std::string::npos || key.find(':') != std::string::npos) {
            std::abort();
        }
        if (!value.empty() && (value[0] == ':' || value[0] == ' ')) {
            std::abort();
        }
    }
    return 0;
}
