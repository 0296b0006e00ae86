#pragma once
// The check a TrueType file passes before the GUI's font atlas reads it. The atlas builder (the font
// reader under the immediate-mode GUI library) trusts every offset, count and glyph index in a file:
// a cut or damaged font makes it read past its buffer, loop on its own glyphs or stop on one of its
// assertions. The check walks what the builder reads for the code points the GUI bakes (the table
// directory, the character map, the horizontal metrics, the glyph locations and every outline those
// code points reach, composite glyphs included) with each read bounded by the file, and names the
// first thing that would lead the builder astray. It reads no more than the builder itself does.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct FontCodePointRange {
    uint32_t first;
    uint32_t last;
};

// The code points the GUI bakes: ASCII, Latin-1, Latin Extended-A and general punctuation (dashes,
// quotes, ellipsis).
inline constexpr FontCodePointRange kGuiFontCodePoints[] = {{0x0020, 0x00FF}, {0x0100, 0x017F}, {0x2000, 0x206F}};

// True when the atlas builder can read the font (the first of a collection) for these code points;
// otherwise false, with the reason as one line of plain text ("the table 'glyf' runs past the end
// of the file (offset 1200, 5000 bytes, file 2000 bytes)").
bool CheckFontFile(const unsigned char* data, size_t size, std::span<const FontCodePointRange> codePoints,
                   std::string& reason);
