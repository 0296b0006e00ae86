// Matrices, debug geometry, the screen transition and the backdrop tables: all without a GL context.
#include "game/TeskGame.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "render/Backdrops.h"
#include "render/DebugGeometry.h"
#include "render/GlLoader.h"
#include "render/RenderMatrices.h"
#include "render/Renderer.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The camera sits on +z at the given distance, looks at the origin and has y up. Forward is then
// -z.
Camera CameraLookingDownZ(float distance)
{
    Camera camera(nullptr);
    camera.LookAt(glm::vec3(0.0f, 0.0f, distance), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    return camera;
}

// The lists own raw pointers: each one is deleted, then the list is cleared so it can be reused.
template <typename T>
void FreeAll(std::vector<T*>& list)
{
    for (T* p : list) delete p;
    list.clear();
}

} // namespace

TEST(RenderMatrices, OrthographicViewSpansTheCameraDistance)
{
    // Distance 10 in an 800 x 800 window: 10 world units across each way.
    Renderer renderer(800, 800, 0.1f, 10000.0f);
    Camera camera(&renderer);
    camera.LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Zooming by the difference from the current distance brings it to exactly 10.
    camera.Zoom(10.0f - camera.m_distance);
    const glm::vec3 centre = camera.GetPointAlongForward();

    // Truncation may take a rounding error down by one pixel here; see the exact case below.
    const glm::vec3 mid = renderer.WorldToScreen(centre, camera);
    EXPECT_NEAR(mid.x, 400.0f, 1.0f);
    EXPECT_NEAR(mid.y, 400.0f, 1.0f);
    EXPECT_EQ(mid.z, 0.0f);
    const Camera straight = CameraLookingDownZ(10.0f);
    EXPECT_EQ(renderer.WorldToScreen(straight.GetPointAlongForward(), straight), glm::vec3(400.0f, 400.0f, 0.0f));

    // 4.999 is just under half of the 10-unit width, so the point stays inside pixels 0 to 799.
    const glm::vec3 right = renderer.WorldToScreen(centre + 4.999f * camera.m_right, camera);
    const glm::vec3 left = renderer.WorldToScreen(centre - 4.999f * camera.m_right, camera);
    const glm::vec3 bottom = renderer.WorldToScreen(centre - 4.999f * camera.m_up, camera);
    EXPECT_NEAR(right.x, 799.0f, 1.0f);
    EXPECT_NEAR(left.x, 0.0f, 1.0f);
    EXPECT_NEAR(bottom.y, 0.0f, 1.0f); // y counts up from the bottom edge
    EXPECT_NEAR(right.y, 400.0f, 1.0f);

    const glm::mat4 projection = renderer.GetSceneProjection(camera);
    // An orthographic [0][0] is 2 / width, so 10 here means the view spans 10 units across.
    EXPECT_NEAR(2.0f / projection[0][0], 10.0f, 1e-4f);
    EXPECT_NEAR(2.0f / projection[1][1], 10.0f, 1e-4f);
}

TEST(RenderMatrices, PerspectiveFlagUsesFortyFiveRadians)
{
    Renderer renderer(800, 400, 0.1f, 10000.0f);
    bool perspective = true;
    renderer.m_perspective = &perspective;
    const Camera camera = CameraLookingDownZ(10.0f);
    const glm::mat4 projection = renderer.GetSceneProjection(camera);
    // 1 / [1][1] is tan(fovy / 2). With fovy = 45 radians, tan(22.5) ≈ 0.5578.
    EXPECT_NEAR(1.0f / projection[1][1], 0.5578517f, 1e-5f);
    // The ratio equals the aspect ratio, 800 / 400 = 2.
    EXPECT_NEAR(projection[1][1] / projection[0][0], 2.0f, 1e-5f);
}

TEST(RenderMatrices, ScreenToWorldFollowsTheCursorAlongForward)
{
    Renderer renderer(800, 600, 0.1f, 10000.0f);
    Camera camera(&renderer);
    camera.LookAt(glm::vec3(14.0f, 14.0f, 16.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // Depths 0 and 1 at the centre pixel of 800 x 600 give the near and far ends of the cursor
    // ray.
    const glm::vec3 nearPoint = renderer.ScreenToWorld(400, 300, 0.0f, camera);
    const glm::vec3 farPoint = renderer.ScreenToWorld(400, 300, 1.0f, camera);
    // The centre pixel lies on the camera's forward line through the eye.
    const glm::vec3 along = glm::normalize(farPoint - nearPoint);
    EXPECT_NEAR(glm::dot(along, camera.m_forward), 1.0f, 1e-4f);
    const glm::vec3 fromEye = nearPoint - camera.m_position;
    EXPECT_NEAR(glm::length(glm::cross(fromEye, camera.m_forward)), 0.0f, 1e-2f);

    // Window row 0 is the top here; a cursor higher up gives a point further along up.
    const glm::vec3 top = renderer.ScreenToWorld(400, 0, 0.0f, camera);
    EXPECT_GT(glm::dot(top - nearPoint, camera.m_up), 4.9f);
}

TEST(RenderMatrices, FlatPassMatrices)
{
    // The pixel projection maps the window's top-right pixel corner (800, 600) to device (1, 1).
    const glm::vec4 p = MakePixelProjection(800, 600) * MakePixelView() * glm::vec4(800.0f, 600.0f, 0.0f, 1.0f);
    EXPECT_NEAR(p.x / p.w, 1.0f, 1e-5f);
    EXPECT_NEAR(p.y / p.w, 1.0f, 1e-5f);
    // The overlay view leaves x and y unchanged.
    const glm::vec4 o = MakeOverlayView() * glm::vec4(-0.5f, 0.25f, 0.0f, 1.0f);
    EXPECT_NEAR(o.x, -0.5f, 1e-6f);
    EXPECT_NEAR(o.y, 0.25f, 1e-6f);
    // A half-extent of 5 maps x = 5 to 1 and y = -5 to -1.
    const glm::vec4 l = MakeLightProjection(5.0f) * glm::vec4(5.0f, -5.0f, -1.0f, 1.0f);
    EXPECT_NEAR(l.x, 1.0f, 1e-5f);
    EXPECT_NEAR(l.y, -1.0f, 1e-5f);
}

TEST(DebugGeometry, UnitWireBoxHasTwelveUnitEdgesFourPerAxis)
{
    std::vector<DebugLine*> lines;
    AppendWireBoxLines(lines, glm::vec3(0.0f), 1.0f, 1.0f, 1.0f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_EQ(lines.size(), 12u);
    int perAxis[3] = {0, 0, 0};
    for (const DebugLine* line : lines) {
        const glm::vec3 d = line->end - line->start;
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-6f);
        for (int a = 0; a < 3; ++a) {
            // Each unit edge lies along one axis, so exactly one component is larger than 0.5.
            if (std::fabs(d[a]) > 0.5f) ++perAxis[a];
        }
        EXPECT_EQ(line->startColour, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(line->endColour, line->startColour);
    }
    EXPECT_EQ(perAxis[0], 4);
    EXPECT_EQ(perAxis[1], 4);
    EXPECT_EQ(perAxis[2], 4);
    // Adding it again draws it twice.
    AppendWireBoxLines(lines, glm::vec3(0.0f), 1.0f, 1.0f, 1.0f, glm::vec4(1.0f));
    // 24 lines of 2 vertices each give 48.
    EXPECT_EQ(BuildLineMesh(lines).VertexCount(), 48);
    FreeAll(lines);
    // FreeAll empties the list, and an empty list yields a mesh with no indices.
    EXPECT_TRUE(BuildLineMesh(lines).indices.empty());
}

TEST(DebugGeometry, SolidBoxFacesPointOutwardAndQuadIsTheTop)
{
    std::vector<DebugTriangle*> triangles;
    const glm::vec3 centre(1.0f, 2.0f, 3.0f);
    AppendBoxTriangles(triangles, centre, 2.0f, 2.0f, 2.0f, glm::vec4(1.0f));
    ASSERT_EQ(triangles.size(), 12u);
    for (const DebugTriangle* t : triangles) {
        // The cross product of two edges gives the winding normal, which should point away from
        // the centre.
        const glm::vec3 normal = glm::cross(t->corners[1] - t->corners[0], t->corners[2] - t->corners[0]);
        const glm::vec3 middle = (t->corners[0] + t->corners[1] + t->corners[2]) / 3.0f;
        EXPECT_GT(glm::dot(normal, middle - centre), 0.0f); // counter-clockwise seen from outside
    }
    FreeAll(triangles);

    // With height 2 centred on y = 0, the top lies at y = 1, and both triangles sit there.
    AppendQuadTriangles(triangles, glm::vec3(0.0f), 1.0f, 2.0f, 1.0f, glm::vec4(1.0f));
    ASSERT_EQ(triangles.size(), 2u);
    for (const DebugTriangle* t : triangles) {
        for (const glm::vec3& c : t->corners) EXPECT_FLOAT_EQ(c.y, 1.0f);
    }
    FreeAll(triangles);
}

TEST(DebugGeometry, ScreenRectanglesInDeviceCoordinates)
{
    std::vector<ScreenRect*> rects;
    const glm::vec4 bottomLeft(1.0f, 0.0f, 0.0f, 1.0f);
    const glm::vec4 other(0.0f, 0.0f, 1.0f, 1.0f);
    // Each rectangle is given as pixel corners x0, y0, x1, y1, followed by four corner colours.
    // Only the (x0, y0) corner of the first rectangle is red.
    rects.push_back(new ScreenRect {0.0f, 0.0f, 800.0f, 600.0f, bottomLeft, other, other, other});
    rects.push_back(new ScreenRect {200.0f, 150.0f, 600.0f, 450.0f, other, other, other, other});
    const ColouredMesh mesh = BuildScreenRectMesh(rects, 800, 600);
    // Four vertices per rectangle, each of 7 floats: position x, y, z and colour r, g, b, a.
    ASSERT_EQ(mesh.VertexCount(), 8);
    // Vertex 3 is (x0, y0) with the (x0, y0) colour: the bottom-left corner of the window.
    const float* v3 = &mesh.vertices[3 * 7];
    EXPECT_FLOAT_EQ(v3[0], -1.0f);
    EXPECT_FLOAT_EQ(v3[1], -1.0f);
    // Red 1 and blue 0 show that the (x0, y0) colour went to this vertex.
    EXPECT_FLOAT_EQ(v3[3], 1.0f);
    EXPECT_FLOAT_EQ(v3[5], 0.0f);
    const std::vector<uint32_t> second(mesh.indices.begin() + 6, mesh.indices.end());
    // The second rectangle's indices are its own corners shifted by 4.
    EXPECT_EQ(second, (std::vector<uint32_t> {4, 6, 5, 6, 4, 7}));
    // Vertex 4 is (200, 450) in pixels: 200 / 800 * 2 - 1 = -0.5 and 450 / 600 * 2 - 1 = 0.5.
    EXPECT_FLOAT_EQ(mesh.vertices[4 * 7 + 0], -0.5f);
    EXPECT_FLOAT_EQ(mesh.vertices[4 * 7 + 1], 0.5f);
    FreeAll(rects);
}

TEST(ScreenTransition, EmptyAtZeroAndFullAtOnePointTwo)
{
    // An 800 x 800 window gives a 20 x 20 grid of cells, 4 vertices each.
    const ColouredMesh none = BuildScreenTransition(0.0f, 800, 800);
    ASSERT_EQ(none.VertexCount(), 20 * 20 * 4);
    for (int v = 0; v < none.VertexCount(); ++v) {
        EXPECT_EQ(none.vertices[v * 7 + 6], 0.0f); // alpha 0: nothing shows
    }

    const ColouredMesh full = BuildScreenTransition(1.2f, 800, 800);
    ASSERT_EQ(full.VertexCount(), 20 * 20 * 4);
    // Row height in device units: 40 pixels out of 800, times 2, is 0.1.
    const float r = 40.0f / 800.0f * 2.0f;
    for (int cell = 0; cell < 400; ++cell) {
        const int i = cell / 20;
        const int j = cell % 20;
        // 28 floats per cell, 4 vertices of 7 floats each. Float 14 starts the opposite corner.
        const float* v = &full.vertices[cell * 28];
        SCOPED_TRACE(cell);
        EXPECT_NEAR(v[3], 0.31f, 1e-6f);
        EXPECT_NEAR(v[4], 0.15f, 1e-6f);
        EXPECT_NEAR(v[5], 0.03f, 1e-6f);
        EXPECT_NEAR(v[6], 0.75f, 1e-6f);
        // The square fills its whole cell.
        EXPECT_NEAR(v[0], i * 0.1f - 1.0f, 1e-5f);
        EXPECT_NEAR(v[1], 1.0f - j * r, 1e-5f);
        EXPECT_NEAR(full.vertices[cell * 28 + 14], i * 0.1f - 0.9f, 1e-5f);
        EXPECT_NEAR(full.vertices[cell * 28 + 15], 1.0f - (j + 1) * r, 1e-5f);
    }
}

TEST(ScreenTransition, CentreCellStartsFirstAndTallWindowsGetMoreRows)
{
    // 800 x 800: rows 20, h 10; the cell (10, 10) has no delay.
    const ColouredMesh early = BuildScreenTransition(0.05f, 800, 800);
    // With a 20 x 20 grid, cell index 10 * 20 + 10 is the middle cell.
    const int centre = 10 * 20 + 10;
    EXPECT_GT(early.vertices[centre * 28 + 6], 0.0f);
    EXPECT_EQ(early.vertices[0 * 28 + 6], 0.0f); // a corner cell has not started

    const ColouredMesh tall = BuildScreenTransition(1.0f, 400, 900);
    // 400 pixels across gives 20 columns, and 900 down gives 45 rows.
    EXPECT_EQ(tall.VertexCount(), 20 * 45 * 4); // ceil(900 / 20) rows
    // A full cell is square in pixels: 20 x 20.
    const ColouredMesh tallFull = BuildScreenTransition(5.0f, 400, 900);
    const float* v = &tallFull.vertices[0];
    // Device widths times half the window size give pixels: 0.1 * 200 = 20.
    EXPECT_NEAR((tallFull.vertices[14] - v[0]) * 200.0f, 20.0f, 1e-3f);
    EXPECT_NEAR((v[1] - tallFull.vertices[15]) * 450.0f, 20.0f, 1e-3f);
}

TEST(Backgrounds, StripesGradientAndTwoTone)
{
    const ColouredMesh band0 = BuildStripedBand(0, true, true);
    // Top-left corner: band colour; bottom-left: black. Column 0 spans x -1 .. -2/3.
    EXPECT_FLOAT_EQ(band0.vertices[0], -1.0f);
    // Vertex 1 is the top-right corner of column 0.
    EXPECT_NEAR(band0.vertices[7], -1.0f + 0.33333334f, 1e-6f);
    EXPECT_EQ(glm::vec4(band0.vertices[3], band0.vertices[4], band0.vertices[5], band0.vertices[6]),
              glm::vec4(1.0f, 0.0f, 0.04f, 1.0f));
    // Vertex 3 is the bottom-left corner, and its red is 0 (black).
    EXPECT_EQ(band0.vertices[3 * 7 + 3], 0.0f);
    const ColouredMesh band5 = BuildStripedBand(5, false, false);
    // Band 5 starts five thirds down from the top, at 1 - 5/3.
    EXPECT_NEAR(band5.vertices[1], 1.0f - 5 * 0.33333334f, 1e-6f);
    // The other two flags halve the left corners' colour, 0.26 against 0.52 on the right.
    EXPECT_NEAR(band5.vertices[3], 0.26f, 1e-6f); // left corners at half colour
    EXPECT_NEAR(band5.vertices[7 + 3], 0.52f, 1e-6f);

    const ColouredMesh gradient = BuildGradientBackground(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1),
                                                          glm::vec3(1, 1, 1));
    // Vertex 3 is the bottom-left corner and takes the first colour.
    EXPECT_EQ(gradient.vertices[3 * 7 + 0], -1.0f);
    EXPECT_EQ(gradient.vertices[3 * 7 + 1], -1.0f);
    EXPECT_EQ(gradient.vertices[3 * 7 + 3], 1.0f);
    EXPECT_EQ(gradient.vertices[3 * 7 + 4], 0.0f);

    // Half 0 and half 1 have different reds, and half 1 starts at x = 0.
    EXPECT_FLOAT_EQ(BuildTwoToneHalf(0).vertices[3], 0.85f);
    EXPECT_FLOAT_EQ(BuildTwoToneHalf(1).vertices[3], 0.05f);
    EXPECT_FLOAT_EQ(BuildTwoToneHalf(1).vertices[0], 0.0f);
}

TEST(Backgrounds, TexturedQuadCornersAndTurnedQuad)
{
    const TexturedQuadMesh q = BuildTexturedQuad(glm::vec2(-1.0f), glm::vec2(1.0f));
    // Each corner is x, y, u, v, starting at the top left and going round through top right,
    // bottom right and bottom left.
    const float expected[16] = {-1, 1, 0, 1, 1, 1, 1, 1, 1, -1, 1, 0, -1, -1, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q.vertices[i], expected[i]);
    // Corners swapped: the same texture coordinates at the opposite corners (turned by 180 degrees).
    const TexturedQuadMesh t = BuildTexturedQuad(glm::vec2(1.0f), glm::vec2(-1.0f));
    EXPECT_EQ(t.vertices[0], 1.0f);
    EXPECT_EQ(t.vertices[1], -1.0f);
    EXPECT_EQ(t.vertices[2], 0.0f);
    EXPECT_EQ(t.vertices[3], 1.0f);
}

TEST(Backdrops, ChoiceByRecordAndGameMode)
{
    EXPECT_EQ(ColouredBackdropFor(8), BACKDROP_KIND__STRIPES_VERTICAL);
    EXPECT_EQ(ColouredBackdropFor(9), BACKDROP_KIND__STRIPES_HORIZONTAL);
    EXPECT_EQ(ColouredBackdropFor(10), BACKDROP_KIND__TWO_TONE);
    EXPECT_EQ(ColouredBackdropFor(18), BACKDROP_KIND__GRADIENT);
    // A value not in the table, such as -1, falls back to the gradient.
    EXPECT_EQ(ColouredBackdropFor(-1), BACKDROP_KIND__GRADIENT);

    const struct { int value, id, top; const char* name; } viewer[] = {
        {11, 0, 0, "lumex_trees.tga"}, {13, 2, 35, "space_2.tga"}, {13, 7, 35, "space_3.tga"},
        {13, 7, 1, "space_1.tga"},     {19, 0, 0, "graffiti.tga"}, {18, 0, 0, nullptr},
    };
    for (const auto& c : viewer) {
        SCOPED_TRACE(c.value);
        const char* name = ViewerBackdropTextureName(c.value, c.id, c.top);
        // A null name is compared as "", and a nullptr entry in the table expects null.
        EXPECT_EQ(name ? std::string(name) : "", c.name ? std::string(c.name) : "");
    }

    EXPECT_STREQ(GameModeBackdropTextureName(GAME_MODE__GAME, 2, false), "desert_sky.tga");
    EXPECT_STREQ(GameModeBackdropTextureName(GAME_MODE__MAP_EDITOR, 4, false), "cave_background_2.tga");
    // An empty name and a null pointer are different results, and these checks tell them apart.
    EXPECT_STREQ(GameModeBackdropTextureName(GAME_MODE__GAME, 9, false), "");
    EXPECT_STREQ(GameModeBackdropTextureName(GAME_MODE__FRONT_END, 1, false), "frontend_background.tga");
    // With the last flag set, the front end gives no texture name at all.
    EXPECT_EQ(GameModeBackdropTextureName(GAME_MODE__FRONT_END, 1, true), nullptr);
    EXPECT_STREQ(GameModeBackdropTextureName(GAME_MODE__PARTY_ROSTER, 1, false), "water_bubbles.tga");
    EXPECT_EQ(GameModeBackdropTextureName(GAME_MODE__LUMEX_BUDDY, 1, false), nullptr);

    EXPECT_EQ(BackgroundTextureSlot("lumex_trees.tga"), 0);
    EXPECT_EQ(BackgroundTextureSlot("frontend_background.tga"), 11);
    // An unknown name gets -1.
    EXPECT_EQ(BackgroundTextureSlot("nope.tga"), -1);
}

TEST(GlLoader, ErrorTexts)
{
    EXPECT_STREQ(GlewErrorText(1), "Missing GL version");
    EXPECT_STREQ(GlewErrorText(2), "GL 1.1 and up are not supported");
    EXPECT_STREQ(GlewErrorText(3), "GLX 1.2 and up are not supported");
    EXPECT_STREQ(GlewErrorText(4), "Unknown error");
    // Every code past 3 gives the same fallback text.
    EXPECT_STREQ(GlewErrorText(9), "Unknown error");
}

TEST(Backdrops, FrontEndSceneShowsOnlyAroundTheKobitSelector)
{
    TeskGame game;
    game.m_gameMode = GAME_MODE__FRONT_END;
    const struct {
        int subMode;
        bool mainMenuVisible;
        float mainMenuTimer, mainMenuDuration, selectorTimer, selectorDuration;
        bool shown;
    } cases[] = {
        {FRONT_END_MODE__KOBIT_SELECTOR, false, 0.5f, 0.5f, 0.0f, 0.0f, true},   // main menu faded out
        {FRONT_END_MODE__KOBIT_SELECTOR, false, 0.2f, 0.5f, 0.0f, 0.0f, false},  // still fading out
        {FRONT_END_MODE__KOBIT_SELECTOR, true, 0.5f, 0.5f, 0.0f, 0.0f, false},
        {FRONT_END_MODE__MAIN_MENU, true, 0.0f, 0.0f, 0.1f, 0.5f, true},         // selector fading away
        {FRONT_END_MODE__MAIN_MENU, true, 0.0f, 0.0f, 0.5f, 0.5f, false},
        {FRONT_END_MODE__MAIN_MENU, true, 0.0f, 0.0f, 0.0f, 0.0f, false},        // at start
        {FRONT_END_MODE__MAP_SELECTOR, false, 1.0f, 0.5f, 0.1f, 0.5f, false},
    };
    // Each row sets both fades and the sub-mode, so nothing carries over from the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.subMode << " " << c.mainMenuTimer << " " << c.selectorTimer);
        game.m_frontEndMode = c.subMode;
        game.m_mainMenuFade.visible = c.mainMenuVisible;
        game.m_mainMenuFade.timer = c.mainMenuTimer;
        game.m_mainMenuFade.duration = c.mainMenuDuration;
        game.m_kobitSelectorFade.timer = c.selectorTimer;
        game.m_kobitSelectorFade.duration = c.selectorDuration;
        // Going by the rows: in the selector it shows once the menu is hidden and its fade has run
        // its whole duration. In the main menu it shows only while the selector fade is part-way
        // done.
        EXPECT_EQ(game.IsFrontEndSceneShown(), c.shown);
    }
}
