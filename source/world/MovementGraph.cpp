/*
 * Implements the movement graph as one move list per node, plus a cached Dijkstra search tree for
 * the last start node. Resize sizes every per-node array; SetCellOccupied and Build fill occupancy
 * and moves; FindPath calls Search only when the cached start differs. Build and every real
 * occupancy change drop the cached tree. The heap holds packed 64-bit keys with lazy deletion: an
 * entry made stale by a shorter one stays in the heap and is skipped when popped.
 */
#include "world/MovementGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

void MovementGraph::Resize(int32_t width, int32_t height)
{
    // A negative size is clamped to 0, giving a node count of 0 and empty arrays.
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    const size_t count = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
    m_occupied.assign(count, 0);
    m_moves.assign(count, {});
    m_distance.assign(count, kUnreached);
    m_previous.assign(count, -1);
    m_visited.assign(count, 0);
    m_heap.clear();
    m_searchSource = -1;
}

void MovementGraph::SetCellOccupied(int32_t node, bool occupied)
{
    if (node < 0 || node >= NodeCount()) {
        return;
    }
    const uint8_t value = occupied ? 1 : 0;
    // Only a real change drops the tree, so setting the same state again keeps the cached search.
    if (m_occupied[node] != value) {
        m_occupied[node] = value;
        m_searchSource = -1;
    }
}

bool MovementGraph::IsCellOccupied(int32_t node) const
{
    return node >= 0 && node < NodeCount() && m_occupied[node] != 0;
}

void MovementGraph::SetMove(int32_t from, int32_t to, int32_t weight)
{
    // Keeps one entry per destination: a later call only rewrites that entry's weight.
    std::vector<Move>& moves = m_moves[from];
    for (Move& m : moves) {
        if (m.to == to) {
            m.weight = weight;
            return;
        }
    }
    moves.push_back({to, weight});
}

void MovementGraph::Build(const std::vector<float>& heights, const std::vector<GridConnection>& connections)
{
    m_searchSource = -1;
    for (std::vector<Move>& moves : m_moves) {
        moves.clear();
    }
    const int32_t count = NodeCount();
    // Too few heights: the error is printed and the graph is left with no moves at all, since
    // every list was cleared above.
    if (static_cast<int32_t>(heights.size()) < count) {
        std::printf("ERROR: Movement graph built from %d heights for a grid of %d cells.\n",
                    static_cast<int>(heights.size()), static_cast<int>(count));
        return;
    }

    static const int kNeighbourX[4] = {-1, 0, 1, 0};
    static const int kNeighbourY[4] = {0, -1, 0, 1};
    for (int32_t x = 0; x < m_width; ++x) {
        for (int32_t y = 0; y < m_height; ++y) {
            const int32_t t = x + y * m_width;
            if (!m_occupied[t]) {
                continue;
            }
            const float ty = heights[t];
            for (int k = 0; k < 4; ++k) {
                const int32_t nx = x + kNeighbourX[k];
                const int32_t ny = y + kNeighbourY[k];
                if (!IsInside(nx, ny)) {
                    continue;
                }
                const int32_t n = nx + ny * m_width;
                if (!m_occupied[n]) {
                    continue;
                }
                const float nyHeight = heights[n];
                // Each occupied pair is seen from both cells. With heights 0 and 1, both
                // directions get a step. With heights 0 and 3, only the drop from 3 to 0 is set,
                // by the check below.
                if (std::fabs(ty - nyHeight) <= kMaxClimb) {
                    SetMove(t, n, 1);
                }
                if (nyHeight >= ty) {
                    SetMove(n, t, 1);
                }
            }
        }
    }

    for (const GridConnection& c : connections) {
        if (!IsInside(c.fromX, c.fromY) || !IsInside(c.toX, c.toY)) {
            std::printf("ERROR: Skipping the jump connection from (%d, %d) to (%d, %d): it names a cell outside "
                        "the %d x %d grid.\n",
                        c.fromX, c.fromY, c.toX, c.toY, m_width, m_height);
            continue;
        }
        // Jumps come after the steps, so SetMove turns an existing step between the same nodes
        // into weight 2.
        SetMove(c.fromX + c.fromY * m_width, c.toX + c.toY * m_width, 2);
    }
}

int32_t MovementGraph::GetWeight(int32_t from, int32_t to) const
{
    if (from < 0 || to < 0 || from >= NodeCount() || to >= NodeCount()) {
        return 0;
    }
    for (const Move& m : m_moves[from]) {
        if (m.to == to) {
            return m.weight;
        }
    }
    return 0;
}

// Heap key: smaller distance first, and on equal distance the higher node first.
static inline uint64_t SearchKey(int32_t distance, int32_t node)
{
    // The distance fills the high 32 bits, so keys order by distance first. The low bits hold
    // 0xFFFFFFFF minus the node, so at equal distance node 9 gets a smaller key than node 5 and
    // pops first. Pushed distances are never negative.
    return (static_cast<uint64_t>(static_cast<uint32_t>(distance)) << 32) |
           static_cast<uint64_t>(0xFFFFFFFFu - static_cast<uint32_t>(node));
}

void MovementGraph::Search(int32_t fromNode)
{
    const int32_t count = NodeCount();
    std::fill(m_distance.begin(), m_distance.end(), kUnreached);
    std::fill(m_previous.begin(), m_previous.end(), -1);
    std::fill(m_visited.begin(), m_visited.end(), 0);
    m_heap.clear();
    m_searchSource = fromNode;
    // With fewer than two nodes no tree is built, but every predecessor is -1, so FindPath reports
    // no path.
    if (count < 2) {
        return;
    }

    m_distance[fromNode] = 0;
    m_heap.push_back(SearchKey(0, fromNode));
    // The std heap functions build a max-heap; comparing with greater makes the smallest key pop
    // first.
    const std::greater<uint64_t> later;
    while (!m_heap.empty()) {
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        const uint64_t key = m_heap.back();
        m_heap.pop_back();
        const int32_t pos = static_cast<int32_t>(0xFFFFFFFFu - static_cast<uint32_t>(key & 0xFFFFFFFFu));
        const int32_t distance = static_cast<int32_t>(key >> 32);
        // A popped entry whose distance differs from the recorded one was superseded by a shorter
        // push.
        if (m_visited[pos] || distance != m_distance[pos]) {
            continue;   // settled already, or superseded by a shorter entry
        }
        m_visited[pos] = 1;
        for (const Move& m : m_moves[pos]) {
            const int32_t j = m.to;
            // Occupancy is read here, so a cell cleared after Build is not entered even though its
            // moves remain.
            if (m_visited[j] || !m_occupied[j]) {
                continue;
            }
            const int32_t candidate = distance + m.weight;
            // A strict comparison keeps the first predecessor found on an equal distance.
            if (candidate < m_distance[j]) {
                m_distance[j] = candidate;
                m_previous[j] = pos;
                m_heap.push_back(SearchKey(candidate, j));
                std::push_heap(m_heap.begin(), m_heap.end(), later);
            }
        }
    }
}

void MovementGraph::FindPath(int32_t fromNode, int32_t toNode, std::vector<int32_t>& path, int32_t& pathLength)
{
    const int32_t count = NodeCount();
    const size_t pathSize = static_cast<size_t>(std::max(count, 1));
    // Reallocated only when the size differs, which is why entries after the closing -1 keep older
    // values.
    if (path.size() != pathSize) {
        path.assign(pathSize, -1);
    }
    if (fromNode < 0 || toNode < 0 || fromNode >= count || toNode >= count) {
        path[0] = -1;
        pathLength = -1;
        return;
    }
    if (m_searchSource != fromNode) {
        Search(fromNode);
    }
    // This also covers toNode equal to fromNode: the start is settled first and never relaxed, so
    // its predecessor stays -1.
    if (m_previous[toNode] == -1) {
        path[0] = -1;
        pathLength = -1;
        return;
    }
    // The chain has at most count - 1 stored nodes, so path always has room for the closing -1.
    int32_t index = 0;
    // Walks predecessors back to the start. For the chain 0→1→2→3 and toNode 3, it stores 2 then
    // 1, giving path {3, 2, 1, -1} and pathLength 2.
    for (int32_t node = m_previous[toNode]; node != fromNode; node = m_previous[node]) {
        path[++index] = node;
    }
    path[index + 1] = -1;
    pathLength = index;
    path[0] = toNode;
}
