// The placement screen, the won and lost screens, the action banner and the map-name, objectives and
// timer HUD on the recording canvas, with their geometry and choices checked on their own; and how the
// HUD, the render pass, the confirm input, the flyover and the character manager reach them.
#include "BattleScreensFixture.h"

#include "characters/CharacterEnums.h"
#include "core/Camera.h"
#include "gui/screens/BattleHudLayout.h"
#include "party/ActionQueue.h"
#include "render/Renderer.h"
#include "scene/SceneSequencer.h"
#include "world/TileManager.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// ---- geometry and choices ----

TEST(BattleEndLayout, EndScreenFadeRisesAndFallsWithTheQuadraticEase)
{
    // Each case gives the fade timer, whether the screen is closing and the expected alpha for a
    // 1.5 s fade. Opening follows a quadratic ease-in-out: at 0.375 s the progress is 0.25, giving
    // 2 × 0.25² = 0.125; at 1.125 s it is 0.75, giving 1 − 2 × 0.25² = 0.875. Closing mirrors this
    // as one minus the eased value. Timers past the duration hold at the end value.
    const struct {
        float timer;
        bool closing;
        float alpha;
    } cases[] = {
        {0.0f, false, 0.0f},   {0.375f, false, 0.125f}, {0.75f, false, 0.5f}, {1.125f, false, 0.875f},
        {1.5f, false, 1.0f},   {9.0f, false, 1.0f},     {0.0f, true, 1.0f},   {0.75f, true, 0.5f},
        {1.125f, true, 0.125f}, {1.5f, true, 0.0f},
    };
    for (const auto& c : cases) {
        // Both traces are pushed so that a failure names the timer and the direction, since
        // several cases share a timer.
        SCOPED_TRACE(c.timer);
        SCOPED_TRACE(c.closing);
        EXPECT_NEAR(EndScreenAlpha(c.timer, 1.5f, c.closing), c.alpha, 1e-5f);
    }
    // No fade set (before the end state): shown at once, hidden at once.
    EXPECT_EQ(EndScreenAlpha(0.0f, 0.0f, false), 1.0f);
    // With a zero duration the fade cannot divide by its length, so the alpha jumps straight to
    // the end value: 1 when opening and 0 when closing.
    EXPECT_EQ(EndScreenAlpha(0.0f, 0.0f, true), 0.0f);
}

// With the same ease as the end screen, row 2 starts at 0.5 and lasts 1.0. At 1.49 its progress is
// 0.99, which eases to 1 − 2 × 0.01² = 0.9998 and is not yet finished. The row reports finished
// only once its whole duration has passed.
TEST(BattleEndLayout, LootRowsStartAQuarterSecondApartAndTakeLonger)
{
    // Row i starts at 0.25 i and lasts 0.25 i + 0.5: halfway through its fade it stands at 0.5.
    const struct {
        int row;
        float time;
        float reveal;
        bool finished;
    } cases[] = {
        {0, 0.0f, 0.0f, false},  {0, 0.25f, 0.5f, false}, {0, 0.5f, 1.0f, true},   {1, 0.25f, 0.0f, false},
        {1, 0.625f, 0.5f, false}, {1, 1.0f, 1.0f, true},  {2, 0.5f, 0.0f, false},  {2, 1.0f, 0.5f, false},
        {2, 1.49f, 0.9998f, false}, {2, 1.5f, 1.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        SCOPED_TRACE(c.time);
        // The reveal is compared to within 1e-3 because the eased values, such as 0.9998, are not
        // exact in float.
        const LootRowReveal r = GetLootRowReveal(c.row, c.time);
        EXPECT_NEAR(r.reveal, c.reveal, 1e-3f);
        EXPECT_EQ(r.finished, c.finished);
    }
}

// Covers the pure text helpers used by the end screens and the timer HUD, each with its boundary
// inputs.
TEST(BattleEndLayout, TextsOfTheEndScreensAndTheTimerHud)
{
    // 3725.9 is truncated to 3725 s, which is 62 × 60 + 5. The minutes field therefore shows 62
    // while hours stay 00. A negative clock clamps to 00:00:00.
    EXPECT_EQ(BattleTimeText(3725.9f), "00:62:05");
    EXPECT_EQ(BattleTimeText(59.99f), "00:00:59");
    EXPECT_EQ(BattleTimeText(-3.0f), "00:00:00");
    // The gain is truncated, so 12.9 shows as +12. At level 20 the text is MAX. A gain below one
    // whole point gives an empty string at any level, so a maxed character with no gain shows
    // nothing.
    EXPECT_EQ(ExperienceGainText(12.9f, 5), "+12");
    EXPECT_EQ(ExperienceGainText(12.0f, 20), "MAX");
    EXPECT_EQ(ExperienceGainText(0.9f, 5), "");
    EXPECT_EQ(ExperienceGainText(0.0f, 20), "");
    // 45.0 shows 46 and 44.2 shows 45, so the shown count is the whole seconds left plus one,
    // padded to two digits. Exactly 60.0 shows 01, while 59.9 shows 60.
    const struct {
        float left;
        const char* text;
    } countdowns[] = {{45.0f, "46"}, {44.2f, "45"}, {0.5f, "01"}, {60.0f, "01"}, {59.9f, "60"}};
    for (const auto& c : countdowns) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(TimerCountdownText(c.left), c.text);
    }
    // The name is cut at the first '@'; a name without '@' is kept whole. The flag appends "
    // (DISCONNECTED)". An empty id stays empty.
    EXPECT_EQ(MatchPlayerName("a@b", false), "a");
    EXPECT_EQ(MatchPlayerName("a@b@c", true), "a (DISCONNECTED)");
    EXPECT_EQ(MatchPlayerName("plain", true), "plain (DISCONNECTED)");
    EXPECT_EQ(MatchPlayerName("", false), "");
}

TEST(BattleEndLayout, CountUpAndTimerBars)
{
    // An experience count-up without a duration counts as finished, never 0 / 0.
    EXPECT_EQ(RewardCountUpProgress(0.0f, 0.0f), 1.0f);
    // A zero or negative duration is treated as a finished count-up rather than dividing by it.
    // Otherwise progress is timer / duration, so 0.5 / 2 = 0.25, clamped at 1.
    EXPECT_EQ(RewardCountUpProgress(0.5f, -1.0f), 1.0f);
    EXPECT_FLOAT_EQ(RewardCountUpProgress(0.5f, 2.0f), 0.25f);
    EXPECT_FLOAT_EQ(RewardCountUpProgress(3.0f, 2.0f), 1.0f);

    // The middle piece is 292 px at full time, and its width is the fraction left × 292,
    // truncated. For example, 17.5 / 35 = 0.5 gives 146, and 9 / 45 = 0.2 gives 58.4, which
    // truncates to 58 and is still not red. Just below a fifth, 8.55 / 45 = 0.19 gives 55 and
    // turns red. Time over the limit clamps to full width. A zero limit, or no time left, gives an
    // empty red bar.
    const struct {
        float left;
        float limit;
        int middle;
        bool red;
    } bars[] = {
        {60.0f, 60.0f, 292, false}, {17.5f, 35.0f, 146, false}, {9.0f, 45.0f, 58, false},
        {8.55f, 45.0f, 55, true},   {0.0f, 45.0f, 0, true},     {-2.0f, 45.0f, 0, true},
        {5.0f, 0.0f, 0, true},      {50.0f, 45.0f, 292, false},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.left);
        SCOPED_TRACE(b.limit);
        const TimerBarFill fill = GetTimerBarFill(b.left, b.limit);
        EXPECT_EQ(fill.middle, b.middle);
        EXPECT_EQ(fill.red, b.red);
    }
}

TEST(BattleEndLayout, BannerTextsByTurnState)
{
    // The interact flag only matters for the action states. The poison, burn and regen states and
    // the movement states ignore it, while DO_ACTION and MOVE_TO_TURN_CHARACTER read Interact when
    // it is set. Without the flag, DO_ACTION reads Attack.
    const struct {
        int state;
        bool interact;
        const char* text;
    } cases[] = {
        {TURN_STATE__POISON, false, "Poison"},     {TURN_STATE__BURN, true, "Burn"},
        {TURN_STATE__REGEN, false, "Regen"},       {TURN_STATE__NO_ACTION, true, "Move"},
        {TURN_STATE__MOVE_TO_MOVEMENT_CHARACTER, false, "Move"}, {TURN_STATE__MENU_SELECT, false, "Move"},
        {TURN_STATE__SET_DIRECTION, false, "Move"}, {TURN_STATE__DO_ACTION, false, "Attack"},
        {TURN_STATE__DO_ACTION, true, "Interact"},  {TURN_STATE__ATTACK, false, "Attack"},
        {TURN_STATE__MOVE_TO_TURN_CHARACTER, true, "Interact"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_STREQ(ActionBannerStateText(c.state, c.interact), c.text);
    }
}

// ---- the screens ----

namespace {

// The members are constructed in declaration order, so each one is built after the objects it
// points to. The camera takes the renderer, the tiles take both, and the queue takes the base
// fixture's manager and the tiles.
struct BattleEnd : BattleScreensFixture {
    Renderer renderer {1280, 720, 0.1f, 1000.0f};
    Camera camera {&renderer};
    TileManager tiles {&renderer, nullptr, &camera};
    ActionQueue queue {&manager, &tiles, nullptr};

    BattleEnd()
    {
        game.m_renderer = &renderer;
        game.m_camera = &camera;
        game.m_tileManager = &tiles;
        game.m_actionQueue = &queue;
        // The HUD margin of 15 recurs in the expected positions below, such as the time text at y
        // 70 + 15 − 1 and the placement timer icon at x 15.
        game.m_hudMargin = 15.0f;
        // The map name must equal the mapFolder that MapWithLoot stores. This is how the screens
        // find the map information; the map-name test later changes it to show the fallback text.
        game.m_mapName = "map2";
        tiles.m_revealClock = 0.0f;
        tiles.m_revealFinishTime = 0.0f;
        // Every image the screens draw gets its own id, starting at 92000. This lets ImageCall and
        // ImageCalls pick out one image's draw calls from the recorded canvas.
        int next = 92000;
        GuiImageSet& s = game;
        for (int* slot : {&s.m_endMatchWinBackground, &s.m_endMatchLoseBackground, &s.m_endMatchExpBox,
                          &s.m_lumexTokenIcon, &s.m_timerIcon, &s.m_actionTitleBackground,
                          &s.m_placementReadyBackground, &s.m_mapCompletedCheck, &s.m_mapCompletedUncheck,
                          &s.m_loadingBarBackground, &s.m_loadingBarProgressLeft, &s.m_loadingBarProgressMiddle,
                          &s.m_loadingBarProgressRight, &s.m_loadingBarProgressLeftRed,
                          &s.m_loadingBarProgressMiddleRed, &s.m_loadingBarProgressRightRed,
                          &s.m_playerPanelBackground, &s.m_iconDeadKobit, &s.m_iconRedRobot, &s.m_iconSkeleton,
                          &s.m_iconDragon}) {
            *slot = next++;
        }
        // A two-frame skip-button animation, so CurrentImage returns one of these ids for the won
        // screen's skip button.
        s.m_skipButtonAnimation.frames[0] = next++;
        s.m_skipButtonAnimation.frames[1] = next++;
        s.m_skipButtonAnimation.frameCount = 2;
    }
    // The renderer, camera, tiles and queue belong to this derived fixture and are destroyed
    // before the base fixture's game. The game's pointers to them are therefore cleared first, and
    // any scene sequencer a test created is torn down.
    ~BattleEnd() override
    {
        game.m_renderer = nullptr;
        game.m_camera = nullptr;
        game.m_tileManager = nullptr;
        game.m_actionQueue = nullptr;
        game.DestroySceneSequencer();
    }

    // map2's information with its token reward and loot entries of the tier.
    MapInfo& MapWithLoot(int tokenReward, int tier, const std::vector<std::string>& loot)
    {
        // Storing the information as a unique_ptr keeps the returned reference valid even if
        // m_mapInfos later reallocates.
        auto info = std::make_unique<MapInfo>();
        info->mapFolder = "map2";
        info->displayName = "Windy Fields";
        info->tokenReward = tokenReward;
        for (const std::string& id : loot) {
            // Every loot entry is a right-hand sword whose display name is "Loot " plus its id.
            // The won-screen test looks for that text to find each card.
            auto* e = new Equipment(&canvas, EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "Loot " + id, "", id,
                                    "equipment/icons/" + id + ".png", 0, 1.0f);
            e->lootTier = tier;
            e->rarity = 2;
            info->loot.push_back(e);
        }
        // The map tier is set to the loot's tier. Loot is listed only for the current tier, as the
        // later tier-3 check shows.
        tiles.m_mapTier = tier;
        tiles.m_mapInfos.push_back(std::move(info));
        return *tiles.m_mapInfos.back();
    }

    // A won battle past its end delay, in the end state with its screen fully faded in.
    void Won()
    {
        // The end timer equals the delay, so the end screen is just past its delay. The fade timer
        // equals its duration, so the alpha is 1.
        game.m_gameState = GAME_STATE__END_BATTLE;
        game.m_battleWon = true;
        game.m_endBattleDelay = 3.0f;
        game.m_endBattleTimer = 3.0f;
        game.m_resultsFadeDuration = 1.5f;
        game.m_resultsFadeTimer = 1.5f;
    }

    // The confirm input of the end state.
    void Confirm()
    {
        // Both the press and the armed flag are set, which the confirm handling reads together.
        // Stdout is captured so that anything ConfirmSelection prints stays out of the test log.
        game.m_confirmPressed = true;
        game.m_confirmArmed = true;
        testing::internal::CaptureStdout();
        game.ConfirmSelection(0.0);
        testing::internal::GetCapturedStdout();
    }

    void PlayScene()
    {
        // A sequencer holding a single HOLD event, started at once, counts as a playing sequence
        // for the checks that hide the HUD and end screens.
        game.CreateSceneSequencer();
        game.m_sceneSequencer->AddEvent(0.0f, 5.0f, 0.0f, SCENE_EVENT__HOLD);
        game.m_sceneSequencer->Play();
    }

    // Item cards drawn: their backgrounds' tops.
    std::vector<float> CardTops() const
    {
        // Item cards have no id of their own in the image set, so their backgrounds are recognised
        // by their 412 × 50 size. The tops come back in draw order.
        std::vector<float> out;
        for (const GuiDrawCall& c : canvas.m_calls) {
            if (c.kind == GUI_DRAW_KIND__IMAGE && c.w == 412.0f && c.h == 50.0f) {
                out.push_back(c.y);
            }
        }
        return out;
    }
    std::vector<const GuiDrawCall*> Panels() const { return ImageCalls(game.m_characterPanel); }
};

} // namespace

TEST_F(BattleEnd, PlacementCountsPanelAndTheReadyBoxOfAMatch)
{
    // Renders the placement screen for a single player with two of three characters placed, then
    // fades it out, then repeats the render in a match with the ready box.
    Player* hero = AddCharacter("Hero", CHARACTER_CLASS__KNIGHT);
    manager.m_placingCharacter = hero;
    game.m_placedCount = 2;
    game.m_placementCount = 3;
    Shown(game.m_placementFade);
    // The origin is set off zero to show that the placement screen resets it before drawing.
    game.m_guiOrigin = glm::vec2(30.0f, 40.0f);
    game.RenderPlacementScreen();
    EXPECT_EQ(game.m_guiOrigin, glm::vec2(0.0f, 0.0f));
    ASSERT_TRUE(HasText("KOBIT PLACEMENT"));
    ASSERT_TRUE(HasText("Placed Kobits: 2 of 3"));
    ExpectRgb(TextCall("Placed Kobits: 2 of 3")->colour, 1.0f, 1.0f, 0.0f);
    // The counter line sits at y 90 − 1. The character panel below it is centred 450 px wide at y
    // 102.
    EXPECT_FLOAT_EQ(TextCall("Placed Kobits: 2 of 3")->y, 90.0f - 1.0f);
    ExpectRect(ImageCall(game.m_characterPanel), W / 2.0f - 225.0f, 102.0f, 450.0f, 160.0f);
    // Single player: no ready box.
    EXPECT_EQ(ImageCall(game.m_placementReadyBackground), nullptr);
    EXPECT_FALSE(HasText("READY STATUS"));

    // The last one placed: its panel stays while the screen fades out.
    manager.m_placingCharacter = nullptr;
    game.m_placementFade.visible = false;
    game.m_placementFade.alpha = 0.4f;
    NewFrame();
    game.RenderPlacementScreen();
    ASSERT_NE(ImageCall(game.m_characterPanel), nullptr);
    EXPECT_FLOAT_EQ(ImageCall(game.m_characterPanel)->alpha, 0.4f);
    EXPECT_EQ(game.m_placementPanelCharacter, hero);
    // Faded out: nothing.
    game.m_placementFade.alpha = 0.0f;
    NewFrame();
    game.RenderPlacementScreen();
    EXPECT_TRUE(canvas.m_calls.empty());

    // In a match the own mark follows the ready flag; the opponent's its own.
    game.m_multiplayerMatch = true;
    // The id contains printf conversions and an '@'. The ready box must show it unchanged, not cut
    // at the '@' the way the timer HUD's player names are.
    game.m_matchUserId = "player%s%n@host";
    Shown(game.m_placementFade);
    for (bool ready : {false, true}) {
        SCOPED_TRACE(ready);
        game.m_readyToPlay = ready;
        NewFrame();
        game.RenderPlacementScreen();
        ExpectRect(ImageCall(game.m_placementReadyBackground), W - 345.0f, 75.0f, 320.0f, 190.0f);
        EXPECT_TRUE(HasText("READY STATUS"));
        EXPECT_TRUE(HasText("player%s%n@host"));   // a server text, shown as it is
        // The own mark, at y 130, is the check when ready and otherwise the uncheck. The
        // opponent's mark, at y 170, is always the last uncheck drawn, since nothing here makes
        // the opponent ready.
        const int own = ready ? game.m_mapCompletedCheck : game.m_mapCompletedUncheck;
        const auto marks = ImageCalls(own);
        ASSERT_FALSE(marks.empty());
        ExpectRect(marks.front(), W - 120.0f, 130.0f, 34.0f, 30.0f);
        ExpectRect(ImageCalls(game.m_mapCompletedUncheck).back(), W - 120.0f, 170.0f, 34.0f, 30.0f);
    }
    game.m_multiplayerMatch = false;
}

TEST_F(BattleEnd, WonScreenPartyRowsExperienceBoxesAndTime)
{
    // The five characters test which ones get a row. The AI-controlled one and the team 1 foe get
    // none, so only A, B and C fill the three panels.
    Player* a = AddCharacter("A", CHARACTER_CLASS__KNIGHT);
    Player* ai = AddCharacter("Ai", CHARACTER_CLASS__KNIGHT);
    ai->m_aiControlled = true;
    Player* foe = AddCharacter("Foe", CHARACTER_CLASS__WARRIOR);
    foe->m_team = 1;
    Player* b = AddCharacter("B", CHARACTER_CLASS__RANGER);
    Player* c = AddCharacter("C", CHARACTER_CLASS__WHITE_MAGE);
    // A has a count-up of 0.5 of 2 s, so its box and text are drawn at alpha 0.25.
    a->m_rewardExperience = 12.7f;
    a->m_rewardTimer = 0.5f;
    a->m_rewardDuration = 2.0f;
    b->m_rewardExperience = 0.0f;   // no box
    c->m_rewardExperience = 40.0f;
    // Level 20 shows MAX in place of +40, and the zero duration counts as finished, giving alpha
    // 1.
    c->m_progress.m_level = 20;
    c->m_rewardDuration = 0.0f;     // finished
    game.m_battleClock = 3725.9f;
    Won();
    game.RenderBattleHud();

    ExpectRect(ImageCall(game.m_endMatchWinBackground), W / 2.0f - 260.0f, 125.0f, 520.0f, 888.0f);
    EXPECT_TRUE(HasText("BATTLE WON"));
    EXPECT_TRUE(HasText("REWARDS"));
    const auto panels = Panels();
    ASSERT_EQ(panels.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Rows step 175 px from y 225. A row keeps its slot even when it has no experience box.
        ExpectRect(panels[k], W / 2.0f - 225.0f, 225.0f + 175.0f * k, 450.0f, 160.0f);
    }
    // Boxes for A (row 0, a quarter counted up) and C (row 2), none for B.
    const auto boxes = ImageCalls(game.m_endMatchExpBox);
    ASSERT_EQ(boxes.size(), 2u);
    // The box sits 32 px below its row's top. C's box is in row 2, so it is 350 px lower, while
    // B's empty row 1 is skipped.
    ExpectRect(boxes[0], W / 2.0f + 205.0f, 257.0f, 144.0f, 80.0f);
    EXPECT_FLOAT_EQ(boxes[0]->alpha, 0.25f);
    ExpectRect(boxes[1], W / 2.0f + 205.0f, 257.0f + 350.0f, 144.0f, 80.0f);
    EXPECT_FLOAT_EQ(boxes[1]->alpha, 1.0f);
    ASSERT_TRUE(HasText("+12"));
    // The gain text is placed at x W / 2 + 269.5, inside the 144 px box that starts at W / 2 +
    // 205.
    EXPECT_FLOAT_EQ(TextCall("+12")->x, W / 2.0f + 269.5f);
    EXPECT_FLOAT_EQ(TextCall("+12")->colour.a, 0.25f);
    EXPECT_TRUE(HasText("MAX"));
    EXPECT_FALSE(HasText("+40"));
    ASSERT_TRUE(HasText("00:62:05"));
    EXPECT_FLOAT_EQ(TextCall("00:62:05")->y, 70.0f + 15.0f - 1.0f);
    ExpectRect(ImageCall(game.m_timerIcon), W / 2.0f - 16.0f, 13.0f, 32.0f, 32.0f);
    ExpectRect(ImageCall(game.m_skipButtonAnimation.CurrentImage()), W / 2.0f + 190.0f, 955.0f, 40.0f, 40.0f);
    // No loot before the reveal starts.
    EXPECT_FALSE(HasText("0.000 LUMEX TOKENS"));

    // Before the end delay has run, nothing of it.
    game.m_endBattleTimer = 2.9f;
    NewFrame();
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_endMatchWinBackground), nullptr);
}

TEST_F(BattleEnd, LootRevealsRowByRowAndTheTokenRowLast)
{
    // A reward of 5 on tier 2 shows 10.000 tokens. The two loot rows are rows 0 and 1 of the
    // reveal, and the token row is row 2.
    MapWithLoot(5, 2, {"LOOT_A", "LOOT_B"});
    Won();
    game.m_rewardsPanel.armed = true;
    // Each case sets the reveal timer and lists the alpha expected for each row, taken from
    // GetLootRowReveal's ease. For example, at 0.5 s row 1 is a third of the way through its 0.75
    // s, giving 2 × (1/3)² ≈ 0.2222. At 0.625 s row 2 is an eighth through its 1 s, giving 2 ×
    // 0.125² = 0.03125. The panel counts as revealed once row 0 finishes at 0.5 s.
    const struct {
        float time;
        float rows[3];
        bool revealed;
    } cases[] = {
        {0.0f, {0.0f, 0.0f, 0.0f}, false},
        {0.25f, {0.5f, 0.0f, 0.0f}, false},
        {0.5f, {1.0f, 0.2222f, 0.0f}, true},
        {0.625f, {1.0f, 0.5f, 0.03125f}, true},
        {1.0f, {1.0f, 1.0f, 0.5f}, true},
        {1.5f, {1.0f, 1.0f, 1.0f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time);
        // The revealed flag is cleared each pass so that every render has to set it again from the
        // timer alone.
        game.m_rewardsPanel.revealed = false;
        game.m_rewardsPanel.timer = c.time;
        NewFrame();
        game.RenderBattleWonScreen();
        EXPECT_EQ(game.m_rewardsPanel.revealed, c.revealed);
        const auto tops = CardTops();
        ASSERT_EQ(tops.size(), 2u);
        // The cards' positions do not move during the reveal: the tops stay at 789 and 844, 55 px
        // apart, and only their alpha changes.
        EXPECT_FLOAT_EQ(tops[0], 789.0f);
        EXPECT_FLOAT_EQ(tops[1], 844.0f);
        ASSERT_TRUE(HasText("Loot LOOT_A"));
        EXPECT_TRUE(HasText("Loot LOOT_B"));
        ExpectRect(ImageCall(game.m_lumexTokenIcon), W / 2.0f - 148.0f, 959.0f, 38.0f, 38.0f);
        EXPECT_NEAR(ImageCall(game.m_lumexTokenIcon)->alpha, c.rows[2], 1e-3f);
        // Reward 5 on tier 2.
        ASSERT_TRUE(HasText("10.000 LUMEX TOKENS"));
        EXPECT_NEAR(TextCall("10.000 LUMEX TOKENS")->colour.a, c.rows[2], 1e-3f);
        EXPECT_NEAR(TextCall("Loot LOOT_A")->colour.a, c.rows[0], 1e-3f);
        EXPECT_NEAR(TextCall("Loot LOOT_B")->colour.a, c.rows[1], 1e-3f);
    }

    // Loot of another tier only: the token row alone, revealed at once, still at 959.
    tiles.m_mapTier = 3;
    game.m_rewardsPanel.revealed = false;
    game.m_rewardsPanel.timer = 0.0f;
    NewFrame();
    game.RenderBattleWonScreen();
    EXPECT_TRUE(game.m_rewardsPanel.revealed);
    EXPECT_TRUE(CardTops().empty());
    EXPECT_TRUE(HasText("15.000 LUMEX TOKENS"));
    ExpectRect(ImageCall(game.m_lumexTokenIcon), W / 2.0f - 148.0f, 959.0f, 38.0f, 38.0f);
}

TEST_F(BattleEnd, MatchRewardsLeaveUnknownIdsEmptyAndAMapWithoutInformationGivesNoTokens)
{
    // Two owned items give known ids; the first is also owned with a count of 5. Only KNOWN_1's
    // name is checked, as "Item KNOWN_1".
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "KNOWN_1", 1, 5);
    Own(EQUIPMENT_TYPE__WEAPON_RIGHT, WEAPON_CLASS__SWORD, 0, "KNOWN_2", 1);
    Won();
    game.m_rewardsPanel.armed = true;
    game.m_rewardsPanel.timer = 5.0f;
    game.m_multiplayerMatch = true;
    game.m_matchTokenReward = 2.5f;
    game.m_matchItemRewardIds = {"KNOWN_1", "NO_SUCH_ITEM", "KNOWN_2"};
    // A count beyond the ids received draws no more rows.
    game.m_matchItemRewardCount = 1000000;
    game.RenderBattleWonScreen();
    const auto tops = CardTops();
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_FLOAT_EQ(tops[0], 789.0f);
    // The unknown id still takes its row, so KNOWN_2 lands two slots down at 789 + 110 rather than
    // at 844.
    EXPECT_FLOAT_EQ(tops[1], 789.0f + 110.0f);   // the unknown id's row stays empty
    EXPECT_TRUE(HasText("Item KNOWN_1"));
    EXPECT_TRUE(HasText("2.500 LUMEX TOKENS"));
    game.m_multiplayerMatch = false;

    // Single player on a map without information.
    NewFrame();
    game.RenderBattleWonScreen();
    EXPECT_TRUE(CardTops().empty());
    EXPECT_TRUE(HasText("0.000 LUMEX TOKENS"));
}

TEST_F(BattleEnd, EndScreensWaitForSequencesUnlessClosingAndFadeOutInTheFlyover)
{
    AddCharacter("Hero", CHARACTER_CLASS__KNIGHT);
    Won();
    PlayScene();
    // While a sequence plays, neither the won nor the lost screen is drawn.
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_endMatchWinBackground), nullptr);
    game.m_battleWon = false;
    game.m_battleLost = true;
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_endMatchLoseBackground), nullptr);
    game.DestroySceneSequencer();
    NewFrame();
    game.RenderBattleHud();
    // The lost screen uses the same 520 px frame as the won one, only 200 px tall. With no battle
    // clock set, the time reads 00:00:00.
    ExpectRect(ImageCall(game.m_endMatchLoseBackground), W / 2.0f - 260.0f, 125.0f, 520.0f, 200.0f);
    EXPECT_TRUE(HasText("BATTLE LOST"));
    EXPECT_TRUE(HasText("Please Try again!"));
    EXPECT_TRUE(HasText("00:00:00"));

    // The loot revealed, a confirm starts the flyover: the won screen fades out over 1.5 s while the
    // flyover's sequence plays.
    game.m_battleLost = false;
    game.m_battleWon = true;
    // Every stage of the reward flow is preset as done: started, armed, no show delay and loot
    // revealed. This way the confirm goes straight to the flyover.
    game.m_victoryRewardsStarted = true;
    game.m_rewardsPanel.armed = true;
    game.m_rewardsPanel.showDelay = 0.0f;
    game.m_rewardsPanel.revealed = true;
    game.CreateSceneSequencer();
    Confirm();
    ASSERT_TRUE(game.IsScenePlaying());
    EXPECT_TRUE(game.m_resultsClosing);
    // Alphas follow EndScreenAlpha's closing half over the 1.5 s fade: 0.75 s gives 0.5 and 1.5 s
    // gives 0. Because m_resultsClosing is set, the screen is still drawn while the flyover's
    // sequence plays.
    const struct {
        float timer;
        float alpha;
    } fade[] = {{0.0f, 1.0f}, {0.75f, 0.5f}, {1.5f, 0.0f}};
    float t = 0.0f;
    for (const auto& f : fade) {
        SCOPED_TRACE(f.timer);
        // The time runs in 0.025 s steps with a float sum. The 1e-4 slack keeps a sum that falls
        // just short of a target from taking one step too many.
        while (t + 1e-4f < f.timer) {
            game.UpdateTimers(0.025f);
            t += 0.025f;
        }
        NewFrame();
        game.RenderBattleHud();
        ASSERT_NE(ImageCall(game.m_endMatchWinBackground), nullptr);
        EXPECT_NEAR(ImageCall(game.m_endMatchWinBackground)->alpha, f.alpha, 1e-3f);
    }
    // The next level loading opens the next end screen afresh.
    game.ResetBattleState();
    EXPECT_FALSE(game.m_resultsClosing);
    EXPECT_FALSE(game.m_rewardsPanel.revealed);
}

TEST_F(BattleEnd, ConfirmBeforeTheLootIsRevealedPlaysNothing)
{
    AddCharacter("Hero", CHARACTER_CLASS__KNIGHT);
    Won();
    game.CreateSceneSequencer();
    Confirm();   // starts the reveal: 0.25 per character of the player's + 0.5
    ASSERT_TRUE(game.m_rewardsPanel.armed);
    // The delay is 0.25 s per character of the player plus 0.5. With one character that is 0.25 +
    // 0.5 = 0.75.
    EXPECT_FLOAT_EQ(game.m_rewardsPanel.showDelay, 0.75f);
    // Through the delay and most of the first row's reveal: every confirm plays nothing.
    for (int frame = 0; frame < 200 && game.m_rewardsPanel.timer < 0.45f; ++frame) {
        game.UpdatePanelFades(0.025f);
        Confirm();
        ASSERT_FALSE(game.IsScenePlaying()) << frame;
    }
    // With the GUI hidden the screen is not drawn, yet the first row's time reveals the loot.
    for (int frame = 0; frame < 10 && game.m_rewardsPanel.timer < 0.5f; ++frame) {
        EXPECT_FALSE(game.m_rewardsPanel.revealed);
        game.UpdatePanelFades(0.025f);
    }
    EXPECT_TRUE(game.m_rewardsPanel.revealed);
    Confirm();
    EXPECT_TRUE(game.IsScenePlaying());
}

TEST_F(BattleEnd, ActionBannerNamesTheActionOrItsSkill)
{
    Player* hero = AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
    Shown(game.m_actionBannerFade);
    game.m_turnState = TURN_STATE__BURN;
    game.RenderBattleHud();
    // The banner background is 272 × 74, centred at y 100. Its text sits at W / 2 + 1 and 44 − 1
    // below the top.
    ExpectRect(ImageCall(game.m_actionTitleBackground), W / 2.0f - 136.0f, 100.0f, 272.0f, 74.0f);
    ASSERT_TRUE(HasText("Burn"));
    EXPECT_FLOAT_EQ(TextCall("Burn")->x, W / 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(TextCall("Burn")->y, 100.0f + 44.0f - 1.0f);

    // A skill action: the selected skill, else the best pending action's (first of equals), else none.
    Skill chosen;
    chosen.m_name = "Chosen";
    Skill first;
    first.m_name = "First";
    Skill second;
    second.m_name = "Second";
    Skill low;
    low.m_name = "Low";
    // The queue holds a 10, two 30s in the order First then Second, and a 90. The 90 is a preview
    // whose third argument is null.
    queue.AddAction(10, hero, hero, nullptr, nullptr, &low, false, false);
    queue.AddAction(30, hero, hero, nullptr, nullptr, &first, false, false);
    queue.AddAction(30, hero, hero, nullptr, nullptr, &second, false, false);
    queue.AddAction(90, hero, nullptr, nullptr, nullptr, &chosen, true, false);   // a preview: no actor
    game.m_skillFromMenu = true;
    game.m_selectedSkill = &chosen;
    const struct {
        Skill* selected;
        bool queued;
        const char* text;
    } cases[] = {{&chosen, true, "Chosen"}, {nullptr, true, "First"}, {nullptr, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game.m_selectedSkill = c.selected;
        if (!c.queued) {
            queue.Clear();
        }
        NewFrame();
        game.RenderActionBanner(100.0f, 200.0f, 1.0f);
        // The skill name is the last text the banner draws, so texts.back() is checked.
        const auto texts = Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.back(), c.text);
    }
    game.m_selectedSkill = nullptr;

    // Only with a current character and the banner's fade above 0.
    game.m_skillFromMenu = false;
    // With no current character, the battle HUD draws no banner even though its fade is shown.
    manager.m_currentCharacter = nullptr;
    NewFrame();
    game.RenderBattleHud();
    EXPECT_EQ(ImageCall(game.m_actionTitleBackground), nullptr);
}

TEST_F(BattleEnd, TimerHudCountdownsBarsAndPlayerPanel)
{
    // A current own knight, a knocked-out squire on the same team, and a team 1 foe. The ids share
    // the mail domain, so the names are cut at '@'. The opponent has left, so its name is tagged
    // as disconnected.
    Player* own = AddCurrent("Own", CHARACTER_CLASS__KNIGHT);
    Player* mate = AddCharacter("Mate", CHARACTER_CLASS__SQUIRE);
    mate->m_knockedOut = true;
    Player* foe = AddCharacter("Foe", CHARACTER_CLASS__WARRIOR);
    foe->m_team = 1;
    Shown(game.m_battleHudFade);
    game.SetGameState(GAME_STATE__BATTLE);
    game.m_turnTimeReset = 45.0f;
    game.m_ownTimePenalty = 10.0f;
    game.m_opponentTimePenalty = 0.0f;
    game.m_turnTimeLeft = 17.5f;
    game.m_username = "alice@mail";
    game.m_matchUserId = "alice@mail";
    game.m_opponentUserId = "bob@mail";
    game.m_opponentLeft = true;
    game.RenderBattleTimerHud();

    // 17.5 s left shows 18, following the plus-one countdown. It is centred at y 40 + 15 − 1.
    ASSERT_TRUE(HasText("18"));
    EXPECT_FLOAT_EQ(TextCall("18")->x, W / 2.0f + 1.0f);
    EXPECT_FLOAT_EQ(TextCall("18")->y, 40.0f + 15.0f - 1.0f);
    ExpectRect(ImageCall(game.m_loadingBarBackground), W / 2.0f - 164.0f, 54.0f, 328.0f, 38.0f);
    // The own team's penalty: 17.5 of 35 s.
    ExpectRect(ImageCall(game.m_loadingBarProgressLeft), W / 2.0f - 154.0f, 64.0f, 8.0f, 18.0f);
    ExpectRect(ImageCall(game.m_loadingBarProgressMiddle), W / 2.0f - 146.0f, 64.0f, 146.0f, 18.0f);
    ExpectRect(ImageCall(game.m_loadingBarProgressRight), W / 2.0f, 64.0f, 8.0f, 18.0f);
    ExpectRect(ImageCall(game.m_playerPanelBackground), 10.0f, H - 210.0f, 240.0f, 190.0f);
    // The own turn: the own name stands out.
    ASSERT_TRUE(HasText("alice"));
    ExpectRgb(TextCall("alice")->colour, 0.647f, 0.164f, 0.121f);
    EXPECT_FLOAT_EQ(TextCall("alice")->y, H - 170.0f - 1.0f);
    ASSERT_TRUE(HasText("bob (DISCONNECTED)"));
    ExpectRgb(TextCall("bob (DISCONNECTED)")->colour, 0.506f, 0.322f, 0.251f);
    // Icons: the knight's, then the knocked-out squire's dead icon; the foe's on the second line.
    ExpectRect(ImageCall(game.m_classIcons[CHARACTER_CLASS__KNIGHT][0]), 35.0f, H - 172.0f, 38.0f, 54.0f);
    ExpectRect(ImageCall(game.m_iconDeadKobit), 113.0f, H - 172.0f, 38.0f, 54.0f);
    ExpectRect(ImageCall(game.m_classIcons[CHARACTER_CLASS__WARRIOR][0]), 35.0f, H - 89.0f, 38.0f, 54.0f);
    EXPECT_EQ(ImageCall(game.m_classIcons[CHARACTER_CLASS__SQUIRE][0]), nullptr);

    // The opponent's turn with little time: its penalty counts, red pieces, its name stands out.
    manager.m_currentCharacter = foe;
    game.m_turnTimeLeft = 8.55f;
    NewFrame();
    game.RenderBattleTimerHud();
    EXPECT_EQ(ImageCall(game.m_loadingBarProgressMiddle), nullptr);
    ExpectRect(ImageCall(game.m_loadingBarProgressMiddleRed), W / 2.0f - 146.0f, 64.0f, 55.0f, 18.0f);
    ExpectRgb(TextCall("alice")->colour, 0.506f, 0.322f, 0.251f);
    ExpectRgb(TextCall("bob (DISCONNECTED)")->colour, 0.647f, 0.164f, 0.121f);

    // Out of time: waiting, 8 pixels higher and smaller.
    game.m_turnTimeLeft = 0.0f;
    NewFrame();
    game.RenderBattleTimerHud();
    ASSERT_TRUE(HasText("Waiting for opponent..."));
    EXPECT_FLOAT_EQ(TextCall("Waiting for opponent...")->size, 34.0f);
    EXPECT_FLOAT_EQ(TextCall("Waiting for opponent...")->y, 32.0f + 15.0f - 1.0f);

    // Placement: the countdown and clock at the left edge, its bar, no player panel.
    game.SetGameState(GAME_STATE__SETUP_BATTLE);
    game.m_placementTimeReset = 60.0f;
    game.m_placementTimeLeft = 60.0f;
    NewFrame();
    game.RenderBattleTimerHud();
    ASSERT_TRUE(HasText("01"));
    EXPECT_FLOAT_EQ(TextCall("01")->x, 15.0f + 36.0f + 1.0f);
    ExpectRect(ImageCall(game.m_timerIcon), 15.0f, 13.0f, 32.0f, 32.0f);
    ExpectRect(ImageCall(game.m_loadingBarBackground), 20.0f, 60.0f, 328.0f, 38.0f);
    ExpectRect(ImageCall(game.m_loadingBarProgressMiddle), 38.0f, 70.0f, 292.0f, 18.0f);
    ExpectRect(ImageCall(game.m_loadingBarProgressRight), 330.0f, 70.0f, 8.0f, 18.0f);
    EXPECT_EQ(ImageCall(game.m_playerPanelBackground), nullptr);
}

TEST(BattleEndLayout, TimerHudClassIcons)
{
    GuiImageSet s;
    int next = 1;
    // Ids 1 to 100 fill 20 classes × 5 variants, so every class icon is distinct from the dead and
    // red-robot icons.
    for (int c = 0; c < 20; ++c) {
        for (int v = 0; v < 5; ++v) {
            s.m_classIcons[c][v] = next++;
        }
    }
    s.m_iconDeadKobit = next++;
    s.m_iconRedRobot = next++;
    // The cases cover each branch. A knocked-out character gets the dead icon, and with a model
    // the race picks the variant: the robot race takes variant 0, the fox race variant 3, and the
    // red robot race its own icon. A mummy has no icon and gives 0. Without a model, variant 0 is
    // used whatever the race, and class 25, beyond the 20 rows, gives 0.
    const struct {
        int characterClass;
        bool knockedOut;
        bool model;
        int race;
        int icon;
    } cases[] = {
        {CHARACTER_CLASS__SQUIRE, true, true, CHARACTER_RACE__FOX, s.m_iconDeadKobit},
        {CHARACTER_CLASS__ROBO, false, true, CHARACTER_RACE__ROBOT, s.m_classIcons[CHARACTER_CLASS__ROBO][0]},
        {CHARACTER_CLASS__SQUIRE, false, true, CHARACTER_RACE__FOX, s.m_classIcons[CHARACTER_CLASS__SQUIRE][3]},
        {CHARACTER_CLASS__KNIGHT, false, true, CHARACTER_RACE__ROBOT_RED, s.m_iconRedRobot},
        {CHARACTER_CLASS__KNIGHT, false, true, CHARACTER_RACE__MUMMY, 0},
        {CHARACTER_CLASS__KNIGHT, false, false, CHARACTER_RACE__FOX, s.m_classIcons[CHARACTER_CLASS__KNIGHT][0]},
        {25, false, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.characterClass);
        SCOPED_TRACE(c.race);
        EXPECT_EQ(GetTimerHudClassIcon(s, c.characterClass, c.knockedOut, c.model, c.race), c.icon);
    }
}

TEST_F(BattleEnd, MapNameAndObjectivesByStateSequenceAndOption)
{
    // Map information with no loot, so "Windy Fields" can be found for map2 without drawing any
    // cards.
    MapWithLoot(0, 1, {});
    tiles.m_regionName = "Green Valley";
    Shown(game.m_battleHudFade);
    game.m_mapDetails = true;
    game.SetGameState(GAME_STATE__EXPLORATION);
    game.RenderGui();
    ASSERT_TRUE(HasText("Windy Fields"));
    const auto mapDraws = Calls(GUI_DRAW_KIND__TEXT);
    // The black shadow 2 pixels left and down, then white; right-aligned at W - 15.
    ASSERT_GE(mapDraws.size(), 4u);
    // The text calls come in pairs: a black shadow at (W − 17, 52), then the right-aligned text at
    // (W − 15, 50). The region name is the second pair, 36 px lower.
    EXPECT_EQ(mapDraws[0].text, "Windy Fields");
    ExpectRgb(mapDraws[0].colour, 0.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(mapDraws[0].x, W - 17.0f);
    EXPECT_FLOAT_EQ(mapDraws[0].y, 52.0f);
    EXPECT_EQ(mapDraws[1].align, GUI_TEXT_ALIGN__RIGHT);
    EXPECT_FLOAT_EQ(mapDraws[1].x, W - 15.0f);
    EXPECT_FLOAT_EQ(mapDraws[1].y, 50.0f);
    EXPECT_EQ(mapDraws[3].text, "Green Valley");
    EXPECT_FLOAT_EQ(mapDraws[3].y, 86.0f);

    // In battle the map and the objective; an unknown objective has no line; no information: no name.
    game.SetGameState(GAME_STATE__BATTLE);
    game.m_battleObjective = 2;
    NewFrame();
    game.RenderGui();
    EXPECT_TRUE(HasText("Windy Fields"));
    EXPECT_TRUE(HasText("Survive X turns"));
    EXPECT_FALSE(HasText("Green Valley"));
    // Objective 7 has no text and draws no line. The map name "elsewhere" matches no information,
    // so the fallback name is shown.
    game.m_battleObjective = 7;
    game.m_mapName = "elsewhere";
    NewFrame();
    game.RenderGui();
    EXPECT_TRUE(HasText("[No Map Name]"));
    EXPECT_FALSE(HasText("Survive X turns"));

    // MapDetails off: the timer HUD alone.
    game.m_mapDetails = false;
    game.m_turnTimeLeft = 20.0f;
    NewFrame();
    game.RenderGui();
    EXPECT_FALSE(HasText("[No Map Name]"));
    EXPECT_TRUE(HasText("21"));
    game.SetGameState(GAME_STATE__EXPLORATION);
    NewFrame();
    game.RenderGui();
    EXPECT_FALSE(HasText("[No Map Name]"));
}

TEST_F(BattleEnd, ASequenceHidesTheMapNameObjectivesAndTimerHud)
{
    AddCurrent("Hero", CHARACTER_CLASS__KNIGHT);
    Shown(game.m_battleHudFade);
    game.m_mapDetails = true;
    // Objective 0 reads "Defeat all enemies". The times give 21 in battle and 31 in placement. The
    // exploration case has no map information, so the fallback name is shown.
    game.m_battleObjective = 0;
    game.m_turnTimeLeft = 20.0f;
    game.m_placementTimeLeft = 30.0f;
    const struct {
        int state;
        const char* text;
    } cases[] = {{GAME_STATE__EXPLORATION, "[No Map Name]"},
                 {GAME_STATE__BATTLE, "Defeat all enemies"},
                 {GAME_STATE__BATTLE, "21"},
                 {GAME_STATE__SETUP_BATTLE, "31"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        game.SetGameState(c.state);
        // Any sequence left from the previous case is destroyed first, so the first render of each
        // case runs with no sequence.
        game.DestroySceneSequencer();
        NewFrame();
        game.RenderGui();
        EXPECT_TRUE(HasText(c.text));
        PlayScene();
        NewFrame();
        game.RenderGui();
        EXPECT_FALSE(HasText(c.text));
    }
}

// The game's own character manager forgets the placement screen's character when it deletes it, and
// when it goes itself (under AddressSanitizer a stale pointer would be read here).
TEST(BattleEndPlacement, DeletedCharacterLeavesThePlacementPanel)
{
    // This test builds its own game, not the fixture's, so that the game's own character manager
    // does the deleting.
    testsupport::ScopedChdir cd {testsupport::BuildDir()};
    SetGpuMode(GPU_MODE__OFF);
    RecordingGuiCanvas canvas;
    TeskGame game;
    game.m_windowWidth = 1280;
    game.m_windowHeight = 720;
    game.m_guiCanvas = &canvas;
    game.m_gameMode = GAME_MODE__GAME;
    // Each pass creates a character, makes it the placing one, and renders once so the placement
    // screen remembers it.
    game.CreateCharacterManager();
    for (bool destroyManager : {false, true}) {
        SCOPED_TRACE(destroyManager);
        if (!game.m_characterManager) {
            game.CreateCharacterManager();
        }
        CharacterManager& manager = *game.m_characterManager;
        Player* last = manager.CreateCharacter("player/warrior", "portrait_2", "Last", 0, CHARACTER_CLASS__KNIGHT,
                                               CHARACTER_CLASS__KNIGHT, 2.5f, glm::vec4(1.0f), -1);
        manager.m_characters.push_back(last);
        manager.m_placingCharacter = last;
        game.m_placementFade.alpha = 0.5f;
        canvas.BeginFrame(1280.0f, 720.0f);
        game.RenderPlacementScreen();
        ASSERT_EQ(game.m_placementPanelCharacter, last);
        if (destroyManager) {
            game.DestroyCharacterManager();
        } else {
            // The character is dropped from the list before RemoveCharacter, so RemoveCharacter
            // deletes the only remaining copy.
            manager.m_characters.clear();
            manager.RemoveCharacter(last);   // the map's own character: deleted
        }
        // Either way, the remembered pointer must be null afterwards. The next render then draws
        // the texts but no 450 px panel image.
        EXPECT_EQ(game.m_placementPanelCharacter, nullptr);
        canvas.BeginFrame(1280.0f, 720.0f);
        game.RenderPlacementScreen();
        EXPECT_FALSE(canvas.m_calls.empty());   // the texts, no panel
        for (const GuiDrawCall& c : canvas.m_calls) {
            EXPECT_FALSE(c.kind == GUI_DRAW_KIND__IMAGE && c.w == 450.0f);
        }
    }
    game.m_guiCanvas = nullptr;
    // The GPU mode is set back to automatic so that later tests do not run with the GPU off.
    SetGpuMode(GPU_MODE__AUTO);
}
