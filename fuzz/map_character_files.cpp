// Fuzzes the readers of a map's enemies and exploration characters files: any bytes give records and,
// when refused, a reason; no count or value beyond what the text holds.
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
    for (auto parse : {&ParseEnemiesFile, &ParseExplorationCharactersFile}) {
        std::vector<MapCharacterRecord> records;
        std::string error;
        if (!parse(text, records, error) && !IsPrintableReason(error)) {
            std::abort();
        }
        if (records.size() > size / 69 + 1) {
            std::abort();
        }
    }
    return 0;
}
