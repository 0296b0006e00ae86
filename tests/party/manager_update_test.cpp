// The character manager's frame: roster intake, the turn passed on from a knocked-out current
// character, the characters' updates, the team blink and the list of characters still to place.
#include "battle/GridTestSupport.h"
#include "core/GameEnums.h"
#include "party/BattleTurnHost.h"
#include "party/CharacterPasses.h"
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace battletest;

namespace {

// Stub turn host. Its calls do nothing except count turn passes and loading reports, and
// IsBattleDecided returns whatever a test sets in `decided`.
struct PassRecorder : BattleTurnHost {
    bool decided = false;
    // Counts PassTurnFromKnockedOutCharacter calls. Tests reset it before each case.
    int passes = 0;
    void StartStatusPhase(int) override {}
    void CloseTurnPanels() override {}
    void SetActionTarget(Player*, Tile*) override {}
    void FocusChargedAction(const QueuedAction&, const glm::vec3&, const glm::vec3&) override {}
    void StartChargedAction(QueuedAction&) override {}
    bool IsBattleDecided() const override { return decided; }
    void PassTurnFromKnockedOutCharacter() override { ++passes; }
    // Counts SendLoadingProgress calls, so a test can note the frames on which the manager
    // reported.
    int loadingReports = 0;
    void SendLoadingProgress() override { ++loadingReports; }
    void SendSetDirectionTurn(int32_t, const glm::vec3&) override {}
};

struct ManagerFrame : GridFixture {
    // The context reads turn state through a pointer to this field, so a test changes the
    // manager's view by plain assignment.
    int turnState = TURN_STATE__NO_ACTION;
    PassRecorder host;

    void SetUp() override
    {
        GridFixture::SetUp();
        context.turnState = &turnState;
        // Routes the manager's turn and loading callbacks to the recorder for the fixture's
        // lifetime.
        manager.m_battleTurnHost = &host;
        BuildFlat(3, 3);
    }
    void TearDown() override
    {
        // Detaches the host and the placing pointer before the placement characters are deleted
        // and the base fixture tears down. The manager then holds no pointer to freed or
        // fixture-owned objects.
        manager.m_battleTurnHost = nullptr;
        manager.m_placingCharacter = nullptr;
        // Placement characters made by MakeLoose are heap objects the test owns. Any still listed
        // are deleted here.
        for (Player* p : manager.m_placementCharacters) {
            delete p;
        }
        manager.m_placementCharacters.clear();
        GridFixture::TearDown();
    }

    // Makes a Player on the heap that is not in the manager's character list. The caller must
    // delete it, directly or through TearDown.
    Player* MakeLoose(const std::string& name)
    {
        return new Player(nullptr, &manager, "player/warrior", "portrait_2", true, name, 2.5f, -1);
    }
};

} // namespace

TEST_F(ManagerFrame, PendingRosterEntriesBecomeCharactersInOrderAtLeastAnEighthApart)
{
    // Three party entries, in the order 7, 3, 12. Only kobit 3 is queued as a recruit, and each
    // speed score is 100 plus its index.
    for (int kobit : {7, 3, 12}) {
        manager.QueueRosterCharacter(kobit, false, "", "", "", "", "", "", "", "", true, "Kobit" + std::to_string(kobit),
                                     4, 20, kobit == 3, 100 + kobit);
    }
    // The second argument is true only here. This entry must land in the opponent roster and be
    // logged as such.
    manager.QueueRosterCharacter(10044, true, "", "", "", "", "", "", "", "", false, "Rival", 6, 20, false, 9);
    std::vector<float> madeAt;
    testing::internal::CaptureStdout();
    float t = 0.0f;
    // 40 frames of 0.05 s, 2 s in all, which is enough for four intakes spaced at least 0.125 s
    // apart.
    for (int frame = 0; frame < 40; ++frame, t += 0.05f) {
        // A frame counts as an intake when the combined size of both rosters grows.
        const size_t before = manager.m_partyRoster.size() + manager.m_opponentRoster.size();
        manager.Update(0.05f);
        if (manager.m_partyRoster.size() + manager.m_opponentRoster.size() != before) {
            madeAt.push_back(t);
        }
    }
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(manager.m_partyRoster.size(), 3u);
    ASSERT_EQ(manager.m_opponentRoster.size(), 1u);
    EXPECT_EQ(manager.GetPendingRosterCount(), 0);
    ASSERT_EQ(madeAt.size(), 4u);
    for (size_t i = 1; i < madeAt.size(); ++i) {
        // The small tolerance absorbs float drift in the accumulated t.
        EXPECT_GE(madeAt[i] - madeAt[i - 1], 0.125f - 1e-4f);
    }
    const int order[] = {7, 3, 12};
    for (int i = 0; i < 3; ++i) {
        const Player& p = *manager.m_partyRoster[static_cast<size_t>(i)];
        EXPECT_EQ(p.m_kobitIndex, order[i]);
        EXPECT_EQ(p.GetNameId(), "Kobit" + std::to_string(order[i]));
        EXPECT_EQ(p.GetLevel(), 4);
        EXPECT_EQ(p.m_isRecruit, order[i] == 3);
        EXPECT_EQ(p.m_speedScore, 100 + order[i]);
    }
    const Player& rival = *manager.m_opponentRoster[0];
    EXPECT_EQ(rival.GetNameId(), "Rival");
    EXPECT_EQ(rival.GetLevel(), 6);
    EXPECT_EQ(rival.m_speedScore, 9);
    // The log must name the party entries in queue order, matching the roster order checked above.
    const size_t first = out.find("INFO: Adding a Kobit to the party roster with KobitIndex: 7\n");
    const size_t second = out.find("INFO: Adding a Kobit to the party roster with KobitIndex: 3\n");
    const size_t third = out.find("INFO: Adding a Kobit to the party roster with KobitIndex: 12\n");
    ASSERT_NE(first, std::string::npos) << out;
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_NE(out.find("INFO: Adding a Kobit to the multiplayer roster for opponent with KobitIndex: 10044\n"),
              std::string::npos);
    // The opponent must never be logged as a party roster entry.
    EXPECT_EQ(out.find("party roster with KobitIndex: 10044"), std::string::npos);
    // Rosters are cleared so the fixture teardown starts from empty lists.
    manager.ClearPartyRoster();
    manager.ClearOpponentRoster();
}

TEST_F(ManagerFrame, TheLoadingProgressIsReportedEachFrameTheIntakeCountdownHasRunOut)
{
    manager.QueueRosterCharacter(5, false, "", "", "", "", "", "", "", "", true, "A", 1, 20, false, 1);
    manager.QueueRosterCharacter(10006, true, "", "", "", "", "", "", "", "", false, "B", 1, 20, false, 1);
    std::vector<int> reportFrames;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 11; ++frame) {
        const int before = host.loadingReports;
        manager.Update(0.05f);
        if (host.loadingReports != before) {
            reportFrames.push_back(frame);
        }
    }
    testing::internal::GetCapturedStdout();
    // A character at frames 0 and 4 (0.125 s apart at 0.05 s a frame), then every frame once none waits.
    EXPECT_EQ(reportFrames, (std::vector<int> {0, 4, 8, 9, 10}));
    manager.ClearPartyRoster();
    manager.ClearOpponentRoster();
}

TEST_F(ManagerFrame, AKnockedOutCurrentCharacterPassesTheTurnUnlessChargingOrTheBattleIsOver)
{
    // Each row gives a turn state, a knockout flag and a decided flag, with the number of passes
    // one frame must make.
    const struct {
        int turnState;
        bool knockedOut;
        bool decided;
        int passes;
    } cases[] = {
        {TURN_STATE__MENU_SELECT, true, false, 1},
        {TURN_STATE__DO_ACTION, true, false, 1},
        {TURN_STATE__CHARGED_ATTACK, true, false, 0},
        {TURN_STATE__MENU_SELECT, true, true, 0},
        {TURN_STATE__MENU_SELECT, false, false, 0},
    };
    // One current character is reused across all rows. Only its knockout flag and the surrounding
    // state change.
    Player* current = AddCharacter(1, 1);
    manager.m_currentCharacter = current;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.turnState << " ko " << c.knockedOut << " decided " << c.decided);
        // The count is reset per row so each case counts only its own frame.
        host.passes = 0;
        turnState = c.turnState;
        current->m_knockedOut = c.knockedOut;
        host.decided = c.decided;
        // A zero time step keeps timers still, so only the pass decision varies between rows.
        manager.Update(0.0f);
        EXPECT_EQ(host.passes, c.passes);
    }
}

TEST_F(ManagerFrame, EveryListedCharacterAndTheOneBeingPlacedAreUpdated)
{
    Player* a = AddCharacter(0, 0);
    Player* b = AddCharacter(1, 0);
    Player* waiting = MakeLoose("waiting");
    Player* other = MakeLoose("other");
    // The first character added becomes the one being placed, as the removal test checks. Here
    // that is `waiting`.
    manager.AddPlacementCharacter(waiting);
    manager.AddPlacementCharacter(other);
    for (Player* p : {a, b, waiting, other}) {
        p->m_attackWait = 1.0f;
    }
    // One 0.25 s frame must take 0.25 from every updated character's attack wait: 1.0 becomes
    // 0.75.
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(a->m_attackWait, 0.75f);
    EXPECT_FLOAT_EQ(b->m_attackWait, 0.75f);
    EXPECT_FLOAT_EQ(waiting->m_attackWait, 0.75f);
    EXPECT_FLOAT_EQ(other->m_attackWait, 1.0f);   // waits its turn to be placed
}

TEST_F(ManagerFrame, ATeamBlinkAlternatesItsTeamEveryStepUntilItsEnd)
{
    // One character per team. The blink below targets team 1, so the team-0 character must never
    // step.
    Player* friendly = AddCharacter(0, 0, 0);
    Player* enemy = AddCharacter(1, 0, 1);
    manager.m_teamBlinkActive = true;
    manager.m_teamBlinkTeam = 1;
    manager.m_teamBlinkTimer = 0.0f;
    // Starts a 1 s blink by hand, with its timer at zero.
    manager.m_teamBlinkDuration = 1.0f;
    std::vector<bool> lit;
    // 48 frames of 0.025 s are 1.2 s, past the 1 s duration, so the blink must have ended by the
    // last frame.
    for (int frame = 0; frame < 48; ++frame) {
        manager.Update(0.025f);
        lit.push_back(enemy->m_blinkLit);
        EXPECT_FALSE(friendly->m_blinkStep);
    }
    EXPECT_FALSE(manager.m_teamBlinkActive);
    // The first frame already lights the target team.
    EXPECT_TRUE(lit.front());
    int flips = 0;
    for (size_t i = 1; i < lit.size(); ++i) {
        flips += lit[i] != lit[i - 1] ? 1 : 0;
    }
    // Steps of 0.35 s (plus the frame that ends each) within the 1 s blink.
    EXPECT_EQ(flips, 2);
    // Another 0.5 s lets the step in progress when the blink ended run out.
    for (int frame = 0; frame < 20; ++frame) {
        manager.Update(0.025f);
    }
    EXPECT_FALSE(enemy->m_blinkStep);   // the last step ran out on its own
}

TEST_F(ManagerFrame, RemovingFromThePlacementListPicksTheNextToPlace)
{
    // Three loose characters. They stay owned by the test and are deleted at the end, since
    // removal takes them off the list only.
    Player* p[3] = {MakeLoose("p0"), MakeLoose("p1"), MakeLoose("p2")};
    for (Player* q : p) {
        manager.AddPlacementCharacter(q);
    }
    // Adding to an empty list makes the first entry the one being placed.
    EXPECT_EQ(manager.m_placingCharacter, p[0]);

    // The index past the new end wraps to the first.
    manager.m_placingIndex = 2;
    manager.RemovePlacementCharacter(p[2]);
    EXPECT_EQ(manager.m_placingIndex, 0);
    EXPECT_EQ(manager.m_placingCharacter, p[0]);
    // A negative index takes the last; a null pointer removes nothing but picks again.
    manager.m_placingIndex = -1;
    manager.RemovePlacementCharacter(nullptr);
    EXPECT_EQ(manager.m_placementCharacters.size(), 2u);
    EXPECT_EQ(manager.m_placingCharacter, p[1]);
    // Removing the last two entries leaves nothing to place, so the placing pointer becomes null.
    manager.RemovePlacementCharacter(p[0]);
    manager.RemovePlacementCharacter(p[1]);
    EXPECT_EQ(manager.m_placingCharacter, nullptr);
    EXPECT_TRUE(manager.m_placementCharacters.empty());
    // All three are off the list by now, so TearDown will not delete them. The test frees them
    // here.
    for (Player* q : p) {
        delete q;
    }
}

// The ghost of the character being placed stands on the start tile under the cursor: the frame update
// puts it there; the draw preparation only composes its pose and moves nothing.
TEST_F(ManagerFrame, TheUpdateSettlesThePlacementGhostAndTheDrawPreparationLeavesItAlone)
{
    // Pushed directly, with the placing pointer set by hand, rather than through
    // AddPlacementCharacter.
    Player* ghost = MakeLoose("ghost");
    manager.m_placementCharacters.push_back(ghost);
    manager.m_placingCharacter = ghost;
    Tile* start = tiles->GetTileAt(2, 1);
    // The cursor is put on a placement tile so the settle step has a start tile to use.
    tiles->AddPlacementTile(start, 1);
    tiles->SetCursorGridPosition(2, 1);
    // A point well off the 3-by-3 grid, so any move by either call is visible.
    const glm::vec3 away(50.0f, 7.0f, 50.0f);
    ghost->m_position = away;
    ghost->m_stoneTintActive = false;
    CharacterDrawState state;
    state.gameState = GAME_STATE__SETUP_BATTLE;
    state.placementCount = 3;

    // Draw preparation alone must leave both the position and the stone tint as set.
    manager.PrepareCharacterPoses(state);
    EXPECT_EQ(ghost->m_position, away);
    EXPECT_FALSE(ghost->m_stoneTintActive);

    manager.SettlePlacementGhost(state);
    // The ghost stands 0.25 above the tile's position, and its start position is set to the same
    // point.
    const glm::vec3 onTile = start->position + glm::vec3(0.0f, 0.25f, 0.0f);
    EXPECT_EQ(ghost->m_position, onTile);
    EXPECT_EQ(ghost->m_startPosition, onTile);
    EXPECT_TRUE(ghost->m_stoneTintActive);
    EXPECT_EQ(ghost->m_startFacing, glm::vec3(0.0f, 0.0f, 1.0f));   // a map without information

    // Off the start tiles it stays where it last stood.
    tiles->SetCursorGridPosition(0, 0);
    ghost->m_position = away;
    manager.SettlePlacementGhost(state);
    EXPECT_EQ(ghost->m_position, away);
}
