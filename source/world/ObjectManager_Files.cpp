// The objects file of a map: interactable objects read into the map and written back.
#include "world/ObjectManager.h"

#include "core/Printable.h"
#include "items/Equipment.h"
#include "platform/Platform.h"
#include "render/QbtModel.h"
#include "world/MapTokens.h"
#include "world/ObjectsFile.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <cstdio>
#include <sstream>

namespace {

// The search radius given to FindNearestTile when an object is joined to a tile.
constexpr float kJoinDistance = 2.0f;

} // namespace

// The whole file is parsed before any object is created, so a read or parse failure adds nothing.
// Then each record of the current tier is kept or dropped by kind, placed in the zone, created and
// filled, and joined to a tile. The movement graph is rebuilt once at the end.
bool ObjectManager::ImportObjects(const std::string& mapFolder, Tilezone* zone)
{
    const std::string path = "media/maps/" + mapFolder + "/objects.ini";
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(mapFolder) ? path : Printable(path);
    std::printf("Importing objects from file: %s\n", shown.c_str());
    // Checked after the first print, so that every import attempt is logged.
    if (!IsSafeMapName(mapFolder)) {
        std::printf("[ERROR] Cannot import objects from file: %s: the map folder may only hold letters, digits, '_' "
                    "and '-'\n",
                    shown.c_str());
        return false;
    }
    std::string text;
    if (!ReadMapFile(path, text)) {
        std::printf("[ERROR] Cannot import objects from file: %s\n", shown.c_str());
        return false;
    }
    std::vector<ObjectsFileRecord> records;
    std::string error;
    if (!ParseObjectsFile(text, records, error)) {
        std::printf("[ERROR] Cannot import objects from file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }

    // Without a tile manager the tier is 1. Records of other tiers are skipped without a message.
    const int tier = m_tileManager ? m_tileManager->m_mapTier : 1;
    const bool exploring = m_inExploration && m_inExploration();
    bool blocked = false;
    for (size_t i = 0; i < records.size(); ++i) {
        const ObjectsFileRecord& r = records[i];
        if (r.mapTier != tier) {
            continue;
        }
        // i counts every record in file order, including skipped ones, so the message points at
        // the record's place in the file.
        if (r.objectType < 1 || r.objectType >= kObjectKindCount) {
            std::printf("[ERROR] %s: object %zu: kind %d has no catalogue models; the object is left out.\n",
                        shown.c_str(), i, r.objectType);
            continue;
        }
        glm::vec3 position = r.position;
        // Positions are relative to the zone, shifted by -12 on x and z. With a zone at x = 40, a
        // record at x = 3 lands at 31; y is left as read.
        if (zone) {
            position.x += zone->position.x - 12.0f;
            position.z += zone->position.z - 12.0f;
        }
        WorldObject* object =
            CreateCatalogueObject(r.objectType, 0, position, r.rotation, r.scale, 0, r.interactable);
        object->explorationInteractable = r.explorationInteractable;
        object->interactableAngle = r.interactableAngle;
        object->interactableDistance = r.interactableDistance;
        object->containsItems = r.containsItems;
        // Equipment takes precedence over items. itemType 0 keeps the display from pluralising the
        // equipment's name.
        if (r.containsEquipment) {
            object->equipment = NewEquipmentFromRecord(m_guiImageLoader, r.equipment);
            object->itemModelFileName = r.equipment.fileName;
            object->displayName = r.equipment.displayName;
            object->itemModelScale = r.equipmentModelScale;
            object->itemQuantity = r.equipment.quantity;
            object->itemType = 0;
        } else if (r.containsItems) {
            object->itemModelFileName = r.itemModelFileName;
            object->displayName = r.itemDisplayName;
            object->itemModelScale = r.itemModelScale;
            object->itemType = r.itemType;
            object->itemQuantity = r.itemQuantity;
        }

        // The object stands on, and blocks, the nearest tile.
        Tile* tile = m_tileManager ? m_tileManager->FindNearestTile(position, kJoinDistance, false) : nullptr;
        if (tile) {
            object->hasParentTile = true;
            object->parentTile = tile;
            tile->children.push_back(object);
            // Grid coordinates of (-1, -1) mark a tile already outside the grid; any other tile is
            // removed so the object blocks it. The graph is rebuilt once after the loop, not once
            // per tile.
            if (tile->gridCoords[0] != -1 || tile->gridCoords[1] != -1) {
                m_tileManager->RemoveTileFromGrid(tile->gridCoords[0], tile->gridCoords[1]);
                blocked = true;
            }
            tile->addedToMovementGrid = false;
        }
        // In exploration mode, imported objects start hidden.
        if (exploring) {
            object->SetVisible(false);
        }
    }
    if (blocked) {
        m_tileManager->BuildMovementGraph();
    }
    return true;
}

// Writes one record for each interactable object that is not removed, tagged with the current
// tier. The file is replaced whole, so afterwards it holds only these records.
bool ObjectManager::ExportObjects(const std::string& mapFolder)
{
    const std::string path = "media/maps/" + mapFolder + "/objects.ini";
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(mapFolder) ? path : Printable(path);
    std::printf("Exporting equipment to file: %s\n", shown.c_str());
    if (!IsSafeMapName(mapFolder)) {
        std::printf("[ERROR] Cannot export objects to file: %s: the map folder may only hold letters, digits, '_' "
                    "and '-'\n",
                    shown.c_str());
        return false;
    }
    const int tier = m_tileManager ? m_tileManager->m_mapTier : 1;
    std::vector<ObjectsFileRecord> records;
    for (const WorldObject* o : m_interactableObjects) {
        if (!o->interactable || o->removed) {
            continue;
        }
        ObjectsFileRecord r;
        r.mapTier = tier;
        if (o->catalogueModel) {
            const std::string& model = o->catalogueModel->GetFilePath();
            // Keeps the part after the last '/' or '\': "media/x/chest.qbt" gives "chest.qbt".
            r.modelName = model.substr(model.find_last_of("/\\") == std::string::npos ? 0
                                                                                      : model.find_last_of("/\\") + 1);
        }
        r.objectType = o->kind;
        r.position = o->position;
        r.rotation = o->rotation;
        r.scale = o->scale;
        r.interactable = o->interactable;
        r.explorationInteractable = o->explorationInteractable;
        r.interactableAngle = o->interactableAngle;
        r.interactableDistance = o->interactableDistance;
        // Equipment takes precedence over items here, as on import.
        if (o->equipment) {
            const Equipment& e = *o->equipment;
            r.containsEquipment = true;
            // The aggregate fills ItemFileRecord in declaration order, so this list must follow
            // that order.
            r.equipment = {e.equipType, e.weaponClass, e.armorClass, e.rarity, e.elementalType, e.displayName,
                           e.displayDescription, e.fileName, e.equipmentId, e.equipmentImagePath, e.quantity,
                           e.currencyCost, e.nftItem, e.strength, e.dexterity, e.intelligence, e.luck, e.armor,
                           e.movement, e.health, e.magic};
            r.equipmentModelScale = o->itemModelScale;
        } else if (o->containsItems) {
            r.containsItems = true;
            r.itemType = o->itemType;
            r.itemDisplayName = o->displayName;
            r.itemQuantity = o->itemQuantity;
            r.itemModelFileName = o->itemModelFileName;
            r.itemModelScale = o->itemModelScale;
        }
        records.push_back(std::move(r));
    }
    std::ostringstream out;
    WriteObjectsFile(out, records);
    std::string error;
    if (!platform::WriteFileReplacing(path, out.str(), error)) {
        std::printf("[ERROR] Cannot export objects to file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }
    return true;
}
