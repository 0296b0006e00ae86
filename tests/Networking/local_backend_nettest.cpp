// The backend of local play, in-process, answering the game object's own requests: a newcomer's login,
// registration and recruits, the seeded party and inventory, the equipment round trip into the game
// server's team, the wallet, shop, standing and battle log, the refused requests (wrong password, used refresh token, bad body, no token, another
// user's data, unknown route) that change nothing, and the seeded ids found in the build's media.
#include "HttpServer.h"
#include "LocalBackend.h"
#include "LogCapture.h"
#include "OwnConfigMedia.h"
#include "ReplySlots.h"
#include "Networking/LoginStatus.h"
#include "Networking/MultiplayerConfig.h"
#include "Networking/base/HttpClient.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "characters/LumexBuddyDatabase.h"
#include "core/GameVersion.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "gui/screens/WalletRows.h"
#include "items/Equipment.h"
#include "items/EquipmentCatalogue.h"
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
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::ScopedChdir;
using testsupport::ScopedTempDir;

namespace {

LocalBackendOptions LocalAccounts()
{
    LocalBackendOptions options;
    options.accounts = {{"player1", "local-player-1"}, {"player2", "local-player-2"}};
    options.clientCredential = Settings::kDefaultClientCredential;
    options.servers = {{"local", "127.0.0.1", 50051}};
    return options;
}

// A game object on the login screen as Init leaves it, its backend and platform the local backend.
struct LocalBackendGame : testing::Test {
    LocalBackend backend {LocalAccounts()};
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
        SetGpuMode(GPU_MODE__OFF);
        std::srand(27);
        ASSERT_TRUE(backend.Start());
        MultiplayerConfig::GetInstance().m_urlClientBase = backend.BaseUrl();
        nettest::LinkBuildMediaWithOwnConfig(dir.Path());
        chdir = std::make_unique<ScopedChdir>(dir.Path());
        game.m_settings = &settings;
        game.InitLoginState(settings);
        game.m_backendUrl = backend.BaseUrl();
        game.m_onlineOnlyBuild = true;
        game.m_guiImageLoader = &images;
        game.m_lumexBuddyDatabase = new LumexBuddyDatabase();
        game.CreateCharacterManager();
        game.m_itemManager = new ItemManager();
        game.m_itemManager->m_guiImageLoader = &images;
        game.m_itemManager->RegisterItemTypes();
        game.BuildItemTables();
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_versionAccepted = true; // the login form is up only then
        game.SetLoginPanelVisible(true);
        testing::internal::CaptureStdout();
        capturing = true;
    }

    void TearDown() override
    {
        Output();
        out += testing::internal::GetCapturedStdout();
        capturing = false;
        if (HasFailure()) {
            std::cout << out;
        }
        backend.Stop();
        game.DestroyCharacterManager();
        delete game.m_itemManager;
        game.m_itemManager = nullptr;
        game.m_guiImageLoader = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    const std::string& Output()
    {
        if (capturing) {
            out += testing::internal::GetCapturedStdout();
            testing::internal::CaptureStdout();
        }
        return out;
    }

    std::vector<PendingRestResponse*> Slots() { return nettest::ReplySlots(game); }

    // Passes (the character manager making queued characters between them) until no request is left.
    void Settle()
    {
        for (int i = 0; i < 100; ++i) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            for (PendingRestResponse* slot : Slots()) {
                while (!slot->IsEmpty() && !slot->IsReady() && std::chrono::steady_clock::now() < deadline) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                ASSERT_TRUE(slot->IsEmpty() || slot->IsReady()) << "no reply in time";
            }
            game.ProcessOnlineResponses();
            game.m_characterManager->Update(0.125f);
            const auto slots = Slots();
            // The inventory waits for a pass that finds every owned Kobit made.
            const bool inventoryDue = game.m_kobitsReceived && !game.m_inventoryRequested;
            if (std::all_of(slots.begin(), slots.end(), [](const PendingRestResponse* s) { return s->IsEmpty(); }) &&
                game.m_characterManager->GetPendingRosterCount() == 0 && !inventoryDue) {
                return;
            }
        }
        ADD_FAILURE() << "the chain did not settle";
    }

    void LogIn(const std::string& user, const std::string& password)
    {
        game.m_username = user;
        game.m_password = password;
        game.RequestLogin(false);
        Settle();
    }

    std::vector<Player*> Roster(bool recruits) const
    {
        std::vector<Player*> found;
        for (Player* p : game.m_characterManager->m_partyRoster) {
            if (p->m_isRecruit == recruits) {
                found.push_back(p);
            }
        }
        return found;
    }

    int Quantity(const char* id) const
    {
        const ItemType* type = game.m_itemManager->FindItemTypeById(id);
        return type ? type->m_quantity : -1;
    }

    // The status of the last reply the console log shows.
    int LastStatus()
    {
        const std::string& text = Output();
        const size_t at = text.rfind("Response code : ");
        return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 16);
    }
};

TEST_F(LocalBackendGame, ANewcomerLogsInRecruitsAndHoldsTheSeededParty)
{
    game.m_versionAccepted = false;
    game.CheckGameVersion();
    Settle();
    EXPECT_TRUE(game.m_versionAccepted);

    LogIn("player1", "not-the-password");
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__INCORRECT_DETAILS);
    EXPECT_TRUE(game.m_accessToken.empty());

    // No account yet: registered, then the six options of the recruitment page.
    LogIn("player1", "local-player-1");
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NONE);
    EXPECT_FALSE(game.m_walletAddress.empty());
    ASSERT_EQ(game.m_recruitOptionCount, 6);
    EXPECT_TRUE(game.m_recruitmentFade.visible);
    EXPECT_TRUE(Roster(true).empty());

    for (int i : {0, 2, 4}) {
        game.m_recruitOptionSelected[i] = true;
    }
    game.RequestUpdateRecruits();
    Settle();
    EXPECT_FALSE(game.m_recruitmentFade.visible);
    ASSERT_EQ(Roster(true).size(), 3u);
    EXPECT_EQ(std::to_string(Roster(true)[2]->m_kobitIndex), game.m_recruitOptionKobitId[4]);
    EXPECT_EQ(Roster(false).size(), 3u);
    EXPECT_EQ(game.m_ownedKobitCount, 3);
    for (const Player* p : game.m_characterManager->m_partyRoster) {
        EXPECT_TRUE(p->GetLumexBuddyRecord()) << p->m_kobitIndex << " has no collection record";
    }

    // The seeded inventory: catalogue items, the unidentified item, consumables and the pet.
    ItemManager& items = *game.m_itemManager;
    for (const std::string& id : LocalBackend::SeededItemIds()) {
        if (id == "UNIDENTIFIED_ITEM") {
            ASSERT_EQ(items.m_onlineInventory.size(), 1u);
            EXPECT_EQ(items.m_onlineInventory[0]->equipmentId, id);
        } else {
            EXPECT_TRUE(items.FindInventoryEquipmentById(id)) << id;
        }
    }
    EXPECT_EQ(Quantity("POTION"), 3);
    EXPECT_EQ(Quantity("ETHER"), 1);
    EXPECT_EQ(items.m_petsOwned[10], 1); // the cat

    // A second login of the same account finds it registered and its recruits made once.
    LogIn("player1", "local-player-1");
    EXPECT_EQ(Roster(true).size(), 3u);
    EXPECT_FALSE(game.m_recruitmentFade.visible);
}

// Each row of the recruitment page shows a class by its name and its card; the recruit made from a
// marked row is of that class (the class its collection record gives it), and its card, by that class
// and the record's race, is the row's. Every row's card is one of its own class's. For each account.
struct LocalBackendRecruits : LocalBackendGame, testing::WithParamInterface<int> {};

TEST_P(LocalBackendRecruits, TheRecruitsAreTheClassesAndCardsTheirRowsShow)
{
    const int account = GetParam();
    game.LoadGuiImages();
    game.SetLoginPanelVisible(true);   // the images' loading resets the panels
    LogIn("player" + std::to_string(account), "local-player-" + std::to_string(account));
    ASSERT_EQ(game.m_recruitOptionCount, 6);
    int cards[6] = {};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const int rowClass = game.m_recruitOptionClass[i];
        ASSERT_GE(rowClass, 0);
        ASSERT_LT(rowClass, 20);
        cards[i] = game.GetClassIconImage(rowClass, game.m_recruitOptionRace[i], false);
        EXPECT_NE(cards[i], 0) << "a row without a card";
        const int* own = game.m_classIcons[rowClass];
        EXPECT_NE(std::find(own, own + 4, cards[i]), own + 4) << "the card of another class";
    }
    const std::vector<int> marked = account == 1 ? std::vector<int> {0, 2, 4} : std::vector<int> {1, 3, 5};
    for (int i : marked) {
        game.m_recruitOptionSelected[i] = true;
    }
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    Settle();
    EXPECT_FALSE(game.m_recruitmentFade.visible);
    const std::vector<Player*> recruits = Roster(true);
    ASSERT_EQ(recruits.size(), 3u);
    for (size_t k = 0; k < marked.size(); ++k) {
        const int i = marked[k];
        SCOPED_TRACE(i);
        const Player& recruit = *recruits[k];
        EXPECT_EQ(std::to_string(recruit.m_kobitIndex), game.m_recruitOptionKobitId[i]);
        EXPECT_EQ(recruit.GetClass(), game.m_recruitOptionClass[i]);
        const LumexBuddyRecord* record = recruit.GetLumexBuddyRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->m_race, game.m_recruitOptionRace[i]);
        EXPECT_EQ(game.GetClassIconImage(recruit.GetClass(), record->m_race, false), cards[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothAccounts, LocalBackendRecruits, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) { return "player" + std::to_string(info.param); });

TEST_F(LocalBackendGame, EquipmentLastSetComesBackAndGoesIntoTheTeam)
{
    LogIn("player1", "local-player-1");
    game.m_recruitOptionSelected[1] = game.m_recruitOptionSelected[3] = game.m_recruitOptionSelected[5] = true;
    game.RequestUpdateRecruits();
    Settle();
    ASSERT_EQ(Roster(false).size(), 3u);
    Player* owned = Roster(false)[0];
    Player* recruit = Roster(true)[1];
    owned->EquipByNames("", "", "HEAD_ALL_COMMON_BEANIE", "", "", "", "", true, true);
    recruit->EquipByNames("", "", "HEAD_ALL_COMMON_CAP", "", "", "", "", true, true);
    game.RequestSetEquipment();
    Settle();
    EXPECT_EQ(LastStatus(), 200);

    // Taken off in the game only: the next equipment reply puts them on again.
    owned->Unequip(EQUIPMENT_TYPE__EQUIP_HEAD, true);
    recruit->Unequip(EQUIPMENT_TYPE__EQUIP_HEAD, true);
    ASSERT_FALSE(owned->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD));
    game.RequestGetEquipment();
    Settle();
    ASSERT_TRUE(owned->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD));
    EXPECT_EQ(owned->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD)->equipmentId, "HEAD_ALL_COMMON_BEANIE");
    ASSERT_TRUE(recruit->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD));
    EXPECT_EQ(recruit->GetEquipment(EQUIPMENT_TYPE__EQUIP_HEAD)->equipmentId, "HEAD_ALL_COMMON_CAP");

    // The team the game server announces: the roster as the client holds it, with that equipment.
    const std::vector<LocalPartyMember> party = backend.Party("player1");
    ASSERT_EQ(party.size(), 6u);
    for (const LocalPartyMember& m : party) {
        const bool isOwned = m.kobitIndex == owned->m_kobitIndex && !m.isRecruit;
        const bool isRecruit = m.kobitIndex == recruit->m_kobitIndex && m.isRecruit;
        EXPECT_EQ(m.head, isOwned ? "HEAD_ALL_COMMON_BEANIE" : isRecruit ? "HEAD_ALL_COMMON_CAP" : "") << m.kobitIndex;
    }
    EXPECT_TRUE(backend.Party("nobody").empty());
}

TEST_F(LocalBackendGame, RefusedRequestsChangeNothing)
{
    LogIn("player2", "local-player-2");
    const std::string player2Token = game.m_accessToken;
    ASSERT_FALSE(player2Token.empty());

    // A refresh token is good once: the second use is refused and the tokens of the first stay.
    const std::string firstRefresh = game.m_refreshToken;
    game.RequestLogin(true);
    Settle();
    EXPECT_EQ(LastStatus(), 200);
    const std::string renewed = game.m_accessToken;
    EXPECT_NE(renewed, player2Token);
    game.m_refreshToken = firstRefresh;
    game.RequestLogin(true);
    Settle();
    EXPECT_EQ(LastStatus(), 400);
    EXPECT_EQ(game.m_accessToken, renewed);

    // player2's token on player1's inventory.
    game.m_username = "player1";
    game.RequestInventory();
    Settle();
    EXPECT_NE(Output().find("Response code : 403"), std::string::npos);
    game.m_username = "player2";

    // Straight requests: each refused with its status, and the account is as it was.
    const std::string base = backend.BaseUrl();
    const Networking::Http::Header bearer {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + renewed}};
    // Two of the recruits offered to player2 (after its three owned Kobits in the seeded list).
    const std::vector<int> seeded = LocalBackend::SeededKobitIndices(2);
    ASSERT_GE(seeded.size(), 15u);
    const int offered[2] = {seeded[12], seeded[13]};
    const struct {
        const char* name;
        bool post;
        std::string path;
        Networking::Http::Header header;
        std::string body;
        int status;
    } cases[] = {
        {"unparsable body", true, "/accounts/update_recruit_characters", bearer, "{\"userId\": \"player2\", ", 400},
        {"recruits not offered", true, "/accounts/update_recruit_characters", bearer,
         R"({"userId":"player2","recruit1Id":"1","recruit2Id":"2","recruit3Id":"3"})", 400},
        {"one recruit twice", true, "/accounts/update_recruit_characters", bearer,
         R"({"userId":"player2","recruit1Id":")" + std::to_string(offered[0]) + R"(","recruit2Id":")" +
             std::to_string(offered[0]) + R"(","recruit3Id":")" + std::to_string(offered[1]) + R"("})",
         400},
        {"no token", false, "/inventory/inventory?userId=player2", {}, "", 401},
        {"unknown token", false, "/inventory/inventory?userId=player2", {{"Authorization", "Bearer made-up"}}, "", 401},
        {"another user's wallet", false, "/nft/public/namespaces/Hollowmere/users/local-uid-1/nft/account", bearer, "",
         403},
        {"another user's equipment", true, "/inventory/set_equipment", bearer,
         R"({"userId":"player1","kobits":[],"recruits":[]})", 403},
        {"a Kobit not held", true, "/inventory/set_equipment", bearer,
         R"({"userId":"player2","kobits":[{"kobitId":"1000","leftHand":"","rightHand":"","head":"X","body":"",
             "hands":"","feet":"","accessory":"","pet":""}],"recruits":[]})", 400},
        {"unknown route", false, "/accounts/everything", bearer, "", 404},
        {"wrong client credential", true, "/iam/oauth/token",
         {{"Authorization", "Basic d3Jvbmc="}, {"Content-Type", "application/x-www-form-urlencoded"}},
         "grant_type=password&username=player2&password=local-player-2", 401},
        {"unknown grant", true, "/iam/oauth/token",
         {{"Authorization", Settings::kDefaultClientCredential}, {"Content-Type", "application/x-www-form-urlencoded"}},
         "grant_type=client_credentials", 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Networking::Http::Response r = c.post ? Networking::Http::Post(base + c.path, c.header, c.body)
                                                    : Networking::Http::Get(base + c.path, c.header);
        EXPECT_EQ(r.status_code, c.status) << r.text;
    }
    for (const LocalPartyMember& m : backend.Party("player2")) {
        EXPECT_FALSE(m.isRecruit) << "a refused update made a recruit";
        EXPECT_TRUE(m.head.empty());
    }
    EXPECT_EQ(backend.Party("player2").size(), 3u);
}

// The token wallet, the shop, the standing and the battle log, through the game's own requests.
TEST_F(LocalBackendGame, WalletShopStandingAndBattleLog)
{
    LogIn("player1", "local-player-1");
    game.m_recruitOptionSelected[0] = game.m_recruitOptionSelected[1] = game.m_recruitOptionSelected[2] = true;
    game.RequestUpdateRecruits();
    Settle();
    ASSERT_EQ(Quantity("POTION"), 3);

    // The price list, then one potion bought from the shop's first row: 25 - 5 leaves 20.
    game.RequestConsumablesConfig();
    Settle();
    game.m_shopTab = 0;
    game.m_listScrollOffset = 0;
    game.m_menuCursor = 0;
    ASSERT_TRUE(game.LookUpShopCursorRow().entry);
    ASSERT_EQ(game.LookUpShopCursorRow().entry->equipmentId, "POTION");
    game.RequestBuyConsumable();
    Settle();
    EXPECT_EQ(Quantity("POTION"), 4);
    EXPECT_FLOAT_EQ(game.m_lumexBalance, 20.0f);
    ASSERT_TRUE(game.m_transactionsDocument);
    const int before = (*game.m_transactionsDocument)["numTotalTransactions"].GetInt();
    EXPECT_EQ(before, 10);
    EXPECT_FALSE(game.m_hasPendingClaim); // claims are paid at once

    // A claim of 50 % of 20 sends "10.000000", leaves 10 and one more transaction.
    game.m_tokenClaimPercent = 50;
    game.RequestClaimLumex();
    Settle();
    EXPECT_NE(Output().find("\"amount\":\"10.000000\""), std::string::npos);
    EXPECT_FLOAT_EQ(game.m_lumexBalance, 10.0f);
    ASSERT_TRUE(game.m_transactionsDocument);
    EXPECT_EQ((*game.m_transactionsDocument)["numTotalTransactions"].GetInt(), before + 1);
    // Newest first, each of a type of the wallet's table (a word and an icon of its own), a spending
    // sent as the amount spent: the claim, the potion, then the seeded rewards.
    {
        const rapidjson::Value& rows = (*game.m_transactionsDocument)["transactions"];
        ASSERT_GE(rows.Size(), 3u);
        const struct {
            const char* type;
            double amount;
            const char* shown;
        } newest[] = {{"withdraw", 10.0, "WITHDRAW"}, {"buy_consumable", 5.0, "PURCHASE"}, {"battleWon", 5.0, "BATTLE WON"}};
        for (rapidjson::SizeType i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const std::string type = rows[i]["transactionType"].GetString();
            EXPECT_EQ(type, newest[i].type);
            EXPECT_DOUBLE_EQ(rows[i]["transactionAmount"].GetDouble(), newest[i].amount);
            EXPECT_EQ(GetTransactionTypeLook(type).text, newest[i].shown);
            EXPECT_NE(GetTransactionTypeLook(type).icon, TRANSACTION_ICON__UNKNOWN);
            EXPECT_EQ(std::string(rows[i]["transactionId"].GetString()).size(), 24u);
        }
    }

    // Over the balance: refused, the balance stays.
    game.m_tokenClaimPercent = 100;
    game.m_lumexBalance = 1000.0f; // what a stale screen would claim
    game.RequestClaimLumex();
    Settle();
    EXPECT_NE(Output().find("Response code : 400"), std::string::npos);
    EXPECT_FLOAT_EQ(game.m_lumexBalance, 10.0f);

    // The standing: rank, the leaderboard page with names, statistics, no time-out.
    game.m_draftArena = false;
    game.RequestPlayerRanking();
    game.RequestPlayerTimeouts();
    Settle();
    EXPECT_EQ(game.m_rank, 1);
    EXPECT_EQ(game.m_leaderboardCount, 2);
    EXPECT_EQ(game.m_leaderboardNames[0], "player1");
    EXPECT_EQ(game.m_leaderboardNames[1], "player2");
    EXPECT_EQ(game.m_totalUsers, 2);
    EXPECT_EQ(game.m_numWins, 3);
    EXPECT_FALSE(game.m_hasTimeout);

    // The battle log's pages: seven battles on map2, six to a page.
    const auto page0 = TeskGame::FetchBattleHistoryPage(backend.BaseUrl(), 0, 5000);
    ASSERT_TRUE(page0 && page0->IsObject());
    EXPECT_EQ((*page0)["battleHistory"].Size(), 6u);
    EXPECT_EQ((*page0)["totalCount"].GetInt(), 7);
    const auto page1 = TeskGame::FetchBattleHistoryPage(backend.BaseUrl(), 1, 5000);
    ASSERT_TRUE(page1 && page1->IsObject());
    EXPECT_EQ((*page1)["battleHistory"].Size(), 1u);
}

// The version route answers without a token, the history pages hold the seven battles of map2, and the
// server list names the game server.
TEST(LocalBackend, OpenRoutes)
{
    LocalBackend backend(LocalAccounts());
    const struct {
        std::string target;
        int status;
        std::string inBody;
    } cases[] = {
        {"/orvane_version", 200, "\"gameVersion\":\"" + std::string(kOrvaneVersion) + "\""},
        {"/servers", 200, R"({"servers":[{"region":"local","ip":"127.0.0.1","port":50051}]})"},
        {"/kobits_search?page=0", 200, "\"totalCount\":7"},
        {"/kobits_search?page=x", 400, "page"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        HttpRequestRecord request;
        request.method = "GET";
        request.target = c.target;
        request.path = c.target.substr(0, c.target.find('?'));
        const HttpReply reply = backend.Handle(request);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_NE(reply.body.find(c.inBody), std::string::npos) << reply.body;
    }
    for (const auto& [page, battles] : {std::pair {0, 6}, std::pair {1, 1}, std::pair {2, 0}}) {
        HttpRequestRecord request;
        request.method = "GET";
        request.target = "/kobits_search?page=" + std::to_string(page);
        request.path = "/kobits_search";
        rapidjson::Document document;
        document.Parse(backend.Handle(request).body.c_str());
        ASSERT_TRUE(document.IsObject());
        EXPECT_EQ(document["battleHistory"].Size(), static_cast<rapidjson::SizeType>(battles)) << page;
        for (const auto& battle : document["battleHistory"].GetArray()) {
            EXPECT_STREQ(battle["mapName"].GetString(), "map2");
        }
    }
}

// Every id the accounts are seeded with names something in the build's media.
TEST(LocalBackend, SeededIdsExistInTheBuildsMedia)
{
    const std::filesystem::path media = testsupport::BuildDir() + "/media";
    for (const std::string& id : LocalBackend::SeededItemIds()) {
        if (id == "UNIDENTIFIED_ITEM") {
            continue; // an online-only item: its picture is checked below
        }
        const auto catalogue = EquipmentCatalogue();
        EXPECT_TRUE(std::any_of(catalogue.begin(), catalogue.end(),
                                [&id](const EquipmentCatalogueEntry& e) { return id == e.equipmentId; }))
            << id;
    }
    EXPECT_TRUE(std::filesystem::exists(media / "images/shop/UNIDENTIFIED_ITEM.png"));
    for (const std::string& id : LocalBackend::SeededConsumableIds()) {
        EXPECT_TRUE(std::filesystem::exists(media / ("images/equipment/icons/items/" + id + ".png"))) << id;
    }
    for (int index : LocalBackend::SeededKobitIndices(2)) {
        EXPECT_TRUE(std::filesystem::exists(media / ("assets/lumexbuddies_single/" + std::to_string(index)))) << index;
    }
    EXPECT_TRUE(std::filesystem::is_directory(media / "maps" / LocalBackend::MapName()));
}

} // namespace
