// Trails: one pair per frame, the length limit, the taper and the fade of the ribbon, the triangles it
// adds to the renderer's solid list, shrinking away after the owner lets go; and the companion-path
// debug lines.
#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "render/TrailManager.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

namespace {

struct TrailFixture : testing::Test {
    Renderer renderer {800, 800, 0.1f, 10000.0f};
    TrailManager trails {&renderer};

    ~TrailFixture() override { renderer.ClearDebugBoxes(); }

    // One frame of a swing: the blade from (f, 0, 0) to (f, 1, 0).
    static void Feed(Trail* trail, int frames, int first = 0)
    {
        for (int f = first; f < first + frames; ++f) {
            trail->AddPointPair(glm::vec3(static_cast<float>(f), 0.0f, 0.0f), glm::vec3(static_cast<float>(f), 1.0f, 0.0f));
            // The update between frames.
            trail->addCooldown -= 0.016f;
        }
    }
};

} // namespace

TEST_F(TrailFixture, FullSwingTapersFromAPointToFullWidthAndFadesIn)
{
    Trail* swing = trails.CreateTrail(50, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    Feed(swing, 60);
    ASSERT_EQ(swing->edgeA.size(), 49u);
    ASSERT_EQ(swing->edgeB.size(), 49u);
    EXPECT_FLOAT_EQ(swing->edgeA.front().x, 11.0f);   // the oldest eleven pairs were dropped
    EXPECT_FLOAT_EQ(swing->edgeA.back().x, 59.0f);

    trails.Render();
    const std::vector<DebugTriangle*>& out = renderer.m_debugTriangles;
    ASSERT_EQ(out.size(), 4u * 48u);
    // Oldest segment: its first pair has collapsed to the blade's middle.
    const DebugTriangle& oldest = *out[0];
    EXPECT_EQ(oldest.corners[0], glm::vec3(11.0f, 0.5f, 0.0f));
    EXPECT_EQ(oldest.corners[1], glm::vec3(11.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(oldest.colours[0].a, 0.25f);
    EXPECT_FLOAT_EQ(oldest.colours[0].r, 0.2f);
    // Newest segment: its newest pair at full width, alpha 47/48 + 0.25.
    const DebugTriangle& newest = *out[4 * 47 + 1];   // (b'47, b'48, a'48)
    EXPECT_EQ(newest.corners[1], glm::vec3(59.0f, 1.0f, 0.0f));
    EXPECT_EQ(newest.corners[2], glm::vec3(59.0f, 0.0f, 0.0f));
    for (const glm::vec4& colour : newest.colours) {
        EXPECT_FLOAT_EQ(colour.a, 47.0f / 48.0f + 0.25f);
    }
}

TEST_F(TrailFixture, EachSegmentShowsFromBothSides)
{
    Trail* trail = trails.CreateTrail(45, glm::vec4(1.0f));
    Feed(trail, 3);
    trails.Render();
    ASSERT_EQ(renderer.m_debugTriangles.size(), 8u);
    auto normal = [&](size_t i) {
        const DebugTriangle& t = *renderer.m_debugTriangles[i];
        return glm::normalize(glm::cross(t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]));
    };
    // The second segment (the first narrows to a point at its old end).
    const glm::vec3 front = normal(4);
    EXPECT_NEAR(glm::dot(front, normal(5)), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(front, normal(6)), -1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(front, normal(7)), -1.0f, 1e-5f);
}

TEST_F(TrailFixture, TriangleCountFollowsThePairs)
{
    const struct {
        int pairs;
        size_t triangles;
    } cases[] = {{0, 0}, {1, 0}, {2, 4}, {10, 36}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        renderer.ClearDebugBoxes();
        TrailManager own(&renderer);
        Feed(own.CreateTrail(50, glm::vec4(1.0f)), c.pairs);
        own.Render();
        EXPECT_EQ(renderer.m_debugTriangles.size(), c.triangles);
    }
}

TEST_F(TrailFixture, SecondPairOfAFrameMovesTheFirst)
{
    Trail* trail = trails.CreateTrail(50, glm::vec4(1.0f));
    trail->AddPointPair(glm::vec3(0.0f), glm::vec3(1.0f));
    trail->AddPointPair(glm::vec3(2.0f), glm::vec3(3.0f));
    ASSERT_EQ(trail->edgeA.size(), 1u);
    EXPECT_EQ(trail->edgeA.back(), glm::vec3(2.0f));
    EXPECT_EQ(trail->edgeB.back(), glm::vec3(3.0f));
    trails.Update(0.016f);
    trail->AddPointPair(glm::vec3(4.0f), glm::vec3(5.0f));
    EXPECT_EQ(trail->edgeA.size(), 2u);
}

TEST_F(TrailFixture, FinishingTrailShrinksAPairAnUpdateThenGoes)
{
    Trail* finishing = trails.CreateTrail(50, glm::vec4(1.0f));
    Trail* held = trails.CreateTrail(45, glm::vec4(1.0f));
    Feed(finishing, 10);
    Feed(held, 3);
    finishing->finishing = true;
    for (int update = 1; update <= 10; ++update) {
        trails.Update(0.016f);
        ASSERT_EQ(trails.GetTrails().size(), 2u);
        EXPECT_EQ(finishing->edgeA.size(), static_cast<size_t>(10 - update));
    }
    trails.Update(0.016f);
    ASSERT_EQ(trails.GetTrails().size(), 1u);
    EXPECT_EQ(trails.GetTrails()[0].get(), held);
    EXPECT_EQ(held->edgeA.size(), 3u);
}

TEST_F(TrailFixture, CompanionPathPostsAndTargetLine)
{
    std::vector<DebugLine*> lines;
    AppendCompanionPathLines(lines, {glm::vec3(1.0f, 0.0f, 2.0f), glm::vec3(3.0f, 0.5f, 4.0f)},
                             glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(5.0f, 0.25f, 5.0f));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1]->start, glm::vec3(3.0f, 0.5f, 4.0f));
    EXPECT_EQ(lines[1]->end, glm::vec3(3.0f, 1.5f, 4.0f));
    EXPECT_EQ(lines[1]->startColour, glm::vec4(1.0f, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(lines[2]->start, glm::vec3(0.0f, 1.25f, 0.0f));
    EXPECT_EQ(lines[2]->end, glm::vec3(5.0f, 1.25f, 5.0f));
    EXPECT_EQ(lines[2]->endColour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    for (DebugLine* line : lines) {
        delete line;
    }
}
