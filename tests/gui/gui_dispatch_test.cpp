// Released buttons run the action of their code: main-menu entries, the turn menu's ACTION whose
// own page goes, the recruits' selection limit and the login fields' placeholders.
#include "GuiTestSupport.h"

#include "core/GameEnums.h"
#include "core/Logger.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "support/TestSupport.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <sstream>

namespace {

// Adds mouse helpers and release-sound checks. The alpha field is the value the buttons made with
// AddGuiButton point at; it lives in the fixture so that pointer stays valid for the whole test.
struct GuiDispatch : GuiFixture {
    float alpha = 1.0f;

    bool PageOpen(int page) const
    {
        const auto& pages = game.m_openGuiPages;
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    // Moves the pointer to the button's centre in window coordinates, because button x and y are
    // relative to m_guiOrigin. For example, origin (10, 20) and a button at (100, 100) sized 80x30
    // give (150, 135). A failing ASSERT returns only from this helper, so the test keeps running
    // after reporting it.
    void CursorOn(const std::string& name)
    {
        const GuiButton* b = game.FindGuiButton(name);
        ASSERT_NE(b, nullptr) << name;
        MoveCursor(static_cast<int>(game.m_guiOrigin.x + b->x + b->w / 2),
                   static_cast<int>(game.m_guiOrigin.y + b->y + b->h / 2));
    }

    // Button 0 pressed (1) and released (0) at the position last set by MoveCursor.
    void Press() { game.OnMouseButton(0, 1, 0); }
    void Release() { game.OnMouseButton(0, 0, 0); }

    // Press sounds are recorded too; this keeps only those whose mouse event was a release.
    std::vector<RecordingSoundSink::Sound> ReleaseSounds() const
    {
        std::vector<RecordingSoundSink::Sound> out;
        for (const auto& s : sounds.sounds) {
            if (s.mouseEvent == GUI_MOUSE_EVENT__RELEASE) {
                out.push_back(s);
            }
        }
        return out;
    }

    // The release sound carries the button as it was at the click.
    void ExpectOneReleaseSound(const std::string& name, int action, int page) const
    {
        // Exactly one release sound must exist before its fields are read; the ASSERT stops the
        // helper otherwise.
        const auto released = ReleaseSounds();
        ASSERT_EQ(released.size(), 1u);
        EXPECT_EQ(released[0].name, name);
        EXPECT_EQ(released[0].action, action);
        EXPECT_EQ(released[0].page, page);
    }

    // Turns the online-only flag off so the main menu is built with its START and BATTLE SELECT
    // buttons.
    void AtMainMenu()
    {
        game.m_onlineOnlyBuild = false;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    }
};

} // namespace

TEST_F(GuiDispatch, BattleSelectOpensTheMapSelectorOnlyWhenReleasedOverTheButton)
{
    AtMainMenu();
    CursorOn("MAIN_MENU_BATTLESTART");
    Press();
    // Pressing on the button and releasing far off it must run nothing. The button returns to
    // NORMAL and no release sound is made.
    MoveCursor(2000, 2000);
    Release();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
    EXPECT_EQ(game.FindGuiButton("MAIN_MENU_BATTLESTART")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_TRUE(ReleaseSounds().empty());

    // This time press and release both land on the button, so BATTLE_SELECT runs and swaps the
    // main menu for the map selector.
    CursorOn("MAIN_MENU_BATTLESTART");
    Press();
    Release();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAP_SELECTOR);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAP_SELECTOR));
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
    // The button is destroyed with its page, yet the recorded sound still names it, its action and
    // its page.
    EXPECT_EQ(game.FindGuiButton("MAIN_MENU_BATTLESTART"), nullptr);
    ExpectOneReleaseSound("MAIN_MENU_BATTLESTART", GUI_BUTTON_ACTION__BATTLE_SELECT, GUI_PAGE__MAIN_MENU);
}

TEST_F(GuiDispatch, TurnMenuActionOpensTheActionMenuAndSoundsThoughItsPageIsGone)
{
    game.m_gameMode = GAME_MODE__GAME;
    // Two buttons share the TURN_MENU page. The ACTION click removes that whole page, including
    // WAIT, which was never clicked.
    game.AddGuiButton("TURN_MENU_ACTION", 100, 100, 80, 30, 1, 2, 3, 4, &alpha, 1, GUI_PAGE__TURN_MENU,
                      GUI_BUTTON_ACTION__TURN_MENU_ACTION);
    game.AddGuiButton("TURN_MENU_WAIT", 100, 140, 80, 30, 1, 2, 3, 4, &alpha, 3, GUI_PAGE__TURN_MENU,
                      GUI_BUTTON_ACTION__TURN_MENU_WAIT);
    CursorOn("TURN_MENU_ACTION");
    Press();
    Release();
    EXPECT_TRUE(game.m_actionMenuFade.visible);
    EXPECT_EQ(game.FindGuiButton("TURN_MENU_ACTION"), nullptr);
    EXPECT_EQ(game.FindGuiButton("TURN_MENU_WAIT"), nullptr);
    EXPECT_TRUE(PageOpen(GUI_PAGE__ACTION_MENU));
    ExpectOneReleaseSound("TURN_MENU_ACTION", GUI_BUTTON_ACTION__TURN_MENU_ACTION, GUI_PAGE__TURN_MENU);
}

TEST_F(GuiDispatch, QuitLeavesTheMainMenuAndEndsTheLoop)
{
    AtMainMenu();
    CursorOn("MAIN_MENU_QUIT");
    Press();
    Release();
    EXPECT_TRUE(game.IsQuitRequested());
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
}

// The confirm button starts disabled with five recruits offered; each step clicks the row under
// m_menuCursor.
TEST_F(GuiDispatch, RecruitSelectionStopsAtThreeAndEnablesConfirmAtExactlyThree)
{
    game.m_recruitOptionCount = 5;
    game.AddGuiButton("RECRUITMENT_CONFIG_CONFIRM", 0, 0, 10, 10, 1, 2, 3, 4, &alpha, -1,
                      GUI_PAGE__RECRUITMENT_CONFIG, GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    game.DisableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    // A click toggles that row's selection, but a fourth selection is refused, and confirm is
    // enabled only at exactly three. Rows 0, 2 and 4 make three and enable it. Row 1 is then
    // refused, row 2 drops to two and disables it, and row 1 brings it back to three.
    const struct {
        int row;
        bool selected[5];
        bool confirmEnabled;
    } steps[] = {
        {0, {true, false, false, false, false}, false},
        {2, {true, false, true, false, false}, false},
        {4, {true, false, true, false, true}, true},
        {1, {true, false, true, false, true}, true}, // a fourth is refused
        {2, {true, false, false, false, true}, false},
        {1, {true, true, false, false, true}, true},
        {-1, {true, true, false, false, true}, true}, // no hovered recruit
        {7, {true, true, false, false, true}, true},  // past the offered ones
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.row);
        game.m_menuCursor = step.row;
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(game.m_recruitOptionSelected[i], step.selected[i]) << i;
        }
        EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state != GUI_ELEMENT_STATE__DISABLED,
                  step.confirmEnabled);
    }

    // Confirming locks the selection while the request runs.
    game.AddGuiButton("RECRUITMENT_SELECT_CHARACTER4", 0, 20, 10, 10, 1, 2, 3, 4, &alpha, 4,
                      GUI_PAGE__RECRUITMENT_CONFIG, GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
    // The row button added just before shows that confirming disables the selection rows as well
    // as confirm, and parks the cursor at -1.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
    EXPECT_EQ(game.m_menuCursor, -1);
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_CONFIG_CONFIRM")->state, GUI_ELEMENT_STATE__DISABLED);
    EXPECT_EQ(game.FindGuiButton("RECRUITMENT_SELECT_CHARACTER4")->state, GUI_ELEMENT_STATE__DISABLED);
}

TEST_F(GuiDispatch, LoginFieldsSwapTheirPlaceholders)
{
    const std::string name = Settings::kDefaultUsername;
    const std::string pass = Settings::kDefaultPassword;
    // The table below is written with these constants, so their values are pinned first.
    ASSERT_EQ(name, "Enter Username");
    ASSERT_EQ(pass, "Qavim Egtyqnnn");
    // Clicking a field that holds its placeholder empties it, and an empty other field gets its
    // placeholder; typed text is left alone. Remember-account refills both empty fields. During a
    // login no text changes.
    const struct {
        int action;
        bool inProgress;
        std::string userIn, passIn;
        std::string userOut, passOut;
        bool userActive, passActive;
    } cases[] = {
        {GUI_BUTTON_ACTION__LOGIN_USER_NAME_FIELD, false, name, "", "", pass, true, false},
        {GUI_BUTTON_ACTION__LOGIN_USER_NAME_FIELD, false, "kim", "secret", "kim", "secret", true, false},
        {GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD, false, "", pass, name, "", false, true},
        {GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD, false, "kim", "secret", "kim", "secret", false, true},
        {GUI_BUTTON_ACTION__LOGIN_REMEMBER_ACCOUNT, false, "", "", name, pass, false, false},
        // While a login runs the fields stay as they are.
        {GUI_BUTTON_ACTION__LOGIN_USER_NAME_FIELD, true, name, "", name, "", false, true},
        {GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD, true, "", pass, "", pass, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " '" << c.userIn << "' '" << c.passIn << "'");
        game.m_loginInProgress = c.inProgress;
        game.m_username = c.userIn;
        game.m_password = c.passIn;
        // The active flags start as the opposite of the expected ones, so a passing result cannot
        // come from leaving them untouched.
        game.m_userNameFieldActive = !c.userActive;
        game.m_passwordFieldActive = !c.passActive;
        game.RunGuiButtonAction(c.action);
        EXPECT_EQ(game.m_username, c.userOut);
        EXPECT_EQ(game.m_password, c.passOut);
        // While a login runs, only the field texts are checked.
        if (!c.inProgress) {
            EXPECT_EQ(game.m_userNameFieldActive, c.userActive);
            EXPECT_EQ(game.m_passwordFieldActive, c.passActive);
        }
    }
}

TEST_F(GuiDispatch, RememberAccountTogglesOnlyOutsideALogin)
{
    game.m_rememberAccount = false;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__LOGIN_REMEMBER_ACCOUNT);
    EXPECT_TRUE(game.m_rememberAccount);
    // With a login running, a second click must leave the flag set.
    game.m_loginInProgress = true;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__LOGIN_REMEMBER_ACCOUNT);
    EXPECT_TRUE(game.m_rememberAccount);
}

TEST_F(GuiDispatch, LoginWithEmptyFieldsShowsThePlaceholdersAndIsRefused)
{
    game.m_versionAccepted = true; // the login button exists only then
    game.m_username.clear();
    game.m_password.clear();
    game.m_userNameFieldActive = true;
    // Empty fields are refilled with both placeholders and deactivated. No login starts, and the
    // status explains why.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__LOGIN);
    EXPECT_EQ(game.m_username, Settings::kDefaultUsername);
    EXPECT_EQ(game.m_password, Settings::kDefaultPassword);
    EXPECT_FALSE(game.m_userNameFieldActive);
    EXPECT_FALSE(game.m_passwordFieldActive);
    EXPECT_FALSE(game.m_loginInProgress);
    EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NO_USERNAME);
}

TEST_F(GuiDispatch, TestPlayerLoginWithoutItsSettingsIsLogged)
{
    testsupport::ScopedTempDir work;
    testsupport::ScopedChdir cd(work.Path()); // no media/config/multiplayer.ini here
    std::ostringstream log;
    // Log output goes to a local stream the test can search. It is reset at the end, and EXPECT
    // failures do not skip that line.
    Logger::Instance().SetOutputStream(&log);
    game.m_versionAccepted = true;
    // Each test-player code tries to load its settings from the missing file and then attempts a
    // login.
    for (int action : {GUI_BUTTON_ACTION__LOGINPLAYER_1, GUI_BUTTON_ACTION__LOGINPLAYER_2}) {
        SCOPED_TRACE(action);
        log.str("");
        game.m_username.clear(); // the login that follows is refused before any request
        game.m_password = "secret";
        EXPECT_NO_THROW(game.RunGuiButtonAction(action));
        // The failed load must be reported without the password appearing in the log, and the
        // password must stay as it was set.
        EXPECT_NE(log.str().find("settings could not be loaded"), std::string::npos) << log.str();
        EXPECT_EQ(log.str().find("secret"), std::string::npos);
        EXPECT_EQ(game.m_password, "secret");
        EXPECT_EQ(game.m_loginStatus, LOGIN_STATUS__NO_USERNAME);
    }
    Logger::Instance().SetOutputStream(nullptr);
}

TEST_F(GuiDispatch, PageSwitchingCodesOpenAndCloseTheirPages)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    const struct {
        int action;
        std::vector<int> before;
        std::vector<int> open;
        std::vector<int> closed;
    } cases[] = {
        {GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS, {GUI_PAGE__WALLET_TRANSACTIONS},
         {GUI_PAGE__WALLET_CLAIM_POPUP}, {GUI_PAGE__WALLET_TRANSACTIONS}},
        {GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS, {GUI_PAGE__WALLET_CLAIM_POPUP}, {GUI_PAGE__WALLET_TRANSACTIONS},
         {GUI_PAGE__WALLET_CLAIM_POPUP}},
        {GUI_BUTTON_ACTION__CLOSE_TRANSACTION, {GUI_PAGE__WALLET_TRANSACTIONS}, {GUI_PAGE__MAIN_MENU},
         {GUI_PAGE__WALLET_TRANSACTIONS}},
        {GUI_BUTTON_ACTION__TRANSACTION_HISTORY, {GUI_PAGE__MAIN_MENU}, {GUI_PAGE__WALLET_TRANSACTIONS},
         {GUI_PAGE__MAIN_MENU}},
        // The shop opens with its buttons (its close button among them) and closes back to the main menu.
        {GUI_BUTTON_ACTION__BUY_CONSUMABLES, {GUI_PAGE__MAIN_MENU}, {GUI_PAGE__SHOP_PANEL}, {GUI_PAGE__MAIN_MENU}},
        {GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE, {GUI_PAGE__SHOP_PANEL}, {GUI_PAGE__MAIN_MENU}, {GUI_PAGE__SHOP_PANEL}},
        {GUI_BUTTON_ACTION__OPTIONS, {GUI_PAGE__MAIN_MENU}, {GUI_PAGE__OPTIONS_MENU_TABS, GUI_PAGE__OPTIONS_MENU_GRAPHICS},
         {GUI_PAGE__MAIN_MENU}},
        {GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_3, {GUI_PAGE__OPTIONS_MENU_TABS, GUI_PAGE__OPTIONS_MENU_GRAPHICS},
         {GUI_PAGE__OPTIONS_MENU_TABS, GUI_PAGE__OPTIONS_MENU_GAMEPLAY}, {GUI_PAGE__OPTIONS_MENU_GRAPHICS}},
        // On the front end the options close back to the main menu, not to a pause page over it.
        {GUI_BUTTON_ACTION__OPTIONS_MENU_CLOSE, {GUI_PAGE__OPTIONS_MENU_TABS, GUI_PAGE__OPTIONS_MENU_SOUND},
         {GUI_PAGE__MAIN_MENU}, {GUI_PAGE__OPTIONS_MENU_TABS, GUI_PAGE__OPTIONS_MENU_SOUND, GUI_PAGE__PAUSE}},
        {GUI_BUTTON_ACTION__IDENTIFY_ITEM_SELECT_ITEM, {GUI_PAGE__IDENTIFY_ITEM_MENU}, {GUI_PAGE__IDENTIFY_ITEM_POPUP},
         {GUI_PAGE__IDENTIFY_ITEM_MENU}},
        {GUI_BUTTON_ACTION__IDENTIFY_ITEM_CONFIRM_POPUP, {GUI_PAGE__IDENTIFY_ITEM_POPUP},
         {GUI_PAGE__IDENTIFY_ITEM_MENU}, {GUI_PAGE__IDENTIFY_ITEM_POPUP}},
        {GUI_BUTTON_ACTION__CLASS_CHANGE_CLOSE_POPUP, {GUI_PAGE__CLASS_CHANGE_POPUP}, {GUI_PAGE__CLASS_CHANGE_MENU},
         {GUI_PAGE__CLASS_CHANGE_POPUP}},
        {GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT, {GUI_PAGE__MULTIPLAYER_ARENA_SELECT}, {GUI_PAGE__MULTIPLAYER_LOBBY},
         {GUI_PAGE__MULTIPLAYER_ARENA_SELECT}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Each case starts with only the pages in before built.
        game.RemoveGuiPage(GUI_PAGE__NONE);
        game.m_openGuiPages.clear();
        for (int page : c.before) {
            game.BuildGuiPage(page);
        }
        game.RunGuiButtonAction(c.action);
        // Every page in open must be present and every page in closed absent. The options close on
        // the front end lists PAUSE among the closed pages.
        for (int page : c.open) {
            EXPECT_TRUE(PageOpen(page)) << page;
        }
        for (int page : c.closed) {
            EXPECT_FALSE(PageOpen(page)) << page;
        }
    }
}

// The shop's rows and the wallet's buttons move the shared menu cursor; closing them puts the main
// menu's highlight back on the row it was on, not on START. In the online-only build START and
// BATTLE SELECT are grey and have no button: the keys step over both and a confirm never runs them.
TEST_F(GuiDispatch, TheMainMenuHighlightComesBackFromTheShopAndTheWalletAndSkipsTheGreyRows)
{
    AtMainMenu();
    // The flag is set after AtMainMenu built the page, so the page is removed and rebuilt without
    // START.
    game.m_onlineOnlyBuild = true;
    game.RemoveGuiPage(GUI_PAGE__MAIN_MENU);
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    ASSERT_EQ(game.FindGuiButton("MAIN_MENU_START"), nullptr);
    // Hovering a button whose index is 0 is what would move the shared m_menuCursor off 4; the
    // close must still bring it back to 4.
    const struct {
        const char* name;
        std::vector<int> actions;   // opening, then what the player does inside
        const char* hovered;        // a button of index 0 the pointer passes over
        int close;
    } cases[] = {
        {"shop", {GUI_BUTTON_ACTION__BUY_CONSUMABLES, GUI_BUTTON_ACTION__SHOP_TAB_SELECT_1}, "SHOP_CLOSE",
         GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE},
        {"transactions", {GUI_BUTTON_ACTION__TRANSACTION_HISTORY}, "REFRESH_TRANSACTIONS",
         GUI_BUTTON_ACTION__CLOSE_TRANSACTION},
        {"claim popup", {GUI_BUTTON_ACTION__TRANSACTION_HISTORY, GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS},
         "LUMEX_CLAIM", GUI_BUTTON_ACTION__CLOSE_CLAIM_LUMEX_TOKENS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_menuCursor = 4;   // OPTIONS under the pointer
        for (int action : c.actions) {
            game.RunGuiButtonAction(action);
        }
        CursorOn(c.hovered);
        game.UpdateGuiHover();
        game.RunGuiButtonAction(c.close);
        EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
        EXPECT_EQ(game.m_menuCursor, 4);
        // The panel fades are reset so the next case opens its panel from hidden.
        game.m_shopFade = PanelFade {};
        game.m_walletFade = PanelFade {};
    }

    // Up from MULTIPLAYER wraps to QUIT over the grey rows; down from QUIT comes back to MULTIPLAYER.
    game.m_menuCursor = 2;
    // From row 2, up skips grey rows 1 and 0 and wraps to 5; down from 5 wraps back to 2.
    game.MoveMenuCursor(-1, false);
    EXPECT_EQ(game.m_menuCursor, 5);
    game.MoveMenuCursor(1, false);
    EXPECT_EQ(game.m_menuCursor, 2);
    // A cursor left on a grey row by anything else runs nothing.
    game.m_mainMenuFade.visible = true;
    game.m_mainMenuFade.alpha = 1.0f;
    // A confirm is pressed and the menu is shown fully, so ConfirmSelection would act if a grey
    // row could run.
    game.m_confirmPressed = true;
    for (int row : {0, 1}) {
        game.m_menuCursor = row;
        // Re-armed before each row so both calls start from the same state.
        game.m_confirmArmed = true;
        game.ConfirmSelection(0.0);
        EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU) << row;
    }
}

// The battle log's DETAILS buttons are a click sound and nothing more: the log stays on its page and
// asks for nothing.
TEST_F(GuiDispatch, ABattleLogDetailsClickSoundsAndChangesNothing)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_battleHistoryFade.visible = true;
    game.m_battleHistoryFade.alpha = 1.0f;
    auto reply = std::make_shared<rapidjson::Document>();
    // Two history rows give the page its DETAIL buttons; totalCount is larger than the rows
    // returned.
    reply->Parse(R"({"totalCount": 7, "battleHistory": [{"battleName": "a"}, {"battleName": "b"}]})");
    game.m_battleHistory = reply;
    game.BuildGuiPage(GUI_PAGE__BATTLE_HISTORY);
    // The open pages and the request counter are saved before the click, so the checks can show
    // they did not move.
    const std::vector<int> pages = game.m_openGuiPages;
    const int requests = game.m_battleHistoryRequest.load();
    CursorOn("BATTLE_HISTORY_DETAIL_1");
    Press();
    Release();
    // One press sound and one release sound, nothing else.
    ASSERT_EQ(sounds.sounds.size(), 2u);
    EXPECT_EQ(sounds.sounds[0].mouseEvent, GUI_MOUSE_EVENT__PRESS);
    ExpectOneReleaseSound("BATTLE_HISTORY_DETAIL_1", GUI_BUTTON_ACTION__BATTLE_HISTORY_SHOW_DETAILS_ROW_1,
                          GUI_PAGE__BATTLE_HISTORY);
    EXPECT_EQ(game.m_openGuiPages, pages);
    EXPECT_EQ(game.m_battleHistoryRequest.load(), requests);
    EXPECT_EQ(game.m_battleHistoryPage.load(), 0);
    EXPECT_EQ(game.m_battleHistory, reply);
    EXPECT_TRUE(game.m_battleHistoryFade.visible);
}

TEST_F(GuiDispatch, WalletAndPauseFlags)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS);
    EXPECT_TRUE(game.m_claimPopupOpen);
    EXPECT_FALSE(game.m_transactionsOpen);
    // Opening the claim popup starts the claim at 50 percent and closes the transactions view.
    EXPECT_EQ(game.m_tokenClaimPercent, 50);
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS);
    EXPECT_FALSE(game.m_claimPopupOpen);
    EXPECT_TRUE(game.m_transactionsOpen);
    game.m_transactionsPage = 2;
    // Next and previous move the page by one, from 2 to 3 and back.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE);
    EXPECT_EQ(game.m_transactionsPage, 3);
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_PREVIOUS_PAGE);
    EXPECT_EQ(game.m_transactionsPage, 2);
    // The page is laid out again for its paging buttons, and never goes below the first.
    EXPECT_NE(std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__WALLET_TRANSACTIONS),
              game.m_openGuiPages.end());
    // At page 0, previous stays at 0.
    game.m_transactionsPage = 0;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_PREVIOUS_PAGE);
    EXPECT_EQ(game.m_transactionsPage, 0);

    game.m_paused = true;
    game.m_pauseMenuFade.visible = true;
    // Continue clears the pause and hides the pause panel.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__PAUSE_MENU_CONTINUE);
    EXPECT_FALSE(game.m_paused);
    EXPECT_FALSE(game.m_pauseMenuFade.visible);

    // Confirm gives choice 1 and cancel gives 0; both set m_confirmPressed.
    for (int action : {GUI_BUTTON_ACTION__POPUP_CONFIRM, GUI_BUTTON_ACTION__POPUP_CANCEL}) {
        game.m_confirmPressed = false;
        game.RunGuiButtonAction(action);
        EXPECT_EQ(game.m_popupChoice, action == GUI_BUTTON_ACTION__POPUP_CONFIRM ? 1 : 0);
        EXPECT_TRUE(game.m_confirmPressed);
    }
    // The tab is the offset from TAB_0, so TAB_0 + 12 selects tab 12.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__INVENTORY_SELECT_TAB_0 + 12);
    EXPECT_EQ(game.m_inventoryTab, 12);
}

TEST_F(GuiDispatch, AShopRowChoosesItsItemAndOpensThePopupOnlyWhenAffordable)
{
    ItemManager items;
    game.m_itemManager = &items;
    game.m_gameMode = GAME_MODE__FRONT_END;
    testing::internal::CaptureStdout(); // the entries have no pictures
    // A weapon entry among the consumables must not count as a consumable row.
    items.AddShopEquipment(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "Sword", "", "SWORD", "", -1, 1.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, "Potion",
                           "", "POTION", "", -1, 5.0f);
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR, "Ether",
                           "", "ETHER", "", -1, 20.0f);
    // The online inventory item is the only row of tab 1.
    items.AddOnlineInventoryItem("Mystery box", "", "MYSTERY_1", "", 3.0f);
    testing::internal::GetCapturedStdout();
    // The row is offset plus cursor among the tab's items. Tab 0 holds Potion (5) and Ether (20),
    // tab 1 holds Mystery box (3). The popup opens only when the price is at most the balance, so
    // row 1 at a balance of 25 opens it for Ether. A row with no item clears the choice.
    const struct {
        int tab, offset, cursor;
        float balance;
        std::string id; // what m_shopItemId holds afterwards
        bool popup;
    } cases[] = {
        {0, 0, 0, 5.0f, "POTION", true},  // a price equal to the balance buys
        {0, 0, 1, 19.0f, "ETHER", false}, // dearer than the balance: chosen, no popup
        {0, 1, 0, 25.0f, "ETHER", true},  // the row counts the scroll offset
        {0, 1, 1, 0.0f, "", false},       // no item there: nothing left to buy
        {0, 0, -1, 100.0f, "", false},
        {1, 0, 0, 3.0f, "MYSTERY_1", true},
        {1, 0, 1, 100.0f, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << " " << c.offset << " " << c.cursor);
        game.RemoveGuiPage(GUI_PAGE__SHOP_PANEL_POPUP);
        game.BuildGuiPage(GUI_PAGE__SHOP_PANEL);
        game.m_shopPopupOpen = false;
        // The preset previous choice shows that an empty row clears m_shopItemId rather than
        // keeping it.
        game.m_shopItemId = "POTION"; // the previous choice
        game.m_shopTab = c.tab;
        game.m_listScrollOffset = c.offset;
        game.m_menuCursor = c.cursor;
        game.m_lumexBalance = c.balance;
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
        EXPECT_EQ(game.m_shopItemId, c.id);
        EXPECT_EQ(game.m_shopPopupOpen, c.popup);
        EXPECT_EQ(PageOpen(GUI_PAGE__SHOP_PANEL_POPUP), c.popup);
        // The shop page and its popup are never open together.
        EXPECT_EQ(PageOpen(GUI_PAGE__SHOP_PANEL), !c.popup);
    }

    // The real click: hovering the second row picks it.
    game.RemoveGuiPage(GUI_PAGE__SHOP_PANEL_POPUP);
    game.m_shopTab = 0;
    game.m_listScrollOffset = 0;
    game.m_lumexBalance = 50.0f;
    game.BuildGuiPage(GUI_PAGE__SHOP_PANEL);
    game.m_shopFade.alpha = 1.0f;
    // SHOP_ITEM_1 is the second row, so hovering it puts the cursor on 1. A balance of 50 covers
    // Ether's price of 20.
    CursorOn("SHOP_ITEM_1");
    game.UpdateGuiHover();
    Press();
    Release();
    EXPECT_EQ(game.m_shopItemId, "ETHER");
    EXPECT_TRUE(PageOpen(GUI_PAGE__SHOP_PANEL_POPUP));
    ExpectOneReleaseSound("SHOP_ITEM_1", GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM, GUI_PAGE__SHOP_PANEL);
    // Cleared so the game holds no pointer to the local ItemManager after this function returns.
    game.m_itemManager = nullptr;
}

TEST_F(GuiDispatch, ConfirmingTheShopPopupClosesItAndIdentifyingSaysSo)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    for (int tab : {0, 1}) {
        SCOPED_TRACE(tab);
        game.m_shopTab = tab;
        game.m_shopPopupOpen = true;
        game.RemoveGuiPage(GUI_PAGE__SHOP_PANEL);
        game.BuildGuiPage(GUI_PAGE__SHOP_PANEL_POPUP);
        // Output is captured so each tab's message can be compared.
        testing::internal::CaptureStdout();
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP);
        const std::string out = testing::internal::GetCapturedStdout();
        // Tab 0 asks the backend for the row's consumable; this shop has no rows, so nothing is sent.
        if (tab == 1) {
            EXPECT_EQ(out, "INFO: idenfiying item for: \n");
        } else {
            EXPECT_NE(out.find("[ERROR] No consumable on the shop's row: nothing is bought.\n"), std::string::npos) << out;
        }
        EXPECT_FALSE(game.m_shopPopupOpen);
        EXPECT_FALSE(PageOpen(GUI_PAGE__SHOP_PANEL_POPUP));
        EXPECT_TRUE(PageOpen(GUI_PAGE__SHOP_PANEL));
        // The popup's confirm button goes with its page.
        EXPECT_EQ(game.FindGuiButton("ITEM_BUY_CONFIRM"), nullptr);
    }
}

// The options' close button goes back where the options came from, as the cancel key does: the pause page
// in a game, the main menu (with the pause panel gone) on the front end.
TEST_F(GuiDispatch, TheOptionsCloseButtonReturnsWhereTheOptionsCameFrom)
{
    const struct {
        int mode;
        int page;
    } cases[] = {{GAME_MODE__GAME, GUI_PAGE__PAUSE}, {GAME_MODE__FRONT_END, GUI_PAGE__MAIN_MENU}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        game.m_gameMode = c.mode;
        game.m_openGuiPages.clear();
        // The pause panel is shown beforehand, so the front-end case can show that the close hides
        // it.
        SetPanelFade(game.m_pauseMenuFade, true, 0.25f);
        game.m_optionsMenuOpen = true;
        game.BuildGuiPage(GUI_PAGE__OPTIONS_MENU_TABS);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__OPTIONS_MENU_CLOSE);
        EXPECT_FALSE(game.m_optionsMenuOpen);
        EXPECT_TRUE(PageOpen(c.page));
        EXPECT_FALSE(PageOpen(GUI_PAGE__OPTIONS_MENU_TABS));
        // The pause panel stays visible only in a game, where the close returns to it.
        EXPECT_EQ(game.m_pauseMenuFade.visible, c.mode == GAME_MODE__GAME);
    }
}
