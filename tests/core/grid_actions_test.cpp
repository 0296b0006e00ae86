// Acting on the battle grid: chests, queued charged skills, areas of attack with their team filters,
// the end of a turn and its time-out, the win, the target preview and the action camera's aim.
#include "BattleGridFixture.h"

#include "AudioManager/SoundEventEnums.h"
#include "party/ActionQueue.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

using gametest::BattleGridFixture;

namespace {

using Cells = std::set<std::pair<int, int>>;

struct GridActions : BattleGridFixture {
    Player* actor = nullptr;
    Skill area;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        actor = Place("actor", 3, 4, 0);
        area.m_harmful = true;
        area.m_hitChance = 100.0f;
        area.m_effectChance = 100.0f;
        area.m_damageMultiplier = 1.0f;
        area.m_targetsTeam0 = true;
        area.m_targetsTeam1 = true;
    }
    void TearDown() override
    {
        // Tests point the actor's selected skill at `area`, a member of this fixture, so the
        // pointer is cleared before the base teardown runs and the actor keeps no pointer into the
        // fixture.
        actor->m_selectedSkill = nullptr;
        BattleGridFixture::TearDown();
    }
    // Runs DoAction for the actor with stdout captured and returns the printed text, so tests can
    // count log lines; `done` is handed through by reference for DoAction to set.
    std::string Act(Tile* target, bool& done, bool charged = false)
    {
        testing::internal::CaptureStdout();
        game.DoAction(actor, target, done, charged);
        return testing::internal::GetCapturedStdout();
    }
    // Team-1 characters on the cells; the cells whose character was left a result.
    std::vector<Player*> Crowd(const Cells& cells, int team = 1)
    {
        std::vector<Player*> crowd;
        for (const auto& c : cells) {
            // Each character is named "c" followed by its x and y digits, e.g. cell (6, 5) gives
            // "c65"; callers pass team 0 to place allies instead of the default team 1.
            crowd.push_back(Place(std::string("c").append(std::to_string(c.first)).append(std::to_string(c.second)), c.first,
                                  c.second, team));
        }
        return crowd;
    }
    // Returns a set, so a test compares the struck cells regardless of the order the crowd was
    // built in.
    static Cells Struck(const std::vector<Player*>& crowd)
    {
        Cells struck;
        for (const Player* p : crowd) {
            if (p->m_pendingResult) {
                struck.emplace(p->m_tile->gridCoords[0], p->m_tile->gridCoords[1]);
            }
        }
        return struck;
    }
    static int CountLines(const std::string& out, const std::string& line)
    {
        int n = 0;
        // Each search restarts one character past the last match, so overlapping matches are
        // counted too: "aa" in "aaa" counts 2.
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1)) {
            ++n;
        }
        return n;
    }
    // Creates a chest at the cell's world position and then links it to that cell by hand through
    // hasParentTile and parentTile.
    WorldObject* Chest(int x, int y)
    {
        WorldObject* chest = game.m_objectManager->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, Cell(x, y)->position,
                                                                         glm::vec3(0.0f), 0.1f, 0, true);
        chest->hasParentTile = true;
        chest->parentTile = Cell(x, y);
        return chest;
    }
};

} // namespace

TEST_F(GridActions, AChestOpensFromTheNextCellButNotFromTwoAwayNorForASpellcaster)
{
    const struct {
        const char* what;
        int x;
        int attackType;
        bool opens;
    } cases[] = {
        {"next cell, 2.4 away", 4, ATTACK_TYPE__MELEE, true},
        {"two cells, 4.8 away", 5, ATTACK_TYPE__MELEE, false},
        {"a spellcaster", 4, ATTACK_TYPE__MAGIC, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the display flag, the sound log and the acted flag, so nothing left by
        // the previous case can satisfy its expectations.
        game.m_objectManager->m_displayActive = false;
        sounds.events.clear();
        actor->m_actedThisTurn = false;
        actor->m_attackType = c.attackType;
        WorldObject* chest = Chest(c.x, 4);
        // Both cells are in the attack list, so the case two cells away is refused by its distance
        // (4.8 against 2.4 for the next cell) and not by the list.
        game.m_tileManager->m_attackTiles = {Cell(4, 4), Cell(5, 4)};
        // `done` starts opposite to the expected outcome, so the check after the action shows that
        // DoAction wrote it rather than it keeping its starting value.
        bool done = !c.opens;
        Act(Cell(c.x, 4), done);
        EXPECT_EQ(done, c.opens);
        EXPECT_EQ(actor->m_actedThisTurn, c.opens);
        EXPECT_EQ(game.m_objectManager->m_displayActive, c.opens);
        const bool sounded = std::any_of(sounds.events.begin(), sounds.events.end(), [](const SoundEvent& e) {
            return e.type == SOUND_EVENT_TYPE__INTERACT && e.interactionObjectType == OBJECT_KIND__CHEST;
        });
        EXPECT_EQ(sounded, c.opens);
        // The chest is removed and purged so the next case's chest is the only one on the grid.
        game.m_objectManager->RemoveObject(chest);
        game.m_objectManager->PurgeRemovedObjects();
    }
}

TEST_F(GridActions, AChargedSkillIsQueuedAheadByItsChargeTime)
{
    // The rival's turn score of 30 is the highest among the waiting characters and is the base of
    // the queued action's score.
    Player* rival = Place("rival", 7, 7, 1);
    rival->m_turnScore = 30;
    Player* standing = Place("standing", 5, 4, 1);
    area.m_chargeTurns = 2;
    actor->m_selectedSkill = &area;

    // With the tile choice on, the queued action is aimed at the cell itself: it has a target tile
    // and follows no character.
    game.m_chargedTargetChoice = true;
    bool done = false;
    Act(Cell(5, 4), done);
    EXPECT_TRUE(done);
    ASSERT_EQ(game.m_actionQueue->actions.size(), 1u);
    const QueuedAction& aimed = *game.m_actionQueue->actions[0];
    EXPECT_EQ(aimed.score, 19);   // best waiting 30 + 9 - 10 x 2
    EXPECT_EQ(aimed.owner, actor);
    EXPECT_EQ(aimed.actor, actor);
    EXPECT_EQ(aimed.targetTile, Cell(5, 4));
    EXPECT_EQ(aimed.followedCharacter, nullptr);
    EXPECT_FALSE(aimed.preview);
    EXPECT_TRUE(actor->m_pendingChargedAction);
    EXPECT_EQ(actor->m_chargingAction, &aimed);
    EXPECT_TRUE(actor->m_chargingSword);
    EXPECT_FALSE(standing->m_pendingResult);   // nothing is resolved yet

    // Without the tile choice the action follows whoever stands there; the choice is set again after.
    game.m_chargedTargetChoice = false;
    Act(Cell(5, 4), done);
    ASSERT_EQ(game.m_actionQueue->actions.size(), 2u);
    EXPECT_EQ(game.m_actionQueue->actions[1]->followedCharacter, standing);
    EXPECT_EQ(game.m_actionQueue->actions[1]->targetTile, nullptr);
    EXPECT_EQ(actor->m_chargingAction, &aimed);   // already charging: the first link stays
    EXPECT_TRUE(game.m_chargedTargetChoice);
}

TEST_F(GridActions, AreasHitEachTileOnceAndACrossNeverBehindTheActor)
{
    // The diamond strikes the cells within Manhattan distance 2 of (5, 5): (4, 4) at distance 2 is
    // struck, while (8, 5), (5, 8), (7, 6) and (6, 7) at 3, (7, 7) at 4 and (2, 4) at 4 are not.
    // The cross aimed east from the actor at (3, 4) keeps three arms of (4, 4). (2, 4) lies on the
    // arm pointing back at the actor and is spared even though it is within radius 2; (1, 4) is
    // beyond the radius and (5, 5) is off the lines.
    const struct {
        const char* what;
        int shape;
        int tx, ty;
        Cells crowd;
        Cells struck;
    } cases[] = {
        {"diamond of radius 2 round (5, 5)",
         0,
         5,
         5,
         {{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}, {3, 5}, {7, 5}, {5, 3}, {5, 7}, {4, 4}, {6, 4}, {4, 6}, {6, 6},
          {8, 5}, {5, 8}, {7, 6}, {6, 7}, {7, 7}, {2, 4}},
         {{5, 5}, {4, 5}, {6, 5}, {5, 4}, {5, 6}, {3, 5}, {7, 5}, {5, 3}, {5, 7}, {4, 4}, {6, 4}, {4, 6}, {6, 6}}},
        {"cross of radius 2 aimed east",
         1,
         4,
         4,
         {{4, 4}, {5, 4}, {6, 4}, {4, 3}, {4, 5}, {4, 2}, {4, 6}, {2, 4}, {1, 4}, {5, 5}},
         {{4, 4}, {5, 4}, {6, 4}, {4, 3}, {4, 5}, {4, 2}, {4, 6}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        area.m_rangeShape = c.shape;
        area.m_areaHitsAll = true;
        actor->m_selectedSkill = &area;
        // The area radius comes from the actor's progress and sets the size of both shapes.
        actor->m_progress.m_areaRadius = 2;
        game.m_tileManager->m_attackTiles = {Cell(c.tx, c.ty)};
        const std::vector<Player*> crowd = Crowd(c.crowd);
        bool done = false;
        const std::string out = Act(Cell(c.tx, c.ty), done);
        EXPECT_TRUE(done);
        EXPECT_EQ(Struck(crowd), c.struck);
        EXPECT_EQ(CountLines(out, "Hit percentage chance"), static_cast<int>(c.struck.size()));   // once each
        // The next case places new characters on some of the same cells, such as (4, 4) and (5,
        // 4), so this case's characters are marked removed first.
        for (Player* p : crowd) {
            p->m_removed = true;
        }
    }
}

TEST_F(GridActions, TeamFiltersSpareAlliesYetAChargedActionHitsEveryEnemyOnItsTiles)
{
    // A diamond that may hit only team 1 spares the team-0 character inside it.
    area.m_targetsTeam0 = false;
    area.m_areaHitsAll = true;
    actor->m_selectedSkill = &area;
    actor->m_progress.m_areaRadius = 1;
    const std::vector<Player*> enemies = Crowd({{6, 5}, {6, 6}});
    // Both allies are within distance 1 of (6, 5), at (6, 4) and (7, 5), so only the team filter
    // keeps them out.
    const std::vector<Player*> allies = Crowd({{6, 4}, {7, 5}}, 0);
    game.m_tileManager->m_attackTiles = {Cell(6, 5)};
    bool done = false;
    Act(Cell(6, 5), done);
    EXPECT_EQ(Struck(enemies), (Cells {{6, 5}, {6, 6}}));
    EXPECT_EQ(Struck(allies), Cells {});

    // Fired as a charged action on tiles outside the attack list, it hits team 1 even when the skill
    // may not, and still spares team 0.
    for (Player* p : enemies) {
        // The first half's results are cleared so that Struck afterwards reports only what the
        // charged action did.
        ClearResult(p);
    }
    area.m_targetsTeam1 = false;
    QueuedAction* action = game.m_actionQueue->AddAction(50, actor, actor, Cell(6, 5), nullptr, &area, false, false);
    // The action's own tile list includes the ally's cell (6, 4) and leaves out (7, 5); the ally
    // at (6, 4) must still be spared.
    action->tiles = {Cell(6, 5), Cell(6, 6), Cell(6, 4)};
    // The attack list is emptied to show that the charged path does not depend on it.
    game.m_tileManager->m_attackTiles.clear();
    done = false;
    Act(Cell(6, 5), done, true);
    EXPECT_TRUE(done);
    EXPECT_EQ(Struck(enemies), (Cells {{6, 5}, {6, 6}}));
    EXPECT_EQ(Struck(allies), Cells {});
}

TEST_F(GridActions, ActingEndsInvisibilityAndARefusedActionKeepsIt)
{
    Place("enemy", 4, 4, 1);
    actor->AddStatusEffect(STATUS_EFFECT__INVISIBLE);
    game.m_tileManager->m_attackTiles = {};
    // `done` starts true so that the refusal visibly sets it false.
    bool done = true;
    Act(Cell(4, 4), done);   // outside the attack list, not charged
    EXPECT_FALSE(done);
    EXPECT_TRUE(actor->HasStatusEffect(STATUS_EFFECT__INVISIBLE));

    game.m_tileManager->m_attackTiles = {Cell(4, 4)};
    game.m_useReceivedRoll = true;   // a leftover replay must not steer a local attack
    game.m_receivedDamage = 150;
    Act(Cell(4, 4), done);
    EXPECT_TRUE(done);
    EXPECT_FALSE(game.m_useReceivedRoll);
    EXPECT_FALSE(actor->HasStatusEffect(STATUS_EFFECT__INVISIBLE));
    // The status's turn and delay counters are reset along with the effect itself.
    EXPECT_EQ(actor->m_statusTurns[STATUS_EFFECT__INVISIBLE], 0);
    EXPECT_EQ(actor->m_statusDelay[STATUS_EFFECT__INVISIBLE], 0);
}

TEST_F(GridActions, EndTurnPassesTheTurnLocallyButWaitsForTheServerInAMatch)
{
    Player* enemy = Place("enemy", 6, 6, 1);
    actor->m_turnScore = 50;
    enemy->m_turnScore = 40;
    game.m_characterManager->m_currentCharacter = actor;

    // In a match the request goes out and nothing changes here.
    game.m_multiplayerMatch = true;
    game.m_turnTimeLeft = 3.0f;
    bool ended = false;
    // `ended` is set, yet the current character, its score and the timer stay as they were.
    game.EndTurn(actor, ended, false, true);
    EXPECT_TRUE(ended);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, actor);
    EXPECT_EQ(actor->m_turnScore, 50);
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 3.0f);

    // The server's notification ends it: the next side's timer loses that side's penalty.
    game.m_ownTimePenalty = 8.0f;
    game.m_opponentTimePenalty = 4.0f;
    game.m_autoEndTurnDelay = 1.0f;
    // The captured output is discarded to keep the turn-change log out of the test's output.
    testing::internal::CaptureStdout();
    game.EndTurn(actor, ended, true, false);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended);
    EXPECT_EQ(actor->m_turnScore, 0);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, enemy);
    // The next side is the enemy's, so the opponent penalty of 4 is taken from the 45-second turn,
    // giving 41; the own penalty of 8 is not used.
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 45.0f - 4.0f);
    EXPECT_FLOAT_EQ(game.m_autoEndTurnDelay, 0.0f);

    // Outside a match the turn passes at once with the full turn length.
    game.m_multiplayerMatch = false;
    testing::internal::CaptureStdout();
    game.EndTurn(enemy, ended, false, false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, actor);
    // The full 45 seconds, even though both penalties are still set.
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 45.0f);
}

TEST_F(GridActions, TheTurnTimeOutEndsOnlyAPlayersTurnOnceItsWalkIsOverAndTwoSecondsApart)
{
    Player* second = Place("second", 6, 6, 0);
    Player* enemy = Place("enemy", 7, 6, 1);
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_turnTimeReset = 0.0f;   // every turn starts out of time
    game.m_turnTimeLeft = 0.0f;
    auto run = [&](int frames) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i) {
            // Each frame advances the timers by 0.025 s.
            game.UpdateTimers(0.025f);
        }
        testing::internal::GetCapturedStdout();
    };

    // An enemy's turn never times out.
    game.m_characterManager->m_currentCharacter = enemy;
    game.m_turnState = TURN_STATE__NO_ACTION;
    // Ten frames (0.25 s) with the enemy current and no time left leave the enemy in place.
    run(10);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, enemy);

    // A player's walk finishes first.
    game.m_characterManager->m_currentCharacter = actor;
    actor->m_turnScore = 90;
    second->m_turnScore = 80;
    enemy->m_turnScore = 0;
    game.m_turnState = TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER;
    // While the walk state holds, 10 frames don't end the turn; once it is switched to menu
    // select, one frame passes the turn to `second`, whose 80 is the next score after the actor's
    // 90, with the enemy at 0.
    run(10);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, actor);
    game.m_turnState = TURN_STATE__MENU_SELECT;
    run(1);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, second);
    EXPECT_FLOAT_EQ(game.m_autoEndTurnDelay, 2.0f);

    // The next out-of-time turn ends only once the 2 s pause has run.
    game.m_turnState = TURN_STATE__MENU_SELECT;
    // 79 frames are 1.975 s, just short of the 2 s pause, so the turn stays; the next 2 frames
    // reach 2.025 s and end it.
    run(79);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, second);
    run(2);
    EXPECT_NE(game.m_characterManager->m_currentCharacter, second);
}

TEST_F(GridActions, TheWinIsDeclaredOncePerBattleAndOnlyForDefeatAllEnemies)
{
    Player* enemy = Place("enemy", 6, 6, 1);
    Player* gone = Place("gone", 7, 7, 1);
    // A removed enemy does not count as standing, so only `enemy` keeps the battle going.
    gone->m_removed = true;
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleHudFade.visible = true;

    testing::internal::CaptureStdout();
    game.CheckBattleEnd();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");   // an enemy still stands
    EXPECT_FALSE(game.m_battleWon);

    enemy->m_knockedOut = true;
    // With every enemy down, objectives 1 to 3 still print nothing and declare no win.
    for (int objective : {1, 2, 3}) {
        SCOPED_TRACE(objective);
        game.m_battleObjective = objective;
        testing::internal::CaptureStdout();
        game.CheckBattleEnd();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_FALSE(game.m_battleWon);
    }

    game.m_battleObjective = 0;
    testing::internal::CaptureStdout();
    // Five calls print the win line only once, as the exact-match check below shows.
    for (int frame = 0; frame < 5; ++frame) {
        game.CheckBattleEnd();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WIN conditions are satisfied: All enemy characters are dead.\n");
    EXPECT_TRUE(game.m_battleWon);
    EXPECT_FALSE(game.m_battleLost);
    EXPECT_FLOAT_EQ(game.m_endBattleDelay, 3.0f);
    // The end-of-battle transition (the one the flyover uncovers again), not the black scene fade.
    EXPECT_TRUE(game.m_screenTransition.active);
    EXPECT_FLOAT_EQ(game.m_screenTransition.duration, 3.0f);
    EXPECT_FALSE(game.m_screenFade.active);
    EXPECT_FALSE(game.m_battleHudFade.visible);
}

TEST_F(GridActions, TheTargetPreviewListsWhoTheChoiceWouldHitAroundTheCursor)
{
    area.m_rangeShape = 0;
    area.m_targetsTeam0 = false;
    actor->m_selectedSkill = &area;
    actor->m_progress.m_areaRadius = 1;
    game.m_characterManager->m_currentCharacter = actor;
    Player* enemy = Place("enemy", 5, 3, 1);
    Place("ally", 6, 4, 0);
    Player* far = Place("far", 5, 6, 1);
    // With radius 1 round the cursor at (5, 4), the enemy at (5, 3) is within reach, the ally at
    // (6, 4) is within reach but filtered out by team, and `far` at (5, 6) is two cells away.
    game.m_tileManager->m_attackTiles = {Cell(5, 4), Cell(5, 3)};
    game.m_mouseControls = false;
    game.m_tileManager->SetCursorGridPosition(5, 4);

    bool any = false;
    game.CollectActionTargets(any);
    EXPECT_TRUE(any);
    EXPECT_EQ(game.m_actionTargets, std::vector<Player*> {enemy});   // the ally is spared, far is outside
    EXPECT_TRUE(game.m_targetPreviewFade.visible);

    // A single-tile action (no area) reaches the character the cursor selected on its tile.
    actor->m_progress.m_areaRadius = 0;
    game.m_tileManager->SetCursorGridPosition(5, 3);
    // With no area, the character chosen on the cursor's tile is the one listed.
    game.m_rosterCharacter = enemy;
    game.CollectActionTargets(any);
    EXPECT_TRUE(any);
    EXPECT_EQ(game.m_actionTargets, std::vector<Player*> {enemy});
    actor->m_progress.m_areaRadius = 1;

    // Around a tile the action can't reach, nothing.
    game.m_tileManager->SetCursorGridPosition(5, 6);
    game.CollectActionTargets(any);
    EXPECT_FALSE(any);
    (void)far;

    // The actor's own tile counts only for an own-tile skill.
    game.m_tileManager->m_attackTiles = {Cell(4, 4), Cell(3, 4)};
    game.m_tileManager->SetCursorGridPosition(4, 4);
    area.m_targetsTeam0 = true;
    game.CollectActionTargets(any);
    EXPECT_FALSE(any);
    area.m_targetsSelf = true;
    game.CollectActionTargets(any);
    EXPECT_TRUE(any);
    EXPECT_EQ(game.m_actionTargets, std::vector<Player*> {actor});
}

TEST_F(GridActions, TheActionCameraLooksFromTheSideUnlessTheActionRunsAlongTheView)
{
    const glm::vec3 forward = glm::normalize(glm::vec3(game.m_camera->m_forward.x, 0.0f, game.m_camera->m_forward.z));
    // `across` is `forward` turned 90 degrees in the horizontal plane.
    const glm::vec3 across(-forward.z, 0.0f, forward.x);
    const struct {
        const char* what;
        glm::vec3 direction;
        bool side;
    } cases[] = {
        {"along the view", forward, false},
        {"towards the camera", -forward, false},
        {"across", across, true},
        {"50 degrees off", glm::normalize(forward + 1.19f * across), true},
        {"40 degrees off", glm::normalize(forward + 0.84f * across), false},
    };
    const glm::vec3 from(3.0f, 1.0f, 3.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.m_actionCamera.orbit = false;
        // `accumulated` is preset to 12 so that the reset to 0 by UpdateMoveFacing can be seen.
        game.m_actionCamera.accumulated = 12.0f;
        // The target is raised by 2 units, which leaves the horizontal direction unchanged; the
        // outcome rests on that direction alone.
        game.UpdateMoveFacing(from + 4.0f * c.direction + glm::vec3(0.0f, 2.0f, 0.0f), from);
        EXPECT_EQ(game.m_actionCamera.side, c.side);
        EXPECT_TRUE(game.m_actionCamera.orbit);
        EXPECT_FLOAT_EQ(game.m_actionCamera.accumulated, 0.0f);
    }

    // The delay timer and step flag are preset so that SetActionTarget can be seen clearing them.
    game.m_actionDelayTimer = 0.5f;
    game.m_stepIssued = true;
    game.SetActionTarget(actor, Cell(4, 4));
    EXPECT_EQ(game.m_pendingActor, actor);
    EXPECT_EQ(game.m_pendingTargetTile, Cell(4, 4));
    EXPECT_FLOAT_EQ(game.m_actionDelayTimer, 0.0f);
    EXPECT_TRUE(game.m_actionInProgress);
    EXPECT_FALSE(game.m_stepIssued);
}

// A scripted battle on a 6 x 6 corner of the grid, two a side, with a seeded source and 0.025 s frames:
// each current character strikes the first enemy still standing, then ends its turn.
TEST_F(GridActions, AScriptedBattleTakesTurnsInScoreOrderAndLeavesEveryBlowPending)
{
    // A fixed seed of 27 makes the battle's rolls repeat from run to run.
    std::mt19937 seeded(27);
    game.m_battleRandom = [&seeded] { return static_cast<uint32_t>(seeded()); };
    game.m_gameState = GAME_STATE__BATTLE;
    MoveTo(actor, 1, 1);
    Player* squad[4] = {actor, Place("second", 1, 3, 0), Place("third", 4, 1, 1), Place("fourth", 4, 3, 1)};
    // Scores 60, 50, 40 and 30 give the order actor, third, second, fourth.
    const int scores[4] = {60, 40, 50, 30};
    for (int i = 0; i < 4; ++i) {
        squad[i]->m_turnScore = scores[i];
        squad[i]->m_progress.m_baseAttackLow = 20;
        squad[i]->m_progress.m_baseAttackHigh = 30;
    }
    testing::internal::CaptureStdout();
    // This first advance chooses the first current character from the turn scores.
    game.m_characterManager->AdvanceTurn(false, false, false);
    std::vector<Player*> order;
    for (int turn = 0; turn < 8; ++turn) {
        Player* current = game.m_characterManager->m_currentCharacter;
        ASSERT_NE(current, nullptr);
        order.push_back(current);
        Player* foe = nullptr;
        // This picks the first character in squad order on another team; since nobody falls during
        // the loop, team 0 strikes `third` and team 1 strikes the actor.
        for (Player* p : squad) {
            if (p->m_team != current->m_team && !foe) {
                foe = p;
            }
        }
        game.m_tileManager->m_attackTiles = {foe->m_tile};
        game.SetActionTarget(current, foe->m_tile);
        bool done = false;
        game.DoAction(current, foe->m_tile, done, false);
        EXPECT_TRUE(done);
        EXPECT_TRUE(foe->m_pendingResult);
        EXPECT_EQ(foe->m_attackingCharacter, current);
        // With no skill selected, the pending change stays within the base attack range of 20 to
        // 30, taken as a loss.
        EXPECT_LE(foe->m_pendingChange, -20.0f);
        EXPECT_GE(foe->m_pendingChange, -30.0f);
        // Clearing the result keeps every blow pending and unapplied, so nobody falls and all four
        // stay in the rotation.
        ClearResult(foe);
        bool ended = false;
        game.EndTurn(current, ended, false, false);
        EXPECT_TRUE(ended);
        // Forty frames are 1 s of timers and end checks between turns.
        for (int frame = 0; frame < 40; ++frame) {
            game.UpdateTimers(0.025f);
            game.CheckBattleEnd();
        }
    }
    testing::internal::GetCapturedStdout();
    // Everyone acts once a round, the best score first; nobody times out.
    const std::vector<Player*> round(order.begin(), order.begin() + 4);
    EXPECT_EQ(round, (std::vector<Player*> {squad[0], squad[2], squad[1], squad[3]}));
    EXPECT_EQ(std::vector<Player*>(order.begin() + 4, order.end()), round);
    EXPECT_FALSE(game.m_battleWon);

    // Once both enemies are down the next frame declares the win.
    squad[2]->m_knockedOut = true;
    squad[3]->m_knockedOut = true;
    testing::internal::CaptureStdout();
    game.CheckBattleEnd();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "WIN conditions are satisfied: All enemy characters are dead.\n");
}
