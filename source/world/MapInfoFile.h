#pragma once
// The two small files around a map's tiles: the region (media/regions/<name>.ini), which lays map
// folders out on a grid of cells, and a map's information (media/maps/<folder>/map_info.ini): its
// names, select image, game zone, battle set-up, rewards and loot. Pure parsers and writers of
// records; a value that does not parse, a count the text cannot hold, or a name that would leave its
// folder refuses the whole file.

#include "items/ItemFile.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <iosfwd>
#include <string>
#include <vector>

struct RegionFileCell {
    int x = 0;
    int y = 0;
    std::string mapFolder;
};

struct RegionFileRecord {
    std::string name;   // display name, blanks restored
    std::vector<RegionFileCell> cells;
};

struct MapLootRecord {
    int lootTier = 0;   // the map tier at which the entry is handed out
    ItemFileRecord item;
};

struct MapInfoRecord {
    std::string displayName;
    std::string description;
    std::string selectImageFile;   // below media/images/map_select/
    int environment = 0;           // game zone
    int unusedA = 0;               // two values nothing reads; kept so a rewrite loses nothing
    int unusedB = 0;
    int rewardMin = 0;
    int rewardMax = 0;
    int placementCount = 0;
    glm::vec3 team1Facing {0.0f};
    glm::vec3 team2Facing {0.0f};
    int battleFocusX = 0;
    int battleFocusY = 0;
    std::vector<glm::vec2> team1Cells;
    std::vector<glm::vec2> team2Cells;
    int tokenReward = 0;
    std::vector<MapLootRecord> loot;
};

bool ParseRegionFile(const std::string& text, RegionFileRecord& region, std::string& error);
void WriteRegionFile(std::ostream& out, const RegionFileRecord& region);

bool ParseMapInfoFile(const std::string& text, MapInfoRecord& info, std::string& error);
void WriteMapInfoFile(std::ostream& out, const MapInfoRecord& info);
