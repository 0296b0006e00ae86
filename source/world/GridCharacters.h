#pragma once
// What the tile grid needs of the battle characters and of the character manager, and no more: the
// battle list, the current character, the tile each one stands on, its movement and the few flags
// the range lists test. The character manager implements it; tests use a small fake.

class Tile;

class GridCharacter {
public:
    virtual ~GridCharacter() = default;
    virtual bool IsRemoved() const = 0;
    // The tile the character stands on, or null.
    virtual Tile* GetTile() const = 0;
    // A destroyed tile takes itself away from the characters standing on it.
    virtual void SetTile(Tile* tile) = 0;
    virtual int GetTeam() const = 0;
    virtual bool IsKnockedOut() const = 0;
    virtual bool IsGhost() const = 0;
    virtual bool HasStatusEffect(int statusEffect) const = 0;
    // The character's movement-graph node.
    virtual int GetGraphNode() const = 0;
    // Tiles the character may move this turn.
    virtual int GetMovement() const = 0;
};

class GridCharacterList {
public:
    virtual ~GridCharacterList() = default;
    // The battle character list, in order.
    virtual int GetBattleCharacterCount() const = 0;
    virtual GridCharacter* GetBattleCharacter(int index) const = 0;
    // The character whose turn it is, or null.
    virtual GridCharacter* GetCurrentCharacter() const = 0;
};
