/*
 * Builds the same steps and jumps as MovementGraph::Build, but in a dense node-by-node weight
 * matrix, and searches it by scanning every node each round for the next one to settle. It keeps
 * no state between searches: each FindPath allocates its own distance, visited and predecessor
 * arrays.
 */
#include "world/MovementGraphReference.h"

#include <cmath>

void MovementGraphReference::Build(int32_t width, int32_t height, const std::vector<uint8_t>& occupied,
                                   const std::vector<float>& heights, const std::vector<GridConnection>& connections)
{
    m_width = width;
    m_height = height;
    m_nodeCount = width * height;
    m_occupied = occupied;
    // One int per ordered node pair, 0 meaning no move; a 100 x 100 grid needs 10^8 entries.
    m_adjacency.assign(static_cast<size_t>(m_nodeCount) * m_nodeCount, 0);

    static const int kNeighbourX[4] = {-1, 0, 1, 0};
    static const int kNeighbourY[4] = {0, -1, 0, 1};
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            const int32_t t = x + y * width;
            if (!occupied[t]) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const int32_t nx = x + kNeighbourX[k];
                const int32_t ny = y + kNeighbourY[k];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height) {
                    continue;
                }
                const int32_t n = nx + ny * width;
                if (!occupied[n]) {
                    continue;
                }
                if (std::fabs(heights[t] - heights[n]) <= MovementGraph::kMaxClimb) {
                    m_adjacency[static_cast<size_t>(t) * m_nodeCount + n] = 1;
                }
                if (heights[n] >= heights[t]) {
                    m_adjacency[static_cast<size_t>(n) * m_nodeCount + t] = 1;
                }
            }
        }
    }
    for (const GridConnection& c : connections) {
        if (c.fromX < 0 || c.fromY < 0 || c.toX < 0 || c.toY < 0 || c.fromX >= width || c.toX >= width ||
            c.fromY >= height || c.toY >= height) {
            // Connections outside the grid are skipped without an error line.
            continue;
        }
        const int32_t from = c.fromX + c.fromY * width;
        const int32_t to = c.toX + c.toY * width;
        // Written after the steps, so a jump replaces a step between the same nodes, as SetMove
        // does.
        m_adjacency[static_cast<size_t>(from) * m_nodeCount + to] = 2;
    }
}

void MovementGraphReference::FindPath(int32_t fromNode, int32_t toNode, std::vector<int32_t>& path,
                                      int32_t& pathLength) const
{
    const int32_t n = m_nodeCount;
    std::vector<int32_t> distance(n, MovementGraph::kUnreached);
    std::vector<uint8_t> visited(n, 0);
    std::vector<int32_t> previous(n, -1);
    // Unlike MovementGraph::FindPath, path is always reallocated and zero-filled.
    path.assign(n > 0 ? n : 1, 0);
    distance[fromNode] = 0;

    // n - 1 rounds are enough: the last unsettled node could only relax nodes that are already
    // settled.
    for (int32_t round = 0; round < n - 1; ++round) {
        int32_t best = MovementGraph::kUnreached;
        int32_t pos = 0;
        for (int32_t i = 0; i < n; ++i) {
            // "<=" keeps the highest-numbered unvisited node among the smallest distances. When
            // every remaining node is unreached, it still picks one, and the check below skips
            // relaxing from it.
            if (!visited[i] && distance[i] <= best) {
                best = distance[i];
                pos = i;
            }
        }
        visited[pos] = 1;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t w = m_adjacency[static_cast<size_t>(pos) * n + j];
            if (visited[j] || w == 0 || !m_occupied[(j % m_width) + (j / m_width) * m_width]) {
                continue;
            }
            // Testing for kUnreached first keeps distance[pos] + w from overflowing.
            if (distance[pos] != MovementGraph::kUnreached && distance[pos] + w < distance[j]) {
                distance[j] = distance[pos] + w;
                previous[j] = pos;
            }
        }
    }

    if (previous[toNode] == -1) {
        path[0] = -1;
        pathLength = -1;
        return;
    }
    int32_t index = 0;
    for (int32_t node = previous[toNode]; node != fromNode; node = previous[node]) {
        path[++index] = node;
    }
    path[index + 1] = -1;
    pathLength = index;
    path[0] = toNode;
}
