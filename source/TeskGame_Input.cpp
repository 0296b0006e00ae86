#include "TeskGame.h"

#include <GLFW/glfw3.h>

namespace {

void OnKeyCallback(GLFWwindow*, int key, int scancode, int action, int mods)
{
    TeskGame* game = TeskGame::GetInstance();
    if (action == GLFW_PRESS || action == GLFW_REPEAT) {
        game->OnKeyPress(key, mods);
    } else if (action == GLFW_RELEASE) {
        game->OnKeyRelease(key, mods);
    }
}

void OnCharCallback(GLFWwindow*, unsigned int codepoint)
{
    TeskGame::GetInstance()->OnCharacter(codepoint);
}

void OnMouseButtonCallback(GLFWwindow*, int button, int action, int mods)
{
    TeskGame::GetInstance()->OnMouseButton(button, action, mods);
}

void OnScrollCallback(GLFWwindow*, double x, double y)
{
    TeskGame::GetInstance()->OnScroll(x, y);
}

} // namespace

void TeskGame::InstallInputCallbacks(GLFWwindow* window)
{
    glfwSetKeyCallback(window, OnKeyCallback);
    glfwSetCharCallback(window, OnCharCallback);
    glfwSetMouseButtonCallback(window, OnMouseButtonCallback);
    glfwSetScrollCallback(window, OnScrollCallback);
}

// Key handling, text entry, clicks and scrolling are added with the input and GUI subsystems.
void TeskGame::OnKeyPress(int key, int mods) {}
void TeskGame::OnKeyRelease(int key, int mods) {}
void TeskGame::OnCharacter(unsigned int codepoint) {}
void TeskGame::OnMouseButton(int button, int action, int mods) {}
void TeskGame::OnScroll(double x, double y) {}
