// The game object's REST client against the loopback HTTP server: the console logs, the slots, the
// version check (a refused version, and one the server could not be asked about, tried again), the
// login form's checks, the token request and its failures, the wallet-account-registration chain,
// the token refresh, the redaction of secrets and the cap on a reply's size.
#include "HttpServer.h"
#include "LogCapture.h"
#include "RawTcpServer.h"
#include "Networking/MultiplayerConfig.h"
#include "game/TeskGame.h"
#include "core/GameVersion.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "gui/RecordingGuiCanvas.h"
#include "support/TestSupport.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

using testsupport::ReadFile;
using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

// Forty-seven dashes, the rule that opens and closes each logged request/response pair in the
// expected console text.
const std::string kRule(47, '-');
// Sent as the Authorization header of token requests. The part after "Basic " must never show up
// in any output.
const char* const kCredential =
    "Basic dGVzdC1jbGllbnQ6dGVzdC1zZWNyZXQtb2YtdGhlLW9ubGluZS1hcGktdGVzdHMtLS0tLS0tLS0tLS0tLS0=";
// The wallet route for user uid-7, the user id the token reply below gives.
const char* const kWalletPath = "/nft/public/namespaces/Hollowmere/users/uid-7/nft/account";
// The default token reply LogIn feeds. Both tokens are checked for redaction, and user_id builds
// the wallet path.
const char* const kTokenReply = R"({"access_token": "acc-SECRET-1", "refresh_token": "ref-SECRET-2", "user_id": "uid-7"})";

HttpReply Json(int status, const std::string& body)
{
    // The fields are status, headers, body and the silent flag. Silent replies are never answered,
    // and the tests use them for time-outs.
    return HttpReply {status, {}, body, false};
}

// Decodes one application/x-www-form-urlencoded body into its fields.
std::map<std::string, std::string> FormFields(const std::string& body)
{
    // '+' becomes a space and %XX a byte from two hex digits. For example, "a%26b%3Dc+d" decodes
    // to "a&b=c d".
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
    // Pairs are split on '&', and a pair without '=' gets an empty value. Because the loop runs
    // while start <= size, an empty body yields one empty key.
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
    // Counts non-overlapping matches: the search resumes after each match's end. Count("aaaa",
    // "aa") is 2.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

bool IsOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// The texts the login panel draws now, each once (a shadowed text is drawn four times).
std::set<std::string> PanelTexts(TeskGame& game)
{
    // The panel is drawn into a local recording canvas at 1024×1024 with the fade at full alpha,
    // so every text it would show is recorded.
    RecordingGuiCanvas canvas;
    canvas.BeginFrame(1024.0f, 1024.0f);
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = 1024;
    game.m_windowHeight = 1024;
    game.m_loginFade.alpha = 1.0f;
    game.RenderLoginPanel();
    // Cleared again so the game keeps no pointer to the canvas once it goes out of scope.
    game.m_guiCanvas = nullptr;
    std::set<std::string> texts;
    for (const GuiDrawCall& call : canvas.m_calls) {
        // The version line is left out, so the sets hold only the panel's messages and field
        // texts.
        if (call.kind == GUI_DRAW_KIND__TEXT && !call.text.empty() && call.text.rfind("Orvane Version", 0) != 0) {
            texts.insert(call.text);
        }
    }
    return texts;
}

// The resident and the peak resident memory of this process in kB; the peak starts again from now
// with ResetPeakMemory.
long ReadMemoryKb(const char* field)
{
    // Linux only. Lines look like "VmRSS:    12345 kB", and stol skips the blanks and stops at "
    // kB". A field that is not found gives -1.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::stol(line.substr(std::string(field).size()));
        }
    }
    return -1;
}
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs resets the peak resident size (VmHWM) to the current size, so a
    // later read of VmHWM measures only what follows.
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

// A game object on the login screen, its backend and platform both on the loopback server, its
// options file in a folder of its own. Console output is captured for the whole test.
struct OnlineApi : testing::Test {
    // Members are destroyed in reverse order: the game goes before the server it talks to, and the
    // working directory is restored before the temporary folder is removed.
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
        // The options file is written under media/config, so the folder must exist before a
        // remembered login saves it.
        std::filesystem::create_directories(dir.Path() / "media/config");
        // Later relative paths such as the options file resolve inside the temporary folder.
        chdir = std::make_unique<ScopedChdir>(dir.Path());
        game.m_settings = &settings;
        game.m_backendUrl = server.BaseUrl();
        game.m_clientCredential = kCredential;
        game.m_username = "kobitfan";
        game.m_password = "pw-SECRET-0";
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_versionAccepted = true; // the login form is up only then
        game.SetLoginPanelVisible(true);
        // Three buttons on the login page, so the tests can see them disabled while a login runs
        // and enabled again afterwards.
        for (const char* name : {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"}) {
            game.AddGuiButton(name, 0, 0, 10, 10, 0, 0, 0, 0, nullptr, -1, GUI_PAGE__LOGIN, GUI_BUTTON_ACTION__LOGIN);
        }
        // Stdout is captured from here on, and TearDown prints it only for a failed test.
        testing::internal::CaptureStdout();
        capturing = true;
    }

    void TearDown() override
    {
        // Takes what was printed since the last Output call before the final read, so nothing is
        // lost between the two captures.
        Output();
        out += testing::internal::GetCapturedStdout();
        capturing = false;
        if (HasFailure()) {
            // Replays the captured output, which is otherwise swallowed, so a failing test shows
            // the request logs.
            std::cout << out; // the failure messages went into the capture too
        }
        server.Stop(); // ends silent exchanges, so the slots' tasks end too
    }

    // Everything printed so far; capturing goes on.
    const std::string& Output()
    {
        // gtest's capture can only be read by ending it, so it is read and started again. Output
        // accumulates in out across calls.
        if (capturing) {
            out += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return out;
    }

    // Waits (bounded, by wall-clock time) until the slot's exchange has ended.
    void WaitFor(const PendingRestResponse& slot)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // An empty slot counts as done, so waiting on a slot that was never sent returns at once.
        // The 20-second bound keeps a stuck exchange from hanging the run.
        while (!slot.IsEmpty() && !slot.IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(slot.IsEmpty() || slot.IsReady()) << "no reply in time";
    }

    // Waits (bounded) until the slot's exchange has ended, then runs one per-frame pass.
    void Pass(const PendingRestResponse& slot)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!slot.IsEmpty() && !slot.IsReady() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(slot.IsEmpty() || slot.IsReady()) << "no reply in time";
        // One per-frame pass: ready replies are handled, their slots emptied, and any follow-up
        // requests started.
        game.ProcessOnlineResponses();
    }

    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (const auto& r : server.Requests()) {
            // target includes the query string, unlike path.
            paths.push_back(r.method + " " + r.target);
        }
        return paths;
    }

    // Login through the token reply (and the wallet request it starts).
    void LogIn(const HttpReply& tokenReply = Json(200, kTokenReply))
    {
        server.SetReply("POST", "/iam/oauth/token", tokenReply);
        // false selects the password grant; true is the refresh grant.
        game.RequestLogin(false);
        Pass(game.m_loginResponse);
    }
};

} // namespace

TEST_F(OnlineApi, RequestAndResponseConsoleLogs)
{
    // A 404 with one custom header, so the response log's header listing can be checked.
    server.SetReply("GET", "/accounts/get_account", HttpReply {404, {{"X-Trace", "t1"}}, "no such account", false});
    game.m_accessToken = "acc-SECRET-1";
    game.RequestAccount();
    Pass(game.m_accountResponse);
    // The account request's query names the username.
    const std::string url = server.BaseUrl() + "/accounts/get_account?userId=kobitfan";
    const std::string request = kRule + "\nGetting account information\nRequest url : " + url +
                                "\nRequest Headers :- \n  Authorization: Bearer <redacted>\n"
                                "  Content-Type: application/json\n\nRequest body : \n\n\n-----\n";
    // The headers are listed alphabetically, with the server's own Connection and Content-Length.
    // Content-Length is 15 because "no such account" has 15 characters.
    const std::string response = "Response code : 404\nResponse headers :- \n  Connection: close\n"
                                 "  Content-Length: 15\n  Content-Type: application/json\n  X-Trace: t1\n\n"
                                 "Response body : \nno such account\n" + kRule + "\n";
    const std::string text = Output();
    // Only the first exchange is compared: the registration that the 404 starts prints its own
    // block after it.
    EXPECT_EQ(text.substr(0, request.size() + response.size()), request + response) << text;
    // The 404 is the account's ordinary "none yet" (the registration it starts is another request); a
    // failed reply leaves one ERROR entry naming the request and the status.
    EXPECT_EQ(log.Count("Account request failed"), 0u) << log.Text();
    EXPECT_TRUE(log.Contains(": INFO: game/online/TeskGame_OnlineAPI.cpp:")) << log.Text();
    EXPECT_TRUE(log.Contains("Account request answered 404: no account yet, it is registered")) << log.Text();
    // Collects the registration started by the 404 so the account slot's next exchange starts
    // clean.
    Pass(game.m_registerAccountResponse);
    server.SetReply("GET", "/accounts/get_account", Json(500, ""));
    game.RequestAccount();
    Pass(game.m_accountResponse);
    EXPECT_EQ(log.Count("Account request failed with status 500"), 1u) << log.Text();
}

TEST_F(OnlineApi, SlotSendsOnceUntilCollectedThenAgain)
{
    server.SetReply("GET", "/orvane_version", Json(200, R"({"gameVersion": "0.15.6"})"));
    game.CheckGameVersion();
    // The slot is still busy, so the request is logged but not sent. Hence two request banners but
    // one response and one server request.
    game.CheckGameVersion(); // slot pending or ready: logged, not sent
    Pass(game.m_versionResponse);
    EXPECT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(Count(Output(), "Checking Orvane version\nRequest url : "), 2u);
    EXPECT_EQ(Count(Output(), "Response code : "), 1u);
    // Handling the reply empties the slot, which is what lets the next CheckGameVersion send.
    EXPECT_TRUE(game.m_versionResponse.IsEmpty());

    game.CheckGameVersion(); // collected: the next call sends
    Pass(game.m_versionResponse);
    EXPECT_EQ(server.Requests().size(), 2u);

    // A reply's handling starts the next request of the chain in the same pass; its slot sends.
    server.SetReply("GET", kWalletPath, Json(200, R"({"address": "0xW"})"));
    LogIn();
    EXPECT_FALSE(game.m_walletResponse.IsEmpty());
    Pass(game.m_walletResponse);
    // Index 3 after two version checks and the token request: the wallet request the token reply
    // started.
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
        // Each body is tried both with the version already accepted and not. The flag must come
        // out unchanged either way.
        for (const bool accepted : {false, true}) {
            const size_t logBefore = log.Text().size();
            game.m_versionAccepted = accepted;
            game.SetLoginPanelVisible(false);
            game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
            game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
            // A snapshot of the open pages, so the check below shows a bad reply closes or opens
            // nothing.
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
    // The server never answers, and the slot's time-out is cut to 300 ms so the exchange ends
    // quickly.
    server.SetReply("GET", "/orvane_version", HttpReply {200, {}, "", true});
    game.m_versionResponse.m_timeoutMs = 300;
    game.m_versionAccepted = true;
    game.CheckGameVersion();
    Pass(game.m_versionResponse);
    EXPECT_TRUE(game.m_versionResponse.IsEmpty());
    // A time-out is logged as response code 0.
    EXPECT_NE(Output().find("Response code : 0\n"), std::string::npos);
    EXPECT_TRUE(log.Contains(": ERROR: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Version check failed: ")) << log.Text();
    // No answer is no refusal: the version accepted before stays accepted.
    EXPECT_TRUE(game.m_versionAccepted);
    EXPECT_FALSE(game.m_versionRefused);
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
        {"another instance", 200, "0.15.6", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The login page is removed first, so its reopening on acceptance can be seen.
        game.RemoveGuiPage(GUI_PAGE__LOGIN);
        for (int page : {GUI_PAGE__MULTIPLAYER_ARENA_SELECT, GUI_PAGE__MULTIPLAYER_LOBBY, GUI_PAGE__MULTIPLAYER_SEARCH}) {
            game.BuildGuiPage(page);
        }
        // Each case starts from the opposite acceptance, so the outcome is always a change.
        game.m_versionAccepted = !c.accepted;
        game.SetLoginPanelVisible(false);
        game.SetMultiplayerLobbyPanelVisible(true);
        game.m_frontEndMode = FRONT_END_MODE__MULTIPLAYER_LOBBY;
        game.m_anotherInstanceRunning = c.anotherInstance;
        // Acceptance needs an exact string match: "0.15.60" and "0.15.6 " are refused. The cases
        // expect the build's version to be "0.15.6".
        server.SetReply("GET", "/orvane_version",
                        Json(c.status, std::string(R"({"gameVersion": ")") + c.version + "\"}"));
        game.CheckGameVersion();
        Pass(game.m_versionResponse);

        EXPECT_EQ(game.m_versionAccepted, c.accepted);
        EXPECT_EQ(game.m_versionRefused, !c.accepted);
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
            // A refusal is final: no further check is due.
            EXPECT_LT(game.m_versionRetryCountdown, 0.0f);
            const std::set<std::string> texts = PanelTexts(game);
            // The refusal text depends on the reason: another running instance or a different
            // version.
            EXPECT_EQ(texts.count(c.anotherInstance ? "Game is already running!" : "Version mismatch detected!"), 1u);
        }
    }
    const auto request = server.Requests().at(0);
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/orvane_version");
    // The version check is sent without credentials or a body.
    EXPECT_EQ(request.headers.count("authorization"), 0u);
    EXPECT_TRUE(request.body.empty());
}

TEST_F(OnlineApi, NoLoginLeavesWhileTheVersionIsRefused)
{
    server.SetReply("POST", "/iam/oauth/token", Json(401, "{}"));
    // Counts requests on the token path among everything the server has recorded.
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
    // No options file: the login stopped before it would save the remembered account.
    EXPECT_FALSE(std::filesystem::exists(dir.File("media/config/options.ini")));

    server.SetReply("GET", "/orvane_version", Json(200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}"));
    game.CheckGameVersion();
    Pass(game.m_versionResponse);
    ASSERT_TRUE(game.m_versionAccepted);
    // Once the version is accepted, the same Enter key sends the token request.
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
    // Remembering the account writes the username, blank included, but leaves the password line
    // empty.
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
    // '&', '=' and the blank must be escaped in the form. They show as %26, %3D and '+'.
    game.m_password = "a&b=c d";
    game.RequestLogin(false);
    Pass(game.m_loginResponse);
    // '/', '+', '=' and '&' in a refresh token come out as %2F, %2B, %3D and %26.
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
    // Set to something other than the value a token reply gives, so the reset to 2700 is visible.
    game.m_tokenRefreshCountdown = 3600.0f;
    LogIn();
    EXPECT_EQ(game.m_accessToken, "acc-SECRET-1");
    EXPECT_EQ(game.m_refreshToken, "ref-SECRET-2");
    EXPECT_EQ(game.m_platformUserId, "uid-7");
    // A successful token reply restarts the refresh countdown at 2700 seconds.
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 2700.0f);
    // The form stays locked while the chain runs: as long as the wallet request is under way. On a busy
    // machine its reply (a failure, which ends the chain) can come and be taken within the same online step.
    EXPECT_EQ(game.m_loginInProgress, !game.m_walletResponse.IsEmpty());
    EXPECT_NE(Output().find("UserId: uid-7\nUsername: kobitfan\n"), std::string::npos);
    Pass(game.m_walletResponse);
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, kWalletPath);
    // The wallet request carries the new access token as bearer.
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
        {500, LOGIN_STATUS__SERVER_ERROR},
    };
    // 400 and 401 mean wrong details, and 500 is a server error. Every case frees the form and
    // keeps no token.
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
    // With the login panel gone, the token reply is dropped: no token is kept and no wallet
    // request follows.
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
        // The party's refused requests (503) end each chain with "Server error (503)" on the form.
        {"known wallet, same on the account", Json(200, R"({"address": "0xW"})"), Json(200, R"({"walletId": "0xW"})"),
         false, LOGIN_STATUS__SERVER_ERROR, false, {characters, owned}},
        {"known wallet, another on the account", Json(200, R"({"address": "0xW"})"),
         Json(200, R"({"walletId": "0xOld"})"), true, LOGIN_STATUS__SERVER_ERROR, false,
         {registration, owned, characters}},
        {"no wallet: never registers", Json(404, ""), Json(200, R"({"walletId": "0xOld"})"), false,
         LOGIN_STATUS__SERVER_ERROR, false, {characters, owned}},
        {"no account", Json(200, R"({"address": "0xW"})"), Json(404, ""), true, LOGIN_STATUS__SERVER_ERROR, false,
         {registration, characters}},
        {"banned", Json(200, R"({"address": "0xW"})"), Json(401, ""), false, LOGIN_STATUS__BANNED, false, {}},
        // Without the account the party can't be loaded: the chain stops there, with the reason.
        {"backend fault", Json(200, R"({"address": "0xW"})"), Json(500, ""), false, LOGIN_STATUS__SERVER_ERROR,
         false, {}},
    };
    // Both of the party's follow-up requests are refused, so every chain that reaches them ends
    // with them.
    server.SetReply("GET", "/accounts/get_account_characters", Json(503, ""));
    server.SetReply("GET", "/nft/public/namespaces/Hollowmere/users/uid-7/nft/assets", Json(503, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh game per case, so no slot, token or status carries over from the previous chain.
        TeskGame fresh;
        fresh.m_settings = &settings;
        fresh.m_backendUrl = server.BaseUrl();
        fresh.m_clientCredential = kCredential;
        fresh.m_username = "kobit fan";
        fresh.m_password = "pw-SECRET-0";
        fresh.m_versionAccepted = true;
        fresh.SetLoginPanelVisible(true);
        // The server's record keeps growing across cases, so only requests after this index belong
        // to this case.
        const size_t before = server.Requests().size();
        server.SetReply("POST", "/iam/oauth/token", Json(200, kTokenReply));
        server.SetReply("GET", kWalletPath, c.wallet);
        server.SetReply("GET", "/accounts/get_account", c.account);
        server.SetReply("POST", "/accounts/register_account", Json(200, R"({"walletId": "0xW"})"));

        fresh.RequestLogin(false);
        const std::vector<const PendingRestResponse*> slots = {
            &fresh.m_loginResponse,           &fresh.m_walletResponse,        &fresh.m_accountResponse,
            &fresh.m_registerAccountResponse, &fresh.m_accountCharactersResponse, &fresh.m_ownedKobitsResponse};
        // Eight passes, each waiting on every slot before processing, cover the deepest chain:
        // token, wallet, account, then registration and party requests.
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
                // The registration sends the wallet address from the wallet reply, or an empty
                // string when there was none.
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
        // The first three requests always come in this order, because each is started only by the
        // previous reply.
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
    // 0.01 s left and a 0.025 s step take the countdown below zero, so the next pass sends the
    // refresh.
    game.m_tokenRefreshCountdown = 0.01f;
    game.UpdateTimers(0.025f);
    game.ProcessOnlineResponses();
    EXPECT_NE(Output().find("Updating access token.\n"), std::string::npos);
    // The countdown restarts at 2700 s when the refresh is sent, not when its reply comes.
    EXPECT_FLOAT_EQ(game.m_tokenRefreshCountdown, 2700.0f);
    Pass(game.m_loginResponse);
    EXPECT_EQ(game.m_accessToken, "acc-new");
    EXPECT_EQ(game.m_refreshToken, "ref-new");
    EXPECT_TRUE(game.m_walletResponse.IsEmpty());
    ASSERT_EQ(server.Requests().size(), 1u);
    // The refresh uses the token held before, not a password.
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
    // Waits until the server has received the held request, so stopping the server ends that
    // exchange.
    while (server.Requests().size() < 2 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    server.Stop(); // the held request ends without an answer
    Pass(game.m_loginResponse);
    // Two requests in all: the refresh that found the slot busy sent nothing.
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(OnlineApi, SecretsNeverReachTheConsoleOrTheLog)
{
    server.SetReply("GET", kWalletPath, Json(200, R"({"address": "0xW"})"));
    server.SetReply("GET", "/accounts/get_account", Json(200, R"({"walletId": "0xW"})"));
    // Stderr is captured too, so anything written there is also searched for secrets.
    testing::internal::CaptureStderr();
    LogIn();
    Pass(game.m_walletResponse);
    Pass(game.m_accountResponse);
    // A refresh whose reply does not parse: the parse error repeats the body.
    server.SetReply("POST", "/iam/oauth/token", Json(200, R"({"access_token": "acc-SECRET-3", "refresh_token": "ref-SECRET-4")"));
    // A countdown of exactly zero already counts as run out.
    game.m_tokenRefreshCountdown = 0.0f;
    game.ProcessOnlineResponses();
    Pass(game.m_loginResponse);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string all = Output() + err + log.Text();

    EXPECT_TRUE(log.Contains("Parse json error: ")) << log.Text();
    // Skips the six characters "Basic " so only the credential itself is searched for.
    const std::string credentialSecret = std::string(kCredential).substr(6);
    for (const std::string& secret : {std::string("pw-SECRET-0"), std::string("acc-SECRET-1"),
                                      std::string("ref-SECRET-2"), std::string("acc-SECRET-3"),
                                      std::string("ref-SECRET-4"), credentialSecret}) {
        EXPECT_EQ(all.find(secret), std::string::npos) << secret << "\n" << all;
    }
    // Each output format must show the redaction marker where a secret was, so nothing was dropped
    // silently.
    for (const char* shown : {"access_token= <redacted>", "refresh_token= <redacted>", "Authorization: Basic <redacted>",
                              "Authorization: Bearer <redacted>", "password=<redacted>", "refresh_token=<redacted>",
                              R"("access_token": "<redacted>")"}) {
        EXPECT_NE(all.find(shown), std::string::npos) << shown;
    }
    EXPECT_EQ(game.m_accessToken, "acc-SECRET-1"); // the broken refresh changed nothing
}

// ---- a backend that can't be asked, or answers what is no version ----

TEST_F(OnlineApi, AVersionCheckWithoutAVersionAnswerIsNoMismatchAndIsTriedAgain)
{
    nettest::HeldClosedPort closed;
    nettest::RawTcpServer reset(nettest::RawAnswer::Reset, "");
    // Bytes that are not an HTTP status line.
    nettest::RawTcpServer garbage(nettest::RawAnswer::Bytes, "\x16\x03\x01 no HTTP here \x1b[2J\r\n\r\n");
    nettest::RawTcpServer nothing(nettest::RawAnswer::Bytes, "");
    // The reply promises a 100-byte body, sends 7 bytes and closes, so the body is cut short.
    nettest::RawTcpServer cut(nettest::RawAnswer::Bytes,
                              "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"gameV");
    for (nettest::RawTcpServer* raw : {&reset, &garbage, &nothing, &cut}) {
        ASSERT_TRUE(raw->Start());
    }
    const struct {
        const char* name;
        std::string base;
        HttpReply reply;     // the loopback server's answer, when the base is its own
        int status;
        const char* line;    // the status line
    } cases[] = {
        {"nothing listening", closed.Url(), {}, LOGIN_STATUS__UNREACHABLE, "Cannot reach the server"},
        {"time-out", server.BaseUrl(), HttpReply {200, {}, "", true}, LOGIN_STATUS__NO_ANSWER,
         "Server did not answer"},
        {"reset", reset.Url(), {}, LOGIN_STATUS__CONNECTION_LOST, "Server connection lost"},
        {"closed without a byte", nothing.Url(), {}, LOGIN_STATUS__CONNECTION_LOST, "Server connection lost"},
        {"cut short", cut.Url(), {}, LOGIN_STATUS__CONNECTION_LOST, "Server connection lost"},
        {"not HTTP", garbage.Url(), {}, LOGIN_STATUS__BAD_REPLY, "Bad reply from server"},
        {"500", server.BaseUrl(), Json(500, "oops"), LOGIN_STATUS__SERVER_ERROR, "Server error (500)"},
        {"503 with the version", server.BaseUrl(), Json(503, R"({"gameVersion": "0.15.6"})"),
         LOGIN_STATUS__SERVER_ERROR, "Server error (503)"},
        {"empty body", server.BaseUrl(), Json(200, ""), LOGIN_STATUS__BAD_REPLY, "Bad reply from server"},
        {"not JSON", server.BaseUrl(), Json(200, "<html>maintenance</html>"), LOGIN_STATUS__BAD_REPLY,
         "Bad reply from server"},
        {"no version in it", server.BaseUrl(), Json(200, R"({"version": "0.15.6"})"), LOGIN_STATUS__BAD_REPLY,
         "Bad reply from server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TeskGame fresh;
        fresh.m_settings = &settings;
        fresh.m_backendUrl = c.base;
        fresh.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        // Short only where no answer comes: an answer on a busy machine may take a while.
        fresh.m_versionResponse.m_timeoutMs = c.reply.silent ? 300 : 20000;
        server.SetReply("GET", "/orvane_version", c.reply);
        // Starting the login screen sends the version check at once and shows the form as
        // connecting.
        fresh.StartLoginScreen();
        EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__CONNECTING);
        WaitFor(fresh.m_versionResponse);
        fresh.ProcessOnlineResponses();

        EXPECT_FALSE(fresh.m_versionAccepted);
        EXPECT_FALSE(fresh.m_versionRefused);
        // Each way of not getting a version has its own status and line. None of them counts as a
        // refusal.
        EXPECT_EQ(fresh.m_loginStatus, c.status);
        // The form stays up with the reason in its status line; no mismatch.
        EXPECT_TRUE(IsOpen(fresh, GUI_PAGE__LOGIN));
        EXPECT_TRUE(fresh.m_loginFade.visible);
        const std::set<std::string> texts = PanelTexts(fresh);
        EXPECT_EQ(texts.count(c.line), 1u);
        EXPECT_EQ(texts.count("Version mismatch detected!"), 0u);
        EXPECT_EQ(texts.count("Remember Account:"), 1u);
        // Tried again after the back-off's first wait (no jitter in a game that did not run Init).
        EXPECT_FLOAT_EQ(fresh.m_versionRetryCountdown, 1.0f);
        // Half the one-second wait: nothing is sent yet.
        fresh.UpdateTimers(0.5f);
        fresh.ProcessOnlineResponses();
        EXPECT_TRUE(fresh.m_versionResponse.IsEmpty());
        // The full second has passed, so the second check goes out.
        fresh.UpdateTimers(0.5f);
        fresh.ProcessOnlineResponses();
        EXPECT_FALSE(fresh.m_versionResponse.IsEmpty()) << "the second check is under way";
        WaitFor(fresh.m_versionResponse);
        fresh.ProcessOnlineResponses();
        // The second failure multiplies the wait by 1.6: 1.0 s becomes 1.6 s.
        EXPECT_FLOAT_EQ(fresh.m_versionRetryCountdown, 1.6f);
        fresh.m_settings = nullptr;
    }
    EXPECT_TRUE(log.Contains("Version check failed: ")) << log.Text();
}

TEST_F(OnlineApi, ServersThatComeUpEightSecondsLaterReachTheLoginForm)
{
    // The game starts with nothing listening at its backend; the backend comes up on that port 8 s of
    // game time later. The checks follow the back-off (1 s, then 1.6 times longer each time).
    nettest::HeldClosedPort port;
    TeskGame fresh;
    fresh.m_settings = &settings;
    fresh.m_backendUrl = port.Url();
    fresh.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    fresh.StartLoginScreen();

    HttpServer late;
    late.SetReply("GET", "/orvane_version", Json(200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}"));
    const float dt = 0.025f;
    float clock = 0.0f;
    // Starts with the check that StartLoginScreen sent at time zero.
    std::vector<float> checks = {0.0f};
    std::set<std::string> shown = PanelTexts(fresh);
    bool up = false;
    float acceptedAt = -1.0f;
    // At most 1600 frames of 0.025 s, which is 40 s of game time. The loop ends as soon as the
    // version is accepted.
    for (int frame = 0; frame < 40 * 40 && acceptedAt < 0.0f; ++frame) {
        // The backend comes up on the held port once the game clock reaches 8 s.
        if (!up && clock >= 8.0f) {
            ASSERT_TRUE(late.Start(port.Port()));
            port.Release();
            up = true;
        }
        WaitFor(fresh.m_versionResponse); // the frame waits for the exchange: the test runs on game time
        const bool idle = fresh.m_versionResponse.IsEmpty();
        fresh.UpdateTimers(dt);
        clock += dt;
        fresh.ProcessOnlineResponses();
        // A check counts as sent in the frame where the slot goes from empty to busy.
        if (idle && !fresh.m_versionResponse.IsEmpty()) {
            checks.push_back(clock);
        }
        const std::set<std::string> texts = PanelTexts(fresh);
        shown.insert(texts.begin(), texts.end());
        ASSERT_EQ(texts.count("Version mismatch detected!"), 0u) << "at " << clock << " s";
        ASSERT_FALSE(fresh.m_versionRefused);
        if (fresh.m_versionAccepted) {
            acceptedAt = clock;
        }
    }
    ASSERT_GE(acceptedAt, 8.0f) << "the login form was not reached";
    // Five checks: the waits between them are the back-off's 1, 1.6, 2.56 and 4.096 s (each counted
    // from the frame that saw the failure, so up to two frames more); the fifth, after the backend came
    // up, is answered in the frame after it.
    const std::vector<float> waits = {1.0f, 1.6f, 2.56f, 4.096f};
    // 0 + 1 + 1.6 + 2.56 + 4.096 puts the fifth check near 9.26 s, after the backend came up at 8
    // s, so it is the first to be answered.
    ASSERT_EQ(checks.size(), waits.size() + 1);
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_GE(checks[i + 1] - checks[i], waits[i] - 0.001f) << i;
        // Each failure is seen one frame late, and the retry can be sent one frame later still.
        // Hence up to 2 × dt more than the back-off wait.
        EXPECT_LE(checks[i + 1] - checks[i], waits[i] + 2 * dt + 0.001f) << i;
    }
    EXPECT_NEAR(acceptedAt, checks.back() + dt, 0.001f);
    // Only the fifth check reached the late server.
    EXPECT_EQ(late.Requests().size(), 1u);
    // The login form: its buttons, no message; "Cannot reach the server" was shown before.
    EXPECT_TRUE(IsOpen(fresh, GUI_PAGE__LOGIN));
    ASSERT_NE(fresh.FindGuiButton("LOGIN_LOGIN"), nullptr);
    EXPECT_EQ(fresh.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__NONE);
    EXPECT_EQ(shown.count("Cannot reach the server"), 1u);
    EXPECT_EQ(shown.count("Connecting to server..."), 1u);
    // A negative countdown after acceptance: no further check is scheduled.
    EXPECT_LT(fresh.m_versionRetryCountdown, 0.0f);
    late.Stop();
    fresh.m_settings = nullptr;
}

TEST_F(OnlineApi, LoginPressedWhileTheServerIsDownTriesAtOnceAndLogsInOnceItAnswers)
{
    nettest::HeldClosedPort port;
    TeskGame fresh;
    fresh.m_settings = &settings;
    fresh.m_backendUrl = port.Url();
    fresh.m_clientCredential = kCredential;
    fresh.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    fresh.m_username = "kobitfan";
    fresh.m_password = "pw-SECRET-0";
    fresh.StartLoginScreen();
    WaitFor(fresh.m_versionResponse);
    fresh.ProcessOnlineResponses();
    // The first check failed to connect, and a retry is scheduled on the timer.
    ASSERT_EQ(fresh.m_loginStatus, LOGIN_STATUS__UNREACHABLE);
    ASSERT_GT(fresh.m_versionRetryCountdown, 0.0f);

    // LOGIN while nothing answers: the check goes out now (not on the timer), no password goes anywhere.
    fresh.RunGuiButtonAction(GUI_BUTTON_ACTION__LOGIN);
    EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__CONNECTING);
    EXPECT_FALSE(fresh.m_versionResponse.IsEmpty());
    EXPECT_TRUE(fresh.m_loginResponse.IsEmpty());
    WaitFor(fresh.m_versionResponse);
    fresh.ProcessOnlineResponses();
    EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__UNREACHABLE);
    EXPECT_TRUE(fresh.m_loginResponse.IsEmpty());

    // The backend is up now; LOGIN again: the check is answered and the login follows it.
    HttpServer backend;
    ASSERT_TRUE(backend.Start(port.Port()));
    port.Release();
    // The token request goes through the config base, so it is pointed at the new backend as well.
    MultiplayerConfig::GetInstance().m_urlClientBase = backend.BaseUrl();
    backend.SetReply("GET", "/orvane_version", Json(200, std::string(R"({"gameVersion": ")") + kOrvaneVersion + "\"}"));
    backend.SetReply("POST", "/iam/oauth/token", Json(401, "{}"));
    // Enter sends the version check first. The token request goes out in the same pass that
    // accepts the version.
    fresh.OnKeyPress(GLFW_KEY_ENTER, 0);
    WaitFor(fresh.m_versionResponse);
    fresh.ProcessOnlineResponses();
    EXPECT_TRUE(fresh.m_versionAccepted);
    EXPECT_FALSE(fresh.m_loginResponse.IsEmpty()) << "the login went out with the accepted version";
    WaitFor(fresh.m_loginResponse);
    fresh.ProcessOnlineResponses();
    EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__INCORRECT_DETAILS);
    std::vector<std::string> paths;
    for (const auto& r : backend.Requests()) {
        paths.push_back(r.method + " " + r.path);
    }
    // The version check comes before the token request.
    EXPECT_EQ(paths, (std::vector<std::string> {"GET /orvane_version", "POST /iam/oauth/token"}));
    backend.Stop();
    fresh.m_settings = nullptr;
}

// ---- the token request's failures: one line each on the login panel ----

TEST_F(OnlineApi, TokenRequestFailuresEachSayWhyOnTheStatusLine)
{
    nettest::RawTcpServer reset(nettest::RawAnswer::Reset, "");
    nettest::RawTcpServer garbage(nettest::RawAnswer::Bytes, "garbage garbage\r\n\r\n");
    ASSERT_TRUE(reset.Start());
    ASSERT_TRUE(garbage.Start());
    nettest::HeldClosedPort closed;
    const struct {
        const char* name;
        std::string platform;
        HttpReply reply;
        const char* line;
    } cases[] = {
        {"time-out", server.BaseUrl(), HttpReply {200, {}, "", true}, "Server did not answer"},
        {"reset", reset.Url(), {}, "Server connection lost"},
        {"500", server.BaseUrl(), Json(500, "{}"), "Server error (500)"},
        {"garbage", garbage.Url(), {}, "Bad reply from server"},
        {"garbage with a 200", server.BaseUrl(), Json(200, "\x01\x02 not json"), "Bad reply from server"},
        {"nothing listening", closed.Url(), {}, "Cannot reach the server"},
        {"refused details", server.BaseUrl(), Json(400, "{}"), "Incorrect login details"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A short time-out only for the silent case. The others may take a while on a busy
        // machine.
        game.m_loginResponse.m_timeoutMs = c.reply.silent ? 300 : 20000;
        // Each case points the token request at its own server through the config base.
        MultiplayerConfig::GetInstance().m_urlClientBase = c.platform;
        server.SetReply("POST", "/iam/oauth/token", c.reply);
        game.RequestLogin(false);
        ASSERT_FALSE(game.m_loginResponse.IsEmpty());
        Pass(game.m_loginResponse);
        // One line in the status line, the form free for another try, nothing else asked.
        std::set<std::string> lines;
        for (const std::string& text : PanelTexts(game)) {
            // Drops the panel's fixed texts: the remember label, the username and the masked
            // password (any text with '*'). What remains is the status line.
            if (text != "Remember Account:" && text != "kobitfan" && text.find('*') == std::string::npos) {
                lines.insert(text);
            }
        }
        EXPECT_EQ(lines, (std::set<std::string> {c.line}));
        EXPECT_FALSE(game.m_loginInProgress);
        EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
        EXPECT_TRUE(game.m_walletResponse.IsEmpty());
        EXPECT_TRUE(game.m_accessToken.empty());
    }
}

// ---- a reply too large to take ----

TEST_F(OnlineApi, AReplyOf300MegabytesIsRefusedWithoutTheMemoryAndItsLogStaysShort)
{
    // 300 MiB.
    const size_t size = 300u * 1024 * 1024;
    // Without a length: the client learns the size only by reading, and stops at the cap.
    nettest::RawTcpServer huge(nettest::RawAnswer::StreamBody,
                               "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n", size);
    ASSERT_TRUE(huge.Start());
    TeskGame fresh;
    fresh.m_settings = &settings;
    fresh.m_backendUrl = huge.Url();
    fresh.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    fresh.m_versionResponse.m_timeoutMs = 60000;
    // Drains everything printed so far, so outBefore marks exactly where this test's output
    // starts.
    Output();
    const size_t outBefore = Output().size();
    const size_t logBefore = log.Text().size();
    // Resets the peak so VmHWM afterwards reflects only this exchange.
    ASSERT_TRUE(ResetPeakMemory());
    const long before = ReadMemoryKb("VmRSS:");
    fresh.StartLoginScreen();
    WaitFor(fresh.m_versionResponse);
    fresh.ProcessOnlineResponses();
    const long peak = ReadMemoryKb("VmHWM:");
    ASSERT_GT(before, 0);
    // The peak grows by at most 64 × 1024 kB (64 MiB): the body was never held whole.
    EXPECT_LE(peak - before, 64 * 1024) << "peak " << peak << " kB, before " << before << " kB";
    // Under a quarter of the 300 MiB was streamed before the client stopped reading.
    EXPECT_LT(huge.BytesStreamed(), size / 4) << "the transfer was not cut off";
    // Recorded in gtest's result output, for inspection without failing.
    RecordProperty("PeakGrowthKb", static_cast<int>(peak - before));
    RecordProperty("BytesSent", static_cast<int>(huge.BytesStreamed()));

    EXPECT_EQ(fresh.m_loginStatus, LOGIN_STATUS__BAD_REPLY);
    EXPECT_FALSE(fresh.m_versionRefused);
    const std::string entries = log.Text().substr(logBefore);
    EXPECT_EQ(Count(entries, ": ERROR: "), 1u) << entries;
    // The error names the 16 MB cap.
    EXPECT_EQ(Count(entries, "Version check failed: reply body over 16 MB refused"), 1u) << entries;
    const std::string printed = Output().substr(outBefore);
    size_t longest = 0;
    std::istringstream lines(printed + entries);
    for (std::string line; std::getline(lines, line);) {
        longest = std::max(longest, line.size());
    }
    // No printed or logged line reaches 200 characters, and the console output stays under 4 KiB,
    // so no part of the body was dumped.
    EXPECT_LT(longest, 200u);
    EXPECT_LT(printed.size(), 4096u);

    // A length declared over the cap is refused before the body is read.
    nettest::RawTcpServer declared(nettest::RawAnswer::StreamBody,
                                   "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n", size);
    ASSERT_TRUE(declared.Start());
    // A Content-Length over the cap is refused before any body is read. The result has status 0,
    // an empty text and a TooLarge failure.
    const Networking::Http::Response response = Networking::Http::Get(declared.Url() + "/orvane_version", {}, 60000);
    EXPECT_EQ(response.failure, Networking::Http::TransportFailure::TooLarge);
    EXPECT_EQ(response.status_code, 0);
    EXPECT_TRUE(response.text.empty());
    fresh.m_settings = nullptr;
}

// ---- ordinary outcomes are not errors ----

TEST_F(OnlineApi, OrdinaryAnswersAreLoggedAsWhatTheyMeanAndFailuresStayErrors)
{
    const struct {
        const char* name;
        std::string method;
        std::string path;
        int status;
        // Each case supplies the call that fills its slot, so one loop can cover different
        // requests.
        std::function<void(TeskGame&)> request;
        const PendingRestResponse* slot;
        const char* entry;
        bool error;
    } cases[] = {
        {"no account yet", "GET", "/accounts/get_account", 404, [](TeskGame& g) { g.RequestAccount(); },
         &game.m_accountResponse, "Account request answered 404: no account yet, it is registered", false},
        {"no pending claim", "GET", "/lumexs/pending_claim", 404, [](TeskGame& g) { g.RequestPendingClaim(); },
         &game.m_pendingClaimResponse, "Pending claim request answered 404: no pending claim", false},
        {"account fault", "GET", "/accounts/get_account", 500, [](TeskGame& g) { g.RequestAccount(); },
         &game.m_accountResponse, "Account request failed with status 500", true},
        {"claim fault", "GET", "/lumexs/pending_claim", 403, [](TeskGame& g) { g.RequestPendingClaim(); },
         &game.m_pendingClaimResponse, "Pending claim request failed with status 403", true},
        // Last: its reply asks for the account, which nothing collects afterwards.
        {"no wallet yet", "GET", kWalletPath, 404, [](TeskGame& g) { g.RequestWallet(); }, &game.m_walletResponse,
         "Wallet request answered 404: no wallet yet", false},
    };
    game.SetLoginPanelVisible(false); // away from the way in: no panel changes get in between
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = log.Text().size();
        // An empty body with only the status chosen, which is enough to decide between ordinary
        // answers and failures.
        server.SetReply(c.method, c.path, Json(c.status, ""));
        c.request(game);
        Pass(*c.slot);
        const std::string entries = log.Text().substr(before);
        const size_t at = entries.find(c.entry);
        ASSERT_NE(at, std::string::npos) << entries;
        // The start of the line holding the entry. The text before the entry on that line must
        // show its level.
        const size_t lineStart = entries.rfind('\n', at) == std::string::npos ? 0 : entries.rfind('\n', at) + 1;
        const std::string line = entries.substr(lineStart, at - lineStart);
        EXPECT_NE(line.find(c.error ? ": ERROR: " : ": INFO: "), std::string::npos) << line;
    }
}
