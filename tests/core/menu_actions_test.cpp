// Battle menu and party roster actions: placement changes and their repeat lock, the skill menu's
// choice (MP, locked skills, the charge preview), the turn, action and equipment menus, quitting from
// the pause menu, the roster entries, the class change and the pet pick.
#include "GameWorldFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "characters/CharacterEnums.h"
#include "gui/GuiEnums.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/ActionQueue.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "world/Tile.h"

#include <GLFW/glfw3.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <iterator>
#include <string>

using gametest::GameWorldFixture;

namespace {

// Fixture for the menu and roster action tests, built on the shared game world fixture, which
// supplies the game, its recorded sounds and the loaded image list. Helpers here set up a battle,
// give a character one special skill, count sounds of a type and run a skill choice while
// capturing its console output.
struct MenuActions : GameWorldFixture {
    // Counts the recorded sound events whose type equals the argument. Tests clear sounds.events
    // before the action they check, so the count holds only that action's sounds; a single refusal
    // gives 1.
    int SoundsOfType(int type) const
    {
        int n = 0;
        for (const SoundEvent& e : sounds.events) {
            n += e.type == type ? 1 : 0;
        }
        return n;
    }

    // The character's special list holds one skill of the cost and charge; the player frees it.
    Skill* GiveSpecialSkill(Player* p, float mpCost, int chargeTurns)
    {
        // Clearing first lets a test call this repeatedly, as the MP test's loop does. Each call
        // leaves exactly one skill in a fresh category, at row 0 of the special list, so a menu
        // cursor of 0 picks it.
        p->ClearSpecialSkills();
        p->m_specialSkills = new SkillCategory();
        auto* skill = new Skill();
        skill->m_name = "Fireball";
        skill->m_mpCost = mpCost;
        skill->m_chargeTurns = chargeTurns;
        // A range of 3 gives the skill cells to reach beyond the caster's own, which the preview
        // test needs when it looks for a reached tile other than the caster's.
        skill->m_range = 3;
        p->m_specialSkills->m_skills.push_back(skill);
        return skill;
    }

    // A battle built from code with the party of three; the current character is picked.
    Player* InBattle()
    {
        // With map files off, LoadLevel builds the level from code. The three roster members are
        // added before the battle state is set, so the battle has a party to place.
        game.m_mapFilesEnabled = false;
        AddRosterMember("a");
        AddRosterMember("b");
        AddRosterMember("c");
        game.m_gameState = GAME_STATE__BATTLE;
        // LoadLevel and CreateEmptyMap print to stdout; capturing and dropping that text keeps it
        // out of the test output and out of later captures.
        testing::internal::CaptureStdout();
        game.LoadLevel();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        // The current character stands on cell (3, 3) of the empty map.
        Player* current = game.m_characterManager->m_currentCharacter;
        TileManager& tiles = *game.m_tileManager;
        // The cached cursor tile is cleared after the cursor moves to (3, 3), so GetCursorTile
        // looks up the new cell instead of returning a stale one.
        tiles.m_cursorGridX = 3;
        tiles.m_cursorGridY = 3;
        tiles.m_cachedCursorTile = nullptr;
        Tile* cell = tiles.GetCursorTile();
        // If either the current character or the cell is missing, the character is returned
        // unplaced; every caller asserts the result is not null before going on.
        if (current && cell) {
            current->m_tile = cell;
            current->m_position = cell->position;
            // Node indices are row-major, x + y * width. On a grid 8 tiles wide, (3, 3) gives 3 +
            // 24 = 27. The preview test uses the same formula for the other character's cell.
            current->m_currentNode = 3 + 3 * tiles.m_gridTilesX;
        }
        return current;
    }

    // Runs the skill menu's choice with stdout captured and returns the text, so tests can search
    // it for the warnings a refused choice prints.
    std::string SelectSkill()
    {
        testing::internal::CaptureStdout();
        game.SkillMenuSelectSkill();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

// Placement changes share one repeat lock, m_stepRepeatTimer, which each change sets to 0.45 s. A
// second key press inside the lock is dropped, while a mouse release clears it. Three placement
// characters make the index wrap from 0 to 2 when moving right.
TEST_F(MenuActions, HeldPlacementChangesWaitForTheLockButClicksMoveEachTime)
{
    CharacterManager& characters = *game.m_characterManager;
    for (const char* name : {"a", "b", "c"}) {
        characters.m_placementCharacters.push_back(AddRosterMember(name));
    }
    // With mouse controls off, the changes are driven as key presses, which are held back by the
    // lock.
    game.m_mouseControls = false;

    // Held key: the second change within 0.45 s is ignored; after the lock runs down it moves again.
    game.PlacementChangeLeft();
    // This second call comes while the lock from the first is still running. The index stays at 1
    // and only one placement sound is recorded.
    game.PlacementChangeLeft();
    EXPECT_EQ(characters.m_placingIndex, 1);
    EXPECT_EQ(characters.m_placingCharacter, characters.m_placementCharacters[1]);
    EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT), 1);
    // Running the timers for 0.46 s takes the lock past its 0.45 s. The next change is accepted
    // and moves from 1 back to 0.
    game.UpdateTimers(0.46f);
    game.PlacementChangeRight();
    EXPECT_EQ(characters.m_placingIndex, 0);

    // Clicks: the button's release clears the lock.
    for (int i = 0; i < 2; ++i) {
        // The timer is zeroed and the button released after each change, so neither move is
        // blocked. Tracing from 0: the first right wraps to 2, the second goes to 1.
        game.m_stepRepeatTimer = 0.0f;
        game.PlacementChangeRight(); // wraps below 0 to the last entry
        game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }
    EXPECT_EQ(characters.m_placingIndex, 1);

    // Nobody left to place: only the sound and the lock.
    characters.m_placementCharacters.clear();
    // With an empty list, the change still plays one sound and sets the lock to 0.45 s, but there
    // is no index to move.
    const size_t before = sounds.events.size();
    game.m_stepRepeatTimer = 0.0f;
    game.PlacementChangeLeft();
    EXPECT_EQ(sounds.events.size(), before + 1);
    EXPECT_FLOAT_EQ(game.m_stepRepeatTimer, 0.45f);
}

// MP equal to the cost is enough: 12 MP casts a 12 MP skill, and 12.5 is refused. A refusal prints
// a warning, plays the invalid-action sound and keeps the turn in menu selection. An accepted
// skill moves the turn to the attack state.
TEST_F(MenuActions, ASkillNeedsNoMoreMpThanIsLeft)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    // Category 2 is the special list, the one GiveSpecialSkill fills and ActionMenuSkillSpecial
    // opens.
    game.m_skillMenuCategory = 2;
    game.m_menuCursor = 0;
    game.m_listScrollOffset = 0;
    c->m_progress.m_mp = 12.0f;
    const struct {
        float cost;
        bool refused;
    } cases[] = {{12.0f, false}, {12.5f, true}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.cost);
        Skill* skill = GiveSpecialSkill(c, t.cost, 0);
        // The accepted case left the turn in the attack state. Each case resets it so
        // SkillMenuSelectSkill runs from menu selection.
        game.m_turnState = TURN_STATE__MENU_SELECT;
        sounds.events.clear();
        const std::string out = SelectSkill();
        EXPECT_EQ(c->m_selectedSkill, skill); // a refused skill stays selected
        EXPECT_EQ(out.find("WARNING: Not enough magic left to cast spell: Fireball\n") != std::string::npos,
                  t.refused);
        EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__INVALID_ACTION), t.refused ? 1 : 0);
        EXPECT_EQ(game.m_turnState, t.refused ? TURN_STATE__MENU_SELECT : TURN_STATE__ATTACK);
    }

    // Locked, or a row outside the special list (no skill), or no valid category.
    GiveSpecialSkill(c, 0.0f, 0)->m_disabled = true;
    sounds.events.clear();
    EXPECT_NE(SelectSkill().find("WARNING: The skill selected is currently locked, so cannot be used!"),
              std::string::npos);
    EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__INVALID_ACTION), 1);
    // Row 5 lies past the single skill at row 0. The choice finds no skill and clears the
    // selection to nullptr.
    game.m_menuCursor = 5;
    SelectSkill();
    EXPECT_EQ(c->m_selectedSkill, nullptr);
    // A category of -1 names no list, and the choice stops with the invalid-category warning.
    game.m_skillMenuCategory = -1;
    EXPECT_NE(SelectSkill().find("WARNING: The skill category that is selected is not valid"), std::string::npos);
}

// Choosing a skill with the cursor on a reached cell fills m_actionTargets with the characters in
// the skill's area around the cursor. It also shows the target preview panel.
TEST_F(MenuActions, AChosenSkillPreviewsWhomItWouldHitFromTheCursor)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    Player* other = nullptr;
    // This picks the last character in the list that is not the current one. Any such character
    // works as the one to be hit.
    for (Player* p : game.m_characterManager->m_characters) {
        other = p != c ? p : other;
    }
    ASSERT_NE(other, nullptr);
    TileManager& tiles = *game.m_tileManager;
    game.m_mouseControls = false;
    game.m_skillMenuCategory = 2;
    game.m_menuCursor = 0;
    Skill* skill = GiveSpecialSkill(c, 0.0f, 0);
    // With both team flags set, the other character counts as a target whichever team it is on.
    skill->m_targetsTeam0 = true;
    skill->m_targetsTeam1 = true;
    // This first choice only fills m_attackTiles with the skill's reach. The real check comes
    // after the cursor is moved.
    SelectSkill();   // the reach of the skill
    ASSERT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    Tile* reached = nullptr;
    // This keeps the last reached tile that is not the caster's own cell, so the cursor is aimed
    // away from the caster.
    for (Tile* t : tiles.m_attackTiles) {
        reached = t != c->m_tile ? t : reached;
    }
    ASSERT_NE(reached, nullptr);
    // The skill's area reaches the cell beside the cursor, where the other character stands.
    c->m_progress.m_areaRadius = 1;
    Tile* beside = tiles.GetTileAt(reached->gridCoords[0], reached->gridCoords[1] - 1);
    ASSERT_TRUE(tiles.IsInAttackRange(beside));
    other->m_tile = beside;
    other->m_position = beside->position;
    other->m_currentNode = beside->gridCoords[0] + beside->gridCoords[1] * tiles.m_gridTilesX;
    tiles.SetCursorGridPosition(reached->gridCoords[0], reached->gridCoords[1]);
    // The turn goes back to menu selection and the target list is emptied before the second
    // choice. Then the expected list holds only what this choice finds.
    game.m_turnState = TURN_STATE__MENU_SELECT;
    game.m_actionTargets.clear();
    SelectSkill();
    ASSERT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    EXPECT_EQ(game.m_actionTargets, std::vector<Player*> {other});
    EXPECT_TRUE(game.m_targetPreviewFade.visible);
}

// A skill with charge turns queues a pending action. Its score is the highest turn score minus 20
// plus 9, so 11 below; a highest of 50 gives 39. The actor becomes the roster character, and
// choosing again replaces the pending action.
TEST_F(MenuActions, AChargedSkillQueuesItsPreviewBelowTheHighestOtherScore)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    // The highest score is read before the choice, since the expected preview score is derived
    // from it.
    const Player* highest = game.m_characterManager->GetHighestTurnScoreCharacter();
    ASSERT_NE(highest, nullptr);
    game.m_skillMenuCategory = 2;
    game.m_menuCursor = 0;
    Skill* skill = GiveSpecialSkill(c, 0.0f, 2);
    SelectSkill();
    ASSERT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    ASSERT_NE(game.m_pendingChargedAction, nullptr);
    EXPECT_EQ(game.m_pendingChargedAction->score, highest->m_turnScore - 20 + 9);
    EXPECT_EQ(game.m_pendingChargedAction->actor, c);
    EXPECT_EQ(game.m_pendingChargedAction->skill, skill);
    EXPECT_EQ(game.m_rosterCharacter, c);

    // Choosing again replaces the preview rather than adding a second one.
    const size_t queued = game.m_actionQueue->actions.size();
    SelectSkill();
    EXPECT_EQ(game.m_actionQueue->actions.size(), queued);
}

// A pet can be equipped only when more copies are owned than are in use. With 2 owned and 2 in use
// it is refused with a warning. With 3 owned, one copy is free and the pet is equipped.
TEST_F(MenuActions, APetIsEquippedOnlyWithAFreeCopy)
{
    Player* p = AddRosterMember("a");
    game.m_rosterCharacter = p;
    game.m_menuCursor = 2;
    game.m_menuColumn = 3; // "Ghost", item type 27
    ItemManager& items = *game.m_itemManager;
    items.m_petsOwned[27] = 2;
    items.m_petsInUse[27] = 2;
    testing::internal::CaptureStdout();
    game.PartyRosterPetSelect();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Cannot equip the companion pet Ghost because we dont have enough in inventory!\n");
    EXPECT_EQ(p->m_petName, "");

    // Raising the owned count to 3 leaves one copy free. The same grid cell is then accepted and
    // the character's pet name becomes Ghost.
    items.m_petsOwned[27] = 3;
    testing::internal::CaptureStdout();
    game.PartyRosterPetSelect();
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("WARNING: Cannot equip"), std::string::npos);
    EXPECT_EQ(p->m_petName, "Ghost");

    // Outside the grid: no pet, refused.
    game.m_menuColumn = 4;
    testing::internal::CaptureStdout();
    game.PartyRosterPetSelect();
    EXPECT_NE(testing::internal::GetCapturedStdout().find("companion pet  because"), std::string::npos);
}

// The roster's button actions follow the same rule as the grid: PET_SELECT_4 picks the Giraffe,
// item type 6. It is refused while owned equals in use and equipped once one copy is free. The
// unequip button clears the pet name again.
TEST_F(MenuActions, GiraffeAndUnequipClicksFollowTheFreeCopyRule)
{
    Player* p = AddRosterMember("a");
    game.m_rosterCharacter = p;
    ItemManager& items = *game.m_itemManager;
    items.m_petsOwned[6] = 1;
    items.m_petsInUse[6] = 1;
    testing::internal::CaptureStdout();
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Cannot equip the companion pet Giraffe because we dont have enough in inventory!\n");
    EXPECT_EQ(p->m_petName, "");

    items.m_petsOwned[6] = 2;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4);
    EXPECT_EQ(p->m_petName, "Giraffe");
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__PARTY_ROSTER_PET_UNEQUIP);
    EXPECT_EQ(p->m_petName, "");
}

namespace {

// Adds helpers for the battle menus: an inventory with one known cap, a check for open GUI pages,
// and a way to show the turn menu and check it is hidden.
struct BattleMenus : MenuActions {
    // The inventory holds one cap for every armour class and nothing else.
    Equipment* OnlyTheTestCap()
    {
        ItemManager& items = *game.m_itemManager;
        // The inventory is emptied and one head item is defined for any armour class. Then row 0
        // of the head list is this cap and row 1 is the unequip row. The returned pointer is null
        // if adding failed, which tests assert against.
        items.ClearInventory();
        items.AddEquipmentDefinition(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "Test Cap", "",
                                     "TEST_CAP", "", 0, 0.0f);
        return items.AddToInventory("TEST_CAP", 1);
    }
    bool PageOpen(int page) const
    {
        const auto& pages = game.m_openGuiPages;
        return std::find(pages.begin(), pages.end(), page) != pages.end();
    }

    // The turn menu as the battle shows it: the menu with its page and the two character panels.
    void TurnMenuShown()
    {
        // The three panels are made visible and the turn menu page built before the state is set
        // to menu selection. This matches what the turn menu actions expect to find open.
        game.SetTurnMenuPanelVisible(true);
        game.SetTargetCharacterPanelVisible(true);
        game.SetActiveCharacterPanelVisible(true);
        game.BuildGuiPage(GUI_PAGE__TURN_MENU);
        game.m_turnState = TURN_STATE__MENU_SELECT;
    }

    // True only when all four panels are invisible, the equipment menu included. A move, wait or
    // attack must close all of them.
    bool TurnGroupHidden() const
    {
        return !game.m_turnMenuFade.visible && !game.m_targetCharacterFade.visible &&
               !game.m_activeCharacterFade.visible && !game.m_equipMenuFade.visible;
    }
};

} // namespace

// The action entry opens the action menu and its tooltip over the turn menu, whose panel stays
// visible. The turn menu page is swapped for the action menu page. The special list entry then
// opens the skill menu on category 2 at row 0.
TEST_F(BattleMenus, ActionLeadsToTheSkillListsThatExist)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    TurnMenuShown();
    game.TurnMenuAction();
    EXPECT_TRUE(game.m_actionMenuFade.visible);
    EXPECT_TRUE(game.m_tooltipFade.visible);
    EXPECT_TRUE(game.m_turnMenuFade.visible); // it stays under the action menu
    EXPECT_FALSE(PageOpen(GUI_PAGE__TURN_MENU));
    EXPECT_TRUE(PageOpen(GUI_PAGE__ACTION_MENU));

    // No secondary category: nothing at all happens.
    c->SetSecondarySkillCategory("---");
    game.m_menuCursor = 3;
    game.ActionMenuSkill2();
    EXPECT_FALSE(game.m_skillMenuFade.visible);
    EXPECT_TRUE(PageOpen(GUI_PAGE__ACTION_MENU));
    EXPECT_EQ(game.m_menuCursor, 3);

    game.ActionMenuSkillSpecial();
    EXPECT_TRUE(game.m_skillMenuFade.visible);
    EXPECT_FALSE(game.m_tooltipFade.visible);
    EXPECT_TRUE(game.m_actionMenuFade.visible);
    EXPECT_EQ(game.m_skillMenuCategory, 2);
    EXPECT_EQ(game.m_menuCursor, 0);
    EXPECT_FALSE(PageOpen(GUI_PAGE__ACTION_MENU));
    EXPECT_TRUE(PageOpen(GUI_PAGE__SKILL_MENU));
}

// Each of move, wait and attack leaves the turn menu for its own turn state and hides the whole
// turn group. Wait also clears the movement and attack tiles and resets the picked direction to 0.
// Attack drops any selected skill, so the weapon's own attack is used.
TEST_F(BattleMenus, MoveWaitAndAttackLeaveTheTurnMenuForTheirTurnState)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    TileManager& tiles = *game.m_tileManager;

    TurnMenuShown();
    // The movement graph is built after the character is given 3 movement. TurnMenuMove then has
    // reachable cells to list.
    c->m_progress.m_movement = 3;
    tiles.BuildMovementGraph();
    game.TurnMenuMove();
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVEMENT);
    EXPECT_FALSE(tiles.m_movementTiles.empty());
    EXPECT_TRUE(TurnGroupHidden());
    EXPECT_FALSE(PageOpen(GUI_PAGE__TURN_MENU));

    TurnMenuShown();
    // A tile is put in the attack list by hand, so the wait below can be seen emptying it.
    tiles.m_attackTiles.push_back(tiles.GetCursorTile());
    c->m_directionHighlightOn = false;
    game.m_pickedDirection = 3;   // a facing the mouse picked in an earlier turn
    game.TurnMenuWait();
    EXPECT_EQ(game.m_turnState, TURN_STATE__SET_DIRECTION);
    EXPECT_EQ(game.m_pickedDirection, 0);
    EXPECT_TRUE(tiles.m_movementTiles.empty());
    EXPECT_TRUE(tiles.m_attackTiles.empty());
    EXPECT_TRUE(c->m_directionHighlightOn);
    EXPECT_TRUE(TurnGroupHidden());
    EXPECT_FALSE(PageOpen(GUI_PAGE__TURN_MENU));

    TurnMenuShown();
    game.TurnMenuAction();
    // A skill is selected and the special category set before the attack entry. This shows that
    // the attack clears both: the skill becomes nullptr and the category -1.
    c->m_selectedSkill = GiveSpecialSkill(c, 0.0f, 0);
    game.m_skillMenuCategory = 2;
    game.ActionMenuAttack();
    EXPECT_EQ(c->m_selectedSkill, nullptr); // the weapon's own attack
    EXPECT_FALSE(tiles.m_attackTiles.empty());
    EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    EXPECT_EQ(game.m_skillMenuCategory, -1);
    EXPECT_FALSE(game.m_actionMenuFade.visible);
    EXPECT_TRUE(TurnGroupHidden());
    EXPECT_FALSE(PageOpen(GUI_PAGE__ACTION_MENU));
}

// Defend always clears the selected skill, marks the character defending and closes the action
// menu. If the character can still move, the turn menu comes back and the picked direction is
// kept. Otherwise the turn goes to choosing a direction, with the highlight on and the direction
// reset to 0. With m_releaseRules on, defending also spends the action and the equipment change.
TEST_F(BattleMenus, DefendReturnsToTheTurnMenuOnlyWhileTheCharacterCanMove)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
    const struct {
        bool canMove;
        bool releaseRules;
    } cases[] = {{true, true}, {false, true}, {true, false}};
    for (const auto& t : cases) {
        SCOPED_TRACE(testing::Message() << "canMove " << t.canMove << " release " << t.releaseRules);
        TurnMenuShown();
        game.TurnMenuAction();
        game.m_releaseRules = t.releaseRules;
        c->m_canMove = t.canMove;
        c->m_canAct = true;
        c->m_canEquip = true;
        c->m_defending = false;
        c->m_directionHighlightOn = false;
        c->m_selectedSkill = GiveSpecialSkill(c, 0.0f, 0);
        game.m_pickedDirection = 2;
        game.ActionMenuDefend();
        EXPECT_EQ(game.m_pickedDirection, t.canMove ? 2 : 0);
        EXPECT_EQ(c->m_selectedSkill, nullptr);
        EXPECT_TRUE(c->m_defending);
        EXPECT_EQ(c->CanAct(), !t.releaseRules);
        EXPECT_EQ(c->CanEquip(), !t.releaseRules);
        EXPECT_FALSE(game.m_actionMenuFade.visible);
        EXPECT_FALSE(PageOpen(GUI_PAGE__ACTION_MENU));
        EXPECT_EQ(game.m_turnState, t.canMove ? TURN_STATE__MENU_SELECT : TURN_STATE__SET_DIRECTION);
        EXPECT_EQ(game.m_turnMenuFade.visible, t.canMove);
        EXPECT_EQ(PageOpen(GUI_PAGE__TURN_MENU), t.canMove);
        EXPECT_EQ(game.m_activeCharacterFade.visible, t.canMove);
        EXPECT_EQ(c->m_directionHighlightOn, !t.canMove);
        // A case that can move leaves the turn menu page open. Removing it lets the next case's
        // TurnMenuShown start from no turn page.
        game.RemoveGuiPage(GUI_PAGE__TURN_MENU);
    }
}

// Rows 0 to 6 choose the slot of the same number, with the list kinds given in the table. The row
// is saved in m_savedMenuCursor and the list tab goes back to 0. The cases run in order: rows 7
// and -1 come after row 6, so the kept slot they expect is 6.
TEST_F(BattleMenus, TheSlotRowChoosesTheSlotAndItsListKind)
{
    const struct {
        int row;
        int slot;
        int kind;
    } cases[] = {{0, 0, 0}, {1, 1, 14}, {2, 2, 17}, {6, 6, 17}, {7, 6, 17}, {-1, 6, 17}};
    game.m_gameMode = GAME_MODE__GAME;
    for (const auto& t : cases) {
        SCOPED_TRACE(t.row);
        game.SetEquipMenuPanelVisible(true);
        game.BuildGuiPage(GUI_PAGE__EQUIPMENT_MENU);
        game.m_menuCursor = t.row;
        game.m_listTab = 2;
        game.EquipmentSelectSlot();
        EXPECT_EQ(game.m_selectedEquipSlot, t.slot); // rows past the slots leave the last choice
        EXPECT_EQ(game.m_equipListKind, t.kind);
        EXPECT_EQ(game.m_savedMenuCursor, t.row);
        EXPECT_EQ(game.m_listTab, 0);
        EXPECT_TRUE(game.m_equipChangeFade.visible);
        EXPECT_FALSE(PageOpen(GUI_PAGE__EQUIPMENT_MENU));
        EXPECT_TRUE(PageOpen(GUI_PAGE__EQUIPMENT_CHANGE_MENU));
        // The change page is closed after each case, so the next case builds the slot page and
        // opens the change page from scratch.
        game.RemoveGuiPage(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
    }
}

// In the game mode the current character's slots change, and in the party roster mode the roster
// character's. Row 0 equips the cap with modification type 1, and the row after the last item
// unequips with type 2. Either way the action is spent while the rules are on, and the cursor
// returns to the slot's row on the slot page.
TEST_F(BattleMenus, TheChangeListEquipsItsRowOrUnequipsOnTheRowWithoutAnItem)
{
    Equipment* cap = OnlyTheTestCap();
    ASSERT_NE(cap, nullptr);
    Player* current = InBattle();
    ASSERT_NE(current, nullptr);
    Player* rosterCharacter = AddRosterMember("roster");

    const struct {
        int mode;
        Player* character;
        int slotMenuPage;
        int changePage;
    } modes[] = {{GAME_MODE__GAME, current, GUI_PAGE__EQUIPMENT_MENU, GUI_PAGE__EQUIPMENT_CHANGE_MENU},
                 {GAME_MODE__PARTY_ROSTER, rosterCharacter, GUI_PAGE__PARTY_ROSTER_EQUIP_MENU,
                  GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        game.m_gameMode = m.mode;
        // The roster character is set in both modes. The game-mode case then shows that it is the
        // current character, not the roster one, whose slot changes.
        game.m_rosterCharacter = rosterCharacter;
        game.m_releaseRules = true;
        m.character->m_canAct = true;
        // Row 0 of the head list holds the cap; row 1 is the unequip row.
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            game.SetEquipMenuPanelVisible(true);
            game.BuildGuiPage(m.slotMenuPage);
            // The slot rows are numbered like the slot enum, so the head slot's enum value is also
            // its row.
            game.m_menuCursor = EQUIPMENT_TYPE__EQUIP_HEAD;
            game.EquipmentSelectSlot();
            EXPECT_TRUE(PageOpen(m.changePage));
            game.m_menuCursor = row;
            sounds.events.clear();
            game.EquipmentChangeSelectEquipment();
            EXPECT_EQ(m.character->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], row == 0 ? cap : nullptr);
            ASSERT_EQ(SoundsOfType(SOUND_EVENT_TYPE__EQUIPMENT), 1);
            const SoundEventEquipment& part = sounds.events.back().equipment;
            EXPECT_EQ(part.equipmentType, EQUIPMENT_TYPE__EQUIP_HEAD);
            EXPECT_EQ(part.modificationType, row == 0 ? 1 : 2);
            EXPECT_EQ(part.weaponClass, WEAPON_CLASS__ARMOR);
            EXPECT_EQ(part.armorClass, ARMOR_CLASS__ANY); // the unequip names the item taken off
            EXPECT_FALSE(m.character->CanAct());
            EXPECT_EQ(game.m_menuCursor, EQUIPMENT_TYPE__EQUIP_HEAD); // back on the slot's row
            EXPECT_FALSE(game.m_equipChangeFade.visible);
            EXPECT_FALSE(PageOpen(m.changePage));
            EXPECT_TRUE(PageOpen(m.slotMenuPage));
        }
    }

    // A weapon tab the class doesn't have lists nothing: the row unequips the hand.
    game.m_gameMode = GAME_MODE__GAME;
    // Tab 9 lists nothing for this class. Row 0 is therefore the row without an item, and choosing
    // it unequips the left hand with modification type 2.
    game.m_menuCursor = EQUIPMENT_TYPE__WEAPON_LEFT;
    game.EquipmentSelectSlot();
    game.m_listTab = 9;
    game.m_menuCursor = 0;
    EXPECT_EQ(game.GetEquipmentChangeItem(*current, 0), nullptr);
    sounds.events.clear();
    game.EquipmentChangeSelectEquipment();
    EXPECT_EQ(sounds.events.back().equipment.modificationType, 2);
}

// The two hand rows of the roster's slot menu against the slot table and the set_equipment members:
// row 0 is the right hand, with the table's equip_left_hand.png, row 1 the left hand (off hand), with
// equip_right_hand.png; what is chosen in a row is worn in that row's hand and sent under its name.
TEST_F(BattleMenus, EachHandRowWearsAndSendsItsOwnHand)
{
    testing::internal::CaptureStdout();
    game.LoadGuiImages();
    testing::internal::GetCapturedStdout();
    // Image handles are 1-based indices into the fixture's loaded paths. A handle of 0 or past the
    // end gives an empty string, so a missing icon fails the comparison instead of reading out of
    // range.
    auto path = [this](int image) {
        return image >= 1 && image <= static_cast<int>(images.loaded.size()) ? images.loaded[image - 1] : "";
    };
    EXPECT_EQ(path(game.m_equipSlotIcons[0]), "media/images/equipment/equip_left_hand.png");
    EXPECT_EQ(path(game.m_equipSlotIcons[1]), "media/images/equipment/equip_right_hand.png");

    ItemManager& items = *game.m_itemManager;
    items.ClearInventory();
    // One right-hand sword and one left-hand shield are defined and stocked. Each hand's list then
    // has exactly one item at row 0 of tab 0.
    items.AddEquipmentDefinition(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NOT_ARMOR,
                                 "Test Sword", "", "TEST_SWORD", "", 0, 0.0f);
    items.AddEquipmentDefinition(EQUIPMENT_TYPE__WEAPON_LEFT, WEAPON_CLASS__SHIELD, ARMOR_CLASS__NOT_ARMOR,
                                 "Test Shield", "", "TEST_SHIELD", "", 0, 0.0f);
    ASSERT_NE(items.AddToInventory("TEST_SWORD", 1), nullptr);
    ASSERT_NE(items.AddToInventory("TEST_SHIELD", 1), nullptr);
    Player* squire = AddRosterMember("squire");
    ASSERT_EQ(squire->GetClass(), CHARACTER_CLASS__SQUIRE);
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = squire;
    const struct {
        int row;
        int tab;   // the list's tab of the item's weapon class
        const char* id;
        int slot;
        const char* member;
    } rows[] = {{0, 0, "TEST_SWORD", EQUIPMENT_TYPE__WEAPON_RIGHT, "rightHand"},
                {1, 0, "TEST_SHIELD", EQUIPMENT_TYPE__WEAPON_LEFT, "leftHand"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        game.SetEquipMenuPanelVisible(true);
        game.BuildGuiPage(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU);
        game.m_menuCursor = r.row;
        // Choosing the row first fixes m_selectedEquipSlot. Then tab 0 row 0 puts that row's item
        // on, and the item's id must sit in the slot the row chose.
        game.EquipmentSelectSlot();
        EXPECT_EQ(game.m_selectedEquipSlot, r.slot);
        game.m_listTab = r.tab;
        game.m_menuCursor = 0;
        game.EquipmentChangeSelectEquipment();
        ASSERT_NE(squire->m_equipment[r.slot], nullptr);
        EXPECT_EQ(squire->m_equipment[r.slot]->equipmentId, r.id);
    }
    // The set_equipment body must parse as an object with one entry in "kobits". Each hand's
    // member there must carry the id of the item worn in that hand.
    rapidjson::Document body;
    body.Parse(game.BuildSetEquipmentBody().c_str());
    ASSERT_TRUE(body.IsObject() && body["kobits"].IsArray() && body["kobits"].Size() == 1u);
    for (const auto& r : rows) {
        EXPECT_STREQ(body["kobits"][0][r.member].GetString(), r.id) << r.member;
    }
}

// The list offers an item whose only copy another character wears; equipping it is refused: the slot
// stays as it was, the refusal sounds, and the turn's action is not spent.
TEST_F(BattleMenus, ARefusedItemKeepsTheSlotAndTheTurnsAction)
{
    // The test's item is stocked once, and that single copy goes to another roster member first.
    // The current character's head slot is emptied by hand, so any change from the refused choice
    // would show.
    Equipment* cap = OnlyTheTestCap();
    ASSERT_NE(cap, nullptr);
    Player* current = InBattle();
    ASSERT_NE(current, nullptr);
    Player* wearer = AddRosterMember("wearer");
    // This capture spans the Equip call and the refused choice, and both print to stdout. It is
    // read and dropped after the choice.
    testing::internal::CaptureStdout();
    wearer->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, cap, true);
    ASSERT_EQ(wearer->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], cap);

    game.m_gameMode = GAME_MODE__GAME;
    game.m_releaseRules = true;
    current->m_canAct = true;
    current->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD] = nullptr;
    game.SetEquipMenuPanelVisible(true);
    game.m_menuCursor = EQUIPMENT_TYPE__EQUIP_HEAD;
    game.EquipmentSelectSlot();
    game.m_menuCursor = 0;
    ASSERT_EQ(game.GetEquipmentChangeItem(*current, 0), cap);   // offered all the same
    sounds.events.clear();
    game.EquipmentChangeSelectEquipment();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(current->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], nullptr);
    EXPECT_TRUE(current->CanAct());
    EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__EQUIPMENT), 0);
    EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__INVALID_ACTION), 1);
}

// Quitting from the pause menu sets the quit and match-ended flags and unpauses. It hides all
// fourteen battle panels with a 0.5 s fade and resets the popup modes. The message handler's
// running flag is cleared only in a multiplayer match; otherwise it stays true.
TEST_F(BattleMenus, QuittingHidesTheBattlePanelsAndStopsOnlyAMatchConnection)
{
    for (bool match : {false, true}) {
        SCOPED_TRACE(match);
        game.m_multiplayerMatch = match;
        game.m_paused = true;
        game.m_battleQuit = false;
        game.m_matchEnded = false;
        PanelFade* shown[] = {&game.m_mainMenuFade,       &game.m_targetCharacterFade, &game.m_turnMenuFade,
                              &game.m_activeCharacterFade, &game.m_actionMenuFade,      &game.m_skillMenuFade,
                              &game.m_popupFade,           &game.m_actionBannerFade,    &game.m_pauseMenuFade,
                              &game.m_equipMenuFade,       &game.m_equipChangeFade,     &game.m_targetPreviewFade,
                              &game.m_placementFade,       &game.m_tooltipFade};
        // Every panel starts shown with a 0.25 s fade, so the 0.5 s durations checked afterwards
        // must come from the quit itself.
        for (PanelFade* fade : shown) {
            SetPanelFade(*fade, true, 0.25f);
        }
        game.m_popupSpellTarget = false;
        game.m_popupPurchase = true;
        // The running flag is set by hand on a handler with no live threads. The quit then only
        // has to clear the flag in the match case.
        game.m_messageHandler.m_running = true; // a connection whose threads have ended
        testing::internal::CaptureStdout();
        game.PauseMenuQuit();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(game.m_battleQuit);
        EXPECT_FALSE(game.m_paused);
        EXPECT_TRUE(game.m_matchEnded);
        for (size_t i = 0; i < std::size(shown); ++i) {
            EXPECT_FALSE(shown[i]->visible) << "panel " << i;
        }
        EXPECT_FLOAT_EQ(game.m_mainMenuFade.duration, 0.5f);
        EXPECT_FLOAT_EQ(game.m_placementFade.duration, 0.5f);
        EXPECT_TRUE(game.m_popupSpellTarget);
        EXPECT_FALSE(game.m_popupPurchase);
        EXPECT_EQ(game.m_messageHandler.m_running.load(), !match);
    }
}

// Each roster entry closes the roster menu page and opens its panel with a 0.25 s fade. It moves
// the cursor to the row its list starts on: 1 for skills, 0 for the rest. All except skills reset
// the scroll offset to 0, and equip and pets also open their own page.
TEST_F(BattleMenus, RosterEntriesOpenTheirPanelsWhereTheirListsStart)
{
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = AddRosterMember("a");
    const struct {
        const char* name;
        void (TeskGame::*entry)();
        PanelFade* panel;
        int row;
        int offset;
        int openedPage;
    } cases[] = {
        {"equip", &TeskGame::PartyRosterEquip, &game.m_equipMenuFade, 0, 0, GUI_PAGE__PARTY_ROSTER_EQUIP_MENU},
        {"class", &TeskGame::PartyRosterClass, &game.m_rosterClassFade, 0, 0, GUI_PAGE__NONE},
        {"skills", &TeskGame::PartyRosterSkills, &game.m_rosterSkillsFade, 1, 4, GUI_PAGE__NONE},
        {"abilities", &TeskGame::PartyRosterAbilities, &game.m_rosterAbilitiesFade, 0, 0, GUI_PAGE__NONE},
        {"pets", &TeskGame::PartyRosterPets, &game.m_petsFade, 0, 0, GUI_PAGE__PARTY_ROSTER_PET_SELECT},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        // Each entry removes the roster menu page, so it is built again and the cursor, column and
        // offset are set to non-zero values before every case.
        game.BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
        game.m_menuCursor = 3;
        game.m_menuColumn = 2;
        game.m_listScrollOffset = 4;
        (game.*t.entry)();
        EXPECT_TRUE(t.panel->visible);
        EXPECT_FLOAT_EQ(t.panel->duration, 0.25f);
        EXPECT_EQ(game.m_menuCursor, t.row);
        EXPECT_EQ(game.m_listScrollOffset, t.offset); // SKILLS keeps the list where it was
        EXPECT_FALSE(PageOpen(GUI_PAGE__PARTY_ROSTER_MENU));
        if (t.openedPage != GUI_PAGE__NONE) {
            EXPECT_TRUE(PageOpen(t.openedPage));
        }
    }
    // Pets is the last case, so this checks that its entry took the column from 2 back to 0.
    EXPECT_EQ(game.m_menuColumn, 0); // the pets grid starts in its first column
}

// The first dismiss opens the popup page in place of the roster menu, clears the spell-target and
// purchase modes, and lights answer 1. A second dismiss while the popup is up changes neither the
// modes nor the fade timer. It only lights answer 1 again and leaves one popup page open.
TEST_F(BattleMenus, DismissAsksOnceAndAnotherDismissOnlyRehighlightsTheFirstAnswer)
{
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = AddRosterMember("a");
    game.m_popupSpellTarget = true;
    game.m_popupPurchase = true;
    game.BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    game.PartyRosterDismiss();
    EXPECT_TRUE(game.m_popupFade.visible);
    EXPECT_FALSE(game.m_popupSpellTarget);
    EXPECT_FALSE(game.m_popupPurchase);
    EXPECT_EQ(game.m_popupChoice, 1);
    EXPECT_TRUE(PageOpen(GUI_PAGE__POPUP));
    EXPECT_FALSE(PageOpen(GUI_PAGE__PARTY_ROSTER_MENU));

    // Already asking: the modes and the fade stay, the page is rebuilt and the first answer lit.
    game.m_popupChoice = 0;
    game.m_popupPurchase = true;
    game.m_popupFade.timer = 0.2f;
    game.PartyRosterDismiss();
    EXPECT_TRUE(game.m_popupPurchase);
    EXPECT_FLOAT_EQ(game.m_popupFade.timer, 0.2f);
    EXPECT_EQ(game.m_popupChoice, 1);
    EXPECT_EQ(std::count(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__POPUP), 1);
}

// The class change goes to the character the mode names: the roster character in the party roster,
// the current character in a game. It logs the change and sends a body with kobitId and newClass.
// The new class's armour rule from the manager's table then applies to that character.
TEST_F(BattleMenus, AConfirmedClassChangeAppliesTheClassToTheMenusCharacter)
{
    Player* current = InBattle();
    ASSERT_NE(current, nullptr);
    Player* rosterCharacter = AddRosterMember("roster");
    const struct {
        int mode;
        Player* character;
        int target;
    } cases[] = {{GAME_MODE__PARTY_ROSTER, rosterCharacter, CHARACTER_CLASS__BLACK_MAGE},
                 {GAME_MODE__GAME, current, CHARACTER_CLASS__KNIGHT}};
    for (const auto& t : cases) {
        SCOPED_TRACE(t.mode);
        game.m_gameMode = t.mode;
        game.m_rosterCharacter = rosterCharacter;
        // The index 311 must appear in the log line and as kobitId in the request body.
        t.character->m_kobitIndex = 311;
        t.character->m_baseClass = CHARACTER_CLASS__SQUIRE;
        game.m_classChangeTarget = t.target;
        testing::internal::CaptureStdout();
        game.ConfirmClassChange();
        const std::string out = testing::internal::GetCapturedStdout();
        // An rfind at position 0 returns 0 only if the output starts with this line, so the INFO
        // line must be the first thing printed.
        EXPECT_EQ(out.rfind("INFO: Changing class for Kobit #311 from class : 0 to : " + std::to_string(t.target) + "\n", 0), 0u)
            << out;
        EXPECT_NE(out.find("\"kobitId\":311,\"newClass\":" + std::to_string(t.target)), std::string::npos) << out;
        EXPECT_EQ(t.character->GetClass(), t.target);
        EXPECT_EQ(t.character->GetAllowedArmorClass(),
                  game.m_characterManager->m_classArmorClass[t.target]); // the class's rules apply
    }
}

// The dismiss question is answered by its buttons with mouse controls on: they choose and press
// confirm, which answers it.
TEST_F(BattleMenus, TheDismissQuestionIsAnsweredByItsButtonsWithTheMouse)
{
    const struct {
        int button;
        bool dismissed;
    } cases[] = {{GUI_BUTTON_ACTION__POPUP_CANCEL, false}, {GUI_BUTTON_ACTION__POPUP_CONFIRM, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh recruit is added in each case, since the confirm case removes its recruit from
        // the roster.
        Player* recruit = AddRosterMember("recruit");
        game.m_gameMode = GAME_MODE__PARTY_ROSTER;
        game.m_gameState = GAME_STATE__PARTY_ROSTER_FOCUS;
        game.m_mouseControls = true;
        game.m_rosterCharacter = recruit;
        game.PartyRosterDismiss();
        ASSERT_TRUE(game.m_popupFade.visible);
        // The button picks the answer. With the confirm armed, ConfirmSelection then answers the
        // question: confirm removes the recruit and returns to roster selection, while cancel
        // keeps it and stays in focus.
        game.RunGuiButtonAction(c.button);
        game.m_confirmArmed = true;
        testing::internal::CaptureStdout();
        game.ConfirmSelection(0.0);
        testing::internal::GetCapturedStdout();
        const auto& roster = game.m_characterManager->m_partyRoster;
        EXPECT_EQ(std::find(roster.begin(), roster.end(), recruit) == roster.end(), c.dismissed);
        EXPECT_FALSE(game.m_popupFade.visible);
        EXPECT_EQ(game.m_gameState, c.dismissed ? GAME_STATE__PARTY_ROSTER_SELECTION : GAME_STATE__PARTY_ROSTER_FOCUS);
        // The press is cleared so the next case does not start with one left over.
        game.m_confirmPressed = false;
    }
}

// With the keys, the first confirm in the class change panel picks the class on the cursor's row and the
// second applies it, in the party roster and in a dialog alike; on row 0 (the own class) nothing happens.
TEST_F(BattleMenus, AClassChangeByKeysAppliesTheClassOnTheCursorsRow)
{
    // In both the roster and a dialog, the first of two confirms picks the class on the cursor's
    // row and the second applies it. On row 0 nothing opens, the class stays Squire, and the stale
    // Ninja target is never applied. On row 1 the character becomes a Knight and the confirm stays
    // open.
    Player* current = InBattle();
    ASSERT_NE(current, nullptr);
    Player* rosterCharacter = AddRosterMember("roster");
    const struct {
        int mode;
        int state;
        Player* character;
    } cases[] = {{GAME_MODE__PARTY_ROSTER, GAME_STATE__PARTY_ROSTER_FOCUS, rosterCharacter},
                 {GAME_MODE__GAME, GAME_STATE__DIALOG, current}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        game.m_gameMode = c.mode;
        game.m_gameState = c.state;
        game.m_mouseControls = false;
        game.m_rosterCharacter = rosterCharacter;
        // Row 0 is the class the character has: nothing to change to, and no earlier choice is applied.
        for (int row : {0, 1}) {
            SCOPED_TRACE(row);
            // Before each row, the class, a stale target and the closed confirm are set again. The
            // panel is shown and scrolled to the top, so the row alone decides the outcome.
            c.character->m_baseClass = CHARACTER_CLASS__SQUIRE;
            c.character->m_class = CHARACTER_CLASS__SQUIRE;
            game.m_classChangeTarget = CHARACTER_CLASS__NINJA;   // a choice made before
            game.m_classChangeConfirmOpen = false;
            game.SetClassChangePanelVisible(true);
            game.m_listScrollOffset = 0;
            game.m_menuCursor = row;   // row 1: the Squire's first class to change to
            testing::internal::CaptureStdout();
            for (int press = 0; press < 2; ++press) {
                // Both flags are set again before each of the two calls. The first call picks the
                // row's class and the second applies it.
                game.m_confirmPressed = true;
                game.m_confirmArmed = true;
                game.ConfirmSelection(0.0);
            }
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(c.character->GetClass(), row == 0 ? CHARACTER_CLASS__SQUIRE : CHARACTER_CLASS__KNIGHT);
            EXPECT_EQ(game.m_classChangeConfirmOpen, row == 1);
        }
        // The panel is hidden and the press cleared, so the next mode starts without the panel or
        // a pending confirm.
        game.SetClassChangePanelVisible(false);
        game.m_confirmPressed = false;
    }
}
