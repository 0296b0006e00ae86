// The battle turn-state machine: the battle start, the end-of-turn status phases, the automatic turn
// states, the placement panel, the clocks and HUD, and a short scripted battle.
#include "GameWorldFixture.h"

#include "characters/CharacterEnums.h"
#include "gui/GuiEnums.h"
#include "items/ItemType.h"
#include "party/ActionQueue.h"
#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/Tile.h"

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

using gametest::GameWorldFixture;

namespace {

// 0.025 s per frame, 40 frames a second; delays in the tests convert with it, e.g. 0.65 s is 26
// frames and 0.75 s is 30.
constexpr float kFrame = 0.025f;

// A character whose collection record names its race, without an attached model.
class RacedCharacter : public Player {
public:
    RacedCharacter(CharacterManager* manager, const std::string& name, int race)
        : Player(nullptr, manager, "player/warrior", "portrait_2", true, name, 2.5f, -1), m_race(race)
    {
    }
    // Returns true only for a non-negative race, so a case with race -1 stands for a character
    // whose record gives no race.
    bool GetCollectionRace(int& race) const override
    {
        race = m_race;
        return m_race >= 0;
    }
    // Race reported by GetCollectionRace; -1 makes it report none.
    int m_race;
};

// Fixture for the battle turn-state machine. Two characters stand on an empty map: hero on team 0
// at (1, 1) and enemy on team 1 at (4, 4), computer-controlled. The game is already in battle with
// m_battleStarted set.
struct BattleTurn : GameWorldFixture {
    Player* hero = nullptr;    // team 0
    Player* enemy = nullptr;   // team 1, the computer's

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        // Map creation prints to stdout; the text is captured and thrown away so it does not mix
        // with the output tests compare.
        testing::internal::CaptureStdout();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        hero = AddCharacter("hero", 0, 1, 1);
        enemy = AddCharacter("enemy", 1, 4, 4);
        enemy->m_aiControlled = true;
        game.m_gameState = GAME_STATE__BATTLE;
        game.m_battleStarted = true;   // tests of later steps skip the start block
    }

    // Creates a warrior for the team, places it on the grid cell and appends it to the manager's
    // list, which the status phases and turn order read.
    Player* AddCharacter(const std::string& name, int team, int x, int y)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, team, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        Place(p, x, y);
        game.m_characterManager->m_characters.push_back(p);
        return p;
    }

    void Place(Player* p, int x, int y)
    {
        // Node index is row-major: (4, 4) on a grid 10 wide is 4 + 4 * 10 = 44.
        p->m_currentNode = x + y * game.m_tileManager->m_gridTilesX;
        p->m_tile = game.m_tileManager->GetGridTile(x, y);
        // Stands 0.225 above the tile; a cell with no tile leaves the character at the origin.
        p->m_position = p->m_tile ? p->m_tile->position + glm::vec3(0.0f, 0.225f, 0.0f) : glm::vec3(0.0f);
        p->m_pathTarget = p->m_position;   // standing: the path follower starts from here
    }

    void Poison(Player* p, int status = STATUS_EFFECT__POISON)
    {
        // The default argument lets the burn and regen tests reuse this helper with another
        // status.
        p->AddStatusEffect(status);
        p->m_statusDelay[status] = 0;
    }

    // Frames of the machine alone; returns what they printed.
    std::string Run(int frames)
    {
        // Captured so tests can compare the exact text a run of frames printed, including an empty
        // string for frames that printed nothing.
        testing::internal::CaptureStdout();
        for (int i = 0; i < frames; ++i) {
            game.UpdateBattleTurn(kFrame);
        }
        return testing::internal::GetCapturedStdout();
    }

    // Frames until the state leaves from (at most limit); the frame count it took, or -1.
    int RunWhile(int from, int limit)
    {
        testing::internal::CaptureStdout();
        int frames = 0;
        while (game.m_turnState == from && frames < limit) {
            game.UpdateBattleTurn(kFrame);
            ++frames;
        }
        testing::internal::GetCapturedStdout();
        // The count includes the frame on which the state changed; -1 means the limit ran out
        // first.
        return game.m_turnState == from ? -1 : frames;
    }

    static int Count(const std::string& text, const std::string& part)
    {
        int n = 0;
        // The search resumes one character past each hit, so overlapping occurrences are counted
        // too.
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }
};

} // namespace

TEST_F(BattleTurn, TheStartingBlockPrintsOncePerBattleAndBeginsTheCurrentTurn)
{
    game.m_battleStarted = false;
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_canMove = false;
    // The exact block: a blank line, the header, then 46 dashes on their own line.
    const std::string block = "\n--- STARTING BATTLE! ---\n" + std::string(46, '-') + "\n";

    // Three frames print the block once; starting the battle also begins the current turn, which
    // sets hero's m_canMove back to true.
    std::string out = Run(3);
    EXPECT_EQ(Count(out, block), 1);
    EXPECT_NE(out.find("Starting player Turn for : hero"), std::string::npos);
    EXPECT_TRUE(hero->m_canMove);

    // A dialog in between does not start the battle again.
    game.SetGameState(GAME_STATE__DIALOG);
    out = Run(2);
    game.SetGameState(GAME_STATE__BATTLE);
    out += Run(2);
    EXPECT_EQ(Count(out, "STARTING BATTLE"), 0);

    // The next level load arms it for the next battle.
    game.ResetBattleState();
    game.SetGameState(GAME_STATE__BATTLE);
    EXPECT_EQ(Count(Run(1), block), 1);
}

TEST_F(BattleTurn, APoisonPhaseStaggersItsHitsAndHandsTheTurnOn)
{
    game.m_characterManager->m_currentCharacter = hero;
    Poison(hero);
    Poison(enemy);
    // With statuses present, ending the turn enters the poison phase rather than passing the turn
    // straight on, and shows the action banner.
    game.m_characterManager->AdvanceTurn(true, true, true);
    ASSERT_EQ(game.m_turnState, TURN_STATE__POISON);
    EXPECT_TRUE(game.m_actionBannerFade.visible);

    // The start delay runs first (0.65 s: 26 frames, a frame more for rounding); nobody is hit yet.
    EXPECT_EQ(Run(26), "");
    EXPECT_FALSE(hero->m_pendingResult);
    std::string out;
    for (int i = 0; i < 2 && out.empty(); ++i) {
        out = Run(1);
    }
    // Both hits print on the same frame, in the order of the manager's character list.
    EXPECT_EQ(out, "DOING POISON DMG FOR CHARACTER: hero\nDOING POISON DMG FOR CHARACTER: enemy\n");
    const struct {
        Player* character;
        float delay;
    } hits[] = {{hero, 0.0f}, {enemy, 0.35f}};
    for (const auto& h : hits) {
        SCOPED_TRACE(h.character->m_nameId);
        EXPECT_TRUE(h.character->m_pendingResult);
        EXPECT_FLOAT_EQ(h.character->m_pendingDelay, h.delay);
        // Negative is damage: a poisoned character without an undead race loses 20.
        EXPECT_FLOAT_EQ(h.character->m_pendingChange, -20.0f);
    }
    EXPECT_FLOAT_EQ(game.m_poisonPhase.timer, 2.2f);

    // 2.2 s of phase: the banner goes 0.25 s before the end, then the turn advances.
    Run(79);
    EXPECT_EQ(game.m_turnState, TURN_STATE__POISON);
    EXPECT_TRUE(game.m_actionBannerFade.visible);
    // Two more frames hide the banner while the state is still poison; the turn advances within
    // the next 20 frames.
    Run(2);
    EXPECT_EQ(game.m_turnState, TURN_STATE__POISON);
    EXPECT_FALSE(game.m_actionBannerFade.visible);
    const int rest = RunWhile(TURN_STATE__POISON, 20);
    ASSERT_GT(rest, 0);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    // The turn passes to the enemy and the camera glides to it.
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, enemy);
    EXPECT_TRUE(game.m_camera->m_moveActive);   // the glide back to the new current character
}

TEST_F(BattleTurn, BurnAfterPoisonWaitsItsOwnDelay)
{
    game.m_characterManager->m_currentCharacter = hero;
    Poison(enemy);
    Poison(hero, STATUS_EFFECT__BURN);
    game.m_characterManager->AdvanceTurn(true, true, true);
    // With the hero burning, the end of the poison phase enters burn instead of passing the turn.
    ASSERT_GT(RunWhile(TURN_STATE__POISON, 200), 0);
    ASSERT_EQ(game.m_turnState, TURN_STATE__BURN);
    EXPECT_FALSE(hero->m_pendingResult);
    // The frame that entered Burn already counted one step of its 0.65 s.
    EXPECT_EQ(Run(25), "");
    std::string out;
    for (int i = 0; i < 2 && out.empty(); ++i) {
        out = Run(1);
    }
    EXPECT_EQ(out, "DOING BURN DMG FOR CHARACTER: hero\n");
    // One character in this phase: 1.85 s against 2.2 s with two, the difference being the 0.35 s
    // stagger of a second hit.
    EXPECT_FLOAT_EQ(game.m_burnPhase.timer, 1.85f);
}

TEST_F(BattleTurn, StatusPhaseHpChangeFollowsTheRace)
{
    const struct {
        int turnState;
        int status;
        int race;
        float change;   // as the pending result holds it: negative is damage
    } cases[] = {
        {TURN_STATE__POISON, STATUS_EFFECT__POISON, CHARACTER_RACE__ZOMBIE, 20.0f},
        {TURN_STATE__POISON, STATUS_EFFECT__POISON, CHARACTER_RACE__SKELETON, 20.0f},
        {TURN_STATE__POISON, STATUS_EFFECT__POISON, -1, -20.0f},
        {TURN_STATE__REGEN, STATUS_EFFECT__REGEN, CHARACTER_RACE__SKELETON, -20.0f},
        {TURN_STATE__REGEN, STATUS_EFFECT__REGEN, 0, 20.0f},
        {TURN_STATE__BURN, STATUS_EFFECT__BURN, CHARACTER_RACE__ZOMBIE, -20.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " race " << c.race);
        auto* raced = new RacedCharacter(game.m_characterManager, "raced", c.race);
        // The list holds only this character so the phase hits it alone; it is cleared before the
        // delete so the list never holds a freed pointer.
        game.m_characterManager->m_characters = {raced};
        Poison(raced, c.status);
        // Starts the phase directly, with no turn advance in front of it; 30 frames cover the 0.65
        // s start delay.
        game.StartStatusPhase(c.turnState);
        Run(30);
        EXPECT_TRUE(raced->m_pendingResult);
        EXPECT_FLOAT_EQ(raced->m_pendingChange, c.change);
        game.m_characterManager->m_characters.clear();
        delete raced;
    }
    // Puts back the fixture's two characters, which the loop had replaced.
    game.m_characterManager->m_characters = {hero, enemy};
}

TEST_F(BattleTurn, TheTurnCharacterGetsTheMenuOnlyWhenThePlayerControlsIt)
{
    const struct {
        int team;
        bool charmed;
        bool ai;
        int state;
    } cases[] = {
        {0, false, false, TURN_STATE__MENU_SELECT},
        {0, true, false, TURN_STATE__NO_ACTION},   // charmed to the computer
        {1, false, true, TURN_STATE__NO_ACTION},
        {1, true, false, TURN_STATE__MENU_SELECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "team " << c.team << " charmed " << c.charmed << " ai " << c.ai);
        hero->m_team = c.team;
        hero->m_charmed = c.charmed;
        hero->m_aiControlled = c.ai;
        game.m_characterManager->m_currentCharacter = hero;
        // Panels and tiles are reset every case so the visibility and tile clearing checked below
        // come from this case alone.
        game.m_turnMenuFade = PanelFade();
        game.m_activeCharacterFade = PanelFade();
        game.m_tileManager->m_movementTiles = {hero->m_tile};
        game.m_tileManager->m_attackTiles = {hero->m_tile};
        // While the camera glide runs the state waits; clearing the flag on the next frame lets it
        // decide.
        game.m_camera->m_moveActive = true;
        game.SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
        Run(1);   // waits for the glide
        EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
        game.m_camera->m_moveActive = false;
        Run(1);
        EXPECT_EQ(game.m_turnState, c.state);
        const bool menu = c.state == TURN_STATE__MENU_SELECT;
        EXPECT_EQ(game.m_turnMenuFade.visible, menu);
        EXPECT_EQ(game.m_activeCharacterFade.visible, menu);
        // The roster selection follows the turn character whichever way the case goes.
        EXPECT_EQ(game.m_rosterCharacter, hero);
        EXPECT_TRUE(game.m_tileManager->m_movementTiles.empty());
        EXPECT_TRUE(game.m_tileManager->m_attackTiles.empty());
    }
}

TEST_F(BattleTurn, AMoveEndsInTheMenuOrTheDirectionChoice)
{
    const struct {
        bool canAct;
        float timeLeft;
        int state;
        bool menu;
    } cases[] = {
        {true, 10.0f, TURN_STATE__MENU_SELECT, true},
        {false, 10.0f, TURN_STATE__SET_DIRECTION, false},
        {true, 0.0f, TURN_STATE__MENU_SELECT, false},   // the turn timer ends the turn
    };
    Tile* target = game.m_tileManager->GetGridTile(1, 2);
    ASSERT_NE(target, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "can act " << c.canAct << " time " << c.timeLeft);
        Place(hero, 1, 1);
        hero->m_canAct = c.canAct;
        hero->m_canMove = true;
        hero->m_directionHighlightOn = false;
        game.m_characterManager->m_currentCharacter = hero;
        game.m_turnMenuFade = PanelFade();
        game.m_turnTimeLeft = c.timeLeft;
        game.m_tileManager->m_movementTiles = {target};
        game.m_moveTargetTile = target;
        game.SetTurnState(TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);

        // The first frame issues the step, consumes the target tile and starts the walk.
        Run(1);
        EXPECT_TRUE(game.m_stepIssued);
        EXPECT_EQ(game.m_moveTargetTile, nullptr);
        EXPECT_TRUE(hero->m_moving);
        Run(3);   // still walking
        EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);

        // Arrival is simulated by clearing m_moving and placing the character on the target cell.
        hero->m_moving = false;   // arrived
        Place(hero, 1, 2);
        Run(1);
        EXPECT_EQ(game.m_turnState, c.state);
        EXPECT_EQ(game.m_turnMenuFade.visible, c.menu);
        // The direction highlight is on only when the character has no action left and goes to the
        // direction choice.
        EXPECT_EQ(hero->m_directionHighlightOn, c.state == TURN_STATE__SET_DIRECTION);
        EXPECT_FALSE(hero->m_canMove);
        EXPECT_FALSE(game.m_stepIssued);
        // The cursor ends on the cell the character arrived at.
        EXPECT_EQ(game.m_tileManager->m_cursorGridX, 1);
        EXPECT_EQ(game.m_tileManager->m_cursorGridY, 2);
    }
}

TEST_F(BattleTurn, TheMoveRangeFadesOutWhenTheMoveStartsAndIsGoneOnArrival)
{
    Renderer renderer(800, 800, 0.1f, 1000.0f);
    TileManager& tiles = *game.m_tileManager;
    tiles.m_renderer = &renderer;
    // The squares of the movement colour that would be seen.
    auto visibleRangeSquares = [&] {
        game.RefreshWorldView();
        renderer.ClearDebugBoxes();
        tiles.DrawRangeHighlights();
        int n = 0;
        const std::vector<DebugTriangle*>& t = renderer.m_debugTriangles;
        for (size_t i = 0; i + 10 <= t.size(); i += 10) {
            const glm::vec4 fill = t[i]->colours[0];
            const bool movement = glm::vec3(fill) == glm::vec3(0.1f, 0.4f, 0.85f) || glm::vec3(fill) == glm::vec3(0.0f, 0.0f, 1.0f);
            n += movement && fill.a > 0.01f;
        }
        return n;
    };
    Tile* target = tiles.GetGridTile(1, 2);
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_canMove = true;
    hero->CalculateMovementTiles();   // MOVE chosen: the range fades in
    ASSERT_FALSE(tiles.m_movementTiles.empty());
    // A clock of 1.0 has the fade-in complete; the cursor at (9, 9) is away from the range so it
    // cannot change a square's colour.
    tiles.m_highlightFadeClock = 1.0f;
    tiles.SetCursorGridPosition(9, 9);
    EXPECT_EQ(visibleRangeSquares(), static_cast<int>(tiles.m_movementTiles.size()));

    game.m_moveTargetTile = target;
    game.SetTurnState(TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    Run(1);
    ASSERT_TRUE(hero->m_moving);
    EXPECT_FALSE(tiles.m_highlightsShown);   // the walk has started: the range fades out
    EXPECT_FLOAT_EQ(tiles.m_highlightFadeClock, 0.0f);
    // With the fade clock reset when the walk started, 0.25 s into the fade-out no square is still
    // visible.
    tiles.m_highlightFadeClock = 0.25f;   // the tile manager's clock, a quarter of a second into the walk
    EXPECT_EQ(visibleRangeSquares(), 0);

    hero->m_moving = false;   // arrived
    Place(hero, 1, 2);
    Run(1);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MENU_SELECT);
    EXPECT_TRUE(tiles.m_movementTiles.empty());
    // The cursor on the character's new cell is a plain cursor, not a movement tile's.
    tiles.m_highlightsShown = true;
    EXPECT_EQ(visibleRangeSquares(), 0);
    renderer.ClearDebugBoxes();
    // Detached because the renderer lives on this test's stack.
    tiles.m_renderer = nullptr;
}

TEST_F(BattleTurn, ARefusedMoveIsTriedAgainEachFrame)
{
    game.m_characterManager->m_currentCharacter = hero;
    game.m_moveTargetTile = nullptr;
    game.SetTurnState(TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    const std::string warning = "WARNING: Cannot move to this tile, because the tile is not valid.\n";
    // A null target prints the warning on every frame and the state retries instead of giving up.
    EXPECT_EQ(Run(3), warning + warning + warning);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    EXPECT_FALSE(game.m_stepIssued);
}

TEST_F(BattleTurn, AnOpponentsChargedActionWaitsForTheServerAndThenHandsTheTurnOn)
{
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_turnScore = 0;
    enemy->m_turnScore = 0;
    QueuedAction* action =
        game.m_actionQueue->AddAction(100, enemy, enemy, hero->m_tile, nullptr, nullptr, false, true);
    enemy->m_pendingChargedAction = true;
    enemy->m_chargingAction = action;
    game.StartChargedAction(*action);
    ASSERT_EQ(game.m_turnState, TURN_STATE__CHARGED_ATTACK);
    EXPECT_EQ(game.m_pendingActor, enemy);
    EXPECT_EQ(game.m_pendingTargetTile, hero->m_tile);

    // However long it waits, the action is not carried out here.
    Run(200);
    EXPECT_EQ(game.m_turnState, TURN_STATE__CHARGED_ATTACK);
    EXPECT_EQ(game.m_pendingActor, enemy);
    EXPECT_FALSE(game.m_stepIssued);
    EXPECT_EQ(game.m_actionQueue->actions.size(), 1u);

    // The flag is consumed on the frame that starts the action.
    game.m_opponentChargeCompleted = true;
    Run(1);
    EXPECT_FALSE(game.m_opponentChargeCompleted);
    EXPECT_EQ(game.m_pendingActor, nullptr);
    EXPECT_TRUE(game.m_stepIssued);
    EXPECT_FALSE(enemy->m_pendingChargedAction);
    EXPECT_EQ(enemy->m_chargingAction, nullptr);
    EXPECT_TRUE(game.m_camera->m_moveActive);   // the focus on the actor
    EXPECT_FALSE(game.m_actionCamera.orbit);

    // Focus 0.75 s, then at least 0.45 s of settling, then the queue's action is done.
    const int frames = RunWhile(TURN_STATE__CHARGED_ATTACK, 200);
    EXPECT_GE(frames, 48);
    EXPECT_LE(frames, 52);
    EXPECT_TRUE(game.m_actionQueue->actions.empty());
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    EXPECT_FALSE(game.m_actionInProgress);
}

TEST_F(BattleTurn, AChargedActionWaitsForItsActorsAttackAndTexts)
{
    game.m_characterManager->m_currentCharacter = hero;
    QueuedAction* action = game.m_actionQueue->AddAction(100, enemy, enemy, hero->m_tile, nullptr, nullptr, false,
                                                         false);
    // Every draw returns 0, so every hit roll lands.
    game.m_battleRandom = [] { return 0u; };   // the hit roll 0 always hits
    game.m_tileManager->m_attackTiles = {hero->m_tile};
    game.StartChargedAction(*action);
    // A running attack holds completion: the blow lands but no step follows until this reaches 0.
    enemy->m_attackWait = 1.0f;
    Run(100);
    EXPECT_EQ(game.m_pendingActor, nullptr);   // carried out, then waiting for the actor
    EXPECT_TRUE(hero->m_pendingResult);        // the charged blow landed on its tile
    hero->m_pendingResult = false;
    EXPECT_FALSE(game.m_stepIssued);
    enemy->m_attackWait = 0.0f;
    // A pending result on the actor also holds things: the step is issued but the state stays
    // until it clears.
    enemy->m_pendingResult = true;
    Run(100);
    EXPECT_TRUE(game.m_stepIssued);
    EXPECT_EQ(game.m_turnState, TURN_STATE__CHARGED_ATTACK);
    enemy->m_pendingResult = false;
    Run(1);
    EXPECT_NE(game.m_turnState, TURN_STATE__CHARGED_ATTACK);
    EXPECT_TRUE(game.m_actionQueue->actions.empty());
}

// The action that fired is the one that completes, even when another owner's action has come to the top
// of the queue while the first one played.
TEST_F(BattleTurn, TwoChargedActionsOfDifferentOwnersCompleteEachItsOwn)
{
    Player* third = AddCharacter("third", 1, 6, 6);
    game.m_characterManager->m_currentCharacter = hero;
    // Enough HP that repeated hits from two actions never end the hero.
    hero->m_progress.m_baseHP = 1000.0f;
    hero->m_progress.m_hp = 1000.0f;
    game.m_battleRandom = [] { return 0u; };   // every hit roll hits
    game.m_tileManager->m_attackTiles = {hero->m_tile};
    QueuedAction* first = game.m_actionQueue->AddAction(100, enemy, enemy, hero->m_tile, nullptr, nullptr, false, false);
    QueuedAction* second = game.m_actionQueue->AddAction(100, third, third, hero->m_tile, nullptr, nullptr, false, false);
    game.StartChargedAction(*first);
    ASSERT_EQ(game.m_pendingActor, enemy);
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 100 && game.m_pendingActor; ++frame) {
        game.UpdateBattleTurn(kFrame);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_pendingActor, nullptr);   // the first one has fired
    enemy->m_attackWait = 0.0f;                // its blow is over
    // Meanwhile the other owner's action comes to the top.
    second->score = 150;
    // If completion took whatever action was on top, this wait would stall the queue at two
    // entries.
    third->m_attackWait = 100.0f;   // its actor would hold the step for good

    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && game.m_actionQueue->actions.size() == 2; ++frame) {
        game.UpdateBattleTurn(kFrame);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_actionQueue->actions.size(), 1u);
    // The one left is the second action, so completion removed the action that fired, not the top
    // one.
    EXPECT_EQ(game.m_actionQueue->actions[0].get(), second);
    EXPECT_EQ(second->owner, third);

    // The second one fires next and completes in turn.
    third->m_attackWait = 0.0f;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && !game.m_actionQueue->actions.empty(); ++frame) {
        game.UpdateBattleTurn(kFrame);
        // Kept at zero after each frame so the actor never holds the second action's step.
        third->m_attackWait = 0.0f;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(game.m_actionQueue->actions.empty());
    EXPECT_EQ(game.m_firingChargedAction, nullptr);
}

// The Focus Action orbit through a whole action with the frame's order (turn step, then camera update):
// the camera swings out by the orbit's 20 degrees once, not twice, and winds back to where it looked.
TEST_F(BattleTurn, TheActionCameraOrbitsOnceAndWindsBack)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_characterManager->m_currentCharacter = hero;
    game.m_battleRandom = [] { return 0u; };
    // Looks at the hero from 6 back and 8 up on both horizontal axes; storing it in every mode
    // slot makes that the view the wind-back returns to.
    game.m_camera->LookAt(hero->m_position + glm::vec3(-6.0f, 8.0f, -6.0f), hero->m_position,
                          glm::vec3(0.0f, 1.0f, 0.0f));
    game.StoreCameraInAllModeSlots();
    // Yaw in degrees from the forward vector's x and z.
    const auto yaw = [this] { return glm::degrees(std::atan2(game.m_camera->m_forward.x, game.m_camera->m_forward.z)); };
    const float startYaw = yaw();
    // Zero-length action, so the turn step is not held by the actor's action clock.
    hero->m_actionTimer = hero->m_actionDuration = 0.0f;
    game.SetActionTarget(hero, enemy->m_tile);
    QueuedAction framing;
    framing.actor = hero;
    game.FocusChargedAction(framing, hero->m_position, enemy->m_position);
    game.SetTurnState(TURN_STATE__DO_ACTION);
    ASSERT_TRUE(game.m_actionCamera.orbit);

    float widest = 0.0f;
    float last = 0.0f;   // the turn of the last frame of the action
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && game.m_turnState == TURN_STATE__DO_ACTION; ++frame) {
        game.UpdateBattleTurn(kFrame);
        hero->m_actionTimer = std::min(hero->m_actionTimer + kFrame, hero->m_actionDuration);
        hero->m_attackAnimationRunning = false;
        // Leaves before the camera update once the state has moved on, matching the frame order of
        // the turn step first and then the camera.
        if (game.m_turnState != TURN_STATE__DO_ACTION) {
            break;   // the camera now follows the next step
        }
        game.UpdateCamera(kFrame);
        float turned = yaw() - startYaw;
        // Wraps the angle into -180..180: a reading of 350 becomes -10.
        turned -= 360.0f * std::round(turned / 360.0f);
        widest = std::max(widest, std::fabs(turned));
        last = turned;
    }
    testing::internal::GetCapturedStdout();
    EXPECT_NE(game.m_turnState, TURN_STATE__DO_ACTION);
    EXPECT_NEAR(widest, 20.0f, 0.5f);
    EXPECT_NEAR(last, 0.0f, 0.5f);
    // Both clocks ran: the orbit reached its end and the wind-back finished.
    EXPECT_FLOAT_EQ(game.m_actionCamera.actionClock, game.m_actionCamera.actionLength);
    EXPECT_GT(game.m_actionCamera.returnClock, game.m_actionCamera.returnLength);
}

TEST_F(BattleTurn, AnActionSettlesIntoTheMenuOrTheDirectionChoice)
{
    Skill stays;
    stays.m_staysInMenuAfterCharging = true;
    Skill leaves;
    const struct {
        const char* name;
        bool canMove;
        float timeLeft;
        bool charging;
        Skill* skill;
        int state;
        bool menu;
    } cases[] = {
        {"can still move", true, 10.0f, false, nullptr, TURN_STATE__MENU_SELECT, true},
        {"moved already", false, 10.0f, false, nullptr, TURN_STATE__SET_DIRECTION, false},
        {"out of time", true, 0.0f, false, nullptr, TURN_STATE__MENU_SELECT, false},
        {"charging, no skill", true, 10.0f, true, nullptr, TURN_STATE__MENU_SELECT, true},
        {"charging, stays", true, 10.0f, true, &stays, TURN_STATE__MENU_SELECT, true},
        {"charging, leaves", true, 10.0f, true, &leaves, TURN_STATE__SET_DIRECTION, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.m_characterManager->m_currentCharacter = hero;
        hero->m_canMove = c.canMove;
        hero->m_pendingChargedAction = c.charging;
        hero->m_selectedSkill = c.skill;
        hero->m_turning = false;
        game.m_turnTimeLeft = c.timeLeft;
        game.m_turnMenuFade = PanelFade();
        game.m_pendingActor = hero;
        game.m_pendingTargetTile = enemy->m_tile;
        game.m_actionInProgress = true;
        // The delay timers are zeroed so every case starts its 0.75 s delay from the same point.
        game.m_actionDelayTimer = 0.0f;
        game.m_focusTimer = 0.0f;
        game.m_stepIssued = false;
        game.SetTurnState(TURN_STATE__DO_ACTION);

        // 0.75 s before the action (a frame more for rounding), then the focus; the zoom tween eases 5 in.
        Run(33);
        EXPECT_EQ(game.m_pendingActor, nullptr);
        EXPECT_TRUE(game.m_stepIssued);
        EXPECT_TRUE(game.m_zoomTween.active);
        EXPECT_FLOAT_EQ(game.m_zoomTween.change, 5.0f);
        // About 1.2 s of focus and settling, 46 to 52 frames.
        const int frames = RunWhile(TURN_STATE__DO_ACTION, 200);
        EXPECT_GE(frames, 46);
        EXPECT_LE(frames, 52);
        EXPECT_EQ(game.m_turnState, c.state);
        EXPECT_EQ(game.m_turnMenuFade.visible, c.menu);
        EXPECT_FALSE(game.m_actionInProgress);
    }
    hero->m_selectedSkill = nullptr;
}

TEST_F(BattleTurn, AnActionWaitsForTheAttackAnimationAndTheTexts)
{
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_attackAnimationRunning = true;
    game.m_turnTimeLeft = 10.0f;
    game.SetTurnState(TURN_STATE__DO_ACTION);
    // While the attack animation runs, 100 frames issue no step.
    Run(100);
    EXPECT_FALSE(game.m_stepIssued);
    hero->m_attackAnimationRunning = false;
    // A pending result text holds the state after the step has been issued; clearing it lets the
    // next frame reach the menu.
    hero->m_pendingResult = true;
    Run(100);
    EXPECT_TRUE(game.m_stepIssued);
    EXPECT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
    hero->m_pendingResult = false;
    Run(1);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MENU_SELECT);
}

TEST_F(BattleTurn, ACarriedOutActionSpendsTheTurnsActionAndItsCosts)
{
    // Item type 1 is registered only if no earlier test has done so.
    if (!game.m_itemManager->FindItemType(1)) {
        game.m_itemManager->RegisterItemTypes();
    }
    ItemType* potion = game.m_itemManager->FindItemType(1);
    ASSERT_NE(potion, nullptr);
    potion->m_quantity = 2;
    Skill item;
    item.m_kind = kSkillKindItemUse;
    item.m_itemType = 1;
    Skill spell;
    spell.m_mpCost = 4.0f;
    // The player's own character: its item comes from the player's stock.
    game.m_characterManager->AddToPartyRoster(hero);
    game.m_characterManager->m_currentCharacter = hero;
    game.m_tileManager->m_attackTiles = {enemy->m_tile};

    hero->m_selectedSkill = &item;
    hero->m_itemUsesLeft = 3;
    // The pending charged action is removed from the queue when the action is finished.
    game.m_pendingChargedAction =
        game.m_actionQueue->AddAction(5, hero, nullptr, nullptr, nullptr, &spell, true, false);
    // An item skill uses up the action and the equip, one item use (3 to 2) and one potion (2 to
    // 1), and costs no MP.
    game.FinishCarriedOutAction();
    EXPECT_FALSE(hero->CanAct());
    EXPECT_FALSE(hero->CanEquip());
    EXPECT_EQ(hero->m_itemUsesLeft, 2);
    EXPECT_EQ(potion->m_quantity, 1);
    EXPECT_FALSE(hero->m_mpEaseActive);   // an item costs no MP
    EXPECT_TRUE(game.m_tileManager->m_attackTiles.empty());
    EXPECT_EQ(game.m_pendingChargedAction, nullptr);
    EXPECT_TRUE(game.m_actionQueue->actions.empty());

    hero->m_selectedSkill = &spell;
    hero->m_progress.m_mp = 10.0f;
    // A spell eases MP from 10 by -4, starting after 0.5 s and lasting 0.75 s, and leaves the
    // potion count alone.
    game.FinishCarriedOutAction();
    EXPECT_TRUE(hero->m_mpEaseActive);
    EXPECT_FLOAT_EQ(hero->m_mpEaseStart, 10.0f);
    EXPECT_FLOAT_EQ(hero->m_mpEaseChange, -4.0f);
    EXPECT_FLOAT_EQ(hero->m_mpEaseDelay, 0.5f);
    EXPECT_FLOAT_EQ(hero->m_mpEaseDuration, 0.75f);
    EXPECT_EQ(potion->m_quantity, 1);
    hero->m_selectedSkill = nullptr;
}

TEST_F(BattleTurn, AStoppedCharactersEndedTurnMovesToTheNextOneUnlessAPhaseOrChargeFollows)
{
    const struct {
        int after;   // TurnState the end of turn left
        int state;
    } cases[] = {
        {TURN_STATE__DO_ACTION, TURN_STATE__MOVE_TO_TURN_CHARACTER},
        {TURN_STATE__NO_ACTION, TURN_STATE__MOVE_TO_TURN_CHARACTER},
        {TURN_STATE__CHARGED_ATTACK, TURN_STATE__CHARGED_ATTACK},
        {TURN_STATE__POISON, TURN_STATE__POISON},
        {TURN_STATE__REGEN, TURN_STATE__REGEN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        game.m_tileManager->m_movementTiles = {hero->m_tile};
        game.SetTurnState(c.after);
        game.FinishStoppedTurn();
        EXPECT_EQ(game.m_turnState, c.state);
        // Movement tiles are cleared only when the turn moves on.
        EXPECT_EQ(game.m_tileManager->m_movementTiles.empty(), c.state == TURN_STATE__MOVE_TO_TURN_CHARACTER);
    }
}

// Do Action hands the pending action to the grid actions once the delay is over, spends the turn's
// action, and a Stop carrier's turn ends by itself once the action has settled.
TEST_F(BattleTurn, ThePendingActionIsCarriedOutAndAStopCarriersTurnThenEnds)
{
    Place(hero, 3, 4);   // next to the enemy at (4, 4)
    game.m_battleRandom = [] { return 0u; };   // the hit roll 0 always hits
    game.m_characterManager->m_currentCharacter = hero;
    hero->AddStatusEffect(STATUS_EFFECT__STOP);
    game.m_tileManager->m_attackTiles = {enemy->m_tile};
    game.m_turnTimeLeft = 10.0f;
    game.SetActionTarget(hero, enemy->m_tile);
    game.SetTurnState(TURN_STATE__DO_ACTION);

    // 20 frames, 0.5 s, are still inside the 0.75 s delay; 13 more make 33 frames, 0.825 s, past
    // it.
    Run(20);
    EXPECT_FALSE(enemy->m_pendingResult);   // still inside the 0.75 s delay
    Run(13);
    EXPECT_TRUE(enemy->m_pendingResult);
    EXPECT_EQ(game.m_pendingActor, nullptr);
    // Carrying out the action spends it and clears the attack tiles.
    EXPECT_FALSE(hero->CanAct());
    EXPECT_TRUE(game.m_tileManager->m_attackTiles.empty());

    // The characters' own updates end the swing; here the machine runs alone.
    hero->m_attackAnimationRunning = false;
    hero->m_actionTimer = hero->m_actionDuration;
    EXPECT_NE(RunWhile(TURN_STATE__DO_ACTION, 400), -1);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    // The turn ended by itself and zeroed the hero's turn score, as ending a turn does.
    EXPECT_EQ(hero->m_turnScore, 0);
    EXPECT_FALSE(game.m_actionInProgress);
}

TEST_F(BattleTurn, ThePlacementPanelShowsOnceTheTilesHaveSettled)
{
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    // Tiles still revealing: no panel until the reveal clock reaches the finish time.
    game.m_tileManager->m_revealClock = 0.5f;
    game.m_tileManager->m_revealFinishTime = 1.0f;
    Run(1);
    EXPECT_FALSE(game.m_placementFade.visible);
    game.m_tileManager->m_revealClock = 1.0f;
    Run(1);
    EXPECT_TRUE(game.m_placementFade.visible);
    EXPECT_FLOAT_EQ(game.m_placementFade.duration, 0.5f);
    // The finish time is zeroed once the panel shows, so it opens only once.
    EXPECT_FLOAT_EQ(game.m_tileManager->m_revealFinishTime, 0.0f);
    EXPECT_NE(std::find(game.m_openGuiPages.begin(), game.m_openGuiPages.end(), GUI_PAGE__CHARACTER_PLACEMENT),
              game.m_openGuiPages.end());
}

TEST_F(BattleTurn, TheClocksStartOncePerBattleAndTheHudFadesIn)
{
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementTimeLeft = 3.0f;
    Run(1);
    // The first setup frame sets the placement timer to 60 and fades the HUD in over 1.5 s; the
    // second frame leaves a changed timer alone.
    EXPECT_FLOAT_EQ(game.m_placementTimeLeft, 60.0f);
    EXPECT_TRUE(game.m_battleHudFade.visible);
    EXPECT_FLOAT_EQ(game.m_battleHudFade.duration, 1.5f);
    game.m_placementTimeLeft = 3.0f;
    Run(1);
    EXPECT_FLOAT_EQ(game.m_placementTimeLeft, 3.0f);

    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleClock = 7.0f;
    game.m_turnTimeLeft = 1.0f;
    Run(1);
    EXPECT_TRUE(game.m_battleClockRunning);
    // The first battle frame starts the clock from 0 and sets 45 s for the turn; later frames do
    // not reset either.
    EXPECT_FLOAT_EQ(game.m_battleClock, 0.0f);
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 45.0f);
    game.m_turnTimeLeft = 1.0f;
    Run(1);
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, 1.0f);

    // A decided battle starts nothing.
    game.ResetBattleState();
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleHudFade = PanelFade();
    // With the battle already won, neither the clock nor the HUD starts.
    game.m_battleWon = true;
    Run(1);
    EXPECT_FALSE(game.m_battleClockRunning);
    EXPECT_FALSE(game.m_battleHudFade.visible);
}

// Two a side on a 6 x 6 grid, seeded draws, 0.025 s frames: the machine and the characters' own updates
// carry a battle from its start through a move, a poison phase and the computer's turn.
TEST_F(BattleTurn, AScriptedBattleRunsItsTurnsInScoreOrder)
{
    // A fixed seed makes the draws, and so the whole battle, the same on every run.
    std::mt19937 seeded(40);
    game.m_battleRandom = [&seeded]() { return static_cast<uint32_t>(seeded()); };
    // The battle grid: the map's first 6 x 6 cells.
    TileManager& tiles = *game.m_tileManager;
    // Keeps the first 36 cells so the 6 x 6 grid can be refilled with the same tiles.
    std::vector<Tile*> cells;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            cells.push_back(tiles.GetGridTile(x, y));
        }
    }
    tiles.CreateGrid(6, 6);
    tiles.AllocateTileCache(6, 6);
    for (int i = 0; i < 36; ++i) {
        // Row-major refill: i = 14 goes to (2, 2).
        tiles.SetGridTile(i % 6, i / 6, cells[i]);
    }
    // Extra connections are dropped before the graph is rebuilt so paths use only the 6 x 6 grid.
    tiles.m_extraConnections.clear();
    tiles.BuildMovementGraph();
    Place(hero, 1, 1);
    Place(enemy, 4, 4);
    Player* squire = AddCharacter("squire", 0, 2, 1);
    Player* brute = AddCharacter("brute", 1, 4, 5);
    brute->m_aiControlled = true;
    for (Player* p : game.m_characterManager->m_characters) {
        ASSERT_NE(p->m_tile, nullptr) << p->m_nameId;
        ASSERT_LT(p->m_currentNode, 36);
    }
    std::vector<std::string> turns;
    // Each frame updates the characters, then the camera glide, then the machine; it records the
    // current character's name each time it changes.
    auto frames = [&](int n) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < n; ++i) {
            for (Player* p : game.m_characterManager->m_characters) {
                p->Update(kFrame);
            }
            game.m_camera->AdvanceMove(kFrame);
            game.UpdateBattleTurn(kFrame);
            const Player* current = game.m_characterManager->m_currentCharacter;
            if (current && (turns.empty() || turns.back() != current->m_nameId)) {
                turns.push_back(current->m_nameId);
            }
        }
        return testing::internal::GetCapturedStdout();
    };
    // Ends the current turn as the end-of-turn action does.
    auto endTurn = [&]() {
        game.m_characterManager->m_currentCharacter->m_turnScore = 0;
        game.m_characterManager->AdvanceTurn(true, true, true);
    };

    game.m_battleStarted = false;
    game.m_characterManager->SetInitialTurnScores();   // enemy 0, brute 10, hero 20, squire 30
    game.m_characterManager->AdvanceTurn(false, false, false);
    // The squire, with the highest starting score, takes the first turn.
    ASSERT_EQ(game.m_characterManager->m_currentCharacter, squire);
    game.SetTurnState(TURN_STATE__MOVE_TO_TURN_CHARACTER);
    std::string out = frames(2);
    EXPECT_NE(out.find("--- STARTING BATTLE! ---"), std::string::npos);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MENU_SELECT);

    // The squire walks one cell and is back in its menu with its action left.
    Tile* step = game.m_tileManager->GetGridTile(2, 2);
    game.m_tileManager->m_movementTiles = {step};
    game.m_moveTargetTile = step;
    game.SetTurnState(TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER);
    int waited = 0;
    while (game.m_turnState == TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER && waited < 400) {
        frames(1);
        ++waited;
    }
    ASSERT_EQ(game.m_turnState, TURN_STATE__MENU_SELECT) << "after " << waited << " frames";
    // More than five frames proves the walk ran through the characters' updates rather than a
    // jump.
    EXPECT_GT(waited, 5);   // a real walk of one cell
    // 2 + 2 * 6 = 14, cell (2, 2).
    EXPECT_EQ(squire->m_currentNode, 2 + 2 * game.m_tileManager->m_gridTilesX);
    EXPECT_FALSE(squire->CanMove());
    EXPECT_TRUE(squire->CanAct());

    // The brute is poisoned: its phase plays before the hero's turn.
    Poison(brute);
    endTurn();
    ASSERT_EQ(game.m_turnState, TURN_STATE__POISON);
    out.clear();
    // The hit prints after the phase's start delay, within 30 frames.
    for (int i = 0; i < 30 && out.empty(); ++i) {
        out = frames(1);
    }
    EXPECT_NE(out.find("DOING POISON DMG FOR CHARACTER: brute"), std::string::npos);
    EXPECT_TRUE(brute->m_pendingResult);
    EXPECT_FLOAT_EQ(brute->m_pendingChange, -20.0f);
    waited = 0;
    while (game.m_turnState == TURN_STATE__POISON && waited < 200) {
        frames(1);
        ++waited;
    }
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    frames(20);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, hero);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MENU_SELECT);

    // The hero ends its turn; the brute (20 + 10 + 10 against the squire's 0 + 10 + 10) is the computer's.
    endTurn();
    frames(20);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, brute);
    EXPECT_EQ(game.m_turnState, TURN_STATE__NO_ACTION);
    // Each character is recorded once, in the order the turns went.
    EXPECT_EQ(turns, (std::vector<std::string> {"squire", "hero", "brute"}));
}

TEST_F(BattleTurn, TheMoveIntoBattleKeepsTheExplorersZoneAndLooksAtTheBattleFocus)
{
    Player* explorer = AddRosterMember("explorer");
    game.m_characterManager->RemoveCharacter(hero);
    game.m_characterManager->RemoveCharacter(enemy);
    game.m_characterManager->m_characters = {explorer};
    game.m_characterManager->m_currentCharacter = explorer;
    TileManager& tiles = *game.m_tileManager;
    // The map starts with a single zone; a second one is made 24 units along x.
    ASSERT_EQ(tiles.m_tilezones.size(), 1u);
    Tilezone* home = tiles.m_tilezones.front().get();
    explorer->m_tilezone = home;
    testing::internal::CaptureStdout();
    tiles.CreateTilezone(home->position + glm::vec3(24.0f, 0.0f, 0.0f), 1, 0, false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(tiles.m_tilezones.size(), 2u);
    game.m_gameState = GAME_STATE__EXPLORATION_TRANSITION_BATTLE;

    game.m_camera->m_moveActive = true;   // the glide into position runs
    // While the camera glide runs, the state waits and both zones remain.
    Run(1);
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION_TRANSITION_BATTLE);
    EXPECT_EQ(tiles.m_tilezones.size(), 2u);

    game.m_camera->m_moveActive = false;
    const glm::vec3 zoneCentre = home->position;
    // The camera's offset from its look point is taken before the move so the test can check it is
    // kept.
    const glm::vec3 offset = game.m_camera->m_position - game.m_camera->GetPointAlongForward();
    Run(1);
    EXPECT_EQ(game.m_gameState, GAME_STATE__SETUP_BATTLE);
    for (const auto& zone : tiles.m_tilezones) {
        // The zone made 24 units away is gone; the explorer's home zone stays.
        EXPECT_NE(zone->position, zoneCentre + glm::vec3(24.0f, 0.0f, 0.0f));
    }
    EXPECT_EQ(tiles.m_gridTilesX, 10);
    EXPECT_EQ(tiles.m_gridTilesY, 10);
    // The kept zone's tiles are the battle's cells (exploration leaves them out of the grid).
    int cells = 0;
    for (Tile* t : home->tiles) {
        if (t->addedToMovementGrid && t->gridCoords[0] >= 0 && t->gridCoords[0] < 10 && t->gridCoords[1] >= 0 &&
            t->gridCoords[1] < 10) {
            EXPECT_EQ(tiles.GetGridTile(t->gridCoords[0], t->gridCoords[1]), t);
            ++cells;
        }
    }
    EXPECT_GT(cells, 0);
    // Cells are 2.4 wide, the + 1.2 is a cell's centre, and the 10-cell grid spans 24, centred on
    // the zone: grid x 4 is 4 * 2.4 + 1.2 - 12 = -1.2 from the centre.
    const glm::vec3 focus(tiles.GetBattleFocusGridX(game.m_mapName) * 2.4f + 1.2f + zoneCentre.x - 12.0f,
                          tiles.m_baseTileHeight,
                          tiles.GetBattleFocusGridY(game.m_mapName) * 2.4f + 1.2f + zoneCentre.z - 12.0f);
    const glm::vec3 lookAt = game.m_camera->GetPointAlongForward();
    EXPECT_NEAR(glm::length(lookAt - focus), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(game.m_camera->m_position - lookAt - offset), 0.0f, 1e-3f);
    // The follow-selected-tile slot stores the new camera position.
    EXPECT_EQ(game.m_cameraModeSlots[CAMERA_MODE__FOLLOW_SELECTED_TILE].position, game.m_camera->m_position);
}

TEST_F(BattleTurn, NothingStartsAndTheComputerWaitsWhileASceneSequencePlays)
{
    SceneSequencer scene(nullptr);
    // A two-second hold; the loop below plays it out within 100 frames (2.5 s).
    scene.AddEvent(0.0f, 2.0f, 0.0f, SCENE_EVENT__HOLD);
    scene.Play();
    game.m_sceneSequencer = &scene;
    game.m_battleStarted = false;
    game.m_characterManager->m_currentCharacter = hero;
    EXPECT_EQ(Count(Run(2), "STARTING BATTLE"), 0);
    EXPECT_FALSE(game.m_battleClockRunning);
    EXPECT_FALSE(game.m_battleHudFade.visible);
    // While the scene plays the computer may not step, and neither the battle start nor the
    // placement panel and its clock happen.
    EXPECT_FALSE(game.AllowsAIStep());
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    Run(1);
    EXPECT_FALSE(game.m_placementFade.visible);
    EXPECT_FALSE(game.m_placementClockRunning);

    // Once it has played out, the battle goes on.
    for (int i = 0; i < 100 && scene.IsPlaying(); ++i) {
        scene.Update(kFrame);
    }
    game.SetGameState(GAME_STATE__BATTLE);
    EXPECT_TRUE(game.AllowsAIStep());
    // With the scene over, the battle starts on the next frame, once.
    EXPECT_EQ(Count(Run(1), "STARTING BATTLE"), 1);
    EXPECT_TRUE(game.m_battleClockRunning);
    // The sequencer lives on this test's stack, so the pointer is cleared before it is destroyed.
    game.m_sceneSequencer = nullptr;
}
