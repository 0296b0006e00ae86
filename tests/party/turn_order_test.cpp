// Turn scores and the turn advance, the queue of charged actions with its marked areas and its turn
// order, and the shared tie-break that keeps both clients of a match on the same actor.
#include "battle/GridTestSupport.h"
#include "core/GameEnums.h"
#include "party/ActionQueue.h"
#include "party/BattleTurnHost.h"
#include "skills/Skill.h"
#include "skills/SkillEnums.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using battletest::GridFixture;

namespace {

// Stands in for the game behind the turn flow and records each callback, so a test can read which
// host calls the manager made, how often, and with which actor, tile, action, phase or facing.
// IsBattleDecided answers from decided, which stays false unless a test sets it.
struct RecordingTurnHost : BattleTurnHost {
    std::vector<int> phases;
    int closes = 0;
    std::vector<QueuedAction*> fired;
    std::vector<glm::vec3> focuses;
    void StartStatusPhase(int turnState) override { phases.push_back(turnState); }
    void CloseTurnPanels() override { ++closes; }
    std::vector<std::pair<Player*, Tile*>> targets;
    void SetActionTarget(Player* actor, Tile* target) override { targets.emplace_back(actor, target); }
    void FocusChargedAction(const QueuedAction&, const glm::vec3& focus, const glm::vec3&) override
    {
        focuses.push_back(focus);
    }
    void StartChargedAction(QueuedAction& action) override { fired.push_back(&action); }
    bool IsBattleDecided() const override { return decided; }
    void PassTurnFromKnockedOutCharacter() override { ++passes; }
    bool decided = false;
    int passes = 0;
    void SendLoadingProgress() override {}
    std::vector<std::pair<int, glm::vec3>> reportedFacings;
    void SendSetDirectionTurn(int32_t kobitIndex, const glm::vec3& direction) override
    {
        reportedFacings.emplace_back(kobitIndex, direction);
    }
};

// Wires one ActionQueue and the recording host into the grid fixture's manager. The shared skill
// starts with range shape 0, the diamond area.
struct TurnFixture : GridFixture {
    RecordingTurnHost host;
    std::unique_ptr<ActionQueue> queue;
    Skill skill;

    void SetUp() override
    {
        GridFixture::SetUp();
        // The queue gets the fixture's manager and tile grid; the game pointer is null here, so
        // nothing reaches a HUD turn column.
        queue = std::make_unique<ActionQueue>(&manager, tiles.get(), nullptr);
        manager.m_actionQueue = queue.get();
        manager.m_battleTurnHost = &host;
        skill.m_id = "FIRE";
        skill.m_rangeShape = 0;
    }
    void TearDown() override
    {
        // The queue is destroyed first, while the manager and tiles it points at still exist, and
        // only then are the manager's raw pointers cleared and the grid torn down.
        queue.reset();
        manager.m_actionQueue = nullptr;
        manager.m_battleTurnHost = nullptr;
        GridFixture::TearDown();
    }
    void Advance(bool poison = false, bool burn = false, bool regen = false)
    {
        // AdvanceTurn prints to stdout; the capture swallows that output and the text is dropped.
        testing::internal::CaptureStdout();
        manager.AdvanceTurn(poison, burn, regen);
        testing::internal::GetCapturedStdout();
    }
    // Keeps the order of the pairs, so a comparison against an action's tiles checks the order in
    // which the area was built, not just the set.
    std::vector<Tile*> Cells(std::initializer_list<std::pair<int, int>> cells)
    {
        std::vector<Tile*> out;
        for (const auto& c : cells) {
            out.push_back(tiles->GetTileAt(c.first, c.second));
        }
        return out;
    }
};

} // namespace

TEST_F(TurnFixture, StartingScores)
{
    std::vector<Player*> p;
    for (bool ai : {true, false, true, false, true}) {
        // AI-controlled characters go on team 1 and the others on team 0.
        p.push_back(AddCharacter(-1, 0, ai ? 1 : 0));
        p.back()->m_aiControlled = ai;
    }
    manager.m_currentCharacter = p[0];
    // Worked numbers: the three AI characters get 0, 10 and 20 in list order and the two player
    // characters 30 and 40, so a player character holds the top score; the current character is
    // cleared.
    manager.SetInitialTurnScores();
    EXPECT_EQ(manager.m_currentCharacter, nullptr);
    std::vector<int> scores;
    for (Player* c : p) {
        scores.push_back(c->m_turnScore);
    }
    EXPECT_EQ(scores, (std::vector<int> {0, 30, 10, 40, 20}));

    p[0]->m_speedScore = 7;
    p[1]->m_speedScore = 3;
    p[2]->m_speedScore = 9;
    p[3]->m_speedScore = 1;
    p[4]->m_speedScore = 5;
    p[1]->SetName("Kobit #12");
    testing::internal::CaptureStdout();
    // In a match the scores are ranked by speedScore alone, across both teams, in steps of 10:
    // speeds 1, 3, 5, 7, 9 give 0, 10, 20, 30, 40, so the fastest holds the top score.
    manager.SetupMultiplayerTurnScores();
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with start 0 equals 0 only when the output begins with the header line.
    EXPECT_EQ(out.rfind("Setting up initial turn scores for multiplayer match.\n", 0), 0u);
    EXPECT_NE(out.find("Kobit Team: 0 Kobit: Kobit #12 speedScore: 3\n"), std::string::npos);
    scores.clear();
    for (Player* c : p) {
        scores.push_back(c->m_turnScore);
    }
    EXPECT_EQ(scores, (std::vector<int> {30, 10, 40, 0, 20}));
}

// GetTurnSpeed is the per-advance score gain. The table gives the worked cases: base 10, Slow
// alone 5, Slow with Haste back to 10, Haste with Quicken 200 and adding Slow halves that to 100,
// while Stop, Sleep or Freeze give 0 even alongside Haste.
TEST_F(TurnFixture, TurnSpeedByStatus)
{
    const struct {
        std::vector<int> statuses;
        int gain;
    } cases[] = {
        {{}, 10},
        {{STATUS_EFFECT__SLOW}, 5},
        {{STATUS_EFFECT__SLOW, STATUS_EFFECT__HASTE}, 10},
        {{STATUS_EFFECT__HASTE, STATUS_EFFECT__QUICKEN}, 200},
        {{STATUS_EFFECT__SLOW, STATUS_EFFECT__HASTE, STATUS_EFFECT__QUICKEN}, 100},
        {{STATUS_EFFECT__STOP, STATUS_EFFECT__HASTE}, 0},
        {{STATUS_EFFECT__SLEEP}, 0},
        {{STATUS_EFFECT__FREEZE}, 0},
    };
    for (const auto& c : cases) {
        Player* p = AddCharacter(-1, 0);
        for (int id : c.statuses) {
            p->m_statusEffects.push_back(id);   // listed as they are, without the opposites' rule
        }
        SCOPED_TRACE(c.gain);
        EXPECT_EQ(CharacterManager::GetTurnSpeed(*p), c.gain);
    }
}

TEST_F(TurnFixture, AdvancePicksTheBestAndGivesEveryoneTheirGain)
{
    Player* a = AddCharacter(-1, 0);
    Player* b = AddCharacter(-1, 0);
    Player* stopped = AddCharacter(-1, 0);
    a->m_turnScore = 20;
    b->m_turnScore = 20;
    stopped->m_turnScore = 90;
    stopped->AddStatusEffect(STATUS_EFFECT__STOP);
    // a and b each gain 10 (20 to 30), and the tie goes to a, which is listed first. Stopped gains
    // nothing and is not picked, though its 90 is the highest. CloseTurnPanels runs once in the
    // advance.
    Advance();
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(manager.m_currentCharacter, a);   // equal scores: list order outside a match
    EXPECT_EQ(a->m_turnScore, 30);
    EXPECT_EQ(stopped->m_turnScore, 90);
    // The current character takes no gain in the advance that ends its turn.
    a->m_turnScore = 0;
    Advance();
    EXPECT_EQ(manager.m_currentCharacter, b);
    EXPECT_EQ(a->m_turnScore, 0);
    EXPECT_EQ(b->m_turnScore, 40);
}

TEST_F(TurnFixture, StatusPhasesComeFirstWhenPending)
{
    Player* p = AddCharacter(-1, 0);
    // The status is added with a delay of 2, so it does not count as pending.
    p->AddStatusEffect(STATUS_EFFECT__POISON);   // delay 2: not pending
    Advance(true, true, true);
    EXPECT_TRUE(host.phases.empty());
    EXPECT_EQ(manager.m_currentCharacter, p);
    // With no current character, p would take its gain in the next advance, so an unchanged score
    // shows that the phase returned before any gain.
    manager.m_currentCharacter = nullptr;
    p->m_statusDelay[STATUS_EFFECT__POISON] = 0;
    p->m_knockedOut = true;   // knocked-out characters count too
    EXPECT_EQ(manager.CountCharactersWithPendingStatus(STATUS_EFFECT__POISON), 1);
    // The second argument picks the n-th character with that pending status, and an index past the
    // last gives null.
    EXPECT_EQ(manager.GetCharacterWithPendingStatus(STATUS_EFFECT__POISON, 0), p);
    EXPECT_EQ(manager.GetCharacterWithPendingStatus(STATUS_EFFECT__POISON, 1), nullptr);
    const int score = p->m_turnScore;
    Advance(true, true, true);
    EXPECT_EQ(host.phases, (std::vector<int> {TURN_STATE__POISON}));
    EXPECT_EQ(p->m_turnScore, score);   // the phase returns before any gain
    // With the poison flag off, the still-pending poison starts no phase; burn and regen have no
    // one pending, so the phase list does not grow.
    Advance(false, true, true);
    EXPECT_EQ(host.phases.size(), 1u);
}

TEST_F(TurnFixture, ChargedActionsFireOnTiesAndBeforeTheirOwnersTurn)
{
    BuildFlat(6, 6);
    Player* caster = AddCharacter(1, 1);
    Player* other = AddCharacter(4, 4, 1);
    caster->m_turnScore = 30;
    other->m_turnScore = 10;
    // Best waiting 30, two charge turns: 19.
    EXPECT_EQ(manager.GetChargedActionScore(2), 19);
    QueuedAction* action =
        queue->AddAction(manager.GetChargedActionScore(2), caster, caster, tiles->GetTileAt(4, 4), nullptr, &skill,
                         false, false);
    manager.m_currentCharacter = other;
    Advance();
    // The action's score rose by 10 in the advance, 19 to 29. The caster went from 30 to 40, and
    // other, as the current character, gained nothing.
    EXPECT_EQ(action->score, 29);
    // The best character (caster, 40) carries a queued action: it fires instead of the caster's turn.
    ASSERT_EQ(host.fired.size(), 1u);
    EXPECT_EQ(host.fired[0], action);
    // The turn flow is armed with the action's actor and tile.
    ASSERT_EQ(host.targets.size(), 1u);
    EXPECT_EQ(host.targets[0].first, caster);
    EXPECT_EQ(host.targets[0].second, tiles->GetTileAt(4, 4));
    EXPECT_EQ(manager.m_currentCharacter, other);   // kept while the action runs
    ASSERT_EQ(host.focuses.size(), 1u);
    EXPECT_EQ(host.focuses[0], tiles->GetTileAt(4, 4)->position);   // melee: the target itself
    // Completing takes the fired action out of the queue, so only the tie action is queued in the
    // next advance.
    queue->CompleteAction(action);

    // A tie between an action and the best character goes to the action.
    Player* third = AddCharacter(3, 3);
    third->m_turnScore = 0;
    caster->m_turnScore = 50;
    // The caster and the action start at 50 and gain alike, so they still tie after the advance
    // and the action fires. third owns the action, and the caster carries none, so without the tie
    // rule the caster's own turn would be picked.
    QueuedAction* tie = queue->AddAction(50, third, third, tiles->GetTileAt(0, 0), nullptr, &skill, false, false);
    manager.m_currentCharacter = other;
    Advance();
    ASSERT_EQ(host.fired.size(), 2u);
    EXPECT_EQ(host.fired[1], tie);
}

TEST_F(TurnFixture, InAMatchTheDueActionsTurnTowardItsTargetIsReported)
{
    BuildFlat(6, 6);
    Player* caster = AddCharacter(1, 1);
    Player* other = AddCharacter(4, 4, 1);
    caster->m_kobitIndex = 10007;   // the opponent's, as the match numbers them
    bool match = false;
    // The context reads the match flag through this pointer, which is flipped per loop pass and
    // cleared before the local bool goes out of scope.
    context.multiplayerMatch = &match;
    for (bool inMatch : {false, true}) {
        SCOPED_TRACE(inMatch);
        match = inMatch;
        host.reportedFacings.clear();
        caster->m_turnScore = 0;
        other->m_turnScore = 0;
        glm::vec3 away(0.0f, 0.0f, -1.0f);
        // The caster starts facing -z, while its target at (4, 1) lies along +x from (1, 1).
        caster->SetFacingDirection(away);
        // A score of 90 beats both characters at 0 plus their gain, so this advance fires the
        // action.
        QueuedAction* action = queue->AddAction(90, caster, caster, tiles->GetTileAt(4, 1), nullptr, &skill, false, false);
        manager.m_currentCharacter = other;
        Advance();
        queue->CompleteAction(action);
        if (!inMatch) {
            EXPECT_TRUE(host.reportedFacings.empty());
            continue;
        }
        ASSERT_EQ(host.reportedFacings.size(), 1u);
        EXPECT_EQ(host.reportedFacings[0].first, 10007);
        // The reported direction matches the target tile's offset from the caster in x and z, with
        // the height part sent as 0.
        const glm::vec3 toward = tiles->GetTileAt(4, 1)->position - caster->m_position;
        EXPECT_NEAR(host.reportedFacings[0].second.x, toward.x, 1e-4f);
        EXPECT_EQ(host.reportedFacings[0].second.y, 0.0f);
        EXPECT_NEAR(host.reportedFacings[0].second.z, toward.z, 1e-4f);
    }
    context.multiplayerMatch = nullptr;
}

TEST_F(TurnFixture, AreasOfDiamondsAndCrosses)
{
    BuildFlat(9, 9);
    Player* actor = AddCharacter(3, 4);
    actor->m_progress.m_areaRadius = 1;
    // areaHitsAll on the actor's selected skill is what the queue consults here, not the queued
    // skill.
    Skill own;   // the actor's selected skill: may not take its own tile, may leave the range
    own.m_areaHitsAll = true;
    actor->m_selectedSkill = &own;
    // The tile directly east of the actor at (3, 4) serves as the diamond's centre.
    Tile* east = tiles->GetTileAt(4, 4);

    skill.m_rangeShape = 0;
    QueuedAction* diamond = queue->AddAction(0, actor, actor, east, nullptr, &skill, false, false);
    // The actor's tile lies on the diamond's axis line and stays in.
    EXPECT_EQ(diamond->tiles, Cells({{4, 4}, {3, 4}, {5, 4}, {4, 3}, {4, 5}}));
    // Adding a non-preview action marks its area on the grid, and completing it clears the marks
    // again.
    EXPECT_EQ(tiles->m_markedTiles, diamond->tiles);
    queue->CompleteAction(diamond);
    EXPECT_TRUE(tiles->m_markedTiles.empty());

    Skill cross = skill;
    cross.m_rangeShape = 1;
    actor->m_progress.m_areaRadius = 3;
    // Radius 3 from (5, 4) builds rings in the same -x, +x, -y, +y order, leaving out the actor's
    // tile in ring 1 and (2, 4) in ring 3. This action is never completed, so its marks stay for
    // the preview check.
    QueuedAction* line = queue->AddAction(0, actor, actor, tiles->GetTileAt(5, 4), nullptr, &cross, false, false);
    // Along the actor's row: neither the actor's own tile (3, 4) nor anything behind it (2, 4).
    EXPECT_EQ(line->tiles,
              Cells({{5, 4}, {4, 4}, {6, 4}, {5, 3}, {5, 5}, {7, 4}, {5, 2}, {5, 6}, {8, 4}, {5, 1}, {5, 7}}));

    // A preview marks nothing and, completed, leaves the marks as they are.
    const std::vector<Tile*> marked = tiles->m_markedTiles;
    // The seventh argument marks a preview. The tile passed in is dropped, as the null target tile
    // shows.
    QueuedAction* preview = queue->AddAction(0, actor, nullptr, east, nullptr, &skill, true, false);
    EXPECT_TRUE(preview->tiles.empty());
    EXPECT_EQ(preview->targetTile, nullptr);
    queue->CompleteAction(preview);
    EXPECT_EQ(tiles->m_markedTiles, marked);

    // Radius 0 holds the centre alone; an unknown shape nothing; a gap in the map adds nothing.
    actor->m_progress.m_areaRadius = 0;
    QueuedAction* single = queue->AddAction(0, actor, actor, east, nullptr, &skill, false, false);
    EXPECT_EQ(single->tiles, Cells({{4, 4}}));
    Skill odd = skill;
    odd.m_rangeShape = 7;
    // With shape 7 neither the diamond nor the cross rule applies, and the tile list stays empty.
    QueuedAction* none = queue->AddAction(0, actor, actor, east, nullptr, &odd, false, false);
    EXPECT_TRUE(none->tiles.empty());
}

TEST_F(TurnFixture, TurnOrderSortsStoppedAndStonedLast)
{
    Player* a = AddCharacter(-1, 0);
    Player* stone = AddCharacter(-1, 0);
    Player* asleep = AddCharacter(-1, 0);
    a->m_turnScore = 0;
    stone->m_turnScore = 80;
    stone->AddStatusEffect(STATUS_EFFECT__STONE);
    asleep->m_turnScore = 40;
    asleep->AddStatusEffect(STATUS_EFFECT__SLEEP);
    QueuedAction* action = queue->AddAction(10, a, a, nullptr, nullptr, &skill, false, false);
    Player* gone = AddCharacter(-1, 0);
    gone->m_knockedOut = true;
    // Knocked-out characters get no entry. Sleep is sorted by its score (40 first), the action at
    // 10 comes before a at 0, and Stone sorts last despite its 80.
    queue->SortTurnOrder();
    ASSERT_EQ(queue->turnOrder.size(), 4u);
    EXPECT_EQ(queue->turnOrder[0]->character, asleep);
    EXPECT_EQ(queue->turnOrder[1]->action, action);
    EXPECT_EQ(queue->turnOrder[2]->character, a);
    EXPECT_EQ(queue->turnOrder[3]->character, stone);
    // The order score of a stoned character's entry is -1, which puts it below every non-negative
    // score.
    EXPECT_EQ(GetTurnOrderScore(*queue->turnOrder[3]), -1);
}

TEST_F(TurnFixture, DeletedCharactersLeaveTheQueue)
{
    BuildFlat(4, 4);
    Player* caster = AddCharacter(0, 0);
    Player* target = AddCharacter(2, 2, 1);
    QueuedAction* follows = queue->AddAction(5, target, target, nullptr, nullptr, &skill, false, false);
    // The fifth argument is the followed character, and the null target tile gets filled from it.
    QueuedAction* chasing = queue->AddAction(5, caster, caster, nullptr, target, &skill, false, false);
    ASSERT_EQ(follows->owner, target);
    // Forgetting target drops the actions it owns, unhooks the actions that follow it and gives
    // them the tile it stood on, and removes its turn-order entry.
    queue->ForgetCharacter(target);
    ASSERT_EQ(queue->actions.size(), 1u);
    EXPECT_EQ(queue->actions[0].get(), chasing);
    EXPECT_EQ(chasing->followedCharacter, nullptr);
    EXPECT_EQ(chasing->targetTile, tiles->GetTileAt(2, 2));   // aims where the character stood
    for (const auto& entry : queue->turnOrder) {
        EXPECT_NE(entry->character, target);
    }
    // After Clear the turn order holds the caster alone: no action entries and none for the
    // forgotten target.
    queue->Clear();
    EXPECT_TRUE(queue->actions.empty());
    EXPECT_TRUE(queue->turnOrder.size() == 1u && queue->turnOrder[0]->character == caster);
}

namespace {

// One client's view of a match: its own characters are team 0, the opponent's indices carry +10000.
struct MatchClient {
    CharacterManager manager {nullptr, nullptr, nullptr};
    std::unique_ptr<ActionQueue> queue;
    RecordingTurnHost host;
    std::vector<std::unique_ptr<Player>> owned;

    // secondTeam says which server side this client owns: false for side 0, true for side 1.
    MatchClient(const CharacterContext* context, bool secondTeam)
    {
        manager.m_context = context;
        manager.m_localSecondTeam = secondTeam;
        queue = std::make_unique<ActionQueue>(&manager, nullptr, nullptr);
        manager.m_actionQueue = queue.get();
        manager.m_battleTurnHost = &host;
    }
    // The body runs before the members are destroyed, so the queue goes and the manager's raw
    // pointers are cleared while the owned players still exist.
    ~MatchClient()
    {
        queue.reset();
        manager.m_characters.clear();
        manager.m_currentCharacter = nullptr;
    }
    // Server side 0 or 1, collection index, recruit flag.
    Player* Add(int side, int index, bool recruit)
    {
        // A character is local when its side is the one this client owns. Local characters keep
        // their index on team 0, and the others get index + 10000 on team 1.
        const bool local = (side == 1) == manager.m_localSecondTeam;
        owned.push_back(std::make_unique<Player>(nullptr, &manager, "player/warrior", "portrait_2", true,
                                                 "k" + std::to_string(index), 2.5f, local ? index : index + 10000));
        Player* p = owned.back().get();
        p->m_team = local ? 0 : 1;
        p->m_isRecruit = recruit;
        // Every speed is equal, so the order rests on the tie-break, statuses and actions alone.
        p->m_speedScore = 10;
        return p;
    }
    // Keys are built with this client's own side flag. A key made on the first client therefore
    // finds the same server-side character on the second, even though the local indices and teams
    // differ.
    Player* Find(const TurnTieKey& key) const
    {
        for (const auto& p : owned) {
            const TurnTieKey k = GetTurnTieKey(*p, manager.m_localSecondTeam);
            if (!(k < key) && !(key < k)) {
                return p.get();
            }
        }
        return nullptr;
    }
    // The actors of n turns by their keys; each turn ends as the game ends one.
    std::vector<TurnTieKey> Play(int n)
    {
        std::vector<TurnTieKey> actors;
        for (int turn = 0; turn < n; ++turn) {
            const size_t fired = host.fired.size();
            manager.AdvanceTurn(false, false, false);
            if (host.fired.size() > fired) {
                QueuedAction* action = host.fired.back();
                actors.push_back(GetTurnTieKey(*action->actor, manager.m_localSecondTeam));
                actors.back().recruit += 10;   // marks an action's turn
                queue->CompleteAction(action);
            } else if (manager.m_currentCharacter) {
                actors.push_back(GetTurnTieKey(*manager.m_currentCharacter, manager.m_localSecondTeam));
                // Zeroing the score stands in for the end of the turn, so the next advance does
                // not pick the same character again at once.
                manager.m_currentCharacter->m_turnScore = 0;
            }
        }
        return actors;
    }
};

// Two keys count as equal when neither is less than the other, so only the fields that operator<
// reads are compared.
bool SameKeys(const std::vector<TurnTieKey>& a, const std::vector<TurnTieKey>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] < b[i] || b[i] < a[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

TEST_F(GridFixture, BothClientsOfAMatchSeeTheSameActors)
{
    match = true;
    Skill charged;
    MatchClient first(&context, false);
    MatchClient second(&context, true);
    const struct {
        int side, index;
        bool recruit;
    } roster[] = {{0, 5, false}, {0, 5, true}, {0, 2, false}, {1, 5, false}, {1, 8, false}, {1, 1, true}};
    for (const auto& r : roster) {
        first.Add(r.side, r.index, r.recruit);
    }
    // The other client lists them in another order.
    for (int i : {4, 1, 5, 0, 3, 2}) {
        second.Add(roster[i].side, roster[i].index, roster[i].recruit);
    }
    for (MatchClient* client : {&first, &second}) {
        for (const auto& p : client->owned) {
            client->manager.m_characters.push_back(p.get());
        }
        testing::internal::CaptureStdout();
        client->manager.SetupMultiplayerTurnScores();
        testing::internal::GetCapturedStdout();
        // The same statuses on the same characters, and the same charged actions in the same order.
        client->Find(GetTurnTieKey(*first.owned[0], false))->AddStatusEffect(STATUS_EFFECT__HASTE);
        client->Find(GetTurnTieKey(*first.owned[4], false))->AddStatusEffect(STATUS_EFFECT__SLOW);
        Player* caster = client->Find(GetTurnTieKey(*first.owned[3], false));
        client->queue->AddAction(20, caster, caster, nullptr, nullptr, &charged, false, false);
        Player* other = client->Find(GetTurnTieKey(*first.owned[2], false));
        client->queue->AddAction(20, other, other, nullptr, nullptr, &charged, false, false);
    }
    testing::internal::CaptureStdout();
    const std::vector<TurnTieKey> seenFirst = first.Play(30);
    const std::vector<TurnTieKey> seenSecond = second.Play(30);
    testing::internal::GetCapturedStdout();
    // Thirty entries mean that every advance gave an actor.
    ASSERT_EQ(seenFirst.size(), 30u);
    EXPECT_TRUE(SameKeys(seenFirst, seenSecond));
}

TEST_F(GridFixture, AnyOrderOfSixTiedCharactersGivesOneSequence)
{
    match = true;
    MatchClient client(&context, false);
    const struct {
        int side, index;
        bool recruit;
    } roster[] = {{0, 3, false}, {0, 3, true}, {0, 1, false}, {1, 3, false}, {1, 0, false}, {1, 2, true}};
    for (const auto& r : roster) {
        client.Add(r.side, r.index, r.recruit);
    }
    std::vector<int> order(6);
    // The sequence starts sorted, as next_permutation needs in order to visit all 720 orders
    // before it returns false.
    std::iota(order.begin(), order.end(), 0);
    std::vector<TurnTieKey> expected;
    int orders = 0;
    testing::internal::CaptureStdout();
    do {
        client.manager.m_characters.clear();
        // The list and the current character are reset for each order. SetupMultiplayerTurnScores
        // then reassigns every score, undoing the zeroing from the last play.
        client.manager.m_currentCharacter = nullptr;
        for (int i : order) {
            client.manager.m_characters.push_back(client.owned[i].get());
        }
        client.manager.SetupMultiplayerTurnScores();
        const std::vector<TurnTieKey> seen = client.Play(12);
        if (expected.empty()) {
            expected = seen;
        } else if (!SameKeys(seen, expected)) {
            // The loop stops at the first order that differs, and the count then falls short of
            // 720.
            ADD_FAILURE() << "list order " << orders << " acts differently";
            break;
        }
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(orders, 720);
    ASSERT_EQ(expected.size(), 12u);
    // Server side 0 first, then lower indices, then the non-recruit.
    EXPECT_EQ(expected[0].side, 0);
    EXPECT_EQ(expected[0].index, 1);
    EXPECT_EQ(expected[1].index, 3);
    EXPECT_EQ(expected[1].recruit, 0);
}
