// The Kobit selector, the character card, the portrait and the map selector on the recording canvas.
#include "ScreenTestSupport.h"

#include "battle/Player.h"
#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "items/Equipment.h"
#include "items/ItemEnums.h"
#include "party/CharacterManager.h"
#include "render/GpuMode.h"
#include "render/QbtFileCache.h"
#include "world/MapProgression.h"

#include "support/TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

// The screen width and height that the expected coordinates below are worked out from.
constexpr float kSelW = 1280.0f;
constexpr float kSelH = 720.0f;

// The fixture points the game and the model context at its own members, so the screens read this
// test's database, roster and part cache. Members are destroyed in reverse order, so the manager
// goes first.
struct SelectorScreens : ScreenFixture {
    LumexBuddyDatabase database;
    int gameMode = GAME_MODE__FRONT_END;
    int frontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
    glm::vec4 backgrounds[4];
    QbtFileCache cache;
    LumexBuddyContext context;
    CharacterManager manager {nullptr, nullptr, nullptr};   // last: its characters' models use the above

    SelectorScreens()
    {
        // The GPU mode stays off for the fixture's lifetime and is set back to auto in the
        // destructor.
        SetGpuMode(GPU_MODE__OFF);
        context.gameMode = &gameMode;
        context.frontEndMode = &frontEndMode;
        context.backgroundColours = backgrounds;
        context.partCache = &cache;
        game.m_characterManager = &manager;
        game.m_lumexBuddyDatabase = &database;
        game.m_gameMode = GAME_MODE__FRONT_END;
        game.m_kobitSelectorFade.alpha = 1.0f;
        // Every image gets a distinct id, so each draw can be found by its id on the recording
        // canvas.
        game.m_barRedVerticalTop = 801;
        game.m_barRedVerticalMid = 802;
        game.m_barRedVerticalBottom = 803;
        game.m_selectKobitPanelBackground = 804;
        game.m_selectKobitPanelSelected = 805;
        game.m_mapInstanceBackground = 806;
        game.m_mapInstanceLocked = 807;
        game.m_starRatingIcon = 808;
        game.m_starRatingEmptyIcon = 809;
        game.m_barBackVerticalTop = 810;
        game.m_mapSelectorBackground = 811;
        game.m_selectionCursor = 812;
        for (int i = 0; i < 10; ++i) {
            game.m_godlyPortraits[i] = 900 + i;
        }
        for (int i = 0; i < 18; ++i) {
            game.m_portraitBackgrounds[i] = 920 + i;
        }
        for (int row = 0; row < 21; ++row) {
            for (int o = 0; o < 6; ++o) {
                // The id encodes the row and the outline column: row 15, column 3 is 1000 + 150 +
                // 3 = 1153.
                game.m_portraitFaceOutlines[row][o] = 1000 + row * 10 + o;
            }
        }
        for (int i = 0; i < 15; ++i) {
            game.m_portraitRaceFaces[i] = 1300 + i;
        }
    }
    ~SelectorScreens() override
    {
        // Clears the game's pointers to this fixture's members before those members are destroyed,
        // since the game is held by the base fixture and outlives them.
        game.m_characterManager = nullptr;
        game.m_lumexBuddyDatabase = nullptr;
        SetGpuMode(GPU_MODE__AUTO);
    }

    // The database owns the record through a unique_ptr, so the returned pointer stays valid while
    // the vector grows.
    LumexBuddyRecord* AddRecord(int id)
    {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        database.m_importedRecords.push_back(std::move(record));
        return database.m_importedRecords.back().get();
    }

    // A roster member; with a record id its collection model shows that record.
    Player* AddRosterCharacter(const std::string& name, int recordId, bool recruit)
    {
        auto* p = new Player(nullptr, &manager, "player/warrior", "portrait_2", true, name, 2.5f, recordId);
        p->m_isRecruit = recruit;
        // A negative record id leaves the character without a collection model; such rows draw no
        // panel but are still counted.
        if (recordId >= 0) {
            p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, &database, 0.5f, &context);
            p->m_lumexBuddy->SetFromRecord(recordId);
        }
        manager.m_partyRoster.push_back(p);
        return p;
    }
};

} // namespace

TEST_F(SelectorScreens, TwelveKobitsAtTheirLastPageEndTheThumbLevelWithTheTrack)
{
    for (int i = 0; i < 12; ++i) {
        AddRosterCharacter(std::string("k").append(std::to_string(i)), -1, false);
    }
    game.m_listScrollOffset = 7;
    game.RenderKobitSelector();
    const GuiDrawCall* top = ImageCall(801);
    const GuiDrawCall* mid = ImageCall(802);
    const GuiDrawCall* bottom = ImageCall(803);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(mid, nullptr);
    ASSERT_NE(bottom, nullptr);
    // These are the same values GetScrollThumb gives for 12 rows, 5 shown and offset 7, with the
    // thumb column 31 pixels in from the right edge.
    EXPECT_NEAR(top->y, 428.33f, 0.01f);
    EXPECT_NEAR(mid->h, 231.67f, 0.01f);
    EXPECT_NEAR(bottom->y + bottom->h, 664.0f, 1e-3f);
    EXPECT_FLOAT_EQ(top->x, std::floor(kSelW - 31.0f));
    // Rows without a collection model stay empty, but count.
    EXPECT_TRUE(ImageCalls(804).empty());
    EXPECT_TRUE(HasText("You own 12 Kobits"));
    EXPECT_TRUE(HasText("(Plus 0 Recruits)"));
}

TEST_F(SelectorScreens, HiddenSelectorDrawsAndSetsNothing)
{
    game.m_kobitSelectorFade.alpha = 0.0f;
    game.m_guiOrigin = glm::vec2(3.0f, 4.0f);
    game.m_cursorX = 17.0f;
    game.RenderKobitSelector();
    // At zero alpha it returns before any draw, and before it would change the GUI origin or the
    // cursor.
    EXPECT_TRUE(canvas.m_calls.empty());
    EXPECT_FLOAT_EQ(game.m_guiOrigin.y, 4.0f);
    EXPECT_FLOAT_EQ(game.m_cursorX, 17.0f);
}

TEST_F(SelectorScreens, RowsShowRecordCharactersWithTheirIdentityAndBadge)
{
    AddRecord(42)->m_rarity = 3;
    AddRecord(43)->m_rarity = 9;
    AddRosterCharacter("Pim", 42, true);
    AddRosterCharacter("Ignored", 43, false);
    AddRosterCharacter("NoModel", -1, false);
    game.m_menuCursor = 1;
    game.m_mouseControls = false;
    game.m_cursorBounce = 5.0f;
    game.RenderKobitSelector();
    // Rows 0 and 1 have models. Row 1, under the menu cursor, draws the selected panel 805 and row
    // 0 draws the plain panel 804.
    EXPECT_EQ(ImageCalls(804).size(), 1u);
    EXPECT_EQ(ImageCalls(805).size(), 1u);
    EXPECT_TRUE(HasText("Pim"));
    // The record-43 row shows its number rather than the name given to the character.
    EXPECT_TRUE(HasText("#43"));
    EXPECT_FALSE(HasText("Ignored"));
    EXPECT_TRUE(HasText("RECRUIT"));
    EXPECT_TRUE(HasText("NFT"));
    // Two owned (the non-recruits, with or without a model) plus the one recruit.
    EXPECT_TRUE(HasText("You own 2 Kobits"));
    EXPECT_TRUE(HasText("(Plus 1 Recruits)"));
    // The selection cursor beside row 1.
    const GuiDrawCall* cursor = ImageCall(812);
    ASSERT_NE(cursor, nullptr);
    // Cursor bounce 5 moves the cursor 5 pixels left of 1280 - 377.
    EXPECT_FLOAT_EQ(cursor->x, kSelW - 377 - 5);
    EXPECT_FLOAT_EQ(cursor->y, 250.0f);

    // A demo build counts two recruits whatever the roster holds.
    NewFrame();
    game.m_demoBuild = true;
    game.RenderKobitSelector();
    EXPECT_TRUE(HasText("You own 1 Kobits"));
    EXPECT_TRUE(HasText("(Plus 2 Recruits)"));
}

TEST_F(SelectorScreens, SpecialIdsDrawOnlyTheirOwnPortrait)
{
    for (int id : {3711, 13711}) {
        SCOPED_TRACE(id);
        LumexBuddyRecord* record = AddRecord(id);
        record->m_outline = 2;
        record->m_race = CHARACTER_RACE__ALIEN;
        NewFrame();
        game.DrawKobitPortrait(id, 0.5f, 56.0f, 2.0f, 10.0f, 20.0f, nullptr);
        // 903 is godly portrait 3, the only image drawn. Its width is 56 × 2 and the alpha passes
        // through unchanged.
        ASSERT_EQ(DrawnImages(), std::vector<int>({903}));
        const GuiDrawCall* call = ImageCall(903);
        EXPECT_FLOAT_EQ(call->x, 34.0f);
        EXPECT_FLOAT_EQ(call->y, 44.0f);
        EXPECT_FLOAT_EQ(call->w, 112.0f);
        EXPECT_FLOAT_EQ(call->alpha, 0.5f);
    }
    NewFrame();
    // An id with no record draws nothing.
    game.DrawKobitPortrait(555, 1.0f, 56.0f, 1.0f, 0.0f, 0.0f, nullptr);   // no record
    EXPECT_TRUE(canvas.m_calls.empty());
}

TEST_F(SelectorScreens, AlienUnderAHatGetsTheForHatFaceAndOutlineAndGhostsFade)
{
    LumexBuddyRecord* alien = AddRecord(77);
    alien->m_race = CHARACTER_RACE__ALIEN;
    alien->m_hat = 2;
    alien->m_outline = 3;
    alien->m_background = 4;
    alien->m_ghost = 1;
    game.DrawKobitPortrait(77, 0.8f, 38.0f, 1.0f, 0.0f, 0.0f, nullptr);
    // 1153 is face-outline row 15 at outline 3, and 1301 is race face 1; the plain face 1300 is
    // not drawn.
    const GuiDrawCall* outline = ImageCall(1000 + 15 * 10 + 3);
    const GuiDrawCall* face = ImageCall(1301);
    const GuiDrawCall* background = ImageCall(924);
    ASSERT_NE(outline, nullptr);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(ImageCall(1300), nullptr);
    // Ghost 1 scales the face's alpha by 0.75, while the background (924 = background 4) keeps the
    // full 0.8.
    EXPECT_FLOAT_EQ(face->alpha, 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(background->alpha, 0.8f);
}

TEST_F(SelectorScreens, CardNamesTheSelectedCharacterAndItsRarity)
{
    AddRecord(42)->m_rarity = 4;
    AddRosterCharacter("Pim", 42, true);
    game.m_selectedRosterIndex = 0;
    game.RenderKobitCard(1.0f);
    EXPECT_TRUE(HasText("Pim"));
    const GuiDrawCall* rarity = TextCall("LEGENDARY");
    ASSERT_NE(rarity, nullptr);
    // Rarity 4 is shown as "LEGENDARY" in a colour whose green is 0.41.
    EXPECT_FLOAT_EQ(rarity->colour.g, 0.41f);

    // Without a selected roster character the card shows the Kobit the model shows, with no name.
    NewFrame();
    game.m_selectedRosterIndex = -1;
    // With no roster selection the card falls back to the record of the shown Kobit index, 42.
    game.m_shownKobitIndex = 42;
    game.RenderKobitCard(1.0f);
    EXPECT_FALSE(HasText("Pim"));
    EXPECT_TRUE(HasText("LEGENDARY"));

    // The viewer names the Kobit by number; an unknown record gives "[RARITY]".
    NewFrame();
    game.m_gameMode = GAME_MODE__LUMEX_BUDDY;
    game.m_selectedRosterIndex = 5;
    // In the viewer mode the card uses the viewer index; 9999 has no record, so the rarity reads
    // "[RARITY]".
    game.m_viewerIndex = 9999;
    game.RenderKobitCard(1.0f);
    EXPECT_TRUE(HasText("Kobit #9999"));
    EXPECT_TRUE(HasText("[RARITY]"));
}

TEST_F(SelectorScreens, WithImportsDisabledTheCardHidesWhichKobitItShows)
{
    AddRecord(42)->m_rarity = 4;
    AddRosterCharacter("Pim", 42, true);
    game.m_lumexBuddyDatabase->m_importsDisabled = true;
    const struct {
        int mode;
        int rosterIndex;
    } cases[] = {{GAME_MODE__FRONT_END, 0}, {GAME_MODE__LUMEX_BUDDY, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        NewFrame();
        game.m_gameMode = c.mode;
        game.m_selectedRosterIndex = c.rosterIndex;
        game.m_viewerIndex = 42;
        game.RenderKobitCard(1.0f);
        // With imports disabled, both the front end with a selected roster member and the viewer
        // hide the name, the number and the rarity, and show "UNKNOWN" in white instead.
        EXPECT_TRUE(HasText("Kobit ?"));
        EXPECT_FALSE(HasText("Pim"));
        EXPECT_FALSE(HasText("Kobit #42"));
        EXPECT_FALSE(HasText("LEGENDARY"));
        const GuiDrawCall* rarity = TextCall("UNKNOWN");
        ASSERT_NE(rarity, nullptr);
        EXPECT_FLOAT_EQ(rarity->colour.r, 1.0f);
        EXPECT_FLOAT_EQ(rarity->colour.g, 1.0f);
        EXPECT_FLOAT_EQ(rarity->colour.b, 1.0f);
    }
    game.m_lumexBuddyDatabase->m_importsDisabled = false;
}

namespace {

// The map selector lists the map folders of the working folder's media/maps.
struct MapSelectorScreen : SelectorScreens {
    // Declared before the progression table, whose initializer uses dir.File, and members are
    // built in declaration order.
    testsupport::ScopedTempDir dir;
    // Made in MakeMaps after the folders exist; declared after dir, so it is destroyed before the
    // temporary folder.
    std::unique_ptr<testsupport::ScopedChdir> chdir;
    MapProgressionTable progression {dir.File("save")};

    MapSelectorScreen()
    {
        game.m_mapSelectorFade.alpha = 1.0f;
        game.m_mapSelectorFade.visible = true;
        game.m_mapProgression = &progression;
    }
    ~MapSelectorScreen() override { game.m_mapProgression = nullptr; }

    void MakeMaps(int count)
    {
        for (int i = 0; i < count; ++i) {
            std::filesystem::create_directories(dir.Path() / "media" / "maps" / ("map" + std::to_string(i)));
        }
        // The folder is entered before OpenMapSelector, because the listing reads media/maps under
        // the working folder.
        chdir = std::make_unique<testsupport::ScopedChdir>(dir.Path());
        game.OpenMapSelector();   // the opening lists the folder
    }
};

} // namespace

TEST_F(MapSelectorScreen, SevenMapsScrolledByTwoShowMapsTwoToSix)
{
    MakeMaps(7);
    progression.Set("map2", true, 1);
    game.m_listScrollOffset = 2;
    game.RenderMapSelector();
    // Offset 2 with five visible rows shows list indices 2 to 6.
    EXPECT_EQ(ImageCalls(806).size(), 5u);
    // No map information: placeholder texts.
    EXPECT_TRUE(HasText("[No Map Name]"));
    EXPECT_TRUE(HasText("[No Map Description]"));
    // U = 360 - 304 = 56, so the thumb matches the 7-row, 616-long case of the GetScrollThumb
    // test, ending at 676.
    const float U = kSelH / 2 - 304;
    const GuiDrawCall* bottom = ImageCall(803);
    ASSERT_NE(bottom, nullptr);
    EXPECT_NEAR(bottom->y + bottom->h, U + 620.0f, 1e-3f);
    // map2 (the first row) is rated 1: only its leftmost star is lit.
    const auto lit = ImageCalls(808);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_FLOAT_EQ(lit[0]->x, kSelW / 2 - 300 + 532);
    // Five rows of three stars: the one lit star plus 14 empty ones.
    EXPECT_EQ(ImageCalls(809).size(), 14u);
}

TEST_F(MapSelectorScreen, DuringTheFadeInEverythingButTheTitleStandsHigher)
{
    MakeMaps(2);
    game.m_mapSelectorFade.timer = 0.0f;
    game.m_mapSelectorFade.duration = 0.65f;
    game.RenderMapSelector();
    // At timer 0 the panel slide is -45, and that offset is applied to the GUI origin as well.
    EXPECT_FLOAT_EQ(game.m_guiOrigin.y, -45.0f);   // the buttons follow
    const GuiDrawCall* panel = ImageCall(811);
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->y, kSelH / 2 - 368 - 45);
    const GuiDrawCall* firstRow = ImageCall(806);
    ASSERT_NE(firstRow, nullptr);
    EXPECT_FLOAT_EQ(firstRow->y, kSelH / 2 - 298 - 45);
    const GuiDrawCall* title = TextCall("SELECT BATTLE");
    ASSERT_NE(title, nullptr);
    // The title does not take the -45 offset.
    EXPECT_FLOAT_EQ(title->y, 55.0f - 1.5f);   // H - (H - 55) with half the 3-pixel shadow

    NewFrame();
    game.m_mapSelectorFade.timer = 0.65f;
    game.RenderMapSelector();
    // At timer = duration the slide is 0, so the panel is back at 360 - 368.
    EXPECT_FLOAT_EQ(game.m_guiOrigin.y, 0.0f);
    EXPECT_FLOAT_EQ(ImageCall(811)->y, kSelH / 2 - 368);
}

TEST_F(MapSelectorScreen, DemoBuildLocksEveryMapFromTheThirdOnAndNoMapsSaySo)
{
    MakeMaps(7);
    game.m_demoBuild = true;
    game.m_listScrollOffset = 1;
    game.RenderMapSelector();
    const auto locks = ImageCalls(807);
    // Offset 1 shows indices 1 to 5, and indices 2 to 5 get a lock at alpha 0.65.
    ASSERT_EQ(locks.size(), 4u);   // list indices 2 to 5
    EXPECT_FLOAT_EQ(locks[0]->alpha, 0.65f);
    EXPECT_FLOAT_EQ(locks[0]->y, kSelH / 2 - 298 + 125);

    NewFrame();
    std::filesystem::remove_all(dir.Path() / "media" / "maps");
    std::filesystem::create_directories(dir.Path() / "media" / "maps");
    // Reopening lists the now empty folder, so no rows, no thumb and the empty message are drawn.
    game.OpenMapSelector();
    game.RenderMapSelector();
    EXPECT_TRUE(HasText("No Maps to show"));
    EXPECT_TRUE(ImageCalls(806).empty());
    EXPECT_EQ(ImageCall(801), nullptr);
}

// The folder is listed when the selector opens: drawing it never touches the file system, and the map
// started is the one on the row shown.
TEST_F(MapSelectorScreen, TheFolderIsListedWhenTheSelectorOpensNotWhileItDraws)
{
    MakeMaps(3);
    EXPECT_EQ(game.m_mapSelectorFolders, (std::vector<std::string> {"map0", "map1", "map2"}));
    // A folder made and one taken away while it shows: the rows stay those listed at the opening.
    std::filesystem::create_directories(dir.Path() / "media" / "maps" / "map3");
    std::filesystem::create_directories(dir.Path() / "media" / "maps" / "map4");
    std::filesystem::remove_all(dir.Path() / "media" / "maps" / "map0");
    game.RenderMapSelector();
    // Rendering keeps the three folders listed at the opening, although the disk now holds map1 to
    // map4.
    EXPECT_EQ(ImageCalls(806).size(), 3u);
    EXPECT_EQ(game.m_mapSelectorFolders.size(), 3u);

    game.m_menuCursor = 0;
    game.m_listScrollOffset = 0;
    game.m_mapSelectorFade.timer = game.m_mapSelectorFade.duration;
    game.m_mapSelectorFade.delay = 0.0f;
    // With the fade finished and no delay, starting the map takes the row at cursor 0 and offset
    // 0, which is map0 even though its folder is gone.
    game.StartSelectedMap();
    EXPECT_EQ(game.m_mapName, "map0");

    NewFrame();
    game.m_mapSelectorFade.visible = false;
    game.OpenMapSelector();
    game.m_mapSelectorFade.alpha = 1.0f;
    // Only a new opening lists the folder again, giving the current folders in name order.
    EXPECT_EQ(game.m_mapSelectorFolders, (std::vector<std::string> {"map1", "map2", "map3", "map4"}));
}
