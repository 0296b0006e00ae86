#include "core/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

const char* kDefaultOptionsFile =
    "[Graphics]\n"
    "AdvancedRendering=False\n"
    "Shadows=True\n"
    "Lighting=True\n"
    "RimLighting=True\n"
    "WaterReflections=True\n"
    "DepthOfField=True\n"
    "FXAA=True\n"
    "\n"
    "[Audio]\n"
    "AllAudioEnabled=False\n"
    "MusicEnabled=True\n"
    "MusicVolume=50\n"
    "SoundEffectsEnabled=True\n"
    "SoundVolume=50\n"
    "AmbientEnabled=True\n"
    "AmbientVolume=50\n"
    "ReloadAudioDefinitionsBeforePlayingSound=False\n"
    "\n"
    "[Gameplay]\n"
    "WorldParticles=False\n"
    "TurnOrderGUI=False\n"
    "AlwaysShowHP=False\n"
    "MapDetails=True\n"
    "BattleTimer=True\n"
    "MouseControls=False\n"
    "EnemyOutlines=False\n"
    "\n"
    "[Online]\n"
    "RememberAccount=False\n"
    "Username=Enter Username\n"
    "Password=\n";

} // namespace

TEST(Settings, MissingFilesPrintAndKeepDefaults)
{
    ScopedTempDir dir;
    Settings settings;
    testing::internal::CaptureStdout();
    settings.ReadSettings(dir.File("settings.ini"));
    settings.ReadOptions(dir.File("options.ini"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Can't load '" + dir.File("settings.ini") + "'\nCan't load '" + dir.File("options.ini") + "'\n");

    EXPECT_EQ(settings.m_windowWidth, 800);
    EXPECT_EQ(settings.m_windowHeight, 800);
    EXPECT_FALSE(settings.m_vsync);
    EXPECT_FALSE(settings.m_fullScreen);
    EXPECT_FALSE(settings.m_debugRendering);
    EXPECT_FALSE(settings.m_debugControls);
    EXPECT_EQ(settings.m_version, "1.0");
    EXPECT_EQ(settings.m_username, "Enter Username");
    EXPECT_EQ(settings.m_password, "Qavim Egtyqnnn");
    EXPECT_EQ(settings.m_backendUrl, "http://127.0.0.1:8180");
    EXPECT_EQ(settings.m_clientCredential.rfind("Basic ", 0), 0u);
    EXPECT_EQ(settings.m_clientCredential.size(), 94u);
}

TEST(Settings, OnlineSectionOfSettingsIni)
{
    // The shipped file holds the defaults.
    Settings shipped;
    shipped.ReadSettings(testsupport::SourceDir() + "/media/config/settings.ini");
    EXPECT_EQ(shipped.m_backendUrl, Settings::kDefaultBackendUrl);
    EXPECT_EQ(shipped.m_clientCredential, Settings::kDefaultClientCredential);

    ScopedTempDir dir;
    WriteFile(dir.File("settings.ini"), "[Online]\nBackendUrl=https://backend.example:8443\n"
                                        "ClientCredential=Basic QUJD/+==\n");
    Settings settings;
    settings.ReadSettings(dir.File("settings.ini"));
    EXPECT_EQ(settings.m_backendUrl, "https://backend.example:8443");
    EXPECT_EQ(settings.m_clientCredential, "Basic QUJD/+==");
}

TEST(Settings, WritingDefaultsGivesTheExactLayout)
{
    ScopedTempDir dir;
    Settings settings;
    settings.ReadOptions(dir.File("none.ini"));
    settings.WriteOptions(dir.File("options.ini"));
    EXPECT_EQ(ReadFile(dir.File("options.ini")), kDefaultOptionsFile);
}

TEST(Settings, OnlyShadowsFalseLeavesEverythingElseAtDefault)
{
    ScopedTempDir dir;
    WriteFile(dir.File("options.ini"), "[Graphics]\nShadows=False\n");
    Settings settings;
    settings.ReadOptions(dir.File("options.ini"));
    EXPECT_FALSE(settings.m_shadows);

    Settings defaults;
    defaults.ReadOptions(dir.File("missing.ini"));
    defaults.m_shadows = false;
    settings.WriteOptions(dir.File("a.ini"));
    defaults.WriteOptions(dir.File("b.ini"));
    EXPECT_EQ(ReadFile(dir.File("a.ini")), ReadFile(dir.File("b.ini")));
}

TEST(Settings, RoundTripKeepsValuesButNeverThePassword)
{
    ScopedTempDir dir;
    Settings written;
    written.ReadOptions(dir.File("missing.ini"));
    written.m_advancedRendering = true;
    written.m_fxaa = false;
    written.m_musicVolume = 35.5f;
    written.m_ambientVolume = 0.0f;
    written.m_turnOrderGui = true;
    written.m_mouseControls = true;
    written.m_rememberAccount = true;
    written.m_username = "kobit=fan;1";
    written.m_password = "hunter2=;secret";
    written.WriteOptions(dir.File("options.ini"));

    const std::string text = ReadFile(dir.File("options.ini"));
    EXPECT_EQ(text.find("hunter2"), std::string::npos);
    EXPECT_NE(text.find("\nPassword=\n"), std::string::npos);
    EXPECT_NE(text.find("\nUsername=kobit=fan;1\n"), std::string::npos);

    Settings read;
    read.ReadOptions(dir.File("options.ini"));
    EXPECT_TRUE(read.m_advancedRendering);
    EXPECT_FALSE(read.m_fxaa);
    EXPECT_FLOAT_EQ(read.m_musicVolume, 35.5f);
    EXPECT_FLOAT_EQ(read.m_ambientVolume, 0.0f);
    EXPECT_TRUE(read.m_turnOrderGui);
    EXPECT_TRUE(read.m_mouseControls);
    EXPECT_TRUE(read.m_rememberAccount);
    // An empty stored password reads as the login field's placeholder again.
    EXPECT_EQ(read.m_password, "Qavim Egtyqnnn");
}

TEST(Settings, UnparsableValuesTakeTheirDefaults)
{
    ScopedTempDir dir;
    WriteFile(dir.File("settings.ini"), "[Graphics]\nWindowWidth=wide\nWindowHeight=600\nVSync=yes\n[Debug\nbroken line\n");
    Settings settings;
    settings.ReadSettings(dir.File("settings.ini"));
    EXPECT_EQ(settings.m_windowWidth, 800);
    EXPECT_EQ(settings.m_windowHeight, 600);
    EXPECT_TRUE(settings.m_vsync);
}
