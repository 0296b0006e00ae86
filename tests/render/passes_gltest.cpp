// The flat and full-screen passes drawn for real and read back (run under Xvfb).
#include "GlTestContext.h"

#include "core/Camera.h"
#include "render/Renderer.h"
#include "render/Shader.h"
#include "support/TestSupport.h"

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace {

class Passes : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        m_renderer = new Renderer(kWidth, kHeight, 0.1f, 10000.0f);
        testing::internal::CaptureStdout();
        m_renderer->LoadShaders();
        ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    void TearDown() override
    {
        if (m_renderer) {
            m_renderer->Release();
            delete m_renderer;
        }
        GlTest::TearDown();
    }

    Renderer* m_renderer = nullptr;
};

int Channel(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

} // namespace

TEST_F(Passes, ScreenTransitionCoversEveryCellOnlyWhenDone)
{
    m_renderer->RenderScreenTransition(0.0f);
    ExpectPixel(400, 400, {0, 0, 0});
    ExpectPixel(10, 790, {0, 0, 0});

    m_renderer->RenderScreenTransition(1.2f);
    // Black behind, (0.31, 0.15, 0.03) at alpha 0.75 over it.
    const std::array<int, 3> covered {Channel(0.31f * 0.75f), Channel(0.15f * 0.75f), Channel(0.03f * 0.75f)};
    for (int y = 5; y < kHeight; y += 40) {
        for (int x = 5; x < kWidth; x += 40) {
            ExpectPixel(x, y, covered);
        }
    }
    ExpectPixel(799, 0, covered);
}

TEST_F(Passes, FadeOverlayAndBackgrounds)
{
    ClearTo(1.0f, 1.0f, 1.0f);
    m_renderer->RenderFadeOverlay(0.0f);
    ExpectPixel(400, 400, {255, 255, 255});
    m_renderer->RenderFadeOverlay(1.0f);
    ExpectPixel(400, 400, {0, 0, 0});

    m_renderer->RenderGradientBackground(glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1), glm::vec3(1, 1, 1));
    ExpectPixel(0, 0, {255, 0, 0}, 4);       // bottom-left: the first colour
    ExpectPixel(0, 799, {0, 255, 0}, 4);     // top-left
    ExpectPixel(799, 0, {0, 0, 255}, 4);     // bottom-right
    ExpectPixel(799, 799, {255, 255, 255}, 4);

    m_renderer->RenderStripedBackground(true, true);
    ExpectPixel(20, 799, {255, 0, 10}, 4);   // red column on the left, full at the top
    ExpectPixel(20, 0, {0, 0, 0}, 4);        // fading to black at the bottom edge
    ExpectPixel(780, 799, {133, 0, 125}, 4); // the sixth band on the right

    m_renderer->RenderTwoToneBackground();
    ExpectPixel(200, 400, {217, 217, 217});
    ExpectPixel(600, 400, {13, 13, 13});
}

TEST_F(Passes, DebugGeometryAndScreenRects)
{
    Camera camera(m_renderer);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    glEnable(GL_CULL_FACE);
    // A solid box of 2 at the centre of a view 10 units across covers the middle fifth.
    m_renderer->AddDebugBox(glm::vec3(0.0f), 2.0f, 2.0f, 2.0f, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    m_renderer->RenderDebugBoxes(camera);
    ExpectPixel(400, 400, {0, 255, 0});
    ExpectPixel(400, 490, {0, 0, 0});
    ExpectPixel(330, 400, {0, 255, 0});

    // A wire box's edge at x = 3 shows as a line at pixel 640.
    m_renderer->AddDebugWireBox(glm::vec3(0.0f), 6.0f, 6.0f, 6.0f, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    m_renderer->RenderDebugLines(camera);
    const auto onLine = PixelAt(640, 500)[0] > 200 ? PixelAt(640, 500) : PixelAt(639, 500);
    EXPECT_GT(onLine[0], 200);
    ExpectPixel(600, 500, {0, 0, 0});

    m_renderer->m_screenRects.push_back(new ScreenRect {0.0f, 0.0f, 100.0f, 50.0f, glm::vec4(0, 0, 1, 1),
                                                        glm::vec4(0, 0, 1, 1), glm::vec4(0, 0, 1, 1),
                                                        glm::vec4(0, 0, 1, 1)});
    m_renderer->RenderScreenRects();
    ExpectPixel(50, 25, {0, 0, 255});
    ExpectPixel(150, 25, {0, 0, 0});

    m_renderer->ClearDebugLines();
    m_renderer->ClearDebugBoxes();
    m_renderer->ClearScreenRects();
    EXPECT_TRUE(m_renderer->m_debugLines.empty());
    EXPECT_TRUE(m_renderer->m_screenRects.empty());
    ClearTo(0.0f, 0.0f, 0.0f);
    m_renderer->RenderDebugLines(camera); // an empty list draws nothing
    ExpectPixel(640, 500, {0, 0, 0});
}

namespace {

// A float texture of kWidth x kHeight filled by a function of the pixel.
template <typename F>
GLuint MakeTexture(F texel, GLint filter = GL_NEAREST)
{
    std::vector<float> data(static_cast<size_t>(GlTest::kWidth) * GlTest::kHeight * 4);
    for (int y = 0; y < GlTest::kHeight; ++y) {
        for (int x = 0; x < GlTest::kWidth; ++x) {
            const glm::vec4 v = texel(x, y);
            float* p = &data[(static_cast<size_t>(y) * GlTest::kWidth + x) * 4];
            p[0] = v.r;
            p[1] = v.g;
            p[2] = v.b;
            p[3] = v.a;
        }
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, GlTest::kWidth, GlTest::kHeight, 0, GL_RGBA, GL_FLOAT, data.data());
    return texture;
}

} // namespace

TEST_F(Passes, TexturedQuadKeepsOrTurnsTheImage)
{
    // Left half red, right half blue; bottom rows green.
    const GLuint texture = MakeTexture([](int x, int y) {
        if (y < 100) return glm::vec4(0, 1, 0, 1);
        return x < kWidth / 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1);
    });
    m_renderer->RenderTexturedQuad(texture, glm::vec2(-1.0f), glm::vec2(1.0f));
    ExpectPixel(100, 400, {255, 0, 0});
    ExpectPixel(700, 400, {0, 0, 255});
    ExpectPixel(400, 50, {0, 255, 0});
    // Corners swapped: turned by 180 degrees.
    m_renderer->RenderTexturedQuad(texture, glm::vec2(1.0f), glm::vec2(-1.0f));
    ExpectPixel(100, 400, {0, 0, 255});
    ExpectPixel(400, 750, {0, 255, 0});
    glDeleteTextures(1, &texture);
}

TEST_F(Passes, BoxBlurAveragesAndFxaaSoftensOnlyEdges)
{
    glDisable(GL_BLEND);
    const glm::vec2 b(0.0f);
    const glm::vec2 c(static_cast<float>(kWidth), static_cast<float>(kHeight));
    // A white vertical line one pixel wide at x = 400 on black.
    const GLuint line = MakeTexture([](int x, int) { return x == 400 ? glm::vec4(1) : glm::vec4(0, 0, 0, 1); });
    m_renderer->ApplyBoxBlur(line, b, c);
    // 7 x 7 block: the line adds 7 of 49 taps to each pixel within three columns of it.
    const int seventh = static_cast<int>(255.0f / 7.0f + 0.5f);
    ExpectPixel(400, 300, {seventh, seventh, seventh});
    ExpectPixel(403, 300, {seventh, seventh, seventh});
    ExpectPixel(404, 300, {0, 0, 0});

    // A hard diagonal edge: FXAA blends pixels along it and leaves flat areas alone. It samples
    // between texels, so the texture is filtered linearly as the render targets are.
    const GLuint edge =
        MakeTexture([](int x, int y) { return x > y ? glm::vec4(1) : glm::vec4(0, 0, 0, 1); }, GL_LINEAR);
    m_renderer->ApplyFxaa(edge, b, c);
    ExpectPixel(600, 200, {255, 255, 255});
    ExpectPixel(200, 600, {0, 0, 0});
    int softened = 0;
    for (int x = 380; x <= 420; ++x) {
        const int v = PixelAt(x, 400)[0];
        if (v > 10 && v < 245) ++softened;
    }
    EXPECT_GT(softened, 0);
    glDeleteTextures(1, &line);
    glDeleteTextures(1, &edge);
}

TEST_F(Passes, DepthOfFieldBlursByDistanceFromTheCentreSurface)
{
    glDisable(GL_BLEND);
    const glm::vec2 b(0.0f);
    const glm::vec2 c(static_cast<float>(kWidth), static_cast<float>(kHeight));
    // Positions: the left half at the focus point's depth, the right half 30 units away; the top
    // rows have no surface at all.
    const GLuint positions = MakeTexture([](int x, int y) {
        if (y > 700) return glm::vec4(0.0f);
        return x < kWidth / 2 + 50 ? glm::vec4(0.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(0.0f, 0.0f, -30.0f, 1.0f);
    });
    const GLuint sharp = MakeTexture([](int, int) { return glm::vec4(1, 0, 0, 1); });
    const GLuint soft = MakeTexture([](int, int) { return glm::vec4(0, 0, 1, 1); });
    m_renderer->ApplyDepthOfField(positions, sharp, soft, b, c);
    ExpectPixel(100, 300, {255, 0, 0});   // in focus
    ExpectPixel(700, 300, {0, 0, 255});   // far from the focus point
    ExpectPixel(100, 750, {0, 0, 255});   // nothing there: the backdrop is out of focus
    glDeleteTextures(1, &positions);
    glDeleteTextures(1, &sharp);
    glDeleteTextures(1, &soft);
}

TEST_F(Passes, ReflectionCompositeFollowsTheMask)
{
    glDisable(GL_BLEND);
    Camera camera(m_renderer);
    camera.LookAt(glm::vec3(0.0f, 10.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::vec2 b(-1.0f);
    const glm::vec2 c(1.0f);
    // Water (mask red) on the right half only; the refracted picture is green, the base grey.
    const GLuint mask = MakeTexture([](int x, int) { return x >= kWidth / 2 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0.0f); });
    const GLuint base = MakeTexture([](int, int) { return glm::vec4(0.5f, 0.5f, 0.5f, 1.0f); });
    const GLuint refraction = MakeTexture([](int, int) { return glm::vec4(0, 1, 0, 1); });
    const GLuint reflection = MakeTexture([](int, int) { return glm::vec4(0.0f); });
    m_renderer->RenderReflection(camera, reflection, reflection, refraction, mask, base, b, c, 0.0f);
    ExpectPixel(200, 400, {128, 128, 128});
    ExpectPixel(600, 400, {0, 255, 0}, 3);
    for (GLuint t : {mask, base, refraction, reflection}) glDeleteTextures(1, &t);
}

TEST_F(Passes, ScreenSpaceReflectionFindsTheMirroredSurface)
{
    glDisable(GL_BLEND);
    // Looking straight down -z at a scene of two surfaces: a mirror (normal tilted 30 degrees towards
    // +x, so rays leave it to the right and up towards the eye) and a raised red block on the right.
    // The reflected colour of a mirror pixel comes from the block.
    Camera camera(m_renderer);
    camera.LookAt(glm::vec3(0.0f, 0.0f, 10.0f), glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // View 10 units across: pixel x maps to world x = (x + 0.5) / 80 - 5.
    auto worldX = [](int x) { return (x + 0.5f) / 80.0f - 5.0f; };
    auto worldY = [](int y) { return (y + 0.5f) / 80.0f - 5.0f; };
    // The mirror is at z 0 on the left half; the wall on the right half is closer (z 2) and red.
    const GLuint positions = MakeTexture([&](int x, int y) {
        return glm::vec4(worldX(x), worldY(y), x < kWidth / 2 ? 0.0f : 2.0f, 1.0f);
    });
    const glm::vec3 tilted(0.5f, 0.0f, 0.8660254f);
    const GLuint normals = MakeTexture([&](int x, int) {
        return x < kWidth / 2 ? glm::vec4(tilted, 0.0f) : glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    });
    const GLuint colours = MakeTexture([](int x, int) {
        return x < kWidth / 2 ? glm::vec4(0.2f, 0.2f, 0.2f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    });
    m_renderer->RenderReflectedColour(camera, positions, normals, colours, glm::vec2(-1.0f), glm::vec2(1.0f));
    // A floor pixel close to the wall sees the wall's red; a wall pixel (facing the eye) sees
    // nothing and stays black.
    const auto mirrored = PixelAt(390, 400);
    EXPECT_GT(mirrored[0], 60);
    EXPECT_EQ(mirrored[1], 0);
    ExpectPixel(600, 400, {0, 0, 0});
    for (GLuint t : {positions, normals, colours}) glDeleteTextures(1, &t);
}
