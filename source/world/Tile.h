#pragma once
// One cell-sized block of ground: a model instance of the instanced renderer, its cell in the grid,
// and the world objects standing on it. Owned by its tilezone; the grid, the range lists and the
// cursor caches of the tile manager only point at it.

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

class InstanceRenderer;
class ModelInstance;
class ObjectManager;
class TileManager;
class WorldObject;
struct QbtMatrix;

class Tile {
public:
    Tile() = default;
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // Takes the tile away from every battle character standing on it, removes its children and its
    // model instance, and marks it removed; the tile manager frees it at its next purge.
    void Destroy();
    // Shows or hides the tile's instance and the parts of its children.
    void SetVisible(bool visible);
    // Takes an object the object manager is freeing out of the children and the stack members.
    void ForgetChild(WorldObject* child);

    InstanceRenderer* instanceRenderer = nullptr;
    TileManager* tileManager = nullptr;
    ObjectManager* objectManager = nullptr;
    bool removed = false;
    glm::vec3 position {0.0f};   // y is the tile's height
    glm::vec3 rotation {0.0f};   // radians
    float scale = 1.0f;
    bool addedToMovementGrid = true;
    int32_t gridCoords[2] = {-1, -1};   // (-1, -1): decoration outside the grid
    int32_t revealState = 2;            // 0 hidden, 1 rising, 2 shown, 3 sinking
    ModelInstance* modelInstance = nullptr;
    QbtMatrix* templateMatrix = nullptr;
    std::vector<WorldObject*> children;   // owned by the object manager
    int32_t tilesetBlobIndex = -1;
    int32_t tilesetArrangement = 0;
    int32_t variantIndex = 0;
    int32_t tilesetScene = 0;
    // Pieces of the tile's own model stack; each is also one of the children.
    WorldObject* sideFrontTile = nullptr;
    WorldObject* sideBackTile = nullptr;
    WorldObject* sideRightTile = nullptr;
    WorldObject* sideLeftTile = nullptr;
    bool onGridBorder = false;
    WorldObject* wallFront = nullptr;
    WorldObject* wallBack = nullptr;
    WorldObject* wallRight = nullptr;
    WorldObject* wallLeft = nullptr;
    bool createWater = true;
    WorldObject* groundUnderBridge = nullptr;
    WorldObject* waterTile = nullptr;
};

// The tiles of one loaded block of the map, placed by its centre.
struct Tilezone {
    Tilezone() = default;
    ~Tilezone();
    Tilezone(const Tilezone&) = delete;
    Tilezone& operator=(const Tilezone&) = delete;

    bool removed = false;
    glm::vec3 position {0.0f};
    int32_t regionX = 0;
    int32_t regionY = 0;
    std::string mapName;
    std::vector<Tile*> tiles;   // owned
};
