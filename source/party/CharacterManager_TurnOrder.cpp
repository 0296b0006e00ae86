// Turn scores and the turn advance: starting scores, gains, the next character or queued action, and
// the status tick of every character.
#include "party/CharacterManager.h"

#include "battle/CharacterContext.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/BattleTurnHost.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <algorithm>
#include <iostream>
#include <limits>
#include <utility>

namespace {

constexpr float kStandingLift = 0.225f;   // a character rests this far above its tile's top

// A character with any of these four statuses gains no turn score and is never chosen to act.
bool CannotAct(const Player& p)
{
    return p.HasStatusEffect(STATUS_EFFECT__STOP) || p.HasStatusEffect(STATUS_EFFECT__SLEEP) ||
           p.HasStatusEffect(STATUS_EFFECT__STONE) || p.HasStatusEffect(STATUS_EFFECT__FREEZE);
}

// A status counts as pending when it is present and its delay has reached zero. Ids outside the
// slot range return false before m_statusDelay is indexed.
bool HasPendingStatus(const Player& p, int statusId)
{
    if (statusId < 0 || statusId >= kStatusEffectSlots) {
        return false;
    }
    return p.HasStatusEffect(statusId) && p.m_statusDelay[statusId] == 0;
}

} // namespace

// The base gain is 10 per advance, or 5 when slowed. Haste doubles it and quicken multiplies it by
// ten, so slow, haste and quicken together give 5 × 2 × 10 = 100. A character that cannot act
// gains 0.
int CharacterManager::GetTurnSpeed(const Player& character)
{
    if (CannotAct(character)) {
        return 0;
    }
    int gain = character.HasStatusEffect(STATUS_EFFECT__SLOW) ? 5 : 10;
    if (character.HasStatusEffect(STATUS_EFFECT__HASTE)) {
        gain *= 2;
    }
    if (character.HasStatusEffect(STATUS_EFFECT__QUICKEN)) {
        gain *= 10;
    }
    return gain;
}

// In a multiplayer match the shared tie key decides, so every machine agrees whatever its list
// order. Otherwise the character earlier in m_characters wins, and a character missing from the
// list sorts last.
bool CharacterManager::ActsBeforeOnTie(const Player* a, const Player* b) const
{
    if (m_context && m_context->IsMultiplayerMatch()) {
        return GetTurnTieKey(*a, m_localSecondTeam) < GetTurnTieKey(*b, m_localSecondTeam);
    }
    const auto ia = std::find(m_characters.begin(), m_characters.end(), a);
    const auto ib = std::find(m_characters.begin(), m_characters.end(), b);
    return ia < ib;
}

// Scores start at 0 and rise in steps of 10, AI characters first and then the rest, so
// human-controlled characters hold the highest scores and act first. With AI A and B and humans C
// and D in list order, the scores are A 0, B 10, C 20 and D 30, and D acts first.
void CharacterManager::SetInitialTurnScores()
{
    int score = 0;
    for (bool aiPass : {true, false}) {
        for (Player* p : m_characters) {
            if (p->IsAIControlled() == aiPass) {
                p->m_turnScore = score;
                score += 10;
            }
        }
    }
    // No character holds the turn after scoring, so the first choice considers everyone.
    m_currentCharacter = nullptr;
}

// Ranks characters by speed score, ascending, and gives them scores 0, 10, 20 and so on in that
// order, so the fastest gets the highest score. Speeds 3, 7 and 7 give the slow one 0 and the two
// 7s 10 and 20, with the lower tie key taking 20.
void CharacterManager::SetupMultiplayerTurnScores()
{
    std::cout << "Setting up initial turn scores for multiplayer match.\n";
    std::vector<std::pair<int, int>> pairs;   // list index, speed score
    for (int i = 0; i < static_cast<int>(m_characters.size()); ++i) {
        const Player* p = m_characters[i];
        std::cout << "Kobit Team: " << p->m_team << " Kobit: " << p->m_nameId << " speedScore: " << p->m_speedScore
                  << "\n";
        pairs.emplace_back(i, p->m_speedScore);
    }
    // Equal speeds: the character with the lower shared key gets the higher score and acts first.
    std::sort(pairs.begin(), pairs.end(), [this](const std::pair<int, int>& a, const std::pair<int, int>& b) {
        if (a.second != b.second) {
            return a.second < b.second;
        }
        return GetTurnTieKey(*m_characters[b.first], m_localSecondTeam) <
               GetTurnTieKey(*m_characters[a.first], m_localSecondTeam);
    });
    for (int i = 0; i < static_cast<int>(pairs.size()); ++i) {
        m_characters[pairs[i].first]->m_turnScore = i * 10;
    }
    m_currentCharacter = nullptr;
}

// Knocked-out characters and the current character are skipped. Characters that cannot act are not
// skipped, unlike the choice in AdvanceTurn.
Player* CharacterManager::GetHighestTurnScoreCharacter() const
{
    Player* best = nullptr;
    for (Player* p : m_characters) {
        if (p == m_currentCharacter || p->m_knockedOut) {
            continue;
        }
        if (!best || p->m_turnScore > best->m_turnScore ||
            (p->m_turnScore == best->m_turnScore && ActsBeforeOnTie(p, best))) {
            best = p;
        }
    }
    return best;
}

// The starting score for a charged action is best + 9 - 10 × chargeTurns. With the best score at
// 40 and chargeTurns 2 that is 29, which reaches 49 after two advances of +10.
int CharacterManager::GetChargedActionScore(int chargeTurns) const
{
    const Player* best = GetHighestTurnScoreCharacter();
    return (best ? best->m_turnScore : 0) + 9 - 10 * chargeTurns;
}

// Returns the nth character (counting from 0) of the team that is neither knocked out nor removed,
// or null when there are fewer.
Player* CharacterManager::GetCharacterOfTeam(int team, int n) const
{
    for (Player* p : m_characters) {
        if (p->m_team == team && !p->m_knockedOut && !p->m_removed) {
            if (n == 0) {
                return p;
            }
            --n;
        }
    }
    return nullptr;
}

int CharacterManager::CountCharactersWithPendingStatus(int statusId) const
{
    return static_cast<int>(std::count_if(m_characters.begin(), m_characters.end(),
                                          [statusId](const Player* p) { return HasPendingStatus(*p, statusId); }));
}

Player* CharacterManager::GetCharacterWithPendingStatus(int statusId, int n) const
{
    for (Player* p : m_characters) {
        if (HasPendingStatus(*p, statusId)) {
            if (n == 0) {
                return p;
            }
            --n;
        }
    }
    return nullptr;
}

// Moves the turn order on by one advance. When a status phase starts, nothing else happens in this
// call: there are no gains, no choice, no tick and no sort.
void CharacterManager::AdvanceTurn(bool poisonPhase, bool burnPhase, bool regenPhase)
{
    // 1. End-of-turn status phases come first.
    const struct {
        bool asked;
        int status;
        int turnState;
    } phases[3] = {{poisonPhase, STATUS_EFFECT__POISON, TURN_STATE__POISON},
                   {burnPhase, STATUS_EFFECT__BURN, TURN_STATE__BURN},
                   {regenPhase, STATUS_EFFECT__REGEN, TURN_STATE__REGEN}};
    for (const auto& phase : phases) {
        // Phases are checked in the order poison, burn, regen, and only the first asked phase with
        // a pending character starts.
        if (phase.asked && CountCharactersWithPendingStatus(phase.status) > 0) {
            if (m_battleTurnHost) {
                m_battleTurnHost->StartStatusPhase(phase.turnState);
            }
            return;
        }
    }
    // 2. The ended turn's panels go.
    if (m_battleTurnHost) {
        m_battleTurnHost->CloseTurnPanels();
    }
    // 3. Gains.
    for (Player* p : m_characters) {
        // The current character gains nothing this advance, and characters that cannot act get 0
        // from GetTurnSpeed.
        if (p != m_currentCharacter && !p->m_knockedOut) {
            p->m_turnScore += GetTurnSpeed(*p);
        }
    }
    // 4. The best character that may act.
    Player* next = nullptr;
    for (Player* p : m_characters) {
        // Knocked-out characters, the current character and characters that cannot act are never
        // chosen.
        if (p == m_currentCharacter || p->m_knockedOut || CannotAct(*p)) {
            continue;
        }
        if (!next || p->m_turnScore > next->m_turnScore ||
            (p->m_turnScore == next->m_turnScore && ActsBeforeOnTie(p, next))) {
            next = p;
        }
    }
    // 5.-6. Charged actions gain too; the best one not owned by the current character.
    QueuedAction* nextAction = nullptr;
    if (m_actionQueue) {
        for (const auto& a : m_actionQueue->actions) {
            // Every queued action gains 10 per advance, the same as a character with no speed
            // status.
            a->score += 10;
        }
        for (const auto& a : m_actionQueue->actions) {
            // Actions owned by the current character are skipped, and on equal scores the earlier
            // one in queue order stays.
            if (a->owner != m_currentCharacter && (!nextAction || a->score > nextAction->score)) {
                nextAction = a.get();
            }
        }
    }
    // 7. A tie goes to the action; a charging character gets its action instead of a turn.
    QueuedAction* firing = nullptr;
    // With next at 50 and an action at 50, the action fires. When the action scores lower, the
    // chosen character's own turn-order action fires instead, and that may be a different action
    // from nextAction.
    if (nextAction && (!next || nextAction->score >= next->m_turnScore)) {
        firing = nextAction;
    } else if (nextAction && next && m_actionQueue) {
        for (const auto& entry : m_actionQueue->turnOrder) {
            if (!entry->isCharacter && entry->action && entry->action->actor == next) {
                firing = entry->action;
                break;
            }
        }
    }
    // 8. Status tick; the choice above stands.
    for (Player* p : m_characters) {
        if (p->m_knockedOut) {
            const bool wasRemoved = p->m_removed;
            // The tick may remove the character. A character removed by this tick frees everyone
            // it taunted and strips their taunt status.
            p->TickKnockOutCountdown();
            if (p->m_removed && !wasRemoved) {
                for (Player* taunted : m_characters) {
                    if (taunted->m_tauntedByCharacter == p) {
                        taunted->m_tauntedByCharacter = nullptr;
                        taunted->RemoveStatusEffect(STATUS_EFFECT__TAUNT);
                    }
                }
            }
        } else {
            // Statuses tick only after the choice, so a status that ends now does not change who
            // was chosen.
            p->TickStatusEffects();
        }
    }
    // 9. The action fires; the current character stays.
    if (firing) {
        Player* actor = firing->actor;
        Tile* targetTile = firing->targetTile;
        // With no target tile, the followed character's tile is used.
        if (!targetTile && firing->followedCharacter) {
            targetTile = firing->followedCharacter->m_tile;
        }
        Player* targetCharacter = nullptr;
        // The character hit is looked up only on the action's own target tile, not on the followed
        // character's tile.
        if (firing->targetTile) {
            for (Player* p : m_characters) {
                if (!p->m_removed && p->m_tile == firing->targetTile) {
                    targetCharacter = p;
                    break;
                }
            }
        }
        if (actor && m_battleTurnHost) {
            m_battleTurnHost->SetActionTarget(actor, targetTile);
        }
        if (actor) {
            actor->SetActionDuration(targetCharacter, true);
            glm::vec3 targetPoint = actor->m_position;
            if (firing->followedCharacter) {
                targetPoint = firing->followedCharacter->m_position;
            } else if (targetTile) {
                targetPoint = targetTile->position;
            }
            // For example, with the actor lowered to (0, 0, 0) and the target at (4, 0, 2), a
            // ranged actor (attack type 1) focuses on (2, 0, 1) and any other actor on the target
            // itself.
            const glm::vec3 lowered = actor->m_position - glm::vec3(0.0f, kStandingLift, 0.0f);
            const float weight = actor->m_attackType == 1 ? 0.5f : 1.0f;   // ranged: half way
            const glm::vec3 focus = lowered + (targetPoint - lowered) * weight;
            if (m_battleTurnHost) {
                m_battleTurnHost->FocusChargedAction(*firing, focus, targetPoint);
            }
            if (firing->targetTile && actor->m_tile != firing->targetTile) {
                // The direction is flattened to the ground plane, so the actor turns without
                // tilting.
                const glm::vec3 toward(firing->targetTile->position.x - actor->m_position.x, 0.0f,
                                       firing->targetTile->position.z - actor->m_position.z);
                actor->TurnTowardDirection(toward);
                // Sent only in a multiplayer match, so the other side turns the same actor.
                if (m_battleTurnHost && m_context && m_context->IsMultiplayerMatch()) {
                    m_battleTurnHost->SendSetDirectionTurn(actor->m_kobitIndex, toward);
                }
            }
        }
        if (m_battleTurnHost) {
            m_battleTurnHost->StartChargedAction(*firing);
        }
    } else if (next) {
        // 10. The next character's turn; the caller moves the camera and begins it.
        m_currentCharacter = next;
    }
    // 11.
    if (m_actionQueue) {
        // Re-sorted at the end of every call that gets past the status phases, including one that
        // fires an action.
        m_actionQueue->SortTurnOrder();
    }
}
