// Key, text, mouse-button and wheel handling of the game object: the input flags, login entry with
// paste, the left press (GUI, camera drag or confirm) and release, and the wheel's zoom and scroll.
#include "GameWorldFixture.h"
#include "gui/GuiTestSupport.h"

#include "core/Camera.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

struct Input : GuiFixture {
    Camera camera {nullptr};
    float alpha = 1.0f;

    Input() { game.m_camera = &camera; }
    ~Input() override { game.m_camera = nullptr; }

    void Login(const std::string& user, const std::string& password, bool userFocus)
    {
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_loginFade.visible = true;
        game.m_versionAccepted = true; // the form is up only once the backend accepted the version
        game.m_username = user;
        game.m_password = password;
        game.m_userNameFieldActive = userFocus;
        game.m_passwordFieldActive = !userFocus;
    }
    void MoveCursor(int x, int y)
    {
        window.m_cursorX = x;
        window.m_cursorY = y;
    }
};

} // namespace

TEST_F(Input, ConfirmIsOneShotAndMouseControlsTakeEnterAndArrowsAway)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_mouseControls = false;
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    EXPECT_TRUE(game.m_confirmPressed);
    EXPECT_TRUE(game.m_confirmArmed);
    game.m_confirmArmed = false;   // the confirm step has acted
    game.TakeLatchedPresses();     // and the update has taken the press
    game.OnKeyRepeat(GLFW_KEY_ENTER);
    EXPECT_FALSE(game.m_confirmArmed);   // holding the key doesn't act again
    game.OnKeyRelease(GLFW_KEY_ENTER, 0);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_TRUE(game.m_confirmArmed);

    const struct {
        int key;
        bool* held;
        bool* nav;
    } keys[] = {
        {GLFW_KEY_W, &game.m_keyUpHeld, &game.m_navUp},       {GLFW_KEY_S, &game.m_keyDownHeld, &game.m_navDown},
        {GLFW_KEY_A, &game.m_keyLeftHeld, &game.m_navLeft},   {GLFW_KEY_D, &game.m_keyRightHeld, &game.m_navRight},
        {GLFW_KEY_UP, &game.m_keyUpHeld, &game.m_navUp},      {GLFW_KEY_DOWN, &game.m_keyDownHeld, &game.m_navDown},
        {GLFW_KEY_LEFT, &game.m_keyLeftHeld, &game.m_navLeft}, {GLFW_KEY_RIGHT, &game.m_keyRightHeld, &game.m_navRight},
    };
    for (bool mouse : {false, true}) {
        game.m_mouseControls = mouse;
        for (const auto& k : keys) {
            SCOPED_TRACE(testing::Message() << "key " << k.key << " mouse controls " << mouse);
            const bool arrow = k.key >= GLFW_KEY_RIGHT && k.key <= GLFW_KEY_UP;
            game.m_navRepeatTimer = 0.35f;
            game.OnKeyPress(k.key, 0);
            EXPECT_EQ(*k.held, !(mouse && arrow));
            EXPECT_EQ(*k.nav, !(mouse && arrow));
            game.OnKeyRelease(k.key, 0);
            EXPECT_FALSE(*k.held);
            EXPECT_FALSE(*k.nav);
            EXPECT_EQ(game.m_navRepeatTimer, 0.0f);
        }
    }
    game.m_mouseControls = true;
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    game.OnKeyPress(GLFW_KEY_BACKSPACE, 0);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_FALSE(game.m_cancelPressed);

    // J and K releases end the step repeat; the grave press asks for one world step.
    game.m_stepRepeatTimer = 0.2f;
    game.OnKeyPress(GLFW_KEY_J, 0);
    EXPECT_TRUE(game.m_keyJPressed);
    game.OnKeyRelease(GLFW_KEY_J, 0);
    EXPECT_EQ(game.m_stepRepeatTimer, 0.0f);
    game.m_singleStep = false;
    game.OnKeyPress(GLFW_KEY_GRAVE_ACCENT, 0);
    EXPECT_TRUE(game.m_singleStep);
    EXPECT_TRUE(game.m_gravePressed);
}

TEST_F(Input, LoginTabEnterBackspaceAndPaste)
{
    // Tab from an empty user name: its placeholder, and the password field empties its placeholder.
    Login("", "Qavim Egtyqnnn", true);
    game.OnKeyPress(GLFW_KEY_TAB, 0);
    EXPECT_EQ(game.m_username, "Enter Username");
    EXPECT_EQ(game.m_password, "");
    EXPECT_FALSE(game.m_userNameFieldActive);
    EXPECT_TRUE(game.m_passwordFieldActive);
    // Tab from the password field gives empty fields their placeholders and ends both focuses.
    game.OnKeyPress(GLFW_KEY_TAB, 0);
    EXPECT_EQ(game.m_password, "Qavim Egtyqnnn");
    EXPECT_FALSE(game.m_passwordFieldActive);
    // Keys other than the entry keys do nothing here.
    game.OnKeyPress(GLFW_KEY_W, 0);
    EXPECT_FALSE(game.m_keyUpHeld);

    // Backspace, pressed and then repeated, removes whole characters and stops at the empty field.
    Login("k\xC3\xA9", "", true);
    game.OnKeyPress(GLFW_KEY_BACKSPACE, 0);
    EXPECT_EQ(game.m_username, "k");
    for (int i = 0; i < 5; ++i) {
        game.OnKeyRepeat(GLFW_KEY_BACKSPACE);
    }
    EXPECT_EQ(game.m_username, "");
    // Outside login entry a repeat deletes nothing.
    Login("abc", "", true);
    game.m_loginFade.visible = false;
    game.OnKeyRepeat(GLFW_KEY_BACKSPACE);
    EXPECT_EQ(game.m_username, "abc");

    // Paste: Control+V and Shift+Insert; control characters are dropped, UTF-8 stays, no clipboard
    // pastes nothing.
    Login("ab", "", true);
    window.m_hasClipboardText = true;
    window.m_clipboardText = "c\nd\r\t\xC3\xA9\x7F";
    game.OnKeyPress(GLFW_KEY_V, 0);
    EXPECT_EQ(game.m_username, "ab");
    game.OnKeyPress(GLFW_KEY_V, GLFW_MOD_CONTROL);
    EXPECT_EQ(game.m_username, "abcd\xC3\xA9");
    game.m_userNameFieldActive = false;
    game.m_passwordFieldActive = true;
    window.m_clipboardText = "pw";
    game.OnKeyPress(GLFW_KEY_INSERT, GLFW_MOD_SHIFT);
    EXPECT_EQ(game.m_password, "pw");
    window.m_hasClipboardText = false;
    game.OnKeyPress(GLFW_KEY_V, GLFW_MOD_CONTROL);
    EXPECT_EQ(game.m_password, "pw");
}

TEST_F(Input, LoginEnterFillsPlaceholdersAndAsksForALogin)
{
    Login("", "", true);
    testing::internal::CaptureStdout();
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_username, "Enter Username");
    EXPECT_EQ(game.m_password, "Qavim Egtyqnnn");
    EXPECT_FALSE(game.m_userNameFieldActive);
    EXPECT_FALSE(game.m_passwordFieldActive);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NO_USERNAME);   // the login request refused the placeholder
    EXPECT_FALSE(game.m_confirmPressed);
}

TEST_F(Input, WheelZoomsTheEditorCameraAndScrollsLists)
{
    game.m_gameMode = GAME_MODE__MAP_EDITOR;
    game.m_mouseControls = false;
    camera.m_minDistance = 5.0f;
    camera.m_maxDistance = 40.0f;
    game.m_zoomTarget = 10.0f;
    MoveCursor(500, 500);
    game.OnScroll(0.0, 1.0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 9.5f);
    for (int i = 0; i < 20; ++i) {
        game.OnScroll(0.0, 1.0);
    }
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 5.0f);
    game.OnScroll(0.0, -100.0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 40.0f);
    // Over the GUI, or paused outside a match, the zoom stays.
    game.AddGuiButton("B", 490, 490, 20, 20, 1, 2, 3, 4, &alpha, -1, GUI_PAGE__MAIN_MENU, 0);
    game.OnScroll(0.0, 1.0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 40.0f);
    MoveCursor(100, 100);
    game.m_paused = true;
    game.OnScroll(0.0, 1.0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 40.0f);
    game.m_matchStarted = true;
    game.OnScroll(0.0, 1.0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 39.5f);

    // In the game a list scrolls with the wheel and the camera doesn't zoom.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_mouseControls = true;
    game.m_skillMenuFade.visible = true;   // a list with no entries: the scroll stays at 0
    game.m_listScrollOffset = 0;
    game.OnScroll(0.0, -1.0);
    EXPECT_EQ(game.m_listScrollOffset, 0);
    EXPECT_FLOAT_EQ(game.m_zoomTarget, 39.5f);
}

TEST_F(Input, LeftPressArmsConfirmDragsTheEditorCameraOrPressesTheGui)
{
    // Game with mouse controls, over the 3D view: confirm, no drag.
    game.m_gameMode = GAME_MODE__GAME;
    MoveCursor(300, 200);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_TRUE(game.m_confirmPressed);
    EXPECT_FALSE(game.m_cameraDragActive);
    EXPECT_TRUE(game.m_leftMouseHeld);
    EXPECT_EQ(window.m_cursorMode, WindowManager::kCursorNormal);
    game.m_confirmArmed = false;   // the confirm step has acted
    game.TakeLatchedPresses();     // and the update has taken the press
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_TRUE(game.m_confirmArmed);
    EXPECT_FALSE(game.m_leftMouseHeld);

    // Map editor (mouse controls off there): a drag with the cursor hidden, anchored at the press.
    game.m_gameMode = GAME_MODE__MAP_EDITOR;
    game.m_mouseControls = false;
    game.m_confirmPressed = false;
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_TRUE(game.m_cameraDragActive);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_EQ(window.m_cursorMode, WindowManager::kCursorDisabled);
    EXPECT_EQ(window.m_dragAnchorX, 300);
    EXPECT_EQ(window.m_dragAnchorY, 200);
    // A second press during the drag sets the flags again and keeps the anchor.
    MoveCursor(350, 260);
    game.m_cameraDragActive = true;
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_TRUE(game.m_cameraDragActive);
    EXPECT_EQ(window.m_dragAnchorX, 300);
    EXPECT_EQ(game.m_dragStartX, 350);
    // The release shows the cursor again at the anchor.
    game.m_stepRepeatTimer = 0.3f;
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_FALSE(game.m_cameraDragActive);
    EXPECT_EQ(window.m_cursorMode, WindowManager::kCursorNormal);
    EXPECT_EQ(window.m_cursorX, 300);
    EXPECT_EQ(window.m_cursorY, 200);
    EXPECT_EQ(game.m_stepRepeatTimer, 0.0f);

    // Over a button with mouse controls: the button is pressed, nothing else.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_mouseControls = true;
    game.AddGuiButton("B", 280, 180, 40, 40, 1, 2, 3, 4, &alpha, -1, GUI_PAGE__MAIN_MENU, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    EXPECT_EQ(game.FindGuiButton("B")->state, GUI_ELEMENT_STATE__PRESSED);
    EXPECT_FALSE(game.m_confirmPressed);
    EXPECT_FALSE(game.m_cameraDragActive);

    // The right button stands for cancel with mouse controls.
    game.m_cancelArmed = false;
    game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_PRESS, 0);
    EXPECT_TRUE(game.m_cancelPressed);
    game.TakeLatchedPresses();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    EXPECT_FALSE(game.m_cancelPressed);
    EXPECT_TRUE(game.m_cancelArmed);
}

namespace {

struct DebugKeys : gametest::GameWorldFixture {
    Settings settings;
    void SetUp() override
    {
        GameWorldFixture::SetUp();
        game.m_settings = &settings;
    }
    void TearDown() override
    {
        game.m_settings = nullptr;
        GameWorldFixture::TearDown();
    }
};

} // namespace

TEST_F(DebugKeys, DebugKeysActOnlyWithDebugControls)
{
    settings.m_debugControls = false;
    game.m_advancedRendering = true;
    for (int key : {GLFW_KEY_1, GLFW_KEY_2, GLFW_KEY_5, GLFW_KEY_P}) {
        game.OnKeyPress(key, 0);
    }
    EXPECT_FALSE(game.m_debugGraphs);
    EXPECT_FALSE(game.m_hideGui);
    EXPECT_TRUE(game.m_advancedRendering);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__GAME);

    settings.m_debugControls = true;
    // Key 1 cycles: graphs, graphs and overlay, nothing.
    const bool cycle[][2] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cycle) {
        game.OnKeyPress(GLFW_KEY_1, 0);
        EXPECT_EQ(game.m_debugGraphs, c[0]);
        EXPECT_EQ(game.m_debugInfo, c[1]);
    }
    game.OnKeyPress(GLFW_KEY_2, 0);
    EXPECT_TRUE(game.m_hideGui);
    game.OnKeyPress(GLFW_KEY_5, 0);
    EXPECT_FALSE(game.m_advancedRendering);
}

TEST_F(DebugKeys, MapEditorToggleKeepsTheCursorCellAndTheCameraOffset)
{
    settings.m_debugControls = true;
    game.m_mouseControls = true;
    game.m_turnState = TURN_STATE__MENU_SELECT;
    game.m_tileManager->m_cursorGridX = 3;
    game.m_tileManager->m_cursorGridY = 4;
    game.m_tileManager->m_movementTiles.push_back(nullptr);
    game.OnKeyPress(GLFW_KEY_P, 0);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__MAP_EDITOR);
    EXPECT_FALSE(game.m_mouseControls);
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
    EXPECT_TRUE(game.m_tileManager->m_movementTiles.empty());

    game.m_tileManager->m_cursorGridX = 9;
    const glm::vec3 offset = game.m_camera->m_position - game.m_camera->GetPointAlongForward();
    game.OnKeyPress(GLFW_KEY_P, 0);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__GAME);
    EXPECT_TRUE(game.m_mouseControls);
    EXPECT_EQ(game.m_tileManager->m_cursorGridX, 3);
    // No tile there: the cell centre at the grid's base height.
    const glm::vec3 target(3 * 2.4f + 1.2f, game.m_tileManager->m_baseTileHeight, 4 * 2.4f + 1.2f);
    const glm::vec3 lookAt = game.m_camera->GetPointAlongForward();
    EXPECT_NEAR(lookAt.x, target.x, 1e-3f);
    EXPECT_NEAR(lookAt.y, target.y, 1e-3f);
    EXPECT_NEAR(lookAt.z, target.z, 1e-3f);
    const glm::vec3 kept = game.m_camera->m_position - lookAt;
    EXPECT_NEAR(kept.x, offset.x, 1e-3f);
    EXPECT_NEAR(kept.z, offset.z, 1e-3f);
}

TEST_F(DebugKeys, InventoryKeyShowsAndHidesThePanelWhileExploring)
{
    game.m_gameState = GAME_STATE__BATTLE;
    game.OnKeyPress(GLFW_KEY_I, 0);
    EXPECT_FALSE(game.m_inventoryFade.visible);   // exploration only
    game.m_gameState = GAME_STATE__EXPLORATION;
    game.m_menuCursor = 3;
    game.m_inventoryTab = 2;
    game.OnKeyPress(GLFW_KEY_I, 0);
    EXPECT_TRUE(game.m_inventoryFade.visible);
    EXPECT_EQ(game.m_inventoryFade.duration, 1.0f);
    EXPECT_EQ(game.m_menuCursor, 0);
    EXPECT_EQ(game.m_inventoryTab, 0);
    EXPECT_EQ(game.m_openGuiPages.back(), GUI_PAGE__INVENTORY);
    game.m_inventoryFade.alpha = 0.5f;   // fading in
    game.OnKeyPress(GLFW_KEY_I, 0);
    EXPECT_FALSE(game.m_inventoryFade.visible);
}
