// The requests a match sends: the senders' guards and fields, and what each battle, placement, input,
// menu and loading step of the game queues on the match connection in a match (and not outside one).
#include "BattleGridFixture.h"

#include "MatchClue.h"
#include "core/Settings.h"
#include "gui/GuiEnums.h"
#include "items/ItemManager.h"
#include "party/ActionQueue.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"
#include "world/WorldEnums.h"
#include "world/WorldObject.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using gametest::BattleGridFixture;

namespace {

constexpr float kMatchFrame = 0.025f;

// Sets the battle grid fixture up as a started multiplayer match in battle, seen by player1, so
// every sender is live unless a test turns a flag off. The game only borrows the fixture's own
// Settings through a pointer, and TearDown takes that pointer back before the base teardown runs.
struct MatchRequests : BattleGridFixture {
    Settings settings;

    void SetUp() override
    {
        // The base set-up runs first because it builds the game whose flags are set below.
        BattleGridFixture::SetUp();
        game.m_settings = &settings;
        game.m_mouseControls = false;
        game.m_username = "player1";
        game.m_multiplayerMatch = true;
        // Both match flags are needed: the guard table below shows that outside a match nothing
        // goes out, and that a match not yet started lets only the loading requests through.
        game.m_matchStarted = true;
        game.m_gameState = GAME_STATE__BATTLE;
    }
    void TearDown() override
    {
        game.m_settings = nullptr;
        BattleGridFixture::TearDown();
    }

    // What the connection holds to send, oldest first.
    std::vector<Lumex::Request> Sent() const
    {
        // Each queued request is dereferenced and copied, so the returned vector is a snapshot in
        // queue order; later sends and Forget leave it unchanged.
        std::vector<Lumex::Request> out;
        for (const auto& r : game.m_messageHandler.m_requests) {
            out.push_back(*r);
        }
        return out;
    }
    // Empties the connection's queue so that the next check counts only what the following step
    // sends; the tests call it between their steps.
    void Forget() { game.m_messageHandler.m_requests.clear(); }
    // The Make_Turn requests queued (a cursor that moves along is reported too, apart).
    std::vector<Lumex::MakeTurnRequest> Turns() const
    {
        std::vector<Lumex::MakeTurnRequest> out;
        for (const Lumex::Request& r : Sent()) {
            if (r.has_make_turn()) {
                // Only Make_Turn requests are kept, so the cursor, placement, ready, loading and
                // win requests queued around a turn do not disturb the count.
                out.push_back(r.make_turn());
            }
        }
        return out;
    }
    // The one Make_Turn request queued; fails when there is not exactly one.
    Lumex::MakeTurnRequest OnlyTurn() const
    {
        const std::vector<Lumex::MakeTurnRequest> turns = Turns();
        if (turns.size() != 1u) {
            // ADD_FAILURE does not end the test, so a default request comes back whose fields read
            // as zero or empty, and the caller's later checks fail instead of reading past the
            // vector.
            ADD_FAILURE() << turns.size() << " Make_Turn requests instead of one";
            return {};
        }
        return turns[0];
    }
    std::string Quiet(const std::function<void()>& step)
    {
        // Stdout is captured around the step so the game's log lines stay out of the test output,
        // and the loading test can count the lines the step printed; captures cannot be nested, so
        // a step must not call Quiet itself.
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(MatchRequests, GuardedSendersWaitForTheMatchAndCursorPlacementAndReadyForItsStart)
{
    // Each row gives the match, started and loading flags and how many of the six sends below are
    // queued. Outside a match nothing goes out; a match that has not started yet lets only the
    // loading progress and the loading complete through; a started match that is not loading sends
    // everything except the progress.
    const struct {
        bool match, started, loading;
        size_t sent;   // of the six calls below
    } cases[] = {
        {false, true, true, 0},
        {true, false, true, 2},   // the loading progress and complete only
        {true, true, false, 5},   // all but the progress
        {true, true, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.match << c.started << c.loading);
        Forget();
        game.m_multiplayerMatch = c.match;
        game.m_matchStarted = c.started;
        game.m_matchLoading = c.loading;
        // Cleared for every row because the loading complete goes out only once; a row that sent
        // it would otherwise stop the next row from sending it.
        game.m_loadingCompleteSent = false;
        Quiet([&] {
            game.SendCursorPosition(2, 3);
            // The last argument picks the request: true sends a placement and false sends a
            // removal, as the next test's fields show.
            game.SendPlaceOrRemoveCharacter(2, 3, 7, true);
            game.SendPlaceOrRemoveCharacter(2, 3, 7, false);
            game.SendReadyToPlay();
            game.SendLoadingProgress();
            game.SendLoadingComplete();
        });
        EXPECT_EQ(Sent().size(), c.sent);
    }
}

TEST_F(MatchRequests, RequestsAreNumberedAndCarryTheUserNameAndTheirFields)
{
    // With m_readyToPlay set, the ready request is expected to carry true.
    game.m_readyToPlay = true;
    game.SendPlaceOrRemoveCharacter(4, 5, 103, true);
    game.SendPlaceOrRemoveCharacter(4, 5, 103, false);
    game.SendReadyToPlay();
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) {
        // The ids count up from 1 in send order; this relies on the fresh game gtest builds for
        // each test, so none were used before.
        EXPECT_EQ(sent[i].request_id(), i + 1);
        EXPECT_EQ(sent[i].user_id(), "player1");
    }
    EXPECT_EQ(sent[0].place_characters().characterindex(), 103);
    EXPECT_EQ(sent[0].place_characters().position().x(), 4);
    EXPECT_EQ(sent[0].place_characters().position().y(), 5);
    EXPECT_EQ(sent[1].remove_character().characterindex(), 103);
    EXPECT_EQ(sent[1].remove_character().position().y(), 5);
    EXPECT_TRUE(sent[2].ready_to_play().ready());
}

TEST_F(MatchRequests, TheTileManagersCursorReportsEvenTheCornerWithItsPosition)
{
    TileManager& tiles = *game.m_tileManager;
    // The cooldown is zeroed before each move so that both moves are reported, and exactly two
    // requests are expected.
    tiles.m_cursorSendCooldown = 0.0f;
    tiles.SetCursorGridPosition(3, 2);
    tiles.m_cursorSendCooldown = 0.0f;
    tiles.SetCursorGridPosition(0, 0);
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].move_cursor().position().x(), 3);
    EXPECT_EQ(sent[0].move_cursor().position().y(), 2);
    ASSERT_TRUE(sent[1].has_move_cursor());
    // At (0, 0) both coordinates are zero, yet the position sub-message must still be set, so the
    // receiver can tell the corner apart from a cursor with no position.
    EXPECT_TRUE(sent[1].move_cursor().has_position());   // present, though empty on the wire
    EXPECT_EQ(sent[1].move_cursor().position().x(), 0);
}

TEST_F(MatchRequests, TheReadyButtonSendsItsToggleTrueThenFalse)
{
    // Placement with time left and every character placed, three of three, is the state in which
    // the ready button acts. The first press sends ready true and the second sends false.
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementTimeLeft = 30.0f;
    game.m_placementCount = 3;
    game.m_placedCount = 3;
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
    // Not every character placed: the button does nothing.
    game.m_placedCount = 2;
    // With two of three placed, the third press must queue nothing, so exactly two requests are
    // expected.
    game.RunGuiButtonAction(GUI_BUTTON_ACTION__CHARACTER_PLACEMENT_READY);
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].ready_to_play().ready());
    EXPECT_FALSE(sent[1].ready_to_play().ready());
}

TEST_F(MatchRequests, LoadingProgressFollowsTheRosterAndLoadingCompleteComesOnceTheFrameAfterTheLast)
{
    // Loading happens before the match starts; the guard table shows that the loading requests
    // still go out in that case.
    game.m_matchStarted = false;
    game.m_gameState = GAME_STATE__NO_STATE;
    Lumex::Notification team;
    for (int side : {0, 1}) {
        Lumex::InitMultiplayerKobitTeam* t = team.mutable_multiplayer_team();
        // The same notification is reused for both sides, so it is cleared first to keep the first
        // team's three characters out of the second team's message.
        t->Clear();
        t->set_team_id(side);
        for (int i = 0; i < 3; ++i) {
            Lumex::Character* c = t->add_characters();
            c->set_kobitindex(100 * (side + 1) + i);
            c->set_kobitclass(1);
        }
        game.DispatchMatchNotification(team);
    }
    // Two teams of three announced: the total to load is 6, and all six wait in the pending roster
    // until the character manager makes them over the following frames.
    ASSERT_EQ(game.m_matchLoadTotal, 6);
    ASSERT_EQ(game.m_characterManager->GetPendingRosterCount(), 6);

    // The frame loop's order: the REST pass (with the loading check), then the characters' update.
    int lastCreated = -1;
    bool sawThird = false;
    std::vector<int> completeFrames;
    std::string out;
    // At 0.025 s a frame, 60 frames cover 1.5 s. Each frame runs the REST pass, which holds the
    // loading check, before the update that creates characters, so the check always sees the
    // roster as the previous frame left it.
    for (int frame = 0; frame < 60; ++frame) {
        const size_t before = Sent().size();
        out += Quiet([&] {
            game.ProcessOnlineResponses();
            game.m_characterManager->Update(kMatchFrame);
        });
        const std::vector<Lumex::Request> sent = Sent();
        for (size_t i = before; i < sent.size(); ++i) {
            if (sent[i].has_loadingcomplete()) {
                completeFrames.push_back(frame);
            }
        }
        if (lastCreated < 0 && game.m_characterManager->GetPendingRosterCount() == 0) {
            lastCreated = frame;
        }
        // With 4 of 6 still pending, 2 have been made, so the progress sent that frame must be 2 /
        // 6 = 0.33333.
        if (!sawThird && game.m_characterManager->GetPendingRosterCount() == 4) {
            // The frame the second character was made: 6 announced, 4 pending.
            sawThird = true;
            ASSERT_GT(sent.size(), before);
            ASSERT_TRUE(sent.back().has_loadingprogress());
            EXPECT_NEAR(sent.back().loadingprogress().loading_progress(), 0.33333f, 1e-5f);
        }
    }
    ASSERT_GE(lastCreated, 0);
    EXPECT_TRUE(sawThird);
    // The frame that empties the pending roster does so in Update, after that frame's check has
    // already run, so the complete must go out exactly one frame later, on lastCreated + 1, and
    // only once.
    EXPECT_EQ(completeFrames, std::vector<int> {lastCreated + 1});
    size_t completeLines = 0;
    // Counts every occurrence by searching again from one past the last match, so a second
    // complete line would also be found.
    for (size_t at = out.find("SENDING LOADING COMPLETE\n"); at != std::string::npos;
         at = out.find("SENDING LOADING COMPLETE\n", at + 1)) {
        ++completeLines;
    }
    EXPECT_EQ(completeLines, 1u);
    // Each progress line comes before its request; the last progress was 1.
    const size_t lastProgress = out.rfind("SENDING LOADING PROGRESS\n");
    EXPECT_LT(lastProgress, out.find("SENDING LOADING COMPLETE\n"));
    float last = 0.0f;
    for (const Lumex::Request& r : Sent()) {
        if (r.has_loadingprogress()) {
            last = r.loadingprogress().loading_progress();
        }
    }
    // The last progress sent is 6 / 6 = 1, before the complete.
    EXPECT_FLOAT_EQ(last, 1.0f);
    // Empties both rosters before the fixture's teardown.
    game.m_characterManager->ClearPartyRoster();
    game.m_characterManager->ClearOpponentRoster();
}

TEST_F(MatchRequests, NothingAnnouncedReportsTheLoadingAsDone)
{
    game.m_matchLoading = true;
    game.m_matchLoadTotal = 0;
    // With a total of zero, the progress is reported as 1.0, as if loading were done, instead of a
    // count over an empty total.
    Quiet([&] { game.SendLoadingProgress(); });
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FLOAT_EQ(sent[0].loadingprogress().loading_progress(), 1.0f);
}

TEST_F(MatchRequests, TheEndOfATurnOnlyAsksTheServerUnlessItIsTheNotificationsOwn)
{
    Player* hero = Place("hero", 2, 2, 0);
    hero->m_kobitIndex = 101;
    Place("foe", 5, 5, 1);
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_turnScore = 40;
    bool ended = false;
    // This call only asks the server: ended is set, yet the turn score stays 40 and the current
    // character does not change. The request carries the hero's kobit index and ReduceTimer.
    Quiet([&] { game.EndTurn(hero, ended, false, true); });
    EXPECT_TRUE(ended);
    EXPECT_EQ(hero->m_turnScore, 40);   // nothing changed locally
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, hero);
    const Lumex::MakeTurnRequest turn = OnlyTurn();
    EXPECT_EQ(turn.characterindex(), 101);
    EXPECT_TRUE(turn.endturn().reducetimer());

    Forget();
    // With the flags swapped, as when the end comes from the server's own notification, nothing is
    // sent and the turn actually passes to another character.
    Quiet([&] { game.EndTurn(hero, ended, true, false); });
    EXPECT_TRUE(Turns().empty());
    EXPECT_NE(game.m_characterManager->m_currentCharacter, hero);

    // The turn clock running out asks with ReduceTimer.
    Forget();
    game.m_characterManager->m_currentCharacter = hero;
    // Game mode, menu select, no turn time left, no auto-end delay and no world hold: the
    // conditions under which one UpdateTimers call is expected to end the turn on the server with
    // ReduceTimer.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_turnState = TURN_STATE__MENU_SELECT;
    game.m_turnTimeLeft = 0.0f;
    game.m_autoEndTurnDelay = 0.0f;
    game.m_worldHold.active = false;
    Quiet([&] { game.UpdateTimers(kMatchFrame); });
    EXPECT_TRUE(OnlyTurn().endturn().reducetimer());
}

TEST_F(MatchRequests, AttacksAndSkillsReportTheirRollsButAReplayReportsNothing)
{
    Player* hero = Place("hero", 3, 3, 0);
    hero->m_kobitIndex = 101;
    Player* foe = Place("foe", 4, 3, 1);
    // The fixture's scripted random draws; a 0 is read as a hit.
    script = {0u};   // a hit
    bool done = false;
    const std::string out = Quiet([&] { game.ResolveAttack(hero, Cell(4, 3), done, false, false); });
    ASSERT_TRUE(done);
    ASSERT_TRUE(foe->m_pendingResult);
    Lumex::MakeTurnRequest turn = OnlyTurn();
    EXPECT_EQ(turn.characterindex(), 101);
    const Lumex::AttackRequest& attack = turn.action().attack();
    EXPECT_EQ(attack.target_position().x(), 4);
    EXPECT_EQ(attack.target_position().y(), 3);
    // The pending change is negative for damage, so its negation is the damage reported.
    EXPECT_EQ(attack.damagedone(), static_cast<int32_t>(-foe->m_pendingChange));
    EXPECT_FLOAT_EQ(attack.hitchance(), hero->CalculateHitChance(foe));
    EXPECT_TRUE(attack.hitoverride());
    // With no skill and no weapon, both effect overrides are reported as landed.
    EXPECT_TRUE(attack.spellprocoverride());    // no skill: the spell effect always lands
    EXPECT_TRUE(attack.weaponprocoverride());   // no weapon: the weapon effect too

    // The damage is cut to a whole number after a resistance of a third.
    Forget();
    ClearResult(foe);
    hero->m_progress.m_baseAttackLow = hero->m_progress.m_baseAttackHigh = 7;
    // Four draws in order: the damage, the hit, a draw of 0xFFFFFFFF that makes the spell effect
    // miss, and a weapon effect that lands, which matches the false spell override and true weapon
    // override expected below.
    script = {0u, 0u, 0xFFFFFFFFu, 0u};   // the damage, a hit, a missed spell effect, a weapon effect
    Skill fire;
    fire.m_id = "FIRE_1";
    fire.m_element = ELEMENTAL_TYPE__FIRE;
    fire.m_harmful = true;
    fire.m_effectChance = 50.0f;
    fire.m_hitChance = 100.0f;
    fire.m_damageMultiplier = 1.0f;
    hero->m_selectedSkill = &fire;
    // The worn body piece gives 33 percent fire resistance, which leaves a fraction of the 7-point
    // base, so the reported damage is checked to be the value truncated toward zero, as 4.69 would
    // become 4.
    Wear(foe, EQUIPMENT_TYPE__EQUIP_BODY, WEAPON_CLASS__BARE_HANDS, 0)->elementalBonus[ELEMENTAL_TYPE__FIRE] = 33.0f;
    Quiet([&] { game.ResolveAttack(hero, Cell(4, 3), done, false, false); });
    turn = OnlyTurn();
    const Lumex::UseClassSkillRequest& skill = turn.action().use_class_skill();
    EXPECT_EQ(skill.skill_used(), "FIRE_1");
    const float dealt = -foe->m_pendingChange;
    ASSERT_GT(dealt, 1.0f);
    ASSERT_NE(dealt, std::floor(dealt));   // two thirds of a whole number: a fraction
    EXPECT_EQ(skill.damagedone(), static_cast<int32_t>(dealt));
    EXPECT_TRUE(skill.hitoverride());
    EXPECT_FALSE(skill.spellprocoverride());
    EXPECT_TRUE(skill.weaponprocoverride());

    // A skill that carries its user onto an empty tile: a sure hit without damage.
    Forget();
    SkillEffect jump;
    // A skill that moves its user, aimed at an empty cell: the request still names the skill, with
    // 0 damage, a hit chance of 100 and all three overrides set.
    jump.m_movesUserToTarget = true;
    Skill leap;
    leap.m_id = "LEAP";
    leap.m_effect = &jump;
    hero->m_selectedSkill = &leap;
    Quiet([&] { game.ResolveAttack(hero, Cell(6, 6), done, false, false); });
    turn = OnlyTurn();
    EXPECT_EQ(turn.action().use_class_skill().skill_used(), "LEAP");
    EXPECT_EQ(turn.action().use_class_skill().damagedone(), 0);
    EXPECT_FLOAT_EQ(turn.action().use_class_skill().hitchance(), 100.0f);
    EXPECT_TRUE(turn.action().use_class_skill().hitoverride() && turn.action().use_class_skill().spellprocoverride() &&
                turn.action().use_class_skill().weaponprocoverride());

    // A replay, or a battle outside a match, reports nothing.
    Forget();
    hero->m_selectedSkill = nullptr;
    ClearResult(foe);
    // The last argument marks a replay, which sends nothing. The next call turns the match off,
    // which also sends nothing, so the queue stays empty across both.
    Quiet([&] { game.ResolveAttack(hero, Cell(4, 3), done, false, true); });
    game.m_multiplayerMatch = false;
    ClearResult(foe);
    Quiet([&] { game.ResolveAttack(hero, Cell(4, 3), done, false, false); });
    EXPECT_TRUE(Sent().empty());
    (void)out;
}

TEST_F(MatchRequests, ActionsOnTheGridReportChestsChargedSkillsMovesAndTheWin)
{
    Player* hero = Place("hero", 3, 3, 0);
    hero->m_kobitIndex = 101;
    hero->m_attackType = ATTACK_TYPE__MELEE;
    Player* foe = Place("foe", 6, 6, 1);
    game.m_characterManager->m_currentCharacter = hero;

    // A chest next to the actor opens as a sure hit without damage.
    WorldObject* chest = game.m_objectManager->CreateCatalogueObject(OBJECT_KIND__CHEST, 0, Cell(4, 3)->position,
                                                                     glm::vec3(0.0f), 0.1f, 0, true);
    chest->hasParentTile = true;
    chest->parentTile = Cell(4, 3);
    game.m_tileManager->m_attackTiles = {Cell(4, 3)};
    bool done = false;
    Quiet([&] { game.DoAction(hero, Cell(4, 3), done, false); });
    ASSERT_TRUE(done);
    Lumex::MakeTurnRequest turn = OnlyTurn();
    const Lumex::AttackRequest& opening = turn.action().attack();
    EXPECT_EQ(turn.characterindex(), 101);
    EXPECT_EQ(opening.target_position().x(), 4);
    EXPECT_EQ(opening.damagedone(), 0);
    EXPECT_FLOAT_EQ(opening.hitchance(), 100.0f);
    EXPECT_TRUE(opening.hitoverride());
    // The chest opening reports its spell effect as not landed and its weapon effect as landed,
    // unlike the bare attack, which reports both as landed.
    EXPECT_FALSE(opening.spellprocoverride());
    EXPECT_TRUE(opening.weaponprocoverride());
    game.m_objectManager->RemoveObject(chest);
    game.m_objectManager->PurgeRemovedObjects();

    // A charged skill: its cell, id, queue score and whether it follows the character there.
    Forget();
    Skill meteor;
    meteor.m_id = "METEOR";
    meteor.m_chargeTurns = 2;
    hero->m_selectedSkill = &meteor;
    // False means the charge follows whoever stands on the target tile, so followcharacter must be
    // true.
    game.m_chargedTargetChoice = false;   // follow whoever stands on the tile
    foe->m_turnScore = 30;
    Quiet([&] { game.DoAction(hero, Cell(6, 6), done, false); });
    turn = OnlyTurn();
    const Lumex::ChargeSkillRequest& charge = turn.action().chargeskill();
    EXPECT_EQ(charge.target_position().x(), 6);
    EXPECT_EQ(charge.target_position().y(), 6);
    EXPECT_EQ(charge.skill_used(), "METEOR");
    // The queue score expected is the foe's 30 plus 9 minus 20, which is 19.
    EXPECT_EQ(charge.turnscore(), 30 + 9 - 20);
    EXPECT_TRUE(charge.followcharacter());
    hero->m_selectedSkill = nullptr;
    // The queued charge and the hero's charging state are cleared so that the move below starts
    // from a character that is not charging.
    game.m_actionQueue->Clear();
    hero->m_pendingChargedAction = false;
    hero->m_chargingAction = nullptr;

    // A move starts locally and goes out with its target cell.
    Forget();
    // (3, 4) is made the only movement tile, so the move is allowed and goes out with that cell as
    // its target.
    game.m_tileManager->m_movementTiles = {Cell(3, 4)};
    bool moved = false;
    Quiet([&] { game.MoveCharacterToTile(hero, Cell(3, 4), moved); });
    ASSERT_TRUE(moved);
    turn = OnlyTurn();
    EXPECT_EQ(turn.move().target_position().x(), 3);
    EXPECT_EQ(turn.move().target_position().y(), 4);

    // The last enemy down: the win, once, with the side and the clue's answer.
    Forget();
    foe->m_knockedOut = true;
    // The second team's win reports team_id 2, and its answer is computed from the clue 4711 by
    // the same function the game uses.
    game.m_secondTeam = true;
    game.m_randomNumberClue = 4711;
    Quiet([&] {
        game.CheckWinConditions();
        // Called twice on an unchanged board, the win must still be queued only once.
        game.CheckWinConditions();
    });
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].win().team_id(), 2);
    EXPECT_EQ(sent[0].win().randomnumberanswer(), Networking::RandomNumberAnswer(4711));
}

TEST_F(MatchRequests, OnlyTheOwnChargedActionReportsItsCompletionWithIndexZeroAndTest)
{
    Player* hero = Place("hero", 1, 1, 0);
    hero->m_kobitIndex = 101;
    Player* foe = Place("foe", 4, 4, 1);
    foe->m_kobitIndex = 10201;
    game.m_characterManager->m_currentCharacter = foe;
    // Sixty-four zero draws, each read as a hit, are enough for the blows of both passes.
    script.assign(64, 0u);
    for (bool remote : {false, true}) {
        SCOPED_TRACE(remote);
        Forget();
        Player* actor = remote ? foe : hero;
        Player* target = remote ? hero : foe;
        // Each pass swaps the actor and the target. The current character is set to the other
        // side, and the action's last flag says whether the charge is the opponent's.
        game.m_characterManager->m_currentCharacter = remote ? hero : foe;
        game.m_tileManager->m_attackTiles = {target->m_tile};
        QueuedAction* action =
            game.m_actionQueue->AddAction(100, actor, actor, target->m_tile, nullptr, nullptr, false, remote);
        game.StartChargedAction(*action);
        // For the remote pass, the opponent's charge is marked as already completed.
        game.m_opponentChargeCompleted = remote;
        std::string out;
        // Up to 300 frames, which is 7.5 s, for the charge to leave the charged-attack state; the
        // assert after the loop fails the pass if it never does.
        for (int frame = 0; frame < 300 && game.m_turnState == TURN_STATE__CHARGED_ATTACK; ++frame) {
            out += Quiet([&] {
                game.UpdateBattleTurn(kMatchFrame);
                game.m_characterManager->Update(kMatchFrame);
            });
        }
        ASSERT_NE(game.m_turnState, TURN_STATE__CHARGED_ATTACK);
        const std::vector<Lumex::Request> sent = Sent();
        const auto completion = std::find_if(sent.begin(), sent.end(), [](const Lumex::Request& r) {
            return r.has_make_turn() && r.make_turn().action().has_chargeskillcompleted();
        });
        if (remote) {
            EXPECT_EQ(completion, sent.end());
            continue;
        }
        ASSERT_NE(completion, sent.end());
        // The completion carries character index 0 and the skill id TEST, even though the action
        // was queued with no skill.
        EXPECT_EQ(completion->make_turn().characterindex(), 0);
        EXPECT_EQ(completion->make_turn().action().chargeskillcompleted().skill_used(), "TEST");
        // After the blow's report.
        const auto blow = std::find_if(sent.begin(), sent.end(), [](const Lumex::Request& r) {
            return r.has_make_turn() && r.make_turn().action().has_attack();
        });
        // The completion is expected after the report of the blow it delivered.
        EXPECT_LT(blow, completion);
    }
}

TEST_F(MatchRequests, PlacementsRemovalsAndTheTimeOutsReadyGoOut)
{
    TileManager& tiles = *game.m_tileManager;
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_gameMode = GAME_MODE__GAME;
    for (int x = 0; x < 3; ++x) {
        // Three start tiles on row 0 for team 1, one for each of the three waiting roster members
        // with kobit indices 101 to 103.
        tiles.AddPlacementTile(Cell(x, 0), 1);
    }
    game.m_placementCount = 3;
    CharacterManager& manager = *game.m_characterManager;
    for (int i = 0; i < 3; ++i) {
        Player* member = AddRosterMember("member" + std::to_string(i));
        member->m_kobitIndex = 101 + i;
        manager.AddPlacementCharacter(member);
    }
    tiles.SetCursorGridPosition(1, 0);
    Forget();
    // With the cursor on (1, 0), the first waiting member, 101, is placed there and reported.
    Quiet([&] { game.PlaceCharacterOnTile(); });
    std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].place_characters().characterindex(), 101);
    EXPECT_EQ(sent[0].place_characters().position().x(), 1);

    // The cancel control takes it back.
    Forget();
    game.m_cancelPressed = true;
    // Cancel during placement takes back that placement, and the removal names the same index and
    // cell.
    Quiet([&] { game.HandleCancel(0.0f); });
    sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].remove_character().characterindex(), 101);
    EXPECT_EQ(sent[0].remove_character().position().x(), 1);
    EXPECT_EQ(sent[0].remove_character().position().y(), 0);

    // The placement clock runs out: every waiting character onto a free start tile, then ready once.
    Forget();
    // With no placement time left, all three members wait again after the removal. Two timer
    // updates are expected to produce three placements and a single ready, so four requests in
    // all.
    game.m_placementTimeLeft = 0.0f;
    game.m_worldHold.active = false;
    Quiet([&] {
        game.UpdateTimers(kMatchFrame);
        game.UpdateTimers(kMatchFrame);
    });
    sent = Sent();
    ASSERT_EQ(sent.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(sent[static_cast<size_t>(i)].has_place_characters()) << i;
    }
    EXPECT_TRUE(sent[3].ready_to_play().ready());
    // Clears the placements made here before teardown.
    game.m_placedCharacters.clear();
}

TEST_F(MatchRequests, FacingsChosenByKeysMouseAndTheAttackGoOut)
{
    Player* hero = Place("hero", 3, 3, 0);
    hero->m_kobitIndex = 101;
    Player* foe = Place("foe", 4, 3, 1);
    game.m_characterManager->m_currentCharacter = hero;
    game.m_gameMode = GAME_MODE__GAME;

    // Keys: the step of the held arrow.
    game.m_turnState = TURN_STATE__SET_DIRECTION;
    // Holding right in the set-direction state sends one facing: a unit step along x or z, with no
    // y.
    game.m_navRight = true;
    Quiet([&] { game.StepBattleCursor(); });
    game.m_navRight = false;
    Lumex::MakeTurnRequest turn = OnlyTurn();
    EXPECT_EQ(turn.characterindex(), 101);
    const glm::vec3 keyed(turn.setdirection().direction().x(), turn.setdirection().direction().y(),
                          turn.setdirection().direction().z());
    EXPECT_EQ(std::abs(keyed.x) + std::abs(keyed.z), 1.0f);
    EXPECT_EQ(keyed.y, 0.0f);

    // Mouse: a ray straight down onto the box in front of +x.
    Forget();
    game.m_pickedDirection = 0;
    // A ray starting 1.2 units along +x and 10 above the hero, pointing straight down, lands in
    // the +x box, so the facing sent is (1, 0, 0).
    game.m_pickRayOrigin = hero->m_position + glm::vec3(1.2f, 10.0f, 0.0f);
    game.m_pickRayDirection = glm::vec3(0.0f, -1.0f, 0.0f);
    Quiet([&] { game.PickFacingDirection(*hero); });
    turn = OnlyTurn();
    EXPECT_FLOAT_EQ(turn.setdirection().direction().x(), 1.0f);
    EXPECT_FLOAT_EQ(turn.setdirection().direction().z(), 0.0f);

    // An attack confirmed by keys turns the attacker toward its target first.
    Forget();
    hero->m_actionTimer = hero->m_actionDuration = 0.0f;
    game.m_turnState = TURN_STATE__ATTACK;
    game.m_tileManager->m_attackTiles = {Cell(4, 3)};
    game.m_camera->m_moveActive = false;
    game.m_zoomTween.active = false;
    game.m_tileManager->SetCursorGridPosition(4, 3);
    // Forgotten again after the cursor move, so only what the confirm sends is counted.
    Forget();
    game.m_confirmPressed = true;
    game.m_confirmArmed = true;
    // The confirm moves the turn to DO_ACTION and first turns the hero toward the target; the
    // facing sent is the vector from the hero to the foe's tile, without normalising.
    Quiet([&] { game.ConfirmSelection(0.0); });
    ASSERT_EQ(game.m_turnState, TURN_STATE__DO_ACTION);
    turn = OnlyTurn();
    const glm::vec3 toward = foe->m_tile->position - hero->m_position;
    EXPECT_NEAR(turn.setdirection().direction().x(), toward.x, 1e-4f);
    EXPECT_NEAR(turn.setdirection().direction().z(), toward.z, 1e-4f);
}

TEST_F(MatchRequests, DefendEquipAndTheDebugHitsGoOut)
{
    Player* hero = Place("hero", 3, 3, 0);
    hero->m_kobitIndex = 101;
    Player* foeA = Place("x", 5, 5, 1);
    Player* foeB = Place("y", 6, 5, 1);
    game.m_characterManager->m_currentCharacter = hero;
    game.m_gameMode = GAME_MODE__GAME;

    Quiet([&] { game.ActionMenuDefend(); });
    Lumex::MakeTurnRequest turn = OnlyTurn();
    EXPECT_EQ(turn.characterindex(), 101);
    // Defend reports the defender's own cell, (3, 3), as its target.
    EXPECT_EQ(turn.action().defend().target_position().x(), 3);
    EXPECT_EQ(turn.action().defend().target_position().y(), 3);

    // Unequipping sends the slot with an empty id.
    Forget();
    Wear(hero, EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__BARE_HANDS, 0);
    game.m_selectedEquipSlot = EQUIPMENT_TYPE__EQUIP_HEAD;
    game.m_equipListKind = WEAPON_CLASS__ARMOR;   // the head slot's list, as picking the slot sets it
    game.m_menuCursor = 0;
    game.m_listScrollOffset = 0;
    // Row 0 of the head slot's armour list is the empty row, so selecting it sends an equip
    // request for that slot with an empty item id.
    ASSERT_EQ(game.GetEquipmentChangeItem(*hero, 0), nullptr);   // the empty row
    Quiet([&] { game.EquipmentChangeSelectEquipment(); });
    turn = OnlyTurn();
    EXPECT_EQ(turn.equip().equip_slot_id(), EQUIPMENT_TYPE__EQUIP_HEAD);
    EXPECT_EQ(turn.equip().equip_item(), "");

    // A refused item (its one copy worn by another) changes nothing and sends nothing.
    Forget();
    ItemManager& items = *game.m_itemManager;
    items.ClearInventory();
    items.AddEquipmentDefinition(EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__ARMOR, ARMOR_CLASS__ANY, "Test Cap", "",
                                 "TEST_CAP", "", 0, 0.0f);
    // A single copy of TEST_CAP is worn by another character, yet it still shows as row 0 for the
    // hero. Selecting it leaves the hero's head slot empty and sends no Make_Turn.
    Equipment* cap = items.AddToInventory("TEST_CAP", 1);
    Player* wearer = Place("wearer", 1, 6, 0);
    Quiet([&] { wearer->Equip(EQUIPMENT_TYPE__EQUIP_HEAD, cap, true); });
    ASSERT_EQ(wearer->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], cap);
    ASSERT_EQ(game.GetEquipmentChangeItem(*hero, 0), cap);
    Quiet([&] { game.EquipmentChangeSelectEquipment(); });
    EXPECT_EQ(hero->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], nullptr);
    EXPECT_TRUE(Turns().empty());

    // The debug hits on every enemy: a sure 500 from the current character each.
    Forget();
    Quiet([&] { game.RunDebugMenuEntry(1); });
    const std::vector<Lumex::Request> sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    const Player* foes[2] = {foeA, foeB};
    for (size_t i = 0; i < 2; ++i) {
        const Lumex::AttackRequest& hit = sent[i].make_turn().action().attack();
        EXPECT_EQ(sent[i].make_turn().characterindex(), 101);
        // The node index runs row by row, so x is the node modulo the grid width; the foe at (5,
        // 5) gives x = 5.
        EXPECT_EQ(hit.target_position().x(), foes[i]->m_currentNode % game.m_tileManager->m_gridTilesX);
        EXPECT_EQ(hit.damagedone(), 500);
        EXPECT_TRUE(hit.hitoverride() && hit.spellprocoverride() && hit.weaponprocoverride());
    }
}

TEST_F(MatchRequests, AWonMatchsKnownRewardIdsAreOwnedBackInTheMainMenu)
{
    ItemManager& items = *game.m_itemManager;
    const std::string known = "ONE_HANDED_SWORD_COMMON_IRON_SWORD";
    ASSERT_NE(items.FindEquipmentById(known), nullptr);
    // Sums the quantities of every inventory entry that has the given id, so the count stays right
    // even when the item is split across several entries.
    auto owned = [&](const std::string& id) {
        int n = 0;
        for (const Equipment* e : items.m_inventory) {
            n += e->equipmentId == id ? e->quantity : 0;
        }
        return n;
    };
    const int before = owned(known);
    game.m_battleWon = true;
    const std::vector<std::string> ids = {known, "NO_SUCH_ITEM"};
    // The rewards are given to the inventory only on the return to the main menu. The known id
    // gains one copy, the unknown id gives nothing, and the game ends up in the front-end mode.
    Quiet([&] { game.ShowMatchVictory(12.5f, 2, &ids); });
    Quiet([&] { game.ReturnToMainMenuAfterBattle(); });
    EXPECT_EQ(owned(known), before + 1);
    EXPECT_EQ(owned("NO_SUCH_ITEM"), 0);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__FRONT_END);
}

TEST_F(MatchRequests, DebugEntryOneSendsSureHitsOfFullChanceForEveryEnemy)
{
    Player* hero = Place("hero", 1, 1, 0);
    hero->m_kobitIndex = 101;
    // A base hit chance of 40 keeps the hero's own chance below 100, so a reported 100 can only
    // come from the debug hit itself.
    hero->m_progress.m_baseHitChance = 40.0f;   // the hero's own chance is far from sure
    Player* near = Place("near", 2, 1, 1);
    Player* far = Place("far", 6, 5, 1);
    game.m_characterManager->m_currentCharacter = hero;
    ASSERT_LT(hero->CalculateHitChance(near), 100.0f);
    Forget();
    Quiet([&] { game.RunDebugMenuEntry(1); });
    const std::vector<Lumex::MakeTurnRequest> turns = Turns();
    ASSERT_EQ(turns.size(), 2u);
    // The foes are expected in placement order, near at (2, 1) and then far at (6, 5).
    const int cells[2][2] = {{2, 1}, {6, 5}};
    for (size_t i = 0; i < turns.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(turns[i].action().has_attack());
        const Lumex::AttackRequest& attack = turns[i].action().attack();
        EXPECT_EQ(turns[i].characterindex(), 101);
        EXPECT_EQ(attack.target_position().x(), cells[i][0]);
        EXPECT_EQ(attack.target_position().y(), cells[i][1]);
        EXPECT_EQ(attack.damagedone(), 500);
        EXPECT_FLOAT_EQ(attack.hitchance(), 100.0f);
        EXPECT_TRUE(attack.hitoverride());
        EXPECT_TRUE(attack.spellprocoverride());
        EXPECT_TRUE(attack.weaponprocoverride());
    }
    // The distant foe also gets a pending result, so the debug hit reaches every enemy, however
    // far it stands.
    EXPECT_TRUE(far->m_pendingResult);
}
