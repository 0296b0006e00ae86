// Released buttons of the equipment and class lists, the roster's debug attack and the placement's
// ready button: the change list's weapon-class tabs, the class-change row that names the popup's
// class, the attack's timing, and when the ready mark may toggle.
#include "core/GameWorldFixture.h"

#include "characters/CharacterEnums.h"
#include "gui/GuiEnums.h"
#include "items/ItemEnums.h"

#include <algorithm>

using gametest::GameWorldFixture;

namespace {

// Adds one query over the game's open-page list. The tests below drive RunGuiButtonAction
// directly, so no mouse events or hover states are involved.
struct ListClicks : GameWorldFixture {
    // Searches m_openGuiPages from the start, so a page listed twice still just reads as open.
    bool IsOpen(int page) const
    {
        const auto& pages = game.m_openGuiPages;
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }
};

} // namespace

TEST_F(ListClicks, EquipmentTabsSelectTheirTabOrFallBackToTheFirst)
{
    Player* c = AddRosterMember("a");
    // The same player serves as the roster character here and as the current character in each
    // case, so both game modes find one player whatever the action reads.
    game.m_rosterCharacter = c;
    // Each row gives the mode and class before the click, the slot whose list is open, the
    // starting tab, the clicked index and the expected tab. For example, a warrior's right-hand
    // list has three tabs, so index 3 falls back to 0, and a ranger's left hand has one, so index
    // 1 also lands on 0.
    const struct {
        int gameMode;
        int characterClass;
        int slot;
        int fromTab;
        int clickedTab; // code - 102
        int tab;        // afterwards
    } cases[] = {
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__WARRIOR, EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 2, 2},
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__WARRIOR, EQUIPMENT_TYPE__WEAPON_RIGHT, 2, 1, 1},
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__WARRIOR, EQUIPMENT_TYPE__WEAPON_RIGHT, 2, 3, 0}, // three tabs only
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__PIRATE, EQUIPMENT_TYPE__WEAPON_LEFT, 1, 4, 4},
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__RANGER, EQUIPMENT_TYPE__WEAPON_LEFT, 0, 1, 0},  // one tab
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__WARRIOR, EQUIPMENT_TYPE__EQUIP_BODY, 0, 6, 0},   // armour: one list
        {GAME_MODE__GAME, CHARACTER_CLASS__KNIGHT, EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 3, 3},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.characterClass << " slot " << t.slot << " tab " << t.clickedTab);
        game.m_gameMode = t.gameMode;
        game.m_characterManager->m_currentCharacter = c;
        c->m_class = t.characterClass;
        game.m_selectedEquipSlot = t.slot;
        game.m_listTab = t.fromTab;
        // A cursor of 3 and an offset of 2 are non-zero on purpose. The expectations then show
        // that every tab click, including one that falls back, puts the list back at its top.
        game.m_menuCursor = 3;
        game.m_listScrollOffset = 2;
        game.m_openGuiPages.clear();
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_1 + t.clickedTab);
        EXPECT_EQ(game.m_listTab, t.tab);
        EXPECT_EQ(game.m_menuCursor, 0);
        EXPECT_EQ(game.m_listScrollOffset, 0);
        // The page list was cleared before the click, so the action itself must open the page. In
        // PARTY_ROSTER that is the roster's equip-change page; in GAME it is the equipment-change
        // menu.
        EXPECT_TRUE(IsOpen(t.gameMode == GAME_MODE__PARTY_ROSTER ? GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE
                                                                  : GUI_PAGE__EQUIPMENT_CHANGE_MENU));
    }
}

TEST_F(ListClicks, AClassChangeRowNamesThePopupsClassFromTheBaseClassList)
{
    Player* rosterMember = AddRosterMember("a");
    Player* fighter = AddRosterMember("b");
    game.m_rosterCharacter = rosterMember;
    game.m_characterManager->m_currentCharacter = fighter;
    fighter->m_baseClass = CHARACTER_CLASS__WARRIOR; // Ninja, Squire, Knight
    // The clicked row is offset plus cursor. For a squire roster member, row 1 names KNIGHT and
    // row 3 names NINJA, row 0 is its own class and row 4 is past the list. In GAME mode the
    // current fighter's warrior list is read instead, so row 1 names NINJA there.
    const struct {
        int gameMode;
        int baseClass; // of the roster member
        int offset, cursor;
        int target; // afterwards; -1 unchanged
    } cases[] = {
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__SQUIRE, 0, 1, CHARACTER_CLASS__KNIGHT},
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__SQUIRE, 1, 2, CHARACTER_CLASS__NINJA},
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__SQUIRE, 0, 0, -1},  // the own class
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__SQUIRE, 2, 2, -1},  // past the list
        {GAME_MODE__PARTY_ROSTER, CHARACTER_CLASS__ROBO, 0, 1, -1},    // a class without a list
        {GAME_MODE__GAME, CHARACTER_CLASS__SQUIRE, 0, 1, CHARACTER_CLASS__NINJA}, // the battle's character
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.gameMode << " " << t.baseClass << " row " << t.offset + t.cursor);
        game.m_gameMode = t.gameMode;
        rosterMember->m_baseClass = t.baseClass;
        // -1 is the table's mark for no target, and the popup flag starts false, so each case
        // shows only what this click set.
        game.m_classChangeTarget = -1;
        game.m_classChangeConfirmOpen = false;
        game.m_listScrollOffset = t.offset;
        game.m_menuCursor = t.cursor;
        game.m_openGuiPages.clear();
        // The class-change menu is built first so the test can check that the click closes it.
        game.BuildGuiPage(GUI_PAGE__CLASS_CHANGE_MENU);
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__CLASS_CHANGE_SELECT_CLASS);
        EXPECT_EQ(game.m_classChangeTarget, t.target);
        // The popup opens and the menu closes even when no target was chosen (target -1).
        EXPECT_TRUE(game.m_classChangeConfirmOpen);
        EXPECT_FALSE(IsOpen(GUI_PAGE__CLASS_CHANGE_MENU));
        EXPECT_TRUE(IsOpen(GUI_PAGE__CLASS_CHANGE_POPUP));
    }
}

TEST_F(ListClicks, TheDebugAttackRestartsTheActionClockByAttackKind)
{
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = nullptr;
    // With no roster character the action must do nothing; a crash here fails the test.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__PARTY_ROSTER_DEBUG_ANIMATION); // nobody: nothing happens

    Player* c = AddRosterMember("a");
    game.m_rosterCharacter = c;
    const struct {
        int attackType;
        bool airborne; // the attack cannot start
        float duration;
    } cases[] = {
        {ATTACK_TYPE__MELEE, false, 1.25f},
        {ATTACK_TYPE__MAGIC, false, 1.9f},
        {ATTACK_TYPE__NO_ATTACK, false, 1.0f},
        {ATTACK_TYPE__RANGED, false, 0.0f}, // no target to measure the shot by
        {ATTACK_TYPE__MELEE, true, 0.5f},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.attackType << (t.airborne ? " airborne" : ""));
        c->m_attackType = t.attackType;
        c->m_attackAnimationRunning = false;
        c->m_jumping = t.airborne;
        // A timer of 3.0 and a duration of 0.5 are sentinels. A started attack resets the timer to
        // 0 and writes its kind's duration; an airborne player keeps both values.
        c->m_actionTimer = 3.0f;
        c->m_actionDuration = 0.5f;
        game.RunGuiButtonAction(GUI_BUTTON_ACTION__PARTY_ROSTER_DEBUG_ANIMATION);
        EXPECT_EQ(c->m_attackAnimationRunning, !t.airborne);
        EXPECT_FLOAT_EQ(c->m_actionDuration, t.duration);
        EXPECT_FLOAT_EQ(c->m_actionTimer, t.airborne ? 3.0f : 0.0f);
    }
    // Clears the airborne flag left by the last case.
    c->m_jumping = false;
}

TEST_F(ListClicks, TheReadyButtonTogglesOnlyWithEveryonePlacedAndTimeLeft)
{
    // A toggle needs every placement done (placed == count) and time strictly above zero. Zero and
    // negative times refuse, as does 2 of 3 placed.
    const struct {
        float timeLeft;
        int placed, count;
        bool toggles;
    } cases[] = {
        {30.0f, 3, 3, true},
        {30.0f, 2, 3, false}, // someone still waits
        {0.0f, 3, 3, false},  // the time-out marks ready itself
        {-0.1f, 3, 3, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << t.timeLeft << " " << t.placed << "/" << t.count);
        // Each case runs from both starting states, so a toggle shows as a flip either way and a
        // refusal shows as no change.
        for (bool before : {false, true}) {
            game.m_placementTimeLeft = t.timeLeft;
            game.m_placedCount = t.placed;
            game.m_placementCount = t.count;
            game.m_readyToPlay = before;
            game.RunGuiButtonAction(GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
            EXPECT_EQ(game.m_readyToPlay, t.toggles ? !before : before);
        }
    }
}
