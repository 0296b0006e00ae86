#pragma once
// Tilesets: their display names, the model files of each of their 17 lists and the height of one
// underside block. The tile manager loads every listed file once at start-up. No GL here.

#include "world/WorldEnums.h"

#include <string>
#include <vector>

// The 15 autotile shapes; a tileset's lists 0 to 14 hold the top models of each.
enum TilesetArrangement : int {
    TILESET_ARRANGEMENT__EMPTY = 0,
    TILESET_ARRANGEMENT__U_SHAPE = 1,
    TILESET_ARRANGEMENT__CORNER_EDGES_PLUS_CORNER = 2,
    TILESET_ARRANGEMENT__CORNER_EDGES = 3,
    TILESET_ARRANGEMENT__TWO_EDGES = 4,
    TILESET_ARRANGEMENT__EDGE_BOTH_CORNERS = 5,
    TILESET_ARRANGEMENT__EDGE_BOTTOM_CORNER = 6,
    TILESET_ARRANGEMENT__EDGE_TOP_CORNER = 7,
    TILESET_ARRANGEMENT__SINGLE_EDGE = 8,
    TILESET_ARRANGEMENT__FOUR_CORNERS = 9,
    TILESET_ARRANGEMENT__THREE_CORNERS = 10,
    TILESET_ARRANGEMENT__SIDE_CORNERS = 11,
    TILESET_ARRANGEMENT__OPPOSITE_CORNERS = 12,
    TILESET_ARRANGEMENT__TOP_CORNER = 13,
    TILESET_ARRANGEMENT__FULL = 14,
};
constexpr int kTilesetArrangementCount = 15;

// Lists per tileset: 0 to 14 the top models of each arrangement, then the underside and side models.
constexpr int kTilesetUndersideList = 15;
constexpr int kTilesetSideList = 16;
constexpr int kTilesetListCount = 17;

// The party roster stage's floor tiles are the stone tileset's tops and its backdrop the grass
// tileset's; their underside stacks come from the same tilesets.
constexpr int kRosterFloorTileset = TILESET__STONE;
constexpr int kRosterBackdropTileset = TILESET__GRASS;

// "Grass", "Stone", ...; "Unknown tileset!" for 5 (cave) and for any value outside 0 to 13.
std::string GetTilesetName(int tileset);

// The model files of one list, in load order; empty for a list (or tileset) that has none.
const std::vector<std::string>& GetTilesetModelPaths(int tileset, int list);

// Height of one underside block of the tileset. Wall, BridgeUnder and the two water tilesets have no
// underside models; they get 1.2 so that a step is always positive.
float GetUndersideStepHeight(int tileset);
