// Server-list replies through ReadServerList: entries or JsonParseException, nothing else.
#include "Networking/ServerListReader.h"
#include "Networking/base/Utils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& entry : Networking::ReadServerList(text)) {
            // A plain region is what the latency list may write unescaped.
            if (entry.plainRegion && entry.region.find_first_of("\"\\\n") != std::string::npos) {
                std::abort();
            }
        }
    } catch (const Networking::Utils::JsonParseException&) {
    }
    return 0;
}
