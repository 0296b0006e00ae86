// The equipment icons the item tables load at start-up: one small PNG per icon path of the
// catalogue and the further item definitions (media/images/equipment/icons/...). A frame in the
// colour of the item's rarity around a shape for its slot; MISSING_ICON is a magenta checker. Also
// the pictures of the consumable item types (equipment/icons/items/<id>.png, the paths the shop's
// consumables carry): a flask, or a feather, in the type's colour, at the shop popup's size; and the
// picture of the online inventory's unidentified item (media/images/shop/UNIDENTIFIED_ITEM.png), a
// question mark, which the inventory reply loads.
#include "MediaGenerator.h"

#include "items/EquipmentCatalogue.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "items/OnlineItems.h"
#include "render/PngWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <filesystem>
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

bool WriteIcon(const std::filesystem::path& path, const Image& image, int size = kSize)
{
    std::vector<unsigned char> rgba;
    rgba.reserve(image.size() * 4);
    for (const Rgba& p : image) {
        rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    }
    return WritePng(path.string(), rgba, size, size);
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

// A question mark (a 5 x 7 glyph, each cell 4 pixels) on the frame of an item without a rarity.
Image UnidentifiedIcon()
{
    static const char* const glyph[7] = {".###.", "#...#", "....#", "..##.", "..#..", ".....", "..#.."};
    const Rgba frame = RarityColour(0);
    Image image(kSize * kSize, Rgba {30, 30, 36, 255});
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Rgba& p = image[static_cast<size_t>(y * kSize + x)];
            if (x < 2 || y < 2 || x >= kSize - 2 || y >= kSize - 2) {
                p = frame;
                continue;
            }
            const int gx = (x - 6) / 4, gy = (y - 2) / 4;
            if (x >= 6 && gx < 5 && y >= 2 && gy < 7 && glyph[gy][gx] == '#') {
                p = Rgba {240, 220, 120, 255};
            }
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

constexpr int kConsumableSize = 68;   // the shop popup shows the picture at this size

// A consumable's picture: a round flask with a neck and a cork (a feather for the revive item) in
// its colour with a darker rim, on a transparent ground.
Image ConsumableIcon(int itemType)
{
    const int n = kConsumableSize;
    Rgba body {200, 200, 200, 255};
    switch (itemType) {
    case 1:   // POTION
        body = {215, 40, 50, 255};
        break;
    case 2:   // ETHER
        body = {45, 95, 225, 255};
        break;
    case 3:   // PHOENIX_DOWN
        body = {245, 150, 35, 255};
        break;
    default:
        break;
    }
    const Rgba rim {static_cast<uint8_t>(body.r / 3), static_cast<uint8_t>(body.g / 3),
                    static_cast<uint8_t>(body.b / 3), 255};
    const Rgba cork {140, 95, 50, 255};
    Image image(static_cast<size_t>(n * n), Rgba {0, 0, 0, 0});
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            Rgba& p = image[static_cast<size_t>(y * n + x)];
            if (itemType == 3) {
                // A feather along the diagonal: an ellipse about the line from bottom-left to top-right.
                const float u = (static_cast<float>(x) - 34.0f + static_cast<float>(y) - 34.0f) / 1.414f;
                const float v = (static_cast<float>(x) - 34.0f - (static_cast<float>(y) - 34.0f)) / 1.414f;
                const float e = (v / 28.0f) * (v / 28.0f) + (u / 11.0f) * (u / 11.0f);
                if (e <= 1.0f) {
                    p = e > 0.75f || std::abs(u) < 1.0f ? rim : body;
                }
                continue;
            }
            const int dx = x - 34, dy = y - 42;
            const int d2 = dx * dx + dy * dy;
            if (d2 <= 22 * 22) {
                p = d2 >= 19 * 19 ? rim : body;
            } else if (x >= 27 && x <= 40 && y >= 12 && y < 24) {
                p = x <= 28 || x >= 39 ? rim : body;
            } else if (x >= 25 && x <= 42 && y >= 5 && y < 12) {
                p = cork;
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
        if (!WriteIcon(images / imagePath, image)) {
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
    ItemManager itemTypes;
    itemTypes.RegisterItemTypes();
    for (const ItemType* type : itemTypes.m_itemTypes) {
        const std::filesystem::path file = images / "equipment/icons/items" / (type->m_id + ".png");
        if (!WriteIcon(file, ConsumableIcon(type->m_type), kConsumableSize)) {
            std::cerr << "equipment icons: cannot write " << file.string() << std::endl;
            ok = false;
        }
    }
    const std::filesystem::path unidentified = images / kUnidentifiedItem.imagePath;
    std::error_code error;
    std::filesystem::create_directories(unidentified.parent_path(), error);
    if (!WriteIcon(unidentified, UnidentifiedIcon())) {
        std::cerr << "equipment icons: cannot write " << unidentified.string() << std::endl;
        ok = false;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("equipment_icons", GenerateEquipmentIcons);
