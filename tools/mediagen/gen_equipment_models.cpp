// What worn equipment needs beside its icon: a model and a placement file (".config") for every item
// file name of the catalogue and the other item definitions, the placement files of the collection's
// human base armour, and the hairless helmet head of the battle character. Weapons are a blade along
// +y with their trail from base to tip, their cells the size of the character's own; helms whose id
// names a helm hide the hair.
#include "MediaGenerator.h"

#include "battle/ModelConfig.h"
#include "items/EquipmentCatalogue.h"
#include "items/ItemEnums.h"
#include "render/QbtWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

uint32_t ColourOf(const std::string& name)
{
    const size_t h = std::hash<std::string> {}(name);
    return 0xFF000000u | static_cast<uint32_t>(h & 0x7f7f7fu) | 0x404040u;
}

QbtNodeDescription Box(const char* name, glm::uvec3 size, glm::ivec3 position, uint32_t colour)
{
    QbtNodeDescription m = MakeSolidQbtMatrix(name, size, colour);
    m.position = position;
    return m;
}

bool WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (error || !file) {
        std::cerr << "equipment models: cannot write " << path.string() << std::endl;
        return false;
    }
    return true;
}

bool WriteModel(const std::string& root, const std::string& name, std::vector<QbtNodeDescription> matrices)
{
    QbtFileDescription file;
    file.root.type = QBT_NODE_TYPE__MODEL;
    file.root.children = std::move(matrices);
    return WriteQbtFile(root + "/assets/qbt/" + name + ".qbt", file);
}

bool WriteItem(const std::string& root, const std::string& fileName, const std::string& id, int equipType)
{
    const uint32_t colour = ColourOf(fileName);
    std::vector<QbtNodeDescription> matrices;
    std::string config;
    // A held item's scale is the world size of its cells: the character's own, or it would be drawn
    // cells of a whole unit, many times the character's height.
    char weaponScale[32];
    std::snprintf(weaponScale, sizeof(weaponScale), "Scale: %g\n", static_cast<double>(kCharacterModelScale));
    switch (equipType) {
    case EQUIPMENT_TYPE__WEAPON_RIGHT:
        matrices = {Box("Weapon", {2, 14, 2}, {-1, 0, -1}, colour)};
        config = std::string("Pivot: 0.0 0.0 0.0\n") + weaponScale +
                 "TrailPointA: 0.0 2.0 0.0\nTrailPointB: 0.0 14.0 0.0\nTrailColour: 1.0 1.0 1.0\n";
        break;
    case EQUIPMENT_TYPE__WEAPON_LEFT:
        matrices = {Box("Item", {6, 8, 2}, {-3, 0, -1}, colour)};
        // No attach part: the item hangs at the left hand's cells. An attach part places it by that part's
        // pose alone, at the model's origin plus the pivot, which here would be inside the character.
        config = std::string("Pivot: 0.0 0.0 0.0\n") + weaponScale +
                 "TrailPointA: 0.0 0.0 0.0\nTrailPointB: 0.0 8.0 0.0\nTrailColour: 1.0 1.0 1.0\n";
        break;
    case EQUIPMENT_TYPE__EQUIP_HEAD: {
        const bool hidesHair = id.find("HELM") != std::string::npos;
        matrices = {Box("Helm", {13, 7, 13}, {-6, 26, -6}, colour)};
        config = std::string("HidesHair: ") + (hidesHair ? "1" : "0") + "\nScale: 1.0\nPivot: 0.0 0.0 0.0\n";
        break;
    }
    case EQUIPMENT_TYPE__EQUIP_BODY:
        matrices = {Box("Body", {12, 10, 7}, {-6, 10, -3}, colour), Box("Legs", {10, 7, 6}, {-5, 3, -3}, colour),
                    Box("Left_Shoulder", {4, 8, 4}, {6, 12, -2}, colour),
                    Box("Right_Shoulder", {4, 8, 4}, {-10, 12, -2}, colour)};
        config = "BodyPivot: 0.0 0.0 0.0\nRightPivot: 0.0 0.0 0.0\nLeftPivot: 0.0 0.0 0.0\nScale: 1.0\n";
        break;
    case EQUIPMENT_TYPE__EQUIP_HANDS:
        matrices = {Box("Left_Hand", {3, 3, 3}, {6, 9, -1}, colour), Box("Right_Hand", {3, 3, 3}, {-9, 9, -1}, colour)};
        config = "RightPivot: 0.0 0.0 0.0\nLeftPivot: 0.0 0.0 0.0\nScale: 1.0\n";
        break;
    case EQUIPMENT_TYPE__EQUIP_FEET:
        matrices = {Box("Left_Foot", {4, 3, 6}, {1, 0, -3}, colour), Box("Right_Foot", {4, 3, 6}, {-5, 0, -3}, colour)};
        config = "RightPivot: 0.0 0.0 0.0\nLeftPivot: 0.0 0.0 0.0\nScale: 1.0\n";
        break;
    default:
        matrices = {Box("Accessory", {4, 4, 2}, {-2, 14, 3}, colour)};
        break;
    }
    bool ok = WriteModel(root, fileName, std::move(matrices));
    if (!config.empty()) {
        ok = WriteText(std::filesystem::path(root) / "assets/qbt" / (fileName + ".config"), config) && ok;
    }
    return ok;
}

bool GenerateEquipmentModels(const std::string& mediaRoot)
{
    std::set<std::string> written;
    bool ok = true;
    auto write = [&](const std::string& fileName, const std::string& id, int equipType) {
        if (fileName == "---" || fileName.empty() || !written.insert(fileName).second) {
            return;
        }
        ok = WriteItem(mediaRoot, fileName, id, equipType) && ok;
    };
    for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
        write(CatalogueFileName(entry), entry.equipmentId, entry.equipType);
    }
    for (const ItemDefinitionEntry& entry : OtherItemDefinitions()) {
        write(entry.fileName, entry.equipmentId, entry.equipType);
    }
    const std::filesystem::path qbt = std::filesystem::path(mediaRoot) / "assets/qbt";
    ok = WriteText(qbt / "armor/base_models/base_body_human.config",
                   "BodyPivot: 0.0 0.0 0.0\nRightPivot: 0.0 0.0 0.0\nLeftPivot: 0.0 0.0 0.0\nScale: 1.0\n") && ok;
    for (const char* limb : {"hands", "feet"}) {
        ok = WriteText(qbt / (std::string("armor/base_models/base_") + limb + "_human.config"),
                       "RightPivot: 0.0 0.0 0.0\nLeftPivot: 0.0 0.0 0.0\nScale: 1.0\n") && ok;
    }
    // The battle character's head without hair, worn under a hair-hiding helm.
    const uint32_t skin = 0xFF8CB4E6u;
    ok = WriteModel(mediaRoot, "player/warrior_helmet_head", {Box("Head", {11, 9, 11}, {-5, 20, -5}, skin)}) && ok;
    if (ok) {
        std::cout << "Equipment models: " << written.size() << " models with their placement files." << std::endl;
    }
    return ok;
}

} // namespace

ORVANE_MEDIA_GENERATOR("equipment models", GenerateEquipmentModels);
