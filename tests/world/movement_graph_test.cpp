// The movement graph on its own: the step and jump rules, the search with its tie-breaks, and the
// fast graph against the plain dense form on random maps.
#include "world/MovementGraph.h"
#include "world/MovementGraphReference.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// A grid with a tile in every cell marked 'occupied' (all by default) at the given heights.
struct Map {
    int width;
    int height;
    std::vector<uint8_t> occupied;
    std::vector<float> heights;
    std::vector<GridConnection> jumps;

    Map(int w, int h) : width(w), height(h), occupied(size_t(w) * h, 1), heights(size_t(w) * h, 0.0f) {}
    int Node(int x, int y) const { return x + y * width; }

    MovementGraph Build() const
    {
        MovementGraph g;
        g.Resize(width, height);
        for (int n = 0; n < width * height; ++n) {
            g.SetCellOccupied(n, occupied[n] != 0);
        }
        g.Build(heights, jumps);
        return g;
    }
};

std::vector<int32_t> Path(MovementGraph& g, int from, int to, int32_t& length)
{
    std::vector<int32_t> path;
    g.FindPath(from, to, path, length);
    std::vector<int32_t> stored;
    for (int32_t v : path) {
        stored.push_back(v);
        if (v == -1) {
            break;
        }
    }
    return stored;
}

} // namespace

TEST(MovementGraph, ClimbOfAtMost121LinksBothWaysHigherOnlyDownwards)
{
    const struct {
        float low, high;
        int up, down;
    } cases[] = {
        {0.0f, 1.2f, 1, 1}, {0.0f, 1.21f, 1, 1}, {0.0f, 1.22f, 0, 1}, {0.0f, 1.8f, 0, 1}, {3.0f, 3.0f, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.high);
        Map map(2, 1);
        map.heights = {c.low, c.high};
        MovementGraph g = map.Build();
        EXPECT_EQ(g.GetWeight(0, 1), c.up);
        EXPECT_EQ(g.GetWeight(1, 0), c.down);
    }
}

TEST(MovementGraph, OnlyFourNeighboursAndNeverIntoAnEmptyCell)
{
    Map map(3, 3);
    map.occupied[map.Node(2, 1)] = 0;
    map.jumps = {{0, 1, 2, 1}};
    MovementGraph g = map.Build();
    EXPECT_EQ(g.GetWeight(map.Node(0, 0), map.Node(1, 1)), 0);   // diagonal
    EXPECT_EQ(g.GetWeight(map.Node(1, 1), map.Node(2, 1)), 0);   // no tile
    EXPECT_EQ(g.GetWeight(map.Node(0, 1), map.Node(2, 1)), 2);   // the jump is in the graph...
    int32_t length = 0;
    EXPECT_EQ(Path(g, map.Node(0, 1), map.Node(2, 1), length), (std::vector<int32_t> {-1}));   // ...but never taken
    EXPECT_EQ(length, -1);
}

TEST(MovementGraph, JumpIsOneWayWeighsTwoAndKeepsItsEarlierTie)
{
    Map map(6, 5);
    map.jumps = {{2, 2, 4, 2}};
    MovementGraph g = map.Build();
    EXPECT_EQ(g.GetWeight(map.Node(2, 2), map.Node(4, 2)), 2);
    EXPECT_EQ(g.GetWeight(map.Node(4, 2), map.Node(2, 2)), 0);
    int32_t length = 0;
    // The jump reaches (4, 2) at weight 2 first; the walk through (3, 2) ties and does not replace it.
    EXPECT_EQ(Path(g, map.Node(2, 2), map.Node(4, 2), length), (std::vector<int32_t> {map.Node(4, 2), -1}));
    EXPECT_EQ(length, 0);
}

TEST(MovementGraph, JumpReplacesAStepBetweenNeighbours)
{
    Map map(2, 1);
    map.jumps = {{0, 0, 1, 0}};
    MovementGraph g = map.Build();
    EXPECT_EQ(g.GetWeight(0, 1), 2);
    EXPECT_EQ(g.GetWeight(1, 0), 1);
}

TEST(MovementGraph, PathsStoreDestinationThenPredecessors)
{
    Map map(4, 1);
    MovementGraph g = map.Build();
    int32_t length = 0;
    EXPECT_EQ(Path(g, 0, 1, length), (std::vector<int32_t> {1, -1}));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Path(g, 0, 3, length), (std::vector<int32_t> {3, 2, 1, -1}));
    EXPECT_EQ(length, 2);
    EXPECT_EQ(Path(g, 2, 2, length), (std::vector<int32_t> {-1}));   // to oneself: no path
    EXPECT_EQ(length, -1);
    EXPECT_EQ(Path(g, 0, 99, length), (std::vector<int32_t> {-1}));   // outside the grid
    EXPECT_EQ(length, -1);
}

TEST(MovementGraph, EqualDistancesSettleTheHigherNodeFirst)
{
    // From (0, 0) to (1, 1): via (1, 0) = node 1 or via (0, 1) = node 3. Node 3 is settled first and
    // reaches (1, 1) first; node 1 only ties.
    Map map(3, 3);
    MovementGraph g = map.Build();
    int32_t length = 0;
    EXPECT_EQ(Path(g, 0, map.Node(1, 1), length), (std::vector<int32_t> {4, 3, -1}));
    // From (2, 2) to (1, 1): via node 7 or node 5; node 7 is settled first.
    EXPECT_EQ(Path(g, 8, 4, length), (std::vector<int32_t> {4, 7, -1}));
}

TEST(MovementGraph, StartCellNeedNotHoldATileAndCellChangesReachTheNextSearch)
{
    Map map(3, 1);
    map.occupied[0] = 0;
    map.heights = {0.0f, 0.0f, 0.0f};
    MovementGraph g;
    g.Resize(3, 1);
    g.SetCellOccupied(0, true);   // built with the start cell holding a tile...
    g.SetCellOccupied(1, true);
    g.SetCellOccupied(2, true);
    g.Build(map.heights, {});
    g.SetCellOccupied(0, false);   // ...which is then taken away without a rebuild
    int32_t length = 0;
    EXPECT_EQ(Path(g, 0, 2, length), (std::vector<int32_t> {2, 1, -1}));
    g.SetCellOccupied(1, false);
    EXPECT_EQ(Path(g, 0, 2, length), (std::vector<int32_t> {-1}));
}

TEST(MovementGraph, ConnectionsOutsideTheGridAreSkippedWithAnErrorLine)
{
    Map map(3, 3);
    // (3, 0) would alias node 3 = (0, 1) if it were indexed.
    map.jumps = {{0, 0, 3, 0}, {-1, 0, 1, 1}, {0, 0, 2, 2}};
    testing::internal::CaptureStdout();
    MovementGraph g = map.Build();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Skipping the jump connection from (0, 0) to (3, 0)"), std::string::npos) << out;
    EXPECT_NE(out.find("ERROR: Skipping the jump connection from (-1, 0) to (1, 1)"), std::string::npos) << out;
    EXPECT_EQ(g.GetWeight(0, 3), 1);   // the ordinary step, not a jump
    EXPECT_EQ(g.GetWeight(0, 8), 2);
}

TEST(MovementGraph, EmptyAndSingleCellGrids)
{
    MovementGraph g;
    g.Resize(0, 0);
    g.Build({}, {});
    int32_t length = 0;
    EXPECT_EQ(Path(g, 0, 0, length), (std::vector<int32_t> {-1}));
    g.Resize(1, 1);
    g.SetCellOccupied(0, true);
    g.Build({0.0f}, {});
    EXPECT_EQ(Path(g, 0, 0, length), (std::vector<int32_t> {-1}));
}

// The fast graph must give exactly the plain form's moves and paths, tie-breaks included.
TEST(MovementGraph, SameMovesAndPathsAsThePlainFormOnRandomMaps)
{
    std::mt19937 rng(20261213);
    const float levels[] = {0.0f, 0.0f, 0.0f, 0.6f, 1.2f, 1.21f, 1.22f, 1.8f, 2.4f, 3.6f};
    auto randomMap = [&](int w, int h) {
        Map map(w, h);
        for (size_t n = 0; n < map.occupied.size(); ++n) {
            map.occupied[n] = (rng() % 100) < 85 ? 1 : 0;
            map.heights[n] = levels[rng() % 10];
        }
        const int jumps = static_cast<int>(rng() % 6);
        for (int j = 0; j < jumps; ++j) {
            map.jumps.push_back({int32_t(rng() % w), int32_t(rng() % h), int32_t(rng() % w), int32_t(rng() % h)});
        }
        return map;
    };
    auto check = [&](const Map& map, MovementGraph& fast, const MovementGraphReference& plain, int from, int to) {
        std::vector<int32_t> a;
        std::vector<int32_t> b;
        int32_t la = 0;
        int32_t lb = 0;
        fast.FindPath(from, to, a, la);
        plain.FindPath(from, to, b, lb);
        ASSERT_EQ(la, lb) << "from " << from << " to " << to << " on " << map.width << "x" << map.height;
        for (int32_t i = 0; i <= la + 1 && i < static_cast<int32_t>(a.size()); ++i) {
            ASSERT_EQ(a[i], b[i]) << "entry " << i << " from " << from << " to " << to;
        }
        if (la < 0) {
            ASSERT_EQ(a[0], -1);
        }
    };

    // Small maps: every pair of nodes.
    for (int round = 0; round < 25; ++round) {
        const Map map = randomMap(1 + int(rng() % 7), 1 + int(rng() % 7));
        MovementGraph fast = map.Build();
        MovementGraphReference plain;
        plain.Build(map.width, map.height, map.occupied, map.heights, map.jumps);
        const int n = map.width * map.height;
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                ASSERT_EQ(fast.GetWeight(from, to), plain.GetWeight(from, to));
            }
        }
        for (int from = 0; from < n; ++from) {
            for (int to = 0; to < n; ++to) {
                check(map, fast, plain, from, to);
            }
        }
    }
    // Larger maps: random pairs, with the start changing between searches.
    for (int round = 0; round < 6; ++round) {
        const Map map = randomMap(10 + int(rng() % 8), 10 + int(rng() % 8));
        MovementGraph fast = map.Build();
        MovementGraphReference plain;
        plain.Build(map.width, map.height, map.occupied, map.heights, map.jumps);
        const int n = map.width * map.height;
        for (int k = 0; k < 60; ++k) {
            const int from = int(rng() % n);
            for (int j = 0; j < 4; ++j) {
                check(map, fast, plain, from, int(rng() % n));
            }
        }
    }
}
