#pragma once
// What the tile grid needs of the battle characters and of the character manager, and no more: the
// battle list, the current character, the tile each one stands on, its movement and the few flags
// the range lists test. The character manager implements it; tests use a small fake.

#include "core/Easing.h"

#include <glm/vec3.hpp>

class Tile;
struct Tilezone;

// What the area preview of an aimed skill needs: the character's area radius and, from its selected
// skill (shape 0 and both flags false without one), the shape (1 keeps the area on the cursor's side
// of the caster) and whether it takes tiles outside the attack range or the caster's own tile.
struct AreaPreviewRule {
    int radius = 0;
    int shape = 0;
    bool outsideRange = false;
    bool self = false;
};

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

    // ---- exploration and tile motion ----
    virtual glm::vec3 GetPosition() const = 0;
    // The tilezone the character stands in, or null.
    virtual Tilezone* GetTilezone() const = 0;
    // Eased moves that follow the tile the character stands on (world position; turn in radians).
    virtual void StartPositionTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                    EasingFunction easing) = 0;
    virtual void StartRotationTrack(const glm::vec3& from, const glm::vec3& to, float duration, float delay,
                                    EasingFunction easing) = 0;
    // Puts the character at the point at once, as its position and its start position.
    virtual void PlaceAt(const glm::vec3& point) = 0;

    // ---- highlights ----
    virtual bool IsAIControlled() const = 0;
    virtual AreaPreviewRule GetAreaPreview() const = 0;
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

// The first character of the battle list that is not removed and stands on the tile; null without
// a list or such a character.
GridCharacter* FirstCharacterOn(const GridCharacterList* characters, const Tile* tile);
