// The full collection file reader over arbitrary bytes; the records it makes are then derived and
// named the way the generator and the attribute lists use them.
#include "characters/LumexBuddyFiles.h"
#include "characters/LumexBuddyTraitNames.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<LumexBuddyRecord>> records;
    const CollectionFileResult result =
        ReadCollectionText(std::string_view(reinterpret_cast<const char*>(data), size), records);
    if (static_cast<int64_t>(records.size()) != result.readCount ||
        records.size() > size / kCollectionEntryMinBytes + 1) {
        __builtin_trap();
    }
    volatile size_t nameBytes = 0;
    for (const auto& record : records) {
        nameBytes = nameBytes + GetRaceName(record->m_race).size() +
                    GetBackgroundName(record->m_background).size() + GetHatName(record->m_hat).size();
    }
    return 0;
}
