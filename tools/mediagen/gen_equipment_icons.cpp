// The equipment icons the item tables load at start-up: one small PNG per icon path of the
// catalogue and the further item definitions (media/images/equipment/icons/...). A frame in the
// colour of the item's rarity around a shape for its slot; MISSING_ICON is a magenta checker.
#include "MediaGenerator.h"

#include "items/EquipmentCatalogue.h"
#include "items/ItemEnums.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 32;

struct Rgba {
    uint8_t r, g, b, a;
};

using Image = std::vector<Rgba>;

void PutU32(std::string& out, uint32_t v)
{
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutU32(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    PutU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                            static_cast<uInt>(body.size()))));
}

bool WritePng(const std::filesystem::path& path, const Image& image)
{
    std::string raw;
    for (int y = 0; y < kSize; ++y) {
        raw.push_back(0);   // no filter
        for (int x = 0; x < kSize; ++x) {
            const Rgba& p = image[static_cast<size_t>(y * kSize + x)];
            raw.append({static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b), static_cast<char>(p.a)});
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                  static_cast<uLong>(raw.size()), Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    packed.resize(packedSize);

    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    PutU32(header, kSize);
    PutU32(header, kSize);
    header += std::string("\x08\x06\x00\x00\x00", 5);   // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", "");

    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

Rgba RarityColour(int rarity)
{
    static const std::array<Rgba, 8> colours = {{
        {120, 90, 60, 255},    // none: the further items
        {150, 150, 150, 255},  // starter
        {235, 235, 235, 255},  // common
        {70, 200, 70, 255},    // uncommon
        {60, 120, 230, 255},   // rare
        {170, 70, 220, 255},   // epic
        {240, 140, 30, 255},   // legendary
        {250, 215, 40, 255},   // godly
    }};
    return rarity >= 0 && rarity < static_cast<int>(colours.size()) ? colours[static_cast<size_t>(rarity)]
                                                                   : colours[0];
}

// A hue of its own for each stem, so neighbouring icons differ.
Rgba StemColour(const std::string& stem)
{
    uint32_t h = 2166136261u;
    for (char c : stem) {
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    return {static_cast<uint8_t>(60 + h % 160), static_cast<uint8_t>(60 + (h >> 8) % 160),
            static_cast<uint8_t>(60 + (h >> 16) % 160), 255};
}

Image MissingIcon()
{
    Image image(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            bool on = ((x / 8) + (y / 8)) % 2 == 0;
            image[static_cast<size_t>(y * kSize + x)] = on ? Rgba {255, 0, 255, 255} : Rgba {0, 0, 0, 255};
        }
    }
    return image;
}

Image ItemIcon(int equipType, int rarity, const std::string& stem)
{
    const Rgba frame = RarityColour(rarity);
    const Rgba fill = StemColour(stem);
    Image image(kSize * kSize, Rgba {30, 30, 36, 255});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Rgba& p = image[static_cast<size_t>(y * kSize + x)];
            if (x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2) {
                p = frame;
                continue;
            }
            const int dx = x - kSize / 2, dy = y - kSize / 2;
            bool shape = false;
            switch (equipType) {
            case EQUIPMENT_TYPE__WEAPON_RIGHT:   // a blade across the icon
                shape = std::abs(x - (kSize - 1 - y)) <= 2 && x > 5 && x < kSize - 5;
                break;
            case EQUIPMENT_TYPE__WEAPON_LEFT:    // a round shield or an orb
                shape = dx * dx + dy * dy <= 100;
                break;
            case EQUIPMENT_TYPE__EQUIP_ACCESSORY:   // a ring
                shape = dx * dx + dy * dy <= 81 && dx * dx + dy * dy >= 36;
                break;
            default:                             // armour: a block narrowing towards the bottom
                shape = y > 6 && y < kSize - 6 && std::abs(dx) <= 10 - std::max(0, y - 18) / 2;
                break;
            }
            if (shape) {
                p = fill;
            }
        }
    }
    return image;
}

bool GenerateEquipmentIcons(const std::string& mediaRoot)
{
    const std::filesystem::path images = std::filesystem::path(mediaRoot) / "images";
    std::set<std::string> written;
    bool ok = true;
    auto write = [&](const std::string& imagePath, int equipType, int rarity) {
        if (!written.insert(imagePath).second) {
            return;
        }
        const std::string file = std::filesystem::path(imagePath).filename().string();
        const std::string stem = file.substr(0, file.size() - 4);
        const Image image = stem == "MISSING_ICON" ? MissingIcon() : ItemIcon(equipType, rarity, stem);
        if (!WritePng(images / imagePath, image)) {
            std::cerr << "equipment icons: cannot write " << (images / imagePath).string() << std::endl;
            ok = false;
        }
    };
    // Items with an icon of their own first: a variant shows its base item's icon, in the base's colour.
    for (bool own : {true, false}) {
        for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
            if ((entry.iconStem == nullptr) == own) {
                write(CatalogueImagePath(entry), entry.equipType, entry.rarity);
            }
        }
    }
    for (const ItemDefinitionEntry& entry : OtherItemDefinitions()) {
        write(entry.equipmentImagePath, entry.equipType, entry.rarity);
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("equipment_icons", GenerateEquipmentIcons);
