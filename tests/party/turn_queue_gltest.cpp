// The HUD turn queue in the running game (run under Xvfb): three characters and a charged action in the
// turn order, the panel drawn, and the entry backgrounds read back from the window.
#include "game/TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "party/ActionQueue.h"
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "skills/Skill.h"
#include "support/TestSupport.h"
#include "support/WindowPixels.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace {

struct TurnQueueProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        for (const char* folder : {"images", "assets/qbt"}) {
            std::filesystem::create_directories((work.Path() / "media" / folder).parent_path());
            std::filesystem::create_directory_symlink(media / folder, work.Path() / "media" / folder);
        }
    }
};

} // namespace

TEST_F(TurnQueueProgram, ColumnShowsTheCurrentTurnAndTheQueue)
{
    testsupport::ScopedChdir cd(work.Path());
    std::array<int, 3> top {}, first {}, outside {};
    int entries = 0;
    bool finished = false;
    Skill meteor;
    meteor.m_name = "Meteor";

    testing::internal::CaptureStdout();
    const int code = testsupport::RunGame([&](TeskGame& game, int frame) {
        if (frame != 1) {
            game.m_quitRequested = frame > 1;
            return;
        }
        CharacterManager& manager = *game.m_characterManager;
        ASSERT_NE(game.m_actionQueue, nullptr);
        const struct {
            const char* name;
            int team;
            int score;
        } cast[] = {{"Hero", 0, 60}, {"Skeleton", 1, 50}, {"Mage", 0, 20}};
        for (const auto& c : cast) {
            Player* p = manager.CreateCharacter("player/warrior", "portrait_2", c.name, c.team, 2, 2, 2.5f,
                                                glm::vec4(1.0f), -1);
            ASSERT_NE(p, nullptr);
            p->m_turnScore = c.score;
            manager.m_characters.push_back(p);
        }
        Player* mage = manager.m_characters[2];
        game.m_actionQueue->AddAction(30, mage, mage, nullptr, nullptr, &meteor, false, false);
        game.CloseTurnQueuePreview();
        game.RebuildTurnQueue(true);
        entries = static_cast<int>(game.m_turnQueueEntries.size());
        game.m_battleHudFade.alpha = 1.0f;

        const int W = game.m_windowWidth;
        const int H = game.m_windowHeight;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, W, H);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        game.m_guiCanvas->BeginFrame(static_cast<float>(W), static_cast<float>(H));
        game.RenderTurnQueuePanel();
        game.m_guiCanvas->EndFrame();
        glReadBuffer(GL_BACK);
        // Right of the names, clear of any icon: the top slot's bottom edge is at 344, the first list
        // slot's at 452.
        top = testsupport::WindowPixel(225, 319, H);
        first = testsupport::WindowPixel(225, 427, H);
        outside = testsupport::WindowPixel(400, 319, H);
        finished = true;
    });
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0);
    ASSERT_TRUE(finished);
    EXPECT_EQ(entries, 4);

    // The hero (the player's side) on top in the plain blue entry, the skeleton (team 1) in the first list
    // slot in the opponent's red one; beside the column the cleared window shows.
    EXPECT_GT(top[2], top[0] + 40) << top[0] << "," << top[1] << "," << top[2];
    EXPECT_GT(first[0], first[2] + 40) << first[0] << "," << first[1] << "," << first[2];
    EXPECT_TRUE(testsupport::NearColour(outside, {0, 0, 0}, 2));
}
