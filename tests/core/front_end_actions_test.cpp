// The game's answers to the panel fades (turn-menu hold, character on the picked tile) and the entry
// into the main menu, called directly and through the fade update.
#include "GameWorldFixture.h"

#include "characters/LumexBuddy.h"
#include "gui/GuiEnums.h"
#include "platform/MapFolders.h"
#include "world/Tile.h"

#include <algorithm>

using gametest::GameWorldFixture;

namespace {

// Adds helpers over the shared world fixture for driving the front-end flow through panel fades.
struct FrontEndActions : GameWorldFixture {
    void SetUp() override
    {
        GameWorldFixture::SetUp();
        // Points the fade update's hooks back at the game itself, so fades that finish call the
        // game's own EnterMainMenu and related answers.
        game.m_panelFadeHooks = &game;
    }

    // The title flow as Init leaves it: front end, main menu not entered, login panel shown.
    void AtLoginScreen()
    {
        // A menu cursor of −1 marks the main menu as not yet entered. The tests read it changing
        // to 2 as the sign of entry.
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
        game.m_menuCursor = -1;
        game.SetMainMenuPanelVisible(true, false);
        game.SetLoginPanelVisible(true);
        // 60 fade updates, 1.5 s, let the title panels finish fading in before the test acts.
        Frames(60);
    }

    // Advances every panel fade by count × 0.025 s. For example, 20 calls come to 0.5 s.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            game.UpdatePanelFades(0.025f);
        }
    }

    bool PageOpen(int page) const
    {
        const auto& pages = game.m_openGuiPages;
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    // Creates a character, places it on the given tile and adds it to the manager's list. The
    // tiles are test locals, so each test clears m_tile before they go out of scope.
    Player* OnTheGrid(const std::string& name, Tile* tile)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, 0, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        p->m_tile = tile;
        game.m_characterManager->m_characters.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(FrontEndActions, EnterMainMenuFirstFadesTheLoginOutThenEntersOnALaterCall)
{
    AtLoginScreen();
    ASSERT_TRUE(game.m_loginFade.visible);

    // The first call only starts the login panel's fade-out and shows the loading panel. The menu
    // is not entered yet, the cursor stays −1 and the main menu page stays closed.
    game.EnterMainMenu();
    EXPECT_FALSE(game.m_loginFade.visible);
    EXPECT_TRUE(game.m_loadingFade.visible);
    EXPECT_EQ(game.m_menuCursor, -1);
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));

    game.EnterMainMenu(); // the login fade has not ended yet
    EXPECT_EQ(game.m_menuCursor, -1);

    // The fade update calls the game's EnterMainMenu once the title panels are done.
    game.SetLoadingPanelVisible(false);
    // Updates at most 60 frames, 1.5 s, stopping as soon as the fade hooks enter the menu and move
    // the cursor off −1.
    for (int i = 0; i < 60 && game.m_menuCursor == -1; ++i) {
        game.UpdatePanelFades(0.025f);
    }
    EXPECT_EQ(game.m_menuCursor, 2);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
    // Entering the menu also shows the wallet badge, which is held for 2.75 s.
    EXPECT_TRUE(game.m_walletBadgeFade.visible);
    EXPECT_FLOAT_EQ(game.m_walletBadgeFade.hold, 2.75f);

    // Entered once: a further call changes nothing.
    game.m_menuCursor = 1;
    game.EnterMainMenu();
    EXPECT_EQ(game.m_menuCursor, 1);
}

// While a login is on its way the title stays: a click beside the form must not enter the menu without it.
TEST_F(FrontEndActions, ALoginOnItsWayKeepsTheTitle)
{
    AtLoginScreen();
    // The login panel stays visible and the cursor stays −1 until the flag clears. After that, the
    // same call starts the fade-out.
    game.m_loginInProgress = true;
    game.EnterMainMenu();
    EXPECT_TRUE(game.m_loginFade.visible);
    EXPECT_EQ(game.m_menuCursor, -1);
    game.m_loginInProgress = false;   // answered
    game.EnterMainMenu();
    EXPECT_FALSE(game.m_loginFade.visible);
}

TEST_F(FrontEndActions, EnterMainMenuWaitsForTheDisclaimerAndOnlyRunsOnTheMainMenu)
{
    AtLoginScreen();
    game.SetLoginPanelVisible(false);
    // Jumps the login fade's timer to its duration, so the test acts as though the fade-out has
    // already played through.
    game.m_loginFade.timer = game.m_loginFade.duration; // its fade-out has ended

    // A disclaimer with hold time left blocks entry. Entry is also blocked in any front-end mode
    // other than the main menu.
    game.m_disclaimerFade.hold = 1.0f;
    game.EnterMainMenu();
    EXPECT_EQ(game.m_menuCursor, -1);
    game.m_disclaimerFade.hold = 0.0f;

    game.m_frontEndMode = FRONT_END_MODE__MAP_SELECTOR;
    game.EnterMainMenu();
    EXPECT_EQ(game.m_menuCursor, -1);

    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    // A visible disclaimer whose hold has run out does not block entry, and entering hides it.
    game.m_disclaimerFade.visible = true;
    game.EnterMainMenu();
    EXPECT_EQ(game.m_menuCursor, 2);
    EXPECT_FALSE(game.m_disclaimerFade.visible);
}

TEST_F(FrontEndActions, TurnMenuFadeIsHeldWhileTheCurrentCharacterActsOrWalksOrAnItemShows)
{
    Tile tile;
    Player* current = OnTheGrid("current", &tile);
    // The fade is not held when there is no current character. With one, any one of an attack
    // animation, an active path or an object display is enough to hold it.
    EXPECT_FALSE(game.IsTurnMenuFadeHeld()); // nobody's turn

    game.m_characterManager->m_currentCharacter = current;
    EXPECT_FALSE(game.IsTurnMenuFadeHeld());
    current->m_attackAnimationRunning = true;
    EXPECT_TRUE(game.IsTurnMenuFadeHeld());
    current->m_attackAnimationRunning = false;
    current->m_pathActive = true;
    EXPECT_TRUE(game.IsTurnMenuFadeHeld());
    current->m_pathActive = false;
    game.m_objectManager->m_displayActive = true;
    EXPECT_TRUE(game.IsTurnMenuFadeHeld());
    game.m_objectManager->m_displayActive = false;

    // Held, the turn menu's fade stands still.
    game.SetTurnMenuPanelVisible(true);
    current->m_pathActive = true;
    Frames(20);
    EXPECT_EQ(game.m_turnMenuFade.alpha, 0.0f);
    current->m_pathActive = false;
    Frames(20);
    EXPECT_EQ(game.m_turnMenuFade.alpha, 1.0f);
    // Clears the current character and the tile pointer, which refers to the local tile, before
    // the test returns.
    game.m_characterManager->m_currentCharacter = nullptr;
    current->m_tile = nullptr;
}

TEST_F(FrontEndActions, TheTargetPanelShowsTheFirstCharacterOnTheHoveredOrCursorTile)
{
    Tile hovered;
    Tile cursor;
    Tile empty;
    // The removed character is first on the hovered tile but is skipped. "first" is chosen over
    // "second" by list order.
    Player* removed = OnTheGrid("removed", &hovered);
    removed->m_removed = true;
    Player* onHovered = OnTheGrid("first", &hovered);
    OnTheGrid("second", &hovered);
    Player* onCursor = OnTheGrid("cursor", &cursor);
    TileManager& tiles = *game.m_tileManager;

    // found is preset to a character, which shows that a failed pick overwrites it with null
    // rather than leaving it as it was.
    Player* found = onCursor;
    EXPECT_FALSE(game.FindCharacterOnPickedTile(true, found)); // no tile under the mouse
    EXPECT_EQ(found, nullptr);

    tiles.m_cachedHoverTile = &hovered;
    tiles.m_cachedCursorTile = &cursor;
    EXPECT_TRUE(game.FindCharacterOnPickedTile(true, found));
    EXPECT_EQ(found, onHovered);
    EXPECT_TRUE(game.FindCharacterOnPickedTile(false, found));
    EXPECT_EQ(found, onCursor);
    // A picked tile with nobody on it still returns true, because a tile was found, but gives a
    // null character.
    tiles.m_cachedCursorTile = &empty;
    EXPECT_TRUE(game.FindCharacterOnPickedTile(false, found));
    EXPECT_EQ(found, nullptr);

    // Through the fade update: with no action chosen the panel follows the picked tile.
    game.m_turnState = TURN_STATE__NO_ACTION;
    game.m_mouseControls = true;
    game.UpdatePanelFades(0.025f);
    EXPECT_EQ(game.m_rosterCharacter, onHovered);

    tiles.m_cachedHoverTile = nullptr;
    tiles.m_cachedCursorTile = nullptr;
    for (Player* p : game.m_characterManager->m_characters) {
        p->m_tile = nullptr;
    }
}

TEST_F(FrontEndActions, OpeningThePartyRosterLeavesTheMainMenu)
{
    // Opening the roster from the front end drops the battle state to none, hides the main menu
    // panel and closes its page.
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_gameState = GAME_STATE__BATTLE;
    game.SetMainMenuPanelVisible(true, false);
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    game.OpenPartyRoster();
    EXPECT_EQ(game.m_gameState, GAME_STATE__NO_STATE);
    EXPECT_FALSE(game.m_mainMenuFade.visible);
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
}

TEST_F(FrontEndActions, TheMapSelectorIgnoresCloseAndStartUntilItHasFadedIn)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_menuCursor = 1;
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    game.OpenMapSelector();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAP_SELECTOR);
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAP_SELECTOR));

    // During the 0.65 s delay, and during the 0.65 s fade-in, nothing happens.
    const std::string before = game.m_mapName;
    // The cumulative times are 0.25, 1.0 and 1.25 s, all short of the 0.65 s delay plus the 0.65 s
    // fade-in, which is 1.3 s. Both close and start are ignored each time.
    for (int frames : {10, 30, 10}) {
        Frames(frames);
        game.CloseMapSelector();
        game.StartSelectedMap();
        EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAP_SELECTOR);
        EXPECT_TRUE(game.m_mapSelectorFade.visible);
        EXPECT_EQ(game.m_mapName, before);
    }
    // At 1.5 s the fade-in has finished, so close takes effect: the mode goes back to the main
    // menu and the menu's panel and page come back.
    Frames(10);
    game.CloseMapSelector();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
    EXPECT_FALSE(game.m_mapSelectorFade.visible);
    EXPECT_TRUE(game.m_mainMenuFade.visible);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
}

TEST_F(FrontEndActions, ADemoBuildStartsOnlyTheFirstTwoMaps)
{
    game.m_demoBuild = true;
    game.m_multiplayerMatch = true;
    game.m_secondTeam = true;
    game.m_mapFilesEnabled = false;
    game.m_listScrollOffset = 0;
    game.m_mapName = "before";
    game.OpenMapSelector();   // lists the maps
    // Row 2 comes first, so its unchanged multiplayer, second-team, map-file and selector flags
    // show that no map started. Row 0 then starts its map.
    for (int row : {2, 0}) {
        SCOPED_TRACE(row);
        // Each row re-shows the selector and forces it to fully faded in with no delay, so the
        // fade gate does not block StartSelectedMap.
        SetPanelFade(game.m_mapSelectorFade, true, 0.65f);
        game.m_mapSelectorFade.timer = game.m_mapSelectorFade.duration; // faded in
        game.m_mapSelectorFade.delay = 0.0f;
        game.m_menuCursor = row;
        game.StartSelectedMap();
        EXPECT_EQ(game.m_mapName, GetMapFolderName(row));
        EXPECT_EQ(game.m_mapSelectorFade.visible, row >= 2); // a started map hides the selector
        EXPECT_EQ(game.m_multiplayerMatch, row >= 2);
        EXPECT_EQ(game.m_secondTeam, row >= 2); // a started map plays on the first side
        EXPECT_EQ(game.m_mapFilesEnabled, row < 2);
    }
    EXPECT_TRUE(game.m_directStart); // every zone loads the chosen map
}

TEST_F(FrontEndActions, TheKobitSelectorShowsTheFirstKobitAndClosesOnlyOnceFadedIn)
{
    // The selector's preview draws the Kobit on the viewer model, so the model must exist before
    // the selector opens.
    game.CreateViewerModel();
    AddRosterMember("first")->m_kobitIndex = 17;
    AddRosterMember("second")->m_kobitIndex = 42;
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_gameState = GAME_STATE__BATTLE;
    // A non-zero selection and scroll offset show that opening resets the selection to 0 and
    // displays member 0's Kobit, 17.
    game.m_selectedRosterIndex = 1;
    game.m_listScrollOffset = 3;
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    game.SetMainMenuPanelVisible(true, false);

    game.OpenKobitSelector();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__KOBIT_SELECTOR);
    EXPECT_EQ(game.m_gameState, GAME_STATE__NO_STATE);
    EXPECT_EQ(game.m_selectedRosterIndex, 0);
    EXPECT_EQ(game.m_shownKobitIndex, 17);
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
    EXPECT_TRUE(PageOpen(GUI_PAGE__KOBIT_SELECTOR));
    EXPECT_FALSE(game.m_mainMenuFade.visible);
    EXPECT_TRUE(game.m_kobitSelectorFade.visible);
    EXPECT_FLOAT_EQ(game.m_kobitSelectorFade.delay, 0.65f);
    // The character display's light and the front-end camera.
    EXPECT_EQ(light.position, glm::vec3(-48.0f, 33.0f, 24.0f));
    EXPECT_EQ(light.ambient, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(light.linear, 0.2f);
    EXPECT_EQ(game.m_lightFocus, glm::vec3(1.2f, game.m_tileManager->m_baseTileHeight, 1.2f));
    // The light offset is the light's position minus the focus point.
    EXPECT_EQ(game.m_currentLightOffset, light.position - game.m_lightFocus);
    EXPECT_EQ(game.m_camera->m_position, glm::vec3(26.0f, 9.0f, 12.0f));

    // 0.65 s delay, then 0.5 s fade-in: a close before the end is ignored.
    for (int frames : {20, 25}) {
        Frames(frames);
        game.CloseKobitSelector();
        EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__KOBIT_SELECTOR);
    }
    Frames(3);
    game.CloseKobitSelector();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MAIN_MENU);
    EXPECT_FALSE(game.m_kobitSelectorFade.visible);
    EXPECT_TRUE(game.m_mainMenuFade.visible);
    // Closing brings the main menu back behind its own 0.65 s delay and resets the list scroll to
    // 0.
    EXPECT_FLOAT_EQ(game.m_mainMenuFade.delay, 0.65f);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
    EXPECT_EQ(game.m_listScrollOffset, 0);
    game.DestroyViewerModel();
}

TEST_F(FrontEndActions, MovingTheSelectorCursorOntoTheShownKobitKeepsTheModel)
{
    game.CreateViewerModel();
    LumexBuddy& model = *game.m_lumexBuddy;
    AddRosterMember("first")->m_kobitIndex = 17;
    AddRosterMember("second")->m_kobitIndex = 17; // another copy of the shown Kobit
    AddRosterMember("third")->m_kobitIndex = 42;
    game.m_shownKobitIndex = 17;
    // The selected index is the cursor plus the scroll offset of 1. So cursor 1 selects member 2,
    // a different Kobit, and that reloads the model.
    game.m_listScrollOffset = 1;
    const struct {
        int cursor;
        int selected;
        bool reloaded;
    } cases[] = {{0, 1, false}, {-1, 0, false}, {1, 2, true}, {2, 3, false}, {-3, -2, false}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.cursor);
        // Re-set every round: a rebuilt model comes back at alpha 1 with its wave stopped, so
        // surviving values show that no reload happened.
        model.m_waveActive = true; // a running emote and a faded model stay unless it is rebuilt
        model.m_alpha = 0.5f;
        // After the reload in the third case, 42 is the Kobit on show, so later cases compare
        // against 42 rather than 17.
        const int shownBefore = game.m_shownKobitIndex;
        game.m_menuCursor = t.cursor;
        game.UpdateKobitSelectorPreview();
        EXPECT_EQ(game.m_selectedRosterIndex, t.selected);
        EXPECT_EQ(game.m_shownKobitIndex, t.reloaded ? 42 : shownBefore);
        EXPECT_EQ(model.m_waveActive, !t.reloaded);
        EXPECT_EQ(model.m_alpha, t.reloaded ? 1.0f : 0.5f);
    }
    game.DestroyViewerModel();
}

TEST_F(FrontEndActions, TheLobbyOpensWithTheMatchStateResetAndChecksTheVersion)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    const testsupport::ClosedPort closed;
    // Nothing listens on this port, so the version check fails at once instead of waiting on the
    // network.
    game.m_backendUrl = closed.Url(); // nothing listens: the check fails at once
    game.BuildGuiPage(GUI_PAGE__MAIN_MENU);
    game.SetMainMenuPanelVisible(true, false);
    // Every match flag is set to true, so the loop below can show that opening the lobby clears
    // each one.
    bool* flags[] = {&game.m_matchStarted,  &game.m_multiplayerMatch, &game.m_matchmaking,
                     &game.m_matchFound,    &game.m_secondTeam,       &game.m_draftArena,
                     &game.m_extremeArena,  &game.m_matchLoading,     &game.m_loadingCompleteSent,
                     &game.m_opponentLeft,  &game.m_matchEnded};
    for (bool* flag : flags) {
        *flag = true;
    }
    game.m_battleTimersEnabled = false;
    game.m_cancelMatchmakingDelay = 3.0f;
    game.m_turnTimeLeft = game.m_turnTimeReset = 12.0f;
    game.m_placementTimeLeft = game.m_placementTimeReset = 7.0f;
    game.m_matchLoadTotal = 4;
    game.m_opponentLoadingProgress = 0.5f;

    // The version check's printed output is captured and thrown away.
    testing::internal::CaptureStdout();
    game.OpenMultiplayerLobby();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_frontEndMode, FRONT_END_MODE__MULTIPLAYER_LOBBY);
    EXPECT_TRUE(game.m_lobbyFade.visible);
    EXPECT_FALSE(game.m_mainMenuFade.visible);
    EXPECT_FALSE(PageOpen(GUI_PAGE__MAIN_MENU));
    for (size_t i = 0; i < std::size(flags); ++i) {
        EXPECT_FALSE(*flags[i]) << "flag " << i;
    }
    EXPECT_TRUE(game.m_battleTimersEnabled);
    // Opening the lobby resets the timers: the matchmaking-cancel delay goes to 20 s, the turn
    // timer to 45 s, the placement timer to 60 s, and loading progress to zero.
    EXPECT_FLOAT_EQ(game.m_cancelMatchmakingDelay, 20.0f);
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 45.0f);
    EXPECT_FLOAT_EQ(game.m_turnTimeReset, 45.0f);
    EXPECT_FLOAT_EQ(game.m_placementTimeLeft, 60.0f);
    EXPECT_FLOAT_EQ(game.m_placementTimeReset, 60.0f);
    EXPECT_EQ(game.m_matchLoadTotal, 0);
    EXPECT_EQ(game.m_opponentLoadingProgress, 0.0f);
    EXPECT_FALSE(game.m_versionResponse.IsEmpty()); // the version check is under way
}
