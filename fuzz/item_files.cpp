// Fuzzes the reader of shop files and the equipment save. Whatever it accepts must write back to a
// text that reads again to the same text: write(read(write(read(x)))) == write(read(x)).
#include "items/ItemFile.h"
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
    std::vector<ItemFileRecord> records;
    std::string error;
    if (!ParseItemFile(text, records, error)) {
        if (!records.empty() || !IsPrintableReason(error)) {
            std::abort();
        }
        return 0;
    }

    std::ostringstream first;
    WriteItemFile(first, "numShopEquipment:", records);
    std::vector<ItemFileRecord> again;
    if (!ParseItemFile(first.str(), again, error) || again.size() != records.size()) {
        std::abort();
    }
    std::ostringstream second;
    WriteItemFile(second, "numShopEquipment:", again);
    if (second.str() != first.str()) {
        std::abort();
    }
    return 0;
}
