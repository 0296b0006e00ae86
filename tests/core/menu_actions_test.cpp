// Battle menu and party roster actions: placement changes and their repeat lock, the skill menu's
// choice (MP, locked skills, the charge preview) and the pet pick.
#include "GameWorldFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "party/ActionQueue.h"
#include "skills/Skill.h"
#include "skills/SkillCategory.h"
#include "world/Tile.h"

#include <GLFW/glfw3.h>

#include <string>

using gametest::GameWorldFixture;

namespace {

struct MenuActions : GameWorldFixture {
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
        p->ClearSpecialSkills();
        p->m_specialSkills = new SkillCategory();
        auto* skill = new Skill();
        skill->m_name = "Fireball";
        skill->m_mpCost = mpCost;
        skill->m_chargeTurns = chargeTurns;
        skill->m_range = 3;
        p->m_specialSkills->m_skills.push_back(skill);
        return skill;
    }

    // A battle built from code with the party of three; the current character is picked.
    Player* InBattle()
    {
        game.m_mapFilesEnabled = false;
        AddRosterMember("a");
        AddRosterMember("b");
        AddRosterMember("c");
        game.m_gameState = GAME_STATE__BATTLE;
        testing::internal::CaptureStdout();
        game.LoadLevel();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        // The current character stands on cell (3, 3) of the empty map.
        Player* current = game.m_characterManager->m_currentCharacter;
        TileManager& tiles = *game.m_tileManager;
        tiles.m_cursorGridX = 3;
        tiles.m_cursorGridY = 3;
        tiles.m_cachedCursorTile = nullptr;
        Tile* cell = tiles.GetCursorTile();
        if (current && cell) {
            current->m_tile = cell;
            current->m_position = cell->position;
        }
        return current;
    }

    std::string SelectSkill()
    {
        testing::internal::CaptureStdout();
        game.SkillMenuSelectSkill();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(MenuActions, HeldPlacementChangesWaitForTheLockButClicksMoveEachTime)
{
    CharacterManager& characters = *game.m_characterManager;
    for (const char* name : {"a", "b", "c"}) {
        characters.m_placementCharacters.push_back(AddRosterMember(name));
    }
    game.m_mouseControls = false;

    // Held key: the second change within 0.45 s is ignored; after the lock runs down it moves again.
    game.PlacementChangeLeft();
    game.PlacementChangeLeft();
    EXPECT_EQ(characters.m_placingIndex, 1);
    EXPECT_EQ(characters.m_placingCharacter, characters.m_placementCharacters[1]);
    EXPECT_EQ(SoundsOfType(SOUND_EVENT_TYPE__CHARACTER_PLACEMENT), 1);
    game.UpdateTimers(0.46f);
    game.PlacementChangeRight();
    EXPECT_EQ(characters.m_placingIndex, 0);

    // Clicks: the button's release clears the lock.
    for (int i = 0; i < 2; ++i) {
        game.m_stepRepeatTimer = 0.0f;
        game.PlacementChangeRight(); // wraps below 0 to the last entry
        game.OnMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }
    EXPECT_EQ(characters.m_placingIndex, 1);

    // Nobody left to place: only the sound and the lock.
    characters.m_placementCharacters.clear();
    const size_t before = sounds.events.size();
    game.m_stepRepeatTimer = 0.0f;
    game.PlacementChangeLeft();
    EXPECT_EQ(sounds.events.size(), before + 1);
    EXPECT_FLOAT_EQ(game.m_stepRepeatTimer, 0.45f);
}

TEST_F(MenuActions, ASkillNeedsNoMoreMpThanIsLeft)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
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
    game.m_menuCursor = 5;
    SelectSkill();
    EXPECT_EQ(c->m_selectedSkill, nullptr);
    game.m_skillMenuCategory = -1;
    EXPECT_NE(SelectSkill().find("WARNING: The skill category that is selected is not valid"), std::string::npos);
}

TEST_F(MenuActions, AChargedSkillQueuesItsPreviewBelowTheHighestOtherScore)
{
    Player* c = InBattle();
    ASSERT_NE(c, nullptr);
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
