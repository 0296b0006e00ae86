// The equipment icons the item tables load at start-up: one small PNG per icon path of the
// catalogue and the further item definitions (media/images/equipment/icons/...). A frame in the
// colour of the item's rarity around a picture of its kind (MISSING_ICON, the icon of items without
// art of their own, shows its folder's kind in grey). Also
// the pictures of the consumable item types (equipment/icons/items/<id>.png, the paths the shop's
// consumables carry): a flask, or a feather, in the type's colour, at the shop popup's size; and the
// picture of the online inventory's unidentified item (media/images/shop/UNIDENTIFIED_ITEM.png), a
// question mark, which the inventory reply loads.
#include "GuiPainter.h"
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

constexpr int kSize = 34;   // the size the item cards draw icons at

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

// Not an EquipmentType: the armour folder's picture for items of every armour slot.
constexpr int kArmourOfAnySlot = 100;

// The picture of an item's kind, drawn on a 34 px grid (the size the item cards draw icons at):
// blades, axes, maces, shafts, bows, pistols, instruments, shields, orbs, and for armour a helmet, a
// breastplate, a glove, a boot or a pendant. shape(dx, dy, colour) draws it moved by (dx, dy).
void DrawItemShape(Picture& pic, int equipType, int weaponClass, const Rgba& fill, const Rgba& outline)
{
    const float u = pic.Width() / 34.0f;
    auto shape = [&](float dx, float dy, const Rgba& c, bool detail, int equipType) {
        auto X = [&](float v) { return (v + dx) * u; };
        auto Y = [&](float v) { return (v + dy) * u; };
        const Rgba steel = detail ? Rgba {225, 230, 235, 255} : c;
        const Rgba wood = detail ? Rgba {140, 95, 55, 255} : c;
        switch (equipType) {
        case EQUIPMENT_TYPE__EQUIP_HEAD:   // a helmet with a brim
            pic.FillEllipse(X(17), Y(19), 10 * u, 10 * u, c);
            pic.FillRect(X(5), Y(19), X(29), Y(24), c);
            if (detail) {
                pic.FillRect(X(6), Y(19), X(28), Y(22), Shade(c, 0.7f));
            }
            return;
        case EQUIPMENT_TYPE__EQUIP_BODY:   // a breastplate with shoulders
            pic.FillPolygon({X(7), Y(8), X(27), Y(8), X(25), Y(28), X(9), Y(28)}, c);
            pic.FillEllipse(X(8), Y(10), 4 * u, 4 * u, c);
            pic.FillEllipse(X(26), Y(10), 4 * u, 4 * u, c);
            if (detail) {
                pic.FillEllipse(X(17), Y(7), 4 * u, 3 * u, Rgba {40, 30, 30, 255});
                pic.Line(X(17), Y(11), X(17), Y(27), 1.2f * u, Shade(c, 0.7f));
            }
            return;
        case EQUIPMENT_TYPE__EQUIP_HANDS:   // a glove
            pic.FillRoundRect(X(10), Y(12), X(24), Y(28), 4 * u, c);
            for (int f = 0; f < 4; ++f) {
                pic.FillRoundRect(X(10.5f + 3.4f * f), Y(5), X(13.3f + 3.4f * f), Y(15), 1.4f * u, c);
            }
            pic.FillPolygon({X(23), Y(16), X(28), Y(12), X(29), Y(15), X(24), Y(21)}, c);
            return;
        case EQUIPMENT_TYPE__EQUIP_FEET:   // a boot
            pic.FillRect(X(11), Y(5), X(20), Y(24), c);
            pic.FillRoundRect(X(11), Y(19), X(29), Y(28), 4 * u, c);
            return;
        case EQUIPMENT_TYPE__EQUIP_ACCESSORY:   // a pendant on its chain
            pic.StrokeEllipse(X(17), Y(12), 8 * u, 8 * u, 1.5f * u, detail ? Rgba {235, 200, 70, 255} : c);
            pic.FillPolygon({X(17), Y(16), X(24), Y(23), X(17), Y(30), X(10), Y(23)}, c);
            return;
        default:
            break;
        }
        switch (weaponClass) {
        case WEAPON_CLASS__AXE:
            pic.Line(X(9), Y(29), X(21), Y(7), 2.5f * u, wood);
            pic.FillPolygon({X(17), Y(6), X(29), Y(5), X(27), Y(18), X(21), Y(15)}, c);
            return;
        case WEAPON_CLASS__MACE:
            pic.Line(X(9), Y(29), X(19), Y(13), 2.5f * u, wood);
            pic.FillEllipse(X(21), Y(11), 7 * u, 7 * u, c);
            return;
        case WEAPON_CLASS__SPEAR:
            pic.Line(X(6), Y(30), X(24), Y(10), 2 * u, wood);
            pic.FillPolygon({X(29), Y(4), X(26), Y(14), X(20), Y(8)}, c);
            return;
        case WEAPON_CLASS__BOW:
        case WEAPON_CLASS__CROSSBOW:
            pic.Line(X(8), Y(4), X(16), Y(10), 2.5f * u, c);
            pic.Line(X(16), Y(10), X(16), Y(24), 2.5f * u, c);
            pic.Line(X(16), Y(24), X(8), Y(30), 2.5f * u, c);
            pic.Line(X(8), Y(4), X(8), Y(30), 1 * u, detail ? Rgba {240, 235, 220, 255} : c);
            if (weaponClass == WEAPON_CLASS__CROSSBOW) {
                pic.Line(X(6), Y(17), X(29), Y(17), 3 * u, wood);
            } else {
                pic.Line(X(8), Y(17), X(29), Y(17), 1.5f * u, steel);
            }
            return;
        case WEAPON_CLASS__PISTOL:
            pic.FillRect(X(6), Y(10), X(29), Y(16), c);
            pic.FillPolygon({X(8), Y(15), X(15), Y(15), X(13), Y(28), X(6), Y(28)}, wood);
            return;
        case WEAPON_CLASS__WAND:
        case WEAPON_CLASS__STAFF:
            pic.Line(X(7), Y(30), X(23), Y(11), weaponClass == WEAPON_CLASS__STAFF ? 2.5f * u : 1.8f * u, wood);
            pic.FillEllipse(X(25), Y(9), 5 * u, 5 * u, c);
            return;
        case WEAPON_CLASS__MUSICAL_INSTRUMENT:
            pic.Line(X(17), Y(20), X(28), Y(5), 2.5f * u, wood);
            pic.FillEllipse(X(13), Y(23), 8 * u, 7 * u, c);
            if (detail) {
                pic.FillEllipse(X(13), Y(23), 2.5f * u, 2.5f * u, Rgba {40, 30, 30, 255});
            }
            return;
        case WEAPON_CLASS__SHIELD:
            pic.FillPolygon({X(6), Y(5), X(28), Y(5), X(27), Y(18), X(17), Y(30), X(7), Y(18)}, c);
            if (detail) {
                pic.FillPolygon({X(17), Y(8), X(25), Y(8), X(24.3f), Y(17), X(17), Y(26)}, Shade(c, 0.75f));
            }
            return;
        case WEAPON_CLASS__MAGIC_ARTIFACT:
        case WEAPON_CLASS__ITEMS:
            pic.FillEllipse(X(17), Y(16), 9 * u, 9 * u, c);
            pic.FillRect(X(10), Y(25), X(24), Y(29), wood);
            if (detail) {
                pic.FillEllipse(X(14), Y(13), 3 * u, 3 * u, Rgba {255, 255, 255, 150});
            }
            return;
        case WEAPON_CLASS__BARE_HANDS:
            pic.FillRoundRect(X(9), Y(9), X(25), Y(26), 5 * u, c);
            return;
        default: {   // the blades: sword, dagger, two-handed sword, katana
            const float reach = weaponClass == WEAPON_CLASS__DAGGER ? 10.0f
                                : weaponClass == WEAPON_CLASS__TWO_HANDED_SWORD ? 24.0f
                                                                                : 19.0f;
            const float width = weaponClass == WEAPON_CLASS__TWO_HANDED_SWORD ? 3.5f
                                : weaponClass == WEAPON_CLASS__KATANA      ? 2.0f
                                                                           : 2.8f;
            pic.Line(X(12), Y(22), X(12 + reach * 0.72f), Y(22 - reach * 0.72f), width * u, c);
            pic.Line(X(7), Y(17), X(17), Y(27), 2.2f * u, detail ? Rgba {200, 160, 60, 255} : c);
            pic.Line(X(6), Y(28), X(11), Y(23), 2.5f * u, wood);
            return;
        }
        }
    };
    // Armour of any slot: a helmet over a breastplate.
    const bool armourOfAnySlot = equipType == kArmourOfAnySlot;
    const int first = armourOfAnySlot ? EQUIPMENT_TYPE__EQUIP_BODY : equipType;
    const float shift = armourOfAnySlot ? 4.0f : 0.0f;
    for (const auto& [dx, dy] : {std::pair {-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}}) {
        shape(dx, dy + shift, outline, false, first);
    }
    shape(0.0f, shift, fill, true, first);
    if (armourOfAnySlot) {
        for (const auto& [dx, dy] : {std::pair {-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}}) {
            shape(dx, dy - 10.0f, outline, false, EQUIPMENT_TYPE__EQUIP_HEAD);
        }
        shape(0.0f, -10.0f, Shade(fill, 1.1f), true, EQUIPMENT_TYPE__EQUIP_HEAD);
    }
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

// An item's icon: its kind's picture in the item's own colour on a light card framed in its rarity's
// colour. MISSING_ICON (the catalogue's icon of items without art of their own, one per folder) is
// the folder's kind in plain grey: a picture of what the item is, never a placeholder pattern.
Image ItemIcon(int equipType, int weaponClass, int rarity, const std::string& stem)
{
    Picture pic(kSize, kSize);
    const Rgba frame = RarityColour(rarity);
    const bool missing = stem == "MISSING_ICON";
    pic.FillRoundRect(0, 0, kSize, kSize, 5, Rgba {70, 55, 45, 255});
    pic.FillRoundRect(1.5f, 1.5f, kSize - 1.5f, kSize - 1.5f, 4, frame);
    pic.FillGradient(3.5f, 3.5f, kSize - 3.5f, kSize - 3.5f, Rgba {250, 244, 228, 255}, Rgba {222, 206, 178, 255});
    Rgba fill = missing ? Rgba {160, 160, 168, 255} : StemColour(stem);
    DrawItemShape(pic, equipType, weaponClass, fill, Rgba {50, 38, 30, 255});
    Image image(static_cast<size_t>(kSize * kSize));
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const Rgba c = pic.At(x, y);
            image[static_cast<size_t>(y * kSize + x)] = {c.r, c.g, c.b, c.a};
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
    auto write = [&](const std::string& imagePath, int equipType, int weaponClass, int rarity) {
        if (!written.insert(imagePath).second) {
            return;
        }
        const std::filesystem::path path(imagePath);
        const std::string file = path.filename().string();
        const std::string stem = file.substr(0, file.size() - 4);
        if (stem == "MISSING_ICON") {
            // One file serves every item of its folder without art: it shows the folder's kind.
            const std::string folder = path.parent_path().filename().string();
            equipType = folder == "armor"       ? kArmourOfAnySlot
                        : folder == "accessory" ? EQUIPMENT_TYPE__EQUIP_ACCESSORY
                                                : EQUIPMENT_TYPE__WEAPON_RIGHT;
            weaponClass = folder == "weapons" ? WEAPON_CLASS__SWORD : WEAPON_CLASS__ARMOR;
            rarity = 0;
        }
        const Image image = ItemIcon(equipType, weaponClass, rarity, stem);
        if (!WriteIcon(images / imagePath, image)) {
            std::cerr << "equipment icons: cannot write " << (images / imagePath).string() << std::endl;
            ok = false;
        }
    };
    // Items with an icon of their own first: a variant shows its base item's icon, in the base's colour.
    for (bool own : {true, false}) {
        for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
            if ((entry.iconStem == nullptr) == own) {
                write(CatalogueImagePath(entry), entry.equipType, entry.weaponClass, entry.rarity);
            }
        }
    }
    for (const ItemDefinitionEntry& entry : OtherItemDefinitions()) {
        write(entry.equipmentImagePath, entry.equipType, entry.weaponClass, entry.rarity);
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
