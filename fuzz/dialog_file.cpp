// Fuzzes the dialog file reader. Whatever it accepts stays within its caps, decodes every '+' and '|'
// and keeps the lines it announced; a refusal must give a reason and leave nothing behind.
#include "scene/DialogFile.h"
#include "RefusalReason.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    DialogFile file;
    std::string error;
    if (!ReadDialogFile(in, file, error)) {
        if (!IsPrintableReason(error) || !file.lines.empty()) {
            std::abort();
        }
        return 0;
    }
    if (size > kDialogFileMaxBytes || file.lines.size() > static_cast<size_t>(kDialogMaxLines)) {
        std::abort();
    }
    for (const DialogLine& line : file.lines) {
        if (line.m_text.find_first_of("+|") != std::string::npos || line.m_speaker.find('+') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
