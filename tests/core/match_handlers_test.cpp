// The match's notifications as the game plays them: the set-up (side, teams, the battle map, the
// opponent's cursor, placements and readiness), the opponent's replayed battle actions, the end of a
// turn on both clients, the end of the match, and the wait of a battle notification behind a replay.
#include "BattleGridFixture.h"
#include "Networking/LogCapture.h"

#include "gui/PanelFade.h"
#include "party/ActionQueue.h"
#include "render/DebugGeometry.h"
#include "render/Renderer.h"
#include "scene/SceneSequencer.h"
#include "skills/Skill.h"
#include "skills/SkillDatabase.h"
#include "skills/SkillEnums.h"
#include "world/MapInfoFile.h"

#include "notifications.pb.h"
#include "requests.pb.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using gametest::BattleGridFixture;

namespace {

// Length in seconds of one simulated frame in the polling loop; 200 frames of it cover five
// seconds of replay.
constexpr float kHandlerFrame = 0.025f;

// Battle-grid fixture set up as a started multiplayer battle with "player1" as the local user, so
// notifications carrying "player2" count as the opponent's and those carrying "player1" as the
// player's own echo.
struct MatchHandlers : BattleGridFixture {
    void SetUp() override
    {
        BattleGridFixture::SetUp();
        game.m_username = "player1";
        game.m_multiplayerMatch = true;
        game.m_matchStarted = true;
        game.m_gameState = GAME_STATE__BATTLE;
        // The skill database is created here and deleted in TearDown; the attack, skill and team
        // handlers look skills and items up in it.
        game.m_skillDatabase = new SkillDatabase(nullptr);
        // Build prints while it loads, so its output is captured and dropped.
        Quiet([&] { game.m_skillDatabase->Build(); });
    }
    void TearDown() override
    {
        // Deleted and nulled before the base teardown so the game object is left holding no
        // pointer to the freed database.
        delete game.m_skillDatabase;
        game.m_skillDatabase = nullptr;
        BattleGridFixture::TearDown();
    }

    // One notification through the game's dispatch; what it printed.
    std::string Deliver(const Lumex::Notification& n)
    {
        // Every handler test goes through the same dispatch the game uses, never a handler
        // directly, so the side and echo checks in the dispatch are exercised as well.
        return Quiet([&] { game.DispatchMatchNotification(n); });
    }
    std::string Quiet(const std::function<void()>& step)
    {
        // CaptureStdout and GetCapturedStdout must pair up; the step's whole console output comes
        // back as the string.
        testing::internal::CaptureStdout();
        step();
        return testing::internal::GetCapturedStdout();
    }
    // An opponent character as the rosters hold it (wire index + 10000), placed on the cell.
    Player* Opponent(int wireIndex, int x, int y)
    {
        Player* p = Place("opponent" + std::to_string(wireIndex), x, y, 1);
        // Opponent indices carry a 10000 offset so they never collide with the local side's
        // indices; wire index 3, for example, is held as 10003.
        p->m_kobitIndex = wireIndex + 10000;
        game.m_characterManager->m_opponentRoster.push_back(p);
        return p;
    }
    void TearDownRosters()
    {
        // Empties only the roster list; called at the end of each test that used Opponent so the
        // list is empty before the fixture's own teardown.
        game.m_characterManager->m_opponentRoster.clear();
    }
};

// Builds an init notification whose user is "player1", which matches m_username, so "player2"
// becomes the opponent; the map name and the clue 99 are checked after delivery.
Lumex::Notification Init(int teamId)
{
    Lumex::Notification n;
    Lumex::InitNotification* init = n.mutable_init();
    init->set_user_id("player1");
    init->set_opponent_user_id("player2");
    init->set_team_id(teamId);
    init->set_mapname("map2");
    init->set_randomnumberclue(99);
    return n;
}

} // namespace

// Team id 1 puts the local player on the second side, which mirrors the first camera preset and
// the light offset through the origin in x and z; any other id, 0 or 5, keeps the first side.
TEST_F(MatchHandlers, InitSetsTheSideOffsetsAndClueAndEmptiesRostersAndBattleList)
{
    const struct {
        int teamId;
        bool second;
        glm::vec3 camera, light;
    } cases[] = {
        {1, true, {-14.0f, 14.0f, -16.0f}, {48.0f, 33.0f, 24.0f}},
        {0, false, {14.0f, 14.0f, 16.0f}, {-48.0f, 33.0f, -24.0f}},
        {5, false, {14.0f, 14.0f, 16.0f}, {-48.0f, 33.0f, -24.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teamId);
        // Cleared first so the assertion below shows that Init itself sets the flag.
        game.m_multiplayerMatch = false;
        // A roster member and a placed fighter give Init something to clear, so the emptiness
        // checks below are not trivially true.
        AddRosterMember("member");
        Place("fighter", 1, 1, 0);
        LogCapture log;
        Deliver(Init(c.teamId));
        EXPECT_TRUE(game.m_multiplayerMatch);
        EXPECT_EQ(game.m_secondTeam, c.second);
        EXPECT_EQ(game.m_characterManager->m_localSecondTeam, c.second);
        EXPECT_EQ(game.m_cameraPresets[0], c.camera);
        EXPECT_EQ(game.m_lightOffset, c.light);
        EXPECT_EQ(game.m_randomNumberClue, 99);
        EXPECT_EQ(game.m_mapName, "map2");
        EXPECT_EQ(game.m_opponentUserId, "player2");
        EXPECT_TRUE(game.m_characterManager->m_characters.empty());
        EXPECT_TRUE(game.m_characterManager->m_partyRoster.empty());
        EXPECT_TRUE(game.m_characterManager->m_opponentRoster.empty());
        const std::string text = log.Text();
        const size_t first = text.find(": InitNotification received\n");
        ASSERT_NE(first, std::string::npos) << text;
        // The team id line must come after the received line, which shows the handler logs in that
        // order.
        EXPECT_LT(first, text.find(": TeamId: " + std::to_string(c.teamId) + "\n"));
        EXPECT_NE(text.find(": RandomNumberClue: 99\n"), std::string::npos);
    }
    // A single-player map start puts the first side back.
    game.ApplyMatchSide(true);
    // Set directly to show that ApplyMatchSide(false) clears the character manager's flag and not
    // just the game's.
    game.m_characterManager->m_localSecondTeam = true;
    game.ApplyMatchSide(false);
    EXPECT_FALSE(game.m_characterManager->m_localSecondTeam);
    EXPECT_EQ(game.m_cameraPresets[0], glm::vec3(14.0f, 14.0f, 16.0f));
}

TEST_F(MatchHandlers, TeamsQueueTheOwnByIndexAndTheOpponentsWithTheOffsetAndRefuseBadEntries)
{
    // With the second side, team id 1 is ours; team id 0 and any other value belong to the
    // opponent.
    game.ApplyMatchSide(true);   // the second team: Team_Id 1 is ours
    const struct {
        int teamId;
        int wireIndex;
        int queuedIndex;   // -1: left out
        int kobitClass;
    } cases[] = {
        {1, 25, 25, 3},
        {0, 25, 10025, 3},
        {2, 7, 10007, 0},   // any other side is the opponent's
        {1, 10000, -1, 3},  // past the collection
        {1, -1, -1, 3},
        {0, 8, -1, 21},     // no such class
        {0, 9, 10009, 20},  // 20: no class
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.teamId << " " << c.wireIndex << " " << c.kobitClass);
        // The pending list, the load total and the sent flag are reset for each case so every case
        // sees only its own notification's effect.
        game.m_characterManager->m_pendingRoster.clear();
        game.m_matchLoadTotal = 0;
        game.m_loadingCompleteSent = true;
        Lumex::Notification n;
        n.mutable_multiplayer_team()->set_team_id(c.teamId);
        Lumex::Character* ch = n.mutable_multiplayer_team()->add_characters();
        ch->set_kobitindex(c.wireIndex);
        ch->set_kobitclass(c.kobitClass);
        ch->set_kobitname("Pip");
        ch->set_speed_score(40);
        ch->set_equip_right_weapon("ONE_HANDED_SWORD_COMMON_IRON_SWORD");
        LogCapture log;
        Deliver(n);
        // Checked before the refused branch: a team notification starts loading and clears the
        // completion flag even when its entry is refused.
        EXPECT_TRUE(game.m_matchLoading);
        EXPECT_FALSE(game.m_loadingCompleteSent);
        const auto& pending = game.m_characterManager->m_pendingRoster;
        // Refused entries (wire index 10000 or more, a negative index, class 21) queue nothing,
        // leave the total at 0 and log exactly one error line.
        if (c.queuedIndex < 0) {
            EXPECT_TRUE(pending.empty());
            EXPECT_EQ(game.m_matchLoadTotal, 0);
            EXPECT_EQ(log.Count(": ERROR: "), 1u) << log.Text();
            continue;
        }
        ASSERT_EQ(pending.size(), 1u);
        // Our entry keeps its wire index (25); an opponent entry gains the offset (25 becomes
        // 10025).
        EXPECT_EQ(pending[0]->kobitIndex, c.queuedIndex);
        EXPECT_EQ(pending[0]->isOpponent, c.queuedIndex >= 10000);
        EXPECT_EQ(pending[0]->isLocalTeam, c.queuedIndex < 10000);
        EXPECT_EQ(pending[0]->name, "Pip");
        EXPECT_EQ(pending[0]->speedScore, 40);
        EXPECT_EQ(pending[0]->weaponRight, "ONE_HANDED_SWORD_COMMON_IRON_SWORD");
        EXPECT_EQ(game.m_matchLoadTotal, 1);
        EXPECT_TRUE(log.Contains(c.queuedIndex < 10000 ? "InitMultiplayerKobitTeam received: MY REQUEST\n"
                                                       : "InitMultiplayerKobitTeam received: OPPONENT REQUEST\n"));
        // The log names the wire index, without the offset.
        EXPECT_TRUE(log.Contains(": Kobit index: " + std::to_string(c.wireIndex) + ", name: Pip, class: "));
    }
    // Cleared so the queued entries of the last case do not outlive the test.
    game.m_characterManager->m_pendingRoster.clear();
}

TEST_F(MatchHandlers, StartGamePlaysTheFourSceneEventsAndEndsTheSearch)
{
    // The start handler schedules its events on the sequencer, so one must exist before delivery;
    // it is destroyed at the end of the test.
    game.CreateSceneSequencer();
    game.m_matchStarted = false;
    game.m_matchmaking = true;
    game.m_matchFound = true;
    game.m_lobbyFade.visible = true;
    game.m_lobbyFade.alpha = 1.0f;
    Lumex::Notification n;
    n.mutable_start_game();
    Deliver(n);
    EXPECT_TRUE(game.m_matchStarted);
    EXPECT_FALSE(game.m_matchmaking);
    EXPECT_FALSE(game.m_matchFound);
    EXPECT_FALSE(game.m_lobbyFade.visible);
    EXPECT_FLOAT_EQ(game.m_lobbyFade.duration, 0.65f);
    const SceneSequencer& scenes = *game.m_sceneSequencer;
    EXPECT_TRUE(scenes.m_playing);
    EXPECT_FLOAT_EQ(scenes.m_clock, 0.0f);
    // The fade-in starts at 0.655, just after the 0.65 lobby fade, and 0.205 after the 0.45
    // fade-out has ended; the battle map and the grid cursor follow as instant events at 0.7 and
    // 0.85.
    const struct {
        float start, duration;
        int type;
    } expected[] = {{0.0f, 0.45f, SCENE_EVENT__SCREEN_FADE_OUT},
                    {0.655f, 0.45f, SCENE_EVENT__SCREEN_FADE_IN},
                    {0.7f, 0.0f, SCENE_EVENT__BATTLE_MAP},
                    {0.85f, 0.0f, SCENE_EVENT__GRID_CURSOR}};
    ASSERT_EQ(scenes.m_events.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(scenes.m_events[i]->m_start, expected[i].start);
        EXPECT_FLOAT_EQ(scenes.m_events[i]->m_duration, expected[i].duration);
        EXPECT_EQ(scenes.m_events[i]->m_type, expected[i].type);
        // None has fired yet because the sequencer clock is still at 0.
        EXPECT_FALSE(scenes.m_events[i]->m_fired);
    }
    game.DestroySceneSequencer();
}

TEST_F(MatchHandlers, TheOpponentsCursorIsClampedIntoTheGridAndTheOwnIgnored)
{
    // A 10 by 8 grid: valid cursor cells are x 0 to 9 and y 0 to 7, so (-3, 99) is clamped to (0,
    // 7).
    game.m_tileManager->CreateGrid(10, 8);
    const struct {
        const char* user;
        int x, y;
        int shownX, shownY;
    } cases[] = {
        {"player2", -3, 99, 0, 7},
        {"player2", 4, 3, 4, 3},
        {"player1", 9, 0, 4, 3},   // the player's own: ignored
        {"", 2, 2, 2, 2},          // no user at all is not the player
    };
    // The cases run in order: the ignored own cursor is expected to leave the (4, 3) shown by the
    // case before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Lumex::Notification n;
        n.mutable_cursor_position()->set_user_id(c.user);
        n.mutable_cursor_position()->mutable_position()->set_x(c.x);
        n.mutable_cursor_position()->mutable_position()->set_y(c.y);
        Deliver(n);
        EXPECT_EQ(game.m_tileManager->m_opponentCursorGridX, c.shownX);
        EXPECT_EQ(game.m_tileManager->m_opponentCursorGridY, c.shownY);
    }
}

TEST_F(MatchHandlers, TheOpponentsPlacementsStandOnTheirTilesAndRemovalsKeepTheRoster)
{
    // Placement notifications are handled in the set-up state, and map2's info supplies the start
    // facing for each side.
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    ASSERT_TRUE(game.m_tileManager->ImportMapInfo("map2"));
    const MapInfo* info = game.m_tileManager->FindMapInfo("map2");
    ASSERT_NE(info, nullptr);
    Player* rival = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "rival", 0, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
    // Wire index 3 plus the offset, so placements naming index 3 from "player2" find this
    // character.
    rival->m_kobitIndex = 10003;
    // Set so the test can show that a placement hands the character back from AI control.
    rival->m_aiControlled = true;
    game.m_characterManager->m_opponentRoster.push_back(rival);

    auto placed = [](const char* user, int index, int x, int y) {
        Lumex::Notification n;
        n.mutable_placed_character()->set_user_id(user);
        n.mutable_placed_character()->set_characterindex(index);
        n.mutable_placed_character()->mutable_position()->set_x(x);
        n.mutable_placed_character()->mutable_position()->set_y(y);
        return n;
    };
    LogCapture log;
    // The player's own echo is only logged, and a "player2" placement for index 4 finds nobody, so
    // no character enters the battle list.
    Deliver(placed("player1", 3, 4, 8));   // the own echo: logged only
    Deliver(placed("player2", 4, 4, 8));   // nobody of the opponent's with that index
    EXPECT_TRUE(game.m_characterManager->m_characters.empty());
    EXPECT_TRUE(log.Contains(": PlacedCharacterNotification: MY REQUEST: 4, 8, kobit=3\n"));

    for (bool second : {false, true}) {
        SCOPED_TRACE(second);
        game.ApplyMatchSide(second);
        Deliver(placed("player2", 3, 4, 8));
        // Delivered once per side, the same rival is placed again rather than added a second time.
        ASSERT_EQ(game.m_characterManager->m_characters.size(), 1u);   // placed again, still once
        EXPECT_EQ(game.m_characterManager->m_characters[0], rival);
        const Tile* tile = Cell(4, 8);
        // The character stands 0.25 above the tile's position, and its start position is set to
        // match.
        EXPECT_EQ(rival->m_position, tile->position + glm::vec3(0.0f, 0.25f, 0.0f));
        EXPECT_EQ(rival->m_startPosition, rival->m_position);
        // The opponent's side faces as the other start tiles do.
        EXPECT_EQ(rival->m_startFacing, second ? info->team1Facing : info->team2Facing);
        EXPECT_EQ(rival->m_team, 1);
        EXPECT_FALSE(rival->m_aiControlled);
    }
    EXPECT_TRUE(log.Contains(": PlacedCharacterNotification: OPPONENT REQUEST: 4, 8, kobit=3\n"));

    Lumex::Notification removed;
    removed.mutable_remove_character()->set_user_id("player2");
    removed.mutable_remove_character()->set_characterindex(3);
    Deliver(removed);
    // The removal takes the rival out of the battle list but keeps it in the opponent roster.
    EXPECT_TRUE(game.m_characterManager->m_characters.empty());
    ASSERT_EQ(game.m_characterManager->m_opponentRoster.size(), 1u);
    // The removal carries no position, so the log line shows 0, 0.
    EXPECT_TRUE(log.Contains(": RemoveCharacterNotification: OPPONENT REQUEST: 0, 0, kobit=3\n"));

    Lumex::Notification ready;
    ready.mutable_ready_to_play()->set_user_id("player2");
    ready.mutable_ready_to_play()->set_ready(true);
    Deliver(ready);
    EXPECT_TRUE(game.m_opponentReady);
    ready.mutable_ready_to_play()->set_user_id("player1");
    ready.mutable_ready_to_play()->set_ready(false);
    Deliver(ready);
    // The player's own readiness report, even with ready false, leaves the opponent's flag
    // unchanged.
    EXPECT_TRUE(game.m_opponentReady);
    game.m_characterManager->ClearOpponentRoster();
}

TEST_F(MatchHandlers, TheOpponentsMovesWalkItsCharacterAndEaseItsPenalty)
{
    // The rival is 10003 on cell (2, 2); the move below targets (2, 4).
    Player* rival = Opponent(3, 2, 2);
    game.m_opponentTimePenalty = 30.0f;
    Lumex::Notification n;
    Lumex::MoveCharacterNotification* move = n.mutable_move_character();
    move->set_user_id("player1");
    move->set_characterindex(3);
    move->mutable_targetposition()->set_x(2);
    move->mutable_targetposition()->set_y(4);
    Deliver(n);   // the own echo: nothing changes
    EXPECT_FALSE(rival->m_pathActive);
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 30.0f);

    move->set_user_id("player2");
    Deliver(n);
    EXPECT_TRUE(rival->m_pathActive);
    EXPECT_TRUE(rival->m_moving);
    // Nodes are numbered row by row: cell (2, 4) is node 2 + 4 * gridTilesX.
    EXPECT_EQ(rival->m_destinationNode, 2 + 4 * game.m_tileManager->m_gridTilesX);
    move->set_characterindex(77);   // nobody: the penalty still eases
    Deliver(n);
    // Each opponent move multiplies the penalty by 0.75, whether or not a character matches: 30
    // becomes 22.5 after the first and 16.875 after the second.
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 16.875f);
    TearDownRosters();
}

TEST_F(MatchHandlers, TimeOutsRaiseTheirSidesPenaltyByTenUpToThirtyAndEndOnlyTheCurrentTurn)
{
    // The hero has index 5 and is not the current character; the rival is, so the own reports
    // below change only the penalty.
    Player* hero = Place("hero", 1, 1, 0);
    hero->m_kobitIndex = 5;
    Player* rival = Opponent(3, 6, 6);
    game.m_characterManager->m_currentCharacter = rival;
    auto endTurn = [](const char* user, int index, bool reduce) {
        Lumex::Notification n;
        n.mutable_endturn_character()->set_user_id(user);
        n.mutable_endturn_character()->set_characterindex(index);
        n.mutable_endturn_character()->set_reducetimer(reduce);
        return n;
    };
    // The own side's report for a character that is not the current one: only the penalty.
    const float expected[] = {10.0f, 20.0f, 30.0f, 30.0f};
    // Each time-out adds 10 to its side's penalty and caps it at 30: 10, 20, 30, then 30 again.
    for (float p : expected) {
        Deliver(endTurn("player1", 5, true));
        EXPECT_FLOAT_EQ(game.m_ownTimePenalty, p);
        EXPECT_EQ(game.m_characterManager->m_currentCharacter, rival);
    }
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 0.0f);

    // The opponent's report for the current character ends its turn here.
    game.m_turnState = TURN_STATE__NO_ACTION;
    Deliver(endTurn("player2", 3, true));
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 10.0f);
    EXPECT_EQ(game.m_characterManager->m_currentCharacter, hero);
    EXPECT_EQ(game.m_turnState, TURN_STATE__MOVE_TO_TURN_CHARACTER);
    EXPECT_TRUE(game.m_turnMenuRefresh);
    // The new turn is the own side's: its clock loses the own penalty.
    EXPECT_FLOAT_EQ(game.m_turnTimeLeft, game.m_turnTimeReset - 30.0f);
    for (const auto& r : game.m_messageHandler.m_requests) {
        EXPECT_FALSE(r->has_make_turn());   // nothing of the turn goes back (the cursor's move may)
    }
    TearDownRosters();
}

TEST_F(MatchHandlers, AnAttackReplaysTheSendersRollsAndOffTheGridOnlyDropsInvisibility)
{
    // The rival stands one cell from the hero at (4, 4) and starts invisible.
    Player* hero = Place("hero", 4, 4, 0);
    Player* rival = Opponent(3, 4, 5);
    rival->AddStatusEffect(STATUS_EFFECT__INVISIBLE);
    game.m_opponentTimePenalty = 8.0f;
    // Every scripted roll is the largest value, so a locally rolled hit would miss; the result
    // shows the sender's hit override and damage were used.
    script.assign(8, 0xFFFFFFFFu);   // local dice that would miss: the sender's values decide
    Lumex::Notification n;
    Lumex::AttackCharacterNotification* attack = n.mutable_attack_character();
    attack->set_user_id("player2");
    attack->set_characterindex(3);
    attack->mutable_targetposition()->set_x(4);
    attack->mutable_targetposition()->set_y(4);
    attack->set_damagedone(17);
    attack->set_hitchance(55.5f);
    attack->set_hitoverride(true);
    attack->set_spellprocoverride(false);
    attack->set_weaponprocoverride(true);
    const std::string out = Deliver(n);
    ASSERT_TRUE(hero->m_pendingResult);
    EXPECT_FALSE(hero->m_pendingMiss);
    // The damage of 17 becomes a pending change of -17, and the spell proc override of false
    // leaves no skill effect landed.
    EXPECT_FLOAT_EQ(hero->m_pendingChange, -17.0f);
    EXPECT_FALSE(hero->m_pendingSkillEffectLanded);
    EXPECT_NE(out.find("Hit percentage chance = 55.5%"), std::string::npos) << out;
    EXPECT_FALSE(rival->HasStatusEffect(STATUS_EFFECT__INVISIBLE));
    // The attack eases the opponent penalty by the same factor as a move: 8 times 0.75 is 6, and
    // the next attack gives 4.5.
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 6.0f);
    // Replaying the opponent's attack sends nothing back to the server.
    EXPECT_TRUE(game.m_messageHandler.m_requests.empty());

    // Off the grid: nothing resolves, the invisibility still goes.
    ClearResult(hero);
    rival->AddStatusEffect(STATUS_EFFECT__INVISIBLE);
    attack->mutable_targetposition()->set_x(-1);
    Deliver(n);
    EXPECT_FALSE(hero->m_pendingResult);
    EXPECT_FALSE(rival->HasStatusEffect(STATUS_EFFECT__INVISIBLE));
    EXPECT_FLOAT_EQ(game.m_opponentTimePenalty, 4.5f);
    TearDownRosters();
}

TEST_F(MatchHandlers, SkillsAreFoundInTheDatabaseOrAmongTheSpecialSkillsOrWarnedAbout)
{
    Player* hero = Place("hero", 4, 4, 0);
    Player* rival = Opponent(3, 4, 5);
    Lumex::Notification n;
    Lumex::SkillCharacterNotification* skill = n.mutable_skill_character();
    skill->set_user_id("player2");
    skill->set_characterindex(3);
    skill->mutable_targetposition()->set_x(4);
    skill->mutable_targetposition()->set_y(4);
    skill->set_skill_used("NO_SUCH_SKILL_X");
    skill->set_hitoverride(true);
    const std::string out = Deliver(n);
    // An unknown id is looked up in the database first and then among the special skills, with a
    // warning for each, and resolves nothing on the target.
    EXPECT_NE(out.find("WARNING: Unable to find player skill with id: NO_SUCH_SKILL_X"), std::string::npos) << out;
    EXPECT_NE(out.find("WARNING: Unable to find player SPECIAL skill with id: NO_SUCH_SKILL_X\n"), std::string::npos);
    EXPECT_FALSE(hero->m_pendingResult);

    // "GHOST_SKILL_1" ends the ghost state even when no skill of that id exists.
    rival->m_ghost = true;
    skill->set_skill_used("GHOST_SKILL_1");
    Deliver(n);
    EXPECT_FALSE(rival->m_ghost);
    TearDownRosters();
}

TEST_F(MatchHandlers, EquipPutsOnKnownItemsEmptiesOtherwiseAndIgnoresSlotsOutsideTheSeven)
{
    Player* rival = Opponent(3, 4, 5);
    // Squire is chosen because it can take the one-handed sword equipped at the end of this test.
    rival->m_class = CHARACTER_CLASS__SQUIRE;   // a class that takes a one-handed sword
    Equipment* worn = Wear(rival, EQUIPMENT_TYPE__EQUIP_HEAD, WEAPON_CLASS__BARE_HANDS, 0);
    Lumex::Notification n;
    Lumex::EquipCharacterNotification* equip = n.mutable_equip_character();
    equip->set_user_id("player2");
    equip->set_characterindex(3);
    equip->set_equip_slot_id(7);
    LogCapture log;
    Deliver(n);
    // Slot 7 is outside the equipment slots, so the head item stays worn and one error line is
    // logged.
    EXPECT_EQ(rival->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], worn);
    EXPECT_EQ(log.Count(": ERROR: "), 1u);

    equip->set_equip_slot_id(EQUIPMENT_TYPE__EQUIP_HEAD);
    // No item id is set on the notification, and the slot ends up empty.
    Deliver(n);   // an empty id
    EXPECT_EQ(rival->m_equipment[EQUIPMENT_TYPE__EQUIP_HEAD], nullptr);

    equip->set_equip_slot_id(EQUIPMENT_TYPE__WEAPON_RIGHT);
    equip->set_equip_item("ONE_HANDED_SWORD_COMMON_IRON_SWORD");
    Deliver(n);
    ASSERT_NE(rival->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT], nullptr);
    EXPECT_EQ(rival->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT]->equipmentId, "ONE_HANDED_SWORD_COMMON_IRON_SWORD");
    // The sword is taken off again before the roster is cleared.
    rival->m_equipment[EQUIPMENT_TYPE__WEAPON_RIGHT] = nullptr;
    TearDownRosters();
}

TEST_F(MatchHandlers, TheOpponentNamesOurCharmedCharacterByOurIndexWithItsOffset)
{
    Player* hero = Place("hero", 4, 4, 0);
    hero->m_kobitIndex = 101;
    // The opponent's character is created with wire index 101 and held as 10101, the same number
    // an offset 101 of ours would have.
    Opponent(101, 6, 6);   // the opponent's own 101 is 10101 here
    const struct {
        int32_t index;
        bool charmed;
        bool ours;
    } cases[] = {
        {10101, false, false},   // not charmed: nobody
        {10101, true, true},
        {20101, true, false},    // past any index: an error line
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        hero->m_charmed = c.charmed;
        LogCapture log;
        // Searching the opponent's side with 10101 finds our hero only while it is charmed; 20101
        // is past any offset index and logs an error.
        EXPECT_EQ(game.FindMatchCharacter(c.index, false) == hero, c.ours);
        EXPECT_EQ(log.Contains(": ERROR: "), c.index > 19999);
    }
    hero->m_charmed = false;
    // The plain index names the opponent's own.
    EXPECT_EQ(game.FindMatchCharacter(101, false)->m_kobitIndex, 10101);
    TearDownRosters();
}

TEST_F(MatchHandlers, ABattleNotificationWaitsUntilTheReplaysBeforeItHavePlayedOut)
{
    Player* hero = Place("hero", 4, 4, 0);
    Player* rival = Opponent(3, 4, 6);
    // The network status is set so the poll processes queued notifications; the clock is fixed at
    // 1000 ms.
    game.m_messageHandler.m_status = Networking::NETWORK_STATUS__SETTING_UP_GAME;
    game.m_messageHandler.m_seams.clockMs = [] { return int64_t(1000); };
    // Notifications are pushed straight into the handler's queue, in order, as if both had already
    // arrived.
    auto queue = [&](const Lumex::Notification& n) {
        game.m_messageHandler.m_notifications.push_back(std::make_unique<Lumex::Notification>(n));
    };
    Lumex::Notification move;
    move.mutable_move_character()->set_user_id("player2");
    move.mutable_move_character()->set_characterindex(3);
    move.mutable_move_character()->mutable_targetposition()->set_x(4);
    move.mutable_move_character()->mutable_targetposition()->set_y(5);
    Lumex::Notification attack;
    attack.mutable_attack_character()->set_user_id("player2");
    attack.mutable_attack_character()->set_characterindex(3);
    attack.mutable_attack_character()->mutable_targetposition()->set_x(4);
    attack.mutable_attack_character()->mutable_targetposition()->set_y(4);
    attack.mutable_attack_character()->set_damagedone(5);
    attack.mutable_attack_character()->set_hitoverride(true);
    queue(move);
    queue(attack);
    int attackFrame = -1;
    // Each frame polls once and advances characters by one frame; the loop stops at the first
    // frame on which the attack has resolved, or after 200 frames.
    for (int frame = 0; frame < 200 && attackFrame < 0; ++frame) {
        Quiet([&] {
            game.PollMatchNotifications();
            game.m_characterManager->Update(kHandlerFrame);
        });
        if (hero->m_pendingResult) {
            attackFrame = frame;
            // The blow comes from the cell the walk ended on.
            EXPECT_FALSE(rival->m_pathActive);
            // The rival walked from (4, 6) to (4, 5), node 4 + 5 * gridTilesX, before the attack
            // was let through.
            EXPECT_EQ(rival->m_currentNode, 4 + 5 * game.m_tileManager->m_gridTilesX);
        }
    }
    EXPECT_GT(attackFrame, 2);   // not the frame after the move: the walk came first
    // Once the walk has finished, nothing is left held back.
    EXPECT_TRUE(game.m_heldMatchNotifications.empty());
    game.m_messageHandler.m_status = Networking::NETWORK_STATUS__NONE;
    TearDownRosters();
}

TEST_F(MatchHandlers, EndMatchWinsWithTheRewardsOrLogsTheLoss)
{
    // The win handler is expected to move the game from set-up to battle and hide the placement
    // fade.
    game.m_gameState = GAME_STATE__SETUP_BATTLE;
    game.m_placementFade.visible = true;
    game.m_placementFade.alpha = 1.0f;
    game.m_endBattleTimer = 2.0f;
    Lumex::Notification n;
    Lumex::EndMatchGameNotification* end = n.mutable_end_match();
    // The winner's id matches m_username, so this notification is a win carrying a token reward
    // and two item rewards.
    end->set_user_id("player1");
    end->set_lumex_reward(12.5f);
    end->add_item_rewards()->set_item_id("ONE_HANDED_SWORD_COMMON_IRON_SWORD");
    end->add_item_rewards()->set_item_id("OB_HAT");
    LogCapture log;
    const std::string out = Deliver(n);
    EXPECT_NE(out.find("WIN - Opponent left the multiplayer match, therefore we have won.\n"), std::string::npos);
    EXPECT_TRUE(game.m_matchEnded);
    EXPECT_TRUE(game.m_battleWon);
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    EXPECT_FALSE(game.m_placementFade.visible);
    EXPECT_FLOAT_EQ(game.m_endBattleTimer, 0.0f);
    EXPECT_FLOAT_EQ(game.m_endBattleDelay, 3.0f);
    EXPECT_FLOAT_EQ(game.m_matchTokenReward, 12.5f);
    EXPECT_EQ(game.m_matchItemRewardCount, 2);
    EXPECT_EQ(game.m_matchItemRewardIds,
              (std::vector<std::string> {"ONE_HANDED_SWORD_COMMON_IRON_SWORD", "OB_HAT"}));
    const std::string text = log.Text();
    const size_t won = text.find(": EndMatchGameNotification: YOU WON!\n");
    const size_t reward = text.find(": Lumex rewards:12.5\n");
    const size_t count = text.find(": Number of item rewards: 2\n");
    const size_t first = text.find(": itemId: ONE_HANDED_SWORD_COMMON_IRON_SWORD\n");
    const size_t second = text.find(": itemId: OB_HAT\n");
    // The log must list the win, the token reward, the item count and then each item id, in that
    // order.
    ASSERT_NE(won, std::string::npos) << text;
    EXPECT_LT(won, reward);
    EXPECT_LT(reward, count);
    EXPECT_LT(count, first);
    EXPECT_LT(first, second);

    // A later win without items keeps the list and says 0.
    game.ShowMatchVictory(0.0f, 0, nullptr);
    EXPECT_EQ(game.m_matchItemRewardCount, 0);
    EXPECT_EQ(game.m_matchItemRewardIds.size(), 2u);

    // The loser only logs (an empty winner is nobody).
    game.m_battleWon = false;
    // A win needs the winner to be the local user; "player2" and an empty id both log a loss.
    for (const char* winner : {"player2", ""}) {
        SCOPED_TRACE(winner);
        LogCapture lost;
        end->set_user_id(winner);
        Deliver(n);
        EXPECT_FALSE(game.m_battleWon);
        EXPECT_TRUE(lost.Contains(": EndMatchGameNotification: YOU LOST!\n"));
    }
}

TEST_F(MatchHandlers, TheOpponentLeavingOnlyMarksTheBattleButCancelsTheSearchInTheFrontEnd)
{
    Lumex::Notification n;
    n.mutable_opponent_left_game();
    // In the game mode the handler only sets the flag, leaves matchmaking on and prints nothing to
    // the console.
    game.m_gameMode = GAME_MODE__GAME;
    game.m_matchmaking = true;
    LogCapture log;
    std::string out = Deliver(n);
    EXPECT_TRUE(game.m_opponentLeft);
    EXPECT_TRUE(game.m_matchmaking);
    EXPECT_TRUE(log.Contains(": OpponentLeftGameNotification\n"));
    EXPECT_EQ(out, "");

    game.m_opponentLeft = false;
    game.m_gameMode = GAME_MODE__FRONT_END;
    out = Deliver(n);
    EXPECT_TRUE(game.m_opponentLeft);
    // In the front end the same notification also cancels matchmaking and says so on the console.
    EXPECT_FALSE(game.m_matchmaking);
    EXPECT_NE(out.find("Opponent left during the matchmaking/loading so we will cancel matchmaking matchmaking.\n"),
              std::string::npos);
    EXPECT_NE(out.find("Cancelling multiplayer matchmaking.\n"), std::string::npos);
}

TEST_F(MatchHandlers, TheLostServersWinHasNoRewards)
{
    // A reward is set first so the handler can be seen to zero it.
    game.m_matchTokenReward = 3.0f;
    game.m_serverLostVictoryHandler();
    EXPECT_TRUE(game.m_battleWon);
    EXPECT_FLOAT_EQ(game.m_matchTokenReward, 0.0f);
    EXPECT_EQ(game.m_matchItemRewardCount, 0);
}

TEST_F(MatchHandlers, EachSideSeesItsOwnStartTilesInTheOwnColour)
{
    // A real renderer collects the debug triangles that the highlight drawing adds.
    Renderer renderer(800, 800, 0.1f, 1000.0f);
    TileManager& tiles = *game.m_tileManager;
    tiles.m_renderer = &renderer;
    const glm::vec3 own(0.9f, 0.9f, 0.1f), other(0.9f, 0.1f, 0.9f);
    for (int teamId : {0, 1}) {
        SCOPED_TRACE(teamId);
        LogCapture log;
        Deliver(Init(teamId));
        // The start tiles of a built-in level, shown in full, the cursor off them.
        game.m_mapFilesEnabled = false;
        game.m_gameState = GAME_STATE__SETUP_BATTLE;
        game.SetupPlacementTiles();
        // Cell (9, 9) is not among the start tiles checked below.
        tiles.SetCursorGridPosition(9, 9);
        tiles.m_highlightsShown = true;
        tiles.m_highlightFadeUnit = 0.25f;
        tiles.m_highlightFadeClock = 1.0f;
        // Run once as a frame would run it, before the debug boxes are cleared and only the
        // highlights are drawn.
        game.RefreshWorldView();   // as every frame does
        renderer.ClearDebugBoxes();
        tiles.DrawRangeHighlights();

        // With team id 1 we are the second side, so our start tiles are the team 2 list.
        const std::vector<Tile*>& mine = teamId == 1 ? tiles.m_team2PlacementTiles : tiles.m_team1PlacementTiles;
        const std::vector<Tile*>& theirs = teamId == 1 ? tiles.m_team1PlacementTiles : tiles.m_team2PlacementTiles;
        ASSERT_EQ(mine.size(), 6u);
        ASSERT_EQ(theirs.size(), 6u);
        // Each highlight is five flat quads of two triangles, the fill first.
        const std::vector<DebugTriangle*>& t = renderer.m_debugTriangles;
        ASSERT_EQ(t.size(), 10u * 14u);   // twelve start tiles, the cursor and the opponent's cursor
        size_t ownSquares = 0, otherSquares = 0;
        // Each highlight takes ten triangles; the first two form the fill quad, and their six
        // corners average to the quad's centre.
        for (size_t i = 0; i + 10 <= t.size(); i += 10) {
            const glm::vec3 centre = (t[i]->corners[0] + t[i]->corners[1] + t[i]->corners[2] + t[i + 1]->corners[0] +
                                      t[i + 1]->corners[1] + t[i + 1]->corners[2]) /
                                     6.0f;
            // Tiles are 2.4 apart, so dividing the centre by 2.4 and truncating gives the cell: a
            // centre at x 6.0 is column 2.
            const Tile* tile = tiles.GetTileAt(static_cast<int>(centre.x / 2.4f), static_cast<int>(centre.z / 2.4f));
            const glm::vec3 fill(t[i]->colours[0]);
            if (std::find(mine.begin(), mine.end(), tile) != mine.end()) {
                EXPECT_EQ(fill, own) << tile->gridCoords[0] << "," << tile->gridCoords[1];
                ++ownSquares;
            } else if (std::find(theirs.begin(), theirs.end(), tile) != theirs.end()) {
                EXPECT_EQ(fill, other) << tile->gridCoords[0] << "," << tile->gridCoords[1];
                ++otherSquares;
            }
        }
        EXPECT_EQ(ownSquares, 6u);
        EXPECT_EQ(otherSquares, 6u);
    }
    // The debug boxes are cleared and the renderer pointer reset before the local renderer goes
    // out of scope.
    renderer.ClearDebugBoxes();
    tiles.m_renderer = nullptr;
}
