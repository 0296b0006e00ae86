// What a released GUI button does: the action of its GuiButtonAction code. The mouse release runs
// it; each code calls the same action methods that the keys and the game pad use.
#include "game/TeskGame.h"

#include "Networking/Leaderboard.h"
#include "Networking/MultiplayerConfig.h"
#include "core/GameEnums.h"
#include "core/Logger.h"
#include "core/Settings.h"
#include "battle/Player.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "items/ItemManager.h"
#include "party/CharacterManager.h"
#include "skills/SkillDatabase.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

namespace {

// Exactly this many recruits must be picked before the confirm button is enabled, and a fourth
// pick is refused.
constexpr int kMaxSelectedRecruits = 3;
// The fade time passed to SetPanelFade both when the pause/options panel is shown from the main
// menu and when the pause menu is hidden again.
constexpr float kFrontEndPanelFade = 0.25f;
// The item type whose inventory counter must be at least 1 before the fifth pet slot equips the
// Giraffe.
constexpr int kGiraffeItemType = 6;

} // namespace

// A true argument means that field is being focused: its default placeholder text is cleared so
// typing starts empty. A false argument means it is left: an empty field gets its default back.
// For example, clicking the name field with both fields still at their defaults gives an empty
// name and the default password, with only the name field active.
void TeskGame::FillLoginPlaceholders(bool clearUserName, bool clearPassword)
{
    if (clearUserName) {
        // Only the placeholder itself is cleared; a name the player typed stays for editing.
        if (m_username == Settings::kDefaultUsername) {
            m_username.clear();
        }
    } else if (m_username.empty()) {
        m_username = Settings::kDefaultUsername;
    }
    // Focus follows the arguments, so focusing one field through (true, false) or (false, true)
    // takes the focus from the other.
    m_userNameFieldActive = clearUserName;
    if (clearPassword) {
        if (m_password == Settings::kDefaultPassword) {
            m_password.clear();
        }
    } else if (m_password.empty()) {
        m_password = Settings::kDefaultPassword;
    }
    m_passwordFieldActive = clearPassword;
}

// Copies the numbered account from the multiplayer config singleton into the login fields and logs
// in with it, for the LOGINPLAYER buttons.
void TeskGame::LoginAsConfiguredPlayer(int player)
{
    std::cout << "-----------------------------------------------" << std::endl;
    std::cout << "Setting multiplayer " << player << "." << std::endl;
    try {
        MultiplayerConfig& config = MultiplayerConfig::GetInstance();
        config.Load(player);
        m_username = config.m_userName;
        m_password = config.m_userPassword;
    } catch (const std::exception& error) {
        // A missing or incomplete file leaves the typed account; the login reports its own refusal.
        LOG_ERROR("Multiplayer " << player << " settings could not be loaded: " << error.what());
    }
    // The login runs even when Load threw, using whatever name and password the fields already
    // held.
    RequestLogin(false);
}

// Toggles the recruit row under the menu cursor and re-derives the confirm button's state from the
// selection count. For example, with two rows picked, picking a third makes three and enables
// confirm. Picking another then changes nothing. Unpicking one leaves two and disables confirm.
void TeskGame::ToggleHoveredRecruit()
{
    const int row = m_menuCursor;
    // A cursor of -1, which recruitment confirm sets, or a row past the option count or the
    // 12-entry arrays, does nothing.
    if (row < 0 || row >= m_recruitOptionCount || row >= 12) {
        return;
    }
    // The count is taken again from the array on every click, so it can never drift from the
    // actual flags.
    int selected = 0;
    for (int i = 0; i < m_recruitOptionCount && i < 12; ++i) {
        selected += m_recruitOptionSelected[i] ? 1 : 0;
    }
    if (m_recruitOptionSelected[row]) {
        m_recruitOptionSelected[row] = false;
        --selected;
    } else if (selected < kMaxSelectedRecruits) {
        m_recruitOptionSelected[row] = true;
        ++selected;
    }
    if (selected == kMaxSelectedRecruits) {
        EnableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    } else {
        DisableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
    }
}

// Runs the action of a released button's GuiButtonAction code. Codes with no case reach the
// default and do nothing here.
void TeskGame::RunGuiButtonAction(int action)
{
    // This relies on the thirty tab codes being consecutive in the enum: TAB_0 + 4 selects
    // inventory tab 4. The action menu is refreshed so it shows the new tab.
    if (action >= GUI_BUTTON_ACTION__INVENTORY_SELECT_TAB_0 && action <= GUI_BUTTON_ACTION__INVENTORY_SELECT_TAB_29) {
        m_inventoryTab = action - GUI_BUTTON_ACTION__INVENTORY_SELECT_TAB_0;
        RefreshActionMenu();
        return;
    }
    switch (action) {
    // While a login is in flight the fields are left as they are, but RequestLogin is still
    // called.
    case GUI_BUTTON_ACTION__LOGIN:
        if (!m_loginInProgress) {
            FillLoginPlaceholders(false, false);
        }
        RequestLogin(false); // it refuses the placeholders itself
        break;
    case GUI_BUTTON_ACTION__LOGIN_USER_NAME_FIELD:
        if (!m_loginInProgress) {
            FillLoginPlaceholders(true, false);
        }
        break;
    case GUI_BUTTON_ACTION__LOGIN_PASSWORD_FIELD:
        if (!m_loginInProgress) {
            FillLoginPlaceholders(false, true);
        }
        break;
    // The remember choice flips only when no login is in flight, so it cannot change under a
    // running request.
    case GUI_BUTTON_ACTION__LOGIN_REMEMBER_ACCOUNT:
        if (!m_loginInProgress) {
            FillLoginPlaceholders(false, false);
            m_rememberAccount = !m_rememberAccount;
        }
        break;
    case GUI_BUTTON_ACTION__LOGINPLAYER_1:
        LoginAsConfiguredPlayer(1);
        break;
    case GUI_BUTTON_ACTION__LOGINPLAYER_2:
        LoginAsConfiguredPlayer(2);
        break;
    // A cursor of -1 makes ToggleHoveredRecruit ignore clicks. Every row button and the confirm
    // button are disabled before the request, so the choice cannot change once it is sent.
    case GUI_BUTTON_ACTION__RECRUITMENT_CONFIRM:
        m_menuCursor = -1;
        for (int i = 0; i < m_recruitOptionCount; ++i) {
            DisableGuiButton("RECRUITMENT_SELECT_CHARACTER" + std::to_string(i));
        }
        DisableGuiButton("RECRUITMENT_CONFIG_CONFIRM");
        RequestUpdateRecruits();
        break;
    case GUI_BUTTON_ACTION__RECRUITMENT_SELECT_CHARACTER:
        ToggleHoveredRecruit();
        break;
    // The claim popup replaces the transactions page, and the claim amount starts at 50 each time
    // the popup opens.
    case GUI_BUTTON_ACTION__POPUP_CLAIM_LUMEX_TOKENS:
        m_claimPopupOpen = true;
        m_transactionsOpen = false;
        BuildGuiPage(GUI_PAGE__WALLET_CLAIM_POPUP);
        RemoveGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        m_tokenClaimPercent = 50;
        break;
    // LeaveWalletForMainMenu brings the main menu back only on the front end.
    case GUI_BUTTON_ACTION__CLOSE_CLAIM_LUMEX_TOKENS:
        m_claimPopupOpen = false;
        RemoveGuiPage(GUI_PAGE__WALLET_CLAIM_POPUP);
        LeaveWalletForMainMenu();
        break;
    case GUI_BUTTON_ACTION__CLAIM_LUMEX_TOKENS:
        m_claimPopupOpen = false;
        // m_transactionsOpen must be set before the build: the transactions layout adds no buttons
        // while it is false.
        m_transactionsOpen = true;
        RemoveGuiPage(GUI_PAGE__WALLET_CLAIM_POPUP);
        BuildGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        RequestClaimLumex();
        break;
    case GUI_BUTTON_ACTION__REFRESH_TRANSACTIONS:
        // The arguments are the count and then the offset, which is page × per page: page 2 at 10
        // per page asks for 10 rows from row 20.
        RequestLumexBalance(m_transactionsPerPage, m_transactionsPage * m_transactionsPerPage);
        break;
    case GUI_BUTTON_ACTION__CLOSE_TRANSACTION:
        m_transactionsOpen = false;
        RemoveGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        LeaveWalletForMainMenu();
        break;
    case GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_PREVIOUS_PAGE:
    case GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE:
        // The paging buttons shown depend on the page: the page is laid out again (never below the first).
        m_transactionsPage += action == GUI_BUTTON_ACTION__WALLET_TRANSACTIONS_NEXT_PAGE ? 1 : -1;
        // A previous-page step from page 0 stays on page 0.
        m_transactionsPage = std::max(0, m_transactionsPage);
        RemoveGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        BuildGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        RequestLumexBalance(m_transactionsPerPage, m_transactionsPage * m_transactionsPerPage);
        break;
    // The main menu row is saved before the menu page is removed, so closing the wallet can put
    // the cursor back on it. The fade starts only if the wallet is hidden, so a visible panel does
    // not fade in again.
    case GUI_BUTTON_ACTION__TRANSACTION_HISTORY:
        KeepMainMenuRow();
        m_claimPopupOpen = false;
        m_transactionsOpen = true;
        if (!m_walletFade.visible) {
            SetPanelFade(m_walletFade, true, 1.0f);
        }
        BuildGuiPage(GUI_PAGE__WALLET_TRANSACTIONS);
        // The request lays the transactions page out again, so it comes after the build: one copy.
        RequestLumexBalance(m_transactionsPerPage, m_transactionsPage * m_transactionsPerPage);
        RemoveGuiPage(GUI_PAGE__MAIN_MENU);
        break;
    // The same row saving as the transaction history. The balance is requested along with the
    // consumables config. ShopSelectItem compares prices against m_lumexBalance.
    case GUI_BUTTON_ACTION__BUY_CONSUMABLES:
        KeepMainMenuRow();
        if (!m_shopFade.visible) {
            SetShopPanelVisible(true);
        }
        RequestLumexBalance(m_transactionsPerPage, m_transactionsPage * m_transactionsPerPage);
        RequestConsumablesConfig();
        RemoveGuiPage(GUI_PAGE__MAIN_MENU);
        // The shop's own buttons (close, tabs, rows): without them the player could not leave it.
        BuildGuiPage(GUI_PAGE__SHOP_PANEL);
        break;
    // Draft and extreme are exclusive flags. Draft disables DISARM and JEOPARDIZE in the skill
    // database and extreme enables them again, but only when a database exists.
    case GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT:
    case GUI_BUTTON_ACTION__EXTREME_ARENA_SELECT: {
        const bool draft = action == GUI_BUTTON_ACTION__DRAFT_ARENA_SELECT;
        m_draftArena = draft;
        m_extremeArena = !draft;
        RequestPlayerRanking();
        RemoveGuiPage(GUI_PAGE__MULTIPLAYER_ARENA_SELECT);
        BuildGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
        if (m_skillDatabase) {
            m_skillDatabase->SetSkillDisabled("DISARM", draft);
            m_skillDatabase->SetSkillDisabled("JEOPARDIZE", draft);
        }
        break;
    }
    // Page up also takes the player's rank, while page down takes only the offset. Both then
    // request the page at the new offset.
    case GUI_BUTTON_ACTION__LEADERBOARD_PAGE_UP:
        m_leaderboardOffset = GetLeaderboardPageUp(m_leaderboardOffset, m_rank);
        RequestLeaderboardPage(m_leaderboardOffset);
        break;
    case GUI_BUTTON_ACTION__LEADERBOARD_PAGE_DOWN:
        m_leaderboardOffset = GetLeaderboardPageDown(m_leaderboardOffset);
        RequestLeaderboardPage(m_leaderboardOffset);
        break;
    // Outside the front end, closing only hides the shop. On the front end the main menu is
    // rebuilt and its saved row restored.
    case GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE:
        RemoveGuiPage(GUI_PAGE__SHOP_PANEL);
        SetShopPanelVisible(false);
        if (m_gameMode == GAME_MODE__FRONT_END) {
            BuildGuiPage(GUI_PAGE__MAIN_MENU);
            ReturnToMainMenuRow();
        }
        break;
    // This relies on the two tab codes being consecutive, giving tab 0 or 1. The cursor and scroll
    // are reset and the page is rebuilt, because the item buttons follow the new tab's item count.
    case GUI_BUTTON_ACTION__SHOP_TAB_SELECT_0:
    case GUI_BUTTON_ACTION__SHOP_TAB_SELECT_1:
        m_shopTab = action - GUI_BUTTON_ACTION__SHOP_TAB_SELECT_0;
        m_menuCursor = 0;
        m_listScrollOffset = 0;
        RemoveGuiPage(GUI_PAGE__SHOP_PANEL);
        BuildGuiPage(GUI_PAGE__SHOP_PANEL);
        break;
    case GUI_BUTTON_ACTION__SHOP_PANEL_SELECT_ITEM:
        ShopSelectItem();
        break;
    // Confirm falls through into close, so after the buy request the popup is removed and the shop
    // list comes back. On tab 1 nothing is bought; the code only logs.
    case GUI_BUTTON_ACTION__SHOP_PANEL_CONFIRM_POPUP:
        // The buy's reply enables both again.
        DisableGuiButton("ITEM_BUY_CONFIRM");
        DisableGuiButton("ITEM_BUY_POPUPCLOSE");
        if (m_shopTab == 0) {
            RequestBuyConsumable();
        } else if (m_shopTab == 1) {
            std::cout << "INFO: idenfiying item for: " << std::endl;
        }
        [[fallthrough]];
    case GUI_BUTTON_ACTION__SHOP_PANEL_CLOSE_POPUP:
        m_shopPopupOpen = false;
        RemoveGuiPage(GUI_PAGE__SHOP_PANEL_POPUP);
        BuildGuiPage(GUI_PAGE__SHOP_PANEL);
        break;
    // The page counter is atomic. It is stepped first and then the fetch starts, so the fetch sees
    // the new page.
    case GUI_BUTTON_ACTION__BATTLE_HISTORY_PREVIOUS_PAGE:
        m_battleHistoryPage.fetch_sub(1);
        StartBattleHistoryFetch();
        break;
    case GUI_BUTTON_ACTION__BATTLE_HISTORY_NEXT_PAGE:
        m_battleHistoryPage.fetch_add(1);
        StartBattleHistoryFetch();
        break;
    case GUI_BUTTON_ACTION__START_GAME:
        OpenKobitSelector();
        break;
    case GUI_BUTTON_ACTION__BATTLE_SELECT:
        OpenMapSelector();
        break;
    case GUI_BUTTON_ACTION__MULTIPLAYER:
        OpenMultiplayerLobby();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER:
        OpenPartyRoster();
        break;
    // The pause-menu panel is faded in only if it is hidden, and then the main menu is swapped for
    // the options pages.
    case GUI_BUTTON_ACTION__OPTIONS:
        if (!m_pauseMenuFade.visible) {
            SetPanelFade(m_pauseMenuFade, true, kFrontEndPanelFade);
        }
        OpenOptionsMenuFrom(GUI_PAGE__MAIN_MENU);
        break;
    // Only the quit flag is set here. The main menu page is removed at once so no other row can be
    // pressed.
    case GUI_BUTTON_ACTION__QUIT:
        RemoveGuiPage(GUI_PAGE__MAIN_MENU);
        m_quitRequested = true;
        break;
    case GUI_BUTTON_ACTION__IDENTIFY_ITEM:
        if (!m_identifyItemFade.visible) {
            SetIdentifyItemPanelVisible(true);
        }
        BuildGuiPage(GUI_PAGE__IDENTIFY_ITEM_MENU);
        break;
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_GO_BACK_TO_MAIN_MENU:
        CloseKobitSelector();
        break;
    // The mode goes back to main menu and the selector fades out. After the game starts, the match
    // is marked single-player and ApplyMatchSide gets false.
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_START_GAME:
        m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        SetPanelFade(m_kobitSelectorFade, false, 0.5f);
        StartGameFromKobitSelector();
        m_multiplayerMatch = false;
        ApplyMatchSide(false);
        break;
    // Up moves the cursor by -1 and down by +1. The preview is refreshed after the move so it
    // shows the new row.
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_SCROLL_UP:
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_SCROLL_DOWN:
        MoveMenuCursor(action == GUI_BUTTON_ACTION__KOBIT_SELECTOR_SCROLL_UP ? -1 : 1, true);
        UpdateKobitSelectorPreview();
        break;
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_SELECT_KOBIT:
        UpdateKobitSelectorPreview();
        break;
    case GUI_BUTTON_ACTION__MAP_SELECTOR_GO_BACK_TO_MAIN_MENU:
        CloseMapSelector();
        break;
    case GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_UP:
    case GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_DOWN:
        MoveMenuCursor(action == GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_UP ? -1 : 1, true);
        break;
    // The map selector's map buttons carry this code; the layout gives it to them.
    case GUI_BUTTON_ACTION__KOBIT_SELECTOR_SELECT_MAP:
        StartSelectedMap();
        break;
    // Match state is reset before matchmaking starts. The lobby page is then swapped for the
    // search page, whose only button cancels.
    case GUI_BUTTON_ACTION__START_MATCH_MAKING:
        ResetMatchState();
        m_messageHandler.StartMatchmaking();
        m_matchmaking = true;
        RemoveGuiPage(GUI_PAGE__MULTIPLAYER_LOBBY);
        BuildGuiPage(GUI_PAGE__MULTIPLAYER_SEARCH);
        break;
    case GUI_BUTTON_ACTION__MATCHMAKING_CANCEL:
        CancelMatchmaking();
        break;
    case GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_CHANGE_LEFT:
        PlacementChangeLeft();
        break;
    case GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_CHANGE_RIGHT:
        PlacementChangeRight();
        break;
    case GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY:
        // Once the time has run out the time-out marks the side ready itself. The ready request
        // comes with the match sends.
        if (m_placementTimeLeft > 0.0f && m_placedCount == m_placementCount) {
            m_readyToPlay = !m_readyToPlay;
            SendReadyToPlay();
        }
        break;
    case GUI_BUTTON_ACTION__TURN_MENU_MOVE:
        TurnMenuMove();
        break;
    case GUI_BUTTON_ACTION__TURN_MENU_ACTION:
        TurnMenuAction();
        break;
    case GUI_BUTTON_ACTION__TURN_MENU_EQUIP:
        TurnMenuEquip();
        break;
    case GUI_BUTTON_ACTION__TURN_MENU_WAIT:
        TurnMenuWait();
        break;
    case GUI_BUTTON_ACTION__ACTION_MENU_ATTACK:
        ActionMenuAttack();
        break;
    case GUI_BUTTON_ACTION__ACTION_MENU_SKILL_1:
        ActionMenuSkill1();
        break;
    case GUI_BUTTON_ACTION__ACTION_MENU_SKILL_2:
        ActionMenuSkill2();
        break;
    case GUI_BUTTON_ACTION__ACTION_MENU_SKILL_SPECIAL:
        ActionMenuSkillSpecial();
        break;
    case GUI_BUTTON_ACTION__ACTION_MENU_DEFEND:
        ActionMenuDefend();
        break;
    case GUI_BUTTON_ACTION__SKILL_MENU_SELECT_SKILL:
        SkillMenuSelectSkill();
        break;
    case GUI_BUTTON_ACTION__EQUIPMENT_SELECT_SLOT:
        EquipmentSelectSlot();
        break;
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_EQUIPMENT:
        EquipmentChangeSelectEquipment();
        break;
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_1:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_2:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_3:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_4:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_5:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_6:
    case GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_7:
        // The seven consecutive tab codes become tab indices 0 to 6.
        SelectEquipmentChangeTab(action - GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_1);
        break;
    case GUI_BUTTON_ACTION__CLASS_CHANGE_SELECT_CLASS:
        ClassChangeSelectClass();
        break;
    case GUI_BUTTON_ACTION__CLASS_CHANGE_CONFIRM_POPUP:
        ConfirmClassChange(); // the popup stays open
        break;
    // Closing the class-change popup returns to the class list and leaves m_classChangeTarget as
    // it was.
    case GUI_BUTTON_ACTION__CLASS_CHANGE_CLOSE_POPUP:
        m_classChangeConfirmOpen = false;
        RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_POPUP);
        BuildGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        break;
    // The popup replaces the identify menu rather than being drawn over it.
    case GUI_BUTTON_ACTION__IDENTIFY_ITEM_SELECT_ITEM:
        m_identifyPopupOpen = true;
        RemoveGuiPage(GUI_PAGE__IDENTIFY_ITEM_MENU);
        BuildGuiPage(GUI_PAGE__IDENTIFY_ITEM_POPUP);
        break;
    case GUI_BUTTON_ACTION__IDENTIFY_ITEM_CLOSE_POPUP:
        // The identify popup's confirm button bears this code.
        std::cout << "INFO: idenfiying item for: " << std::endl;
        break;
    case GUI_BUTTON_ACTION__IDENTIFY_ITEM_CONFIRM_POPUP:
        // The identify popup's back button bears this code.
        m_identifyPopupOpen = false;
        RemoveGuiPage(GUI_PAGE__IDENTIFY_ITEM_POPUP);
        BuildGuiPage(GUI_PAGE__IDENTIFY_ITEM_MENU);
        break;
    // Close and continue both unpause and start the panel fade-out.
    case GUI_BUTTON_ACTION__PAUSE_MENU_CLOSE:
    case GUI_BUTTON_ACTION__PAUSE_MENU_CONTINUE:
        // The pause page goes at the end of the fade.
        m_paused = false;
        SetPanelFade(m_pauseMenuFade, false, kFrontEndPanelFade);
        break;
    case GUI_BUTTON_ACTION__PAUSE_MENU_OPTIONS:
        OpenOptionsMenuFrom(GUI_PAGE__PAUSE);
        break;
    case GUI_BUTTON_ACTION__PAUSE_MENU_QUIT:
        PauseMenuQuit();
        break;
    case GUI_BUTTON_ACTION__OPTIONS_MENU_CLOSE:
        // As the cancel key closes them: on the front end the main menu comes back (not the pause page
        // with nothing under it), and the changed options are kept.
        CloseOptionsMenu();
        break;
    case GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_1:
    case GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_2:
    case GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_3:
    case GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_4: {
        // Tab k shows page GRAPHICS + k: TAB_3 gives index 2. This relies on the tab codes and the
        // pages from GRAPHICS to CONTROLS both being consecutive. Every other options content page
        // is removed, and the row goes back to the top.
        m_optionsTab = action - GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_1;
        m_optionsRow = 0;
        const int shown = GUI_PAGE__OPTIONS_MENU_GRAPHICS + m_optionsTab;
        for (int page = GUI_PAGE__OPTIONS_MENU_GRAPHICS; page <= GUI_PAGE__OPTIONS_MENU_CONTROLS; ++page) {
            if (page != shown) {
                RemoveGuiPage(page);
            }
        }
        BuildGuiPage(shown);
        break;
    }
    case GUI_BUTTON_ACTION__OPTIONS_MENU_SELECT_CHECK_BOX:
        SelectOptionsMenuEntry();
        break;
    case GUI_BUTTON_ACTION__POPUP_CONFIRM:
    case GUI_BUTTON_ACTION__POPUP_CANCEL:
        // The next input step answers the confirm popup with this choice.
        m_popupChoice = action == GUI_BUTTON_ACTION__POPUP_CONFIRM ? 1 : 0;
        m_confirmPressed = true;
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_EQUIP:
        PartyRosterEquip();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_CLASS:
        PartyRosterClass();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_SKILLS:
        PartyRosterSkills();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_ABILITIES:
        PartyRosterAbilities();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PETS:
        PartyRosterPets();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_DISMISS:
        PartyRosterDismiss();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_0:
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_1:
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_2:
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_3:
        // The pet slot 0 to 3 is stored as the menu column, which PartyRosterPetSelect then reads.
        // Slot 4 has its own case below.
        m_menuColumn = action - GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_0;
        PartyRosterPetSelect();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_DEBUG_ANIMATION:
        PlayRosterDebugAttack();
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_DEBUG_RELOAD:
        // Every character the manager holds reloads its body-part models; with no manager nothing
        // happens.
        if (m_characterManager) {
            for (Player* character : m_characterManager->m_characters) {
                character->ReloadBodyPartModels();
            }
        }
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_UNEQUIP:
        if (m_rosterCharacter) {
            // An empty name takes the pet off.
            m_rosterCharacter->EquipPet("", true);
        }
        break;
    case GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4:
        EquipFreeRosterPet("Giraffe", kGiraffeItemType);
        break;
    default:
        // Sound only.
        break;
    }
}

// Looks up the shop row under the cursor and records its equipment id. The buy popup opens only
// when the item's cost is at most the current balance. For example, a cost of 120 with a balance
// of 100 records the id but leaves the list showing. The popup is built before the list page is
// removed.
void TeskGame::ShopSelectItem()
{
    const Equipment* item = LookUpShopCursorRow().entry;
    // A row without an item must not open a popup that would buy the previous choice.
    if (!item) {
        m_shopItemId.clear();
        return;
    }
    m_shopItemId = item->equipmentId;
    if (item->currencyCost <= m_lumexBalance) {
        m_shopPopupOpen = true;
        BuildGuiPage(GUI_PAGE__SHOP_PANEL_POPUP);
        RemoveGuiPage(GUI_PAGE__SHOP_PANEL);
    }
}

// Resets the list to its first row, then steps the list cursor by the distance from the current
// tab. For example, on tab 1, clicking tab 4 steps +3.
void TeskGame::SelectEquipmentChangeTab(int tab)
{
    m_menuCursor = 0;
    m_listScrollOffset = 0;
    // The step wraps past the class's last tab to tab 0.
    MoveListCursor(tab - m_listTab, m_selectedEquipSlot);
}

// The absolute list row is scroll + cursor, and row k maps to entry k-1 of the unlock chain for
// the character's base class. So row 0 picks no class: scroll 2 and cursor 1 give row 3, which is
// chain[2]. The popup opens even when no entry matches, keeping the earlier m_classChangeTarget.
void TeskGame::ClassChangeSelectClass()
{
    m_classChangeConfirmOpen = true;
    const Player* c = GetMenuCharacter();
    const int row = m_listScrollOffset + m_menuCursor;
    if (c && m_characterManager && row > 0 && c->GetBaseClass() >= 0 && c->GetBaseClass() < kClassCount) {
        const ClassUnlockList& chain = m_characterManager->m_classUnlockRequirements[c->GetBaseClass()];
        if (row - 1 < static_cast<int>(chain.size()) && chain[static_cast<size_t>(row - 1)]) {
            m_classChangeTarget = chain[static_cast<size_t>(row - 1)]->characterClass;
        }
    }
    RemoveGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
    BuildGuiPage(GUI_PAGE__CLASS_CHANGE_POPUP);
}

void TeskGame::PlayRosterDebugAttack()
{
    // With no roster character the debug button does nothing.
    if (!m_rosterCharacter) {
        return;
    }
    m_rosterCharacter->StartAttackAnimation();
    if (m_rosterCharacter->IsActionRunning()) {
        m_rosterCharacter->SetActionDuration(nullptr, false); // without a target a shot takes 0 s
    }
}

// Equips the named pet on the roster character only when the inventory counter for itemType is at
// least 1. A missing item manager counts as none and prints the same warning.
void TeskGame::EquipFreeRosterPet(const char* name, int itemType)
{
    if (!m_itemManager || m_itemManager->GetCounterDifference(itemType) < 1) {
        std::printf("WARNING: Cannot equip the companion pet %s because we dont have enough in inventory!\n", name);
        return;
    }
    if (m_rosterCharacter) {
        m_rosterCharacter->EquipPet(name, true);
    }
}

// Outside the front end, leaving the wallet does nothing here. On the front end the wallet fades
// out over the same 1.0 it fades in with, and the main menu is rebuilt with its saved row.
void TeskGame::LeaveWalletForMainMenu()
{
    if (m_gameMode == GAME_MODE__FRONT_END) {
        SetPanelFade(m_walletFade, false, 1.0f);
        BuildGuiPage(GUI_PAGE__MAIN_MENU);
        ReturnToMainMenuRow();
    }
}

// Saves the cursor as the row to come back to, but only on the front-end main menu with a valid
// cursor.
void TeskGame::KeepMainMenuRow()
{
    if (m_gameMode == GAME_MODE__FRONT_END && m_frontEndMode == FRONT_END_MODE__MAIN_MENU && m_menuCursor >= 0) {
        m_mainMenuReturnRow = m_menuCursor;
    }
}

// The saved row is cleared every time, even when it is not applied, so a later return cannot
// restore an old row.
void TeskGame::ReturnToMainMenuRow()
{
    if (m_mainMenuReturnRow >= 0 && m_frontEndMode == FRONT_END_MODE__MAIN_MENU) {
        m_menuCursor = m_mainMenuReturnRow;
    }
    m_mainMenuReturnRow = -1;
}

// Removes the caller's page and always opens on tab 0. The GRAPHICS page built here is what the
// tab switch shows for index 0.
void TeskGame::OpenOptionsMenuFrom(int page)
{
    m_optionsMenuOpen = true;
    m_optionsTab = 0;
    m_optionsRow = 0;
    RemoveGuiPage(page);
    BuildGuiPage(GUI_PAGE__OPTIONS_MENU_TABS);
    BuildGuiPage(GUI_PAGE__OPTIONS_MENU_GRAPHICS);
}
