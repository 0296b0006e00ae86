// Greedy face merging: counts, quad extents, winding, that counting matches building, and that the
// bit-mask mesher gives exactly what the plain cell-by-cell mesher gives.
#include "render/ModelMesh.h"
#include "render/ModelMeshReference.h"
#include "render/QbtFile.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

QbtMatrix MakeMatrix(glm::uvec3 size)
{
    QbtMatrix m;
    m.size = size;
    m.colours.assign(m.CellCount(), 0);
    m.masks.assign(m.CellCount(), 0);
    return m;
}

void SetCell(QbtMatrix& m, uint32_t x, uint32_t y, uint32_t z, uint32_t colour, uint32_t mask)
{
    m.colours.Mutable()[m.CellIndex(x, y, z)] = colour;
    m.masks.Mutable()[m.CellIndex(x, y, z)] = mask;
}

void Mesh(QbtMatrix& m)
{
    CountMatrixFaces(m);
    BuildMatrixMesh(m);
}

glm::vec3 Position(const QbtMatrix& m, uint32_t vertex)
{
    const float* f = &m.vertices[vertex * kQbtVertexFloats];
    return {f[0], f[1], f[2]};
}

glm::vec3 Normal(const QbtMatrix& m, uint32_t vertex)
{
    const float* f = &m.vertices[vertex * kQbtVertexFloats + 7];
    return {f[0], f[1], f[2]};
}

// Quads keyed by their normal.
std::map<std::tuple<int, int, int>, int> QuadsByNormal(const QbtMatrix& m)
{
    std::map<std::tuple<int, int, int>, int> quads;
    for (uint32_t v = 0; v < m.vertexCount; v += 4) {
        const glm::vec3 n = Normal(m, v);
        ++quads[{int(n.x), int(n.y), int(n.z)}];
    }
    return quads;
}

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

} // namespace

TEST(ModelMesh, SingleCellCounts)
{
    const struct {
        uint32_t mask;
        uint32_t quads;
    } cases[] = {{0x7E, 6}, {0x01, 0}, {0x00, 0}, {0x03, 1}, {0x7F, 6}, {0x18, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        QbtMatrix m = MakeMatrix({1, 1, 1});
        SetCell(m, 0, 0, 0, kRed, c.mask);
        Mesh(m);
        EXPECT_EQ(m.vertexCount, 4 * c.quads);
        EXPECT_EQ(m.triangleCount, 2 * c.quads);
        EXPECT_EQ(m.indexCount, 6 * c.quads);
        EXPECT_EQ(m.vertices.size(), 4 * c.quads * kQbtVertexFloats);
        EXPECT_EQ(m.indices.size(), 6 * c.quads);
    }
}

TEST(ModelMesh, MaskThreeGivesOnlyThePlusXFace)
{
    QbtMatrix m = MakeMatrix({1, 1, 1});
    SetCell(m, 0, 0, 0, 0xFF336699u, 0x03);
    Mesh(m);
    ASSERT_EQ(m.vertexCount, 4u);
    const glm::vec3 expected[4] = {{0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {0.5f, 0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
    for (uint32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(Position(m, v), expected[v]);
        EXPECT_EQ(Normal(m, v), glm::vec3(1, 0, 0));
        const float* f = &m.vertices[v * kQbtVertexFloats];
        EXPECT_FLOAT_EQ(f[3], 0x99 / 255.0f);   // red is the low byte
        EXPECT_FLOAT_EQ(f[4], 0x66 / 255.0f);
        EXPECT_FLOAT_EQ(f[5], 0x33 / 255.0f);
        EXPECT_FLOAT_EQ(f[6], 1.0f);
        EXPECT_EQ(glm::vec3(f[10], f[11], f[12]), expected[v] * 2.0f);   // corners
    }
    EXPECT_EQ(m.indices, (std::vector<uint32_t> {0, 2, 1, 1, 2, 3}));
}

TEST(ModelMesh, EveryTriangleFacesOutward)
{
    QbtMatrix m = MakeMatrix({1, 1, 1});
    SetCell(m, 0, 0, 0, kRed, 0x7E);
    Mesh(m);
    ASSERT_EQ(m.indexCount, 36u);
    for (uint32_t t = 0; t < m.indexCount; t += 3) {
        const glm::vec3 a = Position(m, m.indices[t]);
        const glm::vec3 b = Position(m, m.indices[t + 1]);
        const glm::vec3 c = Position(m, m.indices[t + 2]);
        // Counter-clockwise seen from outside: the winding normal points along the face normal.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), Normal(m, m.indices[t])), 0.0f) << "triangle " << t / 3;
    }
}

TEST(ModelMesh, TwoCellsMergeOnlyWhenTheColourMatches)
{
    for (const bool sameColour : {true, false}) {
        SCOPED_TRACE(sameColour);
        QbtMatrix m = MakeMatrix({2, 1, 1});
        SetCell(m, 0, 0, 0, kRed, 0x7C);
        SetCell(m, 1, 0, 0, sameColour ? kRed : kBlue, 0x7A);
        Mesh(m);
        EXPECT_EQ(m.vertexCount / 4, sameColour ? 6u : 10u);
        if (sameColour) {
            // The merged -z quad spans both cells.
            EXPECT_EQ(Position(m, 0), glm::vec3(-0.5f, -0.5f, -0.5f));
            EXPECT_EQ(Position(m, 1), glm::vec3(1.5f, -0.5f, -0.5f));
            auto quads = QuadsByNormal(m);
            EXPECT_EQ(quads[std::make_tuple(-1, 0, 0)], 1);
            EXPECT_EQ(quads[std::make_tuple(1, 0, 0)], 1);
        }
    }
}

TEST(ModelMesh, FlatPlateIsOneQuadPerSide)
{
    QbtMatrix m = MakeMatrix({4, 1, 4});
    for (uint32_t x = 0; x < 4; ++x) {
        for (uint32_t z = 0; z < 4; ++z) {
            SetCell(m, x, 0, z, kRed, 0x18);
        }
    }
    Mesh(m);
    ASSERT_EQ(m.vertexCount, 8u);
    for (uint32_t v = 0; v < 8; ++v) {
        const glm::vec3 p = Position(m, v);
        EXPECT_TRUE(p.x == -0.5f || p.x == 3.5f) << p.x;
        EXPECT_TRUE(p.z == -0.5f || p.z == 3.5f) << p.z;
    }
    EXPECT_EQ(Normal(m, 0), glm::vec3(0, 1, 0));
    EXPECT_EQ(Normal(m, 4), glm::vec3(0, -1, 0));
}

TEST(ModelMesh, LShapeSplitsIntoTwoQuads)
{
    // Top faces of an L: row z = 0 is three cells wide, row z = 1 only one.
    QbtMatrix m = MakeMatrix({3, 1, 2});
    SetCell(m, 0, 0, 0, kRed, 0x08);
    SetCell(m, 1, 0, 0, kRed, 0x08);
    SetCell(m, 2, 0, 0, kRed, 0x08);
    SetCell(m, 0, 0, 1, kRed, 0x08);
    Mesh(m);
    EXPECT_EQ(m.vertexCount, 8u);
}

TEST(ModelMesh, CoveredFacesStillComeFromTheMask)
{
    // Two cells side by side whose touching faces are flagged exposed anyway.
    QbtMatrix m = MakeMatrix({2, 1, 1});
    SetCell(m, 0, 0, 0, kRed, 0x02);
    SetCell(m, 1, 0, 0, kRed, 0x04);
    Mesh(m);
    EXPECT_EQ(m.vertexCount, 8u);
}

TEST(ModelMesh, EmptyMatrixHasNoMesh)
{
    QbtMatrix m = MakeMatrix({0, 4, 4});
    Mesh(m);
    EXPECT_EQ(m.vertexCount, 0u);
    EXPECT_TRUE(m.vertices.empty());
}

// Random cells: counting matches building, every index is in range, every vertex lies on the grid,
// and the merged quads cover exactly the exposed faces, each once.
TEST(ModelMesh, RandomMatricesCountWhatTheyBuildAndCoverEveryFace)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 300; ++round) {
        const glm::uvec3 size(1 + random() % 6, 1 + random() % 6, 1 + random() % 6);
        QbtMatrix m = MakeMatrix(size);
        const uint32_t palette[3] = {kRed, kBlue, 0xFF00FF00u};
        uint64_t exposedFaces = 0;
        auto& masks = m.masks.Mutable();
        auto& colours = m.colours.Mutable();
        for (size_t i = 0; i < m.CellCount(); ++i) {
            const uint32_t mask = random() % 4 == 0 ? 0 : (random() % 2 ? 0x7F : (random() & 0x7F));
            masks[i] = mask;
            colours[i] = mask ? palette[random() % (round % 2 ? 1 : 3)] : 0;
            if (mask > 1) {
                exposedFaces += __builtin_popcount(mask & 0x7E);
            }
        }
        SCOPED_TRACE(round);
        CountMatrixFaces(m);
        const uint32_t counted[3] = {m.vertexCount, m.triangleCount, m.indexCount};
        BuildMatrixMesh(m);
        ASSERT_EQ(m.vertices.size(), counted[0] * static_cast<size_t>(kQbtVertexFloats));
        ASSERT_EQ(m.indices.size(), counted[2]);
        EXPECT_EQ(m.vertexCount, counted[0]);
        EXPECT_EQ(m.triangleCount, counted[1]);
        for (uint32_t index : m.indices) {
            ASSERT_LT(index, m.vertexCount);
        }

        uint64_t coveredFaces = 0;
        for (uint32_t v = 0; v < m.vertexCount; v += 4) {
            const glm::vec3 lo = glm::min(Position(m, v), Position(m, v + 3));
            const glm::vec3 hi = glm::max(Position(m, v), Position(m, v + 3));
            const glm::vec3 extent = hi - lo;
            const glm::vec3 n = glm::abs(Normal(m, v));
            EXPECT_EQ(glm::dot(extent, n), 0.0f);   // flat along its normal
            EXPECT_GE(lo.x, -0.5f);
            EXPECT_LE(hi.x, size.x - 0.5f);
            EXPECT_GE(lo.y, -0.5f);
            EXPECT_LE(hi.y, size.y - 0.5f);
            EXPECT_GE(lo.z, -0.5f);
            EXPECT_LE(hi.z, size.z - 0.5f);
            const glm::vec3 sides = extent + n;   // replace the flat axis by 1
            coveredFaces += static_cast<uint64_t>(sides.x * sides.y * sides.z + 0.5f);
        }
        EXPECT_EQ(coveredFaces, exposedFaces);
    }
}

// Random matrices of every size from 1 to 64 (and a few deeper than 64, which take the plain path),
// fill from empty to full, one to four colours, masks either from the neighbours (as files hold them)
// or random bits: the bit-mask merge finds the plain merge's quads in the same order, the built mesh
// is the plain build's byte for byte, and the count says what the build writes.
TEST(ModelMesh, BitMaskMesherMatchesThePlainMesher)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 120; ++round) {
        // Every side from 1 to 64 turns up, one long side at a time to keep the plain merge quick.
        glm::uvec3 size(1 + random() % 10, 1 + random() % 10, 1 + random() % 10);
        size[round % 3] = 1 + random() % 64;
        if (round == 0 || round == 1) {
            size = glm::uvec3(64, 64, 64);
        } else if (round == 2) {
            size = glm::uvec3(3 + random() % 4, 65 + random() % 30, 2 + random() % 4);
        } else if (round == 3) {
            size = glm::uvec3(2 + random() % 4, 3, 65 + random() % 30);
        }
        const int fill = static_cast<int>(random() % 101);
        const int colourCount = 1 + static_cast<int>(random() % 4);
        const bool fromNeighbours = round % 2 == 0;
        QbtMatrix m = MakeMatrix(size);
        auto& colours = m.colours.Mutable();
        auto& masks = m.masks.Mutable();
        for (size_t i = 0; i < m.CellCount(); ++i) {
            const bool solid = static_cast<int>(random() % 100) < fill;
            colours[i] = solid ? 0xFF000000u | 0x2F5A17u * (1 + random() % colourCount) : 0;
            masks[i] = solid ? (random() % 5 == 0 ? 1u : random() & 0x7F) : 0;
        }
        if (fromNeighbours) {
            for (uint32_t z = 0; z < size.z; ++z) {
                for (uint32_t y = 0; y < size.y; ++y) {
                    for (uint32_t x = 0; x < size.x; ++x) {
                        const size_t i = m.CellIndex(x, y, z);
                        auto empty = [&](int dx, int dy, int dz) {
                            const int px = static_cast<int>(x) + dx, py = static_cast<int>(y) + dy,
                                      pz = static_cast<int>(z) + dz;
                            if (px < 0 || py < 0 || pz < 0 || px >= static_cast<int>(size.x)
                                || py >= static_cast<int>(size.y) || pz >= static_cast<int>(size.z)) {
                                return true;
                            }
                            return colours[m.CellIndex(px, py, pz)] == 0;
                        };
                        masks[i] = colours[i] == 0 ? 0
                                 : 1u | (empty(1, 0, 0) ? 0x02u : 0) | (empty(-1, 0, 0) ? 0x04u : 0)
                                       | (empty(0, 1, 0) ? 0x08u : 0) | (empty(0, -1, 0) ? 0x10u : 0)
                                       | (empty(0, 0, -1) ? 0x20u : 0) | (empty(0, 0, 1) ? 0x40u : 0);
                    }
                }
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << size.x << " x " << size.y << " x " << size.z
                                        << ", fill " << fill << " %, " << colourCount << " colours");

        std::vector<QbtMeshQuad> fast, plain;
        MergeMatrixFaces(m, fast);
        MergeMatrixFacesReference(m, plain);
        ASSERT_EQ(fast, plain);

        QbtMatrix reference = m;
        BuildMatrixMeshReference(reference);
        CountMatrixFaces(m);
        const uint32_t counted[3] = {m.vertexCount, m.triangleCount, m.indexCount};
        BuildMatrixMesh(m);
        EXPECT_EQ(counted[0], m.vertices.size() / kQbtVertexFloats);
        EXPECT_EQ(counted[1] * 3, m.indices.size());
        EXPECT_EQ(counted[2], m.indices.size());
        ASSERT_EQ(m.vertices.size(), reference.vertices.size());
        EXPECT_TRUE(std::equal(m.vertices.begin(), m.vertices.end(), reference.vertices.begin()));
        EXPECT_TRUE(m.indices == reference.indices);
    }
}

// A build after the cells changed, with no count in between, merges the new cells: the counts are
// what it writes, not what the stale count said.
TEST(ModelMesh, BuildAfterAChangeWithoutACountMeshesTheNewCells)
{
    QbtMatrix m = MakeMatrix({2, 1, 1});
    SetCell(m, 0, 0, 0, kRed, 0x7C);
    SetCell(m, 1, 0, 0, kBlue, 0x7A);
    CountMatrixFaces(m);
    EXPECT_EQ(m.vertexCount, 40u);   // two colours: 10 quads
    SetCell(m, 1, 0, 0, kRed, 0x7A);
    BuildMatrixMesh(m);
    EXPECT_EQ(m.vertexCount, 24u);   // one colour: 6 quads
    EXPECT_EQ(m.vertices.size(), 24u * kQbtVertexFloats);
    EXPECT_EQ(m.indexCount, 36u);
}
