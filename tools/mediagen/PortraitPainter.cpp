/*
 * Paints stylised portrait layers as separate transparent Pictures, so they can be stacked,
 * choosing what to draw from the part's path below the portrait folder. PaintPortraitPart handles
 * backgrounds, the box frame and outlines itself; every other path goes to PaintPart, which splits
 * the file stem into race, style, colour and variant keys and calls that folder's routine. Shapes
 * are laid out on a 114-unit square, and a Layer multiplies every coordinate by width / 114, so
 * one layout serves every file size. Colours come from fixed tables, with KeyColour as the
 * fallback, so an unknown name still gets a stable colour. Outlines paint the part, dilate it and
 * cache it per part and size.
 */
#include "PortraitPainter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Every part is laid out on a 114 x 114 square (the portrait's own size) and scaled to the file's.
constexpr float kBox = 114.0f;

// The head the layers fit: an ellipse, with the ears beside it and the shoulders below.
constexpr float kHeadX = 57.0f, kHeadY = 54.0f, kHeadRx = 27.0f, kHeadRy = 31.0f;
// The eye centres sit 10 units either side of kHeadX, so each left/right pair of features is
// mirrored about the head's centre line.
constexpr float kEyeY = 53.0f, kLeftEyeX = 47.0f, kRightEyeX = 67.0f;
constexpr float kCapLine = 33.0f;   // hair above this line hides under a hat

// A prefix longer than s makes compare look at all of s, which can't match, so the result is false
// without a length check.
bool StartsWith(const std::string& s, const std::string& prefix)
{
    return s.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The file name without its folder or extension; a dot before the last slash is ignored. Example:
// "eyes/human_blue_p.png" gives "human_blue_p", and "a.b/c" gives "c".
std::string Stem(const std::string& file)
{
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    return file.substr(start, (dot == std::string::npos || dot < start ? file.size() : dot) - start);
}

// Each of the four skin colours is listed under a short key and a long key with the same value, so
// file names using either form resolve.
const std::map<std::string, Rgba>& SkinColours()
{
    static const std::map<std::string, Rgba> colours = {
        {"p", {255, 205, 185, 255}}, {"w", {247, 224, 204, 255}}, {"l", {214, 160, 115, 255}},
        {"d", {138, 90, 60, 255}},   {"pink", {255, 205, 185, 255}}, {"white", {247, 224, 204, 255}},
        {"light_brown", {214, 160, 115, 255}}, {"dark_brown", {138, 90, 60, 255}}};
    return colours;
}

const std::map<std::string, Rgba>& EyeColours()
{
    static const std::map<std::string, Rgba> colours = {{"blue", {50, 110, 225, 255}}, {"green", {50, 165, 75, 255}},
                                                         {"gray", {130, 140, 150, 255}}, {"brown", {115, 70, 35, 255}},
                                                         {"red", {205, 35, 35, 255}}};
    return colours;
}

const std::map<std::string, Rgba>& HairColours()
{
    static const std::map<std::string, Rgba> colours = {
        {"lightbrown", {170, 118, 68, 255}}, {"darkbrown", {98, 60, 30, 255}}, {"black", {32, 30, 36, 255}},
        {"blond", {240, 208, 105, 255}},     {"ginger", {222, 108, 38, 255}},  {"white", {236, 236, 236, 255}},
        {"blue", {58, 108, 222, 255}},       {"green", {58, 168, 78, 255}},    {"purple", {140, 68, 190, 255}}};
    return colours;
}

// Robot colours appear under several spellings ("robot_blue" and "bluerobot") because outline
// files name the ears the second way. Unknown races fall back to a KeyColour hashed from the name.
Rgba RaceColour(const std::string& race)
{
    static const std::map<std::string, Rgba> colours = {
        {"human", {214, 160, 115, 255}}, {"alien", {120, 200, 90, 255}},   {"robot", {112, 150, 210, 255}},
        {"robot_blue", {112, 150, 210, 255}}, {"bluerobot", {112, 150, 210, 255}}, {"robot_red", {210, 90, 80, 255}},
        {"redrobot", {210, 90, 80, 255}}, {"zombie", {128, 168, 118, 255}}, {"skeleton", {236, 234, 222, 255}},
        {"doge", {226, 180, 110, 255}},  {"fox", {236, 128, 48, 255}},     {"dragon", {88, 168, 88, 255}},
        {"mummy", {226, 214, 178, 255}}};
    const auto it = colours.find(race);
    return it == colours.end() ? KeyColour(race) : it->second;
}

// Never fails: a key not in the table gets its own KeyColour, so a misspelt colour still draws,
// just in a hashed colour.
Rgba Lookup(const std::map<std::string, Rgba>& table, const std::string& key)
{
    const auto it = table.find(key);
    return it == table.end() ? KeyColour(key) : it->second;
}

// A painter in portrait units.
struct Layer {
    Picture& pic;
    float s;   // pixels per portrait unit

    void Ellipse(float cx, float cy, float rx, float ry, const Rgba& c) { pic.FillEllipse(cx * s, cy * s, rx * s, ry * s, c); }
    void Ring(float cx, float cy, float rx, float ry, float w, const Rgba& c)
    {
        pic.StrokeEllipse(cx * s, cy * s, rx * s, ry * s, w * s, c);
    }
    void Rect(float x0, float y0, float x1, float y1, float r, const Rgba& c)
    {
        pic.FillRoundRect(x0 * s, y0 * s, x1 * s, y1 * s, r * s, c);
    }
    void Tri(float ax, float ay, float bx, float by, float cx, float cy, const Rgba& c)
    {
        pic.FillTriangle(ax * s, ay * s, bx * s, by * s, cx * s, cy * s, c);
    }
    // Takes the point list by value so scaling it leaves the caller's list unchanged.
    void Poly(std::vector<float> xy, const Rgba& c)
    {
        for (float& v : xy) {
            v *= s;
        }
        pic.FillPolygon(xy, c);
    }
    void Line(float x0, float y0, float x1, float y1, float w, const Rgba& c)
    {
        pic.Line(x0 * s, y0 * s, x1 * s, y1 * s, w * s, c);
    }
    // Clears the pixels for which keep(x, y) (portrait units) is false.
    template <typename Keep>
    void KeepOnly(Keep keep)
    {
        // Tests every pixel centre, converted back to portrait units, and clears the whole picture
        // rather than the last shape. Everything drawn earlier on the layer is cut too, and shapes
        // drawn afterwards aren't.
        for (int y = 0; y < pic.Height(); ++y) {
            for (int x = 0; x < pic.Width(); ++x) {
                if (!keep((x + 0.5f) / s, (y + 0.5f) / s)) {
                    pic.Set(x, y, Rgba {0, 0, 0, 0});
                }
            }
        }
    }
};

// grow adds to both radii in portrait units and a negative value shrinks them. The test is strict,
// so points on the ellipse count as outside.
bool InsideHead(float x, float y, float grow = 0.0f)
{
    const float dx = (x - kHeadX) / (kHeadRx + grow), dy = (y - kHeadY) / (kHeadRy + grow);
    return dx * dx + dy * dy < 1.0f;
}

// ---- human face parts ----

void HumanHead(Layer& l, const Rgba& skin)
{
    // Shapes are painted in order and each blends over the last: skin first, then translucent
    // darker cheeks at alpha 90, then the nose triangle.
    l.Ellipse(kHeadX, kHeadY, kHeadRx, kHeadRy, skin);
    l.Ellipse(kHeadX - 13, 66, 5, 3, WithAlpha(Shade(skin, 0.9f), 90));   // cheeks
    l.Ellipse(kHeadX + 13, 66, 5, 3, WithAlpha(Shade(skin, 0.9f), 90));
    l.Tri(kHeadX, 55, kHeadX - 3, 63, kHeadX + 3, 63, Shade(skin, 0.85f));  // nose
}

void HumanEars(Layer& l, const Rgba& skin)
{
    // One ear is centred on each side of the head ellipse (x 30 and 84), each a lighter outer
    // ellipse with a darker inner one.
    for (float x : {kHeadX - kHeadRx, kHeadX + kHeadRx}) {
        l.Ellipse(x, 56, 6, 9, Shade(skin, 0.95f));
        l.Ellipse(x, 56, 3, 5, Shade(skin, 0.8f));
    }
}

void HumanEyes(Layer& l, const Rgba& iris, const Rgba& skin)
{
    for (float x : {kLeftEyeX, kRightEyeX}) {
        // White of the eye, iris, pupil, then a small highlight up and to the right; the order
        // matters because each covers the one before. The lid line sits just above the white.
        l.Ellipse(x, kEyeY, 6, 4.5f, Rgba {250, 250, 250, 255});
        l.Ellipse(x, kEyeY, 3.5f, 3.5f, iris);
        l.Ellipse(x, kEyeY, 1.6f, 1.6f, Rgba {15, 15, 20, 255});
        l.Ellipse(x + 1.2f, kEyeY - 1.2f, 0.8f, 0.8f, Rgba {255, 255, 255, 255});
        l.Rect(x - 6.5f, kEyeY - 5.5f, x + 6.5f, kEyeY - 4.0f, 0.7f, Shade(skin, 0.7f));   // lid line
    }
}

void HumanBrows(Layer& l, const Rgba& hair, const Rgba& skin)
{
    // The brow is the hair colour darkened to 0.8 and pulled 15% toward the skin; the two quads
    // mirror each other about the face.
    const Rgba brow = Mix(Shade(hair, 0.8f), skin, 0.15f);
    l.Poly({kLeftEyeX - 7, 45, kLeftEyeX + 6, 43, kLeftEyeX + 6, 46, kLeftEyeX - 7, 48}, brow);
    l.Poly({kRightEyeX - 6, 43, kRightEyeX + 7, 45, kRightEyeX + 7, 48, kRightEyeX - 6, 46}, brow);
}

void HumanMouth(Layer& l, const std::string& expression, const Rgba& skin)
{
    const Rgba lips = Mix(skin, Rgba {190, 40, 50, 255}, 0.6f);
    const Rgba inside {90, 20, 25, 255};
    // The expression strings are compared exactly, and any other expression gets the plain closed
    // mouth in the last branch.
    if (expression == "happy") {
        // An open smile: flat along the top, round below, teeth showing.
        l.Poly({kHeadX - 10, 68, kHeadX + 10, 68, kHeadX + 7, 73, kHeadX, 76, kHeadX - 7, 73}, lips);
        // The dark inside is drawn over the lips, then the strip of teeth over its top edge.
        l.Poly({kHeadX - 8, 69, kHeadX + 8, 69, kHeadX + 5.5f, 72.5f, kHeadX, 74.5f, kHeadX - 5.5f, 72.5f}, inside);
        l.Rect(kHeadX - 7, 69, kHeadX + 7, 70.8f, 0.5f, Rgba {255, 255, 255, 255});
    } else if (expression == "angry") {
        l.Poly({kHeadX - 8, 74, kHeadX, 70, kHeadX + 8, 74, kHeadX + 8, 76, kHeadX, 72.5f, kHeadX - 8, 76}, lips);
    } else if (expression == "shocked") {
        l.Ellipse(kHeadX, 72, 5, 6, lips);
        l.Ellipse(kHeadX, 72, 3, 4, inside);
    } else {
        l.Rect(kHeadX - 7, 71, kHeadX + 7, 73.5f, 1.2f, lips);
    }
}

// ---- other races' faces (with forHat the top of the head is left for the hat) ----

void RaceFace(Layer& l, const std::string& key)
{
    // "_for_hat" is 8 characters: with it the race is the rest of the key, and parts that stick up
    // above the head (alien antennae, fox ears) are left out so a hat can sit there.
    const bool forHat = EndsWith(key, "_for_hat");
    const std::string race = forHat ? key.substr(0, key.size() - 8) : key;
    const Rgba c = RaceColour(race);
    const Rgba dark {20, 20, 24, 255};
    // Only the races tested below draw anything, so any other race name, plain "robot" included,
    // leaves the layer empty.
    if (race == "alien") {
        if (!forHat) {
            l.Line(48, 28, 40, 9, 2.5f, Shade(c, 0.8f));
            l.Line(66, 28, 74, 9, 2.5f, Shade(c, 0.8f));
            l.Ellipse(40, 9, 4, 4, Shade(c, 1.2f));
            l.Ellipse(74, 9, 4, 4, Shade(c, 1.2f));
        }
        l.Ellipse(kHeadX, 52, 29, 33, c);
        l.Ellipse(46, 53, 7, 10, dark);
        l.Ellipse(68, 53, 7, 10, dark);
        l.Ellipse(44, 50, 2, 2.5f, Rgba {255, 255, 255, 200});
        l.Ellipse(66, 50, 2, 2.5f, Rgba {255, 255, 255, 200});
        l.Rect(52, 72, 62, 74, 1, Shade(c, 0.55f));
    } else if (race == "robot_blue" || race == "robot_red") {
        l.Rect(31, 24, 83, 84, 8, c);
        l.Rect(36, 28, 78, 33, 2, Shade(c, 1.25f));
        l.Rect(37, 43, 77, 59, 4, dark);
        const Rgba glow = race == "robot_red" ? Rgba {255, 220, 60, 255} : Rgba {90, 240, 255, 255};
        l.Ellipse(48, 51, 4, 4, glow);
        l.Ellipse(66, 51, 4, 4, glow);
        for (int i = 0; i < 4; ++i) {
            l.Rect(45 + 6.5f * i, 68, 49 + 6.5f * i, 77, 1, Shade(c, 0.6f));
        }
    } else if (race == "zombie") {
        l.Ellipse(kHeadX, kHeadY, kHeadRx, kHeadRy, c);
        l.Line(40, 36, 52, 41, 1.5f, Shade(c, 0.5f));
        for (int i = 0; i < 4; ++i) {
            l.Line(42 + 3 * i, 35.5f + 1.2f * i, 43 + 3 * i, 41 + 1.2f * i, 1, Shade(c, 0.5f));
        }
        l.Ellipse(kLeftEyeX, kEyeY, 5, 5, Rgba {240, 240, 200, 255});
        l.Ellipse(kLeftEyeX, kEyeY, 2, 2, dark);
        l.Line(kRightEyeX - 4, kEyeY - 4, kRightEyeX + 4, kEyeY + 4, 2, dark);
        l.Line(kRightEyeX - 4, kEyeY + 4, kRightEyeX + 4, kEyeY - 4, 2, dark);
        l.Poly({47, 72, 67, 72, 64, 76, 50, 76}, Shade(c, 0.45f));
    } else if (race == "skeleton") {
        l.Ellipse(kHeadX, 48, 27, 26, c);
        l.Rect(43, 60, 71, 84, 6, c);
        l.Ellipse(kLeftEyeX, 50, 6, 7, dark);
        l.Ellipse(kRightEyeX, 50, 6, 7, dark);
        l.Tri(kHeadX, 58, kHeadX - 3, 65, kHeadX + 3, 65, dark);
        for (int i = 0; i < 5; ++i) {
            l.Line(47 + 5 * i, 71, 47 + 5 * i, 80, 1.2f, Shade(c, 0.6f));
        }
    } else if (race == "doge") {
        l.Ellipse(kHeadX, 56, 28, 28, c);
        l.Ellipse(kHeadX, 67, 14, 10, Rgba {250, 240, 225, 255});
        l.Ellipse(kHeadX, 62, 4, 3, dark);
        l.Ellipse(46, 50, 3, 3.5f, dark);
        l.Ellipse(68, 50, 3, 3.5f, dark);
        l.Line(kHeadX, 65, kHeadX, 70, 1.2f, dark);
    } else if (race == "fox") {
        if (!forHat) {
            l.Tri(32, 12, 30, 40, 50, 32, c);
            l.Tri(82, 12, 84, 40, 64, 32, c);
            l.Tri(34, 18, 33, 36, 46, 32, Rgba {60, 30, 20, 255});
            l.Tri(80, 18, 81, 36, 68, 32, Rgba {60, 30, 20, 255});
        }
        l.Ellipse(kHeadX, 54, 28, 28, c);
        l.Poly({36, 60, kHeadX, 84, 78, 60, kHeadX, 66}, Rgba {252, 246, 236, 255});
        l.Ellipse(kHeadX, 70, 3.5f, 2.5f, dark);
        l.Ellipse(46, 51, 3, 3.5f, dark);
        l.Ellipse(68, 51, 3, 3.5f, dark);
    } else if (race == "dragon") {
        l.Ellipse(kHeadX, 52, 28, 30, c);
        l.Ellipse(kHeadX, 70, 17, 12, Shade(c, 1.35f));
        l.Ellipse(51, 68, 1.8f, 1.4f, dark);
        l.Ellipse(63, 68, 1.8f, 1.4f, dark);
        l.Ellipse(46, 48, 4, 4, Rgba {250, 220, 40, 255});
        l.Ellipse(68, 48, 4, 4, Rgba {250, 220, 40, 255});
        l.Rect(45.5f, 44.5f, 46.5f, 51.5f, 0.5f, dark);
        l.Rect(67.5f, 44.5f, 68.5f, 51.5f, 0.5f, dark);
        for (int i = 0; i < 3; ++i) {
            l.Tri(44 + 10 * i, 25, 49 + 10 * i, 17, 54 + 10 * i, 25, Shade(c, 0.7f));
        }
    } else if (race == "mummy") {
        l.Ellipse(kHeadX, kHeadY, kHeadRx, kHeadRy, c);
        for (int i = 0; i < 7; ++i) {
            const float y = 30 + 8 * i;
            // i % 2 flips the slant of each bandage strip, so neighbouring strips lean opposite
            // ways across the face.
            l.Line(31, y + (i % 2 ? 2 : -2), 83, y - (i % 2 ? 2 : -2), 1.5f, Shade(c, 0.78f));
        }
        l.Rect(38, 47, 76, 58, 3, Rgba {40, 30, 25, 255});
        l.Ellipse(kLeftEyeX, 52.5f, 2.5f, 2.5f, Rgba {120, 255, 120, 255});
        l.Ellipse(kRightEyeX, 52.5f, 2.5f, 2.5f, Rgba {120, 255, 120, 255});
    } else if (race == "human") {
        HumanHead(l, c);
        HumanEars(l, c);
    }
}

void RaceEars(Layer& l, const std::string& key)
{
    // robot_blue_ears, robot_red_ears, doge_ears, dragon_ears (outlines: bluerobot_ears, ...).
    std::string race = key.substr(0, key.size() - 5);
    if (race == "bluerobot") {
        race = "robot_blue";
    } else if (race == "redrobot") {
        race = "robot_red";
    }
    const Rgba c = RaceColour(race);
    if (race == "doge") {
        l.Poly({31, 30, 44, 34, 36, 62, 24, 58}, Shade(c, 0.7f));
        l.Poly({83, 30, 70, 34, 78, 62, 90, 58}, Shade(c, 0.7f));
    } else if (race == "dragon") {
        l.Tri(30, 40, 14, 30, 30, 58, Shade(c, 0.75f));
        l.Tri(84, 40, 100, 30, 84, 58, Shade(c, 0.75f));
    } else {
        l.Rect(23, 42, 32, 66, 2, Shade(c, 0.75f));
        l.Rect(82, 42, 91, 66, 2, Shade(c, 0.75f));
        l.Ellipse(27.5f, 54, 2, 2, Rgba {230, 230, 235, 255});
        l.Ellipse(86.5f, 54, 2, 2, Rgba {230, 230, 235, 255});
        l.Line(86.5f, 42, 92, 30, 1.5f, Shade(c, 0.6f));
        l.Ellipse(92, 30, 2.5f, 2.5f, Rgba {255, 80, 60, 255});
    }
}

// ---- hair ----

void HairShape(Layer& l, const std::string& style, const Rgba& c)
{
    const Rgba shadow = Shade(c, 0.8f);
    // The skull cap that most styles start from; each style adds its own shapes over or around it.
    auto cap = [&]() { l.Ellipse(kHeadX, 38, 30, 19, c); };
    if (style == "plain") {
        cap();
    } else if (style == "messy") {
        cap();
        for (int i = 0; i < 6; ++i) {
            const float x = 33 + 9.5f * i;
            // Tufts alternate in base height and lean by i % 2 and tip height by i % 3, so the row
            // of points looks uneven.
            l.Tri(x - 5, 26 + (i % 2) * 2, x + 5, 26, x + (i % 2 ? 4 : -3), 12 + (i % 3) * 3, c);
        }
    } else if (style == "receding") {
        l.Ellipse(33, 44, 7, 13, c);
        l.Ellipse(81, 44, 7, 13, c);
    } else if (style == "quiff") {
        cap();
        l.Ellipse(50, 22, 21, 11, c);
        l.Ellipse(44, 20, 10, 6, Shade(c, 1.15f));
    } else if (style == "afro") {
        l.Ellipse(kHeadX, 40, 40, 32, c);
        for (int i = 0; i < 8; ++i) {
            l.Ellipse(26 + 9 * i, 18 + (i % 2) * 5, 4, 4, shadow);
        }
    } else if (style == "spikey") {
        l.Ellipse(kHeadX, 38, 29, 15, c);
        for (int i = 0; i < 5; ++i) {
            const float x = 35 + 11 * i;
            l.Tri(x - 7, 32, x + 7, 32, x + (i - 2) * 2.0f, 6, c);
        }
    } else if (style == "einstein") {
        l.Ellipse(kHeadX, 29, 18, 6, c);
        l.Ellipse(27, 40, 12, 15, c);
        l.Ellipse(87, 40, 12, 15, c);
        l.Ellipse(22, 30, 6, 6, c);
        l.Ellipse(92, 30, 6, 6, c);
    } else if (style == "mohawk") {
        l.Rect(50, 4, 64, 40, 6, c);
        l.Rect(54, 6, 60, 38, 3, Shade(c, 1.2f));
    } else if (style == "backbun") {
        cap();
        l.Ellipse(kHeadX, 15, 11, 10, c);
        l.Ring(kHeadX, 15, 11, 10, 2, shadow);
    } else if (style == "pigtails") {
        cap();
        l.Ellipse(22, 70, 8, 15, c);
        l.Ellipse(92, 70, 8, 15, c);
        l.Rect(18, 54, 26, 58, 1, Rgba {230, 60, 120, 255});
        l.Rect(88, 54, 96, 58, 1, Rgba {230, 60, 120, 255});
    } else if (style == "sidebangs") {
        cap();
        l.Ellipse(43, 43, 17, 8, c);
    } else if (style == "rainbow") {
        const Rgba bands[6] = {{230, 50, 50, 255},  {245, 150, 40, 255}, {245, 225, 60, 255},
                               {70, 190, 80, 255},  {60, 120, 230, 255}, {150, 70, 200, 255}};
        for (int i = 0; i < 6; ++i) {
            // Six ellipses, each smaller and lower than the one before and drawn over it, so each
            // band shows as an arc along the front.
            l.Ellipse(kHeadX, 38 + i * 1.5f, 30 - i * 1.0f, 19 - i * 2.2f, bands[i]);
        }
    }
    // Hair never covers the face: everything inside the head below the hairline goes.
    const float hairline = style == "sidebangs" ? 48.0f : 41.0f;
    // The face cut runs for every style, even an unknown one that drew nothing. Side bangs keep
    // down to 48, so their ellipse spanning y 35..51 loses only its lowest rows. Pigtails at x
    // 14..30 lie outside the head and stay whole.
    l.KeepOnly([&](float x, float y) { return !(y > hairline && InsideHead(x, y)); });
}

// variant: "" (no hat), "cap" (the part that shows under a cap) or "hoodie" (the fringe under a hood).
void Hair(Layer& l, const std::string& style, const std::string& variant, const Rgba& c)
{
    // The face cut inside HairShape runs first, then the variant cut. "cap" keeps only hair below
    // kCapLine, and "hoodie" keeps a fringe band from y 33 to 48 within the head grown by 2 units.
    HairShape(l, style, c);
    if (variant == "cap") {
        l.KeepOnly([](float, float y) { return y > kCapLine; });
    } else if (variant == "hoodie") {
        l.KeepOnly([](float x, float y) { return y > kCapLine && y < 48.0f && InsideHead(x, y, 2.0f); });
    }
}

// ---- hats, headphones, accessories, tops ----

void Dome(Layer& l, const Rgba& c)
{
    // Because KeepOnly clears the whole layer, Dome must come before anything else in a hat; every
    // branch that uses it calls it first.
    l.Ellipse(kHeadX, 32, 31, 20, c);
    l.KeepOnly([](float, float y) { return y < 37.0f; });
}

void Headphones(Layer& l, float earX, float earY, const Rgba& c)
{
    // The band's radii reach from the centre to just past the ear and up to y 12. Example for a
    // human: earX = 30 and earY = 56 give rx = 30 and ry = 44. Only the part above the ears is
    // kept, and the ear pads are drawn after that cut so they survive it.
    l.Ring(kHeadX, earY, kHeadX - earX + 3, earY - 12, 5, c);
    l.KeepOnly([&](float, float y) { return y < earY; });
    l.Rect(earX - 7, earY - 10, earX + 5, earY + 10, 4, Shade(c, 0.6f));
    // The right pad mirrors the left one about kHeadX: 2 * kHeadX - earX is the right ear's x.
    l.Rect(2 * kHeadX - earX - 5, earY - 10, 2 * kHeadX - earX + 7, earY + 10, 4, Shade(c, 0.6f));
}

void Hat(Layer& l, const std::string& hat)
{
    // c is the hashed colour for this hat name, used by the beanie, the plain hoodie and the final
    // branch, which gives any unlisted hat a generic dome with a band.
    const Rgba c = KeyColour(hat);
    const Rgba dark = Shade(c, 0.65f);
    if (hat == "blue_cap" || hat == "white_cap") {
        const Rgba cap = hat == "blue_cap" ? Rgba {50, 90, 210, 255} : Rgba {240, 240, 240, 255};
        Dome(l, cap);
        l.Ellipse(74, 35, 26, 5, Shade(cap, 0.8f));
        l.Ellipse(kHeadX, 13, 3, 3, Shade(cap, 0.7f));
    } else if (hat == "beanie") {
        Dome(l, c);
        l.Rect(26, 28, 88, 37, 3, dark);
        l.Ellipse(kHeadX, 10, 6, 6, Shade(c, 1.3f));
    } else if (hat == "pug") {
        Dome(l, Rgba {210, 175, 120, 255});
        l.Poly({28, 22, 40, 18, 34, 40, 24, 36}, Rgba {60, 45, 35, 255});
        l.Poly({86, 22, 74, 18, 80, 40, 90, 36}, Rgba {60, 45, 35, 255});
        l.Ellipse(50, 24, 2.5f, 2.5f, Rgba {20, 20, 20, 255});
        l.Ellipse(64, 24, 2.5f, 2.5f, Rgba {20, 20, 20, 255});
        l.Ellipse(kHeadX, 30, 6, 4, Rgba {60, 45, 35, 255});
    } else if (hat == "fez") {
        l.Poly({44, 8, 70, 8, 76, 34, 38, 34}, Rgba {190, 30, 40, 255});
        l.Line(kHeadX, 8, 74, 22, 1.5f, Rgba {30, 30, 30, 255});
        l.Ellipse(74, 24, 2.5f, 4, Rgba {240, 200, 50, 255});
    } else if (hat == "arrow") {
        l.Line(14, 26, 100, 22, 2.5f, Rgba {140, 100, 60, 255});
        l.Tri(100, 16, 100, 28, 110, 22, Rgba {170, 170, 180, 255});
        l.Tri(14, 26, 6, 18, 18, 22, Rgba {220, 60, 60, 255});
        l.Tri(14, 26, 6, 32, 18, 28, Rgba {220, 60, 60, 255});
    } else if (hat == "jester") {
        l.Poly({28, 36, 86, 36, 80, 24, 34, 24}, Rgba {220, 60, 60, 255});
        l.Tri(34, 26, 56, 26, 18, 6, Rgba {220, 60, 60, 255});
        l.Tri(46, 26, 68, 26, 57, 2, Rgba {60, 120, 220, 255});
        l.Tri(58, 26, 80, 26, 96, 6, Rgba {240, 200, 50, 255});
        for (float x : {18.0f, 57.0f, 96.0f}) {
            l.Ellipse(x, x == 57.0f ? 4 : 8, 3.5f, 3.5f, Rgba {245, 215, 60, 255});
        }
    } else if (hat == "bunny_ears") {
        for (float x : {44.0f, 70.0f}) {
            l.Ellipse(x, 14, 6.5f, 17, Rgba {250, 250, 250, 255});
            l.Ellipse(x, 15, 3, 12, Rgba {250, 170, 200, 255});
        }
        l.Rect(30, 27, 84, 31, 2, Rgba {250, 250, 250, 255});
    } else if (hat == "cow_horns" || hat == "devil_horns") {
        const Rgba horn = hat == "cow_horns" ? Rgba {240, 235, 215, 255} : Rgba {200, 25, 30, 255};
        l.Poly({34, 30, 42, 28, 30, 8, 24, 12}, horn);
        l.Poly({80, 30, 72, 28, 84, 8, 90, 12}, horn);
    } else if (hat == "crown") {
        const Rgba gold {240, 195, 40, 255};
        l.Poly({34, 36, 80, 36, 80, 16, 34, 16}, gold);
        for (int i = 0; i < 3; ++i) {
            l.Tri(34 + 15.33f * i, 17, 49.33f + 15.33f * i, 17, 41.67f + 15.33f * i, 4, gold);
        }
        l.Ellipse(kHeadX, 26, 3.5f, 3.5f, Rgba {220, 30, 60, 255});
        l.Ellipse(42, 27, 2.5f, 2.5f, Rgba {40, 120, 230, 255});
        l.Ellipse(72, 27, 2.5f, 2.5f, Rgba {40, 120, 230, 255});
    } else if (hat == "headphones") {
        Headphones(l, kHeadX - kHeadRx, 56, Rgba {60, 60, 70, 255});
    } else if (hat == "hoodie" || hat == "ninja_hood" || hat == "white_mage_hat") {
        const Rgba hood = hat == "hoodie" ? c : hat == "ninja_hood" ? Rgba {35, 35, 45, 255} : Rgba {245, 245, 245, 255};
        l.Ring(kHeadX, 52, 38, 43, 12, hood);
        l.Ellipse(kHeadX, 22, 28, 14, hood);
        // Cuts the hood off below y 92 and opens the face: the head shrunk by 1 unit is cleared
        // below y 30, so the face layer shows through.
        l.KeepOnly([](float x, float y) { return y < 92.0f && !(InsideHead(x, y, -1.0f) && y > 30.0f); });
        if (hat == "white_mage_hat") {
            for (int i = 0; i < 5; ++i) {
                l.Tri(22 + 16 * i, 86, 30 + 16 * i, 86, 26 + 16 * i, 78, Rgba {200, 30, 40, 255});
            }
        } else if (hat == "ninja_hood") {
            l.Rect(28, 33, 86, 39, 2, Rgba {180, 30, 30, 255});
        }
    } else if (hat == "black_mage_hat") {
        l.Ellipse(kHeadX, 33, 40, 7, Rgba {40, 50, 110, 255});
        l.Poly({kHeadX - 22, 32, kHeadX + 22, 32, kHeadX + 10, 2, kHeadX - 4, 0}, Rgba {50, 60, 130, 255});
        l.Rect(kHeadX - 21, 26, kHeadX + 21, 31, 1, Rgba {200, 170, 60, 255});
    } else if (hat == "samurai_helmet" || hat == "knight_helm" || hat == "ash_helm") {
        const Rgba metal = hat == "samurai_helmet" ? Rgba {140, 30, 35, 255}
                           : hat == "knight_helm"  ? Rgba {170, 175, 185, 255}
                                                   : Rgba {80, 75, 80, 255};
        Dome(l, metal);
        l.Rect(24, 30, 34, 66, 3, Shade(metal, 0.8f));
        l.Rect(80, 30, 90, 66, 3, Shade(metal, 0.8f));
        if (hat == "samurai_helmet") {
            l.Poly({kHeadX, 16, 40, 2, 44, 2, kHeadX, 12}, Rgba {240, 195, 40, 255});
            l.Poly({kHeadX, 16, 74, 2, 70, 2, kHeadX, 12}, Rgba {240, 195, 40, 255});
        } else if (hat == "knight_helm") {
            l.Rect(kHeadX - 2, 8, kHeadX + 2, 36, 1, Shade(metal, 1.25f));
        } else {
            for (int i = 0; i < 3; ++i) {
                l.Tri(40 + 12 * i, 16, 48 + 12 * i, 16, 44 + 12 * i, 2, Rgba {200, 90, 40, 255});
            }
        }
    } else if (hat == "druid_crown") {
        for (int i = 0; i < 9; ++i) {
            const float x = 28 + 7.25f * i;
            // i / 8 * pi runs from 0 to pi, so the nine leaves rise along an arch: the ends sit at
            // y 31 and the middle leaf at 23.
            l.Ellipse(x, 31 - std::sin(i / 8.0f * 3.14159f) * 8, 5, 3, Rgba {60, 150, 60, 255});
        }
        l.Ellipse(kHeadX, 20, 3, 3, Rgba {230, 60, 80, 255});
    } else if (hat == "bandana") {
        l.Rect(28, 29, 86, 38, 3, Rgba {200, 35, 40, 255});
        l.Tri(84, 32, 100, 26, 98, 40, Rgba {180, 30, 35, 255});
        for (int i = 0; i < 6; ++i) {
            l.Ellipse(34 + 9 * i, 33.5f, 1.2f, 1.2f, Rgba {255, 255, 255, 255});
        }
    } else if (hat == "astro") {
        // A translucent visor (alpha 60) over the whole head, then an opaque rim; the cut at y 90
        // stops the dome just short of the shoulders.
        l.Ellipse(kHeadX, 54, 40, 44, Rgba {180, 220, 255, 60});
        l.Ring(kHeadX, 54, 40, 44, 3, Rgba {210, 235, 255, 255});
        l.Ellipse(40, 30, 5, 9, Rgba {255, 255, 255, 120});
        l.KeepOnly([](float, float y) { return y < 90.0f; });
    } else if (hat == "penguin" || hat == "squirrel") {
        const Rgba body = hat == "penguin" ? Rgba {30, 32, 40, 255} : Rgba {160, 95, 45, 255};
        Dome(l, body);
        if (hat == "penguin") {
            l.Ellipse(kHeadX, 26, 14, 8, Rgba {245, 245, 245, 255});
            l.Tri(kHeadX - 5, 30, kHeadX + 5, 30, kHeadX, 38, Rgba {245, 160, 30, 255});
            l.Ellipse(50, 24, 2, 2, Rgba {10, 10, 10, 255});
            l.Ellipse(64, 24, 2, 2, Rgba {10, 10, 10, 255});
        } else {
            l.Ellipse(34, 14, 6, 8, body);
            l.Ellipse(80, 14, 6, 8, body);
            l.Ellipse(34, 15, 3, 5, Rgba {230, 170, 120, 255});
            l.Ellipse(80, 15, 3, 5, Rgba {230, 170, 120, 255});
        }
    } else {
        Dome(l, c);
        l.Rect(26, 30, 88, 37, 2, dark);
    }
}

// Where each race's ears sit for its headphones.
void RaceHeadphones(Layer& l, const std::string& race)
{
    // Starts at the human ear position and nudges it for a few races; any race not listed keeps
    // the human position.
    float earX = kHeadX - kHeadRx, earY = 56;
    if (race == "doge" || race == "fox") {
        earX -= 1;
        earY = 58;
    } else if (race == "alien") {
        earX -= 2;
        earY = 52;
    } else if (race == "skeleton") {
        earY = 50;
    }
    Headphones(l, earX, earY, Rgba {60, 60, 70, 255});
}

void Accessory(Layer& l, const std::string& key)
{
    const Rgba dark {20, 20, 25, 255};
    // A key not listed below draws nothing.
    if (key == "glasses") {
        l.Ring(kLeftEyeX, kEyeY, 8, 7, 1.8f, dark);
        l.Ring(kRightEyeX, kEyeY, 8, 7, 1.8f, dark);
        l.Line(kLeftEyeX + 8, kEyeY, kRightEyeX - 8, kEyeY, 1.5f, dark);
    } else if (key == "sunglasses") {
        l.Ellipse(kLeftEyeX, kEyeY, 8, 6, Rgba {15, 15, 25, 240});
        l.Ellipse(kRightEyeX, kEyeY, 8, 6, Rgba {15, 15, 25, 240});
        l.Line(kLeftEyeX + 7, kEyeY - 2, kRightEyeX - 7, kEyeY - 2, 2, dark);
        l.Ellipse(kLeftEyeX - 3, kEyeY - 2, 2, 1.2f, Rgba {255, 255, 255, 140});
    } else if (key == "necro_mask") {
        l.Poly({33, 60, 81, 60, 74, 82, kHeadX, 88, 40, 82}, Rgba {70, 40, 90, 255});
        for (int i = 0; i < 5; ++i) {
            l.Line(47 + 5 * i, 66, 47 + 5 * i, 78, 1.5f, Rgba {220, 210, 230, 255});
        }
    } else if (key == "mouse") {
        l.Ellipse(kHeadX, 66, 14, 9, Rgba {170, 170, 180, 255});
        l.Ellipse(kHeadX, 62, 3.5f, 2.5f, Rgba {240, 130, 160, 255});
        for (int side : {-1, 1}) {
            for (int i = 0; i < 3; ++i) {
                // side is -1 for the left whiskers and 1 for the right, and each side fans three
                // lines out from beside the nose.
                l.Line(kHeadX + side * 6, 65 + i * 2, kHeadX + side * 24, 61 + i * 5, 0.8f, dark);
            }
        }
    } else if (key == "smoking") {
        l.Rect(63, 71, 82, 74, 1, Rgba {245, 245, 240, 255});
        l.Rect(80, 71, 83, 74, 1, Rgba {240, 90, 30, 255});
        l.Ellipse(86, 64, 3, 3, Rgba {200, 200, 200, 150});
        l.Ellipse(90, 57, 4, 4, Rgba {200, 200, 200, 110});
        l.Ellipse(93, 49, 5, 5, Rgba {200, 200, 200, 70});
    } else if (key == "wings") {
        const Rgba feather {250, 250, 250, 255};
        for (int side : {-1, 1}) {
            const float root = kHeadX + side * 22;
            l.Poly({root, 40, root + side * 30, 24, root + side * 34, 44, root + side * 26, 70, root, 66}, feather);
            for (int i = 0; i < 3; ++i) {
                l.Line(root + side * 4, 50 + 5 * i, root + side * (30 - 3 * i), 36 + 12 * i, 1, Rgba {200, 205, 215, 255});
            }
        }
    } else if (key == "eye_patch") {
        l.Line(30, 44, 84, 60, 1.5f, dark);
        l.Ellipse(kRightEyeX, kEyeY, 7, 6, dark);
    } else if (key == "monocle") {
        l.Ring(kLeftEyeX, kEyeY, 8, 8, 2, Rgba {235, 190, 40, 255});
        l.Ellipse(kLeftEyeX, kEyeY, 6, 6, Rgba {200, 230, 255, 60});
        l.Line(kLeftEyeX - 6, kEyeY + 6, kLeftEyeX - 10, 86, 1, Rgba {235, 190, 40, 255});
    }
}

// top: the costume key; neck: the colour of the skin or race showing above it.
void Top(Layer& l, const std::string& top, const Rgba& neck)
{
    // The body colour hashes "top_" plus the key while the pattern below hashes the key alone, so
    // colour and pattern vary independently. The body rectangle runs to y 124, past the 114-unit
    // square, so its bottom is clipped and only the rounded shoulders show.
    const Rgba c = KeyColour("top_" + top);
    l.Rect(kHeadX - 8, 80, kHeadX + 8, 96, 3, neck);
    l.Rect(16, 92, 98, 124, 16, c);
    // The V-neck triangle is drawn over the body in the neck colour, then edged with two darker
    // lines.
    l.Poly({kHeadX - 12, 92, kHeadX + 12, 92, kHeadX, 104}, neck);
    l.Line(kHeadX - 12, 92, kHeadX, 104, 2, Shade(c, 0.6f));
    l.Line(kHeadX + 12, 92, kHeadX, 104, 2, Shade(c, 0.6f));
    // One mark per costume so neighbours read apart: stripes, buttons or a badge.
    const int pattern = static_cast<int>(KeyColour(top).r % 3);
    if (pattern == 0) {
        for (int i = 0; i < 3; ++i) {
            l.Rect(20, 106 + 4 * i, 94, 108 + 4 * i, 0, Shade(c, 0.75f));
        }
    } else if (pattern == 1) {
        for (int i = 0; i < 2; ++i) {
            l.Ellipse(kHeadX, 108 + 5 * i, 1.6f, 1.6f, Shade(c, 0.5f));
        }
    } else {
        l.Ellipse(36, 104, 5, 5, Shade(c, 1.35f));
    }
}

// An empty variant gives the "l" skin. A skin key gives that skin, and anything else is treated as
// a race, falling back to a hashed colour.
Rgba NeckFor(const std::string& variant)
{
    if (variant.empty()) {
        return SkinColours().at("l");
    }
    const auto& skins = SkinColours();
    const auto it = skins.find(variant);
    return it != skins.end() ? it->second : RaceColour(variant);
}

// Files for these tops are named <top>_<variant>, where the variant sets the neck colour; other
// tops use the whole stem as the costume and the default neck.
const char* const kTopsWithVariants[] = {"vest", "monk", "dress", "pirate"};

// Paints the part named by its file below the portrait folder (no outline folder).
void PaintPart(Layer& l, const std::string& file)
{
    // Order matters: "faces/human_skin_" and ear files inside faces/ must be tested before the
    // generic faces/ branch. Each substr offset is the length of the prefix it skips, for example
    // 11 for "human_skin_".
    const std::string stem = Stem(file);
    if (StartsWith(file, "faces/human_skin_")) {
        HumanHead(l, Lookup(SkinColours(), stem.substr(11)));
    } else if (StartsWith(file, "faces/") && EndsWith(stem, "_ears")) {
        RaceEars(l, stem);   // the outline folders keep the ears among the faces
    } else if (StartsWith(file, "faces/")) {
        RaceFace(l, stem);
    } else if (StartsWith(file, "ears/human_ear_")) {
        HumanEars(l, Lookup(SkinColours(), stem.substr(10)));
    } else if (StartsWith(file, "ears/")) {
        RaceEars(l, stem);
    } else if (StartsWith(file, "eyes/human_")) {
        // human_<eye>_<skin>
        const std::string rest = stem.substr(6);
        // Cuts at the last underscore: "human_blue_p" gives rest "blue_p", so the eye is "blue"
        // and the skin "p".
        const size_t cut = rest.find_last_of('_');
        const Rgba skin = Lookup(SkinColours(), rest.substr(cut + 1));
        HumanEyes(l, Lookup(EyeColours(), rest.substr(0, cut)), skin);
    } else if (StartsWith(file, "eyebrows/human_eyebrow_")) {
        const std::string rest = stem.substr(14);
        const size_t cut = rest.find_last_of('_');
        HumanBrows(l, Lookup(HairColours(), rest.substr(0, cut)), Lookup(SkinColours(), rest.substr(cut + 1)));
    } else if (StartsWith(file, "mouth/human_")) {
        const std::string rest = stem.substr(6);
        const size_t cut = rest.find_last_of('_');
        HumanMouth(l, rest.substr(0, cut), Lookup(SkinColours(), rest.substr(cut + 1)));
    } else if (StartsWith(file, "hair/")) {
        // <style>[_<colour>][_cap|_hoodie]; outlines name the style alone.
        std::string rest = stem;
        std::string variant;
        // Example: "quiff_blond_cap" loses "_cap" (variant "cap"), leaving "quiff_blond". The
        // style is "quiff", before the first underscore, and the colour is "blond". A stem with no
        // colour part gets dark brown.
        for (const char* v : {"_cap", "_hoodie"}) {
            if (EndsWith(rest, v)) {
                variant = std::string(v).substr(1);
                // Drops the variant and its leading underscore.
                rest = rest.substr(0, rest.size() - variant.size() - 1);
            }
        }
        const size_t cut = rest.find('_');
        const std::string style = rest.substr(0, cut);
        Rgba colour = cut == std::string::npos ? HairColours().at("darkbrown")
                                               : Lookup(HairColours(), rest.substr(cut + 1));
        Hair(l, style, variant, colour);
    } else if (StartsWith(file, "hats/hat_")) {
        Hat(l, stem.substr(4));
    } else if (StartsWith(file, "hats/headphones_")) {
        RaceHeadphones(l, stem.substr(11));
    } else if (StartsWith(file, "accessories/")) {
        Accessory(l, stem);
    } else if (StartsWith(file, "shoulders/")) {
        std::string top = stem;
        std::string variant;
        for (const char* t : kTopsWithVariants) {
            const std::string prefix = std::string(t) + "_";
            // Example: "pirate_p" gives top "pirate" with the "p" skin at the neck.
            if (StartsWith(stem, prefix)) {
                top = t;
                variant = stem.substr(prefix.size());
            }
        }
        Top(l, top, NeckFor(variant));
    }
}

Picture Background(const std::string& key, int w, int h)
{
    static const std::map<std::string, Rgba> flat = {
        {"white", {244, 244, 240, 255}}, {"blue", {70, 120, 220, 255}},   {"red", {215, 70, 70, 255}},
        {"yellow", {245, 215, 80, 255}}, {"green", {90, 185, 100, 255}},  {"purple", {150, 90, 200, 255}},
        {"orange", {240, 150, 60, 255}}, {"teal", {60, 175, 175, 255}}};
    // Starts opaque black so every background is fully opaque, even where a pattern leaves gaps.
    Picture pic(w, h, Rgba {0, 0, 0, 255});
    const auto it = flat.find(key);
    if (it != flat.end()) {
        // Flat colours become a vertical gradient from 15% lighter at the top to 15% darker at the
        // bottom.
        pic.FillGradient(0, 0, w, h, Shade(it->second, 1.15f), Shade(it->second, 0.85f));
        return pic;
    }
    const Rgba rainbow[6] = {{230, 60, 60, 255}, {245, 150, 40, 255}, {245, 225, 70, 255},
                             {80, 190, 90, 255}, {70, 130, 230, 255}, {150, 80, 200, 255}};
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (key == "rainbow_vert" || key == "rainbow_horiz") {
        for (int i = 0; i < 6; ++i) {
            if (key == "rainbow_vert") {
                pic.FillRect(fw * i / 6, 0, fw * (i + 1) / 6, fh, rainbow[i]);
            } else {
                pic.FillRect(0, fh * i / 6, fw, fh * (i + 1) / 6, rainbow[i]);
            }
        }
    } else if (key == "black_white") {
        pic.FillRect(0, 0, fw, fh, Rgba {245, 245, 245, 255});
        // The lower-right half, below the diagonal from top-right to bottom-left, is dark.
        pic.FillTriangle(fw, 0, fw, fh, 0, fh, Rgba {20, 20, 20, 255});
    } else if (key == "lumex_trees") {
        pic.FillGradient(0, 0, fw, fh, Rgba {150, 210, 250, 255}, Rgba {210, 240, 255, 255});
        for (int i = 0; i < 5; ++i) {
            const float x = fw * (0.1f + 0.2f * i);
            pic.FillTriangle(x, fh * 0.35f, x - fw * 0.11f, fh * 0.85f, x + fw * 0.11f, fh * 0.85f, Rgba {40, 130, 60, 255});
            pic.FillRect(x - fw * 0.02f, fh * 0.85f, x + fw * 0.02f, fh, Rgba {110, 70, 40, 255});
        }
    } else if (key == "lumex_cube") {
        pic.FillGradient(0, 0, fw, fh, Rgba {60, 30, 110, 255}, Rgba {20, 10, 50, 255});
        for (int i = 0; i < 3; ++i) {
            const float cx = fw * (0.2f + 0.3f * i), cy = fh * (0.3f + 0.2f * (i % 2)), r = fw * 0.12f;
            pic.FillPolygon({cx, cy - r, cx + r, cy - r / 2, cx, cy, cx - r, cy - r / 2}, Rgba {170, 120, 250, 255});
            pic.FillPolygon({cx - r, cy - r / 2, cx, cy, cx, cy + r, cx - r, cy + r / 2}, Rgba {110, 70, 200, 255});
            pic.FillPolygon({cx, cy, cx + r, cy - r / 2, cx + r, cy + r / 2, cx, cy + r}, Rgba {80, 50, 160, 255});
        }
    } else if (key == "space_1") {
        pic.FillGradient(0, 0, fw, fh, Rgba {10, 10, 35, 255}, Rgba {30, 10, 50, 255});
        // A linear congruential generator with a fixed seed, so the stars land in the same places
        // in every run; each star uses two steps of it, one for x and one for y.
        uint32_t seed = 7;
        for (int i = 0; i < 40; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const float x = (seed >> 8) % 1000 / 1000.0f * fw;
            seed = seed * 1664525u + 1013904223u;
            const float y = (seed >> 8) % 1000 / 1000.0f * fh;
            pic.FillEllipse(x, y, 0.8f + (i % 3) * 0.4f, 0.8f + (i % 3) * 0.4f, Rgba {255, 255, 230, 255});
        }
        pic.FillEllipse(fw * 0.78f, fh * 0.25f, fw * 0.1f, fw * 0.1f, Rgba {220, 120, 80, 255});
    } else if (key == "stripes") {
        for (int i = 0; i < 12; ++i) {
            const Rgba c = i % 2 ? Rgba {250, 220, 90, 255} : Rgba {60, 60, 70, 255};
            // Twelve slanted strips start a full width left of the picture so the slant also
            // covers the left edge; the parts outside the picture are clipped.
            pic.FillPolygon({fw * (i - 6) / 6.0f, fh, fw * (i - 5) / 6.0f, fh, fw * (i + 1) / 6.0f, 0, fw * i / 6.0f, 0},
                            c);
        }
    } else if (key == "green_water") {
        pic.FillGradient(0, 0, fw, fh, Rgba {120, 220, 170, 255}, Rgba {30, 120, 90, 255});
        for (int i = 0; i < 4; ++i) {
            pic.StrokeEllipse(fw * 0.5f, fh * (0.25f + 0.22f * i), fw * 0.7f, fh * 0.08f, 2, Rgba {220, 255, 235, 120});
        }
    } else if (key == "water_bubbles") {
        pic.FillGradient(0, 0, fw, fh, Rgba {80, 170, 240, 255}, Rgba {20, 70, 150, 255});
        for (int i = 0; i < 9; ++i) {
            // Multiplying by 37 and 61 modulo 100 scatters the nine bubbles over the picture in
            // the same positions every run.
            const float x = fw * ((i * 37) % 100) / 100.0f, y = fh * ((i * 61 + 13) % 100) / 100.0f;
            pic.StrokeEllipse(x, y, 3 + i % 4 * 2.0f, 3 + i % 4 * 2.0f, 1.5f, Rgba {230, 245, 255, 200});
        }
    } else if (key == "desert_sky") {
        pic.FillGradient(0, 0, fw, fh * 0.7f, Rgba {250, 170, 90, 255}, Rgba {250, 220, 150, 255});
        pic.FillEllipse(fw * 0.7f, fh * 0.35f, fw * 0.12f, fw * 0.12f, Rgba {255, 240, 170, 255});
        // The dune ellipses are centred at or below the bottom edge, so only their tops show as
        // hills.
        pic.FillEllipse(fw * 0.3f, fh * 1.05f, fw * 0.6f, fh * 0.4f, Rgba {220, 170, 90, 255});
        pic.FillEllipse(fw * 0.9f, fh * 1.1f, fw * 0.5f, fh * 0.4f, Rgba {200, 150, 80, 255});
    } else {
        pic.FillRect(0, 0, fw, fh, KeyColour(key));
    }
    return pic;
}

Rgba OutlineColour(const std::string& folder)
{
    if (folder == "black") {
        return Rgba {0, 0, 0, 255};
    }
    if (folder == "white") {
        return Rgba {255, 255, 255, 255};
    }
    if (folder == "red") {
        return Rgba {190, 20, 30, 255};
    }
    // Any folder other than black, white or red, including the empty folder for files directly in
    // outlines/, is golden.
    return Rgba {238, 190, 40, 255};   // outlines/ itself: golden
}

} // namespace

Picture PaintPortraitPart(const std::string& file, int width, int height)
{
    // The scale comes from the width alone, so parts assume a square picture; the height only
    // sizes the buffer.
    const float scale = width / kBox;
    if (StartsWith(file, "backgrounds/")) {
        std::string key = Stem(file);
        // Strips the 11-character "background_" prefix, so "background_blue" and "blue" give the
        // same background.
        if (StartsWith(key, "background_")) {
            key = key.substr(11);
        }
        return Background(key, width, height);
    }
    if (file == "portrait_box.png") {
        Picture pic(width, height);
        // A thick brown outer frame with rounded corners, then a thin light line just inside it.
        pic.Frame(0, 0, width, height, 4 * scale, 12 * scale, Rgba {110, 70, 40, 255});
        pic.Frame(4 * scale, 4 * scale, width - 4 * scale, height - 4 * scale, 1.5f * scale, 8 * scale,
                  Rgba {240, 210, 160, 255});
        return pic;
    }
    if (StartsWith(file, "outlines/")) {
        // The part's own shape, grown by a few pixels, in the folder's colour.
        std::string rest = file.substr(9);
        std::string folder;
        for (const char* f : {"black/", "white/", "red/"}) {
            if (StartsWith(rest, f)) {
                folder = std::string(f).substr(0, std::string(f).size() - 1);
                rest = rest.substr(std::string(f).size());
            }
        }
        // The four outline folders hold the same shapes: grow each once, colour it four times.
        static std::map<std::string, Picture> grown;
        const std::string key = rest + "@" + std::to_string(width) + "x" + std::to_string(height);
        auto it = grown.find(key);
        if (it == grown.end()) {
            Picture shape(width, height);
            Layer l {shape, scale};
            PaintPart(l, rest);
            // 2.5 units rounded, never below 2 pixels: at 114 pixels wide this gives lround(2.5) =
            // 3, and at 57 pixels it gives 1, raised to 2.
            const int radius = std::max(2, static_cast<int>(std::lround(2.5f * scale)));
            it = grown.emplace(key, GrowOutline(shape, radius, Rgba {255, 255, 255, 255})).first;
        }
        // A copy, so recolouring leaves the cached white shape unchanged.
        Picture outline = it->second;
        const Rgba colour = OutlineColour(folder);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t a = outline.At(x, y).a;
                // Keeps each pixel's alpha and sets the folder colour; fully transparent pixels
                // are set to all zeros.
                outline.Set(x, y, a ? WithAlpha(colour, a) : Rgba {0, 0, 0, 0});
            }
        }
        return outline;
    }
    Picture pic(width, height);
    Layer l {pic, scale};
    PaintPart(l, file);
    return pic;
}

Picture PaintGodlyPortrait(const std::string& id, int width, int height)
{
    const float scale = width / kBox;
    // The hue hashes "godly" plus the id, so each id gets its own stable colour.
    const Rgba hue = KeyColour("godly" + id);
    Picture pic(width, height, Rgba {0, 0, 0, 255});
    pic.FillGradient(0, 0, width, height, Shade(hue, 1.3f), Shade(hue, 0.55f));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays 30 degrees apart, each as long as the picture is wide, start from a point at
        // 45% of the height and run past the edges, where they are clipped.
        const float a = i / 12.0f * 6.2832f;
        pic.Line(width / 2.0f, height * 0.45f, width / 2.0f + std::cos(a) * width, height * 0.45f + std::sin(a) * width,
                 3 * scale, Rgba {255, 240, 180, 60});
    }
    Layer l {pic, scale};
    // The body goes first so the head, features and crown are painted over its neck, all in one
    // fixed skin tone.
    Top(l, "godly", Rgba {255, 215, 150, 255});
    HumanHead(l, Rgba {255, 215, 150, 255});
    HumanEars(l, Rgba {255, 215, 150, 255});
    HumanEyes(l, Rgba {240, 190, 30, 255}, Rgba {255, 215, 150, 255});
    HumanMouth(l, "happy", Rgba {255, 215, 150, 255});
    Hat(l, "crown");
    pic.Frame(0, 0, width, height, 3 * scale, 0, Rgba {240, 195, 40, 255});
    // The "#id" label is shrunk to fit within the width minus 8 pixels; it only appears once
    // LoadPainterFonts has succeeded.
    pic.Text("#" + id, width / 2.0f, height - 9 * scale, 12 * scale, Rgba {255, 255, 255, 255}, true, width - 8.0f);
    return pic;
}
