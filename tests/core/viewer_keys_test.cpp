// The character viewer's keys over a generated collection: the record steps, the trait edits with
// their rules (costume linking, the race's looks), which keys need DebugControls, and the keys that
// mean something else outside the viewer.
#include "ViewerInGame.h"

#include "characters/CollectionTestSupport.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

struct ViewerKeys : gametest::ViewerInGame {
    void SetUp() override
    {
        ViewerInGame::SetUp();
        collectiontest::GenerateQuietly(*game.m_lumexBuddyDatabase, 55);
        MakeViewerModel();
    }
    LumexBuddyRecord& Shown() { return *game.m_lumexBuddyDatabase->FindRecord(game.m_viewerIndex); }
    void Show(int index)
    {
        game.m_viewerIndex = index;
        game.m_lumexBuddy->SetFromRecord(index);
    }
};

} // namespace

TEST_F(ViewerKeys, RecordStepsWrapToTheFirstRecord)
{
    settings.m_debugControls = false;   // the steps need no DebugControls
    const struct {
        int key;
        int from;
        int to;
    } steps[] = {{GLFW_KEY_0, 9999, 0}, {GLFW_KEY_7, 9500, 0}, {GLFW_KEY_7, 8999, 9999}, {GLFW_KEY_8, 120, 220},
                 {GLFW_KEY_9, 4, 14}, {GLFW_KEY_0, 41, 42}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "key " << s.key << " from " << s.from);
        Show(s.from);
        game.m_lumexBuddy->m_waveActive = true;
        game.OnKeyPress(s.key, 0);
        EXPECT_EQ(game.m_viewerIndex, s.to);
        EXPECT_EQ(game.m_lumexBuddy->m_record, game.m_lumexBuddyDatabase->FindRecord(s.to));
        EXPECT_FALSE(game.m_lumexBuddy->m_waveActive);   // the emotes stop
    }

    // 6: the next record with a companion, or the first record when none follows.
    int withCompanion = -1;
    for (int i = 101; i < kLumexBuddyCollectionSize && withCompanion < 0; ++i) {
        if (game.m_lumexBuddyDatabase->FindRecord(i)->m_companion != 0) {
            withCompanion = i;
        }
    }
    ASSERT_GT(withCompanion, 0);
    Show(100);
    game.OnKeyPress(GLFW_KEY_6, 0);
    EXPECT_EQ(game.m_viewerIndex, withCompanion);
    Show(9999);
    game.OnKeyPress(GLFW_KEY_6, 0);
    EXPECT_EQ(game.m_viewerIndex, 0);
}

TEST_F(ViewerKeys, EditsStepATraitAndLinkTheCostume)
{
    settings.m_debugControls = true;
    Show(17);
    LumexBuddyRecord& r = Shown();

    // P: the bottom costume, and its costume set: 18 brings top 18 and hat 26 and drops the held item,
    // unless it is a show piece (1 to 4 or 16).
    const struct {
        int heldBefore;
        int heldAfter;
    } held[] = {{5, 0}, {3, 3}};
    for (const auto& h : held) {
        SCOPED_TRACE(h.heldBefore);
        r.m_bottomCostume = 17;
        r.m_topCostume = 2;
        r.m_hat = 0;
        r.m_heldItem = h.heldBefore;
        game.OnKeyPress(GLFW_KEY_P, 0);
        EXPECT_EQ(r.m_bottomCostume, 18);
        EXPECT_EQ(r.m_topCostume, 18);
        EXPECT_EQ(r.m_hat, 26);
        EXPECT_EQ(r.m_heldItem, h.heldAfter);
    }
    // Past the last bottom costume to the first, without linking.
    r.m_bottomCostume = 35;
    r.m_topCostume = 4;
    game.OnKeyPress(GLFW_KEY_P, 0);
    EXPECT_EQ(r.m_bottomCostume, 0);
    EXPECT_EQ(r.m_topCostume, 4);

    // Each lettered key steps its trait round; the model shows the edited record.
    const struct {
        int key;
        int32_t LumexBuddyRecord::*trait;
        int last;
    } edits[] = {
        {GLFW_KEY_B, &LumexBuddyRecord::m_eyeColour, 4},  {GLFW_KEY_E, &LumexBuddyRecord::m_companion, 29},
        {GLFW_KEY_G, &LumexBuddyRecord::m_ghost, 1},      {GLFW_KEY_L, &LumexBuddyRecord::m_groundTile, 11},
        {GLFW_KEY_R, &LumexBuddyRecord::m_shiny, 1},      {GLFW_KEY_T, &LumexBuddyRecord::m_outline, 5},
        {GLFW_KEY_Y, &LumexBuddyRecord::m_heldItem, 19},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(testing::Message() << "key " << e.key);
        r.*e.trait = e.last - 1;
        game.OnKeyPress(e.key, 0);
        EXPECT_EQ(r.*e.trait, e.last);
        game.OnKeyPress(e.key, 0);
        EXPECT_EQ(r.*e.trait, 0);
        EXPECT_EQ(game.m_lumexBuddy->m_record, &r);
    }
    // The held item's fit follows its change: the record's values are derived again.
    r.m_heldItem = 0;
    game.OnKeyPress(GLFW_KEY_Y, 0);
    LumexBuddyRecord derived = {};
    derived.m_race = r.m_race;
    derived.m_hairStyle = r.m_hairStyle;
    derived.m_hat = r.m_hat;
    derived.m_heldItem = 1;
    derived.m_emote = r.m_emote;
    game.m_lumexBuddyDatabase->DeriveModelFit(&derived);
    EXPECT_EQ(r.m_heldItemScale, derived.m_heldItemScale);
    EXPECT_EQ(r.m_heldItemGrip, derived.m_heldItemGrip);
}

TEST_F(ViewerKeys, ReleasesEditWithoutDebugControlsAndLettersNeedThem)
{
    settings.m_debugControls = false;
    Show(250);
    LumexBuddyRecord& r = Shown();
    r.m_race = 14;
    r.m_background = 17;
    game.OnKeyPress(GLFW_KEY_J, 0);
    EXPECT_EQ(r.m_race, 14);   // a press only holds the key
    game.OnKeyRelease(GLFW_KEY_J, 0);
    game.OnKeyRelease(GLFW_KEY_K, 0);
    EXPECT_EQ(r.m_race, 0);
    EXPECT_EQ(r.m_background, 0);
    EXPECT_FALSE(game.m_keyJPressed);

    const int eyes = r.m_eyeColour;
    const int bottom = r.m_bottomCostume;
    const int top = r.m_topCostume;
    for (int key : {GLFW_KEY_B, GLFW_KEY_P, GLFW_KEY_O}) {
        game.OnKeyPress(key, 0);
    }
    EXPECT_EQ(r.m_eyeColour, eyes);
    EXPECT_EQ(r.m_bottomCostume, bottom);
    EXPECT_EQ(r.m_topCostume, top);
    EXPECT_EQ(game.m_gameMode, GAME_MODE__LUMEX_BUDDY);   // P is no map editor here

    // Without a record to show, no key changes anything.
    game.m_viewerIndex = kLumexBuddyCollectionSize + 5;
    settings.m_debugControls = true;
    for (int key : {GLFW_KEY_0, GLFW_KEY_6, GLFW_KEY_7, GLFW_KEY_B}) {
        game.OnKeyPress(key, 0);
    }
    game.OnKeyRelease(GLFW_KEY_K, 0);
    EXPECT_EQ(game.m_viewerIndex, kLumexBuddyCollectionSize + 5);
}

TEST_F(ViewerKeys, InTheViewerOEditsTheTopAndRevealsNoTiles)
{
    // A tile beside the current character, which O would raise outside the viewer.
    TileManager& tiles = *game.m_tileManager;
    tiles.CreateGrid(2, 1);
    tiles.AllocateTileCache(2, 1);
    Tilezone* zone = tiles.CreateTilezone(glm::vec3(12.0f, 0.0f, 12.0f), 0, 0, false);
    Tile* tile = tiles.CreateTile(tiles.GetRandomTilesetModelName(TILESET__GRASS, 0), tiles.GridToWorld(0, 0),
                                  glm::vec3(0.0f), 0.075f, 0, 0, 0, false, TILESET__GRASS);
    ASSERT_NE(tile, nullptr);
    zone->tiles.push_back(tile);
    Player* hero = AddRosterMember("hero");
    game.m_characterManager->m_currentCharacter = hero;
    settings.m_debugControls = true;
    Show(300);
    Shown().m_bottomCostume = 0;
    Shown().m_topCostume = 3;
    game.OnKeyPress(GLFW_KEY_O, 0);
    EXPECT_EQ(Shown().m_topCostume, 4);
    EXPECT_EQ(tile->revealState, 2);
    EXPECT_FALSE(tile->positionTrack.active);

    // Outside the viewer O reveals them.
    game.m_gameMode = GAME_MODE__GAME;
    game.OnKeyPress(GLFW_KEY_O, 0);
    EXPECT_EQ(tile->revealState, 1);
    game.m_characterManager->m_currentCharacter = nullptr;
}

TEST_F(ViewerKeys, CStartsTheEmoteAndTheHammerSetsTheSparkTimer)
{
    settings.m_debugControls = false;
    Show(600);
    Shown().m_emote = LUMEX_BUDDY_EMOTE__WAVING;
    Shown().m_heldItem = 2;
    game.m_worldParticleInterval = 0.075f;
    game.m_worldParticleTimer = 0.05f;
    game.OnKeyPress(GLFW_KEY_C, 0);
    EXPECT_TRUE(game.m_lumexBuddy->m_waveActive);
    EXPECT_FLOAT_EQ(game.m_worldParticleInterval, 0.075f);

    Shown().m_emote = LUMEX_BUDDY_EMOTE__FORGING;
    Shown().m_heldItem = 19;
    Show(600);
    game.OnKeyPress(GLFW_KEY_C, 0);
    EXPECT_TRUE(game.m_lumexBuddy->m_forgeActive);
    EXPECT_FLOAT_EQ(game.m_worldParticleInterval, 1.15f);
    EXPECT_EQ(game.m_worldParticleTimer, 0.0f);
}
