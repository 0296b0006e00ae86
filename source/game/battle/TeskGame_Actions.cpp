// What a character does on the battle grid besides walking: act on a tile (chest, charged skill, attack
// over an area), end its turn, the win check, the aim of the action camera and the target preview.
#include "game/TeskGame.h"

#include "AudioManager/SoundEvent.h"
#include "AudioManager/SoundEventEnums.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "core/Easing.h"
#include "core/GameSoundSink.h"
#include "party/ActionArea.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/ParticleSystem.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/Tile.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace {

// At 2.4 units per step, the cell straight next to a chest is 2.4 away and passes, while a
// diagonal neighbour is about 3.39 away and fails, so only the four axis neighbours can open it.
constexpr float kActionAreaStep = 2.4f;     // one grid step in world units
constexpr float kActionAreaReach = 2.0f;    // an area point takes a tile nearer than this
constexpr float kChestReach = 2.41f;        // a chest opens from the next cell, not from two away

// Whether the action's skill may hit a character of the team (no skill: both teams).
bool ActionMayHitTeam(const Skill* skill, int team)
{
    // With no skill selected, both teams are hit.
    if (!skill) {
        return true;
    }
    // Only teams 0 and 1 are filtered by the skill; any other team value is always hittable.
    return team == 0 ? skill->m_targetsTeam0 : team == 1 ? skill->m_targetsTeam1 : true;
}

// The points of an area in grid steps from its centre, ring by ring, each point once: the four axis
// points, then (not for a cross) the off-axis points out to the radius.
template <class Visit>
void WalkActionArea(int radius, bool cross, Visit visit)
{
    // The points visited are exactly those with |dx|+|dy| from 1 to radius, and the centre is
    // never visited; e.g. radius 2 gives the four axis points at 1, the four diagonals (±1,±1) and
    // the four axis points at 2, twelve in all.
    for (int e = 1; e <= radius; ++e) {
        visit(-e, 0);
        visit(e, 0);
        visit(0, -e);
        visit(0, e);
        // A cross stops at the axis points, so it visits 4*radius points.
        if (cross) {
            continue;
        }
        // The inner range shrinks as e grows, so for e above radius/2 no off-axis points are
        // added; for radius 3, e=1 adds (±1,±1) and the eight (±2,±1)/(±1,±2) points, and e=2 adds
        // none.
        for (int k = e; k <= radius - e; ++k) {
            if (k == e) {
                visit(-e, -e);
                visit(e, -e);
                visit(-e, e);
                visit(e, e);
                continue;
            }
            // Each k past e yields the eight mirror images of (k,e), so no point is visited twice.
            const int points[8][2] = {{-k, -e}, {-e, -k}, {k, -e}, {e, -k}, {-k, e}, {-e, k}, {k, e}, {e, k}};
            for (const auto& p : points) {
                visit(p[0], p[1]);
            }
        }
    }
}

float UniformFromBattleRandom(const BattleRandomSource& random)
{
    // Scales the source's value by 1/2^32, so a 32-bit value maps into [0,1).
    return static_cast<float>(random()) * (1.0f / 4294967296.0f);
}

} // namespace

void TeskGame::SetActionTarget(Player* actor, Tile* target)
{
    // Only records the action; the timers reset here are what count down the delay before it fires
    // and the camera focus after it.
    m_pendingActor = actor;
    m_pendingTargetTile = target;
    m_actionDelayTimer = 0.0f;
    m_focusTimer = 0.0f;
    m_actionInProgress = true;
    // Clearing this lets the pending action issue its step again for this new target.
    m_stepIssued = false;
}

void TeskGame::UpdateMoveFacing(const glm::vec3& targetPoint, const glm::vec3& actorPosition)
{
    m_actionCamera.side = true;
    // Only the horizontal direction is compared, so height differences between tiles do not affect
    // which camera is chosen.
    const glm::vec3 d(targetPoint.x - actorPosition.x, 0.0f, targetPoint.z - actorPosition.z);
    const glm::vec3 f = m_camera ? glm::vec3(m_camera->m_forward.x, 0.0f, m_camera->m_forward.z) : glm::vec3(0.0f);
    if (glm::length(d) > 0.0f && glm::length(f) > 0.0f) {
        // The clamp keeps rounding from pushing the dot product outside acos's domain.
        const float cosine = std::clamp(glm::dot(glm::normalize(d), glm::normalize(f)), -1.0f, 1.0f);
        const float angle = glm::degrees(std::acos(cosine));
        // Moving roughly along or against the view (under 45 or over 135 degrees) keeps the camera
        // behind; moving across it (e.g. 90 degrees) uses the side view.
        if (angle < 45.0f || angle > 135.0f) {
            m_actionCamera.side = false;
        }
    } else {
        m_actionCamera.side = false;   // no direction to look across
    }
    // The orbit accumulators restart at zero for every new action so the previous action's swing
    // does not carry over.
    m_actionCamera.orbitPrevious = 0.0f;
    m_actionCamera.accumulated = 0.0f;
    m_actionCamera.unwindPrevious = 0.0f;
    m_actionCamera.orbit = true;
    // The orbit runs out over the wait before the action, and winds back over the focus that follows it.
    m_actionCamera.actionClock = 0.0f;
    m_actionCamera.actionLength = m_actionDelay;
    m_actionCamera.returnClock = 0.0f;
    m_actionCamera.returnLength = m_focusTime;
}

void TeskGame::DoAction(Player* actor, Tile* target, bool& done, bool charged)
{
    // Every early return below leaves done false, which callers can read as nothing having
    // happened.
    done = false;
    if (!actor || !m_tileManager || !m_characterManager) {
        return;
    }
    Skill* skill = actor->m_selectedSkill;
    // Run before each resolution so that a received roll consumed for one tile is not reused for
    // the next.
    auto clearReceivedRoll = [this] {
        m_useReceivedRoll = false;
        m_receivedDamage = 0;
        m_receivedHitChance = 0.0f;
        m_receivedHitOverride = false;
        m_receivedSpellProcOverride = false;
        m_receivedWeaponProcOverride = false;
    };
    // A chest on the tile takes priority over every other kind of action.
    WorldObject* chest = target && m_objectManager ? m_objectManager->FindInteractableObjectOnTile(target) : nullptr;

    if (chest) {
        // 1. A chest opens for a weapon-bearer standing next to it.
        if (actor->m_attackType == ATTACK_TYPE__MAGIC || !m_tileManager->IsInAttackRange(target)) {
            return;
        }
        // Measured in the ground plane; see kChestReach for which neighbours pass.
        const glm::vec2 gap(target->position.x - actor->m_position.x, target->position.z - actor->m_position.z);
        if (glm::length(gap) > kChestReach) {
            return;
        }
        m_objectManager->OpenInteractableObject(chest);
        if (m_particleSystem) {
            const BattleRandomSource& random = m_battleRandom;
            // Without a random source every value is 0.5, so all twenty particles start at the
            // chest plus (0, 0.4, 0) and move at (0, 10.5, 0).
            auto u = [&random] { return random ? UniformFromBattleRandom(random) : 0.5f; };
            for (int j = 0; j < 20; ++j) {
                const glm::vec3 position = chest->position + glm::vec3(u() - 0.5f, 0.4f, u() - 0.5f);
                const glm::vec3 motion(4.0f * u() - 2.0f, 3.0f * u() + 9.0f, 4.0f * u() - 2.0f);
                const glm::vec3 turn(glm::radians(360.0f * u()), glm::radians(360.0f * u()), glm::radians(360.0f * u()));
                const float size = 0.05f + 0.03f * u();
                const float life = 1.5f + 0.5f * u();
                // The delay argument grows by 0.01 per particle, staggering them from 0.30 to
                // 0.49.
                m_particleSystem->SpawnParticle(position, turn, motion, glm::vec4(1.0f, 1.0f, 0.2f, 1.0f), size, life,
                                                0.3f + 0.01f * j, true, true);
            }
        }
        if (m_gameSounds) {
            SoundEvent event(SOUND_EVENT_TYPE__INTERACT);
            event.interactionObjectType = chest->kind;
            m_gameSounds->PlaySound(event);
        }
        actor->m_actedThisTurn = true;
        done = true;
        if (m_multiplayerMatch) {
            // The opening travels as a sure hit without damage.
            SendAttackTurn(actor->m_kobitIndex, target->gridCoords[0], target->gridCoords[1], 0, 100.0f, true, false,
                           true);
        }
    } else if (target && skill && skill->m_chargeTurns > 0 && !charged) {
        // 2. A charged skill waits in the queue, ahead by its charge time.
        const int score = m_characterManager->GetChargedActionScore(skill->m_chargeTurns);
        // The first charged action of the battle follows the character on the tile; after the flag
        // below is set, later charges aim at the tile itself.
        Player* followed = m_chargedTargetChoice ? nullptr : m_characterManager->GetCharacterOnTile(target);
        // Exactly one of aimed and followed is set; an empty tile is aimed at even on the first
        // charge.
        Tile* aimed = followed ? nullptr : target;
        if (m_actionQueue) {
            QueuedAction* action = m_actionQueue->AddAction(score, actor, actor, aimed, followed, skill, false, false);
            // Only the first queued charge is remembered as the charging action while one is
            // already pending.
            if (!actor->m_pendingChargedAction) {
                actor->m_pendingChargedAction = true;
                actor->m_chargingAction = action;
            }
        }
        switch (actor->m_attackType) {
        case ATTACK_TYPE__MELEE: actor->SetChargingSword(true); break;
        case ATTACK_TYPE__RANGED: actor->SetChargingBow(true); break;
        case ATTACK_TYPE__MAGIC: actor->SetChargingSpell(true); break;
        default: break;
        }
        m_chargedTargetChoice = true;
        actor->m_actedThisTurn = true;
        done = true;
        if (m_multiplayerMatch) {
            SendChargeSkillTurn(actor->m_kobitIndex, target->gridCoords[0], target->gridCoords[1], skill->m_id, score,
                                followed != nullptr);
        }
    } else if (target && m_tileManager->IsInAttackRange(target)) {
        // 3. The target tile, then the area around it.
        clearReceivedRoll();
        // An empty target tile is always resolved; an occupied one only when the skill may hit
        // that character's team, but the area is resolved either way.
        const Player* primary = m_characterManager->GetCharacterOnTile(target);
        if (!primary || ActionMayHitTeam(skill, primary->m_team)) {
            ResolveAttack(actor, target, done, charged, false);
        }
        // The area is centred on the target tile, not on the actor.
        const int radius = actor->m_progress.m_areaRadius;
        if (radius > 0) {
            const bool cross = skill && skill->m_rangeShape == 1;
            const bool anyTile = skill && skill->m_areaHitsAll;
            int32_t ax = 0, ay = 0;
            // The actor's grid cell is needed for the cut, which for cross shapes drops area tiles
            // lying behind the target as seen from the actor.
            m_tileManager->NodeToGrid(actor->m_currentNode, ax, ay);
            const AreaBehindCut cut(ax, ay, target->gridCoords[0], target->gridCoords[1]);
            WalkActionArea(radius, cross, [&](int dx, int dy) {
                const glm::vec3 point = target->position + glm::vec3(kActionAreaStep * dx, 0.0f, kActionAreaStep * dy);
                // Grid points with no tile within reach, such as off the map or in gaps, are
                // skipped.
                Tile* tile = m_tileManager->FindNearestTile(point, kActionAreaReach, true);
                if (!tile || (cross && cut.Behind(tile->gridCoords[0], tile->gridCoords[1]))) {
                    return;
                }
                // Skills that hit any tile, and charged firings, reach area tiles outside the
                // current attack list.
                if (!anyTile && !charged && !m_tileManager->IsInAttackRange(tile)) {
                    return;
                }
                const Player* standing = m_characterManager->GetCharacterOnTile(tile);
                // Empty area tiles are still resolved; only a standing character of an excluded
                // team stops the resolution.
                if (standing && !ActionMayHitTeam(skill, standing->m_team)) {
                    return;
                }
                clearReceivedRoll();
                ResolveAttack(actor, tile, done, charged, false);
            });
        }
    } else if (charged && m_actionQueue) {
        // 4. A charged action fired at tiles outside the attack list: the queue's top action's area.
        QueuedAction* top = nullptr;
        // Picks the highest-scoring action that has an owner; on equal scores the earliest in the
        // queue wins.
        for (const auto& action : m_actionQueue->actions) {
            if (action->owner && (!top || action->score > top->score)) {
                top = action.get();
            }
        }
        if (top && top->actor) {
            // Falls back to the firer's current skill when the queued action carries none.
            const Skill* fired = top->skill ? top->skill : top->actor->m_selectedSkill;
            // Copied: a resolution may knock a character out, which can change the queue.
            const std::vector<Tile*> tiles = top->tiles;
            Player* firer = top->actor;
            for (Tile* tile : tiles) {
                clearReceivedRoll();
                const Player* standing = m_characterManager->GetCharacterOnTile(tile);
                // Only team-0 characters are checked against the skill here; others are always
                // resolved.
                if (standing && standing->m_team == 0 && !ActionMayHitTeam(fired, 0)) {
                    continue;
                }
                ResolveAttack(firer, tile, done, charged, false);
            }
        }
    }

    // 5. Acting gives the hiding place away. (The turn-time penalty eases with each reported action, in
    // the senders, so that both clients ease it as often.)
    if (done) {
        // Removed only when an action actually happened, so a refused action keeps the actor
        // hidden.
        if (actor->HasStatusEffect(STATUS_EFFECT__INVISIBLE)) {
            actor->RemoveStatusEffect(STATUS_EFFECT__INVISIBLE);
        }
    }
}

void TeskGame::EndTurn(Player* character, bool& ended, bool fromNotification, bool reduceTimer)
{
    ended = false;
    // In a match the local side only reports the end; the state below changes when the
    // notification comes back with fromNotification set.
    if (m_multiplayerMatch && !fromNotification) {
        // The server's end-turn notification ends the turn on both sides.
        if (character) {
            SendEndTurn(character->m_kobitIndex, reduceTimer);
        }
        ended = true;
        return;
    }
    FocusCameraOnCurrentCharacter();
    if (character) {
        // Cleared before the manager advances so this character's score does not carry into the
        // next ordering.
        character->m_turnScore = 0;
        character->EndTurn();
    }
    if (m_characterManager) {
        m_characterManager->AdvanceTurn(true, true, true);
    }
    auto hideTurnPanels = [this] {
        const struct {
            const PanelFade* fade;
            void (TeskGame::*hide)(bool);
        } panels[] = {
            {&m_turnMenuFade, &TeskGame::SetTurnMenuPanelVisible},
            {&m_targetCharacterFade, &TeskGame::SetTargetCharacterPanelVisible},
            {&m_activeCharacterFade, &TeskGame::SetActiveCharacterPanelVisible},
            {&m_targetPreviewFade, &TeskGame::SetTargetPreviewPanelVisible},
            {&m_actionMenuFade, &TeskGame::SetActionMenuPanelVisible},
            {&m_skillMenuFade, &TeskGame::SetSkillMenuPanelVisible},
        };
        for (const auto& panel : panels) {
            // Only visible panels are hidden, so hiding does not restart a fade on a panel that is
            // already hidden.
            if (panel.fade->visible) {
                (this->*panel.hide)(false);
            }
        }
    };
    switch (m_turnState) {
    // After a charged attack the queue still advances, but the camera return and the next
    // BeginTurn are left out.
    case TURN_STATE__CHARGED_ATTACK:
        StartTurnQueueAdvance();
        hideTurnPanels();
        break;
    // Status-effect ticks only hide the menus, without advancing the queue.
    case TURN_STATE__POISON:
    case TURN_STATE__BURN:
    case TURN_STATE__REGEN:
        hideTurnPanels();
        break;
    default:
        StartTurnQueueAdvance();
        ReturnCameraToCurrentCharacter();
        if (m_characterManager && m_characterManager->m_currentCharacter) {
            m_characterManager->m_currentCharacter->BeginTurn();
        }
        break;
    }
    if (character) {
        character->SetDirectionIndicatorHighlight(false);
    }
    float penalty = 0.0f;
    if (m_multiplayerMatch) {
        const Player* next = m_characterManager ? m_characterManager->m_currentCharacter : nullptr;
        // The penalty is chosen by the team of the character now current; e.g. a reset of 30 with
        // an own penalty of 5 gives 25 seconds.
        penalty = next && next->m_team == 0 ? m_ownTimePenalty : m_opponentTimePenalty;
    }
    m_turnTimeLeft = m_turnTimeReset - penalty;
    // Clearing this keeps an automatic end scheduled for the old turn from firing in the new one.
    m_autoEndTurnDelay = 0.0f;
    ended = true;
}

void TeskGame::CheckWinConditions()
{
    // Only objective 0, defeating every enemy, is checked here.
    if (m_battleObjective != 0 || !m_characterManager) {
        return;
    }
    for (const Player* p : m_characterManager->m_characters) {
        // Any team-1 character still standing keeps the battle going; with no team-1 characters at
        // all, the battle counts as won.
        if (p->m_team == 1 && !p->m_knockedOut && !p->m_removed) {
            return;
        }
    }
    // Checked after the scan so the win is sent and the transition started only once, however
    // often this runs.
    if (m_battleWon) {
        return;
    }
    m_battleWon = true;
    std::cout << "WIN conditions are satisfied: All enemy characters are dead." << std::endl;
    if (m_multiplayerMatch) {
        SendWin();
    }
    m_endBattleTimer = 0.0f;
    // The end delay matches the three-second covering transition below.
    m_endBattleDelay = 3.0f;
    // The end-of-battle transition covers the screen; the flyover that leaves the battle uncovers it.
    StartCoveringTransition(m_screenTransition, 3.0f, 0.0f);
    if (m_battleHudFade.visible) {
        SetPanelFade(m_battleHudFade, false, 1.5f);
    }
}

void TeskGame::CollectActionTargets(bool& anyTarget)
{
    // Every early return leaves the previous target list untouched.
    anyTarget = false;
    if (!m_tileManager || !m_characterManager) {
        return;
    }
    // 1.-2. The tile under the mouse or the cursor, when the action can reach it.
    Tile* examined = GetConfirmCursorTile();
    if (!examined || !m_tileManager->IsInAttackRange(examined)) {
        return;
    }
    const Player* actor = m_characterManager->m_currentCharacter;
    const Skill* skill = actor ? actor->m_selectedSkill : nullptr;
    const bool cross = skill && skill->m_rangeShape == 1;
    const bool anyTile = skill && skill->m_areaHitsAll;
    const bool ownTileAllowed = skill && skill->m_targetsSelf;
    // A cross marks a target before any is found, but the check at the end resets this when
    // nothing was added.
    if (cross) {
        anyTarget = true;
    }
    bool added = false;
    bool emptied = false;
    // The list is cleared only on the first addition, so a search that finds nothing keeps the
    // previous targets.
    auto add = [&](Player* p) {
        if (!emptied) {
            m_actionTargets.clear();
            emptied = true;
        }
        m_actionTargets.push_back(p);
        added = true;
    };
    // 4. The selected character (the one the cursor picked) on the examined tile.
    Player* menuCharacter = m_rosterCharacter;
    // The selected character on the examined tile empties the list even when its team cannot be
    // hit.
    if (menuCharacter && !menuCharacter->m_removed && menuCharacter->m_tile == examined) {
        anyTarget = true;
        m_actionTargets.clear();
        emptied = true;
        if (ActionMayHitTeam(skill, menuCharacter->m_team)) {
            add(menuCharacter);
        }
    }
    // 5.-6. The area around it.
    const int radius = actor ? actor->m_progress.m_areaRadius : 0;
    // The -1 defaults only apply without an actor, and the cut is then ignored below.
    int32_t ax = -1, ay = -1;
    const Tile* ownTile = nullptr;
    if (actor) {
        m_tileManager->NodeToGrid(actor->m_currentNode, ax, ay);
        ownTile = m_tileManager->GetGridTile(ax, ay);
    }
    const AreaBehindCut cut(ax, ay, examined->gridCoords[0], examined->gridCoords[1]);
    // The walk never visits the examined tile itself, so the selected character is not added
    // twice.
    WalkActionArea(radius, cross, [&](int dx, int dy) {
        const glm::vec3 point = examined->position + glm::vec3(kActionAreaStep * dx, 0.0f, kActionAreaStep * dy);
        Tile* tile = m_tileManager->FindNearestTile(point, kActionAreaReach, true);
        if (!tile || (cross && actor && cut.Behind(tile->gridCoords[0], tile->gridCoords[1]))) {
            return;
        }
        Player* standing = m_characterManager->GetCharacterOnTile(tile);
        // Only tiles with a character count, and the actor's own tile only for skills that target
        // the actor.
        if (!standing || !ActionMayHitTeam(skill, standing->m_team) || (tile == ownTile && !ownTileAllowed)) {
            return;
        }
        if (anyTile || m_tileManager->IsInAttackRange(tile)) {
            anyTarget = true;
            add(standing);
        }
    });
    // 7. The preview shows what was found.
    if (!added) {
        anyTarget = false;
    } else if (anyTarget && !m_targetPreviewFade.visible) {
        SetTargetPreviewPanelVisible(true);
    }
}
