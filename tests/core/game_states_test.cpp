// The state switches and their cues, the menu cue, the end-of-battle reset and the dimming of the
// characters an action does not involve.
#include "GameWorldFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "characters/CharacterEnums.h"
#include "party/ActionQueue.h"
#include "skills/Skill.h"
#include "world/Tile.h"
#include "core/Easing.h"

#include <gtest/gtest.h>

using gametest::GameWorldFixture;

namespace {

// Adds helpers for putting characters into the battle list and checking whether their reward
// counters were reset.
struct GameStates : GameWorldFixture {
    // Five map characters in the battle list (the list owns them).
    std::vector<Player*> FiveInTheList()
    {
        std::vector<Player*> list;
        for (int i = 0; i < 5; ++i) {
            Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2",
                                                                 "fighter" + std::to_string(i), 0, 0, 0, 2.5f,
                                                                 glm::vec4(1.0f), -1);
            // The reward fields are non-zero, so a reset to zero can be told apart from fields
            // that were never set.
            p->m_rewardTimer = 1.0f;
            p->m_rewardDuration = 2.0f;
            p->m_rewardExperience = 3.0f;
            game.m_characterManager->m_characters.push_back(p);
            list.push_back(p);
        }
        return list;
    }
    static bool RewardsReset(const Player* p)
    {
        return p->m_rewardTimer == 0.0f && p->m_rewardDuration == 0.0f && p->m_rewardExperience == 0.0f;
    }
};

} // namespace

TEST_F(GameStates, EverySwitchPlaysItsCueWithOutcomeAndZone)
{
    game.m_gameState = GAME_STATE__BATTLE;
    // Setting the state to the one it already holds still plays one cue, with previous and current
    // both BATTLE.
    game.SetGameState(GAME_STATE__BATTLE);
    EXPECT_EQ(game.m_previousGameState, GAME_STATE__BATTLE);
    ASSERT_EQ(sounds.events.size(), 1u);
    const SoundEvent& same = sounds.events[0];
    EXPECT_EQ(same.type, SOUND_EVENT_TYPE__GAME_STATE);
    EXPECT_EQ(same.gameState.current, GAME_STATE__BATTLE);
    EXPECT_EQ(same.gameState.previous, GAME_STATE__BATTLE);
    EXPECT_EQ(same.gameState.gameZone, 1);   // the map has no information loaded: grass
    EXPECT_EQ(same.turnState, SoundEvent().turnState);

    // The outcome is chosen in order: a win gives 0 even when the lost and quit flags are also
    // set; otherwise a loss gives 1, a quit 2, and none of these 3.
    const struct {
        bool won, lost, quit;
        int matchState;
    } outcomes[] = {
        {true, true, true, 0}, {false, true, true, 1}, {false, false, true, 2}, {false, false, false, 3},
    };
    for (const auto& o : outcomes) {
        SCOPED_TRACE(o.matchState);
        game.m_battleWon = o.won;
        game.m_battleLost = o.lost;
        game.m_battleQuit = o.quit;
        game.SetGameState(GAME_STATE__DIALOG);
        EXPECT_EQ(sounds.events.back().gameState.matchState, o.matchState);
    }

    // With map information the zone is the map's environment.
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    game.m_tileManager->FindMapInfo("map2")->environment = 3;
    // The previous state is DIALOG, carried over from the last outcome round.
    game.SetGameState(GAME_STATE__EXPLORATION);
    EXPECT_EQ(sounds.events.back().gameState.gameZone, 3);
    EXPECT_EQ(sounds.events.back().gameState.previous, GAME_STATE__DIALOG);
}

// The won battle's experience goes to the party's members still standing: one draw between the map's
// reward minimum and maximum scaled by its tier. It counts up on the victory screen with the ease.
TEST_F(GameStates, EndBattleAfterAWinAwardsTheBattlesExperienceToThePartyStillStanding)
{
    const std::vector<Player*> list = FiveInTheList();
    list[1]->m_knockedOut = true;
    list[3]->m_removed = true;
    // Index 1 is knocked out and index 3 removed; both get 0. Index 4 is on the other side and
    // keeps the 3 the helper gave it.
    list[4]->m_team = 1;   // the other side gains nothing and keeps what it had
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    MapInfo* info = game.m_tileManager->FindMapInfo("map2");
    info->rewardMin = 10;
    info->rewardMax = 20;
    game.m_mapName = "map2";
    game.m_tileManager->m_mapTier = 2;
    // Tier 2 scales the bounds 10 and 20 to 20 and 40, which is 21 values. A draw of 25 gives 25
    // mod 21 = 4, so 20 + 4 = 24.
    game.m_battleRandom = [] { return 25u; };   // 20 + 25 mod 21 = 24
    list[0]->m_progress.m_experience = 40.0f;
    game.m_battleWon = true;
    // A non-zero results timer shows that ending the battle restarts the results fade from 0, over
    // 1.5 s.
    game.m_resultsFadeTimer = 0.7f;
    game.SetGameState(GAME_STATE__END_BATTLE);
    const float gained[] = {24.0f, 0.0f, 24.0f, 0.0f, 3.0f};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(list[i]->m_rewardExperience, gained[i]);
        EXPECT_EQ(list[i]->m_experienceEaseActive, gained[i] > 0.0f && i != 4);
    }
    EXPECT_FLOAT_EQ(list[0]->m_rewardTimer, 0.0f);
    EXPECT_FLOAT_EQ(list[0]->m_rewardDuration, 2.0f);
    EXPECT_FLOAT_EQ(list[1]->m_rewardDuration, 2.0f);
    EXPECT_FLOAT_EQ(list[4]->m_rewardDuration, 2.0f);   // untouched
    EXPECT_FLOAT_EQ(list[0]->m_experienceEaseAmount, 24.0f);
    EXPECT_FLOAT_EQ(list[0]->m_experienceEaseStart, 40.0f);
    EXPECT_FLOAT_EQ(game.m_resultsFadeTimer, 0.0f);
    EXPECT_FLOAT_EQ(game.m_resultsFadeDuration, 1.5f);

    // The count-up: its clock runs with the reward texts and the counter lands on the gain.
    for (int frame = 0; frame < 100; ++frame) {
        list[0]->UpdateRewardTexts(0.025f);
    }
    EXPECT_FLOAT_EQ(list[0]->m_rewardTimer, 2.0f);
    EXPECT_FLOAT_EQ(list[0]->m_progress.m_experience, 64.0f);
    EXPECT_FALSE(list[0]->m_experienceEaseActive);
}

TEST_F(GameStates, EndBattleAfterALossResetsNobodyAndEmptiesTheGridLists)
{
    const std::vector<Player*> list = FiveInTheList();
    game.m_mapFilesEnabled = false;
    game.m_gameState = GAME_STATE__BATTLE;
    game.CreateEmptyMap(false);
    TileManager& tiles = *game.m_tileManager;
    tiles.AddMovementTile(tiles.GetTileAt(1, 1));
    tiles.AddAttackTile(tiles.GetTileAt(2, 2), nullptr);
    // Fills one tile into each grid list, including a placement tile for each team, so the loss
    // can be seen emptying all four.
    tiles.AddPlacementTile(tiles.GetTileAt(3, 3), 1);
    tiles.AddPlacementTile(tiles.GetTileAt(4, 4), 2);
    game.m_battleLost = true;
    game.m_resultsFadeTimer = 0.7f;
    game.SetGameState(GAME_STATE__END_BATTLE);
    for (const Player* p : list) {
        // A loss leaves each character's reward counters at the helper's non-zero values.
        EXPECT_FALSE(RewardsReset(p));
    }
    EXPECT_FLOAT_EQ(game.m_resultsFadeTimer, 0.0f);
    EXPECT_FLOAT_EQ(game.m_resultsFadeDuration, 1.5f);
    EXPECT_TRUE(tiles.m_movementTiles.empty());
    EXPECT_TRUE(tiles.m_attackTiles.empty());
    EXPECT_TRUE(tiles.m_team1PlacementTiles.empty());
    EXPECT_TRUE(tiles.m_team2PlacementTiles.empty());
}

TEST_F(GameStates, TurnStateAndMenuCues)
{
    game.SetTurnState(TURN_STATE__ATTACK);
    EXPECT_EQ(game.m_turnState, TURN_STATE__ATTACK);
    ASSERT_EQ(sounds.events.size(), 1u);
    EXPECT_EQ(sounds.events[0].type, SOUND_EVENT_TYPE__TURN_STATE);
    EXPECT_EQ(sounds.events[0].turnState, TURN_STATE__ATTACK);
    // Between turns the character part keeps its unset values.
    EXPECT_EQ(sounds.events[0].currentCharacter.characterClass, SoundEventCharacter().characterClass);
    // In a turn it describes the current character.
    Player* current = FiveInTheList()[1];
    current->m_class = CHARACTER_CLASS__BLACK_MAGE;
    game.m_characterManager->m_currentCharacter = current;
    game.SetTurnState(TURN_STATE__MENU_SELECT);
    EXPECT_EQ(sounds.events.back().currentCharacter.characterClass, CHARACTER_CLASS__BLACK_MAGE);

    game.PlayMenuSound(SOUND_EVENT_TYPE__MENU_CHANGE);
    EXPECT_EQ(sounds.events.back().type, SOUND_EVENT_TYPE__MENU_CHANGE);
    // With pages open, the cue reports the last entry in m_openGuiPages: {8, 24} gives 24.
    EXPECT_EQ(sounds.events.back().mouse.guiPage, 38);   // no page open: unset
    game.m_openGuiPages = {8, 24};
    game.PlayMenuSound(SOUND_EVENT_TYPE__MENU_PRESS);
    EXPECT_EQ(sounds.events.back().type, SOUND_EVENT_TYPE__MENU_PRESS);
    EXPECT_EQ(sounds.events.back().mouse.guiPage, 24);
    EXPECT_EQ(sounds.events.back().mouse.eventType, SoundEventMouse().eventType);
}

TEST_F(GameStates, DimInMovementFadesEveryoneAndAlwaysStartsTheBlackout)
{
    const std::vector<Player*> list = FiveInTheList();
    game.m_turnState = TURN_STATE__MOVEMENT;
    game.m_characterManager->m_currentCharacter = list[0];
    // Only the DO_ACTION state spares the targets. In MOVEMENT everyone is dimmed, the current
    // character and this target included.
    game.m_actionTargets = {list[1]};   // targets count only while an action is done
    game.DimUninvolvedCharacters();
    for (const Player* p : list) {
        EXPECT_TRUE(p->m_dimActive);
        EXPECT_TRUE(p->m_dimming);
        EXPECT_FLOAT_EQ(p->m_dimTimer, 0.0f);
        EXPECT_FLOAT_EQ(p->m_dimDuration, 0.75f);
        EXPECT_FLOAT_EQ(p->m_dimAmount, 0.75f);
        EXPECT_FLOAT_EQ(p->m_dimFactor, 1.0f);
    }
    const InstanceRenderer& instances = *game.m_instanceRenderer;
    EXPECT_TRUE(instances.m_blackoutActive);
    EXPECT_TRUE(instances.m_blackoutFadeOut);
    EXPECT_FLOAT_EQ(instances.m_blackoutDuration, 0.75f);
    EXPECT_FLOAT_EQ(instances.m_blackoutAmount, 0.75f);

    // Restoring stops the dimming but leaves each factor at 0.25. It also ends the blackout's
    // fade-out.
    game.RestoreUninvolvedCharacters();
    for (const Player* p : list) {
        EXPECT_FALSE(p->m_dimming);
        EXPECT_FLOAT_EQ(p->m_dimFactor, 0.25f);
    }
    EXPECT_FALSE(instances.m_blackoutFadeOut);
}

TEST_F(GameStates, DoingAnActionKeepsTheActorAndItsTargetsLit)
{
    const std::vector<Player*> list = FiveInTheList();
    game.m_turnState = TURN_STATE__DO_ACTION;
    game.m_characterManager->m_currentCharacter = list[2];
    game.m_actionTargets = {list[4], list[0]};
    game.DimUninvolvedCharacters();
    // The actor, list[2], and both targets, list[4] and list[0], stay lit. Only list[1] and
    // list[3] are dimmed.
    const bool dimmed[5] = {false, true, false, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->m_dimActive, dimmed[i]);
    }
    // With nobody in the list the world models still fade.
    game.m_instanceRenderer->m_blackoutActive = false;
    game.m_characterManager->ClearCharacters();
    game.DimUninvolvedCharacters();
    EXPECT_TRUE(game.m_instanceRenderer->m_blackoutActive);
}

TEST_F(GameStates, ChargedAttackKeepsItsTargetAndTheFirstOnEachAffectedTileLit)
{
    game.m_gameState = GAME_STATE__BATTLE;
    testing::internal::CaptureStdout();
    // The empty map's creation output is captured and dropped.
    game.CreateEmptyMap(false);
    testing::internal::GetCapturedStdout();
    Tile* target = game.m_tileManager->GetTileAt(5, 5);
    Tile* beside = game.m_tileManager->GetTileAt(6, 5);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(beside, nullptr);
    const std::vector<Player*> list = FiveInTheList();
    // During a charged attack the actor itself is dimmed. Only the first character on each
    // affected tile that has not been removed stays lit.
    list[0]->m_tile = game.m_tileManager->GetTileAt(1, 1);   // the actor
    list[1]->m_tile = beside;                                // two on one affected tile: the first counts
    list[2]->m_tile = beside;
    list[3]->m_tile = target;                                // removed: not the target
    list[3]->m_removed = true;
    list[4]->m_tile = target;
    Skill blast;
    blast.m_rangeShape = 0;
    QueuedAction* action = game.m_actionQueue->AddAction(5, list[0], list[0], target, nullptr, &blast, false, false);
    // Overrides the action's affected tiles, so the lit set depends only on these two tiles.
    action->tiles = {target, beside};
    game.m_turnState = TURN_STATE__CHARGED_ATTACK;
    game.DimUninvolvedCharacters();
    const bool dimmed[5] = {true, false, true, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i]->m_dimActive, dimmed[i]);
    }
    // The camera follows the action's actor, not the current character.
    game.m_characterManager->m_currentCharacter = list[4];
    EXPECT_EQ(game.GetCameraActingCharacter(), list[0]);
    game.m_turnState = TURN_STATE__MOVEMENT;
    EXPECT_EQ(game.GetCameraActingCharacter(), list[4]);
}

TEST_F(GameStates, RewardsDelayArmsOnceAndTheZoomTweenIsReplaced)
{
    // Once armed, a second call keeps the first delay of 1.25 s and leaves the running timer at
    // 0.5.
    game.StartRewardsPanelDelay(1.25f);
    game.m_rewardsPanel.timer = 0.5f;
    game.StartRewardsPanelDelay(3.0f);
    EXPECT_TRUE(game.m_rewardsPanel.armed);
    EXPECT_FLOAT_EQ(game.m_rewardsPanel.showDelay, 1.25f);
    EXPECT_FLOAT_EQ(game.m_rewardsPanel.timer, 0.5f);

    // A second StartTween throws away the progress of the first: elapsed and applied go back to 0,
    // and it takes the new change, duration and easing.
    game.StartTween(4.0f, 1.0f, LinearTween);
    game.m_zoomTween.elapsed = 0.5f;
    game.m_zoomTween.applied = 2.0f;
    game.StartTween(-2.0f, 0.5f, EaseOutQuad);
    EXPECT_TRUE(game.m_zoomTween.active);
    EXPECT_FLOAT_EQ(game.m_zoomTween.elapsed, 0.0f);
    EXPECT_FLOAT_EQ(game.m_zoomTween.applied, 0.0f);
    EXPECT_FLOAT_EQ(game.m_zoomTween.change, -2.0f);
    EXPECT_FLOAT_EQ(game.m_zoomTween.duration, 0.5f);
    EXPECT_EQ(game.m_zoomTween.easing, &EaseOutQuad);
}
