// The sample GUI image set the media generator writes into the build's media tree: every file the
// game loads is there at the size the screens draw it, and the pictures tell apart what they show;
// every item, map character and tab a screen can draw has a picture that shows something.
#include "gui/GuiImageSet.h"
#include "items/EquipmentCatalogue.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "items/OnlineItems.h"
#include "party/MapCharacterFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Decoded {
    std::vector<unsigned char> rgba;
    int width = 0;
    int height = 0;
};

Decoded Decode(const std::string& path)
{
    Decoded d;
    int channels = 0;
    unsigned char* pixels = stbi_load((testsupport::BuildDir() + "/" + path).c_str(), &d.width, &d.height, &channels, 4);
    if (pixels) {
        d.rgba.assign(pixels, pixels + static_cast<size_t>(d.width) * d.height * 4);
        stbi_image_free(pixels);
    }
    return d;
}

bool EndsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

struct GeneratedGuiImages : testing::Test {
    std::unique_ptr<GuiImageSet> set = std::make_unique<GuiImageSet>();
    std::vector<GuiImageLoad> loads = ListGuiImageLoads(*set);
    std::map<const int*, std::string> pathOfSlot;

    GeneratedGuiImages()
    {
        for (const GuiImageLoad& load : loads) {
            pathOfSlot[load.slot] = load.path;
        }
    }

    // The distinct files behind a run of slots.
    std::set<std::string> FilesOf(const int* slots, int count)
    {
        std::set<std::string> files;
        for (int i = 0; i < count; ++i) {
            const auto it = pathOfSlot.find(slots + i);
            if (it != pathOfSlot.end()) {
                files.insert(it->second);
            }
        }
        return files;
    }

    // Decodes every file and expects no two to hold the same pixels.
    void ExpectPairwiseDifferent(const std::set<std::string>& files, const char* group)
    {
        SCOPED_TRACE(group);
        // Keyed by the pixels as a string: GCC 12 warns (-Wstringop-overread) on comparing byte vectors.
        std::map<std::string, std::string> seen;
        for (const std::string& file : files) {
            const Decoded d = Decode(file);
            ASSERT_FALSE(d.rgba.empty()) << file;
            const auto inserted = seen.emplace(std::string(d.rgba.begin(), d.rgba.end()), file);
            EXPECT_TRUE(inserted.second) << file << " looks like " << inserted.first->second;
        }
    }
};

} // namespace

TEST_F(GeneratedGuiImages, EveryLoadedFileExistsAndDecodesAtItsSize)
{
    std::map<std::string, std::pair<int, int>> sizes;
    for (const GuiImageLoad& load : loads) {
        auto& size = sizes[load.path];
        if (load.width * load.height > size.first * size.second) {
            size = {load.width, load.height};
        }
    }
    ASSERT_EQ(sizes.size(), 1419u);
    for (const auto& [path, size] : sizes) {
        int w = 0, h = 0, channels = 0;
        const std::string file = testsupport::BuildDir() + "/" + path;
        ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &channels)) << path;
        EXPECT_EQ(w, size.first) << path;
        EXPECT_EQ(h, size.second) << path;
    }
}

TEST_F(GeneratedGuiImages, TheFourStatesOfEachButtonDiffer)
{
    int quartets = 0;
    for (size_t i = 0; i + 3 < loads.size(); ++i) {
        if (!EndsWith(loads[i + 1].path, "_hover.png") ||
            !(EndsWith(loads[i].path, "_normal.png") || EndsWith(loads[i].path, "_default.png"))) {
            continue;
        }
        ++quartets;
        SCOPED_TRACE(loads[i].path);
        std::set<std::vector<unsigned char>> states;
        for (size_t k = 0; k < 4; ++k) {
            const Decoded d = Decode(loads[i + k].path);
            ASSERT_FALSE(d.rgba.empty());
            states.insert(d.rgba);
        }
        EXPECT_EQ(states.size(), 4u);
        // Hover is lighter and pressed darker than normal, across the whole face.
        auto brightness = [](const Decoded& d) {
            long sum = 0;
            for (size_t p = 0; p < d.rgba.size(); p += 4) {
                sum += (d.rgba[p] + d.rgba[p + 1] + d.rgba[p + 2]) * d.rgba[p + 3] / 255;
            }
            return sum;
        };
        const long normal = brightness(Decode(loads[i].path));
        EXPECT_GT(brightness(Decode(loads[i + 1].path)), normal);
        EXPECT_LT(brightness(Decode(loads[i + 2].path)), normal);
    }
    EXPECT_EQ(quartets, 24);
}

TEST_F(GeneratedGuiImages, IconsOfOneKindArePairwiseDifferent)
{
    ExpectPairwiseDifferent(FilesOf(set->m_statusEffectIcons, 32), "status effects");
    ExpectPairwiseDifferent(FilesOf(set->m_elementIcons, 11), "elements");
    std::set<std::string> classIcons = FilesOf(&set->m_classIcons[0][0], 100);
    for (const int* special : {&set->m_iconSkeleton, &set->m_iconDragon, &set->m_iconRedRobot, &set->m_iconDeadKobit}) {
        classIcons.insert(pathOfSlot[special]);
    }
    EXPECT_EQ(classIcons.size(), 98u);   // Robo and Monster share their plain icon over four variants
    ExpectPairwiseDifferent(classIcons, "class icons");
    ExpectPairwiseDifferent(FilesOf(set->m_classTexts, 21), "class names");
    ExpectPairwiseDifferent(FilesOf(set->m_petImages, 30), "pets");
    ExpectPairwiseDifferent(FilesOf(set->m_petUnknownImages, 30), "pet silhouettes");
}

TEST_F(GeneratedGuiImages, PortraitLayersAreTransparentAtTheCornersAndBackgroundsOpaque)
{
    const std::string parts = "media/assets/lumexbuddies/2d_portraits/";
    std::set<std::string> files;
    for (const GuiImageLoad& load : loads) {
        if (load.path.rfind(parts, 0) == 0) {
            files.insert(load.path);
        }
    }
    ASSERT_EQ(files.size(), 803u);
    for (const std::string& file : files) {
        const Decoded d = Decode(file);
        ASSERT_FALSE(d.rgba.empty()) << file;
        const bool background = file.rfind(parts + "backgrounds/", 0) == 0;
        size_t opaque = 0;
        for (size_t p = 3; p < d.rgba.size(); p += 4) {
            opaque += d.rgba[p] == 255 ? 1 : 0;
        }
        if (background) {
            EXPECT_EQ(opaque, d.rgba.size() / 4) << file;
            continue;
        }
        EXPECT_GT(opaque, 0u) << file;   // a layer that shows something
        for (const auto& [x, y] : {std::pair {0, 0}, std::pair {d.width - 1, 0}, std::pair {0, d.height - 1},
                                   std::pair {d.width - 1, d.height - 1}}) {
            EXPECT_EQ(d.rgba[(static_cast<size_t>(y) * d.width + x) * 4 + 3], 0) << file << " at " << x << "," << y;
        }
    }
}

namespace {

// What a generated picture shows: how many colours its visible pixels have, and whether any pixel is
// the pure magenta of a placeholder pattern.
struct PictureLook {
    bool decoded = false;
    size_t visible = 0;
    size_t colours = 0;
    bool magenta = false;
};

PictureLook LookAt(const std::string& path)
{
    PictureLook look;
    const Decoded d = Decode(path);
    look.decoded = !d.rgba.empty();
    std::set<uint32_t> colours;
    for (size_t p = 0; p + 3 < d.rgba.size(); p += 4) {
        if (d.rgba[p + 3] == 0) {
            continue;
        }
        ++look.visible;
        colours.insert(static_cast<uint32_t>(d.rgba[p]) << 16 | static_cast<uint32_t>(d.rgba[p + 1]) << 8 |
                       d.rgba[p + 2]);
        look.magenta = look.magenta || (d.rgba[p] > 240 && d.rgba[p + 1] < 16 && d.rgba[p + 2] > 240);
    }
    look.colours = colours.size();
    return look;
}

// A picture of something: decoded, visible, more than a flat fill and its frame, no placeholder pattern.
void ExpectAPicture(const std::string& path, size_t minimumColours = 4)
{
    const PictureLook look = LookAt(path);
    ASSERT_TRUE(look.decoded) << path << " is missing or unreadable";
    EXPECT_GT(look.visible, 0u) << path << " is blank";
    EXPECT_GE(look.colours, minimumColours) << path << " is a flat fill";
    EXPECT_FALSE(look.magenta) << path << " shows the magenta placeholder";
}

} // namespace

// Every item the inventory, shop, equipment list, item card and loot can show: each catalogue entry,
// the further item definitions, the consumables and the unidentified item have a picture of their own.
TEST(GeneratedItemPictures, EveryItemOfTheCatalogueHasAPicture)
{
    std::set<std::string> files;   // antialiased pictures of the item's kind
    std::set<std::string> own;     // entries whose icon is their own id
    for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
        const std::string path = "media/images/" + CatalogueImagePath(entry);
        files.insert(path);
        if (!entry.iconStem) {
            own.insert(path);
        }
    }
    for (const ItemDefinitionEntry& entry : OtherItemDefinitions()) {
        files.insert("media/images/" + std::string(entry.equipmentImagePath));
    }
    ASSERT_GT(files.size(), 300u);
    for (const std::string& file : files) {
        ExpectAPicture(file, 8);
    }
    // The consumables' flasks and the unidentified item's question mark are drawn hard-edged.
    ItemManager types;
    types.RegisterItemTypes();
    for (const ItemType* type : types.m_itemTypes) {
        ExpectAPicture("media/images/equipment/icons/items/" + type->m_id + ".png", 2);
    }
    ExpectAPicture("media/images/" + std::string(kUnidentifiedItem.imagePath), 2);
    // The three pictures of the items without art of their own show their folder's kind.
    for (const char* folder : {"weapons", "armor", "accessory"}) {
        ExpectAPicture(std::string("media/images/equipment/icons/") + folder + "/MISSING_ICON.png", 8);
    }
    // An item with an icon of its own doesn't look like another's.
    std::map<std::string, std::string> seen;
    for (const std::string& file : own) {
        const Decoded d = Decode(file);
        const auto inserted = seen.emplace(std::string(d.rgba.begin(), d.rgba.end()), file);
        EXPECT_TRUE(inserted.second) << file << " looks like " << inserted.first->second;
    }
}

// Every character a battle or an exploration on a map can show has a portrait: the characters of every
// map's files, the built-in level's (a skeleton, a smith, a villager) and a recruit's.
TEST(GeneratedItemPictures, EveryMapCharacterHasAPortrait)
{
    std::set<std::string> portraits = {"portrait_2", "portrait_5", "portrait_10", "portrait_16"};
    int maps = 0;
    for (const auto& entry : std::filesystem::directory_iterator(testsupport::BuildDir() + "/media/maps")) {
        if (!entry.is_directory()) {
            continue;
        }
        ++maps;
        for (const char* name : {"enemies.ini", "exploration_characters.ini"}) {
            std::ifstream in(entry.path() / name);
            if (!in) {
                continue;
            }
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::vector<MapCharacterRecord> records;
            std::string error;
            const bool parsed = std::string(name) == "enemies.ini" ? ParseEnemiesFile(text, records, error)
                                                                   : ParseExplorationCharactersFile(text, records, error);
            EXPECT_TRUE(parsed) << entry.path() << "/" << name << ": " << error;
            for (const MapCharacterRecord& r : records) {
                portraits.insert(r.portrait);
            }
        }
    }
    ASSERT_GT(maps, 0);
    for (const std::string& portrait : portraits) {
        ExpectAPicture("media/images/portraits/" + portrait + ".png", 8);
    }
}

// Every picture the screens draw from the GUI image set shows something, and the tabs of the shop, the
// inventory and the equipment list (their strips and their icons) are pictures, not blank stubs.
TEST_F(GeneratedGuiImages, EveryScreenImageShowsSomethingAndEveryTabIsAPicture)
{
    std::set<std::string> files;
    for (const GuiImageLoad& load : loads) {
        files.insert(load.path);
    }
    for (const std::string& file : files) {
        const PictureLook look = LookAt(file);
        ASSERT_TRUE(look.decoded) << file;
        EXPECT_GT(look.visible, 0u) << file << " is blank";
        EXPECT_FALSE(look.magenta) << file;
        if (file.find("_gray") != std::string::npos) {
            continue;   // the grey copies lie translucent over the pieces they dim
        }
        // A tab's icon is a picture; a piece of a tab strip at least its fill, its edge and its shine.
        if (file.find("tab_icon") != std::string::npos) {
            EXPECT_GE(look.colours, 4u) << file << " is a flat tab";
        } else if (file.find("tab_backbound") != std::string::npos) {
            EXPECT_GE(look.colours, 3u) << file << " is a flat tab stub";
        }
    }
}
