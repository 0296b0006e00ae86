// The battle start in the running game (under Xvfb): the last placement plays the battle-start
// sequence, the grey world of the set-up takes its colour back, the enemy arrives, and the turn
// machine starts the battle once the sequence has played its 2 s; then the map's intro dialog opens its
// bubble (saved as screenshots/battle_intro_dialog.png).
#include "core/BattleMapInGame.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "render/InstanceRenderer.h"
#include "scene/DialogBox.h"
#include "support/WindowPixels.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct BattleStartInGame : gametest::GameWithBuildMedia {};

bool IsGrey(const glm::ivec3& c)
{
    return std::abs(c.x - c.y) <= 2 && std::abs(c.y - c.z) <= 2;
}

std::string Rgb(const glm::ivec3& c)
{
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ")";
}

} // namespace

TEST_F(BattleStartInGame, ThePlacedPartyEntersAColouredWorldAndTheBattleStartsAfterTwoSeconds)
{
    testsupport::ScopedChdir cd(work.Path());
    std::vector<std::string> failures;
    int finishFrame = -1;
    int endFrame = -1;
    int enemies = 0;
    glm::ivec3 setUpCentre {0};
    glm::ivec3 battleCentre {0};
    int dialogAt = -1;
    std::array<int, 3> paper {};

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        glReadBuffer(GL_BACK);
        const int cx = game.m_windowWidth / 2;
        const int cy = game.m_windowHeight / 2;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            Player* hero = game.m_characterManager->CreateCharacter("player/warrior", "portrait_2", "Hero", 0, 0, 2,
                                                                    2.5f, glm::vec4(1.0f), -1);
            game.m_characterManager->AddToPartyRoster(hero);
            gametest::BuildBattleMapFromCode(game);
            // Only the frames read back are drawn: the others run as while minimised.
            game.m_windowManager->m_minimised = true;
            return;
        }
        if (frame == 2) {
            game.m_windowManager->m_minimised = false;
            return;
        }
        if (frame == 3) {
            // The set-up's grey world; the hero goes onto the first start tile and the battle begins.
            setUpCentre = gametest::ReadBackPixel(cx, cy);
            const std::vector<Tile*>& starts = game.m_tileManager->m_team1PlacementTiles;
            if (starts.empty()) {
                failures.push_back("no start tile");
                game.m_quitRequested = true;
                return;
            }
            game.m_mouseControls = false;
            game.m_tileManager->SetCursorGridPosition(starts[0]->gridCoords[0], starts[0]->gridCoords[1]);
            game.PlaceCharacterOnTile();
            game.FinishCharacterPlacement();
            finishFrame = frame;
            if (!game.IsScenePlaying()) {
                failures.push_back("no battle-start sequence");
            }
            game.m_windowManager->m_minimised = true;
            return;
        }
        if (finishFrame >= 0 && frame == finishFrame + 78) {
            game.m_windowManager->m_minimised = false;
        }
        if (finishFrame >= 0 && endFrame < 0 && !game.IsScenePlaying()) {
            endFrame = frame;
            battleCentre = gametest::ReadBackPixel(cx, cy);
            for (const Player* p : game.m_characterManager->m_characters) {
                enemies += p->m_team == 1 ? 1 : 0;
            }
            game.m_windowManager->m_minimised = true;
            return;
        }
        // The map's intro dialog opens once the battle is still; one second later its bubble is open.
        if (endFrame >= 0 && dialogAt < 0 && game.m_gameState == GAME_STATE__DIALOG) {
            dialogAt = frame;
        }
        if (dialogAt >= 0 && frame == dialogAt + 39) {
            game.m_windowManager->m_minimised = false;
            game.m_hideGui = false;   // the bubble is drawn by the GUI pass
        }
        if (dialogAt >= 0 && frame == dialogAt + 40) {
            const DialogBox& box = *game.m_dialogBox;
            const int H = game.m_windowHeight;
            const int y = box.m_lines[box.m_currentLine].m_top ? 100 : H - 350;
            // The paper below the text, left of the portrait.
            paper = testsupport::WindowPixel(game.m_windowWidth / 2 - 325 + 450, y + 120, H);
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/screenshots/battle_intro_dialog.png",
                                          game.m_windowWidth, H);
            game.m_quitRequested = true;
        }
        if (frame > 400) {
            failures.push_back(endFrame < 0 ? "the sequence never ended" : "no intro dialog opened");
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    // 2 s of 25 ms frames: the 80th world update after the placement ends it.
    EXPECT_NEAR(endFrame - finishFrame, 80, 1);
    EXPECT_EQ(enemies, 1);
    EXPECT_TRUE(IsGrey(setUpCentre)) << Rgb(setUpCentre);
    EXPECT_FALSE(IsGrey(battleCentre)) << Rgb(battleCentre);
    EXPECT_NE(out.find("--- STARTING BATTLE! ---"), std::string::npos);
    EXPECT_GT(dialogAt, endFrame);
    EXPECT_TRUE(testsupport::NearColour(paper, {245, 232, 205}, 30)) << testsupport::ShowColour(paper);
    std::cout << "set-up centre " << Rgb(setUpCentre) << ", battle centre " << Rgb(battleCentre) << "\n";
}
