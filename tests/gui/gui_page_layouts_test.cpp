// The page layouts of the front end and the online pages: what a build registers, where, with which
// images and panel, and how data-driven rows and page buttons follow the window and the replies.
#include "GuiTestSupport.h"

#include "items/ItemEnums.h"
#include "items/ItemManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Expected x, y, w and h of a button, compared field by field.
struct Rect {
    float x, y, w, h;
};

struct PageLayouts : GuiFixture {
    // The names of the buttons registered for a page, in registration order.
    std::vector<std::string> Names(int page) const
    {
        // Walks m_buttons across all pages and keeps one page's buttons, so the names come back in
        // registration order.
        std::vector<std::string> out;
        for (const auto& b : game.m_buttons) {
            if (b->page == page) {
                out.push_back(b->name);
            }
        }
        return out;
    }

    // Looks a button up by name alone, across every page.
    bool Has(const std::string& name) { return game.FindGuiButton(name) != nullptr; }

    void ExpectRect(const std::string& name, Rect r)
    {
        SCOPED_TRACE(name);
        const GuiButton* b = game.FindGuiButton(name);
        ASSERT_NE(b, nullptr);
        // EXPECT_FLOAT_EQ allows a few ULPs, so computed values such as W / 2 - 70 compare equal.
        EXPECT_FLOAT_EQ(b->x, r.x);
        EXPECT_FLOAT_EQ(b->y, r.y);
        EXPECT_FLOAT_EQ(b->w, r.w);
        EXPECT_FLOAT_EQ(b->h, r.h);
    }

    // The document is returned even when Parse fails; the "not json" transaction case relies on
    // this.
    static std::shared_ptr<rapidjson::Document> Json(const std::string& text)
    {
        auto doc = std::make_shared<rapidjson::Document>();
        doc->Parse(text.c_str());
        return doc;
    }

    // A battle-history page of rows rows and the given total.
    static std::shared_ptr<rapidjson::Document> History(int rows, int total)
    {
        // Builds {"battleHistory":[{"battleName":"b"},...],"totalCount":N}; History(2, 7) gives
        // two rows and a total of 7.
        std::string text = "{\"battleHistory\":[";
        for (int i = 0; i < rows; ++i) {
            text += (i ? "," : "") + std::string("{\"battleName\":\"b\"}");
        }
        return Json(text + "],\"totalCount\":" + std::to_string(total) + "}");
    }

    // Removes the page first, so a build after a data change starts from none of that page's
    // buttons.
    void Rebuild(int page)
    {
        game.RemoveGuiPage(page);
        game.BuildGuiPage(page);
    }
};

} // namespace

TEST_F(PageLayouts, MainMenuBuiltTwiceKeepsOneEntryAndOneButtonPerName)
{
    // Four distinct ids, so each state image can be traced to its own field.
    game.m_lumexsButton = GuiButtonImages {11, 12, 13, 14};
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    // Building twice must neither repeat the page entry nor add buttons: 8 names and 8 buttons
    // overall.
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    EXPECT_EQ(std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__MAIN_MENU), 1);
    EXPECT_EQ(Names(GUI_PAGE__MAIN_MENU),
              (std::vector<std::string> {"MAIN_MENU_START", "MAIN_MENU_BATTLESTART", "MAIN_MENU_MULTIPLAYER",
                                         "MAIN_MENU_PARTYROSTER", "MAIN_MENU_OPTIONS", "MAIN_MENU_QUIT",
                                         "TRANSACTION_HISTORY", "BUY_CONSUMABLED"}));
    EXPECT_EQ(game.m_buttons.size(), 8u);

    // 1280 x 720 is the fixture window, so W / 2 = 640 and H / 2 = 360 in the rects below.
    const float H = 720.0f;
    // The left column is at x 5 and 320 wide, with rows measured up from the window bottom (H -
    // 350 here, H - 200 for QUIT).
    ExpectRect("MAIN_MENU_MULTIPLAYER", {5.0f, H - 350.0f, 320.0f, 50.0f});
    const GuiButton& multiplayer = *game.FindGuiButton("MAIN_MENU_MULTIPLAYER");
    EXPECT_EQ(multiplayer.action, GUI_BUTTON_ACTION__MULTIPLAYER);
    EXPECT_EQ(multiplayer.index, 2);
    // Menu entries carry no images (-1), unlike TRANSACTION_HISTORY, which takes m_lumexsButton's
    // four ids.
    EXPECT_EQ(multiplayer.imageNormal, -1);
    EXPECT_EQ(multiplayer.imageDisabled, -1);
    // alpha points at the page's fade value, so the button follows the fade as it changes.
    EXPECT_EQ(multiplayer.alpha, &game.m_mainMenuFade.alpha);

    ExpectRect("TRANSACTION_HISTORY", {1280.0f - 235.0f, H - 300.0f, 210.0f, 72.0f});
    const GuiButton& history = *game.FindGuiButton("TRANSACTION_HISTORY");
    EXPECT_EQ(history.action, GUI_BUTTON_ACTION__TRANSACTION_HISTORY);
    // Menu entries have their position as index (multiplayer is 2), while this button has -1.
    EXPECT_EQ(history.index, -1);
    EXPECT_EQ(history.page, GUI_PAGE__MAIN_MENU);
    EXPECT_EQ(history.imageNormal, 11);
    EXPECT_EQ(history.imageHover, 12);
    EXPECT_EQ(history.imagePressed, 13);
    EXPECT_EQ(history.imageDisabled, 14);
}

TEST_F(PageLayouts, OnlineOnlyBuildLeavesOutTheSinglePlayerEntries)
{
    game.m_onlineOnlyBuild = true;
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    // 8 - 2 = 6 entries remain, and multiplayer keeps its rect, so the entries below do not close
    // up the gap.
    EXPECT_FALSE(Has("MAIN_MENU_START"));
    EXPECT_FALSE(Has("MAIN_MENU_BATTLESTART"));
    EXPECT_EQ(Names(GUI_PAGE__MAIN_MENU).size(), 6u);
    ExpectRect("MAIN_MENU_MULTIPLAYER", {5.0f, 720.0f - 350.0f, 320.0f, 50.0f});
}

TEST_F(PageLayouts, ResizeLaysEveryOpenPageOutAnew)
{
    // Resize must lay out each of these open pages again without adding or losing buttons.
    for (int page : {GUI_PAGE__LOGIN, GUI_PAGE__MAIN_MENU, GUI_PAGE__MAP_SELECTOR, GUI_PAGE__MULTIPLAYER_SEARCH,
                     GUI_PAGE__WALLET_CLAIM_POPUP}) {
        game.BuildGuiPage(page);
    }
    // Disabled before the resize, to show that the state survives the new layout.
    game.DisableGuiButton("MAIN_MENU_QUIT");
    const size_t before = game.m_buttons.size();
    game.Resize(1024, 768);
    EXPECT_EQ(game.m_buttons.size(), before);
    const float W = 1024.0f, H = 768.0f;
    // Positions follow the centre or the edges: at 1024 x 768 the login button lands at (442,
    // 347).
    ExpectRect("LOGIN_LOGIN", {W / 2 - 70, H / 2 - 37, 140, 46});
    ExpectRect("MAIN_MENU_QUIT", {5, H - 200, 320, 50});
    ExpectRect("BUY_CONSUMABLED", {W - 235, H - 200, 210, 72});
    ExpectRect("MAP_SELECTOR_BACK", {W - 75, 44, 38, 38});
    ExpectRect("MULTIPLAYER_SEARCH_CANCEL", {W / 2 - 80, H / 2 + 122, 160, 48});
    ExpectRect("LUMEX_CLAIM", {W / 2 - 105, H / 2 + 145, 210, 72});
    // The slider shares the name LUMEX_CLAIM with the button but is found in a separate list
    // through FindGuiSlider.
    const GuiSlider* slider = game.FindGuiSlider("LUMEX_CLAIM");
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->x, W / 2 - 155);
    EXPECT_FLOAT_EQ(slider->y, H / 2);
    EXPECT_EQ(slider->sliderId, GUI_SLIDER_ID__LUMEX_CLAIM);
    // A rebuild only moves: the state stays.
    EXPECT_EQ(game.FindGuiButton("MAIN_MENU_QUIT")->state, GUI_ELEMENT_STATE__DISABLED);
}

TEST_F(PageLayouts, RecruitsFillTheLeftColumnFirstAndTheConfirmFollowsTheHeight)
{
    // leftColumn names the recruit indices expected in the left column; every other recruit goes
    // to the right.
    const struct {
        int recruits;
        std::vector<int> leftColumn;
    } cases[] = {
        {5, {0, 1}},
        {1, {0}},
        {4, {0, 1}},
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recruits);
        game.m_recruitOptionCount = c.recruits;
        Rebuild(GUI_PAGE__RECRUITMENT_CONFIG);
        // One confirm button plus one button per recruit.
        EXPECT_EQ(Names(GUI_PAGE__RECRUITMENT_CONFIG).size(), 1u + c.recruits);
        int leftRow = 0, rightRow = 0;
        for (int i = 0; i < c.recruits; ++i) {
            const GuiButton* b = game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
            ASSERT_NE(b, nullptr) << i;
            const bool left = std::find(c.leftColumn.begin(), c.leftColumn.end(), i) != c.leftColumn.end();
            const int row = left ? leftRow++ : rightRow++;
            // x is W/2 - 377 on the left and W/2 + 37 on the right; y counts rows within each
            // column. Recruit 3 of 5 is row 1 on the right, at 85 + 127 = 212.
            EXPECT_FLOAT_EQ(b->x, left ? 640.0f - 377.0f : 640.0f + 37.0f) << i;
            EXPECT_FLOAT_EQ(b->y, 360.0f - 275.0f + 127.0f * row) << i;
            EXPECT_EQ(b->index, i);
            EXPECT_EQ(b->action, GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
        }
    }

    // Height 900 is the threshold: at 899 the confirm sits at the top right (W/2 + 462, 40), and
    // from 900 it is centred at H/2 + 410.
    const struct {
        int height;
        Rect confirm;
    } heights[] = {
        {899, {640.0f + 462.0f, 40.0f, 176.0f, 48.0f}},
        {900, {640.0f - 88.0f, 450.0f + 410.0f, 176.0f, 48.0f}},
    };
    for (const auto& h : heights) {
        SCOPED_TRACE(h.height);
        game.m_windowHeight = h.height;
        Rebuild(GUI_PAGE__RECRUITMENT_CONFIG);
        ExpectRect("RECRUITMENT_CONFIG_CONFIRM", h.confirm);
    }
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->alpha, &game.m_recruitmentFade.alpha);

    // A count beyond the recruit slots is cut to them.
    game.m_recruitOptionCount = 1000;
    // 1,000 is cut to 12 recruit buttons: 13 names with the confirm.
    Rebuild(GUI_PAGE__RECRUITMENT_CONFIG);
    EXPECT_EQ(Names(GUI_PAGE__RECRUITMENT_CONFIG).size(), 13u);
}

TEST_F(PageLayouts, TransactionPageButtonsFollowTheTotalAndThePage)
{
    // While m_transactionsOpen is false, the page registers nothing.
    game.BuildGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
    EXPECT_TRUE(Names(GUI_PAGE__WALLET_TRANSACTIONS).empty()); // the list is not shown
    game.m_transactionsOpen = true;

    const struct {
        const char* reply;
        int perPage, page;
        bool previous, next;
    } cases[] = {
        {"{\"numTotalTransactions\":10}", 10, 0, false, false},
        {"{\"numTotalTransactions\":10}", 5, 0, false, true},
        {"{\"numTotalTransactions\":10}", 5, 1, true, false},
        {"{\"numTotalTransactions\":11}", 5, 1, true, true},
        {"{\"numTotalTransactions\":9}", 8, 1, true, false},
        {"{}", 8, 0, false, false},
        {"[1,2,3]", 8, 1, false, false},
        {"not json", 8, 1, false, false},
        {"{\"numTotalTransactions\":10}", 0, 0, false, false},
    };
    // 10 transactions at 5 per page make pages 0 and 1, so page 0 shows only next and page 1 only
    // previous; 11 add a third page and page 1 shows both. A reply without the count, an array,
    // unparsable text or 0 per page shows neither.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reply << " per page " << c.perPage << " page " << c.page);
        game.m_transactionsDocument = Json(c.reply);
        game.m_transactionsPerPage = c.perPage;
        game.m_transactionsPage = c.page;
        // Rebuilt for each case, so no page button lingers from the previous case.
        Rebuild(GUI_PAGE__WALLET_TRANSACTIONS);
        EXPECT_TRUE(Has("TRANSACTIONS_BACK"));
        EXPECT_TRUE(Has("REFRESH_TRANSACTIONS"));
        EXPECT_EQ(Has("WALLET_TRANSACTIONS_PREVIOUS_PAGE"), c.previous);
        EXPECT_EQ(Has("WALLET_TRANSACTIONS_NEXT_PAGE"), c.next);
    }
    // With no document at all, only back and refresh remain.
    game.m_transactionsDocument.reset();
    Rebuild(GUI_PAGE__WALLET_TRANSACTIONS);
    EXPECT_EQ(Names(GUI_PAGE__WALLET_TRANSACTIONS).size(), 2u);
    ExpectRect("REFRESH_TRANSACTIONS", {640.0f + 326.0f, 360.0f + 259.0f, 56.0f, 48.0f});
}

TEST_F(PageLayouts, BattleHistoryRowsAndPageButtons)
{
    // The page is recorded as open even though it registers nothing.
    game.BuildGuiPage(GUI_PAGE__BATTLE_HISTORY); // no answer yet
    EXPECT_TRUE(Names(GUI_PAGE__BATTLE_HISTORY).empty());
    EXPECT_EQ(game.m_openGuiPages, std::vector<int> {GUI_PAGE__BATTLE_HISTORY});

    // Six rows fit a page: at most six detail buttons, with next shown while later rows exist. 19
    // on page 1 covers pages 0-2, so both page buttons show.
    const struct {
        int rows, total, page;
        size_t details;
        bool previous, next;
    } cases[] = {
        {0, 0, 0, 0, false, false},
        {6, 6, 0, 6, false, false},
        {6, 7, 0, 6, false, true},
        {1, 7, 1, 1, true, false},
        {6, 19, 1, 6, true, true},
        {9, 9, 0, 6, false, true}, // a seventh row would take the page buttons' codes
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.total << " page " << c.page);
        game.m_battleHistory = History(c.rows, c.total);
        game.m_battleHistoryPage = c.page;
        Rebuild(GUI_PAGE__BATTLE_HISTORY);
        size_t details = 0;
        for (const auto& b : game.m_buttons) {
            if (b->name.rfind("BATTLE_HISTORY_DETAIL_", 0) == 0) {
                // Details are counted in registration order, so row k must carry action ROW_0 + k.
                EXPECT_EQ(b->action, GUI_BUTTON_ACTION__BATTLE_HISTORY_SHOW_DETAILS_ROW_0 + static_cast<int>(details));
                ++details;
            }
        }
        EXPECT_EQ(details, c.details);
        EXPECT_EQ(Has("BATTLE_HISTORY_PREVIOUS_PAGE"), c.previous);
        EXPECT_EQ(Has("BATTLE_HISTORY_NEXT_PAGE"), c.next);
    }
    // Rows stand 100 pixels apart from the top of the centred 800-pixel panel.
    ExpectRect("BATTLE_HISTORY_DETAIL_5", {640.0f + 192.0f, (720.0f - 800.0f) / 2 + 125.0f + 500.0f, 140.0f, 48.0f});
    // These rects come from the last case (6 rows of 19, page 1). The panel top is (720 - 800) / 2
    // = -40, so detail row 5 sits at -40 + 125 + 500 = 585 and next at 680.
    ExpectRect("BATTLE_HISTORY_NEXT_PAGE", {640.0f + 148.0f, (720.0f - 800.0f) / 2 + 720.0f, 74.0f, 32.0f});
    const GuiButton& next = *game.FindGuiButton("BATTLE_HISTORY_NEXT_PAGE");
    // Next uses the right arrow for both its normal and pressed images.
    EXPECT_EQ(next.imageNormal, game.m_rightArrow);
    EXPECT_EQ(next.imagePressed, game.m_rightArrow);
    EXPECT_EQ(next.alpha, &game.m_battleHistoryFade.alpha);

    // An array reply registers nothing, just like no reply.
    game.m_battleHistory = Json("[]"); // a failed fetch
    Rebuild(GUI_PAGE__BATTLE_HISTORY);
    EXPECT_TRUE(Names(GUI_PAGE__BATTLE_HISTORY).empty());
}

TEST_F(PageLayouts, PagesWithoutButtonsAreStillRecorded)
{
    // With m_hasTimeout set, even the arena page registers nothing, yet each page number,
    // including 38, -4 and 1000, is recorded in call order.
    game.m_hasTimeout = true;
    const std::vector<int> pages {GUI_PAGE__MULTIPLAYER_ARENA_SELECT, GUI_PAGE__OPTIONS_MENU_CONTROLS,
                                  GUI_PAGE__PARTY_ROSTER_SCREEN, 38, -4, 1000};
    for (int page : pages) {
        game.BuildGuiPage(page);
    }
    EXPECT_TRUE(game.m_buttons.empty());
    EXPECT_TRUE(game.m_labels.empty());
    EXPECT_EQ(game.m_openGuiPages, pages);
    // Once cleared, the arena page registers its two buttons.
    game.m_hasTimeout = false;
    game.BuildGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
    EXPECT_EQ(Names(GUI_PAGE__MULTIPLAYER_ARENA_SELECT),
              (std::vector<std::string> {"DRAFT_ARENA_SELECT", "EXTREME_ARENA_SELECT"}));
}

TEST_F(PageLayouts, ShopRowsFollowTheTab)
{
    // A local ItemManager; the game's pointer to it is set back to null before the test ends.
    ItemManager items;
    game.m_itemManager = &items;
    for (int i = 0; i < 8; ++i) {
        // Eight consumables, two weapons, one head item and three online inventory items.
        items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, 0, 0, "c", "c", "C" + std::to_string(i), "", 1, 1.0f);
    }
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 0, "w", "w", "W0", "", 1, 1.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_LEFT, 0, 0, "w", "w", "W1", "", 1, 1.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__EQUIP_HEAD, 0, 0, "h", "h", "H0", "", 1, 1.0f);
    for (int i = 0; i < 3; ++i) {
        items.AddOnlineInventoryItem("o", "o", "O" + std::to_string(i), "", 1.0f);
    }
    // Tab 0 shows six of the eight consumables, tab 1 the three inventory items, and tabs 2 and 5
    // two rows each.
    const struct {
        int tab;
        size_t rows;
    } cases[] = {{0, 6}, {1, 3}, {2, 2}, {5, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        game.m_shopTab = c.tab;
        Rebuild(GUI_PAGE__SHOP_PANEL);
        EXPECT_EQ(Names(GUI_PAGE__SHOP_PANEL).size(), 3u + c.rows); // close and two tabs
        // Rows are named SHOP_ITEM_0 onward with no gap, so the last one is rows - 1 and
        // SHOP_ITEM_<rows> must not exist.
        EXPECT_EQ(Has("SHOP_ITEM_" + std::to_string(c.rows - 1)), true);
        EXPECT_EQ(Has("SHOP_ITEM_" + std::to_string(c.rows)), false);
    }
    // This rect comes from the last case, tab 5: row 1 at x = 640 - 450 = 190, y = 429.
    ExpectRect("SHOP_ITEM_1", {640.0f - 450.0f, 377.0f + 52.0f, 432.0f, 50.0f});
    EXPECT_EQ(game.FindGuiButton("SHOP_TAB_1")->action, GUI_BUTTON_ACTION__SHOP_TAB_SELECT_1);
    game.RemoveGuiPage(GUI_PAGE__NONE);
    game.m_itemManager = nullptr;
}
