// The computer's turn in the running game: the battle map built from code, the party placed by moving
// the battle cursor onto start tiles and confirming, one computer-controlled enemy. The party lets its
// turns run out with one HP each; the enemy walks up and hits until the battle is lost, once.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "battle/OutlineSilhouette.h"
#include "core/BattleMapInGame.h"
#include "core/Camera.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "party/CharacterPasses.h"
#include "support/WindowSamples.h"
#include "scene/DialogBox.h"
#include "render/FloatingTextManager.h"
#include "render/PngWriter.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct ComputerTurnInGame : gametest::GameWithBuildMedia {};

// Start tiles of the player's side on the built-in battle map, and where the enemy waits.
const int kPartyCells[3][2] = {{2, 1}, {3, 1}, {4, 1}};
const int kEnemyCell[2] = {3, 6};
constexpr int kFrameLimit = 6000;

// The member's outline in the frame just drawn, judged against its silhouette from its lit pass drawn
// alone on black right after; the frame (top row first) for the picture.
struct OutlineReadBack {
    std::vector<unsigned char> rgba;
    outlinetest::OutlineCheck check;
};

OutlineReadBack ReadOutlineFrame(TeskGame& game, Player& member)
{
    OutlineReadBack out;
    const int width = game.m_windowWidth, height = game.m_windowHeight;
    const std::vector<unsigned char> frame = outlinetest::ReadBack(game);
    out.rgba.resize(frame.size());
    for (int y = 0; y < height; ++y) {
        std::copy_n(&frame[static_cast<size_t>(y) * width * 4], static_cast<size_t>(width) * 4,
                    &out.rgba[static_cast<size_t>(height - 1 - y) * width * 4]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    const CharacterPassView view = game.GetCharacterPassView();
    member.RenderLit(*view.camera, *view.light, view.lightEye, view.lightTarget, view.shadowMap, 2);
    out.check = outlinetest::CompareWithSilhouette(outlinetest::ReadBack(game), frame, width, height);
    return out;
}

} // namespace

TEST_F(ComputerTurnInGame, TheEnemyWalksHitsAndWinsOnceWhileThePartyWaits)
{
    // The outline is a rim thinner than a pixel: the game's own samples draw it.
    const testsupport::GameWindowSamples gameSamples;
    testsupport::ScopedChdir cd(work.Path());
    std::vector<Player*> party;
    Player* foe = nullptr;
    glm::vec3 foeStart(0.0f);
    size_t placed = 0;
    int battleAt = -1, lostAt = -1, framesRun = 0;
    bool placementClosed = false, foeWalked = false, outlineTaken = false;
    std::vector<std::string> damageTexts;   // each distinct "%i DMG" text seen
    float foeTravel = 0.0f;
    OutlineReadBack outline;
    glm::vec2 outlineCentre(0.0f);

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        framesRun = frame + 1;
        CharacterManager& manager = *game.m_characterManager;
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            party = gametest::StartPlacementFromCode(game, 3);
            game.m_mouseControls = false;
            foe = gametest::AddComputerFoe(game, kEnemyCell[0], kEnemyCell[1]);
            foeStart = foe->m_position;
            game.m_windowManager->m_minimised = true;   // frames run undrawn unless one is checked
            return;
        }

        // Placement: the cursor onto the next start tile once the camera rests there, then confirm.
        if (game.m_gameState == GAME_STATE__SETUP_BATTLE) {
            if (placed < 3 && !game.IsCameraMoving()) {
                const int x = kPartyCells[placed][0];
                const int y = kPartyCells[placed][1];
                if (tiles.m_cursorGridX != x || tiles.m_cursorGridY != y) {
                    game.MoveCursor(x, y);
                } else {
                    game.PlaceCharacterOnTile();
                    placed = static_cast<size_t>(game.m_placedCount);
                }
            }
            return;
        }
        // The map's intro dialog opens once the battle start has played: the player reads it through.
        if (game.m_gameState == GAME_STATE__DIALOG) {
            game.m_dialogBox->Advance();
            return;
        }
        if (battleAt < 0 && game.m_gameState == GAME_STATE__BATTLE) {
            battleAt = frame;
            placementClosed = !manager.m_placingCharacter && manager.m_placementCharacters.empty() &&
                              tiles.m_team1PlacementTiles.empty() && tiles.m_team2PlacementTiles.empty();
            for (Player* p : party) {
                p->m_progress.m_hp = 1.0f;
            }
            game.m_turnTimeReset = 0.5f;
            game.m_turnTimeLeft = std::min(game.m_turnTimeLeft, 0.5f);
        }

        // What the frame shows: the enemy's walk and the damage texts.
        if (foe->m_pathActive) {
            foeWalked = true;
        }
        foeTravel = std::max(foeTravel, glm::distance(foe->m_position, foeStart));
        for (const auto& text : game.m_floatingTextManager->GetTexts()) {
            if (text->text.find(" DMG") != std::string::npos &&
                std::find(damageTexts.begin(), damageTexts.end(), text->text) == damageTexts.end()) {
                damageTexts.push_back(text->text);
            }
        }

        // A party member's turn menu fully shown: the next frame is drawn and read back. The first menu
        // is held open until then (its 0.25 s fade outlasts half the 0.5 s time-out); later ones time out.
        Player* current = manager.m_currentCharacter;
        if (!outlineTaken && current && current->m_team == 0 && game.m_turnState == TURN_STATE__MENU_SELECT) {
            game.m_turnTimeLeft = std::max(game.m_turnTimeLeft, 0.1f);
        }
        const bool menuShown = current && current->m_team == 0 && !current->m_knockedOut &&
                               game.m_turnState == TURN_STATE__MENU_SELECT && game.m_turnMenuFade.alpha >= 0.99f &&
                               !game.m_battleLost;
        if (!outlineTaken && !game.m_windowManager->m_minimised && menuShown) {
            const glm::vec3 at = current->m_position + glm::vec3(0.0f, 0.8f, 0.0f);
            const glm::vec3 screen = game.m_renderer->WorldToScreen(at, *game.m_camera);
            outlineCentre = glm::vec2(screen.x, screen.y);
            outline = ReadOutlineFrame(game, *current);
            WritePng(testsupport::BuildDir() + "/computer_turn_gltest.png", outline.rgba, game.m_windowWidth,
                     game.m_windowHeight);
            outlineTaken = true;
        }
        if (!outlineTaken && game.m_windowManager->m_minimised && menuShown) {
            // The outline is a thin rim: the camera steps up close to the member for the checked frame.
            const glm::vec3 at = current->m_position + glm::vec3(0.0f, 0.8f, 0.0f);
            game.m_camera->LookAt(at + glm::vec3(0.0f, 1.0f, -4.0f), at, glm::vec3(0.0f, 1.0f, 0.0f));
            game.StoreCameraInAllModeSlots();
        }
        game.m_windowManager->m_minimised = outlineTaken || !menuShown;

        if (lostAt < 0 && game.m_battleLost) {
            lostAt = frame;
        }
        // Two more seconds after the loss: the line must not come again.
        if ((lostAt >= 0 && frame >= lostAt + 80) || frame >= kFrameLimit) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(placed, 3u);
    ASSERT_GE(battleAt, 0) << "the battle never started";
    EXPECT_TRUE(placementClosed);
    EXPECT_TRUE(foeWalked) << out.substr(0, 4000);
    EXPECT_GT(foeTravel, 2.4f);   // at least a cell toward the party
    EXPECT_FALSE(damageTexts.empty());
    ASSERT_GE(lostAt, 0) << "not lost within " << framesRun << " frames:\n"
                         << out.substr(out.size() > 6000 ? out.size() - 6000 : 0);
    EXPECT_EQ(gametest::CountOf(out, "LOSE conditions are satisfied: All player characters are dead.\n"), 1u);
    EXPECT_NE(out.find("(AI) foe : We have found a target to attack - member"), std::string::npos);
    ASSERT_TRUE(outlineTaken);
    // A thin rim hugging the member's silhouette: none inside it, none away from it.
    const outlinetest::OutlineCheck& rim = outline.check;
    EXPECT_GT(rim.silhouette, 1000) << "member at (" << outlineCentre.x << ", " << outlineCentre.y << ")";
    EXPECT_EQ(rim.blueInside, 0);
    EXPECT_GE(rim.blueRim, 20) << rim.blueRim << " of " << rim.rim << " rim pixels";
    EXPECT_EQ(rim.blueFar, 0);
    std::cout << "battle from frame " << battleAt << ", lost at frame " << lostAt << "; damage texts:";
    for (const std::string& text : damageTexts) {
        std::cout << " \"" << text << "\"";
    }
    std::cout << "; outline blue on " << rim.blueRim << " of " << rim.rim << " rim pixels, " << rim.blueInside
              << " inside the silhouette of " << rim.silhouette << ", " << rim.blueFar << " elsewhere\n";
}
