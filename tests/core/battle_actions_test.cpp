// Grid actions of the battle: the walk to a tile and its refusals.
#include "GameWorldFixture.h"

#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyRecord.h"
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using gametest::GameWorldFixture;

namespace {

// Builds an empty map and creates a warrior on team 0. Its node index is x plus y times the grid
// width, so 3 + 4 * width is cell (3, 4).
struct BattleActions : GameWorldFixture {
    Player* walker = nullptr;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        // The map's creation log is captured and thrown away, so it never mixes into a Move
        // result.
        testing::internal::CaptureStdout();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        walker = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "walker", 0, 0, 0, 2.5f,
                                                          glm::vec4(1.0f), -1);
        game.m_characterManager->m_characters.push_back(walker);
        walker->m_currentNode = 3 + 4 * game.m_tileManager->m_gridTilesX;   // cell (3, 4)
    }

    // Returns what MoveCharacterToTile printed, so refusals can be compared against their exact
    // warnings.
    std::string Move(Tile* target, bool& moved)
    {
        testing::internal::CaptureStdout();
        game.MoveCharacterToTile(walker, target, moved);
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(BattleActions, MoveRefusesWithItsWarningsAndStartsTheWalkOtherwise)
{
    Tile* own = game.m_tileManager->GetGridTile(3, 4);
    Tile* next = game.m_tileManager->GetGridTile(3, 5);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(next, nullptr);
    // The own tile is put in the movement list on purpose, so its refusal has to come from the
    // own-tile check; (5, 5) is left out to meet the list check.
    game.m_tileManager->m_movementTiles = {own, next};
    const struct {
        Tile* target;
        const char* warning;
    } refusals[] = {
        {nullptr, "WARNING: Cannot move to this tile, because the tile is not valid.\n"},
        {own, "WARNING: Cannot move to this tile, because the tile is the current player's tile. grid: (3, 4)\n"},
        {game.m_tileManager->GetGridTile(5, 5), "WARNING: Cannot move to this tile, since it is not the movement "
                                                "list.\n"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.warning);
        // moved starts true, so each refusal has to clear it.
        bool moved = true;
        EXPECT_EQ(Move(r.target, moved), r.warning);
        EXPECT_FALSE(moved);
        EXPECT_FALSE(walker->m_moving);
        EXPECT_FALSE(walker->m_pathActive);
        EXPECT_FALSE(walker->m_actedThisTurn);
    }

    // A successful move takes 2 off the time penalty: 8 goes to 6.
    game.m_ownTimePenalty = 8.0f;
    bool moved = false;
    EXPECT_EQ(Move(next, moved), "");
    EXPECT_TRUE(moved);
    EXPECT_TRUE(walker->m_moving);
    EXPECT_TRUE(walker->m_pathActive);
    EXPECT_TRUE(walker->m_pathAdvance);
    EXPECT_TRUE(walker->m_actedThisTurn);
    EXPECT_FLOAT_EQ(game.m_ownTimePenalty, 6.0f);
}

TEST_F(BattleActions, AWalkRestartsTheCollectionModelsTrail)
{
    Tile* next = game.m_tileManager->GetGridTile(3, 5);
    ASSERT_NE(next, nullptr);
    game.m_tileManager->m_movementTiles = {next};
    LumexBuddyRecord record;
    walker->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, nullptr, 0.06f);
    walker->m_lumexBuddy->m_record = &record;
    walker->m_hasLumexBuddy = true;
    // The trail delay starts at 0, so the 0.4 after the walk can only come from the walk resetting
    // it.
    walker->m_lumexBuddy->m_pathDelay = 0.0f;
    bool moved = false;
    Move(next, moved);
    EXPECT_TRUE(moved);
    EXPECT_FLOAT_EQ(walker->m_lumexBuddy->m_pathDelay, 0.4f);
    // record is a local of this test, so the model's pointer to it is cleared before the test
    // returns.
    walker->m_lumexBuddy->m_record = nullptr;
}
