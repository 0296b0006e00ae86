// The game side of the computer's battle turn: the turn states, panels, cursor, camera and actions
// the AI-controlled character drives, as the menus do for a human player.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

namespace {

// Duration of the camera glide that follows the cursor from one cell to the next.
constexpr float kAICursorGlideTime = 0.125f;
// Height subtracted from the actor's position before the focus point is chosen.
constexpr float kAIActionFocusDrop = 0.225f;

} // namespace

// The AI acts only during a battle in game mode, with no cutscene playing and no camera move in
// progress.
bool TeskGame::AllowsAIStep() const
{
    return m_gameState == GAME_STATE__BATTLE && m_gameMode == GAME_MODE__GAME && !IsCutscenePlaying() &&
           !(m_camera && m_camera->m_moveActive);
}

int TeskGame::GetTurnState() const
{
    return m_turnState;
}

void TeskGame::SetActionBannerVisible(bool visible)
{
    // The setter is called only on a change, so calling it again does not restart a fade.
    if (m_actionBannerFade.visible != visible) {
        SetActionBannerPanelVisible(visible);
    }
}

void TeskGame::HideTurnMenuPanels()
{
    // Both fades are hidden at once, with the timer at 0, alpha at 1 and a duration of 0.25.
    for (PanelFade* fade : {&m_turnMenuFade, &m_activeCharacterFade}) {
        fade->timer = 0.0f;
        fade->duration = 0.25f;
        fade->alpha = 1.0f;
        fade->visible = false;
    }
}

void TeskGame::HideTargetPreviewPanels()
{
    if (m_targetPreviewFade.visible) {
        SetTargetPreviewPanelVisible(false);
    }
    if (m_targetCharacterFade.visible) {
        SetTargetCharacterPanelVisible(false);
    }
}

void TeskGame::RefreshMarkedTiles()
{
    if (m_actionQueue) {
        m_actionQueue->RefreshMarkedTiles(false, nullptr);
    }
}

void TeskGame::MoveCursor(int x, int y)
{
    if (!m_tileManager) {
        return;
    }
    // The old cell point is read before the cursor moves, and the camera is shifted by the
    // difference between cells, so its offset from the cursor stays the same.
    const glm::vec3 from = m_tileManager->GetCellPoint(m_tileManager->m_cursorGridX, m_tileManager->m_cursorGridY);
    m_tileManager->SetCursorGridPosition(x, y);
    if (m_camera && m_cameraMode == CAMERA_MODE__FOLLOW_SELECTED_TILE) {
        m_camera->StartMove(m_camera->m_position + (m_tileManager->GetCellPoint(x, y) - from), kAICursorGlideTime, LinearTween);
    }
}

bool TeskGame::CursorActionHasTargets()
{
    bool any = false;
    CollectActionTargets(any);
    return any;
}

void TeskGame::ConfirmAction(Player* actor, Tile* target)
{
    if (!actor || !target) {
        return;
    }
    StoreCameraInAllModeSlots();
    SetActionTarget(actor, target);
    Skill* skill = actor->m_selectedSkill;
    // Whether a skill is used, and whether a plain action on a pickup's tile opens it.
    m_skillFromMenu = skill != nullptr;
    // An interaction needs both no skill and an interactable object on the tile.
    m_interactionAction = !skill && m_objectManager && m_objectManager->FindInteractableObjectOnTile(target);
    const int charge = actor->GetSelectedSkillChargeTurns();
    if (charge > 0 && m_actionQueue && m_characterManager) {
        const Player* highest = m_characterManager->GetHighestTurnScoreCharacter();
        if (highest) {
            // Queued relative to the highest turn score: a score of 50 with a charge of 2 gives 50
            // − 20 + 9 = 39.
            const int score = highest->m_turnScore - 10 * charge + 9;
            m_pendingChargedAction = m_actionQueue->AddAction(score, actor, nullptr, nullptr, nullptr, skill, true, false);
        }
    }
    // The camera to the action: halfway for a shot, onto the tile for a blow, the actor for an area.
    const glm::vec3 lowered = actor->m_position - glm::vec3(0.0f, kAIActionFocusDrop, 0.0f);
    const float share = actor->m_attackType == ATTACK_TYPE__RANGED ? 0.5f : 1.0f;
    const bool area = skill && skill->m_areaRadius > 0;
    // With the lowered actor point at (0,0,0) and a target at (4,0,0), a shot focuses on (2,0,0)
    // and a blow on (4,0,0).
    const glm::vec3 focus = area ? lowered : lowered + (target->position - lowered) * share;
    QueuedAction framing;
    framing.actor = actor;
    FocusChargedAction(framing, focus, target->position);
    if (!m_actionBannerFade.visible) {
        SetActionBannerPanelVisible(true);
    }
    m_selectedSkill = skill;
    SetTurnState(TURN_STATE__DO_ACTION);
    // Other characters are dimmed only for single-target actions.
    if (!area) {
        DimUninvolvedCharacters();
    }
}

void TeskGame::EndTurn(Player* character, bool& ended)
{
    // Forwards the call with both extra flags false.
    EndTurn(character, ended, false, false);
}

void TeskGame::ShowTargetCharacterPanel(Player* character)
{
    m_rosterCharacter = character;
    if (!m_targetCharacterFade.visible) {
        SetTargetCharacterPanelVisible(true);
    }
}
