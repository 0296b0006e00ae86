// The sample GUI image set the media generator writes into the build's media tree: every file the
// game loads is there at the size the screens draw it, and the pictures tell apart what they show.
#include "gui/GuiImageSet.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <stb_image.h>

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
