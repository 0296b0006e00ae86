/*
 * Creates and manages the program's single GLFW window, reads joystick state each frame, and caps
 * the window size to what the GL driver's render targets can hold. The expected order is
 * StartWindowSystem, SetWindowHints, CreateMainWindow, then InstallCallbacks. InstallCallbacks
 * makes the context current, which the glGetIntegerv queries in LargestWindowSize need before
 * FitToRenderTargets can use their limits. InstallCallbacks stores the manager as the window's
 * user pointer, so the free size and close callbacks can find their listener. EnterFullScreen
 * swaps in a new window but keeps the same manager, listener and sizes, and it runs the same
 * InstallCallbacks path on the new window.
 */
#include "core/WindowManager.h"

#include "core/Settings.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdio>

namespace {

// Maps slot indexes 0 to 15 onto GLFW joystick ids counted from GLFW_JOYSTICK_1, so the poll code
// never sees GLFW ids.
class GlfwJoystickSource : public JoystickSource {
public:
    bool IsPresent(int index) override { return glfwJoystickPresent(GLFW_JOYSTICK_1 + index) == GLFW_TRUE; }
    std::string GetName(int index) override
    {
        const char* name = glfwGetJoystickName(GLFW_JOYSTICK_1 + index);
        // A null name becomes an empty string, because a std::string cannot be built from a null
        // pointer.
        return name ? name : "";
    }
    const float* GetAxes(int index, int* count) override { return glfwGetJoystickAxes(GLFW_JOYSTICK_1 + index, count); }
    const unsigned char* GetButtons(int index, int* count) override
    {
        return glfwGetJoystickButtons(GLFW_JOYSTICK_1 + index, count);
    }
};

void OnFramebufferSizeCallback(GLFWwindow*, int, int) {}
void OnCursorPositionCallback(GLFWwindow*, double, double) {}

} // namespace

// Uses integer division, so a 1920 x 1080 mode with an 800 x 800 window gives x = 560 and y = 140.
// A window larger than the mode gets negative coordinates.
void CenterWindowPosition(int modeWidth, int modeHeight, int windowWidth, int windowHeight, int* x, int* y)
{
    *x = (modeWidth - windowWidth) / 2;
    *y = (modeHeight - windowHeight) / 2;
}

int LargestWindowSide(int maxTextureSize, int maxViewportSide, float largestTargetScale)
{
    // The smaller of the two limits decides the size. With a texture limit of 16384, a viewport
    // side of 8192 and a scale of 2, the result is 8192 / 2 = 4096, and the cast truncates any
    // fraction.
    const int limit = std::min(maxTextureSize, maxViewportSide);
    // A limit of 0 (a failed query leaves it at zero) or a non-positive scale returns 0, which
    // FitToRenderTargets treats as no limit. The scale check also keeps the division from using
    // zero.
    if (limit <= 0 || largestTargetScale <= 0.0f) {
        return 0;
    }
    return static_cast<int>(static_cast<float>(limit) / largestTargetScale);
}

std::string WindowSystemErrorText()
{
    const char* description = nullptr;
    // Prefers GLFW's description text, and falls back to the numeric code only when that text is
    // missing or empty.
    const int code = glfwGetError(&description);
    if (description && *description) {
        return description;
    }
    if (code != GLFW_NO_ERROR) {
        char text[32];
        // A 32-byte buffer is enough for "error 0x" followed by at most eight hex digits of an
        // unsigned value.
        std::snprintf(text, sizeof(text), "error 0x%X", static_cast<unsigned>(code));
        return text;
    }
    return "no reason given";
}

void LargestWindowSize(float largestTargetScale, int* width, int* height)
{
    // These start at zero so that a query which writes nothing yields 0, meaning no limit. The
    // queries read whichever GL context is current.
    GLint maxTexture = 0;
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    *width = LargestWindowSide(maxTexture, maxViewport[0], largestTargetScale);
    *height = LargestWindowSide(maxTexture, maxViewport[1], largestTargetScale);
}

WindowManager::WindowManager(WindowListener* listener, Settings* settings)
    : m_listener(listener)
    , m_settings(settings)
    , m_window(nullptr)
    , m_windowWidth(settings ? settings->m_windowWidth : 800)
    , m_windowHeight(settings ? settings->m_windowHeight : 800)
    , m_windowedWidth(m_windowWidth)
    , m_windowedHeight(m_windowHeight)
    , m_minimised(false)
    , m_cursorX(0)
    , m_cursorY(0)
    , m_joystickCount(0)
    , m_stickDeadZone(0.2f)
{
}

bool WindowManager::StartWindowSystem()
{
    if (!glfwInit()) {
        std::printf("[ERROR] The window system could not be started: %s\n", WindowSystemErrorText().c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

void WindowManager::SetWindowHints()
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_SAMPLES, 8);
    glfwWindowHint(GLFW_RED_BITS, 8);
    glfwWindowHint(GLFW_GREEN_BITS, 8);
    glfwWindowHint(GLFW_BLUE_BITS, 8);
    glfwWindowHint(GLFW_ALPHA_BITS, 8);
    glfwWindowHint(GLFW_STENCIL_BITS, 8);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
}

bool WindowManager::CreateMainWindow()
{
    m_title = "Orvane";
    m_window = glfwCreateWindow(m_windowWidth, m_windowHeight, m_title.c_str(), nullptr, nullptr);
    if (!m_window) {
        std::printf("[ERROR] The game window (%d x %d, OpenGL 3.3 core) could not be created: %s\n", m_windowWidth,
                    m_windowHeight, WindowSystemErrorText().c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

void WindowManager::EnterFullScreen()
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    if (!mode) {
        return;
    }
    // Passing m_window as the share argument lets the new window share the old context's objects.
    // The old window is destroyed only after this succeeds, so the shared objects outlive the
    // swap.
    GLFWwindow* fullScreen = glfwCreateWindow(mode->width, mode->height, "Tesk", monitor, m_window);
    if (!fullScreen) {
        // The first window, its size and title stay as they are.
        std::printf("WARNING: The full-screen window could not be created (%s); the game stays in a window.\n",
                    WindowSystemErrorText().c_str());
        std::fflush(stdout);
        return;
    }
    // The configured size is saved as the windowed size before the monitor's resolution overwrites
    // the current size.
    m_windowedWidth = m_windowWidth;
    m_windowedHeight = m_windowHeight;
    m_windowWidth = mode->width;
    m_windowHeight = mode->height;
    m_title = "Tesk";
    // Callbacks go onto the new window before the old one is destroyed. The new context becomes
    // current and the listener hears the full-screen size.
    InstallCallbacks(fullScreen);
    glfwDestroyWindow(m_window);
    m_window = fullScreen;
}

void WindowManager::InstallCallbacks(GLFWwindow* window)
{
    // The window's callbacks find their manager through the window.
    glfwSetWindowUserPointer(window, this);
    glfwSetWindowSizeCallback(window, OnWindowSizeCallback);
    glfwSetWindowCloseCallback(window, OnWindowCloseCallback);
    if (m_installInputCallbacks) {
        m_installInputCallbacks(window);
    }
    glfwSetCursorPosCallback(window, OnCursorPositionCallback);
    glfwSetFramebufferSizeCallback(window, OnFramebufferSizeCallback);

    // Reads back the size the window system actually gave, which can differ from the size
    // requested. That size is then used to centre the window and to tell the listener.
    glfwGetWindowSize(window, &m_windowWidth, &m_windowHeight);
    if (const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor())) {
        int x = 0, y = 0;
        CenterWindowPosition(mode->width, mode->height, m_windowWidth, m_windowHeight, &x, &y);
        glfwSetWindowPos(window, x, y);
    }

    glfwMakeContextCurrent(window);
    // The swap interval applies to the current context, so this call must come after
    // glfwMakeContextCurrent. A value of 1 waits one refresh per buffer swap.
    glfwSwapInterval(m_settings && m_settings->m_vsync ? 1 : 0);

    if (m_listener) {
        m_listener->OnWindowResized(m_windowWidth, m_windowHeight);
    }
}

void WindowManager::FitToRenderTargets(int largestWidth, int largestHeight)
{
    // The fields are references, so each loop step writes straight into the manager's current and
    // windowed size.
    struct Side {
        const char* key;
        int& size;
        int& windowed;
        int largest;
    };
    Side sides[2] = {
        {"WindowWidth", m_windowWidth, m_windowedWidth, largestWidth},
        {"WindowHeight", m_windowHeight, m_windowedHeight, largestHeight},
    };
    bool changed = false;
    for (Side& side : sides) {
        // A limit of 0 means no limit, so only a side that exceeds a known limit is changed.
        if (side.largest <= 0 || side.size <= side.largest) {
            continue;
        }
        // For example, a 10000-wide window with a 4096 limit falls back to 800. With a 500 limit
        // it falls back to 500, since the default itself would not fit.
        const int fallback = std::min(Settings::kDefaultWindowSize, side.largest);
        std::printf("WARNING: %s [Graphics] %s=%d is not a whole number from 1 to %d (the largest this graphics "
                    "driver's render targets hold); using the default %d.\n",
                    Settings::kSettingsPath, side.key, side.size, side.largest, fallback);
        std::fflush(stdout);
        side.size = fallback;
        side.windowed = fallback;
        changed = true;
    }
    if (!changed) {
        return;
    }
    // The settings record receives the corrected size, so later readers of m_windowWidth and
    // m_windowHeight see the value actually used.
    if (m_settings) {
        m_settings->m_windowWidth = m_windowWidth;
        m_settings->m_windowHeight = m_windowHeight;
    }
    if (m_window) {
        glfwSetWindowSize(m_window, m_windowWidth, m_windowHeight);
    }
    if (m_listener) {
        m_listener->OnWindowResized(m_windowWidth, m_windowHeight);
    }
}

void WindowManager::PollJoysticks()
{
    // The GLFW-backed source is used for the game; the overload accepts any JoystickSource.
    GlfwJoystickSource source;
    PollJoysticks(source);
}

void WindowManager::PollJoysticks(JoystickSource& source)
{
    for (int i = 0; i < kJoystickSlots; ++i) {
        JoystickSlot& slot = m_joysticks[i];
        if (source.IsPresent(i)) {
            slot.name = source.GetName(i);
            int axisCount = 0;
            if (const float* axes = source.GetAxes(i, &axisCount)) {
                // When the driver returns no axes array, the previous values and count are kept.
                // Otherwise exactly axisCount values are copied.
                if (axisCount != slot.axisCount) {
                    slot.axisCount = axisCount;
                    slot.axes.resize(static_cast<size_t>(axisCount));
                }
                slot.axes.assign(axes, axes + axisCount);
            }
            int buttonCount = 0;
            if (const unsigned char* buttons = source.GetButtons(i, &buttonCount)) {
                if (buttonCount != slot.buttonCount) {
                    slot.buttonCount = buttonCount;
                    slot.buttons.resize(static_cast<size_t>(buttonCount));
                }
                slot.buttons.assign(buttons, buttons + buttonCount);
            }
            // The count rises only when a slot goes from absent to present and falls only on the
            // reverse. It therefore equals the number of present slots, as long as it started at 0
            // with every slot absent.
            if (!slot.present) {
                std::printf("\nFound joystick %i named '%s' with %i axes, %i buttons\n", i + 1, slot.name.c_str(),
                            slot.axisCount, slot.buttonCount);
                std::fflush(stdout);
                ++m_joystickCount;
            }
            slot.present = true;
        } else if (slot.present) {
            std::printf("\nLost joystick %i named '%s'\n", i + 1, slot.name.c_str());
            std::fflush(stdout);
            // The name is printed before the slot resets to its defaults. Because the reset clears
            // present, a reconnection on this slot prints "Found" again.
            slot = JoystickSlot();
            --m_joystickCount;
        }
    }
}

void OnWindowSizeCallback(GLFWwindow* window, int width, int height)
{
    // The user pointer was set in InstallCallbacks. When it is missing, or no listener is set, the
    // event is dropped.
    auto* manager = static_cast<WindowManager*>(glfwGetWindowUserPointer(window));
    if (manager && manager->m_listener) {
        manager->m_listener->OnWindowResized(width, height);
    }
}

void OnWindowCloseCallback(GLFWwindow* window)
{
    auto* manager = static_cast<WindowManager*>(glfwGetWindowUserPointer(window));
    if (manager && manager->m_listener) {
        manager->m_listener->OnWindowCloseRequested();
    }
}

void WindowManager::SetCursorMode(int mode)
{
    m_cursorMode = mode;
    // Without a window the mode is only stored, so tests can read it back.
    if (m_window) {
        glfwSetInputMode(m_window, GLFW_CURSOR, mode);
    }
}

void WindowManager::SetCursorPosition(int x, int y)
{
    m_cursorX = x;
    m_cursorY = y;
    if (m_window) {
        glfwSetCursorPos(m_window, x, y);
    }
}

const char* WindowManager::GetClipboardString()
{
    if (m_window) {
        return glfwGetClipboardString(m_window);
    }
    // Without a window, returns the stored text only when m_hasClipboardText is set. The pointer
    // stays valid until m_clipboardText changes.
    return m_hasClipboardText ? m_clipboardText.c_str() : nullptr;
}
