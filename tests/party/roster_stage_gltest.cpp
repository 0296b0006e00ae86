// The party roster's stage in the running game (under Xvfb): a party of five opened as the roster's
// scene event opens it; with the world then held still, each member is drawn where it is projected,
// and the same spots show the stage behind once the members are taken off it.
#include "core/BattleMapInGame.h"

#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/Camera.h"
#include "core/ProgramEntry.h"
#include "gui/GuiEnums.h"
#include "party/CharacterManager.h"
#include "render/PixelBlocks.h"
#include "render/PngWriter.h"
#include "render/Renderer.h"
#include "world/TileManager.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kRosterStageParty = 5;
constexpr int kRosterHeldFrame = 4;   // the world stops after this frame: camera and poses stay as they are

struct RosterStageInGame : gametest::GameWithBuildMedia {};

} // namespace

TEST_F(RosterStageInGame, EachOfFiveMembersIsDrawnWhereItIsProjected)
{
    testsupport::ScopedChdir cd(work.Path());
    std::vector<Player*> party;
    std::vector<glm::ivec2> spots;
    std::vector<std::vector<int>> withParty, withoutParty;
    glm::vec3 eyeWith(0.0f), eyeWithout(0.0f);
    int windowWidth = 0, windowHeight = 0;
    int gridX = 0, gridY = 0;

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        CharacterManager& manager = *game.m_characterManager;
        if (frame == 0) {
            gametest::UseFixedFrames(game);
            for (int i = 0; i < kRosterStageParty; ++i) {
                Player* p = manager.CreateCharacter("player/warrior", "portrait_2", "member" + std::to_string(i), 0,
                                                    0, 0, 2.5f, glm::vec4(1.0f), -1);
                manager.AddToPartyRoster(p);
                party.push_back(p);
            }
            // What the roster's scene event does once the screen has faded out.
            game.OpenPartyRoster();
            game.BuildPartyRosterStage();
            game.m_gameMode = GAME_MODE__PARTY_ROSTER;
            game.SetGameState(GAME_STATE__PARTY_ROSTER_SELECTION);
            game.SetTargetCharacterPanelVisible(true);
            game.BuildGuiPage(GUI_PAGE__PARTY_ROSTER_SCREEN);
            gridX = game.m_tileManager->m_gridTilesX;
            gridY = game.m_tileManager->m_gridTilesY;
            return;
        }
        windowWidth = game.m_windowWidth;
        windowHeight = game.m_windowHeight;
        const Renderer& renderer = *game.m_renderer;
        if (frame == kRosterHeldFrame) {
            game.m_paused = true;
        }
        if (frame == kRosterHeldFrame + 1 || frame == kRosterHeldFrame + 2) {
            std::vector<std::vector<int>>& blocks = frame == kRosterHeldFrame + 1 ? withParty : withoutParty;
            spots.clear();
            for (const Player* p : party) {
                // The chest, about a unit above the feet.
                const glm::vec3 s = renderer.WorldToScreen(p->m_position + glm::vec3(0.0f, 1.0f, 0.0f), *game.m_camera);
                spots.emplace_back(static_cast<int>(s.x), static_cast<int>(s.y));
                blocks.push_back(ReadPixelBlock(spots.back().x, spots.back().y, 3));
            }
            (frame == kRosterHeldFrame + 1 ? eyeWith : eyeWithout) = game.m_camera->m_position;
        }
        if (frame == kRosterHeldFrame + 1) {
            // What the player sees, kept beside the build for a look.
            gametest::SaveFrameScreenshot(testsupport::BuildDir() + "/screenshots/roster_stage.png", windowWidth,
                                          windowHeight);
            // The members leave the stage; their tiles, the camera and the light stay.
            manager.m_characters.clear();
            manager.m_currentCharacter = nullptr;
            game.m_rosterCharacter = nullptr;
        } else if (frame == kRosterHeldFrame + 2) {
            game.m_quitRequested = true;
        }
    });
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_EQ(gridX, kRosterStageParty);
    EXPECT_EQ(gridY, kRosterStageParty);
    ASSERT_EQ(withParty.size(), static_cast<size_t>(kRosterStageParty));
    ASSERT_EQ(withoutParty.size(), static_cast<size_t>(kRosterStageParty));
    EXPECT_EQ(out.find("ERROR: Trying to create a new tile"), std::string::npos);
    for (int i = 0; i < kRosterStageParty; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(spots[i].x, 0);
        EXPECT_LT(spots[i].x, windowWidth);
        EXPECT_GT(spots[i].y, 0);
        EXPECT_LT(spots[i].y, windowHeight);
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(spots[i], spots[j]) << "member " << j;
        }
        // Most of the block over the member changes once it is gone.
        const int changed = CountChangedPixels(withParty[i], withoutParty[i]);
        EXPECT_GT(changed, static_cast<int>(withParty[i].size()) / 3) << "at " << spots[i].x << "," << spots[i].y;
        std::cout << "member " << i << " at " << spots[i].x << "," << spots[i].y << ": " << changed << " of "
                  << withParty[i].size() << " pixels change\n";
    }
    // The camera stood still: the change is the members', not the view's.
    EXPECT_LT(glm::length(eyeWith - eyeWithout), 0.01f);
}
