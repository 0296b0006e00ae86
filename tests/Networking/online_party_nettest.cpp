// The party the REST client loads after the login, against the loopback HTTP server: the order of the
// requests after the account reply, owned Kobits and the inventory's loading check, recruits and the
// recruitment page, the inventory, both equipment bodies and the equipment reply, the places in the game
// that send them, and the login form given back, with one line saying why, when the chain stops or the
// session ends.
#include "DrawnTexts.h"
#include "HttpServer.h"
#include "LogCapture.h"
#include "OwnConfigMedia.h"
#include "Networking/MultiplayerConfig.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "gui/screens/ScreenLayout.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "items/ItemType.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "support/FakeImageLoader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

// Both paths belong to the platform user uid-7, which SetUp gives to the game; the owned-Kobits
// path is used without its query, as the server records it.
const char* const kPartyOwnedPath = "/nft/public/namespaces/Hollowmere/users/uid-7/nft/assets";
const char* const kPartyWalletPath = "/nft/public/namespaces/Hollowmere/users/uid-7/nft/account";

// A reply with no headers whose last field is false, so the server answers with it.
HttpReply PartyReply(int status, const std::string& body)
{
    return HttpReply {status, {}, body, false};
}

// True while the page is anywhere in the game's open-page list.
bool PartyPageOpen(const TeskGame& game, int page)
{
    return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
}

// The texts a title panel draws now, each once.
std::set<std::string> TitleTexts(TeskGame& game, void (TeskGame::*render)())
{
    // A fixed 1024 x 1024 window, so that the panel lays out the same way on every call; the set
    // keeps each drawn text once, and tests check counts of 1 or 0.
    game.m_windowWidth = 1024;
    game.m_windowHeight = 1024;
    return nettest::DrawnTexts(game, [&game, render] { (game.*render)(); });
}

// The member names of a JSON object in their order.
std::vector<std::string> MemberNames(const rapidjson::Value& object)
{
    // Member names are collected in document order, so the tests can check the order in which a
    // body's keys were written.
    std::vector<std::string> names;
    for (const auto& member : object.GetObject()) {
        names.emplace_back(member.name.GetString());
    }
    return names;
}

// Collects an array's string values in their order.
std::vector<std::string> Strings(const rapidjson::Value& array)
{
    std::vector<std::string> values;
    for (const auto& value : array.GetArray()) {
        values.emplace_back(value.GetString());
    }
    return values;
}

// The operations a console output announced, in order: the line before each request log.
std::vector<std::string> Announced(const std::string& out)
{
    // For each "Request url : " line, takes the whole line before it: "x\nGetting y\nRequest url :
    // u" yields "Getting y".
    const std::string request = "\nRequest url : ";
    std::vector<std::string> lines;
    // Resumes the search one character past the last match, so each request line is found once.
    for (size_t at = out.find(request); at != std::string::npos; at = out.find(request, at + 1)) {
        // The search starts just before the match's own newline; if there is no earlier newline,
        // the announced line begins at position 0.
        const size_t start = out.rfind('\n', at - 1);
        lines.push_back(out.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1)));
    }
    return lines;
}

// A game object on the login screen with the party's subsystems made as Init makes them (character
// manager, item store with the open-beta grant, collection records), its backend and platform on the
// loopback server, in a folder whose media is the build's. Console output is captured for the whole test.
struct OnlineParty : testing::Test {
    // Members are destroyed in reverse order: the game goes before the settings it points at, and
    // the chdir is undone before the temporary folder is removed.
    HttpServer server;
    ScopedTempDir dir;
    std::unique_ptr<ScopedChdir> chdir;
    Settings settings;
    TeskGame game;
    FakeImageLoader images;
    LogCapture log;
    std::string out;
    bool capturing = false;

    void SetUp() override
    {
        // No GPU is used, so nothing in these tests needs a graphics context; TearDown restores
        // auto mode.
        SetGpuMode(GPU_MODE__OFF);
        // A fixed seed, so that anything the game draws from rand repeats from run to run.
        std::srand(27);
        ASSERT_TRUE(server.Start());
        // The multiplayer config's client base is a process-wide singleton, pointed at this test's
        // server as well.
        MultiplayerConfig::GetInstance().m_urlClientBase = server.BaseUrl();
        nettest::LinkBuildMediaWithOwnConfig(dir.Path());
        chdir = std::make_unique<ScopedChdir>(dir.Path());
        // The game only points at the fixture's settings, which outlive it.
        game.m_settings = &settings;
        game.m_backendUrl = server.BaseUrl();
        game.m_username = "kobitfan";
        game.m_password = "pw";
        game.m_accessToken = "acc-1";
        game.m_platformUserId = "uid-7";
        game.m_onlineOnlyBuild = true;
        game.m_guiImageLoader = &images;
        game.m_lumexBuddyDatabase = new LumexBuddyDatabase();
        game.CreateCharacterManager();
        game.m_itemManager = new ItemManager();
        game.m_itemManager->m_guiImageLoader = &images;
        game.m_itemManager->RegisterItemTypes();
        game.BuildItemTables();
        // The front end is set to the main-menu mode with the login form over it; this is the
        // state in which the chain's replies are applied.
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_versionAccepted = true; // the login form is up only then
        game.SetLoginPanelVisible(true);
        // The login form's three buttons are added directly, so that tests can check LOGIN_LOGIN
        // being disabled and enabled again without building the page.
        for (const char* name : {"LOGIN_LOGIN", "MULTIPLAYER_1", "MULTIPLAYER_2"}) {
            game.AddGuiButton(name, 0, 0, 10, 10, 0, 0, 0, 0, nullptr, -1, GUI_PAGE__LOGIN, GUI_BUTTON_ACTION__LOGIN);
        }
        // Capture starts after setup, so the output holds only what the test itself causes.
        testing::internal::CaptureStdout();
        capturing = true;
    }

    void TearDown() override
    {
        // Output first moves the captured text into out; the GetCapturedStdout after it ends the
        // capture for good.
        Output();
        out += testing::internal::GetCapturedStdout();
        capturing = false;
        // The collected console output is printed only for a failed test.
        if (HasFailure()) {
            std::cout << out;
        }
        // The server stops before the game's subsystems are torn down.
        server.Stop();
        game.DestroyCharacterManager();
        delete game.m_itemManager;
        game.m_itemManager = nullptr;
        game.m_guiImageLoader = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // Stops the running capture, appends its text and starts a new capture at once, so callers can
    // take size() before an action and substr() afterwards to see only what that action printed.
    const std::string& Output()
    {
        if (capturing) {
            out += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return out;
    }

    std::vector<PendingRestResponse*> Slots()
    {
        // The twelve response slots of the chain; Pass and Settle wait on these and no others.
        return {&game.m_versionResponse,           &game.m_loginResponse,          &game.m_walletResponse,
                &game.m_accountResponse,           &game.m_registerAccountResponse, &game.m_recruitCharactersResponse,
                &game.m_updateRecruitsResponse,    &game.m_accountCharactersResponse, &game.m_ownedKobitsResponse,
                &game.m_inventoryResponse,         &game.m_getEquipmentResponse,   &game.m_setEquipmentResponse};
    }

    // Waits (bounded) until every running exchange has ended, then runs one per-frame pass.
    void Pass()
    {
        // One 20-second deadline is shared by all twelve slots, not given to each one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (PendingRestResponse* slot : Slots()) {
            // Only a slot with a request in flight (not empty, not ready) is waited on.
            while (!slot->IsEmpty() && !slot->IsReady() && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            // A fatal assertion here returns from Pass only; the calling test carries on, with the
            // failure recorded.
            ASSERT_TRUE(slot->IsEmpty() || slot->IsReady()) << "no reply in time";
        }
        // Applies every ready reply in one call; a reply may start the next request, which the
        // next Pass then waits on.
        game.ProcessOnlineResponses();
    }

    // Passes (with the character manager making queued characters between them) until no request is
    // left: every reply of the chain has been applied.
    void Settle()
    {
        // At most 100 rounds; each round is one Pass and one character-manager update of 0.125.
        for (int i = 0; i < 100; ++i) {
            Pass();
            // Queued characters are made in these updates, so an owned-Kobits reply needs further
            // rounds before the roster holds them.
            game.m_characterManager->Update(0.125f);
            const auto slots = Slots();
            // Settled only when no slot holds a request and no character is still queued.
            if (std::all_of(slots.begin(), slots.end(), [](const PendingRestResponse* s) { return s->IsEmpty(); }) &&
                game.m_characterManager->GetPendingRosterCount() == 0) {
                return;
            }
        }
        ADD_FAILURE() << "the chain did not settle";
    }

    // Matches on path, which has no query string; the target field keeps the query, as the
    // ?userId= checks show.
    std::vector<HttpRequestRecord> Sent(const std::string& method, const std::string& path) const
    {
        std::vector<HttpRequestRecord> found;
        for (const auto& r : server.Requests()) {
            if (r.method == method && r.path == path) {
                found.push_back(r);
            }
        }
        return found;
    }

    // A party member of the Knight class (it may wear the open-beta sword, shield and plate); with its
    // collection model unless told otherwise. The roster owns it.
    Player* Member(int kobitIndex, bool recruit, bool withModel = true)
    {
        CharacterManager& manager = *game.m_characterManager;
        // A model index of -1 makes a member without its collection model; the kobit index and
        // recruit flag are set afterwards, on the created player.
        Player* p = manager.CreateCharacter("player/warrior", "portrait_2",
                                            std::string(recruit ? "recruit" : "owned") + std::to_string(kobitIndex),
                                            0, CHARACTER_CLASS__KNIGHT, CHARACTER_CLASS__KNIGHT, 2.5f, glm::vec4(1.0f),
                                            withModel ? kobitIndex : -1);
        p->m_kobitIndex = kobitIndex;
        p->m_isRecruit = recruit;
        manager.AddToPartyRoster(p);
        return p;
    }

    // Roster order, filtered by the recruit flag, so owned and recruit members with the same index
    // are told apart.
    std::vector<int> Roster(bool recruits) const
    {
        std::vector<int> indices;
        for (const Player* p : game.m_characterManager->m_partyRoster) {
            if (p->m_isRecruit == recruits) {
                indices.push_back(p->m_kobitIndex);
            }
        }
        return indices;
    }

    // Queue order of the characters still waiting to be made.
    std::vector<int> Queued() const
    {
        std::vector<int> indices;
        for (const auto& entry : game.m_characterManager->m_pendingRoster) {
            indices.push_back(entry->kobitIndex);
        }
        return indices;
    }

    std::string Worn(const Player* p, int slot) const
    {
        // An empty slot reads as "", the same as an empty slot in an equipment body.
        const Equipment* item = p->GetEquipment(slot);
        return item ? item->equipmentId : "";
    }

    // The inventory and the equipment answer without a fault, so a test counts only its own error entries.
    void QuietInventory()
    {
        std::string pets;
        for (const char* name : {"numGiraffe", "numGoldenPanda", "numGoldenDragon", "numBabyApe", "numCat", "numDog",
                                 "numPiglet", "numBrownBear", "numSquirrel", "numPanda", "numParrot", "numBat",
                                 "numEagle", "numBees", "numPigeon", "numGoldfish", "numTurtle", "numCrab", "numFrog",
                                 "numPenguin", "numSlime", "numGhost", "numMiniDragon", "numMiniskeleton"}) {
            // All 24 pet counters are set to 0, in the same key format that the inventory reply
            // parses.
            pets += (pets.empty() ? "\"" : ", \"") + std::string(name) + "\": 0";
        }
        server.SetReply("GET", "/inventory/inventory",
                        PartyReply(200, R"({"inventory": [], "consumables": [], "petsOwned": {)" + pets + "}}"));
        server.SetReply("POST", "/inventory/get_equipment", PartyReply(200, "{}"));
    }

    // The recruitment page with its options, as the recruit options reply leaves it.
    void OfferRecruits(int count)
    {
        std::string options;
        for (int i = 0; i < count; ++i) {
            // Option i has class i % 20, race 1 and id "opt-i": two options give {"kobitClass": 0,
            // ... "opt-0"},{"kobitClass": 1, ... "opt-1"}.
            options += (i ? "," : "") + std::string(R"({"kobitClass": )") + std::to_string(i % 20) +
                       R"(, "kobitRace": 1, "kobitId": "opt-)" + std::to_string(i) + "\"}";
        }
        server.SetReply("GET", "/accounts/get_recruit_characters", PartyReply(200, "{\"recruits\": [" + options + "]}"));
        // Opens the page before the request, then applies the reply with one Pass.
        game.SetRecruitmentPanelVisible(true);
        game.RequestRecruitCharacters();
        Pass();
    }
};

} // namespace

TEST_F(OnlineParty, AccountReplyStartsThePartyRequestsInOrder)
{
    // Each case lists the lines announced after the wallet's own, up to where the 503 replies stop
    // the chain.
    const struct {
        const char* name;
        HttpReply account;
        std::vector<std::string> order;
    } cases[] = {
        {"returning player", PartyReply(200, R"({"walletId": "0xW"})"),
         {"Getting account information", "Getting recruited characters for the logged in player",
          "Getting Kobits for the logged in player"}},
        {"new player", PartyReply(404, ""),
         {"Getting account information", "Registering a new account",
          "Getting recruited characters for the logged in player"}},
        {"changed wallet", PartyReply(200, R"({"walletId": "0xOld"})"),
         {"Getting account information", "Registering a new account", "Getting Kobits for the logged in player",
          "Getting recruited characters for the logged in player"}},
    };
    // The cases share one fixture and server, so Sent accumulates across them; the checks after
    // the loop read only the first request recorded.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply("GET", kPartyWalletPath, PartyReply(200, R"({"address": "0xW"})"));
        server.SetReply("GET", "/accounts/get_account", c.account);
        server.SetReply("POST", "/accounts/register_account", PartyReply(200, R"({"walletId": "0xW"})"));
        // The chain stops at these, so only the order of the calls is seen.
        server.SetReply("GET", "/accounts/get_account_characters", PartyReply(503, ""));
        server.SetReply("GET", kPartyOwnedPath, PartyReply(503, ""));
        // Only the output from this point on is searched, so each case sees only its own
        // announcements.
        const size_t before = Output().size();
        game.RequestWallet();
        Settle();
        std::vector<std::string> announced = Announced(Output().substr(before));
        announced.erase(announced.begin()); // the wallet request itself
        EXPECT_EQ(announced, c.order);
    }
    // The account characters ask for the player's own name.
    ASSERT_FALSE(Sent("GET", "/accounts/get_account_characters").empty());
    // The account characters are asked for by user name, not by platform id.
    EXPECT_EQ(Sent("GET", "/accounts/get_account_characters")[0].target,
              "/accounts/get_account_characters?userId=kobitfan");
    // Owned Kobits go out with source=kobits and the access token from SetUp as a bearer header.
    EXPECT_EQ(Sent("GET", kPartyOwnedPath)[0].target, std::string(kPartyOwnedPath) + "?source=kobits");
    EXPECT_EQ(Sent("GET", kPartyOwnedPath)[0].headers.at("authorization"), "Bearer acc-1");
}

TEST_F(OnlineParty, OwnedKobitsAreQueuedAndTheInventoryFollowsOnceAllAreMade)
{
    server.SetReply("GET", kPartyOwnedPath,
                    PartyReply(200, R"({"data": [{"kobitId": "17", "name": "Ember"}, {"kobitId": "42", "name": "Moss"},
                                                 {"kobitId": "5", "name": "Pip"}]})"));
    server.SetReply("GET", "/inventory/inventory", PartyReply(503, ""));
    game.RequestOwnedKobits();
    Pass();
    // The count and the received flag are set as soon as the reply is applied; the inventory waits
    // while three characters are still queued.
    EXPECT_EQ(game.m_ownedKobitCount, 3);
    EXPECT_TRUE(game.m_kobitsReceived);
    EXPECT_FALSE(game.m_inventoryRequested);
    ASSERT_EQ(Queued(), (std::vector<int> {17, 42, 5}));
    // Fields the reply does not carry (level, class, speed, team flags) are set by the game as
    // shown; the reply gives only the id and the name.
    const PendingRosterCharacter& first = *game.m_characterManager->m_pendingRoster[0];
    EXPECT_EQ(first.name, "Ember");
    EXPECT_EQ(first.level, 20);
    EXPECT_EQ(first.characterClass, 20);
    EXPECT_EQ(first.speedScore, 10);
    EXPECT_TRUE(first.isLocalTeam);
    EXPECT_FALSE(first.isOpponent);
    EXPECT_FALSE(first.isRecruit);
    // No equipment comes with the reply; it is put on later from the equipment answer.
    for (const std::string* id : {&first.weaponRight, &first.weaponLeft, &first.equipHead, &first.equipBody,
                                  &first.equipHands, &first.equipFeet, &first.equipAccessory, &first.equipPet}) {
        EXPECT_TRUE(id->empty());
    }

    // The characters are made over the next frames: the loading bar fills with them, and the inventory
    // goes out in the first pass that finds none pending, once.
    std::vector<float> bar;
    for (int frame = 0; frame < 12; ++frame) {
        const bool pendingBefore = game.m_characterManager->GetPendingRosterCount() > 0;
        Pass();
        // The inventory flag turns true exactly in the pass that begins with no character pending,
        // never earlier.
        EXPECT_EQ(game.m_inventoryRequested, !pendingBefore) << frame;
        game.m_characterManager->Update(0.125f);
        // The fill is recorded after each update; with three owned Kobits it moves 1/3, 2/3, then
        // 0 while the inventory is not yet asked, then 1.
        const float fill = GetRosterLoadProgress(game.m_inventoryRequested,
                                                 game.m_characterManager->GetPendingRosterCount(),
                                                 game.m_ownedKobitCount);
        // Only changes are kept, so twelve frames collapse into the four distinct fills.
        if (bar.empty() || bar.back() != fill) {
            bar.push_back(fill);
        }
    }
    Pass();
    // Many passes after the queue empties still send the inventory request only once.
    EXPECT_EQ(Sent("GET", "/inventory/inventory").size(), 1u);
    // A third, two thirds, then (the frame all are made, before the inventory is asked) empty, then full.
    const std::vector<float> expected = {1.0f / 3.0f, 2.0f / 3.0f, 0.0f, 1.0f};
    ASSERT_EQ(bar.size(), expected.size());
    for (size_t i = 0; i < bar.size(); ++i) {
        EXPECT_NEAR(bar[i], expected[i], 1e-5f) << i;
    }
    EXPECT_EQ(Roster(false), (std::vector<int> {17, 42, 5}));
    EXPECT_EQ(game.m_characterManager->FindRosterCharacter(42, false)->m_nameId, "Moss");
    EXPECT_EQ(Sent("GET", "/inventory/inventory")[0].target, "/inventory/inventory?userId=kobitfan");
    // The announcement follows a line of 47 dashes, and the player name after "player" is blank.
    EXPECT_NE(Output().find(std::string(47, '-') + "\nGetting inventory equipment for player \nRequest url : "),
              std::string::npos);
}

TEST_F(OnlineParty, OwnedKobitRepliesOfEveryKind)
{
    const struct {
        const char* name;
        HttpReply reply;
        std::vector<int> queued;
        int count;
        bool received;     // the flags as they are after the reply (both start as false / true)
        bool inventory;    // the inventory is asked for in the same pass
        const char* line;  // printed or logged
        size_t errors;
    } cases[] = {
        {"empty", PartyReply(200, R"({"data": []})"), {}, 0, true, true, nullptr, 0},
        {"blank, digits, letters", PartyReply(200, R"({"data": [{"kobitId": " 42abc", "name": "A"}]})"), {42}, 1,
         true, false, nullptr, 0},
        {"letters only", PartyReply(200, R"({"data": [{"kobitId": "abc", "name": "A"}]})"), {}, 1, false, false,
         "Parse json error: member \"kobitId\" is not a decimal number: abc", 1},
        {"escape and bell", PartyReply(200, R"({"data": [{"kobitId": "\u001b]0;x\u0007\u001b[2J", "name": "A"}]})"), {}, 1,
         false, false, "Parse json error: member \"kobitId\" is not a decimal number: ?]0;x??[2J", 1},
        {"past 32 bits", PartyReply(200, R"({"data": [{"kobitId": "7", "name": "A"}, {"kobitId": "99999999999", "name": "B"}]})"),
         {7}, 2, false, false, "Parse json error: member \"kobitId\" is out of range", 1},
        {"outside the collection", PartyReply(200, R"({"data": [{"kobitId": "10000", "name": "A"}, {"kobitId": "-1", "name": "B"}, {"kobitId": "9999", "name": "C"}]})"),
         {9999}, 3, true, false, "Kobit id 10000 of \"kobitId\" is outside the collection (0-9999): skipped", 2},
        {"name missing", PartyReply(200, R"({"data": [{"kobitId": "3"}]})"), {}, 1, false, false,
         "Parse json error: member \"name\" is missing", 1},
        {"no data", PartyReply(200, R"({"kobits": []})"), {}, 0, false, false, "Parse json error: member \"data\" is missing", 1},
        {"400", PartyReply(400, "{}"), {}, 0, false, true, "ERROR - Getting the users Kobits!\n", 1},
        {"404", PartyReply(404, "{}"), {}, 0, false, true, "No Kobits on the user account!\n", 0},
        {"500", PartyReply(500, "{}"), {}, 0, false, false, nullptr, 1},
    };
    // The inventory and equipment answer cleanly, so only the owned-Kobits reply adds to the error
    // count.
    QuietInventory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The state is reset per case; the inventory flag starts true, so a reply that is not
        // applied leaves it true.
        game.m_characterManager->m_pendingRoster.clear();
        game.m_ownedKobitCount = 0;
        game.m_kobitsReceived = false;
        game.m_inventoryRequested = true;
        const size_t inventoryBefore = Sent("GET", "/inventory/inventory").size();
        const size_t outBefore = Output().size();
        const size_t errorsBefore = log.Count(": ERROR: ");
        server.SetReply("GET", kPartyOwnedPath, c.reply);
        game.RequestOwnedKobits();
        Pass();
        // Read after the first Pass, before a second Pass could apply an inventory reply and empty
        // that slot again.
        const bool inventoryAsked = !game.m_inventoryResponse.IsEmpty();
        // Errors are counted after the first Pass only, which is the one that applies the
        // owned-Kobits reply.
        const size_t errors = log.Count(": ERROR: ") - errorsBefore;
        Pass();
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_EQ(game.m_ownedKobitCount, c.count);
        EXPECT_EQ(game.m_kobitsReceived, c.received);
        // For "blank, digits, letters": received is true and inventory false, so the flag becomes
        // false while Kobit 42 is still queued.
        EXPECT_EQ(game.m_inventoryRequested, !c.received || c.inventory) << "left as it was unless applied";
        EXPECT_EQ(inventoryAsked, c.inventory);
        EXPECT_EQ(Sent("GET", "/inventory/inventory").size() - inventoryBefore, c.inventory ? 1u : 0u);
        if (c.line) {
            // A case's line may appear either on the console or in the log.
            EXPECT_TRUE(Output().find(c.line, outBefore) != std::string::npos || log.Contains(c.line)) << c.line;
        }
        EXPECT_EQ(errors, c.errors) << log.Text();
    }
}

TEST_F(OnlineParty, NoReplyAddsAKobitThePartyHoldsOrHasQueued)
{
    // Owned 7 is already in the party, and recruit 5 is in the party as a recruit.
    Member(7, false);
    Member(5, true); // a recruit 5 does not stand for an owned 5
    server.SetReply("GET", kPartyOwnedPath,
                    PartyReply(200, R"({"data": [{"kobitId": "5", "name": "A"}, {"kobitId": "7", "name": "B"},
                                                 {"kobitId": "5", "name": "C"}]})"));
    server.SetReply("GET", "/inventory/inventory", PartyReply(503, ""));
    game.RequestOwnedKobits();
    Pass();
    game.RequestOwnedKobits(); // the login tried again
    Pass();
    // Only one owned 5 is queued: owned 7 is already held, the reply's second 5 repeats its first,
    // and the repeated request adds nothing already queued.
    EXPECT_EQ(Queued(), (std::vector<int> {5}));
    Settle();
    // Owned 7 stays first, followed by the newly made 5.
    EXPECT_EQ(Roster(false), (std::vector<int> {7, 5}));

    // Recruits likewise, from both recruit replies.
    server.SetReply("GET", "/accounts/get_account_characters",
                    PartyReply(200, R"({"recruits": [{"recruitKobitId": 5, "recruitName": "R5"},
                                                     {"recruitKobitId": 8, "recruitName": "R8"},
                                                     {"recruitKobitId": 12000, "recruitName": "far"}]})"));
    server.SetReply("POST", "/accounts/update_recruit_characters",
                    PartyReply(200, R"({"recruits": [{"recruitKobitId": 8, "recruitName": "R8"}]})"));
    game.RequestAccountCharacters();
    Pass();
    // The update reply's 8 is already in the party, so the recruit list stays 5 and 8.
    game.RequestUpdateRecruits();
    Settle();
    EXPECT_EQ(Roster(true), (std::vector<int> {5, 8}));
    EXPECT_TRUE(log.Contains("Kobit id 12000 of \"recruitKobitId\" is outside the collection (0-9999): skipped"));
}

TEST_F(OnlineParty, AccountRecruitsAreMadeAtOnceOrTheRecruitmentPageOpens)
{
    const struct {
        const char* name;
        HttpReply reply;
        std::vector<int> recruits;
        bool recruitment;
        bool loginShown;
    } cases[] = {
        {"two recruits", PartyReply(200, R"({"recruits": [{"recruitKobitId": 3, "recruitName": "Ash"},
                                                           {"recruitKobitId": 11, "recruitName": "Birch"}]})"),
         {3, 11}, false, false},
        {"none yet", PartyReply(200, R"({"recruits": []})"), {}, true, false},
        {"no characters", PartyReply(404, ""), {}, true, true},
    };
    server.SetReply("GET", "/accounts/get_recruit_characters", PartyReply(200, R"({"recruits": []})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Roster and panels are reset for each case, with the login marked in progress, as on a
        // real way in.
        game.m_characterManager->ClearPartyRoster();
        game.SetLoginPanelVisible(true);
        game.SetLoadingPanelVisible(false);
        game.SetRecruitmentPanelVisible(false);
        game.m_loginInProgress = true;
        const size_t optionsBefore = Sent("GET", "/accounts/get_recruit_characters").size();
        server.SetReply("GET", "/accounts/get_account_characters", c.reply);
        game.RequestAccountCharacters();
        // The first Pass applies the account characters; the second applies the recruit options
        // that an empty or missing list sends for.
        Pass();
        Pass();
        EXPECT_EQ(Roster(true), c.recruits);
        EXPECT_TRUE(Roster(false).empty());
        EXPECT_EQ(game.m_recruitmentFade.visible, c.recruitment);
        EXPECT_EQ(Sent("GET", "/accounts/get_recruit_characters").size() - optionsBefore, c.recruitment ? 1u : 0u);
        EXPECT_EQ(game.m_loginFade.visible, c.loginShown);
        // The loading panel is shown exactly when the login form is not.
        EXPECT_EQ(game.m_loadingFade.visible, !c.loginShown);
        EXPECT_FALSE(game.m_loginInProgress); // the form is done with either way
    }
    // Made at once: named, marked, in the roster.
    game.m_characterManager->ClearPartyRoster();
    // The first case again, with a single Pass: its recruits are already in the roster, not
    // queued.
    server.SetReply("GET", "/accounts/get_account_characters", cases[0].reply);
    game.RequestAccountCharacters();
    Pass();
    const Player* birch = game.m_characterManager->FindRosterCharacter(11, true);
    ASSERT_NE(birch, nullptr);
    EXPECT_EQ(birch->m_nameId, "Birch");
    EXPECT_TRUE(birch->m_isRecruit);
    EXPECT_EQ(game.m_characterManager->GetPendingRosterCount(), 0);
}

TEST_F(OnlineParty, RecruitOptionsFillThePageAndTheMarkedOnesAreSent)
{
    game.SetLoginPanelVisible(false);
    OfferRecruits(10);
    // Option 7 has class 7 % 20 = 7 and race 1; option 9's id is "opt-9".
    EXPECT_EQ(game.m_recruitOptionCount, 10);
    EXPECT_EQ(game.m_recruitOptionClass[7], 7);
    EXPECT_EQ(game.m_recruitOptionRace[7], 1);
    EXPECT_EQ(game.m_recruitOptionKobitId[9], "opt-9");
    EXPECT_TRUE(PartyPageOpen(game, GUI_PAGE__RECRUITMENT_CONFIG));
    ASSERT_NE(game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER9"), nullptr);
    ASSERT_NE(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM"), nullptr);
    // The confirm stays disabled while no row is marked.
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state, GUI_ELEMENT_STATE__DISABLED);
    // The options request carries the user name as its query.
    EXPECT_NE(Sent("GET", "/accounts/get_recruit_characters")[0].target.find("?userId=kobitfan"), std::string::npos);

    // A longer list keeps twelve; a shorter one leaves no button of the last one behind.
    OfferRecruits(15);
    // Of the fifteen options offered only the first twelve are kept, so the last one kept is
    // opt-11.
    EXPECT_EQ(game.m_recruitOptionCount, 12);
    EXPECT_EQ(game.m_recruitOptionKobitId[11], "opt-11");
    EXPECT_NE(Output().find("WARNING: 15 recruits offered; the first 12 are shown."), std::string::npos);
    OfferRecruits(3);
    EXPECT_EQ(game.m_recruitOptionCount, 3);
    // After three options no button remains for row 3, the fourth.
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER3"), nullptr);
    // A broken option leaves the list as it was.
    server.SetReply("GET", "/accounts/get_recruit_characters",
                    PartyReply(200, R"({"recruits": [{"kobitClass": 1, "kobitRace": 1, "kobitId": "x"},
                                                     {"kobitClass": "1", "kobitRace": 1, "kobitId": "y"}]})"));
    game.RequestRecruitCharacters();
    Pass();
    EXPECT_EQ(game.m_recruitOptionCount, 3);
    EXPECT_EQ(game.m_recruitOptionKobitId[0], "opt-0");

    // Marks at 2, 5 and 9 of twelve; a fourth mark beyond the page's three is not sent. Values are
    // written escaped.
    OfferRecruits(12);
    // Both replies are 503, so the update is only recorded and nothing further is made.
    server.SetReply("POST", "/accounts/update_recruit_characters", PartyReply(503, ""));
    server.SetReply("GET", kPartyOwnedPath, PartyReply(503, ""));
    game.m_username = "kobit \"fan\"";
    game.m_recruitOptionKobitId[5] = "opt-\"5\"";
    // The first three marks in page order are sent (2, 5, 9), and the mark at 11 is dropped.
    for (int i : {2, 5, 9, 11}) {
        game.m_recruitOptionSelected[i] = true;
    }
    game.RequestUpdateRecruits();
    Pass();
    const auto updates = Sent("POST", "/accounts/update_recruit_characters");
    ASSERT_EQ(updates.size(), 1u);
    // The update is sent as a JSON body.
    EXPECT_EQ(updates[0].headers.at("content-type"), "application/json");
    rapidjson::Document body;
    body.Parse(updates[0].body.c_str());
    ASSERT_TRUE(body.IsObject()) << updates[0].body;
    EXPECT_EQ(MemberNames(body), (std::vector<std::string> {"userId", "recruit1Id", "recruit2Id", "recruit3Id"}));
    EXPECT_STREQ(body["userId"].GetString(), "kobit \"fan\"");
    EXPECT_STREQ(body["recruit1Id"].GetString(), "opt-2");
    EXPECT_STREQ(body["recruit2Id"].GetString(), "opt-\"5\"");
    EXPECT_STREQ(body["recruit3Id"].GetString(), "opt-9");
    EXPECT_NE(Output().find("Updating the players recruits based on their selection\n"), std::string::npos);
}

TEST_F(OnlineParty, TheConfirmSendsTheUpdateAndItsReplyClosesThePageOrGivesItBack)
{
    game.SetLoginPanelVisible(false);
    game.SetLoadingPanelVisible(true);
    // Six options, with the fade set to full as though the page had finished appearing.
    OfferRecruits(6);
    game.m_recruitmentFade.alpha = 1.0f;
    // An empty owned list and a clean inventory let the chain after the confirm run without other
    // faults.
    server.SetReply("GET", kPartyOwnedPath, PartyReply(200, R"({"data": []})"));
    QuietInventory();
    // With the cursor on a row, the select action marks that row; rows 0, 2 and 4 are marked here.
    for (int i : {0, 2, 4}) {
        game.m_menuCursor = i;
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
    }
    // Three marks enable the confirm.
    ASSERT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state, GUI_ELEMENT_STATE__NORMAL);

    // Refused: nothing made, the page stays and comes back to life with the reason in its status line;
    // the owned Kobits are asked all the same.
    server.SetReply("POST", "/accounts/update_recruit_characters", PartyReply(500, "{}"));
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    // The confirm disables itself and the row buttons while the update is in flight.
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state, GUI_ELEMENT_STATE__DISABLED);
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER1")->state, GUI_ELEMENT_STATE__DISABLED);
    // One Pass for the update reply and one for the owned-Kobits request it starts.
    Pass();
    Pass();
    EXPECT_TRUE(Roster(true).empty());
    EXPECT_TRUE(game.m_recruitmentFade.visible);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__SERVER_ERROR);
    // The refusal's reason is drawn exactly once on the recruitment page.
    EXPECT_EQ(TitleTexts(game, &TeskGame::RenderRecruitmentPanel).count("Server error (500)"), 1u);
    EXPECT_EQ(Sent("GET", kPartyOwnedPath).size(), 1u);
    // After the refusal, the confirm and the rows can be used again.
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER1")->state, GUI_ELEMENT_STATE__NORMAL);
    rapidjson::Document body;
    body.Parse(Sent("POST", "/accounts/update_recruit_characters")[0].body.c_str());
    // The third id is row 4's option.
    EXPECT_STREQ(body["recruit3Id"].GetString(), "opt-4");

    // Accepted: the three recruits are made and the page closes.
    server.SetReply("POST", "/accounts/update_recruit_characters",
                    PartyReply(200, R"({"recruits": [{"recruitKobitId": 30, "recruitName": "A"},
                                                     {"recruitKobitId": 31, "recruitName": "B"},
                                                     {"recruitKobitId": 32, "recruitName": "C"}]})"));
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NONE); // the line goes with the next confirm
    Pass();
    Pass();
    EXPECT_EQ(Roster(true), (std::vector<int> {30, 31, 32}));
    EXPECT_FALSE(game.m_recruitmentFade.visible);
    EXPECT_EQ(TitleTexts(game, &TeskGame::RenderRecruitmentPanel).count("Server error (500)"), 0u);
    // One owned-Kobits request per confirm, so the total is now two.
    EXPECT_EQ(Sent("GET", kPartyOwnedPath).size(), 2u);
}

TEST_F(OnlineParty, InventoryReplyRefillsTheStore)
{
    ItemManager& items = *game.m_itemManager;
    // These entries exist before the reply; the checks show the store emptied and rebuilt, not
    // added to.
    items.AddToInventory("OB_SWORD", 4);
    items.AddToInventory("DAGGER_EPIC_CANDY_CANE_DAGGERS_RED", 1);
    items.AddOnlineInventoryItem("Old", "x", "OLD", "old.png", 1.0f);
    items.m_petsOwned[3] = 9;
    // Pet counters 0 to 5 are not named in the reply; reply pet i lands at index 6 + i, so giraffe
    // (i = 0) is [6] = 100, cat (i = 4) is [10] = 104 and the last (i = 23) is [29] = 123.
    const std::vector<int> unhatched(items.m_petsOwned, items.m_petsOwned + 6);
    std::string pets;
    for (int i = 0; i < 24; ++i) {
        static const char* const names[] = {"numGiraffe", "numGoldenPanda", "numGoldenDragon", "numBabyApe", "numCat",
                                            "numDog", "numPiglet", "numBrownBear", "numSquirrel", "numPanda",
                                            "numParrot", "numBat", "numEagle", "numBees", "numPigeon", "numGoldfish",
                                            "numTurtle", "numCrab", "numFrog", "numPenguin", "numSlime", "numGhost",
                                            "numMiniDragon", "numMiniskeleton"};
        pets += (i ? ", \"" : "\"") + std::string(names[i]) + "\": " + std::to_string(100 + i);
    }
    server.SetReply("GET", "/inventory/inventory",
                    PartyReply(200, R"({"inventory": [{"itemId": "UNIDENTIFIED_ITEM", "quantity": 3},
                                                      {"itemId": "DAGGER_EPIC_CANDY_CANE_DAGGERS", "quantity": 2},
                                                      {"itemId": "OB_SWORD", "quantity": 2}],
                                       "consumables": [{"consumableId": "POTION", "quantity": 3},
                                                       {"consumableId": "ELIXIR_OF_NOTHING", "quantity": 5}],
                                       "petsOwned": {)" + pets + "}}"));
    // Equipment is refused, so the chain stops after the inventory.
    server.SetReply("POST", "/inventory/get_equipment", PartyReply(503, ""));
    game.RequestInventory();
    Pass();

    // Emptied, the open-beta grant, then the reply's items.
    EXPECT_EQ(items.m_inventory.size(), 38u);
    EXPECT_EQ(std::count_if(items.m_inventory.begin(), items.m_inventory.end(),
                            [](const Equipment* e) { return e->equipmentId.rfind("OB_", 0) == 0; }),
              36);
    EXPECT_EQ(items.FindInventoryEquipmentById("OB_SWORD")->quantity, 3);
    // The reply's bundle id is stored as its RED and GREEN variants, each with the reply's
    // quantity of 2, and not under its own id.
    EXPECT_EQ(items.FindInventoryEquipmentById("DAGGER_EPIC_CANDY_CANE_DAGGERS_RED")->quantity, 2);
    EXPECT_EQ(items.FindInventoryEquipmentById("DAGGER_EPIC_CANDY_CANE_DAGGERS_GREEN")->quantity, 2);
    EXPECT_EQ(items.FindInventoryEquipmentById("DAGGER_EPIC_CANDY_CANE_DAGGERS"), nullptr);
    const std::string text = Output();
    const std::string bundleLine = "WARNING: Trying to add an item to the players inventory that doesnt exist in the "
                                   "data store: DAGGER_EPIC_CANDY_CANE_DAGGERS\n";
    size_t bundleLines = 0;
    // Counts the bundle warning; it must be printed exactly once.
    for (size_t at = text.find(bundleLine); at != std::string::npos; at = text.find(bundleLine, at + 1)) {
        ++bundleLines;
    }
    EXPECT_EQ(bundleLines, 1u);
    // The unknown consumable appears once in all the output, so no warning line names it.
    EXPECT_EQ(text.find("ELIXIR_OF_NOTHING"), text.rfind("ELIXIR_OF_NOTHING")); // in the response log only

    // The earlier online item is gone; only the reply's unidentified item is held, with the fields
    // and image listed below.
    ASSERT_EQ(items.m_onlineInventory.size(), 1u);
    const Equipment& unidentified = *items.m_onlineInventory[0];
    EXPECT_EQ(unidentified.displayName, "Unidentified Item");
    EXPECT_EQ(unidentified.fileName, "media/assets/qbt/UNIDENTIFIED_ITEM");
    EXPECT_EQ(unidentified.equipmentId, "UNIDENTIFIED_ITEM");
    EXPECT_EQ(unidentified.equipmentImagePath, "shop/UNIDENTIFIED_ITEM.png");
    EXPECT_FLOAT_EQ(unidentified.currencyCost, 20.0f);
    EXPECT_EQ(unidentified.displayDescription, "Unidentified item.");
    EXPECT_NE(std::find(images.loaded.begin(), images.loaded.end(), "media/images/shop/UNIDENTIFIED_ITEM.png"),
              images.loaded.end());

    EXPECT_EQ(items.FindItemTypeById("POTION")->m_quantity, 3);
    EXPECT_EQ(items.FindItemTypeById("POTION")->m_type, 1);
    EXPECT_EQ(std::vector<int>(items.m_petsOwned, items.m_petsOwned + 6), unhatched);
    EXPECT_EQ(items.m_petsOwned[6], 100);
    EXPECT_EQ(items.m_petsOwned[10], 104);
    EXPECT_EQ(items.m_petsOwned[29], 123);
    // The inventory reply sends the equipment request.
    EXPECT_FALSE(game.m_getEquipmentResponse.IsEmpty());
}

TEST_F(OnlineParty, InventoryFailuresStillAskForTheEquipment)
{
    const struct {
        const char* name;
        HttpReply reply;
        // 1 means the store was left untouched (the one dagger); 36 means it was emptied and
        // granted, but none of the reply's items were added.
        size_t inventory;   // records after the reply
        size_t errors;
    } cases[] = {
        {"refused", PartyReply(500, ""), 1, 1},
        {"unparsable", PartyReply(200, "{"), 36, 1},
        {"negative count", PartyReply(200, R"({"inventory": [{"itemId": "OB_SWORD", "quantity": -4}], "consumables": [], "petsOwned": {}})"), 36, 1},
        {"pets missing", PartyReply(200, R"({"inventory": [], "consumables": []})"), 36, 1},
    };
    server.SetReply("POST", "/inventory/get_equipment", PartyReply(503, ""));
    // Away from the way in (the login panel gone, no loading): on the way in a failure stops the chain.
    game.SetLoginPanelVisible(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A single dagger, so that an untouched store shows up as 1.
        game.m_itemManager->ClearInventory();
        game.m_itemManager->AddToInventory("DAGGER_EPIC_CANDY_CANE_DAGGERS_RED", 1);
        const size_t equipmentBefore = Sent("POST", "/inventory/get_equipment").size();
        const size_t errorsBefore = log.Count(": ERROR: ");
        server.SetReply("GET", "/inventory/inventory", c.reply);
        game.RequestInventory();
        Pass();
        const size_t errors = log.Count(": ERROR: ") - errorsBefore;
        Pass();
        EXPECT_EQ(game.m_itemManager->m_inventory.size(), c.inventory);
        // Every case, refused or broken, still sends exactly one equipment request.
        EXPECT_EQ(Sent("POST", "/inventory/get_equipment").size() - equipmentBefore, 1u);
        EXPECT_EQ(errors, c.errors) << log.Text();
    }
    EXPECT_TRUE(log.Contains("Parse json error: member \"quantity\" is out of range: -4"));
}

TEST_F(OnlineParty, EquipmentBodies)
{
    // An empty roster: both lists empty.
    server.SetReply("POST", "/inventory/get_equipment", PartyReply(503, ""));
    server.SetReply("POST", "/inventory/set_equipment", PartyReply(200, "{}"));
    game.RequestGetEquipment();
    game.RequestSetEquipment();
    Pass();
    auto parse = [](const HttpRequestRecord& r) {
        auto d = std::make_unique<rapidjson::Document>();
        d->Parse(r.body.c_str());
        return d;
    };
    {
        const auto get = parse(Sent("POST", "/inventory/get_equipment").at(0));
        ASSERT_TRUE(get->IsObject());
        // get_equipment's keys, in this order, hold id lists, while set_equipment's hold full
        // elements.
        EXPECT_EQ(MemberNames(*get), (std::vector<std::string> {"userId", "kobitIds", "recruitIds"}));
        EXPECT_TRUE((*get)["kobitIds"].Empty());
        EXPECT_TRUE((*get)["recruitIds"].Empty());
        const auto set = parse(Sent("POST", "/inventory/set_equipment").at(0));
        ASSERT_TRUE(set->IsObject());
        EXPECT_EQ(MemberNames(*set), (std::vector<std::string> {"userId", "kobits", "recruits"}));
        EXPECT_TRUE((*set)["kobits"].Empty());
        EXPECT_TRUE((*set)["recruits"].Empty());
    }

    // Owned 5, recruit 3, owned 9, and an owned 4 without its collection model.
    Player* five = Member(5, false);
    Member(3, true);
    Member(9, false);
    Member(4, false, false);
    five->EquipByNames("OB_SWORD", "OB_SHIELD", "OB_FIGHTER_HELM", "", "", "OB_FIGHTER_BOOTS", "", true, true);
    ASSERT_EQ(Worn(five, EQUIPMENT_TYPE__WEAPON_RIGHT), "OB_SWORD");
    // Cat's counter sits at index 10; one cat is owned so that it can be put on.
    game.m_itemManager->m_petsOwned[10] = 1;
    five->EquipPet("Cat", true);
    game.m_username = "kobit \"fan\"";
    const size_t before = Output().size();
    game.RequestGetEquipment();
    game.RequestSetEquipment();
    Pass();
    // Both requests announce the same header, so it appears at the start of the new output and
    // again later.
    const std::string announced = std::string(47, '-') + "\nGetting equipment status for player's kobits\n";
    const std::string text = Output().substr(before);
    EXPECT_EQ(text.find(announced), 0u);
    EXPECT_NE(text.find(announced, 1), std::string::npos);

    const auto get = parse(Sent("POST", "/inventory/get_equipment").at(1));
    ASSERT_TRUE(get->IsObject());
    EXPECT_STREQ((*get)["userId"].GetString(), "kobit \"fan\"");
    // Owned ids leave out the Kobit without a model (4); the set body below lists all three owned
    // members, 4 included.
    EXPECT_EQ(Strings((*get)["kobitIds"]), (std::vector<std::string> {"5", "9"}));
    EXPECT_EQ(Strings((*get)["recruitIds"]), (std::vector<std::string> {"3"}));

    const auto set = parse(Sent("POST", "/inventory/set_equipment").at(1));
    ASSERT_TRUE(set->IsObject());
    const rapidjson::Value& kobits = (*set)["kobits"];
    ASSERT_EQ(kobits.Size(), 3u);
    std::vector<std::string> ids;
    for (const auto& k : kobits.GetArray()) {
        ids.emplace_back(k["kobitId"].GetString());
        // Each element has nine keys in a fixed order, and its empty slots are sent as "".
        EXPECT_EQ(MemberNames(k), (std::vector<std::string> {"kobitId", "leftHand", "rightHand", "head", "body",
                                                             "hands", "feet", "accessory", "pet"}));
    }
    EXPECT_EQ(ids, (std::vector<std::string> {"5", "9", "4"}));
    const rapidjson::Value& worn = kobits[0];
    EXPECT_STREQ(worn["leftHand"].GetString(), "OB_SHIELD");
    EXPECT_STREQ(worn["rightHand"].GetString(), "OB_SWORD");
    EXPECT_STREQ(worn["head"].GetString(), "OB_FIGHTER_HELM");
    EXPECT_STREQ(worn["body"].GetString(), "");
    EXPECT_STREQ(worn["feet"].GetString(), "OB_FIGHTER_BOOTS");
    EXPECT_STREQ(worn["pet"].GetString(), "Cat");
    ASSERT_EQ((*set)["recruits"].Size(), 1u);
    EXPECT_STREQ((*set)["recruits"][0]["kobitId"].GetString(), "3");
    EXPECT_STREQ((*set)["recruits"][0]["rightHand"].GetString(), "");
}

TEST_F(OnlineParty, EquipmentReplyPutsOnOnlyFreeCopiesAndEndsTheLoading)
{
    // Owned 9 and recruit 9 share an index but are separate members.
    Player* owned9 = Member(9, false);
    Player* recruit9 = Member(9, true);
    Player* owned12 = Member(12, false);
    ItemManager& items = *game.m_itemManager;
    const char* const helmet = "HEAD_HEAVY_COMMON_PLATE_HELMET";   // not a starter item: copies count
    items.AddToInventory(helmet, 1);
    items.m_petsOwned[10] = 1;   // one cat
    // Owned 12 starts with the plate armor and the only cat on; the reply lists it empty, so both
    // come off.
    owned12->EquipByNames("", "", "", "OB_FIGHTER_ARMOR", "", "", "", true, true);
    owned12->EquipPet("Cat", false);
    ASSERT_EQ(Worn(owned12, EQUIPMENT_TYPE__EQUIP_BODY), "OB_FIGHTER_ARMOR");
    game.SetLoadingPanelVisible(true);
    // One equipment element in which only the right hand, head, feet and pet vary; element(12, "",
    // "", "", "") wears nothing.
    auto element = [](int id, const char* right, const char* head, const char* feet, const char* pet) {
        return std::string(R"({"kobitId": ")") + std::to_string(id) + R"(", "leftHand": "", "rightHand": ")" + right +
               R"(", "head": ")" + head + R"(", "body": "", "hands": "", "feet": ")" + feet +
               R"(", "accessory": "", "pet": ")" + pet + "\"}";
    };
    // Owned 9 and recruit 9 both ask for the one helmet and the one cat: the first takes them. Owned 12
    // is listed with nothing at all, and 12000 names no Kobit of the collection.
    server.SetReply("POST", "/inventory/get_equipment",
                    PartyReply(200, "{\"kobits\": [" + element(9, "OB_SWORD", helmet, "", "Cat") + ", " +
                                        element(12, "", "", "", "") + ", " + element(12000, "OB_SWORD", "", "", "") +
                                        "], \"recruits\": [" + element(9, "", helmet, "OB_FIGHTER_BOOTS", "Cat") +
                                        "], \"other\": 1}"));
    game.RequestGetEquipment();
    Pass();
    EXPECT_EQ(Worn(owned9, EQUIPMENT_TYPE__WEAPON_RIGHT), "OB_SWORD");
    EXPECT_EQ(Worn(owned9, EQUIPMENT_TYPE__EQUIP_HEAD), helmet);
    EXPECT_EQ(Worn(owned9, EQUIPMENT_TYPE__EQUIP_FEET), "");
    EXPECT_EQ(owned9->m_petName, "Cat");
    EXPECT_EQ(Worn(recruit9, EQUIPMENT_TYPE__EQUIP_HEAD), "");
    EXPECT_EQ(Worn(recruit9, EQUIPMENT_TYPE__EQUIP_FEET), "OB_FIGHTER_BOOTS");
    // One cat in use, worn by owned 9.
    EXPECT_EQ(items.m_petsInUse[10], 1);
    // Only one helmet copy is worn; recruit 9's request for it got a warning instead.
    EXPECT_EQ(items.FindInventoryEquipmentById(helmet)->equippedCount, 1);
    EXPECT_EQ(Worn(owned12, EQUIPMENT_TYPE__EQUIP_BODY), "");
    EXPECT_TRUE(owned12->m_petName.empty());
    EXPECT_NE(Output().find(std::string("WARNING: Trying to equip an item (") + helmet +
                            ") for player: recruit9 when we already have equipped all"),
              std::string::npos);
    EXPECT_NE(Output().find("WARNING: Trying to equip a pet (Cat) for player: recruit9"), std::string::npos);
    // The element for 12000 is skipped with a log line, and the elements after it are still
    // applied.
    EXPECT_TRUE(log.Contains("Kobit id 12000 of \"kobitId\" is outside the collection (0-9999): skipped"));
    // The loading ends when the equipment answer is applied.
    EXPECT_FALSE(game.m_loadingFade.visible);

    // Whatever the answer, the loading ends; a broken element stops the handling where it is.
    const struct {
        const char* name;
        HttpReply reply;
        const char* head;   // what owned 9 wears on its head afterwards
    } cases[] = {
        {"refused", PartyReply(500, ""), helmet},
        {"unparsable", PartyReply(200, "{"), helmet},
        {"no lists", PartyReply(200, "{}"), helmet},
        {"a slot that is no string", PartyReply(200, "{\"kobits\": [" + element(9, "", "OB_FIGHTER_HELM", "", "") +
                                                         R"(, {"kobitId": "12", "leftHand": 0}]})"),
         "OB_FIGHTER_HELM"},
        {"kobits not a list", PartyReply(200, R"({"kobits": {}})"), "OB_FIGHTER_HELM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading is shown again, so each case shows whether it ends.
        game.SetLoadingPanelVisible(true);
        server.SetReply("POST", "/inventory/get_equipment", c.reply);
        game.RequestGetEquipment();
        Pass();
        EXPECT_FALSE(game.m_loadingFade.visible);
        // "a slot that is no string" applies its first element (the fighter helm) and then stops;
        // the next case leaves that helm on.
        EXPECT_EQ(Worn(owned9, EQUIPMENT_TYPE__EQUIP_HEAD), c.head);
    }
}

TEST_F(OnlineParty, BackFromABattleTheDraftReloadsThePartyAndAnyOtherAsksForTheEquipment)
{
    const struct {
        bool match;
        bool draft;
        bool equipment;
    } cases[] = {{true, true, false}, {true, false, true}, {false, false, true}};
    for (const auto& c : cases) {
        // The trace reads e.g. "10" for a match without the draft.
        SCOPED_TRACE(std::to_string(c.match) + std::to_string(c.draft));
        // A fresh game per case, with only the backend and the platform id set.
        TeskGame fresh;
        fresh.m_backendUrl = server.BaseUrl();
        fresh.m_platformUserId = "uid-7";
        fresh.m_multiplayerMatch = c.match;
        fresh.m_draftArena = c.draft;
        fresh.ReturnToMainMenuAfterBattle();
        EXPECT_EQ(fresh.m_getEquipmentResponse.IsEmpty(), !c.equipment);
        EXPECT_EQ(fresh.m_accountCharactersResponse.IsEmpty(), c.equipment);
        EXPECT_EQ(fresh.m_ownedKobitsResponse.IsEmpty(), c.equipment);
    }
}

TEST_F(OnlineParty, LeavingTheRosterStoresItsEquipment)
{
    Player* five = Member(5, false);
    server.SetReply("POST", "/inventory/set_equipment", PartyReply(200, "{}"));
    // The party-roster mode with the cancel armed, as the roster screen holds it.
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_cancelArmed = true;

    // With a character in focus, the cancel backs out of its panel and sends nothing.
    game.m_gameState = GAME_STATE__PARTY_ROSTER_FOCUS;
    game.m_cancelPressed = true;
    game.HandleCancel(0.0f);
    EXPECT_TRUE(game.m_setEquipmentResponse.IsEmpty());

    // A sword is put on before leaving, so the stored body can be checked for it.
    five->EquipByNames("OB_SWORD", "", "", "", "", "", "", true, true);
    game.m_gameState = GAME_STATE__PARTY_ROSTER_SELECTION;
    // Armed again for the second cancel.
    game.m_cancelArmed = true;
    game.HandleCancel(0.0f);
    Pass();
    const auto sent = Sent("POST", "/inventory/set_equipment");
    ASSERT_EQ(sent.size(), 1u);
    rapidjson::Document body;
    body.Parse(sent[0].body.c_str());
    ASSERT_TRUE(body.IsObject());
    // The one request carries the sword in owned 5's right hand.
    EXPECT_STREQ(body["kobits"][0]["rightHand"].GetString(), "OB_SWORD");
}

TEST_F(OnlineParty, AStoppedLoginChainGivesTheFormBack)
{
    const struct {
        const char* name;
        HttpReply wallet;
        HttpReply account;
        HttpReply registration;
        HttpReply characters;
    } cases[] = {
        {"wallet refused", PartyReply(500, ""), PartyReply(200, "{}"), PartyReply(200, "{}"), PartyReply(200, "{}")},
        {"wallet unparsable", PartyReply(200, "{"), PartyReply(200, "{}"), PartyReply(200, "{}"), PartyReply(200, "{}")},
        {"account unparsable", PartyReply(200, R"({"address": "0xW"})"), PartyReply(200, "{"), PartyReply(200, "{}"),
         PartyReply(200, "{}")},
        {"registration refused", PartyReply(200, R"({"address": "0xW"})"), PartyReply(404, ""), PartyReply(500, ""),
         PartyReply(200, "{}")},
        {"account characters refused", PartyReply(200, R"({"address": "0xW"})"),
         PartyReply(200, R"({"walletId": "0xW"})"), PartyReply(200, "{}"), PartyReply(500, "")},
    };
    // Owned Kobits are refused, so a case that gets that far also stops.
    server.SetReply("GET", kPartyOwnedPath, PartyReply(503, ""));
    server.SetReply("POST", "/iam/oauth/token",
                    PartyReply(200, R"({"access_token": "a", "refresh_token": "r", "user_id": "uid-7"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.SetReply("GET", kPartyWalletPath, c.wallet);
        server.SetReply("GET", "/accounts/get_account", c.account);
        server.SetReply("POST", "/accounts/register_account", c.registration);
        server.SetReply("GET", "/accounts/get_account_characters", c.characters);
        game.RequestLogin(false);
        // The login is marked in progress at once, before any reply arrives.
        ASSERT_TRUE(game.m_loginInProgress);
        // This Pass applies the token reply, which starts the wallet request.
        Pass();
        // A click beside the form while the chain runs keeps the title, and the token's reply counts.
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_menuCursor = -1;
        game.EnterMainMenu();
        EXPECT_TRUE(game.m_loginFade.visible);
        Settle();
        EXPECT_TRUE(game.m_loginFade.visible);
        EXPECT_FALSE(game.m_loginInProgress);
        // Once the chain has stopped, the login button can be used again.
        EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
    }
    // A token reply that does not parse stops the chain at its start.
    server.SetReply("POST", "/iam/oauth/token", PartyReply(200, R"({"access_token": "a")"));
    game.RequestLogin(false);
    Pass();
    EXPECT_FALSE(game.m_loginInProgress);
    EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
    // The wallet was never asked for, because the chain ended at the token.
    EXPECT_TRUE(game.m_walletResponse.IsEmpty());
}

TEST_F(OnlineParty, EveryFailedStepOfTheWayInSaysWhyOnTheLoginPanelAndGivesTheFormBack)
{
    const std::string recruits = R"({"recruits": [{"recruitKobitId": 3, "recruitName": "Ash"}]})";
    // The last field set to true makes the server not answer this request at all.
    const HttpReply silent {200, {}, "", true};
    const struct {
        const char* name;
        std::string method;
        std::string path;   // the step that fails
        HttpReply reply;
        bool newPlayer;     // the account answers 404: registration and recruitment come in between
        // The status text the login panel must draw once the chain has stopped.
        const char* line;
    } cases[] = {
        {"wallet", "GET", kPartyWalletPath, PartyReply(500, ""), false, "Server error (500)"},
        {"account", "GET", "/accounts/get_account", PartyReply(503, ""), false, "Server error (503)"},
        {"registration", "POST", "/accounts/register_account", silent, true, "Server did not answer"},
        {"account characters", "GET", "/accounts/get_account_characters", PartyReply(500, ""), false,
         "Server error (500)"},
        {"recruit options", "GET", "/accounts/get_recruit_characters", PartyReply(502, ""), true, "Server error (502)"},
        {"owned Kobits", "GET", kPartyOwnedPath, PartyReply(500, ""), false, "Server error (500)"},
        {"owned Kobits unreadable", "GET", kPartyOwnedPath, PartyReply(200, R"({"kobits": 1})"), false,
         "Bad reply from server"},
        {"inventory", "GET", "/inventory/inventory", PartyReply(500, ""), false, "Server error (500)"},
        {"inventory unreadable", "GET", "/inventory/inventory", PartyReply(200, "{"), false,
         "Bad reply from server"},
        {"equipment", "POST", "/inventory/get_equipment", PartyReply(504, ""), false, "Server error (504)"},
    };
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_menuCursor = -1;
    game.m_versionAccepted = true;
    // Each case sets the whole chain again, because the previous case overrode one of its steps.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A whole way in that works, but for the one step.
        server.SetReply("POST", "/iam/oauth/token",
                        PartyReply(200, R"({"access_token": "acc-1", "refresh_token": "r", "user_id": "uid-7"})"));
        server.SetReply("GET", kPartyWalletPath, PartyReply(200, R"({"address": "0xW"})"));
        server.SetReply("GET", "/accounts/get_account",
                        c.newPlayer ? PartyReply(404, "") : PartyReply(200, R"({"walletId": "0xW"})"));
        server.SetReply("POST", "/accounts/register_account", PartyReply(200, R"({"walletId": "0xW"})"));
        server.SetReply("GET", "/accounts/get_account_characters",
                        c.newPlayer ? PartyReply(404, "") : PartyReply(200, recruits));
        server.SetReply("GET", "/accounts/get_recruit_characters", PartyReply(200, R"({"recruits": []})"));
        server.SetReply("GET", kPartyOwnedPath, PartyReply(200, R"({"data": [{"kobitId": "17", "name": "Ember"}]})"));
        QuietInventory();
        // Overrides just the one step under test.
        server.SetReply(c.method, c.path, c.reply);
        // Short only where no answer comes: an answer on a busy machine may take a while.
        game.m_registerAccountResponse.m_timeoutMs = c.reply.silent ? 300 : 20000;
        // Panels are reset so that each case starts from the bare login form.
        game.SetLoadingPanelVisible(false);
        game.SetRecruitmentPanelVisible(false);
        game.SetLoginPanelVisible(true);
        const size_t equipmentBefore = Sent("POST", "/inventory/get_equipment").size();

        game.RequestLogin(false);
        Settle();
        // Back at the login form, the other panels gone, the main menu not entered.
        EXPECT_TRUE(game.m_loginFade.visible);
        EXPECT_FALSE(game.m_loadingFade.visible);
        EXPECT_FALSE(game.m_recruitmentFade.visible);
        EXPECT_EQ(game.m_menuCursor, -1);
        EXPECT_FALSE(game.m_loginInProgress);
        EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
        const std::set<std::string> texts = TitleTexts(game, &TeskGame::RenderLoginPanel);
        // The reason is drawn exactly once, beside the form's usual labels.
        EXPECT_EQ(texts.count(c.line), 1u);
        EXPECT_EQ(texts.count("Remember Account:"), 1u);
        if (c.path == "/inventory/inventory") {
            EXPECT_EQ(Sent("POST", "/inventory/get_equipment").size(), equipmentBefore) << "no equipment without the items";
        }
    }
    // The next try starts clean, and a whole way in ends at the main menu's loading end.
    server.SetReply("POST", "/inventory/get_equipment", PartyReply(200, "{}"));
    game.RequestLogin(false);
    // Starting the login clears the previous status.
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NONE);
    Settle();
    // The form is gone and the loading has ended.
    EXPECT_FALSE(game.m_loginFade.visible);
    EXPECT_FALSE(game.m_loadingFade.visible);
}

TEST_F(OnlineParty, A401AfterTheLoginEndsTheSessionBackAtTheLoginPanelWithAMessage)
{
    // The servers restarted after the token: every request with it is refused.
    server.SetReply("POST", "/iam/oauth/token",
                    PartyReply(200, R"({"access_token": "acc-1", "refresh_token": "ref-1", "user_id": "uid-7"})"));
    server.SetReply("GET", kPartyWalletPath, PartyReply(200, R"({"address": "0xW"})"));
    server.SetReply("GET", "/accounts/get_account", PartyReply(200, R"({"walletId": "0xW"})"));
    // Both requests that follow the account use the token and are refused with 401.
    server.SetReply("GET", "/accounts/get_account_characters", PartyReply(401, "Unauthorized"));
    server.SetReply("GET", kPartyOwnedPath, PartyReply(401, "Unauthorized"));
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_menuCursor = -1;
    game.RequestLogin(false);
    Settle();
    EXPECT_TRUE(game.m_loginFade.visible);
    EXPECT_FALSE(game.m_loadingFade.visible);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__SESSION_EXPIRED);
    EXPECT_EQ(TitleTexts(game, &TeskGame::RenderLoginPanel).count("Session expired"), 1u);
    EXPECT_FALSE(game.m_loginInProgress);
    EXPECT_EQ(game.FindGuiButton("LOGIN_LOGIN")->state, GUI_ELEMENT_STATE__NORMAL);
    // The access token is cleared when the session ends.
    EXPECT_TRUE(game.m_accessToken.empty());
    EXPECT_TRUE(game.m_refreshToken.empty()); // no refresh runs with a dead token
    // No recruits were made from the refused chain.
    EXPECT_TRUE(Roster(true).empty());

    // From the main menu (the wallet open): back to the title with the login form over it.
    game.m_accessToken = "acc-2";
    game.SetLoginPanelVisible(false);
    game.m_menuCursor = 2;
    game.SetMainMenuPanelVisible(true, false);
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    SetPanelFade(game.m_walletFade, true, 1.0f);
    server.SetReply("GET", "/lumexs/pending_claim", PartyReply(401, "Unauthorized"));
    game.RequestPendingClaim();
    // The pending-claim slot is not among those Pass waits on, so it is waited on here first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!game.m_pendingClaimResponse.IsReady() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(game.m_pendingClaimResponse.IsReady()) << "no pending-claim reply in time";
    // Applies the 401, which closes the menu and wallet and reopens the login page.
    Pass();
    EXPECT_TRUE(game.m_loginFade.visible);
    EXPECT_FALSE(game.m_walletFade.visible);
    EXPECT_EQ(game.m_menuCursor, -1);
    EXPECT_FALSE(PartyPageOpen(game, GUI_PAGE__MAIN_MENU));
    EXPECT_TRUE(PartyPageOpen(game, GUI_PAGE__LOGIN));
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__SESSION_EXPIRED);
    EXPECT_TRUE(game.m_accessToken.empty());

    // The account's own 401 is the account refused, as ever.
    game.m_accessToken = "acc-3";
    // A 401 on the account itself means the account was refused: the status is banned and the
    // token is kept.
    server.SetReply("GET", "/accounts/get_account", PartyReply(401, ""));
    game.RequestAccount();
    Pass();
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__BANNED);
    EXPECT_EQ(game.m_accessToken, "acc-3");
}

// A session that ends on the recruitment page (its confirm refused with 401) and a new login: the page
// opens with no row marked and CONFIRM disabled until three are marked again.
TEST_F(OnlineParty, TheRecruitmentPageOfANewLoginStartsWithNoRowMarked)
{
    server.SetReply("POST", "/iam/oauth/token",
                    PartyReply(200, R"({"access_token": "acc-1", "refresh_token": "ref-1", "user_id": "uid-7"})"));
    server.SetReply("GET", kPartyWalletPath, PartyReply(200, R"({"address": "0xW"})"));
    server.SetReply("GET", "/accounts/get_account", PartyReply(200, R"({"walletId": "0xW"})"));
    // No account characters, so the login opens the recruitment page.
    server.SetReply("GET", "/accounts/get_account_characters", PartyReply(404, ""));
    server.SetReply("GET", kPartyOwnedPath, PartyReply(200, R"({"data": []})"));
    QuietInventory();
    std::string options;
    for (int i = 0; i < 6; ++i) {
        options += (i ? "," : "") + std::string(R"({"kobitClass": )") + std::to_string(i) +
                   R"(, "kobitRace": 1, "kobitId": "opt-)" + std::to_string(i) + "\"}";
    }
    server.SetReply("GET", "/accounts/get_recruit_characters", PartyReply(200, "{\"recruits\": [" + options + "]}"));
    // Rows currently marked, in order.
    const auto marked = [this] {
        std::vector<int> rows;
        for (int i = 0; i < game.m_recruitOptionCount; ++i) {
            if (game.m_recruitOptionSelected[i]) {
                rows.push_back(i);
            }
        }
        return rows;
    };
    // -1 when the confirm button does not exist.
    const auto confirmState = [this] {
        const GuiButton* confirm = game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM");
        return confirm ? confirm->state : -1;
    };
    // Marks rows 0, 2 and 4 through the select action, one cursor position at a time.
    const auto markThree = [this] {
        for (int i : {0, 2, 4}) {
            game.m_menuCursor = i;
            game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
        }
    };
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_menuCursor = -1;
    game.RequestLogin(false);
    Settle();
    ASSERT_TRUE(game.m_recruitmentFade.visible);
    ASSERT_EQ(game.m_recruitOptionCount, 6);
    markThree();
    ASSERT_EQ(marked(), (std::vector<int> {0, 2, 4}));
    ASSERT_EQ(confirmState(), GUI_ELEMENT_STATE__NORMAL);

    // The servers restarted meanwhile: the confirm's update is refused and the session ends.
    server.SetReply("POST", "/accounts/update_recruit_characters", PartyReply(401, "Unauthorized"));
    server.SetReply("GET", kPartyOwnedPath, PartyReply(401, "Unauthorized"));
    // The confirm's update gets a 401, which ends the session.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    Settle();
    ASSERT_EQ(game.m_loginStatus, LOGIN_STATUS__SESSION_EXPIRED);
    ASSERT_TRUE(game.m_loginFade.visible);
    ASSERT_FALSE(game.m_recruitmentFade.visible);

    // Owned Kobits answer again for the new login; the account characters still give 404, so the
    // page opens once more.
    server.SetReply("GET", kPartyOwnedPath, PartyReply(200, R"({"data": []})"));
    game.RequestLogin(false);
    Settle();
    ASSERT_TRUE(game.m_recruitmentFade.visible);
    ASSERT_EQ(game.m_recruitOptionCount, 6);
    // No mark survives from the ended session.
    EXPECT_EQ(marked(), std::vector<int> {});
    EXPECT_EQ(confirmState(), GUI_ELEMENT_STATE__DISABLED);
    markThree();
    EXPECT_EQ(marked(), (std::vector<int> {0, 2, 4}));
    EXPECT_EQ(confirmState(), GUI_ELEMENT_STATE__NORMAL);
}
