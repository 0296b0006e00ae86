// The battle turn-state machine: each frame it moves on what advances by time rather than by input (the
// battle start, the end-of-turn status phases, the automatic TurnStates with their camera work and
// waits, the placement panel, the start of the action timeline, the move from exploration into battle,
// the battle clocks and the HUD).
#include "game/TeskGame.h"

#include "battle/AttackRolls.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "gui/GuiEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/ParticleSystem.h"
#include "scene/ActionEventTimeline.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The world up axis (+Y) for the camera LookAt that frames the battle grid when a battle is
// entered from exploration.
constexpr glm::vec3 kTurnUpAxis {0.0f, 1.0f, 0.0f};
constexpr float kTurnStandingLift = 0.225f;       // a character rests this far above its tile's top
constexpr float kStatusPhaseStagger = 0.35f;      // between the hit reactions of one status phase
constexpr float kStatusPhaseTail = 1.5f;          // after the last of them
constexpr float kStatusPhaseBannerHide = 0.25f;
// A fixed amount of HP per status tick. StatusPhaseDamage only picks its sign, so every poison,
// burn or regen tick moves HP by exactly 20.
constexpr float kStatusPhaseHpChange = 20.0f;
constexpr float kBattleHudFade = 1.5f;
// Entering battle builds a square grid of this many cells per side. Zone tiles whose grid
// coordinates fall outside it are not placed.
constexpr int kBattleGridCells = 10;
constexpr float kBattleZoneHalf = 12.0f;          // half a tilezone's width: its position is its centre

// One end-of-turn status phase: its TurnState, status, skill, log text and what the next advance checks.
struct StatusPhaseRule {
    int turnState;
    int status;
    const char* skillId;
    const char* logText;
    // These two flags become the second and third arguments of CharacterManager::AdvanceTurn when
    // the phase ends. Poison passes both, so burn and regen phases may follow it; burn passes only
    // regen; regen passes neither.
    bool nextBurn;
    bool nextRegen;
};

// UpdateBattleTurn picks these by index and pairs [0] with m_poisonPhase, [1] with m_burnPhase and
// [2] with m_regenPhase. Reordering the entries would pair a rule with another status's phase
// state.
constexpr StatusPhaseRule kStatusPhaseRules[] = {
    {TURN_STATE__POISON, STATUS_EFFECT__POISON, "POISON_END_TURN", "DOING POISON DMG FOR CHARACTER: ", true, true},
    {TURN_STATE__BURN, STATUS_EFFECT__BURN, "BURN_END_TURN", "DOING BURN DMG FOR CHARACTER: ", false, true},
    {TURN_STATE__REGEN, STATUS_EFFECT__REGEN, "REGEN_END_TURN", "DOING REGEN HEAL FOR CHARACTER: ", false, false},
};

bool IsUndeadRace(const Player& character)
{
    // The race stays -1 unless the lookup succeeds. A character whose race can't be read is
    // treated as not undead.
    int race = -1;
    if (!character.GetCollectionRace(race)) {
        return false;
    }
    return RaceTakesHealsAsDamage(race);
}

// Damage (positive) or healing (negative) of one status tick on the character.
float StatusPhaseDamage(int status, const Player& character)
{
    // Example: poison gives +20 (damage) on an ordinary character and -20 (a heal) on a race that
    // takes heals as damage. Regen is the reverse. Burn, and any other status, always gives +20.
    switch (status) {
    case STATUS_EFFECT__POISON:
        return IsUndeadRace(character) ? -kStatusPhaseHpChange : kStatusPhaseHpChange;
    case STATUS_EFFECT__REGEN:
        return IsUndeadRace(character) ? kStatusPhaseHpChange : -kStatusPhaseHpChange;
    default:
        return kStatusPhaseHpChange;
    }
}

// A combat result or a reward text of the character still plays.
bool ShowsPendingTexts(const Player& character)
{
    // ChargedAttack and DoAction keep their settle timers running while this is true, so the turn
    // does not move on over texts that are still playing.
    return character.m_pendingResult || character.m_experienceEaseActive || character.m_jobPointTextActive ||
           character.m_levelUpActive;
}

bool IsStatusPhase(int turnState)
{
    // ChargedAttack and FinishStoppedTurn use this to leave the turn state alone when the next
    // advance has landed in one of these phases.
    return turnState == TURN_STATE__POISON || turnState == TURN_STATE__BURN || turnState == TURN_STATE__REGEN;
}

// Everything the machine's steps share, kept out of the game object's header.
class BattleTurnSteps {
public:
    // Each caller builds this on the spot and it holds only a reference to the game. Every timer
    // and flag the steps use lives on the game object and persists between frames.
    explicit BattleTurnSteps(TeskGame& game) : g(game) {}

    void StartBattle();
    void UpdateStatusPhase(const StatusPhaseRule& rule, TeskGame::StatusPhase& phase, float dt);
    void MoveToTurnCharacter();
    void MoveToMovementCharacter();
    void ChargedAttack(float dt);
    void DoAction(float dt);
    // The action camera's clocks: the action clock while the orbit runs out, the return clock after.
    void AdvanceActionCameraClocks(float dt);
    void ShowPlacementPanel();
    void StartActionTimeline();
    void EnterBattleFromExploration();
    void StartClocksAndHud();

    // The cursor moves to the character's cell and the camera glides along, keeping its offset.
    void ReturnCameraTo(const Player& character, bool keepSnapshotOffset);
    void FocusActionOn(const Player& character, float lookAtLift);
    // The player's menu for the character's turn, after a step of it (the move or the action).
    void OpenTurnMenuAfterStep();
    void ChooseDirection(Player& character);
    // After a step of the turn: the menu while the character can do more, else the facing choice.
    void MenuOrDirection(Player& character, bool canDoMore);
    glm::vec3 CentreOfCell(const Player& character) const;
    glm::vec3 CursorCentre() const;

    TeskGame& g;
};

glm::vec3 BattleTurnSteps::CentreOfCell(const Player& character) const
{
    int32_t x = 0;
    int32_t y = 0;
    // Converts the character's node to grid coordinates, then asks the tile manager for that
    // cell's world point.
    g.m_tileManager->NodeToGrid(character.m_currentNode, x, y);
    return g.m_tileManager->GetCellPoint(x, y);
}

glm::vec3 BattleTurnSteps::CursorCentre() const
{
    // Falls back to converting the cursor's grid coordinates when no cursor tile exists, so there
    // is always a point to aim at.
    const Tile* cursor = g.m_tileManager->GetCursorTile();
    return cursor ? cursor->position
                  : g.m_tileManager->GridToWorld(g.m_tileManager->m_cursorGridX, g.m_tileManager->m_cursorGridY);
}

void BattleTurnSteps::ReturnCameraTo(const Player& character, bool keepSnapshotOffset)
{
    if (!g.m_camera || !g.m_tileManager) {
        return;
    }
    // The offset is taken before the cursor moves. Measured afterwards, the live-camera branch
    // would subtract the new cursor centre and lose the current framing.
    const glm::vec3 offset = keepSnapshotOffset ? g.m_actionCamera.savedEye - g.m_actionCamera.savedLookAt
                                                : g.m_camera->m_position - CursorCentre();
    int32_t x = 0;
    int32_t y = 0;
    g.m_tileManager->NodeToGrid(character.m_currentNode, x, y);
    g.m_tileManager->SetCursorGridPosition(x, y);
    g.m_camera->StartMove(CursorCentre() + offset, g.m_cameraReturnTime, EaseInOutQuad);
    // Stores the new camera in every mode slot, so a later mode switch restores this view rather
    // than an older one.
    g.StoreCameraInAllModeSlots();
}

void BattleTurnSteps::FocusActionOn(const Player& character, float lookAtLift)
{
    if (!g.m_camera || !g.m_tileManager) {
        return;
    }
    ActionCamera& snapshot = g.m_actionCamera;
    // Keeps the eye-to-look-at offset of the last snapshot. The camera glides to the character's
    // cell with the same viewing angle and distance.
    const glm::vec3 offset = snapshot.savedEye - snapshot.savedLookAt;
    const glm::vec3 focus = CentreOfCell(character);
    const glm::vec3 eye = focus + offset;
    g.m_camera->StartMove(eye, g.m_focusTime, EaseInQuad);
    snapshot.savedEye = eye;
    // The camera looks at the focus point, so the snapshot keeps its offset for the later returns.
    snapshot.savedLookAt = focus + glm::vec3(0.0f, lookAtLift, 0.0f);
    // With the orbit off, AdvanceActionCameraClocks stops the action clock and starts counting the
    // return clock.
    snapshot.orbit = false;
    g.StartTween(g.m_actionZoomStep, g.m_actionDelay, EaseInQuad);
    g.SetActionBannerPanelVisible(false);
}

void BattleTurnSteps::OpenTurnMenuAfterStep()
{
    g.SetTurnState(TURN_STATE__MENU_SELECT);
    g.SetTurnMenuPanelVisible(true);
    g.BuildGuiPage(GUI_PAGE__TURN_MENU);
    // The active-character panel is only turned on when it isn't already visible.
    if (!g.m_activeCharacterFade.visible) {
        g.SetActiveCharacterPanelVisible(true);
    }
}

void BattleTurnSteps::ChooseDirection(Player& character)
{
    g.SetTurnState(TURN_STATE__SET_DIRECTION);
    character.SetDirectionIndicatorHighlight(true);
    character.TurnToNearestAxis();
}

void BattleTurnSteps::MenuOrDirection(Player& character, bool canDoMore)
{
    // The timer is checked first, so once the turn time is used up canDoMore is ignored and no
    // menu opens.
    if (g.m_turnTimeLeft <= 0.0f) {
        // The turn timer ends the turn; the menu stays closed.
        g.SetTurnState(TURN_STATE__MENU_SELECT);
    } else if (canDoMore) {
        OpenTurnMenuAfterStep();
    } else {
        ChooseDirection(character);
    }
}

// 1.
void BattleTurnSteps::StartBattle()
{
    // m_battleStarted makes this run once per battle. Later frames return here, so BeginTurn is
    // not repeated for the first character.
    if (g.m_gameMode != GAME_MODE__GAME || g.m_gameState != GAME_STATE__BATTLE || g.IsCutscenePlaying() ||
        g.m_battleStarted) {
        return;
    }
    g.m_battleStarted = true;
    std::cout << "\n--- STARTING BATTLE! ---\n" << std::string(46, '-') << "\n";
    if (g.m_characterManager && g.m_characterManager->m_currentCharacter) {
        g.m_characterManager->m_currentCharacter->BeginTurn();
    }
}

// 2.
void BattleTurnSteps::UpdateStatusPhase(const StatusPhaseRule& rule, TeskGame::StatusPhase& phase, float dt)
{
    if (g.m_turnState != rule.turnState || !g.m_characterManager) {
        return;
    }
    CharacterManager& characters = *g.m_characterManager;
    // A phase runs in three stages across frames: the initial delay, then one frame that applies
    // every tick, then a countdown before the turn advances.
    if (phase.delay > 0.0f) {
        phase.delay -= dt;
        return;
    }
    if (!phase.applied) {
        // Each affected character gets its own start delay of index times the stagger. Example:
        // three characters start at 0, 0.35 and 0.7 s, and the countdown becomes 3 × 0.35 + 1.5 =
        // 2.55 s.
        const int count = characters.CountCharactersWithPendingStatus(rule.status);
        for (int i = 0; i < count; ++i) {
            Player* character = characters.GetCharacterWithPendingStatus(rule.status, i);
            if (!character) {
                continue;
            }
            std::cout << rule.logText << character->m_nameId << "\n";
            Skill* skill = g.m_skillDatabase ? g.m_skillDatabase->FindSkill(rule.skillId) : nullptr;
            character->StartHitReaction(StatusPhaseDamage(rule.status, *character), i * kStatusPhaseStagger,
                                        glm::vec3(0.0f, 0.0f, -1.0f), true, false, skill, 0, false, false, false);
            // The status tick leaves the character with no attacking character set.
            character->m_attackingCharacter = nullptr;
            if (skill && skill->m_effect && skill->m_effect->m_burst && g.m_particleSystem) {
                g.m_particleSystem->EmitBurst(character->m_position, *skill->m_effect->m_burst);
            }
        }
        phase.timer = count * kStatusPhaseStagger + kStatusPhaseTail;
        phase.applied = true;
        return;
    }
    // Hides the action banner once 0.25 s or less of the countdown remain. The banner is gone
    // before the next turn starts.
    if (phase.timer <= kStatusPhaseBannerHide && g.m_actionBannerFade.visible) {
        g.SetActionBannerPanelVisible(false);
    }
    if (phase.timer > 0.0f) {
        phase.timer -= dt;
        return;
    }
    // The later effects of the same turn still get their phases.
    characters.AdvanceTurn(false, rule.nextBurn, rule.nextRegen);
    // AdvanceTurn may itself change the turn state. Only the charged-attack and no-action outcomes
    // need extra work here. For no-action, the camera returns with its live offset and the next
    // character's turn begins.
    if (g.m_turnState == TURN_STATE__CHARGED_ATTACK) {
        g.StartTurnQueueAdvance();
    } else if (g.m_turnState == TURN_STATE__NO_ACTION) {
        g.StartTurnQueueAdvance();
        if (Player* next = characters.m_currentCharacter) {
            ReturnCameraTo(*next, false);
            next->BeginTurn();
        }
        g.SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
    }
}

// 3.
void BattleTurnSteps::MoveToTurnCharacter()
{
    // Waits until any camera move has finished, so the focus is not interrupted mid-glide.
    if (g.m_turnState != TURN_STATE__MOVE_TO_TURN_CHARACTER || (g.m_camera && g.m_camera->m_moveActive)) {
        return;
    }
    g.FocusCameraOnCurrentCharacter();
    Player* current = g.m_characterManager ? g.m_characterManager->m_currentCharacter : nullptr;
    g.m_rosterCharacter = current;
    // A human-controlled character gets the player's menu when it is on team 0 and not charmed, or
    // on team 1 and charmed. Every other case is handed to the computer.
    const bool playerMenu = current && !current->IsAIControlled() &&
                            ((current->m_team == 0 && !current->m_charmed) || (current->m_team == 1 && current->m_charmed));
    if (playerMenu) {
        // Read before the state changes. The turn-menu page is not rebuilt over an action or skill
        // submenu that is already open.
        const bool subMenuOpen = g.m_actionMenuFade.visible || g.m_skillMenuFade.visible;
        g.SetTurnState(TURN_STATE__MENU_SELECT);
        g.RefreshActionMenu();
        g.SetTurnMenuPanelVisible(true);
        if (!subMenuOpen) {
            g.BuildGuiPage(GUI_PAGE__TURN_MENU);
        }
        if (!g.m_targetCharacterFade.visible) {
            g.SetActiveCharacterPanelVisible(true);
        }
    } else {
        // The computer player takes the turn.
        g.SetTurnState(TURN_STATE__NO_ACTION);
    }
    // Drops the previous turn's movement and attack highlights.
    if (g.m_tileManager) {
        g.m_tileManager->m_movementTiles.clear();
        g.m_tileManager->m_attackTiles.clear();
    }
}

// 4.
void BattleTurnSteps::MoveToMovementCharacter()
{
    if (g.m_turnState != TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER || (g.m_camera && g.m_camera->m_moveActive)) {
        return;
    }
    Player* current = g.m_characterManager ? g.m_characterManager->m_currentCharacter : nullptr;
    if (!current || current->m_moving) {
        return;
    }
    // m_stepIssued splits this into two calls. The first issues the move. Later frames return at
    // the m_moving check until the walk ends, then this branch is skipped and the arrival is
    // handled.
    if (!g.m_stepIssued) {
        // A refused move (its warning printed) is tried again next frame.
        bool moved = false;
        g.MoveCharacterToTile(current, g.m_moveTargetTile, moved);
        if (moved) {
            g.m_stepIssued = true;
            g.m_moveTargetTile = nullptr;
            // The move is chosen: its range fades out, as the computer's does when its move starts.
            if (g.m_tileManager) {
                g.m_tileManager->m_highlightFadeClock = 0.0f;
                g.m_tileManager->m_highlightFadeUnit = 0.25f;
                g.m_tileManager->m_highlightsShown = false;
            }
        }
        return;
    }
    // Arrived: the range it was chosen from is gone, as the attack list goes once an action is done.
    if (g.m_tileManager) {
        g.m_tileManager->m_movementTiles.clear();
    }
    // Under the once-per-turn rule, a finished move uses up the character's movement.
    if (g.m_oncePerTurn) {
        current->m_canMove = false;
    }
    // If the character can still act, the menu opens; otherwise it goes straight to choosing a
    // facing.
    MenuOrDirection(*current, current->CanAct());
    if (g.m_actionQueue) {
        g.m_actionQueue->RefreshMarkedTiles(false, nullptr);
    }
    g.RefreshActionMenu();
    g.SetActionBannerPanelVisible(false);
    if (g.m_tileManager) {
        int32_t x = 0;
        int32_t y = 0;
        g.m_tileManager->NodeToGrid(current->m_currentNode, x, y);
        g.m_tileManager->SetCursorGridPosition(x, y);
    }
    g.StoreCameraInAllModeSlots();
    // m_stepIssued is shared with ChargedAttack and DoAction. Clearing it lets the next step start
    // from its first stage.
    g.m_stepIssued = false;
}

void BattleTurnSteps::AdvanceActionCameraClocks(float dt)
{
    ActionCamera& camera = g.m_actionCamera;
    if (camera.orbit) {
        // The action clock stops at actionLength. The return clock keeps counting while at or
        // below returnLength, so it ends at most one frame past it.
        camera.actionClock = std::min(camera.actionClock + dt, camera.actionLength);
    } else if (camera.returnClock <= camera.returnLength) {
        camera.returnClock += dt;
    }
}

// 5.
void BattleTurnSteps::ChargedAttack(float dt)
{
    if (g.m_turnState != TURN_STATE__CHARGED_ATTACK) {
        return;
    }
    AdvanceActionCameraClocks(dt);
    // Nothing happens until the action delay has run out.
    if (g.m_actionDelayTimer <= g.m_actionDelay) {
        g.m_actionDelayTimer += dt;
        return;
    }
    QueuedAction* top = g.GetFiringChargedAction();
    // The pending action is carried out only once the actor has stopped turning to face the
    // target. Until then it stays pending for a later frame.
    if (g.m_pendingActor && g.m_pendingTargetTile && !g.m_pendingActor->m_turning) {
        const bool remote = top && top->remote;
        if (remote) {
            // The opponent's client resolves its own charged skill; the server says when it has.
            if (!g.m_opponentChargeCompleted) {
                return;
            }
            g.m_opponentChargeCompleted = false;
        }
        Player* actor = g.m_pendingActor;
        if (!remote) {
            bool done = false;
            g.DoAction(actor, g.m_pendingTargetTile, done, true);
        }
        const Skill* skill = actor->m_selectedSkill;
        // A melee charged skill whose sword is in phase 1 or beyond phase 3 is put into phase 2
        // with a fresh 0.5 s weapon pose.
        if (skill && skill->m_attackType == SKILL_ATTACK_TYPE__MELEE &&
            (actor->m_chargeSwordPhase == 1 || actor->m_chargeSwordPhase > 3)) {
            actor->m_chargeSwordPhase = 2;
            actor->m_weaponPoseTimer = 0.0f;
            actor->m_weaponPoseDuration = 0.5f;
        }
        g.m_pendingActor = nullptr;
        g.m_pendingTargetTile = nullptr;
    }
    Player* actor = top ? top->actor : nullptr;
    // Waits while the actor of the queue's firing action still has an attack wait running.
    if (actor && actor->m_attackWait > 0.0f) {
        return;
    }
    // The focus on the actor, the restore of the other characters and the settle reset happen once
    // per charged action. m_stepIssued blocks repeats on later frames.
    if (!g.m_stepIssued) {
        g.m_stepIssued = true;
        if (actor) {
            actor->m_pendingChargedAction = false;
            actor->m_chargingAction = nullptr;
            actor->TurnToNearestAxis();
            FocusActionOn(*actor, kTurnStandingLift);
        }
        g.RestoreUninvolvedCharacters();
        g.CloseTurnQueuePreview();
        g.m_settleTimer = 0.0f;
    }
    if (g.m_focusTimer <= g.m_focusTime) {
        g.m_focusTimer += dt;
        return;
    }
    // The camera update turns the orbit; here only the snapshot follows the camera.
    if (g.m_camera) {
        ActionCamera& snapshot = g.m_actionCamera;
        snapshot.savedEye = g.m_camera->m_position;
        snapshot.savedLookAt = g.m_camera->GetPointAlongForward();
    }
    // The turn stays here until the actor's texts have finished and the settle time has passed.
    if ((actor && ShowsPendingTexts(*actor)) || g.m_settleTimer <= g.m_settleTime) {
        g.m_settleTimer += dt;
        return;
    }
    // Only the client that carried its own action out reports it: the opponent's client waits for that.
    const bool reportCompletion = g.m_multiplayerMatch && !(top && top->remote);
    if (top && g.m_actionQueue) {
        g.m_actionQueue->CompleteAction(top);
    }
    g.m_firingChargedAction = nullptr;
    if (!g.m_characterManager) {
        return;
    }
    g.m_characterManager->AdvanceTurn(false, false, false);
    if (reportCompletion) {
        g.SendChargeSkillCompleted();
    }
    // When the advance lands on another charged attack or a status phase, those steps take over on
    // a later frame. Otherwise the camera returns to the next character, keeping the snapshot's
    // offset.
    if (g.m_turnState != TURN_STATE__CHARGED_ATTACK && !IsStatusPhase(g.m_turnState)) {
        if (Player* next = g.m_characterManager->m_currentCharacter) {
            ReturnCameraTo(*next, true);
            next->BeginTurn();
        }
        g.m_actionInProgress = false;
        g.SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
        if (g.m_actionQueue) {
            g.m_actionQueue->RefreshMarkedTiles(false, nullptr);
        }
    }
}

// 6.
void BattleTurnSteps::DoAction(float dt)
{
    if (g.m_turnState != TURN_STATE__DO_ACTION) {
        return;
    }
    AdvanceActionCameraClocks(dt);
    if (g.m_actionDelayTimer <= g.m_actionDelay) {
        g.m_actionDelayTimer += dt;
        return;
    }
    // A carried-out action is settled (its costs, stock and highlights) right away through
    // FinishCarriedOutAction. Only the camera and the next step wait.
    if (g.m_pendingActor && g.m_pendingTargetTile && !g.m_pendingActor->m_turning) {
        bool done = false;
        g.DoAction(g.m_pendingActor, g.m_pendingTargetTile, done, false);
        g.m_pendingActor = nullptr;
        g.m_pendingTargetTile = nullptr;
        if (done) {
            g.FinishCarriedOutAction();
        }
    }
    Player* current = g.m_characterManager ? g.m_characterManager->m_currentCharacter : nullptr;
    if (!current) {
        return;
    }
    const bool obtainedItemShown = g.m_objectManager && g.m_objectManager->m_displayActive;
    // The focus starts only after the attack animation has stopped, the action timer has reached
    // its duration and no obtained-item display is showing.
    if (!current->m_attackAnimationRunning && current->m_actionTimer >= current->m_actionDuration &&
        !obtainedItemShown && !g.m_stepIssued) {
        g.m_stepIssued = true;
        FocusActionOn(*current, 0.0f);
        // The other characters are restored only for an action with no charge turns that is not an
        // interaction.
        if (current->GetSelectedSkillChargeTurns() <= 0 && !g.m_interactionAction) {
            g.RestoreUninvolvedCharacters();
        }
        g.m_settleTimer = 0.0f;
    }
    if (!g.m_stepIssued) {
        return;
    }
    if (g.m_focusTimer <= g.m_focusTime) {
        g.m_focusTimer += dt;
        return;
    }
    // The camera update turns the orbit; here only the snapshot follows the camera.
    if (g.m_camera && g.m_tileManager) {
        ActionCamera& snapshot = g.m_actionCamera;
        snapshot.savedEye = g.m_camera->m_position;
        // Unlike a charged attack, the snapshot looks at the character's cell centre rather than
        // the camera's forward point.
        snapshot.savedLookAt = CentreOfCell(*current);
    }
    if (ShowsPendingTexts(*current) || g.m_settleTimer <= g.m_settleTime) {
        g.m_settleTimer += dt;
        return;
    }
    g.FocusCameraOnCurrentCharacter();
    g.m_actionInProgress = false;
    const Skill* skill = current->m_selectedSkill;
    // An action with no skill, or a skill flagged to stay in the menu, counts as staying in the
    // menu.
    const bool staysInMenu = !skill || skill->m_staysInMenuAfterCharging;
    if (current->HasStatusEffect(STATUS_EFFECT__STOP)) {
        // The turn of a Stop carrier ends after its own action.
        bool ended = false;
        g.EndTurn(current, ended, false, false);
        if (ended) {
            g.FinishStoppedTurn();
        }
    } else if (current->m_pendingChargedAction && !staysInMenu) {
        ChooseDirection(*current);
    } else {
        // After an action, the menu opens only if the character can still move.
        MenuOrDirection(*current, current->CanMove());
    }
}

// 7.
void BattleTurnSteps::ShowPlacementPanel()
{
    // The placement panel waits for the setup state, the end of any cutscene and the end of any
    // reveal.
    if (g.m_gameState != GAME_STATE__SETUP_BATTLE || g.IsCutscenePlaying() || !g.NoRevealRunning()) {
        return;
    }
    // Fades the panel in only once; later frames skip this while it is visible.
    if (!g.m_placementFade.visible) {
        SetPanelFade(g.m_placementFade, true, TeskGame::kPlacementPanelFade);
        g.BuildGuiPage(GUI_PAGE__CHARACTER_PLACEMENT);
    }
}

// 9.
void BattleTurnSteps::StartActionTimeline()
{
    if (g.m_gameState == GAME_STATE__BATTLE && !g.IsScenePlaying() && g.m_actionEventTimeline) {
        g.m_actionEventTimeline->Play();
    }
}

// 11.
void BattleTurnSteps::EnterBattleFromExploration()
{
    // Waits for any camera move to finish and needs the camera, the tiles and the characters.
    if (g.m_gameState != GAME_STATE__EXPLORATION_TRANSITION_BATTLE || !g.m_camera || !g.m_tileManager ||
        !g.m_characterManager || g.m_camera->m_moveActive) {
        return;
    }
    const Player* current = g.m_characterManager->m_currentCharacter;
    const Tilezone* zone = current ? current->m_tilezone : nullptr;
    if (!zone) {
        return;
    }
    const glm::vec3 zoneCentre = zone->position;
    // Every tilezone other than the current character's is marked removed, then the tiles and
    // objects are purged. Only the battle's zone is left.
    for (const auto& other : g.m_tileManager->m_tilezones) {
        if (other.get() != zone) {
            other->removed = true;
        }
    }
    g.m_tileManager->PurgeRemovedTilezones();
    if (g.m_objectManager) {
        g.m_objectManager->PurgeRemovedObjects();
    }
    g.m_tileManager->CreateGrid(kBattleGridCells, kBattleGridCells);
    g.m_tileManager->AllocateTileCache(kBattleGridCells, kBattleGridCells);
    // Exploration keeps its tiles out of the grid: the battle's zone enters its own now, or the battle would
    // have no cell to move on.
    for (Tile* t : zone->tiles) {
        const int x = t ? t->gridCoords[0] : -1;
        const int y = t ? t->gridCoords[1] : -1;
        // Keeps only live tiles that belong to the movement grid and lie inside the 10×10 grid.
        // Example: a tile at (10, 3) is left out.
        if (t && !t->removed && t->addedToMovementGrid && x >= 0 && y >= 0 && x < kBattleGridCells &&
            y < kBattleGridCells) {
            g.m_tileManager->SetGridTile(x, y, t);
        }
    }
    g.m_tileManager->MarkTileLayoutChanged();
    g.SetGameState(GAME_STATE__SETUP_BATTLE);
    g.LoadLevel();
    g.SetupPlacementTiles();
    g.CenterCameraOnMap();
    g.PlayPlacementMusic();
    const int fx = g.m_tileManager->GetBattleFocusGridX(g.m_mapName);
    const int fy = g.m_tileManager->GetBattleFocusGridY(g.m_mapName);
    // Cells are 2.4 wide and 0 to 9 in index. The look-at is the cell's centre, measured from the
    // zone centre minus half its width. Example: cell 0 lies 10.8 below the zone centre and cell 9
    // lies 10.8 above it.
    const glm::vec3 lookAt(fx * 2.4f + 1.2f + zoneCentre.x - kBattleZoneHalf, g.m_tileManager->m_baseTileHeight,
                           fy * 2.4f + 1.2f + zoneCentre.z - kBattleZoneHalf);
    // Keeps the framing that CenterCameraOnMap just set, moved over to the focus cell.
    const glm::vec3 offset = g.m_camera->m_position - g.m_camera->GetPointAlongForward();
    g.m_camera->LookAt(lookAt + offset, lookAt, kTurnUpAxis);
    g.StoreCameraInAllModeSlots();
}

// 12.
void BattleTurnSteps::StartClocksAndHud()
{
    // Once the battle is won or lost, no clock or HUD is started again.
    if (g.m_gameMode != GAME_MODE__GAME || g.IsCutscenePlaying() || g.m_battleWon || g.m_battleLost) {
        return;
    }
    // The battle clock and the turn timer start once, on the first battle frame.
    if (g.m_gameState == GAME_STATE__BATTLE && !g.m_battleClockRunning) {
        g.m_battleClock = 0.0f;
        g.m_battleClockRunning = true;
        g.m_turnTimeLeft = g.m_turnTimeReset;
    }
    if (g.m_gameState == GAME_STATE__SETUP_BATTLE && !g.m_placementClockRunning) {
        g.m_placementClockRunning = true;
        g.m_placementTimeLeft = g.m_placementTimeReset;
    }
    if (!g.m_battleHudFade.visible) {
        SetPanelFade(g.m_battleHudFade, true, kBattleHudFade);
    }
}

} // namespace

void TeskGame::UpdateBattleTurn(float dt)
{
    // Each step checks its own state. A state set by an earlier step in this order can be acted on
    // by a later step in the same frame.
    BattleTurnSteps steps(*this);
    steps.StartBattle();
    steps.UpdateStatusPhase(kStatusPhaseRules[0], m_poisonPhase, dt);
    steps.UpdateStatusPhase(kStatusPhaseRules[1], m_burnPhase, dt);
    steps.UpdateStatusPhase(kStatusPhaseRules[2], m_regenPhase, dt);
    steps.MoveToTurnCharacter();
    steps.MoveToMovementCharacter();
    steps.ChargedAttack(dt);
    steps.DoAction(dt);
    steps.ShowPlacementPanel();
    StartPendingBattleDialog();
    steps.StartActionTimeline();
    EndFinishedDialog(dt);
    steps.EnterBattleFromExploration();
    steps.StartClocksAndHud();
}

void TeskGame::ReturnCameraToCurrentCharacter()
{
    if (m_characterManager && m_characterManager->m_currentCharacter) {
        // Uses the live camera offset rather than the action snapshot's.
        BattleTurnSteps(*this).ReturnCameraTo(*m_characterManager->m_currentCharacter, false);
    }
}

void TeskGame::FinishCarriedOutAction()
{
    Player* current = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
    if (current) {
        // Under the once-per-turn rule, an action uses up the character's action and its equip
        // change.
        if (m_oncePerTurn) {
            current->m_canAct = false;
            current->m_canEquip = false;
        }
        const Skill* skill = current->m_selectedSkill;
        if (skill && skill->m_kind == kSkillKindItemUse) {
            --current->m_itemUsesLeft;
        }
        // A magic attack starts the mana ease even when the cost is 0. Any skill with a positive
        // cost does too.
        const float cost = skill ? skill->m_mpCost : 0.0f;
        if (current->m_attackType == ATTACK_TYPE__MAGIC || cost > 0.0f) {
            current->StartManaEase(-cost);
        }
        // Only the player's own stock is spent: an enemy's, an opponent's or a computer-played
        // character's item is not the player's.
        const std::vector<Player*>& party = m_characterManager->m_partyRoster;
        const bool ownItem = !current->m_aiControlled && std::find(party.begin(), party.end(), current) != party.end();
        if (skill && skill->m_itemType != 0 && m_itemManager && ownItem) {
            ItemType* item = m_itemManager->FindItemType(skill->m_itemType);
            // The stock is only lowered while above zero, so it never goes negative.
            if (item && item->m_quantity > 0) {
                --item->m_quantity;
            }
        }
        if (skill && skill->m_kind == kSkillKindItemUse && ownItem) {
            RequestUseConsumable(skill->m_id);
        }
    }
    if (m_tileManager) {
        m_tileManager->m_attackTiles.clear();
        m_tileManager->m_highlightFadeClock = 0.0f;
        m_tileManager->m_highlightFadeUnit = 0.25f;
        m_tileManager->m_highlightsShown = false;
    }
    RefreshActionMenu();
    // The charged action waiting on this action is completed in the queue and forgotten.
    if (m_pendingChargedAction && m_actionQueue) {
        m_actionQueue->CompleteAction(m_pendingChargedAction);
    }
    m_pendingChargedAction = nullptr;
}

void TeskGame::FinishStoppedTurn()
{
    // EndTurn may have left the turn in a charged attack or a status phase. Those steps then go on
    // from that state.
    if (m_turnState == TURN_STATE__CHARGED_ATTACK || IsStatusPhase(m_turnState)) {
        return;
    }
    if (m_tileManager) {
        m_tileManager->m_movementTiles.clear();
        m_tileManager->m_attackTiles.clear();
    }
    SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
}
