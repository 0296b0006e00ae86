#pragma once
// The interactable objects of a map: media/maps/<folder>/objects.ini. A count, then one record per
// object: the map tier it exists at, its kind and placement, its interaction flags, and either the
// reach of an exploration point of interest or its contents (an equipment or an item). Pure parser
// and writer of records: a value that does not parse, a flag not 0 or 1, a count the text cannot
// hold, a position or scale beyond any map, or a model or image path that would leave its folder
// refuses the whole file.

#include "items/ItemFile.h"

#include <glm/vec3.hpp>

#include <iosfwd>
#include <string>
#include <vector>

struct ObjectsFileRecord {
    int mapTier = 1;
    std::string modelName;   // file name of the catalogue model; informative only
    int objectType = 0;      // ObjectKind
    glm::vec3 position {0.0f};
    glm::vec3 rotation {0.0f};
    float scale = 1.0f;
    bool interactable = false;
    bool explorationInteractable = false;
    float interactableAngle = 6.2831855f;
    float interactableDistance = 2.0f;
    bool containsEquipment = false;
    bool containsItems = false;
    ItemFileRecord equipment;       // with containsEquipment
    float equipmentModelScale = 0.1f;
    int itemType = 0;               // with containsItems only
    std::string itemDisplayName;
    int itemQuantity = 0;
    std::string itemModelFileName;   // below media/assets/qbt/, without ".qbt"
    float itemModelScale = 0.1f;
};

bool ParseObjectsFile(const std::string& text, std::vector<ObjectsFileRecord>& records, std::string& error);
void WriteObjectsFile(std::ostream& out, const std::vector<ObjectsFileRecord>& records);
