// The game object's REST client: the endpoint requests, the per-frame pass that collects and applies
// their replies, the console logs of both, and the login chain (version check, token, wallet, account,
// registration) with the access-token refresh.
#include "game/TeskGame.h"

#include "Networking/MultiplayerConfig.h"
#include "Networking/base/Utils.h"
#include "core/GameVersion.h"
#include "core/Logger.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <iostream>
#include <string>

using Networking::Http::Header;
using Networking::Http::Response;
namespace Utils = Networking::Utils;

namespace {

constexpr float kTokenRefreshInterval = 2700.0f;
const char* const kPlatformUsersPath = "/nft/public/namespaces/Hollowmere/users/";
const char* const kLoginButtons[] = {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"};

// What each endpoint prints before its request, and its name in the failure entries.
struct Endpoint {
    const char* description;
    const char* name;
};
const Endpoint kVersionEndpoint {"Checking Orvane version", "Version check"};
const Endpoint kLoginEndpoint {"Logging in for player.", "Token request"};
const Endpoint kWalletEndpoint {"Getting wallet information", "Wallet request"};
const Endpoint kAccountEndpoint {"Getting account information", "Account request"};
const Endpoint kRegisterEndpoint {"Registering a new account", "Account registration"};

const char* const kParseErrorPrefix = "Parse error in json string : ";

void PrintRule()
{
    std::cout << std::string(47, '-') << "\n";
}

void PrintDescription(const Endpoint& endpoint)
{
    PrintRule();
    std::cout << endpoint.description << std::endl;
}

Header StandardHeaders(const std::string& accessToken)
{
    return {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + accessToken}};
}

// The platform base address of the multiplayer settings; false (after an error line) when the
// settings file can't be read.
bool ReadPlatformBase(std::string& base)
{
    try {
        base = MultiplayerConfig::GetInstance().m_urlClientBase;
        return true;
    } catch (const std::exception& error) {
        std::cout << "ERROR: No platform address: " << error.what() << std::endl;
        LOG_ERROR("No platform address: " << error.what());
        return false;
    }
}

// Starts the exchange when the slot is free; a busy slot sends nothing. True when sent.
bool Send(PendingRestResponse& slot, const Endpoint& endpoint, bool post, const std::string& url,
          const Header& header, const std::string& body)
{
    if (!slot.IsEmpty()) {
        return false;
    }
    try {
        slot.Start(post ? Networking::Http::PostAsync(url, header, body, slot.m_timeoutMs)
                        : Networking::Http::GetAsync(url, header, slot.m_timeoutMs));
        return true;
    } catch (const std::exception& error) {
        // No thread for the task: the request is dropped like any failed one.
        std::cout << "ERROR: " << endpoint.name << " could not be started: " << error.what() << std::endl;
        LOG_ERROR(endpoint.name << " could not be started: " << error.what());
        return false;
    }
}

// The parse exception repeats the whole reply; its secrets are hidden like the response log's.
std::string RedactedErrorText(const std::string& what)
{
    if (what.rfind(kParseErrorPrefix, 0) == 0) {
        return kParseErrorPrefix + Utils::RedactSecrets(what.substr(std::string(kParseErrorPrefix).size()));
    }
    return Utils::RedactSecrets(what);
}

// Takes an arrived reply out of its slot, logs it (an ERROR entry for every failed one) and hands it
// to the endpoint's handling. The slot is free before the handling runs, so it may send again.
template <typename Handle>
void CollectReply(PendingRestResponse& slot, const Endpoint& endpoint, Handle&& handle)
{
    if (!slot.IsReady()) {
        return;
    }
    const Response response = slot.Take();
    TeskGame::LogRestResponse(response);
    if (response.status_code != 200) {
        if (!response.error.empty()) {
            LOG_ERROR(endpoint.name << " failed: " << response.error);
        } else {
            LOG_ERROR(endpoint.name << " failed with status " << response.status_code);
        }
    }
    handle(response);
}

// Parses a status-200 body and applies it. A body that does not parse, a missing member or one of
// another type ends the handling with one ERROR entry; what was applied before stays.
template <typename Apply>
void ApplyJsonReply(const Response& response, Apply&& apply)
{
    try {
        const rapidjson::Document document = Utils::ParseJson(response.text);
        apply(document);
    } catch (const std::exception& error) {
        LOG_ERROR("Parse json error: " << RedactedErrorText(error.what()));
    }
}

void FreeLoginForm(TeskGame& game)
{
    game.m_loginInProgress = false;
    for (const char* name : kLoginButtons) {
        game.EnableGuiButton(name);
    }
}

// ---- reply handling ----

void RefuseVersion(TeskGame& game)
{
    game.m_versionAccepted = false;
    game.SetLoginPanelVisible(true);
    game.SetMultiplayerLobbyPanelVisible(false);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
}

void ApplyVersionReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        RefuseVersion(game);
        return;
    }
    ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const std::string version = Utils::GetStringMember(document, "gameVersion");
        if (version == kOrvaneVersion && !game.m_anotherInstanceRunning) {
            game.m_versionAccepted = true;
            game.BuildGuiPage(GUI_PAGE__LOGIN);
        } else {
            RefuseVersion(game);
        }
    });
}

// Stores the tokens of a token reply and restarts the refresh countdown.
void StoreTokens(TeskGame& game, const rapidjson::Document& document)
{
    // All three are read before any is stored, so a reply that lacks one leaves the old tokens whole.
    std::string accessToken = Utils::GetStringMember(document, "access_token");
    std::string refreshToken = Utils::GetStringMember(document, "refresh_token");
    std::string userId = Utils::GetStringMember(document, "user_id");
    game.m_accessToken = std::move(accessToken);
    std::cout << "access_token= " << Utils::kRedacted << "\n";
    game.m_refreshToken = std::move(refreshToken);
    std::cout << "refresh_token= " << Utils::kRedacted << "\n";
    game.m_platformUserId = std::move(userId);
    std::cout << "UserId: " << game.m_platformUserId << "\n";
    std::cout << "Username: " << game.m_username << std::endl;
    game.m_tokenRefreshCountdown = kTokenRefreshInterval;
}

void ApplyTokenReply(TeskGame& game, const Response& response, bool refresh)
{
    if (refresh) {
        // A refresh lands wherever the player is and only renews the tokens.
        if (response.status_code == 200) {
            ApplyJsonReply(response, [&game](const rapidjson::Document& document) { StoreTokens(game, document); });
        }
        return;
    }
    // A login reply counts only while the login screen is still up.
    if (game.m_frontEndMode != FRONT_END_MODE__MAIN_MENU || !game.m_loginFade.visible) {
        return;
    }
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            StoreTokens(game, document);
            game.RequestWallet();
        });
    } else if (response.status_code == 400 || response.status_code == 401) {
        game.m_loginStatus = LOGIN_STATUS__INCORRECT_DETAILS;
        FreeLoginForm(game);
    } else {
        // No answer or a server fault: the player may try again.
        FreeLoginForm(game);
    }
}

void ApplyWalletReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            game.m_walletAddress = Utils::GetStringMember(document, "address");
            std::cout << "WalletId: " << game.m_walletAddress << std::endl;
            game.RequestAccount();
        });
    } else if (response.status_code == 404) {
        // No wallet yet.
        game.m_walletAddress.clear();
        game.RequestAccount();
    }
}

void ApplyAccountReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            const std::string walletOnAccount = Utils::GetStringMember(document, "walletId");
            std::cout << "walletOnAccount: " << walletOnAccount << std::endl;
            // The account learns the wallet the platform knows; it is compared, never stored.
            if (walletOnAccount != game.m_walletAddress && !game.m_walletAddress.empty()) {
                game.RequestRegisterAccount();
            }
        });
    } else if (response.status_code == 404) {
        game.RequestRegisterAccount();
    } else if (response.status_code == 401) {
        game.m_loginStatus = LOGIN_STATUS__BANNED;
    } else {
        game.SetLoginPanelVisible(false);
        game.SetLoadingPanelVisible(true);
    }
}

void ApplyRegistrationReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [](const rapidjson::Document& document) {
            std::cout << "walletOnAccount: " << Utils::GetStringMember(document, "walletId") << std::endl;
        });
    }
}

} // namespace

// ---- logs ----

void TeskGame::LogRestRequest(std::string url, Networking::Http::Header header, std::string body)
{
    std::cout << "Request url : " << Utils::RedactSecrets(url) << "\n";
    std::cout << "Request Headers :- \n";
    for (const auto& [name, value] : header) {
        std::cout << "  " << name << ": " << Utils::RedactHeaderValue(name, value) << "\n";
    }
    std::cout << "\n";
    std::cout << "Request body : \n";
    std::cout << Utils::RedactSecrets(body) << "\n\n";
    std::cout << "-----" << std::endl;
}

void TeskGame::LogRestResponse(Networking::Http::Response response)
{
    std::cout << "Response code : " << response.status_code << "\n";
    std::cout << "Response headers :- \n";
    for (const auto& [name, value] : response.header) {
        std::cout << "  " << name << ": " << Utils::RedactHeaderValue(name, value) << "\n";
    }
    std::cout << "\n";
    std::cout << "Response body : \n";
    std::cout << Utils::RedactSecrets(response.text) << "\n";
    PrintRule();
    std::cout.flush();
}

// ---- requests ----

void TeskGame::StartLoginScreen()
{
    // A second instance stays offline; its login panel says why.
    if (!m_anotherInstanceRunning) {
        if (!m_versionAccepted) {
            CheckGameVersion();
        } else {
            BuildGuiPage(GUI_PAGE__LOGIN);
        }
    }
    SetLoginPanelVisible(true);
}

void TeskGame::CheckGameVersion()
{
    PrintDescription(kVersionEndpoint);
    const std::string url = m_backendUrl + "/orvane_version";
    const Header header;
    LogRestRequest(url, header, "");
    Send(m_versionResponse, kVersionEndpoint, false, url, header, "");
}

void TeskGame::RequestLogin(bool refresh)
{
    m_loginInProgress = true;
    if (m_username.empty() || m_username == Settings::kDefaultUsername) {
        m_loginStatus = LOGIN_STATUS__NO_USERNAME;
        m_loginInProgress = false;
        return;
    }
    if (m_password.empty() || m_password == Settings::kDefaultPassword) {
        m_loginStatus = LOGIN_STATUS__NO_PASSWORD;
        m_loginInProgress = false;
        return;
    }
    m_loginStatus = LOGIN_STATUS__NONE;
    for (const char* name : kLoginButtons) {
        DisableGuiButton(name);
    }
    // The options file keeps the user name; its password line is written empty.
    SaveOptions();
    if (m_settings) {
        m_settings->WriteOptions();
    }

    PrintDescription(kLoginEndpoint);
    std::string base;
    if (!ReadPlatformBase(base)) {
        FreeLoginForm(*this);
        return;
    }
    const std::string url = base + "/iam/oauth/token";
    const Header header {{"Content-Type", "application/x-www-form-urlencoded"}, {"Authorization", m_clientCredential}};
    const std::string body =
        refresh ? "grant_type=refresh_token&refresh_token=" + Utils::FormEncode(m_refreshToken)
                : "grant_type=password&username=" + Utils::FormEncode(m_username) +
                      "&password=" + Utils::FormEncode(m_password);
    Utils::LogHttpRequest(true, url, header, body);
    LogRestRequest(url, header, body);
    if (Send(m_loginResponse, kLoginEndpoint, true, url, header, body)) {
        m_tokenRequestIsRefresh = refresh;
    }
}

void TeskGame::RequestWallet()
{
    PrintDescription(kWalletEndpoint);
    std::string base;
    if (!ReadPlatformBase(base)) {
        return;
    }
    const std::string url = base + kPlatformUsersPath + Utils::UrlEncode(m_platformUserId) + "/nft/account";
    const Header header = StandardHeaders(m_accessToken);
    LogRestRequest(url, header, "");
    Send(m_walletResponse, kWalletEndpoint, false, url, header, "");
}

void TeskGame::RequestAccount()
{
    PrintDescription(kAccountEndpoint);
    const std::string url = m_backendUrl + "/accounts/get_account?userId=" + Utils::UrlEncode(m_username);
    const Header header = StandardHeaders(m_accessToken);
    LogRestRequest(url, header, "");
    Send(m_accountResponse, kAccountEndpoint, false, url, header, "");
}

void TeskGame::RequestRegisterAccount()
{
    PrintDescription(kRegisterEndpoint);
    const std::string url = m_backendUrl + "/accounts/register_account";
    const Header header = StandardHeaders(m_accessToken);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("clientId");
    writer.String(m_platformUserId.c_str(), static_cast<rapidjson::SizeType>(m_platformUserId.size()));
    writer.Key("userId");
    writer.String(m_username.c_str(), static_cast<rapidjson::SizeType>(m_username.size()));
    writer.Key("walletId");
    writer.String(m_walletAddress.c_str(), static_cast<rapidjson::SizeType>(m_walletAddress.size()));
    writer.EndObject();
    const std::string body(buffer.GetString(), buffer.GetSize());
    LogRestRequest(url, header, body);
    Send(m_registerAccountResponse, kRegisterEndpoint, true, url, header, body);
}

// ---- the per-frame pass ----

void TeskGame::ProcessOnlineResponses()
{
    // 1. Version check.
    CollectReply(m_versionResponse, kVersionEndpoint, [this](const Response& r) { ApplyVersionReply(*this, r); });

    // 2. Token refresh: the countdown only runs once a login has brought a refresh token.
    if (m_tokenRefreshCountdown <= 0.0f) {
        std::cout << "Updating access token." << std::endl;
        m_tokenRefreshCountdown = kTokenRefreshInterval;
        RequestLogin(true);
    }

    // 3. The login chain: token, wallet, account, registration.
    CollectReply(m_loginResponse, kLoginEndpoint,
                 [this](const Response& r) { ApplyTokenReply(*this, r, m_tokenRequestIsRefresh); });
    CollectReply(m_walletResponse, kWalletEndpoint, [this](const Response& r) { ApplyWalletReply(*this, r); });
    CollectReply(m_accountResponse, kAccountEndpoint, [this](const Response& r) { ApplyAccountReply(*this, r); });
    CollectReply(m_registerAccountResponse, kRegisterEndpoint,
                 [this](const Response& r) { ApplyRegistrationReply(*this, r); });

    // The match's loading: LoadingComplete once the roster is made.
    CheckMatchLoadingComplete();
}

void TeskGame::InitLoginState(const Settings& settings)
{
    m_tokenRefreshCountdown = 3600.0f;
    m_tokenClaimPercent = 50;
    m_rankingText = "Unranked";
    m_rememberAccount = settings.m_rememberAccount;
    m_username = settings.m_username;
    m_password = settings.m_password;
    m_accessToken.clear();
    m_refreshToken.clear();
    m_platformUserId.clear();
    m_walletAddress.clear();
    m_loginStatus = LOGIN_STATUS__NONE;
    m_loginInProgress = false;
    m_versionAccepted = false;
    m_backendUrl = settings.m_backendUrl;
    while (!m_backendUrl.empty() && m_backendUrl.back() == '/') {
        m_backendUrl.pop_back(); // paths are appended with their own '/'
    }
    m_clientCredential = settings.m_clientCredential;
}
