#pragma once

#include <functional>

class TeskGame;

// The program: settings, game object, single-instance guard, Init, the frame loop, Shutdown.
// Returns the process exit code: 0 after a normal quit, 1 when GLFW or the window can't be created.
// afterFrame (tests only) runs after each frame's render with the frame's number.
int RunProgram(const std::function<void(TeskGame&, int)>& afterFrame = {});
