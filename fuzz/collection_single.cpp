// The single-record file reader over arbitrary bytes.
#include "characters/LumexBuddyFiles.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LumexBuddyRecord record;
    ReadSingleRecordText(std::string_view(reinterpret_cast<const char*>(data), size), record);
    return 0;
}
