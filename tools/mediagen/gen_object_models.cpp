// The world-object catalogue's 61 models and the palm tree of the dynamic objects. Objects stand on a
// tile's top face (the model origin) and are centred in x and z; they are drawn at scales of 0.06 to
// 0.14, so a model of 16 to 32 cells spans one to two units. Each model is a few solid boxes; the
// chest's lid is its matrix named "Interaction".
#include "MediaGenerator.h"

#include "render/QbtWriter.h"
#include "world/ObjectCatalogue.h"
#include "world/WorldEnums.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Box {
    const char* name;
    glm::uvec3 size;
    glm::ivec3 position;   // cells; x and z of the box's corner
    uint8_t r, g, b;
};

// A box standing at height y, centred in x and z.
Box Centred(const char* name, glm::uvec3 size, int y, uint8_t r, uint8_t g, uint8_t b)
{
    return Box {name, size, glm::ivec3(-static_cast<int>(size.x) / 2, y, -static_cast<int>(size.z) / 2), r, g, b};
}

// A slight darkening every other cell, so the faces read as voxels.
QbtNodeDescription Matrix(const Box& box)
{
    QbtNodeDescription m = MakeSolidQbtMatrix(box.name, box.size, 0);
    m.position = box.position;
    for (uint32_t z = 0; z < box.size.z; ++z) {
        for (uint32_t y = 0; y < box.size.y; ++y) {
            for (uint32_t x = 0; x < box.size.x; ++x) {
                const int dark = ((x + y + z) % 2 == 0) ? 0 : 12;
                auto channel = [dark](uint8_t v) { return static_cast<uint32_t>(v > dark ? v - dark : 0); };
                m.colours[x + box.size.x * (y + box.size.y * z)] =
                    0xFF000000u | (channel(box.b) << 16) | (channel(box.g) << 8) | channel(box.r);
            }
        }
    }
    return m;
}

// The part of a path after its last "/" and before ".qbt".
std::string Stem(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string file = path.substr(slash + 1);
    return file.substr(0, file.size() - 4);
}

std::vector<Box> ModelBoxes(int kind, const std::string& stem, int variant)
{
    const unsigned v = static_cast<unsigned>(variant);
    switch (kind) {
    case OBJECT_KIND__GRASS:
        return {Centred("Tuft", {6, 4 + v, 6}, 0, 64, static_cast<uint8_t>(160 + 10 * v), 56)};
    case OBJECT_KIND__TREE:
        if (stem == "palm_tree") {
            return {Centred("Trunk", {3, 14, 3}, 0, 140, 100, 60), Centred("Leaves", {15, 3, 15}, 14, 40, 150, 50)};
        }
        return {Centred("Trunk", {4, 8, 4}, 0, 110, 72, 40), Centred("Leaves", {12, 10 + 2 * v, 12}, 8, 30, 120, 40)};
    case OBJECT_KIND__STATUE:
        return {Centred("Base", {16, 4, 16}, 0, 150, 150, 145), Centred("Figure", {8, 18 + 2 * v, 8}, 4, 180, 178, 170)};
    case OBJECT_KIND__CHEST:
        return {Centred("Body", {16, 10, 12}, 0, 150, 90, 40), Centred("Interaction", {16, 4, 12}, 10, 210, 160, 50)};
    case OBJECT_KIND__TARGET_DUMMY:
        return {Centred("Post", {2, 16, 2}, 0, 120, 80, 40), Centred("Dummy", {8, 10, 4}, 10, 200, 170, 90)};
    case OBJECT_KIND__QUEST_BOARD:
        return {Centred("Posts", {18, 20, 2}, 0, 110, 72, 40), Centred("Board", {16, 10, 1}, 8, 220, 200, 150)};
    case OBJECT_KIND__TOMBSTONE:
        return {Centred("Stone", {10, 12 + 2 * v, 4}, 0, 130, 130, 135)};
    case OBJECT_KIND__SWORD:
        return {Centred("Blade", {2, 16, 1}, 4, 200, 205, 215), Centred("Hilt", {6, 4, 2}, 0, 120, 70, 30)};
    case OBJECT_KIND__FENCE:
        return {Centred("Rail", {24, 2, 2}, 6 + 2 * static_cast<int>(v), 150, 110, 60),
                Centred("Post", {2, 12, 2}, 0, 130, 90, 50)};
    case OBJECT_KIND__WOOD_LOG:
        return {Centred("Wood", stem == "wood_log_1" ? glm::uvec3(20, 6, 6) : glm::uvec3(10, 6, 10), 0, 130, 90, 50)};
    case OBJECT_KIND__ANVIL:
        return {Centred("Anvil", {12, 8, 8}, 0, 70, 70, 78)};
    case OBJECT_KIND__CRATE:
        return {Centred("Crate", {14, 14, 14}, 0, 170, static_cast<uint8_t>(120 + 10 * v), 60)};
    case OBJECT_KIND__SAND_PILLAR:
        return {Centred("Pillar", {10, 30, 10}, 0, 214, 190, 128)};
    case OBJECT_KIND__SAND_PORTAL:
        return {Centred("Frame", {20, 24, 4}, 0, 200, 176, 110), Centred("Glow", {12, 16, 2}, 2, 120, 60, 220)};
    case OBJECT_KIND__CACTUS:
        return {Centred("Cactus", {4 + v % 4, 6 + 2 * v, 4 + v % 3}, 0, 50, static_cast<uint8_t>(130 + 5 * v), 60)};
    case OBJECT_KIND__SKELETON:
        return {Centred("Bones", {12 + 2 * v, 2, 6}, 0, 230, 228, 215)};
    case OBJECT_KIND__PYRAMID:
        return {Centred("Step1", {24, 6, 24}, 0, 214, 190, 128), Centred("Step2", {16, 6, 16}, 6, 204, 180, 118),
                Centred("Step3", {8, 6, 8}, 12, 194, 170, 108)};
    case OBJECT_KIND__EGGS: {
        const uint8_t colours[5][3] = {{60, 120, 230}, {240, 200, 40}, {60, 200, 80}, {150, 70, 200}, {220, 50, 50}};
        return {Centred("Egg", {8, 10, 8}, 0, colours[v % 5][0], colours[v % 5][1], colours[v % 5][2])};
    }
    case OBJECT_KIND__CONSTRUCTION:
        if (stem == "construction_cone") {
            return {Centred("Cone", {6, 10, 6}, 0, 240, 120, 30)};
        }
        return {Centred("Barrier", {20, 8, 3}, 0, 240, 120, 30)};
    case OBJECT_KIND__MINECART:
        if (stem == "mine_tracks") {
            return {Centred("Tracks", {12, 1, 30}, 0, 110, 80, 50)};
        }
        return {Centred("Cart", {12, 8, 16}, 0, 90, 90, 98)};
    case OBJECT_KIND__STALAGMITE:
        return {Centred("Spike", {6 + 2 * v, 12 + 4 * v, 6 + 2 * v}, 0, 110, 100, 90)};
    case OBJECT_KIND__MINE_TORCH:
        return {Centred("Post", {2, 14, 2}, 0, 110, 72, 40), Centred("Flame", {4, 4, 4}, 14, 255, 200, 60)};
    case OBJECT_KIND__MINE_ORE:
        return {Centred("Ore", {8 + 2 * v, 6, 8}, 0, 60, 110, 230)};
    default:
        return {Centred("Body", {8, 8, 8}, 0, 230, 40, 200)};
    }
}

bool Write(const std::string& root, const std::string& path, const std::vector<Box>& boxes)
{
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    for (const Box& box : boxes) {
        file.root.children.push_back(Matrix(box));
    }
    // Paths are named from the game's folder: "media/..." lands under the media root.
    return WriteQbtFile(root + "/" + path.substr(std::string("media/").size()), file);
}

bool GenerateObjectModels(const std::string& mediaRoot)
{
    int written = 0;
    for (int kind = 0; kind < kObjectKindCount; ++kind) {
        int variant = 0;
        for (const std::string& path : GetObjectCatalogueModelPaths(kind)) {
            if (!Write(mediaRoot, path, ModelBoxes(kind, Stem(path), variant++))) {
                return false;
            }
            ++written;
        }
    }
    // The swaying palm tree: matrices are centred on their own origins when it is loaded.
    if (!Write(mediaRoot, "media/assets/qbt/dynamic_objects/palm_tree.qbt",
               {Box {"Trunk", {3, 24, 3}, {0, 0, 0}, 140, 100, 60}, Box {"Leaves", {21, 3, 21}, {0, 0, 0}, 40, 150, 50},
                Box {"Coconuts", {5, 3, 5}, {0, 0, 0}, 110, 70, 30}})) {
        return false;
    }
    std::cout << "World-object models: " << written << " catalogue files and 1 dynamic object." << std::endl;
    return true;
}

} // namespace

ORVANE_MEDIA_GENERATOR("world-object models", GenerateObjectModels);
