// The running game's REST client (under Xvfb): the start-up version check against the loopback HTTP
// server opens the login page, a login runs the token, wallet and account requests in order, and with
// nothing listening the form says so and the check is tried again (no version is refused).
#include "HttpServer.h"
#include "LogCapture.h"
#include "RawTcpServer.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/ReplySlots.h"
#include "game/TeskGame.h"
#include "core/ProgramEntry.h"
#include "gui/GuiEnums.h"
#include "render/BackdropPixels.h"
#include "render/GameProgramFixture.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using testsupport::ScopedChdir;

namespace {

const char* const kWalletPath = "/nft/public/namespaces/Hollowmere/users/uid-7/nft/account";

bool IsOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

struct OnlineProgram : GameProgramFixture {
    HttpServer server;

    void SetUp() override
    {
        GameProgramFixture::SetUp();
        ASSERT_TRUE(server.Start());
    }
    void TearDown() override
    {
        server.Stop();
        GameProgramFixture::TearDown();
    }

    // The backend at url, the platform address (from the multiplayer settings) the loopback server, the
    // rest at the fixture's closed port.
    void WriteBackend(const std::string& url)
    {
        testsupport::GameAddresses addresses = Offline();
        addresses.backendUrl = url;
        addresses.urlClientBase = server.BaseUrl();
        testsupport::PointGameAt(work.Path(), addresses);
    }
};

} // namespace

TEST_F(OnlineProgram, VersionCheckOpensTheLoginPageAndALoginRunsTheChain)
{
    server.SetReply("GET", "/orvane_version", HttpReply {200, {}, R"({"gameVersion": "0.15.6"})", false});
    server.SetReply("POST", "/iam/oauth/token",
                    HttpReply {200, {}, R"({"access_token": "a1", "refresh_token": "r1", "user_id": "uid-7"})", false});
    server.SetReply("GET", kWalletPath, HttpReply {200, {}, R"({"address": "0xW"})", false});
    server.SetReply("GET", "/accounts/get_account", HttpReply {200, {}, R"({"walletId": "0xW"})", false});
    WriteBackend(server.BaseUrl() + "/"); // a trailing '/' of the setting is dropped
    ScopedChdir cd(work.Path());

    int pageFrame = -1;
    int accountFrame = -1;
    bool backdrop = false;
    bool loginPanel = false;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (pageFrame < 0) {
            if (IsOpen(game, GUI_PAGE__LOGIN)) {
                pageFrame = frame;
                loginPanel = game.m_loginFade.visible;
                game.m_username = "kobitfan";
                game.m_password = "pw";
                game.RequestLogin(false);
            } else if (!nettest::AwaitRepliesOrQuit(game)) {
                return;
            }
        } else if (server.Requests().size() >= 4 && game.m_accountResponse.IsEmpty()) {
            accountFrame = frame;
            // What the player sees meanwhile: the front end's backdrop, drawn every frame.
            game.Render();
            glReadBuffer(GL_BACK);
            backdrop = backdroptest::ShowsFrontEndBackdrop(game.m_windowWidth, game.m_windowHeight);
            game.m_quitRequested = true;
        } else if (!nettest::AwaitRepliesOrQuit(game)) {
            return;
        }
        if (frame >= 50) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_GE(pageFrame, 0);
    EXPECT_LE(pageFrame, 2); // the frame after the reply arrived
    EXPECT_TRUE(loginPanel);
    EXPECT_GT(accountFrame, pageFrame);
    EXPECT_TRUE(backdrop);
    std::vector<std::string> sent;
    for (const auto& r : server.Requests()) {
        sent.push_back(r.method + " " + r.target);
    }
    const std::vector<std::string> expected = {"GET /orvane_version", "POST /iam/oauth/token",
                                               std::string("GET ") + kWalletPath,
                                               "GET /accounts/get_account?userId=kobitfan"};
    ASSERT_GE(sent.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 4), expected);
    // The account's reply starts the party's two requests side by side: either may arrive first.
    std::vector<std::string> party(sent.begin() + 4, sent.end());
    std::sort(party.begin(), party.end());
    EXPECT_EQ(party, (std::vector<std::string> {"GET /accounts/get_account_characters?userId=kobitfan",
                                                "GET /nft/public/namespaces/Hollowmere/users/uid-7/nft/assets?source=kobits"}));
    EXPECT_NE(out.find("Checking Orvane version\nRequest url : " + server.BaseUrl() + "/orvane_version\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("WalletId: 0xW\n"), std::string::npos);
    EXPECT_NE(out.find("walletOnAccount: 0xW\n"), std::string::npos);
}

TEST_F(OnlineProgram, WithNothingListeningTheFormSaysSoAndTheCheckIsTriedAgain)
{
    WriteBackend(closedPort.Url()); // nothing listens there, and nothing can start to
    ScopedChdir cd(work.Path());

    bool collected = false;
    bool accepted = true;
    bool refused = true;
    bool loginPanel = false;
    bool loginPage = false;
    int status = LOGIN_STATUS__NONE;
    float retry = -1.0f;
    LogCapture log;
    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (!collected && game.m_versionResponse.IsEmpty() && frame > 0) {
            collected = true;
            accepted = game.m_versionAccepted;
            refused = game.m_versionRefused;
            loginPanel = game.m_loginFade.visible;
            loginPage = IsOpen(game, GUI_PAGE__LOGIN);
            status = game.m_loginStatus;
            retry = game.m_versionRetryCountdown;
            game.m_quitRequested = true;
        }
        if (!nettest::AwaitRepliesOrQuit(game)) {
            return;
        }
        if (frame >= 50) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(collected);
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(loginPanel);
    EXPECT_TRUE(loginPage); // the form, its status line saying why
    EXPECT_EQ(status, LOGIN_STATUS__UNREACHABLE);
    EXPECT_GE(retry, 0.75f); // the next check after the back-off's first wait (1 s, +/- 20 %), less a frame
    EXPECT_LE(retry, 1.2f);
    EXPECT_NE(out.find("Response code : 0\n"), std::string::npos) << out;
    EXPECT_TRUE(log.Contains(": ERROR: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Version check failed: ")) << log.Text();
}
