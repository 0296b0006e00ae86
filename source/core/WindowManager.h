#pragma once
// The one GLFW window of the program: its handle and sizes, the minimised state, the cursor position
// the GUI and picking read, and sixteen joystick slots polled once per frame.

#include <string>
#include <vector>

struct GLFWwindow;
class Settings;

struct JoystickSlot {
    bool present = false;
    std::string name;
    std::vector<float> axes;
    std::vector<unsigned char> buttons;
    int axisCount = 0;
    int buttonCount = 0;
};

// What the poll asks of the joystick driver; GLFW in the game, a fake in tests.
class JoystickSource {
public:
    virtual ~JoystickSource() = default;
    virtual bool IsPresent(int index) = 0;
    virtual std::string GetName(int index) = 0;
    virtual const float* GetAxes(int index, int* count) = 0;
    virtual const unsigned char* GetButtons(int index, int* count) = 0;
};

// Top-left corner that centres a window on a video mode (integer division, as the window system does).
void CenterWindowPosition(int modeWidth, int modeHeight, int windowWidth, int windowHeight, int* x, int* y);

// Largest window side whose render targets, made at the largest target scale, the GL driver can hold
// (texture size and viewport limits); 0 when the driver reports no limit.
int LargestWindowSide(int maxTextureSize, int maxViewportSide, float largestTargetScale);
// The same for both sides, asked of the current context's driver.
void LargestWindowSize(float largestTargetScale, int* width, int* height);

// The window system's text for its latest error ("no reason given" when it gave none).
std::string WindowSystemErrorText();

// What the window tells its owner: a new size (also the first one, once the callbacks are installed) and
// a request to close.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void OnWindowResized(int width, int height) = 0;
    virtual void OnWindowCloseRequested() = 0;
};

class WindowManager {
public:
    static constexpr int kJoystickSlots = 16;

    // listener: told of sizes and close requests; may be null (tests).
    WindowManager(WindowListener* listener, Settings* settings);

    // GLFW itself; false (with an [ERROR] line naming the reason) when it can't start.
    static bool StartWindowSystem();
    // The hints of the game window: a 3.3 core, forward-compatible context with 8 samples, 8-bit colour
    // channels, 24-bit depth and 8-bit stencil, created hidden.
    static void SetWindowHints();
    // The window at the configured size, titled "Orvane"; false (with an [ERROR] line) when it can't be
    // made.
    bool CreateMainWindow();
    // A second window on the primary monitor at its resolution, sharing the first's context objects and
    // replacing it; the configured size stays the windowed size. When it can't be made the first window
    // stays, with a warning line.
    void EnterFullScreen();
    // Size, close and input callbacks, centring, current context, swap interval, then the first size
    // reported to the listener.
    void InstallCallbacks(GLFWwindow* window);
    // A window side larger than the render targets can hold (0: no limit) goes back to the default
    // size, with a warning line naming the setting.
    void FitToRenderTargets(int largestWidth, int largestHeight);
    void PollJoysticks();
    void PollJoysticks(JoystickSource& source);

    WindowListener* m_listener;
    Settings* m_settings;
    // The game's keyboard, character, mouse-button and scroll callbacks, installed on every window made.
    void (*m_installInputCallbacks)(GLFWwindow* window) = nullptr;
    GLFWwindow* m_window;
    std::string m_title;
    int m_windowWidth;
    int m_windowHeight;
    int m_windowedWidth;
    int m_windowedHeight;
    bool m_minimised;
    int m_cursorX;
    int m_cursorY;
    JoystickSlot m_joysticks[kJoystickSlots];
    int m_joystickCount;
    float m_stickDeadZone;

    // Cursor mode (the window system's normal or disabled value), the point the cursor returns to when
    // a camera drag ends, and the clipboard; without a window they are plain values (tests).
    static constexpr int kCursorNormal = 0x00034001;
    static constexpr int kCursorDisabled = 0x00034003;
    int m_cursorMode = kCursorNormal;
    int m_dragAnchorX = 0;
    int m_dragAnchorY = 0;
    bool m_hasClipboardText = false;
    std::string m_clipboardText;
    void SetCursorMode(int mode);
    // Moves the cursor (and the stored cursor position) to the point.
    void SetCursorPosition(int x, int y);
    // The clipboard's text, or null when it holds none.
    const char* GetClipboardString();
};

void OnWindowSizeCallback(GLFWwindow* window, int width, int height);
void OnWindowCloseCallback(GLFWwindow* window);
