// Panel fades: the setters, the eased steps, page removal at the end of a fade-out, the front-end
// holds and cursor rows, the wallet badge, the tooltip, the bounces and the update's pause rule.
#include "GuiTestSupport.h"
#include "gui/PanelFadeHooks.h"

namespace {

// Runs the fade update for a number of frames of dt.
struct PanelFades : GuiFixture {
    // Each call is one frame of dt seconds, so with the default 0.025 s, 40 frames make one
    // second; the tests below turn their frame counts into times this way, for example Run(20) is
    // 0.5 s.
    void Run(int frames, float dt = 0.025f)
    {
        for (int i = 0; i < frames; ++i) {
            game.UpdatePanelFades(dt);
        }
    }
};

// Records which hooks the update calls so a test can count them. FindCharacterOnPickedTile always
// answers false.
struct CountingHooks : PanelFadeHooks {
    // Stays null except in the title-flow test, and EnterMainMenu only moves the cursor when it is
    // set.
    TeskGame* game = nullptr;
    bool held = false;
    int refreshes = 0;
    int mainMenuEntries = 0;
    // Reports whatever the test last set, so a test can hold and then release the turn menu
    // between Run calls.
    bool IsTurnMenuFadeHeld() override { return held; }
    bool FindCharacterOnPickedTile(bool, Player*&) override { return false; }
    void RefreshActionMenu() override { ++refreshes; }
    void EnterMainMenu() override
    {
        ++mainMenuEntries;
        if (game) game->m_menuCursor = 0; // entering the main menu puts its cursor on the first row
    }
};

} // namespace

TEST(PanelFadeSteps, ShowEasesOutAndHideEasesIn)
{
    PanelFade fade;
    ASSERT_TRUE(SetPanelFade(fade, true, 0.25f));
    // 0.125 s of a 0.25 s fade is t = 0.5, so the fade is still running.
    EXPECT_EQ(StepPanelFade(fade, 0.125f), PANEL_FADE_STEP__RUNNING);
    EXPECT_FLOAT_EQ(fade.alpha, 0.75f); // 1 - (1 - 0.5)^2
    // A further 0.2 s overshoots the 0.25 s duration. The step clamps at the end, which is why
    // exact equality is checked here and not a float tolerance.
    StepPanelFade(fade, 0.2f);
    EXPECT_EQ(fade.alpha, 1.0f); // exactly 1 at the end
    EXPECT_EQ(StepPanelFade(fade, 0.1f), PANEL_FADE_STEP__OVER);

    EXPECT_FALSE(SetPanelFade(fade, true, 0.25f)); // already shown: nothing restarts
    EXPECT_EQ(fade.alpha, 1.0f);

    // Hiding eases in, so at t = 0.5 the alpha is 1 - t^2 = 0.75.
    ASSERT_TRUE(SetPanelFade(fade, false, 0.25f));
    StepPanelFade(fade, 0.125f);
    EXPECT_FLOAT_EQ(fade.alpha, 0.75f); // 1 - 0.5^2
    StepPanelFade(fade, 0.125f);
    EXPECT_EQ(fade.alpha, 0.0f);
}

TEST(PanelFadeSteps, HidingDuringAFadeInPopsToFullFirst)
{
    PanelFade fade;
    SetPanelFade(fade, true, 1.0f);
    StepPanelFade(fade, 0.1f);
    ASSERT_LT(fade.alpha, 0.5f);
    // The fade-in was stopped below half, but the fade-out restarts from full alpha with its timer
    // at zero.
    SetPanelFade(fade, false, 1.0f);
    EXPECT_EQ(fade.alpha, 1.0f);
    EXPECT_EQ(fade.timer, 0.0f);
}

TEST(PanelFadeSteps, DelayComesFirstAndDurationZeroNeverMoves)
{
    PanelFade fade;
    // The fourth argument is a 0.65 s delay before the 0.5 s fade. Each step returns WAITING while
    // the delay runs, and alpha stays 0 during it.
    SetPanelFade(fade, true, 0.5f, 0.65f);
    int waited = 0;
    // The waited < 100 cap ends the loop if WAITING never stops.
    while (StepPanelFade(fade, 0.025f) == PANEL_FADE_STEP__WAITING && waited < 100) {
        EXPECT_EQ(fade.alpha, 0.0f);
        ++waited;
    }
    // 0.65 s is 26 frames of 0.025 s. The 0.03 s tolerance allows one frame either way.
    EXPECT_NEAR(waited * 0.025f, 0.65f, 0.03f);
    EXPECT_GT(fade.alpha, 0.0f);

    // A default fade has no duration, and its hand-set alpha is never moved by any number of
    // steps.
    PanelFade still;
    still.alpha = 0.4f;
    still.visible = true;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(StepPanelFade(still, 0.1f), PANEL_FADE_STEP__OVER);
    }
    EXPECT_EQ(still.alpha, 0.4f);
}

TEST(PanelFadeSteps, CursorBounceGoesOutToTwentyAndBackInHalfASecond)
{
    // With a 0.25 s phase duration, going out and coming back takes two phases, which is 0.5 s or
    // 20 frames.
    CursorBounce bounce {0.0f, 0.25f, 0};
    float offset = 0.0f;
    float peak = 0.0f;
    for (int i = 1; i <= 20; ++i) {
        StepCursorBounce(bounce, offset, 0.025f);
        peak = std::max(peak, offset);
        if (i == 5) {
            // After 5 frames the bounce is t = 0.5 into the outward phase, so the eased offset is
            // 20 * (2t - t^2) = 15.
            EXPECT_NEAR(offset, 20.0f * (2 * 0.5f - 0.25f), 1e-4f);
        }
    }
    EXPECT_NEAR(peak, 20.0f, 1e-3f);
    EXPECT_NEAR(offset, 0.0f, 0.5f);
    EXPECT_GE(offset, 0.0f);

    CursorBounce unset; // before the GUI reset: no phase duration, no movement
    offset = 3.0f;
    StepCursorBounce(unset, offset, 0.1f);
    EXPECT_EQ(offset, 3.0f);
}

TEST_F(PanelFades, HiddenPanelsDropTheirPagesOnceTheirFadeIsOver)
{
    // The button's alpha points at the popup fade, and the button belongs to the popup page, so it
    // goes when that page is dropped.
    game.AddGuiButton("POPUP_YES", 0, 0, 10, 10, -1, -1, -1, -1, &game.m_popupFade.alpha, 0, GUI_PAGE__POPUP,
                      GUI_BUTTON_ACTION__POPUP_CONFIRM);
    game.BuildGuiPage(GUI_PAGE__POPUP);
    // A page built for a panel that is hidden and over goes in the next frame.
    Run(1);
    EXPECT_EQ(game.FindGuiButton("POPUP_YES"), nullptr);
    EXPECT_TRUE(game.m_openGuiPages.empty());

    // Showing the popup also sets its choice to 1 and, with these arguments, sets
    // m_popupSpellTarget.
    game.SetPopupPanelVisible(true, true, false);
    EXPECT_EQ(game.m_popupChoice, 1);
    EXPECT_TRUE(game.m_popupSpellTarget);
    // The button is added again because dropping the page removed it.
    game.AddGuiButton("POPUP_YES", 0, 0, 10, 10, -1, -1, -1, -1, &game.m_popupFade.alpha, 0, GUI_PAGE__POPUP,
                      GUI_BUTTON_ACTION__POPUP_CONFIRM);
    Run(20);
    EXPECT_EQ(game.m_popupFade.alpha, 1.0f);
    ASSERT_NE(game.FindGuiButton("POPUP_YES"), nullptr);

    game.SetPopupPanelVisible(false, false, false);
    Run(10); // 0.25 s: the fade-out ends on the last of these frames
    EXPECT_EQ(game.m_popupFade.alpha, 0.0f);
    // Alpha has reached 0, but the page survives this frame and is only removed by the next update
    // that finds the fade hidden and over.
    EXPECT_NE(game.FindGuiButton("POPUP_YES"), nullptr);
    Run(1);
    EXPECT_EQ(game.FindGuiButton("POPUP_YES"), nullptr);
}

TEST_F(PanelFades, WalletBadgeFadesInHoldsAndHidesItself)
{
    // As the main menu shows it.
    PanelFade& badge = game.m_walletBadgeFade;
    // The badge starts visible at alpha 0, with a 0.65 s duration and a 2.75 s hold.
    badge = PanelFade {true, 0.0f, 0.65f, 0.0f, 0.0f, 2.75f};
    const float dt = 0.01f;
    int frames = 0;
    while (badge.alpha < 1.0f && frames < 1000) {
        game.UpdatePanelFades(dt);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 0.65f, 0.015f);
    frames = 0;
    // Once the fade-in ends, the hold counts down, and when it runs out the update clears visible
    // on its own.
    while (badge.visible && frames < 1000) {
        game.UpdatePanelFades(dt);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 2.75f, 0.035f); // the hold, to within frame steps
    EXPECT_EQ(badge.alpha, 1.0f);
    frames = 0;
    while (badge.alpha > 0.0f && frames < 1000) {
        game.UpdatePanelFades(dt);
        ++frames;
    }
    EXPECT_NEAR(frames * dt, 0.65f, 0.015f);
    // A large step after the fade-out leaves alpha at 0.
    game.UpdatePanelFades(1.0f);
    EXPECT_EQ(badge.alpha, 0.0f);
}

TEST_F(PanelFades, WalletBadgeWaitsForTheDisclaimerButItsHoldRuns)
{
    // Showing the disclaimer gives its fade a one-second hold.
    game.SetDisclaimerPanelVisible(true);
    EXPECT_EQ(game.m_disclaimerFade.hold, 1.0f);
    game.m_walletBadgeFade = PanelFade {true, 0.0f, 0.65f, 0.0f, 0.0f, 2.75f};
    Run(40); // 1 s: the disclaimer's delay (0.4 s) and part of its fade
    // The badge's alpha stays 0 behind the disclaimer, but its hold still counts down the whole
    // second, from 2.75 to 1.75.
    EXPECT_EQ(game.m_walletBadgeFade.alpha, 0.0f);
    EXPECT_NEAR(game.m_walletBadgeFade.hold, 1.75f, 1e-3f);
}

TEST_F(PanelFades, TooltipFollowsTheActionMenuFromItsCurrentAlpha)
{
    // Showing the action menu also makes the tooltip visible, with a 0.5 s delay.
    game.SetActionMenuPanelVisible(true);
    EXPECT_TRUE(game.m_tooltipFade.visible);
    Run(20); // 0.5 s delay
    EXPECT_EQ(game.m_tooltipFade.alpha, 0.0f);
    Run(5);
    const float partial = game.m_tooltipFade.alpha;
    ASSERT_GT(partial, 0.0f);
    ASSERT_LT(partial, 1.0f);
    // Hidden by another caller: it fades out from where it is, not from 1.
    game.SetTooltipPanelVisible(false);
    Run(1);
    // One frame later the alpha is below the partial value, so the fade-out started from where the
    // tooltip was.
    EXPECT_LT(game.m_tooltipFade.alpha, partial);
    Run(12);
    EXPECT_EQ(game.m_tooltipFade.alpha, 0.0f);
    // The action menu is still open, so the tooltip comes back by itself after its delay.
    Run(2);
    EXPECT_TRUE(game.m_tooltipFade.visible);
    Run(40);
    EXPECT_FLOAT_EQ(game.m_tooltipFade.alpha, 1.0f);
}

TEST_F(PanelFades, MainMenuWaitsUntilItIsEntered)
{
    // The main menu's fade does not advance while m_menuCursor is -1.
    game.SetMainMenuPanelVisible(true, false);
    Run(40);
    EXPECT_EQ(game.m_mainMenuFade.alpha, 0.0f); // the menu cursor is still -1
    game.m_menuCursor = 0;
    Run(10);
    EXPECT_GT(game.m_mainMenuFade.alpha, 0.0f);
    Run(10);
    EXPECT_EQ(game.m_mainMenuFade.alpha, 1.0f); // 0.5 s
}

TEST_F(PanelFades, LeavingAFrontEndScreenPutsTheMainMenuCursorOnItsRow)
{
    CountingHooks hooks;
    game.m_panelFadeHooks = &hooks;
    // Each front-end fade is paired with the main-menu row the cursor must land on and the page
    // built for that screen.
    const struct {
        PanelFade* fade;
        int row;
        int page;
    } cases[] = {{&game.m_mapSelectorFade, 1, GUI_PAGE__MAP_SELECTOR},
                 {&game.m_lobbyFade, 2, GUI_PAGE__MULTIPLAYER_SEARCH},
                 {&game.m_kobitSelectorFade, 0, GUI_PAGE__KOBIT_SELECTOR}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        hooks.refreshes = 0;
        // A 0.65 s delay plus a 0.65 s fade is 52 frames, which the 60 frames run below cover.
        SetPanelFade(*c.fade, true, 0.65f, 0.65f);
        Run(60);
        EXPECT_EQ(c.fade->alpha, 1.0f);
        EXPECT_EQ(hooks.refreshes, 1); // entries rebuilt once, as the fade-in began
        game.BuildGuiPage(c.page);
        // 5 is not any expected row, so the assertion below shows that the update moved the
        // cursor.
        game.m_menuCursor = 5;
        SetPanelFade(*c.fade, false, 0.65f);
        Run(60);
        EXPECT_EQ(game.m_menuCursor, c.row);
        EXPECT_TRUE(game.m_openGuiPages.empty());
    }
    // The hooks are a local, so the game's pointer to them is cleared before they go out of scope.
    game.m_panelFadeHooks = nullptr;
}

TEST_F(PanelFades, TurnMenuWaitsWhileTheCharacterActs)
{
    CountingHooks hooks;
    game.m_panelFadeHooks = &hooks;
    game.SetTurnMenuPanelVisible(true);
    EXPECT_FLOAT_EQ(game.m_turnMenuFade.delay, 0.1f);
    game.m_turnMenuOpening = true;
    hooks.held = true;
    Run(20);
    // While the hook reports held, the delay does not count down and the menu stays in its opening
    // state.
    EXPECT_FLOAT_EQ(game.m_turnMenuFade.delay, 0.1f);
    EXPECT_TRUE(game.m_turnMenuOpening);
    hooks.held = false;
    Run(20);
    EXPECT_EQ(game.m_turnMenuFade.alpha, 1.0f);
    EXPECT_FALSE(game.m_turnMenuOpening);
    game.m_panelFadeHooks = nullptr;
}

TEST_F(PanelFades, TitleFlowEntersTheMainMenuOnceItsPanelsHaveFaded)
{
    CountingHooks hooks;
    hooks.game = &game;
    game.m_panelFadeHooks = &hooks;
    game.SetLoginPanelVisible(true);
    game.SetRecruitmentPanelVisible(true);
    Run(50);
    EXPECT_EQ(hooks.mainMenuEntries, 0);
    game.SetLoginPanelVisible(false);
    game.SetRecruitmentPanelVisible(false);
    // 39 frames is 0.975 s, one frame short of the recruitment panel's one-second fade-out.
    Run(39); // the recruitment panel fades out over 1 s
    EXPECT_EQ(hooks.mainMenuEntries, 0);
    Run(10);
    EXPECT_EQ(hooks.mainMenuEntries, 1); // once: the menu is entered now
    game.m_panelFadeHooks = nullptr;
}

TEST_F(PanelFades, UpdateFreezesFadesWhilePausedButNotThePauseMenu)
{
    int64_t now = 0;
    // Update reads time from this counter, and at 1000 ticks a second each += 25 is one 0.025 s
    // frame.
    game.m_counterSource = [&now] { return now; };
    game.m_counterFrequency = 1000;
    game.m_previousCounter = 0;
    game.m_worldHold = WorldHold {false, 0.0f, 0.0f};
    game.m_paused = true;
    game.SetShopPanelVisible(true);
    game.m_pauseMenuFade = PanelFade {true, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f};
    // 14 frames is 0.35 s, past the pause menu's 0.25 s fade.
    for (int i = 0; i < 14; ++i) {
        now += 25;
        game.Update();
    }
    // While paused the shop's fade stays frozen, but the pause menu and its cursor bounce keep
    // moving.
    EXPECT_EQ(game.m_shopFade.alpha, 0.0f);
    EXPECT_EQ(game.m_pauseMenuFade.alpha, 1.0f);
    EXPECT_GT(game.m_pauseCursorBounce, 0.0f);
    game.m_paused = false;
    for (int i = 0; i < 20; ++i) {
        now += 25;
        game.Update();
    }
    // 20 unpaused frames (0.5 s) complete the shop's fade.
    EXPECT_EQ(game.m_shopFade.alpha, 1.0f);
}

TEST_F(PanelFades, ResetPutsEveryFadeBackToHiddenAndOver)
{
    game.SetShopPanelVisible(true);
    game.SetTooltipPanelVisible(true);
    Run(40);
    game.m_menuCursor = 3;
    game.ResetGuiState();
    EXPECT_EQ(game.m_menuCursor, -1);
    EXPECT_EQ(game.m_skillMenuCategory, -1);
    EXPECT_EQ(game.m_popupChoice, 1);
    EXPECT_EQ(game.m_tooltipElement, 11);
    EXPECT_EQ(game.m_menuOverlayFactor, 0.75f);
    EXPECT_EQ(game.m_hudMargin, 15.0f);
    EXPECT_FALSE(game.m_shopFade.visible);
    EXPECT_EQ(game.m_shopFade.alpha, 0.0f);
    EXPECT_EQ(game.m_tooltipFade.alpha, 0.0f);
    // Reset restores the 0.25 s bounce phase, and without it a bounce does not move.
    EXPECT_EQ(game.m_cursorBounceState.phaseDuration, 0.25f);
}
