// Level loading: the region, the party, the enemies, the tiles, objects and characters of each new
// tilezone (from the map's files or built from code), the placement cells, the map camera and the
// change from exploration to battle, and the level of a game that starts in GameMode Game.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "party/CharacterManager.h"
#include "render/InstanceRenderer.h"
#include "render/ParticleSystem.h"
#include "scene/DialogBox.h"
#include "scene/SceneSequencer.h"
#include "world/MapProgression.h"
#include "world/ObjectCatalogue.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace {

// Height given to the tile manager as its base floor; with kCharacterLift it puts code-placed
// party members at 2.65.
constexpr float kBaseTileHeight = 2.4f;
// Ten cells of this size cover the 24-unit zone span, so cell x has its centre at x * 2.4 + 1.2.
constexpr float kCellSize = 2.4f;
constexpr float kZoneHalf = 12.0f;          // a zone spans 24 units; its position is its centre
constexpr float kCharacterLift = 0.25f;     // characters placed by code stand this far above the floor
constexpr float kObjectLift = 0.225f;       // objects placed by code rest this far above the floor
// Largest distance at which a decoration made by code still finds a tile to sit on.
constexpr float kObjectParentReach = 2.0f;
// Width and depth in cells of the grid, tile cache and built-in tile block.
constexpr int kBuiltInSize = 10;
// Number of tries per zone at placing a decoration. A skipped try is not repeated, so a zone gets
// at most this many objects.
constexpr int kBuiltInObjectAttempts = 20;
constexpr float kTileScale = 0.075f;
constexpr float kCharacterScale = 2.5f;

void PrintUnableToLoad(const char* kind, const std::string& name, const char* what)
{
    std::cout << "[INFO] Was unable to load the " << kind << " file: " << name << " therefore creating " << what
              << " from code.\n";
}

// A quarter turn picked at random about the vertical axis.
float RandomQuarterTurn()
{
    // The low two bits give 0 to 3, so the result is 0, pi/2, pi or 3pi/2.
    return static_cast<float>(RandomUInt32() & 3u) * (kPi / 2.0f);
}

// Zones with no tileset of their own fall back to the debug tileset.
int TilesetForZone(int zone)
{
    switch (zone) {
    case GAME_ZONE__GRASS: return TILESET__GRASS;
    case GAME_ZONE__SAND: return TILESET__SAND;
    case GAME_ZONE__SNOW: return TILESET__SNOW;
    case GAME_ZONE__CAVE: return TILESET__CAVE;
    default: return TILESET__DEBUG;
    }
}

// The decoration kind of one attempt, or -1 when the zone has none (snow and unknown zones).
int DecorationKindForZone(int zone)
{
    // Grass draws one of these five kinds with equal chance on every attempt.
    static const int kGrassKinds[5] = {OBJECT_KIND__GRASS, OBJECT_KIND__TOMBSTONE, OBJECT_KIND__STATUE,
                                       OBJECT_KIND__TREE, OBJECT_KIND__WOOD_LOG};
    switch (zone) {
    case GAME_ZONE__GRASS: return kGrassKinds[RandomUInt32() % 5u];
    case GAME_ZONE__SAND: return OBJECT_KIND__CACTUS;
    case GAME_ZONE__CAVE: return OBJECT_KIND__STALAGMITE;
    default: return -1;
    }
}

// A null zone yields the origin. Y is always 0, so the height comes only from the cell position it
// is added to. A zone centred at (12, y, 12) has its corner at (0, 0, 0).
glm::vec3 ZoneCorner(const Tilezone* zone)
{
    return zone ? glm::vec3(zone->position.x - kZoneHalf, 0.0f, zone->position.z - kZoneHalf) : glm::vec3(0.0f);
}

// Cell (2, 1) gives x = 2 * 2.4 + 1.2 = 6.0 and z = 1 * 2.4 + 1.2 = 3.6, relative to whatever
// corner is added afterwards.
glm::vec3 CellCentreAt(int x, int y, float height)
{
    return glm::vec3(x * kCellSize + kCellSize / 2.0f, height, y * kCellSize + kCellSize / 2.0f);
}

// Stores the facing as the start facing as well as applying it, so the character keeps it as its
// starting orientation.
void PlaceCharacter(Player& character, const glm::vec3& position, glm::vec3 facing)
{
    character.PlaceAt(position);
    character.m_startFacing = facing;
    character.SetFacingDirection(facing);
}

// One character built from code, as the enemies and exploration characters are.
struct BuiltInCharacter {
    const char* name;
    const char* model;
    const char* portrait;
    const char* rightHand;
    const char* leftHand;
    int cellX;
    int cellY;
    // Only the z component of the facing is set. -1 faces toward smaller z and 1 faces toward
    // larger z.
    float facingZ;
    const char* dialog;
    // Passed with the dialog only when a dialog is present.
    bool dialogStartsBattle;
    const char* shopName;
};

// Built-in cell (3, 5) becomes (8.4, floor + 0.25, 13.2) with the corner at the origin.
constexpr BuiltInCharacter kBuiltInEnemy = {"Skeleton Warrior", "player/skeleton1", "portrait_5", "BONE_SWORD",
                                            "KNIGHT_SHIELD", 3, 5, -1.0f, nullptr, false, "-"};

// The skeleton stands on the same cell as the built-in enemy. The two other characters stand on
// row 1 facing +z.
constexpr BuiltInCharacter kBuiltInExplorationCharacters[3] = {
    {"Skeleton Warrior", "player/skeleton1", "portrait_5", "BONE_SWORD", "KNIGHT_SHIELD", 3, 5, -1.0f,
     "exploration_dialog_enemy_grass", true, "-"},
    {"Clarissa", "player/blacksmith", "portrait_10", "BLACKSMITH_HAMMER", "", 1, 1, 1.0f,
     "exploration_dialog_npc_blacksmith", false, "blacksmith_items"},
    {"Clarissa", "player/villager_f", "portrait_16", "", "", 3, 1, 1.0f, "exploration_dialog_npc_classchange", false, "-"},
};

// A failed creation returns null before anything is equipped or added to the manager's list.
// Otherwise the character is equipped, placed, reset for battle, bound to its tilezone and then
// appended to m_characters.
Player* CreateBuiltInCharacter(CharacterManager& characters, const BuiltInCharacter& entry, const glm::vec3& corner,
                               float floor)
{
    Player* character = characters.CreateCharacter(entry.model, entry.portrait, entry.name, 1, 2, 2, kCharacterScale,
                                                   glm::vec4(1.0f), -1);
    if (!character) {
        return nullptr;
    }
    character->EquipByNames(entry.rightHand, entry.leftHand, "", "", "", "", "", true, false);
    // Characters without a dialog name keep whatever exploration dialog they had.
    if (entry.dialog) {
        character->SetExplorationDialog(entry.dialog, entry.dialogStartsBattle);
    }
    // Set for every entry, including the "-" value the enemies carry.
    character->m_shopName = entry.shopName;
    PlaceCharacter(*character, CellCentreAt(entry.cellX, entry.cellY, floor + kCharacterLift) + corner,
                   glm::vec3(0.0f, 0.0f, entry.facingZ));
    character->ResetForBattle();
    character->UpdateTileZone();
    characters.m_characters.push_back(character);
    return character;
}

} // namespace

void TeskGame::LinkTilezonesToLevelLoading()
{
    if (!m_tileManager) {
        return;
    }
    // Zones are filled only in GAME_MODE__GAME. Tiles load before objects because the built-in
    // objects look for the nearest tile to attach to. Exploration characters load only while
    // exploring.
    m_tileManager->m_fillTilezone = [this](Tilezone* zone) {
        if (m_gameMode != GAME_MODE__GAME) {
            return;
        }
        LoadMapTiles(zone);
        LoadMapObjects(zone);
        if (m_gameState == GAME_STATE__EXPLORATION) {
            LoadExplorationCharacters(zone);
        }
    };
    // Characters standing on a zone that goes leave the battle list with it.
    m_tileManager->m_tilezoneDestroying = [this](const Tilezone& zone) {
        if (!m_characterManager) {
            return;
        }
        // The leavers are collected first, so no character is removed while the loop is still
        // walking m_characters. A character with no tile is never counted as standing on the zone.
        std::vector<Player*> leaving;
        for (Player* character : m_characterManager->m_characters) {
            const Tile* tile = character->GetTile();
            if (tile && std::find(zone.tiles.begin(), zone.tiles.end(), tile) != zone.tiles.end()) {
                leaving.push_back(character);
            }
        }
        for (Player* character : leaving) {
            m_characterManager->RemoveCharacter(character);
        }
    };
}

// Brings every per-battle flag, timer and the results and rewards panels back to their starting
// values. It also sets the camera zoom step and pitch toggle back and returns the turn state to no
// action.
void TeskGame::ResetBattleState()
{
    m_battleWon = false;
    m_battleLost = false;
    m_battleClock = 0.0f;
    m_battleClockRunning = false;
    m_battleStarted = false;
    m_placementClockRunning = false;
    m_flyoverQueued = false;
    m_victoryRewardsStarted = false;
    m_endBattleTimer = 0.0f;
    m_endBattleDelay = 0.0f;
    m_resultsFadeTimer = 0.0f;
    m_resultsFadeDuration = 0.0f;
    m_rewardsPanel.armed = false;
    m_rewardsPanel.timer = 0.0f;
    m_rewardsPanel.revealed = false;
    m_resultsClosing = false;
    m_zoomTween.zoomStep = 3;
    m_pitchTween.pitchToggle = true;
    SetTurnState(TURN_STATE__NO_ACTION);
    // The placement counter restarts, so PlaceCharacterOnTile and PlaceRemainingCharacters count
    // from zero in each battle.
    m_placedCount = 0;
    // A time-out's ready mark belongs to its own battle: the next one may take placements back again.
    m_readyToPlay = false;
    m_readySent = false;
}

void TeskGame::LoadLevel()
{
    if (!m_tileManager) {
        return;
    }
    // The world view is refreshed before any region, tile or character is touched.
    RefreshWorldView();
    // 1. Region.
    if (m_mapFilesEnabled && !m_tileManager->ImportRegion(m_regionName)) {
        PrintUnableToLoad("region", m_regionName, "region");
    }
    // 2.-3. Environment and floor.
    m_gameZone = m_tileManager->GetMapEnvironment(m_mapName);
    m_tileManager->m_baseTileHeight = kBaseTileHeight;
    // Height for party members placed here: 2.4 + 0.25 = 2.65.
    const float h = kBaseTileHeight + kCharacterLift;

    // 4.-5. The party.
    if (m_characterManager) {
        CharacterManager& characters = *m_characterManager;
        // The active list and the placement queue are emptied before the roster fills them again
        // by game state.
        characters.ClearCharacters();
        characters.m_placementCharacters.clear();
        characters.m_placingCharacter = nullptr;
        characters.m_placingIndex = 0;
        const std::vector<Player*>& roster = characters.m_partyRoster;
        // During setup every roster member is queued for placement and reset, and the first one
        // becomes the placing character. None of them enters m_characters here; placement adds
        // them later.
        if (m_gameState == GAME_STATE__SETUP_BATTLE) {
            for (Player* member : roster) {
                characters.m_placementCharacters.push_back(member);
                if (!characters.m_placingCharacter) {
                    characters.m_placingCharacter = member;
                }
                member->ResetForBattle();
            }
        } else if (m_gameState == GAME_STATE__EXPLORATION) {
            // An index outside the roster places no explorer at all.
            if (m_selectedRosterIndex >= 0 && m_selectedRosterIndex < static_cast<int>(roster.size())) {
                Player* explorer = roster[m_selectedRosterIndex];
                // (12, h, 12) is the centre of a zone whose corner is at the origin.
                PlaceCharacter(*explorer, glm::vec3(12.0f, h, 12.0f), glm::vec3(0.0f, 0.0f, 1.0f));
                explorer->ResetForBattle();
                characters.m_characters.push_back(explorer);
            }
        } else if (roster.size() >= 3) {
            for (int i = 0; i < 3; ++i) {
                Player* member = roster[i];
                PlaceCharacter(*member, glm::vec3((i + 2) * kCellSize + kCellSize / 2.0f, h, 3.6f),
                               glm::vec3(0.0f, 0.0f, 1.0f));
                characters.m_characters.push_back(member);
                member->ResetForBattle();
                member->UpdateTileZone();
            }
        }
    }
    // 6. Enemies.
    if (!m_multiplayerMatch) {
        // In a multiplayer match no enemies are loaded here.
        LoadEnemies();
    }
    // 7. Light.
    if (m_light) {
        m_light->Reset();
    }
    // 8. Per-battle state.
    ResetBattleState();
    // 9. Chest lids closed.
    if (m_objectManager) {
        // Only objects with an interaction part are closed: their opened flag is cleared and the
        // part's outer rotation is zeroed and re-transformed.
        for (WorldObject* object : m_objectManager->m_objects) {
            if (object->interactionPart) {
                object->opened = false;
                object->interactionPart->outerRotation = glm::vec3(0.0f);
                object->interactionPart->UpdateTransform();
            }
        }
    }
    // 10. Outside a match the first turn is picked at once.
    if (m_characterManager && !m_multiplayerMatch) {
        // Turn scores, the first turn and the turn queue are set only outside a match.
        // FinishCharacterPlacement runs the same three calls once the party is on the grid.
        m_characterManager->SetInitialTurnScores();
        m_characterManager->AdvanceTurn(false, false, false);
        RebuildTurnQueue(true);
    }
    // 11. The explorer becomes the current character.
    if (m_characterManager) {
        CharacterManager& characters = *m_characterManager;
        if (m_gameState == GAME_STATE__EXPLORATION) {
            const bool inRoster = m_selectedRosterIndex >= 0 &&
                                  m_selectedRosterIndex < static_cast<int>(characters.m_partyRoster.size());
            // An index outside the roster leaves no current character, which also skips the reset
            // below.
            characters.m_currentCharacter = inRoster ? characters.m_partyRoster[m_selectedRosterIndex] : nullptr;
            // A battle leaves the Kobit's last turn spent, and exploring has no turns: the item menu would
            // grey and skip SELL and EQUIP for good.
            if (Player* explorer = characters.m_currentCharacter) {
                explorer->m_canMove = true;
                explorer->m_canAct = true;
                explorer->m_canEquip = true;
            }
        }
        // Whatever character is current in any state is reset and updated once with a zero time
        // step.
        if (characters.m_currentCharacter) {
            characters.m_currentCharacter->ResetForBattle();
            characters.m_currentCharacter->Update(0.0f);
        }
    }
}

void TeskGame::LoadEnemies()
{
    // Exploration and battle setup never get enemies from here, nor does a game without a
    // character manager.
    if (m_gameState == GAME_STATE__EXPLORATION || m_gameState == GAME_STATE__SETUP_BATTLE || !m_characterManager) {
        return;
    }
    if (m_mapFilesEnabled) {
        if (m_characterManager->ImportEnemies(m_mapName)) {
            // A damaged file, or one whose enemies all wait for a higher tier, must not hand out a battle
            // won before it starts.
            const std::vector<Player*>& all = m_characterManager->m_characters;
            // The import is kept only if it produced at least one character of team 1. Otherwise
            // the built-in enemy is added as well.
            if (std::any_of(all.begin(), all.end(), [](const Player* p) { return p->m_team == 1; })) {
                return;
            }
            std::cout << "[ERROR] The enemies file of the map " << m_mapName
                      << " gives no enemy for this tier, therefore creating enemies from code.\n";
        } else {
            PrintUnableToLoad("enemies", m_mapName, "enemies");
        }
    }
    // Without a tile manager the constant base height stands in.
    const float floor = m_tileManager ? m_tileManager->m_baseTileHeight : kBaseTileHeight;
    // The corner is the origin, so the enemy always stands at cell (3, 5) in world coordinates.
    CreateBuiltInCharacter(*m_characterManager, kBuiltInEnemy, glm::vec3(0.0f), floor);
}

void TeskGame::CreateEmptyMap(bool fromRegion)
{
    if (!m_tileManager) {
        return;
    }
    RefreshWorldView();
    // A 10 x 10 grid and tile cache are made, then one tilezone centred at (12, base height, 12)
    // with grid coordinates 0, 0.
    m_tileManager->CreateGrid(kBuiltInSize, kBuiltInSize);
    m_tileManager->AllocateTileCache(kBuiltInSize, kBuiltInSize);
    Tilezone* zone =
        m_tileManager->CreateTilezone(glm::vec3(12.0f, m_tileManager->m_baseTileHeight, 12.0f), 0, 0, fromRegion);
    if (m_gameState == GAME_STATE__EXPLORATION) {
        // Tiles are revealed around the character only while exploring.
        m_tileManager->RevealTilesAroundCharacter(zone);
    }
}

namespace {

// The map a zone loader reads: the zone's own, or the current map on a direct start.
std::string ZoneMapName(const Tilezone* zone, bool directStart, const std::string& currentMap)
{
    // A direct start always reads the current map, and so does a null zone.
    if (directStart || !zone) {
        return currentMap;
    }
    return zone->mapName;
}

} // namespace

void TeskGame::LoadMapTiles(Tilezone* zone)
{
    if (!m_tileManager) {
        return;
    }
    // Only a notice: the zone's map name is still replaced by m_mapName below.
    if (m_directStart) {
        std::cout << "[INFO] We are going straight into a battle using DEBUG and bypassing the tilezone/region map "
                     "loading."
                  << std::endl;
    }
    const std::string mapName = ZoneMapName(zone, m_directStart, m_mapName);
    const bool setup = m_gameState == GAME_STATE__SETUP_BATTLE;
    bool read = false;
    if (m_mapFilesEnabled) {
        // The import is told whether the battle is being set up.
        read = m_tileManager->ImportTiles(mapName, zone, setup);
        if (!read) {
            PrintUnableToLoad("map", mapName, "tiles");
        }
    }
    // The built-in fill makes one tile per cell of the 10 x 10 block. Each tile gets a random
    // quarter turn and a random model from variant 0 of the zone's tileset. An empty model list
    // gives every tile an empty model name.
    if (!read) {
        const int tileset = TilesetForZone(m_gameZone);
        const glm::vec3 corner = ZoneCorner(zone);
        const float floor = m_tileManager->m_baseTileHeight;
        const auto& models = m_tileManager->GetTilesetModels(tileset, 0);
        for (int x = 0; x < kBuiltInSize; ++x) {
            for (int z = 0; z < kBuiltInSize; ++z) {
                const float angle = RandomQuarterTurn();
                const std::string model = models.empty() ? std::string()
                                                         : models[RandomUInt32() % models.size()].name;
                const glm::vec3 position = CellCentreAt(x, z, floor) + corner;
                Tile* tile = m_tileManager->CreateTile(model, position, glm::vec3(0.0f, angle, 0.0f), kTileScale, x, z,
                                                       0, true, tileset);
                // A tile that fails to be created leaves a gap in the zone list and in the grid.
                if (!tile) {
                    continue;
                }
                if (zone) {
                    zone->tiles.push_back(tile);
                }
                // While exploring, built-in tiles go only into their zone's list and are not
                // written into the battle grid.
                if (m_gameState != GAME_STATE__EXPLORATION) {
                    m_tileManager->SetGridTile(x, z, tile);
                }
            }
        }
        // Flagged once after all hundred tiles, not per tile.
        m_tileManager->MarkTileLayoutChanged();
    }
    // During setup, the renderer and particles turn grey almost at once (0.01) unless a fade is
    // already running. The background gets the same alternating dark and light colours that
    // BeginBattleTransition tweens toward.
    if (setup) {
        if (m_instanceRenderer && !m_instanceRenderer->m_greyscaleActive) {
            m_instanceRenderer->StartGreyscaleFade(true, 0.01f, 0.0f);
        }
        if (m_particleSystem && !m_particleSystem->m_greyscaleActive) {
            m_particleSystem->StartGreyscaleFade(true, 0.01f, 0.0f);
        }
        m_backgroundColours[0] = glm::vec4(0.05f, 0.05f, 0.05f, 1.0f);
        m_backgroundColours[1] = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
        m_backgroundColours[2] = glm::vec4(0.05f, 0.05f, 0.05f, 1.0f);
        m_backgroundColours[3] = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
    }
}

void TeskGame::LoadMapObjects(Tilezone* zone)
{
    // No objects are loaded while exploring, whether from files or from code.
    if (m_gameState == GAME_STATE__EXPLORATION || !m_objectManager || !m_tileManager) {
        return;
    }
    const std::string mapName = ZoneMapName(zone, m_directStart, m_mapName);
    if (m_mapFilesEnabled) {
        if (m_objectManager->ImportObjects(mapName, zone)) {
            // A successful import replaces the built-in decorations entirely.
            return;
        }
        PrintUnableToLoad("object", mapName, "objects");
    }
    const glm::vec3 corner = ZoneCorner(zone);
    const float floor = m_tileManager->m_baseTileHeight;
    for (int attempt = 0; attempt < kBuiltInObjectAttempts; ++attempt) {
        const float angle = RandomQuarterTurn();
        const int kind = DecorationKindForZone(m_gameZone);
        // Snow and unknown zones return -1 on every attempt, so they end with no decorations.
        if (kind < 0) {
            continue;
        }
        const std::string model = m_objectManager->GetRandomCatalogueTemplateName(kind);
        const float scale = GetObjectKindDefaultScale(kind);
        // The random word divided by 2^32 lies in [0, 1), so x and z fall across the 24-unit zone
        // span from the corner.
        const float x = static_cast<float>(RandomUInt32()) / 4294967296.0f * 24.0f;
        const float z = static_cast<float>(RandomUInt32()) / 4294967296.0f * 24.0f;
        const glm::vec3 position = glm::vec3(x, floor + kObjectLift, z) + corner;
        WorldObject* object = m_objectManager->CreateObject(model, position, glm::vec3(0.0f, angle, 0.0f), scale, 0);
        if (!object) {
            continue;
        }
        // Only tiles within 2.0 units count. An object with none keeps no parent and its height of
        // floor + 0.225.
        Tile* parent = m_tileManager->FindNearestTile(object->position, kObjectParentReach, false);
        if (!parent) {
            continue;
        }
        parent->children.push_back(object);
        object->hasParentTile = true;
        object->parentTile = parent;
        // The height is taken from the parent tile, which may sit above or below the base floor.
        object->position.y = parent->position.y + kObjectLift;
        // Every part moves to the object's new position and is flagged so its transform is
        // rebuilt.
        for (ModelInstance* part : object->parts) {
            part->position = object->position;
            part->transformDirty = true;
        }
    }
}

void TeskGame::LoadExplorationCharacters(Tilezone* zone)
{
    if (!m_characterManager) {
        return;
    }
    const std::string mapName = ZoneMapName(zone, m_directStart, m_mapName);
    if (m_mapFilesEnabled) {
        // A successful import skips all three built-in characters.
        if (m_characterManager->ImportExplorationCharacters(mapName, zone)) {
            return;
        }
        PrintUnableToLoad("exploration character", mapName, "characters");
    }
    const float floor = m_tileManager ? m_tileManager->m_baseTileHeight : kBaseTileHeight;
    // The three built-in characters are placed relative to the zone's corner: cells (3, 5), (1, 1)
    // and (3, 1).
    for (const BuiltInCharacter& entry : kBuiltInExplorationCharacters) {
        CreateBuiltInCharacter(*m_characterManager, entry, ZoneCorner(zone), floor);
    }
}

void TeskGame::SetupPlacementTiles()
{
    if (!m_tileManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    // Both sides' start tiles are rebuilt from nothing on every call.
    tiles.m_team1PlacementTiles.clear();
    tiles.m_team2PlacementTiles.clear();

    // The party is placed by LoadLevel before the tiles exist, so a position check stands beside
    // the tile check. Removed characters never block a tile.
    auto occupied = [&](const Tile* tile) {
        if (!m_characterManager) {
            return false;
        }
        for (const Player* character : m_characterManager->m_characters) {
            if (character->m_removed) {
                continue;
            }
            if (character->GetTile() == tile) {
                return true;
            }
            // A character placed by code has no tile yet: its position names the cell.
            const int x = static_cast<int>(std::floor(character->m_position.x / kCellSize));
            const int y = static_cast<int>(std::floor(character->m_position.z / kCellSize));
            if (x == tile->gridCoords[0] && y == tile->gridCoords[1]) {
                return true;
            }
        }
        return false;
    };
    auto offer = [&](int x, int y, int team) {
        Tile* tile = tiles.GetTileAt(x, y);
        // A tile is skipped if it is off the grid, taken by a character or already offered to that
        // side, so duplicate cells in a list are harmless.
        if (!tile || occupied(tile) || tiles.IsPlacementTile(tile, team)) {
            return;
        }
        tiles.AddPlacementTile(tile, team);
    };

    MapInfo* info = tiles.FindMapInfo(m_mapName);
    bool builtInCells = !m_mapFilesEnabled;
    if (m_mapFilesEnabled) {
        if (info) {
            // The map lists its cells as coordinate pairs, and they are cast to grid indices.
            for (const auto& cell : info->team1Cells) {
                offer(static_cast<int>(cell.first), static_cast<int>(cell.second), 1);
            }
            for (const auto& cell : info->team2Cells) {
                offer(static_cast<int>(cell.first), static_cast<int>(cell.second), 2);
            }
        }
        // Without a start tile for the player's side (no map information, none listed, or every one off
        // the grid) nobody could be placed: outside a match the built-in start tiles stand in.
        const std::vector<Tile*>& own =
            GetLocalPlacementSide() == 2 ? tiles.m_team2PlacementTiles : tiles.m_team1PlacementTiles;
        // Inside a match an empty side is left as it is. Outside one, both sides are cleared, so
        // the map's cells for the other side are dropped too.
        if (own.empty() && !m_multiplayerMatch) {
            std::cout << "[ERROR] The map " << m_mapName
                      << " offers no start tile for the player's side, therefore using the start tiles from code.\n";
            tiles.m_team1PlacementTiles.clear();
            tiles.m_team2PlacementTiles.clear();
            builtInCells = true;
        }
    }
    if (builtInCells) {
        // Team 1 gets rows 1 and 2 and team 2 gets rows 5 and 6, columns 2 to 4. With the built-in
        // enemy on (3, 5), team 2 ends up with five tiles.
        static const int kTeam1Cells[6][2] = {{2, 1}, {3, 1}, {4, 1}, {2, 2}, {3, 2}, {4, 2}};
        static const int kTeam2Cells[6][2] = {{2, 5}, {3, 5}, {4, 5}, {2, 6}, {3, 6}, {4, 6}};
        for (const auto& cell : kTeam1Cells) {
            offer(cell[0], cell[1], 1);
        }
        for (const auto& cell : kTeam2Cells) {
            offer(cell[0], cell[1], 2);
        }
        // The battle focus moves to the grid centre, (5, 5) on a 10 x 10 grid, only when map files
        // are off.
        if (info && !m_mapFilesEnabled) {
            info->battleFocusX = tiles.m_gridTilesX / 2;
            info->battleFocusY = tiles.m_gridTilesY / 2;
        }
    }
    // An online-only build always places 3. Otherwise the map information sets the count, or 1
    // without it.
    m_placementCount = m_onlineOnlyBuild ? 3 : (info ? info->placementCount : 1);
    const MapProgression* progression = m_mapProgression ? m_mapProgression->Find(m_mapName) : nullptr;
    // The tier is the map's rating plus one, and 1 when the map has no progression entry.
    tiles.m_mapTier = progression ? progression->rating + 1 : 1;
}

void TeskGame::CenterCameraOnMap()
{
    if (!m_tileManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    // The movement graph is rebuilt before the cursor and camera are set.
    tiles.BuildMovementGraph();
    int x = tiles.m_gridTilesX / 2;
    int y = tiles.m_gridTilesY / 2;
    if (m_gameState == GAME_STATE__SETUP_BATTLE) {
        // During setup the focus is the map's battle cell instead of the grid centre.
        x = tiles.GetBattleFocusGridX(m_mapName);
        y = tiles.GetBattleFocusGridY(m_mapName);
    }
    tiles.SetCursorGridPosition(x, y);
    const Tile* tile = tiles.GetTileAt(x, y);
    // When no tile exists at the focus cell, its centre at base height stands in.
    const glm::vec3 focus = tile ? tile->position : CellCentreAt(x, y, tiles.m_baseTileHeight);
    if (m_camera) {
        m_camera->LookAt(focus + m_cameraPresets[0], focus, glm::vec3(0.0f, 1.0f, 0.0f));
    }
    if (m_light) {
        m_light->position = focus + m_lightOffset;
        m_lightFocus = focus;
        // The light's offset from the focus is kept so later light moves can reuse it.
        m_currentLightOffset = m_light->position - m_lightFocus;
    }
    // The highlight fade restarts from zero with a unit of 0.25, and highlights are shown.
    tiles.m_highlightFadeClock = 0.0f;
    tiles.m_highlightFadeUnit = 0.25f;
    tiles.m_highlightsShown = true;
}

void TeskGame::ResetExplorationCamera()
{
    m_explorationControls = true;
    const Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (current && m_camera) {
        // The camera is translated by the gap between its forward point and a spot 0.225 below the
        // current character. Its orientation is unchanged, and nothing moves without a current
        // character.
        const glm::vec3 target = current->m_position - glm::vec3(0.0f, 0.225f, 0.0f);
        m_camera->m_position += target - m_camera->GetPointAlongForward();
    }
    // The fade out of grey starts only where no greyscale fade is active.
    if (m_instanceRenderer && !m_instanceRenderer->m_greyscaleActive) {
        m_instanceRenderer->StartGreyscaleFade(false, 0.01f, 0.0f);
    }
    if (m_particleSystem && !m_particleSystem->m_greyscaleActive) {
        m_particleSystem->StartGreyscaleFade(false, 0.01f, 0.0f);
    }
    if (!m_battleHudFade.visible) {
        // The battle HUD is faded in over 1.5 unless it is already visible.
        SetPanelFade(m_battleHudFade, true, 1.5f);
    }
}

void TeskGame::StartLevelInGameMode()
{
    // The party and enemies are placed before any tile exists; SetupPlacementTiles accounts for
    // this by checking positions as well as tiles.
    LoadLevel();
    const bool exploring = m_gameState == GAME_STATE__EXPLORATION;
    const bool placing = m_gameState == GAME_STATE__SETUP_BATTLE;
    // A battle started straight away reads the map's information and, unless the party is still to be
    // placed, one of its intro dialogs; every tilezone then loads this map.
    if (!exploring && m_mapFilesEnabled) {
        if (m_tileManager) {
            // The map information is imported before SetupPlacementTiles so that FindMapInfo can
            // find the map's start cells and placement count.
            m_tileManager->ImportMapInfo(m_mapName);
        }
        if (!placing && m_dialogBox) {
            // The intro is chosen with the battle's random source when one is set, and with
            // RandomUInt32 otherwise. An empty name loads nothing.
            const std::string intro = MakeIntroDialogName(m_mapName, m_battleRandom ? m_battleRandom() : RandomUInt32());
            if (!intro.empty()) {
                m_dialogBox->Import(intro);
            }
        }
        // Set before CreateEmptyMap, so the new zone's loaders read m_mapName rather than the
        // zone's own map.
        m_directStart = true;
    }
    // Only exploration builds the zone with the region flag.
    CreateEmptyMap(exploring);
    if (placing) {
        SetupPlacementTiles();
    }
    CenterCameraOnMap();
    // The view just set is copied into every mode's camera slot.
    StoreCameraInAllModeSlots();
    if (exploring) {
        PlayExplorationMusic();
    } else if (placing) {
        PlayPlacementMusic();
    } else {
        PlayBattleMusic(m_gameZone);
    }
    if (exploring) {
        if (m_tileManager) {
            // All map informations are loaded for exploration, after the camera is centred and
            // before it is moved onto the explorer.
            m_tileManager->LoadAllMapInfos();
        }
        ResetExplorationCamera();
    }
}

void TeskGame::BeginBattleTransition()
{
    if (!m_characterManager || !m_tileManager || !m_camera) {
        return;
    }
    const Player* current = m_characterManager->m_currentCharacter;
    // Nothing happens without a current character standing in a tilezone.
    Tilezone* zone = current ? current->GetTilezone() : nullptr;
    if (!zone) {
        return;
    }
    const glm::vec3 c = zone->position;
    // 1. The other zones sink, this one rises.
    for (const auto& other : m_tileManager->m_tilezones) {
        // Every zone is raised or sunk about the current zone's centre; only the current zone is
        // passed true.
        m_tileManager->RaiseOrSinkTilezone(other.get(), c, other.get() == zone);
    }
    // 2. State and placement cells.
    SetGameState(GAME_STATE__EXPLORATION_TRANSITION_BATTLE);
    // The game state changes before the placement cells are built, and those cells are built from
    // the map named in m_mapName.
    SetupPlacementTiles();
    // 3. Music.
    FadeOutMusic();
    // 4. The camera shifts so that it looks at the battle focus cell.
    const int fx = m_tileManager->GetBattleFocusGridX(m_mapName);
    const int fy = m_tileManager->GetBattleFocusGridY(m_mapName);
    // The focus cell is measured from the zone's corner. A zone at (12, y, 12) with focus (5, 5)
    // gives 0 + 5 * 2.4 + 1.2 = 13.2 on both axes.
    const glm::vec3 lookAt(c.x - kZoneHalf + fx * kCellSize + kCellSize / 2.0f, m_tileManager->m_baseTileHeight,
                           c.z - kZoneHalf + fy * kCellSize + kCellSize / 2.0f);
    // The camera moves over 2 seconds by the offset from its forward point to the focus, keeping
    // its orientation.
    m_camera->StartMove(m_camera->m_position + (lookAt - m_camera->GetPointAlongForward()), 2.0f, EaseInOutQuad);
    // 5. The world turns grey.
    if (m_instanceRenderer && !m_instanceRenderer->m_greyscaleActive) {
        m_instanceRenderer->StartGreyscaleFade(true, 2.0f, 0.0f);
    }
    if (m_particleSystem && !m_particleSystem->m_greyscaleActive) {
        m_particleSystem->StartGreyscaleFade(true, 2.0f, 0.0f);
    }
    // Only characters of teams 0 and 1 are greyed; any other team keeps its colours.
    for (int team = 0; team <= 1; ++team) {
        for (Player* character : m_characterManager->m_characters) {
            if (character->m_team == team) {
                character->StartGreyscaleFade(true, 2.0f, 0.0f);
            }
        }
    }
    // 6. The background darkens.
    if (!m_backgroundColourTween.active) {
        BackgroundColourTween& tween = m_backgroundColourTween;
        tween.active = true;
        tween.elapsed = 0.0f;
        tween.duration = 2.0f;
        tween.easing = EaseInOutQuad;
        for (int i = 0; i < 4; ++i) {
            tween.from[i] = m_backgroundColours[i];
            tween.to[i] = (i % 2 == 0) ? glm::vec4(0.05f, 0.05f, 0.05f, 1.0f) : glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);
        }
    }
}
