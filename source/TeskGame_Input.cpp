/*
 * Installs the GLFW input callbacks and turns each event into a call on the game object's input
 * hooks, which the callbacks reach through TeskGame::GetInstance rather than through the window.
 * Key presses and repeats both go to OnKeyPress and releases go to OnKeyRelease. Typed characters
 * are filtered and appended as UTF-8 to whichever login field has focus. Only the left mouse
 * button is handled, and scrolling is ignored while the cursor is over the GUI.
 */
#include "TeskGame.h"

#include <GLFW/glfw3.h>

namespace {

// Encodes one code point as 1 to 4 UTF-8 bytes. For example, 0xE9 takes the two-byte branch:
// 0xC0|(0xE9>>6) gives 0xC3 and 0x80|(0xE9&0x3F) gives 0xA9. OnCharacter has already removed
// surrogates and values above 0x10FFFF, so the four-byte branch only sees valid code points.
void AppendUtf8(std::string& out, unsigned int c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void OnKeyCallback(GLFWwindow*, int key, int scancode, int action, int mods)
{
    TeskGame* game = TeskGame::GetInstance();
    // GLFW_REPEAT is treated as a press, so holding a key calls OnKeyPress again on every repeat.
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

// Key handling is added with the input subsystem.
void TeskGame::OnKeyPress(int key, int mods) {}
void TeskGame::OnKeyRelease(int key, int mods) {}

// If both field flags are set, the user name field wins.
void TeskGame::OnCharacter(unsigned int codepoint)
{
    // Typed characters go to the focused login field, stored as UTF-8.
    std::string* field = m_userNameFieldActive ? &m_username : (m_passwordFieldActive ? &m_password : nullptr);
    // Rejects control characters below 0x20, DEL, the UTF-16 surrogate range and anything past the
    // last Unicode code point, so no invalid UTF-8 reaches the stored name or password.
    if (!field || codepoint < 0x20 || codepoint == 0x7F || codepoint > 0x10FFFF ||
        (codepoint >= 0xD800 && codepoint <= 0xDFFF)) {
        return;
    }
    AppendUtf8(*field, codepoint);
}

void TeskGame::OnMouseButton(int button, int action, int mods)
{
    if (button != GLFW_MOUSE_BUTTON_LEFT) {
        return;
    }
    // A press starts the left-mouse handling. A release always ends any camera drag and the held
    // flag, but only reaches the GUI when mouse controls are enabled.
    if (action == GLFW_PRESS) {
        OnLeftMousePress();
    } else if (action == GLFW_RELEASE) {
        if (m_mouseControls) {
            OnGuiMouseRelease();
        }
        m_cameraDragActive = false;
        m_leftMouseHeld = false;
    }
}

void TeskGame::OnScroll(double x, double y)
{
    if (IsCursorOverGui()) {
        return; // scrolling over the GUI never zooms the camera
    }
    // The camera zoom follows the wheel here once the camera exists.
}
