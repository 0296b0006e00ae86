// The computer's battle turn driven frame by frame through a host that records what it asks of the
// game: think delays, the cursor walk, the give-ups and the facing that ends the turn.
#include "BattleGridFixture.h"

#include "core/GameEnums.h"
#include "party/BattleAIHost.h"
#include "party/CharacterManager.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/ObjectManager.h"
#include "world/WorldEnums.h"
#include "world/TileManager.h"
#include "world/WorldObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

using gametest::BattleGridFixture;

namespace {

// Stands in for the game side of the AI. It records cursor moves, move requests, confirms and end
// turns, and keeps its own turn state for the AI to read and write. movesSucceed sets the moved
// flag that each move request returns.
struct RecordingAIHost : BattleAIHost {
    TileManager* tiles = nullptr;
    int turnState = TURN_STATE__NO_ACTION;
    bool movesSucceed = true;
    std::vector<std::pair<int, int>> cursorMoves;
    std::vector<Tile*> moves;
    std::vector<Tile*> confirmed;
    int endTurns = 0;

    bool AllowsAIStep() const override { return true; }
    int GetTurnState() const override { return turnState; }
    void SetTurnState(int state) override { turnState = state; }
    void SetActionBannerVisible(bool) override {}
    void HideTurnMenuPanels() override {}
    void HideTargetPreviewPanels() override {}
    void FocusCameraOnCurrentCharacter() override {}
    void RefreshMarkedTiles() override {}
    // Moves the real tile cursor as well, because the AI reads its next step from where the cursor
    // stands.
    void MoveCursor(int x, int y) override
    {
        cursorMoves.emplace_back(x, y);
        tiles->SetCursorGridPosition(x, y);
    }
    void MoveCharacterToTile(Player*, Tile* target, bool& moved) override
    {
        moves.push_back(target);
        moved = movesSucceed;
    }
    bool CursorActionHasTargets() override { return true; }
    // Switches to DO_ACTION as the game's own confirm does, so the AI sees the action begin.
    void ConfirmAction(Player*, Tile* target) override
    {
        confirmed.push_back(target);
        turnState = TURN_STATE__DO_ACTION;
    }
    // Counts the calls; the run helpers stop at the first one.
    void EndTurn(Player*, bool& ended) override
    {
        ++endTurns;
        ended = true;
    }
    void ShowTargetCharacterPanel(Player*) override {}
    std::vector<std::pair<int, glm::vec3>> reportedFacings;
    void SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction) override
    {
        reportedFacings.emplace_back(kobitIndex, direction);
    }
};

// A 0.025 s frame is 40 frames a second. Delays only pass on whole frames, so the timing checks
// use ranges.
constexpr float kAIFrame = 0.025f;

// The AI kobold stands at (2, 2) on team 1 and is the current character, with the cursor on it and
// the recording host hooked into the character manager. TearDown unhooks the host first, so the
// manager keeps no pointer to this member after the fixture ends.
struct BattleAI : BattleGridFixture {
    RecordingAIHost host;
    Player* ai = nullptr;

    void SetUp() override
    {
        BattleGridFixture::SetUp();
        host.tiles = game.m_tileManager;
        game.m_characterManager->m_battleAIHost = &host;
        ai = Place("kobold", 2, 2, 1);
        ai->m_aiControlled = true;
        game.m_characterManager->m_currentCharacter = ai;
        game.m_tileManager->SetCursorGridPosition(2, 2);
    }
    void TearDown() override
    {
        game.m_characterManager->m_battleAIHost = nullptr;
        BattleGridFixture::TearDown();
    }
    // Frames until the host sees the turn end (or the limit); the log of those frames.
    std::string RunUntilTurnEnds(float limit, float& elapsed)
    {
        testing::internal::CaptureStdout();
        elapsed = 0.0f;
        // Stops at the first EndTurn or at the limit; elapsed is always a whole number of 0.025 s
        // frames.
        while (host.endTurns == 0 && elapsed < limit) {
            ai->UpdateAITurn(kAIFrame);
            elapsed += kAIFrame;
        }
        return testing::internal::GetCapturedStdout();
    }
    std::string Frames(int count)
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < count; ++i) {
            ai->UpdateAITurn(kAIFrame);
        }
        return testing::internal::GetCapturedStdout();
    }
};

// Restarts one character after each match, so overlapping occurrences are counted too.
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

} // namespace

TEST_F(BattleAI, UnableToMoveOrActItTurnsToAnAxisAndEndsAfterTheHoldAndThinkDelays)
{
    ai->m_canMove = false;
    ai->m_canAct = false;
    // An off-axis facing, to show the end of the turn snaps it.
    ai->m_facing = glm::normalize(glm::vec3(0.3f, 0.0f, 1.0f));
    float elapsed = 0.0f;
    const std::string log = RunUntilTurnEnds(5.0f, elapsed);
    EXPECT_EQ(host.endTurns, 1);
    // 0.5 s first think, 0.55 s think, 0.35 s hold, each passed by whole frames.
    EXPECT_GE(elapsed, 1.4f);
    EXPECT_LE(elapsed, 1.5f);
    // With no target the facing line logs X 0 and Z 0.
    EXPECT_NE(log.find("(AI) kobold : Setting facing direction to - (X= 0, Z= 0)"), std::string::npos) << log;
    // The turn ends in MOVE_TO_TURN_CHARACTER with the facing choice cleared for the next turn.
    EXPECT_EQ(host.turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    EXPECT_FALSE(ai->m_aiDirectionChosen);
}

TEST_F(BattleAI, OpponentsOutOfReachMakeItGiveUpAfterTwoSecondsAndEndItsTurn)
{
    MoveTo(ai, 0, 0);
    Place("far", 9, 9, 0);   // 30.5 away
    // The knocked-out and invisible neighbours are skipped, so nobody lies within the maximum
    // radius of 24 that the warning logs.
    Place("gone", 1, 0, 0)->m_knockedOut = true;
    Place("unseen", 0, 1, 0)->AddStatusEffect(STATUS_EFFECT__INVISIBLE);
    float elapsed = 0.0f;
    const std::string log = RunUntilTurnEnds(10.0f, elapsed);
    EXPECT_EQ(host.endTurns, 1) << log;
    // 0.5 + 0.55 s think, 2 s stuck, 0.55 s think, 0.35 s hold.
    EXPECT_LT(elapsed, 4.2f);
    EXPECT_EQ(Count(log, "giving up moving and acting"), 1u) << log;
    EXPECT_NE(log.find("(AI) WARNING: kobold : We cannot find a closest character to attack! (max radius = 24)"),
              std::string::npos);
    EXPECT_FALSE(ai->m_canMove);
    EXPECT_FALSE(ai->m_canAct);
    EXPECT_EQ(ai->m_aiTarget, nullptr);
}

TEST_F(BattleAI, FacingTakesTheLongerAxisAndZOnADiagonal)
{
    Player* target = Place("target", 5, 5, 0);
    const struct {
        glm::vec3 offset;
        // Worked cases: (3, 1) and (-3, 1) snap to the x sign; (1, -3) snaps to the z sign; on the
        // diagonals (2, 2) and (-2, -2), where both parts are equal, z wins.
        const char* line;
    } cases[] = {
        {{3.0f, 0.0f, 1.0f}, "(X= 1, Z= 0)"},
        {{-3.0f, 0.0f, 1.0f}, "(X= -1, Z= 0)"},
        {{1.0f, 0.0f, -3.0f}, "(X= 0, Z= -1)"},
        {{2.0f, 0.0f, 2.0f}, "(X= 0, Z= 1)"},
        {{-2.0f, 0.0f, -2.0f}, "(X= 0, Z= -1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        host.endTurns = 0;
        // SET_DIRECTION with the think timer already at 1.0 makes one frame enough to choose the
        // facing.
        host.turnState = TURN_STATE__SET_DIRECTION;
        ai->m_aiDirectionChosen = false;
        ai->m_aiTarget = target;
        target->m_position = ai->m_position + c.offset;
        ai->m_aiThinkTimer = 1.0f;
        const std::string log = Frames(1);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_NEAR(ai->m_aiDirectionHold, 0.35f - kAIFrame, 1e-5f);   // the hold starts counting at once
    }
}

TEST_F(BattleAI, InAMatchTheChosenFacingIsReportedWithTheCharactersIndex)
{
    Player* target = Place("target", 5, 5, 0);
    ai->m_kobitIndex = 42;
    for (bool match : {false, true}) {
        SCOPED_TRACE(match);
        game.m_multiplayerMatch = match;
        host.reportedFacings.clear();
        host.turnState = TURN_STATE__SET_DIRECTION;
        ai->m_aiDirectionChosen = false;
        ai->m_aiTarget = target;
        // The offset (-3, 0, 1) snaps to (-1, 0, 0), which is the direction the host must receive
        // with index 42, and only in a match.
        target->m_position = ai->m_position + glm::vec3(-3.0f, 0.0f, 1.0f);
        ai->m_aiThinkTimer = 1.0f;
        Frames(1);
        if (!match) {
            EXPECT_TRUE(host.reportedFacings.empty());
            continue;
        }
        ASSERT_EQ(host.reportedFacings.size(), 1u);
        EXPECT_EQ(host.reportedFacings[0].first, 42);
        EXPECT_EQ(host.reportedFacings[0].second, glm::vec3(-1.0f, 0.0f, 0.0f));
    }
    // The match flag is game state, so it is put back for the tests that follow.
    game.m_multiplayerMatch = false;
}

TEST_F(BattleAI, WithoutAMovementTileTheSearchGrowsToTenThenItGivesUp)
{
    Player* target = Place("target", 7, 7, 0);
    // MOVEMENT with no movement tiles: each frame logs that no tile was found and widens the
    // search by one. After ten widenings the eleventh frame gives up, clears move and act, returns
    // to NO_ACTION and fades the highlights out.
    host.turnState = TURN_STATE__MOVEMENT;
    ai->m_aiTarget = target;
    ai->m_aiThinkTimer = 1.0f;
    game.m_tileManager->m_movementTiles.clear();
    game.m_tileManager->m_highlightsShown = true;
    const std::string log = Frames(11);
    EXPECT_EQ(Count(log, "No closest movement tiles to move to"), 10u);
    EXPECT_NE(log.find("Increased radius is now: 10\n"), std::string::npos) << log;
    EXPECT_NE(log.find("(AI) WARNING: kobold : m_AISearchRadiusIncreaseAmount has increased too much (10), and we "
                       "cannot find a tile. Moving on to next state.\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(ai->m_canMove);
    EXPECT_FALSE(ai->m_canAct);
    EXPECT_EQ(host.turnState, TURN_STATE__NO_ACTION);
    EXPECT_FALSE(game.m_tileManager->m_highlightsShown);   // the range highlights fade out
}

TEST_F(BattleAI, TheCursorWalksXFirstThenYACellPerStepThenTheMoveConfirms)
{
    Player* target = Place("target", 7, 7, 0);
    Tile* destination = Cell(4, 4);
    host.turnState = TURN_STATE__MOVEMENT;
    ai->m_aiTarget = target;
    ai->m_aiDestination = destination;
    // The cursor starts at (2, 3) and the destination is (4, 4): x is walked first, to (3, 3) then
    // (4, 3), then y, to (4, 4).
    ai->m_aiCursorX = 2;
    ai->m_aiCursorY = 3;
    ai->m_aiThinkTimer = 1.0f;
    game.m_tileManager->m_highlightsShown = true;
    std::vector<int> stepFrames;
    testing::internal::CaptureStdout();
    // Runs until the host gets a move request or 200 frames pass, noting each frame in which the
    // cursor stepped.
    for (int frame = 0; frame < 200 && host.moves.empty(); ++frame) {
        const size_t before = host.cursorMoves.size();
        ai->UpdateAITurn(kAIFrame);
        if (host.cursorMoves.size() > before) {
            stepFrames.push_back(frame);
        }
    }
    testing::internal::GetCapturedStdout();
    const std::vector<std::pair<int, int>> path {{3, 3}, {4, 3}, {4, 4}};
    EXPECT_EQ(host.cursorMoves, path);
    ASSERT_EQ(stepFrames.size(), 3u);
    // 0.125 s think between steps, passed by whole 0.025 s frames.
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        EXPECT_GE((stepFrames[i] - stepFrames[i - 1]) * kAIFrame, 0.125f);
        // The 0.125 s think is at least 5 frames; the upper bound allows up to 7.
        EXPECT_LE((stepFrames[i] - stepFrames[i - 1]) * kAIFrame, 0.176f);
    }
    ASSERT_EQ(host.moves.size(), 1u);
    // The move request goes to the destination, after which the highlights are off, moving is
    // spent and the state is back at NO_ACTION.
    EXPECT_EQ(host.moves[0], destination);
    EXPECT_FALSE(game.m_tileManager->m_highlightsShown);
    EXPECT_FALSE(ai->m_canMove);
    EXPECT_EQ(host.turnState, TURN_STATE__NO_ACTION);
}

TEST_F(BattleAI, ATauntedCharacterThatCannotMoveAttacksItsTaunter)
{
    // The bystander at (2, 1) is as close as the taunter at (3, 2), so the target is chosen by the
    // taunt rather than by distance.
    Player* bystander = Place("bystander", 2, 1, 0);
    Player* taunter = Place("taunter", 3, 2, 0);
    ai->m_canMove = false;
    ai->AddStatusEffect(STATUS_EFFECT__TAUNT);
    ai->m_tauntedByCharacter = taunter;
    const std::string log = Frames(40);
    EXPECT_NE(log.find("(AI) kobold : We have been taunted, so cannot move and have to attack: taunter"),
              std::string::npos)
        << log;
    EXPECT_EQ(ai->m_aiTarget, taunter);

    // With both opponents in reach the cursor goes to the taunter and the attack lands there.
    game.m_tileManager->m_attackTiles = {bystander->m_tile, taunter->m_tile};
    host.turnState = TURN_STATE__ATTACK;
    ai->m_canAct = true;
    ai->m_aiThinkTimer = 1.0f;
    game.m_tileManager->m_highlightsShown = true;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && host.confirmed.empty(); ++frame) {
        ai->UpdateAITurn(kAIFrame);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(host.confirmed.size(), 1u);
    EXPECT_EQ(host.confirmed[0], taunter->m_tile);
    EXPECT_EQ(host.turnState, TURN_STATE__DO_ACTION);
    EXPECT_FALSE(game.m_tileManager->m_highlightsShown);
}

TEST_F(BattleAI, ABlackMageDrawsItsSpellAndGivesUpActingShortOfMagic)
{
    SkillDatabase skills(nullptr);
    skills.m_guiImageLoader = &images;
    // Three Black Magic spells are registered, so the random draw picks among them.
    skills.AddCategory("BLACK_MAGIC", "Black Magic", "", 0, 0, 0, "");
    for (const char* id : {"BLIZZARD", "FIRE", "THUNDER"}) {
        skills.AddSkill("BLACK_MAGIC", id, id, 6.0f, 0, 0, true, 4, 0, 0, 0, 10, 20, false, false, false, false,
                        false, false, SKILL_ATTACK_TYPE__MAGIC, 0, 0, nullptr, "");
    }
    game.m_skillDatabase = &skills;
    ai->m_class = CHARACTER_CLASS__BLACK_MAGE;
    ai->m_canMove = false;
    const struct {
        uint32_t draw;
        const char* spell;
    } cases[] = {{24, "BLIZZARD"}, {25, "FIRE"}, {50, "THUNDER"}, {75, "BLIZZARD"}, {101 + 30, "FIRE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draw);
        // One draw per case, the one the spell choice consumes.
        script = {c.draw};
        host.turnState = TURN_STATE__NO_ACTION;
        ai->m_canAct = true;
        ai->m_selectedSkill = nullptr;
        ai->m_aiThinkTimer = 1.0f;
        ai->m_unarmedUppercut = true;   // left from blows before
        Frames(1);
        ASSERT_NE(ai->m_selectedSkill, nullptr);
        EXPECT_EQ(ai->m_selectedSkill->m_id, c.spell);
        EXPECT_EQ(ai->m_attackType, ATTACK_TYPE__MAGIC);
        EXPECT_FALSE(ai->m_unarmedUppercut);   // the attack-animation choice starts over
    }

    // Short of magic at the confirm: the warning and no action.
    Player* target = Place("target", 3, 2, 0);
    ai->m_aiTarget = target;
    ai->m_selectedSkill = skills.FindSkill("THUNDER");
    // With MP at 1 the test expects THUNDER to be refused at the confirm, logging the warning with
    // no confirm sent. The loop stops once acting is spent.
    ai->m_progress.m_mp = 1.0f;
    game.m_tileManager->m_attackTiles = {target->m_tile};
    host.turnState = TURN_STATE__ATTACK;
    ai->m_canAct = true;
    ai->m_aiThinkTimer = 1.0f;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && ai->m_canAct; ++frame) {
        ai->UpdateAITurn(kAIFrame);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("(AI) WARNING: kobold : Not enough magic left to cast spell: THUNDER"), std::string::npos)
        << log;
    EXPECT_TRUE(host.confirmed.empty());
    EXPECT_FALSE(ai->m_canAct);
    // skills is a local of this test, so the game's pointer to it is cleared.
    game.m_skillDatabase = nullptr;
}

using BattleAIInGame = BattleGridFixture;

TEST_F(BattleAIInGame, TheFrameUpdatePlaysTheTurnThroughTheGameUntilTheBattleIsDecided)
{
    // Without a recording host the game itself serves as the AI's host.
    EXPECT_EQ(game.m_characterManager->m_battleAIHost, static_cast<BattleAIHost*>(&game));
    Player* ai = Place("kobold", 2, 2, 1);
    ai->m_aiControlled = true;
    ai->m_canMove = false;
    ai->m_canAct = false;
    game.m_characterManager->m_currentCharacter = ai;
    game.m_gameState = GAME_STATE__BATTLE;
    for (const bool decided : {true, false}) {
        SCOPED_TRACE(decided);
        // With the battle lost the turn stays at NO_ACTION for all 30 frames; otherwise it goes on
        // to SET_DIRECTION. Update is used here, not UpdateAITurn, so the check covers the full
        // frame update.
        game.m_battleLost = decided;
        game.m_turnState = TURN_STATE__NO_ACTION;
        ai->m_aiThinkTimer = 0.0f;
        testing::internal::CaptureStdout();
        for (int frame = 0; frame < 30; ++frame) {
            ai->Update(kAIFrame);
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(game.m_turnState, decided ? TURN_STATE__NO_ACTION : TURN_STATE__SET_DIRECTION);
    }
}

// The game's side of the computer's confirm notes whether a skill is used and whether the plain action
// on a pickup's tile is an interaction, as the player's confirm does.
TEST_F(BattleAIInGame, TheConfirmNotesASkillAndAnInteraction)
{
    Player* ai = Place("kobold", 2, 2, 1);
    Player* target = Place("target", 3, 2, 0);
    // The chest sits on (2, 3) with that tile as its parent, making it the pickup's tile for the
    // interaction case.
    WorldObject* chest = game.m_objectManager->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, Cell(2, 3)->position,
                                                                     glm::vec3(0.0f), 0.1f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = Cell(2, 3);
    Skill spell;
    spell.m_id = "FIRE";
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_characterManager->m_currentCharacter = ai;
    const struct {
        Skill* skill;
        Tile* tile;
        bool skillNoted;
        bool interaction;
    } cases[] = {
        {&spell, target->m_tile, true, false},
        {nullptr, target->m_tile, false, false},
        {nullptr, Cell(2, 3), false, true},
        {&spell, Cell(2, 3), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.skill ? "spell on " : "plain action on ") << c.tile);
        ai->m_selectedSkill = c.skill;
        // Both flags start opposite to the expected values, so each case shows that ConfirmAction
        // writes them. A skill is noted whenever one is selected; an interaction only for the
        // plain action on the chest's tile.
        game.m_skillFromMenu = !c.skillNoted;
        game.m_interactionAction = !c.interaction;
        game.ConfirmAction(ai, c.tile);
        EXPECT_EQ(game.m_skillFromMenu, c.skillNoted);
        EXPECT_EQ(game.m_interactionAction, c.interaction);
        EXPECT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
    }
    ai->m_selectedSkill = nullptr;
    // The chest is removed and purged at the end of the test.
    game.m_objectManager->RemoveObject(chest);
    game.m_objectManager->PurgeRemovedObjects();
}

TEST_F(BattleAI, UnableToMoveItAttacksTheOpponentNextToItFromItsOwnAttackList)
{
    Player* neighbour = Place("neighbour", 2, 1, 0);
    ai->m_canMove = false;
    // The test fills no attack list here, so the confirm on the neighbour's tile must come from
    // the list the AI builds for itself.
    ai->m_aiTarget = neighbour;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 400 && host.confirmed.empty() && host.endTurns == 0; ++frame) {
        ai->UpdateAITurn(kAIFrame);
    }
    const std::string log = testing::internal::GetCapturedStdout();
    ASSERT_EQ(host.confirmed.size(), 1u) << log;
    EXPECT_EQ(host.confirmed[0], neighbour->m_tile);
}

TEST_F(BattleAI, ATargetOutsideTheAttackListEndsActingAndDismissesTheHighlights)
{
    Player* near = Place("near", 2, 1, 0);
    Player* far = Place("far", 6, 6, 0);
    // The far target at (6, 6) is left out of the attack list: the AI warns, spends its action,
    // returns to NO_ACTION and dismisses the highlights with the fade clock at 0.
    game.m_tileManager->m_attackTiles = {near->m_tile};
    game.m_tileManager->m_highlightsShown = true;
    host.turnState = TURN_STATE__ATTACK;
    ai->m_aiTarget = far;
    ai->m_aiThinkTimer = 1.0f;
    const std::string log = Frames(1);
    EXPECT_NE(log.find("(AI) WARNING: kobold : current target - far is not in the current attack list!"),
              std::string::npos)
        << log;
    EXPECT_FALSE(ai->m_canAct);
    EXPECT_EQ(host.turnState, TURN_STATE__NO_ACTION);
    EXPECT_FALSE(game.m_tileManager->m_highlightsShown);
    EXPECT_EQ(game.m_tileManager->m_highlightFadeClock, 0.0f);
}

TEST_F(BattleAI, NothingHappensWhileTheCharacterIsBusy)
{
    ai->m_canMove = false;
    ai->m_canAct = false;
    const struct {
        const char* name;
        bool keyframe;
        bool actionClock;
        bool path;
    } cases[] = {
        {"keyframe animation", true, false, false},
        {"action clock", false, true, false},
        {"following a path", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.turnState = TURN_STATE__NO_ACTION;
        ai->m_aiThinkTimer = 0.0f;
        // Each case keeps exactly one busy cause. An action timer of 0 against a duration of 0.5
        // counts as busy; 1.0 counts as done.
        ai->m_attackAnimationRunning = c.keyframe;
        ai->m_actionTimer = c.actionClock ? 0.0f : 1.0f;
        ai->m_actionDuration = 0.5f;
        ai->m_pathActive = c.path;
        Frames(60);
        // The think timer staying at 0 through 60 frames shows the AI did not advance while busy.
        EXPECT_EQ(ai->m_aiThinkTimer, 0.0f);
        EXPECT_EQ(host.turnState, TURN_STATE__NO_ACTION);
        // Once it is free the turn goes on to its end.
        const int ended = host.endTurns;
        ai->m_attackAnimationRunning = false;
        ai->m_actionTimer = 1.0f;
        ai->m_pathActive = false;
        // Once every busy cause is cleared, 80 frames are enough for exactly one EndTurn.
        Frames(80);
        EXPECT_EQ(host.endTurns, ended + 1);
    }
}
