#pragma once
// Small TrueType fonts made in memory for the font check's tests: a few glyphs, a Unicode character
// map (format 4, or raw bytes), metrics and outlines, with every field a test may want to spoil.

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace truetypetest {

struct Point {
    int x;
    int y;
    bool onCurve = true;
};

struct Component {
    int glyph;
    int dx = 0;
    int dy = 0;
    uint16_t extraFlags = 0; // e.g. clear ARGS_ARE_XY_VALUES with a mask below
    bool pointMatching = false;
};

struct Glyph {
    std::vector<std::vector<Point>> contours;   // a simple glyph
    std::vector<Component> components;          // or a composite one
    int advance = 600;
    // The box written to the header; computed from the points when not set.
    bool boxSet = false;
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::vector<int> endPointsOverride;         // spoils the contour ends when not empty
};

struct Font {
    std::vector<Glyph> glyphs;                  // glyph 0 is the missing-glyph box
    std::vector<std::pair<uint32_t, int>> map;  // code point to glyph, ascending code points
    int ascent = 800;
    int descent = -200;
    int longMetrics = -1;                       // -1: one per glyph
    int maxpGlyphs = -1;                        // -1: the number of glyphs
    bool longLocations = false;
    std::string cmapOverride;                   // raw bytes of the whole 'cmap' table when not empty
    uint32_t hmtxCut = 0;                       // bytes cut off the end of 'hmtx'
};

inline void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

inline void Set16(std::string& out, size_t at, uint32_t value)
{
    out[at] = static_cast<char>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<char>(value & 0xFF);
}

inline std::string GlyphBytes(const Glyph& glyph)
{
    std::string out;
    if (glyph.contours.empty() && glyph.components.empty()) {
        return out;
    }
    int xMin = glyph.xMin, yMin = glyph.yMin, xMax = glyph.xMax, yMax = glyph.yMax;
    if (!glyph.boxSet) {
        bool first = true;
        for (const auto& contour : glyph.contours) {
            for (const Point& p : contour) {
                xMin = first ? p.x : std::min(xMin, p.x);
                yMin = first ? p.y : std::min(yMin, p.y);
                xMax = first ? p.x : std::max(xMax, p.x);
                yMax = first ? p.y : std::max(yMax, p.y);
                first = false;
            }
        }
    }
    const bool composite = !glyph.components.empty();
    Put16(out, composite ? 0xFFFF : static_cast<uint32_t>(glyph.contours.size()));
    Put16(out, static_cast<uint16_t>(xMin));
    Put16(out, static_cast<uint16_t>(yMin));
    Put16(out, static_cast<uint16_t>(xMax));
    Put16(out, static_cast<uint16_t>(yMax));
    if (composite) {
        for (size_t i = 0; i < glyph.components.size(); ++i) {
            const Component& c = glyph.components[i];
            uint16_t flags = 0x0001 | (c.pointMatching ? 0 : 0x0002) | c.extraFlags; // 16-bit arguments
            if (i + 1 < glyph.components.size()) {
                flags |= 0x0020; // more components
            }
            Put16(out, flags);
            Put16(out, static_cast<uint32_t>(c.glyph));
            Put16(out, static_cast<uint16_t>(c.dx));
            Put16(out, static_cast<uint16_t>(c.dy));
        }
        return out;
    }
    int end = -1;
    std::vector<Point> points;
    for (size_t i = 0; i < glyph.contours.size(); ++i) {
        end += static_cast<int>(glyph.contours[i].size());
        const int written = i < glyph.endPointsOverride.size() ? glyph.endPointsOverride[i] : end;
        Put16(out, static_cast<uint32_t>(written));
        points.insert(points.end(), glyph.contours[i].begin(), glyph.contours[i].end());
    }
    Put16(out, 0); // no instructions
    for (const Point& p : points) {
        out += static_cast<char>(p.onCurve ? 1 : 0); // long coordinates, no repeats
    }
    int last = 0;
    for (const Point& p : points) {
        Put16(out, static_cast<uint16_t>(p.x - last));
        last = p.x;
    }
    last = 0;
    for (const Point& p : points) {
        Put16(out, static_cast<uint16_t>(p.y - last));
        last = p.y;
    }
    while (out.size() % 4 != 0) {
        out += '\0';
    }
    return out;
}

inline std::string CmapBytes(const Font& font)
{
    // One format 4 subtable (Windows, Unicode BMP): a segment per mapped code point, then the end.
    std::vector<std::pair<uint32_t, int>> segments = font.map;
    segments.push_back({0xFFFF, 0});
    const uint32_t count = static_cast<uint32_t>(segments.size());
    uint32_t power = 1;
    uint32_t selector = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++selector;
    }
    std::string sub;
    Put16(sub, 4);
    Put16(sub, 16 + 8 * count);
    Put16(sub, 0);
    Put16(sub, count * 2);
    Put16(sub, power * 2);
    Put16(sub, selector);
    Put16(sub, count * 2 - power * 2);
    for (const auto& s : segments) {
        Put16(sub, s.first);
    }
    Put16(sub, 0);
    for (const auto& s : segments) {
        Put16(sub, s.first);
    }
    for (const auto& s : segments) {
        Put16(sub, s.first == 0xFFFF ? 1 : static_cast<uint16_t>(s.second - static_cast<int>(s.first)));
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        Put16(sub, 0);
    }
    std::string table;
    Put16(table, 0);
    Put16(table, 1);
    Put16(table, 3);
    Put16(table, 1);
    Put32(table, 12);
    return table + sub;
}

inline std::string Bytes(const Font& font)
{
    const uint32_t glyphCount = static_cast<uint32_t>(font.glyphs.size());
    std::string glyf;
    std::vector<uint32_t> offsets;
    for (const Glyph& g : font.glyphs) {
        offsets.push_back(static_cast<uint32_t>(glyf.size()));
        glyf += GlyphBytes(g);
    }
    offsets.push_back(static_cast<uint32_t>(glyf.size()));
    std::string loca;
    for (uint32_t o : offsets) {
        if (font.longLocations) {
            Put32(loca, o);
        } else {
            Put16(loca, o / 2);
        }
    }
    const uint32_t longMetrics = font.longMetrics < 0 ? glyphCount : static_cast<uint32_t>(font.longMetrics);
    std::string hmtx;
    for (uint32_t i = 0; i < glyphCount; ++i) {
        if (i < longMetrics) {
            Put16(hmtx, static_cast<uint32_t>(font.glyphs[i].advance));
        }
        Put16(hmtx, 0);
    }
    hmtx.resize(hmtx.size() - std::min<size_t>(font.hmtxCut, hmtx.size()));
    std::string head(54, '\0');
    Set16(head, 0, 1);        // version 1.0
    Set16(head, 18, 1000);    // units per em
    Set16(head, 50, font.longLocations ? 1 : 0);
    std::string hhea(36, '\0');
    Set16(hhea, 0, 1);
    Set16(hhea, 4, static_cast<uint16_t>(font.ascent));
    Set16(hhea, 6, static_cast<uint16_t>(font.descent));
    Set16(hhea, 34, longMetrics);
    std::string maxp(6, '\0');
    Set16(maxp, 0, 0);
    Set16(maxp, 2, 0x5000);   // version 0.5: the glyph count only
    Set16(maxp, 4, font.maxpGlyphs < 0 ? glyphCount : static_cast<uint32_t>(font.maxpGlyphs));
    const std::string cmap = font.cmapOverride.empty() ? CmapBytes(font) : font.cmapOverride;

    const std::vector<std::pair<const char*, const std::string*>> tables = {
        {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}};
    std::string out;
    Put32(out, 0x00010000);
    Put16(out, static_cast<uint32_t>(tables.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    uint32_t offset = static_cast<uint32_t>(12 + 16 * tables.size());
    std::string data;
    for (const auto& [tag, bytes] : tables) {
        out += tag;
        Put32(out, 0); // checksums are not read
        Put32(out, offset + static_cast<uint32_t>(data.size()));
        Put32(out, static_cast<uint32_t>(bytes->size()));
        data += *bytes;
        while (data.size() % 4 != 0) {
            data += '\0';
        }
    }
    return out + data;
}

// A box of four on-curve points.
inline std::vector<Point> Square(int x0, int y0, int x1, int y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A font of four glyphs: the missing-glyph box, 'A' (a square and a curved contour), a composite
// 'B' made of 'A' and an accent, and the accent; 'A', 'B' and U+00B4 mapped.
inline Font SmallFont()
{
    Font font;
    Glyph notdef;
    notdef.contours = {Square(50, 0, 450, 700)};
    Glyph a;
    a.contours = {Square(0, 0, 500, 700), {{100, 100}, {250, 50, false}, {400, 100}, {250, 300, false}}};
    Glyph accent;
    accent.contours = {Square(200, 750, 300, 850)};
    Glyph b;
    b.components = {{1}, {3, 50, 0}};
    b.boxSet = true;
    b.xMin = 0;
    b.yMin = 0;
    b.xMax = 500;
    b.yMax = 850;
    font.glyphs = {notdef, a, b, accent};
    font.map = {{'A', 1}, {'B', 2}, {0xB4, 3}};
    return font;
}

} // namespace truetypetest
