/*
 * Tears a tile down and keeps its pointers in step with objects freed elsewhere. Destroy detaches
 * battle characters, removes the children and dynamic objects, clears the stack members and marks
 * the instance for deletion, but leaves the Tile itself for the tile manager's purge. SetVisible
 * passes one flag to the instance and every attached object. ForgetChild and ForgetDynamicObject
 * run the other way, when the object manager frees an object, so the tile keeps no stale pointer.
 * Tilezone's destructor deletes the tiles it owns.
 */
#include "world/Tile.h"

#include "render/InstanceRenderer.h"
#include "world/DynamicObject.h"
#include "world/GridCharacters.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

void Tile::Destroy()
{
    // Characters point at their tile, so they are unlinked before the tile can be freed. Without a
    // character list this step is skipped.
    if (tileManager && tileManager->m_characterManager) {
        const GridCharacterList* characters = tileManager->m_characterManager;
        for (int i = 0; i < characters->GetBattleCharacterCount(); ++i) {
            GridCharacter* c = characters->GetBattleCharacter(i);
            if (c && c->GetTile() == this) {
                c->SetTile(nullptr);
            }
        }
    }
    for (WorldObject* child : children) {
        child->Remove();
        // The object outlives the tile until the object manager's purge: it must not look back.
        child->hasParentTile = false;
        child->parentTile = nullptr;
    }
    children.clear();
    for (DynamicObject* object : dynamicObjects) {
        object->Remove();
        object->hasParentTile = false;
        object->parentTile = nullptr;
    }
    dynamicObjects.clear();
    // The stack members are also children and were removed just above, so these pointers would be
    // left pointing at objects the object manager frees.
    sideFrontTile = sideBackTile = sideRightTile = sideLeftTile = nullptr;
    wallFront = wallBack = wallRight = wallLeft = nullptr;
    groundUnderBridge = waterTile = nullptr;
    if (modelInstance) {
        // The instance is flagged and the renderer purged straight away; the pointer is then
        // dropped, so a second Destroy does nothing here.
        modelInstance->markedForDeletion = true;
        if (instanceRenderer) {
            instanceRenderer->PurgeInstances();
        }
        modelInstance = nullptr;
    }
    // PurgeRemovedTiles tests this flag to clear the manager's references and delete the tile.
    removed = true;
}

void Tile::SetVisible(bool visible)
{
    if (modelInstance) {
        modelInstance->SetVisible(visible);
    }
    for (WorldObject* child : children) {
        child->SetVisible(visible);
    }
    for (DynamicObject* object : dynamicObjects) {
        object->SetVisible(visible);
    }
}

// Takes an object that is being freed out of the tile's lists.
void Tile::ForgetChild(WorldObject* child)
{
    std::erase(children, child);
    // Each stack member is also one of the children, so whichever member pointer held the freed
    // object must be cleared too.
    for (WorldObject** member : {&sideFrontTile, &sideBackTile, &sideRightTile, &sideLeftTile, &wallFront, &wallBack,
                                 &wallRight, &wallLeft, &groundUnderBridge, &waterTile}) {
        if (*member == child) {
            *member = nullptr;
        }
    }
}

void Tile::ForgetDynamicObject(DynamicObject* object)
{
    std::erase(dynamicObjects, object);
}

Tilezone::~Tilezone()
{
    // The tiles are owned here as raw pointers, so each one is deleted exactly once, with its
    // zone.
    for (Tile* tile : tiles) {
        delete tile;
    }
    tiles.clear();
}
