// Fuzzes the reader of a map's tile files.
// Whatever it accepts must write back to a text that reads again to the same text:
// write(read(write(read(x)))) == write(read(x)); a refusal must give a reason.
#include "world/TileFile.h"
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
    TileFileRecord record;
    std::string error;
    if (!ParseTileFile(text, record, error)) {
        if (!IsPrintableReason(error)) {
            std::abort();
        }
        return 0;
    }
    std::ostringstream first;
    WriteTileFile(first, record);
    TileFileRecord again;
    if (!ParseTileFile(first.str(), again, error)) {
        std::abort();
    }
    std::ostringstream second;
    WriteTileFile(second, again);
    if (second.str() != first.str()) {
        std::abort();
    }
    return 0;
}
