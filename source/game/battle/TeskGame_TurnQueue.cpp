// The game object's queue of charged actions, the battle flow the turn advance drives, and the drawing of
// the HUD turn queue.
#include "game/TeskGame.h"

#include "battle/Player.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <string>

namespace {

// FocusChargedAction uses this one duration for both the camera's eased eye move and the distance
// tween, so the two finish together.
constexpr float kActionCameraDuration = 0.75f;
// This is a goal distance. FocusChargedAction passes the tween only the change from the current
// distance: from a distance of 10 the tween covers 15 - 10 = 5.
constexpr float kActionCameraDistance = 15.0f;
// StartStatusPhase resets the phase's delay to this value every time a phase starts, whichever of
// poison, burn or regen it is.
constexpr float kStatusPhaseDelay = 0.65f;
// These are the front and back font names that DrawOutlinedText takes for the two turn-queue
// titles.
constexpr const char* kTurnQueueTitleFront = "screenloggercoolot";
constexpr const char* kTurnQueueTitleBack = "screenloggercoolbackot";

// The statuses a character entry shows, in drawing order.
constexpr int kTurnQueueStatusIcons[] = {STATUS_EFFECT__HASTE, STATUS_EFFECT__QUICKEN, STATUS_EFFECT__SLOW,
                                         STATUS_EFFECT__STOP,  STATUS_EFFECT__SLEEP,   STATUS_EFFECT__STONE,
                                         STATUS_EFFECT__FREEZE};

} // namespace

// The new queue also becomes the turn-queue source. The character manager gets back-links to the
// queue and to the game as turn host and AI host. Without a character manager, only the game holds
// the queue.
void TeskGame::CreateActionQueue()
{
    m_actionQueue = new ActionQueue(m_characterManager, m_tileManager, this);
    m_turnQueueSource = m_actionQueue;
    if (m_characterManager) {
        m_characterManager->m_actionQueue = m_actionQueue;
        m_characterManager->m_battleTurnHost = this;
        m_characterManager->m_battleAIHost = this;
    }
}

void TeskGame::DestroyActionQueue()
{
    // Without a queue there is nothing to unlink, so a second call after a destroy does nothing.
    if (!m_actionQueue) {
        return;
    }
    // m_firingChargedAction points at one of the queue's actions, so it is dropped together with
    // them. Clearing m_turnQueueBuilt marks the emptied entry list as needing a rebuild.
    m_actionQueue->Clear();
    m_firingChargedAction = nullptr;
    m_turnQueueEntries.clear();
    m_turnQueueBuilt = false;
    if (m_characterManager) {
        m_characterManager->m_actionQueue = nullptr;
        m_characterManager->m_battleTurnHost = nullptr;
        m_characterManager->m_battleAIHost = nullptr;
    }
    // Every back-link set in CreateActionQueue is cleared before the delete, so none of them still
    // points at the freed queue.
    m_turnQueueSource = nullptr;
    delete m_actionQueue;
    m_actionQueue = nullptr;
}

void TeskGame::StartStatusPhase(int turnState)
{
    // Poison and burn have their own phase records. Any other turn state falls through to the
    // regen phase record.
    StatusPhase* phase = turnState == TURN_STATE__POISON ? &m_poisonPhase
                         : turnState == TURN_STATE__BURN ? &m_burnPhase
                                                         : &m_regenPhase;
    // Clearing applied lets the phase take effect again on a later turn, and the delay restarts at
    // kStatusPhaseDelay each time.
    phase->applied = false;
    phase->delay = kStatusPhaseDelay;
    // The banner is switched on only when it is not already visible, the same guard
    // StartChargedAction uses.
    if (!m_actionBannerFade.visible) {
        SetActionBannerPanelVisible(true);
    }
    SetTurnState(turnState);
}

void TeskGame::CloseTurnPanels()
{
    SetTurnState(TURN_STATE__NO_ACTION);
    // Each panel of the ended turn hides only if it shows (the action menu takes its tooltip along).
    const struct {
        const PanelFade* fade;
        void (TeskGame::*hide)(bool);
    } panels[] = {
        {&m_turnMenuFade, &TeskGame::SetTurnMenuPanelVisible},
        {&m_activeCharacterFade, &TeskGame::SetActiveCharacterPanelVisible},
        {&m_actionMenuFade, &TeskGame::SetActionMenuPanelVisible},
        {&m_skillMenuFade, &TeskGame::SetSkillMenuPanelVisible},
        {&m_targetCharacterFade, &TeskGame::SetTargetCharacterPanelVisible},
        {&m_equipMenuFade, &TeskGame::SetEquipMenuPanelVisible},
        {&m_equipChangeFade, &TeskGame::SetEquipChangePanelVisible},
        {&m_targetPreviewFade, &TeskGame::SetTargetPreviewPanelVisible},
    };
    // Only panels whose fade is visible get their setter called with false. Panels that are
    // already hidden are left untouched.
    for (const auto& panel : panels) {
        if (panel.fade->visible) {
            (this->*panel.hide)(false);
        }
    }
}

void TeskGame::FocusChargedAction(const QueuedAction& action, const glm::vec3& focus, const glm::vec3& targetPoint)
{
    // Without a camera nothing happens at all: no eye move, no actor facing and no distance tween.
    if (!m_camera) {
        return;
    }
    // Same orientation and offset, moved so that it looks at the focus.
    const glm::vec3 eye = focus + (m_camera->m_position - m_camera->GetPointAlongForward());
    // The eye and focus are saved after the move starts. The orbit later turns about savedLookAt,
    // and FocusCameraOnCurrentCharacter reuses savedEye minus savedLookAt as its offset during
    // TURN_STATE__DO_ACTION.
    m_camera->StartMove(eye, kActionCameraDuration, EaseOutQuad);
    m_actionCamera.savedEye = eye;
    m_actionCamera.savedLookAt = focus;
    // The actor's facing toward the target point is updated only when the action has an actor.
    if (action.actor) {
        UpdateMoveFacing(targetPoint, action.actor->m_position);
    }
    StartTween(kActionCameraDistance - m_camera->m_distance, kActionCameraDuration, EaseOutQuad);
}

void TeskGame::StartChargedAction(QueuedAction& action)
{
    if (!m_actionBannerFade.visible) {
        SetActionBannerPanelVisible(true);
    }
    // Only a raw pointer into the queue is kept here. GetFiringChargedAction checks that it still
    // matches a queued action before it returns it.
    m_selectedSkill = action.skill;
    m_firingChargedAction = &action;
    // The turn-state machine carries the action out from a fresh start.
    m_pendingActor = action.actor;
    // The action's own target tile comes first, then the tile of the character it follows. With
    // neither, the pending tile is null.
    m_pendingTargetTile = action.targetTile ? action.targetTile
                          : action.followedCharacter ? action.followedCharacter->m_tile
                                                     : nullptr;
    m_actionInProgress = true;
    m_actionDelayTimer = 0.0f;
    m_focusTimer = 0.0f;
    m_stepIssued = false;
    // The charged-attack state is entered only after the pending actor, tile, flags and timers
    // above are all set.
    SetTurnState(TURN_STATE__CHARGED_ATTACK);
    DimUninvolvedCharacters();
}

bool TeskGame::IsBattleDecided() const
{
    return m_battleWon || m_battleLost;
}

void TeskGame::PassTurnFromKnockedOutCharacter()
{
    if (!m_characterManager) {
        return;
    }
    // The focus notes the camera's offset to the cursor; the second focus carries it to the new actor.
    FocusCameraOnCurrentCharacter();
    // The turn-queue advance starts right after the manager moves the turn on, between the two
    // camera focuses.
    m_characterManager->AdvanceTurn(false, false, false);
    StartTurnQueueAdvance();
    FocusCameraOnCurrentCharacter();
    // BeginTurn runs only if the manager still has a current character after the advance.
    if (Player* next = m_characterManager->m_currentCharacter) {
        next->BeginTurn();
    }
}

QueuedAction* TeskGame::GetPendingQueuedAction(bool nonNegative) const
{
    QueuedAction* best = nullptr;
    if (!m_actionQueue) {
        return best;
    }
    for (const auto& action : m_actionQueue->actions) {
        // Actions with no actor are skipped. With nonNegative set, actions with negative scores
        // are skipped as well.
        if (!action->actor || (nonNegative && action->score < 0)) {
            continue;
        }
        // The strict comparison keeps the first of equal scores: for scores 3, 5, 5 the first 5 is
        // returned.
        if (!best || action->score > best->score) {
            best = action.get();
        }
    }
    // The result is null when there is no queue, the queue is empty, or no action passes the
    // filters.
    return best;
}

QueuedAction* TeskGame::GetFiringChargedAction() const
{
    // The stored pointer is trusted only while it still matches an action in the queue. Otherwise
    // the highest-scoring action, negatives included, is returned.
    if (m_firingChargedAction && m_actionQueue) {
        for (const auto& action : m_actionQueue->actions) {
            if (action.get() == m_firingChargedAction) {
                return m_firingChargedAction;
            }
        }
    }
    return GetPendingQueuedAction(false);
}

const Player* TeskGame::GetCameraActingCharacter() const
{
    // During a charged attack the camera follows the firing action's actor. Otherwise, or when no
    // action is found, it follows the manager's current character.
    if (m_turnState == TURN_STATE__CHARGED_ATTACK) {
        if (const QueuedAction* pending = GetFiringChargedAction()) {
            return pending->actor;
        }
    }
    return m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
}

void TeskGame::RenderTurnQueuePanel()
{
    const float a = m_battleHudFade.alpha;
    const float height = static_cast<float>(m_windowHeight);
    // 1. Titles; text y runs up from the bottom edge.
    const GuiColour white = MakeGuiColour(1.0f, 1.0f, 1.0f, a);
    const GuiColour black = MakeGuiColour(0.0f, 0.0f, 0.0f, a);
    DrawOutlinedText(kTurnQueueTitleFront, kTurnQueueTitleBack, 30.0f, white, black, 10.0f,
                     height - m_turnQueueCurrentTop, "Current Turn", false, false);
    DrawOutlinedText(kTurnQueueTitleFront, kTurnQueueTitleBack, 30.0f, white, black, 10.0f,
                     height - m_turnQueueListTop, "Turn Queue", false, false);

    // 2. Entries.
    const GuiColour nameColour = MakeGuiColour(0.506f, 0.322f, 0.251f, a);
    const GuiColour shadowColour = MakeGuiColour(0.878f, 0.737f, 0.651f, a);
    // Only as many entries as both lists hold are drawn. If there are fewer positions than
    // entries, the extra entries are not drawn.
    const int count = static_cast<int>(std::min(m_turnQueueEntries.size(), m_turnQueuePositions.size()));
    for (int i = 0; i < count; ++i) {
        const TurnOrderEntry& entry = *m_turnQueueEntries[i];
        const float x = m_turnQueuePositions[i].x;
        const float y = m_turnQueuePositions[i].y;
        // While the HUD is fading (a below 1) the HUD alpha is used for every entry. Once the HUD
        // is fully shown, each entry uses its own alpha.
        const float alpha = a < 1.0f ? a : GetTurnQueueEntryAlpha(i);
        const Player* character = entry.isCharacter ? entry.character : nullptr;
        // An action entry whose action is null gets no skill, so it draws its backing with empty
        // text and no picture.
        const Skill* skill = !entry.isCharacter && entry.action ? entry.action->skill : nullptr;
        std::string text;
        if (character) {
            text = character->m_nameId;
        } else if (skill) {
            text = skill->m_name;
        }
        // Entries for team 1 characters use the opponent backing. Action entries always use the
        // plain backing.
        const bool opponent = character && character->m_team == 1;
        DrawGuiImage(x, y - 50.0f, 230.0f, 50.0f, alpha, opponent ? m_turnOrderItemOpponent : m_turnOrderItem);
        // Picture: the skill's icon, the portrait of a character outside the collection, or a collection
        // character's layered portrait (at the panel's alpha).
        if (skill) {
            DrawGuiImage(x + 12.0f, y - 44.0f, 38.0f, 38.0f, alpha, skill->m_iconImage);
        } else if (character && character->m_kobitIndex == -1) {
            DrawGuiImage(x + 12.0f, y - 44.0f, 38.0f, 38.0f, alpha, character->m_portraitImage);
        } else if (character) {
            DrawKobitPortrait(character->m_kobitIndex, a, 38.0f, 1.0f, x, y - 56.0f, character);
        }
        // The name's y goes through the same bottom-up conversion as the titles, height - (y -
        // 10).
        DrawShadowedText("memo", 25.0f, 2.0f, nameColour, shadowColour, x + 60.0f, height - (y - 10.0f),
                         text.c_str(), false, false);
        // Action entries end here and get no status icons.
        if (!character) {
            continue;
        }
        // Icons run right from x + 188, 31 apart, in kTurnQueueStatusIcons order.
        float iconX = x + 188.0f;
        for (int status : kTurnQueueStatusIcons) {
            if (!character->HasStatusEffect(status)) {
                continue;
            }
            const int icon = StatusEffectIconIndex(status);
            if (icon >= 0) {
                DrawGuiImage(iconX, y - 40.0f, 28.0f, 28.0f, alpha, m_statusEffectIcons[icon]);
            }
            // The slot advances even when a status has no icon index, so such a status leaves an
            // empty gap.
            iconX += 31.0f;
        }
    }
}
