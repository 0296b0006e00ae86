// The token wallet and the consumables against the loopback backend: the claim's share and its chain,
// the transaction pages, the balance reply and the claim button, the shop's price list and its rows, the
// buy that credits what it asked for, the use of a consumable in battle (only the player's own), and the
// class change.
#include "DrawnTexts.h"
#include "OnlineServicesFixture.h"

#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemType.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <GLFW/glfw3.h>

#include <set>

using nettest::BodyMembers;
using nettest::ParseBody;
using nettest::Reply;

namespace {

// Each helper acts on the fixture's game object, so the tests can mix them freely with the
// fixture's own request and button checks.
struct OnlineWallet : nettest::OnlineServicesFixture {
    // The wallet window showing the transactions page, as the transaction-history action leaves it.
    void ShowTransactions()
    {
        // Both flags are set before the page is built, so the transactions page is laid out for a
        // wallet that is already shown with its list open.
        game.m_transactionsOpen = true;
        game.m_walletFade.visible = true;
        game.BuildGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
    }

    // The lookup's result is dereferenced directly, so the id must name an item type the item
    // manager already knows, such as POTION or ETHER here.
    int Quantity(const char* id) { return game.m_itemManager->FindItemTypeById(id)->m_quantity; }

    // The texts the wallet panel (or the shop) draws now, each once.
    std::set<std::string> DrawnTexts(bool shop)
    {
        // The drawing runs inside nettest::DrawnTexts and comes back as a set, so a text drawn
        // twice still counts once; the tests rely on this when they compare count(...) with 1.
        return nettest::DrawnTexts(game, [this, shop] {
            if (shop) {
                game.RenderShopPanel(494.0f, 265.0f, 1.0f);
            } else {
                // The alpha is forced to 1 before drawing, so the details are drawn as they look
                // at the end of the wallet's fade, whatever fade state an earlier step left.
                game.m_walletFade.alpha = 1.0f;
                game.RenderWalletDetails();
            }
        });
    }

    // The shop row gets the same type, weapon and armor classes, quantity of 100 and icon path
    // pattern that ThePriceListFillsTheShop expects of rows built from a price-list reply, so
    // offered rows look like rows from the backend.
    Equipment* Offer(int type, const char* id, float cost)
    {
        return game.m_itemManager->AddShopEquipment(type, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, id, "", id,
                                                    std::string("equipment/icons/items/") + id + ".png", 100, cost);
    }
};

// There are two entries: one with a whole cost and no filepath, one with a fractional cost and a
// filepath. PriceListsThatAreRefusedOrUnsafe loads this list before each case, so every case
// starts from the shop POTION, ETHER.
const char* const kWalletPriceList =
    R"({"consumableCosts": [{"consumableId": "POTION", "cost": 5, "name": "Potion", "filepath": "",
                             "descriptions": "Restores health."},
                            {"consumableId": "ETHER", "cost": 12.5, "name": "Ether", "filepath": "items/ether.qbt",
                             "descriptions": "Restores magic."}]})";

} // namespace

// The share is taken from the balance. At 50 % of 12.5 the claim asks for 6.25, sent as the text
// "6.250000", and the 200 reply sets the balance to 6.25. At 100 % of 0 it asks for "0.000000",
// and the 500 reply leaves the balance at 0.
TEST_F(OnlineWallet, TheClaimSendsItsShareAndAsksForTheWalletWhateverItsAnswer)
{
    const struct {
        int percent;
        float balance;
        HttpReply reply;
        const char* amount;
        float balanceAfter;
    } cases[] = {
        {50, 12.5f, Reply(200, R"({"lumexBalance": 6.25})"), "6.250000", 6.25f},
        {100, 0.0f, Reply(500, ""), "0.000000", 0.0f},
    };
    // The follow-up balance request fails (503) and the pending claim answers 404, so the balance
    // checked after the first Pass comes only from the claim's reply.
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(503, ""));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        // Sent keeps every request from earlier iterations, so the checks below work on
        // differences from these counts.
        const size_t balancesBefore = Sent("GET", "/lumexs/lumex_balance").size();
        const size_t pendingBefore = Sent("GET", "/lumexs/pending_claim").size();
        ShowTransactions();
        // The share and balance are set after the popup opens and before the claim, so the claim
        // is built from these case values.
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS);
        game.m_tokenClaimPercent = c.percent;
        game.m_lumexBalance = c.balance;
        server.SetReply("POST", "/lumexs/claim_lumexs", c.reply);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS);
        // Refreshing waits for the claim's answer.
        EXPECT_EQ(ButtonState("REFRESH_TRANSACTIONS"), GUI_ELEMENT_STATE__DISABLED);
        // The button is laid out again while the claim waits, and must not be added a second time.
        EXPECT_EQ(ButtonCount("REFRESH_TRANSACTIONS"), 1);
        // After this Pass the claim's answer has been handled: the balance is taken from it or
        // kept, and refreshing is enabled again.
        Pass();
        EXPECT_FLOAT_EQ(game.m_lumexBalance, c.balanceAfter);
        EXPECT_EQ(ButtonState("REFRESH_TRANSACTIONS"), GUI_ELEMENT_STATE__NORMAL);
        Pass();   // the balance, then the pending claim
        Pass();
        // Exactly one balance request and one pending-claim request follow each claim, including
        // the claim answered with 500.
        EXPECT_EQ(Sent("GET", "/lumexs/lumex_balance").size() - balancesBefore, 1u);
        EXPECT_EQ(Sent("GET", "/lumexs/pending_claim").size() - pendingBefore, 1u);
        const auto claims = Sent("POST", "/lumexs/claim_lumexs");
        ASSERT_FALSE(claims.empty());
        const rapidjson::Document body = ParseBody(claims.back());
        // BodyMembers gives the members in order, so the body must hold userId then amount and
        // nothing else. The amount must be a JSON string, not a number.
        EXPECT_EQ(BodyMembers(body), (std::vector<std::string> {"userId", "amount"}));
        ASSERT_TRUE(body.HasMember("amount") && body["amount"].IsString()) << claims.back().body;
        EXPECT_STREQ(body["amount"].GetString(), c.amount);
        EXPECT_STREQ(body["userId"].GetString(), "kobitfan");
        // Closing here lets the next case's ShowTransactions start from a closed transaction view.
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__CLOSE_TRANSACTION);
    }
    // The log's request header starts with a line of 47 dashes.
    EXPECT_NE(Output().find(std::string(47, '-') + "\nClaiming LUMEX tokens.\nRequest url : "), std::string::npos);
}

// Pages are counted from 0 with 8 transactions each. Page 2 asks offset 16 (2 × 8), and the next
// page asks offset 24. A total of 40 transactions makes 5 pages, so a next page exists.
TEST_F(OnlineWallet, TransactionPagesAskTheirOffsetWithABody)
{
    server.SetReply("GET", "/lumexs/lumex_balance",
                    Reply(200, R"({"lumexBalance": 20, "numTotalTransactions": 40, "transactions": []})"));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    ShowTransactions();
    game.m_transactionsPage = 2;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__REFRESH_TRANSACTIONS);
    Settle();
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE);
    Settle();
    const auto asked = Sent("GET", "/lumexs/lumex_balance");
    ASSERT_EQ(asked.size(), 2u);
    // The paging goes in the query string, while the GET still carries a JSON body of "{ }".
    EXPECT_EQ(asked[0].target, "/lumexs/lumex_balance?userId=kobitfan&limit=8&offset=16");
    EXPECT_EQ(asked[1].target, "/lumexs/lumex_balance?userId=kobitfan&limit=8&offset=24");
    EXPECT_EQ(asked[0].body, "{ }");
    EXPECT_EQ(asked[0].headers.at("content-type"), "application/json");
    // The bearer token is the one the fixture's session holds.
    EXPECT_EQ(asked[0].headers.at("authorization"), "Bearer acc-1");
    EXPECT_EQ(Sent("GET", "/lumexs/pending_claim")[0].target, "/lumexs/pending_claim?userId=kobitfan");
    // The pending-claim GET is sent with no body at all, unlike the balance GET.
    EXPECT_EQ(Sent("GET", "/lumexs/pending_claim")[0].body, "");
    EXPECT_NE(Output().find("Getting LUMEX token balance from game back-end.\nRequest url : "), std::string::npos);

    // The wallet key while exploring starts again at the first page.
    game.m_gameMode = GAME_MODE__GAME;
    // Exploration mode makes L act as the wallet key, and pressing it resets the page to 0 before
    // the balance is asked.
    game.SetGameState(GAME_STATE__EXPLORATION);
    game.m_walletFade.alpha = 0.0f;
    game.OnKeyPress(GLFW_KEY_L, 0);
    Settle();
    EXPECT_EQ(game.m_transactionsPage, 0);
    EXPECT_EQ(Sent("GET", "/lumexs/lumex_balance").back().target,
              "/lumexs/lumex_balance?userId=kobitfan&limit=8&offset=0");
}

// The wallet key hides the wallet with its claim popup or transaction list open; once hidden, the
// popup's and the list's buttons are gone with their pages. Shown again, the wallet opens on its
// details alone: nothing is drawn whose controls are missing.
TEST_F(OnlineWallet, TheWalletKeyNeverBringsBackAPopupWithoutItsControls)
{
    // A claim answered with 200 is what leaves the transactions list open in the second case, so
    // both cases reach the hide with some wallet sub-page open.
    server.SetReply("GET", "/lumexs/lumex_balance",
                    Reply(200, R"({"lumexBalance": 30, "numTotalTransactions": 0, "transactions": []})"));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    server.SetReply("POST", "/lumexs/claim_lumexs", Reply(200, R"({"lumexBalance": 15})"));
    game.m_walletAddress = "0xW";
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__EXPLORATION);
    const struct {
        const char* name;
        std::vector<int> actions;   // what the player clicks in the wallet before hiding it
    } cases[] = {
        {"claim popup", {GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS}},
        {"transactions", {GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS, GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS}},
    };
    // The wallet's fade run to its end, in frames of 50 ms, and the frame after it (a hidden panel's
    // pages go then).
    auto fade = [this] {
        // The loop stops after at most 50 steps, 2.5 s of fade time, so a fade that never reaches
        // its duration cannot hold the test.
        for (int i = 0; i < 50 && game.m_walletFade.timer < game.m_walletFade.duration; ++i) {
            game.UpdatePanelFades(0.05f);
        }
        game.UpdatePanelFades(0.05f);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first press shows the wallet. The fade and Settle let its balance request finish
        // before the buttons are clicked.
        game.OnKeyPress(GLFW_KEY_L, 0);
        ASSERT_TRUE(game.m_walletFade.visible);
        fade();
        Settle();
        for (int action : c.actions) {
            game.RunGuiButtonAction(action);
            Settle();
        }
        // This guard makes sure each case really hides the wallet with a popup or list open.
        ASSERT_TRUE(game.m_claimPopupOpen || game.m_transactionsOpen);

        game.OnKeyPress(GLFW_KEY_L, 0);   // hides the wallet, popup and all
        EXPECT_FALSE(game.m_walletFade.visible);
        fade();
        EXPECT_FALSE(PageOpen(GUI_PAGE__WALLET_CLAIM_POPUP));
        EXPECT_FALSE(PageOpen(GUI_PAGE__WALLET_TRANSACTIONS));

        // Shown again, both flags must be clear and only the details' claim button may exist, with
        // no back button from the popup or the list.
        game.OnKeyPress(GLFW_KEY_L, 0);
        ASSERT_TRUE(game.m_walletFade.visible);
        fade();
        Settle();
        EXPECT_FALSE(game.m_claimPopupOpen);
        EXPECT_FALSE(game.m_transactionsOpen);
        EXPECT_EQ(ButtonCount("POPUP_LUMEX_CLAIM"), 1);
        EXPECT_EQ(ButtonCount("LUMEX_CLAIM_POPUP_BACK"), 0);
        EXPECT_EQ(ButtonCount("TRANSACTIONS_BACK"), 0);
        // The popup opened again comes with its controls.
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS);
        EXPECT_EQ(ButtonCount("LUMEX_CLAIM_POPUP_BACK"), 1);
        EXPECT_EQ(ButtonCount("LUMEX_CLAIM"), 1);
        // The claim popup brings both a button and a slider under the same name LUMEX_CLAIM.
        EXPECT_NE(game.FindGuiSlider("LUMEX_CLAIM"), nullptr);

        // Hiding the wallet at the end means the next case's first press shows it again.
        game.OnKeyPress(GLFW_KEY_L, 0);
        fade();
    }
}

// Only a 200 reply with a numeric lumexBalance is taken. It sets the balance and keeps the whole
// document. A 500 with the same body is ignored without a parse error. A balance given as text, a
// missing balance or a body that is not JSON each log one parse error and change nothing. The
// pending claim is asked for in all five cases.
TEST_F(OnlineWallet, TheBalanceReplyIsParsedOnceKeptWholeAndAlwaysAsksForThePendingClaim)
{
    const char* const valid =
        R"({"lumexBalance": 42.5, "numTotalTransactions": 3, "transactions": [{"transactionId": "t1"}]})";
    const struct {
        const char* name;
        HttpReply reply;
        float balance;     // starting from 7
        bool replaced;     // the transactions document is this reply's
        size_t errors;     // "Parse json error" entries
    } cases[] = {
        {"accepted", Reply(200, valid), 42.5f, true, 0},
        {"server fault", Reply(500, valid), 7.0f, false, 0},
        {"balance as text", Reply(200, R"({"lumexBalance": "42.5", "transactions": []})"), 7.0f, false, 1},
        {"balance missing", Reply(200, R"({"transactions": []})"), 7.0f, false, 1},
        {"not JSON", Reply(200, "{"), 7.0f, false, 1},
    };
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the balance to 7 and drops the document, so a non-null document can
        // only come from this case's reply.
        game.m_lumexBalance = 7.0f;
        game.m_transactionsDocument.reset();
        const size_t pendingBefore = Sent("GET", "/lumexs/pending_claim").size();
        const size_t errorsBefore = log.Count("Parse json error: ");
        server.SetReply("GET", "/lumexs/lumex_balance", c.reply);
        game.RequestLumexBalance(8, 0);
        // The first Pass handles the balance reply; the second, at the end of the case, the
        // pending-claim request that follows it.
        Pass();
        EXPECT_FLOAT_EQ(game.m_lumexBalance, c.balance);
        EXPECT_EQ(game.m_transactionsDocument != nullptr, c.replaced);
        if (c.replaced) {
            const rapidjson::Document& kept = *game.m_transactionsDocument;
            EXPECT_EQ(kept["numTotalTransactions"].GetInt(), 3);
            EXPECT_STREQ(kept["transactions"][0]["transactionId"].GetString(), "t1");
        }
        EXPECT_EQ(log.Count("Parse json error: ") - errorsBefore, c.errors);
        Pass();
        EXPECT_EQ(Sent("GET", "/lumexs/pending_claim").size() - pendingBefore, 1u);
    }
}

// The wallet opened by its key against a backend that can't be reached, and one that fails: the wallet
// and the shop say why in the login form's words instead of showing a balance of 0, and the claim stays
// unavailable. A balance read before stays shown beside the line, and the claim with it.
TEST_F(OnlineWallet, AFailedBalanceRequestSaysWhyAndShowsNoBalanceOfZero)
{
    // Nothing listens on the closed port, so the first case fails to connect, while the second
    // reaches the loopback server and gets 500. Each case maps to its own status line.
    testsupport::ClosedPort closed;
    const struct {
        const char* name;
        std::string backend;
        const char* line;
    } cases[] = {
        {"refused connection", closed.Url(), "Cannot reach the server"},
        {"server fault", server.BaseUrl(), "Server error (500)"},
    };
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(500, ""));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    game.m_walletAddress = "0xW";
    game.m_gameMode = GAME_MODE__GAME;
    game.SetGameState(GAME_STATE__EXPLORATION);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The backend address is switched on the running game for each case, with no new login.
        game.m_backendUrl = c.backend;
        game.OnKeyPress(GLFW_KEY_L, 0);
        ASSERT_TRUE(game.m_walletFade.visible);
        Settle();
        // Both panels are checked. No drawn text may contain "0.000", so no zero balance is shown
        // in the three-decimal format used for "30.000".
        for (bool shop : {false, true}) {
            const std::set<std::string> texts = DrawnTexts(shop);
            EXPECT_EQ(texts.count(c.line), 1u) << (shop ? "shop" : "wallet");
            for (const std::string& text : texts) {
                EXPECT_EQ(text.find("0.000"), std::string::npos) << (shop ? "shop: " : "wallet: ") << text;
            }
        }
        // The pending claim's answer (none pending, a wallet linked) does not offer a claim of nothing.
        EXPECT_EQ(ButtonState("POPUP_LUMEX_CLAIM"), GUI_ELEMENT_STATE__DISABLED);
        // The wallet is hidden and its alpha zeroed as if its fade had ended, so the next case's
        // key press shows it afresh.
        game.OnKeyPress(GLFW_KEY_L, 0);   // hides the wallet
        game.m_walletFade.alpha = 0.0f;
    }

    // Back on the loopback server, a balance of 30 clears the error line and enables the claim. A
    // later failing request brings the line back but keeps "30.000 LUMEXS" in the wallet and
    // "30.000" in the shop, and the claim stays enabled.
    game.m_backendUrl = server.BaseUrl();
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(200, R"({"lumexBalance": 30})"));
    game.OnKeyPress(GLFW_KEY_L, 0);
    Settle();
    EXPECT_EQ(DrawnTexts(false).count("Server error (500)"), 0u);
    EXPECT_EQ(ButtonState("POPUP_LUMEX_CLAIM"), GUI_ELEMENT_STATE__NORMAL);
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(500, ""));
    game.RequestLumexBalance(8, 0);
    Settle();
    const std::set<std::string> wallet = DrawnTexts(false);
    EXPECT_EQ(wallet.count("Server error (500)"), 1u);
    EXPECT_EQ(wallet.count("30.000 LUMEXS"), 1u);
    const std::set<std::string> shop = DrawnTexts(true);
    EXPECT_EQ(shop.count("Server error (500)"), 1u);
    EXPECT_EQ(shop.count("30.000"), 1u);
    EXPECT_EQ(ButtonState("POPUP_LUMEX_CLAIM"), GUI_ELEMENT_STATE__NORMAL);
}

// The claim button is enabled only with a linked wallet and nothing pending. A 500 on the pending
// claim counts as nothing pending: its claimAmount of 3.5 is ignored, and the amount becomes 0.
TEST_F(OnlineWallet, TheClaimButtonFollowsTheWalletAndThePendingClaim)
{
    const struct {
        const char* name;
        const char* wallet;
        HttpReply pending;
        int state;
        bool hasPending;
        float amount;
    } cases[] = {
        {"no wallet, nothing pending", "", Reply(404, ""), GUI_ELEMENT_STATE__DISABLED, false, 0.0f},
        {"wallet, nothing pending", "0xW", Reply(404, ""), GUI_ELEMENT_STATE__NORMAL, false, 0.0f},
        {"wallet, a claim pending", "0xW", Reply(200, R"({"claimAmount": 3.5})"), GUI_ELEMENT_STATE__DISABLED, true, 3.5f},
        {"wallet, server fault", "0xW", Reply(500, R"({"claimAmount": 3.5})"), GUI_ELEMENT_STATE__NORMAL, false, 0.0f},
    };
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(200, R"({"lumexBalance": 30})"));
    // The wallet as the wallet key shows it: its details page, a claim button disabled without a wallet.
    game.m_walletFade.visible = true;
    game.BuildGuiPage(GUI_PAGE__WALLET_DETAILS);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_walletAddress = c.wallet;
        // The flag is seeded with the opposite of the expected result and the amount with 9, so
        // each case shows the reply sets both values instead of leaving them as they were.
        game.m_hasPendingClaim = !c.hasPending;
        game.m_pendingClaimAmount = 9.0f;
        server.SetReply("GET", "/lumexs/pending_claim", c.pending);
        game.RequestLumexBalance(8, 0);
        Settle();
        // Every balance reply lays the details page out again, and the button must still appear
        // exactly once.
        EXPECT_EQ(ButtonCount("POPUP_LUMEX_CLAIM"), 1);   // laid out again, never twice
        EXPECT_EQ(ButtonState("POPUP_LUMEX_CLAIM"), c.state);
        EXPECT_EQ(game.m_hasPendingClaim, c.hasPending);
        EXPECT_FLOAT_EQ(game.m_pendingClaimAmount, c.amount);
    }
    // A hidden wallet gets no details page from the balance (the shop asks it too).
    game.RemoveGuiPage(GUI_PAGE__WALLET_DETAILS);
    game.m_walletFade.visible = false;
    game.RequestLumexBalance(8, 0);
    Settle();
    EXPECT_EQ(ButtonCount("POPUP_LUMEX_CLAIM"), 0);
    EXPECT_FLOAT_EQ(game.m_lumexBalance, 30.0f);
}

// Three rows are offered first, so the panel opened by the buy action has a third row,
// SHOP_ITEM_2. The reply lists two, and that stale third row must disappear when the panel is laid
// out again.
TEST_F(OnlineWallet, ThePriceListFillsTheShopAndLaysOutTheRowsOnlyWhileItShows)
{
    ItemManager& items = *game.m_itemManager;
    Offer(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, "OLD_A", 1.0f);
    Offer(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, "OLD_B", 1.0f);
    Offer(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, "OLD_C", 1.0f);
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(503, ""));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));
    server.SetReply("GET", "/inventory/get_consumables_config", Reply(200, kWalletPriceList));
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__BUY_CONSUMABLES);
    // Before Settle, the panel is still laid out from the three old rows.
    EXPECT_NE(game.FindGuiButton("SHOP_ITEM_2"), nullptr);   // the old list's third row
    Settle();

    ASSERT_EQ(items.m_shop.size(), 2u);
    const Equipment& potion = *items.m_shop[0];
    const Equipment& ether = *items.m_shop[1];
    EXPECT_EQ(potion.equipmentId, "POTION");
    EXPECT_EQ(potion.equipType, EQUIPMENT_TYPE__ONLINE_CONSUMABLE);
    EXPECT_EQ(potion.weaponClass, WEAPON_CLASS__ONLINE);
    EXPECT_EQ(potion.armorClass, ARMOR_CLASS__NOT_ARMOR);
    EXPECT_EQ(potion.quantity, 100);
    EXPECT_EQ(potion.displayName, "Potion");
    EXPECT_EQ(potion.equipmentImagePath, "equipment/icons/items/POTION.png");
    EXPECT_EQ(potion.displayDescription, "Restores health.");
    EXPECT_FLOAT_EQ(potion.currencyCost, 5.0f);
    EXPECT_EQ(ether.fileName, "items/ether.qbt");
    EXPECT_EQ(ether.equipmentImagePath, "equipment/icons/items/ETHER.png");
    EXPECT_FLOAT_EQ(ether.currencyCost, 12.5f);
    // Laid out afresh: two rows, no stale third, one close button.
    EXPECT_NE(game.FindGuiButton("SHOP_ITEM_1"), nullptr);
    EXPECT_EQ(game.FindGuiButton("SHOP_ITEM_2"), nullptr);
    EXPECT_EQ(ButtonCount("SHOP_CLOSE"), 1);
    // The consumables GET carries no body, unlike the balance GET.
    EXPECT_EQ(Sent("GET", "/inventory/get_consumables_config")[0].body, "");
    EXPECT_NE(Output().find("Getting consumables config.\nRequest url : "), std::string::npos);

    // Closed: a later price list fills the list but lays out no rows nobody sees.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE);
    // After the panel closes, the new reply still replaces the shop list (two rows again) but
    // builds no rows.
    game.RequestConsumablesConfig();
    Settle();
    EXPECT_FALSE(PageOpen(GUI_PAGE__SHOP_PANEL));
    EXPECT_EQ(game.FindGuiButton("SHOP_ITEM_0"), nullptr);
    EXPECT_EQ(items.m_shop.size(), 2u);
}

// In the first case, 7 of 9 entries are skipped one by one. These are an id with path characters,
// an id with a space, an id that is empty, an absolute filepath, a filepath with "..", a negative
// cost and a cost of 1e300, which is beyond float range. GOOD-1 and G_2 are kept, so a cost of 0
// and a relative filepath pass. One mistyped cost, or a missing list, instead rejects the whole
// reply with a parse error. A 500 keeps the shop quietly, and an empty list empties it.
TEST_F(OnlineWallet, PriceListsThatAreRefusedOrUnsafe)
{
    const struct {
        const char* name;
        HttpReply reply;
        std::vector<std::string> shop;   // ids after the reply, from POTION and ETHER
        size_t skipped;                  // "[ERROR] Consumable skipped" lines
        size_t errors;                   // "Parse json error" entries
    } cases[] = {
        {"unsafe entries", Reply(200, R"({"consumableCosts": [
             {"consumableId": "../../x", "cost": 1, "name": "a", "filepath": "", "descriptions": ""},
             {"consumableId": "GOOD-1", "cost": 1, "name": "b", "filepath": "", "descriptions": ""},
             {"consumableId": "A B", "cost": 1, "name": "c", "filepath": "", "descriptions": ""},
             {"consumableId": "C", "cost": 1, "name": "d", "filepath": "/etc/passwd", "descriptions": ""},
             {"consumableId": "D", "cost": 1, "name": "e", "filepath": "../up.qbt", "descriptions": ""},
             {"consumableId": "E", "cost": -2, "name": "f", "filepath": "", "descriptions": ""},
             {"consumableId": "F", "cost": 1e300, "name": "g", "filepath": "", "descriptions": ""},
             {"consumableId": "", "cost": 1, "name": "h", "filepath": "", "descriptions": ""},
             {"consumableId": "G_2", "cost": 0, "name": "i", "filepath": "a/b.qbt", "descriptions": ""}]})"),
         {"GOOD-1", "G_2"}, 7, 0},
        {"a mistyped cost", Reply(200, R"({"consumableCosts": [
             {"consumableId": "NEW", "cost": 1, "name": "a", "filepath": "", "descriptions": ""},
             {"consumableId": "NEWER", "cost": "1", "name": "b", "filepath": "", "descriptions": ""}]})"),
         {"POTION", "ETHER"}, 0, 1},
        {"no list", Reply(200, R"({"costs": []})"), {"POTION", "ETHER"}, 0, 1},
        {"refused", Reply(500, ""), {"POTION", "ETHER"}, 0, 0},
        {"empty list", Reply(200, R"({"consumableCosts": []})"), {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The known list is loaded before each case, so the shop starts as POTION, ETHER.
        server.SetReply("GET", "/inventory/get_consumables_config", Reply(200, kWalletPriceList));
        game.RequestConsumablesConfig();
        Pass();
        // Output and log are marked here, so only what this case's reply produced is counted.
        const size_t outBefore = Output().size();
        const size_t errorsBefore = log.Count("Parse json error: ");
        server.SetReply("GET", "/inventory/get_consumables_config", c.reply);
        game.RequestConsumablesConfig();
        Pass();
        std::vector<std::string> shop;
        for (const Equipment* e : game.m_itemManager->m_shop) {
            shop.push_back(e->equipmentId);
        }
        EXPECT_EQ(shop, c.shop);
        size_t skipped = 0;
        const std::string text = Output().substr(outBefore);
        // Each match restarts the search one character further on, so every "[ERROR] Consumable
        // skipped" line is counted once.
        for (size_t at = text.find("[ERROR] Consumable skipped"); at != std::string::npos;
             at = text.find("[ERROR] Consumable skipped", at + 1)) {
            ++skipped;
        }
        EXPECT_EQ(skipped, c.skipped);
        EXPECT_EQ(log.Count("Parse json error: ") - errorsBefore, c.errors);
    }
}

// The buy tab counts consumables only, skipping SWORD. With scroll offset 1 and cursor 0 the
// chosen row is index 1 of POTION, ETHER, which is ETHER.
TEST_F(OnlineWallet, ABuySendsTheRowsConsumableAndItsReplyCreditsWhatItAskedFor)
{
    // A hand item between the consumables: the buy tab counts consumables only.
    Offer(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, "POTION", 5.0f);
    Offer(EQUIPMENT_TYPE__WEAPON_RIGHT, "SWORD", 1.0f);
    Offer(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, "ETHER", 12.0f);
    // A balance of 100 covers both costs, 5 and 12, so the balance plays no part in whether a buy
    // is sent.
    game.m_lumexBalance = 100.0f;
    game.SetShopPanelVisible(true);
    game.m_shopTab = 0;
    game.BuildGuiPage(GUI_PAGE__SHOP_PANEL);
    const int potions = Quantity("POTION");
    const int ethers = Quantity("ETHER");
    // The balance is answered with 503; the test only checks whether it is asked.
    server.SetReply("GET", "/lumexs/lumex_balance", Reply(503, ""));
    server.SetReply("GET", "/lumexs/pending_claim", Reply(404, ""));

    // Refused: nothing changes and the wallet is not asked.
    server.SetReply("POST", "/inventory/update_consumable", Reply(400, R"({"error": "funds"})"));
    game.m_listScrollOffset = 1;
    game.m_menuCursor = 0;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
    ASSERT_EQ(game.m_shopItemId, "ETHER");
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP);
    Settle();
    EXPECT_EQ(Quantity("ETHER"), ethers);
    EXPECT_TRUE(Sent("GET", "/lumexs/lumex_balance").empty());

    // Accepted after the player has picked the potion meanwhile: the ether asked for is credited.
    server.SetReply("POST", "/inventory/update_consumable", Reply(200, "{}"));
    // ETHER is selected and confirmed while the scroll is still at 1. The selection then moves to
    // POTION before the reply is handled, and the reply still credits ETHER, the item named in the
    // request.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP);
    game.m_listScrollOffset = 0;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
    ASSERT_EQ(game.m_shopItemId, "POTION");
    Settle();
    EXPECT_EQ(Quantity("ETHER"), ethers + 1);
    EXPECT_EQ(Quantity("POTION"), potions);
    // Only the accepted buy is followed by a balance request; the refused one is not.
    EXPECT_EQ(Sent("GET", "/lumexs/lumex_balance").size(), 1u);

    const auto buys = Sent("POST", "/inventory/update_consumable");
    ASSERT_EQ(buys.size(), 2u);
    // buys[1] is the accepted request, and its quantity must be the integer 1.
    const rapidjson::Document body = ParseBody(buys[1]);
    EXPECT_EQ(BodyMembers(body), (std::vector<std::string> {"userId", "consumableId", "quantity"}));
    EXPECT_STREQ(body["consumableId"].GetString(), "ETHER");
    ASSERT_TRUE(body["quantity"].IsInt()) << buys[1].body;
    EXPECT_EQ(body["quantity"].GetInt(), 1);
    EXPECT_NE(Output().find("Buying consumable.\nRequest url : "), std::string::npos);

    // The identify tab's confirm buys nothing.
    game.m_shopTab = 1;
    // Tab 1 is the identify tab: its confirm logs an info line and sends no buy.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP);
    Settle();
    EXPECT_EQ(Sent("POST", "/inventory/update_consumable").size(), 2u);
    EXPECT_NE(Output().find("INFO: idenfiying item for: \n"), std::string::npos);
}

// Of the four actors only the non-computer party member spends. It goes from 3 potions to 2 and
// sends one use with quantity -1. Every actor, whoever it is, still drops its own uses from 2 to
// 1.
TEST_F(OnlineWallet, OnlyThePlayersOwnCharacterSpendsAndReportsItsConsumable)
{
    server.SetReply("POST", "/inventory/update_consumable", Reply(200, "{}"));
    Skill potion;
    potion.m_id = "POTION";
    potion.m_kind = kSkillKindItemUse;
    potion.m_itemType = 1;
    CharacterManager& manager = *game.m_characterManager;
    Player* member = MakeCharacter("member", 0, 17);
    manager.AddToPartyRoster(member);
    Player* played = MakeCharacter("played by the computer", 0, 18);
    manager.AddToPartyRoster(played);
    played->m_aiControlled = true;
    Player* enemy = MakeCharacter("enemy", 1, -1);
    manager.m_characters.push_back(enemy);
    Player* opponent = MakeCharacter("opponent", 1, 10005);
    manager.m_opponentRoster.push_back(opponent);
    opponent->m_aiControlled = false;

    const struct {
        const char* name;
        Player* actor;
        bool spends;
    } cases[] = {
        {"party member", member, true},
        {"computer-played party member", played, false},
        {"enemy", enemy, false},
        {"match opponent", opponent, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stock is reset to 3 for each case, so each case's expected 2 or 3 does not depend on
        // earlier cases.
        game.m_itemManager->FindItemTypeById("POTION")->m_quantity = 3;
        const size_t usesBefore = Sent("POST", "/inventory/update_consumable").size();
        manager.m_currentCharacter = c.actor;
        c.actor->m_selectedSkill = &potion;
        c.actor->m_itemUsesLeft = 2;
        game.FinishCarriedOutAction();
        Settle();
        // The pointer is cleared because potion is a local Skill, and the characters outlive this
        // loop.
        c.actor->m_selectedSkill = nullptr;
        EXPECT_EQ(c.actor->m_itemUsesLeft, 1);   // the character's own uses, whoever it is
        EXPECT_EQ(Quantity("POTION"), c.spends ? 2 : 3);
        EXPECT_EQ(Sent("POST", "/inventory/update_consumable").size() - usesBefore, c.spends ? 1u : 0u);
    }
    // The current character is cleared likewise once the cases are done.
    manager.m_currentCharacter = nullptr;
    const auto uses = Sent("POST", "/inventory/update_consumable");
    ASSERT_EQ(uses.size(), 1u);
    const rapidjson::Document body = ParseBody(uses[0]);
    EXPECT_STREQ(body["consumableId"].GetString(), "POTION");
    ASSERT_TRUE(body["quantity"].IsInt()) << uses[0].body;
    // A use is reported as a change of -1, while a buy sends +1.
    EXPECT_EQ(body["quantity"].GetInt(), -1);
    EXPECT_NE(Output().find(std::string(47, '-') + "\nUsing consumable - POTION\nRequest url : "), std::string::npos);
}

// Confirming changes the character's class to the target at once and sends one POST with integer
// kobitId 17 (the id given to MakeCharacter) and newClass 3.
TEST_F(OnlineWallet, AConfirmedClassChangeIsSentOnce)
{
    server.SetReply("POST", "/lumexs/class_change", Reply(200, "{}"));
    Player* kobit = MakeCharacter("kobit", 0, 17);
    game.m_characterManager->AddToPartyRoster(kobit);
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = kobit;
    game.m_classChangeTarget = 3;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__CLASS_CHANGE_CONFIRM_POPUP);
    Settle();
    EXPECT_EQ(kobit->m_class, 3);
    const auto changes = Sent("POST", "/lumexs/class_change");
    ASSERT_EQ(changes.size(), 1u);
    const rapidjson::Document body = ParseBody(changes[0]);
    EXPECT_EQ(BodyMembers(body), (std::vector<std::string> {"userId", "kobitId", "newClass"}));
    ASSERT_TRUE(body["kobitId"].IsInt() && body["newClass"].IsInt()) << changes[0].body;
    EXPECT_EQ(body["kobitId"].GetInt(), 17);
    EXPECT_EQ(body["newClass"].GetInt(), 3);
    EXPECT_NE(Output().find("Changing kobit class.\nRequest url : "), std::string::npos);
    // The roster pointer is cleared once the check is over, so the game holds no pointer to the
    // test's character.
    game.m_rosterCharacter = nullptr;
}
