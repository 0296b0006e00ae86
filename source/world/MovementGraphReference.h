#pragma once
// The movement graph in its plain form: a dense node x node matrix and a search that scans every
// node for the next one to settle. Slow (a search is quadratic in the node count) but written
// straight from the rules, so the fast graph of MovementGraph.h is checked and measured against it.

#include "world/MovementGraph.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class MovementGraphReference {
public:
    // occupied and heights are indexed by node (x + y * width).
    void Build(int32_t width, int32_t height, const std::vector<uint8_t>& occupied, const std::vector<float>& heights,
               const std::vector<GridConnection>& connections);

    int32_t GetWeight(int32_t from, int32_t to) const
    {
        return m_adjacency[static_cast<size_t>(from) * m_nodeCount + to];
    }

    // Same contract as MovementGraph::FindPath, for nodes inside the grid.
    void FindPath(int32_t fromNode, int32_t toNode, std::vector<int32_t>& path, int32_t& pathLength) const;

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_nodeCount = 0;
    std::vector<uint8_t> m_occupied;
    std::vector<int32_t> m_adjacency;
};
