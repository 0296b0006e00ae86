/*
 * Quotes client bytes for a log line: printable ASCII stays as it is, a quote or backslash gets a
 * backslash before it, and every other byte becomes \x and two lower-case hex digits (0x0a gives
 * \x0a). Cut input ends with its full length.
 */
#include "LogText.h"

namespace servers {

std::string QuoteForLog(std::string_view text, std::size_t maxBytes)
{
    static const char kHex[] = "0123456789abcdef";
    // Only the shown bytes count toward the cut; the note after the closing quote names the full
    // size.
    const std::size_t shown = text.size() < maxBytes ? text.size() : maxBytes;
    std::string out;
    out.reserve(shown + 2);
    out += '"';
    for (std::size_t i = 0; i < shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    out += '"';
    if (shown < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace servers
