// The battle character's media: the plain character model with its named parts, the indicator and
// target markers every character carries, the ice block, a portrait and the two HUD backgrounds.
// Markers are drawn at scale 0.075, so 32 cells span one 2.4-unit tile; they lie centred on the origin
// in x and z, two cells thick, and point along the directions the game turns them from.
#include "GuiPainter.h"
#include "MediaGenerator.h"

#include "render/PngWriter.h"
#include "render/QbtWriter.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

namespace {

uint32_t Colour(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
}

// A matrix of the size whose cell (x, y, z) is filled with the colour where keep says so.
QbtNodeDescription Shape(const char* name, glm::uvec3 size, glm::ivec3 position, uint32_t colour,
                         const std::function<bool(int, int, int)>& keep)
{
    QbtNodeDescription m = MakeSolidQbtMatrix(name, size, colour);
    m.position = position;
    for (uint32_t z = 0; z < size.z; ++z) {
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                const size_t i = x + size.x * (y + static_cast<size_t>(size.y) * z);
                if (!keep(static_cast<int>(x), static_cast<int>(y), static_cast<int>(z))) {
                    m.colours[i] = 0;
                } else if ((x + y + z) % 2 == 1) {
                    m.colours[i] = colour - 0x00080808u;   // a slight darkening so faces read as voxels
                }
            }
        }
    }
    return m;
}

QbtNodeDescription Box(const char* name, glm::uvec3 size, glm::ivec3 position, uint32_t colour)
{
    return Shape(name, size, position, colour, [](int, int, int) { return true; });
}

bool WriteModel(const std::string& root, const std::string& name, std::vector<QbtNodeDescription> matrices)
{
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.children = std::move(matrices);
    return WriteQbtFile(root + "/assets/qbt/" + name + ".qbt", file);
}

// The colours of one character model built on the warrior's parts.
struct ModelColours {
    uint32_t skin;
    uint32_t steel;
    uint32_t cloth;
    uint32_t boots;
};

// The character model: feet on the origin, facing +z, about 31 cells tall.
std::vector<QbtNodeDescription> Warrior(const ModelColours& colours = {Colour(230, 180, 140), Colour(150, 155, 170),
                                                                       Colour(150, 40, 40), Colour(90, 60, 40)})
{
    const uint32_t skin = colours.skin, steel = colours.steel, cloth = colours.cloth, boots = colours.boots;
    return {
        Box("Right_Foot", {4, 3, 6}, {-5, 0, -3}, boots),
        Box("Left_Foot", {4, 3, 6}, {1, 0, -3}, boots),
        Box("Legs", {10, 7, 6}, {-5, 3, -3}, cloth),
        Box("Body", {12, 10, 7}, {-6, 10, -3}, steel),
        Box("Left_Shoulder", {4, 8, 4}, {6, 12, -2}, steel),
        Box("Right_Shoulder", {4, 8, 4}, {-10, 12, -2}, steel),
        Box("Left_Hand", {3, 3, 3}, {6, 9, -1}, skin),
        Box("Right_Hand", {3, 3, 3}, {-9, 9, -1}, skin),
        Shape("Head", {11, 11, 11}, {-5, 20, -5}, skin,
              [](int x, int y, int z) { return !(z == 10 && y == 6 && (x == 3 || x == 7)); }),
    };
}

// An arrow of the given length along +z in a matrix w cells wide.
QbtNodeDescription ArrowAlongZ(const char* name, int w, int length, uint32_t colour)
{
    const int centre = w / 2;
    const int head = w / 2 + 1;   // the head's length
    return Shape(name, glm::uvec3(w, 2, length), glm::ivec3(-centre, 0, -length / 2), colour,
                 [=](int x, int, int z) {
                     const int off = std::abs(x - centre);
                     return z >= length - head ? off <= length - 1 - z : off <= 1;
                 });
}

// An arrow along (1, 0, 1): a diagonal shaft ending in a head toward the +x +z corner.
QbtNodeDescription ArrowAlongDiagonal(const char* name, uint32_t colour)
{
    const int n = 16;
    return Shape(name, glm::uvec3(n, 2, n), glm::ivec3(-n / 2, 0, -n / 2), colour, [=](int x, int, int z) {
        const int along = x + z;
        const int across = std::abs(x - z);
        return along >= 18 ? across <= 2 * (n - 1) - along : across <= 1;
    });
}

bool WriteMarkers(const std::string& root)
{
    const uint32_t blue = Colour(60, 140, 240), yellow = Colour(250, 210, 50), white = Colour(240, 240, 240),
                   red = Colour(230, 60, 50);
    bool ok = WriteModel(root, "direction_indicator", {ArrowAlongDiagonal("Arrow", blue)});
    ok = WriteModel(root, "direction_indicator_selected", {ArrowAlongDiagonal("Arrow", yellow)}) && ok;
    ok = WriteModel(root, "character_indicator", {ArrowAlongZ("Indicator", 10, 12, white)}) && ok;
    ok = WriteModel(root, "target_arrow", {ArrowAlongZ("Arrow", 8, 16, red)}) && ok;
    ok = WriteModel(root, "target_arrow_long", {ArrowAlongZ("Arrow", 8, 32, red)}) && ok;
    // Bar pieces: a start cap, an end cap, a tile-long middle, and pieces that climb or drop one cell.
    ok = WriteModel(root, "target_bar_start", {Box("Bar", {4, 2, 16}, {-2, 0, 0}, red)}) && ok;
    ok = WriteModel(root, "target_bar_end", {Box("Bar", {4, 2, 16}, {-2, 0, -16}, red)}) && ok;
    ok = WriteModel(root, "target_bar_long", {Box("Bar", {4, 2, 32}, {-2, 0, -16}, red)}) && ok;
    ok = WriteModel(root, "target_bar_up",
                    {Shape("Bar", {4, 4, 32}, {-2, 0, -16}, red, [](int, int y, int z) { return y / 2 == z / 16; })}) &&
         ok;
    ok = WriteModel(root, "target_bar_down",
                    {Shape("Bar", {4, 4, 32}, {-2, 0, -16}, red, [](int, int y, int z) { return y / 2 == 1 - z / 16; })}) &&
         ok;
    ok = WriteModel(root, "items/ice_block", {Box("Ice", {12, 12, 12}, {-6, 0, -6}, Colour(170, 220, 250))}) && ok;
    return ok;
}

// The portraits the battle's character panels show for characters that are no Kobit of the
// collection, 114 px square as drawn: a face (or a skull, or a bat) on a ground of its own.
enum class PortraitKind { Warrior, Skeleton, Smith, Villager, Bat };

bool WritePortrait(const std::string& root, const char* name, PortraitKind kind, Rgba ground)
{
    Picture p(114, 114);
    p.FillGradient(0, 0, 114, 114, Shade(ground, 1.25f), Shade(ground, 0.8f));
    const Rgba ink {30, 26, 30, 255};
    const Rgba skin {232, 186, 146, 255};
    switch (kind) {
    case PortraitKind::Skeleton: {
        const Rgba bone {236, 230, 212, 255};
        p.FillEllipse(57, 50, 32, 32, bone);
        p.FillRoundRect(38, 66, 76, 96, 8, bone);
        p.FillEllipse(45, 54, 8, 9, ink);
        p.FillEllipse(69, 54, 8, 9, ink);
        p.FillTriangle(57, 64, 52, 74, 62, 74, ink);
        for (int t = 0; t < 5; ++t) {
            p.FillRect(43.0f + 6.0f * t, 82, 47.0f + 6.0f * t, 92, Shade(bone, 0.75f));
        }
        p.Line(40, 30, 52, 40, 2, Shade(bone, 0.7f));
        break;
    }
    case PortraitKind::Bat: {
        const Rgba fur {70, 50, 80, 255};
        p.FillPolygon({57, 52, 8, 30, 18, 62, 30, 58, 40, 74}, fur);
        p.FillPolygon({57, 52, 106, 30, 96, 62, 84, 58, 74, 74}, fur);
        p.FillEllipse(57, 62, 17, 20, fur);
        p.FillTriangle(44, 48, 48, 28, 54, 46, fur);
        p.FillTriangle(70, 48, 66, 28, 60, 46, fur);
        p.FillEllipse(50, 58, 4, 4, Rgba {250, 210, 60, 255});
        p.FillEllipse(64, 58, 4, 4, Rgba {250, 210, 60, 255});
        p.FillTriangle(52, 70, 55, 70, 53.5f, 76, Rgba {245, 245, 245, 255});
        p.FillTriangle(59, 70, 62, 70, 60.5f, 76, Rgba {245, 245, 245, 255});
        break;
    }
    default: {
        // A face with eyes, brows and a mouth, under a helmet, a smith's cap or a villager's hair.
        p.FillRoundRect(34, 90, 80, 114, 10, kind == PortraitKind::Smith      ? Rgba {110, 80, 50, 255}
                                             : kind == PortraitKind::Villager ? Rgba {200, 120, 160, 255}
                                                                              : Rgba {150, 155, 170, 255});
        if (kind == PortraitKind::Villager) {
            p.FillEllipse(57, 52, 36, 40, Rgba {120, 70, 40, 255});   // hair behind the face
        }
        p.FillEllipse(57, 60, 28, 32, skin);
        p.FillEllipse(46, 58, 4, 5, ink);
        p.FillEllipse(68, 58, 4, 5, ink);
        p.Line(40, 49, 51, 48, 2.5f, Shade(skin, 0.55f));
        p.Line(63, 48, 74, 49, 2.5f, Shade(skin, 0.55f));
        p.Line(49, 76, 65, 76, 2.5f, Rgba {150, 70, 60, 255});
        if (kind == PortraitKind::Warrior) {
            const Rgba steel {160, 165, 180, 255};
            p.FillEllipse(57, 38, 33, 24, steel);
            p.FillRect(24, 38, 90, 46, Shade(steel, 0.8f));
            p.FillRect(54, 38, 60, 62, Shade(steel, 0.8f));   // the nose guard
        } else if (kind == PortraitKind::Smith) {
            p.FillEllipse(57, 36, 30, 14, Rgba {70, 70, 75, 255});
            p.FillEllipse(57, 84, 22, 12, Rgba {100, 60, 35, 255});   // beard
            p.FillEllipse(46, 58, 4, 5, ink);
            p.FillEllipse(68, 58, 4, 5, ink);
        } else {
            p.FillEllipse(57, 32, 30, 12, Rgba {120, 70, 40, 255});   // fringe
        }
        break;
    }
    }
    return WritePng(root + "/images/portraits/" + name + ".png", p.Pixels(), 114, 114);
}

// The built-in characters of a level made from code: a skeleton, a smith and a villager.
bool WriteBuiltInCharacters(const std::string& root)
{
    bool ok = WriteModel(root, "player/skeleton1",
                         Warrior({Colour(225, 220, 200), Colour(120, 110, 100), Colour(60, 55, 50), Colour(90, 85, 80)}));
    ok = WriteModel(root, "player/blacksmith",
                    Warrior({Colour(220, 170, 130), Colour(110, 80, 50), Colour(70, 70, 75), Colour(60, 40, 30)})) &&
         ok;
    ok = WriteModel(root, "player/villager_f",
                    Warrior({Colour(235, 190, 150), Colour(200, 120, 160), Colour(90, 140, 90), Colour(110, 70, 40)})) &&
         ok;
    ok = WritePortrait(root, "portrait_5", PortraitKind::Skeleton, Rgba {60, 60, 80, 255}) && ok;
    ok = WritePortrait(root, "portrait_10", PortraitKind::Smith, Rgba {160, 100, 60, 255}) && ok;
    ok = WritePortrait(root, "portrait_16", PortraitKind::Villager, Rgba {90, 140, 90, 255}) && ok;
    ok = WritePortrait(root, "portrait_bat", PortraitKind::Bat, Rgba {60, 90, 130, 255}) && ok;
    return ok;
}

bool WriteCharacterImages(const std::string& root)
{
    bool ok = WritePortrait(root, "portrait_2", PortraitKind::Warrior, Rgba {70, 90, 120, 255});

    Picture deathTimer(64, 64);
    deathTimer.FillEllipse(32, 32, 30, 30, Rgba {20, 20, 24, 220});
    deathTimer.StrokeEllipse(32, 32, 30, 30, 3, Rgba {200, 60, 50, 255});
    ok = WritePng(root + "/images/gui_icons/death_timer_background.png", deathTimer.Pixels(), 64, 64) && ok;

    Picture charging(64, 64);
    charging.FillEllipse(32, 32, 30, 30, Rgba {20, 24, 40, 220});
    charging.StrokeEllipse(32, 32, 30, 30, 3, Rgba {80, 160, 250, 255});
    ok = WritePng(root + "/images/gui_icons/charging_background.png", charging.Pixels(), 64, 64) && ok;
    return ok;
}

bool GenerateCharacterModels(const std::string& mediaRoot)
{
    bool ok = WriteModel(mediaRoot, "player/warrior", Warrior());
    ok = WriteMarkers(mediaRoot) && ok;
    ok = WriteCharacterImages(mediaRoot) && ok;
    ok = WriteBuiltInCharacters(mediaRoot) && ok;
    if (ok) {
        std::cout << "Battle character media: the character model, 3 built-in characters, 10 markers, the ice block "
                     "and 7 images."
                  << std::endl;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("battle character media", GenerateCharacterModels);
