// The collection files: the whole collection by trait names, and one numbered file per Kobit, made
// from one run of the game's own generator with fixed seeds so every build ships the same Kobits.
#include "MediaGenerator.h"

#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

constexpr uint32_t kCollectionSeed = 20261213u;

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::cerr << "mediagen: could not write " << path << std::endl;
        return false;
    }
    return true;
}

bool GenerateCollectionFiles(const std::string& mediaRoot)
{
    LumexBuddyDatabase database;
    database.SetGeneratorSeed(kCollectionSeed);
    std::srand(kCollectionSeed);
    {
        // The generator reports on standard output; the build log doesn't need it.
        std::ostringstream report;
        auto* previous = std::cout.rdbuf(report.rdbuf());
        database.GenerateCollection();
        std::cout.rdbuf(previous);
    }

    const std::filesystem::path assets = std::filesystem::path(mediaRoot) / "assets";
    const std::filesystem::path singles = assets / "lumexbuddies_single";
    std::error_code ec;
    std::filesystem::create_directories(singles, ec);
    if (ec) {
        std::cerr << "mediagen: could not create " << singles << ": " << ec.message() << std::endl;
        return false;
    }

    std::vector<const LumexBuddyRecord*> records;
    for (const auto& record : database.m_collection) {
        records.push_back(record.get());
        std::ostringstream single;
        WriteSingleRecordText(single, *record);
        if (!WriteText(singles / std::to_string(record->m_id), single.str())) {
            return false;
        }
    }
    std::ostringstream full;
    WriteCollectionText(full, records);
    return WriteText(assets / "lumexbuddiesdatabase_full.ini", full.str());
}

} // namespace

ORVANE_MEDIA_GENERATOR("collection", GenerateCollectionFiles);
