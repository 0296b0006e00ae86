#pragma once
// A small RGBA painter for the generated GUI images: shapes with soft edges blended over what is
// there, bevels and frames, and text rasterised with stb_truetype from the game's own font files.
// Every shape only visits the pixels of its bounding box, so painting ~20 M pixels stays quick in
// the sanitised build.

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

Rgba Shade(const Rgba& c, float factor);          // lighter above 1, darker below
Rgba Mix(const Rgba& a, const Rgba& b, float t);  // a to b
Rgba WithAlpha(const Rgba& c, uint8_t alpha);
// A saturated, mid-bright colour of its own for each key (same key, same colour).
Rgba KeyColour(const std::string& key);

class Picture {
public:
    Picture(int width, int height, const Rgba& fill = Rgba {0, 0, 0, 0});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<unsigned char>& Pixels() const { return m_pixels; }
    Rgba At(int x, int y) const;
    void Set(int x, int y, const Rgba& c);
    // Blends c over the pixel with the given coverage (0..1).
    void Blend(int x, int y, const Rgba& c, float coverage);

    void FillRect(float x0, float y0, float x1, float y1, const Rgba& c);
    void FillRoundRect(float x0, float y0, float x1, float y1, float radius, const Rgba& c);
    void FillEllipse(float cx, float cy, float rx, float ry, const Rgba& c);
    // The part of an ellipse ring between radii (rx, ry) and (rx - width, ry - width).
    void StrokeEllipse(float cx, float cy, float rx, float ry, float width, const Rgba& c);
    // A convex polygon given as x0, y0, x1, y1, ...
    void FillPolygon(const std::vector<float>& xy, const Rgba& c);
    void FillTriangle(float ax, float ay, float bx, float by, float cx, float cy, const Rgba& c);
    void Line(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // A vertical gradient over the rectangle.
    void FillGradient(float x0, float y0, float x1, float y1, const Rgba& top, const Rgba& bottom);
    // A frame of the given thickness just inside the rectangle's edge.
    void Frame(float x0, float y0, float x1, float y1, float thickness, float radius, const Rgba& c);
    // A raised (or, with sunken, pressed-in) bevel along the rectangle's inner edge.
    void Bevel(float x0, float y0, float x1, float y1, float size, bool sunken);
    // Makes the pixels outside a rounded rectangle of the whole picture transparent.
    void RoundCorners(float radius);

    // Text with its centre (or left end) at x and its middle at y; shrunk to fit maxWidth.
    void Text(const std::string& text, float x, float y, float pixelHeight, const Rgba& c, bool centre = true,
              float maxWidth = 0.0f, bool bold = true);

private:
    float RectCoverage(float px, float py, float x0, float y0, float x1, float y1, float radius) const;

    int m_width;
    int m_height;
    std::vector<unsigned char> m_pixels;
};

// The same picture with the shape of pic's alpha grown by radius pixels, in one colour.
Picture GrowOutline(const Picture& pic, int radius, const Rgba& colour);

// Reads the fonts gen_gui_fonts copies; false (after printing why) when they can't be read.
bool LoadPainterFonts();
