/*
 * Rasterises anti-aliased shapes and text into an RGBA byte buffer. Each fill works out a coverage
 * from 0 to 1 per pixel and hands it to Blend, which lays the colour over the pixel with straight
 * (non-premultiplied) alpha. For rectangles, ellipses and polygons the coverage comes from a
 * signed distance; for text it comes from stb_truetype glyph bitmaps. LoadPainterFonts must fill
 * the two file-scope fonts before Text can draw; until then Text returns without painting. Glyph
 * bitmaps are cached per font by code point and quarter-pixel height, so each glyph at a given
 * size is rasterised once.
 */
#include "GuiPainter.h"

#include "GuiFontFiles.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

namespace {

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// Clamps to 0..255 and adds 0.5 before the cast truncates, so the result is rounded to nearest:
// 127.6 gives 128, -3 gives 0 and 300 gives 255.
uint8_t ToByte(float v)
{
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// One rasterised glyph. coverage is width x height bytes, row by row, each 0..255. xoff/yoff place
// the bitmap's top-left corner relative to the pen position and baseline. advance is already in
// pixels at the glyph's size.
struct Glyph {
    std::vector<unsigned char> coverage;
    int width = 0;
    int height = 0;
    int xoff = 0;
    int yoff = 0;
    float advance = 0.0f;
};

// stbtt_InitFont keeps a pointer into data, so data must stay unchanged once info is set up.
// loaded only turns true after a successful init.
struct Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info {};
    bool loaded = false;
    std::map<std::pair<int, int>, Glyph> glyphs;   // (code point, pixel height x 4)

    const Glyph& GlyphFor(int codepoint, float pixelHeight)
    {
        // The height is floored to quarter pixels, so 12.3 and 12.4 both give key 49 and share the
        // glyph first rasterised for that key.
        const auto key = std::make_pair(codepoint, static_cast<int>(pixelHeight * 4.0f));
        auto it = glyphs.find(key);
        if (it != glyphs.end()) {
            return it->second;
        }
        Glyph g;
        // Font units are scaled so that the font's ascent to descent spans pixelHeight.
        const float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, codepoint, &advance, &bearing);
        g.advance = advance * scale;
        unsigned char* bitmap =
            stbtt_GetCodepointBitmap(&info, scale, scale, codepoint, &g.width, &g.height, &g.xoff, &g.yoff);
        // When stb returns no bitmap, coverage stays empty and only the advance is kept.
        if (bitmap) {
            g.coverage.assign(bitmap, bitmap + static_cast<size_t>(g.width) * g.height);
            stbtt_FreeBitmap(bitmap, nullptr);
        }
        // The find above failed, so this inserts. std::map keeps references valid across later
        // inserts, so callers may hold the returned Glyph while other glyphs are added.
        return glyphs.emplace(key, std::move(g)).first->second;
    }
};

// Text picks one of these two by its bold flag; both are filled only through LoadPainterFonts.
Font g_regular;
Font g_bold;

// Reads the whole file into font.data and sets up the first font in it (index 0). A null path,
// which GuiFontSourcePath returns for names it doesn't know, fails without a message. The other
// failures print their reason to stderr first.
bool LoadFont(Font& font, const char* path)
{
    if (!path) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gui images: can't read the font %s\n", path);
        return false;
    }
    font.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file never reaches stb; it gets the same "not a font" message as bad data.
    const int offset = font.data.empty() ? -1 : stbtt_GetFontOffsetForIndex(font.data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font.info, font.data.data(), offset)) {
        std::fprintf(stderr, "gui images: %s is not a font\n", path);
        return false;
    }
    font.loaded = true;
    return true;
}

// Code points of a UTF-8 text.
std::vector<int> Decode(const std::string& text)
{
    std::vector<int> out;
    // The lead byte sets the payload bits and the number of continuation bytes; each continuation
    // adds six bits. Example: "é" is C3 A9, giving cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    // Continuation bytes aren't checked, and a sequence cut off at the end of the text gives
    // whatever bits were read.
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int cp = c;
        int extra = 0;
        if (c >= 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else if (c >= 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        }
        ++i;
        for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        }
        out.push_back(cp);
    }
    return out;
}

} // namespace

// A factor of 1 or more moves toward white by factor - 1: 1.5 goes halfway, and 2 or more gives
// white. A factor below 1 scales each channel, so 0.5 halves it and a negative factor clamps to
// black. Alpha is always kept.
Rgba Shade(const Rgba& c, float factor)
{
    if (factor >= 1.0f) {
        const float t = Clamp01(factor - 1.0f);
        return Rgba {ToByte(c.r + (255 - c.r) * t), ToByte(c.g + (255 - c.g) * t), ToByte(c.b + (255 - c.b) * t), c.a};
    }
    return Rgba {ToByte(c.r * factor), ToByte(c.g * factor), ToByte(c.b * factor), c.a};
}

// t is clamped to 0..1, and alpha is interpolated along with the colour.
Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    t = Clamp01(t);
    return Rgba {ToByte(a.r + (b.r - a.r) * t), ToByte(a.g + (b.g - a.g) * t), ToByte(a.b + (b.b - a.b) * t),
                 ToByte(a.a + (b.a - a.a) * t)};
}

Rgba WithAlpha(const Rgba& c, uint8_t alpha)
{
    return Rgba {c.r, c.g, c.b, alpha};
}

// A 32-bit FNV-1a hash of the key, so the same key gives the same colour in every run.
Rgba KeyColour(const std::string& key)
{
    uint32_t h = 2166136261u;
    for (char ch : key) {
        h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
    }
    // A hue from the hash, full-ish saturation, mid brightness: keys read apart at icon size.
    const float hue = static_cast<float>(h % 360u);
    // Different bit ranges of the hash pick saturation (0.55..0.84) and value (0.62..0.91), so
    // these vary independently of the hue.
    const float s = 0.55f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float v = 0.62f + static_cast<float>((h >> 17) % 30u) / 100.0f;
    const float c = v * s;
    // Standard HSV to RGB: c is the chroma, x the second-largest component within the 60-degree
    // sector, and m lifts all three channels up to the value.
    const float x = c * (1.0f - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1.0f));
    const float m = v - c;
    float r = 0, g = 0, b = 0;
    if (hue < 60) { r = c; g = x; }
    else if (hue < 120) { r = x; g = c; }
    else if (hue < 180) { g = c; b = x; }
    else if (hue < 240) { g = x; b = c; }
    else if (hue < 300) { r = x; b = c; }
    else { r = c; b = x; }
    return Rgba {ToByte((r + m) * 255.0f), ToByte((g + m) * 255.0f), ToByte((b + m) * 255.0f), 255};
}

// Pixels are stored row by row, 4 bytes each in r, g, b, a order, so pixel (x, y) starts at byte
// (y * width + x) * 4.
Picture::Picture(int width, int height, const Rgba& fill)
    : m_width(width)
    , m_height(height)
    , m_pixels(static_cast<size_t>(width) * height * 4)
{
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        m_pixels[i] = fill.r;
        m_pixels[i + 1] = fill.g;
        m_pixels[i + 2] = fill.b;
        m_pixels[i + 3] = fill.a;
    }
}

// At and Set don't check bounds; x and y must lie inside the picture.
Rgba Picture::At(int x, int y) const
{
    const unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    return Rgba {p[0], p[1], p[2], p[3]};
}

void Picture::Set(int x, int y, const Rgba& c)
{
    unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Out-of-range pixels and zero coverage are ignored, so shapes may overhang the picture's edges.
// Example: half-covered opaque red over an opaque white pixel gives sa = 0.5 and oa = 1, which is
// pink. The same over a transparent pixel gives da = 0, so the colour becomes pure red with alpha
// 128.
void Picture::Blend(int x, int y, const Rgba& c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) {
        return;
    }
    unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
    // Full coverage with an opaque colour just replaces the pixel and skips the float blend.
    if (coverage >= 1.0f && c.a == 255) {
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = 255;
        return;
    }
    const float sa = c.a / 255.0f * std::min(coverage, 1.0f);
    const float da = p[3] / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Happens only when both source and destination are transparent; the return avoids dividing by
    // zero and leaves the pixel as it is.
    if (oa <= 0.0f) {
        return;
    }
    const float src[3] = {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
    for (int k = 0; k < 3; ++k) {
        p[k] = ToByte((src[k] * sa + p[k] * da * (1.0f - sa)) / oa);
    }
    p[3] = ToByte(oa * 255.0f);
}

float Picture::RectCoverage(float px, float py, float x0, float y0, float x1, float y1, float radius) const
{
    // Signed distance to a rounded rectangle, negative inside.
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // hx and hy are the half-sizes of the straight part of the edges; they need radius to be no
    // more than half of each side, which FillRoundRect makes sure of.
    const float hx = (x1 - x0) * 0.5f - radius, hy = (y1 - y0) * 0.5f - radius;
    const float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    const float inside = std::min(std::max(qx, qy), 0.0f);
    // 0.5 minus the distance gives a one-pixel ramp centred on the edge. A pixel centre exactly on
    // the edge gets 0.5, one half a pixel inside gets 1, and one half a pixel outside gets 0.
    return Clamp01(0.5f - (outside + inside - radius));
}

void Picture::FillRect(float x0, float y0, float x1, float y1, const Rgba& c)
{
    FillRoundRect(x0, y0, x1, y1, 0.0f, c);
}

void Picture::FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c)
{
    // The clamp keeps hx and hy in RectCoverage from going negative: a 10 x 6 rectangle asked for
    // radius 5 gets radius 3.
    radius = std::min({radius, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(y1)));
    const float band = radius + 1.0f;   // pixels further inside than this are fully covered
    for (int y = iy0; y < iy1; ++y) {
        const float py = y + 0.5f;
        // This is a shortcut that avoids the distance maths. In rows more than radius + 1 from the
        // top and bottom, only the outer pixel on each side can be partly covered. In the other
        // rows, pixels more than radius + 1 from the sides and more than 1 from the top and bottom
        // are full. Every other pixel gets its exact coverage.
        const bool midRow = py - y0 > band && y1 - py > band;
        for (int x = ix0; x < ix1; ++x) {
            const float px = x + 0.5f;
            if (midRow && px - x0 > 1.0f && x1 - px > 1.0f) {
                Blend(x, y, c, 1.0f);
            } else if (!midRow && px - x0 > band && x1 - px > band && py - y0 > 1.0f && y1 - py > 1.0f) {
                Blend(x, y, c, 1.0f);
            } else {
                Blend(x, y, c, RectCoverage(px, py, x0, y0, x1, y1, radius));
            }
        }
    }
}

void Picture::FillEllipse(float cx, float cy, float rx, float ry, const Rgba& c)
{
    // A ring as wide as the ellipse is deep.
    StrokeEllipse(cx, cy, rx, ry, std::min(rx, ry) + 1.0f, c);
}

// d is the distance normalised to the ellipse and scaled by the smaller radius, so width counts in
// those units. With rx = 20, ry = 10 and width 2, the ring covers x 16..20 along the long axis but
// y 8..10 along the short one. The box is grown by one pixel for the edge ramp.
void Picture::StrokeEllipse(float cx, float cy, float rx, float ry, float width, const Rgba& c)
{
    if (rx <= 0.0f || ry <= 0.0f) {
        return;
    }
    const int ix0 = std::max(0, static_cast<int>(std::floor(cx - rx - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(cy - ry - 1)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(cx + rx + 1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(cy + ry + 1)));
    const float r = std::min(rx, ry);
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy) * r; // distance from the centre in pixels
            const float outer = Clamp01(r - d + 0.5f);
            const float inner = Clamp01(d - (r - width) + 0.5f);
            Blend(x, y, c, std::min(outer, inner));
        }
    }
}

// For each pixel, takes the smallest signed distance to the lines through the edges; for a convex
// polygon this is the depth inside it. The sign of the shoelace area makes inside positive for
// either winding. Fewer than three points draw nothing, and zero-length edges from repeated points
// are skipped. The cost is pixels in the box times edges.
void Picture::FillPolygon(const std::vector<float>& xy, const Rgba& c)
{
    const size_t n = xy.size() / 2;
    if (n < 3) {
        return;
    }
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    float area = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
        const size_t j = (i + 1) % n;
        area += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
    }
    const float sign = area >= 0.0f ? 1.0f : -1.0f;
    const int ix0 = std::max(0, static_cast<int>(std::floor(minX - 1)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(minY - 1)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(maxX + 1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(maxY + 1)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            float inside = 1e9f;
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                const float ex = xy[2 * j] - xy[2 * i], ey = xy[2 * j + 1] - xy[2 * i + 1];
                const float len = std::hypot(ex, ey);
                if (len <= 0.0f) {
                    continue;
                }
                const float d = sign * (ex * (py - xy[2 * i + 1]) - ey * (px - xy[2 * i])) / len;
                inside = std::min(inside, d);
            }
            Blend(x, y, c, Clamp01(inside + 0.5f));
        }
    }
}

void Picture::FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, const Rgba& c)
{
    FillPolygon({ax, ay, bx, by, cx, cy}, c);
}

void Picture::Line(float x0, float y0, float x1, float y1, float width, const Rgba& c)
{
    const float dx = x1 - x0, dy = y1 - y0;
    const float len = std::hypot(dx, dy);
    if (len <= 0.0f) {
        return;
    }
    // The normal is scaled to half the width and added on both sides to make a quad with flat
    // ends. A zero-length line returns above and draws nothing.
    const float nx = -dy / len * width * 0.5f, ny = dx / len * width * 0.5f;
    FillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
}

void Picture::FillGradient(float x0, float y0, float x1, float y1, const Rgba& top, const Rgba& bottom)
{
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        // t uses the pixel row's top edge and a height of at least 1. With y0 = 0 and y1 = 100,
        // row 0 gets top and row 99 gets 0.99 of the way to bottom. Whole pixels are filled, so
        // fractional edges get no anti-aliasing.
        const Rgba c = Mix(top, bottom, (y - y0) / std::max(1.0f, y1 - y0));
        for (int x = ix0; x < ix1; ++x) {
            Blend(x, y, c, 1.0f);
        }
    }
}

// The coverage is the outer rounded rectangle minus one inset by thickness, whose corner radius
// shrinks by the same amount so both curves run side by side. Pixels farther than thickness +
// radius + 1 from every edge would get 0 - 0, so they are skipped.
void Picture::Frame(float x0, float y0, float x1, float y1, float thickness, float radius, const Rgba& c)
{
    const float innerRadius = std::max(0.0f, radius - thickness);
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int ix1 = std::min(m_width, static_cast<int>(std::ceil(x1)));
    const int iy1 = std::min(m_height, static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        for (int x = ix0; x < ix1; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            const float band = thickness + radius + 1.0f;
            const bool nearEdge = px - x0 < band || x1 - px < band || py - y0 < band || y1 - py < band;
            if (!nearEdge) {
                continue;
            }
            const float outer = RectCoverage(px, py, x0, y0, x1, y1, radius);
            const float inner =
                RectCoverage(px, py, x0 + thickness, y0 + thickness, x1 - thickness, y1 - thickness, innerRadius);
            Blend(x, y, c, outer - inner);
        }
    }
}

// Four trapezoids meet along the corner diagonals. Top and left get translucent white and bottom
// and right translucent black, which shades whatever is below; sunken swaps them.
void Picture::Bevel(float x0, float y0, float x1, float y1, float size, bool sunken)
{
    const Rgba light {255, 255, 255, 120};
    const Rgba dark {0, 0, 0, 110};
    const Rgba& topLeft = sunken ? dark : light;
    const Rgba& bottomRight = sunken ? light : dark;
    FillPolygon({x0, y0, x1, y0, x1 - size, y0 + size, x0 + size, y0 + size}, topLeft);
    FillPolygon({x0, y0, x0 + size, y0 + size, x0 + size, y1 - size, x0, y1}, topLeft);
    FillPolygon({x0, y1, x0 + size, y1 - size, x1 - size, y1 - size, x1, y1}, bottomRight);
    FillPolygon({x1, y0, x1, y1, x1 - size, y1 - size, x1 - size, y0 + size}, bottomRight);
}

void Picture::RoundCorners(float radius)
{
    // Only the r x r squares in the four corners are visited, since the alpha elsewhere is
    // multiplied by 1 anyway.
    const int r = static_cast<int>(std::ceil(radius)) + 1;
    for (int y = 0; y < m_height; ++y) {
        if (y >= r && y < m_height - r) {
            continue;
        }
        for (int x = 0; x < m_width; ++x) {
            if (x >= r && x < m_width - r) {
                continue;
            }
            const float keep = RectCoverage(x + 0.5f, y + 0.5f, 0.0f, 0.0f, static_cast<float>(m_width),
                                            static_cast<float>(m_height), radius);
            unsigned char* p = &m_pixels[(static_cast<size_t>(y) * m_width + x) * 4];
            // Alpha is multiplied rather than replaced, so pixels that were already transparent
            // stay that way.
            p[3] = ToByte(p[3] * keep);
        }
    }
}

void Picture::Text(const std::string& text, float x, float y, float pixelHeight, const Rgba& c, bool centre,
                   float maxWidth, bool bold)
{
    Font& font = bold ? g_bold : g_regular;
    // Empty text, a non-positive height or an unloaded font (LoadPainterFonts not run or failed)
    // draws nothing.
    if (!font.loaded || text.empty() || pixelHeight <= 0.0f) {
        return;
    }
    const std::vector<int> codepoints = Decode(text);
    auto measure = [&](float height) {
        float width = 0.0f;
        for (int cp : codepoints) {
            width += font.GlyphFor(cp, height).advance;
        }
        return width;
    };
    float width = measure(pixelHeight);
    // Width is the sum of advances with no kerning. Too-wide text is scaled down once in
    // proportion, floored, and never below 6 pixels. Example: 20 px text 200 wide with maxWidth
    // 150 gets floor(20 * 150 / 200) = 15 px and is measured again. The result may still be wider
    // than maxWidth.
    if (maxWidth > 0.0f && width > maxWidth) {
        pixelHeight = std::max(6.0f, std::floor(pixelHeight * maxWidth / width));
        width = measure(pixelHeight);
    }
    // Capitals stand about 0.7 of the pixel height above the baseline.
    const float baseline = y + pixelHeight * 0.35f;
    float pen = centre ? x - width * 0.5f : x;
    for (int cp : codepoints) {
        const Glyph& g = font.GlyphFor(cp, pixelHeight);
        // pen stays a float and only each glyph's origin is rounded, so rounding errors don't
        // build up along the text.
        const int gx = static_cast<int>(std::lround(pen)) + g.xoff;
        const int gy = static_cast<int>(std::lround(baseline)) + g.yoff;
        for (int row = 0; row < g.height; ++row) {
            for (int col = 0; col < g.width; ++col) {
                const unsigned char cover = g.coverage[static_cast<size_t>(row) * g.width + col];
                if (cover) {
                    Blend(gx + col, gy + row, c, cover / 255.0f);
                }
            }
        }
        pen += g.advance;
    }
}

// Dilates the alpha with a square of side 2 * radius + 1, as a row maximum followed by a column
// maximum, which together give the maximum over the square. Each visited pixel costs about 2 *
// radius + 1 reads in each pass. The output is one colour, with alpha taken from the dilated
// maximum.
Picture GrowOutline(const Picture& pic, int radius, const Rgba& colour)
{
    const int w = pic.Width(), h = pic.Height();
    // Separable maximum of the alpha: rows, then columns.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h), rows(alpha.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            alpha[static_cast<size_t>(y) * w + x] = pic.At(x, y).a;
        }
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k) {
                m = std::max(m, alpha[static_cast<size_t>(y) * w + k]);
            }
            rows[static_cast<size_t>(y) * w + x] = m;
        }
    }
    Picture out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t m = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k) {
                m = std::max(m, rows[static_cast<size_t>(k) * w + x]);
            }
            // Pixels with no alpha nearby keep the Picture's default transparent fill.
            if (m) {
                out.Set(x, y, WithAlpha(colour, m));
            }
        }
    }
    return out;
}

bool LoadPainterFonts()
{
    // Both fonts must already be loaded for this early return. The && means the bold font at its
    // fixed system path is tried only when the regular one loaded.
    if (g_regular.loaded && g_bold.loaded) {
        return true;
    }
    return LoadFont(g_regular, GuiFontSourcePath("EquipmentPro.ttf")) &&
           LoadFont(g_bold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
}
