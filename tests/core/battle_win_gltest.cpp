// A won battle in the running game (under Xvfb), played with the keyboard alone: the party placed with
// the arrows and Enter, the map's own enemy (one HP left) walks up; a member next to it opens ACTION,
// ATTACK, steps the cursor onto it and confirms. Once the win shows, Enter starts the rewards delay,
// Enter after it plays the flyover and the game returns to the front end with the battle cleared.
#include "BattleMapInGame.h"
#include "InGameInput.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "scene/DialogBox.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct BattleWonInGame : gametest::GameWithBuildMedia {};

// Start tiles of the player's side on the built-in battle map, nearest its enemy.
const gametest::Cell kWinCells[3] = {{3, 2}, {2, 2}, {4, 2}};
constexpr int kWinFrameLimit = 8000;

gametest::Cell CellOf(const Player& p)
{
    const Tile* t = p.m_tile;
    return t ? gametest::Cell {t->gridCoords[0], t->gridCoords[1]} : gametest::Cell {-1, -1};
}

} // namespace

TEST_F(BattleWonInGame, AnAttackByKeysWinsAndEnterLeadsBackToTheFrontEnd)
{
    testsupport::ScopedChdir cd(work.Path());
    using gametest::ArrowWalk, gametest::Cell, gametest::Distance, gametest::Press;
    enum Step { kPlace, kBattle, kOpenAction, kChooseAttack, kAim, kStrike, kWon, kRewards, kFlyover, kDone };
    Step step = kPlace;
    size_t placed = 0;
    ArrowWalk arrows;
    Press press;
    Player* foe = nullptr;
    Player* striker = nullptr;
    int attackState = -1, afterStrike = -1, wonAt = -1, rewardsArmedAt = -1, flyoverAt = -1, frontEndAt = -1;
    int framesRun = 0, strikes = 0;
    bool clearedAfter = false;
    bool screenshot = false;
    std::vector<float> gains;   // each party member's experience of the battle, its count-up finished
    std::string stuck;   // where the test's own steps stood at the frame limit

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        framesRun = frame + 1;
        CharacterManager& manager = *game.m_characterManager;
        if (frame == 0) {
            gametest::StartPlacementFromCode(game, 3);
            game.m_mouseControls = false;
            gametest::FinishVersionCheckAndLogIn(game);
            game.m_windowManager->m_minimised = true;   // frames run undrawn: software GL is slow
            return;
        }
        if (frame >= kWinFrameLimit) {
            stuck = "step " + std::to_string(step) + ", game state " + std::to_string(game.m_gameState) +
                    ", turn state " + std::to_string(game.m_turnState);
            game.m_quitRequested = true;
            return;
        }
        Player* current = manager.m_currentCharacter;
        const bool idle = !game.IsCameraMoving() && !game.IsCutscenePlaying();
        if (press.down) {
            press.Step(game);
            return;
        }
        switch (step) {
        case kPlace:
            // The arrows to each start tile, then Enter; the third placement starts the battle.
            if (game.m_gameState != GAME_STATE__SETUP_BATTLE) {
                step = kBattle;
            } else if (arrows.Step(game, kWinCells[placed], idle)) {
                press = Press {GLFW_KEY_ENTER};
                press.Step(game);
                ++placed;
                arrows = ArrowWalk();
            }
            return;
        case kBattle:
            if (game.m_gameState == GAME_STATE__DIALOG) {
                game.m_dialogBox->Advance();   // the map's intro dialog, read through
                return;
            }
            if (game.m_gameState != GAME_STATE__BATTLE) {
                return;
            }
            if (!foe) {
                for (Player* p : manager.m_characters) {
                    if (p->m_team == 1) {
                        foe = p;
                    }
                }
                if (!foe) {
                    step = kDone;
                    return;
                }
                foe->m_progress.m_hp = 1.0f;
                // Members not next to the enemy let their turn run out.
                game.m_turnTimeReset = 0.5f;
                game.m_turnTimeLeft = std::min(game.m_turnTimeLeft, 0.5f);
            }
            if (game.m_battleWon) {
                step = kWon;
                return;
            }
            // A member's turn with the enemy beside it is the player's (its clock held): Enter opens its
            // menu, then ACTION.
            if (current && current->m_team == 0 && !current->IsAIControlled() && !foe->m_knockedOut &&
                Distance(CellOf(*current), CellOf(*foe)) == 1) {
                game.m_turnTimeLeft = std::max(game.m_turnTimeLeft, 0.2f);
                if (!idle || current->m_moving || foe->m_moving) {
                    return;
                }
                if (game.m_turnState == TURN_STATE__NO_ACTION) {
                    // Enter on the grid brings the camera to the member and opens its menu.
                    press = Press {GLFW_KEY_ENTER};
                    press.Step(game);
                } else if (game.m_turnState == TURN_STATE__MENU_SELECT) {
                    game.m_turnTimeLeft = 60.0f;   // the player takes its time
                    striker = current;
                    step = kOpenAction;
                }
            }
            return;
        case kOpenAction:
            // Down to the second row, ACTION, and Enter.
            if (game.m_menuCursor != 1) {
                press = Press {GLFW_KEY_DOWN};
            } else {
                press = Press {GLFW_KEY_ENTER};
                step = kChooseAttack;
            }
            press.Step(game);
            return;
        case kChooseAttack:
            // The action menu's first row, ATTACK.
            if (game.m_menuCursor != 0) {
                press = Press {GLFW_KEY_UP};
            } else {
                press = Press {GLFW_KEY_ENTER};
                step = kAim;
                arrows = ArrowWalk();
            }
            press.Step(game);
            return;
        case kAim:
            attackState = game.m_turnState;
            if (arrows.Step(game, CellOf(*foe), idle)) {
                press = Press {GLFW_KEY_ENTER};
                press.Step(game);
                ++strikes;
                step = kStrike;
            } else if (arrows.presses > 20) {
                step = kDone;
            }
            return;
        case kStrike:
            afterStrike = game.m_turnState;
            // The blow lands or misses; a miss waits for the next member beside the enemy.
            step = kBattle;
            return;
        case kWon:
            // The win's screen: Enter once the battle has ended (the end screen state).
            if (wonAt < 0) {
                wonAt = frame;
            }
            if (game.m_gameState == GAME_STATE__END_BATTLE) {
                press = Press {GLFW_KEY_ENTER};
                press.Step(game);
                step = kRewards;
            }
            return;
        case kRewards:
            if (rewardsArmedAt < 0 && game.m_victoryRewardsStarted) {
                rewardsArmedAt = frame;
            }
            // Enter again once the loot is revealed and each member's experience has counted up: the flyover.
            if (game.m_rewardsPanel.armed && game.m_rewardsPanel.showDelay <= 0.0f && game.m_rewardsPanel.revealed) {
                for (const Player* p : manager.m_characters) {
                    if (p->m_team == 0 && p->m_rewardTimer < p->m_rewardDuration) {
                        return;
                    }
                }
                // The won screen, drawn this once (with its GUI) and kept beside the build.
                const bool hidden = game.m_hideGui;
                game.m_windowManager->m_minimised = false;
                game.m_hideGui = false;
                game.Render();
                glReadBuffer(GL_BACK);
                screenshot = gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/battle_won_screen.png",
                                                           game.m_windowWidth, game.m_windowHeight);
                game.m_hideGui = hidden;
                game.m_windowManager->m_minimised = true;
                for (const Player* p : manager.m_characters) {
                    if (p->m_team == 0) {
                        gains.push_back(p->m_knockedOut ? -1.0f : p->m_rewardExperience);
                    }
                }
                press = Press {GLFW_KEY_ENTER};
                press.Step(game);
                flyoverAt = frame;
                step = kFlyover;
            }
            return;
        case kFlyover:
            if (game.m_gameMode == GAME_MODE__FRONT_END) {
                frontEndAt = frame;
                clearedAfter = manager.m_characters.empty() && !game.m_battleWon && !game.m_flyoverQueued;
                step = kDone;
            }
            return;
        case kDone:
            game.m_quitRequested = true;
            return;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = stuck + "\n" + out.substr(out.size() > 5000 ? out.size() - 5000 : 0);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(placed, 3u);
    ASSERT_NE(foe, nullptr) << tail;
    ASSERT_NE(striker, nullptr) << "nobody came next to the enemy within " << framesRun << " frames:\n" << tail;
    EXPECT_EQ(attackState, TURN_STATE__ATTACK);
    EXPECT_EQ(afterStrike, TURN_STATE__DO_ACTION);
    ASSERT_GE(wonAt, 0) << "not won within " << framesRun << " frames:\n" << tail;
    EXPECT_EQ(gametest::CountOf(out, "WIN conditions are satisfied: All enemy characters are dead.\n"), 1u);
    EXPECT_GT(rewardsArmedAt, wonAt);
    EXPECT_GT(flyoverAt, rewardsArmedAt);
    ASSERT_GT(frontEndAt, flyoverAt) << "the flyover never led back:\n" << tail;
    EXPECT_TRUE(clearedAfter);
    // Every member still standing gained the map's experience: its reward range of 20 to 40 at tier 1.
    EXPECT_TRUE(screenshot);
    ASSERT_EQ(gains.size(), 3u);
    for (float gain : gains) {
        if (gain >= 0.0f) {
            EXPECT_GE(gain, 20.0f);
            EXPECT_LE(gain, 40.0f);
        }
    }
    EXPECT_NE(std::count_if(gains.begin(), gains.end(), [](float g) { return g >= 20.0f; }), 0);
    std::cout << strikes << " strike(s); won at frame " << wonAt << ", rewards from " << rewardsArmedAt
              << ", flyover at " << flyoverAt << ", front end at " << frontEndAt << "; experience gained:";
    for (float gain : gains) {
        std::cout << " " << gain;
    }
    std::cout << "\n";
}
