// The multiplayer settings read from media/config/multiplayer.ini.

#include "LogCapture.h"
#include "Networking/MultiplayerConfig.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;
using testsupport::WriteFile;

namespace {

// These are the string keys that Section writes, in this order. The empty-file case shows Load
// meets UserName first.
const char* const kKeys[] = {"UserName", "UserPassword", "DeviceId", "LocalServerName", "UrlClientBase",
                             "IpPortListUrl", "WebSocketHost", "UrlClientLoginPart", "UrlClientDeviceIdLoginPart",
                             "GameMode", "GameModeDraft"};

// A section with every string key set to "<prefix><Key>", except the keys named in skip.
std::string Section(const std::string& name, const std::string& prefix, const std::set<std::string>& skip = {},
                    const std::string& extra = "")
{
    std::string text = "[" + name + "]\n";
    for (const char* key : kKeys) {
        if (!skip.count(key)) {
            // With prefix "v-", the line written is "UserName=v-UserName". extra goes after all
            // keys, so a skipped key can be added back with a chosen value.
            text += std::string(key) + "=" + prefix + key + "\n";
        }
    }
    return text + extra;
}

// A temporary game folder holding media/config/multiplayer.ini with the given content.
struct ConfigFolder {
    // Members are built in declaration order, so dir exists before chdir enters it. Destruction
    // runs in reverse, so the old working directory is restored before the folder is removed.
    ScopedTempDir dir;
    ScopedChdir chdir{dir.Path()};

    explicit ConfigFolder(const std::string& content)
    {
        std::filesystem::create_directories(dir.Path() / "media/config");
        // Empty content writes no file at all, which gives the missing-file case.
        if (!content.empty()) {
            WriteFile(dir.File("media/config/multiplayer.ini"), content);
        }
    }
};

} // namespace

TEST(MultiplayerConfig, MissingFileFailsAndTheNextRequestLoadsAgain)
{
    ConfigFolder folder("");
    testing::internal::CaptureStderr();
    try {
        MultiplayerConfig::GetInstance();
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot load media/config/multiplayer.ini");
    }
    // The same message goes to stderr as well as into the exception.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot load media/config/multiplayer.ini\n");

    // After the failed load no instance is kept, so this request reads the new file. Later
    // requests return the same object.
    WriteFile(folder.dir.File("media/config/multiplayer.ini"), Section("Multiplayer1", "one-"));
    MultiplayerConfig& config = MultiplayerConfig::GetInstance();
    EXPECT_EQ(config.m_userName, "one-UserName");
    EXPECT_EQ(&config, &MultiplayerConfig::GetInstance());
}

TEST(MultiplayerConfig, EmptyOrMissingKeyNamesTheKeyAndKeepsWhatWasRead)
{
    // DeviceId exists only in another section, so for [Multiplayer1] it counts as empty.
    ConfigFolder folder(Section("Multiplayer1", "v-", {"DeviceId"}) + "[Other]\nDeviceId=elsewhere\n");
    MultiplayerConfig config;
    testing::internal::CaptureStderr();
    try {
        config.Load(1);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Param DeviceId value is empty in [Multiplayer1] of media/config/multiplayer.ini\n");
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The message already ends in a newline and the print adds another.
    EXPECT_EQ(err, "Param DeviceId value is empty in [Multiplayer1] of media/config/multiplayer.ini\n\n");
    EXPECT_EQ(err.find("v-UserPassword"), std::string::npos);
    // Keys read before the empty one keep their values. LocalServerName, which comes after
    // DeviceId, is never reached and stays empty.
    EXPECT_EQ(config.m_userName, "v-UserName");
    EXPECT_EQ(config.m_userPassword, "v-UserPassword");
    EXPECT_EQ(config.m_localServerName, "");

    // This second folder switches into its own directory while the first is still alive.
    // GameModeDraft is present but has an empty value.
    ConfigFolder emptyValue(Section("Multiplayer1", "v-", {"GameModeDraft"}, "GameModeDraft=\n"));
    testing::internal::CaptureStderr();
    EXPECT_THROW(config.Load(1), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Param GameModeDraft value is empty in [Multiplayer1] of media/config/multiplayer.ini\n\n");

    // An empty file: its first key, with the section the player asked for.
    ConfigFolder emptyFile("");
    WriteFile(emptyFile.dir.File("media/config/multiplayer.ini"), "");
    testing::internal::CaptureStderr();
    EXPECT_THROW(config.Load(2), std::runtime_error);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Param UserName value is empty in [Multiplayer2] of media/config/multiplayer.ini\n\n");
}

TEST(MultiplayerConfig, PingPeriodIsReadAsAnIniInteger)
{
    // Seconds are multiplied by 1000. From the cases: an absent key gives 1000, "0x3" is read as
    // hex, "010" is read as octal 8, "5s" stops at the letter, "soon" falls back to 1000, and 0
    // and negative values pass through unchanged.
    const struct {
        const char* line;
        int64_t ms;
    } cases[] = {
        {"", 1000},
        {"ClientPingPeriodInSeconds=2\n", 2000},
        {"ClientPingPeriodInSeconds=0x3\n", 3000},
        {"ClientPingPeriodInSeconds=5s\n", 5000},
        {"ClientPingPeriodInSeconds=010\n", 8000},
        {"ClientPingPeriodInSeconds=soon\n", 1000},
        {"ClientPingPeriodInSeconds=0\n", 0},
        {"ClientPingPeriodInSeconds=-2\n", -2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ConfigFolder folder(Section("Multiplayer1", "", {}, c.line));
        MultiplayerConfig config;
        config.Load(1);
        EXPECT_EQ(config.m_clientPingPeriodMs, c.ms);
    }
}

TEST(MultiplayerConfig, ModeChoosesTheSectionAndTheServerListJoinsTwoTexts)
{
    ConfigFolder folder(Section("multiplayer1", "a-", {"UrlClientBase", "IpPortListUrl"}, "UrlClientBase=http://127.0.0.1:1/\nIpPortListUrl=/list\n") +
                        Section("Multiplayer2", "b-", {}, "ClientPingPeriodInSeconds=4\n"));
    MultiplayerConfig config;
    config.Load(1);
    EXPECT_EQ(config.m_userName, "a-UserName");
    EXPECT_EQ(config.m_serverListUrl, "http://127.0.0.1:1//list");
    // [Multiplayer2]'s ping period does not carry over into mode 1, which uses the default.
    EXPECT_EQ(config.m_clientPingPeriodMs, 1000);

    config.Load(2);
    EXPECT_EQ(config.m_userName, "b-UserName");
    EXPECT_EQ(config.m_userPassword, "b-UserPassword");
    EXPECT_EQ(config.m_deviceId, "b-DeviceId");
    EXPECT_EQ(config.m_localServerName, "b-LocalServerName");
    EXPECT_EQ(config.m_urlClientBase, "b-UrlClientBase");
    EXPECT_EQ(config.m_serverListUrl, "b-UrlClientBaseb-IpPortListUrl");
    EXPECT_EQ(config.m_webSocketHost, "b-WebSocketHost");
    EXPECT_EQ(config.m_urlClientLoginPart, "b-UrlClientLoginPart");
    EXPECT_EQ(config.m_urlClientDeviceIdLoginPart, "b-UrlClientDeviceIdLoginPart");
    EXPECT_EQ(config.m_gameMode, "b-GameMode");
    EXPECT_EQ(config.m_gameModeDraft, "b-GameModeDraft");
    EXPECT_EQ(config.m_clientPingPeriodMs, 4000);

    // A reload replaces every field, so mode 7 brings back the values of section 1.
    config.Load(7); // anything but 2 is player 1
    EXPECT_EQ(config.m_userName, "a-UserName");
}

TEST(MultiplayerConfig, PasswordIsNeverWrittenOut)
{
    // Loads that succeed and loads that fail on a later key: the password appears on no output.
    ConfigFolder folder(Section("Multiplayer1", "p1-") + Section("Multiplayer2", "p2-", {"GameMode"}));
    LogCapture log;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    MultiplayerConfig config;
    config.Load(1);
    EXPECT_THROW(config.Load(2), std::runtime_error);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    // The failed load of section 2 had already read its password before stopping at GameMode.
    EXPECT_EQ(config.m_userPassword, "p2-UserPassword");
    EXPECT_EQ(err, "Param GameMode value is empty in [Multiplayer2] of media/config/multiplayer.ini\n\n");
    for (const std::string& text : {out, err, log.Text()}) {
        EXPECT_EQ(text.find("UserPassword"), std::string::npos) << text;
    }
}

TEST(MultiplayerConfig, ShippedFileLoadsForBothPlayersOnLoopback)
{
    // The build directory holds the shipped media/config/multiplayer.ini.
    ScopedChdir chdir(testsupport::BuildDir());
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        MultiplayerConfig config;
        config.Load(mode);
        EXPECT_NE(config.m_urlClientBase.find("127.0.0.1"), std::string::npos);
        EXPECT_NE(config.m_webSocketHost.find("127.0.0.1"), std::string::npos);
        EXPECT_EQ(config.m_clientPingPeriodMs, 1000);
    }
}
