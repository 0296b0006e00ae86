/*
 * Checks a TrueType font file before the GUI's atlas builder reads it, by walking the same
 * structures the builder walks for the requested code points and stopping at the first read that
 * would leave the file, a table or the character map. CheckFontFile wraps the data in a
 * FontFileChecker, whose CheckAll runs in a fixed order: find the first font, read the table
 * directory, read the required tables' headers, pick the Unicode character map, then for each code
 * point look up its glyph and check its metrics and outline. Each failing step stores a readable
 * reason through Fail and returns false up to Check. Outlines are rebuilt as the builder's 16-bit
 * vertices and cached per glyph, so components are built once and a running total caps the work.
 */
#include "gui/FontFileCheck.h"

#include <cmath>
#include <cstdio>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// A font file far larger than any we load; the builder's offsets are plain ints.
constexpr size_t kFontMaxFileBytes = 64u * 1024u * 1024u;
// Composite glyphs nest an accent on a letter once or twice; a letter has a few hundred outline
// points. Far above both, and far below what would keep the builder busy for long.
constexpr int kFontMaxCompositeDepth = 8;
// The most vertices one glyph may come to, whether simple or assembled from components.
constexpr size_t kFontMaxGlyphVertices = 1u << 16;
// All the vertices of the glyphs the GUI bakes; real fonts come to some ten thousand.
constexpr size_t kFontMaxTotalVertices = 1u << 22;

// A table's place in the file as its directory record gives it; when no record has the tag,
// present stays false and the zero offset and length mean nothing.
struct FontTableRange {
    uint64_t offset = 0;
    uint64_t length = 0;
    bool present = false;
};

// One outline vertex as the builder keeps it: font units in 16 bits.
struct FontOutlineVertex {
    int16_t x = 0;
    int16_t y = 0;
    // cx and cy are a curve's control point; moves and lines leave them zero.
    int16_t cx = 0;
    int16_t cy = 0;
    uint8_t type = 0;
};
// A move starts a contour; a line or a quadratic curve ends at x, y.
enum : uint8_t { kFontVertexMove = 1, kFontVertexLine = 2, kFontVertexCurve = 3 };

// A table tag for messages, with any byte outside printable ASCII shown as '?' so a damaged tag
// can't put control characters into the reason.
std::string TagText(const unsigned char* tag)
{
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const unsigned char c = tag[i];
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return text;
}

// The usual U+ notation with at least four hex digits: 65 gives U+0041, 0x1F600 gives U+1F600.
std::string CodePointText(uint32_t codePoint)
{
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

class FontFileChecker {
public:
    FontFileChecker(const unsigned char* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    // reason is written only on failure, so a caller's text is left as it was when the font
    // passes.
    bool Check(std::span<const FontCodePointRange> codePoints, std::string& reason)
    {
        const bool ok = CheckAll(codePoints);
        if (!ok) {
            reason = m_reason;
        }
        return ok;
    }

private:
    bool CheckAll(std::span<const FontCodePointRange> codePoints)
    {
        if (m_size > kFontMaxFileBytes) {
            return Fail("the file is larger than 64 MB");
        }
        uint64_t start = 0;
        // The steps must run in this order, since each uses what the one before stored: the
        // directory's start, the table ranges, the loca format and glyph count, then the map's
        // place and format.
        if (!FindFontStart(start) || !ReadDirectory(start) || !ReadHeaders() || !ReadCharacterMap()) {
            return false;
        }
        // The builder asks the map for every code point it bakes, then reads the metrics, box and
        // outline of each glyph found (a glyph index of 0 means "not in the font").
        std::vector<bool> checked(m_glyphCount, false);
        // Both bounds of a range are included, so first 65 and last 90 looks up 26 code points.
        for (const FontCodePointRange& range : codePoints) {
            for (uint64_t codePoint = range.first; codePoint <= range.last; ++codePoint) {
                uint32_t glyph = 0;
                if (!GlyphOf(static_cast<uint32_t>(codePoint), glyph)) {
                    return false;
                }
                if (glyph == 0) {
                    continue;
                }
                // An index at or past maxp's glyph count would read checked and loca beyond their
                // ends, so it ends the check.
                if (glyph >= m_glyphCount) {
                    return Fail("the character map gives " + CodePointText(static_cast<uint32_t>(codePoint)) +
                                " the glyph " + std::to_string(glyph) + " of " + std::to_string(m_glyphCount));
                }
                // Many code points may share one glyph; each glyph is checked once.
                if (checked[glyph]) {
                    continue;
                }
                checked[glyph] = true;
                if (!CheckMetrics(glyph) || !CheckDrawnGlyph(glyph)) {
                    return false;
                }
            }
        }
        return true;
    }

    bool Fail(std::string why)
    {
        m_reason = std::move(why);
        return false;
    }

    // Whether the bytes [offset, offset + length) lie in the file; subtracting from the size
    // rather than adding to the offset keeps the sum from overflowing. An empty read at the very
    // end, Has(size, 0), passes.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_size && length <= m_size - offset; }

    // As Has, but against a table's range; offset is a file offset, not one inside the table. The
    // first test must come before the subtraction, which would wrap for an offset before the
    // table.
    static bool Within(const FontTableRange& table, uint64_t offset, uint64_t length)
    {
        return offset >= table.offset && offset - table.offset <= table.length &&
               length <= table.length - (offset - table.offset);
    }

    // These readers check no bounds: every caller first checks its bytes with Has, Within or
    // MapRead. Fonts store integers big-endian, so the bytes 0x01 0x02 read as U16 258.
    uint8_t U8(uint64_t at) const { return m_data[at]; }
    uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(m_data[at] << 8 | m_data[at + 1]); }
    int16_t S16(uint64_t at) const { return static_cast<int16_t>(U16(at)); }
    uint32_t U32(uint64_t at) const
    {
        return static_cast<uint32_t>(m_data[at]) << 24 | static_cast<uint32_t>(m_data[at + 1]) << 16 |
               static_cast<uint32_t>(m_data[at + 2]) << 8 | static_cast<uint32_t>(m_data[at + 3]);
    }
    // The tag must be four characters long; in "1\0\0\0" the embedded zero bytes are compared like
    // the rest.
    bool TagIs(uint64_t at, const char* tag) const
    {
        for (int i = 0; i < 4; ++i) {
            if (m_data[at + i] != static_cast<unsigned char>(tag[i])) {
                return false;
            }
        }
        return true;
    }

    // The offset of the first font: 0 for a single font, the first entry of a collection's list.
    bool FindFontStart(uint64_t& start)
    {
        if (!Has(0, 4)) {
            return Fail("it is shorter than a font header");
        }
        // A collection's header holds its tag, version, font count and then the list of font
        // offsets; only the first font is checked.
        if (TagIs(0, "ttcf")) {
            if (!Has(0, 16)) {
                return Fail("its collection header is cut short");
            }
            const uint32_t version = U32(4);
            // The count is read as signed, so a count with its top bit set is refused like a count
            // of zero.
            if ((version != 0x00010000 && version != 0x00020000) || static_cast<int32_t>(U32(8)) < 1) {
                return Fail("its collection header is not one the atlas builder reads");
            }
            // start stays 0 for a single font; a collection's offset is checked by the Has just
            // below.
            start = U32(12);
        }
        // 12 bytes cover the font's version, table count and the three search fields after it.
        if (!Has(start, 12)) {
            return Fail("its table directory lies outside the file");
        }
        // These three openings are the TrueType-outline signatures; 'OTTO' marks the PostScript
        // (CFF) outlines the builder does not rasterise.
        const bool trueType = TagIs(start, "true") || U32(start) == 0x00010000 || TagIs(start, "1\0\0\0");
        if (!trueType) {
            return Fail(TagIs(start, "OTTO") ? "it holds PostScript outlines, not TrueType ones"
                                             : "it does not start with a TrueType header");
        }
        return true;
    }

    bool ReadDirectory(uint64_t start)
    {
        // Each directory record is 16 bytes: tag, checksum, offset, length. The count is at most
        // 65535, so count * 16 can't overflow.
        const uint64_t count = U16(start + 4);
        if (!Has(start + 12, count * 16)) {
            return Fail("its table directory of " + std::to_string(count) + " tables runs past the end of the file");
        }
        m_directory = start + 12;
        m_tableCount = count;
        // Every table the directory names lies inside the file.
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t record = m_directory + 16 * i;
            const uint64_t offset = U32(record + 8);
            const uint64_t length = U32(record + 12);
            // Once every table is known to lie in the file, later reads need only stay inside
            // their table, which Within checks.
            if (!Has(offset, length)) {
                return Fail("the table '" + TagText(m_data + record) + "' runs past the end of the file (offset " +
                            std::to_string(offset) + ", " + std::to_string(length) + " bytes, file " +
                            std::to_string(m_size) + " bytes)");
            }
        }
        return true;
    }

    // The first record of a tag, as the builder looks tables up.
    FontTableRange Table(const char* tag) const
    {
        FontTableRange table;
        for (uint64_t i = 0; i < m_tableCount; ++i) {
            const uint64_t record = m_directory + 16 * i;
            if (TagIs(record, tag)) {
                table.offset = U32(record + 8);
                table.length = U32(record + 12);
                table.present = true;
                break;
            }
        }
        return table;
    }

    // minimum covers the fields read from the table later; 0 asks only that the table exists, as
    // loca, glyf and hmtx are checked read by read.
    bool Require(const char* tag, uint64_t minimum, FontTableRange& table)
    {
        table = Table(tag);
        if (!table.present) {
            return Fail(std::string("it has no '") + tag + "' table");
        }
        if (table.length < minimum) {
            return Fail(std::string("its '") + tag + "' table is cut short (" + std::to_string(table.length) +
                        " bytes)");
        }
        return true;
    }

    bool ReadHeaders()
    {
        FontTableRange head;
        FontTableRange hhea;
        FontTableRange maxp;
        // Each minimum reaches past the last field read below: hhea's metric count at byte 34
        // needs 36 bytes, maxp's glyph count at byte 4 needs 6.
        if (!Require("cmap", 4, m_cmap) || !Require("head", 54, head) || !Require("hhea", 36, hhea) ||
            !Require("maxp", 6, maxp) || !Require("hmtx", 0, m_hmtx) || !Require("loca", 0, m_loca) ||
            !Require("glyf", 0, m_glyf)) {
            return false;
        }
        // Format 0 stores each glyph's offset halved in 16 bits, format 1 in full 32 bits, as
        // Locate reads them.
        m_locaFormat = U16(head.offset + 50);
        if (m_locaFormat > 1) {
            return Fail("its glyph location format " + std::to_string(m_locaFormat) + " is unknown");
        }
        m_glyphCount = U16(maxp.offset + 4);
        const uint64_t entry = m_locaFormat == 0 ? 2 : 4;
        // loca holds one entry more than there are glyphs, since each glyph ends where the next
        // begins: 100 glyphs in format 0 need 202 bytes. The glyph count is at most 65535, so the
        // product can't overflow.
        if (m_loca.length < (m_glyphCount + 1) * entry) {
            return Fail("its 'loca' table holds fewer locations than its " + std::to_string(m_glyphCount) + " glyphs");
        }
        // Sizes are scaled by the line height: it must be above zero.
        const int ascent = S16(hhea.offset + 4);
        const int descent = S16(hhea.offset + 6);
        // descent is negative below the baseline, so ascent 800 and descent -200 give a line
        // height of 1000 units.
        if (ascent - descent <= 0) {
            return Fail("its line height is " + std::to_string(ascent - descent) + " units");
        }
        // Glyphs from this count on have no advance of their own; CheckMetrics reads the last long
        // entry for them, so at least one must exist.
        m_longMetrics = U16(hhea.offset + 34);
        if (m_longMetrics == 0) {
            return Fail("its 'hhea' table counts no glyph metrics");
        }
        return true;
    }

    bool ReadCharacterMap()
    {
        // The cmap header is a version and a count; each 8-byte encoding record holds platform,
        // encoding and the subtable's offset from the start of 'cmap'.
        const uint64_t count = U16(m_cmap.offset + 2);
        if (!Within(m_cmap, m_cmap.offset + 4, count * 8)) {
            return Fail("its 'cmap' table lists more encodings than it holds");
        }
        // The builder takes the last Unicode encoding it understands.
        uint64_t map = 0;
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t record = m_cmap.offset + 4 + 8 * i;
            const uint16_t platform = U16(record);
            const uint16_t encoding = U16(record + 2);
            // Platform 0 is Unicode; platform 3 with encoding 1 or 10 is Windows Unicode for the
            // basic plane or the full range. A later match replaces an earlier one.
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
                map = m_cmap.offset + U32(record + 4);
            }
        }
        if (map == 0) {
            return Fail("its 'cmap' table has no Unicode character map");
        }
        if (!Within(m_cmap, map, 2)) {
            return Fail("its Unicode character map lies outside the 'cmap' table");
        }
        m_map = map;
        m_mapFormat = U16(map);
        uint64_t header = 0;
        // header is the fixed part each format's lookup reads before its arrays; format 4's 14
        // bytes run up to the end-code array.
        switch (m_mapFormat) {
        case 0: header = 6; break;
        case 4: header = 14; break;
        case 6: header = 10; break;
        case 12:
        case 13: header = 16; break;
        default:
            return Fail("its character map has the format " + std::to_string(m_mapFormat) +
                        ", which the atlas builder can't read");
        }
        // Only the header is checked here; the lookups check each array read as they make it.
        if (!Within(m_cmap, map, header)) {
            return Fail("its character map's header lies outside the 'cmap' table");
        }
        return true;
    }

    // A read of the character map, which must stay inside the 'cmap' table.
    bool MapRead(uint64_t at, uint64_t length, uint32_t codePoint)
    {
        // Reads are bounded by the whole 'cmap' table, not by the chosen subtable, so a read may
        // fall into a neighbouring subtable without failing.
        if (Within(m_cmap, at, length)) {
            return true;
        }
        return Fail("its character map reads outside the 'cmap' table for " + CodePointText(codePoint));
    }

    // The glyph the builder finds for a code point, read the way it reads it.
    bool GlyphOf(uint32_t codePoint, uint32_t& glyph)
    {
        glyph = 0;
        const uint64_t map = m_map;
        switch (m_mapFormat) {
        // Format 0 maps byte-sized code points through the array after its 6-byte header, bounded
        // by the stated length: a length of 106 covers code points 0 to 99, and a length below 6
        // covers none.
        case 0: {
            const int64_t bytes = U16(map + 2);
            if (codePoint < bytes - 6) {
                if (!MapRead(map + 6 + codePoint, 1, codePoint)) {
                    return false;
                }
                glyph = U8(map + 6 + codePoint);
            }
            return true;
        }
        // Format 6 is one dense array from first to first + count - 1; both are 16-bit, so their
        // sum can't wrap in 32 bits.
        case 6: {
            const uint32_t first = U16(map + 6);
            const uint32_t count = U16(map + 8);
            if (codePoint >= first && codePoint < first + count) {
                const uint64_t at = map + 10 + static_cast<uint64_t>(codePoint - first) * 2;
                if (!MapRead(at, 2, codePoint)) {
                    return false;
                }
                glyph = U16(at);
            }
            return true;
        }
        case 4: {
            // Format 4 covers only the basic plane; a higher code point finds no glyph.
            if (codePoint > 0xFFFF) {
                return true;
            }
            // The header gives segCountX2, searchRange and rangeShift in bytes; halving turns them
            // into counts of 16-bit entries, and entrySelector is the number of halving steps.
            const uint64_t segments = U16(map + 6) >> 1;
            uint32_t searchRange = U16(map + 8) >> 1;
            uint32_t entrySelector = U16(map + 10);
            const uint64_t rangeShift = U16(map + 12) >> 1;
            const uint64_t endCount = map + 14;
            // As in the builder, the search first jumps rangeShift entries ahead when the code
            // point is at or past the entry there, then narrows by halving searchRange each step.
            uint64_t search = endCount;
            if (!MapRead(search + rangeShift * 2, 2, codePoint)) {
                return false;
            }
            if (codePoint >= U16(search + rangeShift * 2)) {
                search += rangeShift * 2;
            }
            // The loop compares with the entry searchRange past search, so search steps back one
            // entry here and forward one after the loop.
            search -= 2;
            while (entrySelector) {
                searchRange >>= 1;
                if (!MapRead(search + searchRange * 2, 2, codePoint)) {
                    return false;
                }
                if (codePoint > U16(search + searchRange * 2)) {
                    search += searchRange * 2;
                }
                --entrySelector;
            }
            search += 2;
            // The builder keeps the segment number in 16 bits.
            const uint64_t item = static_cast<uint16_t>((search - endCount) >> 1);
            // After the end codes come a 2-byte pad, then the start codes, deltas and range
            // offsets, each segments entries long; hence the offsets of 2, 4 and 6 times segments
            // plus the pad.
            const uint64_t startAt = map + 14 + segments * 2 + 2 + 2 * item;
            const uint64_t endAt = endCount + 2 * item;
            if (!MapRead(startAt, 2, codePoint) || !MapRead(endAt, 2, codePoint)) {
                return false;
            }
            const uint32_t start = U16(startAt);
            const uint32_t last = U16(endAt);
            // The search always ends on some segment, even for a code point in none, so the
            // segment's bounds must still be compared.
            if (codePoint < start || codePoint > last) {
                return true;
            }
            const uint64_t rangeOffsetAt = map + 14 + segments * 6 + 2 + 2 * item;
            if (!MapRead(rangeOffsetAt, 2, codePoint)) {
                return false;
            }
            const uint64_t rangeOffset = U16(rangeOffsetAt);
            // With no range offset the glyph is the code point plus the signed delta, kept to 16
            // bits: code point 65 with delta -29 gives glyph 36.
            if (rangeOffset == 0) {
                const uint64_t deltaAt = map + 14 + segments * 4 + 2 + 2 * item;
                if (!MapRead(deltaAt, 2, codePoint)) {
                    return false;
                }
                glyph = static_cast<uint16_t>(codePoint + S16(deltaAt));
                return true;
            }
            // A nonzero range offset counts bytes from its own entry into the glyph array, so the
            // address is that entry's place plus the offset plus two bytes per code point past the
            // segment's start.
            const uint64_t at = rangeOffset + (codePoint - start) * 2 + rangeOffsetAt;
            if (!MapRead(at, 2, codePoint)) {
                return false;
            }
            glyph = U16(at);
            return true;
        }
        default: { // 12 and 13: a binary search over groups
            // The builder counts groups in a signed 32-bit int: a count beyond finds nothing.
            const int64_t groups = static_cast<int32_t>(U32(map + 12));
            int64_t low = 0;
            int64_t high = groups;
            while (low < high) {
                const int64_t middle = low + ((high - low) >> 1);
                // Each group is 12 bytes: start code, end code, start glyph; the halving finds a
                // match only when groups are sorted.
                const uint64_t group = map + 16 + static_cast<uint64_t>(middle) * 12;
                if (!MapRead(group, 12, codePoint)) {
                    return false;
                }
                const uint32_t startChar = U32(group);
                const uint32_t endChar = U32(group + 4);
                if (codePoint < startChar) {
                    high = middle;
                } else if (codePoint > endChar) {
                    low = middle + 1;
                } else {
                    const uint32_t startGlyph = U32(group + 8);
                    // Format 12 steps the glyph along the group, format 13 gives the whole group
                    // one glyph: a group from U+0041 with start glyph 10 gives U+0043 glyph 12 in
                    // format 12 and glyph 10 in format 13.
                    glyph = m_mapFormat == 12 ? startGlyph + (codePoint - startChar) : startGlyph;
                    return true;
                }
            }
            return true;
        }
        }
    }

    // The advance and side bearing the builder reads for a glyph.
    bool CheckMetrics(uint32_t glyph)
    {
        // The first m_longMetrics glyphs have 4-byte entries, advance and side bearing; each later
        // glyph has only a 2-byte bearing after them. With 10 long entries, glyph 12 is read at 40
        // + 2 * 2 = 44.
        const uint64_t at = glyph < m_longMetrics ? m_hmtx.offset + 4ull * glyph
                                                  : m_hmtx.offset + 4ull * m_longMetrics + 2ull * (glyph - m_longMetrics);
        // A glyph past the long entries takes its advance from the last long one, so that entry
        // and the glyph's own bearing must both lie in the table.
        const bool ok = glyph < m_longMetrics ? Within(m_hmtx, at, 4)
                                              : Within(m_hmtx, m_hmtx.offset + 4ull * (m_longMetrics - 1), 2) &&
                                                    Within(m_hmtx, at, 2);
        if (!ok) {
            return Fail("the 'hmtx' table holds no metrics for the glyph " + std::to_string(glyph));
        }
        return true;
    }

    // Where a glyph's outline lies: [begin, end) inside 'glyf', or empty (begin == end).
    bool Locate(uint32_t glyph, uint64_t& begin, uint64_t& end)
    {
        begin = end = 0;
        if (glyph >= m_glyphCount) {
            return true; // the builder draws nothing for it
        }
        uint64_t first = 0;
        uint64_t next = 0;
        if (m_locaFormat == 0) {
            // Format 0 stores half the offset, so an entry of 50 means byte 100.
            first = static_cast<uint64_t>(U16(m_loca.offset + glyph * 2ull)) * 2;
            next = static_cast<uint64_t>(U16(m_loca.offset + glyph * 2ull + 2)) * 2;
        } else {
            first = U32(m_loca.offset + glyph * 4ull);
            next = U32(m_loca.offset + glyph * 4ull + 4);
        }
        if (first == next) {
            return true; // no outline: a space
        }
        // Locations are relative to 'glyf' and checked against its length; since the table lies in
        // the file, the outline does too.
        if (first > next || next > m_glyf.length) {
            return Fail("the location of the glyph " + std::to_string(glyph) + " lies outside the 'glyf' table (" +
                        std::to_string(first) + " to " + std::to_string(next) + " of " +
                        std::to_string(m_glyf.length) + " bytes)");
        }
        // The 10-byte glyph header, the contour count and the box's four corners, is read by
        // CheckDrawnGlyph and Outline without further checks.
        if (next - first < 10) {
            return Fail("the outline of the glyph " + std::to_string(glyph) + " is cut short");
        }
        begin = m_glyf.offset + first;
        end = m_glyf.offset + next;
        return true;
    }

    // A glyph the builder measures and rasterises: its outline, every point inside its box.
    bool CheckDrawnGlyph(uint32_t glyph)
    {
        uint64_t begin = 0;
        uint64_t end = 0;
        if (!Locate(glyph, begin, end)) {
            return false;
        }
        if (begin == end) {
            return true;
        }
        const int xMin = S16(begin + 2);
        const int yMin = S16(begin + 4);
        const int xMax = S16(begin + 6);
        const int yMax = S16(begin + 8);
        if (xMin > xMax || yMin > yMax) {
            return Fail("the box of the glyph " + std::to_string(glyph) + " is upside down");
        }
        const std::vector<FontOutlineVertex>* outline = nullptr;
        // A glyph met first as a component was already built and cached, and is not built again
        // here.
        if (!Outline(glyph, 0, outline)) {
            return false;
        }
        // The rasteriser starts its bitmap at the box's top row. It takes in edges above that row
        // (real fonts have a few), but not when the top row is the baseline's, as it is for a glyph
        // wholly below the baseline: there it stops on an assertion.
        if (yMax <= 0) {
            for (const FontOutlineVertex& v : *outline) {
                if (v.y > yMax || (v.type == kFontVertexCurve && v.cy > yMax)) {
                    return Fail("the outline of the glyph " + std::to_string(glyph) + " reaches above its box");
                }
            }
        }
        return true;
    }

    // The vertices the builder makes of a glyph's outline (empty for a glyph without one).
    bool Outline(uint32_t glyph, int depth, const std::vector<FontOutlineVertex>*& outline)
    {
        // kNone is one shared empty outline, handed out for glyphs without an outline and left in
        // place when a failure returns early.
        static const std::vector<FontOutlineVertex> kNone;
        outline = &kNone;
        // The cache also builds a component reached along two paths only once.
        if (const auto known = m_outlines.find(glyph); known != m_outlines.end()) {
            outline = &known->second;
            return true;
        }
        uint64_t begin = 0;
        uint64_t end = 0;
        if (!Locate(glyph, begin, end)) {
            return false;
        }
        if (begin == end) {
            return true;
        }
        // The depth test follows the empty-glyph return, so only components with an outline count
        // toward the limit.
        if (depth > kFontMaxCompositeDepth) {
            return Fail("the glyph " + std::to_string(glyph) + " nests composite glyphs more than " +
                        std::to_string(kFontMaxCompositeDepth) + " deep, or in a circle");
        }
        std::vector<FontOutlineVertex> vertices;
        // A positive count means a simple outline and a negative one a composite; zero contours
        // leave the glyph with no vertices.
        const int contours = S16(begin);
        if (contours > 0 && !SimpleOutline(glyph, begin, end, contours, vertices)) {
            return false;
        }
        if (contours < 0 && !CompositeOutline(glyph, begin, end, depth, vertices)) {
            return false;
        }
        // Each glyph is counted once thanks to the cache, but a composite's own vertices include
        // copies of its components'.
        m_totalVertices += vertices.size();
        if (m_totalVertices > kFontMaxTotalVertices) {
            return Fail("its glyphs come to more than " + std::to_string(kFontMaxTotalVertices) + " vertices");
        }
        // The pointer stays valid after later insertions, as an unordered_map keeps its elements
        // in place when it rehashes.
        outline = &m_outlines.emplace(glyph, std::move(vertices)).first->second;
        return true;
    }

    bool SimpleOutline(uint32_t glyph, uint64_t begin, uint64_t end, int contours,
                       std::vector<FontOutlineVertex>& vertices)
    {
        const std::string name = "the glyph " + std::to_string(glyph);
        // data bounds every read below to this glyph's own bytes.
        const FontTableRange data {begin, end - begin, true};
        const uint64_t endPoints = begin + 10;
        // The end-point array, plus the 2-byte instruction length that follows it.
        if (!Within(data, endPoints, 2ull * contours + 2)) {
            return Fail("the outline of " + name + " is cut short");
        }
        int previous = -1;
        for (int i = 0; i < contours; ++i) {
            const int last = U16(endPoints + 2ull * i);
            // End points must rise strictly, which gives each contour at least one point; the last
            // one, plus one, is the point count.
            if (last <= previous) {
                return Fail("the contours of " + name + " end out of order");
            }
            previous = last;
        }
        const int points = previous + 1;
        // Each contour adds a move and closing vertices on top of its points, hence the two per
        // contour.
        if (static_cast<size_t>(points) + 2u * contours > kFontMaxGlyphVertices) {
            return Fail(name + " has " + std::to_string(points) + " points");
        }
        // The instructions are skipped; their length is the field right after the end-point array.
        uint64_t at = endPoints + 2ull * contours + 2 + U16(endPoints + 2ull * contours);
        auto take = [&](uint64_t length) {
            if (!Within(data, at, length)) {
                return false;
            }
            at += length;
            return true;
        };
        struct Point {
            uint8_t flags;
            int16_t x;
            int16_t y;
        };
        std::vector<Point> read(points);
        uint8_t flags = 0;
        int repeat = 0;
        // Flag bit 8 means the next byte repeats this flag that many more times; repeats that run
        // past the last point are left unread.
        for (int i = 0; i < points; ++i) {
            if (repeat == 0) {
                if (!take(1)) {
                    return Fail("the outline of " + name + " is cut short");
                }
                flags = U8(at - 1);
                if (flags & 8) {
                    if (!take(1)) {
                        return Fail("the outline of " + name + " is cut short");
                    }
                    repeat = U8(at - 1);
                }
            } else {
                --repeat;
            }
            read[i].flags = flags;
        }
        // All x coordinates come first, then all y. Bits 2 and 4 mark a one-byte delta whose sign
        // comes from bits 16 and 32; without the short bit, bit 16 or 32 means the coordinate
        // repeats and reads nothing.
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis == 0 ? 2 : 4;
            const uint8_t sameBit = axis == 0 ? 16 : 32;
            int64_t value = 0;
            for (int i = 0; i < points; ++i) {
                const uint8_t f = read[i].flags;
                if (f & shortBit) {
                    if (!take(1)) {
                        return Fail("the outline of " + name + " is cut short");
                    }
                    const int32_t delta = U8(at - 1);
                    value += (f & sameBit) ? delta : -delta;
                } else if (!(f & sameBit)) {
                    if (!take(2)) {
                        return Fail("the outline of " + name + " is cut short");
                    }
                    value += S16(at - 2);
                }
                // Kept in 16 bits, as the builder keeps it.
                (axis == 0 ? read[i].x : read[i].y) = static_cast<int16_t>(static_cast<uint16_t>(value));
            }
        }
        // The builder looks one point ahead of a contour that starts off the curve.
        for (int i = 0, contour = 0; contour < contours; ++contour) {
            // i jumps to each contour's first point; a contour starting off the curve reads read[i
            // + 1] below, so only the very last point can lack a successor.
            if (!(read[i].flags & 1) && i + 1 >= points) {
                return Fail("the last contour of " + name + " is a single point off the curve");
            }
            i = U16(endPoints + 2ull * contour) + 1;
        }
        // The vertices, made as the builder makes them.
        vertices.reserve(static_cast<size_t>(points) + 2u * contours);
        auto add = [&](uint8_t type, int32_t x, int32_t y, int32_t cx, int32_t cy) {
            vertices.push_back({static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(cx),
                                static_cast<int16_t>(cy), type});
        };
        // sx, sy are the contour's start, scx, scy its first point when that is off the curve, and
        // cx, cy the pending control point.
        int32_t sx = 0, sy = 0, cx = 0, cy = 0, scx = 0, scy = 0;
        bool wasOff = false;
        bool startOff = false;
        int nextMove = 0;
        int contour = 0;
        // close returns to the contour's start through the pending control point and, when the
        // contour began off the curve, through that first point too.
        auto close = [&] {
            if (startOff) {
                if (wasOff) {
                    add(kFontVertexCurve, (cx + scx) >> 1, (cy + scy) >> 1, cx, cy);
                }
                add(kFontVertexCurve, sx, sy, scx, scy);
            } else if (wasOff) {
                add(kFontVertexCurve, sx, sy, cx, cy);
            } else {
                add(kFontVertexLine, sx, sy, 0, 0);
            }
        };
        for (int i = 0; i < points; ++i) {
            const uint8_t f = read[i].flags;
            const int32_t x = read[i].x;
            const int32_t y = read[i].y;
            if (nextMove == i) {
                if (i != 0) {
                    close();
                }
                // A contour starting off the curve begins midway to the next point if that one is
                // also off, or else at the next point, which is then used up.
                startOff = !(f & 1);
                if (startOff) {
                    scx = x;
                    scy = y;
                    if (!(read[i + 1].flags & 1)) {
                        sx = (x + read[i + 1].x) >> 1;
                        sy = (y + read[i + 1].y) >> 1;
                    } else {
                        sx = read[i + 1].x;
                        sy = read[i + 1].y;
                        ++i;
                    }
                } else {
                    sx = x;
                    sy = y;
                }
                add(kFontVertexMove, sx, sy, 0, 0);
                wasOff = false;
                // nextMove is the first point of the following contour, where the move closes this
                // one.
                nextMove = 1 + U16(endPoints + 2ull * contour);
                ++contour;
            } else if (!(f & 1)) {
                if (wasOff) {
                    // Two off-curve points in a row imply an on-curve point between them: a
                    // control point at (100,0) followed by one at (200,100) adds a curve ending at
                    // (150,50).
                    add(kFontVertexCurve, (cx + x) >> 1, (cy + y) >> 1, cx, cy);
                }
                cx = x;
                cy = y;
                wasOff = true;
            } else {
                if (wasOff) {
                    add(kFontVertexCurve, x, y, cx, cy);
                } else {
                    add(kFontVertexLine, x, y, 0, 0);
                }
                wasOff = false;
            }
        }
        // The last contour has no following move to close it.
        close();
        return true;
    }

    bool CompositeOutline(uint32_t glyph, uint64_t begin, uint64_t end, int depth,
                          std::vector<FontOutlineVertex>& vertices)
    {
        const std::string name = "the glyph " + std::to_string(glyph);
        const FontTableRange data {begin, end - begin, true};
        // Components follow the 10-byte header, each with flags, glyph index, offsets and an
        // optional scale.
        uint64_t at = begin + 10;
        auto take = [&](uint64_t length) {
            if (!Within(data, at, length)) {
                return false;
            }
            at += length;
            return true;
        };
        // The glyph is being assembled: a component that leads back to it is a circle.
        m_assembling.push_back(glyph);
        bool more = true;
        while (more) {
            if (!take(4)) {
                return Fail("the components of " + name + " are cut short");
            }
            const uint16_t flags = U16(at - 4);
            const uint16_t component = U16(at - 2);
            float mtx[6] = {1, 0, 0, 1, 0, 0};
            // Flag bit 2 means the offsets are x and y distances.
            if (!(flags & 2)) {
                return Fail(name + " places a component by matching points, which the atlas builder can't do");
            }
            // Flag bit 1 picks 16-bit offsets over signed bytes.
            if (flags & 1) {
                if (!take(4)) {
                    return Fail("the components of " + name + " are cut short");
                }
                mtx[4] = S16(at - 4);
                mtx[5] = S16(at - 2);
            } else {
                if (!take(2)) {
                    return Fail("the components of " + name + " are cut short");
                }
                mtx[4] = static_cast<int8_t>(U8(at - 2));
                mtx[5] = static_cast<int8_t>(U8(at - 1));
            }
            bool scaled = true;
            // Bits 8, 64 and 128 pick one scale, separate x and y scales, or a 2x2 matrix, in 2.14
            // fixed point: 16384 is 1.0, so 8192 halves.
            if (flags & (1 << 3)) {
                scaled = take(2);
                if (scaled) {
                    mtx[0] = mtx[3] = S16(at - 2) / 16384.0f;
                    mtx[1] = mtx[2] = 0;
                }
            } else if (flags & (1 << 6)) {
                scaled = take(4);
                if (scaled) {
                    mtx[0] = S16(at - 4) / 16384.0f;
                    mtx[1] = mtx[2] = 0;
                    mtx[3] = S16(at - 2) / 16384.0f;
                }
            } else if (flags & (1 << 7)) {
                scaled = take(8);
                if (scaled) {
                    mtx[0] = S16(at - 8) / 16384.0f;
                    mtx[1] = S16(at - 6) / 16384.0f;
                    mtx[2] = S16(at - 4) / 16384.0f;
                    mtx[3] = S16(at - 2) / 16384.0f;
                }
            }
            if (!scaled) {
                return Fail("the components of " + name + " are cut short");
            }
            // A component still being assembled further up would lead back into itself; the depth
            // limit in Outline would also stop it, but here the reason names the circle.
            for (uint32_t open : m_assembling) {
                if (open == component) {
                    return Fail(name + " is built of itself");
                }
            }
            const std::vector<FontOutlineVertex>* part = nullptr;
            if (!Outline(component, depth + 1, part)) {
                return false;
            }
            // The cap is tested before copying, so the vector never grows past it.
            if (vertices.size() + part->size() > kFontMaxGlyphVertices) {
                return Fail(name + " is built of more than " + std::to_string(kFontMaxGlyphVertices) + " vertices");
            }
            // The builder's transform, with its scale factors; a result beyond 16 bits would wrap.
            const float m = static_cast<float>(std::sqrt(static_cast<double>(mtx[0] * mtx[0] + mtx[1] * mtx[1])));
            const float n = static_cast<float>(std::sqrt(static_cast<double>(mtx[2] * mtx[2] + mtx[3] * mtx[3])));
            bool fits = true;
            auto place = [&](float value) {
                // The negated test also refuses NaN, which fails every comparison.
                if (!(value > -32769.0f && value < 32768.0f)) {
                    fits = false;
                    return int16_t {0};
                }
                return static_cast<int16_t>(value);
            };
            for (const FontOutlineVertex& v : *part) {
                FontOutlineVertex moved = v;
                moved.x = place(m * (mtx[0] * v.x + mtx[2] * v.y + mtx[4]));
                moved.y = place(n * (mtx[1] * v.x + mtx[3] * v.y + mtx[5]));
                moved.cx = place(m * (mtx[0] * v.cx + mtx[2] * v.cy + mtx[4]));
                moved.cy = place(n * (mtx[1] * v.cx + mtx[3] * v.cy + mtx[5]));
                vertices.push_back(moved);
            }
            if (!fits) {
                return Fail(name + " moves a component beyond the font's coordinates");
            }
            // Flag bit 32 means another component follows.
            more = (flags & (1 << 5)) != 0;
        }
        // Reached only on success; any failure ends the whole check.
        m_assembling.pop_back();
        return true;
    }

    const unsigned char* m_data;
    size_t m_size;
    std::string m_reason;
    // The file offset of the first directory record.
    uint64_t m_directory = 0;
    uint64_t m_tableCount = 0;
    FontTableRange m_cmap;
    FontTableRange m_hmtx;
    FontTableRange m_loca;
    FontTableRange m_glyf;
    uint32_t m_locaFormat = 0;
    uint32_t m_glyphCount = 0;
    uint32_t m_longMetrics = 0;
    uint64_t m_map = 0;
    uint32_t m_mapFormat = 0;
    // Built outlines by glyph; Outline hands out pointers into it.
    std::unordered_map<uint32_t, std::vector<FontOutlineVertex>> m_outlines;
    // Composite glyphs under assembly, innermost last.
    std::vector<uint32_t> m_assembling;
    // The running total tested against kFontMaxTotalVertices.
    size_t m_totalVertices = 0;
};

} // namespace

// The tables are read in from the first request on each call; a checker is used once.
bool CheckFontFile(const unsigned char* data, size_t size, std::span<const FontCodePointRange> codePoints,
                   std::string& reason)
{
    // A null pointer is treated as an empty file, so the first size check fails with a reason
    // before anything is read.
    if (!data) {
        size = 0;
    }
    FontFileChecker checker(data, size);
    return checker.Check(codePoints, reason);
}
