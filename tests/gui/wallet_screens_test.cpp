// The wallet badge, panel, claim popup and transaction list on the recording canvas, and the row
// reading they share: what a row shows for each transaction type and for replies that lack parts.
#include "MenuScreensFixture.h"

#include "gui/GuiEnums.h"
#include "gui/screens/WalletRows.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

// Renders the wallet badge, the details panel, the claim popup and the transaction list through
// the game's render methods, and checks texts, colours and rectangles on the recording canvas. It
// then tests the row helpers ReadTransactionRow, ShortenTransactionId and FormatTransactionDate
// directly. The fixture opens the wallet fade. SetReply parses a JSON reply into a shared document
// that the game reads on its next render, and Reply builds such a reply from a claimed total and a
// number of listed rows. Row panels are counted by their background image, so RowCount is the
// number of rows drawn in a frame.
struct WalletScreen : MenuScreensFixture {
    WalletScreen() { game.m_walletFade.alpha = 1.0f; }

    void SetReply(const std::string& json)
    {
        // The game holds the parsed document through a shared pointer, so the reply outlives this
        // call.
        auto document = std::make_shared<rapidjson::Document>();
        document->Parse(json.c_str());
        // An ASSERT here returns from SetReply only. The failure is recorded, but the game keeps
        // the previous document.
        ASSERT_FALSE(document->HasParseError()) << json;
        game.m_transactionsDocument = document;
    }
    // A reply of total transactions whose list holds listed rows of the given type and id.
    static std::string Reply(int total, int listed, const std::string& type = "battleWon",
                             const std::string& id = "abcdefghij123456")
    {
        // Each row's end balance is its index plus .25, so the row at index 7 ends at 7.25. Every
        // row has the amount 2.5 and the same id and type.
        std::string rows;
        for (int i = 0; i < listed; ++i) {
            // A comma goes before every row but the first, so the array stays valid; listing 0
            // rows gives an empty array.
            rows += std::string(i ? "," : "") + "{\"transactionId\":\"" + id + "\",\"transactionAmount\":2.5," +
                    "\"startBalance\":1,\"endBalance\":" + std::to_string(i) + ".25,\"transactionType\":\"" + type +
                    "\",\"transactionDate\":\"2022-04-27T10:11:12.345Z\",\"transactionDetails\":\"\"}";
        }
        // The claimed total does not depend on the rows listed, so a reply can claim 17
        // transactions while holding one row or twelve.
        return "{\"lumexBalance\":19.9,\"numTotalTransactions\":" + std::to_string(total) +
               ",\"transactions\":[" + rows + "]}";
    }
    size_t RowCount() const { return ImageCalls(game.m_transactionPanelBackground).size(); }
};

TEST_F(WalletScreen, BadgeSlidesInFromBeyondTheRightEdge)
{
    const struct {
        float alpha;
        float x;
    } cases[] = {{0.0f, W + 20.0f}, {0.5f, W - 230.0f}, {1.0f, W - 480.0f}};
    // The badge moves linearly with its fade, x = W + 20 - 500 × alpha, so half faded gives W -
    // 230. The image's own alpha stays 1 throughout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        NewFrame();
        game.m_walletBadgeFade.alpha = c.alpha;
        game.RenderWalletBadge();
        ExpectRect(ImageCall(game.m_walletBackground), c.x, 15.0f, 450.0f, 100.0f);
        EXPECT_FLOAT_EQ(ImageCall(game.m_walletBackground)->alpha, 1.0f);
    }
    // With no address set, the badge shows the no-wallet line.
    EXPECT_TRUE(HasText("No linked Wallet."));
    NewFrame();
    game.m_walletAddress = "0x12%s%n";   // a server text is shown as it is
    game.RenderWalletBadge();
    EXPECT_TRUE(HasText("0x12%s%n"));
    EXPECT_FALSE(HasText("No linked Wallet."));
}

TEST_F(WalletScreen, PanelShowsTheBalanceAndAPendingClaimInRed)
{
    game.m_lumexBalance = 19.9f;
    // The balance is printed with three decimals: 19.9 gives 19.900.
    game.RenderWalletDetails();
    EXPECT_TRUE(HasText("19.900 LUMEXS"));
    EXPECT_TRUE(HasText("No linked Wallet."));
    EXPECT_FALSE(HasText("-5.000 pending"));
    ExpectRect(ImageCall(game.m_walletDetailsCompactBackground), W - 480.0f, 15.0f, 450.0f, 170.0f);

    NewFrame();
    // A pending claim adds its amount, negated and with three decimals, in red.
    game.m_hasPendingClaim = true;
    game.m_pendingClaimAmount = 5.0f;
    game.RenderWalletDetails();
    ASSERT_TRUE(HasText("-5.000 pending"));
    ExpectRgb(TextCall("-5.000 pending")->colour, 0.75f, 0.1f, 0.05f);

    // Closed, nothing shows.
    NewFrame();
    game.m_walletFade.alpha = 0.0f;
    game.RenderWalletDetails();
    // A zero fade draws nothing at all, not even the background.
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST_F(WalletScreen, ClaimPopupShowsTheShareOfTheBalance)
{
    game.m_lumexBalance = 19.9f;
    game.m_claimPopupOpen = true;
    const struct {
        int percent;
        const char* amount;
        const char* shown;
    } cases[] = {{50, "9.950 LUMEXS", "50%"}, {51, "10.149 LUMEXS", "51%"}, {0, "0.000 LUMEXS", "0%"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        NewFrame();
        // The slider point's x is W/2 - 151 + trunc(percent × 3.02) - 15. At 50% that is
        // trunc(151), giving W/2 - 15; at 51% it is trunc(154.02) = 154.
        game.m_tokenClaimPercent = c.percent;
        game.RenderWalletDetails();
        EXPECT_TRUE(HasText(c.amount));
        EXPECT_TRUE(HasText(c.shown));
        // The slider is the options menu's, never disabled.
        EXPECT_NEAR(ImageCall(game.m_sliderPoint)->x, W / 2.0f - 151.0f + std::trunc(c.percent * 3.02f) - 15.0f,
                    0.01f);
    }
    // The popup is 450 × 500 and centred on the canvas.
    ExpectRect(ImageCall(game.m_walletClaimPopupBackground), W / 2.0f - 225.0f, H / 2.0f - 250.0f, 450.0f, 500.0f);
    EXPECT_EQ(ImageCall(game.m_sliderPointDisabled), nullptr);
}

TEST_F(WalletScreen, PageLineAndRowsFollowTheCount)
{
    game.m_transactionsOpen = true;
    const struct {
        int total;
        int listed;
        int perPage;
        int page;
        const char* line;
        size_t rows;
    } cases[] = {
        {17, 8, 8, 0, "Page 1 of 3", 8u}, {17, 1, 8, 2, "Page 3 of 3", 1u}, {0, 3, 8, 0, "Page 0 of 0", 0u},
        {8, 8, 8, 0, "Page 1 of 1", 8u},  {17, 12, 8, 0, "Page 1 of 3", 8u}, // a longer list is cut at the page
        {17, 8, 0, 0, "Page 0 of 0", 0u}, {17, 8, -3, 0, "Page 0 of 0", 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << " " << c.listed << " " << c.perPage);
        NewFrame();
        SetReply(Reply(c.total, c.listed));
        game.m_transactionsPerPage = c.perPage;
        game.m_transactionsPage = c.page;
        game.RenderWalletDetails();
        EXPECT_TRUE(HasText(c.line));
        EXPECT_EQ(RowCount(), c.rows);
    }
    // Puts the per-page count back to 8 after the non-positive cases.
    game.m_transactionsPerPage = 8;
}

TEST_F(WalletScreen, RowsStandFiftyFourPixelsApart)
{
    game.m_transactionsOpen = true;
    SetReply(Reply(17, 8));
    game.RenderWalletDetails();
    const auto panels = ImageCalls(game.m_transactionPanelBackground);
    ASSERT_EQ(panels.size(), 8u);
    for (size_t i = 0; i < panels.size(); ++i) {
        // Rows are 50 px high and 54 px apart, so 4 px lie between them, starting at H/2 - 200.
        ExpectRect(panels[i], W / 2.0f - 385.0f, H / 2.0f - 200.0f + 54.0f * static_cast<float>(i), 770.0f, 50.0f);
    }
    for (const char* head : {"DATE", "TYPE", "AMOUNT", "BALANCE"}) {
        EXPECT_TRUE(HasText(head)) << head;
    }
    // The last row's end balance of 7.25, printed with three decimals.
    EXPECT_TRUE(HasText("7.250"));
}

TEST_F(WalletScreen, RepliesThatAreNoObjectShowTheErrorAndNoRows)
{
    game.m_transactionsOpen = true;
    // Each of these replies parses but is not an object. The error lines show, with no page line
    // and no rows.
    for (const char* json : {"[1, 2]", "\"busy\"", "17"}) {
        SCOPED_TRACE(json);
        NewFrame();
        SetReply(json);
        game.RenderWalletDetails();
        EXPECT_TRUE(HasText("Error occured while fetching wallet transactions."));
        EXPECT_TRUE(HasText("Please try again later."));
        EXPECT_EQ(RowCount(), 0u);
        EXPECT_FALSE(HasText("Page 0 of 0"));
    }
    // No reply yet: background and heads only.
    NewFrame();
    // With no document yet, only the background and column heads are drawn, without the error
    // lines.
    game.m_transactionsDocument.reset();
    game.RenderWalletDetails();
    EXPECT_NE(ImageCall(game.m_walletTransactionsBackground), nullptr);
    EXPECT_TRUE(HasText("DATE"));
    EXPECT_FALSE(HasText("Please try again later."));
}

TEST_F(WalletScreen, EachTypeShowsItsTextIconIdAndAmount)
{
    // Owns an item with the id sword_won, so its image can serve as a row icon.
    Equipment* won = Own(EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 0, "sword_won", 1);
    ASSERT_NE(won, nullptr);
    const int wonImage = items.FindEquipmentById("sword_won")->imageId;
    ASSERT_NE(wonImage, 0);
    const float red[3] = {0.75f, 0.1f, 0.05f};
    const float green[3] = {0.106f, 0.51f, 0.157f};
    const float dark[3] = {0.506f, 0.322f, 0.251f};
    const struct {
        const char* type;
        const char* id;
        const char* details;
        const char* text;
        int icon;
        const char* second;
        const char* amount;
        const float* colour;
    } cases[] = {
        {"withdraw", "abcdefghij123456", "", "WITHDRAW", game.m_iconWithdraw, "abcdef....123456", "-12.500", red},
        {"withdraw", "abc", "", "WITHDRAW", game.m_iconWithdraw, "abc", "-12.500", red},
        {"battleWon", "abcdefghij123456", "", "BATTLE WON", game.m_iconBattleWon, "abcdef....123456", "12.500", green},
        {"classChange", "abcdefghij123456", "", "CLASS CHANGE", game.m_iconClassChange, "abcdefghij123456", "-12.500",
         red},
        {"wonNFTItem", "abcdefghij123456", "no_such_item", "WON NFT ITEM", game.m_iconBattleWon, "abcdef....123456",
         "---", green},
        {"wonNFTItem", "abcdefghij123456", "sword_won", "WON NFT ITEM", wonImage, "abcdef....123456", "---", green},
        {"buy_consumable", "p1", "", "PURCHASE", game.m_iconPurchase, "p1", "-12.500", red},
        {"renameKobit", "r1", "", "RENAME", game.m_iconRenameKobit, "r1", "-12.500", red},
        {"repairItem", "r2", "", "REPAIR", game.m_iconRepair, "r2", "-12.500", red},
        {"identifyItem", "r3", "", "IDENTIFY", game.m_iconIdentify, "r3", "-12.500", red},
        {"gift", "g1", "", "gift", game.m_iconUnknown, "g1", "12.500", dark},
        {"withdrawal", "g2", "", "withdrawal", game.m_iconUnknown, "g2", "12.500", dark},
    };
    const float x = 200.0f;
    const float y = 400.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id);
        NewFrame();
        // The row gets the raw timestamp, type, id, details, an amount of 12.5 and an end balance
        // of 3. The timestamp is shown cut to the second with its T replaced by a space, and the
        // end balance with three decimals.
        game.RenderTransactionRow(x, y, 1.0f, "2022-04-27T10:11:12.345Z", c.type, c.id, c.details, 12.5f, 3.0f);
        EXPECT_TRUE(HasText(c.text));
        EXPECT_TRUE(HasText(c.second));
        EXPECT_TRUE(HasText("2022-04-27 10:11:12"));
        EXPECT_TRUE(HasText("3.000"));
        // The icon box is 36 px square at x + 260 and H - y - 18, which for a y of 400 is H - 418.
        ExpectRect(ImageCall(c.icon), x + 260.0f, H - y - 18.0f, 36.0f, 36.0f);
        const GuiDrawCall* amount = TextCall(c.amount);
        ASSERT_NE(amount, nullptr);
        ExpectRgb(amount->colour, c.colour[0], c.colour[1], c.colour[2]);
    }
}

// ReadTransactionRow takes a member only when it is present with the expected type, and leaves the
// field empty or zero otherwise. A numeric id, a string amount, a null date and a missing end
// balance all give defaults, and a value that is not an object gives an empty row.
TEST(WalletRows, ReadingTakesOnlyWellTypedMembers)
{
    rapidjson::Document d;
    d.Parse(R"([{"transactionId":7,"transactionAmount":"5","endBalance":2.5,"transactionType":"gift",
                 "transactionDate":null},
                {"transactionId":"x","transactionAmount":-1.5,"transactionDetails":"sword"},
                "not an object"])");
    ASSERT_TRUE(d.IsArray());
    const TransactionRowData a = ReadTransactionRow(d[0]);
    EXPECT_EQ(a.id, "");
    EXPECT_EQ(a.amount, 0.0f);
    EXPECT_EQ(a.endBalance, 2.5f);
    EXPECT_EQ(a.type, "gift");
    EXPECT_EQ(a.date, "");
    const TransactionRowData b = ReadTransactionRow(d[1]);
    EXPECT_EQ(b.id, "x");
    EXPECT_EQ(b.amount, -1.5f);
    EXPECT_EQ(b.details, "sword");
    EXPECT_EQ(b.endBalance, 0.0f);
    const TransactionRowData c = ReadTransactionRow(d[2]);
    EXPECT_EQ(c.type, "");
    EXPECT_EQ(c.amount, 0.0f);
}

TEST(WalletRows, CutsNeverReachPastTheText)
{
    const struct {
        const char* in;
        const char* id;
        const char* date;
    } cases[] = {
        {"abcdefghij123456", "abcdef....123456", "abcdefghij 23456"},
        {"2022-04-27T10:11:12.345Z", "2022-0....2.345Z", "2022-04-27 10:11:12"},
        {"2022-04-27T10:11:12Z", "2022-0....11:12Z", "2022-04-27 10:11:12"},
        {"2022-04-27T", "2022-0....04-27T", "2022-04-27 "},
        {"2022-04-27", "2022-0....-04-27", "2022-04-27"},
        {"abcdef", "abcdef....abcdef", "abcdef"},
        {"abcde", "abcde", "abcde"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ShortenTransactionId(c.in), c.id);
        EXPECT_EQ(FormatTransactionDate(c.in), c.date);
    }
}
