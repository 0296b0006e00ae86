#pragma once
// A GL test of the whole game at 1920 x 1080: the build's media linked folder by folder, its config a copy
// the test may write into with every address at a port the test holds closed (no backend: the version
// check fails fast), and one click on a GUI button.

#include "core/WindowManager.h"
#include "game/TeskGame.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

struct InGameGuiFixture : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;
    std::string shots = testsupport::BuildDir() + "/screenshots/";

    void SetUp() override
    {
        namespace fs = std::filesystem;
        testsupport::KeepGraphicsDriverLoaded();
        const fs::path media = testsupport::BuildDir() + "/media";
        fs::create_directories(work.Path() / "media");
        for (const fs::directory_entry& entry : fs::directory_iterator(media)) {
            const fs::path target = work.Path() / "media" / entry.path().filename();
            if (entry.path().filename() == "config") {
                fs::copy(entry.path(), target, fs::copy_options::recursive);
            } else {
                fs::create_directory_symlink(entry.path(), target);
            }
        }
        testsupport::WriteFile(work.File("media/config/settings.ini"), "[Graphics]\nWindowWidth=1920\nWindowHeight=1080\n");
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
        fs::create_directories(shots);
    }
};

// One click on a GUI button: the cursor onto its middle, a left press and a left release. False when the
// button is missing or disabled.
inline bool ClickGuiButton(TeskGame& game, const std::string& name)
{
    const GuiButton* b = game.FindGuiButton(name);
    if (!b || b->state == GUI_ELEMENT_STATE__DISABLED) {
        return false;
    }
    game.m_windowManager->m_cursorX = static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2);
    game.m_windowManager->m_cursorY = static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2);
    game.UpdateGuiHover();
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    return true;
}
