// The running game: a dialog loaded during a battle opens once the battle is still, and its bubble is
// drawn over the scene.
#include "game/TeskGame.h"
#include "battle/BattleProgramFixture.h"
#include "battle/Player.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "support/WindowPixels.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Adds the dialog images and dialog files from the build's media folder to the work folder; the
// test makes the work folder the current directory before the game runs, so the import below can
// find them there.
struct DialogProgram : BattleProgram {
    void SetUp() override
    {
        BattleProgram::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        const auto options = std::filesystem::copy_options::recursive;
        // copy with the recursive option creates only the last folder of each target, so
        // media/images must exist first; it also creates media, the parent of the dialog copy two
        // lines down.
        std::filesystem::create_directories(work.Path() / "media/images");
        std::filesystem::copy(media / "images/dialog", work.Path() / "media/images/dialog", options);
        std::filesystem::copy(media / "dialog", work.Path() / "media/dialog", options);
    }
};

} // namespace

TEST_F(DialogProgram, ABattleDialogOpensItsBubbleOverTheScene)
{
    testsupport::ScopedChdir cd(work.Path());
    // The fake counter: each read adds step (a fortieth of the counter frequency), so if the game
    // reads it once per frame, a frame lasts 25 ms and frame 40 is one second in.
    int64_t now = 0;
    bool imported = false;
    // Stays -1 until the first frame that finds the game in the dialog state.
    int openedAt = -1;
    std::string line;
    std::array<int, 3> paper {}, outside {};

    testing::internal::CaptureStdout();
    // RunGame calls this on every frame with its index; frame 0 only sets up the battle, the hero
    // and the dialog, then returns.
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame == 0) {
            // The fake clock starts from the counter the game already holds, so the first frame
            // sees one step, not a jump.
            now = game.m_currentCounter;
            const int64_t step = game.m_counterFrequency / 40;
            game.m_counterSource = [&now, step] { return now += step; };
            game.m_gameMode = GAME_MODE__GAME;
            game.m_gameState = GAME_STATE__BATTLE;
            game.m_battleStarted = true;
            game.m_mouseControls = false;
            game.m_tileManager->m_revealFinishTime = 0.0f;
            Player* hero = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "hero", 0, 0, 0,
                                                                    2.5f, glm::vec4(1.0f), -1);
            hero->m_position = glm::vec3(6.0f, 0.225f, 6.0f);
            // The hero is the only character in the battle.
            game.m_characterManager->m_characters = {hero};
            imported = game.m_dialogBox->Import("dialog/exploration_dialog_board.ini");
            return;
        }
        if (openedAt < 0 && game.m_gameState == GAME_STATE__DIALOG) {
            openedAt = frame;
        }
        // When the import failed, the samples are taken at once and the run ends; the assertion on
        // imported reports it.
        if (frame < 40 && imported) {
            return;
        }
        // One second in: the bubble of the first line (left side, lower part) is fully open.
        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        // With a 1280 x 720 window, x0 is 315 and y is 370, so paper is sampled at (915, 400) and
        // outside at (915, 340).
        const int x0 = W / 2 - 325;
        const int y = H - 350;
        paper = testsupport::WindowPixel(x0 + 600, y + 30, H);
        outside = testsupport::WindowPixel(x0 + 600, y - 30, H);
        // An empty string when there are no lines, so the check on the text fails and nothing
        // indexes an empty list.
        line = game.m_dialogBox->HasLines() ? game.m_dialogBox->m_lines[0].m_text : "";
        // Ends RunGame's loop; the code it returns must be 0.
        game.m_quitRequested = true;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(imported);
    EXPECT_EQ(openedAt, 1);   // the first world update after the start-up hold
    EXPECT_NE(line.find("A notice board."), std::string::npos);
    // The sample inside the bubble must lie within 30 of the paper colour, and the sample 60
    // pixels higher must differ from it by more than 10.
    EXPECT_TRUE(testsupport::NearColour(paper, {245, 232, 205}, 30)) << testsupport::ShowColour(paper);
    EXPECT_FALSE(testsupport::NearColour(outside, paper, 10)) << testsupport::ShowColour(outside);
}
