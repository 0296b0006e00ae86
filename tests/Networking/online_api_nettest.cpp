// The game object's REST client against the loopback HTTP server: the console logs, the slots, the
// version check, the login form's checks, the token request, the wallet-account-registration chain,
// the token refresh and the redaction of secrets.
#include "HttpServer.h"
#include "LogCapture.h"
#include "Networking/MultiplayerConfig.h"
#include "game/TeskGame.h"
#include "core/GameVersion.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

using testsupport::ReadFile;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

const std::string kRule(47, '-');
const char* const kCredential =
    "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQtb2YtdGhlLW9ubGluZS1hcGktdGVzdHMtLS0tLS0tLS0tLS0tLS0=";
const char* const kWalletPath = "/nft/public/namespaces/Hollowmere/users/uid-7/nft/account";
const char* const kTokenReply = R"({"access_token": "acc-SECRET-1", "refresh_token": "ref-SECRET-2", "user_id": "uid-7"})";

HttpReply Json(int status, const std::string& body)
{
    return HttpReply {status, {}, body, false};
}

// Decodes one application/x-www-form-urlencoded body into its fields.
std::map<std::string, std::string> FormFields(const std::string& body)
{
    auto decode = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                out += ' ';
            } else if (text[i] == '%' && i + 2 < text.size()) {
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const std::string pair = body.substr(start, end - start);
        const size_t equals = pair.find('=');
        fields[decode(pair.substr(0, equals))] = equals == std::string::npos ? "" : decode(pair.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

bool IsOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// A game object on the login screen, its backend and platform both on the loopback server, its
// options file in a folder of its own. Console output is captured for the whole test.
struct OnlineApi : testing::Test {
    HttpServer server;
    ScopedTempDir dir;
    std::unique_ptr<ScopedChdir> chdir;
    Settings settings;
    TeskGame game;
    LogCapture log;
    std::string out;
    bool capturing = false;

    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        // Loaded from the build's media before the test leaves that folder.
        MultiplayerConfig::GetInstance().m_urlClientBase = server.BaseUrl();
        std::filesystem::create_directories(dir.Path() / "media/config");
        chdir = std::make_unique<ScopedChdir>(dir.Path());
        game.m_settings = &settings;
        game.m_backendUrl = server.BaseUrl();
        game.m_clientCredential = kCredential;
        game.m_username = "kobitfan";
        game.m_password = "pw-SECRET-0";
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_versionAccepted = true; // the login form is up only then
        game.SetLoginPanelVisible(true);
        for (const char* name : {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"}) {
            game.AddGuiButton(name, 0, 0, 10, 10, 0, 0, 0, 0, nullptr, -1, GUI_PAGE__LOGIN, GUI_BUTTON_ACTION__LOGIN);
        }
        testing::internal::CaptureStdout();
        capturing = true;
    }

    void TearDown() override
    {
        Output();
        out += testing::internal::GetCapturedStdout();
        capturing = false;
        if (HasFailure()) {
            std::cout << out; // the failure messages went into the capture too
        }
        server.Stop(); // ends silent exchanges, so the slots' tasks end too
    }

    // Everything printed so far; capturing goes on.
    const std::string& Output()
    {
        if (capturing) {
            out += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return out;
    }

    // Waits (bounded) until the slot's exchange has ended, then runs one per-frame pass.
    void Pass(const PendingRestResponse& slot)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!slot.IsEmpty() && !slot.IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(slot.IsEmpty() || slot.IsReady()) << "no reply in time";
        game.ProcessOnlineResponses();
    }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& r : server.Requests()) {
            paths.push_back(r.method + " " + r.target);
        }
        return paths;
    }

    // Login through the token reply (and the wallet request it starts).
    void LogIn(const HttpReply& tokenReply = Json(200, kTokenReply))
    {
        server.SetReply("POST", "/iam/oauth/token", tokenReply);
        game.RequestLogin(false);
        Pass(game.m_loginResponse);
    }
};

} // namespace

TEST_F(OnlineApi, RequestAndResponseConsoleLogs)
{
    server.SetReply("GET", "/accounts/get_account", HttpReply {404, {{"X-Trace", "t1"}}, "no such account", false});
    game.m_accessToken = "acc-SECRET-1";
    game.RequestAccount();
    Pass(game.m_accountResponse);
    const std::string url = server.BaseUrl() + "/accounts/get_account?userId=kobitfan";
    const std::string request = kRule + "\nGetting account information\nRequest url : " + url +
                                "\nRequest Headers :- \n  Authorization: Bearer <redacted>\n"
                                "  Content-Type: application/json\n\nRequest body : \n\n\n-----\n";
    const std::string response = "Response code : 404\nResponse headers :- \n  Connection: close\n"
                                 "  Content-Length: 15\n  Content-Type: application/json\n  X-Trace: t1\n\n"
                                 "Response body : \nno such account\n" + kRule + "\n";
    const std::string text = Output();
    EXPECT_EQ(text.substr(0, request.size() + response.size()), request + response) << text;
    // A failed reply also leaves one ERROR entry naming the request and the status.
    EXPECT_EQ(log.Count(": ERROR: "), 1u);
    EXPECT_TRUE(log.Contains("Account request failed with status 404")) << log.Text();
}

TEST_F(OnlineApi, SlotSendsOnceUntilCollectedThenAgain)
{
    server.SetReply("GET", "/orvane_version", Json(200, R"({"gameVersion": "0.15.6"})"));
    game.CheckGameVersion();
    game.CheckGameVersion(); // slot pending or ready: logged, not sent
    Pass(game.m_versionResponse);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Count(Output(), "Checking Orvane version\nRequest url : "), 2u);
    EXPECT_EQ(Count(Output(), "Response code : "), 1u);
    EXPECT_TRUE(game.m_versionResponse.IsEmpty());

    game.CheckGameVersion(); // collected: the next call sends
    Pass(game.m_versionResponse);
    EXPECT_EQ(server.Requests().size(), 2u);

    // A reply's handling starts the next request of the chain in the same pass; its slot sends.
    server.SetReply("GET", kWalletPath, Json(200, R"({"address": "0xW"})"));
    LogIn();
    EXPECT_FALSE(game.m_walletResponse.IsEmpty());
    Pass(game.m_walletResponse);
    EXPECT_EQ(Paths().at(3), std::string("GET ") + kWalletPath);
}

TEST_F(OnlineApi, UnparsableOrIncompleteReplyIsOneErrorAndNoChange)
{
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {"{", "Parse json error: Parse error in json string : {"},
        {R"({"version": "0.15.6"})", R"(Parse json error: member "gameVersion" is missing)"},
        {R"({"gameVersion": 15})", R"(Parse json error: member "gameVersion" is not a string)"},
        {R"(["0.15.6"])", "Parse json error: reply is not an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        for (const bool accepted : {false, true}) {
            const size_t logBefore = log.Text().size();
            game.m_versionAccepted = accepted;
            game.SetLoginPanelVisible(false);
            game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
            game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
            const std::vector<int> pages = game.m_openGuiPages;
            server.SetReply("GET", "/orvane_version", Json(200, c.body));
            game.CheckGameVersion();
            Pass(game.m_versionResponse);
            const std::string entries = log.Text().substr(logBefore);
            EXPECT_EQ(Count(entries, ": ERROR: "), 1u) << entries;
            EXPECT_NE(entries.find(c.error), std::string::npos) << entries;
            EXPECT_EQ(game.m_versionAccepted, accepted);
            EXPECT_FALSE(game.m_loginFade.visible);
            EXPECT_EQ(game.m_openGuiPages, pages);
            EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MULTIPLAYER_LOBBY);
        }
    }
}

TEST_F(OnlineApi, SilentServerFreesTheSlotWithStatusZero)
{
    server.SetReply("GET", "/orvane_version", HttpReply {200, {}, "", true});
    game.m_versionResponse.m_timeoutMs = 300;
    game.m_versionAccepted = true;
    game.CheckGameVersion();
    Pass(game.m_versionResponse);
    EXPECT_TRUE(game.m_versionResponse.IsEmpty());
    EXPECT_NE(Output().find("Response code : 0\n"), std::string::npos);
    EXPECT_TRUE(log.Contains(": ERROR: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Version check failed: ")) << log.Text();
    EXPECT_FALSE(game.m_versionAccepted); // no answer is a refused version
}

TEST_F(OnlineApi, VersionCheck)
{
    const struct {
        const char* name;
        int status;
        const char* version;
        bool anotherInstance;
        bool accepted;
    } cases[] = {
        {"same version", 200, "0.15.6", false, true},
        {"longer version", 200, "0.15.60", false, false},
        {"trailing blank", 200, "0.15.6 ", false, false},
        {"server unavailable", 503, "0.15.6", false, false},
        {"another instance", 200, "0.15.6", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.RemoveGuiPage(GUI_PAGE__LOGIN);
        for (int page : {GUI_PAGE__MULTIPLAYER_ARENA_SELECT, GUI_PAGE__MULTIPLAYER_LOBBY, GUI_PAGE__MULTIPLAYER_SEARCH}) {
            game.BuildGuiPage(page);
        }
        game.m_versionAccepted = !c.accepted;
        game.SetLoginPanelVisible(false);
        game.SetMultiplayerLobbyPanelVisible(true);
        game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
        game.m_anotherInstanceRunning = c.anotherInstance;
        server.SetReply("GET", "/orvane_version",
                        Json(c.status, std::string(R"({"gameVersion": ")") + c.version + "\"}"));
        game.CheckGameVersion();
        Pass(game.m_versionResponse);

        EXPECT_EQ(game.m_versionAccepted, c.accepted);
        EXPECT_EQ(IsOpen(game, GUI_PAGE__LOGIN), c.accepted);
        if (c.accepted) {
            EXPECT_FALSE(game.m_loginFade.visible); // nothing else changes
            EXPECT_TRUE(game.m_lobbyFade.visible);
            EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MULTIPLAYER_LOBBY);
        } else {
            EXPECT_TRUE(game.m_loginFade.visible);
            EXPECT_FALSE(game.m_lobbyFade.visible);
            for (int page : {GUI_PAGE__MULTIPLAYER_ARENA_SELECT, GUI_PAGE__MULTIPLAYER_LOBBY,
                             GUI_PAGE__MULTIPLAYER_SEARCH}) {
                EXPECT_FALSE(IsOpen(game, page)) << page;
            }
            EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
        }
    }
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/orvane_version");
    EXPECT_EQ(request.headers.count("authorization"), 0u);
    EXPECT_TRUE(request.body.empty());
}

TEST_F(OnlineApi, NoLoginLeavesWhileTheVersionIsRefused)
{
    server.SetReply("POST", "/iam/oauth/token", Json(401, "{}"));
    auto tokenRequests = [this] {
        size_t count = 0;
        for (const auto& r : server.Requests()) {
            count += r.path == "/iam/oauth/token" ? 1 : 0;
        }
        return count;
    };
    server.SetReply("GET", "/orvane_version", Json(200, R"({"gameVersion": "9.9.9"})"));
    game.CheckGameVersion();
    Pass(game.m_versionResponse);
    ASSERT_FALSE(game.m_versionAccepted);
    ASSERT_TRUE(game.m_loginFade.visible); // "Version mismatch detected!"

    // Enter on the refused panel, a login button left from an earlier page and the test accounts.
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__LOGIN);
    game.RequestLogin(false);
    game.RequestLogin(true);
    EXPECT_EQ(tokenRequests(), 0u);
    EXPECT_TRUE(game.m_loginResponse.IsEmpty());
    EXPECT_FALSE(game.m_loginInProgress);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NONE);
    EXPECT_EQ(game.m_username, "kobitfan"); // the panel stays as it is
    EXPECT_EQ(Output().find("Logging in for player."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("media/config/options.ini")));

    server.SetReply("GET", "/orvane_version", Json(200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}"));
    game.CheckGameVersion();
    Pass(game.m_versionResponse);
    ASSERT_TRUE(game.m_versionAccepted);
    game.OnKeyPress(GLFW_KEY_ENTER, 0);
    Pass(game.m_loginResponse);
    EXPECT_EQ(tokenRequests(), 1u);
}

TEST_F(OnlineApi, LoginFieldChecks)
{
    const struct {
        const char* username;
        const char* password;
        int status;
    } refused[] = {
        {"Enter Username", "pw", LOGIN_STATUS__NO_USERNAME},
        {"", "", LOGIN_STATUS__NO_USERNAME},
        {"", "Qavim Egtyqnnn", LOGIN_STATUS__NO_USERNAME},
        {"kobitfan", "", LOGIN_STATUS__NO_PASSWORD},
        {"kobitfan", "Qavim Egtyqnnn", LOGIN_STATUS__NO_PASSWORD},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.username) + "/" + c.password);
        game.m_username = c.username;
        game.m_password = c.password;
        game.RequestLogin(false);
        EXPECT_EQ(game.m_loginStatus, c.status);
        EXPECT_FALSE(game.m_loginInProgress);
        EXPECT_TRUE(game.m_loginResponse.IsEmpty());
        EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
    }
    EXPECT_EQ(Output().find("Logging in for player."), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.File("media/config/options.ini")));
    EXPECT_TRUE(server.Requests().empty());

    // The placeholder with a blank after it is a name.
    server.SetReply("POST", "/iam/oauth/token", Json(401, "{}"));
    game.m_username = "Enter Username ";
    game.m_password = "pw-SECRET-0";
    game.m_rememberAccount = true;
    game.RequestLogin(false);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NONE);
    EXPECT_TRUE(game.m_loginInProgress);
    for (const char* name : {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"}) {
        EXPECT_EQ(game.FindGuiButton(name)->state, GUI_ELEMENT_STATE__DISABLED) << name;
    }
    const std::string options = ReadFile(dir.File("media/config/options.ini"));
    EXPECT_NE(options.find("\nRememberAccount=True\nUsername=Enter Username \nPassword=\n"), std::string::npos)
        << options;
    EXPECT_EQ(options.find("pw-SECRET-0"), std::string::npos);
    Pass(game.m_loginResponse);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(OnlineApi, TokenRequestCarriesTheFormAndTheCredential)
{
    server.SetReply("POST", "/iam/oauth/token", Json(401, "{}"));
    game.m_password = "a&b=c d";
    game.RequestLogin(false);
    Pass(game.m_loginResponse);
    game.m_refreshToken = "ref/+=&x";
    game.RequestLogin(true);
    Pass(game.m_loginResponse);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, "/iam/oauth/token");
        EXPECT_EQ(r.headers.at("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.headers.at("authorization"), kCredential);
    }
    EXPECT_EQ(requests[0].body, "grant_type=password&username=kobitfan&password=a%26b%3Dc+d");
    const auto login = FormFields(requests[0].body);
    EXPECT_EQ(login.size(), 3u);
    EXPECT_EQ(login.at("password"), "a&b=c d");
    EXPECT_EQ(login.at("username"), "kobitfan");
    EXPECT_EQ(requests[1].body, "grant_type=refresh_token&refresh_token=ref%2F%2B%3D%26x");
    EXPECT_EQ(FormFields(requests[1].body).at("refresh_token"), "ref/+=&x");
}

TEST_F(OnlineApi, TokenReplyStartsTheWalletRequest)
{
    server.SetReply("GET", kWalletPath, Json(500, ""));
    game.m_tokenRefreshCountdown = 3600.0f;
    LogIn();
    EXPECT_EQ(game.m_accessToken, "acc-SECRET-1");
    EXPECT_EQ(game.m_refreshToken, "ref-SECRET-2");
    EXPECT_EQ(game.m_platformUserId, "uid-7");
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 2700.0f);
    EXPECT_TRUE(game.m_loginInProgress); // stays set: the form stays locked while the chain runs
    EXPECT_NE(Output().find("UserId: uid-7\nUsername: kobitfan\n"), std::string::npos);
    Pass(game.m_walletResponse);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, kWalletPath);
    EXPECT_EQ(requests[1].headers.at("authorization"), "Bearer acc-SECRET-1");
    EXPECT_EQ(requests[1].headers.at("content-type"), "application/json");
    EXPECT_TRUE(game.m_accountResponse.IsEmpty()); // a wallet failure ends the chain
}

TEST_F(OnlineApi, TokenRefusalsAndFailuresFreeTheForm)
{
    const struct {
        int status;
        int loginStatus;
    } cases[] = {
        {400, LOGIN_STATUS__INCORRECT_DETAILS},
        {401, LOGIN_STATUS__INCORRECT_DETAILS},
        {500, LOGIN_STATUS__NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        LogIn(Json(c.status, "{}"));
        EXPECT_EQ(game.m_loginStatus, c.loginStatus);
        EXPECT_FALSE(game.m_loginInProgress);
        for (const char* name : {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"}) {
            EXPECT_EQ(game.FindGuiButton(name)->state, GUI_ELEMENT_STATE__NORMAL) << name;
        }
        EXPECT_TRUE(game.m_accessToken.empty());
        EXPECT_TRUE(game.m_walletResponse.IsEmpty());
    }
}

TEST_F(OnlineApi, LoginReplyIsDroppedOnceTheLoginScreenHasClosed)
{
    game.SetLoginPanelVisible(false);
    LogIn();
    EXPECT_TRUE(game.m_accessToken.empty());
    EXPECT_TRUE(game.m_walletResponse.IsEmpty());
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(OnlineApi, WalletAccountAndRegistrationChain)
{
    // After the account the party's requests follow (account characters, owned Kobits); here they are
    // refused, so the chain ends with them.
    const std::string characters = "GET /accounts/get_account_characters?userId=kobit%20fan";
    const std::string owned = "GET /nft/public/namespaces/Hollowmere/users/uid-7/nft/assets?source=kobits";
    const std::string registration = "POST /accounts/register_account";
    const struct {
        const char* name;
        HttpReply wallet;
        HttpReply account;
        bool registers;
        int loginStatus;
        bool loadingShown;
        std::vector<std::string> then;   // after the account request, in any order
    } cases[] = {
        {"known wallet, same on the account", Json(200, R"({"address": "0xW"})"), Json(200, R"({"walletId": "0xW"})"),
         false, LOGIN_STATUS__NONE, false, {characters, owned}},
        {"known wallet, another on the account", Json(200, R"({"address": "0xW"})"),
         Json(200, R"({"walletId": "0xOld"})"), true, LOGIN_STATUS__NONE, false, {registration, owned, characters}},
        {"no wallet: never registers", Json(404, ""), Json(200, R"({"walletId": "0xOld"})"), false,
         LOGIN_STATUS__NONE, false, {characters, owned}},
        {"no account", Json(200, R"({"address": "0xW"})"), Json(404, ""), true, LOGIN_STATUS__NONE, false,
         {registration, characters}},
        {"banned", Json(200, R"({"address": "0xW"})"), Json(401, ""), false, LOGIN_STATUS__BANNED, false, {}},
        {"backend fault", Json(200, R"({"address": "0xW"})"), Json(500, ""), false, LOGIN_STATUS__NONE, true, {owned}},
    };
    server.SetReply("GET", "/accounts/get_account_characters", Json(503, ""));
    server.SetReply("GET", "/nft/public/namespaces/Hollowmere/users/uid-7/nft/assets", Json(503, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TeskGame fresh;
        fresh.m_settings = &settings;
        fresh.m_backendUrl = server.BaseUrl();
        fresh.m_clientCredential = kCredential;
        fresh.m_username = "kobit fan";
        fresh.m_password = "pw-SECRET-0";
        fresh.m_versionAccepted = true;
        fresh.SetLoginPanelVisible(true);
        const size_t before = server.Requests().size();
        server.SetReply("POST", "/iam/oauth/token", Json(200, kTokenReply));
        server.SetReply("GET", kWalletPath, c.wallet);
        server.SetReply("GET", "/accounts/get_account", c.account);
        server.SetReply("POST", "/accounts/register_account", Json(200, R"({"walletId": "0xW"})"));

        fresh.RequestLogin(false);
        const std::vector<const PendingRestResponse*> slots = {
            &fresh.m_loginResponse,           &fresh.m_walletResponse,        &fresh.m_accountResponse,
            &fresh.m_registerAccountResponse, &fresh.m_accountCharactersResponse, &fresh.m_ownedKobitsResponse};
        for (int pass = 0; pass < 8; ++pass) {
            for (const PendingRestResponse* slot : slots) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!slot->IsEmpty() && !slot->IsReady() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
            }
            fresh.ProcessOnlineResponses();
        }

        const auto requests = server.Requests();
        std::vector<std::string> sent;
        for (size_t i = before; i < requests.size(); ++i) {
            sent.push_back(requests[i].method + " " + requests[i].target);
            if (requests[i].path == "/accounts/register_account") {
                const std::string wallet = c.wallet.status == 200 ? "0xW" : "";
                EXPECT_EQ(requests[i].body,
                          R"({"clientId":"uid-7","userId":"kobit fan","walletId":")" + wallet + "\"}");
                EXPECT_EQ(requests[i].headers.at("authorization"), "Bearer acc-SECRET-1");
                EXPECT_EQ(requests[i].headers.at("content-type"), "application/json");
            }
        }
        const std::vector<std::string> login = {"POST /iam/oauth/token", std::string("GET ") + kWalletPath,
                                                "GET /accounts/get_account?userId=kobit%20fan"};
        ASSERT_GE(sent.size(), login.size());
        EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 3), login);
        // Requests started by one reply travel side by side: their order of arrival is free.
        std::vector<std::string> then(sent.begin() + 3, sent.end());
        std::vector<std::string> expectedThen = c.then;
        std::sort(then.begin(), then.end());
        std::sort(expectedThen.begin(), expectedThen.end());
        EXPECT_EQ(then, expectedThen);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), registration), c.registers ? 1 : 0);
        EXPECT_EQ(fresh.m_walletAddress, c.wallet.status == 200 ? "0xW" : "");
        EXPECT_EQ(fresh.m_loginStatus, c.loginStatus);
        EXPECT_EQ(fresh.m_loadingFade.visible, c.loadingShown);
        EXPECT_EQ(fresh.m_loginFade.visible, !c.loadingShown);
        EXPECT_EQ(fresh.m_accessToken, "acc-SECRET-1"); // tokens stay held whatever the account says
        // The form is given back when the chain stops or the login panel goes; a banned account keeps it locked.
        EXPECT_EQ(fresh.m_loginInProgress, c.loginStatus == LOGIN_STATUS__BANNED);
    }
}

TEST_F(OnlineApi, RefreshRunsWhenTheCountdownIsOut)
{
    server.SetReply("POST", "/iam/oauth/token",
                    Json(200, R"({"access_token": "acc-new", "refresh_token": "ref-new", "user_id": "uid-7"})"));
    // Away from the login screen: the refresh still lands and starts no wallet request.
    game.SetLoginPanelVisible(false);
    game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
    game.m_refreshToken = "ref-old";
    game.m_tokenRefreshCountdown = 0.01f;
    game.UpdateTimers(0.025f);
    game.ProcessOnlineResponses();
    EXPECT_NE(Output().find("Updating access token.\n"), std::string::npos);
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 2700.0f);
    Pass(game.m_loginResponse);
    EXPECT_EQ(game.m_accessToken, "acc-new");
    EXPECT_EQ(game.m_refreshToken, "ref-new");
    EXPECT_TRUE(game.m_walletResponse.IsEmpty());
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].body, "grant_type=refresh_token&refresh_token=ref-old");

    // A token request still under way: the refresh sends nothing, and the countdown restarts.
    server.SetReply("POST", "/iam/oauth/token", HttpReply {200, {}, "", true});
    game.m_loginResponse.m_timeoutMs = 5000;
    game.RequestLogin(false);
    game.m_tokenRefreshCountdown = -0.01f;
    game.ProcessOnlineResponses();
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 2700.0f);
    EXPECT_FALSE(game.m_loginResponse.IsEmpty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.Requests().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server.Stop(); // the held request ends without an answer
    Pass(game.m_loginResponse);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(OnlineApi, SecretsNeverReachTheConsoleOrTheLog)
{
    server.SetReply("GET", kWalletPath, Json(200, R"({"address": "0xW"})"));
    server.SetReply("GET", "/accounts/get_account", Json(200, R"({"walletId": "0xW"})"));
    testing::internal::CaptureStderr();
    LogIn();
    Pass(game.m_walletResponse);
    Pass(game.m_accountResponse);
    // A refresh whose reply does not parse: the parse error repeats the body.
    server.SetReply("POST", "/iam/oauth/token", Json(200, R"({"access_token": "acc-SECRET-3", "refresh_token": "ref-SECRET-4")"));
    game.m_tokenRefreshCountdown = 0.0f;
    game.ProcessOnlineResponses();
    Pass(game.m_loginResponse);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string all = Output() + err + log.Text();

    EXPECT_TRUE(log.Contains("Parse json error: ")) << log.Text();
    const std::string credentialSecret = std::string(kCredential).substr(6);
    for (const std::string& secret : {std::string("pw-SECRET-0"), std::string("acc-SECRET-1"),
                                      std::string("ref-SECRET-2"), std::string("acc-SECRET-3"),
                                      std::string("ref-SECRET-4"), credentialSecret}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << "\n" << all;
    }
    for (const char* shown : {"access_token= <redacted>", "refresh_token= <redacted>", "Authorization: Basic <redacted>",
                              "Authorization: Bearer <redacted>", "password=<redacted>", "refresh_token=<redacted>",
                              R"("access_token": "<redacted>")"}) {
        EXPECT_NE(all.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(game.m_accessToken, "acc-SECRET-1"); // the broken refresh changed nothing
}
