/*
 * Keeps the test's sample choice, and turns the game's GLFW_SAMPLES hint into zero unless a test
 * asked for multisampling.
 */
#include "support/WindowSamples.h"

#include <GLFW/glfw3.h>

namespace {

bool g_multisampled = false;

} // namespace

namespace testsupport {

void SetGameWindowMultisampled(bool multisampled)
{
    g_multisampled = multisampled;
}

} // namespace testsupport

extern "C" void __real_glfwWindowHint(int hint, int value);

extern "C" void __wrap_glfwWindowHint(int hint, int value)
{
    __real_glfwWindowHint(hint, hint == GLFW_SAMPLES && !g_multisampled ? 0 : value);
}
