// The running game (under Xvfb) with an options file a stray control byte has damaged: it starts with
// the file's readable values, keeps the file aside, and the save before a login writes those values,
// not the defaults.
#include "AudioManager/AudioManager.h"
#include "HttpServer.h"
#include "Networking/MultiplayerConfig.h"
#include "core/ProgramEntry.h"
#include "game/TeskGame.h"
#include "gui/GuiEnums.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using testsupport::ScopedChdir;

namespace {

// Runs a scripted HttpServer for each test and points the multiplayer client's base URL at it
// after the program fixture is set up, stopping it before the fixture tears down.
struct DamagedOptions : GameProgramFixture {
    HttpServer server;

    void SetUp() override
    {
        GameProgramFixture::SetUp();
        ASSERT_TRUE(server.Start());
        MultiplayerConfig::GetInstance().m_urlClientBase = server.BaseUrl();
    }
    void TearDown() override
    {
        server.Stop();
        GameProgramFixture::TearDown();
    }
};

} // namespace

TEST_F(DamagedOptions, TheReadableValuesSurviveALoginAndItsSave)
{
    // The version is accepted and the token endpoint answers 401, so the login is refused whatever
    // it sends.
    server.SetReply("GET", "/orvane_version", HttpReply {200, {}, R"({"gameVersion": "0.15.6"})", false});
    server.SetReply("POST", "/iam/oauth/token", HttpReply {401, {}, "{}", false});
    // settings.ini sends the backend and the search service to the local server and the internet
    // check to port 1 on loopback.
    testsupport::WriteFile(work.File("media/config/settings.ini"),
                           "[Online]\nBackendUrl=" + server.BaseUrl() + "\nSearchServiceUrl=" + server.BaseUrl() +
                               "\n[Network]\nInternetCheckAddress=127.0.0.1:1\n");
    const std::string options = "[Graphics]\nShadows=False\n\n[Audio]\nAllAudioEnabled=True\nMusicVolume=10\n\n"
                                "[Gameplay]\nTurnOrderGUI=True\nAlwaysShowHP=True\n\n[Online]\nRememberAccount=True\n"
                                "Username=kobit\x01" "fan\nPassword=\n";
    testsupport::WriteFile(work.File("media/config/options.ini"), options);
    ScopedChdir cd(work.Path());

    // Every snapshot starts opposite to the file's value, so a passing expectation cannot come
    // from the start value alone.
    bool loginTried = false;
    bool shadows = true;
    bool turnOrder = false;
    bool alwaysHp = false;
    bool remember = false;
    float music = -1.0f;
    bool allAudio = false;
    std::string afterLogin;
    // Stdout is captured so the damaged-file warning can be matched word for word.
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        const bool loginPage = std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__LOGIN) !=
                               game.m_openGuiPages.end();
        // The form opens at once; a LOGIN before the version is accepted waits for the check.
        if (!loginTried && loginPage && game.m_versionAccepted) {
            // The values the game loaded, taken before the login's save could change anything.
            shadows = game.m_shadows;
            turnOrder = game.m_turnOrderGui;
            alwaysHp = game.m_alwaysShowHp;
            remember = game.m_rememberAccount;
            music = AudioManager::GetInstance()->m_musicVolume;
            allAudio = AudioManager::GetInstance()->m_allAudioEnabled;
            game.m_username = "kobitfan";
            game.m_password = "pw";
            game.RequestLogin(false); // saves the options first
            loginTried = true;
            // The relative path resolves inside the work directory because of the ScopedChdir
            // above.
            afterLogin = testsupport::ReadFile("media/config/options.ini");
            game.m_quitRequested = true;
        } else if (!loginTried) {
            // Until the form is usable, each frame waits up to 20 s for an outstanding version
            // reply, so it is taken at a frame and the run does not spin through its 50 frames
            // first.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!game.m_versionResponse.IsEmpty() && !game.m_versionResponse.IsReady() &&
                   std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        // A cap for a login page that never opens: the run ends with loginTried still false, which
        // the assertion below reports.
        if (frame >= 50) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << out;
    ASSERT_TRUE(loginTried) << "the login page never opened\n" << out;
    EXPECT_NE(out.find("WARNING: 'media/config/options.ini' has 1 line that is not text (line 14); it is skipped and "
                       "the other values read; the file as it was is kept as 'media/config/options.ini.bad'.\n"),
              std::string::npos)
        << out;
    // The game ran with the file's values...
    EXPECT_FALSE(shadows);
    EXPECT_TRUE(turnOrder);
    EXPECT_TRUE(alwaysHp);
    EXPECT_TRUE(remember);
    EXPECT_FLOAT_EQ(music, 10.0f);
    EXPECT_TRUE(allAudio);
    // ...and saved them.
    for (const char* line : {"\nShadows=False\n", "\nAllAudioEnabled=True\n", "\nMusicVolume=10\n", "\nTurnOrderGUI=True\n",
                             "\nAlwaysShowHP=True\n", "\nRememberAccount=True\nUsername=kobitfan\n"}) {
        EXPECT_NE(afterLogin.find(line), std::string::npos) << line << "\nin:\n" << afterLogin;
    }
    // The kept copy must be the damaged file byte for byte, control byte included.
    EXPECT_EQ(testsupport::ReadFile(work.File("media/config/options.ini.bad")), options);
}
