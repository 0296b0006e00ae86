// The two settings of the build in the running game (under Xvfb), with settings.ini's DebugControls on:
// the online-only build switches the debug options off, so P on a battle map does nothing and the main
// menu has no single-player entry; the single-player setting keeps them, so P opens the map editor, and
// the main menu offers START and BATTLE SELECT.
#include "core/BattleMapInGame.h"
#include "core/BuildSettings.h"
#include "core/InGameInput.h"
#include "core/ProgramEntry.h"
#include "core/Settings.h"
#include "game/TeskGame.h"
#include "gui/GuiEnums.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A working folder whose media/ links to the build's, with a config of its own: DebugControls on, a
// small window and a backend where nothing listens.
struct BuildSettingProgram : testing::Test {
    testsupport::ScopedRuntimeDir runtime;
    testsupport::ScopedTempDir work;
    testsupport::ClosedPort closedPort;
    bool built = buildsettings::g_onlineOnlyBuild;

    void SetUp() override
    {
        testsupport::KeepGraphicsDriverLoaded();
        const fs::path media = fs::path(testsupport::BuildDir()) / "media";
        fs::create_directories(work.Path() / "media");
        for (const auto& entry : fs::directory_iterator(media)) {
            if (entry.path().filename() != "config") {
                fs::create_directory_symlink(entry.path(), work.Path() / "media" / entry.path().filename());
            }
        }
        fs::copy(media / "config", work.Path() / "media/config");
        std::string settings = testsupport::ReadFile((media / "config/settings.ini").string());
        auto set = [&settings](const std::string& key, const std::string& value) {
            const size_t at = settings.find(key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            settings.replace(at, settings.find('\n', at) - at, key + "=" + value);
        };
        set("WindowWidth", "640");
        set("WindowHeight", "640");
        set("DebugControls", "True");
        testsupport::WriteFile(work.File("media/config/settings.ini"), settings);
        testsupport::PointGameAt(work.Path(), testsupport::GameAddresses::Closed(closedPort));
    }

    void TearDown() override { buildsettings::g_onlineOnlyBuild = built; }
};

TEST_F(BuildSettingProgram, OnlyTheSinglePlayerSettingKeepsTheDebugControlsAndItsEntries)
{
    testsupport::ScopedChdir cd(work.Path());
    for (const bool onlineOnly : {true, false}) {
        SCOPED_TRACE(onlineOnly ? "online-only" : "single-player");
        buildsettings::g_onlineOnlyBuild = onlineOnly;
        bool flag = !onlineOnly;
        bool debugControls = onlineOnly;
        bool freeCamera = onlineOnly;
        bool startEntry = onlineOnly;
        int modeAfterP = -1;
        testing::internal::CaptureStdout();
        const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
            if (frame == 0) {
                flag = game.IsOnlineOnlyBuild();
                debugControls = game.m_settings->m_debugControls;
                freeCamera = game.m_freeCamera;
                game.RemoveGuiPage(GUI_PAGE__MAIN_MENU);
                game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
                startEntry = game.FindGuiButton("MAIN_MENU_START") && game.FindGuiButton("MAIN_MENU_BATTLESTART");
                gametest::UseFixedFrames(game);
                gametest::FinishVersionCheckAndLogIn(game);
                gametest::BuildBattleMapFromCode(game);
                gametest::Key(game, GLFW_KEY_P, GLFW_PRESS);
                gametest::Key(game, GLFW_KEY_P, GLFW_RELEASE);
                modeAfterP = game.m_gameMode;
            }
            game.m_quitRequested = frame >= 1;
            game.m_windowManager->m_minimised = true; // nothing here needs a drawn frame
        });
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(code, 0);
        EXPECT_EQ(flag, onlineOnly);
        EXPECT_EQ(debugControls, !onlineOnly);
        EXPECT_EQ(freeCamera, !onlineOnly);
        EXPECT_EQ(startEntry, !onlineOnly);
        EXPECT_EQ(modeAfterP, onlineOnly ? GAME_MODE__GAME : GAME_MODE__MAP_EDITOR);
    }
}

} // namespace
