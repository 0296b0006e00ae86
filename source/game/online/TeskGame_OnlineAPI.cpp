// The game object's REST client: the endpoint requests, the per-frame pass that collects and applies
// their replies, the console logs of both, the login chain (version check, token, wallet, account,
// registration) with the access-token refresh, the party it loads after the login (owned Kobits,
// recruits, inventory, equipment), the token wallet and the consumables shop, the multiplayer standing
// (statistics, ranking, leaderboard, time-outs), and the battle log's page fetch.
#include "game/TeskGame.h"

#include "Networking/Leaderboard.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/base/Utils.h"
#include "core/GameVersion.h"
#include "core/Logger.h"
#include "core/Printable.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "items/OnlineItems.h"
#include "party/CharacterManager.h"
#include "world/MapTokens.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Networking::Http::Header;
using Networking::Http::Response;
namespace Utils = Networking::Utils;

namespace {

constexpr float kTokenRefreshInterval = 2700.0f;
constexpr long kVersionCheckTimeoutMs = 10000;
const char* const kPlatformUsersPath = "/nft/public/namespaces/Hollowmere/users/";
const char* const kLoginButtons[] = {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"};

// What each endpoint prints before its request, and its name in the failure entries. A status some
// endpoints answer as an ordinary outcome (a 404 that starts the registration, "no pending claim") is
// logged as that outcome, not as an error.
struct Endpoint {
    const char* description;
    const char* name;
    long ordinaryStatus = 0;
    const char* ordinaryMeaning = "";
    // A 401 means the access token was refused: the session is over. Not for the two requests that
    // carry no token, nor for the account request, whose 401 refuses the account itself.
    bool sessionEndsOn401 = true;
};
const Endpoint kVersionEndpoint {"Checking Orvane version", "Version check", 0, "", false};
const Endpoint kLoginEndpoint {"Logging in for player.", "Token request", 0, "", false};
const Endpoint kWalletEndpoint {"Getting wallet information", "Wallet request", 404, "no wallet yet"};
const Endpoint kAccountEndpoint {"Getting account information", "Account request", 404,
                                 "no account yet, it is registered", false};
const Endpoint kRegisterEndpoint {"Registering a new account", "Account registration"};
const Endpoint kRecruitOptionsEndpoint {"Getting recruitable characters from the config", "Recruit options request"};
const Endpoint kUpdateRecruitsEndpoint {"Updating the players recruits based on their selection", "Recruit update"};
const Endpoint kAccountCharactersEndpoint {"Getting recruited characters for the logged in player",
                                           "Account characters request", 404, "no recruits yet"};
const Endpoint kOwnedKobitsEndpoint {"Getting Kobits for the logged in player", "Owned Kobits request", 404,
                                    "no Kobits on the account"};
const Endpoint kInventoryEndpoint {"Getting inventory equipment for player ", "Inventory request"};
const Endpoint kGetEquipmentEndpoint {"Getting equipment status for player's kobits", "Equipment request"};
const Endpoint kSetEquipmentEndpoint {"Getting equipment status for player's kobits", "Equipment update"};
const Endpoint kLumexBalanceEndpoint {"Getting LUMEX token balance from game back-end.", "Token balance request"};
const Endpoint kPendingClaimEndpoint {"Getting pending LUMEX tokens claim.", "Pending claim request", 404,
                                     "no pending claim"};
const Endpoint kClaimLumexEndpoint {"Claiming LUMEX tokens.", "Token claim"};
const Endpoint kClassChangeEndpoint {"Changing kobit class.", "Class change"};
const Endpoint kConsumablesConfigEndpoint {"Getting consumables config.", "Consumables price list request"};
const Endpoint kBuyConsumableEndpoint {"Buying consumable.", "Consumable purchase"};
const Endpoint kUseConsumableEndpoint {"Using consumable - ", "Consumable use"};
const Endpoint kMultiplayerStatsEndpoint {"Getting the mutiplayer stats for player.", "Statistics request"};
const Endpoint kPlayerRankingEndpoint {"Getting the ranking for player.", "Ranking request", 404, "not ranked yet"};
const Endpoint kLeaderboardPageEndpoint {"Getting the leaderboard for players around our rank.", "Leaderboard request"};
const Endpoint kUsersStatsEndpoint {"Getting the mutiplayer stats for users, based on their clientId.",
                                    "Users' statistics request"};
const Endpoint kPlayerTimeoutsEndpoint {"Getting the mutiplayer player timesouts for the userId.", "Time-outs request"};
const char* const kLeaderboardsPath = "/leaderboard/v1/public/namespaces/Hollowmere/leaderboards/";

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

// A backend request under the player's token: logged with its secrets redacted, then sent. True when sent.
bool SendWithToken(PendingRestResponse& slot, const Endpoint& endpoint, bool post, const std::string& url,
                   const std::string& accessToken, const std::string& body = "")
{
    const Header header = StandardHeaders(accessToken);
    TeskGame::LogRestRequest(url, header, body);
    return Send(slot, endpoint, post, url, header, body);
}

// The same for a GET that carries a body.
bool SendGetWithBody(PendingRestResponse& slot, const Endpoint& endpoint, const std::string& url, const Header& header,
                     const std::string& body)
{
    if (!slot.IsEmpty()) {
        return false;
    }
    try {
        slot.Start(Networking::Http::GetWithBodyAsync(url, header, body, slot.m_timeoutMs));
        return true;
    } catch (const std::exception& error) {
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
void EndSession(TeskGame& game);

template <typename Handle>
void CollectReply(TeskGame& game, PendingRestResponse& slot, const Endpoint& endpoint, Handle&& handle)
{
    if (!slot.IsReady()) {
        return;
    }
    const Response response = slot.Take();
    TeskGame::LogRestResponse(response);
    if (response.status_code != 200) {
        if (!response.error.empty()) {
            LOG_ERROR(endpoint.name << " failed: " << response.error);
        } else if (endpoint.ordinaryStatus != 0 && response.status_code == endpoint.ordinaryStatus) {
            LOG_INFO(endpoint.name << " answered " << response.status_code << ": " << endpoint.ordinaryMeaning);
        } else {
            LOG_ERROR(endpoint.name << " failed with status " << response.status_code);
        }
    }
    handle(response);
    if (response.status_code == 401 && endpoint.sessionEndsOn401 && !game.m_accessToken.empty()) {
        EndSession(game);
    }
}

// Parses a status-200 body and applies it. A body that does not parse, a missing member or one of
// another type ends the handling with one ERROR entry; what was applied before stays. False then.
template <typename Apply>
bool ApplyJsonReply(const Response& response, Apply&& apply)
{
    try {
        const rapidjson::Document document = Utils::ParseJson(response.text);
        apply(document);
        return true;
    } catch (const std::exception& error) {
        LOG_ERROR("Parse json error: " << RedactedErrorText(error.what()));
        return false;
    }
}

// The one writer of request bodies: RapidJSON escapes every value, so a quote in a name can't end it.
class RestBodyWriter {
public:
    RestBodyWriter() : m_writer(m_buffer) {}
    void StartObject() { m_writer.StartObject(); }
    void EndObject() { m_writer.EndObject(); }
    void StartArray(const char* key)
    {
        m_writer.Key(key);
        m_writer.StartArray();
    }
    void EndArray() { m_writer.EndArray(); }
    void String(const std::string& value)
    {
        m_writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    void Member(const char* key, const std::string& value)
    {
        m_writer.Key(key);
        String(value);
    }
    void IntMember(const char* key, int value)
    {
        m_writer.Key(key);
        m_writer.Int(value);
    }
    std::string Text() const { return std::string(m_buffer.GetString(), m_buffer.GetSize()); }

private:
    rapidjson::StringBuffer m_buffer;
    rapidjson::Writer<rapidjson::StringBuffer> m_writer;
};

bool IsGuiPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

void RebuildGuiPage(TeskGame& game, int page)
{
    game.RemoveGuiPage(page);
    game.BuildGuiPage(page);
}

void FreeLoginForm(TeskGame& game)
{
    game.m_loginInProgress = false;
    for (const char* name : kLoginButtons) {
        game.EnableGuiButton(name);
    }
}

// A login chain that stops with the form still up gives the form back, as a failed token request does.
void FreeStalledLogin(TeskGame& game)
{
    if (game.m_loginInProgress) {
        FreeLoginForm(game);
    }
}

// The player is on the way from the login form to the main menu: the login, loading or recruitment
// panel shows.
bool IsOnTheWayIn(const TeskGame& game)
{
    return game.m_loginFade.visible || game.m_loadingFade.visible || game.m_recruitmentFade.visible;
}

// The way in stopped at the server: the login panel comes back (from under the loading or recruitment
// panel) with one line saying why, and its form takes another try. A later reply of the same chain
// no longer moves the panels (see ChainStopped).
void StopTheWayIn(TeskGame& game, int status, long httpStatus)
{
    game.m_loginStatus = status;
    game.m_loginFailureStatus = httpStatus;
    game.m_loginAfterVersionCheck = false;
    if (game.m_recruitmentFade.visible) {
        game.SetRecruitmentPanelVisible(false);
    }
    if (game.m_loadingFade.visible) {
        game.SetLoadingPanelVisible(false);
    }
    if (!game.m_loginFade.visible) {
        game.SetLoginPanelVisible(true);
    }
    if (game.m_versionAccepted && !IsGuiPageOpen(game, GUI_PAGE__LOGIN)) {
        game.BuildGuiPage(GUI_PAGE__LOGIN);
    }
    FreeLoginForm(game);
}

// Set once a reply of this login's chain failed: replies of the same chain still arriving change the
// party but not the panels. The next login clears the status.
bool ChainStopped(const TeskGame& game)
{
    return IsServerFailureStatus(game.m_loginStatus);
}

// A reply with the access token refused after a login: the session is over. Its tokens are dropped
// and, in the front end, the player goes back to the login form with the message. Elsewhere (a battle)
// the game goes on; the first refused request back in the front end brings the form.
void EndSession(TeskGame& game)
{
    game.m_accessToken.clear();
    game.m_refreshToken.clear();
    game.m_tokenRefreshCountdown = kTokenRefreshInterval;
    // The next login may be another account's: its balance is unknown until its own reply.
    game.m_lumexBalanceKnown = false;
    game.m_lumexBalanceFailure = LOGIN_STATUS__NONE;
    if (game.m_gameMode != GAME_MODE__FRONT_END && !IsOnTheWayIn(game)) {
        return;
    }
    if (!IsOnTheWayIn(game)) {
        // From the main menu or a screen it opened: back to the title with the login form over it.
        game.SetMultiplayerLobbyPanelVisible(false);
        game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
        game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
        if (game.m_shopFade.visible) {
            game.SetShopPanelVisible(false);
        }
        if (game.m_walletFade.visible) {
            SetPanelFade(game.m_walletFade, false, 1.0f);
        }
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.RemoveGuiPage(GUI_PAGE__MAIN_MENU);
        game.m_menuCursor = -1;
        game.SetMainMenuPanelVisible(true, false);
    }
    StopTheWayIn(game, LOGIN_STATUS__SESSION_EXPIRED, 401);
}

// A failed reply of the chain from the login form to the main menu: the way in stops with the
// failure's line. A 401 is left to the end of the session (CollectReply). Away from the way in (a
// refresh after a battle) the entry in the log is all it gets.
void FailTheWayIn(TeskGame& game, const Response& response)
{
    if (response.status_code != 401 && IsOnTheWayIn(game)) {
        StopTheWayIn(game, GetFailedReplyStatus(response), response.status_code);
    }
}

// A status-200 reply of the chain whose body was not the answer it should be.
void FailTheWayInWithBadReply(TeskGame& game)
{
    if (IsOnTheWayIn(game)) {
        StopTheWayIn(game, LOGIN_STATUS__BAD_REPLY, 200);
    }
}

// ---- reply handling ----

void RefuseVersion(TeskGame& game)
{
    game.m_versionAccepted = false;
    game.m_versionRefused = true;
    game.m_versionRetryCountdown = -1.0f;
    game.m_loginAfterVersionCheck = false;
    game.SetLoginPanelVisible(true);
    game.SetMultiplayerLobbyPanelVisible(false);
    // The panel shows the notice instead of the form: the form's buttons go with it.
    game.RemoveGuiPage(GUI_PAGE__LOGIN);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
}

void AcceptVersion(TeskGame& game)
{
    game.m_versionAccepted = true;
    game.m_versionRefused = false;
    game.m_versionRetryCountdown = -1.0f;
    game.m_versionCheckBackoff.Reset();
    if (!IsGuiPageOpen(game, GUI_PAGE__LOGIN)) {
        game.BuildGuiPage(GUI_PAGE__LOGIN);
    }
    if (game.m_loginStatus == LOGIN_STATUS__CONNECTING || IsServerFailureStatus(game.m_loginStatus)) {
        game.m_loginStatus = LOGIN_STATUS__NONE;
    }
    // A LOGIN pressed while the server could not be reached goes out now.
    if (game.m_loginAfterVersionCheck) {
        game.m_loginAfterVersionCheck = false;
        game.RequestLogin(false);
    }
}

// No version answer: the backend could not be reached, failed, or sent something else. That is no
// refusal: the form stays, its status line says what happened, and the check is tried again after the
// back-off's next wait (LOGIN tries at once). A version accepted before stays accepted.
void MissVersion(TeskGame& game, int status, long httpStatus)
{
    if (game.m_versionAccepted || game.m_anotherInstanceRunning) {
        return;
    }
    game.m_loginStatus = status;
    game.m_loginFailureStatus = httpStatus;
    game.m_loginAfterVersionCheck = false;
    game.m_versionRetryCountdown = static_cast<float>(game.m_versionCheckBackoff.NextDelaySeconds());
    std::cout << "The version check is tried again in " << game.m_versionRetryCountdown << " s." << std::endl;
}

void ApplyVersionReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        MissVersion(game, GetFailedReplyStatus(response), response.status_code);
        return;
    }
    const bool answered = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const std::string version = Utils::GetStringMember(document, "gameVersion");
        if (version == kOrvaneVersion && !game.m_anotherInstanceRunning) {
            AcceptVersion(game);
        } else {
            RefuseVersion(game);
        }
    });
    if (!answered) {
        MissVersion(game, LOGIN_STATUS__BAD_REPLY, 200);
    }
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
        // A refresh lands wherever the player is and only renews the tokens; a refused one leaves the
        // session to end at its next refused request.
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
        const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            StoreTokens(game, document);
            game.RequestWallet();
        });
        if (!applied) {
            StopTheWayIn(game, LOGIN_STATUS__BAD_REPLY, 200);
        }
    } else if (response.status_code == 400 || response.status_code == 401) {
        game.m_loginStatus = LOGIN_STATUS__INCORRECT_DETAILS;
        FreeLoginForm(game);
    } else {
        // No answer or a server fault: the status line says which, and the player may try again.
        StopTheWayIn(game, GetFailedReplyStatus(response), response.status_code);
    }
}

void ApplyWalletReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            game.m_walletAddress = Utils::GetStringMember(document, "address");
            std::cout << "WalletId: " << game.m_walletAddress << std::endl;
            game.RequestAccount();
        });
        if (!applied) {
            FreeStalledLogin(game);
            FailTheWayInWithBadReply(game);
        }
    } else if (response.status_code == 404) {
        // No wallet yet.
        game.m_walletAddress.clear();
        game.RequestAccount();
    } else {
        FreeStalledLogin(game);
        FailTheWayIn(game, response);
    }
}

void ApplyAccountReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            const std::string walletOnAccount = Utils::GetStringMember(document, "walletId");
            std::cout << "walletOnAccount: " << walletOnAccount << std::endl;
            // The account learns the wallet the platform knows; it is compared, never stored.
            if (walletOnAccount != game.m_walletAddress && !game.m_walletAddress.empty()) {
                game.RequestRegisterAccount();
            } else {
                game.RequestAccountCharacters();
            }
            game.RequestOwnedKobits();
        });
        if (!applied) {
            FreeStalledLogin(game);
            FailTheWayInWithBadReply(game);
        }
    } else if (response.status_code == 404) {
        game.RequestRegisterAccount();
    } else if (response.status_code == 401) {
        // Asked with a token just issued: the backend refuses this account.
        game.m_loginStatus = LOGIN_STATUS__BANNED;
    } else {
        // Without the account the party can't be loaded: the way in stops with the reason.
        FreeStalledLogin(game);
        FailTheWayIn(game, response);
    }
}

void ApplyRegistrationReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            std::cout << "walletOnAccount: " << Utils::GetStringMember(document, "walletId") << std::endl;
            game.RequestAccountCharacters();
        });
        if (!applied) {
            FreeStalledLogin(game);
            FailTheWayInWithBadReply(game);
        }
    } else {
        FreeStalledLogin(game);
        FailTheWayIn(game, response);
    }
}

// ---- the party after the login: recruits, owned Kobits, inventory, equipment ----

constexpr int kPartyRecruitOptions = 12;
constexpr int kPartyRecruitsPerUpdate = 3;
constexpr int kMaxItemCount = 1000000;     // a larger count from the backend is refused like a mistyped one
constexpr int kOwnedKobitLevel = 20;
constexpr int kOwnedKobitClass = 20;
constexpr int kOwnedKobitSpeedScore = 10;

// Companion value of each owned-pet member, in member order from value 6.
const char* const kPetCounterMembers[] = {
    "numGiraffe", "numGoldenPanda", "numGoldenDragon", "numBabyApe", "numCat",      "numDog",
    "numPiglet",  "numBrownBear",   "numSquirrel",     "numPanda",   "numParrot",   "numBat",
    "numEagle",   "numBees",        "numPigeon",       "numGoldfish", "numTurtle",  "numCrab",
    "numFrog",    "numPenguin",     "numSlime",        "numGhost",   "numMiniDragon", "numMiniskeleton",
};
constexpr int kFirstCountedPet = 6;

// A decimal id as the backend writes it: leading blanks and a sign, digits up to the first other
// character. Text without such a number, or one past 32 bits, throws (the reply's error path).
int ParseDecimalId(const std::string& text, const char* member)
{
    try {
        return std::stoi(text);
    } catch (const std::out_of_range&) {
        throw std::runtime_error(std::string("member \"") + member + "\" is out of range: " + Printable(text));
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(std::string("member \"") + member + "\" is not a decimal number: " + Printable(text));
    }
}

// True for an index of the collection; any other is skipped after one error line.
bool IsCollectionIndex(int index, const char* member)
{
    if (index >= 0 && index < kLumexBuddyCollectionSize) {
        return true;
    }
    LOG_ERROR("Kobit id " << index << " of \"" << member << "\" is outside the collection (0-9999): skipped");
    return false;
}

// An item count: the integer member, refused like a mistyped one when it is negative or absurdly large.
int GetCountMember(const rapidjson::Value& object, const char* name)
{
    const int count = Utils::GetIntMember(object, name);
    if (count < 0 || count > kMaxItemCount) {
        throw std::runtime_error(std::string("member \"") + name + "\" is out of range: " + std::to_string(count));
    }
    return count;
}

// The collection indices of one kind of party member the roster holds or has queued: a reply never
// adds a second copy (the chain may ask twice, as when a login is tried again).
std::bitset<kLumexBuddyCollectionSize> HeldKobits(const CharacterManager* manager, bool recruits)
{
    std::bitset<kLumexBuddyCollectionSize> held;
    if (!manager) {
        return held;
    }
    for (const Player* p : manager->m_partyRoster) {
        if (p->m_isRecruit == recruits && p->m_kobitIndex >= 0 && p->m_kobitIndex < kLumexBuddyCollectionSize) {
            held.set(static_cast<size_t>(p->m_kobitIndex));
        }
    }
    for (const auto& entry : manager->m_pendingRoster) {
        if (!entry->isOpponent && entry->isRecruit == recruits && entry->kobitIndex >= 0 &&
            entry->kobitIndex < kLumexBuddyCollectionSize) {
            held.set(static_cast<size_t>(entry->kobitIndex));
        }
    }
    return held;
}

// The "recruits" of an account-characters or recruit-update reply: made at once, named, marked and
// added to the party roster.
void AddRecruits(TeskGame& game, const rapidjson::Value& recruits)
{
    CharacterManager* manager = game.m_characterManager;
    std::bitset<kLumexBuddyCollectionSize> held = HeldKobits(manager, true);
    for (const rapidjson::Value& element : recruits.GetArray()) {
        const int index = Utils::GetIntMember(element, "recruitKobitId");
        const std::string name = Utils::GetStringMember(element, "recruitName");
        if (!IsCollectionIndex(index, "recruitKobitId") || held.test(static_cast<size_t>(index)) || !manager) {
            continue;
        }
        held.set(static_cast<size_t>(index));
        Player* recruit = manager->CreateKobitCharacter(index);
        recruit->SetName(name);
        recruit->m_isRecruit = true;
        manager->AddToPartyRoster(recruit);
    }
}

void ShowRecruitment(TeskGame& game)
{
    // Marks of an earlier opening (a session that expired on this page) are not this login's choice.
    std::fill(std::begin(game.m_recruitOptionSelected), std::end(game.m_recruitOptionSelected), false);
    game.DisableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    game.RequestRecruitCharacters();
    game.SetRecruitmentPanelVisible(true);
    // The recruitment page takes over from the login form.
    game.m_loginInProgress = false;
}

void ApplyAccountCharactersReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            const rapidjson::Value& recruits = Utils::GetArrayMember(document, "recruits");
            AddRecruits(game, recruits);
            if (ChainStopped(game)) {
                return; // the owned Kobits failed first: the login form stays with its message
            }
            game.SetLoginPanelVisible(false);
            game.SetLoadingPanelVisible(true);
            game.m_loginInProgress = false;
            if (recruits.Empty()) {
                ShowRecruitment(game);
            }
        });
        if (!applied) {
            FreeStalledLogin(game);
            FailTheWayInWithBadReply(game);
        }
    } else if (response.status_code == 404) {
        if (!ChainStopped(game)) {
            ShowRecruitment(game);
        }
    } else {
        FreeStalledLogin(game);
        FailTheWayIn(game, response);
    }
}

void ApplyRecruitOptionsReply(TeskGame& game, const Response& response)
{
    // Without options the recruitment page has nothing to choose: the way in stops with the reason.
    if (response.status_code != 200) {
        FailTheWayIn(game, response);
        return;
    }
    const bool applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const rapidjson::Value& recruits = Utils::GetArrayMember(document, "recruits");
        const int offered = static_cast<int>(recruits.Size());
        const int count = std::min(offered, kPartyRecruitOptions);
        if (offered > kPartyRecruitOptions) {
            std::cout << "WARNING: " << offered << " recruits offered; the first " << kPartyRecruitOptions
                      << " are shown." << std::endl;
        }
        // Read whole before anything is stored: a broken option leaves the last list as it was.
        int classes[kPartyRecruitOptions] = {};
        int races[kPartyRecruitOptions] = {};
        std::string ids[kPartyRecruitOptions];
        for (int i = 0; i < count; ++i) {
            const rapidjson::Value& option = recruits[static_cast<rapidjson::SizeType>(i)];
            classes[i] = Utils::GetIntMember(option, "kobitClass");
            races[i] = Utils::GetIntMember(option, "kobitRace");
            ids[i] = Utils::GetStringMember(option, "kobitId");
        }
        game.m_recruitOptionCount = count;
        for (int i = 0; i < count; ++i) {
            game.m_recruitOptionClass[i] = classes[i];
            game.m_recruitOptionRace[i] = races[i];
            game.m_recruitOptionKobitId[i] = std::move(ids[i]);
        }
        // Laid out afresh, so a shorter list leaves no button of the last one behind.
        game.RemoveGuiPage(GUI_PAGE__RECRUITMENT_CONFIG);
        game.BuildGuiPage(GUI_PAGE__RECRUITMENT_CONFIG);
        game.DisableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    });
    if (!applied) {
        FailTheWayInWithBadReply(game);
    }
}

// A recruit update that made no recruits leaves the page open: its buttons come back, so the player
// can confirm again (they were disabled for the request).
void ReopenRecruitment(TeskGame& game)
{
    int marked = 0;
    const int count = std::clamp(game.m_recruitOptionCount, 0, kPartyRecruitOptions);
    for (int i = 0; i < count; ++i) {
        game.EnableGuiButton("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
        marked += game.m_recruitOptionSelected[i] ? 1 : 0;
    }
    if (marked == kPartyRecruitsPerUpdate) {
        game.EnableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    }
}

void ApplyUpdateRecruitsReply(TeskGame& game, const Response& response)
{
    bool applied = false;
    if (response.status_code == 200) {
        applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            AddRecruits(game, Utils::GetArrayMember(document, "recruits"));
            game.SetRecruitmentPanelVisible(false);
        });
    }
    if (!applied) {
        // The page stays for another confirm, with the reason in its status line.
        game.m_loginStatus = response.status_code == 200 ? LOGIN_STATUS__BAD_REPLY : GetFailedReplyStatus(response);
        game.m_loginFailureStatus = response.status_code;
        ReopenRecruitment(game);
    }
    // Whatever the answer, the party goes on with the owned Kobits.
    game.RequestOwnedKobits();
}

void AddInventoryItems(ItemManager& items, const rapidjson::Value& inventory)
{
    for (const rapidjson::Value& element : inventory.GetArray()) {
        const std::string id = Utils::GetStringMember(element, "itemId");
        const int quantity = GetCountMember(element, "quantity");
        if (id == kUnidentifiedItem.equipmentId) {
            // One entry per element, whatever its quantity.
            Equipment* item = items.AddOnlineInventoryItem(kUnidentifiedItem.displayName, kUnidentifiedItem.fileName,
                                                           kUnidentifiedItem.equipmentId, kUnidentifiedItem.imagePath,
                                                           kUnidentifiedItem.cost);
            item->SetDescription(kUnidentifiedItem.description);
            continue;
        }
        items.AddToInventory(id, quantity);
        if (id == kCandyCaneDaggerBundle.bundleId) {
            for (const char* dagger : kCandyCaneDaggerBundle.contents) {
                items.AddToInventory(dagger, quantity);
            }
        }
    }
}

void SetConsumableQuantities(ItemManager& items, const rapidjson::Value& consumables)
{
    for (const rapidjson::Value& element : consumables.GetArray()) {
        const std::string id = Utils::GetStringMember(element, "consumableId");
        const int quantity = GetCountMember(element, "quantity");
        if (const ItemType* type = items.FindItemTypeById(id)) {
            items.SetItemQuantity(type->m_type, quantity);
        }
    }
}

void SetOwnedPets(ItemManager& items, const rapidjson::Value& pets)
{
    int owned[std::size(kPetCounterMembers)] = {};
    for (size_t i = 0; i < std::size(kPetCounterMembers); ++i) {
        owned[i] = GetCountMember(pets, kPetCounterMembers[i]);
    }
    std::copy(std::begin(owned), std::end(owned), items.m_petsOwned + kFirstCountedPet);
}

void ApplyInventoryReply(TeskGame& game, const Response& response)
{
    ItemManager* items = game.m_itemManager;
    bool applied = true;
    if (response.status_code == 200 && items) {
        // Emptied before the body is read: a body that does not parse leaves the open-beta items only.
        items->ClearInventory();
        items->ClearOnlineInventory();
        game.GrantOpenBetaEquipment();
        applied = ApplyJsonReply(response, [items](const rapidjson::Document& document) {
            AddInventoryItems(*items, Utils::GetArrayMember(document, "inventory"));
            SetConsumableQuantities(*items, Utils::GetArrayMember(document, "consumables"));
            SetOwnedPets(*items, Utils::GetObjectMember(document, "petsOwned"));
        });
    }
    // On the way in, a party without its items would take off the equipment it does not find (and a
    // later store would save that): the way in stops instead. Elsewhere the equipment follows as ever.
    const bool failed = !applied || response.status_code != 200;
    if (failed && IsOnTheWayIn(game)) {
        if (response.status_code == 200) {
            FailTheWayInWithBadReply(game);
        } else {
            FailTheWayIn(game, response);
        }
        if (ChainStopped(game) || response.status_code == 401) {
            return;
        }
    }
    game.RequestGetEquipment();
}

// An equipment list of the reply; an absent one counts as empty.
const rapidjson::Value* FindEquipmentList(const rapidjson::Value& reply, const char* name)
{
    if (reply.IsObject() && !reply.HasMember(name)) {
        return nullptr;
    }
    return &Utils::GetArrayMember(reply, name);
}

void ApplyEquipmentList(CharacterManager* manager, const rapidjson::Value* list, bool recruits)
{
    if (!list) {
        return;
    }
    for (const rapidjson::Value& element : list->GetArray()) {
        const int index = ParseDecimalId(Utils::GetStringMember(element, "kobitId"), "kobitId");
        const std::string leftHand = Utils::GetStringMember(element, "leftHand");
        const std::string rightHand = Utils::GetStringMember(element, "rightHand");
        const std::string head = Utils::GetStringMember(element, "head");
        const std::string body = Utils::GetStringMember(element, "body");
        const std::string hands = Utils::GetStringMember(element, "hands");
        const std::string feet = Utils::GetStringMember(element, "feet");
        const std::string accessory = Utils::GetStringMember(element, "accessory");
        const std::string pet = Utils::GetStringMember(element, "pet");
        if (!IsCollectionIndex(index, "kobitId")) {
            continue;
        }
        Player* character = manager ? manager->FindRosterCharacter(index, recruits) : nullptr;
        if (!character) {
            continue;
        }
        // Right weapon first, as the slots are numbered; only owned copies that are free go on.
        character->EquipByNames(rightHand, leftHand, head, body, hands, feet, accessory, true, true);
        character->EquipPet(pet, true);
    }
}

void ApplyGetEquipmentReply(TeskGame& game, const Response& response)
{
    bool applied = false;
    if (response.status_code == 200) {
        applied = ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            const rapidjson::Value* kobits = FindEquipmentList(document, "kobits");
            const rapidjson::Value* recruits = FindEquipmentList(document, "recruits");
            ApplyEquipmentList(game.m_characterManager, kobits, false);
            ApplyEquipmentList(game.m_characterManager, recruits, true);
        });
    }
    // On the way in, a party without its equipment would store empty slots over the backend's at the
    // next store: the way in stops with the reason. Otherwise this reply ends the loading.
    if (!applied && game.m_loadingFade.visible) {
        if (response.status_code == 200) {
            FailTheWayInWithBadReply(game);
        } else {
            FailTheWayIn(game, response);
        }
        if (ChainStopped(game) || response.status_code == 401) {
            return;
        }
    }
    game.SetLoadingPanelVisible(false);
}

void ApplySetEquipmentReply(const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [](const rapidjson::Document&) {});
    }
}

// One roster character's equipment object of the set_equipment body.
void WriteEquipmentObject(RestBodyWriter& writer, const Player& character)
{
    auto slot = [&character](int type) {
        const Equipment* item = character.GetEquipment(type);
        return item ? item->equipmentId : std::string();
    };
    writer.StartObject();
    writer.Member("kobitId", std::to_string(character.m_kobitIndex));
    writer.Member("leftHand", slot(EQUIPMENT_TYPE__WEAPON_LEFT));
    writer.Member("rightHand", slot(EQUIPMENT_TYPE__WEAPON_RIGHT));
    writer.Member("head", slot(EQUIPMENT_TYPE__EQUIP_HEAD));
    writer.Member("body", slot(EQUIPMENT_TYPE__EQUIP_BODY));
    writer.Member("hands", slot(EQUIPMENT_TYPE__EQUIP_HANDS));
    writer.Member("feet", slot(EQUIPMENT_TYPE__EQUIP_FEET));
    writer.Member("accessory", slot(EQUIPMENT_TYPE__EQUIP_ACCESSORY));
    writer.Member("pet", character.m_petName);
    writer.EndObject();
}

// ---- the token wallet and the consumables ----

constexpr int kConsumableShopQuantity = 100;

// The balance and transactions of the page the wallet shows.
void RequestShownTransactions(TeskGame& game)
{
    game.RequestLumexBalance(game.m_transactionsPerPage, game.m_transactionsPage * game.m_transactionsPerPage);
}

void ApplyPendingClaimReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            const double amount = Utils::GetNumberMember(document, "claimAmount");
            game.m_hasPendingClaim = true;
            game.m_pendingClaimAmount = static_cast<float>(amount);
            // No second claim while one is pending.
            game.DisableGuiButton("POPUP_LUMEX_CLAIM");
        });
    } else {
        game.m_hasPendingClaim = false;
        game.m_pendingClaimAmount = 0.0f;
        // No claim of a balance the wallet could not read (the balance request failed first).
        if (!game.m_walletAddress.empty() && game.m_lumexBalanceKnown) {
            game.EnableGuiButton("POPUP_LUMEX_CLAIM");
        }
    }
}

void ApplyClaimLumexReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            game.m_lumexBalance = static_cast<float>(Utils::GetNumberMember(document, "lumexBalance"));
        });
    }
    // Whatever the answer, the wallet is asked again.
    game.EnableGuiButton("LUMEX_CLAIM");
    game.EnableGuiButton("REFRESH_TRANSACTIONS");
    RequestShownTransactions(game);
}

// A reply whose content nothing uses: a 200 body is only checked.
void ApplyUnusedReply(const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [](const rapidjson::Document&) {});
    }
}

struct ConsumableOffer {
    std::string id;
    std::string name;
    std::string filePath;
    std::string description;
    double cost = 0.0;
};

// An offer whose id would leave the icon folder, whose model path would leave the media folder, or
// whose price would pay the buyer is not put up for sale.
bool IsSafeConsumableOffer(const ConsumableOffer& offer)
{
    const float cost = static_cast<float>(offer.cost);
    return IsSafeMapName(offer.id) && (offer.filePath.empty() || IsSafeRelativePath(offer.filePath)) &&
           std::isfinite(cost) && cost >= 0.0f;
}

void ApplyConsumablesConfigReply(TeskGame& game, const Response& response)
{
    ItemManager* items = game.m_itemManager;
    if (response.status_code == 200 && items) {
        ApplyJsonReply(response, [items](const rapidjson::Document& document) {
            const rapidjson::Value& costs = Utils::GetArrayMember(document, "consumableCosts");
            // Read whole before the shop is emptied: a broken element leaves the last price list.
            std::vector<ConsumableOffer> offers;
            offers.reserve(costs.Size());
            for (const rapidjson::Value& element : costs.GetArray()) {
                ConsumableOffer offer;
                offer.id = Utils::GetStringMember(element, "consumableId");
                offer.cost = Utils::GetNumberMember(element, "cost");
                offer.name = Utils::GetStringMember(element, "name");
                offer.filePath = Utils::GetStringMember(element, "filepath");
                offer.description = Utils::GetStringMember(element, "descriptions");
                offers.push_back(std::move(offer));
            }
            items->ClearShop();
            for (const ConsumableOffer& offer : offers) {
                if (!IsSafeConsumableOffer(offer)) {
                    std::cout << "[ERROR] Consumable skipped, its id, model path or price is not valid: " << offer.id
                              << std::endl;
                    continue;
                }
                Equipment* entry = items->AddShopEquipment(
                    EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, offer.name,
                    offer.filePath, offer.id, "equipment/icons/items/" + offer.id + ".png", kConsumableShopQuantity,
                    static_cast<float>(offer.cost));
                entry->SetDescription(offer.description);
            }
        });
    }
    // The rows are laid out afresh while the shop shows them; a hidden shop gets no clickable rows.
    if (game.m_shopFade.visible && IsGuiPageOpen(game, GUI_PAGE__SHOP_PANEL)) {
        RebuildGuiPage(game, GUI_PAGE__SHOP_PANEL);
    }
}

void ApplyBuyConsumableReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        return;
    }
    ApplyJsonReply(response, [&game](const rapidjson::Document&) {
        // The id the request sent: the shop's choice may have moved on since.
        if (ItemManager* items = game.m_itemManager) {
            if (const ItemType* type = items->FindItemTypeById(game.m_buyConsumableId)) {
                items->AddItemQuantity(type->m_type, 1);
            }
        }
        RequestShownTransactions(game);
        game.EnableGuiButton("ITEM_BUY_CONFIRM");
        game.EnableGuiButton("ITEM_BUY_POPUPCLOSE");
    });
}

// ---- the multiplayer standing ----

void ApplyMultiplayerStatsReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        return;
    }
    ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const bool draft = game.m_draftArena;
        const double elo = Utils::GetNumberMember(document, GetArenaStatMember("eloScore", draft).c_str());
        const int wins = Utils::GetIntMember(document, GetArenaStatMember("numWins", draft).c_str());
        const int loses = Utils::GetIntMember(document, GetArenaStatMember("numLoses", draft).c_str());
        const int total = Utils::GetIntMember(document, GetArenaStatMember("totalUsers", draft).c_str());
        game.m_eloScore = static_cast<float>(elo);
        game.m_numWins = wins;
        game.m_numLoses = loses;
        game.m_totalUsers = total;
        // The rank held now, whichever reply brought it.
        game.m_rankPercentile = GetRankPercentile(game.m_rank, game.m_totalUsers);
        const RankingTier tier = GetRankingTier(game.m_rankPercentile);
        game.m_rankTier = tier.tier;
        game.m_rankingText = tier.name;
        game.m_rankStars = tier.stars;
        game.m_rewardMultiplier = tier.rewardMultiplier;
    });
}

void ApplyPlayerRankingReply(TeskGame& game, const Response& response)
{
    if (response.status_code == 200) {
        ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
            game.m_rank = Utils::GetIntMember(Utils::GetObjectMember(document, "allTime"), "rank");
            game.m_leaderboardOffset = 0;
            game.RequestLeaderboardPage(0);
            game.RequestMultiplayerStats();
        });
    } else if (response.status_code == 404) {
        // Unranked in this arena; the statistics of before stay.
        game.m_rank = -1;
        game.m_leaderboardOffset = 0;
    }
}

void ApplyLeaderboardPageReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        return;
    }
    game.EnableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_UP");
    game.EnableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_DOWN");
    ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const rapidjson::Value& data = Utils::GetArrayMember(document, "data");
        const int rows = static_cast<int>(std::min<rapidjson::SizeType>(data.Size(), kLeaderboardRows));
        std::string ids[kLeaderboardRows];
        float points[kLeaderboardRows] = {};
        for (int i = 0; i < rows; ++i) {
            const rapidjson::Value& row = data[static_cast<rapidjson::SizeType>(i)];
            ids[i] = Utils::GetStringMember(row, "userId");
            points[i] = static_cast<float>(Utils::GetNumberMember(row, "point"));
        }
        game.m_leaderboardCount = rows;
        if (rows < kLeaderboardRows) {
            game.DisableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_DOWN"); // no further page
        }
        const int start = GetLeaderboardStart(game.m_leaderboardOffset, game.m_rank);
        if (start == 0) {
            game.DisableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_UP"); // the top is shown
        }
        for (int i = 0; i < rows; ++i) {
            game.m_leaderboardUserIds[i] = std::move(ids[i]);
            game.m_leaderboardPoints[i] = points[i];
            game.m_leaderboardPositions[i] = start + i + 1;
        }
        game.RequestUsersStats();
    });
}

void ApplyUsersStatsReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        return;
    }
    ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        const bool draft = game.m_draftArena;
        const std::string winsMember = GetArenaStatMember("numWins", draft);
        const std::string losesMember = GetArenaStatMember("numLoses", draft);
        const int rows = std::clamp(game.m_leaderboardCount, 0, kLeaderboardRows);
        for (const rapidjson::Value& element : Utils::GetArrayMember(document, "usersStats").GetArray()) {
            const std::string clientId = Utils::GetStringMember(element, "clientId");
            const std::string name = Utils::GetStringMember(element, "userId");
            const int wins = Utils::GetIntMember(element, winsMember.c_str());
            const int loses = Utils::GetIntMember(element, losesMember.c_str());
            // Every row of that player: a board may list one id twice.
            for (int i = 0; i < rows; ++i) {
                if (game.m_leaderboardUserIds[i] == clientId) {
                    game.m_leaderboardNames[i] = name;
                    game.m_leaderboardWins[i] = wins;
                    game.m_leaderboardLoses[i] = loses;
                }
            }
        }
    });
}

void ApplyPlayerTimeoutsReply(TeskGame& game, const Response& response)
{
    if (response.status_code != 200) {
        return;
    }
    game.RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
    ApplyJsonReply(response, [&game](const rapidjson::Document& document) {
        // Anything but the JSON value true counts as no time-out.
        bool timeout = false;
        if (document.IsObject()) {
            const auto it = document.FindMember("timeout");
            timeout = it != document.MemberEnd() && it->value.IsTrue();
        }
        game.m_hasTimeout = timeout;
        if (game.m_hasTimeout) {
            game.m_timeoutMinutes = Utils::GetIntMember(document, "timeoutMinutes");
            return;
        }
        // Only a player who is not locked out gets the arena buttons, and only while the lobby still waits
        // for the arena choice: laid out anywhere else they would be clickable unseen.
        if (game.m_frontEndMode == FRONT_END_MODE__MULTIPLAYER_LOBBY && !game.m_draftArena && !game.m_extremeArena &&
            !game.m_matchmaking) {
            game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        }
    });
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
    // A long body shows its start: the cost on the main thread is that of a few kB.
    std::cout << Utils::LoggedBody(response.text) << "\n";
    PrintRule();
    std::cout.flush();
}

// ---- requests ----

void TeskGame::StartLoginScreen()
{
    // A second instance stays offline; its login panel says why. Otherwise the form is up while the
    // version is checked: its LOGIN waits for the check (and tries it again when the server could not
    // be reached); only a refused version takes the form away.
    if (!m_anotherInstanceRunning && !m_versionRefused) {
        if (!IsGuiPageOpen(*this, GUI_PAGE__LOGIN)) {
            BuildGuiPage(GUI_PAGE__LOGIN);
        }
        if (!m_versionAccepted) {
            if (m_loginStatus == LOGIN_STATUS__NONE) {
                m_loginStatus = LOGIN_STATUS__CONNECTING;
            }
            CheckGameVersion();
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
    // No password, token or client credential goes out before the backend has accepted this version.
    if (!m_versionAccepted) {
        if (!refresh && !m_versionRefused && !m_anotherInstanceRunning) {
            // The check could not be answered yet: it is tried now, and the login follows an accepted version.
            m_loginAfterVersionCheck = true;
            m_loginStatus = LOGIN_STATUS__CONNECTING;
            m_versionRetryCountdown = -1.0f;
            CheckGameVersion();
        }
        return;
    }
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
    SendWithToken(m_walletResponse, kWalletEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestAccount()
{
    PrintDescription(kAccountEndpoint);
    const std::string url = m_backendUrl + "/accounts/get_account?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_accountResponse, kAccountEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestRegisterAccount()
{
    PrintDescription(kRegisterEndpoint);
    const std::string url = m_backendUrl + "/accounts/register_account";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("clientId", m_platformUserId);
    writer.Member("userId", m_username);
    writer.Member("walletId", m_walletAddress);
    writer.EndObject();
    const std::string body = writer.Text();
    SendWithToken(m_registerAccountResponse, kRegisterEndpoint, true, url, m_accessToken, body);
}

void TeskGame::RequestRecruitCharacters()
{
    PrintDescription(kRecruitOptionsEndpoint);
    const std::string url =
        m_backendUrl + "/accounts/get_recruit_characters?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_recruitCharactersResponse, kRecruitOptionsEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestUpdateRecruits()
{
    PrintDescription(kUpdateRecruitsEndpoint);
    if (IsServerFailureStatus(m_loginStatus)) {
        m_loginStatus = LOGIN_STATUS__NONE; // the last confirm's failure is answered by this one
    }
    // The page allows three marks; whatever the marks say, three ids at most go out.
    std::string chosen[kPartyRecruitsPerUpdate];
    int taken = 0;
    const int count = std::clamp(m_recruitOptionCount, 0, kPartyRecruitOptions);
    for (int i = 0; i < count && taken < kPartyRecruitsPerUpdate; ++i) {
        if (m_recruitOptionSelected[i]) {
            chosen[taken++] = m_recruitOptionKobitId[i];
        }
    }
    const std::string url = m_backendUrl + "/accounts/update_recruit_characters";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    writer.Member("recruit1Id", chosen[0]);
    writer.Member("recruit2Id", chosen[1]);
    writer.Member("recruit3Id", chosen[2]);
    writer.EndObject();
    const std::string body = writer.Text();
    SendWithToken(m_updateRecruitsResponse, kUpdateRecruitsEndpoint, true, url, m_accessToken, body);
}

void TeskGame::RequestAccountCharacters()
{
    PrintDescription(kAccountCharactersEndpoint);
    const std::string url =
        m_backendUrl + "/accounts/get_account_characters?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_accountCharactersResponse, kAccountCharactersEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestOwnedKobits()
{
    PrintDescription(kOwnedKobitsEndpoint);
    std::string base;
    if (!ReadPlatformBase(base)) {
        return;
    }
    const std::string url =
        base + kPlatformUsersPath + Utils::UrlEncode(m_platformUserId) + "/nft/assets?source=kobits";
    SendWithToken(m_ownedKobitsResponse, kOwnedKobitsEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestInventory()
{
    PrintDescription(kInventoryEndpoint);
    const std::string url = m_backendUrl + "/inventory/inventory?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_inventoryResponse, kInventoryEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestGetEquipment()
{
    PrintDescription(kGetEquipmentEndpoint);
    const std::string url = m_backendUrl + "/inventory/get_equipment";
    const std::string body = BuildGetEquipmentBody();
    SendWithToken(m_getEquipmentResponse, kGetEquipmentEndpoint, true, url, m_accessToken, body);
}

void TeskGame::RequestSetEquipment()
{
    PrintDescription(kSetEquipmentEndpoint);
    const std::string url = m_backendUrl + "/inventory/set_equipment";
    const std::string body = BuildSetEquipmentBody();
    SendWithToken(m_setEquipmentResponse, kSetEquipmentEndpoint, true, url, m_accessToken, body);
}

std::string TeskGame::BuildGetEquipmentBody() const
{
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    // Owned Kobits, then recruits, each in roster order; only characters that show their collection
    // model are asked for.
    for (const bool recruits : {false, true}) {
        writer.StartArray(recruits ? "recruitIds" : "kobitIds");
        if (m_characterManager) {
            for (const Player* p : m_characterManager->m_partyRoster) {
                if (p->m_isRecruit == recruits && p->m_hasLumexBuddy) {
                    writer.String(std::to_string(p->m_kobitIndex));
                }
            }
        }
        writer.EndArray();
    }
    writer.EndObject();
    return writer.Text();
}

std::string TeskGame::BuildSetEquipmentBody() const
{
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    for (const bool recruits : {false, true}) {
        writer.StartArray(recruits ? "recruits" : "kobits");
        if (m_characterManager) {
            for (const Player* p : m_characterManager->m_partyRoster) {
                if (p->m_isRecruit == recruits) {
                    WriteEquipmentObject(writer, *p);
                }
            }
        }
        writer.EndArray();
    }
    writer.EndObject();
    return writer.Text();
}

void TeskGame::ApplyOwnedKobitsReply(const Response& response)
{
    if (response.status_code == 200) {
        const bool applied = ApplyJsonReply(response, [this](const rapidjson::Document& document) {
            const rapidjson::Value& data = Utils::GetArrayMember(document, "data");
            m_ownedKobitCount = static_cast<int>(data.Size());
            std::bitset<kLumexBuddyCollectionSize> held = HeldKobits(m_characterManager, false);
            for (const rapidjson::Value& entry : data.GetArray()) {
                const int index = ParseDecimalId(Utils::GetStringMember(entry, "kobitId"), "kobitId");
                std::string name = Utils::GetStringMember(entry, "name");
                if (!IsCollectionIndex(index, "kobitId") || held.test(static_cast<size_t>(index)) ||
                    !m_characterManager) {
                    continue;
                }
                held.set(static_cast<size_t>(index));
                // Made by the character manager over the next frames; equipment comes with its own reply.
                m_characterManager->QueueRosterCharacter(index, false, "", "", "", "", "", "", "", "", true,
                                                         std::move(name), kOwnedKobitLevel, kOwnedKobitClass, false,
                                                         kOwnedKobitSpeedScore);
            }
            m_kobitsReceived = true;
            m_inventoryRequested = false;
        });
        if (!applied) {
            FailTheWayInWithBadReply(*this); // the loading would wait for ever
        }
    } else if (response.status_code == 400) {
        std::cout << "ERROR - Getting the users Kobits!" << std::endl;
        RequestInventory();
    } else if (response.status_code == 404) {
        std::cout << "No Kobits on the user account!" << std::endl;
        RequestInventory();
    } else {
        // Without this reply the loading would wait for ever: the way in stops with the reason.
        FailTheWayIn(*this, response);
    }
}

// ---- the token wallet and the consumables ----

void TeskGame::RequestLumexBalance(int limit, int offset)
{
    PrintDescription(kLumexBalanceEndpoint);
    const std::string url = m_backendUrl + "/lumexs/lumex_balance?userId=" + Utils::UrlEncode(m_username) +
                            "&limit=" + std::to_string(limit) + "&offset=" + std::to_string(offset);
    const Header header = StandardHeaders(m_accessToken);
    // The backend reads this GET's body.
    const std::string body = "{ }";
    LogRestRequest(url, header, body);
    if (SendGetWithBody(m_lumexBalanceResponse, kLumexBalanceEndpoint, url, header, body)) {
        RebuildGuiPage(*this, GUI_PAGE__WALLET_TRANSACTIONS);
    }
}

void TeskGame::RequestPendingClaim()
{
    PrintDescription(kPendingClaimEndpoint);
    const std::string url = m_backendUrl + "/lumexs/pending_claim?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_pendingClaimResponse, kPendingClaimEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestClaimLumex()
{
    PrintDescription(kClaimLumexEndpoint);
    const float amount = static_cast<float>(m_tokenClaimPercent) / 100.0f * m_lumexBalance;
    char amountText[64];
    std::snprintf(amountText, sizeof(amountText), "%f", static_cast<double>(amount));
    const std::string url = m_backendUrl + "/lumexs/claim_lumexs";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    writer.Member("amount", amountText);
    writer.EndObject();
    const std::string body = writer.Text();
    if (SendWithToken(m_claimLumexResponse, kClaimLumexEndpoint, true, url, m_accessToken, body)) {
        DisableGuiButton("LUMEX_CLAIM");
        DisableGuiButton("REFRESH_TRANSACTIONS");
    }
}

void TeskGame::RequestClassChange(int newClass, int kobitIndex)
{
    PrintDescription(kClassChangeEndpoint);
    const std::string url = m_backendUrl + "/lumexs/class_change";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    writer.IntMember("kobitId", kobitIndex);
    writer.IntMember("newClass", newClass);
    writer.EndObject();
    const std::string body = writer.Text();
    SendWithToken(m_classChangeResponse, kClassChangeEndpoint, true, url, m_accessToken, body);
}

void TeskGame::RequestConsumablesConfig()
{
    PrintDescription(kConsumablesConfigEndpoint);
    const std::string url = m_backendUrl + "/inventory/get_consumables_config";
    SendWithToken(m_consumablesConfigResponse, kConsumablesConfigEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestBuyConsumable()
{
    PrintDescription(kBuyConsumableEndpoint);
    // The row the shop shows under its cursor, looked up as the rows, the popup and the keys do.
    const Equipment* entry = m_shopTab == 0 ? LookUpShopCursorRow().entry : nullptr;
    if (!entry) {
        std::cout << "[ERROR] No consumable on the shop's row: nothing is bought." << std::endl;
        return;
    }
    const std::string url = m_backendUrl + "/inventory/update_consumable";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    writer.Member("consumableId", entry->equipmentId);
    writer.IntMember("quantity", 1);
    writer.EndObject();
    const std::string body = writer.Text();
    if (SendWithToken(m_buyConsumableResponse, kBuyConsumableEndpoint, true, url, m_accessToken, body)) {
        m_buyConsumableId = entry->equipmentId;
    }
}

void TeskGame::RequestUseConsumable(const std::string& consumableId)
{
    PrintRule();
    std::cout << kUseConsumableEndpoint.description << consumableId << std::endl;
    const std::string url = m_backendUrl + "/inventory/update_consumable";
    RestBodyWriter writer;
    writer.StartObject();
    writer.Member("userId", m_username);
    writer.Member("consumableId", consumableId);
    writer.IntMember("quantity", -1);
    writer.EndObject();
    const std::string body = writer.Text();
    SendWithToken(m_useConsumableResponse, kUseConsumableEndpoint, true, url, m_accessToken, body);
}

void TeskGame::ApplyLumexBalanceReply(const Response& response)
{
    // A failure is shown as its cause beside the last balance received, never as a balance of 0.
    m_lumexBalanceFailure = response.status_code == 200 ? LOGIN_STATUS__BAD_REPLY : GetFailedReplyStatus(response);
    m_lumexBalanceFailureStatus = response.status_code;
    if (response.status_code == 200) {
        try {
            // Parsed once: the wallet's transactions page keeps this document.
            auto document = std::make_shared<rapidjson::Document>(Utils::ParseJson(response.text));
            m_lumexBalance = static_cast<float>(Utils::GetNumberMember(*document, "lumexBalance"));
            m_lumexBalanceKnown = true;
            m_lumexBalanceFailure = LOGIN_STATUS__NONE;
            m_transactionsDocument = std::move(document);
            // The details page is laid out only while the wallet shows it: hidden, its claim button
            // would still take clicks.
            if (m_walletFade.visible) {
                RebuildGuiPage(*this, GUI_PAGE__WALLET_DETAILS);
            }
            RebuildGuiPage(*this, GUI_PAGE__WALLET_TRANSACTIONS);
            if (m_walletAddress.empty()) {
                DisableGuiButton("POPUP_LUMEX_CLAIM");
            }
        } catch (const std::exception& error) {
            LOG_ERROR("Parse json error: " << RedactedErrorText(error.what()));
        }
    }
    // Whatever the answer, the pending claim follows.
    RequestPendingClaim();
}

// ---- the multiplayer standing ----

void TeskGame::RequestMultiplayerStats()
{
    PrintDescription(kMultiplayerStatsEndpoint);
    const std::string url = m_backendUrl + "/multiplayer/get_stats?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_multiplayerStatsResponse, kMultiplayerStatsEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestPlayerRanking()
{
    PrintDescription(kPlayerRankingEndpoint);
    std::string base;
    if (!ReadPlatformBase(base)) {
        return;
    }
    const std::string url = base + kLeaderboardsPath + GetLeaderboardCode(m_draftArena) + "/users/" +
                            Utils::UrlEncode(m_platformUserId);
    SendWithToken(m_playerRankingResponse, kPlayerRankingEndpoint, false, url, m_accessToken);
}

void TeskGame::RequestLeaderboardPage(int relativeOffset)
{
    for (int i = 0; i < kLeaderboardRows; ++i) {
        m_leaderboardUserIds[i].clear();
        m_leaderboardNames[i].clear();
        m_leaderboardPoints[i] = 0.0f;
        m_leaderboardWins[i] = 0;
        m_leaderboardLoses[i] = 0;
        m_leaderboardPositions[i] = 0;
    }
    PrintDescription(kLeaderboardPageEndpoint);
    std::string base;
    if (!ReadPlatformBase(base)) {
        return;
    }
    const std::string url = base + kLeaderboardsPath + GetLeaderboardCode(m_draftArena) + "/alltime?limit=" +
                            std::to_string(kLeaderboardRows) + "&offset=" +
                            std::to_string(GetLeaderboardStart(relativeOffset, m_rank));
    if (SendWithToken(m_leaderboardPageResponse, kLeaderboardPageEndpoint, false, url, m_accessToken)) {
        DisableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_UP");
        DisableGuiButton("MULTIPLAYER_LEADERBOARD_PAGE_DOWN");
    }
}

void TeskGame::RequestUsersStats()
{
    PrintDescription(kUsersStatsEndpoint);
    const std::string url = m_backendUrl + "/multiplayer/get_users_stats";
    RestBodyWriter writer;
    writer.StartObject();
    writer.StartArray("clientIds");
    for (int i = 0; i < std::clamp(m_leaderboardCount, 0, kLeaderboardRows); ++i) {
        writer.String(m_leaderboardUserIds[i]);
    }
    writer.EndArray();
    writer.EndObject();
    const std::string body = writer.Text();
    SendWithToken(m_usersStatsResponse, kUsersStatsEndpoint, true, url, m_accessToken, body);
}

void TeskGame::RequestPlayerTimeouts()
{
    PrintDescription(kPlayerTimeoutsEndpoint);
    const std::string url =
        m_backendUrl + "/accounts/get_player_timeouts?userId=" + Utils::UrlEncode(m_username);
    SendWithToken(m_playerTimeoutsResponse, kPlayerTimeoutsEndpoint, false, url, m_accessToken);
}

// ---- the battle log's pages ----

std::shared_ptr<rapidjson::Document> TeskGame::FetchBattleHistoryPage(const std::string& searchServiceUrl, int page,
                                                                      long timeoutMs)
{
    std::cout << "Fetching results" << std::flush;
    const Header header {{"Accept", "application/json"}};
    const std::string pageText = std::to_string(page);
    const std::string url = searchServiceUrl + "/kobits_search?page=" + pageText;
    const Response response = Utils::HttpGet(url, header, timeoutMs);
    Utils::LogHttpRequest(false, url, header, "");
    auto document = std::make_shared<rapidjson::Document>();
    if (!Utils::CheckHttpResponse(response)) {
        LOG_ERROR("Failed to fetch battle results");
        LOG_ERROR(response.status_code);
        LOG_ERROR(response.errorCode);
        LOG_ERROR(response.error);
        return document;
    }
    try {
        document = std::make_shared<rapidjson::Document>(Utils::ParseJson(response.text));
    } catch (const std::exception&) {
        // Not JSON: the page stays without a value, which the battle log shows as its error.
    }
    // A local page file of valid JSON stands in for the service's page.
    std::ifstream file("media/battle_history_" + pageText + ".json", std::ios::binary);
    if (file) {
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        try {
            document = std::make_shared<rapidjson::Document>(Utils::ParseJson(text));
        } catch (const std::exception&) {
            // Keeps the service's page.
        }
    }
    return document;
}

// ---- the per-frame pass ----

void TeskGame::ProcessOnlineResponses()
{
    // 1. Version check, and its next try once the wait after a failed one has run.
    CollectReply(*this, m_versionResponse, kVersionEndpoint, [this](const Response& r) { ApplyVersionReply(*this, r); });
    if (m_versionRetryCountdown == 0.0f) {
        m_versionRetryCountdown = -1.0f;
        CheckGameVersion();
    }

    // 2. Token refresh: the countdown only runs once a login has brought a refresh token.
    if (m_tokenRefreshCountdown <= 0.0f) {
        std::cout << "Updating access token." << std::endl;
        m_tokenRefreshCountdown = kTokenRefreshInterval;
        RequestLogin(true);
    }

    // 3. The login chain: token, wallet, account, registration.
    CollectReply(*this, m_loginResponse, kLoginEndpoint,
                 [this](const Response& r) { ApplyTokenReply(*this, r, m_tokenRequestIsRefresh); });
    CollectReply(*this, m_walletResponse, kWalletEndpoint, [this](const Response& r) { ApplyWalletReply(*this, r); });
    CollectReply(*this, m_accountResponse, kAccountEndpoint, [this](const Response& r) { ApplyAccountReply(*this, r); });
    CollectReply(*this, m_registerAccountResponse, kRegisterEndpoint,
                 [this](const Response& r) { ApplyRegistrationReply(*this, r); });
    // The party: recruit options, recruit update, account characters, owned Kobits.
    CollectReply(*this, m_recruitCharactersResponse, kRecruitOptionsEndpoint,
                 [this](const Response& r) { ApplyRecruitOptionsReply(*this, r); });
    CollectReply(*this, m_updateRecruitsResponse, kUpdateRecruitsEndpoint,
                 [this](const Response& r) { ApplyUpdateRecruitsReply(*this, r); });
    CollectReply(*this, m_accountCharactersResponse, kAccountCharactersEndpoint,
                 [this](const Response& r) { ApplyAccountCharactersReply(*this, r); });
    CollectReply(*this, m_ownedKobitsResponse, kOwnedKobitsEndpoint, [this](const Response& r) { ApplyOwnedKobitsReply(r); });

    // 4. Loading check: the inventory once every owned Kobit of the last reply has been made.
    const int pendingRoster = m_characterManager ? m_characterManager->GetPendingRosterCount() : 0;
    if (m_kobitsReceived && !m_inventoryRequested && pendingRoster == 0) {
        m_inventoryRequested = true;
        RequestInventory();
    }
    // The match's loading: LoadingComplete once the roster is made.
    CheckMatchLoadingComplete();

    // 5. Inventory and equipment.
    CollectReply(*this, m_inventoryResponse, kInventoryEndpoint, [this](const Response& r) { ApplyInventoryReply(*this, r); });
    CollectReply(*this, m_getEquipmentResponse, kGetEquipmentEndpoint,
                 [this](const Response& r) { ApplyGetEquipmentReply(*this, r); });
    CollectReply(*this, m_setEquipmentResponse, kSetEquipmentEndpoint, [](const Response& r) { ApplySetEquipmentReply(r); });

    // 6. The token wallet and the consumables.
    CollectReply(*this, m_lumexBalanceResponse, kLumexBalanceEndpoint, [this](const Response& r) { ApplyLumexBalanceReply(r); });
    CollectReply(*this, m_pendingClaimResponse, kPendingClaimEndpoint,
                 [this](const Response& r) { ApplyPendingClaimReply(*this, r); });
    CollectReply(*this, m_claimLumexResponse, kClaimLumexEndpoint, [this](const Response& r) { ApplyClaimLumexReply(*this, r); });
    CollectReply(*this, m_classChangeResponse, kClassChangeEndpoint, [](const Response& r) { ApplyUnusedReply(r); });
    CollectReply(*this, m_consumablesConfigResponse, kConsumablesConfigEndpoint,
                 [this](const Response& r) { ApplyConsumablesConfigReply(*this, r); });
    CollectReply(*this, m_buyConsumableResponse, kBuyConsumableEndpoint,
                 [this](const Response& r) { ApplyBuyConsumableReply(*this, r); });
    CollectReply(*this, m_useConsumableResponse, kUseConsumableEndpoint, [](const Response& r) { ApplyUnusedReply(r); });

    // 7. The multiplayer standing.
    CollectReply(*this, m_multiplayerStatsResponse, kMultiplayerStatsEndpoint,
                 [this](const Response& r) { ApplyMultiplayerStatsReply(*this, r); });
    CollectReply(*this, m_playerRankingResponse, kPlayerRankingEndpoint,
                 [this](const Response& r) { ApplyPlayerRankingReply(*this, r); });
    CollectReply(*this, m_leaderboardPageResponse, kLeaderboardPageEndpoint,
                 [this](const Response& r) { ApplyLeaderboardPageReply(*this, r); });
    CollectReply(*this, m_usersStatsResponse, kUsersStatsEndpoint, [this](const Response& r) { ApplyUsersStatsReply(*this, r); });
    CollectReply(*this, m_playerTimeoutsResponse, kPlayerTimeoutsEndpoint,
                 [this](const Response& r) { ApplyPlayerTimeoutsReply(*this, r); });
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
    m_versionRefused = false;
    m_loginAfterVersionCheck = false;
    m_versionRetryCountdown = -1.0f;
    // The waits between version checks vary by up to 20 % (a generator of their own: the game's
    // random numbers stay as they were).
    auto random = std::make_shared<std::mt19937>(std::random_device {}());
    m_versionCheckBackoff = Networking::ReconnectBackoff(
        [random] { return std::uniform_real_distribution<double>(-1.0, 1.0)(*random); });
    // A small document: an answer that takes longer counts as none, and the check is tried again.
    m_versionResponse.m_timeoutMs = kVersionCheckTimeoutMs;
    m_backendUrl = settings.m_backendUrl;
    while (!m_backendUrl.empty() && m_backendUrl.back() == '/') {
        m_backendUrl.pop_back(); // paths are appended with their own '/'
    }
    m_clientCredential = settings.m_clientCredential;

    // The wallet, the shop and the multiplayer standing start empty.
    m_lumexBalance = 0.0f;
    m_lumexBalanceKnown = false;
    m_lumexBalanceFailure = LOGIN_STATUS__NONE;
    m_lumexBalanceFailureStatus = 0;
    m_hasPendingClaim = false;
    m_pendingClaimAmount = 0.0f;
    m_transactionsPage = 0;
    m_transactionsPerPage = 8;
    m_eloScore = 0.0f;
    m_numWins = 0;
    m_numLoses = 0;
    m_rank = -1;
    m_leaderboardOffset = 0;
    m_totalUsers = 0;
    m_rankPercentile = 0.0f;
    m_rankTier = 0;
    m_rankStars = 0;
    m_rewardMultiplier = 0.0f;
    m_leaderboardCount = 0;
    for (int i = 0; i < kLeaderboardRows; ++i) {
        m_leaderboardUserIds[i].clear();
        m_leaderboardNames[i].clear();
        m_leaderboardPoints[i] = 0.0f;
        m_leaderboardWins[i] = 0;
        m_leaderboardLoses[i] = 0;
        m_leaderboardPositions[i] = 0;
    }
    m_hasTimeout = false;
    m_timeoutMinutes = 0;

    // The battle log's pages come from the search service, on the fetcher's workers.
    std::string searchServiceUrl = settings.m_searchServiceUrl;
    while (!searchServiceUrl.empty() && searchServiceUrl.back() == '/') {
        searchServiceUrl.pop_back();
    }
    m_battleHistoryFetch = [searchServiceUrl](int page) {
        return FetchBattleHistoryPage(searchServiceUrl, page, Utils::kHttpGetTimeoutMs);
    };
}
