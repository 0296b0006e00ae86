/*
 * Builds and serves a fixed table of tile model file paths, indexed first by tileset and then by
 * list, plus each tileset's display name and underside block height. BuildTable fills the table
 * with Add and AddRange, which turn folder-relative names into full paths. GetTilesetModelPaths
 * builds the table lazily on its first call and keeps it for the rest of the run. Lists that
 * BuildTable never touches stay empty, and callers see them as having no models.
 */
#include "world/Tileset.h"

#include <array>

namespace {

// Add puts this prefix before every name, so a stored path reads like
// "media/assets/qbt/tileset/grass/0_empty_1.qbt".
const char* const kTilesetFolder = "media/assets/qbt/tileset/";

using TilesetLists = std::array<std::vector<std::string>, kTilesetListCount>;

// Appends folder-relative names as full paths.
void Add(std::vector<std::string>& list, std::initializer_list<const char*> names)
{
    // Names are appended in the order given, after anything the list already holds, and repeats
    // are kept; that order is the order GetTilesetModelPaths reports.
    for (const char* name : names) {
        list.push_back(std::string(kTilesetFolder) + name);
    }
}

// One entry of the same file in each of the lists first..last.
void AddRange(TilesetLists& lists, int first, int last, const char* name)
{
    // Both ends are inclusive, so AddRange(stone, 1, 14, ...) writes 14 copies of one path, one
    // copy into each list, and those arrangements all share that file.
    for (int i = first; i <= last; ++i) {
        Add(lists[i], {name});
    }
}

// Only the lists named below get entries. The rest stay empty, for example the bridge's lists 15
// and 16, list 16 of stone, wood, sand, snow, cave and debug, and every list but 14 of Wall,
// BridgeUnder, Water and WaterFoam.
std::array<TilesetLists, kTilesetCount> BuildTable()
{
    std::array<TilesetLists, kTilesetCount> t;

    TilesetLists& grass = t[TILESET__GRASS];
    // Grass list 0 holds eleven alternative empty-shape tops. Each other grass arrangement has one
    // model, and the side list has three.
    Add(grass[0], {"grass/0_empty_1.qbt", "grass/0_empty_2.qbt", "grass/0_empty_3.qbt", "grass/0_empty_4.qbt",
                   "grass/0_empty_5.qbt", "grass/0_empty_6.qbt", "grass/0_empty_7.qbt", "grass/0_empty_9.qbt",
                   "grass/0_empty_10.qbt", "grass/0_empty_11.qbt", "grass/0_empty_14.qbt"});
    Add(grass[1], {"grass/1_u_shape_1.qbt"});
    Add(grass[2], {"grass/5_corner_edges_plus_corner_1.qbt"});
    Add(grass[3], {"grass/7_corner_edges_1.qbt"});
    Add(grass[4], {"grass/17_two_edges_1.qbt"});
    Add(grass[5], {"grass/21_edge_both_corners_1.qbt"});
    Add(grass[6], {"grass/23_edge_bottom_corner_1.qbt"});
    Add(grass[7], {"grass/29_edge_top_corner_1.qbt"});
    Add(grass[8], {"grass/31_single_edge_1.qbt"});
    Add(grass[9], {"grass/85_four_corners_1.qbt"});
    Add(grass[10], {"grass/87_three_corners_1.qbt"});
    Add(grass[11], {"grass/95_side_corners_1.qbt"});
    Add(grass[12], {"grass/119_opposite_corners_1.qbt"});
    Add(grass[13], {"grass/127_top_corner_1.qbt"});
    Add(grass[14], {"grass/255_full_1.qbt"});
    Add(grass[15], {"underside/ground_tile_under_middle.qbt"});
    Add(grass[16], {"side/side_tile01.qbt", "side/side_tile02.qbt", "side/side_tile03.qbt"});

    TilesetLists& stone = t[TILESET__STONE];
    Add(stone[0], {"stone_tiles/0_empty_1.qbt", "stone_tiles/0_empty_2.qbt"});
    // List 0 already holds two empty models, so after this call it has those two, and lists 1 to
    // 14 each hold a single copy of the first.
    AddRange(stone, 1, 14, "stone_tiles/0_empty_1.qbt");
    Add(stone[15], {"underside/stone_under_middle.qbt"});

    TilesetLists& wood = t[TILESET__WOOD];
    // Wood has one model shared by all fifteen top lists (0 to 14).
    AddRange(wood, 0, 14, "wood_tiles/0_empty_1.qbt");
    Add(wood[15], {"underside/wood_under_middle.qbt"});

    TilesetLists& sand = t[TILESET__SAND];
    Add(sand[0], {"sand/DesertTop0.qbt", "sand/DesertTop01.qbt", "sand/DesertTop02.qbt", "sand/DesertTop03.qbt",
                  "sand/DesertTop04.qbt", "sand/DesertTop05.qbt", "sand/DesertTop06.qbt", "sand/DesertTop07.qbt",
                  "sand/DesertTop08.qbt", "sand/DesertTop09.qbt", "sand/DesertTop10.qbt", "sand/DesertTop11.qbt",
                  "sand/DesertTop12.qbt", "sand/DesertTop13.qbt"});
    // Sand's list 0 holds fourteen desert tops, while lists 1 to 14 share a different single file.
    AddRange(sand, 1, 14, "sand/0_empty_1.qbt");
    Add(sand[15], {"underside/sand_under_middle.qbt"});

    TilesetLists& snow = t[TILESET__SNOW];
    AddRange(snow, 0, 14, "snow/0_empty_1.qbt");
    Add(snow[15], {"underside/snow_under_middle.qbt"});

    TilesetLists& cave = t[TILESET__CAVE];
    Add(cave[0], {"cave/0_empty_1.qbt", "cave/0_empty_2.qbt", "cave/0_empty_3.qbt", "cave/0_empty_4.qbt",
                  "cave/0_empty_5.qbt"});
    AddRange(cave, 1, 14, "cave/0_empty_1.qbt");
    Add(cave[15], {"underside/cave_under_middle.qbt"});

    TilesetLists& walls = t[TILESET__WITH_WALLS];
    Add(walls[0], {"with_wall/0_empty_1.qbt"});
    Add(walls[1], {"with_wall/1_u_shape_1.qbt"});
    Add(walls[2], {"with_wall/5_corner_edges_plus_corner_1.qbt"});
    Add(walls[3], {"with_wall/7_corner_edges_1.qbt"});
    Add(walls[4], {"with_wall/17_two_edges_1.qbt"});
    Add(walls[5], {"with_wall/21_edge_both_corners_1.qbt"});
    Add(walls[6], {"with_wall/23_edge_bottom_corner_1.qbt"});
    Add(walls[7], {"with_wall/29_edge_top_corner_1.qbt"});
    Add(walls[8], {"with_wall/31_single_edge_1.qbt"});
    Add(walls[9], {"with_wall/85_four_corners_1.qbt"});
    Add(walls[10], {"with_wall/87_three_corners_1.qbt"});
    Add(walls[11], {"with_wall/95_side_corners_1.qbt"});
    Add(walls[12], {"with_wall/119_opposite_corners_1.qbt"});
    Add(walls[13], {"with_wall/127_top_corner_1.qbt"});
    Add(walls[14], {"with_wall/255_full_1.qbt"});
    // Walls and fences reuse grass's underside model and only the first of its three side models.
    Add(walls[15], {"underside/ground_tile_under_middle.qbt"});
    Add(walls[16], {"side/side_tile01.qbt"});

    TilesetLists& fences = t[TILESET__WITH_FENCES];
    Add(fences[0], {"with_fence/0_empty_1.qbt"});
    Add(fences[1], {"with_fence/1_u_shape_1.qbt"});
    // Several fence arrangements share models: 2 and 3 use corner edges, 5 to 8 use single edge,
    // and 9 to 14 use full.
    AddRange(fences, 2, 3, "with_fence/7_corner_edges_1.qbt");
    Add(fences[4], {"with_fence/17_two_edges_1.qbt"});
    AddRange(fences, 5, 8, "with_fence/31_single_edge_1.qbt");
    AddRange(fences, 9, 14, "with_fence/255_full_1.qbt");
    Add(fences[15], {"underside/ground_tile_under_middle.qbt"});
    Add(fences[16], {"side/side_tile01.qbt"});

    TilesetLists& bridge = t[TILESET__BRIDGE];
    // Bridge list 0 mixes four files of other shapes, and list 8 gets two. The bridge tileset
    // fills no underside or side list.
    Add(bridge[0], {"bridge/bridge_0_empty_1.qbt", "bridge/bridge_31_single_edge_1.qbt",
                    "bridge/bridge_31_single_edge_2.qbt", "bridge/bridge_255_full_1.qbt"});
    Add(bridge[1], {"bridge/bridge_1_u_shape_1.qbt"});
    AddRange(bridge, 2, 3, "bridge/bridge_7_corner_edges_1.qbt");
    Add(bridge[4], {"bridge/bridge_17_two_edges_1.qbt"});
    AddRange(bridge, 5, 7, "bridge/bridge_31_single_edge_1.qbt");
    Add(bridge[8], {"bridge/bridge_31_single_edge_1.qbt", "bridge/bridge_31_single_edge_2.qbt"});
    AddRange(bridge, 9, 14, "bridge/bridge_255_full_1.qbt");

    // These four tilesets fill only list 14, the FULL arrangement.
    Add(t[TILESET__WALL][14], {"walls/dungeon_wall_1.qbt", "walls/dungeon_wall_2.qbt", "walls/dungeon_wall_3.qbt"});
    Add(t[TILESET__BRIDGE_UNDER][14], {"bridge/bridge_Under_tile.qbt"});
    Add(t[TILESET__WATER][14], {"water/water_tile_middle.qbt"});
    Add(t[TILESET__WATER_FOAM][14], {"water/water_foam.qbt"});

    TilesetLists& debug = t[TILESET__DEBUG];
    Add(debug[0], {"debug_testing/top_tile_debug1.qbt", "debug_testing/top_tile_debug2.qbt"});
    AddRange(debug, 1, 14, "debug_testing/top_tile_debug1.qbt");
    Add(debug[15], {"debug_testing/underside_tile_debug.qbt"});
    return t;
}

} // namespace

std::string GetTilesetName(int tileset)
{
    // TILESET__WATER and TILESET__WATER_FOAM both return "Water", so a name does not identify a
    // single tileset.
    switch (tileset) {
    case TILESET__GRASS: return "Grass";
    case TILESET__STONE: return "Stone";
    case TILESET__WOOD: return "Wood";
    case TILESET__SAND: return "Sand";
    case TILESET__SNOW: return "Snow";
    case TILESET__WITH_WALLS: return "With Walls";
    case TILESET__WITH_FENCES: return "With Fences";
    case TILESET__BRIDGE: return "Bridge";
    case TILESET__WALL: return "Wall";
    case TILESET__BRIDGE_UNDER: return "BridgeUnder";
    case TILESET__WATER: return "Water";
    case TILESET__WATER_FOAM: return "Water";
    case TILESET__DEBUG: return "Debug";
    default: return "Unknown tileset!";
    }
}

const std::vector<std::string>& GetTilesetModelPaths(int tileset, int list)
{
    // Built on the first call only. Since C++11, a local static is initialised exactly once, even
    // when threads call at the same time.
    static const std::array<TilesetLists, kTilesetCount> table = BuildTable();
    // Being static, this empty vector outlives every caller, so returning a reference to it, or
    // into table, stays valid for the whole run.
    static const std::vector<std::string> none;
    // Both indices are checked, so a negative or too-large tileset or list gives the empty vector
    // instead of indexing past the arrays.
    if (tileset < 0 || tileset >= kTilesetCount || list < 0 || list >= kTilesetListCount) {
        return none;
    }
    return table[tileset][list];
}

float GetUndersideStepHeight(int tileset)
{
    // Stone and wood get twice the default height and debug half. Every other value gets 1.2,
    // including any outside the enum.
    switch (tileset) {
    case TILESET__STONE:
    case TILESET__WOOD:
        return 2.4f;
    case TILESET__DEBUG:
        return 0.6f;
    default:
        return 1.2f;
    }
}
