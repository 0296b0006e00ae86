// The dialog box in the game object: made and fed by the frame update, started by the battle flow and
// by talking to a character in exploration, ended back into the state it interrupted, drawn by the
// GUI pass and emptied at the end of a battle.
#include "core/GameWorldFixture.h"

#include "core/ScreenEffects.h"
#include "gui/GuiEnums.h"
#include "gui/RecordingGuiCanvas.h"
#include "scene/ActionEventTimeline.h"
#include "scene/DialogBox.h"

#include <gtest/gtest.h>

#include <string>

using gametest::GameWorldFixture;

namespace {

constexpr float kDialogFrame = 0.025f;

struct DialogInGame : GameWorldFixture {
    Player* hero = nullptr;
    Player* enemy = nullptr;

    void SetUp() override
    {
        GameWorldFixture::SetUp();
        testing::internal::CaptureStdout();
        game.CreateEmptyMap(false);
        testing::internal::GetCapturedStdout();
        game.CreateDialogBox();
        hero = AddCharacter("hero", 0, 1, 1);
        enemy = AddCharacter("Temple Skeleton", 1, 4, 4);
    }
    void TearDown() override
    {
        game.DestroyDialogBox();
        GameWorldFixture::TearDown();
    }

    Player* AddCharacter(const std::string& name, int team, int x, int y)
    {
        Player* p = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", name, team, 0, 0, 2.5f,
                                                             glm::vec4(1.0f), -1);
        p->m_position = game.m_tileManager->GridToWorld(x, y) + glm::vec3(0.0f, 0.225f, 0.0f);
        game.m_characterManager->m_characters.push_back(p);
        return p;
    }

    bool Import(const std::string& name)
    {
        testing::internal::CaptureStdout();
        const bool ok = game.m_dialogBox->Import(name);
        testing::internal::GetCapturedStdout();
        return ok;
    }

    // Frames of the box, the camera glide, the bars and the battle turn, the player confirming every frame, until
    // the game leaves Dialog (at most limit frames); the frames it took, or -1.
    int PlayDialogThrough(int limit)
    {
        testing::internal::CaptureStdout();
        int frames = 0;
        while (game.m_gameState == GAME_STATE__DIALOG && frames < limit) {
            game.m_dialogBox->Advance();
            game.m_dialogBox->Update(kDialogFrame);
            game.m_camera->AdvanceMove(kDialogFrame);
            StepLetterbox(game.m_letterbox, kDialogFrame);
            game.UpdateBattleTurn(kDialogFrame);
            ++frames;
        }
        testing::internal::GetCapturedStdout();
        return game.m_gameState == GAME_STATE__DIALOG ? -1 : frames;
    }
};

} // namespace

TEST_F(DialogInGame, ALoadedIntroDialogStartsInBattleAndReturnsToIt)
{
    ASSERT_TRUE(Import("maps/map2/intro_dialog1.ini"));
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleStarted = true;
    const glm::vec3 before = game.m_camera->m_position;

    testing::internal::CaptureStdout();
    game.UpdateBattleTurn(kDialogFrame);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_gameState, GAME_STATE__DIALOG);
    EXPECT_EQ(game.m_previousGameState, GAME_STATE__BATTLE);
    EXPECT_TRUE(game.m_dialogBox->IsRunning());
    EXPECT_EQ(game.m_dialogSavedCameraPosition, before);
    // The camera turns to the first speaker, zooms in and the bars come in.
    EXPECT_TRUE(game.m_camera->m_moveActive);
    EXPECT_EQ(game.m_actionCamera.savedLookAt, hero->m_position - glm::vec3(0.0f, 0.225f, 0.0f));
    EXPECT_TRUE(game.m_zoomTween.active);
    EXPECT_FLOAT_EQ(game.m_zoomTween.change, -5.0f);
    EXPECT_TRUE(game.m_letterbox.active);
    EXPECT_TRUE(game.m_letterbox.rising);

    ASSERT_GT(PlayDialogThrough(2000), 0);
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    EXPECT_TRUE(game.m_dialogBox->IsFinished());
    EXPECT_FLOAT_EQ(game.m_zoomTween.change, 5.0f);
    EXPECT_FALSE(game.m_letterbox.rising);
    EXPECT_NEAR(glm::length(game.m_camera->m_position - before), 0.0f, 1e-3f);
    EXPECT_FALSE(game.m_dialogCameraReturnStarted);

    // A finished dialog does not start again.
    testing::internal::CaptureStdout();
    game.UpdateBattleTurn(kDialogFrame);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
}

// A timeline's dialog step plays the dialog in Dialog, returns to the timeline when it ends and lets the
// timeline go on; a step whose dialog has no lines ends at once and starts nothing.
TEST_F(DialogInGame, ATimelineDialogStepPlaysTheDialogAndHandsBack)
{
    game.CreateActionEventTimeline();
    ActionEvent talk;
    talk.m_type = ACTION_EVENT__DIALOG;
    talk.m_dialogFile = "maps/map2/intro_dialog1";
    talk.m_waitForEnd = true;
    ActionEvent wait;
    wait.m_type = ACTION_EVENT__WAIT;
    wait.m_duration = 0.05f;
    wait.m_waitForEnd = true;
    game.m_actionEventTimeline->AddEvent(talk);
    game.m_actionEventTimeline->AddEvent(wait);
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleStarted = true;

    testing::internal::CaptureStdout();
    game.UpdateBattleTurn(kDialogFrame);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_gameState, GAME_STATE__DIALOG);
    EXPECT_EQ(game.m_previousGameState, GAME_STATE__ACTION_EVENT_TIMELINE);
    EXPECT_FALSE(game.m_actionEventTimeline->GetEvent(0)->m_finished);
    EXPECT_FALSE(game.m_actionEventTimeline->GetEvent(1)->m_started);

    ASSERT_GT(PlayDialogThrough(2000), 0);
    EXPECT_EQ(game.m_gameState, GAME_STATE__ACTION_EVENT_TIMELINE);
    EXPECT_TRUE(game.m_actionEventTimeline->m_dialogDone);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 5 && game.IsActionTimelineRunning(); ++i) {
        game.m_actionEventTimeline->Update(kDialogFrame);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game.IsActionTimelineRunning());
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);

    ActionEvent missing = talk;
    missing.m_dialogFile = "dialog/no_such_dialog";
    game.m_actionEventTimeline->AddEvent(missing);
    testing::internal::CaptureStdout();
    game.UpdateBattleTurn(kDialogFrame);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[ACTION TIMELINE] ERROR - The dialog action event has no dialog lines to show: "
                       "dialog/no_such_dialog"),
              std::string::npos);
    EXPECT_NE(game.m_gameState, GAME_STATE__DIALOG);
    game.DestroyActionEventTimeline();
}

TEST_F(DialogInGame, APendingDialogWaitsForTheTilesToSettle)
{
    ASSERT_TRUE(Import("maps/map2/intro_dialog2.ini"));
    game.m_gameState = GAME_STATE__BATTLE;
    game.m_battleStarted = true;
    game.m_tileManager->m_revealClock = 0.0f;
    game.m_tileManager->m_revealFinishTime = 1.0f;
    game.StartPendingBattleDialog();
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    game.m_tileManager->m_revealClock = 1.0f;
    game.StartPendingBattleDialog();
    EXPECT_EQ(game.m_gameState, GAME_STATE__DIALOG);
}

TEST_F(DialogInGame, TalkingInExplorationStopsTheWalkerAndReturnsToExploration)
{
    Player* keeper = AddCharacter("Clarissa", 1, 2, 1);
    keeper->m_startFacing = glm::vec3(0.0f, 0.0f, 1.0f);
    keeper->m_facing = glm::vec3(1.0f, 0.0f, 0.0f);
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_nearbyCharacters = {keeper};
    hero->m_moving = true;
    hero->m_speedFactor = 0.8f;

    // Outside exploration, and for names that could leave the dialog folder, nothing starts.
    game.m_gameState = GAME_STATE__BATTLE;
    game.StartExplorationDialog("exploration_dialog_npc_classchange");
    EXPECT_EQ(game.m_gameState, GAME_STATE__BATTLE);
    game.m_gameState = GAME_STATE__EXPLORATION;
    testing::internal::CaptureStdout();
    game.StartExplorationDialog("../maps/map2/intro_dialog1");
    game.StartExplorationDialog("no_such_dialog");
    const std::string refused = testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION);
    EXPECT_NE(refused.find("[ERROR] Cannot import dialog from file: media/dialog/no_such_dialog.ini"),
              std::string::npos);

    testing::internal::CaptureStdout();
    game.StartExplorationDialog("exploration_dialog_npc_classchange");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_gameState, GAME_STATE__DIALOG);
    EXPECT_FALSE(hero->m_moving);
    EXPECT_EQ(hero->m_speedFactor, 0.0f);
    EXPECT_EQ(game.m_actionCamera.savedLookAt, keeper->m_position - glm::vec3(0.0f, 0.225f, 0.0f));

    ASSERT_GT(PlayDialogThrough(2000), 0);
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION);
    EXPECT_TRUE(game.m_classChangeFade.visible);   // the class change dialog opened its panel
    EXPECT_TRUE(keeper->m_turning);   // back towards its start facing

    // A battle promised by an earlier talk is not inherited: a dialog started without one (a board, or a
    // character without a battle) returns to exploration.
    game.m_classChangeFade.visible = false;
    game.m_dialogStartsBattle = true;
    testing::internal::CaptureStdout();
    game.StartExplorationDialog("exploration_dialog_board");
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_gameState, GAME_STATE__DIALOG);
    EXPECT_FALSE(game.m_dialogStartsBattle);
    ASSERT_GT(PlayDialogThrough(2000), 0);
    EXPECT_EQ(game.m_gameState, GAME_STATE__EXPLORATION);
}

// The player's confirm: next to a character with a dialog it starts that dialog (and takes its battle
// flag); in the dialog, with no panel open, it advances the box; the item menu's last row advances it and
// closes the menu.
TEST_F(DialogInGame, ConfirmStartsAndAdvancesTheDialog)
{
    const auto confirm = [this] {
        game.m_confirmPressed = true;
        game.m_confirmArmed = true;
        game.ConfirmSelection(0.0);
    };
    game.m_gameMode = GAME_MODE__GAME;
    Player* smith = AddCharacter("Brannoc", 1, 2, 1);
    smith->m_explorationDialog = "exploration_dialog_npc_blacksmith";
    smith->m_dialogStartsBattle = true;
    game.m_characterManager->m_currentCharacter = hero;
    hero->m_nearbyCharacters = {smith};
    game.m_gameState = GAME_STATE__EXPLORATION;

    testing::internal::CaptureStdout();
    confirm();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(game.m_gameState, GAME_STATE__DIALOG);
    EXPECT_TRUE(game.m_dialogStartsBattle);
    EXPECT_FALSE(smith->IsActionRunning());

    game.m_dialogBox->Update(0.6f);   // past the opening cooldown, the text still appearing
    ASSERT_TRUE(game.m_dialogBox->IsRevealing());
    confirm();
    EXPECT_FALSE(game.m_dialogBox->IsRevealing());

    game.m_itemMenuFade.visible = true;
    game.m_menuCursor = 3;
    game.m_listScrollOffset = 0;
    game.m_dialogBox->m_sinceAdvance = 0.5f;
    confirm();   // the shopkeeper's next line goes on in the same bubble
    EXPECT_FALSE(game.m_itemMenuFade.visible);
    EXPECT_EQ(game.m_dialogBox->m_currentLine, 1);
}

TEST_F(DialogInGame, TheGuiPassDrawsTheBubbleOnlyInDialog)
{
    RecordingGuiCanvas canvas;
    game.m_guiCanvas = &canvas;
    game.m_windowWidth = 1280;
    game.m_windowHeight = 720;
    game.m_dialogBox->LoadImages();
    ASSERT_TRUE(Import("dialog/exploration_dialog_board.ini"));
    game.m_dialogBox->Start();
    game.m_dialogBox->m_sinceAdvance = 0.5f;
    const auto bubbles = [&]() {
        canvas.m_calls.clear();
        game.RenderGui();
        int n = 0;
        for (const GuiDrawCall& call : canvas.m_calls) {
            n += call.kind == GUI_DRAW_KIND__IMAGE && call.image == game.m_dialogBox->m_leftBackgroundImage;
        }
        return n;
    };
    game.m_gameState = GAME_STATE__BATTLE;
    EXPECT_EQ(bubbles(), 0);
    game.m_gameState = GAME_STATE__DIALOG;
    EXPECT_EQ(bubbles(), 1);
    game.m_dialogBox->ReleaseImages();
    game.m_guiCanvas = nullptr;
}

TEST_F(DialogInGame, TheEndOfABattleEmptiesTheDialogBox)
{
    ASSERT_TRUE(Import("maps/map2/intro_dialog3.ini"));
    game.m_gameState = GAME_STATE__END_BATTLE;
    testing::internal::CaptureStdout();
    game.ReturnToMainMenuAfterBattle();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game.m_dialogBox->HasLines());
}

// A battle left while someone talks (quit from the pause menu): the dialog ends with it, its black bars
// go and its item menu closes, so nothing of it reaches the front end.
TEST_F(DialogInGame, LeavingABattleMidDialogEndsTheDialogAndItsBars)
{
    ASSERT_TRUE(Import("maps/map2/intro_dialog3.ini"));
    game.m_gameState = GAME_STATE__DIALOG;
    game.m_dialogBox->Start();
    ASSERT_TRUE(game.m_dialogBox->m_running);
    game.m_letterbox = Letterbox {true, true, 0.5f, 0.5f};   // the bars fully in
    ASSERT_GT(LetterboxBarHeight(game.m_letterbox, 600), 0.0f);
    game.SetItemMenuPanelVisible(true);
    testing::internal::CaptureStdout();
    game.ReturnToMainMenuAfterBattle();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(game.m_dialogBox->m_running);
    EXPECT_FALSE(game.m_dialogBox->IsRevealing());
    EXPECT_EQ(LetterboxBarHeight(game.m_letterbox, 600), 0.0f);
    EXPECT_FALSE(game.m_itemMenuFade.visible);
    sounds.events.clear();
    game.m_dialogBox->Update(1.0f);   // nothing types on
    EXPECT_TRUE(sounds.events.empty());
}

TEST(DialogFrameUpdate, TheWorldUpdateRunsTheDialogBoxUnlessPaused)
{
    TeskGame game;
    int64_t now = 0;
    game.m_counterSource = [&now] { return now; };
    game.m_counterFrequency = 1000000000LL;
    game.m_previousCounter = 0;
    game.m_worldHold = WorldHold {true, 0.0f, 0.0f};
    game.m_gameMode = GAME_MODE__GAME;
    game.m_gameState = GAME_STATE__DIALOG;
    game.CreateDialogBox();
    game.m_dialogBox->m_lines.resize(1);
    game.m_dialogBox->Start();
    const auto frame = [&]() {
        now += 20000000;
        game.Update();
    };
    frame();   // the start-up hold
    game.m_paused = true;
    frame();
    EXPECT_EQ(game.m_dialogBox->m_sinceAdvance, 0.0f);
    game.m_paused = false;
    frame();
    EXPECT_NEAR(game.m_dialogBox->m_sinceAdvance, 0.02f, 1e-5f);
    game.DestroyDialogBox();
}
