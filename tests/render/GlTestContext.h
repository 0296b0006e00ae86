#pragma once
// A hidden 3.3 core window with the extension loader started, for tests that read pixels back.
// The tests draw into a framebuffer of their own the size of the window: a hidden window's pixels
// belong to the window system, which need not keep them, so they are never read back.

#include "render/GlLoader.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>

class GlTest : public testing::Test {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 800;

protected:
    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        ASSERT_TRUE(testsupport::InitGlfw());
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        m_window = glfwCreateWindow(kWidth, kHeight, "test", nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        glfwMakeContextCurrent(m_window);
        ASSERT_TRUE(InitGlExtensionLoader());
        glGetError(); // the loader's probe may leave an error behind
        glGenRenderbuffers(2, m_screenBuffers.data());
        glBindRenderbuffer(GL_RENDERBUFFER, m_screenBuffers[0]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, m_screenBuffers[1]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glGenFramebuffers(1, &s_screen);
        glBindFramebuffer(GL_FRAMEBUFFER, s_screen);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_screenBuffers[0]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_screenBuffers[1]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(0.0f, 0.0f, 0.0f);
    }

    void TearDown() override
    {
        if (m_window) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &s_screen);
            glDeleteRenderbuffers(2, m_screenBuffers.data());
            s_screen = 0;
            glfwDestroyWindow(m_window);
        }
        glfwTerminate();
    }

    // Makes the test's framebuffer the one drawn into and read from again.
    static void BindScreen() { glBindFramebuffer(GL_FRAMEBUFFER, s_screen); }

    static void ClearTo(float r, float g, float b)
    {
        BindScreen();
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The RGB of one pixel (x right, y up from the bottom edge) of the bound read framebuffer.
    static std::array<int, 3> PixelAt(int x, int y)
    {
        unsigned char p[4] = {};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2]};
    }

    static void ExpectPixel(int x, int y, std::array<int, 3> expected, int tolerance = 2)
    {
        const auto p = PixelAt(x, y);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(p[i], expected[i], tolerance) << "pixel (" << x << ", " << y << ") channel " << i;
        }
    }

    GLFWwindow* m_window = nullptr;
    std::array<GLuint, 2> m_screenBuffers {}; // colour, depth and stencil
    static inline GLuint s_screen = 0;
};
