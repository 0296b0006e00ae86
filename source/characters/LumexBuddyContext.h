#pragma once
// What a character model uses of the game around it. The game object fills one with pointers to its
// own members, so a model always sees their current values (a manager freed at shutdown reads as
// null), and hands it to the models it creates; it outlives them. A model without one behaves as
// outside the character viewer and the Kobit selector: it builds no ground scene, leaves the backdrop
// colours alone and reads each part file anew at every load; its companion follows as in a battle,
// with no scene playing and no action aimed.

#include "core/GameEnums.h"

#include <glm/vec4.hpp>

#include <functional>

class ObjectManager;
class QbtFileCache;
class Tile;
class TileManager;

struct LumexBuddyContext {
    const int* gameMode = nullptr;                      // the game's GameMode
    const int* frontEndMode = nullptr;                  // the front end's sub-mode (2: the Kobit selector)
    ObjectManager* const* objectManager = nullptr;      // where the water plane is placed
    TileManager* const* tileManager = nullptr;          // which water model it is
    glm::vec4* backgroundColours = nullptr;             // the four backdrop gradient colours
    QbtFileCache* partCache = nullptr;                  // part files read once, shared by every model
    // What the companion layers read: the GameState, whether a scene sequence or an action timeline
    // plays, and the tile the pending action aims at.
    const int* gameState = nullptr;
    std::function<bool()> cutscenePlaying;
    Tile* const* pendingTargetTile = nullptr;

    ObjectManager* GetObjectManager() const { return objectManager ? *objectManager : nullptr; }
    TileManager* GetTileManager() const { return tileManager ? *tileManager : nullptr; }
    int GetGameState() const { return gameState ? *gameState : GAME_STATE__BATTLE; }
    bool IsCutscenePlaying() const { return cutscenePlaying && cutscenePlaying(); }
    const Tile* GetPendingTargetTile() const { return pendingTargetTile ? *pendingTargetTile : nullptr; }
};
