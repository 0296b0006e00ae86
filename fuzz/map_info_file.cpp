// Fuzzes the reader of a map's information file.
// Whatever it accepts must write back to a text that reads again to the same text:
// write(read(write(read(x)))) == write(read(x)); a refusal must give a reason.
#include "world/MapInfoFile.h"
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
    MapInfoRecord record;
    std::string error;
    if (!ParseMapInfoFile(text, record, error)) {
        if (!IsPrintableReason(error)) {
            std::abort();
        }
        return 0;
    }
    std::ostringstream first;
    WriteMapInfoFile(first, record);
    MapInfoRecord again;
    if (!ParseMapInfoFile(first.str(), again, error)) {
        std::abort();
    }
    std::ostringstream second;
    WriteMapInfoFile(second, again);
    if (second.str() != first.str()) {
        std::abort();
    }
    return 0;
}
