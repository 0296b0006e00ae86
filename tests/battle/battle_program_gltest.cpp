// The running game with its character manager: linked to the tile grid, building and freeing a
// character from the generated media, and shutting down with a character still in its list.
#include "TeskGame.h"
#include "battle/Player.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/FloatingTextManager.h"
#include "render/GameProgramFixture.h"
#include "render/QbtModel.h"
#include "world/TileManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct BattleProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::create_directories(work.Path() / "media/images/portraits");
        std::filesystem::copy(media / "assets/qbt", work.Path() / "media/assets/qbt", options);
        std::filesystem::copy(media / "images/gui_icons", work.Path() / "media/images/gui_icons", options);
        std::filesystem::copy(media / "images/portraits/portrait_2.png",
                              work.Path() / "media/images/portraits/portrait_2.png");
    }
};

} // namespace

TEST_F(BattleProgram, ManagerIsLinkedAndBuildsAndFreesACharacter)
{
    testsupport::ScopedChdir cd(work.Path());
    bool linked = false, textsLinked = false, trailsLinked = false;
    int partsFound = 0, indicatorsLoaded = 0;
    int portrait = -1;
    std::string characterOutput;

    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        if (frame != 1) {
            game.m_quitRequested = frame > 1;
            return;
        }
        CharacterManager* manager = game.m_characterManager;
        ASSERT_NE(manager, nullptr);
        linked = game.m_tileManager && game.m_tileManager->m_characterManager == manager;
        textsLinked = game.m_floatingTextManager && game.m_floatingTextManager->m_characterManager == manager;
        trailsLinked = manager->m_trailManager == game.m_trailManager && manager->m_particleSystem == game.m_particleSystem;

        const std::string before = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        auto* warrior = new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "warrior", 2.5f, -1);
        for (QbtMatrix* part : warrior->m_partMatrices) {
            partsFound += part != nullptr;
        }
        for (const auto& model : warrior->m_indicatorModels) {
            indicatorsLoaded += !model->GetMatrices().empty();
        }
        portrait = warrior->m_portraitImage;
        delete warrior;
        // A second one stays in the battle list: shutdown frees it.
        manager->m_characters.push_back(
            new Player(game.m_renderer, manager, "player/warrior", "portrait_2", true, "guard", 2.5f, -1));
        characterOutput = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        (void)before;
    });
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(code, 0);
    EXPECT_TRUE(linked);
    EXPECT_TRUE(textsLinked);
    EXPECT_TRUE(trailsLinked);
    EXPECT_EQ(partsFound, 9);   // every part but the two wings
    EXPECT_EQ(indicatorsLoaded, kIndicatorModelCount);
    EXPECT_GT(portrait, 0);
    EXPECT_EQ(characterOutput.find("ERROR"), std::string::npos) << characterOutput;
    EXPECT_FALSE(TeskGame::Exists());
}
