// The party roster's stage: the party standing in rows of four on floor tiles, a scattered backdrop
// around them and the stage's own light. It reuses the battle machinery (battle list, grid, movement
// graph, turn scores, turn queue) so that selection and the menus work as in a battle.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/MathConstants.h"
#include "core/Random.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/Tileset.h"

#include <string>
#include <vector>

namespace {

constexpr float kRosterStageHeight = 3.84f;   // the battle grid's is 2.4
constexpr int kRosterStageRowLength = 4;
constexpr float kRosterStageStep = 2.4f;
constexpr float kRosterStandingLift = 0.25f;
constexpr float kRosterFloorScale = 0.075f;
constexpr float kRosterBackdropScale = 0.06328125f;
constexpr int kRosterBackdropSide = 6;
constexpr float kRosterBackdropBase = 2.4f;
constexpr float kRosterBackdropRise = 0.75f;
constexpr float kRosterBackdropUnit = 1.0f / 4294967296.0f;   // 2^-32
constexpr glm::vec3 kRosterStageFocus {1.2f, kRosterStageHeight, 1.2f};
constexpr glm::vec3 kRosterLightPosition {-48.0f, 33.0f, 24.0f};

// A random entry of the list; empty for an empty list (the tile then fails with its error line).
std::string PickRosterStageModel(const std::vector<std::string>& list)
{
    if (list.empty()) {
        return std::string();
    }
    return list[RandomUInt32() % list.size()];
}

} // namespace

void TeskGame::BuildPartyRosterStage()
{
    if (!m_tileManager || !m_characterManager) {
        return;
    }
    TileManager& tiles = *m_tileManager;
    CharacterManager& characters = *m_characterManager;
    RefreshWorldView();

    // 1.-2. An empty world at the stage's height, with one zone.
    tiles.ClearTiles();
    characters.ClearCharacters();
    tiles.m_baseTileHeight = kRosterStageHeight;
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(0.0f), 0, 0, false);

    // 3. Camera, at the stored offset from the stage's look-at point.
    const glm::vec3 offset = m_cameraPresets[0];
    if (m_camera) {
        m_camera->LookAt(glm::vec3(offset.x + 1.2f, kRosterStageHeight + offset.y, offset.z + 1.2f), kRosterStageFocus,
                         glm::vec3(0.0f, 1.0f, 0.0f));
    }
    StoreCameraInAllModeSlots();

    // 4. Light: the level's starting light, moved up and to the stage's left.
    if (m_light) {
        m_light->Reset();
        m_light->position = kRosterLightPosition;
    }
    m_lightFocus = kRosterStageFocus;
    m_currentLightOffset = kRosterLightPosition - kRosterStageFocus;

    // 5.-6. The party in rows of four, each on its own floor tile.
    const std::vector<Player*> roster = characters.m_partyRoster;
    const int n = static_cast<int>(roster.size());
    tiles.CreateGrid(n, n);
    tiles.AllocateTileCache(n, n);
    for (int i = 0; i < n; ++i) {
        Player* character = roster[i];
        const int c = i % kRosterStageRowLength;
        const int r = i / kRosterStageRowLength;
        const glm::vec3 spot(kRosterStageStep * c, kRosterStageHeight, kRosterStageStep * r);
        character->m_position = spot + glm::vec3(0.0f, kRosterStandingLift, 0.0f);
        character->m_startPosition = character->m_position;
        character->m_startFacing = glm::vec3(0.0f, 0.0f, 1.0f);
        character->ResetForBattle();
        if (i == 0) {
            m_rosterCharacter = character;
        }
        // Shown in its own colours at once, whatever fade it was in.
        character->m_stoneTintActive = false;
        character->m_stoneTintFadeIn = false;
        character->m_stoneTintTimer = 0.0f;
        character->m_stoneTintDuration = 0.0f;
        character->m_stoneTint = 0.0f;
        characters.m_characters.push_back(character);

        const std::string model = PickRosterStageModel(tiles.m_rosterFloorModels);
        Tile* floor =
            tiles.CreateTile(model, spot, glm::vec3(0.0f), kRosterFloorScale, c, r, 0, true, kRosterFloorTileset);
        if (floor) {
            zone->tiles.push_back(floor);
            tiles.SetGridTile(c, r, floor);
        }
    }

    // 7. Graph, turn order and the first turn, cursor and the target panel.
    tiles.MarkTileLayoutChanged();
    tiles.BuildMovementGraph();
    characters.SetInitialTurnScores();
    characters.AdvanceTurn(false, false, false);
    RebuildTurnQueue(true);
    tiles.SetCursorGridPosition(0, 0);
    SetTargetCharacterPanelVisible(true);

    // 8. The backdrop: a 6 x 6 scatter of lower tiles outside the grid, so nobody walks on them.
    for (int i = 0; i < kRosterBackdropSide; ++i) {
        for (int j = 0; j < kRosterBackdropSide; ++j) {
            const float height = kRosterBackdropBase + kRosterBackdropRise * static_cast<float>(RandomUInt32()) *
                                                            kRosterBackdropUnit;
            const float turn = static_cast<float>(RandomUInt32() % 4u) * (kPi / 2.0f);
            const std::string model = PickRosterStageModel(tiles.m_rosterBackdropModels);
            const glm::vec3 position(kRosterStageStep * i - kRosterStageStep, height,
                                     kRosterStageStep * j - kRosterStageStep);
            Tile* backdrop = tiles.CreateTile(model, position, glm::vec3(0.0f, turn, 0.0f), kRosterBackdropScale, -1,
                                              -1, 0, false, kRosterBackdropTileset);
            if (backdrop) {
                zone->tiles.push_back(backdrop);
                backdrop->BuildUndersideStack();
            }
        }
    }
    tiles.MarkTileLayoutChanged();
}
