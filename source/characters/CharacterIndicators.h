#pragma once
// The geometry of a battle character's scene markers: the four facing arrows with their pulse, the
// turn marker over its head, the chain of arrow and bar pieces along its movement path, and where its
// move preview stands. Plain functions of their inputs; the character draws the results.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>
#include <vector>

class Tile;
class TileManager;

// The rotation about y, in radians, that turns +z into the ground direction (dx, dz); 0 for none.
float GroundYaw(float dx, float dz);

// ---- facing arrows ----
// The pulse scale of the selected arrow: the base scale while it is below 1, else the ease between
// 1.0 and 1.5 of the pulse half (phase 0 growing, 1 shrinking).
float DirectionIndicatorPulse(float baseScale, int phase, float elapsed, float duration);

struct DirectionArrow {
    bool selected = false;   // matches the facing: the selected model, at the pulse scale
    glm::mat4 placement {1.0f};
};
// The four arrows (+z, -z, +x, -x) around position, headHeight (hover + height) above it.
std::array<DirectionArrow, 4> PlaceDirectionArrows(const glm::vec3& position, const glm::vec3& facing, float headHeight,
                                                   float baseScale, float pulse);

// ---- turn marker ----
// The bob of the marker: 0 to 0.5 in phase 0, back to 0 in any other.
float CharacterIndicatorBob(int phase, float elapsed, float duration);
// The spin in degrees: each quarter turn eases in (even quarters) or out (odd ones).
float CharacterIndicatorSpin(int quarter, float elapsed, float duration);
glm::mat4 PlaceCharacterIndicator(const glm::vec3& position, float headHeight, float bob, float spinDegrees);

// ---- target path ----
enum TargetPieceModel : int {
    TARGET_PIECE__ARROW = 0,
    TARGET_PIECE__ARROW_LONG = 1,
    TARGET_PIECE__BAR_START = 2,
    TARGET_PIECE__BAR_END = 3,
    TARGET_PIECE__BAR_LONG = 4,
    TARGET_PIECE__BAR_UP = 5,
    TARGET_PIECE__BAR_DOWN = 6,
};

struct TargetPiece {
    TargetPieceModel model = TARGET_PIECE__ARROW;
    glm::mat4 placement {1.0f};
};

// The pieces from fromNode to the target tile, which must be in the movement range; false and no
// pieces when there is nothing to draw. Leaves the path in the tile manager for the move preview.
bool BuildTargetPieces(TileManager& tiles, int32_t fromNode, const Tile* target, std::vector<TargetPiece>& out);
// The pieces along the path the tile manager holds from its last search out of fromNode.
bool PlaceTargetPieces(TileManager& tiles, int32_t fromNode, std::vector<TargetPiece>& out);

// Where the move preview stands on the target: 0.225 above it, facing the way it arrives, from the
// path's second node or, on a one-step path, from the character's own tile.
glm::mat4 PlaceMovePreview(TileManager& tiles, const Tile& target, const Tile* currentTile);
