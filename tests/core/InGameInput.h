#pragma once
// A player's input in the running game under Xvfb: the pointer moved over a grid cell, clicks and key
// presses through the game's own GLFW callbacks, and arrow presses that walk the battle cursor to a cell.
#include "BattleMapInGame.h"
#include "game/TeskGame.h"
#include "core/WindowManager.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace gametest {

using Cell = std::pair<int, int>;

inline Cell HoverCell(const TeskGame& game) { return {game.m_tileManager->m_hoverGridX, game.m_tileManager->m_hoverGridY}; }
inline Cell CursorCell(const TeskGame& game) { return {game.m_tileManager->m_cursorGridX, game.m_tileManager->m_cursorGridY}; }
inline int Distance(const Cell& a, const Cell& b) { return std::abs(a.first - b.first) + std::abs(a.second - b.second); }

// The window system moves the pointer only for the focused window; GLFW's y runs down from the top.
// True when the game's last read of the pointer (at the end of the last step) found it where it is put now.
inline bool PointAt(TeskGame& game, const Cell& cell)
{
    GLFWwindow* w = game.m_windowManager->m_window;
    const glm::vec3 at = CellOnScreen(game, cell.first, cell.second);
    const double x = at.x;
    const double y = game.m_windowHeight - at.y;
    glfwFocusWindow(w);
    glfwSetCursorPos(w, x, y);
    const WindowManager& window = *game.m_windowManager;
    return std::abs(window.m_cursorX - static_cast<int>(x)) <= 1 && std::abs(window.m_cursorY - static_cast<int>(y)) <= 1;
}

// The game's own input callbacks, as GLFW calls them for a key or a mouse button.
inline void Key(TeskGame& game, int key, int action)
{
    GLFWwindow* w = game.m_windowManager->m_window;
    const GLFWkeyfun callback = glfwSetKeyCallback(w, nullptr);
    glfwSetKeyCallback(w, callback);
    callback(w, key, 0, action, 0);
}

inline void LeftButton(TeskGame& game, int action)
{
    GLFWwindow* w = game.m_windowManager->m_window;
    const GLFWmousebuttonfun callback = glfwSetMouseButtonCallback(w, nullptr);
    glfwSetMouseButtonCallback(w, callback);
    callback(w, GLFW_MOUSE_BUTTON_LEFT, action, 0);
}

// A click in two frames: the pointer onto the cell until the game hovers it (the camera at rest), the
// button down, then up. Called once a game step. The game reads the pointer at the end of a step and
// hovers from that reading in the next, so a hover is trusted only once the pointer was read on the cell
// at the two last reads: a hover left from elsewhere (another window's pointer on a shared display, a
// tile the pointer crossed) would send the press where the game last read the pointer, over a panel or
// another tile.
struct Click {
    enum Phase { kPointing, kDown, kDone } phase = kPointing;
    bool readBefore = false;   // the read before the last one found the pointer on the cell

    // True once the click is complete.
    bool Step(TeskGame& game, const Cell& cell)
    {
        if (phase == kPointing) {
            const bool read = PointAt(game, cell);
            if (read && readBefore && HoverCell(game) == cell && !game.IsCameraMoving()) {
                LeftButton(game, GLFW_PRESS);
                phase = kDown;
            }
            readBefore = read;
            return false;
        }
        if (phase == kDown) {
            LeftButton(game, GLFW_RELEASE);
            phase = kDone;
        }
        return true;
    }
};

// A key held for one frame.
struct Press {
    int key = 0;
    bool down = false;

    // True once the key is up again.
    bool Step(TeskGame& game)
    {
        if (!down) {
            Key(game, key, GLFW_PRESS);
            down = true;
            return false;
        }
        Key(game, key, GLFW_RELEASE);
        down = false;
        return true;
    }
};

// Arrow presses that bring the battle cursor onto a cell. Which way an arrow goes on the grid depends on
// the camera: each is learnt from the cursor's step the first time it is pressed (its opposite goes the
// other way); once known, the arrow that brings the cursor nearer is pressed.
struct ArrowWalk {
    std::map<int, Cell> steps;
    std::set<int> stuck;   // pressed without moving the cursor (the grid's edge)
    Press press;
    Cell before {-1, -1};
    int presses = 0;

    static int Opposite(int key)
    {
        switch (key) {
        case GLFW_KEY_UP: return GLFW_KEY_DOWN;
        case GLFW_KEY_DOWN: return GLFW_KEY_UP;
        case GLFW_KEY_LEFT: return GLFW_KEY_RIGHT;
        default: return GLFW_KEY_LEFT;
        }
    }

    std::optional<Cell> StepOf(int key) const
    {
        if (auto it = steps.find(key); it != steps.end()) {
            return it->second;
        }
        if (auto it = steps.find(Opposite(key)); it != steps.end()) {
            return Cell {-it->second.first, -it->second.second};
        }
        return std::nullopt;
    }

    // Called every frame; `ready` when the game would take a cursor step now (camera and scenes at rest).
    // True once the cursor stands on the cell with no arrow held and the game ready; false while walking
    // or when no arrow leads on (`presses` then keeps growing: callers cap it).
    bool Step(TeskGame& game, const Cell& target, bool ready)
    {
        static const int kArrows[4] = {GLFW_KEY_UP, GLFW_KEY_RIGHT, GLFW_KEY_DOWN, GLFW_KEY_LEFT};
        if (press.down) {
            press.Step(game);
            const Cell after = CursorCell(game);
            if (after == before) {
                stuck.insert(press.key);
            } else if (!steps.count(press.key)) {
                steps[press.key] = {after.first - before.first, after.second - before.second};
            }
            return false;
        }
        const Cell at = CursorCell(game);
        if (at == target || !ready || game.m_navRepeatTimer > 0.0f) {
            return at == target && ready;
        }
        int key = 0;
        for (int k : kArrows) {
            const std::optional<Cell> d = StepOf(k);
            if (d && Distance({at.first + d->first, at.second + d->second}, target) < Distance(at, target)) {
                key = k;
                break;
            }
        }
        for (int k : kArrows) {
            if (key == 0 && !StepOf(k) && !stuck.count(k)) {
                key = k;   // not known yet: pressed to learn it
            }
        }
        ++presses;
        if (key == 0) {
            return false;
        }
        before = at;
        press = Press {key};
        press.Step(game);
        return false;
    }
};

} // namespace gametest
