#pragma once
// The ground of a map: media/maps/<folder>/tiles.ini and placement_tiles.ini. A header with the grid
// size and the tile count, one record per tile (its model, placement, cell and tileset values, its
// decoration children with the roles they play, and the dynamic objects standing on it), and the
// extra one-way jump connections. Pure parser and writer of records: a value that does not parse, a
// flag not 0 or 1, a count the text cannot hold, an oversized grid, a position or scale that is not
// finite or beyond any map, or a tileset value out of range refuses the whole file.

#include "world/MovementGraph.h"

#include <glm/vec3.hpp>

#include <iosfwd>
#include <string>
#include <vector>

struct TileFileChild {
    int index = 0;   // written in the line prefix: the child's place in the tile's full list
    std::string modelName;
    int objectType = 0;   // ObjectKind; 0: one model made from modelName
    int variant = 0;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};
    float alpha = 1.0f;
    float scale = 0.0f;
    int wallType = 0;
    bool undersideTile = false;
};

struct TileFileDynamicObject {
    std::string name;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};
    float scale = 0.0f;
};

struct TileFileTile {
    std::string modelName;
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};
    float alpha = 1.0f;
    float scale = 0.0f;
    bool addedToMovementGrid = true;
    bool createWater = true;
    int gridX = -1;
    int gridY = -1;
    int tilesetBlobIndex = -1;
    int tilesetArrangement = 0;
    int tilesetScene = 0;
    std::vector<TileFileChild> children;
    // Indices into children (record order); -1 or any other value out of range: none.
    int waterTile = -1;
    int sideFrontTile = -1;
    int sideBackTile = -1;
    int sideRightTile = -1;
    int sideLeftTile = -1;
    std::vector<TileFileDynamicObject> dynamicObjects;
};

struct TileFileRecord {
    int gridTilesX = 0;
    int gridTilesY = 0;
    std::vector<TileFileTile> tiles;
    std::vector<GridConnection> connections;
};

// Largest grid side a map file may ask for.
constexpr int kTileFileMaxGridSide = 1024;

bool ParseTileFile(const std::string& text, TileFileRecord& record, std::string& error);
void WriteTileFile(std::ostream& out, const TileFileRecord& record);
