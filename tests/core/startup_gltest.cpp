// Start-up of the whole program (under Xvfb) with settings it can't use, a driver that refuses the
// context, and missing fonts: a clear line each time, and either a running game or exit code 1.
#include "AudioManager/AudioManager.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "gui/GuiEnums.h"
#include "render/BackdropPixels.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using testsupport::ScopedChdir;

namespace {

struct Started {
    int code = -1;
    int frames = 0;
    int width = 0;
    int height = 0;
    std::string title;
    float music = -1.0f;
    float sound = -1.0f;
    float ambient = -1.0f;
    bool shadows = false;
    bool drawn = false;       // the second frame shows the front end's backdrop image
    std::string out;
};

// Runs the program for two frames and reads back what it started with.
Started StartAndQuit()
{
    Started s;
    testing::internal::CaptureStdout();
    s.code = testsupport::RunGame([&](TeskGame& game, int frame) {
        s.frames = frame + 1;
        if (frame == 0) {
            glfwGetWindowSize(game.m_windowManager->m_window, &s.width, &s.height);
            s.title = game.m_windowManager->m_title;
            const AudioManager* audio = AudioManager::GetInstance();
            s.music = audio->m_musicVolume;
            s.sound = audio->m_soundEffectsVolume;
            s.ambient = audio->m_foleyVolume;
            s.shadows = game.m_shadows;
            return;
        }
        // Mesa keeps the back buffer's picture after the swap, so the frame is drawn again and read.
        game.Render();
        glReadBuffer(GL_BACK);
        s.drawn = backdroptest::ShowsFrontEndBackdrop(s.width, s.height);
        game.m_quitRequested = true;
    });
    s.out = testing::internal::GetCapturedStdout();
    return s;
}

std::string Noise()
{
    std::string bytes;
    uint32_t state = 777;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes += static_cast<char>(state >> 24);
    }
    return bytes;
}

struct BadSettingsCase {
    const char* name;
    std::string settings;
    std::string options;
    std::vector<std::string> lines;
    int width, height;
    float music, sound, ambient;
    bool shadows;
};

void PrintTo(const BadSettingsCase& c, std::ostream* os) { *os << c.name; }

const std::string kSize = " is not a whole number from 1 to 8192; using the default 800.\n";
const std::string kVolume = " is not a number from 0 to 100; using the default 50.\n";
const std::string kSettings = "WARNING: media/config/settings.ini ";
const std::string kOptions = "WARNING: media/config/options.ini ";

class BadSettings : public GameProgramFixture, public testing::WithParamInterface<BadSettingsCase> {};

} // namespace

// One start-up per case: each runs in its own test process.
TEST_P(BadSettings, TakeTheDefaultWithALineAndTheGameRuns)
{
    const BadSettingsCase& c = GetParam();
    testsupport::WriteFile(work.File("media/config/settings.ini"), c.settings);
    testsupport::WriteFile(work.File("media/config/options.ini"), c.options);
    // The addresses at the fixture's closed port go after the case's own lines.
    testsupport::PointGameAt(work.Path(), Offline());
    const std::string settings = testsupport::ReadFile(work.File("media/config/settings.ini"));
    ASSERT_EQ(settings.rfind(c.settings, 0), 0u) << settings;
    ScopedChdir cd(work.Path());
    const Started s = StartAndQuit();

    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.frames, 2);
    for (const std::string& line : c.lines) {
        EXPECT_NE(s.out.find(line), std::string::npos) << line << "\nin:\n" << s.out;
    }
    EXPECT_EQ(s.out.find("Render target"), std::string::npos) << s.out;
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.title, "Orvane");
    EXPECT_FLOAT_EQ(s.music, c.music);
    EXPECT_FLOAT_EQ(s.sound, c.sound);
    EXPECT_FLOAT_EQ(s.ambient, c.ambient);
    EXPECT_EQ(s.shadows, c.shadows);
    EXPECT_TRUE(s.drawn);
    // The files are left as they were.
    EXPECT_EQ(testsupport::ReadFile(work.File("media/config/settings.ini")), settings);
    EXPECT_EQ(testsupport::ReadFile(work.File("media/config/options.ini")), c.options);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadSettings,
    testing::Values(
        BadSettingsCase {"NegativeAndZeroSizes",
                         "[Graphics]\nWindowWidth=-5\nWindowHeight=0\nFullScreen=2\n",
                         "[Audio]\nMusicVolume=-1\nSoundVolume=150\n",
                         {kSettings + "[Graphics] WindowWidth=-5" + kSize,
                          kSettings + "[Graphics] WindowHeight=0" + kSize,
                          kSettings + "[Graphics] FullScreen=2 is not True or False; using the default False.\n",
                          kOptions + "[Audio] MusicVolume=-1" + kVolume,
                          kOptions + "[Audio] SoundVolume=150" + kVolume},
                         800, 800, 50.0f, 50.0f, 50.0f, true},
        BadSettingsCase {"HugeAndNonNumericSizesAndAnOptionsFileOfNoise",
                         "[Graphics]\nWindowWidth=wide\nWindowHeight=999999\nVSync=maybe\n",
                         Noise(),
                         {kSettings + "[Graphics] WindowWidth=wide" + kSize,
                          kSettings + "[Graphics] WindowHeight=999999" + kSize,
                          kSettings + "[Graphics] VSync=maybe is not True or False; using the default False.\n",
                          "WARNING: 'media/config/options.ini' has ",
                          " lines that are not text (lines 1, ",
                          "; the file as it was is kept as 'media/config/options.ini.bad'.\n"},
                         800, 800, 50.0f, 50.0f, 50.0f, true},
        // The smallest window accepted, with the rest of the options kept.
        BadSettingsCase {"SmallestWindowAndBadOptions",
                         "[Graphics]\nWindowWidth=1\nWindowHeight=1\n",
                         "[Audio]\nAmbientVolume=nan\nMusicVolume=20\n[Graphics]\nShadows=sometimes\nFXAA=False\n",
                         {kOptions + "[Audio] AmbientVolume=nan" + kVolume,
                          kOptions + "[Graphics] Shadows=sometimes is not True or False; using the default True.\n"},
                         1, 1, 20.0f, 50.0f, 50.0f, true}),
    [](const testing::TestParamInfo<BadSettingsCase>& info) { return std::string(info.param.name); });

TEST_F(GameProgramFixture, ARefusedContextIsNamedAndExitsWithOne)
{
    // Mesa reads its version override once, when the first window of the process loads the driver.
    if (!testsupport::RunsInOwnProcess()) {
        return;
    }
    // Mesa then offers no 3.3 core context, as an old driver would.
    setenv("MESA_GL_VERSION_OVERRIDE", "3.0", 1);
    ScopedChdir cd(work.Path());
    const Started s = StartAndQuit();
    unsetenv("MESA_GL_VERSION_OVERRIDE");
    EXPECT_EQ(s.code, 1);
    EXPECT_EQ(s.frames, 0);
    EXPECT_NE(s.out.find("[ERROR] The game window (800 x 800, OpenGL 3.3 core) could not be created: GLX: Failed to "
                         "create context"),
              std::string::npos)
        << s.out;
    EXPECT_FALSE(TeskGame::Exists());
}

TEST_F(GameProgramFixture, MissingFontsAreNamedAndTheFirstFramesRender)
{
    std::filesystem::remove_all(work.Path() / "media/fonts");
    ScopedChdir cd(work.Path());
    const Started s = StartAndQuit();
    EXPECT_EQ(s.code, 0);
    EXPECT_EQ(s.frames, 2);
    for (const char* font : {"'arial': media/fonts/arial.ttf", "'screenloggercoolot': media/fonts/screenloggercoolot.ttf",
                             "'screenloggercoolbackot': media/fonts/screenloggercoolbackot.ttf",
                             "'memo': media/fonts/EquipmentPro.ttf"}) {
        EXPECT_NE(s.out.find(std::string("[ERROR] Could not load font ") + font + " can't be read; its texts will not "
                                                                                  "show.\n"),
                  std::string::npos)
            << font << "\nin:\n" << s.out;
    }
    EXPECT_TRUE(s.drawn);
}

TEST_F(GameProgramFixture, OptionsSavedAfterStartKeepTheMouseControlsOptionAsRead)
{
    testsupport::WriteFile(work.File("media/config/options.ini"),
                           "[Gameplay]\nWorldParticles=True\nMouseControls=False\nEnemyOutlines=True\n");
    ScopedChdir cd(work.Path());
    bool mouseOnAtStart = false;
    std::string afterClose;
    std::string afterChange;
    testing::internal::CaptureStdout();
    const int code = RunFirstFrame([&](TeskGame& game) {
        mouseOnAtStart = game.m_mouseControls;
        // Opened from the main menu and closed without a change: the close saves the options.
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS_MENU_CLOSE);
        afterClose = testsupport::ReadFile("media/config/options.ini");
        // A change in the gameplay tab (its first row, world particles) is saved with the rest.
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_3);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS_MENU_SELECT_CHECK_BOX);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS_MENU_CLOSE);
        afterChange = testsupport::ReadFile("media/config/options.ini");
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    EXPECT_TRUE(mouseOnAtStart); // the game starts with mouse controls on whatever the option says
    EXPECT_NE(afterClose.find("[Gameplay]\nWorldParticles=True\n"), std::string::npos) << afterClose;
    EXPECT_NE(afterClose.find("\nMouseControls=False\nEnemyOutlines=True\n"), std::string::npos) << afterClose;
    EXPECT_NE(afterChange.find("[Gameplay]\nWorldParticles=False\n"), std::string::npos) << afterChange;
    EXPECT_NE(afterChange.find("\nMouseControls=False\nEnemyOutlines=True\n"), std::string::npos) << afterChange;
}
