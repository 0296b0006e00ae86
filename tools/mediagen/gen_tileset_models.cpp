// The tileset models the tile manager loads at start-up (every file of every tileset list) and the
// four cursor selector models. Models are drawn at scale 0.075, so a 2.4-unit cell is 32 cells
// across. Top models are 8 cells thick with their top face at the model origin, centred in x and z;
// undersides fill one step of their tileset below it; side faces, walls and water are slabs.
#include "MediaGenerator.h"

#include "render/QbtWriter.h"
#include "world/Tileset.h"

#include <cstdint>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr int kCellsAcross = 32;

struct Rgb {
    uint8_t r, g, b;
};

Rgb TilesetColour(int tileset)
{
    switch (tileset) {
    case TILESET__GRASS: return {70, 150, 60};
    case TILESET__STONE: return {128, 128, 132};
    case TILESET__WOOD: return {140, 96, 56};
    case TILESET__SAND: return {214, 190, 128};
    case TILESET__SNOW: return {236, 240, 246};
    case TILESET__CAVE: return {92, 80, 72};
    case TILESET__WITH_WALLS: return {86, 140, 70};
    case TILESET__WITH_FENCES: return {90, 156, 66};
    case TILESET__BRIDGE: return {150, 104, 60};
    case TILESET__WALL: return {96, 92, 100};
    case TILESET__BRIDGE_UNDER: return {110, 76, 44};
    case TILESET__WATER: return {48, 110, 200};
    case TILESET__WATER_FOAM: return {200, 226, 246};
    default: return {230, 40, 200};
    }
}

// A small fixed variation per cell, so that the surface reads as voxels.
uint32_t Shade(Rgb c, uint32_t x, uint32_t y, uint32_t z, uint32_t seed, bool darkEdge)
{
    uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (z * 83492791u) ^ (seed * 2654435761u);
    h ^= h >> 13;
    const int delta = static_cast<int>(h % 17) - 8 - (darkEdge ? 30 : 0);
    auto channel = [delta](uint8_t v) {
        const int s = static_cast<int>(v) + delta;
        return static_cast<uint32_t>(s < 0 ? 0 : (s > 255 ? 255 : s));
    };
    return 0xFF000000u | (channel(c.b) << 16) | (channel(c.g) << 8) | channel(c.r);
}

QbtNodeDescription Slab(const std::string& name, glm::uvec3 size, glm::ivec3 position, Rgb colour, uint32_t seed,
                        bool darkRim)
{
    QbtNodeDescription m;
    m.type = QBT_NODE_TYPE__MATRIX;
    m.name = name;
    m.size = size;
    m.position = position;
    m.colours.resize(static_cast<size_t>(size.x) * size.y * size.z);
    for (uint32_t z = 0; z < size.z; ++z) {
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                const bool rim = darkRim && (x == 0 || z == 0 || x + 1 == size.x || z + 1 == size.z);
                m.colours[x + size.x * (y + size.y * z)] = Shade(colour, x, y, z, seed, rim);
            }
        }
    }
    return m;
}

// A square frame one cell larger than a tile on each side, two cells high.
QbtNodeDescription SelectorFrame(Rgb colour)
{
    const glm::uvec3 size(kCellsAcross + 2, 2, kCellsAcross + 2);
    QbtNodeDescription m = Slab("Selector", size, glm::ivec3(-(kCellsAcross + 2) / 2, 0, -(kCellsAcross + 2) / 2),
                                colour, 7, false);
    for (uint32_t z = 0; z < size.z; ++z) {
        for (uint32_t y = 0; y < size.y; ++y) {
            for (uint32_t x = 0; x < size.x; ++x) {
                const bool border = x < 2 || z < 2 || x + 2 >= size.x || z + 2 >= size.z;
                if (!border) {
                    m.colours[x + size.x * (y + size.y * z)] = 0;   // empty
                }
            }
        }
    }
    return m;
}

QbtNodeDescription TilesetModel(int tileset, int list, const std::string& path, uint32_t seed)
{
    const Rgb colour = TilesetColour(tileset);
    const int half = kCellsAcross / 2;
    if (tileset == TILESET__WATER || tileset == TILESET__WATER_FOAM) {
        return Slab("Water", glm::uvec3(kCellsAcross, 4, kCellsAcross), glm::ivec3(-half, -4, -half), colour, seed, false);
    }
    if (tileset == TILESET__WALL) {
        return Slab("Wall", glm::uvec3(kCellsAcross, 24, 3), glm::ivec3(-half, 0, half - 3), colour, seed, false);
    }
    if (tileset == TILESET__BRIDGE_UNDER) {
        return Slab("Post", glm::uvec3(6, 8, 6), glm::ivec3(-3, -8, -3), colour, seed, false);
    }
    if (list == kTilesetUndersideList) {
        const int step = static_cast<int>(GetUndersideStepHeight(tileset) / 0.075f + 0.5f);
        return Slab("Underside", glm::uvec3(kCellsAcross, step, kCellsAcross), glm::ivec3(-half, -8 - step, -half),
                    Rgb {static_cast<uint8_t>(colour.r * 3 / 4), static_cast<uint8_t>(colour.g * 3 / 4),
                         static_cast<uint8_t>(colour.b * 3 / 4)},
                    seed, false);
    }
    if (list == kTilesetSideList) {
        return Slab("Side", glm::uvec3(kCellsAcross, 8, 2), glm::ivec3(-half, -16, half), colour, seed, false);
    }
    // Top models: arrangements other than the empty one get a darker rim where the edges open.
    (void)path;
    return Slab("Top", glm::uvec3(kCellsAcross, 8, kCellsAcross), glm::ivec3(-half, -8, -half), colour, seed,
                list != TILESET_ARRANGEMENT__EMPTY);
}

bool Write(const std::string& root, const std::string& path, const QbtNodeDescription& node)
{
    QbtFileDescription file;
    file.root = node;
    // Paths are named from the game's folder: "media/..." lands under the media root.
    const std::string relative = path.substr(std::string("media/").size());
    return WriteQbtFile(root + "/" + relative, file);
}

bool GenerateTilesetModels(const std::string& mediaRoot)
{
    std::set<std::string> written;
    uint32_t seed = 1;
    for (int tileset = 0; tileset < kTilesetCount; ++tileset) {
        for (int list = 0; list < kTilesetListCount; ++list) {
            for (const std::string& path : GetTilesetModelPaths(tileset, list)) {
                ++seed;
                if (!written.insert(path).second) {
                    continue;   // one file serves several lists (and tilesets)
                }
                if (!Write(mediaRoot, path, TilesetModel(tileset, list, path, seed))) {
                    return false;
                }
            }
        }
    }
    const struct {
        const char* path;
        Rgb colour;
    } selectors[] = {
        {"media/assets/qbt/tile_selector.qbt", {250, 250, 250}},
        {"media/assets/qbt/tile_selector_attack.qbt", {230, 60, 50}},
        {"media/assets/qbt/tile_selector_movement.qbt", {70, 140, 240}},
        {"media/assets/qbt/tile_selector_team2.qbt", {240, 170, 40}},
    };
    for (const auto& s : selectors) {
        if (!Write(mediaRoot, s.path, SelectorFrame(s.colour))) {
            return false;
        }
    }
    std::cout << "Tileset models: " << written.size() << " files and 4 selectors." << std::endl;
    return true;
}

} // namespace

ORVANE_MEDIA_GENERATOR("tileset models", GenerateTilesetModels);
