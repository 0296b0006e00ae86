// URL and form encoding of the values the REST requests carry.
#include "Networking/base/Utils.h"

namespace Networking::Utils {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Each byte outside the unreserved set becomes '%' plus two upper-case hex digits of its value.
// The reserve covers mostly unreserved text, and the string grows beyond it as needed.
std::string Encode(const std::string& value, bool blankAsPlus)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else if (c == ' ' && blankAsPlus) {
            out += '+';
        } else {
            out += '%';
            // High nibble first: for '/' (0x2F), c >> 4 is 2 and c & 0x0F is 15, giving "%2F".
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace

std::string UrlEncode(const std::string& value)
{
    return Encode(value, false);
}

std::string FormEncode(const std::string& value)
{
    return Encode(value, true);
}

} // namespace Networking::Utils
