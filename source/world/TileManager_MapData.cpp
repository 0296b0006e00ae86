// The region's cells and the maps' information, with the typed queries by map folder.
#include "world/TileManager.h"

#include "core/GuiImageLoader.h"
#include "core/Printable.h"
#include "items/Equipment.h"
#include "platform/MapFolders.h"
#include "world/MapInfoFile.h"
#include "world/MapTokens.h"

#include <cstdio>

// A MapInfo owns its loot and its select image. Each item goes to DestroyEquipment, and the image
// is deleted only when it is non-zero and a loader was recorded.
MapInfo::~MapInfo()
{
    for (Equipment* e : loot) {
        DestroyEquipment(e);
    }
    if (selectImage != 0 && imageLoader) {
        imageLoader->DeleteImage(selectImage);
    }
}

// Nothing changes unless the file reads and parses. After that, the name is replaced and the
// file's cells are appended.
bool TileManager::ImportRegion(const std::string& regionName)
{
    const std::string path = "media/regions/" + regionName + ".ini";
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(regionName) ? path : Printable(path);
    std::printf("Importing region Info from file: %s\n", shown.c_str());
    if (!IsSafeMapName(regionName)) {
        std::printf("[ERROR] Cannot import region from file: %s: the region name may only hold letters, digits, "
                    "'_' and '-'\n",
                    shown.c_str());
        return false;
    }
    std::string text;
    if (!ReadMapFile(path, text)) {
        std::printf("[ERROR] Cannot import region from file: %s\n", shown.c_str());
        return false;
    }
    RegionFileRecord region;
    std::string error;
    if (!ParseRegionFile(text, region, error)) {
        std::printf("[ERROR] Cannot import region from file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }
    m_regionName = region.name;
    for (const RegionFileCell& cell : region.cells) {
        // Each cell starts with its first field false, taking coordinates and map folder from the
        // file. Cells are appended, so importing again without ClearRegion keeps the earlier cells
        // as well.
        m_regionCells.push_back({false, cell.x, cell.y, cell.mapFolder});
    }
    return true;
}

void TileManager::ClearRegion()
{
    // Only the cells are cleared; m_regionName keeps its value.
    m_regionCells.clear();
}

bool TileManager::ImportMapInfo(const std::string& mapFolder)
{
    // An already loaded folder returns true before the name check or any file read, so each folder
    // is held at most once.
    if (FindMapInfo(mapFolder)) {
        std::printf("Found map info: %s already loaded into tilemanager list.\n", mapFolder.c_str());
        return true;
    }
    const std::string path = "media/maps/" + mapFolder + "/map_info.ini";
    // The name may come from a file or a peer: a refused one is shown only as a console line can take it.
    const std::string shown = IsSafeMapName(mapFolder) ? path : Printable(path);
    std::printf("Importing map Info from file: %s\n", shown.c_str());
    if (!IsSafeMapName(mapFolder)) {
        std::printf("[ERROR] Cannot import map info from file: %s: the map folder may only hold letters, digits, "
                    "'_' and '-'\n",
                    shown.c_str());
        return false;
    }
    std::string text;
    if (!ReadMapFile(path, text)) {
        std::printf("[ERROR] Cannot import map info from file: %s\n", shown.c_str());
        return false;
    }
    MapInfoRecord record;
    std::string error;
    if (!ParseMapInfoFile(text, record, error)) {
        std::printf("[ERROR] Cannot import map info from file: %s: %s\n", shown.c_str(), error.c_str());
        return false;
    }

    auto info = std::make_unique<MapInfo>();
    info->mapFolder = mapFolder;
    info->displayName = record.displayName;
    info->description = record.description;
    info->selectImageFile = record.selectImageFile;
    info->imageLoader = m_guiImageLoader;
    // A failed image load sets selectImage to 0, which the destructor treats as no image.
    if (m_guiImageLoader &&
        !m_guiImageLoader->LoadImage("media/images/map_select/" + record.selectImageFile, info->selectImage)) {
        info->selectImage = 0;
    }
    info->environment = record.environment;
    info->rewardMin = record.rewardMin;
    info->rewardMax = record.rewardMax;
    info->placementCount = record.placementCount;
    info->team1Facing = record.team1Facing;
    info->team2Facing = record.team2Facing;
    info->battleFocusX = record.battleFocusX;
    info->battleFocusY = record.battleFocusY;
    for (const glm::vec2& c : record.team1Cells) {
        info->team1Cells.emplace_back(c.x, c.y);
    }
    for (const glm::vec2& c : record.team2Cells) {
        info->team2Cells.emplace_back(c.x, c.y);
    }
    info->tokenReward = record.tokenReward;
    for (const MapLootRecord& loot : record.loot) {
        // Each loot item is created here, owned by this info, and freed in its destructor.
        Equipment* e = NewEquipmentFromRecord(m_guiImageLoader, loot.item);
        e->lootTier = loot.lootTier;
        info->loot.push_back(e);
    }
    // Ownership passes to m_mapInfos, and the pointers FindMapInfo returns point into these
    // entries.
    m_mapInfos.push_back(std::move(info));
    return true;
}

void TileManager::LoadAllMapInfos()
{
    // Failures are ignored, so one bad folder does not stop the rest. Folders already loaded
    // return early in ImportMapInfo.
    const int count = GetMapFolderCount();
    for (int i = 0; i < count; ++i) {
        ImportMapInfo(GetMapFolderName(i));
    }
}

MapInfo* TileManager::FindMapInfo(const std::string& mapFolder) const
{
    // This is a linear scan, and the first entry with the folder name wins.
    for (const auto& info : m_mapInfos) {
        if (info->mapFolder == mapFolder) {
            return info.get();
        }
    }
    return nullptr;
}

int TileManager::GetMapEnvironment(const std::string& mapFolder) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    // An unknown folder gives environment 1; the reward and focus getters below give 0.
    return info ? info->environment : 1;
}

int TileManager::GetMapRewardMin(const std::string& mapFolder) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    return info ? info->rewardMin : 0;
}

int TileManager::GetMapRewardMax(const std::string& mapFolder) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    return info ? info->rewardMax : 0;
}

int TileManager::GetBattleFocusGridX(const std::string& mapFolder) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    return info ? info->battleFocusX : 0;
}

int TileManager::GetBattleFocusGridY(const std::string& mapFolder) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    return info ? info->battleFocusY : 0;
}

int TileManager::CountMapLootItems(const std::string& mapFolder, int tier) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    int count = 0;
    if (info) {
        for (const Equipment* e : info->loot) {
            count += e->lootTier == tier ? 1 : 0;
        }
    }
    return count;
}

Equipment* TileManager::GetMapLootItem(const std::string& mapFolder, int n, int tier) const
{
    const MapInfo* info = FindMapInfo(mapFolder);
    if (!info) {
        return nullptr;
    }
    for (Equipment* e : info->loot) {
        // n is zero-based among items of the tier and is decremented only on matches. For tiers
        // [1, 2, 1, 1], tier 1 and n = 1, the first entry moves n from 1 to 0 and the third entry,
        // seeing 0, is returned. Running past the last match gives null.
        if (e->lootTier == tier && n-- == 0) {
            return e;
        }
    }
    return nullptr;
}
