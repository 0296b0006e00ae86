// The running game reads a map's enemies file: the bat it names is made from the generated model with
// its wings bound, and its frame update flaps the wings. (The character manager's per-frame update and
// the character draw passes are not in the game yet, so the frame hook updates the bat itself.)
#include "TeskGame.h"
#include "battle/Player.h"
#include "core/GameEnums.h"
#include "core/ProgramEntry.h"
#include "party/CharacterManager.h"
#include "render/GameProgramFixture.h"
#include "render/QbtMatrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct MapCharactersProgram : GameProgramFixture {
    void SetUp() override
    {
        GameProgramFixture::SetUp();
        const std::filesystem::path media = testsupport::BuildDir() + "/media";
        const auto options = std::filesystem::copy_options::recursive;
        std::filesystem::create_directories(work.Path() / "media/images/portraits");
        std::filesystem::create_directories(work.Path() / "media/maps");
        std::filesystem::copy(media / "assets/qbt", work.Path() / "media/assets/qbt", options);
        std::filesystem::copy(media / "animations", work.Path() / "media/animations", options);
        std::filesystem::copy(media / "maps/map2", work.Path() / "media/maps/map2", options);
        std::filesystem::copy(media / "images/gui_icons", work.Path() / "media/images/gui_icons", options);
        std::filesystem::copy(media / "images/portraits/portrait_5.png",
                              work.Path() / "media/images/portraits/portrait_5.png");
    }
};

} // namespace

TEST_F(MapCharactersProgram, ABatFromTheEnemiesFileFlapsItsWings)
{
    testsupport::ScopedChdir cd(work.Path());
    Player* bat = nullptr;
    glm::mat4 wingAt[2];
    size_t loaded = 0;
    testing::internal::CaptureStdout();
    const int code = RunProgram([&](TeskGame& game, int frame) {
        if (frame == 1) {
            CharacterManager& manager = *game.m_characterManager;
            manager.ClearCharacters();
            game.m_mapFilesEnabled = true;
            game.m_mapName = "map2";
            game.m_gameState = GAME_STATE__BATTLE;
            game.LoadEnemies();
            loaded = manager.m_characters.size();
            for (Player* p : manager.m_characters) {
                bat = p->m_enemyType == 4 ? p : bat;
            }
        }
        if (bat && frame >= 2) {
            bat->Update(0.025f);   // 0.025 s frames
            if (frame == 12 || frame == 22) {
                wingAt[frame == 22] = bat->m_partMatrices[PLAYER_PART__LEFT_WING]->animationTransform;
            }
        }
        game.m_quitRequested = frame >= 22 || (frame >= 1 && !bat);
    });
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(loaded, 2u) << out;
    ASSERT_NE(bat, nullptr) << out;
    EXPECT_NE(wingAt[0], wingAt[1]);   // 0.25 s apart
    EXPECT_EQ(out.find("[INFO] Was unable to load the enemies file"), std::string::npos);
}
