// Tilezones: streaming around the exploring character, destruction with every reference to the
// tiles, and the eased tracks and waves that raise and sink tiles.
#include "WorldFixture.h"

#include "render/InstanceRenderer.h"
#include "world/WorldObject.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

using worldtest::FakeCharacter;
using worldtest::WorldFixture;

namespace {

// Adds one fake character that the tests move through zones as the explorer.
struct Tilezones : WorldFixture {
    FakeCharacter walker;

    // Sets exploration state and makes the walker, placed in the given zone at the given point,
    // the current character, which is what streaming and reveal waves read.
    void Explore(Tilezone* in, const glm::vec3& at)
    {
        tiles->m_view.gameState = GAME_STATE__EXPLORATION;
        walker.tilezone = in;
        walker.position = at;
        battle.current = &walker;
    }

    // Returns the x and z of each queued zone record in queue order, so tests can compare the
    // order too.
    std::vector<std::pair<float, float>> PendingPlaces() const
    {
        std::vector<std::pair<float, float>> places;
        for (const auto& r : tiles->m_pendingTilezones) {
            places.emplace_back(r->position.x, r->position.z);
        }
        return places;
    }

    // A tile at a world point, outside the grid.
    Tile* AddLooseTile(Tilezone* into, const glm::vec3& at)
    {
        // Grid coordinates of -1 keep it off the grid; pushing it into the zone lets the
        // zone-based passes find it.
        Tile* t = tiles->CreateTile(kTileModel, at, glm::vec3(0.0f), 0.075f, -1, -1, -1, false, TILESET__GRASS);
        into->tiles.push_back(t);
        return t;
    }
};

} // namespace

// Zones are 24 units apart; the explorer at (12, 12) is in region cell (0, 0).
TEST_F(Tilezones, StreamingQueuesTheEightNeighboursAndMakesOnePerCooldown)
{
    // Two cells match region (1, 0); only the first is used and marked loaded.
    tiles->m_regionCells.push_back({false, 1, 0, "map2"});
    tiles->m_regionCells.push_back({false, 1, 0, "shadowed"});
    Explore(zone, glm::vec3(12.0f, 0.0f, 12.0f));

    // The first frame makes the east neighbour at once and queues the other seven in the order
    // checked below.
    tiles->UpdateTilezones(0.125f, false);
    ASSERT_EQ(tiles->m_tilezones.size(), 2u);
    const Tilezone* made = tiles->m_tilezones[1].get();
    EXPECT_EQ(made->position, glm::vec3(36.0f, 0.0f, 12.0f));
    EXPECT_EQ(made->regionX, 1);
    EXPECT_EQ(made->regionY, 0);
    EXPECT_EQ(made->mapName, "map2");   // the first matching cell
    EXPECT_TRUE(tiles->m_regionCells[0].loaded);
    EXPECT_FALSE(tiles->m_regionCells[1].loaded);
    const std::vector<std::pair<float, float>> rest = {{-12, 12}, {12, 36}, {12, -12}, {36, 36},
                                                       {36, -12}, {-12, 36}, {-12, -12}};
    EXPECT_EQ(PendingPlaces(), rest);

    // The cooldown of 0.25 s runs out over two frames; the third frame makes the next zone.
    tiles->UpdateTilezones(0.125f, false);
    tiles->UpdateTilezones(0.125f, false);
    EXPECT_EQ(tiles->m_tilezones.size(), 2u);
    // The two frames that wait re-scan the neighbours but queue nothing twice.
    EXPECT_EQ(tiles->m_pendingTilezones.size(), 7u);   // nothing queued twice
    tiles->UpdateTilezones(0.125f, false);
    ASSERT_EQ(tiles->m_tilezones.size(), 3u);
    // The next zone is taken from the front of the queue; region (-1, 0) has no cell, so its map
    // is "no_map".
    EXPECT_EQ(tiles->m_tilezones[2]->position, glm::vec3(-12.0f, 0.0f, 12.0f));
    EXPECT_EQ(tiles->m_tilezones[2]->regionX, -1);
    EXPECT_EQ(tiles->m_tilezones[2]->mapName, "no_map");
}

TEST_F(Tilezones, ImmediateStreamingMakesEveryNeighbourAtOnce)
{
    Explore(zone, glm::vec3(12.0f, 0.0f, 12.0f));
    // This neighbour already exists, so the immediate pass must not make it a second time.
    tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, true);
    // With immediate set, every queued neighbour is made in this one frame and the queue ends
    // empty.
    tiles->UpdateTilezones(0.0f, true);
    EXPECT_TRUE(tiles->m_pendingTilezones.empty());
    // The explorer's zone and its eight neighbours, each once, 24 units apart on its region cell.
    std::vector<std::tuple<float, float, int, int>> zones;
    for (const auto& z : tiles->m_tilezones) {
        EXPECT_EQ(z->position.y, 0.0f);
        zones.emplace_back(z->position.x, z->position.z, z->regionX, z->regionY);
    }
    // Sorted because the test does not fix the order of creation.
    std::sort(zones.begin(), zones.end());
    const std::vector<std::tuple<float, float, int, int>> expected = {
        {-12.0f, -12.0f, -1, -1}, {-12.0f, 12.0f, -1, 0}, {-12.0f, 36.0f, -1, 1},
        {12.0f, -12.0f, 0, -1},   {12.0f, 12.0f, 0, 0},   {12.0f, 36.0f, 0, 1},
        {36.0f, -12.0f, 1, -1},   {36.0f, 12.0f, 1, 0},   {36.0f, 36.0f, 1, 1},
    };
    EXPECT_EQ(zones, expected);
}

TEST_F(Tilezones, StreamingWaitsOutsideExplorationOrWithoutAZone)
{
    Explore(zone, glm::vec3(12.0f, 0.0f, 12.0f));
    tiles->m_view.gameState = GAME_STATE__BATTLE;
    // In battle, nothing is queued or made.
    tiles->UpdateTilezones(0.1f, false);
    EXPECT_TRUE(tiles->m_pendingTilezones.empty());
    EXPECT_EQ(tiles->m_tilezones.size(), 1u);

    tiles->m_view.gameState = GAME_STATE__EXPLORATION;
    walker.tilezone = nullptr;
    auto record = std::make_unique<Tilezone>();
    record->position = glm::vec3(36.0f, 0.0f, 12.0f);
    tiles->m_pendingTilezones.push_back(std::move(record));
    // With no zone under the explorer no neighbours are queued, but the record already waiting is
    // still made.
    tiles->UpdateTilezones(0.1f, false);   // no places, but the queue is worked off
    EXPECT_EQ(tiles->m_tilezones.size(), 2u);
    EXPECT_TRUE(tiles->m_pendingTilezones.empty());
}

TEST_F(Tilezones, AFarZoneIsDestroyedAndLeavesNoReferenceToItsTiles)
{
    // The grid is 30 by 10, so a tile's adjacency index is y times 30 plus x: (21, 2) is 81 and
    // (20, 2) is 80.
    tiles->CreateGrid(30, 10);
    tiles->AllocateTileCache(30, 10);
    Tilezone* near = tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 36.0f), 1, 1, false);   // 24 diagonally
    // From the explorer's zone at (12, 12), a zone 24 away on each axis is kept and one 48 away
    // along x is destroyed.
    Tilezone* far = tiles->CreateTilezone(glm::vec3(60.0f, 0.0f, 12.0f), 2, 0, false);    // 48 along x
    zone = near;
    Tile* kept = AddTile(1, 1);
    zone = far;
    Tile* doomed = AddTile(20, 2);
    Tile* neighbour = AddTile(21, 2);
    // The extra connection from the doomed tile must also go when its tile is freed.
    tiles->AddExtraConnection(20, 2, 22, 2);
    tiles->BuildMovementGraph();
    ASSERT_EQ(tiles->GetAdjacency(21 + 2 * 30, 20 + 2 * 30), 1);
    tiles->SetCursorGridPosition(20, 2);
    ASSERT_EQ(tiles->GetCursorTile(), doomed);
    ASSERT_EQ(tiles->GetTileAt(21, 2), neighbour);
    // The doomed tile is put into the movement list, the cursor and the nearest-tile lookup, and
    // its neighbour into the marked list, so each can be checked for removal.
    tiles->m_movementTiles = {kept, doomed};
    tiles->m_markedTiles = {neighbour};
    ASSERT_EQ(tiles->FindNearestTile(doomed->position, 1.0f, false), doomed);

    Explore(tiles->m_tilezones[0].get(), glm::vec3(12.0f, 0.0f, 12.0f));
    tiles->UpdateTilezones(0.0f, false);

    for (const auto& z : tiles->m_tilezones) {
        EXPECT_NE(z.get(), far);
    }
    EXPECT_EQ(tiles->m_tilezones[1].get(), near);   // order of the rest kept
    EXPECT_EQ(near->tiles.size(), 1u);
    EXPECT_EQ(tiles->GetGridTile(20, 2), nullptr);
    EXPECT_EQ(tiles->GetGridTile(21, 2), nullptr);
    EXPECT_EQ(tiles->GetTileAt(21, 2), nullptr);
    EXPECT_EQ(tiles->GetCursorTile(), nullptr);
    EXPECT_EQ(tiles->GetAdjacency(21 + 2 * 30, 20 + 2 * 30), 0);
    EXPECT_TRUE(tiles->m_extraConnections.empty());
    EXPECT_EQ(tiles->m_movementTiles, std::vector<Tile*>({kept}));
    EXPECT_TRUE(tiles->m_markedTiles.empty());
    // A wide search near where the far zone stood finds only the kept tile.
    EXPECT_EQ(tiles->FindNearestTile(glm::vec3(49.2f, 0.0f, 6.0f), 100.0f, false), kept);
    // The pending records beyond 36 were dropped with the zone; the sanitizer sees the tiles freed.
    for (const auto& r : tiles->m_pendingTilezones) {
        // Records left pending stay within 36 units along x of the explorer.
        EXPECT_LE(std::fabs(r->position.x - 12.0f), 36.0f);
    }
}

TEST_F(Tilezones, RevealWaveRisesByDistanceAndSetsTheFinishTime)
{
    Explore(zone, glm::vec3(12.0f, 0.0f, 12.0f));
    // The reveal delay is 0.075 per unit of horizontal distance: 4 units gives 0.3 and 12 units
    // gives 0.9.
    Tile* near = AddLooseTile(zone, glm::vec3(16.0f, 0.0f, 12.0f));   // 4 away
    // Height is ignored: this tile is 2 up but still counts as 12 away.
    Tile* far = AddLooseTile(zone, glm::vec3(12.0f, 2.0f, 24.0f));    // 12 away horizontally
    Tile* edge = AddLooseTile(zone, glm::vec3(12.0f, 0.0f, 12.0f + 19.2f));
    FakeCharacter rider;
    rider.tile = far;
    // 0.25 above its tile, so its start is 2 + 0.25 - 30 = -27.75.
    rider.position = far->position + glm::vec3(0.0f, 0.25f, 0.0f);
    battle.characters.push_back(&rider);

    tiles->m_revealClock = 3.0f;
    // A null zone reveals tiles of every zone, resets the clock, and sets the finish to the
    // farthest delay plus the 0.55 rise: 0.9 + 0.55 = 1.45.
    tiles->RevealTilesAroundCharacter(nullptr);
    EXPECT_FLOAT_EQ(tiles->m_revealClock, 0.0f);
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 0.075f * 12.0f + 0.55f);
    EXPECT_EQ(near->revealState, 1);
    EXPECT_FALSE(near->modelInstance->visible);
    EXPECT_FLOAT_EQ(near->positionTrack.delay, 0.3f);
    // Each rise starts 30 units below the tile's stored place.
    EXPECT_EQ(near->positionTrack.start, glm::vec3(16.0f, -30.0f, 12.0f));
    EXPECT_EQ(near->positionTrack.end, near->position);
    EXPECT_FLOAT_EQ(near->positionTrack.duration, 0.55f);
    EXPECT_EQ(near->rotationTrack.start, glm::vec3(0.0f, 0.0f, -glm::pi<float>()));   // tips away along x
    // The starting tilt depends on direction: an offset along x turns about z by -pi, an offset
    // along z turns about x by pi.
    EXPECT_EQ(far->rotationTrack.start, glm::vec3(glm::pi<float>(), 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(near->scaleTrack.start, 0.0f);
    EXPECT_FLOAT_EQ(near->scaleTrack.end, 0.075f);
    // The character on a tile rides along, offset by its height above the tile.
    EXPECT_TRUE(rider.positionTrack.active);
    EXPECT_EQ(rider.positionTrack.start, glm::vec3(12.0f, -27.75f, 24.0f));
    EXPECT_FLOAT_EQ(rider.positionTrack.delay, 0.9f);
    // Exactly 19.2 away: untouched.
    EXPECT_FALSE(edge->positionTrack.active);
    EXPECT_EQ(edge->revealState, 0);

    // A wave for one zone resets the finish time; a second all-zone wave only raises it.
    tiles->RevealTilesAroundCharacter(zone);
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 0.0f);
    tiles->m_revealFinishTime = 5.0f;
    tiles->RevealTilesAroundCharacter(nullptr);
    EXPECT_FLOAT_EQ(tiles->m_revealFinishTime, 5.0f);

    // The delay, then the rise: shown while rising, state 2 and the stored place at the end.
    near->UpdateTweens(0.3f);
    // After exactly the delay the tile is still hidden.
    EXPECT_FALSE(near->modelInstance->visible);
    // 14 steps of 0.05 give 0.7 s, more than the 0.55 rise, so the track ends.
    for (int i = 0; i < 14; ++i) {
        near->UpdateTweens(0.05f);
    }
    EXPECT_TRUE(near->modelInstance->visible);
    EXPECT_EQ(near->revealState, 2);
    EXPECT_EQ(near->modelInstance->position, near->position);
    EXPECT_FLOAT_EQ(near->modelInstance->scale, 0.075f);
}

TEST_F(Tilezones, ProximityRaisesNearTilesAndSinksTilesLeftBehind)
{
    Explore(zone, glm::vec3(0.0f));
    // With the explorer at the origin, the hidden tile at 10 is raised and shown at once with a
    // 0.65 s rise.
    Tile* hidden = AddLooseTile(zone, glm::vec3(10.0f, 0.0f, 0.0f));
    Tile* edge = AddLooseTile(zone, glm::vec3(19.2f, 0.0f, 0.0f));
    // At 25 units, beyond 19.2, a shown tile sinks (state 3) towards 30 below its place.
    Tile* gone = AddLooseTile(zone, glm::vec3(0.0f, 0.0f, 25.0f));
    hidden->revealState = 0;
    hidden->SetVisible(false);
    edge->revealState = 2;
    gone->revealState = 2;

    tiles->UpdateExplorationTileVisibility();
    EXPECT_EQ(hidden->revealState, 1);
    EXPECT_TRUE(hidden->modelInstance->visible);
    EXPECT_FLOAT_EQ(hidden->positionTrack.duration, 0.65f);
    EXPECT_EQ(edge->revealState, 2);   // exactly 19.2: not hidden
    EXPECT_FALSE(edge->positionTrack.active);
    EXPECT_EQ(gone->revealState, 3);
    EXPECT_EQ(gone->positionTrack.end, glm::vec3(0.0f, -30.0f, 25.0f));

    // One second of steps is enough for the sink to finish.
    for (int i = 0; i < 20; ++i) {
        gone->UpdateTweens(0.05f);
    }
    EXPECT_EQ(gone->revealState, 0);   // the sink's end hides it
    EXPECT_FALSE(gone->modelInstance->visible);
}

TEST_F(Tilezones, RaiseAndSinkOrderTheWaveByDistance)
{
    Tile* near = AddLooseTile(zone, glm::vec3(2.0f, 0.0f, 0.0f));
    Tile* far = AddLooseTile(zone, glm::vec3(0.0f, 0.0f, 19.2f));
    // false sinks: the delay is 2 times (1 minus distance over 19.2), so the tile at 2 waits about
    // 1.79 s while the one at 19.2 sinks at once.
    tiles->RaiseOrSinkTilezone(zone, glm::vec3(0.0f), false);
    EXPECT_EQ(near->revealState, 3);
    EXPECT_FLOAT_EQ(near->positionTrack.delay, 2.0f * (1.0f - 2.0f / 19.2f));
    EXPECT_FLOAT_EQ(far->positionTrack.delay, 0.0f);
    EXPECT_EQ(far->rotationTrack.end, glm::vec3(glm::pi<float>(), 0.0f, 0.0f));

    // Sinking tiles count as hidden for a raise; a shown tile that is not sinking is left alone.
    far->revealState = 2;
    // true raises with delay 2 times distance over 19.2, about 0.21 s for the tile at 2, so near
    // tiles rise first.
    tiles->RaiseOrSinkTilezone(zone, glm::vec3(0.0f), true);
    EXPECT_EQ(near->revealState, 1);
    EXPECT_FLOAT_EQ(near->positionTrack.delay, 2.0f * 2.0f / 19.2f);
    EXPECT_EQ(far->revealState, 2);
}

TEST_F(Tilezones, BounceLiftsTheModelAndLeavesTheTile)
{
    Tile* t = AddLooseTile(zone, glm::vec3(3.6f, 1.2f, 3.6f));
    tiles->BounceTile(t);
    // Twelve frames of 0.05 s, 0.6 s in all, run the bounce to its end.
    for (int i = 0; i < 12; ++i) {
        tiles->Update(0.05f);
    }
    EXPECT_FALSE(t->positionTrack.active);
    EXPECT_EQ(t->position, glm::vec3(3.6f, 1.2f, 3.6f));
    // Only the model instance moves, ending 1.0 above the tile's stored height of 1.2, and it is
    // flagged to rebuild its transform.
    EXPECT_EQ(t->modelInstance->position, glm::vec3(3.6f, 2.2f, 3.6f));
    EXPECT_TRUE(t->modelInstance->transformDirty);
}

TEST_F(Tilezones, PartyRosterLiftsTheFocusedTileAndCarriesItsCharacter)
{
    BuildFlat(2, 1);
    Tile* focus = tiles->GetTileAt(0, 0);
    Tile* other = tiles->GetTileAt(1, 0);
    other->position.y = 2.0f;
    FakeCharacter member;
    Stand(member, 0, 0);
    tiles->m_view.gameMode = GAME_MODE__PARTY_ROSTER;
    tiles->m_view.gameState = GAME_STATE__PARTY_ROSTER_FOCUS;
    tiles->SetCursorGridPosition(0, 0);

    tiles->UpdatePartyRosterTiles(0.1f);
    // The member ends 0.25 above the focused tile, having risen with it.
    EXPECT_FLOAT_EQ(focus->position.y, 1.5f);   // (5 - 0) x 3 x 0.1
    EXPECT_FLOAT_EQ(member.position.y, 1.75f);
    // The other tile moves towards 0 at the same rate: 2 + (0 - 2) x 3 x 0.1 = 1.4.
    EXPECT_FLOAT_EQ(other->position.y, 1.4f);   // settles back towards 0

    tiles->m_view.gameMode = GAME_MODE__GAME;
    // Outside the party roster mode, tile heights are left as they are.
    tiles->UpdatePartyRosterTiles(0.1f);
    EXPECT_FLOAT_EQ(focus->position.y, 1.5f);
}
