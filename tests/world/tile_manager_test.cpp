// The tile manager's grid: cell queries and their memo, cursor cells, the range and placement lists
// with the battle's rules, the ray pick, purging and clearing, and the graph through the grid.
#include "WorldFixture.h"

#include "render/QbtModel.h"
#include "render/Renderer.h"
#include "skills/Skill.h"

#include <glm/geometric.hpp>

using worldtest::FakeCharacter;
using worldtest::WorldFixture;

using TileGrid = WorldFixture;

TEST_F(TileGrid, NewManagerStartsEmpty)
{
    // Defaults of a fresh manager: region placeholder, tier 1, no grid, and a cursor send period
    // of one second.
    EXPECT_EQ(tiles->m_regionName, "[No Region Name]");
    EXPECT_EQ(tiles->m_mapTier, 1);
    EXPECT_EQ(tiles->m_gridTilesX, 0);
    EXPECT_FLOAT_EQ(tiles->m_cursorSendPeriod, 1.0f);
    // The pulse timer starts somewhere inside its 0.25 period rather than at a fixed value.
    EXPECT_GE(tiles->m_cursorPulseTimer, 0.0f);
    EXPECT_LT(tiles->m_cursorPulseTimer, 0.25f);
    EXPECT_EQ(tiles->GetTileAt(0, 0), nullptr);
    // With no tiles, a ray straight down finds nothing.
    EXPECT_EQ(tiles->PickTile(glm::vec3(1.2f, 10.0f, 1.2f), glm::vec3(0.0f, -1.0f, 0.0f)), nullptr);
    // The selectors come from the build's media tree.
    EXPECT_EQ(tiles->m_tileSelectorModel->GetMatrices().size(), 1u);
    EXPECT_EQ(tiles->m_team2SelectorModel->GetFilePath(), "media/assets/qbt/tile_selector_team2.qbt");
}

TEST_F(TileGrid, CellQueriesStayInsideTheGrid)
{
    BuildFlat(12, 8);
    // Rows and columns are checked separately: y 10 and x -1 and 12 all lie outside 12 × 8.
    EXPECT_EQ(tiles->GetTileAt(3, 10), nullptr);
    EXPECT_EQ(tiles->GetTileAt(-1, 0), nullptr);
    EXPECT_EQ(tiles->GetTileAt(12, 0), nullptr);
    Tile* corner = tiles->GetTileAt(11, 7);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->gridCoords[0], 11);
    EXPECT_EQ(corner->gridCoords[1], 7);
    // A cell's centre lies at index × 2.4 + 1.2 on both axes, so (11, 7) is at (27.6, 0, 18.0).
    EXPECT_EQ(tiles->GridToWorld(11, 7), glm::vec3(11 * 2.4f + 1.2f, 0.0f, 7 * 2.4f + 1.2f));
    int32_t x = 0;
    int32_t y = 0;
    tiles->CreateGrid(10, 4);
    // A node number is x + y × width: 27 in a 10-wide grid is (7, 2).
    tiles->NodeToGrid(27, x, y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 2);
    tiles->CreateGrid(0, 0);
    // With a 0 × 0 grid, the node maps to (0, 0).
    tiles->NodeToGrid(27, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST_F(TileGrid, LastTileOfACellWinsAndTheCursorSkipsRemovedOnes)
{
    tiles->CreateGrid(4, 4);
    tiles->AllocateTileCache(4, 4);
    Tile* first = AddTile(2, 1);
    // A second zone at grid (1, 0); pointing zone at it makes AddTile put the next tile there.
    Tilezone* second = tiles->CreateTilezone(glm::vec3(36.0f, 0.0f, 12.0f), 1, 0, false);
    zone = second;
    Tile* last = AddTile(2, 1);
    // Two tiles share cell (2, 1), and the query answers with the one added last.
    EXPECT_EQ(tiles->GetTileAt(2, 1), last);
    last->removed = true;
    EXPECT_EQ(tiles->GetTileAt(2, 1), last);   // memoised, removed or not
    tiles->SetCursorGridPosition(2, 1);
    // The cursor's lookup passes over the removed tile and falls back to the first one.
    EXPECT_EQ(tiles->GetCursorTile(), first);
}

TEST_F(TileGrid, CursorCellsAreClampedAndSentAtMostOncePerPeriod)
{
    BuildFlat(10, 10);
    std::vector<std::pair<int, int>> sent;
    tiles->m_sendCursorPosition = [&](int32_t x, int32_t y) { sent.emplace_back(x, y); };

    // Cells are clamped to 0 … size − 1, so (-5, 99) becomes (0, 9), and this first change is sent
    // at once.
    tiles->SetCursorGridPosition(-5, 99);
    EXPECT_EQ(tiles->m_cursorGridX, 0);
    EXPECT_EQ(tiles->m_cursorGridY, 9);
    tiles->Update(0.5f);
    tiles->SetCursorGridPosition(3, 3);   // within the second: stored, not sent
    EXPECT_EQ(tiles->m_cursorGridX, 3);
    EXPECT_EQ(tiles->GetCursorTile(), tiles->GetTileAt(3, 3));
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>> {{0, 9}}));
    // Together with the half second before, 1.01 seconds have passed, more than the one-second
    // period, so the next change is sent.
    tiles->Update(0.5f);
    tiles->Update(0.01f);
    tiles->SetCursorGridPosition(4, 3);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>> {{0, 9}, {4, 3}}));
    tiles->SetCursorGridPosition(4, 3);   // unchanged: nothing sent, cache still cleared
    EXPECT_EQ(sent.size(), 2u);

    // The hover cell is sent only with the mouse-controls option on.
    tiles->m_cursorSendCooldown = 0.0f;
    // Clamped to (9, 0), stored, but not sent while mouse controls are off.
    tiles->SetHoverGridPosition(20, -3);
    EXPECT_EQ(tiles->m_hoverGridX, 9);
    EXPECT_EQ(tiles->m_hoverGridY, 0);
    EXPECT_EQ(sent.size(), 2u);
    tiles->m_view.mouseControls = true;
    tiles->SetHoverGridPosition(8, 0);
    EXPECT_EQ(sent.back(), std::make_pair(8, 0));
    EXPECT_EQ(tiles->GetHoveredTile(), tiles->GetTileAt(8, 0));

    // The opponent's cursor is clamped the same way, to (9, 9).
    tiles->SetOpponentCursorGridPosition(50, 50);
    EXPECT_EQ(tiles->GetOpponentCursorTile(), tiles->GetTileAt(9, 9));
}

TEST_F(TileGrid, MovementTilesAreAtMostMovementStepsAway)
{
    BuildFlat(10, 1);
    FakeCharacter walker;
    // With three steps from (0, 0) in a single row, only (1, 0), (2, 0) and (3, 0) qualify.
    walker.movement = 3;
    Stand(walker, 0, 0);
    battle.current = &walker;

    for (int x = 0; x < 10; ++x) {
        tiles->AddMovementTile(tiles->GetTileAt(x, 0));
    }
    ASSERT_EQ(tiles->m_movementTiles.size(), 3u);   // its own tile is not added
    EXPECT_EQ(tiles->m_movementTiles.back(), tiles->GetTileAt(3, 0));
    EXPECT_TRUE(tiles->IsInMovementRange(tiles->GetTileAt(3, 0)));
    EXPECT_FALSE(tiles->IsInMovementRange(tiles->GetTileAt(4, 0)));
    EXPECT_FALSE(tiles->IsInMovementRange(nullptr));
    // The last search is left for the character to walk: the path to (9, 0), nine steps.
    EXPECT_EQ(tiles->m_pathLength, 8);
    // m_path[0] holds the destination node, 9 = (9, 0).
    EXPECT_EQ(tiles->m_path[0], 9);

    // Adding a tile that is already listed, or nullptr, changes nothing.
    tiles->AddMovementTile(tiles->GetTileAt(1, 0));   // listed already
    tiles->AddMovementTile(nullptr);
    EXPECT_EQ(tiles->m_movementTiles.size(), 3u);

    // A tile that is not in the grid, or with someone on it, is not reachable.
    tiles->m_movementTiles.clear();
    FakeCharacter blocker;
    Stand(blocker, 2, 0);
    // In a single row, with (1, 0) out of the grid and (2, 0) occupied, the walker at (0, 0) has
    // no way out; the graph is rebuilt so the removal takes effect.
    tiles->RemoveTileFromGrid(1, 0);
    tiles->BuildMovementGraph();
    for (int x = 0; x < 10; ++x) {
        tiles->AddMovementTile(tiles->GetTileAt(x, 0));
    }
    EXPECT_TRUE(tiles->m_movementTiles.empty());

    // Without a current character nothing is reachable.
    battle.current = nullptr;
    tiles->AddMovementTile(tiles->GetTileAt(5, 0));
    EXPECT_TRUE(tiles->m_movementTiles.empty());
}

TEST_F(TileGrid, AttackTilesFollowTheSkillsTargetFlags)
{
    BuildFlat(6, 1);
    FakeCharacter self;
    FakeCharacter ally;
    FakeCharacter enemy;
    FakeCharacter ghost;
    FakeCharacter hidden;
    FakeCharacter knockedOut;
    // Self and ally are team 0; enemy, ghost and hidden are team 1, the last two marked as a ghost
    // and as invisible.
    self.team = 0;
    ally.team = 0;
    enemy.team = 1;
    ghost.team = 1;
    ghost.ghost = true;
    hidden.team = 1;
    hidden.statusEffects.insert(STATUS_EFFECT__INVISIBLE);
    Stand(self, 0, 0);
    Stand(ally, 1, 0);
    Stand(enemy, 2, 0);
    Stand(ghost, 3, 0);
    Stand(hidden, 4, 0);
    battle.current = &self;

    Skill harmful;   // targets team 1 only
    harmful.m_targetsTeam1 = true;
    Skill healing;   // team 0 and self
    healing.m_targetsTeam0 = true;
    healing.m_targetsSelf = true;
    Skill selfOnly;
    selfOnly.m_targetsSelf = true;

    // The plain attack's sides follow the attacker; a skill's team flags are absolute.
    const struct {
        const char* name;
        FakeCharacter* attacker;
        const Skill* skill;
        // Each flag says whether the tile at x = 0 … 5 (self, ally, enemy, ghost, hidden, nobody)
        // enters the attack list; in every case empty tiles enter, while the ghost's and the
        // invisible character's tiles never do.
        bool self, ally, enemy, ghost, hidden, empty;
    } cases[] = {
        {"no skill", &self, nullptr, true, false, true, false, false, true},
        {"harmful", &self, &harmful, false, false, true, false, false, true},
        {"healing", &self, &healing, true, true, false, false, false, true},
        {"self only", &self, &selfOnly, true, false, false, false, false, true},
        {"enemy, no skill", &enemy, nullptr, true, true, true, false, false, true},
        {"enemy, harmful", &enemy, &harmful, false, false, true, false, false, true},
        {"enemy, healing", &enemy, &healing, true, true, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        battle.current = c.attacker;
        // The list is emptied per case so that only that case's additions are counted.
        tiles->m_attackTiles.clear();
        for (int x = 0; x < 6; ++x) {
            tiles->AddAttackTile(tiles->GetTileAt(x, 0), c.skill);
        }
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(0, 0)), c.self);
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(1, 0)), c.ally);
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(2, 0)), c.enemy);
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(3, 0)), c.ghost);
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(4, 0)), c.hidden);
        EXPECT_EQ(tiles->IsInAttackRange(tiles->GetTileAt(5, 0)), c.empty);
    }
    battle.current = &self;
    tiles->m_attackTiles.clear();
    for (int x = 0; x < 6; ++x) {
        tiles->AddAttackTile(tiles->GetTileAt(x, 0), nullptr);
    }
    tiles->AddAttackTile(tiles->GetTileAt(5, 0), nullptr);   // listed once only
    // Self, enemy and the empty tile; adding the empty one again leaves the count at three.
    EXPECT_EQ(tiles->GetAttackTileCount(), 3);

    // An enemy's plain attack leaves out its own side.
    battle.current = &enemy;
    FakeCharacter guard;
    guard.team = 1;
    Stand(guard, 5, 0);
    tiles->m_attackTiles.clear();
    tiles->AddAttackTile(tiles->GetTileAt(5, 0), nullptr);
    // The guard is on the attacker's team, so its tile is not added.
    EXPECT_EQ(tiles->GetAttackTileCount(), 0);
    battle.current = &self;

    // A ghost may still target itself.
    self.ghost = true;
    tiles->m_attackTiles.clear();
    tiles->AddAttackTile(tiles->GetTileAt(0, 0), &selfOnly);
    // self is a ghost now, yet selfOnly still adds its own tile.
    EXPECT_EQ(tiles->GetAttackTileCount(), 1);

    // Team in range: the first standing character counts, knocked-out ones do not.
    tiles->m_attackTiles = {tiles->GetTileAt(2, 0)};
    EXPECT_TRUE(tiles->IsTeamInAttackRange(1));
    EXPECT_FALSE(tiles->IsTeamInAttackRange(0));
    enemy.knockedOut = true;
    EXPECT_FALSE(tiles->IsTeamInAttackRange(1));
    knockedOut.team = 1;
    Stand(knockedOut, 2, 0);   // second on the tile: passed over
    // This character is team 1 and not flagged as knocked out, yet only the first character on the
    // tile is looked at, so the answer stays false.
    EXPECT_FALSE(tiles->IsTeamInAttackRange(1));
}

TEST_F(TileGrid, NearestAndFarthestKeepTheEarlierTileOnTies)
{
    BuildFlat(5, 5);
    Tile* a = tiles->GetTileAt(1, 2);
    Tile* b = tiles->GetTileAt(3, 2);
    Tile* c = tiles->GetTileAt(2, 4);
    // Positions a and b exactly 2.4 from the centre, c 4.8.
    a->position = glm::vec3(-2.4f, 0.0f, 0.0f);
    b->position = glm::vec3(2.4f, 0.0f, 0.0f);
    c->position = glm::vec3(0.0f, 0.0f, 4.8f);
    const glm::vec3 centre(0.0f);
    tiles->m_movementTiles = {a, b, c};
    // a and b are equally near; the one earlier in the list wins, as swapping the order on the
    // next line shows.
    EXPECT_EQ(tiles->FindNearestMovementTile(centre, 0.0f, 100.0f), a);
    tiles->m_movementTiles = {b, a, c};
    EXPECT_EQ(tiles->FindNearestMovementTile(centre, 0.0f, 100.0f), b);
    // c, at 4.8, is the farthest of the three.
    EXPECT_EQ(tiles->FindFarthestMovementTile(centre, 0.0f, 100.0f), c);
    EXPECT_EQ(tiles->FindFarthestMovementTile(centre, 0.0f, 3.0f), b);   // c is 4.8 away
    EXPECT_EQ(tiles->FindNearestMovementTile(centre, 3.0f, 100.0f), c);  // a and b are 2.4 away
    EXPECT_EQ(tiles->FindNearestMovementTile(centre, 0.0f, 2.3f), nullptr);
    tiles->m_attackTiles = {c, a};
    // The same rule holds for the attack list: c is listed first, but a is nearer.
    EXPECT_EQ(tiles->FindNearestAttackTile(centre, 0.0f, 100.0f), a);
}

TEST_F(TileGrid, PlacementListsPerTeam)
{
    BuildFlat(4, 1);
    Tile* t0 = tiles->GetTileAt(0, 0);
    Tile* t1 = tiles->GetTileAt(1, 0);
    Tile* t2 = tiles->GetTileAt(2, 0);
    FakeCharacter someone;
    Stand(someone, 2, 0);
    // Each team's list takes a tile only once, refuses occupied tiles and nullptr, and team 2's
    // list is kept apart from team 1's.
    tiles->AddPlacementTile(t0, 1);
    tiles->AddPlacementTile(t1, 1);
    tiles->AddPlacementTile(t0, 1);   // once
    tiles->AddPlacementTile(t2, 1);   // occupied
    tiles->AddPlacementTile(t1, 2);
    tiles->AddPlacementTile(nullptr, 2);
    EXPECT_EQ(tiles->m_team1PlacementTiles, (std::vector<Tile*> {t0, t1}));
    EXPECT_EQ(tiles->m_team2PlacementTiles, (std::vector<Tile*> {t1}));
    EXPECT_TRUE(tiles->IsPlacementTile(t1, 7));   // any team other than 1 is the second list
    tiles->RemovePlacementTile(t2, 1);            // not listed: unchanged
    EXPECT_EQ(tiles->m_team1PlacementTiles, (std::vector<Tile*> {t0, t1}));
    // Removing a listed tile takes out only that tile and keeps the rest in order.
    tiles->RemovePlacementTile(t0, 1);
    EXPECT_EQ(tiles->m_team1PlacementTiles, (std::vector<Tile*> {t1}));
    EXPECT_FALSE(tiles->IsPlacementTile(t0, 1));
}

TEST_F(TileGrid, PickTakesTheNearestHitAlongTheRay)
{
    BuildFlat(3, 3);
    Tile* high = tiles->GetTileAt(1, 1);
    // The raised middle tile is the target of the ray straight down from above it.
    high->position.y = 2.0f;
    const glm::vec3 above = high->position + glm::vec3(0.0f, 10.0f, 0.0f);
    EXPECT_EQ(tiles->PickTile(above, glm::vec3(0.0f, -1.0f, 0.0f)), high);
    // A slanted ray along the row y = 1 from the left hits (0, 1) first.
    const glm::vec3 left = tiles->GetTileAt(0, 1)->position + glm::vec3(-5.0f, 0.0f, 0.0f);
    EXPECT_EQ(tiles->PickTile(left, glm::vec3(1.0f, 0.0f, 0.0f)), tiles->GetTileAt(0, 1));
    // Pointing away, or passing beside the grid, hits nothing.
    EXPECT_EQ(tiles->PickTile(above, glm::vec3(0.0f, 1.0f, 0.0f)), nullptr);
    EXPECT_EQ(tiles->PickTile(glm::vec3(-50.0f, 10.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f)), nullptr);
}

TEST_F(TileGrid, RemovedTilesLeaveNothingPointingAtThem)
{
    BuildFlat(4, 4);
    Tile* doomed = tiles->GetTileAt(1, 1);
    FakeCharacter standing;
    // A character, every tile list, the cursor, the hover cell and the opponent's cursor all point
    // at the doomed tile before it goes.
    Stand(standing, 1, 1);
    tiles->m_movementTiles = {tiles->GetTileAt(0, 0), doomed};
    tiles->m_attackTiles = {doomed};
    tiles->m_markedTiles = {doomed, tiles->GetTileAt(2, 2)};
    tiles->m_team1PlacementTiles = {doomed};
    tiles->SetCursorGridPosition(1, 1);
    ASSERT_EQ(tiles->GetCursorTile(), doomed);
    tiles->SetHoverGridPosition(1, 1);
    ASSERT_EQ(tiles->GetHoveredTile(), doomed);
    tiles->SetOpponentCursorGridPosition(1, 1);
    ASSERT_EQ(tiles->GetOpponentCursorTile(), doomed);

    // Destroy clears the character's tile at once, but the zone's list only shrinks at the next
    // Update.
    doomed->Destroy();
    EXPECT_EQ(standing.tile, nullptr);
    const size_t before = zone->tiles.size();
    // The purge in Update removes the tile from the zone, every list, the grid cell, the cell memo
    // and all three cursors.
    tiles->Update(0.016f);
    EXPECT_EQ(zone->tiles.size(), before - 1);
    EXPECT_EQ(tiles->m_movementTiles, (std::vector<Tile*> {tiles->GetTileAt(0, 0)}));
    EXPECT_TRUE(tiles->m_attackTiles.empty());
    EXPECT_EQ(tiles->m_markedTiles, (std::vector<Tile*> {tiles->GetTileAt(2, 2)}));
    EXPECT_TRUE(tiles->m_team1PlacementTiles.empty());
    EXPECT_EQ(tiles->GetGridTile(1, 1), nullptr);
    EXPECT_EQ(tiles->GetTileAt(1, 1), nullptr);
    EXPECT_EQ(tiles->GetCursorTile(), nullptr);
    EXPECT_EQ(tiles->GetHoveredTile(), nullptr);
    EXPECT_EQ(tiles->GetOpponentCursorTile(), nullptr);
    // The emptied cell is no longer entered by a search.
    tiles->FindPath(0, 1 + 1 * 4);
    // Node 5 is (1, 1) in a 4-wide grid; a length of -1 means no path was found.
    EXPECT_EQ(tiles->m_pathLength, -1);
}

TEST_F(TileGrid, ClearTilesEmptiesEverythingButTheGridSize)
{
    BuildFlat(3, 3);
    tiles->AddExtraConnection(0, 0, 2, 2);
    tiles->m_movementTiles = {tiles->GetTileAt(0, 0)};
    tiles->m_markedTiles = {tiles->GetTileAt(1, 1)};
    tiles->SetCursorGridPosition(1, 1);
    // Fills the cursor memo so the check below shows that ClearTiles empties it too.
    tiles->GetCursorTile();
    FakeCharacter standing;
    Stand(standing, 2, 2);
    // One model instance per tile of the 3 × 3 grid.
    EXPECT_EQ(instances->FindTemplate(kTileModel)->instances.size(), 9u);

    tiles->ClearTiles();
    EXPECT_TRUE(tiles->m_tilezones.empty());
    EXPECT_TRUE(tiles->m_movementTiles.empty());
    EXPECT_TRUE(tiles->m_markedTiles.empty());
    EXPECT_TRUE(tiles->m_extraConnections.empty());
    EXPECT_EQ(tiles->GetCursorTile(), nullptr);
    EXPECT_EQ(tiles->GetGridTile(1, 1), nullptr);
    // The grid size stays; tiles, lists, jumps, memos, standing characters and instances are all
    // gone.
    EXPECT_EQ(tiles->m_gridTilesX, 3);
    EXPECT_EQ(standing.tile, nullptr);
    EXPECT_TRUE(instances->FindTemplate(kTileModel)->instances.empty());
}

TEST_F(TileGrid, CellsAndJumpsOutsideTheGridAreRefused)
{
    BuildFlat(5, 3);
    testing::internal::CaptureStdout();
    tiles->AddExtraConnection(4, 0, 5, 0);   // (5, 0) would alias node 5 = (0, 1)
    tiles->AddExtraConnection(0, -1, 1, 1);
    // Setting a tile into a cell outside the grid is refused with an error line.
    tiles->SetGridTile(5, 0, tiles->GetTileAt(0, 0));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Refusing the jump connection from (4, 0) to (5, 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: Refusing the jump connection from (0, -1) to (1, 1)"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: Cell (5, 0) lies outside the 5 x 3 grid"), std::string::npos) << out;
    EXPECT_TRUE(tiles->m_extraConnections.empty());
    tiles->BuildMovementGraph();
    // Refused jumps leave no edge behind, and x 4 does not wrap into the next row's node 5.
    EXPECT_EQ(tiles->GetAdjacency(4, 5), 0);

    testing::internal::CaptureStdout();
    // A negative width is refused; the oversized grid is refused with an error line, and either
    // way no nodes remain.
    tiles->CreateGrid(-3, 4);
    tiles->CreateGrid(100000, 100000);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Refusing a grid of 100000 x 100000 cells"),
              std::string::npos);
    EXPECT_EQ(tiles->m_nodeCount, 0);
}

TEST_F(TileGrid, GraphFollowsTheTilesHeightsAndJumps)
{
    tiles->CreateGrid(6, 3);
    tiles->AllocateTileCache(6, 3);
    for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 3; ++y) {
            // All cells are flat at 0 except (1, 0) at 1.2 and (3, 0) at 1.8.
            AddTile(x, y, x == 1 && y == 0 ? 1.2f : (x == 3 && y == 0 ? 1.8f : 0.0f));
        }
    }
    tiles->AddExtraConnection(2, 2, 4, 2);
    tiles->AddExtraConnection(0, 2, 5, 2);
    tiles->BuildMovementGraph();
    // Node n is cell (n mod 6, n / 6); a rise of 1.2 can be climbed, a rise of 1.8 cannot, and
    // stepping down is always allowed.
    EXPECT_EQ(tiles->GetAdjacency(0, 1), 1);   // 0 -> 1.2
    EXPECT_EQ(tiles->GetAdjacency(1, 0), 1);
    EXPECT_EQ(tiles->GetAdjacency(2, 3), 0);   // 0 -> 1.8: too high
    EXPECT_EQ(tiles->GetAdjacency(3, 2), 1);
    // From (2, 2) to (4, 2): the jump makes the trip one move, so the path holds only node 16 and
    // the length is 0.
    tiles->FindPath(2 + 2 * 6, 4 + 2 * 6);
    EXPECT_EQ(tiles->m_path[0], 16);
    EXPECT_EQ(tiles->m_path[1], -1);
    EXPECT_EQ(tiles->m_pathLength, 0);

    // Taking a cell out deletes the jumps that start or end there, keeping the others in order.
    tiles->AddExtraConnection(5, 2, 2, 2);
    // Deletes the jump (2, 2) → (4, 2) and keeps (0, 2) → (5, 2) and (5, 2) → (2, 2), in that
    // order.
    tiles->RemoveTileFromGrid(4, 2);
    ASSERT_EQ(tiles->m_extraConnections.size(), 2u);
    EXPECT_EQ(tiles->m_extraConnections[0].toX, 5);
    EXPECT_EQ(tiles->m_extraConnections[1].fromX, 5);
}

TEST_F(TileGrid, TileCreationErrorsAndExplorationHiding)
{
    tiles->CreateGrid(3, 3);
    testing::internal::CaptureStdout();
    // A model file that cannot be found gives nullptr and exactly this error line.
    EXPECT_EQ(tiles->CreateTile("media/assets/qbt/missing.qbt", glm::vec3(0.0f), glm::vec3(0.0f), 0.075f, 0, 0, -1,
                                false, 0),
              nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Trying to create a new tile, but the qbt matrix returned from the filename is NULL: "
              "\"media/assets/qbt/missing.qbt\n");

    QbtMatrix tiny;
    worldtest::MakeOneCellMatrix(tiny);
    // A template named "full" built from a one-cell matrix, so tiles can be made without any model
    // file.
    instances->GetOrCreateTemplate("full", &tiny, 1, 1);
    Tile* first = tiles->CreateTile("full", glm::vec3(0.0f), glm::vec3(0.0f), 0.075f, 1, 1, -1, false, 0);
    ASSERT_NE(first, nullptr);
    // The tile is put in the zone by hand; CreateTile returns it without listing it.
    zone->tiles.push_back(first);
    // Cell (1, 1) is inside a 3 × 3 grid, not on its border, and outside exploration it is shown
    // fully revealed, with revealState 2.
    EXPECT_FALSE(first->onGridBorder);
    EXPECT_TRUE(first->modelInstance->visible);
    EXPECT_EQ(first->revealState, 2);
    testing::internal::CaptureStdout();
    // A second tile from the same template is refused with nullptr and an error line.
    EXPECT_EQ(tiles->CreateTile("full", glm::vec3(0.0f), glm::vec3(0.0f), 0.075f, 0, 0, -1, false, 0), nullptr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Trying to create a new tile, but cannot create model instance of object: \"full\n"),
              std::string::npos)
        << out;

    tiles->m_view.gameState = GAME_STATE__EXPLORATION;
    Tile* hidden = AddTile(0, 2);
    // Cell (0, 2) is on the border; made during exploration, it starts unrevealed (revealState 0)
    // and hidden.
    EXPECT_TRUE(hidden->onGridBorder);
    EXPECT_EQ(hidden->revealState, 0);
    EXPECT_FALSE(hidden->modelInstance->visible);
}

TEST_F(TileGrid, PulsesToggleAndClocksRun)
{
    tiles->m_cursorPulseTimer = 0.2f;
    tiles->m_cursorPulsePhase = 0.0f;
    tiles->Update(0.1f);   // 0.2 is not above the period: it grows
    EXPECT_FLOAT_EQ(tiles->m_cursorPulseTimer, 0.3f);
    // 0.3 is above the 0.25 period, so the phase flips to 1 and the timer starts again from 0.
    tiles->Update(0.1f);
    EXPECT_FLOAT_EQ(tiles->m_cursorPulsePhase, 1.0f);
    EXPECT_FLOAT_EQ(tiles->m_cursorPulseTimer, 0.0f);
    // The reveal clock simply adds up the two updates of 0.1.
    EXPECT_FLOAT_EQ(tiles->m_revealClock, 0.2f);
    tiles->m_highlightFadeUnit = 0.25f;
    for (int i = 0; i < 100; ++i) {
        tiles->Update(0.1f);
    }
    // In steps of 0.1, the first value past 3 × 0.25 = 0.75 is 0.8, and the clock stays there.
    EXPECT_NEAR(tiles->m_highlightFadeClock, 0.8f, 1e-5f);   // stops once past 3 units
}

TEST_F(TileGrid, MovementGraphLinesShowStepsIntoEachTileAndJumps)
{
    Renderer renderer(640, 480, 0.1f, 1000.0f);
    // The renderer is local, so it is attached only for drawing and detached before it goes out of
    // scope.
    tiles->m_renderer = &renderer;
    tiles->CreateGrid(3, 1);
    tiles->AllocateTileCache(3, 1);
    Tile* low = AddTile(0, 0, 0.0f);
    Tile* high = AddTile(1, 0, 1.8f);
    Tile* far = AddTile(2, 0, 1.8f);
    // low and far are not next to each other, so this jump is the graph's only link between them.
    tiles->AddExtraConnection(0, 0, 2, 0);
    tiles->BuildMovementGraph();
    tiles->DrawMovementGraph();
    tiles->m_renderer = nullptr;

    // Per tile its white post, then the steps into it: high -> low only (1.8 is too high to climb),
    // high <-> far; then the jump low -> far, drawn at far.
    ASSERT_EQ(renderer.m_debugLines.size(), 3u + 3u + 1u);
    // Each tile's post is a white line from the tile up to 2.0 above it.
    const DebugLine* post = renderer.m_debugLines[0];
    EXPECT_EQ(post->start, low->position);
    EXPECT_EQ(post->end, low->position + glm::vec3(0.0f, 2.0f, 0.0f));
    // A step line starts 1.0 above the tile it enters and ends 1.15 above the tile it comes from,
    // blue to yellow.
    const DebugLine* intoLow = renderer.m_debugLines[1];
    EXPECT_EQ(intoLow->start, low->position + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(intoLow->end, high->position + glm::vec3(0.0f, 1.15f, 0.0f));
    EXPECT_EQ(intoLow->startColour, glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(intoLow->endColour, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
    // The jump is the last line: from 1.0 above far to 1.15 above low, in colours of its own.
    const DebugLine* jump = renderer.m_debugLines.back();
    EXPECT_EQ(jump->start, far->position + glm::vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(jump->end, low->position + glm::vec3(0.0f, 1.15f, 0.0f));
    EXPECT_EQ(jump->startColour, glm::vec4(0.3f, 0.2f, 1.0f, 1.0f));
    EXPECT_EQ(jump->endColour, glm::vec4(1.0f, 0.3f, 0.2f, 1.0f));
}
