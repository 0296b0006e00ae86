// The twelve background images of the front end, the game zones and the collection viewer, painted
// from gradients and simple shapes and written with our TGA writer.
#include "MediaGenerator.h"

#include "render/Backdrops.h"
#include "render/TgaWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// Every canvas is kSize pixels square; shape calls take pixel coordinates, while Fill hands its
// shader positions in 0..1.
constexpr int kSize = 256;

struct Colour {
    float r, g, b;
};

// t is clamped first, so shaders may pass factors beyond 0..1, like DesertSky's (v - dune) * 4,
// and still stop at the end colour.
Colour Mix(const Colour& a, const Colour& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A small fixed-seed generator, so every build paints the same pictures.
struct Dice {
    // Advanced by a linear congruential step; Next keeps the top 24 bits, so dividing by 16777216
    // gives a value in [0, 1). Reordering any painter's draws changes its picture.
    uint32_t state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

class Canvas {
public:
    Canvas() : m_pixels(static_cast<size_t>(kSize) * kSize) {}

    // Paints every pixel from its position (u right, v down, both 0..1).
    void Fill(const std::function<Colour(float u, float v)>& shade)
    {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                At(x, y) = shade((x + 0.5f) / kSize, (y + 0.5f) / kSize);
            }
        }
    }

    void Disc(float cx, float cy, float radius, const Colour& colour, float opacity)
    {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                // Coverage ramps over one pixel at the rim: a distance of radius - 0.5 or less
                // gives 1, radius gives 0.5 and radius + 0.5 gives 0; opacity then scales the
                // blend.
                const float edge = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
                if (edge > 0.0f) {
                    At(x, y) = Mix(At(x, y), colour, edge * opacity);
                }
            }
        }
    }

    void Ring(float cx, float cy, float radius, float width, const Colour& colour, float opacity)
    {
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float d = std::fabs(std::hypot(x + 0.5f - cx, y + 0.5f - cy) - radius);
                // The same one-pixel ramp around a band centred on the circle: at width 1.5,
                // points up to 0.25 pixels off the circle are fully covered, fading out by 1.25.
                const float edge = std::clamp(width * 0.5f - d + 0.5f, 0.0f, 1.0f);
                if (edge > 0.0f) {
                    At(x, y) = Mix(At(x, y), colour, edge * opacity);
                }
            }
        }
    }

    // A filled triangle pointing up: apex (ax, ay), base from (ax - half, by) to (ax + half, by).
    void Spike(float ax, float ay, float half, float by, const Colour& colour)
    {
        // Rows run from the smaller to the larger of ay and by, clipped to the canvas, so by may
        // lie above the apex and the spike then points down.
        for (int y = std::max(0, static_cast<int>(std::min(ay, by))); y < std::min(kSize, static_cast<int>(std::max(ay, by)) + 1); ++y) {
            // t is 0 at the apex and 1 at the base in both directions. The half-width grows
            // linearly, reaching half of half at t = 0.5, and pixels are overwritten rather than
            // blended.
            const float t = (y + 0.5f - ay) / (by - ay);
            if (t < 0.0f || t > 1.0f) {
                continue;
            }
            const float w = half * t;
            // Span ends are truncated and clipped to the canvas, so a spike past an edge, like a
            // tree at x = -16, draws only its visible part.
            for (int x = std::max(0, static_cast<int>(ax - w)); x < std::min(kSize, static_cast<int>(ax + w) + 1); ++x) {
                At(x, y) = colour;
            }
        }
    }

    // The index is row-major and unchecked, so callers must keep 0 <= x, y < kSize.
    Colour& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * kSize + x]; }

    // Packs rows top first as four bytes per pixel, with alpha always opaque. Each channel is
    // clamped to 0..1 and rounded, so 0.5 becomes lround(127.5) = 128.
    std::vector<unsigned char> Rgba() const
    {
        std::vector<unsigned char> out;
        out.reserve(m_pixels.size() * 4);
        for (const Colour& c : m_pixels) {
            out.push_back(static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255.0f)));
            out.push_back(static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255.0f)));
            out.push_back(static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255.0f)));
            out.push_back(255);
        }
        return out;
    }

private:
    std::vector<Colour> m_pixels;
};

Canvas LumexTrees()
{
    Canvas c;
    c.Fill([](float, float v) { return Mix({0.55f, 0.8f, 0.95f}, {0.85f, 0.95f, 0.8f}, v); });
    Dice dice {7};
    for (int row = 0; row < 3; ++row) {
        const Colour green = Mix({0.1f, 0.45f, 0.2f}, {0.05f, 0.25f, 0.1f}, row / 2.0f);
        for (int i = 0; i < 9; ++i) {
            // There is one tree per 32-pixel column with up to a column of jitter. x starts at
            // -16, so the first tree can hang off the left edge. Later rows sit lower and are
            // drawn over earlier ones.
            const float x = (i + dice.Next()) * 32.0f - 16.0f;
            const float top = 90.0f + row * 40.0f + dice.Next() * 30.0f;
            c.Spike(x, top, 18.0f + row * 4.0f, top + 90.0f, green);
        }
    }
    for (int y = 224; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) c.At(x, y) = {0.2f, 0.5f, 0.15f};
    }
    return c;
}

Canvas LumexCube()
{
    Canvas c;
    // Rows of three-shaded cubes seen from above at an angle.
    c.Fill([](float u, float v) {
        // Cells are 32 pixels, or 0.125 in uv, and odd cell rows shift by half a cell. cu and cv
        // are the position inside the cell, each in 0..1.
        const float cell = 32.0f / kSize;
        const float cu = std::fmod(u + (static_cast<int>(v / cell) % 2) * cell * 0.5f, cell) / cell;
        const float cv = std::fmod(v, cell) / cell;
        if (cv < 0.4f) return Colour {0.95f, 0.75f, 0.3f};        // top face
        return cu < 0.5f ? Colour {0.8f, 0.45f, 0.2f} : Colour {0.6f, 0.3f, 0.15f};
    });
    return c;
}

Canvas Space(uint32_t seed, const Colour& nebula, float nebulaX, float nebulaY)
{
    Canvas c;
    c.Fill([&](float u, float v) {
        // The nebula weight is 0.6 * exp(-8 d^2): 0.6 at its centre and about 0.08 at a distance
        // of 0.5.
        const float d = std::hypot(u - nebulaX, v - nebulaY);
        return Mix(Mix({0.01f, 0.01f, 0.05f}, {0.05f, 0.02f, 0.12f}, v), nebula, 0.6f * std::exp(-d * d * 8.0f));
    });
    Dice dice {seed};
    // Each star takes four draws in a fixed order; about one in ten gets radius 1.6 rather than
    // 0.7.
    for (int i = 0; i < 140; ++i) {
        const float x = dice.Next() * kSize;
        const float y = dice.Next() * kSize;
        const float bright = 0.5f + 0.5f * dice.Next();
        c.Disc(x, y, dice.Next() < 0.1f ? 1.6f : 0.7f, {bright, bright, bright * 0.95f + 0.05f}, 1.0f);
    }
    return c;
}

Canvas Stripes()
{
    Canvas c;
    const Colour bands[4] = {{0.95f, 0.4f, 0.45f}, {1.0f, 0.85f, 0.4f}, {0.45f, 0.8f, 0.6f}, {0.4f, 0.6f, 0.95f}};
    // (u + v) * 8 runs from 0 to 16 along the diagonal, giving sixteen bands that cycle through
    // the four colours.
    c.Fill([&](float u, float v) { return bands[static_cast<int>((u + v) * 8.0f) % 4]; });
    return c;
}

Canvas GreenWater()
{
    Canvas c;
    c.Fill([](float u, float v) {
        // A sine across u, bent by a slower sine in v, gives wavy ripples; wave * 0.25 caps the
        // highlight at a quarter.
        const float wave = 0.5f + 0.5f * std::sin(u * 18.0f + std::sin(v * 9.0f) * 2.0f + v * 30.0f);
        return Mix(Mix({0.15f, 0.55f, 0.35f}, {0.05f, 0.3f, 0.2f}, v), {0.5f, 0.85f, 0.6f}, wave * 0.25f);
    });
    return c;
}

Canvas WaterBubbles()
{
    Canvas c;
    c.Fill([](float, float v) { return Mix({0.3f, 0.7f, 0.95f}, {0.05f, 0.2f, 0.5f}, v); });
    Dice dice {21};
    for (int i = 0; i < 40; ++i) {
        const float x = dice.Next() * kSize;
        const float y = dice.Next() * kSize;
        const float r = 3.0f + dice.Next() * 12.0f;
        c.Ring(x, y, r, 1.5f, {0.85f, 0.95f, 1.0f}, 0.8f);
        c.Disc(x - r * 0.35f, y - r * 0.35f, r * 0.2f, {1.0f, 1.0f, 1.0f}, 0.7f);
    }
    return c;
}

Canvas CaveBackground()
{
    Canvas c;
    c.Fill([](float u, float v) {
        // Rock brightness swings between 0.25 and 0.75. Multiplying by 1 - |v - 0.5| fades it
        // toward the dark colour at the top and bottom.
        const float rock = 0.5f + 0.25f * std::sin(u * 23.0f) * std::sin(v * 17.0f + u * 5.0f);
        return Mix({0.12f, 0.09f, 0.08f}, {0.3f, 0.22f, 0.18f}, rock * (1.0f - std::fabs(v - 0.5f)));
    });
    Dice dice {33};
    for (int i = 0; i < 14; ++i) {
        const float x = dice.Next() * kSize;
        const float length = 30.0f + dice.Next() * 60.0f;
        c.Spike(x, length, 6.0f + dice.Next() * 6.0f, 0.0f, {0.08f, 0.06f, 0.05f}); // hanging from the roof
    }
    return c;
}

Canvas Graffiti()
{
    Canvas c;
    c.Fill([](float u, float v) {
        // Mortar darkens to 0.6 over the first 8% of each sixteenth of the height and the first 4%
        // of each eighth of the width. The vertical joints are offset by half a brick on odd
        // courses.
        const float brick = (std::fmod(v * 16.0f, 1.0f) < 0.08f ||
                             std::fmod(u * 8.0f + (static_cast<int>(v * 16.0f) % 2) * 0.5f, 1.0f) < 0.04f)
                                ? 0.6f
                                : 1.0f;
        return Colour {0.55f * brick, 0.5f * brick, 0.48f * brick};
    });
    Dice dice {5};
    const Colour paint[5] = {{1.0f, 0.2f, 0.5f}, {0.2f, 0.8f, 1.0f}, {1.0f, 0.9f, 0.1f}, {0.4f, 1.0f, 0.3f},
                             {0.7f, 0.3f, 1.0f}};
    for (int i = 0; i < 18; ++i) {
        const Colour& p = paint[i % 5];
        const float x = dice.Next() * kSize;
        const float y = dice.Next() * kSize;
        if (i % 2 == 0) {
            c.Disc(x, y, 10.0f + dice.Next() * 20.0f, p, 0.85f);
        } else {
            c.Ring(x, y, 12.0f + dice.Next() * 22.0f, 5.0f, p, 0.9f);
        }
    }
    return c;
}

Canvas DesertSky()
{
    Canvas c;
    c.Fill([](float u, float v) {
        const float dune = 0.72f + 0.06f * std::sin(u * 9.0f) + 0.03f * std::sin(u * 23.0f + 1.0f);
        if (v > dune) {
            // Sand darkens with depth below the dune line and reaches its end colour a quarter of
            // the height down, where Mix clamps.
            return Mix({0.93f, 0.72f, 0.42f}, {0.75f, 0.5f, 0.28f}, (v - dune) * 4.0f);
        }
        return Mix({0.35f, 0.55f, 0.85f}, {0.98f, 0.75f, 0.45f}, v / dune);
    });
    c.Disc(190.0f, 60.0f, 18.0f, {1.0f, 0.95f, 0.7f}, 1.0f);
    return c;
}

Canvas FrontendBackground()
{
    Canvas c;
    c.Fill([](float u, float v) {
        Colour base = Mix({0.2f, 0.28f, 0.5f}, {0.5f, 0.3f, 0.55f}, u * 0.5f + v * 0.5f);
        // Cells are 16 pixels and lines take 5% of a cell, so one pixel row and one column per
        // cell light up.
        const bool line = std::fmod(u * 16.0f, 1.0f) < 0.05f || std::fmod(v * 16.0f, 1.0f) < 0.05f;
        if (line) base = Mix(base, {0.8f, 0.85f, 1.0f}, 0.25f);
        // This darkens toward the corners: 1 at the centre and 1 - 0.6 * 0.5 = 0.7 at a corner.
        const float vignette = 1.0f - 0.6f * (std::pow(u - 0.5f, 2.0f) + std::pow(v - 0.5f, 2.0f));
        return Colour {base.r * vignette, base.g * vignette, base.b * vignette};
    });
    return c;
}

bool WriteBackgrounds(const std::string& mediaRoot)
{
    // The media root is ".../media"; the game asks for "media/assets/...".
    const std::string folder = mediaRoot + "/" + (std::string(kBackgroundTextureFolder).substr(6));
    // The order must match kBackgroundTextureNames. Too many initialisers fail to compile, and if
    // the count were larger the extra entries would be black default canvases.
    const Canvas images[kBackgroundTextureCount] = {
        LumexTrees(),
        LumexCube(),
        Space(11, {0.4f, 0.15f, 0.5f}, 0.3f, 0.4f),
        Space(12, {0.1f, 0.35f, 0.5f}, 0.7f, 0.3f),
        Space(13, {0.55f, 0.2f, 0.15f}, 0.5f, 0.7f),
        Stripes(),
        GreenWater(),
        WaterBubbles(),
        CaveBackground(),
        Graffiti(),
        DesertSky(),
        FrontendBackground(),
    };
    bool ok = true;
    // ok is placed after the write, so one failure doesn't skip the remaining files.
    for (int i = 0; i < kBackgroundTextureCount; ++i) {
        // Half of them run-length encoded, so the game reads both kinds.
        ok = WriteTga(folder + kBackgroundTextureNames[i], images[i].Rgba(), kSize, kSize, false, i % 2 == 1) && ok;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("backgrounds", WriteBackgrounds);
