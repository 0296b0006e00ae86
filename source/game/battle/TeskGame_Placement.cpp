// Putting the party on the battle grid before a battle: a confirmed placement, the placements the
// time-out makes for the player, and the close of the setup phase.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameSoundSink.h"
#include "gui/PanelFade.h"
#include "party/CharacterManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

namespace {

constexpr float kPlacementRaise = 0.25f;

} // namespace

int TeskGame::GetLocalPlacementSide() const
{
    return m_characterManager && m_characterManager->m_localSecondTeam ? 2 : 1;
}

glm::vec3 TeskGame::GetPlacementFacing(int side) const
{
    const MapInfo* info = m_tileManager ? m_tileManager->FindMapInfo(m_mapName) : nullptr;
    if (!info) {
        return glm::vec3(0.0f, 0.0f, 1.0f);
    }
    return side == 2 ? info->team2Facing : info->team1Facing;
}

void TeskGame::SettleOnPlacementTile(Player& character, const Tile& tile, int side) const
{
    const glm::vec3 position = tile.position + glm::vec3(0.0f, kPlacementRaise, 0.0f);
    character.m_position = position;
    character.m_startPosition = position;
    character.m_pathTarget = position;
    glm::vec3 facing = GetPlacementFacing(side);
    character.m_startFacing = facing;
    character.SetFacingDirection(facing);
}

void TeskGame::PlaceOnStartTile(Player& character, Tile& tile, int side)
{
    CharacterManager& characters = *m_characterManager;
    characters.m_characters.push_back(&character);
    character.Update(0.0f);
    ++m_placedCount;
    m_placedCharacters.push_back(&character);
    characters.RemovePlacementCharacter(&character);
    // The ghost's stone tint goes: the placed character shows in its own colours.
    character.m_stoneTintActive = false;
    character.m_stoneTintFadeIn = false;
    character.m_stoneTint = 0.0f;
    // Shown at full strength at once: no fade-in.
    character.m_highlighted = true;
    character.m_highlightTimer = 0.0f;
    character.m_highlightDuration = 0.0f;
    character.m_highlight = 1.0f;
    m_tileManager->RemovePlacementTile(&tile, side);
    if (m_gameSounds) {
        m_gameSounds->PlaySound(SoundEvent(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT));
    }
}

bool TeskGame::IsCameraMoving() const
{
    return m_orbitTween.active || m_pitchTween.active || m_zoomTween.active || m_straightMoveTween.active ||
           (m_camera && m_camera->m_moveActive);
}

void TeskGame::PlaceCharacterOnTile()
{
    if (!m_tileManager || !m_characterManager) {
        return;
    }
    Tile* tile = GetConfirmCursorTile();
    const int side = GetLocalPlacementSide();
    if (!tile || IsCameraMoving() || !m_tileManager->IsPlacementTile(tile, side)) {
        return;
    }
    Player* character = m_characterManager->m_placingCharacter;
    const bool placing = m_placedCount < m_placementCount && character;
    if (placing) {
        // The ghost stands here already when the frame drew it; a placement by keys alone must not
        // depend on that.
        SettleOnPlacementTile(*character, *tile, side);
        PlaceOnStartTile(*character, *tile, side);
        SendPlaceOrRemoveCharacter(tile->gridCoords[0], tile->gridCoords[1], character->m_kobitIndex, true);
    }
    // Outside a match the battle also starts when this placement leaves nobody to place or no start
    // tile (a party smaller than the map's count, or a map short of start tiles): nothing else could
    // end the setup.
    const std::vector<Tile*>& spawns =
        side == 2 ? m_tileManager->m_team2PlacementTiles : m_tileManager->m_team1PlacementTiles;
    const bool nobodyMore = !m_characterManager->m_placingCharacter || spawns.empty();
    if (!m_multiplayerMatch && (m_placedCount == m_placementCount || (placing && nobodyMore))) {
        FinishCharacterPlacement();
    }
}

void TeskGame::PlaceRemainingCharacters()
{
    if (!m_tileManager || !m_characterManager) {
        return;
    }
    const int side = GetLocalPlacementSide();
    std::vector<Tile*>& spawns = side == 2 ? m_tileManager->m_team2PlacementTiles : m_tileManager->m_team1PlacementTiles;
    // Stops when nobody waits or no spawn tile is left: either would otherwise loop for ever.
    while (m_placedCount < m_placementCount && m_characterManager->m_placingCharacter && !spawns.empty()) {
        Player& character = *m_characterManager->m_placingCharacter;
        Tile& tile = *spawns.front();
        SettleOnPlacementTile(character, tile, side);
        PlaceOnStartTile(character, tile, side);
        SendPlaceOrRemoveCharacter(tile.gridCoords[0], tile.gridCoords[1], character.m_kobitIndex, true);
    }
    if (!m_readySent) {
        m_readyToPlay = true;
        m_readySent = true;
        SendReadyToPlay();
    }
    // Outside a match the battle starts now even when the loop ran out of characters or start tiles:
    // the time is up and nothing else could end the setup. A party with nobody on the grid has no
    // battle to start.
    if (!m_multiplayerMatch && m_placedCount > 0) {
        FinishCharacterPlacement();
    }
}

void TeskGame::FinishCharacterPlacement()
{
    if (!m_characterManager || !m_tileManager) {
        return;
    }
    CharacterManager& characters = *m_characterManager;
    if (!m_multiplayerMatch) {
        characters.SetInitialTurnScores();
        characters.AdvanceTurn(false, false, false);
        RebuildTurnQueue(true);
    }
    m_tileManager->SetCursorGridPosition(m_tileManager->GetBattleFocusGridX(m_mapName),
                                         m_tileManager->GetBattleFocusGridY(m_mapName));
    m_tileManager->m_team1PlacementTiles.clear();
    m_tileManager->m_team2PlacementTiles.clear();
    characters.m_placementCharacters.clear();
    characters.m_placingCharacter = nullptr;
    SetGameState(GAME_STATE__BATTLE);
    PlayBattleStartSequence();
    if (m_placementFade.visible) {
        SetPanelFade(m_placementFade, false, kPlacementPanelFade);
    }
}
