// Input through the window's installed callbacks, and a lost battle in the running game (under Xvfb):
// the screen transition covers the frame and the state becomes EndBattle.
#include "BattleMapInGame.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "support/TestSupport.h"
#include "world/ObjectManager.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Adds no members; the tests use the build media and work directory that the base fixture
// provides.
struct InputInGame : gametest::GameWithBuildMedia {};

// Sums the three channels; used to check that the scene before the loss is not near black (over
// 30).
int Brightness(const glm::ivec3& c)
{
    return c.x + c.y + c.z;
}

} // namespace

TEST_F(InputInGame, InstalledCallbacksSetTheInputFlags)
{
    testsupport::ScopedChdir cd(work.Path());
    std::vector<std::string> failures;
    // Failed steps are collected by name and reported together after the game run returns.
    auto check = [&](bool ok, const char* what) {
        if (!ok) {
            failures.push_back(what);
        }
    };
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int) {
        GLFWwindow* w = game.m_windowManager->m_window;
        // Setting a GLFW callback returns the one it replaces, so setting null and then restoring
        // the result fetches the installed function and leaves it in place.
        const GLFWkeyfun key = glfwSetKeyCallback(w, nullptr);
        glfwSetKeyCallback(w, key);
        const GLFWcharfun character = glfwSetCharCallback(w, nullptr);
        glfwSetCharCallback(w, character);
        const GLFWmousebuttonfun button = glfwSetMouseButtonCallback(w, nullptr);
        glfwSetMouseButtonCallback(w, button);
        const GLFWscrollfun scroll = glfwSetScrollCallback(w, nullptr);
        glfwSetScrollCallback(w, scroll);

        // Holding Enter confirms once: the window system's repeats are no presses.
        game.m_loginFade.visible = false;
        game.m_gameMode = GAME_MODE__GAME;
        game.m_mouseControls = false;
        key(w, GLFW_KEY_ENTER, 0, GLFW_PRESS, 0);
        check(game.m_confirmPressed && game.m_confirmArmed, "Enter press");
        // Stands in for the confirm step having used the press.
        game.m_confirmArmed = false;   // the confirm step acted
        key(w, GLFW_KEY_ENTER, 0, GLFW_REPEAT, 0);
        check(!game.m_confirmArmed, "Enter repeat re-armed");
        // A release before the update has taken the press waits for that update.
        key(w, GLFW_KEY_ENTER, 0, GLFW_RELEASE, 0);
        check(game.m_confirmPressed, "Enter release before the update");
        game.TakeLatchedPresses();
        check(!game.m_confirmPressed && game.m_confirmArmed, "Enter release");

        // Login entry: typed text and repeated Backspace.
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_loginFade.visible = true;
        game.m_username.clear();
        game.m_userNameFieldActive = true;
        game.m_passwordFieldActive = false;
        // The third code point is above 0x7F and becomes two bytes in the UTF-8 username, so four
        // Backspace repeats are at least one per byte.
        for (unsigned c : {0x6Bu, 0x6Fu, 0xE9u}) {
            character(w, c);
        }
        check(game.m_username == "ko\xC3\xA9", "typed text");
        for (int i = 0; i < 4; ++i) {
            key(w, GLFW_KEY_BACKSPACE, 0, GLFW_REPEAT, 0);
        }
        check(game.m_username.empty(), "repeated Backspace");
        game.m_userNameFieldActive = false;
        game.m_loginFade.visible = false;

        // The wheel zooms the editor camera; the left press drags it with the cursor hidden.
        game.m_gameMode = GAME_MODE__MAP_EDITOR;
        game.m_zoomTarget = 20.0f;
        scroll(w, 0.0, 1.0);
        // One wheel step up moves the zoom target from 20 to 19.5.
        check(game.m_zoomTarget == 19.5f, "scroll zoom");
        button(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        check(game.m_cameraDragActive && glfwGetInputMode(w, GLFW_CURSOR) == GLFW_CURSOR_DISABLED, "editor drag");
        button(w, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        check(!game.m_cameraDragActive && glfwGetInputMode(w, GLFW_CURSOR) == GLFW_CURSOR_NORMAL, "drag end");
        game.m_gameMode = GAME_MODE__FRONT_END;
        // Returning to the front end and requesting quit ends the run, which is expected to exit
        // with code 0.
        game.m_quitRequested = true;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
}

TEST_F(InputInGame, LosingTheLastCharacterCoversTheScreenAndEndsTheBattle)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* hero = nullptr;
    int lostAt = -1;
    glm::ivec3 before {0}, centre {0}, corner {0};
    int stateAfter = -1, turnAfter = -1;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        // Pixels are read from the back buffer, where each frame is drawn.
        glReadBuffer(GL_BACK);
        // Frame 0 builds the map and both characters and starts the battle, then returns without
        // further checks.
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::BuildBattleMapFromCode(game);
            hero = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0, 2.5f,
                                                            glm::vec4(1.0f), -1);
            game.m_characterManager->m_characters.push_back(hero);
            // A standing enemy: without one the battle would be won at once.
            Player* foe = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "foe", 0, 0, 0,
                                                                   2.5f, glm::vec4(1.0f), -1);
            foe->m_team = 1;
            game.m_characterManager->m_characters.push_back(foe);
            game.SetGameState(GAME_STATE__BATTLE);
            return;
        }
        if (frame == 2) {
            // The centre pixel is sampled before the loss as the scene colour that the transition
            // later blends with.
            before = gametest::ReadBackPixel(game.m_windowWidth / 2, game.m_windowHeight / 2);
            hero->m_knockedOut = true;   // the last team-0 character falls
            // The frames in between run without drawing, as while minimised.
            game.m_windowManager->m_minimised = true;
            return;
        }
        if (lostAt < 0 && game.m_battleLost) {
            lostAt = frame;
        }
        // Drawing resumes 120 frames after the loss, so the read on the next frame sees a freshly
        // drawn frame.
        if (lostAt >= 0 && frame == lostAt + 120) {
            game.m_windowManager->m_minimised = false;
        }
        // 3 s of frames after the loss.
        if (lostAt >= 0 && frame == lostAt + 121) {
            centre = gametest::ReadBackPixel(game.m_windowWidth / 2, game.m_windowHeight / 2);
            corner = gametest::ReadBackPixel(3, 3);
            stateAfter = game.m_gameState;
            turnAfter = game.m_turnState;
            game.m_quitRequested = true;
        }
        // Caps the run at 400 frames if the loss is never seen.
        if (frame > 400) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_GE(lostAt, 0);
    EXPECT_EQ(stateAfter, GAME_STATE__END_BATTLE);
    EXPECT_EQ(turnAfter, TURN_STATE__NO_ACTION);
    EXPECT_GT(Brightness(before), 30);
    // Every cell of the transition is full: three quarters of its brown over the scene.
    const glm::vec3 brown = glm::vec3(0.31f, 0.15f, 0.03f) * 255.0f * 0.75f;
    const glm::vec3 expected = brown + glm::vec3(before) * 0.25f;
    EXPECT_NEAR(centre.x, expected.x, 8.0f);
    EXPECT_NEAR(centre.y, expected.y, 8.0f);
    EXPECT_NEAR(centre.z, expected.z, 8.0f);
    EXPECT_GT(corner.x, corner.z + 40) << corner.x << "," << corner.y << "," << corner.z;   // tinted brown too
    EXPECT_NE(out.find("LOSE conditions are satisfied: All player characters are dead.\n"), std::string::npos);
    // Prints both colours so a failing run shows the values that were compared.
    std::cout << "before (" << before.x << ", " << before.y << ", " << before.z << "), covered (" << centre.x
              << ", " << centre.y << ", " << centre.z << ")\n";
}
