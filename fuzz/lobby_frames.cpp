// A received lobby frame as the worker takes it: redacted for the log, then split into its fields.
// A frame the client itself could send (keys without ':' or line feeds, values without line feeds
// that don't start with ':' or a blank) must come back field for field.
#include "Networking/base/Utils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string shown = Networking::Utils::RedactSecrets(text);
    (void)shown;
    const auto fields = Networking::Utils::ParseHeaderLines(text);

    // Render the parsed fields again; the fields that can be sent must survive the round trip.
    std::string frame;
    Networking::Utils::LineMap sendable;
    for (const auto& [key, value] : fields) {
        if (key.empty() || key.find_first_of(":\n") != std::string::npos || value.empty() || value.back() == ' ') {
            continue;
        }
        sendable.emplace(key, value);
        frame += key + ": " + value + "\n";
    }
    if (Networking::Utils::ParseHeaderLines(frame) != sendable) {
        std::abort();
    }
    return 0;
}
