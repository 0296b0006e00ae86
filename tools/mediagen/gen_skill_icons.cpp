// Skill and skill category icons: one small picture for every icon path the skill database names,
// so that each icon the game loads while it builds the database exists.
#include "ImagePathCollector.h"
#include "MediaGenerator.h"

#include "game/TeskGame.h"
#include "battle/Player.h"
#include "render/ParticleBurstSettings.h"
#include "render/PngWriter.h"
#include "skills/SkillDatabase.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

// Owns every burst the skill database registers through AddBurst and deletes them when it is
// destroyed; it lives only for the one Build inside the collecting callback.
class BurstSink : public ParticleBurstRegistry {
public:
    ~BurstSink() override
    {
        for (ParticleBurstSettings* burst : m_bursts) {
            delete burst;
        }
    }
    void AddBurst(ParticleBurstSettings* burst) override { m_bursts.push_back(burst); }

    std::vector<ParticleBurstSettings*> m_bursts;
};

std::set<std::string> CollectIconPaths()
{
    // The callback builds the whole skill database with the game's GUI image loader, so the image
    // loads of that build are what get collected.
    const std::vector<std::string> paths = CollectLoadedImagePaths([](TeskGame& game) {
        BurstSink bursts;
        SkillDatabase database(&bursts);
        database.m_guiImageLoader = game.m_guiImageLoader;
        database.Build();
    });
    // A set drops duplicates, so an icon shared by several skills is written once, and it orders
    // the paths.
    std::set<std::string> all(paths.begin(), paths.end());
    // The characters' own race and pet skills load their icons from the same folders.
    for (const std::string& path : GetSpecialSkillIconPaths()) {
        all.insert(path);
    }
    return all;
}

// A 32 x 32 tile: a frame coloured by the icon's folder (one colour per class) around a pattern
// drawn from its file name, so different skills look different.
std::vector<unsigned char> IconPixels(const std::string& folder, const std::string& file)
{
    const size_t folderHash = std::hash<std::string> {}(folder);
    const size_t fileHash = std::hash<std::string> {}(file);
    // Frame channels fall in 64..191 and mark channels in 128..255, each taken from a different
    // 7-bit slice of its hash, so the mark stays brighter than the frame.
    const uint8_t frame[3] = {uint8_t(64 + (folderHash & 0x7f)), uint8_t(64 + ((folderHash >> 8) & 0x7f)),
                              uint8_t(64 + ((folderHash >> 16) & 0x7f))};
    const uint8_t mark[3] = {uint8_t(128 + (fileHash & 0x7f)), uint8_t(128 + ((fileHash >> 8) & 0x7f)),
                             uint8_t(128 + ((fileHash >> 16) & 0x7f))};
    const int size = 32;
    std::vector<unsigned char> pixels(size * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &pixels[(y * size + x) * 4];
            const bool border = x < 3 || y < 3 || x >= size - 3 || y >= size - 3;
            // Cells are 6 pixels square starting at 4, giving a 4 x 4 grid over 4..27; cell (2, 1)
            // reads bit 30 of the file hash, since 1 * 4 + 2 + 24 = 30.
            const int cellX = (x - 4) / 6;
            const int cellY = (y - 4) / 6;
            const bool inside = x >= 4 && y >= 4 && x < 28 && y < 28;
            const bool lit = inside && ((fileHash >> ((cellY * 4 + cellX) % 40 + 24)) & 1);
            // Pixels at 3 and 28 are neither border nor inside, so they take the mark colour at
            // quarter shade, a dark ring between frame and grid.
            const uint8_t* colour = border ? frame : mark;
            const float shade = border ? 1.0f : (lit ? 1.0f : 0.25f);
            p[0] = uint8_t(colour[0] * shade);
            p[1] = uint8_t(colour[1] * shade);
            p[2] = uint8_t(colour[2] * shade);
            p[3] = 255;
        }
    }
    return pixels;
}

bool WriteSkillIcons(const std::string& mediaRoot)
{
    const std::string prefix = "media/";
    for (const std::string& loaded : CollectIconPaths()) {
        // Every path must begin with media/; any other stops the run, leaving icons already
        // written in place.
        if (loaded.compare(0, prefix.size(), prefix) != 0) {
            std::fprintf(stderr, "skill icons: unexpected icon path %s\n", loaded.c_str());
            return false;
        }
        const std::filesystem::path target = std::filesystem::path(mediaRoot) / loaded.substr(prefix.size());
        std::error_code error;
        std::filesystem::create_directories(target.parent_path(), error);
        const std::vector<unsigned char> pixels =
            IconPixels(target.parent_path().filename().string(), target.filename().string());
        // A failed create_directories is reported as the same write failure.
        if (error || !WritePng(target.string(), pixels, 32, 32)) {
            std::fprintf(stderr, "skill icons: could not write %s\n", target.string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

ORVANE_MEDIA_GENERATOR("skill_icons", WriteSkillIcons);
