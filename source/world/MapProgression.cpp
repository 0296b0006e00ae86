/*
 * Keeps, per map folder, whether it was completed and a rating held between 0 and 3. It reads and
 * writes that list as a progression file under the table's save folder. Set is the only path that
 * adds or changes entries, and Import replays a parsed file through it. Import therefore merges
 * with what the table already holds rather than replacing it. Export snapshots the entries into
 * the same line layout the parser reads.
 */
#include "world/MapProgression.h"

#include "platform/Platform.h"
#include "world/MapTokens.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <sstream>

namespace {
// Three lines of three tokens per entry.
constexpr size_t kTokensPerEntry = 9;
}

// Each entry is three lines, "(i): mapFolderName:", "(i): completed:" and "(i): rating:". The
// count is refused when the text is too short to hold that many nine-token entries.
bool ParseMapProgressionFile(const std::string& text, std::vector<MapProgression>& entries, std::string& error)
{
    // Cleared first, so a failed parse leaves the caller with an empty list rather than partial
    // entries.
    entries.clear();
    MapTokenReader in(text);
    int count = 0;
    in.Count(1, count, kTokensPerEntry, "numMapProgressions");
    std::vector<MapProgression> read;
    for (int i = 0; i < count && !in.Failed(); ++i) {
        in.SetRecord("entry " + std::to_string(i));
        MapProgression entry;
        in.Word(2, entry.mapFolderName, "mapFolderName");
        in.Flag(2, entry.completed, "completed");
        in.Int(2, entry.rating, "rating");
        read.push_back(std::move(entry));
    }
    if (in.Failed()) {
        error = in.Error();
        return false;
    }
    entries = std::move(read);
    return true;
}

void WriteMapProgressionFile(std::ostream& out, const std::vector<MapProgression>& entries)
{
    out << "numMapProgressions: " << entries.size() << "\n\n";
    for (size_t i = 0; i < entries.size(); ++i) {
        const MapProgression& e = entries[i];
        out << "(" << i << "): mapFolderName: " << e.mapFolderName << "\n";
        out << "(" << i << "): completed: " << (e.completed ? 1 : 0) << "\n";
        out << "(" << i << "): rating: " << e.rating << "\n\n";
    }
}

MapProgressionTable::MapProgressionTable(std::string saveFolder)
    : m_saveFolder(std::move(saveFolder))
{
}

// Linear search returning the first match, or null. Entries are held by unique_ptr, so a returned
// pointer stays valid when later Sets grow the vector.
MapProgression* MapProgressionTable::Find(const std::string& mapFolderName)
{
    for (const auto& entry : m_entries) {
        if (entry->mapFolderName == mapFolderName) {
            return entry.get();
        }
    }
    return nullptr;
}

// An existing entry's rating moves by the delta within 0 to 3: rating 2 with delta +5 gives 3, and
// with delta -4 gives 0. A new entry starts at the delta clamped the same way.
void MapProgressionTable::Set(const std::string& mapFolderName, bool completed, int ratingDelta)
{
    if (MapProgression* entry = Find(mapFolderName)) {
        entry->completed = completed;
        // Widened so that no delta can overflow.
        entry->rating = static_cast<int>(std::clamp<long long>(static_cast<long long>(entry->rating) + ratingDelta, 0, 3));
        return;
    }
    auto entry = std::make_unique<MapProgression>();
    entry->mapFolderName = mapFolderName;
    entry->completed = completed;
    entry->rating = std::clamp(ratingDelta, 0, 3);
    m_entries.push_back(std::move(entry));
}

// On a read or parse failure nothing in the table changes.
bool MapProgressionTable::Import()
{
    const std::string path = FilePath();
    std::printf("Importing progression from file: %s\n", path.c_str());
    std::string text;
    if (!ReadMapFile(path, text)) {
        std::printf("[ERROR] Cannot import progression from file: %s\n", path.c_str());
        return false;
    }
    std::vector<MapProgression> entries;
    std::string error;
    if (!ParseMapProgressionFile(text, entries, error)) {
        std::printf("[ERROR] Cannot import progression from file: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // Through Set, a file rating is added to any rating already held for that map. An entry at 1
    // importing 2 becomes 3, and a name repeated in the file adds again.
    for (const MapProgression& e : entries) {
        Set(e.mapFolderName, e.completed, e.rating);
    }
    return true;
}

bool MapProgressionTable::Export()
{
    const std::string path = FilePath();
    std::printf("Exporting progression to file: %s\n", path.c_str());
    std::error_code ec;
    // A failure here is ignored. If the folder is still missing, the write below fails and reports
    // it.
    std::filesystem::create_directories(m_saveFolder, ec);
    // Copied by value because the writer takes a plain vector of entries.
    std::vector<MapProgression> entries;
    for (const auto& entry : m_entries) {
        entries.push_back(*entry);
    }
    std::ostringstream out;
    WriteMapProgressionFile(out, entries);
    std::string error;
    if (!platform::WriteFileReplacing(path, out.str(), error)) {
        std::printf("[ERROR] Cannot export progression to file: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}
