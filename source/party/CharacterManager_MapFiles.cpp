// The characters of a map: its enemies file and its exploration characters file.
#include "party/CharacterManager.h"

#include "battle/Player.h"
#include "core/Printable.h"
#include "party/MapCharacterFiles.h"
#include "world/MapTokens.h"
#include "world/ModelNames.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <filesystem>
#include <iostream>

namespace {

constexpr int kBatType = 4;            // EnemyType
constexpr float kMapCellSize = 2.4f;   // world units per grid cell
// Larger files are refused: no map comes near.
constexpr std::uintmax_t kMaxMapCharacterFileBytes = 4u * 1024u * 1024u;

// Opens a map character file: the map name checked, the size capped; false after the error line.
bool ReadMapCharacterFile(const std::string& mapName, const std::string& path, const char* kind, std::string& text)
{
    std::error_code error;
    const bool tooLarge = std::filesystem::file_size(path, error) > kMaxMapCharacterFileBytes && !error;
    if (!IsSafeMapName(mapName) || tooLarge || !ReadMapFile(path, text)) {
        // The path holds the map name as given, which may be anything when it was refused.
        std::cout << "[ERROR] Cannot import " << kind << " from file: " << Printable(path) << "\n";
        return false;
    }
    return true;
}

// A character of the record, or null after an error line when a model name is not a safe name.
Player* CreateMapCharacter(CharacterManager& manager, const MapCharacterRecord& r, const std::string& path)
{
    if (!IsValidModelName(r.model) || !IsValidModelName(r.portrait)) {
        std::cout << "[ERROR] " << path << ": invalid model name for " << Printable(r.name) << ", skipping it\n";
        return nullptr;
    }
    return manager.CreateCharacter(r.model, r.portrait, r.name, r.team, r.characterClass, r.characterClass,
                                   r.guiOffset, r.blood, r.kobitIndex);
}

// Equipment (from the item store or the player's inventory, uncounted), position and facing.
void PlaceMapCharacter(Player& p, const MapCharacterRecord& r, const glm::vec3& position, bool fromInventory)
{
    const std::string* slot = r.equipment;
    p.EquipByNames(slot[0], slot[1], slot[2], slot[3], slot[4], slot[5], slot[6], false, fromInventory);
    p.m_position = position;
    p.m_startPosition = position;
    p.m_pathTarget = position;
    // A zero facing has no direction; the character keeps its own.
    if (r.facing != glm::vec3(0.0f)) {
        p.m_startFacing = r.facing;
        glm::vec3 facing = r.facing;
        p.SetFacingDirection(facing);
    }
}

} // namespace

bool CharacterManager::ImportEnemies(const std::string& mapName)
{
    const std::string path = "media/maps/" + mapName + "/enemies.ini";
    std::cout << "Importing enemies from file: " << path << "\n";
    std::string text;
    if (!ReadMapCharacterFile(mapName, path, "enemies", text)) {
        return false;
    }
    ReadEnemies(text, path);
    return true;
}

void CharacterManager::ReadEnemies(const std::string& text, const std::string& path)
{
    std::vector<MapCharacterRecord> records;
    std::string error;
    if (!ParseEnemiesFile(text, records, error)) {
        std::cout << "[ERROR] " << path << ": " << error << "\n";
    }
    const int mapTier = m_tileManager ? m_tileManager->m_mapTier : 1;
    for (const MapCharacterRecord& r : records) {
        if (r.minimumTier > mapTier) {
            continue;
        }
        Player* p = CreateMapCharacter(*this, r, path);
        if (!p) {
            continue;
        }
        p->m_enemyType = r.enemyType;
        if (r.enemyType == kBatType) {
            p->BindBatParts();
        }
        const glm::vec3 position(static_cast<float>(r.cellX) * kMapCellSize + 1.2f, r.height,
                                 static_cast<float>(r.cellY) * kMapCellSize + 1.2f);
        PlaceMapCharacter(*p, r, position, false);
        p->m_progress.m_baseHP = static_cast<float>(mapTier) * r.hpPerTier;
        p->ResetForBattle();
        m_characters.push_back(p);
    }
}

bool CharacterManager::ImportExplorationCharacters(const std::string& mapName, Tilezone* zone)
{
    const std::string path = "media/maps/" + mapName + "/exploration_characters.ini";
    std::cout << "Importing exploration characters from file: " << path << "\n";
    std::string text;
    if (!ReadMapCharacterFile(mapName, path, "exploration characters", text)) {
        return false;
    }
    ReadExplorationCharacters(text, path, zone);
    return true;
}

void CharacterManager::ReadExplorationCharacters(const std::string& text, const std::string& path, Tilezone* zone)
{
    std::vector<MapCharacterRecord> records;
    std::string error;
    if (!ParseExplorationCharactersFile(text, records, error)) {
        std::cout << "[ERROR] " << path << ": " << error << "\n";
    }
    for (const MapCharacterRecord& r : records) {
        Player* p = CreateMapCharacter(*this, r, path);
        if (!p) {
            continue;
        }
        glm::vec3 position = r.position;
        if (zone) {
            position.x = zone->position.x + position.x - 12.0f;
            position.z = zone->position.z + position.z - 12.0f;
        }
        PlaceMapCharacter(*p, r, position, true);
        p->m_explorationDialog = r.dialog;
        p->m_dialogStartsBattle = r.startsBattle;
        p->m_explorationItem = r.item;
        if (r.animation != "-") {
            p->SetAnimationByName(r.animation);
        }
        p->ResetForBattle();
        p->UpdateTileZone();
        m_characters.push_back(p);
    }
}
