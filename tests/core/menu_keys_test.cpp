// Menu keys and cancel: the pause menu's wrapping rows, the pause key (also in a match) and the options
// file it rewrites, one level backed out per cancel press, value editing in the options, and undoing
// the last placement in SetupBattle. The debug menu (key B) with its entries.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

using gametest::BattleGridFixture;

namespace {

// Shared fixture for the menu-key tests. It gives the game a Settings object owned by the fixture
// and turns mouse controls off. Its helpers drive one input step at a time with a zero time step,
// so timers only change when a test sets them.
struct MenuKeys : BattleGridFixture {
    Settings settings;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        game.m_settings = &settings;
        game.m_mouseControls = false;
    }
    void TearDown() override
    {
        // Detached before the base TearDown, so nothing that runs there reaches this fixture's
        // Settings through the game.
        game.m_settings = nullptr;
        BattleGridFixture::TearDown();
    }
    // Holds exactly one of up or down for a single ProcessMenuKeys call, then clears both so no
    // direction stays held. It leaves m_navRepeatTimer as it is, which lets a test set the timer
    // to check the repeat lock.
    void Nav(bool up)
    {
        game.m_navUp = up;
        game.m_navDown = !up;
        game.ProcessMenuKeys(0.0f);
        game.m_navUp = game.m_navDown = false;
    }
    // Presses cancel without touching m_cancelArmed. Calling it again without ReleaseCancel
    // therefore stands for a key still held down, and the held-cancel test expects that second
    // call to change nothing.
    void Cancel()
    {
        game.m_cancelPressed = true;
        game.HandleCancel(0.0f);
    }
    // Models the key coming up: pressed is cleared and the key is re-armed. Each later Cancel
    // needs this before it counts as a new press.
    void ReleaseCancel()
    {
        game.m_cancelPressed = false;
        game.m_cancelArmed = true;
    }
    bool PageOpen(int page) const
    {
        return std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), page) != game.m_openGuiPages.end();
    }
};

} // namespace

TEST_F(MenuKeys, PauseRowsWrapAndWaitForTheRepeatLock)
{
    // The pause menu has rows 0 to 2. The table checks both wraps (0 up to 2, 2 down to 0) and one
    // plain step each way.
    game.m_paused = true;
    const struct {
        int from;
        bool up;
        int to;
    } cases[] = {{0, true, 2}, {2, false, 0}, {1, true, 0}, {1, false, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        game.m_pauseMenuCursor = c.from;
        Nav(c.up);
        EXPECT_EQ(game.m_pauseMenuCursor, c.to);
    }
    // The last case left the cursor on 2. The repeat timer is still at 0.2, and Nav passes a zero
    // time step so the timer never runs down. An up press that would otherwise reach row 1 must
    // therefore do nothing.
    game.m_navRepeatTimer = 0.2f;
    Nav(true);
    EXPECT_EQ(game.m_pauseMenuCursor, 2);
}

TEST_F(MenuKeys, ThePauseKeyFlipsThePauseInAMatchTooAndRewritesTheOptions)
{
    const std::string path = Settings::kOptionsPath;
    const std::string original = testsupport::ReadFile(path);
    // The options file is saved and then removed, so its existence after the press shows that
    // pausing wrote it. The saved text is written back at the end.
    std::filesystem::remove(path);
    // Set to show that the pause key pauses even during a multiplayer match.
    game.m_multiplayerMatch = true;
    game.m_escapePressed = true;
    game.ProcessMenuKeys(0.0f);
    EXPECT_TRUE(game.m_paused);
    EXPECT_FALSE(game.m_escapeArmed);
    EXPECT_TRUE(game.m_pauseMenuFade.visible);
    EXPECT_EQ(game.m_pauseMenuCursor, 0);
    EXPECT_TRUE(PageOpen(GUI_PAGE__PAUSE));
    EXPECT_TRUE(std::filesystem::exists(path));
    // Held: nothing more until the key is released.
    game.ProcessMenuKeys(0.0f);
    EXPECT_TRUE(game.m_paused);
    // Re-arming stands for a release and a new press. m_escapePressed is still true, so this call
    // flips the pause back off.
    game.m_escapeArmed = true;
    game.ProcessMenuKeys(0.0f);
    EXPECT_FALSE(game.m_paused);
    std::ofstream(path, std::ios::binary) << original;
}

TEST_F(MenuKeys, AHeldCancelBacksOutOneLevel)
{
    Player* actor = Place("actor", 3, 3, 0);
    game.m_characterManager->m_currentCharacter = actor;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_turnState = TURN_STATE__MENU_SELECT;
    // Three menus are open at once (turn, action, skill list), so each cancel press can be seen
    // closing only the top one.
    game.m_skillMenuCategory = 1;
    game.m_turnMenuFade.visible = true;
    game.m_actionMenuFade.visible = true;
    game.m_skillMenuFade.visible = true;
    Cancel();
    EXPECT_FALSE(game.m_skillMenuFade.visible);
    EXPECT_TRUE(game.m_actionMenuFade.visible);
    EXPECT_EQ(game.m_menuCursor, 2);   // the skill list's row in the action menu
    EXPECT_TRUE(PageOpen(GUI_PAGE__ACTION_MENU));
    Cancel();   // still held
    EXPECT_TRUE(game.m_actionMenuFade.visible);
    // The key must be released between presses. The action menu closes only on this fresh press,
    // and the cursor then lands on row 1.
    ReleaseCancel();
    Cancel();
    EXPECT_FALSE(game.m_actionMenuFade.visible);
    EXPECT_EQ(game.m_menuCursor, 1);
    ReleaseCancel();
    Cancel();   // the turn menu itself: back to choosing on the grid
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
    EXPECT_FALSE(game.m_turnMenuFade.visible);
    EXPECT_EQ(game.m_rosterCharacter, actor);
}

TEST_F(MenuKeys, CancelTakesBackAMoveOrAttackChoiceAndAFacingChoice)
{
    Player* actor = Place("actor", 3, 3, 0);
    game.m_characterManager->m_currentCharacter = actor;
    game.m_gameState = GAME_STATE__BATTLE;
    // Each row pairs a turn state with the state cancel should lead to. DO_ACTION maps to itself
    // because cancel is expected to do nothing there, not even reopen the turn menu.
    const struct {
        int from;
        int to;
    } cases[] = {
        {TURN_STATE__MOVEMENT, TURN_STATE__MOVE_TO_TURN_CHARACTER},
        {TURN_STATE__ATTACK, TURN_STATE__MOVE_TO_TURN_CHARACTER},
        {TURN_STATE__SET_DIRECTION, TURN_STATE__MENU_SELECT},
        {TURN_STATE__DO_ACTION, TURN_STATE__DO_ACTION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        game.m_turnState = c.from;
        // Everything cancel may change is reset each pass: camera movement off, turn menu hidden,
        // one movement tile, one attack tile, and the cursor at (6, 6). The cursor sits away from
        // the actor at (3, 3), so a return to the character is visible.
        game.m_camera->m_moveActive = false;
        game.m_turnMenuFade = PanelFade();
        game.m_tileManager->m_movementTiles = {Cell(3, 4)};
        game.m_tileManager->m_attackTiles = {Cell(4, 3)};
        game.m_tileManager->SetCursorGridPosition(6, 6);
        // Released before each press, so every case gets a fresh cancel rather than a held one.
        ReleaseCancel();
        Cancel();
        EXPECT_EQ(game.m_turnState, c.to);
        const bool handled = c.from != TURN_STATE__DO_ACTION;
        EXPECT_EQ(game.m_turnMenuFade.visible, handled);
        if (c.to == TURN_STATE__MOVE_TO_TURN_CHARACTER) {
            // The cursor and the camera return to the character; the ranges go.
            EXPECT_EQ(game.m_tileManager->m_cursorGridX, 3);
            EXPECT_EQ(game.m_tileManager->m_cursorGridY, 3);
            EXPECT_TRUE(game.m_camera->m_moveActive);
            EXPECT_TRUE(game.m_tileManager->m_movementTiles.empty());
            EXPECT_TRUE(game.m_tileManager->m_attackTiles.empty());
        }
    }
}

TEST_F(MenuKeys, CancelEndsValueEditingAndKeepsTheOptionsOpen)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_optionsMenuOpen = true;
    // Cancel backs out one level at a time here too, so the first press only ends the editing of a
    // value.
    game.m_optionsValueEditing = true;
    Cancel();
    EXPECT_FALSE(game.m_optionsValueEditing);
    EXPECT_TRUE(game.m_optionsMenuOpen);
    ReleaseCancel();
    // Read just before the press that closes the options and written back after it, so the test
    // leaves the options file as it was.
    const std::string path = Settings::kOptionsPath;
    const std::string original = testsupport::ReadFile(path);
    Cancel();
    EXPECT_FALSE(game.m_optionsMenuOpen);
    EXPECT_TRUE(PageOpen(GUI_PAGE__MAIN_MENU));
    std::ofstream(path, std::ios::binary) << original;
}

TEST_F(MenuKeys, CancelInSetupBattleTakesBackTheLastPlacement)
{
    TileManager& tiles = *game.m_tileManager;
    // Three placement tiles along row 0, all given second argument 1, then three roster members
    // waiting to be placed.
    for (int x = 0; x < 3; ++x) {
        tiles.AddPlacementTile(Cell(x, 0), 1);
    }
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementCount = 3;
    CharacterManager& manager = *game.m_characterManager;
    for (int i = 0; i < 3; ++i) {
        manager.AddPlacementCharacter(AddRosterMember("member" + std::to_string(i)));
    }

    // Nothing placed: nothing changes, nothing plays.
    Cancel();
    EXPECT_EQ(game.m_placedCount, 0);
    EXPECT_EQ(manager.m_placementCharacters.size(), 3u);
    EXPECT_TRUE(sounds.events.empty());
    ReleaseCancel();

    // Two members go onto (0, 0) and (1, 0). The one on (1, 0) is the last placement, which is the
    // one cancel should take back.
    for (int x : {0, 1}) {
        tiles.SetCursorGridPosition(x, 0);
        game.PlaceCharacterOnTile();
    }
    ASSERT_EQ(game.m_placedCount, 2);
    Player* last = game.m_placedCharacters.back();
    // Sounds from the two placements are dropped, so the undo's single event can be counted on its
    // own.
    sounds.events.clear();
    Cancel();
    EXPECT_EQ(game.m_placedCount, 1);
    EXPECT_EQ(game.m_placedCharacters.size(), 1u);
    // The undone member leaves the character list and returns to the end of the placement queue.
    // Only its tile, (1, 0), becomes a placement tile again, while (0, 0) stays taken.
    EXPECT_EQ(std::count(manager.m_characters.begin(), manager.m_characters.end(), last), 0);
    EXPECT_EQ(manager.m_placementCharacters.back(), last);
    EXPECT_TRUE(tiles.IsPlacementTile(Cell(1, 0), 1));
    EXPECT_FALSE(tiles.IsPlacementTile(Cell(0, 0), 1));
    ASSERT_EQ(sounds.events.size(), 1u);
    EXPECT_EQ(sounds.events[0].type, SOUND_EVENT_TYPE__CHARACTER_PLACEMENT);
    EXPECT_EQ(sounds.events[0].characterPlacementAction, CHARACTER_PLACEMENT_ACTION__UNDO);

    // Once ready has been given the placements stand.
    ReleaseCancel();
    // Once ready has been sent, the count is expected to stay at 1, because cancel no longer
    // undoes placements.
    game.m_readySent = true;
    Cancel();
    EXPECT_EQ(game.m_placedCount, 1);
}

// Cancel on the roster stage (no panel focused) goes back to the front end through a screen fade.
TEST_F(MenuKeys, CancelOnTheRosterStageFadesBackToTheFrontEnd)
{
    // The cancel queues a scene, so the sequencer must exist before it. The sequencer is destroyed
    // at the end of the test.
    game.CreateSceneSequencer();
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_gameState = GAME_STATE__PARTY_ROSTER_SELECTION;
    Cancel();
    EXPECT_EQ(game.m_menuCursor, 3);
    ASSERT_TRUE(game.IsScenePlaying());
    const auto& events = game.m_sceneSequencer->m_events;
    ASSERT_EQ(events.size(), 3u);
    // Expected timeline in seconds: fade out from 0 to 0.45, fade back in from 0.655 to 1.105, and
    // the switch to the front end as an instant event at 0.7, while the fade in is running.
    const struct { float start, duration; int type; } expected[] = {
        {0.0f, 0.45f, SCENE_EVENT__SCREEN_FADE_OUT},
        {0.655f, 0.45f, SCENE_EVENT__SCREEN_FADE_IN},
        {0.7f, 0.0f, SCENE_EVENT__FRONTEND},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_FLOAT_EQ(events[i]->m_start, expected[i].start) << i;
        EXPECT_FLOAT_EQ(events[i]->m_duration, expected[i].duration) << i;
        EXPECT_EQ(events[i]->m_type, expected[i].type) << i;
    }
    game.DestroySceneSequencer();
}

// Logged in, W and S pressed on the keyboard move the main menu's rows through the frame's controls,
// once per press.
TEST_F(MenuKeys, WAndSMoveTheMainMenuRows)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    // Hiding the login panel stands for being logged in, and the map selector's fade is reset to
    // its default before the presses.
    game.m_loginFade.visible = false;
    game.m_mapSelectorFade = PanelFade();
    game.m_menuCursor = 1;
    // Starting on row 1, S steps to 2 and then to 3, and W returns to 2.
    const struct { int key; int row; } presses[] = {{GLFW_KEY_S, 2}, {GLFW_KEY_S, 3}, {GLFW_KEY_W, 2}};
    for (const auto& p : presses) {
        game.OnKeyPress(p.key, 0);
        game.UpdateControls(0.025f);
        game.UpdateControls(0.025f);   // held: no second step before the repeat delay
        game.OnKeyRelease(p.key, 0);
        // The repeat timer is zeroed after each release, so the previous press does not hold back
        // the next one.
        game.m_navRepeatTimer = 0.0f;
        EXPECT_EQ(game.m_menuCursor, p.row) << p.key;
    }
}

TEST_F(MenuKeys, DebugMenuNeedsDebugControlsAndWrapsOverItsEighteenEntries)
{
    // The first B press is ignored because debug controls are off in the fixture's Settings at
    // this point.
    game.OnKeyPress(GLFW_KEY_B, 0);
    EXPECT_FALSE(game.m_debugMenuOpen);
    settings.m_debugControls = true;
    game.OnKeyPress(GLFW_KEY_B, 0);
    ASSERT_TRUE(game.m_debugMenuOpen);
    EXPECT_EQ(game.m_debugMenuCount, 18);
    // With 18 entries the selection runs from 0 to 17, so up from 0 wraps to 17 and down from 17
    // wraps back to 0.
    Nav(true);
    EXPECT_EQ(game.m_debugMenuSelection, 17);
    Nav(false);
    EXPECT_EQ(game.m_debugMenuSelection, 0);
    // Cancel closes it.
    Cancel();
    EXPECT_FALSE(game.m_debugMenuOpen);
}

TEST_F(MenuKeys, DebugEntryTwelveLeavesTheItemsSaveEmpty)
{
    settings.m_debugControls = true;
    std::filesystem::create_directories("save");
    // The existing equipment and items saves are read first so both can be put back. items.dat is
    // then filled with three bytes, so a size of zero afterwards shows the entry rewrote it.
    const bool hadEquipment = std::filesystem::exists("save/equipment.dat");
    const std::string equipment = testsupport::ReadFile("save/equipment.dat");
    const std::string items = testsupport::ReadFile("save/items.dat");
    std::ofstream("save/items.dat", std::ios::binary) << "old";
    game.OnKeyPress(GLFW_KEY_B, 0);
    // B opens the menu and the selection is set to entry 12. A second B press is expected to run
    // that entry and close the menu, and stdout is captured to find its export message.
    game.m_debugMenuSelection = 12;
    testing::internal::CaptureStdout();
    game.OnKeyPress(GLFW_KEY_B, 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game.m_debugMenuOpen);
    EXPECT_NE(out.find("Exporting items to file: save/items.dat\n"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::exists("save/items.dat"));
    EXPECT_EQ(std::filesystem::file_size("save/items.dat"), 0u);
    std::ofstream("save/items.dat", std::ios::binary) << items;
    // equipment.dat is restored if it existed before and removed otherwise, so the test leaves
    // that file as it found it.
    if (hadEquipment) {
        std::ofstream("save/equipment.dat", std::ios::binary) << equipment;
    } else {
        std::filesystem::remove("save/equipment.dat");
    }
}

TEST_F(MenuKeys, DebugEntriesHitTheEnemiesOrTheSelectedCharacter)
{
    Player* friendA = Place("a", 1, 1, 0);
    Player* enemyA = Place("x", 5, 5, 1);
    Player* enemyB = Place("y", 6, 5, 1);
    // Entry 1 is expected to set a pending change of -500 on the two characters placed with last
    // argument 1, and to leave the one placed with 0 alone.
    game.RunDebugMenuEntry(1);
    EXPECT_FALSE(friendA->m_pendingResult);
    ASSERT_TRUE(enemyA->m_pendingResult);
    ASSERT_TRUE(enemyB->m_pendingResult);
    EXPECT_FLOAT_EQ(enemyA->m_pendingChange, -500.0f);
    // Staggered by their place among the hit characters.
    EXPECT_FLOAT_EQ(enemyA->m_pendingDelay, 0.0f);
    // The second hit character waits 0.275 s after the first, whose delay is 0.
    EXPECT_FLOAT_EQ(enemyB->m_pendingDelay, 0.275f);

    game.m_rosterCharacter = friendA;
    const float mp = friendA->m_progress.m_mp;
    // Entry 6 works on the roster character: its MP is eased so that start plus change ends 100
    // below the MP read before the call.
    game.RunDebugMenuEntry(6);
    EXPECT_TRUE(friendA->m_mpEaseActive);
    EXPECT_FLOAT_EQ(friendA->m_mpEaseStart + friendA->m_mpEaseChange, mp - 100.0f);

    // The screen-quad effect covers the screen, then clears it; a running one is left alone.
    game.RunDebugMenuEntry(7);
    // Entry 7 starts a rising transition lasting 4 s. Run again while active, it leaves elapsed at
    // 1.0. Run once the transition is inactive, it starts a falling one from 1.1.
    EXPECT_TRUE(game.m_screenTransition.active);
    EXPECT_TRUE(game.m_screenTransition.rising);
    EXPECT_FLOAT_EQ(game.m_screenTransition.duration, 4.0f);
    game.m_screenTransition.elapsed = 1.0f;
    game.RunDebugMenuEntry(7);
    EXPECT_FLOAT_EQ(game.m_screenTransition.elapsed, 1.0f);
    game.m_screenTransition.active = false;
    game.RunDebugMenuEntry(7);
    EXPECT_FALSE(game.m_screenTransition.rising);
    EXPECT_FLOAT_EQ(game.m_screenTransition.value, 1.1f);
}

// Left and Right page through the weapon-class tabs of the hand whose list is open, the off hand's too.
TEST_F(MenuKeys, LeftAndRightStepTheTabsOfTheOpenHandsList)
{
    Player* hero = Place("hero", 3, 3, 0);
    game.m_characterManager->m_currentCharacter = hero;
    const CharacterManager& tables = *game.m_characterManager;
    // Runs once for the main hand (slot 0, weapon-class table) and once for the off hand (slot 1,
    // off-hand table).
    for (int slot : {0, 1}) {
        SCOPED_TRACE(slot);
        int characterClass = -1;
        size_t tabs = 0;
        // Picks the first class whose table for this hand has at least two weapon classes, so
        // there are tabs to step through, and records how many tabs it has.
        for (int c = 0; c < kClassCount && characterClass < 0; ++c) {
            const auto& list = slot == 0 ? tables.m_classWeaponClasses[c] : tables.m_classOffHandClasses[c];
            if (list.size() >= 2) {
                characterClass = c;
                tabs = list.size();
            }
        }
        ASSERT_GE(characterClass, 0) << "no class with two weapon classes for the hand";
        hero->m_class = characterClass;
        game.m_equipChangeFade.visible = true;
        game.m_selectedEquipSlot = slot;
        game.m_equipListKind = slot == 0 ? 0 : 14;   // the off hand's list shows shields and items
        game.m_listTab = 0;
        // Starting on tab 0, Right goes to 1, Left goes back to 0, and Left again wraps to the
        // last tab, tabs - 1.
        const struct { bool right; int tab; } presses[] = {{true, 1}, {false, 0}, {false, static_cast<int>(tabs) - 1}};
        for (const auto& press : presses) {
            // Zeroed before every press, so the repeat lock from the previous press does not block
            // it.
            game.m_navRepeatTimer = 0.0f;
            game.m_navRight = press.right;
            game.m_navLeft = !press.right;
            game.ProcessMenuKeys(0.0f);
            game.m_navRight = game.m_navLeft = false;
            EXPECT_EQ(game.m_listTab, press.tab);
        }
    }
    game.m_equipChangeFade.visible = false;
}
