// The shared menu cursor: wrap, scroll and wheel rules, the shape of the active menu, skipped rows,
// the main-menu highlight and the options menu.
#include "GameWorldFixture.h"

#include "AudioManager/AudioManager.h"
#include "AudioManager/SoundEventEnums.h"
#include "core/MenuCursorRules.h"
#include "gui/GuiEnums.h"
#include "gui/GuiWidgets.h"
#include "items/Equipment.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

using gametest::GameWorldFixture;

// Tests the shared menu-cursor rules, first as pure functions and then through the game object.
// The pure functions are StepMenuCursor on hand-built MenuShape values, OptionsMenuRowCount and
// WrapMenuIndex. The GameMenus fixture adds a fighter and counts menu-change sound cues, then
// drives the game's menu methods. Those tests set the game's visible-fade flags and mode fields to
// pick the active menu, then check m_menuCursor, m_listScrollOffset, slide and options state after
// each call. StepMenuCursor reports through its return value whether a cue should play, and it
// changes cursor and scroll through references.
TEST(MenuCursorRules, StepsWrapScrollOrAreUndone)
{
    // Each case gives a start cursor and scroll, one step, and the cursor, scroll and cue
    // expected; an undone step must restore both values and return false.
    const struct {
        const char* what;
        MenuShape shape;
        int cursor, scroll, step;
        int wantCursor, wantScroll;
        bool wantSound;
    } cases[] = {
        {"fixed menu of 3 wraps from the last", {3, 5, 3, 0, true}, 2, 0, 1, 0, 0, true},
        {"list of 3 undoes the step, no cue", {3, 5, 3, 0, false}, 2, 0, 1, 2, 0, false},
        {"list of 20, V 13: last row scrolls by one", {20, 13, 13, 0, false}, 12, 0, 1, 12, 1, true},
        {"list of 20 at its end stays", {20, 13, 13, 0, false}, 12, 7, 1, 12, 7, false},
        {"list scrolled: up from row 0 scrolls back", {20, 13, 13, 0, false}, 0, 3, -1, 0, 2, true},
        {"fixed menu: up from row 0 goes to the last", {0, 5, 4, 0, true}, 0, 0, -1, 3, 0, true},
        {"list: up from row 0 at scroll 0 stays", {8, 6, 6, 0, false}, 0, 0, -1, 0, 0, false},
        {"heading row: up from row 1 wraps to the last", {0, 5, 5, 1, true}, 1, 0, -1, 4, 0, true},
        {"heading row: down from the last wraps to row 1", {0, 5, 5, 1, true}, 4, 0, 1, 1, 0, true},
    };
    // Cursor and scroll are copied per case because StepMenuCursor writes its result back through
    // them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int cursor = c.cursor;
        int scroll = c.scroll;
        EXPECT_EQ(StepMenuCursor(cursor, scroll, c.shape, c.step, false), c.wantSound);
        EXPECT_EQ(cursor, c.wantCursor);
        EXPECT_EQ(scroll, c.wantScroll);
    }
}

// The list has 8 entries and 6 visible rows, so the scroll must stay between 0 and 8 - 6 = 2;
// extra notches past either end leave it clamped.
TEST(MenuCursorRules, WheelKeepsTheScrollInRangeAndNeverMovesTheCursor)
{
    const MenuShape list {8, 6, 6, 0, false};
    int cursor = 3;
    int scroll = 0;
    const int steps[] = {1, 1, 1, 1, -1, -1, -1, -1, 1};
    const int want[] = {1, 2, 2, 2, 1, 0, 0, 0, 1};
    for (size_t i = 0; i < std::size(steps); ++i) {
        // The last argument selects wheel mode, in which only the scroll changes and the cursor
        // stays on row 3 throughout.
        StepMenuCursor(cursor, scroll, list, steps[i], true);
        EXPECT_EQ(scroll, want[i]) << "notch " << i;
        EXPECT_EQ(cursor, 3);
    }
    // A list that fits its rows never scrolls.
    const MenuShape small {4, 6, 4, 0, false};
    // With 4 entries and 6 visible rows the maximum scroll is 0, so a downward notch has nowhere
    // to go.
    scroll = 0;
    StepMenuCursor(cursor, scroll, small, 1, true);
    EXPECT_EQ(scroll, 0);
}

TEST(MenuCursorRules, OptionsRowsAndWrapping)
{
    // Tab 0 depends on the second flag (7 or 4 rows), tab 1 on the third (5 or 1), and tabs 2 and
    // 3 have 7 and 1 rows whatever the flags.
    EXPECT_EQ(OptionsMenuRowCount(0, true, false), 7);
    EXPECT_EQ(OptionsMenuRowCount(0, false, true), 4);
    EXPECT_EQ(OptionsMenuRowCount(1, false, true), 5);
    EXPECT_EQ(OptionsMenuRowCount(1, true, false), 1);
    EXPECT_EQ(OptionsMenuRowCount(2, false, false), 7);
    EXPECT_EQ(OptionsMenuRowCount(3, true, true), 1);
    // WrapMenuIndex wraps both ways, so 0 - 1 over 4 rows gives 3 and 3 + 1 gives 0; a single row
    // always yields 0.
    EXPECT_EQ(WrapMenuIndex(0, -1, 4), 3);
    EXPECT_EQ(WrapMenuIndex(3, 1, 4), 0);
    EXPECT_EQ(WrapMenuIndex(0, 1, 1), 0);
}

namespace {

struct GameMenus : GameWorldFixture {
    // Creates a warrior on the given team, registers it with the character manager and makes it
    // current, so the menu code has a character to act on.
    Player* Fighter(int team = 0)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "fighter", team, 0, 0,
                                                             2.5f, glm::vec4(1.0f), -1);
        game.m_characterManager->m_characters.push_back(p);
        game.m_characterManager->m_currentCharacter = p;
        return p;
    }
    // Counts only menu-change events and ignores any other sound the game queued, so callers clear
    // the event list first.
    int MenuChangeCues() const
    {
        int n = 0;
        for (const SoundEvent& e : sounds.events) {
            n += e.type == SOUND_EVENT_TYPE__MENU_CHANGE ? 1 : 0;
        }
        return n;
    }
};

} // namespace

TEST_F(GameMenus, TurnMenuOpensOnTheFirstRowTheCharacterMayStillUse)
{
    game.m_releaseRules = true;
    game.m_turnMenuFade.visible = true;
    Player* p = Fighter();
    // Rows run from 0 to 3 and refresh opens on the first one still usable; the draft arena also
    // makes row 2 unusable, so the last case lands on row 3 even with equipping allowed.
    const struct {
        bool canMove, canAct, canEquip, draft;
        int row;
    } cases[] = {
        {true, true, true, false, 0},
        {false, true, true, false, 1},
        {false, false, true, false, 2},
        {false, false, false, false, 3},
        {false, false, true, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        p->m_canMove = c.canMove;
        p->m_canAct = c.canAct;
        p->m_canEquip = c.canEquip;
        game.m_draftArena = c.draft;
        // Cursor and scroll are set to nonzero values before each refresh, so the checks show that
        // refresh resets the scroll and chooses the row itself.
        game.m_menuCursor = 3;
        game.m_listScrollOffset = 2;
        game.RefreshActionMenu();
        EXPECT_EQ(game.m_menuCursor, c.row);
        EXPECT_EQ(game.m_listScrollOffset, 0);
    }
    // Stepping up from WAIT over the used rows wraps round to WAIT again.
    p->m_canEquip = true;
    game.m_draftArena = false;
    // Rows 0 and 1 stay unusable from the last case, so a step up from row 2 passes over both and
    // wraps to row 3.
    game.m_menuCursor = 2;
    game.MoveMenuCursor(-1, false);
    EXPECT_EQ(game.m_menuCursor, 3);
}

TEST_F(GameMenus, SilencedGhostsActionMenuStopsAfterOneTurnOfSkips)
{
    Player* p = Fighter();
    p->m_ghost = true;
    p->m_statusEffects.push_back(STATUS_EFFECT__SILENCE);
    game.m_actionMenuFade.visible = true;
    game.m_menuCursor = 0;
    sounds.events.clear();
    // Silence plus ghost leaves no usable row, so the search through skipped rows must end; the
    // cue bound of 7 shows it gives up after about one pass.
    game.RefreshActionMenu();   // every row is unavailable; it must come back
    EXPECT_GE(game.m_menuCursor, 0);
    EXPECT_LE(game.m_menuCursor, 4);
    EXPECT_LE(MenuChangeCues(), 7);
    game.MoveMenuCursor(1, false);
    EXPECT_GE(game.m_menuCursor, 0);
    EXPECT_LE(game.m_menuCursor, 4);

    // Without the silence a ghost still skips ATTACK and DEFEND (and the missing categories).
    p->m_statusEffects.clear();
    p->m_secondarySkillCategory = "---";
    game.RefreshActionMenu();
    // Rows 0 and 4 are the ones a ghost skips, so the cursor must settle elsewhere.
    EXPECT_NE(game.m_menuCursor, 0);
    EXPECT_NE(game.m_menuCursor, 4);
}

TEST_F(GameMenus, ShapeOfTheVisibleListAndWheel)
{
    // 7 items of one weapon class on the selected inventory tab make 4 rows of two.
    game.m_itemManager->ClearInventory();
    const int weaponClass = game.m_itemManager->m_dataStore[0]->weaponClass;
    int added = 0;
    for (const Equipment* e : game.m_itemManager->m_dataStore) {
        // Items are added only while fewer than 7 and only of the first stored item's weapon
        // class, and only successful adds are counted.
        if (added < 7 && e->weaponClass == weaponClass && game.m_itemManager->AddToInventory(e->equipmentId, 1)) {
            ++added;
        }
    }
    ASSERT_EQ(added, 7);
    game.m_inventoryFade.visible = true;
    game.m_inventoryTab = 0;
    MenuShape shape = game.GetActiveMenuShape();
    // The inventory is a non-wrapping list: 7 items at two per row give ceil(7 / 2) = 4 entries in
    // 15 visible rows.
    EXPECT_EQ(shape.visibleRows, 15);
    EXPECT_EQ(shape.entries, 4);
    EXPECT_EQ(shape.selectableRows, 4);
    EXPECT_FALSE(shape.wraps);
    game.m_inventoryFade.visible = false;

    // With no panel the battle's fixed menus: 4 rows, 5 with the action menu, 7 for the slots.
    shape = game.GetActiveMenuShape();
    EXPECT_EQ(shape.selectableRows, 4);
    EXPECT_TRUE(shape.wraps);
    // The equipment menu check runs with the action menu still visible, so it also shows that the
    // slot menu wins when both are shown.
    game.m_actionMenuFade.visible = true;
    EXPECT_EQ(game.GetActiveMenuShape().selectableRows, 5);
    game.m_equipMenuFade.visible = true;
    EXPECT_EQ(game.GetActiveMenuShape().selectableRows, 7);
}

TEST_F(GameMenus, KobitSelectorIsAListAndTheWheelScrollsIt)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
    for (int i = 0; i < 8; ++i) {
        AddRosterMember("member" + std::to_string(i));
    }
    // With 8 members and scroll 3, cursor 4 is member 7, the last; stepping down undoes itself and
    // plays no cue.
    game.m_menuCursor = 4;
    game.m_listScrollOffset = 3;
    sounds.events.clear();
    game.MoveMenuCursor(1, false);   // the last of 8
    EXPECT_EQ(game.m_menuCursor, 4);
    EXPECT_EQ(game.m_listScrollOffset, 3);
    EXPECT_EQ(MenuChangeCues(), 0);

    // Wheel input reaches the menu here only with mouse controls on; five upward notches from
    // scroll 3 clamp at 0 and leave the cursor alone.
    game.m_mouseControls = true;
    for (int notch = 0; notch < 5; ++notch) {
        game.OnScroll(0.0, 1.0);   // up: the scroll goes back toward 0
    }
    EXPECT_EQ(game.m_listScrollOffset, 0);
    EXPECT_EQ(game.m_menuCursor, 4);
}

TEST_F(GameMenus, MainMenuStepRestartsTheHighlightSlide)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_frontEndMode = FRONT_END_MODE__MAIN_MENU;
    game.m_menuSlideOffset = 0.0f;
    game.m_menuSlide.timer = 5.0f;
    // Row 5 is the last of six, so one step down wraps to 0, pushes the highlight back to -350 and
    // restarts its 0.3 s slide from time 0.
    game.m_menuCursor = 5;
    sounds.events.clear();
    game.MoveMenuCursor(1, false);
    EXPECT_EQ(game.m_menuCursor, 0);   // six fixed rows wrap
    EXPECT_EQ(game.m_menuSlideOffset, -350.0f);
    EXPECT_EQ(game.m_menuSlide.timer, 0.0f);
    EXPECT_FLOAT_EQ(game.m_menuSlide.duration, 0.3f);
    ASSERT_EQ(sounds.events.size(), 1u);
    EXPECT_EQ(sounds.events[0].type, SOUND_EVENT_TYPE__MENU_CHANGE);
    // Comparing against a default SoundEvent shows that the cue carries no GUI page.
    EXPECT_EQ(sounds.events[0].mouse.guiPage, SoundEvent().mouse.guiPage);   // no other field set
}

TEST_F(GameMenus, ListTabsFollowTheClassesHands)
{
    Player* p = Fighter();
    // Both references point into the manager's per-class tables, so the assignments below change
    // the tabs the list cursor sees for this fighter.
    auto& mainHand = game.m_characterManager->m_classWeaponClasses[p->GetClass()];
    auto& offHand = game.m_characterManager->m_classOffHandClasses[p->GetClass()];
    mainHand = {1, 2, 3};
    offHand.clear();
    game.m_menuCursor = 2;
    game.m_listScrollOffset = 1;
    game.MoveListCursor(1, 1);   // no off-hand classes: one tab, the cursor stays
    EXPECT_EQ(game.m_listTab, 0);
    EXPECT_EQ(game.m_menuCursor, 2);
    EXPECT_EQ(game.m_listScrollOffset, 1);
    // Stepping back from tab 0 over three tabs wraps to tab 2. A tab change resets cursor and
    // scroll and leaves the equipment-change page on top of the open pages.
    game.MoveListCursor(-1, 0);   // three main-hand tabs: wraps to the last, cursor back to the top
    EXPECT_EQ(game.m_listTab, 2);
    EXPECT_EQ(game.m_menuCursor, 0);
    EXPECT_EQ(game.m_listScrollOffset, 0);
    EXPECT_EQ(game.m_openGuiPages.back(), GUI_PAGE__EQUIPMENT_CHANGE_MENU);
}

TEST_F(GameMenus, OptionsMenuRowsTogglesAndAudioSliders)
{
    AudioManager* audio = AudioManager::GetInstance();
    // AudioManager is a singleton, so its enabled flag is saved here and restored at the end to
    // keep other tests unaffected.
    const bool savedAudio = audio->m_allAudioEnabled;
    // The two volume sliders are registered on the sound page so that toggling audio has sliders
    // to enable and disable, and FindGuiSlider can find them.
    game.AddGuiSlider("OPTIONS_SOUND_3", 0, 0, 10, 10, -1, GUI_PAGE__OPTIONS_MENU_SOUND, GUI_SLIDER_ID__MUSIC_VOLUME);
    game.AddGuiSlider("OPTIONS_SOUND_5", 0, 0, 10, 10, -1, GUI_PAGE__OPTIONS_MENU_SOUND,
                      GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME);

    // Graphics: 7 rows with advanced rendering, else 4; the cursor wraps over them.
    game.m_optionsTab = 0;
    game.m_advancedRendering = false;
    game.m_optionsRow = 0;
    // Without advanced rendering graphics has 4 rows, so up from 0 lands on 3; with it there are 7
    // and the same step lands on 6, the FXAA row.
    game.MoveOptionsMenuCursor(-1);
    EXPECT_EQ(game.m_optionsRow, 3);
    game.m_advancedRendering = true;
    game.m_optionsRow = 0;
    game.MoveOptionsMenuCursor(-1);
    EXPECT_EQ(game.m_optionsRow, 6);
    const bool fxaa = game.m_fxaa;
    game.SelectOptionsMenuEntry();
    EXPECT_EQ(game.m_fxaa, !fxaa);

    // Sound: one row with audio off; row 0 switches it on and enables both volume sliders.
    audio->SetAllAudioEnabled(false);
    game.DisableGuiLabel("OPTIONS_SOUND_3");
    game.DisableGuiLabel("OPTIONS_SOUND_5");
    game.m_optionsTab = 1;
    game.m_optionsRow = 0;
    // With audio off the sound tab has a single row, so a step down wraps back to 0.
    game.MoveOptionsMenuCursor(1);
    EXPECT_EQ(game.m_optionsRow, 0);
    game.SelectOptionsMenuEntry();
    EXPECT_TRUE(audio->IsAudioEnabled());
    EXPECT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->state, GUI_ELEMENT_STATE__NORMAL);
    EXPECT_EQ(game.FindGuiSlider("OPTIONS_SOUND_5")->state, GUI_ELEMENT_STATE__NORMAL);
    // Audio is now on, so the tab has 5 rows and up from row 0 wraps to row 4.
    game.MoveOptionsMenuCursor(-1);
    EXPECT_EQ(game.m_optionsRow, 4);
    game.SelectOptionsMenuEntry();   // starts editing the sound-effect volume
    EXPECT_TRUE(game.m_optionsValueEditing);
    // Moving the cursor while a value is being edited ends the edit.
    game.MoveOptionsMenuCursor(1);
    EXPECT_FALSE(game.m_optionsValueEditing);
    game.m_optionsRow = 0;
    game.SelectOptionsMenuEntry();
    EXPECT_FALSE(audio->IsAudioEnabled());
    EXPECT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->state, GUI_ELEMENT_STATE__DISABLED);

    // Gameplay: row 5 toggles nothing, row 6 the enemy outlines.
    game.m_optionsTab = 2;
    const bool outlines = game.m_enemyOutlines;
    const bool timer = game.m_battleTimer;
    // Row 5 is checked against the battle timer to show that selecting it leaves that setting
    // unchanged.
    game.m_optionsRow = 5;
    game.SelectOptionsMenuEntry();
    EXPECT_EQ(game.m_battleTimer, timer);
    game.m_optionsRow = 6;
    game.SelectOptionsMenuEntry();
    EXPECT_EQ(game.m_enemyOutlines, !outlines);
    audio->SetAllAudioEnabled(savedAudio);
}
