// Every fixed label and column of the screens a player reads, laid out at the shipped 1024 x 1024
// window with the real font files the build copies: each text must end inside the box its screen
// gives it (the row, the column before the next one, the button beside it, the panel), and no text
// may leave the window. A text clipped to its column counts as what is seen of it.
#include "BattleScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "characters/LumexBuddy.h"
#include "characters/LumexBuddyContext.h"
#include "characters/LumexBuddyDatabase.h"
#include "characters/LumexBuddyRecord.h"
#include "characters/LumexBuddyTraitNames.h"
#include "gui/ImGuiCanvas.h"
#include "items/EquipmentCatalogue.h"
#include "render/QbtFileCache.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kWindow = 1024.0f;

// One line of the table: on this screen, this text must lie between left and right.
struct FitBox {
    std::string text;
    float left;
    float right;
};

struct TextFit : BattleScreensFixture {
    ImGuiCanvas fonts {false};
    LumexBuddyDatabase database;
    QbtFileCache cache;
    LumexBuddyContext lumexContext;
    int lumexGameMode = GAME_MODE__FRONT_END;
    int lumexFrontEndMode = FRONT_END_MODE__KOBIT_SELECTOR;
    glm::vec4 backgrounds[4];

    TextFit()
    {
        // The fonts the build's media generator copied (the fixture runs in the build folder).
        const struct {
            const char* name;
            const char* file;
        } files[] = {{"arial", "media/fonts/arial.ttf"},
                     {"memo", "media/fonts/EquipmentPro.ttf"},
                     {"screenloggercoolot", "media/fonts/screenloggercoolot.ttf"},
                     {"screenloggercoolbackot", "media/fonts/screenloggercoolbackot.ttf"}};
        for (const auto& f : files) {
            EXPECT_TRUE(fonts.AddFont(f.name, f.file)) << f.file;
        }
        EXPECT_TRUE(fonts.BuildFonts());
        canvas.m_metrics = &fonts;
        W = H = kWindow;
        game.m_windowWidth = game.m_windowHeight = static_cast<int>(kWindow);
        canvas.BeginFrame(kWindow, kWindow);
        lumexContext.gameMode = &lumexGameMode;
        lumexContext.frontEndMode = &lumexFrontEndMode;
        lumexContext.backgroundColours = backgrounds;
        lumexContext.partCache = &cache;
        game.m_lumexBuddyDatabase = &database;
    }
    ~TextFit() override
    {
        for (Player* p : manager.m_partyRoster) {
            p->m_lumexBuddy.reset();
        }
        for (Player* p : manager.m_characters) {
            p->m_lumexBuddy.reset();
        }
        game.m_lumexBuddyDatabase = nullptr;
        canvas.m_metrics = nullptr;
    }

    float Advance(const GuiDrawCall& c) const
    {
        return fonts.TextAdvance(c.font.c_str(), c.size, c.text.c_str(), nullptr);
    }

    // Where a recorded text shows: its span, cut by the scissor that was set when it was drawn.
    struct Seen {
        float left, right, top, bottom;
    };
    std::vector<Seen> SeenSpans(const std::string* only) const
    {
        std::vector<Seen> out;
        bool clipped = false;
        float cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__SCISSOR) {
                clipped = true;
                cx0 = c.x;
                cx1 = c.x + c.w;
                cy0 = c.y;
                cy1 = c.y + c.h;
                continue;
            }
            if (c.kind == GUI_DRAW_KIND__RESET_SCISSOR) {
                clipped = false;
                continue;
            }
            if (c.kind != GUI_DRAW_KIND__TEXT || (only && c.text != *only) || c.text.empty()) {
                continue;
            }
            const float w = Advance(c);
            float left = c.align == GUI_TEXT_ALIGN__CENTRE ? c.x - w / 2.0f
                         : c.align == GUI_TEXT_ALIGN__RIGHT ? c.x - w
                                                            : c.x;
            Seen s {left, left + w, c.y - c.size, c.y};
            if (clipped) {
                s.left = std::max(s.left, cx0);
                s.right = std::min(s.right, cx1);
                s.top = std::max(s.top, cy0);
                s.bottom = std::min(s.bottom, cy1);
            }
            out.push_back(s);
        }
        return out;
    }

    // Checks the table of one screen against the frame just drawn; a failure prints the whole table.
    void ExpectFits(const char* screen, const std::vector<FitBox>& boxes)
    {
        std::ostringstream table;
        bool failed = false;
        table << "screen | text | seen from..to | box from..to (width)\n";
        for (const FitBox& box : boxes) {
            const std::vector<Seen> spans = SeenSpans(&box.text);
            if (spans.empty()) {
                failed = true;
                table << screen << " | \"" << box.text << "\" | NOT DRAWN\n";
                continue;
            }
            // The text's own draw is its last (a shadowed text's copies lie within a few pixels of it).
            const Seen& s = spans.back();
            const bool fits = s.left >= box.left - 0.5f && s.right <= box.right + 0.5f;
            failed = failed || !fits;
            char line[256];
            std::snprintf(line, sizeof(line), "%s | \"%s\" | %.1f..%.1f (%.1f) | %.1f..%.1f (%.1f)%s\n", screen,
                          box.text.c_str(), s.left, s.right, s.right - s.left, box.left, box.right,
                          box.right - box.left, fits ? "" : "  <-- does not fit");
            table << line;
        }
        // And nothing of the screen leaves the window.
        for (const Seen& s : SeenSpans(nullptr)) {
            if (s.left < -0.5f || s.right > kWindow + 0.5f || s.top < -0.5f || s.bottom > kWindow + 0.5f) {
                failed = true;
                table << screen << " | a text outside the window at " << s.left << ".." << s.right << ", "
                      << s.top << ".." << s.bottom << "\n";
            }
        }
        EXPECT_FALSE(failed) << table.str();
    }

    float Width(const char* font, float size, const std::string& text) const
    {
        return fonts.TextAdvance(font, size, text.c_str(), nullptr);
    }

    // The widest of some texts in a font.
    std::string Widest(const char* font, float size, const std::vector<std::string>& texts) const
    {
        std::string widest;
        for (const std::string& t : texts) {
            if (Width(font, size, t) > Width(font, size, widest)) {
                widest = t;
            }
        }
        return widest;
    }

    LumexBuddyRecord* AddRecord(int id)
    {
        auto record = std::make_unique<LumexBuddyRecord>();
        record->m_id = id;
        database.m_importedRecords.push_back(std::move(record));
        return database.m_importedRecords.back().get();
    }
};

} // namespace

TEST_F(TextFit, OptionsLabelsEndBeforeTheirSwitches)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_pauseMenuFade.alpha = 1.0f;
    const float x = W / 2.0f - 155.0f;
    const float left = W / 2.0f - 187.0f;
    const char* const labels[3][7] = {
        {"ADVANCED RENDERING", "SHADOWS", "LIGHTING", "RIM LIGHTING", "WATER REFELCTIONS", "DEPTH OF FIELD", "FXAA"},
        {"ALL AUDIO", "MUSIC", "SOUND EFFECTS", "AMBIENCE", nullptr, nullptr, nullptr},
        {"WORLD PARTICLES", "TURN ORDER UI", "ALWAYS SHOW HP BARS", "MAP DETAILS", "BATTLE TIMER", "MOUSE CONTROLS",
         "ENEMY OUTLINES"}};
    const char* const titles[3] = {"GRAPHICS", "AUDIO", "GAMEPLAY"};
    for (int tab = 0; tab < 3; ++tab) {
        NewFrame();
        game.m_optionsTab = tab;
        game.RenderOptionsMenu();
        std::vector<FitBox> boxes = {{titles[tab], left + 20.0f, left + 354.0f}};
        for (const char* label : labels[tab]) {
            if (label) {
                // The switch starts 226 px right of the label.
                boxes.push_back({label, x, x + 226.0f - 4.0f});
            }
        }
        ExpectFits("options", boxes);
    }
}

TEST_F(TextFit, StatsAndCharacterPanelsKeepLabelsValuesAndPreviewsApart)
{
    Player* hero = AddCharacter("Bartholomew", CHARACTER_CLASS__KNIGHT);
    game.m_rosterCharacter = hero;
    const float x = W / 2.0f + 65.0f, y = 80.0f;
    game.RenderStatsPanel(hero, x, y, 1.0f);
    // The widest values a stat of the game reaches, with previews of two digits both ways, in both columns.
    const float left = x + 22.0f, right = x + 234.0f;
    game.RenderStatRow("Intelligence", 100, 20, 1, false, false, left, H - y - 106.0f, 1.0f);
    game.RenderStatRow("Movement", 99, -10, 1, false, false, right, H - y - 74.0f, 1.0f);
    ExpectFits("stats", {
                            {"Strength", left + 28.0f, left + 166.0f - Width("memo", 22.0f, "100") - 4.0f},
                            {"Dexterity", left + 28.0f, left + 166.0f - Width("memo", 22.0f, "100") - 4.0f},
                            {"Intelligence", left + 28.0f, left + 166.0f - Width("memo", 22.0f, "100") - 4.0f},
                            {"Luck", left + 28.0f, left + 166.0f - Width("memo", 22.0f, "100") - 4.0f},
                            {"Movement", right + 28.0f, right + 166.0f - Width("memo", 22.0f, "100") - 4.0f},
                            {"Weapon", right + 28.0f, x + 354.0f},   // the stars start at x + 354
                            {"Armor", right + 28.0f, x + 354.0f},
                            {"100", left + 28.0f, left + 166.0f},
                            {"99", right + 28.0f, right + 166.0f},
                            // A left column preview ends before the right column's icons; a right one in the panel.
                            {"+20", left + 170.0f, right - 2.0f},
                            {"-10", right + 170.0f, x + 450.0f - 4.0f},
                        });

    NewFrame();
    const float px = W / 2.0f - 515.0f;
    game.RenderCharacterPanel(hero, px, y, 1.0f);
    // Between the level number's circle and the team icon; the row labels and values stay apart.
    ExpectFits("character panel", {
                                      {"Bartholomew", px + 180.0f, px + 405.0f},
                                      {GetCharacterClassName(CHARACTER_CLASS__KNIGHT), px + 180.0f, px + 405.0f},
                                      {"Experience", px + 190.0f, px + 300.0f},
                                      {"Health", px + 190.0f, px + 300.0f},
                                      {"Magic", px + 190.0f, px + 300.0f},
                                  });
}

TEST_F(TextFit, PetNamesEndBeforeTheirCounts)
{
    game.m_gameMode = GAME_MODE__PARTY_ROSTER;
    Player* hero = AddCharacter("Hero", CHARACTER_CLASS__KNIGHT);
    for (int v = 6; v < 30; ++v) {
        items.m_petsOwned[v] = 12;   // two digits: the widest count a card shows in play
        items.m_petsInUse[v] = 0;
    }
    const float x = W / 2.0f - 485.0f, y = 385.0f;
    game.m_petsFade.alpha = 1.0f;
    game.RenderPetsPanel(hero, x, y, 1.0f);
    std::vector<FitBox> boxes;
    const float count = Width("memo", 30.0f, "12");
    for (int v : {6, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}) {
        // The card's place in the grid (the giraffe's below it): its name runs to the count.
        const int column = v == 6 ? 0 : (v - 10) / 5;
        const float cx = x + 245.0f * static_cast<float>(column);
        boxes.push_back({GetCompanionName(v), cx + 94.0f, cx + 220.0f - count - 4.0f});
    }
    ExpectFits("pets", boxes);
}

TEST_F(TextFit, WalletBadgePanelPopupAndTransactionColumns)
{
    game.m_walletAddress = "0x10ca1000000000000000000000000000000000001";   // 42 characters, as the backend links
    game.m_walletBadgeFade.alpha = 1.0f;
    game.m_walletFade.alpha = 1.0f;
    game.m_lumexBalance = 1234.5f;
    game.m_hasPendingClaim = true;
    game.m_pendingClaimAmount = 617.25f;
    game.RenderWalletBadge();
    const float bx = W - 480.0f;
    ExpectFits("wallet badge", {{"Wallet:", bx + 90.0f, bx + 440.0f}, {game.m_walletAddress, bx + 90.0f, bx + 440.0f}});

    NewFrame();
    game.RenderWalletDetails();
    // The claim button "POPUP_LUMEX_CLAIM" stands at W - 202 beside the balance and the pending line.
    ExpectFits("wallet panel", {{"Wallet:", W - 390.0f, W - 40.0f},
                                {game.m_walletAddress, W - 390.0f, W - 40.0f},
                                {"1234.500 LUMEXS", W - 402.0f, W - 202.0f - 4.0f},
                                {"-617.250 pending", W - 376.0f, W - 202.0f - 4.0f}});

    NewFrame();
    game.m_claimPopupOpen = true;
    game.m_tokenClaimPercent = 100;
    game.RenderWalletDetails();
    ExpectFits("wallet claim popup", {{"100%", W / 2.0f - 215.0f, W / 2.0f + 215.0f},
                                      {"1234.500 LUMEXS", W / 2.0f - 95.0f, W / 2.0f + 215.0f}});

    // Every type the backend sends, and one it might send that the table doesn't know, long as an id.
    NewFrame();
    game.m_claimPopupOpen = false;
    game.m_transactionsOpen = true;
    const char* const types[] = {"withdraw",     "battleWon", "wonNFTItem",   "classChange",
                                 "buy_consumable", "renameKobit", "repairItem", "SEASON_REWARD_FOR_THE_TOP_TEN"};
    std::string rows;
    for (const char* type : types) {
        rows += std::string(rows.empty() ? "" : ",") +
                R"({"transactionId":"5f0c2b7e-81aa-4c55-9d3e-2a6b4f1e9c07","transactionAmount":1234.5,)"
                R"("startBalance":0,"endBalance":12345.678,"transactionType":")" +
                type + R"(","transactionDate":"2026-12-09T12:00:00Z","transactionDetails":""})";
    }
    auto reply = std::make_shared<rapidjson::Document>();
    reply->Parse((R"({"lumexBalance":1,"numTotalTransactions":16,"transactions":[)" + rows + "]}").c_str());
    game.m_transactionsDocument = reply;
    game.RenderWalletDetails();
    const float x = W / 2.0f - 400.0f;
    std::vector<FitBox> boxes = {
        {"DATE", x + 15.0f, x + 260.0f},       {"TYPE", x + 260.0f, x + 460.0f},
        {"AMOUNT", x + 440.0f, x + 600.0f},    {"BALANCE", x + 600.0f, x + 785.0f},
        {"Page 1 of 2", x + 15.0f, x + 785.0f}, {"2026-12-09 12:00:00", x + 28.0f, x + 260.0f - 4.0f},
        {"5f0c2b....1e9c07", x + 28.0f, x + 260.0f - 4.0f},
        {"5f0c2b7e-81aa-4c55-9d3e-2a6b4f1e9c07", x + 28.0f, x + 260.0f - 4.0f},
        {"-1234.500", x + 460.0f, x + 565.0f - 4.0f},
        {"1234.500", x + 460.0f, x + 565.0f - 4.0f},
        {"12345.678", x + 620.0f, x + 785.0f - 4.0f},
    };
    for (const char* text : {"WITHDRAW", "BATTLE WON", "WON NFT ITEM", "CLASS CHANGE", "PURCHASE", "RENAME", "REPAIR",
                             "SEASON_REWARD_FOR_THE_TOP_TEN"}) {
        boxes.push_back({text, x + 306.0f, x + 460.0f - 4.0f});
    }
    ExpectFits("wallet transactions", boxes);
}

TEST_F(TextFit, ShopRowsAndItsPopup)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_shopFade.alpha = 1.0f;
    game.m_shopFade.visible = true;
    game.m_lumexBalance = 1234.5f;
    testing::internal::CaptureStdout();
    items.RegisterItemTypes();
    items.AddShopEquipment(EQUIPMENT_TYPE__ONLINE_CONSUMABLE, WEAPON_CLASS__ONLINE, ARMOR_CLASS__NOT_ARMOR,
                           "Phoenix Down", "", "PHOENIX_DOWN", "equipment/icons/items/PHOENIX_DOWN.png", -1, 125.0f)
        ->displayDescription = "Revives a fallen ally with some health.";
    testing::internal::GetCapturedStdout();
    game.m_menuCursor = 0;
    game.m_shopPopupOpen = true;
    const float x = W / 2.0f - 466.0f, y = 265.0f;
    game.RenderShopPanel(x, y, 1.0f);
    const float rx = x + 16.0f;
    // The confirm button "ITEM_BUY_CONFIRM" stands at W/2 + 272 (the popup's question is a box 330 wide).
    ExpectFits("shop popup", {
                                 {"1234.500", x + 20.0f, x + 452.0f},
                                 {"CONSUMABLE ITEMS", x + 20.0f, x + 452.0f},
                                 {"Phoenix Down", rx + 86.0f, rx + 299.0f - Width("memo", 22.0f, "99") - 4.0f},
                                 {"Revives a fallen ally with some health.", rx + 73.0f,
                                  rx + 399.0f - Width("memo", 22.0f, "125.000") - 4.0f},
                                 {"125.000", rx + 300.0f, rx + 403.0f},
                                 {"Cost:", x + 517.0f, x + 945.0f},
                                 {"125.000 LUMEXS", x + 557.0f, W / 2.0f + 272.0f - 4.0f},
                             });
    // The question's rows stay in their box and in the popup.
    for (const Seen& s : SeenSpans(nullptr)) {
        if (s.top > H / 2.0f && s.top < H / 2.0f + 60.0f && s.left > x + 500.0f) {
            EXPECT_GE(s.left, x + 555.0f - 0.5f);
            EXPECT_LE(s.right, x + 556.0f + 330.0f + 0.5f);
        }
    }
}

TEST_F(TextFit, PlacementTitleCountsAndReadyBox)
{
    game.m_placementFade.alpha = 1.0f;
    game.m_multiplayerMatch = true;
    game.m_matchUserId = "local-uid-1";
    game.m_placedCount = 3;
    game.m_placementCount = 3;
    Player* placed = AddCharacter("Bartholomew", CHARACTER_CLASS__KNIGHT);
    game.m_placementPanelCharacter = placed;
    game.RenderPlacementScreen();
    // The ready box stands at W - 345, 320 wide; the marks at W - 120.
    ExpectFits("placement", {
                                {"KOBIT PLACEMENT", 0.0f, W},
                                {"Placed Kobits: 3 of 3", 0.0f, W},
                                {"READY STATUS", W - 345.0f + 10.0f, W - 25.0f - 10.0f},
                                {"local-uid-1", W - 320.0f, W - 120.0f - 4.0f},
                                {"Opponent", W - 320.0f, W - 120.0f - 4.0f},
                                {"Bartholomew", W / 2.0f - 225.0f + 180.0f, W / 2.0f - 225.0f + 405.0f},
                            });
}

TEST_F(TextFit, BattleLogColumns)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_battleHistoryFade.alpha = 1.0f;
    auto page = std::make_shared<rapidjson::Document>();
    page->Parse(R"({"totalCount":7,"battleHistory":[
        {"battleName":"Mossy Temple skirmish 1","battleWon":true,"mapName":"map2","kobits":[{"class":1},{"class":6},{"class":11}]},
        {"battleName":"Skirmish 2","battleWon":false,"mapName":"a_map_with_a_long_folder_name","kobits":[{"class":2}]}]})");
    game.m_battleHistory = page;
    game.RenderBattleHistory();
    const float l = (W - 720.0f) / 2.0f;
    // The class icons start at l + 150, the map picture at l + 390, the details button at W/2 + 192.
    ExpectFits("battle log", {
                                 {"BATTLE LOG", l, l + 720.0f},
                                 {"Page 1 of 2", l, l + 720.0f},
                                 {"Mossy Temple skirmish 1", l + 28.0f, l + 150.0f - 4.0f},
                                 {"Skirmish 2", l + 28.0f, l + 150.0f - 4.0f},
                                 {"Victory", l + 296.0f, l + 390.0f - 2.0f},
                                 {"Defeat", l + 296.0f, l + 390.0f - 2.0f},
                                 {"map2", l + 476.0f, W / 2.0f + 192.0f - 4.0f},
                                 {"a_map_with_a_long_folder_name", l + 476.0f, W / 2.0f + 192.0f - 4.0f},
                             });
}

TEST_F(TextFit, KobitSelectorRowsKeepNameRarityAndBadgeApart)
{
    game.m_gameMode = GAME_MODE__FRONT_END;
    game.m_kobitSelectorFade.alpha = 1.0f;
    // The widest race and class pair of the collection, and the widest rarity word.
    int race = 0, gameClass = 0, rarity = 0;
    float widest = 0.0f;
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 20; ++c) {
            const float w = Width("memo", 22.0f, GetRaceName(r) + " " + GetGameClassName(c));
            if (w > widest) {
                widest = w;
                race = r;
                gameClass = c;
            }
        }
    }
    for (int r = 0; r < 7; ++r) {
        if (Width("memo", 20.0f, GetRarityName(r)) > Width("memo", 20.0f, GetRarityName(rarity))) {
            rarity = r;
        }
    }
    for (bool recruit : {false, true}) {
        LumexBuddyRecord* record = AddRecord(recruit ? 9998 : 9999);
        record->m_race = race;
        record->m_gameClass = gameClass;
        record->m_rarity = rarity;
        auto* p = new Player(nullptr, &manager, "player/warrior", "portrait_2", true, "Bartholomew", 2.5f,
                             record->m_id);
        p->m_isRecruit = recruit;
        p->m_lumexBuddy = std::make_unique<LumexBuddy>(nullptr, &database, 0.5f, &lumexContext);
        p->m_lumexBuddy->SetFromRecord(record->m_id);
        manager.m_partyRoster.push_back(p);
    }
    game.RenderKobitSelector();
    const float D = W - 352.0f;
    const std::string pair = GetRaceName(race) + " " + GetGameClassName(gameClass);
    // The badge's word starts at D + 257 (over the lower half of its icon at D + 249), the scroll bar at
    // W - 31; the rarity word and the identity share a line.
    const float identity = std::max(Width("memo", 22.0f, "#9999"), Width("memo", 22.0f, "Bartholomew"));
    ExpectFits("Kobit selector", {
                                     {"SELECT YOUR KOBIT", 0.0f, W},
                                     {"You own 1 Kobits", W - 395.0f, W - 15.0f},
                                     {"(Plus 1 Recruits)", W - 395.0f, W - 15.0f},
                                     {pair, D + 100.0f, D + 257.0f - 2.0f},
                                     {GetRarityName(rarity), D + 100.0f, D + 276.0f - identity - 4.0f},
                                     {"#9999", D + 100.0f, D + 276.0f},
                                     {"Bartholomew", D + 100.0f, D + 276.0f},
                                     {"RECRUIT", D + 257.0f, W - 31.0f},
                                     {"NFT", D + 257.0f, W - 31.0f},
                                 });
}

TEST_F(TextFit, InventoryCardsOfTheWholeCatalogue)
{
    game.m_gameMode = GAME_MODE__GAME;
    game.m_inventoryFade.alpha = 1.0f;
    testing::internal::CaptureStdout();
    for (const EquipmentCatalogueEntry& entry : EquipmentCatalogue()) {
        AddCatalogueEntry(items, entry);
    }
    testing::internal::GetCapturedStdout();
    game.RenderInventoryScreen();
    ExpectFits("inventory", {{"INVENTORY", W / 2.0f - 447.0f, W / 2.0f + 447.0f}});

    // Every catalogue item as the inventory shows it: its name runs to the NFT badge or the count, its
    // description to the count.
    const float x = W / 2.0f - 447.0f + 30.0f, y = 200.0f;
    const float count = Width("memo", 32.0f, "99");
    for (const Equipment* e : items.m_dataStore) {
        NewFrame();
        const bool nft = e->rarity > 3;
        game.RenderItemCard(e->displayName, e->displayDescription, 99, true, 1, false, false, false, e->rarity, nft, x,
                            y, 1.0f);
        std::vector<FitBox> boxes = {
            {e->displayName, x + 86.0f, (nft ? x + 328.0f : x + 384.0f - count / 2.0f) - 2.0f}};
        if (!e->displayDescription.empty()) {
            boxes.push_back({e->displayDescription, x + 73.0f, x + 384.0f - count / 2.0f - 4.0f});
        }
        ExpectFits(e->equipmentId.c_str(), boxes);
        if (HasFailure()) {
            break;   // one item's table is enough to see what is wrong
        }
    }
}
