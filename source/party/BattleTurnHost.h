#pragma once
// What the turn advance asks of the battle flow around it: the game object answers in the game, tests
// record the calls. Main thread only.

#include <glm/vec3.hpp>

#include <cstdint>

class Player;
class Tile;
struct QueuedAction;

class BattleTurnHost {
public:
    virtual ~BattleTurnHost() = default;
    // An end-of-turn Poison, Burn or Regen phase opens: its applied flag cleared, its start delay set,
    // the action banner shown and the TurnState (9, 10 or 11) set.
    virtual void StartStatusPhase(int turnState) = 0;
    // TurnState No Action, and the panels of the ended turn hidden.
    virtual void CloseTurnPanels() = 0;
    // A queued action fires: the turn flow is to carry it out on the tile (the followed character's tile
    // for an action that follows one).
    virtual void SetActionTarget(Player* actor, Tile* target) = 0;
    // Then the camera glides to focus (its look-at point), eases to the action
    // distance and the actor faces targetPoint.
    virtual void FocusChargedAction(const QueuedAction& action, const glm::vec3& focus,
                                    const glm::vec3& targetPoint) = 0;
    // Then the banner, the action's skill selected, TurnState Charged Attack and the dimming.
    virtual void StartChargedAction(QueuedAction& action) = 0;
    // The battle has been won or lost.
    virtual bool IsBattleDecided() const = 0;
    // The current character is knocked out: the turn goes on to the next actor, the camera keeping
    // its offset to the cursor, which moves to the new actor.
    virtual void PassTurnFromKnockedOutCharacter() = 0;
    // Match reports: the roster intake's countdown has run out (the loading progress), and a due
    // charged action's actor has turned toward its target (only called in a match).
    virtual void SendLoadingProgress() = 0;
    virtual void SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction) = 0;
};
