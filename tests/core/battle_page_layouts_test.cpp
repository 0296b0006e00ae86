// The page layouts of the battle menus, the party roster, the popups, the options and the inventory:
// which rows a character's state and the class tables give, and where they stand.
#include "GameWorldFixture.h"

#include "AudioManager/AudioManager.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "gui/GuiEnums.h"
#include "gui/GuiWidgets.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using gametest::GameWorldFixture;

namespace {

// Fixture for the page-layout tests. It fixes the window at 1280 x 720 so that expected positions
// written in terms of W and H match what the layout code computes. Each test sets up game state,
// builds one page and reads back the buttons that page registered.
struct BattlePages : GameWorldFixture {
    // Mirrors the window width set in SetUp; expected x values are written from it, e.g. W / 2 -
    // 40 = 600 for the turn menu's WAIT button.
    float W = 1280.0f;
    float H = 720.0f;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        // Set after the base SetUp so every page built in the test is laid out for 1280 x 720.
        game.m_windowWidth = 1280;
        game.m_windowHeight = 720;
    }

    void TearDown() override
    {
        game.RemoveGuiPage(GUI_PAGE__NONE);
        // Several tests point m_skillDatabase at a SkillDatabase that lives on their own stack;
        // resetting it here keeps the game from holding that address after the test's local is
        // gone.
        game.m_skillDatabase = nullptr;
        GameWorldFixture::TearDown();
    }

    // Creates a new warrior on every call, appends it to the manager's list and makes it the
    // current character, so pages that read the current character's state see it.
    Player* Current()
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "fighter", 0, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        game.m_characterManager->m_characters.push_back(p);
        game.m_characterManager->m_currentCharacter = p;
        return p;
    }

    // Removes the page before building it so buttons from an earlier build of the same page do not
    // linger and get counted twice. Returns only buttons whose page matches, in m_buttons order;
    // tests compare whole lists, so that order is part of what they check. Sliders are not in
    // m_buttons and are looked up with FindGuiSlider instead.
    std::vector<std::string> Names(int page)
    {
        game.RemoveGuiPage(page);
        game.BuildGuiPage(page);
        std::vector<std::string> out;
        for (const auto& b : game.m_buttons) {
            if (b->page == page) {
                out.push_back(b->name);
            }
        }
        return out;
    }

    // On a missing name this records a non-fatal failure and returns a default-constructed static
    // button, so the test goes on and reports field mismatches instead of dereferencing null.
    const GuiButton& Button(const std::string& name)
    {
        const GuiButton* b = game.FindGuiButton(name);
        if (!b) {
            ADD_FAILURE() << "no button " << name;
            static GuiButton none;
            return none;
        }
        return *b;
    }

    // An inventory item of its own definition with the given classes.
    void Owned(const std::string& id, int equipType, int weaponClass, int armorClass)
    {
        // The id doubles as the definition's other name fields and one copy goes into the
        // inventory. A fatal ASSERT inside a void helper only leaves the helper, not the calling
        // test.
        game.m_itemManager->AddEquipmentDefinition(equipType, weaponClass, armorClass, id, id, id, "", 1, 1.0f);
        ASSERT_NE(game.m_itemManager->AddToInventory(id, 1), nullptr);
    }
};

using NameList = std::vector<std::string>;

} // namespace

// Without release rules the first case shows all four entries although every flag is false. With
// release rules MOVE, ACTION and EQUIP each need their flag. In the draft arena EQUIP is dropped
// even when canEquip is true, under either rule set.
TEST_F(BattlePages, TurnMenuOffersWhatTheCharacterCanStillDo)
{
    Player* p = Current();
    const struct {
        bool releaseRules, canMove, canAct, canEquip, draft;
        NameList names;
    } cases[] = {
        {false, false, false, false, false, {"TURN_MENU_MOVE", "TURN_MENU_ACTION", "TURN_MENU_EQUIP", "TURN_MENU_WAIT"}},
        {true, false, true, true, false, {"TURN_MENU_ACTION", "TURN_MENU_EQUIP", "TURN_MENU_WAIT"}},
        {true, true, false, false, false, {"TURN_MENU_MOVE", "TURN_MENU_WAIT"}},
        {false, true, true, true, true, {"TURN_MENU_MOVE", "TURN_MENU_ACTION", "TURN_MENU_WAIT"}},
        {true, true, true, true, true, {"TURN_MENU_MOVE", "TURN_MENU_ACTION", "TURN_MENU_WAIT"}},
    };
    for (const auto& c : cases) {
        // The five flags print as 0/1 digits in declaration order, e.g. "11111" for the last case.
        SCOPED_TRACE(testing::Message() << c.releaseRules << c.canMove << c.canAct << c.canEquip << c.draft);
        game.m_releaseRules = c.releaseRules;
        p->m_canMove = c.canMove;
        p->m_canAct = c.canAct;
        p->m_canEquip = c.canEquip;
        game.m_draftArena = c.draft;
        EXPECT_EQ(Names(GUI_PAGE__TURN_MENU), c.names);
    }
    // Read from the last build (the draft case), where WAIT is the third registered button yet has
    // index 3: the index is a fixed slot per entry, not its position in the list. x = 1280 / 2 -
    // 40 = 600.
    const GuiButton& wait = Button("TURN_MENU_WAIT");
    EXPECT_FLOAT_EQ(wait.x, W / 2 - 40);
    EXPECT_FLOAT_EQ(wait.y, 244.0f);
    EXPECT_EQ(wait.index, 3);
    EXPECT_EQ(wait.action, GUI_BUTTON_ACTION__TURN_MENU_WAIT);
    // The button fades with the turn menu panel because it points at that panel's alpha, not a
    // copy of it.
    EXPECT_EQ(wait.alpha, &game.m_turnMenuFade.alpha);
}

TEST_F(BattlePages, ActionMenuFollowsGhostSilenceAndTheSecondCategory)
{
    // A local database with only two categories: USE_ITEM and SECOND. The "---" case names a
    // category that is not registered.
    SkillDatabase skills(nullptr);
    skills.m_guiImageLoader = &images;
    skills.AddCategory("USE_ITEM", "Use Item", "", 0, 0, 0, "");
    skills.AddCategory("SECOND", "Second", "", 0, 0, 0, "");
    // TearDown resets this pointer before the local database is destroyed.
    game.m_skillDatabase = &skills;
    Player* p = Current();
    // The full menu when nothing restricts it; cases below expect subsets of it in this same
    // order.
    const NameList all {"ACTION_MENU_ATTACK", "ACTION_MENU_SKILL1", "ACTION_MENU_SKILL2", "ACTION_MENU_SKILL_SPECIAL",
                     "ACTION_MENU_DEFEND"};
    const struct {
        const char* what;
        bool ghost, silenced;
        const char* second;
        int itemUses;
        NameList names;
    } cases[] = {
        {"everything", false, false, "SECOND", 0, all},
        {"ghost", true, false, "SECOND", 0, {"ACTION_MENU_SKILL_SPECIAL"}},
        {"silenced ghost", true, true, "SECOND", 0, {}},
        {"silenced", false, true, "SECOND", 0, {"ACTION_MENU_ATTACK", "ACTION_MENU_DEFEND"}},
        {"items used up", false, false, "USE_ITEM", 0,
         {"ACTION_MENU_ATTACK", "ACTION_MENU_SKILL1", "ACTION_MENU_SKILL_SPECIAL", "ACTION_MENU_DEFEND"}},
        {"items left", false, false, "USE_ITEM", 2, all},
        {"no second category", false, false, "---", 2,
         {"ACTION_MENU_ATTACK", "ACTION_MENU_SKILL1", "ACTION_MENU_SKILL_SPECIAL", "ACTION_MENU_DEFEND"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p->m_ghost = c.ghost;
        // Cleared every case so a silence set by an earlier case does not carry into the next one.
        p->m_statusEffects.clear();
        if (c.silenced) {
            p->m_statusEffects.push_back(STATUS_EFFECT__SILENCE);
        }
        // SKILL2 appears only when this names a registered category. When it is USE_ITEM it also
        // needs item uses left: 0 uses hides it, 2 shows it.
        p->m_secondarySkillCategory = c.second;
        p->m_itemUsesLeft = c.itemUses;
        EXPECT_EQ(Names(GUI_PAGE__ACTION_MENU), c.names);
    }
    p->m_statusEffects.clear();
    // From the last build ("no second category"). x = 640 + 5 = 645, and the button is 156 wide.
    const GuiButton& defend = Button("ACTION_MENU_DEFEND");
    EXPECT_FLOAT_EQ(defend.x, W / 2 + 5);
    EXPECT_FLOAT_EQ(defend.y, 317.0f);
    EXPECT_FLOAT_EQ(defend.w, 156.0f);
    EXPECT_EQ(defend.action, GUI_BUTTON_ACTION__ACTION_MENU_DEFEND);
}

TEST_F(BattlePages, SkillMenuRegistersAtMostSixRows)
{
    Player* p = Current();
    p->ClearSpecialSkills();
    // Nine skills against a page that registers six rows, so the cap is what the row count checks.
    p->m_specialSkills = new SkillCategory();
    for (int i = 0; i < 9; ++i) {
        p->m_specialSkills->m_skills.push_back(new Skill());
    }
    // List value 2 is the special-skill list filled above; the loop below shows 0, 1, 3 and -1
    // give no rows here.
    game.m_skillMenuCategory = 2;
    EXPECT_EQ(Names(GUI_PAGE__SKILL_MENU).size(), 6u);
    const GuiButton& last = Button("SKILL_MENU_6");
    // The sixth row, index 5, stands at 272 + 28 * 5 = 412: rows start at 272 and are 28 apart.
    EXPECT_FLOAT_EQ(last.y, 272.0f + 28.0f * 5);
    EXPECT_EQ(last.index, 5);
    EXPECT_EQ(last.action, GUI_BUTTON_ACTION__SKILL_MENU_SELECT_SKILL);

    // Without a skill database the primary list is empty; an unknown list value shows nothing.
    for (int list : {0, 1, 3, -1}) {
        game.m_skillMenuCategory = list;
        EXPECT_TRUE(Names(GUI_PAGE__SKILL_MENU).empty()) << list;
    }
}

TEST_F(BattlePages, SeventhEquipmentRowNeedsARecordWithThatSlot)
{
    // With no current character the page has seven rows. With one but no buddy record it has six;
    // the seventh needs a record whose class gives that slot (3 does, 14 does not).
    EXPECT_EQ(Names(GUI_PAGE__EQUIPMENT_MENU).size(), 7u); // nobody's turn
    Player* p = Current();
    EXPECT_EQ(Names(GUI_PAGE__EQUIPMENT_MENU).size(), 6u); // no collection record
    LumexBuddyRecord record;
    // The record lives on the stack; it is attached through the buddy's raw pointer and detached
    // again at the end of the test.
    p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, nullptr, 0.5f);
    p->m_lumexBuddy->m_record = &record;
    record.m_gameClass = 14;
    EXPECT_EQ(Names(GUI_PAGE__EQUIPMENT_MENU).size(), 6u);
    record.m_gameClass = 3;
    EXPECT_EQ(Names(GUI_PAGE__EQUIPMENT_MENU).size(), 7u);
    // Seventh row at y = 332 + 28 * 6 = 500 and x = 640 - 497 = 143.
    EXPECT_FLOAT_EQ(Button("EQUIP_MENU_7").y, 332.0f + 28.0f * 6);
    EXPECT_FLOAT_EQ(Button("EQUIP_MENU_7").x, W / 2 - 497);

    // The roster's slot menu asks the roster selection.
    game.m_rosterCharacter = p;
    EXPECT_EQ(Names(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU).size(), 7u);
    record.m_gameClass = 14;
    EXPECT_EQ(Names(GUI_PAGE__PARTY_ROSTER_EQUIP_MENU).size(), 6u);
    // The roster's slot menu stands right of centre: x = 640 + 83 = 723.
    EXPECT_FLOAT_EQ(Button("PARTY_ROSTER_EQUIP_MENU_1").x, W / 2 + 83);
    // Detached before `record` goes out of scope so the buddy never points at a destroyed object.
    p->m_lumexBuddy->m_record = nullptr;
    game.m_rosterCharacter = nullptr;
}

TEST_F(BattlePages, EquipmentChangeRowsAndTabs)
{
    Player* p = Current();
    game.m_itemManager->ClearInventory();
    // The class's entry in the weapon-class table. The allowed classes become the weapon slot's
    // tabs in this order: tab 0 axe, tab 1 sword, tab 2 mace.
    auto& mainHand = game.m_characterManager->m_classWeaponClasses[p->GetClass()];
    mainHand = {WEAPON_CLASS__AXE, WEAPON_CLASS__SWORD, WEAPON_CLASS__MACE};
    Owned("sword1", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE);
    Owned("sword2", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, ARMOR_CLASS__NONE);
    Owned("axe1", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__AXE, ARMOR_CLASS__NONE);
    // Of the five hats, hat0 and hat1 are cloth, hat2 is ANY, hat3 and hat4 plate; with cloth
    // allowed, three hats qualify.
    p->m_progress.m_allowedArmorClass = ARMOR_CLASS__CLOTH;
    for (int i = 0; i < 5; ++i) {
        Owned("hat" + std::to_string(i), EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR,
              i < 2 ? ARMOR_CLASS__CLOTH : (i < 3 ? ARMOR_CLASS__ANY : ARMOR_CLASS__PLATE));
    }
    // Rows count one empty entry plus the matching items: axes 1 + 1 = 2, swords 1 + 2 = 3, maces
    // 1 + 0 = 1, tab 7 (no such tab) 1, hats 1 + 3 = 4. A weapon slot gets one tab per allowed
    // class (3); the armour slot gets one.
    const struct {
        const char* what;
        int slot, kind, tab;
        size_t rows, tabs;
    } cases[] = {
        {"axes: the empty entry and one", EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 0, 2, 3},
        {"swords", EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 1, 3, 3},
        {"no maces: the first row stays", EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 2, 1, 3},
        {"tab out of range", EQUIPMENT_TYPE__WEAPON_RIGHT, 0, 7, 1, 3},
        {"armour: cloth and any", EQUIPMENT_TYPE__EQUIP_HEAD, 17, 0, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.m_selectedEquipSlot = c.slot;
        game.m_equipListKind = c.kind;
        game.m_listTab = c.tab;
        const NameList names = Names(GUI_PAGE__EQUIPMENT_CHANGE_MENU);
        // Row names start "EQUIP_CHANGE_" and tab names "EQUI_CHANGE_TAB_"; the missing P keeps
        // the row prefix from also matching the tabs.
        const auto rows = std::count_if(names.begin(), names.end(),
                                        [](const std::string& n) { return n.rfind("EQUIP_CHANGE_", 0) == 0; });
        const auto tabs = std::count_if(names.begin(), names.end(),
                                        [](const std::string& n) { return n.rfind("EQUI_CHANGE_TAB_", 0) == 0; });
        EXPECT_EQ(static_cast<size_t>(rows), c.rows);
        EXPECT_EQ(static_cast<size_t>(tabs), c.tabs);
    }
    // An armour slot has the one tab.
    const GuiButton& tab = Button("EQUI_CHANGE_TAB_1");
    EXPECT_EQ(tab.action, GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_1);
    EXPECT_FLOAT_EQ(tab.x, W / 2 + 144);
    EXPECT_FLOAT_EQ(tab.y, 544.0f);
    // The fourth row is 150 below 336; the roster check below has its third row 100 below 576,
    // which fits rows 50 apart.
    EXPECT_FLOAT_EQ(Button("EQUIP_CHANGE_4").y, 336.0f + 150.0f);

    // The roster's list asks the roster selection and stands lower.
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    game.m_rosterCharacter = p;
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__WEAPON_RIGHT;
    game.m_equipListKind = 0;
    game.m_listTab = 1;
    // Sword tab: three rows (empty + two swords) then the three tabs, with the rows registered
    // first.
    EXPECT_EQ(Names(GUI_PAGE__PARTY_ROSTER_EQUIP_CHANGE),
              (NameList {"PARTY_ROSTER_EQUIP_CHANGE_1", "PARTY_ROSTER_EQUIP_CHANGE_2", "PARTY_ROSTER_EQUIP_CHANGE_3",
                      "PARTY_ROSTER_EQUI_CHANGE_TAB_1", "PARTY_ROSTER_EQUI_CHANGE_TAB_2",
                      "PARTY_ROSTER_EQUI_CHANGE_TAB_3"}));
    EXPECT_FLOAT_EQ(Button("PARTY_ROSTER_EQUIP_CHANGE_3").y, 576.0f + 100.0f);
    // x = 784 + 116 = 900 and y = 784 for the roster list's third tab, against 544 for the battle
    // list's first.
    EXPECT_FLOAT_EQ(Button("PARTY_ROSTER_EQUI_CHANGE_TAB_3").x, W / 2 + 144 + 116);
    EXPECT_FLOAT_EQ(Button("PARTY_ROSTER_EQUI_CHANGE_TAB_3").y, 784.0f);
    EXPECT_EQ(Button("PARTY_ROSTER_EQUI_CHANGE_TAB_3").action, GUI_BUTTON_ACTION__EQUIPMENT_CHANGE_SELECT_TAB_3);
    game.m_rosterCharacter = nullptr;
}

TEST_F(BattlePages, ClassChangeListEndsAtTheFirstClassOutOfReach)
{
    Player* p = Current();
    // Reference to the unlock chain of the character's base class; each case refills it.
    auto& chain = game.m_characterManager->m_classUnlockRequirements[p->GetBaseClass()];
    const struct {
        std::vector<int> levels;
        int level;
        size_t rows;
        float lift;
    } cases[] = {
        {{5, 2}, 3, 1, 20.0f},
        {{2, 5}, 3, 2, 20.0f},
        {{2, 3, 4}, 9, 4, 230.0f},
        {{2, 3, 4, 5}, 4, 4, 300.0f},
        {{}, 1, 1, 20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels.size() << " classes at level " << c.level);
        chain.clear();
        for (int required : c.levels) {
            AddClassUnlockRequirement(chain, 1, required);
        }
        p->m_progress.m_level = c.level;
        // Set beforehand so the test can see that building the menu clears it.
        game.m_classChangeConfirmOpen = true;
        const NameList names = Names(GUI_PAGE__CLASS_CHANGE_MENU);
        EXPECT_FALSE(game.m_classChangeConfirmOpen);
        EXPECT_EQ(names.size(), c.rows);
        const GuiButton& first = Button("CLASS_CHANGE_1");
        EXPECT_FLOAT_EQ(first.x, W / 2 - 420);
        EXPECT_FLOAT_EQ(first.y, H / 2 - c.lift);
        if (c.rows > 1) {
            // Rows are 140 apart.
            EXPECT_FLOAT_EQ(Button("CLASS_CHANGE_2").y, H / 2 - c.lift + 140.0f);
        }
    }
    // The popup's confirm needs a class other than the first.
    game.m_menuCursor = 0;
    game.m_listScrollOffset = 0;
    EXPECT_EQ(Names(GUI_PAGE__CLASS_CHANGE_POPUP), NameList {"CLASS_CHANGE_BACK"});
    game.m_menuCursor = 1;
    EXPECT_EQ(Names(GUI_PAGE__CLASS_CHANGE_POPUP), (NameList {"CLASS_CHANGE_BACK", "CLASS_CHANGE_CONFIRM"}));
}

TEST_F(BattlePages, InventoryTabsFillTheWeaponColumnThenTheArmourColumn)
{
    game.m_itemManager->ClearInventory();
    // Items that count in one column only.
    Owned("mace", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__MACE, -1);
    Owned("spear", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SPEAR, -1);
    Owned("spear2", EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SPEAR, -1);
    Owned("robe", EQUIPMENT_TYPE__EQUIP_BODY, -1, ARMOR_CLASS__CLOTH);
    // Two weapon classes (mace, spear) give two tabs in the left column; one armour class (cloth)
    // gives one in the right column. The second spear adds no tab.
    EXPECT_EQ(Names(GUI_PAGE__INVENTORY), (NameList {"INVENTORY_TAB_0", "INVENTORY_TAB_1", "INVENTORY_TAB_2"}));
    // x0 = (1280 - 894) / 2 = 193 and y0 = (720 - 1000) / 2 + 174 = 34, so TAB_0 sits at (141,
    // 34), TAB_1 58 lower at (141, 92) and TAB_2 at (1071, 34).
    const float x0 = (W - 894.0f) / 2.0f;
    const float y0 = (H - 1000.0f) / 2.0f + 174.0f;
    const struct {
        const char* name;
        int action;
        float x, y;
    } tabs[] = {
        {"INVENTORY_TAB_0", 31, x0 - 52.0f, y0},
        {"INVENTORY_TAB_1", 32, x0 - 52.0f, y0 + 58.0f},
        {"INVENTORY_TAB_2", 33, x0 + 878.0f, y0},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.name);
        const GuiButton& b = Button(t.name);
        EXPECT_EQ(b.action, t.action);
        EXPECT_FLOAT_EQ(b.x, t.x);
        EXPECT_FLOAT_EQ(b.y, t.y);
        // All three tabs have index 0.
        EXPECT_EQ(b.index, 0);
        EXPECT_EQ(b.imageNormal, game.m_detailsButton.normal);
        EXPECT_EQ(b.alpha, &game.m_battleHistoryFade.alpha); // the inventory draws its own tabs
    }
}

TEST_F(BattlePages, OptionsRowsStandLowerInTheFrontEndAndSoundSlidersFollowTheAudio)
{
    AudioManager* audio = AudioManager::GetInstance();
    // The AudioManager instance outlives the test, so its flag is saved here and put back below.
    const bool saved = audio->m_allAudioEnabled;
    audio->m_allAudioEnabled = false;
    game.m_gameMode = GAME_MODE__FRONT_END;
    // With audio off only buttons 1, 2, 4 and 6 are listed; 3, 5 and 7 are sliders, found below
    // with FindGuiSlider.
    EXPECT_EQ(Names(GUI_PAGE__OPTIONS_MENU_SOUND),
              (NameList {"OPTIONS_SOUND_1", "OPTIONS_SOUND_2", "OPTIONS_SOUND_4", "OPTIONS_SOUND_6"}));
    const struct {
        const char* name;
        int sliderId;
        float y;
    } sliders[] = {
        {"OPTIONS_SOUND_3", GUI_SLIDER_ID__MUSIC_VOLUME, 350.0f + 86.0f + 70.0f},
        {"OPTIONS_SOUND_5", GUI_SLIDER_ID__SOUND_EFFECTS_VOLUME, 350.0f + 86.0f + 140.0f},
        {"OPTIONS_SOUND_7", GUI_SLIDER_ID__AMBIENT_VOLUME, 350.0f + 86.0f + 210.0f},
    };
    for (const auto& s : sliders) {
        SCOPED_TRACE(s.name);
        const GuiSlider* slider = game.FindGuiSlider(s.name);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->sliderId, s.sliderId);
        EXPECT_FLOAT_EQ(slider->y, s.y);
        EXPECT_FLOAT_EQ(slider->x, W / 2 - 155);
        EXPECT_EQ(slider->state, GUI_ELEMENT_STATE__DISABLED);
    }
    audio->m_allAudioEnabled = true;
    game.m_gameMode = GAME_MODE__GAME;
    Names(GUI_PAGE__OPTIONS_MENU_SOUND);
    EXPECT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->state, GUI_ELEMENT_STATE__NORMAL);
    // In game mode the same slider is 100 higher, at 250 + 86 + 70 = 406, and enabled because
    // audio is on.
    EXPECT_FLOAT_EQ(game.FindGuiSlider("OPTIONS_SOUND_3")->y, 250.0f + 86.0f + 70.0f);
    audio->m_allAudioEnabled = saved;

    EXPECT_EQ(Names(GUI_PAGE__OPTIONS_MENU_GRAPHICS).size(), 7u);
    EXPECT_EQ(Button("OPTIONS_GPU_7").action, GUI_BUTTON_ACTION__OPTIONS_MENU_SELECT_CHECK_BOX);
    EXPECT_EQ(Button("OPTIONS_GPU_7").alpha, &game.m_pauseMenuFade.alpha);
    // Game mode is still GAME here, so the tab page is the in-game one: TAB_4 at y = 250 + 342 =
    // 592.
    EXPECT_EQ(Names(GUI_PAGE__OPTIONS_MENU_TABS).size(), 4u);
    EXPECT_EQ(Button("OPTIONS_TAB_4").action, GUI_BUTTON_ACTION__OPTIONS_MENU_CHANGE_TAB_4);
    EXPECT_FLOAT_EQ(Button("OPTIONS_TAB_4").y, 250.0f + 342.0f);
}

TEST_F(BattlePages, RosterMenuPetsGridAndPopup)
{
    game.m_onlineOnlyBuild = true;
    // An online-only build keeps just EQUIP and PETS; PETS keeps index 4 and stands at y = 272.
    // The full build has six entries.
    EXPECT_EQ(Names(GUI_PAGE__PARTY_ROSTER_MENU), (NameList {"PARTY_ROSTER_EQUIP", "PARTY_ROSTER_PETS"}));
    EXPECT_FLOAT_EQ(Button("PARTY_ROSTER_PETS").y, 272.0f);
    EXPECT_EQ(Button("PARTY_ROSTER_PETS").index, 4);
    EXPECT_EQ(Button("PARTY_ROSTER_PETS").alpha, &game.m_turnMenuFade.alpha);
    game.m_onlineOnlyBuild = false;
    EXPECT_EQ(Names(GUI_PAGE__PARTY_ROSTER_MENU).size(), 6u);

    const NameList pets = Names(GUI_PAGE__PARTY_ROSTER_PET_SELECT);
    // 22 buttons: PET_UNEQUIP first, then the numbered pets, with PARTY_ROSTER_PET_GIRAFFE last.
    ASSERT_EQ(pets.size(), 22u);
    EXPECT_EQ(pets[0], "PET_UNEQUIP");
    // Numbered pets are registered in the order 1, 6, 11, 16, 2, not 1, 2, 3.
    EXPECT_EQ((NameList {pets[1], pets[2], pets[3], pets[4], pets[5]}),
              (NameList {"PARTY_ROSTER_PET_1", "PARTY_ROSTER_PET_6", "PARTY_ROSTER_PET_11", "PARTY_ROSTER_PET_16",
                      "PARTY_ROSTER_PET_2"}));
    EXPECT_EQ(pets.back(), "PARTY_ROSTER_PET_GIRAFFE");
    const GuiButton& pet = Button("PARTY_ROSTER_PET_20"); // row 4, column 3
    // x = 640 - 485 + 735 = 890 and y = 385 + 320 = 705.
    EXPECT_FLOAT_EQ(pet.x, W / 2 - 485 + 735);
    EXPECT_FLOAT_EQ(pet.y, 385.0f + 320.0f);
    EXPECT_EQ(pet.index, 4);
    EXPECT_EQ(pet.action, GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_3);
    EXPECT_EQ(Button("PARTY_ROSTER_PET_GIRAFFE").action, GUI_BUTTON_ACTION__PARTY_ROSTER_PET_SELECT_4);

    // The popup's confirm stands at y = 488 in the party roster mode and at 358 in game mode;
    // cancel is at x = 725 in both.
    for (const auto& c : {std::pair {GAME_MODE__PARTY_ROSTER, 488.0f}, std::pair {GAME_MODE__GAME, 358.0f}}) {
        game.m_gameMode = c.first;
        Names(GUI_PAGE__POPUP);
        EXPECT_FLOAT_EQ(Button("POPUP_CONFIRM").y, c.second);
        // The hover image is the same tile as the normal one.
        EXPECT_EQ(Button("POPUP_CONFIRM").imageHover, game.m_popupButtonNormalTile);
        EXPECT_FLOAT_EQ(Button("POPUP_CANCEL").x, W / 2 + 85);
    }
}

TEST_F(BattlePages, PlacementReadyOnlyInAMatchAndIdentifyCodesCrossed)
{
    // LEFT and RIGHT are always there; READY is added only in a multiplayer match, at x = 1280 -
    // 265 = 1015.
    EXPECT_EQ(Names(GUI_PAGE__CHARACTER_PLACEMENT), (NameList {"PLACE_CHARACTER_LEFT", "PLACE_CHARACTER_RIGHT"}));
    game.m_multiplayerMatch = true;
    EXPECT_EQ(Names(GUI_PAGE__CHARACTER_PLACEMENT).size(), 3u);
    EXPECT_FLOAT_EQ(Button("PLACE_CHARACTER_READY").x, W - 265);
    EXPECT_EQ(Button("PLACE_CHARACTER_RIGHT").imageNormal, game.m_transactionPageForwardsButton.normal);

    Names(GUI_PAGE__IDENTIFY_ITEM_POPUP);
    // The identify popup's buttons carry raw action numbers rather than named constants.
    EXPECT_EQ(Button("IDENTIFY_ITEM_BACK").action, 114);
    EXPECT_EQ(Button("IDENTIFY_ITEM_CONFIRM").action, 113);
    EXPECT_EQ(Names(GUI_PAGE__IDENTIFY_ITEM_MENU).size(), 5u);
    // y = 360 - 224 + 216 = 352.
    EXPECT_FLOAT_EQ(Button("IDENTIFY_ITEM_4").y, H / 2 - 224 + 216);
}

TEST_F(BattlePages, SelectorRowsFollowTheRosterAndTheMapFolders)
{
    for (int i = 0; i < 3; ++i) {
        // AddRosterMember comes from the shared fixture; each member gives the kobit selector one
        // row.
        AddRosterMember("m" + std::to_string(i));
    }
    NameList selector = Names(GUI_PAGE__KOBIT_SELECTOR);
    EXPECT_EQ(std::count_if(selector.begin(), selector.end(),
                            [](const std::string& n) { return n.rfind("KOBIT_SELECTOR_KOBIT", 0) == 0; }),
              3);
    EXPECT_NE(game.FindGuiButton("KOBIT_SELECTOR_KOBIT3"), nullptr);
    for (int i = 3; i < 9; ++i) {
        AddRosterMember("m" + std::to_string(i));
    }
    selector = Names(GUI_PAGE__KOBIT_SELECTOR);
    // Nine members but five rows, plus four controls: rows are capped at five.
    EXPECT_EQ(selector.size(), 4u + 5u);
    // The fifth row, index 4, stands at y = 100 + 440 = 540.
    EXPECT_FLOAT_EQ(Button("KOBIT_SELECTOR_KOBIT5").y, 100.0f + 440.0f);
    EXPECT_EQ(Button("KOBIT_SELECTOR_KOBIT5").index, 4);

    // One row button per map the selector listed when it opened, at most five.
    game.m_mapSelectorFolders = {"a", "b", "c", "d", "e", "f", "g"};
    NameList maps = Names(GUI_PAGE__MAP_SELECTOR);
    // Seven folders give five rows plus three controls; two folders give two rows.
    EXPECT_EQ(maps.size(), 3u + 5u);
    game.m_mapSelectorFolders = {"a", "b"};
    maps = Names(GUI_PAGE__MAP_SELECTOR);
    EXPECT_EQ(maps.size(), 3u + 2u);
    EXPECT_EQ(Button("MAP_SELECTOR_BACK").alpha, &game.m_mapSelectorFade.alpha);
    // x values: W - 75 = 1205 and W - 52 = 1228; the scroll-down buttons of both selectors share y
    // = 678.
    const struct {
        const char* name;
        int action;
        float x, y;
    } controls[] = {
        {"KOBIT_SELECTOR_BACK", GUI_BUTTON_ACTION__KOBIT_SELECTOR_GO_BACK_TO_MAIN_MENU, W - 75, 44},
        {"KOBIT_SELECTOR_SCROLL_DOWN", GUI_BUTTON_ACTION__KOBIT_SELECTOR_SCROLL_DOWN, W - 52, 678},
        {"MAP_SELECTOR_SCROLL_UP", GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_UP, W - 52, 98},
        {"MAP_SELECTOR_SCROLL_DOWN", GUI_BUTTON_ACTION__MAP_SELECTOR_SCROLL_DOWN, W - 52, 678},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Button(c.name).action, c.action);
        EXPECT_FLOAT_EQ(Button(c.name).x, c.x);
        EXPECT_FLOAT_EQ(Button(c.name).y, c.y);
    }
    EXPECT_EQ(Button("KOBIT_SELECTOR_SCROLL_UP").imageNormal, game.m_scrollUpButton.normal);
}
