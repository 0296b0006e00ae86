// Fuzzes the party save reader. Whatever it accepts writes back to a text that reads to the same text:
// write(read(write(read(x)))) == write(read(x)); a refusal must give a reason.
#include "party/MapCharacterFiles.h"
#include "RefusalReason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<PartyCharacterRecord> records;
    std::string error;
    if (!ParsePartyFile(text, records, error)) {
        if (!IsPrintableReason(error)) {
            std::abort();
        }
        return 0;
    }
    const std::string first = WritePartyFile(records);
    std::vector<PartyCharacterRecord> again;
    if (!ParsePartyFile(first, again, error) || WritePartyFile(again) != first) {
        std::abort();
    }
    return 0;
}
