#pragma once
// The directed movement graph over the cells of a grid and its shortest-path search. Plain data: no
// tiles, no GL. The tile manager feeds it which cells hold a tile and their heights.
//
// Nodes are numbered x + y * width. A step to a 4-neighbour weighs 1 and exists when the climb is at
// most 1.21 units (any drop is allowed); a hand-placed jump connection weighs 2, is one-way and
// replaces a step between the same two nodes. Cells without a tile are never entered.
//
// The graph keeps, per node, only its out-going moves (at most four steps plus its jumps). A search
// settles nodes in the order (distance, then the higher node first), which is the order of a plain
// scan over all nodes that keeps the last node with the smallest distance; a relaxation only
// replaces a predecessor on a strictly shorter distance. The search tree of the last start node is
// kept, so the battle's one search per candidate tile costs one search in all.

#include <cstdint>
#include <vector>

struct GridConnection {
    int32_t fromX;
    int32_t fromY;
    int32_t toX;
    int32_t toY;
};

class MovementGraph {
public:
    static constexpr int32_t kUnreached = 2147483647;
    // Largest climb of one step, in world units (heights are floats, and so is the comparison).
    static constexpr float kMaxClimb = 1.21f;

    // A new grid of empty cells and no moves.
    void Resize(int32_t width, int32_t height);
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t NodeCount() const { return m_width * m_height; }
    bool IsInside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Whether a cell holds a tile; the search reads this at search time.
    void SetCellOccupied(int32_t node, bool occupied);
    bool IsCellOccupied(int32_t node) const;

    // Recomputes every move from the cells' heights (indexed by node; read only for occupied cells)
    // and the jump connections. Connections naming a cell outside the grid are skipped with an error
    // line.
    void Build(const std::vector<float>& heights, const std::vector<GridConnection>& connections);

    // 0 no move, 1 a step, 2 a jump.
    int32_t GetWeight(int32_t from, int32_t to) const;

    // Shortest path from one node to another. path[0] is the destination, path[k] its k-th
    // predecessor, the start is not stored and -1 follows the last stored node; pathLength is the
    // number of stored nodes less one. No path (unreachable, the start itself, or a node outside the
    // grid): path[0] = -1 and pathLength = -1. path is sized to the node count (at least 1); entries
    // after the -1 are left as they were.
    void FindPath(int32_t fromNode, int32_t toNode, std::vector<int32_t>& path, int32_t& pathLength);

    // The search tree is dropped (the next search recomputes it).
    void InvalidateSearch() { m_searchSource = -1; }

private:
    struct Move {
        int32_t to;
        int32_t weight;
    };

    void SetMove(int32_t from, int32_t to, int32_t weight);
    void Search(int32_t fromNode);

    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint8_t> m_occupied;
    // Out-going moves of each node, one entry per destination.
    std::vector<std::vector<Move>> m_moves;

    // The search tree of m_searchSource (-1: none).
    int32_t m_searchSource = -1;
    std::vector<int32_t> m_distance;
    std::vector<int32_t> m_previous;
    std::vector<uint8_t> m_visited;
    std::vector<uint64_t> m_heap;
};
