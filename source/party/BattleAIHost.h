#pragma once
// What a computer-controlled character's turn asks of the game: the same turn states, cursor, panels
// and actions a human player drives through the menus. The game object answers in the game, tests
// record the calls. Main thread only.

#include <glm/vec3.hpp>

#include <cstdint>

class Player;
class Tile;

class BattleAIHost {
public:
    virtual ~BattleAIHost() = default;
    // The battle is on screen and still: GameState Battle, GameMode Game, no scene playing, camera not
    // moving.
    virtual bool AllowsAIStep() const = 0;
    virtual int GetTurnState() const = 0;
    virtual void SetTurnState(int state) = 0;
    virtual void SetActionBannerVisible(bool visible) = 0;
    // The turn menu and the active-character panel go away at once.
    virtual void HideTurnMenuPanels() = 0;
    virtual void HideTargetPreviewPanels() = 0;
    virtual void FocusCameraOnCurrentCharacter() = 0;
    virtual void RefreshMarkedTiles() = 0;
    // The battle cursor to the cell; the camera follows in its selected-tile mode.
    virtual void MoveCursor(int x, int y) = 0;
    virtual void MoveCharacterToTile(Player* character, Tile* target, bool& moved) = 0;
    // Whether the action aimed at the cursor would reach any character.
    virtual bool CursorActionHasTargets() = 0;
    // The action on the tile is confirmed: target set, a charged skill queued, the camera to the action,
    // the banner, the skill selected, the dimming and TurnState Do Action.
    virtual void ConfirmAction(Player* actor, Tile* target) = 0;
    virtual void EndTurn(Player* character, bool& ended) = 0;
    // The human player's turn begins: the target-character panel shows the character.
    virtual void ShowTargetCharacterPanel(Player* character) = 0;
    // In a match the facing the computer chose for a character of the local side is reported.
    virtual void SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction) = 0;
};
