// The battle cursor in the running game (under Xvfb): the mouse over a tile draws the cursor selector
// there, and with mouse controls off the Right arrow steps the cursor one cell to the right on screen.
#include "BattleMapInGame.h"
#include "game/TeskGame.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "render/RenderMatrices.h"
#include "support/TestSupport.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <utility>
#include <vector>

namespace {

struct CursorInGame : gametest::GameWithBuildMedia {};

} // namespace

TEST_F(CursorInGame, MouseHoverDrawsTheSelectorAndArrowsStepTheCursor)
{
    testsupport::ScopedChdir cd(work.Path());
    glm::vec3 target {0.0f};
    std::vector<unsigned char> plain, hovered, farBefore, farAfter;
    glm::vec3 far {0.0f};
    std::pair<int, int> hoverCell {-1, -1};
    std::pair<int, int> cursorBefore {-1, -1}, cursorAfter {-1, -1};
    float screenBefore = 0.0f, screenAfter = 0.0f;
    bool cameraStill = false;
    glm::vec3 eye {0.0f};

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        glReadBuffer(GL_BACK);
        GLFWwindow* w = game.m_windowManager->m_window;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::BuildBattleMapFromCode(game);
            game.m_hideGui = false;   // the grid overlays hide with the GUI
            game.m_battleTimersEnabled = false;
            game.m_mouseControls = true;
            gametest::FinishVersionCheckAndLogIn(game);   // logged in: keys reach the game
            game.m_turnState = TURN_STATE__NO_ACTION;
            game.m_tileManager->SetHoverGridPosition(0, 0);
            // The window system moves the pointer only for the focused window.
            glfwFocusWindow(w);
            glfwSetCursorPos(w, 0.0, 0.0);
            // Only the two frames read back are drawn (as while minimised otherwise): software GL is slow.
            game.m_windowManager->m_minimised = true;
            return;
        }
        game.m_windowManager->m_minimised = frame != 19 && frame != 23;
        if (frame == 20) {
            // The tile (6, 3) without the selector, then the mouse onto it.
            eye = game.m_camera->m_position;
            target = gametest::CellOnScreen(game, 6, 3);
            plain = gametest::ReadBackBlock(target);
            far = gametest::CellOnScreen(game, 2, 7);
            farBefore = gametest::ReadBackBlock(far);
            glfwFocusWindow(w);
            glfwSetCursorPos(w, target.x, game.m_windowHeight - target.y);
            return;
        }
        if (frame > 20 && frame < 24) {
            glfwFocusWindow(w);
            glfwSetCursorPos(w, target.x, game.m_windowHeight - target.y);
        }
        if (frame == 24) {
            hovered = gametest::ReadBackBlock(target);
            farAfter = gametest::ReadBackBlock(far);
            hoverCell = {game.m_tileManager->m_hoverGridX, game.m_tileManager->m_hoverGridY};
            cameraStill = glm::length(game.m_camera->m_position - eye) < 1e-4f;
            // Keys instead of the mouse: Right steps the cursor.
            game.m_mouseControls = false;
            game.m_hideGui = true;
            game.m_tileManager->SetCursorGridPosition(4, 4);
            cursorBefore = {4, 4};
            const GLFWkeyfun key = glfwSetKeyCallback(w, nullptr);
            glfwSetKeyCallback(w, key);
            key(w, GLFW_KEY_RIGHT, 0, GLFW_PRESS, 0);
            return;
        }
        if (frame == 25) {
            const GLFWkeyfun key = glfwSetKeyCallback(w, nullptr);
            glfwSetKeyCallback(w, key);
            key(w, GLFW_KEY_RIGHT, 0, GLFW_RELEASE, 0);
            cursorAfter = {game.m_tileManager->m_cursorGridX, game.m_tileManager->m_cursorGridY};
            screenBefore = gametest::CellOnScreen(game, cursorBefore.first, cursorBefore.second).x;
            screenAfter = gametest::CellOnScreen(game, cursorAfter.first, cursorAfter.second).x;
            game.m_quitRequested = true;
        }
        if (frame > 100) {
            game.m_quitRequested = true;
        }
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(hoverCell, std::make_pair(6, 3));
    EXPECT_TRUE(cameraStill);
    // The selector now shows around the tile: many pixels there changed, with the camera still.
    const int changed = gametest::ChangedPixels(plain, hovered);
    EXPECT_GT(changed, 200);
    // A tile away from it looks the same in both frames.
    EXPECT_LT(gametest::ChangedPixels(farBefore, farAfter), 20);
    EXPECT_NE(cursorAfter, cursorBefore);
    // One cell, to the right on screen.
    EXPECT_EQ(std::abs(cursorAfter.first - cursorBefore.first) + std::abs(cursorAfter.second - cursorBefore.second), 1);
    EXPECT_GT(screenAfter, screenBefore + 20.0f);
    std::cout << "pixels changed around the hovered tile: " << changed << " of " << 96 * 64 << "\n";
}
