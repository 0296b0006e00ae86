// Fuzzes the reader of save/progression.dat.
// Whatever it accepts must write back to a text that reads again to the same text:
// write(read(write(read(x)))) == write(read(x)); a refusal must give a reason.
#include "world/MapProgression.h"
#include "RefusalReason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<MapProgression> record;
    std::string error;
    if (!ParseMapProgressionFile(text, record, error)) {
        if (!IsPrintableReason(error)) {
            std::abort();
        }
        return 0;
    }
    std::ostringstream first;
    WriteMapProgressionFile(first, record);
    std::vector<MapProgression> again;
    if (!ParseMapProgressionFile(first.str(), again, error)) {
        std::abort();
    }
    std::ostringstream second;
    WriteMapProgressionFile(second, again);
    if (second.str() != first.str()) {
        std::abort();
    }
    return 0;
}
