// The party roster screen on the recording canvas over real characters, item store and skill database:
// where its panels stand, what shows without a character, which sub-panel holds the cursor, the roster
// menu's rows and dimming, the pet cards and the pets panel; and that the GUI render pass draws it in
// the roster's mode only.
#include "BattleScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "characters/LumexBuddyTraitNames.h"
#include "gui/GuiEnums.h"
#include "render/QbtFileCache.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

struct RosterScreen : BattleScreensFixture {
    LumexBuddyDatabase database;
    QbtFileCache cache;
    LumexBuddyContext lumexContext;
    int lumexGameMode = GAME_MODE__PARTY_ROSTER;
    int lumexFrontEndMode = FRONT_END_MODE__MAIN_MENU;
    glm::vec4 backgrounds[4];
    Player* hero = nullptr;

    RosterScreen()
    {
        game.m_gameMode = GAME_MODE__PARTY_ROSTER;
        game.SetGameState(GAME_STATE__PARTY_ROSTER_FOCUS);
        game.m_mouseControls = false;
        game.m_onlineOnlyBuild = false;
        lumexContext.gameMode = &lumexGameMode;
        lumexContext.frontEndMode = &lumexFrontEndMode;
        lumexContext.backgroundColours = backgrounds;
        lumexContext.partCache = &cache;
        int next = 92000;
        GuiImageSet& s = game;
        for (int* slot : {&s.m_menuPartyrosterBackground, &s.m_menuPartyrosterBackgroundOverlay,
                          &s.m_menuHighlightPartyrosterBackground, &s.m_petMainBackground, &s.m_petButtonBackground}) {
            *slot = next++;
        }
        // As in the game, the unhatched eggs (1-5) and "None" have no pictures.
        for (int v = 6; v < 30; ++v) {
            s.m_petImages[v] = 92100 + v;
            s.m_petUnknownImages[v] = 92200 + v;
        }
        hero = AddCharacter("Hero", CHARACTER_CLASS__KNIGHT);
        game.m_rosterCharacter = hero;
    }
    ~RosterScreen() override
    {
        // The collection models go before the database and context they point at.
        for (Player* p : manager.m_characters) {
            p->m_lumexBuddy.reset();
        }
    }

    // Gives the character a collection model whose record names the companion.
    void GiveCompanion(Player* p, int companion)
    {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = 77;
        record->m_companion = companion;
        p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, &database, 0.5f, &lumexContext);
        p->m_lumexBuddy->m_record = record.get();
        p->m_hasLumexBuddy = true;
        database.m_importedRecords.push_back(std::move(record));
    }

    void SetPets(int companion, int owned, int inUse)
    {
        items.m_petsOwned[companion] = owned;
        items.m_petsInUse[companion] = inUse;
    }

    // Every fade the screen reads, shown or hidden.
    std::vector<PanelFade*> AllFades()
    {
        return {&game.m_targetCharacterFade, &game.m_equipMenuFade,      &game.m_equipChangeFade,
                &game.m_rosterSkillsFade,    &game.m_skillSelectFade,    &game.m_rosterClassFade,
                &game.m_classChangeFade,     &game.m_rosterAbilitiesFade, &game.m_abilityListFade,
                &game.m_petsFade,            &game.m_turnMenuFade,       &game.m_popupFade,
                &game.m_tooltipFade};
    }
    void HideAll()
    {
        for (PanelFade* f : AllFades()) {
            *f = PanelFade();
        }
    }

    void Draw()
    {
        NewFrame();
        game.RenderPartyRosterScreen();
    }

    // A shadowed text's own draw stands half its shadow right of and above its place.
    static void ExpectTextAt(const GuiDrawCall* c, float x, float ty, float shadow)
    {
        ASSERT_NE(c, nullptr);
        EXPECT_NEAR(c->x, x + shadow / 2.0f, 0.01f);
        EXPECT_NEAR(c->y, ty - shadow / 2.0f, 0.01f);
    }
    static bool SameRgb(const GuiColour& c, float r, float g, float b)
    {
        return std::abs(c.r - r) < 1e-5f && std::abs(c.g - g) < 1e-5f && std::abs(c.b - b) < 1e-5f;
    }
};

const float kGrey[3] = {0.63f, 0.63f, 0.63f};
const float kActive[3] = {0.22f, 0.137f, 0.11f};
const float kNormal[3] = {0.506f, 0.322f, 0.251f};

} // namespace

TEST_F(RosterScreen, EachPanelStandsAtItsPlaceWhileItsFadeIsSeen)
{
    const struct {
        const char* what;
        PanelFade* fade;
        int image;
        float x, y, w, h;
    } cases[] = {
        {"character panel", &game.m_targetCharacterFade, game.m_characterPanel, W / 2 - 515, 80, 450, 160},
        {"stats panel", &game.m_targetCharacterFade, game.m_characterStats, W / 2 + 65, 80, 450, 160},
        {"equipment slots", &game.m_equipMenuFade, game.m_characterEquipPanel, W / 2 + 65, 280, 450, 236},
        {"change list", &game.m_equipChangeFade, game.m_equipChangePanel, W / 2 + 65, 540, 450, 314},
        {"skills panel", &game.m_rosterSkillsFade, game.m_skillPanel, W / 2 + 65, 280, 450, 232},
        {"skill selection", &game.m_skillSelectFade, game.m_skillChangePanel, W / 2 + 65, 530, 450, 205},
        {"class panel", &game.m_rosterClassFade, game.m_classPanel, W / 2 + 65, 280, 450, 205},
        {"abilities panel", &game.m_rosterAbilitiesFade, game.m_classChangePanel, W / 2 - 440, 330, 850, 505},
        {"ability list (header strip)", &game.m_abilityListFade, game.m_classChangePanel, W / 2 - 440, 325, 850, 35},
        {"pets panel", &game.m_petsFade, game.m_petMainBackground, W / 2 - 519, 355, 1046, 460},
        {"roster menu", &game.m_turnMenuFade, game.m_menuPartyrosterBackground, W / 2 - 56, 150, 112, 188},
        {"confirm popup", &game.m_popupFade, game.m_popupBackground, W / 2 - 187, 430, 374, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HideAll();
        Shown(*c.fade);
        Draw();
        ExpectRect(ImageCall(c.image), c.x, c.y, c.w, c.h);
        // Fading out, still seen: drawn at its alpha; at alpha 0 not at all.
        c.fade->visible = false;
        c.fade->alpha = 0.4f;
        Draw();
        ASSERT_NE(ImageCall(c.image), nullptr);
        EXPECT_FLOAT_EQ(ImageCall(c.image)->alpha, 0.4f);
        c.fade->alpha = 0.0f;
        Draw();
        EXPECT_EQ(ImageCall(c.image), nullptr);
    }

    // The title, centred, at the character panel's alpha.
    HideAll();
    game.m_targetCharacterFade.alpha = 0.6f;
    Draw();
    const GuiDrawCall* title = TextCall("PARTY ROSTER");
    ASSERT_NE(title, nullptr);
    ExpectTextAt(title, W / 2, 55.0f, 3.0f);
    EXPECT_EQ(title->size, 45.0f);
    EXPECT_EQ(title->align, GUI_TEXT_ALIGN__CENTRE);
    ExpectRgb(title->colour, 1.0f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(title->colour.a, 0.6f);
}

TEST_F(RosterScreen, WithoutACharacterOnlyTitleMenuTooltipPopupAndCursorShow)
{
    for (PanelFade* f : AllFades()) {
        Shown(*f);
    }
    game.m_tooltipFade.visible = true;
    game.m_tooltipFade.alpha = 1.0f;
    game.m_rosterCharacter = nullptr;
    Draw();

    EXPECT_TRUE(HasText("PARTY ROSTER"));
    for (int image : {game.m_menuPartyrosterBackground, game.m_tooltipBackground, game.m_popupBackground,
                      game.m_selectionCursor}) {
        EXPECT_NE(ImageCall(image), nullptr) << image;
    }
    for (int image : {game.m_characterPanel, game.m_characterStats, game.m_characterEquipPanel,
                      game.m_equipChangePanel, game.m_skillPanel, game.m_skillChangePanel, game.m_classPanel,
                      game.m_classChangePanel, game.m_petMainBackground, game.m_petButtonBackground}) {
        EXPECT_EQ(ImageCall(image), nullptr) << image;
    }
    // Nobody to dismiss: DISMISS is grey.
    const GuiDrawCall* dismiss = TextCall("DISMISS");
    ASSERT_NE(dismiss, nullptr);
    ExpectRgb(dismiss->colour, kGrey[0], kGrey[1], kGrey[2]);
}

TEST_F(RosterScreen, TheCursorStandsOnTheSubPanelThatHasTheFocus)
{
    Shown(game.m_turnMenuFade);
    game.m_cursorBounce = 6.0f;
    const float b = 6.0f;
    const auto cursor = [this] { return ImageCall(game.m_selectionCursor); };

    // The change list open over the slot panel: the cursor on the list's third row, the slot panel's
    // bar on the chosen slot and the menu's bar on EQUIP.
    Shown(game.m_equipMenuFade);
    Shown(game.m_equipChangeFade);
    game.m_selectedEquipSlot = 3;
    game.m_menuCursor = 2;
    Draw();
    ExpectRect(cursor(), W / 2 + 65 - 15 - b, 590 + 52 * 2, 40, 24);
    ExpectRect(ImageCall(game.m_menuHighlightEquipmentBackground), W / 2 + 65 + 15, 280 + 34 + 28 * 3, 420, 20);
    ExpectRect(ImageCall(game.m_menuHighlightPartyrosterBackground), W / 2 - 56 + 15, 150 + 16 - 2, 82, 20);

    // Half-way through the list's fade-in its cursor comes from 45 pixels right: 33.75 covered.
    game.m_equipChangeFade.timer = 0.125f;
    game.m_equipChangeFade.alpha = 0.75f;
    Draw();
    ExpectRect(cursor(), W / 2 + 110 - 33.75f - 15 - b, 590 + 52 * 2, 40, 24);

    // The list fading out still draws but the slot panel has the cursor.
    game.m_equipChangeFade.visible = false;
    game.m_equipChangeFade.alpha = 0.5f;
    game.m_menuCursor = 1;
    Draw();
    EXPECT_NE(ImageCall(game.m_equipChangePanel), nullptr);
    ExpectRect(cursor(), W / 2 + 50 - b, 314 + 28, 40, 24);

    // The pets grid: a column is 245 pixels, a row 80.
    HideAll();
    Shown(game.m_turnMenuFade);
    Shown(game.m_petsFade);
    game.m_menuCursor = 3;
    game.m_menuColumn = 2;
    Draw();
    ExpectRect(cursor(), W / 2 - 500 - b + 490, 403 + 240, 40, 24);

    // No sub-panel: the roster menu's row; the cursor shows at the menu's alpha.
    HideAll();
    Shown(game.m_turnMenuFade);
    game.m_turnMenuFade.alpha = 0.7f;
    game.m_menuCursor = 4;
    Draw();
    ExpectRect(cursor(), W / 2 - 56 - 25 - b, 150 + 16 + 28 * 4, 40, 24);
    EXPECT_FLOAT_EQ(cursor()->alpha, 0.7f);

    // The popup holds the cursor, at its own alpha.
    game.m_popupFade.visible = true;
    game.m_popupFade.alpha = 0.3f;
    Draw();
    ASSERT_NE(cursor(), nullptr);
    EXPECT_FLOAT_EQ(cursor()->y, 430 + 68);
    EXPECT_FLOAT_EQ(cursor()->alpha, 0.3f);

    // The mouse hides it.
    game.m_mouseControls = true;
    Draw();
    EXPECT_EQ(cursor(), nullptr);
}

TEST_F(RosterScreen, MenuRowsGreyByBuildAndCharacter)
{
    Shown(game.m_turnMenuFade);
    game.m_menuCursor = 0;
    const char* const rows[6] = {"EQUIP", "CLASS", "SKILLS", "ABILITIES", "PET", "DISMISS"};
    const struct {
        const char* what;
        bool openBeta;
        bool demo;
        bool canDismiss;
        bool model;
        bool grey[6];
    } cases[] = {
        {"full build", false, false, true, false, {false, false, false, false, false, false}},
        {"open beta", true, false, true, false, {false, true, true, true, false, true}},
        {"demo", false, true, true, false, {false, true, true, true, false, false}},
        {"may not be dismissed", false, false, false, false, {false, false, false, false, false, true}},
        {"collection model", false, false, true, true, {false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        game.m_onlineOnlyBuild = c.openBeta;
        game.m_demoBuild = c.demo;
        hero->m_canDismissFromParty = c.canDismiss;
        hero->m_hasLumexBuddy = c.model;
        Draw();
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(rows[k]);
            const GuiDrawCall* t = TextCall(rows[k]);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(SameRgb(t->colour, kGrey[0], kGrey[1], kGrey[2]), c.grey[k]);
            EXPECT_NEAR(t->x, W / 2 - 56 + 56, 0.01f);
            EXPECT_NEAR(t->y, 150 + 34 + 28 * k, 0.01f);
        }
        // The cursor's row is active unless grey.
        EXPECT_TRUE(SameRgb(TextCall("EQUIP")->colour, kActive[0], kActive[1], kActive[2]));
    }

    // In the open beta the greyed rows have no buttons; EQUIP and PET stay usable.
    game.m_onlineOnlyBuild = true;
    game.BuildGuiPage(GUI_PAGE__PARTY_ROSTER_MENU);
    EXPECT_NE(game.FindGuiButton("PARTY_ROSTER_EQUIP"), nullptr);
    EXPECT_NE(game.FindGuiButton("PARTY_ROSTER_PETS"), nullptr);
    for (const char* name : {"PARTY_ROSTER_CLASS", "PARTY_ROSTER_SKILLS", "PARTY_ROSTER_ABILITIES",
                             "PARTY_ROSTER_DISMISS"}) {
        EXPECT_EQ(game.FindGuiButton(name), nullptr) << name;
    }
}

TEST_F(RosterScreen, AnOpenSubPanelMarksItsRowAndDimsTheMenu)
{
    Shown(game.m_turnMenuFade);
    game.m_turnMenuFade.alpha = 0.8f;
    const float a = 0.8f;

    // The pets panel: PET active with the bar, DISMISS normal even under the menu cursor; dimmed by the
    // pets panel's alpha.
    game.m_petsFade.visible = true;
    game.m_petsFade.alpha = 0.5f;
    game.m_menuCursor = 5;
    Draw();
    EXPECT_TRUE(SameRgb(TextCall("PET")->colour, kActive[0], kActive[1], kActive[2]));
    EXPECT_TRUE(SameRgb(TextCall("DISMISS")->colour, kNormal[0], kNormal[1], kNormal[2]));
    EXPECT_TRUE(SameRgb(TextCall("EQUIP")->colour, kNormal[0], kNormal[1], kNormal[2]));
    ExpectRect(ImageCall(game.m_menuHighlightPartyrosterBackground), W / 2 - 56 + 15, 150 + 16 + 28 * 4 - 2, 82, 20);
    const GuiDrawCall* overlay = ImageCall(game.m_menuPartyrosterBackgroundOverlay);
    ExpectRect(overlay, W / 2 - 56, 150, 112, 188);
    EXPECT_FLOAT_EQ(overlay->alpha, 0.5f * 0.75f * a);

    // The ability list counts as the ABILITIES row's own and dims fully whatever its alpha.
    HideAll();
    Shown(game.m_turnMenuFade);
    game.m_turnMenuFade.alpha = a;
    game.m_abilityListFade.visible = true;
    game.m_abilityListFade.alpha = 0.3f;
    game.m_menuCursor = 0;
    Draw();
    EXPECT_TRUE(SameRgb(TextCall("ABILITIES")->colour, kActive[0], kActive[1], kActive[2]));
    EXPECT_TRUE(SameRgb(TextCall("EQUIP")->colour, kNormal[0], kNormal[1], kNormal[2]));
    EXPECT_FLOAT_EQ(ImageCall(game.m_menuPartyrosterBackgroundOverlay)->alpha, 0.75f * a);

    // The dismissal popup dims the menu but marks no row: the cursor's row stays active.
    HideAll();
    Shown(game.m_turnMenuFade);
    game.m_turnMenuFade.alpha = a;
    game.m_popupFade.visible = true;
    game.m_popupFade.alpha = 0.6f;
    game.m_menuCursor = 5;
    Draw();
    EXPECT_TRUE(SameRgb(TextCall("DISMISS")->colour, kActive[0], kActive[1], kActive[2]));
    EXPECT_FLOAT_EQ(ImageCall(game.m_menuPartyrosterBackgroundOverlay)->alpha, 0.6f * 0.75f * a);

    // Nothing open: no overlay; the menu's bar only while its panel is visible (not while fading out).
    game.m_popupFade = PanelFade();
    Draw();
    EXPECT_EQ(ImageCall(game.m_menuPartyrosterBackgroundOverlay), nullptr);
    EXPECT_NE(ImageCall(game.m_menuHighlightPartyrosterBackground), nullptr);
    game.m_turnMenuFade.visible = false;
    Draw();
    EXPECT_NE(ImageCall(game.m_menuPartyrosterBackground), nullptr);
    EXPECT_EQ(ImageCall(game.m_menuHighlightPartyrosterBackground), nullptr);
}

TEST_F(RosterScreen, PetCardsShowWhatIsOwnedAndFree)
{
    const float x = 100.0f;
    const float y = 200.0f;
    enum Picture { kNone, kSilhouette, kReal };
    const struct {
        const char* what;
        int companion;
        int owned;
        int inUse;
        bool equipped;
        Picture picture;
        std::string name;
        std::string count;   // empty: no number
    } cases[] = {
        {"never obtained", 10, -1, 0, false, kSilhouette, "???", ""},
        {"two owned, one in use", 11, 2, 1, false, kReal, "Dog", "1"},
        {"owned none", 12, 0, 0, false, kReal, "Piglet", "0"},
        {"equipped, never obtained", 13, -1, 0, true, kReal, "Brown Bear", ""},
        {"equipped, owned", 14, 3, 1, true, kReal, "Squirrel", ""},
        {"an unhatched egg", 3, 1, 0, true, kNone, GetCompanionName(3), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetPets(c.companion, c.owned, c.inUse);
        NewFrame();
        game.RenderPetCard(c.companion, x, y, c.equipped, 0.9f);
        ExpectRect(ImageCall(game.m_petButtonBackground), x, y, 240, 74);
        const GuiDrawCall* real = ImageCall(game.m_petImages[c.companion]);
        const GuiDrawCall* silhouette = ImageCall(game.m_petUnknownImages[c.companion]);
        const std::vector<int> drawn = DrawnImages();
        EXPECT_EQ(drawn.size(), c.picture == kNone ? 1u : 2u);
        if (c.picture == kReal) {
            ExpectRect(real, x + 20, y - 10, 64, 64);
        } else if (c.picture == kSilhouette) {
            ExpectRect(silhouette, x + 20, y - 10, 64, 64);
        }
        ExpectTextAt(TextCall(c.name), x + 94, y + 55, 2.0f);
        EXPECT_EQ(TextCall(c.name)->size, 24.0f);
        // The name and, when it shows, the number: four draws each.
        EXPECT_EQ(Texts().size(), c.count.empty() ? 4u : 8u);
        if (!c.count.empty()) {
            const GuiDrawCall* n = TextCall(c.count);
            ExpectTextAt(n, x + 220, y + 40, 2.0f);
            EXPECT_EQ(n->align, GUI_TEXT_ALIGN__RIGHT);
            EXPECT_EQ(n->size, 30.0f);
            EXPECT_FLOAT_EQ(n->colour.a, 0.9f);
        }
    }
}

TEST_F(RosterScreen, PetsPanelShowsTheGridTheGiraffeAndTheEquippedCompanion)
{
    const float x = W / 2 - 485;
    const float y = 385;
    const auto cardAt = [this](float cx, float cy) {
        for (const GuiDrawCall* c : ImageCalls(game.m_petButtonBackground)) {
            if (std::abs(c->x - cx) < 0.01f && std::abs(c->y - cy) < 0.01f) {
                return true;
            }
        }
        return false;
    };
    SetPets(27, 1, 0);
    game.m_guiOrigin = glm::vec2(30.0f, 40.0f);
    Shown(game.m_petsFade);

    // Without a companion: the twenty grid cards and the giraffe; the grid's buttons stand in window pixels.
    Draw();
    EXPECT_EQ(ImageCalls(game.m_petButtonBackground).size(), 21u);
    EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
    EXPECT_TRUE(cardAt(x, y));                   // Cat, row 0 column 0
    EXPECT_TRUE(cardAt(x + 735, y + 160));       // Ghost, row 2 column 3
    EXPECT_TRUE(cardAt(x, y + 456));             // Giraffe
    ExpectRect(ImageCall(game.m_petImages[27]), x + 735 + 20, y + 160 - 10, 64, 64);
    ExpectRect(ImageCall(game.m_petUnknownImages[6]), x + 20, y + 456 - 10, 64, 64);
    EXPECT_FALSE(HasText("Goldfish"));

    // A collection model with the Goldfish, never obtained: the equipped card shows it, without a number.
    GiveCompanion(hero, 21);
    Draw();
    EXPECT_EQ(ImageCalls(game.m_petButtonBackground).size(), 22u);
    EXPECT_TRUE(cardAt(x + 772, y - 116));
    ExpectRect(ImageCall(game.m_petImages[21]), x + 772 + 20, y - 116 - 10, 64, 64);
    ExpectTextAt(TextCall("Goldfish"), x + 772 + 94, y - 116 + 55, 2.0f);
    EXPECT_FALSE(HasText("-1"));
}

TEST_F(RosterScreen, TheRenderPassDrawsItInTheRosterModeOnly)
{
    Shown(game.m_targetCharacterFade);
    Shown(game.m_turnMenuFade);
    const struct {
        int mode;
        bool drawn;
    } cases[] = {
        {GAME_MODE__PARTY_ROSTER, true},
        {GAME_MODE__FRONT_END, false},
        {GAME_MODE__LUMEX_BUDDY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        game.m_gameMode = c.mode;
        NewFrame();
        game.RenderGui();
        // (The main menu has a row of the same name as the title.)
        EXPECT_EQ(HasText("DISMISS"), c.drawn);
        EXPECT_EQ(ImageCall(game.m_menuPartyrosterBackground) != nullptr, c.drawn);
        if (c.drawn) {
            ExpectTextAt(TextCall("PARTY ROSTER"), W / 2, 55.0f, 3.0f);
            ExpectRect(ImageCall(game.m_characterPanel), W / 2 - 515, 80, 450, 160);
            EXPECT_FALSE(HasText("QUIT"));
        }
    }
}
