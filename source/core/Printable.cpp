/*
 * Makes text fit to quote on one console or log line. Printable reads the text one character at a
 * time: printable ASCII and well-formed UTF-8 at U+00A0 or above are kept, anything else becomes
 * one '?'. Utf8SequenceLength decides whether the bytes at a position form one valid sequence and
 * decodes it. Characters are counted as they are shown, so a '?' counts as one.
 */
#include "core/Printable.h"

namespace {

// The length of the well-formed UTF-8 sequence at text[at] (shortest form, no surrogates, at most
// U+10FFFF), or 0.
size_t Utf8SequenceLength(std::string_view text, size_t at, unsigned& codePoint)
{
    // Bytes are read as unsigned so that comparisons such as lead >= 0xC2 work on platforms where
    // char is signed.
    const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    size_t length = 0;
    unsigned minimum = 0;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, and 0x80-0xBF are continuation
    // bytes, so these fall to the final else.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is rejected.
    if (text.size() - at < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, below the three-byte minimum 0x800, so it is rejected as
    // overlong.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

std::string Printable(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size() < kPrintableMaxCharacters ? text.size() : kPrintableMaxCharacters);
    size_t characters = 0;
    size_t cutAt = std::string::npos; // where "..." goes if the text turns out too long
    size_t at = 0;
    while (at < text.size()) {
        // The byte position after 77 characters is recorded; if an 81st character turns up, the
        // text is cut there and "..." is added, giving 80 characters.
        if (characters == kPrintableMaxCharacters - 3) {
            cutAt = shown.size();
        }
        // This runs only while text remains, so a text of exactly 80 characters comes back uncut.
        if (characters == kPrintableMaxCharacters) {
            shown.resize(cutAt);
            shown += "...";
            return shown;
        }
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            shown += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
            ++at;
        } else {
            unsigned codePoint = 0;
            const size_t length = Utf8SequenceLength(text, at, codePoint);
            // Two-byte code points from 0x80 to 0x9F are the C1 controls, which show as '?'. A
            // byte that starts no valid sequence uses up only itself, so the bytes after it are
            // checked again.
            if (length == 0 || codePoint < 0xA0) {
                shown += '?';
                at += length == 0 ? 1 : length;
            } else {
                shown.append(text.substr(at, length));
                at += length;
            }
        }
        ++characters;
    }
    return shown;
}
