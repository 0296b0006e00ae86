// The mouse over the grid: a ray from the point under the mouse along the camera's view picks the tile
// the hover cell moves to, and the HUD follows the character standing there. In Set Direction four
// boxes around the current character let the mouse choose its facing.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/GameSoundSink.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "render/RenderMatrices.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/TilePickIndex.h"

namespace {

constexpr float kFacingBoxOffset = 1.2f;
constexpr float kFacingBoxHalfWidth = 0.3f;
constexpr float kFacingPickReach = 999.9f;

} // namespace

void TeskGame::PickFacingDirection(Player& character)
{
    const glm::vec3 p = character.m_position;
    // +x, -x, +z, -z: directions 1 to 4, tested in that order.
    const glm::vec3 centres[4] = {
        {p.x + kFacingBoxOffset, 0.0f, p.z},
        {p.x - kFacingBoxOffset, 0.0f, p.z},
        {p.x, 0.0f, p.z + kFacingBoxOffset},
        {p.x, 0.0f, p.z - kFacingBoxOffset},
    };
    const glm::vec3 facings[4] = {{1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}};
    int picked = 0;
    float best = kFacingPickReach;
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 low(centres[i].x - kFacingBoxHalfWidth, p.y + 1.0f, centres[i].z - kFacingBoxHalfWidth);
        const glm::vec3 high(centres[i].x + kFacingBoxHalfWidth, p.y + 2.0f, centres[i].z + kFacingBoxHalfWidth);
        const float t = RayBoxDistance(m_pickRayOrigin, m_pickRayDirection, low, high);
        if (t > 0.0f && t < best) {
            best = t;
            picked = i + 1;
        }
    }
    // Staying over the same box neither turns the character again nor repeats the cue.
    if (picked == 0 || picked == m_pickedDirection) {
        return;
    }
    m_pickedDirection = picked;
    character.TurnTowardDirection(facings[picked - 1]);
    if (m_multiplayerMatch) {
        SendSetDirectionTurn(character.m_kobitIndex, facings[picked - 1]);
    }
    if (m_gameSounds) {
        SoundEvent event(SOUND_EVENT_TYPE__TARGET_FORWARD);
        event.targetForwardDirection = picked;
        m_gameSounds->PlaySound(event);
    }
}

void TeskGame::PickCursorTile()
{
    // A minimised window has no size: no ray can be made through it.
    if (!m_camera || m_windowWidth <= 0 || m_windowHeight <= 0) {
        return;
    }
    const int mouseX = m_windowManager ? m_windowManager->m_cursorX : 0;
    const int mouseY = m_windowManager ? m_windowManager->m_cursorY : 0;
    m_pickRayOrigin = ScreenToWorld(mouseX, mouseY, 0.0f, *m_camera, m_windowWidth, m_windowHeight, m_perspective);
    m_pickRayDirection = m_camera->m_forward;
    if (!m_mouseControls || !m_tileManager) {
        return;
    }
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (m_turnState == TURN_STATE__SET_DIRECTION && current) {
        PickFacingDirection(*current);
    }

    Tile* tile = m_tileManager->PickTile(m_pickRayOrigin, m_pickRayDirection);
    // Moving within the hovered tile changes nothing, the panels included; nor does anything while a scene
    // plays.
    if (IsScenePlaying() || !tile || tile == m_tileManager->GetHoveredTile()) {
        return;
    }
    Player* standing = m_characterManager ? m_characterManager->GetCharacterOnTile(tile) : nullptr;
    if (m_gameMode == GAME_MODE__PARTY_ROSTER) {
        if (m_gameState == GAME_STATE__PARTY_ROSTER_SELECTION) {
            m_tileManager->SetHoverGridPosition(tile->gridCoords[0], tile->gridCoords[1]);
            m_rosterCharacter = standing;
        }
        return;
    }
    m_tileManager->SetHoverGridPosition(tile->gridCoords[0], tile->gridCoords[1]);
    if (m_turnState == TURN_STATE__NO_ACTION) {
        if (standing) {
            m_rosterCharacter = standing;
            if (m_activeCharacterFade.visible) {
                SetActiveCharacterPanelVisible(false);
            }
            if (!m_targetCharacterFade.visible) {
                SetTargetCharacterPanelVisible(true);
            }
        } else {
            if (m_targetCharacterFade.visible) {
                SetTargetCharacterPanelVisible(false);
            }
            if (m_activeCharacterFade.visible) {
                SetActiveCharacterPanelVisible(false);
            }
        }
    } else if (m_turnState == TURN_STATE__ATTACK && standing) {
        m_rosterCharacter = standing;
    }
    if (m_turnState == TURN_STATE__ATTACK) {
        if (Tile* hovered = m_tileManager->GetHoveredTile()) {
            bool anyTarget = false;
            CollectActionTargets(anyTarget);
            if (!anyTarget && m_targetPreviewFade.visible) {
                SetTargetPreviewPanelVisible(false);
            }
            const bool hoveredHolds = m_characterManager && m_characterManager->GetCharacterOnTile(hovered);
            if (m_rosterCharacter && !hoveredHolds) {
                if (m_targetCharacterFade.visible) {
                    SetTargetCharacterPanelVisible(false);
                }
                if (m_activeCharacterFade.visible) {
                    SetActiveCharacterPanelVisible(false);
                }
            }
        }
    }
}
