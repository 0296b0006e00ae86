// Page layouts of the front end and the online pages: login, recruitment, wallet, shop, main menu,
// the two selectors, the multiplayer lobby and the battle history.
#include "game/screens/TeskGame_GuiLayouts.h"

#include "gui/GuiEnums.h"
#include "gui/screens/JsonPaging.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// Any larger option count is clamped to this when laying out recruit buttons.
constexpr int kRecruitOptionCapacity = 12;   // the recruit option arrays' size
// The shop list gets at most this many item buttons, whatever the item count.
constexpr int kShopRows = 6;
// Each selector gets at most this many row buttons.
constexpr int kSelectorRows = 5;
constexpr int kBattleHistoryRowsPerPage = 6;

// The main menu's six rows, 50 px apart from the top of row 0 at H - 450.
constexpr float kMainMenuRowX = 5.0f;
constexpr float kMainMenuRowWidth = 320.0f;
constexpr float kMainMenuRowHeight = 50.0f;
// Rows count down from 450 px above the window's bottom: with H = 1080, row 2's top is 1080 - 450
// + 100 = 730.
float MainMenuRowTop(float H, int row) { return H - 450.0f + kMainMenuRowHeight * static_cast<float>(row); }

} // namespace

// This is true only in an online-only build on the visible front-end main menu, with a valid
// cursor, no login panel and the shop fully faded out. In that case it reports whether the GUI
// cursor lies on row 0 or 1, the rows that such builds lay out with no button.
bool TeskGame::IsCursorOnDarkMainMenuRow() const
{
    if (!m_onlineOnlyBuild || m_gameMode != GAME_MODE__FRONT_END || m_frontEndMode != FRONT_END_MODE__MAIN_MENU ||
        !m_mainMenuFade.visible || m_menuCursor < 0 || m_loginFade.visible || m_shopFade.alpha > 0.0f) {
        return false;
    }
    const glm::vec2 cursor = GuiCursor();
    const float H = static_cast<float>(m_windowHeight);
    for (int k : {0, 1}) {
        if (GuiContains(kMainMenuRowX, MainMenuRowTop(H, k), kMainMenuRowWidth, kMainMenuRowHeight, cursor)) {
            return true;
        }
    }
    return false;
}

// Builds a page's buttons through a GuiPageLayout tied to that page's fade. Positions come from
// the window size: cx and cy are its centre, and some pages anchor to the right or bottom edge.
void TeskGame::LayOutFrontEndPage(int page)
{
    const float W = static_cast<float>(m_windowWidth);
    const float H = static_cast<float>(m_windowHeight);
    const float cx = W * 0.5f;
    const float cy = H * 0.5f;

    // The two selectors' close and scroll buttons: back, then up and down (the code after up's).
    auto selectorControls = [&](GuiPageLayout& l, const std::string& prefix, int backAction, int upAction) {
        l.Button(prefix + "BACK", W - 75.0f, 44.0f, 38.0f, 38.0f, m_panelCloseButton, -1, backAction);
        l.Button(prefix + "SCROLL_UP", W - 52.0f, 98.0f, 38.0f, 38.0f, m_scrollUpButton, -1, upAction);
        l.Button(prefix + "SCROLL_DOWN", W - 52.0f, 678.0f, 38.0f, 38.0f, m_scrollDownButton, -1, upAction + 1);
    };

    switch (page) {
    case GUI_PAGE__LOGIN: {
        GuiPageLayout l(*this, page, m_loginFade);
        l.Button("LOGIN_USERNAME", cx - 100.0f, cy - 134.0f, 216.0f, 28.0f, -1,
                 GUI_BUTTON_ACTION__LOGIN_USER_NAME_FIELD);
        l.Button("LOGIN_PASSWORD", cx - 100.0f, cy - 94.0f, 216.0f, 28.0f, -1, GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD);
        l.Button("LOGIN_LOGIN", cx - 70.0f, cy - 37.0f, 140.0f, 46.0f, m_loginButton, -1, GUI_BUTTON_ACTION__LOGIN);
        l.Button("LOGIN_REMEMBER_ME", cx - 110.0f, cy + 24.0f, 230.0f, 32.0f, -1,
                 GUI_BUTTON_ACTION__LOGIN_REMEMBER_ACCOUNT);
        break;
    }
    case GUI_PAGE__RECRUITMENT_CONFIG: {
        GuiPageLayout l(*this, page, m_recruitmentFade);
        // Short windows get the confirm button in the top-right corner.
        const bool tall = H >= 900.0f;
        l.Button("RECRUITMENT_CONFIG_CONFIRM", tall ? cx - 88.0f : cx + 462.0f, tall ? cy + 410.0f : 40.0f, 176.0f,
                 48.0f, m_confirmButton, -1, GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM);
        const int count = std::clamp(m_recruitOptionCount, 0, kRecruitOptionCapacity);
        // The left column takes half the rows, and at least one. With 7 options, rows 0 to 2 go
        // left and 3 to 6 go right as rows 0 to 3. Each button gets its option index i.
        const int left = std::max(1, count / 2);
        for (int i = 0; i < count; ++i) {
            const bool inLeft = i < left;
            const int row = inLeft ? i : i - left;
            l.Button("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i), inLeft ? cx - 377.0f : cx + 37.0f,
                     cy - 275.0f + 127.0f * static_cast<float>(row), 340.0f, 74.0f, i,
                     GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER);
        }
        break;
    }
    case GUI_PAGE__WALLET_DETAILS: {
        GuiPageLayout l(*this, page, m_walletFade);
        l.Button("POPUP_LUMEX_CLAIM", W - 202.0f, 118.0f, 140.0f, 48.0f, m_claimButton, 0,
                 GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS);
        break;
    }
    case GUI_PAGE__WALLET_CLAIM_POPUP: {
        GuiPageLayout l(*this, page, m_walletFade);
        l.Button("LUMEX_CLAIM_POPUP_BACK", cx + 165.0f, cy - 258.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__CLOSE_CLAIM_LUMEX_TOKENS);
        l.Button("LUMEX_CLAIM", cx - 105.0f, cy + 145.0f, 210.0f, 72.0f, m_claimButton, 0,
                 GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS);
        l.Slider("LUMEX_CLAIM", cx - 155.0f, cy, 310.0f, 30.0f, -1, GUI_SLIDER_ID__LUMEX_CLAIM);
        break;
    }
    case GUI_PAGE__WALLET_TRANSACTIONS: {
        // With the transactions view closed, the page gets no buttons at all.
        if (!m_transactionsOpen) {
            break;
        }
        GuiPageLayout l(*this, page, m_walletFade);
        l.Button("TRANSACTIONS_BACK", cx + 326.0f, cy - 259.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__CLOSE_TRANSACTION);
        l.Button("REFRESH_TRANSACTIONS", cx + 326.0f, cy + 259.0f, 56.0f, 48.0f, m_refreshButton, 0,
                 GUI_BUTTON_ACTION__REFRESH_TRANSACTIONS);
        // A local shared_ptr keeps the reply document alive while this layout reads it.
        const std::shared_ptr<rapidjson::Document> reply = m_transactionsDocument;
        if (!reply || !reply->IsObject() || m_transactionsPerPage <= 0) {
            break;
        }
        const int64_t total = JsonCount(*reply, "numTotalTransactions");
        const int64_t perPage = m_transactionsPerPage;
        // With per page at or above the total, everything fits on one page, so no paging buttons
        // are added.
        if (perPage >= total) {
            break; // one page
        }
        // The previous button appears past the first page and the next button before the last, so
        // each shows only where its step leads somewhere.
        if (m_transactionsPage > 0) {
            l.Button("WALLET_TRANSACTIONS_PREVIOUS_PAGE", cx - 144.0f, cy + 230.0f, 48.0f, 48.0f,
                     m_transactionPageBackwardsButton, -1, GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_PREVIOUS_PAGE);
        }
        if (static_cast<int64_t>(m_transactionsPage) + 1 < PageCount(total, perPage)) {
            l.Button("WALLET_TRANSACTIONS_NEXT_PAGE", cx + 96.0f, cy + 230.0f, 48.0f, 48.0f,
                     m_transactionPageForwardsButton, -1, GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE);
        }
        break;
    }
    case GUI_PAGE__SHOP_PANEL: {
        GuiPageLayout l(*this, page, m_shopFade);
        l.Button("SHOP_CLOSE", cx - 54.0f, 270.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE);
        for (int t = 0; t < 2; ++t) {
            // The tab buttons sit 58 px apart and take codes SELECT_0 + t.
            l.Button("SHOP_TAB_" + std::to_string(t), cx - 394.0f + 58.0f * static_cast<float>(t), 731.0f, 40.0f,
                     40.0f, -1, GUI_BUTTON_ACTION__SHOP_TAB_SELECT_0 + t);
        }
        // The item count comes from row 0's lookup and is capped at kShopRows.
        const int items = LookUpShopRow(0).count;
        for (int j = 0; j < std::min(items, kShopRows); ++j) {
            l.Button("SHOP_ITEM_" + std::to_string(j), cx - 450.0f, 377.0f + 52.0f * static_cast<float>(j), 432.0f,
                     50.0f, j, GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM);
        }
        break;
    }
    case GUI_PAGE__SHOP_PANEL_POPUP: {
        GuiPageLayout l(*this, page, m_shopFade);
        l.Button("ITEM_BUY_POPUPCLOSE", cx + 419.0f, cy - 154.0f, 38.0f, 38.0f, m_panelCloseButton, -1,
                 GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE_POPUP);
        l.Button("ITEM_BUY_CONFIRM", cx + 272.0f, cy + 94.0f, 176.0f, 48.0f, m_confirmButton, -1,
                 GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP);
        break;
    }
    case GUI_PAGE__MAIN_MENU: {
        GuiPageLayout l(*this, page, m_mainMenuFade);
        const auto row = [&](const char* name, int k, int action) {
            l.Button(name, kMainMenuRowX, MainMenuRowTop(H, k), kMainMenuRowWidth, kMainMenuRowHeight, k, action);
        };
        // Online-only builds leave rows 0 and 1 empty, while the remaining rows keep their
        // positions and indices.
        if (!m_onlineOnlyBuild) {
            row("MAIN_MENU_START", 0, GUI_BUTTON_ACTION__START_GAME);
            row("MAIN_MENU_BATTLESTART", 1, GUI_BUTTON_ACTION__BATTLE_SELECT);
        }
        row("MAIN_MENU_MULTIPLAYER", 2, GUI_BUTTON_ACTION__MULTIPLAYER);
        row("MAIN_MENU_PARTYROSTER", 3, GUI_BUTTON_ACTION__PARTY_ROSTER);
        row("MAIN_MENU_OPTIONS", 4, GUI_BUTTON_ACTION__OPTIONS);
        row("MAIN_MENU_QUIT", 5, GUI_BUTTON_ACTION__QUIT);
        // The wallet and shop buttons are placed from the bottom-right corner.
        l.Button("TRANSACTION_HISTORY", W - 235.0f, H - 300.0f, 210.0f, 72.0f, m_lumexsButton, -1,
                 GUI_BUTTON_ACTION__TRANSACTION_HISTORY);
        l.Button("BUY_CONSUMABLED", W - 235.0f, H - 200.0f, 210.0f, 72.0f, m_shopButton, -1,
                 GUI_BUTTON_ACTION__BUY_CONSUMABLES);
        break;
    }
    case GUI_PAGE__KOBIT_SELECTOR: {
        GuiPageLayout l(*this, page, m_kobitSelectorFade);
        selectorControls(l, "KOBIT_SELECTOR_", GUI_BUTTON_ACTION__KOBIT_SELECTOR_GO_BACK_TO_MAIN_MENU,
                         GUI_BUTTON_ACTION__KOBIT_SELECTOR_SCROLL_UP);
        l.Button("KOBIT_SELECTOR_START", W - 280.0f, 740.0f, 160.0f, 48.0f, m_startButton, -1,
                 GUI_BUTTON_ACTION__KOBIT_SELECTOR_START_GAME);
        // With no character manager, the roster counts as empty and no row buttons are made.
        const int roster = m_characterManager ? m_characterManager->GetPartyRosterCount() : 0;
        for (int k = 0; k < std::min(roster, kSelectorRows); ++k) {
            l.Button("KOBIT_SELECTOR_KOBIT" + std::to_string(k + 1), W - 352.0f, 100.0f + 110.0f * static_cast<float>(k),
                     300.0f, 100.0f, k, GUI_BUTTON_ACTION__KOBIT_SELECTOR_SELECT_KOBIT);
        }
        break;
    }
    case GUI_PAGE__MAP_SELECTOR: {
        GuiPageLayout l(*this, page, m_mapSelectorFade);
        selectorControls(l, "MAP_SELECTOR_", GUI_BUTTON_ACTION__MAP_SELECTOR_GO_BACK_TO_MAIN_MENU,
                         GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_UP);
        const int maps = static_cast<int>(m_mapSelectorFolders.size());
        for (int k = 0; k < std::min(maps, kSelectorRows); ++k) {
            // Map rows carry the KOBIT_SELECTOR_SELECT_MAP code, which the dispatch answers by
            // starting the selected map.
            l.Button("MAP_SELECTOR_MAP" + std::to_string(k + 1), cx - 300.0f, cy - 298.0f + 125.0f * static_cast<float>(k),
                     600.0f, 120.0f, k, GUI_BUTTON_ACTION__KOBIT_SELECTOR_SELECT_MAP);
        }
        break;
    }
    case GUI_PAGE__MULTIPLAYER_ARENA_SELECT: {
        if (m_hasTimeout) {
            break; // the lobby shows the lock-out instead
        }
        GuiPageLayout l(*this, page, m_lobbyFade);
        l.Button("DRAFT_ARENA_SELECT", cx - 260.0f, cy + 150.0f, 160.0f, 48.0f, m_matchmakeButton, -1,
                 GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT);
        l.Button("EXTREME_ARENA_SELECT", cx + 100.0f, cy + 150.0f, 160.0f, 48.0f, m_matchmakeButton, -1,
                 GUI_BUTTON_ACTION__EXTREME_ARENA_SELECT);
        break;
    }
    case GUI_PAGE__MULTIPLAYER_LOBBY: {
        GuiPageLayout l(*this, page, m_lobbyFade);
        l.Button("MULTIPLAYER_SEARCH", cx + 80.0f, cy + 300.0f, 160.0f, 48.0f, m_matchmakeButton, -1,
                 GUI_BUTTON_ACTION__START_MATCH_MAKING);
        l.Button("MULTIPLAYER_LEADERBOARD_PAGE_UP", cx + 273.0f, cy - 230.0f, 54.0f, 48.0f, m_pageupButton, -1,
                 GUI_BUTTON_ACTION__LEADERBOARD_PAGE_UP);
        l.Button("MULTIPLAYER_LEADERBOARD_PAGE_DOWN", cx + 273.0f, cy + 30.0f, 54.0f, 48.0f, m_pagedownButton, -1,
                 GUI_BUTTON_ACTION__LEADERBOARD_PAGE_DOWN);
        break;
    }
    case GUI_PAGE__MULTIPLAYER_SEARCH: {
        GuiPageLayout l(*this, page, m_lobbyFade);
        l.Button("MULTIPLAYER_SEARCH_CANCEL", cx - 80.0f, cy + 122.0f, 160.0f, 48.0f, m_cancelButton, -1,
                 GUI_BUTTON_ACTION__MATCHMAKING_CANCEL);
        break;
    }
    case GUI_PAGE__BATTLE_HISTORY: {
        // Our own reference: the document stays whole while the page reads it.
        const std::shared_ptr<rapidjson::Document> reply = m_battleHistory;
        if (!reply || !reply->IsObject()) {
            break;
        }
        GuiPageLayout l(*this, page, m_battleHistoryFade);
        // Centres an 800 px panel vertically: with H = 1080, top = 140.
        const float top = (H - 800.0f) / 2.0f;
        const auto rows = reply->FindMember("battleHistory");
        int n = 0;
        if (rows != reply->MemberEnd() && rows->value.IsArray()) {
            // A page holds six rows; a seventh would take the page buttons' codes.
            n = static_cast<int>(std::min<rapidjson::SizeType>(rows->value.Size(), kBattleHistoryRowsPerPage));
        }
        for (int j = 0; j < n; ++j) {
            l.Button("BATTLE_HISTORY_DETAIL_" + std::to_string(j), cx + 192.0f, top + 125.0f + 100.0f * static_cast<float>(j),
                     140.0f, 48.0f, m_detailsButton, 0, GUI_BUTTON_ACTION__BATTLE_HISTORY_SHOW_DETAILS_ROW_0 + j);
        }
        const int64_t total = JsonCount(*reply, "totalCount");
        // With six or fewer battles in total, no paging buttons are added.
        if (total <= kBattleHistoryRowsPerPage) {
            break;
        }
        // The atomic page is read once, so both paging tests use the same value.
        const int64_t shown = m_battleHistoryPage.load();
        if (shown > 0) {
            l.Button("BATTLE_HISTORY_PREVIOUS_PAGE", cx - 222.0f, top + 720.0f, 74.0f, 32.0f, m_leftArrow, -1,
                     GUI_BUTTON_ACTION__BATTLE_HISTORY_PREVIOUS_PAGE);
        }
        if (shown + 1 < PageCount(total, kBattleHistoryRowsPerPage)) {
            l.Button("BATTLE_HISTORY_NEXT_PAGE", cx + 148.0f, top + 720.0f, 74.0f, 32.0f, m_rightArrow, -1,
                     GUI_BUTTON_ACTION__BATTLE_HISTORY_NEXT_PAGE);
        }
        break;
    }
    default:
        break;
    }
}
