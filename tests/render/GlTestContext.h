#pragma once
// A hidden 3.3 core window with the extension loader started, for tests that read pixels back.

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
        ASSERT_TRUE(glfwInit());
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        m_window = glfwCreateWindow(kWidth, kHeight, "test", nullptr, nullptr);
        ASSERT_NE(m_window, nullptr);
        glfwMakeContextCurrent(m_window);
        ASSERT_TRUE(InitGlExtensionLoader());
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        ClearTo(0.0f, 0.0f, 0.0f);
    }

    void TearDown() override
    {
        if (m_window) {
            glfwDestroyWindow(m_window);
        }
        glfwTerminate();
    }

    static void ClearTo(float r, float g, float b)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(r, g, b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The RGB of one window pixel (x right, y up from the bottom edge) of the bound read framebuffer.
    static std::array<int, 3> PixelAt(int x, int y)
    {
        unsigned char p[4] = {};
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
};
