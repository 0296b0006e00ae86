/*
 * Checks Settings' readers and writer against real files in a ScopedTempDir: ReadSettings for
 * settings.ini, ReadOptions and WriteOptions for options.ini. Each test writes its input with
 * WriteFile, reads it into a fresh Settings, then checks the fields and the exact text printed to
 * stdout, captured around the call. A rejected value falls back to its default with one warning
 * line, lines that are not text are skipped, and UTF-16 files are converted. Saves go through a
 * .tmp file beside the target, and written files are compared byte for byte with
 * kDefaultOptionsFile or searched for single lines.
 */
#include "core/Settings.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

using testsupport::ReadFile;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

// The exact text WriteOptions gives for default values: sections in this order, a blank line
// between them, booleans as True or False, whole volumes without decimals, and empty Username and
// Password.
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
    "Username=\n"
    "Password=\n";

} // namespace

TEST(Settings, MissingFilesPrintAndKeepDefaults)
{
    ScopedTempDir dir;
    Settings settings;
    testing::internal::CaptureStdout();
    // Each read prints one "Can't load" line, in call order, and changes nothing, so every field
    // below is the class default.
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
    EXPECT_EQ(settings.m_internetCheckAddress, "1.1.1.1:443");
    EXPECT_EQ(settings.m_username, "Enter Username");
    EXPECT_EQ(settings.m_password, "Qavim Egtyqnnn");
    EXPECT_EQ(settings.m_backendUrl, "http://127.0.0.1:8180");
    // Only the credential's scheme prefix and its length are pinned, not its content.
    EXPECT_EQ(settings.m_clientCredential.rfind("Basic ", 0), 0u);
    EXPECT_EQ(settings.m_clientCredential.size(), 94u);
}

TEST(Settings, OnlineSectionOfSettingsIni)
{
    // The shipped file holds the defaults.
    Settings shipped;
    shipped.ReadSettings(testsupport::SourceDir() + "/media/config/settings.ini");
    // The shipped file and the class constants must agree, so changing one without the other fails
    // here.
    EXPECT_EQ(shipped.m_backendUrl, Settings::kDefaultBackendUrl);
    EXPECT_EQ(shipped.m_clientCredential, Settings::kDefaultClientCredential);
    EXPECT_EQ(shipped.m_searchServiceUrl, Settings::kDefaultSearchServiceUrl);
    EXPECT_STREQ(Settings::kDefaultSearchServiceUrl, "http://127.0.0.1:8180");

    ScopedTempDir dir;
    WriteFile(dir.File("settings.ini"), "[Online]\nBackendUrl=https://backend.example:8443\n"
                                        "ClientCredential=Basic QUJD/+==\nSearchServiceUrl=http://search.example:9200\n");
    // The credential keeps its '=' characters, so a line is split at its first '=' only.
    Settings settings;
    settings.ReadSettings(dir.File("settings.ini"));
    EXPECT_EQ(settings.m_backendUrl, "https://backend.example:8443");
    EXPECT_EQ(settings.m_clientCredential, "Basic QUJD/+==");
    EXPECT_EQ(settings.m_searchServiceUrl, "http://search.example:9200");
}

TEST(Settings, WritingDefaultsGivesTheExactLayout)
{
    ScopedTempDir dir;
    Settings settings;
    // Reading a missing file leaves the defaults (its "Can't load" line is not captured here), so
    // the write must match kDefaultOptionsFile byte for byte.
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

    // The comparison object starts from defaults and changes only shadows, so any other key the
    // one-line file moved off its default would show as a difference between a.ini and b.ini.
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
    // 35.5 checks that a fraction survives the write and the read, where the default 50 is written
    // as "50".
    written.m_musicVolume = 35.5f;
    written.m_ambientVolume = 0.0f;
    written.m_turnOrderGui = true;
    written.m_mouseControls = true;
    written.m_rememberAccount = true;
    written.m_username = "kobit=fan;1";
    written.m_password = "hunter2=;secret";
    written.WriteOptions(dir.File("options.ini"));

    const std::string text = ReadFile(dir.File("options.ini"));
    // The password is written empty whatever it holds, while the user name's '=' and ';' pass
    // through unchanged.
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
    // "yes" is taken as true, while the unclosed "[Debug" and the line without '=' pass silently:
    // only the width earns a warning.
    WriteFile(dir.File("settings.ini"), "[Graphics]\nWindowWidth=wide\nWindowHeight=600\nVSync=yes\n[Debug\nbroken line\n");
    Settings settings;
    testing::internal::CaptureStdout();
    settings.ReadSettings(dir.File("settings.ini"));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(settings.m_windowWidth, 800);
    EXPECT_EQ(settings.m_windowHeight, 600);
    EXPECT_TRUE(settings.m_vsync);
    // One warning line per rejected value: the file, the section, the key=value as written, then
    // the default used.
    EXPECT_EQ(out, "WARNING: " + dir.File("settings.ini") +
                       " [Graphics] WindowWidth=wide is not a whole number from 1 to 8192; using the default 800.\n");
}

TEST(Settings, ValuesOutsideTheirRangeTakeTheDefaultWithOneLine)
{
    using Field = std::string (*)(const Settings&);
    // Captureless lambdas convert to the plain function pointer Field, so each case names the
    // field it checks; numbers go through std::to_string, which gives floats six decimals, hence
    // "50.000000".
    const Field width = [](const Settings& s) { return std::to_string(s.m_windowWidth); };
    const Field height = [](const Settings& s) { return std::to_string(s.m_windowHeight); };
    const Field vsync = [](const Settings& s) { return std::string(s.m_vsync ? "on" : "off"); };
    const Field fullScreen = [](const Settings& s) { return std::string(s.m_fullScreen ? "on" : "off"); };
    const Field backend = [](const Settings& s) { return s.m_backendUrl; };
    const Field search = [](const Settings& s) { return s.m_searchServiceUrl; };
    const Field internetCheck = [](const Settings& s) { return s.m_internetCheckAddress; };
    const Field music = [](const Settings& s) { return std::to_string(s.m_musicVolume); };
    const Field sound = [](const Settings& s) { return std::to_string(s.m_soundVolume); };
    const Field ambient = [](const Settings& s) { return std::to_string(s.m_ambientVolume); };
    const Field shadows = [](const Settings& s) { return std::string(s.m_shadows ? "on" : "off"); };
    // Sizes are whole numbers from 1 to 8192 inclusive; "0x400" is read as 1024, while negative,
    // zero, too large, overflowing, fractional, empty and repeated values fall back.
    const std::string size = " is not a whole number from 1 to 8192; using the default 800.";
    // Volumes take 0 to 100 inclusive, fractions too, but not nan or words.
    const std::string volume = " is not a number from 0 to 100; using the default 50.";
    const struct {
        bool options;       // options.ini, else settings.ini
        const char* lines;  // the file's content
        Field field;
        std::string value;
        std::string warning; // after "[Section] "; empty when the value is used
    } cases[] = {
        {false, "[Graphics]\nWindowWidth=-5\n", width, "800", "[Graphics] WindowWidth=-5" + size},
        {false, "[Graphics]\nWindowWidth=0\n", width, "800", "[Graphics] WindowWidth=0" + size},
        {false, "[Graphics]\nWindowHeight=999999\n", height, "800", "[Graphics] WindowHeight=999999" + size},
        {false, "[Graphics]\nWindowHeight=8193\n", height, "800", "[Graphics] WindowHeight=8193" + size},
        {false, "[Graphics]\nWindowWidth=99999999999999999999999\n", width, "800",
         "[Graphics] WindowWidth=99999999999999999999999" + size},
        {false, "[Graphics]\nWindowHeight=12.5\n", height, "800", "[Graphics] WindowHeight=12.5" + size},
        {false, "[Graphics]\nWindowHeight=\n", height, "800", "[Graphics] WindowHeight=" + size},
        // A key given twice reaches the reader as two lines; it is shown on one.
        {false, "[Graphics]\nWindowWidth=640\nWindowWidth=700\n", width, "800", "[Graphics] WindowWidth=640?700" + size},
        {false, "[Graphics]\nWindowWidth=1\n", width, "1", ""},
        {false, "[Graphics]\nWindowHeight=8192\n", height, "8192", ""},
        {false, "[Graphics]\nWindowWidth=0x400\n", width, "1024", ""},
        {false, "[Graphics]\nVSync=maybe\n", vsync, "off",
         "[Graphics] VSync=maybe is not True or False; using the default False."},
        {false, "[Graphics]\nFullScreen=2\n", fullScreen, "off",
         "[Graphics] FullScreen=2 is not True or False; using the default False."},
        {false, "[Graphics]\nFullScreen=ON\n", fullScreen, "on", ""},
        {false, "[Online]\nBackendUrl=ftp://files.example\n", backend, "http://127.0.0.1:8180",
         "[Online] BackendUrl=ftp://files.example is not an http:// or https:// address; using the default "
         "http://127.0.0.1:8180."},
        {false, "[Online]\nBackendUrl=https://\n", backend, "http://127.0.0.1:8180",
         "[Online] BackendUrl=https:// is not an http:// or https:// address; using the default "
         "http://127.0.0.1:8180."},
        {false, "[Online]\nBackendUrl=HTTPS://Backend.example\n", backend, "HTTPS://Backend.example", ""},
        {false, "[Online]\nSearchServiceUrl=search.example\n", search, "http://127.0.0.1:8180",
         "[Online] SearchServiceUrl=search.example is not an http:// or https:// address; using the default "
         "http://127.0.0.1:8180."},
        {false, "[Network]\nInternetCheckAddress=203.0.113.7:8443\n", internetCheck, "203.0.113.7:8443", ""},
        {false, "[Network]\nInternetCheckAddress=example.org\n", internetCheck, "1.1.1.1:443",
         "[Network] InternetCheckAddress=example.org is not a host:port; using the default 1.1.1.1:443."},
        {true, "[Audio]\nMusicVolume=-1\n", music, "50.000000", "[Audio] MusicVolume=-1" + volume},
        {true, "[Audio]\nSoundVolume=150\n", sound, "50.000000", "[Audio] SoundVolume=150" + volume},
        {true, "[Audio]\nAmbientVolume=nan\n", ambient, "50.000000", "[Audio] AmbientVolume=nan" + volume},
        {true, "[Audio]\nMusicVolume=loud\n", music, "50.000000", "[Audio] MusicVolume=loud" + volume},
        {true, "[Audio]\nSoundVolume=100\n", sound, "100.000000", ""},
        {true, "[Audio]\nAmbientVolume=0\n", ambient, "0.000000", ""},
        {true, "[Audio]\nMusicVolume=12.5\n", music, "12.500000", ""},
        {true, "[Graphics]\nShadows=sometimes\n", shadows, "on",
         "[Graphics] Shadows=sometimes is not True or False; using the default True."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        ScopedTempDir dir;
        const std::string path = dir.File(c.options ? "options.ini" : "settings.ini");
        WriteFile(path, c.lines);
        Settings settings;
        testing::internal::CaptureStdout();
        if (c.options) {
            settings.ReadOptions(path);
        } else {
            settings.ReadSettings(path);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.field(settings), c.value);
        // An accepted value prints nothing; a rejected one prints exactly one line, with the path
        // unquoted.
        EXPECT_EQ(out, c.warning.empty() ? "" : "WARNING: " + path + " " + c.warning + "\n");
    }
}

TEST(Settings, LinesThatAreNotTextAreSkippedAndTheOptionsFileKeptAside)
{
    // The options a player saved, and a user name that took a stray control byte.
    const std::string options = "[Graphics]\nShadows=False\n\n[Audio]\nAllAudioEnabled=True\nMusicVolume=10\n\n"
                                "[Gameplay]\nTurnOrderGUI=True\nAlwaysShowHP=True\n\n[Online]\nRememberAccount=True\n"
                                "Username=kobit\x01" "fan\nPassword=\n";
    ScopedTempDir dir;
    const std::string path = dir.File("options.ini");
    WriteFile(path, options);
    Settings settings;
    testing::internal::CaptureStdout();
    settings.ReadOptions(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: '" + path + "' has 1 line that is not text (line 14); it is skipped and the other values "
              "read; the file as it was is kept as '" + path + ".bad'.\n");
    EXPECT_FALSE(settings.m_shadows);
    EXPECT_TRUE(settings.m_allAudioEnabled);
    EXPECT_FLOAT_EQ(settings.m_musicVolume, 10.0f);
    EXPECT_TRUE(settings.m_turnOrderGui);
    EXPECT_TRUE(settings.m_alwaysShowHp);
    EXPECT_TRUE(settings.m_rememberAccount);
    // The user name's line is the skipped one, so it keeps its default.
    EXPECT_EQ(settings.m_username, "Enter Username");
    // Nothing is rewritten by reading; the copy is the file byte for byte.
    EXPECT_EQ(ReadFile(path), options);
    EXPECT_EQ(ReadFile(path + ".bad"), options);
    // The next save keeps every readable value.
    settings.m_username = "kobitfan";
    ASSERT_TRUE(settings.WriteOptions(path));
    const std::string written = ReadFile(path);
    for (const char* line : {"\nShadows=False\n", "\nAllAudioEnabled=True\n", "\nMusicVolume=10\n", "\nTurnOrderGUI=True\n",
                             "\nAlwaysShowHP=True\n", "\nRememberAccount=True\nUsername=kobitfan\n"}) {
        EXPECT_NE(written.find(line), std::string::npos) << line << "\nin:\n" << written;
    }
    EXPECT_EQ(ReadFile(path + ".bad"), options);

    // settings.ini is never written, so nothing is kept aside; many lines are counted and the first named.
    std::string noise;
    // A fixed seed makes the same 4096 bytes every run; each byte is the top 8 bits of the state,
    // and the bytes that happen to be newlines split the noise into many lines.
    uint32_t state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        noise += static_cast<char>(state >> 24);
    }
    const std::string settingsPath = dir.File("settings.ini");
    // The newline ends the noise's last line so [Graphics] starts a line of its own and
    // WindowWidth is still read.
    WriteFile(settingsPath, noise + "\n[Graphics]\nWindowWidth=640\n");
    testing::internal::CaptureStdout();
    settings.ReadSettings(settingsPath);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("WARNING: '" + settingsPath + "' has ", 0), 0u) << out;
    EXPECT_NE(out.find(" lines that are not text (lines 1, "), std::string::npos) << out;
    EXPECT_NE(out.find(", ...); they are skipped and the other values read.\n"), std::string::npos) << out;
    // However many lines are bad, the warning stays one line, naming the first few and ending with
    // "...".
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_EQ(settings.m_windowWidth, 640);
    EXPECT_FALSE(std::filesystem::exists(settingsPath + ".bad"));

    // Text in an older 8-bit encoding is still text.
    WriteFile(dir.File("latin1.ini"), "[Online]\r\nUsername=J\xFCrgen\r\n\t\n[Graphics]\nShadows=False\n");
    testing::internal::CaptureStdout();
    settings.ReadOptions(dir.File("latin1.ini"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The 8-bit byte is kept as it is, not converted.
    EXPECT_EQ(settings.m_username, "J\xFCrgen");
    EXPECT_FALSE(settings.m_shadows);
    EXPECT_FALSE(std::filesystem::exists(dir.File("latin1.ini.bad")));
}

TEST(Settings, AUtf16FileIsReadAsText)
{
    const std::u16string text = u"[Graphics]\r\nShadows=False\r\n[Audio]\r\nMusicVolume=10\r\n[Online]\r\nUsername=J\u00FCrgen \U0001F600\r\n";
    // Writes each 16-bit unit as two bytes in the chosen order after an optional byte-order mark;
    // the emoji is a surrogate pair, so two units.
    const auto encode = [&](bool bigEndian, bool mark) {
        std::string bytes = mark ? (bigEndian ? std::string("\xFE\xFF") : std::string("\xFF\xFE")) : std::string();
        for (char16_t unit : text) {
            const char high = static_cast<char>(unit >> 8);
            const char low = static_cast<char>(unit & 0xFF);
            bytes += bigEndian ? std::string {high, low} : std::string {low, high};
        }
        return bytes;
    };
    // All four mixes of byte order and mark must be recognised, so detection does not rest on the
    // mark alone.
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {true, false}) {
            SCOPED_TRACE(std::string(bigEndian ? "big" : "little") + (mark ? " with" : " without") + " a mark");
            ScopedTempDir dir;
            const std::string path = dir.File("options.ini");
            WriteFile(path, encode(bigEndian, mark));
            Settings settings;
            testing::internal::CaptureStdout();
            settings.ReadOptions(path);
            EXPECT_EQ(testing::internal::GetCapturedStdout(),
                      "WARNING: '" + path + "' is UTF-16 text; it is read as such (a save writes it as UTF-8).\n");
            EXPECT_FALSE(settings.m_shadows);
            EXPECT_FLOAT_EQ(settings.m_musicVolume, 10.0f);
            // The same characters as UTF-8 bytes: the reader converts UTF-16 to UTF-8.
            EXPECT_EQ(settings.m_username, "J\xC3\xBCrgen \xF0\x9F\x98\x80");
            EXPECT_FALSE(std::filesystem::exists(path + ".bad"));
        }
    }
}

TEST(Settings, TheUserNameIsSavedOnlyWhenTheAccountIsRemembered)
{
    ScopedTempDir dir;
    Settings settings;
    settings.m_username = "player1";
    settings.m_rememberAccount = false;
    ASSERT_TRUE(settings.WriteOptions(dir.File("off.ini")));
    // With the account not remembered the name is written empty, and reading the empty name gives
    // the placeholder back.
    EXPECT_NE(ReadFile(dir.File("off.ini")).find("\nRememberAccount=False\nUsername=\nPassword=\n"), std::string::npos);
    Settings readOff;
    readOff.ReadOptions(dir.File("off.ini"));
    EXPECT_EQ(readOff.m_username, "Enter Username");

    settings.m_rememberAccount = true;
    ASSERT_TRUE(settings.WriteOptions(dir.File("on.ini")));
    EXPECT_NE(ReadFile(dir.File("on.ini")).find("\nRememberAccount=True\nUsername=player1\nPassword=\n"),
              std::string::npos);
    Settings readOn;
    readOn.ReadOptions(dir.File("on.ini"));
    EXPECT_EQ(readOn.m_username, "player1");
}

TEST(Settings, WritingReplacesTheFileWholeAndKeepsTheOldOneOnFailure)
{
    ScopedTempDir dir;
    const std::string path = dir.File("options.ini");
    WriteFile(path, "[Graphics]\nShadows=False\n");
    Settings settings;
    settings.ReadOptions(path);
    settings.m_shadows = true;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(settings.WriteOptions(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The file that held only Shadows is replaced whole by the full layout, and no temporary file
    // is left beside it.
    EXPECT_EQ(ReadFile(path), kDefaultOptionsFile);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The temporary file can't be made: the old file stays as it was.
    std::filesystem::create_directory(path + ".tmp");
    settings.m_shadows = false;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.WriteOptions(path));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[ERROR] Could not save the options to '" + path + "' (can't create " + path + ".tmp: ", 0), 0u)
        << out;
    EXPECT_NE(out.find("); the previous file is kept.\n"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(path), kDefaultOptionsFile);
    // The blocking folder is removed so it can't affect the next part.
    std::filesystem::remove(path + ".tmp");

    // The target can't be replaced (a folder stands there): nothing is left behind.
    const std::string folder = dir.File("folder.ini");
    // Replacing a folder fails after the temporary file was made, and the write removes that file
    // again.
    std::filesystem::create_directory(folder);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.WriteOptions(folder));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("[ERROR] Could not save the options to '" + folder + "' (can't replace " + folder + ": ", 0), 0u)
        << out;
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));

    // A missing folder.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.WriteOptions(dir.File("no/such/options.ini")));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[ERROR] Could not save the options to '"), std::string::npos);
    // Missing parent folders are not created.
    EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
}

TEST(Settings, TheShippedFileNamesTheInternetCheckDefault)
{
    Settings shipped;
    // Unlike the class defaults, the shipped settings.ini sets the internet check to the local
    // backend and a 1024 by 1024 window.
    shipped.ReadSettings(testsupport::SourceDir() + "/media/config/settings.ini");
    // The local backend's address: a local match works offline.
    EXPECT_EQ(shipped.m_internetCheckAddress, "127.0.0.1:8180");
    EXPECT_EQ(shipped.m_backendUrl, "http://127.0.0.1:8180");
    // Wide enough for every button of the local roads (the default 800 cuts off the recruitment confirm).
    EXPECT_EQ(shipped.m_windowWidth, 1024);
    EXPECT_EQ(shipped.m_windowHeight, 1024);
}
