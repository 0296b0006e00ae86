// The part models of the Kobits: every file the character model's tables name (heads, faces, hair,
// costumes, hats, accessories, held items, companions, floors and scenery) and the race base armour
// models. All character parts share one grid, in cells: x to the character's left, y up, z forward;
// the feet stand on y = -20 and the head ends at y = 17. Each named matrix pivots at its joint (the
// pivot is stored relative to the matrix position). Parts painted at assembly carry the placeholders:
// magenta for skin, main hair shade and iris, cyan for the second hair shade and the eye highlight;
// everything else keeps its own colours, flat, so that faces merge.
#include "MediaGenerator.h"

#include "characters/LumexBuddyParts.h"
#include "render/QbtWriter.h"

#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// An all-zero colour is never stored: Part::Set writes it as 0, the empty cell, so black cannot be
// painted and dark details use kDark and other near-blacks instead.
struct Rgb {
    uint8_t r, g, b;
};

// Head compares a race colour with kSkin using operator== before choosing a muzzle shade, so these
// placeholder values must stay exact.
constexpr Rgb kSkin {255, 0, 255};
constexpr Rgb kSecond {0, 255, 255};
// This is the colour Erase paints; any cell set to it becomes empty, not black.
constexpr Rgb kEmpty {0, 0, 0};
constexpr Rgb kDark {34, 28, 30};
constexpr Rgb kWhite {240, 240, 236};
constexpr Rgb kGold {236, 190, 60};
constexpr Rgb kSteel {170, 176, 188};
constexpr Rgb kBrown {120, 78, 44};
constexpr Rgb kMouth {128, 40, 44};

bool operator==(Rgb a, Rgb b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Blends a toward b linearly and rounds each channel to the nearest integer. Every call here
// passes t between 0.1 and 0.5, which keeps each result within 0..255.
Rgb Mix(Rgb a, Rgb b, float t)
{
    // Example: Darker(kBrown) with t 0.25 turns 120 into 90 and 44 into 33. It turns 78 into 58.5,
    // which lround makes 59.
    auto m = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb Darker(Rgb c, float t = 0.25f)
{
    return Mix(c, {0, 0, 0}, t);
}

// Blends toward white. Lighter({60,60,60}) gives 60 + 195 × 0.25 = 108.75, rounded to 109 on each
// channel.
Rgb Lighter(Rgb c, float t = 0.25f)
{
    return Mix(c, {255, 255, 255}, t);
}

// Flat colours: faces of one colour merge into few quads, so the parts mesh and load fast.
uint32_t CellColour(Rgb c)
{
    // Packs alpha 0xFF into the top byte, then blue, green and red, with red in the lowest byte.
    // kSkin becomes 0xFFFF00FF and kSecond becomes 0xFFFFFF00.
    return 0xFF000000u | (uint32_t(c.b) << 16) | (uint32_t(c.g) << 8) | c.r;
}

// One matrix, drawn in the shared grid's coordinates (boxes are clipped to it).
class Part {
public:
    // The box covers cells from lo up to but not including hi, so hi must exceed lo on every axis.
    // The joint is given in grid coordinates and stored relative to lo: Body, with lo (-6,-7,-3)
    // and joint (-0.5,-7.5,-0.5), gets pivot (5.5,-0.5,2.5). Every cell starts at 0, which is
    // empty.
    Part(const std::string& name, glm::ivec3 lo, glm::ivec3 hi, glm::vec3 joint)
    {
        node.type = QBT_NODE_TYPE__MATRIX;
        node.name = name;
        node.position = lo;
        node.size = glm::uvec3(hi - lo);
        node.pivot = joint - glm::vec3(lo);
        node.colours.assign(static_cast<size_t>(node.size.x) * node.size.y * node.size.z, 0u);
    }

    // Cells [a, b) in grid coordinates.
    Part& Box(glm::ivec3 a, glm::ivec3 b, Rgb c)
    {
        // Intersects the requested box with the matrix, so callers may draw past its edges and
        // only the overlap is written. An empty overlap writes nothing.
        const glm::ivec3 lo = glm::max(a, node.position);
        const glm::ivec3 hi = glm::min(b, node.position + glm::ivec3(node.size));
        for (int z = lo.z; z < hi.z; ++z) {
            for (int y = lo.y; y < hi.y; ++y) {
                for (int x = lo.x; x < hi.x; ++x) {
                    Set(x, y, z, c);
                }
            }
        }
        // Returns the part so that calls chain. Later boxes overwrite earlier ones, which is how
        // details are layered over a fill.
        return *this;
    }
    Part& Fill(Rgb c) { return Box(Lo(), Hi(), c); }
    glm::ivec3 Lo() const { return node.position; }
    glm::ivec3 Hi() const { return node.position + glm::ivec3(node.size); }
    Part& Erase(glm::ivec3 a, glm::ivec3 b) { return Box(a, b, kEmpty); }
    void Set(int x, int y, int z, Rgb c)
    {
        // Converts grid coordinates to local ones. A cell outside the matrix is skipped without
        // error, and Box relies on this same clipping.
        const glm::ivec3 l = glm::ivec3(x, y, z) - node.position;
        if (l.x < 0 || l.y < 0 || l.z < 0 || l.x >= int(node.size.x) || l.y >= int(node.size.y) ||
            l.z >= int(node.size.z)) {
            return;
        }
        const bool empty = c.r == 0 && c.g == 0 && c.b == 0;
        // Cells are stored with x varying fastest, then y, then z. Cropped reads them back with
        // the same formula.
        node.colours[l.x + node.size.x * (l.y + node.size.y * l.z)] = empty ? 0u : CellColour(c);
    }
    // Clears the four vertical edges of the whole matrix: rounder heads and bodies.
    Part& RoundEdges()
    {
        const glm::ivec3 lo = node.position;
        // Here hi is the last cell, not one past it, so the loops reach the four corner columns of
        // the xz footprint and clear each over its full height. Callers round after Fill and
        // before painting front details, so the details stay intact.
        const glm::ivec3 hi = lo + glm::ivec3(node.size) - 1;
        for (int x : {lo.x, hi.x}) {
            for (int z : {lo.z, hi.z}) {
                Box({x, lo.y, z}, {x + 1, hi.y + 1, z + 1}, kEmpty);
            }
        }
        return *this;
    }

    // Shrinks the matrix to its solid cells (one empty cell when it has none); the joint stays put.
    QbtNodeDescription Cropped() const
    {
        glm::ivec3 lo(INT32_MAX);
        glm::ivec3 hi(INT32_MIN);
        for (uint32_t z = 0; z < node.size.z; ++z) {
            for (uint32_t y = 0; y < node.size.y; ++y) {
                for (uint32_t x = 0; x < node.size.x; ++x) {
                    if (node.colours[x + node.size.x * (y + node.size.y * z)] != 0) {
                        lo = glm::min(lo, glm::ivec3(x, y, z));
                        hi = glm::max(hi, glm::ivec3(x, y, z));
                    }
                }
            }
        }
        QbtNodeDescription out = node;
        // If lo.x is still above hi.x, no solid cell was found. The part then keeps its position
        // and pivot and becomes one empty cell, so a blank matrix, such as a tailless companion's
        // Tail, is still written.
        if (lo.x > hi.x) {
            out.size = glm::uvec3(1);
            out.colours.assign(1, 0u);
            return out;
        }
        // Example: human_ears1 fills local x 2 and 17, y 2..5 and z 2..4 of the Ears matrix at
        // (-10,6,-3). The crop gives size (16,4,3), position (-8,8,-1) and pivot (10,2,3) −
        // (2,2,2) = (8,0,1), so position plus pivot is still the joint (0,8,0).
        out.size = glm::uvec3(hi - lo + 1);
        out.position = node.position + lo;
        out.pivot = node.pivot - glm::vec3(lo);
        out.colours.clear();
        for (int z = lo.z; z <= hi.z; ++z) {
            for (int y = lo.y; y <= hi.y; ++y) {
                for (int x = lo.x; x <= hi.x; ++x) {
                    out.colours.push_back(node.colours[x + node.size.x * (y + node.size.y * z)]);
                }
            }
        }
        return out;
    }

    QbtNodeDescription node;
};

using Model = std::vector<Part>;

// Builds one model node whose children are the cropped parts, in Model order. The matrices
// therefore appear in the file in the order the builder pushed them.
bool WriteModel(const std::string& root, const std::string& path, const Model& parts)
{
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.name = "Root";
    for (const Part& p : parts) {
        file.root.children.push_back(p.Cropped());
    }
    // Drops the first six characters, the length of "media/", and writes the file under root.
    // Every path passed in is expected to start with that prefix.
    return WriteQbtFile(root + "/" + path.substr(std::string("media/").size()), file);
}

// Tests for a substring, not equality. "mage" also matches "mage_white", so every chain of Has
// checks depends on the order of its tests.
bool Has(const std::string& name, const char* fragment)
{
    return name.find(fragment) != std::string::npos;
}

// Computes a 32-bit xor-then-multiply hash over the name's bytes. The same name always gives the
// same derived colour, so regenerated models do not change.
uint32_t NameHash(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (char c : name) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return h;
}

// ---- costumes -------------------------------------------------------------------------------------

struct Palette {
    // Holds three colour roles: the cloth fill (main), the trim used for seams, belts and feet
    // (second), and small highlights such as collars, buckles, hems and crosses (accent).
    Rgb main;
    Rgb second;
    Rgb accent;
};

// Returns the first table entry whose fragment appears anywhere in the name. When none matches, it
// derives a colour from the name's hash.
Palette CostumePalette(const std::string& name)
{
    // A fragment that contains another must come first, because the first match wins: mage_white
    // before mage, dragon2 before dragon, robot_red and robot_yellow before robot.
    static const std::vector<std::pair<const char*, Palette>> named = {
        {"male1", {{70, 110, 190}, {40, 52, 80}, {200, 200, 210}}},
        {"male2", {{190, 70, 60}, {60, 60, 70}, {230, 220, 200}}},
        {"male3", {{80, 150, 90}, {92, 72, 52}, {230, 230, 230}}},
        {"tshirt", {{240, 200, 60}, {60, 90, 150}, {250, 250, 250}}},
        {"shorts", {{60, 90, 150}, {50, 50, 60}, {250, 250, 250}}},
        {"astro", {{236, 236, 240}, {90, 120, 200}, {230, 120, 40}}},
        {"science", {{244, 244, 246}, {80, 90, 110}, {90, 170, 210}}},
        {"jester", {{200, 40, 60}, {240, 200, 40}, {60, 60, 160}}},
        {"knight", {{160, 168, 182}, {110, 116, 130}, {200, 60, 60}}},
        {"ash", {{64, 60, 66}, {40, 36, 40}, {200, 90, 40}}},
        {"paladin", {{232, 230, 220}, {220, 180, 70}, {80, 110, 200}}},
        {"priest", {{244, 240, 230}, {220, 180, 70}, {200, 60, 60}}},
        {"monk", {{230, 130, 40}, {150, 60, 30}, {240, 220, 150}}},
        {"ninja", {{40, 40, 48}, {70, 70, 84}, {200, 40, 40}}},
        {"necromancer", {{70, 40, 100}, {30, 24, 40}, {140, 220, 120}}},
        {"druid", {{70, 120, 60}, {110, 80, 50}, {210, 200, 120}}},
        {"mage_white", {{240, 240, 244}, {200, 60, 70}, {220, 180, 70}}},
        {"mage", {{50, 70, 170}, {30, 40, 100}, {220, 180, 70}}},
        {"female1", {{210, 90, 150}, {240, 200, 220}, {250, 250, 250}}},
        {"penguin", {{36, 38, 48}, {244, 244, 244}, {240, 160, 40}}},
        {"squirrel", {{170, 100, 50}, {230, 190, 150}, {110, 60, 30}}},
        {"dragon2", {{180, 40, 40}, {240, 190, 120}, {90, 20, 20}}},
        {"dragon", {{40, 130, 60}, {220, 200, 120}, {20, 80, 40}}},
        {"blacksmith", {{110, 70, 40}, {70, 70, 76}, {180, 140, 90}}},
        {"pirate2", {{40, 40, 50}, {200, 170, 60}, {230, 230, 230}}},
        {"pirate", {{170, 30, 40}, {40, 40, 50}, {230, 230, 230}}},
        {"samurai", {{160, 30, 36}, {40, 40, 48}, {220, 180, 70}}},
        {"skeleton2", {{210, 206, 190}, {90, 80, 70}, {60, 60, 60}}},
        {"skeleton", {{238, 238, 228}, {100, 96, 90}, {60, 60, 60}}},
        {"zombie2", {{90, 70, 60}, {60, 80, 50}, {140, 40, 40}}},
        {"zombie", {{100, 110, 140}, {80, 60, 50}, {140, 40, 40}}},
        {"robot_red", {{156, 30, 43}, {90, 90, 100}, {250, 200, 60}}},
        {"robot_yellow", {{244, 207, 115}, {90, 90, 100}, {60, 160, 220}}},
        {"robot", {{109, 175, 221}, {90, 90, 100}, {250, 200, 60}}},
        {"chubbie", {{240, 150, 60}, {90, 60, 40}, {250, 240, 200}}},
        {"mummy", {{220, 210, 180}, {170, 160, 130}, {64, 98, 45}}},
        {"fox", {{210, 110, 40}, {250, 240, 230}, {60, 40, 30}}},
        {"gemini", {{200, 206, 220}, {120, 130, 160}, {120, 200, 250}}},
        {"alien", {{90, 200, 120}, {40, 60, 70}, {200, 240, 90}}},
    };
    for (const auto& [fragment, palette] : named) {
        if (Has(name, fragment)) {
            return palette;
        }
    }
    // An unlisted name gets a main colour with each channel set to 60 + a hash byte modulo 150, so
    // between 60 and 209. It sits over a fixed dark trim and a light accent.
    const uint32_t h = NameHash(name);
    return {{uint8_t(60 + h % 150), uint8_t(60 + (h >> 8) % 150), uint8_t(60 + (h >> 16) % 150)},
            {50, 50, 60},
            {230, 230, 230}};
}

// Costumes whose arms are bare from the elbow, and those whose hands wear gloves.
bool BareArms(const std::string& n)
{
    // Matching costumes get skin on the lower four of the seven shoulder rows. Hands stay skin
    // unless Gloved also matches.
    return Has(n, "tshirt") || Has(n, "female1") || Has(n, "monk") || Has(n, "chubbie") || Has(n, "blacksmith");
}
bool Gloved(const std::string& n)
{
    return Has(n, "knight") || Has(n, "ash") || Has(n, "paladin") || Has(n, "astro") || Has(n, "samurai");
}
// Only the legs read this; a match gives an accent hem on the lowest leg row. Because Has tests
// substrings, "mage" here also catches mage_white.
bool LongRobe(const std::string& n)
{
    return Has(n, "priest") || Has(n, "mage") || Has(n, "necromancer") || Has(n, "druid");
}

// The box and joint of each named body matrix in the shared grid (joints on cell faces).
Part BodyMatrix(const std::string& m)
{
    // Each branch returns a fresh, empty Part for the caller to fill and paint. Matrices whose
    // names start with Left sit at positive x, the character's left.
    if (m == "Body") {
        return Part(m, {-6, -7, -3}, {6, 4, 3}, {-0.5f, -7.5f, -0.5f});
    }
    if (m == "Waist") {
        return Part(m, {-6, -11, -3}, {6, -7, 3}, {-0.5f, -7.5f, -0.5f});
    }
    // rfind from position 0 can only match at the start of the string, so this is a prefix test
    // for "Left".
    const bool left = m.rfind("Left", 0) == 0;
    if (Has(m, "Shoulder")) {
        // Shoulders are four cells wide and seven tall, with joints at y 2.5. They sit beside the
        // body's x -6..5: the left one at x 6..9, the right at x -10..-7.
        const int x0 = left ? 6 : -10;
        return Part(m, {x0, -3, -2}, {x0 + 4, 4, 2}, {left ? 5.5f : -6.5f, 2.5f, -0.5f});
    }
    // Hands hang straight below the shoulders, over y -7..-4, and are jointed at their top. The
    // left joint is at x 7.5 and the right at -8.5.
    if (Has(m, "Hand")) {
        const int x0 = left ? 6 : -10;
        return Part(m, {x0, -7, -2}, {x0 + 4, -3, 2}, {x0 + 1.5f, -3.5f, -0.5f});
    }
    // Legs and feet use x 1..4 on the left and x -5..-2 on the right, inside the body's width.
    const int x0 = left ? 1 : -5;
    if (Has(m, "Leg")) {
        return Part(m, {x0, -17, -2}, {x0 + 4, -11, 2}, {x0 + 1.5f, -11.5f, -0.5f});
    }
    // Any name not matched above becomes a foot box. Feet reach z 3, two cells further forward
    // than the legs.
    return Part(m, {x0, -20, -2}, {x0 + 4, -17, 4}, {x0 + 1.5f, -17.5f, -0.5f});   // a foot
}

Model BodyTop(const std::string& name)
{
    // Builds the torso, both shoulders and both hands from one palette. Each part is copied into
    // the Model when it is pushed.
    const Palette p = CostumePalette(name);
    Part body = BodyMatrix("Body");
    // Fill, then round, then paint. The collar, seam, cross, ribs, apron and panels all lie within
    // x -5..4 on the z = 2 front layer, clear of the corner columns that RoundEdges removes.
    body.Fill(p.main).RoundEdges();
    body.Box({-2, 2, 2}, {2, 4, 3}, p.accent);     // collar
    body.Box({-1, -6, 2}, {1, 2, 3}, p.second);    // front seam
    if (Has(name, "paladin") || Has(name, "priest")) {
        body.Box({-1, -4, 2}, {1, 1, 3}, p.accent).Box({-3, -2, 2}, {3, -1, 3}, p.accent);   // cross
    }
    if (Has(name, "skeleton")) {
        // Ribs sit on rows -6, -4, -2, 0 and 2, with the main colour showing between them.
        for (int y = -6; y < 3; y += 2) {
            body.Box({-5, y, 2}, {5, y + 1, 3}, p.second);   // ribs
        }
    }
    if (Has(name, "blacksmith")) {
        body.Box({-4, -7, 2}, {4, 3, 3}, p.second);   // apron
    }
    if (Has(name, "robot") || Has(name, "astro") || Has(name, "gemini") || Has(name, "alien")) {
        body.Box({-3, -3, 2}, {3, 1, 3}, p.accent);   // chest panel
    }
    Model model {body};
    for (const char* m : {"Left_Shoulder", "Right_Shoulder"}) {
        Part arm = BodyMatrix(m);
        // The top row (y 3) is a shade darker to mark the shoulder.
        arm.Fill(p.main).Box({arm.Lo().x, 3, -2}, {arm.Hi().x, 4, 2}, Darker(p.main, 0.15f));
        if (BareArms(name)) {
            // Repaints rows -3..0, the lower four of seven, in skin for a bare forearm.
            arm.Box(arm.Lo(), {arm.Hi().x, 1, 2}, kSkin);
        }
        model.push_back(arm);
    }
    for (const char* m : {"Left_Hand", "Right_Hand"}) {
        model.push_back(BodyMatrix(m).Fill(Gloved(name) ? p.second : kSkin));
    }
    return model;
}

Model BodyBottom(const std::string& name)
{
    const Palette p = CostumePalette(name);
    // female1 also counts as wearing shorts here, and as bare-armed in BodyTop.
    const bool shorts = Has(name, "shorts") || Has(name, "female1");
    Model model;
    for (const char* m : {"Left_Leg", "Right_Leg"}) {
        Part leg = BodyMatrix(m);
        leg.Fill(p.main);
        if (shorts) {
            // Leg rows run from -17 to -12. Shorts leave rows -17..-14 bare, torn trousers leave
            // rows -17..-16, and a robe hem covers only row -17. Only the first matching branch
            // applies.
            leg.Box(leg.Lo(), {leg.Hi().x, -13, 2}, kSkin);
        } else if (Has(name, "skeleton") || Has(name, "zombie")) {
            leg.Box(leg.Lo(), {leg.Hi().x, -15, 2}, kSkin);   // torn trousers
        } else if (LongRobe(name)) {
            leg.Box(leg.Lo(), {leg.Hi().x, -16, 2}, p.accent);   // the robe's hem
        }
        model.push_back(leg);
    }
    Part waist = BodyMatrix("Waist");
    waist.Fill(p.main).RoundEdges();
    // The belt is the waist's top row, y -8, just under the body's lowest row at -7. It spans the
    // full box, so it repaints the corners that RoundEdges cleared on that row.
    waist.Box({-6, -8, -3}, {6, -7, 3}, p.second);   // belt
    waist.Box({-1, -8, 2}, {1, -7, 3}, p.accent);    // buckle
    model.push_back(waist);
    for (const char* m : {"Left_Foot", "Right_Foot"}) {
        Part foot = BodyMatrix(m);
        // Mummy feet keep the wrapping colour; all other feet use the trim darkened by a tenth.
        foot.Fill(Has(name, "mummy") ? p.main : Darker(p.second, 0.1f));
        // The sole is the bottom row, y -20, across the foot's full depth.
        foot.Box(foot.Lo(), {foot.Hi().x, -19, 4}, Darker(p.second, 0.4f));   // sole
        model.push_back(foot);
    }
    return model;
}

// The race's bare body, hands or feet, in the rows of the armour exchange: skin for the skin
// operation to paint, grey shorts at the waist.
Model BaseArmour(const std::string& name, const std::vector<std::string>& matrices)
{
    // Builds one part per listed matrix name, each placed by BodyMatrix. A name that BodyMatrix
    // does not know becomes a foot box.
    Model model;
    for (const std::string& m : matrices) {
        Part part = BodyMatrix(m);
        part.Fill(m == "Waist" ? Rgb {96, 96, 104} : kSkin);
        if (m == "Body" || m == "Waist") {
            part.RoundEdges();
        }
        if (Has(m, "Foot") && Has(name, "robot")) {
            part.Box(part.Lo(), {part.Hi().x, -19, 4}, {80, 80, 90});
        }
        model.push_back(part);
    }
    return model;
}

// ---- head and face ---------------------------------------------------------------------------------

// The head box: x -7..6, y 4..16, z -6..6; its face is the z = 6 layer.
Part HeadBox(Rgb colour)
{
    // The joint at (-0.5,3.5,-0.5) lies on the boundary between the head's bottom row and the
    // body's top row, at the centre of the footprint.
    Part head("Head", {-7, 4, -6}, {7, 17, 7}, {-0.5f, 3.5f, -0.5f});
    head.Fill(colour).RoundEdges();
    return head;
}

struct RaceHead {
    const char* name;
    Rgb colour;
    Rgb feature;
};

Model Head(const std::string& name)
{
    // Names are compared exactly. dragon_head2 uses the skin placeholder, so the whole head takes
    // the painted colour.
    static const std::vector<RaceHead> races = {
        {"ape_head1", {88, 84, 78}, {170, 150, 128}},     {"alien_head1", {114, 205, 16}, {60, 120, 10}},
        {"alien_head2", {140, 0, 116}, {200, 120, 190}},  {"robot_head1", {109, 175, 221}, {40, 50, 70}},
        {"robot_head2", {156, 30, 43}, {40, 40, 50}},     {"robot_head3", {244, 207, 115}, {50, 50, 60}},
        {"zombie_head1", {146, 182, 95}, {100, 130, 70}}, {"zombie_head2", {146, 182, 95}, {150, 60, 60}},
        {"skeleton_head1", {238, 238, 238}, {170, 170, 160}}, {"skeleton_head2", {226, 222, 206}, {90, 80, 70}},
        {"doge_head1", {196, 173, 88}, {244, 236, 214}},  {"fox_head1", {124, 79, 14}, {244, 236, 224}},
        {"fox_head2", {44, 116, 160}, {224, 236, 244}},   {"dragon_head1", {13, 111, 34}, {228, 214, 170}},
        {"dragon_head2", kSkin, {40, 40, 44}},            {"mummy_head1", {64, 98, 45}, {222, 212, 184}},
    };
    for (const RaceHead& race : races) {
        // Only an exact match uses a race head; every other name falls through to the human head
        // below.
        if (name != race.name) {
            continue;
        }
        Part head = HeadBox(race.colour);
        // Ape, doge and fox share a muzzle: a 6 × 4 patch on the face layer at the bottom of the
        // head, with a dark nose two cells wide on its top row.
        if (Has(name, "ape") || Has(name, "doge") || Has(name, "fox")) {
            head.Box({-3, 4, 6}, {3, 8, 7}, race.feature);   // muzzle
            head.Box({-1, 7, 6}, {1, 8, 7}, kDark);          // nose tip
        } else if (Has(name, "robot")) {
            head.Box({-5, 6, 6}, {5, 14, 7}, race.feature);   // face screen
        } else if (Has(name, "alien")) {
            head.Box({-1, 16, -1}, {1, 17, 1}, race.feature);
        } else if (Has(name, "zombie")) {
            head.Box({-7, 12, 2}, {-4, 15, 7}, race.feature);   // patch
        } else if (Has(name, "skeleton")) {
            head.Box({-2, 4, 6}, {2, 6, 7}, race.feature);      // jaw line
        } else if (Has(name, "dragon")) {
            // Lighter(kSkin) would give 255,64,255, which is not the placeholder. So for the
            // skin-coloured head a grey is lightened instead, giving 109 on each channel.
            head.Box({-3, 4, 6}, {3, 7, 7}, Lighter(race.colour == kSkin ? Rgb {60, 60, 60} : race.colour));
        } else if (Has(name, "mummy")) {
            // The bands cover rows 5–6, 8–9, 11–12 and 14–15 at full width and depth. Rows 4, 7,
            // 10, 13 and 16 keep the head colour.
            for (int y = 5; y < 17; y += 3) {
                head.Box({-7, y, -6}, {7, y + 2, 7}, race.feature);   // bandages
            }
        }
        return {head};
    }
    // Human faces: skin all over, with a headband for the blacksmith and a brow star for the gemini.
    Part head = HeadBox(kSkin);
    if (Has(name, "blacksmith")) {
        // The headband is the full-width row y 14, which repaints the corner columns that
        // RoundEdges cleared on that row.
        head.Box({-7, 14, -6}, {7, 15, 7}, {150, 40, 36});
        // The beard covers the two lowest face rows, y 4..5, inset by one cell on each side.
        head.Box({-6, 4, 6}, {6, 6, 7}, {92, 60, 36});   // beard
    } else if (Has(name, "gemini")) {
        head.Box({-1, 14, 6}, {1, 16, 7}, {200, 220, 250});
    }
    return {head};
}

// Eyes sit on the face: left eye x 1..2, right eye x -3..-2, y 9..11, one cell in front (z 7).
Model Eyes(const std::string& name)
{
    // Drawn on the single layer z 7, over x -4..3 and y 8..13. WriteModel later crops the matrix
    // to the cells actually drawn.
    Part eyes("Eyes", {-4, 8, 7}, {4, 14, 8}, {0.0f, 8.0f, 7.0f});
    auto both = [&](int y0, int y1, Rgb c) {
        eyes.Box({1, y0, 7}, {3, y1, 8}, c);
        eyes.Box({-3, y0, 7}, {-1, y1, 8}, c);
    };
    if (Has(name, "blink")) {
        // Closed lids are a single row at y 9. fox2 gets a blue-grey lid, and every other blinking
        // name gets a brown one.
        both(9, 10, Has(name, "fox2") ? Rgb {30, 50, 80} : Rgb {60, 36, 34});   // closed lids
    } else if (name == "default_human_eyes1" || Has(name, "blacksmith")) {
        // Iris rows 9..11 take the placeholder. In both eyes, the lower-x column holds the top
        // highlight and the higher-x column holds the bottom pupil, so the two eyes look the same
        // way rather than mirrored.
        both(9, 12, kSkin);   // iris
        eyes.Set(1, 11, 7, kSecond);   // highlight
        eyes.Set(-3, 11, 7, kSecond);
        eyes.Set(2, 9, 7, kDark);   // pupil
        eyes.Set(-2, 9, 7, kDark);
    } else {
        // Draws solid 2 × 3 eyes in one colour chosen by name. fox_eyes2 is tested before fox
        // because "fox" also matches it.
        Rgb c = kDark;
        if (Has(name, "robot")) c = {90, 230, 240};
        else if (Has(name, "zombie")) c = {240, 236, 200};
        else if (Has(name, "fox_eyes2")) c = {180, 220, 250};
        else if (Has(name, "fox")) c = {240, 170, 40};
        else if (Has(name, "dragon")) c = {250, 220, 60};
        else if (Has(name, "mummy")) c = {120, 250, 110};
        else if (Has(name, "alien")) c = {20, 20, 24};
        both(9, 12, c);
        if (Has(name, "zombie")) {
            eyes.Set(2, 10, 7, {170, 30, 30});
            eyes.Set(-2, 10, 7, {170, 30, 30});
            // eyes2 replaces the right eye (x -3..-2) with a dark slit one row high at y 10.
            if (Has(name, "eyes2")) {
                eyes.Erase({-3, 9, 7}, {-1, 12, 8});
                eyes.Box({-3, 10, 7}, {-1, 11, 8}, kDark);
            }
        }
        if (Has(name, "dragon") || Has(name, "fox")) {
            // Paints the higher-x column of each eye dark, making a vertical slit pupil.
            eyes.Box({2, 9, 7}, {3, 12, 8}, kDark);   // slit
            eyes.Box({-2, 9, 7}, {-1, 12, 8}, kDark);
        }
    }
    return {eyes};
}

Model Eyebrows(const std::string& name)
{
    // The brows cover y 12..14 on the z 7 layer and are drawn in the magenta placeholder.
    Part brows("Eyebrows", {-5, 12, 7}, {5, 15, 8}, {0.0f, 12.0f, 7.0f});
    if (Has(name, "angry")) {
        // The inner cells sit low and the outer cells one row higher, so each brow slopes upward
        // toward the outside. The left brow, for example, is (1,12) and then (2..3,13).
        brows.Box({1, 12, 7}, {2, 13, 8}, kSkin).Box({2, 13, 7}, {4, 14, 8}, kSkin);
        brows.Box({-2, 12, 7}, {-1, 13, 8}, kSkin).Box({-4, 13, 7}, {-2, 14, 8}, kSkin);
    } else if (Has(name, "straight")) {
        brows.Box({1, 13, 7}, {5, 14, 8}, kSkin).Box({-5, 13, 7}, {-1, 14, 8}, kSkin);
    } else {
        // The default arch has three cells on row 12, with the middle cell of each brow raised to
        // row 13.
        brows.Box({1, 12, 7}, {4, 13, 8}, kSkin).Box({-4, 12, 7}, {-1, 13, 8}, kSkin);
        brows.Set(2, 13, 7, kSkin);
        brows.Set(-3, 13, 7, kSkin);
    }
    return {brows};
}

// The name is ignored: every nose is the same 2 × 2 skin block on the face layer, at x -1..0 and y
// 7..8.
Model Nose(const std::string&)
{
    return {Part("Nose", {-1, 7, 7}, {1, 9, 8}, {0.0f, 7.0f, 7.0f}).Fill(kSkin)};
}

Model Mouth(const std::string& name)
{
    Part mouth("Mouth", {-3, 5, 7}, {3, 7, 8}, {0.0f, 5.0f, 7.0f});
    if (Has(name, "no_mouth")) {
        mouth.Box({-1, 5, 7}, {1, 6, 8}, kSkin);
    } else if (Has(name, "happy")) {
        // A four-cell row at y 5 with its corners raised to y 6, at x -3 and 2, makes a smile. The
        // sad branch flips this shape.
        mouth.Box({-2, 5, 7}, {2, 6, 8}, kMouth).Set(-3, 6, 7, kMouth);
        mouth.Set(2, 6, 7, kMouth);
    } else if (Has(name, "sad")) {
        mouth.Box({-2, 6, 7}, {2, 7, 8}, kMouth).Set(-3, 5, 7, kMouth);
        mouth.Set(2, 5, 7, kMouth);
    } else if (Has(name, "shocked")) {
        mouth.Box({-1, 5, 7}, {1, 7, 8}, {70, 20, 24});
    } else {
        mouth.Box({-2, 5, 7}, {2, 6, 8}, kMouth);
    }
    return {mouth};
}

Model Ears(const std::string& name)
{
    // The box is large enough for ears on the sides and for ears rising to y 20 above the head top
    // at 16. Cropping trims the unused space.
    Part ears("Ears", {-10, 6, -3}, {10, 23, 4}, {0.0f, 8.0f, 0.0f});
    auto sides = [&](int y0, int y1, int width, Rgb c) {
        // Side ears touch the head. The left one starts at x 7, just past the head's x 6, and the
        // right one ends at x -8. Each grows outward by width.
        ears.Box({7, y0, -1}, {7 + width, y1, 2}, c);
        ears.Box({-7 - width, y0, -1}, {-7, y1, 2}, c);
    };
    auto onTop = [&](Rgb outer, Rgb inner) {
        for (int i = 0; i < 4; ++i) {
            // Builds tapered pointed ears above the head. Rows 17 and 18 are four cells wide (x
            // 2..5) and rows 19 and 20 are two wide (x 3..4), mirrored on the right. A 2 × 2 inner
            // patch sits on the front layer, z 1.
            ears.Box({2 + i / 2, 17 + i, -1}, {6 - i / 2, 18 + i, 2}, outer);
            ears.Box({-6 + i / 2, 17 + i, -1}, {-2 - i / 2, 18 + i, 2}, outer);
        }
        ears.Box({3, 17, 1}, {5, 19, 2}, inner).Box({-5, 17, 1}, {-3, 19, 2}, inner);
    };
    if (name == "human_ears1") {
        sides(8, 12, 1, kSkin);
    } else if (Has(name, "alien")) {
        const Rgb c = Has(name, "ears2") ? Rgb {140, 0, 116} : Rgb {114, 205, 16};
        sides(8, 13, 2, c);
        ears.Box({9, 13, -1}, {10, 15, 1}, c).Box({-10, 13, -1}, {-9, 15, 1}, c);
    } else if (Has(name, "robot")) {
        // Yellow is tested after red, so a name containing both gets yellow.
        Rgb c = {109, 175, 221};
        if (Has(name, "red")) c = {156, 30, 43};
        if (Has(name, "yellow")) c = {244, 207, 115};
        sides(8, 12, 1, {150, 150, 160});
        // Draws grey ears one cell wide, then a coloured patch two cells wide over rows 9..10 that
        // overwrites the grey there.
        sides(9, 11, 2, c);
    } else if (Has(name, "zombie")) {
        sides(8, 11, 1, {130, 166, 84});
    } else if (Has(name, "doge")) {
        onTop({150, 120, 60}, {240, 200, 180});
    } else if (Has(name, "fox")) {
        onTop({210, 110, 40}, {250, 240, 230});
    } else if (Has(name, "dragon_ears2")) {
        onTop(kSkin, {40, 40, 44});
    } else {
        // Any unmatched name, including dragon ears other than dragon_ears2, gets these pointed
        // shapes in horn colours.
        onTop({228, 214, 170}, {200, 180, 140});   // horns
    }
    return {ears};
}

// Hair covers the top, back and sides of the head (head top at y 16).
Model Hair(const std::string& name)
{
    // The box spans x -9..8, y 2..27 and z -8..8, enclosing the head box with a margin on every
    // side.
    Part hair("Hair", {-9, 2, -8}, {9, 28, 9}, {0.0f, 4.0f, 0.0f});
    auto cap = [&](int thickness) {
        // A cap lies one cell outside the head on each side: crown above y 16, back at z -7, sides
        // at x -8 and x 7, and a fringe at z 7 over rows 15..16.
        hair.Box({-8, 17, -7}, {8, 17 + thickness, 8}, kSkin);   // crown
        hair.Box({-8, 9, -7}, {8, 17, -6}, kSkin);               // back
        hair.Box({-8, 11, -7}, {-7, 17, 7}, kSkin);              // sides
        hair.Box({7, 11, -7}, {8, 17, 7}, kSkin);
        hair.Box({-7, 15, 7}, {7, 17, 8}, kSkin);                // fringe
        // The rear part of the topmost crown row, z -7..-4, takes the second hair shade.
        hair.Box({-8, 17 + thickness - 1, -7}, {8, 17 + thickness, -3}, kSecond);
    };
    if (name == "receding_hair") {
        // Receding hair has no crown or fringe. It has back rows 9..15 and sides reaching only to
        // z 2, topped by one second-shade row at y 15.
        hair.Box({-8, 9, -7}, {8, 16, -6}, kSkin).Box({-8, 11, -7}, {-7, 15, 3}, kSkin).Box({7, 11, -7}, {8, 15, 3}, kSkin);
        hair.Box({-8, 15, -7}, {8, 16, -6}, kSecond);
    } else if (name == "afro_hair") {
        hair.Box({-9, 12, -8}, {9, 24, 6}, kSkin).Box({-7, 24, -6}, {7, 26, 4}, kSkin);
        hair.Box({-9, 18, -8}, {9, 19, 6}, kSecond);
        // Erases exactly the head box (x -7..6, y 4..16, z -6..6), so the large afro block leaves
        // the head and face uncovered.
        hair.Erase({-7, 4, -6}, {7, 17, 7});   // the face and head stay clear
    } else if (name == "mohawk") {
        hair.Box({-1, 17, -7}, {1, 22, 7}, kSkin).Box({-1, 21, -7}, {1, 22, 7}, kSecond);
    } else if (name == "zombie_spikey") {
        cap(1);
        // Adds nine spikes at x -6, -1, 4 and z -5, -1, 3. Each is 2 × 3 × 2 and stands on the
        // one-row crown, with a second-shade tip at y 20.
        for (int x = -6; x <= 4; x += 5) {
            for (int z = -5; z <= 3; z += 4) {
                hair.Box({x, 18, z}, {x + 2, 21, z + 2}, kSkin).Box({x, 20, z}, {x + 2, 21, z + 2}, kSecond);
            }
        }
    } else if (name == "einstein_hair") {
        hair.Box({-9, 10, -8}, {-7, 17, 5}, kSkin).Box({7, 10, -8}, {9, 17, 5}, kSkin);
        hair.Box({-9, 10, -8}, {9, 17, -6}, kSkin).Box({-9, 16, -8}, {9, 17, -6}, kSecond);
    } else {
        // Messy hair gets a three-row crown (y 17..19); every other style in this branch gets two
        // rows.
        cap(Has(name, "messy") ? 3 : 2);
        if (name == "quiff_hair") {
            hair.Box({-3, 18, 4}, {3, 21, 9}, kSkin).Box({-3, 20, 4}, {3, 21, 9}, kSecond);
        } else if (name == "messy_hair") {
            // Adds six single-cell strands on row 20, just above the crown, at x -8, -5, -2, 1, 4
            // and 7.
            for (int x = -8; x < 8; x += 3) {
                hair.Box({x, 20, -6}, {x + 1, 21, 6}, kSkin);
            }
        } else if (name == "backbun_hair") {
            hair.Box({-3, 12, -9}, {3, 18, -7}, kSkin).Box({-2, 13, -10}, {2, 17, -9}, kSecond);
        } else if (name == "pigtails_hair") {
            // The pigtails hang from x -9..-8 and x 7..8 down to y 4. The tie row, 12, takes the
            // second shade.
            hair.Box({-9, 4, -4}, {-7, 13, -1}, kSkin).Box({7, 4, -4}, {9, 13, -1}, kSkin);
            hair.Box({-9, 12, -4}, {-7, 13, -1}, kSecond).Box({7, 12, -4}, {9, 13, -1}, kSecond);
        } else if (name == "sidebangs_hair") {
            // The bangs fall over the x -7..-3 half of the face, the character's right side.
            hair.Box({-7, 11, 7}, {-2, 16, 8}, kSkin).Box({-7, 11, 7}, {-2, 12, 8}, kSecond);
        } else if (name == "rainbow_hair") {
            const Rgb bands[4] = {{230, 60, 60}, {240, 200, 50}, {70, 190, 90}, {70, 110, 220}};
            for (int i = 0; i < 4; ++i) {
                // Each band sits one row higher than the last and is two cells shorter at each end
                // of z. Band 0 spans z -7..6 and band 3 spans z -1..0, stacked on the two-row
                // crown.
                hair.Box({-8, 19 + i, -7 + 2 * i}, {8, 20 + i, 7 - 2 * i}, bands[i]);
            }
        }
    }
    return {hair};
}

// ---- hats, accessories and held items --------------------------------------------------------------

Model Hat(const std::string& name)
{
    // The box spans x -11..10, y 2..33 and z -10..13, with the joint at y 17 on top of the head.
    // Hats start at y 16, the head's top row.
    Part hat("Hat", {-11, 2, -10}, {11, 34, 14}, {0.0f, 17.0f, 0.0f});
    const uint32_t h = NameHash(name);
    // Gives a per-name colour to hats without a fixed one: red 80..229, green and blue 70..209.
    const Rgb tint {uint8_t(80 + h % 150), uint8_t(70 + (h >> 8) % 140), uint8_t(70 + (h >> 16) % 140)};
    auto dome = [&](Rgb c, int height) {
        hat.Box({-8, 16, -7}, {8, 16 + height, 8}, c);
        // Draws a block over the head's footprint with the given height, then removes the two side
        // cells of its top row. Height 3 covers y 16..18 and rounds row 18.
        hat.Erase({-8, 16 + height - 1, -7}, {-7, 16 + height, 8}).Erase({7, 16 + height - 1, -7}, {8, 16 + height, 8});
    };
    // The branches are tested in order and the first match wins. druid_crown is kept out of the
    // crown branch so that it reaches its own branch further down.
    if (Has(name, "baseballcap") || Has(name, "fox_cap") || Has(name, "doggy") || Has(name, "propeller")) {
        const Rgb c = Has(name, "fox") ? Rgb {210, 110, 40} : Has(name, "doggy") ? Rgb {200, 170, 120} : tint;
        dome(c, 3);
        if (!Has(name, "doggy") && !Has(name, "propeller")) {
            // Adds a brim one row thick that reaches four cells forward (z 8..11), darker than the
            // cap.
            hat.Box({-7, 16, 8}, {7, 17, 12}, Darker(c));   // brim
        }
        if (Has(name, "doggy")) {
            hat.Box({-9, 11, -3}, {-8, 18, 2}, {90, 70, 50}).Box({8, 11, -3}, {9, 18, 2}, {90, 70, 50});
        }
        if (Has(name, "propeller")) {
            hat.Box({0, 19, 0}, {1, 21, 1}, kDark).Box({-5, 21, 0}, {6, 22, 1}, {230, 60, 60});
        }
    } else if (Has(name, "fez")) {
        hat.Box({-4, 16, -4}, {4, 22, 4}, {180, 30, 36}).Box({0, 22, 0}, {1, 23, 1}, kDark).Box({1, 19, 0}, {2, 22, 1}, kGold);
    } else if (Has(name, "arrow")) {
        hat.Box({-11, 14, 0}, {11, 15, 1}, kBrown).Box({9, 13, -1}, {11, 16, 2}, kSteel).Box({-11, 13, 0}, {-9, 16, 1}, kWhite);
    } else if (Has(name, "jester")) {
        dome({200, 40, 60}, 2);
        hat.Box({-8, 18, -1}, {-5, 24, 2}, {240, 200, 40}).Box({5, 18, -1}, {8, 24, 2}, {60, 60, 160});
        hat.Box({-9, 24, -1}, {-7, 26, 2}, kGold).Box({7, 24, -1}, {9, 26, 2}, kGold);
    } else if (Has(name, "bunnyears")) {
        hat.Box({-5, 16, -1}, {-2, 28, 1}, kWhite).Box({2, 16, -1}, {5, 28, 1}, kWhite);
        hat.Box({-4, 18, 1}, {-3, 27, 2}, {240, 170, 190}).Box({3, 18, 1}, {4, 27, 2}, {240, 170, 190});
    } else if (Has(name, "horns")) {
        const Rgb c = Has(name, "devil") ? Rgb {190, 30, 30} : Rgb {236, 226, 200};
        hat.Box({-8, 16, -1}, {-6, 19, 2}, c).Box({-10, 18, -1}, {-8, 22, 2}, c);
        hat.Box({6, 16, -1}, {8, 19, 2}, c).Box({8, 18, -1}, {10, 22, 2}, c);
    } else if (Has(name, "crown") && !Has(name, "druid")) {
        hat.Box({-6, 16, -6}, {6, 19, 6}, kGold).Erase({-5, 16, -5}, {5, 19, 5});
        for (int x = -6; x < 6; x += 3) {
            hat.Box({x, 19, -6}, {x + 1, 21, 6}, kGold);
        }
        hat.Box({-1, 17, 5}, {1, 18, 6}, {200, 40, 60});
    } else if (Has(name, "halo")) {
        hat.Box({-5, 20, -5}, {5, 21, 5}, kGold).Erase({-4, 20, -4}, {4, 21, 4});
    } else if (Has(name, "headphones")) {
        hat.Box({-8, 17, -1}, {8, 18, 2}, kDark).Box({-10, 8, -2}, {-8, 14, 3}, tint).Box({8, 8, -2}, {10, 14, 3}, tint);
    } else if (Has(name, "hoodie") || Has(name, "ninja_hood") || Has(name, "penguin") || Has(name, "squirrel")) {
        Rgb c = Has(name, "ninja") ? Rgb {40, 40, 48} : Has(name, "penguin") ? Rgb {36, 38, 48}
              : Has(name, "squirrel") ? Rgb {170, 100, 50} : Rgb {90, 120, 170};
        // Hoods build a shell around the head, then erase the head's volume, leaving only the
        // outer layer.
        hat.Box({-8, 4, -7}, {8, 18, 8}, c);
        hat.Erase({-7, 4, -6}, {7, 17, 8});   // the head inside
        hat.Erase({-6, 5, 7}, {6, 15, 8});    // the face opening
        if (Has(name, "penguin")) {
            hat.Box({-2, 15, 7}, {2, 17, 10}, {240, 160, 40});
        }
        if (Has(name, "squirrel")) {
            hat.Box({-7, 18, -1}, {-4, 21, 1}, c).Box({4, 18, -1}, {7, 21, 1}, c);
        }
        if (Has(name, "ninja")) {
            hat.Box({-8, 14, -8}, {8, 15, -7}, {200, 40, 40});
        }
    } else if (Has(name, "witch") || Has(name, "mage_white")) {
        const Rgb c = Has(name, "white") ? kWhite : Rgb {50, 70, 170};
        hat.Box({-10, 16, -9}, {10, 17, 10}, c);
        // Builds six tiers, each two rows tall and one cell narrower on each side than the tier
        // below. Tier 0 spans x -6..5; tier 5 spans x -1..0 on rows 27..28.
        for (int i = 0; i < 6; ++i) {
            hat.Box({-6 + i, 17 + 2 * i, -6 + i}, {6 - i, 19 + 2 * i, 6 - i}, c);
        }
        // The gold band repaints the cone's bottom row, so it must be drawn after the cone.
        hat.Box({-6, 17, -6}, {6, 18, 6}, kGold);
    } else if (Has(name, "samurai") || Has(name, "helm") || Has(name, "astro")) {
        Rgb c = Has(name, "ash") ? Rgb {64, 60, 66} : Has(name, "paladin") ? Rgb {232, 230, 220}
              : Has(name, "samurai") ? Rgb {160, 30, 36} : Has(name, "astro") ? Rgb {200, 226, 240} : kSteel;
        // Uses the same shell approach as the hoods. The astro helmet gets a wide window, while
        // the others keep a single visor slit on rows 10..11.
        hat.Box({-8, 4, -7}, {8, 18, 8}, c);
        hat.Erase({-7, 4, -6}, {7, 17, 8});
        if (Has(name, "astro")) {
            hat.Erase({-6, 5, 7}, {6, 16, 8});
            hat.Box({-1, 18, -1}, {1, 20, 1}, {230, 120, 40});
        } else {
            hat.Erase({-6, 10, 7}, {6, 12, 8});   // visor slit
        }
        if (Has(name, "samurai")) {
            hat.Box({-4, 18, 6}, {-2, 22, 7}, kGold).Box({2, 18, 6}, {4, 22, 7}, kGold);
        }
        if (Has(name, "paladin")) {
            hat.Box({-10, 14, -3}, {-8, 20, 1}, kGold).Box({8, 14, -3}, {10, 20, 1}, kGold);
        }
    } else if (Has(name, "druid_crown")) {
        // Draws a hollow green ring with leafy points every three cells. Only names containing
        // "druid" get here, because the crown branch above skips them.
        hat.Box({-7, 16, -7}, {7, 18, 7}, {70, 140, 60}).Erase({-6, 16, -6}, {6, 18, 6});
        for (int x = -7; x < 7; x += 3) {
            hat.Box({x, 18, -7}, {x + 1, 19, 7}, {120, 190, 80});
        }
    } else if (Has(name, "bandana")) {
        hat.Box({-8, 14, -7}, {8, 17, 8}, {200, 40, 40}).Erase({-7, 14, -6}, {7, 17, 7});
        hat.Box({-1, 12, -9}, {1, 15, -7}, {200, 40, 40});
    } else if (Has(name, "pirate")) {
        hat.Box({-10, 16, -6}, {10, 18, 7}, {30, 30, 36}).Box({-6, 18, -5}, {6, 22, 5}, {30, 30, 36});
        hat.Box({-1, 19, 5}, {1, 21, 6}, kWhite);
    } else {
        // Unmatched names get a plain dome in the hashed tint.
        dome(tint, 3);
    }
    return {hat};
}

Model Accessory(const std::string& name, const std::vector<std::string>& matrices)
{
    // A file that lists matrices gets a pair of wings; otherwise a single face accessory is built.
    if (!matrices.empty()) {
        // Wings on the back (z -5 and -4), each turning about where it meets the body.
        Rgb c = kWhite;
        Rgb edge {210, 210, 220};
        // Paladin wings are cream with gold trim and dragon wings are green. All others are white
        // with grey trim.
        if (Has(name, "paladin")) {
            c = {244, 240, 226};
            edge = kGold;
        } else if (Has(name, "dragon")) {
            c = {40, 130, 60};
            edge = {20, 80, 40};
        }
        Part left(kLeftWingMatrixName, {1, -6, -6}, {14, 12, -4}, {1.0f, 4.0f, -4.5f});
        Part right(kRightWingMatrixName, {-14, -6, -6}, {-1, 12, -4}, {-1.0f, 4.0f, -4.5f});
        // Column i of the left wing is at x 1 + i. Its top falls one row every three columns and
        // its bottom rises one row per column. Column 0 spans y -5..11 and column 11 only y 6..8.
        // At i = 12 the top and bottom meet and the loop ends, leaving twelve columns.
        for (int i = 0; i < 13; ++i) {
            const int top = 11 - i / 3;
            const int bottom = -5 + i;
            if (bottom >= top) {
                break;
            }
            // Every fourth column (i = 3, 7, 11) takes the trim colour. The right wing mirrors the
            // left at x -2 − i.
            left.Box({1 + i, std::max(bottom, -6), -6}, {2 + i, top + 1, -4}, i % 4 == 3 ? edge : c);
            right.Box({-2 - i, std::max(bottom, -6), -6}, {-1 - i, top + 1, -4}, i % 4 == 3 ? edge : c);
        }
        return {left, right};
    }
    // A thin slab in front of the face (z 6..11) holds eyewear and masks. Pieces drawn on z 8 sit
    // one cell in front of the eyes at z 7.
    Part a("Accessory", {-9, 2, 6}, {9, 20, 12}, {0.0f, 10.0f, 7.0f});
    if (name == "glasses" || name == "sunglasses") {
        const Rgb frame = name == "glasses" ? Rgb {40, 40, 44} : Rgb {20, 20, 22};
        // Draws two 4 × 5 frames side by side over the eyes, spanning x -4..3.
        a.Box({0, 8, 8}, {4, 13, 9}, frame).Box({-4, 8, 8}, {0, 13, 9}, frame);
        if (name == "glasses") {
            // Clear glasses get 2 × 3 holes exactly over the eye cells; sunglasses stay solid.
            a.Erase({1, 9, 8}, {3, 12, 9}).Erase({-3, 9, 8}, {-1, 12, 9});
        }
        a.Box({4, 11, 8}, {8, 12, 9}, frame).Box({-8, 11, 8}, {-4, 12, 9}, frame);
    } else if (name == "necro_mask") {
        a.Box({-6, 4, 7}, {6, 9, 8}, {60, 30, 80}).Box({-4, 5, 7}, {4, 6, 8}, {140, 220, 120});
    } else if (name == "mouse_mask") {
        a.Box({-6, 8, 7}, {6, 13, 8}, {130, 130, 140}).Erase({1, 9, 7}, {3, 12, 8}).Erase({-3, 9, 7}, {-1, 12, 8});
    } else if (name == "smoke") {
        a.Box({2, 5, 7}, {3, 6, 11}, kWhite).Box({2, 5, 11}, {3, 6, 12}, {240, 120, 40});
        a.Box({2, 7, 10}, {4, 9, 12}, {180, 180, 186}).Box({3, 10, 10}, {5, 12, 12}, {200, 200, 206});
    } else if (name == "eye_patch") {
        // The patch covers the character's right eye (x -4..-1), with a strap along row 13.
        a.Box({-4, 8, 8}, {0, 13, 9}, kDark).Box({-8, 13, 7}, {8, 14, 8}, kDark);
    } else {
        // Any other name gets a gold monocle over the left eye, with a chain hanging down at x 3.
        a.Box({0, 8, 8}, {4, 13, 9}, kGold).Erase({1, 9, 8}, {3, 12, 9}).Box({3, 5, 8}, {4, 8, 9}, kGold);
    }
    return {a};
}

// Held items have their grip at the origin and point along +y.
Model HeldItem(const std::string& name)
{
    // The pivot falls on the grid origin, the grip. The matrix spans x -6..6, y -8..25 and z
    // -3..3, and cropping trims it.
    Part item("Item", {-6, -8, -3}, {7, 26, 4}, {0.0f, 0.0f, 0.0f});
    auto blade = [&](Rgb c, int length, int width) {
        item.Box({-1, -3, 0}, {1, 1, 1}, kBrown);             // handle
        item.Box({-3, 1, 0}, {3, 2, 1}, kGold);               // guard
        // Centres the blade: width 2 covers x -1..0 and width 1 covers x 0 only. The blade starts
        // on the row above the guard.
        item.Box({-width / 2, 2, 0}, {width - width / 2, 2 + length, 1}, c);
    };
    // Draws a one-cell pole at x 0, z 0, from y -6 up to length − 1.
    auto pole = [&](Rgb c, int length) { item.Box({0, -6, 0}, {1, length, 1}, c); };
    if (name == "diamond") {
        for (int i = 0; i < 4; ++i) {
            // The square layers shrink by one cell per side moving away from y 0, light above and
            // dark below. On y 0 the dark layer is written last and wins.
            item.Box({-3 + i, i, -3 + i}, {4 - i, i + 1, 4 - i}, {120, 210, 250});
            item.Box({-3 + i, -i, -3 + i}, {4 - i, -i + 1, 4 - i}, {90, 180, 240});
        }
    } else if (name == "coin" || name == "doge_coin") {
        item.Box({-3, -3, 0}, {4, 4, 1}, kGold).Erase({-3, -3, 0}, {-2, -2, 1}).Erase({3, 3, 0}, {4, 4, 1});
        item.Box({-1, -2, 0}, {2, 3, 1}, name == "coin" ? Rgb {250, 220, 100} : Rgb {200, 160, 60});
    } else if (name == "potion" || name == "mana_potion") {
        const Rgb c = name == "potion" ? Rgb {210, 40, 50} : Rgb {50, 90, 220};
        item.Box({-2, -3, -2}, {3, 2, 3}, c).Box({-1, 2, -1}, {2, 4, 2}, {200, 220, 230}).Box({-1, 4, -1}, {2, 5, 2}, kBrown);
    } else if (name == "cube_world") {
        item.Box({-3, -3, -3}, {4, 4, 4}, {70, 150, 70}).Box({-3, -3, -3}, {4, 1, 4}, {110, 80, 50});
        item.Box({-3, 3, -3}, {4, 4, 4}, {90, 180, 80});
    } else if (name == "flower") {
        item.Box({0, -3, 0}, {1, 8, 1}, {60, 140, 50}).Box({-2, 8, -1}, {3, 11, 2}, {240, 120, 160});
        item.Box({0, 9, 0}, {1, 10, 1}, {250, 220, 60});
    } else if (name == "light_sword") {
        item.Box({-1, -3, 0}, {1, 2, 1}, {90, 90, 96});
        item.Box({0, 2, 0}, {1, 18, 1}, {140, 240, 250});
    } else if (Has(name, "sword") || name == "cutlass" || name == "katana") {
        const Rgb c = Has(name, "bone") ? Rgb {230, 226, 200} : Has(name, "ash") ? Rgb {70, 66, 72}
                    : Has(name, "brass") ? Rgb {214, 170, 80} : kSteel;
        // Katanas are 16 cells long and one wide. Other blades are 12 long and two wide, reaching
        // y 13.
        blade(c, name == "katana" ? 16 : 12, name == "katana" ? 1 : 2);
        if (name == "cutlass") {
            item.Box({1, 10, 0}, {2, 14, 1}, kSteel);
        }
    } else if (name == "mace") {
        pole(kBrown, 8);
        item.Box({-2, 8, -2}, {3, 13, 3}, kSteel);
    } else if (name == "halberd") {
        pole(kBrown, 20);
        item.Box({1, 14, 0}, {5, 19, 1}, kSteel).Box({0, 20, 0}, {1, 23, 1}, kSteel);
    } else if (name == "staff") {
        pole({110, 80, 50}, 16);
        item.Box({-1, 16, -1}, {2, 19, 2}, {110, 200, 250});
    } else if (name == "bo_staff") {
        pole({150, 110, 60}, 20);
    } else if (name == "dragon_bow") {
        for (int y = -8; y <= 8; ++y) {
            // Integer division bends the bow. y from -4 to 4 gives x 3, ±5 and ±6 give x 2, ±7
            // gives x 1 and ±8 gives x 0. Shifted up by 6, the limb spans y -2..14, and the string
            // runs straight at x -2 over the same rows.
            const int x = 3 - (y * y) / 20;
            item.Box({x, y + 6, 0}, {x + 1, y + 7, 1}, {40, 130, 60});
        }
        item.Box({-2, -2, 0}, {-1, 15, 1}, kWhite);
    } else if (name == "cup_trophy") {
        item.Box({-2, -3, -2}, {3, -2, 3}, kGold).Box({0, -2, 0}, {1, 1, 1}, kGold);
        item.Box({-3, 1, -3}, {4, 6, 4}, kGold).Erase({-2, 3, -2}, {3, 6, 3});
    } else {
        // Any unmatched name gets this hammer.
        pole(kBrown, 8);   // the blacksmith's hammer
        item.Box({-3, 8, -2}, {4, 12, 2}, {80, 80, 88});
    }
    return {item};
}

// ---- floors and scenery ----------------------------------------------------------------------------

Model FloorTile(const std::string& name)
{
    // A 36 × 36 slab, four rows deep, whose top row y -21 lies just below the feet on y -20. The
    // joint sits at the centre of the floor's surface.
    Part floor("Floor", {-18, -24, -18}, {18, -20, 18}, {0.0f, -20.0f, 0.0f});
    Rgb top {90, 160, 70};
    Rgb under {110, 80, 50};
    // The overrides run in order and later ones win. Several set only the top colour and keep the
    // default brown underside.
    if (Has(name, "moon")) top = under = {170, 170, 176};
    if (Has(name, "pavement")) top = {150, 150, 156};
    // Any "2" anywhere in the name selects the darker stone, or the green tablet below.
    if (Has(name, "stone")) top = under = Has(name, "2") ? Rgb {84, 80, 86} : Rgb {130, 130, 136};
    if (Has(name, "tablet")) top = Has(name, "2") ? Rgb {60, 160, 110} : Rgb {190, 180, 150};
    if (Has(name, "wood") || Has(name, "bridge") || Has(name, "crate")) top = under = {150, 104, 60};
    if (Has(name, "sand")) top = under = {220, 196, 134};
    if (Has(name, "snow")) top = {240, 244, 250};
    if (Has(name, "podium") || Has(name, "pedestal")) top = under = {200, 200, 206};
    // Fills the whole slab with the underside colour, then repaints the top row.
    floor.Fill(under).Box({-18, -21, -18}, {18, -20, 18}, top);
    if (Has(name, "bridge") || Has(name, "wood") || Has(name, "crate")) {
        // Darker plank seams run along z -18, -12, -6, 0, 6 and 12.
        for (int z = -18; z < 18; z += 6) {
            floor.Box({-18, -21, z}, {18, -20, z + 1}, Darker(top, 0.3f));
        }
        if (Has(name, "bridge")) {
            // Cutting six columns from each side leaves a bridge deck 24 cells wide, x -12..11.
            floor.Erase({-18, -24, -18}, {-12, -20, 18}).Erase({12, -24, -18}, {18, -20, 18});
        }
    } else if (Has(name, "pavement") || Has(name, "stone")) {
        for (int i = -18; i < 18; i += 6) {
            // Seams every six cells in both directions form a paving grid.
            floor.Box({i, -21, -18}, {i + 1, -20, 18}, Darker(top)).Box({-18, -21, i}, {18, -20, i + 1}, Darker(top));
        }
    } else if (Has(name, "moon")) {
        floor.Box({-10, -21, 4}, {-4, -20, 10}, Darker(top)).Box({6, -21, -9}, {10, -20, -5}, Darker(top));
    } else if (Has(name, "grass") || Has(name, "tree")) {
        for (int i = 0; i < 10; ++i) {
            // Scatters ten flowers using fixed multipliers. i = 0 places a pink one at (-16,-16);
            // i = 1 places a yellow one at x -16 + 37 mod 32 = -11 and z -16 + 53 mod 32 = 5.
            const int x = -16 + int((i * 37) % 32);
            const int z = -16 + int((i * 53) % 32);
            floor.Set(x, -20 - 1, z, i % 2 ? Rgb {240, 220, 70} : Rgb {240, 110, 150});
        }
    } else if (Has(name, "sand_floor2")) {
        floor.Box({8, -21, 8}, {10, -20, 10}, {240, 200, 200});
    } else if (Has(name, "podium") || Has(name, "pedestal")) {
        // Podium and pedestal tiles keep only x -14..13, 28 cells wide.
        floor.Erase({-18, -24, -18}, {-14, -20, 18}).Erase({14, -24, -18}, {18, -20, 18});
    }
    return {floor};
}

// Scenery objects stand on their origin.
Model Scenery(const std::string& name)
{
    // The box spans x -10..9, y 0..31 and z -10..9, with the joint at the origin under the base's
    // centre.
    Part o("Object", {-10, 0, -10}, {10, 32, 10}, {0.0f, 0.0f, 0.0f});
    if (name == "anvil") {
        o.Box({-4, 0, -3}, {4, 3, 3}, {60, 60, 66}).Box({-2, 3, -2}, {2, 6, 2}, {60, 60, 66});
        o.Box({-7, 6, -3}, {6, 9, 3}, {76, 76, 84}).Box({6, 7, -1}, {9, 9, 1}, {76, 76, 84});
    } else if (name == "anvil_sword") {
        o.Box({-1, 0, 0}, {1, 14, 1}, kSteel).Box({-3, 14, 0}, {3, 15, 1}, kGold).Box({-1, 15, 0}, {1, 19, 1}, kBrown);
    } else if (name == "grass2") {
        for (int x = -6; x < 6; x += 2) {
            // x & 3 gives 2 for x -6, -2 and 2, and 0 for x -4, 0 and 4. So the blades alternate
            // between height 5 at z 0 and height 3 at z -2.
            o.Box({x, 0, -2 + (x & 3)}, {x + 1, 3 + (x & 3), -1 + (x & 3)}, {70, 150, 60});
        }
    } else if (name == "tombstone") {
        o.Box({-5, 0, -2}, {5, 14, 2}, {140, 140, 146}).Erase({-5, 13, -2}, {-4, 14, 2}).Erase({4, 13, -2}, {5, 14, 2});
        o.Box({-1, 6, 2}, {1, 11, 3}, {90, 90, 96}).Box({-3, 9, 2}, {3, 10, 3}, {90, 90, 96});
    } else if (name == "chest_bottom") {
        // The chest's two halves are separate models. The bottom fills y 0..6 with a gold band at
        // y 3; the lid fills y 7..10, with a hasp reaching down to y 6.
        o.Box({-7, 0, -5}, {7, 7, 5}, kBrown).Box({-7, 3, -5}, {7, 4, 5}, kGold);
    } else if (name == "chest_top") {
        o.Box({-7, 7, -5}, {7, 11, 5}, {140, 90, 50}).Box({-1, 6, 5}, {1, 9, 6}, kGold);
    } else if (name == "statue2") {
        o.Box({-5, 0, -5}, {5, 4, 5}, {170, 170, 176}).Box({-3, 4, -3}, {3, 20, 3}, {200, 200, 206});
        o.Box({-4, 20, -4}, {4, 27, 4}, {200, 200, 206});
    } else if (name == "tree") {
        o.Box({-2, 0, -2}, {2, 18, 2}, {110, 76, 44});
        o.Box({-8, 14, -8}, {8, 26, 8}, {60, 140, 60});
        o.Box({-5, 26, -5}, {5, 31, 5}, {70, 160, 70});
    } else if (Has(name, "podium_num")) {
        // podium_num1 is 12 tall in gold and podium_num2 9 tall in steel; any other number is 6
        // tall in bronze. The plaque covers rows height − 5 to height − 2 on the front.
        const int height = name == "podium_num1" ? 12 : name == "podium_num2" ? 9 : 6;
        const Rgb c = name == "podium_num1" ? kGold : name == "podium_num2" ? kSteel : Rgb {200, 120, 60};
        o.Box({-6, 0, -6}, {6, height, 6}, {230, 230, 236}).Box({-1, height - 5, 6}, {1, height - 1, 7}, c);
    } else {
        // Any other name gets a wooden crate with a darker band and one dark corner post.
        o.Box({-6, 0, -6}, {6, 12, 6}, {150, 104, 60});
        o.Box({-6, 5, -6}, {6, 6, 6}, {110, 76, 44}).Box({-6, 0, 5}, {-5, 12, 6}, {110, 76, 44});
    }
    return {o};
}

// ---- companions ------------------------------------------------------------------------------------

struct Animal {
    Rgb body;
    Rgb belly;
    Rgb head;
    // Lengths are in cells and feed FrameOf. legLength lifts the body above the feet, bodyLength
    // sets the body's depth along z and how far the face reaches, and neckLength lifts the head.
    int legLength;
    int bodyLength;
    int neckLength;
    // Decides whether the Tail matrix is filled or left empty.
    bool tail;
    bool wings;
};

Animal AnimalLook(const std::string& name)
{
    // The first entry whose fragment appears in the name wins, so golden_panda must come before
    // panda.
    static const std::vector<std::pair<const char*, Animal>> looks = {
        {"giraffe", {{236, 190, 90}, {170, 110, 50}, {236, 190, 90}, 6, 10, 10, true, false}},
        {"golden_panda", {{240, 200, 80}, {250, 240, 210}, {250, 240, 210}, 3, 10, 0, false, false}},
        {"golden_dragon", {{240, 190, 60}, {250, 230, 150}, {240, 190, 60}, 4, 12, 2, true, false}},
        {"ape", {{100, 80, 60}, {170, 140, 110}, {100, 80, 60}, 3, 7, 0, false, false}},
        {"cat", {{150, 150, 156}, {230, 230, 230}, {150, 150, 156}, 4, 9, 0, true, false}},
        {"dog", {{180, 130, 70}, {240, 220, 190}, {180, 130, 70}, 3, 10, 0, true, false}},
        {"piglet", {{240, 170, 180}, {250, 200, 210}, {240, 170, 180}, 2, 8, 0, true, false}},
        {"bear", {{120, 80, 50}, {170, 130, 90}, {120, 80, 50}, 3, 10, 0, false, false}},
        {"squirrel", {{180, 100, 40}, {240, 210, 170}, {180, 100, 40}, 3, 7, 0, true, false}},
        {"panda", {{240, 240, 240}, {30, 30, 34}, {240, 240, 240}, 3, 10, 0, false, false}},
        {"parrot", {{50, 170, 70}, {240, 200, 50}, {210, 40, 40}, 2, 7, 0, true, true}},
        {"bat", {{70, 60, 80}, {110, 100, 120}, {70, 60, 80}, 2, 6, 0, false, true}},
        {"eagle", {{110, 70, 40}, {240, 240, 240}, {240, 240, 240}, 2, 8, 0, true, true}},
        {"pigeon", {{150, 150, 170}, {120, 160, 150}, {150, 150, 170}, 3, 7, 0, true, false}},
        {"goldfish", {{240, 130, 40}, {250, 190, 90}, {240, 130, 40}, 0, 8, 0, true, true}},
        {"turtle", {{70, 140, 70}, {140, 110, 60}, {110, 170, 90}, 2, 10, 0, true, false}},
        {"crab", {{220, 80, 50}, {240, 150, 110}, {220, 80, 50}, 3, 8, 0, false, false}},
        {"frog", {{90, 180, 70}, {200, 230, 150}, {90, 180, 70}, 2, 7, 0, false, false}},
        {"penguin", {{36, 38, 48}, {244, 244, 244}, {36, 38, 48}, 2, 8, 0, false, false}},
        {"slime", {{70, 130, 230}, {120, 180, 250}, {70, 130, 230}, 0, 10, 0, false, false}},
        {"ghost", {{230, 234, 244}, {200, 206, 224}, {230, 234, 244}, 0, 8, 0, true, true}},
        {"green_dragon", {{60, 160, 70}, {220, 210, 150}, {60, 160, 70}, 4, 12, 2, true, false}},
        {"skeleton", {{236, 236, 226}, {200, 200, 190}, {236, 236, 226}, 5, 6, 1, false, false}},
    };
    for (const auto& [fragment, look] : looks) {
        if (Has(name, fragment)) {
            return look;
        }
    }
    // Unlisted names get this grey look: three-cell legs, an eight-cell body, and no neck or tail.
    return {{160, 160, 160}, {200, 200, 200}, {160, 160, 160}, 3, 8, 0, false, false};
}

// The fit of the companion named, from the game's table.
LumexBuddyCompanionFit CompanionFitOf(const std::string& name)
{
    // Searches companion indices from 1 upward for one whose model name equals name, skipping null
    // names. Index 0 is used only as the fallback.
    for (int c = 1; c < kLumexBuddyCompanionCount; ++c) {
        if (const char* model = GetLumexBuddyCompanionModel(c); model && name == model) {
            return GetLumexBuddyCompanionFit(c);
        }
    }
    return GetLumexBuddyCompanionFit(0);
}

// A companion's grid: feet on y = -lift (so the viewer's display offset puts them on its floor), or
// centred on the origin for a flyer. The head looks along +z.
struct CompanionFrame {
    int feet;       // y of the lowest cells
    int bodyLow;    // y of the body's underside
    int bodyHigh;   // exclusive
    int headLow;
    int headHigh;   // exclusive
    int headFront;  // z of the face layer
    int halfWidth;
};

CompanionFrame FrameOf(const std::string& name, const Animal& look)
{
    // Non-flyers place their feet where the viewer's display offset puts them on the floor. Flyers
    // use a fixed -5, so the body sits around the origin.
    const LumexBuddyCompanionFit fit = CompanionFitOf(name);
    CompanionFrame f {};
    if (fit.flying) {
        f.feet = -5;
    } else {
        // One cell counts as 0.5 × scale display units. For example, displayOffset.y 0.5 at scale
        // 0.1 gives 0.5 / 0.05 = 10, so the feet sit at y -10.
        f.feet = -static_cast<int>(std::lround(fit.displayOffset.y / (0.5f * fit.scale)));
    }
    f.halfWidth = 4;
    // Worked for the dog (legs 3, body 10, no neck) with feet at -10: bodyLow -7, bodyHigh 0,
    // headLow -2, headHigh 6 and headFront 9. The head overlaps the body's top two rows.
    f.bodyLow = f.feet + look.legLength;
    f.bodyHigh = f.bodyLow + 7;
    // A neck raises the head. The giraffe's neck of 10 puts headLow eight rows above the top of
    // the body.
    f.headLow = f.bodyHigh - 2 + look.neckLength;
    f.headHigh = f.headLow + 8;
    f.headFront = look.bodyLength / 2 + 4;
    return f;
}

Model Companion(const std::string& name, const std::vector<std::string>& matrices)
{
    // A file listing a single matrix means an egg.
    if (matrices.size() == 1) {
        // An egg: one body, standing on the origin.
        Rgb c = {230, 60, 60};
        // All the colour checks run, so the last match wins; golden overrides any other colour in
        // the name.
        if (Has(name, "green")) c = {70, 190, 80};
        if (Has(name, "blue")) c = {70, 120, 230};
        if (Has(name, "purple")) c = {150, 80, 200};
        if (Has(name, "golden")) c = kGold;
        Part egg("Body", {-4, 0, -4}, {4, 11, 4}, {0.0f, 0.0f, 0.0f});
        for (int y = 0; y < 11; ++y) {
            // The radius is 2 on the bottom two and top two rows (x -2..1) and 4 between them (x
            // -4..3). Rows 2, 6 and 10 are lighter stripes.
            const int r = y < 2 || y > 8 ? 2 : 4;
            egg.Box({-r, y, -r}, {r, y + 1, r}, (y % 4 == 2) ? Lighter(c) : c);
        }
        return {egg};
    }
    // The bees model has kBeeCount separate matrices, one per bee, named from matrices in order.
    // matrices must therefore hold at least kBeeCount names.
    if (name == GetLumexBuddyCompanionModel(kBeesCompanion)) {
        Model bees;
        for (int i = 0; i < kBeeCount; ++i) {
            // Places five bees per row. For example, i = 6 gives x -4, y 3 and z (18 mod 5) × 2 −
            // 4 = 2. Each bee is 2 × 2 × 3, with a dark middle stripe and its pivot at its centre.
            const int x = (i % 5) * 4 - 8;
            const int y = (i / 5) * 5 - 2;
            const int z = ((i * 3) % 5) * 2 - 4;
            Part bee(matrices[i], {x, y, z}, {x + 2, y + 2, z + 3}, {x + 1.0f, y + 1.0f, z + 1.5f});
            bee.Fill({240, 200, 40}).Box({x, y, z + 1}, {x + 2, y + 2, z + 2}, kDark);
            bees.push_back(bee);
        }
        return bees;
    }
    const Animal look = AnimalLook(name);
    const CompanionFrame f = FrameOf(name, look);
    // Integer halving splits an odd length unevenly: a body length of 7 gives back -3 and front 4,
    // covering z -3..3.
    const int back = -look.bodyLength / 2;
    const int front = look.bodyLength - look.bodyLength / 2;
    Model model;
    // Builds each matrix the file names, in the file's order. Any name other than Body, Neck, the
    // head, Tail or a wing is treated as a leg.
    for (const std::string& m : matrices) {
        if (m == "Body") {
            Part body(m, {-f.halfWidth, f.bodyLow, back}, {f.halfWidth, f.bodyHigh, front},
                      {0.0f, float(f.bodyLow), 0.0f});
            // The belly is the bottom row inset by one cell on x and z. The body is rounded after
            // all painting.
            body.Fill(look.body).Box({-f.halfWidth + 1, f.bodyLow, back + 1}, {f.halfWidth - 1, f.bodyLow + 1, front - 1},
                                     look.belly);
            if (Has(name, "turtle")) {
                // Turtles get a shell: the top three body rows take the belly colour.
                body.Box({-f.halfWidth, f.bodyHigh - 3, back}, {f.halfWidth, f.bodyHigh, front}, look.belly);
            }
            model.push_back(body.RoundEdges());
        } else if (m == "Neck") {
            // The max keeps at least one row. With no neck, headLow + 1 equals bodyHigh − 1, so
            // the neck is the single row bodyHigh − 2; the giraffe's neck spans eleven rows.
            Part neck(m, {-2, f.bodyHigh - 2, front - 3}, {2, std::max(f.headLow + 1, f.bodyHigh - 1), front},
                      {0.0f, float(f.bodyHigh - 2), float(front - 2)});
            model.push_back(neck.Fill(look.body));
        } else if (m == kCompanionHeadMatrixName) {
            // The head runs from four cells inside the body's front to headFront − 1. For the dog
            // this is z 1..8, overlapping the front of the body.
            Part head(m, {-4, f.headLow, front - 4}, {4, f.headHigh, f.headFront}, {0.0f, float(f.headLow), float(front - 2)});
            head.Fill(look.head).RoundEdges();
            head.Box({-1, f.headLow + 1, f.headFront - 1}, {1, f.headLow + 2, f.headFront}, kDark);   // nose
            if (Has(name, "parrot") || Has(name, "eagle") || Has(name, "pigeon") || Has(name, "penguin")) {
                head.Box({-1, f.headLow + 1, f.headFront - 1}, {1, f.headLow + 3, f.headFront}, {240, 170, 40});
            }
            model.push_back(head);
        } else if (m == "Tail") {
            Part tail(m, {-1, f.bodyHigh - 3, back - 4}, {1, f.bodyHigh, back}, {0.0f, float(f.bodyHigh - 2), float(back)});
            // A tailless look still emits an empty Tail matrix. WriteModel crops it to one empty
            // cell, so the matrix is always present.
            model.push_back(look.tail ? tail.Fill(look.body) : tail);
        } else if (m == kLeftWingMatrixName || m == kRightWingMatrixName) {
            const bool left = m == kLeftWingMatrixName;
            // Wings are seven cells wide, starting at the body's side (x 4 on the left, x -11 on
            // the right). They are hinged there, level with the body's top rows.
            const int x0 = left ? f.halfWidth : -f.halfWidth - 7;
            Part wing(m, {x0, f.bodyHigh - 2, back + 1}, {x0 + 7, f.bodyHigh, front - 1},
                      {left ? float(f.halfWidth) : float(-f.halfWidth), float(f.bodyHigh - 1), 0.0f});
            model.push_back(wing.Fill(look.belly));
        } else {
            // Legs: front pair under the chest, back pair under the hips.
            const bool leftSide = m.rfind("Left", 0) == 0;
            const bool frontPair = m.find("Front") != std::string::npos;
            // Legs sit at x 1..2 on the left and x -3..-2 on the right. The front pair uses z
            // front − 3..front − 2 and the back pair z back + 1..back + 2.
            const int x0 = leftSide ? f.halfWidth - 3 : -f.halfWidth + 1;
            const int z0 = frontPair ? front - 3 : back + 1;
            // Each leg is a 2 × 2 column from the feet up to the body's underside. The max keeps a
            // one-row box when legLength is 0.
            Part leg(m, {x0, f.feet, z0}, {x0 + 2, std::max(f.bodyLow, f.feet + 1), z0 + 2},
                     {x0 + 1.0f, float(f.bodyLow), z0 + 1.0f});
            // Legless looks push the leg matrix empty, and it crops to one empty cell.
            model.push_back(look.legLength > 0 ? leg.Fill(Darker(look.body, 0.15f)) : leg);
        }
    }
    return model;
}

Model CompanionEyes(const std::string& name)
{
    // Recovers the companion name by cutting at the last "_eyesblink" or "_eyes". For example,
    // dog_eyesblink gives dog, with closed eyes.
    const bool closed = Has(name, "_eyesblink");
    const std::string base = name.substr(0, name.rfind(closed ? "_eyesblink" : "_eyes"));
    const Animal look = AnimalLook(base);
    const CompanionFrame f = FrameOf(base, look);
    // The eye layer is at z headFront, just in front of the head's last layer, and is as wide as
    // the head.
    Part eyes("Eyes", {-4, f.headLow, f.headFront}, {4, f.headHigh, f.headFront + 1},
              {0.0f, float(f.headLow), float(f.headFront)});
    // The eyes sit four rows above headLow: at row -2 + 4 = 2 for the dog.
    const int y = f.headLow + 4;
    if (closed) {
        // Closed eyes are one row in the head colour at half brightness; a head channel of 240
        // gives 120.
        eyes.Box({1, y, f.headFront}, {3, y + 1, f.headFront + 1}, Darker(look.head, 0.5f));
        eyes.Box({-3, y, f.headFront}, {-1, y + 1, f.headFront + 1}, Darker(look.head, 0.5f));
    } else {
        // Open eyes are 2 × 2 and dark, with a white highlight on the lower-x cell of the top row.
        eyes.Box({1, y, f.headFront}, {3, y + 2, f.headFront + 1}, kDark).Set(1, y + 1, f.headFront, kWhite);
        eyes.Box({-3, y, f.headFront}, {-1, y + 2, f.headFront + 1}, kDark).Set(-3, y + 1, f.headFront, kWhite);
    }
    return {eyes};
}

// Maps each part folder to its builder. Each builder gets the file's name, plus its matrix list
// where the model's shape depends on it.
Model PartModel(const LumexBuddyPartFile& file)
{
    switch (file.folder) {
    case LUMEX_BUDDY_PART_FOLDER__HEAD: return Head(file.name);
    case LUMEX_BUDDY_PART_FOLDER__HAIR: return Hair(file.name);
    case LUMEX_BUDDY_PART_FOLDER__EYES: return Eyes(file.name);
    case LUMEX_BUDDY_PART_FOLDER__EYEBROWS: return Eyebrows(file.name);
    case LUMEX_BUDDY_PART_FOLDER__EARS: return Ears(file.name);
    case LUMEX_BUDDY_PART_FOLDER__NOSE: return Nose(file.name);
    case LUMEX_BUDDY_PART_FOLDER__MOUTH: return Mouth(file.name);
    case LUMEX_BUDDY_PART_FOLDER__BODY_TOP: return BodyTop(file.name);
    case LUMEX_BUDDY_PART_FOLDER__BODY_BOTTOM: return BodyBottom(file.name);
    case LUMEX_BUDDY_PART_FOLDER__FLOOR_TILE: return FloorTile(file.name);
    case LUMEX_BUDDY_PART_FOLDER__WORLD_OBJECTS: return Scenery(file.name);
    case LUMEX_BUDDY_PART_FOLDER__HAT: return Hat(file.name);
    case LUMEX_BUDDY_PART_FOLDER__ACCESSORY: return Accessory(file.name, file.matrices);
    case LUMEX_BUDDY_PART_FOLDER__HELD_ITEMS: return HeldItem(file.name);
    case LUMEX_BUDDY_PART_FOLDER__COMPANION:
        // Companion names containing "_eyes" are eye files; all other companion files are bodies.
        return Has(file.name, "_eyes") ? CompanionEyes(file.name) : Companion(file.name, file.matrices);
    // Any folder value not listed above gets race base armour, built from the file's matrix list.
    default: return BaseArmour(file.name, file.matrices);
    }
}

// Writes each listed part file in turn. The first failed write stops the run and returns false
// before anything is printed.
bool GenerateLumexBuddyParts(const std::string& mediaRoot)
{
    int parts = 0;
    int baseModels = 0;
    for (const LumexBuddyPartFile& file : ListLumexBuddyPartFiles()) {
        if (!WriteModel(mediaRoot, file.path, PartModel(file))) {
            return false;
        }
        // Files with a negative folder are counted as base armour models and the rest as parts;
        // the conditional expression picks which counter to increment.
        ++(file.folder < 0 ? baseModels : parts);
    }
    std::cout << "Character part models: " << parts << " parts and " << baseModels << " base armour models."
              << std::endl;
    return true;
}

} // namespace

ORVANE_MEDIA_GENERATOR("character part models", GenerateLumexBuddyParts);
