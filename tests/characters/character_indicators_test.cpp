// A battle character's scene markers: facing arrows and their pulse, the turn marker, the pieces
// along the movement path over a small grid, and where the move preview stands.
#include "characters/CharacterIndicators.h"

#include "support/VectorExpect.h"
#include "world/Tile.h"
#include "world/WorldFixture.h"

#include <glm/geometric.hpp>

using testsupport::ExpectNear;

namespace {

// Length of the placement's x basis column, which is the scale factor when the placement is a
// rotation with uniform scale.
float ScaleOf(const glm::mat4& m)
{
    return glm::length(glm::vec3(m[0]));
}

} // namespace

TEST(DirectionIndicator, PulseRunsOnlyAtFullScale)
{
    // Only base 1.0 pulses; 0.7 and 0.0 come back unchanged. Phase 0 climbs over the 0.25 period
    // (0.125 gives 1.25, 0.25 gives 1.5); phase 1 starts at 1.5 and is back at 1.0 by 0.3.
    const struct {
        float base;
        int phase;
        float elapsed;
        float expected;
    } cases[] = {
        {0.7f, 0, 0.1f, 0.7f},    {0.0f, 1, 0.3f, 0.0f},     {1.0f, 0, 0.0f, 1.0f},
        {1.0f, 0, 0.125f, 1.25f}, {1.0f, 0, 0.25f, 1.5f},    {1.0f, 1, 0.0f, 1.5f},
        {1.0f, 1, 0.1875f, 1.0f + 0.5f * 0.125f}, {1.0f, 1, 0.3f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base << " phase " << c.phase << " at " << c.elapsed);
        EXPECT_NEAR(DirectionIndicatorPulse(c.base, c.phase, c.elapsed, 0.25f), c.expected, 1e-6f);
    }
}

TEST(DirectionIndicator, TheArrowMatchingTheFacingTakesThePulse)
{
    const glm::vec3 position(2.0f, 1.0f, 3.0f);
    // The selected arrow is the one whose axis the facing matches: (0.6, 0.8) picks +z, the exact
    // diagonal picks none, and -x picks index 3. The selected arrow takes the pulse scale, the
    // others the base.
    const struct {
        glm::vec3 facing;
        float base;
        float pulse;
        int selected;   // -1: none
    } cases[] = {
        {{0.0f, 0.0f, 1.0f}, 0.7f, 0.7f, 0},
        {{0.6f, 0.0f, 0.8f}, 1.0f, 1.4f, 0},
        {{0.7071f, 0.0f, 0.7071f}, 1.0f, 1.4f, -1},
        {{-1.0f, 0.0f, 0.0f}, 1.0f, 1.2f, 3},
    };
    // Expected arrow order is +z, -z, +x, -x, each 1.25 from the character.
    const glm::vec3 offsets[4] = {{0.0f, 0.0f, 1.25f}, {0.0f, 0.0f, -1.25f}, {1.25f, 0.0f, 0.0f}, {-1.25f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.facing.x << "," << c.facing.z << " base " << c.base);
        const auto arrows = PlaceDirectionArrows(position, c.facing, 2.5f, c.base, c.pulse);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(arrows[i].selected, i == c.selected) << i;
            EXPECT_NEAR(ScaleOf(arrows[i].placement), i == c.selected ? c.pulse : c.base, 1e-5f) << i;
            // Every arrow sits 2.0 above the position plus its offset, whatever the facing.
            ExpectNear(glm::vec3(arrows[i].placement[3]), position + offsets[i] + glm::vec3(0.0f, 2.0f, 0.0f), 1e-4f);
        }
    }
}

TEST(CharacterIndicator, BobsAndTurnsOnceASecond)
{
    // Quarter 0 bobs from 0 up to 0.5 over its 0.25 seconds; quarter 1 is back to 0 at its end.
    EXPECT_FLOAT_EQ(CharacterIndicatorBob(0, 0.0f, 0.25f), 0.0f);
    EXPECT_FLOAT_EQ(CharacterIndicatorBob(0, 0.25f, 0.25f), 0.5f);
    EXPECT_FLOAT_EQ(CharacterIndicatorBob(1, 0.25f, 0.25f), 0.0f);
    // Four 0.25-second quarters make the one-second turn: quarter 0 gives 22.5 at half time,
    // quarter 1 starts at 90 and gives 157.5 at half time, quarter 2 ends at 270, and quarter 7
    // ends at 360.
    const struct {
        int quarter;
        float elapsed;
        float degrees;
    } spins[] = {{0, 0.0f, 0.0f}, {0, 0.125f, 22.5f}, {1, 0.0f, 90.0f}, {1, 0.125f, 157.5f},
                 {2, 0.25f, 270.0f}, {3, 0.0f, 270.0f}, {7, 0.3f, 360.0f}};
    for (const auto& s : spins) {
        EXPECT_FLOAT_EQ(CharacterIndicatorSpin(s.quarter, s.elapsed, 0.25f), s.degrees) << s.quarter;
    }
    // Height check: 2.5 * 1.15 + the bob 0.25 over the position's y of 2, i.e. 2.875 + 0.25 + 2 =
    // 5.125; x and z stay unchanged.
    ExpectNear(glm::vec3(PlaceCharacterIndicator({1.0f, 2.0f, 3.0f}, 2.5f, 0.25f, 90.0f)[3]),
               {1.0f, 2.5f * 1.15f + 0.25f + 2.0f, 3.0f});
}

TEST(GroundYaw, TurnsPlusZIntoTheDirection)
{
    // On these rows the yaw equals atan2(x, z): +z gives 0, +x gives pi/2, -z gives pi, and a zero
    // vector gives 0.
    EXPECT_FLOAT_EQ(GroundYaw(0.0f, 1.0f), 0.0f);
    EXPECT_NEAR(GroundYaw(1.0f, 0.0f), 1.5707964f, 1e-6f);
    EXPECT_NEAR(GroundYaw(-1.0f, 0.0f), -1.5707964f, 1e-6f);
    EXPECT_NEAR(GroundYaw(0.0f, -2.0f), 3.1415927f, 1e-6f);
    EXPECT_FLOAT_EQ(GroundYaw(0.0f, 0.0f), 0.0f);   // no direction, no NaN
}

namespace {

// pieces is the output buffer filled by BuildTargetPieces; Models lists its piece kinds in order,
// and Node numbers cells row-major with the grid width.
struct TargetPath : worldtest::WorldFixture {
    std::vector<TargetPiece> pieces;

    std::vector<TargetPieceModel> Models() const
    {
        std::vector<TargetPieceModel> out;
        for (const auto& p : pieces) {
            out.push_back(p.model);
        }
        return out;
    }
    int Node(int x, int y) const { return x + y * tiles->m_gridTilesX; }
};

} // namespace

TEST_F(TargetPath, NothingForTheOwnTileOrOutsideTheRange)
{
    BuildFlat(4, 4);
    tiles->m_movementTiles = {tiles->GetTileAt(1, 0)};
    // The starting tile as target, a tile outside the movement tiles, a null target and start node
    // -1 each return false, and pieces stays empty.
    EXPECT_FALSE(BuildTargetPieces(*tiles, Node(0, 0), tiles->GetTileAt(0, 0), pieces));
    EXPECT_FALSE(BuildTargetPieces(*tiles, Node(0, 0), tiles->GetTileAt(2, 0), pieces));
    EXPECT_FALSE(BuildTargetPieces(*tiles, Node(0, 0), nullptr, pieces));
    EXPECT_FALSE(BuildTargetPieces(*tiles, -1, tiles->GetTileAt(1, 0), pieces));
    EXPECT_TRUE(pieces.empty());
}

TEST_F(TargetPath, NeighbourGivesAHeadOnTheTargetAndATailOnTheCharactersTile)
{
    BuildFlat(4, 4);
    Tile* target = tiles->GetTileAt(1, 0);
    tiles->m_movementTiles = {target};
    ASSERT_TRUE(BuildTargetPieces(*tiles, Node(0, 0), target, pieces));
    // m_pathLength is 0 for a neighbour, and 1 for the two-step path in the next test.
    EXPECT_EQ(tiles->m_pathLength, 0);
    ASSERT_EQ(Models(), (std::vector<TargetPieceModel> {TARGET_PIECE__ARROW, TARGET_PIECE__BAR_END}));
    // The head sits over the target and the tail over the character's tile, both 0.45 up.
    ExpectNear(glm::vec3(pieces[0].placement[3]), target->position + glm::vec3(0.0f, 0.45f, 0.0f), 1e-4f);
    ExpectNear(glm::vec3(pieces[1].placement[3]), tiles->GetTileAt(0, 0)->position + glm::vec3(0.0f, 0.45f, 0.0f), 1e-4f);
    // Both point from the character towards +x.
    ExpectNear(glm::vec3(pieces[0].placement * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)), {1.0f, 0.0f, 0.0f}, 1e-4f);

    // The preview stands 0.225 above the target, facing the way it arrives.
    const glm::mat4 preview = PlaceMovePreview(*tiles, *target, tiles->GetTileAt(0, 0));
    ExpectNear(glm::vec3(preview[3]), target->position + glm::vec3(0.0f, 0.225f, 0.0f), 1e-4f);
    ExpectNear(glm::vec3(preview * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)), {1.0f, 0.0f, 0.0f}, 1e-4f);
}

TEST_F(TargetPath, LongerPathsCarryBarStartsAndPreviewFacesTheLastStep)
{
    BuildFlat(4, 4);
    Tile* target = tiles->GetTileAt(1, 2);
    tiles->m_movementTiles = {target};
    ASSERT_TRUE(BuildTargetPieces(*tiles, Node(1, 0), target, pieces));
    // The extra middle tile adds a bar start and a bar end after the head's arrow and bar end.
    ASSERT_EQ(tiles->m_pathLength, 1);
    EXPECT_EQ(Models(), (std::vector<TargetPieceModel> {TARGET_PIECE__ARROW, TARGET_PIECE__BAR_END,
                                                         TARGET_PIECE__BAR_START, TARGET_PIECE__BAR_END}));
    const glm::mat4 preview = PlaceMovePreview(*tiles, *target, tiles->GetTileAt(1, 0));
    // The preview faces +z, the direction from (1, 0) towards (1, 2).
    ExpectNear(glm::vec3(preview * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)), {0.0f, 0.0f, 1.0f}, 1e-4f);
}

TEST_F(TargetPath, ClimbsAndFallsStackBarsAndGapsUseTheLongPieces)
{
    tiles->CreateGrid(5, 1);
    tiles->AllocateTileCache(5, 1);
    // Heights are 1.0, 0, 0.005, nothing at cell 3, and 0.005 at cell 4; the extra connection lets
    // cell 2 jump to cell 4.
    AddTile(0, 0, 1.0f);
    AddTile(1, 0, 0.0f);
    AddTile(2, 0, 0.005f);
    AddTile(4, 0, 0.005f);
    tiles->AddExtraConnection(2, 0, 4, 0);
    tiles->BuildMovementGraph();

    // A fall of 1.0: bars at the height it leaves and 0.6 below, each raised by 0.6.
    tiles->m_movementTiles = {tiles->GetTileAt(1, 0)};
    ASSERT_TRUE(BuildTargetPieces(*tiles, Node(0, 0), tiles->GetTileAt(1, 0), pieces));
    ASSERT_EQ(Models(), (std::vector<TargetPieceModel> {TARGET_PIECE__ARROW, TARGET_PIECE__BAR_DOWN,
                                                         TARGET_PIECE__BAR_DOWN, TARGET_PIECE__BAR_END}));
    // Fall bars sit at 1.0 + 0.6 = 1.6 and (1.0 - 0.6) + 0.6 = 1.0, over the starting tile's x.
    EXPECT_NEAR(pieces[1].placement[3].y, 1.6f, 1e-5f);
    EXPECT_NEAR(pieces[2].placement[3].y, 1.0f, 1e-5f);
    EXPECT_NEAR(pieces[1].placement[3].x, tiles->GetTileAt(0, 0)->position.x, 1e-5f);

    // The same step climbed: up bars; a rise of 0.005 none.
    tiles->m_movementTiles = {tiles->GetTileAt(0, 0)};
    ASSERT_TRUE(BuildTargetPieces(*tiles, Node(1, 0), tiles->GetTileAt(0, 0), pieces));
    EXPECT_EQ(Models(), (std::vector<TargetPieceModel> {TARGET_PIECE__ARROW, TARGET_PIECE__BAR_UP,
                                                         TARGET_PIECE__BAR_UP, TARGET_PIECE__BAR_END}));

    // A jump over the empty cell 3: the long head; the step onto the jump's start a plain bar.
    tiles->m_movementTiles = {tiles->GetTileAt(4, 0)};
    // From cell 1 to cell 4 through cell 2: the rise of 0.005 onto cell 2 is too small for up
    // bars, so it gets a plain bar start and end, and the jump over the gap takes the long head.
    ASSERT_TRUE(BuildTargetPieces(*tiles, Node(1, 0), tiles->GetTileAt(4, 0), pieces));
    EXPECT_EQ(Models(), (std::vector<TargetPieceModel> {TARGET_PIECE__ARROW_LONG, TARGET_PIECE__BAR_END,
                                                         TARGET_PIECE__BAR_START, TARGET_PIECE__BAR_END}));
}
