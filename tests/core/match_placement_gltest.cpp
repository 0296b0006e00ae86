// A match's placement seen from the second team in the running game (under Xvfb at 1024 x 1024): the
// match's set-up notifications handed to the game as its connection hands them over (Init with Team_Id 1,
// both teams, Start_Game), the opponent's three characters placed by its notifications on the first
// team's start tiles, two of the player's own placed by the cursor on the second team's. Read back: the
// player's free start tiles in the own colour (yellow), the opponent's in the other (magenta), the cursor
// opening on none of the opponent's tiles, and something standing on each placed character's tile (the
// opponent's show as target dummies until the battle starts). Screenshot: match_placement_second_team.png
// beside the build.
#include "BattleMapInGame.h"
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "core/WindowManager.h"
#include "party/CharacterManager.h"
#include "render/Renderer.h"
#include "world/Tile.h"
#include "world/TileManager.h"

#include "notifications.pb.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct MatchPlacementInGame : gametest::GameWithClosedPorts {};

Lumex::InitMultiplayerKobitTeam PlacementTeam(const std::string& user, int teamId, const std::vector<int>& kobits)
{
    Lumex::InitMultiplayerKobitTeam team;
    team.set_user_id(user);
    team.set_team_id(teamId);
    for (int kobit : kobits) {
        Lumex::Character* c = team.add_characters();
        c->set_kobitindex(kobit);
        c->set_kobitclass(0);
        c->set_level_stat(20);
        c->set_kobitname("Kobit " + std::to_string(kobit));
        c->set_speed_score(kobit);
    }
    return team;
}

// Pixels of a 128 x 160 block above the cell's tile that differ between two frames.
int ChangedAbove(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width, int height,
                 const glm::vec3& tileOnScreen)
{
    int changed = 0;
    for (int y = static_cast<int>(tileOnScreen.y) - 20; y < static_cast<int>(tileOnScreen.y) + 140; ++y) {
        for (int x = static_cast<int>(tileOnScreen.x) - 64; x < static_cast<int>(tileOnScreen.x) + 64; ++x) {
            if (x < 0 || y < 0 || x >= width || y >= height) {
                continue;
            }
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            changed += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 30;
        }
    }
    return changed;
}

std::vector<unsigned char> DrawPlacementFrame(TeskGame& game)
{
    game.m_windowManager->m_minimised = false;
    game.Render();
    glReadBuffer(GL_BACK);
    std::vector<unsigned char> frame(static_cast<size_t>(game.m_windowWidth) * game.m_windowHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, game.m_windowWidth, game.m_windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    game.m_windowManager->m_minimised = true;
    return frame;
}

} // namespace

TEST_F(MatchPlacementInGame, TheSecondTeamSeesItsStartTilesInTheOwnColourAndTheOpponentsStandIns)
{
    testsupport::ScopedChdir cd(work.Path());
    enum Step { kLoading, kPlacementOpens, kPlace, kPose, kRead, kDone };
    Step step = kLoading;
    const std::vector<int> own = {3, 5, 8};
    const std::vector<int> rivals = {13, 21, 34};
    std::vector<int> rivalPixels;
    std::vector<unsigned char> beforeRivals;   // the placement as it opened, nobody placed
    int placedOwn = 0;
    bool cursorOnRivalTile = true;
    glm::ivec3 ownTile(0), rivalTile(0);   // the colours read on a free start tile of each side
    std::string tilesSeen;
    std::string stuck;
    constexpr int kFrameLimit = 3000;

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        CharacterManager& manager = *game.m_characterManager;
        TileManager& tiles = *game.m_tileManager;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            gametest::FinishVersionCheckAndLogIn(game);
            game.m_hideGui = false;
            game.m_windowManager->m_minimised = true;
            game.m_username = "player2";
            Lumex::InitNotification init;
            init.set_user_id("player2");
            init.set_opponent_user_id("player1");
            init.set_team_id(1);   // the second team
            init.set_mapname("map2");
            init.set_randomnumberclue(7);
            game.OnInitNotification(init);
            game.OnInitMultiplayerKobitTeam(PlacementTeam("player2", 1, own));
            game.OnInitMultiplayerKobitTeam(PlacementTeam("player1", 0, rivals));
            return;
        }
        if (frame >= kFrameLimit) {
            stuck = "step " + std::to_string(step) + ", state " + std::to_string(game.m_gameState);
            game.m_quitRequested = true;
            return;
        }
        switch (step) {
        case kLoading:
            // Both teams made (one character every 0.125 s), then the match starts.
            if (manager.m_partyRoster.size() == own.size() && manager.m_opponentRoster.size() == rivals.size()) {
                game.OnStartGameNotification(Lumex::StartGameNotification());
                step = kPlacementOpens;
            }
            return;
        case kPlacementOpens:
            if (game.m_gameState != GAME_STATE__SETUP_BATTLE || game.IsScenePlaying()) {
                return;
            }
            {
                const Tile* cursor = tiles.GetTileAt(tiles.m_cursorGridX, tiles.m_cursorGridY);
                cursorOnRivalTile = tiles.IsPlacementTile(cursor, 1);
            }
            beforeRivals = DrawPlacementFrame(game);
            // The opponent places its three on the first team's start tiles.
            for (size_t i = 0; i < rivals.size() && i < tiles.m_team1PlacementTiles.size(); ++i) {
                const Tile* tile = tiles.m_team1PlacementTiles[i];
                Lumex::PlacedCharacterNotification placed;
                placed.set_user_id("player1");
                placed.set_characterindex(rivals[i]);
                placed.mutable_position()->set_x(tile->gridCoords[0]);
                placed.mutable_position()->set_y(tile->gridCoords[1]);
                game.OnPlacedCharacterNotification(placed);
            }
            game.m_mouseControls = false;
            step = kPlace;
            return;
        case kPlace:
            // Two of the player's own on its start tiles by the cursor; the third stays to be placed.
            if (placedOwn == 2) {
                step = kPose;
                return;
            }
            if (!tiles.m_team2PlacementTiles.empty()) {
                const Tile* tile = tiles.m_team2PlacementTiles.front();
                tiles.SetCursorGridPosition(tile->gridCoords[0], tile->gridCoords[1]);
                const int before = game.m_placedCount;
                game.PlaceCharacterOnTile();
                placedOwn += game.m_placedCount > before;
            }
            return;
        case kPose:
            // A frame drawn: the characters' poses are built by the render, and the next update carries
            // each collection model to its character (the frames before ran undrawn).
            DrawPlacementFrame(game);
            step = kRead;
            return;
        case kRead: {
            // Each character's pixels against the frame without it.
            const std::vector<unsigned char> all = DrawPlacementFrame(game);
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/match_placement_second_team.png",
                                          game.m_windowWidth, game.m_windowHeight);
            // A free start tile of each side, away from the cursor: the middle of its highlight.
            const Tile* cursor = tiles.GetTileAt(tiles.m_cursorGridX, tiles.m_cursorGridY);
            auto freeTileColour = [&](const std::vector<Tile*>& list) {
                for (const Tile* tile : list) {
                    if (tile != cursor && !manager.GetCharacterOnTile(tile)) {
                        const glm::vec3 at = game.m_renderer->WorldToScreen(tile->position + glm::vec3(0.0f, 0.48f, 0.0f),
                                                                            *game.m_camera);
                        const size_t i = (static_cast<size_t>(at.y) * game.m_windowWidth + static_cast<size_t>(at.x)) * 4;
                        tilesSeen += " (" + std::to_string(tile->gridCoords[0]) + "," + std::to_string(tile->gridCoords[1]) +
                                     ") " + std::to_string(all[i]) + "," + std::to_string(all[i + 1]) + "," +
                                     std::to_string(all[i + 2]);
                        return glm::ivec3(all[i], all[i + 1], all[i + 2]);
                    }
                }
                return glm::ivec3(-1);
            };
            ownTile = freeTileColour(tiles.m_team2PlacementTiles);
            rivalTile = freeTileColour(tiles.m_team1PlacementTiles);
            // What stands on each of the opponent's tiles against the placement as it opened.
            for (Player* p : manager.m_characters) {
                if (p->m_team == 1) {
                    const glm::vec3 at = game.m_renderer->WorldToScreen(p->m_position, *game.m_camera);
                    rivalPixels.push_back(ChangedAbove(all, beforeRivals, game.m_windowWidth, game.m_windowHeight, at));
                }
            }
            step = kDone;
            return;
        }
        case kDone:
            game.m_quitRequested = true;
            return;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string tail = stuck + "\n" + out.substr(out.size() > 4000 ? out.size() - 4000 : 0);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(placedOwn, 2) << tail;
    ASSERT_EQ(rivalPixels.size(), rivals.size()) << tail;
    EXPECT_FALSE(cursorOnRivalTile);
    // The own colour is yellow (red and green over blue), the other magenta (red and blue over green).
    EXPECT_GT(ownTile.y, ownTile.z + 40) << tilesSeen;
    EXPECT_GT(rivalTile.z, rivalTile.y + 40) << tilesSeen;
    for (size_t i = 0; i < rivalPixels.size(); ++i) {
        EXPECT_GT(rivalPixels[i], 200) << "opponent character " << i;   // its stand-in
    }
    std::cout << "the opponent's stand-ins:";
    for (int n : rivalPixels) {
        std::cout << " " << n;
    }
    std::cout << " pixels";
    std::cout << "; start tiles" << tilesSeen << "\n";
}
