#pragma once
// Enumerations of the world: tilesets, world-object kinds, tile modifiers and game zones. The
// numbering is fixed: tile and object files, map information and sound definitions name these values.

enum Tileset : int {
    TILESET__GRASS = 0,
    TILESET__STONE = 1,
    TILESET__WOOD = 2,
    TILESET__SAND = 3,
    TILESET__SNOW = 4,
    TILESET__CAVE = 5,
    TILESET__WITH_WALLS = 6,
    TILESET__WITH_FENCES = 7,
    TILESET__BRIDGE = 8,
    TILESET__WALL = 9,
    TILESET__BRIDGE_UNDER = 10,
    TILESET__WATER = 11,
    TILESET__WATER_FOAM = 12,
    TILESET__DEBUG = 13,
};
constexpr int kTilesetCount = 14;

enum ObjectKind : int {
    OBJECT_KIND__SINGLE_INSTANCE_OBJECT = 0,
    OBJECT_KIND__GRASS = 1,
    OBJECT_KIND__TREE = 2,
    OBJECT_KIND__STATUE = 3,
    OBJECT_KIND__CHEST = 4,
    OBJECT_KIND__TARGET_DUMMY = 5,
    OBJECT_KIND__QUEST_BOARD = 6,
    OBJECT_KIND__TOMBSTONE = 7,
    OBJECT_KIND__SWORD = 8,
    OBJECT_KIND__FENCE = 9,
    OBJECT_KIND__WOOD_LOG = 10,
    OBJECT_KIND__ANVIL = 11,
    OBJECT_KIND__CRATE = 12,
    OBJECT_KIND__SAND_PILLAR = 13,
    OBJECT_KIND__SAND_PORTAL = 14,
    OBJECT_KIND__CACTUS = 15,
    OBJECT_KIND__SKELETON = 16,
    OBJECT_KIND__PYRAMID = 17,
    OBJECT_KIND__EGGS = 18,
    OBJECT_KIND__CONSTRUCTION = 19,
    OBJECT_KIND__MINECART = 20,
    OBJECT_KIND__STALAGMITE = 21,
    OBJECT_KIND__MINE_TORCH = 22,
    OBJECT_KIND__MINE_ORE = 23,
};
constexpr int kObjectKindCount = 24;

// Something special about the tile a character stands on.
enum TileModifier : int {
    TILE_MODIFIER__WATER = 0,
};

// The environment of a map.
enum GameZone : int {
    GAME_ZONE__DEBUG = 0,
    GAME_ZONE__GRASS = 1,
    GAME_ZONE__SAND = 2,
    GAME_ZONE__SNOW = 3,
    GAME_ZONE__CAVE = 4,
};
