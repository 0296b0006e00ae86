#pragma once
// Client bytes as they may stand in a server's log line: whoever tails the log must not get escape
// sequences, line breaks or megabytes from one request.

#include <cstddef>
#include <string>
#include <string_view>

namespace servers {

inline constexpr std::size_t kLogFieldBytes = 200;

// The text in double quotes: printable ASCII as it is (a quote or backslash escaped), every other byte
// as \xHH; past maxBytes of input it is cut and the full length named: "abc"... (1048576 bytes).
std::string QuoteForLog(std::string_view text, std::size_t maxBytes = kLogFieldBytes);

} // namespace servers
