#pragma once
// One cell-sized block of ground: a model instance of the instanced renderer, its cell in the grid,
// and the world objects standing on it. Its model stack (side faces towards lower neighbours, the
// underside blocks down to the ground, water, walls on the open edges of the map, the ground under a
// bridge) is rebuilt from its height and neighbours by the rules below. Owned by its tilezone; the
// grid, the range lists and the cursor caches of the tile manager only point at it.

#include "world/EasedTrack.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <vector>

class DynamicObject;
class InstanceRenderer;
class ModelInstance;
class ObjectManager;
class ParticleSystem;
class TileManager;
class WorldObject;
struct QbtMatrix;

class Tile {
public:
    Tile() = default;
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    // Takes the tile away from every battle character standing on it, removes its children, its
    // dynamic objects and its model instance, and marks it removed; the tile manager frees it at its
    // next purge.
    void Destroy();
    // Shows or hides the tile's instance, the parts of its children and the nodes of its dynamic
    // objects.
    void SetVisible(bool visible);
    // Takes an object the object manager is freeing out of the children and the stack members.
    void ForgetChild(WorldObject* child);
    void ForgetDynamicObject(DynamicObject* object);

    // ---- autotiling ----
    // The arrangement, its turn and the open sides from tilesetBlobIndex. An unknown value prints an
    // error line, clears the turn and the open sides, and keeps the arrangement.
    void ApplyAutotile();
    // Map editor: the next top model of the tile's arrangement, with five grass particles. Nothing
    // for a tile without autotiling or an arrangement without models.
    void CycleTopModelVariant();

    // ---- model stack (each ends by dropping the detached children) ----
    // Blocks from the tileset's underside list at every step from the tile's height down; then every
    // child at 0.075 or lower goes, except water and the ground under a bridge.
    void BuildUndersideStack();
    // A side face towards each side whose neighbour is missing or more than 0.6 lower; none while the
    // tile has water.
    void UpdateSideModels();
    // Water at height 0 for a tile at 0.75 or lower (and for a bridge); none without createWater.
    void UpdateWater();
    // On the grid's border: a wall on every open side.
    void UpdateWalls();
    // Turns the tile into a bridge: a bridge top, posts down to the ground, water and ground below.
    void MakeBridge();
    // Clears whichever stack member holds the child, marks it detached and removes it; it stays in
    // children until CompactChildren.
    void RemoveChild(WorldObject* child);
    void CompactChildren();

    // Advances the position, rotation and scale tracks into the model instance (the tile's own values
    // stay); a finished rise shows the tile for good, a finished sink hides it.
    void UpdateTweens(float dt);

    // ---- motion (immediate) ----
    // Moves the tile and its children, unless the tile would sink below 0; a child that would is
    // left; water and the ground under a bridge stay at 0. A bridge rebuilds either way.
    void MoveBy(const glm::vec3& offset);
    // Turns the tile and its children that are not interactable about their own origins; angles stay
    // within [0, 2 pi].
    void RotateBy(const glm::vec3& offset);

    InstanceRenderer* instanceRenderer = nullptr;
    TileManager* tileManager = nullptr;
    ParticleSystem* particleSystem = nullptr;
    ObjectManager* objectManager = nullptr;
    bool removed = false;
    glm::vec3 position {0.0f};   // y is the tile's height
    glm::vec3 rotation {0.0f};   // radians
    float scale = 1.0f;
    bool addedToMovementGrid = true;
    int32_t gridCoords[2] = {-1, -1};   // (-1, -1): decoration outside the grid
    int32_t revealState = 2;            // 0 hidden, 1 rising, 2 shown, 3 sinking
    EasedTrack<glm::vec3> positionTrack;
    EasedTrack<glm::vec3> rotationTrack;
    EasedTrack<float> scaleTrack;
    ModelInstance* modelInstance = nullptr;
    QbtMatrix* templateMatrix = nullptr;
    std::vector<WorldObject*> children;           // owned by the object manager
    std::vector<DynamicObject*> dynamicObjects;   // owned by the object manager
    int32_t tilesetBlobIndex = -1;                // -1: no autotiling
    int32_t tilesetArrangement = 0;
    int32_t variantIndex = 0;
    glm::vec3 arrangementRotation {0.0f};   // (0, angle, 0) of the autotile rule
    int32_t tilesetScene = 0;
    // Pieces of the tile's own model stack; each is also one of the children.
    WorldObject* sideFrontTile = nullptr;
    WorldObject* sideBackTile = nullptr;
    WorldObject* sideRightTile = nullptr;
    WorldObject* sideLeftTile = nullptr;
    bool onGridBorder = false;
    bool openFront = false;
    bool openBack = false;
    bool openRight = false;
    bool openLeft = false;
    WorldObject* wallFront = nullptr;
    WorldObject* wallBack = nullptr;
    WorldObject* wallRight = nullptr;
    WorldObject* wallLeft = nullptr;
    bool createWater = true;
    WorldObject* groundUnderBridge = nullptr;
    WorldObject* waterTile = nullptr;

private:
    // A new stack object of the model, attached to the tile; null (after the object manager's error
    // line) when the name is empty or unknown.
    WorldObject* AddStackObject(const std::string& model, const glm::vec3& at, const glm::vec3& turn, float objectScale,
                                int wallType);
    // Swaps the tile's instance for one of the model; the old one stays when the new can't be made.
    bool ReplaceInstance(const std::string& model, const glm::vec3& turn, const glm::vec3& outerTurn);
    void AddWater();
    bool IsStackMember(const WorldObject* object) const;
};

// The tiles of one loaded block of the map, placed by its centre.
struct Tilezone {
    Tilezone() = default;
    ~Tilezone();
    Tilezone(const Tilezone&) = delete;
    Tilezone& operator=(const Tilezone&) = delete;

    // For a zone marked removed: destroys its tiles and takes them out of the owner's grid (the
    // owner's purge frees them). Returns removed.
    bool DestroyIfRemoved(TileManager& owner);

    bool removed = false;
    glm::vec3 position {0.0f};
    int32_t regionX = 0;
    int32_t regionY = 0;
    std::string mapName;
    std::vector<Tile*> tiles;   // owned
};
