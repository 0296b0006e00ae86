#pragma once
// Text from files and the network as one console or log line may quote it: whatever a terminal could
// take for a command (control bytes, bytes that are not UTF-8, the C1 controls) shows as '?', and a
// long text is cut to kPrintableMaxCharacters characters, its last three "...".

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr size_t kPrintableMaxCharacters = 80;

std::string Printable(std::string_view text);
