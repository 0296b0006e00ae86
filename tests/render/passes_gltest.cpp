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
