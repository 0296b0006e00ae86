// The tile files of a map: a zone filled from tiles.ini or placement_tiles.ini, and the whole grid
// written back.
#include "world/TileManager.h"

#include "core/Printable.h"
#include "platform/Platform.h"
#include "render/InstanceRenderer.h"
#include "world/DynamicObject.h"
#include "world/MapTokens.h"
#include "world/ObjectManager.h"
#include "world/TileFile.h"
#include "world/WorldObject.h"

#include <cstdio>
#include <sstream>

namespace {

// The child the index names, or none for -1 or anything out of range.
WorldObject* ChildAt(const std::vector<WorldObject*>& byRecord, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= byRecord.size()) {
        return nullptr;
    }
    return byRecord[static_cast<size_t>(index)];
}

// The number of written children before the member, or -1 without one.
int WrittenIndex(const std::vector<WorldObject*>& written, const WorldObject* member)
{
    if (!member) {
        return -1;
    }
    for (size_t i = 0; i < written.size(); ++i) {
        if (written[i] == member) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

} // namespace

// Nothing in the world changes until the file has been read and parsed, so a refused name or a
// missing or malformed file returns false and leaves the grid as it was. After that, tiles or
// children that fail are skipped one by one, and the call still returns true.
bool TileManager::ImportTiles(const std::string& mapName, Tilezone* zone, bool placement)
{
    const std::string path = "media/maps/" + mapName + (placement ? "/placement_tiles.ini" : "/tiles.ini");
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(mapName) ? path : Printable(path);
    if (placement) {
        std::printf("Importing placement tiles from file: %s\n", shown.c_str());
    } else {
        std::printf("Importing tiles from file: %s for tilezone grid: (%d, %d)\n", shown.c_str(),
                    zone ? zone->regionX : 0, zone ? zone->regionY : 0);
    }
    // The check comes after the log line, so even a refused name is reported, in its printable
    // form.
    if (!IsSafeMapName(mapName)) {
        std::printf("[ERROR] Cannot import tiles from file: %s: the map folder may only hold letters, digits, '_' "
                    "and '-'\n",
                    shown.c_str());
        return false;
    }
    std::string text;
    if (!ReadMapFile(path, text)) {
        std::printf("[ERROR] Cannot import tiles from file: %s\n", shown.c_str());
        return false;
    }
    TileFileRecord file;
    std::string error;
    if (!ParseTileFile(text, file, error)) {
        std::printf("[ERROR] Cannot import tiles from file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }

    // The grid and the tile cache take their sizes from the file's own dimensions, before any tile
    // is made.
    CreateGrid(file.gridTilesX, file.gridTilesY);
    AllocateTileCache(file.gridTilesX, file.gridTilesY);
    // In exploration the loaded tiles stay hidden and are kept out of the movement grid (see the
    // end of the loop).
    const bool exploring = m_view.gameState == GAME_STATE__EXPLORATION;
    // Stored x and z count from the zone's corner.
    const glm::vec3 corner = zone ? glm::vec3(zone->position.x - 12.0f, 0.0f, zone->position.z - 12.0f) : glm::vec3(0.0f);

    // The corner is the zone's position less 12 on x and z. A zone at (24, 0, 48) gives (12, 0,
    // 36), so a tile stored at (2, 0, 2) is placed at (14, 0, 38). With no zone, the stored
    // positions are used as they are.
    for (size_t j = 0; j < file.tiles.size(); ++j) {
        const TileFileTile& t = file.tiles[j];
        Tile* tile = CreateTile(t.modelName, t.position + corner, t.rotation, t.scale, t.gridX, t.gridY,
                                t.tilesetBlobIndex, false, t.tilesetScene);
        // When a tile's model fails, the rest of this iteration is skipped, so its children and
        // dynamic objects are dropped with it.
        if (!tile) {
            std::printf("[ERROR] %s: tile %zu: its model %s could not be made; the tile is left out.\n", shown.c_str(),
                        j, Printable(t.modelName).c_str());
            continue;
        }
        tile->tilesetArrangement = t.tilesetArrangement;
        tile->addedToMovementGrid = t.addedToMovementGrid;
        tile->createWater = t.createWater;
        // The stored alpha is applied only when the tile got a model instance.
        if (tile->modelInstance) {
            tile->modelInstance->FadeTo(t.alpha);
        }

        // Slot k stands for record child k and stays null until that child is made. This lets the
        // water and side links below be resolved by record index even when earlier children were
        // dropped.
        std::vector<WorldObject*> byRecord(t.children.size(), nullptr);
        for (size_t k = 0; k < t.children.size(); ++k) {
            const TileFileChild& c = t.children[k];
            // Without an object manager no child can be made. Breaking leaves every slot null, so
            // all five links come out null.
            if (!m_objectManager) {
                break;
            }
            if (c.objectType < 0 || c.objectType >= kObjectKindCount) {
                std::printf("[ERROR] %s: tile %zu child %zu: object kind %d is not 0 to %d; the child is left out.\n",
                            shown.c_str(), j, k, c.objectType, kObjectKindCount - 1);
                continue;
            }
            // Kind 0 is a plain model named by the record. Any other kind in range comes from the
            // catalogue with its variant.
            WorldObject* object =
                c.objectType != 0
                    ? m_objectManager->CreateCatalogueObject(c.objectType, c.variant, c.position + corner, c.rotation,
                                                             c.scale, c.wallType, false)
                    : m_objectManager->CreateObject(c.modelName, c.position + corner, c.rotation, c.scale, c.wallType);
            // A child the manager could not make is dropped without a message, and its slot stays
            // null.
            if (!object) {
                continue;
            }
            object->undersideTile = c.undersideTile;
            if (!object->parts.empty() && object->parts[0]) {
                object->parts[0]->FadeTo(c.alpha);
            }
            object->hasParentTile = true;
            object->parentTile = tile;
            tile->children.push_back(object);
            byRecord[k] = object;
        }
        // The links are resolved only after every child has been tried, so a link may name a child
        // that comes later in the record.
        tile->waterTile = ChildAt(byRecord, t.waterTile);
        tile->sideFrontTile = ChildAt(byRecord, t.sideFrontTile);
        tile->sideBackTile = ChildAt(byRecord, t.sideBackTile);
        tile->sideRightTile = ChildAt(byRecord, t.sideRightTile);
        tile->sideLeftTile = ChildAt(byRecord, t.sideLeftTile);

        // This stops at once without an object manager, as the child loop does.
        for (const TileFileDynamicObject& d : t.dynamicObjects) {
            if (!m_objectManager) {
                break;
            }
            // The object manager keeps and frees it.
            auto* object = new DynamicObject(m_objectManager, d.name, d.position, d.rotation, d.scale);
            object->hasParentTile = true;
            object->parentTile = tile;
            tile->dynamicObjects.push_back(object);
        }

        // Tiles are shown outside exploration only.
        tile->SetVisible(!exploring);
        // Without a zone the tile is still made, but it joins no zone's tile list.
        if (zone) {
            zone->tiles.push_back(tile);
        }
        // A tile enters the movement grid only when both grid coordinates are set (-1 marks none),
        // its flag is on, and the game is not exploring.
        if (t.gridX != -1 && t.gridY != -1 && t.addedToMovementGrid && !exploring) {
            SetGridTile(t.gridX, t.gridY, tile);
        }
    }
    // Extra connections are added after all tiles, whether or not their end cells received a tile.
    for (const GridConnection& c : file.connections) {
        AddExtraConnection(c.fromX, c.fromY, c.toX, c.toY);
    }
    // The layout is marked changed once for the whole import, not per tile.
    MarkTileLayoutChanged();
    return true;
}

// Every zone's tiles go to the map's tiles.ini, never to placement_tiles.ini. The whole file is
// built in memory first, so a refused name writes nothing.
bool TileManager::ExportTiles(const std::string& mapName)
{
    const std::string path = "media/maps/" + mapName + "/tiles.ini";
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(mapName) ? path : Printable(path);
    std::printf("Exporting tiles to file: %s\n", shown.c_str());
    if (!IsSafeMapName(mapName)) {
        std::printf("[ERROR] Cannot export tiles to file: %s: the map folder may only hold letters, digits, '_' and "
                    "'-'\n",
                    shown.c_str());
        return false;
    }

    TileFileRecord file;
    // The grid size goes out as held, so importing this file recreates a grid of the same
    // dimensions.
    file.gridTilesX = m_gridTilesX;
    file.gridTilesY = m_gridTilesY;
    for (const auto& zone : m_tilezones) {
        for (const Tile* tile : zone->tiles) {
            // A removed tile is left out entirely, with its children and dynamic objects.
            if (tile->removed) {
                continue;
            }
            TileFileTile t;
            const ModelInstance* instance = tile->modelInstance;
            // A tile with no model instance or template writes an empty model name and an alpha of
            // 1.
            t.modelName = instance && instance->modelTemplate ? instance->modelTemplate->name : std::string();
            t.alpha = instance ? instance->alpha : 1.0f;
            t.position = tile->position;
            t.rotation = tile->rotation;
            t.scale = tile->scale;
            t.addedToMovementGrid = tile->addedToMovementGrid;
            t.createWater = tile->createWater;
            t.gridX = tile->gridCoords[0];
            t.gridY = tile->gridCoords[1];
            t.tilesetBlobIndex = tile->tilesetBlobIndex;
            t.tilesetArrangement = tile->tilesetArrangement;
            t.tilesetScene = tile->tilesetScene;
            std::vector<WorldObject*> written;
            for (size_t k = 0; k < tile->children.size(); ++k) {
                WorldObject* child = tile->children[k];
                if (child->interactable || child->removed) {
                    continue;   // interactable ones live in the objects file
                }
                TileFileChild c;
                // The index is the child's place in tile->children, counting skipped children too,
                // so written indices can have gaps. The links below use the written order instead.
                c.index = static_cast<int>(k);
                // Only the first part's model name and alpha are written, matching what import
                // applies to parts[0].
                const ModelInstance* part = child->parts.empty() ? nullptr : child->parts[0];
                c.modelName = part && part->modelTemplate ? part->modelTemplate->name : std::string();
                c.objectType = child->kind;
                c.variant = child->variant;
                c.position = child->position;
                c.rotation = child->rotation;
                c.alpha = part ? part->alpha : 1.0f;
                c.scale = child->scale;
                c.wallType = child->wallType;
                c.undersideTile = child->undersideTile;
                t.children.push_back(std::move(c));
                written.push_back(child);
            }
            // Each link becomes its target's position among the written children. It becomes -1
            // when the tile has no such link or its target was skipped.
            t.waterTile = WrittenIndex(written, tile->waterTile);
            t.sideFrontTile = WrittenIndex(written, tile->sideFrontTile);
            t.sideBackTile = WrittenIndex(written, tile->sideBackTile);
            t.sideRightTile = WrittenIndex(written, tile->sideRightTile);
            t.sideLeftTile = WrittenIndex(written, tile->sideLeftTile);
            for (const DynamicObject* d : tile->dynamicObjects) {
                t.dynamicObjects.push_back({d->name, d->position, d->rotation, d->scale});
            }
            file.tiles.push_back(std::move(t));
        }
    }
    // The extra connections are copied whole, and import adds them back after the tiles.
    file.connections = m_extraConnections;

    // The text is finished before anything touches the disk. WriteFileReplacing receives the
    // complete contents and fills error on failure.
    std::ostringstream out;
    WriteTileFile(out, file);
    std::string error;
    if (!platform::WriteFileReplacing(path, out.str(), error)) {
        std::printf("[ERROR] Cannot export tiles to file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }
    return true;
}
