// The GUI image set: one picture for every file TeskGame::LoadGuiImages loads, at the size the
// screens draw it. The paths come from the game object's own loader through a collecting
// GuiImageLoader, the sizes from the same load table. Buttons are bevelled and labelled in four
// visibly different states, panels are framed, icons carry a colour and a glyph or short text per
// key, and the portrait parts are transparent layers that build a face (PortraitPainter).
#include "GuiPainter.h"
#include "ImagePathCollector.h"
#include "MediaGenerator.h"
#include "PortraitPainter.h"

#include "gui/GuiImageSet.h"
#include "render/PngWriter.h"
#include "render/TgaWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Paths reach the painters with one of these prefixes. The godly folder lies inside the images
// folder, so WriteGuiImages must test it before kImagesFolder, or godly portraits would be painted
// as ordinary GUI images.
constexpr const char* kImagesFolder = "media/images/";
constexpr const char* kPortraitFolder = "media/assets/lumexbuddies/2d_portraits/";
constexpr const char* kGodlyFolder = "media/images/portraits/godly/";

// The shared palette: parchment fills, brown frames, white text and dark ink, which the panels,
// check boxes, class cards and labels below draw with.
const Rgba kParchment {238, 218, 182, 255};
const Rgba kFrameBrown {112, 72, 44, 255};
const Rgba kWhite {255, 255, 255, 255};
const Rgba kInk {40, 28, 20, 255};

// An empty prefix always matches. That is what lets the keyed-icon table use "" for "no prefix". A
// prefix longer than s makes the compare fail.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

// The size check comes first because s.size() - suffix.size() is unsigned and would wrap for a
// short s. An empty suffix always matches.
bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool Contains(const std::string& s, const std::string& part)
{
    return s.find(part) != std::string::npos;
}

// Takes the file name after the last slash and drops the part from the last dot on.
// "gui/stats_icons/strength_icon.png" gives "strength_icon". A dot before the last slash, as in
// "a.b/name", is ignored, so the whole name "name" is kept.
std::string StemOf(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = file.find_last_of('.');
    return file.substr(start, (dot == std::string::npos || dot < start ? file.size() : dot) - start);
}

// Everything before the last slash: "gui/stats_icons/strength_icon.png" gives "gui/stats_icons",
// and a bare file name gives an empty folder.
std::string FolderOf(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? "" : file.substr(0, slash);
}

// Besides upper-casing, every underscore becomes a space, so "pause_quit" is drawn as "PAUSE
// QUIT".
std::string Upper(std::string s)
{
    for (char& c : s) {
        c = c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Short text of a key for an icon: a short word whole, a longer one cut to four letters, several
// words by their initials.
std::string Abbreviation(const std::string& key)
{
    // Splits the key at each '_'. Empty pieces from doubled, leading or trailing underscores are
    // dropped. "fire" gives "FIRE", "lightning" gives "LIGH", "left_hand" gives "LH", and
    // "a_b_c_d" keeps three initials, "ABC".
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= key.size()) {
        const size_t cut = key.find('_', start);
        const std::string word = key.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!word.empty()) {
            words.push_back(word);
        }
        if (cut == std::string::npos) {
            break;
        }
        start = cut + 1;
    }
    // An empty key, or one made only of underscores, leaves no word. The badge then shows "?"
    // instead of nothing.
    if (words.empty()) {
        return "?";
    }
    if (words.size() == 1) {
        return Upper(words[0].substr(0, 4));
    }
    std::string initials;
    for (const std::string& w : words) {
        initials += static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    }
    return initials.substr(0, 3);
}

// ---- building blocks ----

Picture Panel(int w, int h, const Rgba& fill, const Rgba& frame)
{
    // The corner radius is at most 12 and a quarter of either side. The frame thickness t is the
    // short side over 24, clamped to 1.5..5. For 240 x 96, r = 12 and t = 4. The outer frame is
    // drawn last so it covers the gradient's edge.
    Picture pic(w, h);
    const float r = std::min({12.0f, w / 4.0f, h / 4.0f});
    const float t = std::clamp(std::min(w, h) / 24.0f, 1.5f, 5.0f);
    pic.FillRoundRect(0, 0, w, h, r, frame);
    pic.FillGradient(t, t, w - t, h - t, Shade(fill, 1.08f), Shade(fill, 0.94f));
    pic.RoundCorners(r);
    // The thin inner line follows the inner edge. Its radius shrinks by t so it stays concentric
    // with the outer corner, and it never goes below zero for small panels.
    pic.Frame(t, t, w - t, h - t, std::max(1.0f, t / 3.0f), std::max(0.0f, r - t), Shade(fill, 1.25f));
    pic.Frame(0, 0, w, h, t, r, frame);
    return pic;
}

// ParseButtonState maps "_default" onto Normal and "_selected" onto Hover, so six file suffixes
// reduce to these four looks.
enum class ButtonState { Normal, Hover, Pressed, Disabled };

// Arrows a button can carry instead of a label.
enum class Arrow { None, Up, Down, Left, Right };

void DrawArrow(Picture& pic, Arrow arrow, float cx, float cy, float size, const Rgba& c)
{
    // Each triangle has its tip half the size from the centre and its base 0.6 of that on the
    // other side. This keeps the arrow roughly centred on (cx, cy) for every direction.
    const float s = size / 2.0f;
    switch (arrow) {
    case Arrow::Up:
        pic.FillTriangle(cx, cy - s, cx + s, cy + s * 0.6f, cx - s, cy + s * 0.6f, c);
        break;
    case Arrow::Down:
        pic.FillTriangle(cx - s, cy - s * 0.6f, cx + s, cy - s * 0.6f, cx, cy + s, c);
        break;
    case Arrow::Left:
        pic.FillTriangle(cx - s, cy, cx + s * 0.6f, cy - s, cx + s * 0.6f, cy + s, c);
        break;
    case Arrow::Right:
        pic.FillTriangle(cx - s * 0.6f, cy - s, cx + s, cy, cx - s * 0.6f, cy + s, c);
        break;
    case Arrow::None:
        break;
    }
}

Picture Button(int w, int h, const Rgba& base, ButtonState state, const std::string& label, Arrow arrow)
{
    // The base colour is shaded by state. Disabled mixes it 85% toward grey rather than shading
    // it, so a disabled button of any colour looks alike.
    Rgba face = base;
    switch (state) {
    case ButtonState::Hover:
        face = Shade(base, 1.3f);
        break;
    case ButtonState::Pressed:
        face = Shade(base, 0.7f);
        break;
    case ButtonState::Disabled:
        face = Mix(base, Rgba {150, 150, 150, 255}, 0.85f);
        break;
    case ButtonState::Normal:
        break;
    }
    Picture pic(w, h);
    // The radius is capped at 8 and a quarter of the height. The edge is at least 1.5 px and the
    // bevel at least 2 px. When pressed, the bevel is drawn inverted.
    const float r = std::min(8.0f, h / 4.0f);
    const float edge = std::max(1.5f, std::min(w, h) / 20.0f);
    pic.FillRoundRect(0, 0, w, h, r, Shade(face, 0.45f));
    pic.FillGradient(edge, edge, w - edge, h - edge, Shade(face, 1.12f), Shade(face, 0.9f));
    const float bevel = std::max(2.0f, std::min(w, h) / 10.0f);
    pic.Bevel(edge, edge, w - edge, h - edge, bevel, state == ButtonState::Pressed);
    pic.RoundCorners(r);
    // Pressed content sits lower and to the right, as if pushed in.
    const float shift = state == ButtonState::Pressed ? std::max(1.0f, h / 24.0f) : 0.0f;
    const Rgba ink = state == ButtonState::Disabled ? Rgba {205, 205, 205, 255} : kWhite;
    const float cx = w / 2.0f + shift, cy = h / 2.0f + shift;
    // An arrow replaces the label when both are given. Each glyph is drawn twice, a translucent
    // black copy 1 px down-right first and the ink over it, for a drop shadow.
    if (arrow != Arrow::None) {
        DrawArrow(pic, arrow, cx + 1, cy + 1, std::min(w, h) * 0.45f, Rgba {0, 0, 0, 120});
        DrawArrow(pic, arrow, cx, cy, std::min(w, h) * 0.45f, ink);
    } else if (!label.empty()) {
        // Label text is at most 30 px or half the height. It is fitted into the width left inside
        // the bevels with 4 px spare.
        const float size = std::min(h * 0.5f, 30.0f);
        pic.Text(label, cx + 1, cy + 1, size, Rgba {0, 0, 0, 140}, true, w - 2 * bevel - 4);
        pic.Text(label, cx, cy, size, ink, true, w - 2 * bevel - 4);
    }
    return pic;
}

// A keyed icon: a coloured badge with a short text.
Picture KeyIcon(int w, int h, const std::string& key, bool round)
{
    // The margin m scales with the short side over 16, at least 1 px. Both shapes get a darker rim
    // m wide around the key's colour.
    Picture pic(w, h);
    const Rgba c = KeyColour(key);
    const float m = std::max(1.0f, std::min(w, h) / 16.0f);
    if (round) {
        pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - m, h / 2.0f - m, Shade(c, 0.5f));
        pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 2 * m, h / 2.0f - 2 * m, c);
        // A translucent white ellipse up and to the left gives the round badge a shine.
        pic.FillEllipse(w / 2.0f - w / 8.0f, h / 2.0f - h / 6.0f, w / 5.0f, h / 8.0f, Rgba {255, 255, 255, 70});
    } else {
        pic.FillRoundRect(m, m, w - m, h - m, std::min(w, h) / 5.0f, Shade(c, 0.5f));
        pic.FillGradient(2 * m, 2 * m, w - 2 * m, h - 2 * m, Shade(c, 1.15f), Shade(c, 0.9f));
        pic.RoundCorners(std::min(w, h) / 5.0f + m);
    }
    const std::string text = Abbreviation(key);
    // The abbreviation is drawn as a shadow copy and then in white, at 42% of the height and
    // fitted inside the rim.
    pic.Text(text, w / 2.0f + 1, h / 2.0f + 1, h * 0.42f, Rgba {0, 0, 0, 150}, true, w - 4 * m);
    pic.Text(text, w / 2.0f, h / 2.0f, h * 0.42f, kWhite, true, w - 4 * m);
    return pic;
}

std::vector<float> StarPoints(float cx, float cy, float outer, float inner)
{
    // Ten points alternate between the outer and inner radius, 36 degrees apart, starting straight
    // up (-pi/2 in y-down picture space). Even indices are tips and odd indices the inner corners.
    // The result is flat x,y pairs.
    std::vector<float> xy;
    for (int i = 0; i < 10; ++i) {
        const float a = -1.5708f + i * 3.14159f / 5.0f;
        const float r = i % 2 ? inner : outer;
        xy.push_back(cx + std::cos(a) * r);
        xy.push_back(cy + std::sin(a) * r);
    }
    return xy;
}

Picture Star(int w, int h, bool filled)
{
    Picture pic(w, h);
    // The centre is moved down 4% of the height so the star, heavier at the top, sits visually
    // centred.
    const float cx = w / 2.0f, cy = h / 2.0f + h * 0.04f, r = std::min(w, h) * 0.48f;
    const std::vector<float> star = StarPoints(cx, cy, r, r * 0.45f);
    // A star is not convex: fill it as five points around a pentagon.
    auto fill = [&](float scale, const Rgba& c) {
        // The pentagon takes the inner corners only, at indices 1,3,5,7,9: star[4i+2] and
        // star[4i+3] are the x,y of point 2i+1.
        std::vector<float> pentagon;
        for (int i = 0; i < 5; ++i) {
            pentagon.push_back(cx + (star[4 * i + 2] - cx) * scale);
            pentagon.push_back(cy + (star[4 * i + 3] - cy) * scale);
        }
        pic.FillPolygon(pentagon, c);
        for (int i = 0; i < 5; ++i) {
            // Each tip 2i is a triangle with the inner corners on either side. For i = 0 the
            // previous corner is index 9, hence (2i+9) % 10.
            const int a = (2 * i + 9) % 10, b = 2 * i, d = 2 * i + 1;
            pic.FillTriangle(cx + (star[2 * a] - cx) * scale, cy + (star[2 * a + 1] - cy) * scale,
                             cx + (star[2 * b] - cx) * scale, cy + (star[2 * b + 1] - cy) * scale,
                             cx + (star[2 * d] - cx) * scale, cy + (star[2 * d + 1] - cy) * scale, c);
        }
    };
    // Two passes, full size dark and then 78% size bright, leave a dark outline around the star.
    // The empty star uses greys, with a translucent inner fill.
    fill(1.0f, filled ? Rgba {150, 95, 10, 255} : Rgba {90, 90, 95, 255});
    fill(0.78f, filled ? Rgba {250, 205, 50, 255} : Rgba {150, 150, 155, 120});
    return pic;
}

Picture Coin(int w, int h, const std::string& glyph)
{
    Picture pic(w, h);
    // From the outside in: a dark rim, a gold face, a thinner ring, then the glyph.
    pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 0.5f, h / 2.0f - 0.5f, Rgba {160, 105, 20, 255});
    pic.FillEllipse(w / 2.0f, h / 2.0f, w * 0.4f, h * 0.4f, Rgba {245, 200, 60, 255});
    pic.StrokeEllipse(w / 2.0f, h / 2.0f, w * 0.32f, h * 0.32f, std::max(1.0f, w / 20.0f), Rgba {200, 140, 30, 255});
    pic.Text(glyph, w / 2.0f, h / 2.0f, h * 0.5f, Rgba {150, 90, 10, 255});
    return pic;
}

Picture CheckBox(int w, int h, bool checked, const Rgba& tick)
{
    Picture pic(w, h);
    // The margin is a tenth of the width, at least 1 px. A brown box holds a light inner square,
    // and the tick is two strokes meeting at (0.43w, 0.72h).
    const float m = std::max(1.0f, w / 10.0f);
    pic.FillRoundRect(m, m, w - m, h - m, w / 6.0f, kFrameBrown);
    pic.FillRoundRect(2 * m, 2 * m, w - 2 * m, h - 2 * m, w / 8.0f, Rgba {250, 240, 220, 255});
    if (checked) {
        pic.Line(w * 0.25f, h * 0.5f, w * 0.43f, h * 0.72f, std::max(2.0f, w / 8.0f), tick);
        pic.Line(w * 0.43f, h * 0.72f, w * 0.78f, h * 0.25f, std::max(2.0f, w / 8.0f), tick);
    }
    return pic;
}

Rgba BarColour(const std::string& stem)
{
    // Colour words are matched as capitalised parts of the stem. "red" is also accepted in lower
    // case. Any other piece is the dark track.
    if (Contains(stem, "Green")) return Rgba {70, 190, 80, 255};
    if (Contains(stem, "Blue")) return Rgba {60, 130, 230, 255};
    if (Contains(stem, "Yellow")) return Rgba {240, 200, 50, 255};
    if (Contains(stem, "Red") || Contains(stem, "red")) return Rgba {210, 50, 45, 255};
    return Rgba {70, 55, 45, 255};   // the dark track behind a bar
}

// A piece of a bar: rounded on the side it closes, a highlight along its length.
Picture BarPiece(int w, int h, const Rgba& c, bool vertical, int closes /* -1 start, 1 end, 0 none */)
{
    Picture pic(w, h);
    // The radius is half the bar's thickness, so a closing end is a full half-circle.
    const float r = vertical ? w / 2.0f : h / 2.0f;
    if (closes == 0) {
        pic.FillRect(0, 0, w, h, c);
    } else if (vertical) {
        // To round only the closing end, the rectangle is stretched 2r past the other end, outside
        // the picture. Those corners are cut off, and the open end meets its neighbour square.
        pic.FillRoundRect(0, closes < 0 ? 0 : -2 * r, w, closes < 0 ? h + 2 * r : h, r, c);
    } else {
        pic.FillRoundRect(closes < 0 ? 0 : -2 * r, 0, closes < 0 ? w + 2 * r : w, h, r, c);
    }
    // The translucent white band from 20% to 40% across the bar's thickness is the highlight. It
    // runs the whole length, so pieces line up.
    if (vertical) {
        pic.FillRect(w * 0.2f, 0, w * 0.4f, h, Rgba {255, 255, 255, 70});
    } else {
        pic.FillRect(0, h * 0.2f, w, h * 0.4f, Rgba {255, 255, 255, 70});
    }
    return pic;
}

Picture Clock(int w, int h)
{
    Picture pic(w, h);
    // The radius is half the short side less 1 px, so the dark rim is not cut at the picture's
    // edge.
    const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 1;
    pic.FillEllipse(cx, cy, r, r, Rgba {60, 45, 35, 255});
    pic.FillEllipse(cx, cy, r * 0.82f, r * 0.82f, Rgba {250, 245, 230, 255});
    // Twelve ticks, 0.5236 rad (30 degrees) apart, run from 62% to 75% of the radius. Their width
    // grows with the radius, at least 1 px.
    for (int i = 0; i < 12; ++i) {
        const float a = i * 0.5236f;
        pic.Line(cx + std::cos(a) * r * 0.62f, cy + std::sin(a) * r * 0.62f, cx + std::cos(a) * r * 0.75f,
                 cy + std::sin(a) * r * 0.75f, std::max(1.0f, r / 12), Rgba {60, 45, 35, 255});
    }
    // The dark hand points straight up. The red one points right and a little down.
    pic.Line(cx, cy, cx, cy - r * 0.55f, std::max(1.5f, r / 8), Rgba {40, 30, 25, 255});
    pic.Line(cx, cy, cx + r * 0.4f, cy + r * 0.1f, std::max(1.5f, r / 8), Rgba {200, 40, 40, 255});
    return pic;
}

Picture Padlock(int w, int h)
{
    Picture pic(w, h);
    // Drawn in order: the shackle as a stroked ring, then the gold body over its lower half, then
    // a keyhole made of a dot and a slot.
    pic.StrokeEllipse(w / 2.0f, h * 0.38f, w * 0.24f, h * 0.26f, std::max(2.0f, w / 10.0f), Rgba {150, 150, 160, 255});
    pic.FillRoundRect(w * 0.18f, h * 0.42f, w * 0.82f, h * 0.92f, w / 10.0f, Rgba {230, 180, 40, 255});
    pic.FillEllipse(w / 2.0f, h * 0.62f, w * 0.07f, w * 0.07f, Rgba {60, 40, 20, 255});
    pic.FillRect(w * 0.47f, h * 0.62f, w * 0.53f, h * 0.78f, Rgba {60, 40, 20, 255});
    return pic;
}

// A class icon card: a figure in the class colour, tinted by the look variant; locked shows "?".
Picture ClassIcon(int w, int h, const std::string& key, const std::string& variant)
{
    // A look variant mixes its own colour 55% into the class colour. Any other variant, including
    // "", keeps the class colour.
    Rgba c = KeyColour("class_" + key);
    if (variant == "alien") c = Mix(c, Rgba {110, 210, 90, 255}, 0.55f);
    if (variant == "doge") c = Mix(c, Rgba {225, 180, 110, 255}, 0.55f);
    if (variant == "fox") c = Mix(c, Rgba {240, 130, 45, 255}, 0.55f);
    const bool locked = variant == "unknown";
    // Locked: grey, with only a trace of the class's colour left.
    if (locked) c = Mix(Rgba {120, 120, 125, 255}, c, 0.2f);
    // The panel's fill is a lighter shade of the colour and its frame a darker one. The figure is
    // a head ellipse over a rounded body.
    Picture pic = Panel(w, h, Shade(c, 1.35f), Shade(c, 0.45f));
    const Rgba figure = locked ? Shade(c, 0.55f) : Shade(c, 0.8f);
    pic.FillEllipse(w / 2.0f, h * 0.3f, w * 0.17f, w * 0.17f, figure);
    pic.FillRoundRect(w * 0.28f, h * 0.44f, w * 0.72f, h * 0.74f, w * 0.12f, figure);
    if (locked) {
        // A locked card shows only a large "?". Otherwise it shows the first letter on the body
        // and the full name at the bottom, fitted 10 px inside the width.
        pic.Text("?", w / 2.0f, h * 0.46f, h * 0.42f, kWhite);
    } else {
        pic.Text(Upper(key).substr(0, 1), w / 2.0f, h * 0.58f, h * 0.16f, kWhite);
        pic.Text(Upper(key), w / 2.0f, h * 0.86f, h * 0.11f, kInk, true, w - 10.0f);
    }
    return pic;
}

// A companion: a round body and head with ears and a tail whose sizes follow its key, in its
// colour; the unknown form is the same shape as a dark silhouette with a question mark.
Picture Pet(int w, int h, const std::string& key, bool unknown)
{
    Picture pic(w, h);
    // This is the FNV-1a hash of the key. The body, head, ear and tail sizes come from it, so a
    // pet looks the same on every run and in both its known and unknown forms.
    uint32_t hsh = 2166136261u;
    for (char ch : key) {
        hsh = (hsh ^ static_cast<uint8_t>(ch)) * 16777619u;
    }
    // part() takes a slice of the hash, (h >> shift) % 97, and maps 0..96 onto lo..hi. For part(0,
    // 13, 20), a slice of 48 gives 13 + 7 * 48 / 96 = 16.5.
    auto part = [&](int shift, float lo, float hi) { return lo + (hi - lo) * ((hsh >> shift) % 97u) / 96.0f; };
    // Sizes are on a 64 px grid and scaled by s, so a 128 px pet is the same shape twice as large.
    const float s = w / 64.0f;
    const Rgba c = unknown ? Rgba {38, 38, 48, 255} : KeyColour("pet_" + key);
    const Rgba belly = unknown ? c : Shade(c, 1.4f);
    const float bodyRx = part(0, 13, 20) * s, bodyRy = part(5, 10, 15) * s;
    const float headR = part(10, 9, 13) * s, ear = part(15, 3, 9) * s, tail = part(20, 4, 12) * s;
    const float cx = w / 2.0f, cy = h * 0.64f;
    // The tail is drawn first and the body covers its root. The ears likewise come before the
    // head, so only their tips show.
    pic.Line(cx + bodyRx * 0.8f, cy, cx + bodyRx + tail, cy - tail, 3 * s, c);
    pic.FillEllipse(cx, cy, bodyRx, bodyRy, c);
    pic.FillEllipse(cx, cy + bodyRy * 0.25f, bodyRx * 0.6f, bodyRy * 0.55f, belly);
    const float hx = cx - bodyRx * 0.45f, hy = cy - bodyRy - headR * 0.5f;
    pic.FillTriangle(hx - headR * 0.8f, hy - headR * 0.3f, hx - headR * 0.2f, hy - headR * 0.8f,
                     hx - headR * 0.6f - ear * 0.3f, hy - headR - ear, c);
    pic.FillTriangle(hx + headR * 0.8f, hy - headR * 0.3f, hx + headR * 0.2f, hy - headR * 0.8f,
                     hx + headR * 0.6f + ear * 0.3f, hy - headR - ear, c);
    pic.FillEllipse(hx, hy, headR, headR, c);
    // The unknown form keeps the same body in a near-black colour, with a "?" and no eyes or
    // label.
    if (unknown) {
        pic.Text("?", cx, h * 0.55f, h * 0.45f, kWhite);
    } else {
        pic.FillEllipse(hx - headR * 0.35f, hy - headR * 0.1f, 1.6f * s, 1.6f * s, kInk);
        pic.FillEllipse(hx + headR * 0.35f, hy - headR * 0.1f, 1.6f * s, 1.6f * s, kInk);
        pic.Text(Abbreviation(key), w / 2.0f, h - 6 * s, 9 * s, kInk, true, w - 4.0f, false);
    }
    return pic;
}

// A stat's pictogram on a round badge of its colour: a dumbbell for strength, a lightning bolt for
// dexterity, a light bulb for intelligence, a four-leaf clover for luck, a shield for armour, a boot
// for movement and a sword for the weapon proficiency. No letters: the label stands beside it.
Picture StatIcon(int w, int h, const std::string& stat)
{
    Picture pic(w, h);
    // The badge ring is the colour at 0.45 shade, 0.5 px in from the edge. The pictogram is drawn
    // in white over the colour.
    const Rgba c = KeyColour("stat_" + stat);
    const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 0.5f;
    pic.FillEllipse(cx, cy, r, r, Shade(c, 0.45f));
    pic.FillEllipse(cx, cy, r - 1.5f, r - 1.5f, c);
    const float u = std::min(w, h) / 24.0f;   // the pictograms are drawn on a 24 px grid
    const Rgba ink = kWhite;
    if (stat == "strength") {
        pic.FillRect(cx - 7 * u, cy - 1 * u, cx + 7 * u, cy + 1 * u, ink);
        pic.FillRoundRect(cx - 8 * u, cy - 5 * u, cx - 4.5f * u, cy + 5 * u, u, ink);
        pic.FillRoundRect(cx + 4.5f * u, cy - 5 * u, cx + 8 * u, cy + 5 * u, u, ink);
    } else if (stat == "dexterity") {
        pic.FillPolygon({cx + 2 * u, cy - 9 * u, cx - 5 * u, cy + 1 * u, cx - 0.5f * u, cy + 1 * u}, ink);
        pic.FillPolygon({cx + 0.5f * u, cy - 1 * u, cx + 5 * u, cy - 1 * u, cx - 2 * u, cy + 9 * u}, ink);
        pic.FillRect(cx - 2 * u, cy - 1 * u, cx + 2 * u, cy + 1 * u, ink);
    } else if (stat == "intelligence") {
        pic.FillEllipse(cx, cy - 2 * u, 5.5f * u, 5.5f * u, ink);
        pic.FillRect(cx - 3 * u, cy + 2 * u, cx + 3 * u, cy + 6 * u, ink);
        pic.FillRect(cx - 2.5f * u, cy + 6.5f * u, cx + 2.5f * u, cy + 8 * u, Shade(c, 0.45f));
    } else if (stat == "lukc" || stat == "luck") {
        for (const auto& [dx, dy] : {std::pair {-3.2f, -3.2f}, {3.2f, -3.2f}, {-3.2f, 3.2f}, {3.2f, 3.2f}}) {
            pic.FillEllipse(cx + dx * u, cy + dy * u - 1 * u, 3.6f * u, 3.6f * u, Rgba {90, 200, 90, 255});
        }
        pic.Line(cx, cy + 2 * u, cx + 3 * u, cy + 9 * u, 1.5f * u, Rgba {60, 140, 60, 255});
    } else if (stat == "armor") {
        pic.FillPolygon({cx - 7 * u, cy - 7 * u, cx + 7 * u, cy - 7 * u, cx + 6 * u, cy + 2 * u, cx, cy + 9 * u, cx - 6 * u,
                         cy + 2 * u},
                        ink);
        pic.FillPolygon({cx - 1 * u, cy - 5 * u, cx + 5 * u, cy - 5 * u, cx + 4.2f * u, cy + 1.5f * u, cx - 1 * u,
                         cy + 6.5f * u},
                        Shade(c, 0.8f));
    } else if (stat == "movement") {
        pic.FillRect(cx - 4 * u, cy - 8 * u, cx + 1 * u, cy + 4 * u, ink);
        pic.FillRoundRect(cx - 4 * u, cy + 1 * u, cx + 8 * u, cy + 7 * u, 2.5f * u, ink);
        pic.FillRect(cx - 4.5f * u, cy + 6 * u, cx + 8.5f * u, cy + 8 * u, Shade(c, 0.45f));
    } else {   // weapon
        pic.Line(cx - 6 * u, cy + 6 * u, cx + 7 * u, cy - 7 * u, 2.5f * u, ink);
        pic.Line(cx - 7 * u, cy + 1 * u, cx - 1 * u, cy + 7 * u, 2 * u, ink);
        pic.Line(cx - 7 * u, cy + 7 * u, cx - 4.5f * u, cy + 4.5f * u, 2.5f * u, Shade(c, 0.45f));
    }
    return pic;
}

// A piece of a tab strip. The strips are built from end caps and one middle piece per tab, laid side
// by side (or, in the inventory's columns, one under the other): every piece has the strip's fill and
// its outer edge, and only an end cap closes the strip with a rounded corner, so the pieces read as
// one strip rather than as separate blank stubs.
Picture TabStripPiece(int w, int h, bool vertical, int end /* -1 start, 1 end, 0 middle */, bool outerLeft)
{
    Picture pic(w, h);
    // Every piece uses the same fill, a 35% mix of parchment toward the frame brown, so the pieces
    // match side by side.
    const Rgba fill = Mix(kParchment, kFrameBrown, 0.35f);
    const Rgba edge = kFrameBrown;
    const float t = 3.0f;
    // Only end caps are rounded, up to 14 px or half the short side. A middle piece has square
    // corners.
    const float r = end == 0 ? 0.0f : std::min(14.0f, std::min(w, h) / 2.0f);
    if (!vertical) {
        // Horizontal: the strip hangs under a panel; its top and bottom edges are framed.
        // The open sides run past the piece, so neighbouring pieces meet without a seam.
        const float x0 = end == 1 ? -r - t : end == 0 ? -t : 0.0f;
        const float x1 = end == -1 ? w + r + t : end == 0 ? w + t : static_cast<float>(w);
        pic.FillRoundRect(x0, 0, x1, static_cast<float>(h), r, edge);
        pic.FillRoundRect(x0 + t, t, x1 - t, h - t, std::max(0.0f, r - t), fill);
        // A 2 px translucent white line just under the top frame is the shine along a horizontal
        // strip.
        pic.FillRect(0, t, static_cast<float>(w), t + 2, Rgba {255, 255, 255, 60});
    } else {
        // Vertical: the strip runs down the inventory's side; its outer side is framed.
        const float y0 = end == 1 ? -r - t : end == 0 ? -t : 0.0f;
        const float y1 = end == -1 ? h + r + t : end == 0 ? h + t : static_cast<float>(h);
        pic.FillRoundRect(0, y0, static_cast<float>(w), y1, r, edge);
        pic.FillRoundRect(t, y0 + t, w - t, y1 - t, std::max(0.0f, r - t), fill);
        // outerLeft puts the shine line just inside the left frame; otherwise it goes just inside
        // the right one.
        const float shine = outerLeft ? t : w - t - 2;
        pic.FillRect(shine, 0, shine + 2, static_cast<float>(h), Rgba {255, 255, 255, 60});
    }
    return pic;
}

Picture Gamepad(int w, int h)
{
    // A parchment panel holding a pad body with two grips, a light cross for the pad, and four
    // coloured lettered buttons. A title goes at the top.
    Picture pic = Panel(w, h, kParchment, kFrameBrown);
    const Rgba body {70, 70, 80, 255};
    pic.FillRoundRect(w * 0.1f, h * 0.3f, w * 0.9f, h * 0.75f, h * 0.18f, body);
    pic.FillEllipse(w * 0.22f, h * 0.72f, w * 0.12f, h * 0.16f, body);
    pic.FillEllipse(w * 0.78f, h * 0.72f, w * 0.12f, h * 0.16f, body);
    pic.FillRect(w * 0.2f, h * 0.46f, w * 0.32f, h * 0.52f, Rgba {200, 200, 205, 255});
    pic.FillRect(w * 0.23f, h * 0.41f, w * 0.29f, h * 0.57f, Rgba {200, 200, 205, 255});
    const struct {
        float x, y;
        const char* label;
        Rgba c;
    } buttons[] = {{0.74f, 0.56f, "A", {70, 190, 80, 255}},
                   {0.8f, 0.46f, "B", {220, 60, 60, 255}},
                   {0.68f, 0.46f, "X", {60, 120, 230, 255}},
                   {0.74f, 0.36f, "Y", {240, 200, 50, 255}}};
    for (const auto& b : buttons) {
        pic.FillEllipse(w * b.x, h * b.y, h * 0.045f, h * 0.045f, b.c);
        pic.Text(b.label, w * b.x, h * b.y, h * 0.06f, kWhite);
    }
    pic.Text("CONTROLS", w / 2.0f, h * 0.15f, h * 0.09f, kInk);
    return pic;
}

// The label a button quartet carries, from its file stem.
std::string ButtonLabel(const std::string& folder, const std::string& stem, Arrow& arrow)
{
    // arrow is reset first, so a caller always gets None unless one of the arrow stems sets it.
    arrow = Arrow::None;
    if (stem == "panel_close") return "X";
    if (stem == "scroll_up" || stem == "pageup_button") {
        arrow = Arrow::Up;
        return "";
    }
    if (stem == "scroll_down" || stem == "pagedown_button") {
        arrow = Arrow::Down;
        return "";
    }
    if (stem == "transaction_page_backwards_button") {
        arrow = Arrow::Left;
        return "";
    }
    if (stem == "transaction_page_forwards_button") {
        arrow = Arrow::Right;
        return "";
    }
    if (stem == "refresh_button") return "\xE2\x86\xBB";   // a circling arrow
    if (stem == "GUI_button") return "OK";
    if (stem == "popup_button_normal_tile") return "YES";
    if (stem == "popup_button_normal_player") return "NO";
    // A plain popup button gets no label. An empty label makes Button draw neither text nor arrow.
    if (stem == "popup_button") return "";
    std::string words = stem;
    // The "_button" suffix is 7 characters. "quit_button" becomes "quit".
    if (EndsWith(words, "_button")) {
        words = words.substr(0, words.size() - 7);
    }
    // The folder's own words add nothing ("pause_menu/pause_menu_quit" reads "QUIT").
    const std::string lastFolder = folder.substr(folder.find_last_of('/') + 1);
    if (StartsWith(words, lastFolder + "_")) {
        words = words.substr(lastFolder.size() + 1);
    } else if (words == lastFolder) {
        words = lastFolder;
    }
    return Upper(words);
}

Rgba ButtonColour(const std::string& stem)
{
    // Red for backing out, green for going ahead. The popup's YES and NO stems are named
    // explicitly because their names hold none of these words.
    if (Contains(stem, "cancel") || Contains(stem, "quit") || stem == "panel_close" ||
        stem == "popup_button_normal_player") {
        return Rgba {190, 60, 50, 255};
    }
    if (Contains(stem, "claim") || Contains(stem, "confirm") || Contains(stem, "ready") || Contains(stem, "start") ||
        stem == "popup_button_normal_tile") {
        return Rgba {70, 160, 70, 255};
    }
    // All other buttons are a brown tinted 35% toward the stem's key colour, so different buttons
    // differ a little in colour.
    return Mix(Rgba {150, 100, 55, 255}, KeyColour(stem), 0.35f);
}

bool ParseButtonState(const std::string& stem, std::string& base, ButtonState& state)
{
    // The suffixes are tried in this order and the first match wins. "quit_button_hover" gives
    // base "quit_button" and state Hover.
    const std::pair<const char*, ButtonState> suffixes[] = {{"_normal", ButtonState::Normal},
                                                            {"_default", ButtonState::Normal},
                                                            {"_hover", ButtonState::Hover},
                                                            {"_selected", ButtonState::Hover},
                                                            {"_pressed", ButtonState::Pressed},
                                                            {"_disabled", ButtonState::Disabled}};
    for (const auto& s : suffixes) {
        // A state suffix counts only on a stem that contains "button" or starts with panel_close
        // or scroll_. So "slider_point_normal" is left to the slider code.
        if (EndsWith(stem, s.first) && (Contains(stem, "button") || StartsWith(stem, "panel_close") ||
                                        StartsWith(stem, "scroll_"))) {
            base = stem.substr(0, stem.size() - std::string(s.first).size());
            state = s.second;
            return true;
        }
    }
    // These popup stems carry "_normal_" inside, not at the end, so they are taken whole as a
    // Normal button.
    if (StartsWith(stem, "popup_button_normal_")) {
        base = stem;
        state = ButtonState::Normal;
        return true;
    }
    return false;
}

Picture PaintGuiImage(const std::string& file, int w, int h)
{
    // The path arrives relative to media/images/. The tests below run in order and the first match
    // paints the file, so a more specific test must stay above a broader one.
    const std::string stem = StemOf(file);
    const std::string folder = FolderOf(file);

    // Buttons: four states of one bevelled, labelled button.
    std::string base;
    ButtonState state = ButtonState::Normal;
    // Checkbox stems that would parse as a button state are kept for the switch drawing under
    // "checkbox_" further down.
    if (ParseButtonState(stem, base, state) && !StartsWith(stem, "checkbox")) {
        Arrow arrow = Arrow::None;
        const std::string label = ButtonLabel(folder, base, arrow);
        return Button(w, h, ButtonColour(base), state, label, arrow);
    }
    // The two-frame animated buttons: frame 2 is lit.
    if (stem == "confirm_button_1" || stem == "confirm_button_2" || stem == "end_match_skip_button_1" ||
        stem == "end_match_skip_button_2") {
        // Frame 2 is drawn in the Hover state, so the two frames alternate between plain and lit.
        // The skip button has no label and two arrows; confirm carries a check glyph.
        const bool lit = EndsWith(stem, "_2");
        const bool skip = StartsWith(stem, "end_match");
        Picture pic = Button(w, h, skip ? Rgba {150, 100, 55, 255} : Rgba {70, 160, 70, 255},
                             lit ? ButtonState::Hover : ButtonState::Normal, skip ? "" : "\xE2\x9C\x93", Arrow::None);
        if (skip) {
            DrawArrow(pic, Arrow::Right, w * 0.38f, h / 2.0f, h * 0.4f, kWhite);
            DrawArrow(pic, Arrow::Right, w * 0.62f, h / 2.0f, h * 0.4f, kWhite);
        }
        return pic;
    }

    // Overlays and grey copies lie over another image: translucent.
    if (stem == "pause_menu_screen_overlay") {
        // The pause overlay covers the whole screen in a flat dark colour at alpha 200. It has no
        // rounded corners, unlike the other overlays below.
        return Picture(w, h, Rgba {12, 10, 20, 200});
    }
    // Any other overlay or grey copy is a translucent grey rounded shape, so the image under it
    // still shows through.
    if (Contains(stem, "overlay") || EndsWith(stem, "_gray")) {
        Picture pic(w, h);
        pic.FillRoundRect(0, 0, w, h, std::min({12.0f, w / 4.0f, h / 4.0f}), Rgba {90, 90, 95, 150});
        return pic;
    }
    if (Contains(stem, "highlight")) {
        Picture pic(w, h);
        const float r = std::min({10.0f, w / 4.0f, h / 4.0f});
        pic.FillRoundRect(0, 0, w, h, r, Rgba {255, 236, 150, 140});
        pic.Frame(0, 0, w, h, std::max(1.0f, std::min(w, h) / 14.0f), r, Rgba {230, 170, 40, 220});
        return pic;
    }

    // Small pieces.
    if (stem == "selection_cursor") {
        Picture pic(w, h);
        // The pointer is laid out on a 40 x 24 grid. A dark triangle points right, with a smaller
        // gold triangle inside it.
        pic.FillPolygon({1.0f * w / 40, 3.0f * h / 24, w - 2.0f, h / 2.0f, 1.0f * w / 40, h - 3.0f * h / 24},
                        Rgba {90, 50, 10, 255});
        pic.FillPolygon({5.0f * w / 40, 6.5f * h / 24, w - 9.0f, h / 2.0f, 5.0f * w / 40, h - 6.5f * h / 24},
                        Rgba {255, 215, 60, 255});
        return pic;
    }
    if (stem == "login_caret") {
        return Picture(w, h, Rgba {60, 40, 30, 255});
    }
    if (stem == "stats_spacer") {
        Picture pic(w, h);
        pic.FillGradient(0, 0, w, h, Rgba {200, 160, 120, 255}, Rgba {120, 80, 50, 255});
        return pic;
    }
    if (StartsWith(stem, "bar_decoration")) {
        Picture pic(w, h);
        pic.FillPolygon({w / 2.0f, 0, static_cast<float>(w), h / 2.0f, w / 2.0f, static_cast<float>(h), 0, h / 2.0f},
                        Rgba {235, 190, 60, 255});
        return pic;
    }
    // Scrollbar names mark their ends with capitalised Left, Top, Right or Bottom. A name with
    // none of these is a middle piece with no rounding.
    if (folder == "scrollbars") {
        const bool vertical = Contains(stem, "vertical");
        const int closes = (Contains(stem, "Left") || Contains(stem, "Top")) ? -1
                           : (Contains(stem, "Right") || Contains(stem, "Bottom")) ? 1
                                                                                    : 0;
        return BarPiece(w, h, BarColour(stem), vertical, closes);
    }
    if (folder == "slider") {
        const bool disabled = Contains(stem, "disabled");
        // The knob is a brown ring around a light face, grey when disabled. Every other slider
        // piece is track.
        if (StartsWith(stem, "slider_point")) {
            Picture pic(w, h);
            const Rgba knob = disabled ? Rgba {170, 170, 170, 255} : Rgba {245, 235, 215, 255};
            pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, kFrameBrown);
            pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 3, h / 2.0f - 3, knob);
            return pic;
        }
        // The selected part of the track is green and the rest dark brown. Disabled mixes either
        // 80% toward grey.
        Rgba c = Contains(stem, "selected") ? Rgba {80, 180, 90, 255} : Rgba {90, 70, 55, 255};
        if (disabled) {
            c = Mix(c, Rgba {150, 150, 150, 255}, 0.8f);
        }
        // Slider and loading bar names mark their ends in lower case, unlike the scrollbars'.
        return BarPiece(w, h, c, false, Contains(stem, "left") ? -1 : Contains(stem, "right") ? 1 : 0);
    }
    if (folder == "loading") {
        if (stem == "loading_bar_background") {
            Picture pic = Panel(w, h, Rgba {70, 55, 45, 255}, kFrameBrown);
            return pic;
        }
        // Pieces whose stem ends in "_red" are red; all other loading bar pieces are green.
        const Rgba c = EndsWith(stem, "_red") ? Rgba {210, 50, 45, 255} : Rgba {80, 190, 80, 255};
        return BarPiece(w, h, c, false, Contains(stem, "left") ? -1 : Contains(stem, "right") ? 1 : 0);
    }
    if (StartsWith(stem, "checkbox_")) {
        const bool disabled = Contains(stem, "disabled");
        Picture pic(w, h);
        // A value slider knob is a light pill in a brown rim. Any other checkbox stem is a green
        // track, grey when disabled, labelled ON at the left quarter and OFF at the right.
        if (Contains(stem, "value_slider")) {
            const Rgba knob = disabled ? Rgba {185, 185, 185, 255} : Rgba {250, 240, 220, 255};
            pic.FillRoundRect(0, 0, w, h, h / 2.0f, kFrameBrown);
            pic.FillRoundRect(2, 2, w - 2.0f, h - 2.0f, h / 2.0f - 2, knob);
        } else {
            const Rgba track = disabled ? Rgba {130, 130, 130, 255} : Rgba {80, 160, 80, 255};
            pic.FillRoundRect(0, 0, w, h, h / 2.0f, Shade(track, 0.6f));
            pic.FillRoundRect(2, 2, w - 2.0f, h - 2.0f, h / 2.0f - 2, track);
            pic.Text("ON", w * 0.25f, h / 2.0f, h * 0.5f, kWhite);
            pic.Text("OFF", w * 0.75f, h / 2.0f, h * 0.5f, kWhite);
        }
        return pic;
    }

    // Icons with a shape of their own.
    if (stem == "star_rating_icon") return Star(w, h, true);
    if (stem == "star_rating_empty_icon") return Star(w, h, false);
    if (stem == "timer_icon") return Clock(w, h);
    if (stem == "locked_icon") return Padlock(w, h);
    if (stem == "lumex_token_icon" || stem == "wallet_lumex_token") return Coin(w, h, "L");
    if (stem == "shop_coin_icon") return Coin(w, h, "$");
    // The "done" checks and the GUI's own on/off boxes use the same box: ticked in green, or
    // empty.
    if (stem == "completed_check" || stem == "GUI_checkbox_on_default") {
        return CheckBox(w, h, true, Rgba {50, 150, 60, 255});
    }
    if (stem == "completed_uncheck" || stem == "GUI_checkbox_off_default") {
        return CheckBox(w, h, false, kInk);
    }
    if (stem == "warning_icon" || stem == "disclaimer_icon") {
        Picture pic(w, h);
        pic.FillTriangle(w / 2.0f, h * 0.06f, w * 0.96f, h * 0.92f, w * 0.04f, h * 0.92f, Rgba {120, 70, 10, 255});
        pic.FillTriangle(w / 2.0f, h * 0.16f, w * 0.86f, h * 0.86f, w * 0.14f, h * 0.86f, Rgba {250, 200, 40, 255});
        pic.Text("!", w / 2.0f, h * 0.62f, h * 0.45f, kInk);
        return pic;
    }
    if (stem == "unequip_icon") {
        Picture pic(w, h);
        pic.FillEllipse(w / 2.0f, h / 2.0f, w * 0.45f, h * 0.45f, Rgba {200, 50, 45, 255});
        pic.Line(w * 0.3f, h * 0.3f, w * 0.7f, h * 0.7f, w / 9.0f, kWhite);
        pic.Line(w * 0.7f, h * 0.3f, w * 0.3f, h * 0.7f, w / 9.0f, kWhite);
        return pic;
    }
    if (stem == "hit_chance") {
        Picture pic(w, h);
        pic.StrokeEllipse(w / 2.0f, h / 2.0f, w * 0.42f, h * 0.42f, 2, Rgba {220, 50, 40, 255});
        pic.Line(w / 2.0f, 0, w / 2.0f, static_cast<float>(h), 1.5f, Rgba {220, 50, 40, 255});
        pic.Line(0, h / 2.0f, static_cast<float>(w), h / 2.0f, 1.5f, Rgba {220, 50, 40, 255});
        return pic;
    }
    if (stem == "character_panel_enemy_icon" || stem == "character_panel_friendly_icon") {
        Picture pic(w, h);
        const bool enemy = Contains(stem, "enemy");
        pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 0.5f, h / 2.0f - 0.5f,
                        enemy ? Rgba {210, 50, 45, 255} : Rgba {60, 130, 230, 255});
        pic.FillEllipse(w / 2.0f, h / 2.0f, w / 5.0f, h / 5.0f, kWhite);
        return pic;
    }
    if (stem == "nft_icon" || stem == "recruit_icon") {
        Picture pic(w, h);
        const bool nft = stem == "nft_icon";
        const Rgba c = nft ? Rgba {245, 195, 45, 255} : Rgba {70, 140, 230, 255};
        std::vector<float> hexagon;
        for (int i = 0; i < 6; ++i) {
            hexagon.push_back(w / 2.0f + std::cos(i * 1.0472f) * (w / 2.0f - 1));
            hexagon.push_back(h / 2.0f + std::sin(i * 1.0472f) * (h / 2.0f - 1));
        }
        pic.FillPolygon(hexagon, Shade(c, 0.55f));
        for (size_t i = 0; i < hexagon.size(); ++i) {
            hexagon[i] = (i % 2 ? h : w) / 2.0f + (hexagon[i] - (i % 2 ? h : w) / 2.0f) * 0.8f;
        }
        pic.FillPolygon(hexagon, c);
        pic.Text(nft ? "NFT" : "R", w / 2.0f, h / 2.0f, h * 0.42f, kWhite, true, w - 6.0f);
        return pic;
    }
    if (stem == "multiplayer_wins_icon" || stem == "multiplayer_loses_icon") {
        Picture pic(w, h);
        const bool win = Contains(stem, "wins");
        pic.FillRoundRect(1, 1, w - 1.0f, h - 1.0f, w / 5.0f, win ? Rgba {60, 160, 70, 255} : Rgba {200, 55, 45, 255});
        pic.Text(win ? "W" : "L", w / 2.0f, h / 2.0f, h * 0.6f, kWhite);
        return pic;
    }
    // Length 6 means "tier_" plus one character. "tier_3" takes tiers[2]. An index out of range is
    // clamped to 0..4, but the digit drawn is still the stem's own.
    if (StartsWith(stem, "tier_") && stem.size() == 6) {
        static const Rgba tiers[5] = {{90, 210, 235, 255}, {240, 195, 45, 255}, {190, 195, 205, 255},
                                      {190, 120, 60, 255}, {120, 150, 110, 255}};
        // The colours run from tier 1 to tier 5: light blue, gold, silver, bronze, then a muted
        // green.
        const int tier = std::clamp(stem[5] - '1', 0, 4);
        Picture pic(w, h);
        // Two hexagons: an outer one at 0.55 shade and an inner one 4 px smaller at full colour,
        // with the tier digit on top.
        pic.FillPolygon({w / 2.0f, 1, w - 2.0f, h * 0.25f, w * 0.84f, h * 0.8f, w / 2.0f, h - 1.0f, w * 0.16f, h * 0.8f,
                         2, h * 0.25f},
                        Shade(tiers[tier], 0.55f));
        pic.FillPolygon({w / 2.0f, 5, w - 6.0f, h * 0.28f, w * 0.8f, h * 0.76f, w / 2.0f, h - 5.0f, w * 0.2f, h * 0.76f,
                         6, h * 0.28f},
                        tiers[tier]);
        pic.Text(std::string(1, stem[5]), w / 2.0f, h / 2.0f, h * 0.5f, kInk);
        return pic;
    }
    if (stem == "left_arrow" || stem == "right_arrow" || stem == "class_down_arrow" || stem == "class_right_arrow") {
        Picture pic(w, h);
        // The two class arrows are drawn by hand as a shaft and head. left_arrow and right_arrow
        // use DrawArrow at 90% of the short side.
        const Arrow arrow = Contains(stem, "left") ? Arrow::Left : Contains(stem, "down") ? Arrow::Down : Arrow::Right;
        if (stem == "class_right_arrow") {
            pic.FillRect(2, h * 0.35f, w * 0.7f, h * 0.65f, Rgba {240, 200, 60, 255});
            pic.FillTriangle(w * 0.65f, 1, w - 1.0f, h / 2.0f, w * 0.65f, h - 1.0f, Rgba {240, 200, 60, 255});
        } else if (stem == "class_down_arrow") {
            pic.FillRect(w * 0.3f, 2, w * 0.7f, h * 0.62f, Rgba {240, 200, 60, 255});
            pic.FillTriangle(1, h * 0.55f, w - 1.0f, h * 0.55f, w / 2.0f, h - 1.0f, Rgba {240, 200, 60, 255});
        } else {
            DrawArrow(pic, arrow, w / 2.0f, h / 2.0f, std::min(w, h) * 0.9f, Rgba {240, 200, 60, 255});
        }
        return pic;
    }
    if (StartsWith(stem, "pause_menu_tab_icon_")) {
        static const char* const names[4] = {"GFX", "SND", "PLAY", "PAD"};
        // "pause_menu_tab_icon_" is 20 characters, so stem[20] is the tab digit.
        // "pause_menu_tab_icon_2_Selected" gives tab 1 ("SND"), drawn in the selected colours. The
        // index is clamped to 0..3.
        const int tab = std::clamp(stem[20] - '1', 0, 3);
        const bool selected = EndsWith(stem, "_Selected");
        Picture out(w, h);
        out.FillRoundRect(0, 0, w, h, w / 5.0f, selected ? Rgba {250, 205, 50, 255} : Rgba {110, 90, 70, 255});
        out.FillRoundRect(3, 3, w - 3.0f, h - 3.0f, w / 6.0f, selected ? Rgba {120, 170, 240, 255} : Rgba {150, 130, 110, 255});
        out.Text(names[tab], w / 2.0f, h / 2.0f, h * 0.38f, kWhite, true, w - 8.0f);
        return out;
    }
    if (stem == "wallet_pfp") {
        Picture pic(w, h);
        pic.FillEllipse(w / 2.0f, h / 2.0f, w / 2.0f - 1, h / 2.0f - 1, Rgba {90, 130, 200, 255});
        pic.FillEllipse(w / 2.0f, h * 0.4f, w * 0.18f, h * 0.18f, Rgba {240, 230, 215, 255});
        pic.FillEllipse(w / 2.0f, h * 0.85f, w * 0.32f, h * 0.25f, Rgba {240, 230, 215, 255});
        pic.RoundCorners(w / 2.0f);
        return pic;
    }

    // This runs before the keyed table, so stat icons get pictograms and not lettered badges.
    // "strength_icon" gives stat "strength".
    if (folder == "gui/stats_icons" && EndsWith(stem, "_icon")) {
        return StatIcon(w, h, stem.substr(0, stem.size() - 5));
    }
    // The slot panel's table puts equip_left_hand.png on the right-hand (weaponRight) row and
    // equip_right_hand.png on the left-hand row: each carries the letters of the row it is shown on.
    if (folder == "equipment" && stem == "equip_left_hand") {
        return KeyIcon(w, h, "right_hand", false);
    }
    if (folder == "equipment" && stem == "equip_right_hand") {
        return KeyIcon(w, h, "left_hand", false);
    }
    if (Contains(stem, "tab_backbound")) {
        // Middle pieces are found by "middle". For vertical pieces, "top" marks the start; for
        // horizontal ones, "left_end" does. Any other end piece is the closing end.
        const bool vertical = Contains(stem, "vertical");
        const int end = Contains(stem, "middle") ? 0
                        : vertical             ? (Contains(stem, "top") ? -1 : 1)
                                               : (Contains(stem, "left_end") ? -1 : 1);
        return TabStripPiece(w, h, vertical, end, Contains(stem, "left"));
    }

    // Keyed icons: a badge with a colour and a short text per key.
    const struct {
        const char* folder;
        const char* prefix;
        const char* suffix;
        bool round;
    } keyed[] = {{"gui_icons/elements", "", "_element", true},
                 {"skills/turn_order_icons", "", "", false},
                 {"gui_icons/tile_icons", "tile_icon_", "", false},
                 {"gui_icons/time_icons", "time_icon_", "", true},
                 {"gui/stats_icons", "", "_icon", true},
                 {"equip_change", "", "_tab_icon", false},
                 {"shop", "", "_tab_icon", false},
                 {"equipment", "equip_", "", false},
                 {"equipment", "skills_", "", true},
                 {"skills/misc", "", "", false},
                 {"equipment/icons", "", "", false},
                 {"wallet", "icon_", "", true}};
    // The first row whose folder, prefix and suffix all match wins. The key is what remains
    // between prefix and suffix. In gui_icons/tile_icons, "tile_icon_water" gives key "water". A
    // row with both empty, such as skills/misc, takes every stem of its folder.
    for (const auto& k : keyed) {
        if (folder == k.folder && StartsWith(stem, k.prefix) && EndsWith(stem, k.suffix)) {
            const std::string key =
                stem.substr(std::string(k.prefix).size(), stem.size() - std::string(k.prefix).size() - std::string(k.suffix).size());
            return KeyIcon(w, h, key, k.round);
        }
    }

    // Class pictures.
    if (StartsWith(folder, "2d_classes")) {
        if (StartsWith(stem, "text_")) {
            Picture pic(w, h);
            const std::string name = stem == "text_unknown" ? "???" : Upper(stem.substr(5));
            pic.Text(name, w / 2.0f + 1, h / 2.0f + 1, h * 0.9f, Rgba {0, 0, 0, 170}, true, w - 4.0f);
            pic.Text(name, w / 2.0f, h / 2.0f, h * 0.9f, kWhite, true, w - 4.0f);
            return pic;
        }
        if (StartsWith(stem, "icon_")) {
            const std::string key = stem.substr(5);
            // A folder "2d_classes" plus a separator and a look name, such as "2d_classes/fox",
            // gives the variant after 11 characters. The bare folder has no variant.
            const std::string variant = folder == "2d_classes" ? "" : folder.substr(11);
            return ClassIcon(w, h, key, variant);
        }
    }
    // "unknown_" is 8 characters. It is stripped before hashing so the silhouette has exactly the
    // shape of its known pet.
    if (folder == "pets" && !Contains(stem, "background")) {
        const bool unknown = StartsWith(stem, "unknown_");
        return Pet(w, h, unknown ? stem.substr(8) : stem, unknown);
    }
    if (stem == "controller_guide") {
        return Gamepad(w, h);
    }

    // Titles.
    if (stem == "main_title_background_text" || stem == "HollowmereLogo") {
        Picture pic(w, h);
        const std::string title = stem == "HollowmereLogo" ? "HOLLOWMERE" : "ORVANE";
        const float size = h * 0.55f;
        // Nine copies with offsets of -3, 0 and 3 on each axis draw a thick brown outline. The
        // gold title goes over them.
        for (int dy = -3; dy <= 3; dy += 3) {
            for (int dx = -3; dx <= 3; dx += 3) {
                pic.Text(title, w / 2.0f + dx, h / 2.0f + dy, size, Rgba {70, 35, 15, 255}, true, w - 20.0f);
            }
        }
        pic.Text(title, w / 2.0f, h / 2.0f, size, Rgba {255, 220, 90, 255}, true, w - 20.0f);
        return pic;
    }
    if (stem == "main_title_background") {
        Picture pic(w, h);
        // A brown rim, a blue disc, a gold ring at 80% of the radius and a light six-cornered
        // emblem in the middle.
        const float cx = w / 2.0f, cy = h / 2.0f, r = std::min(w, h) / 2.0f - 2;
        pic.FillEllipse(cx, cy, r, r, Rgba {90, 55, 30, 255});
        pic.FillEllipse(cx, cy, r * 0.92f, r * 0.92f, Rgba {60, 120, 190, 255});
        pic.StrokeEllipse(cx, cy, r * 0.8f, r * 0.8f, r * 0.04f, Rgba {250, 210, 80, 255});
        pic.FillPolygon({cx, cy - r * 0.55f, cx + r * 0.45f, cy - r * 0.3f, cx + r * 0.35f, cy + r * 0.3f, cx,
                         cy + r * 0.6f, cx - r * 0.35f, cy + r * 0.3f, cx - r * 0.45f, cy - r * 0.3f},
                        Rgba {240, 230, 210, 255});
        return pic;
    }

    // Everything else is a framed panel: parchment, tinted per file, with a brown frame; rows of a
    // rarity take its colour, win and loss screens their own.
    Rgba fill = Mix(kParchment, KeyColour(stem), 0.12f);
    Rgba frame = kFrameBrown;
    static const std::pair<const char*, Rgba> rarities[] = {
        {"_starter", {170, 170, 170, 255}}, {"_common", {240, 240, 240, 255}}, {"_uncommon", {110, 200, 110, 255}},
        {"_rare", {100, 150, 235, 255}},    {"_epic", {175, 100, 225, 255}},  {"_legendary", {245, 150, 50, 255}},
        {"_godly", {250, 215, 60, 255}}};
    // The loop does not stop at a match. The fill comes from the last rarity suffix that matches.
    for (const auto& r : rarities) {
        if (EndsWith(stem, r.first)) {
            fill = Mix(kParchment, r.second, 0.6f);
        }
    }
    if (Contains(stem, "selected")) {
        frame = Rgba {230, 170, 40, 255};
        fill = Shade(fill, 1.1f);
    }
    // Win and loss tests come after the rarity and selection tints and replace the fill, but a
    // selected frame stays gold.
    if (Contains(stem, "win")) {
        fill = Mix(kParchment, Rgba {250, 215, 80, 255}, 0.4f);
    } else if (Contains(stem, "lose") || Contains(stem, "locked")) {
        fill = Mix(kParchment, Rgba {120, 40, 40, 255}, 0.5f);
    } else if (stem == "turn_order_item") {
        fill = Rgba {110, 160, 230, 255};
    } else if (stem == "turn_order_item_opponent") {
        fill = Rgba {220, 110, 100, 255};
    }
    // Under 12 px on either side a framed panel has no room. These pieces get a gradient from the
    // fill toward the frame colour instead.
    if (w < 12 || h < 12) {
        Picture pic(w, h);
        pic.FillGradient(0, 0, w, h, Shade(fill, 1.1f), Shade(frame, 1.2f));
        return pic;
    }
    Picture pic = Panel(w, h, fill, frame);
    if (stem == "map_instance_locked") {
        // The padlock is h/2 square, placed with its left edge at w/2 - h/4 and top at h/4, so it
        // is centred both ways. Each pixel is blended in at weight 1.
        const Picture lock = Padlock(h / 2, h / 2);
        for (int y = 0; y < lock.Height(); ++y) {
            for (int x = 0; x < lock.Width(); ++x) {
                const Rgba c = lock.At(x, y);
                pic.Blend(w / 2 - h / 4 + x, h / 4 + y, c, 1.0f);
            }
        }
    } else if (stem == "end_match_exp_box") {
        // The gain ("+28") is written from 64 of the box's 144 px on: the label keeps to the left of it.
        pic.Text("EXP", w * 0.22f, h * 0.3f, h * 0.22f, kInk);
    } else if (stem == "multiplayer_draft_arena" || stem == "multiplayer_extreme_arena") {
        // The draft arena gets a blue "D" emblem and the extreme arena a red "X", both in the
        // upper third of the panel.
        const Rgba emblem = Contains(stem, "draft") ? Rgba {70, 130, 220, 255} : Rgba {210, 70, 50, 255};
        pic.FillEllipse(w / 2.0f, h * 0.3f, w * 0.22f, w * 0.22f, emblem);
        pic.Text(Contains(stem, "draft") ? "D" : "X", w / 2.0f, h * 0.3f, w * 0.22f, kWhite);
    } else if (stem == "multiplayer_open_beta") {
        pic.Text("OPEN BETA", w / 2.0f, h / 2.0f, h * 0.35f, kInk, true, w - 20.0f);
    }
    return pic;
}

bool WriteGuiImages(const std::string& mediaRoot)
{
    // Text is drawn on many images, so without the painter fonts the whole set fails before any
    // file is written.
    if (!LoadPainterFonts()) {
        return false;
    }
    // Running the game's own load and release records every image path it asks for, in the order
    // it loads them. The list can repeat paths, which are skipped below.
    const std::vector<std::string> paths = CollectLoadedImagePaths([](TeskGame& game) {
        game.LoadGuiImages();
        game.ReleaseGuiImages();
    });
    // The size of each file is the largest its loads are drawn at.
    auto table = std::make_unique<GuiImageSet>();
    // A path loaded at several sizes keeps the one with the largest area. Paths missing from the
    // table start at {0, 0}, so their first load always wins.
    std::map<std::string, std::pair<int, int>> sizes;
    for (const GuiImageLoad& load : ListGuiImageLoads(*table)) {
        auto& size = sizes[load.path];
        if (load.width * load.height > size.first * size.second) {
            size = {load.width, load.height};
        }
    }
    const std::string media = "media/";
    std::set<std::string> written;
    bool ok = true;
    for (const std::string& path : paths) {
        // Each path is painted and written once, however often the loader asked for it.
        if (!written.insert(path).second) {
            continue;
        }
        // Only paths under media/ can be mapped into mediaRoot. Any other path is reported and
        // fails the run, while the remaining files are still written.
        if (!StartsWith(path, media)) {
            std::fprintf(stderr, "gui images: unexpected image path %s\n", path.c_str());
            ok = false;
            continue;
        }
        // A collected path the load table has no size for gets a 64 x 64 picture.
        const auto size = sizes.count(path) ? sizes[path] : std::make_pair(64, 64);
        // Godly portraits are tested first because their folder lies inside media/images/.
        // Portrait parts get the path relative to their folder. Any path outside these folders is
        // a flat square of its key colour.
        Picture pic = StartsWith(path, kGodlyFolder)    ? PaintGodlyPortrait(StemOf(path), size.first, size.second)
                      : StartsWith(path, kPortraitFolder) ? PaintPortraitPart(path.substr(std::string(kPortraitFolder).size()),
                                                                              size.first, size.second)
                      : StartsWith(path, kImagesFolder)   ? PaintGuiImage(path.substr(std::string(kImagesFolder).size()),
                                                                          size.first, size.second)
                                                          : Picture(size.first, size.second, KeyColour(path));
        // "media/" is swapped for mediaRoot: "media/images/x.png" is written to
        // <mediaRoot>/images/x.png.
        const std::string target = mediaRoot + "/" + path.substr(media.size());
        const bool tga = EndsWith(path, ".tga");
        // Portrait backgrounds are opaque; the TGA ones carry no alpha channel at all.
        const bool saved = tga ? WriteTga(target, pic.Pixels(), pic.Width(), pic.Height(), false)
                               : WritePng(target, pic.Pixels(), pic.Width(), pic.Height());
        // saved is computed before being combined with ok, so a failed file never stops later
        // files from being written. The result is still false if any write failed.
        ok = saved && ok;
    }
    return ok;
}

} // namespace

// Registers WriteGuiImages under the name "gui_images", the same way the other generators register
// theirs.
ORVANE_MEDIA_GENERATOR("gui_images", WriteGuiImages);
