// The computer's battle turn: one step per think delay through the same turn states, cursor and
// actions a human player uses, each decision logged with "(AI) ".
#include "battle/Player.h"

#include "battle/CharacterContext.h"
#include "characters/CharacterEnums.h"
#include "core/GameEnums.h"
#include "core/Random.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/BattleAIHost.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <iostream>

namespace {

constexpr float kAIThinkDelay = 0.55f;
constexpr float kAICursorStepDelay = 0.125f;
constexpr float kAITargetRadius = 24.0f;
constexpr float kAIGiveUpSearchAmount = 10.0f;
constexpr float kAIDirectionHold = 0.35f;
constexpr float kAIStallLimit = 2.0f;
constexpr float kAIGridCell = 2.4f;

int OpponentTeamOf(int team)
{
    return team == 0 ? 1 : 0;
}

bool IsCasterClass(int characterClass)
{
    return characterClass >= CHARACTER_CLASS__BLACK_MAGE && characterClass <= CHARACTER_CLASS__PRIEST;
}

// The range highlights fade out from a fresh start: the step that showed them is over.
void AIDismissRangeHighlights(TileManager* tiles)
{
    if (tiles) {
        tiles->m_highlightFadeClock = 0.0f;
        tiles->m_highlightFadeUnit = 0.25f;
        tiles->m_highlightsShown = false;
    }
}

} // namespace

// Restores the default think delay and clears the think and stall timers, so the next decision
// waits a full 0.55 seconds; every phase change calls this.
void Player::AIThinkReset()
{
    m_aiThinkTimer = 0.0f;
    m_aiThinkDelay = kAIThinkDelay;
    m_aiStallTimer = 0.0f;
}

// Runs at most one AI decision per call, and only when it is this AI character's turn, the host
// allows a step, and no attack animation, action timer or path is still running.
void Player::UpdateAITurn(float dt)
{
    BattleAIHost* host = m_characterManager ? m_characterManager->m_battleAIHost : nullptr;
    if (!host || !IsAIControlled() || !host->AllowsAIStep() || m_characterManager->m_currentCharacter != this ||
        m_attackAnimationRunning || m_actionTimer < m_actionDuration || m_pathActive) {
        return;
    }
    const int state = host->GetTurnState();
    // While thinking, the action banner stays hidden; the timer does not advance during DO_ACTION
    // or MOVE_TO_TURN_CHARACTER, so the wait only counts in the states this file drives.
    if (m_aiThinkTimer <= m_aiThinkDelay) {
        host->SetActionBannerVisible(false);
        if (state != TURN_STATE__DO_ACTION && state != TURN_STATE__MOVE_TO_TURN_CHARACTER) {
            m_aiThinkTimer += dt;
        }
        return;
    }
    switch (state) {
    // The menu is skipped. The think timer is not reset, so the NO_ACTION step runs on the very
    // next call.
    case TURN_STATE__MENU_SELECT:
        host->SetTurnState(TURN_STATE__NO_ACTION);
        host->HideTurnMenuPanels();
        break;
    case TURN_STATE__NO_ACTION:
        AINoActionStep(*host);
        break;
    case TURN_STATE__MOVEMENT:
        AIMovementStep(*host, dt);
        break;
    case TURN_STATE__ATTACK:
        AIAttackStep(*host, dt);
        break;
    case TURN_STATE__SET_DIRECTION:
        AISetDirectionStep(*host, dt);
        break;
    default:
        break;
    }
}

// Scans for the closest opponent that is not knocked out, removed, a ghost or invisible, and is
// strictly closer than kAITargetRadius; on equal distances the first in m_characters wins. Returns
// nullptr when there is no manager or no match.
Player* Player::AIFindNearestOpponent() const
{
    if (!m_characterManager) {
        return nullptr;
    }
    const int opponents = OpponentTeamOf(m_team);
    Player* best = nullptr;
    float bestDistance = kAITargetRadius;
    for (Player* p : m_characterManager->m_characters) {
        if (p == this || p->m_team != opponents || p->m_knockedOut || p->m_removed || p->m_ghost ||
            p->HasStatusEffect(STATUS_EFFECT__INVISIBLE)) {
            continue;
        }
        const float d = glm::distance(m_position, p->m_position);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// True when any tile in the current attack list holds a character of the opposing team; an empty
// list gives false.
bool Player::AIOpponentInAttackList() const
{
    if (!m_tileManager || !m_characterManager || m_tileManager->m_attackTiles.empty()) {
        return false;
    }
    const int opponents = OpponentTeamOf(m_team);
    for (Tile* tile : m_tileManager->m_attackTiles) {
        const Player* p = m_characterManager->GetCharacterOnTile(tile);
        if (p && p->m_team == opponents) {
            return true;
        }
    }
    return false;
}

// Callers return without resetting the think timer, so a stalled step repeats every call and adds
// its dt here; at 60 frames per second, about 120 failed steps reach the 2-second limit, and then
// move and act are forfeited and the facing phase starts.
bool Player::AIStalled(BattleAIHost& host, float dt)
{
    m_aiStallTimer += dt;
    if (m_aiStallTimer < kAIStallLimit) {
        return false;
    }
    std::cout << "(AI) WARNING: " << GetNameId()
              << " : Stuck for 2 seconds without a way on, giving up moving and acting this turn.\n";
    m_canMove = false;
    m_canAct = false;
    AIThinkReset();
    AIStartDirectionStep(host);
    return true;
}

// Camera and indicator are set up first, and facing snaps to the nearest axis before
// AISetDirectionStep picks its own.
void Player::AIStartDirectionStep(BattleAIHost& host)
{
    host.FocusCameraOnCurrentCharacter();
    host.SetTurnState(TURN_STATE__SET_DIRECTION);
    SetDirectionIndicatorHighlight(true);
    TurnToNearestAxis();
}

// Picks the next phase in order: move while moving is still allowed, else attack if allowed and
// not afraid, else set direction. Search widening is cleared each time.
void Player::AINoActionStep(BattleAIHost& host)
{
    AIThinkReset();
    m_AISearchRadiusIncreaseAmount = 0.0f;
    if (m_canMove) {
        host.FocusCameraOnCurrentCharacter();
        CalculateMovementTiles();
        // Clearing the plan here means each movement phase picks a fresh target and destination.
        m_aiTarget = nullptr;
        m_aiDestination = nullptr;
        host.SetTurnState(TURN_STATE__MOVEMENT);
        return;
    }
    if (m_canAct && !m_afraid) {
        host.FocusCameraOnCurrentCharacter();
        // The taunter becomes the target only when none is chosen yet. The cursor mirror is synced
        // with the real cursor so cursor steps start from where it is.
        if (!m_aiTarget && m_tauntedByCharacter && HasStatusEffect(STATUS_EFFECT__TAUNT)) {
            m_aiTarget = m_tauntedByCharacter;
            std::cout << "(AI) " << GetNameId() << " : We have been taunted, so cannot move and have to attack: "
                      << m_aiTarget->GetNameId() << "\n";
            if (m_tileManager) {
                m_aiCursorX = m_tileManager->m_cursorGridX;
                m_aiCursorY = m_tileManager->m_cursorGridY;
            }
        }
        host.RefreshMarkedTiles();
        // The black mage draws r in 0..100: below 25 gives BLIZZARD, 25 to 49 FIRE, 50 to 74
        // THUNDER, and 75 to 100 BLIZZARD; for example, r = 60 selects THUNDER. Without a skill
        // database the selected skill becomes nullptr.
        if (m_class == CHARACTER_CLASS__BLACK_MAGE) {
            m_attackType = ATTACK_TYPE__MAGIC;
            // A spell follows: the unarmed blows start over from the first of their pair.
            m_unarmedUppercut = false;
            const CharacterContext* context = GetContext();
            const uint32_t r = (context ? context->DrawRandom() : RandomUInt32()) % 101u;
            const char* spell = r < 25 ? "BLIZZARD" : r < 50 ? "FIRE" : r < 75 ? "THUNDER" : "BLIZZARD";
            SkillDatabase* skills = context ? context->GetSkillDatabase() : nullptr;
            m_selectedSkill = skills ? skills->FindSkill(spell) : nullptr;
        }
        UpdateAttackType();
        CalculateAttackTiles();
        // The attack state is entered only if an opponent stands in range; otherwise the attack
        // tiles are cleared, so none stay listed into the facing phase.
        if (AIOpponentInAttackList()) {
            host.SetTurnState(TURN_STATE__ATTACK);
            return;
        }
        std::cout << "(AI) " << GetNameId() << " : Nothing to attack in the attack list, going to the set direction phase\n";
        if (m_tileManager) {
            m_tileManager->m_attackTiles.clear();
        }
    }
    // Reached when moving and acting are both spent, the character is afraid, or no opponent is in
    // range.
    AIStartDirectionStep(host);
}

// Each call advances one stage: find the target, pick the destination, walk the cursor one tile,
// pause, then move. The think delay between calls paces the stages.
void Player::AIMovementStep(BattleAIHost& host, float dt)
{
    const std::string name = GetNameId();
    // After ten failed destination searches, moving and acting are given up for this turn.
    if (m_AISearchRadiusIncreaseAmount >= kAIGiveUpSearchAmount) {
        std::cout << "(AI) WARNING: " << name << " : m_AISearchRadiusIncreaseAmount has increased too much ("
                  << static_cast<int>(kAIGiveUpSearchAmount)
                  << "), and we cannot find a tile. Moving on to next state.\n";
        AIDismissRangeHighlights(m_tileManager);
        m_canMove = false;
        m_canAct = false;
        host.SetTurnState(TURN_STATE__NO_ACTION);
        AIThinkReset();
        return;
    }
    if (!m_aiTarget) {
        m_aiTarget = AIFindNearestOpponent();
        if (m_aiTarget) {
            std::cout << "(AI) " << name << " : We have found a target to attack - " << m_aiTarget->GetNameId() << "\n";
        } else {
            std::cout << "(AI) WARNING: " << name << " : We cannot find a closest character to attack! (max radius = "
                      << static_cast<int>(kAITargetRadius) << ")\n";
            std::cout << "(AI) WARNING: " << name << " : No closest characters to attack were found!\n";
            AIStalled(host, dt);
            return;
        }
    }
    if (!m_tileManager) {
        return;
    }
    if (!m_aiDestination) {
        const glm::vec3 point = m_aiTarget->m_position;
        Tile* tile = nullptr;
        const char* found = nullptr;
        const char* missing = nullptr;
        // An afraid character flees to the farthest reachable tile within 24. Rangers and casters
        // take the farthest tile within their ring distance, so they keep range; others take the
        // nearest tile. Only the ring search widens: after two failures a caster searches within
        // (2+3)*2.4 = 12.
        if (m_afraid) {
            tile = m_tileManager->FindFarthestMovementTile(point, 0.0f, kAITargetRadius);
            found = " : We are feared! So we are moving as far away from the target as possible - ";
            missing = " : We cannot find a furthest tile to the target!";
        } else if (m_class == CHARACTER_CLASS__RANGER || IsCasterClass(m_class)) {
            const float rings = m_class == CHARACTER_CLASS__RANGER ? 4.0f : 3.0f;
            tile = m_tileManager->FindFarthestMovementTile(point, 0.0f,
                                                           (m_AISearchRadiusIncreaseAmount + rings) * kAIGridCell);
            found = " : We have found a furthest tile to the target that allows us to attack - ";
            missing = " : We cannot find a furthest tile to the target!";
        } else {
            tile = m_tileManager->FindNearestMovementTile(point, 0.0f, kAITargetRadius);
            found = " : We have found a closest tile to the target that allows us to attack - ";
            missing = " : We cannot find a closest tile to the target!";
        }
        if (tile) {
            std::cout << "(AI) " << name << found << tile->gridCoords[0] << ", " << tile->gridCoords[1] << "\n";
        } else {
            std::cout << "(AI) WARNING: " << name << missing << "\n";
        }
        // The cursor mirror is resynced before walking, because the real cursor may sit anywhere.
        m_aiCursorX = m_tileManager->m_cursorGridX;
        m_aiCursorY = m_tileManager->m_cursorGridY;
        if (!tile) {
            std::cout << "(AI) WARNING: " << name
                      << " : No closest movement tiles to move to that are desirable based on the closest attack "
                         "character!\n";
            // A failed search counts toward the give-up limit and is retried on the next call,
            // since the think timer was not reset.
            m_AISearchRadiusIncreaseAmount += 1.0f;
            std::cout << "(AI) WARNING: Increasing the tile search parameters by (1) to try to find a better tile. "
                         "Increased radius is now: "
                      << m_AISearchRadiusIncreaseAmount << "\n";
            return;
        }
        m_aiDestination = tile;
    }
    // The cursor moves one grid step per call until it sits on the destination.
    if (m_aiCursorX != m_aiDestination->gridCoords[0] || m_aiCursorY != m_aiDestination->gridCoords[1]) {
        m_aiStepTimer = 0.0f;
        StepAICursorTowardTile(m_aiDestination);
        return;
    }
    // Once there, the cursor rests for half of m_aiStepDelay; the step timer was zeroed on each
    // cursor step.
    if (m_aiStepTimer <= m_aiStepDelay * 0.5f) {
        m_aiStepTimer += dt;
        return;
    }
    bool moved = false;
    // Whether or not the host moved the character, moving is spent and NO_ACTION comes next, which
    // then considers attacking.
    host.MoveCharacterToTile(this, m_aiDestination, moved);
    if (!moved) {
        std::cout << "(AI) WARNING: " << name
                  << " : No movement for us, probably trying to move to the tile that we are currently standing on!\n";
    } else {
        AIDismissRangeHighlights(m_tileManager);
        host.SetActionBannerVisible(true);
    }
    m_canMove = false;
    host.SetTurnState(TURN_STATE__NO_ACTION);
    AIThinkReset();
}

void Player::AIAttackStep(BattleAIHost& host, float dt)
{
    const std::string name = GetNameId();
    // Checked on every call because the attack list can change between steps.
    if (!AIOpponentInAttackList()) {
        std::cout << "(AI) WARNING: " << name << " : No characters found to attack in the attack list!\n";
        m_canAct = false;
        host.SetTurnState(TURN_STATE__NO_ACTION);
        AIThinkReset();
        host.FocusCameraOnCurrentCharacter();
        return;
    }
    if (!m_aiTarget) {
        AIStalled(host, dt);
        return;
    }
    // A target outside the range ends acting for this turn rather than searching for another.
    if (!m_tileManager->IsInAttackRange(m_aiTarget->m_tile)) {
        std::cout << "(AI) WARNING: " << name << " : current target - " << m_aiTarget->GetNameId()
                  << " is not in the current attack list!\n";
        AIDismissRangeHighlights(m_tileManager);
        m_canAct = false;
        host.SetTurnState(TURN_STATE__NO_ACTION);
        AIThinkReset();
        return;
    }
    // The cursor aims at the attack tile nearest the target's position, which may differ from the
    // target's own tile.
    Tile* attackTile = m_tileManager->FindNearestAttackTile(m_aiTarget->m_position, 0.0f, kAITargetRadius);
    if (!attackTile) {
        AIStalled(host, dt);
        return;
    }
    if (!host.CursorActionHasTargets()) {
        host.HideTargetPreviewPanels();
    }
    if (m_aiCursorX != attackTile->gridCoords[0] || m_aiCursorY != attackTile->gridCoords[1]) {
        m_aiStepTimer = 0.0f;
        StepAICursorTowardTile(attackTile);
        return;
    }
    if (m_aiStepTimer <= m_aiStepDelay) {
        m_aiStepTimer += dt;
        return;
    }

    // What the skill costs.
    const Skill* skill = m_selectedSkill;
    bool affordable = true;
    // Magic, or any skill with a positive cost, needs enough MP; without a skill there is no
    // check. An item-based skill needs at least one item in stock, and an unknown item type counts
    // as none.
    if ((m_attackType == ATTACK_TYPE__MAGIC || (skill && skill->m_mpCost > 0.0f)) && skill && m_progress.m_mp < skill->m_mpCost) {
        std::cout << "(AI) WARNING: " << name << " : Not enough magic left to cast spell: " << skill->m_name << "\n";
        affordable = false;
    }
    if (skill && skill->m_itemType != 0) {
        const CharacterContext* context = GetContext();
        const ItemManager* items = context ? context->GetItemManager() : nullptr;
        const ItemType* item = items ? items->FindItemType(skill->m_itemType) : nullptr;
        if (!item || item->m_quantity < 1) {
            std::cout << "(AI) WARNING: " << name << " : Not enough quantity to use item: " << skill->m_name << "\n";
            affordable = false;
        }
    }
    // If the action can't be paid for, acting is given up and NO_ACTION then leads to the facing
    // phase.
    if (!affordable) {
        m_tileManager->m_attackTiles.clear();
        m_canAct = false;
        host.SetTurnState(TURN_STATE__NO_ACTION);
        AIThinkReset();
        host.FocusCameraOnCurrentCharacter();
        return;
    }

    // Whether the cursor tile is a target the action accepts.
    host.HideTargetPreviewPanels();
    // The cursor tile must be in range. A tile with an interactable object only accepts a plain
    // attack with no skill. Otherwise, unless the skill targets empty tiles, the tile needs a
    // present character whose knocked-out state matches what the skill targets. An invalid tile
    // counts as a stall.
    Tile* tile = m_tileManager->GetCursorTile();
    bool valid = tile && m_tileManager->IsInAttackRange(tile);
    Player* onTile = valid ? m_characterManager->GetCharacterOnTile(tile) : nullptr;
    if (valid) {
        if (m_objectManager && m_objectManager->FindInteractableObjectOnTile(tile)) {
            valid = skill == nullptr;
        } else if (!SelectedSkillTargetsEmptyTiles()) {
            valid = onTile && !onTile->m_removed && onTile->m_knockedOut == SelectedSkillTargetsKnockedOut();
        }
    }
    if (!valid) {
        AIStalled(host, dt);
        return;
    }

    // Confirm.
    if (skill && skill->m_effect && !skill->m_effect->m_userMayMoveAfter) {
        m_canMove = false;
    }
    // The second argument is true when the skill needs no charge turns.
    SetActionDuration(onTile, GetSelectedSkillChargeTurns() < 1);
    host.ConfirmAction(this, tile);
    // The Y component is dropped so the character turns only around the vertical axis.
    const glm::vec3 offset = tile->position - m_position;
    TurnTowardDirection(glm::vec3(offset.x, 0.0f, offset.z));
    AIDismissRangeHighlights(m_tileManager);
    AIThinkReset();
}

// Facing is chosen once and held for 0.35 seconds. EndTurn is then asked again on each call until
// it reports that the turn ended.
void Player::AISetDirectionStep(BattleAIHost& host, float dt)
{
    if (!m_aiDirectionChosen) {
        glm::vec3 facing(0.0f);
        if (m_aiTarget) {
            const glm::vec3 d = m_aiTarget->m_position - m_position;
            // The larger axis of the offset wins: for d = (3, 0, -5), |x| < |z| gives facing z =
            // -1, and equal magnitudes also choose z. Without a target, facing stays zero and the
            // snap from AIStartDirectionStep remains.
            if (std::fabs(d.x) > std::fabs(d.z)) {
                facing.x = m_aiTarget->m_position.x > m_position.x ? 1.0f : -1.0f;
            } else {
                facing.z = m_aiTarget->m_position.z > m_position.z ? 1.0f : -1.0f;
            }
            TurnTowardDirection(facing);
            const CharacterContext* context = GetContext();
            if (context && context->IsMultiplayerMatch()) {
                host.SendSetDirectionTurn(m_kobitIndex, facing);
            }
        }
        m_aiDirectionChosen = true;
        m_aiDirectionHold = kAIDirectionHold;
        std::cout << "(AI) " << GetNameId() << " : Setting facing direction to - (X= " << facing.x
                  << ", Z= " << facing.z << ")\n";
    }
    if (m_aiDirectionHold > 0.0f) {
        m_aiDirectionHold -= dt;
        return;
    }
    bool ended = false;
    host.EndTurn(this, ended);
    // If the turn hasn't ended yet, the whole plan is kept and the call is retried.
    if (!ended) {
        return;
    }
    // The plan belongs to this turn whatever phase follows.
    m_aiTarget = nullptr;
    m_aiDestination = nullptr;
    m_aiDirectionChosen = false;
    m_aiDirectionHold = 0.0f;
    AIThinkReset();
    // If EndTurn leaves one of these states, this returns without clearing tiles or changing
    // state.
    const int state = host.GetTurnState();
    if (state == TURN_STATE__CHARGED_ATTACK || state == TURN_STATE__POISON || state == TURN_STATE__BURN ||
        state == TURN_STATE__REGEN) {
        return;
    }
    if (m_tileManager) {
        m_tileManager->m_movementTiles.clear();
        m_tileManager->m_attackTiles.clear();
    }
    // m_currentCharacter is read after EndTurn. The target panel is shown only when that character
    // is not AI-controlled.
    host.SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
    Player* next = m_characterManager->m_currentCharacter;
    if (next && !next->IsAIControlled()) {
        host.ShowTargetCharacterPanel(next);
    }
}

// Moves the cursor one tile, X before Y, so the path is L-shaped: from (2,5) to (4,3) it passes
// (3,5), (4,5), (4,4) and then (4,3). Each step shortens the think delay to 0.125 seconds and
// clears the stall timer, since moving the cursor counts as progress.
void Player::StepAICursorTowardTile(const Tile* tile)
{
    BattleAIHost* host = m_characterManager ? m_characterManager->m_battleAIHost : nullptr;
    if (!tile || !host || !m_tileManager) {
        return;
    }
    int stepX = 0;
    int stepY = 0;
    if (tile->gridCoords[0] != m_aiCursorX) {
        stepX = tile->gridCoords[0] > m_aiCursorX ? 1 : -1;
    } else if (tile->gridCoords[1] != m_aiCursorY) {
        stepY = tile->gridCoords[1] > m_aiCursorY ? 1 : -1;
    }
    // The mirror advances by the same step, so later comparisons don't read the cursor back.
    host->MoveCursor(m_aiCursorX + stepX, m_aiCursorY + stepY);
    m_aiCursorX += stepX;
    m_aiCursorY += stepY;
    Tile* under = m_tileManager->GetCursorTile();
    // The character turns toward the cursor only while the cursor is on a tile in attack range.
    if (under && m_tileManager->IsInAttackRange(under)) {
        const glm::vec3 offset = under->position - m_position;
        TurnTowardDirection(glm::vec3(offset.x, 0.0f, offset.z));
    }
    m_aiThinkDelay = kAICursorStepDelay;
    m_aiThinkTimer = 0.0f;
    m_aiStallTimer = 0.0f;
}
