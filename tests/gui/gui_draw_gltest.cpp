// Text and an image drawn through the GPU drawing layer land in the read-back pixels where the GUI's
// coordinate convention puts them: images hang from the top edge, text stands on the bottom edge.
#include "GuiTestSupport.h"
#include "gui/ImGuiCanvas.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

using testsupport::ScopedTempDir;

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;

struct OffscreenGl : testing::Test {
    GLFWwindow* window = nullptr;
    GLuint framebuffer = 0;
    GLuint colour = 0;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        ASSERT_TRUE(testsupport::InitGlfw());
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window = glfwCreateWindow(kWidth, kHeight, "gui", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        glfwMakeContextCurrent(window);
        glewExperimental = GL_TRUE;
        ASSERT_EQ(glewInit(), GLEW_OK);
        glGetError(); // GLEW's probe may leave an error behind
        // A framebuffer of our own, so the read-back never depends on the hidden window's pixels.
        glGenTextures(1, &colour);
        glBindTexture(GL_TEXTURE_2D, colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    void TearDown() override
    {
        if (window) {
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &colour);
            glfwDestroyWindow(window);
        }
        glfwTerminate();
    }

    // RGBA of the pixel at GUI position (x, y), top-left origin.
    std::vector<unsigned char> Pixels()
    {
        std::vector<unsigned char> pixels(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static const unsigned char* At(const std::vector<unsigned char>& pixels, int x, int y)
    {
        return &pixels[((kHeight - 1 - y) * kWidth + x) * 4];
    }
};

} // namespace

TEST_F(OffscreenGl, TextAndImageLandWhereTheConventionPutsThem)
{
    ScopedTempDir dir;
    WriteSolidPng(dir.File("red.png"), 2, 2, 255, 0, 0, 255);
    {
        ImGuiCanvas canvas(true);
        ASSERT_TRUE(canvas.AddFont("arial", "media/fonts/arial.ttf"));
        ASSERT_TRUE(canvas.BuildFonts());
        TeskGame game;
        game.m_guiCanvas = &canvas;
        game.m_guiImageLoader = &canvas;
        game.m_windowWidth = kWidth;
        game.m_windowHeight = kHeight;
        int image = 0;
        ASSERT_TRUE(game.LoadGuiImage(dir.File("red.png"), image));

        canvas.BeginFrame(kWidth, kHeight);
        game.DrawGuiImage(10.0f, 0.0f, 40.0f, 20.0f, 1.0f, image);
        game.DrawText("arial", 40.0f, MakeGuiColour(1, 1, 1), 100.0f, 0.0f, "MMM", false, false);
        canvas.EndFrame();
        glFinish();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        const auto pixels = Pixels();
        // The image fills x 10..49, y 0..19 from the top, with nearest sampling (pure red inside).
        for (auto [x, y] : {std::pair {10, 0}, {30, 10}, {49, 19}}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(At(pixels, x, y)[0], 255);
            EXPECT_EQ(At(pixels, x, y)[1], 0);
        }
        for (auto [x, y] : {std::pair {30, 21}, {9, 10}, {51, 10}}) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(At(pixels, x, y)[0], 0);
        }
        // The text: lit pixels only in the bottom line box of 40 px, reaching close to the bottom.
        int top = kHeight, bottom = -1, lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 90; x < kWidth; ++x) {
                if (At(pixels, x, y)[1] > 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++lit;
                }
            }
        }
        EXPECT_GT(lit, 100);
        EXPECT_GE(top, kHeight - 40);
        EXPECT_GE(bottom, kHeight - 12); // the baseline sits one descender above the bottom edge
        EXPECT_LT(bottom, kHeight);
        game.m_guiCanvas = nullptr;
        game.m_guiImageLoader = nullptr;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The glyph atlas goes to the GPU one byte a texel; text still takes its colour whole, with the
// glyph's coverage as alpha, as from a white RGBA atlas.
TEST_F(OffscreenGl, GlyphAtlasIsOneChannelAndTextKeepsItsColour)
{
    ImGuiCanvas canvas(true);
    ASSERT_TRUE(canvas.AddFont("arial", "media/fonts/arial.ttf"));
    ASSERT_TRUE(canvas.BuildFonts());
    const auto texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(canvas.FontTextureId()));
    ASSERT_NE(texture, 0u);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(format, GL_R8);

    TeskGame game;
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = kWidth;
    game.m_windowHeight = kHeight;
    canvas.BeginFrame(kWidth, kHeight);
    game.DrawText("arial", 60.0f, MakeGuiColour(1.0f, 0.5f, 0.0f), 10.0f, 0.0f, "MMM", false, false);
    canvas.EndFrame();
    glFinish();
    game.m_guiCanvas = nullptr;
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    const auto pixels = Pixels();
    int solid = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char* p = At(pixels, x, y);
            EXPECT_EQ(p[2], 0) << x << "," << y; // blue: none in the colour, none from the atlas
            if (p[0] == 255) {
                ++solid;
                EXPECT_NEAR(p[1], 128, 1) << x << "," << y;
            }
        }
    }
    EXPECT_GT(solid, 100); // the strokes' inner texels are fully covered
}
