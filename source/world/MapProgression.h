#pragma once
// Per map: whether the player has completed it and a rating of 0 to 3, raised by one for every won
// battle on it; kept in memory and in save/progression.dat. Main thread.

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

struct MapProgression {
    std::string mapFolderName;
    bool completed = false;
    int rating = 0;
};

// The file's records, parsed whole or not at all: false with the reason (naming the entry) in error.
bool ParseMapProgressionFile(const std::string& text, std::vector<MapProgression>& entries, std::string& error);
void WriteMapProgressionFile(std::ostream& out, const std::vector<MapProgression>& entries);

class MapProgressionTable {
public:
    // saveFolder holds progression.dat ("save" beside the executable).
    explicit MapProgressionTable(std::string saveFolder = "save");

    // The entry of exactly that name (case matters), or null.
    MapProgression* Find(const std::string& mapFolderName);
    // Stores completed and adds delta to the rating, kept within 0 to 3; a new map is appended.
    void Set(const std::string& mapFolderName, bool completed, int ratingDelta);
    // Hands every entry of the file to Set. False (and the table unchanged) when the file is missing
    // or damaged, each with one error line.
    bool Import();
    // Writes the whole table through a temporary file renamed over the old one; creates the folder.
    bool Export();

    std::string FilePath() const { return m_saveFolder + "/progression.dat"; }
    const std::vector<std::unique_ptr<MapProgression>>& Entries() const { return m_entries; }

private:
    std::string m_saveFolder;
    std::vector<std::unique_ptr<MapProgression>> m_entries;
};
